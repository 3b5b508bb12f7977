/*
 * Reads and writes lockstep frame records through the shared record helpers, and keeps record
 * pointers in a list sorted by frame number. VisitRecord calls CheckOrderCount between the orders
 * and the fields after them. Insert alone upholds the order and the unique frames, which PopFront
 * and Find rely on. PopFront and Remove unlink a record without deleting it.
 */
#include "netplay/MultiBttlFrameData.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"

#include <algorithm>

// ---- CMultiBttlFrameData ----------------------------------------------------------------------------

bool CMultiBttlFrameData::Write(CMyFile& file)
{
    return RECORD_Write(*this, file);
}

bool CMultiBttlFrameData::Read(CMyFile& file)
{
    // The entries held before are destroyed; those read go in their order (each behind its equals).
    if (RECORD_Read(*this, file, [](CMultiBttlFrameData& record) { record.m_Orders.Clear(true); }))
        return true;
    m_nVersion = 0;
    return false;
}

void CMultiBttlFrameData::CheckOrderCount(const COrderInformationList& orders, CRecordRefusal& refusal)
{
    // The limit is inclusive: 1024 entries pass, 1025 are refused.
    if (orders.GetCount() > MAX_ORDER_ENTRIES)
        refusal.Refuse("%d order entries (at most %d)", orders.GetCount(), MAX_ORDER_ENTRIES);
}

int32_t CMultiBttlFrameData::CarriedHash(uint64_t nStateHash)
{
    const uint32_t nLow = static_cast<uint32_t>(nStateHash);
    // For 0x12FFFFFFFF, nLow is 0xFFFFFFFF, which would read as -1, so -2 is returned.
    return static_cast<int32_t>(nLow == 0xFFFFFFFFu ? 0xFFFFFFFEu : nLow);
}

// ---- CMultiBttlFrameDataList ------------------------------------------------------------------------

CMultiBttlFrameData* CMultiBttlFrameDataList::Find(int32_t nFrame) const
{
    for (CMultiBttlFrameData* pRecord : m_list)
        if (pRecord->m_nFrame == nFrame)
            return pRecord;
    return nullptr;
}

bool CMultiBttlFrameDataList::Insert(CMultiBttlFrameData* pRecord)
{
    if (!pRecord)
        return false;
    // With frames 4, 8 and 12 held, 10 stops at 12 and goes before it; 8 stops at its equal and is
    // refused.
    auto it = m_list.begin();
    while (it != m_list.end() && (*it)->m_nFrame < pRecord->m_nFrame)
        ++it;
    if (it != m_list.end() && (*it)->m_nFrame == pRecord->m_nFrame)
        return false;
    m_list.insert(it, pRecord);
    return true;
}

CMultiBttlFrameData* CMultiBttlFrameDataList::PopFront()
{
    if (m_list.empty())
        return nullptr;
    CMultiBttlFrameData* pRecord = m_list.front();
    m_list.pop_front();
    return pRecord;
}

bool CMultiBttlFrameDataList::Remove(const CMultiBttlFrameData* pRecord)
{
    // Matches by address, so a different record with the same frame number is not removed.
    const auto it = std::find(m_list.begin(), m_list.end(), pRecord);
    if (it == m_list.end())
        return false;
    m_list.erase(it);
    return true;
}

void CMultiBttlFrameDataList::Clear(bool bDelete)
{
    if (bDelete)
        for (CMultiBttlFrameData* pRecord : m_list)
            delete pRecord;
    // Frees only the list's nodes; without bDelete the records live on and need another owner.
    m_list.clear();
}
