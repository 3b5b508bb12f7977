// Nation queries on the map: neighbours and distant nations, armies near the nation, armies whose
// reach covers a point, armies chasing an army, the world army reach test, and what a computer
// nation does with the persons of a captured city.
#include "base/PathMapInformation.h"
#include "support/CampaignRulesFixture.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using rules::World;

namespace
{

// Nations 1..3 with one city each on a line (x = 0, 1000, 5000); nation 2 has a second city at
// x = 900; nation 4 has no city. The travel cost between two points is |dx| (influence |dx| / 16).
struct Map
{
    World w;
    CNation* n[5] = {};
    CCastle* city[4] = {};
    CCastle* second = nullptr;
    rt::ScopedWorld world{*w.c};

    Map()
    {
        world.InfluenceCost(
            [](const CCastle& c, const CPt2i& pt) { return std::abs(c.GetPosition().x - pt.x) / 16; });
        const int32_t xs[4] = {0, 0, 1008, 5008};
        for (int32_t id = 1; id <= 4; ++id)
            n[id] = w.AddNation(id);
        for (int32_t id = 1; id <= 3; ++id)
        {
            city[id] = w.AddCity(id, n[id], true);
            city[id]->m_Position = CPt2i(xs[id], 100);
        }
        second = w.AddCity(20, n[2], false);
        second->m_Position = CPt2i(896, 100);
    }
    static void War(CNation* a, CNation* b)
    {
        a->GetWars().Insert(b->GetId());
        b->GetWars().Insert(a->GetId());
    }
    static std::vector<int32_t> Ids(const CNationList& list)
    {
        std::vector<int32_t> v;
        for (const CNation* p : list)
            v.push_back(p->GetId());
        return v;
    }
};

} // namespace

TEST(NationNeighbours, EachCloseNationOnceAndNeverItself)
{
    Map m;
    CNationList out;
    m.n[1]->GetNeighbourNations(out, NATION_MASK_OTHERS | NATION_MASK_SELF);
    EXPECT_EQ(Map::Ids(out), std::vector<int32_t>{2});
    // Only nations whose relation toward this one is in the mask.
    CNationList atWar;
    m.n[1]->GetNeighbourNations(atWar, NATION_MASK_AT_WAR);
    EXPECT_TRUE(atWar.IsEmpty());
    Map::War(m.n[1], m.n[2]);
    m.n[1]->GetNeighbourNations(atWar, NATION_MASK_AT_WAR);
    EXPECT_EQ(Map::Ids(atWar), std::vector<int32_t>{2});
    // A nation without cities is nobody's neighbour.
    CNationList none;
    m.n[4]->GetNeighbourNations(none, 0x7f);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(NationNeighbours, WithRelationUsesTheTravelCost)
{
    Map m;
    CNationList out;
    m.n[2]->GetNeighboursWithRelation(out, NATION_MASK_OTHERS);
    EXPECT_EQ(Map::Ids(out), std::vector<int32_t>{1});
    CNationList withSelf;
    m.n[2]->GetNeighboursWithRelation(withSelf, 0x7f);
    EXPECT_EQ(Map::Ids(withSelf), (std::vector<int32_t>{1, 2}));
}

TEST(NationNeighbours, DistantNations)
{
    Map m;
    CNationList out;
    m.n[1]->GetDistantNations(out, 78, 2500);
    EXPECT_TRUE(out.IsEmpty()); // nation 3 lies 5008 away, above the limit
    m.n[1]->GetDistantNations(out, 78, 6000);
    EXPECT_EQ(Map::Ids(out), std::vector<int32_t>{3}); // nation 4 has no city: never far from one that has
    CNationList self;
    m.n[4]->GetDistantNations(self, 0x7f, 1);
    EXPECT_EQ(Map::Ids(self), (std::vector<int32_t>{1, 2, 3, 4})); // no city: far from everyone, itself too
    CNationList noSelf;
    m.n[4]->GetDistantNations(noSelf, NATION_MASK_OTHERS, 1);
    EXPECT_EQ(Map::Ids(noSelf), (std::vector<int32_t>{1, 2, 3}));
}

TEST(NationArmies, NearCitiesIsStrictlyBelowTheDistance)
{
    Map m;
    CWorldArmy* a = m.w.c->NewWorldArmy();
    a->SetHomeCity(m.city[2]);
    a->SetPosition(CPt2i(300, 500)); // 500 from city 1 at (0, 100)
    EXPECT_FALSE(m.n[1]->IsArmyNearCities(a, 500)); // no border or inland city classified yet
    m.n[1]->GetInlandCities().Add(m.city[1]);
    EXPECT_FALSE(m.n[1]->IsArmyNearCities(a, 500));
    EXPECT_TRUE(m.n[1]->IsArmyNearCities(a, 501));
}

TEST(NationArmies, ArmyNearCitiesOrArmiesWithinTheReach)
{
    Map m;
    CWorldArmy* enemy = m.w.c->NewWorldArmy();
    enemy->SetHomeCity(m.city[3]);
    enemy->SetPosition(CPt2i(400, 650));
    EXPECT_FALSE(m.n[1]->IsArmyNear(enemy, 500, true, true, true));
    EXPECT_TRUE(m.n[1]->IsArmyNear(enemy, 550, true, false, false)); // the city at (0, 100): dx 400, dy 550
    CWorldArmy* own = m.w.c->NewWorldArmy();
    own->SetHomeCity(m.city[1]);
    own->SetPosition(CPt2i(800, 900));
    m.city[1]->m_BasedArmies.push_back(own);
    EXPECT_TRUE(m.n[1]->IsArmyNear(enemy, 500, false, false, true));
    EXPECT_FALSE(m.n[1]->IsArmyNear(enemy, 500, true, false, false));
    EXPECT_FALSE(m.n[1]->IsArmyNear(nullptr, 500, true, true, true));
}

TEST(NationArmies, CountsTheOwnArmiesChasingAnArmy)
{
    Map m;
    CWorldArmy* target = m.w.c->NewWorldArmy();
    target->SetHomeCity(m.city[3]);
    for (int i = 0; i < 3; ++i)
    {
        CWorldArmy* a = m.w.c->NewWorldArmy();
        a->SetHomeCity(i == 2 ? m.second : m.city[2]);
        a->m_nTargetArmyId = i == 1 ? -1 : target->m_nId;
        a->GetHomeCity()->m_BasedArmies.push_back(a);
    }
    EXPECT_EQ(m.n[2]->CountArmiesTargeting(target), 2);
    EXPECT_EQ(m.n[1]->CountArmiesTargeting(target), 0);
}

namespace
{

// A 10 x 10 grid of 15-unit cells for the armies' reach maps.
struct Reach : Map
{
    CPathMapInformation grid;
    Reach() { grid.Init(150, 150, 15, 15, CPathMapInformation::COST_MODE_UNIFORM, false, 0, ""); }
    // An army of nation 'id' whose reach map gives the cell of (40, 20) (cell 2, 1: key 12) the cost.
    CWorldArmy* Army(int32_t id, int32_t nCost, bool bEncamped = false)
    {
        CWorldArmy* a = w.c->NewWorldArmy();
        a->SetHomeCity(city[id]);
        a->m_pPathMap = &grid;
        a->m_ReachMap.Set(12, nCost);
        a->m_bEncamped = bEncamped ? 1 : 0;
        return a;
    }
};

} // namespace

TEST(WorldArmyReach, BelowTheLimitOfTheCampOrMarch)
{
    Reach r;
    const CPt2i pt(40, 20);
    EXPECT_TRUE(r.Army(1, 3)->IsInReach(pt));
    EXPECT_FALSE(r.Army(1, 4)->IsInReach(pt));
    EXPECT_TRUE(r.Army(1, 6, true)->IsInReach(pt));
    EXPECT_FALSE(r.Army(1, 7, true)->IsInReach(pt));
    EXPECT_TRUE(r.Army(1, 0x7003)->IsInReach(pt)); // only the low twelve bits are the cost
    EXPECT_FALSE(r.Army(1, 0)->IsInReach(CPt2i(100, 100)));  // a cell the map does not hold
    EXPECT_FALSE(r.Army(1, 0)->IsInReach(CPt2i(-40, 100))); // off the grid
    CWorldArmy* unmapped = r.Army(1, 0);
    unmapped->m_pPathMap = nullptr;
    EXPECT_FALSE(unmapped->IsInReach(pt));
}

TEST(WorldArmyReach, EnemyArmiesOfNationsAtWarWithThisOne)
{
    Reach r;
    CWorldArmy* hostile = r.Army(2, 1);
    r.Army(3, 1);                    // at peace
    CWorldArmy* far = r.Army(2, 5);  // out of reach
    (void)far;
    CWorldArmy* fleet = r.Army(2, 1);
    fleet->m_nKind = CWorldArmy::KIND_FLEET;
    // Only nation 2's war set holds nation 1: its armies threaten nation 1 all the same.
    r.n[2]->GetWars().Insert(1);
    CWorldArmyList out;
    EXPECT_TRUE(r.n[1]->GetEnemyArmiesInReach(CPt2i(40, 20), out, false));
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out.GetAt(1), hostile);
    CWorldArmyList atSea;
    EXPECT_TRUE(r.n[1]->GetEnemyArmiesInReach(CPt2i(40, 20), atSea, true));
    EXPECT_EQ(atSea.GetAt(1), fleet);
    CWorldArmyList none;
    EXPECT_FALSE(r.n[2]->GetEnemyArmiesInReach(CPt2i(40, 20), none, false));
}

TEST(WorldArmyReach, OwnArmiesNearAPointByReachOrByRadius)
{
    Reach r;
    CWorldArmy* inReach = r.Army(1, 2);
    inReach->SetPosition(CPt2i(140, 140));
    CWorldArmy* close = r.Army(1, 9);
    close->SetPosition(CPt2i(45, 25));
    r.Army(2, 0); // another nation's
    CWorldArmyList byReach;
    EXPECT_TRUE(r.n[1]->GetWorldArmiesNearPoint(CPt2i(40, 20), byReach, false, -1));
    ASSERT_EQ(byReach.GetCount(), 1);
    EXPECT_EQ(byReach.GetAt(1), inReach);
    // With a radius, an army within it is listed even when its reach does not cover the point.
    CWorldArmyList byRadius;
    EXPECT_TRUE(r.n[1]->GetWorldArmiesNearPoint(CPt2i(40, 20), byRadius, false, 10)); // 5,5: 50 < 100
    ASSERT_EQ(byRadius.GetCount(), 2);
    EXPECT_EQ(byRadius.GetAt(1), inReach);
    EXPECT_EQ(byRadius.GetAt(2), close);
    CWorldArmyList tight;
    EXPECT_TRUE(r.n[1]->GetWorldArmiesNearPoint(CPt2i(40, 20), tight, false, 7)); // 50 is not below 49
    ASSERT_EQ(tight.GetCount(), 1);
    EXPECT_EQ(tight.GetAt(1), inReach);
}

TEST(NationCapturedCity, ThresholdsOfTheRulersSusceptibility)
{
    struct Case
    {
        int32_t s, nAnswer;
    };
    for (const Case& c : {Case{0, 0}, Case{40, 0}, Case{41, 1}, Case{70, 1}, Case{71, 2}, Case{100, 2}})
    {
        World w;
        CNation* n = w.AddNation(1);
        CCastle* cap = w.AddCity(1, n, true);
        w.AddRuler(n, cap, 40)->m_nSusceptibility = c.s;
        ASSERT_NE(rules::SeedForDraw(1, 100, 9), 0u);
        EXPECT_EQ(n->ChooseCapturedCityPersonnelOption(cap), c.nAnswer) << c.s;
    }
}

TEST(NationCapturedCity, ANationWithoutRulerDoesNothing)
{
    World w;
    CNation* n = w.AddNation(1);
    ASSERT_NE(rules::SeedForDraw(1, 100, 1), 0u);
    EXPECT_EQ(n->ChooseCapturedCityPersonnelOption(nullptr), 2);
}

TEST(NationCapturedCity, DistributionOverTenThousandDraws)
{
    World w;
    CNation* n = w.AddNation(1);
    CCastle* cap = w.AddCity(1, n, true);
    w.AddRuler(n, cap, 40)->m_nSusceptibility = 41;
    WLIB_SeedRandom(0, 20261214);
    int counts[3] = {};
    constexpr int N = 10000;
    for (int i = 0; i < N; ++i)
    {
        const int32_t a = n->ChooseCapturedCityPersonnelOption(cap);
        ASSERT_GE(a, 0);
        ASSERT_LE(a, 2);
        ++counts[a];
    }
    // Each answer 91/300, plus 9/100 for the one the susceptibility selects; four standard errors.
    const double expected[3] = {91.0 / 300, 91.0 / 300 + 0.09, 91.0 / 300};
    for (int a = 0; a < 3; ++a)
    {
        const double p = expected[a];
        const double tolerance = 4.0 * std::sqrt(p * (1.0 - p) / N);
        EXPECT_NEAR(static_cast<double>(counts[a]) / N, p, tolerance) << a;
    }
}
