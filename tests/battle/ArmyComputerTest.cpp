// A computer army's guard divisions, the area attack of a stored player order and AI mode 3's terrain
// step, watched through the orders the army gives (passed on, so that their draws are counted).
#include "support/BattleWorldKit.h"
#include "support/OrderRecordingArmy.h"

#include "base/RectList.h"
#include "base/wlib_math.h"
#include "battle/Order.h"
#include "battle/Terrain.h"
#include "command/Division.h"
#include "people/Person.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class ArmyComputerTest : public BattleWorldTest
{
protected:
    ArmyComputerTest()
    {
        m_pA = new COrderRecordingArmy(0, &m_Field);
        m_pB = new COrderRecordingArmy(1, &m_Field);
        m_pA->m_bPassOn = m_pB->m_bPassOn = true;
        m_pA->SetRelation(1, CArmy::RELATION_ENEMY);
        m_pB->SetRelation(0, CArmy::RELATION_ENEMY);
        m_pA->SetFacing(COrientation::FromDegrees(0.0f));
        m_pB->SetFacing(COrientation::FromDegrees(180.0f));
        m_pA->InitSectors();
        m_pB->InitSectors();
        m_Field.AddArmy(m_pA);
        m_Field.AddArmy(m_pB);
    }
    ~ArmyComputerTest() override
    {
        for (auto& pObject : m_Objects)
            m_Field.GetTerrainView(0).Remove(pObject.get());
    }

    // Division nDivision of the army: a battalion of n figures in a row 10 apart from the point, led by
    // a commander of the unit type (the division's kind), the division standing at the point.
    CDivision* Division(CArmy* pArmy, int nDivision, const CPt2i& pt, int nUnitType = 4, int n = 3)
    {
        m_Persons.push_back(std::make_unique<CPerson>(true));
        m_Persons.back()->StoreUnitType(nUnitType);
        return RowDivision(pArmy, nDivision, n, pt, m_Persons.back().get());
    }

    // An object of the kind (2: a gate) in the first terrain view at the point, its approach point
    // given, 32 x 16 on the ground and owned by army A; with bContested an enemy figure stands beside it
    // and the object counts it.
    CTerrain* Object(const CPt2i& pt, const CPt2i& approach, int nKind, bool bContested)
    {
        m_Objects.push_back(std::make_unique<CTerrain>(900, nKind, pt, COrientation()));
        CTerrain* pObject = m_Objects.back().get();
        CRectList rects;
        rects.PushBack(CRect(pt.x - 16, pt.y - 8, pt.x + 16, pt.y + 8));
        pObject->SetStateRects(0, rects, 0);
        pObject->SetBattlefield(&m_Field);
        pObject->SetApproachPoint(approach);
        pObject->SetOwnerArmyId(0);
        if (bContested)
            Division(m_pB, 12 + static_cast<int>(m_Objects.size()), pt + CPt2i(0, 60), 4, 1);
        pObject->UpdateOccupancy();
        m_Field.GetTerrainView(0).Add(pObject);
        return pObject;
    }

    // Army A's tallies: nothing anywhere but the enemy defence in the deep columns (9..11) of every row
    // (0: the deep force ratio is the candidates' own strength; a large value: it fails).
    void DeepEnemyDefence(int nDefence)
    {
        for (int r = 0; r < CArmy::SECTOR_ROWS; ++r)
            for (int c = 0; c < CArmy::SECTOR_COLUMNS; ++c)
                m_pA->SetSectorTallies(r, c, 0, 0, 0, c >= 9 ? nDefence : 0);
    }

    COrderRecordingArmy* m_pA = nullptr;
    COrderRecordingArmy* m_pB = nullptr;
    std::vector<std::unique_ptr<CPerson>> m_Persons;
    std::vector<std::unique_ptr<CTerrain>> m_Objects;
};

// ---- guards ----------------------------------------------------------------------------------------------

TEST_F(ArmyComputerTest, NoGuardOrThreeGuardsAreLeftAlone)
{
    const CPt2i P(4000, 4000);
    m_pA->SetPosition(P);
    Division(m_pB, 1, P + CPt2i(0, -900));
    CDivision* d2 = Division(m_pA, 2, P + CPt2i(-400, 0));
    CDivision* d3 = Division(m_pA, 3, P + CPt2i(400, 0));
    CDivision* d4 = Division(m_pA, 4, P + CPt2i(0, 400));
    // None is a guard; a guard on a task of the army's is none either.
    d2->SetRoleFlags(0x4101);
    m_pA->RunComputerPlayer();
    EXPECT_TRUE(m_pA->m_Calls.empty());
    for (CDivision* d : {d2, d3, d4})
        d->SetRoleFlags(0x101);
    const uint32_t nBefore = Draws();
    m_pA->RunComputerPlayer();
    EXPECT_TRUE(m_pA->m_Calls.empty());
    EXPECT_EQ(Draws(), nBefore);
}

// Two guards where a side finds none (no preferred number, no guard with present figures near its post):
// that side orders nothing.
TEST_F(ArmyComputerTest, ATwoGuardPassThatFindsNoGuardOrdersNothing)
{
    const CPt2i P(4000, 4000);
    m_pA->SetPosition(P);
    CDivision* d2 = Division(m_pA, 2, P + CPt2i(-300, -300));
    CDivision* d3 = Division(m_pA, 3, P + CPt2i(300, -300));
    d2->SetRoleFlags(0x101);
    d3->SetRoleFlags(0x1);
    const struct
    {
        bool bPresent2;
        bool bPresent3;
        std::vector<int> ordered;
    } cases[] = {{true, true, {2, 3}}, {true, false, {2}}, {false, true, {3}}, {false, false, {}}};
    for (const auto& c : cases)
    {
        d2->SetHasPresentUnits(c.bPresent2);
        d3->SetHasPresentUnits(c.bPresent3);
        d2->SetRoleFlags(0x101);
        d3->SetRoleFlags(0x1);
        m_pA->m_Calls.clear();
        m_pA->RunComputerPlayer();
        std::vector<int> ordered;
        for (const SOrderCall& call : m_pA->m_Calls)
            ordered.push_back(call.nDivision);
        EXPECT_EQ(ordered, c.ordered) << c.bPresent2 << c.bPresent3;
        for (const SOrderCall& call : m_pA->m_Calls)
            EXPECT_EQ(call.nFlags, 0x101u);
    }
}

// With guards 11 and 3, the left side keeps 11 in the list and the right side, finding no 7, takes the
// guard nearest to its post: 11 again, whose second order replaces the first.
TEST_F(ArmyComputerTest, ThePreferredLeftGuardMayServeBothSides)
{
    const CPt2i P(4000, 4000);
    m_pA->SetPosition(P);
    Division(m_pA, 3, P + CPt2i(-1000, 1000))->SetRoleFlags(0x101);
    Division(m_pA, 11, P + CPt2i(100, -300))->SetRoleFlags(0x101);
    m_pA->RunComputerPlayer();
    ASSERT_EQ(m_pA->m_Calls.size(), 2u);
    EXPECT_EQ(m_pA->m_Calls[0].nDivision, 11);
    EXPECT_EQ(m_pA->m_Calls[1].nDivision, 11);
}

// The think step of a computer army moves its guard from its second think step on; a human army's
// guards are left alone.
TEST_F(ArmyComputerTest, TheThinkStepMovesTheGuardsOfAComputerArmyOnly)
{
    for (const bool bHuman : {false, true})
    {
        m_pA->SetHuman(bHuman, bHuman ? 1 : -1);
        CDivision* d = Division(m_pA, bHuman ? 6 : 5, CPt2i(4000, 4000));
        m_pA->m_Calls.clear();
        for (const int nFrame : {0, 16})
        {
            m_Context.nBattleFrame = nFrame;
            d->SetRoleFlags(0x101);
            m_pA->Action();
            const bool bOrdered = !m_pA->m_Calls.empty() && m_pA->m_Calls.back().nFlags == 0x101u;
            EXPECT_EQ(bOrdered, !bHuman && nFrame == 16) << bHuman << " " << nFrame;
        }
        d->SetOutOfBattle(true);
    }
}

// The reference point is the general's division within 300 of the army position (299), else the army
// position (300); a lone guard with no enemy near goes 250 ahead of it, facing the army's way.
TEST_F(ArmyComputerTest, ALoneGuardStandsAheadOfTheGeneralNearTheArmyPosition)
{
    const CPt2i A(4000, 4000);
    m_pA->SetPosition(A);
    CDivision* g = Division(m_pA, 0, A);
    g->SetRoleFlags(0x100);
    CDivision* d = Division(m_pA, 5, A + CPt2i(600, 600));
    for (const int nOffset : {299, 300})
    {
        g->SetPosition(A + CPt2i(nOffset, 0));
        d->SetRoleFlags(0x101);
        m_pA->m_Calls.clear();
        m_pA->RunComputerPlayer();
        ASSERT_EQ(m_pA->m_Calls.size(), 1u) << nOffset;
        const CPt2i P = nOffset < 300 ? g->GetPosition() : A;
        EXPECT_EQ(m_pA->m_Calls[0].target, P + CPt2i(0, -250)) << nOffset;
        EXPECT_EQ(m_pA->m_Calls[0].nFacing, 0);
        EXPECT_EQ(m_pA->m_Calls[0].nFlags, 0x101u);
        EXPECT_EQ(m_pA->m_Calls[0].nCountdown, 200);
        EXPECT_EQ(m_pA->m_Calls[0].nSpread, 0);
    }
}

// A lone guard meets the enemy division nearest to P: at the guard (below 250) it stands between, or
// past P on the far side; within 1500 of the guard it goes 250 from P towards it; from 1500 it stands
// ahead. Enemy north of P (facing code 0) or east (code 2).
TEST_F(ArmyComputerTest, ALoneGuardMeetsTheEnemyNearIt)
{
    const CPt2i P(4000, 4000);
    m_pA->SetPosition(P);
    CDivision* d = Division(m_pA, 5, P);
    CDivision* b = Division(m_pB, 1, P);
    const struct
    {
        CPt2i guard;
        CPt2i enemy;
        CPt2i target;
        int nFacing;
    } cases[] = {
        // 200 apart, the enemy 600 and the guard 400 from P: 200 from P away from the enemy.
        {P + CPt2i(0, -400), P + CPt2i(0, -600), P + CPt2i(0, 200), 0},
        // The enemy nearer to P than the guard: P itself.
        {P + CPt2i(-400, 0), P + CPt2i(-300, 100), P, 6},
        // The enemy 1499 from the guard: 250 from P towards it; 1500: ahead.
        {P + CPt2i(0, 1117), P + CPt2i(1000, 0), P + CPt2i(250, 0), 2},
        {P + CPt2i(0, 1118), P + CPt2i(1000, 0), P + CPt2i(0, -250), 0},
    };
    ASSERT_EQ(WLIB_GetDistance(P + CPt2i(0, 1117), P + CPt2i(1000, 0)), 1499);
    ASSERT_EQ(WLIB_GetDistance(P + CPt2i(0, 1118), P + CPt2i(1000, 0)), 1500);
    for (const auto& c : cases)
    {
        d->SetPosition(c.guard);
        b->SetPosition(c.enemy);
        d->SetRoleFlags(0x101);
        m_pA->m_Calls.clear();
        m_pA->RunComputerPlayer();
        ASSERT_EQ(m_pA->m_Calls.size(), 1u);
        EXPECT_EQ(m_pA->m_Calls[0].target, c.target) << c.guard.x << "," << c.guard.y;
        EXPECT_EQ(m_pA->m_Calls[0].nFacing, c.nFacing) << c.guard.x << "," << c.guard.y;
    }
}

// Two guards facing 0 degrees, one enemy division 1000 west of P: the left pass (preferring 11) meets it
// 250 from P facing west (code 6); the right pass (preferring 7) finds no threat and posts its guard 500
// to the front right (code 1).
TEST_F(ArmyComputerTest, TwoGuardsWatchTheirOwnSides)
{
    const CPt2i P(4000, 4000);
    m_pA->SetPosition(P);
    CDivision* d7 = Division(m_pA, 7, P + CPt2i(300, -300));
    CDivision* d11 = Division(m_pA, 11, P + CPt2i(-300, -300));
    d7->SetRoleFlags(0x101);
    d11->SetRoleFlags(0x101);
    Division(m_pB, 1, P + CPt2i(-1000, 0));
    m_pA->RunComputerPlayer();
    ASSERT_EQ(m_pA->m_Calls.size(), 2u);
    EXPECT_EQ(m_pA->m_Calls[0].nDivision, 11);
    EXPECT_EQ(m_pA->m_Calls[0].target, P + CPt2i(-250, 0));
    EXPECT_EQ(m_pA->m_Calls[0].nFacing, 6);
    EXPECT_EQ(m_pA->m_Calls[1].nDivision, 7);
    EXPECT_EQ(m_pA->m_Calls[1].target, P + CPt2i(354, -354));
    EXPECT_EQ(m_pA->m_Calls[1].nFacing, 1);
}

// An enemy 280 east of P: with temperament 3 and above (r = 300) both sides meet it (the guards farther
// from P than it: P itself); with temperament 2 or less (r = 250) only the right side does, 250 towards
// it, while the left side posts its guard 500 to the front left (code 7).
TEST_F(ArmyComputerTest, TheTemperamentWidensTheGuardsReach)
{
    const CPt2i P(4000, 4000);
    for (const int nLevel : {5, 2})
    {
        m_pA->SetAggressiveness(nLevel);
        ASSERT_EQ(m_pA->GetTemperament() > 2, nLevel == 5);
        m_pA->SetPosition(P);
        m_pA->m_Calls.clear();
        if (m_pA->GetDivisions().IsEmpty())
        {
            Division(m_pA, 7, P + CPt2i(300, -300));
            Division(m_pA, 11, P + CPt2i(-300, -300));
            Division(m_pB, 1, P + CPt2i(280, 0));
        }
        for (CDivision* d : m_pA->GetDivisions())
        {
            d->SetRoleFlags(0x101);
            d->SetTasked(false);
        }
        m_pA->RunComputerPlayer();
        ASSERT_EQ(m_pA->m_Calls.size(), 2u);
        if (nLevel == 5)
        {
            EXPECT_EQ(m_pA->m_Calls[0].target, P);
            EXPECT_EQ(m_pA->m_Calls[0].nFacing, 2);
            EXPECT_EQ(m_pA->m_Calls[1].target, P);
            EXPECT_EQ(m_pA->m_Calls[1].nFacing, 2);
        }
        else
        {
            EXPECT_EQ(m_pA->m_Calls[0].target, P + CPt2i(-354, -354));
            EXPECT_EQ(m_pA->m_Calls[0].nFacing, 7);
            EXPECT_EQ(m_pA->m_Calls[1].target, P + CPt2i(250, 0));
            EXPECT_EQ(m_pA->m_Calls[1].nFacing, 2);
        }
    }
}

TEST_F(ArmyComputerTest, AGuardOfKindZeroHoldsAndOneOfKindTwoStands)
{
    m_pA->SetPosition(CPt2i(4000, 4000));
    for (const int nKind : {0, 2})
    {
        CDivision* d = Division(m_pA, 3 + nKind, CPt2i(4000, 4400), nKind);
        ASSERT_EQ(d->GetKind(), nKind);
        d->SetRoleFlags(0x101);
        m_pA->m_Calls.clear();
        m_pA->RunComputerPlayer();
        ASSERT_EQ(m_pA->m_Calls.size(), 1u);
        EXPECT_EQ(m_pA->m_Calls[0].nType, nKind == 0 ? 128 : 512);
        d->SetRoleFlags(0);
    }
}

// ---- the area attack of stored order B --------------------------------------------------------------------

TEST_F(ArmyComputerTest, WithoutOrderBTheAreaMarkIsClearedAndNothingOrdered)
{
    CDivision* d1 = Division(m_pA, 1, CPt2i(3000, 3000));
    CDivision* d2 = Division(m_pA, 2, CPt2i(3300, 3000));
    d1->SetRoleFlags(0x10020);
    d2->SetRoleFlags(0x14000);
    d2->SetOutOfBattle(true);
    m_pA->AttackStep();
    EXPECT_EQ(d1->GetRoleFlags(), 0x20u);
    EXPECT_EQ(d2->GetRoleFlags(), 0x4000u);
    EXPECT_TRUE(m_pA->m_Calls.empty());
}

// Five free divisions give a quota of 2, one gives none; a division outside the area with no enemy in it
// advances towards a random point of it (two draws, y first), one inside from where it stands (none).
// The area round (1000, 8900) reaches past the field's edge.
TEST_F(ArmyComputerTest, TheAreaPassCommitsHalfTheFreeDivisions)
{
    COrder order(12, CPt2i(1000, 8900), -1, COrientation::FromDegrees(90.0f));
    m_pA->StorePlayerOrder(&order);
    m_pB->SetFlagsUp(false); // no enemy army stands: nobody closes in
    const struct
    {
        int nFree;
        size_t nOrders;
    } cases[] = {{1, 0}, {5, 2}};
    for (const auto& c : cases)
    {
        for (int i = static_cast<int>(m_pA->GetDivisions().GetSize()); i < c.nFree; ++i)
            Division(m_pA, 1 + i, CPt2i(4000 + 300 * i, 4000));
        for (CDivision* d : m_pA->GetDivisions())
            d->SetRoleFlags(0x20);
        m_pA->m_Calls.clear();
        const uint32_t nBefore = Draws();
        m_pA->AttackStep();
        ASSERT_EQ(m_pA->m_Calls.size(), c.nOrders) << c.nFree;
        EXPECT_EQ(Draws() - nBefore, 2 * c.nOrders) << c.nFree;
        for (size_t i = 0; i < m_pA->m_Calls.size(); ++i)
        {
            EXPECT_EQ(m_pA->m_Calls[i].nDivision, m_pA->GetDivisions().GetAtIndex(static_cast<int>(i))->GetNumber());
            EXPECT_EQ(m_pA->m_Calls[i].nFlags, 0x4000u);
            EXPECT_EQ(m_pA->m_Calls[i].nType, 512);
        }
    }
}

// A division exactly on the area's right or bottom edge is outside it (a random point: two draws); on
// its left or top edge it is inside (none).
TEST_F(ArmyComputerTest, TheAreasRightAndBottomEdgesAreOutside)
{
    const CPt2i centre(4000, 4000);
    COrder order(12, centre, -1, COrientation());
    m_pA->StorePlayerOrder(&order);
    m_pB->SetFlagsUp(false);
    CDivision* d1 = Division(m_pA, 1, centre);
    CDivision* d2 = Division(m_pA, 2, CPt2i(8000, 8000));
    const struct
    {
        CPt2i pt;
        uint32_t nDraws;
    } cases[] = {{CPt2i(4500, 4000), 2}, {CPt2i(4000, 4500), 2}, {CPt2i(3500, 4000), 0}, {CPt2i(4000, 3500), 0}};
    for (const auto& c : cases)
    {
        // Two free divisions: a quota of 1, taken by d1 (the first in the list).
        d1->SetPosition(c.pt);
        d1->SetRoleFlags(0);
        d2->SetRoleFlags(0);
        m_pA->m_Calls.clear();
        const uint32_t nBefore = Draws();
        m_pA->AttackStep();
        ASSERT_EQ(m_pA->m_Calls.size(), 1u);
        EXPECT_EQ(m_pA->m_Calls[0].nDivision, 1);
        EXPECT_EQ(Draws() - nBefore, c.nDraws) << c.pt.x << "," << c.pt.y;
    }
}

// An enemy division inside the area is closed on (order type 512, no draws).
TEST_F(ArmyComputerTest, TheAreaPassClosesOnTheNearestEnemyDivisionInTheArea)
{
    const CPt2i centre(4000, 4000);
    COrder order(12, centre, -1, COrientation());
    m_pA->StorePlayerOrder(&order);
    m_pB->SetFlagsUp(false);
    Division(m_pA, 1, CPt2i(4000, 6000));
    Division(m_pA, 2, CPt2i(4300, 6000));
    CDivision* far = Division(m_pB, 1, centre + CPt2i(-400, -400));
    CDivision* near = Division(m_pB, 2, centre + CPt2i(400, 400));
    Division(m_pB, 3, centre + CPt2i(0, 500)); // on the bottom edge: outside
    const uint32_t nBefore = Draws();
    m_pA->AttackStep();
    ASSERT_EQ(m_pA->m_Calls.size(), 1u);
    EXPECT_EQ(m_pA->m_Calls[0].nDivision, 1);
    EXPECT_EQ(m_pA->m_Calls[0].nType, 512);
    EXPECT_EQ(m_pA->m_Calls[0].target, near->GetPosition());
    EXPECT_EQ(m_pA->m_Calls[0].nFlags, 0x4000u);
    EXPECT_EQ(Draws(), nBefore);
    (void)far;
}

// Free divisions within 600 of the enemy army strike the attack point, two draws each; three of them
// take the quota (1) to -2, so the area pass orders nothing. Late divisions, the general's, guards,
// support divisions and those on player order A are never ordered.
TEST_F(ArmyComputerTest, DivisionsNearTheEnemyArmyStrikeTheAttackPoint)
{
    const CPt2i Q(4000, 7000);
    m_pB->SetPosition(Q);
    COrder order(12, CPt2i(4000, 2000), -1, COrientation());
    m_pA->StorePlayerOrder(&order);
    const struct
    {
        int nNumber;
        uint32_t nRole;
    } divisions[] = {{1, 0x20}, {2, 0x40}, {3, 0}, {0, 0x100}, {4, 0x101}, {5, 0x1}, {6, 0x8000}, {12, 0x808}};
    int i = 0;
    for (const auto& d : divisions)
        Division(m_pA, d.nNumber, Q + CPt2i(-300 + 40 * i++, -500))->SetRoleFlags(d.nRole);
    const uint32_t nBefore = Draws();
    m_pA->AttackStep();
    ASSERT_EQ(m_pA->m_Calls.size(), 3u);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(m_pA->m_Calls[static_cast<size_t>(k)].nDivision, k + 1);
        EXPECT_EQ(m_pA->m_Calls[static_cast<size_t>(k)].nType, 1);
        EXPECT_EQ(m_pA->m_Calls[static_cast<size_t>(k)].target, Q);
        EXPECT_EQ(m_pA->m_Calls[static_cast<size_t>(k)].nSpread, 50);
        EXPECT_EQ(m_pA->m_Calls[static_cast<size_t>(k)].nFlags, 0x4000u);
    }
    EXPECT_EQ(Draws(), nBefore + 6);
}

// ---- the general's division of a formation of type 103 ----------------------------------------------------

// The general's division of a computer army whose formation is of type 103 goes for the enemy general's
// division once the army is engaged after frame 3600 (the army then falls back on situation 2); before,
// disengaged, in any other formation type or with the temperament of aggressiveness 2 (which advances it
// with the army instead) it is not sent at the enemy general. This is what ends a battle in which both
// sides are down to their generals' divisions.
TEST_F(ArmyComputerTest, TheGeneralOfAType103FormationHuntsTheEnemyGeneralAfterFrame3600)
{
    const CPt2i G(1500, 4000), E(7000, 4000);
    Division(m_pA, 0, G);
    Division(m_pB, 0, E);
    const struct
    {
        int nAggressiveness;
        int nType;
        bool bEngaged;
        int32_t nFrame;
        bool bHunts;
    } cases[] = {{5, 103, true, 3601, true},   {5, 103, true, 3600, false}, {5, 103, false, 5000, false},
                 {5, 102, true, 5000, false},  {2, 103, true, 5000, false}};
    for (const auto& c : cases)
    {
        m_pA->SetAggressiveness(c.nAggressiveness);
        m_pA->SetFormationType(c.nType);
        m_pA->SetEngaged(c.bEngaged);
        m_pA->SetSituationCode(64);
        m_Context.nBattleFrame = c.nFrame;
        m_pA->m_Calls.clear();
        m_pA->RunComputerFormation();
        const bool bHunts = !m_pA->m_Calls.empty() && m_pA->m_Calls[0].target == E;
        EXPECT_EQ(bHunts, c.bHunts) << c.nType << " " << c.nFrame << " " << c.bEngaged;
        EXPECT_EQ(m_pA->GetSituationCode(), c.bHunts ? 2 : 64) << c.nType << " " << c.nFrame;
        if (c.bHunts)
        {
            ASSERT_EQ(m_pA->m_Calls.size(), 1u);
            EXPECT_EQ(m_pA->m_Calls[0].nDivision, 0);
            EXPECT_EQ(m_pA->m_Calls[0].nType, 1);
            EXPECT_EQ(m_pA->m_Calls[0].nFacing, -2);
        }
    }
}

// ---- AI mode 3's terrain step ------------------------------------------------------------------------------

TEST_F(ArmyComputerTest, ModeThreeOrdersNothingBeforeTheArmyIsEngaged)
{
    Division(m_pA, 1, CPt2i(4000, 4000));
    CTerrain* pObject = Object(CPt2i(4000, 4500), CPt2i(4000, 4500), 1, false);
    const uint32_t nBefore = Draws();
    m_pA->RunAIMode3Terrain();
    EXPECT_TRUE(m_pA->m_Calls.empty());
    EXPECT_EQ(Draws(), nBefore);
    EXPECT_EQ(pObject->GetFlags() & CTerrain::FLAG_SEARCH_MARK, 0);
}

// The far passes reach an object's approach point at a rounded distance of 1500 (objects with enemies
// near) or 500 (the others), one more is too far; an object crowded by friends is never taken by them.
// A division sent (outside the frames in which terrain orders go out) gets no order in that step; one
// left over attacks.
TEST_F(ArmyComputerTest, ModeThreeFarPassesReach1500And500)
{
    m_pA->SetEngaged(true);
    DeepEnemyDefence(0);
    m_Context.nBattleFrame = 7; // terrain orders go out on multiples of 100 (and frame 10) only
    const CPt2i D(2000, 2000);
    CDivision* d = Division(m_pA, 1, D);
    const struct
    {
        bool bContested;
        int nDistance;
        bool bCrowded;
        bool bSent;
    } cases[] = {{true, 1499, false, true},  {true, 1500, false, true},  {true, 1501, false, false},
                 {true, 1000, true, false},  {false, 499, false, true},  {false, 500, false, true},
                 {false, 501, false, false}, {false, 300, true, false}};
    for (const auto& c : cases)
    {
        m_Field.GetTerrainView(0).Clear(false);
        // The object itself stands well away from the division; its approach point is what counts.
        // Each its own place: the enemy figures beside earlier objects stay.
        const CPt2i where(6000, 600 + 500 * static_cast<int>(&c - cases));
        CTerrain* pObject = Object(where, D + CPt2i(c.nDistance, 0), 1, c.bContested);
        ASSERT_EQ(pObject->GetEnemyCount() > 0, c.bContested);
        if (c.bCrowded)
            pObject->SetFlags(pObject->GetFlags() | CTerrain::FLAG_CROWDED);
        d->SetRoleFlags(0);
        m_pA->m_Calls.clear();
        m_pA->RunAIMode3Terrain();
        const bool bMarked = (pObject->GetFlags() & CTerrain::FLAG_SEARCH_MARK) != 0;
        EXPECT_EQ(bMarked, c.bSent) << c.bContested << " " << c.nDistance;
        EXPECT_EQ(m_pA->m_Calls.empty(), c.bSent) << c.bContested << " " << c.nDistance;
    }
}

// With the deep force ratio in favour (no enemy in the deep columns) every candidate, in division-list
// order, strikes its attack point with a spread of 50: two counted draws each. The general's division
// and a division below strength ratio 0.35 take no part.
TEST_F(ArmyComputerTest, ModeThreeAttacksWithTwoDrawsPerCandidate)
{
    m_pA->SetEngaged(true);
    DeepEnemyDefence(0);
    const CPt2i Q(4000, 1500);
    m_pB->SetPosition(Q);
    Division(m_pA, 0, CPt2i(3000, 7000))->SetRoleFlags(0x100);
    Division(m_pA, 1, CPt2i(3500, 7000));
    Division(m_pA, 2, CPt2i(4000, 7000));
    CDivision* weak = Division(m_pA, 3, CPt2i(4500, 7000));
    weak->SetInitialStrength(weak->GetCombatStrength(true, true) * 3); // ratio 1/3
    Division(m_pA, 4, CPt2i(5000, 7000));
    const uint32_t nBefore = Draws();
    ASSERT_EQ(m_pA->GetSituationCode(), 1); // AI mode 3 runs its terrain step
    m_pA->RunAIMode3();
    std::vector<int> ordered;
    for (const SOrderCall& call : m_pA->m_Calls)
    {
        ordered.push_back(call.nDivision);
        EXPECT_EQ(call.nType, 1);
        EXPECT_EQ(call.target, Q);
        EXPECT_EQ(call.nFlags, 0x4000u);
        EXPECT_EQ(call.nFacing, 0);
        EXPECT_EQ(call.nCountdown, 500);
        EXPECT_EQ(call.nSpread, 50);
    }
    std::vector<int> listOrder;
    for (const CDivision* p : m_pA->GetDivisions())
        if (p->GetNumber() == 1 || p->GetNumber() == 2 || p->GetNumber() == 4)
            listOrder.push_back(p->GetNumber());
    EXPECT_EQ(ordered, listOrder);
    EXPECT_EQ(Draws(), nBefore + 6);
}

// Without the deep force ratio the candidates go for the weakest enemy division in the army's own half:
// within 450 a fresh division more than 200 off attacks (type 1), otherwise presses (type 2); from 450 it
// holds towards it (type 128, two draws).
TEST_F(ArmyComputerTest, ModeThreeGoesForTheWeakestEnemyInItsOwnHalf)
{
    m_pA->SetEngaged(true);
    DeepEnemyDefence(100000);
    const CPt2i W = m_pA->GetZone(1).GetCenter();
    Division(m_pB, 1, W);
    CDivision* fresh = Division(m_pA, 1, W, 1);
    CDivision* tired = Division(m_pA, 2, W, 4);
    ASSERT_TRUE(fresh->IsFresh());
    ASSERT_FALSE(tired->IsFresh());
    const struct
    {
        CDivision* pDivision;
        int nDistance;
        int nType;
        uint32_t nDraws;
    } cases[] = {{fresh, 300, 1, 0}, {fresh, 201, 1, 0}, {fresh, 200, 2, 0}, {fresh, 150, 2, 0},
                 {tired, 300, 2, 0}, {fresh, 449, 1, 0}, {fresh, 450, 128, 2}};
    for (const auto& c : cases)
    {
        CDivision* other = c.pDivision == fresh ? tired : fresh;
        other->SetOutOfBattle(true);
        c.pDivision->SetOutOfBattle(false);
        c.pDivision->SetPosition(W + CPt2i(0, c.nDistance));
        m_pA->m_Calls.clear();
        const uint32_t nBefore = Draws();
        m_pA->RunAIMode3Terrain();
        ASSERT_EQ(m_pA->m_Calls.size(), 1u) << c.nDistance;
        EXPECT_EQ(m_pA->m_Calls[0].nType, c.nType) << c.nDistance;
        EXPECT_EQ(m_pA->m_Calls[0].target, W) << c.nDistance;
        EXPECT_EQ(Draws() - nBefore, c.nDraws) << c.nDistance;
    }
}

// Divisions go to the objects one each, those with enemies near first, the nearest division first; the
// one left over attacks.
TEST_F(ArmyComputerTest, ModeThreeSendsOneDivisionPerObjectContestedFirst)
{
    m_pA->SetEngaged(true);
    DeepEnemyDefence(0);
    m_Context.nBattleFrame = 7;
    CDivision* d1 = Division(m_pA, 1, CPt2i(2000, 2000));
    CDivision* d2 = Division(m_pA, 2, CPt2i(2400, 2000));
    CDivision* d3 = Division(m_pA, 3, CPt2i(2800, 2000));
    // Every division reaches the contested object's approach point, d1 and d2 the quiet one's.
    CTerrain* quiet = Object(CPt2i(6000, 6000), CPt2i(2200, 1700), 1, false);
    CTerrain* contested = Object(CPt2i(6500, 6000), CPt2i(2400, 3000), 1, true);
    ASSERT_LE(WLIB_GetDistance(d2->GetPosition(), quiet->GetApproachPoint()), 500);
    ASSERT_GT(WLIB_GetDistance(d3->GetPosition(), quiet->GetApproachPoint()), 500);
    m_pA->RunAIMode3Terrain();
    EXPECT_NE(quiet->GetFlags() & CTerrain::FLAG_SEARCH_MARK, 0);
    EXPECT_NE(contested->GetFlags() & CTerrain::FLAG_SEARCH_MARK, 0);
    // No gate near anyone: every key is 5000, and each equal key goes before the others, so the
    // contested object goes to the last division of the list (d3); keyed again, the candidates stand in
    // list order, and d1 takes the quiet object. d2 is left over and attacks.
    ASSERT_EQ(m_pA->m_Calls.size(), 1u);
    EXPECT_EQ(m_pA->m_Calls[0].nDivision, 2);
    EXPECT_EQ(d1->GetDistanceKey(), 5000);
}

} // namespace
