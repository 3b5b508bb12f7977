// The cities' month of the end of turn: the computer-run cities' management and army raising
// (docs/campaign-city-month.md).
#include "campaign/CityMonth.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"

void CAMPAIGN_RaiseComputerArmies(CCampaignData& campaign, bool bAutoPlay, CWorldArmyRoutes* pCare)
{
    for (CCastle* pCity : campaign.GetCastles())
    {
        if (!pCity)
            continue;
        pCity->ManageComputerCity();
        if (pCity->IsComputerControlled() || bAutoPlay)
            pCity->RaiseComputerArmies(pCare);
    }
}
