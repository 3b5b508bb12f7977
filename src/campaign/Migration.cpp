// Population moves between cities: the migration step of the end of turn (docs/campaign-turn.md).
#include "campaign/Migration.h"

#include "base/wlib_math.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleReadings.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kWorldMinPopulation = 100;
constexpr int32_t kWorldMaxPopulation = 9999999;
} // namespace

int64_t CAMPAIGN_MigratePopulation(CCampaignData& campaign, int* pnPairs)
{
    int64_t nMoved = 0;
    int nPairs = 0;
    CCastleList& cities = campaign.GetCastles();
    for (CCastle* pCity : cities)
        if (pCity)
            pCity->m_nMigration = 0;
    // Populations are read unchanged; only the balances move. Nor does anything the soldiers per head
    // read (resources, based and national armies) change in the loop: while the campaign's kept
    // look-ups answer, each city's figure is found once, in list order, instead of once per pair (in
    // check mode also per pair, compared).
    CArmyReachIndex& reach = campaign.GetArmyReach();
    CCampaignCaches& caches = campaign.GetCaches();
    std::vector<double> perHead;
    if (reach.IsAnswering())
    {
        perHead.reserve(static_cast<size_t>(cities.GetCount()));
        for (CCastle* b : cities)
            perHead.push_back(b ? CASTLE_GetMilitaryRatio(*b) : 0.0);
    }
    for (CNation* pNation : campaign.GetNations())
    {
        if (!pNation)
            continue;
        for (const auto& e : pNation->GetOwnCities())
        {
            CCastle* a = e.pObject;
            if (!a)
                continue;
            const double rA = CASTLE_GetMilitaryRatio(*a);
            size_t j = 0;
            for (CCastle* b : cities)
            {
                const size_t nB = j++;
                if (!b || b == a)
                    continue;
                double rB;
                if (perHead.empty())
                    rB = CASTLE_GetMilitaryRatio(*b);
                else
                {
                    rB = perHead[nB];
                    caches.Check(rB, [b] { return CASTLE_GetMilitaryRatio(*b); },
                                 [b] { return "soldiers per head of city " + std::to_string(b->GetId()); });
                }
                if (!(rA > rB) || a->GetHappiness() < b->GetHappiness())
                    continue;
                const double d = a->GetMoveCostFromCity(*b);
                // Cities with no cost between them (no geography) exchange nobody.
                if (!(d > 0.0))
                    continue;
                const double f = pNation->GetFriendliness(b->GetOwnerNation()) * 0.01;
                const double g = 1.0 / (d * 0.0333333333333333);
                const double q = std::min(rA / std::max(rB, 1.0), 5.0);
                const double x = std::min(a->GetPopulation(), b->GetPopulation()) * q * g * f;
                int64_t nAmount = WLIB_Round(x);
                nAmount = std::min<int64_t>(nAmount, static_cast<int64_t>(kWorldMaxPopulation) -
                                                         (static_cast<int64_t>(a->GetPopulation()) + a->m_nMigration));
                nAmount = std::min<int64_t>(nAmount, static_cast<int64_t>(b->GetPopulation()) + b->m_nMigration -
                                                         kWorldMinPopulation);
                if (nAmount <= 0)
                    continue;
                a->m_nMigration += static_cast<int32_t>(nAmount);
                b->m_nMigration -= static_cast<int32_t>(nAmount);
                nMoved += nAmount;
                ++nPairs;
            }
        }
    }
    for (CCastle* pCity : cities)
        if (pCity && pCity->m_nMigration != 0)
            pCity->AddPopulation(pCity->m_nMigration);
    if (pnPairs)
        *pnPairs = nPairs;
    return nMoved;
}
