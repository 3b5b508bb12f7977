// The armies' upkeep of the end of turn: a nation's armies' supplies, and armies left without a living
// general or without soldiers go (docs/campaign-world-army-orders.md).
#include "campaign/ArmyUpkeep.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "campaign/NationArmies.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <cstdint>
#include <vector>

namespace
{

// Whether the army has no living general or no soldiers: it goes (CAMPAIGN_DeleteArmiesWithoutSoldiers).
// One walk of the generals answers both halves: the soldiers' sum as CWorldArmy::GetUnitCount makes it
// (an int32 of 0 goes) and whether any general lives.
bool UpkeepArmyGoes(const CWorldArmy& army)
{
    int64_t nSoldiers = 0;
    bool bAnyAlive = false;
    for (const CPerson* p : army.m_Generals)
        if (p)
        {
            nSoldiers += p->GetSoldierCount();
            bAnyAlive = bAnyAlive || p->IsAlive();
        }
    return static_cast<int32_t>(nSoldiers) == 0 || !bAnyAlive;
}

// The armies go: their generals leave them and they are deleted.
void UpkeepDeleteArmies(CCampaignData& campaign, const CWorldArmyList& gone)
{
    for (CWorldArmy* pArmy : gone)
    {
        const CPersonList generals(pArmy->m_Generals);
        for (CPerson* p : generals)
            pArmy->RemoveGeneral(p, false);
        campaign.DeleteWorldArmy(pArmy);
    }
}

} // namespace

void CAMPAIGN_UpdateArmySupplies(CCampaignData& campaign, CNation& nation)
{
    // Each walk takes the nation's armies in army-list order at the moment the whole army list's walk
    // took them: the supplies by the nation, the morale losses by its id, the deletion by the nation
    // again (CNationArmies: kept while the army list, the home cities and the owners stand).
    CNationArmies& nationArmies = campaign.GetNationArmies();
    const std::vector<CWorldArmy*> armies = nationArmies.Of(&nation);
    for (CWorldArmy* pArmy : armies)
    {
        pArmy->ConsumeMonthlySupplies();
        pArmy->ResupplyFromHomeCity(pArmy->GetHomeCity());
    }
    for (CWorldArmy* pArmy : armies)
        pArmy->RefillFromNearbyCity(1.0, nullptr);
    // The cities' stores spoil by a hundredth.
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
        {
            int32_t& n = e.pObject->GetResources().m_nSupplies;
            n -= n / 100;
        }
    // Armies without morale lose a tenth (those of the nation's id; id -1 asks for every army).
    if (nation.GetId() == -1)
        CWorldArmyRoutes::ApplyNoMoraleLosses(campaign, -1);
    else
        CWorldArmyRoutes::ApplyNoMoraleLosses(std::vector<CWorldArmy*>(nationArmies.OfId(nation.GetId())));
    // Armies without generals or soldiers go.
    CAMPAIGN_DeleteArmiesWithoutSoldiers(campaign, &nation);
}

void CAMPAIGN_DeleteArmiesWithoutSoldiers(CCampaignData& campaign, const CNation* pNation)
{
    // As the world map does with armies left without a living general (and here also without
    // soldiers): their generals leave them and they are deleted (an army without soldiers would fail
    // the army list's validation). Those of one nation come from its kept armies.
    CWorldArmyList gone;
    if (pNation)
    {
        for (CWorldArmy* pArmy : campaign.GetNationArmies().Of(pNation))
            if (UpkeepArmyGoes(*pArmy))
                gone.AddTail(pArmy);
    }
    else
    {
        for (CWorldArmy* pArmy : campaign.GetWorldArmies())
            if (pArmy && UpkeepArmyGoes(*pArmy))
                gone.AddTail(pArmy);
    }
    UpkeepDeleteArmies(campaign, gone);
}
