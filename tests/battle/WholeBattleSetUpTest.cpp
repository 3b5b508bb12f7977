// Whole battles set up on the walled sample field: the lines and the four armies stand their divisions
// across the walls, so formation slots fall on wall cells. Every figure stands on passable ground after
// the set-up (the runner's checks hold, "figure on an obstacle" among them) and through the first frames.
#include "battle/ArmyScenario.h"
#include "battle/BattleRunner.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"

#include "support/InSampleTree.h"
#include "WholeBattle.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class WholeBattleSetUpTest : public testdata::InSampleTree
{
};

TEST_F(WholeBattleSetUpTest, NoFigureStandsOnAWallOfTheWalledField)
{
    for (const char* pszScenario : {"lines", "four-armies"})
    {
        auto pRunner = MakeWholeBattle(pszScenario, "vellgard_walls", 1);
        const CBattlefield& field = pRunner->GetSession().GetBattlefield();
        ASSERT_GT(field.GetUnits().GetSize(), 0) << pszScenario;
        for (const CUnit* pUnit : field.GetUnits())
        {
            // Standing where it is registered, or (crowded at its slot) on passable ground of its own.
            EXPECT_FALSE(field.IsRectBlockedOnPathMap(pUnit->GetFootprint() + pUnit->GetPosition()))
                << pszScenario << ": a figure at " << pUnit->GetPosition().x << ", " << pUnit->GetPosition().y;
        }
        EXPECT_EQ(pRunner->CheckInvariants(), "") << pszScenario;
        for (int i = 0; i < 3; ++i)
        {
            SBattleFrameReport report;
            std::string strError;
            ASSERT_TRUE(pRunner->RunFrame(report, strError)) << pszScenario << ": " << strError;
        }
    }
}

} // namespace
