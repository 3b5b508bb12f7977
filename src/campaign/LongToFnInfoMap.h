// TLongToFnInfoMap: an ordered map from an int32 key to an owned information record, the shape shared by
// CLongToActionFnInfoMap and CLongToPrecondFnInfoMap.
//
// Record, version 1: int32 version, int32 count, then per entry in ascending key order the int32 key
// and the information record. Reading stores each record under its key; a later entry with a key
// already present replaces the earlier one. The fields are declared once (VisitRecord).
#pragma once

#include "base/MyFile.h"
#include "base/RecordFields.h"

#include <cstdint>
#include <map>
#include <memory>

template <class TInfo> class TLongToFnInfoMap
{
public:
    using Map = std::map<int32_t, std::unique_ptr<TInfo>>;

    // Entries a record may hold; catalogues hold a few hundred at most.
    static constexpr int32_t MAX_RECORD_COUNT = 100000;
    // Fewest bytes one entry takes in a file: key, version, ids, two 0 bytes and 34 flags (version 3).
    static constexpr uint32_t MIN_ENTRY_BYTES = 4 + 4 + 8 + 2 + 34;

    TLongToFnInfoMap() = default;
    TLongToFnInfoMap(const TLongToFnInfoMap&) = delete;
    TLongToFnInfoMap& operator=(const TLongToFnInfoMap&) = delete;
    virtual ~TLongToFnInfoMap() = default; // frees the records

    // Stores a newly allocated copy of the record under the key (replacing and freeing an older one).
    void SetAt(int32_t key, const TInfo& info) { m_map[key] = std::make_unique<TInfo>(info); }
    // The record under the key, or null.
    const TInfo* Find(int32_t key) const
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : it->second.get();
    }
    // Frees every record and empties the map.
    void Clear() { m_map.clear(); }

    int GetCount() const { return static_cast<int>(m_map.size()); }
    typename Map::const_iterator begin() const { return m_map.begin(); }
    typename Map::const_iterator end() const { return m_map.end(); }

    bool operator==(const TLongToFnInfoMap& other) const
    {
        if (m_map.size() != other.m_map.size())
            return false;
        for (auto a = m_map.begin(), b = other.m_map.begin(); a != m_map.end(); ++a, ++b)
            if (a->first != b->first || !(*a->second == *b->second))
                return false;
        return true;
    }

    // True when everything was written.
    bool Write(CMyFile& file) const { return RECORD_Write(*this, file); }

    // Adds the record's entries. False (with a log line) on a version other than 1 (nothing more is
    // read), a count the file cannot hold, or an entry that does not read; entries read before a bad
    // one are kept (read in place: the map's entries replace each other by key and are not taken back).
    bool Read(CMyFile& file) { return RECORD_ReadInPlace(*this, file); }

    // The record's fields, declared once (base/RecordFields.h).
    static constexpr const char* RECORD_NAME = "TLongToFnInfoMap";
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(1, 1);
        v.Map("entry", RecordCount{MAX_RECORD_COUNT, MIN_ENTRY_BYTES, ERecordListCommit::Append}, self.m_map...);
    }

private:
    Map m_map;
};
