// Battalions deciding and losing figures: region threats, the band choice, the fall-back at the edge,
// one target per figure, the renumbering of slots, shocks and their draws, the quality the commanders
// give, and the results' count.
#include "support/BattleWorldKit.h"

#include "battle/FormationSet.h"
#include "command/BattFormation.h"
#include "people/Person.h"
#include "people/Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class BattalionDecisionTest : public BattleWorldTest
{
protected:
    BattalionDecisionTest() { m_Set.GetBattFormations().Add(new CBattFormation(1)); }

    // A battalion of the type with n figures in division 2 of army 0 (registered with the field).
    CBattalion* MakeBattalion(int nType, int nFigures, const CPt2i& pos, const COrientation& facing)
    {
        m_pArmy = NewArmy(0);
        m_pDivision = m_pArmy->CreateDivision(2);
        CBattCreateInfo info;
        info.facing = facing;
        info.nFormationId = 1;
        info.nType = nType;
        info.nUnitCount = nFigures;
        info.position = pos;
        CBattalion* p = m_pDivision->CreateBattalion(&m_Field, &m_Set, info);
        m_Field.AddArmy(m_pArmy);
        return p;
    }

    // n figures of army 1 on a row from the point, 40 apart (registered with the field).
    std::vector<CUnit*> Enemies(int n, const CPt2i& from, int nStep = 40)
    {
        CArmy* pEnemy = NewArmy(1);
        std::vector<CUnit*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(AddUnit(pEnemy, 0, 0, i == 0 ? UNITKIND_ARMY_GENERAL : UNITKIND_HEAVY_INFANTRY,
                                  from + CPt2i(nStep * i, 0)));
        m_Field.AddArmy(pEnemy);
        return out;
    }

    CFormationSet m_Set;
    CArmy* m_pArmy = nullptr;
    CDivision* m_pDivision = nullptr;
};
} // namespace

// E enemies at or above the engaged threshold, at most 20 allies, allies / enemies at most 2.
TEST_F(BattalionDecisionTest, ARegionIsThreatenedByItsEnemiesUnlessAlliesOutnumberThem)
{
    CBattalion* p = MakeBattalion(0, 4, CPt2i(3000, 3000), COrientation());
    std::vector<CUnit*> figures = Enemies(25, CPt2i(5000, 5000), 10);
    struct
    {
        int nEnemies;
        int nAllies;
        bool bThreatened;
    } cases[] = {{3, 7, true}, {3, 9, false}, {3, 21, false}, {2, 0, false}, {3, 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nEnemies << " / " << c.nAllies);
        for (int g = 0; g < CBattalion::PERIMETER_GROUPS; ++g)
            for (int b = 0; b < CBattalion::PERIMETER_BANDS; ++b)
                p->GetPerimeterUnits(g, b).Clear(false);
        p->SetEngagedThreshold(3);
        // Spread over the bands: what counts is the region's total.
        for (int i = 0; i < c.nEnemies; ++i)
            p->GetPerimeterUnits(0, i % 3).Add(figures[static_cast<size_t>(i)]);
        for (int i = 0; i < c.nAllies; ++i)
            p->GetPerimeterUnits(6, i % 3).Add(figures[static_cast<size_t>(i)]);
        EXPECT_EQ(p->IsFrontThreatened(), c.bThreatened);
        EXPECT_FALSE(p->IsRearThreatened());
    }
}

TEST_F(BattalionDecisionTest, TheBandWithMoreThanATimesThirtyPercentMoreTakesOver)
{
    CBattalion* p = MakeBattalion(0, 4, CPt2i(3000, 3000), COrientation());
    std::vector<CUnit*> figures = Enemies(12, CPt2i(5000, 5000), 10);
    struct
    {
        int anCounts[3];
        int nBand;
    } cases[] = {{{5, 4, 6}, 2}, {{10, 7, 12}, 0}, {{0, 0, 0}, 1}, {{0, 3, 3}, 1}};
    for (const auto& c : cases)
    {
        for (int b = 0; b < 3; ++b)
        {
            CUnitList& list = p->GetPerimeterUnits(1, b);
            list.Clear(false);
            for (int i = 0; i < c.anCounts[b]; ++i)
                list.Add(figures[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(p->ChooseBand(1), c.nBand) << c.anCounts[0] << "," << c.anCounts[1] << "," << c.anCounts[2];
    }
}

// An army facing 90 degrees falls back toward smaller x; 350 from the west edge there is no room left.
TEST_F(BattalionDecisionTest, FallingBackAgainstTheOwnEdgeFightsInTheOwnArea)
{
    struct
    {
        int x;
        bool bHolds;
    } cases[] = {{300, false}, {400, true}};
    for (const auto& c : cases)
    {
        CBattalion* p = MakeBattalion(0, 6, CPt2i(c.x, 4000), COrientation(4, 1));
        m_pArmy->SetFacing(COrientation(4, 1));
        p->SetPosition(CPt2i(c.x, 4000));
        // The rear's centre band centred on the battalion: the fall-back point is its own position.
        p->SetPerimeterBand(2, 1, CRect(c.x - 50, 3950, c.x + 50, 4050));
        p->FallBack();
        EXPECT_EQ(p->IsHoldActive(), c.bHolds) << "x " << c.x;
        EXPECT_EQ(p->GetHoldCountdown(), c.bHolds ? 100 : 0);
    }
}

TEST_F(BattalionDecisionTest, FocusingGivesEachTargetToOneFigureOnly)
{
    CBattalion* p = MakeBattalion(0, 6, CPt2i(3000, 3000), COrientation());
    std::vector<CUnit*> enemies = Enemies(3, CPt2i(2800, 2900), 300);
    CUnitList& units = p->GetUnits();
    // Every figure is already on one of two targets (the third enemy is nobody's).
    for (int i = 0; i < units.GetSize(); ++i)
    {
        CUnit* u = units.GetAt(i);
        u->GetAction().SetAttackTarget(u, enemies[static_cast<size_t>(i % 2)], false, false,
                                       CUnitAction::NO_FRAME);
        u->SetArrived(true);
    }
    p->SetEngagementRangeValue(1000);
    p->FocusOnTargets();
    int nSent = 0;
    int anPerTarget[3] = {0, 0, 0};
    for (const CUnit* u : units)
    {
        if (u->GetAction().GetType() != UNIT_ORDER_ADVANCE)
            continue;
        ++nSent;
        for (int t = 0; t < 3; ++t)
            if (WLIB_IsInRange(u->GetAction().GetTarget(), enemies[static_cast<size_t>(t)]->GetPosition(),
                               150))
                ++anPerTarget[t];
    }
    EXPECT_EQ(nSent, 2);
    EXPECT_EQ(anPerTarget[0], 1);
    EXPECT_EQ(anPerTarget[1], 1);
    EXPECT_EQ(anPerTarget[2], 0);
}

TEST_F(BattalionDecisionTest, LosingTheThirdOfTwelveRenumbersTheSurvivorsAndPutsItLast)
{
    CBattalion* p = MakeBattalion(1, 12, CPt2i(3000, 3000), COrientation());
    CUnitList& units = p->GetUnits();
    CUnit* pThird = units.GetAt(2);
    p->OnUnitKilled(pThird);
    EXPECT_EQ(p->GetLiveUnits(), 11);
    int nExpected = 0;
    for (const CUnit* u : units)
    {
        if (u != pThird)
        {
            EXPECT_EQ(u->GetSlotIndex(), nExpected++);
        }
    }
    EXPECT_EQ(nExpected, 11);
    EXPECT_EQ(pThird->GetSlotIndex(), 11);
    // Counted once: a second report changes nothing.
    p->OnUnitKilled(pThird);
    EXPECT_EQ(p->GetLiveUnits(), 11);
    EXPECT_EQ(units.GetAt(0)->GetIndexInBattalion(), 0);
}

TEST_F(BattalionDecisionTest, TheLastLossEndsTheBattalionOnce)
{
    CBattalion* p = MakeBattalion(1, 2, CPt2i(3000, 3000), COrientation());
    CDivision* pDivision = m_pDivision;
    p->OnUnitKilled(p->GetUnits().GetAt(1));
    EXPECT_FALSE(p->IsOutOfBattle());
    p->OnUnitKilled(p->GetUnits().GetAt(0));
    EXPECT_TRUE(p->IsOutOfBattle());
    for (const CUnit* u : p->GetUnits())
        EXPECT_TRUE(u->IsLost());
    const int nCount = pDivision->GetBattalionCount();
    p->OnUnitKilled(p->GetUnits().GetAt(0));
    EXPECT_EQ(pDivision->GetBattalionCount(), nCount);
}

// Shock (a, 0): r1 is always 0, so a figure other than the leader goes exactly when r3 < trunc(100 a).
TEST_F(BattalionDecisionTest, AShockDrawsThreeTimesPerPresentFigureAndDrivesOffBelowItsIntensity)
{
    CBattalion* p = MakeBattalion(1, 12, CPt2i(3000, 3000), COrientation());
    CUnitList& units = p->GetUnits();
    for (CUnit* u : units)
    {
        u->SetFatigue(700);
        u->SetMorale(1000.0);
    }
    units.GetAt(5)->SetPresent(false); // not present: no draws
    const uint32_t nBefore = Draws();
    p->ApplyShock(0.0, 0.7);
    EXPECT_EQ(Draws(), nBefore);

    // The draws the shock will make, replayed on a copy of the stream.
    CRandomStreams replay = m_Streams;
    std::vector<bool> expectOff;
    {
        CRandomScope scope(replay);
        for (int i = 0; i < units.GetSize(); ++i)
        {
            if (i == 5)
                continue;
            const int r1 = WLIB_RandomInt(0, 0, 0, __FILE__, __LINE__);
            const int r2 = WLIB_RandomInt(-1, 1, 0, __FILE__, __LINE__);
            const int r3 = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
            EXPECT_EQ(r1, 0);
            (void)r2;
            expectOff.push_back(i != 0 && r3 < 50);
        }
    }
    const double dLeaderMorale = units.GetAt(0)->GetMorale();
    p->ApplyShock(0.5, 0.0);
    EXPECT_EQ(Draws(), nBefore + 3u * 11u);
    size_t k = 0;
    int nOff = 0;
    for (int i = 0; i < units.GetSize(); ++i)
    {
        if (i == 5)
            continue;
        const CUnit* u = units.GetAt(i);
        EXPECT_EQ(!u->IsPresent(), expectOff[k]) << "figure " << i;
        EXPECT_EQ(u->IsLost(), expectOff[k]);
        nOff += expectOff[k] ? 1 : 0;
        // 700 + 500: the floor of a figure below 800 is 0.
        EXPECT_EQ(u->GetFatigue(), 1200);
        ++k;
    }
    EXPECT_GT(nOff, 0);
    EXPECT_EQ(p->GetLiveUnits(), 12 - nOff);
    EXPECT_TRUE(units.GetAt(0)->IsPresent());
    EXPECT_LT(units.GetAt(0)->GetMorale(), dLeaderMorale); // the leader stays, shaken
}

TEST_F(BattalionDecisionTest, FatigueAfterAShockKeepsItsFloor)
{
    CBattalion* p = MakeBattalion(1, 3, CPt2i(3000, 3000), COrientation());
    struct
    {
        int nStart;
        double a;
        int nEnd;
    } cases[] = {{700, 0.05, 750}, {900, -0.5, 800}, {9900, 0.5, 10000}};
    for (const auto& c : cases)
    {
        for (CUnit* u : p->GetUnits())
            u->SetFatigue(c.nStart);
        p->ApplyShock(c.a, 0.0);
        EXPECT_EQ(p->GetUnits().GetAt(0)->GetFatigue(), c.nEnd) << c.nStart << " " << c.a;
    }
}

// Quality = (70 x 0.05 + L x 0.005 x 70 x 0.95) x 0.01 with L the two leaderships; no army general
// counts leadership 0.
TEST_F(BattalionDecisionTest, TheCommandersLeadershipGivesTheQuality)
{
    struct
    {
        int nGeneral; // -1: none
        int nCommander;
        double dQuality;
    } cases[] = {{100, 100, 0.7}, {0, 0, 0.035}, {-1, 100, 0.3675}};
    for (const auto& c : cases)
    {
        CBattalion* p = MakeBattalion(1, 4, CPt2i(3000, 3000), COrientation());
        CPerson general(true);
        CPerson commander(true);
        general.SetLeadership(static_cast<int8_t>(std::max(c.nGeneral, 0)));
        commander.SetLeadership(static_cast<int8_t>(c.nCommander));
        m_pArmy->SetGeneral(c.nGeneral >= 0 ? &general : nullptr);
        m_pDivision->SetGeneral(&commander);
        p->ApplyLeadership(1.0, 1.0);
        EXPECT_DOUBLE_EQ(p->GetQuality(), c.dQuality) << c.nGeneral << " " << c.nCommander;
        m_pArmy->SetGeneral(nullptr);
        m_pDivision->SetGeneral(nullptr);
    }
}

// The set-up reads the commanders' tables at their battalion defaults from copies: the persons keep
// their own, and a leadership above 50 starts the figures below 0 fatigue.
TEST_F(BattalionDecisionTest, TheSetUpLeavesTheCommandersTablesAsTheyWere)
{
    CBattalion* p = MakeBattalion(1, 4, CPt2i(3000, 3000), COrientation());
    CPerson commander(true);
    commander.GetTableA().m_nSetting5 = 33;
    commander.GetTableA().m_nQuality1 = 90;
    commander.GetTableB().m_nLevel = 12;
    const CTable a = commander.GetTableA();
    const CTable b = commander.GetTableB();
    m_pDivision->SetGeneral(&commander);
    p->SetCommander(&commander);
    p->ApplyLeadership(1.1, 1.1); // (leadership 60 x 0.01 + 0.5)
    EXPECT_TRUE(commander.GetTableA().SameValues(a));
    EXPECT_TRUE(commander.GetTableB().SameValues(b));
    // The battle reads the reset copy: the survival value 75, the troop skill of 55.
    ASSERT_NE(p->GetCommanderTableA(), nullptr);
    EXPECT_EQ(p->GetCommanderTableA()->m_nSetting5, 75);
    EXPECT_EQ(p->GetCommanderTableA()->m_nQuality2, 55);
    EXPECT_EQ(p->GetUnits().GetAt(1)->GetFatigue(), -500);
    m_pDivision->SetGeneral(nullptr);
}

TEST_F(BattalionDecisionTest, EveryFigureIsCountedOnceInTheResults)
{
    for (uint32_t nSeed = 1; nSeed <= 5; ++nSeed)
    {
        WLIB_SeedRandom(0, nSeed);
        CBattalion* p = MakeBattalion(1, 12, CPt2i(3000, 3000), COrientation());
        CUnitList& units = p->GetUnits();
        units.GetAt(0)->SetPresent(false); // the leader fell
        units.GetAt(2)->SetPresent(false);
        units.GetAt(3)->SetActive(false); // out of the fight, still present
        units.GetAt(4)->SetActive(false);
        p->OnUnitKilled(units.GetAt(5));
        p->OnUnitKilled(units.GetAt(6));
        CBattalionResults r;
        p->FillResults(r);
        EXPECT_EQ(r.nDead, 2);
        EXPECT_TRUE(r.bCommanderKilled);
        EXPECT_EQ(r.nDead + r.nLost + r.nSurvivors, 12);
        EXPECT_GE(r.nSurvivors, 6); // figures 1 and 7..11 are in the fight
        EXPECT_EQ(p->GetResultsCounter(), 12);
        EXPECT_EQ(p->GetReward().GetAward(7), 2);
        EXPECT_EQ(p->GetReward().GetAward(8), r.nLost);
    }
}

// The left flank goes for the targets' exact places; the other band attacks jitter each by two draws.
TEST_F(BattalionDecisionTest, OnlyTheLeftFlankAttackDrawsNothingOfItsOwn)
{
    struct
    {
        int nGroup;
        void (CBattalion::*attack)();
        bool bJitter;
    } cases[] = {{4, &CBattalion::AttackLeftFlank, false},
                 {0, &CBattalion::AttackFront, true},
                 {5, &CBattalion::AttackRightFlank, true},
                 {2, &CBattalion::AttackRear, true}};
    for (const auto& c : cases)
    {
        CBattalion* p = MakeBattalion(1, 5, CPt2i(3000, 3000), COrientation());
        std::vector<CUnit*> enemies = Enemies(4, CPt2i(3000, 2800));
        for (size_t i = 1; i < enemies.size(); ++i) // soldiers only: choosing a leader draws too
            p->GetPerimeterUnits(c.nGroup, 1).Add(enemies[i]);
        p->SetPerimeterBand(c.nGroup, 1, CRect(2900, 2700, 3200, 2900));
        const uint32_t nBefore = Draws();
        (p->*c.attack)();
        int nSent = 0;
        for (const CUnit* u : p->GetUnits())
            nSent += u->GetAction().GetType() == UNIT_ORDER_ADVANCE ? 1 : 0;
        EXPECT_EQ(nSent, 5) << "group " << c.nGroup;
        EXPECT_EQ(Draws() - nBefore, c.bJitter ? 10u : 0u) << "group " << c.nGroup;
    }
}

TEST_F(BattalionDecisionTest, AStandingOwnOrderIsNotGivenAgain)
{
    CBattalion* p = MakeBattalion(1, 6, CPt2i(3000, 3000), COrientation());
    p->SetCurrentOrder(COrder(8, CPt2i(3000, 3000), 1, COrientation()));
    p->HoldAt(CPt2i(3100, 3000));
    EXPECT_TRUE(p->IsHoldActive());
    EXPECT_TRUE(p->IsResume());
    EXPECT_EQ(p->GetHoldCountdown(), 100);
    EXPECT_EQ(p->GetAction().GetTarget(), CPt2i(3100, 3000));
    p->HoldAt(CPt2i(3500, 3000));
    p->EngageFront();
    EXPECT_FALSE(p->AdvanceOnEnemy());
    EXPECT_EQ(p->GetAction().GetTarget(), CPt2i(3100, 3000));
    EXPECT_EQ(p->GetHoldCountdown(), 100);
}

// The attack point is the nearest enemy army's position: (1200 - d) / 300 more morale within 1000.
TEST_F(BattalionDecisionTest, MoraleRisesNearTheAttackPoint)
{
    struct
    {
        int d;
        double dGain;
    } cases[] = {{0, 4.0}, {300, 3.0}, {450, 2.0}, {950, 0.0}, {1000, 0.0}};
    for (const auto& c : cases)
    {
        CBattalion* p = MakeBattalion(1, 3, CPt2i(3000, 3000), COrientation());
        Enemies(1, CPt2i(7000, 7000));
        CArmy* pEnemy = m_Field.GetArmies().GetAt(m_Field.GetArmies().GetSize() - 1);
        pEnemy->SetPosition(CPt2i(4000, 3000));
        m_pDivision->SetPosition(CPt2i(8000, 8000)); // far from its division: no -1
        p->SetPosition(CPt2i(4000 - c.d, 3000));
        p->SetQuality(0.5); // a gain counts x (0.5 + 0.5)
        for (CUnit* u : p->GetUnits())
            u->SetMorale(1000.0);
        p->UpdateMorale();
        EXPECT_DOUBLE_EQ(p->GetUnits().GetAt(1)->GetMorale(), 1000.0 + c.dGain) << "distance " << c.d;
    }
}

// Called back with null, the pass stops at the first figure already near the leader.
TEST_F(BattalionDecisionTest, GatheringStopsAtTheFirstFigureNearTheLeader)
{
    CBattalion* p = MakeBattalion(1, 4, CPt2i(3000, 3000), COrientation());
    CUnitList& units = p->GetUnits();
    units.GetAt(0)->SetPosition(CVector2d(3000, 3000), true);
    units.GetAt(1)->SetPosition(CVector2d(3400, 3000), true);
    units.GetAt(2)->SetPosition(CVector2d(3050, 3000), true);
    units.GetAt(3)->SetPosition(CVector2d(3000, 3500), true);
    const uint32_t nBefore = Draws();
    p->GatherOnLeader(nullptr);
    EXPECT_EQ(Draws() - nBefore, 4u);
    EXPECT_EQ(units.GetAt(1)->GetBusyTimer(), 80);
    EXPECT_EQ(units.GetAt(3)->GetBusyTimer(), 0);
    const CPt2i target = units.GetAt(1)->GetAction().GetTarget();
    const int dx = std::abs(target.x - 3000);
    const int dy = std::abs(target.y - 3000);
    EXPECT_TRUE(dx >= 50 && dx <= 100 && dy >= 50 && dy <= 100) << target.x << "," << target.y;
}
