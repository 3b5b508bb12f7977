#include "people/CityFigures.h"

#include "campaign/Castle.h"
#include "people/Nation.h"

#include <algorithm>
#include <cmath>

double CITYFIG_UpdateIncomePerHead(CCastle& city)
{
    return city.UpdateIncomePerCapita();
}

double CITYFIG_GetIncomePerHead(const CCastle& city)
{
    return city.GetResources().m_dIncomePerHead;
}

double CITYFIG_GetHappinessScore(const CCastle& city)
{
    return std::clamp(static_cast<double>(city.GetHappiness()), 0.01, 100.0) * 0.010001000100010001;
}

double CITYFIG_GetEconomyScore(const CCastle& city)
{
    return std::clamp(CITYFIG_GetIncomePerHead(city), 0.001, 0.14) * 7.194244604316546;
}

int32_t CITYFIG_GetStrength(const CCastle& city)
{
    return city.GetReserveStrength(0);
}

double CITYFIG_GetStrengthScore(const CCastle& city)
{
    return std::clamp(CITYFIG_GetStrength(city), 1, 100000) * 1.000010000100001e-05;
}

double CITYFIG_GetAverageScore(const CCastle& city)
{
    return (CITYFIG_GetHappinessScore(city) + city.GetCultureIndex() + CITYFIG_GetEconomyScore(city) +
            CITYFIG_GetStrengthScore(city)) *
           0.25;
}

int32_t CITYFIG_GetTotalIncome(const CCastle& city)
{
    const double g = std::trunc(CITYFIG_GetIncomePerHead(city) * city.GetPopulation());
    const double v = std::floor(g * city.m_dTaxRate + 0.5) + city.m_nTradeIncome;
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

bool CITYFIG_IsSelfControl(const CCastle& city)
{
    return (city.m_nControlFlags & 0x80000) != 0;
}

bool CITYFIG_IsCapital(const CCastle& city)
{
    const CNation* pOwner = city.GetOwnerNation();
    return pOwner && pOwner->m_nCapitalId == city.GetId() && pOwner->GetOwnCities().Contains(&city);
}
