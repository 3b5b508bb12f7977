/*
 * Draws the sheets of the person card and the notice panel with simple shapes and saves them as
 * images. Each Make function returns one finished image with a fixed cell layout, mostly on a
 * sheet filled with the colour key by KeyedSheet. WriteNoticeSampleData puts the eight sheets in
 * an array whose index selects the file path, then saves the panel under its own path.
 */
#include "NoticeArt.h"

#include "ImageArt.h"

#include "shell/GameHelpers.h"

namespace
{
// Rows come before columns in the parameters. Pixels that are not drawn over later keep the key
// colour.
CMyImage KeyedSheet(int cellWidth, int cellHeight, int rows, int columns)
{
    CMyImage image = ArtMakeImage(cellWidth * columns, cellHeight * rows);
    ArtFillRect(image, CRect(0, 0, cellWidth * columns, cellHeight * rows), ART_KEY_COLOR);
    return image;
}

// Row r shows r + 1 gold stars.
CMyImage MakeStars()
{
    const int w = 40, h = 9;
    CMyImage image = KeyedSheet(w, h, 5, 1);
    for (int r = 0; r < 5; ++r)
        for (int s = 0; s <= r; ++s)
        {
            // Centres lie 8 pixels apart with radius 3, so the fifth star, at x = 36, still fits
            // the 40-pixel cell.
            ArtFillDisc(image, 4 + s * 8, r * h + 4, 3, ArtRgb(250, 200, 40));
            ArtFillDisc(image, 4 + s * 8, r * h + 4, 1, ArtRgb(255, 245, 170));
        }
    return image;
}

// Fifteen job badges: a framed square with a colour and a bar pattern per job.
CMyImage MakeJobTypes()
{
    const int w = 14, h = 14;
    // No colour key here, since each cell is filled completely.
    CMyImage image = ArtMakeImage(w * 15, h);
    for (int c = 0; c < 15; ++c)
    {
        const CRect cell(c * w, 0, c * w + w, h);
        ArtFillRect(image, cell, ArtPlayerColor(c % 18));
        ArtFrameRect(image, cell, ArtRgb(30, 24, 16), 1);
        // One to four bars, repeating every four jobs: jobs 1 and 5 both show two bars and are
        // told apart by their fill colour index.
        for (int b = 0; b <= c % 4; ++b)
            ArtFillRect(image, CRect(c * w + 3, 3 + b * 3, c * w + 11, 4 + b * 3), ArtRgb(250, 250, 240));
    }
    return image;
}

// Division types: six kinds (rows 4k .. 4k + 3, grade 4 first) by strength (columns 1..4 bars).
CMyImage MakeDivTypes()
{
    const int w = 24, h = 14;
    CMyImage image = KeyedSheet(w, h, 24, 4);
    for (int r = 0; r < 24; ++r)
    {
        // The integer division gives the kind, 0 to 5, which picks colours 0, 3, 6, 9, 12 and 15.
        const uint32_t kind = ArtPlayerColor((r / 4) * 3 % 18);
        // Brightness falls from 1.2 to 0.6 within a kind. Row 6 is kind 1, third grade: colour 3
        // at 0.8.
        const double grade = 1.2 - (r % 4) * 0.2;
        for (int c = 0; c < 4; ++c)
        {
            // The inset of one pixel leaves a border of key colour round each cell.
            const CRect cell(c * w + 1, r * h + 1, c * w + w - 1, r * h + h - 1);
            ArtFillRect(image, cell, ArtShade(kind, grade));
            ArtFrameRect(image, cell, ArtRgb(20, 20, 20), 1);
            for (int b = 0; b <= c; ++b)
                ArtFillRect(image, CRect(c * w + 4 + b * 4, r * h + 4, c * w + 6 + b * 4, r * h + h - 4),
                            ArtRgb(250, 250, 250));
        }
    }
    return image;
}

// Portrait status: a frame behind the portrait, its colour by loyalty (columns, red to green) and
// its brightness by popularity (rows, brightest first).
CMyImage MakePortraitStatus()
{
    const int w = 54, h = 62;
    CMyImage image = KeyedSheet(w, h, 20, 5);
    const uint32_t loyalty[5] = {ArtRgb(200, 40, 30), ArtRgb(220, 120, 30), ArtRgb(220, 200, 40), ArtRgb(140, 200, 60),
                                 ArtRgb(40, 180, 70)};
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 5; ++c)
        {
            const CRect cell(c * w + 1, r * h + 1, c * w + w, r * h + h);
            // The shade runs from 1.25 in row 0 down to 0.49 in row 19.
            ArtFillRect(image, cell, ArtShade(loyalty[c], 1.25 - r * 0.04));
            ArtFrameRect(image, cell, ArtRgb(20, 16, 10), 1);
        }
    return image;
}

// Kind 1 paints the middle with the key colour again to open the ring; a kind other than 0, 1 or 2
// leaves the plain disc.
CMyImage MakeFamilyIcon(uint32_t colour, int kind)
{
    CMyImage image = KeyedSheet(12, 12, 1, 1);
    // The larger dark disc goes first, so that a thin rim of it stays visible round the coloured
    // one.
    ArtFillDisc(image, 6, 6, 5, ArtRgb(30, 24, 16));
    ArtFillDisc(image, 6, 6, 4, colour);
    if (kind == 0) // the ruler: a crown's three points
        for (int x = 3; x <= 9; x += 3)
            ArtFillRect(image, CRect(x - 1, 2, x + 1, 6), ArtRgb(255, 240, 150));
    else if (kind == 1) // the spouse: a ring
        ArtFillDisc(image, 6, 6, 2, ART_KEY_COLOR);
    else if (kind == 2) // a child: a small dot
        ArtFillDisc(image, 6, 6, 1, ArtRgb(255, 255, 255));
    return image;
}

CMyImage MakeNoticePanel()
{
    ArtPanelStyle style;
    style.fill = ArtRgb(86, 70, 48);
    return ArtMakePanel(400, 160, style);
}
} // namespace

bool WriteNoticeSampleData(std::string& error)
{
    // The order is binding: position i must hold the sheet that GAME_GetPersonCardSheetPath(i)
    // names.
    const CMyImage sheets[8] = {
        MakeStars(),
        MakeJobTypes(),
        MakeDivTypes(),
        MakePortraitStatus(),
        MakeFamilyIcon(ArtRgb(230, 180, 30), 0),
        MakeFamilyIcon(ArtRgb(200, 80, 150), 1),
        MakeFamilyIcon(ArtRgb(90, 160, 230), 2),
        MakeFamilyIcon(ArtRgb(150, 110, 200), 3),
    };
    // The first failed save ends the work with its message in error; sheets saved before it stay
    // on disk.
    for (int i = 0; i < 8; ++i)
        if (!ArtSave(sheets[i], GAME_GetPersonCardSheetPath(i), &error))
            return false;
    return ArtSave(MakeNoticePanel(), SAMPLE_NOTICE_PANEL, &error);
}
