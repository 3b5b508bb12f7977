// City salaries and budgets; city list sorted views and selections.
#include "support/CampaignRulesFixture.h"

#include "people/PersonMemory.h"

#include <gtest/gtest.h>

#include <numeric>

using rules::World;

// The treasury holds less than one governor's salary, so one person gets partial pay and the other
// none. Neither the shortfall nor the second salary may push the treasury below zero.
TEST(CastleExpenses, SalariesStopWhenTheMoneyRunsOut)
{
    World w;
    CNation* n = w.AddNation(1);
    w.c->SetPlayerNationId(1);
    CCastle* city = w.AddCity(1, n, true);
    // Governor rank 1000 -> 25, officers' rank gives a smaller salary.
    CPerson* a = w.AddPerson(city, PERSON_JOB_GOVERNOR, 40);
    CPerson* b = w.AddPerson(city, PERSON_JOB_GOVERNOR, 40);
    city->GetResources().m_nTreasury = 10;
    // The test repeats the salary rule: rank divided by 40, and never below 1. Rank 1000 gives 25.
    const int32_t nSalary = std::max(1, a->GetJobRank() / 40);
    // If the salary were 10 or less, the first governor would be paid in full and partial pay
    // would go untested.
    ASSERT_GT(nSalary, 10);
    city->PaySalaries();
    EXPECT_EQ(city->GetResources().m_nTreasury, 0);
    // The first in job-rank order receives the whole 10 gold, the other nothing.
    CPerson* first = a->GetJobRank() >= b->GetJobRank() ? a : b;
    CPerson* second = first == a ? b : a;
    ASSERT_EQ(first->GetMemory().m_payHistory.GetCount(), 1);
    // The history records the percentage of the salary that was paid, not the gold. With a salary
    // of 25 the entry is 10 * 100 / 25 = 40.
    EXPECT_EQ(first->GetMemory().m_payHistory.GetLast(), 10 * 100 / nSalary);
    // A month without pay leaves no entry at all, not an entry of zero.
    EXPECT_EQ(second->GetMemory().m_payHistory.GetCount(), 0);
}

// The requests add up to 601 + 399 = 1000 against 500 gold, so each is cut to half and rounded up.
// The rounded sums would be 301 + 200 = 501, one more than the city has.
TEST(CastleExpenses, PlayerWantsThousandWithFiveHundredGetsHalfRoundedUp)
{
    World w;
    CNation* n = w.AddNation(1);
    w.c->SetPlayerNationId(1);
    CCastle* city = w.AddCity(1, n, true);
    city->GetResources().m_nTreasury = 500;
    CCastleBuilding* b = city->m_aBuildings;
    b[CCastle::SLOT_MARKET].m_nLevel = 100;
    b[CCastle::SLOT_MARKET].m_nRequirement = 601;
    b[CCastle::SLOT_LIBRARY].m_nLevel = 100;
    b[CCastle::SLOT_LIBRARY].m_nRequirement = 399;
    b[CCastle::SLOT_ARENA].m_nLevel = 60; // only under construction: nothing
    b[CCastle::SLOT_ARENA].m_bUnderConstruction = 1;
    b[CCastle::SLOT_ARENA].m_nRequirement = 500;
    // A share of 1.0 makes each building ask for its whole requirement.
    for (double& s : city->m_adBudgetShares)
        s = 1.0;
    city->RunMonthlyExpenses(city->m_nControlFlags);
    EXPECT_EQ(b[CCastle::SLOT_MARKET].m_nBudget, 301); // ceil(300.5)
    // The market is served first, which leaves 500 - 301 = 199. The later slot therefore bears the
    // rounding loss.
    EXPECT_EQ(b[CCastle::SLOT_LIBRARY].m_nBudget, 199); // ceil(199.5) = 200, cut to what is left
    EXPECT_EQ(b[CCastle::SLOT_ARENA].m_nBudget, 0);
    EXPECT_EQ(city->m_nBuildingSpendingTally, 500);
    EXPECT_EQ(city->GetResources().m_nTreasury, 0);
}

// The run must clear budgets left from before, even when there is no gold to hand out.
TEST(CastleExpenses, ComputerCityWithEmptyTreasuryEndsWithNothing)
{
    World w;
    CNation* n = w.AddNation(2);
    CCastle* city = w.AddCity(1, n, true);
    city->GetResources().m_nPopulation = 50000;
    city->m_aBuildings[CCastle::SLOT_BARRACKS].m_nLevel = 100;
    // This old budget makes the zero below a result of the run and not merely the initial value.
    city->m_aBuildings[CCastle::SLOT_BARRACKS].m_nBudget = 77;
    city->RunMonthlyExpenses(0);
    for (const CCastleBuilding& b : city->m_aBuildings)
        EXPECT_EQ(b.m_nBudget, 0);
    EXPECT_EQ(city->m_nBuildingSpendingTally, 0);
    // The old 77 does not turn up in the treasury either.
    EXPECT_EQ(city->GetResources().m_nTreasury, 0);
}

namespace
{

// A balanced computer city with a harbour whose weights no situation changes.
CCastle* BalancedHarbourCity(World& w)
{
    // No player nation is set in this world, so the nation counts as run by the computer.
    CNation* n = w.AddNation(2);
    CCastle* city = w.AddCity(1, n, true);
    // Zero is a valid harbour here. Only NO_HARBOUR means that the city has none.
    city->m_nHarbour = 0;
    city->GetResources().m_nPopulation = 50000;
    city->GetResources().m_nTreasury = 10000;
    city->GetResources().m_nSupplies = 500;
    // The weights react to supplies, troops and happiness, so these values are kept in a middle
    // range. Tests that want another weight change a single field after this call.
    city->GetResources().m_nLightInfantryCount = 10;
    city->m_nHappiness = 70;
    city->m_dBasicHappiness = city->m_dEntertainmentHappiness = city->m_dSpiritualHappiness = 1.0;
    return city;
}

} // namespace

// With a weight sum of ten and 10000 gold, one unit of weight is worth 1000. Category 4 therefore
// has weight 1 and category 13 weight 4.
TEST(CastleExpenses, BalancedHarbourCityWeightsSumToTen)
{
    World w;
    CCastle* city = BalancedHarbourCity(w);
    city->RunMonthlyExpenses(0);
    const double* wt = city->m_adSpendingWeights;
    EXPECT_DOUBLE_EQ(std::accumulate(wt, wt + CCastle::SPENDING_CATEGORY_COUNT, 0.0), 10.0);
    EXPECT_EQ(city->m_anSpending[4], 1000);
    EXPECT_EQ(city->m_anSpending[13], 4000);
    // The supply share follows w3 / (w0 + w1 + w2 + w3).
    EXPECT_DOUBLE_EQ(city->m_adBarracksShares[CCastle::BARRACKS_SUPPLY], 0.5);
    EXPECT_GE(city->GetResources().m_nTreasury, 0);
}

// Two changes to the balanced city are checked in one run: the lost harbour clears weight 4, and
// the missing troops raise weight 0.
TEST(CastleExpenses, WithoutHarbourNothingForTheShipyardAndWeakCityArms)
{
    World w;
    CCastle* city = BalancedHarbourCity(w);
    city->m_nHarbour = CCastle::NO_HARBOUR;
    city->GetResources().m_nLightInfantryCount = 0; // force ratio 0
    // The shipyard is complete, so its zero budget comes from the missing harbour and not from an
    // unbuilt slot.
    city->m_aBuildings[CCastle::SLOT_SHIPYARD].m_nLevel = 100;
    city->RunMonthlyExpenses(0);
    EXPECT_EQ(city->m_adSpendingWeights[4], 0.0);
    EXPECT_EQ(city->m_aBuildings[CCastle::SLOT_SHIPYARD].m_nBudget, 0);
    // This weight alone exceeds the balanced total of ten, so the weights have no fixed sum and a
    // share must be taken relative to their total.
    EXPECT_EQ(city->m_adSpendingWeights[0], 15.0);
}

// Category 13 is the saving weight. It drops to zero here, and the gold already reserved is
// released.
TEST(CastleExpenses, AllFiveBuildingsAndSmallTreasurySaveNothing)
{
    World w;
    CCastle* city = BalancedHarbourCity(w);
    for (int s = 0; s <= CCastle::SLOT_LIBRARY; ++s)
        city->m_aBuildings[s].m_nLevel = 100;
    city->GetResources().m_nTreasury = 400;
    city->GetResources().m_nReservedGold = 300;
    city->RunMonthlyExpenses(0);
    EXPECT_EQ(city->m_adSpendingWeights[13], 0.0);
    EXPECT_EQ(city->GetResources().m_nReservedGold, 0);
    // The limit is the treasury alone. The 300 reserved gold is part of the 400 and does not raise
    // the limit to 700.
    EXPECT_LE(city->m_nBuildingSpendingTally, 400);
}

namespace
{

// The list holds plain pointers, so the cities need an owner that outlives it. Members are
// destroyed in reverse order, so the list goes before the cities it points to.
struct Cities
{
    std::vector<std::unique_ptr<CCastle>> owned;
    CCastleList list;
    CCastle* Add(int32_t id, int32_t population)
    {
        // When the vector grows it moves the owning pointers but not the cities, so pointers
        // returned earlier stay valid.
        owned.push_back(std::make_unique<CCastle>());
        CCastle* c = owned.back().get();
        c->SetId(id);
        c->GetResources().m_nPopulation = population;
        list.Add(c);
        return c;
    }
    // Takes the ids in the list's present order, so a test can compare a whole sort result at
    // once.
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> v;
        for (CCastle* c : list)
            v.push_back(c->GetId());
        return v;
    }
};

} // namespace

// Cities 1 and 3 tie at 500. City 1 stays ahead of 3 in both directions, so the descending sort is
// not the ascending one reversed.
TEST(CastleListViews, PopulationSortIsStable)
{
    Cities c;
    c.Add(1, 500);
    c.Add(2, 300);
    c.Add(3, 500);
    c.Add(4, 900);
    c.list.SortByPopulationAsc();
    EXPECT_EQ(c.Ids(), (std::vector<int32_t>{2, 1, 3, 4}));
    c.list.SortByPopulationDesc();
    EXPECT_EQ(c.Ids(), (std::vector<int32_t>{4, 1, 3, 2}));
}

// 0.304 and 0.30 both count as 30 percent and keep their order. At 0.31 city 1 counts as 31 and
// moves behind city 2.
TEST(CastleListViews, TaxRatesCompareAsWholePercents)
{
    Cities c;
    CCastle* a = c.Add(1, 100);
    CCastle* b = c.Add(2, 100);
    a->m_dTaxRate = 0.304;
    b->m_dTaxRate = 0.30;
    c.list.SortByTaxRateAsc();
    EXPECT_EQ(c.Ids(), (std::vector<int32_t>{1, 2})); // equal: order kept
    a->m_dTaxRate = 0.31;
    c.list.SortByTaxRateAsc();
    EXPECT_EQ(c.Ids(), (std::vector<int32_t>{2, 1}));
}

TEST(CastleListViews, NamesByUnsignedBytesAndPrefix)
{
    Cities c;
    // The first byte is 196 unsigned, above the 82 of 'R', so this name sorts last. Compared as
    // signed char it would be negative and come first.
    c.Add(1, 1)->SetName("\xC4gypt");
    c.Add(2, 1)->SetName("Roma");
    c.Add(3, 1)->SetName("Rom");
    c.list.SortByName();
    // A name that is a prefix of another comes first, so Rom precedes Roma.
    EXPECT_EQ(c.Ids(), (std::vector<int32_t>{3, 2, 1}));
}

TEST(CastleListViews, KeyTwoAppendsAndInsertIntoEmptyList)
{
    Cities c;
    CCastle* a = c.Add(1, 100);
    CCastleList out;
    out.InsertSortedByKey(a, 0);
    EXPECT_EQ(out.GetCount(), 1);
    CCastle* b = c.Add(2, 100);
    // A high value in a likely sort field shows that key 2 does not order by happiness.
    b->m_nHappiness = 99;
    out.InsertSortedByKey(b, 2);
    // Positions count from one, so 2 is the end of the list.
    EXPECT_EQ(out.GetAt(2), b);
}

TEST(CastleListViews, SelectionsAddUniqueAssignAndTop)
{
    Cities c;
    // Only light infantry differs between the cities, from 10 to 50, so it alone can decide the
    // ranking below.
    for (int i = 1; i <= 5; ++i)
        c.Add(i, 100)->GetResources().m_nLightInfantryCount = i * 10;
    CCastleList out;
    // The selection is limited to two and runs from the strongest down, which gives city 5 and
    // then city 4.
    c.list.GetTopByKey(6, out, 2);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.GetAt(1)->GetId(), 5);
    EXPECT_EQ(out.GetAt(2)->GetId(), 4);
    // The city is already in the list, so the count must stay at 2.
    out.AddUnique(out.GetAt(1));
    EXPECT_EQ(out.GetCount(), 2);
    out.AddUnique(c.list.GetAt(1));
    EXPECT_EQ(out.GetCount(), 3);
    // Assigning an empty list clears the target, so the one city found below can only come from
    // the new selection.
    out.Assign(CCastleList());
    EXPECT_TRUE(out.IsEmpty());
    c.list.GetAt(3)->m_bInRevolt = 1;
    c.list.CollectInChaos(out);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out.GetAt(1)->GetId(), 3);
}
