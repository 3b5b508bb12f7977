/*
 * Keeps a point set relative to a reference position and adds that position back when a vertex is
 * read. The building methods all end in Build, which sets position, offsets and count together.
 */
#include "base/Polygon.h"

#include "base/Pt2iList.h"
#include "base/wlib_sys.h"

void CPolygon::Clear()
{
    m_vertices.clear();
    // clear() alone keeps the capacity; this asks for the memory to be given back.
    m_vertices.shrink_to_fit();
    m_nNumVertices = 0;
    m_ptPosition = PT2I_NONE;
}

void CPolygon::Build(const CPt2iList& points, const CPt2i& position)
{
    m_ptPosition = position;
    m_vertices.clear();
    m_vertices.reserve(static_cast<size_t>(points.GetCount()));
    // With position (100, 50), the point (103, 48) is stored as (3, -2).
    for (const CPt2i& pt : points)
        m_vertices.push_back(pt - position);
    m_nNumVertices = static_cast<int32_t>(m_vertices.size());
}

void CPolygon::Rebuild(const CPt2iList& points, const CPt2i& position)
{
    Clear();
    Build(points, position);
}

void CPolygon::BuildCentered(const CPt2iList& points)
{
    if (points.IsEmpty())
    {
        Clear(); // no centre to build around
        return;
    }
    Rebuild(points, points.GetCenter());
}

void CPolygon::CopyFrom(const CPolygon& other)
{
    if (&other == this)
        return;
    m_ptPosition = other.m_ptPosition;
    m_vertices = other.m_vertices;
    m_nNumVertices = other.m_nNumVertices;
}

CPt2i CPolygon::GetOffset(int i) const
{
    // A live check: an index past the vertices is a programming error that must not read past the
    // array.
    WLIB_HARD_ASSERT(i >= 0);
    // The count is checked, not the vector's size, so both must change together.
    WLIB_HARD_ASSERT(i < m_nNumVertices);
    return m_vertices[static_cast<size_t>(i)];
}

CPt2i CPolygon::GetVertex(int i) const
{
    return GetOffset(i) + m_ptPosition;
}
