#include "base/PathFinder.h"

#include "base/PathFinderTestPrevious.h"
#include "base/PathFinderTestReference.h"
#include "base/PathMapInformation.h"
#include "base/PathMapTestGrid.h"
#include "base/Pt2iList.h"
#include "base/RandStream.h"
#include "base/UIntMap.h"

#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using pathtest::DrawGrid;

namespace
{

// Cells of 10 world units: the centre of cell (x, y) is (10x + 5, 10y + 5).
constexpr int kCell = 10;
CPt2i C(int x, int y)
{
    return CPt2i(x * kCell + 5, y * kCell + 5);
}

std::vector<CPt2i> Points(const CPt2iList& list)
{
    return std::vector<CPt2i>(list.begin(), list.end());
}

std::string Show(const std::vector<CPt2i>& points)
{
    std::string s;
    for (const CPt2i& p : points)
    {
        s += '(';
        s += std::to_string(p.x);
        s += ',';
        s += std::to_string(p.y);
        s += ')';
    }
    return s;
}

// The cost of a route from the start: the start point, then the route's points.
double RouteCost(const CPathMapInformation& map, const CPt2i& start, const CPt2iList& route)
{
    CPt2iList all;
    all.PushBack(start);
    all.AppendList(route);
    return map.GetPathCost(all);
}

struct Search
{
    bool found = false;
    std::vector<CPt2i> route;
    int iterations = -1;
};

Search Find(CPathFinder& finder, const CPathMapInformation& map, CPt2i start, CPt2i goal, bool turning,
            int limit = 500)
{
    Search s;
    CPt2iList path;
    s.found = finder.FindPath(start, goal, turning, path, map, limit, &s.iterations);
    s.route = Points(path);
    return s;
}

// Searches from cell s to cell t within the limit with the finder and with the reference search and
// compares them: found or not, the passes, and the route (the reference chain runs from t back to s;
// the route is its cells from s's successor, without t, then the goal point). bFound: whether the
// reference found the goal.
void ExpectReferenceAnswer(CPathFinder& finder, const CPathMapInformation& map, CPt2i s, CPt2i t, int limit,
                           bool& bFound)
{
    std::vector<CPt2i> chain;
    int refCount = 0;
    bFound = pathref::AStar(map).Search(s, t, limit, chain, refCount);
    const CPt2i goal = map.CellToWorld(t);
    const Search got = Find(finder, map, map.CellToWorld(s), goal, false, limit);
    ASSERT_EQ(got.found, bFound);
    ASSERT_EQ(got.iterations, refCount);
    if (!bFound)
        return;
    std::vector<CPt2i> expected;
    for (size_t i = chain.size(); i-- > 0;)
        if (chain[i] != s && chain[i] != t)
            expected.push_back(map.CellToWorld(chain[i]));
    expected.push_back(goal);
    ASSERT_EQ(got.route, expected);
}

// A small hand-drawn field with a wall down column 4, from row 1 to row 5.
const std::vector<std::string> kWallField = {
    "..........", "....#.....", "....#.....", "....#.....",
    "....#.....", "....#.....", "..........", "..........",
};

TEST(PathFinderTest, RouteRoundAWall)
{
    CPathMapInformation map;
    DrawGrid(map, kWallField, 1, true, kCell);
    CPathFinder finder(500);
    const CPt2i start = C(2, 2);
    const CPt2i goal(73, 32); // inside cell (7, 3)

    // Over the wall's top end in five diagonal steps: up to (4, 0), then down to the goal. Each
    // diagonal beside the wall passes because the other straight cell beside it is open.
    const Search full = Find(finder, map, start, goal, false);
    ASSERT_TRUE(full.found);
    const std::vector<CPt2i> expected = {C(3, 1), C(4, 0), C(5, 1), C(6, 2), goal};
    EXPECT_EQ(full.route, expected) << Show(full.route);
    CPt2iList route;
    for (const CPt2i& p : full.route)
        route.PushBack(p);
    EXPECT_DOUBLE_EQ(RouteCost(map, start, route), 15.0);

    // Turning points: the one turn at (4, 0), and the goal.
    const Search turns = Find(finder, map, start, goal, true);
    ASSERT_TRUE(turns.found);
    EXPECT_EQ(turns.route, (std::vector<CPt2i>{C(4, 0), goal})) << Show(turns.route);
    EXPECT_EQ(turns.iterations, full.iterations);
}

// A block in the middle of a 3 x 3 field: over it and under it cost the same (6). Among open nodes
// of equal f the newest is expanded first, which decides the way: from the west the search goes
// under the block, from the east over it.
TEST(PathFinderTest, EqualRoutesFollowTheExpansionOrder)
{
    CPathMapInformation map;
    DrawGrid(map, {"...", ".#.", "..."}, 1, true, kCell);
    CPathFinder finder(500);

    const Search eastward = Find(finder, map, C(0, 1), C(2, 1), false);
    ASSERT_TRUE(eastward.found);
    EXPECT_EQ(eastward.route, (std::vector<CPt2i>{C(1, 2), C(2, 1)})) << Show(eastward.route);
    EXPECT_EQ(eastward.iterations, 3);

    const Search westward = Find(finder, map, C(2, 1), C(0, 1), false);
    ASSERT_TRUE(westward.found);
    EXPECT_EQ(westward.route, (std::vector<CPt2i>{C(1, 0), C(0, 1)})) << Show(westward.route);

    // The same routes again from a finder that has searched before, and from a fresh one.
    CPathFinder fresh(500);
    EXPECT_EQ(Find(fresh, map, C(0, 1), C(2, 1), false).route, eastward.route);
    EXPECT_EQ(Find(finder, map, C(0, 1), C(2, 1), false).route, eastward.route);
    EXPECT_EQ(Find(finder, map, C(2, 1), C(0, 1), false).route, westward.route);

    // Halfway along the wall, round its top end and round its bottom end both cost 17; the
    // expansion order takes the bottom, and the plain linked-list search agrees.
    CPathMapInformation wall;
    DrawGrid(wall, kWallField, 1, true, kCell);
    const Search below = Find(finder, wall, C(2, 3), C(7, 3), false);
    ASSERT_TRUE(below.found);
    EXPECT_EQ(below.route, (std::vector<CPt2i>{C(3, 4), C(3, 5), C(4, 6), C(5, 5), C(6, 4), C(7, 3)}))
        << Show(below.route);
    CPt2iList route;
    for (const CPt2i& p : below.route)
        route.PushBack(p);
    EXPECT_DOUBLE_EQ(RouteCost(wall, C(2, 3), route), 17.0);
    pathref::AStar ref(wall);
    std::vector<CPt2i> chain;
    int count = 0;
    ASSERT_TRUE(ref.Search(CPt2i(2, 3), CPt2i(7, 3), 500, chain, count));
    EXPECT_EQ(chain, (std::vector<CPt2i>{CPt2i(7, 3), CPt2i(6, 4), CPt2i(5, 5), CPt2i(4, 6), CPt2i(3, 5),
                                         CPt2i(3, 4), CPt2i(2, 3)}));
    EXPECT_EQ(count, below.iterations);
}

TEST(PathFinderTest, EdgeCases)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> rows;
        CPt2i start; // world points
        CPt2i goal;
        bool turning;
        int limit;
        bool found;
        std::vector<CPt2i> route;
        int iterations;
    };
    const std::vector<std::string> open = {".....", ".....", "....."};
    const Case cases[] = {
        {"same cell: only the goal point",
         open,
         CPt2i(12, 13),
         CPt2i(18, 11),
         false,
         500,
         true,
         {CPt2i(18, 11)},
         1},
        {"straight: every centre",
         open,
         C(0, 0),
         CPt2i(37, 3),
         false,
         500,
         true,
         {C(1, 0), C(2, 0), CPt2i(37, 3)},
         4},
        {"straight, turning points: the goal",
         open,
         C(0, 0),
         CPt2i(37, 3),
         true,
         500,
         true,
         {CPt2i(37, 3)},
         4},
        {"diagonal steps", open, C(0, 0), C(2, 2), false, 500, true, {C(1, 1), C(2, 2)}, 3},
        {"diagonal between two blocked cells refused",
         {".#", "#."},
         C(0, 0),
         C(1, 1),
         false,
         500,
         false,
         {},
         2},
        {"diagonal beside one open cell allowed",
         {"..", "#."},
         C(0, 0),
         C(1, 1),
         false,
         500,
         true,
         {C(1, 1)},
         2},
        {"limit 1: two nodes taken", open, C(0, 0), C(4, 0), false, 1, false, {}, 2},
        {"limit 0 fails at once", open, C(0, 0), C(4, 0), false, 0, false, {}, -1},
        {"blocked start", {"#..."}, C(0, 0), C(3, 0), false, 500, false, {}, -1},
        {"blocked goal", {"...%"}, C(0, 0), C(3, 0), false, 500, false, {}, -1},
        {"goal off a strict grid", {"...."}, C(0, 0), C(5, 0), false, 500, false, {}, -1},
        {"walled in: the open list runs out", {".#.", "##."}, C(0, 0), C(2, 1), false, 500, false, {}, 2},
    };
    for (const Case& c : cases)
    {
        CPathMapInformation map;
        DrawGrid(map, c.rows, 1, true, kCell);
        CPathFinder finder(500);
        const Search s = Find(finder, map, c.start, c.goal, c.turning, c.limit);
        EXPECT_EQ(s.found, c.found) << c.what;
        EXPECT_EQ(s.route, c.route) << c.what << ": " << Show(s.route);
        EXPECT_EQ(s.iterations, c.iterations) << c.what;
    }
}

TEST(PathFinderTest, DiagonalCostsAndHeuristic)
{
    CPathMapInformation map;
    DrawGrid(map, {"...", "...", "..."}, 1, true, kCell);
    EXPECT_EQ(CPathFinder::GetHeuristic(CPt2i(0, 0), CPt2i(2, 2)), 6.0);
    EXPECT_EQ(CPathFinder::GetHeuristic(CPt2i(0, 0), CPt2i(3, 1)), 7.0);
    EXPECT_EQ(CPathFinder::GetHeuristic(CPt2i(5, 1), CPt2i(1, 2)), 9.0);
    CPathFinder finder(500);
    CPt2iList path;
    ASSERT_TRUE(finder.FindPath(C(0, 0), C(2, 2), false, path, map, 500));
    EXPECT_DOUBLE_EQ(RouteCost(map, C(0, 0), path), 6.0);
}

TEST(PathFinderTest, Directions)
{
    struct Case
    {
        CPt2i to;
        int direction;
    };
    const Case cases[] = {{CPt2i(0, -1), 0}, {CPt2i(1, -1), 1}, {CPt2i(1, 0), 2},  {CPt2i(1, 1), 3},
                          {CPt2i(0, 1), 4},  {CPt2i(-1, 1), 5}, {CPt2i(-1, 0), 6}, {CPt2i(-1, -1), 7}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(CPathFinder::GetDirection(CPt2i(5, 5), CPt2i(5, 5) + c.to), c.direction);
        EXPECT_EQ(GetDirectionOffset(c.direction), c.to);
    }
    EXPECT_EQ(GetDirectionOffset(8), CPt2i(0, 0));
    EXPECT_EQ(GetDirectionOffset(-1), CPt2i(0, 0));
    // 350 degrees rounds to 8, which is direction 0.
    EXPECT_EQ(CPathFinder::GetDirectionFromDegrees(350.0f), 0);
    EXPECT_EQ(CPathFinder::GetDirectionFromDegrees(337.0f), 7);
}

TEST(PathFinderTest, CellLinks)
{
    CPathMapInformation map;
    DrawGrid(map, {"......", "......", "......", "......"}, 1, true, kCell);
    CPathFinder finder(500);

    // The goal cell is linked to (3, 0): the search ends there, and the centre of (3, 0) is placed
    // twice, once by the search and once as the first cell of the line on to the goal cell.
    map.SetCellLink(CPt2i(5, 0), CPt2i(3, 0));
    Search s = Find(finder, map, C(0, 0), CPt2i(56, 2), false);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.route, (std::vector<CPt2i>{C(1, 0), C(2, 0), C(3, 0), C(3, 0), C(4, 0), CPt2i(56, 2)}))
        << Show(s.route);
    s = Find(finder, map, C(0, 0), CPt2i(56, 2), true);
    EXPECT_EQ(s.route, (std::vector<CPt2i>{C(3, 0), CPt2i(56, 2)})) << Show(s.route);

    // A linked start: the line from the linked cell back towards the start comes first.
    map.GetCellLinks().Clear();
    map.SetCellLink(CPt2i(0, 0), CPt2i(2, 0));
    s = Find(finder, map, C(0, 0), C(5, 0), false);
    EXPECT_EQ(s.route, (std::vector<CPt2i>{C(1, 0), C(2, 0), C(3, 0), C(4, 0), C(5, 0)})) << Show(s.route);
    s = Find(finder, map, C(0, 0), C(4, 2), true);
    EXPECT_EQ(s.route, (std::vector<CPt2i>{C(2, 0), C(4, 2)})) << Show(s.route);

    // Both ends linked further away than they lie apart: the straight line, without a search.
    map.GetCellLinks().Clear();
    map.SetCellLink(CPt2i(1, 0), CPt2i(1, 3));
    map.SetCellLink(CPt2i(4, 0), CPt2i(4, 3));
    s = Find(finder, map, C(1, 0), CPt2i(47, 1), false);
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.route, (std::vector<CPt2i>{C(2, 0), C(3, 0), CPt2i(47, 1)})) << Show(s.route);
    EXPECT_EQ(s.iterations, 0);
    s = Find(finder, map, C(1, 0), CPt2i(47, 1), true);
    EXPECT_EQ(s.route, (std::vector<CPt2i>{CPt2i(47, 1)}));
}

TEST(PathFinderTest, LooseMapsLetRoutesLeaveTheGrid)
{
    // Beyond the edge of a map that is not strict, cells are judged by the clamped edge cell: the
    // goal may lie outside the grid and the route holds centres of cells outside it.
    CPathMapInformation map;
    DrawGrid(map, {"...", "..."}, 1, false, kCell);
    CPathFinder finder(500);
    const Search s = Find(finder, map, C(1, 0), CPt2i(15, -25), false);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.route, (std::vector<CPt2i>{CPt2i(15, -5), CPt2i(15, -25)})) << Show(s.route);

    // The goal (15, -25) lies in cell (1, -2) (the division truncates toward zero), so the route
    // passes the centre of cell (1, -1). A route far beyond the west edge: 28 cells outside, then the
    // goal.
    const Search far = Find(finder, map, C(0, 1), CPt2i(-295, 15), false, 1000);
    ASSERT_TRUE(far.found);
    EXPECT_EQ(far.route.size(), 29u);
    EXPECT_EQ(far.route.back(), CPt2i(-295, 15));
}

TEST(PathFinderTest, RoutesAreAppendedAndFailuresLeaveThePathAlone)
{
    CPathMapInformation map;
    DrawGrid(map, {"....", "##.#", "...."}, 1, true, kCell);
    CPathFinder finder(500);

    CPt2iList path;
    path.PushBack(CPt2i(-7, -7));
    ASSERT_TRUE(finder.FindPath(C(0, 0), C(0, 2), false, path, map, 500));
    EXPECT_EQ(Points(path), (std::vector<CPt2i>{CPt2i(-7, -7), C(1, 0), C(2, 1), C(1, 2), C(0, 2)}))
        << Show(Points(path));

    const std::vector<CPt2i> before = Points(path);
    EXPECT_FALSE(finder.FindPath(C(0, 0), C(0, 2), false, path, map, 2));   // limit too small
    EXPECT_FALSE(finder.FindPath(C(0, 1), C(0, 2), false, path, map, 500)); // blocked start
    EXPECT_EQ(Points(path), before);
}

TEST(PathFinderTest, Statistics)
{
    CPathMapInformation map;
    DrawGrid(map, {".....", "....."}, 1, true, kCell);
    CPathFinder finder(500);
    EXPECT_EQ(finder.GetIterationCap(), 500);
    int n = 0;
    CPt2iList path;
    finder.FindPath(C(0, 0), C(4, 0), false, path, map, 500, &n);
    const int first = n;
    finder.FindPath(C(0, 0), C(4, 1), false, path, map, 500, &n);
    finder.FindPath(C(0, 0), C(9, 0), false, path, map, 500, &n); // goal off the grid: no search
    EXPECT_EQ(finder.GetCallCount(), 3u);
    EXPECT_EQ(finder.GetTotalIterations(), first + n);
    EXPECT_GE(finder.GetTotalSearchTime(), finder.GetLongestSearchTime());
}

// Grids of random walls and cell values; the same searches through CPathFinder and through the plain
// linked-list search must expand the same nodes and give the same routes and counts.
TEST(PathFinderTest, SameOrderAsPlainLinkedLists)
{
    std::mt19937 rng(20240611u);
    CPathFinder finder(500); // one finder for everything: its tables must reset between searches
    int found = 0;
    for (int round = 0; round < 60; ++round)
    {
        const int cols = 8 + static_cast<int>(rng() % 30);
        const int rows = 5 + static_cast<int>(rng() % 20);
        const int mode = (round % 3 == 0) ? 1 : 2;
        const bool strict = (round % 4) != 1;
        CPathMapInformation map;
        map.Init(cols * kCell, rows * kCell, kCell, kCell, mode, strict, 16, "");
        for (int x = 0; x < cols; ++x)
        {
            for (int y = 0; y < rows; ++y)
            {
                const uint32_t r = rng() % 100;
                // Small values make some steps nearly free, so the heuristic overestimates and closed
                // nodes get cheaper later (their cost is propagated to their children).
                uint8_t v =
                    static_cast<uint8_t>(r < 25 ? 255 : (r < 30 ? 252 : (r < 65 ? r % 4 : 1 + r % 12)));
                map.SetCell(CPt2i(x, y), v);
            }
        }
        for (int q = 0; q < 12; ++q)
        {
            const CPt2i s(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
            const CPt2i t(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
            const int limit = (q % 4 == 0) ? 10 + static_cast<int>(rng() % 40) : 5000;
            if (!map.IsPassable(s) || !map.IsPassable(t))
                continue;

            bool refFound = false;
            ASSERT_NO_FATAL_FAILURE(ExpectReferenceAnswer(finder, map, s, t, limit, refFound))
                << "round " << round << " query " << q;
            if (!refFound)
                continue;
            ++found;
        }
    }
    EXPECT_GT(found, 200);
}

// Small grids made for ties and late improvements: one value everywhere (long runs of equal f, where
// the newest node must come first), or values 0 to 2 (nearly free steps, so open nodes are lowered in
// place behind nodes of higher f and closed nodes pass improvements on), strict and loose maps. The
// search must give the plain linked-list search's routes and pass counts, with limits that stop it
// early at every stage.
TEST(PathFinderTest, SameOrderAsPlainLinkedListsOnTiedGrids)
{
    std::mt19937 rng(7031u);
    CPathFinder finder(500);
    for (int round = 0; round < 400; ++round)
    {
        const int cols = 3 + static_cast<int>(rng() % 14);
        const int rows = 3 + static_cast<int>(rng() % 10);
        const int kind = round % 3;
        const bool strict = round % 5 != 0;
        CPathMapInformation map;
        map.Init(cols * kCell, rows * kCell, kCell, kCell, kind == 0 ? 1 : 2, strict, 16, "");
        const uint8_t one = static_cast<uint8_t>(1 + rng() % 4);
        for (int x = 0; x < cols; ++x)
            for (int y = 0; y < rows; ++y)
            {
                const uint32_t r = rng() % 100;
                uint8_t v = kind == 2 ? static_cast<uint8_t>(r % 3) : one;
                if (r < 15)
                    v = 255;
                map.SetCell(CPt2i(x, y), v);
            }
        for (int q = 0; q < 6; ++q)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << " query " << q);
            const CPt2i s(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
            const CPt2i t(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
            const int limit = q % 2 == 0 ? 1 + static_cast<int>(rng() % 40) : 5000;
            if (!map.IsPassable(s) || !map.IsPassable(t))
                continue;
            bool refFound = false;
            ASSERT_NO_FATAL_FAILURE(ExpectReferenceAnswer(finder, map, s, t, limit, refFound));
        }
    }
}

// Grids the tests above do not reach: dear cells (values up to 251, so the open list's f spread over
// thousands of units and wrap round its buckets, which must widen as the search goes), cheap cells on
// larger grids (long chains of improvements passed on through closed nodes, and a search mostly away
// from the edge), and bounds narrower than the grid (read from a record), strict and loose.
// Every cell value (the two blocked values 252 and 255 among passable 251, 253 and 254) with walls
// dense enough that diagonal steps between two blocked straight cells are common, so that an
// expansion's passability and step rules meet every value; starts equal to goals and ends on the
// edge of the grid.
TEST(PathFinderTest, SameOrderAsPlainLinkedListsOnDearCheapAndBoundedGrids)
{
    struct Case
    {
        const char* what;
        int cols, rows;
        int mode;
        int maxValue; // cell values 0 .. maxValue
        bool strict;
        CRect bounds; // empty: the whole grid
        int rounds;
        uint32_t wallShare = 15; // per cent of cells set to 255 before the values are drawn
        bool edgeAndSameEnds = false; // queries 4 and 5: a start on the edge, a start on the goal
    };
    const Case cases[] = {
        {"dear cells", 24, 18, 2, 251, true, CRect(), 25},
        {"dear cells, loose", 20, 14, 2, 251, false, CRect(), 15},
        {"cheap cells, larger grid", 40, 30, 2, 3, true, CRect(), 8},
        {"uniform steps, larger grid", 40, 30, 1, 9, true, CRect(), 8},
        {"narrow bounds, strict", 22, 16, 2, 12, true, CRect(3, 2, 18, 13), 20},
        {"narrow bounds, loose", 22, 16, 2, 12, false, CRect(3, 2, 18, 13), 15},
        {"every value, dense walls", 30, 22, 2, 255, true, CRect(), 40, 30, true},
        {"every value, dense walls, uniform steps", 30, 22, 1, 255, true, CRect(), 25, 30, true},
        {"every value, dense walls, loose", 24, 18, 2, 255, false, CRect(), 20, 30, true},
    };
    std::mt19937 rng(99173u);
    CPathFinder finder(500);
    for (const Case& c : cases)
    {
        int found = 0;
        for (int round = 0; round < c.rounds; ++round)
        {
            CPathMapInformation map;
            map.Init(c.cols * kCell, c.rows * kCell, kCell, kCell, c.mode, c.strict, 16, "");
            for (int x = 0; x < c.cols; ++x)
                for (int y = 0; y < c.rows; ++y)
                {
                    const uint32_t r = rng() % 100;
                    const uint8_t v = r < c.wallShare ? 255 : static_cast<uint8_t>(rng() % (c.maxValue + 1));
                    map.SetCell(CPt2i(x, y), v);
                }
            if (c.bounds != CRect())
            {
                // The record's bounds follow its version, parameter, mode, strict flag and the
                // versioned cell and grid sizes.
                rt::Bytes bytes = rt::WriteToBytes(map);
                const int32_t values[4] = {c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom};
                std::memcpy(bytes.data() + 38, values, sizeof(values));
                ASSERT_TRUE(rt::ReadFromBytes(map, bytes)) << c.what;
                ASSERT_EQ(map.GetBounds(), c.bounds) << c.what;
            }
            for (int q = 0; q < 6; ++q)
            {
                SCOPED_TRACE(testing::Message() << c.what << ", round " << round << ", query " << q);
                // Ends anywhere on the grid, or inside the narrow bounds of a strict map (the only
                // passable cells).
                const CRect area = c.strict && c.bounds != CRect() ? c.bounds : CRect(0, 0, c.cols, c.rows);
                auto draw = [&]
                {
                    const int x =
                        area.left + static_cast<int>(rng() % static_cast<uint32_t>(area.right - area.left));
                    const int y =
                        area.top + static_cast<int>(rng() % static_cast<uint32_t>(area.bottom - area.top));
                    return CPt2i(x, y);
                };
                CPt2i s = draw();
                const CPt2i t = c.edgeAndSameEnds && q == 5 ? s : draw();
                if (c.edgeAndSameEnds && q == 4)
                    s.x = rng() % 2 == 0 ? area.left : area.right - 1;
                const int limit = q % 3 == 0 ? 1 + static_cast<int>(rng() % 200) : 5000;
                if (!map.IsPassable(s) || !map.IsPassable(t))
                    continue;
                bool refFound = false;
                ASSERT_NO_FATAL_FAILURE(ExpectReferenceAnswer(finder, map, s, t, limit, refFound));
                if (!refFound)
                    continue;
                ++found;
            }
        }
        EXPECT_GE(found, c.rounds) << c.what;
    }
}

// Goals shut in by a ring of walls, so that the search takes every node it can reach and fails: the
// pass count is the start's region (or the limit) plus one, whichever way the finder gets there. The
// limits sit on both sides of the region's size and on it; the regions are small and large, shut in
// with a gap in the corner of the ring (a diagonal step between two walls is refused only when both
// straight cells are blocked), the start shut in instead of the goal, strict and loose maps, narrow
// bounds. Routes, pass counts and found/not found must be the plain linked-list search's.
TEST(PathFinderTest, SameOrderAsPlainLinkedListsWhenTheGoalIsWalledOff)
{
    struct Case
    {
        const char* what;
        int cols, rows;
        int mode;
        int ring;       // the ring's inner size
        bool cornerGap; // the ring's corner cell left open
        bool shutStart; // the start inside the ring, the goal outside
        bool strict;
        CRect bounds; // empty: the whole grid
        int rounds;
    };
    const Case cases[] = {
        {"small ring", 30, 20, 2, 2, false, false, true, CRect(), 12},
        {"large ring", 36, 24, 2, 9, false, false, true, CRect(), 8},
        {"uniform steps", 30, 20, 1, 4, false, false, true, CRect(), 8},
        {"corner gap", 24, 18, 2, 3, true, false, true, CRect(), 8},
        {"start shut in", 30, 20, 2, 3, false, true, true, CRect(), 8},
        {"loose map", 24, 16, 2, 3, false, false, false, CRect(), 6},
        {"narrow bounds", 30, 22, 2, 3, false, false, true, CRect(2, 3, 27, 19), 8},
    };
    std::mt19937 rng(4412u);
    CPathFinder finder(500);
    for (const Case& c : cases)
    {
        for (int round = 0; round < c.rounds; ++round)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", round " << round);
            CPathMapInformation map;
            map.Init(c.cols * kCell, c.rows * kCell, kCell, kCell, c.mode, c.strict, 16, "");
            for (int x = 0; x < c.cols; ++x)
                for (int y = 0; y < c.rows; ++y)
                    map.SetCell(CPt2i(x, y), static_cast<uint8_t>(rng() % 100 < 12 ? 255 : 1 + rng() % 9));
            if (c.bounds != CRect())
            {
                rt::Bytes bytes = rt::WriteToBytes(map);
                const int32_t values[4] = {c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom};
                std::memcpy(bytes.data() + 38, values, sizeof(values));
                ASSERT_TRUE(rt::ReadFromBytes(map, bytes));
            }
            const CRect area = c.bounds != CRect() ? c.bounds : CRect(0, 0, c.cols, c.rows);
            // The ring: walls round an inner square at (left, top), open inside.
            const int left =
                area.left + 2 +
                static_cast<int>(rng() % static_cast<uint32_t>(area.right - area.left - c.ring - 4));
            const int top =
                area.top + 2 +
                static_cast<int>(rng() % static_cast<uint32_t>(area.bottom - area.top - c.ring - 4));
            for (int x = left - 1; x <= left + c.ring; ++x)
                for (int y = top - 1; y <= top + c.ring; ++y)
                {
                    const bool inside = x >= left && x < left + c.ring && y >= top && y < top + c.ring;
                    map.SetCell(CPt2i(x, y), inside ? 3 : 255);
                }
            if (c.cornerGap)
                map.SetCell(CPt2i(left - 1, top - 1), 2);
            CPt2i inner(left + static_cast<int>(rng() % static_cast<uint32_t>(c.ring)),
                        top + static_cast<int>(rng() % static_cast<uint32_t>(c.ring)));
            CPt2i outer;
            do
                outer =
                    CPt2i(area.left + static_cast<int>(rng() % static_cast<uint32_t>(area.right - area.left)),
                          area.top + static_cast<int>(rng() % static_cast<uint32_t>(area.bottom - area.top)));
            while (!map.IsPassable(outer) || (outer.x >= left - 1 && outer.x <= left + c.ring &&
                                              outer.y >= top - 1 && outer.y <= top + c.ring));
            const CPt2i s = c.shutStart ? inner : outer;
            const CPt2i t = c.shutStart ? outer : inner;

            // The start's region, from the reference with no limit to speak of (beyond the edge of a
            // loose map the region has no end).
            const int noLimit = c.strict ? 1000000 : 1500;
            std::vector<CPt2i> chain;
            int whole = 0;
            const bool wholeFound = pathref::AStar(map).Search(s, t, noLimit, chain, whole);
            const int region = whole - 1;
            for (const int limit : {1, region / 3, region - 1, region, region + 1, noLimit})
            {
                if (limit < 1)
                    continue;
                SCOPED_TRACE(testing::Message() << "limit " << limit << " (region " << region << ")");
                bool refFound = false;
                ASSERT_NO_FATAL_FAILURE(ExpectReferenceAnswer(finder, map, s, t, limit, refFound));
            }
            if (c.strict)
            {
                EXPECT_FALSE(wholeFound);
            }
        }
    }
}

// Grids too large for the plain reference search, against the search as it stood before its
// expansion and open list were tuned (PathFinderTestPrevious.h): the campaign's world grid with walls
// that make a route wind through all of it (the goal reachable, and walled off), and random grids of
// every size up to 160 x 120 with walls from none to dense, cheap to dear cell values (the blocked
// value 252 among them), both step-cost modes, strict and loose maps (ends beyond the grid's edge),
// limits that stop the search early, full routes and turning points. Found or not, the pass count and
// every route point must be the same.
TEST(PathFinderTest, SameAnswersAsTheEarlierSearchOnLargeGrids)
{
    CPathFinder finder(500);
    pathprev::CFinderBefore before;
    const auto expectSame = [&](const CPathMapInformation& map, const CPt2i& s, const CPt2i& t, int limit,
                                bool turning, int& found)
    {
        CPt2iList got, expected;
        int gotCount = -1, expectedCount = -1;
        const CPt2i start = map.CellToWorld(s), goal = map.CellToWorld(t);
        const bool bGot = finder.FindPath(start, goal, turning, got, map, limit, &gotCount);
        const bool bExpected =
            map.IsPassableWorld(start) && map.IsPassableWorld(goal) &&
            before.FindGridPath(start, goal, turning, expected, map, limit, &expectedCount);
        ASSERT_EQ(bGot, bExpected);
        ASSERT_EQ(gotCount, expectedCount); // untouched by both when an end is blocked
        ASSERT_EQ(Show(Points(got)), Show(Points(expected)));
        found += bGot ? 1 : 0;
    };

    // The world grid: values 1 to 10, a wall every 48 columns with its gap at the top and the bottom
    // in turn; closed, the last wall has no gap.
    for (const int mode : {2, 1})
        for (const bool closed : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "world grid, mode " << mode << (closed ? ", closed" : ""));
            constexpr int kColumns = 576, kRows = 167;
            CPathMapInformation map;
            map.Init(kColumns * 15, kRows * 15, 15, 15, mode, true, 16, "");
            CRandStream stream(99);
            for (int x = 0; x < kColumns; ++x)
                for (int y = 0; y < kRows; ++y)
                    map.SetCell(CPt2i(x, y), static_cast<uint8_t>(1 + stream.Next() % 10));
            for (int x = 48, wall = 0; x < kColumns; x += 48, ++wall)
                for (int y = 0; y < kRows; ++y)
                {
                    const bool gap = wall % 2 == 0 ? y < 4 : y >= kRows - 4;
                    if (!gap || (closed && x + 48 >= kColumns))
                        map.SetCell(CPt2i(x, y), 255);
                }
            int found = 0;
            const CPt2i s(2, kRows / 2), t(kColumns - 3, kRows / 2);
            ASSERT_NO_FATAL_FAILURE(expectSame(map, s, t, 100000, false, found));
            ASSERT_NO_FATAL_FAILURE(expectSame(map, s, t, 100000, true, found));
            ASSERT_NO_FATAL_FAILURE(expectSame(map, s, t, 20000, false, found));
            EXPECT_EQ(found, closed ? 0 : 2);
        }

    struct Case
    {
        const char* what;
        int mode;
        bool strict;
        uint32_t maxWallShare; // per cent of cells blocked, drawn per grid up to this
        int maxValue;          // passable values drawn from 0 .. maxValue (252 and 255 block)
        int rounds;
    };
    const Case cases[] = {
        {"cheap cells", 2, true, 30, 3, 12},
        {"open fields", 2, true, 0, 2, 6}, // long open lists (dozens of blocks), many equal f
        {"campaign values", 2, true, 30, 10, 12},
        {"dear cells", 2, true, 40, 251, 10},
        {"every value", 2, true, 20, 255, 8},
        {"uniform steps", 1, true, 35, 10, 10},
        {"loose map", 2, false, 30, 12, 10},
        {"loose map, uniform steps", 1, false, 30, 12, 6},
    };
    std::mt19937 rng(5120463u);
    for (const Case& c : cases)
    {
        int found = 0;
        for (int round = 0; round < c.rounds; ++round)
        {
            const int cols = 3 + static_cast<int>(rng() % 158);
            const int rows = 3 + static_cast<int>(rng() % 118);
            const uint32_t wallShare = rng() % (c.maxWallShare + 1);
            CPathMapInformation map;
            map.Init(cols * kCell, rows * kCell, kCell, kCell, c.mode, c.strict, 16, "");
            for (int x = 0; x < cols; ++x)
                for (int y = 0; y < rows; ++y)
                {
                    const uint32_t r = rng() % 100;
                    const uint8_t v = r < wallShare ? (r % 2 == 0 ? 255 : 252)
                                                    : static_cast<uint8_t>(rng() % (c.maxValue + 1));
                    map.SetCell(CPt2i(x, y), v);
                }
            for (int q = 0; q < 6; ++q)
            {
                SCOPED_TRACE(testing::Message() << c.what << ", " << cols << " x " << rows << ", round "
                                                << round << ", query " << q);
                CPt2i s(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
                CPt2i t(static_cast<int>(rng() % cols), static_cast<int>(rng() % rows));
                if (!c.strict && q % 3 == 1)
                {
                    s.x -= 2; // beyond the edge: judged by the clamped edge cell
                    t.y += 3;
                }
                // A loose map lets a search for a goal it cannot reach wander beyond the grid until
                // its limit: a smaller one there.
                const int limit =
                    q % 3 == 0 ? 1 + static_cast<int>(rng() % 3000) : (c.strict ? 1000000 : 20000);
                ASSERT_NO_FATAL_FAILURE(expectSame(map, s, t, limit, q % 2 == 1, found));
            }
        }
        EXPECT_GT(found, c.rounds) << c.what;
    }
}

// Searches that leave the grid of a loose map, against the earlier search (PathFinderTestPrevious.h):
// goals near and far beyond each edge, starts on the edge, walls that send the search round them
// beyond the edge, and a wall across the whole grid (its edge cells clamp the cells beyond it, so the
// goal behind it is walled off and the search fills the ground beyond the grid until its limit: many
// thousands of off-grid nodes). One finder for every search, so each starts from what the last one
// left. Found or not, the pass count and every route point must be the same.
TEST(PathFinderTest, SameAnswersAsTheEarlierSearchBeyondTheGridsEdge)
{
    struct Case
    {
        const char* what;
        int mode;
        uint32_t wallShare; // per cent of cells blocked
        int maxBeyond;      // the goal up to this many cells beyond the edge
        bool wallAcross;    // a blocked column across the grid between start and goal
        int limit;
        int rounds;
    };
    const Case cases[] = {
        {"goals just beyond", 2, 10, 3, false, 20000, 14},
        {"goals far beyond", 2, 20, 60, false, 20000, 10},
        {"goals far beyond, uniform steps", 1, 20, 60, false, 20000, 8},
        {"goals behind a wall across the grid", 2, 5, 20, true, 12000, 4},
        {"goals behind a wall across the grid, uniform steps", 1, 5, 20, true, 5000, 3},
    };
    CPathFinder finder(500);
    pathprev::CFinderBefore before;
    std::mt19937 rng(7730211u);
    for (const Case& c : cases)
    {
        int found = 0;
        for (int round = 0; round < c.rounds; ++round)
        {
            const int cols = 4 + static_cast<int>(rng() % 37);
            const int rows = 4 + static_cast<int>(rng() % 37);
            CPathMapInformation map;
            map.Init(cols * kCell, rows * kCell, kCell, kCell, c.mode, false, 16, "");
            const int wallX = cols / 2;
            for (int x = 0; x < cols; ++x)
                for (int y = 0; y < rows; ++y)
                {
                    const bool wall = (c.wallAcross && x == wallX) || rng() % 100 < c.wallShare;
                    map.SetCell(CPt2i(x, y), wall ? 255 : static_cast<uint8_t>(1 + rng() % 9));
                }
            for (int q = 0; q < 4; ++q)
            {
                // The start on an edge (west of the wall when there is one), the goal beyond edge q
                // (east of the wall).
                const int beyond = 1 + static_cast<int>(rng() % static_cast<uint32_t>(c.maxBeyond));
                const int along = static_cast<int>(rng() % 1000);
                CPt2i s, t;
                if (c.wallAcross)
                {
                    s = CPt2i(0, along % rows);
                    t = CPt2i(cols - 1 + beyond, along % rows + (q % 2 == 0 ? -beyond : beyond));
                }
                else
                {
                    s = q % 2 == 0 ? CPt2i(along % cols, q == 0 ? rows - 1 : 0)
                                   : CPt2i(q == 1 ? cols - 1 : 0, along % rows);
                    const CPt2i beyondEdge[4] = {
                        CPt2i(along % cols, -beyond), CPt2i(cols - 1 + beyond, along % rows),
                        CPt2i(along % cols, rows - 1 + beyond), CPt2i(-beyond, along % rows)};
                    t = beyondEdge[q];
                }
                map.SetCell(s, 1);
                SCOPED_TRACE(testing::Message()
                             << c.what << ", " << cols << " x " << rows << ", round " << round << ", query "
                             << q << ", from " << s.x << "," << s.y << " to " << t.x << "," << t.y);
                // Cell centres beyond the west and north edges lie a cell further out than the cell's
                // number says (the division truncates toward zero): both searches take the same points.
                const CPt2i start = map.CellToWorld(s), goal = map.CellToWorld(t);
                for (const bool turning : {false, true})
                {
                    CPt2iList got, expected;
                    int gotCount = -1, expectedCount = -1;
                    const bool bGot = finder.FindPath(start, goal, turning, got, map, c.limit, &gotCount);
                    const bool bExpected =
                        map.IsPassableWorld(goal) &&
                        before.FindGridPath(start, goal, turning, expected, map, c.limit, &expectedCount);
                    ASSERT_EQ(bGot, bExpected);
                    ASSERT_EQ(gotCount, expectedCount);
                    ASSERT_EQ(Show(Points(got)), Show(Points(expected)));
                    found += bGot ? 1 : 0;
                }
            }
        }
        if (c.wallAcross)
            EXPECT_EQ(found, 0) << c.what;
        else
            EXPECT_GT(found, c.rounds) << c.what;
    }
}

// A long search on a strict map labels the map's regions, and later searches of the map read them: a
// goal outside the start's region is answered at once. The labels (and the directions the search
// keeps per cell) belong to the map as it was: a wall opened afterwards, or another map searched in
// turn with the same finder (a land and a sea map), must give the plain search's answers.
TEST(PathFinderTest, LabelledRegionsAnswerOnlyForTheMapTheyWereMadeFrom)
{
    constexpr int kCols = 40;
    constexpr int kRows = 30;
    // A wall down column 20 with one gap at row 5, which `open` leaves open.
    const auto makeMap = [](CPathMapInformation& map, bool open, uint32_t seed)
    {
        map.Init(kCols * kCell, kRows * kCell, kCell, kCell, 2, true, 16, "");
        std::mt19937 values(seed);
        for (int x = 0; x < kCols; ++x)
            for (int y = 0; y < kRows; ++y)
                map.SetCell(CPt2i(x, y), static_cast<uint8_t>(x == 20 && !(open && y == 5) ? 255 : 1 + values() % 9));
    };
    CPathMapInformation land, sea;
    makeMap(land, false, 11u);
    makeMap(sea, true, 12u);
    const CPt2i s(3, 15), t(36, 15);
    CPathFinder finder(500);
    const struct
    {
        CPathMapInformation* map;
        int limit;
        const char* what;
    } steps[] = {
        {&land, 1000000, "land walled: labels made in the search"},
        {&land, 1000000, "land walled: labels read"},
        {&land, 7, "land walled, a limit below the start's region"},
        {&sea, 1000000, "sea open: labels made"},
        {&land, 1000000, "land again: its labels kept beside the sea's"},
        {&sea, 1000000, "sea again"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        bool found = false;
        ASSERT_NO_FATAL_FAILURE(ExpectReferenceAnswer(finder, *step.map, s, t, step.limit, found));
        EXPECT_EQ(found, step.map == &sea && step.limit > 7);
    }
    // The wall opened on the land map after its labels were made: the goal can be reached now.
    land.SetCell(CPt2i(20, 25), 4);
    bool found = false;
    ASSERT_NO_FATAL_FAILURE(ExpectReferenceAnswer(finder, land, s, t, 1000000, found));
    EXPECT_TRUE(found);
    // And shut again.
    land.SetCell(CPt2i(20, 25), 255);
    ASSERT_NO_FATAL_FAILURE(ExpectReferenceAnswer(finder, land, s, t, 1000000, found));
    EXPECT_FALSE(found);
}

// ---- the path-database route ----------------------------------------------------------------------

// Routes are stored from the cell of the lower database index (x * rows + y) to the higher.
void WriteDB(const std::string& path, const std::vector<std::vector<CPt2i>>& routes)
{
    rt::Bytes b = {2, 0, 0, 0, static_cast<uint8_t>(routes.size()), 0, 0, 0};
    for (const auto& r : routes)
    {
        b.push_back(static_cast<uint8_t>(r.size()));
        for (const CPt2i& p : r)
        {
            b.push_back(static_cast<uint8_t>(p.x));
            b.push_back(static_cast<uint8_t>(p.y));
        }
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(PathFinderTest, PathDatabaseRoute)
{
    rt::TempFolder folder;
    WriteDB(folder / "routes.pdb", {{CPt2i(1, 1), CPt2i(5, 2), CPt2i(7, 3), CPt2i(9, 9)},
                                    {CPt2i(2, 2), CPt2i(150, 2), CPt2i(198, 1)}});
    CPathMapInformation map;
    map.Init(250 * kCell, 12 * kCell, kCell, kCell, 1, true, 16, (folder / "routes.pdb").c_str());
    ASSERT_NE(map.GetPathDB(), nullptr);
    CPathFinder finder(50);

    // The stored way points as centres, then the goal point.
    CPt2iList path;
    uint32_t flags = 99;
    int n = -1;
    ASSERT_TRUE(finder.FindDBPath(C(1, 1), CPt2i(91, 92), false, path, map, 500, &n, &flags));
    EXPECT_EQ(Points(path), (std::vector<CPt2i>{C(5, 2), C(7, 3), CPt2i(91, 92)})) << Show(Points(path));
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(n, 0);

    // Asked the other way round: the way points reversed.
    path.Clear();
    ASSERT_TRUE(finder.FindDBPath(C(9, 9), C(1, 1), false, path, map, 500, &n, &flags));
    EXPECT_EQ(Points(path), (std::vector<CPt2i>{C(7, 3), C(5, 2), C(1, 1)})) << Show(Points(path));
    EXPECT_EQ(flags, CPathFinder::PATHDB_FLAG_SWAPPED);

    // A start beyond column 198 is clamped onto it; the clamped start's centre comes first.
    path.Clear();
    ASSERT_TRUE(finder.FindDBPath(C(240, 1), C(2, 2), false, path, map, 500, &n, &flags));
    EXPECT_EQ(Points(path), (std::vector<CPt2i>{C(198, 1), C(150, 2), C(2, 2)})) << Show(Points(path));
    EXPECT_EQ(flags, CPathFinder::PATHDB_FLAG_CLAMPED | CPathFinder::PATHDB_FLAG_SWAPPED);

    // No stored route: the grid search, its limit capped at the finder's iteration cap (50).
    path.Clear();
    ASSERT_TRUE(finder.FindDBPath(C(0, 0), C(3, 0), false, path, map, 500, &n, &flags));
    EXPECT_EQ(Points(path), (std::vector<CPt2i>{C(1, 0), C(2, 0), C(3, 0)}));
    EXPECT_EQ(flags, CPathFinder::PATHDB_FLAG_NO_ROUTE);
    path.Clear();
    EXPECT_FALSE(finder.FindDBPath(C(0, 0), C(100, 0), false, path, map, 500, &n, &flags));
    EXPECT_EQ(n, 51);

    // FindPath takes this route for a map with a database.
    path.Clear();
    ASSERT_TRUE(finder.FindPath(C(1, 1), C(9, 9), true, path, map, 500));
    EXPECT_EQ(Points(path), (std::vector<CPt2i>{C(5, 2), C(7, 3), C(9, 9)}));
}

} // namespace
