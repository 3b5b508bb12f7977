// The palace's pictures: per civilisation the hall (its background), the six tabs with their labels, the
// table decoration and the city marker, each in the civilisation's tint with its name written on the
// hall; and the shared pieces of PalaceArtManifest.h, the map panel with the sample world drawn in it and
// the layers' black picture.
#pragma once

#include <string>
#include <vector>

// The hall of a civilisation (1..8: Mongolia's a bitmap, the others JPEG); empty for any other number.
std::string PALACE_BackgroundPath(int nCivilisation);
// Every picture path the generator writes for the palace (for the test that loads each).
std::vector<std::string> PalaceArtPaths();
bool WritePalaceArt(std::string& error);
