#include "BattleDialogData.h"

#include "ImageArt.h"

#include "shell/filedefs.h"

#include <cstdio>

namespace
{
constexpr int FILEID_SAVE_TACTIC_BKGND = 3719;
constexpr int FILEID_BATTLE_REPORT_BKGND = 3453;
constexpr int SEGMENT_WIDTH = 6;
constexpr int SEGMENT_HEIGHT = 20;
constexpr int BAR_WIDTH = 12 + 100 * SEGMENT_WIDTH + 12;
constexpr int BAR_HEIGHT = SEGMENT_HEIGHT + 4;
constexpr int FLAG_WIDTH = 30;
constexpr int FLAG_HEIGHT = 20;
constexpr int NO_FLAG = 120;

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

const char* const COLOUR_NAMES[ART_PLAYER_COLORS] = {
    "red",   "orange", "yellow", "green_cyan", "blue",      "purple",    "pink",        "brown", "cyan",
    "black", "white",  "green",  "army_green", "turquoise", "rusty_red", "faded_green", "beige", "pale_blue",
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

CMyImage MakeDialogPanel(int width, int height, const char* title)
{
    ArtPanelStyle style;
    style.fill = ArtRgb(64, 44, 30);
    style.border = ArtRgb(24, 14, 8);
    style.borderWidth = 3;
    CMyImage image = ArtMakePanel(width, height, style);
    if (image.IsEmpty())
        return image;
    ArtFrameRect(image, CRect(8, 8, width - 8, height - 8), ArtShade(PALE_GOLD, 0.8), 1);
    if (title)
        ArtDrawLabel(image, CRect(24, height - 34, width - 24, height - 12), title, ArtShade(PALE_GOLD, 0.7));
    return image;
}

CMyImage MakeReportBackground()
{
    CMyImage image = MakeDialogPanel(620, 260, nullptr);
    if (image.IsEmpty())
        return image;
    // The two columns: the first side from x 40, the second from x 330; the army rows from y 140.
    ArtTint(image, CRect(30, 60, 310, 250), ArtRgb(0, 0, 0), 0.25);
    ArtTint(image, CRect(320, 60, 600, 250), ArtRgb(0, 0, 0), 0.25);
    ArtFillRect(image, CRect(30, 136, 600, 137), ArtShade(PALE_GOLD, 0.6));
    return image;
}

// Flag n: a plain, striped, crossed or disc flag in the colour n mod 18 (120: a grey flag without emblem).
CMyImage MakeMiniFlag(int n)
{
    if (n == NO_FLAG)
        return ArtMakeFlag(FLAG_WIDTH, FLAG_HEIGHT, ArtRgb(128, 128, 128), ArtRgb(128, 128, 128),
                           ArtFlagPattern::Plain, true);
    const ArtFlagPattern patterns[4] = {ArtFlagPattern::Plain, ArtFlagPattern::Stripe, ArtFlagPattern::Cross,
                                        ArtFlagPattern::Disc};
    const uint32_t colour = ArtPlayerColor(n % ART_PLAYER_COLORS);
    const uint32_t emblem = ArtPlayerColor((n * 7 + 3) % ART_PLAYER_COLORS);
    return ArtMakeFlag(FLAG_WIDTH, FLAG_HEIGHT, colour, emblem, patterns[(n / ART_PLAYER_COLORS) % 4], true);
}

// The colour's background behind a mini flag: a frame in the colour, 1 x 2 like the flags.
CMyImage MakeMiniFlagBackground(int colour)
{
    CMyImage image = ArtMakeImage(FLAG_WIDTH * 2, FLAG_HEIGHT);
    if (image.IsEmpty())
        return image;
    const uint32_t c = ArtPlayerColor(colour);
    for (int cell = 0; cell < 2; ++cell)
        ArtFillRect(image, CRect(cell * FLAG_WIDTH, 0, (cell + 1) * FLAG_WIDTH, FLAG_HEIGHT),
                    cell ? ArtShade(c, 0.6) : c);
    return image;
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
        !Save(MakeBar(), "images\\cmn\\dlgLoading_icon_bar.bmp", error))
        return false;
    for (const SSegment& segment : SEGMENTS)
        if (!Save(MakeSegment(segment.colour), segment.path, error))
            return false;
    if (!Save(MakeDialogPanel(600, 350, nullptr), FILE_GetFileName(FILEID_SAVE_TACTIC_BKGND), error) ||
        !Save(MakeReportBackground(), FILE_GetFileName(FILEID_BATTLE_REPORT_BKGND), error))
        return false;
    for (int n = 0; n <= NO_FLAG; ++n)
    {
        char path[96];
        std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3dMini.bmp", n);
        if (!Save(MakeMiniFlag(n), path, error))
            return false;
    }
    for (int c = 0; c < ART_PLAYER_COLORS; ++c)
    {
        const std::string path =
            std::string("images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd") + COLOUR_NAMES[c] + "Mini.bmp";
        if (!Save(MakeMiniFlagBackground(c), path, error))
            return false;
    }
    return true;
}
