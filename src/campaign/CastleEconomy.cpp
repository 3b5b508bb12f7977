// CCastle: government and economy efficiency, income per head, tax, trade and total income, wealth,
// strength and the 0..1 scores, move costs between cities, relation matching and the advisor's
// warning flags.
#include "campaign/Castle.h"

#include "base/wlib_math.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignWorldQueries.h"
#include "campaign/CastleList.h"
#include "campaign/CastleReadings.h"
#include "campaign/WorldArmy.h"
#include "campaign/WrldInfluenceMap.h"
#include "base/PathMapInformation.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <string>

namespace
{

int32_t ClampToInt32(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (x <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(x);
}

// round(trunc(i x N) x rate) — the city's tax of a month.
int32_t CityTax(double dIncomePerHead, int32_t nPopulation, double dRate)
{
    const int32_t g = ClampToInt32(dIncomePerHead * nPopulation);
    return WLIB_Round(static_cast<double>(g) * dRate);
}

// The efficiency of an aspect from the governor's skill term s and the owner's efficiency m.
double CombinedGovernmentEfficiency(double s, double m)
{
    const double c = 0.9 * s + 0.1;
    return (m + c) * 0.15 + m * c * 0.7;
}

double OwnerEfficiency(const CNation* pOwner, int nAspect)
{
    return pOwner ? pOwner->GetGovernmentEfficiency(nAspect) : 0.01;
}

} // namespace

double CCastle::GetGovernmentEfficiency(int nAspect, int32_t nJob) const
{
    const double s = m_pGovernor ? m_pGovernor->m_nPoliticalSkill * 0.01 : 0.0;
    if (nJob == PERSON_JOB_GOVERNOR)
        return s;
    return CombinedGovernmentEfficiency(s, OwnerEfficiency(m_pOwnerNation, nAspect));
}

double CCastle::GetEconomyEfficiency() const
{
    return GetPhilosophyFactor(ASPECT_PRODUCTION) * (GetBuildingEfficiency(SLOT_MARKET) * 0.75 + 0.25) *
           GetGovernmentEfficiency(5);
}

double CCastle::OwnerEconomyEfficiency(const CNation* pOwner)
{
    return OwnerEfficiency(pOwner, 5);
}

double CCastle::GetEconomyEfficiencyWith(double dOwnerEfficiency) const
{
    // GetEconomyEfficiency with its GetGovernmentEfficiency(5) made from the owner's efficiency given.
    const double s = m_pGovernor ? m_pGovernor->m_nPoliticalSkill * 0.01 : 0.0;
    return GetPhilosophyFactor(ASPECT_PRODUCTION) * (GetBuildingEfficiency(SLOT_MARKET) * 0.75 + 0.25) *
           CombinedGovernmentEfficiency(s, dOwnerEfficiency);
}

int32_t CCastle::GetKeptWealth(double dOwnerEfficiency)
{
    CArmyReachIndex* pReach = m_pCampaign ? &m_pCampaign->GetArmyReach() : nullptr;
    if (!pReach || !pReach->IsAnswering())
        return GetWealth();
    // The efficiency reads the philosophy shares, the market's level and the budget and requirement
    // of the turn before, the governor's political skill and the owner's efficiency: all in the key,
    // doubles by their bits (a share of -0 is not one of +0).
    SEconomyKey key;
    for (int k = 0; k < PHILOSOPHY_COUNT; ++k)
        key.anShares[k] = std::bit_cast<uint64_t>(m_adPhilosophyShares[k]);
    const CCastleBuilding& market = m_aBuildings[SLOT_MARKET];
    key.nMarketLevel = market.m_nLevel;
    key.nMarketBudget = market.m_nPreviousBudget;
    key.nMarketRequirement = market.m_nPreviousRequirement;
    key.pGovernor = m_pGovernor;
    key.nGovernorSkill = m_pGovernor ? m_pGovernor->m_nPoliticalSkill : 0;
    key.nOwnerEfficiency = std::bit_cast<uint64_t>(dOwnerEfficiency);
    auto& kept = m_KeptEconomy;
    const bool bStill = kept.Holds(key);
    if (!bStill)
        ++m_nEconomyFinds;
    CCampaignCaches& caches = m_pCampaign->GetCaches();
    const uint64_t nBits = kept.Get(
        caches, bStill, key, 0,
        [this, dOwnerEfficiency] { return std::bit_cast<uint64_t>(GetEconomyEfficiencyWith(dOwnerEfficiency)); },
        "economy efficiency of city", m_nId);
    // Check mode: every answer against the literal efficiency (the owner's found afresh), bit for bit.
    caches.Check(nBits, [this] { return std::bit_cast<uint64_t>(GetEconomyEfficiency()); },
                 [this] { return "economy efficiency (literal) of city " + std::to_string(m_nId); });
    const double e = std::bit_cast<double>(nBits);
    // UpdateIncomePerCapita and GetWealth from the kept efficiency: the same member written, the same sum.
    const double i = 0.07 * e;
    StoreIncomePerHead(i);
    return ClampToInt32(i * GetPopulation() + Resources().m_nTreasury * 0.5);
}

double CCastle::UpdateIncomePerCapita()
{
    const double i = 0.07 * GetEconomyEfficiency();
    StoreIncomePerHead(i);
    return i;
}

int32_t CCastle::GetTaxIncome(bool bWithTrade, double dRate)
{
    const double i = UpdateIncomePerCapita();
    const int32_t g = ClampToInt32(i * GetPopulation() * dRate);
    int64_t n = WLIB_Round(static_cast<double>(g) * m_dTaxRate);
    if (bWithTrade)
        n += m_nTradeIncome;
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

int32_t CCastle::GetWealth()
{
    const double i = UpdateIncomePerCapita();
    return ClampToInt32(i * GetPopulation() + Resources().m_nTreasury * 0.5);
}

int32_t CCastle::GetOverallValue()
{
    const int64_t n = static_cast<int64_t>(m_nCulturePoints) + GetStrength() + GetWealth();
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

int32_t CCastle::GetTotalIncome()
{
    const double i = UpdateIncomePerCapita();
    int64_t n = static_cast<int64_t>(CityTax(i, GetPopulation(), m_dTaxRate)) + GetTradeIncome();
    if (IsCapital())
    {
        // The nation's share of its cities' income at rate 1.0.
        for (const auto& e : m_pOwnerNation->GetOwnCities())
        {
            CCastle* pCity = e.pObject;
            if (!pCity)
                continue;
            pCity->UpdateBuildingCapacities();
            const double ic = pCity->UpdateIncomePerCapita();
            const int32_t g = ClampToInt32(ic * pCity->GetPopulation());
            const int32_t nCity = WLIB_Round(static_cast<double>(g) * pCity->m_dTaxRate);
            const int32_t nNational = WLIB_Round(static_cast<double>(g) * m_pOwnerNation->m_dNationalTaxRate);
            n += std::min<int64_t>(nNational, static_cast<int64_t>(g) - nCity);
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

double CCastle::GetEconomyScore()
{
    const double i = UpdateIncomePerCapita();
    return std::min(std::max(i, 0.001), 0.14) * 7.194244604316546;
}

double CCastle::GetTradeRouteCost(const CCastle& other) const
{
    // The campaign's stored routes once the world map has set them up (CCampaignWorldQueries).
    if (m_pCampaign)
        return m_pCampaign->GetWorldQueries().GetTradeRouteCost(*this, other);
    return GetMoveCostFromCity(other);
}

int32_t CCastle::GetTradeIncomeWith(CCastle& other)
{
    if (&other == this)
        return 0;
    const double r = CASTLE_TradeShareWith(*this, other);
    const double dThis = UpdateIncomePerCapita() * GetPopulation();
    const double dOther = other.UpdateIncomePerCapita() * other.GetPopulation();
    return ClampToInt32(std::floor(std::min(dThis, dOther) * r + 0.5));
}

int32_t CCastle::GetTradeIncome()
{
    if (!m_pCampaign || m_aBuildings[SLOT_MARKET].m_nLevel < 100 || !m_pOwnerNation)
        return 0;
    // Every other city with a market whose owner is this city's or holds a trade treaty with it.
    const auto literal = [this]() {
        int64_t n = 0;
        for (CCastle* pOther : m_pCampaign->GetCastles())
        {
            if (!pOther || pOther == this || pOther->m_aBuildings[SLOT_MARKET].m_nLevel < 100)
                continue;
            const CNation* pOwner = pOther->GetOwnerNation();
            if (!pOwner)
                continue;
            if (pOwner != m_pOwnerNation && !m_pOwnerNation->HasTradeTreatyWith(pOwner))
                continue;
            n += GetTradeIncomeWith(*pOther);
        }
        return n;
    };
    CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
    if (!reach.IsAnswering())
        return static_cast<int32_t>(std::clamp<int64_t>(literal(), INT32_MIN, INT32_MAX));
    // While a turn runs: the partners are found through the trading nations' own city lists rather
    // than by pairing this city with every city of the campaign. The terms are whole numbers, so
    // their order does not change the sum, and each term only reads the two cities.
    int64_t n = 0;
    const auto addCitiesOf = [this, &n](const CNation& nation) {
        for (const auto& e : nation.GetOwnCities())
        {
            CCastle* pOther = e.pObject;
            if (pOther && pOther != this && pOther->GetOwnerNation() == &nation &&
                pOther->m_aBuildings[SLOT_MARKET].m_nLevel >= 100)
                n += GetTradeIncomeWith(*pOther);
        }
    };
    addCitiesOf(*m_pOwnerNation);
    for (const CNation* pNation : m_pCampaign->GetNations())
        if (pNation && pNation != m_pOwnerNation && m_pOwnerNation->HasTradeTreatyWith(pNation))
            addCitiesOf(*pNation);
    m_pCampaign->GetCaches().Check(n, literal, [this] { return "trade income of city " + std::to_string(m_nId); });
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

double CCastle::GetCulturePerHead() const
{
    const int32_t n = GetPopulation();
    return n != 0 ? static_cast<double>(m_nCulturePoints) / n : 0.0;
}

int64_t CCastle::NationalArmiesStrength(const CNation* pNation)
{
    int64_t nArmies = 0;
    if (pNation)
        for (const auto& e : pNation->GetWorldArmies())
            if (e.pObject && e.pObject->m_bNational)
                nArmies += e.pObject->GetKeptStrength(); // kept while the look-ups answer
    return nArmies;
}

int32_t CCastle::GetStrength()
{
    return GetStrength(NationalArmiesStrength(m_pOwnerNation));
}

int32_t CCastle::GetStrength(int64_t nArmies)
{
    return GetStrength(nArmies, [](const CWorldArmy& army) { return army.GetRouteSupplyRequirement(); });
}

int32_t CCastle::GetStrength(int64_t nArmies, const RouteRequirement& requirement)
{
    return GetStrengthForNeed(nArmies, GetArmiesSupplyNeed(requirement));
}

int32_t CCastle::GetStrengthForNeed(int64_t nArmies, int32_t nNeed)
{
    const double x = std::clamp(GetSupplyRatioForNeed(nNeed), 0.5, 1.0);
    return ClampToInt32(std::floor((static_cast<double>(nArmies) + GetReserveStrength(0)) * x + 0.5));
}

double CCastle::GetStrengthScore()
{
    return std::min(std::max(GetStrength(), 1), 100000) * 1.000010000100001e-05;
}

double CCastle::GetMoveCostFromCity(const CCastle& other) const
{
    return 16.0 * other.GetInfluenceCost(m_Position);
}

int32_t CCastle::GetMoveCostBetween(const CPt2i& a, const CPt2i& b) const
{
    if (!m_pCampaign || !m_pCampaign->GetInfluenceMap().IsInitialised())
        return 0;
    const CWrldInfluenceMap& map = m_pCampaign->GetInfluenceMap();
    const CCastle* pCity = map.GetCityAt(map.GetGrid()->WorldToCell(a));
    return pCity ? pCity->GetMoveCost(b) : 0;
}

bool CCastle::MatchesRelation(const CNation* pNation, int32_t nMask, int32_t& nOutBits, const CNation* pOther) const
{
    nOutBits = 0;
    if (!m_pOwnerNation || !pNation)
        return false;
    const int32_t r = pNation->GetRelation(pOther ? pOther : m_pOwnerNation);
    if (r >= 0 && r <= 6 && (nMask & (1 << r)) != 0)
        nOutBits = 1 << r;
    return nOutBits != 0;
}

int32_t CCastle::GetWarningFlags(const CPerson* pAdvisor, int32_t nFlags)
{
    if (!pAdvisor)
        return nFlags;
    nFlags &= ~(0x10 | 0x20 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800);
    // A zero divisor means "not below 1".
    auto below1 = [](double dValue, double dDivisor) { return dDivisor != 0.0 && dValue / dDivisor < 1.0; };
    if (GetSupplyRatio() < 1.0)
        nFlags |= 0x10;
    if (below1(Resources().GetStrength(false, false, GetCivilization()), GetRequiredGarrison(0)))
        nFlags |= 0x20;
    const double i = UpdateIncomePerCapita();
    const double dTax = CityTax(i, GetPopulation(), m_dTaxRate);
    if (below1(dTax, GetTotalBuildingBudget(false, false)))
        nFlags |= 0x80;
    if (below1(dTax, GetPersonnelPayroll()))
        nFlags |= 0x100;
    if (m_dBasicHappiness < 0.95 && m_nHappiness < 50)
        nFlags |= 0x200;
    if (m_dEntertainmentHappiness < 0.5 && m_nHappiness < 50)
        nFlags |= 0x400;
    if (m_dSpiritualHappiness < 0.5 && m_nHappiness < 50)
        nFlags |= 0x800;
    return nFlags;
}
