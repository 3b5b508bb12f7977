// The single-battle presets in the sample battle campaigns (ids 3 to 11, battles 0 to 8): every world
// army a preset's row names exists in a nation whose capital is of the civilisation the menu shows for
// its side (a nation of that people), and leads it a commander with the preset's lord id, a person of
// the campaign.
#pragma once

#include <string>
#include <vector>

class CCampaignData;

// The number of nations battle campaign nId needs: one per world army id up to the largest its preset
// names (world army n belongs to nation n). 0 for a campaign that is no battle.
int SampleBattleNationCount(int nId);

// The nation kind (civilisation - 1) of nation index n (0-based) of battle campaign nId: the
// civilisation the menu shows for the side whose world army is army n + 1, so the nation's people,
// names and persons are of that civilisation. `fallbackKind` for a nation no side uses and for a
// campaign that is no battle.
int SampleBattleNationKind(int nId, int n, int fallbackKind);

// Gives battle campaign nId the armies' civilisations and the lords of its preset. Called after the
// nations, people and world armies are built and before the residents are listed. False, with a
// message in `error`, when a world army of the preset is missing.
bool DressSampleBattleCampaign(int nId, CCampaignData& c, std::string& error);

// The given names of the lords (the commanders a preset names), every civilisation's: names the look-up
// file needs a text for.
std::vector<std::string> SampleBattleCommanderNames();
