// The army's commands to its divisions, its frame and think step, the player's stored orders, the loss
// of a division, due orders on their way to the divisions, and whole battles in the runner with their
// results reaching the persons.
#include "support/BattleWorldKit.h"

#include "army/ArmyList.h"
#include "base/PathResolver.h"
#include "battle/ArmyScenario.h"
#include "battle/BattleInfo.h"
#include "battle/BattleRunner.h"
#include "command/Division.h"
#include "people/Person.h"
#include "people/PersonNameLists.h"
#include "support/InSampleTree.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// ---- with bare divisions ------------------------------------------------------------------------------

class ArmyThinkTest : public BattleWorldTest
{
protected:
    // An army of bare divisions with the numbers, registered with the field.
    CArmy* Army(int nId, const std::vector<int>& numbers)
    {
        CArmy* pArmy = NewArmy(nId);
        for (int n : numbers)
            AddUnit(pArmy, n, 0, n == 0 ? UNITKIND_ARMY_GENERAL : UNITKIND_DIVISION_GENERAL,
                    CPt2i(1000 + 300 * n, 1000 + 2000 * nId));
        m_Field.AddArmy(pArmy);
        return pArmy;
    }
};

TEST_F(ArmyThinkTest, OnlyTheArmyWhoseIdIsTheFrameModuloSixteenThinks)
{
    std::vector<CArmy*> armies;
    for (int id = 0; id < 4; ++id)
        armies.push_back(Army(id, {0}));
    for (int f = 1; f <= 40; ++f)
    {
        m_Context.nBattleFrame = f;
        m_Field.GetArmies().Action();
        for (CArmy* pArmy : armies)
        {
            int nThinks = 0; // the frames so far that are 16k + the army's id
            for (int g = 1; g <= f; ++g)
                nThinks += g % 16 == pArmy->GetArmyId() ? 1 : 0;
            EXPECT_EQ(pArmy->GetThinkCounter(), nThinks) << "frame " << f << " army " << pArmy->GetArmyId();
        }
    }
}

TEST_F(ArmyThinkTest, AnInactiveArmyDoesNothingAndAnArmyEndsWhenItsLastDivisionIsLost)
{
    CArmy* pArmy = Army(0, {0, 1});
    CArmy* pEnemy = Army(1, {0});
    m_Context.nBattleFrame = 5;
    const uint32_t nBefore = Draws();
    pArmy->Action(); // the think queue is filled: one draw per division in battle
    EXPECT_EQ(Draws(), nBefore + 2);
    EXPECT_TRUE(pArmy->IsActive());

    CDivision* p0 = pArmy->FindDivision(0);
    CDivision* p1 = pArmy->FindDivision(1);
    const int nDivisions = pArmy->GetDivisionCount();
    pArmy->OnDivisionLost(p1);
    pArmy->OnDivisionLost(p1); // the second report of the same division changes nothing
    EXPECT_TRUE(p1->IsOutOfBattle());
    EXPECT_EQ(pArmy->GetDivisionCount(), nDivisions - 1);
    (void)pEnemy;
    pArmy->Action();
    EXPECT_TRUE(pArmy->IsActive());
    EXPECT_FALSE(pArmy->HasNoDivisionOnField());
    pArmy->OnDivisionLost(p0);
    // An arrived division whose leader figure still stands keeps the army active.
    pArmy->Action();
    EXPECT_TRUE(pArmy->HasNoDivisionOnField());
    EXPECT_TRUE(pArmy->IsActive());
    for (CBattalion* pBattalion : p0->GetBattalions())
        for (CUnit* pUnit : pBattalion->GetUnits())
            pUnit->SetActive(false);
    for (CBattalion* pBattalion : p1->GetBattalions())
        for (CUnit* pUnit : pBattalion->GetUnits())
            pUnit->SetActive(false);
    pArmy->Action();
    EXPECT_FALSE(pArmy->IsActive());
    const uint32_t nStopped = Draws();
    const int nThinks = pArmy->GetThinkCounter();
    m_Context.nBattleFrame = 16;
    pArmy->Action();
    EXPECT_EQ(Draws(), nStopped);
    EXPECT_EQ(pArmy->GetThinkCounter(), nThinks);
}

TEST_F(ArmyThinkTest, FallingBackWaitsForFrame1500WhateverTheForces)
{
    CArmy* pArmy = Army(0, {0, 1});
    Army(1, {0});
    pArmy->SetFacing(COrientation(4, 1));
    pArmy->InitSectors();
    for (int r = 0; r < CArmy::SECTOR_ROWS; ++r)
        for (int c = 0; c < CArmy::SECTOR_COLUMNS; ++c)
            pArmy->SetSectorTallies(r, c, 0, 0, 5000, 5000);
    pArmy->SetEngaged(true);
    pArmy->SetForceShare(0.1f);
    pArmy->SetArmyMorale(50);
    pArmy->FindDivision(0)->SetSuperiorityClass(2);
    for (const int nFrame : {0, 1, 1499})
    {
        m_Context.nBattleFrame = nFrame;
        EXPECT_FALSE(pArmy->CheckFallBack()) << nFrame;
        EXPECT_FALSE(pArmy->HasFallenBack());
    }
    m_Context.nBattleFrame = 1500;
    EXPECT_TRUE(pArmy->CheckFallBack());
    EXPECT_TRUE(pArmy->HasFallenBack());
    EXPECT_FALSE(pArmy->CheckFallBack()); // once
}

TEST_F(ArmyThinkTest, PlayerOrdersAAndB)
{
    CArmy* pArmy = Army(0, {0});
    COrder a(13, CPt2i(100, 200), -1, COrientation());
    COrder b(14, CPt2i(300, 400), -1, COrientation());
    pArmy->StorePlayerOrder(&a);
    pArmy->StorePlayerOrder(&b);
    EXPECT_EQ(pArmy->GetPlayerOrderA().GetType(), 13);
    EXPECT_EQ(pArmy->GetPlayerOrderA().GetTargetPt(), CPt2i(100, 200));
    EXPECT_EQ(pArmy->GetPlayerOrderB().GetType(), 14);
    COrder c(12, CPt2i(5, 5), -1, COrientation());
    pArmy->StorePlayerOrder(&c);
    EXPECT_EQ(pArmy->GetPlayerOrderA().GetType(), 13); // 12 goes to B, A stays
    EXPECT_EQ(pArmy->GetPlayerOrderB().GetType(), 12);
}

TEST_F(ArmyThinkTest, WithNoCandidateTheReadyTestPassesEveryHundredAndFirstCall)
{
    CArmy* pArmy = Army(0, {0, 1});
    for (CDivision* pDivision : pArmy->GetDivisions())
        pDivision->SetOutOfBattle(true);
    std::vector<int> passed;
    for (int i = 1; i <= 303; ++i)
        if (pArmy->AreDivisionsReady(100))
            passed.push_back(i);
    EXPECT_EQ(passed, (std::vector<int>{101, 202, 303}));
}

TEST_F(ArmyThinkTest, AnArmyOrderOfThePlayerIsStoredThroughTheDispatcher)
{
    CArmy* pArmy = Army(0, {0});
    COrder order(17, CPt2i(4000, 4000), -1, COrientation());
    order.SetArmyOrder(true);
    CBattleSession::ExecuteArmyOrder(*pArmy, order);
    EXPECT_EQ(pArmy->GetPlayerOrderA().GetType(), 17);
    COrder drum(9, PT2I_NONE, -1, COrientation());
    CBattleSession::ExecuteArmyOrder(*pArmy, drum);
    EXPECT_EQ(pArmy->GetMoraleDrum().GetUses(), 1);
}

// The planning step of AI mode 2 hands the army to AI mode 1 (formation plans do not exist yet). It
// runs on the fourth think step at the earliest, never for a human army, and not while a player order A
// is stored.
TEST_F(ArmyThinkTest, TheAIModeRunsFromTheFourthThinkStepForAComputerArmyWithoutOrderA)
{
    struct SCase
    {
        bool bHuman;
        bool bOrderA;
        int nThinks;
        int nModeAfter;
    };
    const SCase cases[] = {
        {false, false, 1, 2}, // the first think step is the set-up step
        {false, false, 3, 2},
        {false, false, 4, 1},
        {true, false, 4, 2},
        {false, true, 4, 2},
    };
    for (const SCase& c : cases)
    {
        CBattlefield field{BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE};
        CBattleContext context;
        field.InitOpenField();
        field.SetContext(&context);
        CArmy* pArmy = new CArmy(1, &field);
        pArmy->CreateDivision(0)->CreateBattalion()->CreateUnit(&field, CPt2i(3000, 3000), COrientation(),
                                                                 UNITKIND_ARMY_GENERAL);
        field.AddArmy(pArmy);
        pArmy->SetHuman(c.bHuman, c.bHuman ? 1 : -1);
        pArmy->SetAIMode(2);
        if (c.bOrderA)
        {
            COrder order(15, CPt2i(3000, 2000), -1, COrientation());
            pArmy->StorePlayerOrder(&order);
        }
        for (int k = 0; k < c.nThinks; ++k)
        {
            context.nBattleFrame = 16 * k + 1; // army 1 thinks on frames 16k + 1
            pArmy->Action();
        }
        EXPECT_EQ(pArmy->GetThinkCounter(), c.nThinks);
        EXPECT_EQ(pArmy->GetAIMode(), c.nModeAfter) << c.bHuman << c.bOrderA << c.nThinks;
    }
}

TEST_F(ArmyThinkTest, ABlockedAdvanceOrdersNothingButRecordsTheDistance)
{
    CArmy* pArmy = Army(0, {0, 1});
    pArmy->SetAdvanceBlocked(true);
    pArmy->Advance(true, false, 300, CPt2i(0, 0));
    EXPECT_EQ(pArmy->GetAdvanceDistance(), 300);
    EXPECT_EQ(pArmy->GetAdvanceOffset(), CPt2i(0, 0));
    for (const CDivision* pDivision : pArmy->GetDivisions())
        EXPECT_EQ(pDivision->GetOrderType(), -1);
}

// An army still fighting at frame 9000 earns twice the enemy's figures as its bonus; every figure of its
// own is counted once in its division records.
TEST_F(ArmyThinkTest, AnArmyStillActiveAtFrame9000EarnsTwiceTheEnemysFigures)
{
    CArmy* pArmy = Army(0, {0, 1});
    CArmy* pEnemy = NewArmy(1);
    for (int i = 0; i < 5; ++i)
        AddUnit(pEnemy, 0, 0, i == 0 ? UNITKIND_ARMY_GENERAL : UNITKIND_HEAVY_INFANTRY, CPt2i(6000 + 20 * i, 6000));
    m_Field.AddArmy(pEnemy);
    m_Context.nBattleFrame = 9000;
    CArmyResults results;
    pArmy->FillBattleResults(&results);
    EXPECT_EQ(results.m_nBonus, 2 * 5);
    EXPECT_TRUE(results.m_bArmyFlag);
    EXPECT_EQ(results.m_nRecordCount, 2);
    ASSERT_NE(results.m_apDivisions[1], nullptr);
    const CDivResults& division = *results.m_apDivisions[1];
    EXPECT_EQ(division.m_nDead + division.m_nLost + division.m_nSurvivors, 1);
    EXPECT_EQ(pArmy->GetResultCount(), 2);
}

// ---- with divisions built in full (the sample tree as the game folder) ----------------------------------

class ArmyBattleTest : public testdata::InSampleTree
{
};

TEST_F(ArmyBattleTest, OrdersAreKeptInsideTheFieldAndTheSpreadDrawsTwiceXFirst)
{
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_DUEL, 1, strError), BATTLE_RUNNER_DONE) << strError;
    CBattleSession& session = runner.GetSession();
    CArmy* pArmy = session.GetBattlefield().GetArmies().FindByID(0);
    CDivision* pDivision = pArmy->FindDivision(1);
    ASSERT_NE(pDivision, nullptr);
    session.SetUp([&](CBattleSession&)
                  { pArmy->OrderDivision(pDivision, 2, CPt2i(-50, 9000), 0, 0, false, 0, 0); });
    EXPECT_EQ(pDivision->GetCurrentOrder().GetTargetPt(), CPt2i(200, 8760));
    EXPECT_TRUE(pDivision->IsTasked());
    EXPECT_FALSE(pDivision->IsCommitted());

    const uint32_t nBefore = session.GetDraws();
    session.SetUp([&](CBattleSession&)
                  { pArmy->OrderDivision(pDivision, 2, CPt2i(4000, 4000), 0, 0, false, 0, 100); });
    EXPECT_EQ(session.GetDraws(), nBefore + 2);
}

TEST_F(ArmyBattleTest, AComputerArmysHoldOrderToAKindTwoDivisionArrivesAsStand)
{
    for (const bool bHuman : {false, true})
    {
        CBattleRunner runner;
        std::string strError;
        ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_LINES, 1, strError), BATTLE_RUNNER_DONE) << strError;
        CBattleSession& session = runner.GetSession();
        CArmy* pArmy = session.GetBattlefield().GetArmies().FindByID(1);
        pArmy->SetHuman(bHuman, bHuman ? 1 : -1);
        CDivision* pKindTwo = pArmy->FindDivision(3); // unit types 1, 0, 4, 2, 5 in turn
        ASSERT_EQ(pKindTwo->GetKind(), 2);
        session.SetUp(
            [&](CBattleSession&)
            {
                pArmy->IssueOrder(pKindTwo, new COrder(128, pKindTwo->GetPosition(), -1, COrientation()), true,
                                  true);
            });
        EXPECT_EQ(pKindTwo->GetOrderType(), bHuman ? 128 : 512);
    }
}

// Nothing is queued for the armies: the computer players order their divisions in their own think
// steps, the first orders once the situation is chosen (think step 16).
TEST_F(ArmyBattleTest, TheComputerArmiesOrderTheirDivisionsThemselves)
{
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_DUEL, 1, strError), BATTLE_RUNNER_DONE) << strError;
    EXPECT_TRUE(runner.GetSession().GetPendingOrders().IsEmpty());
    const CBattlefield& field = runner.GetSession().GetBattlefield();
    SBattleFrameReport report;
    for (int f = 0; f < 16 * 16 + 2; ++f)
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
    for (const CArmy* pArmy : field.GetArmies())
    {
        EXPECT_FALSE(pArmy->IsHuman());
        const CDivision* pDivision = pArmy->FindDivision(1);
        ASSERT_NE(pDivision, nullptr);
        EXPECT_NE(pDivision->GetOrderType(), DIV_ORDER_STAND) << pArmy->GetArmyId();
    }
}

// The 160-figure battle, capped: two runs print the same lines; the result and the soldiers of both
// armies follow, and the results reach the commanders (soldiers lost, the dead marked).
TEST_F(ArmyBattleTest, TheDuelRunsAlikeTwiceAndHandsItsResultsToThePersons)
{
    std::string outs[2];
    for (std::string& out : outs)
    {
        CBattleRunner runner;
        std::string strError;
        ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_DUEL, 1, strError), BATTLE_RUNNER_DONE) << strError;
        EXPECT_EQ(runner.GetSession().GetBattlefield().GetUnits().GetSize(), 160);
        char* pBuffer = nullptr;
        size_t nSize = 0;
        std::FILE* pOut = open_memstream(&pBuffer, &nSize);
        ASSERT_EQ(runner.Run(600, 1, pOut, strError), BATTLE_RUNNER_DONE) << strError; // every frame's hash
        std::fclose(pOut);
        out.assign(pBuffer, nSize);
        std::free(pBuffer);
        const auto& outcomes = runner.GetOutcomes();
        ASSERT_EQ(outcomes.size(), 2u);
        int nFallen = 0;
        for (const CBattleRunner::SArmyOutcome& o : outcomes)
        {
            // The after-battle screen's figures add up to those on the field; the map's loss is the
            // soldiers the results took off the generals, the fallen generals' buried with them.
            EXPECT_EQ(o.nOnTheField, 80);
            EXPECT_EQ(o.nOnTheField, o.nFallen + o.nFled + o.nSurvivors);
            EXPECT_EQ(o.nFallen, o.nFallenSoldiers + o.nGeneralsFallen);
            EXPECT_EQ(o.nFled, o.nFledSoldiers);
            EXPECT_EQ(o.nSoldiersBefore, 80);
            EXPECT_LE(o.nSoldiersAfter, o.nSoldiersBefore);
            EXPECT_EQ(o.nSoldiersLost, o.nSoldiersBefore - o.nSoldiersAfter);
            EXPECT_EQ(o.nSoldiersLost, o.nFallenSoldiers + o.nFledSoldiers - o.nFloor + o.nBuried);
            nFallen += o.nFallen;
        }
        EXPECT_GT(nFallen, 0);
    }
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_NE(outs[0].find("\nresult: "), std::string::npos) << outs[0];
    EXPECT_NE(outs[0].find("\narmy 0: on the field 80 fallen "), std::string::npos) << outs[0];
}

} // namespace
