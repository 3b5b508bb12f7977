// The plan executor: the committed slots of every situation, the slot orders of every group (the
// irregular rows among them), the attack orders at close quarters, the facings that get forward
// offsets, and an empty army. The army notes its calls without giving them.
#include "support/PlanHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
CPt2i ExecutorSectorCentre(const CArmy& army, int nRow, int nColumn)
{
    return army.GetSector(nRow, nColumn).GetCenter();
}

// The slot target the tables mean: the formation's slot turned by the facing, round the formation
// centre, pushed forward along the facing (east: +x, west: -x, other facings not at all).
CPt2i ExecutorSlotTarget(const CArmy& army, int nSlot, int nForward)
{
    const float f = army.GetFacing().GetDegrees();
    const int dx = f == 90.0f ? nForward : f == 270.0f ? -nForward : 0;
    return army.GetArmyFormation()->GetSlotPosition(nSlot, army.GetFacing(), 1.0f) + army.GetStartPosition() +
           army.GetAdvanceOffset() + CPt2i(dx, 0);
}

// The committed slots of each situation: with an enemy division in every band and every slot division
// on the field, exactly the committed divisions are sent at the situation's band target (type 2); the
// free ones are all shared into the groups.
TEST(PlanExecutorTest, EachSituationCommitsItsSlotsAgainstItsBandTarget)
{
    CPlanHarness h;
    CArmy& a = *h.m_pArmy;
    h.Stand(1);
    CDivision* e01 = h.Place(h.m_pEnemy, 1, ExecutorSectorCentre(a, 0, 8), 4);
    CDivision* e23 = h.Place(h.m_pEnemy, 2, ExecutorSectorCentre(a, 2, 8), 4);
    CDivision* e45 = h.Place(h.m_pEnemy, 3, ExecutorSectorCentre(a, 5, 8), 4);
    for (int n = 0; n <= 11; ++n)
        h.Place(h.m_pArmy, n, CPt2i(600 + 100 * n, 1000 + 600 * n), 4);
    const struct
    {
        int nSituation;
        CDivision* pTarget;
        std::vector<int> committed;
    } cases[] = {{4, e23, {8, 4, 3, 5, 1}},
                 {64, e01, {2, 5, 9}},
                 {128, e45, {3, 6, 10}},
                 {256, e01, {2, 8, 9, 5, 4}},
                 {512, e45, {3, 6, 10, 1, 4}}};
    for (const auto& c : cases)
    {
        h.m_pArmy->ClearCalls();
        a.SetSituationCode(c.nSituation);
        a.ExecuteFormationPlan();
        std::vector<int> sent;
        for (const SPlanCall& call : h.m_pArmy->PlanCallsOf(EPlanCall::ToDivision))
        {
            EXPECT_EQ(call.nTarget, c.pTarget->GetNumber()) << c.nSituation;
            EXPECT_EQ(call.nType, 2) << c.nSituation;
            sent.push_back(call.nDivision);
        }
        std::vector<int> expected = c.committed;
        std::sort(expected.begin(), expected.end());
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, expected) << c.nSituation;
        // Every other free division got a slot order (0, 7 and 11 none).
        EXPECT_EQ(h.m_pArmy->PlanCallsOf(EPlanCall::AdvanceTo).size(), 9 - expected.size()) << c.nSituation;
    }
}

// A missing or out-of-battle committed slot is skipped; with one committed division left the free
// division nearest the plan target joins the attack.
TEST(PlanExecutorTest, AMissingSlotIsSkippedAndALoneAttackerGetsTheNearestFreeDivision)
{
    CPlanHarness h;
    CArmy& a = *h.m_pArmy;
    h.Stand(1);
    const CPt2i target = ExecutorSectorCentre(a, 5, 8);
    h.Place(h.m_pEnemy, 1, target, 4);
    h.Place(h.m_pArmy, 3, target - CPt2i(2000, 0), 4);
    h.Place(h.m_pArmy, 6, target - CPt2i(1000, 0), 4)->SetOutOfBattle(true);
    h.Place(h.m_pArmy, 10, target - CPt2i(1500, 0), 4);
    h.Place(h.m_pArmy, 2, target - CPt2i(500, 0), 4);
    a.SetSituationCode(128);
    a.ExecuteFormationPlan();
    std::vector<int> sent;
    for (const SPlanCall& call : h.m_pArmy->PlanCallsOf(EPlanCall::ToDivision))
        sent.push_back(call.nDivision);
    std::sort(sent.begin(), sent.end());
    // 3 and 10 committed (two: no extra attacker); 6 is out of battle, so it stays free and ends in the
    // attack list (the sharing skips it); 2 is shared into the right group.
    EXPECT_EQ(sent, (std::vector<int>{3, 6, 10}));
    h.m_pArmy->ClearCalls();
    for (int n : {6, 10})
    {
        // Out of battle and not on the field: neither committed nor free.
        h.m_pArmy->FindDivision(n)->SetOutOfBattle(true);
        h.m_pArmy->FindDivision(n)->SetArrivalFrame(900);
    }
    a.ExecuteFormationPlan();
    sent.clear();
    for (const SPlanCall& call : h.m_pArmy->PlanCallsOf(EPlanCall::ToDivision))
        sent.push_back(call.nDivision);
    std::sort(sent.begin(), sent.end());
    // Only 3 committed: the nearest free division (2) joins it.
    EXPECT_EQ(sent, (std::vector<int>{2, 3}));
}

// The slot orders: slot, forward offset and order type by list index (the fourth entry for every
// later index; slot -1: no order).
struct SExpectedSlot
{
    int nSlot;
    int nForward;
    int nType;
};

struct SGroupCase
{
    int nSituation;
    int nBand; // the group's band: 0 rows 0-1 (left), 1 centre, 2 rows 4-5 (right)
    std::vector<int> committed;
    SExpectedSlot aSlots[4];
};

const SGroupCase GROUP_CASES[] = {
    {64, 1, {2, 5, 9}, {{8, 0, 128}, {4, 0, 512}, {5, 0, 512}, {5, 0, 512}}},
    {64, 2, {2, 5, 9}, {{6, 0, 128}, {10, 0, 512}, {-1, 0, 0}, {-1, 0, 0}}},
    {64, 0, {2, 5, 9}, {{2, 0, 128}, {9, 0, 512}, {9, 0, 512}, {9, 0, 512}}},
    {128, 1, {3, 6, 10}, {{1, 0, 128}, {4, 0, 512}, {8, 0, 512}, {8, 0, 512}}},
    {128, 0, {3, 6, 10}, {{2, 0, 128}, {9, 0, 128}, {9, 0, 128}, {9, 0, 128}}},
    {128, 2, {3, 6, 10}, {{3, 0, 128}, {10, 0, 512}, {10, 0, 512}, {10, 0, 512}}},
    {4, 2, {8, 4, 3, 5, 1}, {{6, 400, 128}, {10, 200, 512}, {10, 200, 512}, {10, 200, 512}}},
    {4, 0, {8, 4, 3, 5, 1}, {{4, 400, 128}, {5, 200, 128}, {5, 200, 128}, {5, 200, 128}}},
    {4, 1, {8, 4, 3, 5, 1}, {{1, 200, 128}, {3, 200, 512}, {8, 200, 512}, {8, 200, 512}}},
    {256, 1, {2, 8, 9, 5, 4}, {{1, 700, 128}, {4, 500, 512}, {5, 300, 512}, {5, 300, 512}}},
    {256, 2, {2, 8, 9, 5, 4}, {{6, 0, 128}, {10, 0, 512}, {10, 0, 512}, {10, 0, 512}}},
    {256, 0, {2, 8, 9, 5, 4}, {{2, 0, 128}, {9, 0, 512}, {9, 0, 512}, {9, 0, 512}}},
    {512, 1, {3, 6, 10, 1, 4}, {{1, 700, 128}, {1, 500, 512}, {8, 300, 512}, {8, 300, 512}}},
    {512, 0, {3, 6, 10, 1, 4}, {{4, 0, 128}, {5, 0, 128}, {5, 0, 128}, {5, 0, 128}}},
    {512, 2, {3, 6, 10, 1, 4}, {{6, 0, 128}, {10, 0, 512}, {10, 0, 512}, {10, 0, 512}}},
    {1024, 2, {}, {{6, 0, 128}, {10, 0, 512}, {3, 0, 512}, {3, 0, 512}}},
    {1024, 0, {}, {{9, 0, 128}, {5, 0, 512}, {2, 0, 512}, {2, 0, 512}}},
    {1024, 1, {}, {{4, 0, 128}, {1, 0, 512}, {4, 0, 512}, {4, 0, 512}}},
    {2048, 1, {}, {{4, 0, 128}, {1, 0, 512}, {4, 0, 512}, {4, 0, 512}}},
};

// One enemy division in the group's band (in the own half, column 4, so that situations 1024 and 2048
// find their plan target too) and six free divisions in a row towards it: the nearest joins the
// attack as the extra attacker, the next ones fill the group in the sharing's rounds (as many as the
// situation's rounds give the group), the rest join the attack. The group is walked most advanced
// (largest x, facing 90) first.
TEST(PlanExecutorTest, EachGroupGetsTheSlotOrdersOfItsSituation)
{
    // The rounds each group gets in the sharing (left, centre, right) by situation.
    const auto rounds = [](int s, int band) -> int
    {
        switch (s)
        {
        case 4:
            return band == 1 ? 2 : 6;
        case 64:
            return band == 0 ? 2 : 5;
        case 128:
            return band == 0 ? 4 : band == 1 ? 5 : 3;
        case 256:
        case 512:
            return 4;
        default:
            return 5;
        }
    };
    for (const SGroupCase& c : GROUP_CASES)
    {
        CPlanHarness h;
        CArmy& a = *h.m_pArmy;
        h.Stand(1);
        const CPt2i enemy = ExecutorSectorCentre(a, 2 * c.nBand + (c.nBand == 0 ? 0 : 1), 4);
        h.Place(h.m_pEnemy, 1, enemy, 4);
        std::vector<int> numbers;
        for (int n : {1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 16})
            if (std::find(c.committed.begin(), c.committed.end(), n) == c.committed.end())
                numbers.push_back(n);
        // Six divisions at x 300, 450, ... (the last nearest to the enemy).
        for (int i = 0; i < 6; ++i)
            h.Place(h.m_pArmy, numbers[static_cast<size_t>(i)], CPt2i(300 + 150 * i, enemy.y), 4);
        a.SetSituationCode(c.nSituation);
        a.ExecuteFormationPlan();
        const int nGroup = std::min(rounds(c.nSituation, c.nBand), 5);
        std::vector<SPlanCall> expected;
        for (int i = 0; i < nGroup; ++i)
        {
            const SExpectedSlot& slot = c.aSlots[std::min(i, 3)];
            const int nNumber = numbers[static_cast<size_t>(4 - i)];
            if (slot.nSlot >= 0)
                expected.push_back(PlanAdvanceTo(nNumber, 4, ExecutorSlotTarget(a, slot.nSlot, slot.nForward),
                                                 800, 1200, 1600, 0, slot.nType));
        }
        EXPECT_EQ(h.m_pArmy->PlanCallsOf(EPlanCall::AdvanceTo), expected)
            << "situation " << c.nSituation << " band " << c.nBand;
    }
}

// Situation 1024 at close quarters, no enemy division to share for: every free division is in the attack
// list; each strikes the attack point (type 1, facing -2, spread 50) and then gets the slot orders behind
// slots 8, 6, 4 and 8 further back, in ascending y. Only facings near 90 and 270 push the slot targets
// along the facing: near 0 or 180, or on a diagonal, the targets are the plain slots.
TEST(PlanExecutorTest, AtCloseQuartersTheAttackListStrikesThenTakesItsSlotsInAscendingY)
{
    for (float fFacing : {90.0f, 270.0f, 0.0f, 180.0f, 45.0f, 95.0f})
    {
        CPlanHarness h;
        CArmy& a = *h.m_pArmy;
        a.SetFacing(COrientation::FromDegrees(fFacing));
        a.InitSectors();
        h.Stand(1);
        const int anNumbers[5] = {9, 2, 12, 5, 3};
        for (int i = 0; i < 5; ++i)
            h.Place(h.m_pArmy, anNumbers[i], CPt2i(3000 + 50 * i, 4000 - 100 * i), 4);
        h.m_pEnemy->SetPosition(CPt2i(3300, 3900));
        a.SetSituationCode(1024);
        a.ExecuteFormationPlan();
        std::vector<SPlanCall> expected;
        const int anYOrder[5] = {3, 5, 12, 2, 9}; // ascending y
        for (int n : anYOrder)
            expected.push_back(PlanOrder(n, 1, CPt2i(3300, 3900), -2, 50));
        const SExpectedSlot slots[4] = {{8, -300, 2}, {6, -300, 2}, {4, -300, 2}, {8, -500, 2}};
        for (int i = 0; i < 5; ++i)
        {
            const SExpectedSlot& s = slots[std::min(i, 3)];
            const float f = fFacing == 95.0f ? 90.0f : fFacing; // 95 is within 11.25 of 90
            const int nForward = f == 90.0f || f == 270.0f ? s.nForward : 0;
            CPt2i point = a.GetArmyFormation()->GetSlotPosition(s.nSlot, a.GetFacing(), 1.0f) +
                          a.GetStartPosition() + a.GetAdvanceOffset();
            point.x += f == 90.0f ? nForward : f == 270.0f ? -nForward : 0;
            expected.push_back(PlanAdvanceTo(anYOrder[i], 4, point, 800, 1200, 1600, 0, 2));
        }
        EXPECT_EQ(h.m_pArmy->PlanCallsBut(EPlanCall::Execute), expected) << fFacing;
    }
}

// An army without arrived divisions besides 0, 7, 11 and 17..24 orders nothing, except what situation 2
// (AI mode 1) and situation 4096 (the nearest enemies) give.
TEST(PlanExecutorTest, AnEmptyArmyOrdersNothingButWhatSituations2And4096Give)
{
    for (int s : {1, 2, 4, 64, 128, 256, 512, 1024, 2048, 4096, 77})
    {
        CPlanHarness h;
        CArmy& a = *h.m_pArmy;
        h.Stand(1);
        h.Place(h.m_pEnemy, 1, CPt2i(5000, 4000), 4);
        for (int n : {0, 7, 11, 17, 23})
            h.Place(h.m_pArmy, n, CPt2i(1000 + 100 * n, 4000), 4);
        h.Place(h.m_pArmy, 14, CPt2i(2000, 4000), 4, 800); // still to arrive
        h.m_pEnemy->SetPosition(CPt2i(2000, 4100));       // close quarters, were anything in the attack
        a.SetSituationCode(s);
        a.ExecuteFormationPlan();
        std::vector<SPlanCall> calls = h.m_pArmy->PlanCallsBut(EPlanCall::Execute);
        if (s == 2)
        {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front(), PlanCall(EPlanCall::SwitchToMode1));
            EXPECT_EQ(a.GetAIMode(), 1);
        }
        else if (s == 4096)
        {
            // The nearest enemies: every division but the general's (7, 11, 14, 17 and 23).
            std::vector<int> sent;
            for (const SPlanCall& c : calls)
            {
                EXPECT_EQ(c.eKind, EPlanCall::ToDivision);
                sent.push_back(c.nDivision);
            }
            EXPECT_EQ(sent.size(), 5u);
        }
        else
        {
            EXPECT_TRUE(calls.empty()) << s;
        }
    }
}
} // namespace
