// CResidentTable: whether a city lists a person among its residents, for one pass over the campaign
// that asks it of many persons (CPersonList::Contains walks the city's list each time). A city's
// resident list is read once, when the city is first asked about, into a sorted array; a pass that
// appends a resident mirrors it with Add. The answers are those of the lists as long as the pass
// changes them in no other way. Persons and cities are only compared, never read, except the lists
// of the cities asked about.
#pragma once

#include "base/FlatKeyTable.h"
#include "campaign/Castle.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CResidentTable
{
public:
    bool Contains(const CCastle& city, const CPerson* pPerson)
    {
        if (!pPerson)
            return false;
        const std::vector<const CPerson*>& residents = m_residents[IndexOf(city)];
        return std::binary_search(residents.begin(), residents.end(), pPerson, std::less<const CPerson*>());
    }
    // The pass appended the person to the city's residents.
    void Add(const CCastle& city, const CPerson* pPerson)
    {
        const uint32_t* pIndex = m_index.Find(CFlatKeySet::Word(&city));
        if (!pPerson || !pIndex)
            return; // a city not read yet has him in its list when it is
        std::vector<const CPerson*>& residents = m_residents[*pIndex];
        residents.insert(std::lower_bound(residents.begin(), residents.end(), pPerson, std::less<const CPerson*>()),
                         pPerson);
    }

private:
    uint32_t IndexOf(const CCastle& city)
    {
        const uint64_t nCity = CFlatKeySet::Word(&city);
        if (const uint32_t* pIndex = m_index.Find(nCity))
            return *pIndex;
        const auto nIndex = static_cast<uint32_t>(m_residents.size());
        m_index.Insert(nCity, nIndex);
        std::vector<const CPerson*>& residents = m_residents.emplace_back();
        for (const CPerson* p : city.GetResidentList())
            if (p)
                residents.push_back(p);
        std::sort(residents.begin(), residents.end(), std::less<const CPerson*>());
        return nIndex;
    }

    CFlatKeyTable<uint32_t> m_index;                     // city -> its place in m_residents
    std::vector<std::vector<const CPerson*>> m_residents; // each city's residents, sorted by address
};
