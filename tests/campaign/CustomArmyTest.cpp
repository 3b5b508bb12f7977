// The custom army drawn within a budget (the menu's custom armies, the lobby's computer opponent): its
// ids, its leader, where it stops, and the free soldier of a general the budget cannot pay.
#include "campaign/CustomArmy.h"

#include "base/wlib_math.h"
#include "campaign/CastleRules.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "support/InSampleTree.h"

#include <gtest/gtest.h>

namespace
{
class CustomArmy : public testdata::InSampleTree
{
};

TEST_F(CustomArmy, StopsAtTwelveGeneralsOrWhenTheBudgetIsUsedUp)
{
    struct SCase
    {
        int nCivilization;
        int nSlot;
        int nBudget;
    };
    const SCase cases[] = {
        {1, 1, 5000},
        {4, 0, 5000},
        {2, 1, 1},       // no soldier affordable: each general gets one for free
        {3, 0, 1000000}, // twelve whole divisions
    };
    for (const SCase& c : cases)
    {
        // Gives the case a readable number in failures: civilisation 4 with slot 0 shows as 400.
        SCOPED_TRACE(c.nCivilization * 100 + c.nSlot);
        // Reseeding stream 0 inside the loop keeps each case independent of how many draws the
        // earlier ones used.
        WLIB_SeedRandom(0, 4242);
        CPersonList army;
        // -2 is neither a valid id nor the -1 of a refused call, so the check below also proves
        // that the leader was written.
        int32_t nLeader = -2;
        const int nLeft = CUSTOM_GenerateArmy(army, c.nCivilization, c.nSlot, c.nBudget, 12, "data\\cmn", &nLeader);
        ASSERT_GE(army.GetCount(), 1);
        EXPECT_LE(army.GetCount(), 12);
        EXPECT_TRUE(army.GetCount() == 12 || nLeft == 0) << army.GetCount() << " generals, " << nLeft << " left";
        EXPECT_GE(nLeft, 0) << "never more than the budget";
        EXPECT_LE(nLeft, c.nBudget);
        EXPECT_EQ(nLeader, c.nSlot * CUSTOM_ARMY_ID_STEP) << "the first general of slot 1 gets id 50000";
        // Slot 1 with three generals must end at 50002.
        EXPECT_EQ(army.GetMaxId(), nLeader + army.GetCount() - 1) << "consecutive ids";
        int64_t nPaid = 0;
        for (const CPerson* p : army)
        {
            // The hierarchy is one level deep: the leader has no superior (-1) and the others
            // answer directly to him.
            EXPECT_EQ(p->m_nSuperiorId, p->GetId() == nLeader ? -1 : nLeader);
            const int nType = p->GetUnitType();
            EXPECT_TRUE(nType != 3 && nType != 5 && nType != 7 && nType != 8) << nType;
            EXPECT_GE(p->GetSoldierCount(), 1);
            EXPECT_LE(p->GetSoldierCount(), CASTLE_GetDivisionSize(nType));
            if (c.nBudget == 1000000)
            {
                EXPECT_EQ(p->GetSoldierCount(), CASTLE_GetDivisionSize(nType));
            }
            if (c.nBudget == 1)
            {
                EXPECT_EQ(p->GetSoldierCount(), 1);
            }
            // The cast widens the product to 64 bits before it is added up.
            nPaid += static_cast<int64_t>(p->GetSoldierCount()) * CASTLE_GetUnitSupplyCost(nType, c.nCivilization);
        }
        // The cost is compared only for the large budget. With a small one, free soldiers would be
        // counted in nPaid although the budget never paid for them.
        if (c.nBudget == 1000000)
        {
            EXPECT_EQ(army.GetCount(), 12);
            EXPECT_EQ(nPaid, c.nBudget - nLeft) << "what the soldiers cost is what the budget lost";
        }
        army.Clear(true);
    }
}

TEST_F(CustomArmy, NoArmyForACivilisationOutsideTheEight)
{
    // 0 and 9 lie directly on either side of the valid range 1 to 8.
    for (int nCivilization : {0, 9, -1})
    {
        CPersonList army;
        // Starts at a value other than the expected -1, so a refused call must reset it.
        int32_t nLeader = 7;
        EXPECT_EQ(CUSTOM_GenerateArmy(army, nCivilization, 0, 5000, 12, "data\\cmn", &nLeader), 5000);
        EXPECT_EQ(army.GetCount(), 0);
        EXPECT_EQ(nLeader, -1);
    }
}
} // namespace
