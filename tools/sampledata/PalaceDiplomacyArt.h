// The art of another nation's offer to the player: its background, with a frame for each of the two
// nations' blocks under the envoy's band. (The diplomacy page's flags, panel, arrows and negotiate button
// are the palace's and the dialogs' sheets, written with them.)
#pragma once

#include <string>

// The offer's background: 470 x 560, the blocks' frames from y 130.
constexpr int OFFER_ART_WIDTH = 470, OFFER_ART_HEIGHT = 560;

bool WritePalaceDiplomacyArt(std::string& error);
