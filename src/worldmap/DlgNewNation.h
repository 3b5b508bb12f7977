// CDlgNewNation: a rebel nation split off from an old one. The rebel nation's name and ruler with his
// portrait card, and the five figures of both nations side by side (strength and economy scores in
// hundredths, population, cities, capital) under their flags; a left click closes it. Type
// DDDLG_TYPE_NEW_NATION.
#pragma once

#include "shell/DDDlgNotice.h"

#include <cstdint>

class CNation;
class CPerson;

class CDlgNewNation : public CDDDlgNotice
{
public:
    static constexpr const char* BACKGROUND = "images\\wrld\\dlgEventWithOptions_bkgndCivilWar.bmp";
    // Icon sprite ids on the rebel ruler's card: person id + the offset.
    static constexpr int STAR_OFFSET = 5;
    static constexpr int JOB_OFFSET = 400006;
    static constexpr int DIVISION_OFFSET = 800007;
    static constexpr int STATUS_OFFSET = 1200008;
    static constexpr int RULER_OFFSET = 1600009;
    static constexpr int SPOUSE_OFFSET = 2000010;
    static constexpr int CHILD_OFFSET = 2400011;
    static constexpr int FAMILY_OFFSET = 2800012;

    CDlgNewNation(const CNation* rebel, const CNation* oldNation);

    // The strength score: the strength value kept within 1 .. 99999, less 1, over 99999.
    static double GetPopulationScore(int32_t strength);

private:
    void AddRulerCard(CPerson* ruler, const CNation* nation);
    void AddFigures(const CNation* nation, int firstId, int x);
};
