/*
 * Lays out fixed text rows and two flags in the constructor, and no state is kept afterwards. The
 * nations and cities are read only while building, and the conquered nation alone decides which
 * message is shown.
 */
#include "worldmap/DlgCapitalMoved.h"

#include "campaign/CampaignData.h"
#include "people/Nation.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

CDlgCapitalMoved::CDlgCapitalMoved(const CCastle* oldCapital, const CCastle* newCapital,
                                   const CNation* conquered, const CNation* conqueror)
    : CDDDlgNotice(BACKGROUND, CPt2i(213, 171))
{
    SetTypeId(DDDLG_TYPE_CAPITAL_MOVED);
    const CCampaignData* campaign = conquered ? conquered->GetCampaign() : nullptr;
    // Ids are compared, not pointers. A null conquered nation, or one without a campaign, gets the
    // general message.
    const bool player = campaign && conquered && campaign->GetPlayerNationId() == conquered->GetId();
    UI_AddTitle(*this, 0,
                  player ? "LOCALTEXT_WRLD_CAPITALMOVEDDLG_MSG_PLAYER" : "LOCALTEXT_WRLD_CAPITALMOVEDDLG_MSG",
                  CPt2i(58, 22));
    UI_AddTitle(*this, 1, "LOCALTEXT_WRLD_CAPITALMOVEDDLG_CONQUEREDNATION_TITLE", CPt2i(58, 75));
    UI_AddValue(*this, 2, 1, UI_NationName(conquered), CPt2i(108, 95));
    UI_AddTitle(*this, 3, "LOCALTEXT_WRLD_CAPITALMOVEDDLG_OLDCAPITAL_TITLE", CPt2i(58, 135));
    UI_AddValue(*this, 4, 3, UI_CityName(oldCapital), CPt2i(180, 135));
    UI_AddTitle(*this, 5, "LOCALTEXT_WRLD_CAPITALMOVEDDLG_NEWCAPITAL_TITLE", CPt2i(58, 155));
    UI_AddValue(*this, 6, 5, UI_CityName(newCapital), CPt2i(180, 155));
    UI_AddTitle(*this, 7, "LOCALTEXT_WRLD_CAPITALMOVEDDLG_CONQUERINGNATION_TITLE", CPt2i(58, 215));
    UI_AddValue(*this, 8, 7, UI_NationName(conqueror), CPt2i(108, 235));

    // Each flag has its own image set and sprite ids, 0 and 2 here, 1 and 3 for the conqueror, so
    // the two do not share any.
    UI_AddNationFlag(*this, conquered, SUiFlagIds{0, 0, 95, 2, 2, 96}, CPt2i(58, 95), true);
    UI_AddNationFlag(*this, conqueror, SUiFlagIds{1, 1, 235, 3, 3, 236}, CPt2i(58, 235), true);
}
