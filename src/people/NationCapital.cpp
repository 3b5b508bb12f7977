// CNation: the loss of the capital. When the capital passes to a conqueror, some other cities may
// follow it (their governors or best persons decide, as for a rebel), the most populous city left
// becomes the new capital, and the court, the ruler's family and the commanders of the nation's
// armies move there; the nation's armies are based there from now on.
#include "people/Nation.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "people/CityFigures.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <vector>

namespace
{

int64_t CapTotalStrength(const std::vector<CCastle*>& cities)
{
    int64_t n = 0;
    for (CCastle* p : cities)
        if (p)
            n += CITYFIG_GetStrength(*p);
    return n;
}

// The person who speaks for a city: its governor, else its best candidate person (null for none).
CPerson* CapCityLeader(const CCastle& city, bool& bGovernor)
{
    bGovernor = city.GetGovernor() != nullptr;
    return bGovernor ? city.GetGovernor() : city.GetBestCandidatePerson();
}

bool CapIsGeneralOf(const CWorldArmy* pArmy, const CPerson* p)
{
    return pArmy && p && pArmy->m_Generals.FindById(p->GetId()) != nullptr;
}

} // namespace

CCastle* CNation::RelocateCapital(CCastleList& out, CNation* pConqueror)
{
    CCastle* pOld = GetCapital();
    const CPerson* pKing = pConqueror ? pConqueror->GetRuler() : nullptr;

    // 1. The cities that may go over with the capital.
    std::vector<CCastle*> candidates;
    std::vector<CCastle*> own;
    for (const auto& e : m_OwnCities)
        if (e.pObject)
            own.push_back(e.pObject);
    if (!pOld)
        WLIB_Log(100, "CNation::RelocateCapital: nation %d has no capital; no city goes over\n", m_nId);
    else
        for (CCastle* pCity : own)
        {
            if (pCity == pOld)
                continue;
            bool bGovernor = false;
            const CPerson* pLeader = CapCityLeader(*pCity, bGovernor);
            // Nobody to lead it over: the city stays with the nation.
            if (!pLeader)
                continue;
            const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
            // A governor weighs the conqueror with a small bonus; a city's best person (no office to
            // lose) with a large one.
            const int32_t nChance = pLeader->GetChancesToJoinRebel(pKing, bGovernor ? 0.5f : 50.0f);
            if (nChance >= r)
                candidates.push_back(pCity);
        }

    // 2. and 3. The strengths and the decisions.
    std::vector<CCastle*> goingOver;
    if (!candidates.empty())
    {
        std::vector<CCastle*> sideA = candidates;
        if (pConqueror)
            for (const auto& e : pConqueror->GetOwnCities())
                if (e.pObject)
                    sideA.push_back(e.pObject);
        std::vector<CCastle*> sideB;
        for (CCastle* pCity : own)
            if (std::find(candidates.begin(), candidates.end(), pCity) == candidates.end())
                sideB.push_back(pCity);
        const double a = static_cast<double>(CapTotalStrength(sideA));
        const double b = static_cast<double>(CapTotalStrength(sideB));
        for (CCastle* pCity : candidates)
        {
            bool bGovernor = false;
            const CPerson* pLeader = CapCityLeader(*pCity, bGovernor);
            if (pLeader && pLeader->DecidesToJoinRebel(pKing, a, b))
                goingOver.push_back(pCity);
        }
    }

    // 4. The cities that stay, and the new capital among them.
    out.Clear(false);
    for (CCastle* pCity : own)
        if (pCity != pOld && std::find(goingOver.begin(), goingOver.end(), pCity) == goingOver.end())
            out.Add(pCity);
    CCastle* pNew = out.FindMostPopulous(m_nId);
    if (!pNew)
        return nullptr;

    // 5. The new capital.
    m_nCapitalId = pNew->GetId();

    // 6. The movers: the court, then from the old capital the ruler's children and spouse and the
    //    commanders of the nation's armies.
    std::vector<CPerson*> movers;
    for (CPerson* p : {m_pRuler, m_pPrimeMinister, m_pEconomyMinister, m_pCultureMinister, m_pMilitaryMinister,
                       m_pBodyguard})
        if (p)
            movers.push_back(p);
    if (pOld)
    {
        const CPersonList residents(pOld->GetResidentList());
        for (CPerson* p : residents)
        {
            if (!p || std::find(movers.begin(), movers.end(), p) != movers.end())
                continue;
            if (m_pRuler && p->IsChildOf(m_pRuler->GetId()))
            {
                if (p->GetJob() != PERSON_JOB_DEPENDANT)
                {
                    if (p->GetJob() != PERSON_JOB_OFFICER)
                        p->RemoveFromAllPosts();
                    p->SetJob(PERSON_JOB_OFFICER);
                }
                movers.push_back(p);
            }
            else if (m_pRuler && p->GetId() == m_pRuler->m_nSpouseId)
            {
                WLIB_ASSERT(p->GetJob() == PERSON_JOB_DEPENDANT);
                movers.push_back(p);
            }
            else if (FindWorldArmyOfPerson(p))
            {
                if (pOld->GetGovernor() == p)
                    pOld->SetGovernor(nullptr);
                p->SetJob(PERSON_JOB_OFFICER);
                movers.push_back(p);
            }
        }
    }

    // 7. Each mover leaves the armies of his base city and moves to the new capital.
    for (CPerson* p : movers)
    {
        if (CCastle* pBase = p->GetBaseCity())
        {
            const CCastle::ArmyList armies(pBase->m_BasedArmies);
            for (CWorldArmy* pArmy : armies)
                if (CapIsGeneralOf(pArmy, p))
                    pArmy->RemoveGeneral(p, false);
        }
        if (pOld)
        {
            pOld->GetGeneralList().Remove(p, false);
            pOld->GetResidentList().Remove(p, false);
        }
        p->SetBaseCity(pNew->GetId(), false);
        pNew->RegisterPerson(p);
        if (!pNew->CanRecruitUnitType(p->GetUnitType()))
            p->SetUnitType(0);
    }

    // 8. The nation's armies are based at the new capital and forget their orders.
    for (const auto& e : m_WorldArmies)
        if (CWorldArmy* pArmy = e.pObject)
        {
            pArmy->SetHomeCity(pNew);
            pArmy->m_WorkingRoute.Clear();
            pArmy->m_RemainingRoute.Clear();
            pArmy->m_PlannedRoute.Clear();
            pArmy->m_nTargetCityId = -1;
            pArmy->m_nTargetArmyId = -1;
            pArmy->m_bFlagC = 0;
        }

    // 9. Officers of the new capital who serve nowhere.
    for (const CPerson* p : pNew->GetResidentList())
    {
        if (!p || p->GetJob() != PERSON_JOB_OFFICER || pNew->GetGeneralList().FindById(p->GetId()))
            continue;
        bool bInArmy = FindWorldArmyOfPerson(p) != nullptr;
        for (const CWorldArmy* pArmy : pNew->m_BasedArmies)
            bInArmy = bInArmy || CapIsGeneralOf(pArmy, p);
        if (!bInArmy)
            WLIB_Log(100, "Person(id:%d) is a general but isn't in reserves and has no army\n", p->GetId());
    }

    // 10. A computer nation fills the posts left vacant.
    if (!m_pCampaign || m_nId != m_pCampaign->GetPlayerNationId())
        FillVacantPosts();
    return pNew;
}
