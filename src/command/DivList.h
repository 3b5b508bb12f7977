// CDivList: a list of divisions in insertion order. An army's list owns its divisions (Clear(true)
// destroys them); the battlefield's list of all divisions, the army's think queue and the plans' many
// short-lived lists are views. The operations are the plans' vocabulary, so their orders and tie
// rules are exact: walks go from the front, the first of equal candidates wins, "remove" unlinks every
// node of the division (the division is untouched), sorted inserts put a new division before equal
// ones except InsertByDistance (after them).
#pragma once

#include "base/Pt2i.h"
#include "base/Rect.h"

#include <algorithm>
#include <cstddef>
#include <vector>

class CDivision;
class CUnit;
class CUnitList;

class CDivList
{
public:
    using List = std::vector<CDivision*>;

    CDivList() = default;
    virtual ~CDivList() = default;
    CDivList(const CDivList&) = delete;
    CDivList& operator=(const CDivList&) = delete;

    // Appends; a null division is ignored.
    void Add(CDivision* pDivision)
    {
        if (pDivision != nullptr)
            m_List.push_back(pDivision);
    }
    // The division pass: CDivision::Action of every division in list order.
    void Action();
    // Empties the list; with bDelete every division is destroyed first.
    void Clear(bool bDelete);
    int GetSize() const { return static_cast<int>(m_List.size()); }
    // Room for n divisions in all, so that appending up to that many allocates nothing.
    void Reserve(int n) { m_List.reserve(static_cast<std::size_t>(std::max(n, 0))); }
    bool IsEmpty() const { return m_List.empty(); }
    // The i-th division counting from 0 (callers stay within GetSize()).
    CDivision* GetAtIndex(int i) const { return m_List[static_cast<std::size_t>(i)]; }
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

    // The first division with the number; null when none, or when it is tasked (bSkipTasked) or out of
    // battle (bSkipOutOfBattle).
    CDivision* FindByNumber(int nNumber, bool bSkipOutOfBattle, bool bSkipTasked) const;
    // All divisions, or (bActiveOnly) those not out of battle.
    int GetCount(bool bActiveOnly) const;
    // Divisions not out of battle that are on the field (arrival frame -1).
    int CountOnField() const;
    // The k-th division counting from 1; null for k < 1 or k > count.
    CDivision* GetAt(int k) const;
    CDivision* GetHead(bool bRemove);
    CDivision* GetTail() const { return m_List.empty() ? nullptr : m_List.back(); }
    CDivision* Remove(CDivision* pDivision);
    CDivision* RemoveByNumber(int nNumber);
    void RemoveNumbers7And11();
    void RemoveNumbers17To22();
    void RemoveNumbers23And24();
    void RemoveList(const CDivList& other);
    void RemoveNotYetArrived();
    void RemoveWithoutPresentUnits();
    void RemoveOutOfBattle();
    void AppendList(const CDivList& other);
    // The division whose position is nearest (squared distance strictly below radius squared).
    CDivision* FindNearest(const CPt2i& pt, bool bRequirePresentUnits, bool bSkipOutOfBattle,
                           int nRadius) const;
    CDivision* FindNearestToDivision(const CDivision* pDivision, bool bRequirePresentUnits,
                                     bool bSkipOutOfBattle, int nRadius) const;
    CDivision* TakeNearest(const CPt2i& pt, int nRadius);
    // Number 7, else 11, else the nearest of all (squared distance below 100000000), removed.
    CDivision* TakeGuard(const CPt2i& pt);
    // The greatest position y (above -10000), removed.
    CDivision* TakeLargestY();
    // The greatest attack + defence sum (above -1000), both refreshed during the walk.
    CDivision* FindStrongest() const;
    // Not out of battle, the greatest superiority class above 0.
    CDivision* FindHighestSuperiority() const;
    // The most engaged division: the division's engagement value is its superiority class (the army's
    // engagement level is its mean), so this is FindHighestSuperiority: the first, not out of battle, of
    // the greatest value above 0; null when none is above 0.
    CDivision* FindMostEngaged() const { return FindHighestSuperiority(); }
    // Every division's wait counter (its cooldown after a new battalion formation) to 0.
    void ClearWaitCounters();
    int GetCombatStrength(bool bPresentOnly, bool bNotLost) const;
    // Divisions numbered above 11 on the field whose position lies outside the field rectangle.
    int GetStrengthOutsideField(const CRect& field) const;
    void ResetSpeedValues();
    // Each division's leader within the radius, keyed by squared distance, into the out list in key
    // order; the first of the out list, or null.
    CUnit* CollectLeadersNear(const CPt2i& pt, int nRadius, CUnitList& out) const;
    void InsertByPriority(CDivision* pDivision);
    void InsertByDistanceKey(CDivision* pDivision);
    // From the farthest to the nearest; a new division after equally distant ones.
    void InsertByDistance(CDivision* pDivision, const CPt2i& pt);
    void InsertSortedByX(CDivision* pDivision);
    void InsertSortedByY(CDivision* pDivision);
    void SortByX(bool bAscending);
    void SortByY(bool bAscending);

private:
    template <class Pred> void RemoveIf(Pred pred);
    template <class Key> void InsertBefore(CDivision* pDivision, Key key);
    void SortBy(bool bAscending, bool bByX);

    List m_List;
};
