// CDDDlgCityMain: the full-screen city screen (type DDDLG_TYPE_CITY_MAIN). The screen itself lives in
// city/ and derives from this skeleton, which the world map sees: the results it reads when the screen
// closes (the armies raised on it, the next city to open with its page (-1: none) and whether the
// palace was asked for) and the hook through which it keeps an open screen in step with the campaign.
// The world map gets the screen from the shell's screen registry (shell/ScreenRegistry.h).
#pragma once

#include "campaign/WorldArmyList.h"
#include "engine/DDDialog.h"

#include <cstdint>

class CWorldArmy;

class CDDDlgCityMain : public CDDDialog
{
public:
    CDDDlgCityMain(int32_t nCastleId, int32_t nPage)
        : CDDDialog(CPt2i(0, 0), DDDLG_TYPE_CITY_MAIN, true), m_nCastleId(nCastleId), m_nPage(nPage)
    {
    }

    // A world army left the campaign while the screen is open (disbanded, destroyed, taken over): the
    // screen takes it out of its lists before the map forgets it. The skeleton has no lists.
    virtual void RemoveArmy(CWorldArmy* pArmy) { (void)pArmy; }
    // A person of the campaign died while the screen is open: it shows its persons again.
    virtual void RefreshAfterPersonDied() {}

    int32_t m_nCastleId = -1;
    int32_t m_nPage = -1;
    // --- results, read by the owner when the dialog closes
    CWorldArmyList m_NewArmies; // not owned
    int32_t m_nNextCityId = -1;
    int32_t m_nNextCityPage = -1;
    bool m_bGoToPalace = false;
};
