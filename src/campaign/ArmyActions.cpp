#include "campaign/ArmyActions.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Engagement.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/NationList.h"

int32_t CAMPAIGN_CheckAfterArmyStep(CCampaignData& campaign, CWorldArmy& army, IEngagementFront* pFront,
                                    bool bAutoPlay, SEngagementKinds* pKinds, SWorldChangeContext* pChange)
{
    CEngagement engagement(campaign, pFront);
    engagement.SetAutoPlay(bAutoPlay);
    engagement.SetMovingArmy(&army);
    engagement.SetWorldChange(pChange);
    engagement.CheckAfterStep(army);
    // Where the world map gets a frame: a war an engagement began ends the treaties with the enemy.
    if (!engagement.HasLeft())
        campaign.GetNations().EndTreatiesAtWar();
    if (pKinds)
        *pKinds += engagement.GetEngagementKinds();
    return engagement.GetEngagementCount();
}

int32_t CAMPAIGN_StepArmy(CCampaignData& campaign, CWorldArmyRoutes* pRoutes, CWorldArmy& army,
                          const std::function<bool(CWorldArmy&)>& afterStep,
                          CWorldArmyRoutes::SArmyStep* pStep)
{
    // The checks may leave the army gone (beaten, dissolved): it is looked up again by id after them.
    const int32_t nId = army.m_nId;
    const CWorldArmyRoutes::SArmyStep step =
        pRoutes ? pRoutes->StepArmy(army) : CWorldArmyRoutes::SArmyStep{false, true, false, 0.0};
    if (pStep)
        *pStep = step;
    const bool bGoOn = !afterStep || afterStep(army);
    CWorldArmy* pWalked = campaign.GetWorldArmies().FindById(nId);
    if (!pWalked)
        return ARMY_STEP_GONE;
    if (!step.bArrived && bGoOn)
        return ARMY_STEP_WALKING;
    // The walk is over: the army takes its new reach and supply path.
    if (pRoutes)
        pRoutes->FinishMove(*pWalked);
    return ARMY_STEP_OVER;
}

int32_t CAMPAIGN_WalkArmyStep(CCampaignData& campaign, CWorldArmyRoutes& routes, int32_t nArmyId,
                              IEngagementFront* pFront, bool bAutoPlay, CWorldArmyRoutes::SArmyStep* pStep)
{
    if (pStep)
        *pStep = CWorldArmyRoutes::SArmyStep();
    CWorldArmy* pArmy = nArmyId < 0 ? nullptr : campaign.GetWorldArmies().FindById(nArmyId);
    if (!pArmy)
        return ARMY_STEP_NO_ARMY;
    return CAMPAIGN_StepArmy(
        campaign, &routes, *pArmy,
        [&](CWorldArmy& walked)
        {
            // An engagement finished the move (a captured city may have planned a new route).
            return CAMPAIGN_CheckAfterArmyStep(campaign, walked, pFront, bAutoPlay) == 0;
        },
        pStep);
}

std::vector<int32_t> CAMPAIGN_ArmiesToMarchOn(CCampaignData& campaign)
{
    std::vector<int32_t> ids;
    const int32_t nPlayer = campaign.GetPlayerNationId();
    for (const CWorldArmy* pArmy : campaign.GetWorldArmies())
        if (pArmy && pArmy->GetNationId() == nPlayer && !pArmy->m_bAutomatic && !pArmy->m_bEncamped &&
            !pArmy->m_RemainingRoute.IsEmpty())
            ids.push_back(pArmy->m_nId);
    return ids;
}

int32_t CAMPAIGN_CheckMarchOn(const CWorldArmyRoutes& routes, CWorldArmy& army)
{
    const double dCost = routes.GetNextStepCost(army);
    // An army without movement keeps its route, whatever the step costs.
    if (dCost >= 0.0 && (army.m_dMovementPoints <= 0.0 || army.m_dMovementPerTurn <= 0.0))
        return MARCH_ON_NO_MOVEMENT;
    if (dCost < 0.0 || dCost > army.m_dMovementPerTurn)
    {
        WLIB_Log(50, "CAMPAIGN_CheckMarchOn - army %d: the way on is blocked, its route is given up\n",
                 army.m_nId.Get());
        army.m_RemainingRoute.Clear();
        return MARCH_ON_BLOCKED;
    }
    if (army.m_dMovementPoints < dCost)
        return MARCH_ON_NO_MOVEMENT;
    return MARCH_ON_WALKS;
}
