// Battalions: figures laid out by the formation at every scale, the legs of an order, the standing
// actions and their figure orders, the loose offsets and allowance, and the battalions' time slices.
#include "support/BattleWorldKit.h"

#include "battle/FormationSet.h"
#include "command/BattFormation.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class BattalionTest : public BattleWorldTest
{
protected:
    BattalionTest() { m_Set.GetBattFormations().Add(new CBattFormation(1)); }

    // A battalion of the type with n figures at the position and facing, in a new division of a new
    // army (owned by the test until AddArmy hands it to the field).
    CBattalion* MakeBattalion(int nType, int nFigures, const CPt2i& pos, const COrientation& facing,
                              int nBattalions = 1)
    {
        m_pArmy.reset(NewArmy(0));
        CDivision* pDivision = m_pArmy->CreateDivision(2);
        CBattCreateInfo info;
        info.facing = facing;
        info.nFormationId = 1;
        info.nType = nType;
        info.nUnitCount = nFigures;
        info.position = pos;
        CBattalion* pFirst = nullptr;
        for (int b = 0; b < nBattalions; ++b)
        {
            CBattalion* p = pDivision->CreateBattalion(&m_Field, &m_Set, info);
            if (pFirst == nullptr)
                pFirst = p;
        }
        return pFirst;
    }

    // Hands the army to the field (the figures enter the cells).
    void Register() { m_Field.AddArmy(m_pArmy.release()); }

    CFormationSet m_Set;
    std::unique_ptr<CArmy> m_pArmy;
};
} // namespace

// Cavalry stands at scale 2.7: the default slot 2 (30, 30) at 90 degrees lies at (-81, 81).
TEST_F(BattalionTest, StandsInFormationAtItsScale)
{
    struct SCase
    {
        int nType;
        float fScale;
    };
    const SCase cases[] = {{0, 1.0f}, {2, 2.7f}, {6, 2.7f}, {4, 5.0f}, {7, 3.0f}};
    for (const SCase& c : cases)
    {
        const CPt2i pos(3000, 3000);
        CBattalion* pBattalion = MakeBattalion(c.nType, 20, pos, COrientation(4, 1));
        EXPECT_EQ(pBattalion->GetFormationScale(), c.fScale);
        ASSERT_EQ(pBattalion->GetUnits().GetSize(), 20);
        EXPECT_EQ(pBattalion->GetLiveUnits(), 20);
        const CBattFormation* pFormation = pBattalion->GetFormation();
        ASSERT_NE(pFormation, nullptr);
        for (const CUnit* pUnit : pBattalion->GetUnits())
        {
            // Elephants and the types 4 and 7 start on the battalion's own point.
            const CPt2i expected =
                c.nType == 4 || c.nType == 7
                    ? pos
                    : pos + pFormation->GetSlotPosition(pUnit->GetSlotIndex(), COrientation(4, 1), c.fScale);
            EXPECT_EQ(pUnit->GetPosition(), expected)
                << "type " << c.nType << " slot " << pUnit->GetSlotIndex();
        }
    }
    CBattalion* pCavalry = MakeBattalion(2, 20, CPt2i(3000, 3000), COrientation(4, 1));
    EXPECT_EQ(pCavalry->GetUnits().GetAt(2)->GetPosition(), CPt2i(3000 - 81, 3000 + 81));
    EXPECT_EQ(pCavalry->GetUnits().GetAt(0)->GetKind(), UNITKIND_DIVISION_GENERAL);
    EXPECT_EQ(pCavalry->GetUnits().GetAt(1)->GetKind(), UNITKIND_CAVALRY);
}

TEST_F(BattalionTest, UnknownFormationIdFallsBackToADefaultFormation)
{
    m_pArmy.reset(NewArmy(0));
    CBattCreateInfo info;
    info.nFormationId = 77;
    info.nUnitCount = 5;
    info.position = CPt2i(2000, 2000);
    CBattalion* p = m_pArmy->CreateDivision(1)->CreateBattalion(&m_Field, &m_Set, info);
    ASSERT_NE(p->GetFormation(), nullptr);
    EXPECT_EQ(p->GetFormation()->GetId(), 77);
    EXPECT_EQ(p->GetUnits().GetAt(0)->GetPosition(), CPt2i(2000, 1970));
}

// An attack from afar first marches to the point 200 short of the target, facing the way there.
TEST_F(BattalionTest, AnAttackFromAfarHasTwoLegs)
{
    CBattalion* pBattalion = MakeBattalion(0, 10, CPt2i(4000, 5000), COrientation());
    struct SCase
    {
        int nDistance;
        int nLegs;
    };
    for (const SCase c : {SCase{1000, 2}, SCase{250, 1}})
    {
        auto* pOrder = new COrder(BATT_ORDER_ATTACK, CPt2i(4000, 5000 - c.nDistance), 1, COrientation());
        ASSERT_TRUE(pBattalion->QueueOrderLegs(pOrder));
        ASSERT_EQ(pBattalion->GetLegs().GetCount(), c.nLegs) << c.nDistance;
        EXPECT_EQ(*std::prev(pBattalion->GetLegs().end()), pOrder);
        if (c.nLegs == 2)
        {
            const COrder* pLeg = pBattalion->GetLegs().GetFirst();
            EXPECT_EQ(pLeg->GetType(), BATT_ORDER_MARCH);
            EXPECT_EQ(pLeg->GetTargetPt(), CPt2i(4000, 4200));
            EXPECT_EQ(pLeg->GetFacing().GetDegrees(), 0.0f);
            EXPECT_EQ(pLeg->GetFormationId(), 1);
        }
    }
    EXPECT_FALSE(pBattalion->QueueOrderLegs(nullptr));
}

// With both queues empty the battalion keeps a standing action by its current order.
TEST_F(BattalionTest, StandingActionsHandOutTheirFigureOrders)
{
    struct SCase
    {
        int32_t nCurrent;
        int32_t nStanding;
        int32_t nFigureOrder;
    };
    const SCase cases[] = {{BATT_ORDER_FORM_UP, BATT_ORDER_FORM_UP, 3},
                           {BATT_ORDER_ADVANCE, BATT_ORDER_ADVANCE, UNIT_ORDER_ADVANCE},
                           {BATT_ORDER_ATTACK, BATT_ORDER_ADVANCE, UNIT_ORDER_ADVANCE},
                           {BATT_ORDER_HOLD, BATT_ORDER_HOLD, UNIT_ORDER_STAND}};
    for (const SCase& c : cases)
    {
        CBattalion* pBattalion = MakeBattalion(0, 12, CPt2i(4000, 5000), COrientation());
        const COrder march(BATT_ORDER_MARCH, CPt2i(4000, 4800), 1, COrientation());
        pBattalion->SetCurrentOrder(march);
        pBattalion->ExecuteOrder(new COrder(&march), true);
        ASSERT_EQ(pBattalion->GetAction().GetType(), BATT_ORDER_MARCH);
        EXPECT_EQ(pBattalion->GetUnits().GetAt(4)->GetCurrentOrder().GetType(), UNIT_ORDER_MARCH);
        EXPECT_EQ(pBattalion->GetUnits().GetAt(4)->GetAction().GetType(), UNIT_ORDER_MARCH);
        pBattalion->SetCurrentOrder(COrder(c.nCurrent, CPt2i(4000, 4800), 1, COrientation()));
        pBattalion->ExecuteOrder(nullptr, false);
        EXPECT_EQ(pBattalion->GetAction().GetType(), c.nStanding) << c.nCurrent;
        for (const CUnit* pUnit : pBattalion->GetUnits())
        {
            EXPECT_EQ(pUnit->GetCurrentOrder().GetType(), c.nFigureOrder) << c.nCurrent;
            const CPt2i slot = CPt2i(4000, 4800) + pBattalion->GetFormation()->GetSlotPosition(
                                                       pUnit->GetSlotIndex(), COrientation(), 1.0f);
            EXPECT_EQ(pUnit->GetCurrentOrder().GetTargetPt(), slot);
        }
    }
}

TEST_F(BattalionTest, ALostFigureTakesOnlyFlightOrders)
{
    CBattalion* pBattalion = MakeBattalion(0, 4, CPt2i(4000, 5000), COrientation());
    CUnit* pUnit = pBattalion->GetUnits().GetAt(1);
    pUnit->SetLost(true);
    pBattalion->GiveUnitOrder(pUnit, new COrder(UNIT_ORDER_MARCH, CPt2i(100, 100), -1, COrientation()), true,
                              10);
    EXPECT_EQ(pUnit->GetCurrentOrder().GetType(), ORDER_TYPE_NONE);
    pBattalion->GiveUnitOrder(pUnit, new COrder(UNIT_ORDER_FLEE, CPt2i(100, 100), -1, COrientation()), true,
                              10);
    EXPECT_EQ(pUnit->GetCurrentOrder().GetType(), UNIT_ORDER_FLEE);
    EXPECT_EQ(pUnit->GetBusyTimer(), 10);
}

// Facing 90 degrees (sector 2): the offset lies behind (smaller x), sideways by 10..25; three draws.
TEST_F(BattalionTest, LooseOffsetLiesBehindThePoint)
{
    CBattalion* pBattalion = MakeBattalion(0, 4, CPt2i(4000, 5000), COrientation());
    for (int k = 0; k < 200; ++k)
    {
        const uint32_t nBefore = Draws();
        const CPt2i offset = pBattalion->GetLooseOffset(
            CPt2i(4000, 4000), CPt2i(3900, 4000 + (k % 3 - 1) * 40), COrientation(4, 1), 50);
        EXPECT_EQ(Draws() - nBefore, 3u);
        EXPECT_GE(offset.x, -50);
        EXPECT_LE(offset.x, -20);
        EXPECT_GE(std::abs(offset.y), 10);
        EXPECT_LE(std::abs(offset.y), 25);
    }
    // An odd sector (45 degrees) goes diagonally behind with two draws.
    const uint32_t nBefore = Draws();
    const CPt2i diagonal = pBattalion->GetLooseOffset(CPt2i(0, 0), CPt2i(0, 0), COrientation(8, 1), 50);
    EXPECT_EQ(Draws() - nBefore, 2u);
    EXPECT_LE(diagonal.x, -15);
    EXPECT_GE(diagonal.y, 15);
}

TEST(BattalionLoose, AllowanceByLiveFigures)
{
    const int expected[21] = {70,  70,  70,  70,  70,  120, 120, 120, 200, 200, 200,
                              200, 200, 200, 200, 200, 200, 200, 200, 200, 200};
    for (int n = 0; n <= 20; ++n)
        EXPECT_EQ(CBattalion::GetLooseAllowance(n), expected[n]) << n;
}

// A battalion runs its AI slice when the frame mod 4 equals its index.
TEST_F(BattalionTest, FrameSevenRunsOnlyTheIndexThreeBattalions)
{
    MakeBattalion(0, 6, CPt2i(3000, 3000), COrientation(), 4);
    Register();
    m_Context.nBattleFrame = 7;
    m_Field.GetBattalions().Action();
    for (const CBattalion* p : m_Field.GetBattalions())
        EXPECT_EQ(p->GetAISliceCounter(), p->GetIndex() == 3 ? 1 : 0) << p->GetIndex();
}

// The same order again (target moved by less than 200, facing within 11.25 degrees) while figures
// fight does not interrupt: it waits at the front of the queue and the battalion resumes later.
TEST_F(BattalionTest, TheSameOrderWhileFightingWaits)
{
    CBattalion* pBattalion = MakeBattalion(0, 8, CPt2i(4000, 5000), COrientation());
    const COrder march(BATT_ORDER_MARCH, CPt2i(4000, 4000), 1, COrientation());
    pBattalion->SetCurrentOrder(march);
    pBattalion->ExecuteOrder(new COrder(&march), true);
    pBattalion->SetCurrentOrder(march); // the division's next order: the previous one is the march
    pBattalion->GetUnits().GetAt(3)->GetAction().SetType(8);
    pBattalion->ExecuteOrder(new COrder(BATT_ORDER_MARCH, CPt2i(4100, 4050), 1, COrientation(360, 5)), true);
    EXPECT_TRUE(pBattalion->IsResume());
    EXPECT_EQ(pBattalion->GetOrders().GetCount(), 1);
    EXPECT_EQ(pBattalion->GetAction().GetTarget(), CPt2i(4000, 4000));
    // Far enough away it is a new order.
    pBattalion->ExecuteOrder(new COrder(BATT_ORDER_MARCH, CPt2i(4300, 4000), 1, COrientation()), true);
    EXPECT_EQ(pBattalion->GetAction().GetTarget(), CPt2i(4300, 4000));
}

// Figures near enough for their rank stay; others go to loose places; the leader to the target.
TEST_F(BattalionTest, LooseDeploymentByRankAndAllowance)
{
    struct SCase
    {
        int nFigures;
        int nSlot;
        int nDistance;
        bool bSent;
    };
    // 6 live (K 120): slot 3 goes when more than -10 away, always. 9 live (K 200): slot 8 beyond 195.
    const SCase cases[] = {{6, 3, 0, true}, {9, 8, 195, false}, {9, 8, 196, true}};
    for (const SCase& c : cases)
    {
        CBattalion* pBattalion = MakeBattalion(0, c.nFigures, CPt2i(4000, 5000), COrientation());
        m_pArmy->GetDivisions().GetAtIndex(0)->SetOrderType(512);
        CUnit* pUnit = pBattalion->GetUnits().GetAt(c.nSlot);
        const CPt2i target = pUnit->GetPosition() + CPt2i(0, -c.nDistance);
        pUnit->StartAction(11, pUnit->GetPosition(), COrientation()); // busy: an idle figure is told to stay
        pBattalion->DeployLoosely(UNIT_ORDER_MARCH, target, nullptr);
        EXPECT_FALSE(pBattalion->IsDivisionOrder());
        EXPECT_EQ(pBattalion->GetUnits().GetAt(0)->GetCurrentOrder().GetTargetPt(), target);
        EXPECT_EQ(pUnit->GetCurrentOrder().GetType() == UNIT_ORDER_MARCH, c.bSent)
            << c.nFigures << " figures, slot " << c.nSlot << " at " << c.nDistance;
    }
}

TEST_F(BattalionTest, BattalionListFindsByIndexAndNearest)
{
    MakeBattalion(0, 4, CPt2i(3000, 3000), COrientation(), 3);
    CBattList& list = m_pArmy->GetDivisions().GetAtIndex(0)->GetBattalions();
    CBattList view;
    for (CBattalion* p : list)
        view.Add(p);
    view.Add(list.GetAt(0)); // a second entry with index 0
    list.GetAt(0)->SetOutOfBattle(true);
    EXPECT_EQ(view.FindByIndex(0, true, true), nullptr); // only the first with the index is looked at
    EXPECT_EQ(view.FindByIndex(1, true, true), list.GetAt(1));
    EXPECT_EQ(view.GetCount(true), 2);
    // All stand at (3000, 3000): exactly 100 away is not within 100.
    EXPECT_EQ(view.FindNearest(CPt2i(3100, 3000), false, 100), nullptr);
    EXPECT_EQ(view.FindNearest(CPt2i(3099, 3000), false, 100), list.GetAt(0));
    EXPECT_EQ(view.TakeNearest(CPt2i(3099, 3000), 100), list.GetAt(1));
    EXPECT_EQ(view.GetSize(), 3);
}

// Archers count their figures' attack and defence twice; the list sums its battalions.
TEST_F(BattalionTest, ArchersCountTheirSumsTwice)
{
    MakeBattalion(3, 6, CPt2i(3000, 3000), COrientation(), 2);
    m_pArmy->SetCivilization(2);
    CBattList& list = m_pArmy->GetDivisions().GetAtIndex(0)->GetBattalions();
    for (CBattalion* p : list)
        for (CUnit* pUnit : p->GetUnits())
            pUnit->SetStats();
    const CBattalion* pFirst = list.GetAt(0);
    ASSERT_GT(pFirst->GetUnits().SumAttack(true), 0);
    EXPECT_EQ(pFirst->GetUnitAttackSum(true), 2 * pFirst->GetUnits().SumAttack(true));
    EXPECT_EQ(pFirst->GetUnitDefenceSum(true), 2 * pFirst->GetUnits().SumDefence(true));
    const CBattalion* pSecond = list.GetAt(1);
    EXPECT_EQ(list.GetAttackSum(), pFirst->GetUnitAttackSum(true) + pSecond->GetUnitAttackSum(true));
    EXPECT_EQ(list.GetCombatStrength(true, true),
              pFirst->GetCombatStrength(true, true) + pSecond->GetCombatStrength(true, true));
}
