/*
 * Stores fixed-length routes of grid cells as packed byte pairs, with bounds checks on every
 * indexed access. The array class holds plain pointers, so the routes must outlive their use
 * through it.
 */
#include "base/PathWayPoints.h"

#include "base/wlib_sys.h"

#include <algorithm>

CPathWayPoints::CPathWayPoints(int nCount)
{
    if (nCount < 0 || nCount > MAX_POINTS)
    {
        WLIB_Log(75, "CPathWayPoints: way-point count %d out of range\n", nCount);
        // Clamping comes before the narrowing to uint8_t: a count of 300 becomes 255, where a bare
        // cast would leave 44.
        nCount = std::clamp(nCount, 0, MAX_POINTS);
    }
    m_nCount = static_cast<uint8_t>(nCount);
    m_points.assign(static_cast<size_t>(nCount) * 2, 0);
}

void CPathWayPoints::SetPoint(int nIndex, const CPt2i& pt)
{
    if (nIndex < 0 || nIndex >= m_nCount)
    {
        WLIB_Log(75, "CPathWayPoints::SetPoint: index %d outside the route of %d\n", nIndex, m_nCount);
        return;
    }
    // The pair for point i sits at 2i and 2i + 1. An x of 300 is stored as 44.
    m_points[static_cast<size_t>(nIndex) * 2] = static_cast<uint8_t>(pt.x & 0xFF);
    m_points[static_cast<size_t>(nIndex) * 2 + 1] = static_cast<uint8_t>(pt.y & 0xFF);
}

CPt2i CPathWayPoints::GetPoint(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return CPt2i(0, 0);
    return CPt2i(m_points[static_cast<size_t>(nIndex) * 2], m_points[static_cast<size_t>(nIndex) * 2 + 1]);
}

void CPathWayPointsArray::SetSize(int nSize)
{
    // A negative size would turn into a huge unsigned one, so it empties the array instead.
    m_paths.resize(static_cast<size_t>(std::max(nSize, 0)), nullptr);
}

CPathWayPoints* CPathWayPointsArray::GetAt(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_paths.size())
        return nullptr;
    return m_paths[static_cast<size_t>(i)];
}

bool CPathWayPointsArray::SetAt(int i, CPathWayPoints* pPath)
{
    if (i < 0 || static_cast<size_t>(i) >= m_paths.size())
        return false;
    m_paths[static_cast<size_t>(i)] = pPath;
    return true;
}
