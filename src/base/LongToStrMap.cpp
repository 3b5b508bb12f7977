/*
 * Stores and finds texts by 32-bit key, and passes record reading and writing to the shared
 * MAPRECORD functions.
 */
#include "base/LongToStrMap.h"

void CLongToStrMap::Set(int32_t key, const char* pszText)
{
    m_map[key] = pszText ? pszText : "";
}

bool CLongToStrMap::Get(int32_t key, char* pszDest, int nSize) const
{
    return MAPRECORD_CopyText(m_map, key, pszDest, nSize);
}

const char* CLongToStrMap::Find(int32_t key) const
{
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : it->second.c_str();
}

bool CLongToStrMap::Write(CMyFile& file) const
{
    return MAPRECORD_WriteIntToText(file, m_map);
}

bool CLongToStrMap::Read(CMyFile& file)
{
    std::vector<std::pair<int32_t, std::string>> entries;
    if (!MAPRECORD_ReadIntToText(file, entries, "CLongToStrMap"))
        return false;
    // The entries were gathered aside first, so a record that fails partway changes nothing in the
    // map.
    for (auto& [key, text] : entries)
        m_map[key] = std::move(text);
    return true;
}
