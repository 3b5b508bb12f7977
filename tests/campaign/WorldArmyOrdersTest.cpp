// World army orders by the computer: defending threatened cities (thresholds, the draw, camps),
// fleets, the pursue-orders scopes, cities in revolt and the choice of the city to attack.
#include "support/WorldArmyRulesFixture.h"

#include <gtest/gtest.h>

using armyrules::ArmyWorld;

namespace
{
const CPt2i kAway(1500, 1500);
}

// The capital's threshold is three times the given one; a leader of loyalty below 50 halves it and
// one below 35 quarters it. A draw is taken only when the force ratio is below the threshold.
TEST(WorldArmyOrders, DefendCityThresholds)
{
    struct Case
    {
        int32_t reserve;   // the capital's light infantry: its force ratio (no residents, no armies)
        int32_t loyalty;   // -1: the leader id names no general
        bool draw;
    };
    const Case cases[] = {
        {2, 80, true},  {3, 80, false}, {1, 40, true}, {2, 40, false},
        {1, 20, false}, {0, 20, true},  {2, -1, true},
    };
    for (const Case& k : cases)
    {
        ArmyWorld w;
        CWorldArmy* army = w.AddArmy(w.secondA, 800, kAway);
        w.capitalA->GetResources().SetReserveCount(0, k.reserve);
        if (k.loyalty < 0)
            army->m_nLeaderId = 99999;
        else
            army->m_Generals.GetAt(1)->m_nLoyalty = k.loyalty;
        const int32_t nBefore = WLIB_GetRandomCount();
        army->DefendCity(w.capitalA, 2, 1.0);
        EXPECT_EQ(WLIB_GetRandomCount() - nBefore, k.draw ? 1 : 0) << k.reserve << " / " << k.loyalty;
    }
}

TEST(WorldArmyOrders, AnArmyAtItsThreatenedCapitalMakesCamp)
{
    ArmyWorld w;
    ArmyWorld::War(w.a, w.b);
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, w.capitalA->GetPosition());
    w.AddArmy(w.capitalB, 20000, w.capitalA->GetPosition()); // the capital's own 880 are not enough
    army->m_dMovementPoints = army->m_dMovementPerTurn;
    rules::SeedForDraw(1, 100, 79);
    army->ThinkAI();
    EXPECT_EQ(army->m_bEncamped, 1);
    EXPECT_EQ(army->m_ptOrderDestination, army->GetPosition());
    // A draw of 80 or more leaves the capital to the next rule; a camped army stays camped.
    rules::SeedForDraw(1, 100, 80);
    EXPECT_TRUE(army->DefendCity(w.capitalA, 2, 1.0));
    army->m_bEncamped = 0;
    rules::SeedForDraw(1, 100, 80);
    EXPECT_FALSE(army->DefendCity(w.capitalA, 2, 1.0));
    EXPECT_EQ(army->m_bEncamped, 0);
}

TEST(WorldArmyOrders, AThreatenedCityFarAwayIsMarchedToWithinReach)
{
    ArmyWorld w;
    ArmyWorld::War(w.a, w.b);
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, kAway);
    w.AddArmy(w.capitalB, 20000, w.secondA->GetPosition());
    // Move cost 16 x 30 = 480 from the second city: within 2 x 300, not below 40.
    w.costAway[2] = 30;
    rules::SeedForDraw(1, 100, 10);
    EXPECT_TRUE(army->DefendCity(w.secondA, 2, 1.0));
    EXPECT_EQ(army->m_nTargetCityId, 2);
    EXPECT_EQ(army->m_ptOrderDestination, w.secondA->GetPosition());
    // Beyond reach the rule gives way.
    w.costAway[2] = 40;
    army->m_nTargetCityId = -1;
    rules::SeedForDraw(1, 100, 10);
    EXPECT_FALSE(army->DefendCity(w.secondA, 2, 1.0));
    EXPECT_EQ(army->m_nTargetCityId, -1);
}

TEST(WorldArmyOrders, AFleetWithNothingToChaseHeadsHome)
{
    ArmyWorld w;
    w.capitalA->GetResources().SetReserveCount(0, 100);
    CWorldArmy* fleet = w.AddArmy(w.capitalA, 10, kAway);
    fleet->m_nKind = CWorldArmy::KIND_FLEET;
    fleet->m_nTargetArmyId = 4;
    fleet->ThinkAI();
    EXPECT_EQ(fleet->m_ptMoveTarget, w.capitalA->GetPosition());
    EXPECT_EQ(fleet->m_ptOrderDestination, w.capitalA->GetPosition());
    // An enemy fleet is chased.
    ArmyWorld::War(w.a, w.b);
    CWorldArmy* enemy = w.AddArmy(w.capitalB, 10, CPt2i(2000, 2000));
    enemy->m_nKind = CWorldArmy::KIND_FLEET;
    fleet->ThinkAI();
    EXPECT_EQ(fleet->m_nTargetArmyId, enemy->m_nId);
    EXPECT_EQ(fleet->m_nTargetCityId, -1);
    EXPECT_EQ(fleet->m_ptMoveTarget, enemy->GetPosition());
}

// Orders 0x4000 with four own cities keep no city (4 / 5 = 0): the army returns home.
TEST(WorldArmyOrders, GuardingTheLargestCitiesOfFourReturnsHome)
{
    ArmyWorld w;
    w.AddCity(4, w.a, false);
    w.AddCity(5, w.a, false);
    for (CCastle* city : w.c->GetCastles())
        city->GetResources().SetReserveCount(0, 100); // nobody is threatened
    CWorldArmy* army = w.AddArmy(w.secondA, 800, kAway);
    army->m_nOrders = 0x4000;
    army->m_bNational = 1;
    army->ThinkAI();
    EXPECT_EQ(army->m_nTargetCityId, 2);
    EXPECT_EQ(army->m_ptOrderDestination, w.secondA->GetPosition());
    // With five cities the most populous one is guarded.
    CCastle* fifth = w.AddCity(6, w.a, false);
    fifth->GetResources().SetReserveCount(0, 100);
    w.capitalA->GetResources().m_nPopulation = 900000;
    army->ThinkAI();
    EXPECT_EQ(army->m_nTargetCityId, 1);
}

TEST(WorldArmyOrders, ACityInRevoltWithAnArmyOnItsWayIsNotChosen)
{
    ArmyWorld w;
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, w.secondA->GetPosition());
    w.secondA->m_bInRevolt = 1;
    EXPECT_TRUE(army->MoveToCityInRevolt(300));
    EXPECT_EQ(army->m_nTargetCityId, 2);
    ASSERT_EQ(w.secondA->m_OwnArmiesInReach.size(), 1u); // put there by SetDestination
    army->m_nTargetCityId = -1;
    EXPECT_FALSE(army->MoveToCityInRevolt(300));
    EXPECT_EQ(army->m_nTargetCityId, -1);
}

// A leader of leadership above 60 swaps a strong target city for a weak one near it; 60 does not.
TEST(WorldArmyOrders, OnlyALeaderAbove60SwapsTheTargetForAWeakerNeighbour)
{
    for (int leadership : {60, 61})
    {
        ArmyWorld w;
        ArmyWorld::War(w.a, w.b);
        CCastle* weak = w.AddCity(4, w.b, false);
        weak->m_Position = CPt2i(3300, 450);
        // The capital is the nearer target (320 against 480), strong (5,000 in reserve against the
        // army's 880); the weak city lies 160 from the capital.
        w.capitalB->GetResources().SetReserveCount(0, 5000);
        w.costAway[3] = 20;
        w.costAway[4] = 30;
        w.costAt[{4, 3000, 450}] = 10;
        CWorldArmy* army = w.AddArmy(w.capitalA, 800, kAway);
        army->m_Generals.GetAt(1)->SetLeadership(static_cast<int8_t>(leadership));
        CCastleList targets;
        targets.Add(w.capitalB);
        targets.Add(weak);
        EXPECT_TRUE(army->EngageThreat(targets, 3600));
        EXPECT_EQ(army->m_nTargetCityId, leadership > 60 ? 4 : 3) << leadership;
    }
}
