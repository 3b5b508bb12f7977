// CHistory: one reign of a ruler over a nation, with the nation's figures at its start and end and
// counters of the deeds of the reign. CHistoryList: an ordered list of reign records; the campaign's
// list owns its records, a person's list refers to records of the campaign's list (and, between
// reading a campaign and relinking it, holds record ids in their place).
//
// CHistory record (version 2): int32 version, id, ruler id, nation id, CDate start, CDate end,
// 22 x int32 counters.
// CHistoryList record (version 1): int32 version, int32 count, then per entry the record's id (ids
// only) or the whole CHistory record (declared once, SRecord).
#pragma once

#include "base/Date.h"
#include "base/RecordFields.h"

#include <cstdint>
#include <map>
#include <vector>

class CMyFile;

// Counter indices of a reign record.
enum EHistoryCounter
{
    HISTORY_EXECUTIONS = 0,
    HISTORY_PALACE_ACTION_1 = 1,
    HISTORY_PALACE_ACTION_2 = 2,
    HISTORY_POPULATION_START = 3,
    HISTORY_POPULATION_END = 4,
    HISTORY_CULTURE_START = 5,
    HISTORY_CULTURE_END = 6,
    HISTORY_HAPPINESS_START = 7,
    HISTORY_HAPPINESS_END = 8,
    HISTORY_ECONOMY_START = 9,
    HISTORY_ECONOMY_END = 10,
    HISTORY_MILITARY_TREATIES_SIGNED = 11,
    HISTORY_MILITARY_TREATIES_BROKEN = 12,
    HISTORY_POLITICAL_TREATIES_SIGNED = 13,
    HISTORY_POLITICAL_TREATIES_BROKEN = 14,
    HISTORY_TRADE_TREATIES_SIGNED = 15,
    HISTORY_TRADE_TREATIES_BROKEN = 16,
    HISTORY_BATTLES_WON = 17,
    HISTORY_BATTLES_LOST = 18,
    HISTORY_NATIONS_CONQUERED = 19,
    HISTORY_CITIES_TAKEN_BY_FORCE = 20,
    HISTORY_CITIES_GAINED_OTHERWISE = 21,
    HISTORY_COUNTER_COUNT = 22,
};

class CHistory
{
public:
    static constexpr const char* RECORD_NAME = "CHistory";
    static constexpr int32_t CURRENT_VERSION = 2;
    // Bytes of one version-2 record.
    static constexpr uint32_t RECORD_SIZE = 4 * 4 + 2 * 12 + HISTORY_COUNTER_COUNT * 4;

    CHistory() = default; // reset values
    // Ids -1, both dates year 1 month 0, every counter 0.
    void Reset();

    bool Write(CMyFile& file) const;
    // Reads version 2. An unknown version, a bad date or a short record fails; the record is then
    // unchanged.
    bool Read(CMyFile& file);

    bool operator==(const CHistory& other) const;

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(CURRENT_VERSION, CURRENT_VERSION);
        v("id", self.m_nId...);
        v("ruler id", self.m_nRulerId...);
        v("nation id", self.m_nNationId...);
        v.Record("start", self.m_start...);
        v.Record("end", self.m_end...);
        v("counters", self.m_anCounters...);
    }

    int32_t m_nId = -1;
    int32_t m_nRulerId = -1;
    int32_t m_nNationId = -1;
    CDate m_start;
    CDate m_end;
    int32_t m_anCounters[HISTORY_COUNTER_COUNT] = {};
};

class CHistoryList
{
public:
    static constexpr int32_t CURRENT_VERSION = 1;
    // The most entries a list may hold in a file.
    static constexpr int32_t MAX_ENTRIES = 1000000;

    // One entry: a record, or (after reading ids only, before RemapIds) the id of a record.
    struct SEntry
    {
        CHistory* pRecord = nullptr;
        int32_t nId = -1; // the record's id when pRecord is null
        int32_t GetId() const { return pRecord ? pRecord->m_nId : nId; }
    };

    CHistoryList() = default;
    // Deletes nothing: an owning list is cleared with deletion by its owner.
    ~CHistoryList() = default;
    CHistoryList(const CHistoryList&) = default; // copies the pointers, owns nothing new
    CHistoryList& operator=(const CHistoryList&) = default;

    // Deletes each record when asked, then empties the list.
    void Clear(bool bDeleteRecords);
    void Add(CHistory* pRecord) { m_entries.push_back({pRecord, pRecord ? pRecord->m_nId : -1}); }
    // Appends every entry of the other list (the records are shared, not copied).
    void Append(const CHistoryList& other);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    // The record at a position; null for an unresolved id or a position out of range.
    CHistory* GetAt(int i) const;

    // The record of the nation with the latest start date (the first of equal ones), or null.
    CHistory* FindLatestByNation(int32_t nNationId) const;
    // The largest record id (negative when every id is), -1 when empty.
    int32_t GetMaxId() const;

    // Turns the ids into records by the map; ids without a record are dropped. Records already
    // bound stay.
    void RemapIds(const std::map<int32_t, CHistory*>& records);

    // Whole records, or ids only (a person's list). An unresolved entry written whole is written as a
    // reset record carrying its id.
    bool Write(CMyFile& file, bool bIdsOnly) const;
    // Appends the record's entries: ids only as unresolved ids, else new records that the caller then
    // owns through this list (Clear(true)). Fails on an unknown version, a count the file cannot hold,
    // a damaged record or a short record; then nothing is appended and nothing leaks.
    bool Read(CMyFile& file, bool bIdsOnly);

private:
    // The record's form, declared once: the entries' ids (ids only) or their whole records. A count of 0
    // or below is an empty list. The records a read makes pass to the list; a refused read deletes them.
    struct SRecord
    {
        static constexpr const char* RECORD_NAME = "CHistoryList";
        static constexpr int32_t IDS_ONLY = 1;
        std::vector<int32_t> ids;
        std::vector<CHistory*> records;

        template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
        {
            v.Version(CURRENT_VERSION, CURRENT_VERSION);
            if (v.Mode() == IDS_ONLY)
                v.List("id", RecordCount{MAX_ENTRIES, 4, ERecordListCommit::Replace, true}, self.ids...);
            else
                v.List("reign record",
                       RecordCount{MAX_ENTRIES, CHistory::RECORD_SIZE, ERecordListCommit::Replace, true},
                       self.records...);
        }
    };

    std::vector<SEntry> m_entries;
};
