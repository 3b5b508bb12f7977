#include "BattleDialogData.h"

#include "ImageArt.h"

#include "shell/filedefs.h"

#include <cstdio>

namespace
{
constexpr int SEGMENT_WIDTH = 6;
constexpr int SEGMENT_HEIGHT = 20;
constexpr int BAR_WIDTH = 12 + 100 * SEGMENT_WIDTH + 12;
constexpr int BAR_HEIGHT = SEGMENT_HEIGHT + 4;

const uint32_t PALE_GOLD = ArtRgb(232, 210, 150);

// Segment pictures of the loading bars and the player colour each shows (the last one, "green", serves
// every colour without a picture of its own).
struct SSegment
{
    const char* path;
    int colour;
};
constexpr SSegment SEGMENTS[12] = {
    {"images\\cmn\\dlgLoading_icon_redSlot.bmp", 0},    {"images\\cmn\\dlgLoading_icon_orangeSlot.bmp", 1},
    {"images\\cmn\\dlgLoading_icon_yellowSlot.bmp", 2}, {"images\\cmn\\dlgLoading_icon_greenCyanSlot.bmp", 3},
    {"images\\cmn\\dlgLoading_icon_blueSlot.bmp", 4},   {"images\\cmn\\dlgLoading_icon_purpleSlot.bmp", 5},
    {"images\\cmn\\dlgLoading_icon_pinkSlot.bmp", 6},   {"images\\cmn\\dlgLoading_icon_brownSlot.bmp", 7},
    {"images\\cmn\\dlgLoading_icon_cyanSlot.bmp", 8},   {"images\\cmn\\dlgLoading_icon_blackSlot.bmp", 9},
    {"images\\cmn\\dlgLoading_icon_whiteSlot.bmp", 10}, {"images\\cmn\\dlgLoading_icon_greenSlot.bmp", 11},
};

CMyImage MakeLoadingBackground()
{
    CMyImage image = ArtMakeGradient(1024, 768, ArtRgb(46, 38, 30), ArtRgb(12, 10, 8));
    if (image.IsEmpty())
        return image;
    ArtVignette(image, 0.5);
    ArtDrawLabel(image, CRect(262, 60, 762, 110), "Preparing the battle", PALE_GOLD);
    ArtDrawLabel(image, CRect(262, 700, 762, 730), "The armies take the field", ArtShade(PALE_GOLD, 0.7));
    return image;
}

CMyImage MakeBar()
{
    ArtPanelStyle style;
    style.fill = ArtRgb(28, 22, 16);
    style.border = ArtRgb(150, 120, 70);
    style.borderWidth = 2;
    return ArtMakePanel(BAR_WIDTH, BAR_HEIGHT, style);
}

CMyImage MakeSegment(int colour)
{
    CMyImage image = ArtMakeImage(SEGMENT_WIDTH, SEGMENT_HEIGHT);
    if (image.IsEmpty())
        return image;
    const uint32_t c = ArtPlayerColor(colour);
    ArtFillGradient(image, CRect(0, 0, SEGMENT_WIDTH, SEGMENT_HEIGHT), ArtShade(c, 1.3), ArtShade(c, 0.7), true);
    // A dark gap on the right separates the segments.
    ArtFillRect(image, CRect(SEGMENT_WIDTH - 1, 0, SEGMENT_WIDTH, SEGMENT_HEIGHT), ArtShade(c, 0.35));
    return image;
}

// The end-of-battle dialog's background (its title and two choices are the dialog's texts).
CMyImage MakeEndBackground(bool bVictory)
{
    ArtPanelStyle style;
    style.fill = bVictory ? ArtRgb(40, 52, 30) : ArtRgb(58, 26, 22);
    style.border = ArtRgb(150, 120, 70);
    style.borderWidth = 3;
    return ArtMakePanel(300, 180, style);
}

// The pause notice of a single-player battle: a small pause sign in the screen's lower right corner.
CMyImage MakePauseNotice()
{
    ArtPanelStyle style;
    style.fill = ArtRgb(46, 40, 32);
    style.border = ArtRgb(150, 120, 70);
    style.borderWidth = 3;
    return ArtMakePanel(44, 44, style, "II");
}

bool Save(const CMyImage& image, const std::string& path, std::string& error)
{
    if (image.IsEmpty())
    {
        error = "cannot draw " + path;
        return false;
    }
    return ArtSave(image, path, &error);
}
} // namespace

bool WriteBattleDialogSampleData(std::string& error)
{
    if (!Save(MakeLoadingBackground(), "images\\cmn\\dlgloading_bkgnd.jpg", error) ||
        !Save(MakeBar(), "images\\cmn\\dlgLoading_icon_bar.bmp", error) ||
        !Save(MakeEndBackground(true), "Images\\bttl\\bttl_bkgnd_dlgEndBattleVictory.bmp", error) ||
        !Save(MakeEndBackground(false), "Images\\bttl\\bttl_bkgnd_dlgEndBattleDefeat.bmp", error) ||
        !Save(MakePauseNotice(), "images\\bttl\\bttl_icon_paused_multiplay_game.bmp", error))
        return false;
    for (const SSegment& segment : SEGMENTS)
        if (!Save(MakeSegment(segment.colour), segment.path, error))
            return false;
    // The question panel (the save-tactic form), the report background (shared with the world
    // command-battle question) and the mini flags come from the common dialogs' art (DialogData).
    return true;
}
