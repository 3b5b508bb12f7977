// CDDModeWrld, the campaign's life: the events object of the held campaign and the campaign's deaths and
// comings of age forwarded to it.
#include "worldmap/DDModeWrld.h"

#include "campaign/CampaignData.h"
#include "campaign/CampaignEvents.h"
#include "people/Person.h"
#include "worldmap/WrldEventFront.h"

CWrldEventFront* CDDModeWrld::GetEventFront()
{
    if (!m_pCampaign || m_bLeaving)
        return nullptr;
    if (!m_pEventFront)
        m_pEventFront = std::make_unique<CWrldEventFront>(*this, *m_pCampaign);
    m_pEventFront->GetEvents().SetAutoPlay(IsAutoPlay());
    return m_pEventFront.get();
}

CCampaignEvents* CDDModeWrld::GetCampaignEvents()
{
    CWrldEventFront* pFront = GetEventFront();
    return pFront ? &pFront->GetEvents() : nullptr;
}

void CDDModeWrld::OnPersonDied(CPerson* pPerson, int32_t nCause)
{
    if (CCampaignEvents* pEvents = GetCampaignEvents())
        pEvents->OnPersonDied(pPerson, nCause);
}

void CDDModeWrld::OnPersonCameOfAge(CPerson* pPerson)
{
    if (CCampaignEvents* pEvents = GetCampaignEvents())
        pEvents->OnPersonCameOfAge(pPerson);
}
