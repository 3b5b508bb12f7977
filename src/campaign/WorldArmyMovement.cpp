// World army movement rules: threat zones, the cost of a planned route, making and breaking camp,
// and the orders that send an army towards a city.
#include "campaign/WorldArmy.h"

#include "base/PathMapInformation.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmyCityQueries.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

// The nation that owns a cell through its city on the influence map. A cell that no city owns (or a
// map that is not set up) counts as the army's own ground: the step is not priced as foreign.
bool WamIsForeignGround(const CWorldArmy& army, const CPt2i& cell)
{
    if (!army.m_pCampaign)
        return false;
    const CWrldInfluenceMap& map = army.m_pCampaign->GetInfluenceMap();
    if (!map.IsInitialised())
        return false;
    const CCastle* pCity = map.GetCityAt(cell);
    if (!pCity || !pCity->GetOwnerNation())
        return false;
    return pCity->GetOwnerNation() != army.GetNation();
}

// Puts the army at the front of a city's army list.
void WamPutFirst(CCastle::ArmyList& list, CWorldArmy* pArmy)
{
    list.insert(list.begin(), pArmy);
}

} // namespace

bool CWorldArmy::GetThreateningEnemyArmies(const CPt2i& pt, CWorldArmyList& out) const
{
    const CNation* pNation = GetNation();
    if (!pNation)
        return false;
    return pNation->GetEnemyArmiesInReach(pt, out, IsAtSea());
}

bool CWorldArmy::IsPointThreatened(const CPt2i& pt) const
{
    CWorldArmyList armies;
    return GetThreateningEnemyArmies(pt, armies);
}

bool CWorldArmy::HasFriendlyArmiesInReach(const CPt2i& pt, CWorldArmyList& out) const
{
    const CNation* pNation = GetNation();
    if (!pNation)
        return false;
    pNation->GetWorldArmiesNearPoint(pt, out, IsAtSea(), -1);
    out.Remove(this);
    return !out.IsEmpty();
}

double CWorldArmy::GetRouteTravelCost() const
{
    if (m_PlannedRoute.GetCount() <= 1 || !m_pPathMap)
        return 0.0;
    // The armies that may threaten a point of the route (IsPointThreatened's: on the sea when this
    // army is, of a nation at war with its nation), found once for the whole route instead of once per
    // point: nothing the test reads changes between the points.
    std::vector<const CWorldArmy*> threats;
    const CNation* pNation = GetNation();
    if (CCampaignData* pCampaign = pNation ? pNation->GetCampaign() : nullptr)
    {
        const bool bAtSea = IsAtSea();
        for (const CWorldArmy* w : pCampaign->GetWorldArmies())
        {
            if (!w)
                continue;
            const CNation* pOther = w->GetNation();
            if (pOther && pOther->IsAtWarWithId(pNation->GetId()) && w->IsAtSea() == bAtSea)
                threats.push_back(w);
        }
    }
    double dTotal = 0.0;
    auto it = m_PlannedRoute.begin();
    CPt2i prev = *it;
    for (++it; it != m_PlannedRoute.end(); ++it)
    {
        const CPt2i p = *it;
        const CPt2i a = m_pPathMap->WorldToCell(prev);
        const CPt2i b = m_pPathMap->WorldToCell(p);
        double dStep = m_pPathMap->GetMoveCost(a, b);
        if (std::any_of(threats.begin(), threats.end(), [&p](const CWorldArmy* w) { return w->IsInReach(p); }))
            dStep *= 4.0;
        if (WamIsForeignGround(*this, b))
            dStep *= 2;
        dTotal += dStep;
        prev = p;
    }
    return dTotal * 0.06666666666666667 * 15.0;
}

bool CWorldArmy::TryEncamp()
{
    if (IsAtSea())
        return false;
    m_ptMoveTarget = m_ptPosition;
    m_ptOrderDestination = m_ptPosition;
    if (m_dMovementPoints >= m_dMovementPerTurn)
    {
        m_dMovementPoints = 0.0;
        m_bEncamped = 1;
        return true;
    }
    return false;
}

bool CWorldArmy::CheckCamp()
{
    if (!m_bEncamped)
        return false;
    if (m_dMovementPoints >= m_dMovementPerTurn)
    {
        m_bEncamped = 0;
        m_dMovementPoints = 0.0;
    }
    m_ptMoveTarget = m_ptPosition;
    m_ptOrderDestination = m_ptPosition;
    return true;
}

void CWorldArmy::SetDestination(const CPt2i& pt, CCastle* pCity)
{
    if (!pCity)
        return;
    WamPutFirst(pCity->m_OwnArmiesInReach, this);
    m_ptOrderDestination = pt;
    m_ptMoveTarget = pt;
    m_nTargetCityId = pCity->GetId();
    m_nTargetArmyId = -1;
    const CNation* pOwner = pCity->GetOwnerNation();
    const CNation* pNation = GetNation();
    if (pOwner && pNation && pOwner->IsAtWarWith(pNation))
    {
        CCastle::ArmyList& enemies = pCity->m_EnemyArmiesInReach;
        if (std::find(enemies.begin(), enemies.end(), this) == enemies.end())
            WamPutFirst(enemies, this);
    }
}

bool CWorldArmy::MoveToCity(CCastle* pCity)
{
    if (!pCity || CheckCamp())
        return false;
    SetDestination(pCity->GetPosition(), pCity);
    return true;
}

bool CWorldArmy::ReturnToBase()
{
    return MoveToCity(m_pHomeCity);
}

bool CWorldArmy::GoToNearestFriendlyCity()
{
    if (!m_pCampaign)
        return false;
    // The city of its own or a military ally's with the least 16 x move cost below 900 (the first of
    // equals). Those lie within the reach index's bound, so while a turn runs only the cities the
    // index holds near the army are looked at, in city-list order as the whole list would be.
    const auto friendly = [this](const CCastle& city) {
        int32_t nFlags = 0;
        return city.GetOwnerNation() && GetRelationFlags(city.GetOwnerNation(), 0x30, nFlags);
    };
    const auto literal = [&]() -> const CCastle* {
        return worldarmyrules::FindNearestMatching(m_pCampaign->GetCastles(), m_ptPosition, 900, true, friendly);
    };
    const CCastle* pCity = nullptr;
    CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
    if (const std::vector<CArmyReachIndex::SCityAt>* pNear = reach.GetCitiesNear(*this))
    {
        int64_t nBest = 900;
        for (const CArmyReachIndex::SCityAt& c : *pNear)
        {
            const int64_t n = 16 * static_cast<int64_t>(c.nMoveCost);
            if (n < nBest && friendly(*c.pCity))
            {
                pCity = c.pCity;
                nBest = n;
            }
        }
        m_pCampaign->GetCaches().Check(pCity, literal,
                                       [&] { return "nearest friendly city of army " + std::to_string(m_nId); });
    }
    else
        pCity = literal();
    if (!pCity)
        return false;
    m_ptMoveTarget = pCity->GetPosition();
    m_ptOrderDestination = pCity->GetPosition();
    return true;
}
