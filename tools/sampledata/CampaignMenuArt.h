// The art of the campaign menu and the campaign-load screen: backgrounds, campaign title buttons,
// start, back, load and delete buttons, the campaign menu's notice panel, the large flags and flag
// backgrounds in the 18 colours, and the small ruler portraits that serve as nation buttons.
#pragma once

#include <string>

bool WriteCampaignMenuSampleData(std::string& error);
