// The art of the personnel questions: the civil rewards page's background, its connecting lines (short,
// long and vertical) and its token sheet (released and highlighted cells); the background of the
// palace's questions about persons.
#pragma once

#include <string>
#include <vector>

// Every picture path the generator writes for them (for the test that loads each).
std::vector<std::string> PersonnelQuestionsArtPaths();
bool WritePersonnelQuestionsArt(std::string& error);
