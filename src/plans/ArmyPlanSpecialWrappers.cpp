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

constexpr ESpecialRun WITHDRAW_ALL[3] = {RUN_W148, RUN_W3610, RUN_W259};
constexpr ESpecialRun ADVANCE_ALL[3] = {RUN_A148, RUN_A3610, RUN_A259};
constexpr ESpecialRun CENTRE_BACK[3] = {RUN_W148, RUN_A3610, RUN_A259}; // the wings on, the centre back
constexpr ESpecialRun WINGS_BACK[3] = {RUN_W3610, RUN_W259};
constexpr ESpecialRun NO_RUN[3] = {};

// An action before contact: nothing; advance by D (then the runs); if ready advance by D (the runs
// whether or not); if ready advance by D and the runs (nothing when not ready); switch to a formation;
// switch by the force share (-996 above 0.6, else -985). A switch (ChangeFormationByID (id, false)) ends
// the call; an id the army's list lacks changes nothing.
enum EAction : int8_t
{
    DO_NOTHING,
    DO_ADVANCE,
    DO_READY_ADVANCE,
    DO_ONLY_WHEN_READY,
    DO_SWITCH,
    DO_SWITCH_BY_SHARE,
};

struct SAction
{
    EAction eAction;
    int16_t nValue; // the distance or the formation
    const ESpecialRun (*paRuns)[3];
};

// A test before contact: always; R23 or R45 above the ratio (R23 also: and not R45 above the second
// ratio); temperament 1.
enum ETest : int8_t
{
    IF_ALWAYS,
    IF_R23,
    IF_R23_NOT_R45,
    IF_R45,
    IF_TEMPERAMENT_1,
};

struct SRule
{
    ETest eTest;
    double dRatio, dNotRatio;
    SAction then, otherwise;
};

// Without a band situation: nothing; the rear rule (apart: nothing, else the withdrawals below a gap
// of 200); the same without asking apart; switch to -985; apart: switch to -985, else the gap rule; apart:
// R23(2.0) switches to -985, else the gap rule.
enum ENoBand : int8_t
{
    NB_NOTHING,
    NB_REAR,
    NB_GAP,
    NB_SWITCH,
    NB_APART_SWITCH,
    NB_APART_R23_SWITCH,
};

// A formation's part before contact: with a band situation, apart asked once (not by -995) and its rule
// taken (91 and -984 clear the wait counters first); without one its no-band kind.
struct SBeforeContactRow
{
    int32_t nFormation;
    bool bAskApart;
    bool bClearWaitCounters;
    SRule apart, notApart;
    ENoBand eNoBand;
};

constexpr SAction NOTHING = {DO_NOTHING, 0, &NO_RUN};
constexpr SAction Advance(int n, const ESpecialRun (&aRuns)[3] = NO_RUN)
{
    return {DO_ADVANCE, static_cast<int16_t>(n), &aRuns};
}
constexpr SAction ReadyAdvance(int n, const ESpecialRun (&aRuns)[3] = NO_RUN)
{
    return {DO_READY_ADVANCE, static_cast<int16_t>(n), &aRuns};
}
constexpr SAction Switch(int n)
{
    return {DO_SWITCH, static_cast<int16_t>(n), &NO_RUN};
}
constexpr SAction BY_SHARE = {DO_SWITCH_BY_SHARE, 0, &NO_RUN};
constexpr SRule Always(SAction a)
{
    return {IF_ALWAYS, 0, 0, a, NOTHING};
}
constexpr SRule If(ETest e, double d, SAction then, SAction otherwise = NOTHING)
{
    return {e, d, 0, then, otherwise};
}

constexpr SBeforeContactRow BEFORE_CONTACT_TABLE[] = {
    {-999, true, false, If(IF_R23, 1.5, Advance(200), BY_SHARE), Always(Advance(300, WINGS_BACK)),
     NB_NOTHING},
    {-998, true, false, If(IF_R23, 1.5, {DO_ONLY_WHEN_READY, 300, &ADVANCE_ALL}, Switch(-985)),
     Always(NOTHING), NB_REAR},
    {-997,
     true,
     false,
     {IF_R23_NOT_R45, 2.5, 2.0, Switch(-988), NOTHING},
     Always(ReadyAdvance(300, ADVANCE_ALL)),
     NB_REAR},
    {-996, true, false, If(IF_R23, 2.0, Switch(-994)), Always(ReadyAdvance(300, CENTRE_BACK)), NB_REAR},
    {-995, false, false, Always(NOTHING), Always(ReadyAdvance(300, CENTRE_BACK)), NB_GAP},
    {-994, true, false, If(IF_R23, 1.5, Advance(200), BY_SHARE), Always(ReadyAdvance(300, WINGS_BACK)),
     NB_SWITCH},
    {-993, true, false, If(IF_R45, 2.0, Switch(-997)), Always(ReadyAdvance(300, ADVANCE_ALL)), NB_REAR},
    {-992, true, false, If(IF_R23, 2.0, Switch(-985)), Always(ReadyAdvance(300, CENTRE_BACK)), NB_GAP},
    {-991, true, false, If(IF_R23, 2.5, Switch(-998)), Always(ReadyAdvance(700)), NB_APART_SWITCH},
    {-989, true, false, If(IF_R23, 2.0, Switch(-988)),
     If(IF_TEMPERAMENT_1, 0, Advance(300, CENTRE_BACK), Advance(200)), NB_GAP},
    {-988, true, false, If(IF_R45, 2.0, Switch(-997), ReadyAdvance(300)), Always(ReadyAdvance(300)), NB_REAR},
    {-987, true, false, If(IF_R23, 2.0, Switch(-994), Advance(300, CENTRE_BACK)), Always(NOTHING), NB_REAR},
    {-986, true, false, If(IF_R45, 2.0, Switch(-997), Advance(300, ADVANCE_ALL)), Always(NOTHING), NB_REAR},
    {-985, true, false, If(IF_R23, 2.0, Switch(-994)), Always(Advance(300, CENTRE_BACK)), NB_GAP},
    {91, true, true, Always(Switch(-985)), Always(ReadyAdvance(300, CENTRE_BACK)), NB_APART_R23_SWITCH},
    {102, true, false, If(IF_R23, 1.5, Switch(-988), BY_SHARE), Always(ReadyAdvance(300, CENTRE_BACK)),
     NB_NOTHING},
};

void Do(CArmy& army, const SAction& action)
{
    switch (action.eAction)
    {
    case DO_NOTHING:
        return;
    case DO_ADVANCE:
        AdvanceFormation(army, action.nValue);
        break;
    case DO_READY_ADVANCE:
        AdvanceWhenReady(army, action.nValue);
        break;
    case DO_ONLY_WHEN_READY:
        if (!army.AreDivisionsReady(plans::READY_CALLS))
            return;
        AdvanceFormation(army, action.nValue);
        break;
    case DO_SWITCH:
        army.ChangeFormationByID(action.nValue, false);
        return;
    case DO_SWITCH_BY_SHARE:
        army.ChangeFormationByID(army.GetForceShare() > SHARE_LIMIT ? -996 : -985, false);
        return;
    }
    RunAll(army, *action.paRuns);
}

void Apply(CArmy& army, const SRule& rule)
{
    bool bHolds = true;
    switch (rule.eTest)
    {
    case IF_ALWAYS:
        break;
    case IF_R23:
        bHolds = army.ForceRatioRows23(rule.dRatio);
        break;
    case IF_R23_NOT_R45:
        bHolds = army.ForceRatioRows23(rule.dRatio) && !army.ForceRatioRows45(rule.dNotRatio);
        break;
    case IF_R45:
        bHolds = army.ForceRatioRows45(rule.dRatio);
        break;
    case IF_TEMPERAMENT_1:
        bHolds = army.GetTemperament() == 1;
        break;
    }
    Do(army, bHolds ? rule.then : rule.otherwise);
}

// The withdrawals below a gap of 200.
void GapRule(CArmy& army)
{
    if (FrontGap(army) < GAP_REAR)
        RunAll(army, WITHDRAW_ALL);
}

void RunBeforeContact(CArmy& army, const SBeforeContactRow& row)
{
    if (IsBandSituation(army))
    {
        if (row.bClearWaitCounters)
            army.ClearDivisionWaitCounters();
        Apply(army, row.bAskApart && army.AreFrontsApart() ? row.apart : row.notApart);
        return;
    }
    switch (row.eNoBand)
    {
    case NB_NOTHING:
        break;
    case NB_REAR:
        if (!army.AreFrontsApart())
            GapRule(army);
        break;
    case NB_GAP:
        GapRule(army);
        break;
    case NB_SWITCH:
        army.ChangeFormationByID(-985, false);
        break;
    case NB_APART_SWITCH:
        if (army.AreFrontsApart())
            army.ChangeFormationByID(-985, false);
        else
            GapRule(army);
        break;
    case NB_APART_R23_SWITCH:
        if (!army.AreFrontsApart())
            GapRule(army);
        else if (army.ForceRatioRows23(2.0))
            army.ChangeFormationByID(-985, false);
        break;
    }
}

// The formations with a plan step of their own: their bold branch's gap.
struct SBoldRow
{
    int32_t nFormation;
    void (CArmy::*pOwnStep)();
    int nGap;
};
constexpr SBoldRow BOLD_TABLE[] = {
    {-997, &CArmy::SpecialPlanStepN997, 100},
    {-988, &CArmy::SpecialPlanStepN988, 300},
    {-985, &CArmy::SpecialPlanStepN985, 100},
};

// The shape every wrapper but 103 shares: the bold branch where the formation has a plan step of its
// own (temperament 3 or more: the engaged flag, not the level, decides), else the engaged part by the
// level, else the part before contact.
void RunSpecialWrapper(CArmy& army, int32_t nFormation)
{
    for (const SBoldRow& bold : BOLD_TABLE)
        if (bold.nFormation == nFormation && army.GetTemperament() >= BOLD_TEMPERAMENT)
        {
            if (army.IsEngaged())
                (army.*bold.pOwnStep)();
            else if (IsBandSituation(army))
                AdvanceWhenReady(army, 300);
            else if (FrontGap(army) < bold.nGap)
                (army.*bold.pOwnStep)();
            return;
        }
    if (Level(army) > ENGAGED_LEVEL)
    {
        if (const SEngagedRow* pRow = FindEngagedRow(nFormation))
            RunEngaged(army, *pRow);
        return;
    }
    for (const SBeforeContactRow& row : BEFORE_CONTACT_TABLE)
        if (row.nFormation == nFormation)
            RunBeforeContact(army, row);
}
} // namespace

void CArmy::ClearDivisionWaitCounters()
{
    m_Divisions.ClearWaitCounters();
}

// ---- the wrappers ----------------------------------------------------------------------------------------

void CArmy::RunSpecialPlanN999()
{
    RunSpecialWrapper(*this, -999);
}
void CArmy::RunSpecialPlanN998()
{
    RunSpecialWrapper(*this, -998);
}
void CArmy::RunSpecialPlanN997()
{
    RunSpecialWrapper(*this, -997);
}
void CArmy::RunSpecialPlanN996()
{
    RunSpecialWrapper(*this, -996);
}
void CArmy::RunSpecialPlanN995()
{
    RunSpecialWrapper(*this, -995);
}
void CArmy::RunSpecialPlanN994()
{
    RunSpecialWrapper(*this, -994);
}
void CArmy::RunSpecialPlanN993()
{
    RunSpecialWrapper(*this, -993);
}
void CArmy::RunSpecialPlanN992()
{
    RunSpecialWrapper(*this, -992);
}
void CArmy::RunSpecialPlanN991()
{
    RunSpecialWrapper(*this, -991);
}
void CArmy::RunSpecialPlanN989()
{
    RunSpecialWrapper(*this, -989);
}
void CArmy::RunSpecialPlanN988()
{
    RunSpecialWrapper(*this, -988);
}
void CArmy::RunSpecialPlanN987()
{
    RunSpecialWrapper(*this, -987);
}
void CArmy::RunSpecialPlanN986()
{
    RunSpecialWrapper(*this, -986);
}
void CArmy::RunSpecialPlanN985()
{
    RunSpecialWrapper(*this, -985);
}
void CArmy::RunSpecialPlan91()
{
    RunSpecialWrapper(*this, 91);
} // also -984
void CArmy::RunSpecialPlan102()
{
    RunSpecialWrapper(*this, 102);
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
