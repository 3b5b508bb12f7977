/*
 * Turns a place on the campaign map into the name of one battle map file. The world point gives a
 * grid cell, the cell a terrain type, the type a folder format, and the campaign's month fills in
 * the season; the folder is then listed, sorted and drawn from. A folder that yields nothing sends
 * the search to the base folder, and an empty string means that both were empty. The draw comes
 * from a shared random stream, so the number and order of draws must stay the same on every
 * machine. The castle check at the end uses the same map and grid but draws nothing.
 */
#include "campaign/BattlefieldChoice.h"

#include "base/PathMapInformation.h"
#include "base/PathResolver.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WrldInfluenceMap.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
// The folder formats by terrain type 0..53.
const char* const FOLDER_FORMATS[BATTLEFIELD_LAST_TYPE + 1] = {
    "data\\bttl3d\\terrain\\WorldMaps\\Plain\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Plain\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Plain\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Plain\\Desert\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Hill\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Hill\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Hill\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Hill\\Desert\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Mountain\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Mountain\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Mountain\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Mountain\\Desert\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\HighMountain",
    "data\\bttl3d\\terrain\\WorldMaps\\Jungle",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Plain\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Plain\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Plain\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Plain\\Desert\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Hill\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Hill\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Hill\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Hill\\Desert\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Mountain\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Mountain\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Mountain\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Mountain\\Desert\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\HighMountain",
    "data\\bttl3d\\terrain\\WorldMaps\\Road\\Jungle",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Plain\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Plain\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Plain\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Plain\\Desert\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Hill\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Hill\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Hill\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Hill\\Desert\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Mountain\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Mountain\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Mountain\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Mountain\\Desert\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\HighMountain",
    "data\\bttl3d\\terrain\\WorldMaps\\River\\Jungle",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Desert\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Desert\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Coniferous\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Boreal\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Tropical\\%s",
    "data\\bttl3d\\terrain\\WorldMaps\\Port\\Desert\\%s",
};

// Terrain types on which no castle may stand: the ports, black and the sea shades.
constexpr int32_t FIRST_CASTLE_FREE_TYPE = 42;
// Reaches past BATTLEFIELD_LAST_TYPE (53): types 54..59 name no battle map folder but still bar a
// castle.
constexpr int32_t LAST_CASTLE_FREE_TYPE = 59;

bool EndsWithTxt(const std::string& strName)
{
    // Without this test size() - 4 would wrap round for a short name, and substr would throw.
    if (strName.size() < 4)
        return false;
    // FoldName evens out the letter case, so "a.txt" and "A.Txt" both compare equal to ".TXT".
    const std::string ext = CPathResolver::FoldName(strName.substr(strName.size() - 4), true);
    return ext == ".TXT";
}
} // namespace

// The names double as sub-folder names in BATTLEFIELD_Folder, so a changed spelling here would no
// longer match the folders on disk. They are string literals; nobody frees them.
const char* BATTLEFIELD_SeasonName(int32_t nMonth)
{
    switch (nMonth)
    {
    case 2:
    case 3:
    case 4:
        return "Spring";
    case 5:
    case 6:
    case 7:
        return "Summer";
    case 8:
    case 9:
    case 10:
        return "Fall";
    // Winter runs over the turn of the year, so month 11 stands with months 0 and 1.
    case 11:
    case 0:
    case 1:
        return "Winter";
    default:
        WLIB_Log(75, "CDDModeWrld::GetBattlefieldNameFromEngagementPt - Unkown season\n");
        // The word goes into the folder path like any season. If no such sub-folder exists, the
        // listing is empty and GetBattlefieldNameFromEngagementPt goes on to the base folder.
        return BATTLEFIELD_UNKNOWN_SEASON;
    }
}

const char* BATTLEFIELD_FolderFormat(int32_t nType)
{
    // Keeps the index inside the table, whose last row is type 53; BATTLEFIELD_Folder takes the
    // null as its sign to fall back.
    if (nType < 0 || nType > BATTLEFIELD_LAST_TYPE)
        return nullptr;
    // The port rows repeat the same four folders three times: types 42, 46 and 50 all give
    // Port\Coniferous.
    return FOLDER_FORMATS[nType];
}

// Type 5 with "Summer", for example, takes the sixth row and gives
// "data\bttl3d\terrain\WorldMaps\Hill\Boreal\Summer".
std::string BATTLEFIELD_Folder(int32_t nType, const char* pszSeason)
{
    const char* pszFormat = BATTLEFIELD_FolderFormat(nType);
    if (!pszFormat)
    {
        WLIB_Log(75,
                 "CDDModeWrld::GetBattlefieldNameFromEngagementPt - Invalid battlefield type specified.\n");
        return BATTLEFIELD_BASE_FOLDER;
    }
    std::string folder = pszFormat;
    // The season is put in by text replacement, not by a printf call, so a format without "%s",
    // such as type 12, passes through unchanged.
    const size_t at = folder.find("%s");
    if (at != std::string::npos)
        folder.replace(at, 2, pszSeason ? pszSeason : "");
    return folder;
}

std::string PickRandomMapFile(const std::string& strFolder)
{
    std::vector<std::string> names;
    // The game's path with backslashes becomes a path of the host system before the file system
    // sees it.
    const std::string strHost = CPathResolver::Get().Resolve(strFolder.c_str());
    // With an error code the iterator reports a missing folder instead of throwing; the loop is
    // then skipped and the result is "".
    std::error_code ec;
    std::filesystem::directory_iterator it(strHost, ec);
    if (!ec)
    {
        // A failure in the middle of the listing ends the walk without an exception; the names
        // found so far stay in the draw.
        for (; it != std::filesystem::directory_iterator(); it.increment(ec))
        {
            if (ec)
                break;
            // A separate code, so that an entry whose type cannot be read does not end the walk.
            // is_directory gives false on an error, so such an entry is treated as a file.
            std::error_code ecType;
            if (it->is_directory(ecType))
                continue;
            const std::string strName = it->path().filename().string();
            if (EndsWithTxt(strName))
                names.push_back(strName);
        }
    }
    if (names.empty())
        return "";
    // Every machine must draw the same map: sort without regard to letter case, then by bytes.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b)
              {
                  // The file system lists entries in no fixed order. Folding first and comparing
                  // bytes on a tie gives one order even for names that differ only in case, so the
                  // same index means the same file everywhere.
                  const std::string fa = CPathResolver::FoldName(a, true);
                  const std::string fb = CPathResolver::FoldName(b, true);
                  return fa != fb ? fa < fb : a < b;
              });
    // Both bounds are inclusive: three files give an index of 0..2. A folder with a single file
    // still makes the call.
    const int index = WLIB_RandomInt(0, static_cast<int>(names.size()) - 1, 0, __FILE__, __LINE__);
    const std::string& chosen = names[static_cast<size_t>(index)];
    // EndsWithTxt let the name in, so its last four characters are the extension: "Ridge.TXT"
    // becomes "Ridge".
    return chosen.substr(0, chosen.size() - 4);
}

std::string GetBattlefieldNameFromEngagementPt(const CCampaignData& campaign, int32_t nType)
{
    const char* pszSeason = BATTLEFIELD_SeasonName(campaign.GetDate().GetMonth());
    // An empty first folder returns before its draw, so at most one draw is made whether or not
    // the fallback is used.
    const std::string name = PickRandomMapFile(BATTLEFIELD_Folder(nType, pszSeason));
    if (!name.empty())
        return name;
    return PickRandomMapFile(BATTLEFIELD_BASE_FOLDER);
}

std::string GetBattlefieldNameAt(const CCampaignData& campaign, const CPt2i& world)
{
    const CWrldInfluenceMap& map = campaign.GetInfluenceMap();
    // Without a grid the type stays 0, so the map comes from the Plain\Coniferous folder instead
    // of the call failing.
    int32_t nType = 0;
    if (const CPathMapInformation* pGrid = map.GetGrid())
        nType = map.GetTerrainAt(pGrid->WorldToCell(world));
    else
        WLIB_Log(75, "GetBattlefieldNameAt - the influence map has no grid; terrain type 0 at (%d, %d)\n",
                 world.x, world.y);
    return GetBattlefieldNameFromEngagementPt(campaign, nType);
}

// The result is only lowered, never raised again, and the walk goes on after a hit, so one run
// logs each misplaced castle.
bool CheckCastleTerrain(CCampaignData& campaign)
{
    const CWrldInfluenceMap& map = campaign.GetInfluenceMap();
    const CPathMapInformation* pGrid = map.GetGrid();
    bool bSound = true;
    for (const CCastle* pCastle : campaign.GetCastles())
    {
        // Without a grid no position can be converted, so each castle is looked up at cell (-1,
        // -1).
        const CPt2i cell = pGrid ? pGrid->WorldToCell(pCastle->GetPosition()) : CPt2i(-1, -1);
        const int32_t nType = map.GetTerrainAt(cell);
        if (nType >= FIRST_CASTLE_FREE_TYPE && nType <= LAST_CASTLE_FREE_TYPE)
        {
            WLIB_Log(100, "CheckCastleTerrain - castle %d stands on terrain type %d\n", pCastle->GetId(),
                     static_cast<int>(nType));
            bSound = false;
        }
    }
    return bSound;
}
