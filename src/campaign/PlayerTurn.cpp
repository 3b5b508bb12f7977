/*
 * Prepares the campaign for the player's turn, as chosen by the bits of dwWhat. The old-age
 * warning is settled first and decides the result code; the armies are handled afterwards and do
 * not alter it. The warning is tested and marked as given in one call, so a repeated start does
 * not report it again.
 */
#include "campaign/PlayerTurn.h"

#include "campaign/CampaignData.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"

namespace
{
constexpr int32_t kWorldOldAge = 45;
} // namespace

bool CAMPAIGN_IsOldAgeWarningDue(const CCampaignData& campaign, int32_t nStartYear)
{
    if (campaign.GetOldAgeWarningGiven())
        return false;
    const int32_t nPlayer = campaign.GetPlayerNationId();
    const CNation* pPlayer = nPlayer < 0 ? nullptr : const_cast<CCampaignData&>(campaign).GetNations().FindById(nPlayer);
    const CPerson* pRuler = pPlayer ? pPlayer->GetRuler() : nullptr;
    // A ruler with any status other than 0 gets no warning now, but it stays due for a later
    // start.
    if (!pRuler || !pRuler->IsAlive() || pRuler->m_nStatus != 0)
        return false;
    const int32_t nYear = campaign.GetDate().GetYear();
    const int32_t nAge = pRuler->GetAge(nYear);
    // For a start year of 200 the warning can come from 203 on, to a ruler of 46 or more.
    return nAge > 14 && nYear - nStartYear > 2 && nAge > kWorldOldAge;
}

int32_t CAMPAIGN_StartPlayerTurn(CCampaignData& campaign, CWorldArmyRoutes* pRoutes, uint32_t dwWhat)
{
    int32_t nResult = PLAYER_TURN_STARTED;
    if ((dwWhat & PLAYER_TURN_OLD_AGE_WARNING) &&
        CAMPAIGN_IsOldAgeWarningDue(campaign, campaign.GetStartYear()))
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
                // Restored before the flood, so the reach is worked out for an army with its full
                // movement.
                pArmy->m_dMovementPoints = pArmy->m_dMovementPerTurn;
                if (pRoutes)
                    pRoutes->FloodReach(*pArmy);
            }
            // Either army bit leads here, so a refill alone also lets the army act again.
            pArmy->m_bActed = false;
        }
    return nResult;
}
