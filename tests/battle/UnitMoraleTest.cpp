// Figure morale, fatigue and rout: the morale arithmetic at its bounds and thresholds, the rout
// threshold in exact integers, the rout chance and draws, the fatigue floor and the battle-time
// fatigue, and what a deserter costs its side.

#include "support/BattleWorldKit.h"

#include "people/Person.h"

#include <memory>

namespace
{

class UnitMoraleTest : public BattleWorldTest
{
protected:
    UnitMoraleTest()
    {
        m_pA = NewArmy(0);
        m_pA->SetCivilization(1);
        m_pGeneral = AddUnit(m_pA, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(3000, 2000));
        m_pLeader = AddUnit(m_pA, 1, 0, UNITKIND_DIVISION_GENERAL, CPt2i(3000, 2500));
        m_pCaptain = AddUnit(m_pA, 1, 1, UNITKIND_FOOT_CAPTAIN, CPt2i(3000, 3400));
        m_pSoldier = AddUnit(m_pA, 1, 1, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
        m_pGeneral->GetDivision()->SetGeneral(&m_GeneralPerson);
        m_pSoldier->GetDivision()->SetGeneral(&m_CommanderPerson);
        SetLeadership(0, 0);
        m_Field.AddArmy(m_pA);
    }
    void SetLeadership(int nGeneral, int nCommander)
    {
        m_GeneralPerson.SetLeadership(static_cast<int8_t>(nGeneral));
        m_CommanderPerson.SetLeadership(static_cast<int8_t>(nCommander));
    }

    CPerson m_GeneralPerson{true};
    CPerson m_CommanderPerson{true};
    CArmy* m_pA = nullptr;
    CUnit* m_pGeneral = nullptr;
    CUnit* m_pLeader = nullptr;
    CUnit* m_pCaptain = nullptr;
    CUnit* m_pSoldier = nullptr;
};

TEST_F(UnitMoraleTest, MoraleStaysWithinItsRangeWhateverTheQuality)
{
    for (double q : {0.0, 0.5, 1.0})
    {
        m_pSoldier->GetBattalion()->SetQuality(q);
        m_pSoldier->SetMorale(2990.0);
        m_pSoldier->AdjustMorale(100.0);
        EXPECT_EQ(m_pSoldier->GetMorale(), 3000.0) << q;
        m_pSoldier->SetMorale(5.0);
        m_pSoldier->AdjustMorale(-1000.0);
        EXPECT_EQ(m_pSoldier->GetMorale(), 0.0) << q;
    }
    // A gain is scaled by quality + 0.5.
    m_pSoldier->GetBattalion()->SetQuality(0.25);
    m_pSoldier->SetMorale(1000.0);
    m_pSoldier->AdjustMorale(100.0);
    EXPECT_DOUBLE_EQ(m_pSoldier->GetMorale(), 1075.0);
}

// Leadership softens a loss of up to 200; a larger shock ignores it.
TEST_F(UnitMoraleTest, LeadershipSoftensALossOf200ButNot201)
{
    auto change = [this](int nLeadership, double dDelta)
    {
        SetLeadership(nLeadership, nLeadership);
        m_pSoldier->SetMorale(2000.0);
        m_pSoldier->AdjustMorale(dDelta);
        return m_pSoldier->GetMorale() - 2000.0;
    };
    EXPECT_GT(change(90, -200.0), change(0, -200.0));
    EXPECT_EQ(change(90, -201.0), change(0, -201.0));
    // Without leadership a loss of 200 costs 1.25 x (0.45 (1 - q) + 0.45 (2.2 - s) + 0.1) x 200.
    const double s = m_pSoldier->GetSkill();
    EXPECT_NEAR(change(0, -200.0), -1.25 * (0.45 + 0.45 * (2.2 - s) + 0.1) * 200.0, 1e-9);
    EXPECT_NEAR(change(0, -201.0), -(0.2 + 0.3 * (2.2 - s) + 0.5) * 201.0, 1e-9);
}

// trunc((1.5 - factor) x 1000) in exact integers: the double evaluation of some of these lands one
// below (1363.9999999999998) or just above (700.0000000000001) the integer.
TEST_F(UnitMoraleTest, RoutThresholdIsExactForEveryLeadership)
{
    const struct
    {
        int general, commander, threshold;
    } cases[] = {{0, 0, 1500}, {1, 43, 1364}, {2, 42, 1360}, {80, 80, 700}, {50, 100, 850}, {99, 99, 510}};
    for (const auto& c : cases)
    {
        SetLeadership(c.general, c.commander);
        EXPECT_EQ(m_pSoldier->GetRoutThreshold(), c.threshold) << c.general << "/" << c.commander;
    }
    // Without the general's figure his leadership counts nothing.
    SetLeadership(80, 80);
    m_pGeneral->SetActive(false);
    EXPECT_EQ(m_pSoldier->GetRoutThreshold(), 1260);
    EXPECT_DOUBLE_EQ(m_pSoldier->GetLeadershipFactor(), 0.3 * 0.8);
}

// A rating at the threshold is broken and draws; one above it holds without a draw.
TEST_F(UnitMoraleTest, TheRoutTestDrawsOnlyForABrokenFigure)
{
    SetLeadership(80, 80); // threshold 700
    m_pSoldier->GetAction().SetType(0);
    m_pSoldier->SetHitPoints(100);
    m_pSoldier->SetMorale(701.0);
    uint32_t n = Draws();
    m_pSoldier->CheckRout();
    EXPECT_EQ(Draws(), n);
    m_pSoldier->SetMorale(700.0);
    m_pSoldier->CheckRout();
    EXPECT_GE(Draws(), n + 1);
    // A figure already fleeing or down is not tested.
    m_pSoldier->GetAction().SetType(5);
    n = Draws();
    m_pSoldier->CheckRout();
    EXPECT_EQ(Draws(), n);
}

TEST_F(UnitMoraleTest, RoutChanceByRatingAndFallBackRatio)
{
    m_pSoldier->SetHitPoints(100);
    const struct
    {
        int rating;
        int chance;
    } cases[] = {{50, 1000}, {51, 750}, {200, 750}, {400, 500}, {600, 250}, {800, 100}, {801, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(m_pSoldier->GetRoutChance(c.rating), c.chance) << c.rating;
    m_pA->SetFallBackRatio(2.0);
    EXPECT_EQ(m_pSoldier->GetRoutChance(400), 35); // trunc(500 / 14)
    // One hit point: always 1000, whatever the rating and the ratio.
    m_pSoldier->SetHitPoints(1);
    for (int g : {0, 500, 3000})
        EXPECT_EQ(m_pSoldier->GetRoutChance(g), 1000) << g;
}

TEST_F(UnitMoraleTest, FatigueFloorAndBattleTimeGrowth)
{
    m_pSoldier->SetFatigue(700);
    m_pSoldier->AdjustStamina(-500);
    EXPECT_EQ(m_pSoldier->GetFatigue(), 200);
    m_pSoldier->SetFatigue(900);
    m_pSoldier->AdjustStamina(-500);
    EXPECT_EQ(m_pSoldier->GetFatigue(), 800);
    m_pSoldier->AdjustStamina(20000);
    EXPECT_EQ(m_pSoldier->GetFatigue(), 10000);

    // Before frame 8641 no growth, but a tired figure still loses a point of morale.
    m_Context.nBattleFrame = 8640;
    m_pSoldier->SetFatigue(5000);
    m_pSoldier->SetMorale(1000.0);
    m_pSoldier->UpdateFatigue();
    EXPECT_EQ(m_pSoldier->GetFatigue(), 5000);
    EXPECT_EQ(m_pSoldier->GetMorale(), 999.0);
    m_Context.nBattleFrame = 8641;
    m_pSoldier->SetFatigue(10000);
    m_pSoldier->UpdateFatigue();
    EXPECT_EQ(m_pSoldier->GetFatigue(), 10000);
    m_pSoldier->SetFatigue(6000);
    m_pSoldier->UpdateFatigue();
    EXPECT_EQ(m_pSoldier->GetFatigue(), 6004);
    m_pSoldier->SetMorale(0.0);
    m_pSoldier->UpdateFatigue();
    EXPECT_EQ(m_pSoldier->GetMorale(), 0.0);
}

// A routing figure takes a flee order toward the army's rear.
TEST_F(UnitMoraleTest, AFigureOnItsLastHitPointRoutsAwayFromTheArmysFacing)
{
    m_pSoldier->StartAction(0, m_pSoldier->GetPosition(), COrientation());
    m_pSoldier->SetHitPoints(1);
    m_pSoldier->SetMorale(3000.0);
    m_pA->SetFacing(COrientation(4, 0)); // facing up: the rear is down the field
    bool bRouted = false;
    for (int i = 0; i < 200 && !bRouted; ++i)
    {
        m_pSoldier->CheckRout();
        bRouted = m_pSoldier->GetCurrentOrder().GetType() == 5;
    }
    ASSERT_TRUE(bRouted);
    EXPECT_GT(m_pSoldier->GetCurrentOrder().GetTargetPt().y, m_pSoldier->GetPosition().y);
    EXPECT_FALSE(m_pSoldier->HasArrived());
}

TEST_F(UnitMoraleTest, ADeserterCostsItsSideByRank)
{
    for (CUnit* u : {m_pGeneral, m_pLeader, m_pCaptain, m_pSoldier})
        u->SetMorale(2000.0);
    // Morale reaches the figures through their own rule (a loss weighed by quality, skill and
    // leadership), and every lost comrade costs the battalion 50 besides.
    m_pSoldier->Desert();
    EXPECT_TRUE(m_pSoldier->IsLost());
    EXPECT_TRUE(m_pSoldier->IsGone());
    EXPECT_NEAR(m_pCaptain->GetMorale(), 1930.85, 0.01); // the comrade lost: -50
    m_pCaptain->Desert();
    EXPECT_NEAR(m_pCaptain->GetMorale(), 1488.29, 0.01);
    EXPECT_NEAR(m_pLeader->GetMorale(), 1834.04, 0.01);
    // Lost already: nothing more.
    m_pCaptain->Desert();
    EXPECT_NEAR(m_pCaptain->GetMorale(), 1488.29, 0.01);
    EXPECT_FALSE(m_pA->HasFirstDeserter()); // fewer than four divisions
}

} // namespace

namespace
{
// A mounted deserter that leaves the field in its decision takes no movement step after it: a turn
// on the spot would shuffle it back into the cells.
TEST_F(UnitMoraleTest, AMountedFigureLeavingTheFieldHoldsNoCell)
{
    CUnit* rider = AddUnit(m_pA, 1, 1, UNITKIND_CAVALRY, CPt2i(3000, 3200));
    m_Field.UpdateUnitCells(rider->GetFootprint() + rider->GetPosition(), rider);
    rider->SetPosition(CVector2d(-15.0, 3200.0), true);
    rider->StartAction(5, CPt2i(-500, 3200), COrientation(4, 2));
    rider->SetLost(true);
    m_Context.nBattleFrame = rider->GetSlotIndex();
    rider->Action();
    EXPECT_FALSE(rider->IsActive());
    EXPECT_FALSE(rider->IsInCells());
    EXPECT_EQ(rider->GetPosition(), CPt2i(-1000, -1000));
    EXPECT_EQ(m_Field.CheckGridInvariants(), "");
}
} // namespace

namespace
{
// A figure that takes up its flight only beyond the field's edge (it marched there first) leaves at
// once, before it could desert: the battalion still counts it lost, and a battalion whose last figure
// has left goes out of the battle with its division.
TEST_F(UnitMoraleTest, AFigureLeavingTheFieldIsCountedLostAndTakesItsLastBattalionOut)
{
    CUnit* rider = AddUnit(m_pA, 2, 0, UNITKIND_CAVALRY, CPt2i(3000, 3200));
    m_Field.UpdateUnitCells(rider->GetFootprint() + rider->GetPosition(), rider);
    rider->SetPosition(CVector2d(3000.0, -700.0), true);
    rider->StartAction(5, CPt2i(3000, -9000), COrientation(4, 2));
    ASSERT_FALSE(rider->IsLost());
    CBattalion* pBattalion = rider->GetBattalion();
    ASSERT_EQ(pBattalion->GetLiveUnits(), 1);
    m_Context.nBattleFrame = rider->GetSlotIndex();
    rider->Action();
    EXPECT_FALSE(rider->IsActive());
    EXPECT_TRUE(rider->IsLost());
    EXPECT_EQ(pBattalion->GetLiveUnits(), 0);
    EXPECT_EQ(pBattalion->GetUnitsInBattlefield(), 0);
    EXPECT_TRUE(pBattalion->IsOutOfBattle());
    EXPECT_TRUE(rider->GetDivision()->IsOutOfBattle());
    // The other divisions fight on.
    EXPECT_FALSE(m_pSoldier->GetDivision()->IsOutOfBattle());
}
} // namespace
