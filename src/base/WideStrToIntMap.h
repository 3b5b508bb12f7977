// CWideStrToIntMap: an ordered map from a 16-bit (UTF-16) text key to a signed 32-bit value (no
// record). The localised text manager maps text keys to text ids with it.
//
// Keys are compared as unsigned 16-bit units, a proper prefix first. A null key is not stored and never
// found.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CWideStrToIntMap
{
public:
    using Map = std::map<std::u16string, int32_t, std::less<>>;

    CWideStrToIntMap() = default;
    CWideStrToIntMap(const CWideStrToIntMap&) = default;
    CWideStrToIntMap& operator=(const CWideStrToIntMap&) = default;
    virtual ~CWideStrToIntMap() = default;

    // Inserts a copy of the key or replaces its value.
    void Set(const char16_t* pwszKey, int32_t value);
    // False when the key is absent (the value is left as it was), else stores the value.
    bool Get(const char16_t* pwszKey, int32_t& value) const;
    void Clear() { m_map.clear(); }

    int GetCount() const { return static_cast<int>(m_map.size()); }
    Map::const_iterator begin() const { return m_map.begin(); }
    Map::const_iterator end() const { return m_map.end(); }

private:
    Map m_map;
};
