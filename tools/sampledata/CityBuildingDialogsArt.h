// The art of the barracks, stable, arena and library dialogs and of the philosophy choice: the supply
// icon, the three show buttons and the show question's background, the promote button, the
// choice's background, its eleven buttons (normal, pressed, selected) and its info box.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> CityBuildingDialogsArtPaths();
bool WriteCityBuildingDialogsArt(std::string& error);
