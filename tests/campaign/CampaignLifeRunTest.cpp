// The sample campaigns with the campaign's life on (world events, visitors, reactions to foreign
// armies), run by the runner inside the sample tree: the event file makes every condition code, dialog
// kind and action happen, and two runs give the same lines, bytes and draws.
#include "support/InSampleTree.h"
#include "support/SampleDataCache.h"

#include "base/PathResolver.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "people/PersonNameLists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
class CampaignLifeRun : public testdata::InSampleTree
{
protected:
    struct SRun
    {
        std::vector<std::string> lines;
        std::vector<uint8_t> bytes;
        uint32_t dwCodes = 0, dwKinds = 0, dwActions = 0;
        int nDrawn = 0;
    };

    // Campaign nId of the master list, seed 2026, three steps a turn, the player's nation answering by
    // the mode, the life's steps on.
    static SRun Run(int32_t nId, int nTurns, CCampaignRunner::EOfferAnswer answer)
    {
        SRun r;
        CCampaignRunner runner;
        std::string error;
        EXPECT_TRUE(runner.Load(CAMPAIGN_MASTER_LIST_FILE, nId, 2026, error)) << error;
        if (!runner.GetCampaign())
            return r;
        runner.SetStepsPerTurn(3);
        runner.SetOfferAnswer(answer, 2026);
        for (int32_t nStep : {CCampaignTurn::STEP_EVENTS, CCampaignTurn::STEP_FOREIGN_ARMIES,
                              CCampaignTurn::STEP_VISITORS})
            runner.SetWorldStep(nStep, true);
        for (int t = 0; t < nTurns; ++t)
        {
            SCampaignTurnReport report;
            const bool ok = runner.RunTurn(report, error);
            EXPECT_TRUE(ok) << "campaign " << nId << " turn " << t + 1 << ": " << error;
            if (!ok)
                break;
            r.lines.push_back(report.ToString() + " " + report.EventsToString());
            r.nDrawn += report.nEventsDrawn;
        }
        runner.GetBytes(r.bytes);
        const CCampaignEvents& events = *runner.GetEvents();
        r.dwCodes = events.GetFiredCodes();
        r.dwKinds = events.GetShownKinds();
        r.dwActions = events.GetRunActions();
        return r;
    }

    std::filesystem::path m_Tree, m_Old;
};

// Within 40 turns of sample campaigns 2, 4 and 15 every condition code 0-11 lets an event fire, every
// dialog kind 0-3 is shown and every action 0-10 runs (campaign 15 alone does all of it; in 2 and 4 no
// event of code 10, a person of 50 or younger, fires with the influence map's true costs).
TEST_F(CampaignLifeRun, EveryCodeKindAndActionHappensWithin40Turns)
{
    uint32_t dwCodes = 0, dwKinds = 0, dwActions = 0;
    for (int32_t nId : {2, 4, 15})
    {
        const SRun r = Run(nId, 40, CCampaignRunner::OFFER_ACCEPT);
        dwCodes |= r.dwCodes;
        dwKinds |= r.dwKinds;
        dwActions |= r.dwActions;
    }
    EXPECT_EQ(dwCodes, 0xfffu);
    EXPECT_EQ(dwKinds, 0xfu);
    EXPECT_EQ(dwActions, 0x7ffu);
}

// Two runs of a campaign with its life on give the same lines (with the draws and the hash of the
// bytes), the same bytes and the same events.
TEST_F(CampaignLifeRun, TwoRunsGiveTheSameLinesBytesAndDraws)
{
    const SRun a = Run(4, 24, CCampaignRunner::OFFER_SEEDED);
    const SRun b = Run(4, 24, CCampaignRunner::OFFER_SEEDED);
    ASSERT_EQ(a.lines.size(), 24u);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_GT(a.nDrawn, 0);
}
} // namespace
