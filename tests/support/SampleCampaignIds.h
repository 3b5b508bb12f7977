// The campaign ids a campaign master list holds, read plainly (no geography is prepared): for tests that
// run every sample campaign of the shared sample tree.
#pragma once

#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testdata
{
inline std::vector<int32_t> SampleCampaignIds(const std::string& listFile)
{
    std::vector<int32_t> ids;
    CMyFile file;
    CCampaignDataList list;
    EXPECT_TRUE(file.Open(listFile.c_str(), "rb") && list.Read(file)) << listFile;
    for (const CCampaignData* pCampaign : list)
        ids.push_back(pCampaign->GetCampaignId());
    list.Clear(true);
    return ids;
}
} // namespace testdata
