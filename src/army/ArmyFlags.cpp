// Flag protection: single figures of the division nearest to a flag are sent against the enemy
// figures heading for it, or, when the flag has just been hit, to stand round it. Two counted draws per
// figure sent round a freshly attacked flag, none otherwise.
#include "army/Army.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/Order.h"
#include "battle/Terrain.h"
#include "battle/Unit.h"
#include "battle/UnitList.h"
#include "command/Battalion.h"
#include "command/BattList.h"
#include "command/Division.h"

namespace
{
// A unit order of type 1 to the point, no formation, facing from the figure towards the point, handed
// to the figure through its battalion.
void SendUnit(CUnit* pUnit, const CPt2i& target)
{
    // A figure that belongs to no battalion gets no order and simply stays where it is.
    CBattalion* pBattalion = pUnit->GetBattalion();
    if (pBattalion == nullptr)
        return;
    // The order carries a fixed point, so a figure sent at an enemy goes to where that enemy stood
    // at this moment and does not follow it.
    auto* pOrder = new COrder(1, target, -1, WLIB_GetOrientation(pUnit->GetPosition(), target));
    pBattalion->GiveOrderToSlot(pUnit->GetSlotIndex(), pOrder, true, 50);
}
} // namespace

// Appends up to n figures to pOut without emptying it first. They all come from the one division
// nearest to the point within the radius: when that division has too few free figures, fewer than
// n are returned and no second division is tried.
void CArmy::CollectInterceptUnits(int n, CPt2i pt, CUnitList* pOut, int nRadius)
{
    if (pOut == nullptr || n <= 0)
        return;
    const CDivision* pDivision = m_Divisions.FindNearest(pt, true, true, nRadius);
    if (pDivision == nullptr)
        return;
    // The loop below takes battalions out of this list, so it works on its own copy and the
    // division keeps its list whole.
    CBattList battalions;
    for (int i = 0; i < pDivision->GetBattalions().GetSize(); ++i)
        battalions.Add(pDivision->GetBattalions().GetAt(i));
    int nAdded = 0;
    while (CBattalion* pBattalion = battalions.TakeNearest(pt, nRadius))
    {
        const CUnitList& units = pBattalion->GetUnits();
        for (int i = 0; i < units.GetSize(); ++i)
        {
            CUnit* pUnit = units.GetAt(i);
            // Busy figures are passed over and do not count towards n.
            if (pUnit == nullptr || pUnit->IsBusy())
                continue;
            pOut->Add(pUnit);
            // The count is tested after the figure was added, so n = 0 would still hand out one
            // figure; the check at the top keeps that from happening.
            if (++nAdded >= n)
                return;
        }
    }
}

// The flag watch narrates its decisions as traces: they are the battle going on, not faults.
void CArmy::ProtectFlags()
{
    WLIB_Log(WLIB_LOG_TRACE, "ProtectFlags(): checking if units need to be sent to protect flags\n");
    if (m_pField == nullptr)
        return;
    for (int k = 0; k < 2; ++k)
    {
        CFlag* pFlag = m_apFlags[k];
        if (pFlag == nullptr)
            continue;
        const CPt2i F = pFlag->GetPosition();
        if (!pFlag->IsUnderAttack())
        {
            WLIB_Log(WLIB_LOG_TRACE, "ProtectFlags(): flag %d is not under attack\n", k);
            CUnitList nearby;
            // The watched box reaches 75 to each side: for a flag at (1000, 500) it spans x
            // 925..1075 and y 425..575.
            m_pField->CollectEnemyUnitsInRect(CRect(F.x - 75, F.y - 75, F.x + 75, F.y + 75), nearby, this);
            if (nearby.IsEmpty())
            {
                WLIB_Log(WLIB_LOG_TRACE, "ProtectFlags(): no enemy units nearby.\n");
                continue;
            }
            CUnitList attackers;
            // Only enemies whose present action aims at this very flag count. Others that merely
            // pass or fight beside it call nobody out.
            for (int i = 0; i < nearby.GetSize(); ++i)
                if (nearby.GetAt(i)->GetAction().GetFlagTarget() == pFlag)
                    attackers.Add(nearby.GetAt(i));
            if (attackers.IsEmpty())
            {
                WLIB_Log(WLIB_LOG_TRACE, "ProtectFlags(): no enemy units are heading for flag %d\n", k);
                continue;
            }
            WLIB_Log(WLIB_LOG_TRACE,
                     "ProtectFlags(): getting list of %d friendly units to intercept enemy at flag %d\n",
                     attackers.GetSize(), k);
            CUnitList defenders;
            // One defender is asked for per attacker, so three attackers bring at most three
            // figures, drawn from within 500 of the flag.
            CollectInterceptUnits(attackers.GetSize(), F, &defenders, 500);
            WLIB_Log(WLIB_LOG_TRACE, "ProtectFlags(): found %d friendly units\n", defenders.GetSize());
            // Defenders and attackers are paired one to one, and the loop ends early once every
            // attacker has been dealt with.
            for (int i = 0; i < defenders.GetSize() && !attackers.IsEmpty(); ++i)
            {
                CUnit* pUnit = defenders.GetAt(i);
                WLIB_Log(WLIB_LOG_TRACE, "ProtectFlags(): checking [%d:%d:%d:%d]\n", pUnit->GetSlotIndex(),
                         pUnit->GetBattalionIndex(), pUnit->GetDivisionNumber(), pUnit->GetArmyId());
                CUnit* pAttacker =
                    attackers.FindNearestAttackable(pUnit->GetPosition(), 200, 2, true, CRect(0, 0, 0, 0));
                // A defender without a suitable attacker gets no order, but the attackers stay
                // listed for the defenders after him.
                if (pAttacker == nullptr)
                    continue;
                WLIB_Log(
                    WLIB_LOG_TRACE,
                    "ProtectFlags(): dispatching unit [%d:%d:%d:%d] to intercept enemy unit [%d:%d:%d:%d]\n",
                    pUnit->GetSlotIndex(), pUnit->GetBattalionIndex(), pUnit->GetDivisionNumber(),
                    pUnit->GetArmyId(), pAttacker->GetSlotIndex(), pAttacker->GetBattalionIndex(),
                    pAttacker->GetDivisionNumber(), pAttacker->GetArmyId());
                SendUnit(pUnit, pAttacker->GetPosition());
                // Taking the attacker off the list keeps the next defender from being sent at the
                // same enemy.
                attackers.Remove(pAttacker);
            }
            WLIB_Log(WLIB_LOG_TRACE, "ProtectFlags(): continuing...\n");
        }
        else if (pFlag->IsUnderSustainedAttack())
        {
            // A lasting attack only leaves a trace: no figure is sent.
            WLIB_Log(WLIB_LOG_TRACE, "ProtectFlags(): flag %d has been under attack for a while\n", k);
        }
        else
        {
            // A fresh attack: at most ten defenders round the flag.
            WLIB_Log(WLIB_LOG_TRACE, "ProtectFlags(): sending %d units to protect flag\n", 10);
            CUnitList defenders;
            CollectInterceptUnits(10, F, &defenders, 500);
            for (int i = 0; i < defenders.GetSize(); ++i)
            {
                CUnit* pUnit = defenders.GetAt(i);
                WLIB_Log(WLIB_LOG_TRACE, "ProtectFlags(): sending unit [%d:%d:%d:%d] to protect flag\n",
                         pUnit->GetSlotIndex(), pUnit->GetBattalionIndex(), pUnit->GetDivisionNumber(),
                         pUnit->GetArmyId());
                // The first draw shifts y and the second x. With a = 40 and b = -60, a flag at
                // (1000, 500) gives the point (940, 540). Both draws are made before SendUnit
                // looks for a battalion, so a figure that gets no order still uses two, and
                // changing their order would move the points for the same random sequence.
                const int a = WLIB_RandomInt(-100, 100, 0, __FILE__, __LINE__);
                const int b = WLIB_RandomInt(-100, 100, 0, __FILE__, __LINE__);
                SendUnit(pUnit, CPt2i(F.x + b, F.y + a));
            }
        }
    }
}
