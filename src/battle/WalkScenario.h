// The walk scenario of the battle world, in memory: one army of twenty figures (a mounted general and
// nineteen heavy infantry of civilisation 1) scattered on the open field, each marching to its own slot
// of a block of five columns and four rows facing north; the slots are handed out in reverse, so paths
// cross and figures steer round each other. The battle runner's "walk" scenario is built with
// BATTLE_SetUpWalkScenario and checked after every frame with BATTLE_CheckFigureInvariants.
#pragma once

#include "base/Pt2i.h"
#include "battle/Battlefield.h"

#include <cstdint>
#include <string>

class CArmy;

// The block's centre and spacing: slots at centre + ((column - 2) x 20, (row - 1.5) x 20), rounded.
constexpr int32_t WALK_SLOT_CENTER_X = 4480;
constexpr int32_t WALK_SLOT_CENTER_Y = 4400;
constexpr int32_t WALK_SLOT_SPACING = 20;

// Adds army 0 (civilisation 1) with nFigures figures (at least 1, at most 20 x 20) in rows of five
// below the slots to the field (which must be an open field with the battle's context) and gives
// every figure its march to its slot. Draws only what AddArmy draws.
CArmy* BATTLE_SetUpWalkScenario(CBattlefield& field, int nFigures);
// The slot of figure i of n (0 .. n - 1).
CPt2i BATTLE_GetWalkSlot(int nIndex, int nFigures);

// The name of the first broken figure invariant, empty when all hold, over the active figures: the
// current speed is at least 1 while a move command is active; the facing lies in [0, 360); no
// figure's footprint stands on a cell the unit path map blocks (obstacles and terrain objects).
std::string BATTLE_CheckFigureInvariants(const CBattlefield& field);
