// CGraph: a directed graph of vertices placed at integer points, with weighted edges. It finds the
// vertices nearest to a point and the cheapest path between two vertices.
//
// The campaign keeps its land and sea highway networks in such graphs ("*.gph" files): vertices are
// points of the world map and edges carry the cost of the grid path between them.
//
// Record (version 1):
//   int32 version = 1
//   int32 vertex count n
//   n times: the vertex position (int32 x, int32 y, no version), then the vertex's edge list
//            (base/GraphEdgeList.h: version 1, count, edges)
// The edge-list reader reverses each vertex's edges (see GraphEdgeList.h); the order in which the
// search meets the edges, and so its choice between equally cheap routes, follows from that.
//
// The searches keep scratch space in the graph: one graph serves one search at a time (the main
// thread's).
//
// Results must be the same on every machine (network peers route armies with these graphs): the
// nearest-vertex order and the search order below are exact, including their ties.
#pragma once

#include "base/GraphEdgeList.h"
#include "base/Pt2i.h"

#include <cstdint>
#include <vector>

class CIntList;
class CMyFile;

class CGraph
{
public:
    static constexpr int32_t RECORD_VERSION = 1;
    // The most vertices a graph record may announce.
    static constexpr int32_t MAX_RECORD_VERTICES = 1 << 20;
    // The search mode the system uses (Dijkstra with closed marks); the only one provided.
    static constexpr int SEARCH_MODE_DIJKSTRA = 1;

    CGraph() = default;
    ~CGraph() = default;
    CGraph(const CGraph&) = default;
    CGraph& operator=(const CGraph&) = default;

    // Makes n vertices at (0, 0) without edges (an allocated graph is freed first). A negative
    // count is logged and taken as 0.
    void Allocate(int32_t nVertices);
    // Deletes every vertex and edge.
    void Free();

    int32_t GetNumVertices() const { return m_nNumVertices; }
    bool IsValidVertex(int32_t v) const { return v >= 0 && v < m_nNumVertices; }

    // Stores a vertex's position; a vertex outside the graph is logged and ignored.
    void SetVertexPos(int32_t v, const CPt2i& pt);
    // The vertex's position; PT2I_NONE (logged) for a vertex outside the graph.
    CPt2i GetVertexPos(int32_t v) const;

    // The edges leaving a vertex, or null for a vertex outside the graph.
    const CGraphEdgeList* GetEdgeList(int32_t v) const;

    // Adds the edge from -> to, or overwrites the costs of the existing one (there is never a second
    // edge between the same two vertices in the same direction). With bBothWays the edge to -> from
    // is added or overwritten the same way, with the same costs. False (logged, nothing changed)
    // when either vertex lies outside the graph.
    bool AddEdge(int32_t nFrom, int32_t nTo, double dFirstCost, double dSecondCost, bool bBothWays);

    // Fills `out` with at most n vertex indices nearest to the point by squared distance, nearest
    // first. Vertices are taken in index order and each is placed before the first entry whose
    // squared distance is at least its own, so of two vertices at equal distance the later index
    // comes first. An out list that already holds vertex indices takes part in the walk as if they
    // had been placed before. Returns the out list's count.
    int FindNearestVertices(int n, const CPt2i& pt, CIntList& out) const;

    // Dijkstra's search over the sum of each edge's two costs. On success the path's vertices, start
    // first and goal last, are put in front of whatever `out` already holds, and the result is true.
    // When the goal cannot be reached, either vertex lies outside the graph, or the mode is not
    // SEARCH_MODE_DIJKSTRA, the result is false and `out` is unchanged.
    // Equal distances leave the open set in the order in which they entered it (a vertex whose
    // distance improves enters anew), and each vertex's edges are tried in list order.
    bool FindShortestPath(int32_t nStart, int32_t nGoal, CIntList& out,
                          int nMode = SEARCH_MODE_DIJKSTRA) const;

    // True when everything was written.
    bool Write(CMyFile& file) const;
    // Reads a graph record. Fails, with a log line and the graph unchanged, on a version other than
    // 1, a vertex or edge count the file cannot hold, a record that ends early or an edge whose
    // vertices lie outside the graph.
    bool Read(CMyFile& file);

private:
    int32_t m_nNumVertices = 0;
    std::vector<CGraphEdgeList> m_edgeLists; // one per vertex
    std::vector<CPt2i> m_positions;          // one per vertex

    // Scratch space of the searches, kept between calls so that a search allocates nothing.
    struct SOpenEntry
    {
        double dDistance;
        uint64_t nSequence;
        int32_t nVertex;
    };
    // Squared distances need 65 bits for points anywhere in the 32-bit plane.
    using Distance2 = unsigned __int128;
    struct SNearEntry
    {
        Distance2 nDistance2;
        int32_t nVertex;
    };
    mutable std::vector<double> m_scratchDistance;
    mutable std::vector<int32_t> m_scratchPrevious;
    mutable std::vector<uint64_t> m_scratchSequence; // the open entry that is current; 0 = not open
    mutable std::vector<uint8_t> m_scratchClosed;
    mutable std::vector<SOpenEntry> m_scratchOpen;
    mutable std::vector<SNearEntry> m_scratchNear;

    Distance2 GetDistance2(int32_t v, const CPt2i& pt) const;
    static Distance2 SquaredDistance(const CPt2i& pos, const CPt2i& pt);
    int FindNearestVerticesByWalk(int n, const CPt2i& pt, CIntList& out) const;
};
