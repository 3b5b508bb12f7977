// World army movement: the cost of a planned route (threat zones, foreign ground), camps, and the
// orders that send an army towards a city.
#include "support/WorldArmyRulesFixture.h"
#include "campaign/WrldInfluenceMap.h"

#include <gtest/gtest.h>

using armyrules::ArmyWorld;

namespace
{

// The army world on a land grid of 15-unit cells that all cost 10, with the influence map set up.
struct RouteWorld : ArmyWorld
{
    CPathMapInformation& grid;
    RouteWorld() : grid(c->GetLandPathMap())
    {
        grid.Init(4500, 900, 15, 15, 2, true, 16, "");
        for (int x = 0; x < grid.GetNumColumns(); ++x)
            for (int y = 0; y < grid.GetNumRows(); ++y)
                grid.SetCell(CPt2i(x, y), 10);
        c->GetInfluenceMap().Init(grid, c->GetNations(), c->GetCastles());
    }
    // Gives the cell to the city (lowest cost there) and recomputes the owners.
    void Own(const CPt2i& world, int nCityIndex)
    {
        CWrldInfluenceMap& map = c->GetInfluenceMap();
        map.SetMoveCostByIndex(nCityIndex, grid.CellToIndex(grid.WorldToCell(world)), 1);
        map.Update();
    }
    CWorldArmy* RoutedArmy(const CPt2i& from, const CPt2i& to)
    {
        CWorldArmy* army = AddArmy(capitalA, 800, from);
        army->m_pPathMap = &grid;
        army->m_PlannedRoute.PushBack(from);
        army->m_PlannedRoute.PushBack(to);
        return army;
    }
};

const CPt2i kFrom(450, 450);
const CPt2i kTo(465, 450); // the next cell east: one straight step of cost 10

} // namespace

TEST(WorldArmyMovement, RouteOfOnePointCostsNothing)
{
    RouteWorld w;
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, kFrom);
    army->m_pPathMap = &w.grid;
    EXPECT_EQ(army->GetRouteTravelCost(), 0.0);
    army->m_PlannedRoute.PushBack(kFrom);
    EXPECT_EQ(army->GetRouteTravelCost(), 0.0);
}

TEST(WorldArmyMovement, RouteCostOnOwnForeignAndThreatenedGround)
{
    const double kOneStep = 10.0 * 0.06666666666666667 * 15.0;
    struct Case
    {
        const char* what;
        int owner; // city index owning the step's cell; -1: no city owns it
        bool threatened;
        double factor;
    };
    const Case cases[] = {
        {"own ground", 0, false, 1.0},
        {"another own city's ground", 1, false, 1.0},
        {"foreign ground", 2, false, 2.0},
        {"in an enemy's threat zone", 0, true, 4.0},
        {"both", 2, true, 8.0},
        {"ground no city owns counts as own", -1, false, 1.0},
    };
    for (const Case& k : cases)
    {
        RouteWorld w;
        ArmyWorld::War(w.a, w.b);
        if (k.owner >= 0)
            w.Own(kTo, k.owner);
        CWorldArmy* army = w.RoutedArmy(kFrom, kTo);
        if (k.threatened)
        {
            CWorldArmy* enemy = w.AddArmy(w.capitalB, 500, CPt2i(480, 450));
            enemy->m_pPathMap = &w.grid;
            enemy->m_ReachMap.Set(static_cast<uint32_t>(w.grid.CellToIndex(w.grid.WorldToCell(kTo))), 2);
            ASSERT_TRUE(army->IsPointThreatened(kTo)) << k.what;
        }
        EXPECT_DOUBLE_EQ(army->GetRouteTravelCost(), kOneStep * k.factor) << k.what;
        // The route requirement is the rounded cost plus the need.
        EXPECT_EQ(army->GetRouteSupplyRequirement(), WLIB_Round(kOneStep * k.factor) + army->GetSupplyNeed());
    }
}

// Along a longer route each point is weighed on its own: only the points an enemy's reach covers
// cost four times; an army of the own nation reaching a point threatens nothing.
TEST(WorldArmyMovement, EachPointOfALongRouteIsThreatenedOnItsOwn)
{
    const double kOneStep = 10.0 * 0.06666666666666667 * 15.0;
    RouteWorld w;
    ArmyWorld::War(w.a, w.b);
    const CPt2i second(480, 450), third(495, 450);
    CWorldArmy* army = w.RoutedArmy(kFrom, kTo);
    army->m_PlannedRoute.PushBack(second);
    army->m_PlannedRoute.PushBack(third);
    auto reaching = [&w](CCastle* pHome, const CPt2i& at) {
        CWorldArmy* other = w.AddArmy(pHome, 500, CPt2i(600, 450));
        other->m_pPathMap = &w.grid;
        other->m_ReachMap.Set(static_cast<uint32_t>(w.grid.CellToIndex(w.grid.WorldToCell(at))), 2);
    };
    reaching(w.capitalB, second); // an enemy
    reaching(w.capitalA, third);  // his own nation's
    EXPECT_TRUE(army->IsPointThreatened(second));
    EXPECT_FALSE(army->IsPointThreatened(third));
    EXPECT_FALSE(army->IsPointThreatened(kTo));
    EXPECT_DOUBLE_EQ(army->GetRouteTravelCost(), kOneStep * (1.0 + 4.0 + 1.0));
}

TEST(WorldArmyMovement, CampsAreMadeWithAFullTurnSavedAndKeptUntilTheNext)
{
    ArmyWorld w;
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, CPt2i(700, 700));
    army->m_ptMoveTarget = CPt2i(1, 1);
    army->m_ptOrderDestination = CPt2i(2, 2);
    // Not encamped: false and nothing changes.
    EXPECT_FALSE(army->CheckCamp());
    EXPECT_EQ(army->m_ptMoveTarget, CPt2i(1, 1));
    // Too few points: no camp, but the army stays where it is.
    army->m_dMovementPerTurn = 15.0;
    army->m_dMovementPoints = 14.0;
    EXPECT_FALSE(army->TryEncamp());
    EXPECT_EQ(army->m_bEncamped, 0);
    EXPECT_EQ(army->m_ptMoveTarget, army->GetPosition());
    EXPECT_EQ(army->m_ptOrderDestination, army->GetPosition());
    army->m_dMovementPoints = 15.0;
    EXPECT_TRUE(army->TryEncamp());
    EXPECT_EQ(army->m_bEncamped, 1);
    EXPECT_EQ(army->m_dMovementPoints, 0.0);
    // Encamped with fewer points than a turn: stays encamped; with a full turn it breaks camp.
    army->m_ptMoveTarget = CPt2i(1, 1);
    army->m_dMovementPoints = 10.0;
    EXPECT_TRUE(army->CheckCamp());
    EXPECT_EQ(army->m_bEncamped, 1);
    EXPECT_EQ(army->m_ptMoveTarget, army->GetPosition());
    army->m_dMovementPoints = 15.0;
    EXPECT_TRUE(army->CheckCamp());
    EXPECT_EQ(army->m_bEncamped, 0);
    EXPECT_EQ(army->m_dMovementPoints, 0.0);
    // A camped army does not march.
    army->m_bEncamped = 1;
    EXPECT_FALSE(army->MoveToCity(w.secondA));
    EXPECT_TRUE(w.secondA->m_OwnArmiesInReach.empty());
}

TEST(WorldArmyMovement, SetDestinationTowardsAnEnemyCityFillsBothListsOnce)
{
    ArmyWorld w;
    ArmyWorld::War(w.a, w.b);
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, CPt2i(700, 700));
    army->m_nTargetArmyId = 7;
    const CPt2i goal = w.capitalB->GetPosition();
    army->SetDestination(goal, w.capitalB);
    EXPECT_EQ(army->m_ptOrderDestination, goal);
    EXPECT_EQ(army->m_ptMoveTarget, goal);
    EXPECT_EQ(army->m_nTargetCityId, w.capitalB->GetId());
    EXPECT_EQ(army->m_nTargetArmyId, -1);
    army->SetDestination(goal, w.capitalB);
    EXPECT_EQ(w.capitalB->m_OwnArmiesInReach.size(), 2u);
    EXPECT_EQ(w.capitalB->m_EnemyArmiesInReach.size(), 1u);
    // Towards an own city only the own list.
    EXPECT_TRUE(army->ReturnToBase());
    EXPECT_EQ(w.capitalA->m_OwnArmiesInReach.front(), army);
    EXPECT_TRUE(w.capitalA->m_EnemyArmiesInReach.empty());
    EXPECT_EQ(army->m_nTargetCityId, w.capitalA->GetId());
}

TEST(WorldArmyMovement, NearestFriendlyCityIsOwnOrOfAMilitaryTreaty)
{
    ArmyWorld w;
    CWorldArmy* army = w.AddArmy(w.secondA, 800, CPt2i(700, 700));
    army->m_nTargetCityId = 5;
    // Every city costs 100 x 16 away from it: none is below 900.
    EXPECT_FALSE(army->GoToNearestFriendlyCity());
    w.costAway[2] = 0;
    w.costAway[3] = 0; // as near, but nation 2 is no friend
    w.costAway[1] = 1;
    EXPECT_TRUE(army->GoToNearestFriendlyCity());
    EXPECT_EQ(army->m_ptMoveTarget, w.secondA->GetPosition());
    EXPECT_EQ(army->m_ptOrderDestination, w.secondA->GetPosition());
    EXPECT_EQ(army->m_nTargetCityId, 5); // no city id, no list touched
    EXPECT_TRUE(w.secondA->m_OwnArmiesInReach.empty());
    // A military-treaty partner's city counts.
    w.costAway[2] = 50;
    w.a->GetMilitaryTreaties().Insert(2);
    w.b->GetMilitaryTreaties().Insert(1);
    EXPECT_TRUE(army->GoToNearestFriendlyCity());
    EXPECT_EQ(army->m_ptMoveTarget, w.capitalB->GetPosition());
}
