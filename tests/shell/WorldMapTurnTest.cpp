// The world map's end of turn: the campaign turn of three monthly steps, drawn from the mode's own
// random streams.
#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignTurn.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/IntSet.h"
#include "worldmap/DDModeWrld.h"

#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Sample campaign 0, read with stream 0 of the current set seeded with 7.
CCampaignData* ReadSampleCampaign(const std::string& listFile)
{
    WLIB_SeedRandom(0, 7);
    CMyFile file;
    if (!file.Open(listFile.c_str(), "rb"))
        return nullptr;
    CIntSet wanted;
    wanted.Insert(0);
    CCampaignDataList list;
    if (!list.Read(file, &wanted))
        return nullptr;
    CCampaignData* pCampaign = list.GetCampaign(0);
    if (pCampaign)
        list.RemoveById(0, false);
    list.Clear(true);
    return pCampaign;
}

std::vector<uint8_t> CampaignBytes(CCampaignData& campaign)
{
    CCampaignDataList list;
    list.AddTail(&campaign);
    CMyFile file;
    file.OpenMemoryWrite();
    EXPECT_TRUE(list.Write(file));
    list.Clear(false);
    return *file.GetMemoryBytes();
}

class CRefuseAll : public IPlayerAnswers
{
public:
    bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
};

} // namespace

// EndTurn, called as the shell calls into the mode (CallWithStreams), moves the calendar by three
// months, draws only from the mode's set (the process's default set is left as it was), and leaves the campaign exactly as the campaign turn run directly on a twin does
// (three steps, every offer refused, from a copy of the same streams).
TEST(WorldMapTurn, EndTurnRunsTheCampaignTurnFromTheModesOwnStreams)
{
    std::filesystem::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    const std::string list = (tree / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string();

    CRandomStreams setMode;
    CRandomStreams setTwin;
    CCampaignData* pTwin = nullptr;
    CDDModeWrld mode(nullptr);
    mode.DeletePrevModeData(); // the transfer record the shell would take
    {
        CRandomScope scope(setMode);
        CCampaignData* pCampaign = ReadSampleCampaign(list);
        ASSERT_NE(pCampaign, nullptr);
        mode.SetCampaign(pCampaign); // takes a copy of the current set
    }
    {
        CRandomScope scope(setTwin);
        pTwin = ReadSampleCampaign(list);
        ASSERT_NE(pTwin, nullptr);
        pTwin->PrepareWorld(); // as the mode does with every campaign it takes
    }
    CCampaignData& campaign = *mode.GetCampaign();
    EXPECT_TRUE(campaign.GetInfluenceMap().IsInitialised()); // the mode prepared its world
    CDate expected = campaign.GetDate();
    for (int i = 0; i < CDDModeWrld::WRLD_TURN_STEPS; ++i)
        expected.NextMonth();
    const uint32_t nDefaultState = WLIB_GetRandomState(0);
    const int nDefaultCount = WLIB_GetRandomCount();
    const uint32_t nLoadCount = mode.GetRandomStreams().nCount;
    EXPECT_EQ(nLoadCount, setTwin.nCount);

    ASSERT_TRUE(mode.CallWithStreams([&mode] { return mode.EndTurn(); }));
    EXPECT_EQ(campaign.GetDate(), expected);
    EXPECT_EQ(WLIB_GetRandomState(0), nDefaultState);
    EXPECT_EQ(WLIB_GetRandomCount(), nDefaultCount);
    EXPECT_GT(mode.GetRandomStreams().nCount, nLoadCount);

    {
        CRandomScope scope(setTwin);
        CRefuseAll answers;
        CCampaignTurn turn(*pTwin, answers);
        std::string error;
        ASSERT_TRUE(turn.Run(3, error)) << error;
    }
    EXPECT_EQ(mode.GetRandomStreams().nCount, setTwin.nCount);
    EXPECT_EQ(mode.GetRandomStreams().s0.GetState(), setTwin.s0.GetState());
    EXPECT_EQ(CampaignBytes(campaign), CampaignBytes(*pTwin));
    delete pTwin;
}

// Without a campaign there is no turn to end.
TEST(WorldMapTurn, EndTurnWithoutACampaignFails)
{
    CDDModeWrld mode(nullptr);
    mode.DeletePrevModeData();
    EXPECT_FALSE(mode.EndTurn());
}
