// The special formations' slot-group executors: every executor's rows read back from the recorded
// calls for every special type, division presence, temperament and aggressiveness; the irregular rows
// and the absence rules written out by hand; the facing rule; the follow blocks' latch; formation 103's
// phase machine. The army notes its calls without giving them unless a test says so.
#include "support/PlanHarness.h"

#include "battle/SimState.h"
#include "plans/SpecialSlotTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// The slot target the rows mean: the formation's slot turned by the facing, round the formation centre,
// pushed by the offset (east facing: forward +x, lateral +y; west: both negated; any other facing: none).
CPt2i Target(const CArmy& a, int nSlot, int nLateral, int nForward)
{
    const float f = a.GetFacing().GetDegrees();
    const CPt2i push = f == 90.0f ? CPt2i(nForward, nLateral) : f == 270.0f ? CPt2i(-nForward, -nLateral) : CPt2i(0, 0);
    return a.GetArmyFormation()->GetSlotPosition(nSlot, a.GetFacing(), 1.0f) + a.GetStartPosition() +
           a.GetAdvanceOffset() + push;
}

SPlanCall Move(const CArmy& a, int nSlot, int nLateral, int nForward, int nSide, int nDistance, int nFacing, int nType,
               bool bFlag)
{
    return PlanMoveTo(nSlot, nSide, Target(a, nSlot, nLateral, nForward), nDistance, nFacing, nType, bFlag);
}

SPlanCall Adv(const CArmy& a, int nSlot, int nLateral, int nForward, int nMode, int r1, int r2, int r3, int nFacing,
              int nType, bool bFlag)
{
    SPlanCall c = PlanAdvanceTo(nSlot, nMode, Target(a, nSlot, nLateral, nForward), r1, r2, r3, nFacing, nType);
    c.nValue = bFlag ? 1 : 0;
    return c;
}

// What the situation of a table case is: the divisions standing, the temperament, the aggressiveness.
struct SSituation
{
    std::set<int> present;
    int nTemperament;
    int nAggressiveness;
};

bool Holds(const SSlotWhen& w, const SSituation& s)
{
    auto in = [&](int n) { return s.present.count(n) != 0; };
    switch (w.eKind)
    {
    case ESlotWhen::Always:
        return true;
    case ESlotWhen::BothPresent:
        return in(w.nA) && in(w.nB);
    case ESlotWhen::OnlyFirstPresent:
        return in(w.nA) && !in(w.nB);
    case ESlotWhen::BothAbsent:
        return !in(w.nA) && !in(w.nB);
    case ESlotWhen::AnyPresent:
        return in(w.nA) || in(w.nB);
    case ESlotWhen::NotBothPresent:
        return !(in(w.nA) && in(w.nB)) && (w.nAlsoAbsent < 0 || !in(w.nAlsoAbsent));
    case ESlotWhen::Aggressive:
        return s.nAggressiveness > 1;
    case ESlotWhen::NotAggressive:
        return s.nAggressiveness <= 1;
    case ESlotWhen::BoldnessIs:
        return s.nTemperament == w.nA;
    case ESlotWhen::BoldnessNot:
        return s.nTemperament != w.nA;
    }
    return false;
}

// The calls a table's rows give for the type in the situation, with no enemy anywhere (a follow block
// then takes its fall-back Move).
std::vector<SPlanCall> Expected(const CArmy& a, std::span<const SSlotRow> rows, int nType, const SSituation& s)
{
    std::vector<SPlanCall> out;
    for (const SSlotRow& row : rows)
    {
        if (row.nType != nType || !Holds(row.when, s))
            continue;
        for (int8_t nSlot : row.slots.an)
        {
            if (nSlot < 0)
                break;
            if (s.present.count(nSlot) == 0)
                continue;
            int nMode = row.nMode;
            int nFacing = row.nFacing;
            for (const SSideRow& side : SLOTS_SIDE_TABLE)
                if (side.bFirstPresent == (s.present.count(row.when.nA) != 0) &&
                    side.bSecondPresent == (s.present.count(row.when.nB) != 0))
                {
                    nMode = nMode == SLOT_FROM_SIDE_TABLE ? side.nMode : nMode;
                    nFacing = nFacing == SLOT_FROM_SIDE_TABLE ? side.nFacing : nFacing;
                }
            const int16_t* d = row.anDistances;
            const bool bFlag = row.nFlag != 0;
            switch (row.eOp)
            {
            case ESlotOp::Move:
                out.push_back(Move(a, nSlot, row.nLateral, row.nForward, nMode, d[0], nFacing, row.nOrderType, bFlag));
                break;
            case ESlotOp::Advance:
                out.push_back(Adv(a, nSlot, row.nLateral, row.nForward, nMode, d[0], d[1], d[2], nFacing,
                                  row.nOrderType, bFlag));
                break;
            case ESlotOp::SideAdvance:
            {
                SPlanCall c = Adv(a, nSlot, row.nLateral, row.nForward, nMode, d[0], d[1], d[2], nFacing,
                                  row.nOrderType, bFlag);
                c.eKind = EPlanCall::AdvanceSide;
                out.push_back(c);
                break;
            }
            case ESlotOp::Order:
                out.push_back(PlanOrder(nSlot, row.nOrderType, Target(a, nSlot, row.nLateral, row.nForward), 0, 20));
                break;
            case ESlotOp::Follow:
                out.push_back(Move(a, nSlot, -200, -300, row.nMode, 300, 7, 512, false));
                break;
            }
        }
    }
    return out;
}

using Executor = void (CArmy::*)();
struct SExecutorCase
{
    const SSlotExecutor* pTable;
    Executor pRun;
};
const SExecutorCase EXECUTORS[] = {
    {&SLOTS_ADVANCE_3610, &CArmy::SpecialAdvanceSlots3610},  {&SLOTS_ADVANCE_259, &CArmy::SpecialAdvanceSlots259},
    {&SLOTS_ADVANCE_148, &CArmy::SpecialAdvanceSlots148},    {&SLOTS_WITHDRAW_259, &CArmy::SpecialWithdrawSlots259},
    {&SLOTS_WITHDRAW_3610, &CArmy::SpecialWithdrawSlots3610}, {&SLOTS_WITHDRAW_148, &CArmy::SpecialWithdrawSlots148},
};

// The special types with rows (103 apart: the advance executors run its phase machine).
const int SPECIAL_TYPES[] = {-999, -998, -997, -996, -995, -994, -993, -992, -991, -989,
                             -988, -987, -986, -985, -984, 102, 103};

// Every slot division 0..11 of the army on the field, 300 apart, far from the enemy.
class SpecialSlotsTest : public ::testing::Test
{
protected:
    SpecialSlotsTest()
    {
        for (int n = 0; n <= 11; ++n)
            m_apDivision[n] = h.Place(h.m_pArmy, n, CPt2i(1200 + 50 * n, 2000 + 300 * n), 2);
        h.Stand(-999);
    }

    // The divisions of the set stand; the others are out of battle.
    void StandOnly(const std::set<int>& present)
    {
        for (int n = 0; n <= 11; ++n)
            m_apDivision[n]->SetOutOfBattle(present.count(n) == 0);
    }

    std::vector<SPlanCall> Run(Executor pRun)
    {
        h.m_pArmy->ClearCalls();
        (h.m_pArmy->*pRun)();
        return h.m_pArmy->m_PlanCalls;
    }

    CPlanHarness h;
    CArmy& a = *h.m_pArmy;
    CDivision* m_apDivision[12] = {};
};

std::set<int> AllBut(std::initializer_list<int> absent)
{
    std::set<int> s;
    for (int n = 0; n <= 11; ++n)
        s.insert(n);
    for (int n : absent)
        s.erase(n);
    return s;
}

// Every executor and special type, over the presence patterns the conditions name, temperaments 1 to
// 3 and aggressiveness 1 and 2: the recorded calls are the table's rows, in order, at their targets.
TEST_F(SpecialSlotsTest, EveryExecutorGivesItsTableRowsForEveryTypeAndSituation)
{
    const std::vector<std::set<int>> patterns = {
        AllBut({}),     AllBut({1}),     AllBut({2}),    AllBut({3}),    AllBut({4}),       AllBut({5}),
        AllBut({6}),    AllBut({8}),     AllBut({9}),    AllBut({10}),   AllBut({5, 9}),    AllBut({6, 10}),
        AllBut({2, 5}), AllBut({3, 6}),  AllBut({1, 8}), AllBut({8, 4}), AllBut({3, 2}),    AllBut({1, 3}),
        AllBut({1, 2}), AllBut({1, 3, 2}), AllBut({1, 2, 3, 4, 5, 6, 8, 9, 10})};
    int nCompared = 0;
    for (const SExecutorCase& ex : EXECUTORS)
        for (int nType : SPECIAL_TYPES)
        {
            if (nType == 103 && ex.pTable->ePhase != EPhaseMachine::None)
                continue;
            h.Stand(nType);
            for (const std::set<int>& present : patterns)
                for (int nTemperament = 1; nTemperament <= 3; ++nTemperament)
                    for (int nAggressiveness = 1; nAggressiveness <= 2; ++nAggressiveness)
                    {
                        StandOnly(present);
                        a.SetTemperament(nTemperament);
                        a.SetAggressivenessLevel(nAggressiveness);
                        const SSituation s{present, nTemperament, nAggressiveness};
                        const std::vector<SPlanCall> expected = Expected(a, ex.pTable->rows, nType, s);
                        ASSERT_EQ(Run(ex.pRun), expected)
                            << ex.pTable->pszName << " type " << nType << " temperament " << nTemperament
                            << " aggressiveness " << nAggressiveness << " absent " << 12 - present.size();
                        nCompared += static_cast<int>(expected.size());
                    }
        }
    EXPECT_GT(nCompared, 0);
}

// Types without rows order nothing from any executor: 91 (which shares -984's wrapper), -990 and a
// plain type; 103 gives nothing from the wing withdrawal executors.
TEST_F(SpecialSlotsTest, TypesWithoutRowsOrderNothing)
{
    for (int nType : {91, -990, 1})
    {
        h.Stand(nType);
        for (const SExecutorCase& ex : EXECUTORS)
            EXPECT_TRUE(Run(ex.pRun).empty()) << ex.pTable->pszName << " type " << nType;
    }
    h.Stand(103);
    EXPECT_TRUE(Run(&CArmy::SpecialWithdrawSlots259).empty());
    EXPECT_TRUE(Run(&CArmy::SpecialWithdrawSlots3610).empty());
    for (int nType : {-998, -997, -992, -990})
    {
        h.Stand(nType);
        EXPECT_TRUE(Run(&CArmy::SpecialAdvanceSlots148).empty()) << nType;
    }
}

// Facing 45 degrees: every offset vanishes, every division goes to its plain slot place (-991's 700 and
// 800 back too); facing 270 turns the offsets the other way.
TEST_F(SpecialSlotsTest, OffsetsVanishAwayFromTheTwoFacingsAndTurnWithThem)
{
    h.Stand(-991);
    a.SetFacing(COrientation::FromDegrees(45.0f));
    const std::vector<SPlanCall> calls = Run(&CArmy::SpecialWithdrawSlots259);
    ASSERT_EQ(calls.size(), 3u);
    for (const SPlanCall& c : calls)
        EXPECT_EQ(c.point, Target(a, c.nDivision, 0, 0)) << c.nDivision;
    h.Stand(-986);
    a.SetTemperament(1);
    for (const SPlanCall& c : Run(&CArmy::SpecialWithdrawSlots3610))
        EXPECT_EQ(c.point, Target(a, c.nDivision, 0, 0)) << c.nDivision;
    a.SetFacing(COrientation::FromDegrees(270.0f));
    h.Stand(-997);
    const std::vector<SPlanCall> west = Run(&CArmy::SpecialAdvanceSlots3610);
    ASSERT_EQ(west.size(), 3u);
    EXPECT_EQ(west[0].point, a.GetArmyFormation()->GetSlotPosition(3, a.GetFacing(), 1.0f) + a.GetStartPosition() +
                                 CPt2i(-300, -200));
}

// The Parts' irregular rows, written out: the wings are not mirror images.
TEST_F(SpecialSlotsTest, TheWingExecutorsAreNotMirrorImages)
{
    // -991: both move the first slot of their wing 300 to the right.
    h.Stand(-991);
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots3610)[1], Adv(a, 3, 300, 500, 1, 200, 400, 400, 0, 2, false));
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots259)[1], Adv(a, 2, 300, 500, 1, 200, 400, 400, 0, 2, false));
    // -998: both order their wing with lateral -300 and scatter 20.
    h.Stand(-998);
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots3610)[0], PlanOrder(3, 2, Target(a, 3, -300, 1000), 0, 20));
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots259)[0], PlanOrder(2, 2, Target(a, 2, -300, 1000), 0, 20));
    // 102: slots 6 and 3 on the right, 5 and 9 on the left.
    h.Stand(102);
    const std::vector<SPlanCall> right = Run(&CArmy::SpecialAdvanceSlots3610);
    const std::vector<SPlanCall> left = Run(&CArmy::SpecialAdvanceSlots259);
    ASSERT_EQ(right.size(), 2u);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(right[0].nDivision, 6);
    EXPECT_EQ(right[1].nDivision, 3);
    EXPECT_EQ(left[0].nDivision, 5);
    EXPECT_EQ(left[1].nDivision, 9);
    // -994, -992 and -988: the last slot's flag is 0 on the right and 1 on the left.
    for (int nType : {-994, -992, -988})
    {
        h.Stand(nType);
        EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots3610).back().nValue, 0) << nType;
        EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots259).back().nValue, 1) << nType;
    }
    // -987 at temperament 3: nothing on the left; the right moves 3 and advances 6 and 10.
    h.Stand(-987);
    a.SetTemperament(3);
    EXPECT_TRUE(Run(&CArmy::SpecialWithdrawSlots259).empty());
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots3610),
              (std::vector<SPlanCall>{Move(a, 3, 0, -300, 1, 300, 0, 128, false),
                                      Adv(a, 6, 0, -300, 3, 300, 600, 600, 0, 512, false),
                                      Adv(a, 10, 0, -300, 2, 300, 600, 600, 0, 2, false)}));
    // -986 at temperament 1: the right's targets lie in front of its slots.
    h.Stand(-986);
    a.SetTemperament(1);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots3610),
              (std::vector<SPlanCall>{Move(a, 3, 100, 200, 0, 200, 7, 128, false),
                                      Move(a, 10, 0, 300, 2, 300, 7, 512, false)}));
}

// The absence rules, written out.
TEST_F(SpecialSlotsTest, AbsentDivisionsChooseTheRows)
{
    // -998 with only division 9 of the pair: facing 7 and type 512, not the pair's 6 and 2.
    h.Stand(-998);
    StandOnly(AllBut({5}));
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots259),
              (std::vector<SPlanCall>{Move(a, 9, 0, -300, 0, 300, 7, 512, false)}));
    // -985 with 5 out of battle and 9 never there: division 2 pulls back (150, -150), distance 150.
    h.Stand(-985);
    StandOnly(AllBut({5}));
    h.m_pArmy->GetDivisions().Remove(m_apDivision[9]);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots259),
              (std::vector<SPlanCall>{Move(a, 2, 150, -150, 0, 150, 7, 512, false)}));
    h.m_pArmy->GetDivisions().Add(m_apDivision[9]);
    // -984: division 9's two rows by divisions 2 and 5, both with the flag.
    h.Stand(-984);
    StandOnly(AllBut({2, 5}));
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots259),
              (std::vector<SPlanCall>{Move(a, 9, 300, -100, 1, 300, 0, 2, true)}));
    StandOnly(AllBut({2}));
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots259).back(), Move(a, 9, 100, -200, 0, 200, 0, 2, true));
    // -996's centre: division 4 only when 1 and 8 are both absent; -993's division 1 when 8 or 4 is.
    h.Stand(-996);
    StandOnly(AllBut({1}));
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots148), (std::vector<SPlanCall>{Move(a, 8, 0, -400, 1, 400, 0, 512, false)}));
    StandOnly(AllBut({1, 8}));
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots148), (std::vector<SPlanCall>{Move(a, 4, 0, -400, 1, 400, 0, 512, false)}));
    h.Stand(-993);
    StandOnly(AllBut({}));
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots148).size(), 2u);
    StandOnly(AllBut({4}));
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots148).back(), Move(a, 1, 0, -400, 1, 400, 0, 512, false));
}

// -992's centre takes the side mode of the missing wing division; division 4 only without division 1.
TEST_F(SpecialSlotsTest, TheCentreOf992TakesTheSideOfTheMissingWingDivision)
{
    h.Stand(-992);
    const struct
    {
        std::set<int> present;
        std::vector<SPlanCall> expected;
    } cases[] = {
        {AllBut({}),
         {Move(a, 3, -300, 0, 2, 300, 2, 128, false), Move(a, 2, 300, 0, 0, 300, 6, 128, false),
          Move(a, 8, 0, -300, 1, 300, 0, 512, false)}},
        {AllBut({3}), {Move(a, 2, 300, 0, 0, 300, 6, 128, false), Move(a, 1, 0, -300, 2, 300, 2, 128, false),
                       Move(a, 8, 0, -300, 1, 300, 0, 512, false)}},
        {AllBut({2}), {Move(a, 3, -300, 0, 2, 300, 2, 128, false), Move(a, 1, 0, -300, 0, 300, 6, 128, false),
                       Move(a, 8, 0, -300, 1, 300, 0, 512, false)}},
        {AllBut({3, 2}), {Move(a, 1, 0, -300, 1, 300, 0, 128, false), Move(a, 8, 0, -300, 1, 300, 0, 512, false)}},
        {AllBut({3, 1}), {Move(a, 2, 300, 0, 0, 300, 6, 128, false), Move(a, 4, 0, -300, 2, 300, 0, 512, false),
                          Move(a, 8, 0, -300, 1, 300, 0, 512, false)}},
        {AllBut({2, 1}), {Move(a, 3, -300, 0, 2, 300, 2, 128, false), Move(a, 4, 0, -300, 0, 300, 0, 512, false),
                          Move(a, 8, 0, -300, 1, 300, 0, 512, false)}},
        {AllBut({3, 2, 1}), {Move(a, 4, 0, -300, 1, 300, 0, 512, false), Move(a, 8, 0, -300, 1, 300, 0, 512, false)}},
    };
    for (const auto& c : cases)
    {
        StandOnly(c.present);
        EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots148), c.expected) << 12 - c.present.size();
    }
}

// The centre's -987 by temperament, 103's plain slot for division 1 (a side advance), -986's one row
// with order type 8 and the flag.
TEST_F(SpecialSlotsTest, TheCentreWithdrawalsIrregularRows)
{
    h.Stand(-987);
    a.SetTemperament(1);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots148)[1], Move(a, 4, 0, -300, 1, 300, 0, 512, false));
    a.SetTemperament(2);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots148)[1], Adv(a, 4, 0, -100, 1, 100, 400, 400, 0, 512, false));
    h.Stand(103);
    const std::vector<SPlanCall> calls = Run(&CArmy::SpecialWithdrawSlots148);
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[3].eKind, EPlanCall::AdvanceSide);
    EXPECT_EQ(calls[3].nDivision, 1);
    EXPECT_EQ(calls[3].point, Target(a, 1, 0, 0));
    h.Stand(-986);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots148)[0], Move(a, 1, 0, -400, 1, 200, 0, 8, true));
    h.Stand(-985);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots148).size(), 1u);
}

// A formation derived from a special one plays its root's rows; a missing slot skips itself only.
TEST_F(SpecialSlotsTest, ADerivedFormationPlaysItsRootsRowsAndAMissingSlotOnlyItself)
{
    h.Stand(-997);
    CArmyFormation* pPhase = h.AddFormation(5001);
    pPhase->SetBaseId(-997);
    a.SetArmyFormation(pPhase);
    StandOnly(AllBut({6}));
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots3610),
              (std::vector<SPlanCall>{Move(a, 3, 200, 300, 1, 300, 0, 2, false),
                                      Move(a, 10, 200, 900, 0, 300, 0, 2, true)}));
}

// The scatter orders of -998 draw two values each, in OrderDivision.
TEST_F(SpecialSlotsTest, TheScatterOrdersDrawTwoValuesEach)
{
    h.Stand(-998);
    h.m_pArmy->m_bPassOn = true;
    const uint32_t nBefore = h.m_Streams.nCount;
    Run(&CArmy::SpecialAdvanceSlots259);
    EXPECT_EQ(h.m_Streams.nCount - nBefore, 6u);
    StandOnly(AllBut({5}));
    const uint32_t nSecond = h.m_Streams.nCount;
    Run(&CArmy::SpecialAdvanceSlots259);
    EXPECT_EQ(h.m_Streams.nCount - nSecond, 4u);
}

// ---- the follow blocks ---------------------------------------------------------------------------------
SPlanCall Follow(int nDivision, int nEnemy, int nType)
{
    SPlanCall c = PlanToDivision(nDivision, nEnemy, nType);
    c.eKind = EPlanCall::Follow;
    c.nValue = 300;
    c.nFacing = 0;
    return c;
}

class SpecialFollowTest : public SpecialSlotsTest
{
protected:
    SpecialFollowTest()
    {
        h.Stand(-992);
        a.SetAggressivenessLevel(2);
    }
    // An enemy division (not the general's) in the rows 0-1 zone, nShift from its centre along it.
    CDivision* EnemyInRows01(int nNumber, int nShift)
    {
        return h.Place(h.m_pEnemy, nNumber, a.GetZone(7).GetCenter() + CPt2i(nShift, 0), 2);
    }
};

// -992's first aggressive call without an enemy in the zone gives the fall-back Move; a later call
// latches the enemy there and keeps it, also when a nearer one comes and after a switch to -995.
TEST_F(SpecialFollowTest, TheFirstEnemyFoundIsFollowedFromThenOn)
{
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots259)[0], Move(a, 5, -200, -300, 0, 300, 7, 512, false));
    EXPECT_EQ(a.GetLiveFollowedEnemy(0), nullptr);
    CDivision* pFirst = EnemyInRows01(3, 2000);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots259)[0], Follow(5, 3, 2));
    EnemyInRows01(4, 0);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots259)[0], Follow(5, 3, 2));
    h.Stand(-995);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots259)[0], Follow(5, 3, 512));
    EXPECT_EQ(a.GetLiveFollowedEnemy(0), pFirst);
    // The other wing keeps its own: nothing in rows 4-5, so division 6 takes its fall-back.
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots3610)[0], Move(a, 6, -200, -300, 1, 300, 7, 512, false));
    EXPECT_EQ(a.GetLiveFollowedEnemy(1), nullptr);
}

// A latched enemy that has left the battle is dropped before it is read: the block searches again (the
// other enemy of the zone), and with none left takes its fall-back.
TEST_F(SpecialFollowTest, ALatchedEnemyThatLeftTheBattleIsDropped)
{
    CDivision* pFirst = EnemyInRows01(3, 0);
    CDivision* pSecond = EnemyInRows01(4, 2000);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots259)[0], Follow(5, 3, 2));
    pFirst->SetOutOfBattle(true);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots259)[0], Follow(5, 4, 2));
    pSecond->SetOutOfBattle(true);
    EXPECT_EQ(Run(&CArmy::SpecialWithdrawSlots259)[0], Move(a, 5, -200, -300, 0, 300, 7, 512, false));
    EXPECT_EQ(a.GetLiveFollowedEnemy(0), nullptr);
}

// The latch is battle state: it changes the army's hash, and a copied battle follows the same enemy.
TEST_F(SpecialFollowTest, TheLatchIsInTheHashAndTheCopy)
{
    EnemyInRows01(3, 0);
    const uint64_t nBefore = SIMSTATE_Hash(a);
    Run(&CArmy::SpecialWithdrawSlots259);
    EXPECT_NE(SIMSTATE_Hash(a), nBefore);

    CPlanHarness other;
    for (int n = 0; n <= 11; ++n)
        other.Place(other.m_pArmy, n, CPt2i(1200 + 50 * n, 2000 + 300 * n), 2);
    // Enemy 3 farther from the zone's centre than enemy 4: a search would take 4, the copied latch keeps 3.
    other.Place(other.m_pEnemy, 3, a.GetZone(7).GetCenter() + CPt2i(2000, 0), 2);
    other.Place(other.m_pEnemy, 4, a.GetZone(7).GetCenter(), 2);
    CSimRefs refs(other.m_Field, h.m_Field);
    CSimCopy copy(refs);
    CArmy::VisitSimState(copy, static_cast<CArmy&>(*other.m_pArmy), static_cast<const CArmy&>(a));
    other.Stand(-992);
    other.m_pArmy->ClearCalls();
    other.m_pArmy->SpecialWithdrawSlots259();
    ASSERT_FALSE(other.m_pArmy->m_PlanCalls.empty());
    EXPECT_EQ(other.m_pArmy->m_PlanCalls[0], Follow(5, 3, 2));
}

// ---- formation 103's phase machine ----------------------------------------------------------------------
class PhaseMachineTest : public SpecialSlotsTest
{
protected:
    PhaseMachineTest()
    {
        h.Stand(103);
        m_pRoot = a.GetArmyFormation();
        h.m_pArmy->m_nReadyAnswer = 1;
    }
    // A phase formation of 103 in the category with the phase.
    CArmyFormation* Phase(int32_t nId, uint32_t nCategory, int nPhase)
    {
        CArmyFormation* p = h.AddFormation(nId);
        p->SetBaseId(103);
        p->SetCategoryMask(nCategory);
        p->SetPhase(static_cast<uint8_t>(nPhase));
        return p;
    }
    static SPlanCall Change(int32_t nId) { return PlanCall(EPlanCall::ChangeFormation, nId); }
    static SPlanCall Ready(int n) { return PlanCall(EPlanCall::Ready, n); }
    static SPlanCall Advance200()
    {
        SPlanCall c = PlanCall(EPlanCall::Advance, 200);
        c.nMode = 1;
        return c;
    }
    CArmyFormation* m_pRoot = nullptr;
};

// Outside the executor's category the formation becomes the root (no order) and, in the same step, the
// next phase formation of the category is entered: phase state 2.
TEST_F(PhaseMachineTest, ABandExecutorEntersTheRootThenTheNextPhase)
{
    CArmyFormation* pOther = Phase(1035, 0x1000, 3);
    CArmyFormation* pNext = Phase(1032, 0x20000, 2);
    a.SetArmyFormation(pOther);
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots3610), (std::vector<SPlanCall>{Change(1032)}));
    EXPECT_EQ(a.GetArmyFormation(), pNext);
    EXPECT_EQ(a.GetPhaseState(), 2);
    // Without a next phase formation the state still becomes 2.
    a.SetArmyFormation(pOther);
    a.SetPhaseState(0);
    EXPECT_TRUE(Run(&CArmy::SpecialAdvanceSlots259).empty());
    EXPECT_EQ(a.GetPhaseState(), 2);
}

// Phase state 2 of the band executors: the look-up by phase finds nothing, so formation and state stay;
// the slots-2-5-9 executor gives the plan up in its first unready step and the formation's advances then
// move nothing, its own in phase states 3 and 4 too.
TEST_F(PhaseMachineTest, PhaseState2IsStuckAndTheLeftExecutorGivesThePlanUp)
{
    CArmyFormation* pBand = Phase(1032, 0x30000, 2);
    a.SetArmyFormation(pBand);
    a.SetPhaseState(2);
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots3610), (std::vector<SPlanCall>{Ready(100)}));
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots259), (std::vector<SPlanCall>{Ready(100)}));
    EXPECT_EQ(a.GetArmyFormation(), pBand);
    EXPECT_EQ(a.GetPhaseState(), 2);
    EXPECT_FALSE(a.IsAdvanceBlocked());
    h.m_pArmy->m_nReadyAnswer = 0;
    Run(&CArmy::SpecialAdvanceSlots3610);
    EXPECT_FALSE(a.IsAdvanceBlocked());
    Run(&CArmy::SpecialAdvanceSlots259);
    EXPECT_TRUE(a.IsAdvanceBlocked());
    // Phase states 3 and 4 advance for real: the formation stays where it is.
    h.m_pArmy->m_nReadyAnswer = 1;
    h.m_pArmy->m_bPassOnPlanCalls = true;
    a.SetPhaseState(3);
    const CPt2i offset = a.GetAdvanceOffset();
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots3610)[1], Advance200());
    EXPECT_EQ(a.GetPhaseState(), 4);
    Run(&CArmy::SpecialAdvanceSlots3610);
    EXPECT_EQ(a.GetAdvanceOffset(), offset);
}

// Phase state 3 waits for readiness (30); phase state 4 advances and orders the nine line divisions
// every step.
TEST_F(PhaseMachineTest, TheBandExecutorsAdvanceTheLineFromPhaseState4)
{
    a.SetArmyFormation(Phase(1032, 0x30000, 4));
    a.SetPhaseState(3);
    h.m_pArmy->m_nReadyAnswer = 0;
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots259), (std::vector<SPlanCall>{Ready(30)}));
    EXPECT_EQ(a.GetPhaseState(), 3);
    h.m_pArmy->m_nReadyAnswer = 1;
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots259), (std::vector<SPlanCall>{Ready(30), Advance200()}));
    EXPECT_EQ(a.GetPhaseState(), 4);
    for (const SExecutorCase& ex : {EXECUTORS[0], EXECUTORS[1]})
        for (int nStep = 0; nStep < 2; ++nStep)
        {
            std::vector<SPlanCall> expected = {Advance200()};
            const std::vector<SPlanCall> line =
                Expected(a, ex.pTable->lineRows, 103, SSituation{AllBut({}), 1, 1});
            expected.insert(expected.end(), line.begin(), line.end());
            EXPECT_EQ(Run(ex.pRun), expected) << ex.pTable->pszName;
        }
    std::vector<int> divisions;
    for (const SPlanCall& c : Run(&CArmy::SpecialAdvanceSlots3610))
        if (c.eKind == EPlanCall::AdvanceTo)
            divisions.push_back(c.nDivision);
    EXPECT_EQ(divisions, (std::vector<int>{2, 5, 3, 1, 6, 4, 9, 10, 8}));
}

// The centre executor walks the phase formations of its category while ready, advancing 200 with each,
// then ends in phase state 3 and advances 200 in every step.
TEST_F(PhaseMachineTest, TheCentreExecutorWalksThePhasesToState3)
{
    Phase(1012, 0x1000, 2);
    Phase(1013, 0x1000, 3);
    Phase(1014, 0x1000, 4);
    a.SetPhaseState(1);
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots148), (std::vector<SPlanCall>{Change(1012)}));
    h.m_pArmy->m_nReadyAnswer = 0;
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots148), (std::vector<SPlanCall>{Ready(100)}));
    h.m_pArmy->m_nReadyAnswer = 1;
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots148), (std::vector<SPlanCall>{Ready(100), Change(1013), Advance200()}));
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots148), (std::vector<SPlanCall>{Ready(100), Change(1014), Advance200()}));
    EXPECT_EQ(a.GetPhaseState(), 2);
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots148), (std::vector<SPlanCall>{Ready(100)}));
    EXPECT_EQ(a.GetPhaseState(), 3);
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots148), (std::vector<SPlanCall>{Advance200()}));
    EXPECT_EQ(Run(&CArmy::SpecialAdvanceSlots148), (std::vector<SPlanCall>{Advance200()}));
    // Phase state 4 is the band executors': the centre does nothing there.
    a.SetPhaseState(4);
    EXPECT_TRUE(Run(&CArmy::SpecialAdvanceSlots148).empty());
}
} // namespace
