// The battalions scenario of the battle world, in memory: two armies facing each other across the open
// field, each with two divisions of three battalions, one battalion of each type the divisions make
// (0 light infantry, 1 heavy infantry, 2 cavalry; 3 archers, 4 elephants, 7 light infantry at scale
// 3), so two battalions of each type stand in their formations. The battalions of the first division
// are ordered forward 600 (a march, one leg); those of the second attack the battalion across the
// field (an attack from afar: an approach march, then the attack). The battle runner's "battalions"
// scenario is built with BATTLE_SetUpBattalionScenario and checked after every frame with
// BATTLE_CheckBattalionInvariants.
#pragma once

#include "battle/Battlefield.h"

#include <string>

class CFormationSet;

// Fills the set with the scenario's formations (battalion, division and army formation 1, at their
// default layouts).
void BATTLE_MakeScenarioFormations(CFormationSet& set);
// Adds the two armies (civilisation 2, which has every kind of figure, elephants too) to the field (an open
// field with the battle's context) and gives the orders. The set must outlive the battle. Draws what AddArmy
// draws and what the figures' loose places draw.
void BATTLE_SetUpBattalionScenario(CBattlefield& field, CFormationSet& set);

// The name of the first broken battalion invariant, empty when all hold: every figure of a battalion
// is listed once in it and belongs to it, every battalion figure is on the field's figure list, and
// the battalion's live count equals its figures that are not lost.
std::string BATTLE_CheckBattalionInvariants(const CBattlefield& field);
