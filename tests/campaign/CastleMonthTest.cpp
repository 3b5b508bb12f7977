// The city month: growth and taxes, unrest and revolt, philosophy drift, happiness, culture,
// education and officers' honour.
#include "support/CampaignRulesFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{

// One nation with a capital (city 1) and a second city (2), no reserves, no armies.
struct MonthWorld : rules::World
{
    CNation* nation = nullptr;
    CCastle* capital = nullptr;
    CCastle* city = nullptr;

    MonthWorld()
    {
        nation = AddNation(1);
        capital = AddCity(1, nation, true);
        city = AddCity(2, nation, false);
        for (CCastle* p : {capital, city})
        {
            p->GetResources().m_nPopulation = 100000;
            for (int t = 0; t <= 8; ++t)
            {
                p->GetResources().SetReserveCount(t, 0);
            }
        }
    }
};

// Seeds stream 0 so that, after a first draw of random(lo1, hi1), the next random(lo2, hi2) answers a
// value for which the predicate holds.
template <class Pred>
void SeedSecondDraw(int lo1, int hi1, int lo2, int hi2, Pred pred)
{
    for (uint32_t seed = 1; seed < 100000; ++seed)
    {
        WLIB_SeedRandom(0, seed);
        WLIB_RandomInt(lo1, hi1, 0, __FILE__, __LINE__);
        if (pred(rules::PeekRandomInt(lo2, hi2)))
        {
            WLIB_SeedRandom(0, seed);
            return;
        }
    }
    FAIL() << "no seed found";
}

} // namespace

// ---- growth and taxes ----------------------------------------------------------------------------

TEST(CastleMonth, GrowthAndTaxesShareTheGrossIncomeBetweenCityAndNation)
{
    MonthWorld w;
    w.nation->m_dNationalTaxRate = 0.8; // with the city's 0.3 above the whole income
    w.nation->m_nNationalTaxIncome = 0;
    w.city->m_dTaxRate = 0.3;
    w.city->m_nGrossIncome = 1000;
    w.city->GetResources().m_nTreasury = 50;
    w.capital->GetResources().m_nTreasury = 10;
    w.city->GrowAndTax(1.0);
    EXPECT_EQ(w.city->GetPopulation(), 101000);
    EXPECT_EQ(w.city->GetResources().m_nTreasury, 350);  // 300 of city tax
    EXPECT_EQ(w.capital->GetResources().m_nTreasury, 710); // the nation takes only the 700 left
    EXPECT_EQ(w.nation->m_nNationalTaxIncome, 700);

    // In revolt nothing grows and nobody pays.
    w.city->m_bInRevolt = 1;
    w.city->GrowAndTax(1.0);
    EXPECT_EQ(w.city->GetPopulation(), 101000);
    EXPECT_EQ(w.city->GetResources().m_nTreasury, 350);

    // Growth stops at 9,999,999; the list's pass starts the month's national income at 0.
    w.city->m_bInRevolt = 0;
    w.city->GetResources().m_nPopulation = 9999990;
    w.city->m_nGrossIncome = 0;
    w.c->GetCastles().GrowAndTax(1, 1.0);
    EXPECT_EQ(w.city->GetPopulation(), 9999999);
    EXPECT_EQ(w.nation->m_nNationalTaxIncome, 0);
}

TEST(CastleMonth, SpoilingTakesAHundredth)
{
    MonthWorld w;
    w.city->GetResources().m_nSupplies = 1099;
    w.city->SpoilSupplies();
    EXPECT_EQ(w.city->GetResources().m_nSupplies, 1089);
}

// ---- unrest and revolt ---------------------------------------------------------------------------

TEST(CastleMonth, UnhappinessBreedsUnrestAndTheNeighboursSpreadIt)
{
    struct Case
    {
        int32_t nHappiness;
        bool bSelf;
        int32_t nExpected;
    };
    // Happiness 0 under direct control: 15; the nation's two cities average round(7.5) = 8 of unrest,
    // a fifth of it is 1 (16); x 0.95 = 15. Self control: round(7.5) = 8, average 4 adds nothing,
    // x 0.95 = 8. Happiness 100: nothing.
    for (const Case& k : {Case{100, false, 0}, Case{0, false, 15}, Case{0, true, 8}})
    {
        MonthWorld w;
        w.city->m_nHappiness = k.nHappiness;
        if (k.bSelf)
        {
            w.city->m_nControlFlags = CCastle::CONTROL_SELF;
        }
        const int32_t nDraws = WLIB_GetRandomCount();
        w.city->UpdateUnrest();
        EXPECT_EQ(w.city->GetUnrest(), k.nExpected) << k.nHappiness << " " << k.bSelf;
        EXPECT_EQ(WLIB_GetRandomCount(), nDraws); // at most 50: no revolt draw
        EXPECT_FALSE(w.city->IsInRevolt());
    }
}

TEST(CastleMonth, TheGarrisonKeepsTheUnrulyDown)
{
    MonthWorld w;
    w.city->m_nHappiness = 100;
    w.city->m_nUnrest = 40;
    w.city->GetResources().SetReserveCount(1, 4000); // w = round(1000 x 2.25) = 2250 keeps 11,250 quiet
    w.city->UpdateUnrest();
    // 40 + 4 (the two cities average 20; a fifth) = 44, x 0.95 = 42: 42,000 unruly, 30,750 left.
    EXPECT_EQ(w.city->GetUnrest(), 30);
}

TEST(CastleMonth, RevoltBreaksOutOnlyWhenTheDrawAllowsIt)
{
    for (bool bBreaks : {true, false})
    {
        MonthWorld w;
        w.city->m_nHappiness = 0;
        w.city->m_nUnrest = 100; // 100 after the rise, 95 after the fall: a revolt when random(0, 20000) <= 9025
        CPerson* ruler = w.AddRuler(w.nation, w.capital, 40);
        ruler->m_nPopularity = 100;
        rules::SeedForDraw(0, 20000, bBreaks ? 9025 : 9026);
        const int32_t nPopulation = w.city->GetPopulation();
        w.city->UpdateUnrest();
        EXPECT_EQ(w.city->IsInRevolt(), bBreaks);
        if (bBreaks)
        {
            EXPECT_LT(w.city->GetPopulation(), nPopulation); // the revolt's losses
            EXPECT_EQ(ruler->m_nPopularity, 97);
        }
        else
        {
            EXPECT_EQ(w.city->GetPopulation(), nPopulation);
        }
    }
}

TEST(CastleMonth, ARevoltEndsBelowThirtyWhenTheDrawExceedsTheUnrest)
{
    for (bool bEnds : {true, false})
    {
        MonthWorld w;
        w.city->m_bInRevolt = 1;
        w.city->m_nUnrest = 31; // round(31 x 0.95) = 29 when the end is tested
        CPerson* governor = w.AddPerson(w.city, PERSON_JOB_GOVERNOR, 40);
        w.city->SetGovernor(governor);
        governor->m_nPopularity = 100;
        SeedSecondDraw(1, 31, 1, 50, [&](int r) { return bEnds ? r > 29 : r <= 29; });
        w.city->UpdateUnrest();
        EXPECT_EQ(w.city->IsInRevolt(), !bEnds);
        EXPECT_EQ(w.city->GetUnrest(), bEnds ? 15 : 29);
        EXPECT_EQ(governor->m_nPopularity, 99);
    }
}

// ---- philosophy ----------------------------------------------------------------------------------

TEST(CastleMonth, DriftKeepsTheSumAtOneAndLeavesAllZeroSharesAlone)
{
    MonthWorld w;
    WLIB_SeedRandom(0, 5);
    for (int m = 0; m < 120; ++m)
    {
        w.city->UpdatePhilosophyShares();
        ASSERT_NEAR(w.city->GetPhilosophyShareSum(), 1.0, 1e-9);
    }
    // A single promoted philosophy holding everything keeps it.
    std::fill(std::begin(w.city->m_adPhilosophyShares), std::end(w.city->m_adPhilosophyShares), 0.0);
    w.city->m_nPromotedPhilosophy = 3;
    w.city->m_adPhilosophyShares[3] = 1.0;
    w.city->UpdatePhilosophyShares();
    EXPECT_EQ(w.city->m_adPhilosophyShares[3], 1.0);
    EXPECT_EQ(w.city->GetPhilosophyShareSum(), 1.0);

    // Shares all 0 (a file may hold them) stay 0 through whole months instead of turning into NaN.
    std::fill(std::begin(w.city->m_adPhilosophyShares), std::end(w.city->m_adPhilosophyShares), 0.0);
    for (int m = 0; m < 3; ++m)
    {
        w.c->GetCastles().RunMonthlyTurn(-1, 1.0);
    }
    for (double d : w.city->m_adPhilosophyShares)
    {
        EXPECT_EQ(d, 0.0);
    }
    std::string what;
    EXPECT_TRUE(w.city->CheckFiniteFigures(what)) << what;
}

// ---- happiness -----------------------------------------------------------------------------------

TEST(CastleMonth, HappinessFollowsThePopulationsRowOfTheTargetTable)
{
    struct Case
    {
        int32_t nPopulation;
        double ke, kb; // the row's weights of e and b (x 100)
        double dTax;
    };
    const Case cases[] = {
        {29999, 0.01, 0.98, 0.3},   {30000, 0.05, 0.9, 0.3},     {79999, 0.1, 0.8, 0.3},
        {80000, 0.16, 0.68, 0.3},   {100000, 0.245, 0.51, 0.3},  {150000, 0.285, 0.43, 0.3},
        {249999, 0.315, 0.37, 0.3}, {250000, 0.0, 0.0, 0.3}, // (e + b) x 33.333333
        {29999, 0.01, 0.98, 0.85}, // basic happiness 0.3: T = trunc(1.3 x T x 0.5)
    };
    for (const Case& k : cases)
    {
        MonthWorld w;
        w.nation->m_dNationalTaxRate = 0.0;
        w.city->m_dTaxRate = k.dTax;
        w.city->GetResources().m_nPopulation = k.nPopulation;
        w.city->m_nHappiness = 40;
        const double b = 1.0 - std::max(0.0, std::min(1.0, k.dTax) - 0.15);
        EXPECT_DOUBLE_EQ(w.city->GetBasicHappiness(), b);
        // k = 1 up to 250,000 inhabitants.
        EXPECT_DOUBLE_EQ(w.city->GetEntertainmentHappiness(),
                         w.city->GetGovernmentEfficiency(0) * w.city->GetBuildingEfficiency(CCastle::SLOT_ARENA));
        const double e = w.city->GetEntertainmentHappiness() + w.city->GetSpiritualHappiness();
        const double dTarget = k.nPopulation >= 250000 ? (e + b) * 33.333333 : (e * k.ke + b * k.kb) * 100.0;
        int32_t T = static_cast<int32_t>(std::floor(dTarget + 0.5));
        T = std::max(T, 1);
        if (b < 0.5)
        {
            T = static_cast<int32_t>(std::trunc((b + 1.0) * T * 0.5));
        }
        w.city->UpdateHappiness(1.0);
        EXPECT_EQ(w.city->GetHappiness(), 30 + static_cast<int32_t>(std::floor(T * 0.25 + 0.5))) << k.nPopulation;
        EXPECT_EQ(w.city->m_nHappinessChange, w.city->GetHappiness() - 40);
        EXPECT_DOUBLE_EQ(w.city->m_dBasicHappiness, b);
    }
}

TEST(CastleMonth, LeadersAnswerForTheCitysMood)
{
    struct Case
    {
        int32_t nOld;
        double dTax;
        int32_t nRulerChange;
    };
    // Falling below 50: -1. Falling but staying above 50, or rising below 50: 0. Rising above 50: +1.
    for (const Case& k : {Case{40, 0.85, -1}, Case{90, 0.3, 0}, Case{0, 0.3, 0}, Case{60, 0.15, 1}})
    {
        MonthWorld w;
        w.nation->m_dNationalTaxRate = 0.0;
        CPerson* ruler = w.AddRuler(w.nation, w.capital, 40);
        ruler->m_nPopularity = 100;
        ruler->m_nSusceptibility = 50; // a gain of 1 stays 1
        w.city->m_dTaxRate = k.dTax;
        w.city->GetResources().m_nPopulation = 20000;
        w.city->m_nHappiness = k.nOld;
        w.city->UpdateHappiness(1.0);
        EXPECT_EQ(ruler->m_nPopularity, 100 + k.nRulerChange) << k.nOld << " -> " << w.city->GetHappiness();
    }
}

TEST(CastleMonth, HappinessScoreIsAFractionOfAHundred)
{
    MonthWorld w;
    w.city->m_nHappiness = 0;
    EXPECT_DOUBLE_EQ(w.city->GetHappinessScore(), 0.01 * 0.010001000100010001);
    w.city->m_nHappiness = 100;
    EXPECT_DOUBLE_EQ(w.city->GetHappinessScore(), 100 * 0.010001000100010001);
}

// ---- culture, education, honour ------------------------------------------------------------------

TEST(CastleMonth, CultureGrowsWithTheLibraryAndStopsAtFiveMillion)
{
    MonthWorld w;
    w.city->m_aBuildings[CCastle::SLOT_LIBRARY].m_nLevel = 100;
    w.city->GetResources().m_nPopulation = 9999999;
    w.city->m_nCulturePoints = 1000;
    w.city->AccumulateCulture(1.0);
    const double dGain = w.city->GetBuildingEfficiency(CCastle::SLOT_LIBRARY) * w.city->GetPhilosophyFactor(2) *
                         w.city->GetGovernmentEfficiency(4) * 0.001 * 9999999;
    EXPECT_EQ(w.city->GetCulturePoints(), 1000 + static_cast<int32_t>(std::floor(dGain + 0.5)));
    w.city->m_nCulturePoints = CCastle::MAX_CULTURE_POINTS - 1;
    w.city->AccumulateCulture(1.0);
    EXPECT_EQ(w.city->GetCulturePoints(), CCastle::MAX_CULTURE_POINTS);
}

TEST(CastleMonth, EducationRaisesPoliticalSkillUpToResolve)
{
    MonthWorld w;
    w.city->m_nCulturePoints = w.city->GetPopulation(); // culture reaches everyone every month
    CPerson* learner = w.AddPerson(w.city, PERSON_JOB_GOVERNOR, 40);
    CPerson* capped = w.AddPerson(w.city, PERSON_JOB_GOVERNOR, 40);
    learner->m_nPoliticalSkill = 10;
    learner->m_nResolve = 12;
    capped->m_nPoliticalSkill = 60;
    capped->m_nResolve = 60;
    WLIB_SeedRandom(0, 11);
    for (int m = 0; m < 600; ++m)
    {
        w.city->EducateResidents();
    }
    EXPECT_EQ(learner->m_nPoliticalSkill, 12);
    EXPECT_EQ(capped->m_nPoliticalSkill, 60);

    // Without culture nobody learns and only the city's draw is taken.
    w.city->m_nCulturePoints = 0;
    learner->m_nResolve = 90;
    const int32_t nDraws = WLIB_GetRandomCount();
    w.city->EducateResidents();
    EXPECT_EQ(WLIB_GetRandomCount(), nDraws + 1);
    EXPECT_EQ(learner->m_nPoliticalSkill, 12);
}

TEST(CastleMonth, OfficersHonourDriftsTowardTheGovernors)
{
    MonthWorld w;
    CPerson* governor = w.AddPerson(w.city, PERSON_JOB_GOVERNOR, 40);
    w.city->SetGovernor(governor);
    CPerson* officer = w.AddPerson(w.city, PERSON_JOB_OFFICER, 30);
    CPerson* saint = w.AddPerson(w.city, PERSON_JOB_OFFICER, 30);
    saint->m_nHonour = 95; // outside 10..90: untouched
    officer->m_nHonour = 50;
    const int32_t nPhilosophy =
        2 * static_cast<int32_t>(std::floor((w.city->GetPhilosophyFactor(ASPECT_GENERAL_HONOUR) - 1.0) * 100.0 + 0.5));
    // A governor as far from the middle as needed for a clear direction.
    governor->m_nHonour = nPhilosophy > 0 ? 0 : 100;
    const int32_t a = governor->m_nHonour - 50 + nPhilosophy;
    ASSERT_NE(a, 0);
    WLIB_SeedRandom(0, 3);
    for (int m = 0; m < 200; ++m)
    {
        w.city->InfluenceOfficersHonour();
    }
    if (a > 0)
    {
        EXPECT_GT(officer->m_nHonour, 50);
    }
    else
    {
        EXPECT_LT(officer->m_nHonour, 50);
    }
    EXPECT_EQ(saint->m_nHonour, 95);
}

TEST(CastleMonth, CollectWithinMoveCostKeepsTheNationsOwnCities)
{
    MonthWorld w;
    CNation* other = w.AddNation(2);
    CCastle* foreign = w.AddCity(3, other, true);
    CCastleList out;
    w.c->GetCastles().CollectWithinMoveCost(w.city->GetPosition(), out, 0x20, 1800, w.nation);
    EXPECT_EQ(out.GetCount(), 2);
    EXPECT_FALSE(out.Contains(foreign));
    CCastleList all;
    w.c->GetCastles().CollectWithinMoveCost(w.city->GetPosition(), all, 0x20, 1800, nullptr);
    EXPECT_EQ(all.GetCount(), 3);
}
