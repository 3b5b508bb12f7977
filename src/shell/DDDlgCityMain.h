// CDDDlgCityMain: the full-screen city screen (type DDDLG_TYPE_CITY_MAIN). The screen comes with the
// city dialogs; this is its type and the results the world map reads when it closes: the armies raised
// on it, the next city to open with its page (-1: none) and whether the palace was asked for.
#pragma once

#include "campaign/WorldArmyList.h"
#include "engine/DDDialog.h"

#include <cstdint>

class CDDDlgCityMain : public CDDDialog
{
public:
    CDDDlgCityMain(int32_t nCastleId, int32_t nPage)
        : CDDDialog(CPt2i(0, 0), DDDLG_TYPE_CITY_MAIN, true), m_nCastleId(nCastleId), m_nPage(nPage)
    {
    }

    int32_t m_nCastleId = -1;
    int32_t m_nPage = -1;
    // --- results, read by the owner when the dialog closes
    CWorldArmyList m_NewArmies; // not owned
    int32_t m_nNextCityId = -1;
    int32_t m_nNextCityPage = -1;
    bool m_bGoToPalace = false;
};
