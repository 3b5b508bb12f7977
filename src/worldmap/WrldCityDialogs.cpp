/*
 * Asks the registry for a dialog, logs the castle id if none comes back, and returns a bare
 * pointer, which is null after a failure.
 */
#include "worldmap/WrldCityDialogs.h"

#include "base/wlib_sys.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgCityPopup.h"
#include "worldmap/DDModeWrld.h"

#include <memory>

CDDDialog* CWrldCityDialogs::MakeScreen(CDDModeWrld& world, const SCityScreenRequest& request)
{
    std::unique_ptr<CDDDlgCityMain> dialog = GAME_GetScreenRegistry().MakeCityScreen(world, request);
    if (!dialog)
        WLIB_Log(100, "CWrldCityDialogs::MakeScreen: no city screen for city %d\n", request.castleId);
    // Ownership passes to the caller here; without release() the dialog would be destroyed on
    // return.
    return dialog.release();
}

CDDDialog* CWrldCityDialogs::MakePopup(CDDModeWrld& world, const SCityPopupRequest& request)
{
    std::unique_ptr<CDDDlgCityPopup> dialog = GAME_GetScreenRegistry().MakeCityPopup(world, request);
    if (!dialog)
        WLIB_Log(100, "CWrldCityDialogs::MakePopup: no city popup for city %d\n", request.castleId);
    return dialog.release();
}
