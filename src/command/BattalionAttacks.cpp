// CBattalion's attack orders: the band attacks that send the free figures at the enemies one perimeter
// region holds (front, flanks, rear, own area), the call back to the leader, and the four target
// updates of every AI slice (enemy flags, the enemy general, terrain objects, enemy division leaders).
// A figure that is busy, lost or already fighting is left alone, so these run every slice without
// piling orders on the same figures.
//
// Random draws (counted stream 0): a band attack two per figure that finds a target (none on the left
// flank), and those of CUnit::FindNearestTargetInRect; GatherOnLeader four per figure it calls.

#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Terrain.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/DivList.h"
#include "command/Division.h"

#include <cstdint>

namespace
{
// Coordinates are widened to 64 bits before the subtraction, so neither the difference nor its
// square can overflow an int. Callers compare against squared limits and need no root: 10000
// stands for a distance of 100, 22500 for 150.
int64_t SquaredDistance(const CPt2i& a, const CPt2i& b)
{
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// The three nearest candidates, ascending; a later one takes a place only when strictly nearer.
struct SNearestThree
{
    // Places fill from index 0 without gaps, because an empty place holds INT64_MAX and loses to
    // any real distance. Callers rely on this and stop at the first null.
    CUnit* apUnits[3] = {nullptr, nullptr, nullptr};
    int64_t anDistances[3] = {INT64_MAX, INT64_MAX, INT64_MAX};

    // With 400 and 900 kept, an offer of 500 fails against 400, beats 900 and takes place 1, while
    // 900 moves to place 2. An offer that beats none of the three is dropped.
    void Offer(CUnit* pUnit, int64_t d)
    {
        for (int j = 0; j < 3; ++j)
            if (d < anDistances[j])
            {
                // Shifts from the back so that no kept entry is overwritten before it has been
                // moved.
                for (int m = 2; m > j; --m)
                {
                    apUnits[m] = apUnits[m - 1];
                    anDistances[m] = anDistances[m - 1];
                }
                apUnits[j] = pUnit;
                anDistances[j] = d;
                return;
            }
    }
};

// First index into m_aPerimeterRects and m_aPerimeterUnits. Rows 0 to 2 must agree with the
// REGION_ constants in BattalionDecisions.cpp, where row 3 is the far front; none of the attacks
// below uses that row.
constexpr int GROUP_FRONT = 0;
constexpr int GROUP_OWN_AREA = 1;
constexpr int GROUP_REAR = 2;
constexpr int GROUP_LEFT = 4;
constexpr int GROUP_RIGHT = 5;
// Order types for single figures. AttackTerrainObjects also compares a figure's action with
// UNIT_ORDER_ATTACK_STRUCTURE to recognise those it has sent before.
constexpr int UNIT_ORDER_CLOSE_UP = 13;
constexpr int UNIT_ORDER_ATTACK_FLAG = 14;
constexpr int UNIT_ORDER_ATTACK_STRUCTURE = 16;
} // namespace

// Judges what the battalion is doing now (m_Action), not the order it holds. The types are
// compared whole, not as a mask, so a combination such as 2 | 4 is not eligible, and neither are 1
// and 32. The four target updates give no orders when this is false.
bool CBattalion::IsActionAttackEligible() const
{
    switch (m_Action.GetType())
    {
    case 2:
    case 4:
    case 8:
    case 16:
    case 256:
    case 512:
    case 1024:
    case 2048:
    case 8192:
    case 16384:
    case 65536:
    case 131072:
        return true;
    default:
        return false;
    }
}

// ---- band attacks -------------------------------------------------------------------------------------

void CBattalion::AttackBand(int nGroup, bool bHoldStops, bool bObjectiveStops, bool bJitter, bool bOwnArea)
{
    // A standing own-initiative order suppresses the flank and rear attacks; the front and
    // own-area attacks pass false here and go on regardless.
    if (bHoldStops && m_bHoldActive != 0)
        return;
    // The rectangle and the enemy list must come from the same band, since each figure's search is
    // given both.
    const int b = ChooseBand(nGroup);
    const CRect& rect = m_aPerimeterRects[nGroup][b];
    // Once the objective is reached, a band whose centre lies too far out is left alone, so that
    // the battalion is not drawn off its position.
    if (bObjectiveStops && m_bObjectiveReached != 0 && IsBeyondEngagementRange(rect.GetCenter(), -50))
        return;
    const CUnitList& list = m_aPerimeterUnits[nGroup][b];
    // The marks live in the shared perimeter list and can be changed through a const reference.
    // They are cleared before the first search and again after the last, so nothing carries over
    // between this pass and another user of the list.
    list.ResetMarks();
    const bool bUnrestricted = m_bDivisionOrder == 0;
    for (CUnit* pUnit : m_Units)
    {
        // Tested before the search because the search may draw random numbers; a busy figure must
        // leave the stream untouched.
        if (pUnit->IsBusy())
            continue;
        CUnit* pTarget = pUnit->FindNearestTargetInRect(rect, bUnrestricted, list);
        if (pTarget != nullptr)
        {
            CPt2i p = pTarget->GetPosition();
            if (bJitter)
            {
                // Scatters the order point by up to 100 on each axis so that figures do not
                // converge on one spot. Two statements fix the order of the draws, x before y.
                p.x += WLIB_RandomInt(-100, 100, 0, __FILE__, __LINE__);
                p.y += WLIB_RandomInt(-100, 100, 0, __FILE__, __LINE__);
            }
            // The facing is taken towards the target's true position, even when the order point
            // has been jittered away from it.
            GiveUnitOrder(pUnit,
                          new COrder(UNIT_ORDER_ADVANCE, p, ORDER_FORMATION_NONE,
                                     WLIB_GetOrientation(pUnit->GetPosition(), pTarget->GetPosition())),
                          false, 50);
        }
        else if (bOwnArea)
        {
            // Three figures or fewer no longer hold a formation and close up on the leader.
            // Otherwise the figure returns to its slot, with its current speed as the tolerance
            // within which it gets no new order.
            if (m_Units.GetCount(true, false) <= 3)
                GatherOnLeader(pUnit);
            else
                SendToSlot(pUnit, WLIB_Trunc(pUnit->GetCurrentSpeed()));
        }
    }
    list.ResetMarks();
}

// Runs even while an own order stands, but respects the range limit once the objective is reached.
void CBattalion::AttackFront()
{
    AttackBand(GROUP_FRONT, false, true, true, false);
}

// Figures go to the exact position of the target, so this attack makes no draws of its own; adding
// jitter here would shift the random stream for everything that follows.
void CBattalion::AttackLeftFlank()
{
    AttackBand(GROUP_LEFT, true, true, false, false);
}

void CBattalion::AttackRightFlank()
{
    AttackBand(GROUP_RIGHT, true, true, true, false);
}

void CBattalion::AttackRear()
{
    AttackBand(GROUP_REAR, true, true, true, false);
}

// Has neither stop condition, and is the one band attack that also gives figures without a target
// something to do.
void CBattalion::FightInOwnArea()
{
    AttackBand(GROUP_OWN_AREA, false, false, true, true);
}

// ---- gathering ----------------------------------------------------------------------------------------

void CBattalion::GatherOnLeader(CUnit* pUnit)
{
    // A null pUnit calls the followers of the whole battalion; otherwise just the given figure is
    // considered.
    const CPt2i L = GetLeaderPosition();
    // Without a figure in the leader's slot there is no one to gather on.
    if (L == PT2I_NONE)
        return;
    // Each offset is 50 to 100 in either direction on both axes, so nobody is sent onto the leader
    // himself. With sx 1, dx 70, sy 0 and dy -60, a leader at (1000, 1000) gives the point (1070,
    // 940). Each draw has its own statement because C++ leaves the evaluation order of function
    // arguments open.
    auto callBack = [this, &L](CUnit* p)
    {
        const int sx = WLIB_RandomInt(0, 1, 0, __FILE__, __LINE__);
        const int dx = sx > 0 ? WLIB_RandomInt(50, 100, 0, __FILE__, __LINE__)
                              : WLIB_RandomInt(-100, -50, 0, __FILE__, __LINE__);
        const int sy = WLIB_RandomInt(0, 1, 0, __FILE__, __LINE__);
        const int dy = sy > 0 ? WLIB_RandomInt(50, 100, 0, __FILE__, __LINE__)
                              : WLIB_RandomInt(-100, -50, 0, __FILE__, __LINE__);
        GiveUnitOrder(p, new COrder(UNIT_ORDER_CLOSE_UP, L + CPt2i(dx, dy), ORDER_FORMATION_NONE, m_Facing),
                      false, 50);
        // The band attacks pass over busy figures, so the timer keeps a called figure from being
        // sent off again before it has closed up.
        p->SetBusyTimer(80);
    };
    if (pUnit != nullptr)
    {
        if (pUnit->IsLeader() || WLIB_IsInRange(pUnit->GetPosition(), L, 120))
            return;
        callBack(pUnit);
        return;
    }
    for (CUnit* p : m_Units)
    {
        if (p->IsLeader())
            continue;
        if (WLIB_IsInRange(p->GetPosition(), L, 120))
            return;
        if (p->IsLost() || p->IsRetreating())
            continue;
        callBack(p);
    }
}

// ---- target updates -----------------------------------------------------------------------------------

bool CBattalion::AttackEnemyFlags()
{
    bool bResult = false;
    const CArmy* pArmy = GetArmy();
    if (pArmy == nullptr || m_pField == nullptr || !IsActionAttackEligible())
        return false;
    // Relations are kept by army id, so each hostile id must first be matched to an army on the
    // field; an id without one is skipped.
    for (int k = 0; k < 4; ++k)
    {
        if (pArmy->GetRelation(k) != CArmy::RELATION_ENEMY)
            continue;
        const CArmy* pEnemy = nullptr;
        for (const CArmy* p : m_pField->GetArmies())
            if (p != nullptr && p != pArmy && p->GetArmyId() == k)
            {
                pEnemy = p;
                break;
            }
        if (pEnemy == nullptr)
            continue;
        for (int i = 0; i < 2; ++i)
        {
            CFlag* pFlag = pEnemy->GetFlag(i);
            // Flags in target state 3 or 4 are no targets. The range test from the battalion's
            // position spares the walk over the figures for distant flags.
            if (pFlag == nullptr || pFlag->GetTargetState() == 3 || pFlag->GetTargetState() == 4 ||
                !WLIB_IsInRange(pFlag->GetPosition(), m_Position, 400))
                continue;
            // Three places per flag, less one for each figure already on it. With two on it, n
            // ends at 1 and just the nearest free figure goes; with four, n is -1 and nobody does.
            // As n is final only after the loop, candidates are collected first and ordered
            // afterwards.
            int n = 3;
            SNearestThree kept;
            for (CUnit* pUnit : m_Units)
            {
                if (pUnit->GetAction().GetFlagTarget() == pFlag)
                    --n;
                else if (!pUnit->IsLost() && !pUnit->IsEngaged())
                {
                    const int64_t d = SquaredDistance(pUnit->GetPosition(), pFlag->GetPosition());
                    if (d < 10000)
                        kept.Offer(pUnit, d);
                }
            }
            for (int j = 0; j < n && j < 3 && kept.apUnits[j] != nullptr; ++j)
            {
                CUnit* pUnit = kept.apUnits[j];
                GiveUnitOrder(pUnit,
                              new COrder(UNIT_ORDER_ATTACK_FLAG, pFlag->GetPosition(), ORDER_FORMATION_NONE,
                                         WLIB_GetOrientation(pUnit->GetPosition(), pFlag->GetPosition())),
                              false, 10);
                bResult = true;
            }
        }
    }
    return bResult;
}

namespace
{
// The figures of the list that may go for the target figure g, nearest first: free ones (a busy one
// counts as taken with bBusyTaken) within 150 of g whose order target is within 150 of g too; each
// figure already on g takes one of the n places. The test comes before the insertion, so the list
// may end one over n.
void GatherAttackers(const CUnitList& units, const CUnit* g, int n, bool bBusyTaken, CUnitList& out)
{
    for (CUnit* pUnit : units)
    {
        // With n at 3 the list can grow to four before this test stops the loop. Lowering n later
        // does not take out figures already inserted.
        if (out.GetCount(true, true) > n || n <= 0)
            break;
        const CAttackableObj* pTarget = pUnit->GetAction().GetTargetObject();
        // Having any target object rules a figure out, but just those aimed at g use up a place.
        if (pUnit->IsLost() || pUnit->IsEngaged() || pTarget != nullptr || (bBusyTaken && pUnit->IsBusy()))
        {
            if (pTarget == g)
                --n;
            continue;
        }
        const int64_t d1 = SquaredDistance(pUnit->GetPosition(), g->GetPosition());
        // The order's destination is tested as well, so a figure passing close to g on its way
        // elsewhere is not pulled off its course.
        const int64_t d2 = SquaredDistance(pUnit->GetCurrentOrder().GetTargetPt(), g->GetPosition());
        if (d1 < 22500 && d2 < 22500)
        {
            // The sort value has to be set before the insertion that orders by it. The cast loses
            // nothing, as d1 is below 22500 here.
            pUnit->SetSortValue(static_cast<int>(d1));
            out.InsertSortedByDistance(pUnit);
        }
    }
}
} // namespace

// True means that the general was near and had room for more attackers, not that a figure was
// actually sent: the chosen list may be empty.
bool CBattalion::AttackEnemyGeneral()
{
    if (m_nType == 3)
        return false;
    const CArmy* pArmy = GetArmy();
    CUnit* g = pArmy != nullptr ? pArmy->FindEnemyGeneralUnit(true) : nullptr;
    if (g == nullptr || !IsActionAttackEligible() || !WLIB_IsInRange(m_Position, g->GetPosition(), 150))
        return false;
    // Seven attackers are the aim, and nothing is done for fewer than three free places. Four
    // already in melee leave 3 and the attack goes on; five leave 2 and it is dropped.
    const int n = 7 - g->GetMeleeAttackers().GetSize();
    if (n < 3)
        return false;
    CUnitList chosen;
    GatherAttackers(m_Units, g, n, false, chosen);
    for (CUnit* pUnit : chosen)
        GiveUnitOrder(pUnit,
                      new COrder(UNIT_ORDER_ADVANCE, g->GetPosition(), ORDER_FORMATION_NONE,
                                 WLIB_GetOrientation(pUnit->GetPosition(), g->GetPosition())),
                      false, 100);
    return true;
}

bool CBattalion::AttackTerrainObjects()
{
    if (m_pField == nullptr || !IsActionAttackEligible())
        return false;
    bool bResult = false;
    for (CTerrain* pTerrain : m_pField->GetTerrainView(0))
    {
        if (pTerrain->GetTargetState() == 3 || pTerrain->GetTargetState() == 4 || pTerrain->GetState() == 1)
            continue;
        // This point stands for the object in the orders given below; figures already sent are
        // recognised by comparing their action's target with it.
        const CPt2i a = pTerrain->GetCurrentPosition(m_Position);
        if (!WLIB_IsInRange(a, m_Position, 400))
            continue;
        int n = 3;
        SNearestThree kept;
        for (CUnit* pUnit : m_Units)
        {
            if (pUnit->GetAction().GetType() == UNIT_ORDER_ATTACK_STRUCTURE &&
                pUnit->GetAction().GetTarget() == a)
                --n;
            else if (!pUnit->IsLost() && !pUnit->IsEngaged())
            {
                const int64_t d = SquaredDistance(pUnit->GetPosition(), a);
                // The distance is tested first, so the line check runs just for figures within 100
                // of the object.
                if (d < 10000 && !m_pField->IsLineBlocked(pUnit->GetPosition(), a))
                    kept.Offer(pUnit, d);
            }
        }
        for (int j = 0; j < n && j < 3 && kept.apUnits[j] != nullptr; ++j)
        {
            CUnit* pUnit = kept.apUnits[j];
            GiveUnitOrder(pUnit,
                          new COrder(UNIT_ORDER_ATTACK_STRUCTURE, a, ORDER_FORMATION_NONE,
                                     WLIB_GetOrientation(pUnit->GetPosition(), a)),
                          false, 10);
            bResult = true;
        }
    }
    return bResult;
}

bool CBattalion::AttackEnemyLeaders()
{
    // Of the four target updates this one alone also asks MayEngage, so the division's order can
    // forbid it.
    if (m_nType == 3 || !IsActionAttackEligible() || !MayEngage() || m_CurrentOrder.GetType() == 2048)
        return false;
    const CArmy* pArmy = GetArmy();
    if (pArmy == nullptr)
        return false;
    CDivList divisions;
    pArmy->GetEnemyDivisions(&divisions, true, false, false);
    CUnitList leaders;
    divisions.CollectLeadersNear(m_Position, 200, leaders);
    if (leaders.IsEmpty())
        return false;
    int k = 0;
    while (!leaders.IsEmpty())
    {
        CUnit* g = leaders.GetAt(0);
        // Removed before anything else, so the loop ends even when a leader is skipped for having
        // five or more attackers.
        leaders.Remove(g);
        const int n = 5 - g->GetMeleeAttackers().GetSize();
        if (n <= 0)
            continue;
        CUnitList chosen;
        // Busy figures count as taken here, unlike in the attack on the general.
        GatherAttackers(m_Units, g, n, true, chosen);
        for (CUnit* pUnit : chosen)
        {
            ++k;
            GiveUnitOrder(pUnit,
                          new COrder(UNIT_ORDER_ADVANCE, g->GetPosition(), ORDER_FORMATION_NONE,
                                     WLIB_GetOrientation(pUnit->GetPosition(), g->GetPosition())),
                          false, 100);
        }
    }
    // Reports whether fewer than five figures remain without an order from this call, not whether
    // an attack was made: 12 figures with 8 orders leave 4 and give true, while 12 with 5 give
    // false.
    return m_Units.GetCount(true, true) - k < 5;
}
