// The art of the city screen's buildings page and the building dialogs: per civilisation the building
// icons (early, nearly done, finished), the build buttons, the five city pictures and the six
// buildings' question and dialog backgrounds, each with the building's name in the civilisation's tint;
// the under-construction marker, the sea, and the city hall's icons.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> CityBuildingsArtPaths();
bool WriteCityBuildingsArt(std::string& error);
