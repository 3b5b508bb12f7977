// The opening formations 133 and 134 in a whole battle. The computer's deployment never draws them (its
// draw passes over both), so no campaign battle stands an army in one; the runner's plans:133 and
// plans:134 do: both armies of twelve divisions keep AI mode 2 and run the opening plan's wrapper on
// their first plan step.
#include "support/InSampleTree.h"

#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "army/ArmyList.h"
#include "battle/Battlefield.h"
#include "battle/BattleRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class OpeningScenarioTest : public testdata::InSampleTree
{
};
} // namespace

TEST_F(OpeningScenarioTest, BothOpeningFormationsPlayTheirPlanInTheirScenario)
{
    constexpr int FRAMES = 150; // a plan step every fourth think tick of 16 frames: the first near frame 64
    for (const int32_t nType : {ARMY_FORMATION_OPENING_A, ARMY_FORMATION_OPENING_B})
    {
        CBattleRunner runner;
        std::string strError;
        ASSERT_EQ(runner.SetUp("plans:" + std::to_string(nType), 1, strError), BATTLE_RUNNER_DONE) << strError;
        const CArmyList& armies = runner.GetSession().GetBattlefield().GetArmies();
        ASSERT_EQ(armies.GetSize(), 2);
        for (int f = 0; f < FRAMES; ++f)
        {
            SBattleFrameReport report;
            ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
            if (armies.GetAt(0)->GetPlanRuns().count(nType) != 0 && armies.GetAt(1)->GetPlanRuns().count(nType) != 0)
                break;
        }
        for (const CArmy* pArmy : armies)
        {
            ASSERT_NE(pArmy->GetArmyFormation(), nullptr);
            EXPECT_EQ(pArmy->GetArmyFormation()->GetId(), nType) << "army " << pArmy->GetArmyId();
            EXPECT_EQ(pArmy->GetAIMode(), 2) << nType << " army " << pArmy->GetArmyId();
            EXPECT_FALSE(pArmy->IsAdvanceBlocked()) << nType << " army " << pArmy->GetArmyId();
            const auto it = pArmy->GetPlanRuns().find(nType);
            ASSERT_NE(it, pArmy->GetPlanRuns().end()) << nType << " army " << pArmy->GetArmyId();
            EXPECT_GE(it->second, 1) << nType << " army " << pArmy->GetArmyId();
            for (const auto& [nRunType, nRuns] : pArmy->GetPlanRuns())
                EXPECT_EQ(nRunType, nType) << nRuns; // no other wrapper
        }
    }
}
