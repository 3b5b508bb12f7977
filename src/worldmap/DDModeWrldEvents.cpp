// CDDModeWrld, the campaign's life: the events object of the held campaign and the campaign's deaths and
// comings of age forwarded to it, and the computer nations' offers put to the player.
#include "worldmap/DDModeWrld.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEvents.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgConfirmTreaty.h"
#include "shell/DDDlgPalace.h"
#include "shell/GameHelpers.h"
#include "shell/ScreenRegistry.h"
#include "worldmap/WrldEngagementFront.h"
#include "worldmap/WrldEventFront.h"
#include "ui/ButtonSet.h"
#include "ui/PopupQueue.h"
#include "worldmap/WrldIdPlan.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

CWrldEventFront* CDDModeWrld::GetEventFront()
{
    if (!GetCampaign() || m_bLeaving)
        return nullptr;
    // The session's events object answers through the map's front.
    if (!m_pEventFront || !m_Session.GetEvents())
    {
        m_pEventFront = std::make_unique<CWrldEventFront>(*this, *GetCampaign());
        m_Session.MakeEvents(*m_pEventFront);
    }
    m_Session.GetEvents()->SetAutoPlay(IsAutoPlay());
    return m_pEventFront.get();
}

CCampaignEvents* CDDModeWrld::GetCampaignEvents()
{
    return GetEventFront() ? m_Session.GetEvents() : nullptr;
}

void CDDModeWrld::OnPersonDied(CPerson* pPerson, int32_t nCause)
{
    // An open palace or city screen shows its page again without the dead.
    if (auto* pPalace = dynamic_cast<CDDDlgPalace*>(GetCurrentDialog()))
        pPalace->RefreshAfterPersonDied();
    else if (auto* pCity = dynamic_cast<CDDDlgCityMain*>(GetCurrentDialog()))
        pCity->RefreshAfterPersonDied();
    if (CCampaignEvents* pEvents = GetCampaignEvents())
        pEvents->OnPersonDied(pPerson, nCause);
}

void CDDModeWrld::OnPersonCameOfAge(CPerson* pPerson)
{
    if (CCampaignEvents* pEvents = GetCampaignEvents())
        pEvents->OnPersonCameOfAge(pPerson);
}

bool CDDModeWrld::OfferTreatyToPlayer(CNation* pFrom, CNation* pTo, int32_t nKind, bool bRefusalBooked)
{
    const char* pszKey = CDDDlgConfirmTreaty::GetOfferKey(nKind);
    if (!pszKey || !pFrom || !pTo)
    {
        WLIB_Log(75, "CDDModeWrld::OfferTreatyToPlayer - offer %d without its nations; nothing queued\n", nKind);
        return false;
    }
    // The offer names the offering nation ("The [NationNounSingular] offer you peace.").
    std::u16string text;
    GAME_ReplaceNationTags(UI_GetLocalText(pszKey), text, 4096, pFrom);
    // The full offer (both nations side by side) comes from the registry; without a maker the least form.
    CPerson* pEnvoy = pFrom->GetPrimeMinister();
    const int nKeyIndex = CWrldEngagementFront::TextIndex(pszKey);
    SConfirmTreatyRequest request;
    request.offeringNationId = pFrom->GetId();
    request.receivingNationId = pTo->GetId();
    request.envoyId = pEnvoy ? pEnvoy->GetId() : -1;
    request.keyIndex = nKeyIndex;
    request.text = text.c_str();
    std::unique_ptr<CDDDlgConfirmTreaty> pDialog = GAME_GetScreenRegistry().MakeConfirmTreaty(*this, request);
    if (!pDialog)
        pDialog = std::make_unique<CDDDlgConfirmTreaty>(pEnvoy, *pFrom, *pTo, nKeyIndex, text.c_str());
    pDialog->m_bRefusalBooked = bRefusalBooked;
    m_PopupQueue.Push(std::move(pDialog));
    return true;
}
