// The world map's campaign session: the campaign taken with its random set, its world prepared. The end
// of turn itself is tested through the map's end-turn button (WorldMapEndTurnTest.cpp).
#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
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

} // namespace

// The map's campaign session takes a campaign with a copy of the set it was read with and prepares its
// world: the map's random set then stands where a twin's stands after the same read.
TEST(WorldMapTurn, TheSessionTakesTheCampaignWithItsSetAndPreparesItsWorld)
{
    std::filesystem::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    const std::string list = (tree / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string();

    CRandomStreams setMode;
    CRandomStreams setTwin;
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
        CCampaignData* pTwin = ReadSampleCampaign(list);
        ASSERT_NE(pTwin, nullptr);
        pTwin->PrepareWorld(); // as the session does with every campaign it takes
        EXPECT_EQ(CampaignBytes(*mode.GetCampaign()), CampaignBytes(*pTwin));
        delete pTwin;
    }
    ASSERT_NE(mode.GetCampaign(), nullptr);
    EXPECT_EQ(mode.GetSession().GetCampaign(), mode.GetCampaign());
    EXPECT_TRUE(mode.GetCampaign()->GetInfluenceMap().IsInitialised()); // the session prepared its world
    EXPECT_EQ(mode.GetRandomStreams().nCount, setTwin.nCount);
    EXPECT_EQ(mode.GetRandomStreams().s0.GetState(), setTwin.s0.GetState());
    EXPECT_EQ(&mode.GetRandomStreams(), &mode.GetSession().GetStreams());
}

// Without a campaign there is no turn to end.
TEST(WorldMapTurn, WithoutACampaignTheEndOfTurnDoesNothing)
{
    CDDModeWrld mode(nullptr);
    mode.DeletePrevModeData();
    mode.ProceddEndTurn();
    EXPECT_FALSE(mode.IsEndTurnInProgress());
    EXPECT_EQ(mode.GetTurn(), nullptr);
}
