// The city screen's personnel page pictures: the portrait holder, the reserve's new-general button, the
// four army and four fleet flags, the reserve page arrows, the panel of an army outside the city with
// its mini-map and the three mini-map marks.
#pragma once

#include <string>
#include <vector>

// Every picture path the generator writes for the personnel page (for the test that loads each).
std::vector<std::string> CityPersonnelArtPaths();
bool WriteCityPersonnelArt(std::string& error);
