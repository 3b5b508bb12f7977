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
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

constexpr CPt2i DIRECTION_OFFSETS[8] = {CPt2i(0, -1), CPt2i(1, -1), CPt2i(1, 0),  CPt2i(1, 1),
                                        CPt2i(0, 1),  CPt2i(-1, 1), CPt2i(-1, 0), CPt2i(-1, -1)};

uint64_t OffGridKey(const CPt2i& cell)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(cell.x)) << 32) | static_cast<uint32_t>(cell.y);
}

// The off-grid table's first slot for a cell: the top bits of the key times an odd constant (cells next
// to each other land far apart).
size_t OffGridSlot(const CPt2i& cell, int nShift)
{
    return static_cast<size_t>((OffGridKey(cell) * 0x9E3779B97F4A7C15ull) >> nShift);
}
} // namespace

CPt2i GetDirectionOffset(int nDirection)
{
    if (nDirection < 0 || nDirection > 7)
        return CPt2i(0, 0);
    return DIRECTION_OFFSETS[nDirection];
}

double CPathFinder::GetHeuristic(const CPt2i& a, const CPt2i& b)
{
    const int64_t dx = std::llabs(static_cast<int64_t>(a.x) - b.x);
    const int64_t dy = std::llabs(static_cast<int64_t>(a.y) - b.y);
    // 3 min + 2 (max - min) = max + (dx + dy)
    return static_cast<double>(std::max(dx, dy) + dx + dy);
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
// A*

namespace
{
// Step factors by direction parity (even directions are straight, odd ones diagonal).
constexpr double PATH_STEP_FACTOR[2] = {1.0, 1.4142135623730951};
constexpr double PATH_UNIFORM_STEP[2] = {2.0, 3.0};
constexpr double NO_COST = std::numeric_limits<double>::infinity();
constexpr uint8_t NO_PARENT = 8;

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
} // namespace

// The search's nodes are named by cell: a cell on the grid by its index in the map's cell order
// (x * rows + y), so that a neighbour of an interior cell is a fixed offset away in every array; a cell
// off the grid (a map that is not strict lets the search step beyond its edge) by a number after the
// grid's, given when the search first reaches it. Per node only what every node needs, so that the
// arrays of a large grid stay small: its cost from the start (infinity: no node yet; reset after each
// search), the direction from its parent, and its state (its block of the open list while it is open,
// its children's directions once it is closed). The open list is the documented list itself, held in
// short blocks (see "Open list" below).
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
    // A block of the open list: its entries [nBegin, nEnd) in list order (f and node). Entries move
    // two at a time, which may read the slot before the first (the pads).
    static constexpr int OPEN_BLOCK = 16;
    struct COpenBlock
    {
        double fSlots[OPEN_BLOCK + 1]; // the pad, then the entries' f
        int32_t nodeSlots[OPEN_BLOCK + 1];
        int32_t nBegin;
        int32_t nEnd;
        int32_t nNextFree;
        double* F() { return fSlots + 1; }
        const double* F() const { return fSlots + 1; }
        int32_t* Nodes() { return nodeSlots + 1; }
        const int32_t* Nodes() const { return nodeSlots + 1; }
    };
    static void MoveUp(COpenBlock& block, int nFrom, int nTo);
    static void MoveDown(COpenBlock& block, int nFrom, int nTo);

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
    // The state of a node: its open block (0 or more) while open; -1 - its children's directions once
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
    uint16_t AllowedSteps(int32_t nNode) const;
    void ExpandEdgeNode(int32_t nNode, const CPt2i& cell);
    void AddNode(int32_t nNode, const CPt2i& cell, int nDirection, double c);
    void ImproveNode(int32_t nNode, const CPt2i& cell, int nDirection, double c);
    void PropagateCost(int32_t nNode);
    void ImproveChild(int32_t nChild, const CPt2i& cell, int nDirection, double c);
    double StepCost(const CPt2i& a, const CPt2i& b) const;
    unsigned InteriorCosts(int32_t nNode, double g, double costs[8]) const;

    // Open list.
    void InsertSorted(int32_t nNode, double f);
    void PlaceAt(size_t nPlace, int nAt, int32_t nNode, double f);
    int32_t NewBlock(size_t nPlace);
    int32_t PopFront();
    void LowerF(int32_t nNode, double dF);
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
    // The off-grid nodes by cell: open addressing (linear probing) in a power of two slots, at most
    // half of them used. A slot holds a node of the current search only when its generation is the
    // table's, so a search empties the table by counting the generation on (a search that leaves the
    // grid can make tens of thousands of such nodes, and most searches make none).
    struct SOffGridSlot
    {
        int32_t x;
        int32_t y;
        int32_t nNode;
        uint32_t nGeneration;
    };
    std::vector<SOffGridSlot> m_OffGridTable;
    uint32_t m_nOffGridGeneration = 1;
    int m_nOffGridShift = 64; // 64 - log2(slots)
    void GrowOffGridTable();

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

    // Per grid cell the directions a search may step in from it (AllowedSteps), found when the cell
    // is first expanded and kept for the map's cost stamp, for the maps of the last two stamps (as the
    // labels): STEPS_UNKNOWN until then, STEPS_EDGE for a cell outside the interior (expanded through
    // the map).
    static constexpr uint16_t STEPS_EDGE = 0x100;
    static constexpr uint16_t STEPS_UNKNOWN = 0x200;
    struct SAllowedSteps
    {
        uint64_t nStamp = 0;
        std::vector<uint16_t> steps;
    };
    SAllowedSteps m_Steps[2];
    int m_nNewerSteps = 0;
    uint16_t* m_pSteps = nullptr;
    const SRegionLabels& MakeLabels();

    // Open list: the blocks (the free ones chained from m_nFreeBlock), and the list's blocks in list
    // order, places m_nFirstPlace .. m_nEndPlace of m_PlaceBlock, with a bound per place that none of
    // its block's f exceeds (m_PlaceMaxF). Both place arrays have OPEN_PLACE_PAD slots more than places,
    // read (never used) by the comparisons of OPEN_PLACE_PAD places at once.
    static constexpr size_t OPEN_PLACE_PAD = 8;
    std::vector<COpenBlock> m_Blocks;
    int32_t m_nFreeBlock = -1;
    std::vector<double> m_PlaceMaxF;
    std::vector<int32_t> m_PlaceBlock;
    size_t m_nFirstPlace = 0;
    size_t m_nEndPlace = 0;
};

// The grid's shape and arrays, the interior and the step costs.
void CPathSearch::Prepare(const CPathMapInformation& map)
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
    m_pSteps = nullptr;
    if (!map.HasCells())
        return;
    const uint64_t nStamp = map.GetCostStamp();
    SAllowedSteps* pSteps = nullptr;
    for (SAllowedSteps& steps : m_Steps)
        if (steps.nStamp == nStamp && steps.steps.size() == static_cast<size_t>(m_nCells))
            pSteps = &steps;
    if (pSteps == nullptr)
    {
        m_nNewerSteps = 1 - m_nNewerSteps;
        pSteps = &m_Steps[m_nNewerSteps];
        pSteps->nStamp = nStamp;
        pSteps->steps.assign(static_cast<size_t>(m_nCells), STEPS_UNKNOWN);
    }
    m_pSteps = pSteps->steps.data();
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

void CPathSearch::Clear()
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
    if (!m_OffGridCells.empty() && ++m_nOffGridGeneration == 0)
    {
        // The generation wrapped: every slot's mark could be taken for a current one.
        for (SOffGridSlot& slot : m_OffGridTable)
            slot.nGeneration = 0;
        m_nOffGridGeneration = 1;
    }
    m_OffGridCells.clear();
    m_NodeStack.clear();
    m_Blocks.clear();
    m_nFreeBlock = -1;
    m_nFirstPlace = 0;
    m_nEndPlace = 0;
    RefreshPointers();
}

// The node of a cell, or -1.
int32_t CPathSearch::FindNode(const CPt2i& cell) const
{
    if (cell.x >= 0 && cell.x < m_nColumns && cell.y >= 0 && cell.y < m_nRows)
    {
        const int32_t nNode = cell.x * m_nRows + cell.y;
        return m_pG[nNode] == NO_COST ? -1 : nNode;
    }
    if (m_OffGridCells.empty())
        return -1;
    const size_t nMask = m_OffGridTable.size() - 1;
    for (size_t i = OffGridSlot(cell, m_nOffGridShift);; i = (i + 1) & nMask)
    {
        const SOffGridSlot& slot = m_OffGridTable[i];
        if (slot.nGeneration != m_nOffGridGeneration)
            return -1;
        if (slot.x == cell.x && slot.y == cell.y)
            return slot.nNode;
    }
}

// Twice the slots (at least 64), the current search's off-grid nodes put back from their list.
void CPathSearch::GrowOffGridTable()
{
    const size_t nSlots = std::max<size_t>(64, m_OffGridTable.size() * 2);
    m_OffGridTable.assign(nSlots, SOffGridSlot{0, 0, -1, 0});
    m_nOffGridShift = 64 - static_cast<int>(std::bit_width(nSlots - 1));
    m_nOffGridGeneration = 1;
    const size_t nMask = nSlots - 1;
    for (size_t k = 0; k < m_OffGridCells.size(); ++k)
    {
        const CPt2i& cell = m_OffGridCells[k];
        size_t i = OffGridSlot(cell, m_nOffGridShift);
        while (m_OffGridTable[i].nGeneration == m_nOffGridGeneration)
            i = (i + 1) & nMask;
        m_OffGridTable[i] =
            SOffGridSlot{cell.x, cell.y, m_nCells + static_cast<int32_t>(k), m_nOffGridGeneration};
    }
}

// The number of a cell's node, made when it has none (its cost still "none").
int32_t CPathSearch::NodeOf(const CPt2i& cell)
{
    if (cell.x >= 0 && cell.x < m_nColumns && cell.y >= 0 && cell.y < m_nRows)
        return cell.x * m_nRows + cell.y;
    if ((m_OffGridCells.size() + 1) * 2 > m_OffGridTable.size())
        GrowOffGridTable();
    const size_t nMask = m_OffGridTable.size() - 1;
    size_t i = OffGridSlot(cell, m_nOffGridShift);
    for (; m_OffGridTable[i].nGeneration == m_nOffGridGeneration; i = (i + 1) & nMask)
        if (m_OffGridTable[i].x == cell.x && m_OffGridTable[i].y == cell.y)
            return m_OffGridTable[i].nNode;
    const int32_t nNode = m_nCells + static_cast<int32_t>(m_OffGridCells.size());
    m_OffGridTable[i] = SOffGridSlot{cell.x, cell.y, nNode, m_nOffGridGeneration};
    m_OffGridCells.push_back(cell);
    m_G.push_back(NO_COST);
    m_State.push_back(0);
    m_ParentDirection.push_back(NO_PARENT);
    RefreshPointers();
    return nNode;
}

int32_t CPathSearch::Run(const CPathMapInformation& map, const CPt2i& s, const CPt2i& t, int nLimit,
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
    InsertSorted(nStart, Estimate(s.x, s.y, t));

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
        const int32_t nNode = PopFront();
        if (nNode < 0)
            break;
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
const CPathSearch::SRegionLabels* CPathSearch::FindLabels() const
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
const CPathSearch::SRegionLabels& CPathSearch::MakeLabels()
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
bool CPathSearch::CanCountRegions(const CPt2i& s, const CPt2i& t) const
{
    const CPathMapInformation& map = *m_pMap;
    const CRect& bounds = map.GetBounds();
    return map.IsStrict() && m_pCells != nullptr && bounds.left >= 0 && bounds.top >= 0 &&
           bounds.right <= m_nColumns && bounds.bottom <= m_nRows && s != t && map.IsPassable(s) &&
           map.IsPassable(t);
}

void CPathSearch::StartRegion(int32_t nFrom)
{
    if (m_Reached.size() != static_cast<size_t>(m_nCells))
        m_Reached.assign(static_cast<size_t>(m_nCells), 0);
    m_Region.clear();
    m_Region.push_back(nFrom);
    m_Reached[static_cast<size_t>(nFrom)] = 1;
    m_nRegionNext = 0;
}

// Grows the region from its next cell: the cells one step away join it. True when nStop joins.
bool CPathSearch::GrowRegion(int32_t nStop)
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

void CPathSearch::ClearRegion()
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
#if defined(__SSE2__)
    // A straight direction and the diagonal after it at once: the same sums and comparisons.
    const __m128d vG = _mm_set1_pd(g);
    for (int d = 0; d < 8; d += 2)
    {
        const __m128d vStep = _mm_set_pd(m_StepCosts[1][(cells[d + 1] + nValue) >> 1],
                                         m_StepCosts[0][(cells[d] + nValue) >> 1]);
        const __m128d vCost = _mm_add_pd(vStep, vG);
        _mm_storeu_pd(costs + d, vCost);
        const __m128d vKnown = _mm_set_pd(neighbourG[d + 1], neighbourG[d]);
        nImprovable |= static_cast<unsigned>(_mm_movemask_pd(_mm_cmplt_pd(vCost, vKnown))) << d;
    }
#else
    for (int d = 0; d < 8; ++d)
    {
        costs[d] = m_StepCosts[d & 1][(cells[d] + nValue) >> 1] + g;
        nImprovable |= static_cast<unsigned>(costs[d] < neighbourG[d]) << d;
    }
#endif
    return nImprovable;
}

// The directions a search may step in from a grid cell: for an interior cell each neighbour's
// passability as its direction's bit, from a table by cell value, a diagonal step needing a passable
// straight cell on either side of it (direction d - 1 or d + 1); STEPS_EDGE for any other cell.
uint16_t CPathSearch::AllowedSteps(int32_t nNode) const
{
    if (!IsInterior(CellOf(nNode)))
        return STEPS_EDGE;
    const uint8_t* p = m_pCells + nNode;
    const int32_t r = m_nRows;
    const unsigned nPassable = (PASSABLE_BITS[p[-1]] & 0x01u) | (PASSABLE_BITS[p[r - 1]] & 0x02u) |
                               (PASSABLE_BITS[p[r]] & 0x04u) | (PASSABLE_BITS[p[r + 1]] & 0x08u) |
                               (PASSABLE_BITS[p[1]] & 0x10u) | (PASSABLE_BITS[p[1 - r]] & 0x20u) |
                               (PASSABLE_BITS[p[-r]] & 0x40u) | (PASSABLE_BITS[p[-r - 1]] & 0x80u);
    const unsigned nStraight = nPassable & 0x55u;
    return static_cast<uint16_t>(nPassable &
                                 (0x55u | ((nStraight << 1) | (nStraight >> 1) | (nStraight << 7))));
}

// Directions 0 .. 7 are N, NE, E, SE, S, SW, W, NW: the order of the visits. A diagonal step is refused
// only when both straight cells beside it are blocked. Most visits improve nothing, which the
// neighbours' costs tell for all eight at once; the others are visited in direction order. A visit can
// lower other nodes' costs (passing an improvement on to a closed node's children), never the expanded
// node's: every cost it passes on is the expanded node's plus steps, and no step costs less than
// nothing. So the expanded node's cost and children (read only by a propagation through it) stay as
// they are while it is expanded, and a neighbour found unimprovable stays so; one found improvable is
// checked again when its turn comes. The
// directions allowed from a cell are kept per map state (m_Steps).
void CPathSearch::ExpandNode(int32_t nNode)
{
    const CPt2i cell = CellOf(nNode);
    unsigned nAllowed = STEPS_EDGE;
    if (nNode < m_nCells)
    {
        nAllowed = m_pSteps[nNode];
        if (nAllowed == STEPS_UNKNOWN)
        {
            nAllowed = AllowedSteps(nNode);
            m_pSteps[nNode] = static_cast<uint16_t>(nAllowed);
        }
    }
    if (nAllowed == STEPS_EDGE)
    {
        ExpandEdgeNode(nNode, cell);
        return;
    }
    const int32_t* offsets = m_Offsets;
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
void CPathSearch::ExpandEdgeNode(int32_t nNode, const CPt2i& c)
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
    }
    // Read only by a propagation through this node, which no visit above starts (see ExpandNode).
    m_pState[nNode] = ClosedState(nChildren);
}

// GetMoveCost, computed here when both cells lie inside the bounds (no clamping to do).
double CPathSearch::StepCost(const CPt2i& a, const CPt2i& b) const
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
void CPathSearch::AddNode(int32_t nNode, const CPt2i& cell, int nDirection, double c)
{
    if (nNode < m_nCells)
        m_Created.push_back(nNode);
    m_pG[nNode] = c;
    m_pParentDirection[nNode] = static_cast<uint8_t>(nDirection);
    InsertSorted(nNode, Estimate(cell.x, cell.y, m_Goal) + c);
}

// A known node reached by a step in direction nDirection at cost c, lower than its cost.
void CPathSearch::ImproveNode(int32_t nNode, const CPt2i& cell, int nDirection, double c)
{
    m_pG[nNode] = c;
    m_pParentDirection[nNode] = static_cast<uint8_t>(nDirection);
    if (m_pState[nNode] < 0)
        PropagateCost(nNode); // a closed node's f is never read again
    else
        LowerF(nNode, c + Estimate(cell.x, cell.y, m_Goal)); // it keeps its place in the open list
}

// Passes a lowered cost on to the children, and from each improved child on to its own children,
// through a stack (last pushed, first treated).
void CPathSearch::PropagateCost(int32_t nNode)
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
void CPathSearch::ImproveChild(int32_t nChild, const CPt2i& cell, int nDirection, double c)
{
    if (!(c < m_pG[nChild]))
        return;
    m_pG[nChild] = c;
    m_pParentDirection[nChild] = static_cast<uint8_t>(nDirection);
    if (m_pState[nChild] >= 0)
        LowerF(nChild, c + Estimate(cell.x, cell.y, m_Goal));
    m_NodeStack.push_back(nChild);
}

// ---------------------------------------------------------------------------------------------------
// Open list
//
// The list is the documented one, kept as it is: a new node goes before the first node (from the
// front) whose f is not lower than its own (at the back when there is none), the front is taken, and
// a node whose f is lowered keeps its place. It is held in blocks of up to OPEN_BLOCK entries, linked
// in list order, each with a bound that none of its entries' f exceeds (raised by an insertion, left
// as it is when an f is lowered or the front taken, made exact again when a search finds it too
// high). An insertion passes every block whose bound is lower than its f, finds its place in the
// first other block by comparing all of its entries at once, and opens a gap there by moving the
// shorter side of the block (a full block is split in two). An open node's state names its block;
// lowering finds it there by comparing the block's nodes at once. A few hundred nodes are open at
// once on the world grid, a dozen or so blocks.

namespace
{
// A bit per entry of the block in [nBegin, nEnd): for `f`, whose value is not lower than dF; for
// `nodes`, whose node is nNode.
unsigned NotLowerMask(const double* f, double dF, int nBegin, int nEnd)
{
    unsigned nMask = 0;
#if defined(__SSE2__)
    const __m128d vF = _mm_set1_pd(dF);
    for (int i = 0; i < 16; i += 2)
        nMask |= static_cast<unsigned>(_mm_movemask_pd(_mm_cmpnlt_pd(_mm_loadu_pd(f + i), vF))) << i;
#else
    for (int i = 0; i < 16; ++i)
        nMask |= static_cast<unsigned>(!(f[i] < dF)) << i;
#endif
    return nMask & ((1u << nEnd) - 1u) & ~((1u << nBegin) - 1u);
}

unsigned NodeMask(const int32_t* nodes, int32_t nNode, int nBegin, int nEnd)
{
    unsigned nMask = 0;
#if defined(__SSE2__)
    const __m128i vNode = _mm_set1_epi32(nNode);
    for (int i = 0; i < 16; i += 4)
    {
        const __m128i vEqual =
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes + i)), vNode);
        nMask |= static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(vEqual))) << i;
    }
#else
    for (int i = 0; i < 16; ++i)
        nMask |= static_cast<unsigned>(nodes[i] == nNode) << i;
#endif
    return nMask & ((1u << nEnd) - 1u) & ~((1u << nBegin) - 1u);
}
} // namespace

// A new empty block at place nPlace of the list's blocks (the blocks from that place on move one place
// later).
int32_t CPathSearch::NewBlock(size_t nPlace)
{
    int32_t nBlock = m_nFreeBlock;
    if (nBlock >= 0)
    {
        m_nFreeBlock = m_Blocks[static_cast<size_t>(nBlock)].nNextFree;
    }
    else
    {
        nBlock = static_cast<int32_t>(m_Blocks.size());
        m_Blocks.push_back(COpenBlock{}); // zeroed: the compared slots outside an entry range hold numbers
    }
    COpenBlock& block = m_Blocks[static_cast<size_t>(nBlock)];
    block.nBegin = 0;
    block.nEnd = 0;
    if (m_nEndPlace + OPEN_PLACE_PAD >= m_PlaceBlock.size())
    {
        // Full: the places move to the start of the arrays, which grow when that frees too little.
        const size_t nCount = m_nEndPlace - m_nFirstPlace;
        std::copy(m_PlaceMaxF.begin() + static_cast<ptrdiff_t>(m_nFirstPlace),
                  m_PlaceMaxF.begin() + static_cast<ptrdiff_t>(m_nEndPlace), m_PlaceMaxF.begin());
        std::copy(m_PlaceBlock.begin() + static_cast<ptrdiff_t>(m_nFirstPlace),
                  m_PlaceBlock.begin() + static_cast<ptrdiff_t>(m_nEndPlace), m_PlaceBlock.begin());
        nPlace -= m_nFirstPlace;
        m_nFirstPlace = 0;
        m_nEndPlace = nCount;
        if (nCount * 2 + OPEN_PLACE_PAD >= m_PlaceBlock.size())
        {
            const size_t nSize = std::max<size_t>(64, m_PlaceBlock.size() * 2);
            m_PlaceMaxF.resize(nSize, 0.0);
            m_PlaceBlock.resize(nSize, 0);
        }
    }
    for (size_t k = m_nEndPlace; k > nPlace; --k)
    {
        m_PlaceMaxF[k] = m_PlaceMaxF[k - 1];
        m_PlaceBlock[k] = m_PlaceBlock[k - 1];
    }
    ++m_nEndPlace;
    m_PlaceBlock[nPlace] = nBlock;
    m_PlaceMaxF[nPlace] = 0.0;
    return nBlock;
}

void CPathSearch::InsertSorted(int32_t nNode, double f)
{
    static_assert(OPEN_BLOCK == 16, "the masks hold a bit per entry of a block");
    const double* pMaxF = m_PlaceMaxF.data();
    size_t nPlace = m_nFirstPlace;
    while (nPlace < m_nEndPlace)
    {
        // The first place whose bound is not lower than f, OPEN_PLACE_PAD places at a time.
        unsigned nMask = 0;
#if defined(__SSE2__)
        const __m128d vF = _mm_set1_pd(f);
        for (size_t i = 0; i < OPEN_PLACE_PAD; i += 2)
            nMask |=
                static_cast<unsigned>(_mm_movemask_pd(_mm_cmpnlt_pd(_mm_loadu_pd(pMaxF + nPlace + i), vF)))
                << i;
#else
        for (size_t i = 0; i < OPEN_PLACE_PAD; ++i)
            nMask |= static_cast<unsigned>(!(pMaxF[nPlace + i] < f)) << i;
#endif
        if (nMask == 0)
        {
            nPlace += OPEN_PLACE_PAD;
            continue;
        }
        nPlace += static_cast<size_t>(std::countr_zero(nMask));
        if (nPlace >= m_nEndPlace)
            break;
        COpenBlock& block = m_Blocks[static_cast<size_t>(m_PlaceBlock[nPlace])];
        const unsigned nAt = NotLowerMask(block.F(), f, block.nBegin, block.nEnd);
        if (nAt != 0)
        {
            PlaceAt(nPlace, std::countr_zero(nAt), nNode, f);
            return;
        }
        // Every entry is lower: the bound was high.
        double dMax = block.F()[block.nBegin];
        for (int i = block.nBegin + 1; i < block.nEnd; ++i)
            dMax = std::max(dMax, block.F()[i]);
        m_PlaceMaxF[nPlace] = dMax;
        ++nPlace;
    }
    // At the back.
    if (m_nEndPlace == m_nFirstPlace ||
        m_Blocks[static_cast<size_t>(m_PlaceBlock[m_nEndPlace - 1])].nEnd == OPEN_BLOCK)
    {
        NewBlock(m_nEndPlace);
    }
    const size_t nLast = m_nEndPlace - 1;
    const int32_t nBlock = m_PlaceBlock[nLast];
    COpenBlock& block = m_Blocks[static_cast<size_t>(nBlock)];
    block.F()[block.nEnd] = f;
    block.Nodes()[block.nEnd] = nNode;
    ++block.nEnd;
    m_PlaceMaxF[nLast] = block.nBegin + 1 == block.nEnd ? f : std::max(m_PlaceMaxF[nLast], f);
    m_pState[nNode] = nBlock;
}

// Moves the entries nFrom .. nTo - 1 of a block one slot up (nTo < OPEN_BLOCK), two at a time from the
// top: the slot nFrom may take the value of the slot before it (the pad for the first).
void CPathSearch::MoveUp(COpenBlock& block, int nFrom, int nTo)
{
    for (int i = nTo; i > nFrom; i -= 2)
    {
        double f[2];
        int32_t nodes[2];
        std::memcpy(f, block.F() + i - 2, sizeof(f));
        std::memcpy(nodes, block.Nodes() + i - 2, sizeof(nodes));
        std::memcpy(block.F() + i - 1, f, sizeof(f));
        std::memcpy(block.Nodes() + i - 1, nodes, sizeof(nodes));
    }
}

// Moves the entries nFrom .. nTo - 1 of a block one slot down (nFrom > 0, nTo < OPEN_BLOCK), two at a
// time from the bottom: the slot nTo - 1 may take the value of the slot nTo.
void CPathSearch::MoveDown(COpenBlock& block, int nFrom, int nTo)
{
    for (int i = nFrom; i < nTo; i += 2)
    {
        double f[2];
        int32_t nodes[2];
        std::memcpy(f, block.F() + i, sizeof(f));
        std::memcpy(nodes, block.Nodes() + i, sizeof(nodes));
        std::memcpy(block.F() + i - 1, f, sizeof(f));
        std::memcpy(block.Nodes() + i - 1, nodes, sizeof(nodes));
    }
}

// Puts a node into the list before the entry nAt of the block at place nPlace.
void CPathSearch::PlaceAt(size_t nPlace, int nAt, int32_t nNode, double f)
{
    int32_t nBlock = m_PlaceBlock[nPlace];
    COpenBlock* pBlock = &m_Blocks[static_cast<size_t>(nBlock)];
    if (nAt == pBlock->nBegin && nPlace > m_nFirstPlace &&
        m_Blocks[static_cast<size_t>(m_PlaceBlock[nPlace - 1])].nEnd < OPEN_BLOCK)
    {
        // The same place in the list: after the last entry of the block before.
        --nPlace;
        nBlock = m_PlaceBlock[nPlace];
        pBlock = &m_Blocks[static_cast<size_t>(nBlock)];
        nAt = pBlock->nEnd++;
    }
    else if (pBlock->nEnd < OPEN_BLOCK && (pBlock->nBegin == 0 || pBlock->nEnd - nAt <= nAt - pBlock->nBegin))
    {
        MoveUp(*pBlock, nAt, pBlock->nEnd);
        ++pBlock->nEnd;
    }
    else if (pBlock->nBegin > 0)
    {
        MoveDown(*pBlock, pBlock->nBegin, nAt);
        --pBlock->nBegin;
        --nAt;
    }
    else
    {
        // A full block: its second half moves to a new block after it.
        constexpr int HALF = OPEN_BLOCK / 2;
        const int32_t nSecond = NewBlock(nPlace + 1);
        nPlace = static_cast<size_t>(std::find(m_PlaceBlock.begin() + static_cast<ptrdiff_t>(m_nFirstPlace),
                                               m_PlaceBlock.begin() + static_cast<ptrdiff_t>(m_nEndPlace),
                                               nBlock) -
                                     m_PlaceBlock.begin());
        pBlock = &m_Blocks[static_cast<size_t>(nBlock)];
        COpenBlock& second = m_Blocks[static_cast<size_t>(nSecond)];
        double dFirstMax = pBlock->F()[0];
        double dSecondMax = pBlock->F()[HALF];
        for (int i = 0; i < HALF; ++i)
        {
            dFirstMax = std::max(dFirstMax, pBlock->F()[i]);
            dSecondMax = std::max(dSecondMax, pBlock->F()[HALF + i]);
            second.F()[i] = pBlock->F()[HALF + i];
            second.Nodes()[i] = pBlock->Nodes()[HALF + i];
            m_pState[second.Nodes()[i]] = nSecond;
        }
        second.nEnd = HALF;
        pBlock->nEnd = HALF;
        m_PlaceMaxF[nPlace] = dFirstMax;
        m_PlaceMaxF[nPlace + 1] = dSecondMax;
        if (nAt > HALF)
        {
            ++nPlace;
            nBlock = nSecond;
            pBlock = &second;
            nAt -= HALF;
        }
        MoveUp(*pBlock, nAt, pBlock->nEnd);
        ++pBlock->nEnd;
    }
    pBlock->F()[nAt] = f;
    pBlock->Nodes()[nAt] = nNode;
    m_PlaceMaxF[nPlace] = std::max(m_PlaceMaxF[nPlace], f);
    m_pState[nNode] = nBlock;
}

// Takes the front node off the list; -1 when the list is empty.
int32_t CPathSearch::PopFront()
{
    if (m_nFirstPlace == m_nEndPlace)
        return -1;
    const int32_t nBlock = m_PlaceBlock[m_nFirstPlace];
    COpenBlock& block = m_Blocks[static_cast<size_t>(nBlock)];
    const int32_t nNode = block.Nodes()[block.nBegin++];
    if (block.nBegin == block.nEnd)
    {
        ++m_nFirstPlace;
        block.nNextFree = m_nFreeBlock;
        m_nFreeBlock = nBlock;
    }
    return nNode;
}

// Lowers an open node's f in place.
void CPathSearch::LowerF(int32_t nNode, double dF)
{
    COpenBlock& block = m_Blocks[static_cast<size_t>(m_pState[nNode])];
    block.F()[std::countr_zero(NodeMask(block.Nodes(), nNode, block.nBegin, block.nEnd))] = dF;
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

CPathFinder::CPathFinder(int nIterationCap)
    : m_nIterationCap(nIterationCap), m_pSearch(std::make_unique<CPathSearch>())
{
    WLIB_Log(WLIB_LOG_TRACE, "Entering CPathFinder::CPathFinder\n");
}

CPathFinder::~CPathFinder() = default;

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
    // The padded copy depends on nothing but what the stamp covers (grid size, bounds, cells, cost
    // mode), so a copy made from the same stamp is this one.
    const bool bKept =
        m_nFloodGridStamp != 0 && m_nFloodGridStamp == map.GetCostStamp() && m_FloodValue.size() == nSlots;
    if (bKept && m_eFloodGridMode != FLOOD_GRID_OFF)
    {
        ++m_nFloodGridReuses;
        if (m_eFloodGridMode == FLOOD_GRID_CHECK)
        {
            const std::vector<uint8_t> kept = m_FloodValue;
            const bool bUniform = m_bFloodUniform;
            FillFloodGrid(map);
            if (kept != m_FloodValue || bUniform != m_bFloodUniform)
                ++m_nFloodGridMismatches;
        }
    }
    else
    {
        FillFloodGrid(map);
    }
    m_nFloodGridStamp = map.GetCostStamp();
    const int32_t w = m_nFloodWidth;
    const int32_t offsets[8] = {-w, -w + 1, 1, w + 1, w, w - 1, -1, -w - 1};
    std::copy(std::begin(offsets), std::end(offsets), std::begin(m_FloodOffsets));
}

// The grid into slots, row by row with a blocked border one slot wide; cells outside the bounds
// blocked too.
void CPathFinder::FillFloodGrid(const CPathMapInformation& map)
{
    const int nColumns = map.GetNumColumns();
    const int nRows = map.GetNumRows();
    const size_t nSlots = static_cast<size_t>(nColumns + 2) * static_cast<size_t>(nRows + 2);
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
            m_FloodValue[static_cast<size_t>(y + 1) * static_cast<size_t>(nColumns + 2) + x + 1] = pColumn[y];
    }
    m_bFloodUniform = map.GetCostMode() == CPathMapInformation::COST_MODE_UNIFORM;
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

bool CPathFinder::RunFlood(const CPt2i& start, double dBound, const CPathMapInformation& map)
{
    const CPt2i startCell = map.WorldToCell(start);
    if (!map.IsInBounds(startCell) || !map.IsOnGrid(startCell))
    {
        WLIB_Log(75, "CPathFinder::FloodCosts: start cell (%d, %d) outside the map\n", startCell.x,
                 startCell.y);
        return false;
    }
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
    return true;
}

void CPathFinder::FloodCells(const CPt2i& start, double dBound, std::vector<SFloodCell>& out,
                             const CPathMapInformation& map)
{
    out.clear();
    m_pCurrentMap = &map;
    if (RunFlood(start, dBound, map))
    {
        out.reserve(m_FloodTouched.size());
        for (const int32_t nSlot : m_FloodTouched)
        {
            m_FloodState[nSlot] = FLOOD_UNSEEN;
            out.push_back(SFloodCell{SlotToIndex(nSlot), SlotToIndex(m_FloodParent[nSlot]),
                                     static_cast<uint32_t>(WLIB_Trunc(m_FloodCost[nSlot]))});
        }
    }
    m_pCurrentMap = nullptr;
}

void CPathFinder::FloodCosts(const CPt2i& start, double dBound, CUIntMap& out, const CPathMapInformation& map)
{
    m_pCurrentMap = &map;
    if (!RunFlood(start, dBound, map))
    {
        m_pCurrentMap = nullptr;
        return;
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
