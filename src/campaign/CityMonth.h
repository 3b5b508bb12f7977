// The cities' month of the end of turn (the city part of the computer step; docs/campaign-turn.md,
// docs/campaign-city-month.md).
#pragma once

class CCampaignData;
class CWorldArmyRoutes;

// Every city's computer management (CCastle::ManageComputerCity), then the computer-run cities' army
// raising (CCastle::RaiseComputerArmies; with bAutoPlay the player-run cities' too). With pCare (armies
// move) each new army gets its care at once.
void CAMPAIGN_RaiseComputerArmies(CCampaignData& campaign, bool bAutoPlay, CWorldArmyRoutes* pCare);
