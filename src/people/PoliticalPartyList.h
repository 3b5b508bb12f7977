// CPoliticalPartyList: the owned political parties of an older campaign file.
// Record (version 1): int32 version, int32 count, the party records.
#pragma once

#include "people/PoliticalParty.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMyFile;

class CPoliticalPartyList
{
public:
    static constexpr const char* RECORD_NAME = "CPoliticalPartyList";
    static constexpr int32_t CURRENT_VERSION = 1;
    static constexpr int32_t MAX_PARTIES = 10000;

    void Clear() { m_parties.clear(); }
    int GetCount() const { return static_cast<int>(m_parties.size()); }
    const CPoliticalParty& GetAt(int i) const { return *m_parties.at(static_cast<size_t>(i)); }

    // Deletes every party held, then reads the list. An unknown version, a count the file cannot hold
    // or a damaged party fails (the list then stays empty).
    bool Read(CMyFile& file);

    // A count of 0 or less is an empty list; the smallest party is its version, two ids and a
    // version-1 platform (4 + 8 + 28 bytes).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(CURRENT_VERSION, CURRENT_VERSION);
        v.List("party", RecordCount{MAX_PARTIES, 40, ERecordListCommit::Replace, true}, self.m_parties...);
    }

private:
    std::vector<std::unique_ptr<CPoliticalParty>> m_parties;
};
