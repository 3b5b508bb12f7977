/*
 * Keeps texts in a std::map by 32-bit key and leaves the record form and the bounded copy to the
 * MAPRECORD functions.
 */
#include "base/IntToStrMap.h"

void CIntToStrMap::Set(int32_t key, const char* pszText)
{
    m_map[key] = pszText ? pszText : "";
}

bool CIntToStrMap::Get(int32_t key, char* pszDest, int nSize) const
{
    return MAPRECORD_CopyText(m_map, key, pszDest, nSize);
}

const char* CIntToStrMap::Find(int32_t key) const
{
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : it->second.c_str();
}

bool CIntToStrMap::Write(CMyFile& file) const
{
    return MAPRECORD_WriteIntToText(file, m_map);
}

bool CIntToStrMap::Read(CMyFile& file)
{
    std::vector<std::pair<int32_t, std::string>> entries;
    if (!MAPRECORD_ReadIntToText(file, entries, m_pszLogName))
        return false;
    // Reached only after the whole record was read; a key that occurs twice ends with its later
    // text.
    for (auto& [key, text] : entries)
        m_map[key] = std::move(text);
    return true;
}
