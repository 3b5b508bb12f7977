#include "netplay/MultiBttlFrameData.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"

#include <algorithm>

// ---- CMultiBttlFrameData ----------------------------------------------------------------------------

bool CMultiBttlFrameData::Write(CMyFile& file)
{
    m_nVersion = RECORD_VERSION;
    bool ok = file.Write(m_nVersion);
    ok = file.Write(m_nFrame) && ok;
    ok = file.Write(m_nDrawCount) && ok;
    ok = m_Orders.Write(file) && ok;
    ok = file.Write(m_dwTargetTime) && ok;
    ok = file.Write(m_dwOwnFrameTime) && ok;
    ok = file.Write(m_nLead) && ok;
    ok = file.Write(m_nCreationFrame) && ok;
    ok = file.Write(m_nStateHash) && ok;
    return ok;
}

bool CMultiBttlFrameData::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != RECORD_VERSION)
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CMultiBttlFrameData::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nFrame = 0, nDrawCount = 0;
    bool bHead = file.Read(nFrame) && file.Read(nDrawCount);
    // The order list's head (version, count) is looked at before its reader runs.
    const DWORD dwListStart = file.GetPosition();
    int32_t nListVersion = 0, nCount = -1;
    bHead = bHead && file.Read(nListVersion) && file.Read(nCount);
    if (!bHead)
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CMultiBttlFrameData::Read: the record ends before its orders\n");
        return false;
    }
    // The order list's own reader bounds the count by the bytes; a record also carries at most one
    // turn's orders.
    if (nCount > MAX_ORDER_ENTRIES)
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CMultiBttlFrameData::Read: %d order entries (at most %d)\n", nCount,
                             MAX_ORDER_ENTRIES);
        return false;
    }
    COrderInformationList orders;
    if (file.Seek(dwListStart) != dwListStart || !orders.Read(file))
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CMultiBttlFrameData::Read: the order entries do not read\n");
        return false;
    }
    uint32_t dwTargetTime = 0, dwOwnFrameTime = 0;
    int32_t nLead = 0, nCreationFrame = 0, nStateHash = 0;
    if (!file.Read(dwTargetTime) || !file.Read(dwOwnFrameTime) || !file.Read(nLead) || !file.Read(nCreationFrame) ||
        !file.Read(nStateHash))
    {
        m_nVersion = 0;
        WLIB_NoteReadFailure("CMultiBttlFrameData::Read: the record ends after its orders\n");
        return false;
    }
    m_nVersion = RECORD_VERSION;
    m_nFrame = nFrame;
    m_nDrawCount = nDrawCount;
    // The entries held before are destroyed; those read move over in their order (at most
    // MAX_ORDER_ENTRIES, each appended behind its equals).
    m_Orders.Clear(true);
    while (COrderInformation* pEntry = orders.PopFront())
        m_Orders.InsertSorted(pEntry);
    m_dwTargetTime = dwTargetTime;
    m_dwOwnFrameTime = dwOwnFrameTime;
    m_nLead = nLead;
    m_nCreationFrame = nCreationFrame;
    m_nStateHash = nStateHash;
    return true;
}

int32_t CMultiBttlFrameData::CarriedHash(uint64_t nStateHash)
{
    const uint32_t nLow = static_cast<uint32_t>(nStateHash);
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
    m_list.clear();
}
