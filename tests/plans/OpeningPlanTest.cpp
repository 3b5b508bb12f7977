// The plan of the opening formations (types 133 and 134): idle before contact; once engaged the
// reserves 10 and 5 watch their divisions (3 then 6; 4 then 2), are sent at an enemy pressing the first
// that stands (strictly within 300), or move to their slots when neither stands; division 5 closes every
// engaged step with its bold move 300 behind its slot.
#include "support/PlanHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
CPt2i SlotTarget(const CArmy& army, int nSlot, int nForward)
{
    return army.GetArmyFormation()->GetSlotPosition(nSlot, army.GetFacing(), 1.0f) + army.GetStartPosition() +
           army.GetAdvanceOffset() + CPt2i(nForward, 0); // facing 90: forward is +x
}

SPlanCall BoldMove(const CArmy& army, int nDivision, int nSlot, int nBack)
{
    return PlanAdvanceTo(nDivision, 3, SlotTarget(army, nSlot, -nBack), 300, 1000, 1000, 0, 512);
}

SPlanCall TimidMove(const CArmy& army, int nDivision, int nSlot, int nBack)
{
    return PlanAdvanceTo(nDivision, 1, SlotTarget(army, nSlot, -nBack), 200, 400, 400, 0, 512);
}

struct SOpening
{
    explicit SOpening(int nType = 133)
    {
        h.Stand(nType);
        a().m_bPassOnPlanCalls = false;
    }
    COrderRecordingArmy& a() { return *h.m_pArmy; }
    // The division pressed: a guard's role and one enemy figure in its own area.
    void Press(CDivision* d)
    {
        d->SetRoleFlags(0x1);
        d->GetPerimeterUnits(CDivision::PERIMETER_REGION_OWN_AREA, 0).Add(h.m_pEnemy->GetDivisions().GetAtIndex(0)
                                                                     ->GetBattalions()
                                                                     .GetAt(0)
                                                                     ->GetUnits()
                                                                     .GetAt(0));
    }
    CPlanHarness h;
};

TEST(OpeningPlanTest, NothingBeforeContact)
{
    for (int nType : {133, 134})
    {
        SOpening o(nType);
        o.h.Place(o.h.m_pEnemy, 1, CPt2i(3100, 3000), 4);
        CDivision* d3 = o.h.Place(o.h.m_pArmy, 3, CPt2i(3000, 3000), 4);
        o.h.Place(o.h.m_pArmy, 10, CPt2i(2500, 3000), 4);
        o.h.Place(o.h.m_pArmy, 5, CPt2i(2500, 4000), 4);
        o.Press(d3);
        o.a().RunPlanOfType(o.a().GetFormationType());
        EXPECT_TRUE(o.a().m_PlanCalls.empty()) << nType;
        o.a().SetEngaged(true);
        o.a().RunPlanOfType(o.a().GetFormationType());
        EXPECT_FALSE(o.a().m_PlanCalls.empty()) << nType;
    }
}

// Division 3 pressed with an enemy at 299 sends 10 at it; at exactly 300 (squared distance 300²) no
// order. Division 5's last order is its bold move, here after the reserve rule gave it none (4 stands,
// unpressed).
TEST(OpeningPlanTest, AReserveGoesAtAnEnemyStrictlyWithin300OfItsPressedDivision)
{
    for (int nDistance : {299, 300})
    {
        SOpening o;
        o.a().SetEngaged(true);
        CDivision* enemy = o.h.Place(o.h.m_pEnemy, 1, CPt2i(3000 + nDistance, 3000), 4);
        CDivision* d3 = o.h.Place(o.h.m_pArmy, 3, CPt2i(3000, 3000), 4);
        o.h.Place(o.h.m_pArmy, 6, CPt2i(3000, 3600), 4);
        o.h.Place(o.h.m_pArmy, 10, CPt2i(2500, 3000), 4);
        o.h.Place(o.h.m_pArmy, 4, CPt2i(3000, 4200), 4);
        o.h.Place(o.h.m_pArmy, 5, CPt2i(2500, 4200), 4);
        o.Press(d3);
        o.a().RunPlanForType133();
        std::vector<SPlanCall> expected;
        if (nDistance == 299)
            expected.push_back(PlanToDivision(10, enemy->GetNumber(), 512));
        expected.push_back(BoldMove(o.a(), 5, 5, 300));
        EXPECT_EQ(o.a().m_PlanCalls, expected) << nDistance;
    }
}

// Division 3 present but not pressed: no order for 10, even with 6 pressed. Out of battle, 3 counts as
// absent and 6 takes its place.
TEST(OpeningPlanTest, TheFirstWatchedDivisionThatStandsDecides)
{
    SOpening o;
    o.a().SetEngaged(true);
    CDivision* enemy = o.h.Place(o.h.m_pEnemy, 1, CPt2i(3100, 3600), 4);
    CDivision* d3 = o.h.Place(o.h.m_pArmy, 3, CPt2i(3000, 2000), 4);
    CDivision* d6 = o.h.Place(o.h.m_pArmy, 6, CPt2i(3000, 3600), 4);
    o.h.Place(o.h.m_pArmy, 10, CPt2i(2500, 3000), 4);
    o.Press(d6);
    o.a().RunPlanForType133();
    EXPECT_TRUE(o.a().m_PlanCalls.empty());
    d3->SetOutOfBattle(true);
    o.a().RunPlanForType133();
    EXPECT_EQ(o.a().m_PlanCalls, std::vector<SPlanCall>{PlanToDivision(10, enemy->GetNumber(), 512)});
}

// Neither watched division stands: the reserve moves to its slot, boldly at temperament 3 (10 to its
// plain slot, 5 to 300 behind), timidly at 2 (5 to 200 behind); division 5 then closes with its bold
// move whatever the temperament. Reserve 10 absent: no order for it.
TEST(OpeningPlanTest, WithoutItsDivisionsAReserveMovesToItsSlotAndFiveClosesBoldly)
{
    for (int nTemperament : {3, 2})
    {
        SOpening o;
        o.a().SetEngaged(true);
        o.a().SetTemperament(nTemperament);
        o.h.Place(o.h.m_pEnemy, 1, CPt2i(6000, 6000), 4);
        o.h.Place(o.h.m_pArmy, 10, CPt2i(2500, 3000), 4);
        o.h.Place(o.h.m_pArmy, 5, CPt2i(2500, 4200), 4);
        o.a().RunPlanForType133();
        std::vector<SPlanCall> expected;
        if (nTemperament == 3)
            expected = {BoldMove(o.a(), 10, 10, 0), BoldMove(o.a(), 5, 5, 300), BoldMove(o.a(), 5, 5, 300)};
        else
            expected = {TimidMove(o.a(), 10, 10, 0), TimidMove(o.a(), 5, 5, 200), BoldMove(o.a(), 5, 5, 300)};
        EXPECT_EQ(o.a().m_PlanCalls, expected) << nTemperament;
        o.a().ClearCalls();
        o.a().FindDivision(10)->SetOutOfBattle(true);
        o.a().RunPlanForType133();
        ASSERT_FALSE(o.a().m_PlanCalls.empty());
        for (const SPlanCall& c : o.a().m_PlanCalls)
            EXPECT_EQ(c.nDivision, 5);
        EXPECT_EQ(o.a().m_PlanCalls.back(), BoldMove(o.a(), 5, 5, 300));
    }
}

// Division 5 sent at an enemy pressing 4 still ends the step with its bold move.
TEST(OpeningPlanTest, FivesLastOrderIsItsBoldMoveAfterTheReserveRule)
{
    SOpening o;
    o.a().SetEngaged(true);
    o.a().SetTemperament(1);
    CDivision* enemy = o.h.Place(o.h.m_pEnemy, 1, CPt2i(3100, 4200), 4);
    CDivision* d4 = o.h.Place(o.h.m_pArmy, 4, CPt2i(3000, 4200), 4);
    o.h.Place(o.h.m_pArmy, 5, CPt2i(2500, 4200), 4);
    o.Press(d4);
    o.a().RunPlanForType133();
    EXPECT_EQ(o.a().m_PlanCalls,
              (std::vector<SPlanCall>{PlanToDivision(5, enemy->GetNumber(), 512), BoldMove(o.a(), 5, 5, 300)}));
}
} // namespace
