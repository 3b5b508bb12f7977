// The battlefield of an engagement on the campaign map: the terrain type of the cell under the
// engagement names a folder of battle maps under "data\bttl3d\terrain\WorldMaps", the season of the
// campaign's month names its sub-folder, and one map description (".txt") of that folder is drawn at
// random. Also the check that no castle stands on a port, a black or a sea cell.
//
// Terrain types (0..59): 0..3 plain, 4..7 hill, 8..11 mountain (each Coniferous, Boreal, Tropical,
// Desert), 12 high mountain, 13 jungle, 14..27 road over land type (type - 14), 28..41 river over land
// type (type - 28), 42..53 port ((type - 42) mod 4 gives the climate), 54 black, 55..59 the sea shades.
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <string>

class CCampaignData;

// The base folder of the battle maps, the fallback of an unknown type or an empty folder.
inline constexpr const char* BATTLEFIELD_BASE_FOLDER = "data\\bttl3d\\terrain";
// The season name used for a month outside 0..11.
inline constexpr const char* BATTLEFIELD_UNKNOWN_SEASON = "Unknown";
// The highest terrain type that names a battle map folder.
constexpr int32_t BATTLEFIELD_LAST_TYPE = 53;

// Months 2..4 "Spring", 5..7 "Summer", 8..10 "Fall", 11, 0, 1 "Winter"; any other month logs and gives
// "Unknown".
const char* BATTLEFIELD_SeasonName(int32_t nMonth);

// The folder format of a terrain type 0..53, with "%s" where the season goes (types 12, 13, 26, 27,
// 40 and 41 have none); null for any other type.
const char* BATTLEFIELD_FolderFormat(int32_t nType);

// The folder of the battle maps of a terrain type in a season: the format with the season put in; the
// base folder (logged) for a type outside 0..53.
std::string BATTLEFIELD_Folder(int32_t nType, const char* pszSeason);

// A random map of a game folder: the folder is listed once, its entries ending in ".txt" (any case)
// that are not folders are sorted by name (without regard to letter case, then by bytes), one is drawn
// with WLIB_RandomInt on stream 0 (only when there is at least one) and its name without the last four
// characters is returned. An empty or missing folder gives "".
std::string PickRandomMapFile(const std::string& strFolder);

// The battle map for an engagement on a cell of a terrain type, in the season of the campaign's month:
// a random map of the type's folder, or of the base folder when that one holds none ("" when neither
// does).
std::string GetBattlefieldNameFromEngagementPt(const CCampaignData& campaign, int32_t nType);

// The battle map for an engagement at a world point: the terrain type of the cell under it (the
// campaign's influence map) chooses as above.
std::string GetBattlefieldNameAt(const CCampaignData& campaign, const CPt2i& world);

// True when no castle of the campaign lies on a cell of terrain type 42..59 (every castle is looked at).
bool CheckCastleTerrain(CCampaignData& campaign);
