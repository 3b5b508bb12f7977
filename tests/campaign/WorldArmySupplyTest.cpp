// World army supplies: the need by the nearest own city and camp, the month's eating and its morale,
// loading from the home city, the top-up from a nearby city, losses, and the route requirement sums.
#include "support/WorldArmyRulesFixture.h"

#include <gtest/gtest.h>

using armyrules::ArmyWorld;

namespace
{
const CPt2i kAway(1500, 1500);
}

// 8,000 light infantry of Rome: 8,000 x 4 / (4 x 80) = 100 a turn in the field.
TEST(WorldArmySupply, NeedByTheNearestOwnCityAndTheCamp)
{
    struct Case
    {
        const char* what;
        int where; // 0 away, 1 at the home city, 2 at the other own city, 3 at the enemy capital
        bool encamped;
        int32_t need;
    };
    const Case cases[] = {
        {"in the field", 0, false, 100},   {"encamped in the field", 0, true, 50},
        {"at the home city", 1, false, 10}, {"encamped at the home city", 1, true, 10},
        {"at another own city", 2, false, 25}, {"at an enemy city", 3, false, 100},
    };
    for (const Case& k : cases)
    {
        ArmyWorld w;
        CWorldArmy* army = w.AddArmy(w.capitalA, 8000, kAway);
        const CCastle* at[] = {nullptr, w.capitalA, w.secondA, w.capitalB};
        if (at[k.where])
            army->SetPosition(at[k.where]->GetPosition());
        army->m_bEncamped = k.encamped ? 1 : 0;
        EXPECT_EQ(army->GetSupplyNeed(), k.need) << k.what;
    }
}

TEST(WorldArmySupply, NeedWithoutHomeCityTakesTheFirstCityAndWithoutCitiesIsOne)
{
    ArmyWorld w;
    CWorldArmy* army = w.AddArmy(w.capitalA, 8000, kAway);
    army->SetHomeCity(nullptr); // no nation either: no own city is near
    EXPECT_EQ(army->GetSupplyNeed(), 100);
    w.capitalA->SetStoredCivilization(7); // Mongolia prices the army now: factor 0.05
    EXPECT_EQ(army->GetSupplyNeed(), 5);

    CCampaignData empty(1);
    CWorldArmy* lone = empty.NewWorldArmy();
    lone->m_Generals.AddTail(army->m_Generals.GetAt(1));
    EXPECT_EQ(lone->GetSupplyNeed(), 1);
    lone->m_Generals.Clear();
}

TEST(WorldArmySupply, MonthlyConsumptionAndMorale)
{
    struct Case
    {
        int32_t supplies, morale;
        int32_t suppliesAfter, moraleAfter;
    };
    // Need 10 (800 soldiers in the field).
    const Case cases[] = {
        {29, 60, 19, 64}, // plenty: a tenth of the gap to 100
        {5, 60, 0, 55},   // short by 5: -10 x 5 / 10
        {9, 60, 0, 59},   // short by 1: -1
        {10, 60, 0, 64},  // exactly enough
        {50, 80, 30, 80}, // never above 3 x need; morale 74 or more stays
        {1000, 73, 30, 75},
        {0, 3, 0, 0},     // a whole need short: -10, kept at 0
    };
    for (const Case& k : cases)
    {
        ArmyWorld w;
        CWorldArmy* army = w.AddArmy(w.capitalA, 800, kAway);
        ASSERT_EQ(army->GetSupplyNeed(), 10);
        army->m_nSupplies = k.supplies;
        army->m_nMorale = k.morale;
        army->ConsumeMonthlySupplies();
        EXPECT_EQ(army->m_nSupplies, k.suppliesAfter) << k.supplies << "/" << k.morale;
        EXPECT_EQ(army->GetMorale(), k.moraleAfter) << k.supplies << "/" << k.morale;
        EXPECT_LE(army->m_nSupplies, 3 * army->GetSupplyNeed());
    }
}

TEST(WorldArmySupply, LevelIsAtMostThreeTurns)
{
    ArmyWorld w;
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, kAway);
    army->m_nSupplies = 50;
    EXPECT_EQ(army->GetSupplyLevel(), 3.0);
    army->m_nSupplies = 15;
    EXPECT_EQ(army->GetSupplyLevel(), 1.5);
}

TEST(WorldArmySupply, ResupplyFromTheHomeCity)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> projection;
        int32_t supplies;
        int32_t armyAfter, cityAfter;
    };
    const Case cases[] = {
        {"empty route: nothing to load", {}, 5, 5, 1000},
        {"the last projected amount", {90, 12}, 5, 17, 988},
        {"at most up to 3 x need", {90, 40}, 5, 30, 975},
        {"no room", {40}, 45, 45, 1000},
    };
    for (const Case& k : cases)
    {
        ArmyWorld w;
        CWorldArmy* army = w.AddArmy(w.capitalA, 800, kAway);
        for (int32_t n : k.projection)
            army->m_RouteSupplyProjection.PushBack(n);
        army->m_nSupplies = k.supplies;
        army->ResupplyFromHomeCity(w.capitalA);
        EXPECT_EQ(army->m_nSupplies, k.armyAfter) << k.what;
        EXPECT_EQ(w.capitalA->GetResources().m_nSupplies, k.cityAfter) << k.what;
    }
    // The city never goes below 0.
    ArmyWorld w;
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, kAway);
    army->m_RouteSupplyProjection.PushBack(30);
    w.capitalA->GetResources().m_nSupplies = 7;
    army->ResupplyFromHomeCity(w.capitalA);
    EXPECT_EQ(w.capitalA->GetResources().m_nSupplies, 0);
    EXPECT_EQ(army->m_nSupplies, 30);
}

TEST(WorldArmySupply, RefillFromAnOwnOrAlliedCityNearby)
{
    ArmyWorld w;
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, kAway);
    army->m_nSupplies = 3;
    army->RefillFromNearbyCity(1.0, nullptr); // no own city within 40
    EXPECT_EQ(army->m_nSupplies, 3);
    // 30 units from the second city (straight line below 40): topped up to the need of 10.
    army->SetPosition(CPt2i(w.secondA->GetPosition().x + 30, w.secondA->GetPosition().y));
    army->RefillFromNearbyCity(1.0, nullptr);
    EXPECT_EQ(army->m_nSupplies, 10);
    EXPECT_EQ(w.secondA->GetResources().m_nSupplies, 993);
    army->m_nSupplies = 2;
    w.capitalB->GetResources().m_nSupplies = 4;
    army->RefillFromNearbyCity(3.0, w.capitalB); // a given city gives what it has
    EXPECT_EQ(army->m_nSupplies, 6);
    EXPECT_EQ(w.capitalB->GetResources().m_nSupplies, 0);
}

TEST(WorldArmySupply, LossesTakeSuppliesAndSoldiers)
{
    ArmyWorld w;
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, kAway);
    army->m_nSupplies = 100;
    EXPECT_TRUE(army->SufferLosses(0.1, false));
    EXPECT_EQ(army->m_Generals.GetAt(1)->GetSoldierCount(), 720);
    // round(0.9 x 100) = 90, then capped at 3 x need (need 9 now).
    EXPECT_EQ(army->GetSupplyNeed(), 9);
    EXPECT_EQ(army->m_nSupplies, 27);
    EXPECT_FALSE(army->SufferLosses(1.0, false));
    EXPECT_EQ(army->m_Generals.GetAt(1)->GetSoldierCount(), 0);
}

TEST(WorldArmySupply, RouteRequirementsAndTheCitysArmyNeed)
{
    ArmyWorld w;
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, kAway);
    CWorldArmy* other = w.AddArmy(w.secondA, 8000, kAway);
    CWorldArmy* empty = w.c->NewWorldArmy();
    EXPECT_EQ(empty->GetRouteSupplyRequirement(), 0);
    EXPECT_EQ(army->GetRouteSupplyRequirement(), 10); // no planned route: the need alone
    EXPECT_EQ(w.c->GetWorldArmies().GetTotalRouteSupplyRequirement(), 110);
    EXPECT_EQ(w.capitalA->GetArmiesSupplyNeed(), 10);
    EXPECT_EQ(w.secondA->GetArmiesSupplyNeed(), 100);
    // The capital adds its nation's armies.
    w.a->GetWorldArmies().Add(other, other->m_nId);
    EXPECT_EQ(w.capitalA->GetArmiesSupplyNeed(), 110);
}
