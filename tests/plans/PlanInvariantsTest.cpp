// The plans' runner check: every division a plan step commits is live (in battle, with present
// figures) and the army's own. A broken commitment is counted and named by the check; the executor's
// committed slots pass it by construction, also when slot divisions are out of battle.
#include "support/PlanHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
const char* const COMMIT_RULE = "every committed division is live and its own";

struct SCommitCase
{
    const char* pszName;
    bool bEnemys;      // the enemy army's division
    bool bOutOfBattle; // out of battle
    bool bPresent;     // with present figures
    int nFaults;
};

const SCommitCase COMMIT_CASES[] = {
    {"own, live", false, false, true, 0},
    {"own, out of battle", false, true, true, 1},
    {"own, no present figures", false, false, false, 1},
    {"the enemy's, live", true, false, true, 1},
};
} // namespace

TEST(PlanInvariantsTest, ACommittedDivisionMustBeLiveAndTheArmysOwn)
{
    for (const SCommitCase& c : COMMIT_CASES)
    {
        CPlanHarness h;
        h.Stand(1);
        CDivision* d = h.Place(c.bEnemys ? h.m_pEnemy : h.m_pArmy, 4, CPt2i(2000, 2000));
        d->SetOutOfBattle(c.bOutOfBattle);
        d->SetHasPresentUnits(c.bPresent);
        EXPECT_EQ(ARMY_CheckPlanInvariants(h.m_Field), "") << c.pszName;
        CDivList committed;
        committed.Add(d);
        h.m_pArmy->NoteCommittedDivisions(committed);
        EXPECT_EQ(h.m_pArmy->GetPlanCommitFaults(), c.nFaults) << c.pszName;
        EXPECT_EQ(ARMY_CheckPlanInvariants(h.m_Field), c.nFaults == 0 ? "" : COMMIT_RULE) << c.pszName;
    }
}

// The executor commits its slots by number, skipping those out of battle: a situation-4 step with
// every other slot division out of battle commits only live ones.
TEST(PlanInvariantsTest, TheExecutorCommitsOnlyLiveDivisionsOfItsOwn)
{
    CPlanHarness h;
    CArmy& a = *h.m_pArmy;
    h.Stand(1);
    h.Place(h.m_pEnemy, 1, a.GetSector(2, 8).GetCenter(), 4);
    h.Place(h.m_pEnemy, 5, a.GetSector(2, 7).GetCenter(), 4); // the enemy's own slot numbers too
    for (int n = 0; n <= 11; ++n)
        h.Place(h.m_pArmy, n, CPt2i(600 + 100 * n, 1000 + 600 * n), 4)->SetOutOfBattle(n % 2 == 1);
    a.SetSituationCode(4);
    a.ExecuteFormationPlan();
    EXPECT_FALSE(h.m_pArmy->PlanCallsOf(EPlanCall::ToDivision).empty());
    EXPECT_EQ(a.GetPlanCommitFaults(), 0);
    EXPECT_EQ(ARMY_CheckPlanInvariants(h.m_Field), "");
}

// While a special wrapper runs, an order to another army's division is refused and counted, and the
// check names the rule; the army's own divisions, and any order outside a special wrapper, pass.
TEST(PlanInvariantsTest, NoSpecialWrapperOrdersADivisionOfAnotherArmy)
{
    for (const bool bInSpecialPlan : {false, true})
    {
        CPlanHarness h;
        COrderRecordingArmy& a = *h.m_pArmy;
        a.m_bPassOn = true;
        a.m_bPassOnPlanCalls = true;
        h.Stand(-999);
        CDivision* own = h.Place(h.m_pArmy, 4, CPt2i(2000, 2000));
        CDivision* enemy = h.Place(h.m_pEnemy, 4, CPt2i(4000, 2000));
        {
            std::optional<CArmy::CSpecialPlanScope> scope;
            if (bInSpecialPlan)
                scope.emplace(a);
            a.OrderDivision(own, 2, CPt2i(2500, 2000), CArmy::ROLE_TASK, 0, false, 50, 0);
            a.OrderDivision(enemy, 2, CPt2i(2500, 2000), CArmy::ROLE_TASK, 0, false, 50, 0);
            a.ReissueDivisionOrder(enemy, 1);
        }
        EXPECT_EQ(a.GetForeignOrderFaults(), bInSpecialPlan ? 2 : 0);
        EXPECT_EQ(ARMY_CheckPlanInvariants(h.m_Field),
                  bInSpecialPlan ? "no special wrapper orders a division of another army" : "");
        // Outside the wrapper the scope is closed again.
        a.OrderDivision(enemy, 2, CPt2i(2500, 2000), CArmy::ROLE_TASK, 0, false, 50, 0);
        EXPECT_EQ(a.GetForeignOrderFaults(), bInSpecialPlan ? 2 : 0);
    }
}
