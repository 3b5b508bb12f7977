// The game's mode ids: the only place a mode number is written. Plain ints, because
// SignalModeChange(int), the transfer record and the stored files carry ints.
#pragma once

constexpr int MODE_QUIT = 0; // asking for it ends the program
constexpr int MODE_OPENING_VIDEO = 1;
constexpr int MODE_INTRO = 2;
constexpr int MODE_BATTLE = 3; // named in the mode list, but no mode is built for it: an invalid id
constexpr int MODE_BATTLE3D = 4;
constexpr int MODE_TCTC = 5;
constexpr int MODE_WORLD = 6;
constexpr int MODE_AFBT = 7;
constexpr int MODE_CLOAD = 8;
constexpr int MODE_DUAL = 9;
constexpr int MODE_CREDITS = 10;
constexpr int MODE_SMENU = 11;
constexpr int MODE_CMENU = 12;
constexpr int MODE_DMENU = 13;
constexpr int MODE_MENU = 14;
constexpr int MODE_EXIT = 15;
constexpr int MODE_CMPGNEND = 16;
constexpr int MODE_MULTI_CONNECT = 17;
constexpr int MODE_MULTI_CREATE = 18;
constexpr int MODE_MULTI_SETUP = 19;

// The ids GAME_CreateMode may build (MODE_BATTLE among them is refused).
constexpr int MODE_FIRST = MODE_OPENING_VIDEO;
constexpr int MODE_LAST = MODE_MULTI_SETUP;
