// CPathWayPoints: one precomputed way-point route of a path database (base/PathDB.h): up to 255 cells
// of a grid whose coordinates fit in one byte each. CPathWayPointsArray: an ordered array of
// references to such routes; it does not own them.
#pragma once

#include "base/Pt2i.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CPathWayPoints
{
public:
    static constexpr int MAX_POINTS = 255;

    // A route of nCount way points, all (0, 0). A count outside 0 .. 255 is logged and clamped.
    explicit CPathWayPoints(int nCount);
    virtual ~CPathWayPoints() = default;

    int GetCount() const { return m_nCount; }
    // Stores the point's x and y as one byte each (their low 8 bits). An index outside the route is
    // logged and ignored.
    void SetPoint(int nIndex, const CPt2i& pt);
    // The way point; (0, 0) for an index outside the route.
    CPt2i GetPoint(int nIndex) const;

private:
    uint8_t m_nCount = 0;
    std::vector<uint8_t> m_points; // x, y per way point
};

class CPathWayPointsArray
{
public:
    CPathWayPointsArray() = default;
    // Frees the array, not the routes it refers to.
    virtual ~CPathWayPointsArray() = default;

    // Resizes the array; new places are null.
    void SetSize(int nSize);
    int GetSize() const { return static_cast<int>(m_paths.size()); }
    void Add(CPathWayPoints* pPath) { m_paths.push_back(pPath); }
    // Null outside the array.
    CPathWayPoints* GetAt(int i) const;
    // False outside the array.
    bool SetAt(int i, CPathWayPoints* pPath);
    void RemoveAll() { m_paths.clear(); }

private:
    std::vector<CPathWayPoints*> m_paths;
};
