/*
 * Empties the changed persons once whenever the campaign pointer differs from the last pass.
 */
#include "worldmap/WrldCampaignChanges.h"

#include "campaign/CampaignData.h"
#include "people/PersonList.h"

void CWrldCampaignChanges::Observe(CCampaignData* pCampaign)
{
    if (pCampaign == m_pShown)
        return;
    m_pShown = pCampaign;
    if (pCampaign)
        pCampaign->GetChangedPersons().Clear(false);
}
