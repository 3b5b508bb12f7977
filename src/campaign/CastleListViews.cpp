// CCastleList: the sorted views (one stable insertion rule and one re-sort for every key), the
// selectable-key views and the copy and selection operations; the monthly steps over every city.
#include "campaign/CastleList.h"

#include "base/wlib_math.h"
#include "campaign/Castle.h"

#include <algorithm>
#include <cstring>

namespace
{

// Three-way comparison of the new city's value against a present city's value.
template <class Key> int Compare(const Key& key, CCastle* pNew, CCastle* pPresent)
{
    // Both keys come from the same callable, so the two sides always have one type, and only
    // operator< is needed. A new value of 300 against a present 200 gives 1, which the descending
    // rule takes as "insert here"; equal values give 0 and the walk goes on.
    const auto a = key(pNew);
    const auto b = key(pPresent);
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareNames(CCastle* pNew, CCastle* pPresent)
{
    // A city without a name text compares as the empty string, so it sorts ahead of every named
    // city.
    const char* a = pNew->GetNameText();
    const char* b = pPresent->GetNameText();
    // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1 like the result
    // of Compare.
    const int n = std::strcmp(a ? a : "", b ? b : ""); // strcmp compares bytes as unsigned char
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

auto Population = [](CCastle* p) { return p->GetPopulation(); };
auto Gold = [](CCastle* p) { return p->GetResources().m_nTreasury; };
auto TaxPercent = [](CCastle* p) { return WLIB_Round(p->m_dTaxRate * 100.0); };
auto Culture = [](CCastle* p) { return p->GetCulturePoints(); };
auto Philosophy = [](CCastle* p) { return p->m_nPromotedPhilosophy; };
auto Basic = [](CCastle* p) { return p->m_dBasicHappiness; };
auto Entertainment = [](CCastle* p) { return p->m_dEntertainmentHappiness; };
auto Spiritual = [](CCastle* p) { return p->m_dSpiritualHappiness; };
auto Happiness = [](CCastle* p) { return p->GetHappiness(); };
// Compared as unsigned, so a mask with the top bit set ranks above every mask without it instead
// of counting as negative.
auto Control = [](CCastle* p) { return static_cast<uint32_t>(p->m_nControlFlags); };
// Widened before the subtraction, so a large income minus a negative figure cannot overflow 32
// bits.
auto NetIncome = [](CCastle* p) { return static_cast<int64_t>(p->GetTotalIncome()) - p->GetTotalExpenses(); };
auto Completion = [](CCastle* p) { return p->GetBuildingCompletionPercent(); };
auto Id = [](CCastle* p) { return p->GetId(); };

} // namespace

// The insertion rule: before the first city whose value is greater (ascending) / smaller
// (descending) than the new one; otherwise at the end.
#define CASTLE_LIST_INSERT(NAME, CMP, DESC)                                                                 \
    void CCastleList::NAME(CCastle* pNew)                                                                   \
    {                                                                                                       \
        if (!pNew)                                                                                          \
            return;                                                                                         \
        for (auto it = m_list.begin(); it != m_list.end(); ++it)                                            \
        {                                                                                                   \
            if (!*it)                                                                                       \
                continue;                                                                                   \
            const int c = CMP;                                                                              \
            if (DESC ? c > 0 : c < 0)                                                                       \
            {                                                                                               \
                m_list.insert(it, pNew);                                                                    \
                return;                                                                                     \
            }                                                                                               \
        }                                                                                                   \
        m_list.push_back(pNew);                                                                             \
    }

// The copy is needed because INSERT changes m_list while the cities are walked. Each insertion
// relies on the part built so far being in order by the same key. Descending populations 300, 100,
// 300 build up as 300; then 300, 100; then the second 300 passes its equal and lands before 100. A
// null entry is appended when its turn comes, and later insertions step over it, so its final
// place depends on the cities around it.
#define CASTLE_LIST_RESORT(NAME, INSERT)                                                                    \
    void CCastleList::NAME()                                                                                \
    {                                                                                                       \
        const List copy = m_list;                                                                           \
        m_list.clear();                                                                                     \
        for (CCastle* p : copy)                                                                             \
        {                                                                                                   \
            if (p)                                                                                          \
                INSERT(p);                                                                                  \
            else                                                                                            \
                m_list.push_back(p);                                                                        \
        }                                                                                                   \
    }

// KEY is the callable above that reads the value, BASE the part of the member names the header
// declares. One use defines four members, so all four must be declared there. Names and ids use
// the single macros below, as they have fewer directions.
#define CASTLE_LIST_KEY(KEY, BASE)                                                                          \
    CASTLE_LIST_INSERT(InsertBy##BASE##Asc, Compare(KEY, pNew, *it), false)                                 \
    CASTLE_LIST_INSERT(InsertBy##BASE##Desc, Compare(KEY, pNew, *it), true)                                 \
    CASTLE_LIST_RESORT(SortBy##BASE##Asc, InsertBy##BASE##Asc)                                              \
    CASTLE_LIST_RESORT(SortBy##BASE##Desc, InsertBy##BASE##Desc)

CASTLE_LIST_KEY(Population, Population)
CASTLE_LIST_KEY(Gold, Gold)
CASTLE_LIST_KEY(TaxPercent, TaxRate)
CASTLE_LIST_KEY(Culture, CulturePoints)
CASTLE_LIST_KEY(Philosophy, Philosophy)
CASTLE_LIST_KEY(Basic, BasicHappiness)
CASTLE_LIST_KEY(Entertainment, Entertainment)
CASTLE_LIST_KEY(Spiritual, SpiritualHappiness)
CASTLE_LIST_KEY(Happiness, Happiness)
CASTLE_LIST_KEY(Control, ControlFlags)
CASTLE_LIST_KEY(NetIncome, NetIncome)
CASTLE_LIST_KEY(Completion, BuildingCompletion)
CASTLE_LIST_INSERT(InsertByName, CompareNames(pNew, *it), false)
CASTLE_LIST_RESORT(SortByName, InsertByName)
CASTLE_LIST_INSERT(InsertByIdDesc, Compare(Id, pNew, *it), true)

void CCastleList::InsertSortedByKey(CCastle* pNew, int32_t nKey)
{
    if (!pNew)
        return;
    // Every key is widened to int64_t so that one comparison serves them all. The default is not
    // reached while the test below lists the same keys as this switch; a new key has to go into
    // both, since with only one of them changed the city is merely appended.
    auto value = [nKey](CCastle* p) -> int64_t {
        switch (nKey)
        {
        case 0: return p->GetHappiness();
        case 4: return p->GetCulturePoints();
        case 5: return p->GetWealth();
        case 6: return p->GetStrength();
        case 8: return p->GetOverallValue();
        default: return 0;
        }
    };
    if (nKey == 0 || nKey == 4 || nKey == 5 || nKey == 6 || nKey == 8)
    {
        // Descending: the new city goes before the first smaller value and after equal ones. The
        // insertion invalidates the iterator, hence the immediate return.
        for (auto it = m_list.begin(); it != m_list.end(); ++it)
            if (*it && Compare(value, pNew, *it) > 0)
            {
                m_list.insert(it, pNew);
                return;
            }
    }
    // Reached for a key without an order, an empty list, or a value no greater than any present
    // one.
    m_list.push_back(pNew);
}

void CCastleList::SortByKey(int32_t nKey)
{
    const List copy = m_list;
    m_list.clear();
    for (CCastle* p : copy)
    {
        if (p)
            InsertSortedByKey(p, nKey);
        else
            m_list.push_back(p);
    }
}

void CCastleList::AppendAll(const CCastleList& other)
{
    const List copy = other.m_list; // appending a list to itself
    // vector::insert must not be given a range from the vector it changes, so the copy is the
    // source; a list A, B appended to itself becomes A, B, A, B.
    m_list.insert(m_list.end(), copy.begin(), copy.end());
}

CCastleList& CCastleList::Assign(const CCastleList& other)
{
    // Without this test, clearing the list would also empty the source before it is copied.
    if (&other == this)
        return *this;
    m_list.clear();
    AppendAll(other);
    return *this;
}

void CCastleList::AddUnique(CCastle* p)
{
    if (!Contains(p))
        m_list.push_back(p);
}

void CCastleList::CollectNationCastles(int32_t nNationId, CCastleList& out) const
{
    // The id must match exactly; -1 does not select every city here. Owned cities with ids 3, 9, 5
    // reach an empty out list as 9, 5, 3. The out list must be a different list, because inserting
    // into the one being walked invalidates the loop.
    for (CCastle* p : m_list)
        if (p && p->GetOwnerNationId() == nNationId)
            out.InsertByIdDesc(p);
}

void CCastleList::CollectInChaos(CCastleList& out) const
{
    // Keeps list order and adds to whatever out holds; out must not be this list.
    for (CCastle* p : m_list)
        if (p && p->IsInRevolt())
            out.m_list.push_back(p);
}

void CCastleList::GetTopByKey(int32_t nKey, CCastleList& out, int nCount) const
{
    // The snapshot stays valid as the membership test even when out is this same list, which is
    // rewritten below.
    const List mine = m_list;
    out.m_list.insert(out.m_list.end(), mine.begin(), mine.end());
    out.SortByKey(nKey);
    int nSeen = 0;
    List kept;
    for (CCastle* p : out.m_list)
    {
        // The count rises only for this list's cities, because && stops at others. With happiness
        // A 80, B 60, C 90 here, X 70 already in out and a count of 2, the sorted C, A, X, B
        // becomes C, A, X. A city that was in out before as well appears twice, and both entries
        // count. A count of 0 or less drops all of this list's cities.
        const bool bMine = std::find(mine.begin(), mine.end(), p) != mine.end();
        if (bMine && nSeen++ >= nCount)
            continue;
        kept.push_back(p);
    }
    out.m_list = std::move(kept);
}

void CCastleList::AdvanceConstruction()
{
    for (CCastle* p : m_list)
        if (p)
            p->AdvanceConstruction();
}

void CCastleList::RunMonthlyExpenses()
{
    // Each city gets its own flags as the argument; the list must not change during the walk.
    for (CCastle* p : m_list)
        if (p)
            p->RunMonthlyExpenses(p->m_nControlFlags);
}
