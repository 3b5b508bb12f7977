// Population moves between cities: the migration step of the end of turn (docs/campaign-turn.md).
#include "campaign/Migration.h"

#include "base/PathMapInformation.h"
#include "base/wlib_math.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignWorldQueries.h"
#include "campaign/Castle.h"
#include "campaign/CastleReadings.h"
#include "campaign/CastleList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
constexpr int32_t kWorldMinPopulation = 100;
constexpr int32_t kWorldMaxPopulation = 9999999;

// What a pair of the migration reads of its second city, taken once per city in list order (null
// entries keep their places): its soldiers per head, its happiness, its owner (a place among the
// owners, toward which each nation's friendliness is asked once) and its cost table. The move cost
// from the second city to the first city's place (CCastle::GetMoveCostFromCity) is 16 times the
// second city's cost table at that place's cell (CCampaignWorldQueries::GetInfluenceCost) while the
// campaign's world queries are its own over its influence map and the second city is the campaign's;
// otherwise the city is asked. In check mode every figure given is compared with the literal answer.
class CMigrationCities
{
public:
    struct SCity
    {
        CCastle* pCity = nullptr;
        uint32_t nOwner = 0;
        const uint16_t* pCosts = nullptr; // the cost table (GetCellCount() entries), null: none
        bool bMapCost = false;
    };

    explicit CMigrationCities(CCampaignData& campaign) : m_caches(campaign.GetCaches())
    {
        const CCampaignWorldQueries& queries = campaign.GetWorldQueries();
        const CWrldInfluenceMap& map = campaign.GetInfluenceMap();
        if (typeid(queries) == typeid(CCampaignWorldQueries) && &queries.GetCampaign() == &campaign &&
            map.IsInitialised() && map.GetGrid())
            m_pMap = &map;
        const CNation* pLastOwner = nullptr;
        uint32_t nLastOwner = UINT32_MAX;
        for (CCastle* pCity : campaign.GetCastles())
        {
            SCity& t = m_cities.emplace_back();
            t.pCity = pCity;
            m_perHead.push_back(pCity ? CASTLE_GetMilitaryRatio(*pCity) : 0.0);
            m_happiness.push_back(pCity ? pCity->GetHappiness() : 0);
            if (!pCity)
                continue;
            const CNation* pOwner = pCity->GetOwnerNation();
            if (nLastOwner == UINT32_MAX || pOwner != pLastOwner)
            {
                const auto it = std::find(m_owners.begin(), m_owners.end(), pOwner);
                nLastOwner = static_cast<uint32_t>(it - m_owners.begin());
                if (it == m_owners.end())
                    m_owners.push_back(pOwner);
                pLastOwner = pOwner;
            }
            t.nOwner = nLastOwner;
            t.bMapCost = m_pMap && pCity->GetCampaign() == &campaign;
            if (t.bMapCost)
                t.pCosts = m_pMap->GetCostTable(m_pMap->FindCityIndex(pCity->GetId()));
        }
    }

    size_t GetCount() const { return m_cities.size(); }
    CCastle* City(size_t n) const { return m_cities[n].pCity; }
    // The soldiers per head and the happiness of the cities, in list order (what the pairs are passed
    // over on).
    const double* PerHead() const { return m_perHead.data(); }
    const int32_t* Happiness() const { return m_happiness.data(); }
    // Check mode: the city at place n (not a) as the table has it against its own answers.
    void Check(size_t n, const CCastle* a) const
    {
        const CCastle* b = m_cities[n].pCity;
        if (!b || b == a)
            return;
        m_caches.Check(m_perHead[n], [b] { return CASTLE_GetMilitaryRatio(*b); },
                       [b] { return "soldiers per head of city " + std::to_string(b->GetId()); });
        m_caches.Check(m_happiness[n], [b] { return b->GetHappiness(); },
                       [b] { return "happiness of city " + std::to_string(b->GetId()); });
    }

    // The nation whose cities draw next: its friendliness toward each owner is asked anew.
    void BeginNation(const CNation& nation)
    {
        m_pNation = &nation;
        m_known.assign(m_owners.size(), 0);
        m_friendliness.resize(m_owners.size());
    }
    // The city that draws next (of that nation): the cell its move costs are read at.
    void BeginCity(const CCastle& city)
    {
        m_nCell = m_pMap ? m_pMap->GetCellIndex(m_pMap->GetGrid()->WorldToCell(city.GetPosition())) : -1;
    }

    // CCastle::GetMoveCostFromCity(b) of the drawing city a; b is the city at place n.
    double MoveCost(const CCastle& a, const CCastle& b, size_t n) const
    {
        const SCity& t = m_cities[n];
        if (!t.bMapCost)
            return a.GetMoveCostFromCity(b);
        // GetMoveCostByIndex: no cost for an id the map does not hold or a cell off the grid.
        const uint16_t nCost = t.pCosts && m_nCell >= 0 ? t.pCosts[m_nCell] : CWrldInfluenceMap::NO_COST;
        const double d = 16.0 * static_cast<int32_t>(nCost);
        m_caches.Check(d, [&a, &b] { return a.GetMoveCostFromCity(b); },
                       [&a, &b] { return "move cost to city " + std::to_string(a.GetId()) + " from city " +
                                         std::to_string(b.GetId()); });
        return d;
    }
    // The nation's GetFriendliness toward the owner of the city b at place n.
    int32_t Friendliness(const CCastle& b, size_t n)
    {
        const uint32_t k = m_cities[n].nOwner;
        if (!m_known[k])
        {
            m_friendliness[k] = m_pNation->GetFriendliness(b.GetOwnerNation());
            m_known[k] = 1;
            return m_friendliness[k];
        }
        const int32_t f = m_friendliness[k];
        m_caches.Check(f, [this, &b] { return m_pNation->GetFriendliness(b.GetOwnerNation()); },
                       [this, &b] { return "friendliness of nation " + std::to_string(m_pNation->GetId()) +
                                           " toward the owner of city " + std::to_string(b.GetId()); });
        return f;
    }

private:
    CCampaignCaches& m_caches;
    const CWrldInfluenceMap* m_pMap = nullptr;
    std::vector<SCity> m_cities;
    std::vector<double> m_perHead;
    std::vector<int32_t> m_happiness;
    std::vector<const CNation*> m_owners;
    const CNation* m_pNation = nullptr;
    std::vector<uint8_t> m_known;
    std::vector<int32_t> m_friendliness;
    int m_nCell = -1;
};

} // namespace

int64_t CAMPAIGN_MigratePopulation(CCampaignData& campaign, int* pnPairs)
{
    int64_t nMoved = 0;
    int nPairs = 0;
    CCastleList& cities = campaign.GetCastles();
    for (CCastle* pCity : cities)
        if (pCity)
            pCity->m_nMigration = 0;
    // Populations are read unchanged; only the balances move. Nor does anything else a pair reads
    // change in the loop: the soldiers per head (resources, based and national armies), the
    // happiness, the owners and their friendliness, the cities' ids and places, the influence map.
    // While the campaign's kept look-ups answer, what a pair reads of its second city is taken once
    // per city, in list order (CMigrationCities), and a pair that can move nobody is passed over on
    // that table alone; in check mode every figure taken from it is compared with the literal one.
    CArmyReachIndex& reach = campaign.GetArmyReach();
    CCampaignCaches& caches = campaign.GetCaches();
    const bool bCheck = caches.GetMode() == CCampaignCaches::MODE_CHECK;
    std::optional<CMigrationCities> table;
    if (reach.IsAnswering())
        table.emplace(campaign);
    for (CNation* pNation : campaign.GetNations())
    {
        if (!pNation)
            continue;
        if (table)
            table->BeginNation(*pNation);
        for (const auto& e : pNation->GetOwnCities())
        {
            CCastle* a = e.pObject;
            if (!a)
                continue;
            const double rA = CASTLE_GetMilitaryRatio(*a);
            const int32_t nHappinessA = a->GetHappiness();
            // One pair: a draws from b (rB: b's soldiers per head; nB: b's place in the list).
            const auto pair = [&](CCastle* b, double rB, size_t nB) {
                const double d = table ? table->MoveCost(*a, *b, nB) : a->GetMoveCostFromCity(*b);
                // Cities with no cost between them (no geography) exchange nobody.
                if (!(d > 0.0))
                    return;
                const double f =
                    (table ? table->Friendliness(*b, nB) : pNation->GetFriendliness(b->GetOwnerNation())) * 0.01;
                const double g = 1.0 / (d * 0.0333333333333333);
                const double q = std::min(rA / std::max(rB, 1.0), 5.0);
                const double x = std::min(a->GetPopulation(), b->GetPopulation()) * q * g * f;
                int64_t nAmount = WLIB_Round(x);
                nAmount = std::min<int64_t>(nAmount, static_cast<int64_t>(kWorldMaxPopulation) -
                                                         (static_cast<int64_t>(a->GetPopulation()) + a->m_nMigration));
                nAmount = std::min<int64_t>(nAmount, static_cast<int64_t>(b->GetPopulation()) + b->m_nMigration -
                                                         kWorldMinPopulation);
                if (nAmount <= 0)
                    return;
                a->m_nMigration += static_cast<int32_t>(nAmount);
                b->m_nMigration -= static_cast<int32_t>(nAmount);
                nMoved += nAmount;
                ++nPairs;
            };
            if (table)
            {
                // The second cities in list order from the table: a pair that can move nobody (b not
                // below a in soldiers per head, or happier) is passed over on it alone.
                table->BeginCity(*a);
                const double* pPerHead = table->PerHead();
                const int32_t* pHappiness = table->Happiness();
                const size_t nCities = table->GetCount();
                for (size_t nB = 0; nB < nCities; ++nB)
                {
                    if (bCheck)
                        table->Check(nB, a);
                    if (!(rA > pPerHead[nB]) || nHappinessA < pHappiness[nB])
                        continue;
                    CCastle* b = table->City(nB);
                    if (b && b != a)
                        pair(b, pPerHead[nB], nB);
                }
                continue;
            }
            size_t nB = 0;
            for (CCastle* b : cities)
            {
                const size_t nPlace = nB++;
                if (!b || b == a)
                    continue;
                const double rB = CASTLE_GetMilitaryRatio(*b);
                if (!(rA > rB) || nHappinessA < b->GetHappiness())
                    continue;
                pair(b, rB, nPlace);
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
