// CNation: the computer nation's management of its own cities and officials: rewards for a ruler and
// a prime minister whose subordinates are pleased with them, popularity for pleased governors, self
// control for governors who thrive on it, taxes or gold for the cities of pleased governors, arenas
// and new governors for large discontented cities, support for poor cities and the building
// programmes of the nation's policy. All money moves between the capital's treasury and the other
// cities' treasuries.
//
// Without a capital only the steps that move no money run (rewards, popularity, self control);
// without a ruler his reward is skipped and the governor review divides by 1. Both are logged.
#include "people/Nation.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"

#include <algorithm>

namespace
{
// Satisfaction causes of the person memory read here.
constexpr int DOMESTIC_CAUSE_POPULARITY = 2;
constexpr int DOMESTIC_CAUSE_PAY = 3;
constexpr int DOMESTIC_CAUSE_SELF_GOVERNMENT = 7;
constexpr int DOMESTIC_CAUSE_SUPERIOR = 8;
// The popularity cause of a reward.
constexpr int32_t DOMESTIC_POPULARITY_CAUSE_REWARD = 5;

constexpr int32_t DOMESTIC_REWARD = 100;
constexpr int32_t DOMESTIC_CAPITAL_FLOOR = 3000;    // arenas, governors and support need this much
constexpr int32_t DOMESTIC_BUILDING_FLOOR = 5000;   // building programmes need more than this

// A person whose satisfaction rose on average over the newest four months for the cause.
bool DomesticIsPleased(const CPerson& p, int nCause)
{
    return p.GetMemory().GetAverageSatisfactionChange(nCause, 4) > 0.0;
}

// g gold from the capital to a city; the capital's reserve never exceeds its treasury afterwards.
void DomesticPay(CCastle& capital, CCastle& city, int32_t g)
{
    city.GetResources().m_nTreasury += g;
    capital.GetResources().m_nTreasury -= g;
    CCastleResource& r = capital.GetResources();
    if (r.m_nReservedGold > r.m_nTreasury)
        r.m_nReservedGold = r.m_nTreasury;
}

// The capital pays for a building of the city, which the city then starts (and pays from its gold).
void DomesticBuild(CCastle& capital, CCastle& city, int nSlot, int32_t g, const CDate& date)
{
    city.GetResources().m_nTreasury += g;
    city.GetResources().m_nReservedGold += g;
    capital.GetResources().m_nTreasury -= g;
    city.StartBuildingConstruction(nSlot, date, g);
}

// The nation's cities, in the nation's order.
void DomesticCollectCities(const CNation& nation, CCastleList& out)
{
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
            out.Add(e.pObject);
}

struct SDomesticProgramme
{
    int nSlot;
    int nCountColumn; // 0 markets, 1 barracks, 2 arenas, 3 libraries
};
} // namespace

void CNation::ManageInternalAffairs()
{
    CCastle* C = GetCapital();
    if (!C)
        WLIB_Log(100, "CNation::ManageInternalAffairs(nation:%d): no capital; no money moves\n", m_nId);
    if (!m_pRuler)
        WLIB_Log(WLIB_LOG_TRACE, "CNation::ManageInternalAffairs(nation:%d): no ruler; his reward is skipped\n", m_nId);

    // 1. Survey of the residents of every own city.
    CPersonList rulerGroup;
    CPersonList primeMinisterGroup;
    CPersonList selfGovernmentGroup;
    CPersonList payGroup;
    CPersonList popularityGroup;
    for (const auto& e : m_OwnCities)
    {
        if (!e.pObject)
            continue;
        for (CPerson* p : e.pObject->GetResidentList())
        {
            if (!p)
                continue;
            if (DomesticIsPleased(*p, DOMESTIC_CAUSE_SUPERIOR))
                if (const CPerson* pSuperior = p->GetSuperior())
                {
                    if (pSuperior->GetJob() == PERSON_JOB_RULER)
                        rulerGroup.AddTail(p);
                    else if (pSuperior->GetJob() == PERSON_JOB_PRIME_MINISTER)
                        primeMinisterGroup.AddTail(p);
                }
            if (p->IsGovernorOfBaseCity())
            {
                if (DomesticIsPleased(*p, DOMESTIC_CAUSE_SELF_GOVERNMENT))
                    selfGovernmentGroup.AddTail(p);
                if (DomesticIsPleased(*p, DOMESTIC_CAUSE_PAY))
                    payGroup.AddTail(p);
                if (DomesticIsPleased(*p, DOMESTIC_CAUSE_POPULARITY))
                    popularityGroup.AddTail(p);
            }
        }
    }

    // 2. Rewards for good superiors.
    if (rulerGroup.GetCount() > 0 && m_nRewardFund > DOMESTIC_REWARD && m_pRuler)
    {
        CPersonList list;
        list.AddTail(m_pRuler);
        DistributeCivilRewards(list);
    }
    if (primeMinisterGroup.GetCount() > 0 && m_nRewardFund > DOMESTIC_REWARD && m_pPrimeMinister)
    {
        CPersonList list;
        list.AddTail(m_pPrimeMinister);
        DistributeCivilRewards(list);
    }

    // 3. Popularity for pleased governors, most popular first.
    popularityGroup.SortByPopularity();
    for (CPerson* p : popularityGroup)
    {
        if (p->GetJob() == PERSON_JOB_PRIME_MINISTER || p->GetJob() == PERSON_JOB_RULER || p->m_nHonour > 90 ||
            p->m_nLoyalty > 60)
            continue;
        if (m_nRewardFund < DOMESTIC_REWARD)
            break;
        p->AdjustPopularity(DOMESTIC_REWARD, DOMESTIC_POPULARITY_CAUSE_REWARD, __FILE__, __LINE__);
        m_nRewardFund -= DOMESTIC_REWARD;
    }

    // 4. Self control for governors who thrive on it.
    selfGovernmentGroup.SortByPopularity();
    for (CPerson* p : selfGovernmentGroup)
        if (p->IsGovernorOfBaseCity() && p->m_nHonour <= 90 && p->m_nLoyalty <= 75)
            if (CCastle* pCity = p->GetBaseCity())
                pCity->SetControlMode(CCastle::CONTROL_SELF);

    if (!C)
        return;
    const CDate date = m_pCampaign ? m_pCampaign->GetDate() : CDate();
    auto treasury = [C]() { return C->GetResources().m_nTreasury; };

    // 5. Taxes and gold for the cities of paid governors.
    {
        payGroup.SortByPopularity();
        CCastleList payCities;
        for (CPerson* p : payGroup)
            if (CCastle* pCity = p->GetBaseCity())
                payCities.AddUnique(pCity);
        payCities.SortByPopulationDesc();

        bool bComplete = true;
        for (int nSlot : {CCastle::SLOT_BARRACKS, CCastle::SLOT_MARKET, CCastle::SLOT_ARENA, CCastle::SLOT_LIBRARY,
                          CCastle::SLOT_STABLE})
            if (C->IsBuildingSlotEmpty(nSlot))
            {
                bComplete = false;
                break;
            }
        int32_t r = 3000;
        if (C->GetPopulation() > 100000)
            r = 2000;
        else if (C->GetPopulation() > 50000)
            r = 1000;
        else if (C->GetPopulation() > 30000)
            r = 750;

        for (CCastle* c : payCities)
        {
            if (c->m_dBasicHappiness > 0.9 || c->GetHappiness() > 60)
            {
                c->m_dTaxRate += 0.03;
                continue;
            }
            if (bComplete || treasury() <= r)
                break;
            DomesticPay(*C, *c, 300);
        }
    }

    // 6. Arenas and governors for large discontented cities.
    {
        CCastleList cities;
        DomesticCollectCities(*this, cities);
        cities.SortByPopulationDesc();
        int nArenas = 1;
        const int32_t nRulerPopularity = m_pRuler ? std::max(1, m_pRuler->m_nPopularity) : 1;
        for (CCastle* c : cities)
        {
            if (treasury() < DOMESTIC_CAPITAL_FLOOR)
                break;
            if (nArenas <= 0 || c->m_dBasicHappiness <= 0.75 || c->GetHappiness() >= 55 ||
                !c->IsBuildingSlotEmpty(CCastle::SLOT_ARENA) || c->GetPopulation() <= 100000)
                continue;
            const int32_t g = c->GetBuildingCost(CCastle::SLOT_ARENA);
            if (g < treasury() - DOMESTIC_CAPITAL_FLOOR)
            {
                DomesticBuild(*C, *c, CCastle::SLOT_ARENA, g, date);
                --nArenas;
            }
            const CPerson* pGovernor = c->GetGovernor();
            const bool bWeak = pGovernor && pGovernor->m_nPoliticalSkill < 50 &&
                               static_cast<double>(pGovernor->m_nPopularity) / nRulerPopularity < 0.15;
            if (pGovernor && !bWeak)
                continue;
            CPersonList candidates;
            c->CollectAvailableGenerals(candidates, true, 3, false);
            candidates.SortByPoliticalSkill();
            CPerson* pCandidate = candidates.GetAt(1);
            if (pCandidate && pCandidate != pGovernor)
                c->AppointGovernor(pCandidate, 1, pCandidate->GetJob(), pCandidate->GetBaseCity());
        }
    }

    // 7. Support for poor cities.
    {
        CCastleList cities;
        DomesticCollectCities(*this, cities);
        cities.SortByPopulationDesc();
        for (CCastle* c : cities)
        {
            if (treasury() < DOMESTIC_CAPITAL_FLOOR)
                break;
            if (c->GetResources().m_nTreasury >= 100)
                continue;
            int32_t g = c->GetPopulation() > 50000 ? 1000 : 500;
            if (treasury() > 15000)
                g *= 2;
            DomesticPay(*C, *c, g);
        }
    }

    // 8. Building programmes by the nation's policy.
    static constexpr struct
    {
        uint32_t dwFlag;
        int anCounts[4]; // markets, barracks, arenas, libraries
    } PROGRAMME_TABLE[] = {
        {0x10, {1, 5, 1, 3}},
        {0x20, {5, 1, 1, 3}},
        {0x40, {3, 1, 5, 1}},
        {0x80, {3, 1, 1, 5}},
    };
    int anCounts[4] = {1, 1, 1, 1};
    for (const auto& row : PROGRAMME_TABLE)
        if (m_dwPolicyFlags & row.dwFlag)
        {
            std::copy(std::begin(row.anCounts), std::end(row.anCounts), anCounts);
            break;
        }
    static constexpr SDomesticProgramme PROGRAMMES[] = {
        {CCastle::SLOT_MARKET, 0}, {CCastle::SLOT_BARRACKS, 1}, {CCastle::SLOT_ARENA, 2}, {CCastle::SLOT_LIBRARY, 3}};
    for (const SDomesticProgramme& prog : PROGRAMMES)
    {
        int nCount = anCounts[prog.nCountColumn];
        CCastleList candidates;
        for (const auto& e : m_OwnCities)
        {
            if (treasury() < DOMESTIC_BUILDING_FLOOR)
                break;
            if (e.pObject && e.pObject->IsBuildingSlotEmpty(prog.nSlot))
                candidates.Add(e.pObject);
        }
        candidates.SortByPopulationDesc();
        for (CCastle* c : candidates)
        {
            if (treasury() <= DOMESTIC_BUILDING_FLOOR || nCount <= 0)
                break;
            const int32_t g = c->GetBuildingCost(prog.nSlot);
            if (g < treasury() - DOMESTIC_CAPITAL_FLOOR)
            {
                DomesticBuild(*C, *c, prog.nSlot, g, date);
                --nCount;
            }
        }
    }
}

void CNation::RunDomesticStep(bool bForce)
{
    if (!m_bComputerControlled && !bForce)
        return;
    if (!m_pCampaign)
        return;
    if (m_pCampaign->GetDate().GetMonth() == 0)
    {
        ManageInternalAffairs();
        CPersonList none;
        DistributeCivilRewards(none);
        return;
    }
    if (!m_pRuler)
    {
        WLIB_Log(WLIB_LOG_TRACE, "CNation::RunDomesticStep(nation:%d): no ruler; no management this month\n", m_nId);
        return;
    }
    if (WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__) < m_pRuler->m_nPoliticalSkill)
        ManageInternalAffairs();
}
