// CBattlefieldCell: one square cell of the battlefield's grid. It lists the terrain objects with a
// rectangle in the cell (each once), the figures whose registered rectangle touches the cell (one list
// per army index 0..3) and further blocking rectangles. The lists own nothing. The per-cell queries
// answer for the cell's own lists; the battlefield combines them over a rectangle's cells.
//
// Beside each figure list the cell keeps a copy of every listed figure's registered rectangle, in
// the same order, so that the queries test rectangles that lie together instead of reaching into
// each figure (most figures of a crowded cell do not meet the rectangle asked about). The battlefield
// keeps the copies current (UpdateUnitRect after a move within the same cells); a figure is entered
// with the rectangle it is registered with at that moment.
#pragma once

#include "base/Pt2i.h"
#include "base/Rect.h"
#include "battle/SimKept.h"
#include "battle/Terrain.h"
#include "battle/UnitList.h"

#include <cstdint>
#include <set>
#include <vector>

class CAttackableObj;
class CUnit;

// The army indices of a battle (0..3) a query looks at, in ascending order.
using CPlayerSet = std::set<int32_t>;

// The copies of one figure list's rectangles, each side in an array of its own, so that a scan tests
// several rectangles at once.
class CCellRects
{
public:
    size_t size() const { return m_Left.size(); }
    CRect operator[](size_t i) const { return CRect(m_Left[i], m_Top[i], m_Right[i], m_Bottom[i]); }
    void PushBack(const CRect& r);
    void Set(size_t i, const CRect& r);
    void Erase(size_t i);
    void Clear();
    // pMeets[k] = 1 when rectangle nFirst + k meets q as CRect::Intersects finds, else 0, for k below
    // nCount (nFirst + nCount at most the size).
    void MarkMeeting(const CRect& q, size_t nFirst, size_t nCount, uint8_t* pMeets) const;
    // pMarks[k] = 1 when rectangle nFirst + k contains the point as CRect::Contains finds, else 0.
    void MarkContaining(const CPt2i& pt, size_t nFirst, size_t nCount, uint8_t* pMarks) const;

private:
    std::vector<int32_t> m_Left, m_Top, m_Right, m_Bottom;
};

class CBattlefieldCell
{
public:
    static constexpr int ARMY_COUNT = 4;

    CBattlefieldCell() = default;
    virtual ~CBattlefieldCell() = default;
    CBattlefieldCell(const CBattlefieldCell&) = delete;
    CBattlefieldCell& operator=(const CBattlefieldCell&) = delete;

    // Empties every list, deleting nothing.
    void Clear();
    // The simulated state (battle/SimState.h): the figures of each army index and the terrain objects
    // listed here, in their order (the queries walk them in it). The copies of the figures' rectangles
    // follow the figures (RebuildUnitRects); the blockers are the field's make-up.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("figures", self.m_Units...);
        v("terrain", self.m_Terrain...);
    }
    // Takes the rectangles' copies again from the listed figures' registered rectangles (after a copy).
    void RebuildUnitRects();
    // Appends the figure to the list of its army index, without a duplicate check. A figure whose
    // army index lies outside 0..3 belongs in no list and is not entered.
    void AddUnit(CUnit* pUnit);
    void RemoveUnit(CUnit* pUnit);
    // Copies the figure's registered rectangle again (it moved but stays in this cell).
    void UpdateUnitRect(const CUnit* pUnit);
    // Appends the object unless it is already in the cell.
    void AddTerrain(CTerrain* pTerrain);
    void RemoveTerrain(CTerrain* pTerrain);
    // Further obstacles: each counts as solid by its rectangle (not owned).
    void AddBlocker(const CRect* pRect) { m_Blockers.push_back(pRect); }

    // -1: the figures of all four lists; otherwise those of that army index (0 outside 0..3).
    int GetUnitCount(int nArmyIndex) const;
    const CUnitList& GetUnits(int nArmyIndex) const { return m_Units[nArmyIndex]; }
    // The copies of the listed figures' rectangles, in list order.
    const CCellRects& GetUnitRects(int nArmyIndex) const { return m_UnitRects[nArmyIndex]; }
    const CTerrainList& GetTerrain() const { return m_Terrain.Get(); }
    const std::vector<const CRect*>& GetBlockers() const { return m_Blockers; }

    // ---- queries over this cell ------------------------------------------------------------------
    // The first figure (army index 0..3, list order) whose registered rectangle contains the point.
    CUnit* GetUnitAtPoint(const CPt2i& pt) const;
    // A figure and the copy of its registered rectangle.
    struct SUnitRect
    {
        CRect rect;
        CUnit* pUnit;
    };
    // The figures whose registered rectangles contain a point of the box (every point with left <= x
    // <= right, top <= y <= bottom), in GetUnitAtPoint's order, written to pOut; their count, or -1
    // when there are more than nMax. For points in the box, the first of them whose rectangle
    // contains the point is GetUnitAtPoint's answer.
    int CollectUnitsAtPointsOf(const CRect& box, SUnitRect* pOut, int nMax) const;
    // The first terrain object one of whose rectangles contains the point: those of its current
    // state, or with bClosed its closed rectangles.
    CTerrain* GetTerrainAtPoint(const CPt2i& pt, bool bClosed) const;
    // The occupancy bits (CBattlefield::GetOccupancy) of everything in the cell.
    int32_t GetOccupancy(const CRect& outer, const CRect& inner, const CUnit* pAsking) const;
    // Whether a figure or terrain object other than pIgnore, or a blocker, meets the rectangle (the
    // first one found answers).
    bool IsRectOccupied(const CRect& rect, const CAttackableObj* pIgnore) const
    {
        if (MeetsOtherFigure(rect, pIgnore))
            return true;
        return (!m_Terrain.Get().IsEmpty() || !m_Blockers.empty()) && MeetsTerrainOrBlocker(rect, pIgnore);
    }
    // Present figures meeting the rectangle: into the allied list when their army is allied with the
    // player index (relation 1), else into the other list; each kept once.
    void CollectUnitsInRect(const CRect& rect, CUnitList& allied, CUnitList& other, int nPlayer) const;
    // Present figures of the army indices of the mask (bit j for index j; ascending) meeting the
    // rectangle, appended unless already in the list.
    void CollectUnitsOfPlayers(const CRect& rect, uint32_t nPlayerMask, CUnitList& out) const;
    // Each blocking terrain object once for every current-state rectangle that meets the rectangle.
    void CollectTerrainInRect(const CRect& rect, CTerrainList& out) const;

private:
    // The parts of IsRectOccupied: a listed figure other than pIgnore; a terrain object other than
    // pIgnore, or a blocker.
    bool MeetsOtherFigure(const CRect& rect, const CAttackableObj* pIgnore) const;
    bool MeetsTerrainOrBlocker(const CRect& rect, const CAttackableObj* pIgnore) const;

    // Written only when a figure or an object enters or leaves the cell, which most frames do not do
    // to most cells: the state hash keeps their digests between writes.
    CSimKept<CTerrainList> m_Terrain;
    CSimKept<CUnitList[ARMY_COUNT]> m_Units;
    CCellRects m_UnitRects[ARMY_COUNT];
    std::vector<const CRect*> m_Blockers;
};
