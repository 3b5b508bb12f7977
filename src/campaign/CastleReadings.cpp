/*
 * Works out a city's money, trade and military figures from a const reference. Most amounts start
 * as income per head times population, are carried in double or int64 and pass through ClampToInt
 * on the way out. The shown income builds on the tax reader and, for a capital, on the nation's
 * sum over its cities. The three payrolls share one walk over the adult residents and differ only
 * in the job test they hand to it.
 */
#include "campaign/CastleReadings.h"

#include "base/wlib_math.h"
#include "campaign/Castle.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
int32_t ClampToInt(double d)
{
    // The negated test also catches NaN, which compares false with everything and becomes 0. The
    // range is settled before the cast because converting an out-of-range double to int32 is
    // undefined.
    if (!(d > static_cast<double>(INT32_MIN)))
        return d != d ? 0 : INT32_MIN;
    if (d >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(d);
}

int32_t ClampToInt(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); }

// The payroll of the city's adult residents whose job passes the test.
template <class Test> int32_t PayrollOf(const CCastle& city, Test test)
{
    CPersonList adults;
    city.CollectResidents(adults, true);
    int64_t nSum = 0;
    // The division is between integers: rank 39 gives 0 and is raised to 1, rank 100 gives 2.
    for (CPerson* p : adults)
        if (p && test(*p))
            nSum += std::max(1, p->GetJobRank() / 40);
    return ClampToInt(nSum);
}

constexpr int32_t MINISTER_JOBS = PERSON_JOB_PRIME_MINISTER | PERSON_JOB_ECONOMY_MINISTER |
                                  PERSON_JOB_MILITARY_MINISTER | PERSON_JOB_CULTURE_MINISTER;
} // namespace

double CASTLE_ReadIncomePerCapita(const CCastle& city) { return 0.07 * city.GetEconomyEfficiency(); }

int32_t CASTLE_ReadTaxIncome(const CCastle& city, bool bWithTrade, double dRate)
{
    // The fraction is cut before the tax rate applies, and the order shows in the result: 101.9 at
    // a tax rate of 0.3 gives 101 and then 30, while taxing 101.9 directly would round to 31.
    const int32_t g = ClampToInt(CASTLE_ReadIncomePerCapita(city) * city.GetPopulation() * dRate);
    int64_t n = WLIB_Round(static_cast<double>(g) * city.m_dTaxRate);
    if (bWithTrade)
        n += city.m_nTradeIncome;
    return ClampToInt(n);
}

double CASTLE_TradeShareWith(const CCastle& city, const CCastle& other)
{
    const double dCost = city.GetTradeRouteCost(other);
    const double a = dCost > 0.0 ? std::min(1.0, 200.0 / dCost) : 1.0; // a free route counts fully
    // With a philosophy factor of 1, a route cost of 400 gives 0.5 x 0.7 = 0.35, capped at 0.066;
    // a cost of 4000 gives 0.05 x 0.7 = 0.035, below the cap.
    return std::min(0.066, city.GetPhilosophyFactor(ASPECT_TRADE) * a * 0.7);
}

int32_t CASTLE_ReadTradeIncomeWith(const CCastle& city, const CCastle& other)
{
    if (&other == &city)
        return 0;
    const double r = CASTLE_TradeShareWith(city, other);
    const double dThis = CASTLE_ReadIncomePerCapita(city) * city.GetPopulation();
    const double dOther = CASTLE_ReadIncomePerCapita(other) * other.GetPopulation();
    return ClampToInt(std::floor(std::min(dThis, dOther) * r + 0.5));
}

int32_t CASTLE_ReadWealth(const CCastle& city)
{
    return ClampToInt(CASTLE_ReadIncomePerCapita(city) * city.GetPopulation() + city.GetResources().m_nTreasury * 0.5);
}

int32_t CASTLE_ReadNationCityIncome(const CNation& nation, double dRate)
{
    int64_t nTotal = 0;
    for (const auto& e : nation.GetOwnCities())
    {
        const CCastle* pCity = e.pObject;
        if (!pCity)
            continue;
        const double g = std::trunc(CASTLE_ReadIncomePerCapita(*pCity) * pCity->GetPopulation() * dRate);
        const double dCity = std::floor(g * pCity->m_dTaxRate + 0.5);
        const double dNational = std::floor(g * nation.m_dNationalTaxRate + 0.5);
        // The nation gets no more than the city's own tax leaves: with g 1000, a city rate of 0.7
        // and a national rate of 0.4, the nation asks for 400 but receives 300.
        nTotal += static_cast<int64_t>(std::min(dNational, g - dCity));
    }
    return ClampToInt(nTotal);
}

int32_t CASTLE_GetShownIncome(const CCastle& city)
{
    // The tax is asked for without trade because trade is added here; passing true would count it
    // twice.
    int64_t n = static_cast<int64_t>(CASTLE_ReadTaxIncome(city, false, 1.0)) + city.m_nTradeIncome;
    if (city.IsCapital() && city.GetOwnerNation())
        n += CASTLE_ReadNationCityIncome(*city.GetOwnerNation(), 1.0);
    return ClampToInt(n);
}

int32_t CASTLE_GetShownExpenses(const CCastle& city)
{
    int64_t n = city.GetPersonnelPayroll();
    for (int slot : {CCastle::SLOT_BARRACKS, CCastle::SLOT_MARKET, CCastle::SLOT_STABLE, CCastle::SLOT_ARENA,
                     CCastle::SLOT_LIBRARY})
        n += city.m_aBuildings[slot].m_nBudget;
    return ClampToInt(n);
}

int32_t CASTLE_GetProduction(const CCastle& city)
{
    return ClampToInt(std::floor(CASTLE_ReadIncomePerCapita(city) * city.GetPopulation() + 0.5));
}

int CASTLE_GetSizeClass(int32_t nPopulation)
{
    // The bounds are exclusive: 24,999 is class 0 and 25,000 is already class 1.
    if (nPopulation < 25000)
        return 0;
    if (nPopulation < 50000)
        return 1;
    if (nPopulation < 80000)
        return 2;
    if (nPopulation < 150000)
        return 3;
    return 4;
}

double CASTLE_GetCultureScore(const CCastle& city) { return city.GetHappinessScore(); }

double CASTLE_GetMilitaryRatio(const CCastle& city)
{
    const int32_t n = city.GetPopulation();
    return n > 0 ? static_cast<double>(city.GetMilitaryUnitTotal()) / n : 0.0;
}

double CASTLE_GetMilitaryScore(const CCastle& city) { return std::min(CASTLE_GetMilitaryRatio(city), 1.0); }

int32_t CASTLE_GetGovernorPayroll(const CCastle& city)
{
    return PayrollOf(city, [](const CPerson& p) { return (p.GetJob() & PERSON_JOB_GOVERNOR) != 0; });
}

int32_t CASTLE_GetMinisterPayroll(const CCastle& city)
{
    const CNation* pOwner = city.GetOwnerNation();
    // A minister of another nation who lives here is not counted, and a city without an owner
    // nation gives 0.
    return PayrollOf(city, [pOwner](const CPerson& p)
                     { return pOwner && p.GetNation() == pOwner && (p.GetJob() & MINISTER_JOBS) != 0; });
}

int32_t CASTLE_GetGeneralPayroll(const CCastle& city)
{
    return PayrollOf(city, [](const CPerson& p) { return (p.GetJob() & PERSON_JOB_OFFICER) != 0; });
}
