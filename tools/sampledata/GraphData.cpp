#include "GraphData.h"

#include "SampleWorldMap.h"

#include "base/Graph.h"
#include "base/MyFile.h"
#include "shell/filedefs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// The campaign grid's cell size in world units.
constexpr int CELL = 15;
// Vertices farther apart than this (in world units, squared) get no edge.
constexpr int64_t MAX_EDGE_DISTANCE2 = 1000 * 1000;
// The cost of a straight and of a diagonal step between two cells of the same value v (cost mode 2):
// v and v * sqrt(2); open land is 2, open water 1.
constexpr double SQRT2 = 1.4142135623730951;

struct SCell
{
    int x;
    int y;
};

std::vector<SCell> Vertices(bool bLand)
{
    std::vector<SCell> cells;
    for (const CPt2i& c : SampleHighwayVertices(bLand))
        cells.push_back({c.x, c.y});
    return cells;
}

// The cost of the grid path between two cells over open cells of value v: diagonal steps while both
// coordinates differ, then straight ones.
double GridPathCost(const SCell& a, const SCell& b, double v)
{
    const int dx = std::abs(a.x - b.x);
    const int dy = std::abs(a.y - b.y);
    const int diagonal = std::min(dx, dy);
    const int straight = std::max(dx, dy) - diagonal;
    return diagonal * (v * SQRT2) + straight * v;
}
} // namespace

void MakeSampleHighwayGraph(bool bLand, CGraph& graph)
{
    const std::vector<SCell> cells = Vertices(bLand);
    const double dValue = bLand ? 2.0 : 1.0;
    const auto n = static_cast<int32_t>(cells.size());
    graph.Allocate(n);
    for (int32_t v = 0; v < n; ++v)
        graph.SetVertexPos(
            v, CPt2i(cells[static_cast<size_t>(v)].x * CELL, cells[static_cast<size_t>(v)].y * CELL));
    for (int32_t u = 0; u < n; ++u)
    {
        for (int32_t k = 0; k < n; ++k)
        {
            if (k == u)
                continue;
            const CPt2i a = graph.GetVertexPos(u);
            const CPt2i b = graph.GetVertexPos(k);
            const int64_t dx = a.x - b.x;
            const int64_t dy = a.y - b.y;
            if (dx * dx + dy * dy >= MAX_EDGE_DISTANCE2)
                continue;
            graph.AddEdge(u, k, GridPathCost(cells[static_cast<size_t>(u)], cells[static_cast<size_t>(k)], dValue),
                          0.0, false);
        }
    }
}

bool WriteGraphSampleData(std::string& error)
{
    const struct
    {
        bool bLand;
        int nFileId;
    } files[] = {{true, FILEID_HIGHWAY_GRAPH_LAND}, {false, FILEID_HIGHWAY_GRAPH_SEA}};
    for (const auto& f : files)
    {
        CGraph graph;
        MakeSampleHighwayGraph(f.bLand, graph);
        const std::string name = FILE_GetFileName(f.nFileId);
        CMyFile file;
        if (!file.Open(name.c_str(), "wb"))
        {
            error = std::string("cannot create ") + name;
            return false;
        }
        const bool bWritten = graph.Write(file);
        if (!file.Close() || !bWritten)
        {
            error = std::string("cannot write ") + name;
            return false;
        }
    }
    return true;
}
