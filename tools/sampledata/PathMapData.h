// Sample path maps: the two grids a battlefield keeps (soldier figures on cells of 16 units, divisions
// on cells of 128 units) for a small field with a river, a ford and a wood, written with the path
// map's own record writer.
#pragma once

#include <string>

class CPathMapInformation;

// The field is 1,536 x 1,024 world units. Blocking rectangles (world units, left, top, right, bottom):
// the river's two arms north and south of the ford, and the wood.
constexpr int SAMPLE_FIELD_WIDTH = 1536;
constexpr int SAMPLE_FIELD_HEIGHT = 1024;

// The figures' grid: 96 x 64 cells of 16 units, cost mode 1, not strict. Cells under a blocking
// rectangle hold 255; open ground reachable from the west edge holds 1 (the value the strict
// passability test accepts), or 2 within two cells of a blocked cell.
void MakeSampleUnitPathMap(CPathMapInformation& map);

// The divisions' grid: 12 x 8 cells of 128 units, cost mode 1, not strict; every cell 1, and each
// blocking rectangle raises the cells under it to 2 (still passable: obstacles only mark them).
void MakeSampleDivisionPathMap(CPathMapInformation& map);

// Writes "data\bttl3d\terrain\bttl_data_SamplePathMaps.pmi" relative to the current (game) folder:
// the figures' path-map record followed by the divisions' one. False, with a message in `error`,
// when the file cannot be written.
bool WritePathMapSampleData(std::string& error);
