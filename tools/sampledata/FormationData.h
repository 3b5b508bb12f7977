// Sample formation sets: the default and the current formation lists (file ids 3721 and 3722, the same
// set). Values are our own, laid out so that no two figures' places overlap: a battalion stands in a
// block of five files and four ranks 30 apart behind its leader (130 wide: 351 at the cavalry's scale
// 2.7), a division puts its four battalions 550 apart, and an army its twelve divisions in three lines
// of four, 2100 apart across and 600 apart in depth. A second battalion formation (a column of two
// files) and a second division formation (two lines of two) give the lists more than one entry. After
// army formation 1 (the one campaign battles stand in) come the formations of the other types that have
// a formation plan (plans/PlanFormations.h).
#pragma once

#include <string>

class CFormationSet;

// The set the generator writes.
void MakeSampleFormationSet(CFormationSet& set);
// Writes both files relative to the current (game) folder. False with a reason in `error`.
bool WriteFormationSampleData(std::string& error);
