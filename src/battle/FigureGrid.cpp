/*
 * Keeps a copy of each listed figure's rectangle in every small cell it touches, so that a
 * question about a small area reads few entries. Init lays out the cells and must come first, as
 * updates and questions do nothing on an empty grid. Update is the way in for changes and passes
 * only proper rectangles on to Add and Remove. The caller has to hand back the old rectangle
 * exactly as it was entered, since the cells to clean are worked out from it.
 */
#include "battle/FigureGrid.h"

#include "battle/Unit.h"

#include <algorithm>

void CFigureGrid::Init(int32_t nWidth, int32_t nHeight)
{
    m_nWidth = std::max(nWidth, 0);
    m_nHeight = std::max(nHeight, 0);
    // Rounds up, so a partly covered last column counts: width 32 gives 31 / 16 + 1 = 2 columns,
    // width 33 gives 3.
    m_nColumns = m_nWidth > 0 ? (m_nWidth - 1) / CELL_SIZE + 1 : 0;
    m_nRows = m_nHeight > 0 ? (m_nHeight - 1) / CELL_SIZE + 1 : 0;
    m_Cells.assign(static_cast<size_t>(m_nColumns) * static_cast<size_t>(m_nRows), {});
}

void CFigureGrid::Clear()
{
    for (std::vector<SEntry>& cell : m_Cells)
        cell.clear();
}

// Does not look for an existing entry, so the figure must not be in these cells yet.
void CFigureGrid::Add(CUnit* pUnit, int32_t nArmy, const CRect& rect)
{
    const SRange range = RangeOf(rect);
    const SEntry entry{rect.left, rect.top, rect.right, rect.bottom, pUnit, nArmy};
    for (int32_t nRow = range.nFirstRow; nRow <= range.nLastRow; ++nRow)
        for (int32_t nCol = range.nFirstCol; nCol <= range.nLastCol; ++nCol)
            CellAt(nCol, nRow).push_back(entry);
}

void CFigureGrid::Remove(const CUnit* pUnit, const CRect& rect)
{
    const SRange range = RangeOf(rect);
    for (int32_t nRow = range.nFirstRow; nRow <= range.nLastRow; ++nRow)
        for (int32_t nCol = range.nFirstCol; nCol <= range.nLastCol; ++nCol)
        {
            std::vector<SEntry>& cell = CellAt(nCol, nRow);
            for (size_t i = 0; i < cell.size(); ++i)
                if (cell[i].pUnit == pUnit)
                {
                    // The last entry fills the gap, which avoids shifting the rest; the order
                    // within a cell is free to change.
                    cell[i] = cell.back();
                    cell.pop_back();
                    break;
                }
        }
}

void CFigureGrid::Update(CUnit* pUnit, int32_t nArmy, bool bWasListed, const CRect& oldRect, bool bListed,
                         const CRect& newRect)
{
    // Without cells the field has no width or height, and RangeOf would clamp to an upper bound of
    // -1.
    if (m_Cells.empty())
        return;
    const auto proper = [](const CRect& r) { return r.left <= r.right && r.top <= r.bottom; };
    const bool bWasIn = bWasListed && proper(oldRect);
    const bool bIn = bListed && proper(newRect);
    // A step from left 17, right 30 to left 20, right 31 stays in column 1 and is rewritten in
    // place; a left edge of 15 would add column 0 and take the slower way below.
    if (bWasIn && bIn && RangeOf(oldRect) == RangeOf(newRect))
    {
        // The same cells: the copies of the rectangle change in place.
        const SRange range = RangeOf(newRect);
        for (int32_t nRow = range.nFirstRow; nRow <= range.nLastRow; ++nRow)
            for (int32_t nCol = range.nFirstCol; nCol <= range.nLastCol; ++nCol)
                for (SEntry& e : CellAt(nCol, nRow))
                    if (e.pUnit == pUnit)
                    {
                        e = SEntry{newRect.left, newRect.top, newRect.right, newRect.bottom, pUnit, nArmy};
                        break;
                    }
        return;
    }
    if (bWasIn)
        Remove(pUnit, oldRect);
    if (bIn)
        Add(pUnit, nArmy, newRect);
}

bool CFigureGrid::IsMetByOther(const CRect& rect, const CAttackableObj* pIgnore) const
{
    bool bMet = false;
    ForEachMeeting(rect,
                   [&](const SEntry& e)
                   {
                       // The walk ends at the first figure that is not pIgnore, so a later visit
                       // cannot reset bMet to false.
                       bMet = static_cast<const CAttackableObj*>(e.pUnit) != pIgnore;
                       return !bMet;
                   });
    return bMet;
}

size_t CFigureGrid::GetEntryCount() const
{
    size_t n = 0;
    for (const std::vector<SEntry>& cell : m_Cells)
        n += cell.size();
    return n;
}
