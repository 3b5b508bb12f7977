// The palace's army page pictures: the frame over the army's holders, the table under the army symbols,
// the new army's button and the four army symbols. The page shares the rest with the city screen (the
// army panel, the holders, the new general's button, the page arrows, the commands and the minimap).
#pragma once

#include <string>
#include <vector>

// Every picture path the generator writes for the army page.
std::vector<std::string> PalaceArmyArtPaths();
bool WritePalaceArmyArt(std::string& error);
