// Sample formation sets: the default and the current formation lists (file ids 3721 and 3722, the same
// set). Values are our own, laid out so that no two figures' places overlap: a battalion stands in a
// block of five files and four ranks 30 apart behind its leader (130 wide: 351 at the cavalry's scale
// 2.7), a division puts its four battalions 380 apart, and army formation 1 its twelve divisions in four
// lines of three, 1600 apart across and 600 apart in depth, centred on the army's point. A second
// battalion formation (a column of two files) and a second division formation (two lines of two, 900
// apart in depth) give the lists more than one entry; seven more division formations (column, wedge,
// square, open line, the two echelons, two columns), which no army formation names, fill the battle's
// formation panel for the player. After army formation 1 come the formations of the other types that
// have a formation plan (plans/PlanFormations.h), drawn in to 7/10 across and 500 forward.
//
// Every formation fits the field of the battles that use it: from a deployment point 2400 from a side edge
// and 1600 from the back edge (BATTLE_GetDeploymentPoint) every figure stands on the 8960 x 8960 field.
// Slots 1..11 carry the tags 1..11, which the computer's deployment fills with generals, and formation 1
// and the planned types' root formations hold every civilisation's bit in their second category mask, so
// that computer armies draw their formation among them.
#pragma once

#include <string>

class CFormationSet;

// The set the generator writes.
void MakeSampleFormationSet(CFormationSet& set);
// Writes both files relative to the current (game) folder. False with a reason in `error`.
bool WriteFormationSampleData(std::string& error);
