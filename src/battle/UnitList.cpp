/*
 * Works on groups of figures held as raw pointers in one vector, answering searches, counts, sums
 * and averages and running passes over the group. The queries walk the vector front to back and
 * read the figures' current state, so results follow list order and nothing is cached between
 * calls. Two file-local helpers serve the searches: one decides whether a figure's state is
 * acceptable, the other measures distance. Entries must be non-null, because the loops dereference
 * them unchecked.
 */
#include "battle/UnitList.h"

#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"

#include <algorithm>

void CUnitList::Clear(bool bDeleteUnits)
{
    // The pointers dangle once this loop has run, so the vector has to be emptied before anything
    // else reads it.
    if (bDeleteUnits)
        for (CUnit* pUnit : m_List)
            delete pUnit;
    m_List.clear();
}

void CUnitList::Remove(CUnit* pUnit)
{
    auto it = std::find(m_List.begin(), m_List.end(), pUnit);
    if (it != m_List.end())
        m_List.erase(it);
}

int CUnitList::IndexOf(const CUnit* pUnit) const
{
    for (size_t i = 0; i < m_List.size(); ++i)
        if (m_List[i] == pUnit)
            return static_cast<int>(i);
    return -1;
}

bool CUnitList::Contains(const CUnit* pUnit) const
{
    return std::find(m_List.begin(), m_List.end(), pUnit) != m_List.end();
}

bool CUnitList::AddUnique(CUnit* pUnit)
{
    // A linear search, so filling a list of n figures this way costs on the order of n squared
    // comparisons.
    if (Contains(pUnit))
        return false;
    m_List.push_back(pUnit);
    return true;
}

void CUnitList::AppendUnique(const CUnitList& other)
{
    const List copy = other.m_List; // the other list may be this one
    for (CUnit* pUnit : copy)
        AddUnique(pUnit);
}

void CUnitList::InsertSortedByDistance(CUnit* pUnit)
{
    // Relies on the list already being in ascending order. With values 3, 5, 5, 8 a new 5 lands
    // just before the 8; when no value is greater, find_if yields end() and the figure is
    // appended.
    const int nValue = pUnit->GetSortValue();
    auto it = std::find_if(m_List.begin(), m_List.end(),
                           [nValue](const CUnit* p) { return p->GetSortValue() > nValue; });
    m_List.insert(it, pUnit);
}

namespace
{
bool IsAcceptable(const CUnit* pUnit, bool bAny, bool bActiveOnly)
{
    // bAny wins over bActiveOnly, and an active figure passes whatever the flags say.
    if (bAny || pUnit->IsActive())
        return true;
    return !bActiveOnly && pUnit->IsPresent();
}

int64_t SquaredDistance(const CPt2i& a, const CPt2i& b)
{
    // Widening one operand first makes the subtraction and the later squares run in 64 bits.
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}
} // namespace

CUnit* CUnitList::FindBySlot(int nSlot, bool bAny, bool bActiveOnly) const
{
    for (CUnit* pUnit : m_List)
        if (pUnit->GetSlotIndex() == nSlot && IsAcceptable(pUnit, bAny, bActiveOnly))
            return pUnit;
    return nullptr;
}

CUnit* CUnitList::FindByIndex(int nIndex, bool bAny, bool bActiveOnly) const
{
    for (CUnit* pUnit : m_List)
        if (pUnit->GetIndexInBattalion() == nIndex && IsAcceptable(pUnit, bAny, bActiveOnly))
            return pUnit;
    return nullptr;
}

CUnit* CUnitList::FindNearestAttackable(const CPt2i& pt, int nRadius, int nMaxAttackers, bool bCheckLine,
                                        const CRect& area) const
{
    // Starting at the squared radius lets one comparison serve both as range check and as
    // best-so-far. With radius 10 the start is 100, so a figure offset by (6, 8) is still
    // accepted.
    int64_t nBest = static_cast<int64_t>(nRadius) * nRadius;
    CUnit* pResult = nullptr;
    const bool bAnyArea = area == CRect(0, 0, 0, 0);
    for (CUnit* pUnit : m_List)
    {
        if (!pUnit->IsActive())
            continue;
        // General is tested before leader, so a figure that is both gets the larger limit. With
        // nMaxAttackers 2 the limits are 6, 4 and 2.
        int64_t nLimit = nMaxAttackers;
        if (pUnit->IsArmyGeneral())
            nLimit = 3 * static_cast<int64_t>(nMaxAttackers);
        else if (pUnit->IsDivisionLeader())
            nLimit = 2 * static_cast<int64_t>(nMaxAttackers);
        if (pUnit->GetMeleeAttackers().GetSize() >= nLimit)
            continue;
        // A figure without a battlefield skips the line test and stays a candidate.
        if (bCheckLine && pUnit->GetBattlefield() != nullptr &&
            pUnit->GetBattlefield()->IsLineBlocked(pt, pUnit->GetPosition()))
            continue;
        if (!bAnyArea && !area.Contains(pUnit->GetPosition()))
            continue;
        const int64_t d = SquaredDistance(pt, pUnit->GetPosition());
        if (d <= nBest)
        {
            nBest = d;
            pResult = pUnit;
        }
    }
    return pResult;
}

int CUnitList::GetCount(bool bLiveOnly, bool bPresentOnly) const
{
    if (!bLiveOnly && !bPresentOnly)
        return GetSize();
    int n = 0;
    for (const CUnit* pUnit : m_List)
    {
        // Applies even when only bLiveOnly is set, so an absent figure is never counted as live.
        if (!pUnit->IsPresent())
            continue;
        if (bLiveOnly && (pUnit->IsGone() || pUnit->IsLost()))
            continue;
        ++n;
    }
    return n;
}

int CUnitList::CountPresentInRect(const CRect& rect) const
{
    int n = 0;
    for (const CUnit* pUnit : m_List)
        if (pUnit->IsPresent() && rect.Contains(pUnit->GetPosition()))
            ++n;
    return n;
}

int CUnitList::CountInMelee() const
{
    int n = 0;
    for (const CUnit* pUnit : m_List)
        if (!pUnit->IsLost() && pUnit->GetCombatLockTimer() > 0)
            ++n;
    return n;
}

int CUnitList::SumAttack(bool bSkipLost) const
{
    int n = 0;
    for (const CUnit* pUnit : m_List)
        if (!bSkipLost || !pUnit->IsLost())
            n += pUnit->GetAttackValue();
    return n;
}

int CUnitList::SumDefence(bool bSkipLost) const
{
    int n = 0;
    for (const CUnit* pUnit : m_List)
        if (!bSkipLost || !pUnit->IsLost())
            n += pUnit->GetDefenceValue();
    return n;
}

int CUnitList::GetCombatStrength(bool bPresentOnly, bool bSkipLost) const
{
    int a = 0;
    int b = 0;
    for (const CUnit* pUnit : m_List)
    {
        // bSkipLost is consulted only together with bPresentOnly; with that flag clear every
        // figure counts.
        if (bPresentOnly && (!pUnit->IsPresent() || (bSkipLost && pUnit->IsLost())))
            continue;
        if (pUnit->IsArcher())
        {
            // Archers contribute missile power in place of defence and attack. For x = 12 they add
            // 4 to a and 3 to b, and alone give (4 + 3) / 2 = 3, since the final division is on
            // integers.
            const double x = pUnit->GetMissileDamage() * pUnit->GetSkill();
            a += WLIB_Trunc(x / 3);
            b += WLIB_Trunc(x * 0.25);
        }
        else
        {
            a += pUnit->GetDefenceValue();
            b += pUnit->GetAttackValue();
        }
    }
    return (a + b) / 2;
}

int CUnitList::GetAverageRating() const
{
    int nSum = 0;
    int n = 0;
    for (const CUnit* pUnit : m_List)
        if (!pUnit->IsLost())
        {
            nSum += pUnit->GetRating();
            ++n;
        }
    // The test avoids dividing by zero. The integer quotient drops the fraction: ratings 10 and 5
    // give 7.
    return n == 0 ? 0 : nSum / n;
}

int CUnitList::GetAverageHitPoints() const
{
    int nSum = 0;
    int n = 0;
    for (const CUnit* pUnit : m_List)
        if (!pUnit->IsLost())
        {
            nSum += pUnit->GetHitPoints();
            ++n;
        }
    return n == 0 ? 0 : nSum / n;
}

int CUnitList::GetAverageFatigue() const
{
    int nSum = 0;
    int n = 0;
    for (const CUnit* pUnit : m_List)
        if (!pUnit->IsLost())
        {
            nSum += pUnit->GetFatigue();
            ++n;
        }
    return n == 0 ? 0 : nSum / n;
}

double CUnitList::GetAverageEffectiveness() const
{
    double dSum = 0.0;
    int n = 0;
    for (const CUnit* pUnit : m_List)
        if (!pUnit->IsLost())
        {
            dSum += pUnit->GetEffectiveness();
            ++n;
        }
    return n == 0 ? 0.0 : dSum / n;
}

void CUnitList::Action()
{
    // A figure's step must not add to or remove from this list, since changing the vector
    // invalidates the loop's iterators.
    for (CUnit* pUnit : m_List)
        pUnit->Action();
}

void CUnitList::UpdateEffectiveness()
{
    for (CUnit* pUnit : m_List)
        if (pUnit->IsActive())
            pUnit->UpdateEffectiveness();
}

void CUnitList::ResetMarks() const
{
    // Allowed in a const method because constness covers the vector of pointers, not the figures
    // they point to.
    for (CUnit* pUnit : m_List)
        pUnit->SetMark(0);
}

void CUnitList::KillRandomly(int nPercent)
{
    for (CUnit* pUnit : m_List)
    {
        if (nPercent >= 100)
        {
            pUnit->SetHitPoints(-10);
            continue;
        }
        // Lost or absent figures use up a draw too, so the number of draws depends only on list
        // size; filtering before this line would shift the random sequence for whatever draws
        // next.
        const int nDraw = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        if (nDraw <= nPercent)
            pUnit->SetHitPoints(-10);
    }
}
