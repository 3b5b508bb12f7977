// The city month: growth and taxes, unrest and revolt, philosophy drift, happiness, culture,
// education and the officers' honour, and the nine steps of every city in list order.
//
// Every random draw comes from the counted stream 0 in the order written here: unrest draws the
// outbreak (only above 50 outside a revolt), then during a revolt the loss and the end (the end only
// below 30); the drift draws one value per philosophy but the promoted one; education draws once for
// the city and once per resident when culture reaches it; honour draws once per officer of honour
// 10..90 and a second time when the first draw lets him change.
#include "campaign/Castle.h"

#include "base/wlib_math.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WrldInfluenceMap.h"
#include "base/PathMapInformation.h"
#include "people/Nation.h"
#include "people/NationMilitaryPlan.h"
#include "people/Person.h"

#include <algorithm>
#include <span>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kCityMonthNeighbourCost = 1800;
constexpr int32_t kCityMonthGarrisonMask = 0x30; // military treaty and itself
constexpr int32_t kCityMonthGarrisonCost = 40;
constexpr int32_t kCityMonthPopularityCause = 7;
constexpr int kCityMonthGovernmentLibraryAspect = 4;
constexpr int kCityMonthEntertainmentAspect = 0;

int CityMonthDraw(int lo, int hi)
{
    return WLIB_RandomInt(lo, hi, 0, __FILE__, __LINE__);
}

int32_t CityMonthAddClamped(int32_t a, int64_t b)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// A rounded double kept within int32 (NaN counts 0).
int32_t CityMonthRound(double x)
{
    if (!std::isfinite(x))
        return 0;
    return static_cast<int32_t>(std::clamp(std::floor(x + 0.5), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The owner's ruler, its prime minister and the city's governor, each when present, receive the
// popularity changes (cause 7).
void CityMonthLeadersPopularity(const CCastle& city, int32_t nRuler, int32_t nPrime, int32_t nGovernor)
{
    if (const CNation* pOwner = city.GetOwnerNation())
    {
        if (CPerson* p = pOwner->GetRuler())
            p->AdjustPopularity(nRuler, kCityMonthPopularityCause, __FILE__, __LINE__);
        if (CPerson* p = pOwner->GetPrimeMinister())
            p->AdjustPopularity(nPrime, kCityMonthPopularityCause, __FILE__, __LINE__);
    }
    if (CPerson* p = city.GetGovernor())
        p->AdjustPopularity(nGovernor, kCityMonthPopularityCause, __FILE__, __LINE__);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The armies near each city, grouped once per pass of the monthly steps.
//
// A city's garrison armies (CollectArmiesNear at its position within the garrison cost) are those of
// its owner's military plan whose cell is held by one of the cities within that cost of the city (or
// by no city), in plan order, filtered by the owner's relation toward their nation. Walking the whole
// plan for every city costs the cities times the armies. The pass instead finds the city holding each
// army's cell once, the first time a plan holding the army is asked about, and keeps the armies by
// holding city; for each plan it notes every army's position in the plan (by army id). A city then
// reads the armies of the cities within its cost, keeps those in its owner's plan and puts them in
// plan order. Nothing in the monthly steps moves, raises or deletes an army, changes a plan's army list
// or the influence map's owner grid, so the table holds for the whole pass. The armies are keyed by
// their links' ids (the armies' own when the plans were made): a link id outside 0..MAX_ARMY_ID, one
// id linking two armies or an id twice in one plan makes the table give up (for that plan, or for
// the rest of the pass) and the cities walk their plans as before. The relation is read afresh for
// every city.
class CCityMonthArmies
{
public:
    static constexpr int32_t MAX_ARMY_ID = 1 << 20;

    // Appends to out the armies of the owner's plan held by one of the cities or by none, in plan
    // order; false (out unchanged) when the table cannot answer for that plan.
    bool CollectHeld(const CNation& owner, const std::vector<CCastle*>& cities, const CCampaignData* pCampaign,
                     std::vector<CWorldArmy*>& out)
    {
        const SPlan* pPlan = PlanOf(owner, pCampaign);
        if (!pPlan || !m_bUsable)
            return false;
        std::vector<std::pair<int32_t, int32_t>> picked; // (position in the plan, army id)
        const auto pick = [&](const std::vector<int32_t>& ids) {
            for (const int32_t nId : ids)
                if (static_cast<size_t>(nId) < pPlan->positionById.size() && pPlan->positionById[nId] >= 0)
                    picked.emplace_back(pPlan->positionById[nId], nId);
        };
        pick(m_unheldIds);
        for (const CCastle* pCity : cities)
        {
            const auto it = m_idsByHolder.find(pCity);
            if (it != m_idsByHolder.end())
                pick(it->second);
        }
        std::sort(picked.begin(), picked.end());
        for (const auto& [nPosition, nId] : picked)
            out.push_back(m_armyById[static_cast<size_t>(nId)]);
        return true;
    }

private:
    struct SPlan
    {
        bool bUsable = true;
        std::vector<int32_t> positionById; // -1: not in the plan
    };

    const SPlan* PlanOf(const CNation& owner, const CCampaignData* pCampaign)
    {
        auto [it, bNew] = m_plans.try_emplace(&owner);
        SPlan& plan = it->second;
        if (bNew)
        {
            // The positions' table at its size at once (the ids are mostly ascending).
            int32_t nMaxId = -1;
            for (const auto& e : owner.GetMilitaryPlan().GetAllArmies())
                if (e.pObject)
                    nMaxId = std::max(nMaxId, e.id);
            if (nMaxId > MAX_ARMY_ID)
            {
                plan.bUsable = false;
                return nullptr;
            }
            plan.positionById.assign(static_cast<size_t>(nMaxId + 1), -1);
            if (m_armyById.size() < plan.positionById.size())
                m_armyById.resize(plan.positionById.size(), nullptr);
            int32_t nPosition = 0;
            for (const auto& e : owner.GetMilitaryPlan().GetAllArmies())
            {
                CWorldArmy* pArmy = e.pObject;
                if (!pArmy)
                    continue;
                // The link's id (the army's own, given when the plan was made) keys the army: the
                // armies themselves are not read here.
                const int32_t nId = e.id;
                if (nId < 0 || nId > MAX_ARMY_ID)
                {
                    plan.bUsable = false;
                    break;
                }
                const size_t nSlot = static_cast<size_t>(nId);
                if (plan.positionById[nSlot] >= 0)
                {
                    plan.bUsable = false;
                    break;
                }
                plan.positionById[nSlot] = nPosition++;
                Register(nId, *pArmy, pCampaign);
            }
        }
        return plan.bUsable ? &plan : nullptr;
    }

    // Notes the army under its link's id and, the first time, finds the city holding its cell (the
    // home city until the world map has set up the influence map), as CollectArmiesNear finds it.
    void Register(int32_t nId, CWorldArmy& army, const CCampaignData* pCampaign)
    {
        const size_t nSlot = static_cast<size_t>(nId);
        if (nSlot >= m_armyById.size())
            m_armyById.resize(nSlot + 1, nullptr);
        if (m_armyById[nSlot] == &army)
            return;
        if (m_armyById[nSlot])
        {
            m_bUsable = false;
            return;
        }
        m_armyById[nSlot] = &army;
        const CCastle* pHolder = army.GetHomeCity();
        if (pCampaign && pCampaign->GetInfluenceMap().IsInitialised())
        {
            const CWrldInfluenceMap& map = pCampaign->GetInfluenceMap();
            if (const CCastle* pCity = map.GetCityAt(map.GetGrid()->WorldToCell(army.GetPosition())))
                pHolder = pCity;
        }
        if (pHolder)
            m_idsByHolder[pHolder].push_back(nId);
        else
            m_unheldIds.push_back(nId);
    }

    bool m_bUsable = true;
    std::vector<CWorldArmy*> m_armyById;
    std::unordered_map<const CCastle*, std::vector<int32_t>> m_idsByHolder; // looked up, never walked
    std::vector<int32_t> m_unheldIds;
    std::unordered_map<const CNation*, SPlan> m_plans; // looked up, never walked
};

// ---------------------------------------------------------------------------------------------------
// Growth and taxes.
void CCastle::GrowAndTax(double dFactor)
{
    (void)dFactor; // always 1.0
    if (IsInRevolt())
        return;
    AddPopulation(CityMonthRound(GetPopulation() * 0.01));
    const double dGross = m_nGrossIncome;
    const int32_t t = CityMonthRound(dGross * std::clamp(m_dTaxRate, 0.0, 1.0));
    int32_t n = 0;
    if (m_pOwnerNation)
    {
        n = CityMonthRound(dGross * std::clamp(m_pOwnerNation->m_dNationalTaxRate, 0.0, 1.0));
        // The nation never takes more than what the city leaves of the gross income.
        n = std::max(0, std::min<int32_t>(n, static_cast<int32_t>(std::max<int64_t>(0, int64_t{m_nGrossIncome} - t))));
    }
    WriteResources().m_nTreasury = CityMonthAddClamped(Resources().m_nTreasury, t);
    if (m_pOwnerNation)
    {
        if (CCastle* pCapital = m_pOwnerNation->GetCapital())
            pCapital->WriteResources().m_nTreasury = CityMonthAddClamped(pCapital->Resources().m_nTreasury, n);
        m_pOwnerNation->m_nNationalTaxIncome = CityMonthAddClamped(m_pOwnerNation->m_nNationalTaxIncome, n);
    }
}

void CCastle::RunMonthlySteps(double dFactor)
{
    RunMonthlySteps(dFactor, nullptr);
}

void CCastle::RunMonthlySteps(double dFactor, CCityMonthArmies* pPassArmies)
{
    UpdateUnrest(pPassArmies);
    UpdatePhilosophyShares();
    UpdateHappiness(dFactor);
    AccumulateCulture(dFactor);
    EducateResidents();
    InfluenceOfficersHonour();
    UpdateBuildingCapacities();
    UpdateReserveLimits();
    RecruitFromBudgets();
}

// ---------------------------------------------------------------------------------------------------
// The owner's own cities around (relation 5) within the neighbour cost of the city, in city-list order;
// while a turn runs the cities within that cost come from the campaign's reach index.
void CCastle::CollectNeighbours(CCastleList& out) const
{
    CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
    const std::vector<CCastle*>* pWithin = reach.GetCitiesWithin(m_Position, kCityMonthNeighbourCost);
    if (!pWithin)
    {
        m_pCampaign->GetCastles().CollectWithinMoveCost(m_Position, out, CNation::RelationFlagOf(5),
                                                        kCityMonthNeighbourCost, m_pOwnerNation);
        return;
    }
    for (CCastle* pCity : *pWithin)
    {
        int32_t nBits = 0;
        if (pCity->MatchesRelation(m_pOwnerNation, CNation::RelationFlagOf(5), nBits, nullptr))
            out.Add(pCity);
    }
    m_pCampaign->GetCaches().Check(
        out,
        [this] {
            CCastleList literal;
            m_pCampaign->GetCastles().CollectWithinMoveCost(m_Position, literal, CNation::RelationFlagOf(5),
                                                            kCityMonthNeighbourCost, m_pOwnerNation);
            return literal;
        },
        [this] { return "neighbours of city " + std::to_string(m_nId); },
        [](const CCastleList& literal, const CCastleList& kept) {
            return std::equal(literal.begin(), literal.end(), kept.begin(), kept.end());
        });
}

void CCastle::CollectGarrisonArmies(ArmyList& out, CCityMonthArmies* pPassArmies) const
{
    CArmyReachIndex* pReach = m_pCampaign ? &m_pCampaign->GetArmyReach() : nullptr;
    const std::vector<CCastle*>* pWithin =
        pPassArmies && pReach && m_pOwnerNation ? pReach->GetCitiesWithin(m_Position, kCityMonthGarrisonCost) : nullptr;
    if (!pWithin)
    {
        CollectArmiesNear(out, kCityMonthGarrisonMask, m_Position, kCityMonthGarrisonCost, 0);
        return;
    }
    // The armies held by the cities within the cost and those no city holds, in plan order.
    ArmyList held;
    if (!pPassArmies->CollectHeld(*m_pOwnerNation, *pWithin, m_pCampaign, held))
    {
        CollectArmiesNear(out, kCityMonthGarrisonMask, m_Position, kCityMonthGarrisonCost, 0);
        return;
    }
    // The owner's relation toward each army's nation, found once per nation.
    const size_t nBefore = out.size();
    std::vector<std::pair<const CNation*, int32_t>> relations;
    for (CWorldArmy* pArmy : held)
    {
        if (const CNation* pNation = pArmy->GetNation())
        {
            auto r = std::find_if(relations.begin(), relations.end(),
                                  [pNation](const auto& x) { return x.first == pNation; });
            if (r == relations.end())
                r = relations.insert(relations.end(), {pNation, m_pOwnerNation->GetRelationFlag(pNation)});
            if ((r->second & kCityMonthGarrisonMask) == 0)
                continue;
        }
        out.push_back(pArmy);
    }
    m_pCampaign->GetCaches().Check(
        std::span<CWorldArmy* const>(out.data() + nBefore, out.size() - nBefore),
        [this] {
            ArmyList literal;
            CollectArmiesNear(literal, kCityMonthGarrisonMask, m_Position, kCityMonthGarrisonCost, 0);
            return literal;
        },
        [this] { return "garrison armies of city " + std::to_string(m_nId); },
        [](const ArmyList& literal, std::span<CWorldArmy* const> kept) {
            return std::equal(kept.begin(), kept.end(), literal.begin(), literal.end());
        });
}

// Unrest and revolt.
void CCastle::UpdateUnrest()
{
    UpdateUnrest(nullptr);
}

void CCastle::UpdateUnrest(CCityMonthArmies* pPassArmies)
{
    const int32_t U0 = m_nUnrest;
    const int32_t N = std::max(1, GetPopulation());
    if (!IsInRevolt())
    {
        // a. Unhappiness breeds unrest, half as fast under the governor's own rule.
        const double f = IsSelfControl() ? 0.00075 : 0.0015;
        const double dUnhappy = 100.0 - m_nHappiness;
        m_nUnrest = CityMonthAddClamped(m_nUnrest, CityMonthRound(dUnhappy * dUnhappy * f));
        if (m_nUnrest > 99)
            m_nUnrest = 100;
        // b. The unrest of the owner's own cities around spreads (a fifth of their weighted average).
        if (m_pCampaign && m_pOwnerNation)
        {
            CCastleList around;
            CollectNeighbours(around);
            m_nUnrest = std::min(100, CityMonthAddClamped(m_nUnrest, around.GetAverageUnrest() / 5));
        }
    }
    if (m_nUnrest > 0)
    {
        m_nUnrest = CityMonthRound(m_nUnrest * 0.95);
        // The garrison and the friendly armies close by keep the unruly down.
        ArmyList near;
        CollectGarrisonArmies(near, pPassArmies);
        const double dReserve = GetReserveStrength(0);
        const int64_t w =
            int64_t{CityMonthRound(CityMonthRound(dReserve * 0.25) * 2.25)} + int64_t{5} * GetArmyListStrength(near);
        const int64_t nUnruly = int64_t{m_nUnrest} * N / 100;
        const int64_t nKept = CityMonthRound(static_cast<double>(w) * 5.0);
        m_nUnrest = static_cast<int32_t>(std::clamp<int64_t>((nUnruly - nKept) * 100 / N, 0, 100));
    }
    if (m_nUnrest > 50 && !IsInRevolt())
    {
        const int r = CityMonthDraw(0, 20000);
        if (r <= int64_t{m_nUnrest} * m_nUnrest)
            m_bInRevolt = 1;
    }
    if (IsInRevolt())
    {
        const int r = CityMonthDraw(1, std::max(1, U0));
        WriteResources().Reduce(r / 900.0);
        CityMonthLeadersPopularity(*this, -3, -2, -1);
        if (m_nUnrest < 30 && m_nUnrest < CityMonthDraw(1, 50))
        {
            m_bInRevolt = 0;
            m_nUnrest -= m_nUnrest / 2;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Philosophy drift: the promoted philosophy grows with the government and the library.
void CCastle::UpdatePhilosophyShares()
{
    const double dGain = GetGovernmentEfficiency(kCityMonthGovernmentLibraryAspect) *
                         ((GetBuildingEfficiency(SLOT_LIBRARY) + 1.0) * 0.5) * 0.2;
    UpdatePhilosophyShares(dGain);
}

// ---------------------------------------------------------------------------------------------------
// Happiness.
double CCastle::GetBasicHappiness() const
{
    const double dNational = m_pOwnerNation ? m_pOwnerNation->m_dNationalTaxRate : 0.0;
    const double c = std::clamp(m_dTaxRate + dNational, 0.0, 1.0);
    return 1.0 - std::max(0.0, c - 0.15);
}

double CCastle::GetEntertainmentHappiness() const
{
    const int32_t N = GetPopulation();
    const double k = N <= 250000 ? 1.0 : std::max(0.0, (1000000.0 - N) * 1.3333333333333334e-6);
    return GetGovernmentEfficiency(kCityMonthEntertainmentAspect) * k * GetBuildingEfficiency(SLOT_ARENA);
}

double CCastle::GetSpiritualHappiness() const
{
    return GetGovernmentEfficiency(kCityMonthGovernmentLibraryAspect) * GetPhilosophyFactor(ASPECT_SPIRIT) * 0.5;
}

double CCastle::GetHappinessScore() const
{
    return std::clamp(static_cast<double>(m_nHappiness), 0.01, 100.0) * 0.010001000100010001;
}

void CCastle::UpdateHappiness(double dFactor)
{
    (void)dFactor; // not used
    const double b = GetBasicHappiness();
    m_dBasicHappiness = b;
    m_dEntertainmentHappiness = GetEntertainmentHappiness();
    m_dSpiritualHappiness = GetSpiritualHappiness();
    const double e = m_dEntertainmentHappiness + m_dSpiritualHappiness;
    const int32_t N = GetPopulation();
    double dTarget;
    if (N < 30000)
        dTarget = (e * 0.01 + b * 0.98) * 100.0;
    else if (N < 50000)
        dTarget = (e * 0.05 + b * 0.9) * 100.0;
    else if (N < 80000)
        dTarget = (e * 0.1 + b * 0.8) * 100.0;
    else if (N < 100000)
        dTarget = (e * 0.16 + b * 0.68) * 100.0;
    else if (N < 150000)
        dTarget = (e * 0.245 + b * 0.51) * 100.0;
    else if (N < 200000)
        dTarget = (e * 0.285 + b * 0.43) * 100.0;
    else if (N < 250000)
        dTarget = (e * 0.315 + b * 0.37) * 100.0;
    else
        dTarget = (e + b) * 33.333333;
    int32_t T = CityMonthRound(dTarget);
    if (T < 1)
        T = 1;
    if (b < 0.5)
        T = static_cast<int32_t>(std::trunc((b + 1.0) * T * 0.5));
    const int32_t nOld = m_nHappiness;
    const int32_t nNew = CityMonthRound(nOld * 0.75) + CityMonthRound(T * 0.25);
    m_nHappiness = nNew;
    m_nHappinessChange = nNew - nOld;
    int32_t nPopularity = 0;
    if (m_nHappinessChange > 0 && nNew > 50)
        nPopularity = 1;
    else if (m_nHappinessChange < 0 && nNew < 50)
        nPopularity = -1;
    CityMonthLeadersPopularity(*this, nPopularity, nPopularity, nPopularity);
}

// ---------------------------------------------------------------------------------------------------
// Culture, education and honour.
void CCastle::AccumulateCulture(double dFactor)
{
    const double dGain = GetBuildingEfficiency(SLOT_LIBRARY) * GetPhilosophyFactor(ASPECT_CULTURE) *
                         GetGovernmentEfficiency(kCityMonthGovernmentLibraryAspect) * dFactor * 0.001 * GetPopulation();
    m_nCulturePoints = std::clamp(CityMonthAddClamped(m_nCulturePoints, CityMonthRound(dGain)), 0, MAX_CULTURE_POINTS);
}

void CCastle::EducateResidents()
{
    const int32_t N = GetPopulation();
    const double x = N > 0 ? std::min(1.0, static_cast<double>(m_nCulturePoints) / N) : 0.0;
    if (!(x * 100.0 > CityMonthDraw(1, 100)))
        return;
    for (CPerson* p : m_ResidentList)
    {
        if (!p)
            continue;
        if (CityMonthDraw(1, 5000) < p->GetJobRank() && p->m_nPoliticalSkill < p->m_nResolve)
            ++p->m_nPoliticalSkill;
    }
}

void CCastle::InfluenceOfficersHonour()
{
    const int64_t a = (m_pGovernor ? int64_t{m_pGovernor->m_nHonour} - 50 : 0) +
                      2 * int64_t{CityMonthRound((GetPhilosophyFactor(ASPECT_GENERAL_HONOUR) - 1.0) * 100.0)};
    if (a == 0)
        return;
    const int32_t nStep = a > 0 ? 1 : -1;
    for (CPerson* p : m_ResidentList)
    {
        if (!p || p->GetJob() != PERSON_JOB_OFFICER || p->m_nHonour < 10 || p->m_nHonour > 90)
            continue;
        if (CityMonthDraw(1, 500) > std::llabs(a))
            continue;
        const int32_t d = 50 - p->m_nHonour;
        if (CityMonthDraw(1, 8100) > d * d)
            p->AdjustHonour(nStep);
    }
}

void CCastle::SpoilSupplies()
{
    WriteResources().m_nSupplies -= Resources().m_nSupplies / 100;
}

// ---------------------------------------------------------------------------------------------------
// The list's monthly steps.
void CCastleList::GrowAndTax(int32_t nNationId, double dFactor)
{
    for (CCastle* pCity : m_list)
        if (pCity && Selects(*pCity, nNationId) && pCity->GetOwnerNation())
            pCity->GetOwnerNation()->m_nNationalTaxIncome = 0;
    for (CCastle* pCity : m_list)
        if (pCity && Selects(*pCity, nNationId))
            pCity->GrowAndTax(dFactor);
}

void CCastleList::RunMonthlyTurn(int32_t nNationId, double dFactor)
{
    CCityMonthArmies armies;
    for (CCastle* pCity : m_list)
        if (pCity && Selects(*pCity, nNationId))
            pCity->RunMonthlySteps(dFactor, &armies);
}

void CCastleList::CollectWithinMoveCost(const CPt2i& pt, CCastleList& out, int32_t nMask, int32_t nBound,
                                        const CNation* pNation) const
{
    for (CCastle* pCity : m_list)
    {
        if (!pCity || pCity->GetMoveCost(pt) > nBound)
            continue;
        int32_t nBits = 0;
        if (pNation && !pCity->MatchesRelation(pNation, nMask, nBits, nullptr))
            continue;
        out.Add(pCity);
    }
}
