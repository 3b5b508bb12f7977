// The player's name for network play, kept between runs in "data\cmn\cmn_multiplay_playersName.mpn":
// int32 version 1, then the name as UTF-16LE units and a 0 unit. The connect and create-game modes read
// it when they were given no name and write it when they pass a name on.
//
// The name holds at most 10 characters: the reader takes at most 10 units and then skips to the
// terminator or the end of the file, so a longer (or unterminated) name is cut, never overruns. A file
// that is missing, unreadable or of another version leaves the name empty.
#pragma once

#include <array>

class CMyFile;

constexpr const char* PLAYER_NAME_FILE = "data\\cmn\\cmn_multiplay_playersName.mpn";
constexpr int PLAYER_NAME_CHARS = 10;
using PlayerName = std::array<char16_t, PLAYER_NAME_CHARS + 1>;

// Reads the name from an open file; false (and an empty name) when the version is not 1 or is missing.
bool GAME_ReadPlayerName(CMyFile& file, PlayerName& name);
// Writes version 1 and the name (at most 10 characters, then the 0 unit); true when every byte was
// written.
bool GAME_WritePlayerName(CMyFile& file, const char16_t* pszName);

// The file in the game folder.
bool GAME_LoadPlayerNameFile(PlayerName& name);
bool GAME_SavePlayerNameFile(const char16_t* pszName);
