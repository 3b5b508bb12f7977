#include "DialogKitArt.h"

#include "ImageArt.h"

#include <algorithm>
#include <cstring>

namespace
{
CMyImage MakeTrack(int width, int height)
{
    CMyImage image = ArtMakeImage(width, height);
    ArtFillRect(image, CRect(0, 0, width, height), ArtRgb(60, 46, 30));
    ArtFrameRect(image, CRect(0, 0, width, height), ArtRgb(200, 170, 110), 1);
    return image;
}

// Two cells (released, pressed): a keyed knob with a grip line across its long side.
CMyImage MakeKnob(int cellWidth, int cellHeight)
{
    CMyImage image = ArtMakeImage(cellWidth * 2, cellHeight);
    ArtFillRect(image, CRect(0, 0, cellWidth * 2, cellHeight), ART_KEY_COLOR);
    for (int c = 0; c < 2; ++c)
    {
        const CRect cell(c * cellWidth + 1, 1, c * cellWidth + cellWidth - 1, cellHeight - 1);
        ArtFillRect(image, cell, c == 0 ? ArtRgb(220, 190, 120) : ArtRgb(170, 140, 80));
        ArtFrameRect(image, cell, ArtRgb(40, 30, 20), 1);
        if (cellHeight > cellWidth)
            ArtFillRect(image, CRect(c * cellWidth + cellWidth / 2 - 1, 4, c * cellWidth + cellWidth / 2 + 1, cellHeight - 4),
                        ArtRgb(90, 60, 30));
        else
            ArtFillRect(image, CRect(c * cellWidth + 4, cellHeight / 2 - 1, c * cellWidth + cellWidth - 4, cellHeight / 2 + 1),
                        ArtRgb(90, 60, 30));
    }
    return image;
}

// A keyed sheet of rows x columns cells, each filled by the painter.
template <typename Paint> CMyImage Sheet(int cellWidth, int cellHeight, int rows, int columns, Paint paint)
{
    CMyImage image = ArtMakeImage(cellWidth * columns, cellHeight * rows);
    ArtFillRect(image, CRect(0, 0, cellWidth * columns, cellHeight * rows), ART_KEY_COLOR);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            paint(image, CRect(c * cellWidth, r * cellHeight, (c + 1) * cellWidth, (r + 1) * cellHeight), r, c);
    return image;
}

// The picture of a manifest entry: tracks, knobs, the gold question's panel, the mood frames (loyalty by
// column, popularity by row), the four family icons and the two portrait markers.
CMyImage MakeArt(const SDialogKitArt& art, int index)
{
    const int w = art.nCellWidth, h = art.nCellHeight;
    if (art.nRows == 10) // mood frames
    {
        const uint32_t loyalty[5] = {ArtRgb(200, 40, 30), ArtRgb(220, 120, 30), ArtRgb(220, 200, 40),
                                     ArtRgb(140, 200, 60), ArtRgb(40, 180, 70)};
        return Sheet(w, h, art.nRows, art.nColumns, [&](CMyImage& image, const CRect& cell, int r, int c) {
            // Inset by a pixel: the cell's corner keeps the key, so the frame's inside is transparent.
            ArtFrameRect(image, CRect(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1),
                         ArtShade(loyalty[c], 1.25 - r * 0.08), 2);
        });
    }
    if (w == 7) // family icons: ruler, spouse, child, other member
    {
        const uint32_t family[4] = {ArtRgb(230, 180, 30), ArtRgb(200, 80, 150), ArtRgb(90, 160, 230),
                                    ArtRgb(150, 110, 200)};
        return Sheet(w, h, 1, 1, [&](CMyImage& image, const CRect&, int, int) {
            ArtFillDisc(image, 3, 3, 3, family[(index - 7) & 3]);
        });
    }
    if (std::strstr(art.pszPath, "arrivingPerson")) // a keyed arrow pointing right: on the way
        return Sheet(w, h, 1, 1, [&](CMyImage& image, const CRect&, int, int) {
            ArtFillRect(image, CRect(2, h / 2 - 2, w - 7, h / 2 + 2), ArtRgb(240, 220, 90));
            for (int i = 0; i < 7; ++i)
                ArtFillRect(image, CRect(w - 8 + i, h / 2 - 6 + i, w - 7 + i, h / 2 + 6 - i), ArtRgb(240, 220, 90));
        });
    if (std::strstr(art.pszPath, "RedX")) // a keyed red cross, corner to corner
        return Sheet(w, h, 1, 1, [&](CMyImage& image, const CRect&, int, int) {
            for (int i = 0; i < w; ++i)
            {
                ArtFillRect(image, CRect(i, std::max(0, i - 3), i + 1, std::min(h, i + 4)), ArtRgb(210, 20, 20));
                ArtFillRect(image, CRect(w - 1 - i, std::max(0, i - 3), w - i, std::min(h, i + 4)), ArtRgb(210, 20, 20));
            }
            // The loader takes the key from the first pixel: it stays the key colour, or the red would
            // be keyed out and the background drawn.
            image.SetPixel(0, 0, ART_KEY_COLOR);
        });
    if (art.nColumns == 2)
        return MakeKnob(w, h);
    if (w >= 600)
    {
        ArtPanelStyle gold;
        gold.fill = ArtRgb(92, 74, 44);
        return ArtMakePanel(w, h, gold);
    }
    return MakeTrack(w, h);
}
} // namespace

bool WriteDialogKitSampleData(std::string& error)
{
    int index = 0;
    for (const SDialogKitArt& art : DIALOG_KIT_ART)
        if (!ArtSave(MakeArt(art, index++), art.pszPath, &error))
            return false;
    return true;
}
