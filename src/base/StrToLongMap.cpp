#include "base/StrToLongMap.h"

#include <string_view>

void CStrToLongMap::Set(const char* pszKey, int32_t value)
{
    if (!pszKey)
        return;
    auto it = m_map.find(std::string_view(pszKey));
    if (it != m_map.end())
        it->second = value;
    else
        m_map.emplace(pszKey, value);
}

bool CStrToLongMap::Get(const char* pszKey, int32_t& value) const
{
    if (!pszKey)
        return false;
    auto it = m_map.find(std::string_view(pszKey));
    if (it == m_map.end())
        return false;
    value = it->second;
    return true;
}

bool CStrToLongMap::Write(CMyFile& file) const
{
    return MAPRECORD_WriteTextToInt(file, m_map);
}

bool CStrToLongMap::Read(CMyFile& file)
{
    std::vector<std::pair<std::string, int32_t>> entries;
    if (!MAPRECORD_ReadTextToInt(file, entries, "CStrToLongMap"))
        return false;
    for (auto& [key, value] : entries)
        m_map[std::move(key)] = value;
    return true;
}
