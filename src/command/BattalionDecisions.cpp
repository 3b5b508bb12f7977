// CBattalion's own decisions within its division's order, taken in its AI slice: the target updates,
// the figures' focus on the targets they already have, then (holding an own-initiative order) the
// fight in the own area, or by battalion type and current order type one answer to what its perimeter
// regions hold: advance on the enemy, engage or attack the front, attack a flank or the rear, fall
// back, or hold at the objective. Own-initiative orders (HoldAt, EngageFront, AdvanceOnEnemy) stand
// for 80 or 100 slices and bring the division's order back afterwards (the resume flag).
//
// Random draws (counted stream 0): FocusOnTargets and the holding fight two per figure sent at a
// target (dx, then dy); those of GatherOnLeader and of the attacks (BattalionAttacks.cpp) and of
// CUnit::FindNearestTargetInRect.

#include "army/Army.h"
#include "base/Vector2d.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "command/BattFormation.h"
#include "command/Battalion.h"
#include "command/DivFormation.h"
#include "command/Division.h"

#include <cstdlib>

namespace
{
// Rows of the perimeter arrays, in step with the GROUP_ constants in BattalionAttacks.cpp.
constexpr int REGION_FRONT = 0;
constexpr int REGION_OWN_AREA = 1;
constexpr int REGION_REAR = 2;
constexpr int REGION_FAR_FRONT = 3;

int Sector(const COrientation& facing)
{
    return WLIB_RoundF(facing.GetDegrees() * 0.022222223f) % 8;
}

// The rectangle of the size of `size` centred on the point (half sides truncated).
CRect CentredOn(const CPt2i& pt, const CRect& size)
{
    // Just the dimensions of size matter, not where it lies. An odd width loses one: 101 gives
    // half sides of 50 and a result 100 wide.
    const int hw = (size.right - size.left) / 2;
    const int hh = (size.bottom - size.top) / 2;
    return CRect(pt.x - hw, pt.y - hh, pt.x + hw, pt.y + hh);
}

// The rectangle shrunk on every side by a third of its width and of its height.
CRect ShrunkByThirds(CRect rect)
{
    // Leaves the middle third each way: a rectangle from 0 to 300 becomes 100 to 200. The
    // parameter is a copy, so the caller's rectangle keeps its size.
    rect.Inflate(-((rect.right - rect.left) / 3), -((rect.bottom - rect.top) / 3));
    return rect;
}
} // namespace

// ---- threats and permissions ------------------------------------------------------------------------

bool CBattalion::IsRegionThreatened(int nRegion) const
{
    // Guards the array index, since callers may pass any number.
    if (nRegion < 0 || nRegion >= PERIMETER_REGIONS)
        return false;
    int E = 0;
    int A = 0;
    for (int b = 0; b < PERIMETER_BANDS; ++b)
    {
        // E counts the region's own row over all bands, A the row six places further on, which is
        // weighed against it below.
        E += m_aPerimeterUnits[nRegion][b].GetCount(false, false);
        A += m_aPerimeterUnits[nRegion + 6][b].GetCount(false, false);
    }
    // E > 0 comes first because it protects the division, and because a threshold of 0 would
    // otherwise let an empty region pass. The division is whole-number: A 11 against E 4 gives 2
    // and still counts as a threat, A 12 gives 3 and does not.
    return E > 0 && E >= m_nEngagedThreshold && A <= 20 && A / E <= 2;
}

// Under a division order of type 128 or 512 the enemy count alone decides, without the limits on A
// that IsRegionThreatened applies. A battalion without a division gets order type 0 and so just
// the first test.
bool CBattalion::IsOwnAreaThreatened() const
{
    if (IsRegionThreatened(REGION_OWN_AREA))
        return true;
    int E = 0;
    for (int b = 0; b < PERIMETER_BANDS; ++b)
        E += m_aPerimeterUnits[REGION_OWN_AREA][b].GetCount(false, false);
    const int t = m_pDivision != nullptr ? m_pDivision->GetOrderType() : 0;
    return E >= m_nEngagedThreshold && (t == 128 || t == 512);
}

// Type 1 forbids engaging until the objective is reached; type 16 also waits for the division's
// order to be done. The 64 is tested as a bit, so any type containing it forbids engaging. Without
// a division the type is 0 and engaging is allowed.
bool CBattalion::MayEngage() const
{
    const int t = m_pDivision != nullptr ? m_pDivision->GetOrderType() : 0;
    if (t == 1 && m_bObjectiveReached == 0)
        return false;
    if (t == 16 && (m_pDivision == nullptr || !m_pDivision->IsOrderDone() || m_bObjectiveReached == 0))
        return false;
    return (t & 64) == 0;
}

// Starts from band 1 and changes only for a band more than 1.3 times as full as the current
// choice, so small differences do not move the attack. Sizes 4, 3, 5 give band 0: 4 beats 3.9,
// then 5 does not beat 5.2. When every band is empty, band 1 is returned, so the result can always
// be used as an index.
int CBattalion::ChooseBand(int nGroup) const
{
    int b = 1;
    for (int i = 0; i < PERIMETER_BANDS; ++i)
        if (GetPerimeterUnits(nGroup, i).GetSize() > 1.3 * GetPerimeterUnits(nGroup, b).GetSize())
            b = i;
    return b;
}

// ---- points ------------------------------------------------------------------------------------------

CPt2i CBattalion::GetPointTowards(const CRect& rect, double f) const
{
    // Walks the straight line from the battalion to the rectangle's centre: f 1.0 is the centre,
    // less stops short and more goes past it. From (100, 100) towards a centre at (300, 100), 1.3
    // lands near (360, 100).
    const CVector2d c(rect.GetCenter());
    const CVector2d p(m_Position);
    return CPt2i(p + (c - p) * f);
}

// Spans the three front bands. EngageFront falls back on it when it has no concentration point.
CRect CBattalion::GetFrontRect() const
{
    const CRect* r = m_aPerimeterRects[REGION_FRONT];
    return r[0].GetUnion(r[1]).GetUnion(r[2]);
}

// The far-front counterpart, the last resort of AdvanceOnEnemy.
CRect CBattalion::GetFarFrontRect() const
{
    const CRect* r = m_aPerimeterRects[REGION_FAR_FRONT];
    return r[0].GetUnion(r[1]).GetUnion(r[2]);
}

// With no enemy in the far front the caller gets PT2I_NONE, while m_aConcentration[0] keeps the
// last point found. A reader of the member can therefore see an older value than the caller does.
CPt2i CBattalion::UpdateConcentrationPoint()
{
    CUnitList list;
    for (const CUnitList& band : m_aPerimeterUnits[REGION_FAR_FRONT])
        for (CUnit* pUnit : band)
            list.Add(pUnit);
    if (list.IsEmpty())
        return PT2I_NONE;
    m_aConcentration[0] = GetUnitListCentre(&list, true);
    return m_aConcentration[0];
}

// Overwrites m_aConcentration[1] on each call, whatever centre the front list yields; callers test
// the result against PT2I_NONE before using it.
CPt2i CBattalion::UpdateSecondConcentrationPoint()
{
    CUnitList list;
    for (const CUnitList& band : m_aPerimeterUnits[REGION_FRONT])
        for (CUnit* pUnit : band)
            list.Add(pUnit);
    m_aConcentration[1] = GetUnitListCentre(&list, true);
    return m_aConcentration[1];
}

// The direction to march in. Without a destination it is the present facing, and within 50 of the
// destination the facing the order asks for on arrival.
COrientation CBattalion::GetHeading() const
{
    const CPt2i target = m_CurrentOrder.GetTargetPt();
    if (m_bOrderDone != 0 || target == PT2I_NONE)
        return m_Facing;
    if (WLIB_IsInRange(m_Position, target, 50))
        return m_CurrentOrder.GetFacing();
    const COrientation d = WLIB_GetOrientation(m_Position, target);
    const CDivFormation* pFormation =
        m_pDivision != nullptr ? m_pDivision->GetAction().GetFormation() : nullptr;
    // On the march the division's formation decides how this battalion's slot is turned for the
    // direction of travel; without a formation the battalion keeps its facing.
    const COrientation h = pFormation != nullptr ? pFormation->GetSlotOrientation(m_nIndex, d) : m_Facing;
    // A turn of one sector or less is ignored, so the battalion does not wheel for small
    // deviations. A difference of 7 is the neighbour across north: facing 350 is sector 0, heading
    // 300 is sector 7, and the facing stays.
    const int nDiff = std::abs(Sector(m_Facing) - Sector(h));
    return nDiff <= 1 || nDiff == 7 ? m_Facing : h;
}

// ---- own-initiative orders -----------------------------------------------------------------------------

namespace
{
int FormationIdOf(const CBattFormation* pFormation)
{
    return pFormation != nullptr ? pFormation->GetId() : ORDER_FORMATION_NONE;
}
} // namespace

// An order the battalion gives itself: the queue emptied, the order carried out at once in the current
// formation, the resume flag set, and no other own order for the countdown's heavy slots.
void CBattalion::GiveOwnOrder(int nType, const CPt2i& target, const COrientation& facing, int nCountdown)
{
    auto* pOrder = new COrder(nType, target, FormationIdOf(m_pFormation), facing);
    m_Orders.Clear(true);
    ExecuteOrder(pOrder, true);
    // The flags tie the own orders together: m_bHoldActive makes HoldAt, EngageFront and
    // AdvanceOnEnemy refuse another one and confines Think to the holding fight.
    m_bResume = 1;
    m_bHoldActive = 1;
    m_nHoldCountdown = nCountdown;
}

// Takes up the point with the present facing. The call is silently ignored while an own order
// stands, so repeated calls do not restart the countdown.
void CBattalion::HoldAt(const CPt2i& pt)
{
    if (m_bHoldActive != 0)
        return;
    GiveOwnOrder(32, pt, m_Facing, 100);
}

void CBattalion::EngageFront()
{
    if (m_bHoldActive != 0)
        return;
    const CPt2i Q = UpdateSecondConcentrationPoint();
    // Aims at the centre of the enemies in the front when that is known, otherwise at the middle
    // of the front region.
    const CRect R =
        Q != PT2I_NONE ? CentredOn(Q, GetBattalionConcentrationRect()) : ShrunkByThirds(GetFrontRect());
    const CPt2i T = GetPointTowards(R, 1.0);
    // A battalion that has reached its objective does not leave it for an enemy too far away.
    if (m_bObjectiveReached != 0 && IsBeyondEngagementRange(T, 50))
        return;
    GiveOwnOrder(4, T, m_Facing, 80);
}

// True means that an own order to advance was given. Sending single figures through AttackFront
// returns false, as does any condition that holds the battalion back.
bool CBattalion::AdvanceOnEnemy()
{
    // With m_bDivisionOrder set the battalion as a whole stays with the division's order, and just
    // its free figures go forward.
    if (m_bDivisionOrder != 0)
    {
        AttackFront();
        return false;
    }
    // Checked before the concentration points are worked out, so a refused advance leaves
    // m_aConcentration unchanged. Tired battalions (average fatigue over 4000) and those rated
    // below 700 stay put.
    if (m_bHoldActive != 0 || IsOwnAreaThreatened() || m_Units.GetAverageFatigue() > 4000 ||
        m_Units.GetAverageRating() < 700 || m_bMayAdvance == 0)
        return false;
    CPt2i T;
    const CPt2i P = UpdateConcentrationPoint();
    // Far-front enemies come first, and the 1.3 carries the advance past their centre. Failing
    // those, the centre of the front enemies is the goal, and last the middle of the far-front
    // region.
    if (P != PT2I_NONE)
        T = GetPointTowards(CentredOn(P, GetBattalionConcentrationRect()), 1.3);
    else
    {
        const CPt2i Q = UpdateSecondConcentrationPoint();
        if (Q != PT2I_NONE)
            T = Q;
        else
        {
            WLIB_Log(WLIB_LOG_TRACE,
                     "We see the enemy, but can't locate their concentration point.\n Army%d, Div%d, Batt%d",
                     m_nArmyId, m_nDivisionNumber, m_nIndex);
            T = GetPointTowards(ShrunkByThirds(GetFarFrontRect()), 1.0);
        }
    }
    if (m_bObjectiveReached != 0 && IsBeyondEngagementRange(T, 50))
        return false;
    const CDivFormation* pDivFormation = m_pDivision != nullptr ? m_pDivision->GetFormation() : nullptr;
    // The battalion advances just when it already faces roughly the way its slot in the division
    // demands; otherwise it would break out of the line while still turning.
    if (pDivFormation != nullptr && !m_Facing.IsNear(pDivFormation->GetSlotOrientation(
                                        m_nIndex, m_pDivision->GetCurrentOrder().GetFacing())))
        return false;
    const int nDivFormation = GetDivisionFormationId();
    // In division formations 38 and 39 the advance takes the division's facing instead of the
    // battalion's own.
    const COrientation facing = (nDivFormation == 38 || nDivFormation == 39) && m_pDivision != nullptr
                                    ? m_pDivision->GetFacing()
                                    : m_Facing;
    GiveOwnOrder(4, T, facing, 100);
    return true;
}

// ---- the figures' targets -------------------------------------------------------------------------------

double CBattalion::CollectTargets(CUnitList& out) const
{
    // The result is the number of different targets per figure still standing, not the share of
    // figures with a target. Ten figures after the same enemy give 0.1, because AddUnique counts
    // that enemy once.
    out.Clear(false);
    int n = 0;
    int k = 0;
    for (const CUnit* pUnit : m_Units)
    {
        if (pUnit->IsLost())
            continue;
        ++n;
        CAttackableObj* pTarget = pUnit->GetAction().GetTargetObject();
        // The IsUnit test must come before the cast below, as a target object need not be a
        // figure.
        if (pTarget == nullptr || !pTarget->IsUnit())
            continue;
        auto* pFigure = static_cast<CUnit*>(pTarget);
        if (pFigure->GetHitPoints() > 20 && !pFigure->IsLost() && out.AddUnique(pFigure))
            ++k;
    }
    // With no figure left standing the share is 0, which also avoids dividing by zero.
    return n > 0 ? static_cast<double>(k) / n : 0.0;
}

// Without a formation the battalion's position serves as the slot. A figure within nRadius of its
// slot gets no order, so one that is already in place is not told to stand again in every slice.
void CBattalion::SendToSlot(CUnit* pUnit, int nRadius)
{
    CPt2i slot = m_Position;
    if (m_pFormation != nullptr)
        slot =
            m_Position + m_pFormation->GetSlotPosition(pUnit->GetSlotIndex(), m_Facing, GetFormationScale());
    if (!WLIB_IsInRange(pUnit->GetPosition(), slot, nRadius))
        GiveUnitOrder(pUnit, new COrder(UNIT_ORDER_STAND, slot, ORDER_FORMATION_NONE, m_Facing), false, 10);
}

// Spreads free figures over the enemies that comrades are already after. It needs targets from
// CollectTargets first and does nothing when the battalion has too few different ones.
void CBattalion::FocusOnTargets()
{
    const int t = m_pDivision != nullptr ? m_pDivision->GetOrderType() : 0;
    if (m_nType == 3 || t == 128 || t == 64 || t == 256)
        return;
    CUnitList targets;
    const double dShare = CollectTargets(targets);
    // Two different targets among ten figures give 0.2 and end it here; four give 0.4 and go on.
    if (dShare < 0.3 || targets.IsEmpty())
        return;
    const CRect anywhere(0, 0, 0, 0);
    for (CUnit* pUnit : m_Units)
    {
        if (pUnit->IsBusy() || !pUnit->HasArrived())
            continue;
        CUnit* pTarget =
            targets.FindNearestAttackable(pUnit->GetPosition(), m_nEngagementRange, 3, true, anywhere);
        if (pTarget != nullptr)
        {
            // Every target goes to one figure only.
            targets.Remove(pTarget);
            // Drawn in separate statements to fix the order, dx before dy, since the arguments of
            // one call may be evaluated in any order.
            const int dx = WLIB_RandomInt(-100, 100, 0, __FILE__, __LINE__);
            const int dy = WLIB_RandomInt(-100, 100, 0, __FILE__, __LINE__);
            GiveUnitOrder(pUnit,
                          new COrder(UNIT_ORDER_ADVANCE, pTarget->GetPosition() + CPt2i(dx, dy),
                                     ORDER_FORMATION_NONE,
                                     WLIB_GetOrientation(pUnit->GetPosition(), pTarget->GetPosition())),
                          false, 50);
        }
        else if (m_Units.GetCount(true, false) <= 3)
            GatherOnLeader(pUnit);
        else
            SendToSlot(pUnit, WLIB_Trunc(pUnit->GetMaxSpeed()));
    }
    targets.Clear(false);
}

// Adds to whatever out already holds, unlike CollectTargets, which empties its list first.
void CBattalion::CollectFarFrontEnemies(CUnitList& out) const
{
    for (const CUnitList& band : m_aPerimeterUnits[REGION_FAR_FRONT])
        for (CUnit* pUnit : band)
            out.AddUnique(pUnit);
}

// ---- the decision step -----------------------------------------------------------------------------------

void CBattalion::FallBack()
{
    // Stops short of the middle rear band, four fifths of the way to its centre.
    CPt2i P = GetPointTowards(m_aPerimeterRects[REGION_REAR][1], 0.8);
    const CArmy* pArmy = GetArmy();
    const int W = m_pField != nullptr ? m_pField->GetWidth() : 0;
    const int H = m_pField != nullptr ? m_pField->GetHeight() : 0;
    const COrientation armyFacing = pArmy != nullptr ? pArmy->GetFacing() : COrientation();
    COrientation east;
    east.SetDegrees(90.0f);
    COrientation west;
    west.SetDegrees(270.0f);
    // The edge handling below works along the x axis, so it applies just to an army facing roughly
    // east or west. Any other facing simply holds at P.
    const bool bEast = armyFacing.IsNear(east);
    const bool bWest = !bEast && armyFacing.IsNear(west);
    if (!bEast && !bWest)
    {
        HoldAt(P);
        return;
    }
    // Along the top or bottom edge the way back turns toward the own side.
    const int nBack = bEast ? -200 : 200;
    // Facing east, a point (900, 150) becomes (700, 200): 200 further back and away from the edge.
    // The test for the own edge uses the shifted x, so a point at x 500 moves to 300, falls below
    // 350, and the battalion fights where it stands.
    if (P.y < 200)
    {
        P.x += nBack;
        P.y = 200;
    }
    else if (P.y > H - 200)
    {
        P.x += nBack;
        P.y = H - 200;
    }
    // With the own edge at the back there is nowhere to go: fight where it stands.
    if (bEast ? P.x < 350 : P.x > W - 350)
        FightInOwnArea();
    else
        HoldAt(P);
}

// The order of the steps matters: figures receive their targets first, then a standing own order
// ends the slice, then the objective is dealt with, and only after that do the perimeter regions
// decide.
void CBattalion::Think()
{
    if (m_bIsStillInTheBattlefield == 0 || m_bOutOfBattle != 0)
        return;
    // These updates run even while an own order stands. Their results are not used, so none of
    // them prevents the next.
    AttackEnemyFlags();
    AttackEnemyGeneral();
    AttackTerrainObjects();
    AttackEnemyLeaders();
    FocusOnTargets();

    if (m_bHoldActive != 0)
    {
        // EngageFront and AdvanceOnEnemy give type 4, HoldAt type 32. With an action other than 4
        // the battalion leaves its figures alone from here on.
        if (m_Action.GetType() != 4)
            return;
        const int b = ChooseBand(REGION_OWN_AREA);
        const CUnitList& list = m_aPerimeterUnits[REGION_OWN_AREA][b];
        const CRect& rect = m_aPerimeterRects[REGION_OWN_AREA][b];
        list.ResetMarks();
        for (CUnit* pUnit : m_Units)
        {
            // Stricter than AttackBand, which lets figures attack while still on their way; here
            // they must have arrived first.
            if (pUnit->IsBusy() || !pUnit->HasArrived())
                continue;
            CUnit* pTarget = pUnit->FindNearestTargetInRect(rect, m_bDivisionOrder == 0, list);
            if (pTarget != nullptr)
            {
                const int dx = WLIB_RandomInt(-100, 100, 0, __FILE__, __LINE__);
                const int dy = WLIB_RandomInt(-100, 100, 0, __FILE__, __LINE__);
                GiveUnitOrder(pUnit,
                              new COrder(UNIT_ORDER_ADVANCE, pTarget->GetPosition() + CPt2i(dx, dy),
                                         ORDER_FORMATION_NONE,
                                         WLIB_GetOrientation(pUnit->GetPosition(), pTarget->GetPosition())),
                              false, 50);
            }
            else if (m_Units.GetCount(true, false) <= 3)
                GatherOnLeader(pUnit);
            else
                SendToSlot(pUnit, WLIB_Trunc(pUnit->GetMaxSpeed()));
        }
        list.ResetMarks();
        // No new decision is taken while the own order stands.
        return;
    }

    const CPt2i C = GetBattalionConcentrationRect().GetCenter();
    const CPt2i T = m_CurrentOrder.GetTargetPt();
    // A battalion pushed away from an objective it had reached goes back to it, unless enemies in
    // its own area have to be fought first.
    if (m_bObjectiveReached != 0 && !WLIB_IsInRange(C, T, m_nEngagementRange))
    {
        if (IsOwnAreaThreatened())
            FightInOwnArea();
        else
            HoldAt(T);
        return;
    }
    // Reached means within 100 of the target, whereas the test above asks for the engagement
    // range. It comes after that test, so the slice of arrival carries on into the decisions
    // below.
    if (m_bObjectiveReached == 0 && WLIB_IsInRange(C, T, 100))
        m_bObjectiveReached = 1;

    const int t = m_CurrentOrder.GetType();
    const bool bActionAttack = m_Action.GetType() == BATT_ORDER_ATTACK;
    // The last alternatives shared by most lines.
    auto flanksThenRear = [this](bool bRear)
    {
        // At most one attack per call, with the left flank before the right and the rear last.
        if (IsLeftFlankThreatened())
            AttackLeftFlank();
        else if (IsRightFlankThreatened())
            AttackRightFlank();
        else if (bRear && IsRearThreatened())
            AttackRear();
    };
    switch (m_nType)
    {
    case 0:
    case 1:
    case 2:
    case 4:
    case 7:
        if (t == 1 || t == 2 || t == 4)
        {
            // Threats in front are answered before MayEngage is asked, so its refusal stops just
            // the fights in the own area, on the flanks and in the rear.
            if (IsFarFrontThreatened())
                AdvanceOnEnemy();
            else if (IsFrontThreatened())
            {
                if (m_nType == 4)
                    AttackFront();
                else
                    AdvanceOnEnemy();
            }
            else if (!MayEngage())
                return;
            else if (IsOwnAreaThreatened())
                FightInOwnArea();
            else
                flanksThenRear(true);
        }
        else if (t == 8)
        {
            // Type 0 guards nothing but its rear under this order.
            if (m_nType == 0)
            {
                if (IsRearThreatened())
                    AttackRear();
            }
            else if (IsFarFromOrderTarget())
            {
                // Still far from the order's target, the battalion sends single figures and does
                // not use EngageFront, whose own order would replace the march.
                if (IsOwnAreaThreatened())
                    AttackFront();
            }
            else if (IsFrontThreatened())
                EngageFront();
            else if (IsOwnAreaThreatened())
                AttackFront();
            else
                flanksThenRear(true);
        }
        else if (t == 32 || t == 256)
        {
            // Here MayEngage is asked first and can also forbid answering the front.
            if (!MayEngage())
                return;
            if (IsFarFromOrderTarget())
            {
                if (IsOwnAreaThreatened())
                    AttackFront();
            }
            else if (IsFrontThreatened())
                EngageFront();
            else if (IsOwnAreaThreatened())
                AttackFront();
            else
                flanksThenRear(false);
        }
        else if (t == 512)
        {
            // The answers under this order move figures only; the battalion itself keeps its
            // order.
            if (IsFrontThreatened())
                AttackFront();
            else if (IsOwnAreaThreatened())
                FightInOwnArea();
            else if (IsRearThreatened())
                AttackRear();
        }
        else if (t == 2048)
        {
            if (IsRearThreatened())
                AttackRear();
        }
        else if (t == 65536)
        {
            // Any threat close by makes the battalion give way. Just a distant or a rear one is
            // met with an attack.
            if (IsFrontThreatened() || IsOwnAreaThreatened() || IsLeftFlankThreatened() ||
                IsRightFlankThreatened())
                FallBack();
            else if (IsFarFrontThreatened())
                AttackFront();
            else if (IsRearThreatened())
                AttackRear();
        }
        else if (t == BATT_ORDER_ATTACK && bActionAttack)
        {
            // Order and action both being an attack means the attack is under way, and the
            // battalion may advance even with enemies in its own area in view; AdvanceOnEnemy then
            // applies its own check.
            if (IsFarFrontThreatened() || IsFrontThreatened())
                AdvanceOnEnemy();
            else if (!MayEngage())
                return;
            else if (IsOwnAreaThreatened())
                FightInOwnArea();
            else
                flanksThenRear(true);
        }
        else if (t == BATT_ORDER_ATTACK)
        {
            // The attack is ordered but is not yet the current action, so the battalion moves
            // early only if its own area is quiet.
            if ((IsFarFrontThreatened() || IsFrontThreatened()) && !IsOwnAreaThreatened())
                AdvanceOnEnemy();
        }
        break;
    // Type 3 answers mostly with single figures and gives itself an own order in one case, the
    // advance at the end.
    case 3:
        if (t == 1 || t == 2 || t == 4 || (t == BATT_ORDER_ATTACK && bActionAttack))
        {
            if (IsFrontThreatened())
                AttackFront();
            else if (IsOwnAreaThreatened())
                FightInOwnArea();
            else
                flanksThenRear(true);
        }
        else if (t == 8)
        {
            if (IsOwnAreaThreatened())
                AttackFront();
            else
                flanksThenRear(true);
        }
        else if (t == 512)
        {
            if (IsFrontThreatened())
                AttackFront();
            else if (IsOwnAreaThreatened())
                FightInOwnArea();
            // A separate test, not an alternative: the rear can be attacked in the same slice as
            // the front or the own area.
            if (IsRearThreatened())
                AttackRear();
        }
        else if (t == 2048)
        {
            if (IsOwnAreaThreatened())
                FightInOwnArea();
            if (IsRearThreatened())
                AttackRear();
        }
        else if (t == BATT_ORDER_ATTACK)
        {
            // Advances just when the enemy is in the far front and nowhere nearer.
            if (IsFarFrontThreatened() && !IsFrontThreatened() && !IsOwnAreaThreatened())
                AdvanceOnEnemy();
        }
        break;
    default:
        break;
    }
}

void CBattalion::KeepLeaderNearFollowers()
{
    if (m_nType != 3 || m_bOutOfBattle != 0)
        return;
    // Works on slots 0 and 1 and gives up if either is empty or lost, if the leader is fleeing, or
    // if the figure in slot 0 is not a leader.
    CUnit* pLeader = m_Units.FindBySlot(0, false, true);
    const CUnit* pFollower = m_Units.FindBySlot(1, false, true);
    if (pLeader == nullptr || pFollower == nullptr || pLeader->IsLost() || pFollower->IsLost() ||
        pLeader->GetCurrentOrder().GetType() == UNIT_ORDER_FLEE || !pLeader->IsLeader())
        return;
    // Compares the follower with where the leader is going, not with where he stands, so a leader
    // already on his way to the right place gets no second order.
    if (WLIB_IsInRange(pFollower->GetPosition(), pLeader->GetCurrentOrder().GetTargetPt(), 50))
        return;
    CPt2i back;
    back.SetFromOrientation(m_Action.GetFacing(), 50.0, true);
    // Built from the leader's current order so that just the destination changes; the new one lies
    // 50 from the follower, measured along the facing of the battalion's action.
    auto* pOrder = new COrder(&pLeader->GetCurrentOrder());
    pOrder->SetTarget(pFollower->GetPosition() - back);
    GiveUnitOrder(pLeader, pOrder, true, 10);
}
