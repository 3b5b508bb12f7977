// What the army makes its divisions do: one order intake (IssueOrder), one order builder
// (OrderDivision), and on top of them the moves of one division toward another or a terrain object, the
// formation's advance, halt and fall-back, and changes of army formation.
#include "army/Army.h"

#include "army/ArmyFormation.h"
#include "base/Orientation.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/BattleServices.h"
#include "battle/Battlefield.h"
#include "battle/BattleContext.h"
#include "battle/Terrain.h"
#include "command/DivFormation.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "battle/Unit.h"

#include <cstdlib>

namespace
{
// Yields frame 0 when there is no field. OrderDivisionToTerrain then passes its frame test, since
// 0 is a multiple of 100, while CheckFallBack stays below its minimum of 1500.
int32_t FrameOf(const CBattlefield* pField)
{
    return pField != nullptr ? pField->GetContext().nBattleFrame : 0;
}

// Numbers 0, 7 and 11 are the slots that formation moves can leave out. ChangeFormation also
// places them without the advance offset.
bool IsSpecialNumber(int nNumber)
{
    return nNumber == 0 || nNumber == 7 || nNumber == 11;
}

} // namespace

// Takes ownership of pOrder: it is either deleted here or handed to the division through
// TakeOrder, so a caller must pass a heap order and not touch it afterwards.
void CArmy::IssueOrder(CDivision* pDivision, COrder* pOrder, bool bClearQueue, bool bClearActions)
{
    if (pOrder == nullptr)
        return;
    if (pDivision == nullptr || !AcceptsPlanOrder(pDivision))
    {
        delete pOrder;
        return;
    }
    // The queue is cleared before the battle checks below, so a division refused there has still
    // lost its queued orders.
    if (bClearQueue)
        pDivision->ClearOrderQueue();
    // A division already on order type 256, the one FallBack gives, takes nothing more through
    // this method, so no later plan order turns it round.
    if (pDivision->IsOutOfBattle() || pDivision->GetArrivalFrame() != -1 || pDivision->GetOrderType() == 256)
    {
        delete pOrder;
        return;
    }
    // In a computer army a division of kind 2 gets type 512 in place of 128; target, formation and
    // facing are kept.
    if (!m_bHuman && pOrder->GetType() == 128 && pDivision->GetKind() == 2)
        pOrder->Set(512, pOrder->GetTargetPt(), pOrder->GetFormationId(), pOrder->GetFacing());
    if (m_pField != nullptr)
    {
        // Every target passes through the field's search for a valid point, so callers may aim
        // outside the field, as FallBack does with a point 10000 away.
        const CPt2i position = pDivision->GetPosition();
        pOrder->SetTarget(m_pField->FindValidPointForDivision(pOrder->GetTargetPt(), &position, 10000));
    }
    pDivision->TakeOrder(pOrder, bClearActions);
}

// Changes only the division formation: the current order is copied, because IssueOrder takes
// ownership of what it gets, and type, target and facing carry over.
void CArmy::ReissueDivisionOrder(CDivision* pDivision, int nFormationId)
{
    if (pDivision == nullptr)
        return;
    auto* pOrder = new COrder(&pDivision->GetCurrentOrder());
    pOrder->SetFormationId(nFormationId);
    IssueOrder(pDivision, pOrder, true, true);
}

// nFacingSteps selects the facing: -2 looks from the division to the target, -3 from the army's
// position to the division, and other values are 45 degree steps added to the army's facing, so 2
// means 90 degrees from it. nTaskFlags is passed on as the division's whole role word, not merged
// with the bits it had.
void CArmy::OrderDivision(CDivision* pDivision, int nOrderType, CPt2i target, uint32_t nTaskFlags, int nFacingSteps,
                          bool bFormationByType, int nTaskCountdown, int nSpread)
{
    // Tested here as well as in IssueOrder, so that a division which refuses plan orders does not
    // get the task marks set at the end.
    if (pDivision == nullptr || !AcceptsPlanOrder(pDivision))
        return;
    COrientation facing;
    facing.SetDegrees(static_cast<float>(nFacingSteps) * 45.0f);
    int32_t nFormationId = pDivision->GetFormationId();
    // A new division formation is drawn only when the order type changes; repeating the same type
    // keeps the present one. The category is the requested type, before type 1 may become 2 below,
    // and -1 is used when the list offers nothing.
    if (bFormationByType && pDivision->GetOrderType() != nOrderType)
    {
        const CDivFormationlist* pList = pDivision->GetFormationList();
        const CDivFormation* pFormation =
            pList != nullptr ? pList->GetRandomInCategory(static_cast<uint32_t>(nOrderType)) : nullptr;
        nFormationId = pFormation != nullptr ? pFormation->GetId() : -1;
    }
    // The facing is settled before the spread and the border correction, so with -2 it points to
    // the target as the caller gave it.
    if (nFacingSteps == -2)
        facing = WLIB_GetOrientation(pDivision->GetPosition(), target);
    else if (nFacingSteps == -3)
        facing = WLIB_GetOrientation(m_Position, pDivision->GetPosition());
    else
        facing = facing + m_Facing;
    if (nSpread != 0)
    {
        // Each axis is shifted on its own by up to nSpread either way. The x draw comes before the
        // y draw, and swapping them would change the results for a given random sequence.
        const int dx = WLIB_RandomInt(-nSpread, nSpread, 0, __FILE__, __LINE__);
        const int dy = WLIB_RandomInt(-nSpread, nSpread, 0, __FILE__, __LINE__);
        target = target + CPt2i(dx, dy);
    }
    const int W = m_pField != nullptr ? m_pField->GetWidth() : 0;
    const int H = m_pField != nullptr ? m_pField->GetHeight() : 0;
    // Only a negative coordinate is lifted to 200, while the far side keeps a full margin. On a
    // field 3000 wide, -5 becomes 200, 100 stays 100 and 2900 becomes 2800.
    if (target.x < 0)
        target.x = 200;
    else if (target.x > W - 200)
        target.x = W - 200;
    if (target.y < 0)
        target.y = 200;
    else if (target.y > H - 200)
        target.y = H - 200;
    // Type 1 is kept only for a fresh division with its target within range 700; otherwise it goes
    // out as type 2.
    if (nOrderType == 1 && !(pDivision->IsFresh() && WLIB_IsInRange(target, pDivision->GetPosition(), 700)))
        nOrderType = 2;
    // Order type 128 keeps a division whose front the enemy presses where it stands; that test reads
    // the division's perimeter regions, which arrive with the division decisions.
    auto* pOrder = new COrder(nOrderType, target, nFormationId, facing);
    IssueOrder(pDivision, pOrder, true, true);
    pDivision->SetTasked(true);
    pDivision->SetCommitted(false);
    pDivision->SetRoleFlags(nTaskFlags);
    pDivision->SetTaskCountdown(nTaskCountdown);
}

// Acts on every fourth think step only, so it can be called each step without renewing the order
// each time. The target's position is read once, and a moving target is followed only through
// later calls.
void CArmy::OrderDivisionToDivision(CDivision* pMover, CDivision* pTarget, int nOrderType)
{
    if (pMover == nullptr || pTarget == nullptr || m_nThinkCounter % 4 != 0 || !pTarget->IsStillInBattlefield())
        return;
    OrderDivision(pMover, nOrderType, pTarget->GetPosition(), ROLE_TASK, -2, false, 100, 0);
}

// Returns false when following is over: a division is missing or out of battle, or the leader has
// left watchArea. True means the pairing holds, even if no order was given.
bool CArmy::FollowDivision(CDivision* pFollower, CDivision* pLeader, int nKeepDistance, int nOrderType,
                           const CRect& followArea, const CRect& watchArea, int nFacingSteps)
{
    if (pFollower == nullptr || pLeader == nullptr || pFollower->IsOutOfBattle() || pLeader->IsOutOfBattle())
        return false;
    // Between the fourth steps the answer is true without looking at watchArea, so a leader who
    // has left it is noticed up to three steps later.
    if (m_nThinkCounter % 4 != 0)
        return true;
    const CPt2i L = pLeader->GetPosition();
    const CPt2i F = pFollower->GetPosition();
    if (!watchArea.Contains(L))
        return false;
    // Any one of three cases sends the follower straight to the leader: the leader is inside
    // followArea, the two are closer than 150, or the leader is within 300 of the army's position
    // while the flags are up.
    if (followArea.Contains(L) || WLIB_GetDistance(F, L) < 150 ||
        (WLIB_GetDistance(L, m_Position) < 300 && m_bFlagsUp))
    {
        OrderDivision(pFollower, nOrderType, L, ROLE_TASK, -2, false, 100, 0);
        return true;
    }
    // The extra 100 is slack against constant small corrections: with a keep distance of 300 the
    // follower is moved only when more than 400 away.
    if (WLIB_GetDistance(F, L) > nKeepDistance + 100)
    {
        const int d = WLIB_GetDistance(L, m_Position);
        // The point lies on the line from the army's position to the leader, nKeepDistance short
        // of the leader. With the leader 1000 away and a keep distance of 300, it is 700 out from
        // the army.
        const CPt2i point = m_Position + CPt2i(L - m_Position, d - nKeepDistance);
        OrderDivision(pFollower, 128, point, ROLE_TASK, nFacingSteps, false, 50, 0);
    }
    return true;
}

// Moves toward the target's position plus offset and stops nKeepDistance short: at distance 900
// with a keep distance of 300 it goes 600. Below keep distance plus 100 it is ordered to its own
// position, which still applies order type and facing. There is no step limit, so each call issues
// an order.
bool CArmy::ApproachDivision(CDivision* pMover, CDivision* pTarget, int nKeepDistance, int nOrderType,
                             int nFacingSteps, const CPt2i& offset)
{
    if (pMover == nullptr || pTarget == nullptr)
        return false;
    const CPt2i M = pMover->GetPosition();
    const CPt2i P = pTarget->GetPosition() + offset;
    const int d = WLIB_GetDistance(M, P);
    if (d < nKeepDistance + 100)
        OrderDivision(pMover, nOrderType, M, ROLE_TASK, nFacingSteps, false, 50, 0);
    else
        OrderDivision(pMover, nOrderType, M + CPt2i(P - M, d - nKeepDistance), ROLE_TASK, nFacingSteps, false, 50,
                      0);
    return true;
}

void CArmy::OrderDivisionToTerrain(CDivision* pDivision, CTerrain* pTerrain, int nOrderType)
{
    const int32_t nFrame = FrameOf(m_pField);
    // Repeated calls give an order only on every hundredth frame, with frame 10 as an extra early
    // chance at the start of a battle.
    if ((nFrame % 100 != 0 && nFrame != 10) || pDivision == nullptr || pTerrain == nullptr)
        return;
    CPt2i back;
    back.SetFromOrientation(pTerrain->GetFacing(), 30.0, true);
    // Subtracting the vector along the terrain's facing puts the division 30 behind the approach
    // point, and it takes over that facing.
    CPt2i point = pTerrain->GetApproachPoint() - back;
    const int W = m_pField != nullptr ? m_pField->GetWidth() : 0;
    const int H = m_pField != nullptr ? m_pField->GetHeight() : 0;
    point.x = point.x < 0 ? 0 : (point.x > W ? W : point.x);
    point.y = point.y < 0 ? 0 : (point.y > H ? H : point.y);
    if (nOrderType == 1 && !(pDivision->IsFresh() && WLIB_GetDistance(point, pDivision->GetPosition()) <= 700))
        nOrderType = 2;
    auto* pOrder = new COrder(nOrderType, point, pDivision->GetFormationId(), pTerrain->GetFacing());
    IssueOrder(pDivision, pOrder, true, true);
    pDivision->SetTasked(true);
    pDivision->SetCommitted(false);
    pDivision->SetRoleFlags(ROLE_TASK);
    pDivision->SetTaskCountdown(50);
}

// Without bToSlots each eligible division is shifted by the offset from where it stands, keeping
// its order type, formation and facing. With bToSlots the divisions are sent to their formation
// slots around the start position plus the accumulated advance offset.
void CArmy::Advance(bool bToSlots, bool bSkipSpecial, int nDistance, CPt2i offset)
{
    WLIB_Log(25, "Entering CArmy::Advance\n");
    // A zero offset means "use nDistance along the army's facing". Only then is the advance
    // distance recorded; an explicit offset leaves it as it was.
    if (offset == CPt2i(0, 0))
    {
        if (nDistance != 0)
            offset.SetFromOrientation(m_Facing, static_cast<double>(nDistance), true);
        m_nAdvanceDistance = nDistance;
    }
    const CRect field = m_pField != nullptr ? m_pField->GetRect() : CRect();
    if (!bToSlots)
    {
        for (CDivision* pDivision : m_Divisions)
        {
            // Divisions on a task, falling back, out of battle or uncommitted keep their own
            // orders, so an army move does not pull them away.
            if (pDivision == nullptr || !pDivision->IsOnField() || (bSkipSpecial && IsSpecialNumber(pDivision->GetNumber())) ||
                pDivision->IsTasked() || !pDivision->IsCommitted() || pDivision->IsOutOfBattle() ||
                pDivision->IsFallingBack() || pDivision->GetOrderType() == 64 || !field.Contains(pDivision->GetPosition()) ||
                (pDivision->GetRoleFlags() & ROLE_TASK) != 0)
                continue;
            pDivision->SetAdvancing(true);
            const CPt2i target = field.ClampPointWithMargin(pDivision->GetPosition() + offset, 250);
            IssueOrder(pDivision,
                       new COrder(pDivision->GetOrderType(), target, pDivision->GetFormationId(), pDivision->GetFacing()),
                       true, true);
        }
        return;
    }
    if (m_bAdvanceBlocked || m_pArmyFormation == nullptr)
        return;
    const bool bAlongX = GetQuarter(m_Facing) % 2 == 1;
    const int nStart = bAlongX ? m_StartPosition.x : m_StartPosition.y;
    // A reference, so the assignments below write straight into the army's advance offset on the
    // chosen axis.
    int& nOffset = bAlongX ? m_AdvanceOffset.x : m_AdvanceOffset.y;
    const int nPrevious = bAlongX ? m_PreviousAdvanceOffset.x : m_PreviousAdvanceOffset.y;
    const int nCentre = bAlongX ? m_FormationCentre.x : m_FormationCentre.y;
    // Compares the planned centre with the real one. With start 1000, offset 400 and centre 1250
    // the gap is 150, so the offset is rebased to 250. With centre 1350 the gap is 50 and the
    // previous offset returns, so adding the same distance again aims at the same place instead of
    // running further ahead.
    if (std::abs(nStart + nOffset - nCentre) > 100 || std::abs(nDistance) <= 10)
    {
        nOffset = nCentre - nStart;
        m_PreviousAdvanceOffset = m_AdvanceOffset;
    }
    else
    {
        nOffset = nPrevious;
    }
    m_AdvanceOffset = m_AdvanceOffset + offset;
    const CPt2i P = field.ClampPointWithMargin(m_StartPosition + m_AdvanceOffset, 250);
    for (CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr)
            continue;
        const int nNumber = pDivision->GetNumber();
        if (nNumber > 11 || (bSkipSpecial && IsSpecialNumber(nNumber)) || pDivision->IsTasked() ||
            !pDivision->IsCommitted() || pDivision->IsOutOfBattle() || pDivision->IsFallingBack() ||
            pDivision->GetOrderType() == 64 || (pDivision->GetRoleFlags() & ROLE_TASK) != 0)
            continue;
        pDivision->SetAdvancing(true);
        const CPt2i target =
            field.ClampPointWithMargin(m_pArmyFormation->GetSlotPosition(nNumber, m_Facing, 1.0f) + P, 250);
        const COrientation facing = m_pArmyFormation->GetSlotOrientation(nNumber, m_Facing);
        IssueOrder(pDivision,
                   new COrder(m_pArmyFormation->GetSlotOrderType(nNumber), target,
                              m_pArmyFormation->GetSlotDivFormationId(nNumber), facing),
                   true, true);
    }
}

void CArmy::Halt()
{
    // A zero distance and offset reissue each eligible division's order at its own position, moved
    // only if it lies within 250 of the border. Numbers 0, 7 and 11 are left out, as are divisions
    // on a task.
    Advance(false, true, 0, CPt2i(0, 0));
    m_nAdvanceDistance = 0;
}

// Lays a formation round any point and facing. The army's current formation and its advance
// offsets are not changed, so a later slot advance still uses the old ones.
void CArmy::SetFormationAt(int32_t nFormationId, const CPt2i& point, const COrientation& facing, bool bIncludeSpecial)
{
    CArmyFormation* f = m_pArmyFormations != nullptr ? m_pArmyFormations->FindByID(nFormationId) : nullptr;
    if (f == nullptr)
        return; // an id the list does not hold orders nothing
    for (CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr)
            continue;
        const int nNumber = pDivision->GetNumber();
        if (nNumber < 0 || nNumber > 11 || (!bIncludeSpecial && IsSpecialNumber(nNumber)))
            continue;
        const CPt2i target = f->GetSlotPosition(nNumber, facing, 1.0f) + point;
        const COrientation slotFacing = f->GetSlotOrientation(nNumber, COrientation()) + facing;
        IssueOrder(pDivision,
                   new COrder(f->GetSlotOrderType(nNumber), target, f->GetSlotDivFormationId(nNumber), slotFacing),
                   true, true);
    }
}

// Sends the divisions to the slots of a new formation and makes it the army's current one; a null
// formation changes nothing.
void CArmy::ChangeFormation(CArmyFormation* pFormation, bool bIncludeAll)
{
    if (pFormation == nullptr)
        return;
    if (m_FormationCentre == PT2I_NONE)
    {
        // No centre is known yet, so the start position stands in for it and the offset comparison
        // below has something to work with.
        m_PreviousAdvanceOffset = CPt2i(0, 0);
        m_FormationCentre = m_StartPosition;
    }
    // Otherwise the formation centre is the one the army's position pass keeps current.
    if (std::abs(m_StartPosition.x + m_AdvanceOffset.x - m_FormationCentre.x) < 101)
    {
        m_AdvanceOffset.x = m_PreviousAdvanceOffset.x;
    }
    else
    {
        m_AdvanceOffset.x = m_FormationCentre.x - m_StartPosition.x;
        m_PreviousAdvanceOffset.x = m_AdvanceOffset.x;
        m_PreviousAdvanceOffset.y = m_AdvanceOffset.y;
    }
    for (CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr)
            continue;
        const int nNumber = pDivision->GetNumber();
        if (nNumber < 0 || nNumber > 11)
            continue;
        // Done before the filters, so divisions that get no order lose their cooldown too. One
        // left running would make AreDivisionsReady answer false.
        pDivision->SetCooldown(0);
        if (!bIncludeAll)
        {
            if (m_bHuman && IsSpecialNumber(nNumber))
                continue;
            // A computer army leaves out divisions by role bits, the general's (0x100) and guards
            // and support (0x1), where a human army goes by number.
            if (!m_bHuman && (pDivision->GetRoleFlags() & 0x101) != 0)
                continue;
        }
        if (pDivision->IsTasked() && pDivision->IsBelowStrength(0.5) && !pDivision->IsCommitted())
            continue;
        pDivision->SetAdvancing(true);
        CPt2i target = pFormation->GetSlotPosition(nNumber, m_Facing, 1.0f) + m_StartPosition;
        // Numbers 0, 7 and 11 stay relative to the start position, while the others are placed
        // where the advance has brought the army.
        if (!IsSpecialNumber(nNumber))
            target = target + m_AdvanceOffset;
        const COrientation facing = pFormation->GetSlotOrientation(nNumber, m_Facing);
        IssueOrder(pDivision,
                   new COrder(pFormation->GetSlotOrderType(nNumber), target, pFormation->GetSlotDivFormationId(nNumber),
                              facing),
                   true, true);
    }
    m_pArmyFormation = pFormation;
}

void CArmy::ChangeFormationByID(int32_t nFormationId, bool bIncludeAll)
{
    ChangeFormation(m_pArmyFormations != nullptr ? m_pArmyFormations->FindByID(nFormationId) : nullptr, bIncludeAll);
}

// Tells whether the army may go on to its next move, and counts its own calls, so an extra call
// shortens the waits. True comes from enough divisions having finished their orders, or from
// either of two counters running out.
bool CArmy::AreDivisionsReady(int nMaxCalls)
{
    int nCandidates = 0;
    int nReady = 0;
    for (const CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr)
            continue;
        // One division on cooldown settles the answer at once, and neither counter moves.
        if (pDivision->GetCooldown() > 0)
            return false;
        const int nNumber = pDivision->GetNumber();
        if (nNumber < 0 || nNumber > 11 || (pDivision->GetRoleFlags() & 0x1) != 0 || pDivision->IsTasked() ||
            pDivision->IsBelowStrength(0.5) || pDivision->IsOutOfBattle() || !pDivision->IsCommitted() ||
            pDivision->IsFighting())
            continue;
        ++nCandidates;
        if (pDivision->IsOrderDone())
            ++nReady;
    }
    if (nCandidates > 0)
    {
        const double dFraction = m_pArmyFormation != nullptr ? m_pArmyFormation->GetReadyFraction() : 1.0;
        // With 6 of 8 candidates done the share is 0.75, which passes a ready fraction of 0.75 or
        // less. After a pass sets the counter to 200, 200 failed checks with candidates use it up
        // and the next one passes regardless.
        if (static_cast<double>(nReady) / nCandidates >= dFraction || m_nUnreadyCounter <= 0)
        {
            m_nUnreadyCounter = 200;
            m_nGiveUpCounter = 0;
            return true;
        }
        --m_nUnreadyCounter;
    }
    ++m_nGiveUpCounter;
    // Also runs when there are no candidates at all, so the army cannot wait for ever. With
    // nMaxCalls at 50, the 51st unsuccessful call returns true.
    if (m_nGiveUpCounter > nMaxCalls)
    {
        m_nGiveUpCounter = 0;
        return true;
    }
    return false;
}

// Gives every division still in battle and already arrived an order of type 256, which IssueOrder
// does not let later orders replace. The far target is brought to a valid point there.
void CArmy::FallBack()
{
    for (CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr || pDivision->IsOutOfBattle() || pDivision->GetArrivalFrame() != -1)
            continue;
        pDivision->SetAdvancing(false);
        const COrientation facing = m_Facing + COrientation(4, 2);
        CPt2i away;
        away.SetFromOrientation(facing, 10000.0, true);
        IssueOrder(pDivision, new COrder(256, pDivision->GetPosition() + away, pDivision->GetFormationId(), facing),
                   true, true);
    }
    m_bFallenBack = true;
}

// Looks at division 0. If it cannot be found the answer is false, and CheckFallBack then does not
// order a retreat.
bool CArmy::IsGeneralDivisionEngaged() const
{
    const CDivision* pDivision = m_Divisions.FindByNumber(0, true, false);
    return pDivision != nullptr && pDivision->GetSuperiorityClass() > 1;
}

bool CArmy::CheckFallBack()
{
    // Every condition must agree: not yet fallen back, engaged, frame 1500 or later, morale at
    // most 90, both ratio tests unfavourable, a force share of at most a quarter, and division 0
    // engaged. True is returned only by the call that orders the retreat.
    if (m_bFallenBack || !m_bEngaged || FrameOf(m_pField) < 1500 || m_nArmyMorale > 90 || m_dFallBackRatio > 1.2 ||
        ForceRatioDeep(0.6, 0) || m_fForceShare > 0.25f || !IsGeneralDivisionEngaged())
        return false;
    FallBack();
    return true;
}

CFlag* CArmy::CreateFlag(int nTypeId, int nIndex, CPt2i point)
{
    if (m_pField == nullptr)
        return nullptr;
    // A given point is used as it is; only PT2I_NONE leads to the search for a place.
    if (point == PT2I_NONE)
    {
        COrientation direction;
        // Indexes 0, 1 and the rest get different directions relative to the army's facing, so
        // flags planted round the same base do not aim for one spot.
        direction.SetDegrees(nIndex == 0 ? 112.5f : (nIndex == 1 ? 247.5f : 45.0f));
        direction = direction + m_Facing;
        CPt2i offset;
        offset.SetFromOrientation(direction, 50.0, true);
        // The start position serves as base unless the unit in slot 0 of division 0's first
        // battalion is found. Each step of that lookup may come back null.
        CPt2i base = m_StartPosition;
        const CDivision* pDivision = FindDivision(0);
        const CBattalion* pBattalion =
            pDivision != nullptr ? pDivision->GetBattalions().FindByIndex(0, false, true) : nullptr;
        const CUnit* pUnit = pBattalion != nullptr ? pBattalion->GetUnits().FindBySlot(0, false, true) : nullptr;
        if (pUnit != nullptr)
            base = pUnit->GetPosition();
        point = m_pField->FindFreePlace(base + offset);
    }
    return m_pField->PlantFlag(this, nIndex, nTypeId, point);
}

// The army keeps the id for its own PlaySound and passes it to its present divisions; one that
// joins later is not reached by this call.
void CArmy::SetSound(int nSoundId)
{
    m_nSoundId = nSoundId;
    for (CDivision* pDivision : m_Divisions)
        if (pDivision != nullptr)
            pDivision->SetSound(nSoundId);
}

void CArmy::PlaySound()
{
    BATTLE_GetServices().PlaySound(9, 0, m_nSoundId, 10000);
}
