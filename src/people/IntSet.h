// CIntSet: an ordered set of signed 32-bit integers (ascending, no duplicates) that reads and writes
// itself. Nations keep their treaty partners, enemies and broken treaties in such sets.
//
// Record (version 2): int32 version, int32 count, the values in ascending order. Version 1 has the
// same layout.
#pragma once

#include "base/RecordFields.h"

#include <cstdint>
#include <initializer_list>
#include <set>

class CMyFile;

class CIntSet
{
public:
    using Set = std::set<int32_t>;
    static constexpr const char* RECORD_NAME = "CIntSet";
    static constexpr int32_t CURRENT_VERSION = 2;
    static constexpr int32_t MAX_VALUES = 1000000;

    CIntSet() = default;
    CIntSet(std::initializer_list<int32_t> values) : m_set(values) {}

    bool Contains(int32_t value) const { return m_set.count(value) != 0; }
    // True when the value was not yet held.
    bool Insert(int32_t value) { return m_set.insert(value).second; }
    // True when the value was held.
    bool Remove(int32_t value) { return m_set.erase(value) != 0; }
    void Clear() { m_set.clear(); }
    int GetCount() const { return static_cast<int>(m_set.size()); }
    bool IsEmpty() const { return m_set.empty(); }
    Set::const_iterator begin() const { return m_set.begin(); }
    Set::const_iterator end() const { return m_set.end(); }
    bool operator==(const CIntSet& other) const { return m_set == other.m_set; }

    bool Write(CMyFile& file) const;
    // Empties the set, then reads versions 1 and 2 (a repeated value is kept once). Fails on an
    // unknown version, a count the file cannot hold or a short record; the set is then empty.
    bool Read(CMyFile& file);

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(CURRENT_VERSION, 1);
        v.List("value", RecordCount{MAX_VALUES, 4}, self.m_set...);
    }

private:
    Set m_set;
};
