// World army orders by the computer: ThinkAI gives an automatic army its target (a city to defend,
// attack or relieve, an enemy army, a camp, or home) from the threats around it, the army's orders and
// its home city's governor style. The world map then moves it there.
#include "campaign/WorldArmy.h"

#include "base/wlib_math.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignWorldQueries.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmyCityQueries.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <climits>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

// Whether the city's owner is at war with the nation.
bool WaoOwnerAtWar(const CNation* pNation, const CCastle& city)
{
    return pNation && city.GetOwnerNation() && pNation->IsAtWarWith(city.GetOwnerNation());
}

// Move costs of many cities from one point (CCastle::GetMoveCost): while the campaign's world queries
// are its own (CCampaignWorldQueries itself, over its influence map, set up with a grid), a city's cost
// is 16 times its cost table's entry at the point's cell, read here with the cell found once instead
// of once per city; any other case (another campaign's city, queries replaced, no map) asks the city.
class CWaoCostsFrom
{
public:
    CWaoCostsFrom(CCampaignData* pCampaign, const CPt2i& pt) : m_pCampaign(pCampaign), m_pt(pt)
    {
        if (!pCampaign)
            return;
        const CCampaignWorldQueries& queries = pCampaign->GetWorldQueries();
        const CWrldInfluenceMap& map = pCampaign->GetInfluenceMap();
        if (typeid(queries) != typeid(CCampaignWorldQueries) || &queries.GetCampaign() != pCampaign ||
            !map.IsInitialised() || !map.GetGrid())
            return;
        m_pMap = &map;
        m_nCell = map.GetCellIndex(map.GetGrid()->WorldToCell(pt));
    }
    int32_t Of(const CCastle& city) const
    {
        if (!m_pMap || city.GetCampaign() != m_pCampaign)
            return city.GetMoveCost(m_pt);
        const int nIndex = m_pMap->FindCityIndex(city.GetId());
        return 16 * static_cast<int32_t>(nIndex < 0 ? CWrldInfluenceMap::NO_COST
                                                    : m_pMap->GetMoveCostByIndex(nIndex, m_nCell));
    }

private:
    CCampaignData* m_pCampaign;
    CPt2i m_pt;
    const CWrldInfluenceMap* m_pMap = nullptr;
    int m_nCell = -1;
};

int32_t WaoOwnStrength(const CCastle& city)
{
    return CCastle::GetArmyListStrength(city.m_OwnArmiesInReach);
}

int32_t WaoEnemyStrength(const CCastle& city)
{
    return CCastle::GetArmyListStrength(city.m_EnemyArmiesInReach);
}

// The armies of the campaign of this army's kind, of its nation or at war with it, within move cost
// 300 of the point, split into the generals' unit strengths of the army's nation and of the others.
void WaoWeighForces(const CWorldArmy& army, const CPt2i& pt, double& dOwn, double& dEnemy)
{
    dOwn = 0.0;
    dEnemy = 0.0;
    if (!army.m_pCampaign)
        return;
    const CNation* pNation = army.GetNation();
    CWorldArmyList near;
    army.m_pCampaign->GetWorldArmies().CollectByRelationNear(near, 0x21, pNation, army.m_nKind, pt, 300);
    for (const CWorldArmy* p : near)
    {
        if (!p)
            continue;
        const double s = p->m_Generals.GetTotalUnitStrength();
        if (p->GetNation() == pNation)
            dOwn += s;
        else
            dEnemy += s;
    }
}

// The orders pass's table for the army's nation when the cities asked about are the campaign's own
// list (the table's lists are drawn from it); null otherwise.
const CArmyReachIndex::SOrdersTable* WaoTableFor(CCampaignData& campaign, const CNation& nation,
                                                 const CCastleList& cities)
{
    return &cities == &campaign.GetCastles() ? campaign.GetArmyReach().GetOrdersTable(nation) : nullptr;
}

// Each city of the scope that the attack rules may weigh: in an orders pass only the campaign's cities
// at war with the nation (listed once for all its armies), otherwise every city of the scope (the
// rules test the war themselves).
template <class Consider>
void WaoForEachCityToAttack(CCampaignData& campaign, const CNation& nation, const CCastleList& scope, Consider consider)
{
    if (const CArmyReachIndex::SOrdersTable* pTable = WaoTableFor(campaign, nation, scope))
        for (CCastle* pCity : pTable->warCities)
            consider(pCity);
    else
        for (CCastle* pCity : scope)
            consider(pCity);
}

// worldarmyrules::FindArmyNear among armies that passed its kind and relation filter already (an
// orders table's threats, in the plan's order): worldarmyrules::ConsiderArmyNear's tests of the cities
// and the point, each army's move costs from the cities read with its cell found once (CWaoCostsFrom).
CWorldArmy* WaoFindThreatAmong(CCampaignData* pCampaign, const CCastleList& cities, const CPt2i& pt,
                               const std::vector<CWorldArmy*>& armies, int64_t nCityBound, int64_t nPointBound)
{
    CWorldArmy* pBest = nullptr;
    int64_t nBest = 0;
    for (CWorldArmy* pArmy : armies)
    {
        const CWaoCostsFrom costs(pCampaign, pArmy->GetPosition());
        worldarmyrules::ConsiderArmyNearBy(cities, pt, pArmy, nCityBound, nPointBound, pBest, nBest,
                                           [&](const CCastle& city) { return costs.Of(city); });
    }
    return pBest;
}

// The first army (nearest by squared distance, the earlier of equals) of the campaign that the
// filter accepts; null for none.
template <class Filter> CWorldArmy* WaoFindNearestArmy(const CWorldArmy& army, Filter accept)
{
    if (!army.m_pCampaign)
        return nullptr;
    CWorldArmy* pBest = nullptr;
    int64_t nBest = 0;
    const CPt2i pt = army.GetPosition();
    for (CWorldArmy* p : army.m_pCampaign->GetWorldArmies())
    {
        if (!p || p == &army || !accept(*p))
            continue;
        const int64_t dx = static_cast<int64_t>(p->GetPosition().x) - pt.x;
        const int64_t dy = static_cast<int64_t>(p->GetPosition().y) - pt.y;
        const int64_t d = dx * dx + dy * dy;
        if (!pBest || d < nBest)
        {
            pBest = p;
            nBest = d;
        }
    }
    return pBest;
}

} // namespace

void CWorldArmy::ThinkAI()
{
    CNation* pNation = GetNation();
    if (!pNation || !m_pCampaign)
        return;
    CCastle* pCapital = pNation->GetCapital();
    if (!pCapital || !m_pHomeCity)
        return;
    if (m_nKind == KIND_LAND)
    {
        if (DefendCity(pCapital, 2, 1.0) || DefendCity(m_pHomeCity, 2, 1.0) ||
            DefendAlliedCities(m_pCampaign->GetCastles(), 1, 0.85))
            return;
        if (m_nOrders & 0x400)
            AggressiveRule();
        else if (m_bNational)
            PursueOrders();
        else if (m_pHomeCity->m_nControlFlags & 1)
            AggressiveRule();
        else if (m_pHomeCity->m_nControlFlags & 2)
            DefensiveRule();
        else if (m_pHomeCity->m_nControlFlags & 4)
            GuardRule();
        else
            PursueOrders();
        return;
    }
    // A fleet chases enemy fleets, then enemy armies at sea; it joins its own or an ally's armies at sea.
    auto related = [pNation](const CWorldArmy& a, int32_t nMask) {
        int32_t nFlags = 0;
        return a.GetNation() && a.GetRelationFlags(pNation, nMask, nFlags);
    };
    CWorldArmy* pGoal =
        WaoFindNearestArmy(*this, [&](const CWorldArmy& a) { return a.m_nKind == KIND_FLEET && related(a, 1); });
    if (!pGoal)
        pGoal = WaoFindNearestArmy(
            *this, [&](const CWorldArmy& a) { return a.m_nKind == KIND_LAND && a.IsAtSea() && related(a, 1); });
    if (!pGoal)
        pGoal = WaoFindNearestArmy(
            *this, [&](const CWorldArmy& a) { return a.m_nKind == KIND_LAND && a.IsAtSea() && related(a, 0x20); });
    if (!pGoal)
        pGoal = WaoFindNearestArmy(
            *this, [&](const CWorldArmy& a) { return a.m_nKind == KIND_LAND && a.IsAtSea() && related(a, 0x10); });
    if (pGoal)
    {
        m_nTargetArmyId = pGoal->m_nId;
        m_nTargetCityId = -1;
        m_ptMoveTarget = pGoal->GetPosition();
        m_ptOrderDestination = pGoal->GetPosition();
    }
    else
    {
        m_ptMoveTarget = m_pHomeCity->GetPosition();
        m_ptOrderDestination = m_pHomeCity->GetPosition();
    }
}

bool CWorldArmy::DefendCity(CCastle* pCity, int32_t nReach, double dThreshold)
{
    if (!pCity)
        return CheckCamp();
    const int32_t c = pCity->GetMoveCost(m_ptPosition);
    double t = dThreshold;
    if (pCity->IsCapital())
        t *= 3.0;
    // A leader id that names none of the generals counts as no leader: the threshold stays.
    if (const CPerson* pLeader = GetLeader())
    {
        if (pLeader->m_nLoyalty < 35)
            t *= 0.25;
        else if (pLeader->m_nLoyalty < 50)
            t *= 0.5;
    }
    if (pCity->GetForceRatio(nReach) < t)
    {
        const int nDraw = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        if (nDraw < 80)
        {
            if (c < 40 && !IsAtSea())
            {
                TryEncamp();
                return true;
            }
            if (CheckCamp())
                return true;
            if (static_cast<int64_t>(c) <= static_cast<int64_t>(nReach) * 300)
            {
                if (pCity == m_pHomeCity)
                    ReturnToBase();
                else
                    MoveToCity(pCity);
                return true;
            }
        }
    }
    return CheckCamp();
}

bool CWorldArmy::DefendAlliedCities(const CCastleList& cities, int32_t nReach, double dThreshold)
{
    const CNation* pNation = GetNation();
    if (!pNation)
        return false;
    const int64_t nBound = static_cast<int64_t>(nReach) * 300;
    const auto withinByCost = [&](const CCastle* pCity) {
        return static_cast<int64_t>(pCity->GetMoveCost(m_ptPosition)) <= nBound;
    };
    const auto consider = [&](CCastle* pCity, const auto& within) {
        if (!pCity || !pCity->GetOwnerNation())
            return false;
        if (pCity->GetOwnerNation() != pNation && !pCity->GetOwnerNation()->IsMilitaryAlly(pNation))
            return false;
        if (!within(pCity))
            return false;
        return DefendCity(pCity, nReach, dThreshold);
    };
    // In an orders pass the campaign's own and allied cities are listed once for all its armies, and
    // the army's cities within the index's bound (each city of the campaign's list with its move cost
    // here, kept per position) answer the reach test when it is within that bound: a city missing
    // from them costs more than the bound, so more than the reach.
    if (const CArmyReachIndex::SOrdersTable* pTable =
            m_pCampaign ? WaoTableFor(*m_pCampaign, *pNation, cities) : nullptr)
    {
        CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
        const bool bFromNear = nBound <= CArmyReachIndex::MAX_MOVE_COST;
        const std::vector<CArmyReachIndex::SCityAt>* pNear = nullptr;
        CPt2i ptNear;
        const auto withinReach = [&](const CCastle* pCity) {
            // Found again should the army stand elsewhere after all.
            if (bFromNear && (!pNear || ptNear != m_ptPosition))
            {
                pNear = reach.GetCitiesNear(*this);
                ptNear = m_ptPosition;
            }
            if (!pNear)
                return withinByCost(pCity);
            bool bWithin = false;
            for (const CArmyReachIndex::SCityAt& e : *pNear)
                if (e.pCity == pCity)
                {
                    bWithin = e.nMoveCost <= nBound;
                    break;
                }
            m_pCampaign->GetCaches().Check(bWithin, [&] { return withinByCost(pCity); }, [&] {
                return "allied city " + std::to_string(pCity->GetId()) + " near army " + std::to_string(m_nId);
            });
            return bWithin;
        };
        for (CCastle* pCity : pTable->friendCities)
            if (consider(pCity, withinReach))
                return true;
        return false;
    }
    for (CCastle* pCity : cities)
        if (consider(pCity, withinByCost))
            return true;
    return false;
}

bool CWorldArmy::EngageThreat(const CCastleList& cities, int32_t nLimit)
{
    CNation* pNation = GetNation();
    if (!pNation || !m_pCampaign)
        return false;
    const int64_t nCityBound = static_cast<int64_t>(nLimit) * 300;
    const auto atWar = [pNation](const CCastle& c) { return WaoOwnerAtWar(pNation, c); };
    const auto literalEnemy = [&]() {
        return worldarmyrules::FindArmyNear(cities, m_ptPosition, pNation, 1, pNation->GetMilitaryPlan().GetAllArmies(),
                                            nCityBound, INT32_MAX, KIND_LAND);
    };
    // In an orders pass the enemy armies are those of the nation's table (the plan's land armies
    // passing the war test, found once for all its armies), the cities at war those of its table when
    // the whole campaign is asked about (both in the order of the lists they come from).
    CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
    const CArmyReachIndex::SOrdersTable* pTable = reach.GetOrdersTable(*pNation);
    CWorldArmy* pEnemy = nullptr;
    if (pTable)
    {
        pEnemy = WaoFindThreatAmong(m_pCampaign, cities, m_ptPosition, pTable->threats, nCityBound, INT32_MAX);
        m_pCampaign->GetCaches().Check(pEnemy, literalEnemy,
                                       [&] { return "threat of army " + std::to_string(m_nId); });
    }
    else
        pEnemy = literalEnemy();
    const bool bAllCities = pTable && &cities == &m_pCampaign->GetCastles();
    CCastle* pTarget = nullptr;
    if (bAllCities)
    {
        int64_t nBest = INT64_MAX;
        const CWaoCostsFrom costs(m_pCampaign, m_ptPosition);
        for (CCastle* pCity : pTable->warCities)
            if (const int64_t n = 16 * static_cast<int64_t>(costs.Of(*pCity)); n < nBest)
            {
                pTarget = pCity;
                nBest = n;
            }
        m_pCampaign->GetCaches().Check(
            pTarget,
            [&] {
                CCastle* pLiteral = nullptr;
                int64_t nLeast = INT64_MAX;
                for (CCastle* pCity : pTable->warCities)
                    if (const int64_t n = 16 * static_cast<int64_t>(pCity->GetMoveCost(m_ptPosition)); n < nLeast)
                    {
                        pLiteral = pCity;
                        nLeast = n;
                    }
                return pLiteral;
            },
            [&] { return "nearest city at war of army " + std::to_string(m_nId); });
    }
    else
        pTarget = worldarmyrules::FindNearestMatching(cities, m_ptPosition, INT64_MAX, true, atWar);
    const CPerson* pLeader = GetLeader();
    if (pLeader && pLeader->GetLeadership() > 60 && pTarget && pTarget->GetForceRatio(2) > 1.0)
    {
        CCastleList near;
        if (bAllCities)
        {
            const CWaoCostsFrom costs(m_pCampaign, pTarget->GetPosition());
            for (CCastle* pCity : pTable->warCities)
                if (costs.Of(*pCity) <= 600)
                    near.Add(pCity);
        }
        else
            worldarmyrules::CollectWithinMoveCost(cities, pTarget->GetPosition(), 600, near, atWar);
        for (CCastle* pCity : near)
            if (pCity->GetForceRatio(2) < 0.25)
            {
                pTarget = pCity;
                break;
            }
    }
    // Move cost between two points: the city owning the first point's cell prices the second.
    const CCastle* pPricer = m_pHomeCity ? m_pHomeCity : (cities.IsEmpty() ? nullptr : *cities.begin());
    const int64_t dE = pEnemy && pPricer ? pPricer->GetMoveCostBetween(m_ptPosition, pEnemy->GetPosition())
                                         : static_cast<int64_t>(INT32_MAX);
    const int64_t dC = pTarget ? pTarget->GetMoveCost(m_ptPosition) : static_cast<int64_t>(INT32_MAX);
    if (pEnemy && dE < dC && dE <= nLimit)
    {
        bool bAttack = true;
        if (dE < 450 && pLeader)
        {
            double dOwn = 0.0, dOther = 0.0;
            WaoWeighForces(*this, pEnemy->GetPosition(), dOwn, dOther);
            if (dOwn / (dOther + 1.0) < 0.85 && !IsAtSea())
            {
                TryEncamp();
                bAttack = false;
            }
        }
        if (bAttack)
        {
            m_nTargetArmyId = pEnemy->m_nId;
            m_nTargetCityId = -1;
            m_ptMoveTarget = pEnemy->GetPosition();
            m_ptOrderDestination = pEnemy->GetPosition();
        }
        return true;
    }
    if (pTarget && dC <= nLimit)
    {
        if (dC >= 270 || !pLeader || (pLeader->m_nTemperament >= 90 && pLeader->m_nResolve <= 75))
            SetDestination(pTarget->GetPosition(), pTarget);
        else
        {
            double dOwn = 0.0, dOther = 0.0;
            WaoWeighForces(*this, pTarget->GetPosition(), dOwn, dOther);
            const double dReserve = pTarget->GetReserveStrength(0);
            // own / 0 is no shortage (an undefended city).
            const bool bShortOfReserve = dReserve != 0.0 && dOwn / dReserve < 0.75;
            if (!IsAtSea() && (bShortOfReserve || dOwn / (dOther + 1.0) < 0.75))
                TryEncamp();
            else
                SetDestination(pTarget->GetPosition(), pTarget);
        }
        return true;
    }
    return false;
}

bool CWorldArmy::MoveToCityInRevolt(int32_t nLimit)
{
    const CNation* pNation = GetNation();
    if (!pNation)
        return false;
    const CCastleList own = worldarmyrules::CitiesOf(pNation->GetOwnCities());
    CCastle* pCity = worldarmyrules::FindNearestMatching(own, m_ptPosition, nLimit, true, [pNation](const CCastle& c) {
        return c.IsInRevolt() && WaoOwnStrength(c) == 0 && c.GetOwnerNation() == pNation;
    });
    if (!pCity)
        return false;
    SetDestination(pCity->GetPosition(), pCity);
    return true;
}

void CWorldArmy::AggressiveRule()
{
    CNation* pNation = GetNation();
    if (!pNation || !m_pCampaign)
        return;
    if (EngageThreat(m_pCampaign->GetCastles(), 300) || MoveToCityInRevolt(300))
        return;
    CCastleList targetCities;
    const CNation* pTargetNation = m_pCampaign->GetNations().FindById(pNation->GetMilitaryPlan().GetTargetId());
    if (pTargetNation)
        targetCities = worldarmyrules::CitiesOf(pTargetNation->GetOwnCities());
    const CCastleList& scope = pTargetNation ? targetCities : m_pCampaign->GetCastles();
    CCastleList targets;
    const auto consider = [&](CCastle* pCity) {
        if (pCity && WaoOwnerAtWar(pNation, *pCity) &&
            static_cast<int64_t>(WaoEnemyStrength(*pCity)) <= 3 * static_cast<int64_t>(WaoOwnStrength(*pCity)))
            targets.Add(pCity);
    };
    // In an orders pass the campaign's cities at war are listed once for all the nation's armies.
    WaoForEachCityToAttack(*m_pCampaign, *pNation, scope, consider);
    if (targets.IsEmpty())
        if (CCastle* pNearest = worldarmyrules::FindNearestByMoveCost(scope, m_ptPosition))
            targets.Add(pNearest);
    if (!EngageThreat(targets, 3600) && !GoToNearestFriendlyCity())
        ReturnToBase();
}

void CWorldArmy::DefensiveRule()
{
    const CNation* pNation = GetNation();
    if (!pNation)
        return;
    const CCastleList own = worldarmyrules::CitiesOf(pNation->GetOwnCities());
    if (!EngageThreat(own, 300) && !MoveToCityInRevolt(300) && !GoToNearestFriendlyCity())
        ReturnToBase();
}

void CWorldArmy::GuardRule()
{
    const CNation* pNation = GetNation();
    if (!pNation)
        return;
    const CCastleList own = worldarmyrules::CitiesOf(pNation->GetOwnCities());
    if (!EngageThreat(own, 600) && !MoveToCityInRevolt(1200) && !GoToNearestFriendlyCity())
        ReturnToBase();
}

void CWorldArmy::PursueOrders()
{
    CNation* pNation = GetNation();
    if (!pNation || !m_pCampaign)
        return;
    CCastleList ownScope;
    const CCastleList* pScope = &ownScope;
    if (m_nOrders & 2)
        ownScope = worldarmyrules::CitiesOf(pNation->GetBorderCities());
    else if (m_nOrders & (4 | 8))
        pScope = &m_pCampaign->GetCastles();
    else if (m_nOrders & 0x4000)
        ownScope = worldarmyrules::CitiesOf(pNation->GetInlandCities());
    else if (m_nOrders & 1)
    {
        if (CCastle* pCapital = pNation->GetCapital())
            ownScope.Add(pCapital);
    }
    else
        pScope = &m_pCampaign->GetCastles();
    const CCastleList& scope = *pScope;

    CCastleList targets;
    const auto consider = [&](CCastle* pCity) {
        if (pCity && WaoOwnerAtWar(pNation, *pCity) && WaoEnemyStrength(*pCity) > WaoOwnStrength(*pCity) / 3)
            targets.Add(pCity);
    };
    WaoForEachCityToAttack(*m_pCampaign, *pNation, scope, consider);
    if (EngageThreat(targets, 1800))
        return;

    CCastleList reinforce;
    targets.CollectNeedingReinforcement(reinforce, INT_MAX);
    if (CCastle* pCity = worldarmyrules::FindNearestByMoveCost(reinforce, m_ptPosition))
    {
        SetDestination(pCity->GetPosition(), pCity);
        return;
    }

    CCastleList revolt;
    for (const auto& e : pNation->GetOwnCities())
        if (e.pObject && e.pObject->IsInRevolt() && WaoOwnStrength(*e.pObject) == 0)
            revolt.Add(e.pObject);
    if (!revolt.IsEmpty())
    {
        // The nearest one close enough; none that near: no order this time.
        if (CCastle* pCity = worldarmyrules::FindNearestMatching(revolt, m_ptPosition, 200, true,
                                                                 [](const CCastle&) { return true; }))
            SetDestination(pCity->GetPosition(), pCity);
        return;
    }

    if (m_nOrders & 2)
    {
        if (CCastle* pCity = worldarmyrules::FindNearestByMoveCost(targets, m_ptPosition))
            SetDestination(pCity->GetPosition(), pCity);
        else
            ReturnToBase();
    }
    else if (m_nOrders & (4 | 8))
        ReturnToBase();
    else if (m_nOrders & 0x4000)
    {
        CCastleList own = worldarmyrules::CitiesOf(pNation->GetOwnCities());
        own.SortByPopulationDesc();
        CCastleList largest;
        const int nKeep = own.GetCount() / 5;
        for (CCastle* pCity : own)
        {
            if (largest.GetCount() >= nKeep)
                break;
            largest.Add(pCity);
        }
        if (CCastle* pCity = worldarmyrules::FindNearestByMoveCost(largest, m_ptPosition))
            SetDestination(pCity->GetPosition(), pCity);
        else
            ReturnToBase();
    }
    else if (m_nOrders & 1)
    {
        if (CCastle* pCapital = pNation->GetCapital())
            SetDestination(pCapital->GetPosition(), pCapital);
    }
}
