// The arithmetic of recruitment: choosing a unit type and a count from a city's reserves or with gold,
// and applying an accepted plan.
#include "support/CampaignRulesFixture.h"

#include "campaign/CastleRules.h"
#include "campaign/RecruitmentPlan.h"

#include <gtest/gtest.h>

using rules::World;

namespace
{
constexpr int32_t LIGHT = 0, HEAVY = 1, CAVALRY = 2, ARCHERS = 4, ELEPHANTS = 6, SHIPS = 8;

struct GeneralInCity
{
    World w{-270, 4};
    CCastle* city = nullptr;
    CPerson* general = nullptr;

    GeneralInCity(int32_t type, int32_t soldiers)
    {
        CNation* n = w.AddNation(1);
        city = w.AddCity(1, n, true);
        city->SetStoredCivilization(1);
        general = w.AddPerson(city, PERSON_JOB_OFFICER, 30);
        general->SetUnitType(type);
        general->SetSoldierCount(soldiers);
    }
    void SetReserve(int32_t type, int32_t count) { city->GetResources().SetReserveCount(type, count); }
};

TEST(RecruitmentPlan, ChangingTheUnitTypeFromTheReserveKeepsTheFillRatio)
{
    // Heavy infantry 50 of 80 (F = 0.625), ten cavalry in reserve: 49 go back, min(25 - 1, 10) come.
    GeneralInCity t(HEAVY, 50);
    t.SetReserve(HEAVY, 100);
    t.SetReserve(CAVALRY, 10);
    SRecruitmentPlan plan = SRecruitmentPlan::FromReserve(*t.general, *t.city);
    EXPECT_DOUBLE_EQ(plan.dFill, 0.625);
    EXPECT_EQ(plan.ChangeUnitTypeFromReserve(CAVALRY), ERecruitmentChange::CHANGED);
    EXPECT_EQ(plan.nType, CAVALRY);
    EXPECT_EQ(plan.nCount, 11);
    EXPECT_EQ(plan.Reserve(CAVALRY), 0);
    EXPECT_EQ(plan.Reserve(HEAVY), 149);
    // Nothing reaches the campaign before the plan is applied.
    EXPECT_EQ(t.general->GetUnitType(), HEAVY);
    EXPECT_EQ(t.city->GetReserveCount(CAVALRY), 10);

    CAMPAIGN_ApplyRecruitment(plan, *t.general, t.city, nullptr);
    EXPECT_EQ(t.general->GetUnitType(), CAVALRY);
    EXPECT_EQ(t.general->GetSoldierCount(), 11);
    EXPECT_EQ(t.city->GetReserveCount(CAVALRY), 0);
    EXPECT_EQ(t.city->GetReserveCount(HEAVY), 149);
}

TEST(RecruitmentPlan, ElephantsOrShipsWithNoneInReserveAreNotAllowed)
{
    for (int32_t type : {ELEPHANTS, SHIPS})
    {
        GeneralInCity t(LIGHT, 30);
        t.SetReserve(LIGHT, 5);
        SRecruitmentPlan plan = SRecruitmentPlan::FromReserve(*t.general, *t.city);
        const SRecruitmentPlan before = plan;
        EXPECT_EQ(plan.ChangeUnitTypeFromReserve(type), ERecruitmentChange::NOT_ALLOWED) << type;
        EXPECT_EQ(plan.nType, before.nType);
        EXPECT_EQ(plan.nCount, before.nCount);
        EXPECT_EQ(plan.reserve, before.reserve);
    }
}

TEST(RecruitmentPlan, TheReserveCountIsBoundByTheDivisionSizeAndTheReserve)
{
    GeneralInCity t(CAVALRY, 10);
    t.SetReserve(CAVALRY, 1000);
    SRecruitmentPlan plan = SRecruitmentPlan::FromReserve(*t.general, *t.city);
    EXPECT_FALSE(plan.TakeFromReserve(80)); // cavalry divisions hold 40
    EXPECT_EQ(plan.GetMaxReserveCount(), 40);
    EXPECT_TRUE(plan.TakeFromReserve(plan.GetMaxReserveCount()));
    EXPECT_EQ(plan.nCount, 40);
    EXPECT_EQ(plan.Reserve(CAVALRY), 970);

    GeneralInCity few(ARCHERS, 10);
    few.SetReserve(ARCHERS, 5);
    SRecruitmentPlan small = SRecruitmentPlan::FromReserve(*few.general, *few.city);
    EXPECT_FALSE(small.TakeFromReserve(16));
    EXPECT_EQ(small.GetMaxReserveCount(), 15);
    EXPECT_TRUE(small.TakeFromReserve(3)); // fewer: the rest goes back
    EXPECT_EQ(small.Reserve(ARCHERS), 12);
}

TEST(RecruitmentPlan, BuyingRefundsTheCurrentSoldiersAndStopsAtWhatTheGoldPays)
{
    // Light infantry at 4 a soldier (a civilisation outside the tables pays 4), N = 10, G = 100.
    GeneralInCity t(LIGHT, 10);
    int32_t purse = 100;
    SRecruitmentPlan plan = SRecruitmentPlan::Buying(*t.general, &purse, 0);
    ASSERT_EQ(plan.Price(LIGHT), 4);
    EXPECT_FALSE(plan.BuyCount(36, true));
    EXPECT_EQ(plan.nGold, 100);
    EXPECT_EQ(plan.GetMaxAffordableCount(true), 35);
    EXPECT_TRUE(plan.BuyCount(35, true)); // 40 back, 140 paid
    EXPECT_EQ(plan.nGold, 0);
    EXPECT_EQ(plan.nCount, 35);
    EXPECT_FALSE(plan.BuyCount(0, true));
    EXPECT_FALSE(plan.BuyCount(81, true));

    CAMPAIGN_ApplyRecruitment(plan, *t.general, nullptr, &purse);
    EXPECT_EQ(purse, 0);
    EXPECT_EQ(t.general->GetSoldierCount(), 35);
}

TEST(RecruitmentPlan, ANullPurseReadsNothingAndIsNotWritten)
{
    GeneralInCity t(LIGHT, 1);
    SRecruitmentPlan plan = SRecruitmentPlan::Buying(*t.general, nullptr, 0);
    EXPECT_EQ(plan.nGold, 0);
    EXPECT_EQ(plan.GetMaxAffordableCount(true), 1);               // only what the refund pays
    CAMPAIGN_ApplyRecruitment(plan, *t.general, t.city, nullptr); // no purse to write: no crash
    EXPECT_EQ(t.general->GetSoldierCount(), 1);
}

TEST(RecruitmentPlan, ChangingTheTypeBuyingPaysTheDifferenceOrChangesNothing)
{
    GeneralInCity t(LIGHT, 40); // half a division
    int32_t purse = 0;
    SRecruitmentPlan plan = SRecruitmentPlan::Buying(*t.general, &purse, 0);
    // Cavalry: round(40 x 0.5) = 20 at 4 each costs 80, the 40 light infantry give back 160.
    EXPECT_EQ(plan.ChangeUnitTypeBuying(CAVALRY), ERecruitmentChange::CHANGED);
    EXPECT_EQ(plan.nType, CAVALRY);
    EXPECT_EQ(plan.nCount, 20);
    EXPECT_EQ(plan.nGold, 80);
    // Back to 40 light infantry costs 160 against 80 returned: 80 more, which the purse has.
    EXPECT_EQ(plan.ChangeUnitTypeBuying(LIGHT), ERecruitmentChange::CHANGED);
    EXPECT_EQ(plan.nGold, 0);
    plan.nGold = -1; // nothing to pay with
    EXPECT_EQ(plan.ChangeUnitTypeBuying(HEAVY), ERecruitmentChange::REFUSED);
    EXPECT_EQ(plan.nType, LIGHT);
    EXPECT_EQ(plan.nCount, 40);
}

TEST(RecruitmentPlan, AnUnknownTypeTakesTheFirstReserveIndex)
{
    EXPECT_EQ(RECRUITMENT_ReserveIndex(3), 0);
    EXPECT_EQ(RECRUITMENT_ReserveIndex(SHIPS), 5);
    EXPECT_EQ(RECRUITMENT_ReserveIndex(ARCHERS), 2);
}

} // namespace
