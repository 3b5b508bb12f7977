// The runner's computer step of the city part of a month and its checks.
//
// The order is the world map's computer step: gross income, trade income, the player-run cities'
// budgets, growth and taxes, salaries and budgets, the nine monthly steps of every city, previous
// budgets; later in the step (after the persons' rules) every city's computer management and, for the
// cities the computer runs, the raising of land armies and fleets as long as the city can afford them
// and holds fewer than four of each.
#include "campaign/CampaignRunner.h"

#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int32_t kRunnerCityMaxArmies = 4;

int RunnerCityArmyCount(const CCastle& city, int32_t nKind)
{
    int n = 0;
    for (const CWorldArmy* pArmy : city.m_BasedArmies)
        if (pArmy && pArmy->m_nKind == nKind)
            ++n;
    return n;
}

// The computer's army raising of one city: land armies while the city can raise one and holds fewer
// than four, then fleets likewise. A failed raising stops each loop.
void RunnerCityRaiseArmies(CCastle& city)
{
    for (int i = 0; i < kRunnerCityMaxArmies; ++i)
    {
        if (!city.CanRaiseArmy(true, false) || RunnerCityArmyCount(city, CWorldArmy::KIND_LAND) >= kRunnerCityMaxArmies)
            break;
        if (!city.RaiseWorldArmy(CWorldArmy::KIND_LAND, city.m_nArmyCompositionFlags, kRunnerCityMaxArmies, false,
                                 city.GetRequiredGarrison(CWorldArmy::KIND_LAND)))
            break;
    }
    for (int i = 0; i < kRunnerCityMaxArmies; ++i)
    {
        if (!city.CanRaiseFleet() || RunnerCityArmyCount(city, CWorldArmy::KIND_FLEET) >= kRunnerCityMaxArmies)
            break;
        if (!city.RaiseFleet(CWorldArmy::KIND_FLEET, city.m_nArmyCompositionFlags, kRunnerCityMaxArmies, false))
            break;
    }
}
} // namespace

bool CCampaignRunner::RunCityMonth(std::string& strError)
{
    CRandomScope scope(m_Streams);
    if (!m_pCampaign)
    {
        strError = "no campaign";
        return false;
    }
    CCastleList& cities = m_pCampaign->GetCastles();
    // 1. Gross income of the month; 2. trade income into the treasury.
    for (CCastle* pCity : cities)
        if (pCity)
        {
            const double g = pCity->UpdateIncomePerCapita() * pCity->GetPopulation();
            pCity->m_nGrossIncome =
                std::isfinite(g) ? static_cast<int32_t>(std::clamp(g, 0.0, static_cast<double>(INT32_MAX))) : 0;
        }
    AddTradeIncome(cities);
    // 3. The player-run cities' budgets from their shares; 4. growth and taxes.
    for (CCastle* pCity : cities)
        if (pCity && !pCity->IsComputerControlled())
            pCity->UpdateBuildingCapacities();
    cities.GrowAndTax(CCastleList::ALL_NATIONS, 1.0);
    // 5. Salaries and budgets: a treasury that was not below 0 never ends below 0.
    if (!RunCheckedExpenses(cities, strError))
        return false;
    // 6. The nine monthly steps of every city; 7. budgets and requirements become the previous ones.
    cities.RunMonthlyTurn(CCastleList::ALL_NATIONS, 1.0);
    for (CCastle* pCity : cities)
        if (pCity)
            pCity->KeepPreviousBudgets();
    // The computer-run cities' management and army raising.
    for (CCastle* pCity : cities)
    {
        if (!pCity)
            continue;
        pCity->ManageComputerCity();
        if (pCity->IsComputerControlled())
            RunnerCityRaiseArmies(*pCity);
    }
    return CheckCityMonth(strError);
}

bool CCampaignRunner::CheckCityMonth(std::string& strError) const
{
    if (!m_pCampaign)
    {
        strError = "no campaign";
        return false;
    }
    char sz[256];
    static constexpr int kReserveTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (const CCastle* pCity : m_pCampaign->GetCastles())
    {
        if (!pCity)
            continue;
        const int nId = pCity->GetId();
        const CCastleResource& r = pCity->GetResources();
        if (r.m_nPopulation < 100 || r.m_nPopulation > 9999999)
            std::snprintf(sz, sizeof(sz), "city %d: population %d outside 100..9999999", nId, r.m_nPopulation);
        else if (pCity->m_nHappiness < 0 || pCity->m_nHappiness > 100)
            std::snprintf(sz, sizeof(sz), "city %d: happiness %d outside 0..100", nId, pCity->m_nHappiness);
        else if (pCity->m_nUnrest < 0 || pCity->m_nUnrest > 100)
            std::snprintf(sz, sizeof(sz), "city %d: unrest %d outside 0..100", nId, pCity->m_nUnrest);
        else if (r.m_nReservedGold < 0 || r.m_nReservedGold > r.m_nTreasury)
            std::snprintf(sz, sizeof(sz), "city %d: reserved gold %d outside 0..treasury %d", nId, r.m_nReservedGold,
                          r.m_nTreasury);
        else
        {
            // Shares sum to 1; all-zero shares (from a file) are left alone by the drift.
            const double dSum = pCity->GetPhilosophyShareSum();
            bool bAllZero = true;
            for (double d : pCity->m_adPhilosophyShares)
                bAllZero = bAllZero && d == 0.0;
            sz[0] = 0;
            if (!bAllZero && !(std::fabs(dSum - 1.0) <= 1e-9))
                std::snprintf(sz, sizeof(sz), "city %d: philosophy shares sum to %.12g", nId, dSum);
            for (int t : kReserveTypes)
                if (sz[0] == 0 && r.GetReserveCount(t) < 0)
                    std::snprintf(sz, sizeof(sz), "city %d: reserve of unit type %d is %d", nId, t, r.GetReserveCount(t));
            std::string strWhat;
            if (sz[0] == 0 && !pCity->CheckFiniteFigures(strWhat))
                std::snprintf(sz, sizeof(sz), "city %d: %s is not a number", nId, strWhat.c_str());
            if (sz[0] == 0)
                continue;
        }
        strError = sz;
        return false;
    }
    return true;
}
