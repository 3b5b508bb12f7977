// The per-type plan wrappers of the formation types 1 to 15, 17 and 18. Before contact a wrapper
// weighs the gap between the front lines, the band force ratios, the situation and the army's
// temperament: it may switch to another formation type, move the formation 300 forward or back once
// its divisions are ready, wait, or run the plan executor. Once the army is engaged it only runs the
// executor. AreDivisionsReady changes the army's counters, so it is asked only where a step says.
//
// The band-ratio tests are rows of constant data (the rows 4-5, 0-1 and 2-3 ratios in that order, each
// with its action), read by one walk; the steps the types share are written once.
#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "battle/Battlefield.h"
#include "plans/PlanSteps.h"

#include <cstdlib>

namespace
{
// The advance of a ready formation, forward or back.
constexpr int PLAN_ADVANCE = 300;
// Gap limits: close (the executor's range for most types) and near.
constexpr int GAP_CLOSE = 300;
constexpr int GAP_NEAR = 800;
// Type 4 weighs its bands only while the fronts are apart by less than this.
constexpr int GAP_TYPE4_FAR = 2000;

// What a band-ratio rule does when its ratio holds: switch to a type (above 0), run the executor, stop
// weighing and go on with the step, or (no ratio) nothing.
constexpr int32_t RUN_EXECUTOR = 0;
constexpr int32_t GO_ON = -1;
constexpr int32_t NO_RULE = -2;

struct SRatioRule
{
    double dRatio; // 0: no rule
    int32_t nAction;
};

// The rows 4-5, 0-1 and 2-3 rules, tried in that order.
struct SBandRules
{
    SRatioRule aRules[3];
};

// The action of the first rule whose band ratio holds; NO_RULE when none does.
int32_t FirstRuleThatHolds(const CArmy& army, const SBandRules& rules)
{
    for (int i = 0; i < 3; ++i)
    {
        const SRatioRule& rule = rules.aRules[i];
        if (rule.dRatio <= 0.0)
            continue;
        const bool bHolds = i == 0   ? army.ForceRatioRows45(rule.dRatio)
                            : i == 1 ? army.ForceRatioRows01(rule.dRatio)
                                     : army.ForceRatioRows23(rule.dRatio);
        if (bHolds)
            return rule.nAction;
    }
    return NO_RULE;
}

using plans::FrontGap;
using plans::IsBandSituation;
using plans::READY_CALLS;

// A switch to a type the army's list does not hold changes nothing.
void SwitchTo(CArmy& army, int32_t nType)
{
    army.ChangeFormationByID(nType, false);
}

// Acts on a rule's action: a switch or the executor end the step (true).
bool Act(CArmy& army, int32_t nAction)
{
    if (nAction > 0)
        SwitchTo(army, nAction);
    else if (nAction == RUN_EXECUTOR)
        army.ExecuteFormationPlan();
    return nAction >= RUN_EXECUTOR;
}

// The advance step: ready, the formation moves 300 forward.
void AdvanceStep(CArmy& army)
{
    plans::AdvanceWhenReady(army, PLAN_ADVANCE);
}

// The readiness-and-distance step: ready, forward when the enemy front is nearer than two thirds of the
// field's width (or in a band situation), back when it is farther than that and 500 and the own front
// lies more than an eighth of the width away.
void ReadinessAndDistanceStep(CArmy& army)
{
    if (!army.AreDivisionsReady(READY_CALLS))
        return;
    const CBattlefield* pField = army.GetBattlefield();
    const int W = pField != nullptr ? std::abs(pField->GetRect().right - pField->GetRect().left) : 0;
    const int nNear = (2 * W) / 3;
    const int nFar = nNear + 500;
    const int nRear = W / 8;
    const int nEnemy = army.GetDistanceToEnemyFront();
    if (nEnemy < nNear || IsBandSituation(army))
        army.Advance(true, true, PLAN_ADVANCE, CPt2i(0, 0));
    else if (nEnemy > nFar && army.GetDistanceToOwnFront() > nRear)
        army.Advance(true, true, -PLAN_ADVANCE, CPt2i(0, 0));
}

// The end of types 1, 2, 17 and 18: a band situation advances, otherwise the executor once close.
void AdvanceOrCloseIn(CArmy& army)
{
    if (IsBandSituation(army))
        AdvanceStep(army);
    else if (FrontGap(army) < GAP_CLOSE)
        army.ExecuteFormationPlan();
}

// The end of types 3 and 4: a band situation advances; close, the executor; between 300 and 800 the
// type by temperament (4 and up: 9, 3: 10, else the own type).
void AdvanceOrTemperamentSwitch(CArmy& army, int32_t nOwnType)
{
    if (IsBandSituation(army))
    {
        AdvanceStep(army);
        return;
    }
    const int nGap = FrontGap(army);
    if (nGap < GAP_CLOSE)
        army.ExecuteFormationPlan();
    else if (nGap < GAP_NEAR)
        SwitchTo(army, army.GetTemperament() >= 4 ? 9 : army.GetTemperament() == 3 ? 10 : nOwnType);
}

// Types 7 to 11: the rules while apart (7, 8), the close-range rules within their gap, then the
// readiness-and-distance step.
struct SRuleType
{
    SBandRules apart; // all ratios 0: none
    int nGapLimit;
    SBandRules close;
};

constexpr SRuleType RULE_TYPES[5] = {
    {{{{2.0, 8}, {1.5, GO_ON}, {1.75, 6}}}, GAP_CLOSE, {{{1.5, 8}, {1.5, RUN_EXECUTOR}, {1.5, 6}}}},   // 7
    {{{{1.0, GO_ON}, {2.0, 7}, {1.75, 6}}}, GAP_CLOSE, {{{1.0, 8}, {2.0, RUN_EXECUTOR}, {1.75, 6}}}}, // 8
    {{{{0.0, 0}, {0.0, 0}, {0.0, 0}}}, GAP_NEAR, {{{1.5, 8}, {1.5, 7}, {1.75, 6}}}},                   // 9
    {{{{0.0, 0}, {0.0, 0}, {0.0, 0}}}, GAP_CLOSE, {{{1.5, 8}, {1.5, 7}, {1.5, 6}}}},                   // 10
    {{{{0.0, 0}, {0.0, 0}, {0.0, 0}}}, GAP_CLOSE, {{{1.5, 17}, {1.5, 18}, {1.5, 11}}}},                // 11
};

void RunRuleType(CArmy& army, const SRuleType& t)
{
    if (army.AreFrontsApart() && Act(army, FirstRuleThatHolds(army, t.apart)))
        return;
    if (FrontGap(army) < t.nGapLimit && Act(army, FirstRuleThatHolds(army, t.close)))
        return;
    ReadinessAndDistanceStep(army);
}

// Every wrapper first: engaged, only the executor.
bool EngagedRunsTheExecutor(CArmy& army)
{
    if (!army.IsEngaged())
        return false;
    army.ExecuteFormationPlan();
    return true;
}

// Types 12 to 15: the executor within the gap, otherwise the readiness-and-distance step.
void RunGapType(CArmy& army, int nGapLimit)
{
    if (FrontGap(army) < nGapLimit)
        army.ExecuteFormationPlan();
    else
        ReadinessAndDistanceStep(army);
}
} // namespace

void CArmy::RunPlanForType1()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    if (AreFrontsApart())
    {
        const int32_t n = FirstRuleThatHolds(*this, {{{1.0, 22}, {1.5, 21}, {0.0, 0}}});
        if (n > 0 || m_nTemperament >= 4)
            SwitchTo(*this, n > 0 ? n : 20);
    }
    AdvanceOrCloseIn(*this);
}

void CArmy::RunPlanForType2()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    if (AreFrontsApart())
    {
        const int32_t n = FirstRuleThatHolds(*this, {{{1.0, 22}, {1.5, 21}, {0.0, 0}}});
        SwitchTo(*this, n > 0 ? n : 2);
    }
    AdvanceOrCloseIn(*this);
}

void CArmy::RunPlanForType3()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    if (AreFrontsApart())
    {
        const int32_t n = FirstRuleThatHolds(*this, {{{1.0, 8}, {1.5, 7}, {1.5, 6}}});
        SwitchTo(*this, n > 0 ? n : 3);
    }
    AdvanceOrTemperamentSwitch(*this, 3);
}

void CArmy::RunPlanForType4()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    if (AreFrontsApart() && FrontGap(*this) < GAP_TYPE4_FAR)
    {
        const int32_t n = FirstRuleThatHolds(*this, {{{1.0, 8}, {1.5, 7}, {0.0, 0}}});
        SwitchTo(*this, n > 0 ? n : m_nTemperament >= 4 ? 6 : 4);
    }
    AdvanceOrTemperamentSwitch(*this, 4);
}

void CArmy::RunPlanForType5()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    if (IsBandSituation(*this) && AreFrontsApart())
    {
        const int32_t n = FirstRuleThatHolds(*this, {{{1.5, 8}, {1.5, 7}, {0.0, 0}}});
        SwitchTo(*this, n > 0 ? n : 6);
        return;
    }
    if (FrontGap(*this) < GAP_CLOSE)
        ExecuteFormationPlan();
    else if (IsBandSituation(*this))
        AdvanceStep(*this);
}

void CArmy::RunPlanForType6()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    if (AreFrontsApart())
    {
        if (!IsBandSituation(*this))
        {
            SwitchTo(*this, 9);
            return;
        }
        const int32_t n = FirstRuleThatHolds(*this, {{{2.0, 8}, {2.0, 7}, {0.0, 0}}});
        if (n > 0 || !ForceRatioRows23(1.0))
        {
            SwitchTo(*this, n > 0 ? n : 10);
            return;
        }
    }
    RunGapType(*this, GAP_CLOSE);
}

void CArmy::RunPlanForType7()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    RunRuleType(*this, RULE_TYPES[0]);
}

void CArmy::RunPlanForType8()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    RunRuleType(*this, RULE_TYPES[1]);
}

// Types 9, 10 and 11 never run the executor before contact: close in they switch by the band ratios.
void CArmy::RunPlanForType9()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    RunRuleType(*this, RULE_TYPES[2]);
}

void CArmy::RunPlanForType10()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    RunRuleType(*this, RULE_TYPES[3]);
}

void CArmy::RunPlanForType11()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    RunRuleType(*this, RULE_TYPES[4]);
}

void CArmy::RunPlanForType12()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    RunGapType(*this, GAP_CLOSE);
}

void CArmy::RunPlanForType13()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    RunGapType(*this, GAP_NEAR);
}

void CArmy::RunPlanForType14()
{
    RunPlanForType13();
}

void CArmy::RunPlanForType15()
{
    RunPlanForType13();
}

void CArmy::RunPlanForType17()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    if (AreFrontsApart() && !ForceRatioRows45(1.5))
        SwitchTo(*this, ForceRatioRows01(1.5) ? 18 : 11);
    AdvanceOrCloseIn(*this);
}

void CArmy::RunPlanForType18()
{
    if (EngagedRunsTheExecutor(*this))
        return;
    if (AreFrontsApart())
    {
        const int32_t n = FirstRuleThatHolds(*this, {{{1.5, 17}, {1.5, GO_ON}, {0.0, 0}}});
        if (n != GO_ON)
            SwitchTo(*this, n > 0 ? n : 11);
    }
    AdvanceOrCloseIn(*this);
}
