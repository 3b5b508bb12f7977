// TLongToFnInfoMap: an ordered map from an int32 key to an owned information record, the shape shared by
// CLongToActionFnInfoMap and CLongToPrecondFnInfoMap.
//
// Record, version 1: int32 version, int32 count, then per entry in ascending key order the int32 key
// and the information record. Reading stores a copy of each record under its key; a later entry with
// a key already present replaces the earlier one.
#pragma once

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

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
    bool Write(CMyFile& file) const
    {
        bool ok = file.Write(int32_t{1});
        ok = file.Write(static_cast<int32_t>(m_map.size())) && ok;
        for (const auto& [key, pInfo] : m_map)
        {
            ok = file.Write(key) && ok;
            ok = pInfo->Write(file) && ok;
        }
        return ok;
    }

    // Adds the record's entries. False (with a log line) on a version other than 1 (nothing more is
    // read), a count the file cannot hold, or an entry that does not read; entries read before a bad
    // one are kept.
    bool Read(CMyFile& file)
    {
        int32_t nVersion = -1;
        if (!file.Read(nVersion) || nVersion != 1)
        {
            WLIB_Log(75, "%s::Read: unknown version %d\n", LogName(), nVersion);
            return false;
        }
        int32_t nCount = -1;
        if (!file.Read(nCount) || nCount > MAX_RECORD_COUNT || !WLIB_CountFits(file, nCount, MIN_ENTRY_BYTES))
        {
            WLIB_Log(75, "%s::Read: bad count %d\n", LogName(), nCount);
            return false;
        }
        for (int32_t i = 0; i < nCount; ++i)
        {
            int32_t key = 0;
            TInfo info;
            if (!file.Read(key) || !info.Read(file))
            {
                WLIB_Log(75, "%s::Read: entry %d of %d does not read\n", LogName(), i, nCount);
                return false;
            }
            SetAt(key, info);
        }
        return true;
    }

protected:
    virtual const char* LogName() const { return "TLongToFnInfoMap"; }

private:
    Map m_map;
};
