// The sample world's map pictures and the battle map folders, relative to the current (game) folder:
//   data\wrld\CampaignLong\wrld_data_BigLandPathmap15.bmp        the colour map (file id 2330, 24-bit),
//                                                                 which is also the terrain image
//   data\wrld\CampaignLong\wrld_data_BigLandHighwaymap15Land.bmp the land highway bitmap (2331, 8-bit)
//   data\wrld\CampaignLong\wrld_data_BigLandHighwaymap15Sea.bmp  the sea highway bitmap (2332, 8-bit)
//   data\bttl3d\terrain\WorldMaps\<folder>\<season>\<name>.txt   one small battle map description in
//                                                                 every folder a terrain type names,
//                                                                 named after a sample battlefield
// The pictures come from the sample world's one layout (SampleWorldMap).
#pragma once

#include <string>

// The name of the battle map description of a battle map folder (a game path under
// "data\bttl3d\terrain\WorldMaps\"), which is the battlefield an engagement on that terrain loads: one
// of the sample battlefields by the terrain (SampleBattlefields.h): "vellgard_river" under River\,
// "vellgard_walls" under Port\, "vellgard_hills" for hills and mountains (Road\Hill\Boreal\Winter too),
// "vellgard_open" for the rest (plains, jungle and their roads).
std::string SampleBattleMapName(const std::string& strFolder);

// False, with a message in `error`, when a file cannot be written.
bool WriteWorldMapSampleData(std::string& error);
