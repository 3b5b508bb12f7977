// An army for tests that notes the orders it gives: every OrderDivision in m_Calls, and every call of
// the order operations the formation plans use (OrderDivision, the moves and advances among them) in
// m_PlanCalls, in call order, with its arguments. OrderDivision is then given as usual with m_bPassOn (so that its draws
// are counted), the other operations with m_bPassOnPlanCalls (on by default: their inner calls are
// noted too); a plan test turns it off to see the plan's own calls alone. The readiness test answers
// m_nReadyAnswer (0 no, 1 yes) when it is set, else it is asked for real; the plan executor runs only
// with m_bRunExecutor. The special formations' slot-group executors are noted (and run with
// m_bPassOnPlanCalls), their own plan steps noted (and run with m_bRunOwnSteps).
#pragma once

#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "base/Pt2i.h"
#include "battle/Order.h"
#include "command/Division.h"

#include <cstdint>
#include <ostream>
#include <vector>

struct SOrderCall
{
    int nDivision = -1;
    int nType = 0;
    CPt2i target;
    uint32_t nFlags = 0;
    int nFacing = 0;
    int nCountdown = 0;
    int nSpread = 0;
};

// The plans' order operations, as the recorder notes them.
enum class EPlanCall
{
    Order,           // OrderDivision: division, type, point, facing, value = spread
    Issue,           // IssueOrder: division, type, point
    ToDivision,      // OrderDivisionToDivision: division, target, type
    Follow,          // FollowDivision: division, target, type, value = distance
    AdvanceTo,       // AdvanceDivisionTo: division, mode, point, radii, facing, type
    Advance,         // Advance: value = distance, point = offset, mode = to slots
    ChangeFormation, // ChangeFormation: value = the formation id (-1 for none)
    SwitchToMode1,   // SwitchToAIMode1
    Ready,           // AreDivisionsReady: value = the limit of calls
    Execute,         // ExecuteFormationPlan (value 0), of type 19 or 24 (value 19, 24)
    MoveTo,          // MoveDivisionTo: division, mode = side, point, radii[0] = distance, facing, type, value = flag
    AdvanceSide,     // AdvanceDivisionToSide: division, mode = side, point, radii, facing, type, value = flag
    Slots,           // a special formation's slot-group executor: value = its SLOTS_ code
    OwnStep,         // a special formation's own plan step: value = the formation (-997, -985, -988)
};

// The slot-group executors as the recorder notes them.
enum ESlotsCall
{
    SLOTS_A148 = 1,
    SLOTS_A259,
    SLOTS_A3610,
    SLOTS_W148,
    SLOTS_W259,
    SLOTS_W3610,
};

struct SPlanCall
{
    EPlanCall eKind = EPlanCall::Order;
    int nDivision = -1;
    int nTarget = -1;
    int nType = 0;
    CPt2i point;
    int nMode = 0;
    int anRadii[3] = {0, 0, 0};
    int nFacing = 0;
    int nValue = 0;

    bool operator==(const SPlanCall& o) const
    {
        return eKind == o.eKind && nDivision == o.nDivision && nTarget == o.nTarget && nType == o.nType &&
               point == o.point && nMode == o.nMode && anRadii[0] == o.anRadii[0] && anRadii[1] == o.anRadii[1] &&
               anRadii[2] == o.anRadii[2] && nFacing == o.nFacing && nValue == o.nValue;
    }
};

inline std::ostream& operator<<(std::ostream& os, const SPlanCall& c)
{
    static const char* const NAMES[] = {"Order",           "Issue",         "ToDivision", "Follow", "AdvanceTo",
                                        "Advance",         "ChangeFormation", "SwitchToMode1", "Ready",  "Execute",
                                        "MoveTo",          "AdvanceSide",     "Slots",         "OwnStep"};
    return os << NAMES[static_cast<int>(c.eKind)] << "(division " << c.nDivision << " target " << c.nTarget
              << " type " << c.nType << " point " << c.point.x << "," << c.point.y << " mode " << c.nMode
              << " radii " << c.anRadii[0] << "/" << c.anRadii[1] << "/" << c.anRadii[2] << " facing "
              << c.nFacing << " value " << c.nValue << ")";
}

// The calls tests expect, built as the recorder notes them.
inline SPlanCall PlanAdvanceTo(int nDivision, int nMode, CPt2i point, int r1, int r2, int r3, int nFacing,
                               int nType)
{
    SPlanCall c;
    c.eKind = EPlanCall::AdvanceTo;
    c.nDivision = nDivision;
    c.nMode = nMode;
    c.point = point;
    c.anRadii[0] = r1;
    c.anRadii[1] = r2;
    c.anRadii[2] = r3;
    c.nFacing = nFacing;
    c.nType = nType;
    return c;
}

// A move (MoveDivisionTo) or a side advance as the recorder notes them (value = the formation flag).
inline SPlanCall PlanMoveTo(int nDivision, int nSide, CPt2i point, int nDistance, int nFacing, int nType, bool bFlag)
{
    SPlanCall c = PlanAdvanceTo(nDivision, nSide, point, nDistance, 0, 0, nFacing, nType);
    c.eKind = EPlanCall::MoveTo;
    c.nValue = bFlag ? 1 : 0;
    return c;
}

inline SPlanCall PlanToDivision(int nDivision, int nTarget, int nType)
{
    SPlanCall c;
    c.eKind = EPlanCall::ToDivision;
    c.nDivision = nDivision;
    c.nTarget = nTarget;
    c.nType = nType;
    return c;
}

inline SPlanCall PlanOrder(int nDivision, int nType, CPt2i point, int nFacing, int nSpread)
{
    SPlanCall c;
    c.eKind = EPlanCall::Order;
    c.nDivision = nDivision;
    c.nType = nType;
    c.point = point;
    c.nFacing = nFacing;
    c.nValue = nSpread;
    return c;
}

inline SPlanCall PlanCall(EPlanCall eKind, int nValue = 0)
{
    SPlanCall c;
    c.eKind = eKind;
    c.nValue = nValue;
    return c;
}

class COrderRecordingArmy : public CArmy
{
public:
    using CArmy::CArmy;

    void OrderDivision(CDivision* pDivision, int nOrderType, CPt2i target, uint32_t nTaskFlags, int nFacingSteps,
                       bool bFormationByType, int nTaskCountdown, int nSpread) override
    {
        m_Calls.push_back(
            {pDivision->GetNumber(), nOrderType, target, nTaskFlags, nFacingSteps, nTaskCountdown, nSpread});
        m_PlanCalls.push_back(PlanOrder(pDivision->GetNumber(), nOrderType, target, nFacingSteps, nSpread));
        if (m_bPassOn)
            CArmy::OrderDivision(pDivision, nOrderType, target, nTaskFlags, nFacingSteps, bFormationByType,
                                 nTaskCountdown, nSpread);
    }
    void IssueOrder(CDivision* pDivision, COrder* pOrder, bool bClearQueue, bool bClearActions) override
    {
        SPlanCall c;
        c.eKind = EPlanCall::Issue;
        c.nDivision = pDivision != nullptr ? pDivision->GetNumber() : -1;
        c.nType = pOrder != nullptr ? pOrder->GetType() : 0;
        c.point = pOrder != nullptr ? pOrder->GetTargetPt() : CPt2i();
        m_PlanCalls.push_back(c);
        if (m_bPassOnPlanCalls)
            CArmy::IssueOrder(pDivision, pOrder, bClearQueue, bClearActions);
        else
            delete pOrder; // the division would own it
    }
    void OrderDivisionToDivision(CDivision* pMover, CDivision* pTarget, int nOrderType) override
    {
        m_PlanCalls.push_back(PlanToDivision(pMover != nullptr ? pMover->GetNumber() : -1,
                                             pTarget != nullptr ? pTarget->GetNumber() : -1, nOrderType));
        if (m_bPassOnPlanCalls)
            CArmy::OrderDivisionToDivision(pMover, pTarget, nOrderType);
    }
    bool FollowDivision(CDivision* pFollower, CDivision* pLeader, int nKeepDistance, int nOrderType,
                        const CRect& followArea, const CRect& watchArea, int nFacingSteps) override
    {
        SPlanCall c = PlanToDivision(pFollower != nullptr ? pFollower->GetNumber() : -1,
                                     pLeader != nullptr ? pLeader->GetNumber() : -1, nOrderType);
        c.eKind = EPlanCall::Follow;
        c.nValue = nKeepDistance;
        c.nFacing = nFacingSteps;
        m_PlanCalls.push_back(c);
        return m_bPassOnPlanCalls ? CArmy::FollowDivision(pFollower, pLeader, nKeepDistance, nOrderType, followArea,
                                                 watchArea, nFacingSteps)
                         : true;
    }
    void AdvanceDivisionTo(CDivision* pDivision, int nMode, CPt2i target, int r1, int r2, int r3, int nFacingCode,
                           int nOrderType, bool bFormationFlag) override
    {
        m_PlanCalls.push_back(PlanAdvanceTo(pDivision != nullptr ? pDivision->GetNumber() : -1, nMode, target, r1, r2,
                                            r3, nFacingCode, nOrderType));
        m_PlanCalls.back().nValue = bFormationFlag ? 1 : 0;
        if (m_bPassOnPlanCalls)
            CArmy::AdvanceDivisionTo(pDivision, nMode, target, r1, r2, r3, nFacingCode, nOrderType, bFormationFlag);
    }
    void AdvanceDivisionToSide(CDivision* pDivision, int nSide, CPt2i target, int r1, int r2, int r3, int nFacingCode,
                               int nOrderType, bool bFormationFlag) override
    {
        SPlanCall c = PlanAdvanceTo(pDivision != nullptr ? pDivision->GetNumber() : -1, nSide, target, r1, r2, r3,
                                    nFacingCode, nOrderType);
        c.eKind = EPlanCall::AdvanceSide;
        c.nValue = bFormationFlag ? 1 : 0;
        m_PlanCalls.push_back(c);
        if (m_bPassOnPlanCalls)
            CArmy::AdvanceDivisionToSide(pDivision, nSide, target, r1, r2, r3, nFacingCode, nOrderType, bFormationFlag);
    }
    void MoveDivisionTo(CDivision* pDivision, int nSide, CPt2i target, int nRadius, int nQuarterTurns, int nOrderType,
                        bool bFormationFlag) override
    {
        m_PlanCalls.push_back(PlanMoveTo(pDivision != nullptr ? pDivision->GetNumber() : -1, nSide, target, nRadius,
                                         nQuarterTurns, nOrderType, bFormationFlag));
        if (m_bPassOnPlanCalls)
            CArmy::MoveDivisionTo(pDivision, nSide, target, nRadius, nQuarterTurns, nOrderType, bFormationFlag);
    }
    void Advance(bool bToSlots, bool bSkipSpecial, int nDistance, CPt2i offset) override
    {
        SPlanCall c = PlanCall(EPlanCall::Advance, nDistance);
        c.point = offset;
        c.nMode = bToSlots ? 1 : 0;
        m_PlanCalls.push_back(c);
        if (m_bPassOnPlanCalls)
            CArmy::Advance(bToSlots, bSkipSpecial, nDistance, offset);
    }
    void ChangeFormation(CArmyFormation* pFormation, bool bIncludeAll) override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::ChangeFormation, pFormation != nullptr ? pFormation->GetId() : -1));
        if (m_bPassOnPlanCalls)
            CArmy::ChangeFormation(pFormation, bIncludeAll);
        else if (pFormation != nullptr)
            SetArmyFormation(pFormation); // the switch itself, without the slot orders
    }
    void SwitchToAIMode1() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::SwitchToMode1));
        CArmy::SwitchToAIMode1(); // no orders: always made
    }
    bool AreDivisionsReady(int nMaxCalls) override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::Ready, nMaxCalls));
        if (m_nReadyAnswer >= 0)
            return m_nReadyAnswer != 0;
        return CArmy::AreDivisionsReady(nMaxCalls);
    }
    void ExecuteFormationPlan() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::Execute));
        if (m_bRunExecutor)
            CArmy::ExecuteFormationPlan();
    }

    // The executors of types 19 and 24: noted as Execute with value 19 or 24.
    void ExecuteFormationPlanType19() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::Execute, 19));
        if (m_bRunExecutor)
            CArmy::ExecuteFormationPlanType19();
    }
    void ExecuteFormationPlanType24() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::Execute, 24));
        if (m_bRunExecutor)
            CArmy::ExecuteFormationPlanType24();
    }
    void SpecialAdvanceSlots148() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::Slots, SLOTS_A148));
        if (m_bPassOnPlanCalls || m_bRunSlotExecutors)
            CArmy::SpecialAdvanceSlots148();
    }
    void SpecialAdvanceSlots259() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::Slots, SLOTS_A259));
        if (m_bPassOnPlanCalls || m_bRunSlotExecutors)
            CArmy::SpecialAdvanceSlots259();
    }
    void SpecialAdvanceSlots3610() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::Slots, SLOTS_A3610));
        if (m_bPassOnPlanCalls || m_bRunSlotExecutors)
            CArmy::SpecialAdvanceSlots3610();
    }
    void SpecialWithdrawSlots148() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::Slots, SLOTS_W148));
        if (m_bPassOnPlanCalls || m_bRunSlotExecutors)
            CArmy::SpecialWithdrawSlots148();
    }
    void SpecialWithdrawSlots259() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::Slots, SLOTS_W259));
        if (m_bPassOnPlanCalls || m_bRunSlotExecutors)
            CArmy::SpecialWithdrawSlots259();
    }
    void SpecialWithdrawSlots3610() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::Slots, SLOTS_W3610));
        if (m_bPassOnPlanCalls || m_bRunSlotExecutors)
            CArmy::SpecialWithdrawSlots3610();
    }
    void SpecialPlanStepN997() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::OwnStep, -997));
        if (m_bRunOwnSteps)
            CArmy::SpecialPlanStepN997();
    }
    void SpecialPlanStepN985() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::OwnStep, -985));
        if (m_bRunOwnSteps)
            CArmy::SpecialPlanStepN985();
    }
    void SpecialPlanStepN988() override
    {
        m_PlanCalls.push_back(PlanCall(EPlanCall::OwnStep, -988));
        if (m_bRunOwnSteps)
            CArmy::SpecialPlanStepN988();
    }

    // The noted plan calls of one kind, in order.
    std::vector<SPlanCall> PlanCallsOf(EPlanCall eKind) const
    {
        std::vector<SPlanCall> out;
        for (const SPlanCall& c : m_PlanCalls)
            if (c.eKind == eKind)
                out.push_back(c);
        return out;
    }
    // The noted plan calls but those of one kind (the executor's own note, say), in order.
    std::vector<SPlanCall> PlanCallsBut(EPlanCall eKind) const
    {
        std::vector<SPlanCall> out;
        for (const SPlanCall& c : m_PlanCalls)
            if (c.eKind != eKind)
                out.push_back(c);
        return out;
    }
    void ClearCalls()
    {
        m_Calls.clear();
        m_PlanCalls.clear();
    }

    std::vector<SOrderCall> m_Calls;
    std::vector<SPlanCall> m_PlanCalls;
    // The special formations' executors run with m_bPassOnPlanCalls, their own plan steps with
    // m_bRunOwnSteps.
    bool m_bRunOwnSteps = true;
    // The slot-group executors run also with m_bPassOnPlanCalls off (a test of the executors themselves:
    // their own order calls noted, not given).
    bool m_bRunSlotExecutors = false;
    bool m_bPassOn = false;
    bool m_bPassOnPlanCalls = true;
    int m_nReadyAnswer = -1;
    bool m_bRunExecutor = true;
};
