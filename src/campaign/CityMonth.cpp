// The cities' month of the end of turn: income, budgets, growth and taxes, salaries, the cities' monthly
// steps, then the computer-run cities' management and army raising (docs/campaign-city-month.md).
#include "campaign/CityMonth.h"

#include "campaign/CampaignData.h"
#include "campaign/CampaignTurnParties.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

bool CAMPAIGN_UpdateCitiesAtTurnEnd(CCampaignData& campaign, CCampaignStepObserver* pObserver, bool bAutoPlay,
                                    CWorldArmyRoutes* pCare, std::string& strError)
{
    CCastleList& cities = campaign.GetCastles();
    // 1. Gross income of the month.
    for (CCastle* pCity : cities)
        if (pCity)
        {
            const double g = pCity->UpdateIncomePerCapita() * pCity->GetPopulation();
            pCity->m_nGrossIncome =
                std::isfinite(g) ? static_cast<int32_t>(std::clamp(g, 0.0, static_cast<double>(INT32_MAX))) : 0;
        }
    // 2. Trade income into the treasury.
    for (CCastle* pCity : cities)
        if (pCity)
        {
            pCity->m_nTradeIncome = pCity->GetTradeIncome();
            CCastleResource& r = pCity->GetResources();
            r.m_nTreasury = static_cast<int32_t>(
                std::clamp<int64_t>(static_cast<int64_t>(r.m_nTreasury) + pCity->m_nTradeIncome, INT32_MIN, INT32_MAX));
        }
    // 3. The player-run cities' budgets from their shares.
    for (CCastle* pCity : cities)
        if (pCity && !pCity->IsComputerControlled())
            pCity->UpdateBuildingCapacities();
    // 4. Growth and taxes.
    cities.GrowAndTax(CCastleList::ALL_NATIONS, 1.0);
    // 5. Salaries and budgets.
    for (CCastle* pCity : cities)
    {
        if (!pCity)
            continue;
        const int32_t nBefore = pCity->GetResources().m_nTreasury;
        pCity->RunMonthlyExpenses(pCity->m_nControlFlags);
        if (pObserver && !pObserver->AfterCityExpenses(*pCity, nBefore, strError))
            return false;
    }
    // 6. The nine monthly steps of every city.
    cities.RunMonthlyTurn(CCastleList::ALL_NATIONS, 1.0);
    // 7. Budgets and requirements become the previous ones.
    for (CCastle* pCity : cities)
        if (pCity)
            pCity->KeepPreviousBudgets();
    // 8. The computer-run cities' management and army raising.
    CAMPAIGN_RaiseComputerArmies(campaign, bAutoPlay, pCare);
    return true;
}

void CAMPAIGN_RaiseComputerArmies(CCampaignData& campaign, bool bAutoPlay, CWorldArmyRoutes* pCare)
{
    for (CCastle* pCity : campaign.GetCastles())
    {
        if (!pCity)
            continue;
        pCity->ManageComputerCity();
        if (pCity->IsComputerControlled() || bAutoPlay)
            pCity->RaiseComputerArmies(pCare);
    }
}
