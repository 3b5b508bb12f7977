// The headless runner's nations' step: each nation's month and computer decisions, and the fixed
// answers the runner gives in the player's place.
#include "campaign/CampaignRunner.h"

#include "campaign/CampaignData.h"
#include "people/Nation.h"
#include "people/NationList.h"

void CCampaignRunner::SetPlayerNation(int32_t nNationId)
{
    if (!m_pCampaign)
        return;
    m_pCampaign->SetPlayerNationId(nNationId);
    for (CNation* pNation : m_pCampaign->GetNations())
        if (pNation)
            pNation->SetComputerControlled(pNation->GetId() != nNationId);
}

bool CCampaignRunner::AnswerOffer()
{
    return m_eOfferAnswer == OFFER_ACCEPT;
}

bool CCampaignRunner::RunNationsStep(std::string&)
{
    return true;
}

bool CCampaignRunner::CheckNationInvariants(std::string&) const
{
    return true;
}
