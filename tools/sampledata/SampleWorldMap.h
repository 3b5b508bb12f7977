// The sample world that every sample campaign plays on, described once: 576 x 167 cells of 15 units
// holding a continent inside the world's sea, with an inland sea, a northern gulf, open land, dry land,
// hills, a mountain ridge (jungle at its southern end) with one pass, a road through the pass, a river
// from the northern coast to the inland sea, and for each port city an inlet dug from the nearest coast to
// its harbour two cells from the city.
//
// The layout is painted as the colour map (one pixel per cell) that the world map reads; every grid of
// the sample world is that picture interpreted by the world map's own colour tables, so the land grid,
// the sea grid, the terrain types and the highway bitmaps all follow the one description, and the
// map-data set-up computes the world map's caches from the same pictures (GraphData). Land values:
// open land 2, dry land 3, hills 4, ridge 9 (a mountain-and-jungle waypoint colour), the road 1, the
// river 3, a harbour 9; every water colour has land value 2 (land armies cross the sea embarked). Sea
// values: the open water 1, a harbour 3, the dark frame of the world's edge and all land 255.
//
// Depends on the base library only, so that tests and benchmarks can build the same grids.
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <vector>

class CMyImage;
class CPathMapInformation;

constexpr int SAMPLE_WORLD_COLUMNS = 576;
constexpr int SAMPLE_WORLD_ROWS = 167;

// A colour as the pixel read returns it: blue * 65536 + green * 256 + red.
constexpr uint32_t SampleRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// The harbour colour (255, 162, 0): land 9, sea 3, a port of the terrain image.
constexpr uint32_t SAMPLE_HARBOUR_COLOUR = SampleRgb(255, 162, 0);

// The cells of the sixteen sample cities, in the order of the campaigns' city lists.
constexpr int SAMPLE_WORLD_CITY_COUNT = 16;
extern const CPt2i SAMPLE_CITY_CELLS[SAMPLE_WORLD_CITY_COUNT];

// True for the cells of the sample world that are water (the harbours included).
bool IsSampleWater(int x, int y);

// The harbour cells, in city order: a city is a port when open water lies within 32 cells of it; its
// harbour is the city's end of an inlet dug through open land from the body of water nearest to it, two
// cells from the city in the larger direction (less than 60 units away, so that a fleet at its harbour
// counts as at home).
std::vector<CPt2i> SampleHarbourCells();

// The colour of cell (x, y) in the colour map.
uint32_t SampleWorldColourAt(int x, int y);

// The colour map: a 24-bit picture of 576 x 167 pixels, pixel (x, y) the colour of cell (x, y).
CMyImage MakeSampleColourMap();

// ---- interpretation of the colour map ---------------------------------------------------------------

struct SSampleColourValues
{
    uint8_t nLand;  // 255: impassable
    uint8_t nSea;   // 255: impassable
    bool bWaypoint; // a mountain-and-jungle waypoint
};

// The land value, sea value and waypoint mark of a colour by the world map's own colour table
// (CWorldMapData::FindPathColour, the first matching row); an unlisted colour gives land 1, sea 255, no
// waypoint.
SSampleColourValues SampleColourValues(uint32_t nColour);
// True when the colour is one of the table's rows.
bool IsSampleListedColour(uint32_t nColour);

// The terrain type (0..59) of pixel (x, y) of a terrain image `nHeight` rows high, by the world map's
// own terrain table (CWorldMapData::GetTerrainTypeForColour): sea shades 55..59, black 54, plains, hills and
// mountains by the pixel's band (north y < h/3, middle, south y >= 2h/3), road marker 15, river marker 29,
// ports 42..52; an unlisted colour gives 1. Road and river markers are not resolved here.
int32_t SampleTerrainTypeOf(uint32_t nColour, int y, int nHeight);

// Paints both grids from a colour map of the grids' size as the map-data set-up does
// (CWorldMapData::PaintGrids): the land grid's and the sea grid's cell (x, y) take the land and the sea
// value of pixel (x, y). Both grids are set up for the sample world first; no waypoint is linked.
void InterpretSampleColourMap(const CMyImage& colourMap, CPathMapInformation& land, CPathMapInformation& sea);

// Sets the map up as the sample world's land grid (the colour map interpreted).
void MakeSampleWorldLandMap(CPathMapInformation& map);
// Sets the map up as the sample world's sea grid (the colour map interpreted).
void MakeSampleWorldSeaMap(CPathMapInformation& map);

// ---- highways -----------------------------------------------------------------------------------------

// The highway vertices of the land (true) or sea (false) grid, in the row-by-row order of a highway
// bitmap (y outer, x inner). Land: a lattice 32 cells across and 20 cells down (every land cell is
// passable, the water too; a dense lattice keeps the grid searches of the nearest-vertex table short). Sea: a
// lattice of 30 cells over the open water, then, row by row, a vertex on every open-water cell farther than
// 40 cells from each vertex of its own water body.
std::vector<CPt2i> SampleHighwayVertices(bool bLand);

// The highway bitmap: an 8-bit picture of 576 x 167 pixels with a grey palette, black but for the
// vertices (255).
CMyImage MakeSampleHighwayBitmap(bool bLand);
