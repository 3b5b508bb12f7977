#include "base/Graph.h"

#include "base/IntList.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <utility>

namespace
{
// The least bytes one vertex takes in a graph record: its position and an empty edge list.
constexpr uint32_t MIN_VERTEX_RECORD_SIZE = 8 + 8;
// Up to this many wanted vertices are kept in a sorted array while scanning; more are picked by a
// partial sort.
constexpr size_t SMALL_KEEP = 32;
} // namespace

void CGraph::Allocate(int32_t nVertices)
{
    Free();
    if (nVertices < 0)
    {
        WLIB_Log(75, "CGraph::Allocate: negative vertex count %d\n", nVertices);
        nVertices = 0;
    }
    m_nNumVertices = nVertices;
    m_edgeLists.resize(static_cast<size_t>(nVertices));
    m_positions.resize(static_cast<size_t>(nVertices));
}

void CGraph::Free()
{
    m_nNumVertices = 0;
    m_edgeLists.clear();
    m_edgeLists.shrink_to_fit();
    m_positions.clear();
    m_positions.shrink_to_fit();
}

void CGraph::SetVertexPos(int32_t v, const CPt2i& pt)
{
    if (!IsValidVertex(v))
    {
        WLIB_Log(75, "CGraph::SetVertexPos: vertex %d outside the graph of %d\n", v, m_nNumVertices);
        return;
    }
    m_positions[static_cast<size_t>(v)] = pt;
}

CPt2i CGraph::GetVertexPos(int32_t v) const
{
    if (!IsValidVertex(v))
    {
        WLIB_Log(75, "CGraph::GetVertexPos: vertex %d outside the graph of %d\n", v, m_nNumVertices);
        return PT2I_NONE;
    }
    return m_positions[static_cast<size_t>(v)];
}

const CGraphEdgeList* CGraph::GetEdgeList(int32_t v) const
{
    return IsValidVertex(v) ? &m_edgeLists[static_cast<size_t>(v)] : nullptr;
}

bool CGraph::AddEdge(int32_t nFrom, int32_t nTo, double dFirstCost, double dSecondCost, bool bBothWays)
{
    if (!IsValidVertex(nFrom) || !IsValidVertex(nTo))
    {
        WLIB_Log(75, "CGraph::AddEdge: edge %d -> %d outside the graph of %d\n", nFrom, nTo, m_nNumVertices);
        return false;
    }
    CGraphEdgeList& list = m_edgeLists[static_cast<size_t>(nFrom)];
    if (CGraphEdge* pEdge = list.Find(nFrom, nTo))
        *pEdge = CGraphEdge(nFrom, nTo, dFirstCost, dSecondCost);
    else
        list.Append(CGraphEdge(nFrom, nTo, dFirstCost, dSecondCost));
    if (bBothWays)
        AddEdge(nTo, nFrom, dFirstCost, dSecondCost, false);
    return true;
}

CGraph::Distance2 CGraph::GetDistance2(int32_t v, const CPt2i& pt) const
{
    // Entries of a caller's list that are no vertex sort behind every vertex.
    if (!IsValidVertex(v))
        return ~Distance2{0};
    return SquaredDistance(m_positions[static_cast<size_t>(v)], pt);
}

CGraph::Distance2 CGraph::SquaredDistance(const CPt2i& pos, const CPt2i& pt)
{
    const int64_t dx = static_cast<int64_t>(pos.x) - pt.x;
    const int64_t dy = static_cast<int64_t>(pos.y) - pt.y;
    const auto ax = static_cast<uint64_t>(dx < 0 ? -dx : dx);
    const auto ay = static_cast<uint64_t>(dy < 0 ? -dy : dy);
    if ((ax | ay) < (uint64_t{1} << 31))
        return ax * ax + ay * ay; // below 2^63: 64-bit arithmetic is exact
    return static_cast<Distance2>(ax) * ax + static_cast<Distance2>(ay) * ay;
}

int CGraph::FindNearestVertices(int n, const CPt2i& pt, CIntList& out) const
{
    if (!out.IsEmpty())
        return FindNearestVerticesByWalk(n, pt, out);
    if (n <= 0 || m_nNumVertices == 0)
        return 0;

    // Starting from an empty list, the walk keeps the first n vertices of the order "nearer first,
    // then higher index first" (a later vertex is placed before the equal ones already there), so
    // the n best of that order are picked directly.
    const size_t nKeep = std::min(static_cast<size_t>(n), static_cast<size_t>(m_nNumVertices));
    auto better = [](const SNearEntry& a, const SNearEntry& b)
    { return a.nDistance2 < b.nDistance2 || (a.nDistance2 == b.nDistance2 && a.nVertex > b.nVertex); };
    std::vector<SNearEntry>& best = m_scratchNear;
    best.clear();
    if (nKeep > SMALL_KEEP)
    {
        best.reserve(static_cast<size_t>(m_nNumVertices));
        for (int32_t v = 0; v < m_nNumVertices; ++v)
            best.push_back({GetDistance2(v, pt), v});
        std::partial_sort(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(nKeep), best.end(),
                          better);
        best.resize(nKeep);
        for (const SNearEntry& entry : best)
            out.PushBack(entry.nVertex);
        return out.GetCount();
    }
    // Few wanted (the usual case): keep them in a short sorted array. Vertices come in rising index
    // order, so a new vertex ranks before every kept one of equal distance: it is kept when it is no
    // farther than the last kept one, and goes before the first kept one that is at least as far.
    best.reserve(nKeep + 1);
    for (int32_t v = 0; v < m_nNumVertices; ++v)
    {
        const Distance2 d = SquaredDistance(m_positions[static_cast<size_t>(v)], pt);
        if (best.size() == nKeep && d > best.back().nDistance2)
            continue;
        size_t i = best.size();
        while (i > 0 && best[i - 1].nDistance2 >= d)
            --i;
        best.insert(best.begin() + static_cast<std::ptrdiff_t>(i), SNearEntry{d, v});
        if (best.size() > nKeep)
            best.pop_back();
    }
    for (const SNearEntry& entry : best)
        out.PushBack(entry.nVertex);
    return out.GetCount();
}

int CGraph::FindNearestVerticesByWalk(int n, const CPt2i& pt, CIntList& out) const
{
    // The literal walk, for an out list that already holds entries.
    std::vector<SNearEntry> list;
    list.reserve(static_cast<size_t>(out.GetCount()) + 1);
    for (int32_t value : out)
        list.push_back({GetDistance2(value, pt), value});
    for (int32_t v = 0; v < m_nNumVertices; ++v)
    {
        const Distance2 d = GetDistance2(v, pt);
        auto it =
            std::find_if(list.begin(), list.end(), [d](const SNearEntry& e) { return e.nDistance2 >= d; });
        if (it == list.end())
        {
            if (list.size() < static_cast<size_t>(std::max(n, 0)))
                list.push_back({d, v});
        }
        else
        {
            list.insert(it, {d, v});
            if (list.size() > static_cast<size_t>(std::max(n, 0)))
                list.pop_back();
        }
    }
    out.Clear();
    for (const SNearEntry& entry : list)
        out.PushBack(entry.nVertex);
    return out.GetCount();
}

bool CGraph::FindShortestPath(int32_t nStart, int32_t nGoal, CIntList& out, int nMode) const
{
    if (nMode != SEARCH_MODE_DIJKSTRA)
    {
        WLIB_Log(75, "CGraph::FindShortestPath: search mode %d is not provided\n", nMode);
        return false;
    }
    if (!IsValidVertex(nStart) || !IsValidVertex(nGoal))
    {
        WLIB_Log(75, "CGraph::FindShortestPath: path %d -> %d outside the graph of %d\n", nStart, nGoal,
                 m_nNumVertices);
        return false;
    }

    const size_t count = static_cast<size_t>(m_nNumVertices);
    std::vector<double>& distance = m_scratchDistance;
    std::vector<int32_t>& previous = m_scratchPrevious;
    std::vector<uint64_t>& sequence = m_scratchSequence;
    std::vector<uint8_t>& closed = m_scratchClosed;
    std::vector<SOpenEntry>& open = m_scratchOpen;
    distance.assign(count, DBL_MAX);
    previous.assign(count, -1);
    sequence.assign(count, 0);
    closed.assign(count, 0);
    open.clear();

    // The open set is ordered by distance, and among equal distances by the order of entry: a heap
    // keyed by (distance, entry number) leaves in exactly the order of a list into which each vertex
    // is inserted behind every entry of equal or smaller distance. An improved vertex enters anew;
    // its old entry is recognised by its stale entry number and skipped.
    auto later = [](const SOpenEntry& a, const SOpenEntry& b)
    { return a.dDistance > b.dDistance || (a.dDistance == b.dDistance && a.nSequence > b.nSequence); };
    uint64_t nextSequence = 1;
    distance[static_cast<size_t>(nStart)] = 0.0;
    sequence[static_cast<size_t>(nStart)] = nextSequence;
    open.push_back({0.0, nextSequence++, nStart});

    while (!open.empty())
    {
        std::pop_heap(open.begin(), open.end(), later);
        const SOpenEntry front = open.back();
        open.pop_back();
        const size_t v = static_cast<size_t>(front.nVertex);
        if (closed[v] != 0 || sequence[v] != front.nSequence)
            continue; // an entry left behind by an improvement
        closed[v] = 1;
        sequence[v] = 0;

        if (front.nVertex == nGoal)
        {
            // Goal back to start, each inserted at the front: the list reads start ... goal.
            for (int32_t u = nGoal; u != nStart; u = previous[static_cast<size_t>(u)])
                out.PushFront(u);
            out.PushFront(nStart);
            return true;
        }

        const double dBase = distance[v];
        for (const CGraphEdge& edge : m_edgeLists[v])
        {
            const size_t t = static_cast<size_t>(edge.m_nTo);
            if (closed[t] != 0)
                continue;
            const double c = dBase + edge.m_dSecondCost + edge.m_dFirstCost;
            if (distance[t] > c)
            {
                previous[t] = front.nVertex;
                distance[t] = c;
                sequence[t] = nextSequence;
                open.push_back({c, nextSequence++, edge.m_nTo});
                std::push_heap(open.begin(), open.end(), later);
            }
        }
    }
    return false;
}

bool CGraph::Write(CMyFile& file) const
{
    bool ok = file.Write(RECORD_VERSION);
    ok = file.Write(m_nNumVertices) && ok;
    for (int32_t v = 0; v < m_nNumVertices; ++v)
    {
        ok = m_positions[static_cast<size_t>(v)].Write(file) && ok;
        ok = m_edgeLists[static_cast<size_t>(v)].Write(file) && ok;
    }
    return ok;
}

bool CGraph::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
    {
        WLIB_Log(75, "CGraph::Read: record ends early\n");
        return false;
    }
    if (nVersion != RECORD_VERSION)
    {
        WLIB_Log(75, "CGraph::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nCount = 0;
    if (!file.Read(nCount) || nCount > MAX_RECORD_VERTICES ||
        !WLIB_CountFits(file, nCount, MIN_VERTEX_RECORD_SIZE))
    {
        WLIB_Log(75, "CGraph::Read: bad vertex count %d\n", nCount);
        return false;
    }
    CGraph graph;
    graph.Allocate(nCount);
    for (int32_t v = 0; v < nCount; ++v)
    {
        CGraphEdgeList& list = graph.m_edgeLists[static_cast<size_t>(v)];
        if (!graph.m_positions[static_cast<size_t>(v)].Read(file) || !list.Read(file))
        {
            WLIB_Log(75, "CGraph::Read: vertex %d of %d does not read\n", v, nCount);
            return false;
        }
        for (const CGraphEdge& edge : list)
        {
            if (!graph.IsValidVertex(edge.m_nFrom) || !graph.IsValidVertex(edge.m_nTo))
            {
                WLIB_Log(75, "CGraph::Read: edge %d -> %d of vertex %d outside the graph of %d\n",
                         edge.m_nFrom, edge.m_nTo, v, nCount);
                return false;
            }
        }
    }
    m_nNumVertices = graph.m_nNumVertices;
    m_edgeLists = std::move(graph.m_edgeLists);
    m_positions = std::move(graph.m_positions);
    return true;
}
