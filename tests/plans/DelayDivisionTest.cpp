// The delay division (number 23; 24 likewise) of a computer army never enters the field: the set-up gives
// it the arrival frame -2 and it only weighs in the contest of the reinforcements. It is not out of the
// battle, so it counts wherever the divisions in battle are counted (the dispatcher's give-up count, an
// army's defeat), but it is never on the field: an army left with nothing else has no division on the
// field and no leader up, leaves the battle at its next update, and a battle against it is over.
#include "support/PlanHarness.h"

#include "battle/BattleOutcome.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/DivList.h"

#include <gtest/gtest.h>

namespace
{
constexpr int NEVER_ENTERS = -2;

// The harness army in root formation nType with the field divisions 0.. and the delay division 23.
struct SDelayArmy
{
    SDelayArmy(int32_t nType, int nFieldDivisions)
    {
        h.Stand(nType);
        for (int n = 0; n < nFieldDivisions; ++n)
            h.Place(h.m_pArmy, n, CPt2i(600 + 100 * n, 1000 + 300 * n), 4);
        pDelay = h.Place(h.m_pArmy, 23, CPt2i(200, 4480), 4, NEVER_ENTERS);
        h.Place(h.m_pEnemy, 0, CPt2i(8000, 4480), 4);
        a().m_bRunExecutor = false;
        a().SetEngagementLevel(0.0);
        a().SetEngaged(true);
    }
    COrderRecordingArmy& a() { return *h.m_pArmy; }
    CPlanHarness h;
    CDivision* pDelay = nullptr;
};
} // namespace

// The give-up count takes the delay division as in battle: five field divisions and the delay division
// keep a plan that five alone give up (type 13: below six; the opening type 133: below three).
TEST(DelayDivisionTest, TheDelayDivisionCountsForTheGiveUp)
{
    const struct
    {
        int32_t nType;
        int nFieldDivisions;
        bool bDelayOut; // the delay division out of the battle (pre-battle losses)
        bool bGivesUp;
    } cases[] = {
        {13, 5, false, false}, {13, 5, true, true}, {13, 4, false, true}, {133, 2, false, false}, {133, 1, false, true},
    };
    for (const auto& c : cases)
    {
        SDelayArmy d(c.nType, c.nFieldDivisions);
        d.pDelay->SetOutOfBattle(c.bDelayOut);
        d.a().SetSituationCode(1);
        d.a().RunFormationPlan();
        EXPECT_EQ(d.a().GetAIMode(), c.bGivesUp ? 1 : 2) << c.nType << " " << c.nFieldDivisions << " " << c.bDelayOut;
        EXPECT_EQ(d.a().IsAdvanceBlocked(), c.bGivesUp) << c.nType << " " << c.nFieldDivisions;
        EXPECT_EQ(d.pDelay->GetArrivalFrame(), NEVER_ENTERS); // the plan never brings it in
    }
}

// An army whose field divisions are all out of the battle and which keeps only its delay division is not
// defeated (a division is left in the battle), but it is no longer present: its update finds no division
// on the field and no leader up, so a battle against it is over, with a local army on either side and
// without one. While a field division is still in the battle the army stays.
TEST(DelayDivisionTest, AnArmyLeftWithItsDelayDivisionLeavesTheBattle)
{
    for (const bool bFieldDivisionOut : {false, true})
    {
        SDelayArmy d(13, 1);
        d.h.m_Context.nBattleFrame = 1; // no think tick of either army in this update
        if (bFieldDivisionOut)
        {
            // Its last battalion destroyed, as in a battle: every figure gone, the division out.
            CDivision* pField = d.a().GetDivisions().FindByNumber(0, false, false);
            for (CBattalion* pBattalion : pField->GetBattalions())
                for (CUnit* pUnit : pBattalion->GetUnits())
                {
                    pUnit->SetActive(false);
                    pUnit->SetPresent(false);
                }
            pField->SetOutOfBattle(true);
        }
        d.a().Action();
        EXPECT_FALSE(BATTLE_IsArmyDefeated(d.a())) << bFieldDivisionOut;
        EXPECT_EQ(d.a().IsActive(), !bFieldDivisionOut);
        EXPECT_EQ(d.pDelay->GetArrivalFrame(), NEVER_ENTERS);
        const EBattleEndCheck eOver = bFieldDivisionOut ? BATTLE_CHECK_OVER : BATTLE_CHECK_RUNNING;
        EXPECT_EQ(BATTLE_CheckEnd(d.h.m_Field, -1), eOver) << bFieldDivisionOut;
        EXPECT_EQ(BATTLE_CheckEnd(d.h.m_Field, 0), eOver) << bFieldDivisionOut;
        EXPECT_EQ(BATTLE_CheckEnd(d.h.m_Field, 1), eOver) << bFieldDivisionOut;
    }
}
