/*
 * Both constructors end in Build, which reads the nation's figures once and writes them as a
 * column of rows to the right of its flag. The figures are a snapshot: later changes to the nation
 * do not reach an open notice.
 */
#include "worldmap/DlgDeclarationOfWar.h"

#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "people/UnitTypes.h"
#include "campaign/Castle.h"
#include "engine/DDSprite.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/NationMilitaryPlan.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

CDlgDeclarationOfWar::CDlgDeclarationOfWar(const CNation* nation) : CDDDlgNotice(BACKGROUND, CPt2i(213, 171))
{
    Build(nation);
}

CDlgDeclarationOfWar::CDlgDeclarationOfWar(int32_t nNationId, const CNationList& nations)
    : CDDDlgNotice(BACKGROUND, CPt2i(213, 171))
{
    Build(nations.FindById(nNationId));
    // Must follow Build, which stores -1 when the list no longer has the nation; this keeps the
    // requested id for GetNationId.
    m_nNationId = nNationId;
}

int32_t CDlgDeclarationOfWar::CountArmies(const CNation& nation)
{
    int32_t count = nation.GetWorldArmies().GetCount();
    // With 3 world armies and two cities basing 2 and 1 armies, the result is 6. Empty list
    // entries are skipped.
    for (const auto& entry : nation.GetOwnCities())
        if (entry.pObject)
            count += static_cast<int32_t>(entry.pObject->m_BasedArmies.size());
    return count;
}

void CDlgDeclarationOfWar::Build(const CNation* nation)
{
    m_nNationId = nation ? nation->GetId() : -1;
    UI_AddTitle(*this, 0, "LOCALTEXT_ECLARATIONOFWARDLG_MAINMESSAGE", CPt2i(57, 50));
    const CDDSprite* emblem =
        UI_AddNationFlag(*this, nation, SUiFlagIds{8, 8, 100, 9, 9, 110}, CPt2i(57, 100), false);
    // The text starts 10 pixels right of the flag: a flag 40 wide gives 57 + 40 + 10 = 107, and no
    // flag gives 67.
    const int x0 = 57 + (emblem ? emblem->GetWidth() : 0) + 10;
    UI_AddTitle(*this, 1, "LOCALTEXT_ECLARATIONOFWARDLG_NATIONNAME_TITLE", CPt2i(x0, 95));
    UI_AddValue(*this, 2, 1, UI_NationName(nation), CPt2i(x0 + 140, 95));
    // Zeros stand in all four rows when there is no nation.
    int32_t values[4] = {};
    if (nation)
    {
        values[0] = nation->GetOwnCities().GetCount();
        values[1] = CountArmies(*nation);
        values[2] = WLIB_RoundF(static_cast<float>(nation->GetStrength()) / UNITS_GetDefaultSkillFactor());
        values[3] = nation->GetMilitaryPlan().GetOwnEconomicPower();
    }
    static const char* const ROWS[4] = {
        "LOCALTEXT_GPALACE_FOREIGN_NATIONCITYCOUNT", "LOCALTEXT_GPALACE_NATIONAL_ARMIES",
        "LOCALTEXT_GPALACE_FOREIGN_NATIONSTRENGTH", "LOCALTEXT_GPALACE_FOREIGN_NATIONECONOMY"};
    for (int i = 0; i < 4; ++i)
    {
        // Row 0 takes blocks 3 and 4 at y 115, row 3 blocks 9 and 10 at y 175, clear of blocks 0
        // to 2 above.
        const int y = 115 + 20 * i;
        // Titles and values alike take the font of the nation's name.
        UI_AddValue(*this, 3 + 2 * i, 2, UI_GetLocalText(ROWS[i]), CPt2i(x0, y));
        UI_AddValue(*this, 4 + 2 * i, 2, WLIB_FormatWString(u"%d", values[i]), CPt2i(x0 + 140, y));
    }
}
