// The land grid of the sample world that every sample campaign plays on: 576 x 167 cells of 15 units
// (cost mode 2, strict bounds) holding a continent inside the world's sea, with an inland sea, a
// northern gulf, forests (3), hills (4), open land (2) and a mountain ridge (9) with one pass; water
// is impassable (255). Depends on the base library only, so that tests and benchmarks can build the
// same grid.
#pragma once

class CPathMapInformation;

// True for the cells of the sample world that are water.
bool IsSampleWater(int x, int y);
// Sets the map up as the sample world's land grid.
void MakeSampleWorldLandMap(CPathMapInformation& map);
