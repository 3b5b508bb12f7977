// The armies' upkeep of the end of turn (docs/campaign-turn.md, docs/campaign-world-army-orders.md).
#pragma once

class CCampaignData;
class CNation;

// Deletes the armies (of the nation; null: of every nation) without a living general or without
// soldiers, after their generals have left them. Draws nothing.
void CAMPAIGN_DeleteArmiesWithoutSoldiers(CCampaignData& campaign, const CNation* pNation);
