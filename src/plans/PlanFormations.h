// The army formations of the types that have a plan: the sample data's default formation set and the
// battle runner's plans: scenarios stand in them. Our own layouts: the centre (slots 1, 4, 8), the left
// wing (2, 5, 9) and the right wing (3, 6, 10) in three columns three deep, the general's division (0)
// behind the centre and the support divisions (7, 11) behind the wings; the types differ in their
// spacing and in how far the wings stand forward or back. Columns 2,100 to 2,300 apart (a division in
// line is about 2,000 across with cavalry) and ranks at least 450 apart (a cavalry block about 330
// deep), the rear row at least 650 behind the last rank: no two slots' divisions overlap. The special
// formations (their own plans) and formation 103's phase formations follow, laid out alike.
#pragma once

#include <cstdint>
#include <set>

class CArmyFormationList;

// The planned types in ascending order: 1 to 26, 133 and 134.
inline constexpr int32_t PLAN_FORMATION_TYPES[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13, 14,
                                                   15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 133, 134};

// The special formation types: 91, 102, 103 and -999 to -984 without -990.
inline constexpr int32_t PLAN_SPECIAL_FORMATION_TYPES[] = {91,   102,  103,  -999, -998, -997, -996, -995, -994,
                                                           -993, -992, -991, -989, -988, -987, -986, -985, -984};

// The phase formations: formation 103's (base 103) with the phase each stands for and the category of
// the advance executor that walks it (0x20000 the slots-3-6-10 executor, 0x10000 the slots-2-5-9 one,
// 0x1000 the centre's, which walks phases 2, 3 and 4); then phases 0 to 4 of one type of each wrapper
// course of types 16 and 19 to 26 (16, 19, 20 and 23; id = type x 100 + phase), in the category of
// situation 128 (0x20000), so that the dispatcher walks them 0, 2, 3, 4 while the army's situation is 128.
struct SPlanPhaseFormation
{
    int32_t nId;
    int32_t nBase;
    uint32_t nCategory;
    uint8_t nPhase;
};
inline constexpr SPlanPhaseFormation PLAN_PHASE_FORMATIONS[] = {
    {1031, 103, 0x20000, 2}, {1032, 103, 0x10000, 2}, {1033, 103, 0x1000, 2}, {1034, 103, 0x1000, 3},
    {1035, 103, 0x1000, 4},  {1600, 16, 0x20000, 0},  {1601, 16, 0x20000, 1}, {1602, 16, 0x20000, 2},
    {1603, 16, 0x20000, 3},  {1604, 16, 0x20000, 4},  {1900, 19, 0x20000, 0}, {1901, 19, 0x20000, 1},
    {1902, 19, 0x20000, 2},  {1903, 19, 0x20000, 3},  {1904, 19, 0x20000, 4}, {2000, 20, 0x20000, 0},
    {2001, 20, 0x20000, 1},  {2002, 20, 0x20000, 2},  {2003, 20, 0x20000, 3}, {2004, 20, 0x20000, 4},
    {2300, 23, 0x20000, 0},  {2301, 23, 0x20000, 1},  {2302, 23, 0x20000, 2}, {2303, 23, 0x20000, 3},
    {2304, 23, 0x20000, 4},
};

// Appends a root formation (id = type, division formation 1 in every slot) for every planned type and
// then every special type the list does not hold yet, in the orders above, then the phase formations
// it lacks.
void PLAN_AddArmyFormations(CArmyFormationList& list);

// The planned types the computer's deployment may draw from a formation list (the sample set's): every
// root army formation (its id is its type) that holds a civilisation's bit in its second mask and has a
// plan, but the opening formations, which the draw passes over (only a plan enters them).
std::set<int32_t> PLAN_GetDrawnPlannedTypes(const CArmyFormationList& list);
