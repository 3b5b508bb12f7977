// The world map mode's pictures and tables, relative to the current (game) folder:
//   images\wrld\CampaignLong\wrld_bkgnd_big.bmp   the map background, 8640 x 2505 world units, 8-bit
//                                                  palettised, painted from the sample world's colour map
//   the minimap (file id 2328), its frame (2839), the status area and army info frames (2840, 2841),
//   the influence art (2329, 2872) and the port animation (2951);
//   the image sets of the world map (city icons per civilisation, flag backgrounds per colour, army
//   symbols drawn in the purple base colour, dots, ships, icons);
//   data\cmn\cmn_data_PurpleToAll18.cdb with the 18 "Purple To <colour>" conversions.
#pragma once

#include <cstdint>
#include <string>

// The purple base colour of the army symbols, as the pixel read returns it; the conversions map it (and
// its two shades) to each player colour's.
constexpr uint32_t WORLD_ART_PURPLE_BASE = 0xCC2996;

bool WriteWorldMapArt(std::string& error);
