/*
 * Checks how a list of battle figures counts, searches, orders and averages its members, and how
 * an attacker's action and its target keep track of each other. Most tests build figures in one
 * army, put some of them into a local list, change state such as presence or activity, and query
 * again. The lists hold plain pointers, and one figure may sit in several lists or twice in the
 * same one. Attack links run both ways: the action stores the target, and the target stores the
 * attacker in a melee list or an other list, so both sides are checked.
 */
#include "support/BattleWorldKit.h"

#include "battle/Action.h"
#include "battle/AttackableObj.h"

#include <climits>
#include <vector>

namespace
{

class UnitListTest : public BattleWorldTest
{
protected:
    // The army is only created here and never handed to m_Field, which is why the destructor below
    // has to free it.
    UnitListTest() { m_pArmy = NewArmy(0); }
    // Runs after the test body's locals are gone and before the base fixture is torn down, so the
    // lists die first and the battlefield still exists while the army is deleted.
    ~UnitListTest() override { delete m_pArmy; }

    // A plain figure (index >= 1) of battalion 1 of division 2.
    CUnit* Plain(const CPt2i& pos) { return AddUnit(m_pArmy, 2, 1, UNITKIND_LIGHT_INFANTRY, pos); }

    CArmy* m_pArmy = nullptr;
};

TEST_F(UnitListTest, CountsByFlags)
{
    // The battalion's leader first, so the others are plain figures.
    CUnitList list;
    CUnit* pLeader = AddUnit(m_pArmy, 2, 1, UNITKIND_FOOT_CAPTAIN, CPt2i(0, 0));
    CUnit* pAbsent = Plain(CPt2i(10, 0));
    CUnit* pGone = Plain(CPt2i(20, 0));
    CUnit* pLost = Plain(CPt2i(30, 0));
    pAbsent->SetPresent(false);
    pGone->SetGone(true);
    pLost->SetLost(true);
    for (CUnit* p : {pLeader, pAbsent, pGone, pLost})
        list.Add(p);
    const struct
    {
        bool bLive, bPresent;
        int nCount;
    } cases[] = {{false, false, 4}, {false, true, 3}, {true, false, 1}, {true, true, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(list.GetCount(c.bLive, c.bPresent), c.nCount) << c.bLive << c.bPresent;
}

TEST_F(UnitListTest, NearestAttackableWithinTheRadius)
{
    CUnitList list;
    CUnit* pAt10 = Plain(CPt2i(110, 100));
    CUnit* pAt11 = Plain(CPt2i(100, 111));
    list.Add(pAt11);
    list.Add(pAt10);
    // The radius is inclusive: a figure exactly 10 away is found, one 11 away is not. The default
    // CRect sets no area limit.
    EXPECT_EQ(list.FindNearestAttackable(CPt2i(100, 100), 10, 5, false, CRect()), pAt10);
    list.Remove(pAt10);
    EXPECT_EQ(list.FindNearestAttackable(CPt2i(100, 100), 10, 5, false, CRect()), nullptr);
    // Far points square without overflow.
    EXPECT_EQ(list.FindNearestAttackable(CPt2i(100000, -100000), 46341, 5, false, CRect()), nullptr);
    // The offset is 90100 by 11, inside the radius, though its square is over eight billion. A
    // wrapped product could lose this figure or accept the previous far one.
    EXPECT_EQ(list.FindNearestAttackable(CPt2i(-90000, 100), 100000, 5, false, CRect()), pAt11);
}

TEST_F(UnitListTest, NearestAttackableTiesGoToTheLaterFigureAndTheAreaLimits)
{
    CUnitList list;
    CUnit* pLeft = Plain(CPt2i(90, 100));
    CUnit* pRight = Plain(CPt2i(110, 100));
    list.Add(pLeft);
    list.Add(pRight);
    // Both stand 10 away, so the one added last wins; a search that replaced its best only on a
    // strictly smaller distance would return pLeft.
    EXPECT_EQ(list.FindNearestAttackable(CPt2i(100, 100), 50, 5, false, CRect()), pRight);
    // The area ends at x = 100, which shuts out pRight at 110 and leaves pLeft at 90.
    EXPECT_EQ(list.FindNearestAttackable(CPt2i(100, 100), 50, 5, false, CRect(0, 0, 100, 200)), pLeft);
    pLeft->SetActive(false);
    EXPECT_EQ(list.FindNearestAttackable(CPt2i(100, 100), 50, 5, false, CRect(0, 0, 100, 200)), nullptr);
}

TEST_F(UnitListTest, NearestAttackableRoomForAttackersByRank)
{
    CUnit* pGeneral = AddUnit(m_pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(100, 100));
    CUnit* pPlain = Plain(CPt2i(100, 100));
    CUnit* pA = Plain(CPt2i(0, 0));
    CUnit* pB = Plain(CPt2i(0, 0));
    // The fourth argument, false, skips the check for a full melee list. Neither attacker joins
    // the searched list, so neither can be the result.
    pA->GetAction().SetAttackTarget(pA, pGeneral, true, false, 0);
    pB->GetAction().SetAttackTarget(pB, pGeneral, true, false, 0);
    CUnitList list;
    list.Add(pGeneral);
    // An army general with two melee attackers is still acceptable at maxAttackers 1 (limit 3) ...
    EXPECT_EQ(list.FindNearestAttackable(CPt2i(100, 100), 10, 1, false, CRect()), pGeneral);
    // ... a plain figure with one is not.
    pA->GetAction().SetAttackTarget(pA, pPlain, true, false, 0);
    // A list of its own, because the general stands on the same spot. With pA moved to pPlain he
    // has one attacker left and would be returned instead.
    CUnitList plain;
    plain.Add(pPlain);
    EXPECT_EQ(plain.FindNearestAttackable(CPt2i(100, 100), 10, 1, false, CRect()), nullptr);
}

TEST_F(UnitListTest, InsertSortedKeepsEqualValuesInInsertionOrder)
{
    CUnit* p7a = Plain(CPt2i(0, 0));
    CUnit* p5 = Plain(CPt2i(0, 0));
    CUnit* p7b = Plain(CPt2i(0, 0));
    // The order follows this stored value, not the positions, which are equal here.
    p7a->SetSortValue(7);
    p5->SetSortValue(5);
    p7b->SetSortValue(7);
    CUnitList list;
    for (CUnit* p : {p7a, p5, p7b})
        list.InsertSortedByDistance(p);
    // Values 7, 5, 7 come out as 5, 7, 7: a newcomer goes in front of larger values but behind
    // equal ones.
    EXPECT_EQ(std::vector<CUnit*>(list.begin(), list.end()), (std::vector<CUnit*>{p5, p7a, p7b}));
}

TEST_F(UnitListTest, ListHandling)
{
    CUnit* a = Plain(CPt2i(0, 0));
    CUnit* b = Plain(CPt2i(0, 0));
    CUnitList list;
    list.Add(a);
    list.Add(b);
    // Plain Add accepts duplicates, so the list is now a, b, a; only AddUnique refuses a figure
    // already held.
    list.Add(a);
    EXPECT_FALSE(list.AddUnique(b));
    list.Remove(a); // the first occurrence only
    EXPECT_EQ(std::vector<CUnit*>(list.begin(), list.end()), (std::vector<CUnit*>{b, a}));
    CUnitList other;
    other.Add(a);
    // Walks b, a: b is new and goes to the end, a is already there and is skipped.
    other.AppendUnique(list);
    EXPECT_EQ(std::vector<CUnit*>(other.begin(), other.end()), (std::vector<CUnit*>{a, b}));
    EXPECT_EQ(other.FindBySlot(b->GetSlotIndex(), false, true), b);
    b->SetActive(false);
    EXPECT_EQ(other.FindBySlot(b->GetSlotIndex(), false, true), nullptr);
    EXPECT_EQ(other.FindBySlot(b->GetSlotIndex(), false, false), b); // inactive but present
    b->SetPresent(false);
    EXPECT_EQ(other.FindByIndex(b->GetIndexInBattalion(), false, false), nullptr);
    // With both flags true the figure is found although it is now inactive and absent.
    EXPECT_EQ(other.FindByIndex(b->GetIndexInBattalion(), true, true), b);
}

TEST_F(UnitListTest, KillRandomlyDrawsOncePerFigureBelowOneHundredPercent)
{
    CUnitList list;
    for (int i = 0; i < 5; ++i)
        list.Add(Plain(CPt2i(0, 0)));
    list.KillRandomly(0);
    // A chance of 0 still costs one draw a figure. The total is absolute, so a draw added to the
    // set-up of figures would break this test too.
    EXPECT_EQ(Draws(), 5u);
    for (const CUnit* p : list)
        EXPECT_GT(p->GetHitPoints(), 0);
    list.KillRandomly(100);
    // At 100 the outcome is certain and no number is drawn, so the total stays at 5.
    EXPECT_EQ(Draws(), 5u);
    for (const CUnit* p : list)
        EXPECT_EQ(p->GetHitPoints(), -10);
}

TEST_F(UnitListTest, AveragesSkipLostFigures)
{
    CUnitList list;
    // An empty list has nothing to divide by and must give 0; a list holding only a lost figure,
    // below, behaves the same.
    EXPECT_EQ(list.GetAverageHitPoints(), 0);
    EXPECT_EQ(list.GetAverageFatigue(), 0);
    EXPECT_EQ(list.GetAverageRating(), 0);
    EXPECT_EQ(list.GetAverageEffectiveness(), 0.0);
    CUnit* pLost = Plain(CPt2i(0, 0));
    pLost->SetLost(true);
    list.Add(pLost);
    EXPECT_EQ(list.GetAverageHitPoints(), 0);
    CUnit* a = Plain(CPt2i(0, 0));
    CUnit* b = Plain(CPt2i(0, 0));
    a->SetHitPoints(100);
    b->SetHitPoints(51);
    a->SetFatigue(10);
    b->SetFatigue(5);
    list.Add(a);
    list.Add(b);
    // The lost figure counts in neither sum nor divisor: (100 + 51) / 2 is 75.5, cut to 75, and
    // the fatigue (10 + 5) / 2 is cut to 7.
    EXPECT_EQ(list.GetAverageHitPoints(), 75);
    EXPECT_EQ(list.GetAverageFatigue(), 7);
    EXPECT_EQ(list.GetAverageEffectiveness(), 1.0);
}

TEST_F(UnitListTest, CombatStrength)
{
    CUnit* pArcher = AddUnit(m_pArmy, 2, 1, UNITKIND_ARCHER, CPt2i(0, 0));
    CUnit* pFoot = Plain(CPt2i(0, 0));
    pArcher->SetCombatStats(0, 0, 30, 100);
    pFoot->SetCombatStats(100, 50, 0, 100);
    CUnitList list;
    list.Add(pArcher);
    list.Add(pFoot);
    const double x = 30 * pArcher->GetSkill();
    // The archer's two shares are truncated separately before they are added. If x were exactly 30
    // they would be 10 and 7, the latter from 7.5.
    const int nArcherA = static_cast<int>(x / 3);
    const int nArcherB = static_cast<int>(x * 0.25);
    const int nExpected = (nArcherA + nArcherB + pFoot->GetDefenceValue() + pFoot->GetAttackValue()) / 2;
    EXPECT_EQ(list.GetCombatStrength(false, false), nExpected);
    pArcher->SetPresent(false);
    // The absent archer adds nothing, yet the divisor is still 2.
    EXPECT_EQ(list.GetCombatStrength(true, false), (pFoot->GetDefenceValue() + pFoot->GetAttackValue()) / 2);
}

TEST_F(UnitListTest, FigureOfADivisionNotYetArrivedDoesNothing)
{
    CUnit* pUnit = Plain(CPt2i(0, 0));
    pUnit->SetBusyTimer(3);
    // The arrival frame lies ahead, so the first Action() must leave the timer at 3; with -1 the
    // next call takes one off.
    pUnit->GetDivision()->SetArrivalFrame(50);
    CUnitList list;
    list.Add(pUnit);
    list.Action();
    EXPECT_EQ(pUnit->GetBusyTimer(), 3);
    pUnit->GetDivision()->SetArrivalFrame(-1);
    list.Action();
    EXPECT_EQ(pUnit->GetBusyTimer(), 2);
}

TEST_F(UnitListTest, FigureQueries)
{
    CUnit* pGeneral = AddUnit(m_pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(0, 0));
    CUnit* pCaptain = AddUnit(m_pArmy, 0, 1, UNITKIND_FOOT_CAPTAIN, CPt2i(0, 0));
    CUnit* pDivisionLeader = AddUnit(m_pArmy, 3, 0, UNITKIND_DIVISION_GENERAL, CPt2i(0, 0));
    // Shares a battalion with the captain added before it, so it is not the leader there.
    CUnit* pSoldier = AddUnit(m_pArmy, 0, 1, UNITKIND_CAVALRY, CPt2i(0, 0));
    const struct
    {
        CUnit* pUnit;
        bool bGeneral, bDivisionLeader, bBattalionLeader;
        int nPriority;
    } cases[] = {{pGeneral, true, false, false, 100},
                 {pCaptain, false, false, true, 30},
                 {pDivisionLeader, false, true, false, 70},
                 {pSoldier, false, false, false, 30}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.pUnit->IsArmyGeneral(), c.bGeneral) << c.pUnit->GetKind();
        EXPECT_EQ(c.pUnit->IsDivisionLeader(), c.bDivisionLeader) << c.pUnit->GetKind();
        EXPECT_EQ(c.pUnit->IsBattalionLeader(), c.bBattalionLeader) << c.pUnit->GetKind();
        EXPECT_EQ(c.pUnit->GetTargetPriority(), c.nPriority) << c.pUnit->GetKind();
    }
    pSoldier->SetHitPoints(49);
    // Dropping below 50 hit points raises the priority from 30 to 60; absence, next, brings even
    // the general's down to 0.
    EXPECT_EQ(pSoldier->GetTargetPriority(), 60);
    pGeneral->SetPresent(false);
    EXPECT_EQ(pGeneral->GetTargetPriority(), 0);
    EXPECT_TRUE(pSoldier->IsMounted());
    EXPECT_FALSE(pCaptain->IsMounted());
    EXPECT_EQ(pSoldier->GetMaxAttackers(), 5);
    EXPECT_NEAR(pSoldier->GetSkill(), 0.963, 0.001); // training 50
    EXPECT_EQ(pSoldier->GetAttackValue(), 14);       // never below 14
    EXPECT_EQ(pSoldier->GetDefenceValue(), 1);       // never below 1
}

TEST(BattleActionTest, DefaultAction)
{
    const CAction action;
    // The empty type is -1 because 0 is a type that figures really use.
    EXPECT_EQ(action.GetType(), -1);
    EXPECT_EQ(action.GetTarget(), CPt2i(-1000, -1000));
    EXPECT_EQ(action.GetFacing().GetDegrees(), 0.0f);
}

TEST(AttackableObjTest, BaseObject)
{
    CAttackableObj obj;
    // The base object sets no practical limit on attackers; figures and terrain give their own,
    // such as 5 and 50.
    EXPECT_EQ(obj.GetMaxAttackers(), INT_MAX);
    EXPECT_EQ(obj.GetTargetPriority(), 0);
    EXPECT_EQ(obj.GetKindFlags(), 0);
    EXPECT_EQ(obj.GetCurrentPosition(CPt2i(500, -20)), CPt2i(0, 0));
    obj.ReleaseAttackers(); // nothing to release
    EXPECT_TRUE(obj.GetMeleeAttackers().IsEmpty());
}

TEST_F(UnitListTest, ReleaseAttackersLeavesNoTargetBehind)
{
    // A local that dies before the army, so no figure may still point at it when the test ends.
    CTerrain tower(3, 0, CPt2i(400, 400), COrientation());
    EXPECT_EQ(tower.GetMaxAttackers(), 50);
    EXPECT_TRUE(tower.IsTerrain());
    std::vector<CUnit*> attackers;
    for (int i = 0; i < 5; ++i)
    {
        CUnit* p = Plain(CPt2i(0, 0));
        // The first three go to the melee list, the last two to the other list; 17 is the frame
        // stored with the target.
        ASSERT_TRUE(p->GetAction().SetAttackTarget(p, &tower, i < 3, true, 17));
        EXPECT_EQ(p->GetAction().GetTargetSetFrame(), 17);
        attackers.push_back(p);
    }
    EXPECT_EQ(tower.GetMeleeAttackers().GetSize(), 3);
    EXPECT_EQ(tower.GetOtherAttackers().GetSize(), 2);
    tower.ReleaseAttackers();
    EXPECT_TRUE(tower.GetMeleeAttackers().IsEmpty());
    EXPECT_TRUE(tower.GetOtherAttackers().IsEmpty());
    for (const CUnit* p : attackers)
    {
        EXPECT_EQ(p->GetAction().GetTargetObject(), nullptr);
        // Release also resets the frame to -1000, so the old 17 does not outlive the target.
        EXPECT_EQ(p->GetAction().GetTargetSetFrame(), -1000);
    }
}

TEST_F(UnitListTest, AttackTargetRefusesAFullMeleeList)
{
    CUnit* pTarget = Plain(CPt2i(0, 0));
    for (int i = 0; i < 5; ++i)
    {
        CUnit* p = Plain(CPt2i(0, 0));
        EXPECT_TRUE(p->GetAction().SetAttackTarget(p, pTarget, true, true, 0));
    }
    CUnit* pSixth = Plain(CPt2i(0, 0));
    // Five attackers fill a plain figure's melee list, and the checked call is refused. The size
    // of 6 after the unchecked call shows that the refusal added nothing.
    EXPECT_FALSE(pSixth->GetAction().SetAttackTarget(pSixth, pTarget, true, true, 0));
    EXPECT_TRUE(pSixth->GetAction().SetAttackTarget(pSixth, pTarget, true, false, 0));
    EXPECT_EQ(pTarget->GetMeleeAttackers().GetSize(), 6);
    // A new target takes the figure out of the old one's list.
    CUnit* pOther = Plain(CPt2i(0, 0));
    pSixth->GetAction().SetAttackTarget(pSixth, pOther, false, true, 0);
    EXPECT_EQ(pTarget->GetMeleeAttackers().GetSize(), 5);
    EXPECT_EQ(pOther->GetOtherAttackers().GetSize(), 1);
    pTarget->ReleaseAttackers();
    pOther->ReleaseAttackers();
}

} // namespace
