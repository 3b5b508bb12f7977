// CDDDlgPalace: the full-screen palace (type DDDLG_TYPE_PALACE). The screen comes with the palace
// dialogs; this is its type and the results the world map reads when it closes: a city screen to
// open and a castle to centre the view on (-1: none).
#pragma once

#include "engine/DDDialog.h"

#include <cstdint>

class CDDDlgPalace : public CDDDialog
{
public:
    CDDDlgPalace() : CDDDialog(CPt2i(0, 0), DDDLG_TYPE_PALACE, true) {}

    // --- results, read by the owner when the dialog closes
    int32_t m_nOpenCityId = -1;
    int32_t m_nCentreCastleId = -1;
};
