// The army's own decisions: the enemy pickers, AI mode 1 and the reaction step, flag protection and
// the computer player's measuring step, watched through the orders the army gives its divisions; and
// a computer-versus-computer battle to its end.
#include "support/BattleWorldKit.h"
#include "support/OrderRecordingArmy.h"

#include "base/PathResolver.h"
#include "base/wlib_math.h"
#include "battle/BattleOutcome.h"
#include "battle/BattleRunner.h"
#include "battle/Terrain.h"
#include "battle/UnitList.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Person.h"
#include "people/PersonNameLists.h"
#include "support/InSampleTree.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class ArmyDecisionsTest : public BattleWorldTest
{
protected:
    ArmyDecisionsTest()
    {
        m_pA = new COrderRecordingArmy(0, &m_Field);
        m_pB = new COrderRecordingArmy(1, &m_Field);
        m_pA->SetRelation(1, CArmy::RELATION_ENEMY);
        m_pB->SetRelation(0, CArmy::RELATION_ENEMY);
        m_pA->SetFacing(COrientation::FromDegrees(180.0f));
        m_pB->SetFacing(COrientation::FromDegrees(0.0f));
        m_pA->InitSectors();
        m_pB->InitSectors();
        m_General.StoreUnitType(4);
        m_Field.AddArmy(m_pA);
        m_Field.AddArmy(m_pB);
    }
    // Division nDivision of the army with a battalion of n figures in a row (BattleWorldTest::RowDivision),
    // led by the fixture's general.
    CDivision* Division(CArmy* pArmy, int nDivision, int n, const CPt2i& pt)
    {
        return RowDivision(pArmy, nDivision, n, pt, &m_General);
    }

    COrderRecordingArmy* m_pA = nullptr;
    COrderRecordingArmy* m_pB = nullptr;
    CPerson m_General{true};
};

// ---- pickers ------------------------------------------------------------------------------------------

TEST_F(ArmyDecisionsTest, TheWeakestInARectangleIsTheFirstOfEqualStrengthAndTheRightEdgeIsOutside)
{
    CDivision* b1 = Division(m_pB, 1, 4, CPt2i(3000, 3000));
    CDivision* b2 = Division(m_pB, 2, 4, CPt2i(3500, 3000));
    const CRect area(2000, 2000, 5000, 5000);
    ASSERT_EQ(b1->GetCombatStrength(true, true), b2->GetCombatStrength(true, true));
    EXPECT_EQ(m_pA->FindWeakestEnemyDivisionInRect(area, false, false), b1);
    // A strictly weaker one later in the list wins.
    b2->GetBattalions().GetAt(0)->GetUnits().GetAt(3)->SetCombatStats(0, 0, 0, 0);
    b2->GetBattalions().GetAt(0)->GetUnits().GetAt(3)->SetLost(true);
    ASSERT_LT(b2->GetCombatStrength(true, true), b1->GetCombatStrength(true, true));
    EXPECT_EQ(m_pA->FindWeakestEnemyDivisionInRect(area, false, false), b2);
    // On the area's right edge a division is outside.
    EXPECT_EQ(m_pA->FindWeakestEnemyDivisionInRect(CRect(2000, 2000, 3500, 5000), false, false), b1);
    EXPECT_EQ(m_pA->FindWeakestEnemyDivisionInRect(CRect(3001, 2000, 3500, 5000), false, false), nullptr);
    // Kind 2 only: neither is mounted.
    EXPECT_EQ(m_pA->FindWeakestEnemyDivisionInRect(area, true, false), nullptr);
}

TEST_F(ArmyDecisionsTest, AnEnemyGeneralNearHisArmyIsNotPicked)
{
    m_pB->SetPosition(CPt2i(3000, 3000));
    CDivision* b0 = Division(m_pB, 0, 3, CPt2i(3299, 3000));
    const CRect area(2000, 2000, 5000, 5000);
    EXPECT_EQ(m_pA->FindNearestEnemyDivisionInRect(area, false, true), nullptr);
    EXPECT_EQ(m_pA->FindWeakestEnemyDivisionInRect(area, false, true), nullptr);
    EXPECT_EQ(m_pA->FindNearestEnemyDivisionInRect(area, false, false), b0);
    b0->SetPosition(CPt2i(3300, 3000));
    EXPECT_EQ(m_pA->FindNearestEnemyDivisionInRect(area, false, true), b0);
    EXPECT_EQ(m_pA->FindWeakestEnemyDivisionInRect(area, false, true), b0);
    CDivList picked;
    m_pA->PickAttackTargets(area, &picked, false, true);
    EXPECT_EQ(picked.GetSize(), 1);
}

TEST_F(ArmyDecisionsTest, ABandOnlySearchStaysInItsBand)
{
    // An enemy in the centre band (zone 6) only.
    CDivision* b1 = Division(m_pB, 1, 3, m_pA->GetZone(6).GetCenter());
    const CRect field = m_Field.GetRect();
    EXPECT_EQ(m_pA->FindEnemyDivisionFromRows45(true, field), nullptr);
    EXPECT_EQ(m_pA->FindEnemyDivisionFromRows45(false, field), b1);
    EXPECT_EQ(m_pA->FindEnemyDivisionFromRows01(false, field), b1);
    EXPECT_EQ(m_pA->FindEnemyDivisionFromRows23(true, field), b1);
}

// ---- AI mode 1 ------------------------------------------------------------------------------------------

// A division inside the far columns (zone 3) marches on the attack point (the enemy army's position)
// turning to it: the target itself below 400 (order type 1 for a bold army's kind 1 division), a step of
// 400 at 400 (always type 2), nothing below 100.
TEST_F(ArmyDecisionsTest, ModeOneStepsBy400AndLeavesANearDivisionAlone)
{
    m_pA->SetAggressiveness(5); // temperament 4 or 5
    ASSERT_GE(m_pA->GetTemperament(), 3);
    m_General.StoreUnitType(1);
    const CPt2i enemy = m_pA->GetZone(3).GetCenter();
    m_pB->SetPosition(enemy);
    CDivision* d = Division(m_pA, 1, 3, enemy);
    ASSERT_EQ(d->GetKind(), 1);
    const struct
    {
        int nOffset;
        size_t nCalls;
        int nType;
        CPt2i target;
    } cases[] = {{99, 0, 0, CPt2i()},
                 {100, 1, 1, enemy},
                 {399, 1, 1, enemy},
                 {400, 1, 2, enemy},
                 {1000, 1, 2, enemy + CPt2i(0, 600)}};
    for (const auto& c : cases)
    {
        d->SetRoleFlags(0x80);
        d->SetPosition(enemy + CPt2i(0, c.nOffset));
        ASSERT_TRUE(m_pA->GetZone(3).Contains(d->GetPosition()));
        m_pA->m_Calls.clear();
        m_pA->RunAIMode1();
        ASSERT_EQ(m_pA->m_Calls.size(), c.nCalls) << c.nOffset;
        if (c.nCalls == 0)
            continue;
        EXPECT_EQ(m_pA->m_Calls[0].nType, c.nType) << c.nOffset;
        EXPECT_EQ(m_pA->m_Calls[0].target, c.target) << c.nOffset;
        EXPECT_EQ(m_pA->m_Calls[0].nFacing, -2) << c.nOffset;
        EXPECT_EQ(m_pA->m_Calls[0].nFlags, 0x80u) << c.nOffset;
    }
}

TEST_F(ArmyDecisionsTest, ModeOneMovesOnlyTheThreeGroupsAndOrdersNothingWithoutThem)
{
    m_pB->SetPosition(CPt2i(4480, 8000));
    const uint32_t roles[] = {0x101, 0x200, 0x1020, 0x1, 0};
    CDivision* d = Division(m_pA, 2, 3, CPt2i(4480, 1000));
    for (const uint32_t nRole : roles)
    {
        d->SetRoleFlags(nRole);
        m_pA->m_Calls.clear();
        m_pA->RunAIMode1();
        EXPECT_TRUE(m_pA->m_Calls.empty()) << nRole;
    }
    // The general's division never moves, whatever its role.
    CDivision* g = Division(m_pA, 0, 3, CPt2i(4000, 1000));
    g->SetRoleFlags(0x80);
    d->SetRoleFlags(0x40);
    m_pA->m_Calls.clear();
    m_pA->RunAIMode1();
    ASSERT_EQ(m_pA->m_Calls.size(), 1u);
    EXPECT_EQ(m_pA->m_Calls[0].nDivision, 2);
    EXPECT_EQ(m_pA->m_Calls[0].nFacing, 0);
}

// ---- the reaction step ----------------------------------------------------------------------------------

TEST_F(ArmyDecisionsTest, DivisionsNearTheAttackPointAttackByDistance)
{
    const CPt2i A(4480, 6000);
    m_pB->SetPosition(A);
    CDivision* d = Division(m_pA, 1, 3, A);
    const struct
    {
        int nDistance;
        int nType; // 0: no order
    } cases[] = {{899, 1}, {900, 2}, {1499, 2}, {1500, 0}};
    for (const auto& c : cases)
    {
        d->SetRoleFlags(0x80);
        d->SetBit12Countdown(0);
        d->SetPosition(A - CPt2i(0, c.nDistance));
        m_pA->m_Calls.clear();
        m_pA->ReactToSituation();
        if (c.nType == 0)
        {
            EXPECT_TRUE(m_pA->m_Calls.empty()) << c.nDistance;
            continue;
        }
        ASSERT_EQ(m_pA->m_Calls.size(), 1u) << c.nDistance;
        EXPECT_EQ(m_pA->m_Calls[0].nType, c.nType) << c.nDistance;
        EXPECT_EQ(m_pA->m_Calls[0].target, A);
        EXPECT_EQ(m_pA->m_Calls[0].nFlags, 0x1080u);
        EXPECT_EQ(m_pA->m_Calls[0].nFacing, -2);
        EXPECT_EQ(m_pA->m_Calls[0].nCountdown, 100);
        EXPECT_EQ(d->GetBit12Countdown(), 150);
    }
    // A division already sent keeps its attack.
    d->SetRoleFlags(0x1080);
    d->SetPosition(A - CPt2i(0, 500));
    m_pA->m_Calls.clear();
    m_pA->ReactToSituation();
    EXPECT_TRUE(m_pA->m_Calls.empty());
}

TEST_F(ArmyDecisionsTest, TheEscortIsSentOnceToTheGeneralsDivision)
{
    m_pB->SetFlagsUp(false); // no enemy army stands: no attack by distance
    CDivision* g = Division(m_pA, 0, 3, CPt2i(2000, 2000));
    CDivision* d = Division(m_pA, 1, 3, CPt2i(2000, 2300));
    d->SetRoleFlags(0x80);
    ASSERT_LE(WLIB_GetDistance(d->GetDivisionConcentrationRect().GetCenter(), g->GetPosition()), 800);
    g->SetEscortWanted(true);
    m_pA->ReactToSituation();
    ASSERT_EQ(m_pA->m_Calls.size(), 1u);
    EXPECT_EQ(m_pA->m_Calls[0].nDivision, 1);
    EXPECT_EQ(m_pA->m_Calls[0].target, g->GetPosition());
    EXPECT_EQ(m_pA->m_Calls[0].nFlags, 0x1000u);
    EXPECT_TRUE(g->IsEscortSent());
    EXPECT_FALSE(g->IsEscortWanted());
    m_pA->m_Calls.clear();
    m_pA->ReactToSituation();
    EXPECT_TRUE(m_pA->m_Calls.empty());
    // Out of battle, the general's division is answered no more.
    g->SetEscortWanted(true);
    g->SetOutOfBattle(true);
    m_pA->ReactToSituation();
    EXPECT_TRUE(m_pA->m_Calls.empty());
}

// ---- flag protection --------------------------------------------------------------------------------------

// A flag hit for the first time gets ten defenders at most, busy figures skipped, each sent with two
// draws; once hit twice within 100 frames it is left alone.
TEST_F(ArmyDecisionsTest, AFreshlyAttackedFlagGetsTenDefendersAtMost)
{
    CDivision* d = Division(m_pA, 1, 14, CPt2i(3000, 3000));
    d->GetBattalions().GetAt(0)->GetUnits().GetAt(1)->SetBusyTimer(20);
    CFlag flag(500, 1, CPt2i(3100, 3100), m_pA);
    m_pA->SetFlag(0, &flag);
    CUnitList collected;
    m_pA->CollectInterceptUnits(10, flag.GetPosition(), &collected, 500);
    ASSERT_EQ(collected.GetSize(), 10);
    for (int i = 0; i < collected.GetSize(); ++i)
        EXPECT_NE(collected.GetAt(i)->GetBusyTimer(), 20);

    flag.TakeDamage(1, nullptr);
    ASSERT_TRUE(flag.IsUnderAttack());
    ASSERT_FALSE(flag.IsUnderSustainedAttack());
    const uint32_t nBefore = Draws();
    m_pA->ProtectFlags();
    EXPECT_EQ(Draws(), nBefore + 20);

    flag.TakeDamage(1, nullptr);
    ASSERT_TRUE(flag.IsUnderSustainedAttack());
    const uint32_t nAfter = Draws();
    m_pA->ProtectFlags();
    EXPECT_EQ(Draws(), nAfter);
    m_pA->SetFlag(0, nullptr);
}

// ---- the computer player's measuring step -----------------------------------------------------------------

TEST_F(ArmyDecisionsTest, TheFallBackRatioIsZeroWithoutAnOwnDivisionNearTheAttackPoint)
{
    const CPt2i A(8800, 8800);
    m_pB->SetPosition(A);
    CDivision* d = Division(m_pA, 1, 5, A - CPt2i(20, 0));
    m_pA->UpdateComputerTargets();
    EXPECT_GT(m_pA->GetFallBackRatio(), 0.0);
    // The division's figures stay in the box, but the division stands far off.
    d->SetPosition(CPt2i(100, 100));
    m_pA->UpdateComputerTargets();
    EXPECT_EQ(m_pA->GetFallBackRatio(), 0.0);
}

// ---- a computer-versus-computer battle --------------------------------------------------------------------

class ArmyDecisionsBattleTest : public testdata::InSampleTree
{
};

// The duel's two computer armies fight until one side is gone, well under the cap (they end between
// frames 1,200 and 2,100), on several seeds; a seed prints the same lines on a second run.
TEST_F(ArmyDecisionsBattleTest, TheDuelEndsWithOneSideGoneAndRunsAlikeTwice)
{
    for (const uint32_t nSeed : {1u, 3u, 4u})
    {
        // Every seed ends; seed 3 runs twice.
        std::string outs[2];
        for (std::string& out : outs)
        {
            if (nSeed != 3 && &out == &outs[1])
            {
                out = outs[0];
                continue;
            }
            CBattleRunner runner;
            std::string strError;
            ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_DUEL, nSeed, strError), BATTLE_RUNNER_DONE)
                << strError;
            char* pBuffer = nullptr;
            size_t nSize = 0;
            std::FILE* pOut = open_memstream(&pBuffer, &nSize);
            ASSERT_EQ(runner.Run(20000, 500, pOut, strError), BATTLE_RUNNER_DONE) << strError;
            std::fclose(pOut);
            out.assign(pBuffer, nSize);
            std::free(pBuffer);
            EXPECT_EQ(runner.CheckEnd(), BATTLE_CHECK_OVER) << out;
        }
        EXPECT_EQ(outs[0], outs[1]) << nSeed;
        EXPECT_NE(outs[0].find(" is gone after frame "), std::string::npos) << outs[0];
    }
}

// A division ordered to retreat while its battalions fight: every battalion takes up the flight, so
// within a few dozen frames no figure of it still fights for its army (each has deserted or died) and
// the division is out of the battle; its figures run off the field behind their army, and once the
// last of them, its leader, has left, its army has ended and its side is gone.
TEST_F(ArmyDecisionsBattleTest, ADivisionRetreatingFromAFightLeavesTheFieldAndItsArmyEnds)
{
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_DUEL, 1, strError), BATTLE_RUNNER_DONE) << strError;
    CArmy* pArmy = nullptr;
    for (CArmy* p : runner.GetSession().GetBattlefield().GetArmies())
        if (p->GetArmyId() == 0)
            pArmy = p;
    ASSERT_NE(pArmy, nullptr);
    // The duel's one division (numbered 1).
    CDivision* pDivision = nullptr;
    for (CDivision* p : pArmy->GetDivisions())
        if (p != nullptr && pDivision == nullptr)
            pDivision = p;
    ASSERT_NE(pDivision, nullptr);
    const auto fighting = [&]
    {
        for (const CBattalion* p : pDivision->GetBattalions())
            if (!p->IsOutOfBattle() && p->GetMeleeShare() > 0.0)
                return true;
        return false;
    };
    SBattleFrameReport report;
    while (!fighting())
    {
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
        ASSERT_LT(report.nFrame, 1200) << "the duel's divisions never met";
    }
    const int32_t nRetreat = report.nFrame;
    runner.GetSession().SetUp([&](CBattleSession&) { pDivision->Retreat(); });
    const auto standing = [&]
    {
        int n = 0;
        for (const CBattalion* p : pDivision->GetBattalions())
            for (const CUnit* pUnit : p->GetUnits())
                n += pUnit->IsActive() && !pUnit->IsLost() && pUnit->GetHitPoints() > 0 ? 1 : 0;
        return n;
    };
    while (report.nFrame < nRetreat + 60)
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
    EXPECT_EQ(standing(), 0);
    EXPECT_TRUE(pDivision->IsOutOfBattle());
    while (pArmy->IsActive())
    {
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
        ASSERT_LT(report.nFrame, nRetreat + 1500) << "the routed division's leader never left the field";
    }
    EXPECT_EQ(runner.CheckEnd(), BATTLE_CHECK_OVER);
    EXPECT_EQ(BATTLE_FindGoneSide(runner.GetSession().GetBattlefield()), 0);
    const CUnit* pLeader = pDivision->GetBattalions().GetAt(0)->GetUnits().GetAt(0);
    EXPECT_FALSE(pLeader->IsActive());
    EXPECT_FALSE(pLeader->IsInCells());
}

} // namespace
