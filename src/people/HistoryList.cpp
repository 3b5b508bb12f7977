#include "people/HistoryList.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <memory>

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
    bool ok = file.Write(CURRENT_VERSION);
    ok = file.Write(static_cast<int32_t>(m_entries.size())) && ok;
    for (const SEntry& e : m_entries)
    {
        if (bIdsOnly)
            ok = file.Write(e.GetId()) && ok;
        else if (e.pRecord)
            ok = e.pRecord->Write(file) && ok;
        else
        {
            CHistory placeholder;
            placeholder.m_nId = e.nId;
            ok = placeholder.Write(file) && ok;
        }
    }
    return ok;
}

bool CHistoryList::Read(CMyFile& file, bool bIdsOnly)
{
    int32_t version = 0;
    if (!file.Read(version) || version != CURRENT_VERSION)
    {
        WLIB_NoteReadFailure("CHistoryList::Read: unknown version %d or short record\n", version);
        return false;
    }
    int32_t count = 0;
    if (!file.Read(count))
    {
        WLIB_NoteReadFailure("CHistoryList::Read: record ends early\n");
        return false;
    }
    if (count <= 0)
        return true;
    if (count > MAX_ENTRIES || !WLIB_CountFits(file, count, bIdsOnly ? 4u : CHistory::RECORD_SIZE))
    {
        WLIB_NoteReadFailure("CHistoryList::Read: bad count %d\n", count);
        return false;
    }
    std::vector<SEntry> read;
    std::vector<std::unique_ptr<CHistory>> records;
    read.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        if (bIdsOnly)
        {
            int32_t id = -1;
            if (!file.Read(id))
            {
                WLIB_NoteReadFailure("CHistoryList::Read: record ends early\n");
                return false;
            }
            read.push_back({nullptr, id});
            continue;
        }
        auto record = std::make_unique<CHistory>();
        if (!record->Read(file))
        {
            WLIB_NoteReadFailure("CHistoryList::Read: reign record %d is damaged\n", i);
            return false;
        }
        read.push_back({record.get(), record->m_nId});
        records.push_back(std::move(record));
    }
    for (auto& record : records)
        (void)record.release(); // the list holds them now
    m_entries.insert(m_entries.end(), read.begin(), read.end());
    return true;
}
