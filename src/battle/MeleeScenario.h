// The melee scenario of the battle world, in memory: two armies (civilisation 1, enemies of each other)
// of one battalion each stand in two lines facing each other on the open field, close and fight until
// one side is gone. Army 0 is a mounted general with eleven heavy infantry, army 1 a mounted general
// with nine light infantry, so that the fight has a winner.
//
// The lines have no battalion command of their own: a stand-in battalion step
// (BATTLE_StepMeleeBattalions, run before every frame) gives each figure that can take an order
// (CUnit::IsBusy false) an attack order towards the nearest living enemy, planned and taken at once,
// every fourth frame. The runner's "melee" scenario is built with BATTLE_SetUpMeleeScenario and checked
// with BATTLE_CheckMeleeInvariants.
#pragma once

#include "battle/Battlefield.h"

#include <string>

constexpr int MELEE_LINE_Y0 = 4400;
constexpr int MELEE_LINE_Y1 = 4520;

// Adds the two armies to the field (an open field with the battle's context) and gives every figure
// its first attack order. Draws only what AddArmy draws.
void BATTLE_SetUpMeleeScenario(CBattlefield& field);
// The stand-in battalions' orders for the coming frame (see above). No draws.
void BATTLE_StepMeleeBattalions(CBattlefield& field);
// The name of the first broken melee invariant, empty when all hold: no figure has more than 5 melee
// attackers; no figure has more hit points than its maximum; a figure out of the battle (inactive)
// holds no cell.
std::string BATTLE_CheckMeleeInvariants(const CBattlefield& field);
