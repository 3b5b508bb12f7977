// CImageShrinkData: the description of a trimmed, packed sprite sheet.
//
// Sprite sheets of figures and buildings are mostly empty pixels around each drawing, so they are
// stored packed: every cell is trimmed to its visible content and the trimmed pieces are packed into a
// smaller image. For each cell (row, column) the shrink data keeps three rectangles:
//   cell    - the cell's full rectangle in the untrimmed sheet,
//   content - the visible content of the cell, in untrimmed-sheet coordinates,
//   packed  - where that content lies in the packed image (the same size as the content).
// An image set with shrink data keeps its untrimmed cell size; sprites, hit tests and the renderer map
// their rectangles through GetDrawOffset and MapRect, so the rest of the program sees full-size cells.
//
// The "isd" file (little-endian, through CMyFile):
//   int32 version = 1, uint32 rows, uint32 columns, then for row 0 .. rows - 1, for column
//   0 .. columns - 1: the cell, content and packed rectangles, each a rectangle record (int32 version
//   = 1, int32 left, top, right, bottom) - 60 bytes per cell.
// The readers of the game never looked at the rectangle records' own versions; neither does Read.
#pragma once

#include "base/Rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CMyFile;

// Bytes of one cell in the file: three rectangle records of five int32 each.
constexpr uint32_t SHRINKDATA_CELL_BYTES = 60;
// Upper bound on rows x columns a file may declare (larger ones are taken for damage).
constexpr uint32_t SHRINKDATA_MAX_CELLS = 1u << 20;

class CImageShrinkData
{
public:
    // Empty: no rows, no tables.
    CImageShrinkData() = default;
    virtual ~CImageShrinkData() = default;

    CImageShrinkData(const CImageShrinkData&) = default;
    CImageShrinkData& operator=(const CImageShrinkData&) = default;

    // Reads the "isd" record. False, with a log line, when the leading version is not 1, when rows or
    // columns is 0 or the cells are more than SHRINKDATA_MAX_CELLS, when the file holds fewer bytes
    // than the cells it declares, or when a coordinate lies beyond +-2^20; the object is then left
    // unchanged.
    bool Read(CMyFile& file);
    // Writes the "isd" record (every rectangle record with version 1). False when a write failed.
    bool Write(CMyFile& file) const;

    // Makes rows x columns cells, every rectangle all zero (any earlier contents are dropped).
    // False when the size is 0 or above SHRINKDATA_MAX_CELLS.
    bool Create(uint32_t rows, uint32_t columns);
    // Sets the three rectangles of a cell; false for a cell outside the table.
    bool SetCell(uint32_t row, uint32_t column, const CRect& cell, const CRect& content, const CRect& packed);

    uint32_t GetRows() const { return m_nRows; }
    uint32_t GetColumns() const { return m_nColumns; }
    bool HasCell(int row, int column) const
    {
        return row >= 0 && column >= 0 && static_cast<uint32_t>(row) < m_nRows &&
               static_cast<uint32_t>(column) < m_nColumns;
    }
    // The rectangles of a cell; all zero for a cell outside the table.
    CRect GetCellRect(int row, int column) const;
    CRect GetContentRect(int row, int column) const;
    CRect GetPackedRect(int row, int column) const;

    // For an unscaled draw of the whole cell at (x, y): moves x, y by content.topLeft - cell.topLeft and
    // returns the packed rectangle to copy from. A cell outside the table leaves x, y and returns zeros.
    CRect GetDrawOffset(int& x, int& y, int row, int column) const;

    // Maps a scaled, mirrored or partial draw of a cell onto the packed image.
    //   source      in: the cell's rectangle in the untrimmed sheet (only its size is read);
    //               out: the rectangle of the packed image to copy from.
    //   destination in: where the whole cell would be drawn; out: where to draw the copied pixels.
    //   part        the part of the cell to draw, in cell coordinates; all zero = the whole cell.
    // The draw is unscaled when the source and destination have the same size. Results that come out
    // empty are four zeros. A cell outside the table gives zero rectangles for both.
    void MapRect(CRect& source, CRect& destination, const CRect& part, bool mirrored, int row,
                 int column) const;

    // The margins of a cell as fractions of the cell size in 4.12 fixed point (value / 4096), in the
    // order left, top, right, bottom; zeros for a cell outside the table or of zero size.
    void GetMargins(int row, int column, int32_t margins[4]) const;

private:
    struct Margins
    {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };

    size_t Index(int row, int column) const
    {
        return static_cast<size_t>(row) * m_nColumns + static_cast<size_t>(column);
    }
    // Builds the margin tables on first use.
    void BuildMargins() const;

    uint32_t m_nRows = 0;
    uint32_t m_nColumns = 0;
    std::vector<CRect> m_CellRects;
    std::vector<CRect> m_ContentRects;
    std::vector<CRect> m_PackedRects;
    mutable std::vector<Margins> m_Margins; // empty until first needed
};
