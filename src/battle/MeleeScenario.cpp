/*
 * Builds two opposing lines of figures and keeps them fighting by sending each idle one to the
 * nearest living enemy. Set-up and the per-frame step share the same search and the same order
 * routine; they differ in when they run and which figures they pick. Both armies must be on the
 * field before the first search, or the first army would find nobody to attack. The invariant
 * check only reads the field.
 */
#include "battle/MeleeScenario.h"

#include "army/Army.h"
#include "base/Orientation.h"
#include "base/wlib_math.h"
#include "battle/Order.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <cstdint>

namespace
{
constexpr int LINE_SPACING = 14;
constexpr int LINE_CENTRE_X = 4480;
// The stand-in battalions give orders on every fourth frame.
constexpr int ORDER_INTERVAL = 4;
constexpr int ARCHER_DEPTH = 60;
constexpr int ARCHERS = 6;
// A line of the general and the soldiers; with archers, a second battalion (type 3: a foot captain
// and the archers) stands in a row ARCHER_DEPTH behind it.
CArmy* MakeLine(CBattlefield& field, int nArmyId, int nSoldiers, int nSoldierKind, int nY, int nFacing16,
                int nArchers)
{
    auto* pArmy = new CArmy(nArmyId, &field);
    pArmy->SetCivilization(1);
    pArmy->SetRelation(nArmyId, CArmy::RELATION_ALLIED);
    // This gives the opponent's id only for armies 0 and 1.
    pArmy->SetRelation(1 - nArmyId, CArmy::RELATION_ENEMY);
    CBattalion* pBattalion = pArmy->CreateDivision(0)->CreateBattalion();
    const COrientation facing(16, nFacing16);
    const int nCount = nSoldiers + 1;
    for (int i = 0; i < nCount; ++i)
    {
        // The general takes the low-x end. With eleven soldiers there are 12 figures, so the
        // offsets run from -6 to 5 and x from 4396 to 4550.
        const CPt2i pos(LINE_CENTRE_X + (i - nCount / 2) * LINE_SPACING, nY);
        pBattalion->CreateUnit(&field, pos, facing, i == 0 ? UNITKIND_ARMY_GENERAL : nSoldierKind);
    }
    if (nArchers > 0)
    {
        CBattalion* pArchers = pBattalion->GetDivision()->CreateBattalion();
        pArchers->SetType(3);
        CPt2i back;
        // Adding a half turn to the line's facing gives the direction away from the enemy.
        back.SetFromOrientation(facing + COrientation(4, 2), ARCHER_DEPTH, true);
        for (int i = 0; i <= nArchers; ++i)
        {
            // The captain makes the row one longer than nArchers: six archers give offsets -3 to
            // 3, evenly about the centre.
            const CPt2i pos(LINE_CENTRE_X + (i - (nArchers + 1) / 2) * LINE_SPACING + back.x, nY + back.y);
            pArchers->CreateUnit(&field, pos, facing, i == 0 ? UNITKIND_FOOT_CAPTAIN : UNITKIND_ARCHER);
        }
        // The archers hold their row, so the battalion's position (whose surroundings its combat
        // ratio step searches for enemies) stays at the row's centre.
        pArchers->SetPosition(CPt2i(LINE_CENTRE_X + back.x, nY + back.y));
    }
    field.AddArmy(pArmy);
    return pArmy;
}

// The nearest living enemy figure (squared distance, the first wins a tie); null when none is left.
const CUnit* NearestEnemy(const CBattlefield& field, const CUnit& unit)
{
    const CUnit* pBest = nullptr;
    int64_t nBest = 0;
    for (const CUnit* pOther : field.GetUnits())
    {
        if (pOther->GetArmyId() == unit.GetArmyId() || !pOther->IsActive() || pOther->GetHitPoints() <= 0)
            continue;
        // Widened before subtracting, so that neither the difference nor its square can overflow
        // int.
        const int64_t dx = static_cast<int64_t>(pOther->GetPosition().x) - unit.GetPosition().x;
        const int64_t dy = static_cast<int64_t>(pOther->GetPosition().y) - unit.GetPosition().y;
        const int64_t n = dx * dx + dy * dy;
        if (pBest == nullptr || n < nBest)
        {
            pBest = pOther;
            nBest = n;
        }
    }
    return pBest;
}

// The order holds the enemy's position at this moment, not the enemy, so a figure follows a moving
// target only through later orders.
void OrderAttack(CUnit& unit, const CPt2i& target)
{
    const COrder order(1, target, ORDER_FORMATION_NONE, WLIB_GetOrientation(unit.GetPosition(), target));
    unit.SetCurrentOrder(order);
    unit.PlanPathToOrderTarget();
    unit.ProcessNextOrder();
    unit.SetArrived(false);
    unit.SetThinkNow(true);
}
} // namespace

void BATTLE_SetUpMeleeScenario(CBattlefield& field)
{
    MakeLine(field, 0, 11, UNITKIND_HEAVY_INFANTRY, MELEE_LINE_Y0, 8, ARCHERS);
    MakeLine(field, 1, 9, UNITKIND_LIGHT_INFANTRY, MELEE_LINE_Y1, 0, 0);
    for (CUnit* pUnit : field.GetUnits())
    {
        const CUnit* pEnemy = NearestEnemy(field, *pUnit);
        if (pEnemy != nullptr)
            OrderAttack(*pUnit, pEnemy->GetPosition());
    }
}

void BATTLE_StepMeleeBattalions(CBattlefield& field)
{
    if (field.GetBattleFrame() % ORDER_INTERVAL != 0)
        return;
    for (CUnit* pUnit : field.GetUnits())
    {
        // Busy figures and those that already have a target object keep what they are doing.
        if (pUnit->IsBusy() || pUnit->GetAction().GetTargetObject() != nullptr)
            continue;
        const CUnit* pEnemy = NearestEnemy(field, *pUnit);
        if (pEnemy != nullptr)
            OrderAttack(*pUnit, pEnemy->GetPosition());
    }
}

// The text states the rule that should hold, not what went wrong, and the walk stops at the first
// figure that breaks one.
std::string BATTLE_CheckMeleeInvariants(const CBattlefield& field)
{
    for (const CUnit* pUnit : field.GetUnits())
    {
        if (pUnit->GetMeleeAttackers().GetSize() > 5)
            return "no figure has more than 5 melee attackers";
        if (pUnit->GetHitPoints() > pUnit->GetMaxHitPoints())
            return "hit points never exceed the maximum";
        if (!pUnit->IsActive() && pUnit->IsInCells())
            return "a dead figure holds no cell";
    }
    return std::string();
}
