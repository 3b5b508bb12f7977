/*
 * Answers look-ups in constant tables: soldier weights and civilisation factors by unit type, and
 * statistics and animation ranges by figure kind. The first two index an array directly after a
 * range check and fall back to 1. The other two walk rows that each name a kind and a bit mask of
 * civilisations, and take the first row matching both. They treat a bad civilisation differently:
 * the statistics look-up refuses it, while the animation look-up uses civilisation 1. Nothing here
 * changes after start-up, so calls may come in any order.
 */
#include "people/UnitTypes.h"

#include <initializer_list>

namespace
{
constexpr int UNIT_CIV_COUNT = 9; // 0 none, 1..8

// Indexed by unit type 0..8.
constexpr float kUnitTypeWeight[UNITTYPE_COUNT] = {1.0f, 1.5f, 4.0f, 1.0f, 1.0f, 1.0f, 60.0f, 1.0f, 200.0f};

// Indexed by [civilisation][unit type].
constexpr float kCivUnitFactor[UNIT_CIV_COUNT][UNITTYPE_COUNT] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, // none
    {1, 2, 1, 1, 1, 1, 1, 1, 1}, // Rome: heavy infantry
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, // Carthage
    {1, 1, 2, 1, 1, 1, 1, 1, 1}, // Persia: cavalry
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, // Egypt
    {1, 1, 1, 1, 2, 1, 1, 1, 1}, // India: archers
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, // China
    {1, 1, 3, 3, 1, 1, 1, 1, 1}, // Mongolia: cavalry and horse archers
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, // Gaul
};
} // namespace

float UNITS_GetUnitTypeWeight(int nUnitType)
{
    // The fall-back equals the weight of light infantry, so a caller can't tell an invalid type
    // from a valid one.
    if (nUnitType < 0 || nUnitType >= UNITTYPE_COUNT)
        return 1.0f;
    return kUnitTypeWeight[nUnitType];
}

float UNITS_GetCivUnitFactor(int nUnitType, int nCivilization)
{
    // Civilisation 0 is turned away here although the table has a row for it; that row is all 1,
    // so the result is the same. The arguments come as type, civilisation but the table is indexed
    // the other way round: type 2 with civilisation 7 reads row 7, column 2, which is 3.
    if (nUnitType < 0 || nUnitType >= UNITTYPE_COUNT || nCivilization < 1 || nCivilization >= UNIT_CIV_COUNT)
        return 1.0f;
    return kCivUnitFactor[nCivilization][nUnitType];
}

float UNITS_GetDefaultSkillFactor()
{
    return static_cast<float>(50 * 0.01 + 0.5);
}

namespace
{
// Sets bit c for each civilisation c, so a row can serve several at once: Civs({5, 6}) is 0x60,
// and ALL_CIVS & ~Civs({7}) is 0x17E. Numbers must stay within 0..31, the width of the shifted
// value.
constexpr uint32_t Civs(std::initializer_list<int> civs)
{
    uint32_t mask = 0;
    for (int c : civs)
        mask |= 1u << c;
    return mask;
}
// Bit 0 is clear, so civilisation 0 matches no row even where all are named.
constexpr uint32_t ALL_CIVS = 0x1FEu; // 1..8

// The rows below are filled by position, so a field added or moved here must be added or moved in
// every row.
struct SStatsRow
{
    // A figure kind, not a unit type: both run from 0 to 8 but are numbered apart. Missile damage,
    // for instance, stands only in the rows of kind 6, while unit type 6 is elephants.
    int32_t nKind;
    uint32_t nCivs; // bit c: civilisation c
    int32_t nReach;
    double dFront, dRear, dFlank;
    // These already include the figures' factors and must not be multiplied again. A base launch
    // speed of 75 x 1.5 = 112.5 is kept as 112.
    int32_t nAttack, nDamage, nHold, nLaunch, nDefence, nHitPoints;
    double dMass, dSpeed, dMorale;
};

// The final values (the base values times the figures' factors, truncated where integers are kept).
// The first row of the kind whose civilisations hold the figure's civilisation applies.
constexpr SStatsRow kStats[] = {
    {0, ALL_CIVS & ~Civs({7}), 38, 1, 0.8, 1, 125, 0, 0, 112, 67, 390, 700, 7.2, 3500},
    {0, Civs({7}), 38, 1, 0.9, 1, 133, 0, 0, 112, 67, 390, 700, 9.6, 3500},
    {1, ALL_CIVS, 38, 1, 0.8, 1, 125, 0, 0, 112, 60, 340, 700, 7.2, 3250},
    {2, ALL_CIVS & ~Civs({7}), 38, 1, 0.8, 1, 118, 0, 0, 112, 52, 320, 700, 7.2, 3125},
    {2, Civs({7}), 38, 1, 0.9, 1, 133, 0, 0, 112, 63, 320, 700, 9.6, 3125},
    {3, ALL_CIVS & ~Civs({6}), 32, 1, 0.6, 0.9, 86, 0, 0, 112, 41, 250, 320, 3.6, 3250},
    {3, Civs({6}), 32, 1, 0.6, 0.9, 105, 0, 0, 112, 52, 250, 320, 3.6, 3250},
    {4, Civs({1, 2}), 57, 1, 0.1, 0.6, 77, 0, 0, 112, 26, 200, 200, 4, 2250},
    {4, Civs({3}), 57, 1, 0.1, 0.6, 70, 0, 0, 112, 26, 200, 200, 4, 2750},
    {4, Civs({4}), 57, 1, 0.1, 0.6, 62, 0, 0, 112, 22, 200, 200, 4, 2250},
    {4, Civs({5}), 57, 1, 0.1, 0.6, 49, 0, 0, 112, 26, 200, 200, 4, 2250},
    {4, Civs({6}), 62, 1, 0.1, 0.12, 98, 0, 0, 112, 18, 200, 200, 4, 2250},
    {4, Civs({7}), 57, 1, 0.1, 0.6, 84, 0, 0, 112, 22, 200, 200, 4, 2250},
    {4, Civs({8}), 57, 1, 0.1, 0.6, 84, 0, 0, 112, 26, 200, 200, 4, 2250},
    {5, Civs({1}), 32, 1, 0.5, 0.85, 70, 0, 0, 112, 37, 200, 300, 3, 3000},
    {5, Civs({2}), 32, 1, 0.5, 0.75, 62, 0, 0, 112, 30, 200, 300, 3, 3000},
    {5, Civs({3}), 32, 1, 0.5, 0.85, 56, 0, 0, 112, 30, 200, 300, 3, 3000},
    {5, Civs({4}), 32, 1, 0.5, 0.85, 70, 0, 0, 112, 26, 200, 300, 3, 3000},
    {5, Civs({5}), 32, 1, 0.5, 0.75, 49, 0, 0, 112, 22, 200, 300, 3, 3000},
    {5, Civs({6}), 32, 1, 0.4, 0.7, 56, 0, 0, 112, 30, 200, 300, 3, 3000},
    {5, Civs({7}), 32, 1, 0.5, 0.85, 62, 0, 0, 112, 26, 200, 300, 3, 3000},
    {5, Civs({8}), 32, 1, 0.25, 0.65, 125, 0, 0, 112, 26, 200, 300, 3, 3000},
    {6, ALL_CIVS & ~Civs({5, 6}), 32, 1, 0.1, 0.2, 35, 90, 3, 112, 3, 200, 180, 4, 1500},
    {6, Civs({5}), 32, 1, 0.1, 0.2, 35, 150, 6, 150, 3, 200, 180, 4, 1500},
    {6, Civs({6}), 32, 1, 0.1, 0.2, 35, 180, 4, 75, 3, 200, 180, 4, 1500},
    {7, Civs({1, 4}), 38, 1, 0.8, 0.9, 70, 0, 0, 112, 30, 280, 650, 7.2, 3000},
    {7, Civs({2}), 38, 1, 0.8, 0.9, 77, 0, 0, 112, 39, 280, 650, 7.2, 3000},
    {7, Civs({3}), 38, 1, 0.8, 0.9, 105, 0, 0, 112, 33, 280, 650, 7.2, 3000},
    {7, Civs({5}), 38, 1, 0.8, 0.9, 49, 0, 0, 112, 33, 280, 650, 7.2, 3000},
    {7, Civs({6}), 38, 1, 0.8, 0.9, 98, 0, 0, 112, 41, 280, 650, 7.2, 3000},
    {7, Civs({7}), 38, 1, 0.9, 0.9, 133, 0, 0, 112, 60, 320, 650, 9.6, 3000},
    {7, Civs({8}), 38, 1, 0.8, 0.9, 77, 0, 0, 112, 30, 280, 650, 7.2, 3000},
    {8, Civs({2}), 51, 1, 0.8, 1, 280, 0, 3, 112, 82, 1000, 900, 4, 5625},
    {8, Civs({5}), 51, 1, 0.8, 1, 251, 0, 0, 112, 82, 1000, 900, 4, 5625},
};

// Pairs follow the order of EAnimRange, since the look-up copies them by index. A pair such as
// {28, 23} is a range played downwards, so first may exceed last.
struct SAnimRow
{
    int32_t nKind;
    uint32_t nCivs;
    int8_t an[ANIM_RANGE_COUNT][2]; // walk, ready, charge, run, strike 1, 2, 3, idle, death
};

// The masks of one kind don't overlap and together cover civilisations 1 to 8, so every kind from
// 0 to 8 finds a row. A new split of a kind has to keep both properties.
constexpr SAnimRow kAnims[] = {
    {0, ALL_CIVS, {{1, 10}, {1, 10}, {11, 20}, {11, 20}, {21, 30}, {21, 30}, {23, 28}, {0, 0}, {31, 40}}},
    {1, ALL_CIVS, {{1, 10}, {1, 10}, {11, 20}, {11, 20}, {21, 30}, {21, 30}, {23, 28}, {0, 0}, {31, 40}}},
    {2, ALL_CIVS, {{1, 10}, {1, 10}, {11, 20}, {11, 20}, {21, 30}, {21, 30}, {23, 28}, {0, 0}, {31, 40}}},
    {7, ALL_CIVS, {{1, 10}, {1, 10}, {11, 20}, {11, 20}, {21, 30}, {21, 30}, {23, 28}, {0, 0}, {31, 40}}},
    {3,
     Civs({1, 6}),
     {{1, 10}, {31, 40}, {11, 20}, {11, 20}, {21, 30}, {23, 28}, {28, 23}, {0, 0}, {41, 50}}},
    {3,
     Civs({2, 3, 4, 5, 7}),
     {{1, 10}, {35, 44}, {11, 20}, {1, 10}, {21, 34}, {24, 32}, {32, 25}, {0, 0}, {45, 54}}},
    {3, Civs({8}), {{1, 10}, {31, 40}, {11, 20}, {1, 10}, {21, 30}, {21, 30}, {30, 21}, {0, 0}, {41, 50}}},
    {4, ALL_CIVS, {{1, 10}, {31, 40}, {11, 20}, {11, 20}, {21, 30}, {23, 28}, {28, 23}, {0, 0}, {41, 50}}},
    {5, Civs({1}), {{1, 10}, {35, 44}, {11, 20}, {11, 20}, {21, 34}, {23, 31}, {25, 31}, {0, 0}, {45, 54}}},
    {5,
     Civs({2, 3, 4, 5, 6, 7}),
     {{1, 10}, {35, 44}, {11, 20}, {1, 10}, {21, 34}, {24, 32}, {32, 25}, {0, 0}, {45, 54}}},
    {5, Civs({8}), {{1, 10}, {31, 40}, {11, 20}, {1, 10}, {21, 30}, {21, 30}, {30, 21}, {0, 0}, {41, 50}}},
    {6, ALL_CIVS, {{1, 10}, {1, 10}, {1, 10}, {1, 10}, {11, 22}, {11, 20}, {11, 20}, {0, 0}, {23, 32}}},
    {8, ALL_CIVS, {{0, 9}, {0, 9}, {0, 9}, {0, 9}, {20, 34}, {20, 34}, {20, 34}, {0, 0}, {10, 19}}},
};
} // namespace

int UNITS_GetUnitStatsRowCount()
{
    // Worked out from the array itself, so it follows when rows are added or removed.
    return static_cast<int>(sizeof(kStats) / sizeof(kStats[0]));
}

EUnitStatsLookup UNITS_GetUnitStats(int nKind, int nCivilization, SUnitStats* pStats)
{
    // Tested before the loop because shifting by a negative or too large civilisation would be
    // undefined. A null pStats gives the same result code as a bad civilisation, and nothing is
    // written in either case.
    if (pStats == nullptr || nCivilization < 1 || nCivilization > 8)
        return UNITSTATS_BAD_CIVILIZATION;
    for (const SStatsRow& row : kStats)
    {
        // For kind 2 and civilisation 7 the first row of the kind has mask 0x17E, which lacks bit
        // 7 (0x80), so the walk goes on to the next row, whose mask is 0x80.
        if (row.nKind != nKind || (row.nCivs & (1u << nCivilization)) == 0)
            continue;
        // Copied field by field, because the row and SUnitStats are separate types; a new
        // statistic needs a line here as well as a column in the table.
        pStats->nMeleeReach = row.nReach;
        pStats->dFrontArmour = row.dFront;
        pStats->dRearArmour = row.dRear;
        pStats->dFlankArmour = row.dFlank;
        pStats->nAttack = row.nAttack;
        pStats->nMissileDamage = row.nDamage;
        pStats->nReleaseHold = row.nHold;
        pStats->nLaunchSpeed = row.nLaunch;
        pStats->nDefence = row.nDefence;
        pStats->nMaxHitPoints = row.nHitPoints;
        pStats->dMass = row.dMass;
        pStats->dMaxSpeed = row.dSpeed;
        pStats->dMorale = row.dMorale;
        return UNITSTATS_FOUND;
    }
    *pStats = SUnitStats(); // zero statistics, launch speed 112
    // Reached by kind 8 for civilisations other than 2 and 5, and by any kind outside 0..8.
    return UNITSTATS_NO_ENTRY;
}

bool UNITS_GetAnimationRanges(int nKind, int nCivilization, SAnimRange aRanges[ANIM_RANGE_COUNT])
{
    // Cleared before the search, so a failed look-up leaves zeros and not the caller's old ranges.
    // The array bound in the parameter is not enforced: the caller must supply room for
    // ANIM_RANGE_COUNT entries.
    for (int i = 0; i < ANIM_RANGE_COUNT; ++i)
        aRanges[i] = SAnimRange();
    // Replaced before the shift below, which needs a valid bit number. Kind 5 with civilisation 0
    // thus gets the row of civilisation 1, whose ready range is 35 to 44.
    if (nCivilization < 1 || nCivilization > 8)
        nCivilization = 1;
    for (const SAnimRow& row : kAnims)
    {
        if (row.nKind != nKind || (row.nCivs & (1u << nCivilization)) == 0)
            continue;
        for (int i = 0; i < ANIM_RANGE_COUNT; ++i)
        {
            aRanges[i].nFirst = row.an[i][0];
            aRanges[i].nLast = row.an[i][1];
        }
        return true;
    }
    return false;
}
