#include "base/RectList.h"

CRect CRectList::PopFront()
{
    if (m_list.empty())
        return CRect();
    const CRect rect = m_list.front();
    m_list.pop_front();
    return rect;
}

void CRectList::AppendList(const CRectList& other)
{
    List copy = other.m_list; // also right when other is this list
    m_list.splice(m_list.end(), copy);
}
