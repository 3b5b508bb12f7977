// The small world grid the map-data targets (world_colour_map, highway_bitmap, waypoint_lists,
// nearby_vertex_table) work on, shared with their seed test (tests/campaign/WorldMapFuzzSeedTest.cpp):
// 6 x 4 cells of 15 units, grass (2) with a mountain ridge (9) at x = 3, rows 0..2, and one impassable
// cell (255) at (1, 3); highway vertices at cells (0, 0), (5, 0) and (4, 3). The cost targets (move_cost,
// world_grid_costs) and their seed test (tests/campaign/CampaignRecordFuzzSeedTest.cpp) take their
// cities from MakeCities.
#pragma once

#include "base/Graph.h"
#include "base/NearbyVertexTable.h"
#include "base/PathMapInformation.h"
#include "base/Pt2i.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"

#include <vector>

namespace fuzzworld
{

constexpr int COLUMNS = 6;
constexpr int ROWS = 4;

inline void MakeGrid(CPathMapInformation& grid)
{
    grid.Init(COLUMNS * 15, ROWS * 15, 15, 15, 2, true, 16, "");
    for (int x = 0; x < COLUMNS; ++x)
        for (int y = 0; y < ROWS; ++y)
            grid.SetCell(CPt2i(x, y), (x == 3 && y <= 2) ? 9 : ((x == 1 && y == 3) ? 255 : 2));
    grid.GetNearbyVertexTable().Init(grid);
}

inline std::vector<CPt2i> Vertices()
{
    return {CPt2i(0, 0), CPt2i(75, 0), CPt2i(60, 45)};
}

inline void MakeGraph(CGraph& graph)
{
    const std::vector<CPt2i> v = Vertices();
    graph.Allocate(static_cast<int32_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        graph.SetVertexPos(static_cast<int32_t>(i), v[i]);
}

// Cities 1..n (ids), city i at the centre of cell (i, i % 4), owned by the list (Clear(true) deletes them).
inline void MakeCities(const CPathMapInformation& grid, int nCities, CCastleList& castles)
{
    for (int i = 0; i < nCities; ++i)
    {
        auto* pCity = new CCastle;
        pCity->SetId(i + 1);
        pCity->m_Position = grid.CellToWorld(CPt2i(i, i % 4));
        castles.Add(pCity);
    }
}

} // namespace fuzzworld
