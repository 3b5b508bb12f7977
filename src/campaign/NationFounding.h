// A new nation and the nation colours, as the world map carries them out: CCampaignData::CreateNation
// and CCampaignData::RefreshNations (campaign/NationFounding.cpp) with the notices and the redrawn
// cities they give the front of the turn or the screen that runs them.
#pragma once

class CCampaignData;
class CNation;
class CPerson;
class ICampaignTurnFront;

// A new nation around the person (CCampaignData::CreateNation), colours refreshed with the front's wait
// cursor, a new-nation notice unless the old nation's colour is 10; null when no city follows him.
CNation* CAMPAIGN_CreateNation(CCampaignData& campaign, ICampaignTurnFront& front, CPerson& person);

// The campaign's nation refresh (colours and flags by strength), with a notice and the cities' sprites
// for every nation whose colour changed.
void CAMPAIGN_RefreshNationColours(CCampaignData& campaign, ICampaignTurnFront& front);
