// CWorldArmyRoutes, the planning half: the reach flood, the route to a target (reach map, one grid
// search, the highway graph's legs), the splice through the reach map, re-planning and the supply path.
#include "campaign/WorldArmyRoutes.h"

#include "base/Graph.h"
#include "base/IntList.h"
#include "base/NearbyVertexTable.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignWorldQueries.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"

#include <cfloat>
#include <iterator>
#include <vector>

namespace
{

constexpr uint32_t WAR_COST_MASK = CPathFinder::FLOOD_MAX_COST;
constexpr int WAR_PARENT_SHIFT = 12;

// The reach map's parent of a cell; false when the cell is not in the map.
bool WarParentOf(const CWorldArmy& army, int32_t nCell, int32_t& nParent)
{
    uint32_t nValue = 0;
    if (nCell < 0 || !army.m_ReachMap.Find(static_cast<uint32_t>(nCell), nValue))
        return false;
    nParent = static_cast<int32_t>(nValue >> WAR_PARENT_SHIFT);
    return true;
}

// Puts in front of `out` the centres of the reach map's chain from nFrom back to (not including) the
// army's cell nArmy. A chain that leaves the map, or runs longer than the map has cells (a reach map
// read from a file may not be the flood it claims to be), stops there.
void WarPrependChain(const CWorldArmy& army, const CPathMapInformation& grid, int32_t nFrom, int32_t nArmy,
                     CPt2iList& out)
{
    int32_t nCell = nFrom;
    int nLeft = army.m_ReachMap.GetCount();
    while (nCell != nArmy && nLeft-- > 0)
    {
        out.PushFront(grid.IndexToWorld(nCell));
        int32_t nParent = -1;
        if (!WarParentOf(army, nCell, nParent) || nParent == nCell)
            break;
        nCell = nParent;
    }
}

// The cell index of a world point on the grid; -1 off the grid.
int32_t WarCellOf(const CPathMapInformation& grid, const CPt2i& pt)
{
    const CPt2i cell = grid.WorldToCell(pt);
    // Integer division truncates toward zero: a point just left of or above the grid lands in cell 0.
    if (pt.x < 0 || pt.y < 0 || !grid.IsOnGrid(cell))
        return -1;
    return grid.CellToIndex(cell);
}

} // namespace

CWorldArmyRoutes::CWorldArmyRoutes(CCampaignData& campaign)
    : m_campaign(campaign), m_finder(SEARCH_LIMIT)
{
}

const CPathMapInformation* CWorldArmyRoutes::GetGrid(const CWorldArmy& army) const
{
    const CPathMapInformation* pGrid = army.m_pPathMap;
    if (!pGrid)
        pGrid = army.m_nKind == CWorldArmy::KIND_FLEET ? &m_campaign.GetSeaPathMap() : &m_campaign.GetLandPathMap();
    return pGrid->HasCells() && pGrid->GetNumColumns() > 0 ? pGrid : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Reach

void CWorldArmyRoutes::FloodReach(CWorldArmy& army)
{
    army.m_ReachMap.Clear();
    const CPathMapInformation* pGrid = GetGrid(army);
    if (!pGrid || WarCellOf(*pGrid, army.GetPosition()) < 0)
        return;
    CPathFinder& finder = m_campaign.GetReachFinder();
    finder.FloodCosts(army.GetPosition(), army.m_dMovementPerTurn, army.m_ReachMap, *pGrid);
}

void CWorldArmyRoutes::GetReachableCells(const CWorldArmy& army, double dMaxCost, std::vector<SReachCell>& out) const
{
    const CPathMapInformation* pGrid = GetGrid(army);
    if (!pGrid)
        return;
    for (const auto& [nKey, nValue] : army.m_ReachMap)
    {
        const uint32_t nCost = static_cast<uint32_t>(nValue) & WAR_COST_MASK;
        if (static_cast<int64_t>(nKey) >= pGrid->GetNumCells() || static_cast<double>(nCost) > dMaxCost)
            continue;
        SReachCell cell;
        cell.nCell = static_cast<int32_t>(nKey);
        cell.ptCentre = pGrid->IndexToWorld(cell.nCell);
        cell.nCost = nCost;
        out.push_back(cell);
    }
}

bool CWorldArmyRoutes::IsInReachMap(const CWorldArmy& army, const CPt2i& pt) const
{
    const CPathMapInformation* pGrid = GetGrid(army);
    if (!pGrid)
        return false;
    const int32_t nCell = WarCellOf(*pGrid, pt);
    return nCell >= 0 && army.m_ReachMap.Contains(static_cast<uint32_t>(nCell));
}

// ---------------------------------------------------------------------------------------------------
// Planning

bool CWorldArmyRoutes::SearchLeg(const CPt2i& a, const CPt2i& b, const CPathMapInformation& grid, CPt2iList& path)
{
    return m_finder.FindPath(a, b, false, path, grid, SEARCH_LIMIT);
}

bool CWorldArmyRoutes::FindArmyRoute(CWorldArmy& army, const CPt2i& target, bool bSetDestination, bool bKeepRoute)
{
    const CPathMapInformation* pGrid = GetGrid(army);
    if (!pGrid)
        return false;
    const CPathMapInformation& grid = *pGrid;
    const CPt2i from = army.GetPosition();
    const int32_t t = WarCellOf(grid, target);
    const int32_t a = WarCellOf(grid, from);
    if (t < 0 || a < 0)
        return false;

    CPt2iList path;
    int32_t nParent = -1;
    if (WarParentOf(army, t, nParent))
    {
        // 1. The reach map's chain, ending exactly at the target.
        path.PushBack(target);
        if (t != a)
            WarPrependChain(army, grid, nParent, a, path);
    }
    else
    {
        // 2. One grid search, else 3. the highway graph's legs; then the start through the reach map.
        if (!SearchLeg(from, target, grid, path) && (!PlanHighwayRoute(army, target, grid, path) || path.IsEmpty()))
            return false;
        SplicePath(army, grid, path);
    }

    // 4. The plan: the destination, and the route unless it is kept.
    if (bSetDestination)
        army.m_ptMoveTarget = target;
    if (bKeepRoute)
        army.m_WorkingRoute = path;
    else
    {
        army.m_RemainingRoute = path;
        army.m_WorkingRoute.Clear();
    }
    return true;
}

bool CWorldArmyRoutes::PlanHighwayRoute(const CWorldArmy& army, const CPt2i& target, const CPathMapInformation& grid,
                                        CPt2iList& path)
{
    const CNearbyVertexTable& table = grid.GetNearbyVertexTable();
    const CGraph& graph = grid.GetGraph();
    const CPt2i from = army.GetPosition();
    const int32_t s = table.GetVertex(grid.WorldToCell(from));
    const int32_t e = table.GetVertex(grid.WorldToCell(target));
    if (s < 0 || e < 0)
        return false;
    CIntList vertexList;
    if (!graph.FindShortestPath(s, e, vertexList) || vertexList.IsEmpty())
        return false;
    std::vector<CPt2i> v;
    for (const int32_t n : vertexList)
        v.push_back(graph.GetVertexPos(n));

    path.Clear();
    const size_t n = v.size();
    if (n == 1)
    {
        SearchLeg(from, v[0], grid, path);
        SearchLeg(v[0], target, grid, path);
    }
    else if (n == 2)
    {
        // The cheaper of the two single-vertex routes (ties to the first vertex); both broken: through
        // both vertices.
        CPt2iList toV1, v2ToT, toV2, v1ToT;
        const bool b1 = SearchLeg(from, v[0], grid, toV1);
        const bool b2 = SearchLeg(v[1], target, grid, v2ToT);
        const bool b3 = SearchLeg(from, v[1], grid, toV2);
        const bool b4 = SearchLeg(v[0], target, grid, v1ToT);
        const double dViaV2 = b3 && b2 ? grid.GetPathCost(toV2) + grid.GetPathCost(v2ToT) : DBL_MAX;
        const double dViaV1 = b1 && b4 ? grid.GetPathCost(toV1) + grid.GetPathCost(v1ToT) : DBL_MAX;
        if (dViaV2 == DBL_MAX && dViaV1 == DBL_MAX)
        {
            path.AppendList(toV1);
            SearchLeg(v[0], v[1], grid, path);
            path.AppendList(v2ToT);
        }
        else if (dViaV2 < dViaV1)
        {
            path.AppendList(toV2);
            path.AppendList(v2ToT);
        }
        else
        {
            path.AppendList(toV1);
            path.AppendList(v1ToT);
        }
    }
    else
    {
        // The first and the last vertex are skipped when the army or the target reaches the second
        // (or the last but one) directly.
        if (!SearchLeg(from, v[1], grid, path))
        {
            SearchLeg(from, v[0], grid, path);
            SearchLeg(v[0], v[1], grid, path);
        }
        for (size_t i = 1; i + 2 < n; ++i)
            SearchLeg(v[i], v[i + 1], grid, path);
        if (!SearchLeg(v[n - 2], target, grid, path))
        {
            SearchLeg(v[n - 2], v[n - 1], grid, path);
            SearchLeg(v[n - 1], target, grid, path);
        }
    }
    return true;
}

void CWorldArmyRoutes::SpliceReachPath(CWorldArmy& army)
{
    if (const CPathMapInformation* pGrid = GetGrid(army))
        SplicePath(army, *pGrid, army.m_WorkingRoute);
}

void CWorldArmyRoutes::SplicePath(const CWorldArmy& army, const CPathMapInformation& grid, CPt2iList& path)
{
    const CPathMapInformation* pGrid = &grid;
    if (path.GetCount() <= 2)
        return;
    const int32_t a = WarCellOf(*pGrid, army.GetPosition());
    if (a < 0)
        return;
    // From the end, the first point whose cell the reach map holds.
    CPt2iList tail;
    auto it = path.end();
    int32_t nParent = -1;
    bool bFound = false;
    while (it != path.begin())
    {
        --it;
        tail.PushFront(*it);
        if (WarParentOf(army, WarCellOf(*pGrid, *it), nParent))
        {
            bFound = true;
            break;
        }
    }
    if (!bFound)
        return;
    CPt2iList head;
    WarPrependChain(army, *pGrid, nParent, a, head);
    head.AppendList(tail);
    path = std::move(head);
}

bool CWorldArmyRoutes::ReplanArmyRoute(CWorldArmy& army)
{
    army.m_WorkingRoute.Clear();
    army.m_RemainingRoute.Clear();
    return FindArmyRoute(army, army.m_ptOrderDestination, false, false);
}

void CWorldArmyRoutes::RefreshSupplyPath(CWorldArmy& army)
{
    const CPt2iList saved(army.m_WorkingRoute);
    army.m_WorkingRoute.Clear();
    army.m_PlannedRoute.Clear();
    if (const CCastle* pCity = army.GetHomeCity())
    {
        CPt2i target = pCity->GetPosition();
        bool bHasTarget = true;
        if (army.m_nKind == CWorldArmy::KIND_FLEET)
            bHasTarget = m_campaign.GetWorldQueries().FindHarbourSite(*pCity, target);
        // The plan runs from the army to the city; the supply path runs from the city to the army.
        if (bHasTarget && FindArmyRoute(army, target, false, true))
            army.m_PlannedRoute.AppendReversed(army.m_WorkingRoute);
    }
    army.m_PlannedRoute.PushBack(army.GetPosition());
    army.m_WorkingRoute = saved;
}
