// The map-data set-up on the generator's sample tree: a warm start reads every cache the generator wrote
// and computes nothing; a cold start in a copy without the caches writes them again with the same bytes
// (the one whole-grid test); the painted grids are the sample world's; every harbour is a map point
// linked to its cheapest city; and the runner's --map-data gives the same lines twice.
#include "campaign/WorldMapData.h"

#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/PersonNameLists.h"
#include "support/SampleDataCache.h"
#include "support/TempFolder.h"

// The sample world's description (its definitions are built into this program by
// CampaignSampleDataTest.cpp, which includes the generator's source).
#include "sampledata/SampleWorldMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;

const char* const CAMPAIGN_LONG = "data/wrld/CampaignLong";
const char* const MASTER_LIST = "data/wrld/wrld_data_CampaignStartMasterList.ste";

bool IsPicture(const fs::path& file)
{
    return file.extension() == ".bmp";
}

// The grid costs a campaign's preparation keeps beside the map's caches (campaign/WorldGridCosts.h):
// not the map's, and written into the shared tree by whichever test took a campaign there first.
bool IsKeptGridCosts(const std::string& name)
{
    return name.rfind("wrld_data_GridCosts", 0) == 0;
}

// The sample tree's map folder copied into the folder: every file, or the pictures alone, with the master
// list and the name lists. Returns the map folder's files by name.
std::map<std::string, rt::Bytes> CopyMapFolder(const rt::TempFolder& dir, bool bCaches)
{
    fs::path tree;
    EXPECT_EQ(testdata::SharedSampleData(tree), 0);
    std::map<std::string, rt::Bytes> files;
    for (const auto& e : fs::directory_iterator(tree / CAMPAIGN_LONG))
    {
        const std::string name = e.path().filename().string();
        if (IsKeptGridCosts(name))
            continue;
        files[name] = rt::ReadAll(e.path().string());
        if (bCaches || IsPicture(e.path()))
            dir.MakeFile(std::string(CAMPAIGN_LONG) + "/" + name, files[name]);
    }
    dir.MakeFile(MASTER_LIST, rt::ReadAll((tree / MASTER_LIST).string()));
    // The persons' name lists: a campaign of the list plays only in a game folder that has them.
    for (const char* pszFile : PERSON_NAME_LIST_FILES)
        dir.MakeFile(std::string("data/cmn/") + pszFile, rt::ReadAll((tree / "data" / "cmn" / pszFile).string()));
    return files;
}

std::map<std::string, rt::Bytes> MapFolder(const rt::TempFolder& dir)
{
    std::map<std::string, rt::Bytes> files;
    for (const auto& e : fs::directory_iterator(dir.Path() / CAMPAIGN_LONG))
        if (!IsKeptGridCosts(e.path().filename().string()))
            files[e.path().filename().string()] = rt::ReadAll(e.path().string());
    return files;
}

// The first sample campaign (the one the generator sets the map up for), read from the master list.
bool ReadFirstCampaign(const rt::TempFolder& dir, CCampaignDataList& list)
{
    CMyFile file;
    return file.Open((dir / MASTER_LIST).c_str(), "rb") && list.Read(file, nullptr) && list.GetCount() > 0;
}

// The runner's lines with --map-data (seed 7, one turn of three months, observer) and its exit code.
std::string RunRunner(const rt::TempFolder& dir, int nCampaign, int* pExit)
{
    const std::string out = dir / ("out" + std::to_string(nCampaign) + ".txt");
    const std::string command = "cd '" + dir.Path().string() +
                                "' && '" VELLGARD_CAMPAIGN_EXE "' --campaign " + std::to_string(nCampaign) +
                                " --seed 7 --turns 1 --steps 3 --observer --map-data > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    *pExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const rt::Bytes text = rt::ReadAll(out);
    return std::string(text.begin(), text.end());
}
} // namespace

// A warm start on the generator's files: every cache read (waypoints, two graphs, two tables, the
// combined cost file), no grid search, no flood, no per-city file opened, nothing written. The grids
// are then the sample world's cell by cell, and each harbour is a map point of kind 50..53 linked to the
// city of least move cost at it.
TEST(WorldMapSampleTree, WarmStartReadsEveryCache)
{
    rt::TempFolder dir;
    const auto generated = CopyMapFolder(dir, true);
    CCampaignDataList list;
    ASSERT_TRUE(ReadFirstCampaign(dir, list));
    CCampaignData& c = **list.begin();
    SWorldMapDataCounts counts;
    std::string error;
    ASSERT_TRUE(SetUpWorldMapData(c, dir.Path().string(), {}, &error, &counts)) << error;
    EXPECT_EQ(counts.nFindPathCalls, 0);
    EXPECT_EQ(counts.nFloodCostsCalls, 0);
    EXPECT_EQ(counts.nCachesRead, 6);
    EXPECT_EQ(counts.nCachesRefused, 0);
    EXPECT_EQ(counts.nFilesWritten, 0);
    EXPECT_EQ(counts.nPerCityFilesOpened, 0);
    EXPECT_EQ(counts.nDetachedCells, 0);
    EXPECT_TRUE(MapFolder(dir) == generated);

    CPathMapInformation land, sea;
    MakeSampleWorldLandMap(land);
    MakeSampleWorldSeaMap(sea);
    ASSERT_EQ(c.GetLandPathMap().GetNumCells(), land.GetNumCells());
    EXPECT_TRUE(c.GetLandPathMap().GetCells() == land.GetCells());
    EXPECT_TRUE(c.GetSeaPathMap().GetCells() == sea.GetCells());

    const std::vector<CPt2i> harbours = SampleHarbourCells();
    int nHarbours = 0;
    for (const CMapSite* pSite : c.GetMapSites().GetSites())
    {
        if (pSite->m_nKind < 50 || pSite->m_nKind > 53)
            continue;
        ++nHarbours;
        const CPt2i cell = c.GetLandPathMap().WorldToCell(pSite->m_Position);
        SCOPED_TRACE(std::to_string(cell.x) + "," + std::to_string(cell.y));
        EXPECT_NE(std::find(harbours.begin(), harbours.end(), cell), harbours.end());
        const CCastle* pBest = nullptr;
        int nBest = 0;
        for (const CCastle* pCity : c.GetCastles())
        {
            const int n = c.GetInfluenceMap().GetMoveCost(pCity->GetId(), cell);
            if (!pBest || n < nBest)
            {
                pBest = pCity;
                nBest = n;
            }
        }
        ASSERT_NE(pBest, nullptr);
        EXPECT_EQ(pSite->m_nCityId, pBest->GetId());
        EXPECT_EQ(pBest->m_nHarbour, pSite->m_nId);
    }
    EXPECT_EQ(nHarbours, static_cast<int>(harbours.size()));
}

// A cold start in a copy holding the pictures alone computes every cache and writes the generator's
// bytes: the two graphs and tables, the waypoint lists, the combined and every city's cost file.
TEST(WorldMapSampleTree, ColdStartWritesTheGeneratorsBytes)
{
    rt::TempFolder dir;
    const auto generated = CopyMapFolder(dir, false);
    CCampaignDataList list;
    ASSERT_TRUE(ReadFirstCampaign(dir, list));
    SWorldMapDataCounts counts;
    std::string error;
    ASSERT_TRUE(SetUpWorldMapData(**list.begin(), dir.Path().string(), {}, &error, &counts)) << error;
    EXPECT_GT(counts.nFindPathCalls, 0);
    EXPECT_EQ(counts.nFloodCostsCalls, SAMPLE_WORLD_CITY_COUNT);
    EXPECT_EQ(counts.nCachesRead, 0);
    EXPECT_EQ(counts.nFilesWritten, 6 + SAMPLE_WORLD_CITY_COUNT);
    const auto written = MapFolder(dir);
    ASSERT_EQ(written.size(), generated.size());
    for (const auto& [name, bytes] : generated)
    {
        ASSERT_TRUE(written.count(name)) << name;
        EXPECT_TRUE(written.at(name) == bytes) << name;
    }
}

// The runner with --map-data runs sample campaigns (the menu's first and the battle of the ridge) to the
// same lines twice, reading the caches (the folder stays as it was).
TEST(WorldMapSampleTree, RunnerWithMapDataRepeatsItsLines)
{
    rt::TempFolder dir;
    const auto generated = CopyMapFolder(dir, true);
    for (int nCampaign : {0, 10})
    {
        SCOPED_TRACE(nCampaign);
        int nFirst = -1, nSecond = -1;
        const std::string first = RunRunner(dir, nCampaign, &nFirst);
        const std::string second = RunRunner(dir, nCampaign, &nSecond);
        EXPECT_EQ(nFirst, 0) << first;
        EXPECT_EQ(nSecond, 0) << second;
        EXPECT_NE(first.find("month 1"), std::string::npos) << first;
        EXPECT_EQ(first, second);
    }
    EXPECT_TRUE(MapFolder(dir) == generated);
}
