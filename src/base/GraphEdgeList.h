// CGraphEdgeList: the ordered list of the edges that leave one vertex of a CGraph.
//
// The list owns its edges (held by value). Searches meet the edges in list order.
//
// Record (version 1): int32 version, int32 count, then each edge's record (base/GraphEdge.h) in list
// order. The reader puts every edge it reads at the front of the list, so after a read the edges
// stand in the reverse of the file's order; a write followed by a read therefore reverses a list.
// Stored highway graphs rely on that order: it decides which of two equally cheap routes a search
// takes.
#pragma once

#include "base/GraphEdge.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CMyFile;

class CGraphEdgeList
{
public:
    static constexpr int32_t RECORD_VERSION = 1;
    // The most edges one list record may announce (far more than any vertex of a map has).
    static constexpr int32_t MAX_RECORD_COUNT = 1 << 22;

    CGraphEdgeList() = default;
    ~CGraphEdgeList() = default;

    // The first edge with both indices, or null. The pointer stays valid until the list changes.
    CGraphEdge* Find(int32_t nFrom, int32_t nTo);
    const CGraphEdge* Find(int32_t nFrom, int32_t nTo) const;

    // Appends a copy of the edge at the back.
    void Append(const CGraphEdge& edge) { m_edges.push_back(edge); }

    // Empties the list. The list owns its edges, so they always go with it; the flag is kept for
    // callers that say whether they mean the edges to be deleted.
    void DeleteAll(bool bDeleteEdges = true);

    int GetCount() const { return static_cast<int>(m_edges.size()); }
    bool IsEmpty() const { return m_edges.empty(); }
    const CGraphEdge& GetAt(int i) const { return m_edges[static_cast<size_t>(i)]; }
    std::vector<CGraphEdge>::const_iterator begin() const { return m_edges.begin(); }
    std::vector<CGraphEdge>::const_iterator end() const { return m_edges.end(); }

    // True when everything was written.
    bool Write(CMyFile& file) const;
    // Reads a list record and puts its edges at the front, each before the one read before it.
    // Fails (with a log line, the list unchanged) on a version other than 1, a count the file cannot
    // hold, or any edge that does not read.
    bool Read(CMyFile& file);

private:
    std::vector<CGraphEdge> m_edges;
};
