// CUIntMap: an ordered map from an unsigned 32-bit key to a signed 32-bit value, with a record.
//
// Record (version 1): int32 version, int32 count, then per entry in ascending key order the key
// (uint32) and the value (int32).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CMyFile;

class CUIntMap
{
public:
    // The entries in ascending key order, each key once (a flat array: a map that is written once
    // in key order, as the cost floods write their reach maps of tens of thousands of cells, takes
    // no allocation per entry and is searched by bisection).
    using Map = std::vector<std::pair<uint32_t, int32_t>>;

    CUIntMap() = default;
    CUIntMap(const CUIntMap& other) = default;
    CUIntMap& operator=(const CUIntMap& other); // replaces all entries with copies of the other's
    virtual ~CUIntMap() = default;

    // Inserts the key or replaces its value.
    void Set(uint32_t key, int32_t value)
    {
        // Keys set in ascending order go to the end at once.
        if (m_map.empty() || key > m_map.back().first)
        {
            m_map.emplace_back(key, value);
            return;
        }
        const auto it = LowerBound(key);
        if (it != m_map.end() && it->first == key)
            it->second = value;
        else
            m_map.emplace(it, key, value);
    }
    // False when the key is absent (the value is left as the caller set it), else stores the value.
    bool Find(uint32_t key, int32_t& value) const;
    bool Find(uint32_t key, uint32_t& value) const; // the value's bits, for maps used with unsigned values
    bool Contains(uint32_t key) const
    {
        const auto it = LowerBound(key);
        return it != m_map.end() && it->first == key;
    }
    // False when the key is absent, else erases the entry.
    bool Remove(uint32_t key);
    void Clear() { m_map.clear(); }

    int GetCount() const { return static_cast<int>(m_map.size()); }
    bool IsEmpty() const { return m_map.empty(); }
    Map::const_iterator begin() const { return m_map.begin(); }
    Map::const_iterator end() const { return m_map.end(); }

    // True when everything was written.
    bool Write(CMyFile& file) const;
    // Sets every entry of the record (a key already present takes the file's value). Fails on a
    // version other than 1 or a count the file cannot hold; then nothing is changed.
    bool Read(CMyFile& file);

private:
    Map::iterator LowerBound(uint32_t key);
    Map::const_iterator LowerBound(uint32_t key) const;

    Map m_map;
};
