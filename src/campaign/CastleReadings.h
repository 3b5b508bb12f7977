// What the city screens show of a city, read without changing it.
//
// The economy queries of CCastle (UpdateIncomePerCapita, GetTaxIncome, GetWealth, GetTotalIncome) store
// the income per head while they read, and the nation's GetTotalCityIncome refreshes each city's
// building capacities first. A screen that only looks must leave the campaign's bytes as they were, so
// the screens read through the twins below: the same arithmetic, nothing stored (the building
// capacities as the last month left them). The figures that several screens show (the city screen's
// panel and page, the city popup, the palace) are one function each here.
#pragma once

#include <cstdint>

class CCastle;
class CNation;

// ---- read-only twins of the economy queries
// 0.07 x economy efficiency (UpdateIncomePerCapita without the store).
double CASTLE_ReadIncomePerCapita(const CCastle& city);
// GetTaxIncome without the store: round(trunc(income per head x population x rate) x tax rate), plus the
// trade income when asked.
int32_t CASTLE_ReadTaxIncome(const CCastle& city, bool bWithTrade, double dRate);
// GetWealth without the store: income per head x population + half the treasury.
int32_t CASTLE_ReadWealth(const CCastle& city);
// GetTradeIncomeWith without storing either city's income per head: 0 with itself, else
// round(min(both incomes) x min(0.066, trade philosophy x min(1, 200 / route cost) x 0.7)), a free route
// counting fully.
int32_t CASTLE_ReadTradeIncomeWith(const CCastle& city, const CCastle& other);
// The share of the smaller income that trade between the two cities brings: min(0.066, trade philosophy x
// min(1, 200 / route cost) x 0.7), a free route counting fully. GetTradeIncomeWith and its reader share it.
double CASTLE_TradeShareWith(const CCastle& city, const CCastle& other);
// CNation::GetTotalCityIncome without refreshing the cities: the nation's share of its cities' income.
int32_t CASTLE_ReadNationCityIncome(const CNation& nation, double dRate);

// ---- the figures the screens show
// The income of the city as its screens show it: its tax at rate 1.0, its trade income and, for the
// capital, the nation's share of all its cities' income.
int32_t CASTLE_GetShownIncome(const CCastle& city);
// The expenses as the city hall counts them: the personnel payroll and the budgets of the barracks,
// market, stable, arena and library (the shipyard's budget is not part of it).
int32_t CASTLE_GetShownExpenses(const CCastle& city);
// The city's production: round(0.07 x economy efficiency x population).
int32_t CASTLE_GetProduction(const CCastle& city);

// ---- figures the model lacked
// The size class of a population (0 .. 4: below 25,000, 50,000, 80,000, 150,000, and above): the
// column of a city's picture on the map and in the city popup.
int CASTLE_GetSizeClass(int32_t nPopulation);
// The happiness index as a score: within 0.01 .. 100, divided by 99.99.
double CASTLE_GetCultureScore(const CCastle& city);
// Soldiers per head (not capped); 0 for an empty city. Migration weighs cities by it.
double CASTLE_GetMilitaryRatio(const CCastle& city);
// The military ratio, at most 1.
double CASTLE_GetMilitaryScore(const CCastle& city);
// Payrolls of the city's adult residents by group: max(1, job rank / 40) each, summed.
int32_t CASTLE_GetGovernorPayroll(const CCastle& city); // job 32
int32_t CASTLE_GetMinisterPayroll(const CCastle& city); // a minister post of the owner nation
int32_t CASTLE_GetGeneralPayroll(const CCastle& city);  // job 1
