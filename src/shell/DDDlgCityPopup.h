// CDDDlgCityPopup: the small menu a click on a city opens on the world map (type
// DDDLG_TYPE_CITY_POPUP). The menu itself lives in city/ and derives from this skeleton: its type and the
// result the world map reads when it closes (the chosen action, whether that action was handled already,
// and the city). The world map gets it from the shell's screen registry (shell/ScreenRegistry.h).
#pragma once

#include "engine/DDDialog.h"

#include <cstdint>

class CDDDlgCityPopup : public CDDDialog
{
public:
    // The actions of the menu.
    static constexpr uint8_t ACTION_NONE = 0;
    static constexpr uint8_t ACTION_DIPLOMACY = 1; // talk to the city's owner (the treaties dialog)

    CDDDlgCityPopup(const CPt2i& position, int32_t nCastleId)
        : CDDDialog(position, DDDLG_TYPE_CITY_POPUP, false), m_nCastleId(nCastleId)
    {
    }

    // --- results, read by the owner when the dialog closes
    uint8_t m_nChosenAction = ACTION_NONE;
    uint8_t m_bHandled = 0;
    int32_t m_nCastleId = -1;
};
