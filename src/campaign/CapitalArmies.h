// The capital's armies (the end of turn's capital-armies step, CCampaignTurn::STEP_CAPITAL_ARMIES, in
// each nation's step after its month).
#pragma once

class CCampaignData;
class CNation;

// The capital of a computer nation raises national armies while it can and the nation holds fewer than
// four (an army raised without soldiers goes again and raising stops); after any raising the nation's
// military plan is assessed again. Returns the armies raised (0 for the player's nation and a nation
// without a capital, which is logged).
int CAMPAIGN_RaiseCapitalArmies(CCampaignData& campaign, CNation& nation);
