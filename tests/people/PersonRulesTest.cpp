// The persons' monthly rules: satisfaction and loyalty, joining a nation, popularity, military rank,
// the loyalty tests and rebellion, assassination and corruption.
#include "support/CampaignRulesFixture.h"

#include "base/UIntMap.h"
#include "people/PersonMemory.h"
#include "people/Reward.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

using namespace rules;

namespace
{
// A nation of n cities (the first the capital) with a ruler of honour 50 in the capital.
struct Kingdom
{
    World w;
    CNation* n = nullptr;
    std::vector<CCastle*> cities;
    CPerson* ruler = nullptr;
    // The city ids run from 10 upward and index 0 is the capital, so a test that needs someone
    // outside the capital passes a city index of 1 or more to Add.
    explicit Kingdom(int nCities = 5)
    {
        n = w.AddNation(1);
        for (int i = 0; i < nCities; ++i)
            cities.push_back(w.AddCity(10 + i, n, i == 0));
        ruler = w.AddRuler(n, cities[0], 40);
        // Add gives the same honour of 50, so ruler and subject start equal unless a test changes
        // one of them.
        ruler->m_nHonour = 50;
    }
    // An adult of that job in the city, with the figures the tests set afterwards at known values.
    CPerson* Add(int32_t nJob, int nCity = 0, int32_t nAge = 30)
    {
        // nCity indexes cities without a range check, so it must be below the nCities given to the
        // constructor. Adding a governor or prime minister here sets only the job; the tests
        // appoint him with SetGovernor or SetPostHolder as a separate step.
        CPerson* p = w.AddPerson(cities[nCity], nJob, nAge);
        p->m_nLoyalty = 50;
        p->m_nSatisfaction = 50;
        p->m_nPopularity = 0;
        p->m_nHonour = 50;
        p->m_nSusceptibility = 50;
        return p;
    }
};

// Every city of the campaign costs nCost to reach from anywhere.
struct ScopedInfluenceCost
{
    // Built from the campaign inside the World, so that World has to be constructed first and
    // destroyed last.
    rt::ScopedWorld world;
    ScopedInfluenceCost(World& w, int32_t nCost) : world(*w.c) { Set(nCost); }
    void Set(int32_t nCost)
    {
        // The cost is captured by value because the callback is used long after Set has returned.
        // A later Set replaces the cost in the middle of a test.
        world.InfluenceCost([nCost](const CCastle&, const CPt2i&) { return nCost; });
    }
};
} // namespace

// ---- satisfaction and loyalty ---------------------------------------------------------------------

TEST(PersonSatisfaction, ChildIsNeverChangedNorRemembered)
{
    Kingdom k;
    CPerson* child = k.Add(PERSON_JOB_DEPENDANT, 0, 14);
    // The amount would be large enough to show in the satisfaction, in the total of cause 3 and in
    // the history of cause 3, so the three checks together prove that nothing was written.
    child->AdjustSatisfaction(-30, 3);
    EXPECT_EQ(child->m_nSatisfaction, 50);
    EXPECT_EQ(child->GetMemory().m_anSatisfactionTotals[3], 0);
    EXPECT_TRUE(child->GetMemory().GetSatisfactionByCause(3).IsEmpty());
}

struct LoyaltyCase
{
    // Used as the suffix of the generated test name, so it must be unique within the table and
    // hold only letters, digits and underscores.
    const char* name;
    int32_t nAmount;
    int32_t nLoyalty;
    int32_t nHonour;
    int32_t nExpected;
};

class PersonLoyaltyChange : public ::testing::TestWithParam<LoyaltyCase>
{
};

// The loyalty change is provoked through AdjustSatisfaction, which passes a satisfaction change on
// to loyalty with honour deciding how strongly.
TEST_P(PersonLoyaltyChange, FollowsHonour)
{
    const LoyaltyCase& c = GetParam();
    Kingdom k;
    CPerson* p = k.Add(PERSON_JOB_OFFICER);
    p->m_nLoyalty = c.nLoyalty;
    p->m_nHonour = c.nHonour;
    p->AdjustSatisfaction(c.nAmount, 1);
    EXPECT_EQ(p->m_nLoyalty, c.nExpected);
}

// A gain stops at loyalty 75: 74 + 20 would be 94 but gives 75, and from 75 nothing is added. Low
// honour enlarges the change and high honour shrinks it: a loss of 10 costs 60 points at honour 5
// (70 to 10), 10 at honour 55 (60 to 50), 7 at honour 65 (60 to 53) and none at honour 95.
INSTANTIATE_TEST_SUITE_P(
    Table, PersonLoyaltyChange,
    ::testing::Values(LoyaltyCase{"Plus20AtLoyalty74Honour5CapsAt75", 20, 74, 5, 75},
                      LoyaltyCase{"Plus20AtLoyalty75IsIgnored", 20, 75, 5, 75},
                      LoyaltyCase{"Minus10AtHonour95Unchanged", -10, 60, 95, 60},
                      LoyaltyCase{"Minus10AtHonour55LosesTen", -10, 60, 55, 50},
                      LoyaltyCase{"Minus10AtHonour5LosesSixty", -10, 70, 5, 10},
                      LoyaltyCase{"Minus10AtHonour65LosesSevenRoundedHalfUp", -10, 60, 65, 53},
                      LoyaltyCase{"Plus10AtHonour25GainsFourteen", 10, 40, 25, 54}),
    [](const ::testing::TestParamInfo<LoyaltyCase>& i) { return std::string(i.param.name); });

TEST(PersonSatisfaction, PrimeMinistersGainRaisesTheRulersPopularity)
{
    Kingdom k(5);
    CPerson* pm = k.Add(PERSON_JOB_PRIME_MINISTER);
    // The appointment to the post is made as well as the job, so that the nation and the person
    // agree on who is prime minister before his satisfaction changes.
    k.n->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    pm->m_nSatisfaction = 80;
    pm->m_nPopularity = 600;
    k.ruler->m_nPopularity = 100;
    k.ruler->m_nSusceptibility = 50; // scaling 1.0
    pm->AdjustSatisfaction(30, 2);
    // (600 / 250) x (30 / (5 + 5)) = 6, recorded unscaled under cause 4 and added scaled by 1.0.
    EXPECT_EQ(k.ruler->GetMemory().GetPopularityByCause(4).GetLast(), 6);
    // The figure 6 comes from whole-number division, each quotient truncated first: 600 / 250 = 2
    // and 30 / 10 = 3. Exact arithmetic would give 7.2, so multiplying before dividing would
    // change the result.
    EXPECT_EQ(k.ruler->m_nPopularity, 106);
    EXPECT_EQ(pm->m_nSatisfaction, 100);
    // Satisfaction stops at 100 after a rise of only 20 from 80, but the total for the cause keeps
    // the full 30 that was asked for.
    EXPECT_EQ(pm->GetMemory().m_anSatisfactionTotals[2], 30);
}

TEST(PersonSatisfaction, LoyaltyStepsOnePointTowardSatisfaction)
{
    // A bare person without a world is enough here, since the step depends only on his own loyalty
    // and satisfaction.
    CPerson p;
    p.m_nLoyalty = 40;
    p.m_nSatisfaction = 60;
    p.UpdateLoyaltyTowardBase();
    EXPECT_EQ(p.m_nLoyalty, 41);
    p.m_nLoyalty = 70;
    p.UpdateLoyaltyTowardBase();
    EXPECT_EQ(p.m_nLoyalty, 69);
    // Equal values are the resting point: the step must not overshoot and swing around the
    // satisfaction.
    p.m_nLoyalty = 60;
    p.UpdateLoyaltyTowardBase();
    EXPECT_EQ(p.m_nLoyalty, 60);
}

// ---- joining a nation ----------------------------------------------------------------------------

struct JoinCase
{
    const char* name;
    // Any negative value leaves the throne of the new nation vacant.
    int32_t nRulerHonour; // -1: no ruler
    int32_t nHonour;
    int32_t nLoyalty;
    int32_t nSatisfaction;
};

class PersonSetNation : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(PersonSetNation, SetsLoyaltyAndSatisfaction)
{
    const JoinCase& c = GetParam();
    World w;
    CNation* home = w.AddNation(1);
    CCastle* homeCity = w.AddCity(10, home, true);
    CNation* other = w.AddNation(2);
    CCastle* otherCity = w.AddCity(20, other, true);
    // The ruler has to be in place before SetNation runs, because the newcomer's loyalty and
    // satisfaction depend on that ruler's honour.
    if (c.nRulerHonour >= 0)
        w.AddRuler(other, otherCity, 40)->m_nHonour = c.nRulerHonour;
    CPerson* p = w.AddPerson(homeCity, PERSON_JOB_OFFICER, 30);
    p->m_nHonour = c.nHonour;
    // Both figures leave a remainder when divided by four, which shows that the quarter he keeps
    // is truncated: 403 / 4 = 100.75 gives 100, and 81 / 4 = 20.25 gives 20.
    p->m_nPopularity = 403;
    p->m_nAchievement = 81;
    p->GetReward().m_nMilitaryRank = 3;
    // One entry is enough to make the later emptiness check meaningful, since a history that had
    // never been filled would pass it anyway.
    p->GetMemory().GetJobHistory().PushBack(1);
    p->m_JoinDate = CDate(-300, 0);
    p->SetNation(2);
    EXPECT_EQ(p->GetNationId(), 2);
    EXPECT_EQ(p->m_nLoyalty, c.nLoyalty);
    EXPECT_EQ(p->m_nSatisfaction, c.nSatisfaction);
    EXPECT_EQ(p->m_nPopularity, 100);
    EXPECT_EQ(p->m_nAchievement, 20);
    EXPECT_EQ(p->GetReward().m_nMilitaryRank, 0);
    EXPECT_TRUE(p->GetMemory().GetJobHistory().IsEmpty());
    EXPECT_EQ(p->m_JoinDate.GetYear(), w.Year());
    (void)home;
}

// The rows cover bands of the two honours. Two people of honour above 90 give loyalty 95 and
// satisfaction 75, while an honourable person under a ruler of honour 40 still gives loyalty 91
// but only satisfaction 40. The vacant throne yields 50 and 61, the same as a ruler of honour 20
// does for a person of honour 40, because loyalty does not fall below 50 there.
INSTANTIATE_TEST_SUITE_P(
    Table, PersonSetNation,
    ::testing::Values(JoinCase{"BothAbove90", 95, 95, 95, 75}, JoinCase{"BothAbove75", 80, 78, 80, 65},
                      JoinCase{"HonourableUnderLowRuler", 40, 95, 91, 40},
                      JoinCase{"FairUnderVeryLowRuler", 20, 80, 51, 20},
                      JoinCase{"Honour40UnderRuler95", 95, 40, 85, 61},
                      JoinCase{"LoyaltyKeptAtLeast50", 20, 40, 50, 61},
                      JoinCase{"VacantThroneCountsHonour50", -1, 40, 50, 61}),
    [](const ::testing::TestParamInfo<JoinCase>& i) { return std::string(i.param.name); });

TEST(PersonSetNation, SameNationChangesNothing)
{
    Kingdom k;
    CPerson* p = k.Add(PERSON_JOB_OFFICER);
    p->m_nPopularity = 400;
    // Had the move been carried out, the popularity would have dropped to a quarter, 100, so 400
    // shows that the call returned without touching him.
    p->SetNation(k.n->GetId());
    EXPECT_EQ(p->m_nPopularity, 400);
    EXPECT_EQ(p->m_nLoyalty, 50);
}

// ---- popularity and rank --------------------------------------------------------------------------

struct PopularityCase
{
    const char* name;
    int32_t nStart;
    int32_t nSusceptibility;
    int32_t nAmount;
    int32_t nExpected;
};

class PersonPopularity : public ::testing::TestWithParam<PopularityCase>
{
};

TEST_P(PersonPopularity, ScalesGainsOnly)
{
    const PopularityCase& c = GetParam();
    CPerson p;
    p.m_nPopularity = c.nStart;
    p.m_nSusceptibility = c.nSusceptibility;
    // The history receives the raw amount while the popularity receives the scaled one, so the two
    // checks below can differ for the same call.
    p.AdjustPopularity(c.nAmount, 3);
    EXPECT_EQ(p.m_nPopularity, c.nExpected);
    EXPECT_EQ(p.GetMemory().GetPopularityByCause(3).GetLast(), c.nAmount); // unscaled
}

// The factor for gains runs from 0.75 at susceptibility 0 to 1.25 at 100, and the product is
// truncated: 10 becomes 7 or 12. Losses apply in full. The result is held between 1 and 5000: 5 -
// 10 ends at 1, and 4990 + 125 ends at 5000.
INSTANTIATE_TEST_SUITE_P(
    Table, PersonPopularity,
    ::testing::Values(PopularityCase{"Gain10Susceptibility100", 100, 100, 10, 112},
                      PopularityCase{"Gain10Susceptibility0", 100, 0, 10, 107},
                      PopularityCase{"Loss10NotScaled", 100, 0, -10, 90},
                      PopularityCase{"LossToZeroLeavesOne", 5, 50, -10, 1},
                      PopularityCase{"KeptAtMost5000", 4990, 100, 100, 5000}),
    [](const ::testing::TestParamInfo<PopularityCase>& i) { return std::string(i.param.name); });

TEST(PersonPopularity, MilitaryRankFrom4By3Is5AndAdds500)
{
    CPerson p;
    p.m_nPopularity = 100;
    // Susceptibility 50 makes the scaling factor 1.0, so the 500 points arrive undiminished.
    p.m_nSusceptibility = 50;
    p.GetReward().m_nMilitaryRank = 4;
    // Rank 4 + 3 would be 7 but stops at 5. Popularity is granted only when the stored rank really
    // changes, which the second call checks from the top rank.
    p.AdjustMilitaryRank(3);
    EXPECT_EQ(p.GetReward().m_nMilitaryRank, 5);
    EXPECT_EQ(p.m_nPopularity, 600);
    EXPECT_EQ(p.GetMemory().GetPopularityByCause(1).GetLast(), 500);
    p.AdjustMilitaryRank(1); // unchanged: no popularity
    EXPECT_EQ(p.m_nPopularity, 600);
}

TEST(PersonPopularity, RandomLossNeedsPopularityAboveSusceptibilityPlus100)
{
    CPerson p;
    p.SetJob(PERSON_JOB_NONE);
    // The limit is 49 + 100 = 149. Popularity 149 is not above it, so no random number may be
    // drawn; 150 is, so at least one must be.
    p.m_nSusceptibility = 49;
    p.m_nPopularity = 149;
    // Seeding comes first so that the draw count starts from a known state and does not include
    // draws made by earlier tests.
    WLIB_SeedRandom(0, 5);
    p.UpdateMonthlyAchievement();
    EXPECT_EQ(WLIB_GetRandomCount(), 0);
    p.m_nPopularity = 150;
    p.UpdateMonthlyAchievement();
    EXPECT_GE(WLIB_GetRandomCount(), 1);
}

TEST(PersonPopularity, OfficerLosingTheRollStillGainsOnePointBeforeScaling)
{
    Kingdom k;
    CPerson* p = k.Add(PERSON_JOB_OFFICER);
    p->m_nPopularity = 50;
    p->m_nSusceptibility = 40; // 1 x 0.95 truncates to 0
    p->m_nAchievement = 0;
    // Arranges for the next draw from 1 to 100 to be 60, a losing roll for this officer. The
    // assertion ends the test if no seed gives that draw. Popularity 50 lies below the limit of 40
    // + 100, so the random loss does not use up the prepared draw.
    ASSERT_NE(SeedForDraw(1, 100, 60), 0u);
    p->UpdateMonthlyAchievement();
    EXPECT_EQ(p->m_nPopularity, 50);
    EXPECT_EQ(p->GetMemory().GetPopularityByCause(2).GetLast(), 1);
    EXPECT_EQ(p->m_nAchievement, 1);
}

TEST(PersonPopularity, RulerFeedsTheRewardFund)
{
    // Two cities keep the sums easy to follow: 2 x 150000 = 300000 for P.
    Kingdom k(2);
    for (CCastle* c : k.cities)
    {
        c->GetResources().m_nPopulation = 150000;
        c->m_nHappiness = 100;
        c->m_nCulturePoints = 150000;
    }
    k.ruler->m_nPopularity = 10;
    // The limit for a random loss becomes 300, far above the popularity in both months, so the
    // test needs no seed.
    k.ruler->m_nSusceptibility = 200; // no random loss
    k.ruler->m_nAchievement = 0;
    const int32_t nFund = k.n->m_nRewardFund;
    k.ruler->UpdateMonthlyAchievement();
    // P = 300000, overall score (1 + 0 + 1 + 0) / 4 = 0.5: a = 10, b = 6, fund += 4 / 4.
    EXPECT_EQ(k.ruler->m_nAchievement, 11);
    EXPECT_EQ(k.ruler->GetMemory().GetPopularityByCause(2).GetLast(), 6);
    EXPECT_EQ(k.n->m_nRewardFund, nFund + 1);
    // Military power lifts a term of the score that was 0 before to 1, which takes the average
    // from 2 / 4 to 3 / 4.
    k.n->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_SELF, 100000);
    for (CCastle* c : k.cities)
    {
        c->GetResources().m_nPopulation = 1100000;
        c->m_nCulturePoints = 1100000;
    }
    k.ruler->UpdateMonthlyAchievement();
    // P = 2200000, score 0.75: a = 115, b = 74, fund += 41 / 4 = 10.
    EXPECT_EQ(k.ruler->m_nAchievement, 126);
    // The fund is compared with its value before the first month, so both payments count: 1 + 10 =
    // 11.
    EXPECT_EQ(k.n->m_nRewardFund, nFund + 11);
}

// ---- loyalty tests and rebellion -------------------------------------------------------------------

TEST(PersonLoyalty, OfficerIsAlwaysLoyal)
{
    Kingdom k;
    CPerson* p = k.Add(PERSON_JOB_OFFICER, 1);
    // Loyalty, honour and threshold are set to the worst combination, leaving the job as the
    // reason for the result.
    p->m_nLoyalty = 0;
    p->m_nHonour = 0;
    EXPECT_TRUE(p->IsLoyal(100));
}

TEST(PersonLoyalty, GovernorOutsideTheCapitalByThreshold)
{
    Kingdom k;
    CPerson* g = k.Add(PERSON_JOB_GOVERNOR, 2);
    // The governor sits in city 2, away from the capital, where his own loyalty is weighed
    // directly against the threshold: 50 fails 59 and passes 49.
    k.cities[2]->SetGovernor(g);
    g->m_nLoyalty = 50;
    EXPECT_FALSE(g->IsLoyal(59));
    EXPECT_TRUE(g->IsDisloyal(59));
    EXPECT_TRUE(g->IsLoyal(49));
}

TEST(PersonLoyalty, PrimeMinisterInTheCapitalCountsFollowingGovernors)
{
    Kingdom k(4);
    CPerson* pm = k.Add(PERSON_JOB_PRIME_MINISTER, 0);
    k.n->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    // Loyalty 40 is below the threshold of 59, yet that alone does not make him disloyal in the
    // capital: he also needs enough governors who would follow him.
    pm->m_nLoyalty = 40;
    pm->m_nHonour = 60;
    pm->m_nPopularity = 1000;
    std::vector<CPerson*> govs;
    for (int i = 1; i <= 2; ++i)
    {
        CPerson* g = k.Add(PERSON_JOB_GOVERNOR, i);
        k.cities[i]->SetGovernor(g);
        g->m_nLoyalty = 10;
        g->m_nPopularity = 100;
        govs.push_back(g);
    }
    govs[1]->m_nPopularity = 900; // too popular to follow
    // Only the governor with popularity 100 counts as a follower, and one among four cities is too
    // few. Lowering the other from 900 to 100 makes two followers and tips the answer.
    EXPECT_TRUE(pm->IsLoyal(59));
    govs[1]->m_nPopularity = 100;
    EXPECT_FALSE(pm->IsLoyal(59));
}

TEST(PersonLoyalty, HonourAbove89NeverJoinsAnotherRebel)
{
    Kingdom k;
    CPerson* p = k.Add(PERSON_JOB_GOVERNOR, 1);
    CPerson* rebel = k.Add(PERSON_JOB_GOVERNOR, 2);
    p->m_nHonour = 95;
    // Both shares are at 1.0, so the refusal comes from honour 95 and not from poor terms.
    EXPECT_FALSE(p->DecidesToJoinRebel(rebel, 1.0, 1.0));
    // The rebel himself is a special case that comes before the honour rule: he joins his own
    // rebellion with a chance of 100.
    EXPECT_TRUE(p->DecidesToJoinRebel(p, 1.0, 1.0));
    EXPECT_EQ(p->GetChancesToJoinRebel(p, 0.0f), 100);
}

// A governor with a 50 % chance of following the rebel.
struct RebelSetup
{
    Kingdom k{3};
    // Must stay declared after k, because members are built in order of declaration and this one
    // needs the finished World.
    ScopedInfluenceCost cost{k.w, 100};
    CPerson* p;
    CPerson* rebel;
    RebelSetup()
    {
        p = k.Add(PERSON_JOB_GOVERNOR, 1);
        k.cities[1]->SetGovernor(p);
        p->m_nLoyalty = 60; // rebel term (90 - 60) / 30 = 1
        p->m_nHonour = 80;
        p->m_nPopularity = 1;
        p->m_fTemperamentFactor = 0.5f;
        k.ruler->m_nPopularity = 498;
        rebel = k.Add(PERSON_JOB_GOVERNOR, 2);
        rebel->m_nPopularity = 250; // follow term 250 / 500
    }
};

TEST(PersonLoyalty, ChancesToJoinRebel)
{
    RebelSetup s;
    // At cost 100 the distance counts fully and the chance is 50.
    EXPECT_EQ(s.p->GetChancesToJoinRebel(s.rebel, 0.0f), 50);
    // Without a capital the distance counts as the largest (1) even where the cost says 0.
    s.cost.Set(0);
    EXPECT_EQ(s.p->GetChancesToJoinRebel(s.rebel, 0.0f), 0);
    // The cost is still 0 from the step above, so the return from 0 to 50 can only come from the
    // missing capital.
    s.k.n->m_nCapitalId = -1;
    EXPECT_EQ(s.p->GetChancesToJoinRebel(s.rebel, 0.0f), 50);
}

TEST(PersonLoyalty, JoiningWithoutAShareLeavesOnlyTheResolveTest)
{
    RebelSetup s;
    // Each decision may use up the prepared draw, so a new one is arranged before each call. The
    // draw of 10 lies within the 50 % chance and 51 lies just outside it. At resolve 50 he does
    // not join without a share despite the good draw; at resolve 20 he does, but only while the
    // draw is within the chance.
    s.p->m_nResolve = 50;
    ASSERT_NE(SeedForDraw(1, 100, 10), 0u);
    EXPECT_FALSE(s.p->DecidesToJoinRebel(s.rebel, 0.0, 0.0)); // a + b = 0: no join by honour
    ASSERT_NE(SeedForDraw(1, 100, 10), 0u);
    EXPECT_TRUE(s.p->DecidesToJoinRebel(s.rebel, 1.0, 0.0)); // 80 + trunc(1.5 x 50) > 100
    s.p->m_nResolve = 20;
    ASSERT_NE(SeedForDraw(1, 100, 10), 0u);
    EXPECT_TRUE(s.p->DecidesToJoinRebel(s.rebel, 0.0, 0.0));
    ASSERT_NE(SeedForDraw(1, 100, 51), 0u);
    EXPECT_FALSE(s.p->DecidesToJoinRebel(s.rebel, 0.0, 0.0));
}

TEST(PersonLoyalty, DemotionAndObjection)
{
    Kingdom k;
    CPerson* g = k.Add(PERSON_JOB_GOVERNOR, 1);
    k.cities[1]->SetGovernor(g);
    // The new job comes first and the present one second. Moving to the same job is no demotion.
    EXPECT_TRUE(g->IsDemotion(PERSON_JOB_OFFICER, PERSON_JOB_GOVERNOR));
    EXPECT_FALSE(g->IsDemotion(PERSON_JOB_PRIME_MINISTER, PERSON_JOB_GOVERNOR));
    EXPECT_FALSE(g->IsDemotion(PERSON_JOB_GOVERNOR, PERSON_JOB_GOVERNOR));
    g->m_nLoyalty = 90;
    // An objection needs both a demotion and a loyalty that fails the threshold of 59. The three
    // calls take away loyalty's failure, then neither, then the demotion.
    EXPECT_FALSE(g->ObjectsToJobChange(PERSON_JOB_OFFICER, PERSON_JOB_GOVERNOR, nullptr, true, 59));
    g->m_nLoyalty = 10;
    EXPECT_TRUE(g->ObjectsToJobChange(PERSON_JOB_OFFICER, PERSON_JOB_GOVERNOR, nullptr, true, 59));
    EXPECT_FALSE(g->ObjectsToJobChange(PERSON_JOB_PRIME_MINISTER, PERSON_JOB_GOVERNOR, nullptr, true, 59));
}

// ---- assassination and corruption -----------------------------------------------------------------

struct Court
{
    World w;
    CNation* a;
    CNation* b;
    CPerson* rulerA;
    CPerson* rulerB;
    CPerson* guard;
    CPerson* assassin;
    Court()
    {
        a = w.AddNation(1);
        b = w.AddNation(2);
        CCastle* ca = w.AddCity(10, a, true);
        CCastle* cb = w.AddCity(20, b, true);
        rulerA = w.AddRuler(a, ca, 40);
        rulerB = w.AddRuler(b, cb, 40);
        guard = w.AddPerson(cb, PERSON_JOB_BODYGUARD, 30);
        b->SetPostHolder(CNation::POST_BODYGUARD, guard);
        assassin = w.AddPerson(ca, PERSON_JOB_OFFICER, 30);
        // Equal combat skill of 50 puts the fight limit at (50 - 50) / 2 + 50 = 50. With no
        // susceptibility or political skill and full resolve, charm plays no part unless a test
        // raises those figures.
        for (CPerson* p : {rulerA, rulerB, guard, assassin})
        {
            p->m_nSusceptibility = 0;
            p->m_nPoliticalSkill = 0;
            p->m_nResolve = 100;
            p->SetCombatSkill(50);
            p->m_nHonour = 50;
        }
    }
};

TEST(PersonAssassination, CharmSucceedsWhateverTheGuards)
{
    Court c;
    c.assassin->m_nMale = 0;
    c.assassin->m_nSusceptibility = 60;
    c.assassin->m_nPoliticalSkill = 50;
    c.rulerB->m_nResolve = 25;
    EXPECT_TRUE(c.rulerB->IsAttractedTo(*c.assassin)); // 30 + 25 + 10 - 5 = 60
    // Collects the deaths by person id. The attempt only records them here, with a number that
    // differs for the two: 4 for the assassin and 2 for the victim.
    CUIntMap deaths;
    const int32_t nResult = c.assassin->TryToAssassinateThisPerson(*c.rulerB, deaths);
    EXPECT_EQ(nResult, 0x61 | 0x80);
    int32_t v = 0;
    ASSERT_TRUE(deaths.Find(static_cast<uint32_t>(c.assassin->GetId()), v));
    EXPECT_EQ(v, 4);
    ASSERT_TRUE(deaths.Find(static_cast<uint32_t>(c.rulerB->GetId()), v));
    EXPECT_EQ(v, 2);
    // The friendliness drops to 0 in both directions, so each nation's own figure has to be
    // checked.
    EXPECT_EQ(c.a->GetFriendliness(c.b), 0);
    EXPECT_EQ(c.b->GetFriendliness(c.a), 0);
}

TEST(PersonAssassination, EqualCombatFightsOffAtDraw50)
{
    Court c;
    // An officer has no bodyguard post to protect him, so the outcome rests on the fight alone.
    CPerson* target = c.w.AddPerson(c.rulerB->GetBaseCity(), PERSON_JOB_OFFICER, 30);
    target->m_nResolve = 100;
    target->SetCombatSkill(50);
    struct Case
    {
        int nDraw;
        int32_t nResult;
    };
    // The limit of 50 belongs to the defender: draws 1 and 50 save the target, 51 and 100 kill
    // him. The lowest bit of the result tells the two apart.
    for (const Case& k : {Case{50, 0xa0}, Case{51, 0xa1}, Case{1, 0xa0}, Case{100, 0xa1}})
    {
        ASSERT_NE(SeedForDraw(1, 100, k.nDraw), 0u);
        // A fresh map for each draw keeps a death recorded in one pass from satisfying the checks
        // of the next. The same people can be used again because their deaths are only recorded.
        CUIntMap deaths;
        EXPECT_EQ(c.assassin->TryToAssassinateThisPerson(*target, deaths), k.nResult) << k.nDraw;
        int32_t v = 0;
        EXPECT_TRUE(deaths.Find(static_cast<uint32_t>(c.assassin->GetId()), v)); // always
        EXPECT_EQ(deaths.Find(static_cast<uint32_t>(target->GetId()), v), (k.nResult & 1) != 0);
    }
}

TEST(PersonAssassination, GuardsBlockTheAttemptOnARuler)
{
    Court c;
    // The same draw kills an unguarded officer with result 0xa1. Here the lowest bit stays clear,
    // so the ruler survives.
    ASSERT_NE(SeedForDraw(1, 100, 51), 0u); // above (50 - 50) / 2 + 50
    CUIntMap deaths;
    EXPECT_EQ(c.assassin->TryToAssassinateThisPerson(*c.rulerB, deaths), 0xa4);
}

TEST(PersonAssassination, SameNationLeavesFriendlinessAndBit80)
{
    Court c;
    // The victim lives in the assassin's own capital, so no second nation is involved and bit 0x80
    // must stay clear.
    CPerson* target = c.w.AddPerson(c.rulerA->GetBaseCity(), PERSON_JOB_OFFICER, 30);
    target->m_nResolve = 100;
    ASSERT_NE(SeedForDraw(1, 100, 10), 0u);
    CUIntMap deaths;
    EXPECT_EQ(c.assassin->TryToAssassinateThisPerson(*target, deaths) & 0x80, 0);
    EXPECT_EQ(c.a->GetFriendliness(c.b), NATION_DEFAULT_FRIENDLINESS);
}

TEST(PersonAssassination, RoyalAssassinCostsHisRulerHonourAndEarnsAGrudge)
{
    Court c;
    c.assassin->SetJob(PERSON_JOB_ROYAL_FAMILY);
    // A draw of 10 is within the defender's 50, so the attempt fails. The ruler still pays for it
    // with 5 points of honour, from 50 to 45.
    ASSERT_NE(SeedForDraw(1, 100, 10), 0u);
    CUIntMap deaths;
    CPerson* target = c.w.AddPerson(c.rulerB->GetBaseCity(), PERSON_JOB_OFFICER, 30);
    target->m_nResolve = 100;
    c.assassin->TryToAssassinateThisPerson(*target, deaths);
    EXPECT_EQ(c.rulerA->m_nHonour, 45);
    EXPECT_TRUE(c.assassin->GetMemory().m_grudges.Contains(c.rulerA->GetId()));
}

TEST(PersonCorruption, SuccessTakesPopularityAndCostsTheRulerHonour)
{
    Court c;
    CPerson* corrupter = c.w.AddPerson(c.rulerA->GetBaseCity(), PERSON_JOB_DEPENDANT, 30, false);
    // These figures against a target of resolve 0 are so one-sided that the test relies on success
    // without preparing a draw.
    corrupter->m_nResolve = 50;
    corrupter->m_nSusceptibility = 100;
    corrupter->m_nPoliticalSkill = 100;
    CPerson* target = c.w.AddPerson(c.rulerB->GetBaseCity(), PERSON_JOB_OFFICER, 30);
    target->m_nResolve = 0;
    target->m_nPopularity = 1000;
    EXPECT_EQ(corrupter->TryToCorrupt(*target), 0x100);
    // Success costs the target 400 of his 1000 points and the corrupter's ruler 10 points of
    // honour.
    EXPECT_EQ(target->m_nPopularity, 600);
    EXPECT_EQ(c.rulerA->m_nHonour, 40);
    // The figures are turned round so that the second attempt fails. Failure returns 0 and still
    // costs the ruler one point, from 40 to 39.
    target->m_nResolve = 100;
    corrupter->m_nSusceptibility = 0;
    corrupter->m_nPoliticalSkill = 0;
    target->m_nSusceptibility = 0;
    target->m_nPoliticalSkill = 0;
    corrupter->m_nResolve = 100;
    EXPECT_EQ(corrupter->TryToCorrupt(*target), 0);
    EXPECT_EQ(c.rulerA->m_nHonour, 39);
}

// ---- the monthly review and advice ----------------------------------------------------------------

namespace
{
// An officer of five years' service with one remembered month, paid in full, content with his rank.
CPerson* Reviewed(Kingdom& k, int32_t nRatio, int32_t nPay)
{
    CPerson* p = k.Add(PERSON_JOB_OFFICER, 1);
    // The service must be long enough for the review to take place at all; someone who joined this
    // year is skipped.
    p->m_JoinDate = CDate(k.w.Year() - 5, 0);
    p->m_nAmbition = 100;
    p->m_nHonour = 80; // no grudge against the superior
    p->m_nSusceptibility = 0;
    p->m_nSatisfaction = 60;
    CPersonMemory& m = p->GetMemory();
    // The remembered city matches the one he lives in, so the history shows no move.
    m.GetBaseCityHistory().PushBack(k.cities[1]->GetId());
    m.GetPopularityRatioHistory().PushBack(nRatio);
    // Pay is remembered in percent of what the rank is due: 100 is full pay and 10 is a tenth.
    m.m_payHistory.PushBack(nPay);
    // Flags left over from an earlier month. The tests expect 0x400000 to remain after a review
    // next to the newly found complaints.
    m.m_nComplaintFlags = 0x400000 | 0x2;
    return p;
}
} // namespace

TEST(PersonReview, RatioOfTwoFlagsWithoutAChange)
{
    Kingdom k;
    CPerson* p = Reviewed(k, 2, 100);
    // The new flags are both returned and stored. Ratio 2 is low enough for a complaint but not
    // yet for a loss of satisfaction.
    EXPECT_EQ(p->ReviewMonth(), 0x400000 | PERSON_COMPLAINT_NOT_ENOUGH_REWARD);
    EXPECT_EQ(p->m_nSatisfaction, 60);
    EXPECT_EQ(p->GetMemory().m_nComplaintFlags, 0x400000 | PERSON_COMPLAINT_NOT_ENOUGH_REWARD);
}

TEST(PersonReview, LowRatioAndMissingPayCostSatisfaction)
{
    Kingdom k;
    CPerson* p = Reviewed(k, 1, 10);
    EXPECT_EQ(p->ReviewMonth(), 0x400000 | PERSON_COMPLAINT_NOT_ENOUGH_REWARD | PERSON_COMPLAINT_NOT_PAID);
    // Ratio 1 and pay of 10 % each cost one point, 60 - 1 - 1 = 58, booked under two separate
    // causes.
    EXPECT_EQ(p->m_nSatisfaction, 58);
    EXPECT_EQ(p->GetMemory().m_anSatisfactionTotals[2], -1);
    EXPECT_EQ(p->GetMemory().m_anSatisfactionTotals[3], -1);
}

TEST(PersonReview, NewcomerIsNotReviewed)
{
    Kingdom k;
    // Ratio and pay are both 0, the worst figures possible, so only the recent join date can
    // explain the empty result.
    CPerson* p = Reviewed(k, 0, 0);
    p->m_JoinDate = CDate(k.w.Year(), 0);
    EXPECT_EQ(p->ReviewMonth(), 0);
    EXPECT_EQ(p->m_nSatisfaction, 60);
}

TEST(PersonReview, PayIsRecordedPerRank)
{
    CPerson p;
    p.SetJob(PERSON_JOB_GOVERNOR); // rank 500: d = 12
    // Recorded as 100 x pay / d: 100 x 60 / 12 = 500. With no job d is 1, so a payment of 3 gives
    // 300 and there is no division by zero.
    p.RecordPay(60);
    EXPECT_EQ(p.GetMemory().m_payHistory.GetLast(), 500);
    p.SetJob(PERSON_JOB_NONE); // rank 0: d = 1
    p.RecordPay(3);
    EXPECT_EQ(p.GetMemory().m_payHistory.GetLast(), 300);
}

TEST(PersonReview, ComplainingNeedsLowLoyaltyAndAnUnvoicedComplaint)
{
    CPerson p;
    p.SetJob(PERSON_JOB_GOVERNOR);
    p.m_nLoyalty = 50;
    p.GetMemory().m_nComplaintFlags = PERSON_COMPLAINT_NOT_PAID;
    EXPECT_TRUE(p.WantsToComplain());
    // A complaint already voiced no longer counts, so a different one has to be added before he
    // wants to speak again.
    p.GetMemory().RecordVoicedComplaint(PERSON_COMPLAINT_NOT_PAID);
    EXPECT_FALSE(p.WantsToComplain());
    p.GetMemory().m_nComplaintFlags |= PERSON_COMPLAINT_STAFF;
    p.m_nLoyalty = 61;
    EXPECT_FALSE(p.WantsToComplain());
    // Loyalty 60 is the highest at which he still complains; 61 keeps him silent.
    p.m_nLoyalty = 60;
    EXPECT_TRUE(p.WantsToComplain());
    // The flags and loyalty are those of the successful check just before, so the refusal comes
    // from the job alone.
    p.SetJob(PERSON_JOB_RULER);
    EXPECT_FALSE(p.WantsToComplain());
}

TEST(PersonReview, AdviceKeepsSixSituations)
{
    Kingdom k(10);
    CPerson* pm = k.Add(PERSON_JOB_PRIME_MINISTER);
    k.n->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    pm->m_nTemperament = 100;
    pm->m_nAmbition = 100;
    pm->m_nSusceptibility = 0;
    for (int i = 0; i < 6; ++i)
    {
        // Fills both lists to their limit of six. They run in parallel, situation and adviser at
        // the same position, with the oldest entry first.
        k.n->m_AdvisedSituations.PushBack(i + 1);
        k.n->m_Advisers.PushBack(100 + i);
    }
    for (int i = 0; i < 4; ++i)
        k.cities[i]->m_bInRevolt = 1; // a situation worth advising on
    bool bAdvised = false;
    // Whether he speaks up depends on chance, so seeds are tried until one succeeds. The loop must
    // stop at the first success, or the checks on the list contents could see more than one
    // change.
    for (uint32_t seed = 1; seed < 200 && !bAdvised; ++seed)
    {
        WLIB_SeedRandom(0, seed);
        bAdvised = pm->WantsToAdvise();
    }
    ASSERT_TRUE(bAdvised);
    EXPECT_EQ(k.n->m_AdvisedSituations.GetCount(), 6);
    EXPECT_EQ(k.n->m_Advisers.GetCount(), 6);
    // The oldest situation, 1, has been dropped to make room for the new one, which leaves 2 in
    // front.
    EXPECT_EQ(k.n->m_AdvisedSituations.GetFirst(), 2);
    // The situation is a set of bits and may hold others besides the revolt, so only that bit is
    // tested.
    EXPECT_NE(k.n->m_AdvisedSituations.GetLast() & NATION_SITUATION_REVOLT, 0);
    EXPECT_EQ(k.n->m_Advisers.GetLast(), pm->GetId());
    // The same situation is not advised twice.
    for (uint32_t seed = 1; seed < 200; ++seed)
    {
        WLIB_SeedRandom(0, seed);
        // The same seeds are used as before, including the one that made him speak, so the silence
        // comes from the remembered situation and not from luck.
        EXPECT_FALSE(pm->WantsToAdvise());
    }
}

TEST(PersonReview, CivilRewardRaisesPopularityAndSatisfaction)
{
    Kingdom k;
    CPerson* p = k.Add(PERSON_JOB_OFFICER);
    p->m_nAmbition = 50;
    p->m_nPopularity = 100;
    // Susceptibility 50 from Add makes the scaling 1.0, so the reward of 100 adds exactly 100 to
    // popularity. Satisfaction rises from 50 to 60 through the same call.
    p->GiveCivilReward(100);
    EXPECT_EQ(p->m_nPopularity, 200);
    EXPECT_EQ(p->GetMemory().GetPopularityByCause(5).GetLast(), 100);
    EXPECT_EQ(p->m_nSatisfaction, 60);
}
