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
// Every division is built with its own sub-commanders and battalions (CArmy::SetUp with the formation
// set): the division formation its army formation slot names, the figures split from its general's
// soldiers. Late divisions (numbers 12 and above) are built at their places outside the field and wait
// there (arrival frame CAMPAIGN_BATTLE_LATE_ARRIVAL) until a battle schedules them. Once both armies
// stand, each takes its leadership factor (morale x 0.01 + 0.5) and an army with a general
// aggressiveness 5.
#pragma once

#include "army/ArmyInfo.h"

#include <cstdint>
#include <string>

class CBattleRunner;
class CBattleSession;
class CCampaignData;
class CFormationSet;

// The default formation set of the game folder.
constexpr const char* CAMPAIGN_BATTLE_FORMATION_SET = "data\\cmn\\cmn_data_DefaultFormationLists.fed";

// Where the two armies stand: 1500 in from the west and east edges, at half height.
constexpr int32_t CAMPAIGN_BATTLE_EDGE_DISTANCE = 1500;
// The arrival frame of late divisions: they wait outside the field (no battle schedule yet).
constexpr int32_t CAMPAIGN_BATTLE_LATE_ARRIVAL = 2147483647;

// Chooses the pair (nArmyA and nArmyB -1: the rule above) and fills the two records. False, with the
// reason in strError, when an id names no world army, the two are of one nation, an army has no
// general or no pair exists.
bool CAMPAIGN_MakeBattleArmyInfos(CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB, CArmyInfo infos[2],
                                  std::string& strError);

// Builds both armies in the session (inside its random scope) from the records and registers them,
// then applies the leadership factors and aggressiveness. The formation set is loaded from the game
// folder into `set`, which must outlive the battle; pOwner is the campaign of the persons. The
// session's field must be set up. False, with the reason, when an army is refused.
bool CAMPAIGN_AddBattleArmies(CBattleSession& session, CFormationSet& set, CArmyInfo infos[2],
                              CCampaignData* pOwner, std::string& strError);

// The battle of the runner (vellgard-battle --campaign): both records, then CBattleRunner::SetUpArmies
// with the two armies. A BATTLE_RUNNER_* exit code; the campaign must outlive the battle.
int CAMPAIGN_SetUpBattle(CBattleRunner& runner, CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB,
                         uint32_t nSeed, std::string& strError);
