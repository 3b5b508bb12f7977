// The division list: its orders and tie rules, by which the army's plans pick divisions.
#include "army/Army.h"
#include "command/DivList.h"
#include "command/Division.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Divisions are created in m_Army, but the lists under test are separate: a division joins one
// when the test adds or inserts it.
class DivListTest : public ::testing::Test
{
protected:
    DivListTest() : m_Army(0, nullptr) {}

    // A division of the army with the number at the position.
    CDivision* Div(int nNumber, int x, int y = 0)
    {
        CDivision* p = m_Army.CreateDivision(nNumber);
        p->SetPosition(CPt2i(x, y));
        return p;
    }

    static std::vector<int> Xs(const CDivList& list)
    {
        std::vector<int> xs;
        for (const CDivision* p : list)
            xs.push_back(p->GetPosition().x);
        return xs;
    }

    // Compares by pointer, so divisions with equal x can be told apart, which Xs can't do.
    static std::vector<const CDivision*> Order(const CDivList& list) { return {list.begin(), list.end()}; }

    CArmy m_Army;
};
} // namespace

TEST_F(DivListTest, SortsAndSortedInserts)
{
    CDivList list;
    list.Add(Div(0, 10));
    list.Add(Div(1, 30));
    list.Add(Div(2, 20));
    // The x values were added as 10, 30, 20, which matches neither order, so both sorts have to
    // move something.
    list.SortByX(false);
    EXPECT_EQ(Xs(list), (std::vector<int>{30, 20, 10}));
    list.SortByX(true);
    EXPECT_EQ(Xs(list), (std::vector<int>{10, 20, 30}));

    // GetAt counts from 1, so position 2 of 10, 20, 30 is the division at 20.
    CDivision* pTwenty = list.GetAt(2);
    CDivision* pNew = Div(3, 20);
    // The list must already be ascending here. The new 20 goes in front of the old one: 10, new
    // 20, old 20, 30.
    list.InsertSortedByX(pNew);
    EXPECT_EQ(Order(list), (std::vector<const CDivision*>{list.GetAt(1), pNew, pTwenty, list.GetAt(4)}));

    // Descending reverses the ascending sort, in which a later equal division went first.
    list.SortByX(false);
    // The ascending pass turns 10, new, old, 30 into 10, old, new, 30; reversed, that is 30, new,
    // old, 10.
    EXPECT_EQ(list.GetAt(2), pNew);
    EXPECT_EQ(list.GetAt(3), pTwenty);
}

TEST_F(DivListTest, InsertByDistanceKeepsTheFarthestFirst)
{
    CDivList list;
    CDivision* pFar = Div(0, 300);
    CDivision* pNear = Div(1, 100);
    list.InsertByDistance(pNear, CPt2i(0, 0));
    list.InsertByDistance(pFar, CPt2i(0, 0));
    // (0, 300) is as far from the origin as (300, 0). Here the later equal goes behind the earlier
    // one, unlike in InsertSortedByX.
    CDivision* pTie = Div(2, 0, 300);
    list.InsertByDistance(pTie, CPt2i(0, 0));
    EXPECT_EQ(Order(list), (std::vector<const CDivision*>{pFar, pTie, pNear}));
    // A null division is ignored and the size stays 3.
    list.InsertByDistance(nullptr, CPt2i(0, 0));
    EXPECT_EQ(list.GetSize(), 3);
}

TEST_F(DivListTest, PositionsAndRemovals)
{
    CDivList list;
    for (int n : {3, 7, 11, 18, 23})
        list.Add(Div(n, n * 100));
    // Valid positions run from 1 to the size, here 5; either side of that gives null.
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(6), nullptr);
    EXPECT_EQ(list.GetAt(1)->GetNumber(), 3);
    // TakeGuard removes what it returns, so the same call next gives 11. Division 3 is nearer, at
    // 300, yet is passed over.
    EXPECT_EQ(list.TakeGuard(CPt2i(0, 0))->GetNumber(), 7);
    EXPECT_EQ(list.TakeGuard(CPt2i(0, 0))->GetNumber(), 11);
    EXPECT_EQ(list.TakeGuard(CPt2i(1750, 0))->GetNumber(), 18);
    // Divisions 3 and 23 are left. 23 goes, and the absence of 24 does no harm.
    list.RemoveNumbers23And24();
    EXPECT_EQ(list.GetSize(), 1);
    CDivList empty;
    EXPECT_EQ(empty.TakeGuard(CPt2i(0, 0)), nullptr);
    EXPECT_EQ(empty.GetHead(true), nullptr);
}

TEST_F(DivListTest, NearestIsStrictlyWithinTheRadiusAndFirstOfEquals)
{
    CDivList list;
    CDivision* pA = Div(0, 100);
    CDivision* pB = Div(1, -100);
    list.Add(pA);
    list.Add(pB);
    // Both divisions stand exactly 100 away, so radius 100 finds neither; 101 admits both and the
    // first added wins.
    EXPECT_EQ(list.FindNearest(CPt2i(0, 0), false, false, 100), nullptr);
    EXPECT_EQ(list.FindNearest(CPt2i(0, 0), false, false, 101), pA);
    pA->SetHasPresentUnits(false);
    EXPECT_EQ(list.FindNearest(CPt2i(0, 0), true, false, 101), pB);
    pB->SetOutOfBattle(true);
    // Both are within 1000, but one has no present units and the other is out of battle, so
    // nothing is taken.
    EXPECT_EQ(list.TakeNearest(CPt2i(0, 0), 1000), nullptr);
    EXPECT_EQ(list.GetCount(true), 1);
}

TEST_F(DivListTest, PriorityAndKeyInsertsGoBeforeEquals)
{
    CDivList list;
    CDivision* p1 = Div(0, 0);
    CDivision* p2 = Div(1, 0);
    CDivision* p3 = Div(2, 0);
    p1->SetThinkPriority(1);
    p2->SetThinkPriority(2);
    p3->SetThinkPriority(2);
    list.InsertByPriority(p2);
    list.InsertByPriority(p1);
    // Priority 2 ties with p2, so p3 goes between p1 and p2.
    list.InsertByPriority(p3);
    EXPECT_EQ(Order(list), (std::vector<const CDivision*>{p1, p3, p2}));
    EXPECT_EQ(p1->GetDistanceKey(), 2147483647);
}

// The most engaged division: the first of the greatest engagement value (the superiority class) above
// 0, out-of-battle ones skipped; none when no value is above 0.
TEST_F(DivListTest, MostEngagedIsTheFirstOfTheGreatestPositiveValue)
{
    CDivList list;
    CDivision* p1 = Div(0, 0);
    CDivision* p2 = Div(1, 0);
    CDivision* p3 = Div(2, 0);
    list.Add(p1);
    list.Add(p2);
    list.Add(p3);
    EXPECT_EQ(list.FindMostEngaged(), nullptr);
    p1->SetSuperiorityClass(-1);
    p2->SetSuperiorityClass(2);
    p3->SetSuperiorityClass(2);
    EXPECT_EQ(list.FindMostEngaged(), p2);
    p2->SetOutOfBattle(true);
    EXPECT_EQ(list.FindMostEngaged(), p3);
    // p2 still holds 2 but is out of battle; the others hold -1 and 0, so none qualifies.
    p3->SetSuperiorityClass(0);
    EXPECT_EQ(list.FindMostEngaged(), nullptr);
}

// Clearing the wait counters sets every division's to 0, those out of battle too; the army's
// readiness then no longer waits on them.
TEST_F(DivListTest, ClearWaitCountersClearsEveryDivision)
{
    CDivList list;
    CDivision* p1 = Div(0, 0);
    CDivision* p2 = Div(1, 0);
    // Different nonzero starts, 150 and 3, show a reset to 0 rather than a count down by one step.
    p1->SetCooldown(150);
    p2->SetCooldown(3);
    p2->SetOutOfBattle(true);
    list.Add(p1);
    list.Add(p2);
    list.ClearWaitCounters();
    EXPECT_EQ(p1->GetCooldown(), 0);
    EXPECT_EQ(p2->GetCooldown(), 0);
}
