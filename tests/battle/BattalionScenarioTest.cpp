// The runner's battalions scenario: two battalions of each type in formation carry out their orders
// (a march forward, an attack from afar through its approach leg), the battalion checks holding, and
// two runs agree frame for frame.
#include "army/Army.h"
#include "battle/BattalionScenario.h"
#include "battle/BattleRunner.h"
#include "battle/Unit.h"
#include "command/Battalion.h"

#include <gtest/gtest.h>

#include <string>

TEST(BattalionScenario, BattalionsCarryOutTheirOrders)
{
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_BATTALIONS, 1, strError), BATTLE_RUNNER_DONE) << strError;
    EXPECT_EQ(runner.CheckInvariants(), "");
    const CBattlefield& field = runner.GetSession().GetBattlefield();
    ASSERT_EQ(field.GetBattalions().GetSize(), 12);
    for (int f = 0; f < 300; ++f)
    {
        SBattleFrameReport report;
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
    }
    for (const CBattalion* p : field.GetBattalions())
    {
        const int nArmy = p->GetArmy()->GetArmyId();
        const int nStartY = nArmy == 0 ? 2500 : 6460;
        const int nForward = nArmy == 0 ? 1 : -1;
        SCOPED_TRACE("army " + std::to_string(nArmy) + " type " + std::to_string(p->GetType()));
        if (p->GetType() <= 2)
        {
            // The march is done: the battalion holds where it was sent, its figures told to stand.
            EXPECT_EQ(p->GetAction().GetType(), BATT_ORDER_HOLD);
            EXPECT_EQ(p->GetAction().GetTarget().y, nStartY + nForward * 600);
            EXPECT_EQ(p->GetUnits().GetAt(5)->GetCurrentOrder().GetType(), UNIT_ORDER_STAND);
        }
        else if (p->GetType() == 3)
        {
            // The archers are on their approach march, the attack itself still to come.
            EXPECT_EQ(p->GetAction().GetType(), BATT_ORDER_MARCH);
            ASSERT_EQ(p->GetLegs().GetCount(), 1);
            EXPECT_EQ(p->GetLegs().GetFirst()->GetType(), BATT_ORDER_ATTACK);
            EXPECT_GT((p->GetPosition().y - nStartY) * nForward, 600);
        }
    }
}

// Elephants (type 4) and the light infantry at scale 3 (type 7) make every figure on the battalion's own
// point; the set-up walk spreads them, and each figure then stands where it is registered, clear of its
// comrades, so none of them is jammed from the first step.
TEST(BattalionScenario, FiguresMadeOnOnePointStandApartAfterTheSetUp)
{
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_BATTALIONS, 1, strError), BATTLE_RUNNER_DONE) << strError;
    const CBattlefield& field = runner.GetSession().GetBattlefield();
    int nChecked = 0;
    for (const CBattalion* p : field.GetBattalions())
    {
        if (p->GetType() != 4 && p->GetType() != 7)
            continue;
        SCOPED_TRACE("battalion " + std::to_string(p->GetIndex()) + " type " + std::to_string(p->GetType()));
        const CUnitList& units = p->GetUnits();
        ASSERT_GE(units.GetSize(), 2);
        for (int i = 0; i < units.GetSize(); ++i)
        {
            const CUnit* a = units.GetAt(i);
            EXPECT_EQ(a->GetRegisteredRect(), a->GetFootprint() + a->GetPosition()) << "figure " << i;
            for (int j = i + 1; j < units.GetSize(); ++j)
            {
                const CUnit* b = units.GetAt(j);
                EXPECT_NE(a->GetPosition(), b->GetPosition()) << "figures " << i << " and " << j;
                EXPECT_FALSE(a->GetRegisteredRect().Intersects(b->GetRegisteredRect()))
                    << "figures " << i << " and " << j;
            }
        }
        ++nChecked;
    }
    EXPECT_EQ(nChecked, 4);
}

TEST(BattalionScenario, TwoRunsAgreeFrameForFrame)
{
    CBattleRunner a;
    CBattleRunner b;
    std::string strError;
    ASSERT_EQ(a.SetUp(CBattleRunner::SCENARIO_BATTALIONS, 5, strError), BATTLE_RUNNER_DONE);
    ASSERT_EQ(b.SetUp(CBattleRunner::SCENARIO_BATTALIONS, 5, strError), BATTLE_RUNNER_DONE);
    for (int f = 0; f < 60; ++f)
    {
        SBattleFrameReport ra;
        SBattleFrameReport rb;
        ASSERT_TRUE(a.RunFrame(ra, strError)) << strError;
        ASSERT_TRUE(b.RunFrame(rb, strError)) << strError;
        ASSERT_EQ(ra.ToString(), rb.ToString());
    }
}

// A battalion that lists a figure twice, or whose live count is off, breaks the battalion checks.
TEST(BattalionScenario, BrokenBattalionListsAreNamed)
{
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_BATTALIONS, 1, strError), BATTLE_RUNNER_DONE);
    CBattlefield& field = runner.GetSession().GetBattlefield();
    CBattalion* pBattalion = field.GetBattalions().GetAt(2);
    pBattalion->GetUnits().GetAt(3)->SetLost(true);
    EXPECT_EQ(BATTLE_CheckBattalionInvariants(field),
              "a battalion's live count differs from its figures not lost");
    pBattalion->GetUnits().GetAt(3)->SetLost(false);
    pBattalion->GetUnits().Add(pBattalion->GetUnits().GetAt(0));
    EXPECT_EQ(BATTLE_CheckBattalionInvariants(field), "a battalion lists a figure twice");
    // Removing the first occurrence leaves the leader last.
    CUnitList& units = pBattalion->GetUnits();
    units.Remove(units.GetAt(0));
    EXPECT_EQ(BATTLE_CheckBattalionInvariants(field), "the leader keeps index 0");
    const CUnitList order = units;
    units.Clear(false);
    units.Add(order.GetAt(order.GetSize() - 1));
    for (int i = 0; i + 1 < order.GetSize(); ++i)
        units.Add(order.GetAt(i));
    EXPECT_EQ(BATTLE_CheckBattalionInvariants(field), "");
    units.GetAt(5)->SetSlotIndex(7);
    EXPECT_EQ(BATTLE_CheckBattalionInvariants(field),
              "slot numbers are 0..n-1 without gaps, the live figures first");
    units.GetAt(5)->SetSlotIndex(5);
    EXPECT_EQ(BATTLE_CheckBattalionInvariants(field), "");
    // A battalion figure taken off the field's list (put back after, at the end).
    CUnitList& all = field.GetUnits();
    CUnit* pTaken = units.GetAt(4);
    const int nPlace = all.IndexOf(pTaken);
    ASSERT_GE(nPlace, 0);
    all.RemoveAt(nPlace);
    EXPECT_EQ(BATTLE_CheckBattalionInvariants(field), "a battalion figure is missing from the field's figures");
    all.Add(pTaken);
    EXPECT_EQ(BATTLE_CheckBattalionInvariants(field), "");
}

// A battle copied in the middle of its orders goes on alike: the battalions' queues, legs, actions and
// orders, and the figures' orders, are part of the copy and of the hash.
TEST(BattalionScenario, ACopiedBattleGoesOnAlike)
{
    CBattleRunner a;
    CBattleRunner b;
    std::string strError;
    ASSERT_EQ(a.SetUp(CBattleRunner::SCENARIO_BATTALIONS, 3, strError), BATTLE_RUNNER_DONE);
    ASSERT_EQ(b.SetUp(CBattleRunner::SCENARIO_BATTALIONS, 3, strError), BATTLE_RUNNER_DONE);
    for (int f = 0; f < 30; ++f)
        a.GetSession().RunFrame();
    EXPECT_NE(a.GetSession().Hash(), b.GetSession().Hash());
    ASSERT_TRUE(b.GetSession().CopyStateFrom(a.GetSession()));
    EXPECT_EQ(a.GetSession().Hash(), b.GetSession().Hash());
    for (int f = 0; f < 30; ++f)
    {
        a.GetSession().RunFrame();
        b.GetSession().RunFrame();
        ASSERT_EQ(a.GetSession().Hash(), b.GetSession().Hash()) << "frame " << f;
    }
}
