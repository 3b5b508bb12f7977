// The multiplayer set-up (lobby) mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

class CDDModeMultiSetup : public CDDModePlaceholder
{
public:
    explicit CDDModeMultiSetup(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, MODE_MULTI_SETUP)
    {
        // The lobby never opens the options dialog with Escape.
        SetOptionsAllowed(false);
    }
    // True while the lobby holds at most one player and the game has not started.
    bool IsAcceptingPlayers() const { return false; }
    bool AnswersHostEnumeration() const override { return IsAcceptingPlayers(); }
};
