/*
 * Looks up a folder's portrait list, filling the cache on the first request.
 */
#include "people/PortraitLists.h"

#include "people/Person.h"

const std::vector<std::string>& CPortraitLists::Get(const std::string& strFolder)
{
    auto it = m_lists.find(strFolder);
    if (it == m_lists.end())
        it = m_lists.emplace(strFolder, PERSON_ListPortraits(strFolder)).first;
    // Map insertions do not move existing entries, so the reference holds until Clear.
    return it->second;
}
