// The world map's way into the city dialogs: the city screen (a full-screen dialog) and the city popup
// come from the shell's screen registry (shell/ScreenRegistry.h), which shell/ModeFactory.cpp fills, so
// that the map opens them without knowing their classes. While no maker is registered (or a maker makes
// none), each opener shows a small notice that names the city and says that the city screen comes
// later, and the map stays usable under it.
#pragma once

#include "shell/ScreenRegistry.h"

#include <cstdint>

class CDDDialog;
class CDDModeWrld;

class CWrldCityDialogs
{
public:
    // The dialog to open (never null: the notice when the registry has none).
    static CDDDialog* MakeScreen(CDDModeWrld& world, const SCityScreenRequest& request);
    static CDDDialog* MakePopup(CDDModeWrld& world, const SCityPopupRequest& request);
    // The notice that stands in for a city dialog.
    static CDDDialog* MakeComingLaterNotice(CDDModeWrld& world, int32_t castleId);
};
