// The army formations of the planned types: added after a formation 1, which stays first, one of every
// planned type; no two slots' divisions stand on each other.
#include "army/ArmyFormation.h"
#include "army/Army.h"
#include "plans/PlanFormations.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// As the sample set is made: its formation 1 first, then every other planned type after it.
TEST(PlanFormationsTest, FormationOneStaysFirstAndEveryPlannedTypeFollows)
{
    CArmyFormationList list;
    list.Add(new CArmyFormation(1));
    PLAN_AddArmyFormations(list);
    ASSERT_NE(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetFirst()->GetId(), 1);
    EXPECT_EQ(list.GetCount(), static_cast<int>(sizeof(PLAN_FORMATION_TYPES) / sizeof(PLAN_FORMATION_TYPES[0])));
    for (int32_t nType : PLAN_FORMATION_TYPES)
    {
        const CArmyFormation* p = list.FindByID(nType);
        ASSERT_NE(p, nullptr) << nType;
        EXPECT_EQ(list.GetType(p), nType);
        EXPECT_TRUE(CArmy::HasFormationPlan(nType));
        for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
            EXPECT_EQ(p->GetSlotDivFormationId(i), 1) << nType;
    }
    list.Clear(true);
}

// A division in line stands about 2,000 across and 330 deep with cavalry: slots of one column stand at
// least 400 apart along the facing, slots of different columns at least 2,050 apart across it.
TEST(PlanFormationsTest, NoTwoSlotsOverlap)
{
    CArmyFormationList list;
    PLAN_AddArmyFormations(list);
    ASSERT_EQ(list.GetCount(), static_cast<int>(sizeof(PLAN_FORMATION_TYPES) / sizeof(PLAN_FORMATION_TYPES[0])));
    for (const CArmyFormation* p : list)
        for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
            for (int j = i + 1; j < ARMY_FORMATION_SLOTS; ++j)
            {
                const CPt2i a = p->GetSlotPosition(i, COrientation(), 1.0f);
                const CPt2i b = p->GetSlotPosition(j, COrientation(), 1.0f);
                EXPECT_TRUE(std::abs(a.x - b.x) >= 2050 || std::abs(a.y - b.y) >= 400)
                    << p->GetId() << ": slots " << i << " and " << j;
            }
    list.Clear(true);
}
} // namespace
