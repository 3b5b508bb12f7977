// The persons' month of the end of turn (the computer step, after the cities' month and the world map's
// steps; docs/campaign-turn.md).
#pragma once

class CCampaignData;

// Every city's residents in job-rank order (highest first), each through RunMonthlyPersonStep; the talk
// flags of the player's rulers, governors, ministers and bodyguards (bit 0 advice, bit 1 a complaint);
// dead persons left in the campaign's list are logged.
void CAMPAIGN_UpdatePersonsAtTurnEnd(CCampaignData& campaign);
