// The fixed tables of the city rules: the upkeep of each unit type by civilisation, which unit types a
// city may recruit, soldiers per division, the factor of an army-composition word, the supply factor of
// a civilisation's world armies, the effect of each philosophy on each aspect of city life, and the
// quarter of a 0..100 level.
//
// Pure functions of their arguments. CCastle's rule members (campaign/Castle.h) answer through them
// with the city's own civilisation and harbour; the recruitment dialog and battle set-up call either.
// Out-of-range arguments never fail: each table answers its fallback value.
#pragma once

#include <cstdint>

enum ECivilization
{
    CIV_NONE = 0,
    CIV_ROME = 1,
    CIV_CARTHAGE = 2,
    CIV_PERSIA = 3,
    CIV_EGYPT = 4,
    CIV_INDIA = 5,
    CIV_CHINA = 6,
    CIV_MONGOLIA = 7,
    CIV_GAUL = 8,
    CIV_COUNT = 9, // 0 none and 1..8
};

enum EPhilosophy
{
    PHILOSOPHY_NONE = 0,
    PHILOSOPHY_MILITARISM = 1,
    PHILOSOPHY_AGRARIANISM = 2,
    PHILOSOPHY_MERCANTILISM = 3,
    PHILOSOPHY_CONFUCIANISM = 4,
    PHILOSOPHY_LEGALISM = 5,
    PHILOSOPHY_EPICUREANISM = 6,
    PHILOSOPHY_TAOISM = 7,
    PHILOSOPHY_CYNICISM = 8,
    PHILOSOPHY_BUDDHISM = 9,
    PHILOSOPHY_STOICISM = 10,
    PHILOSOPHY_COUNT = 11,
};

// What a philosophy factor is asked for.
enum EPhilosophyAspect
{
    ASPECT_SPIRIT = 0,
    ASPECT_PRODUCTION = 1,
    ASPECT_CULTURE = 2,
    ASPECT_TRADE = 3,
    ASPECT_RECRUITMENT = 4,
    ASPECT_GENERAL_SKILL = 5,
    ASPECT_UNUSED_6 = 6,
    ASPECT_GENERAL_HONOUR = 7,
    ASPECT_COUNT = 8,
};

// A stored civilisation outside 1..8 counts as none (0).
int CASTLE_NormalizeCivilization(int nCivilization);

// Upkeep of one soldier. Unit type -1 gives 0; a civilisation outside 1..8 or a type outside 0..8
// gives 4.
int CASTLE_GetUnitSupplyCost(int nUnitType, int nCivilization);

// Whether a city of that civilisation, with or without a harbour, may recruit the unit type.
// -1: yes. Ships (8): exactly when there is a harbour. Civilisation none: no. Carthage and India:
// 0..7 except 3, 5, 7. Others: 0, 1, 2, 4. Anything else: no.
bool CASTLE_CanRecruitUnitType(int nUnitType, int nCivilization, bool bHasHarbour);

// Soldiers per full division: 40 for cavalry and horse archers, 3 for chariots and elephants, 1 for
// catapults and ships, 80 for every other value.
int CASTLE_GetDivisionSize(int nUnitType);

// The recruitment dialog's unit of one division.
constexpr int CASTLE_NORMAL_DIVISION_SIZE = 80;

// Factor of an army-composition word from its low four bits: 1 -> 0.9, 3 -> 0.8, 5 -> 1.0,
// 7 -> 0.7, 11 -> 0.35, 15 -> 0.0, any other -> 1.0.
double CASTLE_GetArmyFlagsFactor(int32_t nFlags);

// Monthly supply factor of a civilisation's world armies: 1.0 for 1..6, 0.05 Mongolia, 0.25 Gaul,
// 0.0 none.
double CASTLE_GetArmySupplyFactor(int nCivilization);

// Effect of a philosophy on an aspect. A philosophy outside 1..10 gives 1.0; for 1..10 an aspect
// outside 0..7 gives 0.5.
double CASTLE_GetPhilosophyAspectFactor(int nPhilosophy, int nAspect);

// Share-weighted average of the aspect factors over philosophies 0..10; 0.5 when the shares sum to 0
// or less.
double CASTLE_GetPhilosophyFactor(const double (&adShares)[PHILOSOPHY_COUNT], int nAspect);

// 1 for 0..25, 2 for 26..50, 3 for 51..75, 4 for 76..100; any other value 1.
int CASTLE_GetQuarterOf(int nValue);
