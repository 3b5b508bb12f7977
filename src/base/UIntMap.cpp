/*
 * Looks up, removes, saves and loads entries of a flat array sorted by key. Lookups and removal
 * bisect through LowerBound, which is correct only while keys are ascending and unique, so each
 * change has to keep that order. Loading builds a complete merged array on the side and moves it
 * into place as its last step, which is why a failed load leaves the map untouched.
 */
#include "base/UIntMap.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <utility>
#include <vector>

CUIntMap& CUIntMap::operator=(const CUIntMap& other)
{
    if (this != &other)
        m_map = other.m_map;
    return *this;
}

// Returns the first entry whose key is not below the given one. That may be the end or a larger
// key (with keys 3 and 7, asking for 5 gives 7), so callers must check both before using it.
CUIntMap::Map::iterator CUIntMap::LowerBound(uint32_t key)
{
    return std::lower_bound(m_map.begin(), m_map.end(), key,
                            [](const std::pair<uint32_t, int32_t>& e, uint32_t k) { return e.first < k; });
}

CUIntMap::Map::const_iterator CUIntMap::LowerBound(uint32_t key) const
{
    return std::lower_bound(m_map.begin(), m_map.end(), key,
                            [](const std::pair<uint32_t, int32_t>& e, uint32_t k) { return e.first < k; });
}

bool CUIntMap::Find(uint32_t key, int32_t& value) const
{
    const auto it = LowerBound(key);
    if (it == m_map.end() || it->first != key)
        return false;
    value = it->second;
    return true;
}

bool CUIntMap::Find(uint32_t key, uint32_t& value) const
{
    const auto it = LowerBound(key);
    if (it == m_map.end() || it->first != key)
        return false;
    // The bits are kept: a stored -1 comes back as 0xFFFFFFFF.
    value = static_cast<uint32_t>(it->second);
    return true;
}

bool CUIntMap::Remove(uint32_t key)
{
    const auto it = LowerBound(key);
    if (it == m_map.end() || it->first != key)
        return false;
    m_map.erase(it);
    return true;
}

bool CUIntMap::Write(CMyFile& file) const
{
    bool ok = file.Write(int32_t{1});
    // The write stands before "&& ok" so that it is still attempted after an earlier failure,
    // while the result stays false.
    ok = file.Write(static_cast<int32_t>(m_map.size())) && ok;
    for (const auto& [key, value] : m_map)
    {
        ok = file.Write(key) && ok;
        ok = file.Write(value) && ok;
    }
    return ok;
}

bool CUIntMap::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version) || version != 1)
    {
        WLIB_Log(75, "CUIntMap::Read: unknown version %d\n", version);
        return false;
    }
    int32_t count = 0;
    // An entry takes 8 bytes, 4 for the key and 4 for the value. The check has to come before the
    // count sizes the vector.
    if (!file.Read(count) || !WLIB_CountFits(file, count, 8))
    {
        WLIB_Log(75, "CUIntMap::Read: bad count %d\n", count);
        return false;
    }
    std::vector<std::pair<uint32_t, int32_t>> entries(static_cast<size_t>(count));
    for (auto& [key, value] : entries)
    {
        if (!file.Read(key) || !file.Read(value))
        {
            WLIB_Log(75, "CUIntMap::Read: record ends early\n");
            return false;
        }
    }
    // As if set one by one: a later entry of the record wins over an earlier one of the same key, and
    // the record over the map. Sorted by key (stable: the record's order kept among equal keys), the
    // last of each key taken, then merged with the map's entries.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::pair<uint32_t, int32_t>& a, const std::pair<uint32_t, int32_t>& b) {
                         return a.first < b.first;
                     });
    Map fromFile;
    fromFile.reserve(entries.size());
    for (const auto& e : entries)
    {
        // A record of (5,1), (2,9), (5,3) is sorted to (2,9), (5,1), (5,3) and shrinks here to
        // (2,9), (5,3).
        if (!fromFile.empty() && fromFile.back().first == e.first)
            fromFile.back().second = e.second;
        else
            fromFile.push_back(e);
    }
    Map merged;
    merged.reserve(m_map.size() + fromFile.size());
    auto a = m_map.begin();
    auto b = fromFile.begin();
    while (a != m_map.end() || b != fromFile.end())
    {
        // The end tests come before either iterator is read. On equal keys the map's entry is
        // skipped and the record's taken: (1,10), (5,20) merged with (5,3) gives (1,10), (5,3).
        if (b == fromFile.end() || (a != m_map.end() && a->first < b->first))
            merged.push_back(*a++);
        else
        {
            if (a != m_map.end() && a->first == b->first)
                ++a;
            merged.push_back(*b++);
        }
    }
    m_map = std::move(merged);
    return true;
}
