// The runner's nations' step on the sample campaigns: five years in observer mode keep the nations'
// sets and treaties sound, fill vacant posts, respect the capital's reserves in the building
// programmes; with a player nation the requests come back and the fixed answers carry them out.
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class NationsStep : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = fs::temp_directory_path() / ("vellgard-nations-" + std::to_string(::getpid()));
        fs::remove_all(s_dir);
        const std::string command = "'" VELLGARD_SAMPLEDATA_EXE "' '" + s_dir.string() + "' > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        s_bMade = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }
    void SetUp() override { ASSERT_TRUE(s_bMade); }

    static std::string ListFile() { return (s_dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string(); }

    static fs::path s_dir;
    static bool s_bMade;
};

fs::path NationsStep::s_dir;
bool NationsStep::s_bMade = false;

// What the diplomacy of a run did, summed over its months.
struct SDiplomacyTally
{
    int nWarMonths = 0;
    int nTreatyMonths = 0;
    int nProposals = 0;
};

// Whether any of slots 0..4 of a city is empty (bit per slot).
int EmptySlots(const CCastle& city)
{
    int bits = 0;
    for (int slot = 0; slot <= 4; ++slot)
        if (city.IsBuildingSlotEmpty(slot))
            bits |= 1 << slot;
    return bits;
}

// One month with the nations run one at a time (so that each nation's results can be checked right
// after its step), then the rest of the turn.
void RunCheckedMonth(CCampaignRunner& runner, int nMonth, SDiplomacyTally& tally)
{
    CCampaignData& c = *runner.GetCampaign();
    std::string error;
    std::vector<CNation*> nations(c.GetNations().begin(), c.GetNations().end());
    for (CNation* n : nations)
    {
        if (!c.GetNations().Contains(n))
            continue;
        std::map<const CCastle*, int> before;
        for (const auto& e : n->GetOwnCities())
            if (e.pObject)
                before[e.pObject] = EmptySlots(*e.pObject);
        ASSERT_TRUE(runner.RunNationMonth(*n, error)) << "month " << nMonth << ": " << error;
        EXPECT_LE(n->GetProposalsLastTurn(), 3);
        tally.nProposals += n->GetProposalsLastTurn();
        const CCastle* pCapital = n->GetCapital();
        if (!n->IsComputerControlled() || !pCapital)
            continue;
        // The posts are filled.
        EXPECT_NE(n->GetPrimeMinister(), nullptr) << "nation " << n->GetId() << " month " << nMonth;
        EXPECT_NE(n->GetMilitaryMinister(), nullptr) << "nation " << n->GetId() << " month " << nMonth;
        EXPECT_NE(n->GetEconomyMinister(), nullptr) << "nation " << n->GetId() << " month " << nMonth;
        EXPECT_NE(n->GetCultureMinister(), nullptr) << "nation " << n->GetId() << " month " << nMonth;
        // A building started this month leaves the capital more than its reserve of 3000.
        bool bStarted = false;
        for (const auto& [pCity, bits] : before)
            if (bits & ~EmptySlots(*pCity))
                bStarted = true;
        if (bStarted)
        {
            EXPECT_GT(pCapital->GetResources().m_nTreasury, 3000) << "nation " << n->GetId() << " month " << nMonth;
        }
    }
    ASSERT_TRUE(runner.CheckNationInvariants(error)) << "month " << nMonth << ": " << error;
    for (const CNation* n : c.GetNations())
    {
        tally.nWarMonths += n->GetWars().GetCount();
        tally.nTreatyMonths += n->GetTradeTreaties().GetCount() + n->GetPoliticalTreaties().GetCount() +
                               n->GetMilitaryTreaties().GetCount();
    }
    SCampaignTurnReport report;
    ASSERT_TRUE(runner.RunTurn(report, error)) << "month " << nMonth << ": " << error;
}

} // namespace

// Five years in observer mode on every sample campaign.
TEST_F(NationsStep, ObserverModeKeepsTheNationsSoundForFiveYears)
{
    SDiplomacyTally total;
    for (int32_t id = 0; id < 12; ++id)
    {
        CCampaignRunner runner;
        std::string error;
        ASSERT_TRUE(runner.Load(ListFile().c_str(), id, 91 + static_cast<uint32_t>(id), error)) << error;
        runner.SetPlayerNation(-1);
        runner.SetHashEachTurn(false);
        runner.SetNationsStep(false); // run by hand below, nation by nation
        SDiplomacyTally tally;
        for (int m = 1; m <= 60; ++m)
        {
            RunCheckedMonth(runner, m, tally);
            if (HasFatalFailure())
                return;
        }
        EXPECT_TRUE(runner.GetRequests().empty());
        total.nWarMonths += tally.nWarMonths;
        total.nTreatyMonths += tally.nTreatyMonths;
        total.nProposals += tally.nProposals;
    }
    // The computer nations went to war. (The sample rulers' plain characters and empty preference
    // flags give policies that propose no treaties; the built worlds of NationDiplomacyTest do.)
    EXPECT_GT(total.nWarMonths, 0);
    EXPECT_GT(total.nTreatyMonths, 0);
}


// With a player's nation and the debug switch off, the computer nations put their acts toward it to
// the player (the runner carries a declaration out); with the switch on they act on it themselves.
TEST_F(NationsStep, ThePlayersNationGetsRequestsUnlessForced)
{
    for (bool bForce : {false, true})
    {
        size_t nRequests = 0;
        for (int32_t nPlayer = 1; nPlayer <= 6; ++nPlayer)
        {
            CCampaignRunner runner;
            std::string error;
            ASSERT_TRUE(runner.Load(ListFile().c_str(), 0, 2024, error)) << error;
            runner.SetPlayerNation(nPlayer);
            runner.SetForce(bForce);
            runner.SetOfferAnswer(CCampaignRunner::OFFER_SEEDED, 7);
            runner.SetHashEachTurn(false);
            for (int m = 1; m <= 36; ++m)
            {
                SCampaignTurnReport report;
                ASSERT_TRUE(runner.RunTurn(report, error)) << "month " << m << ": " << error;
            }
            for (const CCampaignRunner::SRequest& r : runner.GetRequests())
            {
                EXPECT_GE(r.nCode, NATION_REQUEST_MILITARY_TREATY);
                EXPECT_LE(r.nCode, NATION_REQUEST_WAR);
                EXPECT_NE(r.nNationId, nPlayer);
                if (r.nCode == NATION_REQUEST_WAR)
                {
                    // The runner carried the declaration out (unless a later peace ended it).
                    const CNation* pFrom = runner.GetCampaign()->GetNations().FindById(r.nNationId);
                    EXPECT_TRUE(pFrom && (pFrom->IsAtWarWithId(nPlayer) ||
                                          pFrom->GetChronicle().m_recentPeace.Contains(nPlayer) ||
                                          runner.GetCampaign()->GetNations().FindById(nPlayer)->GetChronicle().m_recentPeace.Contains(r.nNationId)));
                }
            }
            nRequests += runner.GetRequests().size();
        }
        if (bForce)
        {
            EXPECT_EQ(nRequests, 0u);
        }
        else
        {
            EXPECT_GT(nRequests, 0u);
        }
    }
}
