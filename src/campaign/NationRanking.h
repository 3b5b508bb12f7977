// The yearly ranking of the strongest nations: the end of turn's yearly-ranking step
// (CCampaignTurn::STEP_YEARLY_RANKING, in a turn that starts a year) gives it to the front as a notice.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CCampaignData;
class ICampaignTurnFront;

// The yearly ranking: the criterion of years since the start (RANKING_*), the three strongest nations by
// it, strongest first (ties: the later nation of the list first; a fourth tied nation does not displace
// the third).
enum ERankingCriterion
{
    RANKING_MILITARY = 0,
    RANKING_CULTURE,
    RANKING_ECONOMY
};
int32_t CAMPAIGN_GetRankingCriterion(int32_t nYearsSinceStart);
std::vector<int32_t> CAMPAIGN_RankNations(const CCampaignData& campaign, int32_t nCriterion);
// The same over (nation id, value) pairs in list order.
std::vector<int32_t> CAMPAIGN_RankByValues(const std::vector<std::pair<int32_t, double>>& values);

// The yearly ranking as the month close runs it: a notice to the front with the criterion and the
// nations, shown as a popup only in the first month of a year and never under bAutoPlay.
void CAMPAIGN_RankStrongestNations(CCampaignData& campaign, ICampaignTurnFront& front, bool bAutoPlay);
