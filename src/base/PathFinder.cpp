#include "base/PathFinder.h"

#include "base/Orientation.h"
#include "base/PathDB.h"
#include "base/PathMapInformation.h"
#include "base/PathWayPoints.h"
#include "base/Pt2iList.h"
#include "base/UIntMap.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "platform/win32.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <utility>

namespace
{

constexpr CPt2i DIRECTION_OFFSETS[8] = {CPt2i(0, -1), CPt2i(1, -1), CPt2i(1, 0),  CPt2i(1, 1),
                                        CPt2i(0, 1),  CPt2i(-1, 1), CPt2i(-1, 0), CPt2i(-1, -1)};

uint64_t OffGridKey(const CPt2i& cell)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(cell.x)) << 32) | static_cast<uint32_t>(cell.y);
}
} // namespace

CPt2i GetDirectionOffset(int nDirection)
{
    if (nDirection < 0 || nDirection > 7)
        return CPt2i(0, 0);
    return DIRECTION_OFFSETS[nDirection];
}

CPathFinder::CPathFinder(int nIterationCap) : m_nIterationCap(nIterationCap)
{
    WLIB_Log(100, "Entering CPathFinder::CPathFinder\n");
}

CPathFinder::~CPathFinder() = default;

double CPathFinder::GetHeuristic(const CPt2i& a, const CPt2i& b)
{
    const int64_t dx = std::llabs(static_cast<int64_t>(a.x) - b.x);
    const int64_t dy = std::llabs(static_cast<int64_t>(a.y) - b.y);
    return static_cast<double>(3 * std::min(dx, dy) + 2 * std::llabs(dx - dy));
}

int CPathFinder::GetDirectionFromDegrees(float fDegrees)
{
    int n = WLIB_RoundF(fDegrees / 45.0f) % 8;
    if (n < 0)
        n += 8;
    return n;
}

int CPathFinder::GetDirection(const CPt2i& from, const CPt2i& to)
{
    return GetDirectionFromDegrees(WLIB_GetOrientation(from, to).GetDegrees());
}

// ---------------------------------------------------------------------------------------------------
// Entry

bool CPathFinder::FindPath(const CPt2i& start, const CPt2i& goal, bool bTurningPointsOnly, CPt2iList& path,
                           const CPathMapInformation& map, int nLimit, int* pnIterations)
{
    const DWORD dwStart = GetTickCount();
    ++m_nCallCount;

    bool bFound = false;
    if (map.IsPassableWorld(start) && map.IsPassableWorld(goal))
    {
        if (map.GetPathDB() != nullptr)
            bFound = FindDBPath(start, goal, bTurningPointsOnly, path, map, nLimit, pnIterations, nullptr);
        else
            bFound = FindGridPath(start, goal, bTurningPointsOnly, path, map, nLimit, pnIterations);
    }

    const uint32_t dwElapsed = GetTickCount() - dwStart;
    m_dwLongestSearchTime = std::max(m_dwLongestSearchTime, dwElapsed);
    m_dwTotalSearchTime += dwElapsed;
    return bFound;
}

// The stored way points between the two cells, clamped into the database's cell rectangle, as cell
// centres: the clamped start's centre first when the start had to be clamped, then the way points
// from the start's end, then the goal point. Without a stored route the grid search runs instead,
// its limit capped at the iteration cap.
bool CPathFinder::FindDBPath(const CPt2i& start, const CPt2i& goal, bool bTurningPointsOnly, CPt2iList& path,
                             const CPathMapInformation& map, int nLimit, int* pnIterations, uint32_t* pFlags)
{
    uint32_t nFlags = 0;
    const CRect dbRect(0, 0, PATHDB_MAX_X + 1, PATHDB_MAX_Y + 1);
    CPt2i startCell = map.WorldToCell(start);
    CPt2i goalCell = map.WorldToCell(goal);
    const bool bStartClamped = dbRect.ClampPoint(&startCell);
    const bool bGoalClamped = dbRect.ClampPoint(&goalCell);
    if (bStartClamped || bGoalClamped)
        nFlags |= PATHDB_FLAG_CLAMPED;

    bool bSwapped = false;
    const CPathWayPoints* pWayPoints = nullptr;
    if (map.GetPathDB() != nullptr)
        pWayPoints = map.GetPathDB()->FindWayPoints(startCell, goalCell, bSwapped);
    if (pWayPoints == nullptr)
    {
        nFlags |= PATHDB_FLAG_NO_ROUTE;
        if (pFlags != nullptr)
            *pFlags = nFlags;
        return FindGridPath(start, goal, bTurningPointsOnly, path, map, std::min(nLimit, m_nIterationCap),
                            pnIterations);
    }
    if (bSwapped)
        nFlags |= PATHDB_FLAG_SWAPPED;

    if (bStartClamped)
        path.PushBack(map.CellToWorld(startCell));
    const int nCount = pWayPoints->GetCount();
    for (int i = 0; i < nCount; ++i)
        path.PushBack(map.CellToWorld(pWayPoints->GetPoint(bSwapped ? nCount - 1 - i : i)));
    path.PushBack(goal);
    if (pnIterations != nullptr)
        *pnIterations = 0;
    if (pFlags != nullptr)
        *pFlags = nFlags;
    return true;
}

bool CPathFinder::FindGridPath(const CPt2i& start, const CPt2i& goal, bool bTurningPointsOnly,
                               CPt2iList& path, const CPathMapInformation& map, int nLimit, int* pnIterations)
{
    if (nLimit < 1)
        return false;
    m_pCurrentMap = &map;
    ClearLists();

    const CPt2i startCell = map.WorldToCell(start);
    const CPt2i goalCell = map.WorldToCell(goal);
    CPt2i s = startCell;
    CPt2i t = goalCell;
    const bool bStartLinked = map.GetCellLink(startCell, s);
    const bool bGoalLinked = map.GetCellLink(goalCell, t);

    // The route is built apart and appended on success, so a caller's earlier points stay in front
    // of it and a failed search leaves the list as it was.
    CPt2iList route;

    // Both ends linked away from each other by more than they lie apart: the straight line.
    if (bStartLinked && bGoalLinked &&
        WLIB_FastDistance(s.x - startCell.x, s.y - startCell.y) +
                WLIB_FastDistance(t.x - goalCell.x, t.y - goalCell.y) >
            WLIB_FastDistance(startCell.x - goalCell.x, startCell.y - goalCell.y))
    {
        if (bTurningPointsOnly)
        {
            route.PushBack(goal);
        }
        else
        {
            CPt2iList line;
            WLIB_GetLinePoints(startCell.x, startCell.y, goalCell.x, goalCell.y, line);
            bool bFirst = true;
            for (const CPt2i& cell : line)
            {
                if (bFirst)
                {
                    bFirst = false;
                    continue;
                }
                route.PushBack(cell == goalCell ? goal : map.CellToWorld(cell));
            }
        }
        if (pnIterations != nullptr)
            *pnIterations = 0;
        path.AppendList(route);
        m_pCurrentMap = nullptr;
        return true;
    }

    const int32_t nGoalNode = SearchAStar(s, t, nLimit, pnIterations);
    if (nGoalNode < 0)
    {
        ClearLists();
        m_pCurrentMap = nullptr;
        return false;
    }

    // Goal side, at the back: the cells from t towards the goal cell, then the goal point.
    if (t != goalCell)
    {
        if (bTurningPointsOnly)
        {
            route.PushBack(map.CellToWorld(t));
        }
        else
        {
            CPt2iList line;
            WLIB_GetLinePoints(t.x, t.y, goalCell.x, goalCell.y, line);
            for (const CPt2i& cell : line)
                if (cell != goalCell)
                    route.PushBack(map.CellToWorld(cell));
        }
    }
    route.PushBack(goal);

    // The search's own cells, from the goal node back to the node of s (which is not placed). With
    // turning points only, a cell is placed where the direction into it differs from the direction
    // out of it.
    int nLastDirection = -1;
    const CPathNode& goalNode = m_Nodes[static_cast<size_t>(nGoalNode)];
    if (bTurningPointsOnly && goalNode.nParent >= 0)
        nLastDirection = GetDirection(m_Nodes[static_cast<size_t>(goalNode.nParent)].cell, goalCell);
    size_t nGuard = m_Nodes.size();
    for (int32_t nNode = nGoalNode; nNode >= 0 && m_Nodes[static_cast<size_t>(nNode)].cell != s && nGuard > 0;
         nNode = m_Nodes[static_cast<size_t>(nNode)].nParent, --nGuard)
    {
        const CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
        if (node.cell == goalCell)
            continue;
        if (!bTurningPointsOnly)
        {
            route.PushFront(map.CellToWorld(node.cell));
        }
        else if (node.nParent >= 0)
        {
            const int nDirection = GetDirection(m_Nodes[static_cast<size_t>(node.nParent)].cell, node.cell);
            if (nDirection != nLastDirection)
            {
                route.PushFront(map.CellToWorld(node.cell));
                nLastDirection = nDirection;
            }
        }
    }

    // Start side, at the front: the cells from s towards the start cell, nearest the start first.
    if (s != startCell)
    {
        if (bTurningPointsOnly)
        {
            route.PushFront(map.CellToWorld(s));
        }
        else
        {
            CPt2iList line;
            WLIB_GetLinePoints(s.x, s.y, startCell.x, startCell.y, line);
            for (const CPt2i& cell : line)
                if (cell != startCell)
                    route.PushFront(map.CellToWorld(cell));
        }
    }

    path.AppendList(route);
    ClearLists();
    m_pCurrentMap = nullptr;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// A*

namespace
{
// Step factors by direction parity (even directions are straight, odd ones diagonal).
constexpr double PATH_STEP_FACTOR[2] = {1.0, 1.4142135623730951};
constexpr double PATH_UNIFORM_STEP[2] = {2.0, 3.0};

// A cost rounded up into single precision (costs are never negative, so the next float up is the next
// bit pattern).
float RoundUpToFloat(double d)
{
    float f = static_cast<float>(d);
    if (static_cast<double>(f) < d)
        f = std::bit_cast<float>(std::bit_cast<uint32_t>(f) + 1u);
    return f;
}

bool IsPassablePathValue(int nValue)
{
    return (nValue != CPathMapInformation::CELL_BLOCKED) & (nValue != CPathMapInformation::CELL_BLOCKED_2);
}
} // namespace

// The map's cells and the interior: a cell whose eight neighbours lie inside the bounds (and so on the
// grid) is expanded by offsets into the cells and the table, without a bounds test per neighbour.
void CPathFinder::PrepareSearch()
{
    const CPathMapInformation& map = *m_pCurrentMap;
    m_bUniform = map.GetCostMode() == CPathMapInformation::COST_MODE_UNIFORM;
    if (m_nStepCostsUniform != static_cast<int>(m_bUniform))
    {
        m_nStepCostsUniform = static_cast<int>(m_bUniform);
        for (int c = 0; c < 256; ++c)
            for (int nParity = 0; nParity < 2; ++nParity)
                m_StepCosts[nParity][c] = m_bUniform ? PATH_UNIFORM_STEP[nParity]
                                                     : static_cast<double>(c) * PATH_STEP_FACTOR[nParity];
    }
    m_pCells = nullptr;
    m_nInteriorLeft = 0;
    m_nInteriorRight = -1;
    m_nInteriorTop = 0;
    m_nInteriorBottom = -1;
    if (!map.HasCells())
        return;
    const int nColumns = map.GetNumColumns();
    const int nRows = map.GetNumRows();
    const CRect& bounds = map.GetBounds();
    m_pCells = map.GetCells().data();
    m_nInteriorLeft = std::max(bounds.left, 0) + 1;
    m_nInteriorRight = std::min(bounds.right, nColumns) - 2;
    m_nInteriorTop = std::max(bounds.top, 0) + 1;
    m_nInteriorBottom = std::min(bounds.bottom, nRows) - 2;
    const int32_t r = nRows;
    const int32_t offsets[8] = {-1, r - 1, r, r + 1, 1, -r + 1, -r, -r - 1};
    std::copy(std::begin(offsets), std::end(offsets), std::begin(m_CellOffsets));
}

int32_t CPathFinder::SearchAStar(const CPt2i& s, const CPt2i& t, int nLimit, int* pnIterations)
{
    PrepareSearch();
    m_Goal = t;
    const int32_t nStart = NewNode(s);
    CPathNode& start = m_Nodes[static_cast<size_t>(nStart)];
    SetG(start, 0.0);
    start.f = Estimate(s);
    InsertSorted(nStart);

    int32_t nResult = -1;
    int i = 0;
    for (;;)
    {
        ++i;
        const int32_t nNode = PopFront();
        if (nNode < 0)
            break;
        CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
        node.bClosed = true;
        if (node.cell == t)
        {
            nResult = nNode;
            break;
        }
        if (i > nLimit)
            break;
        ExpandNode(nNode);
    }
    m_nTotalIterations += i;
    if (pnIterations != nullptr)
        *pnIterations = i;
    return nResult;
}

// The step from the interior cell nFrom to its neighbour in direction d, as GetMoveCost gives it for
// two cells inside the bounds.
inline double CPathFinder::InteriorStepCost(int32_t nFrom, int nDirection) const
{
    return m_StepCosts[nDirection & 1][(m_pCells[nFrom + m_CellOffsets[nDirection]] + m_pCells[nFrom]) >> 1];
}

// Directions 0 .. 7 are N, NE, E, SE, S, SW, W, NW: the order of the visits. A diagonal step is refused
// only when both straight cells beside it are blocked. Most visits improve nothing, which the cell
// table's rounded-up costs tell for all eight neighbours at once, without touching their nodes; the
// others are visited in direction order. A visit can lower other nodes' costs (passing an improvement
// on to a closed node's children), never the expanded node's: every cost it passes on is the expanded
// node's plus steps, and no step costs less than nothing. So the expanded node's cost and children
// (read only by a propagation through it) stay as they are while it is expanded, and a neighbour found
// unimprovable stays so; one found improvable is checked against its node's exact cost.
void CPathFinder::ExpandNode(int32_t nNode)
{
    const CPt2i cell = m_Nodes[static_cast<size_t>(nNode)].cell;
    if (!IsInterior(cell))
    {
        ExpandEdgeNode(nNode);
        return;
    }
    const int32_t i = m_Nodes[static_cast<size_t>(nNode)].nCell;
    const int32_t r = m_nTableRows;
    const int32_t offsets[8] = {-1, r - 1, r, r + 1, 1, 1 - r, -r, -r - 1}; // as m_CellOffsets
    const uint8_t* p = m_pCells + i;
    const bool bN = IsPassablePathValue(p[offsets[0]]);
    const bool bE = IsPassablePathValue(p[offsets[2]]);
    const bool bS = IsPassablePathValue(p[offsets[4]]);
    const bool bW = IsPassablePathValue(p[offsets[6]]);
    // Every neighbour of an interior cell can be read: no branch on the straight cells.
    const bool bNE = (bN | bE) & IsPassablePathValue(p[offsets[1]]);
    const bool bSE = (bS | bE) & IsPassablePathValue(p[offsets[3]]);
    const bool bSW = (bS | bW) & IsPassablePathValue(p[offsets[5]]);
    const bool bNW = (bN | bW) & IsPassablePathValue(p[offsets[7]]);
    const unsigned nAllowed = static_cast<unsigned>(bN) | static_cast<unsigned>(bNE) << 1 |
                              static_cast<unsigned>(bE) << 2 | static_cast<unsigned>(bSE) << 3 |
                              static_cast<unsigned>(bS) << 4 | static_cast<unsigned>(bSW) << 5 |
                              static_cast<unsigned>(bW) << 6 | static_cast<unsigned>(bNW) << 7;
    if (nAllowed == 0)
        return;

    double steps[8];
    const int nValue = p[0];
    for (int d = 0; d < 8; ++d)
        steps[d] = m_StepCosts[d & 1][(p[offsets[d]] + nValue) >> 1];
    const CellEntry* pEntry = m_Table.data() + i;

    CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
    node.nChildDirections = static_cast<uint8_t>(nAllowed);
    const double g = node.g;
    unsigned nImprovable = 0;
    for (int d = 0; d < 8; ++d)
        nImprovable |= static_cast<unsigned>(steps[d] + g < static_cast<double>(pEntry[offsets[d]].fG)) << d;
    for (unsigned nLeft = nImprovable & nAllowed; nLeft != 0; nLeft &= nLeft - 1)
    {
        const int d = std::countr_zero(nLeft);
        const int32_t nFound = pEntry[offsets[d]].nNode;
        if (nFound < 0)
            AddNode(nNode, cell + DIRECTION_OFFSETS[d], i + offsets[d], steps[d] + g);
        else
            VisitNode(nNode, cell + DIRECTION_OFFSETS[d], nFound, steps[d] + g);
    }
}

// A node on the edge of the bounds or beyond: passability and step costs through the map, which
// clamps cells into the bounds of a map that is not strict.
void CPathFinder::ExpandEdgeNode(int32_t nNode)
{
    const CPathMapInformation& map = *m_pCurrentMap;
    const CPt2i c = m_Nodes[static_cast<size_t>(nNode)].cell;
    const bool bN = map.IsPassable(CPt2i(c.x, c.y - 1));
    const bool bE = map.IsPassable(CPt2i(c.x + 1, c.y));
    const bool bS = map.IsPassable(CPt2i(c.x, c.y + 1));
    const bool bW = map.IsPassable(CPt2i(c.x - 1, c.y));
    const bool bNW = (bN || bW) && map.IsPassable(CPt2i(c.x - 1, c.y - 1));
    const bool bNE = (bN || bE) && map.IsPassable(CPt2i(c.x + 1, c.y - 1));
    const bool bSE = (bS || bE) && map.IsPassable(CPt2i(c.x + 1, c.y + 1));
    const bool bSW = (bS || bW) && map.IsPassable(CPt2i(c.x - 1, c.y + 1));
    const bool bAllowed[8] = {bN, bNE, bE, bSE, bS, bSW, bW, bNW};
    for (int d = 0; d < 8; ++d)
    {
        if (!bAllowed[d])
            continue;
        const CPt2i n = c + DIRECTION_OFFSETS[d];
        const double cost = StepCost(n, c) + m_Nodes[static_cast<size_t>(nNode)].g;
        VisitNode(nNode, n, FindNode(n), cost);
        m_Nodes[static_cast<size_t>(nNode)].nChildDirections |= static_cast<uint8_t>(1u << d);
    }
}

// GetMoveCost, computed here when both cells lie inside the bounds (no clamping to do).
double CPathFinder::StepCost(const CPt2i& a, const CPt2i& b) const
{
    const CPathMapInformation& map = *m_pCurrentMap;
    if (!map.IsInBounds(a) || !map.IsInBounds(b))
        return map.GetMoveCost(a, b);
    const bool bStraight = a.x == b.x || a.y == b.y;
    if (m_bUniform)
        return bStraight ? 2.0 : 3.0;
    const int c = (map.GetCell(a) + map.GetCell(b)) >> 1;
    return bStraight ? static_cast<double>(c) : static_cast<double>(c) * 1.4142135623730951;
}

// The visit of a neighbour (node nNode, -1 for none yet) reached from nParent at cost c.
void CPathFinder::VisitNode(int32_t nParent, const CPt2i& cell, int32_t nNode, double c)
{
    if (nNode < 0)
    {
        const bool bOnGrid = cell.x >= 0 && cell.x < m_nTableColumns && cell.y >= 0 && cell.y < m_nTableRows;
        AddNode(nParent, cell, bOnGrid ? cell.x * m_nTableRows + cell.y : -1, c);
        return;
    }
    CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
    if (!(c < node.g))
        return;
    if (!node.bClosed)
    {
        // Improved in place: the node keeps its position in the open list.
        node.nParent = nParent;
        SetG(node, c);
        LowerF(nNode, c + Estimate(node.cell));
    }
    else
    {
        SetG(node, c);
        node.nParent = nParent;
        node.f = c + Estimate(node.cell);
        PropagateCost(nNode);
    }
}

// Passes a lowered cost on to the children, and from each improved child on to its own children,
// through a stack (last pushed, first treated).
void CPathFinder::PropagateCost(int32_t nNode)
{
    m_NodeStack.clear();
    int32_t nCurrent = nNode;
    for (;;)
    {
        const CPathNode& current = m_Nodes[static_cast<size_t>(nCurrent)];
        const CPt2i currentCell = current.cell;
        const double currentG = current.g;
        const int32_t nCurrentCell = current.nCell;
        const unsigned nChildren = current.nChildDirections;
        if (IsInterior(currentCell))
        {
            // The children's costs change one by one, each only its own: the table tells at once
            // which of them can improve.
            double costs[8];
            const CellEntry* pEntry = m_Table.data() + nCurrentCell;
            unsigned nLeft = 0;
            for (int d = 0; d < 8; ++d)
            {
                costs[d] = InteriorStepCost(nCurrentCell, d) + currentG;
                nLeft |= static_cast<unsigned>(costs[d] < static_cast<double>(pEntry[m_CellOffsets[d]].fG))
                         << d;
            }
            for (nLeft &= nChildren; nLeft != 0; nLeft &= nLeft - 1)
            {
                const int d = std::countr_zero(nLeft);
                const int32_t nChild = pEntry[m_CellOffsets[d]].nNode;
                ImproveChild(nCurrent, nChild, costs[d]);
            }
        }
        else
        {
            for (unsigned nLeft = nChildren; nLeft != 0; nLeft &= nLeft - 1)
            {
                const int d = std::countr_zero(nLeft);
                const CPt2i childCell = currentCell + DIRECTION_OFFSETS[d];
                ImproveChild(nCurrent, FindNode(childCell), StepCost(childCell, currentCell) + currentG);
            }
        }
        if (m_NodeStack.empty())
            break;
        nCurrent = m_NodeStack.back();
        m_NodeStack.pop_back();
    }
}

// A child reached from nCurrent at cost c, during a propagation.
void CPathFinder::ImproveChild(int32_t nCurrent, int32_t nChild, double c)
{
    CPathNode& child = m_Nodes[static_cast<size_t>(nChild)];
    if (!(c < child.g))
        return;
    SetG(child, c);
    child.nParent = nCurrent;
    if (child.bClosed)
        child.f = c + Estimate(child.cell);
    else
        LowerF(nChild, c + Estimate(child.cell));
    m_NodeStack.push_back(nChild);
}

// ---------------------------------------------------------------------------------------------------
// Nodes and the cell table

void CPathFinder::ClearLists()
{
    // The table's entries go back to empty node by node, or all at once after a search that touched
    // a good part of them.
    if (m_Nodes.size() * 4 >= m_Table.size())
    {
        std::fill(m_Table.begin(), m_Table.end(), CellEntry{});
    }
    else
    {
        for (const CPathNode& node : m_Nodes)
            if (node.nCell >= 0)
                m_Table[static_cast<size_t>(node.nCell)] = CellEntry{};
    }
    m_Nodes.clear();
    m_NodeStack.clear();
    m_OffGridNodes.clear();
    m_nFrontHead = -1;
    m_nBackHead = -1;
    m_dBucketScale = OPEN_BUCKET_SCALE;
    if (m_BucketHead.size() != OPEN_BUCKETS)
        m_BucketHead.assign(OPEN_BUCKETS, -1);
    std::fill(std::begin(m_BucketBits), std::end(m_BucketBits), uint64_t{0});
    m_nBucketWords = 0;
    PrepareTable();
}

void CPathFinder::PrepareTable()
{
    int nColumns = 0;
    int nRows = 0;
    if (m_pCurrentMap != nullptr && m_pCurrentMap->HasCells())
    {
        nColumns = m_pCurrentMap->GetNumColumns();
        nRows = m_pCurrentMap->GetNumRows();
    }
    if (nColumns != m_nTableColumns || nRows != m_nTableRows)
    {
        m_Table.assign(static_cast<size_t>(nColumns) * static_cast<size_t>(nRows), CellEntry{});
        m_nTableColumns = nColumns;
        m_nTableRows = nRows;
    }
}

int32_t CPathFinder::NewNode(const CPt2i& cell)
{
    const bool bOnGrid = cell.x >= 0 && cell.x < m_nTableColumns && cell.y >= 0 && cell.y < m_nTableRows;
    const int32_t nNode = static_cast<int32_t>(m_Nodes.size());
    m_Nodes.push_back(CPathNode{0.0, 0.0, cell, bOnGrid ? cell.x * m_nTableRows + cell.y : -1});
    if (bOnGrid)
        m_Table[static_cast<size_t>(m_Nodes.back().nCell)].nNode = nNode;
    else
        m_OffGridNodes[OffGridKey(cell)] = nNode;
    return nNode;
}

// A new node reached from nParent at cost c, on the cell of index nCell (-1 off the grid), put on the
// open list.
void CPathFinder::AddNode(int32_t nParent, const CPt2i& cell, int32_t nCell, double c)
{
    const int32_t nNode = static_cast<int32_t>(m_Nodes.size());
    m_Nodes.push_back(CPathNode{Estimate(cell) + c, c, cell, nCell, nParent});
    if (nCell >= 0)
        m_Table[static_cast<size_t>(nCell)] = CellEntry{nNode, RoundUpToFloat(c)};
    else
        m_OffGridNodes[OffGridKey(cell)] = nNode;
    InsertSorted(nNode);
}

// The node's cost, and its copy in the cell table.
void CPathFinder::SetG(CPathNode& node, double g)
{
    node.g = g;
    if (node.nCell >= 0)
        m_Table[static_cast<size_t>(node.nCell)].fG = RoundUpToFloat(g);
}

int32_t CPathFinder::FindNode(const CPt2i& cell) const
{
    if (cell.x >= 0 && cell.x < m_nTableColumns && cell.y >= 0 && cell.y < m_nTableRows)
        return m_Table[static_cast<size_t>(cell.x) * static_cast<size_t>(m_nTableRows) +
                       static_cast<size_t>(cell.y)]
            .nNode;
    if (m_OffGridNodes.empty())
        return -1;
    auto it = m_OffGridNodes.find(OffGridKey(cell));
    return it == m_OffGridNodes.end() ? -1 : it->second;
}

// ---------------------------------------------------------------------------------------------------
// Open list
//
// The list is the documented one: a new node goes before the first node (from the front) whose f is
// not lower than its own, and a node whose f is lowered keeps its place. Call a node a head when its
// f is greater than the f of every node before it. A new node stops only at a head (the first node
// whose f is not lower than v has every node before it lower than v, so it is a head), so the nodes
// after a head up to the next head (its members, each with f no greater than the head's) never decide
// a position. The heads' f strictly increase along the list; each head keeps its members in list
// order.
//   - Insertion before the first head whose f is not lower: a head of equal f becomes the new node's
//     first member (with its own members after it); otherwise the new node is a new head.
//   - Taking the front: the front is the first head; its members become heads or members anew, by
//     the rule above, in front of the other heads.
//   - Lowering a member's f leaves it a member. Lowering a head's f: it stays a head when its f is
//     still greater than the previous head's, else it joins the previous head's members; its own
//     members are sorted anew behind it by the rule above.
// Only the insertion searches: the heads are linked in list order, and the first head whose f is not
// lower than v is found through a ring of buckets by f. A bucket's key is f times the scale,
// truncated, which never decreases as f grows, so the heads of one key follow each other; each bucket
// names the lowest head of its key. The heads' keys span less than the ring (the scale is halved and
// the buckets rebuilt when they would not), so no two keys share a bucket.

int64_t CPathFinder::BucketKey(double dF) const
{
    // f is never negative; far beyond any cost a search meets, keys stop growing.
    const double dKey = dF * m_dBucketScale;
    return dKey < 4.0e18 ? static_cast<int64_t>(dKey) : int64_t{4000000000000000000};
}

void CPathFinder::AddToBucket(int32_t nNode)
{
    CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
    const double f = node.f;
    const size_t nBucket = BucketOf(f);
    node.nBucket = static_cast<uint16_t>(nBucket);
    const uint64_t nBit = uint64_t{1} << (nBucket & 63);
    uint64_t& word = m_BucketBits[nBucket >> 6];
    if ((word & nBit) == 0)
    {
        word |= nBit;
        m_nBucketWords |= uint64_t{1} << (nBucket >> 6);
        m_BucketHead[nBucket] = nNode;
    }
    else if (f < m_Nodes[static_cast<size_t>(m_BucketHead[nBucket])].f)
    {
        m_BucketHead[nBucket] = nNode;
    }
}

// Adds a head that may have widened the span of the heads' keys.
void CPathFinder::AddToBucketChecked(int32_t nNode)
{
    if (BucketKey(m_Nodes[static_cast<size_t>(m_nBackHead)].f) -
            BucketKey(m_Nodes[static_cast<size_t>(m_nFrontHead)].f) >=
        static_cast<int64_t>(OPEN_BUCKETS))
        RebuildBuckets();
    else
        AddToBucket(nNode);
}

// A head still linked (its next head tells whether its bucket keeps another head: the heads of one
// bucket follow each other).
void CPathFinder::RemoveFromBucket(int32_t nNode)
{
    const CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
    const size_t nBucket = node.nBucket;
    if (m_BucketHead[nBucket] != nNode)
        return;
    if (node.nNextHead >= 0 && m_Nodes[static_cast<size_t>(node.nNextHead)].nBucket == nBucket)
    {
        m_BucketHead[nBucket] = node.nNextHead;
        return;
    }
    uint64_t& word = m_BucketBits[nBucket >> 6];
    word &= ~(uint64_t{1} << (nBucket & 63));
    if (word == 0)
        m_nBucketWords &= ~(uint64_t{1} << (nBucket >> 6));
}

// Halves the scale until the heads' keys span less than the ring, and files every head again.
void CPathFinder::RebuildBuckets()
{
    const double fFront = m_Nodes[static_cast<size_t>(m_nFrontHead)].f;
    const double fBack = m_Nodes[static_cast<size_t>(m_nBackHead)].f;
    while (BucketKey(fBack) - BucketKey(fFront) >= static_cast<int64_t>(OPEN_BUCKETS))
        m_dBucketScale *= 0.5;
    std::fill(std::begin(m_BucketBits), std::end(m_BucketBits), uint64_t{0});
    m_nBucketWords = 0;
    for (int32_t nHead = m_nFrontHead; nHead >= 0; nHead = m_Nodes[static_cast<size_t>(nHead)].nNextHead)
        AddToBucket(nHead);
}

// The next bucket after nBucket that holds a head, round the ring (there is one).
size_t CPathFinder::NextBucketAfter(size_t nBucket) const
{
    const size_t nWord = nBucket >> 6;
    const size_t nBit = nBucket & 63;
    const uint64_t rest = nBit == 63 ? 0 : m_BucketBits[nWord] & (~uint64_t{0} << (nBit + 1));
    if (rest != 0)
        return (nWord << 6) + static_cast<size_t>(std::countr_zero(rest));
    uint64_t words = nWord == 63 ? 0 : m_nBucketWords & (~uint64_t{0} << (nWord + 1));
    if (words == 0)
        words = m_nBucketWords;
    const size_t nNext = static_cast<size_t>(std::countr_zero(words));
    return (nNext << 6) + static_cast<size_t>(std::countr_zero(m_BucketBits[nNext]));
}

// The first head whose f is not lower than dF, or -1.
int32_t CPathFinder::FindHeadNotLower(double dF) const
{
    if (m_nBackHead < 0 || m_Nodes[static_cast<size_t>(m_nBackHead)].f < dF)
        return -1;
    if (!(m_Nodes[static_cast<size_t>(m_nFrontHead)].f < dF))
        return m_nFrontHead;
    // The front's key is at most dF's and the back's at least: dF's bucket, if it holds heads, holds
    // those of its key, and a bucket further round the ring the next key up.
    const size_t nBucket = BucketOf(dF);
    if ((m_BucketBits[nBucket >> 6] >> (nBucket & 63) & 1) == 0)
        return m_BucketHead[NextBucketAfter(nBucket)];
    int32_t nHead = m_BucketHead[nBucket];
    while (m_Nodes[static_cast<size_t>(nHead)].f < dF)
        nHead = m_Nodes[static_cast<size_t>(nHead)].nNextHead;
    return nHead;
}

// Links a new head in before the head nBefore (-1: at the back); its f lies between its neighbours'.
void CPathFinder::LinkHead(int32_t nNode, int32_t nBefore)
{
    CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
    const int32_t nAfter = nBefore >= 0 ? m_Nodes[static_cast<size_t>(nBefore)].nPrevHead : m_nBackHead;
    node.bHead = true;
    node.nPrevHead = nAfter;
    node.nNextHead = nBefore;
    if (nAfter >= 0)
        m_Nodes[static_cast<size_t>(nAfter)].nNextHead = nNode;
    else
        m_nFrontHead = nNode;
    if (nBefore >= 0)
        m_Nodes[static_cast<size_t>(nBefore)].nPrevHead = nNode;
    else
        m_nBackHead = nNode;
    if (nAfter >= 0 && nBefore >= 0)
        AddToBucket(nNode);
    else
        AddToBucketChecked(nNode);
}

void CPathFinder::UnlinkHead(int32_t nNode)
{
    RemoveFromBucket(nNode);
    CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
    if (node.nPrevHead >= 0)
        m_Nodes[static_cast<size_t>(node.nPrevHead)].nNextHead = node.nNextHead;
    else
        m_nFrontHead = node.nNextHead;
    if (node.nNextHead >= 0)
        m_Nodes[static_cast<size_t>(node.nNextHead)].nPrevHead = node.nPrevHead;
    else
        m_nBackHead = node.nPrevHead;
    node.bHead = false;
    node.nPrevHead = -1;
    node.nNextHead = -1;
}

void CPathFinder::AppendMember(int32_t nHead, int32_t nNode)
{
    CPathNode& head = m_Nodes[static_cast<size_t>(nHead)];
    CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
    node.bHead = false;
    node.nNextMember = -1;
    if (head.nLastMember < 0)
        head.nFirstMember = nNode;
    else
        m_Nodes[static_cast<size_t>(head.nLastMember)].nNextMember = nNode;
    head.nLastMember = nNode;
}

// Sorts a chain of former members anew behind the head nHead (none: they stand at the front of the
// list) whose f is dMax: each one whose f is greater than every f before it becomes a head, the others
// members of the head before them. Their f are below the next head's, so the new heads all go in
// before it, in chain order.
void CPathFinder::RegroupMembers(int32_t nFirst, int32_t nHead, double dMax)
{
    const int32_t nBefore = nHead >= 0 ? m_Nodes[static_cast<size_t>(nHead)].nNextHead : m_nFrontHead;
    for (int32_t nNode = nFirst; nNode >= 0;)
    {
        CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
        const int32_t nNext = node.nNextMember;
        const double f = node.f;
        if (nHead < 0 || f > dMax)
        {
            node.nFirstMember = -1;
            node.nLastMember = -1;
            LinkHead(nNode, nBefore);
            nHead = nNode;
            dMax = f;
        }
        else
        {
            AppendMember(nHead, nNode);
        }
        nNode = nNext;
    }
}

void CPathFinder::InsertSorted(int32_t nNode)
{
    CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
    node.nNextMember = -1;
    node.nFirstMember = -1;
    node.nLastMember = -1;
    const int32_t nNotLower = FindHeadNotLower(node.f);
    if (nNotLower >= 0 && m_Nodes[static_cast<size_t>(nNotLower)].f == node.f)
    {
        // The head of equal f and its members follow the new node, which takes its place among the
        // heads and in its bucket.
        CPathNode& old = m_Nodes[static_cast<size_t>(nNotLower)];
        node.bHead = true;
        node.nPrevHead = old.nPrevHead;
        node.nNextHead = old.nNextHead;
        if (node.nPrevHead >= 0)
            m_Nodes[static_cast<size_t>(node.nPrevHead)].nNextHead = nNode;
        else
            m_nFrontHead = nNode;
        if (node.nNextHead >= 0)
            m_Nodes[static_cast<size_t>(node.nNextHead)].nPrevHead = nNode;
        else
            m_nBackHead = nNode;
        const size_t nBucket = old.nBucket;
        node.nBucket = old.nBucket;
        if (m_BucketHead[nBucket] == nNotLower)
            m_BucketHead[nBucket] = nNode;
        node.nFirstMember = nNotLower;
        node.nLastMember = old.nLastMember >= 0 ? old.nLastMember : nNotLower;
        old.bHead = false;
        old.nPrevHead = -1;
        old.nNextHead = -1;
        old.nNextMember = old.nFirstMember;
        old.nFirstMember = -1;
        old.nLastMember = -1;
        return;
    }
    LinkHead(nNode, nNotLower);
}

int32_t CPathFinder::PopFront()
{
    const int32_t nFront = m_nFrontHead;
    if (nFront < 0)
        return -1;
    UnlinkHead(nFront);
    CPathNode& front = m_Nodes[static_cast<size_t>(nFront)];
    const int32_t nMembers = front.nFirstMember;
    front.nFirstMember = -1;
    front.nLastMember = -1;
    RegroupMembers(nMembers, -1, 0.0);
    return nFront;
}

void CPathFinder::LowerF(int32_t nNode, double dF)
{
    CPathNode& node = m_Nodes[static_cast<size_t>(nNode)];
    if (!node.bHead)
    {
        node.f = dF;
        return;
    }
    const int32_t nPrevious = node.nPrevHead;
    const int32_t nMembers = node.nFirstMember;
    node.nFirstMember = -1;
    node.nLastMember = -1;
    if (nPrevious < 0 || dF > m_Nodes[static_cast<size_t>(nPrevious)].f)
    {
        // Still a head, between the same neighbours; only its bucket may change (the front's key may
        // fall below every other).
        RemoveFromBucket(nNode);
        node.f = dF;
        if (nPrevious >= 0)
            AddToBucket(nNode);
        else
            AddToBucketChecked(nNode);
        RegroupMembers(nMembers, nNode, dF);
        return;
    }
    UnlinkHead(nNode);
    node.f = dF;
    AppendMember(nPrevious, nNode);
    RegroupMembers(nMembers, nPrevious, m_Nodes[static_cast<size_t>(nPrevious)].f);
}

// ---------------------------------------------------------------------------------------------------
// Cost flood
//
// Both floods work on a copy of the grid in row order with a border of blocked cells around the
// bounds, indexed by "slot" = (y + 1) * (columns + 2) + x + 1: a neighbour is a fixed slot offset
// away and needs no bounds test. Slots keep the order of cell indexes (y * columns + x).

namespace
{
constexpr uint8_t FLOOD_UNSEEN = 0;
constexpr uint8_t FLOOD_OPEN = 1;
constexpr uint8_t FLOOD_CLOSED = 2;
constexpr uint8_t FLOOD_WALL = 255;
// The cheapest-first flood queues entries in buckets of 1/8 cost unit, in a ring that spans more than
// the dearest step (a step costs at most 254 * sqrt(2)).
constexpr double FLOOD_BUCKETS_PER_UNIT = 8.0;
constexpr size_t FLOOD_BUCKETS = 4096;

bool IsBlockedValue(int nValue)
{
    return nValue == CPathMapInformation::CELL_BLOCKED || nValue == CPathMapInformation::CELL_BLOCKED_2;
}

// Descending cost, then descending slot: the settling order read from the back.
bool FloodAfter(double dCostA, int32_t nSlotA, double dCostB, int32_t nSlotB)
{
    return dCostA > dCostB || (dCostA == dCostB && nSlotA > nSlotB);
}
} // namespace

// The step from slot g (value gValue) to slot n in direction d, as GetMoveCost gives it for two cells
// inside the bounds.
inline double CPathFinder::FloodStep(int32_t n, int gValue, int d) const
{
    const bool bDiagonal = (d & 1) != 0;
    if (m_bFloodUniform)
        return bDiagonal ? 3.0 : 2.0;
    const int c = (m_FloodValue[static_cast<size_t>(n)] + gValue) >> 1;
    return bDiagonal ? static_cast<double>(c) * 1.4142135623730951 : static_cast<double>(c);
}

void CPathFinder::PrepareFloodGrid(const CPathMapInformation& map)
{
    const int nColumns = map.GetNumColumns();
    const int nRows = map.GetNumRows();
    m_nFloodColumns = nColumns;
    m_nFloodWidth = nColumns + 2;
    const size_t nSlots = static_cast<size_t>(m_nFloodWidth) * static_cast<size_t>(nRows + 2);
    if (m_FloodState.size() != nSlots)
    {
        m_FloodState.assign(nSlots, FLOOD_UNSEEN);
        m_FloodCost.assign(nSlots, 0.0);
        m_FloodParent.assign(nSlots, 0);
        ResizeOpenBits(nSlots);
    }
    m_FloodValue.assign(nSlots, FLOOD_WALL);
    const CRect& bounds = map.GetBounds();
    const int nLeft = std::max(bounds.left, 0);
    const int nRight = std::min(bounds.right, nColumns);
    const int nTop = std::max(bounds.top, 0);
    const int nBottom = std::min(bounds.bottom, nRows);
    const uint8_t* pCells = map.GetCells().data();
    for (int x = nLeft; x < nRight; ++x)
    {
        const uint8_t* pColumn = pCells + static_cast<size_t>(x) * static_cast<size_t>(nRows);
        for (int y = nTop; y < nBottom; ++y)
            m_FloodValue[static_cast<size_t>(y + 1) * static_cast<size_t>(m_nFloodWidth) + x + 1] = pColumn[y];
    }
    m_bFloodUniform = map.GetCostMode() == CPathMapInformation::COST_MODE_UNIFORM;
    const int32_t w = m_nFloodWidth;
    const int32_t offsets[8] = {-w, -w + 1, 1, w + 1, w, w - 1, -1, -w - 1};
    std::copy(std::begin(offsets), std::end(offsets), std::begin(m_FloodOffsets));
}

int32_t CPathFinder::SlotToIndex(int32_t nSlot) const
{
    const int32_t y = nSlot / m_nFloodWidth;
    return (y - 1) * m_nFloodColumns + (nSlot - y * m_nFloodWidth - 1);
}

void CPathFinder::ResizeOpenBits(size_t nSlots)
{
    m_FloodOpenBits.clear();
    size_t nWords = (nSlots + 63) / 64;
    for (;;)
    {
        m_FloodOpenBits.emplace_back(std::max<size_t>(nWords, 1), 0);
        if (nWords <= 1)
            break;
        nWords = (nWords + 63) / 64;
    }
}

void CPathFinder::SetOpenBit(size_t nSlot)
{
    for (std::vector<uint64_t>& level : m_FloodOpenBits)
    {
        uint64_t& word = level[nSlot >> 6];
        const bool bWasEmpty = word == 0;
        word |= uint64_t{1} << (nSlot & 63);
        if (!bWasEmpty)
            break;
        nSlot >>= 6;
    }
}

void CPathFinder::ClearOpenBit(size_t nSlot)
{
    for (std::vector<uint64_t>& level : m_FloodOpenBits)
    {
        uint64_t& word = level[nSlot >> 6];
        word &= ~(uint64_t{1} << (nSlot & 63));
        if (word != 0)
            break;
        nSlot >>= 6;
    }
}

// The lowest open slot above nSlot, or -1: the rest of its word, then the next non-empty word found a
// level up, and down again.
int64_t CPathFinder::NextOpenBitAfter(size_t nSlot) const
{
    const size_t nLevels = m_FloodOpenBits.size();
    size_t nAt = nSlot;
    size_t l = 0;
    for (;; ++l)
    {
        if (l == nLevels)
            return -1;
        const size_t nBit = nAt & 63;
        const uint64_t word =
            nBit == 63 ? 0 : m_FloodOpenBits[l][nAt >> 6] & (~uint64_t{0} << (nBit + 1));
        if (word != 0)
        {
            nAt = (nAt & ~size_t{63}) + static_cast<size_t>(std::countr_zero(word));
            break;
        }
        nAt >>= 6;
    }
    while (l-- > 0)
        nAt = nAt * 64 + static_cast<size_t>(std::countr_zero(m_FloodOpenBits[l][nAt]));
    return static_cast<int64_t>(nAt);
}

void CPathFinder::FloodCosts(const CPt2i& start, double dBound, CUIntMap& out, const CPathMapInformation& map)
{
    const CPt2i startCell = map.WorldToCell(start);
    if (!map.IsInBounds(startCell) || !map.IsOnGrid(startCell))
    {
        WLIB_Log(75, "CPathFinder::FloodCosts: start cell (%d, %d) outside the map\n", startCell.x,
                 startCell.y);
        return;
    }
    m_pCurrentMap = &map;
    PrepareFloodGrid(map);
    m_FloodTouched.clear();

    const int32_t nStart = (startCell.y + 1) * m_nFloodWidth + startCell.x + 1;
    m_FloodState[nStart] = FLOOD_OPEN;
    m_FloodCost[nStart] = 0.0;
    m_FloodParent[nStart] = nStart;
    m_FloodTouched.push_back(nStart);
    if (dBound <= static_cast<double>(FLOOD_MAX_COST))
        FloodInIndexOrder(nStart, dBound);
    else
        FloodCheapestFirst(nStart, dBound);

    // Every reached cell, in ascending order of cell index (the order of slots).
    const size_t nSlots = m_FloodState.size();
    if (m_FloodTouched.size() * 16 >= nSlots)
    {
        m_FloodTouched.clear();
        for (size_t i = 0; i < nSlots; ++i)
            if (m_FloodState[i] != FLOOD_UNSEEN)
                m_FloodTouched.push_back(static_cast<int32_t>(i));
    }
    else
    {
        std::sort(m_FloodTouched.begin(), m_FloodTouched.end());
    }
    const bool bPacked = dBound != DBL_MAX;
    bool bParentOverflow = false;
    bool bCostOverflow = false;
    for (const int32_t nSlot : m_FloodTouched)
    {
        m_FloodState[nSlot] = FLOOD_UNSEEN;
        const double dCost = m_FloodCost[nSlot];
        uint32_t nValue = 0;
        if (bPacked)
        {
            const uint32_t nParent = static_cast<uint32_t>(SlotToIndex(m_FloodParent[nSlot]));
            uint32_t nCost = static_cast<uint32_t>(WLIB_Trunc(dCost));
            bParentOverflow = bParentOverflow || nParent > FLOOD_MAX_PARENT;
            // A cost that does not fit its 12 bits is held at the largest that does: packed as it is,
            // it would run into the parent's bits and both would read back wrong.
            if (nCost > FLOOD_MAX_COST)
            {
                bCostOverflow = true;
                nCost = FLOOD_MAX_COST;
            }
            nValue = (nParent << 12) | nCost;
        }
        else
        {
            nValue = static_cast<uint32_t>(WLIB_Trunc(std::ceil(dCost)));
        }
        out.Set(static_cast<uint32_t>(SlotToIndex(nSlot)), static_cast<int32_t>(nValue));
    }
    // Once per flood, not once per cell: a large grid of dear cells would write a line for each.
    if (bParentOverflow)
        WLIB_Log(100, "Warning::Overflow in pathfinder data\n");
    if (bCostOverflow)
        WLIB_Log(100, "Warning::Overflow in pathfinder cost\n");
    m_pCurrentMap = nullptr;
}

// The flood as its callers' contract describes it: the open cell of the lowest index is taken next, a
// cell is updated only by a strictly lower cost, and a closed cell so updated is opened again. Its
// parents are those of that order (of equally cheap ways in, the one offered first), which no cheaper
// order reproduces; the bound (a movement allowance) keeps the work within reach.
void CPathFinder::FloodInIndexOrder(int32_t nStart, double dBound)
{
    double* pCost = m_FloodCost.data();
    int32_t* pParent = m_FloodParent.data();
    uint8_t* pState = m_FloodState.data();
    const uint8_t* pValue = m_FloodValue.data();

    // When a cell is taken, every other open cell lies above it; so the next one is the lowest cell
    // below it that its expansion opens, or else the next open cell above it.
    SetOpenBit(static_cast<size_t>(nStart));
    for (int64_t nNext = nStart; nNext >= 0;)
    {
        const int32_t g = static_cast<int32_t>(nNext);
        ClearOpenBit(static_cast<size_t>(g));
        pState[g] = FLOOD_CLOSED;
        const double gCost = pCost[g];
        const int gValue = pValue[g];
        int32_t nLowestBelow = g;
        for (int d = 0; d < 8; ++d)
        {
            const int32_t n = g + m_FloodOffsets[d];
            if (IsBlockedValue(pValue[n]))
                continue;
            const double c = FloodStep(n, gValue, d) + gCost;
            if (c > dBound)
                continue;
            const uint8_t nState = pState[n];
            if (nState == FLOOD_UNSEEN)
            {
                pState[n] = FLOOD_OPEN;
                pCost[n] = c;
                pParent[n] = g;
                m_FloodTouched.push_back(n);
                SetOpenBit(static_cast<size_t>(n));
                nLowestBelow = std::min(nLowestBelow, n);
                continue;
            }
            if (!(pCost[n] > c))
                continue;
            if (pParent[g] == n && nState == FLOOD_OPEN)
                WLIB_Log(100, "Warning:Pathfinder creating a 2 node cycle during openlist processing\n");
            else if (pParent[g] == n)
                WLIB_Log(100, "Warning:Pathfinder creating a 2 node cycle doing closedlist update\n");
            pCost[n] = c;
            pParent[n] = g;
            if (nState == FLOOD_CLOSED)
            {
                pState[n] = FLOOD_OPEN;
                SetOpenBit(static_cast<size_t>(n));
                nLowestBelow = std::min(nLowestBelow, n);
            }
        }
        nNext = nLowestBelow < g ? nLowestBelow : NextOpenBitAfter(static_cast<size_t>(g));
    }
}

// The same costs without reopening: cells are settled cheapest first (cost, then cell index), each
// with its cheapest path sum (step costs are never negative and every sum is formed step by step from
// the start, so the index-ordered flood ends with the same sums bit for bit). An update needs a
// strictly lower cost, so a cell's parent is the neighbour settled first among those through which it
// is cheapest.
void CPathFinder::FloodCheapestFirst(int32_t nStart, double dBound)
{
    double* pCost = m_FloodCost.data();
    int32_t* pParent = m_FloodParent.data();
    uint8_t* pState = m_FloodState.data();
    const uint8_t* pValue = m_FloodValue.data();
    if (m_FloodBuckets.size() != FLOOD_BUCKETS)
        m_FloodBuckets.resize(FLOOD_BUCKETS);

    // An entry whose bucket is the one being settled goes into the sorted active list (only a step
    // cheaper than a bucket's width does that), a later one into its ring bucket; an improved cell
    // gets a new entry and the stale one is skipped when it comes up.
    auto after = [](const FloodEntry& a, const FloodEntry& b)
    { return FloodAfter(a.dCost, a.nSlot, b.dCost, b.nSlot); };
    uint64_t nCurrent = 0;
    size_t nPending = 0;
    m_FloodActive.clear();
    m_FloodActive.push_back({0.0, nStart});

    for (;;)
    {
        if (m_FloodActive.empty())
        {
            if (nPending == 0)
                break;
            std::vector<FloodEntry>* pBucket = nullptr;
            do
                pBucket = &m_FloodBuckets[++nCurrent % FLOOD_BUCKETS];
            while (pBucket->empty());
            nPending -= pBucket->size();
            m_FloodActive.swap(*pBucket);
            if (m_FloodActive.size() > 1)
                std::sort(m_FloodActive.begin(), m_FloodActive.end(), after);
        }
        const FloodEntry top = m_FloodActive.back();
        m_FloodActive.pop_back();
        const int32_t g = top.nSlot;
        if (pState[g] == FLOOD_CLOSED || top.dCost != pCost[g])
            continue;
        pState[g] = FLOOD_CLOSED;

        const double gCost = pCost[g];
        const int gValue = pValue[g];
        for (int d = 0; d < 8; ++d)
        {
            const int32_t n = g + m_FloodOffsets[d];
            if (IsBlockedValue(pValue[n]))
                continue;
            const double c = FloodStep(n, gValue, d) + gCost;
            if (c > dBound)
                continue;
            if (pState[n] == FLOOD_UNSEEN)
            {
                pState[n] = FLOOD_OPEN;
                m_FloodTouched.push_back(n);
            }
            else if (!(pCost[n] > c))
                continue; // an update needs a strictly lower cost: the first parent found stays
            pCost[n] = c;
            pParent[n] = g;
            const uint64_t nBucket = static_cast<uint64_t>(c * FLOOD_BUCKETS_PER_UNIT);
            if (nBucket != nCurrent)
            {
                m_FloodBuckets[nBucket % FLOOD_BUCKETS].push_back({c, n});
                ++nPending;
            }
            else
            {
                const FloodEntry e{c, n};
                m_FloodActive.insert(std::upper_bound(m_FloodActive.begin(), m_FloodActive.end(), e, after), e);
            }
        }
    }
}
