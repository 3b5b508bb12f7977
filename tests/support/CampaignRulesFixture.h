// A small campaign built through the model's own operations, for the tests of the campaign rules:
// nations with capitals, cities, persons registered in their cities, rulers and spouses.
#pragma once

#include "base/RandStream.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEventListener.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <memory>
#include <string>
#include <vector>

namespace rules
{

// Records the campaign's events.
class CRecordingListener : public CCampaignEventListener
{
public:
    void OnPersonDied(CPerson* p, int32_t nCause) override { died.push_back({p ? p->GetId() : -1, nCause}); }
    void OnPersonCameOfAge(CPerson* p) override { cameOfAge.push_back(p ? p->GetId() : -1); }
    void OnChildBorn(CPerson* p) override { born.push_back(p ? p->GetId() : -1); }
    void OnWorldArmyRemoved(CWorldArmy*) override {}
    std::vector<std::pair<int32_t, int32_t>> died; // id, cause
    std::vector<int32_t> cameOfAge;
    std::vector<int32_t> born;
};

struct World
{
    std::unique_ptr<CCampaignData> c = std::make_unique<CCampaignData>(7);
    CRecordingListener listener;

    explicit World(int32_t nYear = -270, int32_t nMonth = 5)
    {
        c->GetDate() = CDate(nYear, nMonth);
        c->SetListener(&listener, false);
    }
    ~World() { c->SetListener(nullptr, false); }

    int32_t Year() const { return c->GetDate().GetYear(); }

    CNation* AddNation(int32_t nId)
    {
        CNation* n = c->NewNation(nId);
        n->m_nColour = nId;
        return n;
    }

    CCastle* AddCity(int32_t nId, CNation* pOwner, bool bCapital)
    {
        auto* city = new CCastle();
        city->SetId(nId);
        city->SetCampaign(c.get());
        c->GetCastles().Add(city);
        if (pOwner)
        {
            city->SetOwnerNation(pOwner);
            pOwner->GetOwnCities().Add(city);
            if (bCapital)
                pOwner->m_nCapitalId = nId;
        }
        return city;
    }

    // A person of that job and age, registered in the city (officers join its generals).
    CPerson* AddPerson(CCastle* pCity, int32_t nJob, int32_t nAge, bool bMale = true)
    {
        CPerson* p = c->NewPerson();
        p->m_nBirthYear = Year() - nAge;
        p->SetJob(nJob);
        p->m_nMale = bMale ? 1 : 0;
        p->m_JoinDate = CDate(Year() - 1, 0);
        if (pCity)
            pCity->RegisterPerson(p);
        return p;
    }

    CPerson* AddRuler(CNation* n, CCastle* pCapital, int32_t nAge, bool bMale = true)
    {
        CPerson* p = AddPerson(pCapital, PERSON_JOB_RULER, nAge, bMale);
        n->SetRuler(p, false);
        return p;
    }

    static void Marry(CPerson* a, CPerson* b)
    {
        a->m_nSpouseId = b->GetId();
        b->m_nSpouseId = a->GetId();
    }

    bool Has(int32_t nId) const { return c->GetPersons().FindById(nId) != nullptr; }
};

// The value the next WLIB_RandomInt(lo, hi) on stream 0 gives, without drawing it.
inline int PeekRandomInt(int lo, int hi)
{
    CRandStream s(WLIB_GetRandomState(0));
    const int d = s.Next();
    return lo + static_cast<int>(static_cast<int64_t>(d) * (hi - lo + 1) / 32768);
}

// Seeds stream 0 with the first seed from nFrom on whose next draw of WLIB_RandomInt(lo, hi) is r.
inline uint32_t SeedForDraw(int lo, int hi, int r, uint32_t nFrom = 1)
{
    for (uint32_t seed = nFrom; seed < nFrom + 5000000u; ++seed)
    {
        WLIB_SeedRandom(0, seed);
        if (PeekRandomInt(lo, hi) == r)
            return seed;
    }
    return 0;
}

} // namespace rules
