// Sample data of the options and profiles: a default options file, a profile list with one profile
// "default" (id 1) that is current, and an input-parameter file of ten zeros. Options and profile list
// that exist already are the player's and are kept (see PlayerFiles.h).
#pragma once

#include <string>

// Writes the files relative to the current folder (the game folder). False with a reason in `error`.
bool WriteOptionsSampleData(std::string& error);
