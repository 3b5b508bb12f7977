// CDlgNationElimination: a nation left the campaign, peacefully (joined another) or by conquest. Both
// nations' names, rulers, flags and the rulers' portrait cards; a left click closes it. Type
// DDDLG_TYPE_NATION_ELIMINATION.
#pragma once

#include "shell/DDDlgNotice.h"

class CNation;
class CPerson;

class CDlgNationElimination : public CDDDlgNotice
{
public:
    static constexpr const char* BACKGROUND_PEACEFUL = "images\\wrld\\dlgWarning_bkgnd.bmp";
    static constexpr const char* BACKGROUND_MILITARY =
        "images\\wrld\\dlgEventWithOptions_BkgndElimination.bmp";
    // Card ids: portrait image set person id + 7 and sprite person id + 4; on the card the rank star
    // (person id + 400005), the job (+ 800006) and the hidden division icon (+ 1200007).
    static constexpr int PORTRAIT_SET_OFFSET = 7;
    static constexpr int PORTRAIT_SPRITE_OFFSET = 4;
    static constexpr int STAR_OFFSET = 400005;
    static constexpr int JOB_OFFSET = 800006;
    static constexpr int DIVISION_OFFSET = 1200007;

    CDlgNationElimination(bool peaceful, const CNation* eliminated, const CNation* takeOver);

private:
    void AddRulerCard(CPerson* ruler, const CPt2i& position);
};
