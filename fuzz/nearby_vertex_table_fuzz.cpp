// The nearest-vertex table file read for the small world grid, checked as the campaign map's set-up
// checks it: a table that reads has one entry per cell of the grid; one that also fits names only
// vertices of the graph, none on impassable cells, and writes back to bytes that read the same.
#include "FuzzSupport.h"
#include "FuzzWorldMap.h"

#include "base/MyFile.h"
#include "base/NearbyVertexTable.h"
#include "campaign/WorldMapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPathMapInformation grid;
    fuzzworld::MakeGrid(grid);
    CGraph graph;
    fuzzworld::MakeGraph(graph);
    CNearbyVertexTable& table = grid.GetNearbyVertexTable();
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    if (!table.Read(file))
    {
        FUZZ_CHECK(table.GetCount() == grid.GetNumCells()); // unchanged: the fresh table of the grid
        return 0;
    }
    FUZZ_CHECK(table.GetCount() == grid.GetNumCells());
    if (!CWorldMapData::NearbyVertexTableFits(grid, graph, table))
        return 0;
    for (int s = 0; s < grid.GetNumCells(); ++s)
    {
        const int32_t v = table.GetVertex(grid.IndexToCell(s));
        FUZZ_CHECK(v == -1 || graph.IsValidVertex(v));
    }
    CMyFile out;
    FUZZ_CHECK(out.OpenMemoryWrite() && table.Write(out));
    CMyFile in;
    FUZZ_CHECK(in.OpenMemoryRead(out.TakeBytes()));
    CNearbyVertexTable again;
    again.Init(grid);
    FUZZ_CHECK(again.Read(in));
    for (int s = 0; s < grid.GetNumCells(); ++s)
        FUZZ_CHECK(again.GetEntry(s) == table.GetEntry(s));
    return 0;
}
