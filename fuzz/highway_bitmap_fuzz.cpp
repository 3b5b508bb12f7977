// A highway bitmap (24- or 8-bit) turned into vertices, their graph's searches counted against the
// set-up's bound (any size up to a million pixels); for small ones a highway graph over a grid of the
// bitmap's size, as the campaign map's set-up does, running exactly the searches counted; then the graph
// is written and read back (same vertices) and the nearest-vertex table is built and must fit the grid
// and the graph, and equal, entry by entry, the straightforward computation (one path finder, every
// candidate searched) on one and on three threads.
#include "FuzzSupport.h"

#include "base/Graph.h"
#include "base/IntList.h"
#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/NearbyVertexTable.h"
#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "campaign/WorldMapData.h"

#include <algorithm>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteTempFile("highways.bmp", data, size);
    CMyImage image;
    if (FAILED(image.LoadBmp(path.c_str())))
        return 0;
    const int w = image.GetWidth(), h = image.GetHeight();
    if (static_cast<int64_t>(w) * h > (1 << 20))
        return 0;
    // A grid of the bitmap's size with a diagonal pattern of impassable cells and a sparser one of
    // cheap cells (the ones that make paths cheaper than the common value).
    CPathMapInformation grid;
    grid.Init(w * 15, h * 15, 15, 15, 2, true, 16, "");
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            grid.SetCell(CPt2i(x, y), (x + 2 * y) % 7 == 3 ? 255 : (3 * x + y) % 11 == 5 ? 1 : 2);
    const int scale = CWorldMapData::GetHighwayScale(grid, image);
    FUZZ_CHECK(scale == 15);
    std::vector<CPt2i> vertices;
    CWorldMapData::CollectHighwayVertices(image, scale, vertices);
    FUZZ_CHECK(vertices.size() <= static_cast<size_t>(w) * static_cast<size_t>(h));
    // The set-up's bound on the graph's searches: counted up to one past the limit at most.
    const int64_t nLimit = CWorldMapData::GetHighwaySearchLimit(grid);
    FUZZ_CHECK(nLimit >= 0 && nLimit <= static_cast<int64_t>(w) * h);
    const int64_t nCounted = CWorldMapData::CountHighwaySearches(vertices, nLimit);
    FUZZ_CHECK(nCounted >= 0 && nCounted <= nLimit + 1);
    if (static_cast<int64_t>(w) * h > 1024 || vertices.size() > 48)
        return 0;
    FUZZ_CHECK(nCounted == std::min(nLimit + 1, CWorldMapData::CountHighwaySearches(vertices, INT64_MAX)));
    CGraph graph;
    CPathFinder finder(500);
    FUZZ_CHECK(CWorldMapData::BuildHighwayGraph(grid, vertices, finder, graph) ==
               CWorldMapData::CountHighwaySearches(vertices, INT64_MAX));
    FUZZ_CHECK(CWorldMapData::GraphMatchesVertices(graph, vertices));
    for (int32_t v = 0; v < graph.GetNumVertices(); ++v)
        for (const CGraphEdge& e : *graph.GetEdgeList(v))
        {
            FUZZ_CHECK(graph.IsValidVertex(e.m_nTo) && e.m_nTo != v);
            const CPt2i a = graph.GetVertexPos(v), b = graph.GetVertexPos(e.m_nTo);
            const int64_t dx = a.x - b.x, dy = a.y - b.y;
            FUZZ_CHECK(dx * dx + dy * dy < 1000000);
        }
    CMyFile out;
    FUZZ_CHECK(out.OpenMemoryWrite() && graph.Write(out));
    CMyFile in;
    FUZZ_CHECK(in.OpenMemoryRead(out.TakeBytes()));
    CGraph again;
    FUZZ_CHECK(again.Read(in) && CWorldMapData::GraphMatchesVertices(again, vertices));
    CNearbyVertexTable table;
    CWorldMapData::BuildNearbyVertexTable(grid, graph, finder, table, nullptr, nullptr, "true", 1);
    FUZZ_CHECK(CWorldMapData::NearbyVertexTableFits(grid, graph, table));
    CNearbyVertexTable threaded;
    CWorldMapData::BuildNearbyVertexTable(grid, graph, finder, threaded, nullptr, nullptr, "true", 3);
    for (int s = 0; s < grid.GetNumCells(); ++s)
    {
        FUZZ_CHECK(threaded.GetEntry(s) == table.GetEntry(s));
        const CPt2i cell(s % w, s / w);
        int32_t expected = -1;
        if (grid.IsPassable(cell))
        {
            const CPt2i p = grid.CellToWorld(cell);
            CIntList nearest;
            graph.FindNearestVertices(5, p, nearest);
            double bestCost = 1e300;
            for (int32_t v : nearest)
            {
                const CPt2i vp = graph.GetVertexPos(v);
                const int64_t dx = vp.x - p.x, dy = vp.y - p.y;
                CPt2iList path;
                if (dx * dx + dy * dy < 1000000 && finder.FindPath(p, vp, false, path, grid, 500) &&
                    grid.GetPathCost(path) < bestCost)
                {
                    bestCost = grid.GetPathCost(path);
                    expected = v;
                }
            }
        }
        FUZZ_CHECK(table.GetEntry(s) ==
                   (expected < 0 ? NEARBY_VERTEX_NONE : static_cast<uint16_t>(expected)));
    }
    return 0;
}
