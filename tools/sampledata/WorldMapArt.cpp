/*
 * Draws the world map's pictures from rectangles, discs and the sample world's cell colours, and
 * writes the table that recolours the army symbols. WriteWorldMapArt runs the stages in turn; a
 * stage builds its images in memory, passes them to Save and returns false at the first failure,
 * which ends the run. No stage reads what another wrote. Shared code ties some together: Shade
 * gives the symbols and the conversion table the same three purples, and the manifest's labelled
 * entries go to WriteButtons, the unlabelled ones to WriteIcons.
 */
#include "WorldMapArt.h"
#include "WorldMapArtManifest.h"

#include "ImageArt.h"
#include "SampleWorldMap.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/PathResolver.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"

#include <cstdio>
#include <map>
#include <vector>

namespace
{
constexpr int CELL = 15; // world units per cell
const char* const CIVILISATIONS[8] = {"Rome",  "Carthage", "Persia",   "Egypt",
                                      "India", "China",    "Mongolia", "Gaul"};

bool Save(const CMyImage& image, const std::string& path, std::string& error)
{
    return ArtSave(image, path, &error);
}

// A cheap, fixed pixel hash for the background's texture.
uint32_t Hash(uint32_t x, uint32_t y)
{
    // Unsigned arithmetic wraps by definition, so overflow is intended and a pixel gets the same
    // value on every run. The shifts fold high bits into the low ones, which matters because the
    // background uses the result modulo 16.
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// The three shades of the base colour that the army symbols use, and their targets.
uint32_t Shade(uint32_t colour, int n)
{
    // 0 gives the colour itself, 1 the darker shade and any other n the lighter one. Symbols and
    // conversion table both take their purples from here, so a changed factor alters both
    // together; a shade mixed elsewhere would have no entry in the table.
    return n == 0 ? colour : ArtShade(colour, n == 1 ? 0.6 : 1.35);
}

// ---- the background ----------------------------------------------------------------------------

bool WriteBackground(std::string& error)
{
    const int width = SAMPLE_WORLD_COLUMNS * CELL, height = SAMPLE_WORLD_ROWS * CELL;
    // The palette: every colour of the colour map, each with a darker and a lighter shade, and a sand
    // colour for the coast.
    std::map<uint32_t, int> index;
    // `index` maps a colour to its position in `colours`, in order of first appearance. cellIndex
    // keeps that number per cell, so the pixel loop needs no map lookups.
    std::vector<uint32_t> colours;
    std::vector<uint8_t> cellIndex(static_cast<size_t>(SAMPLE_WORLD_COLUMNS) * SAMPLE_WORLD_ROWS);
    for (int y = 0; y < SAMPLE_WORLD_ROWS; ++y)
        for (int x = 0; x < SAMPLE_WORLD_COLUMNS; ++x)
        {
            const uint32_t c = SampleWorldColourAt(x, y);
            auto it = index.find(c);
            if (it == index.end())
            {
                it = index.emplace(c, static_cast<int>(colours.size())).first;
                colours.push_back(c);
            }
            // The cast would wrap beyond 256 colours, but the palette check below returns before
            // cellIndex is read.
            cellIndex[static_cast<size_t>(y) * SAMPLE_WORLD_COLUMNS + x] = static_cast<uint8_t>(it->second);
        }
    const int n = static_cast<int>(colours.size());
    // Three slots per colour plus one for sand must fit 8-bit pixels: 85 colours fill 3 * 85 + 1 =
    // 256 slots, 86 would need 259.
    if (3 * n + 1 > 256)
    {
        error = "the colour map has too many colours for the background's palette";
        return false;
    }
    CMyImage image;
    if (FAILED(image.Create(height, width, (width + 3) / 4 * 4, MYIMAGE_FORMAT_PAL8)) ||
        FAILED(image.CreatePalette()))
    {
        error = "cannot make the map background";
        return false;
    }
    uint32_t* palette = image.GetPalette();
    for (int i = 0; i < 256; ++i)
        palette[i] = 0;
    for (int i = 0; i < n; ++i)
    {
        // Colour i owns slots 3i (plain), 3i + 1 (darker) and 3i + 2 (lighter); for i = 4 these
        // are 12, 13 and 14. The pixel loop relies on this layout when it adds 0, 1 or 2 to the
        // base.
        palette[3 * i] = colours[i];
        palette[3 * i + 1] = ArtShade(colours[i], 0.88);
        palette[3 * i + 2] = ArtShade(colours[i], 1.1);
    }
    const uint8_t sand = static_cast<uint8_t>(3 * n);
    palette[sand] = ArtRgb(214, 196, 140);
    // Cells beyond the map count as water, so land at the map's edge gets a sandy rim too, and
    // IsSampleWater is not asked about them.
    auto water = [](int cx, int cy)
    {
        if (cx < 0 || cy < 0 || cx >= SAMPLE_WORLD_COLUMNS || cy >= SAMPLE_WORLD_ROWS)
            return true;
        return IsSampleWater(cx, cy);
    };
    uint8_t* pixels = image.GetPixels();
    const int pitch = image.GetPitch();
    for (int y = 0; y < height; ++y)
    {
        const int cy = y / CELL, fy = y % CELL;
        uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x)
        {
            // For example x = 44 is cell 2, offset 14, which lies in the right-hand rim (12 to
            // 14), so cell 3 decides whether the pixel is sand. Diagonal neighbours are not looked
            // at.
            const int cx = x / CELL, fx = x % CELL;
            const int base = 3 * cellIndex[static_cast<size_t>(cy) * SAMPLE_WORLD_COLUMNS + cx];
            // A sandy rim of three units along land cells that meet the water.
            if (!IsSampleWater(cx, cy) &&
                ((fx < 3 && water(cx - 1, cy)) || (fx >= CELL - 3 && water(cx + 1, cy)) ||
                 (fy < 3 && water(cx, cy - 1)) || (fy >= CELL - 3 && water(cx, cy + 1))))
            {
                row[x] = sand;
                continue;
            }
            // Remainder 0 picks the darker slot, 1 the lighter and the other fourteen the plain
            // one, so about one pixel in eight is speckled.
            const uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) % 16;
            row[x] = static_cast<uint8_t>(base + (h == 0 ? 1 : h == 1 ? 2 : 0));
        }
    }
    return Save(image, "images\\wrld\\CampaignLong\\wrld_bkgnd_big.bmp", error);
}

// ---- the minimap and the panels -------------------------------------------------------------------

bool WriteMiniMap(std::string& error)
{
    // The size must match the opening WritePanels leaves for the minimap. Scaling multiplies
    // before dividing and drops the remainder, so the cell index stays below the column count:
    // with 576 columns, x = 520 gives 520 * 576 / 521 = 574.
    const int width = 521, height = 150;
    CMyImage image = ArtMakeImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(
                x, y, SampleWorldColourAt(x * SAMPLE_WORLD_COLUMNS / width, y * SAMPLE_WORLD_ROWS / height));
    ArtFrameRect(image, CRect(0, 0, width, height), ArtRgb(40, 32, 24), 1);
    return Save(image, FILE_GetFileName(2328), error);
}

bool WritePanels(std::string& error)
{
    // The bottom panel (1024 x 176) around the minimap (521 x 150 at (10, 16)); pixel (0, 0) is the
    // colour key.
    ArtPanelStyle style;
    style.fill = ArtRgb(92, 74, 50);
    CMyImage panel = ArtMakePanel(1024, 176, style);
    // The dark field reaches four pixels beyond the minimap on each side: 10 - 4 = 6 to 531 + 4 =
    // 535 across, 16 - 4 = 12 to 166 + 4 = 170 down.
    ArtFillRect(panel, CRect(6, 12, 535, 170), ArtRgb(40, 32, 24));
    panel.SetPixel(0, 0, ART_KEY_COLOR);
    if (!Save(panel, FILE_GetFileName(2839), error))
        return false;
    if (!Save(ArtMakePanel(220, 120, style, "Status"), FILE_GetFileName(2840), error))
        return false;
    return Save(ArtMakePanel(260, 150, style, "Army"), FILE_GetFileName(2841), error);
}

bool WriteInfluenceArt(std::string& error)
{
    CMyImage area = ArtMakeImage(CELL, CELL);
    ArtFillRect(area, CRect(0, 0, CELL, CELL), ArtRgb(200, 200, 200));
    if (!Save(area, FILE_GetFileName(2329), error))
        return false;
    // 16 rows (border pattern: 8 left, 4 top, 2 right, 1 bottom) by 18 columns (player colour) of 15 x 15
    // tiles: the colour, with a dark two-pixel border on each side the pattern names.
    CMyImage colours = ArtMakeImage(18 * CELL, 16 * CELL);
    // The row number is itself the bit pattern: row 9 = 8 + 1 has borders left and bottom, row 0
    // has none and row 15 has all four. Borders are painted over the filled tile, so the fill must
    // come first.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 18; ++c)
        {
            const int x = c * CELL, y = r * CELL;
            const uint32_t colour = ArtPlayerColor(c), border = ArtShade(colour, 0.35);
            ArtFillRect(colours, CRect(x, y, x + CELL, y + CELL), colour);
            if (r & 8)
                ArtFillRect(colours, CRect(x, y, x + 2, y + CELL), border);
            if (r & 4)
                ArtFillRect(colours, CRect(x, y, x + CELL, y + 2), border);
            if (r & 2)
                ArtFillRect(colours, CRect(x + CELL - 2, y, x + CELL, y + CELL), border);
            if (r & 1)
                ArtFillRect(colours, CRect(x, y + CELL - 2, x + CELL, y + CELL), border);
        }
    if (!Save(colours, FILE_GetFileName(2872), error))
        return false;
    // The port: 19 frames of 24 x 24, frame 0 unowned, frame 1 + c in player colour c.
    const int size = 24;
    CMyImage port = ArtMakeImage(19 * size, size);
    ArtFillRect(port, CRect(0, 0, 19 * size, size), ART_KEY_COLOR);
    for (int f = 0; f < 19; ++f)
    {
        const uint32_t colour = f == 0 ? ArtRgb(150, 150, 150) : ArtPlayerColor(f - 1);
        // The pier is drawn after the mast and covers its foot from y = 16; the pennant starts at
        // x = 13, where the mast ends.
        ArtFillRect(port, CRect(f * size + 10, 4, f * size + 13, 20), ArtRgb(60, 40, 20));  // mast
        ArtFillRect(port, CRect(f * size + 4, 16, f * size + 20, 21), ArtRgb(110, 80, 40)); // pier
        ArtFillRect(port, CRect(f * size + 13, 4, f * size + 20, 10), colour);              // pennant
    }
    return Save(port, FILE_GetFileName(2951), error);
}

// ---- image sets -----------------------------------------------------------------------------------

// A sheet of rows x columns cells, each a keyed cell drawn by `draw` (cell origin, row, column).
template <typename Draw> CMyImage Sheet(int rows, int columns, int cellWidth, int cellHeight, Draw draw)
{
    // The key colour goes in first, so whatever `draw` leaves untouched stays keyed. `draw` gets
    // the cell's origin in sheet pixels and must keep within its cell, as nothing here clips it.
    CMyImage image = ArtMakeImage(columns * cellWidth, rows * cellHeight);
    ArtFillRect(image, CRect(0, 0, columns * cellWidth, rows * cellHeight), ART_KEY_COLOR);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            draw(image, c * cellWidth, r * cellHeight, r, c);
    return image;
}

bool WriteCityIcons(std::string& error)
{
    char path[260];
    for (int k = 0; k < 8; ++k)
    {
        // Steps of 5 modulo 18 give the eight civilisations different roofs: 0, 5, 10, 15, 2, 7,
        // 12, 17.
        const uint32_t roof = ArtShade(ArtPlayerColor((k * 5) % 18), 0.8);
        CMyImage sheet =
            Sheet(1, 5, 40, 40,
                  [&](CMyImage& im, int x, int y, int, int c)
                  {
                      // Larger towns have more and taller towers.
                      const int towers = 1 + c;
                      // The towers share 30 pixels. Column 0 has one, 30 wide with its top at y +
                      // 24; column 4 has five of 6 with tops at y + 12. Odd towers rise 4 higher,
                      // and the `- 1` on the right edge leaves a gap between neighbours.
                      for (int t = 0; t < towers; ++t)
                      {
                          const int w = 30 / towers, left = x + 5 + t * w,
                                    top = y + 30 - 6 - 3 * c - (t % 2) * 4;
                          ArtFillRect(im, CRect(left, top, left + w - 1, y + 34), ArtRgb(200, 190, 170));
                          ArtFillRect(im, CRect(left, top - 3, left + w - 1, top), roof);
                      }
                      ArtFrameRect(im, CRect(x + 4, y + 33, x + 36, y + 36), ArtRgb(60, 50, 40), 1);
                  });
        std::snprintf(path, sizeof path, "images\\wrld\\wrld_icon_city_%s.bmp", CIVILISATIONS[k]);
        if (!Save(sheet, path, error))
            return false;
    }
    return true;
}

bool WriteIcons(std::string& error)
{
    for (const SWorldArtEntry& icon : WORLD_MAP_ART_MANIFEST)
    {
        if (icon.pszLabel)
            continue; // the buttons
        CMyImage sheet =
            Sheet(icon.nRows, icon.nColumns, icon.nCellWidth, icon.nCellHeight,
                  [&](CMyImage& im, int x, int y, int r, int c)
                  {
                      // The factor steps through 0.7, 0.87, 1.03 and 1.2 as r + c grows, then
                      // starts over, so neighbouring cells differ in brightness.
                      const double f = 0.7 + 0.5 * ((r + c) % 4) / 3.0;
                      ArtFillDisc(im, x + icon.nCellWidth / 2, y + icon.nCellHeight / 2,
                                  std::min(icon.nCellWidth, icon.nCellHeight) / 2 - 1,
                                  ArtShade(icon.dwColour, f));
                  });
        if (!Save(sheet, icon.pszPath, error))
            return false;
    }
    return true;
}

// A city's flag background: a pole at the frame's centre line (the city's position lies at the
// frame's bottom centre) carrying a cloth of the nation's colour at the top left, where the emblem
// goes; the rest is the colour key.
CMyImage MapFlagBackground(int width, int height, int clothWidth, int clothHeight, uint32_t colour)
{
    CMyImage image = ArtMakeImage(width, height);
    ArtFillRect(image, CRect(0, 0, width, height), ART_KEY_COLOR);
    // The pole goes in before the cloth because they overlap on the small flag: at width 34 the
    // pole spans 16 to 18 and the cloth reaches 20. At width 72 the cloth ends at 34, short of the
    // pole at 35.
    ArtFillRect(image, CRect(width / 2 - 1, 0, width / 2 + 1, height), ArtRgb(70, 50, 30));
    // Pixel (0, 0) stays the key colour: the loader takes the key from it.
    ArtFillRect(image, CRect(1, 1, clothWidth, clothHeight), colour);
    ArtFrameRect(image, CRect(1, 1, clothWidth, clothHeight), ArtShade(colour, 0.6), 1);
    return image;
}

// The cloths, 33 x 25 and 19 x 15, leave room for the 30 x 22 and 16 x 12 flags from
// WriteMapFlags; larger flags there need larger cloths here.
bool WriteFlagBackgrounds(std::string& error)
{
    char path[260];
    for (int c = 0; c < ART_PLAYER_COLORS; ++c)
    {
        const uint32_t colour = ArtPlayerColor(c);
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_anim_NationFlagBkgnd%s.bmp",
                      GAME_GetColorName(c));
        if (!Save(MapFlagBackground(72, 77, 34, 26, colour), path, error))
            return false;
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_anim_NationFlagBkgnd%sMini.bmp",
                      GAME_GetColorName(c));
        if (!Save(MapFlagBackground(34, 37, 20, 16, colour), path, error))
            return false;
    }
    return true;
}

// The army symbols in the purple base colour and its shades, so that recolouring shows.
bool WriteArmySymbols(std::string& error)
{
    // The body is plain purple, with the head in the lighter and the foot band in the darker shade
    // painted over it, so the figure uses all three pairs of a conversion. The imperial gold bar
    // is none of these purples and has no entry in the table.
    auto soldier = [](CMyImage& im, int x, int y, int w, int h, bool imperial)
    {
        ArtFillRect(im, CRect(x + w / 2 - 6, y + 6, x + w / 2 + 6, y + h - 6),
                    Shade(WORLD_ART_PURPLE_BASE, 0));
        ArtFillDisc(im, x + w / 2, y + 6, 5, Shade(WORLD_ART_PURPLE_BASE, 2));
        ArtFillRect(im, CRect(x + w / 2 - 6, y + h - 10, x + w / 2 + 6, y + h - 6),
                    Shade(WORLD_ART_PURPLE_BASE, 1));
        if (imperial)
            ArtFillRect(im, CRect(x + w / 2 - 8, y + 1, x + w / 2 + 8, y + 3), ArtRgb(240, 200, 40));
    };
    char path[260];
    for (int k = 0; k < 8; ++k)
        for (int imperial = 0; imperial < 2; ++imperial)
        {
            CMyImage sheet = Sheet(2, 2, 50, 50,
                                   [&](CMyImage& im, int x, int y, int, int)
                                   { soldier(im, x, y, 50, 50, imperial != 0); });
            std::snprintf(path, sizeof path,
                          "images\\wrld\\ColoredNationImages\\wrld_icon_%sArmySymbol%s.bmp",
                          imperial ? "Imperial" : "", CIVILISATIONS[k]);
            if (!Save(sheet, path, error))
                return false;
        }
    // The radius is half the size less one: 2 for the army dot, 3 for the city dot.
    auto dot = [](int size)
    {
        return Sheet(
            1, 1, size, size,
            [&](CMyImage& im, int x, int y, int, int)
            { ArtFillDisc(im, x + size / 2, y + size / 2, size / 2 - 1, Shade(WORLD_ART_PURPLE_BASE, 0)); });
    };
    if (!Save(dot(6), "images\\wrld\\ColoredNationImages\\wrld_anim_ArmyDotGeneric.bmp", error) ||
        !Save(dot(8), "images\\wrld\\ColoredNationImages\\wrld_anim_CityDotGeneric.bmp", error))
        return false;
    // The hull is placed from the cell's bottom, so one drawing serves both cell sizes: it starts
    // at y + 64 in an 80-high cell and at y + 50 in a 66-high one. Hull and sail use purples, the
    // mast a fixed brown.
    auto ship = [](CMyImage& im, int x, int y, int w, int h)
    {
        ArtFillRect(im, CRect(x + 6, y + h - 16, x + w - 6, y + h - 8), Shade(WORLD_ART_PURPLE_BASE, 1));
        ArtFillRect(im, CRect(x + w / 2 - 1, y + 6, x + w / 2 + 1, y + h - 16), ArtRgb(80, 60, 40));
        ArtFillRect(im, CRect(x + w / 2 + 1, y + 8, x + w / 2 + 12, y + h - 20),
                    Shade(WORLD_ART_PURPLE_BASE, 0));
    };
    for (int imperial = 0; imperial < 2; ++imperial)
    {
        CMyImage sheet =
            Sheet(2, 2, 62, 80, [&](CMyImage& im, int x, int y, int, int) { ship(im, x, y, 62, 80); });
        std::snprintf(path, sizeof path,
                      "images\\wrld\\ColoredNationImages\\wrld_icon_%sArmySeaSymbolGeneric.bmp",
                      imperial ? "Imperial" : "");
        if (!Save(sheet, path, error))
            return false;
    }
    CMyImage navy =
        Sheet(1, 44, 50, 66, [&](CMyImage& im, int x, int y, int, int) { ship(im, x, y, 50, 66); });
    return Save(navy, "images\\wrld\\ColoredNationImages\\wrld_icon_NavyShipGeneric.bmp", error);
}

// ---- the button bar, the army panel's buttons and the nations' map flags -------------------------

bool WriteButtons(std::string& error)
{
    for (const SWorldArtEntry& entry : WORLD_MAP_ART_MANIFEST)
        if (entry.pszLabel && !Save(ArtMakeButton(entry.nCellWidth, entry.nCellHeight, {}, entry.pszLabel),
                                    entry.pszPath, error))
            return false;
    return true;
}

// The map flags of nation flag numbers 0 .. 120: a large one over a capital, a small one elsewhere.
bool WriteMapFlags(std::string& error)
{
    char path[260];
    static const ArtFlagPattern PATTERNS[4] = {ArtFlagPattern::Plain, ArtFlagPattern::Stripe,
                                               ArtFlagPattern::Cross, ArtFlagPattern::Disc};
    // Flag 25, for example, gets colour 25 % 18 = 7, emblem (25 / 18 + 3) % 18 = 4, pattern 25 % 4
    // = 1 (stripe) and the file number 025. When the colour repeats after 18 numbers the emblem
    // has moved on by one, so no two numbers share both.
    for (int number = 0; number <= 120; ++number)
    {
        const uint32_t colour = ArtPlayerColor(number % ART_PLAYER_COLORS);
        const uint32_t emblem = ArtPlayerColor((number / ART_PLAYER_COLORS + 3) % ART_PLAYER_COLORS);
        const ArtFlagPattern pattern = PATTERNS[number % 4];
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_anim_NationFlag%.3d.bmp", number);
        if (!Save(ArtMakeFlag(30, 22, colour, emblem, pattern), path, error))
            return false;
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_anim_NationFlag%.3dMini.bmp", number);
        if (!Save(ArtMakeFlag(16, 12, colour, emblem, pattern), path, error))
            return false;
    }
    return true;
}

// ---- the colour conversions ---------------------------------------------------------------------

bool WriteColourConversions(std::string& error)
{
    const char* path = "data\\cmn\\cmn_data_PurpleToAll18.cdb";
    std::string host;
    CMyFile file;
    if (!CPathResolver::Get().ResolveForWrite(path, host) || !file.Open(host.c_str(), "wb"))
    {
        error = std::string("cannot write ") + path;
        return false;
    }
    bool ok = file.Write<int32_t>(1) && file.Write<int32_t>(ART_PLAYER_COLORS);
    for (int c = 0; c < ART_PLAYER_COLORS && ok; ++c)
    {
        // The 3 is the number of colour pairs written below and must match that loop, just as the
        // count written before the loop must match the number of conversions.
        ok = file.Write<int32_t>(1) && file.Write<int32_t>(3) && file.WriteString("Purple") &&
             file.WriteString(GAME_GetColorName(c));
        // Colour 5 takes the purple base itself as its target, so its three pairs map a shade to
        // itself and leave the symbols as drawn.
        const uint32_t target = c == 5 ? WORLD_ART_PURPLE_BASE : ArtPlayerColor(c);
        for (int s = 0; s < 3 && ok; ++s)
            ok = file.Write<uint32_t>(Shade(WORLD_ART_PURPLE_BASE, s)) &&
                 file.Write<uint32_t>(Shade(target, s));
    }
    file.Close();
    if (!ok)
        error = std::string("cannot write ") + path;
    return ok;
}
} // namespace

bool WriteWorldMapArt(std::string& error)
{
    // The first failing stage ends the chain; files written before it stay in place.
    return WriteBackground(error) && WriteMiniMap(error) && WritePanels(error) && WriteInfluenceArt(error) &&
           WriteCityIcons(error) && WriteIcons(error) && WriteFlagBackgrounds(error) &&
           WriteArmySymbols(error) && WriteButtons(error) && WriteMapFlags(error) &&
           WriteColourConversions(error);
}
