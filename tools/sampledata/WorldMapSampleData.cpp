/*
 * Writes the sample world's colour map and its land and sea highway bitmaps, then a small text
 * description for each battle map folder. The folders come from BATTLEFIELD_Folder, asked for
 * every terrain type and season, so they carry the names the battlefield choice uses. A folder's
 * path also decides, through SampleBattleMapName, the name of the file put in it.
 */
#include "WorldMapSampleData.h"

#include "ImageArt.h"
#include "SampleWorldMap.h"

#include "base/MyImage.h"
#include "campaign/BattlefieldChoice.h"
#include "shell/filedefs.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace
{
// The world map's colour map (also its terrain image) and its two highway bitmaps.
constexpr int FILEID_WORLD_COLOUR_MAP = 2330;
constexpr int FILEID_HIGHWAY_BITMAP_LAND = 2331;
constexpr int FILEID_HIGHWAY_BITMAP_SEA = 2332;

const char* const SEASONS[] = {"Spring", "Summer", "Fall", "Winter"};
const char* const WORLD_MAPS_FOLDER = "data\\bttl3d\\terrain\\WorldMaps\\";

std::string HostPath(const std::string& strGamePath)
{
    // Game paths use backslashes; forward slashes work on Windows as well as on other hosts.
    std::string path = strGamePath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// Every folder the battlefield choice names (each once, in type order, seasons in calendar order).
std::vector<std::string> BattleMapFolders()
{
    std::vector<std::string> folders;
    // The set detects a folder that several types or seasons share, while the vector keeps the
    // order of first appearance.
    std::set<std::string> seen;
    for (int32_t nType = 0; nType <= BATTLEFIELD_LAST_TYPE; ++nType)
        for (const char* pszSeason : SEASONS)
        {
            const std::string folder = BATTLEFIELD_Folder(nType, pszSeason);
            if (seen.insert(folder).second)
                folders.push_back(folder);
        }
    return folders;
}

bool WriteBattleMap(const std::string& strFolder, std::string& error)
{
    std::error_code ec;
    // The error code is not tested: if the folder is missing, the file cannot open and the check
    // after the close reports it.
    std::filesystem::create_directories(HostPath(strFolder), ec);
    const std::string name = SampleBattleMapName(strFolder);
    const std::string file = HostPath(strFolder + "\\" + name + ".txt");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // A small description of a battle map over the sample battlefield's own files; its name is the
    // battlefield a battle on this terrain loads.
    out << "; battle map " << name << "\n"
        << "terrain " << strFolder.substr(std::char_traits<char>::length(WORLD_MAPS_FOLDER)) << "\n"
        << "altitude data\\bttl3d\\terrain\\sample_altitude.bmp\n"
        << "pathmaps data\\bttl3d\\terrain\\bttl_data_SamplePathMaps.pmi\n";
    // Closing before the test flushes the buffer, so a late write error is noticed too.
    out.close();
    if (!out)
    {
        error = "cannot write " + file;
        return false;
    }
    return true;
}
} // namespace

std::string SampleBattleMapName(const std::string& strFolder)
{
    // The order of the tests matters: river and port come before hills, so "River\Hill" would give
    // vellgard_river. A folder gives the same name with or without the WorldMaps prefix.
    std::string rest = strFolder;
    if (rest.rfind(WORLD_MAPS_FOLDER, 0) == 0)
        rest = rest.substr(std::char_traits<char>::length(WORLD_MAPS_FOLDER));
    if (rest.rfind("River\\", 0) == 0)
        return "vellgard_river";
    if (rest.rfind("Port\\", 0) == 0)
        return "vellgard_walls";
    if (rest.find("Hill") != std::string::npos || rest.find("Mountain") != std::string::npos)
        return "vellgard_hills";
    return "vellgard_open";
}

bool WriteWorldMapSampleData(std::string& error)
{
    if (!ArtSave(MakeSampleColourMap(), FILE_GetFileName(FILEID_WORLD_COLOUR_MAP), &error))
        return false;
    if (!ArtSave(MakeSampleHighwayBitmap(true), FILE_GetFileName(FILEID_HIGHWAY_BITMAP_LAND), &error))
        return false;
    if (!ArtSave(MakeSampleHighwayBitmap(false), FILE_GetFileName(FILEID_HIGHWAY_BITMAP_SEA), &error))
        return false;
    for (const std::string& folder : BattleMapFolders())
        if (!WriteBattleMap(folder, error))
            return false;
    return true;
}
