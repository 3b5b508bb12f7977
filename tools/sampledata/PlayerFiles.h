// What the generator must not overwrite in a game folder that is already played in: the options, the
// profile list, the profiles' saved games and formations ("data\cmn\profile%d\..."), screenshots and
// the log. Only the options, the profile list and the court's saved game (the default profile's last
// slot, OptionsData.h) are among the generated files; they are written when missing, or when the
// generator is run with --force.
#pragma once

#include <string>
#include <vector>

// Set once from the command line: --force rewrites the player's files with their defaults too.
void SetOverwritePlayerFiles(bool overwrite);

// True when the file at the game path (relative to the game folder) belongs to the player and exists
// already, so that the generator leaves it as it is.
bool KeepPlayerFile(const char* gamePath);

// True for game paths the player's play makes or changes (whether or not the file exists).
bool IsPlayerFile(const std::string& gamePath);

// The version of this generator's output: a hash of the generator program itself and of every input
// file it reads at run time (text catalogue, fonts). Written as "sampledata.version" in the game folder
// after a complete run; a tree whose stamp matches is up to date.
std::string SampleDataVersion(const std::string& sourceFolder, std::string& error);

// The files that version hashes, in its order: the generator program ("/proc/self/exe"), the source
// folder's files, the fonts. Empty (and `error` set) when the folder cannot be listed.
std::vector<std::string> SampleDataVersionInputs(const std::string& sourceFolder, std::string& error);

constexpr const char* SAMPLEDATA_VERSION_FILE = "sampledata.version";
