// World army supplies: what an army eats per turn, how it loads supplies from its home city and tops
// up from a city nearby, how hunger and plenty move its morale, and the losses it suffers.
#include "campaign/WorldArmy.h"

#include "base/wlib_math.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmyCityQueries.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

int32_t WasClampToInt32(int64_t n)
{
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

} // namespace

const CCastle* CWorldArmy::FindSupplyingCity(const CNation& nation) const
{
    // The nation's city with the least 16 x move cost below 60 at the army's position (the first of
    // equals). Those cities lie within the reach index's bound, so while a turn runs only the cities
    // the index holds near the army are looked at, in city-list order as the whole list would be.
    const auto literal = [&]() -> const CCastle* {
        return worldarmyrules::FindNearestMatching(m_pCampaign->GetCastles(), m_ptPosition, 60, true,
                                                   [&nation](const CCastle& c) { return c.GetOwnerNation() == &nation; });
    };
    CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
    const std::vector<CArmyReachIndex::SCityAt>* pNear = reach.GetCitiesNear(*this);
    if (!pNear)
        return literal();
    const CCastle* pBest = nullptr;
    int64_t nBest = 60;
    for (const CArmyReachIndex::SCityAt& c : *pNear)
    {
        if (c.pCity->GetOwnerNation() != &nation)
            continue;
        const int64_t n = 16 * static_cast<int64_t>(c.nMoveCost);
        if (n < nBest)
        {
            pBest = c.pCity;
            nBest = n;
        }
    }
    m_pCampaign->GetCaches().Check(pBest, literal, [&] { return "supplying city of army " + std::to_string(m_nId); });
    return pBest;
}

int32_t CWorldArmy::GetSupplyNeed() const
{
    // The city whose civilisation prices the soldiers: the home city, else the campaign's first city.
    // With neither (a campaign without cities) the army needs the least there is: 1.
    const CCastle* pCity = m_pHomeCity;
    if (!pCity && m_pCampaign && !m_pCampaign->GetCastles().IsEmpty())
        pCity = *m_pCampaign->GetCastles().begin();
    if (!pCity)
        return 1;
    const int nCiv = pCity->GetCivilization();
    const int64_t nBase = static_cast<int64_t>(CCastle::GetUnitSupplyCostForCivilization(0, nCiv)) * 80;
    int64_t nSum = 0;
    for (const CPerson* p : m_Generals)
        if (p)
            nSum += static_cast<int64_t>(CCastle::GetUnitSupplyCostForCivilization(p->GetUnitType(), nCiv)) *
                    p->GetSoldierCount();
    const CNation* pNation = GetNation();
    const CCastle* pNear = nullptr;
    if (pNation && m_pCampaign)
        pNear = FindSupplyingCity(*pNation);
    if (pNear)
        nSum = pNear == m_pHomeCity ? nSum / 10 : nSum / 4;
    else if (m_bEncamped)
        nSum /= 2;
    if (nBase <= 0)
        return 1;
    const double d = pCity->GetArmySupplyFactor() * static_cast<double>(nSum) * (1.0 / static_cast<double>(nBase));
    const int64_t nNeed = d >= 2147483647.0 ? INT32_MAX : WLIB_Round(d);
    return static_cast<int32_t>(std::max<int64_t>(1, nNeed));
}

double CWorldArmy::GetSupplyLevel() const
{
    const int32_t nNeed = GetSupplyNeed();
    return std::min(3.0, static_cast<double>(m_nSupplies) / static_cast<double>(nNeed));
}

void CWorldArmy::ConsumeMonthlySupplies()
{
    const int32_t nNeed = GetSupplyNeed();
    const int64_t nCap = 3 * static_cast<int64_t>(nNeed);
    int64_t nSupplies = static_cast<int64_t>(m_nSupplies) - nNeed;
    if (nSupplies >= nCap)
        nSupplies = nCap;
    if (nSupplies >= 0)
    {
        if (m_nMorale < 74)
            AdjustMorale((100 - m_nMorale) / 10);
        m_nSupplies = WasClampToInt32(nSupplies);
        return;
    }
    double dLoss = std::trunc(static_cast<double>(nSupplies) * 10.0 / static_cast<double>(nNeed));
    if (dLoss > -1.0)
        dLoss = -1.0;
    AdjustMorale(dLoss < -1000.0 ? -1000 : static_cast<int32_t>(dLoss));
    m_nSupplies = 0;
}

void CWorldArmy::ResupplyFromHomeCity(CCastle* pHomeCity)
{
    // Without a route projection there is nothing to load for (an army that stands still is kept by
    // the top-up from a nearby city).
    const int64_t nLast = m_RouteSupplyProjection.IsEmpty() ? 0 : m_RouteSupplyProjection.GetLast();
    const int64_t nRoom = 3 * static_cast<int64_t>(GetSupplyNeed()) - m_nSupplies;
    int64_t nAmount = std::min(nLast, nRoom);
    int64_t nCost = 0;
    if (nAmount < 0)
        nAmount = 0;
    else if (nAmount > 0)
        nCost = WLIB_Round(GetRouteTravelCost()) + nAmount;
    if (pHomeCity)
    {
        int32_t& nCitySupplies = pHomeCity->GetResources().m_nSupplies;
        nCitySupplies = WasClampToInt32(std::max<int64_t>(0, static_cast<int64_t>(nCitySupplies) - nCost));
    }
    m_nSupplies = WasClampToInt32(std::max<int64_t>(0, static_cast<int64_t>(m_nSupplies) + nAmount));
}

void CWorldArmy::RefillFromNearbyCity(double dFactor, CCastle* pCity)
{
    const int32_t nNeed = GetSupplyNeed();
    const CNation* pNation = GetNation();
    if (m_nSupplies < nNeed && pNation)
    {
        if (!pCity)
        {
            const CCastleList own = worldarmyrules::CitiesOf(pNation->GetOwnCities());
            pCity = worldarmyrules::FindNearestMatching(own, m_ptPosition, 40, false, [this](const CCastle& c) {
                int32_t nFlags = 0;
                return c.GetOwnerNation() && GetRelationFlags(c.GetOwnerNation(), 0x30, nFlags);
            });
        }
        if (pCity)
        {
            int32_t& nCitySupplies = pCity->GetResources().m_nSupplies;
            const int64_t nWant = static_cast<int64_t>(std::trunc(nNeed * dFactor)) - m_nSupplies;
            const int64_t nAmount = std::min<int64_t>(nWant, nCitySupplies);
            nCitySupplies = WasClampToInt32(static_cast<int64_t>(nCitySupplies) - nAmount);
            m_nSupplies = WasClampToInt32(static_cast<int64_t>(m_nSupplies) + nAmount);
        }
    }
    if (m_nSupplies < 0)
        m_nSupplies = 0;
}

int32_t CWorldArmy::GetRouteSupplyRequirement() const
{
    if (m_Generals.GetCount() == 0)
        return 0;
    return WasClampToInt32(static_cast<int64_t>(WLIB_Round(GetRouteTravelCost())) + GetSupplyNeed());
}

bool CWorldArmy::GetKeptRouteSupplyRequirement(int32_t& nRequirement) const
{
    if (!m_pCampaign)
        return false;
    CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
    if (!reach.IsAnswering() || (m_PlannedRoute.GetCount() > 1 && m_pPathMap))
        return false;
    // Without a costed route the requirement is the need (or 0 without generals), which reads the
    // generals' soldiers and unit types, the pricing city's civilisation, the nation's cities near
    // the position (their owners) and the camp.
    const CCampaignRevisions& revisions = m_pCampaign->GetRevisions();
    const uint64_t nNow = revisions.GetPersonChanges();
    SRequirementKey key;
    key.nPersonEpoch = revisions.GetPersonEpoch();
    key.nOwnerChanges = revisions.GetOwnerChanges();
    key.nGeneralRewrites = m_Generals.GetRewriteCount();
    key.nGenerals = m_Generals.GetEntries().size();
    key.nOpenings = reach.GetOpenings();
    key.pPricingCity = m_pHomeCity;
    if (!key.pPricingCity && !m_pCampaign->GetCastles().IsEmpty())
        key.pPricingCity = *m_pCampaign->GetCastles().begin();
    key.nCivilization = key.pPricingCity ? key.pPricingCity->GetCivilization() : 0;
    key.pNation = GetNation();
    key.ptPosition = m_ptPosition;
    key.bEncamped = m_bEncamped;
    auto& kept = m_KeptRequirement;
    const bool bStill = kept.Holds(key) && CPerson::UnchangedSince(revisions, m_Generals, kept.Since());
    nRequirement = kept.Get(
        m_pCampaign->GetCaches(), bStill, key, nNow, [this] { return GetRouteSupplyRequirement(); },
        "route supply requirement of army", m_nId);
    return true;
}

int32_t CWorldArmy::GetKeptUnitCount() const
{
    if (!m_pCampaign)
        return GetUnitCount();
    CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
    if (!reach.IsAnswering())
        return GetUnitCount();
    const CCampaignRevisions& revisions = m_pCampaign->GetRevisions();
    const uint64_t nNow = revisions.GetPersonChanges();
    SUnitCountKey key;
    key.nPersonEpoch = revisions.GetPersonEpoch();
    key.nGeneralRewrites = m_Generals.GetRewriteCount();
    key.nGenerals = m_Generals.GetEntries().size();
    auto& kept = m_KeptUnitCount;
    const bool bStill = kept.Holds(key) && CPerson::UnchangedSince(revisions, m_Generals, kept.Since());
    return kept.Get(m_pCampaign->GetCaches(), bStill, key, nNow, [this] { return GetUnitCount(); }, "soldiers of army",
                    m_nId);
}

int32_t CWorldArmy::GetKeptStrength() const
{
    if (!m_pCampaign)
        return GetStrength();
    CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
    if (!reach.IsAnswering())
        return GetStrength();
    // The strength reads the generals (alive, soldiers, unit type, skills, base city and its
    // civilisation, campaign), the leader by id and his leadership, and the morale.
    const CCampaignRevisions& revisions = m_pCampaign->GetRevisions();
    const uint64_t nNow = revisions.GetPersonChanges();
    SStrengthKey key;
    key.nPersonEpoch = revisions.GetPersonEpoch();
    key.nIdChanges = revisions.GetPersonIdChanges();
    key.nCivilizationChanges = revisions.GetCivilizationChanges();
    key.nGeneralRewrites = m_Generals.GetRewriteCount();
    key.nGenerals = m_Generals.GetEntries().size();
    key.nLeaderId = m_nLeaderId;
    key.nMorale = m_nMorale;
    auto& kept = m_KeptStrength;
    const bool bStill = kept.Holds(key) && CPerson::UnchangedSince(revisions, m_Generals, kept.Since());
    return kept.Get(m_pCampaign->GetCaches(), bStill, key, nNow, [this] { return GetStrength(); }, "strength of army",
                    m_nId);
}

bool CWorldArmy::SufferLosses(double dFraction, bool bMayDie)
{
    m_nSupplies = WLIB_Round((1.0 - dFraction) * m_nSupplies);
    // Generals may die and leave the army on the way: walk a copy, and only those still serving.
    std::vector<CPerson*> generals(m_Generals.begin(), m_Generals.end());
    for (CPerson* p : generals)
        if (p && m_Generals.Contains(p) && !p->TakeDamage(dFraction, bMayDie) && bMayDie)
            m_Generals.Remove(p, false);
    bool bAnySoldiers = false;
    for (const CPerson* p : m_Generals)
        if (p && p->GetSoldierCount() > 0)
            bAnySoldiers = true;
    if (!bAnySoldiers)
        return false;
    const int64_t nCap = 3 * static_cast<int64_t>(GetSupplyNeed());
    if (m_nSupplies > nCap)
        m_nSupplies = WasClampToInt32(nCap);
    return true;
}

int32_t CWorldArmyList::GetTotalRouteSupplyRequirement() const
{
    int64_t n = 0;
    for (const CWorldArmy* pArmy : *this)
        if (pArmy)
            n += pArmy->GetRouteSupplyRequirement();
    return WasClampToInt32(n);
}
