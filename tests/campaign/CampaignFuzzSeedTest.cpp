// The seeds of the fuzz target fuzz/campaign_list_fuzz.cpp are campaign list files written by the
// list's own writer, with the target's mode byte in front. This test rebuilds every seed and compares
// it with the committed file; run it with VELLGARD_WRITE_FUZZ_SEEDS=1 to (re)write the files after a
// format change.
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

const std::string kCorpus = std::string(VELLGARD_FIXTURES) + "/../../fuzz/corpus/campaign_list/";

rt::Bytes WithMode(uint8_t mode, const rt::Bytes& file)
{
    rt::Bytes b{mode};
    b.insert(b.end(), file.begin(), file.end());
    return b;
}

} // namespace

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

    const std::pair<std::string, rt::Bytes> seeds[] = {
        {"empty", WithMode(0, rt::WriteToBytes(empty))},
        {"two_whole", WithMode(0, rt::WriteToBytes(two))},
        {"two_wanted", WithMode(8, rt::WriteToBytes(two))},
    };
    const bool bWrite = std::getenv("VELLGARD_WRITE_FUZZ_SEEDS") != nullptr;
    if (bWrite)
        std::filesystem::create_directories(kCorpus);
    for (const auto& [name, bytes] : seeds)
    {
        const std::string path = kCorpus + name;
        if (bWrite)
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const rt::Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << name;
    }
}
