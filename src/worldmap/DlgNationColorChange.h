// CDlgNationColorChange: a nation took another colour. Its name, number of cities, population and its
// flag in the new colour; a left click closes it. Type DDDLG_TYPE_NATION_COLOR_CHANGE.
#pragma once

#include "shell/DDDlgNotice.h"

class CNation;

class CDlgNationColorChange : public CDDDlgNotice
{
public:
    static constexpr const char* BACKGROUND = "images\\wrld\\dlgEventWithOptions_bkgndRiseNation.bmp";
    explicit CDlgNationColorChange(const CNation* nation);
};
