/*
 * Keeps reigns in lists whose entries hold either a record pointer or a bare id. Reading ids only
 * yields unbound entries, which RemapIds then turns into pointers; reading whole records creates
 * the objects at once. Copying or appending shares the pointers, so just one list may delete them.
 */
#include "people/HistoryList.h"

#include "base/MyFile.h"

#include <algorithm>

void CHistory::Reset()
{
    *this = CHistory();
}

bool CHistory::operator==(const CHistory& o) const
{
    return m_nId == o.m_nId && m_nRulerId == o.m_nRulerId && m_nNationId == o.m_nNationId && m_start == o.m_start &&
           m_end == o.m_end && std::equal(std::begin(m_anCounters), std::end(m_anCounters), std::begin(o.m_anCounters));
}

bool CHistory::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CHistory::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
}

void CHistoryList::Clear(bool bDeleteRecords)
{
    // Other lists that share these records are left with dangling pointers, and a record listed
    // here twice would be deleted twice.
    if (bDeleteRecords)
        for (SEntry& e : m_entries)
            delete e.pRecord;
    m_entries.clear();
}

void CHistoryList::Append(const CHistoryList& other)
{
    const std::vector<SEntry> copy = other.m_entries; // also right when other is this list
    m_entries.insert(m_entries.end(), copy.begin(), copy.end());
}

CHistory* CHistoryList::GetAt(int i) const
{
    if (i < 0 || i >= GetCount())
        return nullptr;
    return m_entries[static_cast<size_t>(i)].pRecord;
}

CHistory* CHistoryList::FindLatestByNation(int32_t nNationId) const
{
    CHistory* pKept = nullptr;
    for (const SEntry& e : m_entries)
    {
        CHistory* p = e.pRecord;
        if (!p || p->m_nNationId != nNationId)
            continue;
        // Only a strictly later start replaces the kept record: with starts in months 10, 14 and
        // 14, the second is returned.
        if (!pKept || pKept->m_start.MonthsSince(p->m_start) < 0)
            pKept = p;
    }
    return pKept;
}

int32_t CHistoryList::GetMaxId() const
{
    if (m_entries.empty())
        return -1;
    // Ids below -1 are possible (a record read as it was stored), so the first id is the start.
    int32_t maxId = m_entries.front().GetId();
    for (const SEntry& e : m_entries)
        maxId = std::max(maxId, e.GetId());
    return maxId;
}

void CHistoryList::RemapIds(const std::map<int32_t, CHistory*>& records)
{
    // Built aside in the old order, so dropping an id never shifts the entries that stay relative
    // to each other.
    std::vector<SEntry> bound;
    bound.reserve(m_entries.size());
    for (const SEntry& e : m_entries)
    {
        if (e.pRecord)
        {
            bound.push_back(e);
            continue;
        }
        auto it = records.find(e.nId);
        if (it != records.end() && it->second)
            bound.push_back({it->second, it->second->m_nId});
    }
    m_entries.swap(bound);
}

bool CHistoryList::Write(CMyFile& file, bool bIdsOnly) const
{
    SRecord record;
    std::vector<CHistory> placeholders; // the records of entries not yet bound: a reset record with the id
    if (bIdsOnly)
        for (const SEntry& e : m_entries)
            record.ids.push_back(e.GetId());
    else
    {
        // The reserve is needed for correctness: record.records points into this vector, and
        // growth during the loop would move the placeholders and leave those pointers dangling.
        placeholders.reserve(m_entries.size());
        for (const SEntry& e : m_entries)
        {
            if (!e.pRecord)
            {
                placeholders.emplace_back().m_nId = e.nId;
                record.records.push_back(&placeholders.back());
            }
            else
                record.records.push_back(e.pRecord);
        }
    }
    // The mode picks ids or whole records and must match the one used to read the list back.
    return RECORD_Write(record, file, 0, bIdsOnly ? SRecord::IDS_ONLY : 0);
}

bool CHistoryList::Read(CMyFile& file, bool bIdsOnly)
{
    SRecord record;
    // Nothing has touched m_entries yet, so a refused read leaves the list as it was.
    if (!RECORD_Read(record, file, bIdsOnly ? SRecord::IDS_ONLY : 0))
        return false;
    m_entries.reserve(m_entries.size() + record.ids.size() + record.records.size());
    for (int32_t nId : record.ids)
        m_entries.push_back({nullptr, nId});
    for (CHistory* p : record.records) // the list's owner owns them now
        m_entries.push_back({p, p->m_nId});
    return true;
}
