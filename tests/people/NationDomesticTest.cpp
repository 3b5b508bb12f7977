// The computer nation's domestic management: rewards, popularity and self control for pleased
// officials, taxes and gold for paid governors, arenas and governors, support for poor cities and the
// building programmes.
#include "support/CampaignRulesFixture.h"

#include "campaign/CastleResource.h"
#include "people/PersonMemory.h"

#include <gtest/gtest.h>

using namespace rules;

namespace
{
// One nation with a capital at index 0, further cities behind it and a ruler in the capital.
// Everything is built and nobody is pleased or poor at the start, so each test switches on the one
// rule it wants to see and can account for every coin.
struct HomeRealm
{
    World w;
    CNation* n = nullptr;
    CPerson* ruler = nullptr;
    std::vector<CCastle*> cities;

    explicit HomeRealm(int nCities, int32_t nCapitalTreasury = 0)
    {
        n = w.AddNation(1);
        for (int i = 0; i < nCities; ++i)
        {
            CCastle* c = w.AddCity(100 + i, n, i == 0);
            // Falls by 100 from city to city: 20000, 19900, 19800. There are no ties, so the
            // largest city first means the order of the indices.
            c->GetResources().m_nPopulation = 20000 - 100 * i;
            c->GetResources().m_nTreasury = 500;
            c->m_nHappiness = 50;
            c->m_dBasicHappiness = 0.5;
            cities.push_back(c);
        }
        // Replaces the 500 that the loop gave the capital. The default of 0 keeps the nation from
        // paying for anything.
        Capital()->GetResources().m_nTreasury = nCapitalTreasury;
        ruler = w.AddRuler(n, cities[0], 40);
        ruler->m_nPopularity = 1000;
        ruler->m_nPoliticalSkill = 50;
        // Every building of every city stands unless a test empties a slot.
        for (CCastle* c : cities)
            for (int s = 0; s < CCastle::BUILDING_SLOT_COUNT; ++s)
                c->m_aBuildings[s].m_nLevel = 100;
    }

    CCastle* Capital() const { return cities[0]; }
    // Returns a reference, so tests set a treasury through it as well as read it.
    int32_t& Treasury(int i) { return cities[static_cast<size_t>(i)]->GetResources().m_nTreasury; }

    // Clears the level and the construction mark together, so the slot counts neither as standing
    // nor as being built.
    static void Empty(CCastle* c, int nSlot)
    {
        c->m_aBuildings[nSlot].m_nLevel = 0;
        c->m_aBuildings[nSlot].m_bUnderConstruction = 0;
    }

    // A governor of city i, pleased over the last four months for the satisfaction causes given.
    CPerson* Governor(int i, std::initializer_list<int> pleasedBy, int32_t nPopularity = 100)
    {
        CCastle* c = cities[static_cast<size_t>(i)];
        CPerson* g = w.AddPerson(c, PERSON_JOB_GOVERNOR, 40);
        c->SetGovernor(g);
        g->m_nPopularity = nPopularity;
        // Honour and loyalty of 50 keep the governor eligible. The tests below shut one out with a
        // loyalty of 61 or 76, or an honour of 91.
        g->m_nHonour = 50;
        g->m_nLoyalty = 50;
        g->m_nPoliticalSkill = 60;
        // A positive change under a cause is what makes him pleased for it; without causes he is a
        // governor with no claim to a reward.
        for (int nCause : pleasedBy)
            g->GetMemory().AddSatisfactionChange(nCause, 5);
        return g;
    }
};

int CountUnderConstruction(const std::vector<CCastle*>& cities, int nSlot)
{
    int n = 0;
    for (const CCastle* c : cities)
        n += c->m_aBuildings[nSlot].IsUnderConstruction() ? 1 : 0;
    return n;
}
} // namespace

TEST(NationDomestic, PopularityForPleasedGovernorsFromTheFund)
{
    // A fund of 250 and three eligible governors: the two most popular gain, the fund ends at 50.
    HomeRealm r(4);
    CPerson* a = r.Governor(1, {SATISFACTION_CAUSE_LOW_POPULARITY}, 300);
    CPerson* b = r.Governor(2, {SATISFACTION_CAUSE_LOW_POPULARITY}, 200);
    CPerson* c = r.Governor(3, {SATISFACTION_CAUSE_LOW_POPULARITY}, 100);
    // A reward costs 100: the fund goes from 250 to 150 to 50, and 50 does not pay for the third
    // governor.
    r.n->m_nRewardFund = 250;
    r.n->ManageInternalAffairs();
    EXPECT_GT(a->m_nPopularity, 300);
    EXPECT_GT(b->m_nPopularity, 200);
    EXPECT_EQ(c->m_nPopularity, 100);
    EXPECT_EQ(r.n->m_nRewardFund, 50);
}

TEST(NationDomestic, LoyalOrHonourableGovernorsAreLeftOut)
{
    HomeRealm r(3);
    CPerson* loyal = r.Governor(1, {SATISFACTION_CAUSE_LOW_POPULARITY}, 300);
    loyal->m_nLoyalty = 61;
    CPerson* honourable = r.Governor(2, {SATISFACTION_CAUSE_LOW_POPULARITY}, 200);
    honourable->m_nHonour = 91;
    // Ample for both, so an untouched fund shows that they were passed over and not that the money
    // ran out. Each breaks just one of the two limits.
    r.n->m_nRewardFund = 1000;
    r.n->ManageInternalAffairs();
    EXPECT_EQ(loyal->m_nPopularity, 300);
    EXPECT_EQ(honourable->m_nPopularity, 200);
    EXPECT_EQ(r.n->m_nRewardFund, 1000);
}

TEST(NationDomestic, PleasedSubordinatesEarnTheirSuperiorsAReward)
{
    HomeRealm r(2);
    CPerson* pm = r.w.AddPerson(r.cities[0], PERSON_JOB_PRIME_MINISTER, 45);
    r.n->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    pm->m_nPopularity = 500;
    pm->GetMemory().AddSatisfactionChange(SATISFACTION_CAUSE_BOSS, 4); // pleased with the ruler
    r.Governor(1, {SATISFACTION_CAUSE_BOSS});                         // pleased with the prime minister
    // Contentment is rewarded one step up: the governor's goes to the prime minister and the prime
    // minister's to the ruler. Two rewards of 100 leave 50.
    r.n->m_nRewardFund = 250;
    r.n->ManageInternalAffairs();
    EXPECT_GT(r.ruler->m_nPopularity, 1000);
    EXPECT_GT(pm->m_nPopularity, 500);
    EXPECT_EQ(r.n->m_nRewardFund, 50);

    // Nobody pleased: nobody rewarded.
    HomeRealm quiet(2);
    quiet.n->m_nRewardFund = 250;
    quiet.n->ManageInternalAffairs();
    EXPECT_EQ(quiet.n->m_nRewardFund, 250);
}

TEST(NationDomestic, SelfControlForGovernorsWhoThriveOnIt)
{
    HomeRealm r(3);
    r.Governor(1, {SATISFACTION_CAUSE_SELF_GOVERNMENT});
    CPerson* loyal = r.Governor(2, {SATISFACTION_CAUSE_SELF_GOVERNMENT});
    // Loyalty is the one difference between the two governors: at 50 the city gets self control,
    // at 76 it does not.
    loyal->m_nLoyalty = 76;
    r.n->ManageInternalAffairs();
    EXPECT_TRUE(r.cities[1]->IsSelfControl());
    EXPECT_FALSE(r.cities[2]->IsSelfControl());
}

TEST(NationDomestic, ContentPayCitiesPayMoreTaxAndOthersGetGold)
{
    HomeRealm r(3, 10000);
    HomeRealm::Empty(r.Capital(), CCastle::SLOT_STABLE); // the capital is not complete
    r.Governor(1, {SATISFACTION_CAUSE_NOT_PAID});
    r.Governor(2, {SATISFACTION_CAUSE_NOT_PAID});
    // A basic happiness of 0.95 sends this city down the tax branch: its rate rises from 0.3 to
    // 0.33 and it gets no gold. City 2 keeps the 0.5 of the fixture and is sent 300 instead.
    r.cities[1]->m_dBasicHappiness = 0.95;
    r.cities[1]->m_dTaxRate = 0.3;
    r.cities[2]->m_dTaxRate = 0.3;
    // Close to the full 10000, so paying out 300 would leave more gold reserved than there is. The
    // reserve has to come down to 9700 with the treasury.
    r.Capital()->GetResources().m_nReservedGold = 9900;
    r.n->ManageInternalAffairs();
    EXPECT_NEAR(r.cities[1]->m_dTaxRate, 0.33, 1e-12);
    EXPECT_EQ(r.Treasury(1), 500);
    EXPECT_DOUBLE_EQ(r.cities[2]->m_dTaxRate, 0.3);
    EXPECT_EQ(r.Treasury(2), 800);
    EXPECT_EQ(r.Treasury(0), 9700);
    EXPECT_EQ(r.Capital()->GetResources().m_nReservedGold, 9700); // never above the treasury
}

TEST(NationDomestic, ACompleteCapitalOrASmallTreasurySendsNoGold)
{
    // One obstacle at a time: 10000 is plenty but the capital is complete, and 3000 comes with an
    // unfinished capital but nothing above the reserve.
    for (int32_t nTreasury : {10000, 3000})
    {
        HomeRealm r(2, nTreasury);
        if (nTreasury == 3000)
            HomeRealm::Empty(r.Capital(), CCastle::SLOT_STABLE); // incomplete, but 3000 is the reserve
        r.Governor(1, {SATISFACTION_CAUSE_NOT_PAID});
        r.n->ManageInternalAffairs();
        EXPECT_EQ(r.Treasury(1), 500) << nTreasury;
    }
}

TEST(NationDomestic, PoorCitiesGetSupportFromTheCapital)
{
    const struct
    {
        int32_t nCapital;
        int32_t nPopulation;
        int32_t nExpected;
    } cases[] = {{16000, 60000, 2000}, {10000, 60000, 1000}, {10000, 40000, 500}, {16000, 40000, 1000}, {2999, 60000, 0}};
    for (const auto& tc : cases)
    {
        HomeRealm r(2, tc.nCapital);
        // Keeps the capital larger than the supported city in each row, and far above the
        // fixture's 20000.
        r.Capital()->GetResources().m_nPopulation = 200000;
        r.cities[1]->GetResources().m_nPopulation = tc.nPopulation;
        // Little enough to count as poor. All buildings stand, so the support is the sole payment
        // and both treasuries can be checked to the coin.
        r.Treasury(1) = 50;
        r.n->ManageInternalAffairs();
        EXPECT_EQ(r.Treasury(1), 50 + tc.nExpected) << tc.nCapital << " " << tc.nPopulation;
        EXPECT_EQ(r.Treasury(0), tc.nCapital - tc.nExpected);
    }
}

TEST(NationDomestic, LargeDiscontentedCityGetsAnArenaAndAGovernor)
{
    // 5000 in the capital: enough for the arena (1200 < 5000 - 3000), too little for the programmes.
    HomeRealm r(3, 5000);
    // Smaller than the two cities below, with 149000 and 148000 people, so those two are the large
    // ones.
    r.Capital()->GetResources().m_nPopulation = 50000;
    for (int i : {1, 2})
    {
        CCastle* c = r.cities[static_cast<size_t>(i)];
        c->GetResources().m_nPopulation = 150000 - 1000 * i;
        c->m_nHappiness = 40;
        c->m_dBasicHappiness = 0.8;
        HomeRealm::Empty(c, CCastle::SLOT_ARENA);
    }
    // Two officers with skills of 20 and 50 as candidates for governor.
    for (int i = 0; i < 2; ++i)
        r.w.AddPerson(r.cities[1], PERSON_JOB_OFFICER, 30 + i)->m_nPoliticalSkill = 20 + 30 * i;
    const int32_t nCost = r.cities[1]->GetBuildingCost(CCastle::SLOT_ARENA);
    r.n->ManageInternalAffairs();

    EXPECT_TRUE(r.cities[1]->m_aBuildings[CCastle::SLOT_ARENA].IsUnderConstruction());
    // The first arena leaves 5000 - 1200 = 3800, just 800 above the reserve of 3000, so a second
    // could not be paid for.
    EXPECT_FALSE(r.cities[2]->m_aBuildings[CCastle::SLOT_ARENA].IsUnderConstruction());
    EXPECT_EQ(r.Treasury(0), 5000 - nCost);
    // The ablest of three generals (one created) governs the first city; the second is not reviewed.
    ASSERT_NE(r.cities[1]->GetGovernor(), nullptr);
    // At least 50 and not exactly 50, because the general created during the call may be abler
    // than both officers.
    EXPECT_GE(r.cities[1]->GetGovernor()->m_nPoliticalSkill, 50);
    EXPECT_EQ(r.cities[2]->GetGovernor(), nullptr);
}

TEST(NationDomestic, AnAbleGovernorIsNeverReplaced)
{
    HomeRealm r(2, 20000);
    CCastle* c = r.cities[1];
    c->GetResources().m_nPopulation = 150000;
    c->m_nHappiness = 40;
    c->m_dBasicHappiness = 0.8;
    HomeRealm::Empty(c, CCastle::SLOT_ARENA);
    // The city has the same size and discontent as in the test above, so it comes up for review. A
    // popularity of 1 and a rival with skill 100 both speak against the governor, but his skill of
    // 50 is enough to keep him.
    CPerson* g = r.Governor(1, {}, 1);
    g->m_nPoliticalSkill = 50;
    r.w.AddPerson(c, PERSON_JOB_OFFICER, 30)->m_nPoliticalSkill = 100;
    r.n->ManageInternalAffairs();
    EXPECT_EQ(c->GetGovernor(), g);
}

TEST(NationDomestic, BuildingProgrammesRespectTheCapitalsThresholds)
{
    // Markets cost 300 x 3 = 900 each. Policy 0x20 allows five markets; each needs the capital above
    // 5000 before it and the cost below the treasury minus 3000.
    const struct
    {
        int32_t nTreasury;
        int nMarkets;
    } cases[] = {{4999, 0}, {5000, 0}, {5001, 1}, {6000, 2}, {20000, 5}};
    for (const auto& tc : cases)
    {
        // Seven cities lack a market, more than the five allowed, so either the policy or the
        // money sets the limit and never the number of sites. With 6000 the treasury goes to 5100
        // and then 4200, which stops the third; 5000 exactly is not above the threshold.
        HomeRealm r(7, tc.nTreasury);
        r.n->m_dwPolicyFlags = 0x20;
        for (CCastle* c : r.cities)
            HomeRealm::Empty(c, CCastle::SLOT_MARKET);
        r.n->ManageInternalAffairs();
        EXPECT_EQ(CountUnderConstruction(r.cities, CCastle::SLOT_MARKET), tc.nMarkets) << tc.nTreasury;
        EXPECT_EQ(r.Treasury(0), tc.nTreasury - 900 * tc.nMarkets);
        if (tc.nMarkets > 0)
        {
            EXPECT_TRUE(r.Capital()->m_aBuildings[CCastle::SLOT_MARKET].IsUnderConstruction()); // largest first
        }
    }
}

TEST(NationDomestic, ProgrammeCountsComeFromThePolicy)
{
    // The last row sets two policy bits at once and gets the counts of 0x10, so that bit is tested
    // before 0x20. Without a policy each programme builds one.
    const struct
    {
        uint32_t dwPolicy;
        int anCounts[4]; // markets, barracks, arenas, libraries
    } cases[] = {
        {0x10, {1, 5, 1, 3}}, {0x20, {5, 1, 1, 3}}, {0x40, {3, 1, 5, 1}}, {0x80, {3, 1, 1, 5}}, {0, {1, 1, 1, 1}},
        {0x30, {1, 5, 1, 3}}};
    for (const auto& tc : cases)
    {
        // Six cities and a million in gold leave room and money for the largest count, 5, in all
        // four programmes.
        HomeRealm r(6, 1000000);
        r.n->m_dwPolicyFlags = tc.dwPolicy;
        for (CCastle* c : r.cities)
            for (int s : {CCastle::SLOT_MARKET, CCastle::SLOT_BARRACKS, CCastle::SLOT_ARENA, CCastle::SLOT_LIBRARY})
                HomeRealm::Empty(c, s);
        r.n->ManageInternalAffairs();
        EXPECT_EQ(CountUnderConstruction(r.cities, CCastle::SLOT_MARKET), tc.anCounts[0]) << tc.dwPolicy;
        EXPECT_EQ(CountUnderConstruction(r.cities, CCastle::SLOT_BARRACKS), tc.anCounts[1]) << tc.dwPolicy;
        EXPECT_EQ(CountUnderConstruction(r.cities, CCastle::SLOT_ARENA), tc.anCounts[2]) << tc.dwPolicy;
        EXPECT_EQ(CountUnderConstruction(r.cities, CCastle::SLOT_LIBRARY), tc.anCounts[3]) << tc.dwPolicy;
    }
}

TEST(NationDomestic, WithoutACapitalNoMoneyMoves)
{
    HomeRealm r(3, 50000);
    // The first city still holds its 50000, but the nation no longer names it as the capital, so
    // nothing may be drawn from it.
    r.n->m_nCapitalId = -1;
    for (CCastle* c : r.cities)
        HomeRealm::Empty(c, CCastle::SLOT_MARKET);
    // Poor enough to be helped if there were a capital to pay.
    r.Treasury(1) = 0;
    CPerson* g = r.Governor(2, {SATISFACTION_CAUSE_LOW_POPULARITY}, 100);
    r.n->m_nRewardFund = 500;
    r.n->ManageInternalAffairs();
    EXPECT_EQ(r.Treasury(0), 50000);
    EXPECT_EQ(r.Treasury(1), 0);
    EXPECT_EQ(CountUnderConstruction(r.cities, CCastle::SLOT_MARKET), 0);
    EXPECT_GT(g->m_nPopularity, 100); // popularity needs no capital
}

TEST(NationDomestic, TheDomesticStepRunsYearlyOrByThePoliticalDraw)
{
    // First month of the year: management and then the civil rewards, no draw of its own.
    {
        // Month 0 is the first month of the year. The ruler is the one person to reward, so 100 of
        // the 150 is spent.
        World w(-270, 0);
        CNation* n = w.AddNation(1);
        CCastle* c = w.AddCity(100, n, true);
        CPerson* ruler = w.AddRuler(n, c, 40);
        ruler->m_nPopularity = 100;
        n->m_nRewardFund = 150;
        n->RunDomesticStep(false);
        EXPECT_EQ(n->m_nRewardFund, 50);
        EXPECT_GT(ruler->m_nPopularity, 100);
    }
    // Other months: one draw 1..100 against the ruler's political skill; the player's nation not at all.
    {
        World w(-270, 4);
        CNation* n = w.AddNation(1);
        CCastle* c = w.AddCity(100, n, true);
        CPerson* ruler = w.AddRuler(n, c, 40);
        // No draw from 1 to 100 can be as low as 0, so management does not run and the single draw
        // is all that is counted.
        ruler->m_nPoliticalSkill = 0;
        int nBefore = WLIB_GetRandomCount();
        n->RunDomesticStep(false);
        EXPECT_EQ(WLIB_GetRandomCount() - nBefore, 1);
        // The same nation in the same month, now the player's: the step ends before the draw.
        n->SetComputerControlled(false);
        nBefore = WLIB_GetRandomCount();
        n->RunDomesticStep(false);
        EXPECT_EQ(WLIB_GetRandomCount() - nBefore, 0);
    }
}
