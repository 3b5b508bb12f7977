// The cities' month of the end of turn (the city part of the computer step; docs/campaign-turn.md,
// docs/campaign-city-month.md).
#pragma once

#include <string>

class CCampaignData;
class CCampaignStepObserver;
class CWorldArmyRoutes;

// The cities' month: gross income, trade income, the player-run cities' budgets, growth and taxes,
// salaries and budgets (the observer, when given, looks after each city's: false stops the month with
// the reason in strError), the nine monthly steps of every city, previous budgets, then
// CAMPAIGN_RaiseComputerArmies (bAutoPlay, pCare as there). False when the observer stopped it.
bool CAMPAIGN_UpdateCitiesAtTurnEnd(CCampaignData& campaign, CCampaignStepObserver* pObserver, bool bAutoPlay,
                                    CWorldArmyRoutes* pCare, std::string& strError);

// Every city's computer management (CCastle::ManageComputerCity), then the computer-run cities' army
// raising (CCastle::RaiseComputerArmies; with bAutoPlay the player-run cities' too). With pCare (armies
// move) each new army gets its care at once.
void CAMPAIGN_RaiseComputerArmies(CCampaignData& campaign, bool bAutoPlay, CWorldArmyRoutes* pCare);
