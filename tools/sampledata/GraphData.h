// The sample world's map caches, written by the campaign map's data set-up itself
// (campaign/WorldMapData.h) from the colour map and the highway bitmaps the generator painted
// (WorldMapSampleData), for the first sample campaign's cities (every sample campaign has the same
// sixteen): the land and sea highway graphs (".gph"), their nearest-vertex tables (".tbl"), the
// mountain and jungle waypoint lists (".lst"), the combined move-cost file and each city's own one, so
// that the world map and the runner's --map-data read every cache on their first start.
#pragma once

#include <string>

// Deletes the caches a former run left and runs the set-up (a cold start) in the current (game)
// folder, over the master list's first campaign. False, with a message in `error`, when the campaign
// cannot be read or the set-up fails.
bool WriteMapCacheSampleData(std::string& error);
