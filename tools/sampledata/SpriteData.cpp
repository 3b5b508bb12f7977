/*
 * Packs a grid of mostly empty cell pictures into one small image plus a table of where each
 * cell's visible part went, and uses this to draw and write the battle unit sheets. SetCell crops
 * a picture to its visible box and AddPiece stores equal crops once; CopyCell lets a cell share
 * another's piece. Finish lays out whatever pieces exist at that moment, so the cells must be
 * filled before it. For each table row WriteUnitSheet draws the poses with DrawUnit, fills the
 * packer, calls Finish and hands both results to SpriteWritePackedSheet.
 */
#include "SpriteData.h"

#include "ImageArt.h"
#include "WorldMapArt.h"

#include "base/MyFile.h"
#include "shell/filedefs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Largest packed picture the packer makes (the image loaders' own limit).
constexpr int MAX_PACKED_SIZE = MYIMAGE_MAX_DIMENSION;

// The bytes (blue, green, red) of a packed 0x00BBGGRR colour as a 24-bit pixel holds them.
void ColorBytes(uint32_t packedColor, uint8_t out[3])
{
    // Blue is the high byte of the packed colour but the first byte of the pixel: 0x00102030 comes
    // out as 10, 20, 30.
    out[0] = static_cast<uint8_t>(packedColor >> 16);
    out[1] = static_cast<uint8_t>(packedColor >> 8);
    out[2] = static_cast<uint8_t>(packedColor);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The packer

SpriteSheetPacker::SpriteSheetPacker(int rows, int columns, int cellWidth, int cellHeight, int32_t format,
                                     uint32_t keyColor)
    : m_nRows(std::max(0, rows)), m_nColumns(std::max(0, columns)), m_nCellWidth(std::max(0, cellWidth)),
      m_nCellHeight(std::max(0, cellHeight)), m_nFormat(format),
      m_nBytes(CMyImage::GetBPPForImageFormat(format, false) / 8), m_dwKey(keyColor)
{
    // Widened before multiplying so that the product is not computed in int. Negative sizes have
    // become 0 above; they give an empty grid, which Finish refuses.
    m_Cells.resize(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nColumns));
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nColumns; ++c)
        {
            // An unset cell has an empty content rectangle at its own top left corner, the same
            // form SetCell gives a fully transparent one.
            const int l = c * m_nCellWidth, t = r * m_nCellHeight;
            m_Cells[static_cast<size_t>(r) * m_nColumns + c].content = CRect(l, t, l, t);
        }
}

// pixel must point at m_nBytes readable bytes; SetCell rejects formats other than 3 or 4 bytes
// before it gets here.
bool SpriteSheetPacker::IsTransparent(const uint8_t* pixel) const
{
    // With four bytes the last is the alpha, and nearly clear pixels count as empty too: 20 is
    // transparent, 21 is visible.
    if (m_nBytes == 4)
        return pixel[3] <= 20;
    // Without alpha a pixel is empty only on an exact match with the key; a colour one step away
    // is kept as part of the picture.
    uint8_t key[3];
    ColorBytes(m_dwKey, key);
    return pixel[0] == key[0] && pixel[1] == key[1] && pixel[2] == key[2];
}

// The order of the map that finds equal pieces. What matters is that it is consistent and that
// equal signatures compare false both ways.
bool SpriteSheetPacker::SignatureLess::operator()(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const
{
    // Different lengths settle it without looking at the bytes, and the loop below can then index
    // both vectors safely up to the same end.
    if (a.size() != b.size())
        return a.size() < b.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

// Returns the index of an equal piece if there is one, otherwise takes this one over. Indices stay
// valid because pieces are appended and not removed.
int SpriteSheetPacker::AddPiece(Piece&& piece)
{
    // The size goes in front of the pixels because bytes alone are ambiguous: a 2 x 3 and a 3 x 2
    // piece of one colour both hold the same 18 bytes at 3 bytes per pixel.
    std::vector<uint8_t> signature;
    signature.reserve(piece.pixels.size() + 8);
    for (int v : {piece.width, piece.height})
        for (int i = 0; i < 4; ++i)
            signature.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    signature.insert(signature.end(), piece.pixels.begin(), piece.pixels.end());
    auto it = m_PieceIndex.find(signature);
    if (it != m_PieceIndex.end())
        return it->second;
    // Read before the push, when the count equals the place the new piece will take.
    const int index = static_cast<int>(m_Pieces.size());
    m_Pieces.push_back(std::move(piece));
    m_PieceIndex.emplace(std::move(signature), index);
    return index;
}

// offset is where the picture's top left corner lies inside the cell; it may be negative, and
// parts outside the cell are cut off. False means bad indices, an empty picture or a format that
// does not fit, and leaves the cell as it was.
bool SpriteSheetPacker::SetCell(int row, int column, const CMyImage& picture, const CPt2i& offset)
{
    if (row < 0 || column < 0 || row >= m_nRows || column >= m_nColumns || picture.IsEmpty() ||
        picture.GetFormat() != m_nFormat || (m_nBytes != 3 && m_nBytes != 4))
        return false;
    Cell& cell = m_Cells[static_cast<size_t>(row) * m_nColumns + column];
    const int cellLeft = column * m_nCellWidth;
    const int cellTop = row * m_nCellHeight;

    // The picture's part inside the cell, then its visible bounding box.
    const int x0 = std::max(0, -offset.x), y0 = std::max(0, -offset.y);
    // Bounds are in picture coordinates. A 20-pixel picture at offset 70 in a 160-pixel cell keeps
    // columns 0 to 20, since 160 - 70 = 90 is beyond its edge; at offset 150 it would keep 0 to
    // 10.
    const int x1 = std::min(picture.GetWidth(), m_nCellWidth - offset.x);
    const int y1 = std::min(picture.GetHeight(), m_nCellHeight - offset.y);
    // The box starts inside out, so the first visible pixel sets all four sides. If there is none
    // it stays that way, which the test after the loop detects.
    int left = x1, top = y1, right = x0, bottom = y0;
    for (int y = y0; y < y1; ++y)
    {
        const uint8_t* p = picture.GetPixels() + static_cast<size_t>(y) * picture.GetPitch();
        for (int x = x0; x < x1; ++x)
        {
            if (IsTransparent(p + static_cast<size_t>(x) * m_nBytes))
                continue;
            left = std::min(left, x);
            // right and bottom lie one past the last visible pixel, so the size is a plain
            // difference.
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    // Nothing visible is a valid cell, not an error: it gets no piece and takes no room in the
    // packed picture.
    if (left >= right || top >= bottom)
    {
        cell.content = CRect(cellLeft, cellTop, cellLeft, cellTop);
        cell.piece = -1;
        return true;
    }

    Piece piece;
    piece.width = right - left;
    piece.height = bottom - top;
    piece.pixels.resize(static_cast<size_t>(piece.width) * piece.height * m_nBytes);
    // Copied row by row because the picture's rows are GetPitch() bytes apart, while a piece holds
    // its rows without padding. That also lets AddPiece compare pieces byte for byte.
    for (int y = 0; y < piece.height; ++y)
        std::memcpy(&piece.pixels[static_cast<size_t>(y) * piece.width * m_nBytes],
                    picture.GetPixels() + static_cast<size_t>(top + y) * picture.GetPitch() +
                        static_cast<size_t>(left) * m_nBytes,
                    static_cast<size_t>(piece.width) * m_nBytes);
    // content is in coordinates of the whole unpacked sheet: in column 1 with 160-pixel cells,
    // offset 70 and first visible column 3 give 160 + 70 + 3 = 233.
    const int l = cellLeft + offset.x + left;
    const int t = cellTop + offset.y + top;
    cell.content = CRect(l, t, l + piece.width, t + piece.height);
    cell.piece = AddPiece(std::move(piece));
    return true;
}

bool SpriteSheetPacker::SetCellFromSheet(int row, int column, const CMyImage& sheet)
{
    if (row < 0 || column < 0 || row >= m_nRows || column >= m_nColumns)
        return false;
    // The negative offset moves the cell's own corner of the sheet to 0. For column 2 with
    // 160-pixel cells it is -320, so SetCell reads from column 320 up to 480 or the sheet's edge.
    return SetCell(row, column, sheet, CPt2i(-column * m_nCellWidth, -row * m_nCellHeight));
}

// Shares the piece without touching pixels. It takes the source cell as it is now, so that one
// must be set first, and later changes to it do not carry over.
bool SpriteSheetPacker::CopyCell(int row, int column, int fromRow, int fromColumn)
{
    if (row < 0 || column < 0 || row >= m_nRows || column >= m_nColumns || fromRow < 0 || fromColumn < 0 ||
        fromRow >= m_nRows || fromColumn >= m_nColumns)
        return false;
    const Cell& from = m_Cells[static_cast<size_t>(fromRow) * m_nColumns + fromColumn];
    Cell& cell = m_Cells[static_cast<size_t>(row) * m_nColumns + column];
    // Moves the content by whole cells, which keeps its place inside the cell: from column 1 to
    // column 5 with 160-pixel cells is 640 to the right.
    const CPt2i shift((column - fromColumn) * m_nCellWidth, (row - fromRow) * m_nCellHeight);
    cell.content = from.content + shift;
    cell.piece = from.piece;
    return true;
}

// Leaves the packer unchanged. On failure error is set, and packed may already have been replaced,
// so the outputs count only when it returns true.
bool SpriteSheetPacker::Finish(CMyImage& packed, CImageShrinkData& shrink, std::string& error) const
{
    if (m_Cells.empty() || m_nCellWidth == 0 || m_nCellHeight == 0)
    {
        error = "a sprite sheet needs cells";
        return false;
    }

    // Shelves of pieces in first-seen order, one pixel from the picture's top and left edges (so that
    // pixel (0, 0) stays transparent) and one pixel apart.
    int64_t area = 0;
    // Starts at 1 so that a sheet whose cells are all empty still gets a real picture, 3 x 2
    // pixels.
    int widest = 1;
    for (const Piece& p : m_Pieces)
    {
        // Each piece is counted with its one-pixel gap to the right and below, in 64 bits because
        // the sum covers all pieces.
        area += static_cast<int64_t>(p.width + 1) * (p.height + 1);
        widest = std::max(widest, p.width);
    }
    // Aims at a square with a fifth more area for the waste at shelf ends, but never narrower than
    // the widest piece and its margins unless the limit caps it. Eight pieces of 19 x 31 have an
    // area of 5120, which gives a width of 80.
    const int width = std::min(
        MAX_PACKED_SIZE,
        std::max(widest + 2, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area) * 1.2))) + 1));
    std::vector<CPt2i> places(m_Pieces.size());
    int x = 1, y = 1, shelf = 0;
    for (size_t i = 0; i < m_Pieces.size(); ++i)
    {
        const Piece& p = m_Pieces[i];
        // Starts a new shelf when the piece would touch the right margin. x > 1 keeps a shelf from
        // being closed while it is still empty. At width 80, pieces 19 wide go to x = 1, 21 and
        // 41, and the fourth starts the next shelf.
        if (x + p.width > width - 1 && x > 1)
        {
            y += shelf + 1;
            x = 1;
            shelf = 0;
        }
        places[i] = CPt2i(x, y);
        x += p.width + 1;
        // The tallest piece decides where the next shelf begins, so shelves cannot overlap.
        shelf = std::max(shelf, p.height);
    }
    // The last shelf plus a bottom margin: three shelves of height 31 start at 1, 33 and 65,
    // giving 97.
    const int height = y + shelf + 1;
    // The width was capped above, so a piece too wide for it has to be caught here, before any
    // pixels are copied.
    if (widest + 2 > MAX_PACKED_SIZE || height > MAX_PACKED_SIZE)
    {
        error = "the packed sprite sheet would be too large";
        return false;
    }

    packed = ArtMakeImage(width, height, m_nFormat);
    if (packed.IsEmpty())
    {
        error = "cannot create the packed sprite sheet";
        return false;
    }
    // The gaps and margins must read as transparent, which in a picture without alpha means the
    // key colour. This has to come before the pieces are copied in.
    if (m_nBytes == 3)
        ArtFillRect(packed, CRect(0, 0, width, height), m_dwKey);
    // The same order as places, so index i means the same piece in both.
    for (size_t i = 0; i < m_Pieces.size(); ++i)
    {
        const Piece& p = m_Pieces[i];
        for (int row = 0; row < p.height; ++row)
            std::memcpy(packed.GetPixelAddress(places[i].x, places[i].y + row),
                        &p.pixels[static_cast<size_t>(row) * p.width * m_nBytes],
                        static_cast<size_t>(p.width) * m_nBytes);
    }

    if (!shrink.Create(static_cast<uint32_t>(m_nRows), static_cast<uint32_t>(m_nColumns)))
    {
        error = "the sprite sheet has too many cells";
        return false;
    }
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nColumns; ++c)
        {
            const Cell& cell = m_Cells[static_cast<size_t>(r) * m_nColumns + c];
            // Three rectangles describe a cell: full is the cell in the unpacked sheet, content
            // its visible part there, and place where those pixels lie in the packed picture. For
            // a cell with a piece the last two have the same size.
            const CRect full(c * m_nCellWidth, r * m_nCellHeight, (c + 1) * m_nCellWidth,
                             (r + 1) * m_nCellHeight);
            CRect place;
            // Cells that share a piece get the same place but each its own content.
            if (cell.piece >= 0)
            {
                const CPt2i at = places[static_cast<size_t>(cell.piece)];
                const Piece& p = m_Pieces[static_cast<size_t>(cell.piece)];
                place = CRect(at.x, at.y, at.x + p.width, at.y + p.height);
            }
            shrink.SetCell(static_cast<uint32_t>(r), static_cast<uint32_t>(c), full, cell.content, place);
        }
    return true;
}

// Writes the picture first and the table second. If the table fails, the new picture is already on
// disk, so a false result can leave the two files out of step.
bool SpriteWritePackedSheet(const CMyImage& packed, const CImageShrinkData& shrink,
                            const std::string& imagePath, const std::string& shrinkPath, std::string& error)
{
    if (!ArtSave(packed, imagePath, &error))
        return false;
    CMyFile file;
    if (!file.Open(shrinkPath.c_str(), "swb"))
    {
        error = "cannot create " + shrinkPath;
        return false;
    }
    // Close is part of the test so that an error reported on closing is not lost.
    if (!shrink.Write(file) || !file.Close())
    {
        error = "cannot write " + shrinkPath;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The unit sheets

namespace
{
// Every unit sheet shares one cell size; the figure's feet stand at the anchor point of the battle's
// billboards (80, 43).
constexpr int UNIT_CELL_WIDTH = 160;
constexpr int UNIT_CELL_HEIGHT = 64;
// The middle of the cell's width, so a figure facing either way has equal room on both sides.
constexpr int FEET_X = 80;
constexpr int FEET_Y = 43;

// Chooses the picture size, the animal and the weapon in DrawUnit and DrawFoot. Units that share a
// value look the same apart from the nation's colour.
enum class UnitArt
{
    HeavyInfantry,
    LightInfantry,
    Archer,
    Captain,
    Mounted,   // cavalry
    Commander, // generals and marshals: mounted with a plume
    Elephant,
};

struct UnitSheet
{
    int firstFileId; // the block's first file id: its name is the "Generic" picture
    // Completes the name of the shrink-data file, bttl_data_<name>.isd, so it must be spelled as
    // the game expects it.
    const char* shrinkName;
    // The size of the grid the game addresses, not the number of drawings: 5 x 85 makes 425 cells,
    // filled from eight poses.
    int rows;
    int columns;
    UnitArt art;
};

// The blocks the battles load, with their shrink-data files and cell layout.
const UnitSheet UNIT_SHEETS[] = {
    {FILEID_UNIT_SET_ROME_HEAVY_INFANTRY, "RomanHeavyInfantry", 5, 85, UnitArt::HeavyInfantry},
    {7061, "RomanLightInfantry", 5, 51, UnitArt::LightInfantry},
    {7080, "RomanArcher", 5, 33, UnitArt::Archer},
    {7099, "RomanCavalry", 9, 41, UnitArt::Mounted},
    {7118, "RomanCaptain", 8, 51, UnitArt::Captain},
    {7137, "RomanGeneral", 16, 41, UnitArt::Commander},
    {7156, "RomanMarshall", 16, 41, UnitArt::Commander},
    {7442, "CarthageHeavyInfantry", 5, 55, UnitArt::HeavyInfantry},
    {7461, "CarthageLightInfantry", 5, 51, UnitArt::LightInfantry},
    {7480, "CarthageArcher", 5, 33, UnitArt::Archer},
    {7499, "CarthageCavalry", 16, 51, UnitArt::Mounted},
    {7518, "CarthageGeneral", 16, 51, UnitArt::Commander},
    {7537, "CarthageMarshall", 16, 51, UnitArt::Commander},
    {7632, "CarthageElephant", 9, 35, UnitArt::Elephant},
    {7823, "PersiaHeavyInfantry", 5, 85, UnitArt::HeavyInfantry},
    {7842, "PersiaLightInfantry", 5, 51, UnitArt::LightInfantry},
    {7861, "PersiaArcher", 5, 33, UnitArt::Archer},
    {7880, "PersiaCavalry", 16, 51, UnitArt::Mounted},
    {7899, "PersiaGeneral", 16, 51, UnitArt::Commander},
    {7918, "PersiaMarshall", 16, 51, UnitArt::Commander},
    {8204, "EgyptHeavyInfantry", 8, 55, UnitArt::HeavyInfantry},
    {8223, "EgyptLightInfantry", 5, 51, UnitArt::LightInfantry},
    {8242, "EgyptArcher", 5, 33, UnitArt::Archer},
    {8261, "EgyptCavalry", 16, 51, UnitArt::Mounted},
    {8280, "EgyptGeneral", 16, 51, UnitArt::Commander},
    {8299, "EgyptMarshall", 16, 51, UnitArt::Commander},
    {8585, "IndiaHeavyInfantry", 5, 55, UnitArt::HeavyInfantry},
    {8604, "IndiaLightInfantry", 5, 51, UnitArt::LightInfantry},
    {8623, "IndiaArcher", 5, 33, UnitArt::Archer},
    {8642, "IndiaCavalry", 9, 51, UnitArt::Mounted},
    {8661, "IndiaGeneral", 9, 51, UnitArt::Commander},
    {8680, "IndiaMarshall", 9, 51, UnitArt::Commander},
    {8775, "IndiaElephant", 9, 35, UnitArt::Elephant},
    {8814, "ChinaHeavyInfantry", 5, 55, UnitArt::HeavyInfantry},
    {8833, "ChinaLightInfantry", 5, 51, UnitArt::LightInfantry},
    {8852, "ChinaArcher", 5, 33, UnitArt::Archer},
    {8871, "ChinaCavalry", 9, 51, UnitArt::Mounted},
    {8890, "ChinaCaptain", 5, 55, UnitArt::Captain},
    {8909, "ChinaGeneral", 9, 51, UnitArt::Commander},
    {8928, "ChinaMarshall", 9, 51, UnitArt::Commander},
    {8948, "MongoliaHeavyInfantry", 5, 51, UnitArt::HeavyInfantry},
    {8967, "MongoliaArcher", 5, 33, UnitArt::Archer},
    {8986, "MongoliaCavalry", 9, 51, UnitArt::Mounted},
    {9006, "GaulHeavyInfantry", 5, 51, UnitArt::HeavyInfantry},
    {9025, "GaulLightInfantry", 5, 51, UnitArt::LightInfantry},
    {9044, "GaulArcher", 5, 33, UnitArt::Archer},
    {9063, "GaulCavalry", 9, 51, UnitArt::Mounted},
    {9082, "GaulGeneral", 16, 51, UnitArt::Commander},
    {9101, "GaulMarshall", 16, 51, UnitArt::Commander},
};

// The "Generic" sheets are purple; the battles recolour them to the nation's colour with the
// conversions "Purple to <colour>", which map the purple base and its dark and light shades (the
// world map's, WorldMapArt.cpp) and no other pixel: the cloth is drawn in exactly those three.
const uint32_t CLOTH = WORLD_ART_PURPLE_BASE;
// The factors 0.6 and 1.35 are tied to the recolouring; with another factor these pixels would
// stay purple for every nation.
const uint32_t CLOTH_DARK = ArtShade(WORLD_ART_PURPLE_BASE, 0.6);
const uint32_t CLOTH_LIGHT = ArtShade(WORLD_ART_PURPLE_BASE, 1.35);
// This colour and the four below are none of the three cloth shades, so the recolouring leaves
// them alone.
constexpr uint32_t SKIN = ArtRgb(220, 176, 136);
constexpr uint32_t METAL = ArtRgb(176, 176, 184);
constexpr uint32_t WOOD = ArtRgb(120, 84, 48);
constexpr uint32_t HORSE = ArtRgb(112, 76, 44);
constexpr uint32_t HIDE = ArtRgb(128, 128, 136);

// A standing figure whose feet are at (cx, feet) of the picture; phase 0..3 moves the legs, `facing`
// puts the weapon on the left (0) or right (1).
void DrawFoot(CMyImage& image, UnitArt art, int cx, int feet, int phase, int facing)
{
    // The legs move in opposite directions. Phase 1 brings both to cx - 1, phase 3 spreads them to
    // cx - 5 and cx + 3, and phases 0 and 2 are the same stance.
    const int stride = (phase == 1) ? 2 : (phase == 3 ? -2 : 0);
    ArtFillRect(image, CRect(cx - 3 + stride, feet - 9, cx - 1 + stride, feet), CLOTH_DARK); // legs
    ArtFillRect(image, CRect(cx + 1 - stride, feet - 9, cx + 3 - stride, feet), CLOTH_DARK);
    // Drawn after the legs, covering their top row, and then partly covered by the shoulders; the
    // order of these calls decides what is in front.
    ArtFillRect(image, CRect(cx - 4, feet - 19, cx + 4, feet - 8), CLOTH);        // body
    ArtFillRect(image, CRect(cx - 4, feet - 19, cx + 4, feet - 16), CLOTH_LIGHT); // shoulders
    ArtFillDisc(image, cx, feet - 22, 3, SKIN);                            // head
    const int side = facing ? 1 : -1;
    switch (art)
    {
    case UnitArt::HeavyInfantry:
        // Shield and spear ignore side, so both facings come out identical and the eight poses of
        // this unit pack into three pieces.
        ArtFillRect(image, CRect(cx - 7, feet - 18, cx - 3, feet - 8), CLOTH_DARK); // shield
        image.DrawLine(cx + 5, feet - 24, cx + 5, feet - 4, METAL);                 // spear
        break;
    case UnitArt::LightInfantry:
        image.DrawLine(cx + 5 * side, feet - 20, cx + 8 * side, feet - 10, WOOD); // javelin
        break;
    case UnitArt::Archer:
        image.DrawLine(cx + 6 * side, feet - 22, cx + 6 * side, feet - 8, WOOD); // bow
        break;
    case UnitArt::Captain:
        ArtFillRect(image, CRect(cx - 2, feet - 28, cx + 2, feet - 25), METAL); // helmet crest
        image.DrawLine(cx + 5 * side, feet - 18, cx + 9 * side, feet - 14, METAL);
        break;
    // Reached by the riders DrawUnit puts on animals, which carry no weapon.
    default:
        break;
    }
}

// Draws on the key colour, so SetCell can crop the figure, and sets offset to where the picture
// belongs in its cell. Of row and column it uses just row % 2 and column % 4, which WriteUnitSheet
// relies on.
CMyImage DrawUnit(UnitArt art, int row, int column, CPt2i& offset)
{
    const int phase = column % 4;
    const int facing = row % 2;
    // Every figure fits in the FEET_Y pixels above its feet.
    int width = 20, height = 32;
    if (art == UnitArt::Mounted || art == UnitArt::Commander)
        width = 36, height = 42;
    else if (art == UnitArt::Elephant)
        width = 48, height = 43;
    CMyImage image = ArtMakeImage(width, height);
    ArtFillRect(image, CRect(0, 0, width, height), ART_KEY_COLOR);
    const int cx = width / 2;
    const int feet = height - 1;
    if (art == UnitArt::Mounted || art == UnitArt::Commander || art == UnitArt::Elephant)
    {
        const bool elephant = art == UnitArt::Elephant;
        const uint32_t beast = elephant ? HIDE : HORSE;
        const int half = elephant ? 20 : 14;
        // The animal's back; the head, the saddle cloth, the rider and the plume are all placed
        // from it.
        const int bodyTop = feet - (elephant ? 20 : 16);
        ArtFillRect(image, CRect(cx - half, bodyTop, cx + half, feet - 7), beast);
        for (int leg = 0; leg < 4; ++leg)
        {
            // Spreads four legs over the body and shifts every other one by a pixel, swapping with
            // the phase. For a horse in phase 0 they stand at cx - 12, cx - 4, cx + 2 and cx + 11.
            // Phases 0 and 2 match, as do 1 and 3.
            const int lx = cx - half + 2 + leg * (2 * half - 6) / 3 + ((leg + phase) % 2);
            ArtFillRect(image, CRect(lx, feet - 7, lx + (elephant ? 4 : 2), feet + 1), beast);
        }
        // The head sits against the end of the body the figure faces, and is what tells the two
        // facings of a mounted unit apart.
        const int headX = facing ? cx + half : cx - half - (elephant ? 7 : 5);
        ArtFillRect(image, CRect(headX, bodyTop - 4, headX + (elephant ? 7 : 5), bodyTop + 5), beast);
        ArtFillRect(image, CRect(cx - half + 3, bodyTop + 1, cx + half - 3, feet - 8),
                    CLOTH_DARK); // saddle cloth
        // Drawn after the animal and its cloth so that the rider's legs lie over them. The feet
        // are 4 pixels below the back, which makes the figure sit, and the phase is fixed because
        // only the animal walks.
        DrawFoot(image, UnitArt::Mounted, cx, bodyTop + 4, 0, facing);
        // Overlaps the top of the rider's head, centred at bodyTop - 18, so it has to follow
        // DrawFoot to show.
        if (art == UnitArt::Commander)
            ArtFillRect(image, CRect(cx - 1, bodyTop - 24, cx + 1, bodyTop - 19), METAL); // plume
    }
    else
        DrawFoot(image, art, cx, feet, phase, facing);
    // Brings the feet to the anchor whatever the picture's size: (70, 12) for a figure on foot,
    // (62, 2) on a horse, (56, 1) on an elephant.
    offset = CPt2i(FEET_X - cx, FEET_Y - feet);
    return image;
}

bool WriteUnitSheet(const UnitSheet& sheet, std::string& error)
{
    SpriteSheetPacker packer(sheet.rows, sheet.columns, UNIT_CELL_WIDTH, UNIT_CELL_HEIGHT, MYIMAGE_FORMAT_BGR,
                             ART_KEY_COLOR);
    // Cells repeat a few poses: each pose is drawn once, its later cells copy the first one.
    std::map<int, CPt2i> firstCellOfPose;
    for (int r = 0; r < sheet.rows; ++r)
        for (int c = 0; c < sheet.columns; ++c)
        {
            // Numbers the poses 0 to 7 from the same two remainders DrawUnit uses; if one changes,
            // the other must too, or cells would copy the wrong picture. Row 3, column 6 is pose
            // 6, first drawn at row 1, column 2.
            const int pose = (r % 2) * 4 + c % 4;
            auto it = firstCellOfPose.find(pose);
            bool ok;
            // The point holds the column in x and the row in y, hence the swapped order in this
            // call.
            if (it != firstCellOfPose.end())
                ok = packer.CopyCell(r, c, it->second.y, it->second.x);
            else
            {
                CPt2i offset;
                const CMyImage image = DrawUnit(sheet.art, r, c, offset);
                ok = packer.SetCell(r, c, image, offset);
                // Recorded after SetCell, so a later cell copies one that is already filled.
                firstCellOfPose.emplace(pose, CPt2i(c, r));
            }
            if (!ok)
            {
                error = std::string("cannot draw the unit sheet ") + sheet.shrinkName;
                return false;
            }
        }
    CMyImage packed;
    CImageShrinkData shrink;
    // Finish has set error itself, so it is passed on as it is.
    if (!packer.Finish(packed, shrink, error))
        return false;
    // The file id gives the picture's path, while the table's path is built from the sheet's name;
    // both are relative to the current folder.
    const std::string imagePath = FILE_GetFileName(sheet.firstFileId);
    const std::string shrinkPath =
        std::string("data\\bttl\\unit sets\\bttl_data_") + sheet.shrinkName + ".isd";
    return SpriteWritePackedSheet(packed, shrink, imagePath, shrinkPath, error);
}
} // namespace

bool WriteSpriteSampleData(std::string& error)
{
    // Stops at the first sheet that fails; those already written stay on disk.
    for (const UnitSheet& sheet : UNIT_SHEETS)
        if (!WriteUnitSheet(sheet, error))
            return false;
    return true;
}
