// Whole-battle scenarios of the battle runner, in memory: armies of full divisions (80 figures each, four
// battalions of 20 under a commander and three sub-commanders) facing each other across the open field.
//
//   duel:        armies 0 (north, facing south) and 1 (south, facing north), one division each: 160
//                figures. The division is number 1: the armies have no general's division (which the
//                computer keeps back) and no army general.
//   lines:       the same armies with 12 divisions each in two ranks of six: 1,920 figures.
//   four-armies: armies 0 and 1 (allies, the north-west and north-east) against armies 2 and 3 (allies,
//                the south-west and south-east), 12 divisions each in three ranks of four: 3,840 figures,
//                the most a field holds.
//
// The commanders are persons made for the battle (the caller owns them), of the unit types 1, 0, 4, 2
// and 5 in turn, leadership 50, 80 soldiers; their sub-commanders come from the name lists of the game
// folder's data\cmn. Civilisation 2. Last, each army plants its two flags behind its general (CreateFlag).
// The armies stand in no army formation and get no orders: as computer players they decide for
// themselves in their think steps.
//
//   plans:TYPE:  two armies of 12 divisions (0..11, the general's division among them) standing in the
//                army formation of the type (1..15, 17, 18, 133, 134 and the special formations 91, 102,
//                103, -999..-984 without -990: the types with a plan; the set holds those of
//                PLAN_AddArmyFormations), west against east: the computer armies play the plan. A type
//                whose formation the set lacks is data the runner cannot serve (exit 2).
//   plans:mixed: not one battle but the runner's name for one plans:TYPE battle per planned type the
//                set holds, in turn (BATTLE_GetMixedPlanScenarios).
#pragma once

#include "battle/Battlefield.h"

#include <cstdint>
#include <string>
#include <vector>

class CFormationSet;
class CPersonList;

struct SArmyScenarioShape
{
    int nArmies = 2;      // 2 or 4
    int nDivisions = 1;   // per army, 1..12
    int nRanks = 1;       // ranks the divisions of an army stand in
    int nFirstNumber = 0; // the first division's number (1: no general's division, no army general)
    // The army formation (id) the armies stand in, -1 none. Four armies hold it but keep the blocks of
    // the four-armies battle (their plans order them to the slots). With one two armies stand west (army 0,
    // facing east) and east (army 1, facing west), 1,500 in from their edges at half height, each
    // division on its slot of the formation (the set's army list, which the armies keep). Special
    // formations have negative ids: none is NO_FORMATION.
    static constexpr int32_t NO_FORMATION = -1;
    int32_t nArmyFormationId = NO_FORMATION;
};

// The shape of a whole-battle scenario by its runner name; false for another name.
bool BATTLE_GetArmyScenarioShape(const std::string& strName, SArmyScenarioShape& shape);

// The runner's name for one whole battle per planned formation type in turn.
inline constexpr const char* BATTLE_PLANS_MIXED = "plans:mixed";
// The scenarios it runs, in turn: "plans:TYPE" of every type with a plan (CArmy::GetPlannedFormationTypes)
// whose army formation the runner's set holds (PLAN_AddArmyFormations).
std::vector<std::string> BATTLE_GetMixedPlanScenarios();

// Builds the armies on the field (set up, with the battle's context) and registers them. The set and
// the persons must outlive the battle.
void BATTLE_SetUpArmyScenario(CBattlefield& field, CFormationSet& set, CPersonList& persons,
                              const SArmyScenarioShape& shape);

