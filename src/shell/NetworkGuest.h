// A second copy of the game in a game folder where the game already runs (two players on one machine,
// both started in one folder). The folder lock refuses a second copy, except one whose command line
// starts network play (-host or -join): it becomes the folder's network guest, for network play only.
//
// A guest holds a lock of its own (GUEST_LOCK_FILE: one guest per folder), writes its log to
// GUEST_LOG_FILE (the first copy's result.txt is never opened), and saves nothing: of the files of the
// game folder it writes only the network game's exchange files (the lobby's multiplayer person file and
// the opponents' formation lists the battle reads); every other write (options, profiles, saved games,
// the player-name file, the player's own formation lists) is refused with a log line, and nothing is
// removed or moved aside. It stays on network play's screens: where the game would go elsewhere (the
// main menu) it goes to the connect screen, and leaving the connect screen ends it.
#pragma once

constexpr const char* GUEST_LOCK_FILE = "vellgard-guest.lock";
constexpr const char* GUEST_LOG_FILE = "result-guest.txt";

// Whether the command line starts network play: a -host or -join argument (a quoted player name does
// not count).
bool GAME_IsNetworkCommandLine(const char* commandLine);

bool GAME_IsNetworkGuest();
// Makes this copy the folder's network guest, or an ordinary copy again: the file layer's write filter
// is set or cleared with it.
void GAME_SetNetworkGuest(bool bGuest);

// Whether the guest may write (or remove) the file at this game path ('\' or '/' separated, any letter
// case): the network game's exchange files only.
bool GAME_GuestMayWrite(const char* gamePath);

// The mode a guest goes to when `next` is asked for from the mode `current`: network play's modes
// (connect, create game, lobby, deployment, battle, after-battle) as asked, the end of the program as
// asked; any other becomes the connect mode, or the end of the program when the connect mode asks.
int GAME_GuestNextMode(int current, int next);
