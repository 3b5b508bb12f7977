/*
 * Derives a city's reserve limits from a total, measures the strength of its reserve, shrinks its
 * economy after losses, and loads or saves the record. Counts and limits are separate sets of
 * members: InitFromTotal writes limits only, GetStrength reads counts only, and Reduce touches
 * neither. Access by unit type goes through two lookup functions that yield a pointer to the
 * matching member. Scaled integers pass through TruncLimit, so extreme values saturate.
 */
#include "campaign/CastleResource.h"

#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "people/UnitTypes.h"

#include <cmath>

namespace
{
// Truncation toward zero of a limit computed in double; values beyond the int range saturate.
int32_t TruncLimit(double x)
{
    // The negated test also catches NaN, which fails every comparison; x != x then picks it out
    // and gives 0. Casting an out-of-range double to int32_t is undefined, so both bounds must be
    // checked before the cast.
    if (!(x > -2147483648.0))
        return x != x ? 0 : INT32_MIN;
    if (x >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(x);
}

} // namespace

void CCastleResource::InitFromTotal(int32_t nTotal)
{
    // A total of 1000 gives x = 50: infantry and archers 50 each, cavalry 12 (from 12.5), horse
    // archers 5, chariots 2, catapults 2 (from 2.5), elephants 1 and ships 0 (from 0.5).
    const double x = nTotal * 0.05;
    m_nLightInfantryLimit = TruncLimit(x);
    m_nHeavyInfantryLimit = TruncLimit(x);
    m_nArcherLimit = TruncLimit(x);
    m_nCavalryLimit = TruncLimit(x * 0.25);
    m_nHorseArcherLimit = TruncLimit(x * 0.1);
    m_nChariotLimit = TruncLimit(x * 0.04);
    m_nCatapultLimit = TruncLimit(x * 0.05);
    m_nElephantLimit = TruncLimit(x * 0.02);
    m_nShipLimit = TruncLimit(x * 0.01);
}

int CCastleResource::GetStrength(bool bWeighted, bool bWithShips, int nCivilization) const
{
    // Neither branch counts horse archers, chariots or catapults. The civilisation matters only to
    // the weighted branch.
    if (!bWeighted)
    {
        // Summed in 64 bits and saturated: counts come from files.
        int64_t sum = int64_t{m_nHeavyInfantryCount} + m_nLightInfantryCount + m_nElephantCount + m_nCavalryCount +
                      m_nArcherCount;
        if (bWithShips)
            sum += m_nShipCount;
        if (sum > INT32_MAX)
            return INT32_MAX;
        if (sum < INT32_MIN)
            return INT32_MIN;
        return static_cast<int>(sum);
    }

    // k = CPerson::SkillToFactor(50) = 50 * 0.01 + 0.5 = 1.0: the average skill of reserve troops.
    const float k = 1.0f;
    struct Entry
    {
        int type;
        int32_t count;
    };
    // The order of the entries is part of the result: single-precision addition rounds at each
    // step, so reordering them can change the sum.
    const Entry entries[] = {{UNITTYPE_HEAVY_INFANTRY, m_nHeavyInfantryCount},
                             {UNITTYPE_LIGHT_INFANTRY, m_nLightInfantryCount},
                             {UNITTYPE_CAVALRY, m_nCavalryCount},
                             {UNITTYPE_ARCHERS, m_nArcherCount},
                             {UNITTYPE_ELEPHANTS, m_nElephantCount},
                             {UNITTYPE_SHIPS, m_nShipCount}};
    float sum = 0.0f;
    for (const Entry& e : entries)
    {
        if (e.type == UNITTYPE_SHIPS && !bWithShips)
            continue;
        const float weight = UNITS_GetUnitTypeWeight(e.type);
        const float factor = UNITS_GetCivUnitFactor(e.type, nCivilization);
        const float term = weight * factor * static_cast<float>(e.count) * k;
        sum = sum + term;
    }
    return WLIB_RoundF(sum);
}

void CCastleResource::Reduce(double dFraction)
{
    // Written as a negation so that NaN is rejected too.
    if (!(dFraction > 0.0 && dFraction < 1.0))
        return;
    const double b = 1.0 - dFraction;
    // With a fraction of 0.25, a population of 1000 becomes 750, while 120 becomes 90 and is
    // raised to 100.
    int32_t population = TruncLimit(m_nPopulation * b);
    m_nPopulation = population < MIN_POPULATION_AFTER_REDUCE ? MIN_POPULATION_AFTER_REDUCE : population;
    m_dIncomePerHead *= b;
    // Truncation is toward zero, so a negative treasury of -101 scaled by 0.75 becomes -75.
    m_nTreasury = TruncLimit(m_nTreasury * b);
    m_nReservedGold = TruncLimit(m_nReservedGold * b);
    m_dA *= b;
    m_dB *= b;
    m_dC *= b;
    m_dE *= b;
    m_dF *= b;
    m_dG *= b;
    m_dI *= b;
    m_dJ *= b;
}

// Maps a unit type to its member inside this object, or null for a type without one, including -1.
// Getter and setter share this switch, so they cannot disagree about the member.
int32_t* CCastleResource::ReserveCountField(int nUnitType)
{
    switch (nUnitType)
    {
    case UNITTYPE_LIGHT_INFANTRY: return &m_nLightInfantryCount;
    case UNITTYPE_HEAVY_INFANTRY: return &m_nHeavyInfantryCount;
    case UNITTYPE_CAVALRY: return &m_nCavalryCount;
    case UNITTYPE_HORSE_ARCHERS: return &m_nHorseArcherCount;
    case UNITTYPE_ARCHERS: return &m_nArcherCount;
    case UNITTYPE_CHARIOTS: return &m_nChariotCount;
    case UNITTYPE_ELEPHANTS: return &m_nElephantCount;
    case UNITTYPE_CATAPULTS: return &m_nCatapultCount;
    case UNITTYPE_SHIPS: return &m_nShipCount;
    default: return nullptr;
    }
}

int32_t* CCastleResource::ReserveLimitField(int nUnitType)
{
    switch (nUnitType)
    {
    case UNITTYPE_LIGHT_INFANTRY: return &m_nLightInfantryLimit;
    case UNITTYPE_HEAVY_INFANTRY: return &m_nHeavyInfantryLimit;
    case UNITTYPE_CAVALRY: return &m_nCavalryLimit;
    case UNITTYPE_HORSE_ARCHERS: return &m_nHorseArcherLimit;
    case UNITTYPE_ARCHERS: return &m_nArcherLimit;
    case UNITTYPE_CHARIOTS: return &m_nChariotLimit;
    case UNITTYPE_ELEPHANTS: return &m_nElephantLimit;
    case UNITTYPE_CATAPULTS: return &m_nCatapultLimit;
    case UNITTYPE_SHIPS: return &m_nShipLimit;
    default: return nullptr;
    }
}

int32_t CCastleResource::GetReserveCount(int nUnitType) const
{
    // The cast lets a const getter reuse the non-const lookup; the result is only read.
    const int32_t* p = const_cast<CCastleResource*>(this)->ReserveCountField(nUnitType);
    return p ? *p : 0;
}

int32_t CCastleResource::GetReserveLimit(int nUnitType) const
{
    const int32_t* p = const_cast<CCastleResource*>(this)->ReserveLimitField(nUnitType);
    return p ? *p : 0;
}

void CCastleResource::SetReserveCount(int nUnitType, int32_t nCount)
{
    // The count is stored as given, without comparing it with the limit.
    if (int32_t* p = ReserveCountField(nUnitType))
        *p = nCount;
}

void CCastleResource::SetReserveLimit(int nUnitType, int32_t nLimit)
{
    // Lowering a limit does not trim the count, and the next InitFromTotal overwrites the value
    // set here.
    if (int32_t* p = ReserveLimitField(nUnitType))
        *p = nLimit;
}

bool CCastleResource::Write(CMyFile& file)
{
    return RECORD_Write(*this, file);
}

bool CCastleResource::Read(CMyFile& file)
{
    const SRecordRead read = RECORD_Read(*this, file);
    // A version 13 record, for example, returns false but leaves 13 in m_nVersion, so the caller
    // can tell which version was refused. If no version was found, this assignment is skipped.
    if (!read && read.bVersionFound)
        m_nVersion = read.nVersion; // the version found, even one that is refused
    return read;
}
