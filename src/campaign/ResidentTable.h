// CResidentTable: whether a city lists a person among its residents, for one pass over the campaign
// that asks it of many persons (CPersonList::Contains walks the city's whole list each time). A
// city's resident list is read once, when the city is first asked about; a pass that appends a
// resident mirrors it with Add. The answers are those of the lists as long as the pass changes them
// in no other way. Persons and cities are only compared, never read, except the lists of the cities
// asked about.
#pragma once

#include "base/FlatKeyTable.h"
#include "campaign/Castle.h"
#include "people/PersonList.h"

class CResidentTable
{
public:
    bool Contains(const CCastle& city, const CPerson* pPerson)
    {
        if (!pPerson)
            return false;
        const uint64_t nCity = CFlatKeySet::Word(&city);
        if (m_residents.Insert(nCity, 0)) // (city, 0): the city's list has been read
            for (const CPerson* p : city.GetResidentList())
                if (p)
                    m_residents.Insert(nCity, CFlatKeySet::Word(p));
        return m_residents.Contains(nCity, CFlatKeySet::Word(pPerson));
    }
    // The pass appended the person to the city's residents.
    void Add(const CCastle& city, const CPerson* pPerson)
    {
        const uint64_t nCity = CFlatKeySet::Word(&city);
        if (pPerson && m_residents.Contains(nCity, 0))
            m_residents.Insert(nCity, CFlatKeySet::Word(pPerson));
    }

private:
    CFlatKeySet m_residents; // (city, resident) pairs
};
