// CCastleList: an ordered list of city pointers (duplicates are not prevented; elements stay in
// insertion order). The campaign's list owns every city of the campaign; every other list (a nation's
// cities, dialogs, scratch lists of the turn) only refers to cities.
//
// The list never deletes a city on its own: only Clear(true) deletes the cities it holds; the
// destructor and Clear(false) only forget them.
//
// Record (inside the campaign record): int32 version 1, int32 count, then each city's record
// (campaign/Castle.h) in list order.
//
// Sums over populations are formed in 64 bits: population times happiness or unrest overflows 32 bits
// with real populations.
#pragma once

#include "base/RecordFields.h"

#include <cstdint>
#include <vector>

class CMyFile;
class CCastle;
class CNation;
class CPerson;
class CWorldArmy;
class CPt2i;

class CCastleList
{
public:
    static constexpr const char* RECORD_NAME = "CCastleList";
    static constexpr int32_t VERSION = 1;
    // Sane bound on the cities one record may hold.
    static constexpr int32_t MAX_READ_COUNT = 100000;
    // Nation id that selects every city.
    static constexpr int32_t ALL_NATIONS = -1;

    using List = std::vector<CCastle*>;

    CCastleList() = default;
    CCastleList(const CCastleList&) = default; // copies the references
    CCastleList& operator=(const CCastleList&) = default;
    virtual ~CCastleList(); // forgets the cities

    // ---- record ---------------------------------------------------------------------------------
    // Appends the record's cities. A version other than 1 fails with nothing read further; so does a
    // count the file cannot hold or a city record that fails to read — then no city of the record is
    // appended (those already read are deleted), so a damaged campaign never loads half its cities.
    virtual bool Read(CMyFile& file);
    // Version 1, the count and every city. False when a write failed.
    virtual bool Write(CMyFile& file) const;

    // A city record takes far more than 8 bytes; 8 (its version and one more field) is a safe lower
    // bound for the count check. The cities read are appended.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(VERSION, VERSION);
        v.List("city", RecordCount{MAX_READ_COUNT, 8, ERecordListCommit::Append}, self.m_list...);
    }

    // ---- membership -----------------------------------------------------------------------------
    // With the flag, deletes every city (virtual destructor); then empties the list.
    void Clear(bool bDeleteElements = false);
    void Add(CCastle* pCity) { m_list.push_back(pCity); }
    // Removes from this list every city of the other list.
    void RemoveAll(const CCastleList& other);
    // Removes every occurrence of the city; false when it was not in the list.
    bool Remove(const CCastle* pCity);
    bool Contains(const CCastle* pCity) const;

    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }

    // ---- look-ups -------------------------------------------------------------------------------
    CCastle* FindById(int32_t nId) const;
    // The n-th city counting from 1; null below 1 or beyond the count.
    CCastle* GetAt(int n) const;
    // The nation's city with the largest population (the first wins ties); null when none.
    CCastle* FindMostPopulous(int32_t nNationId) const;
    // The first city whose id is the nation's capital id; null for no nation or no such city.
    CCastle* FindCapital(const CNation* pNation) const;
    // The city after / before the given one, wrapping around; null when it is not in the list.
    CCastle* GetNext(const CCastle* pCity) const;
    CCastle* GetPrevious(const CCastle* pCity) const;

    // ---- sums and averages (nation id -1: every city) -------------------------------------------
    int64_t GetTotalCulture() const;
    int64_t GetTotalPopulation(int32_t nNationId = ALL_NATIONS) const;
    // sum(population * happiness) / sum(population); 0 for a selection without population.
    double GetAverageHappiness(int32_t nNationId = ALL_NATIONS) const;
    // sum(culture points) / sum(population); 0 for a selection without population.
    double GetCultureIndex(int32_t nNationId = ALL_NATIONS) const;
    // sum(happiness * population) over the cities owned by exactly that nation, divided (integer
    // division) by the nation's total population; 0 when either is 0 or less.
    int GetNationHappiness(int32_t nNationId) const;
    // round(sum(population * unrest) / total population); 0 when either is 0 or less.
    int GetAverageUnrest(int32_t nNationId = ALL_NATIONS) const;
    // The cities' strength (CCastle::GetStrength) and forces (CCastle::GetMilitaryUnitTotal), summed in
    // 64 bits and kept within the int range.
    int32_t GetTotalStrength() const;
    int32_t GetTotalForces() const;

    // ---- collections (append to the out list) ---------------------------------------------------
    // Every city whose own armies within reach (bOwnSide) or enemy armies within reach (otherwise)
    // have a total strength strictly between nLower and nUpper.
    void CollectByArmyStrength(CCastleList& out, bool bOwnSide, int32_t nUpper, int32_t nLower) const;
    // In list order, while fewer than nLimit cities were appended: a city whose enemy armies within
    // reach have strength e > 0 is appended when its own armies within reach, of strength o, give
    // o / (e + o) < 0.75 or o < population / 100.
    void CollectNeedingReinforcement(CCastleList& out, int nLimit) const;

    // ---- changes over all cities ----------------------------------------------------------------
    // Every city's happiness loses min(amount, happiness) and is then capped at 100.
    void ReduceHappiness(int32_t nAmount);
    // Satisfaction of every city's residents (with the cause), and of those whose popularity is below
    // the limit. Nothing for an amount of 0. Each person's change goes through ApplySatisfaction.
    void AdjustResidentsSatisfaction(int32_t nAmount, int32_t nCause);
    void AdjustResidentsSatisfactionBelowPopularity(int32_t nAmount, int32_t nPopularityLimit, int32_t nCause);

    // The change of one person's satisfaction (amount, cause): the rule set in the person's campaign
    // (CCampaignData::SetSatisfactionRule, tests) or, by default, CPerson::AdjustSatisfaction.
    static void ApplySatisfaction(CPerson& person, int32_t nAmount, int32_t nCause);
    // Removes the army from every city's three army lists.
    void RemoveWorldArmy(const CWorldArmy* pArmy);

    // ---- monthly city steps (CastleBuildings.cpp, CastleExpenses.cpp) ---------------------------
    // Every city's month-end construction progress, in list order.
    void AdvanceConstruction();
    // Every city's salaries and budget, in list order, with its own control flags.
    void RunMonthlyExpenses();

    // ---- city month (CastleMonth.cpp) ----
    // CCastle::GrowAndTax / the nine monthly steps (CCastle::RunMonthlySteps) for every city whose
    // owner's id is the nation id (-1: every city), in list order. GrowAndTax first sets the national
    // tax income of the month of every owner it reaches to 0.
    void GrowAndTax(int32_t nNationId, double dFactor);
    void RunMonthlyTurn(int32_t nNationId, double dFactor);
    // Every city with CCastle::GetMoveCost(pt) at most the bound that, when a nation is given, passes
    // CCastle::MatchesRelation (nation, mask).
    void CollectWithinMoveCost(const CPt2i& pt, CCastleList& out, int32_t nMask, int32_t nBound,
                               const CNation* pNation) const;

    // ---- sorted views and selections (CastleListViews.cpp) --------------------------------------
    // Insertion walks from the front and inserts before the first city whose value is greater
    // (ascending) or smaller (descending); equal values land after those present. Re-sorting
    // re-inserts the cities in their order, so every sort is stable. Derived keys (net income,
    // completion, strength, wealth, overall value) are computed at every comparison.
    void InsertByPopulationAsc(CCastle* p);
    void InsertByPopulationDesc(CCastle* p);
    void SortByPopulationAsc();
    void SortByPopulationDesc();
    // Names compare by their bytes, unsigned, up to the terminating zero.
    void InsertByName(CCastle* p);
    void SortByName();
    void InsertByGoldAsc(CCastle* p);
    void InsertByGoldDesc(CCastle* p);
    void SortByGoldAsc();
    void SortByGoldDesc();
    // Tax rates compare as whole percents (round half up), so 0.30 and 0.304 are equal.
    void InsertByTaxRateAsc(CCastle* p);
    void InsertByTaxRateDesc(CCastle* p);
    void SortByTaxRateAsc();
    void SortByTaxRateDesc();
    void InsertByCulturePointsAsc(CCastle* p);
    void InsertByCulturePointsDesc(CCastle* p);
    void SortByCulturePointsAsc();
    void SortByCulturePointsDesc();
    void InsertByPhilosophyAsc(CCastle* p);
    void InsertByPhilosophyDesc(CCastle* p);
    void SortByPhilosophyAsc();
    void SortByPhilosophyDesc();
    void InsertByBasicHappinessAsc(CCastle* p);
    void InsertByBasicHappinessDesc(CCastle* p);
    void SortByBasicHappinessAsc();
    void SortByBasicHappinessDesc();
    void InsertByEntertainmentAsc(CCastle* p);
    void InsertByEntertainmentDesc(CCastle* p);
    void SortByEntertainmentAsc();
    void SortByEntertainmentDesc();
    void InsertBySpiritualHappinessAsc(CCastle* p);
    void InsertBySpiritualHappinessDesc(CCastle* p);
    void SortBySpiritualHappinessAsc();
    void SortBySpiritualHappinessDesc();
    void InsertByHappinessAsc(CCastle* p);
    void InsertByHappinessDesc(CCastle* p);
    void SortByHappinessAsc();
    void SortByHappinessDesc();
    void InsertByControlFlagsAsc(CCastle* p);
    void InsertByControlFlagsDesc(CCastle* p);
    void SortByControlFlagsAsc();
    void SortByControlFlagsDesc();
    void InsertByNetIncomeAsc(CCastle* p);
    void InsertByNetIncomeDesc(CCastle* p);
    void SortByNetIncomeAsc();
    void SortByNetIncomeDesc();
    void InsertByBuildingCompletionAsc(CCastle* p);
    void InsertByBuildingCompletionDesc(CCastle* p);
    void SortByBuildingCompletionAsc();
    void SortByBuildingCompletionDesc();
    void InsertByIdDesc(CCastle* p);
    // Keys 0 happiness, 4 culture points, 5 wealth, 6 strength, 8 overall value, descending; any
    // other key appends (a re-sort keeps the order).
    void InsertSortedByKey(CCastle* p, int32_t nKey);
    void SortByKey(int32_t nKey);
    void AppendAll(const CCastleList& other);
    CCastleList& Assign(const CCastleList& other);
    void AddUnique(CCastle* p);
    void CollectNationCastles(int32_t nNationId, CCastleList& out) const;
    void CollectInChaos(CCastleList& out) const;
    // Appends this list's cities to out, re-sorts out by the key and keeps only the first n of this
    // list's cities there.
    void GetTopByKey(int32_t nKey, CCastleList& out, int nCount) const;

private:
    // Whether the city counts for the nation id (-1: every city).
    static bool Selects(const CCastle& city, int32_t nNationId);

    List m_list;
};
