// The cost tables CCampaignData::PrepareWorld floods over a campaign's own land grid, kept in the game
// folder so that a campaign taken again (the runner's every start, the world map's every new or loaded
// campaign) reads them instead of flooding once per city.
//
// File: "data\wrld\CampaignLong\wrld_data_GridCosts<key>.tbl" (the key in 16 hexadecimal digits), beside
// the map-data caches (docs/world-map-data.md), one file per key:
//   int32 version (WORLDGRIDCOSTS_VERSION), uint32 key low half, uint32 key high half,
//   uint32 the number of bytes after this header, then the influence map's combined record (version 4:
//   city count, per city its cost table and trade paths; CWrldInfluenceMap::Write).
// The key is an FNV-1a hash of everything the floods read: the grid's whole record (size, cells, cell
// size, cost mode, links, nearby-vertex table), the city count and each city's position in list order,
// and the flood's own constants. A file is used only when it is checked as the map-data caches are: the
// version, the key, the byte count equal to the file's, the record reading to its last byte, and every
// city's tables fitting the city (CWorldMapData::CityTablesFit). Anything else is logged and the tables
// are flooded again; the file is then rewritten (temporary file renamed over it). A folder that is
// missing or cannot be written leaves the floods as they were, with a log line.
// At most WORLDGRIDCOSTS_MAX_FILES such files are kept: writing a new one removes the oldest beyond.
#pragma once

#include <cstdint>
#include <string>

class CCastleList;
class CMyFile;
class CPathMapInformation;
class CWrldInfluenceMap;

// 2: costs dearer than 4,095 kept as the flood found them (held at 65,535); 1 held them at 4,095.
constexpr int32_t WORLDGRIDCOSTS_VERSION = 2;
constexpr int WORLDGRIDCOSTS_MAX_FILES = 24;
// The folder of the files, a game path (the map-data caches' folder).
constexpr const char* WORLDGRIDCOSTS_FOLDER = "data\\wrld\\CampaignLong";

// The key of the floods' inputs.
uint64_t WORLDGRIDCOSTS_KeyOf(const CPathMapInformation& landMap, const CCastleList& castles);
// The file's game path for a key.
std::string WORLDGRIDCOSTS_FileName(uint64_t nKey);
// Writes the header and the map's combined record.
bool WORLDGRIDCOSTS_Write(CMyFile& file, uint64_t nKey, const CWrldInfluenceMap& map);
// Reads a file written for this key into a map set up (Init) for the same grid and cities. False, logged
// (level 75), for anything that does not fit; the map's tables are then not to be used.
bool WORLDGRIDCOSTS_Read(CMyFile& file, uint64_t nKey, CWrldInfluenceMap& map);
// Removes the oldest files beyond WORLDGRIDCOSTS_MAX_FILES from the host folder (logged); how many went.
int WORLDGRIDCOSTS_RemoveOldest(const std::string& strHostFolder);
