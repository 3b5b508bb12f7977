#include "campaign/PlayerTurn.h"

#include "campaign/CampaignData.h"
#include "campaign/CampaignTurn.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"

int32_t CAMPAIGN_StartPlayerTurn(CCampaignData& campaign, CWorldArmyRoutes* pRoutes, uint32_t dwWhat)
{
    int32_t nResult = PLAYER_TURN_STARTED;
    if ((dwWhat & PLAYER_TURN_OLD_AGE_WARNING) &&
        CCampaignTurn::IsOldAgeWarningDue(campaign, CCampaignData::GetStartYear(campaign.GetCampaignId())))
    {
        campaign.SetOldAgeWarningGiven(true);
        nResult = PLAYER_TURN_WARN_OLD_AGE;
    }
    if (!(dwWhat & (PLAYER_TURN_ARMIES | PLAYER_TURN_REFILL)))
        return nResult;
    const int32_t nPlayer = campaign.GetPlayerNationId();
    for (CWorldArmy* pArmy : campaign.GetWorldArmies())
        if (pArmy && pArmy->GetNationId() == nPlayer)
        {
            if (dwWhat & PLAYER_TURN_REFILL)
            {
                pArmy->m_dMovementPoints = pArmy->m_dMovementPerTurn;
                if (pRoutes)
                    pRoutes->FloodReach(*pArmy);
            }
            pArmy->m_bActed = false;
        }
    return nResult;
}
