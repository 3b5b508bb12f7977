// The special formations' slot-group executors: three advance executors (slots 3-6-10, 2-5-9, 1-4-8),
// two wing withdrawal executors (2-5-9, 3-6-10) and the centre withdrawal executor (1-4-8). Each looks
// up the type of the army's formation and walks that type's rows of its table (SpecialSlotTables.cpp):
// one interpreter per row kind (Move, Advance, side advance, scatter order, follow block). Formation
// 103's advance executors run its phase machine instead. The only state is the army's: the phase state,
// the plan-given-up flag and the two wings' followed enemies. No draws of their own: the scatter orders
// draw two values each in OrderDivision, exactly where a row calls it.
#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "army/ArmyList.h"
#include "battle/Battlefield.h"
#include "command/Division.h"
#include "plans/SpecialSlotTables.h"

namespace
{
// Division n as the rows mean it: the first of that number, not out of battle (an order pending does
// not count).
CDivision* SlotDivision(const CArmy& army, int n)
{
    return n < 0 ? nullptr : army.GetDivisions().FindByNumber(n, true, false);
}

bool Present(const CArmy& army, int n)
{
    return SlotDivision(army, n) != nullptr;
}

// Whether a row's condition holds. The look-ups change nothing and orders do not take a division out of
// battle, so a condition reads the same whenever in the call it is asked.
bool Holds(const CArmy& army, const SSlotWhen& when)
{
    switch (when.eKind)
    {
    case ESlotWhen::Always:
        return true;
    case ESlotWhen::BothPresent:
        return Present(army, when.nA) && Present(army, when.nB);
    case ESlotWhen::OnlyFirstPresent:
        return Present(army, when.nA) && !Present(army, when.nB);
    case ESlotWhen::BothAbsent:
        return !Present(army, when.nA) && !Present(army, when.nB);
    case ESlotWhen::AnyPresent:
        return Present(army, when.nA) || Present(army, when.nB);
    case ESlotWhen::NotBothPresent:
        return !(Present(army, when.nA) && Present(army, when.nB)) &&
               (when.nAlsoAbsent < 0 || !Present(army, when.nAlsoAbsent));
    case ESlotWhen::Aggressive:
        return army.GetAggressiveness() > 1;
    case ESlotWhen::NotAggressive:
        return army.GetAggressiveness() <= 1;
    case ESlotWhen::BoldnessIs:
        return army.GetTemperament() == when.nA;
    case ESlotWhen::BoldnessNot:
        return army.GetTemperament() != when.nA;
    }
    return false;
}

// A row's mode and facing, those marked "by side" read from the side table by which of the condition's
// two divisions stand.
void ModeAndFacing(const CArmy& army, const SSlotRow& row, int& nMode, int& nFacing)
{
    nMode = row.nMode;
    nFacing = row.nFacing;
    if (nMode != SLOT_FROM_SIDE_TABLE && nFacing != SLOT_FROM_SIDE_TABLE)
        return;
    const bool bFirst = Present(army, row.when.nA);
    const bool bSecond = Present(army, row.when.nB);
    for (const SSideRow& side : SLOTS_SIDE_TABLE)
        if (side.bFirstPresent == bFirst && side.bSecondPresent == bSecond)
        {
            if (nMode == SLOT_FROM_SIDE_TABLE)
                nMode = side.nMode;
            if (nFacing == SLOT_FROM_SIDE_TABLE)
                nFacing = side.nFacing;
            return;
        }
}

// A wing's follow block for its division: the latched enemy (a dropped one searched again), else the
// nearest enemy of the wing's zone latched now, else the fall-back Move.
void RunFollowBlock(CArmy& army, CDivision* pDivision, int nSlot, int nWing, const SSlotRow& row)
{
    const SFollowWing& wing = FOLLOW_WINGS[nWing];
    CDivision* pEnemy = army.GetLiveFollowedEnemy(nWing);
    if (pEnemy == nullptr)
    {
        pEnemy = army.FindNearestEnemyDivisionInRect(army.GetZone(wing.nZone), false, true);
        army.SetFollowedEnemy(nWing, pEnemy);
    }
    if (pEnemy == nullptr)
    {
        const SFollowBlock& b = FOLLOW_BLOCK;
        army.MoveDivisionTo(pDivision, row.nMode, army.GetPlanSlotTarget(nSlot, b.nFallbackLateral, b.nFallbackForward),
                            b.nFallbackDistance, b.nFallbackFacing, b.nFallbackOrderType, b.bFallbackFlag);
        return;
    }
    army.FollowDivision(pDivision, pEnemy, FOLLOW_BLOCK.nDistance, row.nOrderType,
                        army.GetSectorRect(wing.nRowFrom, wing.nRowTo, 0, FOLLOW_BLOCK.nFollowColumnTo),
                        army.GetSectorRect(wing.nRowFrom, wing.nRowTo, 0, FOLLOW_BLOCK.nBoundsColumnTo),
                        FOLLOW_BLOCK.nFacing);
}

// One row for one slot whose division is present.
void RunRow(CArmy& army, const SSlotRow& row, int nSlot, CDivision* pDivision, int nWing)
{
    const CPt2i target = army.GetPlanSlotTarget(nSlot, row.nLateral, row.nForward);
    int nMode = 0;
    int nFacing = 0;
    ModeAndFacing(army, row, nMode, nFacing);
    const int16_t* d = row.anDistances;
    const bool bFlag = row.nFlag != 0;
    switch (row.eOp)
    {
    case ESlotOp::Move:
        army.MoveDivisionTo(pDivision, nMode, target, d[0], nFacing, row.nOrderType, bFlag);
        break;
    case ESlotOp::Advance:
        army.AdvanceDivisionTo(pDivision, nMode, target, d[0], d[1], d[2], nFacing, row.nOrderType, bFlag);
        break;
    case ESlotOp::SideAdvance:
        army.AdvanceDivisionToSide(pDivision, nMode, target, d[0], d[1], d[2], nFacing, row.nOrderType, bFlag);
        break;
    case ESlotOp::Order:
        army.OrderDivision(pDivision, row.nOrderType, target, SLOT_ORDER_ROW.nTaskFlags, SLOT_ORDER_ROW.nFacing,
                           SLOT_ORDER_ROW.bFormationByType, SLOT_ORDER_ROW.nHoldTicks, SLOT_ORDER_ROW.nScatter);
        break;
    case ESlotOp::Follow:
        if (nWing >= 0)
            RunFollowBlock(army, pDivision, nSlot, nWing, row);
        break;
    }
}

// The rows of the type, in table order, one slot after another; an absent division skips its slot only.
void RunRows(CArmy& army, std::span<const SSlotRow> rows, int32_t nType, int nWing)
{
    for (const SSlotRow& row : rows)
    {
        if (row.nType != nType || !Holds(army, row.when))
            continue;
        for (int8_t nSlot : row.slots.an)
        {
            if (nSlot < 0)
                break;
            if (CDivision* pDivision = SlotDivision(army, nSlot))
                RunRow(army, row, nSlot, pDivision, nWing);
        }
    }
}

// Formation 103's phase machine in an advance executor.
void RunPhaseMachine(CArmy& army, const SSlotExecutor& ex)
{
    const CArmyFormationList* pList = army.GetArmyFormations();
    CArmyFormation* pCurrent = army.GetArmyFormation();
    if (pList == nullptr || pCurrent == nullptr)
        return;
    // Outside the executor's category: back to the root formation (no order), the walk restarts.
    if (!pCurrent->IsInCategory(ex.nPhaseMask))
    {
        army.SetArmyFormation(pList->GetTypeFormation(pCurrent));
        army.SetPhaseState(1);
    }
    const CPt2i still(0, 0);
    const bool bCentre = ex.ePhase == EPhaseMachine::Centre;
    switch (army.GetPhaseState())
    {
    case 1:
    {
        CArmyFormation* pNext = pList->GetNextPhaseFormation(army.GetArmyFormation(), ex.nPhaseMask);
        if (pNext != nullptr && pNext != army.GetArmyFormation())
            army.ChangeFormation(pNext, true);
        army.SetPhaseState(2);
        break;
    }
    case 2:
        if (!army.AreDivisionsReady(PHASE_READY_CALLS))
        {
            if (ex.ePhase == EPhaseMachine::BandAbandons)
                army.SetAdvanceBlocked(true);
            break;
        }
        if (bCentre)
        {
            CArmyFormation* pNext = pList->GetNextPhaseFormation(army.GetArmyFormation(), ex.nPhaseMask);
            if (pNext != nullptr && pNext != army.GetArmyFormation())
            {
                army.ChangeFormation(pNext, true);
                army.Advance(true, true, PHASE_ADVANCE, still);
            }
            else
                army.SetPhaseState(3);
        }
        else
        {
            // The formation of the next phase (current phase + 1, in the executor's category): the look-up
            // by phase is a stub that finds nothing, so formation and phase state stay (kept as specified).
            CArmyFormation* pFound = pList->FindByPhase();
            if (pFound != nullptr && pFound != army.GetArmyFormation())
            {
                army.ChangeFormation(pFound, true);
                if (pFound->GetPhase() == 4)
                    army.SetPhaseState(3);
            }
        }
        break;
    case 3:
        if (bCentre)
            army.Advance(true, true, PHASE_ADVANCE, still);
        else if (army.AreDivisionsReady(PHASE_LINE_READY_CALLS))
        {
            army.Advance(true, true, PHASE_ADVANCE, still);
            army.SetPhaseState(4);
        }
        break;
    case 4:
        if (!bCentre)
        {
            army.Advance(true, true, PHASE_ADVANCE, still);
            RunRows(army, ex.lineRows, PHASE_FORMATION_TYPE, -1);
        }
        break;
    default:
        break;
    }
}

void RunExecutor(CArmy& army, const SSlotExecutor& ex)
{
    const CArmyFormationList* pList = army.GetArmyFormations();
    if (pList == nullptr)
        return;
    const int32_t nType = pList->GetType(army.GetArmyFormation());
    if (nType == PHASE_FORMATION_TYPE && ex.ePhase != EPhaseMachine::None)
        RunPhaseMachine(army, ex);
    else
        RunRows(army, ex.rows, nType, ex.nFollowWing);
}
} // namespace

void CArmy::SpecialAdvanceSlots3610()
{
    RunExecutor(*this, SLOTS_ADVANCE_3610);
}

void CArmy::SpecialAdvanceSlots259()
{
    RunExecutor(*this, SLOTS_ADVANCE_259);
}

void CArmy::SpecialAdvanceSlots148()
{
    RunExecutor(*this, SLOTS_ADVANCE_148);
}

void CArmy::SpecialWithdrawSlots259()
{
    RunExecutor(*this, SLOTS_WITHDRAW_259);
}

void CArmy::SpecialWithdrawSlots3610()
{
    RunExecutor(*this, SLOTS_WITHDRAW_3610);
}

void CArmy::SpecialWithdrawSlots148()
{
    RunExecutor(*this, SLOTS_WITHDRAW_148);
}

CDivision* CArmy::FindDivisionOf(int32_t nArmyId, int32_t nNumber) const
{
    if (nArmyId < 0 || m_pField == nullptr)
        return nullptr;
    const CArmy* pArmy = m_pField->GetArmies().FindByID(nArmyId);
    return pArmy != nullptr ? pArmy->GetDivisions().FindByNumber(nNumber, false, false) : nullptr;
}

CDivision* CArmy::GetLiveFollowedEnemy(int nWing)
{
    if (nWing < 0 || nWing > 1)
        return nullptr;
    int32_t(&latch)[2] = m_anFollowedEnemy[nWing];
    if (latch[0] < 0)
        return nullptr;
    CDivision* pDivision = FindDivisionOf(latch[0], latch[1]);
    if (pDivision == nullptr || pDivision->IsOutOfBattle() || !pDivision->IsStillInBattlefield())
    {
        latch[0] = -1;
        latch[1] = -1;
        return nullptr;
    }
    return pDivision;
}

void CArmy::SetFollowedEnemy(int nWing, const CDivision* pEnemy)
{
    if (nWing < 0 || nWing > 1)
        return;
    const CArmy* pArmy = pEnemy != nullptr ? pEnemy->GetArmy() : nullptr;
    m_anFollowedEnemy[nWing][0] = pArmy != nullptr ? pArmy->GetArmyId() : -1;
    m_anFollowedEnemy[nWing][1] = pArmy != nullptr ? pEnemy->GetNumber() : -1;
}
