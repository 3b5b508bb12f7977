// The divisions scenario of the battle world, in memory: two armies facing each other across the open
// field, each with a division of every kind (commanders of unit types 0 to 6 from the default person
// list of the game folder) and one late division, every division built with its sub-commanders and
// its battalions and given a marching order: even divisions march across the field, odd ones to a point
// behind themselves (a turn in place first). The battle runner's "divisions" scenario is built with
// BATTLE_SetUpDivisionScenario and checked after every frame with BATTLE_CheckDivisionInvariants.
#pragma once

#include "battle/Battlefield.h"

#include <string>

class CFormationSet;
class CPersonList;

// The late division of army 0 (number 17) and its arrival frame.
constexpr int DIVISION_SCENARIO_LATE_NUMBER = 17;
constexpr int DIVISION_SCENARIO_LATE_FRAME = 100;

// Reads the default person list of the game folder into `persons` (the caller deletes them after the
// battle). False, with the reason in strError, when it is missing, damaged or holds too few persons.
bool BATTLE_ReadDivisionScenarioPersons(CPersonList& persons, std::string& strError);
// Adds the two armies to the field (an open field with the battle's context) and gives the orders.
// The set (formations 1 of each kind) and the persons must outlive the battle.
void BATTLE_SetUpDivisionScenario(CBattlefield& field, CFormationSet& set, CPersonList& persons);

// The name of the first broken division invariant, empty when all hold: every battalion of a division
// is its own, a division not out of battle has a battalion in battle, and an arrival frame lies ahead
// (within the heavy slot's 12 frames) or is -1 (-2: never).
std::string BATTLE_CheckDivisionInvariants(const CBattlefield& field);
