// CDlgCapitalMoved: a nation lost its capital to a conquest and the capital moved to another city. Text
// blocks 0 .. 8 (the message, the conquered nation, the old and the new capital, the conquering nation)
// and both nations' mini flags; a left click closes it. Type DDDLG_TYPE_CAPITAL_MOVED.
#pragma once

#include "shell/DDDlgNotice.h"

class CCastle;
class CNation;

class CDlgCapitalMoved : public CDDDlgNotice
{
public:
    static constexpr const char* BACKGROUND = "images\\wrld\\dlgRetreatArmy_bkgnd.bmp";
    // The player message when the conquered nation is the campaign's player nation.
    CDlgCapitalMoved(const CCastle* oldCapital, const CCastle* newCapital, const CNation* conquered,
                     const CNation* conqueror);
};
