/*
 * Carries a battalion's orders through to its figures. An order waits in m_Orders, QueueOrderLegs
 * splits it into m_Legs, and the leg in hand becomes m_Action, from which HandOutOrders or
 * DeployLoosely gives the figures their own orders. Action is the frame's entry; when it finds
 * that enough figures have arrived, ExecuteOrder fetches the next leg. Orders are heap objects
 * that change owner on the way: ExecuteOrder and GiveUnitOrder take over the one they are handed.
 * m_CurrentOrder stands apart from the queues and decides the engagement range and what the
 * battalion does once they are empty.
 */
#include "command/Battalion.h"

#include "army/Army.h"
#include "base/Rect.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/FormationSet.h"
#include "battle/Terrain.h"
#include "battle/Unit.h"
#include "command/BattFormation.h"
#include "command/Division.h"
#include "people/Person.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The figure kind of the battalion's leader by the division's kind, number and the battalion index.
int LeaderKind(int nDivisionKind, int nDivisionNumber, int nIndex)
{
    // Division kind 6 is tested first, so it overrides both the index and the division number.
    if (nDivisionKind == 6)
        return UNITKIND_ELEPHANT;
    if (nIndex != 0)
        return nDivisionKind == 2 ? UNITKIND_MOUNTED_CAPTAIN : UNITKIND_FOOT_CAPTAIN;
    // Only battalion 0 gets here. Without a division the number is -1, which gives a division
    // general.
    return nDivisionNumber == 0 ? UNITKIND_ARMY_GENERAL : UNITKIND_DIVISION_GENERAL;
}

int SoldierKind(int nType)
{
    switch (nType)
    {
    case 1:
        return UNITKIND_HEAVY_INFANTRY;
    case 2:
        return UNITKIND_CAVALRY;
    case 3:
        return UNITKIND_ARCHER;
    case 4:
        return UNITKIND_ELEPHANT;
    default:
        return UNITKIND_LIGHT_INFANTRY;
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------------

void CBattAction::SetFromOrder(const COrder& order, CBattFormation* pFormation)
{
    // An order names its formation by id while the action holds a pointer, so the caller looks the
    // formation up first. MakeOrder turns the pointer back into an id.
    Set(__LINE__, __FILE__, order.GetType(), order.GetTargetPt(), order.GetFacing());
    m_pFormation = pFormation;
}

COrder* CBattAction::MakeOrder() const
{
    // The caller owns the new order; ExecuteOrder takes it over.
    return new COrder(m_nType, m_Target,
                      m_pFormation != nullptr ? m_pFormation->GetId() : ORDER_FORMATION_NONE, m_Facing);
}

// ---------------------------------------------------------------------------------------------------

CBattalion::CBattalion(CDivision* pDivision, int nIndex) : m_pDivision(pDivision), m_nIndex(nIndex)
{
    // Army, army id and division number are copied once, here. GetArmy asks the division each time
    // instead.
    m_pArmy = pDivision != nullptr ? pDivision->GetArmy() : nullptr;
    m_nArmyId = m_pArmy != nullptr ? m_pArmy->GetArmyId() : -1;
    m_nDivisionNumber = pDivision != nullptr ? pDivision->GetNumber() : -1;
}

CBattalion::CBattalion(int nIndex, CBattlefield* pField, CFormationSet* pFormationSet,
                       const CBattCreateInfo& info)
    : CBattalion(info.pDivision, nIndex)
{
    m_pField = pField;
    m_Position = info.position;
    m_Facing = info.facing;
    m_nType = info.nType;
    m_pCommander = info.pCommander;
    // A negative count creates an empty battalion.
    const int nCount = std::max(0, info.nUnitCount);
    m_nUnitsAtCreation = static_cast<int8_t>(nCount);
    m_pFormationSet = pFormationSet;
    if (pFormationSet != nullptr)
    {
        m_pFormationList = &pFormationSet->GetBattFormations();
        m_pFormation = pFormationSet->FindOrAddBattFormation(info.nFormationId);
    }
    const int nDivisionKind = m_pDivision != nullptr ? m_pDivision->GetKind() : 0;
    const int nLeaderKind = LeaderKind(nDivisionKind, m_nDivisionNumber, nIndex);
    const int nSoldierKind = SoldierKind(m_nType);
    const float fScale = GetFormationScale();
    // The counters are set up front because the loop below adds figures straight to m_Units;
    // CreateUnit, which counts each figure itself, is not used here.
    m_nUnitsInBattlefield = m_nLiveUnits = nCount;
    m_nPresentUnits = nCount;
    for (int i = 0; i < nCount; ++i)
    {
        CPt2i pos = m_Position;
        COrientation facing = m_Facing;
        // A lone figure, and the figures of types 4 and 7, start on the battalion's own point. The
        // others take slot i, and a slot past the formation's last has offset (0, 0), which is the
        // same point.
        if (nCount >= 2 && m_nType != 4 && m_nType != 7 && m_pFormation != nullptr)
        {
            pos = m_Position + m_pFormation->GetSlotPosition(i, m_Facing, fScale);
            facing = m_pFormation->GetSlotOrientation(i, m_Facing);
        }
        // Figure 0 is the leader, and its index is also its slot.
        auto* pUnit = new CUnit(i, pField, pos, facing, i == 0 ? nLeaderKind : nSoldierKind, this);
        m_Units.Add(pUnit);
    }
}

CBattalion::~CBattalion()
{
    // Legs, orders and figures belong to the battalion. The formation, the field and the division
    // are only pointed to.
    m_Legs.Clear(true);
    m_Orders.Clear(true);
    m_Units.Clear(true);
}

CUnit* CBattalion::CreateUnit(CBattlefield* pField, const CPt2i& position, const COrientation& facing,
                              int nKind)
{
    // The first field given stays; later calls do not replace it.
    if (m_pField == nullptr)
        m_pField = pField;
    // The new figure takes the next free slot number but stands at the given position, not at the
    // formation's place for that slot.
    auto* pUnit = new CUnit(m_Units.GetSize(), pField, position, facing, nKind, this);
    m_Units.Add(pUnit);
    ++m_nLiveUnits;
    ++m_nPresentUnits;
    ++m_nUnitsInBattlefield;
    return pUnit;
}

CArmy* CBattalion::GetArmy() const
{
    return m_pDivision != nullptr ? m_pDivision->GetArmy() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The frame.

bool CBattalion::Action()
{
    // The position is refreshed on every frame, ahead of the turn test, so others can read a
    // current one between this battalion's turns.
    m_Position = ComputePosition();
    const int32_t nFrame = m_pField != nullptr ? m_pField->GetContext().nBattleFrame : 0;
    // Battalions take turns by index: number 2 goes on with frames 2, 6, 10 and so on. Without a
    // field the frame counts as 0, so only index 0 goes on.
    if (nFrame % 4 != m_nIndex)
        return true;
    if (m_pFormationSet == nullptr)
    {
        // A bare battalion has no orders to carry out; its slices still refresh the combat ratio
        // (and an archers' battalion its near enemies).
        StepAISlice();
        return true;
    }
    // False tells that the battalion takes no part at present; its orders stay queued.
    if ((m_pDivision != nullptr && !m_pDivision->HasArrived()) || m_bOutOfBattle != 0 ||
        m_bIsStillInTheBattlefield == 0)
        return false;
    if (m_Units.GetCount(true, false) == 0)
    {
        WLIB_Log(WLIB_LOG_TRACE,
                 "[CBattalion::Action] m_bIsStillInTheBattlefield is true, but GetCount(true) is zero\n");
        return false;
    }
    UpdateFightingState();
    // The countdown runs in turns of four frames, so a value of 5 holds for 20 frames. The flag is
    // still 1 on the turn that brings the count to 0 and drops on the next one.
    if (m_nHoldCountdown > 0)
    {
        --m_nHoldCountdown;
        m_bHoldActive = 1;
    }
    else
    {
        m_bHoldActive = 0;
    }
    // CheckArrival comes last: it can take up the next leg and hand out new orders, and the
    // figures then have four frames before arrival is tested again.
    Think();
    KeepLeaderNearFollowers();
    StepAISlice();
    CheckArrival();
    return true;
}

void CBattalion::StepAISlice()
{
    // The combat ratio is refreshed on every fifth slice (every 20 frames).
    if (m_nAISlice != 4)
    {
        // The counter runs from 0 to 4. Four calls raise it and the fifth does the refresh and
        // starts over.
        ++m_nAISlice;
    }
    else
    {
        UpdateCombatRatio();
        m_nAISlice = 0;
    }
}

// ---------------------------------------------------------------------------------------------------
// Orders.

void CBattalion::SetCurrentOrder(const COrder& order)
{
    // The old order must be saved before StoreCurrentOrder overwrites it. ExecuteOrder compares
    // new orders with this saved one.
    m_PreviousOrder.CopyFrom(m_CurrentOrder);
    StoreCurrentOrder(order);
}

void CBattalion::StoreCurrentOrder(const COrder& order)
{
    m_CurrentOrder.CopyFrom(order);
    // The range depends on the order's type, so it has to follow each change of m_CurrentOrder.
    SetEngagementRange();
}

CBattFormation* CBattalion::FindFormation(int32_t nId) const
{
    // An id the set does not hold is added and marked as added in battle. Without a set the result
    // is null, and HandOutOrders then gives no close-order places.
    return m_pFormationSet != nullptr
               ? m_pFormationSet->FindOrAddBattFormation(nId, CFormationSet::ADDED_IN_BATTLE)
               : nullptr;
}

// Takes over pOrder and does the first thing that applies: next leg, next queued order, the
// current order again if m_bResume is set, or a standing order. A null order with bReplace false
// means "go on with what is queued", which is how CheckArrival calls it.
void CBattalion::ExecuteOrder(COrder* pOrder, bool bReplace)
{
    if (m_Units.GetCount(true, false) == 0)
    {
        delete pOrder;
        return;
    }
    if (pOrder != nullptr)
    {
        // The newest order goes in front, and older ones wait behind it. Replacing drops the legs
        // under way but not the queued orders.
        m_Orders.PushFront(pOrder);
        if (bReplace)
        {
            // The same order again while figures fight: go on, and take it up at the next arrival.
            if (pOrder->GetType() == m_PreviousOrder.GetType() &&
                WLIB_IsInRange(pOrder->GetTargetPt(), m_PreviousOrder.GetTargetPt(), 200) &&
                GetMeleeShare() > 0.0 && pOrder->GetFacing().IsNear(m_PreviousOrder.GetFacing()))
            {
                // With the legs gone and the order left at the front of m_Orders, the next
                // ExecuteOrder(nullptr, false) pops it. m_Action is untouched, so the figures keep
                // the orders they have.
                m_Legs.Clear(true);
                m_bResume = 1;
                return;
            }
            m_Legs.Clear(true);
        }
    }
    else if (bReplace)
    {
        m_Legs.Clear(true);
    }

    if (!m_Legs.IsEmpty() && m_Legs.GetFirst() != nullptr)
    {
        const COrder* pLeg = m_Legs.GetFirst();
        // The leg is copied into m_Action before it leaves the list. Setting m_bOrderDone to 0
        // lets the end of this work be reported to the division again.
        m_Action.SetFromOrder(*pLeg, FindFormation(pLeg->GetFormationId()));
        m_bOrderDone = 0;
        m_Legs.RemoveFirst();
        HandOutOrders();
        return;
    }
    if (!m_Orders.IsEmpty())
    {
        COrder* pNext = m_Orders.PopFront();
        // The popped order becomes the last leg itself, so m_Legs now owns it. The nested call
        // then finds a leg and starts it.
        QueueOrderLegs(pNext);
        ExecuteOrder(nullptr, false);
        return;
    }
    if (m_bResume != 0 && m_CurrentOrder.GetType() != ORDER_TYPE_NONE)
    {
        // A copy is needed because ExecuteOrder takes over what it is given, and m_CurrentOrder is
        // a member. The flag is cleared after the call, since the call can set it again when the
        // order matches the previous one and figures fight; left set, the order would be repeated
        // once more.
        auto* pCopy = new COrder(&m_CurrentOrder);
        SetEngagementRange();
        m_Orders.Clear(true);
        ExecuteOrder(pCopy, true);
        m_bResume = 0;
        m_bHoldActive = 0;
        m_nHoldCountdown = 0;
        return;
    }
    const int32_t nCurrent = m_CurrentOrder.GetType();
    // The standing order follows the current order's type: forming up stays forming up, an advance
    // or attack becomes an advance, and the rest become a hold.
    int32_t nStanding = BATT_ORDER_HOLD;
    if (nCurrent == BATT_ORDER_FORM_UP)
        nStanding = BATT_ORDER_FORM_UP;
    else if (nCurrent != ORDER_TYPE_NONE && (nCurrent & (BATT_ORDER_ADVANCE | BATT_ORDER_ATTACK)) != 0)
        nStanding = BATT_ORDER_ADVANCE;
    // This comparison ends the chain. After an attack the action differs from the standing
    // advance, so an advance to the same target is issued; when that has arrived the types match,
    // and control falls through to the report below.
    if (m_Action.GetType() != nStanding)
    {
        m_Action.SetType(nStanding);
        ExecuteOrder(m_Action.MakeOrder(), true);
        m_bHoldActive = 0;
        m_nHoldCountdown = 0;
        return;
    }
    // The division hears of the finished order once; m_bOrderDone stays 1 until another leg
    // starts.
    if (m_bOrderDone == 0)
    {
        if (m_pDivision != nullptr)
            m_pDivision->CheckActionDone(this);
        m_bOrderDone = 1;
    }
    m_bHoldActive = 0;
    m_nHoldCountdown = 0;
}

// Translates a battalion action into a figure order. Ground that is not clear makes the hand-out
// loose, and archers stand where other figures would advance. False means the type has no figure
// order, and HandOutOrders then leaves the figures alone.
bool CBattalion::GetUnitOrderType(int nActionType, bool bClear, int* pType, bool* pLoose) const
{
    const bool bArcher = m_nType == 3;
    *pLoose = !bClear;
    switch (nActionType)
    {
    case 2:
    case 65536:
    case BATT_ORDER_ATTACK:
        *pType = bArcher ? UNIT_ORDER_STAND : UNIT_ORDER_ADVANCE;
        return true;
    case 4:
        *pType = bArcher ? UNIT_ORDER_STAND : 2;
        return true;
    case BATT_ORDER_HOLD:
        *pType = UNIT_ORDER_STAND;
        return true;
    case 32:
    case BATT_ORDER_MARCH:
        *pType = UNIT_ORDER_MARCH;
        return true;
    case BATT_ORDER_FORM_UP:
        *pType = bClear ? 3 : UNIT_ORDER_STAND;
        return true;
    // Flight is never loose: each figure runs to its own slot around the target.
    case 4096:
        *pType = UNIT_ORDER_FLEE;
        *pLoose = false;
        return true;
    default:
        return false;
    }
}

void CBattalion::HandOutOrders()
{
    const int nActionType = m_Action.GetType();
    // Flight ignores the ground; every other hand-out looks at it first.
    const bool bClear = nActionType == 4096 || IsAreaClearOfTerrain();
    int nUnitType = 0;
    bool bLoose = false;
    if (!GetUnitOrderType(nActionType, bClear, &nUnitType, &bLoose))
        return;
    if (bLoose)
    {
        DeployLoosely(nUnitType, m_Action.GetTarget(), m_Action.GetFormation());
        return;
    }
    const CBattFormation* pFormation = m_Action.GetFormation();
    // Close order needs the slots, so without a formation the figures keep their earlier orders.
    // The loose way above does not need one.
    if (pFormation == nullptr)
        return;
    const float fScale = GetFormationScale();
    for (CUnit* pUnit : m_Units)
    {
        if (pUnit->IsLost())
            continue;
        // A figure keeps its slot after others are lost, so gaps in the formation stay open.
        const int nSlot = pUnit->GetSlotIndex();
        const CPt2i target =
            m_Action.GetTarget() + pFormation->GetSlotPosition(nSlot, m_Action.GetFacing(), fScale);
        const COrientation facing = pFormation->GetSlotOrientation(nSlot, m_Action.GetFacing());
        // Each figure needs an order of its own, because GiveUnitOrder deletes it.
        GiveUnitOrder(pUnit, new COrder(nUnitType, target, ORDER_FORMATION_NONE, facing), true, 10);
    }
}

COrder* CBattalion::MakeApproachLeg(const CPt2i& from, const COrientation&, COrder* pOrder) const
{
    if (pOrder == nullptr)
        return nullptr;
    const CPt2i target = pOrder->GetTargetPt();
    // Returning pOrder itself rather than a copy is the sign by which QueueOrderLegs ends its
    // loop. Orders other than attacks return at once and so make a single leg.
    if (pOrder->GetType() != BATT_ORDER_ATTACK || WLIB_IsInRange(from, target, 300))
        return pOrder;
    // The 200 lies well inside the 300 of the test above, so rounding of the point cannot make the
    // loop add march after march.
    const CPt2i point = target + CPt2i(from - target, 200);
    return new COrder(BATT_ORDER_MARCH, point, pOrder->GetFormationId(), WLIB_GetOrientation(from, point));
}

bool CBattalion::QueueOrderLegs(COrder* pOrder)
{
    if (pOrder == nullptr)
        return false;
    m_Legs.Clear(true);
    // The first leg is measured from where the figures stand now, as m_Position may date from the
    // last Action.
    CPt2i from = ComputePosition();
    COrientation facing = m_Facing;
    // An approach leg ends within 300 of the target, so the second leg is the order itself.
    for (;;)
    {
        COrder* pLeg = MakeApproachLeg(from, facing, pOrder);
        m_Legs.PushBack(pLeg);
        if (pLeg == pOrder)
            break;
        from = pLeg->GetTargetPt();
        facing = pLeg->GetFacing();
    }
    return true;
}

// Deletes pOrder in every case, refused or not, so pass a fresh heap order and do not use it
// afterwards. A lost figure accepts nothing but flight.
void CBattalion::GiveUnitOrder(CUnit* pUnit, COrder* pOrder, bool bStartNow, int nBusyTime)
{
    if (pUnit != nullptr && pOrder != nullptr && (!pUnit->IsLost() || pOrder->GetType() == UNIT_ORDER_FLEE))
    {
        if (!bStartNow)
        {
            // Here the order is only lent to the figure: the path is planned and begun with it as
            // the current order, then the figure's former order is put back.
            COrder saved(&pUnit->GetCurrentOrder());
            pUnit->SetCurrentOrder(*pOrder);
            pUnit->PlanPathToOrderTarget();
            pUnit->ProcessNextOrder();
            pUnit->SetCurrentOrder(saved);
        }
        else
        {
            pUnit->SetCurrentOrder(*pOrder);
            // A figure close to enemies is not sent off at once. It holds the new order and the
            // replan flag, but no path is started for it here.
            if (!pUnit->IsCloseToEnemies())
            {
                pUnit->PlanPathToOrderTarget();
                pUnit->ProcessNextOrder();
                pUnit->SetThinkNow(true);
            }
            pUnit->SetReplan(true);
            pUnit->SetBusyTimer(nBusyTime);
            pUnit->SetArrived(false);
        }
    }
    delete pOrder;
}

void CBattalion::GiveOrderToSlot(int nSlot, COrder* pOrder, bool bStartNow, int nBusyTime)
{
    // If no figure is found for the slot, GiveUnitOrder still deletes the order.
    GiveUnitOrder(m_Units.FindBySlot(nSlot, false, true), pOrder, bStartNow, nBusyTime);
}

void CBattalion::CheckArrival()
{
    // Before the first order there is nothing to arrive at.
    if (m_Action.GetTarget() == PT2I_NONE)
        return;
    if (!HaveEnoughUnitsArrived())
        return;
    // Formation and facing are adopted on arrival, not when the leg starts, so m_Facing still
    // shows the old facing during a move. This must come before ExecuteOrder, which can replace
    // m_Action.
    if (m_Action.GetFormation() != nullptr)
        m_pFormation = m_Action.GetFormation();
    m_Facing = m_Action.GetFacing();
    ExecuteOrder(nullptr, false);
}

void CBattalion::SetEngagementRange()
{
    switch (m_CurrentOrder.GetType())
    {
    case 1:
        m_nEngagementRange = 500;
        break;
    case 2:
    case 4:
    case BATT_ORDER_ATTACK:
        // Type 2 reaches 600, type 7 reaches 800 and the rest 450.
        m_nEngagementRange = m_nType == 2 ? 600 : m_nType == 7 ? 800 : 450;
        break;
    case 8:
    case 16:
    case 256:
    case 65536:
        m_nEngagementRange = 300;
        break;
    case 32:
    case 64:
    case 128:
    case 1024:
    case 4096:
        m_nEngagementRange = 100;
        break;
    case 512:
    case 2048:
        m_nEngagementRange = 250;
        break;
    default:
        // With no order the range is 0, so IsBeyondEngagementRange is left with nExtra alone.
        m_nEngagementRange = 0;
        break;
    }
}

bool CBattalion::IsBeyondEngagementRange(const CPt2i& pt, int nExtra) const
{
    // Distance counts from the current order's target, not from the battalion. For a type 2
    // battalion with an attack order and an nExtra of 100, the limit is 700.
    return !WLIB_IsInRange(pt, m_CurrentOrder.GetTargetPt(), m_nEngagementRange + nExtra);
}

// Sector s of the facing (45 degrees each, 0 toward smaller y). Even sectors draw a = R(10, spread / 2),
// b = R(20, spread), c = R(1, 100) and put b behind the point and a sideways, to the figure's side of
// the target unless c < min(|d|, 80) for the figure's distance d from the target on that axis; odd
// sectors draw a and b from R(15, trunc(spread x 0.7)) and go diagonally behind.
CPt2i CBattalion::GetLooseOffset(const CPt2i& target, const CPt2i& unitPos, const COrientation& facing,
                                 int nSpread) const
{
    // The factor is 1 / 45: 100 degrees gives 2.22 and sector 2, while 350 gives 7.78, rounds to 8
    // and wraps to sector 0.
    const int s = WLIB_RoundF(facing.GetDegrees() * 0.022222223f) % 8;
    if (s % 2 != 0)
    {
        // Two sides of 0.7 x spread make a diagonal of about the spread itself, so odd sectors
        // reach about as far as even ones. A spread of 50 gives 35, and 25 gives 17.
        const int q = WLIB_Trunc(nSpread * 0.7);
        const int a = WLIB_RandomInt(15, q, 0, __FILE__, __LINE__);
        const int b = WLIB_RandomInt(15, q, 0, __FILE__, __LINE__);
        switch (s)
        {
        case 1:
            return CPt2i(-a, b);
        case 3:
            return CPt2i(-a, -b);
        case 5:
            return CPt2i(a, -b);
        default:
            return CPt2i(a, b);
        }
    }
    // The draws go into variables one by one, which fixes their order; as arguments of one call,
    // C++ would leave it open. A spread of 25 gives the bounds 10 to 12 and 20 to 25.
    const int a = WLIB_RandomInt(10, nSpread / 2, 0, __FILE__, __LINE__);
    const int b = WLIB_RandomInt(20, nSpread, 0, __FILE__, __LINE__);
    const int c = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    const bool bAlongX = s == 0 || s == 4;
    const int d = bAlongX ? unitPos.x - target.x : unitPos.y - target.y;
    const int p = std::min(std::abs(d), 80);
    const int nTowards = d > 0 ? 1 : -1;
    // The farther a figure is off to one side, the likelier it crosses to the other: at d = 10
    // about 9 draws in 100 cross, at 80 or more about 79. At d = 0 it never crosses and takes the
    // negative side.
    const int nSide = (c < p ? -nTowards : nTowards) * a;
    switch (s)
    {
    case 0:
        return CPt2i(nSide, b);
    case 2:
        return CPt2i(-b, nSide);
    case 4:
        return CPt2i(nSide, -b);
    default:
        return CPt2i(b, nSide);
    }
}

int CBattalion::GetLooseAllowance(int nLiveUnits)
{
    // Entries for 1..10 live figures; larger battalions take the last entry.
    static constexpr int K[10] = {70, 70, 70, 70, 120, 120, 120, 200, 200, 200};
    // The clamp keeps the index inside the table for 0 figures as well as for more than 10.
    const int i = std::clamp(nLiveUnits, 1, 10);
    return K[i - 1];
}

void CBattalion::DeployLoosely(int nUnitOrderType, const CPt2i& target, CBattFormation*)
{
    const int32_t nDivisionOrder = m_pDivision != nullptr ? m_pDivision->GetOrderType() : ORDER_TYPE_NONE;
    m_bDivisionOrder = nDivisionOrder != ORDER_TYPE_NONE && (nDivisionOrder & (128 | 512)) != 0 ? 1 : 0;
    const int K = GetLooseAllowance(m_nLiveUnits);
    for (int i = 0; i < m_nLiveUnits; ++i)
    {
        const COrientation facing = m_Action.GetFacing();
        CUnit* pUnit = m_Units.FindBySlot(i, false, true);
        if (pUnit == nullptr)
            continue;
        if (i == 0)
        {
            // The leader goes to the exact target, and the others are scattered around it.
            GiveUnitOrder(pUnit, new COrder(nUnitOrderType, target, ORDER_FORMATION_NONE, facing), true, 10);
            // The terrain objects offer no defence points: the figures are placed as below.
            m_bDivisionOrder = 0;
            continue;
        }
        const int d = WLIB_GetDistance(pUnit->GetPosition(), target);
        // A figure near enough to the target stays. With 10 live figures K is 200, so figure 5 is
        // moved when farther than 125 + 200 - 205 = 120. With four or fewer K is 70 and the limit
        // is negative, so each follower found is given a new place.
        if (d > 25 * i + K - 205)
        {
            // Odd slots scatter twice as wide as even ones.
            const int nSpread = i % 2 != 0 ? 50 : 25;
            const CPt2i point = target + GetLooseOffset(target, pUnit->GetPosition(), facing, nSpread);
            GiveUnitOrder(pUnit, new COrder(nUnitOrderType, point, ORDER_FORMATION_NONE, facing), true, 10);
        }
        else if (pUnit->GetAction().GetType() == CAction::TYPE_NONE)
        {
            // An idle figure that is near enough gets its own position as target, so it takes up
            // the order type and facing without walking. One that is busy is left undisturbed.
            GiveUnitOrder(pUnit,
                          new COrder(nUnitOrderType, pUnit->GetPosition(), ORDER_FORMATION_NONE, facing),
                          true, 10);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The figures' state.

CPt2i CBattalion::ComputePosition() const
{
    const CPt2i target = m_Action.GetTarget();
    // Before the first order there are no slots to measure from, so the stored position stands.
    if (target == PT2I_NONE)
        return m_Position;
    const float fScale = GetFormationScale();
    const CBattFormation* pFormation = m_Action.GetFormation();
    // Every slot turns by the order's facing: its cosine and sine taken once.
    const CBattFormation::STurn turn = CBattFormation::GetSlotTurn(m_Action.GetFacing());
    int64_t nSumX = 0;
    int64_t nSumY = 0;
    int n = 0;
    const CUnit* pLast = nullptr;
    for (const CUnit* pUnit : m_Units)
    {
        if (pUnit->IsGone() || pUnit->IsLost())
            continue;
        const CPt2i offset =
            pFormation != nullptr ? pFormation->GetSlotPosition(pUnit->GetSlotIndex(), turn, fScale) : CPt2i(0, 0);
        const CPt2i d = target + offset - pUnit->GetPosition();
        // A figure within 10 of its place on both axes counts as being there. Once the order is
        // done no shortfall is added, so with two or more figures the result is the target itself.
        if (m_bOrderDone == 0 && (std::abs(d.x) > 10 || std::abs(d.y) > 10))
        {
            nSumX += d.x;
            nSumY += d.y;
        }
        // Figures already in place count too and draw the mean toward the target. With target x
        // 1000 and two figures, one in place and one 60 short, the sum is 60 and the result 1000 -
        // 60 / 2 = 970.
        ++n;
        pLast = pUnit;
    }
    if (n == 0)
        return m_Position;
    // A single figure left is the battalion's position, whatever its slot.
    if (n == 1)
        return pLast->GetPosition();
    return CPt2i(target.x - static_cast<int>(nSumX / n), target.y - static_cast<int>(nSumY / n));
}

void CBattalion::UpdateFightingState()
{
    int nPresent = 0;
    int nEngaged = 0;
    for (const CUnit* pUnit : m_Units)
        if (pUnit->IsPresent())
        {
            ++nPresent;
            if (pUnit->IsEngaged())
                ++nEngaged;
        }
    m_bHasPresentUnits = nPresent > 0 ? 1 : 0;
    // One engaged figure in five is enough: 2 of 10 count as fighting, 1 of 6 does not. The test
    // for present figures comes first and prevents a division by zero.
    m_bFighting = nPresent > 0 && static_cast<double>(nEngaged) / nPresent >= 0.2 ? 1 : 0;
    // A third of the live figures, rounded down but at least 1: 10 give 3, and 2 give 1.
    m_nEngagedThreshold = std::max(1, m_nLiveUnits / 3);
}

bool CBattalion::HaveEnoughUnitsArrived()
{
    int nLive = 0;
    int nArrived = 0;
    int nNear = 0;
    for (const CUnit* pUnit : m_Units)
    {
        if (pUnit->IsLost())
            continue;
        ++nLive;
        if (pUnit->HasArrived())
            ++nArrived;
        else if (pUnit->IsNearOrderTarget())
            ++nNear;
    }
    m_bNoLiveUnits = nLive == 0 ? 1 : 0;
    // Half is rounded down, and at least one figure must have truly arrived. With 9 live figures,
    // one arrived and three near are enough. With none live the answer is false.
    return nArrived > 0 && nArrived + nNear >= nLive / 2;
}

bool CBattalion::IsAreaClearOfTerrain() const
{
    // Three or fewer live figures never count as clear ground, so apart from flight they are sent
    // out loosely.
    if (m_nLiveUnits <= 3 || m_pField == nullptr)
        return false;
    // The area the live, present figures occupy, widened by 200.
    CRect area(0, 0, 0, 0);
    // The first figure has to start the rectangle; merging with the zero one would stretch the
    // area to the map's origin.
    bool bAny = false;
    for (const CUnit* pUnit : m_Units)
    {
        if (pUnit->IsLost() || !pUnit->IsPresent())
            continue;
        const CPt2i& pt = pUnit->GetPosition();
        if (!bAny)
            area = CRect(pt.x, pt.y, pt.x + 1, pt.y + 1);
        else
            area = CRect(std::min(area.left, pt.x), std::min(area.top, pt.y), std::max(area.right, pt.x + 1),
                         std::max(area.bottom, pt.y + 1));
        bAny = true;
    }
    area.Inflate(200, 200);
    // Up to three terrain objects in the area still allow close order.
    return m_pField->GetTerrainView(1).CountObjectsInRect(area) <= 3;
}

double CBattalion::GetMeleeShare() const
{
    int nLive = 0;
    int nMelee = 0;
    for (const CUnit* pUnit : m_Units)
    {
        if (pUnit->IsLost())
            continue;
        ++nLive;
        const int t = pUnit->GetAction().GetType();
        // The share is taken over the live figures, present or not. ExecuteOrder asks only whether
        // it is above 0, so one such figure is enough there.
        if (t == 7 || t == 8 || t == 10)
            ++nMelee;
    }
    return nLive > 0 ? static_cast<double>(nMelee) / nLive : 0.0;
}

// ---------------------------------------------------------------------------------------------------
// Queries.

double CBattalion::UpdateMeanEffectiveness()
{
    m_dMeanEffectiveness = m_Units.GetAverageEffectiveness();
    return m_dMeanEffectiveness;
}

int CBattalion::CountUnitsInBattlefieldRect() const
{
    if (m_pField == nullptr)
        return 0;
    CRect rect = m_pField->GetRect();
    // A negative inflation shrinks the rectangle, so figures within 150 of the field's edge are
    // not counted.
    rect.Inflate(-150, -150);
    return m_Units.CountPresentInRect(rect);
}

CPt2i CBattalion::GetLeaderPosition() const
{
    const CUnit* pLeader = m_Units.FindBySlot(0, false, true);
    // Callers must be ready for PT2I_NONE when no leader is found.
    return pLeader != nullptr ? pLeader->GetPosition() : PT2I_NONE;
}

// Multiplies the slot offsets. The default 30 between neighbours becomes 81 for types 2 and 6, 150
// for type 4 and 90 for type 7.
float CBattalion::GetFormationScale() const
{
    switch (m_nType)
    {
    case 2:
    case 6:
        return 2.7f;
    case 4:
        return 5.0f;
    case 7:
        return 3.0f;
    default:
        return 1.0f;
    }
}

// Type 32 does not count as movement here, although GetUnitOrderType gives the figures a march for
// it.
bool CBattalion::IsActionMovement() const
{
    switch (m_Action.GetType())
    {
    case 8:
    case 256:
    case 512:
    case 1024:
    case 2048:
    case 8192:
    case 16384:
        return true;
    default:
        return false;
    }
}

bool CBattalion::IsIdleNearActionTarget() const
{
    // Anything still queued, or an order waiting to be resumed, means the battalion is not idle,
    // however near it stands.
    if (!m_Orders.IsEmpty() || !m_Legs.IsEmpty() || m_bResume != 0)
        return false;
    const int64_t dx = static_cast<int64_t>(m_Position.x) - m_Action.GetTarget().x;
    const int64_t dy = static_cast<int64_t>(m_Position.y) - m_Action.GetTarget().y;
    // Whole numbers below 10001 mean a distance of up to and including 100: an offset of (60, 80)
    // gives 10000 and passes.
    return dx * dx + dy * dy < 10001;
}
