#include "GraphData.h"

#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/WorldMapData.h"

#include <filesystem>

namespace
{
const char* const CAMPAIGN_LIST_OF_MAP = "data\\wrld\\wrld_data_CampaignStartMasterList.ste";

std::string CacheHostPath(const std::string& strGamePath)
{
    std::string path = strGamePath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}
} // namespace

bool WriteMapCacheSampleData(std::string& error)
{
    // Every cache the set-up may read: a sound one from an earlier run would be kept as it is, so the
    // generator starts cold and the files are always this run's.
    std::error_code ec;
    for (const char* pszFile :
         {wrldmapfiles::GRAPH_LAND, wrldmapfiles::GRAPH_SEA, wrldmapfiles::VERTEX_TABLE_LAND,
          wrldmapfiles::VERTEX_TABLE_SEA, wrldmapfiles::WAYPOINTS})
        std::filesystem::remove(CacheHostPath(pszFile), ec);
    for (int k = 0; k <= wrldmapfiles::MAX_PER_CITY_FILES; ++k)
        std::filesystem::remove(CacheHostPath(wrldmapfiles::MoveCostTableName(k)), ec);

    CCampaignDataList list;
    CMyFile file;
    if (!file.Open(CAMPAIGN_LIST_OF_MAP, "rb") || !list.Read(file, nullptr) || list.GetCount() == 0)
    {
        error = std::string("cannot read ") + CAMPAIGN_LIST_OF_MAP;
        return false;
    }
    CCampaignData& campaign = **list.begin();
    std::string why;
    if (!SetUpWorldMapData(campaign, std::string(), {}, &why))
    {
        error = "the map data set-up failed: " + why;
        return false;
    }
    return true;
}
