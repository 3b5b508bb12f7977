// The copy scan: whole battles copied onto battles built alike at every 5th frame of a stretch, each copy
// followed for 300 frames beside its original with the same state hash every frame. A copy that parts
// while the hashes agree is a blind spot of the hash (a formation the battle added while it ran once
// was one: lines of seed 2 from frame 1212 on); one that parts at once is a field the copy misses.
//
// The full scan is a long test (./test --long, release build); ./test runs the windows where copies
// parted before, in the sanitized build.
#include "battle/BattleRunner.h"
#include "battle/BattleSession.h"
#include "campaign/CampaignBattleSetUp.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"

#include "support/InSampleTree.h"
#include "support/TestSize.h"
#include "StateCopyCheck.h"
#include "WholeBattle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int FOLLOW = 300;

class BattleCopyScan : public testdata::InSampleTree
{
};
// A suite (a CTest entry) per kind of battle, so that the scans run side by side.
using BattleCopyScanLines = BattleCopyScan;
using BattleCopyScanFourArmies = BattleCopyScan;
using BattleCopyScanDuels = BattleCopyScan;
using BattleCopyScanCampaign = BattleCopyScan;

// Lines of seed 2: a battalion's order names no formation (-1) in frame 1212, and its set adds formation
// -1 then, which the battle refers to until frame 1303. The short size copies every 5th frame from 1210
// to 1270; the long size every 5th frame from 1100 to 1300 and every 50th over the first 2,000 frames.
TEST_F(BattleCopyScanLines, Seed2)
{
    statecopy::CheckCopiesGoOn(
        [] { return MakeWholeBattle("lines", "", 2); },
        testsize::Pick(statecopy::Every(1210, 1270, 5),
                       statecopy::Merge(statecopy::Every(1100, 1300, 5), statecopy::Every(0, 2000, 50))),
        FOLLOW, "lines, seed 2");
}

// Lines of seed 1 (the long size only): every 5th frame where the lines meet (the first figures fall in
// frame 442) and every 50th over the first 2,000 frames.
TEST_F(BattleCopyScanLines, Seed1)
{
    if (!testsize::Long())
        GTEST_SKIP() << "a long test: ./test --long plays it in the release build";
    statecopy::CheckCopiesGoOn([] { return MakeWholeBattle("lines", "", 1); },
                               statecopy::Merge(statecopy::Every(440, 640, 5), statecopy::Every(0, 2000, 50)),
                               FOLLOW, "lines, seed 1");
}

// Four armies of seed 1 (the long size only): a battalion's order adds formation -1 in frame 912. Every
// 5th frame from 880 to 960, every 100th over the first 2,000 frames.
TEST_F(BattleCopyScanFourArmies, Seed1)
{
    if (!testsize::Long())
        GTEST_SKIP() << "a long test: ./test --long plays it in the release build";
    statecopy::CheckCopiesGoOn(
        [] { return MakeWholeBattle("four-armies", "", 1); },
        statecopy::Merge(statecopy::Every(880, 960, 5), statecopy::Every(0, 2000, 100)), FOLLOW,
        "four armies, seed 1");
}

// The duel on the open field and on the walled sample field. The short size copies the walled duel every
// 5th frame of its first 100 frames (the gates' flags change there); the long size both duels every 5th
// frame of their first 1,500.
TEST_F(BattleCopyScanDuels, OpenAndWalled)
{
    if (testsize::Long())
        statecopy::CheckCopiesGoOn([] { return MakeWholeBattle("duel", "", 1); },
                                   statecopy::Every(0, 1500, 5), FOLLOW, "duel");
    statecopy::CheckCopiesGoOn([] { return MakeWholeBattle("duel", "vellgard_walls", 1); },
                               testsize::Pick(statecopy::Every(0, 100, 5), statecopy::Every(0, 1500, 5)),
                               FOLLOW, "walled duel");
}

// A battle of two armies of sample campaign 0 (the runner's --campaign 0), every 5th frame of its first
// 900 (the long size only: its set-up costs much in the sanitized build).
TEST_F(BattleCopyScanCampaign, SampleCampaign0)
{
    if (!testsize::Long())
        GTEST_SKIP() << "a long test: ./test --long plays it in the release build";
    CCampaignRunner campaign;
    std::string strError;
    ASSERT_TRUE(campaign.Load(CAMPAIGN_MASTER_LIST_FILE, 0, 1, strError)) << strError;
    statecopy::CheckCopiesGoOn(statecopy::CampaignBattles(campaign), statecopy::Every(0, 900, 5), FOLLOW,
                               "campaign battle");
}

} // namespace
