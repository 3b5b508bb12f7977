// The plan wrappers of the special formations (91, 102, 103 and -999 to -984 without -990). From the
// engagement level, the band situation, the front lines, the force ratios, the temperament and the force
// share a wrapper moves the formation forward, runs some of the six slot-group executors in a fixed
// order, runs its formation's own plan step (-997, -988, -985 when bold) or switches to another special
// formation. The wing blocks and each formation's engaged part are constant tables read by one walk;
// the parts before contact, which differ in shape from formation to formation, are written per
// formation on the shared tests. The readiness test changes the army's counters, so it is asked only
// where a wrapper says; a switch ends the call.
#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "command/Division.h"
#include "plans/PlanSteps.h"

#include <cstdint>

namespace
{
using plans::AdvanceFormation;
using plans::AdvanceWhenReady;
using plans::FrontGap;
using plans::IsBandSituation;

// The six executors and the steps the tables name.
enum ESpecialRun : int8_t
{
    RUN_END, // ends a sequence
    RUN_A148,
    RUN_A259,
    RUN_A3610,
    RUN_W148,
    RUN_W259,
    RUN_W3610,
    RUN_BLOCK_A, // a wing block: the executors by the rows 0-1 and 4-5 ratios
    RUN_BLOCK_B,
    RUN_BLOCK_C,
    RUN_BLOCK_D,
    RUN_BLOCK_E,
    RUN_BLOCK_F,
    RUN_BLOCK_G,
    RUN_BY_SITUATION, // -989's band run: by the situation code
};

// The wing blocks: by which of R01(2.0) and R45(2.0) hold (both, only R01, only R45, neither).
constexpr ESpecialRun WING_BLOCKS[7][4][3] = {
    // a
    {{RUN_A3610, RUN_A259}, {RUN_A259, RUN_W3610}, {RUN_A3610, RUN_W259}, {RUN_W3610, RUN_W259}},
    // b
    {{RUN_W148, RUN_A3610, RUN_A259},
     {RUN_W148, RUN_A259, RUN_W3610},
     {RUN_W148, RUN_A3610, RUN_W259},
     {RUN_W148, RUN_W3610, RUN_W259}},
    // c
    {{RUN_W148, RUN_A3610, RUN_A259},
     {RUN_W148, RUN_A259, RUN_W3610},
     {RUN_W148, RUN_A3610, RUN_W259},
     {RUN_A148, RUN_W3610, RUN_W259}},
    // d
    {{RUN_A3610, RUN_A259}, {RUN_A259, RUN_W3610}, {RUN_A3610, RUN_W259}, {RUN_A148, RUN_A3610, RUN_A259}},
    // e
    {{RUN_A3610, RUN_A259}, {RUN_A259, RUN_W3610}, {RUN_A3610, RUN_W259}, {RUN_W3610, RUN_W259, RUN_A148}},
    // f
    {{RUN_A3610, RUN_A259}, {RUN_A259, RUN_W3610}, {RUN_A3610, RUN_W259}, {RUN_A148, RUN_W3610, RUN_W259}},
    // g
    {{RUN_A3610, RUN_A259}, {RUN_A259, RUN_W3610}, {RUN_A3610, RUN_W259}, {}},
};
constexpr double WING_RATIO = 2.0;

// -989's band run by the situation code, tested in this order.
struct SSituationRun
{
    int32_t nMask;
    ESpecialRun aeRuns[3];
};
constexpr SSituationRun BAND_RUNS_N989[] = {
    {0x280, {RUN_A3610, RUN_W148, RUN_W259}},
    {0x140, {RUN_A259, RUN_W148, RUN_W3610}},
    {0x4, {RUN_W259, RUN_A148, RUN_W3610}},
};

// A formation's engaged part: with a band situation, if ready, advance (after clearing the wait
// counters for 91 and -984), then the band run, then the centre push where it says; without one, the
// no-band run.
struct SEngagedRow
{
    int32_t nFormation;
    int16_t nBandAdvance;
    bool bClearWaitCounters;
    ESpecialRun aeBand[1];
    bool bCentrePush;
    ESpecialRun aeNoBand[4];
};

constexpr SEngagedRow ENGAGED_TABLE[] = {
    {-999, 200, false, {RUN_BLOCK_A}, true, {RUN_W3610, RUN_W259}},
    {-998, 1500, false, {RUN_BLOCK_F}, true, {RUN_BLOCK_G, RUN_W148, RUN_W3610, RUN_W259}},
    {-997, 200, false, {RUN_BLOCK_D}, true, {RUN_W148, RUN_W3610, RUN_W259}},
    {-996, 200, false, {RUN_BLOCK_A}, true, {RUN_W148, RUN_W3610, RUN_W259}},
    {-995, 200, false, {RUN_BLOCK_C}, true, {RUN_W3610, RUN_W259, RUN_W148}},
    {-994, 200, false, {RUN_BLOCK_A}, true, {RUN_W3610, RUN_W259}},
    {-993, 200, false, {RUN_BLOCK_D}, true, {RUN_W148, RUN_W3610, RUN_W259}},
    {-992, 200, false, {RUN_BLOCK_C}, true, {RUN_W3610, RUN_W259, RUN_W148}},
    {-991, 200, false, {RUN_BLOCK_E}, true, {RUN_W148, RUN_W3610, RUN_W259}},
    {-989, 200, false, {RUN_BY_SITUATION}, false, {RUN_BLOCK_B}},
    {-988, 200, false, {RUN_BLOCK_D}, true, {RUN_W148, RUN_W3610, RUN_W259}},
    {-987, 200, false, {RUN_BLOCK_A}, true, {RUN_W148, RUN_W3610, RUN_W259}},
    {-986, 300, false, {RUN_BLOCK_D}, true, {RUN_W148, RUN_W3610, RUN_W259}},
    {-985, 200, false, {RUN_BLOCK_A}, true, {RUN_W3610, RUN_W259}},
    {91, 200, true, {RUN_BLOCK_C}, true, {RUN_W3610, RUN_W259, RUN_W148}},
    {102, 200, false, {RUN_BLOCK_A}, true, {RUN_W3610, RUN_W259}},
};

const SEngagedRow* FindEngagedRow(int32_t nFormation)
{
    for (const SEngagedRow& row : ENGAGED_TABLE)
        if (row.nFormation == nFormation)
            return &row;
    return nullptr;
}

// The levels: engaged above 0.05, the centre push above 0.2 (strict, in double precision).
constexpr double ENGAGED_LEVEL = 0.05;
constexpr double CENTRE_PUSH_LEVEL = 0.2;
constexpr double CENTRE_PUSH_RATIO = 1.5;
// The force share above which a switch goes to -996 rather than -985 (the single-precision share
// against the double 0.6).
constexpr double SHARE_LIMIT = 0.6;
// The gaps of the rules before contact (each a strict less-than).
constexpr int GAP_REAR = 200;
// The bold branch: 3 or more; its gap (-988: 300).
constexpr int BOLD_TEMPERAMENT = 3;

void RunOne(CArmy& army, ESpecialRun eRun);

template <size_t N> void RunAll(CArmy& army, const ESpecialRun (&aeRuns)[N])
{
    for (const ESpecialRun eRun : aeRuns)
    {
        if (eRun == RUN_END)
            return;
        RunOne(army, eRun);
    }
}

void RunOne(CArmy& army, ESpecialRun eRun)
{
    switch (eRun)
    {
    case RUN_A148:
        army.SpecialAdvanceSlots148();
        break;
    case RUN_A259:
        army.SpecialAdvanceSlots259();
        break;
    case RUN_A3610:
        army.SpecialAdvanceSlots3610();
        break;
    case RUN_W148:
        army.SpecialWithdrawSlots148();
        break;
    case RUN_W259:
        army.SpecialWithdrawSlots259();
        break;
    case RUN_W3610:
        army.SpecialWithdrawSlots3610();
        break;
    case RUN_BY_SITUATION:
        for (const SSituationRun& r : BAND_RUNS_N989)
            if ((army.GetSituationCode() & r.nMask) != 0)
            {
                RunAll(army, r.aeRuns);
                break;
            }
        break;
    case RUN_END:
        break;
    default:
    {
        // A wing block: the rows 0-1 ratio, then the rows 4-5 ratio.
        const bool b01 = army.ForceRatioRows01(WING_RATIO);
        const bool b45 = army.ForceRatioRows45(WING_RATIO);
        const int nCase = b01 && b45 ? 0 : b01 ? 1 : b45 ? 2 : 3;
        RunAll(army, WING_BLOCKS[eRun - RUN_BLOCK_A][nCase]);
        break;
    }
    }
}

// The engagement level, computed first when it has not been since the army was reset.
double Level(CArmy& army)
{
    if (army.GetEngagementLevel() < 0.0)
        army.UpdateEngagementLevel();
    return army.GetEngagementLevel();
}

// The centre push: the level above 0.2, the formation centre inside zone 4 (the two columns farthest
// toward the enemy), the centre ratio above 1.5; then the centre advances. The first test that fails
// ends it.
void CentrePush(CArmy& army)
{
    if (Level(army) > CENTRE_PUSH_LEVEL && army.GetZone(4).Contains(army.GetFormationCentre()) &&
        army.ForceRatioRows23(CENTRE_PUSH_RATIO))
        army.SpecialAdvanceSlots148();
}

// The engaged part of a formation's row.
void RunEngaged(CArmy& army, const SEngagedRow& row)
{
    if (IsBandSituation(army))
    {
        if (row.bClearWaitCounters)
            army.ClearDivisionWaitCounters();
        AdvanceWhenReady(army, row.nBandAdvance);
        RunAll(army, row.aeBand);
        if (row.bCentrePush)
            CentrePush(army);
        return;
    }
    RunAll(army, row.aeNoBand);
}

// A switch: the formation of the id becomes current (nothing when the army's list lacks it).
void SwitchTo(CArmy& army, int32_t nFormation)
{
    army.ChangeFormationByID(nFormation, false);
}

// A switch by the force share: above 0.6 to -996, else to -985.
void SwitchByShare(CArmy& army)
{
    SwitchTo(army, army.GetForceShare() > SHARE_LIMIT ? -996 : -985);
}

// The rear rule: apart, nothing; otherwise, with a gap below 200, the three withdrawals.
constexpr ESpecialRun WITHDRAW_ALL[3] = {RUN_W148, RUN_W3610, RUN_W259};
void RearRule(CArmy& army, bool bAskApart = true)
{
    if (bAskApart && army.AreFrontsApart())
        return;
    if (FrontGap(army) < GAP_REAR)
        RunAll(army, WITHDRAW_ALL);
}

constexpr ESpecialRun ADVANCE_ALL[3] = {RUN_A148, RUN_A3610, RUN_A259};
constexpr ESpecialRun CENTRE_BACK_WINGS_ON[3] = {RUN_W148, RUN_A3610, RUN_A259};
constexpr ESpecialRun WINGS_BACK[2] = {RUN_W3610, RUN_W259};

// The shape every wrapper but 103 shares: the bold branch where the formation has a plan step of its
// own, then the engaged part. True when the army is neither bold there nor engaged: the caller then
// takes its part before contact.
bool RunBoldOrEngaged(CArmy& army, int32_t nFormation, void (CArmy::*pOwnStep)() = nullptr, int nBoldGap = 0)
{
    if (pOwnStep != nullptr && army.GetTemperament() >= BOLD_TEMPERAMENT)
    {
        if (army.IsEngaged())
            (army.*pOwnStep)();
        else if (IsBandSituation(army))
            AdvanceWhenReady(army, 300);
        else if (FrontGap(army) < nBoldGap)
            (army.*pOwnStep)();
        return false;
    }
    if (Level(army) > ENGAGED_LEVEL)
    {
        if (const SEngagedRow* pRow = FindEngagedRow(nFormation))
            RunEngaged(army, *pRow);
        return false;
    }
    return true;
}
} // namespace

void CArmy::ClearDivisionWaitCounters()
{
    // At merge this becomes m_Divisions.ClearWaitCounters(), the same walk under the plans' name.
    for (CDivision* pDivision : m_Divisions)
        pDivision->SetCooldown(0);
}

// ---- the wrappers ----------------------------------------------------------------------------------------

void CArmy::RunSpecialPlanN999()
{
    if (!RunBoldOrEngaged(*this, -999))
        return;
    if (!IsBandSituation(*this))
        return;
    if (AreFrontsApart())
    {
        if (ForceRatioRows23(1.5))
            AdvanceFormation(*this, 200);
        else
            SwitchByShare(*this);
        return;
    }
    AdvanceFormation(*this, 300);
    RunAll(*this, WINGS_BACK);
}

void CArmy::RunSpecialPlanN998()
{
    if (!RunBoldOrEngaged(*this, -998))
        return;
    if (!IsBandSituation(*this))
    {
        RearRule(*this);
        return;
    }
    if (!AreFrontsApart())
        return;
    if (!ForceRatioRows23(1.5))
        SwitchTo(*this, -985);
    else if (AreDivisionsReady(plans::READY_CALLS))
    {
        AdvanceFormation(*this, 300);
        RunAll(*this, ADVANCE_ALL);
    }
}

void CArmy::RunSpecialPlanN997()
{
    if (!RunBoldOrEngaged(*this, -997, &CArmy::SpecialPlanStepN997, 100))
        return;
    if (!IsBandSituation(*this))
    {
        RearRule(*this);
        return;
    }
    if (AreFrontsApart())
    {
        if (ForceRatioRows23(2.5) && !ForceRatioRows45(2.0))
            SwitchTo(*this, -988);
        return;
    }
    AdvanceWhenReady(*this, 300);
    RunAll(*this, ADVANCE_ALL);
}

void CArmy::RunSpecialPlanN996()
{
    if (!RunBoldOrEngaged(*this, -996))
        return;
    if (!IsBandSituation(*this))
    {
        RearRule(*this);
        return;
    }
    if (AreFrontsApart())
    {
        if (ForceRatioRows23(2.0))
            SwitchTo(*this, -994);
        return;
    }
    AdvanceWhenReady(*this, 300);
    RunAll(*this, CENTRE_BACK_WINGS_ON);
}

void CArmy::RunSpecialPlanN995()
{
    // Apart is never asked here.
    if (!RunBoldOrEngaged(*this, -995))
        return;
    if (!IsBandSituation(*this))
    {
        RearRule(*this, false);
        return;
    }
    AdvanceWhenReady(*this, 300);
    RunAll(*this, CENTRE_BACK_WINGS_ON);
}

void CArmy::RunSpecialPlanN994()
{
    if (!RunBoldOrEngaged(*this, -994))
        return;
    if (!IsBandSituation(*this))
    {
        SwitchTo(*this, -985);
        return;
    }
    if (AreFrontsApart())
    {
        if (ForceRatioRows23(1.5))
            AdvanceFormation(*this, 200);
        else
            SwitchByShare(*this);
        return;
    }
    AdvanceWhenReady(*this, 300);
    RunAll(*this, WINGS_BACK);
}

void CArmy::RunSpecialPlanN993()
{
    if (!RunBoldOrEngaged(*this, -993))
        return;
    if (!IsBandSituation(*this))
    {
        RearRule(*this);
        return;
    }
    if (AreFrontsApart())
    {
        if (ForceRatioRows45(2.0))
            SwitchTo(*this, -997);
        return;
    }
    AdvanceWhenReady(*this, 300);
    RunAll(*this, ADVANCE_ALL);
}

void CArmy::RunSpecialPlanN992()
{
    if (!RunBoldOrEngaged(*this, -992))
        return;
    if (!IsBandSituation(*this))
    {
        RearRule(*this, false);
        return;
    }
    if (AreFrontsApart())
    {
        if (ForceRatioRows23(2.0))
            SwitchTo(*this, -985);
        return;
    }
    AdvanceWhenReady(*this, 300);
    RunAll(*this, CENTRE_BACK_WINGS_ON);
}

void CArmy::RunSpecialPlanN991()
{
    if (!RunBoldOrEngaged(*this, -991))
        return;
    if (!IsBandSituation(*this))
    {
        if (AreFrontsApart())
            SwitchTo(*this, -985);
        else
            RearRule(*this, false);
        return;
    }
    if (AreFrontsApart())
    {
        if (ForceRatioRows23(2.5))
            SwitchTo(*this, -998);
        return;
    }
    AdvanceWhenReady(*this, 700);
}

void CArmy::RunSpecialPlanN989()
{
    if (!RunBoldOrEngaged(*this, -989))
        return;
    if (!IsBandSituation(*this))
    {
        RearRule(*this, false);
        return;
    }
    if (AreFrontsApart())
    {
        if (ForceRatioRows23(2.0))
            SwitchTo(*this, -988);
        return;
    }
    if (GetTemperament() == 1)
    {
        AdvanceFormation(*this, 300);
        RunAll(*this, CENTRE_BACK_WINGS_ON);
    }
    else
    {
        AdvanceFormation(*this, 200);
    }
}

void CArmy::RunSpecialPlanN988()
{
    if (!RunBoldOrEngaged(*this, -988, &CArmy::SpecialPlanStepN988, 300))
        return;
    if (!IsBandSituation(*this))
    {
        RearRule(*this);
        return;
    }
    if (AreFrontsApart() && ForceRatioRows45(2.0))
    {
        SwitchTo(*this, -997);
        return;
    }
    // Apart without the ratio, or not apart: if ready, advance by 300 (no executor).
    AdvanceWhenReady(*this, 300);
}

void CArmy::RunSpecialPlanN987()
{
    if (!RunBoldOrEngaged(*this, -987))
        return;
    if (!IsBandSituation(*this))
    {
        RearRule(*this);
        return;
    }
    if (!AreFrontsApart())
        return;
    if (ForceRatioRows23(2.0))
    {
        SwitchTo(*this, -994);
        return;
    }
    AdvanceFormation(*this, 300);
    RunAll(*this, CENTRE_BACK_WINGS_ON);
}

void CArmy::RunSpecialPlanN986()
{
    if (!RunBoldOrEngaged(*this, -986))
        return;
    if (!IsBandSituation(*this))
    {
        RearRule(*this);
        return;
    }
    if (!AreFrontsApart())
        return;
    if (ForceRatioRows45(2.0))
    {
        SwitchTo(*this, -997);
        return;
    }
    AdvanceFormation(*this, 300);
    RunAll(*this, ADVANCE_ALL);
}

void CArmy::RunSpecialPlanN985()
{
    if (!RunBoldOrEngaged(*this, -985, &CArmy::SpecialPlanStepN985, 100))
        return;
    if (!IsBandSituation(*this))
    {
        RearRule(*this, false);
        return;
    }
    if (AreFrontsApart())
    {
        if (ForceRatioRows23(2.0))
            SwitchTo(*this, -994);
        return;
    }
    AdvanceFormation(*this, 300);
    RunAll(*this, CENTRE_BACK_WINGS_ON);
}

void CArmy::RunSpecialPlan91()
{
    if (!RunBoldOrEngaged(*this, 91))
        return;
    if (!IsBandSituation(*this))
    {
        if (AreFrontsApart())
        {
            if (ForceRatioRows23(2.0))
                SwitchTo(*this, -985);
        }
        else
        {
            RearRule(*this, false);
        }
        return;
    }
    ClearDivisionWaitCounters();
    if (AreFrontsApart())
    {
        SwitchTo(*this, -985);
        return;
    }
    AdvanceWhenReady(*this, 300);
    RunAll(*this, CENTRE_BACK_WINGS_ON);
}

void CArmy::RunSpecialPlan102()
{
    if (!RunBoldOrEngaged(*this, 102))
        return;
    if (!IsBandSituation(*this))
        return;
    if (AreFrontsApart())
    {
        if (ForceRatioRows23(1.5))
            SwitchTo(*this, -988);
        else
            SwitchByShare(*this);
        return;
    }
    AdvanceWhenReady(*this, 300);
    RunAll(*this, CENTRE_BACK_WINGS_ON);
}

void CArmy::RunSpecialPlan103()
{
    const double dLevel = Level(*this);
    const int nGap = FrontGap(*this);
    const bool bBand = IsBandSituation(*this);
    if (dLevel <= ENGAGED_LEVEL && nGap >= 300)
    {
        if (bBand)
            AdvanceFormation(*this, 300);
        else if (nGap < 700)
            SpecialWithdrawSlots148();
        return;
    }
    if (!bBand)
    {
        SpecialWithdrawSlots148();
        return;
    }
    if (GetPhaseState() == 0)
        SetPhaseState(1);
    if (ForceRatioRows23(7.0))
        SpecialAdvanceSlots148();
    else if ((GetSituationCode() & 0x2b2) != 0)
        SpecialAdvanceSlots3610();
    else
        SpecialAdvanceSlots259();
    CentrePush(*this);
}
