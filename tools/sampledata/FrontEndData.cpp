/*
 * Draws the front end's pictures from gradients, tints, frames and labels, and saves them to the
 * game's file names. WriteFrontEndSampleData makes the full-screen pictures first, then one button
 * sheet saved for every main-menu button, then the exit confirmation's parts, and stops at the
 * first failure. Each picture is painted from back to front, so the order of the drawing calls
 * decides what covers what. Labels are drawn through ImageArt, so its text painter has to be
 * installed beforehand for them to appear.
 */
#include "FrontEndData.h"

#include "ImageArt.h"

#include "shell/DDModeMenu.h"
#include "shell/filedefs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

// Main menu buttons: the seven rows of the menu's own table share six sheets.
constexpr int MENU_BUTTON_WIDTH = 282;
constexpr int MENU_BUTTON_HEIGHT = 42;

// The exit confirmation.
constexpr int CONFIRM_WIDTH = 598;
constexpr int CONFIRM_HEIGHT = 426;
constexpr int SMALL_BUTTON_WIDTH = 52;
constexpr int SMALL_BUTTON_HEIGHT = 34;

constexpr uint32_t GOLD = ArtRgb(214, 176, 92);
constexpr uint32_t PALE_GOLD = ArtRgb(244, 220, 150);
constexpr uint32_t DARK_BRONZE = ArtRgb(58, 38, 22);

// A decorative double line frame in gold.
void GoldFrame(CMyImage& image, const CRect& rect)
{
    ArtFrameRect(image, rect, GOLD, 2);
    // The inner line lies 5 pixels further in on each side, so the rectangle must be more than 10
    // wide and high.
    ArtFrameRect(image, CRect(rect.left + 5, rect.top + 5, rect.right - 5, rect.bottom - 5), ArtShade(GOLD, 0.6), 1);
}

// A title on a dark band with gold lines above and below.
void TitleBand(CMyImage& image, const CRect& rect, const std::string& title)
{
    // The tint comes first so that it darkens the background but not the gold lines and the title.
    ArtTint(image, rect, ArtRgb(0, 0, 0), 0.45);
    ArtFillRect(image, CRect(rect.left, rect.top, rect.right, rect.top + 2), GOLD);
    ArtFillRect(image, CRect(rect.left, rect.bottom - 2, rect.right, rect.bottom), GOLD);
    ArtDrawLabel(image, rect, title, PALE_GOLD);
}

CMyImage MakeIntroPicture()
{
    CMyImage image = ArtMakeImage(SCREEN_WIDTH, SCREEN_HEIGHT);
    // When the image could not be made, it is returned empty and undrawn; the other full-screen
    // painters do the same.
    if (image.IsEmpty())
        return image;
    constexpr int horizon = 520;
    constexpr int ground = 560;
    // Dusk sky, the setting sun and two ranges of hills in front of it.
    ArtFillGradient(image, CRect(0, 0, SCREEN_WIDTH, 300), ArtRgb(18, 16, 46), ArtRgb(92, 54, 84), true);
    // Each band starts with the colour the one above ended with, so no seam shows at 300 or at the
    // horizon.
    ArtFillGradient(image, CRect(0, 300, SCREEN_WIDTH, horizon), ArtRgb(92, 54, 84), ArtRgb(226, 128, 58), true);
    ArtFillGradient(image, CRect(0, horizon, SCREEN_WIDTH, ground), ArtRgb(226, 128, 58), ArtRgb(150, 70, 40), true);
    ArtGlow(image, 512, 470, 150, ArtRgb(190, 100, 70), ArtRgb(255, 214, 130), 48);
    // The disc shares the glow's centre and goes over it; the ridges drawn next hide its lower
    // part.
    ArtFillDisc(image, 512, 470, 56, ArtRgb(255, 236, 176));
    // The three waves add up to at most 61, which keeps this crest between y 369 and 491, above
    // the ridge's base at 560. The waves' unrelated lengths keep the outline from visibly
    // repeating.
    ArtRidge(image, ground, ArtRgb(86, 46, 66), [](int x) {
        return 430.0 + 38.0 * std::sin(x * 0.0071 + 0.4) + 17.0 * std::sin(x * 0.023 + 1.3) +
               6.0 * std::sin(x * 0.081);
    });
    // The nearer range is darker and lower, its crest between 453 and 531, and is drawn second so
    // that it covers the far one.
    ArtRidge(image, ground, ArtRgb(44, 24, 36), [](int x) {
        return 492.0 + 24.0 * std::sin(x * 0.011 + 2.1) + 11.0 * std::sin(x * 0.037 + 0.2) +
               4.0 * std::sin(x * 0.13 + 0.9);
    });
    ArtFillGradient(image, CRect(0, ground, SCREEN_WIDTH, SCREEN_HEIGHT), ArtRgb(38, 22, 28), ArtRgb(10, 8, 12),
                    true);
    // A few stars.
    for (int i = 0; i < 60; ++i)
    {
        // Multiplying and taking the remainder scatters the stars without random numbers, so each
        // run gives the same sky: star 0 is at (61, 17), star 1 at (458, 228). The 240 keeps them
        // high above the hills, and odd stars are 2 pixels wide.
        const int x = (i * 397 + 61) % SCREEN_WIDTH;
        const int y = (i * 211 + 17) % 240;
        ArtFillRect(image, CRect(x, y, x + 1 + i % 2, y + 1 + i % 2), ArtRgb(230, 226, 250));
    }
    // Darkening the edges comes before the title and the caption band, so that it does not dim
    // them.
    ArtVignette(image, 0.35);
    TitleBand(image, CRect(232, 110, 792, 190), "VELLGARD");
    // The caption (at y 600) and the version line (at y 583) read on a darker band.
    ArtTint(image, CRect(0, 570, SCREEN_WIDTH, 648), ArtRgb(0, 0, 0), 0.5);
    ArtFillRect(image, CRect(160, 570, 864, 571), ArtShade(GOLD, 0.7));
    ArtFillRect(image, CRect(160, 647, 864, 648), ArtShade(GOLD, 0.7));
    ArtDrawLabel(image, CRect(262, 700, 762, 730), "Click or press a key to continue", ArtRgb(200, 186, 160));
    return image;
}

CMyImage MakeMenuPicture()
{
    CMyImage image = ArtMakeImage(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (image.IsEmpty())
        return image;
    ArtFillGradient(image, CRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), ArtRgb(52, 36, 24), ArtRgb(104, 74, 44), true);
    // Faint diagonal banners behind everything.
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
        {
            // Points with equal x + y lie on one diagonal, which gives stripes 48 wide along each
            // row: sums 0 to 47 stay as they are, 48 to 95 are darkened by a tenth.
            if (((x + y) / 48) % 2 == 0)
                continue;
            uint8_t* p = image.GetPixelAddress(x, y);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(ArtClamp255(p[c] * 0.9));
        }
    ArtVignette(image, 0.55);
    GoldFrame(image, CRect(12, 12, SCREEN_WIDTH - 12, SCREEN_HEIGHT - 12));
    TitleBand(image, CRect(262, 70, 762, 150), "VELLGARD");
    // The panel behind the seven buttons (x 376, y 242 to 622).
    const CRect panel(356, 220, 678, 636);
    ArtTint(image, panel, ArtRgb(16, 10, 6), 0.55);
    GoldFrame(image, panel);
    ArtDrawLabel(image, CRect(262, 690, 762, 720), "A free sample game", ArtShade(PALE_GOLD, 0.8));
    return image;
}

// Idle (column 0) and highlighted (column 1) faces of a main-menu button, without a label.
CMyImage MakeMenuButton()
{
    // Both faces stand side by side in one sheet, 564 by 42.
    CMyImage image = ArtMakeImage(2 * MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT);
    if (image.IsEmpty())
        return image;
    for (int column = 0; column < 2; ++column)
    {
        const bool lit = column == 1;
        const CRect cell(column * MENU_BUTTON_WIDTH, 0, (column + 1) * MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT);
        ArtFillGradient(image, cell, lit ? ArtRgb(132, 46, 30) : ArtRgb(70, 28, 20),
                        lit ? ArtRgb(84, 24, 16) : ArtRgb(40, 16, 12), true);
        ArtFrameRect(image, cell, lit ? PALE_GOLD : ArtShade(GOLD, 0.75), 2);
        // Set 2 pixels in, the width of the frame, so that the bevel runs inside the frame.
        ArtBevel(image, CRect(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2), ArtShade(GOLD, 0.55),
                 DARK_BRONZE, 1, false);
        // Studs in the corners.
        const uint32_t stud = lit ? PALE_GOLD : GOLD;
        for (int corner = 0; corner < 4; ++corner)
        {
            // The remainder picks left or right, the quotient top or bottom. The far studs start 8
            // from the edge because they are 3 wide, which leaves the same margin of 5 as on the
            // near side.
            const int x = corner % 2 == 0 ? cell.left + 5 : cell.right - 8;
            const int y = corner / 2 == 0 ? cell.top + 5 : cell.bottom - 8;
            ArtFillRect(image, CRect(x, y, x + 3, y + 3), stud);
        }
    }
    return image;
}

CMyImage MakeCreditsPicture()
{
    CMyImage image = ArtMakeImage(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (image.IsEmpty())
        return image;
    ArtFillGradient(image, CRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), ArtRgb(14, 16, 34), ArtRgb(54, 44, 70), true);
    ArtGlow(image, 512, 384, 420, ArtRgb(30, 28, 54), ArtRgb(70, 58, 92), 64);
    ArtVignette(image, 0.5);
    const CRect panel(212, 150, 812, 618);
    ArtTint(image, panel, ArtRgb(8, 6, 14), 0.6);
    GoldFrame(image, panel);
    TitleBand(image, CRect(262, 180, 762, 250), "VELLGARD");
    const char* const lines[] = {
        "A free sample game",
        "Pictures, fonts, sounds and the clip",
        "are made by the game's own tools",
        "Thank you for playing",
    };
    // Four labels 62 apart start at 300, 362, 424 and 486; the last ends at 522, well inside the
    // panel's bottom at 618. More lines need a check against that edge.
    int y = 300;
    for (const char* line : lines)
    {
        ArtDrawLabel(image, CRect(262, y, 762, y + 36), line, ArtRgb(226, 216, 190));
        y += 62;
    }
    return image;
}

CMyImage MakeDualPicture()
{
    CMyImage image = ArtMakeImage(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (image.IsEmpty())
        return image;
    // Two banners facing each other.
    ArtFillGradient(image, CRect(0, 0, SCREEN_WIDTH / 2, SCREEN_HEIGHT), ArtRgb(96, 24, 20), ArtRgb(40, 10, 10), true);
    // The halves meet at x 512; the vignette, frame and title then go over both as one picture.
    ArtFillGradient(image, CRect(SCREEN_WIDTH / 2, 0, SCREEN_WIDTH, SCREEN_HEIGHT), ArtRgb(22, 40, 96),
                    ArtRgb(10, 14, 40), true);
    ArtVignette(image, 0.5);
    GoldFrame(image, CRect(12, 12, SCREEN_WIDTH - 12, SCREEN_HEIGHT - 12));
    TitleBand(image, CRect(262, 330, 762, 410), "Two Players");
    return image;
}

CMyImage MakeConfirmBackground()
{
    ArtPanelStyle style;
    style.fill = ArtRgb(64, 44, 30);
    style.border = ArtRgb(24, 14, 8);
    style.borderWidth = 3;
    CMyImage image = ArtMakePanel(CONFIRM_WIDTH, CONFIRM_HEIGHT, style);
    if (image.IsEmpty())
        return image;
    GoldFrame(image, CRect(8, 8, CONFIRM_WIDTH - 8, CONFIRM_HEIGHT - 8));
    TitleBand(image, CRect(24, 26, CONFIRM_WIDTH - 24, 70), "Vellgard");
    // The message area (the message sits at (50, 100), 500 wide).
    ArtTint(image, CRect(40, 92, CONFIRM_WIDTH - 40, 176), ArtRgb(0, 0, 0), 0.35);
    return image;
}

CMyImage MakeSmallButton(const char* label)
{
    ArtPanelStyle style;
    style.fill = ArtRgb(110, 40, 26);
    style.border = ArtRgb(30, 14, 8);
    style.textColor = PALE_GOLD;
    // Unlike the main-menu sheet, these buttons carry their label in the picture, so each label
    // needs its own file.
    return ArtMakeButton(SMALL_BUTTON_WIDTH, SMALL_BUTTON_HEIGHT, style, label, true);
}

bool Save(const CMyImage& image, const char* path, std::string& error)
{
    // Catches a file id without a name here, where the message can say what is wrong, before
    // ArtSave is given the path.
    if (!path || !*path)
    {
        error = "a front-end picture has no file name";
        return false;
    }
    return ArtSave(image, path, &error);
}
} // namespace

bool WriteFrontEndSampleData(std::string& error)
{
    // The intro picture's path is spelled out, while the others are looked up by file id. The
    // first failure ends the chain with its message in error; files saved before it stay on disk.
    if (!Save(MakeIntroPicture(), "images\\intro\\intro_bkgnd.bmp", error) ||
        !Save(MakeMenuPicture(), FILE_GetFileName(FILEID_MENU_PICTURE), error) ||
        !Save(MakeCreditsPicture(), FILE_GetFileName(FILEID_CREDITS_PICTURE), error) ||
        !Save(MakeDualPicture(), FILE_GetFileName(FILEID_DUAL_PICTURE), error))
        return false;

    // The sheet has no label, so one drawing serves all the buttons. Rows that share a file id
    // write the same content to that file again.
    const CMyImage button = MakeMenuButton();
    for (const CDDModeMenu::SButton& b : CDDModeMenu::BUTTONS)
    {
        if (!Save(button, FILE_GetFileName(b.imageFileId), error))
            return false;
    }

    return Save(MakeConfirmBackground(), FILE_GetFileName(FILEID_CONFIRM_BACKGROUND), error) &&
           Save(MakeSmallButton("OK"), FILE_GetFileName(FILEID_OK_BUTTON_SMALL), error) &&
           Save(MakeSmallButton("Cancel"), FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL), error);
}
