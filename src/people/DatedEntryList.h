// CDatedEntry and CDatedEntryList: dated entries a nation record carries through the campaign file
// unchanged (no rule creates or reads them; entries come into existence only by reading).
//
// CDatedEntry record (version 1): int32 version, int32 value, CDate start, CDate end, 7 x int32 counts.
// CDatedEntryList record (version 1): int32 version, int32 count, the entries in list order.
#pragma once

#include "base/Date.h"
#include "base/RecordFields.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMyFile;

class CDatedEntry
{
public:
    static constexpr const char* RECORD_NAME = "CDatedEntry";
    static constexpr int32_t CURRENT_VERSION = 1;
    static constexpr int COUNTS = 7;
    static constexpr uint32_t RECORD_SIZE = 4 + 4 + 12 + 12 + COUNTS * 4;

    bool Write(CMyFile& file);
    // Reads version 1; an unknown version, a bad date or a short record fails.
    bool Read(CMyFile& file);
    bool operator==(const CDatedEntry& other) const;

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(CURRENT_VERSION, CURRENT_VERSION, self.m_nVersion...);
        v("value", self.m_nValue...);
        v.Record("start", self.m_start...);
        v.Record("end", self.m_end...);
        v("counts", self.m_anCounts...);
    }

    int32_t m_nVersion = 0;
    int32_t m_nValue = 0;
    CDate m_start;
    CDate m_end;
    int32_t m_anCounts[COUNTS] = {};
};

class CDatedEntryList
{
public:
    static constexpr const char* RECORD_NAME = "CDatedEntryList";
    static constexpr int32_t CURRENT_VERSION = 1;
    static constexpr int32_t MAX_ENTRIES = 100000;

    CDatedEntryList() = default;
    CDatedEntryList(const CDatedEntryList& other); // deep copy
    CDatedEntryList& operator=(const CDatedEntryList& other);
    virtual ~CDatedEntryList() = default;

    virtual bool Read(CMyFile& file);
    virtual bool Write(CMyFile& file);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CDatedEntry& GetAt(int i) const { return *m_entries.at(static_cast<size_t>(i)); }
    void Clear() { m_entries.clear(); }

    // The entries read are appended.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(CURRENT_VERSION, CURRENT_VERSION);
        v.List("entry", RecordCount{MAX_ENTRIES, CDatedEntry::RECORD_SIZE, ERecordListCommit::Append},
               self.m_entries...);
    }

private:
    std::vector<std::unique_ptr<CDatedEntry>> m_entries;
};
