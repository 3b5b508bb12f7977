// Sample battle descriptions (CBattleInfo records) for the battle runner (vellgard-battle
// --description) and ./play, in "data\bttl3d\descriptions\": two computer armies on the default field;
// a human army of this machine against a computer army, with a file of scripted orders for it. The
// generals are persons of the default person list (file id 3723, written before), carried whole in
// the records. A short replay of a computer-only battle in "data\bttl3d\replays\".
#pragma once

#include <cstdint>
#include <string>

// The files, relative to the game folder.
constexpr const char* SAMPLE_DESCRIPTION_TWO_COMPUTERS = "data\\bttl3d\\descriptions\\two_computer_armies.bdi";
constexpr const char* SAMPLE_DESCRIPTION_HUMAN = "data\\bttl3d\\descriptions\\human_with_orders.bdi";
constexpr const char* SAMPLE_DESCRIPTION_HUMAN_ORDERS = "data\\bttl3d\\descriptions\\human_with_orders.ord";
// A short replay of two small computer armies fighting at once (`./play -replay skirmish_short`): one
// side is gone after about 760 battle frames, and the game returns to the menu (the battle mode plays
// one frame per picture drawn: seconds on a graphics card, a minute or two with software drawing).
constexpr const char* SAMPLE_REPLAY_SHORT = "data\\bttl3d\\replays\\skirmish_short.rpd";
constexpr uint32_t SAMPLE_REPLAY_SEED = 3;
constexpr int SAMPLE_REPLAY_WEATHER = 0;
constexpr int SAMPLE_REPLAY_HALF_GAP = 300;
constexpr int SAMPLE_REPLAY_SOLDIERS = 20;
constexpr int32_t SAMPLE_REPLAY_CHARGE_FRAME = 5;

bool WriteBattleDescriptionSampleData(std::string& error);
