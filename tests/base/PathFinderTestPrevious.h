// The path finder's A* search as it stood before its expansion kept each cell's allowed directions
// and compared two directions at a time, and before its open list's bucket bits were kept without
// branches, word for word (in a namespace of its own, the grid route only). The tests run it beside CPathFinder on grids too large for the plain reference
// search (PathFinderTestReference.h) and expect the same routes and pass counts.
#pragma once

#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "base/wlib_math.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pathprev
{

constexpr CPt2i DIRECTION_OFFSETS[8] = {CPt2i(0, -1), CPt2i(1, -1), CPt2i(1, 0),  CPt2i(1, 1),
                                        CPt2i(0, 1),  CPt2i(-1, 1), CPt2i(-1, 0), CPt2i(-1, -1)};

inline uint64_t OffGridKey(const CPt2i& cell)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(cell.x)) << 32) | static_cast<uint32_t>(cell.y);
}

// Step factors by direction parity (even directions are straight, odd ones diagonal).
constexpr double PATH_STEP_FACTOR[2] = {1.0, 1.4142135623730951};
constexpr double PATH_UNIFORM_STEP[2] = {2.0, 3.0};
constexpr double NO_COST = std::numeric_limits<double>::infinity();
constexpr uint8_t NO_PARENT = 8;

// A cost rounded up into single precision (costs are never negative, so the next float up is the next
// bit pattern).
inline float RoundUpToFloat(double d)
{
    float f = static_cast<float>(d);
    if (static_cast<double>(f) < d)
        f = std::bit_cast<float>(std::bit_cast<uint32_t>(f) + 1u);
    return f;
}

constexpr bool IsPassablePathValue(int nValue)
{
    return (nValue != CPathMapInformation::CELL_BLOCKED) & (nValue != CPathMapInformation::CELL_BLOCKED_2);
}

// Per cell value, every bit set for a passable value, none for a blocked one.
constexpr auto PASSABLE_BITS = []
{
    std::array<uint8_t, 256> bits{};
    for (int v = 0; v < 256; ++v)
        bits[static_cast<size_t>(v)] = IsPassablePathValue(v) ? 0xFF : 0;
    return bits;
}();

// GetHeuristic from the coordinates.
inline double Estimate(int64_t x, int64_t y, const CPt2i& goal)
{
    const int64_t dx = std::llabs(x - goal.x);
    const int64_t dy = std::llabs(y - goal.y);
    // 3 min + 2 (max - min) = max + (dx + dy)
    return static_cast<double>(std::max(dx, dy) + dx + dy);
}

// The search's nodes are named by cell: a cell on the grid by its index in the map's cell order
// (x * rows + y), so that a neighbour of an interior cell is a fixed offset away in every array; a cell
// off the grid (a map that is not strict lets the search step beyond its edge) by a number after the
// grid's, given when the search first reaches it. Per node only what every node needs, so that the
// arrays of a large grid stay small: its cost from the start (infinity: no node yet; reset after each
// search), the direction from its parent, and its state (its entry in the open list while it is open,
// its children's directions once it is closed). The open list's entries live in a pool of their own,
// as many as nodes are open at once, an entry given back when its node is taken.
class CPathSearch
{
public:
    // The search from s to t: the goal's node, or -1 when the open list runs empty or the limit is
    // passed; the pass count in nIterations.
    int32_t Run(const CPathMapInformation& map, const CPt2i& s, const CPt2i& t, int nLimit, int& nIterations);
    // Empties the nodes of the last search.
    void Clear();
    CPt2i CellOf(int32_t nNode) const
    {
        if (nNode >= m_nCells)
            return m_OffGridCells[static_cast<size_t>(nNode - m_nCells)];
        const int32_t x = static_cast<int32_t>((static_cast<uint64_t>(nNode) * m_nRowsMagic) >> m_nRowsShift);
        return CPt2i(x, nNode - x * m_nRows);
    }
    // The node the node was last reached from, -1 for the start.
    int32_t ParentOf(int32_t nNode) const
    {
        const uint8_t nDirection = m_pParentDirection[nNode];
        if (nDirection == NO_PARENT)
            return -1;
        return FindNode(CellOf(nNode) - DIRECTION_OFFSETS[nDirection]);
    }
    size_t GetNodeCount() const { return m_Created.size() + m_OffGridCells.size(); }

private:
    // An entry of the open list, named by its place in the pool. nPrevHead tells whether it is a head
    // (the previous head, or -1 for the front) or OPEN_MEMBER.
    struct COpenEntry
    {
        double f;
        int32_t nNode;
        int32_t nNextMember; // also the next free entry
        int32_t nFirstMember;
        int32_t nLastMember;
        int32_t nPrevHead;
        int32_t nNextHead;
        float fMemberBound; // a head with members: no member's f exceeds it
        uint16_t nBucket;   // a head's bucket
    };
    static constexpr int32_t OPEN_MEMBER = -2;

    void Prepare(const CPathMapInformation& map);
    bool CanCountRegions(const CPt2i& s, const CPt2i& t) const;
    void StartRegion(int32_t nFrom);
    bool GrowRegion(int32_t nStop);
    void ClearRegion();
    bool IsInterior(const CPt2i& cell) const
    {
        return cell.x >= m_nInteriorLeft && cell.x <= m_nInteriorRight && cell.y >= m_nInteriorTop &&
               cell.y <= m_nInteriorBottom;
    }
    // The state of a node: its open entry (0 or more) while open; -1 - its children's directions once
    // closed.
    static int32_t ClosedState(unsigned nChildren) { return -1 - static_cast<int32_t>(nChildren); }
    unsigned ChildrenOf(int32_t nNode) const
    {
        const int32_t nState = m_pState[nNode];
        return nState < 0 ? static_cast<unsigned>(-1 - nState) : 0u;
    }
    int32_t FindNode(const CPt2i& cell) const;
    int32_t NodeOf(const CPt2i& cell);
    void ExpandNode(int32_t nNode);
    void ExpandEdgeNode(int32_t nNode, const CPt2i& cell);
    void AddNode(int32_t nNode, const CPt2i& cell, int nDirection, double c);
    void ImproveNode(int32_t nNode, const CPt2i& cell, int nDirection, double c);
    void PropagateCost(int32_t nNode);
    void ImproveChild(int32_t nChild, const CPt2i& cell, int nDirection, double c);
    double StepCost(const CPt2i& a, const CPt2i& b) const;
    unsigned InteriorCosts(int32_t nNode, double g, double costs[8]) const;

    // Open list (entries by their place in the pool).
    int32_t NewEntry(int32_t nNode, double f);
    void InsertSorted(int32_t nEntry);
    int32_t PopFront();
    void LowerF(int32_t nEntry, double dF);
    int32_t FindHeadNotLower(double dF, int64_t nKey) const;
    void LinkHead(int32_t nEntry, int32_t nBefore, int64_t nKey);
    void UnlinkHead(int32_t nEntry);
    void AppendMember(int32_t nHead, int32_t nEntry);
    void AppendChain(COpenEntry& head, int32_t nFirst, int32_t nLast, float fBound);
    void RegroupMembers(int32_t nFirst, int32_t nLast, float fBound, int32_t nHead, double dMax);
    int64_t BucketKey(double dF) const
    {
        // f is never negative; far beyond any cost a search meets, keys stop growing.
        const double dKey = dF * m_dBucketScale;
        return dKey < 4.0e18 ? static_cast<int64_t>(dKey) : int64_t{4000000000000000000};
    }
    static size_t BucketOfKey(int64_t nKey) { return static_cast<size_t>(nKey) & (OPEN_BUCKETS - 1); }
    void AddToBucket(int32_t nEntry, int64_t nKey);
    void AddToBucketChecked(int32_t nEntry, int64_t nKey);
    void RemoveFromBucket(int32_t nEntry);
    void RebuildBuckets();
    void RefreshPointers()
    {
        m_pG = m_G.data();
        m_pState = m_State.data();
        m_pParentDirection = m_ParentDirection.data();
    }

    const CPathMapInformation* m_pMap = nullptr;
    CPt2i m_Goal;
    int32_t m_nGoalNode = -1; // the goal's node when the goal lies on the grid
    bool m_bGoalOffGrid = false;

    // The grid's shape; x = (index * m_nRowsMagic) >> m_nRowsShift for an index below 2^31.
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    int32_t m_nCells = 0;
    uint64_t m_nRowsMagic = 0;
    int m_nRowsShift = 0;

    // Per node (grid cells first, then cells off the grid), and the nodes on the grid made by the
    // search (to reset their costs).
    std::vector<double> m_G;
    std::vector<int32_t> m_State;
    std::vector<uint8_t> m_ParentDirection; // the direction of the step from the parent, or NO_PARENT
    double* m_pG = nullptr;
    int32_t* m_pState = nullptr;
    uint8_t* m_pParentDirection = nullptr;
    std::vector<int32_t> m_Created;
    std::vector<CPt2i> m_OffGridCells;
    std::unordered_map<uint64_t, int32_t> m_OffGridNodes;

    // The map's cells, the cell offsets of the eight directions, and the interior (cells whose eight
    // neighbours all lie inside the bounds and on the grid), whose expansion reads cells and costs by
    // offset.
    const uint8_t* m_pCells = nullptr;
    int32_t m_Offsets[8] = {};
    int m_nInteriorLeft = 0;
    int m_nInteriorRight = -1;
    int m_nInteriorTop = 0;
    int m_nInteriorBottom = -1;
    bool m_bUniform = false;
    // The step cost between two interior cells by parity of the direction (straight, diagonal) and
    // half the sum of the two cells' values, for the cost mode it was filled for (-1: none yet).
    double m_StepCosts[2][256] = {};
    int m_nStepCostsUniform = -1;
    std::vector<int32_t> m_NodeStack;
    // A region of cells joined by the search's steps, grown one cell at a time: marks per grid cell,
    // and the cells in the order they were reached (those before m_nRegionNext have been grown from).
    static constexpr int REGION_PASSES = 4; // the goal's region grows a cell every so many passes
    std::vector<uint8_t> m_Reached;
    std::vector<int32_t> m_Region;
    size_t m_nRegionNext = 0;
    // Every region of a strict map labelled at once, for the maps of the last two cost stamps (a land
    // and a sea map searched in turn keep theirs): per grid cell its region (0: blocked or outside the
    // bounds) and per region its size. Made when a search has taken a sixteenth of the grid's cells (a
    // search that long has paid for the labelling several times over), and read by every later search
    // of the map.
    struct SRegionLabels
    {
        uint64_t nStamp = 0;
        std::vector<int32_t> label;
        std::vector<int32_t> size;
    };
    static constexpr int REGION_LABEL_DIVISOR = 16;
    SRegionLabels m_Labels[2];
    int m_nNewerLabels = 0;
    const SRegionLabels* FindLabels() const;
    const SRegionLabels& MakeLabels();

    // Open list: the entries (a chain of free ones through nNextMember), the heads in list order
    // (ascending f), and a ring of buckets by f (bucket key = f times the scale, truncated): each bucket
    // names its lowest head, a bit per bucket says which hold one. The heads' keys always span less
    // than the ring, so a bucket holds one key.
    static constexpr size_t OPEN_BUCKETS = 4096;
    static constexpr double OPEN_BUCKET_SCALE = 16.0;
    std::vector<COpenEntry> m_Open;
    int32_t m_nFreeEntry = -1;
    int32_t m_nFrontHead = -1;
    int32_t m_nBackHead = -1;
    double m_dBucketScale = OPEN_BUCKET_SCALE;
    int32_t m_BucketHead[OPEN_BUCKETS] = {};
    uint64_t m_BucketBits[OPEN_BUCKETS / 64] = {};
    uint64_t m_nBucketWords = 0; // a bit per non-zero word of m_BucketBits
};

// The grid's shape and arrays, the interior and the step costs.
inline void CPathSearch::Prepare(const CPathMapInformation& map)
{
    m_pMap = &map;
    m_bUniform = map.GetCostMode() == CPathMapInformation::COST_MODE_UNIFORM;
    if (m_nStepCostsUniform != static_cast<int>(m_bUniform))
    {
        m_nStepCostsUniform = static_cast<int>(m_bUniform);
        for (int c = 0; c < 256; ++c)
            for (int nParity = 0; nParity < 2; ++nParity)
                m_StepCosts[nParity][c] = m_bUniform ? PATH_UNIFORM_STEP[nParity]
                                                     : static_cast<double>(c) * PATH_STEP_FACTOR[nParity];
    }
    const int nColumns = map.HasCells() ? map.GetNumColumns() : 0;
    const int nRows = map.HasCells() ? map.GetNumRows() : 0;
    if (nColumns != m_nColumns || nRows != m_nRows)
    {
        m_nColumns = nColumns;
        m_nRows = nRows;
        m_nCells = nColumns * nRows;
        m_G.assign(static_cast<size_t>(m_nCells), NO_COST);
        m_State.assign(static_cast<size_t>(m_nCells), 0);
        m_ParentDirection.assign(static_cast<size_t>(m_nCells), NO_PARENT);
        // x = floor(index / rows) as a multiplication: with rows <= 2^l, the magic number
        // ceil(2^(32 + l) / rows) is exact for every index below 2^31.
        const uint32_t nDivisor = static_cast<uint32_t>(std::max(nRows, 1));
        const int nBits = static_cast<int>(std::bit_width(nDivisor - 1));
        m_nRowsShift = 32 + nBits;
        m_nRowsMagic = ((uint64_t{1} << m_nRowsShift) + nDivisor - 1) / nDivisor;
    }
    RefreshPointers();
    m_pCells = nullptr;
    m_nInteriorLeft = 0;
    m_nInteriorRight = -1;
    m_nInteriorTop = 0;
    m_nInteriorBottom = -1;
    if (!map.HasCells())
        return;
    const CRect& bounds = map.GetBounds();
    m_pCells = map.GetCells().data();
    m_nInteriorLeft = std::max(bounds.left, 0) + 1;
    m_nInteriorRight = std::min(bounds.right, nColumns) - 2;
    m_nInteriorTop = std::max(bounds.top, 0) + 1;
    m_nInteriorBottom = std::min(bounds.bottom, nRows) - 2;
    const int32_t r = nRows;
    const int32_t offsets[8] = {-1, r - 1, r, r + 1, 1, -r + 1, -r, -r - 1};
    std::copy(std::begin(offsets), std::end(offsets), std::begin(m_Offsets));
}

inline void CPathSearch::Clear()
{
    // The costs go back to "no node" node by node, or all at once after a search that made a good
    // part of them.
    if (m_Created.size() * 4 >= static_cast<size_t>(m_nCells))
    {
        std::fill(m_G.begin(), m_G.begin() + m_nCells, NO_COST);
    }
    else
    {
        for (const int32_t nNode : m_Created)
            m_G[static_cast<size_t>(nNode)] = NO_COST;
    }
    m_Created.clear();
    m_G.resize(static_cast<size_t>(m_nCells));
    m_State.resize(static_cast<size_t>(m_nCells));
    m_ParentDirection.resize(static_cast<size_t>(m_nCells));
    m_OffGridCells.clear();
    m_OffGridNodes.clear();
    m_NodeStack.clear();
    m_Open.clear();
    m_nFreeEntry = -1;
    m_nFrontHead = -1;
    m_nBackHead = -1;
    m_dBucketScale = OPEN_BUCKET_SCALE;
    std::fill(std::begin(m_BucketBits), std::end(m_BucketBits), uint64_t{0});
    m_nBucketWords = 0;
    RefreshPointers();
}

// The node of a cell, or -1.
inline int32_t CPathSearch::FindNode(const CPt2i& cell) const
{
    if (cell.x >= 0 && cell.x < m_nColumns && cell.y >= 0 && cell.y < m_nRows)
    {
        const int32_t nNode = cell.x * m_nRows + cell.y;
        return m_pG[nNode] == NO_COST ? -1 : nNode;
    }
    if (m_OffGridNodes.empty())
        return -1;
    auto it = m_OffGridNodes.find(OffGridKey(cell));
    return it == m_OffGridNodes.end() ? -1 : it->second;
}

// The number of a cell's node, made when it has none (its cost still "none").
inline int32_t CPathSearch::NodeOf(const CPt2i& cell)
{
    if (cell.x >= 0 && cell.x < m_nColumns && cell.y >= 0 && cell.y < m_nRows)
        return cell.x * m_nRows + cell.y;
    auto [it, bNew] = m_OffGridNodes.try_emplace(OffGridKey(cell), 0);
    if (bNew)
    {
        it->second = m_nCells + static_cast<int32_t>(m_OffGridCells.size());
        m_OffGridCells.push_back(cell);
        m_G.push_back(NO_COST);
        m_State.push_back(0);
        m_ParentDirection.push_back(NO_PARENT);
        RefreshPointers();
    }
    return it->second;
}

inline int32_t CPathSearch::Run(const CPathMapInformation& map, const CPt2i& s, const CPt2i& t, int nLimit,
                                int& nIterations)
{
    Prepare(map);
    m_Goal = t;
    m_bGoalOffGrid = !(t.x >= 0 && t.x < m_nColumns && t.y >= 0 && t.y < m_nRows);
    m_nGoalNode = m_bGoalOffGrid ? -1 : t.x * m_nRows + t.y;

    const int32_t nStart = NodeOf(s);
    if (nStart < m_nCells)
        m_Created.push_back(nStart);
    m_pG[nStart] = 0.0;
    m_pParentDirection[nStart] = NO_PARENT;
    const int32_t nStartEntry = NewEntry(nStart, Estimate(s.x, s.y, t));
    m_pState[nStart] = nStartEntry;
    InsertSorted(nStartEntry);

    // The goal's region grows a cell every REGION_PASSES passes beside the search (so it costs a small
    // part of any search, short or long); when it ends without meeting the start, the goal is walled
    // off.
    const bool bCountRegions = CanCountRegions(s, t);
    // Labelled regions answer at once: a goal outside the start's region is walled off (the search would
    // take min(start's region, limit) nodes and find nothing at the next pass); inside it, the search
    // runs alone.
    const SRegionLabels* pLabels = bCountRegions ? FindLabels() : nullptr;
    const auto walledOff = [&](const SRegionLabels& labels)
    {
        const int32_t nStartRegion = labels.label[static_cast<size_t>(nStart)];
        if (labels.label[static_cast<size_t>(m_nGoalNode)] == nStartRegion)
            return false;
        nIterations = std::min(labels.size[static_cast<size_t>(nStartRegion)], nLimit) + 1;
        return true;
    };
    if (pLabels != nullptr && walledOff(*pLabels))
        return -1;
    if (bCountRegions && pLabels == nullptr)
        StartRegion(m_nGoalNode);
    else
        m_nRegionNext = SIZE_MAX; // no region grows
    int nRegionWait = REGION_PASSES;
    const int nLabelPass = m_nCells / REGION_LABEL_DIVISOR;

    int32_t nResult = -1;
    int i = 0;
    for (;;)
    {
        ++i;
        if (m_nRegionNext != SIZE_MAX && i == nLabelPass)
        {
            // A long search: label the map's regions, for this search and the later ones.
            ClearRegion();
            m_nRegionNext = SIZE_MAX;
            if (walledOff(MakeLabels()))
                return -1;
        }
        if (m_nRegionNext != SIZE_MAX && --nRegionWait == 0)
        {
            nRegionWait = REGION_PASSES;
            if (m_nRegionNext < m_Region.size())
            {
                if (GrowRegion(nStart))
                {
                    ClearRegion();
                    m_nRegionNext = SIZE_MAX; // the goal can be reached: the search goes on alone
                }
            }
            else
            {
                // Walled off: the search would take min(start's region, limit) nodes, and find
                // nothing at the next pass.
                ClearRegion();
                StartRegion(nStart);
                while (m_nRegionNext < m_Region.size() && m_Region.size() <= static_cast<size_t>(nLimit))
                    GrowRegion(-1);
                nIterations = static_cast<int>(std::min(m_Region.size(), static_cast<size_t>(nLimit))) + 1;
                ClearRegion();
                return -1;
            }
        }
        const int32_t nEntry = PopFront();
        if (nEntry < 0)
            break;
        COpenEntry& entry = m_Open[static_cast<size_t>(nEntry)];
        const int32_t nNode = entry.nNode;
        entry.nNextMember = m_nFreeEntry;
        m_nFreeEntry = nEntry;
        m_pState[nNode] = ClosedState(0);
        if (nNode == m_nGoalNode || (m_bGoalOffGrid && nNode >= m_nCells &&
                                     m_OffGridCells[static_cast<size_t>(nNode - m_nCells)] == t))
        {
            nResult = nNode;
            break;
        }
        if (i > nLimit)
            break;
        ExpandNode(nNode);
    }
    if (m_nRegionNext != SIZE_MAX)
        ClearRegion();
    m_nRegionNext = 0;
    nIterations = i;
    return nResult;
}

// The labels of the map's regions when its cost stamp is one of the last two labelled, else null.
inline const CPathSearch::SRegionLabels* CPathSearch::FindLabels() const
{
    const uint64_t nStamp = m_pMap->GetCostStamp();
    for (const SRegionLabels& labels : m_Labels)
        if (labels.nStamp == nStamp && labels.label.size() == static_cast<size_t>(m_nCells))
            return &labels;
    return nullptr;
}

// Labels every region of the map (strict, bounds on the grid: CanCountRegions), in place of the older of
// the two kept. A search's steps join exactly the cells that straight steps join: a diagonal step is
// allowed only beside a passable straight neighbour, through which its two cells are joined already.
inline const CPathSearch::SRegionLabels& CPathSearch::MakeLabels()
{
    m_nNewerLabels = 1 - m_nNewerLabels;
    SRegionLabels& labels = m_Labels[m_nNewerLabels];
    labels.nStamp = m_pMap->GetCostStamp();
    labels.label.assign(static_cast<size_t>(m_nCells), 0);
    labels.size.assign(1, 0);
    const CRect& bounds = m_pMap->GetBounds();
    const int32_t r = m_nRows;
    int32_t* pLabel = labels.label.data();
    std::vector<int32_t>& queue = m_Region;
    queue.clear();
    for (int x = bounds.left; x < bounds.right; ++x)
        for (int y = bounds.top; y < bounds.bottom; ++y)
        {
            const int32_t nSeed = x * r + y;
            if (pLabel[nSeed] != 0 || !IsPassablePathValue(m_pCells[nSeed]))
                continue;
            const int32_t nRegion = static_cast<int32_t>(labels.size.size());
            pLabel[nSeed] = nRegion;
            queue.assign(1, nSeed);
            for (size_t k = 0; k < queue.size(); ++k)
            {
                const int32_t n = queue[k];
                const CPt2i c = CellOf(n);
                const auto join = [&](bool bInside, int32_t nNext)
                {
                    if (bInside && pLabel[nNext] == 0 && IsPassablePathValue(m_pCells[nNext]))
                    {
                        pLabel[nNext] = nRegion;
                        queue.push_back(nNext);
                    }
                };
                join(c.y > bounds.top, n - 1);
                join(c.x + 1 < bounds.right, n + r);
                join(c.y + 1 < bounds.bottom, n + 1);
                join(c.x > bounds.left, n - r);
            }
            labels.size.push_back(static_cast<int32_t>(queue.size()));
        }
    queue.clear();
    return labels;
}

// A search whose goal cannot be reached takes every node it can reach, up to the limit, and finds
// nothing. On a strict map whose bounds lie on the grid, the nodes it can reach from a passable start
// are the cells joined to it by its steps (straight onto a passable cell, diagonal onto a passable
// cell beside at least one passable straight neighbour; a step allowed one way is allowed back). So
// when the goal's region, so joined, ends without meeting the start, the search would take
// min(start's region, limit) nodes and end at the next pass, whatever the costs: that is its answer.
inline bool CPathSearch::CanCountRegions(const CPt2i& s, const CPt2i& t) const
{
    const CPathMapInformation& map = *m_pMap;
    const CRect& bounds = map.GetBounds();
    return map.IsStrict() && m_pCells != nullptr && bounds.left >= 0 && bounds.top >= 0 &&
           bounds.right <= m_nColumns && bounds.bottom <= m_nRows && s != t && map.IsPassable(s) &&
           map.IsPassable(t);
}

inline void CPathSearch::StartRegion(int32_t nFrom)
{
    if (m_Reached.size() != static_cast<size_t>(m_nCells))
        m_Reached.assign(static_cast<size_t>(m_nCells), 0);
    m_Region.clear();
    m_Region.push_back(nFrom);
    m_Reached[static_cast<size_t>(nFrom)] = 1;
    m_nRegionNext = 0;
}

// Grows the region from its next cell: the cells one step away join it. True when nStop joins.
inline bool CPathSearch::GrowRegion(int32_t nStop)
{
    const CPathMapInformation& map = *m_pMap;
    uint8_t* pReached = m_Reached.data();
    const int32_t nCell = m_Region[m_nRegionNext++];
    const CPt2i c = CellOf(nCell);
    unsigned nAllowed = 0;
    if (IsInterior(c))
    {
        // The neighbours already in the region are read at once: the loop below runs only for new
        // ones (about one per cell grown).
        const uint8_t* p = m_pCells + nCell;
        const uint8_t* pMarks = pReached + nCell;
        unsigned nMarked = 0;
        for (int d = 0; d < 8; ++d)
            nMarked |= static_cast<unsigned>(pMarks[m_Offsets[d]]) << d;
        const bool bN = IsPassablePathValue(p[m_Offsets[0]]);
        const bool bE = IsPassablePathValue(p[m_Offsets[2]]);
        const bool bS = IsPassablePathValue(p[m_Offsets[4]]);
        const bool bW = IsPassablePathValue(p[m_Offsets[6]]);
        nAllowed = static_cast<unsigned>(bN) |
                   static_cast<unsigned>((bN | bE) & IsPassablePathValue(p[m_Offsets[1]])) << 1 |
                   static_cast<unsigned>(bE) << 2 |
                   static_cast<unsigned>((bS | bE) & IsPassablePathValue(p[m_Offsets[3]])) << 3 |
                   static_cast<unsigned>(bS) << 4 |
                   static_cast<unsigned>((bS | bW) & IsPassablePathValue(p[m_Offsets[5]])) << 5 |
                   static_cast<unsigned>(bW) << 6 |
                   static_cast<unsigned>((bN | bW) & IsPassablePathValue(p[m_Offsets[7]])) << 7;
        bool bMet = false;
        for (unsigned nNew = nAllowed & ~nMarked; nNew != 0; nNew &= nNew - 1)
        {
            const int32_t n = nCell + m_Offsets[std::countr_zero(nNew)];
            pReached[n] = 1;
            m_Region.push_back(n);
            bMet = bMet || n == nStop;
        }
        return bMet;
    }
    else
    {
        const bool bN = map.IsPassable(CPt2i(c.x, c.y - 1));
        const bool bE = map.IsPassable(CPt2i(c.x + 1, c.y));
        const bool bS = map.IsPassable(CPt2i(c.x, c.y + 1));
        const bool bW = map.IsPassable(CPt2i(c.x - 1, c.y));
        nAllowed = static_cast<unsigned>(bN) |
                   static_cast<unsigned>((bN || bE) && map.IsPassable(CPt2i(c.x + 1, c.y - 1))) << 1 |
                   static_cast<unsigned>(bE) << 2 |
                   static_cast<unsigned>((bS || bE) && map.IsPassable(CPt2i(c.x + 1, c.y + 1))) << 3 |
                   static_cast<unsigned>(bS) << 4 |
                   static_cast<unsigned>((bS || bW) && map.IsPassable(CPt2i(c.x - 1, c.y + 1))) << 5 |
                   static_cast<unsigned>(bW) << 6 |
                   static_cast<unsigned>((bN || bW) && map.IsPassable(CPt2i(c.x - 1, c.y - 1))) << 7;
    }
    bool bMet = false;
    for (; nAllowed != 0; nAllowed &= nAllowed - 1)
    {
        const int d = std::countr_zero(nAllowed);
        const CPt2i next = c + DIRECTION_OFFSETS[d];
        const int32_t n = next.x * m_nRows + next.y; // passable on a strict map: inside the bounds
        if (pReached[n] != 0)
            continue;
        pReached[n] = 1;
        m_Region.push_back(n);
        bMet = bMet || n == nStop;
    }
    return bMet;
}

inline void CPathSearch::ClearRegion()
{
    for (const int32_t n : m_Region)
        m_Reached[static_cast<size_t>(n)] = 0;
    m_Region.clear();
    m_nRegionNext = 0;
}

// The costs of the eight steps from an interior cell whose cost is g, in direction order, and a bit
// per direction whose neighbour's cost they lower. The neighbours lie at fixed distances from the cell
// and from the cells beside it in its row (x - 1 and x + 1).
inline unsigned CPathSearch::InteriorCosts(int32_t nNode, double g, double costs[8]) const
{
    const int32_t r = m_nRows;
    const uint8_t* p = m_pCells + nNode;
    const uint8_t* pW = p - r;
    const uint8_t* pE = p + r;
    const unsigned cells[8] = {p[-1], pE[-1], pE[0], pE[1], p[1], pW[1], pW[0], pW[-1]};
    const double* pG = m_pG + nNode;
    const double* pGW = pG - r;
    const double* pGE = pG + r;
    const double neighbourG[8] = {pG[-1], pGE[-1], pGE[0], pGE[1], pG[1], pGW[1], pGW[0], pGW[-1]};
    const unsigned nValue = p[0];
    unsigned nImprovable = 0;
    for (int d = 0; d < 8; ++d)
    {
        costs[d] = m_StepCosts[d & 1][(cells[d] + nValue) >> 1] + g;
        nImprovable |= static_cast<unsigned>(costs[d] < neighbourG[d]) << d;
    }
    return nImprovable;
}

// Directions 0 .. 7 are N, NE, E, SE, S, SW, W, NW: the order of the visits. A diagonal step is refused
// only when both straight cells beside it are blocked. Most visits improve nothing, which the
// neighbours' costs tell for all eight at once; the others are visited in direction order. A visit can
// lower other nodes' costs (passing an improvement on to a closed node's children), never the expanded
// node's: every cost it passes on is the expanded node's plus steps, and no step costs less than
// nothing. So the expanded node's cost and children (read only by a propagation through it) stay as
// they are while it is expanded, and a neighbour found unimprovable stays so; one found improvable is
// checked again when its turn comes.
inline void CPathSearch::ExpandNode(int32_t nNode)
{
    const CPt2i cell = CellOf(nNode);
    if (!IsInterior(cell))
    {
        ExpandEdgeNode(nNode, cell);
        return;
    }
    const int32_t* offsets = m_Offsets;
    const uint8_t* p = m_pCells + nNode;
    const int32_t r = m_nRows;
    // Each neighbour's passability as its direction's bit, from a table by cell value; a diagonal step
    // needs a passable straight cell on either side of it (direction d - 1 or d + 1).
    const unsigned nPassable = (PASSABLE_BITS[p[-1]] & 0x01u) | (PASSABLE_BITS[p[r - 1]] & 0x02u) |
                               (PASSABLE_BITS[p[r]] & 0x04u) | (PASSABLE_BITS[p[r + 1]] & 0x08u) |
                               (PASSABLE_BITS[p[1]] & 0x10u) | (PASSABLE_BITS[p[1 - r]] & 0x20u) |
                               (PASSABLE_BITS[p[-r]] & 0x40u) | (PASSABLE_BITS[p[-r - 1]] & 0x80u);
    const unsigned nStraight = nPassable & 0x55u;
    const unsigned nAllowed = nPassable & (0x55u | ((nStraight << 1) | (nStraight >> 1) | (nStraight << 7)));
    m_pState[nNode] = ClosedState(nAllowed);
    if (nAllowed == 0)
        return;

    double costs[8];
    const unsigned nImprovable = InteriorCosts(nNode, m_pG[nNode], costs);
    for (unsigned nLeft = nImprovable & nAllowed; nLeft != 0; nLeft &= nLeft - 1)
    {
        const int d = std::countr_zero(nLeft);
        const int32_t n = nNode + offsets[d];
        const double c = costs[d];
        const double gn = m_pG[n];
        if (!(c < gn))
            continue;
        const CPt2i next = cell + DIRECTION_OFFSETS[d];
        if (gn == NO_COST)
            AddNode(n, next, d, c);
        else
            ImproveNode(n, next, d, c);
    }
}

// A node on the edge of the bounds or beyond: passability and step costs through the map, which
// clamps cells into the bounds of a map that is not strict.
inline void CPathSearch::ExpandEdgeNode(int32_t nNode, const CPt2i& c)
{
    const CPathMapInformation& map = *m_pMap;
    const bool bN = map.IsPassable(CPt2i(c.x, c.y - 1));
    const bool bE = map.IsPassable(CPt2i(c.x + 1, c.y));
    const bool bS = map.IsPassable(CPt2i(c.x, c.y + 1));
    const bool bW = map.IsPassable(CPt2i(c.x - 1, c.y));
    const bool bNW = (bN || bW) && map.IsPassable(CPt2i(c.x - 1, c.y - 1));
    const bool bNE = (bN || bE) && map.IsPassable(CPt2i(c.x + 1, c.y - 1));
    const bool bSE = (bS || bE) && map.IsPassable(CPt2i(c.x + 1, c.y + 1));
    const bool bSW = (bS || bW) && map.IsPassable(CPt2i(c.x - 1, c.y + 1));
    const bool bAllowed[8] = {bN, bNE, bE, bSE, bS, bSW, bW, bNW};
    unsigned nChildren = 0;
    for (int d = 0; d < 8; ++d)
    {
        if (!bAllowed[d])
            continue;
        const CPt2i next = c + DIRECTION_OFFSETS[d];
        const double cost = StepCost(next, c) + m_pG[nNode];
        const int32_t n = NodeOf(next); // may grow the arrays
        const double gn = m_pG[n];
        if (cost < gn)
        {
            if (gn == NO_COST)
                AddNode(n, next, d, cost);
            else
                ImproveNode(n, next, d, cost);
        }
        nChildren |= 1u << d;
        m_pState[nNode] = ClosedState(nChildren);
    }
}

// GetMoveCost, computed here when both cells lie inside the bounds (no clamping to do).
inline double CPathSearch::StepCost(const CPt2i& a, const CPt2i& b) const
{
    const CPathMapInformation& map = *m_pMap;
    if (!map.IsInBounds(a) || !map.IsInBounds(b))
        return map.GetMoveCost(a, b);
    const bool bStraight = a.x == b.x || a.y == b.y;
    if (m_bUniform)
        return bStraight ? 2.0 : 3.0;
    const int c = (map.GetCell(a) + map.GetCell(b)) >> 1;
    return bStraight ? static_cast<double>(c) : static_cast<double>(c) * 1.4142135623730951;
}

// A new node on cell `cell` (node number nNode), reached by a step in direction nDirection at cost c,
// put on the open list.
inline void CPathSearch::AddNode(int32_t nNode, const CPt2i& cell, int nDirection, double c)
{
    if (nNode < m_nCells)
        m_Created.push_back(nNode);
    m_pG[nNode] = c;
    m_pParentDirection[nNode] = static_cast<uint8_t>(nDirection);
    const int32_t nEntry = NewEntry(nNode, Estimate(cell.x, cell.y, m_Goal) + c);
    m_pState[nNode] = nEntry;
    InsertSorted(nEntry);
}

// A known node reached by a step in direction nDirection at cost c, lower than its cost.
inline void CPathSearch::ImproveNode(int32_t nNode, const CPt2i& cell, int nDirection, double c)
{
    m_pG[nNode] = c;
    m_pParentDirection[nNode] = static_cast<uint8_t>(nDirection);
    const int32_t nState = m_pState[nNode];
    if (nState < 0)
        PropagateCost(nNode); // a closed node's f is never read again
    else
        LowerF(nState, c + Estimate(cell.x, cell.y, m_Goal)); // it keeps its place in the open list
}

// Passes a lowered cost on to the children, and from each improved child on to its own children,
// through a stack (last pushed, first treated).
inline void CPathSearch::PropagateCost(int32_t nNode)
{
    m_NodeStack.clear();
    int32_t nCurrent = nNode;
    for (;;)
    {
        const CPt2i currentCell = CellOf(nCurrent);
        const double currentG = m_pG[nCurrent];
        const unsigned nChildren = ChildrenOf(nCurrent);
        if (nChildren != 0 && IsInterior(currentCell))
        {
            // The children's costs change one by one, each only its own: their costs tell at once
            // which of them can improve.
            double costs[8];
            for (unsigned nLeft = InteriorCosts(nCurrent, currentG, costs) & nChildren; nLeft != 0;
                 nLeft &= nLeft - 1)
            {
                const int d = std::countr_zero(nLeft);
                ImproveChild(nCurrent + m_Offsets[d], currentCell + DIRECTION_OFFSETS[d], d, costs[d]);
            }
        }
        else
        {
            for (unsigned nLeft = nChildren; nLeft != 0; nLeft &= nLeft - 1)
            {
                const int d = std::countr_zero(nLeft);
                const CPt2i childCell = currentCell + DIRECTION_OFFSETS[d];
                ImproveChild(FindNode(childCell), childCell, d, StepCost(childCell, currentCell) + currentG);
            }
        }
        if (m_NodeStack.empty())
            break;
        nCurrent = m_NodeStack.back();
        m_NodeStack.pop_back();
    }
}

// A child reached from the node being treated (a step in direction nDirection) at cost c, during a
// propagation.
inline void CPathSearch::ImproveChild(int32_t nChild, const CPt2i& cell, int nDirection, double c)
{
    if (!(c < m_pG[nChild]))
        return;
    m_pG[nChild] = c;
    m_pParentDirection[nChild] = static_cast<uint8_t>(nDirection);
    const int32_t nState = m_pState[nChild];
    if (nState >= 0)
        LowerF(nState, c + Estimate(cell.x, cell.y, m_Goal));
    m_NodeStack.push_back(nChild);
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
// order, and a bound no member's f exceeds.
//   - Insertion before the first head whose f is not lower: a head of equal f becomes the new node's
//     first member (with its own members after it); otherwise the new node is a new head.
//   - Taking the front: the front is the first head; its members become heads or members anew, by
//     the rule above, in front of the other heads.
//   - Lowering a member's f leaves it a member. Lowering a head's f: it stays a head when its f is
//     still greater than the previous head's, else it joins the previous head's members; its own
//     members are sorted anew behind it by the rule above.
// Sorting members anew stops as soon as the bound shows that none of the rest can pass the head they
// go behind: they follow it as they are, in one piece.
// Only the insertion searches: the heads are linked in list order, and the first head whose f is not
// lower than v is found through a ring of buckets by f. A bucket's key is f times the scale,
// truncated, which never decreases as f grows, so the heads of one key follow each other; each bucket
// names the lowest head of its key. The heads' keys span less than the ring (the scale is halved and
// the buckets rebuilt when they would not), so no two keys share a bucket.

// An entry for an open node, taken from the free ones or added to the pool.
inline int32_t CPathSearch::NewEntry(int32_t nNode, double f)
{
    int32_t nEntry = m_nFreeEntry;
    if (nEntry >= 0)
    {
        m_nFreeEntry = m_Open[static_cast<size_t>(nEntry)].nNextMember;
    }
    else
    {
        nEntry = static_cast<int32_t>(m_Open.size());
        m_Open.emplace_back();
    }
    COpenEntry& entry = m_Open[static_cast<size_t>(nEntry)];
    entry.f = f;
    entry.nNode = nNode;
    return nEntry;
}

inline void CPathSearch::AddToBucket(int32_t nEntry, int64_t nKey)
{
    const size_t nBucket = BucketOfKey(nKey);
    m_Open[static_cast<size_t>(nEntry)].nBucket = static_cast<uint16_t>(nBucket);
    const uint64_t nBit = uint64_t{1} << (nBucket & 63);
    uint64_t& word = m_BucketBits[nBucket >> 6];
    if ((word & nBit) == 0)
    {
        word |= nBit;
        m_nBucketWords |= uint64_t{1} << (nBucket >> 6);
        m_BucketHead[nBucket] = nEntry;
    }
    else if (m_Open[static_cast<size_t>(nEntry)].f < m_Open[static_cast<size_t>(m_BucketHead[nBucket])].f)
    {
        m_BucketHead[nBucket] = nEntry;
    }
}

// Adds a head that may have widened the span of the heads' keys.
inline void CPathSearch::AddToBucketChecked(int32_t nEntry, int64_t nKey)
{
    if (BucketKey(m_Open[static_cast<size_t>(m_nBackHead)].f) -
            BucketKey(m_Open[static_cast<size_t>(m_nFrontHead)].f) >=
        static_cast<int64_t>(OPEN_BUCKETS))
        RebuildBuckets();
    else
        AddToBucket(nEntry, nKey);
}

// A head still linked (its next head tells whether its bucket keeps another head: the heads of one
// bucket follow each other).
inline void CPathSearch::RemoveFromBucket(int32_t nEntry)
{
    const COpenEntry& entry = m_Open[static_cast<size_t>(nEntry)];
    const size_t nBucket = entry.nBucket;
    if (m_BucketHead[nBucket] != nEntry)
        return;
    if (entry.nNextHead >= 0 && m_Open[static_cast<size_t>(entry.nNextHead)].nBucket == nBucket)
    {
        m_BucketHead[nBucket] = entry.nNextHead;
        return;
    }
    uint64_t& word = m_BucketBits[nBucket >> 6];
    word &= ~(uint64_t{1} << (nBucket & 63));
    if (word == 0)
        m_nBucketWords &= ~(uint64_t{1} << (nBucket >> 6));
}

// Halves the scale until the heads' keys span less than the ring, and files every head again.
inline void CPathSearch::RebuildBuckets()
{
    const double fFront = m_Open[static_cast<size_t>(m_nFrontHead)].f;
    const double fBack = m_Open[static_cast<size_t>(m_nBackHead)].f;
    while (BucketKey(fBack) - BucketKey(fFront) >= static_cast<int64_t>(OPEN_BUCKETS))
        m_dBucketScale *= 0.5;
    std::fill(std::begin(m_BucketBits), std::end(m_BucketBits), uint64_t{0});
    m_nBucketWords = 0;
    for (int32_t nHead = m_nFrontHead; nHead >= 0; nHead = m_Open[static_cast<size_t>(nHead)].nNextHead)
        AddToBucket(nHead, BucketKey(m_Open[static_cast<size_t>(nHead)].f));
}

// The first head whose f is not lower than dF (of bucket key nKey), or -1.
inline int32_t CPathSearch::FindHeadNotLower(double dF, int64_t nKey) const
{
    const COpenEntry* pOpen = m_Open.data();
    if (m_nBackHead < 0 || pOpen[m_nBackHead].f < dF)
        return -1;
    if (!(pOpen[m_nFrontHead].f < dF))
        return m_nFrontHead;
    // The front's key is at most dF's and the back's at least: dF's bucket, if it holds heads, holds
    // those of its key, and a bucket further round the ring the next key up. The first bucket from
    // dF's on that holds a head is found without branches: in dF's word, else in the next word that
    // holds one, round the ring (there is one: the back's key is not lower than dF's).
    const size_t nBucket = BucketOfKey(nKey);
    const size_t nWord = nBucket >> 6;
    const uint64_t rest = m_BucketBits[nWord] & (~uint64_t{0} << (nBucket & 63));
    const uint64_t later = m_nBucketWords & ((~uint64_t{0} << nWord) << 1);
    const size_t nNextWord = static_cast<size_t>(std::countr_zero(later != 0 ? later : m_nBucketWords));
    const size_t nInNextWord =
        (nNextWord << 6) + static_cast<size_t>(std::countr_zero(m_BucketBits[nNextWord & 63]));
    const size_t nFound =
        rest != 0 ? (nWord << 6) + static_cast<size_t>(std::countr_zero(rest)) : nInNextWord;
    int32_t nHead = m_BucketHead[nFound];
    while (pOpen[nHead].f < dF)
        nHead = pOpen[nHead].nNextHead;
    return nHead;
}

// Links a new head without members in before the head nBefore (-1: at the back); its f lies between
// its neighbours'.
inline void CPathSearch::LinkHead(int32_t nEntry, int32_t nBefore, int64_t nKey)
{
    COpenEntry* pOpen = m_Open.data();
    COpenEntry& entry = pOpen[nEntry];
    const int32_t nAfter = nBefore >= 0 ? pOpen[nBefore].nPrevHead : m_nBackHead;
    entry.nPrevHead = nAfter;
    entry.nNextHead = nBefore;
    entry.nFirstMember = -1;
    entry.nLastMember = -1;
    if (nAfter >= 0)
        pOpen[nAfter].nNextHead = nEntry;
    else
        m_nFrontHead = nEntry;
    if (nBefore >= 0)
        pOpen[nBefore].nPrevHead = nEntry;
    else
        m_nBackHead = nEntry;
    if (nAfter >= 0 && nBefore >= 0)
        AddToBucket(nEntry, nKey);
    else
        AddToBucketChecked(nEntry, nKey);
}

inline void CPathSearch::UnlinkHead(int32_t nEntry)
{
    RemoveFromBucket(nEntry);
    COpenEntry* pOpen = m_Open.data();
    COpenEntry& entry = pOpen[nEntry];
    if (entry.nPrevHead >= 0)
        pOpen[entry.nPrevHead].nNextHead = entry.nNextHead;
    else
        m_nFrontHead = entry.nNextHead;
    if (entry.nNextHead >= 0)
        pOpen[entry.nNextHead].nPrevHead = entry.nPrevHead;
    else
        m_nBackHead = entry.nPrevHead;
    entry.nPrevHead = OPEN_MEMBER;
    entry.nNextHead = -1;
}

inline void CPathSearch::AppendMember(int32_t nHead, int32_t nEntry)
{
    COpenEntry* pOpen = m_Open.data();
    COpenEntry& head = pOpen[nHead];
    COpenEntry& entry = pOpen[nEntry];
    entry.nPrevHead = OPEN_MEMBER;
    entry.nNextMember = -1;
    AppendChain(head, nEntry, nEntry, RoundUpToFloat(entry.f));
}

// Puts a chain of members (nFirst .. nLast, linked already, none of whose f exceeds fBound) behind the
// members of a head.
inline void CPathSearch::AppendChain(COpenEntry& head, int32_t nFirst, int32_t nLast, float fBound)
{
    if (head.nLastMember < 0)
    {
        head.nFirstMember = nFirst;
        head.fMemberBound = fBound;
    }
    else
    {
        m_Open[static_cast<size_t>(head.nLastMember)].nNextMember = nFirst;
        head.fMemberBound = std::max(head.fMemberBound, fBound);
    }
    head.nLastMember = nLast;
}

// Sorts a chain of former members (nFirst .. nLast, none of whose f exceeds fBound) anew behind the
// head nHead (none: they stand at the front of the list) whose f is dMax: each one whose f is greater
// than every f before it becomes a head, the others members of the head before them. Their f are
// below the next head's, so the new heads all go in before it, in chain order. Once the bound shows
// that none of the rest exceeds the head before them, they follow it as they are.
inline void CPathSearch::RegroupMembers(int32_t nFirst, int32_t nLast, float fBound, int32_t nHead,
                                        double dMax)
{
    COpenEntry* pOpen = m_Open.data();
    const int32_t nBefore = nHead >= 0 ? pOpen[nHead].nNextHead : m_nFrontHead;
    for (int32_t nEntry = nFirst; nEntry >= 0;)
    {
        if (nHead >= 0 && static_cast<double>(fBound) <= dMax)
        {
            AppendChain(pOpen[nHead], nEntry, nLast, fBound);
            return;
        }
        COpenEntry& entry = pOpen[nEntry];
        const int32_t nNext = entry.nNextMember;
        const double f = entry.f;
        if (nHead < 0 || f > dMax)
        {
            LinkHead(nEntry, nBefore, BucketKey(f));
            nHead = nEntry;
            dMax = f;
        }
        else
        {
            AppendMember(nHead, nEntry);
        }
        nEntry = nNext;
    }
}

inline void CPathSearch::InsertSorted(int32_t nEntry)
{
    COpenEntry* pOpen = m_Open.data();
    COpenEntry& entry = pOpen[nEntry];
    const double f = entry.f;
    entry.nNextMember = -1;
    const int64_t nKey = BucketKey(f);
    const int32_t nNotLower = FindHeadNotLower(f, nKey);
    if (nNotLower >= 0 && pOpen[nNotLower].f == f)
    {
        // The head of equal f and its members follow the new node, which takes its place among the
        // heads and in its bucket.
        COpenEntry& old = pOpen[nNotLower];
        entry.nPrevHead = old.nPrevHead;
        entry.nNextHead = old.nNextHead;
        if (entry.nPrevHead >= 0)
            pOpen[entry.nPrevHead].nNextHead = nEntry;
        else
            m_nFrontHead = nEntry;
        if (entry.nNextHead >= 0)
            pOpen[entry.nNextHead].nPrevHead = nEntry;
        else
            m_nBackHead = nEntry;
        const size_t nBucket = old.nBucket;
        entry.nBucket = old.nBucket;
        if (m_BucketHead[nBucket] == nNotLower)
            m_BucketHead[nBucket] = nEntry;
        entry.nFirstMember = nNotLower;
        entry.nLastMember = old.nLastMember >= 0 ? old.nLastMember : nNotLower;
        entry.fMemberBound = RoundUpToFloat(f); // no member of the old head exceeds its f
        old.nPrevHead = OPEN_MEMBER;
        old.nNextHead = -1;
        old.nNextMember = old.nFirstMember;
        return;
    }
    LinkHead(nEntry, nNotLower, nKey);
}

// Unlinks the front and sorts its members anew; the front's entry, or -1 when the list is empty.
inline int32_t CPathSearch::PopFront()
{
    const int32_t nFront = m_nFrontHead;
    if (nFront < 0)
        return -1;
    UnlinkHead(nFront);
    const COpenEntry& front = m_Open[static_cast<size_t>(nFront)];
    if (front.nFirstMember >= 0)
        RegroupMembers(front.nFirstMember, front.nLastMember, front.fMemberBound, -1, 0.0);
    return nFront;
}

inline void CPathSearch::LowerF(int32_t nEntry, double dF)
{
    COpenEntry* pOpen = m_Open.data();
    COpenEntry& entry = pOpen[nEntry];
    if (entry.nPrevHead == OPEN_MEMBER)
    {
        entry.f = dF;
        return;
    }
    const int32_t nPrevious = entry.nPrevHead;
    const int32_t nMembers = entry.nFirstMember;
    const int32_t nLast = entry.nLastMember;
    const float fBound = entry.fMemberBound;
    if (nPrevious < 0 || dF > pOpen[nPrevious].f)
    {
        // Still a head, between the same neighbours; only its bucket may change (the front's key may
        // fall below every other).
        const int64_t nKey = BucketKey(dF);
        if (nKey != BucketKey(entry.f))
        {
            RemoveFromBucket(nEntry);
            entry.f = dF;
            if (nPrevious >= 0)
                AddToBucket(nEntry, nKey);
            else
                AddToBucketChecked(nEntry, nKey);
        }
        entry.f = dF;
        if (nMembers >= 0 && static_cast<double>(fBound) > dF)
        {
            entry.nFirstMember = -1;
            entry.nLastMember = -1;
            RegroupMembers(nMembers, nLast, fBound, nEntry, dF);
        }
        return;
    }
    UnlinkHead(nEntry);
    entry.f = dF;
    AppendMember(nPrevious, nEntry);
    if (nMembers >= 0)
        RegroupMembers(nMembers, nLast, fBound, nPrevious, pOpen[nPrevious].f);
}

// CPathFinder::FindGridPath as it stood, with its own search.
class CFinderBefore
{
public:
    bool FindGridPath(const CPt2i& start, const CPt2i& goal, bool bTurningPointsOnly, CPt2iList& path,
                      const CPathMapInformation& map, int nLimit, int* pnIterations);

private:
    static int GetDirection(const CPt2i& from, const CPt2i& to)
    {
        return CPathFinder::GetDirection(from, to);
    }
    int64_t m_nTotalIterations = 0;
    const CPathMapInformation* m_pCurrentMap = nullptr;
    std::unique_ptr<CPathSearch> m_pSearch = std::make_unique<CPathSearch>();
};

inline bool CFinderBefore::FindGridPath(const CPt2i& start, const CPt2i& goal, bool bTurningPointsOnly,
                                        CPt2iList& path, const CPathMapInformation& map, int nLimit,
                                        int* pnIterations)
{
    if (nLimit < 1)
        return false;
    m_pCurrentMap = &map;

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

    CPathSearch& search = *m_pSearch;
    int nIterations = 0;
    const int32_t nGoalNode = search.Run(map, s, t, nLimit, nIterations);
    m_nTotalIterations += nIterations;
    if (pnIterations != nullptr)
        *pnIterations = nIterations;
    if (nGoalNode < 0)
    {
        search.Clear();
        m_pCurrentMap = nullptr;
        return false;
    }

    // The straight stretch between a search end (s or t) and its end cell: with turning points only the
    // search end alone, otherwise every cell of the line from it but the end cell, each placed in turn
    // at the back (goal side) or at the front (start side).
    const auto placeStretch = [&](const CPt2i& from, const CPt2i& endCell, bool bFront)
    {
        const auto place = [&](const CPt2i& cell)
        {
            if (bFront)
                route.PushFront(map.CellToWorld(cell));
            else
                route.PushBack(map.CellToWorld(cell));
        };
        if (from == endCell)
            return;
        if (bTurningPointsOnly)
        {
            place(from);
            return;
        }
        CPt2iList line;
        WLIB_GetLinePoints(from.x, from.y, endCell.x, endCell.y, line);
        for (const CPt2i& cell : line)
            if (cell != endCell)
                place(cell);
    };

    // Goal side, at the back: the cells from t towards the goal cell, then the goal point.
    placeStretch(t, goalCell, false);
    route.PushBack(goal);

    // The search's own cells, from the goal node back to the node of s (which is not placed). With
    // turning points only, a cell is placed where the direction into it differs from the direction
    // out of it.
    int nLastDirection = -1;
    if (bTurningPointsOnly && search.ParentOf(nGoalNode) >= 0)
        nLastDirection = GetDirection(search.CellOf(search.ParentOf(nGoalNode)), goalCell);
    size_t nGuard = search.GetNodeCount();
    for (int32_t nNode = nGoalNode; nNode >= 0 && search.CellOf(nNode) != s && nGuard > 0;
         nNode = search.ParentOf(nNode), --nGuard)
    {
        const CPt2i cell = search.CellOf(nNode);
        const int32_t nParent = search.ParentOf(nNode);
        if (cell == goalCell)
            continue;
        if (!bTurningPointsOnly)
        {
            route.PushFront(map.CellToWorld(cell));
        }
        else if (nParent >= 0)
        {
            const int nDirection = GetDirection(search.CellOf(nParent), cell);
            if (nDirection != nLastDirection)
            {
                route.PushFront(map.CellToWorld(cell));
                nLastDirection = nDirection;
            }
        }
    }

    // Start side, at the front: the cells from s towards the start cell, nearest the start first.
    placeStretch(s, startCell, true);

    path.AppendList(route);
    search.Clear();
    m_pCurrentMap = nullptr;
    return true;
}

} // namespace pathprev
