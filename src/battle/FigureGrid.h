// CFigureGrid: the battlefield's figures again, in a grid of small square cells laid out for the
// questions a figure asks about the few units of ground around its next step (what meets this
// rectangle; is anything but me there). The battlefield's own cells are large (a crowded one lists a
// few hundred figures); a question about a footprint looks here at a handful.
//
// A figure is entered under every small cell its registered rectangle touches, with a copy of the
// rectangle and the army index it is listed under in the battlefield's cells. It is entered exactly
// when the battlefield lists it in some cell (registered, army index 0..3, a cell range that is not
// empty) and its rectangle is a proper one (left <= right, top <= bottom; no other rectangle ever
// meets it). Cells of the small grid are found by the rectangle clamped into the field on both ends,
// so two rectangles that meet always share a small cell.
//
// The answers are those of the battlefield's cells: a figure that meets the rectangle asked about and
// stands in some of the battlefield's cells always stands in one of the cells the question walks (both
// ranges clamp the same way), so the set of figures met is the same; the questions combine their
// figures with OR (occupancy bits) or ask whether there is any, so the order of a cell's entries (its
// history of moves) never shows.
#pragma once

#include "base/Rect.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CAttackableObj;
class CUnit;

class CFigureGrid
{
public:
    // Side of a small cell in world units.
    static constexpr int32_t CELL_SIZE = 16;

    // A grid over a field of nWidth x nHeight world units, empty.
    void Init(int32_t nWidth, int32_t nHeight);
    // Takes every figure out.
    void Clear();

    // The figure is listed (bListed: in some cell of the battlefield, army index nArmy in 0..3) under
    // the rectangle; it was listed before (bWasListed) under the old rectangle. Enters, moves or takes
    // it out accordingly.
    void Update(CUnit* pUnit, int32_t nArmy, bool bWasListed, const CRect& oldRect, bool bListed,
                const CRect& newRect);

    // The OR of each met figure's bits other than pAsking's (kindBits(figure, army index)), for the
    // figures whose rectangles meet the rectangle (CRect::Intersects).
    template <class KindBits>
    int32_t CollectBits(const CRect& rect, const CUnit* pAsking, KindBits kindBits) const
    {
        int32_t nBits = 0;
        ForEachMeeting(rect,
                       [&](const SEntry& e)
                       {
                           if (e.pUnit != pAsking)
                               nBits |= kindBits(*e.pUnit, e.nArmy);
                           return true;
                       });
        return nBits;
    }
    // Whether a figure other than pIgnore meets the rectangle.
    bool IsMetByOther(const CRect& rect, const CAttackableObj* pIgnore) const;

    // The number of entries (a figure counts once per small cell it touches).
    size_t GetEntryCount() const;

private:
    struct SEntry
    {
        int32_t nLeft, nTop, nRight, nBottom;
        CUnit* pUnit;
        int32_t nArmy;
    };
    struct SRange
    {
        int32_t nFirstCol, nLastCol, nFirstRow, nLastRow;
        bool operator==(const SRange&) const = default;
    };

    SRange RangeOf(const CRect& rect) const
    {
        return SRange{std::clamp(rect.left, 0, m_nWidth - 1) / CELL_SIZE,
                      std::clamp(rect.right, 0, m_nWidth - 1) / CELL_SIZE,
                      std::clamp(rect.top, 0, m_nHeight - 1) / CELL_SIZE,
                      std::clamp(rect.bottom, 0, m_nHeight - 1) / CELL_SIZE};
    }
    std::vector<SEntry>& CellAt(int32_t nCol, int32_t nRow)
    {
        return m_Cells[static_cast<size_t>(nRow) * static_cast<size_t>(m_nColumns) +
                       static_cast<size_t>(nCol)];
    }
    const std::vector<SEntry>& CellAt(int32_t nCol, int32_t nRow) const
    {
        return m_Cells[static_cast<size_t>(nRow) * static_cast<size_t>(m_nColumns) +
                       static_cast<size_t>(nCol)];
    }
    void Add(CUnit* pUnit, int32_t nArmy, const CRect& rect);
    void Remove(const CUnit* pUnit, const CRect& rect);

    // Calls visit(entry) for each entry whose rectangle meets the rectangle, until visit answers false
    // (a figure touching several cells of the range may be visited once for each).
    template <class Visit> void ForEachMeeting(const CRect& q, Visit visit) const
    {
        if (m_Cells.empty() || q.left > q.right || q.top > q.bottom)
            return;
        const SRange range = RangeOf(q);
        for (int32_t nRow = range.nFirstRow; nRow <= range.nLastRow; ++nRow)
            for (int32_t nCol = range.nFirstCol; nCol <= range.nLastCol; ++nCol)
                for (const SEntry& e : CellAt(nCol, nRow))
                    if (e.nLeft <= q.right && q.left <= e.nRight && e.nTop <= q.bottom &&
                        q.top <= e.nBottom && !visit(e))
                        return;
    }

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    // Row-major: the cell of (column, row) is m_Cells[row * columns + column].
    std::vector<std::vector<SEntry>> m_Cells;
};
