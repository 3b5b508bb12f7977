// CCampaignData::PrepareWorld: the campaign's geography, set up after every load and for every new
// campaign, so that the rules that ask for move costs (CCastle::GetInfluenceCost and everything built on
// it) get the world map's answers wherever the campaign runs.
#include "campaign/CampaignData.h"

#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/UIntMap.h"
#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/SafeSave.h"
#include "base/wlib_sys.h"
#include "campaign/CastleList.h"
#include "campaign/WorldGridCosts.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/NationList.h"

#include <filesystem>
#include <system_error>

void CCampaignData::PrepareWorld(bool bKeptCosts)
{
    CWrldInfluenceMap& map = GetInfluenceMap();
    // A campaign without a land grid (one built in memory without it) has no geography: the map stays
    // unset, and the costs it would answer stay 0. Every campaign read from a file has the grid (the
    // link fix-up gives it the world's when the file holds none).
    if (!GetLandPathMap().HasCells())
    {
        map.Reset();
        return;
    }
    // 1. The arrays for the land grid and the current nations and cities (in list order).
    map.Init(GetLandPathMap(), GetNations(), GetCastles());
    if (map.GetCellCount() == 0)
        return;
    // 2. Every city's cost table and trade paths: from the game folder's file of these inputs when it
    // reads and fits (campaign/WorldGridCosts.h), else from the floods over the land grid, with the
    // world map's results when no move-cost file exists (impassable cells take their partner's cost; one
    // flood per city, or one shared by all on an open grid of one value: ComputeAllCityCosts), and the
    // file written.
    std::string strFolder;
    uint64_t nKey = 0;
    if (bKeptCosts)
    {
        std::error_code ec;
        strFolder = CPathResolver::Get().Resolve(WORLDGRIDCOSTS_FOLDER);
        if (!std::filesystem::is_directory(strFolder, ec))
        {
            WLIB_Log(25, "CCampaignData::PrepareWorld - no folder %s: the cost tables are not kept\n",
                     WORLDGRIDCOSTS_FOLDER);
            bKeptCosts = false;
        }
        else
            nKey = WORLDGRIDCOSTS_KeyOf(GetLandPathMap(), GetCastles());
    }
    const std::string strFile = bKeptCosts ? WORLDGRIDCOSTS_FileName(nKey) : std::string();
    if (bKeptCosts)
    {
        CMyFile file;
        if (file.Open(strFile.c_str(), "rb"))
        {
            if (WORLDGRIDCOSTS_Read(file, nKey, map))
            {
                map.Update();
                return;
            }
            WLIB_Log(75, "CCampaignData::PrepareWorld - %s does not fit the campaign; flooded again\n",
                     strFile.c_str());
            map.Init(GetLandPathMap(), GetNations(), GetCastles()); // nothing of the file kept
        }
    }
    CUIntMap occupied;
    CWrldInfluenceMap::BuildOccupiedSpaceWaypoints(GetLandPathMap(), occupied);
    CPathFinder finder(500);
    map.ComputeAllCityCosts(finder, &occupied);
    if (bKeptCosts)
    {
        CMyFile file;
        if (!file.Open(strFile.c_str(), "swb"))
            WLIB_Log(75, "CCampaignData::PrepareWorld - cannot open %s for writing (%s)\n", strFile.c_str(),
                     MYFILE_DescribeError(file.GetErrno()));
        else if (SAFESAVE_Finish(file, WORLDGRIDCOSTS_Write(file, nKey, map), "CCampaignData::PrepareWorld",
                                 strFile.c_str()))
            WORLDGRIDCOSTS_RemoveOldest(strFolder);
    }
    // 3. The owner of every cell.
    map.Update();
}
