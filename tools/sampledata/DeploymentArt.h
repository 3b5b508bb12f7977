// The art of the deployment screen (mode 5): the background ("images\tctc\tctc_bkgnd.jpg"), the buttons
// (two cells, released and pressed), the slot markers (marshal, division, reserve), the detachment
// markers' arrows and delay marks in the four directions, the unit dot (three cells),
// and a minimap of every sample battlefield ("images\tctc\tctc_<name>.bmp", the battle's minimap enlarged
// to 600 x 600) with the default one. Deterministic bytes.
#pragma once

#include <string>

bool WriteDeploymentSampleData(std::string& error);
