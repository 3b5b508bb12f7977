// CUnit's orders and actions: the order queue and the current order, path planning, the decision step
// and the handlers of the fourteen action types. The figure's fighting (blows, reactions, searches) is
// in UnitCombat.cpp, its walking in Unit.cpp.
//
// Action types: -1 none, 0 march, 1 attack, 2 charge, 3 hold, 4 fall back, 5 flee, 6 withdraw,
// 7 melee, 8 shoot, 11 stand, 12 reposition, 13 advance, 14 attack flag, 16 attack structure. Types 9,
// 10 and 15 have no handler. The same numbers are the types of the orders in the figure's queue.

#include "army/Army.h"
#include "base/Orientation.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Terrain.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <algorithm>

namespace
{
// A figure that has been blocked more than this many times plans its way again.
constexpr int REPLAN_BLOCKED = 15;
// An advance blocked this many times gives up and marches.
constexpr int ADVANCE_GIVE_UP = 21;
// A charge blocked this many times stops charging.
constexpr int CHARGE_GIVE_UP = 6;
// Path-finder requests answered with a generous budget.
constexpr int GENEROUS_REQUESTS = 250;
constexpr int GENEROUS_BUDGET = 100000;
// Also the cap on counted requests in PlanPath, so the remaining budget runs from 1000 down to 0
// and is not negative.
constexpr int NORMAL_BUDGET = 1000;

// Without a battlefield the frame is 0, so a target set then is recorded at frame 0 and not at
// NO_FRAME, which stands for no target.
int ReadFrame(const CBattlefield* pField)
{
    return pField != nullptr ? pField->GetBattleFrame() : 0;
}
} // namespace

// ---- orders ----------------------------------------------------------------------------------------

void CUnit::StartAction(int nType, const CPt2i& target, const COrientation& facing)
{
    m_CurrentOrder.Set(nType, target, ORDER_FORMATION_NONE, facing);
    m_Action.SetType(nType);
    m_Action.SetTarget(target, __FILE__, __LINE__);
    m_Action.SetFacing(facing);
    m_anBlockedSteps[0] = 1000;
    m_nBlockedCounter = 0;
    m_bArrived = 0;
    m_bReplan = 0;
    UpdateBodyRadius();
}

// Replaces the order only. The action and the queued legs stay as they are until
// PlanPathToOrderTarget makes new legs from this order.
void CUnit::SetCurrentOrder(const COrder& order)
{
    m_CurrentOrder.CopyFrom(order);
}

// The result must be checked where it matters: false means that the target was full and the former
// target is still in force.
bool CUnit::SetTarget(CAttackableObj* pTarget, bool bMeleeList, bool bCheckCapacity)
{
    return m_Action.SetAttackTarget(this, pTarget, bMeleeList, bCheckCapacity, ReadFrame(m_pField));
}

// These values are the division's own numbering, not the action types used in the queue. A figure
// without a division gets 0, which counts as not holding and selects the default ranges below.
int CUnit::GetDivisionOrderType() const
{
    return m_pDivision != nullptr ? m_pDivision->GetOrderType() : 0;
}

bool CUnit::IsDivisionHolding() const
{
    const int nType = GetDivisionOrderType();
    return nType == 16 || nType == 64;
}

// Distance beyond the melee reach at which Attack gives up its present target. With a reach of 20
// and division order 1 before arrival, a target is dropped at 20 + 50 = 70 or more.
int CUnit::GetFarRange() const
{
    switch (GetDivisionOrderType())
    {
    case 1:
        return m_bArrived != 0 ? 150 : 50;
    case 2:
        return 150;
    case 16:
        return 50;
    case 128:
        return 80;
    case 512:
        return 100;
    default:
        return 50;
    }
}

// Distance beyond the melee reach within which Attack looks for a new enemy. For each order type
// it is no greater than GetFarRange, so an enemy just picked up is not dropped again for distance:
// with a reach of 20 and order 1 before arrival, it is found within 55 and kept below 70.
int CUnit::GetNearRange() const
{
    switch (GetDivisionOrderType())
    {
    case 1:
        return m_bArrived != 0 ? 150 : 35;
    case 2:
        return 100;
    case 16:
        return 35;
    case 128:
        return 35;
    case 512:
        return 60;
    default:
        return 50;
    }
}

// Tells whether the action's point lies closer to the order's final point than the figure does,
// that is, whether the present leg brings it nearer. With the order at (0,0), the action at
// (30,40) and the figure at (60,80), 2500 < 10000 gives true.
bool CUnit::IsActionTargetNearer() const
{
    const CPt2i order = m_CurrentOrder.GetTargetPt();
    const CPt2i& action = m_Action.GetTarget();
    // Widened before the subtraction, so neither the difference nor its square overflows: a
    // difference of 50000 squares to 2500000000, too much for 32 bits.
    const int64_t ax = static_cast<int64_t>(action.x) - order.x;
    const int64_t ay = static_cast<int64_t>(action.y) - order.y;
    const int64_t fx = static_cast<int64_t>(m_Position.x) - order.x;
    const int64_t fy = static_cast<int64_t>(m_Position.y) - order.y;
    return ax * ax + ay * ay < fx * fx + fy * fy;
}

bool CUnit::IsFacingWithDivision() const
{
    if (m_pDivision == nullptr)
        return true;
    const float fDiff = m_Facing.GetDegrees() - m_pDivision->GetFacing().GetDegrees();
    const int k = WLIB_RoundF(fDiff / 45.0f) % 8;
    return k == 0 || k == 1;
}

// Changes the type together with the engaged and retreating flags that belong to it. A dead or
// absent figure keeps its state. The action's point and attack target are not changed, so callers
// that need new ones set them separately.
void CUnit::SetActionType(int nType)
{
    if (m_bPresent == 0 || m_nHitPoints <= 0)
        return;
    switch (nType)
    {
    case 0:
    case 2:
    case 3:
    case 6:
    case 11:
    case 12:
    case 15:
    case 17:
        m_bEngaged = 0;
        m_bRetreating = 0;
        break;
    case 1:
    case 13:
        m_bEngaged = 0;
        m_bRetreating = 0;
        // A holding division does not let its figures attack or advance by themselves, so both
        // types become a march to the action's point.
        if (IsDivisionHolding())
            nType = 0;
        break;
    case 4:
    case 5:
        m_bEngaged = 0;
        m_bRetreating = 1;
        break;
    case 7:
    case 8:
    case 10:
    case 14:
    case 16:
        m_bEngaged = 1;
        m_bRetreating = 0;
        break;
    // A type not listed above leaves both flags as they were but is still stored below.
    default:
        break;
    }
    // Archers stand instead of attacking, holding, fighting hand to hand or advancing. This
    // follows the switch, so for an archer of a holding division types 1 and 13 have already
    // become 0 and it marches rather than stands.
    if (IsArcher() && (nType == 1 || nType == 3 || nType == 7 || nType == 13))
        nType = 11;
    m_Action.SetType(nType);
}

// True when the figure cannot take on something else: it is out of action, retreating, or bound by
// its action or its order. An attack binds it only until arrival, while a charge or a reposition
// order binds it for as long as it is the current order.
bool CUnit::IsBusy() const
{
    if (m_nBusyTimer > 0 || m_bActive == 0 || m_bPresent == 0 || m_nHitPoints <= 0 || m_bRetreating != 0 ||
        m_bLost != 0 || m_bGone != 0)
        return true;
    const int nType = m_Action.GetType();
    if (nType == 2 || nType == 7 || nType == 8 || nType == 10 || nType == 12 || nType == 14 || nType == 16)
        return true;
    if (nType == 1 && m_bArrived == 0)
        return true;
    const int nOrder = m_CurrentOrder.GetType();
    return nOrder == 12 || nOrder == 2 || (nOrder == 1 && m_bArrived == 0);
}

// Takes the next leg from the queue. With an empty queue it either settles the figure at the
// order's point or plans a new way there. The handlers call it on arrival and when they have
// nothing left to do, so it must cope with being called repeatedly at the same place.
void CUnit::ProcessNextOrder()
{
    if (m_bActive == 0 || m_bPresent == 0)
        return;
    // Blocked steps are counted per leg, so the thresholds in Think and in the handlers start
    // afresh here.
    m_nBlockedCounter = 0;
    if (!m_OrderQueue.IsEmpty())
    {
        COrder* pOrder = m_OrderQueue.GetFirst();
        AdjustMorale(1.0);
        // Leaving the old target also takes the figure out of that target's attacker list, so the
        // place is free for another.
        SetTarget(nullptr, true, true);
        int nType = pOrder->GetType();
        // A foot captain in a battalion of type 3 does not charge: the leg becomes a march under a
        // holding division and a stand otherwise.
        if (m_nKind == UNITKIND_FOOT_CAPTAIN && m_pBattalion != nullptr && m_pBattalion->GetType() == 3 &&
            nType == 2)
            nType = IsDivisionHolding() ? 0 : 11;
        if (IsArcher() && (nType == 1 || nType == 2 || nType == 3 || nType == 11 || nType == 13))
            nType = 0;
        // The replaced type is written back into the queued order because the action is set from
        // that order below.
        if (nType != pOrder->GetType())
            pOrder->Set(nType, pOrder->GetTargetPt(), pOrder->GetFormationId(), pOrder->GetFacing());
        // Sets the engaged and retreating flags to suit the new leg before the action receives its
        // type, point and facing.
        SetActionType(nType);
        m_Action.Set(__LINE__, __FILE__, pOrder->GetType(), pOrder->GetTargetPt(), pOrder->GetFacing());
        m_anBlockedSteps[0] = 1000;
        UpdateBodyRadius();
        // The leg is removed last, since pOrder points into the queue and is read up to here.
        m_OrderQueue.RemoveFirst();
        return;
    }

    const CPt2i orderTarget = m_CurrentOrder.GetTargetPt();
    // The queue is empty and the figure is within one step of the order's point. The tolerance
    // follows the speed: at 3.7 it is 3.
    if (IsWithinReach(orderTarget, WLIB_Trunc(m_dSpeed), true))
    {
        // The arrival flag makes sure the battalion is told once per order, although this branch
        // runs again for as long as the figure stays at its point.
        if (m_bArrived == 0)
        {
            m_bArrived = 1;
            if (m_pBattalion != nullptr)
                m_pBattalion->CheckArrival(this);
        }
        const int nType = m_Action.GetType();
        const int nOrderType = m_CurrentOrder.GetType();
        // A figure that was fighting, shooting or repositioning when it got here goes back to the
        // type of its order. If that order was a charge it stands instead, so that it does not
        // start charging on the spot.
        const bool bFightingType = nType == 7 || nType == 8 || nType == 12;
        if ((nType == 0 && IsArcher()) || (bFightingType && nOrderType == 2))
            Stand();
        else if (bFightingType)
            SetActionType(nOrderType);
        // A finished charge ends in a march under a holding division and in a stand otherwise,
        // whatever the action was.
        if (nOrderType == 2)
            SetActionType(IsDivisionHolding() ? 0 : 11);
        return;
    }
    // The figure ran out of legs away from its point. A charge is not renewed from here: the order
    // becomes a march, and the new legs are planned with that type.
    if (m_CurrentOrder.GetType() == 2)
        m_CurrentOrder.Set(0, orderTarget, m_CurrentOrder.GetFormationId(), m_CurrentOrder.GetFacing());
    // This only fills the queue. The first new leg is taken on a later call.
    PlanPathToOrderTarget();
}

// Replaces the queued legs with a new way from the present position to the order's point. A failed
// plan leaves the queue alone, makes the figure's own position its action point and keeps
// m_bReplan set, so Think tries again.
bool CUnit::PlanPathToOrderTarget()
{
    // An idle figure gets the large search budget, as does any figure while the battlefield has
    // counted fewer than 250 path requests. The others share what is left of the normal budget.
    const bool bGenerous = m_Action.GetType() == CAction::TYPE_NONE ||
                           (m_pField != nullptr && m_pField->GetPathRequests() < GENEROUS_REQUESTS);
    COrderList legs;
    // A figure without an order has nowhere to plan to: that is a failed plan, without a search.
    const bool bPlanned = m_CurrentOrder.GetTargetPt() != PT2I_NONE && m_pField != nullptr &&
                          PlanPath(m_Position, &m_CurrentOrder, &legs, bGenerous);
    if (bPlanned)
    {
        m_nReplanCounter = 0;
        // The old legs go only once the new plan exists, so a failed search does not cost the
        // figure the way it already had.
        m_OrderQueue.Clear(true);
        m_OrderQueue.AppendAll(legs);
        m_bReplan = 0;
        return true;
    }
    legs.Clear(true);
    // A fleeing figure that finds no way keeps fleeing. Its retreating flag and type are set
    // directly, and it deserts if it has not been lost already.
    if (m_CurrentOrder.GetType() == 5 && m_bPresent != 0 && m_nHitPoints > 0)
    {
        m_bRetreating = 1;
        m_Action.SetType(5);
        if (m_bLost == 0)
            Desert();
    }
    m_Action.SetTarget(m_Position, __FILE__, __LINE__);
    ++m_nReplanCounter;
    m_bReplan = 1;
    return false;
}

// Breaks an order into legs in pOut, one for each point of the way found. False means that no way
// was found or an argument was missing, and nothing has been added to pOut.
bool CUnit::PlanPath(const CPt2i& from, const COrder* pOrder, COrderList* pOut, bool bGenerous)
{
    if (pOrder == nullptr || pOut == nullptr || m_pField == nullptr)
        return false;
    const int nRequests = std::min(m_pField->GetPathRequests(), NORMAL_BUDGET);
    // The more requests have been made, the less each further search may cost: after 300 requests
    // 700 remain, and from 1000 on the budget is 0.
    const int nBudget = bGenerous ? GENEROUS_BUDGET : NORMAL_BUDGET - nRequests;
    const CPt2i target = pOrder->GetTargetPt();
    // With a clear line no search is needed, and a single copy of the order is the whole way.
    if (!m_pField->IsLineBlocked(from, target))
    {
        pOut->PushBack(new COrder(pOrder));
        return true;
    }
    CPt2iList points;
    if (!m_pField->FindPath(from, target, points, nBudget))
        return false;
    const int nCount = points.GetCount();
    CPt2i prev = from;
    int i = 0;
    for (const CPt2i& pt : points)
    {
        auto* pLeg = new COrder(pOrder);
        int nType = pOrder->GetType();
        COrientation facing = pOrder->GetFacing();
        if (i < nCount - 1)
        {
            // On the way the figure faces along its leg, and only the last leg keeps the facing of
            // the order. Two equal points give no direction, so such a leg keeps the order's
            // facing too.
            if (pt != prev)
                facing = WLIB_GetOrientation(prev, pt);
            // Only the last leg of a charge is a charge.
            if (nType == 2)
                nType = 1;
        }
        pLeg->Set(nType, pt, pOrder->GetFormationId(), facing);
        pOut->PushBack(pLeg);
        prev = pt;
        ++i;
    }
    return true;
}

// ---- the decision step and the dispatcher ----------------------------------------------------------

void CUnit::Think()
{
    if (m_bArrived == 0)
        UpdateBodyRadius();
    UpdateEffectiveness();
    UpdateGuardMaximum();
    UpdatePressure();
    m_Action.SetMoving(false);
    m_Action.SetAnimateInPlace(false);
    m_Action.SetFightingPose(false);
    const int nType = m_Action.GetType();
    // The sixteenth blocked step asks for a new way. Figures in melee or shooting are exempt,
    // since a new plan would pull them out of the fight.
    if (m_nBlockedCounter > REPLAN_BLOCKED && nType != 7 && nType != 8)
        m_bReplan = 1;
    if (m_bReplan != 0)
    {
        // The order of the two calls matters: the plan fills the queue, and ProcessNextOrder then
        // makes the first leg the action and clears the blocked counter.
        PlanPathToOrderTarget();
        ProcessNextOrder();
    }
}

void CUnit::DispatchAction()
{
    if (m_nHitPoints <= 0)
        Die();
    switch (m_Action.GetType())
    {
    case 0:
        March();
        break;
    case 1:
        Attack();
        break;
    case 2:
        Charge();
        break;
    case 3:
        Hold();
        break;
    case 4:
        FallBack();
        break;
    case 5:
        Flee();
        break;
    case 6:
        Withdraw();
        break;
    case 7:
        Melee();
        break;
    case 8:
        Shoot();
        break;
    case 11:
        StandAction();
        break;
    case 12:
        Reposition();
        break;
    case 13:
        Advance();
        break;
    case 14:
        AttackFlag();
        break;
    case 16:
        AttackStructure();
        break;
    default:
        break;
    }
}

// ---- pieces the handlers share ---------------------------------------------------------------------

bool CUnit::IsArrivedAtAction() const
{
    return IsWithinReach(m_Action.GetTarget(), WLIB_Trunc(m_dSpeed), true) &&
           m_Facing.IsNear(m_DesiredFacing);
}

void CUnit::WalkThere(EAnimRange eRange, int nFatigueCost)
{
    StartMove(m_anAnimRanges[eRange][0], m_anAnimRanges[eRange][1], nFatigueCost, m_Action.GetTarget(),
              false);
}

void CUnit::ArriveOrWalk(EAnimRange eRange, int nFatigueCost)
{
    if (IsArrivedAtAction())
        ProcessNextOrder();
    else
        WalkThere(eRange, nFatigueCost);
}

// The ready pace near enemies costs fatigue 1, while the plain walk costs nothing.
void CUnit::ArriveOrWalkOn()
{
    if (m_bCloseToEnemies != 0)
        ArriveOrWalk(ANIM_READY, 1);
    else
        ArriveOrWalk(ANIM_WALK, 0);
}

void CUnit::PlayInPlace(EAnimRange eRange, bool bAnimate)
{
    m_Action.SetMoving(false);
    m_Action.SetAnimateInPlace(bAnimate);
    m_Action.SetFightingPose(true);
    if (bAnimate)
        m_Action.SetAnimRange(m_anAnimRanges[eRange][0], m_anAnimRanges[eRange][1]);
    else
        m_Action.SetAnimRange(m_anAnimRanges[eRange][0], m_anAnimRanges[eRange][0]);
}

// Releases the figure from what it was doing: archers stand, figures of a holding division march
// and the rest attack. The action's point is kept, so Hold and StandAction move it to the figure's
// own position first.
void CUnit::BecomeFree()
{
    if (m_bPresent != 0 && m_nHitPoints > 0)
    {
        m_bEngaged = 0;
        m_bRetreating = 0;
        m_Action.SetType(IsArcher() ? 11 : IsDivisionHolding() ? 0 : 1);
    }
    m_bThinkNow = 1;
}

// Switches to melee, or to standing for an archer, and marks the figure as engaged. It sets no
// attack target: callers that want one set it beforehand.
void CUnit::Engage()
{
    if (m_bPresent != 0 && m_nHitPoints > 0)
    {
        m_bEngaged = 1;
        m_bRetreating = 0;
        m_Action.SetType(IsArcher() ? 11 : 7);
    }
    m_bThinkNow = 1;
}

void CUnit::Stand()
{
    if (m_bPresent != 0 && m_nHitPoints > 0)
    {
        m_bEngaged = 0;
        m_bRetreating = 0;
        m_Action.SetType(11);
    }
}

// Differs from BecomeFree in that archers and others alike stand, and m_bThinkNow is left alone.
void CUnit::Rally()
{
    AdjustMorale(0.0);
    // The rating is read after the first adjustment, so the second one goes only to figures that
    // are still below 350.
    if (GetRating() < 350)
        AdjustMorale(2.0);
}

// Breaks contact with an enemy: the figure gives up its target and falls back in the direction
// away from that enemy.
void CUnit::BackOff(const CPt2i& enemy)
{
    m_bRetreating = 1;
    if (m_bPresent != 0 && m_nHitPoints > 0)
        m_Action.SetType(4);
    SetTarget(nullptr, true, true);
    const CPt2i away(m_Position - enemy, 33.6);
    // The shift is added to the action's point, not to the figure's position, so repeated calls
    // push the point further and further away.
    m_Action.SetTarget(m_Action.GetTarget() + away, __FILE__, __LINE__);
    m_bThinkNow = 1;
}

// ---- the handlers ----------------------------------------------------------------------------------

void CUnit::March()
{
    Rally();
    if (IsArcher())
    {
        SetSpeedTarget(0.825);
        if (IsWithinReach(m_Action.GetTarget(), WLIB_Trunc(m_dSpeed), true))
        {
            ProcessNextOrder();
            return;
        }
        // An archer on the march may turn to shooting when its battalion has enemies near, but not
        // while the division holds.
        if (m_pBattalion != nullptr && !m_pBattalion->GetNearEnemies().IsEmpty() && !IsDivisionHolding())
        {
            CUnit* pTarget = ChooseArcherTarget(m_pBattalion->GetNearEnemies(),
                                                WLIB_GetOrientation(m_Position, m_Action.GetTarget()));
            if (pTarget != nullptr)
            {
                // An enemy within melee reach is too close to shoot at. BackOff has moved the
                // action's point by the time WalkThere runs below, so the archer heads for the new
                // point in this same call.
                if (IsWithinReach(pTarget->GetPosition(), m_nMeleeReach, false))
                    BackOff(pTarget->GetPosition());
                else if (SetTarget(pTarget, false, true))
                {
                    m_bEngaged = 1;
                    m_Action.SetType(8);
                    m_bThinkNow = 1;
                    return;
                }
            }
        }
        WalkThere(ANIM_WALK, 0);
        return;
    }

    if (IsArrivedAtAction())
    {
        ProcessNextOrder();
        return;
    }
    // Elephants keep the normal walk even with enemies close by.
    if (m_bCloseToEnemies == 0 || m_nKind == UNITKIND_ELEPHANT)
    {
        SetSpeedTarget(0.825);
        WalkThere(ANIM_WALK, 0);
        return;
    }
    SetSpeedTarget(0.75);
    WalkThere(ANIM_READY, 1);
    if (m_pField == nullptr)
        return;
    // Walk backwards, facing the enemy, when enemies lie ahead on the way.
    const COrientation towards = WLIB_GetOrientation(m_Position, m_Action.GetTarget());
    CUnitList cone;
    m_pField->CollectEnemyUnitsAhead(towards, IsMounted() ? 35 : 40, m_nArmyId, m_Position, cone);
    bool bBackwards = false;
    // When the figure already faces its way, at least two live enemies ahead and some damage taken
    // make it go backwards. One enemy is not enough.
    if (m_Facing.IsNear(towards))
    {
        int nLive = 0;
        for (const CUnit* pUnit : cone)
            if (pUnit->IsPresent() && pUnit->GetHitPoints() > 0)
                ++nLive;
        bBackwards = nLive >= 2 && m_nDamageTaken > 0;
    }
    else
    {
        // When it faces elsewhere, it goes backwards only if the leg does not bring it nearer to
        // the order's point, it is turned away from the division's facing, it has been hurt and an
        // enemy ahead can be attacked.
        bBackwards = !IsActionTargetNearer() && !IsFacingWithDivision() && m_nDamageTaken > 0 &&
                     cone.FindNearestAttackable(m_Position, IsMounted() ? 35 : 45, GetMaxAttackers(), false,
                                                CRect(0, 0, 0, 0)) != nullptr;
    }
    // Set after WalkThere has started the move, so this value is the one that remains.
    m_Action.SetBackwards(bBackwards);
}

void CUnit::Attack()
{
    AdjustMorale(0.0);
    if (IsDivisionHolding())
    {
        // For a figure of a holding division this gives a march, or a stand for an archer, so
        // Attack does not come round again.
        BecomeFree();
        return;
    }
    if (IsArcher())
    {
        SetActionType(11);
        m_bThinkNow = 1;
        return;
    }
    SetSpeedTarget(0.75);
    const int nReach = m_nMeleeReach;
    CAttackableObj* pTarget = m_Action.GetTargetObject();
    if (pTarget != nullptr)
    {
        const int d = WLIB_GetDistance(m_Position, pTarget->GetPosition());
        // The distance decides what happens to an existing target. With a reach of 20 and a far
        // range of 50, it is dropped from 70 on, approached from 21 to 69, engaged from 11 to 20,
        // and at 10 or less the figure moves back first.
        if (d >= nReach + GetFarRange())
            SetTarget(nullptr, true, true);
        else
        {
            if (nReach < d)
            {
                if (!pTarget->IsUnit())
                    StartMove(m_anAnimRanges[ANIM_READY][0], m_anAnimRanges[ANIM_READY][1], 1,
                              pTarget->GetPosition(), false);
                else
                {
                    const auto* pUnit = static_cast<const CUnit*>(pTarget);
                    // A result equal to the figure's own position is taken as no room. The search
                    // goes from a place at one reach from the target to one at two reaches, and
                    // then to a place round the attacker itself, before giving up.
                    CPt2i approach = pUnit->FindApproachPoint(50, m_Position, nReach);
                    if (approach == pUnit->GetPosition())
                        approach = pUnit->FindApproachPoint(50, m_Position, 2 * nReach);
                    if (approach == pUnit->GetPosition())
                    {
                        approach = FindApproachPoint(50, m_Position, 2 * nReach);
                        if (approach == m_Position)
                            approach = PT2I_NONE;
                    }
                    if (approach != PT2I_NONE)
                        StartMove(m_anAnimRanges[ANIM_READY][0], m_anAnimRanges[ANIM_READY][1], 1, approach,
                                  false);
                    else if (ReadFrame(m_pField) % 2 == 0)
                    {
                        // No room round the target: hold the place, readying from the second frame.
                        m_Action.SetMoving(false);
                        m_Action.SetAnimateInPlace(true);
                        m_Action.SetAnimRange(static_cast<int8_t>(m_anAnimRanges[ANIM_READY][0] + 1),
                                              m_anAnimRanges[ANIM_READY][1]);
                    }
                }
            }
            else if (d <= nReach / 2)
            {
                CPt2i back;
                back.SetFromOrientation(m_Facing + COrientation(4, 2), 5.0, true);
                StartMove(m_anAnimRanges[ANIM_READY][0], m_anAnimRanges[ANIM_READY][1], 1, m_Position + back,
                          true);
            }
            else
                Engage();
            return;
        }
    }
    if (m_bCloseToEnemies != 0)
    {
        CUnit* pEnemy = FindEnemyNear(m_Position, nReach + GetNearRange(), true);
        if (pEnemy != nullptr)
        {
            SetTarget(pEnemy, true, true);
            StartMove(m_anAnimRanges[ANIM_READY][0], m_anAnimRanges[ANIM_READY][1], 1,
                      pEnemy->FindApproachPoint(50, m_Position, nReach), false);
            if (WLIB_IsInRange(pEnemy->GetPosition(), m_Position, nReach))
            {
                Engage();
                return;
            }
        }
        ArriveOrWalk(ANIM_READY, 1);
    }
    ArriveOrWalk(ANIM_WALK, 0);
}

// Runs at the order's point and strikes what stands in the way. Depending on the division's order,
// the charge either goes on after a successful blow or ends with the first enemy met.
void CUnit::Charge()
{
    if (m_pBattalion != nullptr && m_pBattalion->GetType() == 3)
    {
        SetActionType(11);
        return;
    }
    AdjustMorale(1.0);
    if (IsArcher())
        return;
    // Six blocked steps end a charge, well before Think would ask for a new way at sixteen.
    if (m_nBlockedCounter >= CHARGE_GIVE_UP)
    {
        BecomeFree();
        return;
    }
    SetSpeedTarget(1.3);
    m_dPressure *= 0.9;
    if (m_bCloseToEnemies != 0)
    {
        const int nOrder = GetDivisionOrderType();
        // Under these division orders only enemies within one reach are considered. Under the
        // others the search goes out to twice the reach, and finding anyone at all ends the
        // charge.
        const bool bNarrow =
            nOrder == 1 || nOrder == 2 || nOrder == 4 || nOrder == 8 || nOrder == 16 || nOrder == 4096;
        const int nReach = m_nMeleeReach;
        CUnit* pEnemy = bNarrow ? FindEnemyInArc(m_Position, nReach, true, false, COrientation(), 3)
                                : FindEnemyInArc(m_Position, 2 * nReach, true, true, COrientation(), 0);
        if (pEnemy != nullptr)
        {
            // The enemy feels the charge even if the blow misses: a momentum of 2 multiplies its
            // pressure by 1.2.
            pEnemy->SetPressure(pEnemy->GetPressure() * (1.0 + 0.1 * GetMomentum()));
            if (!bNarrow)
            {
                // The search went out to two reaches, so the blow is struck only if the enemy is
                // really within one.
                if (WLIB_GetDistance(m_Position, pEnemy->GetPosition()) <= nReach)
                {
                    int nDamage = 0;
                    const int nChance = GetChargeImpact(pEnemy, &nDamage);
                    const int r = WLIB_RandomInt(0, 100, 0, __FILE__, __LINE__);
                    if (r < nChance)
                        pEnemy->TakeHit(nDamage, this);
                }
                BecomeFree();
                return;
            }
            int nDamage = 0;
            const int nChance = GetChargeImpact(pEnemy, &nDamage);
            const int r = WLIB_RandomInt(0, 100, 0, __FILE__, __LINE__);
            // A blow that lands lets the figure charge on. After a miss it stops to fight, unless
            // the enemy already has its full number of attackers, in which case it charges on as
            // well.
            if (r < nChance)
                pEnemy->TakeHit(nDamage, this);
            else if (SetTarget(pEnemy, true, true))
            {
                Engage();
                return;
            }
        }
    }
    ArriveOrWalk(ANIM_CHARGE, 12);
}

void CUnit::Hold()
{
    Rally();
    if (IsArcher())
        return;
    SetSpeedTarget(0.825);
    const int nReach = m_nMeleeReach;
    const CPt2i post = m_Action.GetTarget();
    if (IsWithinReach(post, nReach + 30, true) && m_bCloseToEnemies != 0)
    {
        // The search is centred on the post and not on the figure, so enemies are judged by how
        // close they come to the place being held. With a reach of 20 that is 50.
        CUnit* pEnemy = FindEnemyInArc(post, nReach + 30, true, false, COrientation(4, 2), 1);
        if (pEnemy != nullptr)
        {
            const bool bAllyBehind = HasAllyBehind(nReach + 50, true);
            const bool bNear = WLIB_IsInRange(pEnemy->GetPosition(), m_Position, nReach);
            // With an ally behind, the figure may leave its post to fight. A mounted figure may do
            // so alone, but only against an enemy within reach.
            if (bAllyBehind || (IsMounted() && bNear))
            {
                // The figure's own position becomes the action's point before it is freed,
                // otherwise it would go on heading for the old post.
                m_Action.SetTarget(m_Position, __FILE__, __LINE__);
                BecomeFree();
                return;
            }
            // Without support the figure fights only an enemy already within reach, and otherwise
            // keeps to its post. The type is set here as in Engage, but m_bThinkNow stays as it
            // is.
            if (bNear)
            {
                if (m_bPresent != 0 && m_nHitPoints > 0)
                {
                    m_bEngaged = 1;
                    m_bRetreating = 0;
                    m_Action.SetType(7);
                }
                return;
            }
        }
    }
    ArriveOrWalkOn();
}

void CUnit::FallBack()
{
    AdjustMorale(-5.0);
    SetSpeedTarget(IsArcher() ? 0.42 : 1.05);
    ArriveOrWalk(ANIM_RUN, 4);
}

void CUnit::Flee()
{
    if (m_pField != nullptr)
    {
        const CRect& r = m_RegisteredRect;
        // The figure leaves once its rectangle is more than 10 past the top or left edge, or at
        // least 10 past the bottom or right one. With a height of 1000, a bottom of 1010 leaves
        // and 1009 does not.
        if (r.top < -10 || r.left < -10 || r.bottom >= m_pField->GetHeight() + 10 ||
            r.right >= m_pField->GetWidth() + 10)
        {
            LeaveBattlefield();
            return;
        }
    }
    AdjustMorale(-5.0);
    if (m_bLost == 0)
        Desert();
    SetSpeedTarget(IsArcher() ? 0.825 : 1.05);
    ArriveOrWalk(ANIM_RUN, 4);
}

void CUnit::Withdraw()
{
    AdjustMorale(-5.0);
    SetSpeedTarget(0.64);
    ArriveOrWalk(ANIM_READY, 1);
}

void CUnit::Melee()
{
    AdjustMorale(0.0);
    if (IsArcher())
    {
        SetActionType(11);
        m_bThinkNow = 1;
        return;
    }
    const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    // The roll starts at 1 and must be below the chance, so a chance of 1 never triggers.
    // Disengaging skips the round and leaves no target, so the figure goes on to its next order.
    if (r < GetDisengageChance())
        SetTarget(nullptr, true, true);
    else if (FightRound())
        return;
    CAttackableObj* pTarget = m_Action.GetTargetObject();
    // No round was fought, but the target is still within 100 of the action's point: the figure
    // closes in. The limit keeps it from being drawn far from where it was sent.
    if (pTarget != nullptr && WLIB_IsInRange(pTarget->GetPosition(), m_Action.GetTarget(), 100))
    {
        StartMove(m_anAnimRanges[ANIM_READY][0], m_anAnimRanges[ANIM_READY][1], 1, pTarget->GetPosition(),
                  false);
        return;
    }
    ProcessNextOrder();
    // Comes after ProcessNextOrder so that the figure shows the first ready frame, whatever leg it
    // has just taken.
    m_Action.SetAnimRange(m_anAnimRanges[ANIM_READY][0], m_anAnimRanges[ANIM_READY][0]);
}

void CUnit::Shoot()
{
    AdjustMorale(0.0);
    if (m_pBattalion != nullptr)
        for (const CUnit* pEnemy : m_pBattalion->GetNearEnemies())
            if (WLIB_IsInRange(pEnemy->GetPosition(), m_Position, m_nMeleeReach + 5) &&
                pEnemy->GetMeleeAttackers().GetSize() < pEnemy->GetMaxAttackers())
            {
                BackOff(pEnemy->GetPosition());
                return;
            }
    CUnit* pTarget = m_Action.GetUnitTarget();
    // The object itself is tested, not pTarget: a target that is no figure leaves pTarget null and
    // goes on to the battalion's concentration point below.
    if (m_Action.GetTargetObject() == nullptr)
    {
        ProcessNextOrder();
        return;
    }
    if (pTarget != nullptr)
    {
        bool bKeep = CanShootAt(pTarget->PredictPosition(0), 10000);
        if (bKeep && IsDivisionHolding())
        {
            // In a holding division an archer shoots at a figure only while it is within 200 of
            // its order's point or of the division's position.
            const bool bNearOrder = WLIB_IsInRange(m_CurrentOrder.GetTargetPt(), m_Position, 200);
            const bool bNearDivision =
                m_pDivision != nullptr && WLIB_IsInRange(m_pDivision->GetPosition(), m_Position, 200);
            bKeep = bNearOrder || bNearDivision;
        }
        if (!bKeep)
        {
            // The archer still shoots at the concentration point in this call. On the next one it
            // has no target and takes its next order.
            SetTarget(nullptr, false, false);
            pTarget = nullptr;
        }
    }
    if (pTarget != nullptr)
    {
        Fire(pTarget->PredictPosition(0));
        return;
    }
    if (m_pBattalion == nullptr)
        return;
    CPt2i point = m_pBattalion->GetConcentrationPoint(1);
    if (point == PT2I_NONE)
        point = m_pBattalion->GetConcentrationPoint(0);
    if (point == PT2I_NONE)
        return;
    const CPt2i from = m_pBattalion->GetPosition();
    CPt2i lead;
    // The battalion's distance and direction to the point are applied from the archer's own
    // position, so the shots spread as the figures do. With the battalion at (0,0), the point at
    // (100,0) and the archer at (0,20), the aim is about (100,20).
    lead.SetFromOrientation((point - from).GetOrientation(), WLIB_GetDistance(from, point), true);
    Fire(m_Position + lead);
}

void CUnit::StandAction()
{
    Rally();
    SetSpeedTarget(0.825);
    const int nReach = m_nMeleeReach;
    if (IsArcher())
    {
        // An archer that has been moved off its point marches back before it looks for targets.
        if (!IsWithinReach(m_Action.GetTarget(), WLIB_Trunc(m_dSpeed), true))
        {
            SetActionType(0);
            return;
        }
        CUnit* pTarget =
            m_pBattalion != nullptr ? ChooseShootingTarget(m_pBattalion->GetNearEnemies()) : nullptr;
        if (pTarget != nullptr)
        {
            if (!WLIB_IsInRange(pTarget->GetPosition(), m_Position, nReach))
            {
                if (SetTarget(pTarget, false, true))
                {
                    SetActionType(8);
                    m_bThinkNow = 1;
                }
            }
            else
                BackOff(pTarget->GetPosition());
            return;
        }
        ArriveOrWalk(ANIM_WALK, 0);
        return;
    }
    if (m_bCloseToEnemies == 0)
    {
        ArriveOrWalk(ANIM_WALK, 0);
        return;
    }
    // How far beyond its reach a standing figure reacts to enemies. Under orders 1 and 2 it is 70,
    // or 120 once the division's order is done: with a reach of 20, that is 90 or 140.
    int nMargin = 50;
    const int nOrder = GetDivisionOrderType();
    const bool bDone = m_pDivision != nullptr && m_pDivision->IsOrderDone();
    if (nOrder == 1 || nOrder == 2)
        nMargin = bDone ? 120 : 70;
    else if (nOrder == 512)
        nMargin = bDone ? 80 : 60;
    if (FindEnemyInArc(m_Position, nReach + nMargin, true, true, COrientation(), 0) != nullptr)
    {
        // As in Hold, the present position becomes the action's point first, so the freed figure
        // does not return to the old one.
        m_Action.SetTarget(m_Position, __FILE__, __LINE__);
        BecomeFree();
        return;
    }
    ArriveOrWalk(ANIM_READY, 1);
}

void CUnit::Reposition()
{
    SetSpeedTarget(0.825);
    AdjustMorale(0.0);
    // Compares with the facing stored in the action, where the other handlers use m_DesiredFacing
    // through IsArrivedAtAction.
    if (IsWithinReach(m_Action.GetTarget(), WLIB_Trunc(m_dSpeed), true) &&
        m_Facing.IsNear(m_Action.GetFacing()))
        ProcessNextOrder();
    else
        WalkThere(ANIM_WALK, 0);
}

void CUnit::Advance()
{
    AdjustMorale(0.0);
    if (IsArcher())
    {
        Stand();
        return;
    }
    if (m_nBlockedCounter >= ADVANCE_GIVE_UP)
    {
        SetActionType(0);
        return;
    }
    SetSpeedTarget(0.75);
    if (m_bCloseToEnemies != 0)
    {
        CUnit* pEnemy = FindEnemyNear(m_Position, m_nMeleeReach + 20, true);
        // SetTarget stands last because it changes the attacker lists: it may run only for an
        // enemy that lies within reach of the order. If it is refused, the figure keeps walking.
        if (pEnemy != nullptr && IsWithinOrderReach(pEnemy->GetPosition(), 0) &&
            SetTarget(pEnemy, true, true))
        {
            Engage();
            return;
        }
    }
    ArriveOrWalkOn();
}

void CUnit::AttackFlag()
{
    AdjustMorale(3.0);
    if (GetRating() < 1000)
        AdjustMorale(2.0);
    // The nearest flag is looked up again on each call, so the figure turns to another when this
    // one is no longer found. It is not stored as the attack target and its attacker lists are not
    // used.
    CFlag* pFlag = m_pArmy != nullptr ? m_pArmy->FindNearestEnemyFlag(m_Position) : nullptr;
    if (pFlag == nullptr)
    {
        ProcessNextOrder();
        return;
    }
    const bool bClose = m_bCloseToEnemies != 0;
    SetSpeedTarget(bClose ? 0.825 : 0.75);
    const EAnimRange eRange = bClose ? ANIM_WALK : ANIM_READY;
    if (WLIB_GetDistance(m_Position, pFlag->GetPosition()) > 40)
    {
        StartMove(m_anAnimRanges[eRange][0], m_anAnimRanges[eRange][1], 0, pFlag->GetPosition(), false);
        return;
    }
    SetDesiredFacing(WLIB_GetOrientation(m_Position, pFlag->GetPosition()));
    // The figure must finish turning before it strikes. Until then no strike animation is started
    // and no stamina is spent.
    if (!m_Facing.IsNear(m_DesiredFacing))
        return;
    PlayInPlace(IsArcher() ? ANIM_STRIKE3 : ANIM_STRIKE1, true);
    Strike(pFlag);
    AdjustStamina(4);
}

void CUnit::AttackStructure()
{
    AdjustMorale(3.0);
    if (GetRating() < 800)
        AdjustMorale(2.0);
    CTerrain* pObject = m_pField != nullptr
                            ? m_pField->GetTerrainObjects().FindNearest(m_Position, 250LL * 250LL, 0)
                            : nullptr;
    // No structure within reach: the order has nothing to strike, so the figure takes its next order.
    if (pObject == nullptr || pObject->GetState() == 3 || pObject->GetState() == 4)
    {
        ProcessNextOrder();
        return;
    }
    const bool bClose = m_bCloseToEnemies != 0;
    SetSpeedTarget(bClose ? 0.75 : 0.825);
    const EAnimRange eRange = bClose ? ANIM_READY : ANIM_WALK;
    if (WLIB_GetDistance(m_Position, pObject->GetPosition()) >= 16)
    {
        StartMove(m_anAnimRanges[eRange][0], m_anAnimRanges[eRange][1], 0, pObject->GetPosition(), false);
        return;
    }
    SetDesiredFacing(WLIB_GetOrientation(m_Position, pObject->GetPosition()));
    if (!m_Facing.IsNear(m_DesiredFacing))
        return;
    const EAnimRange eStrike = IsArcher() ? ANIM_STRIKE3 : ANIM_STRIKE1;
    PlayInPlace(eStrike, true);
    AdjustStamina(4);
    const int nFirst = m_anAnimRanges[eStrike][0];
    const int nLast = m_anAnimRanges[eStrike][1];
    // Damage falls only when the current frame matches one drawn at random from the strike, so a
    // swing does not hurt on each call: with five frames, about one call in five. The bounds are
    // sorted because a range may run downwards.
    const int f = WLIB_RandomInt(std::min(nFirst, nLast), std::max(nFirst, nLast), 0, __FILE__, __LINE__);
    if (m_nAnimFrame != f)
        return;
    // A figure facing nearly the same way as the structure, at most 2 apart, does 50 damage
    // instead of 10.
    const int nDamage = m_Facing.GetDifference16(pObject->GetFacing()) <= 2 ? 50 : 10;
    pObject->TakeDamage(nDamage, this);
    // The state is read again after the blow to see whether it was the last one. The battalion's
    // count is raised from 0 to 1 and no further here.
    if ((pObject->GetState() == 3 || pObject->GetState() == 4) && m_pBattalion != nullptr &&
        m_pBattalion->GetDestroyedStructures() < 1)
        m_pBattalion->SetDestroyedStructures(1);
}
