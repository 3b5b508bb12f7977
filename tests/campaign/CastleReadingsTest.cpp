// The read-only figures of the city screens: the same numbers as the storing economy queries, nothing
// stored; the capital's share of its nation's income; the payroll groups; the military ratio.
#include "support/CampaignRulesFixture.h"

#include "campaign/CastleReadings.h"
#include "campaign/CastleResource.h"

#include <gtest/gtest.h>

using rules::World;

namespace
{
// Two cities of one nation with the same population, treasury, tax rate and trade income; the one
// added as the capital also has a governor with political skill 80. The stored income per head of
// 0.5 serves as a marker: it is exact in binary, so a plain equality check shows whether a call
// has overwritten it.
struct EconomyWorld
{
    EconomyWorld()
    {
        n = w.AddNation(1);
        capital = w.AddCity(1, n, true);
        other = w.AddCity(2, n, false);
        for (CCastle* city : {capital, other})
        {
            city->GetResources().m_nPopulation = 1000000;
            city->GetResources().m_nTreasury = 4321;
            city->m_dTaxRate = 0.25;
            city->m_nTradeIncome = 17;
            city->GetResources().m_dIncomePerHead = 0.5; // a stale stored value
        }
        n->m_dNationalTaxRate = 0.2;
        CPerson* governor = w.AddPerson(capital, PERSON_JOB_GOVERNOR, 40);
        governor->m_nPoliticalSkill = 80;
        capital->SetGovernor(governor);
    }
    World w;
    CNation* n = nullptr;
    CCastle* capital = nullptr;
    CCastle* other = nullptr;
};
} // namespace

TEST(CastleReadings, TwinsGiveTheStoringQueriesNumbersAndStoreNothing)
{
    EconomyWorld e;
    // The three readings and the two marker checks come before the first storing query. Once such
    // a query has run, a changed income per head would no longer tell which of the two families of
    // functions wrote it.
    const int32_t tax = CASTLE_ReadTaxIncome(*e.capital, true, 1.0);
    const int32_t wealth = CASTLE_ReadWealth(*e.capital);
    const int32_t nationIncome = CASTLE_ReadNationCityIncome(*e.n, 1.0);
    EXPECT_EQ(e.capital->GetResources().m_dIncomePerHead, 0.5);
    EXPECT_EQ(e.other->GetResources().m_dIncomePerHead, 0.5);

    // From here the storing queries run, each called with the arguments its reading had, so a
    // difference can only come from the calculation.
    EXPECT_EQ(tax, e.capital->GetTaxIncome(true, 1.0));
    EXPECT_EQ(wealth, e.capital->GetWealth());
    EXPECT_EQ(nationIncome, e.n->GetTotalCityIncome(1.0));
    EXPECT_EQ(CASTLE_ReadIncomePerCapita(*e.capital), e.capital->UpdateIncomePerCapita());
}

TEST(CastleReadings, TheTradeIncomeTwinGivesTheStoringQuerysNumberAndStoresNothing)
{
    EconomyWorld e;
    struct Case
    {
        int32_t nCapital;
        int32_t nOther;
    };
    // Either city the smaller; an empty city trades nothing.
    const Case cases[] = {{1000000, 250000}, {30000, 900000}, {0, 500000}};
    for (const Case& k : cases)
    {
        e.capital->GetResources().m_nPopulation = k.nCapital;
        e.other->GetResources().m_nPopulation = k.nOther;
        // The marker is set again in each round, since the storing queries at the end of the
        // previous round may have replaced it.
        e.capital->GetResources().m_dIncomePerHead = 0.5;
        e.other->GetResources().m_dIncomePerHead = 0.5;
        const int32_t nRead = CASTLE_ReadTradeIncomeWith(*e.capital, *e.other);
        EXPECT_EQ(e.capital->GetResources().m_dIncomePerHead, 0.5);
        EXPECT_EQ(e.other->GetResources().m_dIncomePerHead, 0.5);
        EXPECT_EQ(nRead, e.capital->GetTradeIncomeWith(*e.other)) << k.nCapital << " and " << k.nOther;
        // The opposite direction is compared with its own storing query and not with nRead, so the
        // test does not demand that trade is worth the same to both cities.
        EXPECT_EQ(CASTLE_ReadTradeIncomeWith(*e.other, *e.capital), e.other->GetTradeIncomeWith(*e.capital));
        if (k.nCapital > 0)
        {
            EXPECT_GT(nRead, 0);
        }
    }
    EXPECT_EQ(CASTLE_ReadTradeIncomeWith(*e.capital, *e.capital), 0);
}

TEST(CastleReadings, TheCapitalAddsItsNationsCityIncomeAnotherCityNot)
{
    EconomyWorld e;
    const int32_t nationIncome = CASTLE_ReadNationCityIncome(*e.n, 1.0);
    // With a nation income of 0 the capital's formula would give the same figure as the other
    // city's, and the two checks below could not tell them apart.
    ASSERT_GT(nationIncome, 0);
    // The 17 is the stored trade income from EconomyWorld; it enters the shown figure as it
    // stands.
    EXPECT_EQ(CASTLE_GetShownIncome(*e.capital), CASTLE_ReadTaxIncome(*e.capital, false, 1.0) + 17 + nationIncome);
    EXPECT_EQ(CASTLE_GetShownIncome(*e.other), CASTLE_ReadTaxIncome(*e.other, false, 1.0) + 17);
}

TEST(CastleReadings, ExpensesCountTheFiveBudgetsAndThePayrollNotTheShipyard)
{
    EconomyWorld e;
    int32_t budget = 10;
    // The seven slots get 10 to 16 in order. The expected sum 10 + 11 + 12 + 13 + 14 = 60 is the
    // smallest that five different slots can give, so counting another slot in place of one of
    // these would show.
    for (CCastleBuilding& b : e.other->m_aBuildings)
        b.m_nBudget = budget++;
    // Slots 0 .. 4 hold 10 .. 14; the shipyard's 16 is not counted.
    EXPECT_EQ(CASTLE_GetShownExpenses(*e.other), e.other->GetPersonnelPayroll() + 10 + 11 + 12 + 13 + 14);
}

TEST(CastleReadings, PayrollsByGroup)
{
    EconomyWorld e;
    // One person is added for each group, so each payroll must equal a single person's pay. As pay
    // is never below 1, a person counted in a second group would raise that group's figure.
    CPerson* general = e.w.AddPerson(e.other, PERSON_JOB_OFFICER, 30);
    CPerson* minister = e.w.AddPerson(e.other, PERSON_JOB_ECONOMY_MINISTER, 50);
    CPerson* governor = e.w.AddPerson(e.other, PERSON_JOB_GOVERNOR, 45);
    // Whole-number division with a floor of one: a rank of 39 or less pays 1, a rank of 100 pays
    // 2.
    auto pay = [](const CPerson* p) { return std::max(1, p->GetJobRank() / 40); };
    EXPECT_EQ(CASTLE_GetGeneralPayroll(*e.other), pay(general));
    // The minister is expected on the payroll only if he belongs to the city's nation; otherwise
    // the group costs 0.
    EXPECT_EQ(CASTLE_GetMinisterPayroll(*e.other), minister->GetNation() == e.n ? pay(minister) : 0);
    EXPECT_EQ(CASTLE_GetGovernorPayroll(*e.other), pay(governor));
}

TEST(CastleReadings, MilitaryRatioIsSoldiersPerHeadAndItsScoreAtMostOne)
{
    EconomyWorld e;
    e.other->GetResources().m_nPopulation = 0;
    // No inhabitants gives a ratio of 0 and not a division by zero.
    EXPECT_EQ(CASTLE_GetMilitaryRatio(*e.other), 0.0);
    e.other->GetResources().m_nPopulation = 200;
    e.other->GetResources().m_nLightInfantryCount = 50;
    // The cast comes before the division; in whole numbers 50 / 200 would be 0 instead of 0.25.
    const double ratio = static_cast<double>(e.other->GetMilitaryUnitTotal()) / 200;
    EXPECT_EQ(CASTLE_GetMilitaryRatio(*e.other), ratio);
    e.other->GetResources().m_nLightInfantryCount = 500;
    // 500 light infantry alone on 200 inhabitants would be a ratio of 2.5, which the score caps at
    // 1.
    EXPECT_EQ(CASTLE_GetMilitaryScore(*e.other), 1.0);
}
