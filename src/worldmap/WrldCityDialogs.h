// The world map's way into the city dialogs: the city screen (a full-screen dialog) and the city popup
// are made through this factory, so that the map opens them without knowing their classes. The city
// dialogs register their makers; until they do, each opener shows a small notice that names the city
// and says that the city screen comes later, and the map stays usable under it.
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <functional>

class CDDDialog;
class CDDModeWrld;

// What the map asks of the city screen.
struct SWrldCityScreenRequest
{
    int backgroundFileId = 2843; // by the city's civilisation
    CPt2i position;              // (0, 0)
    int32_t castleId = -1;
    int32_t firstPage = -1; // -1: the screen's default page
};

// What the map asks of the city popup.
struct SWrldCityPopupRequest
{
    int backgroundFileId = 2842;
    CPt2i position; // (213, 171)
    int32_t castleId = -1;
    bool foreignCity = false;
};

class CWrldCityDialogs
{
public:
    using ScreenMaker = std::function<CDDDialog*(CDDModeWrld& world, const SWrldCityScreenRequest& request)>;
    using PopupMaker = std::function<CDDDialog*(CDDModeWrld& world, const SWrldCityPopupRequest& request)>;

    // Registers the makers (an empty function puts the notice back).
    static void SetScreenMaker(ScreenMaker maker);
    static void SetPopupMaker(PopupMaker maker);
    // The dialog to open (never null: the notice when no maker is registered or a maker made none).
    static CDDDialog* MakeScreen(CDDModeWrld& world, const SWrldCityScreenRequest& request);
    static CDDDialog* MakePopup(CDDModeWrld& world, const SWrldCityPopupRequest& request);
    // The notice that stands in for a city dialog.
    static CDDDialog* MakeComingLaterNotice(CDDModeWrld& world, int32_t castleId);
};
