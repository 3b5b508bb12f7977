// CDDDlgPalace: the full-screen palace (type DDDLG_TYPE_PALACE). The palace itself lives in palace/ and
// derives from this skeleton, which the world map sees: the results it reads when the palace closes (a
// city screen to open and a castle to centre the view on, -1: none) and the hooks through which it keeps
// an open palace in step with the campaign. The world map gets the palace from the shell's screen
// registry (shell/ScreenRegistry.h).
#pragma once

#include "engine/DDDialog.h"

#include <cstdint>
#include <vector>

class CWorldArmy;

class CDDDlgPalace : public CDDDialog
{
public:
    CDDDlgPalace() : CDDDialog(CPt2i(0, 0), DDDLG_TYPE_PALACE, true) {}

    // A person died while the palace is open: it shows its active page again from the campaign. The
    // skeleton shows nothing.
    virtual void RefreshAfterPersonDied() {}
    // A world army left the campaign while the palace is open: it takes the army out of its page before
    // the map forgets it. The skeleton shows nothing.
    virtual void RefreshAfterArmyRemoved(CWorldArmy* pArmy) { (void)pArmy; }

    // --- results, read by the owner when the dialog closes
    int32_t m_nOpenCityId = -1;
    int32_t m_nCentreCastleId = -1;
    // The world armies raised in the palace: the map gives each that still exists its place on the map.
    std::vector<int32_t> m_NewArmyIds;
};
