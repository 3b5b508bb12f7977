// The end of a battle as the model decides it: a battle ends when one side (armies allied with each
// other) has no active army left (an army ends once its last arrived division has left the battle,
// docs/battle-army.md). The frame driver (battle/BattleDriver.h) asks it after every frame; the runner
// names the result with it.
#pragma once

class CArmy;
class CBattlefield;

// The side of an army: the lowest army id it is allied with (itself included).
int BATTLE_SideOf(const CArmy& army);

// The side that has no active army left (its lowest army id; the first such side in the battlefield's
// army order), or -1 while every side fights.
int BATTLE_FindDefeatedSide(const CBattlefield& field);
