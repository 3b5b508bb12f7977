// CDlgMarriageOffer: a partner offered in marriage to a member of the player's family (type
// DDDLG_TYPE_MARRIAGE_OFFER). The dialog comes with the visitors; this is its type and the results the
// world map reads when it closes: the answer and the partner.
#pragma once

#include "engine/DDDialog.h"

#include <cstdint>

class CDlgMarriageOffer : public CDDDialog
{
public:
    explicit CDlgMarriageOffer(int32_t nPartnerId)
        : CDDDialog(CPt2i(213, 171), DDDLG_TYPE_MARRIAGE_OFFER, false), m_nPartnerId(nPartnerId)
    {
    }

    // --- results, read by the owner when the dialog closes
    bool m_bConfirmed = false; // the marriage was accepted
    int32_t m_nPartnerId = -1;
};
