// The own plan steps of the special formations -997, -985 and -988 on the plan harness: -997's close
// contact at 599/600, its empty body, its lone lead and its column, its band followers; -985's flank
// rule and its engaged flag, the reinforcement of a thin attack with the slots going by ascending x,
// the general attack's filled free list at exactly 500; -988's strike distance at 449/450 and its
// attack place 2 mirrored for an army facing 270. The army notes its calls without giving them (and
// notes the step itself, which the tests leave out).
#include "support/PlanHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
CPt2i StepSectorCentre(const CArmy& army, int nRow, int nColumn)
{
    return army.GetSector(nRow, nColumn).GetCenter();
}

// The calls of one division, in order; the re-issues of an order with the slot's division formation
// only when asked (the harness's divisions stand in none).
std::vector<SPlanCall> CallsOf(const COrderRecordingArmy& army, int nDivision, bool bReissues = false)
{
    std::vector<SPlanCall> out;
    for (const SPlanCall& c : army.m_PlanCalls)
        if (c.nDivision == nDivision && (bReissues || c.eKind != EPlanCall::Issue))
            out.push_back(c);
    return out;
}

SPlanCall PlanFollow(int nDivision, int nTarget, int nType, int nDistance, int nFacing)
{
    SPlanCall c = PlanToDivision(nDivision, nTarget, nType);
    c.eKind = EPlanCall::Follow;
    c.nValue = nDistance;
    c.nFacing = nFacing;
    return c;
}

int StrikeType(const CDivision& d, int nDistance)
{
    return d.IsFresh() && nDistance > 200 ? 1 : 2;
}
} // namespace

// ---- -997 ----------------------------------------------------------------------------------------------

// Close contact: the body's box centre 599 from the enemy army nearest the field's centre sends every
// body division at its attack point (scatter 50); at 600 a lone body division without a target gets
// nothing.
TEST(SpecialPlanStepN997Test, CloseContactBelow600)
{
    for (const int nApart : {599, 600})
    {
        CPlanHarness h;
        COrderRecordingArmy& a = *h.m_pArmy;
        h.Stand(-997);
        a.SetSituationCode(1);
        const CPt2i at(3000, 4000);
        h.Place(h.m_pArmy, 1, at);
        h.m_pEnemy->SetPosition(at + CPt2i(nApart, 0));
        a.SpecialPlanStepN997();
        if (nApart == 599)
            EXPECT_EQ(a.PlanCallsBut(EPlanCall::OwnStep),
                      (std::vector<SPlanCall>{PlanOrder(1, 1, at + CPt2i(599, 0), -2, 50)}));
        else
            EXPECT_TRUE(a.PlanCallsBut(EPlanCall::OwnStep).empty());
    }
}

// No body division in battle: AI mode 1 and nothing else, not even for the followers.
TEST(SpecialPlanStepN997Test, AnEmptyBodySwitchesToAIMode1)
{
    CPlanHarness h;
    COrderRecordingArmy& a = *h.m_pArmy;
    h.Stand(-997);
    a.SetSituationCode(4);
    h.Place(h.m_pArmy, 1, CPt2i(2000, 4000))->SetOutOfBattle(true);
    h.Place(h.m_pArmy, 6, CPt2i(2000, 5000));
    h.Place(h.m_pEnemy, 1, StepSectorCentre(a, 5, 6));
    a.SpecialPlanStepN997();
    EXPECT_EQ(a.PlanCallsBut(EPlanCall::OwnStep),
              (std::vector<SPlanCall>{PlanCall(EPlanCall::SwitchToMode1)}));
}

// A lone body division is the lead (no point lies inside a box of equal edges) and goes at the target
// inside the bounds; two go as a column, the lead the one on the target's side, the other kept 200
// behind it (order type 128, facing code 0). Follower 6 follows the rows 4-5 enemy (350, 512, facing
// -3); follower 8 without a rows 2-3 enemy advances toward its attack point (order type 2).
TEST(SpecialPlanStepN997Test, TheLeadGoesFirstAndTheColumnFollows)
{
    for (const int nBody : {1, 2})
    {
        CPlanHarness h;
        COrderRecordingArmy& a = *h.m_pArmy;
        h.Stand(-997);
        a.SetSituationCode(128);
        CDivision* pTarget = h.Place(h.m_pEnemy, 1, StepSectorCentre(a, 4, 9));
        const int y = pTarget->GetPosition().y;
        h.Place(h.m_pArmy, 1, CPt2i(1500, y));
        if (nBody == 2)
            h.Place(h.m_pArmy, 4, CPt2i(2100, y));
        h.Place(h.m_pArmy, 6, CPt2i(1500, y + 600));
        h.Place(h.m_pArmy, 8, CPt2i(1500, y - 1500));
        a.SpecialPlanStepN997();
        const int nLead = nBody == 2 ? 4 : 1; // the target lies east: the easternmost leads
        EXPECT_EQ(CallsOf(a, nLead), (std::vector<SPlanCall>{PlanToDivision(nLead, 1, 1)}));
        if (nBody == 2)
        {
            const std::vector<SPlanCall> column = CallsOf(a, 1);
            ASSERT_EQ(column.size(), 1u);
            EXPECT_EQ(column[0].eKind, EPlanCall::Order);
            EXPECT_EQ(column[0].nType, 128);
            EXPECT_EQ(column[0].point, CPt2i(1900, y)); // 200 short of the lead
        }
        EXPECT_EQ(CallsOf(a, 6), (std::vector<SPlanCall>{PlanFollow(6, 1, 512, 350, -3)}));
        const std::vector<SPlanCall> eight = CallsOf(a, 8);
        ASSERT_EQ(eight.size(), 1u);
        EXPECT_EQ(eight[0].eKind, EPlanCall::AdvanceSide);
        EXPECT_EQ(eight[0].nType, 2);
    }
}

// ---- -985 ----------------------------------------------------------------------------------------------

namespace
{
struct SFlankCase
{
    int nSituation;
    int nDivision; // the committed division placed
    int y;
    int dx; // from the target's x
    bool bFlank;
    int nToY;
};

const SFlankCase FLANK_CASES[] = {
    {64, 2, 1499, 151, true, 1600}, {64, 2, 1500, 151, false, 0},  {64, 2, 1499, 150, false, 0},
    {128, 3, 499, 151, true, 1600}, {128, 3, 500, 151, false, 0},  {256, 2, 1199, 151, true, 1400},
    {256, 2, 1200, 151, false, 0},  {512, 3, 801, 151, true, 700}, {512, 3, 800, 151, false, 0},
    {512, 3, 801, 150, false, 0},
};
} // namespace

// The flank rule: on the situation's side of y and more than 150 right of the target a committed
// division goes to (target x, Y) first (128, facing -2, scatter 50); otherwise it strikes (1 when fresh,
// else 2).
TEST(SpecialPlanStepN985Test, TheFlankRuleByItsBoundaries)
{
    for (const SFlankCase& c : FLANK_CASES)
    {
        CPlanHarness h;
        COrderRecordingArmy& a = *h.m_pArmy;
        h.Stand(-985);
        a.SetSituationCode(c.nSituation);
        const bool bRows01 = c.nSituation == 64 || c.nSituation == 256;
        CDivision* pTarget = h.Place(h.m_pEnemy, 1, StepSectorCentre(a, bRows01 ? 0 : 5, 2));
        const CPt2i P = pTarget->GetPosition();
        CDivision* d = h.Place(h.m_pArmy, c.nDivision, CPt2i(P.x + c.dx, c.y));
        a.SpecialPlanStepN985();
        const SPlanCall expected = c.bFlank ? PlanOrder(c.nDivision, 128, CPt2i(P.x, c.nToY), -2, 50)
                                            : PlanToDivision(c.nDivision, 1, d->IsFresh() ? 1 : 2);
        EXPECT_EQ(CallsOf(a, c.nDivision), (std::vector<SPlanCall>{expected}))
            << "situation " << c.nSituation << " y " << c.y << " dx " << c.dx;
    }
}

// Situation 64: while no committed division has struck, the centre's second and third divisions move
// to slots 4 and 8 pulled back; once one has, they strike too (kinds 0 to 2: order type 1).
TEST(SpecialPlanStepN985Test, TheCentreStrikesOnlyOnceACommittedDivisionHas)
{
    for (const bool bFlank : {true, false})
    {
        CPlanHarness h;
        COrderRecordingArmy& a = *h.m_pArmy;
        h.Stand(-985);
        a.SetSituationCode(64);
        const CPt2i P = h.Place(h.m_pEnemy, 1, StepSectorCentre(a, 0, 2))->GetPosition();
        h.Place(h.m_pArmy, 2, CPt2i(P.x + (bFlank ? 400 : 0), 1000));
        h.Place(h.m_pArmy, 5, CPt2i(P.x + (bFlank ? 500 : 0), 1100));
        h.Place(h.m_pArmy, 1, CPt2i(1000, 4000));
        CDivision* c4 = h.Place(h.m_pArmy, 4, CPt2i(1100, 4000));
        CDivision* c8 = h.Place(h.m_pArmy, 8, CPt2i(1200, 4000));
        a.SpecialPlanStepN985();
        EXPECT_EQ(CallsOf(a, 1), (std::vector<SPlanCall>{PlanAdvanceTo(
                                     1, 3, a.GetPlanSlotTarget(1, -100, -100), 100, 120, 400, 0, 128)}));
        if (bFlank)
        {
            EXPECT_EQ(CallsOf(a, 4), (std::vector<SPlanCall>{PlanAdvanceTo(
                                         4, 2, a.GetPlanSlotTarget(4, -100, -100), 100, 120, 400, 0, 128)}));
            EXPECT_EQ(CallsOf(a, 8), (std::vector<SPlanCall>{PlanAdvanceTo(
                                         8, 1, a.GetPlanSlotTarget(8, -100, -100), 200, 300, 400, 0, 2)}));
        }
        else
        {
            for (const CDivision* d : {c4, c8})
            {
                const int nKind = d->GetKind();
                EXPECT_EQ(CallsOf(a, d->GetNumber()),
                          (std::vector<SPlanCall>{
                              PlanToDivision(d->GetNumber(), 1, nKind >= 0 && nKind <= 2 ? 1 : 2)}));
            }
        }
    }
}

// Situation 4 with slot divisions 1 and 8 out of battle: 4 alone is a thin attack, so 5 and 6 join
// it; the rows 4-5 list keeps 3 and 10, the one further west (10) taking slot 3's move and 3 slot 6's.
TEST(SpecialPlanStepN985Test, AThinAttackIsReinforcedAndSlotsGoByAscendingX)
{
    CPlanHarness h;
    COrderRecordingArmy& a = *h.m_pArmy;
    h.Stand(-985);
    a.SetSituationCode(4);
    const CPt2i P = h.Place(h.m_pEnemy, 1, StepSectorCentre(a, 2, 8))->GetPosition();
    h.Place(h.m_pArmy, 1, CPt2i(1000, 3000))->SetOutOfBattle(true);
    h.Place(h.m_pArmy, 8, CPt2i(1000, 3200))->SetOutOfBattle(true);
    h.Place(h.m_pArmy, 4, CPt2i(1000, 3400));
    h.Place(h.m_pArmy, 5, CPt2i(1100, 3400));
    h.Place(h.m_pArmy, 6, CPt2i(1200, 3400));
    h.Place(h.m_pArmy, 3, CPt2i(1500, 5000));
    h.Place(h.m_pArmy, 10, CPt2i(1400, 5600));
    // Division 5 already stands in slot 4's division formation: only 4 and 6 have their orders re-issued.
    a.GetDivisions()
        .FindByNumber(5, false, false)
        ->SetFormationId(a.GetArmyFormation()->GetSlotDivFormationId(4));
    a.SpecialPlanStepN985();
    // The committed list in ascending x: 4, 5, 6 on slots 1, 4, 8, all far: ordered to the target.
    for (const int n : {4, 5, 6})
    {
        EXPECT_EQ(CallsOf(a, n), (std::vector<SPlanCall>{PlanOrder(n, 128, P, -2, 50)})) << n;
        EXPECT_EQ(CallsOf(a, n, true).size(), n == 5 ? 1u : 2u) << n;
    }
    EXPECT_EQ(CallsOf(a, 10), (std::vector<SPlanCall>{PlanAdvanceTo(10, 3, a.GetPlanSlotTarget(3, -150, -150),
                                                                    100, 120, 400, 1, 128)}));
    EXPECT_EQ(CallsOf(a, 3), (std::vector<SPlanCall>{PlanAdvanceTo(3, 2, a.GetPlanSlotTarget(6, -100, -100),
                                                                   100, 120, 400, 2, 128)}));
}

// The general attack: the free list is filled as the executor fills its own, so the sharing has
// divisions to give. One rows 0-1 enemy in the own half: the five divisions nearest it go to the rows
// 0-1 list, the two left over are committed; at exactly 500 one strikes, at 501 one closes.
TEST(SpecialPlanStepN985Test, TheGeneralAttackSharesTheFreeDivisions)
{
    for (const int nSituation : {1024, 2048})
    {
        CPlanHarness h;
        COrderRecordingArmy& a = *h.m_pArmy;
        h.Stand(-985);
        a.SetSituationCode(nSituation);
        CDivision* pTarget = h.Place(h.m_pEnemy, 1, StepSectorCentre(a, 0, 3));
        const CPt2i P = pTarget->GetPosition();
        int n = 1;
        for (const int nNumber : {1, 2, 3, 4, 5})
            h.Place(h.m_pArmy, nNumber, P + CPt2i(0, 100 + 40 * n++));
        CDivision* d500 = h.Place(h.m_pArmy, 6, P + CPt2i(0, 500));
        h.Place(h.m_pArmy, 8, P + CPt2i(-501, 0));
        h.Place(h.m_pArmy, 7, P + CPt2i(0, 150)); // never free
        a.SpecialPlanStepN985();
        EXPECT_EQ(CallsOf(a, 6), (std::vector<SPlanCall>{PlanToDivision(6, 1, StrikeType(*d500, 500))}));
        EXPECT_EQ(CallsOf(a, 8), (std::vector<SPlanCall>{PlanOrder(8, 128, P, -2, 50)}));
        EXPECT_TRUE(CallsOf(a, 7).empty());
        // The rows 0-1 list: its first three move to slots 2, 5 and 9.
        EXPECT_EQ(a.PlanCallsOf(EPlanCall::AdvanceTo).size(), 3u);
        EXPECT_EQ(a.GetPlanCommitFaults(), 0);
    }
}

// ---- -988 ----------------------------------------------------------------------------------------------

// Situation 4 with only division 1 of the committed five: at 449 from the target it strikes, at 450 it
// closes on place 1 (the target).
TEST(SpecialPlanStepN988Test, AttackPlaceOneStrikesBelow450)
{
    for (const int nDistance : {449, 450})
    {
        CPlanHarness h;
        COrderRecordingArmy& a = *h.m_pArmy;
        h.Stand(-988);
        a.SetSituationCode(4);
        const CPt2i P = h.Place(h.m_pEnemy, 1, StepSectorCentre(a, 2, 8))->GetPosition();
        CDivision* d = h.Place(h.m_pArmy, 1, P - CPt2i(nDistance, 0));
        a.SpecialPlanStepN988();
        const SPlanCall expected =
            nDistance == 449 ? PlanToDivision(1, 1, StrikeType(*d, 449)) : PlanOrder(1, 128, P, -2, 50);
        EXPECT_EQ(CallsOf(a, 1), (std::vector<SPlanCall>{expected})) << nDistance;
        EXPECT_EQ(a.PlanCallsBut(EPlanCall::OwnStep).size(),
                  2u); // and the re-issue with slot 1's division formation first
    }
}

// Place 2 (slot 3) lies 350 to the south of the target, to the north for an army facing 270; in
// situation 512 150 instead.
TEST(SpecialPlanStepN988Test, PlaceTwoIsMirroredForAnArmyFacing270)
{
    struct SCase
    {
        float fFacing;
        int nSituation;
        int nY;
    };
    for (const SCase& c :
         {SCase{90.0f, 4, 350}, SCase{270.0f, 4, -350}, SCase{90.0f, 512, 150}, SCase{270.0f, 512, -150}})
    {
        CPlanHarness h;
        COrderRecordingArmy& a = *h.m_pArmy;
        a.SetFacing(COrientation::FromDegrees(c.fFacing));
        a.InitSectors();
        h.ClearTallies();
        h.Stand(-988);
        a.SetSituationCode(c.nSituation);
        // The target: the centre target (situation 4) or the rows 4-5 pick (512), far from the slots.
        CDivision* pTarget = h.Place(h.m_pEnemy, 1, StepSectorCentre(a, c.nSituation == 4 ? 2 : 4, 8));
        const CPt2i P = pTarget->GetPosition();
        // Divisions 1 and 3 on the slot targets of places 1 and 2.
        h.Place(h.m_pArmy, 1, a.GetPlanSlotTarget(1, 0, 0));
        h.Place(h.m_pArmy, 3, a.GetPlanSlotTarget(3, 0, 0));
        a.SpecialPlanStepN988();
        EXPECT_EQ(CallsOf(a, 3), (std::vector<SPlanCall>{PlanOrder(3, 128, P + CPt2i(-100, c.nY), -2, 50)}))
            << c.fFacing << " " << c.nSituation;
        EXPECT_EQ(CallsOf(a, 1), (std::vector<SPlanCall>{PlanOrder(1, 128, P, -2, 50)}));
    }
}

// The scatter orders draw two counted values each (x, then y) where the step orders: two divisions
// closing on their places draw four; a strike draws nothing.
TEST(SpecialPlanStepN988Test, EachScatterOrderDrawsTwice)
{
    for (const bool bStrike : {false, true})
    {
        CPlanHarness h;
        COrderRecordingArmy& a = *h.m_pArmy;
        a.m_bPassOn = true;
        h.Stand(-988);
        a.SetSituationCode(4);
        const CPt2i P = h.Place(h.m_pEnemy, 1, StepSectorCentre(a, 2, 8))->GetPosition();
        h.Place(h.m_pArmy, 1, bStrike ? P - CPt2i(300, 0) : a.GetPlanSlotTarget(1, 0, 0));
        h.Place(h.m_pArmy, 3, a.GetPlanSlotTarget(3, 0, 0));
        const uint32_t nBefore = h.m_Streams.nCount;
        a.SpecialPlanStepN988();
        EXPECT_EQ(a.PlanCallsOf(EPlanCall::Order).size(), bStrike ? 1u : 2u);
        EXPECT_EQ(h.m_Streams.nCount - nBefore, bStrike ? 2u : 4u);
    }
}

// Situation 4: a committed division strikes below 500 and closes at exactly 500 (the general attacks
// strike up to 500: above).
TEST(SpecialPlanStepN985Test, TheCentreAttackStrikesBelow500)
{
    for (const int nDistance : {499, 500})
    {
        CPlanHarness h;
        COrderRecordingArmy& a = *h.m_pArmy;
        h.Stand(-985);
        a.SetSituationCode(4);
        const CPt2i P = h.Place(h.m_pEnemy, 1, StepSectorCentre(a, 2, 8))->GetPosition();
        CDivision* d = h.Place(h.m_pArmy, 1, P - CPt2i(nDistance, 0));
        h.Place(h.m_pArmy, 4, P - CPt2i(2000, 0));
        a.SpecialPlanStepN985();
        const SPlanCall expected =
            nDistance == 499 ? PlanToDivision(1, 1, StrikeType(*d, 499)) : PlanOrder(1, 128, P, -2, 50);
        EXPECT_EQ(CallsOf(a, 1), (std::vector<SPlanCall>{expected})) << nDistance;
    }
}
