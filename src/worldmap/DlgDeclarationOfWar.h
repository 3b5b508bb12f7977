// CDlgDeclarationOfWar: a nation declared war on the player's nation. Its large flag, name, number of
// cities, armies (world armies plus the armies based in its cities), strength and economy; a left
// click closes it. Dialog type DDDLG_TYPE_NOTICE.
#pragma once

#include "shell/DDDlgNotice.h"

#include <cstdint>

class CNation;
class CNationList;

class CDlgDeclarationOfWar : public CDDDlgNotice
{
public:
    static constexpr const char* BACKGROUND = "images\\wrld\\dlgEngageArmy_bkgnd.bmp";
    explicit CDlgDeclarationOfWar(const CNation* nation);
    // The same for the nation of the id in the list (a nation no longer there shows no figures).
    CDlgDeclarationOfWar(int32_t nNationId, const CNationList& nations);
    int32_t GetNationId() const { return m_nNationId; }

    // The armies figure: the nation's world armies plus the armies based in each of its cities.
    static int32_t CountArmies(const CNation& nation);

private:
    void Build(const CNation* nation);
    int32_t m_nNationId = -1;
};
