// Highway graphs ("gph", CGraph): a refused record leaves the graph unchanged; a graph that read
// writes back to bytes that read to the same graph, and is searched as the campaign routes armies:
// nearest vertices to a few points and the cheapest paths between them.
#include "FuzzSupport.h"

#include "base/Graph.h"
#include "base/GraphEdgeList.h"
#include "base/IntList.h"
#include "base/Pt2i.h"

// The edge-list reader puts each edge before the one read before it.
template <> struct fuzz::RoundTripPasses<CGraph>
{
    static constexpr int value = 2;
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto prepare = [](CGraph& g) {
        g.Allocate(3);
        g.SetVertexPos(1, CPt2i(5, 6));
        FUZZ_CHECK(g.AddEdge(0, 2, 1.5, 2.0, true));
    };
    if (!fuzz::CheckRecord<CGraph>(data, size, fuzz::EOnFailure::Unchanged, prepare))
        return 0;
    CGraph graph;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    FUZZ_CHECK(graph.Read(file));
    const int32_t n = graph.GetNumVertices();
    FUZZ_CHECK(n >= 0);
    for (int32_t v = 0; v < n; ++v)
        FUZZ_CHECK(graph.GetEdgeList(v) != nullptr);
    FUZZ_CHECK(graph.GetEdgeList(n) == nullptr);
    if (n == 0 || n > 20000)
        return 0;
    const CPt2i points[] = {CPt2i(0, 0), CPt2i(-2147483647 - 1, 2147483647), graph.GetVertexPos(n - 1)};
    for (const CPt2i& pt : points)
    {
        CIntList nearest;
        const int count = graph.FindNearestVertices(4, pt, nearest);
        FUZZ_CHECK(count == nearest.GetCount() && count <= 4 && count <= n);
        for (int32_t v : nearest)
            FUZZ_CHECK(graph.IsValidVertex(v));
        if (count >= 1)
        {
            CIntList path;
            if (graph.FindShortestPath(nearest.GetFirst(), n - 1, path))
            {
                FUZZ_CHECK(path.GetCount() >= 1 && path.GetFirst() == nearest.GetFirst());
                FUZZ_CHECK(path.GetLast() == n - 1);
            }
            else
                FUZZ_CHECK(path.GetCount() == 0);
        }
    }
    return 0;
}
