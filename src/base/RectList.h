// CRectList: an ordered list of rectangles (copies).
#pragma once

#include "base/Rect.h"

#include <list>

class CRectList
{
public:
    using List = std::list<CRect>;

    CRectList() = default;
    CRectList(const CRectList&) = default;
    CRectList& operator=(const CRectList&) = default;
    CRectList(CRectList&&) = default;
    CRectList& operator=(CRectList&&) = default;
    ~CRectList() = default;

    void PushBack(const CRect& rect) { m_list.push_back(rect); }
    // Removes and returns the first rectangle; four zeros when the list is empty.
    CRect PopFront();
    void Clear() { m_list.clear(); }
    // Appends copies of the other list's rectangles in order (a list may append itself).
    void AppendList(const CRectList& other);

    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }

    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }
    List::iterator begin() { return m_list.begin(); }
    List::iterator end() { return m_list.end(); }

private:
    List m_list;
};
