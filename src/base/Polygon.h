// CPolygon: a point set stored as offsets from a reference position (the 2-D polygon render object
// draws it).
//
// An empty polygon has no vertices and the position (-1000, -1000). Copies are deep: each polygon
// owns its vertices.
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <vector>

class CPt2iList;

class CPolygon
{
public:
    CPolygon() = default;
    CPolygon(const CPolygon&) = default;
    CPolygon& operator=(const CPolygon&) = default;
    CPolygon(CPolygon&&) = default;
    CPolygon& operator=(CPolygon&&) = default;
    ~CPolygon() = default;

    // Frees the vertices and returns to the empty state.
    void Clear();

    // position := the given point; one vertex per list point, list point - position, in list order.
    // Any earlier vertices are replaced.
    void Build(const CPt2iList& points, const CPt2i& position);
    // Frees the current vertices, then Build.
    void Rebuild(const CPt2iList& points, const CPt2i& position);
    // Rebuild around the list's centre (CPt2iList::GetCenter). An empty list gives the empty polygon.
    void BuildCentered(const CPt2iList& points);
    // This polygon gets the other's position and the same offsets.
    void CopyFrom(const CPolygon& other);

    // Vertex i + position. An index outside 0 .. m_nNumVertices - 1 is a programming error: it is
    // reported ("i < m_nNumVertices") and the program stops.
    CPt2i GetVertex(int i) const;
    // Vertex i as stored, relative to the position (same check as GetVertex).
    CPt2i GetOffset(int i) const;

    int GetNumVertices() const { return m_nNumVertices; }
    const CPt2i& GetPosition() const { return m_ptPosition; }

private:
    int32_t m_nNumVertices = 0;
    CPt2i m_ptPosition = PT2I_NONE;
    std::vector<CPt2i> m_vertices; // offsets from m_ptPosition; size() == m_nNumVertices
};
