// The formation-plan dispatcher (the give-up counts, situation 2 in the same call, the phase walk and its
// readiness wait, the last phase by the phase column), the support divisions of slots 7 and 11, and the
// executors of types 19 and 24. The army notes its calls; the executor is noted, not run, unless a test
// runs it.
#include "support/PlanHarness.h"
#include "battle/SimState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A harness army of nDivisions divisions numbered 0.. (in battle, far from the enemy) standing in the
// root formation nType; the executor noted, the engagement level 0 (no support placement).
struct SDispatchArmy
{
    SDispatchArmy(int32_t nType, int nDivisions)
    {
        h.AddFormation(nType);
        h.Stand(nType);
        for (int n = 0; n < nDivisions; ++n)
            h.Place(h.m_pArmy, n, CPt2i(600 + 100 * n, 1000 + 300 * n), 4);
        a().m_bRunExecutor = false;
        a().SetEngagementLevel(0.0);
        a().SetEngaged(true);
    }
    COrderRecordingArmy& a() { return *h.m_pArmy; }
    // A phase formation of the root nBase with the phase (category 0x20000, the army's own mask).
    CArmyFormation* Phase(int32_t nId, int32_t nBase, int nPhase)
    {
        CArmyFormation* p = h.AddFormation(nId);
        p->SetBaseId(nBase);
        p->SetCategoryMask(0x20000);
        p->SetPhase(static_cast<uint8_t>(nPhase));
        return p;
    }
    std::vector<EPlanCall> Kinds() const
    {
        std::vector<EPlanCall> out;
        for (const SPlanCall& c : h.m_pArmy->m_PlanCalls)
            out.push_back(c.eKind);
        return out;
    }
    CPlanHarness h;
};

using Kinds = std::vector<EPlanCall>;
constexpr EPlanCall GIVE_UP = EPlanCall::SwitchToMode1;
constexpr EPlanCall EXEC = EPlanCall::Execute;
} // namespace

// Below 6 divisions in battle the plan is given up (133 only below 3; 134 like every other type); an
// out-of-battle division does not count. Giving up blocks the formation's advance for good.
TEST(PlanDispatcherTest, TheGiveUpCountsByType)
{
    const struct
    {
        int32_t nType;
        int nDivisions;
        int nOut; // of them out of battle
        bool bGivesUp;
    } cases[] = {
        {133, 3, 0, false}, {133, 5, 0, false}, {133, 3, 1, true},  {134, 5, 0, true}, {134, 6, 0, false},
        {13, 6, 0, false},  {13, 6, 1, true},   {-999, 5, 0, true}, {18, 6, 0, false},
    };
    for (const auto& c : cases)
    {
        SDispatchArmy d(c.nType, c.nDivisions);
        for (int n = 0; n < c.nOut; ++n)
            d.a().GetDivisions().FindByNumber(n, false, false)->SetOutOfBattle(true);
        d.a().SetSituationCode(1);
        d.a().RunFormationPlan();
        const bool bGaveUp = !d.a().m_PlanCalls.empty() && d.a().m_PlanCalls[0].eKind == GIVE_UP;
        EXPECT_EQ(bGaveUp, c.bGivesUp) << c.nType << " " << c.nDivisions << " " << c.nOut;
        EXPECT_EQ(d.a().GetAIMode(), c.bGivesUp ? 1 : 2) << c.nType;
        EXPECT_EQ(d.a().IsAdvanceBlocked(), c.bGivesUp) << c.nType;
    }
}

// Situation 2 gives the plan up and plays AI mode 1 in the same call: a division of AI mode 1's centre
// group gets its order at once.
TEST(PlanDispatcherTest, SituationTwoGivesUpAndRunsModeOneAtOnce)
{
    SDispatchArmy d(13, 12);
    d.h.Place(d.h.m_pEnemy, 1, d.a().GetSector(2, 8).GetCenter(), 4);
    d.a().GetDivisions().FindByNumber(4, false, false)->SetRoleFlags(0x20);
    d.a().SetSituationCode(2);
    d.a().RunFormationPlan();
    ASSERT_FALSE(d.a().m_PlanCalls.empty());
    EXPECT_EQ(d.a().m_PlanCalls[0].eKind, GIVE_UP);
    EXPECT_EQ(d.a().GetAIMode(), 1);
    bool bOrdered = false;
    for (size_t i = 1; i < d.a().m_PlanCalls.size(); ++i)
        bOrdered = bOrdered || d.a().m_PlanCalls[i].nDivision == 4;
    EXPECT_TRUE(bOrdered);
    for (const SPlanCall& c : d.a().m_PlanCalls)
        EXPECT_NE(c.eKind, EXEC);
}

// The phase walk of a derived formation in phase state 0: unready, nothing but the readiness test; ready,
// the next phase formation and an advance of 200 (or, with the walk ended before phase 4, AI mode 1
// without the advance block); in phase 4, with only itself as the next phase, the type's plan. A phase
// state of 1 or more skips the walk and its wait.
TEST(PlanDispatcherTest, ThePhaseWalk)
{
    const struct
    {
        const char* pszName;
        int nCurrentPhase; // the current formation: 2010 + phase
        bool bWithPhase3;  // the list holds a phase-3 formation
        int nReady;
        int nPhaseState;
        Kinds expected;
        int32_t nFormationAfter;
        int nAIModeAfter;
    } cases[] = {
        {"unready", 1, true, 0, 0, {EPlanCall::Ready}, 2011, 2},
        {"1 to 2", 1, true, 1, 0, {EPlanCall::Ready, EPlanCall::ChangeFormation, EPlanCall::Advance}, 2012, 2},
        {"2 to 3", 2, true, 1, 0, {EPlanCall::Ready, EPlanCall::ChangeFormation, EPlanCall::Advance}, 2013, 2},
        {"3 to 4", 3, true, 1, 0, {EPlanCall::Ready, EPlanCall::ChangeFormation, EPlanCall::Advance}, 2014, 2},
        {"2, no 3", 2, false, 1, 0, {EPlanCall::Ready, GIVE_UP}, 2012, 1},
        {"4 plays", 4, true, 1, 0, {EPlanCall::Ready, EXEC}, 2014, 2},
        {"state 1", 2, true, 0, 1, {EXEC}, 2012, 2},
        {"state 4", 1, true, 0, 4, {EXEC}, 2011, 2},
    };
    for (const auto& c : cases)
    {
        SDispatchArmy d(20, 12);
        for (int nPhase = 1; nPhase <= 4; ++nPhase)
            if (nPhase != 3 || c.bWithPhase3)
                d.Phase(2010 + nPhase, 20, nPhase);
        d.a().SetArmyFormation(d.h.m_Formations.FindByID(2010 + c.nCurrentPhase));
        d.a().SetFormationType(20);
        d.a().SetSituationCode(1);
        d.a().SetPhaseState(c.nPhaseState);
        d.a().m_nReadyAnswer = c.nReady;
        d.a().RunFormationPlan();
        EXPECT_EQ(d.Kinds(), c.expected) << c.pszName;
        EXPECT_EQ(d.a().GetArmyFormation()->GetId(), c.nFormationAfter) << c.pszName;
        EXPECT_EQ(d.a().GetAIMode(), c.nAIModeAfter) << c.pszName;
        EXPECT_FALSE(d.a().IsAdvanceBlocked()) << c.pszName;
        EXPECT_GE(d.a().GetPhaseState(), 0) << c.pszName;
        for (const SPlanCall& call : d.a().m_PlanCalls)
        {
            if (call.eKind == EPlanCall::Advance)
            {
                EXPECT_EQ(call.nValue, 200) << c.pszName;
            }
            if (call.eKind == EPlanCall::Ready)
            {
                EXPECT_EQ(call.nValue, 100) << c.pszName;
            }
        }
    }
}

// A derived formation of type 91, 133 or 134 in its last phase runs no wrapper, only the support
// placement (both supports present, no band: both to the general's slot); types that have a phase
// column (103, 13) play their plan there.
TEST(PlanDispatcherTest, TheLastPhaseOf91And133And134PlacesOnlyTheSupports)
{
    for (const int32_t nType : {91, 133, 134, 13})
    {
        SDispatchArmy d(nType, 12);
        d.a().SetEngagementLevel(0.05);
        d.Phase(9000, nType, 4);
        d.a().SetArmyFormation(d.h.m_Formations.FindByID(9000));
        d.a().SetFormationType(nType);
        d.a().SetSituationCode(1);
        d.a().m_nReadyAnswer = 1;
        d.a().m_bRunOwnSteps = false;
        d.a().RunFormationPlan();
        const std::vector<SPlanCall> moves = d.a().PlanCallsOf(EPlanCall::MoveTo);
        ASSERT_GE(moves.size(), 2u) << nType;
        EXPECT_EQ(moves[moves.size() - 2].nDivision, 7) << nType;
        EXPECT_EQ(moves[moves.size() - 1].nDivision, 11) << nType;
        const Kinds kinds = d.Kinds();
        const bool bOnlySupports = kinds == Kinds{EPlanCall::Ready, EPlanCall::MoveTo, EPlanCall::MoveTo};
        EXPECT_EQ(bOnlySupports, nType != 13) << nType;
    }
}

// An army without a current formation goes to AI mode 1 (logged) instead of playing.
TEST(PlanDispatcherTest, NoCurrentFormationHandsTheArmyToModeOne)
{
    SDispatchArmy d(13, 12);
    d.a().SetArmyFormation(nullptr);
    d.a().RunFormationPlan();
    EXPECT_EQ(d.Kinds(), Kinds{GIVE_UP});
    EXPECT_EQ(d.a().GetAIMode(), 1);
    EXPECT_FALSE(d.a().IsAdvanceBlocked());
}

// ---- the support divisions ------------------------------------------------------------------------------

namespace
{
// An army in formation 13 whose divisions 0..11 stand in battle and whose supports (7, 11) carry the
// role flags given; the engagement level and the eagerness (temperament) as given.
struct SSupportArmy : SDispatchArmy
{
    SSupportArmy(double dEngagement, int nEagerness, uint32_t nFlags7 = 0, uint32_t nFlags11 = 0)
        : SDispatchArmy(13, 12)
    {
        a().SetEngagementLevel(dEngagement);
        a().SetTemperament(nEagerness);
        Support(7)->SetRoleFlags(nFlags7);
        Support(11)->SetRoleFlags(nFlags11);
    }
    CDivision* Support(int n) { return a().GetDivisions().FindByNumber(n, false, false); }
    std::vector<SPlanCall> Place(int32_t nSituation)
    {
        a().SetSituationCode(nSituation);
        a().ClearCalls();
        a().PlaceSupportDivisions();
        return a().m_PlanCalls;
    }
    SPlanCall Move(int nDivision, int nSlot, int nLateral, int nForward, int nSide, int nClearance, int nType)
    {
        return PlanMoveTo(nDivision, nSide, a().GetPlanSlotTarget(nSlot, nLateral, nForward), nClearance, 0, nType,
                          false);
    }
};
} // namespace

// Both supports by the situation's row (0x2b2 first: 32 takes it), or both to the general's slot
// without a band, 7 with clearance 400 and 11 with 600; nothing below an engagement level of 0.05.
TEST(SupportDivisionsTest, BothSupportsByTheSituationsRow)
{
    {
        SSupportArmy s(0.049, 1);
        EXPECT_TRUE(s.Place(1).empty());
    }
    SSupportArmy s(0.05, 1);
    EXPECT_EQ(s.Place(1), (std::vector<SPlanCall>{s.Move(7, 0, 0, 0, 1, 400, 2), s.Move(11, 0, 0, 0, 1, 600, 2)}));
    for (const int32_t nSituation : {32, 128, 512})
        EXPECT_EQ(s.Place(nSituation),
                  (std::vector<SPlanCall>{s.Move(7, 3, -200, 100, 0, 600, 2), s.Move(11, 3, 0, 200, 0, 600, 2)}))
            << nSituation;
    for (const int32_t nSituation : {64, 256})
        EXPECT_EQ(s.Place(nSituation),
                  (std::vector<SPlanCall>{s.Move(7, 2, 200, 100, 2, 600, 2), s.Move(11, 2, 0, 200, 2, 600, 2)}))
            << nSituation;
    EXPECT_EQ(s.Place(4), (std::vector<SPlanCall>{s.Move(7, 4, 0, 200, 1, 600, 2), s.Move(11, 8, 0, 200, 1, 600, 2)}));
}

// Division 7 with role flag 256 (or out of battle) leaves 11 as the only support: at eagerness 1 it holds
// a slot by the band, or goes to the general's slot with order type 1 without one.
TEST(SupportDivisionsTest, OneSupportAtEagernessOneHoldsASlot)
{
    SSupportArmy s(0.05, 1, 256, 0);
    s.Support(11)->SetRoleFlags(CArmy::ROLE_TASK);
    EXPECT_EQ(s.Place(1), std::vector<SPlanCall>{s.Move(11, 0, 0, 0, 1, 600, 1)});
    EXPECT_EQ(s.Support(11)->GetRoleFlags() & CArmy::ROLE_TASK, 0u);
    EXPECT_EQ(s.Place(128), std::vector<SPlanCall>{s.Move(11, 3, 0, 200, 0, 600, 2)});
    EXPECT_EQ(s.Place(64), std::vector<SPlanCall>{s.Move(11, 2, 0, 200, 2, 600, 2)});
    EXPECT_EQ(s.Place(4), std::vector<SPlanCall>{s.Move(11, 1, 0, 200, 1, 600, 2)});
    SSupportArmy out(0.05, 1);
    out.Support(11)->SetOutOfBattle(true);
    EXPECT_EQ(out.Place(1), std::vector<SPlanCall>{out.Move(7, 0, 0, 0, 1, 600, 1)});
}

// Eagerness 2 in a rows 4-5 band: the band picker's target (the strongest there) before the weakest of
// zone 8; without any enemy an advance to the attack point.
TEST(SupportDivisionsTest, EagernessTwoTakesTheBandPickersTargetFirst)
{
    SSupportArmy s(0.05, 2, 0, 1);
    s.h.Place(s.h.m_pEnemy, 3, s.a().GetSector(4, 3).GetCenter(), 8);
    s.h.Place(s.h.m_pEnemy, 4, s.a().GetSector(4, 2).GetCenter(), 2);
    s.h.Place(s.h.m_pEnemy, 5, s.a().GetSector(2, 3).GetCenter(), 1);
    EXPECT_EQ(s.Place(128), std::vector<SPlanCall>{PlanToDivision(7, 3, 1)});
    SSupportArmy none(0.05, 2, 0, 1);
    const std::vector<SPlanCall> calls = none.Place(128);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].eKind, EPlanCall::AdvanceTo);
    EXPECT_EQ(calls[0].nDivision, 7);
    EXPECT_EQ(calls[0].nMode, 1);
    EXPECT_EQ(calls[0].nType, 1);
}

// Eagerness 3 with no enemy to hunt drops to 2 and orders nothing; the next call plays eagerness 2.
TEST(SupportDivisionsTest, EagernessThreeWithNobodyToHuntBecomesTwo)
{
    SSupportArmy s(0.05, 3, 0, 1);
    EXPECT_TRUE(s.Place(128).empty());
    EXPECT_EQ(s.a().GetTemperament(), 2);
    EXPECT_EQ(s.a().GetSupportTargetArmy(), -1);
    EXPECT_EQ(s.Place(128).size(), 1u);
}

// Eagerness 3 hunts the weakest enemy and keeps it: attacked (type 1) below 499.5, else type 2; the
// support keeps only its task flag; the target that leaves the battle is let go (task flag cleared,
// nothing ordered) and another is chosen on a later call.
TEST(SupportDivisionsTest, EagernessThreeHuntsAndKeepsItsTarget)
{
    for (const int nDistance : {499, 500})
    {
        SSupportArmy s(0.05, 3, 0, 1);
        CDivision* pSupport = s.Support(7);
        pSupport->SetRoleFlags(CArmy::ROLE_TASK | 0x20);
        CDivision* pTarget = s.h.Place(s.h.m_pEnemy, 6, pSupport->GetPosition() + CPt2i(nDistance, 0), 1);
        ASSERT_EQ(WLIB_GetDistance(pSupport->GetPosition(), pTarget->GetPosition()), nDistance);
        EXPECT_EQ(s.Place(4), std::vector<SPlanCall>{PlanToDivision(7, 6, nDistance < 500 ? 1 : 2)}) << nDistance;
        EXPECT_EQ(s.a().GetSupportTargetArmy(), 1);
        EXPECT_EQ(s.a().GetSupportTargetNumber(), 6);
        EXPECT_EQ(pSupport->GetRoleFlags(), CArmy::ROLE_TASK);
        // A weaker enemy appears: the kept target stays.
        s.h.Place(s.h.m_pEnemy, 8, pSupport->GetPosition() + CPt2i(0, 700), 1);
        EXPECT_EQ(s.Place(4)[0].nTarget, 6);
        pTarget->SetOutOfBattle(true);
        EXPECT_TRUE(s.Place(4).empty());
        EXPECT_EQ(s.a().GetSupportTargetArmy(), -1);
        EXPECT_EQ(pSupport->GetRoleFlags() & CArmy::ROLE_TASK, 0u);
        EXPECT_EQ(s.Place(4)[0].nTarget, 8);
    }
}

// A kept target that no longer exists (its army holds no division of that number any more) is let go as
// one out of the battle: no order, the task flag cleared, and another is chosen on a later call.
TEST(SupportDivisionsTest, AKeptTargetThatNoLongerExistsIsLetGo)
{
    SSupportArmy s(0.05, 3, 0, 1);
    CDivision* pSupport = s.Support(7);
    pSupport->SetRoleFlags(CArmy::ROLE_TASK | 0x20);
    CDivision* pTarget = s.h.Place(s.h.m_pEnemy, 6, pSupport->GetPosition() + CPt2i(2000, 0), 1);
    ASSERT_EQ(s.Place(4).size(), 1u);
    ASSERT_EQ(s.a().GetSupportTargetNumber(), 6);
    CDivList& enemies = s.h.m_pEnemy->GetDivisions();
    ASSERT_EQ(enemies.Remove(pTarget), pTarget);
    EXPECT_TRUE(s.Place(4).empty());
    EXPECT_EQ(s.a().GetSupportTargetArmy(), -1);
    EXPECT_EQ(s.a().GetSupportTargetNumber(), -1);
    EXPECT_EQ(pSupport->GetRoleFlags() & CArmy::ROLE_TASK, 0u);
    s.h.Place(s.h.m_pEnemy, 8, pSupport->GetPosition() + CPt2i(0, 700), 1);
    EXPECT_EQ(s.Place(4)[0].nTarget, 8);
    enemies.Add(pTarget); // back in its army's list, which the field's clean-up walks
}

// The kept target is battle state: hashed, and a copied battle hunts the same enemy.
TEST(SupportDivisionsTest, TheSupportTargetIsInTheHashAndTheCopy)
{
    SSupportArmy s(0.05, 3, 0, 1);
    s.h.Place(s.h.m_pEnemy, 6, s.Support(7)->GetPosition() + CPt2i(2000, 0), 1);
    const uint64_t nBefore = SIMSTATE_Hash(static_cast<const CArmy&>(s.a()));
    s.Place(4);
    ASSERT_EQ(s.a().GetSupportTargetNumber(), 6);
    EXPECT_NE(SIMSTATE_Hash(static_cast<const CArmy&>(s.a())), nBefore);

    SSupportArmy other(0.05, 3, 0, 1);
    other.h.Place(other.h.m_pEnemy, 6, other.Support(7)->GetPosition() + CPt2i(2000, 0), 1);
    CSimRefs refs(other.h.m_Field, s.h.m_Field);
    CSimCopy copy(refs);
    CArmy::VisitSimState(copy, static_cast<CArmy&>(other.a()), static_cast<const CArmy&>(s.a()));
    EXPECT_EQ(other.a().GetSupportTargetArmy(), 1);
    EXPECT_EQ(other.a().GetSupportTargetNumber(), 6);
}

// ---- the executors of types 19 and 24 ---------------------------------------------------------------------

namespace
{
// Situation 128 commits slots 3, 6 and 10 against the rows 4-5 target; only division 3 is present, far
// from the enemy army (no close quarters), at the offset from the target; its kind as given.
struct SExecutorArmy
{
    SExecutorArmy(int nKind, int nEagerness, CPt2i offset)
    {
        h.AddFormation(24);
        h.Stand(24);
        h.m_General.StoreUnitType(nKind);
        pTarget = h.Place(h.m_pEnemy, 5, h.m_pArmy->GetSector(4, 7).GetCenter(), 4);
        pOwn = h.Place(h.m_pArmy, 3, pTarget->GetPosition() + offset, 4);
        h.m_pArmy->SetTemperament(nEagerness);
        h.m_pArmy->SetSituationCode(128);
    }
    CPlanHarness h;
    CDivision* pTarget = nullptr;
    CDivision* pOwn = nullptr;
};
} // namespace

// Type 24 attacks a target already within 800 (1200 for a division of kind 2 of an army of eagerness
// above 2); at the radius itself it moves on it (type 2), as the shared executor always does.
TEST(PlanExecutorVariantsTest, Type24ChoosesTheOrderTypeByDistance)
{
    const struct
    {
        int nKind;
        int nEagerness;
        int nDistance;
        int nType24;
    } cases[] = {
        {2, 3, 1000, 1}, {2, 2, 1000, 2}, {2, 1, 1000, 2}, {1, 3, 1000, 2}, {1, 3, 799, 1},
        {1, 3, 800, 2},  {2, 5, 1199, 1}, {2, 4, 1200, 2}, {2, 2, 800, 2},
    };
    for (const auto& c : cases)
    {
        for (const bool bType24 : {false, true})
        {
            SExecutorArmy e(c.nKind, c.nEagerness, CPt2i(0, -c.nDistance));
            ASSERT_EQ(e.pOwn->GetKind(), c.nKind);
            ASSERT_EQ(WLIB_GetDistance(e.pOwn->GetPosition(), e.pTarget->GetPosition()), c.nDistance);
            if (bType24)
                e.h.m_pArmy->ExecuteFormationPlanType24();
            else
                e.h.m_pArmy->ExecuteFormationPlan();
            EXPECT_EQ(e.h.m_pArmy->PlanCallsOf(EPlanCall::ToDivision),
                      std::vector<SPlanCall>{PlanToDivision(3, 5, bType24 ? c.nType24 : 2)})
                << c.nKind << " " << c.nEagerness << " " << c.nDistance << " " << bType24;
        }
    }
}

// Type 19 places exactly as the shared executor in situations 1024 and 2048 (forward offsets included)
// and in the non-band situations; in the band situations its slot orders carry no forward offset.
TEST(PlanExecutorVariantsTest, Type19DiffersOnlyInTheBandSituationsSlotOrders)
{
    for (const int32_t nSituation : {1024, 2048, 1, 4, 64, 128, 256, 512})
    {
        std::vector<SPlanCall> calls[2];
        for (int v = 0; v < 2; ++v)
        {
            CPlanHarness h;
            h.AddFormation(19);
            h.Stand(19);
            h.Place(h.m_pEnemy, 1, h.m_pArmy->GetSector(2, 8).GetCenter(), 4);
            h.Place(h.m_pEnemy, 2, h.m_pArmy->GetSector(0, 8).GetCenter(), 4);
            h.Place(h.m_pEnemy, 4, h.m_pArmy->GetSector(5, 8).GetCenter(), 4);
            for (int n = 0; n <= 11; ++n)
                h.Place(h.m_pArmy, n, CPt2i(600 + 100 * n, 1000 + 600 * n), 4);
            h.m_pArmy->SetSituationCode(nSituation);
            if (v == 0)
                h.m_pArmy->ExecuteFormationPlan();
            else
                h.m_pArmy->ExecuteFormationPlanType19();
            calls[v] = h.m_pArmy->PlanCallsOf(EPlanCall::AdvanceTo);
            if (v == 0 || nSituation == 1024 || nSituation == 2048 || nSituation == 1)
                continue;
            // In a band situation every slot order of type 19 goes to a slot point without a forward
            // offset, with the common table's order type for that slot.
            EXPECT_FALSE(calls[1].empty()) << nSituation;
            for (const SPlanCall& c : calls[1])
            {
                bool bSlotPoint = false;
                for (const auto& [nSlot, nType] : {std::pair{4, 128}, {1, 512}, {8, 512}, {6, 128}, {10, 512},
                                                  {3, 512}, {2, 128}, {9, 512}, {5, 512}})
                    bSlotPoint =
                        bSlotPoint || (c.point == h.m_pArmy->GetPlanSlotTarget(nSlot, 0, 0) && c.nType == nType);
                EXPECT_TRUE(bSlotPoint) << nSituation << " " << c;
            }
        }
        if (nSituation == 1024 || nSituation == 2048 || nSituation == 1)
        {
            EXPECT_EQ(calls[1], calls[0]) << nSituation;
        }
    }
}
