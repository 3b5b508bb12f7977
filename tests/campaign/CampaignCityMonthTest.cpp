// The headless runner's computer step of the city month: every sample campaign for five years, the
// checks after each month, and a campaign whose philosophy shares are all 0.
#include "support/CampaignRulesFixture.h"

#include "campaign/CampaignRunner.h"
#include "support/SampleDataCache.h"
#include "support/TestSize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace
{

std::string CityMonthMasterList()
{
    std::filesystem::path tree;
    if (testdata::SharedSampleData(tree) != 0)
    {
        return std::string();
    }
    return (tree / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string();
}

// One nation's capital for the runner's own small campaigns.
std::unique_ptr<CCampaignData> CityMonthSmallCampaign()
{
    auto c = std::make_unique<CCampaignData>(3);
    c->GetDate() = CDate(-270, 0);
    c->SetPlayerNationId(9);
    CNation* n = c->NewNation(1);
    auto* city = new CCastle();
    city->SetId(1);
    city->SetCampaign(c.get());
    c->GetCastles().Add(city);
    city->SetOwnerNation(n);
    n->GetOwnCities().Add(city);
    n->m_nCapitalId = 1;
    n->m_dNationalTaxRate = 0.15;
    city->GetResources().m_nPopulation = 60000;
    city->GetResources().m_nTreasury = 2000;
    return c;
}

} // namespace

// Sixty months of every sample campaign: after each month the runner checks population, happiness,
// unrest, the philosophy shares, the reserved gold and the finite figures of every city. The months
// leave their marks: buildings begun by the computer, national taxes, happiness that moved. A long
// test: every fourth campaign for a year in a short run.
TEST(CampaignCityMonth, EverySampleCampaignRunsFiveYearsOfCityMonths)
{
    const int nMonths = testsize::Pick(12, 60);
    const std::string list = CityMonthMasterList();
    ASSERT_FALSE(list.empty());
    int nCampaigns = 0;
    int nBuildingsBegun = 0;
    int nHappinessMoved = 0;
    int64_t nNationalTax = 0;
    for (int32_t id = 0; id < 64; id += testsize::Pick(4, 1))
    {
        CCampaignRunner runner;
        std::string error;
        if (!runner.Load(list.c_str(), id, 1000 + id, error))
        {
            break;
        }
        ++nCampaigns;
        runner.SetHashEachTurn(false);
        CCampaignData& c = *runner.GetCampaign();
        std::vector<int32_t> happinessBefore;
        for (const CCastle* p : c.GetCastles())
        {
            happinessBefore.push_back(p->GetHappiness());
        }
        for (int m = 0; m < nMonths; ++m)
        {
            SCampaignTurnReport report;
            ASSERT_TRUE(runner.RunTurn(report, error)) << "campaign " << id << " month " << m + 1 << ": " << error;
            for (const CNation* n : c.GetNations())
            {
                nNationalTax += n->m_nNationalTaxIncome;
            }
            for (const CCastle* p : c.GetCastles())
            {
                for (const CCastleBuilding& b : p->m_aBuildings)
                    nBuildingsBegun += b.IsUnderConstruction() ? 1 : 0;
            }
        }
        size_t i = 0;
        for (const CCastle* p : c.GetCastles())
        {
            if (i < happinessBefore.size() && p->GetHappiness() != happinessBefore[i++])
                ++nHappinessMoved;
        }
    }
    EXPECT_GE(nCampaigns, 2);
    EXPECT_GT(nBuildingsBegun, 0);
    EXPECT_GT(nHappinessMoved, 0);
    EXPECT_GT(nNationalTax, 0);
}

// Shares that a file holds as all 0 stay 0 (no NaN) through a year of months; the checks accept them.
TEST(CampaignCityMonth, AllZeroPhilosophySharesStayZeroThroughTheYear)
{
    auto c = CityMonthSmallCampaign();
    CCastle* city = c->GetCastles().GetAt(1);
    std::fill(std::begin(city->m_adPhilosophyShares), std::end(city->m_adPhilosophyShares), 0.0);
    WLIB_SeedRandom(0, 17); // the runner goes on from the current set
    CCampaignRunner runner;
    runner.Adopt(std::move(c));
    runner.SetHashEachTurn(false);
    for (int m = 0; m < 12; ++m)
    {
        SCampaignTurnReport report;
        std::string error;
        ASSERT_TRUE(runner.RunTurn(report, error)) << "month " << m + 1 << ": " << error;
    }
    for (double d : city->m_adPhilosophyShares)
    {
        EXPECT_EQ(d, 0.0);
    }
    EXPECT_TRUE(std::isfinite(city->m_dBasicHappiness));
}

TEST(CampaignCityMonth, TheChecksNameTheBrokenFigure)
{
    struct Case
    {
        std::function<void(CCastle&)> breakIt;
        const char* pszExpected;
    };
    const Case cases[] = {
        {[](CCastle& p) { p.GetResources().m_nPopulation = 99; }, "population"},
        {[](CCastle& p) { p.m_nHappiness = 101; }, "happiness"},
        {[](CCastle& p) { p.m_nUnrest = -1; }, "unrest"},
        {[](CCastle& p) { p.GetResources().m_nReservedGold = p.GetResources().m_nTreasury + 1; }, "reserved gold"},
        {[](CCastle& p) { p.GetResources().m_nReservedGold = -1; }, "reserved gold"},
        {[](CCastle& p) { p.m_adPhilosophyShares[1] += 0.001; }, "philosophy shares"},
        {[](CCastle& p) { p.GetResources().SetReserveCount(2, -5); }, "reserve"},
        {[](CCastle& p) { p.m_dTaxRate = std::nan(""); }, "not a number"},
    };
    for (const Case& k : cases)
    {
        CCampaignRunner runner;
        runner.Adopt(CityMonthSmallCampaign());
        CCastle& city = *runner.GetCampaign()->GetCastles().GetAt(1);
        std::string error;
        ASSERT_TRUE(runner.CheckCityMonth(error)) << error;
        k.breakIt(city);
        EXPECT_FALSE(runner.CheckCityMonth(error));
        EXPECT_NE(error.find(k.pszExpected), std::string::npos) << error;
    }
}
