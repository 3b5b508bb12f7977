// Population moves between cities: the migration step of the end of turn (CCampaignTurn::
// STEP_MIGRATION, in the computer step after the cities' month; docs/campaign-turn.md has the rule).
#pragma once

#include <cstdint>

class CCampaignData;

// Population moves from cities with more soldiers per head to cities with fewer that are no happier;
// each city's balance (CCastle::m_nMigration) is summed first, so a city of 150 loses at most 50 in a
// turn whoever draws on it. Pairs without a travel cost are skipped. Draws nothing.
// Returns the persons moved; pnPairs (optional) receives the number of pairs that exchanged any.
int64_t CAMPAIGN_MigratePopulation(CCampaignData& campaign, int* pnPairs = nullptr);
