/*
 * Stores and finds integers by C-string key, ignoring null keys.
 */
#include "base/StrToIntMap.h"

#include <string_view>

void CStrToIntMap::Set(const char* pszKey, int32_t value)
{
    if (!pszKey)
        return;
    // Looked up first because emplace would leave an existing key's value unchanged; a key copy is
    // made only for new entries.
    auto it = m_map.find(std::string_view(pszKey));
    if (it != m_map.end())
        it->second = value;
    else
        m_map.emplace(pszKey, value);
}

bool CStrToIntMap::Get(const char* pszKey, int32_t& value) const
{
    if (!pszKey)
        return false;
    auto it = m_map.find(std::string_view(pszKey));
    if (it == m_map.end())
        return false;
    value = it->second;
    return true;
}
