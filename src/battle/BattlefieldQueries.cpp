// The battlefield's spatial queries: occupancy, free places, collections of figures by side, force
// shares, terrain along a line, the projectile trace, the proximity flags, facing bands and the
// ground. Every rectangle query walks the cells of the rectangle's range, columns outer, rows inner.
#include "army/Army.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

// Merges the occupancy bits of the cells under the rectangle, then adds impassable ground from the
// unit path map as OCC_SOLID. Unlike IsRectOccupied it cannot stop at the first hit, because a
// later cell may add a different bit.
int32_t CBattlefield::GetOccupancy(const CRect& rect, const CUnit* pAsking) const
{
    int32_t nBits = 0;
    const CCellRange range = GetCellRange(rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
            nBits |= GetCell(c, r).GetOccupancy(rect, rect, pAsking);
    // The path map can contribute only OCC_SOLID, so its walk is skipped once a cell has reported
    // that bit.
    if ((nBits & OCC_SOLID) == 0 && IsRectBlockedOnPathMap(rect))
        nBits |= OCC_SOLID;
    return nBits;
}

bool CBattlefield::IsFootprintBlocked(const CRect& rect, const CUnit* pAsking) const
{
    return IsRectOccupied(rect, pAsking);
}

// Asks the cells first and the path map last. pIgnore reaches the cells only: ignoring an object
// does not make impassable ground under it free.
bool CBattlefield::IsRectOccupied(const CRect& rect, const CAttackableObj* pIgnore) const
{
    const CCellRange range = GetCellRange(rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
            if (GetCell(c, r).IsRectOccupied(rect, pIgnore))
                return true;
    return IsRectBlockedOnPathMap(rect);
}

namespace
{
// A world coordinate's path-map cell as CPathMapInformation::WorldToCell finds it (truncating
// division), by a shift for a coordinate not below 0 when the cell side is a power of two.
[[gnu::always_inline]] inline int32_t PathCellOf(int32_t v, int32_t nSide)
{
    // For 37 and a side of 16 both ways give 2. Below 0 they differ: -5 / 16 is 0 but -5 >> 4 is
    // -1, so negative coordinates must take the division to stay in step with WorldToCell.
    if (v >= 0 && nSide > 0 && (nSide & (nSide - 1)) == 0)
        return v >> std::countr_zero(static_cast<uint32_t>(nSide));
    return v / nSide;
}
} // namespace

// Tests the path-map cells from the one holding the top-left corner to the one holding the
// bottom-right corner, both included. With a side of 16, a rectangle from x 10 to 32 covers
// columns 0 to 2, as its right edge already lies in column 2.
bool CBattlefield::IsRectBlockedOnPathMap(const CRect& rect) const
{
    const CPathMapInformation& map = m_Info.m_UnitPathMap;
    if (!map.HasCells())
        return true; // no path map yet: nothing is known to be passable
    const CSize2i& side = map.GetCellSize();
    const CPt2i tl(PathCellOf(rect.left, side.cx), PathCellOf(rect.top, side.cy));
    const CPt2i br(PathCellOf(rect.right, side.cx), PathCellOf(rect.bottom, side.cy));
    // Cells beyond the grid are clamped into it by the map; the walk itself stays within the grid's
    // span around it so that a far-away rectangle costs no more than the grid.
    const int nFirstX = std::max(tl.x, -1);
    const int nLastX = std::min(br.x, map.GetNumColumns());
    const int nFirstY = std::max(tl.y, -1);
    const int nLastY = std::min(br.y, map.GetNumRows());
    for (int x = nFirstX; x <= nLastX; ++x)
        for (int y = nFirstY; y <= nLastY; ++y)
            if (!map.IsPassable(CPt2i(x, y)))
                return true;
    return false;
}

// Tests a 10 by 10 square round the point, then randomly shifted copies from a range that widens
// by 3 units with each failure. The number of random draws therefore depends on how crowded the
// place is.
CPt2i CBattlefield::FindFreePlace(const CPt2i& pt) const
{
    const CRect first = CRect(-5, -5, 5, 5) + pt;
    CRect square = first;
    int k = 0;
    int nTries = 1;
    while (IsRectOccupied(square, nullptr))
    {
        // nTries includes the unshifted square. When the limit is reached the wanted point is
        // returned although it is occupied, so a caller cannot take the result as proof of a free
        // place.
        if (nTries >= BATTLEFIELD_MAX_PLACE_TRIES)
        {
            WLIB_Log(75, "CBattlefield::FindFreePlace - no free place near (%d, %d) after %d tries\n", pt.x,
                     pt.y, nTries);
            return pt;
        }
        ++nTries;
        k += 3;
        const CPt2i offset = CRect(-k, -k, k, k).GetRandomPoint(0, __FILE__, __LINE__);
        // The shift is applied to the first square, not to the last one tried, so the tries stay
        // round the wanted point: within 3 units for the second, within 6 for the third.
        square = first + offset;
    }
    return square.GetCenter();
}

// Answers from the unit path map alone; figures and terrain objects in the cells are not asked.
// FindPath uses it to accept a straight leg between way points without a search, so a map without
// cells must count as blocked.
bool CBattlefield::IsLineBlocked(const CPt2i& a, const CPt2i& b) const
{
    const CPathMapInformation& map = m_Info.m_UnitPathMap;
    if (!map.HasCells())
        return true;
    return map.IsLineBlocked(a, b, true);
}

// Sorts the figures into two lists from nPlayer's point of view, the decision being made in each
// cell. Nothing is cleared here, so callers that want only this rectangle's figures pass empty
// lists.
void CBattlefield::CollectUnitsInRect(const CRect& rect, CUnitList& allied, CUnitList& other,
                                      int nPlayer) const
{
    const CCellRange range = GetCellRange(rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
            GetCell(c, r).CollectUnitsInRect(rect, allied, other, nPlayer);
}

void CBattlefield::CollectUnitsOfPlayersInRect(const CRect& rect, const CPlayerSet& players,
                                               CUnitList& out) const
{
    // The set's army indexes in ascending order, as a mask (indexes outside 0..3 list no figures).
    uint32_t nMask = 0;
    // Army j becomes bit j, so the set {0, 2} gives the mask 5. The range test also keeps negative
    // or large indexes out of the shift.
    for (int32_t j : players)
        if (j >= 0 && j < CBattlefieldCell::ARMY_COUNT)
            nMask |= 1u << j;
    CollectUnitsOfPlayersInRect(rect, nMask, out);
}

void CBattlefield::CollectUnitsOfPlayersInRect(const CRect& rect, uint32_t nPlayerMask, CUnitList& out) const
{
    const CCellRange range = GetCellRange(rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
            GetCell(c, r).CollectUnitsOfPlayers(rect, nPlayerMask, out);
}

// The army's alliance mask selects the lists to read, so pArmy must not be null.
void CBattlefield::CollectAlliedUnitsInRect(const CRect& rect, CUnitList& out, const CArmy* pArmy) const
{
    CollectUnitsOfPlayersInRect(rect, pArmy->GetAlliedPlayerMask(), out);
}

void CBattlefield::CollectEnemyUnitsInRect(const CRect& rect, CUnitList& out, const CArmy* pArmy) const
{
    CollectUnitsOfPlayersInRect(rect, pArmy->GetEnemyPlayerMask(), out);
}

namespace
{
// The octant of a facing: the nearest multiple of 45 degrees, 0..7.
int OctantOf(const COrientation& facing)
{
    // 100 degrees is 2.22 steps and gives octant 2; 350 degrees is 7.78 steps, rounds to 8 and
    // must wrap to 0.
    const int n = WLIB_RoundF(facing.GetDegrees() * COrientation::ONE_OVER_45) % 8;
    // The remainder of a negative number is negative in C++: -45 degrees gives -1, which becomes
    // 7.
    return n < 0 ? n + 8 : n;
}
} // namespace

// Builds a square of side s that touches pt and extends in the facing's direction, where octant 0
// points to smaller y and octant 2 to larger x. Straight facings have pt in the middle of the near
// side, diagonal ones at a corner. For s 100 at (500, 500), octant 0 gives (450, 400) to (550,
// 500) and octant 1 gives (500, 400) to (600, 500).
CRect CBattlefield::GetRectAhead(const COrientation& facing, int s, const CPt2i& pt)
{
    const int h = s / 2;
    const int x = pt.x;
    const int y = pt.y;
    switch (OctantOf(facing))
    {
    case 0:
        return CRect(x - h, y - s, x + h, y);
    case 1:
        return CRect(x, y - s, x + s, y);
    case 2:
        return CRect(x, y - h, x + s, y + h);
    case 3:
        return CRect(x, y, x + s, y + s);
    case 4:
        return CRect(x - h, y, x + h, y + s);
    case 5:
        return CRect(x - s, y, x, y + s);
    case 6:
        return CRect(x - s, y - h, x, y + h);
    default:
        return CRect(x - s, y - s, x, y);
    }
}

void CBattlefield::CollectEnemyUnitsAhead(const COrientation& facing, int nSize, int nPlayer, const CPt2i& pt,
                                          CUnitList& out) const
{
    // Needed only because the collection fills two lists; the allied figures are dropped and the
    // others go to the caller.
    CUnitList allied;
    CollectUnitsInRect(GetRectAhead(facing, nSize, pt), allied, out, nPlayer);
}

// Returns the allied part of the summed attack and defence values in the rectangle. All four
// result pointers are written unconditionally, so none may be null.
float CBattlefield::GetForceShareInRect(int nPlayer, const CRect& rect, int* pnAlliedAttack,
                                        int* pnAlliedDefence, int* pnOtherAttack, int* pnOtherDefence) const
{
    *pnAlliedAttack = 0;
    *pnAlliedDefence = 0;
    *pnOtherAttack = 0;
    *pnOtherDefence = 0;
    CUnitList allied;
    CUnitList other;
    CollectUnitsInRect(rect, allied, other, nPlayer);
    for (const CUnit* pUnit : allied)
    {
        *pnAlliedAttack += pUnit->GetAttackValue();
        *pnAlliedDefence += pUnit->GetDefenceValue();
    }
    for (const CUnit* pUnit : other)
    {
        *pnOtherAttack += pUnit->GetAttackValue();
        *pnOtherDefence += pUnit->GetDefenceValue();
    }
    const int a = *pnAlliedAttack + *pnAlliedDefence;
    const int e = *pnOtherAttack + *pnOtherDefence;
    // Empty ground counts as even, which also keeps 0 / 0 out of the division below. With both
    // sides present, 30 against 90 gives 0.25.
    if (a == 0 && e == 0)
        return 0.5f;
    if (e == 0)
        return 1.0f;
    if (a == 0)
        return 0.0f;
    return static_cast<float>(a) / static_cast<float>(a + e);
}

// A terrain object is registered in each cell its current rectangles touch, so this walk can meet
// the same object more than once.
void CBattlefield::CollectTerrainInRect(const CRect& rect, CTerrainList& out) const
{
    const CCellRange range = GetCellRange(rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
            GetCell(c, r).CollectTerrainInRect(rect, out);
}

bool CBattlefield::IsLineBlockedByTerrain(const CPt2i& a, const CPt2i& b) const
{
    // Ends this close together count as clear, even beside or inside a terrain rectangle.
    if (WLIB_IsInRange(a, b, 8))
        return false;
    CRect bounds(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    // The margin gives a horizontal or vertical line, whose box has no thickness, an area to
    // collect from. The box only preselects; the segment test below decides.
    bounds.InflateSides(10, 10, 10, 10);
    CTerrainList terrain;
    CollectTerrainInRect(bounds, terrain);
    // The segment test takes its points from left to right.
    const CPt2i& p1 = a.x <= b.x ? a : b;
    const CPt2i& p2 = a.x <= b.x ? b : a;
    for (const CTerrain* pTerrain : terrain)
        for (const CRect& rect : pTerrain->GetStateRects(-1))
            if (WLIB_LineIntersectsRect(p1, p2, rect))
                return true;
    return false;
}

// Steps along the shot and answers the figure or the terrain object that stops it, at most one of
// the two being set. Both are null when nothing does.
std::pair<CUnit*, CTerrain*> CBattlefield::TraceProjectile(const CPt2i& start, const CPt2i& end,
                                                           const CUnit* pShooter, double dHeight,
                                                           int* pnPassedTerrain) const
{
    const double d = WLIB_Distance(start.x, start.y, end.x, end.y);
    // A shot that does not leave its start traces nothing.
    if (!(d > 0.0))
        return {nullptr, nullptr};
    // k is the fraction of the way covered by one step. With a distance of 100 and a step of 8, k
    // is 0.08 and n is 12.
    const double k = m_nTraceStep / d;
    const int n = WLIB_Trunc(1.0 / k);
    const double stepX = k * (end.x - start.x);
    const double stepY = k * (end.y - start.y);
    // Starting one step back makes the first pass of the loop test the start itself. In the
    // example above the tested points lie 0, 8, ... 88 units along the way.
    double px = start.x - stepX;
    double py = start.y - stepY;
    const COrientation flight = WLIB_GetOrientation(start, end);
    if (n < 1)
        return {nullptr, nullptr};
    // Every step's point lies between the ends (within rounding), so a cell's figures whose rectangles
    // contain no point of the ends' box, widened by 2, are never the answer: the figure test of each
    // step scans the cell's others only, taken when the trace enters the cell (the cells do not change
    // during the trace). A cell with more of them than the buffer holds is asked at each step.
    const CRect box(std::min(start.x, end.x) - 2, std::min(start.y, end.y) - 2, std::max(start.x, end.x) + 2,
                    std::max(start.y, end.y) + 2);
    constexpr int MAX_TRACE_UNITS = 64;
    CBattlefieldCell::SUnitRect candidates[MAX_TRACE_UNITS];
    int nCandidates = -1;
    const CBattlefieldCell* pCandidateCell = nullptr;
    for (int i = 1; i <= n; ++i)
    {
        px += stepX;
        py += stepY;
        const CPt2i q(WLIB_Round(px), WLIB_Round(py));
        // Points off the field are skipped rather than ending the trace, so a shot that starts
        // outside can still enter. The test also keeps the cell indexes below valid.
        if (q.x < 0 || q.x >= m_nWidth || q.y < 0 || q.y >= m_nHeight)
            continue;
        const CBattlefieldCell& cell = GetCell(q.x / m_nCellSize, q.y / m_nCellSize);
        if (&cell != pCandidateCell)
        {
            pCandidateCell = &cell;
            nCandidates = cell.CollectUnitsAtPointsOf(box, candidates, MAX_TRACE_UNITS);
        }
        // Terrain is asked before figures, so at the same step an object can stop the shot ahead
        // of a figure standing there.
        CTerrain* pTerrain = cell.GetTerrainAtPoint(q, false);
        if (pTerrain != nullptr)
        {
            // A height of -1.0 switches the height comparison off. Otherwise terrain must lie
            // within 3 units of the shot's height, while figures below are allowed 9.
            const bool bAtHeight =
                dHeight == -1.0 || std::abs(GetAltitude(pTerrain->GetPosition(), true) - dHeight) < 3.0;
            // A directional object facing roughly along the flight lets the shot through: a
            // difference of 2 passes, 3 can block.
            const bool bFacesShot =
                !pTerrain->IsDirectional() || pTerrain->GetFacing().GetDifference16(flight) > 2;
            if (bAtHeight && bFacesShot)
            {
                // The draw is repeated at each step that lies on an object, so a longer way across
                // it blocks more often. A block chance of 300 stops about 20 percent per step, or
                // about 49 percent over three steps. A chance of 1 or less cannot block, as the
                // lowest draw is 1.
                const int nDraw = WLIB_RandomInt(1, 1500, 0, __FILE__, __LINE__);
                if (nDraw < pTerrain->GetBlockChance())
                    return {nullptr, pTerrain};
                // Set here but not cleared anywhere in the trace, so the caller must set it to 0
                // beforehand. It can also be 1 when a later step is blocked or hits a figure.
                if (pnPassedTerrain != nullptr)
                    *pnPassedTerrain = 1;
            }
        }
        CUnit* pUnit = nullptr;
        // The candidates are complete only for points inside the box; for a point outside it, or
        // without a usable list, the cell itself is asked.
        if (nCandidates < 0 || q.x < box.left || q.x > box.right || q.y < box.top || q.y > box.bottom)
            pUnit = cell.GetUnitAtPoint(q);
        else
            for (int c = 0; c < nCandidates; ++c)
                if (candidates[c].rect.Contains(q))
                {
                    pUnit = candidates[c].pUnit;
                    break;
                }
        // The shooter does not stop its own shot, which matters because the first tested point is
        // the start.
        if (pUnit != nullptr && pUnit != pShooter)
        {
            if (dHeight == -1.0)
                return {pUnit, nullptr};
            if (std::abs(GetAltitude(pUnit->GetPosition(), true) - dHeight) < 9.0)
                return {pUnit, nullptr};
        }
    }
    return {nullptr, nullptr};
}

// Spreads the work over four frames: slot 6 is refreshed on frames 2, 6, 10 and so on, so a flag
// can be up to three frames old. The army test must come first, since IsEnemyNear dereferences the
// army.
void CBattlefield::UpdateUnitCloseToEnemiesFlags()
{
    const int32_t nFrame = m_pContext->nBattleFrame;
    for (CUnit* pUnit : m_Units)
        if (nFrame % 4 == pUnit->GetSlotIndex() % 4)
            pUnit->SetCloseToEnemies(pUnit->GetArmy() != nullptr &&
                                     IsEnemyNear(pUnit->GetPosition(), pUnit->GetArmy()));
}

// Works by whole cells: a figure anywhere in a cell touched by the 300-unit square counts, even if
// it stands farther away than 150 units. This makes it a cheap proximity test, not a distance
// check.
bool CBattlefield::IsEnemyNear(const CPt2i& pt, const CArmy* pArmy) const
{
    // The army indices that count, asked once rather than in every cell.
    int anEnemies[CBattlefieldCell::ARMY_COUNT];
    int nEnemies = 0;
    // Every army except the own one and those in the allied relation counts, so a relation that is
    // merely not allied is treated as hostile.
    for (int j = 0; j < CBattlefieldCell::ARMY_COUNT; ++j)
        if (j != pArmy->GetArmyId() && pArmy->GetRelation(j) != CArmy::RELATION_ALLIED)
            anEnemies[nEnemies++] = j;
    if (nEnemies == 0)
        return false;
    const CRect rect = CRect(-150, -150, 150, 150) + pt;
    const CCellRange range = GetCellRange(rect);
    for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
        for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
        {
            const CBattlefieldCell& cell = GetCell(c, r);
            for (int k = 0; k < nEnemies; ++k)
                if (!cell.GetUnits(anEnemies[k]).IsEmpty())
                    return true;
        }
    return false;
}

// Divides the rectangle into the left, middle and right band as seen when looking along the
// facing. Straight facings use three strips and diagonal ones three quadrants.
void CBattlefield::SplitRectByFacing(const CRect& rect, const COrientation& facing, CRect* pBand0,
                                     CRect* pBand1, CRect* pBand2)
{
    const int L = rect.left;
    const int T = rect.top;
    const int R = rect.right;
    const int B = rect.bottom;
    const CPt2i centre = rect.GetCenter();
    const int cx = centre.x;
    const int cy = centre.y;
    // Vertical strips, each one unit narrower than the one before.
    const int w = std::abs(R - L) / 3;
    // For a width of 300 the strips run 0 to 100, 101 to 200 and 201 to 299; the gap of 1 keeps
    // neighbouring strips from sharing an edge.
    const CRect s1(L, T, L + w, B);
    const CRect s2(s1.right + 1, T, s1.right + std::abs(s1.right - s1.left), B);
    const CRect s3(s2.right + 1, T, s2.right + std::abs(s2.right - s2.left), B);
    // Horizontal strips likewise.
    const int h = std::abs(B - T) / 3;
    const CRect h1(L, T, R, T + h);
    const CRect h2(L, h1.bottom + 1, R, h1.bottom + std::abs(h1.bottom - h1.top));
    const CRect h3(L, h2.bottom + 1, R, h2.bottom + std::abs(h2.bottom - h2.top));
    switch (OctantOf(facing))
    {
    case 0:
        *pBand0 = s1, *pBand1 = s2, *pBand2 = s3;
        break;
    // Facing up and right, the bands are the top-left, top-right and bottom-right quadrants; the
    // quadrant behind the facing belongs to no band.
    case 1:
        *pBand0 = CRect(L, T, cx, cy), *pBand1 = CRect(cx + 1, T, R, cy),
        *pBand2 = CRect(cx + 1, cy + 1, R, B);
        break;
    case 2:
        *pBand0 = h1, *pBand1 = h2, *pBand2 = h3;
        break;
    case 3:
        *pBand0 = CRect(cx, T, R, cy - 1), *pBand1 = CRect(cx, cy, R, B), *pBand2 = CRect(L, cy, cx - 1, B);
        break;
    // Looking towards larger y, the left hand is at larger x, so the strips of octant 0 come in
    // reverse order.
    case 4:
        *pBand0 = s3, *pBand1 = s2, *pBand2 = s1;
        break;
    case 5:
        *pBand0 = CRect(cx + 1, cy + 1, R, B), *pBand1 = CRect(L, cy + 1, cx, B),
        *pBand2 = CRect(L, T, cx, cy);
        break;
    case 6:
        *pBand0 = h3, *pBand1 = h2, *pBand2 = h1;
        break;
    default:
        *pBand0 = CRect(L, cy + 1, cx, B), *pBand1 = CRect(L, T, cx, cy), *pBand2 = CRect(cx + 1, T, R, cy);
        break;
    }
}

double CBattlefield::GetAltitude(const CPt2i& pt, bool bCentred) const
{
    CPt2i p = pt;
    // Moves a point measured from the field's corner to one measured from its centre: on a field
    // 4000 wide, x 1000 becomes -1000.
    if (bCentred)
        p = CPt2i(pt.x - m_nWidth / 2, pt.y - m_nHeight / 2);
    // The height table is taken from the altitude map once, on the first query, although the
    // method is const. Code that changes the altitude map afterwards must reset this flag, or the
    // old heights stay in use.
    if (!m_bGroundHeightsTaken)
    {
        m_GroundHeights = m_Info.m_AltitudeMap.GetPixelHeights();
        m_bGroundHeightsTaken = true;
    }
    return m_Info.m_AltitudeMap.GetAltitudeFromTable(p, true, m_GroundHeights);
}

// Hands the point to the altitude map unchanged, without the shift to the centre that GetAltitude
// can make.
bool CBattlefield::IsSlowingGround(const CPt2i& pt) const
{
    return m_Info.m_AltitudeMap.QueryPoint1(pt);
}
