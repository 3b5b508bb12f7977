// Armies of a battle taken from a campaign: two world armies of different nations become two set-up
// records (CArmyInfo) and then two armies of the battle session.
//
// The pair: given world army ids, or else the first pair (in the campaign's list order) whose nations
// are at war, or else the first two armies of different nations. Each record takes the world army's
// generals in list order with its leader at index 0 (at most 25), the campaign's persons (the record
// only points at them: the battle owns none), the civilisation of the nation (its capital's, else the
// army's home city's), the world army's morale and the first army formation of the default formation
// set of the game folder (a default formation when the folder has none); army 0 stands on the west side
// facing 90 degrees, army 1 on the east side facing 270.
//
// The two records go into a battle description (a campaign battle, kind 1, with the campaign's pointer;
// CAMPAIGN_MakeBattleInfo). The runner's campaign battle goes the game's road instead
// (CAMPAIGN_DescribePairBattle below). Either description the battle's own set-up builds
// (BATTLE_SetUpFromInfo, battle/BattleSetUp.h): the armies with their sub-commanders and battalions, the
// leadership factors, the first orders, the late arrivals and their pre-battle losses, the flags. The
// campaign builds descriptions only: whoever runs the battle (the runner, vellgard-battle --campaign:
// CBattleRunner::SetUpFromDescription; the battle mode) builds it from one, so no campaign file
// includes a harness of the battle.
#pragma once

#include "army/ArmyInfo.h"

#include <cstdint>
#include <memory>
#include <string>

class CBattleInfo;
class CBattleSetupData;
class CCampaignData;
class CPersonList;
class CRandomStreams;
class CReplayBttlData;
struct SBattleDescription;

// Where the two armies stand: 1500 in from the west and east edges, at half height.
constexpr int32_t CAMPAIGN_BATTLE_EDGE_DISTANCE = 1500;

// Chooses the pair (nArmyA and nArmyB -1: the rule above) and fills the two records. False, with the
// reason in strError, when an id names no world army, the two are of one nation, an army has no
// general or no pair exists.
bool CAMPAIGN_MakeBattleArmyInfos(CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB, CArmyInfo infos[2],
                                  std::string& strError);

// The battle description of the pair: kind 1 (a campaign battle), the two records as armies 0 and 1,
// the campaign's pointer; the open field (no battlefield name), no weather.
void CAMPAIGN_MakeBattleInfo(CCampaignData& campaign, const CArmyInfo infos[2], CBattleInfo& info);

// The battle description of the pair (the rule above) as the game makes it when a player commands the
// battle on the world map and leaves the deployment to the computer: the engagement's description (the
// first army attacking, the second defending, on the battlefield at the first army's place; its draws in
// a copy of `streams`, the campaign's random set), the deployment's set-up data, then every side deployed
// by the computer (BATTLE_BuildDescription: each army's formation drawn among its civilisation's, its
// generals by the formation's slot tags) from the game folder's default formation set. The description
// carries the campaign and the copied set, which the battle's streams then start from; the campaign must
// outlive the battle built from it (the armies keep nothing of the description itself). False with the
// reason.
bool CAMPAIGN_DescribePairBattle(CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB,
                                 const CRandomStreams& streams, CBattleInfo& info, std::string& strError);

// The world map's battle description as the deployment's set-up data: a campaign battle (origin 1) of
// the description's army count on its battlefield, weather 5 (the battle chooses by the climate), no
// person file (the campaign supplies the persons), the castle values, both maps, the campaign; per side
// with an army its leader as lord, deployment code, facing, nation, civilisation, colour, flag, morale
// and its player (side index, kind, relations, this machine's slot). Then the set-up is checked: every
// lord a person of an army of the campaign, every index in range (CBattleSetupData::Check), the
// battlefield's file present. False with
// what is missing or wrong in strWhy.
bool CAMPAIGN_MakeBattleSetupData(const SBattleDescription& description, CBattleSetupData& setup,
                                  std::string& strWhy);

// The persons of a campaign battle: for each side with a lord, the generals of the world army he leads
// (the list only points at them). False with the reason when a lord leads no world army of the campaign.
bool CAMPAIGN_CollectSetupPersons(CCampaignData& campaign, const CBattleSetupData& setup, CPersonList& out,
                                  std::string& strWhy);

// A written single-battle menu battle (a description whose record names its campaign,
// CBattleInfo::m_nMenuCampaignId) fought again: the campaign is read from the campaign master list
// (pszListFile, the game folder's CAMPAIGN_MASTER_LIST_FILE when null) as the menu reads it, and bound to
// the description as the menu battle had it: the description's campaign pointer, and each army person's
// campaign and base city (by the person's base city id). The generals' base cities name and shape the
// sub-commanders the battle makes, so without them the battle is another. The list's draws on reading
// are made in a set of their own. A description that names no campaign is left as it is (true, `owned`
// empty). False with the reason, and nothing bound, when the list does not read or holds no such
// campaign. The caller owns the campaign and deletes it after the description's persons
// (CBattleInfo::ClearArmyPersons).
bool CAMPAIGN_BindDescriptionCampaign(CBattleInfo& info, std::unique_ptr<CCampaignData>& owned,
                                      std::string& strError, const char* pszListFile = nullptr);

// A campaign battle recorded (the description carries its campaign and names none of the master list):
// the campaign's record as it stands now, before the battle's set-up, goes into the replay, so that a
// playback fights with the same base cities and date (CAMPAIGN_BindReplayCampaign). Any other battle
// leaves the replay's campaign empty. False (logged, the replay's campaign empty) when the campaign does
// not write.
bool CAMPAIGN_RecordReplayCampaign(const CBattleInfo& info, CReplayBttlData& replay);

// A replay's campaign bound to its description before it is played: the campaign it carries (a campaign
// battle's, read in a set of draws of its own), or the one its description names (a menu battle,
// CAMPAIGN_BindDescriptionCampaign); nothing for another battle (true, `owned` empty). The caller owns
// the campaign and deletes it after the description's persons. False with the reason, and nothing
// bound, when the campaign does not read.
bool CAMPAIGN_BindReplayCampaign(CReplayBttlData& replay, std::unique_ptr<CCampaignData>& owned,
                                 std::string& strError, const char* pszListFile = nullptr);
