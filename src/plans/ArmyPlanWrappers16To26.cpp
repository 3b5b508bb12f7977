// The plan wrappers of the formation types 16 and 19 to 26. They share one course: an engaged army runs
// its executor and nothing else; a band situation advances the formation 300 once its divisions are
// ready and stops; otherwise the executor runs while the fronts are closer than 300. Type 16 runs its
// executor only once engaged; types 20 to 22 first switch among themselves by the flank ratios while the
// fronts are apart (the wrapper then goes on in the same call); type 23 advances 300 without the
// readiness wait while the gap is below a quarter of the field's width. Types 19 and 24 have executors
// of their own (ArmyPlanExecutor.cpp). No state, no draws of their own.
#include "army/Army.h"
#include "battle/Battlefield.h"
#include "plans/PlanSteps.h"

#include <cstdlib>

namespace
{
constexpr int PLAN_ADVANCE = 300;
constexpr int GAP_CLOSE = 300;

using Executor = void (CArmy::*)();

// A flank switch rule of types 20 to 22: the rows 4-5 test, else the rows 0-1 test, else the last
// switch. A test holds when the ratio's comparison answers bWhen; a switch of 0 keeps the formation.
struct SFlankRule
{
    int32_t nType;
    double dRatio45;
    int32_t nSwitch45;
    double dRatio01;
    bool bWhen01;
    int32_t nSwitch01;
    int32_t nOtherwise;
};

constexpr SFlankRule FLANK_RULES[] = {
    {20, 1.5, 22, 1.5, true, 21, 0},
    {21, 1.5, 22, 1.0, false, 20, 0},
    {22, 1.0, 0, 1.5, true, 21, 20},
};

// The switch the flank ratios choose (0: none).
int32_t ChooseFlankSwitch(const CArmy& army, const SFlankRule& rule)
{
    if (army.ForceRatioRows45(rule.dRatio45))
        return rule.nSwitch45;
    if (army.ForceRatioRows01(rule.dRatio01) == rule.bWhen01)
        return rule.nSwitch01;
    return rule.nOtherwise;
}

// A switch to a type the army's list does not hold changes nothing.
void SwitchTo(CArmy& army, int32_t nType)
{
    if (nType > 0)
        army.ChangeFormationByID(nType, false);
}

// The usual course after the engaged test: a band situation's ready advance (true: the wrapper stops),
// else the executor once the fronts are close (bCloseRuns false: type 16, which waits for contact).
bool BandOrClose(CArmy& army, Executor pExecute, bool bCloseRuns)
{
    if (plans::IsBandSituation(army))
    {
        plans::AdvanceWhenReady(army, PLAN_ADVANCE);
        return true;
    }
    if (bCloseRuns && plans::FrontGap(army) < GAP_CLOSE)
    {
        (army.*pExecute)();
        return true;
    }
    return false;
}

void UsualCourse(CArmy& army, Executor pExecute)
{
    if (army.IsEngaged())
    {
        (army.*pExecute)();
        return;
    }
    BandOrClose(army, pExecute, true);
}

void FlankSwitchCourse(CArmy& army, int32_t nType)
{
    if (army.IsEngaged())
    {
        army.ExecuteFormationPlan();
        return;
    }
    if (army.AreFrontsApart())
        for (const SFlankRule& rule : FLANK_RULES)
            if (rule.nType == nType)
                SwitchTo(army, ChooseFlankSwitch(army, rule));
    BandOrClose(army, &CArmy::ExecuteFormationPlan, true);
}
} // namespace

void CArmy::RunPlanForType16()
{
    if (m_bEngaged)
    {
        ExecuteFormationPlan();
        return;
    }
    BandOrClose(*this, &CArmy::ExecuteFormationPlan, false);
}

void CArmy::RunPlanForType19() { UsualCourse(*this, &CArmy::ExecuteFormationPlanType19); }
void CArmy::RunPlanForType20() { FlankSwitchCourse(*this, 20); }
void CArmy::RunPlanForType21() { FlankSwitchCourse(*this, 21); }
void CArmy::RunPlanForType22() { FlankSwitchCourse(*this, 22); }

void CArmy::RunPlanForType23()
{
    if (m_bEngaged)
    {
        ExecuteFormationPlan();
        return;
    }
    if (BandOrClose(*this, &CArmy::ExecuteFormationPlan, true))
        return;
    const CRect field = m_pField != nullptr ? m_pField->GetRect() : CRect(0, 0, 0, 0);
    if (plans::FrontGap(*this) < std::abs(field.right - field.left) / 4)
        plans::AdvanceFormation(*this, PLAN_ADVANCE);
}

void CArmy::RunPlanForType24() { UsualCourse(*this, &CArmy::ExecuteFormationPlanType24); }
void CArmy::RunPlanForType25() { UsualCourse(*this, &CArmy::ExecuteFormationPlan); }
void CArmy::RunPlanForType26() { UsualCourse(*this, &CArmy::ExecuteFormationPlan); }
