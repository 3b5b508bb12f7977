// The runner's campaign battle (vellgard-battle --campaign) for tests: the pair's description as the
// game makes it (CAMPAIGN_DescribePairBattle), built by the runner (CBattleRunner::SetUpFromDescription,
// nSeed the recorded seed; the battle's streams are the description's). The campaign describes, the
// runner builds: no campaign file includes the runner.
#pragma once

#include "base/RandomStreams.h"
#include "battle/BattleInfo.h"
#include "battle/BattleRunner.h"
#include "campaign/CampaignBattleSetUp.h"

#include <cstdint>
#include <string>

class CCampaignData;

namespace testdata
{
// A BATTLE_RUNNER_* exit code; the campaign must outlive the battle (the armies keep nothing of the
// description).
inline int SetUpCampaignPairBattle(CBattleRunner& runner, CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB,
                                   const CRandomStreams& streams, uint32_t nSeed, std::string& strError)
{
    CBattleInfo info;
    if (!CAMPAIGN_DescribePairBattle(campaign, nArmyA, nArmyB, streams, info, strError))
        return BATTLE_RUNNER_DATA_UNREADABLE;
    return runner.SetUpFromDescription(info, nSeed, strError);
}
} // namespace testdata
