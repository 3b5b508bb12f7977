// CStrToIntMap: an ordered map from an 8-bit text key to a signed 32-bit value (no record). Modes and
// dialogs give their image names small integer ids with it.
//
// Keys are compared as unsigned bytes, a proper prefix first. A null key is not stored and never found.
#pragma once

#include "base/MapRecords.h"

#include <cstdint>

class CStrToIntMap
{
public:
    using Map = TextToIntMap;

    CStrToIntMap() = default;
    CStrToIntMap(const CStrToIntMap&) = default;
    CStrToIntMap& operator=(const CStrToIntMap&) = default;
    virtual ~CStrToIntMap() = default;

    // Inserts a copy of the key or replaces its value.
    void Set(const char* pszKey, int32_t value);
    // False when the key is absent (the value is left as it was), else stores the value.
    bool Get(const char* pszKey, int32_t& value) const;
    void Clear() { m_map.clear(); }

    int GetCount() const { return static_cast<int>(m_map.size()); }
    Map::const_iterator begin() const { return m_map.begin(); }
    Map::const_iterator end() const { return m_map.end(); }

protected:
    Map m_map;
};
