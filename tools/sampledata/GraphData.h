// The sample world's highway graphs: small ".gph" files that the world map reads instead of building
// its graphs from the highway bitmaps with thousands of grid searches.
#pragma once

#include <string>

class CGraph;

// Builds the land (true) or sea (false) sample highway graph from the vertices of the sample world's
// highway bitmaps (SampleHighwayVertices): vertices at the cell corners (x * 15, y * 15) in the
// row-by-row order of the bitmap, and a one-way edge from each vertex to every other vertex less than
// 1000 units away, costing the grid path's cost over open cells (land value 2, sea value 1: v per
// straight step, v * sqrt(2) per diagonal step), second cost 0. The costs ignore the terrain between
// the vertices: the world map's own set-up computes the exact graph from the bitmaps.
void MakeSampleHighwayGraph(bool bLand, CGraph& graph);

// Writes both graphs, relative to the current (game) folder, to the files with ids FILEID_HIGHWAY_GRAPH_LAND and
// FILEID_HIGHWAY_GRAPH_SEA: "data\wrld\CampaignLong\wrld_data_PrecomputedHighwayMap{Land, Sea}.gph". False, with a
// message in `error`, when a file cannot be written.
bool WriteGraphSampleData(std::string& error);
