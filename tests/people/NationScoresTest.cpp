// Nation scores, government efficiency, gold demand and the situation flags.
#include "support/CampaignRulesFixture.h"

#include "campaign/CastleResource.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rules;

namespace
{
// A nation with any number of equal cities, so that shares such as "four of ten" can be set up by
// changing a few of them.
struct Realm
{
    World w;
    CNation* n = nullptr;
    std::vector<CCastle*> cities;
    explicit Realm(int nCities, int32_t nId = 1)
    {
        n = w.AddNation(nId);
        for (int i = 0; i < nCities; ++i)
        {
            // Ids are made from the nation id, for example 100 and 101 for nation 1, and the first
            // city is the capital.
            CCastle* c = w.AddCity(nId * 100 + i, n, i == 0);
            c->GetResources().m_nPopulation = 1000;
            // 55 lies above the 50 x 1.0 line that applies to Hawk, so untouched cities do not
            // raise the unhappy flag.
            c->m_nHappiness = 55;
            cities.push_back(c);
        }
    }
    // Creates the holder in the capital with the job that belongs to the post, then enters him in
    // the nation. The returned person lets a test change further values.
    CPerson* Post(CNation::EPost post, int32_t nSkill, int32_t nAge = 30)
    {
        CPerson* p = w.AddPerson(cities[0], CNation::GetPostJob(post), nAge);
        p->m_nPoliticalSkill = nSkill;
        n->SetPostHolder(post, p);
        return p;
    }
};

// A person of aggressiveness 1.0 (temperament 100, ambition 100, susceptibility 0).
CPerson& Hawk()
{
    // Shared by the tests, so each call sets the three fields anew before handing the person out.
    static CPerson p;
    p.m_nTemperament = 100;
    p.m_nAmbition = 100;
    p.m_nSusceptibility = 0;
    return p;
}
} // namespace

TEST(NationScores, ScoreCurves)
{
    EXPECT_NEAR(NATION_EconomyScoreOf(0.07), (0.07 - 0.001) / 0.139, 1e-12);
    EXPECT_NEAR(NATION_EconomyScoreOf(0.07), 0.4964, 1e-4);
    // The line reaches 1 exactly at 0.14, since (0.14 - 0.001) / 0.139 = 1. Beyond that it is
    // capped, and an income of 0, which would come out slightly negative, is raised to 0.
    EXPECT_EQ(NATION_EconomyScoreOf(0.14), 1.0);
    EXPECT_EQ(NATION_EconomyScoreOf(0.5), 1.0);
    EXPECT_EQ(NATION_EconomyScoreOf(0.0), 0.0);
    EXPECT_EQ(NATION_HappinessScoreOf(0.0), 0.0);
    // 50.005 is the middle of the span from 0.01 to 100: (50.005 - 0.01) / 99.99 = 0.5.
    EXPECT_NEAR(NATION_HappinessScoreOf(50.005), 0.5, 1e-12);
    EXPECT_EQ(NATION_HappinessScoreOf(100.0), 1.0);
    EXPECT_EQ(NATION_MilitaryScoreOf(0), 0.0);
    EXPECT_EQ(NATION_MilitaryScoreOf(1), 0.0);
    EXPECT_NEAR(NATION_MilitaryScoreOf(100000), 1.0, 1e-12);
}

TEST(NationScores, EconomyScoreUsesTheCitiesIncomePerHead)
{
    Realm r(2);
    r.Post(CNation::POST_ECONOMY_MINISTER, 100);
    r.Post(CNation::POST_RULER, 100);
    // Unequal populations, 1000 and 3000, separate income per head of the whole nation from a
    // plain average over the cities.
    r.cities[1]->GetResources().m_nPopulation = 3000;
    double dIncome = 0.0;
    for (CCastle* c : r.cities)
        dIncome += std::trunc(c->UpdateIncomePerCapita() * c->GetPopulation());
    const double x = dIncome / 4000.0;
    // Guards the next check, which would also pass if both sides were 0.
    EXPECT_GT(x, 0.0);
    EXPECT_DOUBLE_EQ(r.n->GetEconomyScore(), NATION_EconomyScoreOf(x));
}

TEST(NationScores, HappinessScore)
{
    Realm r(2);
    for (CCastle* c : r.cities)
        c->m_nHappiness = 0;
    EXPECT_EQ(r.n->GetHappinessScore(), 0.0);
    // (50 x 199 + 51 x 1) / 200 = 50.005
    r.cities[0]->GetResources().m_nPopulation = 199;
    r.cities[0]->m_nHappiness = 50;
    // Weighting by population is what gives 50.005 here; a plain average of the two cities would
    // be 50.5.
    r.cities[1]->GetResources().m_nPopulation = 1;
    r.cities[1]->m_nHappiness = 51;
    EXPECT_NEAR(r.n->GetHappinessScore(), 0.5, 1e-12);
    r.cities[1]->m_nHappiness = 100;
    r.cities[0]->m_nHappiness = 100;
    EXPECT_EQ(r.n->GetHappinessScore(), 1.0);
}

TEST(NationScores, MilitaryScore)
{
    Realm r(1);
    // Strengths 0 and 1 both score 0, and 500000 is capped at the score that 100000 reaches.
    for (auto [s, e] : {std::pair{0, 0.0}, std::pair{1, 0.0}, std::pair{100000, 1.0}, std::pair{500000, 1.0}})
    {
        r.n->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_SELF, s);
        EXPECT_NEAR(r.n->GetMilitaryScore(), e, 1e-12) << s;
    }
}

TEST(NationScores, OverallScoreIsTheMean)
{
    Realm r(1);
    // 1000 points for 1000 inhabitants is one point per head, a full culture score. Economy and
    // military add nothing, so the mean is (1 + 1 + 0 + 0) / 4 = 0.5.
    r.cities[0]->m_nCulturePoints = 1000; // culture 1
    r.cities[0]->m_nHappiness = 100;      // happiness 1
    EXPECT_DOUBLE_EQ(r.n->GetOverallScore(), 0.5);
}

TEST(NationScores, GovernmentEfficiency)
{
    Realm r(1);
    // 0.1 is the floor: the offices contribute up to 0.9 on top of it, so a vacant government
    // never brings efficiency down to 0.
    EXPECT_NEAR(r.n->GetGovernmentEfficiency(5), 0.1, 1e-12); // every office vacant
    for (CNation::EPost post : {CNation::POST_RULER, CNation::POST_PRIME_MINISTER, CNation::POST_ECONOMY_MINISTER,
                                CNation::POST_MILITARY_MINISTER, CNation::POST_CULTURE_MINISTER})
        r.Post(post, 100);
    for (int aspect : {0, 4, 5, 6, 8})
        EXPECT_NEAR(r.n->GetGovernmentEfficiency(aspect), 1.0, 1e-12) << aspect;
    // Aspect 1 gives full skill only half weight: ((1.0 + 1.0) x 0.25) x 0.9 + 0.1 = 0.55.
    EXPECT_NEAR(r.n->GetGovernmentEfficiency(1), 0.55, 1e-12);
    // A ruler of 14 counts a quarter: r = 0.25 instead of 1.0.
    r.n->GetRuler()->m_nBirthYear = r.w.Year() - 14;
    // Works out as 0.3125 x 0.9 + 0.1 = 0.38125.
    EXPECT_NEAR(r.n->GetGovernmentEfficiency(1), ((0.25 + 1.0) * 0.25) * 0.9 + 0.1, 1e-12);
}

TEST(NationScores, GoldDemand)
{
    Realm a(1, 1);
    CNation* b = a.w.AddNation(2);
    CCastle* capital = a.w.AddCity(200, b, true);
    // Equal power on both sides makes the demand a quarter of the capital's treasury: 10000 gives
    // 2500, which the minimum lifts to 3000, and 40000 gives 10000.
    for (CNation* n : {a.n, b})
        n->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_COMBINED, CNationMilitaryPlan::COL_SELF, 500);
    capital->GetResources().m_nTreasury = 10000;
    EXPECT_EQ(a.n->GetGoldDemand(b), 3000); // 2500 raised to 3000
    capital->GetResources().m_nTreasury = 40000;
    EXPECT_EQ(a.n->GetGoldDemand(b), 10000);
    // No strength on either side: the least demand instead of a division by zero.
    for (CNation* n : {a.n, b})
        n->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_COMBINED, CNationMilitaryPlan::COL_SELF, 0);
    EXPECT_EQ(a.n->GetGoldDemand(b), 3000);
    // Without a capital there is no treasury to measure, so the least demand applies again.
    b->m_nCapitalId = -1;
    EXPECT_EQ(a.n->GetGoldDemand(b), 3000);
}

TEST(NationScores, TotalCityIncomeTakesTheSmallerShare)
{
    Realm r(2);
    r.Post(CNation::POST_ECONOMY_MINISTER, 100);
    r.Post(CNation::POST_RULER, 100);
    r.n->m_dNationalTaxRate = 0.2;
    for (CCastle* c : r.cities)
    {
        c->GetResources().m_nPopulation = 100000;
        c->m_dTaxRate = 0.3;
    }
    // With income g the city keeps 0.9 g, so only about 0.1 g is left for a national share of 0.2
    // g. The first city leaves 0.7 g and pays the full 0.2 g.
    r.cities[1]->m_dTaxRate = 0.9; // the national share is limited to what the city leaves
    int64_t nExpected = 0;
    for (CCastle* c : r.cities)
    {
        c->UpdateBuildingCapacities();
        const double g = std::trunc(c->UpdateIncomePerCapita() * c->GetPopulation());
        // Both shares are rounded half up to whole gold, and the remainder is taken from the
        // rounded city share. Rounding in another order could miss the expected sum by one.
        const double dCity = std::floor(g * c->m_dTaxRate + 0.5);
        const double dNational = std::floor(g * 0.2 + 0.5);
        nExpected += static_cast<int64_t>(std::min(dNational, g - dCity));
    }
    EXPECT_GT(nExpected, 0);
    EXPECT_EQ(r.n->GetTotalCityIncome(1.0), nExpected);
}

TEST(NationScores, RulerAggressivenessWithoutRulerIsHalf)
{
    Realm r(1);
    EXPECT_EQ(r.n->GetRulerAggressiveness(), 0.5);
}

// ---- situation flags ------------------------------------------------------------------------------

TEST(NationSituation, NoPersonReturnsTheWordUnchanged)
{
    Realm r(3);
    // The first word would show any bit being cleared, the second any bit being set.
    EXPECT_EQ(r.n->GetSituationFlags(nullptr, 0x7fffffff), 0x7fffffff);
    EXPECT_EQ(r.n->GetSituationFlags(nullptr, 0x1003), 0x1003);
}

// nIn is the word passed in and bSet the expected state of the revolt bit, which makes the flag's
// memory testable.
struct RevoltCase
{
    const char* name;
    int nRevolt;
    int32_t nIn;
    bool bSet;
};

class NationRevolt : public ::testing::TestWithParam<RevoltCase>
{
};

TEST_P(NationRevolt, ByShare)
{
    const RevoltCase& c = GetParam();
    Realm r(10);
    for (int i = 0; i < c.nRevolt; ++i)
        r.cities[i]->m_bInRevolt = 1;
    // The flag depends on its former state. Four of ten cities set it and none clears it, while
    // two of ten lie between the two limits and leave the bit as it came in.
    const int32_t f = r.n->GetSituationFlags(&Hawk(), c.nIn);
    EXPECT_EQ((f & NATION_SITUATION_REVOLT) != 0, c.bSet);
}

INSTANTIATE_TEST_SUITE_P(Table, NationRevolt,
                         ::testing::Values(RevoltCase{"FourOfTenSets", 4, 0, true},
                                           RevoltCase{"TwoOfTenKeepsClear", 2, 0, false},
                                           RevoltCase{"TwoOfTenKeepsSet", 2, NATION_SITUATION_REVOLT, true},
                                           RevoltCase{"NoneClears", 0, NATION_SITUATION_REVOLT, false}),
                         [](const ::testing::TestParamInfo<RevoltCase>& i) { return std::string(i.param.name); });

TEST(NationSituation, DeficitNeedsMoreThanAFifthAndAtLeastTwo)
{
    // Two cities run a deficit in both rows. Of 6 that is a third, above a fifth; of 10 it is
    // exactly a fifth, which is not enough.
    for (auto [nCities, bSet] : {std::pair{6, true}, std::pair{10, false}})
    {
        Realm r(nCities);
        // Expenses without income: the payroll of an officer in two cities other than the capital.
        for (int i = 1; i <= 2; ++i)
            r.w.AddPerson(r.cities[i], PERSON_JOB_OFFICER, 30);
        // The bit goes in set, so the ten-city row also shows that it is actively cleared.
        const int32_t f = r.n->GetSituationFlags(&Hawk(), NATION_SITUATION_DEFICIT);
        EXPECT_EQ((f & NATION_SITUATION_DEFICIT) != 0, bSet) << nCities;
    }
}

TEST(NationSituation, FiveCitiesClearTheArmyBits)
{
    Realm r(5);
    const int32_t nIn = NATION_SITUATION_FIELD_ARMIES_HEAVY | NATION_SITUATION_CITY_ARMIES_HEAVY | 0x3;
    // Comparing the whole word proves both that the unrelated bits 0x3 survive and that no other
    // flag is raised for this realm.
    EXPECT_EQ(r.n->GetSituationFlags(&Hawk(), nIn), 0x3);
}

TEST(NationSituation, UnhappyAndUnpopularRuler)
{
    Realm r(2);
    for (CCastle* c : r.cities)
        c->m_nHappiness = 40; // below 50 x 1.0
    CPerson* ruler = r.w.AddRuler(r.n, r.cities[0], 40);
    ruler->m_nPopularity = 100;
    CPerson* star = r.w.AddPerson(r.cities[1], PERSON_JOB_OFFICER, 30);
    star->m_nPopularity = 1000;
    int32_t f = r.n->GetSituationFlags(&Hawk(), 0);
    EXPECT_NE(f & NATION_SITUATION_UNHAPPY, 0);
    EXPECT_NE(f & NATION_SITUATION_UNPOPULAR_RULER, 0); // mean (1000 + 100) / 2 = 550 above 100
    // Now the mean is (1000 + 5000) / 2 = 3000, below the ruler's own 5000, so a flag that came in
    // set has to go.
    ruler->m_nPopularity = 5000;
    f = r.n->GetSituationFlags(&Hawk(), NATION_SITUATION_UNPOPULAR_RULER);
    EXPECT_EQ(f & NATION_SITUATION_UNPOPULAR_RULER, 0);
}

TEST(NationSituation, DisloyalGovernment)
{
    Realm r(1);
    for (CNation::EPost post : {CNation::POST_PRIME_MINISTER, CNation::POST_BODYGUARD, CNation::POST_ECONOMY_MINISTER,
                                CNation::POST_MILITARY_MINISTER})
        r.Post(post, 50)->m_nLoyalty = 10;
    CPerson calm; // aggressiveness 1/3: q = 2/3
    calm.m_nTemperament = 0;
    calm.m_nAmbition = 0;
    calm.m_nSusceptibility = 0;
    EXPECT_NE(r.n->GetSituationFlags(&calm, 0) & NATION_SITUATION_DISLOYAL_GOVERNMENT, 0);
    // Only the loyalty changes between the two halves, so it alone must turn the flag; the second
    // call passes the bit in set to show that it is cleared.
    for (CNation::EPost post : {CNation::POST_PRIME_MINISTER, CNation::POST_BODYGUARD, CNation::POST_ECONOMY_MINISTER,
                                CNation::POST_MILITARY_MINISTER})
        r.n->GetPostHolder(post)->m_nLoyalty = 90;
    EXPECT_EQ(r.n->GetSituationFlags(&calm, NATION_SITUATION_DISLOYAL_GOVERNMENT) &
                  NATION_SITUATION_DISLOYAL_GOVERNMENT,
              0);
}

TEST(NationQueries, MostPopularPersonsKeepsTheLimits)
{
    Realm r(2);
    std::vector<CPerson*> ps;
    for (int i = 0; i < 4; ++i)
    {
        // Persons alternate between the cities, giving popularities 100 and 300 in the first and
        // 200 and 400 in the second.
        CPerson* p = r.w.AddPerson(r.cities[i % 2], PERSON_JOB_OFFICER, 30);
        p->m_nPopularity = 100 * (i + 1);
        ps.push_back(p);
    }
    CPersonList out;
    // At most 3 persons overall and 1 per city. The second limit bites first here, leaving the
    // best of each city, 400 and then 300. Positions in this list count from 1.
    r.n->GetMostPopularPersons(out, 3, 1);
    ASSERT_EQ(out.GetCount(), 2); // one per city
    EXPECT_EQ(out.GetAt(1), ps[3]);
    EXPECT_EQ(out.GetAt(2), ps[2]);
}
