// The world map's way into the city dialogs: the city screen (a full-screen dialog) and the city popup
// come from the shell's screen registry (shell/ScreenRegistry.h), which shell/ModeFactory.cpp fills, so
// that the map opens them without knowing their classes. The game registers every maker; should one
// be missing (or make none), the opener logs it and nothing opens: the map stays as it was.
#pragma once

#include "shell/ScreenRegistry.h"

#include <cstdint>

class CDDDialog;
class CDDModeWrld;

class CWrldCityDialogs
{
public:
    // The dialog to open, or null (logged) when the registry has none.
    static CDDDialog* MakeScreen(CDDModeWrld& world, const SCityScreenRequest& request);
    static CDDDialog* MakePopup(CDDModeWrld& world, const SCityPopupRequest& request);
};
