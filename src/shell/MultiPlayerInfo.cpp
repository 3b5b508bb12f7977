/*
 * Reads and writes lobby entries and their lists, and keeps the lists' entry pointers in order.
 * The record functions work from the fields that each class names in VisitRecord, and a failed
 * read is marked by version 0. The list functions pass plain pointers around, so callers decide
 * which list deletes an entry.
 */
#include "shell/MultiPlayerInfo.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"

// ---- CMultiPlayerInfo --------------------------------------------------------------------------------

bool CMultiPlayerInfo::Write(CMyFile& file)
{
    return RECORD_Write(*this, file);
}

bool CMultiPlayerInfo::Read(CMyFile& file)
{
    if (RECORD_Read(*this, file))
        return true;
    m_nVersion = 0;
    return false;
}

void CMultiPlayerInfo::CopyValues(const CMultiPlayerInfo& other)
{
    m_nPlayerId = other.m_nPlayerId;
    m_nCivilization = other.m_nCivilization;
    m_nSide = other.m_nSide;
    m_nColor = other.m_nColor;
    m_bReady = other.m_bReady;
    m_nSlot = other.m_nSlot;
}

// ---- CMultiPlayerInfoList ----------------------------------------------------------------------------

bool CMultiPlayerInfoList::Write(CMyFile& file)
{
    return RECORD_Write(*this, file);
}

bool CMultiPlayerInfoList::Read(CMyFile& file)
{
    if (RECORD_Read(*this, file))
        return true;
    m_nVersion = 0;
    return false;
}

void CMultiPlayerInfoList::Clear(bool bDelete)
{
    // Of several lists that share entries, only one may be cleared with bDelete.
    if (bDelete)
        for (CMultiPlayerInfo* pEntry : m_list)
            delete pEntry; // frees its description first
    m_list.clear();
}

void CMultiPlayerInfoList::InsertSorted(CMultiPlayerInfo* pEntry)
{
    if (!pEntry)
        return;
    auto it = m_list.begin();
    // Passing equal slots keeps arrival order: a new slot 0 entry put into slots -1, 0, 1 lands
    // between the 0 and the 1.
    while (it != m_list.end() && (*it)->m_nSlot <= pEntry->m_nSlot)
        ++it;
    m_list.insert(it, pEntry);
}

void CMultiPlayerInfoList::AppendFrom(const CMultiPlayerInfoList& other)
{
    if (&other == this)
    {
        // A list's insert must not be given iterators into that same list, so appending it to
        // itself goes through a copy.
        const List copy = m_list;
        m_list.insert(m_list.end(), copy.begin(), copy.end());
        return;
    }
    m_list.insert(m_list.end(), other.m_list.begin(), other.m_list.end());
}
