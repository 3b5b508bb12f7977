#include "AfterBattleArt.h"

#include "ImageArt.h"

#include "base/MyImage.h"
#include "base/Rect.h"

#include <algorithm>

namespace
{
constexpr uint32_t GOLD = ArtRgb(226, 186, 84);
constexpr uint32_t DARK = ArtRgb(34, 26, 18);

// A field at dusk (victory: warm sky, defeat: grey and red) with the panels the pages stand on: the
// commander strips at the top, the chart and the stars' shelf.
CMyImage MakeBackground(bool bVictory)
{
    const uint32_t top = bVictory ? ArtRgb(92, 120, 170) : ArtRgb(70, 66, 72);
    const uint32_t bottom = bVictory ? ArtRgb(214, 170, 96) : ArtRgb(120, 40, 30);
    CMyImage image = ArtMakeGradient(1024, 768, top, bottom);
    if (image.IsEmpty())
        return image;
    ArtRidge(image, 768, ArtRgb(28, 24, 18), [](int x) { return 520 + (x % 300 < 150 ? x % 150 : 150 - x % 150) / 4; });
    ArtTint(image, CRect(10, 8, 470, 200), DARK, 0.45);
    ArtTint(image, CRect(630, 8, 1014, 200), DARK, 0.45);
    ArtTint(image, CRect(20, 215, 1004, 380), DARK, 0.35);
    ArtTint(image, CRect(20, 640, 620, 750), DARK, 0.45);
    ArtFrameRect(image, CRect(0, 0, 1024, 768), DARK, 6);
    ArtVignette(image, 0.3);
    return image;
}

// A toggle sheet of two cells: a framed plate, the pressed one darker.
CMyImage MakeToggle(int w, int h, uint32_t fill)
{
    ArtPanelStyle style;
    style.fill = fill;
    return ArtMakeButton(w, h, style, "", true);
}

// The reward star: a gold five-point shape drawn as discs on a keyed cell, twice (released, pressed).
CMyImage MakeStar()
{
    const int w = 36, h = 36;
    CMyImage image = ArtMakeImage(w * 2, h);
    ArtFillRect(image, CRect(0, 0, w * 2, h), ART_KEY_COLOR);
    for (int c = 0; c < 2; ++c)
    {
        const uint32_t colour = c == 0 ? GOLD : ArtShade(GOLD, 0.7);
        const int cx = c * w + w / 2, cy = h / 2;
        ArtFillDisc(image, cx, cy, 9, colour);
        const int points[5][2] = {{0, -15}, {14, -5}, {9, 13}, {-9, 13}, {-14, -5}};
        for (const auto& p : points)
            ArtFillDisc(image, cx + p[0], cy + p[1], 4, colour);
    }
    return image;
}

// A cross of two thick diagonals on a keyed square. The scene takes a 24-bit picture's colour key from
// its top-left pixel, so the diagonals stop short of the corners: a stroke through pixel (0, 0) would
// make the cross's own colour the key and show the keyed background instead.
CMyImage MakeCross(int side, uint32_t colour, int thickness)
{
    CMyImage image = ArtMakeImage(side, side);
    ArtFillRect(image, CRect(0, 0, side, side), ART_KEY_COLOR);
    const int margin = thickness / 2 + 1;
    for (int i = margin; i < side - margin; ++i)
    {
        ArtFillRect(image, CRect(i, std::max(0, i - thickness / 2), i + 1, std::min(side, i + thickness / 2 + 1)), colour);
        const int j = side - 1 - i;
        ArtFillRect(image, CRect(i, std::max(0, j - thickness / 2), i + 1, std::min(side, j + thickness / 2 + 1)), colour);
    }
    return image;
}

CMyImage MakeLine(int w, int h)
{
    CMyImage image = ArtMakeImage(w, h);
    ArtFillRect(image, CRect(0, 0, w, h), GOLD);
    return image;
}

// A unit-type icon: a badge in the type's colour with as many bars as the type's number + 1.
CMyImage MakeUnitIcon(int type)
{
    const int w = 30, h = 22;
    CMyImage image = ArtMakeImage(w, h);
    ArtFillRect(image, CRect(0, 0, w, h), ArtPlayerColor(type * 2 % 18));
    ArtFrameRect(image, CRect(0, 0, w, h), DARK, 1);
    for (int b = 0; b <= type % 4; ++b)
        ArtFillRect(image, CRect(4 + b * 6, 5, 7 + b * 6, h - 5), ArtRgb(250, 250, 240));
    if (type >= 4)
        ArtFillDisc(image, w - 7, h / 2, 3, ArtRgb(250, 250, 240));
    return image;
}
} // namespace

bool WriteAfterBattleArt(std::string& error)
{
    static const char* const UNIT_ICONS[8] = {
        "images\\afbt\\units\\afbt_icon_unit_type_LInfantry.bmp",
        "images\\afbt\\units\\afbt_icon_unit_type_HInfantry.bmp",
        "images\\afbt\\units\\afbt_icon_unit_type_Cavalry.bmp",
        "images\\afbt\\units\\afbt_icon_unit_type_Archer_Cavalry.bmp",
        "images\\afbt\\units\\afbt_icon_unit_type_Archer.bmp",
        "images\\afbt\\units\\afbt_icon_unit_type_Chariot.bmp",
        "images\\afbt\\units\\afbt_icon_unit_type_Elephant.bmp",
        "images\\afbt\\units\\afbt_icon_unit_type_Catapult.bmp",
    };
    for (int t = 0; t < 8; ++t)
        if (!ArtSave(MakeUnitIcon(t), UNIT_ICONS[t], &error))
            return false;
    ArtPanelStyle notice;
    notice.fill = ArtRgb(86, 60, 40);
    return ArtSave(MakeBackground(true), "images\\afbt\\afbt_bkgnd_victory.jpg", &error) &&
           ArtSave(MakeBackground(false), "images\\afbt\\afbt_bkgnd_defeat.jpg", &error) &&
           // The commander plate holds the portrait in its lower right corner; the army's totals stand 190
           // right of its left edge plus its width, so the plate of the right-hand column (x 700) is
           // narrow enough for five digits to stay on the screen.
           ArtSave(MakeToggle(80, 90, ArtRgb(96, 74, 48)), "images\\afbt\\afbt_btn_marshall.bmp", &error) &&
           ArtSave(MakeStar(), "images\\afbt\\afbt_btn_reward.bmp", &error) &&
           ArtSave(MakeCross(60, ArtRgb(210, 30, 30), 7), "images\\afbt\\afbt_big_red_x.bmp", &error) &&
           ArtSave(MakeCross(16, ArtRgb(210, 30, 30), 3), "images\\afbt\\afbt_little_red_x.bmp", &error) &&
           ArtSave(MakeCross(16, ArtRgb(20, 20, 20), 3), "images\\afbt\\afbt_little_black_x.bmp", &error) &&
           ArtSave(MakeLine(3, 23), "images\\afbt\\afbt_line_vertical.bmp", &error) &&
           ArtSave(MakeLine(66, 3), "images\\afbt\\afbt_line_horizontal.bmp", &error) &&
           // The chart's short connector joins an entry's vertical line to its neighbour's, 77 apart: from
           // 35 right of the one entry's left edge (42 left of the other's) to 32 right of the next.
           ArtSave(MakeLine(74, 3), "images\\afbt\\afbt_short_line_horizontal.bmp", &error) &&
           ArtSave(ArtMakePanel(300, 80, notice), "images\\afbt\\afbt_bkgnd_DlgExceedReward.bmp", &error);
}
