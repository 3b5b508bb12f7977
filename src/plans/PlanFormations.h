// The army formations of the types that have a plan: the sample data's default formation set and the
// battle runner's plans: scenarios stand in them. Our own layouts: the centre (slots 1, 4, 8), the left
// wing (2, 5, 9) and the right wing (3, 6, 10) in three columns three deep, the general's division (0)
// behind the centre and the support divisions (7, 11) behind the wings; the types differ in their
// spacing and in how far the wings stand forward or back. Columns 2,100 to 2,300 apart (a division in
// line is about 2,000 across with cavalry) and ranks at least 450 apart (a cavalry block about 330
// deep), the rear row at least 650 behind the last rank: no two slots' divisions overlap.
#pragma once

#include <cstdint>

class CArmyFormationList;

// The planned types in ascending order: 1 to 15, 17, 18, 133 and 134.
inline constexpr int32_t PLAN_FORMATION_TYPES[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 133, 134};

// Appends a root formation (id = type, division formation 1 in every slot) for every planned type the
// list does not hold yet, in ascending type order.
void PLAN_AddArmyFormations(CArmyFormationList& list);
