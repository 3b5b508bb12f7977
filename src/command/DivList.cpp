/*
 * Keeps an ordered vector of division pointers and answers the searches, sums and sorted inserts
 * made on it. Removing only unlinks; divisions are destroyed in Clear(true) alone. The Take
 * methods combine a search with Remove, and the removals run through RemoveIf or clear the vector.
 * Every path that adds a division keeps null out, which is why the walks use their pointers
 * untested.
 */
#include "command/DivList.h"

#include "battle/Unit.h"
#include "battle/UnitList.h"
#include "command/Division.h"

#include <algorithm>
#include <cstdint>

namespace
{
int64_t SquaredDistance(const CPt2i& a, const CPt2i& b)
{
    // Widened before the subtraction, because squares soon leave 32 bits: a difference of 50000
    // already gives 2500000000.
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}
} // namespace

void CDivList::Clear(bool bDelete)
{
    // With bDelete the list must hold each division only once, since a second node would delete
    // the same object again.
    if (bDelete)
        for (CDivision* pDivision : m_List)
            delete pDivision;
    m_List.clear();
}

template <class Pred> void CDivList::RemoveIf(Pred pred)
{
    // remove_if moves the kept divisions forward in their old order and erase cuts off the rest.
    // This invalidates iterators, so no caller may go on walking the list afterwards.
    m_List.erase(std::remove_if(m_List.begin(), m_List.end(), pred), m_List.end());
}

// Before the first division whose key is greater than or equal to the new one's, else at the back.
template <class Key> void CDivList::InsertBefore(CDivision* pDivision, Key key)
{
    if (pDivision == nullptr)
        return;
    const auto nKey = key(pDivision);
    // Relies on the list already being in ascending key order. With keys 10, 20, 20, 30 a new 20
    // lands at index 1, ahead of both equal ones.
    auto it = std::find_if(m_List.begin(), m_List.end(), [&](CDivision* p) { return key(p) >= nKey; });
    m_List.insert(it, pDivision);
}

CDivision* CDivList::FindByNumber(int nNumber, bool bSkipOutOfBattle, bool bSkipTasked) const
{
    for (CDivision* p : m_List)
        if (p->GetNumber() == nNumber)
        {
            // The first division with the number decides: if it is filtered out the search ends
            // with null, even if a later one has the same number.
            if ((bSkipTasked && p->IsTasked()) || (bSkipOutOfBattle && p->IsOutOfBattle()))
                return nullptr;
            return p;
        }
    return nullptr;
}

int CDivList::GetCount(bool bActiveOnly) const
{
    int n = 0;
    for (const CDivision* p : m_List)
        if (!bActiveOnly || !p->IsOutOfBattle())
            ++n;
    return n;
}

int CDivList::CountOnField() const
{
    int n = 0;
    for (const CDivision* p : m_List)
        if (!p->IsOutOfBattle() && p->HasArrived())
            ++n;
    return n;
}

CDivision* CDivList::GetAt(int k) const
{
    if (k < 1 || k > GetSize())
        return nullptr;
    return m_List[static_cast<std::size_t>(k - 1)];
}

CDivision* CDivList::GetHead(bool bRemove)
{
    if (m_List.empty())
        return nullptr;
    CDivision* p = m_List.front();
    if (bRemove)
        m_List.erase(m_List.begin());
    return p;
}

CDivision* CDivList::Remove(CDivision* pDivision)
{
    RemoveIf([pDivision](const CDivision* p) { return p == pDivision; });
    // Returns the argument whether or not it was in the list, so the result does not show that
    // anything was removed.
    return pDivision;
}

CDivision* CDivList::RemoveByNumber(int nNumber)
{
    // Returning straight from the loop matters, as Remove changes the vector being walked. Another
    // division with the same number stays in the list.
    for (CDivision* p : m_List)
        if (p->GetNumber() == nNumber)
            return Remove(p);
    return nullptr;
}

void CDivList::RemoveNumbers7And11()
{
    RemoveByNumber(7);
    RemoveByNumber(11);
}

void CDivList::RemoveNumbers17To22()
{
    for (int n = 17; n <= 22; ++n)
        RemoveByNumber(n);
}

void CDivList::RemoveNumbers23And24()
{
    RemoveByNumber(23);
    RemoveByNumber(24);
}

void CDivList::RemoveList(const CDivList& other)
{
    // Walking the list while Remove erases from that same vector would invalidate the loop's
    // iterators, so removing a list from itself empties it directly.
    if (&other == this)
    {
        m_List.clear();
        return;
    }
    for (CDivision* p : other.m_List)
        Remove(p);
}

void CDivList::RemoveNotYetArrived()
{
    RemoveIf([](const CDivision* p) { return !p->HasArrived(); });
}

void CDivList::RemoveWithoutPresentUnits()
{
    RemoveIf([](const CDivision* p) { return !p->HasPresentUnits(); });
}

void CDivList::RemoveOutOfBattle()
{
    RemoveIf([](const CDivision* p) { return p->IsOutOfBattle(); });
}

void CDivList::AppendList(const CDivList& other)
{
    if (&other == this)
    {
        // The copy is walked because Add can reallocate the vector it appends to. A list A, B
        // becomes A, B, A, B.
        const List copy = other.m_List; // a list appending itself
        for (CDivision* p : copy)
            Add(p);
        return;
    }
    m_List.reserve(m_List.size() + other.m_List.size());
    for (CDivision* p : other.m_List)
        Add(p);
}

CDivision* CDivList::FindNearest(const CPt2i& pt, bool bRequirePresentUnits, bool bSkipOutOfBattle,
                                 int nRadius) const
{
    CDivision* pBest = nullptr;
    // The limit is exclusive: with radius 100 it starts at 10000, so a division 60 and 80 away
    // (3600 + 6400 = 10000) is not found. Radius 0 finds nothing, and a negative radius acts like
    // its absolute value.
    int64_t nBest = static_cast<int64_t>(nRadius) * nRadius;
    for (CDivision* p : m_List)
    {
        if ((bRequirePresentUnits && !p->HasPresentUnits()) || (bSkipOutOfBattle && p->IsOutOfBattle()))
            continue;
        const int64_t d = SquaredDistance(p->GetPosition(), pt);
        if (d < nBest)
        {
            nBest = d;
            pBest = p;
        }
    }
    return pBest;
}

CDivision* CDivList::FindNearestToDivision(const CDivision* pDivision, bool bRequirePresentUnits,
                                           bool bSkipOutOfBattle, int nRadius) const
{
    if (pDivision == nullptr)
        return nullptr;
    return FindNearest(pDivision->GetPosition(), bRequirePresentUnits, bSkipOutOfBattle, nRadius);
}

CDivision* CDivList::TakeNearest(const CPt2i& pt, int nRadius)
{
    CDivision* p = FindNearest(pt, true, true, nRadius);
    if (p != nullptr)
        Remove(p);
    return p;
}

CDivision* CDivList::TakeGuard(const CPt2i& pt)
{
    if (m_List.empty())
        return nullptr;
    // Numbers 7 and 11 are taken wherever they are, with no test of distance, presence or battle
    // state.
    if (CDivision* p = RemoveByNumber(7))
        return p;
    if (CDivision* p = RemoveByNumber(11))
        return p;
    // Both filters are off, so a division without present units or out of battle can also be
    // returned. Null is possible although the list is not empty, when all lie outside the radius.
    CDivision* p = FindNearest(pt, false, false, 10000);
    if (p != nullptr)
        Remove(p);
    return p;
}

CDivision* CDivList::TakeLargestY()
{
    CDivision* pBest = nullptr;
    int nBest = -10000;
    for (CDivision* p : m_List)
        if (p->GetPosition().y > nBest)
        {
            nBest = p->GetPosition().y;
            pBest = p;
        }
    if (pBest != nullptr)
        Remove(pBest);
    return pBest;
}

CDivision* CDivList::FindStrongest() const
{
    CDivision* pBest = nullptr;
    int nBest = -1000;
    for (CDivision* p : m_List)
    {
        const int nSum = p->UpdateAttackSum() + p->UpdateDefenceSum();
        if (nSum > nBest)
        {
            nBest = nSum;
            pBest = p;
        }
    }
    return pBest;
}

CDivision* CDivList::FindHighestSuperiority() const
{
    CDivision* pBest = nullptr;
    int nBest = 0;
    for (CDivision* p : m_List)
        if (!p->IsOutOfBattle() && p->GetSuperiorityClass() > nBest)
        {
            nBest = p->GetSuperiorityClass();
            pBest = p;
        }
    return pBest;
}

void CDivList::ClearWaitCounters()
{
    for (CDivision* p : m_List)
        p->SetCooldown(0);
}

int CDivList::GetCombatStrength(bool bPresentOnly, bool bNotLost) const
{
    int n = 0;
    for (const CDivision* p : m_List)
        n += p->GetCombatStrength(bPresentOnly, bNotLost);
    return n;
}

int CDivList::GetStrengthOutsideField(const CRect& field) const
{
    int n = 0;
    for (const CDivision* p : m_List)
    {
        const CPt2i& pt = p->GetPosition();
        // Left and top edges count as inside, right and bottom as outside: with left 0 and right
        // 100, x = 0 is inside and x = 100 is not.
        const bool bInside =
            field.left <= pt.x && pt.x < field.right && field.top <= pt.y && pt.y < field.bottom;
        if (p->GetNumber() > 11 && p->HasArrived() && !bInside)
            n += p->GetCombatStrength(true, false);
    }
    return n;
}

void CDivList::ResetSpeedValues()
{
    for (CDivision* p : m_List)
        p->SetSpeedValue(0.0);
}

CUnit* CDivList::CollectLeadersNear(const CPt2i& pt, int nRadius, CUnitList& out) const
{
    const int64_t nLimit = static_cast<int64_t>(nRadius) * nRadius;
    for (const CDivision* p : m_List)
    {
        CUnit* pLeader = p->GetLeaderUnit();
        if (pLeader == nullptr)
            continue;
        const int64_t d = SquaredDistance(pLeader->GetPosition(), pt);
        // A leader exactly on the radius is kept, unlike in FindNearest, where the limit itself is
        // excluded.
        if (d > nLimit)
            continue;
        // The sort value is an int, so larger squared distances are capped at 2147483647 and then
        // compare as equal.
        pLeader->SetSortValue(static_cast<int>(std::min<int64_t>(d, 2147483647)));
        out.InsertSortedByDistance(pLeader);
    }
    // The out list is not emptied here, so a unit that was in it before the call can be the one
    // returned.
    return out.IsEmpty() ? nullptr : out.GetAt(0);
}

void CDivList::InsertByPriority(CDivision* pDivision)
{
    // The key is read at insertion only. A division whose priority changes later keeps its place
    // until it is removed and inserted again.
    InsertBefore(pDivision, [](const CDivision* p) { return p->GetThinkPriority(); });
}

void CDivList::InsertByDistanceKey(CDivision* pDivision)
{
    InsertBefore(pDivision, [](const CDivision* p) { return p->GetDistanceKey(); });
}

void CDivList::InsertByDistance(CDivision* pDivision, const CPt2i& pt)
{
    if (pDivision == nullptr)
        return;
    const int64_t nOwn = SquaredDistance(pDivision->GetPosition(), pt);
    // Looks for the first strictly nearer division. With squared distances 900, 400, 100 a new 400
    // goes between 400 and 100.
    auto it = std::find_if(m_List.begin(), m_List.end(),
                           [&](const CDivision* p) { return SquaredDistance(p->GetPosition(), pt) < nOwn; });
    m_List.insert(it, pDivision);
}

void CDivList::InsertSortedByX(CDivision* pDivision)
{
    InsertBefore(pDivision, [](const CDivision* p) { return p->GetPosition().x; });
}

void CDivList::InsertSortedByY(CDivision* pDivision)
{
    InsertBefore(pDivision, [](const CDivision* p) { return p->GetPosition().y; });
}

void CDivList::SortBy(bool bAscending, bool bByX)
{
    // A temporary view; its destructor leaves the divisions alone. Because each insert goes before
    // equal keys, an ascending sort reverses the order of ties, while the descending refill turns
    // them round again and keeps their original order.
    CDivList sorted;
    for (CDivision* p : m_List)
        if (bByX)
            sorted.InsertSortedByX(p);
        else
            sorted.InsertSortedByY(p);
    m_List.clear();
    for (CDivision* p : sorted.m_List)
        if (bAscending)
            m_List.push_back(p);
        else
            m_List.insert(m_List.begin(), p);
}

void CDivList::SortByX(bool bAscending)
{
    SortBy(bAscending, true);
}

void CDivList::SortByY(bool bAscending)
{
    SortBy(bAscending, false);
}

void CDivList::Action()
{
    // No division may be added to or removed from this list during the pass, as that would
    // invalidate the loop's iterators.
    for (CDivision* pDivision : m_List)
        pDivision->Action();
}
