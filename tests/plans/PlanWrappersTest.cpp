// The per-type plan wrappers before and after contact: what each type does at front gaps of 200, 300,
// 800 and 2000, the limits of the readiness-and-distance step, an engaged army's pass-through to the
// executor, and types 9 to 11 that never run the executor before contact. The army notes its calls:
// the executor is noted but not run, the readiness test answers yes, a switch is noted (as the
// formation id of ChangeFormation) and made without its slot orders.
#include "support/PlanHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int PLAN_TYPES[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18};

// A harness whose army stands in formation nType (every planned type and 20..22 in its list) with the
// gap asked, the readiness test answering yes and the enemy front 950 ahead of the army's position.
struct SWrapperArmy
{
    explicit SWrapperArmy(int nType, int nGap, int nWidth = 1200) : h(nWidth, nWidth)
    {
        for (int n : PLAN_TYPES)
            h.AddFormation(n);
        for (int n : {20, 21, 22})
            h.AddFormation(n);
        h.Stand(nType);
        a().m_bRunExecutor = false;
        a().m_nReadyAnswer = 1;
        ok = h.SetGap(nGap);
        a().SetPosition(CPt2i(a().GetEnemyFrontLine() - 950, nWidth / 2));
        a().SetTemperament(3);
    }
    COrderRecordingArmy& a() { return *h.m_pArmy; }
    // The noted calls, one word each: "exec", "ready", "adv+300", "adv-300", "to N".
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> out;
        for (const SPlanCall& c : h.m_pArmy->m_PlanCalls)
        {
            switch (c.eKind)
            {
            case EPlanCall::Execute:
                out.push_back(c.nValue == 0 ? "exec" : "exec" + std::to_string(c.nValue));
                break;
            case EPlanCall::Ready:
                out.push_back("ready");
                break;
            case EPlanCall::Advance:
                out.push_back(c.nValue > 0 ? "adv+300" : "adv-300");
                break;
            case EPlanCall::ChangeFormation:
                out.push_back("to " + std::to_string(c.nValue));
                break;
            default:
                out.push_back("other");
                break;
            }
        }
        return out;
    }
    std::vector<std::string> Run(int nType)
    {
        a().SetFormationType(nType);
        a().RunPlanOfType(nType);
        return Calls();
    }
    CPlanHarness h;
    bool ok = false;
};

using Calls = std::vector<std::string>;

struct SGapCase
{
    int nType;
    int nGap;
    bool bBand;   // situation 128, else 1
    double dRatio45; // the rows 4-5 ratio just above this (0: about 0)
    double dRatio01; // the rows 0-1 ratio
    Calls expected;
};

// Not apart (gaps up to 1000 on a 1200-wide field); temperament 3; a band ratio just above the value
// given (0: about 0).
const SGapCase GAP_CASES[] = {
    // Gap exactly 300: 1, 2, 5, 17, 18 wait; 3 and 4 switch by temperament (3: 10); 6, 7, 8, 10, 11 and 12
    // take the readiness-and-distance step (no move at 950 from the enemy front); 9 still weighs its
    // bands; 13 to 15 run the executor.
    {1, 300, false, 0, 0, {}},
    {2, 300, false, 0, 0, {}},
    {3, 300, false, 0, 0, {"to 10"}},
    {4, 300, false, 0, 0, {"to 10"}},
    {5, 300, false, 0, 0, {}},
    {6, 300, false, 0, 0, {"ready"}},
    {7, 300, false, 0, 2, {"ready"}},
    {8, 300, false, 2, 0, {"ready"}},
    {9, 300, false, 2, 0, {"to 8"}},
    {10, 300, false, 2, 0, {"ready"}},
    {11, 300, false, 2, 0, {"ready"}},
    {12, 300, false, 0, 0, {"ready"}},
    {13, 300, false, 0, 0, {"exec"}},
    {14, 300, false, 0, 0, {"exec"}},
    {15, 300, false, 0, 0, {"exec"}},
    {17, 300, false, 0, 0, {}},
    {18, 300, false, 0, 0, {}},
    // Gap 200: the executor for the close-range types; 7 and 8 only with their rows 0-1 ratio; 9 to 11
    // switch by ratio and never run it.
    {1, 200, false, 0, 0, {"exec"}},
    {3, 200, false, 0, 0, {"exec"}},
    {5, 200, false, 0, 0, {"exec"}},
    {6, 200, false, 0, 0, {"exec"}},
    {7, 200, false, 0, 0, {"ready"}},
    {7, 200, false, 0, 2, {"exec"}},
    {7, 200, false, 2, 2, {"to 8"}},
    {8, 200, false, 0, 2, {"exec"}},
    {8, 200, false, 2, 2, {"to 8"}},
    {9, 200, false, 0, 0, {"ready"}},
    {10, 200, false, 2, 0, {"to 8"}},
    {10, 200, false, 0, 2, {"to 7"}},
    {11, 200, false, 2, 0, {"to 17"}},
    {11, 200, false, 0, 2, {"to 18"}},
    {12, 200, false, 0, 0, {"exec"}},
    // Gap exactly 800: 3 and 4 wait without a switch; 9 makes no ratio switch; 13 to 15 take the
    // readiness-and-distance step.
    {3, 800, false, 0, 0, {}},
    {4, 800, false, 0, 0, {}},
    {9, 800, false, 2, 0, {"ready"}},
    {13, 800, false, 0, 0, {"ready"}},
    {15, 800, false, 0, 0, {"ready"}},
    // A band situation: the advance step for the types that have it (the readiness test, then +300), the
    // readiness-and-distance step advancing for the others.
    {1, 800, true, 0, 0, {"ready", "adv+300"}},
    {3, 200, true, 0, 0, {"ready", "adv+300"}},
    {5, 800, true, 0, 0, {"ready", "adv+300"}},
    {5, 200, true, 0, 0, {"exec"}},
    {12, 800, true, 0, 0, {"ready", "adv+300"}},
    {18, 800, true, 0, 0, {"ready", "adv+300"}},
};

TEST(PlanWrappersTest, EachTypeAtTheGapsThatDecide)
{
    for (const SGapCase& c : GAP_CASES)
    {
        SWrapperArmy w(c.nType, c.nGap);
        ASSERT_TRUE(w.ok) << c.nGap;
        ASSERT_FALSE(w.a().AreFrontsApart());
        w.a().SetSituationCode(c.bBand ? 128 : 1);
        if (c.dRatio45 > 0.0)
            w.h.SetBandRatio(2, c.dRatio45);
        if (c.dRatio01 > 0.0)
            w.h.SetBandRatio(0, c.dRatio01);
        EXPECT_EQ(w.Run(c.nType), c.expected) << "type " << c.nType << " gap " << c.nGap;
    }
}

// Apart: the wing switches (type 1 to 22, 2 to 21 ...), type 4 only below a gap of 2000; type 2
// re-selects itself; type 6 without a band situation goes to 9; type 5 with one switches and stops.
TEST(PlanWrappersTest, ApartTheTypesSwitchTowardsTheirStrongBand)
{
    const struct
    {
        int nType;
        int nGap;
        bool bBand;
        int nRatio45;
        int nRatio01;
        Calls expected;
    } cases[] = {
        {1, 1400, false, 2, 0, {"to 22"}},
        {1, 1400, false, 0, 2, {"to 21"}},
        {2, 1400, false, 0, 0, {"to 2"}},
        {3, 1400, false, 0, 0, {"to 3"}},
        {4, 1800, false, 2, 0, {"to 8"}},
        {4, 2000, false, 2, 0, {}},
        {5, 1400, true, 2, 0, {"to 8"}},
        {5, 1400, true, 0, 0, {"to 6"}},
        {6, 1400, false, 0, 0, {"to 9"}},
        {6, 1400, true, 0, 0, {"to 10"}},
        {7, 1400, false, 2, 0, {"to 8"}},
        {17, 1400, false, 0, 2, {"to 18"}},
        {17, 1400, false, 0, 0, {"to 11"}},
        {18, 1400, false, 2, 0, {"to 17"}},
        {18, 1400, false, 0, 2, {}},
    };
    for (const auto& c : cases)
    {
        SWrapperArmy w(c.nType, c.nGap, 2400);
        ASSERT_TRUE(w.ok) << c.nGap;
        ASSERT_TRUE(w.a().AreFrontsApart());
        w.a().SetSituationCode(c.bBand ? 128 : 1);
        if (c.nRatio45 > 0)
            w.h.SetBandRatio(2, 2.0);
        if (c.nRatio01 > 0)
            w.h.SetBandRatio(0, 2.0);
        Calls expected = c.expected;
        if (c.bBand && c.nType != 5 && c.nType != 6)
            expected.insert(expected.end(), {"ready", "adv+300"});
        EXPECT_EQ(w.Run(c.nType), expected) << "type " << c.nType << " gap " << c.nGap;
    }
}

// The readiness-and-distance step on a field 1000 wide: near limit 666, far limit 1166 (enemy distance
// exactly at a limit does not move); and the rear margin (W / 8) on a field 2400 wide: 300.
TEST(PlanWrappersTest, TheReadinessStepsLimits)
{
    const struct
    {
        int nWidth;
        int nEnemyDistance;
        int nOwnDistance; // -1: not set (the enemy distance decides)
        Calls expected;
    } cases[] = {
        {1000, 665, -1, {"ready", "adv+300"}},
        {1000, 666, -1, {"ready"}},
        {1000, 1166, -1, {"ready"}},
        {1000, 1167, -1, {"ready", "adv-300"}},
        {2400, -1, 300, {"ready"}},
        {2400, -1, 301, {"ready", "adv-300"}},
    };
    for (const auto& c : cases)
    {
        SWrapperArmy w(12, c.nWidth == 1000 ? 500 : 2000, c.nWidth);
        ASSERT_TRUE(w.ok || c.nWidth == 1000);
        CArmy& a = w.a();
        if (c.nEnemyDistance >= 0)
            a.SetPosition(CPt2i(a.GetEnemyFrontLine() - c.nEnemyDistance, 500));
        else
            a.SetPosition(CPt2i(a.GetOwnFrontLine() - c.nOwnDistance, 500));
        ASSERT_GE(w.h.GetGap(), 300);
        EXPECT_EQ(w.Run(12), c.expected) << c.nWidth << " " << c.nEnemyDistance << " " << c.nOwnDistance;
        if (c.nWidth == 1000)
            EXPECT_EQ(a.GetDistanceToEnemyFront(), c.nEnemyDistance);
        else
            EXPECT_GT(a.GetDistanceToEnemyFront(), 2100);
    }
}

// Engaged, every wrapper only runs the executor: no readiness test, no ratio switch, whatever the gap
// and the situation.
TEST(PlanWrappersTest, AnEngagedArmyOnlyRunsTheExecutor)
{
    for (int nType : PLAN_TYPES)
        for (int nGap : {200, 800})
            for (int nSituation : {1, 128})
            {
                SWrapperArmy w(nType, nGap);
                w.a().SetEngaged(true);
                w.a().SetSituationCode(nSituation);
                w.h.SetBandRatio(2, 2.0);
                EXPECT_EQ(w.Run(nType), Calls{"exec"}) << nType;
            }
}

// Types 9, 10 and 11 switch, wait or move before contact, but never run the executor.
TEST(PlanWrappersTest, Types9To11NeverRunTheExecutorBeforeContact)
{
    for (int nType : {9, 10, 11})
        for (int nGap : {100, 200, 300, 800})
            for (int nSituation : {1, 4, 128, 1024})
                for (int nRatios = 0; nRatios < 4; ++nRatios)
                {
                    SWrapperArmy w(nType, nGap);
                    w.a().SetSituationCode(nSituation);
                    if (nRatios & 1)
                        w.h.SetBandRatio(2, 2.0);
                    if (nRatios & 2)
                        w.h.SetBandRatio(1, 2.0);
                    for (const std::string& s : w.Run(nType))
                        EXPECT_NE(s, "exec") << nType << " " << nGap;
                }
}

// ---- the wrappers of types 16 and 19 to 26 -------------------------------------------------------------

// Fronts not apart (a 1200-wide field; type 23 also on wider ones, whose quarter is 600 or 900): engaged,
// the executor of the type; a band situation, the ready advance even with the fronts close; else the
// executor below a gap of 300 only (type 16 never before contact), and type 23 advancing without the
// readiness test below a quarter of the field's width.
TEST(PlanWrappersTest, Types16And19To26AtTheGapsThatDecide)
{
    const struct
    {
        int nType;
        int nGap;
        int nWidth;
        bool bBand;
        bool bEngaged;
        Calls expected;
    } cases[] = {
        {16, 200, 1200, false, false, {}},
        {16, 200, 1200, false, true, {"exec"}},
        {16, 200, 1200, true, false, {"ready", "adv+300"}},
        {19, 200, 1200, false, false, {"exec19"}},
        {19, 300, 1200, false, false, {}},
        {19, 200, 1200, false, true, {"exec19"}},
        {19, 200, 1200, true, false, {"ready", "adv+300"}},
        {20, 200, 1200, false, false, {"exec"}},
        {21, 300, 1200, false, false, {}},
        {22, 200, 1200, true, false, {"ready", "adv+300"}},
        {23, 200, 1200, false, false, {"exec"}},
        {23, 300, 1200, false, false, {}},
        {23, 300, 3600, false, false, {"adv+300"}},
        {23, 200, 2400, true, false, {"ready", "adv+300"}},
        {24, 200, 1200, false, false, {"exec24"}},
        {24, 300, 1200, false, true, {"exec24"}},
        {24, 300, 1200, false, false, {}},
        {25, 200, 1200, false, false, {"exec"}},
        {25, 300, 1200, false, false, {}},
        {26, 200, 1200, false, false, {"exec"}},
        {26, 200, 1200, false, true, {"exec"}},
    };
    for (const auto& c : cases)
    {
        SWrapperArmy w(c.nType, c.nGap, c.nWidth);
        ASSERT_TRUE(w.ok) << c.nType << " " << c.nGap << " " << c.nWidth;
        ASSERT_FALSE(w.a().AreFrontsApart());
        w.a().SetSituationCode(c.bBand ? 128 : 1);
        w.a().SetEngaged(c.bEngaged);
        EXPECT_EQ(w.Run(c.nType), c.expected) << "type " << c.nType << " gap " << c.nGap << " width " << c.nWidth;
    }
}

// Fronts apart: types 20 to 22 switch among themselves by the flank ratios (strict tests: a ratio
// just above 1.4 fails at 1.5), then go on with the usual course (a band situation's ready advance).
TEST(PlanWrappersTest, Types20To22SwitchByTheFlankRatiosWhileApart)
{
    const struct
    {
        int nType;
        double dRatio45; // the rows 4-5 ratio just above this (0: about 0)
        double dRatio01;
        bool bBand;
        Calls expected;
    } cases[] = {
        {20, 1.5, 0, false, {"to 22"}},
        {20, 1.4, 1.5, false, {"to 21"}},
        {20, 1.4, 1.4, false, {}},
        {21, 1.5, 0, false, {"to 22"}},
        {21, 0, 0, false, {"to 20"}},
        {21, 0, 1.0, false, {}},
        {22, 1.0, 0, false, {}},
        {22, 0.9, 1.5, false, {"to 21"}},
        {22, 0.9, 0, false, {"to 20"}},
        {22, 0.9, 0, true, {"to 20", "ready", "adv+300"}},
    };
    for (const auto& c : cases)
    {
        SWrapperArmy w(c.nType, 1400, 2400);
        ASSERT_TRUE(w.ok);
        ASSERT_TRUE(w.a().AreFrontsApart());
        w.a().SetSituationCode(c.bBand ? 128 : 1);
        if (c.dRatio45 > 0.0)
            w.h.SetBandRatio(2, c.dRatio45);
        if (c.dRatio01 > 0.0)
            w.h.SetBandRatio(0, c.dRatio01);
        EXPECT_EQ(w.Run(c.nType), c.expected) << "type " << c.nType << " " << c.dRatio45 << " " << c.dRatio01;
    }
}

// A switch to a type the list does not hold leaves the formation and the wrapper goes on (here to the
// band situation's ready advance); with the fronts close no switch is weighed.
TEST(PlanWrappersTest, ASwitchToATypeTheListLacksChangesNothing)
{
    CPlanHarness h(2400, 2400);
    h.AddFormation(22);
    h.Stand(22);
    COrderRecordingArmy& a = *h.m_pArmy;
    a.m_bRunExecutor = false;
    a.m_nReadyAnswer = 1;
    ASSERT_TRUE(h.SetGap(1400));
    a.SetPosition(CPt2i(a.GetEnemyFrontLine() - 950, 1200));
    ASSERT_TRUE(a.AreFrontsApart());
    a.SetSituationCode(128);
    a.RunPlanOfType(22);
    ASSERT_EQ(a.m_PlanCalls.size(), 3u);
    EXPECT_EQ(a.m_PlanCalls[0], PlanCall(EPlanCall::ChangeFormation, -1));
    EXPECT_EQ(a.m_PlanCalls[1], PlanCall(EPlanCall::Ready, 100));
    EXPECT_EQ(a.m_PlanCalls[2].eKind, EPlanCall::Advance);
    EXPECT_EQ(a.GetArmyFormation()->GetId(), 22);
}

// The type's wrapper runs by the type; a type without a plan runs nothing (the dispatcher then only
// places the support divisions).
TEST(PlanWrappersTest, TheTypesWrapperRunsByItsType)
{
    SWrapperArmy w(13, 200);
    EXPECT_EQ(w.Run(13), Calls{"exec"});
    EXPECT_EQ(w.a().GetAIMode(), 2);
    w.a().ClearCalls();
    EXPECT_FALSE(w.a().RunPlanOfType(27));
    EXPECT_TRUE(w.a().m_PlanCalls.empty());
    EXPECT_EQ(w.a().GetAIMode(), 2);
    for (int n : PLAN_TYPES)
        EXPECT_TRUE(CArmy::HasFormationPlan(n));
    for (int n = 16; n <= 26; ++n)
        EXPECT_TRUE(CArmy::HasFormationPlan(n)) << n;
    for (int n : {-1, 0, 27, 113, 130, 135, -990})
        EXPECT_FALSE(CArmy::HasFormationPlan(n));
    EXPECT_TRUE(CArmy::HasFormationPlan(133));
    EXPECT_TRUE(CArmy::HasFormationPlan(134));
}
} // namespace
