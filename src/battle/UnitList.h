// CUnitList: a list of soldier figures in insertion order (or in sort-value order when filled with
// InsertSortedByDistance). A battalion's list owns its figures and clears with deletion; every other
// list (the battlefield's, the cells', the attacker lists, query results) is a view and clears
// without deletion. Besides list handling it answers what the command layers ask of a group of
// figures and runs the per-frame figure pass.
#pragma once

#include "base/Pt2i.h"
#include "base/Rect.h"

#include <cstdint>
#include <cstddef>
#include <vector>

class CUnit;

class CUnitList
{
public:
    using List = std::vector<CUnit*>;

    CUnitList() = default;
    virtual ~CUnitList() = default;
    CUnitList(const CUnitList&) = default;
    CUnitList& operator=(const CUnitList&) = default;

    // ---- list handling -------------------------------------------------------------------------
    // Empties the list; with bDeleteUnits every figure is destroyed first (owning lists only).
    void Clear(bool bDeleteUnits);
    // Removes the first occurrence; nothing when absent.
    void Remove(CUnit* pUnit);
    // Removes the figure at the index (0 .. size - 1), keeping the order of the rest.
    void RemoveAt(int i) { m_List.erase(m_List.begin() + i); }
    // The index of the first occurrence, -1 when absent.
    int IndexOf(const CUnit* pUnit) const;
    // Appends without a duplicate check.
    void Add(CUnit* pUnit) { m_List.push_back(pUnit); }
    // Appends when absent; true when added.
    bool AddUnique(CUnit* pUnit);
    // AddUnique for each figure of the other list, in its order.
    void AppendUnique(const CUnitList& other);
    // Inserts before the first figure whose sort value is greater, so equal values keep their
    // insertion order.
    void InsertSortedByDistance(CUnit* pUnit);
    bool Contains(const CUnit* pUnit) const;

    int GetSize() const { return static_cast<int>(m_List.size()); }
    bool IsEmpty() const { return m_List.empty(); }
    CUnit* GetAt(int i) const { return m_List[static_cast<std::size_t>(i)]; }
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

    // ---- searches ------------------------------------------------------------------------------
    // The first figure with the slot index (resp. index in battalion) that is acceptable: any figure
    // with bAny; otherwise an active one, or with bActiveOnly clear also an inactive present one.
    CUnit* FindBySlot(int nSlot, bool bAny, bool bActiveOnly) const;
    CUnit* FindByIndex(int nIndex, bool bAny, bool bActiveOnly) const;
    // The nearest active figure within the radius (squared distances in 64 bits, ties to the later
    // figure) that has room for another melee attacker (3 x nMaxAttackers for an army general, 2 x for
    // a division leader), optionally with a free line from the point and inside the area (an area of
    // four zeros means anywhere). Null when none.
    CUnit* FindNearestAttackable(const CPt2i& pt, int nRadius, int nMaxAttackers, bool bCheckLine,
                                 const CRect& area) const;

    // ---- counts and sums -----------------------------------------------------------------------
    // Both flags clear: all figures. Otherwise the present ones, and with bLiveOnly of those only the
    // ones neither gone nor lost.
    int GetCount(bool bLiveOnly, bool bPresentOnly) const;
    // Present figures whose position lies in the rectangle (left/top inclusive).
    int CountPresentInRect(const CRect& rect) const;
    // Figures not lost whose combat-lock timer is running.
    int CountInMelee() const;
    int SumAttack(bool bSkipLost) const;
    int SumDefence(bool bSkipLost) const;
    int GetCombatStrength(bool bPresentOnly, bool bSkipLost) const;
    // Averages over the figures that are not lost; 0 for none.
    int GetAverageRating() const;
    int GetAverageHitPoints() const;
    int GetAverageFatigue() const;
    double GetAverageEffectiveness() const;

    // ---- passes --------------------------------------------------------------------------------
    // The per-frame step of every figure, in list order.
    void Action();
    // Recomputes the effectiveness of every active figure.
    void UpdateEffectiveness();
    // Clears the scratch mark of every figure.
    void ResetMarks() const;
    // percent >= 100: every figure's hit points become -10, no draw. Otherwise one counted draw
    // WLIB_RandomInt(1, 100) per figure in list order; a draw at most percent kills it.
    void KillRandomly(int nPercent);

private:
    List m_List;
};
