// CDlgAdulthood: a royal child came of age. The headline (son, daughter, or a generic one when neither
// parent rules the person's nation), the name and the base city, and the person's card; a left click
// closes it. Dialog type DDDLG_TYPE_NOTICE.
#pragma once

#include "shell/DDDlgNotice.h"

class CPerson;

class CDlgAdulthood : public CDDDlgNotice
{
public:
    static constexpr const char* BACKGROUND = "images\\wrld\\dlgEventWithOptions_bkgndGuestComing.bmp";
    static constexpr const char* BUBBLE = "images\\wrld\\dlgEventWithOptions_DialogRightBig.bmp";
    explicit CDlgAdulthood(CPerson* person);
    // The headline key for the person: son or daughter of the ruler of his nation, otherwise generic.
    static const char* GetHeadlineKey(const CPerson& person);
};
