// CGraph: edges, nearest vertices, shortest paths and the ".gph" record.
#include "GraphTestUtil.h"

#include "base/Graph.h"
#include "base/IntList.h"
#include "base/MyFile.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <list>
#include <random>
#include <vector>

using graphtest::Builder;
using graphtest::ReadBytes;
using graphtest::WriteBytes;
using rt::Bytes;

namespace
{

// Checks CGraph against hand-worked cases and against two plain reimplementations of its searches.
// ReferenceNearest and ReferenceShortestPath keep simple ordered lists with the same tie rules;
// seeded random graphs go through both sides and must give the same vertices in the same order.
// The record tests compare written bytes with hand-built ones, read them back, and then feed
// truncated, corrupted and randomly damaged bytes, where a failed read must leave the graph as it
// was. The order of AddEdge calls matters throughout, because it decides which of several equally
// cheap routes wins.
std::vector<int32_t> ToVector(const CIntList& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

// The edges of a vertex as (to, first cost) pairs in list order.
std::vector<std::pair<int32_t, double>> EdgesOf(const CGraph& graph, int32_t v)
{
    std::vector<std::pair<int32_t, double>> edges;
    // The list pointer is used unchecked, so v must be a vertex of the graph; GetEdgeList returns
    // null for others.
    for (const CGraphEdge& e : *graph.GetEdgeList(v))
        edges.emplace_back(e.m_nTo, e.m_dFirstCost);
    return edges;
}

// Vertex i gets positions[i]. Allocate has to come first, since setting the position of a vertex
// outside the graph has no effect.
CGraph MakeGraph(const std::vector<CPt2i>& positions)
{
    CGraph graph;
    graph.Allocate(static_cast<int32_t>(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i)
        graph.SetVertexPos(static_cast<int32_t>(i), positions[i]);
    return graph;
}

// The documented nearest-vertex walk, step by step, over a plain list.
std::vector<int32_t> ReferenceNearest(const CGraph& graph, int n, const CPt2i& pt, std::vector<int32_t> list)
{
    // Squared integer distances give the same order as real ones and make ties exact.
    auto d2 = [&](int32_t v)
    {
        const CPt2i p = graph.GetVertexPos(v);
        const int64_t dx = p.x - pt.x;
        const int64_t dy = p.y - pt.y;
        return dx * dx + dy * dy;
    };
    for (int32_t v = 0; v < graph.GetNumVertices(); ++v)
    {
        const int64_t d = d2(v);
        auto it = list.begin();
        // The walk stops at the first entry that is not nearer, so a new vertex goes in front of
        // those equally far. That is why later indices come first on ties.
        while (it != list.end() && d2(*it) < d)
            ++it;
        if (it == list.end())
        {
            // A vertex farther than the whole list gets in only while there is room; with n zero
            // or negative nothing is ever added to an empty list.
            if (static_cast<int>(list.size()) < n)
                list.push_back(v);
        }
        else
        {
            list.insert(it, v);
            // One entry leaves per insertion, so a list that starts longer than n keeps its
            // length: with n = 1 and two earlier entries it grows to 3 and drops back to 2.
            if (static_cast<int>(list.size()) > n)
                list.pop_back();
        }
    }
    return list;
}

// The documented search with its open list kept as a sorted linked list.
bool ReferenceShortestPath(const CGraph& graph, int32_t start, int32_t goal, std::vector<int32_t>& path)
{
    const int32_t n = graph.GetNumVertices();
    // DBL_MAX marks a vertex not reached yet, so the first route with a smaller cost is accepted.
    std::vector<double> dist(static_cast<size_t>(n), DBL_MAX);
    std::vector<int32_t> prev(static_cast<size_t>(n), -1);
    std::vector<int> state(static_cast<size_t>(n), 0); // 0 unseen, 1 open, 2 closed
    std::list<int32_t> open{start};
    dist[static_cast<size_t>(start)] = 0.0;
    state[static_cast<size_t>(start)] = 1;
    while (!open.empty())
    {
        // The open list is sorted by cost, so its front is the cheapest vertex still to expand.
        const int32_t v = open.front();
        open.pop_front();
        state[static_cast<size_t>(v)] = 2;
        // The goal is tested when it leaves the open list, not when it is first seen, because a
        // cheaper route may still lower its cost while it waits.
        if (v == goal)
        {
            path.clear();
            // The predecessors lead from the goal back, so each vertex goes in at the front. The
            // loop stops before start, which is added separately; with start equal to goal the
            // path is that one vertex.
            for (int32_t u = goal; u != start; u = prev[static_cast<size_t>(u)])
                path.insert(path.begin(), u);
            path.insert(path.begin(), start);
            return true;
        }
        for (const CGraphEdge& e : *graph.GetEdgeList(v))
        {
            const auto t = static_cast<size_t>(e.m_nTo);
            // A closed vertex is not opened again, even if a later route would be cheaper.
            if (state[t] == 2)
                continue;
            const double c = dist[static_cast<size_t>(v)] + e.m_dSecondCost + e.m_dFirstCost;
            // The comparison is strict, so a later route of equal cost does not take over the
            // predecessor.
            if (dist[t] > c)
            {
                // The old entry goes before the cost changes. Otherwise the vertex would be listed
                // twice, and the walk below would cross a list no longer sorted.
                if (state[t] == 1)
                    open.remove(e.m_nTo);
                prev[t] = v;
                dist[t] = c;
                state[t] = 1;
                auto it = open.begin();
                // Entries of equal cost are passed, so the new one lands behind them and ties
                // leave in the order they entered.
                while (it != open.end() && !(dist[static_cast<size_t>(*it)] > c))
                    ++it;
                open.insert(it, e.m_nTo);
            }
        }
    }
    // Nothing left to expand means no route; path is cleared only on success, so it is untouched
    // here.
    return false;
}

// A sample graph of a few vertices with edges of both directions and equal costs here and there.
CGraph MakeSampleGraph()
{
    // Routes 0-1-3 and 0-2-3 both cost 2, and 0-1-4 and 0-1-3-4 both cost 5. The edges into 4 are
    // one-way, so no route leads out of it.
    CGraph graph = MakeGraph({{0, 0}, {10, 0}, {0, 10}, {10, 10}, {20, 5}});
    graph.AddEdge(0, 1, 1.0, 0.0, true);
    graph.AddEdge(0, 2, 1.0, 0.0, true);
    graph.AddEdge(1, 3, 1.0, 0.0, true);
    graph.AddEdge(2, 3, 1.0, 0.0, true);
    graph.AddEdge(3, 4, 2.5, 0.5, false);
    graph.AddEdge(1, 4, 4.0, 0.0, false);
    return graph;
}

} // namespace

TEST(GraphTest, AddEdgeBothWaysAddsOneEdgeEachWayAndOverwritesCosts)
{
    CGraph graph;
    graph.Allocate(2);
    ASSERT_TRUE(graph.AddEdge(0, 1, 5.0, 0.0, true));
    EXPECT_EQ(EdgesOf(graph, 0), (std::vector<std::pair<int32_t, double>>{{1, 5.0}}));
    EXPECT_EQ(EdgesOf(graph, 1), (std::vector<std::pair<int32_t, double>>{{0, 5.0}}));

    // A second AddEdge for the same pair replaces the costs in both directions instead of adding a
    // parallel edge.
    ASSERT_TRUE(graph.AddEdge(0, 1, 7.0, 0.0, true));
    EXPECT_EQ(EdgesOf(graph, 0), (std::vector<std::pair<int32_t, double>>{{1, 7.0}}));
    EXPECT_EQ(EdgesOf(graph, 1), (std::vector<std::pair<int32_t, double>>{{0, 7.0}}));

    // One way only touches the from-vertex's list.
    ASSERT_TRUE(graph.AddEdge(1, 0, 9.0, 1.0, false));
    EXPECT_EQ(EdgesOf(graph, 0), (std::vector<std::pair<int32_t, double>>{{1, 7.0}}));
    // GetCost is the sum of the two parts, 9 + 1.
    EXPECT_EQ(graph.GetEdgeList(1)->GetAt(0).GetCost(), 10.0);
}

TEST(GraphTest, VerticesOutsideTheGraphAreRefused)
{
    CGraph graph;
    graph.Allocate(2);
    EXPECT_FALSE(graph.AddEdge(0, 2, 1.0, 0.0, false));
    // With both directions asked for, the reverse edge from 0 to -1 would start at a valid vertex,
    // so both ends must be checked before anything is added. The empty list below confirms it.
    EXPECT_FALSE(graph.AddEdge(-1, 0, 1.0, 0.0, true));
    EXPECT_TRUE(graph.GetEdgeList(0)->IsEmpty());
    EXPECT_EQ(graph.GetEdgeList(2), nullptr);
    // The call is ignored without a result; asking for the position then gives PT2I_NONE.
    graph.SetVertexPos(5, CPt2i(1, 1));
    EXPECT_EQ(graph.GetVertexPos(5), PT2I_NONE);

    CIntList out;
    EXPECT_FALSE(graph.FindShortestPath(0, 2, out));
    EXPECT_FALSE(graph.FindShortestPath(-1, 0, out));
    EXPECT_TRUE(out.IsEmpty());

    CGraph empty;
    EXPECT_EQ(empty.FindNearestVertices(3, CPt2i(0, 0), out), 0);
    // Start equals goal, yet vertex 0 does not exist, so the range check has to come before the
    // shortcut for equal ends.
    EXPECT_FALSE(empty.FindShortestPath(0, 0, out));
}

TEST(GraphTest, FindNearestVerticesCases)
{
    struct Case
    {
        const char* name;
        std::vector<CPt2i> positions;
        CPt2i point;
        int n;
        std::vector<int32_t> expected;
    };
    // Seen from (0, 0) the squared distances are 0, 25 and 25; seen from (3, 3) they are 18, 1 and
    // 13.
    const std::vector<CPt2i> triangle = {{0, 0}, {3, 4}, {0, 5}};
    // In the far row the x difference to vertex 0 is 3999999999, too large for 32 bits, and its
    // square, about 1.6e19, is too large even for a signed 64-bit value.
    const Case cases[] = {
        // Vertex 2 is as far as vertex 1 (25) and, later in index order, goes before it.
        {"equal distance, later first", triangle, {0, 0}, 2, {0, 2}},
        {"all three", triangle, {0, 0}, 3, {0, 2, 1}},
        {"more wanted than there are", triangle, {0, 0}, 10, {0, 2, 1}},
        {"none wanted", triangle, {0, 0}, 0, {}},
        {"negative count", triangle, {0, 0}, -3, {}},
        {"nearest to another point", triangle, {3, 3}, 1, {1}},
        {"all at one spot: highest index first", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, {0, 0}, 3, {3, 2, 1}},
        {"far coordinates do not overflow",
         {{-2000000000, 0}, {2000000000, 0}, {0, 2000000000}},
         {1999999999, 0},
         2,
         {1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CGraph graph = MakeGraph(c.positions);
        CIntList out;
        // The list starts empty, so the returned count must equal the number of entries, also when
        // fewer vertices exist than were asked for.
        EXPECT_EQ(graph.FindNearestVertices(c.n, c.point, out), static_cast<int>(c.expected.size()));
        EXPECT_EQ(ToVector(out), c.expected);
    }
}

TEST(GraphTest, FindNearestVerticesMatchesTheDocumentedWalk)
{
    // The fixed seed repeats the same graphs on each run, so a reported round can be reproduced.
    std::mt19937 rng(1106);
    for (int round = 0; round < 60; ++round)
    {
        // Few distinct coordinates, so that equal distances are common.
        std::uniform_int_distribution<int> coord(0, round % 2 == 0 ? 6 : 400);
        // Sizes run from 1 to 414, so the larger values of n are sometimes above and sometimes
        // below the number of vertices.
        std::vector<CPt2i> positions(static_cast<size_t>(1 + round * 7));
        for (CPt2i& p : positions)
            p = CPt2i(coord(rng), coord(rng));
        const CGraph graph = MakeGraph(positions);
        for (int n : {1, 2, 5, 33, 400})
        {
            const CPt2i point(coord(rng), coord(rng));
            CIntList out;
            graph.FindNearestVertices(n, point, out);
            ASSERT_EQ(ToVector(out), ReferenceNearest(graph, n, point, {}))
                << "round " << round << " n " << n;

            // A list that already holds entries keeps taking part in the walk.
            CIntList prefilled;
            // These entries need not be in distance order, and the walk meets the same vertices
            // again, so duplicates can arise; both sides must treat them alike.
            const std::vector<int32_t> before = {static_cast<int32_t>(positions.size() - 1), 0};
            for (int32_t v : before)
                prefilled.PushBack(v);
            graph.FindNearestVertices(n, point, prefilled);
            ASSERT_EQ(ToVector(prefilled), ReferenceNearest(graph, n, point, before)) << "round " << round;
        }
    }
}

TEST(GraphTest, FindShortestPathCases)
{
    const CGraph graph = MakeSampleGraph();
    struct Case
    {
        const char* name;
        int32_t start;
        int32_t goal;
        std::vector<int32_t> before;
        bool found;
        std::vector<int32_t> after;
    };
    // A found path goes in front of the entries already there. From 3 to 0 the route through 1
    // wins, because edge 1-3 was added before 2-3 and so comes first in vertex 3's list.
    const Case cases[] = {
        {"to itself at once", 2, 2, {}, true, {2}},
        // 0 -> 1 and 0 -> 2 cost the same; 1 entered the open set first, so it leaves first and
        // claims 3.
        {"equal routes: first entered wins", 0, 3, {}, true, {0, 1, 3}},
        // 0-1-4 costs 5, 0-1-3-4 costs 5 as well; 4 was reached first through 1 and keeps it.
        {"costs add both parts", 0, 4, {}, true, {0, 1, 4}},
        {"entries already there stay behind", 3, 0, {7, 8}, true, {3, 1, 0, 7, 8}},
        {"unreachable goal keeps the list", 4, 0, {7, 8}, false, {7, 8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CIntList out;
        for (int32_t v : c.before)
            out.PushBack(v);
        EXPECT_EQ(graph.FindShortestPath(c.start, c.goal, out), c.found);
        EXPECT_EQ(ToVector(out), c.after);
    }

    CIntList out;
    // Vertex 3 is reachable from 0, so the refusal comes from the last argument alone, and the
    // list must stay empty.
    EXPECT_FALSE(graph.FindShortestPath(0, 3, out, 0)) << "only the documented mode is provided";
    EXPECT_TRUE(out.IsEmpty());
}

TEST(GraphTest, FindShortestPathTakesTheCheaperOfTwoRoutes)
{
    // 0 -> 2 directly costs 10; through 1 it costs 3 + 4. Vertex 2 enters the open set at 10 and is
    // moved to 7 when 1 is expanded.
    CGraph graph = MakeGraph({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    graph.AddEdge(0, 2, 10.0, 0.0, false);
    graph.AddEdge(0, 1, 3.0, 0.0, false);
    graph.AddEdge(1, 2, 4.0, 0.0, false);
    // This edge has its whole cost in the second part, so a search that added only the first would
    // treat it as free.
    graph.AddEdge(2, 3, 0.0, 1.0, false);
    CIntList out;
    // The route through 1 costs 3 + 4 + 1 = 8 against 10 + 1 = 11 for the direct one.
    ASSERT_TRUE(graph.FindShortestPath(0, 3, out));
    EXPECT_EQ(ToVector(out), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(GraphTest, FindShortestPathMatchesTheDocumentedOpenList)
{
    // Small integer costs make many ties; the order in which ties leave the open set decides the
    // path, so every pair is compared with the list-based search.
    std::mt19937 rng(1108);
    for (int round = 0; round < 12; ++round)
    {
        const int n = 5 + round * 6;
        // No positions are set; the expected routes follow from the edge costs and the order of
        // the edges alone.
        CGraph graph;
        graph.Allocate(n);
        std::uniform_int_distribution<int> vertex(0, n - 1);
        std::uniform_int_distribution<int> cost(0, 3);
        // Random ends may coincide or repeat, so self-loops occur and some calls overwrite an
        // earlier edge's costs.
        for (int e = 0; e < n * 3; ++e)
        {
            const int a = vertex(rng);
            const int b = vertex(rng);
            const double c1 = cost(rng);
            // Multiples of 0.5 are exact in a double, so equal sums are true ties and not rounding
            // luck.
            const double c2 = cost(rng) * 0.5;
            const bool bBoth = (e % 3) == 0;
            graph.AddEdge(a, b, c1, c2, bBoth);
        }
        // Steps of 3 and 2 take a sample of starts and goals, including 0 to 0, to keep the slow
        // reference search affordable.
        for (int s = 0; s < n; s += 3)
        {
            for (int g = 0; g < n; g += 2)
            {
                std::vector<int32_t> expected;
                const bool bExpected = ReferenceShortestPath(graph, s, g, expected);
                CIntList out;
                ASSERT_EQ(graph.FindShortestPath(s, g, out), bExpected) << round << ": " << s << " -> " << g;
                if (bExpected)
                    ASSERT_EQ(ToVector(out), expected) << round << ": " << s << " -> " << g;
                else
                    ASSERT_TRUE(out.IsEmpty());
            }
        }
    }
}

// ---- the record ---------------------------------------------------------------------------------

TEST(GraphRecordTest, WritesTheDocumentedBytes)
{
    CGraph graph = MakeGraph({{1, 2}, {-3, 4}});
    graph.AddEdge(0, 1, 1.5, 0.25, false);
    graph.AddEdge(0, 0, 2.0, 0.0, false);
    // An edge takes 3 * 4 + 2 * 8 = 28 bytes, and a vertex 16 bytes before its edges. The total is
    // 8 + 16 + 56 + 16 = 96 bytes, with edges in the order they were added, the self-loop
    // included.
    const Bytes expected = Builder()
                               .I32s({1, 2}) // version, vertices
                               .I32s({1, 2}) // vertex 0 at (1, 2)
                               .I32s({1, 2}) // its edge list: version, 2 edges
                               .I32s({1, 0, 1}) // edge: version, from, to, two costs
                               .F64(1.5)
                               .F64(0.25)
                               .I32s({1, 0, 0})
                               .F64(2.0)
                               .F64(0.0)
                               .I32s({-3, 4}) // vertex 1 at (-3, 4)
                               .I32s({1, 0})  // no edges
                               .Get();
    EXPECT_EQ(WriteBytes(graph), expected);

    // An empty graph still writes its version and a count of 0.
    const Bytes empty = Builder().I32(1).I32(0).Get();
    EXPECT_EQ(WriteBytes(CGraph()), empty);
}

TEST(GraphRecordTest, ReadReversesEachVertexsEdges)
{
    // Written in the order to 1, to 2; read back as to 2, to 1.
    CGraph graph = MakeGraph({{0, 0}, {5, 0}, {0, 5}});
    graph.AddEdge(0, 1, 1.0, 0.0, false);
    graph.AddEdge(0, 2, 1.0, 0.0, false);
    const Bytes bytes = WriteBytes(graph);

    CGraph read;
    ASSERT_TRUE(ReadBytes(read, bytes));
    EXPECT_EQ(read.GetNumVertices(), 3);
    EXPECT_EQ(read.GetVertexPos(2), CPt2i(0, 5));
    // The last stored edge comes first after reading. This matters beyond looks, since list order
    // settles ties between routes.
    EXPECT_EQ(EdgesOf(read, 0), (std::vector<std::pair<int32_t, double>>{{2, 1.0}, {1, 1.0}}));

    // A second trip reverses them back, so its bytes are the original's.
    CGraph again;
    ASSERT_TRUE(ReadBytes(again, WriteBytes(read)));
    EXPECT_EQ(WriteBytes(again), bytes);
}

TEST(GraphRecordTest, RoundTripKeepsRoutesUpToTheReversedTieOrder)
{
    const CGraph graph = MakeSampleGraph();
    CGraph read;
    ASSERT_TRUE(ReadBytes(read, WriteBytes(graph)));
    ASSERT_EQ(read.GetNumVertices(), graph.GetNumVertices());
    for (int32_t v = 0; v < graph.GetNumVertices(); ++v)
    {
        EXPECT_EQ(read.GetVertexPos(v), graph.GetVertexPos(v));
        auto edges = EdgesOf(graph, v);
        // Only the order inside each vertex's list changes; positions, targets and costs must
        // match.
        std::reverse(edges.begin(), edges.end());
        EXPECT_EQ(EdgesOf(read, v), edges);
    }
    // Vertex 0's edges now meet 2 before 1, so the equally cheap route through 2 wins.
    CIntList out;
    // Both routes cost 2. The graph before writing gives 0, 1, 3 for the same question.
    ASSERT_TRUE(read.FindShortestPath(0, 3, out));
    EXPECT_EQ(ToVector(out), (std::vector<int32_t>{0, 2, 3}));
}

TEST(GraphRecordTest, EveryTruncationFailsAndLeavesTheGraphAsItWas)
{
    const Bytes bytes = WriteBytes(MakeSampleGraph());
    ASSERT_FALSE(bytes.empty());
    // The graph's own record serves as a snapshot, so one comparison covers count, positions and
    // edges.
    const Bytes previous = WriteBytes(MakeGraph({{9, 9}}));
    for (const auto& [name, cut] : rt::Truncations(bytes))
    {
        CGraph graph = MakeGraph({{9, 9}});
        EXPECT_FALSE(ReadBytes(graph, cut)) << name;
        EXPECT_EQ(WriteBytes(graph), previous) << name;
    }
    // The uncut bytes must read; otherwise the failures above could come from the record itself
    // rather than from the cuts.
    CGraph graph;
    EXPECT_TRUE(ReadBytes(graph, bytes));
}

TEST(GraphRecordTest, CorruptRecordsFail)
{
    // One vertex with one edge 0 -> 0, then the byte offsets of its fields.
    auto make = [](int32_t version, int32_t nVertices, int32_t listVersion, int32_t nEdges,
                   int32_t edgeVersion, int32_t from, int32_t to)
    {
        // The bytes are laid out for one vertex with one edge whatever the counts claim, so a
        // count of 2 asks for data that is not there.
        return Builder()
            .I32s({version, nVertices, 0, 0, listVersion, nEdges})
            .I32s({edgeVersion, from, to}) // the edge and its two costs
            .F64(1.0)
            .F64(0.0)
            .Get();
    };
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // Each row changes a single argument of the valid call make(1, 1, 1, 1, 1, 0, 0), so its
    // failure points to one check. The huge edge count, 0x40000000, times 28 bytes per edge wraps
    // to exactly 0 in 32 bits, so a size check in 32-bit arithmetic would let it pass.
    const Case cases[] = {
        {"graph version 0", make(0, 1, 1, 1, 1, 0, 0)},
        {"graph version 2", make(2, 1, 1, 1, 1, 0, 0)},
        {"negative vertex count", make(1, -1, 1, 1, 1, 0, 0)},
        {"vertex count beyond the file", make(1, 2, 1, 1, 1, 0, 0)},
        {"huge vertex count", make(1, 0x7FFFFFFF, 1, 1, 1, 0, 0)},
        {"edge list version 2", make(1, 1, 2, 1, 1, 0, 0)},
        {"negative edge count", make(1, 1, 1, -5, 1, 0, 0)},
        {"edge count beyond the file", make(1, 1, 1, 2, 1, 0, 0)},
        {"huge edge count", make(1, 1, 1, 0x40000000, 1, 0, 0)},
        {"edge version 0", make(1, 1, 1, 1, 0, 0, 0)},
        {"edge to a missing vertex", make(1, 1, 1, 1, 1, 0, 1)},
        {"edge to a negative vertex", make(1, 1, 1, 1, 1, 0, -1)},
        {"edge from a missing vertex", make(1, 1, 1, 1, 1, 3, 0)},
    };
    // Without this control the rows could all fail for some shared reason and still look right.
    ASSERT_TRUE(
        [&]
        {
            CGraph g;
            return ReadBytes(g, make(1, 1, 1, 1, 1, 0, 0));
        }())
        << "the uncorrupted record reads";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGraph graph;
        EXPECT_FALSE(ReadBytes(graph, c.bytes));
        EXPECT_EQ(graph.GetNumVertices(), 0);
    }
}

TEST(GraphRecordTest, RandomDamageNeverBreaksTheReader)
{
    const Bytes good = WriteBytes(MakeSampleGraph());
    std::mt19937 rng(1109);
    for (int round = 0; round < 600; ++round)
    {
        Bytes bytes = good;
        // Between 1 and 4 bytes are replaced per round.
        const int nFlips = 1 + round % 4;
        for (int f = 0; f < nFlips; ++f)
        {
            std::uniform_int_distribution<size_t> pos(0, bytes.size() - 1);
            // The new byte is the low 8 bits of the generator's value and may equal the old one,
            // so some rounds leave the record unchanged.
            bytes[pos(rng)] = static_cast<uint8_t>(rng());
        }
        CGraph graph;
        // Either outcome is accepted, since damage to a coordinate, for example, can still leave a
        // readable record. A refused one must leave the new graph empty.
        if (!ReadBytes(graph, bytes))
        {
            EXPECT_EQ(graph.GetNumVertices(), 0);
            continue;
        }
        // Whatever reads is a usable graph.
        for (int32_t v = 0; v < graph.GetNumVertices(); ++v)
        {
            // Searches use edge targets as indices, so a target outside the graph must never
            // survive a successful read.
            for (const CGraphEdge& e : *graph.GetEdgeList(v))
                ASSERT_TRUE(graph.IsValidVertex(e.m_nTo));
            CIntList out;
            // The results are not compared; both searches only have to return. A damaged byte can
            // turn a cost of 1.0 into a negative number or infinity, and the second call starts
            // from a list that may already hold a path.
            graph.FindShortestPath(0, v, out);
            graph.FindNearestVertices(3, CPt2i(0, 0), out);
        }
    }
}

TEST(GraphRecordTest, AFailedWriteIsReported)
{
    // The file was never opened, so writing to it fails and Write has to pass that on as false.
    CMyFile closed;
    EXPECT_FALSE(MakeSampleGraph().Write(closed));
}
