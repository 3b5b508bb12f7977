// The city figures the person and nation rules read. Each is one small call so that the city
// economy (recruitment, supplies, income) can supply the full figure in one place; until then the
// forms below use what the city record already stores:
//   CITYFIG_UpdateIncomePerHead  - the stored income per head (the economy recomputes and stores it)
//   CITYFIG_GetStrength          - the land reserve strength (the economy adds national armies and
//                                  the supply ratio)
//   CITYFIG_GetTotalIncome       - tax on the stored income per head plus the stored trade income
#pragma once

#include <cstdint>

class CCastle;

double CITYFIG_UpdateIncomePerHead(CCastle& city);
double CITYFIG_GetIncomePerHead(const CCastle& city);
// Happiness kept within 0.01..100, times 1/99.99.
double CITYFIG_GetHappinessScore(const CCastle& city);
// min(max(i, 0.001), 0.14) / 0.139 with i the income per head.
double CITYFIG_GetEconomyScore(const CCastle& city);
int32_t CITYFIG_GetStrength(const CCastle& city);
// min(max(strength, 1), 100000) / 99999.
double CITYFIG_GetStrengthScore(const CCastle& city);
// The mean of the happiness, culture, economy and strength scores.
double CITYFIG_GetAverageScore(const CCastle& city);
int32_t CITYFIG_GetTotalIncome(const CCastle& city);
bool CITYFIG_IsSelfControl(const CCastle& city);
bool CITYFIG_IsCapital(const CCastle& city);
