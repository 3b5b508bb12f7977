// CIdValuePair: a small id/value record; CIdValuePairList: an ordered list of them that a person
// stores (with ids only).
//
// CIdValuePair record (version 2): int32 version, id, value, third value. Version 1 holds id and
// value only.
// CIdValuePairList record (version 1): int32 version, int32 count, then per entry either the pair's
// id (ids only) or a whole CIdValuePair record.
#pragma once

#include "base/RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CMyFile;

class CIdValuePair
{
public:
    static constexpr const char* RECORD_NAME = "CIdValuePair";
    static constexpr int32_t CURRENT_VERSION = 2;
    // The layout of a list of ids only (RECORD_Read/RECORD_Write's mode): the pair's id alone.
    static constexpr int32_t IDS_ONLY = 1;

    bool Write(CMyFile& file) const;
    // Reads versions 1 and 2; an unknown version or a short record fails and leaves the pair unchanged.
    bool Read(CMyFile& file);

    bool operator==(const CIdValuePair&) const = default;

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        if (v.Mode() == IDS_ONLY)
        {
            v("id", self.m_nId...);
            return;
        }
        v.Version(CURRENT_VERSION, 1);
        v("id", self.m_nId...);
        v("value", self.m_nValue...);
        if (v.Since(2))
            v("third value", self.m_nThird...);
    }

    int32_t m_nId = -1;
    int32_t m_nValue = 0;
    int32_t m_nThird = 0;
};

class CIdValuePairList
{
public:
    static constexpr const char* RECORD_NAME = "CIdValuePairList";
    static constexpr int32_t CURRENT_VERSION = 1;
    // The most entries a list may hold in a file (far more than any person needs).
    static constexpr int32_t MAX_ENTRIES = 100000;

    void Clear() { m_pairs.clear(); }
    int GetCount() const { return static_cast<int>(m_pairs.size()); }
    void Append(const CIdValuePair& pair) { m_pairs.push_back(pair); }
    const CIdValuePair& GetAt(int i) const { return m_pairs.at(static_cast<size_t>(i)); }
    std::vector<CIdValuePair>::const_iterator begin() const { return m_pairs.begin(); }
    std::vector<CIdValuePair>::const_iterator end() const { return m_pairs.end(); }

    // With ids only, each entry is written as its id.
    bool Write(CMyFile& file, bool bIdsOnly) const;
    // Appends the record's entries. With ids only, each id becomes a pair holding that id (value and
    // third value 0): nothing binds these ids, so they are kept as integers and written back as they
    // came. Fails (the list unchanged) on an unknown version, a count the file cannot hold, a
    // damaged entry or a short record.
    bool Read(CMyFile& file, bool bIdsOnly);

    // An entry is at least one int32 (ids only) or a version-1 pair (12 bytes); a count of 0 or less
    // is an empty list (a negative count has always meant none).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(CURRENT_VERSION, CURRENT_VERSION);
        const uint32_t nMinBytes = v.Mode() == CIdValuePair::IDS_ONLY ? 4u : 12u;
        v.List("entry", RecordCount{MAX_ENTRIES, nMinBytes, ERecordListCommit::Append, true}, self.m_pairs...);
    }

private:
    std::vector<CIdValuePair> m_pairs;
};
