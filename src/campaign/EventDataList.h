// CEventDataList: the world map mode's queue of pending event occurrences, first in, first out.
#pragma once

#include "campaign/EventData.h"

#include <deque>

class CEventDataList
{
public:
    CEventDataList() = default;
    CEventDataList(const CEventDataList&) = delete;
    CEventDataList& operator=(const CEventDataList&) = delete;
    ~CEventDataList() { Clear(true); }

    // Takes ownership of the entry and appends it (null is ignored).
    void AddTail(CEventData* pData)
    {
        if (pData)
            m_list.push_back(pData);
    }
    // Removes and returns the first entry (the caller owns it), or null when the list is empty.
    CEventData* PopFront()
    {
        if (m_list.empty())
            return nullptr;
        CEventData* pData = m_list.front();
        m_list.pop_front();
        return pData;
    }
    // Empties the list; the entries are freed when bDelete is true.
    void Clear(bool bDelete)
    {
        if (bDelete)
            for (CEventData* pData : m_list)
                delete pData;
        m_list.clear();
    }
    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }

private:
    std::deque<CEventData*> m_list;
};
