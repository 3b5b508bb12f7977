// The shell: the program-wide state, start-up, the main loop and the shell's free functions.
#pragma once

#include "platform/win32.h"

#include <functional>
#include <map>
#include <string>

class CDDMode;
class CDDScene;
class CRenderer;
class CSoundX;
class CDPlayManager;
class CLocalTextManager;
class COptionsInfo;
class CPrevModeData;
class CStrToIntMap;
class CMyFile;

// --- the shell's program-wide state (zero or null at start)
extern CDDMode* g_pCurrentMode;
extern int g_nCurrentModeId;
extern CRenderer* g_pRenderer;
extern CSoundX* g_pSoundX;
extern CDPlayManager* g_pDPlayManager;
extern CLocalTextManager* g_pLocalTextManager;
extern CStrToIntMap* g_pTextKeyMap;
extern COptionsInfo* g_pOptions;
extern HINSTANCE g_hInstance;
extern int g_nActive;
extern bool g_bReleasing;
extern bool g_bGraphicsProfiling;

// Releases everything the shell holds (mode, renderer, texts, sound, network, loop hook) and puts the
// globals above back to their start values, so that another start can follow in the same process.
void GAME_ResetShellState();

// Notices for the player that wait for a screen to show them: a damaged options file set aside, options
// that could not be stored. The next frame of a mode that can show one (CDDMode::Action: a scene, no
// dialog, no clip, not the opening clip or the intro) opens the oldest as a notice dialog; each is shown
// once. `key` names the localised text, `fallback` is shown when the texts have none. A notice of the
// same key already waiting is not queued twice.
void GAME_QueuePlayerNotice(const char* key, const std::string& fallback);
bool GAME_HasPlayerNotice();
// The oldest waiting notice's text (then forgotten); empty when none waits.
std::u16string GAME_TakePlayerNotice();

// Reads the options file into g_pOptions. A file that is there but does not read (cut short, an unknown
// version, values out of range, a folder in its place) is moved aside as "<name>.damaged" (or
// ".damaged.1" ... when that exists), the defaults are used, one line goes to standard error and the
// log, and a player notice is queued. False when the file was damaged.
bool GAME_LoadOptions();

// Writes g_pOptions to the options file (through a temporary name). When that fails the old file is
// kept, the failure is logged and a player notice says that the options could not be stored.
bool GAME_SaveOptions();

// The 30 font names, as registered with the text manager as font indexes 0 to 29.
extern const char* const g_FontNames[30];

// Exit codes of the program. A failed start must not look like success to whoever started the game.
constexpr int EXIT_CODE_OK = 0;
constexpr int EXIT_CODE_STARTUP_FAILED = 1;
constexpr int EXIT_CODE_BAD_COMMAND_LINE = 2;
constexpr int EXIT_CODE_RUN_FAILED = 3;

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, const char* commandLine, int showCommand);

bool GAME_ParseCommandLine(const char* commandLine, CPrevModeData** firstModeData, int* firstModeId);
int GAME_CreateRenderer(bool useOpenGL, HINSTANCE instance, int showCommand);
HRESULT GAME_Init(CPrevModeData* firstModeData, int firstModeId);
void GAME_Release();
void GAME_ReleaseCurrentMode();
HRESULT GAME_Action();
HRESULT GAME_DrawScene();
CDDScene* GAME_GetCurrentScene();
LRESULT GAME_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int GAME_InitSound(HWND hwnd);
void GAME_FreeSound();
int GAME_InitDirectPlay();
int GAME_ReinitDirectPlay();
void GAME_FreeDirectPlay();
HRESULT GAME_DirectPlayCallback(void* userContext, DWORD messageType, void* message);
HRESULT GAME_SendSignal(int playerId, uint8_t code);
bool GAME_LoadTextKeyMap(CStrToIntMap& map);
// The text-key file's record from an open file: int32 count, then count times a key (bytes and a 0
// byte) and an int32 text index. False, with a log line, on a count the file cannot hold or an entry
// that does not read (entries read before it stay in the map).
bool GAME_ReadTextKeyMap(CMyFile& file, CStrToIntMap& map);
void GAME_RegisterFontNames();
void GAME_BuildFontFileMaps();

// The one lock around mode switching and the dispatch of network callbacks into the current mode, so
// that a callback on the network thread never reaches a mode that is being deleted.
void GAME_LockShell();
void GAME_UnlockShell();

// The command line as the game expects it, rebuilt from the arguments of main(): the argument after
// -playersName gets its double quotes back (the system's shell removed them).
std::string GAME_JoinCommandLine(int argc, const char* const* argv);

// Called once per loop pass after the frame is drawn; tests and scripted runs use it to feed input.
using GameLoopHook = std::function<void(int pass)>;
void GAME_SetLoopHook(GameLoopHook hook);
