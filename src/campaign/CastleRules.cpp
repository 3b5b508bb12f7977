#include "campaign/CastleRules.h"

#include "people/UnitTypes.h"

namespace
{
constexpr int kFallbackSupplyCost = 4;

// Upkeep per soldier, [civilisation][unit type]. China's 7 and Gaul's 1 are the rounded 7.2 and 1.0.
constexpr int kSupplyCost[CIV_COUNT][UNITTYPE_COUNT] = {
    {4, 4, 4, 4, 4, 4, 4, 4, 4},           // none: the fallback everywhere
    {4, 8, 40, 24, 4, 100, 200, 240, 720},  // Rome
    {4, 8, 40, 24, 4, 100, 200, 240, 360},  // Carthage: cheaper ships
    {4, 8, 30, 24, 4, 100, 200, 240, 720},  // Persia: cheaper cavalry
    {4, 8, 40, 24, 2, 100, 200, 240, 720},  // Egypt: cheaper archers
    {4, 8, 40, 24, 4, 100, 200, 240, 720},  // India
    {4, 7, 40, 24, 4, 100, 200, 240, 720},  // China: cheaper heavy infantry
    {4, 8, 120, 120, 4, 100, 200, 240, 720}, // Mongolia: dearer horsemen
    {1, 8, 40, 24, 4, 100, 200, 240, 720},  // Gaul: cheaper light infantry
};

// Land unit types 0..7 a civilisation may recruit (ships depend on the harbour alone).
// Carthage and India: everything but horse archers, chariots and catapults (elephants included).
constexpr bool kRecruitWide[8] = {true, true, true, false, true, false, true, false};
// Every other civilisation: light and heavy infantry, cavalry and archers.
constexpr bool kRecruitNarrow[8] = {true, true, true, false, true, false, false, false};

constexpr int kDivisionSize[UNITTYPE_COUNT] = {80, 80, 40, 40, 80, 3, 3, 1, 1};

constexpr double kArmySupplyFactor[CIV_COUNT] = {0.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.05, 0.25};

// [philosophy 1..10][aspect 0..7]; row 0 (none) is never read.
constexpr double kPhilosophyAspect[PHILOSOPHY_COUNT][ASPECT_COUNT] = {
    {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},      // none
    {0.5, 1.0, 0.75, 0.75, 1.0, 2.0, 1.0, 1.0},    // militarism
    {2.0, 1.0, 1.0, 1.0, 0.25, 0.75, 1.0, 1.0},    // agrarianism
    {1.0, 1.0, 1.0, 2.0, 1.0, 1.0, 1.0, 0.25},     // mercantilism
    {1.0, 0.5, 1.5, 0.5, 1.0, 1.0, 1.0, 1.5},      // confucianism
    {0.25, 1.75, 1.0, 1.0, 1.5, 1.0, 1.0, 0.5},    // legalism
    {2.0, 0.5, 0.5, 1.0, 1.0, 1.0, 1.0, 1.0},      // epicureanism
    {1.75, 1.0, 1.0, 0.75, 1.0, 1.0, 1.0, 0.5},    // taoism
    {1.0, 0.5, 1.0, 1.0, 2.0, 0.5, 1.0, 1.0},      // cynicism
    {2.0, 0.75, 1.0, 0.25, 1.0, 1.25, 1.0, 1.0},   // buddhism
    {1.0, 0.75, 1.0, 0.75, 1.0, 1.0, 1.0, 1.5},    // stoicism
};
} // namespace

int CASTLE_NormalizeCivilization(int nCivilization)
{
    return nCivilization >= CIV_ROME && nCivilization <= CIV_GAUL ? nCivilization : CIV_NONE;
}

int CASTLE_GetUnitSupplyCost(int nUnitType, int nCivilization)
{
    if (nUnitType == UNITTYPE_NONE)
        return 0;
    if (nUnitType < 0 || nUnitType >= UNITTYPE_COUNT)
        return kFallbackSupplyCost;
    return kSupplyCost[CASTLE_NormalizeCivilization(nCivilization)][nUnitType];
}

bool CASTLE_CanRecruitUnitType(int nUnitType, int nCivilization, bool bHasHarbour)
{
    if (nUnitType == UNITTYPE_NONE)
        return true;
    if (nUnitType == UNITTYPE_SHIPS)
        return bHasHarbour;
    if (nUnitType < 0 || nUnitType > UNITTYPE_SHIPS)
        return false;
    const int civ = CASTLE_NormalizeCivilization(nCivilization);
    if (civ == CIV_NONE)
        return false;
    if (civ == CIV_CARTHAGE || civ == CIV_INDIA)
        return kRecruitWide[nUnitType];
    return kRecruitNarrow[nUnitType];
}

int CASTLE_GetDivisionSize(int nUnitType)
{
    if (nUnitType < 0 || nUnitType >= UNITTYPE_COUNT)
        return CASTLE_NORMAL_DIVISION_SIZE;
    return kDivisionSize[nUnitType];
}

double CASTLE_GetArmyFlagsFactor(int32_t nFlags)
{
    switch (nFlags & 0xF)
    {
    case 1: return 0.9;
    case 3: return 0.8;
    case 5: return 1.0;
    case 7: return 0.7;
    case 11: return 0.35;
    case 15: return 0.0;
    default: return 1.0;
    }
}

double CASTLE_GetArmySupplyFactor(int nCivilization)
{
    return kArmySupplyFactor[CASTLE_NormalizeCivilization(nCivilization)];
}

double CASTLE_GetPhilosophyAspectFactor(int nPhilosophy, int nAspect)
{
    if (nPhilosophy < PHILOSOPHY_MILITARISM || nPhilosophy > PHILOSOPHY_STOICISM)
        return 1.0;
    if (nAspect < 0 || nAspect >= ASPECT_COUNT)
        return 0.5;
    return kPhilosophyAspect[nPhilosophy][nAspect];
}

double CASTLE_GetPhilosophyFactor(const double (&adShares)[PHILOSOPHY_COUNT], int nAspect)
{
    double sum = 0.0;
    double weighted = 0.0;
    for (int i = 0; i < PHILOSOPHY_COUNT; ++i)
    {
        sum += adShares[i];
        weighted += adShares[i] * CASTLE_GetPhilosophyAspectFactor(i, nAspect);
    }
    if (!(sum > 0.0))
        return 0.5;
    return weighted / sum;
}

int CASTLE_GetQuarterOf(int nValue)
{
    if (nValue >= 0 && nValue <= 25)
        return 1;
    if (nValue >= 26 && nValue <= 50)
        return 2;
    if (nValue >= 51 && nValue <= 75)
        return 3;
    if (nValue >= 76 && nValue <= 100)
        return 4;
    return 1;
}
