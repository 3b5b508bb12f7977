// The general of formation 103 in a whole battle: once his army is engaged after frame 3600 and its
// temperament is bold (above 2), his division is sent at the enemy general's division.
//
// The runner's plans:TYPE armies are built without the set-up's draws, so they keep the temperament an
// army is made with (1): the bold step never runs there, on any seed. A campaign battle draws it (the
// set-up's 1..3, then 4..5 once the first orders give an army with a general aggressiveness 5). This
// test gives both armies of plans:103 the temperament of aggressiveness 5 and plays the battle until
// the step fires. The armies are made engaged from the start (the flag an army's engagement level
// raises once and never lowers), so that the step is due at frame 3601; in the scenario's own course
// (seed 1) the armies first engage after frame 27,000.
// Playing 3,600 frames of the whole battle takes seconds in a release build but most of a minute under
// the sanitizers, so the test is one of the long ones: `./test --long` runs it in the release build.
#include "support/InSampleTree.h"
#include "support/TestSize.h"

#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/BattleRunner.h"
#include "battle/Order.h"
#include "command/Division.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class MobileGeneralTest : public testdata::InSampleTree
{
};

CDivision* GeneralDivision(CArmy& army)
{
    return army.GetDivisions().FindByNumber(0, false, false);
}
} // namespace

TEST_F(MobileGeneralTest, ABoldType103GeneralIsSentAtTheEnemyGeneralAfterFrame3600)
{
    if (!testsize::Long())
        GTEST_SKIP() << "a long test: ./test --long plays it in the release build";
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp("plans:103", 1, strError), BATTLE_RUNNER_DONE) << strError;
    CBattlefield& field = runner.GetSession().GetBattlefield();
    ASSERT_EQ(field.GetArmies().GetSize(), 2);
    CArmy* armies[2] = {field.GetArmies().GetAt(0), field.GetArmies().GetAt(1)};
    runner.GetSession().SetUp(
        [&](CBattleSession&)
        {
            for (CArmy* pArmy : armies)
            {
                pArmy->SetTemperament(4);
                pArmy->SetEngaged(true);
            }
        });
    // Before each frame, where each enemy general stands; after it, whether a general's order now
    // points there.
    SBattleFrameReport report;
    int nHunter = -1;
    while (nHunter < 0)
    {
        CPt2i enemyGeneralAt[2];
        CPt2i orderedTo[2];
        for (int i = 0; i < 2; ++i)
        {
            enemyGeneralAt[i] = GeneralDivision(*armies[1 - i])->GetPosition();
            orderedTo[i] = GeneralDivision(*armies[i])->GetCurrentOrder().GetTargetPt();
        }
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
        ASSERT_LT(report.nFrame, 4000) << "no general was sent at the enemy general";
        for (int i = 0; i < 2 && nHunter < 0; ++i)
        {
            CDivision* pGeneral = GeneralDivision(*armies[i]);
            const CPt2i to = pGeneral->GetCurrentOrder().GetTargetPt();
            if (to != orderedTo[i] && WLIB_GetDistance(to, enemyGeneralAt[i]) <= 50)
                nHunter = i;
        }
    }
    CArmy& hunter = *armies[nHunter];
    EXPECT_GT(report.nFrame, 3600);
    EXPECT_TRUE(hunter.IsEngaged());
    EXPECT_EQ(hunter.GetFormationType(), 103);
    const CDivision* pEnemyGeneral = GeneralDivision(*armies[1 - nHunter]);
    EXPECT_FALSE(pEnemyGeneral->IsOutOfBattle());
    // An attack order (type 1 turns into 2 beyond 700 or for a division not fresh).
    const int32_t nType = GeneralDivision(hunter)->GetOrderType();
    EXPECT_TRUE(nType == 1 || nType == 2) << nType;
}
