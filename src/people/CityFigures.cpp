/*
 * Passes most queries straight to the city and works out three things here: the happiness score,
 * the average of four scores and the control-flag test.
 */
#include "people/CityFigures.h"

#include "campaign/Castle.h"

#include <algorithm>

double CITYFIG_UpdateIncomePerHead(CCastle& city)
{
    return city.UpdateIncomePerCapita();
}

double CITYFIG_GetHappinessScore(const CCastle& city)
{
    // Happiness 50 scores about 0.50005 and 100 about 1.0001, so the top lies slightly above 1;
    // zero or less still scores about 0.0001.
    return std::clamp(static_cast<double>(city.GetHappiness()), 0.01, 100.0) * 0.010001000100010001;
}

double CITYFIG_GetEconomyScore(CCastle& city)
{
    return city.GetEconomyScore();
}

int32_t CITYFIG_GetStrength(CCastle& city)
{
    return city.GetStrength();
}

double CITYFIG_GetStrengthScore(CCastle& city)
{
    return city.GetStrengthScore();
}

double CITYFIG_GetAverageScore(CCastle& city)
{
    return (CITYFIG_GetHappinessScore(city) + city.GetCultureIndex() + CITYFIG_GetEconomyScore(city) +
            CITYFIG_GetStrengthScore(city)) *
           0.25;
}

int32_t CITYFIG_GetTotalIncome(CCastle& city)
{
    return city.GetTotalIncome();
}

bool CITYFIG_IsSelfControl(const CCastle& city)
{
    return (city.m_nControlFlags & 0x80000) != 0;
}

bool CITYFIG_IsCapital(const CCastle& city)
{
    return city.IsCapital();
}
