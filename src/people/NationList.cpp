/*
 * Keeps an ordered list of plain nation pointers and answers questions over it: look-ups, relation
 * filters, sorts, rankings and the handing out of colours and flags. Copying, filtering and
 * removing touch only the pointers; DeleteAll is the method that frees the nations. Sorts and
 * rankings share one scheme: a key function gives a 64-bit number, the largest key comes first,
 * and bTiesBefore decides between equal keys. AssignColours and AssignFlags rank the nations in a
 * local list with such keys and write their results into the nations, so the order of this list
 * does not change.
 */
#include "people/NationList.h"

#include "base/FileProblems.h"
#include "base/IntList.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/UIntMap.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignWorldQueries.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/IntSet.h"
#include "people/Nation.h"

#include <algorithm>
#include <utility>
#include <climits>
#include <map>
#include <memory>
#include <vector>

namespace
{
int32_t PriorityOf(const CUIntMap& priority, const CNation& nation)
{
    // Preset because the result of Find is not looked at: 0 is the priority meant for a nation
    // without an entry.
    int32_t value = 0;
    priority.Find(static_cast<uint32_t>(nation.m_nId), value);
    return value;
}

// A priority key that sorts nations of the first group (bFirstGroup) before all others.
int64_t GroupedKey(bool bFirstGroup, int64_t value)
{
    // 2^40 is larger than the whole span of int32 values, so no priority can lift a nation out of
    // its group: a first-group nation with -5 gets 1099511627771, far above the 2147483647 a
    // nation of the other group can reach.
    constexpr int64_t GROUP = int64_t{1} << 40;
    return (bFirstGroup ? GROUP : 0) + value;
}

bool IsFlagNumber(int32_t n)
{
    return n >= 0 && n < NATION_FLAG_COUNT;
}
} // namespace

// Copies the pointers only; afterwards both lists name the same nations, and DeleteAll on one
// leaves the other with dangling pointers.
CNationList& CNationList::operator=(const CNationList& other)
{
    if (this != &other)
        m_list = other.m_list;
    return *this;
}

CNationList::~CNationList() = default;

// ---- record -------------------------------------------------------------------------------------

bool CNationList::Read(CMyFile& file)
{
    return RECORD_ReadRun(file, "CNationList", VERSION, [&](auto& r) { VisitList(r, *this); });
}

bool CNationList::Write(CMyFile& file)
{
    return RECORD_WriteRun(file, VERSION, [&](auto& w) { VisitList(w, *this); });
}

// ---- membership ---------------------------------------------------------------------------------

void CNationList::AddTail(CNation* pNation)
{
    // Null is dropped, but a nation already in the list is added a second time; callers that need
    // unique entries ask Contains first.
    if (pNation)
        m_list.push_back(pNation);
}

void CNationList::AddHead(CNation* pNation)
{
    if (pNation)
        m_list.push_front(pNation);
}

void CNationList::Append(const CNationList& other)
{
    List copy = other.m_list; // also right when other is this list
    m_list.splice(m_list.end(), copy);
}

// Takes out every entry of the nation, not just the first, and does not delete it. The change in
// size tells whether there was one.
bool CNationList::Remove(const CNation* pNation)
{
    const auto before = m_list.size();
    m_list.remove_if([pNation](const CNation* p) { return p == pNation; });
    return m_list.size() != before;
}

void CNationList::DeleteAll()
{
    // The list is emptied before the first delete, so code that runs in a nation's destructor and
    // looks at this list finds no half-deleted entries. Each nation must be in the list only once,
    // or it would be deleted twice.
    List nations;
    nations.swap(m_list);
    for (CNation* pNation : nations)
        delete pNation;
}

bool CNationList::Contains(const CNation* pNation) const
{
    return std::find(m_list.begin(), m_list.end(), pNation) != m_list.end();
}

// ---- look-ups -----------------------------------------------------------------------------------

CNation* CNationList::FindById(int32_t id) const
{
    for (CNation* pNation : m_list)
        if (pNation->m_nId == id)
            return pNation;
    return nullptr;
}

CNation* CNationList::FindByName(const char* pszName) const
{
    if (!pszName)
        return nullptr;
    for (CNation* pNation : m_list)
        if (pNation->m_strName == pszName)
            return pNation;
    return nullptr;
}

// Two questions in one: -1 asks for the largest id in the list (0 when it is empty), any other id
// asks whether it is in use and comes back unchanged, or as 0 when not. With the ids 2, 7 and 4,
// -1 gives 7, 4 gives 4 and 5 gives 0.
int32_t CNationList::GetMaxId(int32_t id) const
{
    if (id != -1)
        return id > 0 && FindById(id) ? id : 0;
    int32_t maxId = 0;
    for (const CNation* pNation : m_list)
        maxId = std::max(maxId, pNation->m_nId);
    return maxId;
}

CNation* CNationList::GetNext(int32_t id) const
{
    for (auto it = m_list.begin(); it != m_list.end(); ++it)
    {
        if ((*it)->m_nId != id)
            continue;
        ++it;
        // Past the end the walk starts again at the front, so a lone nation is its own successor
        // and a caller that goes round must stop at the id it began with. An id not in the list
        // gives null.
        return it == m_list.end() ? m_list.front() : *it;
    }
    return nullptr;
}

CCastle* CNationList::FindNearestCapital(const CPt2i& point, int32_t excludedId) const
{
    CCastle* pBest = nullptr;
    int64_t bestDistance = 0;
    for (const CNation* pNation : m_list)
    {
        if (pNation->m_nId == excludedId)
            continue;
        CCastle* pCapital = pNation->GetCapital();
        if (!pCapital)
            continue;
        // Widened before subtracting and squaring: a difference of 50000 already squares to
        // 2500000000, beyond int32. Squared distances order the capitals as real ones would, so no
        // root is needed.
        const int64_t dx = int64_t{pCapital->GetPosition().x} - point.x;
        const int64_t dy = int64_t{pCapital->GetPosition().y} - point.y;
        const int64_t distance = dx * dx + dy * dy;
        // The strict comparison keeps the earlier nation's capital when two are equally far.
        if (!pBest || distance < bestDistance)
        {
            pBest = pCapital;
            bestDistance = distance;
        }
    }
    return pBest;
}

int32_t CNationList::GetMaxMilitaryStrength(int32_t excludedId) const
{
    const CNation* pStrongest = FindStrongestMilitary(excludedId);
    // 0 also stands for a list with no nation left after the exclusion.
    return pStrongest ? pStrongest->GetMilitaryPlan().GetOwnMilitaryStrength() : 0;
}

CNation* CNationList::FindStrongestMilitary(int32_t excludedId) const
{
    CNation* pBest = nullptr;
    for (CNation* pNation : m_list)
    {
        if (pNation->m_nId == excludedId)
            continue;
        // The first nation not excluded is taken whatever its strength, so null comes back only
        // when there is none; among equals the earlier one stays.
        if (!pBest ||
            pNation->GetMilitaryPlan().GetOwnMilitaryStrength() > pBest->GetMilitaryPlan().GetOwnMilitaryStrength())
            pBest = pNation;
    }
    return pBest;
}

CNation* CNationList::FindWeakestMilitary(int32_t excludedId) const
{
    CNation* pBest = nullptr;
    for (CNation* pNation : m_list)
    {
        if (pNation->m_nId == excludedId)
            continue;
        if (!pBest ||
            pNation->GetMilitaryPlan().GetOwnMilitaryStrength() < pBest->GetMilitaryPlan().GetOwnMilitaryStrength())
            pBest = pNation;
    }
    return pBest;
}

int32_t CNationList::GetTotalMilitaryStrength() const
{
    int64_t total = 0;
    for (const CNation* pNation : m_list)
        total += pNation->GetMilitaryPlan().GetOwnMilitaryStrength();
    // Summed in 64 bits and then limited: two nations of 1500000000 give 2147483647 instead of
    // wrapping to a negative total.
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// ---- editing ------------------------------------------------------------------------------------

void CNationList::RemoveIds(const CIntList& ids)
{
    // Only drops the entries; the nations stay alive and remain their owner's to delete.
    m_list.remove_if([&ids](const CNation* p) { return ids.Contains(p->m_nId); });
}

void CNationList::RemoveWorldArmy(const CWorldArmy* pArmy)
{
    for (CNation* pNation : m_list)
        pNation->RemoveWorldArmy(pArmy);
}

void CNationList::EndTreatiesAtWar()
{
    for (CNation* pNation : m_list)
    {
        // Only the treaties change (the wars are walked in place); a nation without treaties has
        // nothing to end. Run after every nation's step: nations × wars look-ups each time.
        if (!pNation || (pNation->GetMilitaryTreaties().IsEmpty() && pNation->GetPoliticalTreaties().IsEmpty() &&
                         pNation->GetTradeTreaties().IsEmpty()))
            continue;
        // Clears this nation's side only. The partner loses its entry in its own turn, if its war
        // set names this nation.
        for (int32_t id : pNation->GetWars())
        {
            pNation->GetMilitaryTreaties().Remove(id);
            pNation->GetPoliticalTreaties().Remove(id);
            pNation->GetTradeTreaties().Remove(id);
        }
    }
}

// ---- relation filters ---------------------------------------------------------------------------

void CNationList::GetNationsWithRelation(CNationList& out, const CNation* pNation, int32_t mask) const
{
    const List source = m_list; // out may be this list
    out.Clear();
    for (CNation* p : source)
        if (p->GetRelationFlag(pNation) & mask)
            out.AddTail(p);
}

void CNationList::GetNationsWithRelationLevel(CNationList& out, const CNation* pNation, int32_t level) const
{
    // Unlike the mask filter, this one does not clear out but appends to it. The copy matters when
    // out is this list: a walk over m_list itself would meet each appended match again and never
    // end.
    const List source = m_list;
    for (CNation* p : source)
        if (p->GetRelation(pNation) == level)
            out.AddTail(p);
}

int32_t CNationList::GetMinTravelCost(const CNation& a, const CNation& b)
{
    CCampaignData* pCampaign = a.GetCampaign();
    // INT32_MAX fails the "less than maxDistance" test of both neighbour filters for any limit, so
    // without a campaign no nation counts as near.
    return pCampaign ? pCampaign->GetWorldQueries().GetMinTravelCost(a, b) : INT32_MAX;
}

void CNationList::GetWeakNeighbours(CNationList& out, const CNation* pNation, int32_t mask, int32_t maxDistance) const
{
    if (!pNation)
        return;
    const List source = m_list;
    for (CNation* p : source)
    {
        if (!(pNation->GetRelationFlag(p) & mask))
            continue;
        // Weak means less than a third of pNation's strength: against 3000, a nation of 999 passes
        // (2997) and one of 1000 does not. The product is 64-bit to avoid overflow, and the travel
        // cost is only looked up for nations that pass the strength test.
        if (3 * int64_t{p->GetStrength()} < pNation->GetStrength() && GetMinTravelCost(*pNation, *p) < maxDistance)
            out.AddTail(p);
    }
}

void CNationList::GetThreateningNeighbours(CNationList& out, const CNation* pNation, int32_t mask,
                                           int32_t maxDistance) const
{
    if (!pNation)
        return;
    const List source = m_list;
    for (CNation* p : source)
    {
        if (!(pNation->GetRelationFlag(p) & mask))
            continue;
        // Threatening means more than twice pNation's strength: against 1000, a nation of 2001
        // passes and one of 2000 does not.
        if (2 * int64_t{pNation->GetStrength()} < p->GetStrength() && GetMinTravelCost(*pNation, *p) < maxDistance)
            out.AddTail(p);
    }
}

// ---- sorting ------------------------------------------------------------------------------------

void CNationList::InsertSorted(CNation* pNation, const KeyFn& key, bool bTiesBefore)
{
    if (!pNation)
        return;
    const int64_t newKey = key(*pNation);
    for (auto it = m_list.begin(); it != m_list.end(); ++it)
    {
        const int64_t k = key(**it);
        if (bTiesBefore ? k <= newKey : k < newKey)
        {
            m_list.insert(it, pNation);
            return;
        }
    }
    m_list.push_back(pNation);
}

void CNationList::SortBy(const KeyFn& key, bool bTiesBefore)
{
    // The order that inserting each nation in turn (InsertSorted) gives: the largest key first, equal
    // keys in the list's order (with bTiesBefore, in reverse order), empty entries dropped. Each key
    // is found once rather than once per comparison of the insertion.
    std::vector<std::pair<int64_t, CNation*>> keyed;
    keyed.reserve(m_list.size());
    for (CNation* pNation : m_list)
        if (pNation)
            keyed.emplace_back(key(*pNation), pNation);
    // Reversing first makes the stable sort leave equal keys in reverse order: A5, B7, C5 becomes
    // C5, B7, A5 and then B7, C5, A5, where without it A would precede C.
    if (bTiesBefore)
        std::reverse(keyed.begin(), keyed.end());
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    m_list.clear();
    for (const auto& e : keyed)
        m_list.push_back(e.second);
}

void CNationList::SortByStrength()
{
    // Ties are reversed here, so nations of equal strength change places with each repeated sort.
    SortBy([](const CNation& n) { return int64_t{n.GetStrength()}; }, true);
}

void CNationList::SortByFriendliness(const CNation* pNation)
{
    // Sorts by the friendliness asked of each listed nation toward pNation, not by pNation's own
    // toward them.
    SortBy([pNation](const CNation& n) { return int64_t{n.GetFriendliness(pNation)}; }, false);
}

void CNationList::SortByMilitaryStrength()
{
    SortBy([](const CNation& n) { return int64_t{n.GetMilitaryPlan().GetOwnMilitaryStrength()}; }, false);
}

void CNationList::SortByAlliedMilitaryStrength()
{
    SortBy(
        [](const CNation& n) {
            // The first term is widened so that the addition runs in 64 bits.
            return int64_t{n.GetMilitaryPlan().GetOwnMilitaryStrength()} +
                   n.GetMilitaryPlan().GetTreatyPartnersMilitaryStrength();
        },
        false);
}

void CNationList::SortByPopulation(const CCastleList* pCities, int32_t nIgnored, bool bGroupByColour)
{
    (void)nIgnored;
    // Looked up once per nation, before the re-sort.
    std::map<const CNation*, int64_t> population;
    for (const CNation* pNation : m_list)
    {
        int64_t total = 0;
        // With a city list the total is asked of it by nation id; without one it is added up from
        // the nation's own cities, skipping empty entries.
        if (pCities)
            total = pCities->GetTotalPopulation(pNation->m_nId);
        else
            for (const auto& e : pNation->GetOwnCities())
                if (e.pObject)
                    total += e.pObject->GetPopulation();
        population[pNation] = total;
    }
    SortBy(
        [&](const CNation& n) {
            const int64_t value = population[&n];
            return bGroupByColour ? GroupedKey(HasColour(n), value) : value;
        },
        false);
}

// ---- rankings -----------------------------------------------------------------------------------

template <class KeyOf> void CNationList::GetTopBy(int n, CNationList& out, KeyOf keyOf) const
{
    // The braces refuse a narrowing conversion, so a key function that returns a floating-point
    // value does not compile.
    const KeyFn key = [&keyOf](const CNation& nation) { return int64_t{keyOf(nation)}; };
    const List source = m_list;
    for (CNation* pNation : source)
    {
        if (out.GetCount() < n)
        {
            out.InsertSorted(pNation, key, true);
        }
        else if (!out.IsEmpty() && key(*pNation) > key(*out.GetLast()))
        {
            out.m_list.pop_back();
            out.InsertSorted(pNation, key, true);
        }
    }
}

void CNationList::GetTopByMilitaryStrength(int n, CNationList& out) const
{
    GetTopBy(n, out, [](const CNation& nation) { return nation.GetMilitaryPlan().GetOwnMilitaryStrength(); });
}

void CNationList::GetTopBySoldiers(int n, CNationList& out) const
{
    GetTopBy(n, out, [](const CNation& nation) { return nation.GetMilitaryPlan().GetOwnSoldiers(); });
}

void CNationList::GetTopByEconomicPower(int n, CNationList& out) const
{
    GetTopBy(n, out, [](const CNation& nation) { return nation.GetMilitaryPlan().GetOwnEconomicPower(); });
}

// ---- colours and flags --------------------------------------------------------------------------

bool CNationList::HasColour(const CNation& nation)
{
    // NATION_COLOUR_NONE lies inside the valid index range and so has to be excluded by itself.
    return nation.m_nColour >= 0 && nation.m_nColour < NATION_COLOUR_COUNT && nation.m_nColour != NATION_COLOUR_NONE;
}

bool CNationList::HasFlag(const CNation& nation)
{
    return IsFlagNumber(nation.m_nFlagNumber);
}

void CNationList::AssignColours(const CUIntMap& priority, bool bKeepExisting, const CIntSet& available)
{
    // 1. The nations by colour priority; those beyond the number of free colours go to "rest".
    const KeyFn key = [&](const CNation& n) {
        // With bKeepExisting, nations that have a colour rank before all others, so they are the
        // last to be cut off and the first to claim their colour in step 3.
        return GroupedKey(bKeepExisting && HasColour(n), PriorityOf(priority, n));
    };
    CNationList top;
    List rest;
    for (CNation* pNation : m_list)
    {
        top.InsertSorted(pNation, key, false);
        // The lowest-ranked nation is cut after each insertion, so top never holds more nations
        // than there are free colours. Among equal keys the one later in the list goes.
        if (top.GetCount() > available.GetCount())
        {
            rest.push_back(top.m_list.back());
            top.m_list.pop_back();
        }
    }

    // 2. Nations beyond the free colours get none.
    for (CNation* pNation : rest)
        pNation->m_nColour = NATION_COLOUR_NONE;
    rest.clear();

    // 3. Existing colours are kept by the first nation that holds them.
    std::vector<bool> used(NATION_COLOUR_COUNT, false);
    // Marking the "none" entry as used keeps it from being claimed or handed out as a colour.
    used[NATION_COLOUR_NONE] = true;
    auto isUsed = [&used](int32_t colour) {
        // Numbers outside the table count as used, which also keeps them from ever indexing it.
        return colour >= 0 && colour < NATION_COLOUR_COUNT ? static_cast<bool>(used[static_cast<size_t>(colour)])
                                                           : true;
    };
    for (CNation* pNation : top)
    {
        if (HasColour(*pNation) && !isUsed(pNation->m_nColour))
        {
            used[static_cast<size_t>(pNation->m_nColour)] = true;
            continue;
        }
        pNation->m_nColour = NATION_COLOUR_NONE;
        // Nations whose preferred colour is on offer go to the front, so that it is not given away
        // first as the smallest free colour of a nation without such a wish.
        if (available.Contains(pNation->m_nPreferredColour))
            rest.push_front(pNation);
        else
            rest.push_back(pNation);
    }

    // 4. The others: small nations get none, the rest their preferred colour or the smallest free one.
    for (CNation* pNation : rest)
    {
        // Both limits must be missed: a nation of strength 9000 with 3 cities still gets a colour,
        // and so does one of 10000 with a single city.
        if (pNation->GetStrength() < 10000 && pNation->GetCityCount() < 3)
        {
            pNation->m_nColour = NATION_COLOUR_NONE;
            continue;
        }
        int32_t colour = NATION_COLOUR_NONE;
        if (available.Contains(pNation->m_nPreferredColour) && !isUsed(pNation->m_nPreferredColour))
            colour = pNation->m_nPreferredColour;
        else
            for (int32_t c : available)
                if (!isUsed(c))
                {
                    colour = c;
                    break;
                }
        pNation->m_nColour = colour;
        if (colour >= 0 && colour < NATION_COLOUR_COUNT)
            used[static_cast<size_t>(colour)] = true;
    }
}

void CNationList::AssignFlags(const CUIntMap& priority, bool bIgnored, const CCastleList* pCities)
{
    (void)bIgnored;
    CNationList order;
    // Nations that already have a valid flag choose first, so a newcomer of higher priority cannot
    // take a flag in use.
    const KeyFn key = [&](const CNation& n) { return GroupedKey(HasFlag(n), PriorityOf(priority, n)); };
    for (CNation* pNation : m_list)
        order.InsertSorted(pNation, key, false);

    CIntSet used;
    for (CNation* pNation : order)
    {
        pNation->m_nFlagNumber = ChooseFlag(*pNation, used, pCities);
        // Entered before the next nation chooses; when two nations hold the same flag, the first
        // in order keeps it and the other has to pick again.
        used.Insert(pNation->m_nFlagNumber);
    }
}

int32_t CNationList::ChooseFlag(const CNation& nation, const CIntSet& used, const CCastleList* pCities)
{
    (void)pCities;
    auto isFree = [&used](int32_t n) { return IsFlagNumber(n) && !used.Contains(n); };
    if (isFree(nation.m_nFlagNumber))
        return nation.m_nFlagNumber;
    if (isFree(nation.m_nPreferredFlagNumber))
        return nation.m_nPreferredFlagNumber;

    const CCastle* pCapital = nation.GetCapital();
    const int civilization = pCapital ? pCapital->GetCivilization() : 0;
    // Each civilization from 1 to 8 has its own ten flags: 1 has 0 to 9, 3 has 20 to 29, 8 has 70
    // to 79. Any other value, or no capital, starts in the common flags at 80.
    const int32_t block = civilization >= 1 && civilization <= 8 ? (civilization - 1) * 10 : 80;
    for (int32_t n = block; n < block + 10; ++n)
        if (isFree(n))
            return n;
    // A full block falls back to the common flags only, never to another civilization's block, so
    // the result can be NATION_FLAG_NONE while other blocks still have free flags.
    for (int32_t n = 80; n < NATION_FLAG_COUNT; ++n)
        if (isFree(n))
            return n;
    return NATION_FLAG_NONE;
}
