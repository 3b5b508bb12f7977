// The highway graph: the world map asks for the nearest vertices of a cell and routes armies along the
// graph; both run many times while a campaign is set up and played.
#include "base/Graph.h"
#include "base/IntList.h"
#include "base/MyFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

// 500 vertices spread over the campaign world (8640 x 2505 units), each joined to every vertex
// within 1000 units by an edge costing about its length, as the world map builds its highway graph.
const CGraph& GetBenchGraph()
{
    static const CGraph graph = []
    {
        CGraph g;
        const int n = 500;
        g.Allocate(n);
        std::mt19937 rng(500);
        std::uniform_int_distribution<int> x(0, 8639);
        std::uniform_int_distribution<int> y(0, 2504);
        for (int v = 0; v < n; ++v)
            g.SetVertexPos(v, CPt2i(x(rng), y(rng)));
        for (int u = 0; u < n; ++u)
        {
            for (int k = 0; k < n; ++k)
            {
                const CPt2i a = g.GetVertexPos(u);
                const CPt2i b = g.GetVertexPos(k);
                const double dx = a.x - b.x;
                const double dy = a.y - b.y;
                const double d2 = dx * dx + dy * dy;
                if (k != u && d2 < 1000000.0)
                    g.AddEdge(u, k, std::floor(std::sqrt(d2) * 0.2) * 2.0, 0.0, false);
            }
        }
        return g;
    }();
    return graph;
}

void BM_GraphFindNearestVertices(benchmark::State& state)
{
    const CGraph& graph = GetBenchGraph();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, 8639);
    std::uniform_int_distribution<int> y(0, 2504);
    std::vector<CPt2i> points;
    for (int i = 0; i < 256; ++i)
        points.emplace_back(x(rng), y(rng));
    size_t i = 0;
    CIntList out;
    for (auto _ : state)
    {
        out.Clear();
        benchmark::DoNotOptimize(graph.FindNearestVertices(5, points[i++ & 255], out));
    }
}
BENCHMARK(BM_GraphFindNearestVertices);

void BM_GraphFindShortestPath(benchmark::State& state)
{
    const CGraph& graph = GetBenchGraph();
    // The vertices farthest west and east: a route across the whole world.
    int32_t west = 0;
    int32_t east = 0;
    for (int32_t v = 0; v < graph.GetNumVertices(); ++v)
    {
        if (graph.GetVertexPos(v).x < graph.GetVertexPos(west).x)
            west = v;
        if (graph.GetVertexPos(v).x > graph.GetVertexPos(east).x)
            east = v;
    }
    CIntList out;
    if (!graph.FindShortestPath(west, east, out))
    {
        state.SkipWithError("no route across the bench graph");
        return;
    }
    state.counters["route_vertices"] = out.GetCount();
    for (auto _ : state)
    {
        out.Clear();
        benchmark::DoNotOptimize(graph.FindShortestPath(west, east, out));
    }
}
BENCHMARK(BM_GraphFindShortestPath);

void BM_GraphRead(benchmark::State& state)
{
    CMyFile writer;
    writer.OpenMemoryWrite();
    GetBenchGraph().Write(writer);
    const std::vector<uint8_t> bytes = writer.TakeBytes();
    state.counters["bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state)
    {
        CMyFile file;
        file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CGraph graph;
        benchmark::DoNotOptimize(graph.Read(file));
    }
}
BENCHMARK(BM_GraphRead);

} // namespace
