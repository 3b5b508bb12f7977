#include "base/UIntMap.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <utility>
#include <vector>

CUIntMap& CUIntMap::operator=(const CUIntMap& other)
{
    if (this != &other)
        m_map = other.m_map;
    return *this;
}

bool CUIntMap::Find(uint32_t key, int32_t& value) const
{
    auto it = m_map.find(key);
    if (it == m_map.end())
        return false;
    value = it->second;
    return true;
}

bool CUIntMap::Find(uint32_t key, uint32_t& value) const
{
    auto it = m_map.find(key);
    if (it == m_map.end())
        return false;
    value = static_cast<uint32_t>(it->second);
    return true;
}

bool CUIntMap::Write(CMyFile& file) const
{
    bool ok = file.Write(int32_t{1});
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
    for (const auto& [key, value] : entries)
        m_map[key] = value;
    return true;
}
