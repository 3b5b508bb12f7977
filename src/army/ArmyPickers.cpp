// The army's questions about the enemy divisions: the weakest of kind 2, the weakest, the strongest,
// every one and the nearest inside a rectangle, and the nearest of a band. Read-only; no random draws.
#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "command/Division.h"

namespace
{
// The rectangle candidate test; pReference is the general rule's reference point (null: no rule).
bool IsRectCandidate(const CArmy& army, const CDivision* pDivision, const CRect& area, bool bKind2Only,
                     bool bGeneralRule, const CPt2i* pFixedReference)
{
    // These three tests hold for every caller: still in battle, inside the area and already
    // arrived.
    if (pDivision->IsOutOfBattle() || !area.Contains(pDivision->GetPosition()) || !pDivision->HasArrived())
        return false;
    if (bKind2Only && pDivision->GetKind() != 2)
        return false;
    // Only bGeneralRule switches the rule on. A null pFixedReference does not turn it off but has
    // the reference looked up from this division's own position.
    if (bGeneralRule && pDivision->GetNumber() == 0)
    {
        // Near its own army the enemy general is left alone.
        const CPt2i reference = pFixedReference != nullptr
                                    ? *pFixedReference
                                    : army.GetNearestEnemyArmyPosition(pDivision->GetPosition());
        // A general at 299 from the reference is refused, one at exactly 300 is accepted.
        if (WLIB_GetDistance(reference, pDivision->GetPosition()) < 300)
            return false;
    }
    return true;
}
} // namespace

// Searches the whole enemy list without a rectangle. The general is restricted by the columns he
// stands in, not by the 300 distance that IsRectCandidate uses.
CDivision* CArmy::FindWeakestEnemyKind2Division() const
{
    CDivList enemies;
    GetEnemyDivisions(&enemies, true, true, true);
    // All six rows of columns 0 to 4, the part of the grid next to this army's own edge.
    const CRect deep = GetSectorRect(0, 5, 0, 4);
    CDivision* pBest = nullptr;
    int nBest = 0;
    for (CDivision* pDivision : enemies)
    {
        if (pDivision->GetKind() != 2 || pDivision->IsOutOfBattle() || !pDivision->HasArrived())
            continue;
        // Division number 0 counts only once it has come into those near columns; the others count
        // wherever they stand.
        if (pDivision->GetNumber() == 0 && !deep.Contains(pDivision->GetPosition()))
            continue;
        const int n = pDivision->GetCombatStrength(true, true);
        // The null test lets the first candidate in whatever its strength, so nBest needs no
        // special start value. Ties keep the earlier division.
        if (pBest == nullptr || n < nBest)
        {
            pBest = pDivision;
            nBest = n;
        }
    }
    return pBest;
}

// Shares its search with the strongest variant, so both apply the same candidate tests and differ
// only in the direction of the comparison.
CDivision* CArmy::FindWeakestEnemyDivisionInRect(CRect area, bool bKind2Only, bool bGeneralRule) const
{
    return FindEnemyDivisionInRectByStrength(area, bKind2Only, bGeneralRule, false);
}

CDivision* CArmy::FindStrongestEnemyDivisionInRect(CRect area, bool bKind2Only, bool bGeneralRule) const
{
    return FindEnemyDivisionInRectByStrength(area, bKind2Only, bGeneralRule, true);
}

CDivision* CArmy::FindEnemyDivisionInRectByStrength(CRect area, bool bKind2Only, bool bGeneralRule,
                                                    bool bStrongest) const
{
    CDivList enemies;
    GetEnemyDivisions(&enemies, true, true, true);
    CDivision* pBest = nullptr;
    int nBest = 0;
    for (CDivision* pDivision : enemies)
    {
        // The null reference makes the general rule measure each general against the army position
        // looked up for his own place, unlike the two methods below, which use one reference for
        // all.
        if (!IsRectCandidate(*this, pDivision, area, bKind2Only, bGeneralRule, nullptr))
            continue;
        // Only a strictly stronger (weaker) candidate replaces: the first in list order wins a tie.
        const int n = pDivision->GetCombatStrength(true, true);
        if (pBest == nullptr || (bStrongest ? n > nBest : n < nBest))
        {
            pBest = pDivision;
            nBest = n;
        }
    }
    return pBest;
}

// Adds every candidate in list order, unranked. Entries already in pOut stay, so a caller that
// wants only these has to pass an empty list.
void CArmy::PickAttackTargets(CRect area, CDivList* pOut, bool bKind2Only, bool bGeneralRule) const
{
    if (pOut == nullptr)
        return;
    CDivList enemies;
    GetEnemyDivisions(&enemies, true, true, true);
    // Looked up once, with PT2I_NONE in place of a division's position, and then used for every
    // general tested.
    const CPt2i reference = GetNearestEnemyArmyPosition(PT2I_NONE);
    for (CDivision* pDivision : enemies)
        if (IsRectCandidate(*this, pDivision, area, bKind2Only, bGeneralRule, &reference))
            pOut->Add(pDivision);
}

// Nearest means nearest to the centre of the rectangle, not to this army or one of its divisions.
// Clipping the area therefore moves the point that is measured from.
CDivision* CArmy::FindNearestEnemyDivisionInRect(CRect area, bool bKind2Only, bool bGeneralRule) const
{
    CDivList enemies;
    GetEnemyDivisions(&enemies, true, true, true);
    const CPt2i reference = GetNearestEnemyArmyPosition(PT2I_NONE);
    const CPt2i centre = area.GetCenter();
    CDivision* pBest = nullptr;
    // Twice the field height is the exclusive limit: on a field 3000 high an enemy at 6000 is not
    // picked. Without a field the limit is 0, no distance is below it and the result is null.
    int nBest = m_pField != nullptr ? 2 * m_pField->GetHeight() : 0;
    for (CDivision* pDivision : enemies)
    {
        if (!IsRectCandidate(*this, pDivision, area, bKind2Only, bGeneralRule, &reference))
            continue;
        const int d = WLIB_GetDistance(centre, pDivision->GetPosition());
        if (d < nBest)
        {
            pBest = pDivision;
            nBest = d;
        }
    }
    return pBest;
}

// Tries zone 5, which is rows 4 and 5, clipped to the area. Only without bBandOnly does it widen
// to the neighbouring zone 6, and then over the whole zone, ignoring the area.
CDivision* CArmy::FindEnemyDivisionFromRows45(bool bBandOnly, CRect area) const
{
    if (CDivision* pDivision = FindNearestEnemyDivisionInRect(GetZone(5).GetIntersection(area), false, true))
        return pDivision;
    if (bBandOnly)
        return nullptr;
    return FindNearestEnemyDivisionInRect(GetZone(6), false, true);
}

// The centre band has a neighbour on each side. Zone 5 is tried first, so an enemy there wins even
// when one in zone 7 is nearer to its own zone's centre.
CDivision* CArmy::FindEnemyDivisionFromRows23(bool bBandOnly, CRect area) const
{
    if (CDivision* pDivision = FindNearestEnemyDivisionInRect(GetZone(6).GetIntersection(area), false, true))
        return pDivision;
    if (bBandOnly)
        return nullptr;
    if (CDivision* pDivision = FindNearestEnemyDivisionInRect(GetZone(5), false, true))
        return pDivision;
    return FindNearestEnemyDivisionInRect(GetZone(7), false, true);
}

// Mirrors the rows 4-5 search from the other flank: zone 7 inside the area, then all of zone 6.
CDivision* CArmy::FindEnemyDivisionFromRows01(bool bBandOnly, CRect area) const
{
    if (CDivision* pDivision = FindNearestEnemyDivisionInRect(GetZone(7).GetIntersection(area), false, true))
        return pDivision;
    if (bBandOnly)
        return nullptr;
    return FindNearestEnemyDivisionInRect(GetZone(6), false, true);
}
