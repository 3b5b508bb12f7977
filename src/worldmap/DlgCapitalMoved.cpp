#include "worldmap/DlgCapitalMoved.h"

#include "campaign/CampaignData.h"
#include "people/Nation.h"
#include "worldmap/WrldUiNotices.h"

CDlgCapitalMoved::CDlgCapitalMoved(const CCastle* oldCapital, const CCastle* newCapital,
                                   const CNation* conquered, const CNation* conqueror)
    : CDDDlgNotice(BACKGROUND, CPt2i(213, 171))
{
    SetTypeId(DDDLG_TYPE_CAPITAL_MOVED);
    const CCampaignData* campaign = conquered ? conquered->GetCampaign() : nullptr;
    const bool player = campaign && conquered && campaign->GetPlayerNationId() == conquered->GetId();
    WRLD_AddTitle(*this, 0,
                  player ? "LOCALTEXT_WRLD_CAPITALMOVEDDLG_MSG_PLAYER" : "LOCALTEXT_WRLD_CAPITALMOVEDDLG_MSG",
                  CPt2i(58, 22));
    WRLD_AddTitle(*this, 1, "LOCALTEXT_WRLD_CAPITALMOVEDDLG_CONQUEREDNATION_TITLE", CPt2i(58, 75));
    WRLD_AddValue(*this, 2, 1, WRLD_NationName(conquered), CPt2i(108, 95));
    WRLD_AddTitle(*this, 3, "LOCALTEXT_WRLD_CAPITALMOVEDDLG_OLDCAPITAL_TITLE", CPt2i(58, 135));
    WRLD_AddValue(*this, 4, 3, WRLD_CityName(oldCapital), CPt2i(180, 135));
    WRLD_AddTitle(*this, 5, "LOCALTEXT_WRLD_CAPITALMOVEDDLG_NEWCAPITAL_TITLE", CPt2i(58, 155));
    WRLD_AddValue(*this, 6, 5, WRLD_CityName(newCapital), CPt2i(180, 155));
    WRLD_AddTitle(*this, 7, "LOCALTEXT_WRLD_CAPITALMOVEDDLG_CONQUERINGNATION_TITLE", CPt2i(58, 215));
    WRLD_AddValue(*this, 8, 7, WRLD_NationName(conqueror), CPt2i(108, 235));

    WRLD_AddNationFlag(*this, conquered, SWrldFlagIds{0, 0, 95, 2, 2, 96}, CPt2i(58, 95), true);
    WRLD_AddNationFlag(*this, conqueror, SWrldFlagIds{1, 1, 235, 3, 3, 236}, CPt2i(58, 235), true);
}
