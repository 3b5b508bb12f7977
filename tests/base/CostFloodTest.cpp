#include "base/PathFinder.h"

#include "base/PathFinderTestReference.h"
#include "base/PathMapInformation.h"
#include "base/PathMapTestGrid.h"
#include "base/UIntMap.h"
#include "support/TestSize.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <algorithm>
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

// The flood settles cells cheapest first; the documented flood takes them in index order and reopens
// cells made cheaper. Both reach the same costs bit for bit. Where two parents give the same cost the
// choice may differ, so parents are checked for being a true cheapest way in: a neighbour (or the
// start itself) whose exact cost plus the step gives exactly the cell's cost.
TEST(CostFloodTest, SameCostsAsTheDocumentedFlood)
{
    std::mt19937 rng(7u);
    CPathFinder finder(500);
    for (int round = 0; round < 40; ++round)
    {
        // The last grids are larger (the documented flood is slow on large grids, so they stay modest;
        // a long test: 130 x 40 and 160 x 60 cells, 60 x 30 in a short run).
        const bool bLarge = round >= 34;
        const int cols = bLarge ? testsize::Pick(60, round >= 38 ? 160 : 130) : 5 + static_cast<int>(rng() % 40);
        const int rows = bLarge ? testsize::Pick(30, round >= 38 ? 60 : 40) : 5 + static_cast<int>(rng() % 25);
        const int mode = round % 3 == 0 ? 1 : 2;
        CPathMapInformation map;
        map.Init(cols * 15, rows * 15, 15, 15, mode, round % 2 == 0, 16, "");
        for (int x = 0; x < cols; ++x)
            for (int y = 0; y < rows; ++y)
            {
                const uint32_t r = rng() % 100;
                map.SetCell(CPt2i(x, y), static_cast<uint8_t>(r < 20 ? 255 : 1 + r % 10));
            }
        const CPt2i start(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
        const double bound = round % 5 == 0 ? DBL_MAX : 10.0 + static_cast<double>(rng() % (bLarge ? 2000 : 200));
        const int32_t startIndex = start.y * cols + start.x;

        CUIntMap bounded;
        CUIntMap unbounded;
        finder.FloodCosts(map.CellToWorld(start), bound, bounded, map);
        const auto ref = pathref::Flood(map, start, bound);
        const auto got = Entries(bounded);
        ASSERT_EQ(got.size(), ref.size()) << round;
        for (const auto& [index, e] : ref)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << " cell " << index);
            const uint32_t value = got.at(static_cast<uint32_t>(index));
            if (bound == DBL_MAX)
            {
                ASSERT_EQ(value, static_cast<uint32_t>(std::ceil(e.cost)));
                continue;
            }
            ASSERT_EQ(value & 0xFFFu, static_cast<uint32_t>(e.cost) & 0xFFFu);
            const int32_t parent = static_cast<int32_t>(value >> 12);
            if (index == startIndex)
            {
                ASSERT_EQ(parent, startIndex);
                continue;
            }
            const CPt2i cell(index % cols, index / cols);
            const CPt2i from(parent % cols, parent / cols);
            ASSERT_LE(std::abs(cell.x - from.x), 1);
            ASSERT_LE(std::abs(cell.y - from.y), 1);
            ASSERT_NE(parent, index);
            ASSERT_TRUE(ref.count(parent));
            ASSERT_EQ(map.GetMoveCost(cell, from) + ref.at(parent).cost, e.cost);
        }
        // The unbounded flood of the same map: every cost rounded up, exactly.
        if (bound != DBL_MAX && !bLarge)
        {
            finder.FloodCosts(map.CellToWorld(start), DBL_MAX, unbounded, map);
            const auto refAll = pathref::Flood(map, start, DBL_MAX);
            const auto gotAll = Entries(unbounded);
            ASSERT_EQ(gotAll.size(), refAll.size()) << round;
            for (const auto& [index, e] : refAll)
                ASSERT_EQ(gotAll.at(static_cast<uint32_t>(index)), static_cast<uint32_t>(std::ceil(e.cost)))
                    << "round " << round << " cell " << index;
        }
    }
}

// Grids full of equal costs, with bounds that fall on reachable costs, between them and beyond them:
// the bound admits exactly the cells the documented flood admits (a cost equal to the bound is
// within it), with the same costs; every parent is a neighbour through which the cell is cheapest.
TEST(CostFloodTest, BoundsAdmitTheSameCellsAsTheDocumentedFlood)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        int mode;
        CPt2i start;
    };
    const std::vector<Case> cases = {
        {"OpenTenByTen", std::vector<std::string>(10, ".........."), 1, CPt2i(5, 5)},
        {"OpenCorner", std::vector<std::string>(6, "........"), 1, CPt2i(0, 0)},
        {"Wall", {".......", "...#...", "...#...", "...#...", "......."}, 1, CPt2i(1, 2)},
        {"TwoValues", {"1212121", "2121212", "1212121", "2121212", "1212121"}, 2, CPt2i(3, 2)},
    };
    const double bounds[] = {0.0, 2.0, 3.0, 4.0, 5.0, 5.5, 7.0, 9.0, 12.0, 100.0, DBL_MAX};
    CPathFinder finder(500);
    for (const Case& k : cases)
        for (const double bound : bounds)
        {
            SCOPED_TRACE(testing::Message() << k.name << " bound " << bound);
            CPathMapInformation map;
            DrawGrid(map, k.rows, k.mode, true, 10);
            const int cols = map.GetNumColumns();
            CUIntMap out;
            finder.FloodCosts(map.CellToWorld(k.start), bound, out, map);
            const auto ref = pathref::Flood(map, k.start, bound);
            const auto got = Entries(out);
            ASSERT_EQ(got.size(), ref.size());
            for (const auto& [index, e] : ref)
            {
                ASSERT_TRUE(got.count(static_cast<uint32_t>(index))) << index;
                const uint32_t value = got.at(static_cast<uint32_t>(index));
                if (bound == DBL_MAX)
                {
                    EXPECT_EQ(value, static_cast<uint32_t>(std::ceil(e.cost))) << index;
                    continue;
                }
                EXPECT_EQ(value & 0xFFFu, static_cast<uint32_t>(e.cost)) << index;
                const int32_t parent = static_cast<int32_t>(value >> 12);
                if (parent == index)
                {
                    EXPECT_EQ(e.cost, 0.0) << index;
                    continue;
                }
                const CPt2i cell(index % cols, index / cols);
                const CPt2i from(parent % cols, parent / cols);
                ASSERT_TRUE(ref.count(parent)) << index;
                EXPECT_LE(std::abs(cell.x - from.x), 1) << index;
                EXPECT_LE(std::abs(cell.y - from.y), 1) << index;
                EXPECT_EQ(map.GetMoveCost(cell, from) + ref.at(parent).cost, e.cost) << index;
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

} // namespace
