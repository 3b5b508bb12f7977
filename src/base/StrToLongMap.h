// CStrToLongMap: an ordered map from an 8-bit text key to a signed 32-bit value, with a record.
//
// Record (version 1): int32 version, int32 count, then per entry in ascending key order the key text
// with its 0 byte and the int32 value. Keys compare as unsigned bytes, a proper prefix first; a key
// read from a record has at most 1,024 characters. A null key is not stored and never found.
#pragma once

#include "base/MapRecords.h"

#include <cstdint>

class CMyFile;

class CStrToLongMap
{
public:
    using Map = TextToIntMap;

    CStrToLongMap() = default;
    CStrToLongMap(const CStrToLongMap&) = default;
    CStrToLongMap& operator=(const CStrToLongMap&) = default;
    virtual ~CStrToLongMap() = default;

    // Inserts a copy of the key or replaces its value.
    void Set(const char* pszKey, int32_t value);
    // False when the key is absent (the value is left as it was), else stores the value.
    bool Get(const char* pszKey, int32_t& value) const;
    void Clear() { m_map.clear(); }

    int GetCount() const { return static_cast<int>(m_map.size()); }
    Map::const_iterator begin() const { return m_map.begin(); }
    Map::const_iterator end() const { return m_map.end(); }

    // True when everything was written.
    bool Write(CMyFile& file) const;
    // Sets every entry of the record (a key already present takes the file's value). Fails on a
    // version other than 1, a count the file cannot hold or a bad text; then nothing is changed.
    bool Read(CMyFile& file);

private:
    Map m_map;
};
