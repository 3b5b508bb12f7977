// CPathFinder: routes across the cell grid of a path map (base/PathMapInformation.h) between two
// world points, by an A* search, and a flood of path costs outward from one cell.
//
// A route is returned as world points: every cell centre along it, or only the points where it
// turns. The search respects the map's cell links (the world map links cells of mountains and jungle
// to nearby open cells) and keeps time and iteration statistics.
//
// Determinism: network peers search the same routes, so the order in which nodes are expanded is
// part of the result (it decides which of two equally cheap routes is taken) and is kept exactly:
//   - the open list is ordered by ascending f; a new node goes before the first node whose f is not
//     lower than its own, so among equal f the newest node comes first;
//   - a node whose cost improves keeps its place in the open list (its f is lowered in place, so the
//     list need not stay sorted, and later insertions still stop at the first node whose f is not
//     lower);
//   - neighbours are visited in the order N, NE, E, SE, S, SW, W, NW; a diagonal step is refused only
//     when both straight cells beside it are blocked;
//   - an improved closed node passes its new cost on to its children through a stack.
// Nodes live in one pool, found by cell through a table. Only the open list's heads (nodes whose f
// exceeds every f before them) can stop an insertion, and their f strictly increase, so the open list
// is kept as its heads, linked in list order and found by f through a ring of buckets, each head with
// the nodes behind it up to the next head chained in list order (PathFinder.cpp). This gives the same
// order as plain linked lists.
//
// The cost flood (FloodCosts) computes the cheapest cost from the start to every cell within the
// bound, and the cell each was reached from. With a bound up to FLOOD_MAX_COST (the world map's
// movement floods) it runs as its callers' contract describes: open cells taken in ascending order of
// cell index, a cell updated only by a strictly lower cost, a closed cell so updated opened again; the
// parents are that order's, exactly. With a larger bound or none (whole-grid floods, where that order
// would take millions of expansions) cells are settled cheapest first instead, which reaches the same
// cells with the same costs bit for bit; a cell's parent is then the neighbour settled first (lowest
// cost, then lowest cell index) among those through which the cell is cheapest.
#pragma once

#include "base/Pt2i.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

class CPathMapInformation;
class CPt2iList;
class CUIntMap;

// One node of the A* search, kept in the finder's node pool and named by its position there.
struct CPathNode
{
    double f = 0.0; // g + the estimate to the goal (GetHeuristic)
    double g = 0.0; // cost from the start
    CPt2i cell;
    int32_t nCell = -1; // the cell's index in the grid (x * rows + y, the map's own order); -1 off the grid
    int32_t nParent = -1;
    // Open list (PathFinder.cpp): the next member of the node's group; for a head, its first and last
    // members and the heads before and after it.
    int32_t nNextMember = -1;
    int32_t nFirstMember = -1;
    int32_t nLastMember = -1;
    int32_t nPrevHead = -1;
    int32_t nNextHead = -1;
    uint16_t nBucket = 0; // a head's bucket
    // The node's children: the directions visited when it was expanded (once, in direction order).
    uint8_t nChildDirections = 0;
    bool bClosed = false;
    bool bHead = false;
};

// The offset of a direction: 0 (0, -1), 1 (1, -1), 2 (1, 0), 3 (1, 1), 4 (0, 1), 5 (-1, 1), 6 (-1, 0),
// 7 (-1, -1); any other number gives (0, 0). Direction 0 points up (towards smaller y).
CPt2i GetDirectionOffset(int nDirection);

class CPathFinder
{
public:
    // The packed parent part of a flood value holds indexes up to this; the cost part costs up to
    // FLOOD_MAX_COST.
    static constexpr uint32_t FLOOD_MAX_PARENT = 0xFFFFF;
    static constexpr uint32_t FLOOD_MAX_COST = 0xFFF;
    // The cell rectangle the path-database route clamps its ends into.
    static constexpr int PATHDB_MAX_X = 198;
    static constexpr int PATHDB_MAX_Y = 131;
    // Flag values of the path-database route.
    static constexpr uint32_t PATHDB_FLAG_NO_ROUTE = 1;
    static constexpr uint32_t PATHDB_FLAG_CLAMPED = 2;
    static constexpr uint32_t PATHDB_FLAG_SWAPPED = 4;

    // nIterationCap caps the limit of a grid search that replaces a missing path-database route (the
    // game passes 500).
    explicit CPathFinder(int nIterationCap);
    virtual ~CPathFinder();

    CPathFinder(const CPathFinder&) = delete;
    CPathFinder& operator=(const CPathFinder&) = delete;

    // Finds a route from the start to the goal (world points) on the map. False, with the out list
    // untouched, when either end lies on an impassable cell, when the limit is below 1, and when the
    // search runs out of open nodes or exceeds the limit. On success the route's world points are
    // appended to `path`, from the first step after the start to the goal point itself; with
    // bTurningPointsOnly only the points where the route turns, and the goal. The iteration count of
    // the search (nodes taken from the open list) goes to *pnIterations when it is given.
    bool FindPath(const CPt2i& start, const CPt2i& goal, bool bTurningPointsOnly, CPt2iList& path,
                  const CPathMapInformation& map, int nLimit, int* pnIterations = nullptr);

    // The path-database route (used by FindPath when the map has a database): both cells clamped into
    // columns 0 .. 198 and rows 0 .. 131 (PATHDB_FLAG_CLAMPED when either moved), the stored way
    // points between them as cell centres (reversed, with PATHDB_FLAG_SWAPPED, when the pair is
    // stored the other way round), the clamped start's centre first when the start was clamped, and
    // the goal point last; the turning-points flag does not apply to stored routes and the iteration
    // count is 0. Without a stored route (PATHDB_FLAG_NO_ROUTE) the grid search runs instead, its
    // limit capped at the iteration cap. pFlags, when given, receives the flags.
    bool FindDBPath(const CPt2i& start, const CPt2i& goal, bool bTurningPointsOnly, CPt2iList& path,
                    const CPathMapInformation& map, int nLimit, int* pnIterations, uint32_t* pFlags);

    // Floods path costs from the start's cell to every cell reachable within the bound (a cost equal
    // to the bound counts as within it) and sets, for each reached cell, key = its linear index:
    //   - with a bound (anything but the largest double): parent index << 12 | cost truncated, a
    //     cost above FLOOD_MAX_COST held at FLOOD_MAX_COST (logged once per flood);
    //   - with the largest double: the cost rounded up, without the parent.
    // The out map is not emptied first. A start outside the map's bounds reaches nothing.
    void FloodCosts(const CPt2i& start, double dBound, CUIntMap& out, const CPathMapInformation& map);

    // ---- statistics ---------------------------------------------------------------------------
    uint32_t GetLongestSearchTime() const { return m_dwLongestSearchTime; }
    uint32_t GetCallCount() const { return m_nCallCount; }
    uint32_t GetTotalSearchTime() const { return m_dwTotalSearchTime; }
    int64_t GetTotalIterations() const { return m_nTotalIterations; }
    int GetIterationCap() const { return m_nIterationCap; }

    // 3 * min(dx, dy) + 2 * |dx - dy| for dx = |ax - bx|, dy = |ay - by|.
    static double GetHeuristic(const CPt2i& a, const CPt2i& b);
    // The direction (0 .. 7) from one cell to another: the orientation divided by 45, rounded,
    // modulo 8.
    static int GetDirection(const CPt2i& from, const CPt2i& to);
    // A compass angle divided by 45 (in single precision), rounded (WLIB_RoundF), modulo 8.
    static int GetDirectionFromDegrees(float fDegrees);

private:
    bool FindGridPath(const CPt2i& start, const CPt2i& goal, bool bTurningPointsOnly, CPt2iList& path,
                      const CPathMapInformation& map, int nLimit, int* pnIterations);
    int32_t SearchAStar(const CPt2i& s, const CPt2i& t, int nLimit, int* pnIterations);
    void PrepareSearch();
    bool IsInterior(const CPt2i& cell) const
    {
        return cell.x >= m_nInteriorLeft && cell.x <= m_nInteriorRight && cell.y >= m_nInteriorTop &&
               cell.y <= m_nInteriorBottom;
    }
    void ExpandNode(int32_t nNode);
    void ExpandEdgeNode(int32_t nNode);
    void VisitNode(int32_t nParent, const CPt2i& cell, int32_t nNode, double c);
    void PropagateCost(int32_t nNode);
    void ImproveChild(int32_t nCurrent, int32_t nChild, double c);
    double StepCost(const CPt2i& a, const CPt2i& b) const;
    double InteriorStepCost(int32_t nFrom, int nDirection) const;
    double Estimate(const CPt2i& cell) const { return GetHeuristic(cell, m_Goal); }
    void ClearLists();

    // Node pool and the cell table.
    int32_t NewNode(const CPt2i& cell);
    void AddNode(int32_t nParent, const CPt2i& cell, int32_t nCell, double c);
    int32_t FindNode(const CPt2i& cell) const;
    void SetG(CPathNode& node, double g);
    void PrepareTable();

    // Open list: the heads linked in list order and found by f through a ring of buckets, members
    // chained behind their heads.
    void InsertSorted(int32_t nNode);
    int32_t PopFront();
    void LowerF(int32_t nNode, double dF);
    int32_t FindHeadNotLower(double dF) const;
    void LinkHead(int32_t nNode, int32_t nBefore);
    void UnlinkHead(int32_t nNode);
    void AppendMember(int32_t nHead, int32_t nNode);
    void RegroupMembers(int32_t nFirst, int32_t nHead, double dMax);
    int64_t BucketKey(double dF) const;
    size_t BucketOf(double dF) const { return static_cast<size_t>(BucketKey(dF)) & (OPEN_BUCKETS - 1); }
    void AddToBucket(int32_t nNode);
    void AddToBucketChecked(int32_t nNode);
    void RemoveFromBucket(int32_t nNode);
    void RebuildBuckets();
    size_t NextBucketAfter(size_t nBucket) const;

    uint32_t m_dwLongestSearchTime = 0;
    uint32_t m_nCallCount = 0;
    uint32_t m_dwTotalSearchTime = 0;
    int64_t m_nTotalIterations = 0;
    int m_nIterationCap = 0;
    const CPathMapInformation* m_pCurrentMap = nullptr;

    // Nodes of the current search; the storage is reused between searches.
    std::vector<CPathNode> m_Nodes;
    // Per cell of the grid, in the map's cell order: the node (-1 for none; emptied again after each
    // search) and its cost rounded up into single precision (infinity for none); a map for cells off
    // the grid (a map that is not strict lets the search step beyond its edge).
    struct CellEntry
    {
        int32_t nNode = -1;
        float fG = std::numeric_limits<float>::infinity();
    };
    std::vector<CellEntry> m_Table;
    int m_nTableColumns = 0;
    int m_nTableRows = 0;
    std::unordered_map<uint64_t, int32_t> m_OffGridNodes;
    // The search's map: its cells, the cell offsets of the eight directions in the map's cell order, and
    // the interior (cells whose eight neighbours all lie inside the bounds and on the grid), whose
    // expansion reads cells and table by offset.
    const uint8_t* m_pCells = nullptr;
    int32_t m_CellOffsets[8] = {};
    int m_nInteriorLeft = 0;
    int m_nInteriorRight = -1;
    int m_nInteriorTop = 0;
    int m_nInteriorBottom = -1;
    bool m_bUniform = false;
    // The step cost between two interior cells by parity of the direction (straight, diagonal) and
    // half the sum of the two cells' values, for the cost mode it was filled for (-1: none yet).
    double m_StepCosts[2][256] = {};
    int m_nStepCostsUniform = -1;
    CPt2i m_Goal;

    // Open list. The heads in list order (ascending f), and a ring of buckets by f (bucket key = f times
    // the scale, truncated): each bucket names its lowest head, a bit per bucket says which hold one.
    // The heads' keys always span less than the ring, so a bucket holds one key.
    static constexpr size_t OPEN_BUCKETS = 4096;
    static constexpr double OPEN_BUCKET_SCALE = 16.0;
    int32_t m_nFrontHead = -1;
    int32_t m_nBackHead = -1;
    double m_dBucketScale = OPEN_BUCKET_SCALE;
    std::vector<int32_t> m_BucketHead;
    uint64_t m_BucketBits[OPEN_BUCKETS / 64] = {};
    uint64_t m_nBucketWords = 0; // a bit per non-zero word of m_BucketBits
    std::vector<int32_t> m_NodeStack;

    // Cost flood: the grid copied into slots with a blocked border (PathFinder.cpp), and per slot
    // the cost, the parent slot and the state (unseen, open, closed), reset through the list of
    // touched slots after each flood.
    struct FloodEntry
    {
        double dCost;
        int32_t nSlot;
    };
    void PrepareFloodGrid(const CPathMapInformation& map);
    int32_t SlotToIndex(int32_t nSlot) const;
    double FloodStep(int32_t n, int gValue, int d) const;
    void FloodInIndexOrder(int32_t nStart, double dBound);
    void FloodCheapestFirst(int32_t nStart, double dBound);
    void ResizeOpenBits(size_t nSlots);
    void SetOpenBit(size_t nSlot);
    void ClearOpenBit(size_t nSlot);
    int64_t NextOpenBitAfter(size_t nSlot) const;

    std::vector<uint8_t> m_FloodValue;
    int32_t m_nFloodColumns = 0;
    int32_t m_nFloodWidth = 0;
    int32_t m_FloodOffsets[8] = {};
    bool m_bFloodUniform = false;
    std::vector<double> m_FloodCost;
    std::vector<int32_t> m_FloodParent;
    std::vector<uint8_t> m_FloodState;
    std::vector<int32_t> m_FloodTouched;
    // The index-ordered flood's open slots: a bit per slot, and above that level a bit per non-zero
    // word of the level below, up to a single word.
    std::vector<std::vector<uint64_t>> m_FloodOpenBits;
    // The cheapest-first flood's queue: entries in a ring of buckets by cost, and the bucket being
    // settled, sorted by descending cost, then slot.
    std::vector<std::vector<FloodEntry>> m_FloodBuckets;
    std::vector<FloodEntry> m_FloodActive;
};
