#include "SingleBattleArt.h"

#include "ImageArt.h"

#include "shell/filedefs.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int MAP_BOTTOM = 360;
constexpr int DOT_SIZE = 22;
constexpr int ARROW_SIZE = 28;

constexpr uint32_t GOLD = ArtRgb(214, 176, 92);
constexpr uint32_t PALE_GOLD = ArtRgb(244, 220, 150);
constexpr uint32_t SEA = ArtRgb(46, 84, 120);
constexpr uint32_t LAND = ArtRgb(150, 132, 88);

// A map of land and sea on top (where the battle dots sit) over a dark panel for the texts.
CMyImage MakeBackground()
{
    CMyImage image = ArtMakeImage(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (image.IsEmpty())
        return image;
    ArtFillRect(image, CRect(0, 0, SCREEN_WIDTH, MAP_BOTTOM), SEA);
    // Coasts: a northern land mass, a southern one and an eastern one, each from a smooth profile.
    ArtRidge(image, 150, LAND, [](int x) { return 30.0 + 22.0 * std::sin(x * 0.013) + 12.0 * std::sin(x * 0.051); });
    for (int x = 0; x < SCREEN_WIDTH; ++x)
    {
        const double top = 262.0 + 26.0 * std::sin(x * 0.009 + 1.0) + 10.0 * std::sin(x * 0.043);
        ArtFillRect(image, CRect(x, static_cast<int>(std::floor(top + 0.5)), x + 1, MAP_BOTTOM), LAND);
    }
    ArtFillRect(image, CRect(640, 120, SCREEN_WIDTH, 300), LAND);
    ArtFillDisc(image, 640, 210, 90, LAND);
    ArtVignette(image, 0.25);
    ArtFrameRect(image, CRect(0, 0, SCREEN_WIDTH, MAP_BOTTOM), GOLD, 3);
    // The lower panel: titles (from the left edge), descriptions, portraits and buttons.
    ArtFillGradient(image, CRect(0, MAP_BOTTOM, SCREEN_WIDTH, SCREEN_HEIGHT), ArtRgb(52, 40, 28), ArtRgb(24, 18, 12),
                    true);
    return image;
}

// A map dot: a 1 x 2 sheet of discs on the colour key, dim when released, bright with a ring when pressed.
CMyImage MakeDot(uint32_t colour)
{
    CMyImage image = ArtMakeImage(2 * DOT_SIZE, DOT_SIZE);
    if (image.IsEmpty())
        return image;
    ArtFillRect(image, CRect(0, 0, 2 * DOT_SIZE, DOT_SIZE), ART_KEY_COLOR);
    const int r = DOT_SIZE / 2;
    ArtFillDisc(image, r, r, r - 3, ArtShade(colour, 0.55));
    ArtFillDisc(image, r, r, r - 6, colour);
    ArtFillDisc(image, DOT_SIZE + r, r, r - 1, PALE_GOLD);
    ArtFillDisc(image, DOT_SIZE + r, r, r - 4, ArtShade(colour, 1.3));
    return image;
}

// An arrow button: a 1 x 2 sheet of triangles pointing left or right on the colour key.
CMyImage MakeArrow(bool forward)
{
    CMyImage image = ArtMakeImage(2 * ARROW_SIZE, ARROW_SIZE);
    if (image.IsEmpty())
        return image;
    ArtFillRect(image, CRect(0, 0, 2 * ARROW_SIZE, ARROW_SIZE), ART_KEY_COLOR);
    for (int cell = 0; cell < 2; ++cell)
    {
        const uint32_t colour = cell == 0 ? GOLD : ArtShade(GOLD, 0.6);
        const int shift = cell; // the pressed cell one pixel down and right
        for (int y = 2; y < ARROW_SIZE - 2; ++y)
        {
            const int half = std::min(y - 2, ARROW_SIZE - 3 - y); // 0 at the tips, widest in the middle
            const int length = 2 + 2 * half;
            const int left = forward ? 4 : ARROW_SIZE - 4 - length;
            ArtFillRect(image, CRect(cell * ARROW_SIZE + left + shift, y + shift,
                                     cell * ARROW_SIZE + left + length + shift, y + 1 + shift), colour);
        }
    }
    return image;
}

bool Save(const CMyImage& image, const char* path, std::string& error)
{
    return ArtSave(image, path, &error);
}
} // namespace

bool WriteSingleBattleSampleData(std::string& error)
{
    ArtPanelStyle popup;
    popup.fill = ArtRgb(92, 72, 48);
    ArtPanelStyle custom;
    custom.fill = ArtRgb(96, 70, 40);
    return Save(MakeBackground(), FILE_GetFileName(233), error) &&
           Save(ArtMakeButton(88, 40, {}, "Start"), FILE_GetFileName(234), error) &&
           Save(ArtMakeButton(88, 40, {}, "Back"), FILE_GetFileName(235), error) &&
           Save(MakeDot(ArtRgb(220, 60, 40)), FILE_GetFileName(236), error) &&
           Save(MakeDot(ArtRgb(230, 190, 50)), "images\\smenu\\smenu_map_dot1.bmp", error) &&
           Save(MakeDot(ArtRgb(70, 170, 220)), "images\\smenu\\smenu_map_dot2.bmp", error) &&
           Save(MakeDot(ArtRgb(120, 200, 90)), "images\\smenu\\smenu_map_dot3.bmp", error) &&
           Save(MakeArrow(false), FILE_GetFileName(237), error) &&
           Save(MakeArrow(true), FILE_GetFileName(238), error) &&
           Save(ArtMakePanel(60, 30, {}, "vs"), FILE_GetFileName(239), error) &&
           Save(ArtMakeButton(110, 30, custom, "Custom"), "images\\smenu\\smenu_btn_custBttlField.bmp", error) &&
           Save(ArtMakePanel(520, 350, popup), "images\\wrld\\wrld_dlg_bkgnd_CityPopup.bmp", error);
}
