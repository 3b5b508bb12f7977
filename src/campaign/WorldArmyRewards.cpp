// World army generals leaving, battle rewards and disbanding into the home city.
//
// Invariant kept here (and by AddGeneral/SetLeader): when the army has generals, the leader is one of
// them and stands first in the general list.
#include "campaign/WorldArmy.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/Reward.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace
{
// Popularity and achievement changes of a battle carry cause 1 (military merit).
constexpr int32_t kArmyRewardCause = 1;

int32_t ArmyRewardSaturate(int64_t n)
{
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// A trunc of a double kept within the int32 range (NaN gives 0).
int32_t ArmyRewardTrunc(double d)
{
    if (!(d == d))
        return 0;
    if (d >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (d <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(std::trunc(d));
}

void ArmyRewardGive(CPerson& person, int32_t nAmount)
{
    person.m_nAchievement = ArmyRewardSaturate(int64_t{person.m_nAchievement} + nAmount);
    person.AdjustPopularity(nAmount, kArmyRewardCause, __FILE__, __LINE__);
}

std::vector<CPerson*> ArmyRewardGenerals(const CPersonList& list)
{
    std::vector<CPerson*> out;
    for (CPerson* p : list)
        if (p)
            out.push_back(p);
    return out;
}
} // namespace

// ---- generals leaving ---------------------------------------------------------------------------

bool CWorldArmy::RemoveGeneral(CPerson* pPerson, bool bDeleteWhenEmpty)
{
    if (!pPerson || !m_Generals.Contains(pPerson))
        return m_Generals.GetCount() > 0;

    const bool bWasLeader = pPerson->GetId() == m_nLeaderId;
    m_Generals.Remove(pPerson, false);
    pPerson->m_nWorldArmyId = -1;
    if (bWasLeader)
        SetLeader(-1);
    else
        pPerson->m_nSuperiorId = -1;

    if (m_Generals.GetCount() > 0)
        return true;
    if (bDeleteWhenEmpty && m_pCampaign)
        m_pCampaign->DeleteWorldArmy(this);
    return false;
}

void CWorldArmy::UpdateLeaderSuperior(int32_t nPersonId)
{
    CPerson* pLeader = GetLeader();
    if (!pLeader)
        return;
    if (nPersonId != -1)
    {
        pLeader->m_nSuperiorId = nPersonId;
        return;
    }
    CPerson* pCandidate = nullptr;
    if (CCastle* pHome = GetHomeCity())
    {
        if (m_bNational)
        {
            if (CNation* pNation = pHome->GetOwnerNation())
                pCandidate = pNation->GetBestCandidateInCapital(true);
        }
        else
            pCandidate = pHome->GetBestCandidatePerson();
    }
    pLeader->m_nSuperiorId = pCandidate ? pCandidate->GetId() : -1;
}

// ---- battle rewards -----------------------------------------------------------------------------

void CWorldArmy::AwardBattleGlory(double dFactor, int32_t nSuffered, int32_t nInflicted, bool bWon)
{
    CPerson* pLeader = GetLeader();
    if (pLeader && nInflicted != 0)
    {
        CReward& reward = pLeader->GetReward();
        reward.SetAward(6, ArmyRewardSaturate(int64_t{reward.GetAward(6)} + nInflicted));
    }

    const int64_t nBalance = (int64_t{nInflicted} - nSuffered) / 50;
    const int32_t g = ArmyRewardTrunc(static_cast<double>(nBalance) * dFactor);
    int32_t R = 0;
    int32_t O = 0;
    bool bRewardGenerals = true;
    if (bWon)
    {
        R = ArmyRewardSaturate(std::max<int64_t>(int64_t{2} * g, 10));
        O = R / 10;
    }
    else
    {
        R = std::max(g / 2, 1);
        O = g >= 0 ? g / 20 : g / 5;
        bRewardGenerals = dFactor > 1.5;
    }

    if (bRewardGenerals)
        for (CPerson* p : ArmyRewardGenerals(m_Generals))
            ArmyRewardGive(*p, p->GetId() == m_nLeaderId ? R : R / 10);

    CCastle* pHome = GetHomeCity();
    if (!pHome)
        return;
    const int32_t nLeaderId = pLeader ? pLeader->GetId() : m_nLeaderId;
    auto officeHolder = [nLeaderId](CPerson* p) { return p && p->GetId() != nLeaderId ? p : nullptr; };
    CNation* pOwner = pHome->GetOwnerNation();
    if (m_bNational && pOwner)
    {
        if (CPerson* p = officeHolder(pOwner->GetRuler()))
            p->AdjustPopularity(O / 3, kArmyRewardCause, __FILE__, __LINE__);
        if (CPerson* p = officeHolder(pOwner->GetPrimeMinister()))
            p->AdjustPopularity(O / 2, kArmyRewardCause, __FILE__, __LINE__);
        if (CPerson* p = officeHolder(pOwner->GetMilitaryMinister()))
            p->AdjustPopularity(O, kArmyRewardCause, __FILE__, __LINE__);
    }
    else if (CPerson* p = officeHolder(pHome->GetGovernor()))
        p->AdjustPopularity(O, kArmyRewardCause, __FILE__, __LINE__);
}

// ---- disbanding ---------------------------------------------------------------------------------

void CWorldArmy::Disband(double dLossFraction, bool bApplyLoss, int32_t nCause)
{
    CCastle* pHome = GetHomeCity();
    if (!pHome)
        return;
    const double dKeep = bApplyLoss ? 1.0 - dLossFraction : 1.0;

    // Supplies: what reaches the city shrinks with the move cost home (per 100). A cost of 0 (the
    // army stands on a cell the city's table reaches for nothing) counts as 1, and the city's store
    // saturates instead of wrapping.
    CCastleResource& resources = pHome->GetResources();
    if (pHome->m_pLandPathMap)
    {
        const int32_t c = std::max(1, pHome->GetMoveCost(GetPosition()));
        const int32_t nGain = ArmyRewardTrunc(m_nSupplies * dKeep / (c * 0.01));
        resources.m_nSupplies = ArmyRewardSaturate(int64_t{resources.m_nSupplies} + nGain);
    }
    else
        m_nSupplies = 0;

    CNation* pOwner = pHome->GetOwnerNation();
    std::vector<CPerson*> lost;
    std::vector<CPerson*> goingHome;
    for (CPerson* p : ArmyRewardGenerals(m_Generals))
    {
        if (bApplyLoss)
            p->SetSoldierCount(ArmyRewardTrunc((1.0 - dLossFraction) * p->GetSoldierCount()));
        if (p->GetSoldierCount() <= 0)
        {
            lost.push_back(p);
            continue;
        }
        const bool bStays =
            pHome->IsGovernor(p->GetId()) || (pOwner && pOwner->IsGovernmentMember(p->GetId()));
        if (!bStays)
        {
            if (!pHome->GetGeneralList().Contains(p))
                pHome->GetGeneralList().AddTail(p);
            goingHome.push_back(p);
        }
        const int32_t t = p->GetUnitType();
        if ((m_nOrders & ORDERS_TURNED_OUT) != 0 && p->GetSoldierCount() > 1 && t >= 0 && t <= 8)
        {
            const int32_t nBack = p->GetSoldierCount() - 1;
            resources.SetReserveCount(t, ArmyRewardSaturate(int64_t{resources.GetReserveCount(t)} + nBack));
            p->SetSoldierCount(1);
        }
    }

    if (lost.empty() && goingHome.empty())
    {
        // Only generals who stay (a governor, government members) or none: release them before the
        // army goes, so that none of them points at a deleted army.
        for (CPerson* p : ArmyRewardGenerals(m_Generals))
        {
            p->m_nWorldArmyId = -1;
            p->m_nSuperiorId = -1;
        }
        m_Generals.Clear(false);
        m_nLeaderId = -1;
        if (m_pCampaign)
            m_pCampaign->DeleteWorldArmy(this);
        return;
    }
    // The army may be deleted by the last RemoveGeneral; nothing below touches it after that (the
    // lost generals are still in its list until then, so it is never deleted while any remain).
    for (CPerson* p : goingHome)
        RemoveGeneral(p, true);
    if (lost.empty())
        return;
    // The lost generals leave the list before they die (a death only clears the armies of the
    // general's own base city and nation), and an army that keeps nobody goes with them instead of
    // staying on the map as an empty husk. A leader who died is replaced among those who stay.
    for (CPerson* p : lost)
    {
        m_Generals.Remove(p, false);
        p->m_nWorldArmyId = -1;
    }
    CCampaignData* pCampaign = m_pCampaign;
    for (CPerson* p : lost)
        p->Die(nCause, -1, true);
    if (m_Generals.GetCount() == 0)
    {
        m_nLeaderId = -1;
        if (pCampaign)
            pCampaign->DeleteWorldArmy(this);
    }
    else if (!GetLeader())
        SetLeader(-1);
}

// ---- the army list's battle bookkeeping ---------------------------------------------------------

bool CWorldArmyList::ApplyLosses(double dFraction, bool bMayDie)
{
    bool bAny = false;
    const std::vector<CWorldArmy*> armies(m_list.begin(), m_list.end());
    for (CWorldArmy* pArmy : armies)
        if (pArmy && pArmy->SufferLosses(dFraction, bMayDie))
            bAny = true;
    return bAny;
}

void CWorldArmyList::DistributeBattleResults(double dFactor, int32_t nSuffered, int32_t nInflicted, bool bWon)
{
    int64_t nTotal = 0;
    for (const CWorldArmy* pArmy : m_list)
        if (pArmy)
            nTotal += pArmy->GetStrength();
    for (CWorldArmy* pArmy : m_list)
    {
        if (!pArmy)
            continue;
        // With no strength at all (no generals, morale and leadership aside) nobody has a share.
        const double dShare = nTotal > 0 ? static_cast<double>(pArmy->m_Generals.GetTotalUnitStrength()) /
                                               static_cast<double>(nTotal)
                                         : 0.0;
        pArmy->AwardBattleGlory(dFactor, ArmyRewardTrunc(dShare * nSuffered),
                                ArmyRewardTrunc(dShare * nInflicted), bWon);
    }
}
