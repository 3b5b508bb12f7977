#include "worldmap/WrldCityDialogs.h"

#include "base/TextConv.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgCityPopup.h"
#include "shell/DDDlgNotice.h"
#include "worldmap/DDModeWrld.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <memory>

CDDDialog* CWrldCityDialogs::MakeScreen(CDDModeWrld& world, const SCityScreenRequest& request)
{
    std::unique_ptr<CDDDlgCityMain> dialog = GAME_GetScreenRegistry().MakeCityScreen(world, request);
    return dialog ? dialog.release() : MakeComingLaterNotice(world, request.castleId);
}

CDDDialog* CWrldCityDialogs::MakePopup(CDDModeWrld& world, const SCityPopupRequest& request)
{
    std::unique_ptr<CDDDlgCityPopup> dialog = GAME_GetScreenRegistry().MakeCityPopup(world, request);
    return dialog ? dialog.release() : MakeComingLaterNotice(world, request.castleId);
}

CDDDialog* CWrldCityDialogs::MakeComingLaterNotice(CDDModeWrld& world, int32_t castleId)
{
    const CCastle* castle =
        world.GetCampaign() ? world.GetCampaign()->GetCastles().FindById(castleId) : nullptr;
    std::u16string text = UI_GetLocalText("LOCALTEXT_WRLD_CITY_SCREEN_LATER");
    if (text.empty())
        text = u"%s: the city screen comes later.";
    // The text names the city where it says "%s" (the text is data: it is never used as a format).
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos)
        text.replace(at, 2, UI_CityName(castle));
    CDDDlgNotice* notice = UI_NewSmallNotice(text, 350);
    notice->m_bCloseOnKey = true;
    notice->m_nContextValue = castleId;
    return notice;
}
