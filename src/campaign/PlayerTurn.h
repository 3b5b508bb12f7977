// The start of the player's turn as a model function: what the campaign's fields get when the player's
// turn begins. The end of turn (CCampaignTurn) runs it once the month has closed; the world map runs it
// when a campaign starts, or comes back (loaded, from a battle, from the campaign's end) in the player's
// turn, and only shows the rest: the view, the acting nation's flag, the date panel, the warning's notice.
//
// A program without a screen starts the player's turn so, with the campaign's random set current (it
// draws nothing):
//   const int32_t n = CAMPAIGN_StartPlayerTurn(campaign, session.GetRoutes(),
//                                              PLAYER_TURN_ARMIES | PLAYER_TURN_REFILL |
//                                              PLAYER_TURN_OLD_AGE_WARNING);
//   if (n == PLAYER_TURN_WARN_OLD_AGE) tell the player his ruler grows old;
#pragma once

#include <cstdint>

class CCampaignData;
class CWorldArmyRoutes;

// What the start does (bits).
enum EPlayerTurnStart : uint32_t
{
    PLAYER_TURN_ARMIES = 1u,         // the player's armies may act again (their acted flags cleared)
    PLAYER_TURN_REFILL = 2u,         // and get their movement back, their reach flooded again
    PLAYER_TURN_OLD_AGE_WARNING = 4u // the old-age warning when it is due (CAMPAIGN_IsOldAgeWarningDue)
};

// What came of it.
enum EPlayerTurnResult : int32_t
{
    PLAYER_TURN_STARTED = 0,
    PLAYER_TURN_WARN_OLD_AGE = 1 // the warning is due: the campaign has noted it as given; tell the player
};

// The player's turn begins: with PLAYER_TURN_ARMIES every army of the player's nation may act again; with
// PLAYER_TURN_REFILL each also gets its movement per turn back and (pRoutes given) its reach flooded
// again; with PLAYER_TURN_OLD_AGE_WARNING the warning, when due, is noted as given and reported. An
// EPlayerTurnResult. Draws nothing.
int32_t CAMPAIGN_StartPlayerTurn(CCampaignData& campaign, CWorldArmyRoutes* pRoutes, uint32_t dwWhat);

// Whether the player's ruler is due the old-age warning: he lives, is active, is older than 45 (and than
// 14), the campaign has not warned yet and more than two years passed since the start year
// (CCampaignData::GetStartYear).
bool CAMPAIGN_IsOldAgeWarningDue(const CCampaignData& campaign, int32_t nStartYear);
