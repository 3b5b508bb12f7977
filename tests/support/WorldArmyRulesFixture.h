// A small campaign for the world army rules: two nations (1 and 2) with a capital each and a second
// city of nation 1, Roman cities, armies of light infantry registered in their home city, and a
// move-cost look-up: a city's influence cost at a point is 0 at the city itself and a set value
// elsewhere (100 unless a test sets it per city).
#pragma once

#include "support/CampaignRulesFixture.h"
#include "campaign/CastleResource.h"
#include "support/ScopedWorld.h"

#include <map>
#include <tuple>

namespace armyrules
{

struct ArmyWorld : rules::World
{
    CNation* a = nullptr;
    CNation* b = nullptr;
    CCastle* capitalA = nullptr;
    CCastle* secondA = nullptr;
    CCastle* capitalB = nullptr;
    std::map<int32_t, int32_t> costAway;                  // city id -> influence cost away from the city
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> costAt; // (city id, x, y) -> cost there
    rt::ScopedWorld world{*c};

    ArmyWorld()
    {
        a = AddNation(1);
        b = AddNation(2);
        capitalA = AddCity(1, a, true);
        secondA = AddCity(2, a, false);
        capitalB = AddCity(3, b, true);
        const CPt2i pos[] = {{300, 450}, {900, 450}, {3000, 450}};
        int i = 0;
        for (CCastle* city : c->GetCastles())
        {
            city->m_Position = pos[i++];
            city->SetStoredCivilization(1);
            city->GetResources().m_nSupplies = 1000;
        }
        world.InfluenceCost([this](const CCastle& city, const CPt2i& pt) {
            if (pt.x == city.GetPosition().x && pt.y == city.GetPosition().y)
                return 0;
            if (auto at = costAt.find({city.GetId(), pt.x, pt.y}); at != costAt.end())
                return at->second;
            auto it = costAway.find(city.GetId());
            return it == costAway.end() ? 100 : it->second;
        });
    }

    // An army of one light-infantry general of n soldiers based at the city, standing at a point.
    CWorldArmy* AddArmy(CCastle* home, int32_t nSoldiers, CPt2i pos)
    {
        CWorldArmy* army = c->NewWorldArmy();
        army->SetHomeCity(home);
        home->m_BasedArmies.push_back(army);
        CPerson* g = AddPerson(home, PERSON_JOB_OFFICER, 30);
        g->StoreUnitType(0);
        g->StoreSoldierCount(nSoldiers);
        g->m_nLoyalty = 80;
        g->SetLeadership(50);
        army->m_Generals.AddTail(g);
        army->m_nLeaderId = g->GetId();
        army->SetPosition(pos);
        army->m_nMorale = 60;
        return army;
    }

    static void War(CNation* x, CNation* y)
    {
        x->GetWars().Insert(y->GetId());
        y->GetWars().Insert(x->GetId());
    }
};

} // namespace armyrules
