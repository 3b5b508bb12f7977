// Battalion perimeters: the region scales by type and order, the sector of a heading, the 200 minimum
// size, the concentration square, the fighting flag and the archers' combat ratio.

#include "support/BattleWorldKit.h"

#include "command/Battalion.h"
#include "command/Division.h"

namespace
{

class BattalionPerimeterTest : public BattleWorldTest
{
protected:
    BattalionPerimeterTest()
    {
        m_pA = NewArmy(0);
        m_pB = NewArmy(1);
        m_pA->SetRelation(0, CArmy::RELATION_ALLIED);
        m_pA->SetRelation(1, CArmy::RELATION_ENEMY);
        m_pB->SetRelation(1, CArmy::RELATION_ALLIED);
        m_pB->SetRelation(0, CArmy::RELATION_ENEMY);
    }
    // The field owns the armies once they are added; the tests that leave them out hand them over here.
    ~BattalionPerimeterTest() override
    {
        if (!m_bAdded)
        {
            m_Field.AddArmy(m_pA);
            m_Field.AddArmy(m_pB);
        }
    }
    // A battalion of n figures in a row 10 apart from the point (the first its leader).
    CBattalion* Row(CArmy* pArmy, int nBattalion, int n, const CPt2i& from)
    {
        CUnit* pFirst = nullptr;
        for (int i = 0; i < n; ++i)
        {
            CUnit* u = AddUnit(pArmy, 1, nBattalion, i == 0 ? UNITKIND_FOOT_CAPTAIN : UNITKIND_HEAVY_INFANTRY,
                               from + CPt2i(10 * i, 0));
            if (pFirst == nullptr)
                pFirst = u;
        }
        return pFirst->GetBattalion();
    }
    CArmy* m_pA = nullptr;
    CArmy* m_pB = nullptr;
    bool m_bAdded = false;
};

TEST_F(BattalionPerimeterTest, RegionScalesByTypeOrderAndDivisionFormation)
{
    CBattalion* b = Row(m_pA, 1, 5, CPt2i(3000, 3000));
    const struct
    {
        int type, order, formation;
        double a, bf, d, e, f;
    } cases[] = {
        {0, 2, -1, 1.54, 1.1, 0.66, 0.77, 0.77},  {0, 2, 38, 1.54, 1.1, 0.132, 0.154, 0.154},
        {1, 4, -1, 1.65, 1.1, 0.55, 0.33, 0.33},  {0, 65536, -1, 1.2, 0.7, 0.8, 1.0, 1.0},
        {4, 2, -1, 1.98, 1.54, 0.33, 0.66, 0.66}, {7, 32, -1, 0.5, 0.3, 0.2, 0.2, 0.2},
        {3, 1, -1, 6.0, 3.0, 1.0, 1.2, 1.2},      {2, 65536, 37, 1.32, 0.55, 0.704, 0.33, 0.33},
    };
    for (const auto& c : cases)
    {
        b->SetType(c.type);
        b->SetCurrentOrder(COrder(c.order, CPt2i(3000, 2000), ORDER_FORMATION_NONE, COrientation()));
        b->GetDivision()->SetFormationId(c.formation);
        b->SetPerimeters(CRect(0, 0, 0, 0));
        const double got[5] = {b->GetLastRegionScale(0), b->GetLastRegionScale(1), b->GetLastRegionScale(2),
                               b->GetLastRegionScale(3), b->GetLastRegionScale(4)};
        const double want[5] = {c.a, c.bf, c.d, c.e, c.f};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-12) << c.type << "/" << c.order << "/" << c.formation << " " << i;
    }
    // A type without regions leaves the lists empty.
    b->GetPerimeterUnits(0, 0).Add(b->GetUnits().GetAt(1));
    b->SetType(6);
    b->SetPerimeters(CRect(0, 0, 0, 0));
    EXPECT_TRUE(b->GetPerimeterUnits(0, 0).IsEmpty());
}

TEST_F(BattalionPerimeterTest, SectorAndMinimumSize)
{
    CBattalion* b = Row(m_pA, 1, 5, CPt2i(3000, 3000));
    const CRect square(1000, 1000, 1200, 1200);
    // 337.6 degrees rounds to the eighth sector, which is sector 0: straight up by the height.
    for (float fDegrees : {0.0f, 337.6f})
    {
        COrientation facing;
        facing.SetDegrees(fDegrees);
        b->SetFacing(facing);
        EXPECT_EQ(b->GetPerimeterRect(COrientation(), 1.0, true, square), CRect(1000, 780, 1200, 980))
            << fDegrees;
    }
    b->SetFacing(COrientation(360, 90));
    EXPECT_EQ(b->GetPerimeterRect(COrientation(), 1.0, false, square), CRect(1200, 1000, 1420, 1200));
    // A rectangle 120 wide is widened to 200 for the far front; the own area keeps a width of 160.
    b->SetFacing(COrientation());
    const CRect a = b->GetPerimeterRect(COrientation(), 1.54, true, CRect(1000, 1000, 1120, 1300));
    EXPECT_EQ(a.right - a.left, 200);
    EXPECT_EQ(a.bottom - a.top, 300);
    EXPECT_EQ(b->GetOwnAreaRect(CRect(1000, 1000, 1160, 1140)), CRect(1000, 970, 1160, 1170));
}

TEST_F(BattalionPerimeterTest, ConcentrationRectAndOccupiedRect)
{
    CBattalion* small = Row(m_pA, 1, 3, CPt2i(3000, 3000));
    // Three live figures: centred on the leader, a square of 45 each side, cut to the occupied row.
    EXPECT_EQ(small->GetBattalionConcentrationRect(), CRect(3000, 3000, 3020, 3000));
    CBattalion* big = Row(m_pA, 2, 10, CPt2i(4000, 3000));
    big->SetType(2);
    // Ten figures of type 2: a square of 400 round the mean (4045, 3000), cut to the row.
    EXPECT_EQ(big->GetBattalionConcentrationRect(), CRect(4000, 3000, 4090, 3000));
    for (CUnit* u : big->GetUnits())
        u->SetActive(false);
    EXPECT_TRUE(CBattalion::IsOccupiedRectEmpty(big->GetBattalionOccupiedRect()));
    EXPECT_EQ(CBattalion::GetUnitListCentre(&big->GetUnits(), false), PT2I_NONE);
}

// Once the leader has fallen, a battalion of three or fewer centres its square on the survivor in slot
// 0, not on the body of the figure first in its list: the square round the body, 600 away, met nothing
// of the survivors' row, so the rectangle was empty and the battalion's regions lay round the field's
// corner, where it saw no enemy.
TEST_F(BattalionPerimeterTest, AfterTheLeaderFallsTheSquareIsTheFirstSurvivors)
{
    CBattalion* b = Row(m_pA, 1, 4, CPt2i(3000, 3000));
    CUnit* pLeader = b->GetUnits().GetAt(0);
    b->OnUnitKilled(pLeader);
    pLeader->SetPosition(CVector2d(2400.0, 3000.0), false);
    ASSERT_EQ(b->GetLiveUnits(), 3);
    EXPECT_EQ(b->GetLeaderPosition(), CPt2i(3010, 3000));
    // A square of 45 each side round (3010, 3000), cut to the survivors' row (3010..3030).
    EXPECT_EQ(b->GetBattalionConcentrationRect(), CRect(3010, 3000, 3030, 3000));
}

TEST_F(BattalionPerimeterTest, FightingFlagAndTheArchersAlert)
{
    CBattalion* b = Row(m_pA, 1, 10, CPt2i(3000, 3000));
    for (const auto& c : {std::pair{2, true}, std::pair{1, false}})
    {
        for (int i = 0; i < 10; ++i)
            b->GetUnits().GetAt(i)->SetEngaged(i < c.first);
        b->UpdateFightingState();
        EXPECT_EQ(b->IsFighting(), c.second) << c.first;
    }
    EXPECT_EQ(b->GetEngagedThreshold(), 3);

    m_Field.AddArmy(m_pA);
    CBattalion* archers = Row(m_pB, 1, 4, CPt2i(3000, 3600));
    m_Field.AddArmy(m_pB);
    m_bAdded = true;
    archers->SetType(3);
    archers->SetPosition(CPt2i(3000, 3600));
    archers->UpdateCombatRatio();
    EXPECT_EQ(archers->GetCombatRatio(), 1.0);
    EXPECT_TRUE(archers->GetUnits().GetAt(0)->IsThinkNow());
    archers->SetPosition(CPt2i(6000, 7000));
    archers->UpdateCombatRatio();
    EXPECT_EQ(archers->GetCombatRatio(), 0.0);
}

} // namespace
