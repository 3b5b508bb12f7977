// The mode factory and the shell's side of mode switching: the only place that knows every mode class
// and every screen, and registers the screens' makers and the battle launcher (shell/ScreenRegistry.h).
#pragma once

#include "platform/win32.h"

class CDDMode;
class CPrevModeData;

// Returns the new mode, or null for an id that names no mode (0, 3, anything outside 1 to 19) or when
// memory ran out. The mode's constructor takes over the record.
CDDMode* GAME_CreateMode(int modeId, CPrevModeData* prevModeData);

// Builds the mode of the id (under the shell lock) and runs its Init. An id that names no mode shows
// "Invalid Mode specified", frees the record and leaves no mode current; the result is then S_OK and
// the next frame fails.
HRESULT GAME_InitMode(int newModeId, CPrevModeData* prevModeData);
// Releases the current mode, keeping its transfer record, and builds the next one with it.
HRESULT GAME_ChangeModes(int newModeId);

// Fills the shell's screen registry (shell/ScreenRegistry.h) with what the game has: the makers of the
// screens the modes open without including them, and the world map's battle launcher (commanded battles go
// to the deployment mode). Every earlier registration is taken back first. GAME_Init calls it.
void GAME_RegisterMakers();

// The world map's battle launcher (CSetupBattleLauncher, shell/BattleLauncher.h) into the screen
// registry: commanded battles go to the deployment mode.
void GAME_RegisterBattleLauncher();
// Takes the battle launcher away: afterwards no launcher is registered. GAME_ResetShellState calls it.
void GAME_ResetBattleLauncher();
