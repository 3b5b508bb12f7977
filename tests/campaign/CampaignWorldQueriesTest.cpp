// The world look-ups belong to each campaign: two campaigns in one process answer from their own
// queries, and the default queries answer from the campaign's influence map, map sites and land grid
// once the influence map is set up (neutrally before).
#include "campaign/CampaignWorldQueries.h"

#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "support/CampaignRulesFixture.h"
#include "campaign/WrldInfluenceMap.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace
{

// Two nations on a 6 x 3 land grid: nation 1's capital (city 1) at cell (1, 1), nation 2's (city 2) at
// cell (4, 1), and one army of each at its capital.
struct SmallWorld
{
    rules::World w;
    CPathMapInformation& land = w.c->GetLandPathMap();
    CNation* a = w.AddNation(1);
    CNation* b = w.AddNation(2);
    CCastle* capitalA = w.AddCity(1, a, true);
    CCastle* capitalB = w.AddCity(2, b, true);
    CWorldArmy* armyA = nullptr;
    CWorldArmy* armyB = nullptr;

    SmallWorld()
    {
        land.Init(6 * 15, 3 * 15, 15, 15, 2, true, 16, "");
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 3; ++y)
                land.SetCell(CPt2i(x, y), 2);
        capitalA->m_Position = At(1, 1);
        capitalB->m_Position = At(4, 1);
        armyA = AddArmy(capitalA);
        armyB = AddArmy(capitalB);
    }

    CPt2i At(int x, int y) const { return land.CellToWorld(CPt2i(x, y)); }

    CWorldArmy* AddArmy(CCastle* pHome)
    {
        CWorldArmy* pArmy = w.c->NewWorldArmy();
        pArmy->SetHomeCity(pHome);
        pArmy->m_pPathMap = &land;
        pArmy->SetPosition(pHome->GetPosition());
        return pArmy;
    }

    CWorldArmyList Near(const CNation* pNation, int32_t nLimit) const
    {
        CWorldArmyList out;
        w.c->GetWorldArmies().CollectByRelationNear(out, 0x7f, pNation, -1, At(0, 0), nLimit);
        return out;
    }

    void SetUpInfluenceMap() { w.c->GetInfluenceMap().Init(land, w.c->GetNations(), w.c->GetCastles()); }
};

TEST(CampaignWorldQueries, TwoCampaignsInOneProcessAnswerFromTheirOwnQueries)
{
    SmallWorld one;
    SmallWorld two;
    rt::ScopedWorld world(*one.w.c);
    world.MoveCost([](const CPt2i&, const CPt2i&) { return 10; });
    world.InfluenceCost([](const CCastle&, const CPt2i&) { return 7; });

    EXPECT_EQ(one.Near(one.a, 100).GetCount(), 2);
    EXPECT_TRUE(two.Near(two.a, 100).IsEmpty()) << "the second campaign has no move costs";
    EXPECT_EQ(one.capitalA->GetInfluenceCost(one.At(4, 1)), 7);
    EXPECT_EQ(two.capitalA->GetInfluenceCost(two.At(4, 1)), 0);
    {
        rt::ScopedWorld other(*two.w.c);
        other.InfluenceCost([](const CCastle&, const CPt2i&) { return 3; });
        EXPECT_EQ(two.capitalA->GetInfluenceCost(two.At(4, 1)), 3);
        EXPECT_EQ(one.capitalA->GetInfluenceCost(one.At(4, 1)), 7) << "the first campaign keeps its own";
        EXPECT_TRUE(two.Near(two.a, 100).IsEmpty());
    }
    EXPECT_EQ(two.capitalA->GetInfluenceCost(two.At(4, 1)), 0) << "the scope gave the default back";
    EXPECT_EQ(one.capitalA->GetInfluenceCost(one.At(4, 1)), 7);
}

TEST(CampaignWorldQueries, PersonLinksAndSatisfactionRuleBelongToTheirCampaign)
{
    SmallWorld one;
    SmallWorld two;
    CPerson* p1 = one.w.AddPerson(one.capitalA, PERSON_JOB_OFFICER, 30);
    CPerson* p2 = two.w.AddPerson(two.capitalA, PERSON_JOB_OFFICER, 30);
    p1->m_nSatisfaction = 50;
    p2->m_nSatisfaction = 50;
    int nCalls = 0;
    rt::ScopedWorld world(*one.w.c);
    world.SatisfactionRule([&](CPerson&, int32_t, int32_t) { ++nCalls; });
    one.w.c->GetCastles().AdjustResidentsSatisfaction(10, 4);
    two.w.c->GetCastles().AdjustResidentsSatisfaction(10, 4);
    EXPECT_EQ(nCalls, 1); // p1, the first campaign's only resident
    EXPECT_EQ(p1->m_nSatisfaction, 50);
    EXPECT_NE(p2->m_nSatisfaction, 50) << "the second campaign keeps the default rule";

    EXPECT_NE(&one.w.c->GetPersonLinks(), &two.w.c->GetPersonLinks());
    EXPECT_EQ(&PERSON_GetLinks(one.w.c.get()), &one.w.c->GetPersonLinks());
}

TEST(CampaignWorldQueries, DefaultsAnswerFromTheInfluenceMapOnceItIsSetUp)
{
    SmallWorld s;
    CCampaignWorldQueries& q = s.w.c->GetWorldQueries();
    const CPt2i west = s.At(1, 1);
    const CPt2i east = s.At(4, 1);
    s.capitalA->m_nHarbour = 9;
    CPt2i ptSite;

    // Before the world map sets the influence map up: the neutral answers.
    EXPECT_EQ(s.capitalA->GetInfluenceCost(east), 0);
    EXPECT_EQ(q.GetMoveCost(west, east), INT32_MAX);
    EXPECT_TRUE(s.Near(s.a, INT32_MAX).IsEmpty());
    EXPECT_FALSE(s.armyA->IsAtSea());
    EXPECT_EQ(CNationList::GetMinTravelCost(*s.a, *s.b), INT32_MAX);
    EXPECT_EQ(s.capitalA->GetTradeRouteCost(*s.capitalB), 0.0);
    EXPECT_FALSE(q.FindHarbourSite(*s.capitalA, ptSite)) << "no map site 9";

    s.SetUpInfluenceMap();
    CWrldInfluenceMap& map = s.w.c->GetInfluenceMap();
    for (int x = 0; x < 6; ++x)
    {
        map.SetMoveCost(1, CPt2i(x, 1), static_cast<uint16_t>(2 * std::abs(x - 1)));
        map.SetMoveCost(2, CPt2i(x, 1), static_cast<uint16_t>(std::abs(x - 4)));
    }
    map.Update(); // on row 1 cells 0..2 belong to city 1 (cell 2 by the tie), 3..5 to city 2
    map.SetTerrainAt(CPt2i(1, 1), CWrldInfluenceMap::WATER_FIRST + 2);
    auto pSite = std::make_unique<CMapSite>();
    pSite->m_nId = 9;
    pSite->m_Position = CPt2i(40, 20);
    s.w.c->GetMapSites().Add(std::move(pSite));

    EXPECT_EQ(s.capitalA->GetInfluenceCost(east), 6);
    EXPECT_EQ(s.capitalB->GetInfluenceCost(west), 3);
    EXPECT_EQ(q.GetMoveCost(west, east), 16 * 6) << "city 1 owns the first point's cell";
    EXPECT_EQ(q.GetMoveCost(east, west), 16 * 3) << "city 2 owns the first point's cell";
    EXPECT_EQ(CNationList::GetMinTravelCost(*s.a, *s.b), 16 * 3) << "city 2's cost at city 1";
    EXPECT_TRUE(s.armyA->IsAtSea()) << "its cell is water";
    EXPECT_FALSE(s.armyB->IsAtSea());
    ASSERT_TRUE(q.FindHarbourSite(*s.capitalA, ptSite));
    EXPECT_EQ(ptSite, CPt2i(40, 20));

    // Without a stored route the trade route costs the other city's move cost at this city.
    EXPECT_EQ(s.capitalA->GetTradeRouteCost(*s.capitalB), 16.0 * 3);
    // With one: the land grid's step costs along it, times 16, a million times more for every step
    // into a cell of a nation at war with the city's owner.
    CPt2iList route;
    for (int x = 1; x <= 4; ++x)
        route.PushBack(s.At(x, 1));
    map.SetPath(0, 1, route);
    const double dStep = 16.0 * s.land.GetMoveCost(CPt2i(1, 1), CPt2i(2, 1));
    ASSERT_GT(dStep, 0.0);
    EXPECT_DOUBLE_EQ(s.capitalA->GetTradeRouteCost(*s.capitalB), 3 * dStep);
    EXPECT_DOUBLE_EQ(s.capitalB->GetTradeRouteCost(*s.capitalA), 3 * dStep) << "the route walked back";
    ASSERT_EQ(map.GetCityAt(CPt2i(3, 1)), s.capitalB);
    s.a->GetWars().Insert(2);
    EXPECT_DOUBLE_EQ(s.capitalA->GetTradeRouteCost(*s.capitalB), dStep + 2 * dStep * 1000000.0);
    EXPECT_DOUBLE_EQ(s.capitalB->GetTradeRouteCost(*s.capitalA), 3 * dStep) << "nation 2 is not at war";
    // Walked from the higher index the route is the stored one reversed (x = 4, 3, 2, 1): a war with
    // the first nation costs its two cells on the way, as the war of the other direction did.
    s.b->GetWars().Insert(1);
    EXPECT_DOUBLE_EQ(s.capitalB->GetTradeRouteCost(*s.capitalA), dStep + 2 * dStep * 1000000.0);
}

} // namespace
