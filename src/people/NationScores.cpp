// Nation scores (culture, military, happiness, economy and their mean) (the government efficiency
// is in NationGovernment.cpp), the national share of the cities' income and the tribute a
// nation may demand from another.
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/CityFigures.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <algorithm>
#include <cmath>

double NATION_MilitaryScoreOf(int32_t nStrength)
{
    return (std::clamp(nStrength, 1, 100000) - 1) * 0.00001000010000100001;
}

double NATION_HappinessScoreOf(double x)
{
    if (x >= 100.0)
        return 1.0;
    return (std::max(x, 0.01) - 0.01) * 0.010001000100010001;
}

double NATION_EconomyScoreOf(double x)
{
    if (x >= 0.14)
        return 1.0;
    return (std::max(x, 0.001) - 0.001) * 7.194244604316546;
}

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
    return NATION_MilitaryScoreOf(m_MilitaryPlan.GetOwnMilitaryStrength());
}

double CNation::GetHappinessScore() const
{
    CCastleList cities;
    for (const auto& e : m_OwnCities)
        if (e.pObject)
            cities.Add(e.pObject);
    return NATION_HappinessScoreOf(cities.GetAverageHappiness());
}

double CNation::GetEconomyScore() const
{
    // Income per head of the own cities: the sum of trunc(i x population) over the sum of population.
    double dIncome = 0.0;
    int64_t nPopulation = 0;
    for (const auto& e : m_OwnCities)
        if (e.pObject)
        {
            dIncome += std::trunc(CITYFIG_UpdateIncomePerHead(*e.pObject) * e.pObject->GetPopulation());
            nPopulation += e.pObject->GetPopulation();
        }
    return NATION_EconomyScoreOf(nPopulation > 0 ? dIncome / static_cast<double>(nPopulation) : 0.0);
}

double CNation::GetOverallScore() const
{
    return (GetCultureScore() + GetMilitaryScore() + GetHappinessScore() + GetEconomyScore()) * 0.25;
}

int32_t CNation::GetTotalCityIncome(double dRate)
{
    int64_t nTotal = 0;
    for (const auto& e : m_OwnCities)
    {
        CCastle* pCity = e.pObject;
        if (!pCity)
            continue;
        pCity->UpdateBuildingCapacities();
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
