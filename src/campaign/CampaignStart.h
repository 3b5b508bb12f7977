// Starting a new campaign of the campaign start master list: which nations a player may choose, the
// families the old rulers get before the choice, and what the start itself sets.
//
// The campaign menu (shell/DDModeCMenu) calls these for its screen and its start button; a program
// without a screen starts a campaign the same way:
//   read the campaigns 0..2 of the campaign start master list;
//   for each of them, in that order: CAMPAIGN_CompleteStartFamilies(c, campaign);
//   CAMPAIGN_StartNewCampaign(chosenCampaign, playerNationId);
// Reading the list and the family completion of every campaign read (not only the chosen one) draw from
// stream 0, so the stream stands where the menu's would only when all three are read and prepared.
#pragma once

#include <cstdint>
#include <span>

class CCampaignData;
class CNation;
class CPerson;

// The campaigns of the master list a player can start (ids 0..2).
constexpr int CAMPAIGN_START_COUNT = 3;
// Rulers older than this get a family when they lack one.
constexpr int CAMPAIGN_START_RULER_OLD_AGE = 51;

// The names of the nations a player may choose in the campaign (0..2); empty for another campaign id.
std::span<const char* const> CAMPAIGN_GetSelectableNations(int nCampaign);
// Whether the nation name (compared exactly) is one a player may choose in the campaign (0..2); false
// for another campaign id or a null name.
bool CAMPAIGN_IsSelectableNation(int nCampaign, const char* pszNationName);

// A spouse of the opposite sex for the ruler, aged about 0.85 x the ruler's age (a Gaussian draw held to
// 18..40), born in the capital of the ruler's nation, of his nation, family (job 128), married to the
// ruler on the campaign date.
CPerson* CAMPAIGN_CreateRulerSpouse(CPerson* pRuler, CCampaignData* pCampaign);
// A child of the ruler and the spouse in the ruler's base city, aged 0..min(ages) - 15 (one draw); a
// child under 15 is family (job 128) and no general. Null (and no draw) when either parent is younger
// than 15: the range would be empty.
CPerson* CAMPAIGN_CreateRulerChild(CPerson* pRuler, CPerson* pSpouse, CCampaignData* pCampaign);
// The ruler's children (father or mother the ruler, age 0 or more) among the ruler's family.
int CAMPAIGN_CountRulerChildren(const CNation* pNation, const CPerson* pRuler);
// A ruler older than 51 without a spouse gets one and 1..3 children (one draw for the count); a married
// one without children gets one child. Nothing for younger rulers, a null ruler or campaign.
void CAMPAIGN_CompleteRulerFamily(CPerson* pRuler, CCampaignData* pCampaign);

// The family completion of every nation a player may choose in the campaign (nCampaign 0..2) that has a
// ruler and a capital, in nation-list order: what happens before the choice is shown.
void CAMPAIGN_CompleteStartFamilies(int nCampaign, CCampaignData& campaign);

// The start with the player's nation: it becomes the player's and the active nation, and every city, in
// city-list order, draws its starting value m_nSpareA (60..100, one draw of stream 0) and sets its shares
// C, D and E to 0.5.
void CAMPAIGN_StartNewCampaign(CCampaignData& campaign, int32_t nPlayerNationId);
