// A highway bitmap (24- or 8-bit) turned into vertices and a highway graph over a grid of the bitmap's
// size, as the campaign map's set-up does; then the graph is written and read back (same vertices) and
// the nearest-vertex table is built and must fit the grid and the graph.
#include "FuzzSupport.h"

#include "base/Graph.h"
#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/NearbyVertexTable.h"
#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "campaign/WorldMapData.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteTempFile("highways.bmp", data, size);
    CMyImage image;
    if (FAILED(image.LoadBmp(path.c_str())))
        return 0;
    const int w = image.GetWidth(), h = image.GetHeight();
    if (static_cast<int64_t>(w) * h > 1024)
        return 0;
    // A grid of the bitmap's size with a diagonal pattern of impassable cells.
    CPathMapInformation grid;
    grid.Init(w * 15, h * 15, 15, 15, 2, true, 16, "");
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            grid.SetCell(CPt2i(x, y), (x + 2 * y) % 7 == 3 ? 255 : 2);
    const int scale = CWorldMapData::GetHighwayScale(grid, image);
    FUZZ_CHECK(scale == 15);
    std::vector<CPt2i> vertices;
    CWorldMapData::CollectHighwayVertices(image, scale, vertices);
    FUZZ_CHECK(vertices.size() <= static_cast<size_t>(w) * static_cast<size_t>(h));
    if (vertices.size() > 48)
        return 0;
    CGraph graph;
    CPathFinder finder(500);
    CWorldMapData::BuildHighwayGraph(grid, vertices, finder, graph);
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
    CWorldMapData::BuildNearbyVertexTable(grid, graph, finder, table, nullptr);
    FUZZ_CHECK(CWorldMapData::NearbyVertexTableFits(grid, graph, table));
    return 0;
}
