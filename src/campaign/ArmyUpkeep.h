// The armies' upkeep of the end of turn (docs/campaign-turn.md, docs/campaign-world-army-orders.md).
#pragma once

class CCampaignData;
class CNation;

// Every army of the nation (world army list order) eats its month and loads from its home city, then
// tops up from a nearby city; the nation's cities lose 1 % of their supplies; armies whose morale is 0
// or less lose a tenth; armies left without generals or soldiers are deleted. Draws nothing.
void CAMPAIGN_UpdateArmySupplies(CCampaignData& campaign, CNation& nation);

// Deletes the armies (of the nation; null: of every nation) without a living general or without
// soldiers, after their generals have left them. Draws nothing.
void CAMPAIGN_DeleteArmiesWithoutSoldiers(CCampaignData& campaign, const CNation* pNation);
