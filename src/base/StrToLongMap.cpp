/*
 * Saves and loads the map through the shared text-to-int record helpers.
 */
#include "base/StrToLongMap.h"

bool CStrToLongMap::Write(CMyFile& file) const
{
    return MAPRECORD_WriteTextToInt(file, m_map);
}

bool CStrToLongMap::Read(CMyFile& file)
{
    // Collected apart so that a failed read leaves the map untouched.
    std::vector<std::pair<std::string, int32_t>> entries;
    if (!MAPRECORD_ReadTextToInt(file, entries, "CStrToLongMap"))
        return false;
    // Merges: existing keys are overwritten, others stay.
    for (auto& [key, value] : entries)
        m_map[std::move(key)] = value;
    return true;
}
