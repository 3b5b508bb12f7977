// World army routes on small grids: the highway legs (one vertex, two vertices and the cheaper single
// route, three and more with the first and last vertex skipped), the reach map's chain, a target off
// the grid, the cost of a step and the reserve, the next army, the supply shares along a supply path,
// and the care of a new army.
#include "support/WorldArmyRulesFixture.h"

#include "base/Graph.h"
#include "base/IntList.h"
#include "base/NearbyVertexTable.h"
#include "base/PathFinder.h"
#include "campaign/ArmyActions.h"
#include "campaign/WorldArmyRoutes.h"
#include "campaign/WrldInfluenceMap.h"

#include <gtest/gtest.h>

#include <vector>

using armyrules::ArmyWorld;

namespace routestest
{

constexpr int kCell = 15;
constexpr uint8_t kBlocked = 255;

CPt2i Centre(int x, int y)
{
    return CPt2i(x * kCell + kCell / 2, y * kCell + kCell / 2);
}

std::vector<CPt2i> Points(const CPt2iList& list)
{
    return std::vector<CPt2i>(list.begin(), list.end());
}

// The army world on a land grid of its own: every cell blocked but a corridor along row 6 of
// `columns` cells, with spurs going up from it (column, length), every open cell costing `cost` (2:
// the search's estimate is exact, so a search takes about one node per cell of its way).
struct CorridorWorld : ArmyWorld
{
    CPathMapInformation& grid;
    CorridorWorld(int columns, const std::vector<std::pair<int, int>>& spurs, uint8_t cost = 10)
        : grid(c->GetLandPathMap())
    {
        grid.Init(columns * kCell, 12 * kCell, kCell, kCell, 2, true, 16, "");
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < 12; ++y)
                grid.SetCell(CPt2i(x, y), y == 6 ? cost : kBlocked);
        for (const auto& [x, len] : spurs)
            for (int y = 6 - len; y < 6; ++y)
                grid.SetCell(CPt2i(x, y), cost);
    }
    // A bounded search of the planning's own kind, for the expected legs.
    bool Leg(const CPt2i& a, const CPt2i& b, std::vector<CPt2i>& out)
    {
        CPathFinder finder(CWorldArmyRoutes::SEARCH_LIMIT);
        CPt2iList path;
        if (!finder.FindPath(a, b, false, path, grid, CWorldArmyRoutes::SEARCH_LIMIT))
            return false;
        out.insert(out.end(), path.begin(), path.end());
        return true;
    }
    // The highway: the vertices in order, each joined to the next; the army's cell and the target's
    // cell take the first and the last vertex.
    void Highway(const std::vector<CPt2i>& vertices, const CPt2i& from, const CPt2i& to)
    {
        CGraph& graph = grid.GetGraph();
        graph.Allocate(static_cast<int32_t>(vertices.size()));
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            graph.SetVertexPos(static_cast<int32_t>(i), vertices[i]);
            if (i > 0)
                graph.AddEdge(static_cast<int32_t>(i - 1), static_cast<int32_t>(i), 1.0, 1.0, true);
        }
        CNearbyVertexTable& table = grid.GetNearbyVertexTable();
        table.Init(grid);
        table.SetVertex(grid.CellToIndex(grid.WorldToCell(from)), 0);
        table.SetVertex(grid.CellToIndex(grid.WorldToCell(to)), static_cast<int32_t>(vertices.size()) - 1);
    }
    CWorldArmy* ArmyAt(const CPt2i& pt)
    {
        CWorldArmy* army = AddArmy(capitalA, 800, pt);
        army->m_pPathMap = &grid;
        return army;
    }
};

} // namespace routestest

using namespace routestest;

// A target neither the reach map nor one bounded search reaches goes over the highway: one vertex is
// walked through; of two, only the cheaper single-vertex route (ties to the first), or both when
// neither single route exists; of three or more, the first and the last vertex are skipped when the
// army or the target joins the second (the last but one) directly.
TEST(WorldArmyRoutes, HighwayRoutesThroughOneOrMoreVertices)
{
    struct Case
    {
        const char* what;
        int columns;
        std::vector<std::pair<int, int>> spurs;
        std::vector<CPt2i> vertices; // cells
        int target;                  // column on the corridor
        std::vector<std::vector<int>> legs; // pairs of indexes: -1 the army, 100 the target, else a vertex
    };
    const Case cases[] = {
        {"one vertex", 700, {}, {{300, 6}}, 600, {{-1, 0}, {0, 100}}},
        {"two vertices, equal routes: the first", 560, {}, {{150, 6}, {400, 6}}, 558, {{-1, 0}, {0, 100}}},
        {"two vertices, the second cheaper", 560, {{150, 4}}, {{150, 2}, {400, 6}}, 558, {{-1, 1}, {1, 100}}},
        {"two vertices, neither single route", 900, {}, {{300, 6}, {600, 6}}, 898, {{-1, 0}, {0, 1}, {1, 100}}},
        {"three vertices, first and last skipped", 600, {}, {{100, 6}, {300, 6}, {500, 6}}, 598, {{-1, 1}, {1, 100}}},
        {"four vertices, first and last needed", 1400, {}, {{300, 6}, {700, 6}, {800, 6}, {1100, 6}}, 1398,
         {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 100}}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        CorridorWorld w(k.columns, k.spurs, 2);
        const CPt2i from = Centre(2, 6);
        const CPt2i to = Centre(k.target, 6) + CPt2i(3, -2); // not the cell's centre
        std::vector<CPt2i> vertices;
        for (const CPt2i& cell : k.vertices)
            vertices.push_back(Centre(cell.x, cell.y));
        w.Highway(vertices, from, to);
        std::vector<CPt2i> direct;
        ASSERT_FALSE(w.Leg(from, to, direct)) << "the direct search must fail";
        std::vector<CPt2i> expected;
        auto point = [&](int n) { return n == -1 ? from : n == 100 ? to : vertices[static_cast<size_t>(n)]; };
        for (const std::vector<int>& leg : k.legs)
            ASSERT_TRUE(w.Leg(point(leg[0]), point(leg[1]), expected)) << leg[0] << " -> " << leg[1];

        CWorldArmy* army = w.ArmyAt(from);
        CWorldArmyRoutes routes(*w.c);
        ASSERT_TRUE(routes.FindArmyRoute(*army, to, true, false));
        EXPECT_EQ(Points(army->m_RemainingRoute), expected);
        EXPECT_EQ(army->m_RemainingRoute.GetBack(), to);
        EXPECT_TRUE(army->m_WorkingRoute.IsEmpty());
        EXPECT_EQ(army->m_ptMoveTarget, to);
    }
}

// Without a highway vertex at either end, or without a graph path, a far target is refused and the
// army's routes stay as they were.
TEST(WorldArmyRoutes, FarTargetWithoutHighwayIsRefused)
{
    CorridorWorld w(700, {}, 2);
    const CPt2i from = Centre(2, 6), to = Centre(600, 6);
    CWorldArmy* army = w.ArmyAt(from);
    army->m_RemainingRoute.PushBack(Centre(3, 6));
    CWorldArmyRoutes routes(*w.c);
    EXPECT_FALSE(routes.FindArmyRoute(*army, to, true, false)) << "no vertex table";
    w.Highway({Centre(300, 6), Centre(310, 6)}, from, to);
    w.grid.GetGraph().Allocate(2); // the vertices lose their edge: no graph path
    w.grid.GetGraph().SetVertexPos(0, Centre(300, 6));
    w.grid.GetGraph().SetVertexPos(1, Centre(310, 6));
    EXPECT_FALSE(routes.FindArmyRoute(*army, to, true, false)) << "no graph path";
    EXPECT_EQ(Points(army->m_RemainingRoute), std::vector<CPt2i>{Centre(3, 6)});
}

// A target off the grid is refused whatever lies around it; the routes are not touched.
TEST(WorldArmyRoutes, TargetOffTheGridIsRefused)
{
    CorridorWorld w(40, {});
    CWorldArmy* army = w.ArmyAt(Centre(2, 6));
    CWorldArmyRoutes routes(*w.c);
    routes.FloodReach(*army);
    for (const CPt2i& target : {CPt2i(-1, 97), CPt2i(-14, 97), CPt2i(40 * kCell, 97), CPt2i(30, -1), CPt2i(30, 12 * kCell),
                                CPt2i(INT32_MAX, 97)})
    {
        SCOPED_TRACE(std::to_string(target.x) + "," + std::to_string(target.y));
        EXPECT_FALSE(routes.FindArmyRoute(*army, target, true, false));
        EXPECT_TRUE(army->m_RemainingRoute.IsEmpty());
        EXPECT_TRUE(army->m_WorkingRoute.IsEmpty());
    }
}

// Inside the reach map the plan is the flood's chain of cell centres and ends exactly at the target;
// with keepRoute it stays the working route. A search's result is spliced through the reach map.
TEST(WorldArmyRoutes, ReachMapChainEndsAtTheTargetAndSplicesSearches)
{
    CorridorWorld w(60, {{20, 3}});
    CWorldArmy* army = w.ArmyAt(Centre(10, 6));
    army->m_dMovementPerTurn = 40.0; // four straight steps
    army->m_RemainingRoute.PushBack(Centre(9, 6));
    CWorldArmyRoutes routes(*w.c);
    routes.FloodReach(*army);
    EXPECT_EQ(army->m_ReachMap.GetCount(), 9);
    const CPt2i target = Centre(13, 6) + CPt2i(4, 3);
    ASSERT_TRUE(routes.FindArmyRoute(*army, target, false, true));
    EXPECT_EQ(Points(army->m_WorkingRoute), (std::vector<CPt2i>{Centre(11, 6), Centre(12, 6), target}));
    EXPECT_EQ(Points(army->m_RemainingRoute), std::vector<CPt2i>{Centre(9, 6)}) << "kept";
    // The army's own cell: the target alone.
    army->m_WorkingRoute.Clear();
    ASSERT_TRUE(routes.FindArmyRoute(*army, army->GetPosition() + CPt2i(1, 1), false, false));
    EXPECT_EQ(Points(army->m_RemainingRoute), std::vector<CPt2i>{army->GetPosition() + CPt2i(1, 1)});

    // A target beyond the reach: one search, its start rewritten through the reach map.
    const CPt2i far = Centre(20, 3);
    std::vector<CPt2i> searched;
    ASSERT_TRUE(w.Leg(army->GetPosition(), far, searched));
    ASSERT_TRUE(routes.FindArmyRoute(*army, far, false, false));
    EXPECT_EQ(Points(army->m_RemainingRoute), searched) << "the flood's chain is the search's here";
    // A path whose points the reach map holds takes the flood's chain up to the last of them.
    army->m_WorkingRoute.Clear();
    for (const CPt2i& p : {Centre(10, 6), Centre(11, 6), Centre(10, 6), Centre(11, 6), Centre(12, 6), Centre(20, 6)})
        army->m_WorkingRoute.PushBack(p);
    routes.SpliceReachPath(*army);
    EXPECT_EQ(Points(army->m_WorkingRoute), (std::vector<CPt2i>{Centre(11, 6), Centre(12, 6), Centre(20, 6)}));
}

// One step: a point on the army's own cell costs nothing and goes at once; a neighbour costs the
// grid's move cost; a gap is crossed in one step at the cost of the two cells; with a march mode
// other than 1 and 15 points a turn, a step that would leave fewer than 5.1 is refused.
TEST(WorldArmyRoutes, StepCostsMovesLeftAndTheReserve)
{
    struct Case
    {
        const char* what;
        CPt2i next;
        int32_t marchMode;
        double movesLeft;
        bool moved;
        double cost;
    };
    const CPt2i here = Centre(10, 6);
    const Case cases[] = {
        {"own cell, no points", here + CPt2i(3, -4), 1, 0.0, true, 0.0},
        {"own cell under the reserve", here + CPt2i(3, -4), 0, 6.0, true, 0.0},
        {"neighbour", Centre(11, 6), 1, 15.0, true, 10.0},
        {"neighbour, too few points", Centre(11, 6), 1, 9.5, false, 10.0},
        {"neighbour, 5 would remain under the reserve", Centre(11, 6), 0, 15.0, false, 10.0},
        {"neighbour, 5.5 would remain under the reserve", Centre(11, 6), 0, 15.5, true, 10.0},
        {"gap of four cells, priced as one step", Centre(14, 6), 1, 15.0, true, 10.0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        CorridorWorld w(40, {});
        CWorldArmy* army = w.ArmyAt(here);
        w.c->AddArmyToCell(army, -1);
        army->m_nMarchMode = k.marchMode;
        army->m_dMovementPoints = k.movesLeft;
        army->m_RemainingRoute.PushBack(k.next);
        army->m_RemainingRoute.PushBack(Centre(15, 6));
        CWorldArmyRoutes routes(*w.c);
        const CWorldArmyRoutes::SArmyStep step = routes.StepArmy(*army);
        EXPECT_EQ(step.bMoved, k.moved);
        EXPECT_EQ(step.dCost, k.cost);
        EXPECT_EQ(step.bArrived, !k.moved);
        EXPECT_EQ(army->GetPosition(), k.moved ? k.next : here);
        EXPECT_EQ(army->m_dMovementPoints, k.moved ? k.movesLeft - k.cost : k.movesLeft);
        EXPECT_EQ(army->m_RemainingRoute.GetCount(), k.moved ? 1 : 2);
        std::vector<CWorldArmy*> onCell;
        w.c->GetArmiesAtCell(CCampaignData::GetArmyCell(army), onCell);
        EXPECT_EQ(onCell, std::vector<CWorldArmy*>{army});
        if (k.moved && w.grid.WorldToCell(k.next) != w.grid.WorldToCell(here))
        {
            EXPECT_FALSE(w.c->GetArmiesAtCell(w.grid.CellToIndex(w.grid.WorldToCell(here)), onCell));
        }
    }
}

// A walk takes steps until the route is spent or the points are; then the move is finished: the
// acted flag, the reach of the new place and the supply path back to the city.
TEST(WorldArmyRoutes, WalkEndsWithTheReachAndSupplyPathOfTheNewPlace)
{
    CorridorWorld w(40, {});
    w.capitalA->m_Position = Centre(4, 6);
    CWorldArmy* army = w.ArmyAt(Centre(4, 6));
    w.c->AddArmyToCell(army, -1);
    army->m_dMovementPerTurn = 30.0;
    army->m_dMovementPoints = 30.0;
    CWorldArmyRoutes routes(*w.c);
    routes.FloodReach(*army);
    army->m_ptOrderDestination = Centre(9, 6);
    ASSERT_TRUE(routes.ReplanArmyRoute(*army));
    ASSERT_EQ(army->m_RemainingRoute.GetCount(), 5);
    int steps = 0;
    CWorldArmyRoutes::SArmyStep step;
    while (!(step = routes.StepArmy(*army)).bArrived)
        ++steps;
    EXPECT_FALSE(step.bMoved) << "three steps spend the points; the fourth waits";
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(army->GetPosition(), Centre(7, 6));
    EXPECT_EQ(army->m_RemainingRoute.GetCount(), 2);
    routes.FinishMove(*army);
    EXPECT_TRUE(army->m_bActed);
    EXPECT_TRUE(routes.IsInReachMap(*army, Centre(10, 6)));
    EXPECT_TRUE(routes.IsInReachMap(*army, Centre(4, 6))) << "a cost equal to the turn's points";
    EXPECT_FALSE(routes.IsInReachMap(*army, Centre(3, 6)));
    EXPECT_EQ(Points(army->m_PlannedRoute),
              (std::vector<CPt2i>{Centre(4, 6), Centre(5, 6), Centre(6, 6), Centre(7, 6)}));
    // The next turn walks the rest.
    army->m_dMovementPoints = 30.0;
    while (!routes.StepArmy(*army).bArrived)
    {
    }
    EXPECT_EQ(army->GetPosition(), Centre(9, 6));
}

// A route kept from an earlier turn marches on when the player's turn starts: his own armies (not
// computer run, not fortified) with a route are the ones to march on, in list order; each walks on when
// a turn's movement pays for its next step, says it has no movement (keeping its route), or finds the
// way blocked (a step dearer than a whole turn's movement, a point off the grid: the route is dropped).
TEST(WorldArmyRoutes, KeptRoutesMarchOnOrSayWhyNot)
{
    struct Case
    {
        const char* what;
        CPt2i next;
        double movesLeft;
        int32_t outcome;
    };
    const CPt2i here = Centre(10, 6);
    const Case cases[] = {
        {"the next step paid for", Centre(11, 6), 15.0, MARCH_ON_WALKS},
        {"a point on its own cell", here + CPt2i(2, 2), 15.0, MARCH_ON_WALKS},
        {"no movement this turn", Centre(11, 6), 0.0, MARCH_ON_NO_MOVEMENT},
        {"a blocked cell ahead", Centre(10, 5), 15.0, MARCH_ON_BLOCKED},
        {"a point off the grid", CPt2i(-kCell, 6 * kCell), 15.0, MARCH_ON_BLOCKED},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        CorridorWorld w(40, {});
        CWorldArmy* army = w.ArmyAt(here);
        army->m_dMovementPoints = k.movesLeft;
        army->m_RemainingRoute.PushBack(k.next);
        army->m_RemainingRoute.PushBack(Centre(15, 6));
        CWorldArmyRoutes routes(*w.c);
        EXPECT_EQ(CAMPAIGN_CheckMarchOn(routes, *army), k.outcome);
        EXPECT_EQ(army->m_RemainingRoute.GetCount(), k.outcome == MARCH_ON_BLOCKED ? 0 : 2);
        EXPECT_EQ(army->GetPosition(), here) << "the check takes no step";
        EXPECT_EQ(army->m_dMovementPoints, k.movesLeft);
    }

    CorridorWorld w(40, {});
    w.c->SetPlayerNationId(w.a->GetId());
    auto army = [&](CCastle* home, bool automatic, bool encamped, bool route) {
        CWorldArmy* made = w.ArmyAt(Centre(10, 6));
        made->m_bAutomatic = automatic ? 1 : 0;
        made->m_bEncamped = encamped ? 1 : 0;
        if (route)
            made->m_RemainingRoute.PushBack(Centre(11, 6));
        if (home != w.capitalA)
        {
            w.capitalA->m_BasedArmies.pop_back();
            made->SetHomeCity(home);
            home->m_BasedArmies.push_back(made);
        }
        return made->m_nId.Get();
    };
    const int32_t commanded = army(w.capitalA, false, false, true);
    army(w.capitalA, true, false, true);  // computer run: its routes are the computer's
    army(w.capitalA, false, true, true);  // fortified: it stays
    army(w.capitalA, false, false, false); // no route
    army(w.capitalB, false, false, true); // another nation's
    const int32_t second = army(w.secondA, false, false, true);
    EXPECT_EQ(CAMPAIGN_ArmiesToMarchOn(*w.c), (std::vector<int32_t>{commanded, second}));
}

// The next army of a nation: the smallest id above the last selected one, else (with some army
// passing the filters) the smallest; fortified and computer-run armies are left out when asked.
TEST(WorldArmyRoutes, NextArmyOrder)
{
    ArmyWorld w;
    for (int32_t id : {9, 3, 7})
        w.AddArmy(w.capitalA, 100, CPt2i(300, 450))->SetId(id);
    w.AddArmy(w.capitalB, 100, CPt2i(3000, 450))->SetId(8); // another nation's
    auto army = [&](int32_t id) { return w.c->GetWorldArmies().FindById(id); };
    for (int32_t id : {3, 7, 9})
        army(id)->m_bAutomatic = 0;
    army(7)->m_bEncamped = 1;
    army(9)->m_bAutomatic = 1;
    struct Case
    {
        int32_t last;
        bool skipFortified, skipComputer;
        int32_t expected; // -1: none
    };
    const Case cases[] = {
        {-1, false, false, 3}, {3, false, false, 7}, {7, false, false, 9}, {9, false, false, 3},
        {5, false, false, 7},  {8, false, false, 9}, {100, false, false, 3}, {3, true, false, 9},
        {3, false, true, 7},   {3, true, true, 3},   {7, true, true, 3},
    };
    for (const Case& k : cases)
    {
        CWorldArmy* next = CWorldArmyRoutes::FindNextArmy(*w.c, w.a->GetId(), k.skipFortified, k.skipComputer, k.last);
        EXPECT_EQ(next ? next->m_nId : -1, k.expected)
            << "after " << k.last << " skip fortified " << k.skipFortified << " skip computer " << k.skipComputer;
    }
    army(3)->m_bAutomatic = 1;
    EXPECT_EQ(CWorldArmyRoutes::FindNextArmy(*w.c, w.a->GetId(), true, true, -1), nullptr) << "none passes";
    EXPECT_EQ(CWorldArmyRoutes::FindNextArmy(*w.c, 99, false, false, -1), nullptr) << "no such nation";
}

// A city's supplies: an army alone takes supplies / 4 + 3 * supplies / 4; along its supply path each
// point holds the share less the steps' costs, x4 where enemy armies threaten the point, x2 on another
// nation's ground, never below 0; two armies share by count and strength.
TEST(WorldArmyRoutes, SupplySharesAlongTheSupplyPath)
{
    struct Case
    {
        const char* what;
        int32_t supplies;
        bool threatened;
        int foreignOwner; // city index owning the second cell; -1 none
        std::vector<int32_t> amounts;
    };
    const Case cases[] = {
        {"own ground", 1001, false, -1, {990, 980}},
        {"near enemies", 1001, true, -1, {960, 950}},
        {"foreign ground", 1001, false, 2, {980, 970}},
        {"both", 1001, true, 2, {920, 910}},
        {"exhausted: never negative", 15, true, 2, {0, 0}},
        {"no supplies", 0, false, -1, {0, 0}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        CorridorWorld w(40, {});
        w.c->GetInfluenceMap().Init(w.grid, w.c->GetNations(), w.c->GetCastles());
        if (k.foreignOwner >= 0)
        {
            w.c->GetInfluenceMap().SetMoveCostByIndex(k.foreignOwner, w.grid.CellToIndex(CPt2i(11, 6)), 1);
            w.c->GetInfluenceMap().Update();
        }
        w.capitalA->GetResources().m_nSupplies = k.supplies;
        CWorldArmy* army = w.ArmyAt(Centre(12, 6));
        for (int x : {10, 11, 12})
            army->m_PlannedRoute.PushBack(Centre(x, 6));
        if (k.threatened)
        {
            ArmyWorld::War(w.a, w.b);
            CWorldArmy* enemy = w.AddArmy(w.capitalB, 500, Centre(11, 6));
            enemy->m_pPathMap = &w.grid;
            enemy->m_ReachMap.Set(static_cast<uint32_t>(w.grid.CellToIndex(CPt2i(11, 6))), 2);
        }
        CWorldArmyRoutes routes(*w.c);
        routes.DistributeCastleSupplies(*w.capitalA);
        // The share is supplies / 4 + 3 * supplies / 4 (1001: 250 + 750); the first step costs 10, x4
        // threatened, x2 foreign, the second 10.
        std::vector<int32_t> amounts(army->m_RouteSupplyProjection.begin(), army->m_RouteSupplyProjection.end());
        EXPECT_EQ(amounts, k.amounts);
    }

    // Two armies of strength w1 and w2 share S_i = (supplies / 2) / 4 + (w_i * supplies * 3) / (4 W).
    ArmyWorld w;
    w.c->GetLandPathMap().Init(4500, 900, kCell, kCell, 2, true, 16, "");
    for (int x = 0; x < w.c->GetLandPathMap().GetNumColumns(); ++x)
        for (int y = 0; y < w.c->GetLandPathMap().GetNumRows(); ++y)
            w.c->GetLandPathMap().SetCell(CPt2i(x, y), 10);
    w.capitalA->GetResources().m_nSupplies = 1000;
    CWorldArmy* big = w.AddArmy(w.capitalA, 900, CPt2i(300, 450));
    CWorldArmy* small = w.AddArmy(w.capitalA, 300, CPt2i(300, 450));
    CWorldArmy* other = w.AddArmy(w.secondA, 300, CPt2i(900, 450));
    for (CWorldArmy* army : {big, small})
    {
        army->m_pPathMap = &w.c->GetLandPathMap();
        army->m_PlannedRoute.PushBack(CPt2i(300, 450));
        army->m_PlannedRoute.PushBack(CPt2i(300, 450));
    }
    const int64_t w1 = big->GetStrength(), w2 = small->GetStrength();
    const double stepCost = w.c->GetLandPathMap().GetMoveCost(CPt2i(20, 30), CPt2i(20, 30));
    CWorldArmyRoutes routes(*w.c);
    routes.DistributeNationSupplies(w.a->GetId());
    EXPECT_EQ(big->m_RouteSupplyProjection.GetLast(),
              std::max<int64_t>(0, 125 + w1 * 3000 / (4 * (w1 + w2)) - static_cast<int64_t>(stepCost)));
    EXPECT_EQ(small->m_RouteSupplyProjection.GetLast(),
              std::max<int64_t>(0, 125 + w2 * 3000 / (4 * (w1 + w2)) - static_cast<int64_t>(stepCost)));
    EXPECT_EQ(other->m_RouteSupplyProjection.GetCount(), 1) << "no supply path: one amount 0";
    EXPECT_EQ(other->m_RouteSupplyProjection.GetLast(), 0);
}

// A new army: computer control unless its city is the player's and under direct control; its reach
// and supply path; with strength, three months of supplies from its city.
TEST(WorldArmyRoutes, CareOfANewArmy)
{
    struct Case
    {
        const char* what;
        bool playersCity;
        int32_t controlFlags;
        int32_t soldiers;
        bool automatic;
    };
    const Case cases[] = {
        {"the player's city under direct control", true, 0, 800, false},
        {"the player's city run by its governor", true, CCastle::CONTROL_SELF, 800, true},
        {"another nation's city", false, 0, 800, true},
        {"without soldiers: no supplies", false, 0, 0, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        CorridorWorld w(40, {});
        w.c->SetPlayerNationId(k.playersCity ? w.a->GetId() : w.b->GetId());
        w.capitalA->m_Position = Centre(4, 6);
        w.capitalA->m_nControlFlags = k.controlFlags;
        w.capitalA->GetResources().m_nSupplies = 100000;
        CWorldArmy* army = w.ArmyAt(Centre(4, 6));
        army->m_Generals.GetAt(1)->StoreSoldierCount(k.soldiers);
        army->m_bAutomatic = k.automatic ? 0 : 1;
        army->m_nSupplies = 0;
        CWorldArmyRoutes routes(*w.c);
        routes.CareForNewArmy(*army, *w.capitalA);
        EXPECT_EQ(army->m_bAutomatic != 0, k.automatic);
        EXPECT_TRUE(routes.IsInReachMap(*army, Centre(5, 6)));
        EXPECT_EQ(Points(army->m_PlannedRoute), (std::vector<CPt2i>{Centre(4, 6), Centre(4, 6)}));
        const int32_t expected = k.soldiers > 0 ? static_cast<int32_t>(3.0 * army->GetSupplyNeed()) : 0;
        EXPECT_EQ(army->m_nSupplies, expected);
        EXPECT_EQ(w.capitalA->GetResources().m_nSupplies, 100000 - expected);
    }
}

// Armies without morale lose a tenth (of one nation, or of all); armies whose generals are all dead
// are deleted.
TEST(WorldArmyRoutes, NoMoraleLossesAndArmiesWithoutGenerals)
{
    ArmyWorld w;
    CWorldArmy* low = w.AddArmy(w.capitalA, 1000, CPt2i(300, 450));
    CWorldArmy* fine = w.AddArmy(w.capitalA, 1000, CPt2i(300, 450));
    CWorldArmy* foreign = w.AddArmy(w.capitalB, 1000, CPt2i(3000, 450));
    low->m_nMorale = 0;
    foreign->m_nMorale = 0;
    CWorldArmyRoutes::ApplyNoMoraleLosses(*w.c, w.a->GetId());
    EXPECT_EQ(low->m_Generals.GetAt(1)->GetSoldierCount(), 900);
    EXPECT_EQ(fine->m_Generals.GetAt(1)->GetSoldierCount(), 1000);
    EXPECT_EQ(foreign->m_Generals.GetAt(1)->GetSoldierCount(), 1000);
    CWorldArmyRoutes::ApplyNoMoraleLosses(*w.c, -1);
    EXPECT_EQ(low->m_Generals.GetAt(1)->GetSoldierCount(), 810);
    EXPECT_EQ(foreign->m_Generals.GetAt(1)->GetSoldierCount(), 900);

    const int32_t fineId = fine->m_nId, foreignId = foreign->m_nId;
    foreign->m_Generals.GetAt(1)->SetAliveFlag(0);
    CWorldArmyRoutes::DeleteArmiesWithoutGenerals(*w.c);
    EXPECT_EQ(w.c->GetWorldArmies().FindById(foreignId), nullptr);
    EXPECT_NE(w.c->GetWorldArmies().FindById(fineId), nullptr);
    EXPECT_EQ(w.c->GetWorldArmies().GetCount(), 2);
}

// A reach map or a route read from a file is not trusted: a chain of parents that loops, or names a
// cell the map does not hold, ends the chain; a route point off the grid ends the walk and the route.
TEST(WorldArmyRoutes, DamagedReachMapsAndRoutesEndSafely)
{
    CorridorWorld w(40, {});
    CWorldArmy* army = w.ArmyAt(Centre(10, 6));
    const auto cell = [&](int x) { return static_cast<uint32_t>(w.grid.CellToIndex(CPt2i(x, 6))); };
    // 13 -> 12 -> 13 -> ... never reaching the army's cell 10; 20 -> 30, which the map does not hold.
    army->m_ReachMap.Set(cell(13), static_cast<int32_t>(cell(12) << 12 | 3));
    army->m_ReachMap.Set(cell(12), static_cast<int32_t>(cell(13) << 12 | 2));
    army->m_ReachMap.Set(cell(20), static_cast<int32_t>(cell(30) << 12 | 9));
    CWorldArmyRoutes routes(*w.c);
    ASSERT_TRUE(routes.FindArmyRoute(*army, Centre(13, 6), false, false));
    EXPECT_LE(army->m_RemainingRoute.GetCount(), army->m_ReachMap.GetCount() + 1);
    EXPECT_EQ(army->m_RemainingRoute.GetBack(), Centre(13, 6));
    ASSERT_TRUE(routes.FindArmyRoute(*army, Centre(20, 6), false, false));
    EXPECT_EQ(Points(army->m_RemainingRoute), (std::vector<CPt2i>{Centre(30, 6), Centre(20, 6)}));

    army->m_RemainingRoute.Clear();
    army->m_RemainingRoute.PushBack(CPt2i(-40, 97));
    army->m_RemainingRoute.PushBack(Centre(11, 6));
    army->m_dMovementPoints = 15.0;
    const CWorldArmyRoutes::SArmyStep step = routes.StepArmy(*army);
    EXPECT_FALSE(step.bMoved);
    EXPECT_TRUE(step.bArrived);
    EXPECT_TRUE(army->m_RemainingRoute.IsEmpty());
    EXPECT_EQ(army->GetPosition(), Centre(10, 6));
}
