// The headless runner's city upkeep of a month.
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

// One nation whose only city is also its capital, handed to a runner. The runner takes over the
// campaign, so c and city are borrowed pointers that last only as long as the runner keeps it.
struct UpkeepCampaign
{
    CCampaignData* c = nullptr;
    CCastle* city = nullptr;
    CCampaignRunner runner;

    UpkeepCampaign()
    {
        auto p = std::make_unique<CCampaignData>(7);
        // The raw pointer is taken before Adopt, because p is empty once it has been moved from.
        c = p.get();
        c->GetDate() = CDate(-270, 5);
        CNation* n = c->NewNation(2);
        city = new CCastle();
        city->SetId(1);
        city->SetCampaign(c);
        c->GetCastles().Add(city);
        city->SetOwnerNation(n);
        // Ownership is linked from both sides, city to nation and nation to city, and the capital
        // id has to match the city id set above.
        n->GetOwnCities().Add(city);
        n->m_nCapitalId = 1;
        city->GetResources().m_nPopulation = 200000;
        city->GetResources().m_nTreasury = 1000;
        city->m_aBuildings[CCastle::SLOT_BARRACKS].m_nLevel = 100;
        city->m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = 100;
        runner.Adopt(std::move(p));
        runner.SetHashEachTurn(false);
    }
};

} // namespace

TEST(CampaignCityUpkeep, AMonthCollectsSpendsRecruitsAndKeepsLastMonthsBudgets)
{
    UpkeepCampaign u;
    SCampaignTurnReport report;
    std::string error;
    ASSERT_TRUE(u.runner.RunTurn(report, error)) << error;
    const CCastle& city = *u.city;
    EXPECT_GT(city.m_nGrossIncome, 0);
    const CCastleBuilding& barracks = city.m_aBuildings[CCastle::SLOT_BARRACKS];
    EXPECT_GT(barracks.m_nRequirement, 10);
    EXPECT_GT(barracks.m_nBudget, 0);
    // One turn is enough for the previous values to equal the current ones, so the turn itself
    // copies them.
    EXPECT_EQ(barracks.m_nPreviousBudget, barracks.m_nBudget);
    EXPECT_EQ(barracks.m_nPreviousRequirement, barracks.m_nRequirement);
    EXPECT_GT(city.GetResources().m_nLightInfantryLimit, 0);
    EXPECT_GT(city.GetResources().m_nLightInfantryCount, 0); // the militia at least
    EXPECT_GE(city.GetResources().m_nTreasury, 0);
    // With the turn above this makes 24 months, which only have to run without an error.
    for (int m = 0; m < 23; ++m)
        ASSERT_TRUE(u.runner.RunTurn(report, error)) << error;
}

TEST(CampaignCityUpkeep, ConstructionAdvancesWithTheMonths)
{
    UpkeepCampaign u;
    u.city->StartBuildingConstruction(CCastle::SLOT_LIBRARY, u.c->GetDate(), 0);
    SCampaignTurnReport report;
    std::string error;
    for (int m = 0; m < 6; ++m)
        ASSERT_TRUE(u.runner.RunTurn(report, error)) << error;
    EXPECT_EQ(u.city->m_aBuildings[CCastle::SLOT_LIBRARY].m_nLevel, 50);
}

TEST(CampaignCityUpkeep, ANumberThatIsNotANumberStopsTheRun)
{
    UpkeepCampaign u;
    // A NaN spreads through any arithmetic it enters, so the turn has to fail and name the cause
    // instead of carrying it on.
    u.city->m_dPayrollFactor = std::numeric_limits<double>::quiet_NaN();
    SCampaignTurnReport report;
    std::string error;
    EXPECT_FALSE(u.runner.RunTurn(report, error));
    EXPECT_NE(error.find("not a number"), std::string::npos) << error;
}
