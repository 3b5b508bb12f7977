// The art of the campaign-end screen: the six splash backgrounds (one per kind of end), the report's
// background, the large nation flags the report shows and the short ending clip of a won campaign (file id 0,
// silent, through the platform's encoder). Same bytes on every run.
#pragma once

#include <string>

// The ending clip's shape: 320 x 240 at 15 pictures a second for one second.
constexpr int SAMPLE_ENDING_VIDEO_FRAMES = 15;

bool WriteCampaignEndSampleData(std::string& error);
