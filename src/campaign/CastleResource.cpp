#include "campaign/CastleResource.h"

#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "people/UnitTypes.h"
#include "campaign/CastleRecordReader.h"

#include <cmath>

namespace
{
// Truncation toward zero of a limit computed in double; values beyond the int range saturate.
int32_t TruncLimit(double x)
{
    if (!(x > -2147483648.0))
        return x != x ? 0 : INT32_MIN;
    if (x >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(x);
}

} // namespace

void CCastleResource::InitFromTotal(int32_t nTotal)
{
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
    if (!(dFraction > 0.0 && dFraction < 1.0))
        return;
    const double b = 1.0 - dFraction;
    int32_t population = TruncLimit(m_nPopulation * b);
    m_nPopulation = population < MIN_POPULATION_AFTER_REDUCE ? MIN_POPULATION_AFTER_REDUCE : population;
    m_dIncomePerHead *= b;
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
    if (int32_t* p = ReserveCountField(nUnitType))
        *p = nCount;
}

void CCastleResource::SetReserveLimit(int nUnitType, int32_t nLimit)
{
    if (int32_t* p = ReserveLimitField(nUnitType))
        *p = nLimit;
}

bool CCastleResource::Write(CMyFile& file)
{
    m_nVersion = WRITE_VERSION;
    bool ok = file.Write(m_nVersion);
    ok = file.Write(m_dSpareS) && ok;
    ok = file.Write(m_aFlags, FLAG_COUNT) && ok;
    ok = file.Write(m_nHorseArcherCount) && ok;
    ok = file.Write(m_nHorseArcherLimit) && ok;
    ok = file.Write(m_dA) && ok;
    ok = file.Write(m_nArcherCount) && ok;
    ok = file.Write(m_nArcherLimit) && ok;
    ok = file.Write(m_dB) && ok;
    ok = file.Write(m_nArenasBuilt) && ok;
    ok = file.Write(m_nSpareL) && ok;
    ok = file.Write(m_nCavalryCount) && ok;
    ok = file.Write(m_nCavalryLimit) && ok;
    ok = file.Write(m_dC) && ok;
    ok = file.Write(m_nChariotCount) && ok;
    ok = file.Write(m_nChariotLimit) && ok;
    ok = file.Write(m_dE) && ok;
    ok = file.Write(m_nCatapultLimit) && ok;
    ok = file.Write(m_nCatapultCount) && ok;
    ok = file.Write(m_nElephantCount) && ok;
    ok = file.Write(m_nElephantLimit) && ok;
    ok = file.Write(m_nTreasury) && ok;
    ok = file.Write(m_dIncomePerHead) && ok;
    ok = file.Write(m_nHeavyInfantryCount) && ok;
    ok = file.Write(m_nHeavyInfantryLimit) && ok;
    ok = file.Write(m_nLibrariesBuilt) && ok;
    ok = file.Write(m_nLightInfantryCount) && ok;
    ok = file.Write(m_nLightInfantryLimit) && ok;
    ok = file.Write(m_nMarketsBuilt) && ok;
    ok = file.Write(m_nPopulation) && ok;
    ok = file.Write(m_nSpareK) && ok;
    ok = file.Write(m_nSpareM) && ok;
    ok = file.Write(m_nSpareN) && ok;
    ok = file.Write(m_nBarracksBuilt) && ok;
    ok = file.Write(m_nStablesBuilt) && ok;
    ok = file.Write(m_nSlot5Counter) && ok;
    ok = file.Write(m_nShipCount) && ok;
    ok = file.Write(m_dH) && ok;
    ok = file.Write(m_dD) && ok;
    ok = file.Write(m_nShipLimit) && ok;
    ok = file.Write(m_nSpareO) && ok;
    ok = file.Write(m_nReservedGold) && ok;
    ok = file.Write(m_nSupplies) && ok;
    return ok;
}

bool CCastleResource::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version))
        return false;
    m_nVersion = version;
    if (version < OLDEST_VERSION || version > WRITE_VERSION)
        return false;

    // Read into a copy so that a record cut short leaves this one as it was.
    CCastleResource r(*this);
    CCastleRecordReader in(file);
    const int v = version;
    in.Get(r.m_dSpareS);
    in.Get(r.m_aFlags);
    in.Get(r.m_nHorseArcherCount);
    in.Get(r.m_nHorseArcherLimit);
    in.Get(r.m_dA);
    in.Get(r.m_nArcherCount);
    in.Get(r.m_nArcherLimit);
    in.Get(r.m_dB);
    in.Get(r.m_nArenasBuilt);
    in.Get(r.m_nSpareL);
    in.Get(r.m_nCavalryCount);
    in.Get(r.m_nCavalryLimit);
    in.Get(r.m_dC);
    in.Get(r.m_nChariotCount);
    in.Get(r.m_nChariotLimit);
    in.Get(r.m_dE);
    in.Get(r.m_nCatapultLimit);
    in.Get(r.m_nCatapultCount);
    in.Get(r.m_nElephantCount);
    in.Get(r.m_nElephantLimit);
    in.Get(r.m_nTreasury);
    in.Get(r.m_dIncomePerHead);
    in.Get(r.m_nHeavyInfantryCount);
    in.Get(r.m_nHeavyInfantryLimit);
    in.Get(r.m_nLibrariesBuilt);
    in.Get(r.m_nLightInfantryCount);
    in.Get(r.m_nLightInfantryLimit);
    in.Get(r.m_nMarketsBuilt);
    in.Get(r.m_nPopulation);
    in.Get(r.m_nSpareK);
    in.Get(r.m_nSpareM);
    in.Get(r.m_nSpareN);
    in.Get(r.m_nBarracksBuilt);
    in.Get(r.m_nStablesBuilt);
    if (v >= 2)
    {
        if (v <= 9)
            in.Drop<int32_t>(); // a word after the stables counter, versions 2 to 9
        in.Get(r.m_nSlot5Counter);
    }
    if (v >= 3)
    {
        in.Get(r.m_nShipCount);
        if (v <= 10)
        {
            // Five values after the ships count: doubles from version 7, words before.
            for (int i = 0; i < 5; ++i)
            {
                if (v >= 7)
                    in.Drop<double>();
                else
                    in.Drop<int32_t>();
            }
        }
        in.Get(r.m_dH);
        in.Get(r.m_dD);
    }
    if (v >= 4)
    {
        if (v <= 10)
        {
            if (v >= 7)
                in.Drop<double>();
            else
                in.Drop<int32_t>();
        }
        in.Get(r.m_nShipLimit);
        if (v >= 5 && v <= 11)
            in.Drop<int32_t>();
    }
    if (v >= 6)
        in.Get(r.m_nSpareO);
    if (v >= 8)
        in.Get(r.m_nReservedGold);
    if (v >= 9)
        in.Get(r.m_nSupplies);

    if (!in.Ok())
        return false;
    *this = r;
    return true;
}
