// The plans' enemy pickers: the strongest enemy division in a rectangle (ties to the first in enemy-list
// order, as the weakest's), and the band pickers' searches from the band's far or near sectors through
// the band, the own half and the whole field.
#include "support/PlanHarness.h"

#include <gtest/gtest.h>

namespace
{
// The centre of a sector of the army's grid.
CPt2i SectorCentre(const CArmy& army, int nRow, int nColumn)
{
    return army.GetSector(nRow, nColumn).GetCenter();
}

TEST(StrongestEnemyPickerTest, TheFirstInEnemyListOrderWinsATieForTheStrongestAndTheWeakestAlike)
{
    CPlanHarness h;
    CArmy& a = *h.m_pArmy;
    const CRect area(4000, 2000, 7000, 7000);
    CDivision* b1 = h.Place(h.m_pEnemy, 1, CPt2i(5000, 3000), 4);
    CDivision* b2 = h.Place(h.m_pEnemy, 2, CPt2i(5500, 3000), 4);
    ASSERT_EQ(b1->GetCombatStrength(true, true), b2->GetCombatStrength(true, true));
    EXPECT_EQ(a.FindStrongestEnemyDivisionInRect(area, false, true), b1);
    EXPECT_EQ(a.FindWeakestEnemyDivisionInRect(area, false, true), b1);
    // A strictly stronger one later in the list wins the strongest, a strictly weaker one the weakest.
    CDivision* b3 = h.Place(h.m_pEnemy, 3, CPt2i(6000, 3000), 6);
    CDivision* b4 = h.Place(h.m_pEnemy, 4, CPt2i(6500, 3000), 2);
    EXPECT_EQ(a.FindStrongestEnemyDivisionInRect(area, false, true), b3);
    EXPECT_EQ(a.FindWeakestEnemyDivisionInRect(area, false, true), b4);
    // Out of battle, not arrived, or on the right edge: not a candidate.
    b3->SetOutOfBattle(true);
    EXPECT_EQ(a.FindStrongestEnemyDivisionInRect(area, false, true), b1);
    b1->SetArrivalFrame(500);
    EXPECT_EQ(a.FindStrongestEnemyDivisionInRect(area, false, true), b2);
    EXPECT_EQ(a.FindStrongestEnemyDivisionInRect(CRect(4000, 2000, 5500, 7000), false, true), nullptr);
}

TEST(StrongestEnemyPickerTest, AnEnemyGeneralWithin299OfHisArmyIsSpared)
{
    CPlanHarness h;
    h.m_pEnemy->SetPosition(CPt2i(5000, 3000));
    CDivision* b0 = h.Place(h.m_pEnemy, 0, CPt2i(5299, 3000), 8);
    const CRect area(4000, 2000, 7000, 7000);
    EXPECT_EQ(h.m_pArmy->FindStrongestEnemyDivisionInRect(area, false, true), nullptr);
    EXPECT_EQ(h.m_pArmy->FindStrongestEnemyDivisionInRect(area, false, false), b0);
    b0->SetPosition(CPt2i(5300, 3000));
    EXPECT_EQ(h.m_pArmy->FindStrongestEnemyDivisionInRect(area, false, true), b0);
}

// The far-columns search takes the band's sectors from column 5 on before the rest of the band; the
// near search columns 0..4.
TEST(BandPickerTest, FarColumnsFirstThenTheWholeBand)
{
    CPlanHarness h;
    CArmy& a = *h.m_pArmy;
    CDivision* far = h.Place(h.m_pEnemy, 1, SectorCentre(a, 0, 8), 4);
    CDivision* nearStronger = h.Place(h.m_pEnemy, 2, SectorCentre(a, 1, 2), 8);
    EXPECT_EQ(a.PickEnemyDivisionRows01(false, true), far);
    EXPECT_EQ(a.PickEnemyDivisionRows01(false, false), nearStronger);
    // Without the far one the far search falls back to the whole band.
    far->SetOutOfBattle(true);
    EXPECT_EQ(a.PickEnemyDivisionRows01(false, true), nearStronger);
}

// The only enemy division in the own half in row 3: the centre picker finds it in its band, the two
// wing pickers through the own half; without any in the own half, the whole field.
TEST(BandPickerTest, TheWingsFallBackToTheOwnHalfAndThenTheWholeField)
{
    CPlanHarness h;
    CArmy& a = *h.m_pArmy;
    CDivision* d = h.Place(h.m_pEnemy, 1, SectorCentre(a, 3, 3), 4);
    EXPECT_EQ(a.PickEnemyDivisionRows23(false, true), d);
    EXPECT_EQ(a.PickEnemyDivisionRows01(false, true), d);
    EXPECT_EQ(a.PickEnemyDivisionRows45(false, true), d);
    d->SetPosition(SectorCentre(a, 3, 7)); // the enemy half, centre band: the wings' last search
    EXPECT_EQ(a.PickEnemyDivisionRows01(false, false), d);
    EXPECT_EQ(a.PickEnemyDivisionRows45(false, false), d);
}

// Kind 2 only: the pickers never return another kind, even when no kind-2 division exists anywhere.
TEST(BandPickerTest, AKind2OnlySearchWithoutAKind2DivisionFindsNothing)
{
    CPlanHarness h;
    CArmy& a = *h.m_pArmy;
    CDivision* d = h.Place(h.m_pEnemy, 1, SectorCentre(a, 4, 8), 4);
    ASSERT_NE(d->GetKind(), 2);
    EXPECT_EQ(a.PickEnemyDivisionRows45(false, true), d);
    EXPECT_EQ(a.PickEnemyDivisionRows45(true, true), nullptr);
    EXPECT_EQ(a.PickEnemyDivisionRows01(true, false), nullptr);
    EXPECT_EQ(a.PickEnemyDivisionRows23(true, true), nullptr);
}

// An enemy general standing near his army is the one kind every search spares: nothing.
TEST(BandPickerTest, AGeneralNearHisArmyIsNoTarget)
{
    CPlanHarness h;
    CArmy& a = *h.m_pArmy;
    const CPt2i p = SectorCentre(a, 2, 9);
    h.m_pEnemy->SetPosition(p + CPt2i(100, 0));
    h.Place(h.m_pEnemy, 0, p, 8);
    EXPECT_EQ(a.PickEnemyDivisionRows23(false, true), nullptr);
    EXPECT_EQ(a.PickEnemyDivisionRows01(false, true), nullptr);
}
} // namespace
