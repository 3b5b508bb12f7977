// The generated campaign of that many cities (12 unless said) and three nations (seed 9) in the
// runner, its kept look-ups in check mode (CCampaignCaches::MODE_CHECK: every kept answer compared
// with the literal one by CCampaignCaches::Check); false,
// with the failure noted, when it could not be made. PlayInCheckMode also plays it some turns.
#pragma once

#include "campaign/CampaignCaches.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace testdata
{
inline bool GenerateInCheckMode(CCampaignRunner& runner, int32_t nCities = 12)
{
    std::string error;
    if (!runner.Generate(nCities, 3, 9, error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    runner.GetCampaign()->GetCaches().SetMode(CCampaignCaches::MODE_CHECK);
    return true;
}

// That campaign (nCities cities) played nTurns turns of three months in observer mode, in check mode;
// false, with the failure noted, when a turn failed or a kept answer differed from the literal one.
inline bool PlayInCheckMode(CCampaignRunner& runner, int32_t nCities, int nTurns)
{
    if (!GenerateInCheckMode(runner, nCities))
        return false;
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    std::string error;
    for (int t = 1; t <= nTurns; ++t)
    {
        SCampaignTurnReport report;
        if (!runner.RunTurn(report, error))
        {
            ADD_FAILURE() << "turn " << t << ": " << error;
            return false;
        }
    }
    const CCampaignCaches& caches = runner.GetCampaign()->GetCaches();
    if (caches.GetMismatches() != 0)
    {
        ADD_FAILURE() << caches.GetFirstMismatch();
        return false;
    }
    return true;
}
} // namespace testdata
