// CResidentTable: whether a city lists a person among its residents, for one pass over the campaign
// that asks it of many persons. CPersonList::Contains walks the city's list from its start each time;
// here each city's list is walked at most once in the pass, only as far as a question needs (the
// residents passed are remembered), so the pass reads no more of the lists than the first questions
// would. A pass that appends a resident mirrors it with Add. The answers are those of the lists as
// long as the pass changes them in no other way. Persons and cities are only compared, never read,
// except the lists of the cities asked about.
#pragma once

#include "base/FlatKeyTable.h"
#include "campaign/Castle.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class CResidentTable
{
public:
    bool Contains(const CCastle& city, const CPerson* pPerson)
    {
        if (!pPerson)
            return false;
        SCity& c = CityOf(city);
        if (c.Holds(pPerson))
            return true;
        const auto end = c.pList->GetEntries().end();
        while (c.next != end)
        {
            const CPerson* p = c.next->pPerson;
            ++c.next;
            if (p)
            {
                c.Note(p);
                if (p == pPerson)
                    return true;
            }
        }
        return false;
    }
    // The pass appended the person to the city's residents.
    void Add(const CCastle& city, const CPerson* pPerson)
    {
        if (pPerson)
            CityOf(city).Note(pPerson);
    }

private:
    struct SCity
    {
        static constexpr size_t SMALL = 32; // residents searched one by one up to this many
        const CPersonList* pList = nullptr;
        CPersonList::EntryList::const_iterator next; // the first entry not walked yet
        std::vector<const CPerson*> passed;          // the residents walked (and added), while few
        std::unique_ptr<CFlatKeySet> pMany;          // them all, once there are more

        bool Holds(const CPerson* p) const
        {
            return pMany ? pMany->Contains(CFlatKeySet::Word(p)) : std::find(passed.begin(), passed.end(), p) != passed.end();
        }
        void Note(const CPerson* p)
        {
            if (pMany)
            {
                pMany->Insert(CFlatKeySet::Word(p));
                return;
            }
            passed.push_back(p);
            if (passed.size() > SMALL)
            {
                pMany = std::make_unique<CFlatKeySet>(passed.size() * 2);
                for (const CPerson* q : passed)
                    pMany->Insert(CFlatKeySet::Word(q));
                passed.clear();
            }
        }
    };
    SCity& CityOf(const CCastle& city)
    {
        const uint64_t nCity = CFlatKeySet::Word(&city);
        if (const uint32_t* pIndex = m_index.Find(nCity))
            return m_cities[*pIndex];
        m_index.Insert(nCity, static_cast<uint32_t>(m_cities.size()));
        SCity& c = m_cities.emplace_back();
        c.pList = &city.GetResidentList();
        c.next = c.pList->GetEntries().begin();
        return c;
    }

    CFlatKeyTable<uint32_t> m_index; // city -> its place in m_cities
    std::vector<SCity> m_cities;
};
