// Nation scores (culture, military, happiness, economy and their mean), the government efficiency
// the cities apply to their output, the national share of the cities' income and the tribute a
// nation may demand from another.
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/CityFigures.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <algorithm>
#include <cmath>

namespace
{
double SkillTerm(const CPerson* p)
{
    return p ? p->m_nPoliticalSkill * 0.01 : 0.0;
}

// A ruler or prime minister counts in full only when alive, active and adult.
double HolderTerm(const CPerson* p)
{
    if (!p)
        return 0.0;
    const double d = SkillTerm(p);
    return p->IsActiveAdult() ? d : d * 0.25;
}
} // namespace

double CNation::GetCultureScore() const
{
    CCastleList cities;
    for (const auto& e : m_OwnCities)
        if (e.pObject)
            cities.Add(e.pObject);
    return std::min(cities.GetCultureIndex(), 1.0);
}

double CNation::GetMilitaryScore() const
{
    const int32_t s = std::clamp(m_MilitaryPlan.GetOwnMilitaryStrength(), 1, 100000);
    return (s - 1) * 0.00001000010000100001;
}

double CNation::GetHappinessScore() const
{
    CCastleList cities;
    for (const auto& e : m_OwnCities)
        if (e.pObject)
            cities.Add(e.pObject);
    const double x = cities.GetAverageHappiness();
    if (x >= 100.0)
        return 1.0;
    return (std::max(x, 0.01) - 0.01) * 0.010001000100010001;
}

double CNation::GetEconomyScore() const
{
    // Income per head of the own cities: the sum of trunc(i x population) over the sum of population.
    double dIncome = 0.0;
    int64_t nPopulation = 0;
    for (const auto& e : m_OwnCities)
        if (e.pObject)
        {
            dIncome += std::trunc(CITYFIG_GetIncomePerHead(*e.pObject) * e.pObject->GetPopulation());
            nPopulation += e.pObject->GetPopulation();
        }
    const double x = nPopulation > 0 ? dIncome / static_cast<double>(nPopulation) : 0.0;
    if (x >= 0.14)
        return 1.0;
    return (std::max(x, 0.001) - 0.001) * 7.194244604316546;
}

double CNation::GetOverallScore() const
{
    return (GetCultureScore() + GetMilitaryScore() + GetHappinessScore() + GetEconomyScore()) * 0.25;
}

double CNation::GetGovernmentEfficiency(int32_t nAspect) const
{
    double m = 0.0;
    switch (nAspect)
    {
    case 0:
    case 4:
        m = SkillTerm(m_pCultureMinister);
        break;
    case 5:
        m = SkillTerm(m_pEconomyMinister);
        break;
    case 6:
        m = SkillTerm(m_pMilitaryMinister);
        break;
    case 8:
        m = (SkillTerm(m_pCultureMinister) + SkillTerm(m_pEconomyMinister) + SkillTerm(m_pMilitaryMinister)) / 3.0;
        break;
    default:
        break; // no minister serves this aspect
    }
    const double r = HolderTerm(m_pRuler);
    const double q = HolderTerm(m_pPrimeMinister);
    return ((r + q) * 0.25 + m * 0.5) * 0.9 + 0.1;
}

int32_t CNation::GetTotalCityIncome(double dRate)
{
    int64_t nTotal = 0;
    for (const auto& e : m_OwnCities)
    {
        CCastle* pCity = e.pObject;
        if (!pCity)
            continue;
        const double i = CITYFIG_UpdateIncomePerHead(*pCity);
        const double g = std::trunc(i * pCity->GetPopulation() * dRate);
        const double dCity = std::floor(g * pCity->m_dTaxRate + 0.5);
        const double dNational = std::floor(g * m_dNationalTaxRate + 0.5);
        nTotal += static_cast<int64_t>(std::min(dNational, g - dCity));
    }
    return static_cast<int32_t>(std::clamp<int64_t>(nTotal, INT32_MIN, INT32_MAX));
}

int32_t CNation::GetGoldDemand(const CNation* pOther) const
{
    const CCastle* pCapital = pOther ? pOther->GetCapital() : nullptr;
    if (!pCapital)
        return NATION_MIN_GOLD_DEMAND;
    const double S = GetStrength();
    const double T = pOther->GetStrength();
    // No strength on either side says nothing about the share: the least demand.
    if (S + T == 0.0)
        return NATION_MIN_GOLD_DEMAND;
    const double d = std::floor(pCapital->GetResources().m_nTreasury * S * 0.5 / (S + T));
    return static_cast<int32_t>(std::clamp(d, static_cast<double>(NATION_MIN_GOLD_DEMAND), 2147483647.0));
}

double CNation::GetRulerAggressiveness() const
{
    return m_pRuler ? static_cast<double>(m_pRuler->GetAggressiveness()) : 0.5;
}
