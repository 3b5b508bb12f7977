#include "battle/UnitTypes.h"

namespace
{
constexpr int CIV_COUNT = 9; // 0 none, 1..8

// Indexed by unit type 0..8.
constexpr float kUnitTypeWeight[UNITTYPE_COUNT] = {1.0f, 1.5f, 4.0f, 1.0f, 1.0f, 1.0f, 60.0f, 1.0f, 200.0f};

// Indexed by [civilisation][unit type].
constexpr float kCivUnitFactor[CIV_COUNT][UNITTYPE_COUNT] = {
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
    if (nUnitType < 0 || nUnitType >= UNITTYPE_COUNT)
        return 1.0f;
    return kUnitTypeWeight[nUnitType];
}

float UNITS_GetCivUnitFactor(int nUnitType, int nCivilization)
{
    if (nUnitType < 0 || nUnitType >= UNITTYPE_COUNT || nCivilization < 1 || nCivilization >= CIV_COUNT)
        return 1.0f;
    return kCivUnitFactor[nCivilization][nUnitType];
}
