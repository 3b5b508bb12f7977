/*
 * Looks keys up through a string view, which the map's transparent comparison accepts, so that a
 * std::u16string is built only when Set inserts a new key.
 */
#include "base/WideStrToIntMap.h"

#include <string_view>

void CWideStrToIntMap::Set(const char16_t* pwszKey, int32_t value)
{
    if (!pwszKey)
        return;
    auto it = m_map.find(std::u16string_view(pwszKey));
    if (it != m_map.end())
        it->second = value;
    else
        m_map.emplace(pwszKey, value);
}

bool CWideStrToIntMap::Get(const char16_t* pwszKey, int32_t& value) const
{
    if (!pwszKey)
        return false;
    auto it = m_map.find(std::u16string_view(pwszKey));
    if (it == m_map.end())
        return false;
    value = it->second;
    return true;
}
