// The nation month: population history, office averages, the honour drift of officials, the
// friendliness drift and the month's processing.
#include "support/CampaignRulesFixture.h"
#include "support/NameListFolder.h"

#include "campaign/CastleResource.h"
#include "campaign/CastleRules.h"

#include <gtest/gtest.h>

using namespace rules;

namespace
{
// A nation at rest for the honour drift: factor 1.0 in every city and a ruler of honour 50, so
// both terms of the pull are 0 until a test changes one. nCities must be at least 1, because the
// ruler is placed in cities[0].
struct MonthRealm
{
    World w;
    CNation* n = nullptr;
    CPerson* ruler = nullptr;
    std::vector<CCastle*> cities;

    explicit MonthRealm(int nCities, int32_t nId = 1)
    {
        n = w.AddNation(nId);
        for (int i = 0; i < nCities; ++i)
        {
            // Ids come from the nation: nation 1 gets cities 100, 101 and so on, which stay apart
            // from another nation's while there are fewer than 100 cities.
            CCastle* c = w.AddCity(nId * 100 + i, n, i == 0);
            c->GetResources().m_nPopulation = 10000;
            c->m_nHappiness = 50;
            c->m_Position = CPt2i(300 + 30 * i, 300);
            SetPhilosophy(c, 0); // factor 1.0 in every aspect
            cities.push_back(c);
        }
        ruler = w.AddRuler(n, cities[0], 40);
        ruler->m_nHonour = 50;
        ruler->m_nSusceptibility = 0;
    }

    // The shares are cleared first, so the chosen philosophy ends up as the sole one at 1.0 and a
    // second call replaces the first instead of mixing with it. The index is not checked.
    static void SetPhilosophy(CCastle* c, int nPhilosophy)
    {
        for (double& d : c->m_adPhilosophyShares)
            d = 0.0;
        c->m_adPhilosophyShares[nPhilosophy] = 1.0;
    }

    // The link is made on both sides: the person is placed in the city with the governor's job,
    // and the city is told who governs it. Index 0 would be the ruler's own city.
    CPerson* Governor(int i, int32_t nHonour)
    {
        CPerson* g = w.AddPerson(cities[static_cast<size_t>(i)], PERSON_JOB_GOVERNOR, 40);
        cities[static_cast<size_t>(i)]->SetGovernor(g);
        g->m_nHonour = nHonour;
        return g;
    }
};
} // namespace

TEST(NationMonth, PopulationHistoryKeepsTwelveMonths)
{
    MonthRealm r(2);
    // Fifteen months go into a history of twelve, so the samples for i = 0, 1 and 2 drop out. The
    // oldest left is i = 3 (3000) and the newest i = 14 (14000), each plus the 10000 of the
    // unchanged first city.
    for (int i = 0; i < 15; ++i)
    {
        r.cities[1]->GetResources().m_nPopulation = 1000 * i;
        r.n->UpdateMonthlyStatistics();
    }
    const CIntList& h = r.n->GetChronicle().m_populationHistory;
    ASSERT_EQ(h.GetCount(), 12);
    EXPECT_EQ(h.GetLast(), 10000 + 14000);
    EXPECT_EQ(h.GetFirst(), 10000 + 3000);
}

TEST(NationMonth, OfficeAveragesAndTheirAbsence)
{
    MonthRealm r(2);
    CPerson* pm = r.w.AddPerson(r.cities[0], PERSON_JOB_PRIME_MINISTER, 40);
    r.n->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    // A dependant in the capital must not count. The combat average below is (30 + 31) / 2 = 30,
    // which holds for a divisor of 2 and not of 3.
    CPerson* child = r.w.AddPerson(r.cities[0], PERSON_JOB_DEPENDANT, 10);
    (void)child;
    r.ruler->m_nPoliticalSkill = 60;
    pm->m_nPoliticalSkill = 41;
    r.ruler->SetLeadership(static_cast<int8_t>(-10));
    pm->SetLeadership(5);
    r.ruler->SetCombatSkill(30);
    pm->SetCombatSkill(31);
    r.ruler->SetNavalSkill(0);
    pm->SetNavalSkill(3);
    r.ruler->m_nPopularity = 200;
    pm->m_nPopularity = 100;
    r.ruler->m_JoinDate = CDate(r.w.Year() - 1, 0); // two years served
    pm->m_JoinDate = CDate(r.w.Year(), 0);         // one year served
    r.n->UpdateMonthlyStatistics();
    EXPECT_EQ(r.n->GetOfficeAveragePolitical(), 50);   // 101 / 2, remainder dropped
    EXPECT_EQ(r.n->GetOfficeAverageCombat(), 30);
    EXPECT_EQ(r.n->GetOfficeAverageLeadership(), -2);  // -5 / 2 toward zero
    EXPECT_EQ(r.n->GetOfficeAverageNaval(), 1);
    // Each popularity is first divided by the years served, 200 / 2 and 100 / 1, and then
    // averaged. The year of joining counts as a full year, so nobody divides by zero.
    EXPECT_DOUBLE_EQ(r.n->GetOfficeAveragePopularityPerYear(), (100.0 + 100.0) / 2);

    // Without office holders all five become -1 again.
    r.n->SetPostHolder(CNation::POST_PRIME_MINISTER, nullptr);
    // Posts and jobs are both cleared, so no office holder can be found by either route.
    r.n->SetPostHolder(CNation::POST_RULER, nullptr);
    r.ruler->SetJob(PERSON_JOB_NONE);
    pm->SetJob(PERSON_JOB_NONE);
    r.n->UpdateMonthlyStatistics();
    EXPECT_EQ(r.n->GetOfficeAveragePolitical(), -1);
    EXPECT_EQ(r.n->GetOfficeAverageCombat(), -1);
    EXPECT_EQ(r.n->GetOfficeAverageLeadership(), -1);
    EXPECT_EQ(r.n->GetOfficeAverageNaval(), -1);
    EXPECT_DOUBLE_EQ(r.n->GetOfficeAveragePopularityPerYear(), -1.0);
}

TEST(NationMonth, HonourDriftFollowsRulerAndPhilosophy)
{
    // c = (ruler honour - 50) + 2 x round((factor - 1) x 100): ruler honour 50 and factor 1.0 give 0.
    {
        MonthRealm r(3);
        CPerson* g = r.Governor(1, 50);
        // A fixed seed makes the 200 rounds repeatable. With a pull of 0 the outcome must not
        // depend on the draws at all.
        WLIB_SeedRandom(0, 11);
        for (int i = 0; i < 200; ++i)
            r.n->DriftOfficialsHonour();
        EXPECT_EQ(g->m_nHonour, 50);
    }
    // Honour 10 and 90 never move, whatever the draws.
    {
        MonthRealm r(3);
        r.ruler->m_nHonour = 100;
        for (CCastle* c : r.cities)
            MonthRealm::SetPhilosophy(c, 4); // confucianism: honour factor 1.5, c = 150
        CPerson* low = r.Governor(1, 10);
        CPerson* high = r.Governor(2, 90);
        WLIB_SeedRandom(0, 12);
        for (int i = 0; i < 200; ++i)
            r.n->DriftOfficialsHonour();
        EXPECT_EQ(low->m_nHonour, 10);
        EXPECT_EQ(high->m_nHonour, 90);
    }
    // Honour 50 moves whenever the first draw succeeds (the second, 1..8100, always exceeds 0): up with
    // a positive pull, down with a negative one (c = -50 + 2 x round(-75) = -200).
    const struct
    {
        int32_t nRulerHonour;
        int nPhilosophy;
        int32_t nExpected;
    } cases[] = {{100, 4, 51}, {0, 3, 49}};
    // Case one pulls by (100 - 50) + 2 x 50 = 150 and case two by -200, yet each moves the honour
    // by a single point: the sign gives the direction, not the size of the step.
    for (const auto& tc : cases)
    {
        MonthRealm r(2);
        r.ruler->m_nHonour = tc.nRulerHonour;
        MonthRealm::SetPhilosophy(r.cities[1], tc.nPhilosophy);
        CPerson* g = r.Governor(1, 50);
        // The seed is set directly before the drift, since any draw in between would use up the
        // prepared one.
        ASSERT_NE(SeedForDraw(1, 500, 1), 0u);
        r.n->DriftOfficialsHonour();
        EXPECT_EQ(g->m_nHonour, tc.nExpected);
    }
}

TEST(NationMonth, HonourDriftDrawsTwiceOnlyWithinRange)
{
    for (int32_t nHonour : {90, 50})
    {
        MonthRealm r(2);
        r.ruler->m_nHonour = 100;
        MonthRealm::SetPhilosophy(r.cities[1], 4);
        r.Governor(1, nHonour);
        ASSERT_NE(SeedForDraw(1, 500, 1), 0u);
        // The count is taken after the seed search, so the difference holds just the draws made by
        // the drift. At honour 90 the second draw is skipped; a change here would shift every
        // later draw of a seeded game.
        const int nBefore = WLIB_GetRandomCount();
        r.n->DriftOfficialsHonour();
        EXPECT_EQ(WLIB_GetRandomCount() - nBefore, nHonour == 90 ? 1 : 2);
    }
}

TEST(NationMonth, FriendlinessAtFiftyDriftsUpNeverDown)
{
    MonthRealm r(1);
    CNation* o = r.w.AddNation(2);
    r.n->m_Friendliness.Set(2, 50);
    o->m_Friendliness.Set(1, 50);
    WLIB_SeedRandom(0, 4242);
    bool bRose = false;
    // Over 400 months the value may touch 50 and 51 alone. bRose remembers whether 51 was seen,
    // because the bounds by themselves would also hold for a value that stands still.
    for (int i = 0; i < 400; ++i)
    {
        r.n->UpdateMonthlyStatistics();
        const int32_t f = r.n->GetFriendliness(o);
        EXPECT_GE(f, 50);
        EXPECT_LE(f, 51);
        bRose = bRose || f == 51;
    }
    EXPECT_TRUE(bRose);
}

TEST(NationMonth, FriendlinessOfATreatyPartnerStaysWithinRange)
{
    MonthRealm r(1);
    CNation* o = r.w.AddNation(2);
    // The treaty and the friendliness are entered in both nations, as each keeps its own record of
    // the other.
    r.n->GetMilitaryTreaties().Insert(2);
    o->GetMilitaryTreaties().Insert(1);
    r.n->m_Friendliness.Set(2, 100);
    o->m_Friendliness.Set(1, 100);
    WLIB_SeedRandom(0, 99);
    for (int i = 0; i < 240; ++i)
    {
        r.n->UpdateMonthlyStatistics();
        EXPECT_LE(r.n->GetFriendliness(o), 100);
        EXPECT_GE(r.n->GetFriendliness(o), 98);
    }
}

TEST(NationMonth, ProcessMonthSetsPolicyOnlyForComputerNations)
{
    testdata::NameListFolder names; // the prime minister is a new person, named from the lists
    MonthRealm r(2);
    testdata::NameListFolder::NameCities(*r.w.c);
    // With this character the policy becomes a copy of the preference flags. A policy word of 0x20
    // therefore shows that the policy step ran, and 0x7 that it was skipped.
    r.ruler->m_nResolve = 50;
    r.ruler->m_nCheer = 10;
    r.ruler->m_nPreferenceFlagsCopy = 0x20;
    r.n->m_dwPolicyFlags = 0x7;

    r.n->SetComputerControlled(false);
    r.n->ProcessMonth(false);
    EXPECT_EQ(r.n->m_dwPolicyFlags, 0x7u);
    EXPECT_EQ(r.n->GetPrimeMinister(), nullptr);

    r.n->ProcessMonth(true); // the debug switch
    EXPECT_EQ(r.n->m_dwPolicyFlags, 0x20u);

    // The word is put back to 0x7, otherwise the 0x20 left by the debug run would satisfy the next
    // check.
    r.n->m_dwPolicyFlags = 0x7;
    r.n->SetComputerControlled(true);
    r.n->ProcessMonth(false);
    EXPECT_EQ(r.n->m_dwPolicyFlags, 0x20u);
    EXPECT_NE(r.n->GetPrimeMinister(), nullptr);
}

TEST(NationMonth, ChronicleAdvancesEveryMonth)
{
    MonthRealm r(1);
    // One entry is put in beforehand, so a count of 2 means that the month added its marker and
    // kept the old offer.
    r.n->GetChronicle().m_declinedOffers.PushBack(7);
    r.n->SetComputerControlled(false);
    r.n->ProcessMonth(false);
    EXPECT_EQ(r.n->GetChronicle().m_declinedOffers.GetCount(), 2); // the month marker -1 appended
}

TEST(NationMonth, AMonthWithoutRulerOrCapitalRunsOnNeutralValues)
{
    MonthRealm r(2);
    r.n->SetPostHolder(CNation::POST_RULER, nullptr);
    // The former ruler stays in the world as an ordinary officer, so the month runs with people
    // present but the highest post empty.
    r.ruler->SetJob(PERSON_JOB_OFFICER);
    r.n->m_dwPolicyFlags = 0x10;
    r.n->m_dNationalTaxRate = 0.2;
    WLIB_SeedRandom(0, 5);
    r.n->UpdateMonthlyStatistics();
    r.n->ClassifyCities(r.w.c.get());
    r.n->ProcessMonth(true);
    EXPECT_GE(r.n->m_dNationalTaxRate, 0.05);
    EXPECT_LE(r.n->m_dNationalTaxRate, 0.5);

    MonthRealm lost(2);
    // No city has the id -1, so the lookup of the capital finds nothing although both cities still
    // exist.
    lost.n->m_nCapitalId = -1;
    lost.n->UpdateMonthlyStatistics();
    lost.n->ClassifyCities(lost.w.c.get());
    lost.n->ProcessMonth(true);
    lost.n->RunDomesticStep(true);
    EXPECT_EQ(lost.n->GetPrimeMinister(), nullptr);
}
