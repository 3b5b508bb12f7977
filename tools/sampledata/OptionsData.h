// Sample data of the options and profiles: a default options file, a profile list with one profile
// "default" (id 1) that is current, and an input-parameter file of ten zeros. Options and profile list
// that exist already are the player's and are kept (see PlayerFiles.h).
#pragma once

#include <string>

// Writes the files relative to the current folder (the game folder). False with a reason in `error`.
bool WriteOptionsSampleData(std::string& error);

// The court sample campaign (SAMPLE_COURT_CAMPAIGN) as a saved game in the last slot of the default
// profile, so that Load campaign opens it: the saved campaign and the slot's description, written only
// when both files are missing (a slot the player used is his) or with --force. False with a reason.
constexpr int COURT_SAVED_GAME_PROFILE = 1;
constexpr int COURT_SAVED_GAME_SLOT = 4;
bool WriteCourtSavedGame(std::string& error);
