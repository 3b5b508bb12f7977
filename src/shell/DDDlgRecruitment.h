// CDDDlgRecruitment: the recruitment dialog (type DDDLG_TYPE_RECRUITMENT), which sets the unit type and
// the division size of one general from his city's reserves or with gold from a purse. The dialog lives
// in city/ and derives from this skeleton, whose result its opener reads when it closes; the general,
// the city's reserves or the purse are already written when it was accepted.
#pragma once

#include "engine/DDDialog.h"

class CDDDlgRecruitment : public CDDDialog
{
public:
    explicit CDDDlgRecruitment(const CPt2i& position) : CDDDialog(position, DDDLG_TYPE_RECRUITMENT, false) {}

    // --- result, read by the opener when the dialog closes
    bool m_bAccepted = false; // closed through OK
};
