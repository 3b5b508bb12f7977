// The seeds of the fuzz target fuzz/campaign_list_fuzz.cpp are campaign list files written by the
// list's own writer, with the target's mode byte in front. This test rebuilds every seed and compares
// it with the committed file; run it with VELLGARD_WRITE_FUZZ_SEEDS=1 to (re)write the files after a
// format change.
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

TEST(CampaignFuzzSeeds, AreTheWritersOutput)
{
    CCampaignDataList empty;
    CCampaignDataList two;
    auto* a = new CCampaignData(3);
    a->GetText1().Assign("start");
    a->GetDate() = CDate(-200, 0);
    auto* h = new CHistory;
    h->m_nId = 0;
    h->m_nNationId = 1;
    a->GetHistories().Add(h);
    a->GetHintQueue().PushBack(1);
    two.AddTail(a);
    auto* b = new CCampaignData(7);
    b->GetNationNameSet(0).m_astrText[0].Assign("North");
    b->GetFreedColours().Set(2, 12);
    two.AddTail(b);

    const std::vector<rt::FuzzSeed> seeds = {
        {"empty", rt::WithSelector(0, rt::WriteToBytes(empty))},
        {"two_whole", rt::WithSelector(0, rt::WriteToBytes(two))},
        {"two_wanted", rt::WithSelector(8, rt::WriteToBytes(two))},
    };
    rt::ExpectSeedsAreTheWritersOutput("campaign_list", seeds);
}
