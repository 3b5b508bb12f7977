/*
 * Keeps battalion pointers in the order they were added and answers searches and sums by walking
 * the list. Sums are worked out afresh on each call from the battalions, so no total has to be
 * kept up to date here. Order matters, since the first match wins a search and Action runs the
 * battalions in the same sequence.
 */
#include "command/BattList.h"

#include "command/Battalion.h"

#include <algorithm>
#include <cstdint>

void CBattList::Clear(bool bDelete)
{
    // Another list that holds the same pointers is left dangling by this, so it must not be read
    // afterwards until it is emptied too.
    if (bDelete)
        for (CBattalion* pBattalion : m_List)
            delete pBattalion;
    m_List.clear();
}

bool CBattList::Action()
{
    for (CBattalion* pBattalion : m_List)
        pBattalion->Action();
    return true;
}

CBattalion* CBattList::FindByIndex(int nIndex, bool bSkipOutOfBattle, bool bIncludeHolding) const
{
    for (CBattalion* pBattalion : m_List)
        if (pBattalion->GetIndex() == nIndex)
        {
            // The first battalion with the index settles the search: if it is refused, a later one
            // with the same index is not tried.
            if ((bSkipOutOfBattle && pBattalion->IsOutOfBattle()) ||
                (!bIncludeHolding && pBattalion->IsHoldActive()))
                return nullptr;
            return pBattalion;
        }
    return nullptr;
}

int CBattList::GetCount(bool bActiveOnly) const
{
    int n = 0;
    for (const CBattalion* pBattalion : m_List)
        if (!bActiveOnly || !pBattalion->IsOutOfBattle())
            ++n;
    return n;
}

int CBattList::GetUnitCount(bool bLiveOnly) const
{
    int n = 0;
    for (const CBattalion* pBattalion : m_List)
        n += bLiveOnly ? pBattalion->GetLiveUnits() : pBattalion->GetUnits().GetSize();
    return n;
}

int CBattList::GetPresentUnitCount(bool bLiveOnly) const
{
    int n = 0;
    for (const CBattalion* pBattalion : m_List)
        n += pBattalion->GetUnits().GetCount(bLiveOnly, true);
    return n;
}

CBattalion* CBattList::FindNearest(const CPt2i& pt, bool bSkipOutOfBattle, int nRadius) const
{
    CBattalion* pBest = nullptr;
    // Squares need 64 bits: a difference of 50000 gives 2500000000, beyond a 32-bit int. Starting
    // from the squared radius lets the one comparison below test both radius and nearest, and a
    // radius of 0 finds nothing.
    int64_t nBest = static_cast<int64_t>(nRadius) * nRadius;
    for (CBattalion* pBattalion : m_List)
    {
        if (bSkipOutOfBattle && pBattalion->IsOutOfBattle())
            continue;
        const int64_t dx = static_cast<int64_t>(pBattalion->GetPosition().x) - pt.x;
        const int64_t dy = static_cast<int64_t>(pBattalion->GetPosition().y) - pt.y;
        const int64_t d = dx * dx + dy * dy;
        if (d < nBest)
        {
            nBest = d;
            pBest = pBattalion;
        }
    }
    return pBest;
}

CBattalion* CBattList::TakeNearest(const CPt2i& pt, int nRadius)
{
    // When nothing is in range the list stays as it is. A battalion that is found is no longer
    // reached by this list's Clear(true), so the caller must see to its lifetime.
    CBattalion* pBattalion = FindNearest(pt, true, nRadius);
    if (pBattalion != nullptr)
        Remove(pBattalion);
    return pBattalion;
}

void CBattList::Remove(const CBattalion* pBattalion)
{
    // std::remove only moves the kept pointers forward; the erase cuts off the leftover tail.
    m_List.erase(std::remove(m_List.begin(), m_List.end(), pBattalion), m_List.end());
}

int CBattList::GetAttackSum() const
{
    int n = 0;
    for (const CBattalion* pBattalion : m_List)
        n += pBattalion->GetUnitAttackSum(true);
    return n;
}

int CBattList::GetDefenceSum() const
{
    int n = 0;
    for (const CBattalion* pBattalion : m_List)
        n += pBattalion->GetUnitDefenceSum(true);
    return n;
}

int CBattList::GetCombatStrength(bool bPresentOnly, bool bNotLost) const
{
    int n = 0;
    for (const CBattalion* pBattalion : m_List)
        n += pBattalion->GetCombatStrength(bPresentOnly, bNotLost);
    return n;
}

void CBattList::UpdateUnitEffectiveness()
{
    for (CBattalion* pBattalion : m_List)
        pBattalion->UpdateUnitEffectiveness();
}

int CBattList::CountUnitsInBattlefieldRect() const
{
    int n = 0;
    for (const CBattalion* pBattalion : m_List)
        n += pBattalion->CountUnitsInBattlefieldRect();
    return n;
}
