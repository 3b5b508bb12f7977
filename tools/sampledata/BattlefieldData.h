// The surroundings of the sample battlefield: its altitude map, the water texture and the sky-box
// textures.
#pragma once

#include <string>

// The sample terrain mesh dips to about -40 in its central valley; the battlefield places it this many
// units up, so that all of it lies above the sky box's floor (-10) and within the altitude map's range
// (0 .. 3,000).
constexpr float SAMPLE_TERRAIN_LIFT = 50.0f;

// Writes, relative to the current (game) folder:
//   data\bttl3d\terrain\sample_altitude.bmp   (8-bit grey height picture, 257 x 257 over 6,000 x 6,000
//                                              units; grey level v is a height of v x 3000 / 255; the
//                                              terrain's heights raised by SAMPLE_TERRAIN_LIFT)
//   images\bttl\terrain\sample_water.bmp      (the water texture)
//   images\bttl\terrain\sample_sky_top.bmp, sample_sky_north.bmp, sample_sky_south.bmp,
//   sample_sky_east.bmp, sample_sky_west.bmp  (sky-box faces; the bottom face stays plain)
// False, with a message in `error`, when a file cannot be written.
bool WriteBattlefieldSampleData(std::string& error);
