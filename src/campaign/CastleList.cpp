/*
 * Keeps a list of pointers to cities and answers questions over it: look-ups, neighbours in a
 * ring, totals and averages, and choices of cities by the armies around them. The list does not
 * delete its cities unless Clear is told to, so the same city can stand in several lists. Figures
 * for one nation or for all go through Selects, and sums are formed in 64 bits before they are
 * narrowed. The choices by army strength read the reach lists stored in each city, so
 * CCastle::UpdateNearbyArmies must have run before them. The remaining methods pass a change on to
 * the cities or their residents.
 */
#include "campaign/CastleList.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <algorithm>
#include <cstdint>
#include <utility>


// The cities outlive the list. Whoever holds the owning list has to call Clear with true before it
// goes.
CCastleList::~CCastleList() = default;

// ---------------------------------------------------------------------------------------------------
bool CCastleList::Read(CMyFile& file)
{
    return RECORD_Read(*this, file);
}

bool CCastleList::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

// ---------------------------------------------------------------------------------------------------
void CCastleList::Clear(bool bDeleteElements)
{
    // Deleting is for the list that owns the cities: pointers to them in other lists are left
    // dangling.
    if (bDeleteElements)
        for (CCastle* pCity : m_list)
            delete pCity;
    m_list.clear();
}

void CCastleList::RemoveAll(const CCastleList& other)
{
    // Handled apart because the erasing below would otherwise search the very list it is changing.
    // Taking a list from itself leaves it empty.
    if (&other == this)
    {
        m_list.clear();
        return;
    }
    std::erase_if(m_list, [&](const CCastle* p) { return other.Contains(p); });
}

bool CCastleList::Remove(const CCastle* pCity)
{
    // Takes out each entry with this pointer and tells whether there was one. The city itself is
    // not deleted.
    return std::erase(m_list, pCity) > 0;
}

bool CCastleList::Contains(const CCastle* pCity) const
{
    return std::find(m_list.begin(), m_list.end(), pCity) != m_list.end();
}

// ---------------------------------------------------------------------------------------------------
CCastle* CCastleList::FindById(int32_t nId) const
{
    for (CCastle* pCity : m_list)
        if (pCity->GetId() == nId)
            return pCity;
    return nullptr;
}

CCastle* CCastleList::GetAt(int n) const
{
    // Positions count from 1: GetAt(1) is the first city, and 0 or a number above the count gives
    // null.
    if (n < 1 || n > GetCount())
        return nullptr;
    return m_list[static_cast<size_t>(n - 1)];
}

CCastle* CCastleList::FindMostPopulous(int32_t nNationId) const
{
    CCastle* pBest = nullptr;
    // On equal population the earlier city stays. The answer is null when the nation has no city
    // in this list.
    for (CCastle* pCity : m_list)
        if (Selects(*pCity, nNationId) && (!pBest || pCity->GetPopulation() > pBest->GetPopulation()))
            pBest = pCity;
    return pBest;
}

CCastle* CCastleList::FindCapital(const CNation* pNation) const
{
    if (!pNation)
        return nullptr;
    // Null as well when the capital is not in this particular list, as can happen with a list of
    // selected cities.
    return FindById(pNation->m_nCapitalId);
}

CCastle* CCastleList::GetNext(const CCastle* pCity) const
{
    const auto it = std::find(m_list.begin(), m_list.end(), pCity);
    if (it == m_list.end())
        return nullptr;
    const auto next = std::next(it);
    // Past the last city it starts again at the first, so a list of one gives the same city back.
    // A city that is not in the list gives null.
    return next == m_list.end() ? m_list.front() : *next;
}

CCastle* CCastleList::GetPrevious(const CCastle* pCity) const
{
    const auto it = std::find(m_list.begin(), m_list.end(), pCity);
    if (it == m_list.end())
        return nullptr;
    // The counterpart of GetNext: before the first city comes the last.
    return it == m_list.begin() ? m_list.back() : *std::prev(it);
}

// ---------------------------------------------------------------------------------------------------
bool CCastleList::Selects(const CCastle& city, int32_t nNationId)
{
    return nNationId == ALL_NATIONS || city.GetOwnerNationId() == nNationId;
}

int64_t CCastleList::GetTotalCulture() const
{
    int64_t sum = 0;
    for (const CCastle* pCity : m_list)
        sum += pCity->GetCulturePoints();
    return sum;
}

int64_t CCastleList::GetTotalPopulation(int32_t nNationId) const
{
    int64_t sum = 0;
    for (const CCastle* pCity : m_list)
        if (Selects(*pCity, nNationId))
            sum += pCity->GetPopulation();
    return sum;
}

double CCastleList::GetAverageHappiness(int32_t nNationId) const
{
    int64_t weighted = 0;
    int64_t population = 0;
    for (const CCastle* pCity : m_list)
        if (Selects(*pCity, nNationId))
        {
            // Each city weighs by its people: 1000 at happiness 80 and 3000 at 40 give 200000 /
            // 4000 = 50, not the plain mean of 60. Without people the answer is 0.
            weighted += int64_t{pCity->GetPopulation()} * pCity->GetHappiness();
            population += pCity->GetPopulation();
        }
    return population > 0 ? static_cast<double>(weighted) / static_cast<double>(population) : 0.0;
}

double CCastleList::GetCultureIndex(int32_t nNationId) const
{
    int64_t culture = 0;
    int64_t population = 0;
    for (const CCastle* pCity : m_list)
        if (Selects(*pCity, nNationId))
        {
            // The index is culture points per inhabitant: 500 points among 2000 people give 0.25.
            culture += pCity->GetCulturePoints();
            population += pCity->GetPopulation();
        }
    return population > 0 ? static_cast<double>(culture) / static_cast<double>(population) : 0.0;
}

int CCastleList::GetNationHappiness(int32_t nNationId) const
{
    int64_t weighted = 0;
    for (const CCastle* pCity : m_list)
        if (pCity->GetOwnerNationId() == nNationId)
            weighted += int64_t{pCity->GetHappiness()} * pCity->GetPopulation();
    const int64_t population = GetTotalPopulation(nNationId);
    if (weighted <= 0 || population <= 0)
        return 0;
    // Whole-number division drops the fraction, so 50.9 becomes 50, while GetAverageUnrest rounds
    // its result.
    return static_cast<int>(weighted / population);
}

namespace
{
// A total beyond the 32-bit range stays at the limit instead of wrapping round.
int32_t ClampCityTotal(int64_t total)
{
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}
} // namespace

int32_t CCastleList::GetTotalStrength() const
{
    int64_t total = 0;
    for (CCastle* pCity : m_list)
        if (pCity)
            total += pCity->GetStrength();
    return ClampCityTotal(total);
}

int32_t CCastleList::GetTotalForces() const
{
    int64_t total = 0;
    for (const CCastle* pCity : m_list)
        if (pCity)
            total += pCity->GetMilitaryUnitTotal();
    return ClampCityTotal(total);
}

// Weighted by population like the average happiness, but returned as a whole number. Without
// unrest or without people the answer is 0, which also avoids a division by zero.
int CCastleList::GetAverageUnrest(int32_t nNationId) const
{
    int64_t weighted = 0;
    for (const CCastle* pCity : m_list)
        if (Selects(*pCity, nNationId))
            weighted += int64_t{pCity->GetPopulation()} * pCity->GetUnrest();
    const int64_t population = GetTotalPopulation(nNationId);
    if (weighted <= 0 || population <= 0)
        return 0;
    return WLIB_Round(static_cast<double>(weighted) / static_cast<double>(population));
}

// ---------------------------------------------------------------------------------------------------
void CCastleList::CollectByArmyStrength(CCastleList& out, bool bOwnSide, int32_t nUpper, int32_t nLower) const
{
    for (CCastle* pCity : m_list)
    {
        const int32_t strength =
            CCastle::GetArmyListStrength(bOwnSide ? pCity->m_OwnArmiesInReach : pCity->m_EnemyArmiesInReach);
        // Both bounds are exclusive: with a lower bound of 0, a city with no army strength in
        // reach is left out.
        if (strength > nLower && strength < nUpper)
            out.Add(pCity);
    }
}

// Picks cities with enemies in reach whose own armies are too weak, in list order and at most
// nLimit of them. The limit counts the cities added here, not those already in out.
void CCastleList::CollectNeedingReinforcement(CCastleList& out, int nLimit) const
{
    int appended = 0;
    for (CCastle* pCity : m_list)
    {
        if (appended >= nLimit)
            break;
        const int32_t e = CCastle::GetArmyListStrength(pCity->m_EnemyArmiesInReach);
        if (e <= 0)
            continue;
        const int32_t o = CCastle::GetArmyListStrength(pCity->m_OwnArmiesInReach);
        const double ratio = static_cast<double>(o) / (static_cast<double>(e) + static_cast<double>(o));
        // A ratio of 0.75 means three times the enemy's strength. Own 200 against 100 gives 0.67
        // and the city is picked. Own 400 gives 0.8, yet a city of 50000 people is still picked,
        // since it wants at least 500.
        if (ratio < 0.75 || o < pCity->GetPopulation() / 100)
        {
            out.Add(pCity);
            ++appended;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
void CCastleList::ReduceHappiness(int32_t nAmount)
{
    for (CCastle* pCity : m_list)
    {
        // In 64 bits: a negative amount raises the happiness, which is then capped at 100.
        const int64_t happiness = pCity->m_nHappiness;
        // Never takes off more than there is: 30 less 50 stops at 0. With an amount of -10, a
        // happiness of 95 comes to 105 and is then held at 100.
        const int64_t reduced = happiness - std::min<int64_t>(nAmount, happiness);
        pCity->m_nHappiness = static_cast<int32_t>(std::min<int64_t>(reduced, 100));
    }
}

// A rule set in the campaign takes the place of the plain adjustment and is not added to it.
// Without a campaign or a rule the person is adjusted directly.
void CCastleList::ApplySatisfaction(CPerson& person, int32_t nAmount, int32_t nCause)
{
    if (CCampaignData* pCampaign = person.GetCampaign())
        if (const CCampaignData::SatisfactionRule& rule = pCampaign->GetSatisfactionRule())
        {
            rule(person, nAmount, nCause);
            return;
        }
    person.AdjustSatisfaction(nAmount, nCause);
}

void CCastleList::AdjustResidentsSatisfaction(int32_t nAmount, int32_t nCause)
{
    // An amount of 0 returns before the walk, so the satisfaction rule is not called for it at
    // all.
    if (nAmount == 0)
        return;
    for (CCastle* pCity : m_list)
        for (CPerson* pPerson : pCity->GetResidentList())
            if (pPerson)
                ApplySatisfaction(*pPerson, nAmount, nCause);
}

void CCastleList::AdjustResidentsSatisfactionBelowPopularity(int32_t nAmount, int32_t nPopularityLimit,
                                                              int32_t nCause)
{
    if (nAmount == 0)
        return;
    for (CCastle* pCity : m_list)
        for (CPerson* pPerson : pCity->GetResidentList())
            if (pPerson && pPerson->m_nPopularity < nPopularityLimit)
                ApplySatisfaction(*pPerson, nAmount, nCause);
}

void CCastleList::RemoveWorldArmy(const CWorldArmy* pArmy)
{
    // Each city is told, without first asking which of them knows the army.
    for (CCastle* pCity : m_list)
        pCity->RemoveWorldArmy(pArmy);
}
