// The city screen's pictures: per civilisation the page strip, the city panel, the two columns and the
// three page buttons, each in the civilisation's tint with its name in a corner (a screenshot tells the
// sets apart at a glance); and the shared pieces: the information page's background, the personnel
// page's picture, the army panel, the exit button, the cycling arrows, the new army and fleet flags and
// the army command buttons.
#pragma once

#include <string>
#include <vector>

// Every picture path the generator writes for the city screen (for the test that loads each).
std::vector<std::string> CityScreenArtPaths();
bool WriteCityScreenArt(std::string& error);
