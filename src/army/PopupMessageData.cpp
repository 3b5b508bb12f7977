/*
 * Owns queued messages through unique pointers, adding at the back and taking from the front.
 */
#include "army/PopupMessageData.h"

bool CPopupMessageDataSet::Add(CPopupMessageData* pEntry)
{
    if (pEntry == nullptr)
        return false;
    // Two owners of one object would delete it twice.
    for (const std::unique_ptr<CPopupMessageData>& p : m_Entries)
        if (p.get() == pEntry)
            return false;
    m_Entries.emplace_back(pEntry);
    return true;
}

void CPopupMessageDataSet::AddAll(const CPopupMessageDataSet& other)
{
    // Appending while iterating the same vector would invalidate the loop.
    if (&other == this)
        return;
    for (const std::unique_ptr<CPopupMessageData>& p : other.m_Entries)
        Add(new CPopupMessageData(*p));
}

std::unique_ptr<CPopupMessageData> CPopupMessageDataSet::PopFront()
{
    if (m_Entries.empty())
        return nullptr;
    std::unique_ptr<CPopupMessageData> p = std::move(m_Entries.front());
    m_Entries.erase(m_Entries.begin());
    return p;
}
