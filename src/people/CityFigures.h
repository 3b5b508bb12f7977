// The city figures the person and nation rules read, one small call each, so that the place where a
// rule meets the city economy is easy to find. Most forward to the city's own queries (the economy,
// strength and capital queries of CCastle); the happiness score and the self-control test read the
// city record directly.
#pragma once

#include <cstdint>

class CCastle;

// Recomputes and stores the income per head (CCastle::UpdateIncomePerCapita).
double CITYFIG_UpdateIncomePerHead(CCastle& city);
// Happiness kept within 0.01..100, times 1/99.99.
double CITYFIG_GetHappinessScore(const CCastle& city);
double CITYFIG_GetEconomyScore(CCastle& city);
int32_t CITYFIG_GetStrength(CCastle& city);
double CITYFIG_GetStrengthScore(CCastle& city);
// The mean of the happiness, culture, economy and strength scores.
double CITYFIG_GetAverageScore(CCastle& city);
int32_t CITYFIG_GetTotalIncome(CCastle& city);
// Control flag 0x80000.
bool CITYFIG_IsSelfControl(const CCastle& city);
bool CITYFIG_IsCapital(const CCastle& city);
