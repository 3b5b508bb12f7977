/*
 * Draws the palace's pictures from two sources: the manifest, whose entries ManifestPicture turns
 * into sheets by their kind, and code that paints the same set of pieces for each civilisation
 * from its tint and name. Pictures() gathers both into one list, which is either saved or reduced
 * to its paths, so the two results always agree. Sheet supplies the grid of cells on the key
 * colour for the manifest's sheets and the city marker.
 */
#include "PalaceArt.h"

#include "ImageArt.h"
#include "PalaceArtManifest.h"
#include "SampleWorldMap.h"
#include "WorldMapArt.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Each civilisation's palace in its own tint (Mongolia's a weathered brown), so that a screenshot tells
// the palaces apart at a glance.
const uint32_t CIV_TINTS[9] = {0,
                               ArtRgb(170, 60, 50),
                               ArtRgb(60, 100, 140),
                               ArtRgb(90, 80, 150),
                               ArtRgb(200, 170, 100),
                               ArtRgb(200, 120, 40),
                               ArtRgb(180, 60, 40),
                               ArtRgb(120, 110, 80),
                               ArtRgb(70, 120, 70)};

// The manifest's colours are 0x00BBGGRR, as ArtRgb makes them.
uint32_t FromManifest(uint32_t c) { return c; }

// Calls draw(image, x, y, row, column) for each cell, row by row, with (x, y) the cell's top left
// corner in the sheet. Nothing here confines a callback to its cell, so it must keep within the
// cell size itself or it will paint over its neighbours. What it leaves untouched stays keyed.
template <typename Draw> CMyImage Sheet(int rows, int columns, int cellWidth, int cellHeight, Draw draw)
{
    CMyImage image = ArtMakeImage(columns * cellWidth, rows * cellHeight);
    ArtFillRect(image, CRect(0, 0, columns * cellWidth, rows * cellHeight), ART_KEY_COLOR);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            draw(image, c * cellWidth, r * cellHeight, r, c);
    return image;
}

// Every kind returns its picture from inside the switch except Panel, which breaks out to the code
// below it. A button uses only the cell size and the label of its entry, not the rows, columns or
// colour.
CMyImage ManifestPicture(const SPalaceArtEntry& e)
{
    switch (e.eKind)
    {
    case EPalaceArtKind::Button:
    {
        ArtPanelStyle style;
        style.fill = ArtRgb(110, 86, 56);
        return ArtMakeButton(e.nCellWidth, e.nCellHeight, style, e.pszLabel ? e.pszLabel : "");
    }
    case EPalaceArtKind::Icon:
        return Sheet(e.nRows, e.nColumns, e.nCellWidth, e.nCellHeight,
                     [&](CMyImage& im, int x, int y, int r, int c)
                     {
                         // A second row or column is the selected or pressed look: brighter, ringed.
                         const bool marked = (e.nRows == 2 && r == 1) || (e.nColumns == 2 && c == 1);
                         // Half the shorter side less one keeps the disc inside its cell: a 32 x
                         // 24 cell gives radius 11.
                         const int radius = std::min(e.nCellWidth, e.nCellHeight) / 2 - 1;
                         // Sheets of more than two cells vary in brightness so that neighbouring
                         // cells can be told apart: (r + c) % 4 from 0 to 3 gives about 0.7, 0.87,
                         // 1.03 and 1.2. One or two cells keep the plain colour.
                         const double f = e.nRows * e.nColumns > 2 ? 0.7 + 0.5 * ((r + c) % 4) / 3.0 : 1.0;
                         if (marked)
                             ArtFillDisc(im, x + e.nCellWidth / 2, y + e.nCellHeight / 2, radius, ArtRgb(255, 255, 255));
                         // Drawn over the white disc with a radius two smaller, which leaves the
                         // ring of a marked cell.
                         ArtFillDisc(im, x + e.nCellWidth / 2, y + e.nCellHeight / 2, marked ? radius - 2 : radius,
                                     ArtShade(FromManifest(e.dwColour), f));
                     });
    case EPalaceArtKind::Vacant:
        return Sheet(e.nRows, e.nColumns, e.nCellWidth, e.nCellHeight,
                     [&](CMyImage& im, int x, int y, int, int)
                     {
                         const CRect cell(x, y, x + e.nCellWidth, y + e.nCellHeight);
                         ArtFillRect(im, cell, ArtShade(FromManifest(e.dwColour), 1.2));
                         const uint32_t shadow = ArtShade(FromManifest(e.dwColour), 0.55);
                         // A head and shoulders in shadow, scaled by the cell height: 60 gives a
                         // head of radius 12 centred 24 down, and shoulders 40 wide from 42 to the
                         // bottom. The lower limits of 2 and 3 keep the figure visible in tiny
                         // cells.
                         const int cx = x + e.nCellWidth / 2, h = e.nCellHeight;
                         ArtFillDisc(im, cx, y + h * 2 / 5, std::max(2, h / 5), shadow);
                         ArtFillRect(im, CRect(cx - std::max(3, h / 3), y + h * 7 / 10, cx + std::max(3, h / 3), y + h),
                                     shadow);
                         // The frame comes last so that it lies over the shoulders, which reach
                         // the bottom edge.
                         ArtFrameRect(im, cell, ArtShade(FromManifest(e.dwColour), 0.5), std::max(1, h / 12));
                     });
    case EPalaceArtKind::Panel:
        break;
    }
    return Sheet(e.nRows, e.nColumns, e.nCellWidth, e.nCellHeight,
                 [&](CMyImage& im, int x, int y, int r, int c)
                 {
                     const CRect cell(x, y, x + e.nCellWidth, y + e.nCellHeight);
                     // Colour 0 selects the frame, so a panel cannot ask for a plain black fill.
                     // The frame colour depends on the column as well as the row: row 1, column 2
                     // gives 7, and row 3, column 4 gives 19, which wraps to 1.
                     if (e.dwColour == 0)
                     {
                         // A mood frame: a ring of the row's colour, the inside keyed.
                         ArtFrameRect(im, cell, ArtPlayerColor((r * 5 + c) % 18), 2);
                         return;
                     }
                     // The row count alone makes a bar sheet; a panel of one or two rows goes on
                     // to the plain fill below.
                     if (e.nRows > 2)
                     {
                         // A bar sheet: row r filled to (r + 1) / rows of the width.
                         const int w = std::max(1, e.nCellWidth * (r + 1) / e.nRows);
                         ArtFillRect(im, CRect(x, y + 1, x + w, y + e.nCellHeight - 1), FromManifest(e.dwColour));
                         return;
                     }
                     // Each further column is 15 percent brighter (1.0, 1.15, 1.3), while rows
                     // look alike.
                     const double f = 1.0 + 0.15 * c;
                     ArtFillRect(im, cell, ArtShade(FromManifest(e.dwColour), f));
                     // The border grows with the cell height, from 1 below six pixels to 3 from
                     // twelve on.
                     ArtFrameRect(im, cell, ArtShade(FromManifest(e.dwColour), 0.5 * f), std::min(3, e.nCellHeight / 6 + 1));
                 });
}

// The map panel: a wooden frame around the sample world, one map pixel per sampled cell.
CMyImage MapPanel()
{
    CMyImage image = ArtMakeImage(PALACE_PANEL_WIDTH, PALACE_PANEL_HEIGHT);
    ArtFillGradient(image, CRect(0, 0, PALACE_PANEL_WIDTH, PALACE_PANEL_HEIGHT), ArtRgb(96, 70, 44),
                    ArtRgb(60, 42, 26), true);
    // Only the x position is shifted by the panel's own x; the top is used as it stands.
    const int left = PALACE_MAP_LEFT - PALACE_PANEL_X, top = PALACE_MAP_TOP;
    // The frame begins four pixels outside the map and is three thick, so one pixel of wood shows
    // between them.
    ArtFrameRect(image, CRect(left - 4, top - 4, left + PALACE_MAP_WIDTH + 4, top + PALACE_MAP_HEIGHT + 4),
                 ArtRgb(170, 140, 80), 3);
    for (int j = 0; j < PALACE_MAP_HEIGHT; ++j)
        for (int i = 0; i < PALACE_MAP_WIDTH; ++i)
        {
            // Integer scaling picks one world cell per pixel. As i stays below the map's width, x
            // stays below the column count, and the same holds for the rows.
            const int x = i * SAMPLE_WORLD_COLUMNS / PALACE_MAP_WIDTH;
            const int y = j * SAMPLE_WORLD_ROWS / PALACE_MAP_HEIGHT;
            uint32_t c;
            // Water is tested first, so the land value is looked up for dry cells only.
            if (IsSampleWater(x, y))
                c = ArtRgb(46, 84, 140);
            else
                switch (SampleColourValues(SampleWorldColourAt(x, y)).nLand)
                {
                case 1: c = ArtRgb(150, 120, 80); break;  // the road
                case 3: c = ArtRgb(176, 160, 104); break; // dry land
                case 4: c = ArtRgb(104, 124, 70); break;  // hills
                case 9: c = ArtRgb(120, 110, 100); break; // the ridge
                default: c = ArtRgb(96, 140, 76); break;  // open land
                }
            image.SetPixel(left + i, top + j, c);
        }
    return image;
}

// The layers' picture: black (the trade layer's key is its first pixel).
CMyImage MapMask() { return ArtMakeImage(PALACE_MAP_WIDTH, PALACE_MAP_HEIGHT); }

// A civilisation's palace hall: the tint's walls, columns, a floor band under the tabs, and its name on
// the floor between the tabs (the pages cover the hall's middle).
CMyImage Background(uint32_t tint, const char* name)
{
    constexpr int W = 1024, H = 768;
    CMyImage image = ArtMakeGradient(W, H, ArtShade(tint, 0.75), ArtShade(tint, 0.3));
    for (int x = 40; x < W; x += 120)
        ArtFillGradient(image, CRect(x, 330, x + 28, 600), ArtShade(tint, 1.1), ArtShade(tint, 0.55), false);
    // The floor is laid before the name, which would otherwise be covered by it.
    ArtFillRect(image, CRect(0, 600, W, H), ArtShade(tint, 0.25));
    ArtDrawLabel(image, CRect(470, 674, 770, 710), std::string("The palace of ") + name,
                 ArtRgb(255, 244, 210));
    ArtVignette(image, 0.35);
    return image;
}

CMyImage TableDecoration(uint32_t tint)
{
    CMyImage image = ArtMakeImage(1024, PALACE_TABLE_HEIGHT);
    ArtFillRect(image, CRect(0, 0, 1024, PALACE_TABLE_HEIGHT), ART_KEY_COLOR);
    // The 24 rows above the table stay keyed, pixel (0, 0) included.
    ArtFillGradient(image, CRect(0, 24, 1024, PALACE_TABLE_HEIGHT), ArtShade(tint, 0.6), ArtShade(tint, 0.35), true);
    ArtFrameRect(image, CRect(0, 24, 1024, 30), ArtRgb(200, 170, 100), 2);
    return image;
}

CMyImage Tab(uint32_t tint, const char* label, int width)
{
    ArtPanelStyle style;
    style.fill = ArtShade(tint, 0.85);
    style.border = ArtShade(tint, 0.3);
    return ArtMakeButton(width, PALACE_TAB_HEIGHT, style, label);
}

// A city marker of a civilisation: a purple square (recoloured by the owner), selected with a ring.
CMyImage CityMarker()
{
    return Sheet(2, 1, 16, 16,
                 [](CMyImage& im, int x, int y, int r, int)
                 {
                     if (r == 1)
                         ArtFillRect(im, CRect(x + 1, y + 1, x + 15, y + 15), ArtRgb(255, 255, 255));
                     // Painted in both rows; in the second it leaves a white ring two pixels wide
                     // from the larger square beneath it.
                     ArtFillRect(im, CRect(x + 3, y + 3, x + 13, y + 13), WORLD_ART_PURPLE_BASE);
                 });
}

using SPicture = SArtPicture;

std::vector<SPicture> Pictures()
{
    std::vector<SPicture> out;
    for (const SPalaceArtEntry& e : PALACE_ART_MANIFEST)
        out.push_back({e.pszPath, ManifestPicture(e)});
    out.push_back({PALACE_PANEL_PATH, MapPanel()});
    out.push_back({PALACE_MAP_MASK_PATH, MapMask()});
    char path[260];
    // Civilisations count from 1, which is why CIV_TINTS has an unused entry at 0.
    for (int civ = 1; civ <= 8; ++civ)
    {
        const char* name = PALACE_CIVILISATION_NAMES[civ];
        // The path comes from the public function, so the hall is saved under the very name
        // callers ask for, extension included.
        out.push_back({PALACE_BackgroundPath(civ), Background(CIV_TINTS[civ], name)});
        for (const SPalaceTabArt& tab : PALACE_TAB_ART)
        {
            // The pattern comes from the tab table and must take exactly one string, the
            // civilisation's name.
            std::snprintf(path, sizeof path, tab.pszPattern, name);
            out.push_back({path, Tab(CIV_TINTS[civ], tab.pszLabel, tab.nWidth)});
        }
        std::snprintf(path, sizeof path, "images\\wrld\\dlgpalace_icon_Table%s.bmp", name);
        out.push_back({path, TableDecoration(CIV_TINTS[civ])});
        std::snprintf(path, sizeof path, "images\\wrld\\dlgPalace_btn_CityView%sGeneric.bmp", name);
        out.push_back({path, CityMarker()});
    }
    return out;
}
} // namespace

std::string PALACE_BackgroundPath(int nCivilisation)
{
    // This check guards the index into the names below, and callers get an empty path for a number
    // outside 1 to 8.
    if (nCivilisation < 1 || nCivilisation > 8)
        return {};
    return std::string("images\\wrld\\wrld_dlg_bkgnd_PalaceMain_") + PALACE_CIVILISATION_NAMES[nCivilisation] +
           (nCivilisation == 7 ? ".bmp" : ".jpg");
}

// Draws the whole set just to read off its paths, so keep the result rather than calling this
// repeatedly.
std::vector<std::string> PalaceArtPaths()
{
    return ArtPicturePaths(Pictures());
}

bool WritePalaceArt(std::string& error)
{
    return ArtSaveAll(Pictures(), error);
}
