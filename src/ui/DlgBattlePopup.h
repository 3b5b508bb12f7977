// CDlgBattlePopup: the small portrait popup of the 3-D battle - the person's mini portrait on the
// battle's popup background at (750, 490); a left click closes it. Dialog type DDDLG_TYPE_NOTICE.
#pragma once

#include "shell/DDDlgNotice.h"

#include <string>

class CPerson;

class CDlgBattlePopup : public CDDDlgNotice
{
public:
    static constexpr const char* BACKGROUND = "images\\bttl\\bttl_bkgnd_dlgPopup.bmp";
    explicit CDlgBattlePopup(CPerson* person);
    // The portrait file without its last four characters, followed by "Mini.bmp".
    static std::string GetMiniPortraitPath(const char* portraitFile);
};
