// What the battle's set-up asks of a late division before the first frame: its weight in the contest
// for the reinforcements and the losses it suffers on the way (battle/BattleSetUp.cpp).
#include "command/Division.h"

#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "command/Battalion.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sums a per-figure value over the present figures of the division's battalions; a battalion of unit
// type 3 counts twice.
template <class F> int SumPresent(const CBattList& battalions, F value)
{
    int nSum = 0;
    for (const CBattalion* pBattalion : battalions)
    {
        int nPart = 0;
        for (const CUnit* pUnit : pBattalion->GetUnits())
            if (pUnit->IsPresent())
                nPart += value(*pUnit);
        nSum += pBattalion->GetType() == 3 ? 2 * nPart : nPart;
    }
    return nSum;
}
} // namespace

int CDivision::UpdateCombatTotalA()
{
    m_nCombatTotalA = SumPresent(m_Battalions, [](const CUnit& unit) { return unit.GetAttackValue(); });
    return m_nCombatTotalA;
}

int CDivision::UpdateCombatTotalB()
{
    m_nCombatTotalB = SumPresent(m_Battalions, [](const CUnit& unit) { return unit.GetDefenceValue(); });
    return m_nCombatTotalB;
}

void CDivision::ApplyPreBattleLosses(double dFraction, double dSpread)
{
    if (dFraction == 0.0)
        return;
    const int nBase = static_cast<int>(100.0 * dFraction);
    const int nSpread = static_cast<int>(dSpread * 100.0);
    for (CBattalion* pBattalion : m_Battalions)
    {
        // A copy: taking a figure off renumbers the battalion's list.
        std::vector<CUnit*> units(pBattalion->GetUnits().begin(), pBattalion->GetUnits().end());
        for (CUnit* pUnit : units)
        {
            if (!pUnit->IsPresent() || !pUnit->IsActive() || pUnit->IsLost() || pUnit->IsLeader())
                continue;
            const int nRoll = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
            const int nSpreadDraw = WLIB_RandomInt(0, nSpread, 0, __FILE__, __LINE__);
            const int nSign = WLIB_RandomInt(-1, 1, 0, __FILE__, __LINE__);
            if (nRoll >= nSpreadDraw * nSign + nBase)
                continue;
            // Taken off the field before the battle: no longer present, out of the cells, lost to its
            // battalion (which renumbers its slots and counts its live figures).
            pUnit->SetPresent(false);
            pUnit->SetActive(false);
            pUnit->SetGone(true);
            if (m_pField != nullptr)
                m_pField->UpdateUnitCells(CRect(-1000, -1000, -1000, -1000), pUnit);
            pBattalion->OnUnitKilled(pUnit);
        }
    }
    const int nMorale = static_cast<int>(-500.0 * dFraction);
    const int nFatigue = static_cast<int>(1000.0 * dFraction);
    for (CBattalion* pBattalion : m_Battalions)
        for (CUnit* pUnit : pBattalion->GetUnits())
            if (pUnit->IsActive() && !pUnit->IsLost())
            {
                pUnit->SetMorale(std::max(0.0, pUnit->GetMorale() + nMorale));
                pUnit->SetFatigue(std::min(pUnit->GetFatigue() + nFatigue, 10000));
            }
    if (m_nNumber >= 12 && GetCombatStrength(true, true) <= 0.3 * m_nInitialStrength)
        SetOutOfBattle(true);
}
