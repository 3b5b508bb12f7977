// The person card's pictures (its background, its six buttons, the unit, skill and trend icons) and
// recruitment's (its background, the six unit buttons, the not-allowed notice).
#pragma once

#include <string>
#include <vector>

// Every picture path the generator writes for the card (for the test that loads each).
std::vector<std::string> PersonCardArtPaths();
bool WritePersonCardArt(std::string& error);
