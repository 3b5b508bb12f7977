/*
 * Gathers the nation's city count and population first, then writes them in labelled rows with the
 * flag underneath. Nothing is kept after construction, so the figures are those of the moment the
 * notice was made.
 */
#include "worldmap/DlgNationColorChange.h"

#include "base/TextConv.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

CDlgNationColorChange::CDlgNationColorChange(const CNation* nation)
    : CDDDlgNotice(BACKGROUND, CPt2i(213, 171))
{
    SetTypeId(DDDLG_TYPE_NATION_COLOR_CHANGE);
    int64_t population = 0;
    int cities = 0;
    // Without a nation both figures stay 0; a nation without a campaign still shows its cities,
    // with population 0.
    if (nation)
    {
        cities = nation->GetOwnCities().GetCount();
        if (CCampaignData* campaign = nation->GetCampaign())
            population = campaign->GetCastles().GetTotalPopulation(nation->GetId());
    }
    UI_AddTitle(*this, 0, "LOCALTEXT_WRLD_NATIONCOLORCHANGE_MSG", CPt2i(58, 22));
    UI_AddTitle(*this, 1, "LOCALTEXT_WRLD_NATIONCOLORCHANGE_NATIONNAME_TITLE", CPt2i(58, 100));
    // Block ids do not follow the rows: value 5 belongs to title 1, 7 to title 4 and 6 to title 3.
    UI_AddValue(*this, 5, 1, UI_NationName(nation), CPt2i(158, 100));
    UI_AddTitle(*this, 4, "LOCALTEXT_WRLD_NATIONCOLORCHANGE_TOTALCITIES_TITLE", CPt2i(58, 120));
    UI_AddValue(*this, 7, 4, WLIB_FormatWString(u"%d", cities), CPt2i(158, 120));
    UI_AddTitle(*this, 3, "LOCALTEXT_WRLD_NATIONCOLORCHANGE_NATIONPOPULATION_TITLE", CPt2i(58, 140));
    // The 64-bit total is narrowed to match %d, so it has to fit in an int.
    UI_AddValue(*this, 6, 3, WLIB_FormatWString(u"%d", static_cast<int>(population)), CPt2i(158, 140));
    UI_AddTitle(*this, 2, "LOCALTEXT_WRLD_NATIONCOLORCHANGE_NATIONBANNER_TITLE", CPt2i(58, 160));
    UI_AddNationFlag(*this, nation, SUiFlagIds{0, 0, 180, 1, 1, 181}, CPt2i(58, 180), true);
}
