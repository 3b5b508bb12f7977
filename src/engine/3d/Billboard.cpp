/*
 * Fills a billboard type's two parallel cell tables, pixel rectangles and texture coordinates,
 * either by dividing a sheet evenly or from shrink data. Both loaders check the cell count,
 * measure the picture, size the tables through Allocate and then write the cells in row-major
 * order. The outcome shows only in the tables and the log, since the return value is 0 on success
 * and failure alike. Texture ids and the type list are plain lookups beside this.
 */
#include "engine/3d/Billboard.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/ImageShrinkData.h"

#include <algorithm>

namespace
{
// Larger sheets are taken for damage.
constexpr int32_t BILLBOARD_MAX_CELLS = 1 << 16;

// The size of an image file without keeping its pixels; (0, 0) when it cannot be loaded.
void ImageSize(const char* pszPath, int32_t& w, int32_t& h)
{
    CMyImage image;
    w = h = 0;
    if (pszPath && SUCCEEDED(image.LoadBmp(pszPath)))
    {
        w = image.GetWidth();
        h = image.GetHeight();
    }
    else
        WLIB_Log(75, "CBillboard - could not load the sheet %s\n", pszPath ? pszPath : "(null)");
}
} // namespace

// Sets the column count that GetCellIndex multiplies by, so it must run before cells are written.
// Assigning, not resizing, also wipes the cells of an earlier load.
void CBillboard::Allocate(int32_t nColumns, int32_t nRows)
{
    m_nColumns = nColumns;
    m_nRows = nRows;
    const size_t n = static_cast<size_t>(nColumns) * static_cast<size_t>(nRows);
    m_CellRects.assign(n, CRect());
    m_CellTexCoords.assign(n, CBillboardTexCoords());
}

int32_t CBillboard::Load(int32_t nColumns, int32_t nRows, const char* pszImagePath)
{
    // The product is taken in 64 bits because 65,536 x 65,536 would overflow 32. A refused sheet
    // becomes one empty cell, so (0, 0) still names a cell.
    if (nColumns < 1 || nRows < 1 || int64_t(nColumns) * nRows > BILLBOARD_MAX_CELLS)
    {
        WLIB_Log(100, "CBillboard::Load - a sheet of %d x %d cells\n", nColumns, nRows);
        Allocate(1, 1);
        return 0;
    }
    int32_t w = 0;
    int32_t h = 0;
    ImageSize(pszImagePath, w, h);
    Allocate(nColumns, nRows);
    const float fRows = static_cast<float>(nRows);
    const float fColumns = static_cast<float>(nColumns);
    for (int32_t i = 0; i < nRows; ++i)
        for (int32_t j = 0; j < nColumns; ++j)
        {
            const size_t k = static_cast<size_t>(GetCellIndex(i, j));
            // Whole-pixel division drops the remainder: 100 pixels in 3 columns give cells 33
            // wide, while the texture coordinates stay exact thirds.
            m_CellRects[k] = CRect(0, 0, w / nColumns, h / nRows);
            m_CellTexCoords[k] = {static_cast<float>(i) / fRows, static_cast<float>(i + 1) / fRows,
                                  static_cast<float>(j + 1) / fColumns, static_cast<float>(j) / fColumns};
        }
    return 0;
}

int32_t CBillboard::LoadWithShrinkData(const char* pszShrinkPath, const char* pszImagePath)
{
    CImageShrinkData shrink;
    CMyFile file;
    bool ok = pszShrinkPath && file.Open(pszShrinkPath, "rb") && shrink.Read(file);
    file.Close();
    if (!ok || shrink.GetRows() < 1 || shrink.GetColumns() < 1 ||
        uint64_t(shrink.GetRows()) * shrink.GetColumns() > BILLBOARD_MAX_CELLS)
    {
        WLIB_Log(100, "CBillboard::LoadWithShrinkData - no usable shrink data in %s\n",
                 pszShrinkPath ? pszShrinkPath : "(null)");
        Allocate(0, 0);
        return 0;
    }
    int32_t w = 0;
    int32_t h = 0;
    ImageSize(pszImagePath, w, h);
    Allocate(static_cast<int32_t>(shrink.GetColumns()), static_cast<int32_t>(shrink.GetRows()));
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    for (int32_t i = 0; i < m_nRows; ++i)
        for (int32_t j = 0; j < m_nColumns; ++j)
        {
            const CRect o = shrink.GetCellRect(i, j);
            const CRect t = shrink.GetContentRect(i, j);
            const CRect p = shrink.GetPackedRect(i, j);
            const size_t k = static_cast<size_t>(GetCellIndex(i, j));
            // Image y runs down and cell y runs up, so the edges swap: in a cell from 0 to 64,
            // content from 10 to 50 gives top 14 and bottom 54. The rectangle's top is thus its
            // lower edge.
            m_CellRects[k] = CRect(t.left - o.left, o.bottom - t.bottom, t.right - o.left, o.bottom - t.top);
            // Without a picture size the division is skipped, and the cells keep the zero
            // coordinates from Allocate but have their rectangles.
            if (w > 0 && h > 0)
                m_CellTexCoords[k] = {static_cast<float>(p.top) / fh, static_cast<float>(p.bottom) / fh,
                                      static_cast<float>(p.right) / fw, static_cast<float>(p.left) / fw};
        }
    return 0;
}

int32_t CBillboard::GetTextureId(int32_t nRow, int32_t nColumn) const
{
    if (m_nTextureMode == 1)
        return m_nFirstTextureId;
    // With first id 100 and 8 columns, row 2, column 3 gives 100 + 16 + 3 = 119. The cell is not
    // range-checked here.
    return m_nFirstTextureId + nRow * m_nColumns + nColumn;
}

int32_t CBillboardInst::GetTextureId() const
{
    return m_pType ? m_pType->GetTextureId(m_nRow, m_nColumn) : -1;
}

// Searches in the order of appending, so the first of two types with equal ids wins. The list
// keeps ownership of the result.
CBillboard* CBillboardList::Find(int32_t nId) const
{
    for (const auto& type : m_Types)
        if (type->m_nId == nId)
            return type.get();
    return nullptr;
}

void CBillboardList::DeleteAll(bool bDelete)
{
    // Releasing first leaves only empty pointers for clear to destroy; otherwise it would delete
    // types that now belong to others.
    if (!bDelete)
        for (auto& type : m_Types)
            (void)type.release();
    m_Types.clear();
}
