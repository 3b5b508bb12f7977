// The runner's checks of the city part of the turn: every city's treasury across its monthly
// expenses, and every city after the computer step.
#include "campaign/CampaignRunner.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"

#include <cmath>
#include <cstdio>

// Compares the treasury the caller noted before the expenses with the one the city holds now, so
// it must run after they are booked. A fall from 20 to 0 passes and one from 20 to -1 fails; a
// city that began at -50 passes at any result.
bool CCampaignRunner::AfterCityExpenses(const CCastle& city, int32_t nTreasuryBefore, std::string& strError)
{
    // Salaries and budgets never take a treasury that was not below 0 below it.
    const int32_t nAfter = city.GetResources().m_nTreasury;
    if (nTreasuryBefore >= 0 && nAfter < 0)
    {
        char sz[256];
        std::snprintf(sz, sizeof(sz), "city %d: expenses took the treasury from %d to %d", city.GetId(),
                      nTreasuryBefore, nAfter);
        strError = sz;
        return false;
    }
    return true;
}

bool CCampaignRunner::AfterComputerStep(CCampaignData&, std::string& strError)
{
    return CheckCityMonth(strError);
}

// Stops at the first city with a fault and reports one fault for it, the earliest in the order of
// the tests. On success strError is left as it was.
bool CCampaignRunner::CheckCityMonth(std::string& strError) const
{
    if (!GetCampaign())
    {
        strError = "no campaign";
        return false;
    }
    char sz[256];
    static constexpr int kReserveTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (const CCastle* pCity : GetCampaign()->GetCastles())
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
            // From here an empty sz means no fault found yet; each later test runs or writes only
            // while it is empty, so the first message is kept.
            sz[0] = 0;
            // Written as a negated <= so that a sum that is not a number fails too: every
            // comparison with it is false, and the negation turns that into a fault.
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
        // Reached with sz filled, either by one of the range tests above or by the last branch,
        // which skips on to the next city when it found nothing.
        strError = sz;
        return false;
    }
    return true;
}
