// CBattList: a list of battalions in insertion order. A division's list owns its battalions (it
// deletes them with Clear(true)); the battlefield's list of all battalions is a view.
#pragma once

#include "base/Pt2i.h"

#include <cstddef>
#include <vector>

class CBattalion;

class CBattList
{
public:
    using List = std::vector<CBattalion*>;

    CBattList() = default;
    virtual ~CBattList() = default;
    CBattList(const CBattList&) = delete;
    CBattList& operator=(const CBattList&) = delete;

    void Add(CBattalion* pBattalion) { m_List.push_back(pBattalion); }
    // Empties the list; with bDelete every battalion is destroyed first.
    void Clear(bool bDelete);
    int GetSize() const { return static_cast<int>(m_List.size()); }
    bool IsEmpty() const { return m_List.empty(); }
    CBattalion* GetAt(int i) const { return m_List[static_cast<std::size_t>(i)]; }
    // CBattalion::Action of every battalion in order (the battle frame's battalion pass); true.
    bool Action();
    // The first battalion with the index; null when none, or when that one is out of battle (with
    // bSkipOutOfBattle) or holding its own order (without bIncludeHolding).
    CBattalion* FindByIndex(int nIndex, bool bSkipOutOfBattle, bool bIncludeHolding) const;
    // All battalions, or those not out of battle.
    int GetCount(bool bActiveOnly) const;
    // Live figures (bLiveOnly) or all figures of the battalions.
    int GetUnitCount(bool bLiveOnly) const;
    // Present figures, with bLiveOnly those neither lost nor gone.
    int GetPresentUnitCount(bool bLiveOnly) const;
    // Sums over the battalions: figure attack and defence (lost figures skipped), combat strength.
    int GetAttackSum() const;
    int GetDefenceSum() const;
    int GetCombatStrength(bool bPresentOnly, bool bNotLost) const;
    void UpdateUnitEffectiveness();
    int CountUnitsInBattlefieldRect() const;
    // The battalion nearest to the point strictly within the radius (the first of equal distances).
    CBattalion* FindNearest(const CPt2i& pt, bool bSkipOutOfBattle, int nRadius) const;
    // FindNearest (pt, true, radius), unlinked from this list.
    CBattalion* TakeNearest(const CPt2i& pt, int nRadius);
    // Unlinks every occurrence (the battalion is untouched).
    void Remove(const CBattalion* pBattalion);
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

private:
    List m_List;
};
