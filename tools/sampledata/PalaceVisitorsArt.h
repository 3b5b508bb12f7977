// The art of the palace's visitors page: the six service buttons under the guests' portraits (thief,
// assassin, beauty, tax collector, negotiator, philosopher), each a single labelled cell in its own
// colour, narrow enough for three to stand under a portrait and leave a gap before the next guest's. The holders, the page arrows and the red
// cross over a guest who died are the palace's and the dialog kit's shared pictures.
#pragma once

#include <string>
#include <vector>

// The size of a service button.
constexpr int PALACE_SERVICE_WIDTH = 46, PALACE_SERVICE_HEIGHT = 22;

// Every picture path the generator writes for the page (for the test that loads each).
std::vector<std::string> PalaceVisitorsArtPaths();
bool WritePalaceVisitorsArt(std::string& error);
