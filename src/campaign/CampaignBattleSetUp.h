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
// The divisions' own battalions come with their own work: until then every division on the field gets
// a stand-in battalion of its general's figure and up to 15 heavy infantry (one per 100 soldiers of the
// general, at least one) in a row at its slot, facing its slot's facing. Late divisions (numbers 12 and
// above) wait outside the field without figures.
#pragma once

#include "army/ArmyInfo.h"

#include <cstdint>
#include <string>

class CBattleRunner;
class CBattleSession;
class CCampaignData;

// The default formation set of the game folder.
constexpr const char* CAMPAIGN_BATTLE_FORMATION_SET = "data\\cmn\\cmn_data_DefaultFormationLists.fed";

// Where the two armies stand: 1500 in from the west and east edges, at half height.
constexpr int32_t CAMPAIGN_BATTLE_EDGE_DISTANCE = 1500;

// Chooses the pair (nArmyA and nArmyB -1: the rule above) and fills the two records. False, with the
// reason in strError, when an id names no world army, the two are of one nation, an army has no
// general or no pair exists.
bool CAMPAIGN_MakeBattleArmyInfos(CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB, CArmyInfo infos[2],
                                  std::string& strError);

// Builds both armies in the session (inside its random scope) from the records and registers them. The
// session's field must be set up. False, with the reason, when an army is refused.
bool CAMPAIGN_AddBattleArmies(CBattleSession& session, CArmyInfo infos[2], std::string& strError);

// The battle of the runner (vellgard-battle --campaign): both records, then CBattleRunner::SetUpArmies
// with the two armies. A BATTLE_RUNNER_* exit code; the campaign must outlive the battle.
int CAMPAIGN_SetUpBattle(CBattleRunner& runner, CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB,
                         uint32_t nSeed, std::string& strError);
