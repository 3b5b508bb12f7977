// The yearly ranking of the strongest nations (the yearly-ranking step of the end of turn;
// docs/campaign-turn.md).
#include "campaign/NationRanking.h"

#include "campaign/CampaignData.h"
#include "campaign/CampaignTurnParties.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
// Upper bound, not a fixed length: with fewer nations the ranking is shorter, and with none it is
// empty.
constexpr int32_t kWorldRankingSize = 3;

// A criterion that is neither culture nor economy falls to the military score, as in
// WorldCriterionName, so value and name agree even for an unknown number.
double WorldCriterionValue(const CNation& nation, int32_t nCriterion)
{
    switch (nCriterion)
    {
    case RANKING_CULTURE:
        return nation.GetCultureScore();
    case RANKING_ECONOMY:
        return nation.GetEconomyScore();
    default:
        return nation.GetMilitaryScore();
    }
}

const char* WorldCriterionName(int32_t nCriterion)
{
    return nCriterion == RANKING_CULTURE   ? "culture"
           : nCriterion == RANKING_ECONOMY ? "economy"
                                                          : "military";
}
} // namespace

int32_t CAMPAIGN_GetRankingCriterion(int32_t nYearsSinceStart)
{
    // In C++ the remainder takes the sign of the dividend, so the second step keeps the result in
    // 0..2 for a negative count: -1 gives -1, then 2, then 2. Year 4 gives 1, culture.
    return ((nYearsSinceStart % 3) + 3) % 3;
}

// An insertion into a short sorted list. With 9, 7, 5 kept, a later 5 is skipped; a later 7 goes
// before the old 7 and pushes out the 5.
std::vector<int32_t> CAMPAIGN_RankByValues(const std::vector<std::pair<int32_t, double>>& values)
{
    std::vector<std::pair<int32_t, double>> kept; // strongest first
    for (const auto& [nId, v] : values)
    {
        // The size test comes first because back() needs a non-empty list.
        if (static_cast<int32_t>(kept.size()) >= kWorldRankingSize && !(v > kept.back().second))
            continue;
        // Before the first kept nation whose value is not greater (a later nation goes before equals).
        const double dValue = v;
        // The search uses the copy dValue because a C++17 lambda cannot capture the structured
        // binding v.
        auto it = std::find_if(kept.begin(), kept.end(), [dValue](const auto& e) { return !(e.second > dValue); });
        kept.insert(it, {nId, v});
        if (static_cast<int32_t>(kept.size()) > kWorldRankingSize)
            kept.pop_back();
    }
    std::vector<int32_t> ids;
    for (const auto& e : kept)
        ids.push_back(e.first);
    return ids;
}

std::vector<int32_t> CAMPAIGN_RankNations(const CCampaignData& campaign, int32_t nCriterion)
{
    std::vector<std::pair<int32_t, double>> values;
    // The list's order is kept, since it decides ties.
    for (const CNation* p : const_cast<CCampaignData&>(campaign).GetNations())
        if (p)
            values.emplace_back(p->GetId(), WorldCriterionValue(*p, nCriterion));
    return CAMPAIGN_RankByValues(values);
}

void CAMPAIGN_RankStrongestNations(CCampaignData& campaign, ICampaignTurnFront& front, bool bAutoPlay)
{
    const int32_t nYears = campaign.GetDate().GetYear() - campaign.GetStartYear();
    SCampaignNotice notice;
    notice.nKind = SCampaignNotice::NOTICE_STRONGEST_NATIONS;
    notice.nCriterion = CAMPAIGN_GetRankingCriterion(nYears);
    notice.ranking = CAMPAIGN_RankNations(campaign, notice.nCriterion);
    // -1 stands for no strongest nation when the ranking is empty.
    notice.nNationId = notice.ranking.empty() ? -1 : notice.ranking.front();
    notice.nOtherId = notice.nCriterion;
    // Months count from 0 here, so 0 is the first month of the year. Outside it, or under auto
    // play, the notice is still sent, without the popup.
    notice.bPopup = campaign.GetDate().GetMonth() == 0 && !bAutoPlay;
    notice.strText = WorldCriterionName(notice.nCriterion);
    front.Notice(notice);
}
