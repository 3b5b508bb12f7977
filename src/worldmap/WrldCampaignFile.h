// The world map's campaign files: a campaign read from a campaign list file, the held campaign written
// to one through a temporary name, and the game folder's "stats" folder emptied at the map's start.
#pragma once

#include <cstdint>
#include <string>

class CCampaignData;

// The campaign of a campaign list file: the one of the id, or the first for -1. Null (reason in
// `pstrReason`, logged) when the file is missing, does not read or holds no such campaign.
CCampaignData* WRLD_ReadCampaignFromFile(int nFileId, int32_t nCampaignId, std::string* pstrReason);
// Writes the campaign as a campaign list file through a temporary name. For the master list (file id
// 3731) the file's campaigns are kept (one of the same id replaced; this one goes at the end); a master
// list that exists but does not read is left untouched and the save fails. Any other file holds this
// campaign alone. False (logged) when anything failed; the previous file is then untouched. The
// campaign stays the caller's.
bool WRLD_SaveCampaignToFile(CCampaignData& campaign, int nFileId);
// Empties the "stats" folder of the game folder (created when missing).
void WRLD_ClearStatsFolder();
