// Packed sprite sheets for the sample data tree: every cell trimmed to its visible pixels, the pieces
// packed into one small picture, and an "isd" file (CImageShrinkData) that maps them back to their
// cells. The game's own shrink-data writer writes the file.
//
// Transparent pixels are the colour key in 24-bit sheets (ART_KEY_COLOR unless given) and pixels with
// alpha at most 20 in 32-bit sheets, as the game's hit tests count them. Cells whose trimmed pieces are
// equal share one packed piece. Pixel (0, 0) of a packed 24-bit picture is always the key, since a set
// loaded with a colour key takes its key from there.
//
// Everything is deterministic: the same cells give the same bytes on every run.
#pragma once

#include "base/MyImage.h"
#include "base/Pt2i.h"
#include "engine/ImageShrinkData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SpriteSheetPacker
{
public:
    // A sheet of rows x columns cells of cellWidth x cellHeight in format 25 (keyed) or 30 (alpha).
    // keyColor is the packed colour of transparent pixels of a 24-bit sheet.
    SpriteSheetPacker(int rows, int columns, int cellWidth, int cellHeight, int32_t format,
                      uint32_t keyColor);

    // Gives cell (row, column) the picture, placed at `offset` inside the cell; the parts that fall
    // outside the cell are cut off. A cell that is never set stays empty. False for a cell outside the
    // sheet or a picture of another format.
    bool SetCell(int row, int column, const CMyImage& picture, const CPt2i& offset);
    // The same, cutting cell (row, column) out of a whole untrimmed sheet.
    bool SetCellFromSheet(int row, int column, const CMyImage& sheet);
    // Gives cell (row, column) the same picture, at the same place, as cell (fromRow, fromColumn) has.
    bool CopyCell(int row, int column, int fromRow, int fromColumn);

    // Packs the pieces. False with a message when the sheet is empty of cells or too large.
    bool Finish(CMyImage& packed, CImageShrinkData& shrink, std::string& error) const;

    int GetPieceCount() const { return static_cast<int>(m_Pieces.size()); }

private:
    struct Piece
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels; // width x height x bytes per pixel, rows top to bottom
    };
    struct Cell
    {
        CRect content;  // in untrimmed-sheet coordinates
        int piece = -1; // index into m_Pieces, -1 = empty
    };

    bool IsTransparent(const uint8_t* pixel) const;
    int AddPiece(Piece&& piece);

    int m_nRows;
    int m_nColumns;
    int m_nCellWidth;
    int m_nCellHeight;
    int32_t m_nFormat;
    int m_nBytes;
    uint32_t m_dwKey;
    std::vector<Cell> m_Cells;
    std::vector<Piece> m_Pieces;
    // Orders signatures by length, then bytes: an index, not a sorted listing. (std::less of two vectors
    // of bytes makes GCC 12 warn at -O2 of a memcmp bound it cannot limit, -Wstringop-overread.)
    struct SignatureLess
    {
        bool operator()(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const;
    };
    std::map<std::vector<uint8_t>, int, SignatureLess> m_PieceIndex; // size and pixels -> piece, for sharing
};

// Writes the packed picture (a bitmap or "bvi" by the extension) and its shrink data to game paths.
bool SpriteWritePackedSheet(const CMyImage& packed, const CImageShrinkData& shrink,
                            const std::string& imagePath, const std::string& shrinkPath, std::string& error);

// The unit sheets of the battles: for every unit sheet block the battles load, the packed "Generic"
// picture at the block's first file id and its shrink data under "data\bttl\unit sets\". Relative to
// the current folder (the game folder).
bool WriteSpriteSampleData(std::string& error);
