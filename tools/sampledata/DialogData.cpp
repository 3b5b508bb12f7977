#include "DialogData.h"

#include "ImageArt.h"

#include "shell/DDDlgFileSelection.h"
#include "shell/DDDlgWrldEventWithOptions.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"

#include <cstdio>

namespace
{
constexpr uint32_t GOLD = ArtRgb(214, 176, 92);
constexpr uint32_t PALE_GOLD = ArtRgb(244, 220, 150);

// The small question's and small notice's background (file 3719), shown at (213, 171) on every screen.
// On the deployment screen the marshal's notice stands over the minimap's dark frame (x 194 .. 805):
// 592 wide, the box ends at x 805 inside it (598 ran 6 pixels past it).
constexpr int SMALL_QUESTION_WIDTH = 592;
constexpr int SMALL_QUESTION_HEIGHT = 360;

constexpr int FLAG_CELL_WIDTH = 44;
constexpr int FLAG_CELL_HEIGHT = 32;
constexpr int FLAG_MARGIN = 3;

// A dark panel with a gold frame and, optionally, a title band at the top.
CMyImage MakeDialogPanel(int width, int height, const char* title)
{
    ArtPanelStyle style;
    style.fill = ArtRgb(64, 44, 30);
    style.border = ArtRgb(24, 14, 8);
    style.borderWidth = 3;
    CMyImage image = ArtMakePanel(width, height, style);
    if (image.IsEmpty())
        return image;
    ArtFrameRect(image, CRect(8, 8, width - 8, height - 8), GOLD, 2);
    ArtFrameRect(image, CRect(13, 13, width - 13, height - 13), ArtShade(GOLD, 0.6), 1);
    if (title)
    {
        ArtTint(image, CRect(20, 16, width - 20, 18), GOLD, 1.0);
        ArtDrawLabel(image, CRect(20, height - 34, width - 20, height - 16), title, ArtShade(PALE_GOLD, 0.6));
    }
    return image;
}

// The command-battle question and the battle report: the message or title on top, the figures
// below, the buttons low right.
CMyImage MakeCommandBattleBackground()
{
    CMyImage image = MakeDialogPanel(598, 360, nullptr);
    if (image.IsEmpty())
        return image;
    // The question or the title above, the figures below on one plain panel: the command-battle
    // question splits its sides at x 250, the battle report at x 330, so the art draws no split.
    ArtTint(image, CRect(30, 14, 568, 62), ArtRgb(0, 0, 0), 0.35);
    ArtFillRect(image, CRect(30, 63, 568, 65), ArtShade(GOLD, 0.7));
    ArtTint(image, CRect(30, 66, 568, 292), ArtRgb(0, 0, 0), 0.15);
    return image;
}

// The event question: message area above, options below it, buttons at the bottom.
CMyImage MakeEventBackground()
{
    CMyImage image = MakeDialogPanel(414, 560, nullptr);
    if (image.IsEmpty())
        return image;
    ArtTint(image, CRect(16, 16, 398, 260), ArtRgb(0, 0, 0), 0.3);
    ArtFillRect(image, CRect(20, 264, 394, 266), ArtShade(GOLD, 0.7));
    return image;
}

// A radio button row: a ring on the left of a faint band (column 0), the ring filled and the band lit
// (column 1). The band's corners are keyed.
CMyImage MakeRadioButton()
{
    constexpr int width = 190;
    constexpr int height = 22;
    CMyImage image = ArtMakeImage(2 * width, height);
    if (image.IsEmpty())
        return image;
    ArtFillRect(image, CRect(0, 0, 2 * width, height), ART_KEY_COLOR);
    for (int column = 0; column < 2; ++column)
    {
        const int left = column * width;
        const bool selected = column == 1;
        ArtFillRect(image, CRect(left + 1, 1, left + width - 1, height - 1),
                    selected ? ArtRgb(96, 60, 30) : ArtRgb(52, 36, 26));
        ArtFillDisc(image, left + 13, 11, 8, selected ? PALE_GOLD : GOLD);
        ArtFillDisc(image, left + 13, 11, 6, ArtRgb(40, 26, 18));
        if (selected)
            ArtFillDisc(image, left + 13, 11, 3, PALE_GOLD);
    }
    return image;
}

CMyImage MakeEntryBar()
{
    constexpr int width = 300;
    constexpr int height = 24;
    CMyImage image = ArtMakeImage(2 * width, height);
    if (image.IsEmpty())
        return image;
    for (int column = 0; column < 2; ++column)
    {
        const CRect cell(column * width, 0, (column + 1) * width, height);
        ArtFillRect(image, cell, column == 1 ? ArtRgb(26, 18, 12) : ArtRgb(54, 40, 30));
        ArtBevel(image, cell, ArtShade(GOLD, 0.45), PALE_GOLD, 2, true);
    }
    return image;
}

CMyImage MakeFileSelectionBackground()
{
    CMyImage image = MakeDialogPanel(680, 320, nullptr);
    if (image.IsEmpty())
        return image;
    // The list well behind the eight rows (x 25, y 47 to 247) and the scroll track.
    ArtFillRect(image, CRect(22, 44, 620, 250), ArtRgb(30, 20, 14));
    ArtFrameRect(image, CRect(22, 44, 620, 250), ArtShade(GOLD, 0.6), 1);
    ArtFillRect(image, CRect(640, 78, 650, 226), ArtRgb(30, 20, 14));
    return image;
}

CMyImage MakeListEntry()
{
    constexpr int width = 590;
    constexpr int height = 24;
    CMyImage image = ArtMakeImage(2 * width, height);
    if (image.IsEmpty())
        return image;
    ArtFillRect(image, CRect(0, 0, 2 * width, height), ART_KEY_COLOR);
    ArtFillRect(image, CRect(1, 1, width - 1, height - 1), ArtRgb(44, 30, 22));
    ArtFillRect(image, CRect(width + 1, 1, 2 * width - 1, height - 1), ArtRgb(120, 50, 30));
    ArtFrameRect(image, CRect(width + 1, 1, 2 * width - 1, height - 1), PALE_GOLD, 1);
    return image;
}

// An arrow button: a triangle pointing up or down on a keyed square, darker when pressed.
CMyImage MakeArrow(bool up)
{
    constexpr int size = 30;
    CMyImage image = ArtMakeImage(2 * size, size);
    if (image.IsEmpty())
        return image;
    ArtFillRect(image, CRect(0, 0, 2 * size, size), ART_KEY_COLOR);
    for (int column = 0; column < 2; ++column)
    {
        const int left = column * size;
        const uint32_t colour = column == 0 ? GOLD : ArtShade(GOLD, 0.6);
        ArtFillRect(image, CRect(left + 2, 2, left + size - 2, size - 2), ArtRgb(60, 40, 26));
        for (int row = 0; row < 14; ++row)
        {
            const int y = up ? 8 + row : size - 9 - row;
            const int half = row;
            ArtFillRect(image, CRect(left + 15 - half / 2 - 1, y, left + 15 + half / 2 + 1, y + 1), colour);
        }
    }
    return image;
}

// The flag background of a colour: the colour, lit and framed in gold when highlighted.
CMyImage MakeFlagBackground(int colour)
{
    CMyImage image = ArtMakeImage(2 * FLAG_CELL_WIDTH, FLAG_CELL_HEIGHT);
    if (image.IsEmpty())
        return image;
    const uint32_t base = ArtPlayerColor(colour);
    ArtFillRect(image, CRect(0, 0, FLAG_CELL_WIDTH, FLAG_CELL_HEIGHT), ArtShade(base, 0.7));
    const CRect lit(FLAG_CELL_WIDTH, 0, 2 * FLAG_CELL_WIDTH, FLAG_CELL_HEIGHT);
    ArtFillRect(image, lit, base);
    ArtFrameRect(image, lit, PALE_GOLD, 2);
    return image;
}

// Flag number n: a colour, an emblem colour and a pattern drawn from n; 120 is the empty flag.
CMyImage MakeMiniFlag(int number)
{
    const bool none = number >= 120;
    const uint32_t colour = none ? ArtRgb(150, 150, 150) : ArtPlayerColor(number % ART_PLAYER_COLORS);
    const uint32_t emblem = none ? ArtRgb(110, 110, 110) : ArtPlayerColor((number * 7 + 3) % ART_PLAYER_COLORS);
    const ArtFlagPattern patterns[] = {ArtFlagPattern::Stripe, ArtFlagPattern::Cross, ArtFlagPattern::Disc,
                                       ArtFlagPattern::Plain};
    const ArtFlagPattern pattern = none ? ArtFlagPattern::Plain : patterns[(number / ART_PLAYER_COLORS) % 4];
    CMyImage image = ArtMakeFlag(FLAG_CELL_WIDTH, FLAG_CELL_HEIGHT, colour, emblem, pattern, true);
    if (image.IsEmpty())
        return image;
    // A dark margin frames the flag. The rows load their flags without colour key, so the margin is
    // drawn in a colour of its own (the key colour would show as a bright frame).
    for (int column = 0; column < 2; ++column)
        ArtFrameRect(image, CRect(column * FLAG_CELL_WIDTH, 0, (column + 1) * FLAG_CELL_WIDTH, FLAG_CELL_HEIGHT),
                     ArtRgb(58, 44, 30), FLAG_MARGIN);
    return image;
}

bool Save(const CMyImage& image, const char* path, std::string& error)
{
    if (!path || !*path)
    {
        error = "a dialog picture has no file name";
        return false;
    }
    return ArtSave(image, path, &error);
}
} // namespace

bool WriteDialogSampleData(std::string& error)
{
    if (!Save(MakeCommandBattleBackground(), FILE_GetFileName(FILEID_WRLD_BATTLE_BACKGROUND), error) ||
        !Save(MakeDialogPanel(SMALL_QUESTION_WIDTH, SMALL_QUESTION_HEIGHT, nullptr),
              FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL), error) ||
        !Save(MakeEventBackground(), CDDDlgWrldEventWithOptions::BACKGROUND, error) ||
        !Save(MakeRadioButton(), "Images\\cmn\\dlgEventWithOptions_btn_radio.bmp", error) ||
        !Save(MakeEntryBar(), "images\\cmn\\dlgUserInput_EntryBar.bmp", error) ||
        !Save(MakeFileSelectionBackground(), CDDDlgFileSelection::BACKGROUND, error) ||
        !Save(MakeListEntry(), CDDDlgFileSelection::ENTRY_IMAGE, error) ||
        !Save(MakeArrow(true), CDDDlgFileSelection::UP_ARROW_IMAGE, error) ||
        !Save(MakeArrow(false), CDDDlgFileSelection::DOWN_ARROW_IMAGE, error))
        return false;

    char path[260];
    for (int colour = 0; colour < ART_PLAYER_COLORS; ++colour)
    {
        std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%sMini.bmp",
                      GAME_GetColorName(colour));
        if (!Save(MakeFlagBackground(colour), path, error))
            return false;
    }
    for (int number = 0; number <= 120; ++number)
    {
        std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3dMini.bmp", number);
        if (!Save(MakeMiniFlag(number), path, error))
            return false;
    }
    return true;
}
