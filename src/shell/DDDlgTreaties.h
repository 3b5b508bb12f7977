// CDDDlgTreaties: the diplomacy dialog between the player's nation and another (type
// DDDLG_TYPE_TREATIES). The dialog itself comes with the palace's diplomacy and derives from this
// skeleton: its type and what it is opened for; the world map gets it from the shell's screen registry
// (shell/ScreenRegistry.h). Closing it redraws the influence borders on the world map; the palace reads
// what became of a royal negotiator.
#pragma once

#include "engine/DDDialog.h"

#include <cstdint>

class CDDDlgTreaties : public CDDDialog
{
public:
    CDDDlgTreaties(int32_t nNationId, int32_t nOtherNationId, int32_t nNegotiatorId)
        : CDDDialog(CPt2i(0, 0), DDDLG_TYPE_TREATIES, false), m_nNationId(nNationId),
          m_nOtherNationId(nOtherNationId), m_nNegotiatorId(nNegotiatorId)
    {
    }

    int32_t m_nNationId = -1;
    int32_t m_nOtherNationId = -1;
    int32_t m_nNegotiatorId = -1;

    // --- results, read by the owner when it closes: a royal negotiator was lost (he is removed and the
    // other nation takes offence) or came back (he leaves, served), or an action was taken.
    bool m_bRoyalNegotiatorLost = false;
    bool m_bRoyalNegotiatorReturned = false;
    bool m_bActionTaken = false;
};
