// The generated campaign of that many cities (12 unless said) and three nations (seed 9) in the
// runner, its kept look-ups in check mode (every kept answer compared with the literal one); false,
// with the failure noted, when it could not be made.
#pragma once

#include "campaign/ArmyReachIndex.h"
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
    runner.GetCampaign()->GetArmyReach().SetMode(CArmyReachIndex::MODE_CHECK);
    return true;
}
} // namespace testdata
