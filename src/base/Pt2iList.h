// CPt2iList: an ordered list of points (copies) plus a reference point, (0, 0) at construction,
// against which the distance operations measure.
//
// Record (version 1): int32 version, the reference point (int32 x, int32 y), int32 count, then count
// points (int32 x, int32 y): 16 + 8 * count bytes. Reading appends to the list.
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <list>

class CMyFile;
class CRect;

class CPt2iList
{
public:
    using List = std::list<CPt2i>;

    // Reading refuses lists longer than this (no route, outline or point set comes near it).
    static constexpr int32_t MAX_RECORD_COUNT = 1 << 22;

    CPt2iList() = default;
    CPt2iList(const CPt2iList&) = default;
    CPt2iList& operator=(const CPt2iList&) = default;
    CPt2iList(CPt2iList&&) = default;
    CPt2iList& operator=(CPt2iList&&) = default;
    ~CPt2iList() = default;

    void PushBack(const CPt2i& pt) { m_list.push_back(pt); }
    // Inserts before the first point (the path finder builds its routes this way).
    void PushFront(const CPt2i& pt) { m_list.push_front(pt); }
    // Removes and returns the first point; (0, 0) when the list is empty.
    CPt2i PopFront();
    void Clear() { m_list.clear(); }

    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    // The first point, (0, 0) for an empty list; the last point, (-1000, -1000) for an empty list.
    CPt2i GetFront() const { return m_list.empty() ? CPt2i() : m_list.front(); }
    CPt2i GetBack() const { return m_list.empty() ? PT2I_NONE : m_list.back(); }

    const CPt2i& GetRefPoint() const { return m_ptRef; }
    void SetRefPoint(const CPt2i& pt) { m_ptRef = pt; }

    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }
    List::iterator begin() { return m_list.begin(); }
    List::iterator end() { return m_list.end(); }
    List::iterator Erase(List::iterator it) { return m_list.erase(it); }

    // Appends copies of the other list's points in order (a list may append itself).
    void AppendList(const CPt2iList& other);
    // Appends copies of the other list's points from its last to its first.
    void AppendReversed(const CPt2iList& other);

    // (sum x / n, sum y / n), each division truncating toward zero. An empty list gives (0, 0).
    CPt2i GetCenter() const;
    // Number of points with left <= x < right and top <= y < bottom.
    int CountInRect(const CRect& rect) const;
    // The point with the smallest squared distance to pt; the first such point wins ties; (0, 0)
    // for an empty list.
    CPt2i GetNearest(const CPt2i& pt) const;
    // Inserts pt before the first point whose squared distance to the reference point is not
    // smaller than pt's; appends it when there is none. A list built only this way stays sorted by
    // ascending distance, a new point going before existing points of equal distance.
    void InsertByDistance(const CPt2i& pt);
    // InsertByDistance for each point of the other list, in its order.
    void InsertAllByDistance(const CPt2iList& other);

    // True when everything was written.
    bool Write(CMyFile& file) const;
    // Reads the reference point and appends the record's points. False on a version other than 1,
    // a count the file cannot hold, or a record that ends early; then nothing is appended and the
    // reference point is unchanged.
    bool Read(CMyFile& file);

private:
    List m_list;
    CPt2i m_ptRef;
};
