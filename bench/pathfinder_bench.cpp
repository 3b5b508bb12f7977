// Path finding on the campaign's world grid (576 x 167 cells of 15 units): the world map searches
// thousands of routes while it builds its highway graph, and floods the whole grid once per city for
// the influence map, so both the A* search and the cost flood are measured at full size.
#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "base/RandStream.h"
#include "base/UIntMap.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <vector>

namespace
{

constexpr int kColumns = 576;
constexpr int kRows = 167;

// The campaign grid in cost mode 2: cell values 1 to 10, and a row of north-south walls every 48
// columns with a gap alternately at the top and at the bottom, so that a route from the west edge to
// the east edge has to wind through the whole map. With bClosed the last wall has no gap and the
// goal cannot be reached: the search takes every cell it can before it gives up.
void MakeWorldGrid(CPathMapInformation& map, int nCostMode, bool bClosed)
{
    map.Init(kColumns * 15, kRows * 15, 15, 15, nCostMode, true, 16, "");
    CRandStream stream(99);
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            map.SetCell(CPt2i(x, y), static_cast<uint8_t>(1 + stream.Next() % 10));
    int nWall = 0;
    for (int x = 48; x < kColumns; x += 48, ++nWall)
    {
        const bool bLast = x + 48 >= kColumns;
        for (int y = 0; y < kRows; ++y)
        {
            const bool bGap = (nWall % 2 == 0) ? (y < 4) : (y >= kRows - 4);
            if (!bGap || (bClosed && bLast))
                map.SetCell(CPt2i(x, y), 255);
        }
    }
}

// bNewStamp: before each search (outside the timing) one cell is written with its own value, which
// draws the map a new cost stamp: the search cannot read the regions a search before it labelled (the
// first search of a map), as it can without.
void RunSearch(benchmark::State& state, int nCostMode, bool bClosed, bool bNewStamp = false)
{
    CPathMapInformation map;
    MakeWorldGrid(map, nCostMode, bClosed);
    CPathFinder finder(500);
    const CPt2i start = map.CellToWorld(CPt2i(2, kRows / 2));
    const CPt2i goal = map.CellToWorld(CPt2i(kColumns - 3, kRows / 2));
    int nIterations = 0;
    bool bFound = false;
    for (auto _ : state)
    {
        if (bNewStamp)
        {
            state.PauseTiming();
            map.SetCell(CPt2i(0, 0), map.GetCell(CPt2i(0, 0)));
            state.ResumeTiming();
        }
        CPt2iList path;
        bFound = finder.FindPath(start, goal, false, path, map, 100000, &nIterations);
        benchmark::DoNotOptimize(path);
    }
    state.counters["iterations"] = nIterations;
    state.counters["found"] = bFound ? 1 : 0;
}

// A* from the west edge to the east edge through the winding walls, limit 100,000.
void BM_AStarAcrossWorldGrid(benchmark::State& state)
{
    RunSearch(state, 2, false);
}
BENCHMARK(BM_AStarAcrossWorldGrid)->Unit(benchmark::kMillisecond);

// The same in cost mode 1 (2 per straight step, 3 per diagonal one): the estimate is exact on open
// ground, so the open list holds long runs of equal f.
void BM_AStarAcrossWorldGridUniform(benchmark::State& state)
{
    RunSearch(state, 1, false);
}
BENCHMARK(BM_AStarAcrossWorldGridUniform)->Unit(benchmark::kMillisecond);

// The worst case: the goal is walled off, so the answer is that of a search taking every node it can
// reach (about 86,500, below the limit of 100,000) before it gives up. Repeated on one map, the search
// reads the regions the first one labelled and answers before its first pass.
void BM_AStarWorldGridUnreachable(benchmark::State& state)
{
    RunSearch(state, 2, true);
}
BENCHMARK(BM_AStarWorldGridUnreachable)->Unit(benchmark::kMillisecond);

// The two worst cases as the first search of a map (a new cost stamp before each).
void BM_AStarWorldGridUnreachableFirstOfMap(benchmark::State& state)
{
    RunSearch(state, 2, true, true);
}
BENCHMARK(BM_AStarWorldGridUnreachableFirstOfMap)->Unit(benchmark::kMillisecond);

void BM_AStarAcrossWorldGridFirstOfMap(benchmark::State& state)
{
    RunSearch(state, 2, false, true);
}
BENCHMARK(BM_AStarAcrossWorldGridFirstOfMap)->Unit(benchmark::kMillisecond);

// Small grids (40 x 40, cost mode 2, walls every 8 columns, the last one open) searched across,
// state.range(0) different grids in turn. Repeating one small search lets the branch predictor learn
// it; grids in turn show the cost of a search it has not seen. Counter: nanoseconds per pass.
void BM_AStarSmallGridsInTurn(benchmark::State& state)
{
    constexpr int kSmall = 40;
    const int nGrids = static_cast<int>(state.range(0));
    std::vector<CPathMapInformation> maps(static_cast<size_t>(nGrids));
    for (int m = 0; m < nGrids; ++m)
    {
        CPathMapInformation& map = maps[static_cast<size_t>(m)];
        map.Init(kSmall * 15, kSmall * 15, 15, 15, 2, true, 16, "");
        CRandStream stream(static_cast<uint32_t>(99 + m));
        for (int x = 0; x < kSmall; ++x)
            for (int y = 0; y < kSmall; ++y)
                map.SetCell(CPt2i(x, y), static_cast<uint8_t>(1 + stream.Next() % 10));
        for (int x = 8, nWall = 0; x < kSmall - 8; x += 8, ++nWall)
            for (int y = 0; y < kSmall; ++y)
                if (!((nWall % 2 == 0) ? (y < 4) : (y >= kSmall - 4)))
                    map.SetCell(CPt2i(x, y), 255);
    }
    CPathFinder finder(500);
    int64_t nPasses = 0;
    int nSearch = 0;
    for (auto _ : state)
    {
        const CPathMapInformation& map = maps[static_cast<size_t>(nSearch++ % nGrids)];
        CPt2iList path;
        int nIterations = 0;
        benchmark::DoNotOptimize(finder.FindPath(map.CellToWorld(CPt2i(2, kSmall / 2)),
                                                 map.CellToWorld(CPt2i(kSmall - 3, kSmall / 2)), false, path,
                                                 map, 100000, &nIterations));
        nPasses += nIterations;
    }
    state.counters["ns_per_pass"] = benchmark::Counter(static_cast<double>(nPasses),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AStarSmallGridsInTurn)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// The world map's highway searches: two points about 750 units apart, limit 500 (on these cell values
// the limit runs out first: the cost of a leg that is not found).
void BM_AStarHighwayLeg(benchmark::State& state)
{
    CPathMapInformation map;
    MakeWorldGrid(map, 2, false);
    CPathFinder finder(500);
    const CPt2i start = map.CellToWorld(CPt2i(100, 80));
    const CPt2i goal = map.CellToWorld(CPt2i(140, 110));
    int nIterations = 0;
    for (auto _ : state)
    {
        CPt2iList path;
        benchmark::DoNotOptimize(finder.FindPath(start, goal, false, path, map, 500, &nIterations));
    }
    state.counters["iterations"] = nIterations;
}
BENCHMARK(BM_AStarHighwayLeg)->Unit(benchmark::kMicrosecond);

// A flood of the whole grid from one city with the world map's bound of 10,000,000, written into a
// fresh reach map each time.
void BM_FloodWholeWorldGrid(benchmark::State& state)
{
    CPathMapInformation map;
    MakeWorldGrid(map, 2, false);
    CPathFinder finder(500);
    const CPt2i start = map.CellToWorld(CPt2i(300, 80));
    int nCount = 0;
    for (auto _ : state)
    {
        CUIntMap out;
        finder.FloodCosts(start, 10000000.0, out, map);
        nCount = out.GetCount();
        benchmark::DoNotOptimize(out);
    }
    state.counters["cells"] = nCount;
}
BENCHMARK(BM_FloodWholeWorldGrid)->Unit(benchmark::kMillisecond);

// The movement floods of the world map take open cells in index order (bounds up to 4,095): the
// largest such bound, and about a world army's movement allowance.
void RunBoundedFlood(benchmark::State& state, double dBound,
                     CPathFinder::EFloodGridMode mode = CPathFinder::FLOOD_GRID_ON)
{
    CPathMapInformation map;
    MakeWorldGrid(map, 2, false);
    CPathFinder finder(500);
    finder.SetFloodGridMode(mode);
    const CPt2i start = map.CellToWorld(CPt2i(300, 80));
    int nCount = 0;
    for (auto _ : state)
    {
        CUIntMap out;
        finder.FloodCosts(start, dBound, out, map);
        nCount = out.GetCount();
        benchmark::DoNotOptimize(out);
    }
    state.counters["cells"] = nCount;
}

void BM_FloodWorldGridBound4095(benchmark::State& state)
{
    RunBoundedFlood(state, 4095.0);
}
BENCHMARK(BM_FloodWorldGridBound4095)->Unit(benchmark::kMillisecond);

void BM_FloodWorldGridBound300(benchmark::State& state)
{
    RunBoundedFlood(state, 300.0);
}
BENCHMARK(BM_FloodWorldGridBound300)->Unit(benchmark::kMillisecond);

// A world army's reach flood (its movement per turn, 15) on the unchanged world grid, as the campaign
// floods after each walk: /1 with the finder's padded grid kept from one flood to the next (the
// default), /0 with it made afresh for every flood.
void BM_FloodWorldGridArmyReach(benchmark::State& state)
{
    RunBoundedFlood(state, 15.0,
                    state.range(0) != 0 ? CPathFinder::FLOOD_GRID_ON : CPathFinder::FLOOD_GRID_OFF);
}
BENCHMARK(BM_FloodWorldGridArmyReach)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same flood without a bound (costs rounded up, no parents).
void BM_FloodWholeWorldGridUnbounded(benchmark::State& state)
{
    CPathMapInformation map;
    MakeWorldGrid(map, 2, false);
    CPathFinder finder(500);
    const CPt2i start = map.CellToWorld(CPt2i(300, 80));
    for (auto _ : state)
    {
        CUIntMap out;
        finder.FloodCosts(start, DBL_MAX, out, map);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FloodWholeWorldGridUnbounded)->Unit(benchmark::kMillisecond);

} // namespace
