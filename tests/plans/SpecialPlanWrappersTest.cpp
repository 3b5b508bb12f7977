// The special formations' wrappers on the plan harness, as the calls they make in order: the engaged
// part of every formation, the wing blocks by their ratios, the parts before contact (apart, not apart,
// no band situation, the rear rule's gap of 200), every switch between special formations (a missing
// target a no-op), the force share's 0.6f, the levels 0.05 and 0.2 and zone 4's edges, the bold branch
// with its gaps, and formation 103. The executors and own plan steps are noted, not run; the readiness
// test answers as a row says; a switch is noted (the formation id of ChangeFormation) and made without
// its slot orders.
#include "support/PlanHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int SPECIAL_IDS[] = {-999, -998, -997, -996, -995, -994, -993, -992, -991,
                               -989, -988, -987, -986, -985, -984, 91,   102,  103};

using WrapperCalls = std::vector<std::string>;

// A harness whose army stands in special formation nId (every special formation in its list unless
// bAll is off) with the gap asked on a field nWidth wide, the level, situation, temperament and
// readiness answer given.
struct SSpecialArmy
{
    SSpecialArmy(int nId, int nGap, int nWidth = 1200, bool bAll = true) : h(nWidth, nWidth)
    {
        for (int n : SPECIAL_IDS)
            if (bAll || n == nId)
                h.AddFormation(n);
        h.Stand(nId);
        a().m_bRunOwnSteps = false;
        a().m_nReadyAnswer = 1;
        a().SetTemperament(2);
        a().SetEngagementLevel(0.0);
        ok = h.SetGap(nGap);
    }
    COrderRecordingArmy& a() { return *h.m_pArmy; }
    WrapperCalls Run()
    {
        a().RunPlanOfType(a().GetFormationType());
        static const char* const SLOTS[] = {"", "A148", "A259", "A3610", "W148", "W259", "W3610"};
        WrapperCalls out;
        for (const SPlanCall& c : a().m_PlanCalls)
        {
            switch (c.eKind)
            {
            case EPlanCall::Slots:
                out.push_back(SLOTS[c.nValue]);
                break;
            case EPlanCall::OwnStep:
                out.push_back("step " + std::to_string(c.nValue));
                break;
            case EPlanCall::Ready:
                out.push_back("ready");
                break;
            case EPlanCall::Advance:
                out.push_back("adv " + std::to_string(c.nValue));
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
    CPlanHarness h;
    bool ok = false;
};

// The row of a wrapper case: formation, situation, gap (field 1200 wide unless apart: 2400 and a gap of
// 1400), level, the rows 0-1, 2-3 and 4-5 ratios just above the value (0: about 0), temperament,
// readiness answer, force share, and the calls.
struct SCase
{
    int nId;
    int nSituation;
    bool bApart;
    int nGap; // when not apart
    double dLevel;
    double d01, d23, d45;
    int nTemperament;
    int nReady;
    float fShare;
    WrapperCalls expected;
};

void RunCases(const std::vector<SCase>& cases)
{
    for (const SCase& c : cases)
    {
        SSpecialArmy w(c.nId, c.bApart ? 1400 : c.nGap, c.bApart ? 2400 : 1200);
        ASSERT_TRUE(w.ok) << c.nId;
        ASSERT_EQ(w.a().AreFrontsApart(), c.bApart) << c.nId;
        w.a().SetSituationCode(c.nSituation);
        w.a().SetEngagementLevel(c.dLevel);
        w.a().SetTemperament(c.nTemperament);
        w.a().m_nReadyAnswer = c.nReady;
        w.a().SetForceShare(c.fShare);
        if (c.d01 > 0.0)
            w.h.SetBandRatio(0, c.d01);
        if (c.d23 > 0.0)
            w.h.SetBandRatio(1, c.d23);
        if (c.d45 > 0.0)
            w.h.SetBandRatio(2, c.d45);
        EXPECT_EQ(w.Run(), c.expected) << "formation " << c.nId << " situation " << c.nSituation << " apart "
                                       << c.bApart << " gap " << c.nGap << " level " << c.dLevel;
    }
}

constexpr double E = 0.1; // engaged, no centre push
const WrapperCalls WITHDRAW = {"W148", "W3610", "W259"};
} // namespace

// Engaged, neither wing ratio holding: with a band situation the ready advance of each formation's
// length and its block's last column (-989 by the situation code, no push); without one its withdrawals.
TEST(SpecialPlanWrappersTest, TheEngagedPartOfEveryFormation)
{
    RunCases({
        {-999, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "W3610", "W259"}},
        {-998, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 1500", "A148", "W3610", "W259"}},
        {-997, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "A148", "A3610", "A259"}},
        {-996, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "W3610", "W259"}},
        {-995, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "A148", "W3610", "W259"}},
        {-994, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "W3610", "W259"}},
        {-993, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "A148", "A3610", "A259"}},
        {-992, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "A148", "W3610", "W259"}},
        {-991, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "W3610", "W259", "A148"}},
        {-989, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "A3610", "W148", "W259"}},
        {-989, 64, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "A259", "W148", "W3610"}},
        {-989, 4, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "W259", "A148", "W3610"}},
        {-988, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "A148", "A3610", "A259"}},
        {-987, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "W3610", "W259"}},
        {-986, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 300", "A148", "A3610", "A259"}},
        {-985, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "W3610", "W259"}},
        {-984, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "A148", "W3610", "W259"}},
        {91, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "A148", "W3610", "W259"}},
        {102, 128, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 200", "W3610", "W259"}},
        // Not ready: the block still runs.
        {-999, 128, false, 300, E, 0, 0, 0, 2, 0, 0.5f, {"ready", "W3610", "W259"}},
        // No band situation (1, 1024, 2048, 4096 alike).
        {-999, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"W3610", "W259"}},
        {-998, 1024, false, 300, E, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-997, 2048, false, 300, E, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-996, 4096, false, 300, E, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-995, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"W3610", "W259", "W148"}},
        {-994, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"W3610", "W259"}},
        {-993, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-992, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"W3610", "W259", "W148"}},
        {-991, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-989, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-988, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-987, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-986, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-985, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"W3610", "W259"}},
        {-984, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"W3610", "W259", "W148"}},
        {91, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"W3610", "W259", "W148"}},
        {102, 1, false, 300, E, 0, 0, 0, 2, 1, 0.5f, {"W3610", "W259"}},
    });
}

// The wing blocks by R01(2.0) and R45(2.0): both, only R01, only R45 (engaged, band situation 128;
// block b is -989's without one, block g -998's without one before its withdrawals).
TEST(SpecialPlanWrappersTest, TheWingBlocksByTheirRatios)
{
    struct SBlock
    {
        int nId;
        int nSituation;
        WrapperCalls prefix;
        WrapperCalls both, only01, only45;
        WrapperCalls suffix;
    };
    const WrapperCalls READY = {"ready", "adv 200"};
    const SBlock blocks[] = {
        {-999, 128, READY, {"A3610", "A259"}, {"A259", "W3610"}, {"A3610", "W259"}, {}},
        {-989, 1, {}, {"W148", "A3610", "A259"}, {"W148", "A259", "W3610"}, {"W148", "A3610", "W259"}, {}},
        {-995,
         128,
         READY,
         {"W148", "A3610", "A259"},
         {"W148", "A259", "W3610"},
         {"W148", "A3610", "W259"},
         {}},
        {-997, 128, READY, {"A3610", "A259"}, {"A259", "W3610"}, {"A3610", "W259"}, {}},
        {-991, 128, READY, {"A3610", "A259"}, {"A259", "W3610"}, {"A3610", "W259"}, {}},
        {-998, 128, {"ready", "adv 1500"}, {"A3610", "A259"}, {"A259", "W3610"}, {"A3610", "W259"}, {}},
        {-998, 1, {}, {"A3610", "A259"}, {"A259", "W3610"}, {"A3610", "W259"}, WITHDRAW},
    };
    for (const SBlock& b : blocks)
    {
        const WrapperCalls* apExpected[3] = {&b.both, &b.only01, &b.only45};
        for (int k = 0; k < 3; ++k)
        {
            WrapperCalls expected = b.prefix;
            expected.insert(expected.end(), apExpected[k]->begin(), apExpected[k]->end());
            expected.insert(expected.end(), b.suffix.begin(), b.suffix.end());
            RunCases({{b.nId, b.nSituation, false, 300, E, k != 2 ? 2.0 : 0.0, 0, k != 1 ? 2.0 : 0.0, 2, 1,
                       0.5f, expected}});
        }
    }
}

// Before contact (level at most 0.05: exactly 0.05 is not engaged): the band situation apart and not
// apart, and without one the rear rule and its gap of 200; every switch between special formations.
TEST(SpecialPlanWrappersTest, BeforeContactAndEverySwitch)
{
    constexpr double L = 0.05;
    RunCases({
        // Band situation, apart.
        {-999, 128, true, 0, L, 0, 1.5, 0, 2, 1, 0.5f, {"adv 200"}},
        {-999, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {"to -985"}},
        {-999, 128, true, 0, L, 0, 0, 0, 2, 1, 0.6f, {"to -996"}},
        {-998, 128, true, 0, L, 0, 1.5, 0, 2, 1, 0.5f, {"ready", "adv 300", "A148", "A3610", "A259"}},
        {-998, 128, true, 0, L, 0, 1.5, 0, 2, 0, 0.5f, {"ready"}},
        {-998, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {"to -985"}},
        {-997, 128, true, 0, L, 0, 2.5, 0, 2, 1, 0.5f, {"to -988"}},
        {-997, 128, true, 0, L, 0, 2.5, 2.0, 2, 1, 0.5f, {}},
        {-996, 128, true, 0, L, 0, 2.0, 0, 2, 1, 0.5f, {"to -994"}},
        {-996, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {}},
        {-995, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 300", "W148", "A3610", "A259"}},
        {-994, 128, true, 0, L, 0, 1.5, 0, 2, 1, 0.5f, {"adv 200"}},
        {-994, 128, true, 0, L, 0, 0, 0, 2, 1, 0.6f, {"to -996"}},
        {-994, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {"to -985"}},
        {-993, 128, true, 0, L, 0, 0, 2.0, 2, 1, 0.5f, {"to -997"}},
        {-992, 128, true, 0, L, 0, 2.0, 0, 2, 1, 0.5f, {"to -985"}},
        {-991, 128, true, 0, L, 0, 2.5, 0, 2, 1, 0.5f, {"to -998"}},
        {-989, 128, true, 0, L, 0, 2.0, 0, 2, 1, 0.5f, {"to -988"}},
        {-988, 128, true, 0, L, 0, 0, 2.0, 2, 1, 0.5f, {"to -997"}},
        {-988, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 300"}},
        {-987, 128, true, 0, L, 0, 2.0, 0, 2, 1, 0.5f, {"to -994"}},
        {-987, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {"adv 300", "W148", "A3610", "A259"}},
        {-986, 128, true, 0, L, 0, 0, 2.0, 2, 1, 0.5f, {"to -997"}},
        {-986, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {"adv 300", "A148", "A3610", "A259"}},
        {-985, 128, true, 0, L, 0, 2.0, 0, 2, 1, 0.5f, {"to -994"}},
        {-985, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {}},
        {91, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {"to -985"}},
        {-984, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {"to -985"}},
        {102, 128, true, 0, L, 0, 1.5, 0, 2, 1, 0.5f, {"to -988"}},
        {102, 128, true, 0, L, 0, 0, 0, 2, 1, 0.6f, {"to -996"}},
        {102, 128, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {"to -985"}},
        // Band situation, not apart.
        {-999, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"adv 300", "W3610", "W259"}},
        {-998, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {}},
        {-997, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 300", "A148", "A3610", "A259"}},
        {-996, 128, false, 300, L, 0, 0, 0, 2, 0, 0.5f, {"ready", "W148", "A3610", "A259"}},
        {-995, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 300", "W148", "A3610", "A259"}},
        {-994, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 300", "W3610", "W259"}},
        {-993, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 300", "A148", "A3610", "A259"}},
        {-992, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 300", "W148", "A3610", "A259"}},
        {-991, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 700"}},
        {-989, 128, false, 300, L, 0, 0, 0, 1, 1, 0.5f, {"adv 300", "W148", "A3610", "A259"}},
        {-989, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"adv 200"}},
        {-988, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 300"}},
        {-987, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {}},
        {-986, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {}},
        {-985, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"adv 300", "W148", "A3610", "A259"}},
        {91, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 300", "W148", "A3610", "A259"}},
        {102, 128, false, 300, L, 0, 0, 0, 2, 1, 0.5f, {"ready", "adv 300", "W148", "A3610", "A259"}},
        // No band situation, not apart: the rear rule withdraws below a gap of 200, not at 200.
        {-999, 1, false, 100, L, 0, 0, 0, 2, 1, 0.5f, {}},
        {-998, 1, false, 100, L, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-998, 1, false, 200, L, 0, 0, 0, 2, 1, 0.5f, {}},
        {-995, 4096, false, 100, L, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-994, 1, false, 100, L, 0, 0, 0, 2, 1, 0.5f, {"to -985"}},
        {-991, 1, false, 100, L, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {-991, 1, false, 200, L, 0, 0, 0, 2, 1, 0.5f, {}},
        {-989, 1024, false, 100, L, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {91, 1, false, 100, L, 0, 0, 0, 2, 1, 0.5f, WITHDRAW},
        {102, 1, false, 100, L, 0, 0, 0, 2, 1, 0.5f, {}},
        // No band situation, apart.
        {-998, 1, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {}},
        {-991, 1, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {"to -985"}},
        {91, 1, true, 0, L, 0, 2.0, 0, 2, 1, 0.5f, {"to -985"}},
        {91, 1, true, 0, L, 0, 0, 0, 2, 1, 0.5f, {}},
        {-984, 2048, true, 0, L, 0, 2.0, 0, 2, 1, 0.5f, {"to -985"}},
    });
}

// A switch to a formation the army's list lacks changes nothing and ends the call.
TEST(SpecialPlanWrappersTest, ASwitchToAMissingFormationIsANoOp)
{
    SSpecialArmy w(-999, 1400, 2400, false);
    ASSERT_TRUE(w.ok);
    w.a().SetSituationCode(128);
    EXPECT_EQ(w.Run(), (WrapperCalls{"to -1"}));
    EXPECT_EQ(w.a().GetArmyFormation()->GetId(), -999);
}

// The centre push: the level above 0.2 (exactly 0.2: none), the formation centre inside zone 4 (its
// left and top edges inside, its right and bottom edges outside), R23(1.5).
TEST(SpecialPlanWrappersTest, TheCentrePushAtItsEdges)
{
    const struct
    {
        double dLevel;
        int nCorner; // 0 left/top, 1 right edge, 2 bottom edge
        double d23;
        bool bPush;
    } cases[] = {
        {0.21, 0, 1.5, true},  {0.2, 0, 1.5, false}, {0.21, 1, 1.5, false},
        {0.21, 2, 1.5, false}, {0.21, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        SSpecialArmy w(-999, 300);
        ASSERT_TRUE(w.ok);
        w.a().SetSituationCode(128);
        w.a().SetEngagementLevel(c.dLevel);
        if (c.d23 > 0.0)
            w.h.SetBandRatio(1, c.d23);
        const CRect zone = w.a().GetZone(4);
        w.a().SetFormationCentre(c.nCorner == 0   ? CPt2i(zone.left, zone.top)
                                 : c.nCorner == 1 ? CPt2i(zone.right, zone.top)
                                                  : CPt2i(zone.left, zone.bottom));
        WrapperCalls expected = {"ready", "adv 200", "W3610", "W259"};
        if (c.bPush)
            expected.push_back("A148");
        EXPECT_EQ(w.Run(), expected) << c.dLevel << " " << c.nCorner << " " << c.d23;
    }
}

// The bold branch of -997, -988 and -985 (temperament 3 or more): engaged (the flag, whatever the
// level) their own plan step; a band situation the ready advance of 300; otherwise the step below a
// gap of 100 (-988: 300). Temperament 2 takes the common paths.
TEST(SpecialPlanWrappersTest, TheBoldBranchRunsTheOwnPlanStep)
{
    const struct
    {
        int nId;
        int nTemperament;
        bool bEngagedFlag;
        int nSituation;
        int nGap;
        WrapperCalls expected;
    } cases[] = {
        {-997, 3, true, 128, 300, {"step -997"}},
        {-988, 5, true, 1, 300, {"step -988"}},
        {-985, 3, true, 4096, 300, {"step -985"}},
        {-997, 3, false, 128, 300, {"ready", "adv 300"}},
        {-997, 3, false, 1, 0, {"step -997"}},
        {-997, 3, false, 1, 100, {}},
        {-985, 3, false, 1, 0, {"step -985"}},
        {-985, 3, false, 1, 100, {}},
        {-988, 3, false, 1, 200, {"step -988"}},
        {-988, 3, false, 1, 300, {}},
        {-997, 2, true, 1, 300, {}}, // level 0: not engaged; not apart, gap 300: the rear rule holds back
    };
    for (const auto& c : cases)
    {
        SSpecialArmy w(c.nId, c.nGap);
        ASSERT_TRUE(w.ok);
        w.a().SetSituationCode(c.nSituation);
        w.a().SetTemperament(c.nTemperament);
        w.a().SetEngaged(c.bEngagedFlag);
        EXPECT_EQ(w.Run(), c.expected) << c.nId << " temperament " << c.nTemperament << " gap " << c.nGap;
    }
}

// Formation 103: not engaged at a gap of 300 or more, the band advance (300) or, without a band, the
// centre's withdrawal below 700; otherwise, without a band, the centre's withdrawal; with one, the
// phase state 0 becomes 1 and the centre (R23(7.0)), the rows 4-5 wing (128, 512) or the rows 0-1 wing
// (4, 64, 256) advances, then the centre push. It never asks ready and never switches.
TEST(SpecialPlanWrappersTest, Formation103)
{
    const struct
    {
        double dLevel;
        int nSituation;
        int nGap;
        double d23;
        WrapperCalls expected;
        int nPhase;
    } cases[] = {
        {0.0, 128, 300, 0, {"adv 300"}, 0}, {0.0, 1, 300, 0, {"W148"}, 0}, {0.0, 1, 700, 0, {}, 0},
        {0.0, 1, 200, 0, {"W148"}, 0},      {E, 1, 700, 0, {"W148"}, 0},   {0.0, 128, 200, 0, {"A3610"}, 1},
        {0.0, 512, 200, 0, {"A3610"}, 1},   {E, 64, 300, 0, {"A259"}, 1},  {E, 4, 300, 0, {"A259"}, 1},
        {E, 256, 300, 7.0, {"A148"}, 1},
    };
    for (const auto& c : cases)
    {
        SSpecialArmy w(103, c.nGap);
        ASSERT_TRUE(w.ok) << c.nGap;
        w.a().SetSituationCode(c.nSituation);
        w.a().SetEngagementLevel(c.dLevel);
        if (c.d23 > 0.0)
            w.h.SetBandRatio(1, c.d23);
        EXPECT_EQ(w.Run(), c.expected) << c.dLevel << " " << c.nSituation << " " << c.nGap;
        EXPECT_EQ(w.a().GetPhaseState(), c.nPhase);
    }
}

// The dispatch: every special formation runs its wrapper (none of them goes to AI mode 1), -990 has none.
TEST(SpecialPlanWrappersTest, EverySpecialFormationHasAPlanButMinus990)
{
    for (const int n : SPECIAL_IDS)
        EXPECT_TRUE(CArmy::HasFormationPlan(n)) << n;
    EXPECT_FALSE(CArmy::HasFormationPlan(-990));
    EXPECT_FALSE(CArmy::HasFormationPlan(-983));
    EXPECT_FALSE(CArmy::HasFormationPlan(-1000));
}
