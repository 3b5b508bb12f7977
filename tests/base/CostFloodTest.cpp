#include "base/PathFinder.h"

#include "base/PathFinderTestReference.h"
#include "base/PathMapInformation.h"
#include "base/PathMapTestGrid.h"
#include "base/UIntMap.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using pathtest::DrawGrid;

namespace
{

std::map<uint32_t, uint32_t> Entries(const CUIntMap& out)
{
    std::map<uint32_t, uint32_t> m;
    for (const auto& [key, value] : out)
        m[key] = static_cast<uint32_t>(value);
    return m;
}

uint32_t Pack(int parentIndex, int cost)
{
    return (static_cast<uint32_t>(parentIndex) << 12) | static_cast<uint32_t>(cost);
}

TEST(CostFloodTest, BoundedFloodOnAnOpenMap)
{
    // 10 x 10 cells of 10 units, cost mode 1; the start is cell (5, 5), index 55.
    CPathMapInformation map;
    map.Init(100, 100, 10, 10, 1, true, 16, "");
    CPathFinder finder(500);
    CUIntMap out;
    finder.FloodCosts(CPt2i(57, 52), 4.0, out, map);

    const std::map<uint32_t, uint32_t> expected = {
        {55, Pack(55, 0)},
        // The 8 neighbours: 2 straight, 3 diagonal, all reached from the start.
        {45, Pack(55, 2)},
        {46, Pack(55, 3)},
        {56, Pack(55, 2)},
        {66, Pack(55, 3)},
        {65, Pack(55, 2)},
        {64, Pack(55, 3)},
        {54, Pack(55, 2)},
        {44, Pack(55, 3)},
        // Two straight steps away: cost 4 (equal to the bound, so within it).
        {35, Pack(45, 4)},
        {57, Pack(56, 4)},
        {75, Pack(65, 4)},
        {53, Pack(54, 4)},
    };
    EXPECT_EQ(Entries(out), expected);
}

TEST(CostFloodTest, UnboundedFloodKeepsRoundedUpCosts)
{
    // Cost mode 2 with values 3: a straight step costs 3, a diagonal one 3 * sqrt(2).
    CPathMapInformation map;
    DrawGrid(map, {"3333", "33#3", "3333"}, 2, true, 10);
    CPathFinder finder(500);
    CUIntMap out;
    finder.FloodCosts(CPt2i(5, 5), DBL_MAX, out, map);

    const double d = 3.0 * 1.4142135623730951;
    std::map<uint32_t, uint32_t> expected;
    auto put = [&](int x, int y, double cost)
    { expected[static_cast<uint32_t>(y * 4 + x)] = static_cast<uint32_t>(std::ceil(cost)); };
    put(0, 0, 0.0);
    put(1, 0, 3.0);
    put(2, 0, 6.0);
    put(3, 0, 9.0);
    put(0, 1, 3.0);
    put(1, 1, d);
    // (2, 1) is blocked. (3, 1): from (2, 0) diagonally, 6 + d.
    put(3, 1, 6.0 + d);
    put(0, 2, 6.0);
    put(1, 2, 3.0 + d);
    put(2, 2, 2.0 * d);
    put(3, 2, 2.0 * d + 3.0);
    EXPECT_EQ(Entries(out), expected);
}

TEST(CostFloodTest, EnclosedStartAndStartOutside)
{
    CPathMapInformation map;
    DrawGrid(map, {"###..", "#.#..", "###.."}, 1, true, 10);
    CPathFinder finder(500);
    CUIntMap out;
    out.Set(1000, 77); // the out map is not emptied first
    finder.FloodCosts(CPt2i(15, 15), 100.0, out, map);
    EXPECT_EQ(Entries(out), (std::map<uint32_t, uint32_t>{{6, Pack(6, 0)}, {1000, 77}}));

    // A start outside the map's bounds reaches nothing.
    finder.FloodCosts(CPt2i(-15, 5), 100.0, out, map);
    finder.FloodCosts(CPt2i(5, 35), 100.0, out, map);
    EXPECT_EQ(out.GetCount(), 2);
}

TEST(CostFloodTest, EqualCostsKeepTheFirstParent)
{
    // 3 x 3 open cells, cost mode 1, start (0, 0). Cells are taken in index order (y * 3 + x), and
    // an update needs a strictly lower cost, so of two equally cheap ways the first one found stays:
    // (2, 1) costs 5 through (1, 0) and through (1, 1), and (1, 0) (index 1) comes before (1, 1)
    // (index 4); (1, 2) costs 5 through (0, 1) and through (1, 1), and (0, 1) (index 3) comes first.
    CPathMapInformation map;
    DrawGrid(map, {"...", "...", "..."}, 1, true, 10);
    CPathFinder finder(500);
    CUIntMap out;
    finder.FloodCosts(CPt2i(5, 5), 100.0, out, map);
    const std::map<uint32_t, uint32_t> expected = {
        {0, Pack(0, 0)}, {1, Pack(0, 2)}, {2, Pack(1, 4)}, {3, Pack(0, 2)}, {4, Pack(0, 3)},
        {5, Pack(1, 5)}, {6, Pack(3, 4)}, {7, Pack(3, 5)}, {8, Pack(4, 6)},
    };
    EXPECT_EQ(Entries(out), expected);
}

// A random grid for the comparisons with the reference flood: blocked cells, and either one value
// everywhere (uniform mode, or one value in mode 2: many equally cheap ways) or random values.
struct RandomGrid
{
    int cols = 0;
    int rows = 0;
    CPt2i start;
};

RandomGrid MakeRandomGrid(CPathMapInformation& map, std::mt19937& rng, int maxCols, int maxRows, int minValue,
                          int maxValue)
{
    RandomGrid g;
    g.cols = 1 + static_cast<int>(rng() % static_cast<uint32_t>(maxCols));
    g.rows = 1 + static_cast<int>(rng() % static_cast<uint32_t>(maxRows));
    const uint32_t kind = rng() % 3;
    const int mode = kind == 0 ? 1 : 2;
    const uint32_t blockedPercent = rng() % 35;
    const int oneValue = minValue + static_cast<int>(rng() % static_cast<uint32_t>(maxValue - minValue + 1));
    map.Init(g.cols * 15, g.rows * 15, 15, 15, mode, true, 16, "");
    for (int x = 0; x < g.cols; ++x)
        for (int y = 0; y < g.rows; ++y)
        {
            int v = kind == 2 ? minValue + static_cast<int>(rng() % static_cast<uint32_t>(maxValue - minValue + 1))
                              : oneValue;
            if (rng() % 100 < blockedPercent)
                v = rng() % 2 ? 255 : 252;
            map.SetCell(CPt2i(x, y), static_cast<uint8_t>(v));
        }
    g.start = CPt2i(static_cast<int>(rng() % static_cast<uint32_t>(g.cols)),
                    static_cast<int>(rng() % static_cast<uint32_t>(g.rows)));
    return g;
}

// A bound somewhere among the costs the reference flood reaches: on one of them, just above it, or at
// random up to the largest.
double PickBound(std::mt19937& rng, const std::map<int32_t, pathref::FloodEntry>& all, double lowest)
{
    double largest = 0.0;
    for (const auto& [index, e] : all)
        largest = std::max(largest, e.cost);
    auto it = all.begin();
    std::advance(it, static_cast<long>(rng() % all.size()));
    switch (rng() % 3)
    {
    case 0:
        return std::max(lowest, it->second.cost);
    case 1:
        return std::max(lowest, it->second.cost + 0.5);
    default:
        return lowest + static_cast<double>(rng() % 1000) / 1000.0 * std::max(0.0, largest - lowest);
    }
}

// Bounds up to 4,095 (the world map's movement floods): the flood takes cells in index order and
// reopens cells made cheaper, exactly as the reference does, so every value, parents included, is the
// reference's. Thousands of small grids, many with equal costs everywhere.
TEST(CostFloodTest, BoundsUpTo4095GiveTheReferenceFloodExactly)
{
    std::mt19937 rng(4095u);
    CPathFinder finder(500); // one finder for all floods: its tables must reset between them
    for (int round = 0; round < 3000; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        CPathMapInformation map;
        const RandomGrid g = MakeRandomGrid(map, rng, 12, 10, 1, 12);
        const auto all = pathref::Flood(map, g.start, DBL_MAX);
        const double bound = round % 50 == 0 ? 4095.0 : PickBound(rng, all, 0.0);
        ASSERT_LE(bound, 4095.0);

        CUIntMap out;
        finder.FloodCosts(map.CellToWorld(g.start), bound, out, map);
        std::map<uint32_t, uint32_t> expected;
        for (const auto& [index, e] : pathref::Flood(map, g.start, bound))
            expected[static_cast<uint32_t>(index)] = Pack(e.parent, static_cast<int>(e.cost));
        ASSERT_EQ(Entries(out), expected) << "bound " << bound;
    }
    // A few grids of more than 4,096 cells, whose open set needs more than two levels of bits.
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(testing::Message() << "large round " << round);
        CPathMapInformation map;
        map.Init(70 * 15, 64 * 15, 15, 15, round % 2 == 0 ? 1 : 2, true, 16, "");
        for (int x = 0; x < 70; ++x)
            for (int y = 0; y < 64; ++y)
                map.SetCell(CPt2i(x, y), static_cast<uint8_t>(rng() % 100 < 15 ? 255 : 1 + rng() % 3));
        // Near slot 4,096 (row 57 or so), where the second level's words meet.
        const CPt2i start(static_cast<int>(rng() % 70), 50 + static_cast<int>(rng() % 14));
        const double bound = 20.0 + static_cast<double>(rng() % 30);
        CUIntMap out;
        finder.FloodCosts(map.CellToWorld(start), bound, out, map);
        std::map<uint32_t, uint32_t> expected;
        for (const auto& [index, e] : pathref::Flood(map, start, bound))
            expected[static_cast<uint32_t>(index)] = Pack(e.parent, static_cast<int>(e.cost));
        ASSERT_EQ(Entries(out), expected) << "bound " << bound;
    }
}

// The documented parents where the cheapest-first order would pick others: a 10 x 10 grid of cost
// mode 1 flooded from (5, 5) with bound 5.
TEST(CostFloodTest, IndexOrderDecidesBetweenEquallyCheapParents)
{
    CPathMapInformation map;
    DrawGrid(map, std::vector<std::string>(10, ".........."), 1, true, 10);
    CPathFinder finder(500);
    CUIntMap out;
    finder.FloodCosts(CPt2i(55, 55), 5.0, out, map);
    const auto got = Entries(out);
    EXPECT_EQ(got.at(34), Pack(44, 5));
    EXPECT_EQ(got.at(43), Pack(44, 5));
    EXPECT_EQ(got.at(47), Pack(46, 5));
    EXPECT_EQ(got.at(74), Pack(64, 5));
    EXPECT_EQ(got.size(), 21u);
}

// Larger bounds (the influence map's whole-grid floods) and no bound: the cells are settled cheapest
// first. The same cells with the same costs as the reference, bit for bit; each parent is the
// neighbour through which the cell is cheapest that is settled first, cells being settled by cost,
// then index. Dear cells make costs pass 4,095, so bounds fall on both sides of it.
TEST(CostFloodTest, LargerBoundsGiveTheReferenceCostsAndTheCheapestFirstParents)
{
    std::mt19937 rng(4096u);
    CPathFinder finder(500);
    for (int round = 0; round < 500; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        CPathMapInformation map;
        const bool dear = round % 2 == 0;
        const RandomGrid g = MakeRandomGrid(map, rng, dear ? 24 : 12, dear ? 12 : 10, dear ? 200 : 1, dear ? 251 : 12);
        const auto all = pathref::Flood(map, g.start, DBL_MAX);
        const double bound = round % 5 == 0 ? DBL_MAX : PickBound(rng, all, 4095.0 + 1.0 / 1024.0);
        ASSERT_GT(bound, 4095.0);

        CUIntMap out;
        finder.FloodCosts(map.CellToWorld(g.start), bound, out, map);
        const auto got = Entries(out);
        const auto ref = pathref::Flood(map, g.start, bound);
        ASSERT_EQ(got.size(), ref.size()) << "bound " << bound;
        const int32_t startIndex = g.start.y * g.cols + g.start.x;
        for (const auto& [index, e] : ref)
        {
            SCOPED_TRACE(testing::Message() << "cell " << index << " bound " << bound);
            ASSERT_TRUE(got.count(static_cast<uint32_t>(index)));
            const uint32_t value = got.at(static_cast<uint32_t>(index));
            if (bound == DBL_MAX)
            {
                ASSERT_EQ(value, static_cast<uint32_t>(std::ceil(e.cost)));
                continue;
            }
            ASSERT_EQ(value & 0xFFFu, std::min(static_cast<uint32_t>(e.cost), 4095u));
            // The expected parent: among the neighbours through which the cell is exactly as cheap,
            // the lowest (cost, index).
            int32_t best = index == startIndex ? startIndex : -1;
            const CPt2i cell(index % g.cols, index / g.cols);
            for (int d = 0; d < 8 && index != startIndex; ++d)
            {
                const CPt2i from = cell + GetDirectionOffset(d);
                const int32_t fromIndex = from.y * g.cols + from.x;
                if (!map.IsInBounds(from) || !ref.count(fromIndex))
                    continue;
                const double via = ref.at(fromIndex).cost;
                if (map.GetMoveCost(cell, from) + via != e.cost)
                    continue;
                if (best < 0 || via < ref.at(best).cost || (via == ref.at(best).cost && fromIndex < best))
                    best = fromIndex;
            }
            ASSERT_GE(best, 0);
            ASSERT_EQ(static_cast<int32_t>(value >> 12), best);
        }
    }
}

TEST(CostFloodTest, OversizedCostsAreHeldAtTheLargestThatFits)
{
    // A row of cells of value 250 (a step costs 250): from the 17th cell on the cost no longer fits
    // in 12 bits; it is held at 4095 so that it cannot run into the parent's bits.
    CPathMapInformation map;
    map.Init(200, 10, 10, 10, 2, true, 16, "");
    for (int x = 0; x < 20; ++x)
        map.SetCell(CPt2i(x, 0), 250);
    CPathFinder finder(500);
    CUIntMap out;
    finder.FloodCosts(CPt2i(5, 5), 10000000.0, out, map);
    std::map<uint32_t, uint32_t> expected = {{0, 0}};
    for (int k = 1; k < 20; ++k)
        expected[static_cast<uint32_t>(k)] = (static_cast<uint32_t>(k - 1) << 12) |
                                             std::min<uint32_t>(250u * static_cast<uint32_t>(k), 4095u);
    EXPECT_EQ(Entries(out), expected);
    EXPECT_EQ(static_cast<uint32_t>(out.begin()->second), 0u);
    // Every parent reads back: the walk from the far end reaches the start.
    uint32_t at = 19;
    for (int steps = 0; steps < 20 && at != 0; ++steps)
        at = expected[at] >> 12;
    EXPECT_EQ(at, 0u);
}

// The unpacked flood is the packed one cell for cell where the packing holds the value, and keeps the
// reference's truncated cost where it does not: bounds on both sides of 4,095 on random grids, cheap
// and dear, through one finder (its tables reset between floods of either form).
TEST(CostFloodTest, UnpackedCellsAreThePackedFloodWithoutItsLimits)
{
    std::mt19937 rng(4097u);
    CPathFinder finder(500);
    std::vector<SFloodCell> cells = {{7, 7, 7}}; // emptied first
    for (int round = 0; round < 600; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        CPathMapInformation map;
        const bool dear = round % 2 == 0;
        const RandomGrid g = MakeRandomGrid(map, rng, dear ? 24 : 12, dear ? 12 : 10, dear ? 200 : 1, dear ? 251 : 12);
        const auto all = pathref::Flood(map, g.start, DBL_MAX);
        const double bound = (round / 2) % 2 == 0 ? PickBound(rng, all, 0.0) : PickBound(rng, all, 4095.0 + 1.0 / 1024.0);
        CUIntMap packed;
        finder.FloodCosts(map.CellToWorld(g.start), bound, packed, map);
        finder.FloodCells(map.CellToWorld(g.start), bound, cells, map);
        const auto ref = pathref::Flood(map, g.start, bound);
        ASSERT_EQ(cells.size(), ref.size()) << "bound " << bound;
        ASSERT_EQ(static_cast<size_t>(packed.GetCount()), cells.size());
        auto it = ref.begin();
        for (const SFloodCell& c : cells)
        {
            ASSERT_EQ(c.nIndex, it->first);
            ASSERT_EQ(c.nCost, static_cast<uint32_t>(it->second.cost)) << "cell " << c.nIndex;
            uint32_t value = 0;
            ASSERT_TRUE(packed.Find(static_cast<uint32_t>(c.nIndex), value));
            ASSERT_EQ(static_cast<uint32_t>(c.nParent), value >> 12) << "cell " << c.nIndex;
            ASSERT_EQ(std::min(c.nCost, 4095u), value & 0xFFFu) << "cell " << c.nIndex;
            ++it;
        }
    }
    CPathMapInformation map;
    DrawGrid(map, {"###..", "#.#..", "###.."}, 1, true, 10);
    finder.FloodCells(CPt2i(-15, 5), 100.0, cells, map);
    EXPECT_TRUE(cells.empty()) << "a start outside the map reaches nothing";
}

// A finder that keeps its padded grid floods, after every kind of write to the map, exactly as a
// finder that makes it afresh; the check mode remakes the kept copy and finds it equal whenever it
// is reused, and every write draws a new cost stamp so that the copy is not reused across it.
TEST(CostFloodTest, AKeptFloodGridFollowsEveryWriteOfTheMap)
{
    CPathMapInformation map;
    map.Init(120, 100, 10, 10, 0, false, 16, ""); // 12 x 10 cells, costs from the cell values
    CPathMapInformation other;
    DrawGrid(other, {"............", "....####....", "............"}, 0, false, 10);
    std::vector<uint8_t> striped(map.GetCells().size());
    for (size_t i = 0; i < striped.size(); ++i)
        striped[i] = static_cast<uint8_t>(i % 7 == 0 ? 255 : 1 + i % 5);
    const rt::Bytes otherRecord = rt::WriteToBytes(other);

    struct SWrite
    {
        const char* pszName;
        std::function<void(CPathMapInformation&)> write;
    };
    const std::vector<SWrite> writes = {
        {"SetCell", [](CPathMapInformation& m) { m.SetCell(CPt2i(3, 4), 255); }},
        {"SetCell outside, clamped", [](CPathMapInformation& m) { m.SetCell(CPt2i(40, 2), 9); }},
        {"FillRect", [](CPathMapInformation& m) { m.FillRect(CRect(20, 10, 60, 50), 200, false); }},
        {"FillRect raising", [](CPathMapInformation& m) { m.FillRect(CRect(0, 0, 115, 25), 100, true); }},
        {"SetCells", [&](CPathMapInformation& m) { ASSERT_TRUE(m.SetCells(striped)); }},
        {"FillCells", [](CPathMapInformation& m) { m.FillCells(4); }},
        {"Init, another size", [](CPathMapInformation& m) { m.Init(80, 60, 10, 10, 0, false, 16, ""); }},
        {"Init, uniform costs", [](CPathMapInformation& m) { m.Init(120, 100, 10, 10, 1, false, 16, ""); }},
        {"Read", [&](CPathMapInformation& m) { ASSERT_TRUE(rt::ReadFromBytes(m, otherRecord)); }},
        {"Clear and Init",
         [](CPathMapInformation& m)
         {
             m.Clear();
             m.Init(120, 100, 10, 10, 0, false, 16, "");
         }},
    };
    CPathFinder kept(500);
    kept.SetFloodGridMode(CPathFinder::FLOOD_GRID_CHECK);
    const CPt2i start(15, 15);
    auto floodBoth = [&](const CPathMapInformation& m, const std::string& what)
    {
        CPathFinder fresh(500);
        fresh.SetFloodGridMode(CPathFinder::FLOOD_GRID_OFF);
        for (const double dBound : {40.0, DBL_MAX})
        {
            CUIntMap a, b;
            kept.FloodCosts(start, dBound, a, m);
            fresh.FloodCosts(start, dBound, b, m);
            EXPECT_EQ(Entries(a), Entries(b)) << what << ", bound " << dBound;
            EXPECT_GT(a.GetCount(), 0) << what;
        }
    };
    floodBoth(map, "before any write");
    for (const SWrite& w : writes)
    {
        const uint64_t nStampBefore = map.GetCostStamp();
        const int64_t nReusesBefore = kept.GetFloodGridReuses();
        w.write(map);
        EXPECT_NE(map.GetCostStamp(), nStampBefore) << w.pszName;
        floodBoth(map, w.pszName);
        // The first flood after the write made the copy afresh, the second reused it.
        EXPECT_EQ(kept.GetFloodGridReuses(), nReusesBefore + 1) << w.pszName;
        // Another map in between is never taken for this one.
        floodBoth(other, std::string(w.pszName) + ", the other map");
        floodBoth(map, std::string(w.pszName) + ", back");
    }
    EXPECT_EQ(kept.GetFloodGridMismatches(), 0);
    // Reading the map changes nothing of it.
    const uint64_t nStamp = map.GetCostStamp();
    EXPECT_TRUE(map.IsPassable(CPt2i(1, 1)));
    (void)map.GetMoveCost(CPt2i(1, 1), CPt2i(2, 2));
    EXPECT_EQ(map.GetCostStamp(), nStamp);
}

} // namespace
