/*
 * Keeps three rectangles for each cell of a grid (the cell, the content within it and the
 * content's place in a packed image) and turns draws of a cell into draws of the packed content.
 * Create sizes the grid and SetCell fills it, or Read loads both at once; GetDrawOffset and
 * MapRect then do the translation. Scaled draws use margins kept as 4096ths of the cell size. They
 * are computed on first use and cached in m_Margins, so whatever changes the rectangles must clear
 * that cache.
 */
#include "engine/ImageShrinkData.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
constexpr int32_t SHRINKDATA_VERSION = 1;
constexpr int32_t RECT_RECORD_VERSION = 1;

// Declared ahead because Width and Height use it before its definition.
int32_t Clamp32(int64_t v);

int32_t Width(const CRect& r)
{
    // The difference is taken in 64 bits, as two int32 values can lie up to 4294967295 apart; such
    // a width is clamped to 2147483647. The absolute value makes swapped sides harmless.
    return Clamp32(std::llabs(static_cast<int64_t>(r.right) - r.left));
}

int32_t Height(const CRect& r)
{
    return Clamp32(std::llabs(static_cast<int64_t>(r.top) - r.bottom));
}

// Coordinates a file may hold; anything further out is taken for damage (and would overflow the
// arithmetic of the mapping).
constexpr int32_t MAX_COORDINATE = 1 << 20;

bool IsSane(const CRect& r)
{
    auto ok = [](int32_t v) { return v >= -MAX_COORDINATE && v <= MAX_COORDINATE; };
    return ok(r.left) && ok(r.top) && ok(r.right) && ok(r.bottom);
}

// The content lies within its cell on both axes (either rectangle may be stored with its sides
// swapped). Content outside the cell would give margins beyond the cell's size, and a scaled draw
// would move the destination by many times its own size.
bool ContentInsideCell(const CRect& cell, const CRect& content)
{
    // Sorting each pair first makes the order of the sides irrelevant, and touching edges count as
    // inside. For a cell stored as 64..0, content 10..50 passes and 10..70 fails.
    auto inside = [](int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
        return std::min(a0, a1) <= std::min(b0, b1) && std::max(b0, b1) <= std::max(a0, a1);
    };
    return inside(cell.left, cell.right, content.left, content.right) &&
           inside(cell.top, cell.bottom, content.top, content.bottom);
}

// In MapRect an all-zero part stands for the whole cell.
bool IsAllZero(const CRect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

int32_t Clamp32(int64_t v)
{
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// a + b kept within the int32 range: the mapping adds file coordinates to screen coordinates, and
// neither side is small enough to make a plain int sum safe.
int32_t Add32(int32_t a, int64_t b)
{
    return Clamp32(static_cast<int64_t>(a) + b);
}

// Truncation toward zero, kept within the int32 range.
int32_t Trunc32(double v)
{
    // Only NaN differs from itself. It and values beyond the int32 range are caught before the
    // cast, whose result would be undefined for them.
    if (!(v == v))
        return 0;
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// (a * b) >> 12 with the arithmetic shift of the fixed-point margins.
int32_t ScaleMargin(int32_t size, int32_t margin)
{
    // A margin of 4096 is the full size: size 100 with margin 1024 gives 25. The shift rounds
    // down, also below zero, so size 10 with margin -1 gives -1, not 0.
    return Clamp32((static_cast<int64_t>(size) * margin) >> 12);
}

// One rectangle record: version (not checked), left, top, right, bottom.
bool ReadRectRecord(CMyFile& file, CRect& rect)
{
    // The version is read only to step past it. The order of the fields must stay that of
    // WriteRectRecord.
    int32_t version = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!file.Read(version) || !file.Read(left) || !file.Read(top) || !file.Read(right) || !file.Read(bottom))
        return false;
    rect = CRect(left, top, right, bottom);
    return true;
}

bool WriteRectRecord(CMyFile& file, const CRect& rect)
{
    return file.Write(RECT_RECORD_VERSION) && file.Write(rect.left) && file.Write(rect.top) &&
           file.Write(rect.right) && file.Write(rect.bottom);
}
} // namespace

bool CImageShrinkData::Create(uint32_t rows, uint32_t columns)
{
    // The product is formed in 64 bits; 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // limit. A refused size leaves the old grid untouched.
    if (rows == 0 || columns == 0 || static_cast<uint64_t>(rows) * columns > SHRINKDATA_MAX_CELLS)
        return false;
    const size_t count = static_cast<size_t>(rows) * columns;
    m_nRows = rows;
    m_nColumns = columns;
    m_CellRects.assign(count, CRect());
    m_ContentRects.assign(count, CRect());
    m_PackedRects.assign(count, CRect());
    m_Margins.clear();
    return true;
}

bool CImageShrinkData::SetCell(uint32_t row, uint32_t column, const CRect& cell, const CRect& content,
                               const CRect& packed)
{
    if (row >= m_nRows || column >= m_nColumns)
        return false;
    // Cells are stored row by row: with 4 columns, row 2, column 1 is element 9.
    const size_t i = static_cast<size_t>(row) * m_nColumns + column;
    m_CellRects[i] = cell;
    m_ContentRects[i] = content;
    m_PackedRects[i] = packed;
    // The margins derive from the cell and the content, so a change to one cell drops them all and
    // the next use builds them again.
    m_Margins.clear();
    return true;
}

bool CImageShrinkData::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CImageShrinkData::Read - the file ends before its version\n");
        return false;
    }
    if (version != SHRINKDATA_VERSION)
    {
        WLIB_Log(75, "CImageShrinkData::Read - unknown version %d\n", version);
        return false;
    }
    uint32_t rows = 0;
    uint32_t columns = 0;
    if (!file.Read(rows) || !file.Read(columns))
    {
        WLIB_Log(75, "CImageShrinkData::Read - the file ends before its size\n");
        return false;
    }
    const uint64_t cells = static_cast<uint64_t>(rows) * columns;
    if (cells == 0 || cells > SHRINKDATA_MAX_CELLS)
    {
        WLIB_Log(75, "CImageShrinkData::Read - bad size %u x %u\n", rows, columns);
        return false;
    }
    // Compared before Create, so a damaged header cannot cause a large allocation for cells the
    // file does not hold.
    if (cells * SHRINKDATA_CELL_BYTES > WLIB_BytesLeft(file))
    {
        WLIB_Log(75, "CImageShrinkData::Read - %u x %u cells do not fit in the file\n", rows, columns);
        return false;
    }

    // Filled aside and moved into this object only when every cell has passed, so a failed read
    // keeps the previous data. The file position has moved on by then.
    CImageShrinkData read;
    if (!read.Create(rows, columns))
        return false;
    for (size_t i = 0; i < read.m_CellRects.size(); ++i)
    {
        if (!ReadRectRecord(file, read.m_CellRects[i]) || !ReadRectRecord(file, read.m_ContentRects[i]) ||
            !ReadRectRecord(file, read.m_PackedRects[i]))
        {
            WLIB_Log(75, "CImageShrinkData::Read - the file ends inside cell %u\n", static_cast<unsigned>(i));
            return false;
        }
        // The range is checked on all three rectangles. The containment test below concerns only
        // the cell and its content, as the packed rectangle lies in another image.
        if (!IsSane(read.m_CellRects[i]) || !IsSane(read.m_ContentRects[i]) || !IsSane(read.m_PackedRects[i]))
        {
            WLIB_Log(75, "CImageShrinkData::Read - cell %u has coordinates out of range\n",
                     static_cast<unsigned>(i));
            return false;
        }
        if (!ContentInsideCell(read.m_CellRects[i], read.m_ContentRects[i]))
        {
            WLIB_Log(75, "CImageShrinkData::Read - the content of cell %u lies outside the cell\n",
                     static_cast<unsigned>(i));
            return false;
        }
    }
    *this = std::move(read);
    return true;
}

bool CImageShrinkData::Write(CMyFile& file) const
{
    if (!file.Write(SHRINKDATA_VERSION) || !file.Write(m_nRows) || !file.Write(m_nColumns))
        return false;
    // The order of cell, content and packed rectangle for each cell must match the reading loop in
    // Read.
    for (size_t i = 0; i < m_CellRects.size(); ++i)
    {
        if (!WriteRectRecord(file, m_CellRects[i]) || !WriteRectRecord(file, m_ContentRects[i]) ||
            !WriteRectRecord(file, m_PackedRects[i]))
            return false;
    }
    return true;
}

CRect CImageShrinkData::GetCellRect(int row, int column) const
{
    return HasCell(row, column) ? m_CellRects[Index(row, column)] : CRect();
}

CRect CImageShrinkData::GetContentRect(int row, int column) const
{
    return HasCell(row, column) ? m_ContentRects[Index(row, column)] : CRect();
}

CRect CImageShrinkData::GetPackedRect(int row, int column) const
{
    return HasCell(row, column) ? m_PackedRects[Index(row, column)] : CRect();
}

CRect CImageShrinkData::GetDrawOffset(int& x, int& y, int row, int column) const
{
    if (!HasCell(row, column))
        return CRect();
    // The point given is where the cell's top left corner would go. With the cell at left 100 and
    // the content at left 112, x = 50 becomes 62, where the packed content has to be drawn.
    // Without a cell, x and y stay as passed.
    const size_t i = Index(row, column);
    const CRect& a = m_CellRects[i];
    const CRect& b = m_ContentRects[i];
    x = Clamp32(static_cast<int64_t>(x) + b.left - a.left);
    y = Clamp32(static_cast<int64_t>(y) + b.top - a.top);
    return m_PackedRects[i];
}

void CImageShrinkData::BuildMargins() const
{
    // An empty m_Margins means not built since the last change. This const method writes the
    // cache, so even a pure query may modify the object.
    if (!m_Margins.empty() || m_CellRects.empty())
        return;
    m_Margins.resize(m_CellRects.size());
    for (size_t i = 0; i < m_CellRects.size(); ++i)
    {
        const CRect& a = m_CellRects[i];
        const CRect& b = m_ContentRects[i];
        const int64_t cw = Width(a);
        const int64_t ch = Height(a);
        Margins& m = m_Margins[i];
        // A cell of zero size has no meaningful fractions; its margins stay 0.
        if (cw != 0)
        {
            // Each margin is the gap between cell and content. For a cell 100..164 with content
            // 112..148 the left one is 12 * 4096 / 64 = 768 and the right one 16 * 4096 / 64 =
            // 1024. Multiplying before dividing keeps the fraction.
            m.left = Clamp32(((static_cast<int64_t>(b.left) - a.left) * 4096) / cw);
            m.right = Clamp32(((static_cast<int64_t>(a.right) - b.right) * 4096) / cw);
        }
        if (ch != 0)
        {
            m.top = Clamp32(((static_cast<int64_t>(b.top) - a.top) * 4096) / ch);
            m.bottom = Clamp32(((static_cast<int64_t>(a.bottom) - b.bottom) * 4096) / ch);
        }
    }
}

void CImageShrinkData::GetMargins(int row, int column, int32_t margins[4]) const
{
    // Zeroed first, so the caller gets four defined values for a cell outside the grid too.
    margins[0] = margins[1] = margins[2] = margins[3] = 0;
    if (!HasCell(row, column))
        return;
    BuildMargins();
    const Margins& m = m_Margins[Index(row, column)];
    margins[0] = m.left;
    margins[1] = m.top;
    margins[2] = m.right;
    margins[3] = m.bottom;
}

void CImageShrinkData::MapRect(CRect& source, CRect& destination, const CRect& part, bool mirrored, int row,
                               int column) const
{
    if (!HasCell(row, column))
    {
        source = CRect();
        destination = CRect();
        return;
    }
    BuildMargins();
    const size_t i = Index(row, column);
    const CRect& a = m_CellRects[i];
    const CRect& b = m_ContentRects[i];
    const CRect& c = m_PackedRects[i];
    const Margins& m = m_Margins[i];

    // The sizes must be taken before the rectangles are overwritten. The incoming source serves
    // only for this comparison: its size against the destination's decides between the unscaled
    // and the scaled path.
    const int32_t dw = Width(destination);
    const int32_t dh = Height(destination);
    const bool unscaled = Width(source) == dw && Height(source) == dh;
    const bool whole = IsAllZero(part);
    // The part is placed relative to the original corner, which the adjustments below move away
    // from.
    const CRect passed = destination;

    // The part in packed-image coordinates, clipped to the packed content.
    if (whole)
        source = c;
    else
    {
        // The part counts from the cell's corner; adding a.left - b.left makes it relative to the
        // content, and c.left moves it into the packed image. With a.left 100, b.left 112 and
        // c.left 5 the offset is -7, so part 20..30 becomes 13..23. The intersection then drops
        // whatever lay over the empty margin.
        const int64_t ox = static_cast<int64_t>(a.left) + c.left - b.left;
        const int64_t oy = static_cast<int64_t>(a.top) + c.top - b.top;
        const CRect k(Add32(part.left, ox), Add32(part.top, oy), Add32(part.right, ox), Add32(part.bottom, oy));
        source = c.GetIntersection(k);
    }

    if (unscaled)
    {
        // Each side moves in by the gap between cell and content, pixel for pixel. For a cell
        // 0..64 with content 12..48, a destination 200..264 becomes 212..248.
        destination.top = Add32(destination.top, static_cast<int64_t>(b.top) - a.top);
        destination.bottom = Add32(destination.bottom, static_cast<int64_t>(b.bottom) - a.bottom);
        if (!mirrored)
        {
            destination.left = Add32(destination.left, static_cast<int64_t>(b.left) - a.left);
            destination.right = Add32(destination.right, static_cast<int64_t>(b.right) - a.right);
        }
        else
        {
            // Mirroring swaps the gaps: the same example gives 216..252, again 36 wide.
            destination.left = Add32(destination.left, static_cast<int64_t>(a.right) - b.right);
            destination.right = Add32(destination.right, static_cast<int64_t>(a.left) - b.left);
        }
        if (!whole)
        {
            // The part's place within the full cell, cut to the content. In the unmirrored example
            // a part 0..20 covers 200..220, and 212..220 remains.
            const CRect moved(Add32(part.left, passed.left), Add32(part.top, passed.top),
                              Add32(part.right, passed.left), Add32(part.bottom, passed.top));
            destination = destination.GetIntersection(moved);
        }
        return;
    }

    // Here the gaps are fractions of the passed size. The lower and right margins are scaled first
    // and negated after, because shifting a negative product would round the other way.
    destination.top = Add32(destination.top, ScaleMargin(m.top, dh));
    destination.bottom = Add32(destination.bottom, -static_cast<int64_t>(ScaleMargin(dh, m.bottom)));
    if (!mirrored)
    {
        // With margins 768 and 1024, a destination 0..128 loses 24 on the left and 32 on the right
        // and becomes 24..96, twice the 36 columns of content. Mirrored, the two change sides and
        // give 32..104.
        destination.left = Add32(destination.left, ScaleMargin(dw, m.left));
        destination.right = Add32(destination.right, -static_cast<int64_t>(ScaleMargin(dw, m.right)));
    }
    else
    {
        destination.left = Add32(destination.left, ScaleMargin(dw, m.right));
        destination.right = Add32(destination.right, -static_cast<int64_t>(ScaleMargin(dw, m.left)));
    }
    if (whole)
        return;

    const int32_t aw = Width(a);
    const int32_t ah = Height(a);
    // Also guards the divisions below.
    if (aw == 0 || ah == 0)
    {
        // A cell of zero size cannot be scaled into anything.
        destination = CRect();
        return;
    }
    // The horizontal factor is a double and the vertical one a float. Results are truncated to
    // whole pixels, so a change of type can move an edge by a pixel.
    const double fx = static_cast<double>(dw) / static_cast<double>(aw);
    const float fy = static_cast<float>(dh) / static_cast<float>(ah);
    CRect d;
    d.left = Trunc32(fx * part.left + passed.left);
    d.top = Trunc32(static_cast<double>(fy * static_cast<float>(part.top) + static_cast<float>(passed.top)));
    // The scaled width is truncated on its own and added to the left side. With factor 1.5, part
    // 1..4 and the destination at 0, left is 1 and the width 4, so right is 5, whereas scaling the
    // right side directly would give 6.
    d.right = Clamp32(static_cast<int64_t>(Trunc32(fx * Width(part))) + d.left);
    d.bottom = Clamp32(
        static_cast<int64_t>(Trunc32(static_cast<double>(fy * static_cast<float>(Height(part))))) + d.top);
    // The destination already covers only the content, so this removes what part of the scaled
    // piece lies over the margins.
    destination = destination.GetIntersection(d);
}
