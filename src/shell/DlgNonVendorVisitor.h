// CDlgNonVendorVisitor: a visitor at the player's court who sells nothing (type
// DDDLG_TYPE_NON_VENDOR_VISITOR; the world map sets DDDLG_TYPE_NON_VENDOR_VISITOR_ASSASSINATION on the
// one whose visitor is a disguised assassin). The dialog comes with the visitors; this is its type and
// the results the world map reads when it closes: the answer and the visitor.
#pragma once

#include "engine/DDDialog.h"

#include <cstdint>

class CDlgNonVendorVisitor : public CDDDialog
{
public:
    explicit CDlgNonVendorVisitor(int32_t nVisitorId)
        : CDDDialog(CPt2i(213, 171), DDDLG_TYPE_NON_VENDOR_VISITOR, false), m_nVisitorId(nVisitorId)
    {
    }

    // --- results, read by the owner when the dialog closes
    bool m_bConfirmed = false; // the visitor was received
    int32_t m_nVisitorId = -1;
};
