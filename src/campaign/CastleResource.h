// CCastleResource: what a city holds besides its buildings and persons — population, treasury and
// reserved gold, income per head, supplies, the reserve of soldiers of each unit type with its limit,
// and the counters of completed buildings. Embedded in every city record (campaign/Castle.h).
//
// Record (version 12, little-endian; older versions 1 to 11 are read, see VisitRecord):
// version, spare double S, 10 flag bytes, horse-archer pair, double A, archers (count, limit),
// double B, arenas built, spare L, cavalry (count, limit), double C, chariots (count, limit),
// double E, catapults (limit, count), elephants (count, limit), treasury, income per head,
// heavy infantry (count, limit), libraries built, light infantry (count, limit), markets built,
// population, spare K, spares M and N, barracks built, stables built, slot-5 counter, ships count,
// double H, double D, ships limit, spare O, reserved gold, supplies.
#pragma once

#include "base/RecordFields.h"

#include <cstdint>

class CMyFile;

class CCastleResource
{
public:
    static constexpr const char* RECORD_NAME = "CCastleResource";
    static constexpr int32_t WRITE_VERSION = 12;
    static constexpr int32_t OLDEST_VERSION = 1;
    static constexpr int FLAG_COUNT = 10;
    static constexpr int32_t MIN_POPULATION_AFTER_REDUCE = 100;

    CCastleResource() = default;
    CCastleResource(const CCastleResource&) = default;
    CCastleResource& operator=(const CCastleResource&) = default;
    virtual ~CCastleResource() = default;

    // Sets the reserve limits from a total (the population in the turn): x = total * 0.05;
    // light infantry, heavy infantry and archers trunc(x), cavalry trunc(x * 0.25), the horse-archer
    // limit trunc(x * 0.1), chariots trunc(x * 0.04), catapults trunc(x * 0.05), elephants
    // trunc(x * 0.02), ships trunc(x * 0.01). Counts are not changed.
    void InitFromTotal(int32_t nTotal);

    // Unweighted: heavy infantry + light infantry + elephants + cavalry + archers (+ ships).
    // Weighted: sum over those types of weight * civilisation factor * count (single precision),
    // rounded half up. A civilisation outside 1..8 has every factor 1.
    int GetStrength(bool bWeighted, bool bWithShips, int nCivilization) const;

    // Scales the city down by a fraction 0 < f < 1 (revolt losses): population (at least 100),
    // income per head, treasury, reserved gold and doubles A, B, C, E, F, G, I, J by 1 - f.
    // Reserve counts stay. A fraction outside (0, 1) changes nothing.
    void Reduce(double dFraction);

    // Reserve of a unit type (0..8): the count and the limit. Horse archers (3) answer the
    // horse-archer pair; an unknown type answers 0 and is not stored.
    int32_t GetReserveCount(int nUnitType) const;
    int32_t GetReserveLimit(int nUnitType) const;
    void SetReserveCount(int nUnitType, int32_t nCount);
    void SetReserveLimit(int nUnitType, int32_t nLimit);

    // Writes version 12. True when every byte was written.
    bool Write(CMyFile& file);
    // Reads versions 1 to 12. The version found is stored in the version member. An unknown version
    // or a record cut short fails: false, and every other member keeps its value.
    bool Read(CMyFile& file);

    // Older versions hold words and doubles that nothing keeps any more: a word after the stables
    // counter (versions 2 to 9), five values after the ships count and one before the ships limit
    // (versions 3 and 4 to 10; doubles from version 7, words before), a word after the ships limit
    // (versions 5 to 11).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(WRITE_VERSION, OLDEST_VERSION, self.m_nVersion...);
        v("spare S", self.m_dSpareS...);
        v("flags", self.m_aFlags...);
        v("horse-archer count", self.m_nHorseArcherCount...);
        v("horse-archer limit", self.m_nHorseArcherLimit...);
        v("double A", self.m_dA...);
        v("archer count", self.m_nArcherCount...);
        v("archer limit", self.m_nArcherLimit...);
        v("double B", self.m_dB...);
        v("arenas built", self.m_nArenasBuilt...);
        v("spare L", self.m_nSpareL...);
        v("cavalry count", self.m_nCavalryCount...);
        v("cavalry limit", self.m_nCavalryLimit...);
        v("double C", self.m_dC...);
        v("chariot count", self.m_nChariotCount...);
        v("chariot limit", self.m_nChariotLimit...);
        v("double E", self.m_dE...);
        v("catapult limit", self.m_nCatapultLimit...);
        v("catapult count", self.m_nCatapultCount...);
        v("elephant count", self.m_nElephantCount...);
        v("elephant limit", self.m_nElephantLimit...);
        v("treasury", self.m_nTreasury...);
        v("income per head", self.m_dIncomePerHead...);
        v("heavy infantry count", self.m_nHeavyInfantryCount...);
        v("heavy infantry limit", self.m_nHeavyInfantryLimit...);
        v("libraries built", self.m_nLibrariesBuilt...);
        v("light infantry count", self.m_nLightInfantryCount...);
        v("light infantry limit", self.m_nLightInfantryLimit...);
        v("markets built", self.m_nMarketsBuilt...);
        v("population", self.m_nPopulation...);
        v("spare K", self.m_nSpareK...);
        v("spare M", self.m_nSpareM...);
        v("spare N", self.m_nSpareN...);
        v("barracks built", self.m_nBarracksBuilt...);
        v("stables built", self.m_nStablesBuilt...);
        const uint32_t nOldValue = v.Since(7) ? 8 : 4;
        if (v.Since(2))
        {
            if (!v.Since(10))
                v.Skip("old word", 4);
            v("slot-5 counter", self.m_nSlot5Counter...);
        }
        if (v.Since(3))
        {
            v("ships count", self.m_nShipCount...);
            if (!v.Since(11))
                v.Skip("old values", 5 * nOldValue);
            v("double H", self.m_dH...);
            v("double D", self.m_dD...);
        }
        if (v.Since(4))
        {
            if (!v.Since(11))
                v.Skip("old value", nOldValue);
            v("ships limit", self.m_nShipLimit...);
            if (v.Since(5) && !v.Since(12))
                v.Skip("old word", 4);
        }
        if (v.Since(6))
            v("spare O", self.m_nSpareO...);
        if (v.Since(8))
            v("reserved gold", self.m_nReservedGold...);
        if (v.Since(9))
            v("supplies", self.m_nSupplies...);
    }

    // ---- members, in declaration order ---------------------------------------------------------
    double m_dSpareS = 0.0;
    uint8_t m_aFlags[FLAG_COUNT] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int32_t m_nHorseArcherCount = 0; // soldiers of disbanded horse-archer generals
    int32_t m_nHorseArcherLimit = 0;
    double m_dA = 0.0;
    int32_t m_nArcherCount = 0;
    int32_t m_nArcherLimit = 0;
    double m_dB = 0.0;
    int32_t m_nCavalryCount = 0;
    int32_t m_nCavalryLimit = 0;
    double m_dC = 0.0;
    double m_dD = 0.0;
    int32_t m_nChariotCount = 0;
    int32_t m_nChariotLimit = 0;
    double m_dE = 0.0;
    int32_t m_nCatapultLimit = 0;
    int32_t m_nCatapultCount = 0;
    double m_dF = 0.0; // not saved
    int32_t m_nElephantCount = 0;
    int32_t m_nElephantLimit = 0;
    double m_dG = 0.0; // not saved
    double m_dH = 0.0;
    int32_t m_nTreasury = 0;
    int32_t m_nReservedGold = 0;
    double m_dIncomePerHead = 0.0;
    int32_t m_nHeavyInfantryCount = 0;
    int32_t m_nHeavyInfantryLimit = 0;
    double m_dI = 0.0; // not saved
    int32_t m_nLightInfantryCount = 0;
    int32_t m_nLightInfantryLimit = 0;
    double m_dJ = 0.0; // not saved
    int32_t m_nShipCount = 0;
    int32_t m_nShipLimit = 0;
    int32_t m_nMarketsBuilt = 0;
    int32_t m_nPopulation = 0;
    int32_t m_nSpareK = 0;
    int32_t m_nLibrariesBuilt = 0;
    int32_t m_nArenasBuilt = 0;
    int32_t m_nSpareL = 0;
    int32_t m_nSpareM = 0;
    int32_t m_nSpareN = 0;
    int32_t m_nBarracksBuilt = 0;
    int32_t m_nStablesBuilt = 0;
    int32_t m_nSlot5Counter = 1;
    int32_t m_nSpareO = 0;
    int32_t m_nSupplies = 70;
    int32_t m_nVersion = 0;

private:
    int32_t* ReserveCountField(int nUnitType);
    int32_t* ReserveLimitField(int nUnitType);
};
