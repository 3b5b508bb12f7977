// The battlefield's movement questions on its two path maps: passable points near a wanted point (ring
// searches), way points of long routes, routes for figures, and the validation of the terrain
// objects' defence points. Also the terrain invariants and the terrain part of the state hash.
#include "battle/Battlefield.h"

#include "army/Army.h"
#include "base/Hash.h"
#include "base/Vector2d.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/TerrainRectDB.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
// Whether the object is expected in the cells of its current rectangles. Every object is, except a flag
// that still stands in the state it was planted in: planting enters no cells, and only the flag's first
// change of state (its fall) enters it in the cells of its new rectangles, as any object's does.
bool IsInCells(const CTerrain& terrain)
{
    return dynamic_cast<const CFlag*>(&terrain) == nullptr || terrain.GetState() != 0;
}

// Walks the rings of radius 1 .. nRings round the cell clockwise from each ring's top-left corner
// (top side left to right, right side downwards, bottom side right to left, left side upwards) and
// answers the centre of the first cell that passes. Rings that lie wholly beyond the grid only meet
// cells met before (a map clamps them to its border, a strict map refuses them), so the walk stops
// there however large the range.
template <class Test>
bool RingSearch(const CPathMapInformation& map, const CPt2i& c, int nRings, Test test, CPt2i& found)
{
    const int nCols = map.GetNumColumns();
    const int nRows = map.GetNumRows();
    if (nCols <= 0 || nRows <= 0)
        return false;
    const int64_t nOutX = c.x < 0 ? -int64_t(c.x) : (c.x >= nCols ? int64_t(c.x) - nCols + 1 : 0);
    const int64_t nOutY = c.y < 0 ? -int64_t(c.y) : (c.y >= nRows ? int64_t(c.y) - nRows + 1 : 0);
    const int64_t nUseful = std::max(nOutX, nOutY) + std::max(nCols, nRows) + 1;
    const int nLast = static_cast<int>(std::min<int64_t>(nRings, nUseful));
    auto tryCell = [&](int dx, int dy)
    {
        const CPt2i cell(c.x + dx, c.y + dy);
        if (!test(cell))
            return false;
        found = map.CellToWorld(cell);
        return true;
    };
    for (int r = 1; r <= nLast; ++r)
    {
        for (int dx = -r; dx <= r - 1; ++dx)
            if (tryCell(dx, -r))
                return true;
        for (int dy = -r; dy <= r - 1; ++dy)
            if (tryCell(r, dy))
                return true;
        for (int dx = r; dx >= -r + 1; --dx)
            if (tryCell(dx, r))
                return true;
        for (int dy = r; dy >= -r + 1; --dy)
            if (tryCell(-r, dy))
                return true;
    }
    return false;
}

// World points of the searches are kept within this of the origin (a wanted point may be anything).
constexpr int POINT_LIMIT = 1 << 24;

CPt2i Bounded(const CPt2i& p)
{
    return CPt2i(std::clamp(p.x, -POINT_LIMIT, POINT_LIMIT), std::clamp(p.y, -POINT_LIMIT, POINT_LIMIT));
}

// A wanted point of a ring search, kept within one field's size of the field: the rings round a point
// far outside would only meet the grid's border cells again and again (a search round such a point
// starts from the nearest point of that margin).
CPt2i NearField(const CPt2i& p, int nWidth, int nHeight)
{
    const int w = std::max(nWidth, 1);
    const int h = std::max(nHeight, 1);
    return CPt2i(std::clamp(p.x, -w, 2 * w), std::clamp(p.y, -h, 2 * h));
}
} // namespace

CPt2i CBattlefield::FindValidPointOnUnitMap(const CPt2i& pt, const CAttackableObj* pObject, int nRange,
                                            bool bStrict) const
{
    const CPathMapInformation& map = m_Info.m_UnitPathMap;
    const CPt2i p = NearField(pt, m_nWidth, m_nHeight);
    if (pObject != nullptr && nRange == 10000 &&
        map.IsPassableFor(map.WorldToCell(Bounded(pObject->GetPosition())), bStrict))
        nRange = WLIB_GetDistance(Bounded(pObject->GetPosition()), p);
    const int nRings = GetRingCount(nRange, 16);
    if (map.IsPassableFor(map.WorldToCell(p), bStrict))
        return pt;
    CPt2i found;
    if (RingSearch(map, map.WorldToCell(p), nRings, [&](const CPt2i& c) { return map.IsPassableFor(c, bStrict); },
                   found))
        return found;
    return pObject != nullptr ? pObject->GetPosition() : CPt2i(-1000, -1000);
}

CPt2i CBattlefield::FindValidPointForDivision(const CPt2i& pt, const CPt2i* pPosition, int nRange) const
{
    const CPathMapInformation& map = m_Info.m_DivisionPathMap;
    const CPt2i p = NearField(pt, m_nWidth, m_nHeight);
    if (nRange == 10000 && pPosition != nullptr)
        nRange = WLIB_GetDistance(Bounded(*pPosition), p);
    const int nRings = GetRingCount(nRange, 128);
    if (map.IsPassable(map.WorldToCell(p)))
        return pt;
    CPt2i found;
    if (RingSearch(map, map.WorldToCell(p), nRings, [&](const CPt2i& c) { return map.IsPassable(c); }, found))
        return found;
    return pPosition != nullptr ? *pPosition : CPt2i(-1000, -1000);
}

CPt2i CBattlefield::FindValidPointForUnit(const CPt2i& pt, const CPt2i& battalionPosition, int nRange) const
{
    return FindValidPointForDivision(pt, &battalionPosition, nRange);
}

CRect CBattlefield::GetRectAhead(const CPt2i& a, const CPt2i& b)
{
    static constexpr int offsets[8][2] = {{0, -150}, {150, -150}, {150, 0},   {150, 150},
                                         {0, 150},  {-150, 150}, {-150, 0}, {-150, -150}};
    const COrientation facing = WLIB_GetOrientation(a, b);
    const int nOctant = ((WLIB_RoundF(facing.GetDegrees() * 0.022222223f) % 8) + 8) % 8;
    return CRect(a.x - 140 + offsets[nOctant][0], a.y - 140 + offsets[nOctant][1], a.x + 140 + offsets[nOctant][0],
                 a.y + 140 + offsets[nOctant][1]);
}

void CBattlefield::MakeWayPoints(const CPt2i& fromIn, const CPt2i& toIn, CPt2iList& out) const
{
    const CPathMapInformation& map = m_Info.m_UnitPathMap;
    const CPt2i from = Bounded(fromIn);
    const CPt2i to = Bounded(toIn);
    // Each step covers up to 295 units when the ground is open; a few more allow for detours.
    const double dDistance = WLIB_Distance(from.x, from.y, to.x, to.y);
    const int64_t nMaxSteps = static_cast<int64_t>(std::ceil(dDistance / 295.0)) + 8;
    CPt2i cur = from;
    for (int64_t nStep = 0;; ++nStep)
    {
        const CPt2i d = to - cur;
        if (std::abs(d.x) <= 300 && std::abs(d.y) <= 300)
            break;
        if (nStep >= nMaxSteps)
        {
            WLIB_Log(75, "CBattlefield::MakeWayPoints - no way from (%d, %d) to (%d, %d) within %lld steps\n",
                     from.x, from.y, to.x, to.y, static_cast<long long>(nMaxSteps));
            break;
        }
        CVector2d v(d);
        v.SetLength(295.0);
        const CVector2d half = v * 0.5;
        auto turned = [](CVector2d w, double dDegrees)
        {
            w.Rotate(dDegrees, false);
            return CPt2i(w);
        };
        const CPt2i candidates[6] = {cur + CPt2i(v),          cur + CPt2i(d.x / 2, d.y / 2),
                                     cur + turned(v, 20.0),   cur + turned(v, -20.0),
                                     cur + turned(half, 20.0), cur + turned(half, -20.0)};
        CPt2i next(-1000, -1000);
        bool bFound = false;
        for (const CPt2i& c : candidates)
            if (map.IsPassableWorld(c))
            {
                next = c;
                bFound = true;
                break;
            }
        if (!bFound)
        {
            const CRect ahead = GetRectAhead(cur, to);
            next = map.FindPassableCell(ahead, ahead.ClampPoint(to), true);
        }
        // No passable point ahead: the route goes straight to the end from here.
        if (next == CPt2i(-1000, -1000) || next == to)
            break;
        out.PushBack(next);
        cur = next;
    }
    out.PushBack(to);
}

bool CBattlefield::FindPath(const CPt2i& from, const CPt2i& to, CPt2iList& path, int nBudget)
{
    const CPathMapInformation& map = m_Info.m_UnitPathMap;
    ++m_pContext->nPathRequests;
    if (map.GetPathDB() == nullptr)
    {
        // A request that cannot search (no limit, an end on a blocked cell) fails at once.
        if (nBudget < 1 || !map.IsPassableWorld(from) || !map.IsPassableWorld(to))
            return m_PathFinder.FindPath(from, to, true, path, map, nBudget);
        const CPt2i startCell = map.WorldToCell(from);
        const CPt2i goalCell = map.WorldToCell(to);
        bool bFound = false;
        if (m_RouteCache.Recall(startCell, goalCell, to, nBudget, &bFound, path))
            return bFound;
        CPt2iList route;
        int nIterations = 0;
        bFound = m_PathFinder.FindPath(from, to, true, route, map, nBudget, &nIterations);
        const std::vector<CPt2i> points(route.begin(), route.end());
        m_RouteCache.Remember(startCell, goalCell, nBudget, bFound, nIterations, points);
        path.AppendList(route);
        return bFound;
    }
    CPt2iList wayPoints;
    MakeWayPoints(from, to, wayPoints);
    CPt2i prev = from;
    for (const CPt2i& w : wayPoints)
    {
        if (!IsLineBlocked(prev, w))
            path.PushBack(w);
        else
        {
            int nCost = 0;
            if (!m_PathFinder.FindPath(prev, w, true, path, map, nBudget, &nCost))
                return false;
            nBudget -= nCost;
        }
        prev = w;
    }
    return true;
}

bool CBattlefield::FindPathBetween(const CPt2i& from, const CPt2i& to, int nIgnored, int nBudget, CPt2iList& path)
{
    (void)nIgnored;
    if (!path.IsEmpty())
        path.Clear();
    const CPt2i end = FindValidPointOnUnitMap(to, nullptr, 10000, true);
    const CPt2i start = FindValidPointOnUnitMap(from, nullptr, 10000, true);
    FindPath(start, end, path, nBudget);
    return !path.IsEmpty();
}

CPt2i CBattlefield::ValidDefensePoint(const CPt2i& ptIn, const CTerrain& terrain) const
{
    const CPathMapInformation& map = m_Info.m_UnitPathMap;
    const CPt2i p = Bounded(ptIn);
    if (map.IsPassableWorld(p))
        return ptIn;
    if (terrain.IsDirectional())
    {
        CPt2i dir;
        dir.SetFromOrientation(terrain.GetFacing(), 5.0, true);
        for (int k = 1; k <= 100; ++k)
        {
            const CPt2i q(p.x - k * dir.x, p.y - k * dir.y);
            if (map.IsPassableWorld(q))
                return q;
        }
    }
    else
    {
        CPt2i dirs[8];
        for (int a = 0; a < 8; ++a)
            dirs[a].SetFromOrientation(COrientation(8, a), 5.0, true);
        for (int k = 1; k <= 99; ++k)
            for (const CPt2i& dir : dirs)
            {
                const CPt2i q(p.x - k * dir.x, p.y - k * dir.y);
                if (map.IsPassableWorld(q))
                    return q;
            }
    }
    WLIB_Log(75, "Invalid Pt at (%d, %d)\n", ptIn.x, ptIn.y);
    return ptIn;
}

void CBattlefield::ValidAllDefensePoints()
{
    WLIB_Log(25, "Entering CBattlefield::ValidAllDefensePoints\n");
    for (CTerrain* pTerrain : m_TerrainObjs)
    {
        CPt2iList& points = pTerrain->GetDefensePoints();
        CPt2iList valid;
        while (!points.IsEmpty())
            valid.PushBack(ValidDefensePoint(points.PopFront(), *pTerrain));
        const CPt2i approach = ValidDefensePoint(pTerrain->GetApproachPoint(), *pTerrain);
        pTerrain->SetApproachPoint(approach);
        points.SetRefPoint(approach);
        if (!valid.IsEmpty())
            points.InsertAllByDistance(valid);
    }
}

std::string CBattlefield::CheckTerrainInvariants() const
{
    // Each object's index in the battlefield's list (looked up by address, never iterated).
    std::unordered_map<const CTerrain*, size_t> index;
    std::vector<const CTerrain*> objects(m_TerrainObjs.begin(), m_TerrainObjs.end());
    for (size_t i = 0; i < objects.size(); ++i)
        if (!index.emplace(objects[i], i).second)
            return "every terrain object is held once";
    std::vector<int> listed(objects.size(), 0);
    std::vector<const CTerrain*> scratch;
    for (int c = 0; c < m_nColumns; ++c)
        for (int r = 0; r < m_nRows; ++r)
        {
            const CTerrainList& list = GetCell(c, r).GetTerrain();
            scratch.assign(list.begin(), list.end());
            std::sort(scratch.begin(), scratch.end());
            if (std::adjacent_find(scratch.begin(), scratch.end()) != scratch.end())
                return "no cell lists a terrain object twice";
            for (const CTerrain* pTerrain : list)
            {
                auto it = index.find(pTerrain);
                if (it == index.end())
                    return "cells list only terrain objects of the battlefield";
                bool bInRange = false;
                for (const CRect& rect : pTerrain->GetStateRects(-1))
                {
                    const CCellRange range = GetCellRange(rect);
                    bInRange = bInRange || (c >= range.nFirstCol && c <= range.nLastCol && r >= range.nFirstRow &&
                                            r <= range.nLastRow);
                }
                if (!bInRange || !IsInCells(*pTerrain))
                    return "terrain objects are listed only in the cells of their current rectangles";
                ++listed[it->second];
            }
        }
    std::vector<uint8_t> mask(static_cast<size_t>(std::max(m_nColumns * m_nRows, 0)));
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const CTerrain* pTerrain = objects[i];
        int nExpected = 0;
        if (IsInCells(*pTerrain))
        {
            std::fill(mask.begin(), mask.end(), 0);
            for (const CRect& rect : pTerrain->GetStateRects(-1))
            {
                const CCellRange range = GetCellRange(rect);
                for (int c = range.nFirstCol; c <= range.nLastCol; ++c)
                    for (int r = range.nFirstRow; r <= range.nLastRow; ++r)
                    {
                        uint8_t& m = mask[static_cast<size_t>(c) * static_cast<size_t>(m_nRows) + static_cast<size_t>(r)];
                        nExpected += m == 0 ? 1 : 0;
                        m = 1;
                    }
            }
        }
        if (listed[i] != nExpected)
            return "every terrain object is registered once in each cell of its current rectangles";
        const int nState = pTerrain->GetState();
        const int nTarget = pTerrain->GetTargetState();
        if (nState < 0 || nState >= CTerrain::STATE_COUNT || nTarget < 0 || nTarget >= CTerrain::STATE_COUNT)
            return "terrain states within 0..4";
        if (pTerrain->HasState(0) && (!pTerrain->HasState(nState) || !pTerrain->HasState(nTarget)))
            return "terrain objects are only in states they have";
        if (pTerrain->IsAttackable())
        {
            if (pTerrain->GetHitPoints() < 0)
                return "terrain hit points not below 0";
            const bool bFalling = nTarget == CTerrain::STATE_DESTROYING || nTarget == CTerrain::STATE_DESTROYED;
            if (pTerrain->GetHitPoints() > 0 && bFalling)
                return "a falling terrain object has no hit points left";
        }
        if (const auto* pFlag = dynamic_cast<const CFlag*>(pTerrain))
        {
            const bool bFalling = nTarget == CTerrain::STATE_DESTROYING || nTarget == CTerrain::STATE_DESTROYED;
            if (pFlag->GetHitPoints() < 0 || (pFlag->GetHitPoints() > 0 && bFalling))
                return "flag hit points agree with its state";
            if (pFlag->GetLastHitFrame() != -1000 && pFlag->GetPreviousHitFrame() > pFlag->GetLastHitFrame())
                return "flag hit frames in order";
            const CArmy* pOwner = pFlag->GetOwner();
            if (pOwner != nullptr)
            {
                if (pOwner->GetFlag(0) != pFlag && pOwner->GetFlag(1) != pFlag)
                    return "a flag is one of its army's two flags";
                if (!pOwner->AreFlagsUp())
                    for (int k = 0; k < 2; ++k)
                        if (pOwner->GetFlag(k) != nullptr && pOwner->GetFlag(k)->GetHitPoints() > 0)
                            return "an army whose flags are down has lost both";
            }
        }
    }
    return std::string();
}
