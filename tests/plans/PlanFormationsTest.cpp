// The army formations of the planned types: added after a formation 1, which stays first, one of every
// planned type; no two slots' divisions stand on each other.
#include "army/ArmyFormation.h"
#include "army/Army.h"
#include "plans/PlanFormations.h"

#include "support/PlanHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

namespace
{
// As the sample set is made: its formation 1 first, then every other planned type after it.
TEST(PlanFormationsTest, FormationOneStaysFirstAndEveryPlannedTypeFollows)
{
    CArmyFormationList list;
    list.Add(new CArmyFormation(1));
    PLAN_AddArmyFormations(list);
    ASSERT_NE(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetFirst()->GetId(), 1);
    EXPECT_EQ(list.GetCount(), static_cast<int>(std::size(PLAN_FORMATION_TYPES) + std::size(PLAN_SPECIAL_FORMATION_TYPES) +
                                                std::size(PLAN_PHASE_FORMATIONS)));
    for (int32_t nType : PLAN_FORMATION_TYPES)
    {
        const CArmyFormation* p = list.FindByID(nType);
        ASSERT_NE(p, nullptr) << nType;
        EXPECT_EQ(list.GetType(p), nType);
        EXPECT_TRUE(CArmy::HasFormationPlan(nType));
        for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
            EXPECT_EQ(p->GetSlotDivFormationId(i), 1) << nType;
    }
    list.Clear(true);
}

// A division in line stands about 2,000 across and 330 deep with cavalry: slots of one column stand at
// least 400 apart along the facing, slots of different columns at least 2,050 apart across it.
TEST(PlanFormationsTest, NoTwoSlotsOverlap)
{
    CArmyFormationList list;
    PLAN_AddArmyFormations(list);
    for (const CArmyFormation* p : list)
        for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
            for (int j = i + 1; j < ARMY_FORMATION_SLOTS; ++j)
            {
                const CPt2i a = p->GetSlotPosition(i, COrientation(), 1.0f);
                const CPt2i b = p->GetSlotPosition(j, COrientation(), 1.0f);
                EXPECT_TRUE(std::abs(a.x - b.x) >= 2050 || std::abs(a.y - b.y) >= 400)
                    << p->GetId() << ": slots " << i << " and " << j;
            }
    list.Clear(true);
}

// Every special type stands as a root formation of its own; formation 103's phase formations derive
// from it, each in its executor's category with its phase.
TEST(PlanFormationsTest, EverySpecialTypeAndThePhaseFormationsOf103)
{
    CArmyFormationList list;
    list.Add(new CArmyFormation(1));
    PLAN_AddArmyFormations(list);
    EXPECT_EQ(list.GetFirst()->GetId(), 1);
    for (int32_t nType : PLAN_SPECIAL_FORMATION_TYPES)
    {
        const CArmyFormation* p = list.FindByID(nType);
        ASSERT_NE(p, nullptr) << nType;
        EXPECT_EQ(list.GetType(p), nType);
    }
    EXPECT_EQ(list.FindByID(-990), nullptr);
    for (const SPlanPhaseFormation& phase : PLAN_PHASE_FORMATIONS)
    {
        const CArmyFormation* p = list.FindByID(phase.nId);
        ASSERT_NE(p, nullptr) << phase.nId;
        EXPECT_EQ(list.GetType(p), phase.nBase);
        EXPECT_EQ(p->GetPhase(), phase.nPhase);
        EXPECT_EQ(p->GetCategoryMask(), phase.nCategory);
    }
    list.Clear(true);
}

// On the sample formations the band executors enter their phase-2 formations from the root, and the
// centre executor walks phases 2, 3 and 4 and ends in phase state 3.
TEST(PlanFormationsTest, TheExecutorsWalkThePhaseFormationsOf103)
{
    CPlanHarness h;
    PLAN_AddArmyFormations(h.m_Formations);
    CArmy& a = *h.m_pArmy;
    h.m_pArmy->m_nReadyAnswer = 1;
    h.m_pArmy->m_bRunSlotExecutors = true;
    const struct
    {
        void (CArmy::*pRun)();
        int32_t nEntered;
    } bands[] = {{&CArmy::SpecialAdvanceSlots3610, 1031}, {&CArmy::SpecialAdvanceSlots259, 1032}};
    for (const auto& band : bands)
    {
        h.Stand(103);
        a.SetPhaseState(1);
        (a.*band.pRun)();
        EXPECT_EQ(a.GetArmyFormation()->GetId(), band.nEntered);
        EXPECT_EQ(a.GetPhaseState(), 2);
    }
    h.Stand(103);
    a.SetPhaseState(1);
    std::vector<int32_t> walked;
    for (int nStep = 0; nStep < 6 && a.GetPhaseState() != 3; ++nStep)
    {
        a.SpecialAdvanceSlots148();
        walked.push_back(a.GetArmyFormation()->GetId());
    }
    EXPECT_EQ(walked, (std::vector<int32_t>{1033, 1034, 1035, 1035}));
    EXPECT_EQ(a.GetPhaseState(), 3);
}
} // namespace

// On the sample formations the dispatcher walks the phase formations of 16, 19, 20 and 23 in situation
// 128's category: phase 0, 2, 3, 4, then plays the type's plan in phase 4.
TEST(PlanFormationsTest, TheDispatcherWalksTheSamplePhaseFormations)
{
    for (const int32_t nType : {16, 19, 20, 23})
    {
        CPlanHarness h;
        PLAN_AddArmyFormations(h.m_Formations);
        COrderRecordingArmy& a = *h.m_pArmy;
        for (int n = 0; n <= 11; ++n)
            h.Place(h.m_pArmy, n, CPt2i(600 + 100 * n, 1000 + 300 * n), 4);
        a.m_nReadyAnswer = 1;
        a.m_bRunExecutor = false;
        a.SetEngaged(true);
        a.SetEngagementLevel(0.0);
        a.SetSituationCode(128);
        ASSERT_EQ(a.GetFormationCategoryMask(), 0x20000u);
        h.Stand(nType * 100);
        for (const int nPhase : {2, 3, 4})
        {
            a.RunFormationPlan();
            EXPECT_EQ(a.GetArmyFormation()->GetId(), nType * 100 + nPhase) << nType;
        }
        a.ClearCalls();
        a.RunFormationPlan();
        EXPECT_EQ(a.GetArmyFormation()->GetId(), nType * 100 + 4) << nType;
        EXPECT_EQ(a.PlanCallsOf(EPlanCall::Execute).size(), 1u) << nType;
        EXPECT_EQ(a.GetAIMode(), 2) << nType;
    }
}
