// Sample battle descriptions (CBattleInfo records) for the battle runner (vellgard-battle
// --description) and ./play, in "data\bttl3d\descriptions\": two computer armies on the default field;
// a human army of this machine against a computer army, with a file of scripted orders for it. The
// generals are persons of the default person list (file id 3723, written before), carried whole in
// the records.
#pragma once

#include <string>

// The files, relative to the game folder.
constexpr const char* SAMPLE_DESCRIPTION_TWO_COMPUTERS = "data\\bttl3d\\descriptions\\two_computer_armies.bdi";
constexpr const char* SAMPLE_DESCRIPTION_HUMAN = "data\\bttl3d\\descriptions\\human_with_orders.bdi";
constexpr const char* SAMPLE_DESCRIPTION_HUMAN_ORDERS = "data\\bttl3d\\descriptions\\human_with_orders.ord";

bool WriteBattleDescriptionSampleData(std::string& error);
