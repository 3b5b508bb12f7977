// The unit-type tables: the weight of one soldier of each unit type and the factor a civilisation
// gives its strongest unit types, which persons, cities and the world map read, and the soldier
// figures' statistics and animation ranges, which the battle reads. A person record below all its
// readers: the battle may include it (as it includes people/Person.h), and it includes nothing of the
// project, so no reader of the campaign depends on the battle for it.
//
// Unit types: 0 light infantry, 1 heavy infantry, 2 cavalry, 3 horse archers, 4 archers, 5 chariots,
// 6 elephants, 7 catapults, 8 ships. Civilisations 1 Rome .. 8 Gaul; any other value is none.
#pragma once

#include <cstdint>

enum EUnitType
{
    UNITTYPE_NONE = -1,
    UNITTYPE_LIGHT_INFANTRY = 0,
    UNITTYPE_HEAVY_INFANTRY = 1,
    UNITTYPE_CAVALRY = 2,
    UNITTYPE_HORSE_ARCHERS = 3,
    UNITTYPE_ARCHERS = 4,
    UNITTYPE_CHARIOTS = 5,
    UNITTYPE_ELEPHANTS = 6,
    UNITTYPE_CATAPULTS = 7,
    UNITTYPE_SHIPS = 8,
    UNITTYPE_COUNT = 9,
};

// Weight of one soldier: light infantry 1, heavy infantry 1.5, cavalry 4, archers 1, elephants 60,
// ships 200; horse archers, chariots, catapults and any other value 1.
float UNITS_GetUnitTypeWeight(int nUnitType);

// 2 for Rome's heavy infantry, Persia's cavalry and India's archers; 3 for Mongolia's cavalry and
// horse archers; 1 for every other pair, out-of-range values included.
float UNITS_GetCivUnitFactor(int nUnitType, int nCivilization);

// 1.0: the skill factor of a person of skill 50 (skill x 0.01 + 0.5).
float UNITS_GetDefaultSkillFactor();

// ---- the soldier figures' tables ----------------------------------------------------------------
// Figure kinds 0..8 (EUnitKind in battle/Unit.h) and civilisations 1..8.

// The statistics of a figure of one kind and civilisation, as the figure keeps them: the base values
// with the figures' factors applied (reach x 1.9, attack x 1.4, defence x 0.75, morale x 2.5, launch
// speed x 1.5, light-infantry flank armour x 1.2, mounted speed x 1.2), each truncated where the
// figure keeps an integer. The guard maximum is defence / 3.
struct SUnitStats
{
    int32_t nMeleeReach = 0;
    double dFrontArmour = 0.0;
    double dRearArmour = 0.0;
    double dFlankArmour = 0.0;
    int32_t nAttack = 0;
    int32_t nMissileDamage = 0; // the damage each arrow carries
    int32_t nReleaseHold = 0;   // frames a shooting figure is held at its release frame
    int32_t nLaunchSpeed = 112;
    int32_t nDefence = 0;
    int32_t nMaxHitPoints = 0;
    double dMass = 0.0;
    double dMaxSpeed = 0.0;
    double dMorale = 0.0; // the starting morale (may lie above 3000 until the first adjustment)
};

enum EUnitStatsLookup
{
    UNITSTATS_FOUND = 0,
    UNITSTATS_NO_ENTRY = 1, // a kind without an entry for the civilisation: zero statistics, launch 112
    UNITSTATS_BAD_CIVILIZATION = 2, // a civilisation outside 1..8: the figure keeps what it has
};

// The statistics of the kind for the civilisation. With UNITSTATS_NO_ENTRY *pStats is the zero set (a
// figure with it dies on its first decision frame); with UNITSTATS_BAD_CIVILIZATION *pStats is left
// unchanged.
EUnitStatsLookup UNITS_GetUnitStats(int nKind, int nCivilization, SUnitStats* pStats);
// The number of rows of the statistics table (one per kind and group of civilisations).
int UNITS_GetUnitStatsRowCount();

// The animation ranges of a figure: first and last sprite frame of each (first > last plays
// downwards); the idle range is one frame.
enum EAnimRange
{
    ANIM_WALK = 0,
    ANIM_READY = 1,
    ANIM_CHARGE = 2,
    ANIM_RUN = 3,
    ANIM_STRIKE1 = 4,
    ANIM_STRIKE2 = 5,
    ANIM_STRIKE3 = 6,
    ANIM_IDLE = 7,
    ANIM_DEATH = 8,
    ANIM_RANGE_COUNT = 9,
};

struct SAnimRange
{
    int8_t nFirst = 0;
    int8_t nLast = 0;
};

// The ranges of the kind for the civilisation. False (ranges all 0) for a kind outside 0..8; a
// civilisation outside 1..8 takes the ranges of civilisation 1 where they differ by civilisation.
bool UNITS_GetAnimationRanges(int nKind, int nCivilization, SAnimRange aRanges[ANIM_RANGE_COUNT]);
