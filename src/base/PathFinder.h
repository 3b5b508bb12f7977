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
// Nodes are named by cell, with a cost, a parent direction and a state per cell. The open list is the
// documented list itself, held in short blocks linked in list order, each with a bound on its f
// (PathFinder.cpp): an insertion skips the blocks whose bound is lower than its f and compares the
// entries of the first other block at once.
// On a strict map a goal walled off from the start is recognised by growing its region beside the
// search, or (a long search, and every later search of the same map state) from the map's regions
// labelled at once; the answer (not found, and the pass count) is the one the search would have reached.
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
#include <memory>
#include <vector>

class CPathMapInformation;
class CPt2iList;
class CUIntMap;

// The A* search's working state (PathFinder.cpp), kept between searches so its storage is reused.
class CPathSearch;

// The offset of a direction: 0 (0, -1), 1 (1, -1), 2 (1, 0), 3 (1, 1), 4 (0, 1), 5 (-1, 1), 6 (-1, 0),
// 7 (-1, -1); any other number gives (0, 0). Direction 0 points up (towards smaller y).
CPt2i GetDirectionOffset(int nDirection);

// One cell reached by CPathFinder::FloodCells: its linear index, the index of the cell it was reached
// from (its own for the start) and its cost truncated toward zero.
struct SFloodCell
{
    int32_t nIndex;
    int32_t nParent;
    uint32_t nCost;
};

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

    // The same flood as FloodCosts with the same bound, each reached cell given whole in ascending
    // index order instead of packed: no cost is held at FLOOD_MAX_COST and no parent limited to
    // FLOOD_MAX_PARENT, so callers that flood the whole grid (the influence map's cost tables) read
    // every cost and parent as it is. `out` is emptied first; a start outside the map's bounds reaches
    // nothing.
    void FloodCells(const CPt2i& start, double dBound, std::vector<SFloodCell>& out,
                    const CPathMapInformation& map);

    // The flood's padded copy of the grid (PrepareFloodGrid) is kept while the map's cost stamp
    // (CPathMapInformation::GetCostStamp) is the one it was made from (MODE_ON, the default);
    // MODE_OFF makes it afresh for every flood; MODE_CHECK makes it afresh and counts the floods whose
    // kept copy differed from it.
    enum EFloodGridMode
    {
        FLOOD_GRID_OFF = 0,
        FLOOD_GRID_ON,
        FLOOD_GRID_CHECK,
    };
    void SetFloodGridMode(EFloodGridMode mode) { m_eFloodGridMode = mode; }
    EFloodGridMode GetFloodGridMode() const { return m_eFloodGridMode; }
    // Floods that found a kept copy (and, in MODE_CHECK, compared it), and those where it differed.
    int64_t GetFloodGridReuses() const { return m_nFloodGridReuses; }
    int64_t GetFloodGridMismatches() const { return m_nFloodGridMismatches; }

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

    uint32_t m_dwLongestSearchTime = 0;
    uint32_t m_nCallCount = 0;
    uint32_t m_dwTotalSearchTime = 0;
    int64_t m_nTotalIterations = 0;
    int m_nIterationCap = 0;
    const CPathMapInformation* m_pCurrentMap = nullptr;

    std::unique_ptr<CPathSearch> m_pSearch;

    // Cost flood: the grid copied into slots with a blocked border (PathFinder.cpp), and per slot
    // the cost, the parent slot and the state (unseen, open, closed), reset through the list of
    // touched slots after each flood.
    struct FloodEntry
    {
        double dCost;
        int32_t nSlot;
    };
    // The flood itself: on success every reached slot is in m_FloodTouched, ascending, with its cost
    // and parent; the caller reads them and resets each slot's state (false: the start is off the map).
    bool RunFlood(const CPt2i& start, double dBound, const CPathMapInformation& map);
    void PrepareFloodGrid(const CPathMapInformation& map);
    int32_t SlotToIndex(int32_t nSlot) const;
    double FloodStep(int32_t n, int gValue, int d) const;
    void FloodInIndexOrder(int32_t nStart, double dBound);
    void FloodCheapestFirst(int32_t nStart, double dBound);
    void ResizeOpenBits(size_t nSlots);
    void SetOpenBit(size_t nSlot);
    void ClearOpenBit(size_t nSlot);
    int64_t NextOpenBitAfter(size_t nSlot) const;

    void FillFloodGrid(const CPathMapInformation& map);

    std::vector<uint8_t> m_FloodValue;
    // The cost stamp of the map m_FloodValue was made from (0: none).
    uint64_t m_nFloodGridStamp = 0;
    EFloodGridMode m_eFloodGridMode = FLOOD_GRID_ON;
    int64_t m_nFloodGridReuses = 0;
    int64_t m_nFloodGridMismatches = 0;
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
