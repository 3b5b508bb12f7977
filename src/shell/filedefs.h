// File ids: every data, image, sound and video file of the game tree is named in code by an integer id.
// FILE_GetFileName turns an id into the file's path relative to the game folder, with backslashes as
// separators and the exact letter case of the data tree (base/PathResolver turns it into a host path).
#pragma once

class CMyFile;

// Ids FILE_ID_FIRST to FILE_ID_LAST are defined (some of them reserved: they name no file).
constexpr int FILE_ID_FIRST = 0;
constexpr int FILE_ID_LAST = 9570;

// Named file ids: the only place these numbers are written. The game, the tests and the sample-data
// generator all ask FILE_GetFileName for the path of a name below.
constexpr int FILEID_OPENING_VIDEO = 1;                 // the clip before the intro
constexpr int FILEID_BGL_LOOKUP = 2;                    // the look-up text file of campaign names and event texts
constexpr int FILEID_PROFILE_LIST = 3;                  // the game profile list
constexpr int FILEID_HIGHWAY_GRAPH_LAND = 2335;         // the campaign's precomputed highway graphs
constexpr int FILEID_HIGHWAY_GRAPH_SEA = 2336;
constexpr int FILEID_CONFIRM_BACKGROUND = 88;           // the yes/no question panel
// The in-game options dialog: background, check boxes, exit buttons, tab pages and labels, and the four
// sliders' ten images each (level 1 first).
constexpr int FILEID_SAVED_SLOT_BUTTON = 127;           // a saved-game slot row (1 x 2)
constexpr int FILEID_OPTIONS_BACKGROUND = 128;
constexpr int FILEID_OPTIONS_CHECKBOX = 129;
constexpr int FILEID_OPTIONS_CHECKBOX_GREYED = 130;
constexpr int FILEID_OPTIONS_EXIT_BUTTON = 133;         // "return to game" and "main menu"
constexpr int FILEID_OPTIONS_TAB_FIRST = 136;           // + page 0..3
constexpr int FILEID_OPTIONS_TAB_LABEL_FIRST = 141;     // + page 0..3
constexpr int FILEID_OPTIONS_MUSIC_VOLUME_FIRST = 146;  // + level - 1
constexpr int FILEID_OPTIONS_EFFECTS_VOLUME_FIRST = 157;
constexpr int FILEID_OPTIONS_MUSIC_GREYED_FIRST = 168;
constexpr int FILEID_OPTIONS_EFFECTS_GREYED_FIRST = 179;
constexpr int FILEID_OPTIONS_SCROLL_FIRST = 190;
constexpr int FILEID_OPTIONS_SPEED_FIRST = 201;
constexpr int FILEID_OK_BUTTON_SMALL = 212;
constexpr int FILEID_CANCEL_BUTTON_SMALL = 213;
constexpr int FILEID_CREDITS_PICTURE = 218;             // also the exit picture
constexpr int FILEID_DUAL_PICTURE = 220;
constexpr int FILEID_MENU_PICTURE = 223;
// The main menu's button sheets, named by the button that shows them (their file names differ).
constexpr int FILEID_MENU_BUTTON_NEW = 224;
constexpr int FILEID_MENU_BUTTON_CLOAD = 225;
constexpr int FILEID_MENU_BUTTON_HISTORICAL = 226;
constexpr int FILEID_MENU_BUTTON_MULTIPLAYER = 227;
constexpr int FILEID_MENU_BUTTON_OPTIONS = 229;
constexpr int FILEID_MENU_BUTTON_CREDITS_EXIT = 231; // shared by the credits and exit buttons
constexpr int FILEID_CLOAD_BACKGROUND = 219;           // the campaign-load screen
constexpr int FILEID_NO_BUTTON_BIG_CLOAD = 242;          // the campaign-load screen's back button
constexpr int FILEID_CMENU_BACKGROUND = 244;            // the campaign menu (also the dmenu picture)
constexpr int FILEID_DMENU_PICTURE = FILEID_CMENU_BACKGROUND;
constexpr int FILEID_OK_BUTTON_BIG = 251;
constexpr int FILEID_NO_BUTTON_BIG = 252;               // the campaign menu's back button
constexpr int FILEID_ERROR_NOTICE_BACKGROUND = 254;     // the campaign screens' error notice
constexpr int FILEID_WRLD_BATTLE_BACKGROUND = 3453;      // the world command-battle question
constexpr int FILEID_QUESTION_BACKGROUND_SMALL = 3719;  // the small question (text entry, short lists)
constexpr int FILEID_DEFAULT_PERSON_LIST = 3723;      // the default person list (".per")
constexpr int FILEID_CAMPAIGN_MASTER_LIST = 3731;       // the campaign starts
constexpr int FILEID_FIRST_PROFILE_SAVED_CAMPAIGN = 3744; // the first profile's saved campaign
constexpr int FILEID_SAVED_CAMPAIGN_FIRST = 3831;       // + 5 x (profile - 1) + (slot - 1)
constexpr int FILEID_SLOT_INFO_FIRST = 3882;            // + 5 x (profile - 1) + (slot - 1)
constexpr int FILEID_MORALE_DRUM_SOUND = 7039;
constexpr int FILEID_UNIT_SET_ROME_HEAVY_INFANTRY = 7042; // the first unit-set sheet (its "Generic" picture)
constexpr int FILEID_FONT_LOOKUP_FIRST = 9357;          // + font index 0..29
constexpr int FILEID_FONT_IMAGE_FIRST = 9458;           // + font index 0..29
constexpr int FILEID_INPUT_PARAMS = 9559;
constexpr int FILEID_LOCAL_TEXTS = 9561;                // the localised texts (UTF-16)
constexpr int FILEID_INTRO_MUSIC = 9563;

// Returns the path of a file id, or "" for a reserved id (silently) or an undefined id (logged at
// level 100). The table of names is built once, on first use, and never changes afterwards: the
// returned pointer stays valid and unchanged for the whole run, whatever is looked up later.
const char* FILE_GetFileName(int nFileId);

// Deletes the file of `nFileId` from the game folder (a missing file, a negative id or an id that names
// no file is no error: nothing happens) and forgets the path look-ups cached for it.
void FILE_RemoveById(int nFileId);

// Opens `file` on the path of `nFileId` with `pszMode` ("rb", "wb", "trb", "twb"). Returns false when
// the id names no file or the file can't be opened.
bool FILE_OpenById(CMyFile& file, int nFileId, const char* pszMode);
