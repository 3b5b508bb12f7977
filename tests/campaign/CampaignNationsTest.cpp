// The runner's nations' step on the sample campaigns: five years in observer mode keep the nations'
// sets and treaties sound, fill vacant posts, respect the capital's reserves in the building
// programmes; with a player nation the requests come back and the fixed answers carry them out.
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "support/KeptCostsFolder.h"
#include "support/SampleDataCache.h"
#include "support/ScopedWorld.h"
#include "support/TestSize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace
{
namespace fs = std::filesystem;

class NationsStep : public ::testing::Test
{
protected:
    // The build's shared sample tree (tests/support/SampleDataCache.h); nothing here writes into it.
    // The runners play in a folder of the suite's own, where the sample campaigns' cost tables are
    // flooded once for all the tests (support/KeptCostsFolder.h).
    static void SetUpTestSuite() { s_bMade = testdata::SharedSampleData(s_dir) == 0 && s_Folder.Enter("nationsstep"); }
    static void TearDownTestSuite() { s_Folder.Leave(); }
    void SetUp() override { ASSERT_TRUE(s_bMade); }

    static std::string ListFile() { return (s_dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string(); }

    static fs::path s_dir;
    static bool s_bMade;
    static inline testdata::KeptCostsFolder s_Folder;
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

// Checks each nation right after its step of the turn (on top of the runner's own checks): its
// proposals, its filled posts, and the capital's reserve when it began a building.
class CNationChecks : public CCampaignStepObserver
{
public:
    CNationChecks(CCampaignRunner& runner, int nMonth, SDiplomacyTally& tally)
        : m_runner(runner), m_nMonth(nMonth), m_tally(tally)
    {
    }
    bool AfterCityExpenses(const CCastle& city, int32_t nBefore, std::string& strError) override
    {
        return m_runner.AfterCityExpenses(city, nBefore, strError);
    }
    bool AfterComputerStep(CCampaignData& c, std::string& strError) override
    {
        Snapshot(c);
        return m_runner.AfterComputerStep(c, strError);
    }
    bool AfterNationStep(CCampaignData& c, CNation& n, std::string& strError) override
    {
        EXPECT_LE(n.GetProposalsLastTurn(), 3);
        m_tally.nProposals += n.GetProposalsLastTurn();
        const CCastle* pCapital = n.GetCapital();
        if (n.IsComputerControlled() && pCapital)
        {
            // The posts are filled.
            EXPECT_NE(n.GetPrimeMinister(), nullptr) << "nation " << n.GetId() << " month " << m_nMonth;
            EXPECT_NE(n.GetMilitaryMinister(), nullptr) << "nation " << n.GetId() << " month " << m_nMonth;
            EXPECT_NE(n.GetEconomyMinister(), nullptr) << "nation " << n.GetId() << " month " << m_nMonth;
            EXPECT_NE(n.GetCultureMinister(), nullptr) << "nation " << n.GetId() << " month " << m_nMonth;
            // A building started in the nation's step leaves the capital more than its reserve of 3000.
            bool bStarted = false;
            for (const auto& e : n.GetOwnCities())
            {
                const auto it = m_emptySlots.find(e.pObject);
                if (e.pObject && it != m_emptySlots.end() && (it->second & ~EmptySlots(*e.pObject)))
                    bStarted = true;
            }
            if (bStarted)
            {
                EXPECT_GT(pCapital->GetResources().m_nTreasury, 3000) << "nation " << n.GetId() << " month " << m_nMonth;
            }
        }
        Snapshot(c);
        return m_runner.AfterNationStep(c, n, strError);
    }
    bool AfterNations(CCampaignData& c, std::string& strError) override
    {
        for (const CNation* n : c.GetNations())
        {
            m_tally.nWarMonths += n->GetWars().GetCount();
            m_tally.nTreatyMonths += n->GetTradeTreaties().GetCount() + n->GetPoliticalTreaties().GetCount() +
                                     n->GetMilitaryTreaties().GetCount();
        }
        return m_runner.AfterNations(c, strError);
    }
    bool AfterMonthlyStep(CCampaignData& c, int32_t nStep, std::string& strError) override
    {
        return m_runner.AfterMonthlyStep(c, nStep, strError);
    }

private:
    void Snapshot(CCampaignData& c)
    {
        m_emptySlots.clear();
        for (const CCastle* p : c.GetCastles())
            if (p)
                m_emptySlots[p] = EmptySlots(*p);
    }
    CCampaignRunner& m_runner;
    int m_nMonth;
    SDiplomacyTally& m_tally;
    std::map<const CCastle*, int> m_emptySlots;
};

// One month of the turn with those checks, then the runner's checks between turns.
void RunCheckedMonth(CCampaignRunner& runner, int nMonth, SDiplomacyTally& tally)
{
    CCampaignData& c = *runner.GetCampaign();
    std::string error;
    CNationChecks checks(runner, nMonth, tally);
    CRandomScope scope(runner.GetRandomStreams());
    CCampaignTurn turn(c, runner, &checks);
    ASSERT_TRUE(turn.Run(1, error)) << "month " << nMonth << ": " << error;
    ASSERT_TRUE(runner.CheckInvariants(error) && runner.CheckStrict(error)) << "month " << nMonth << ": " << error;
}

} // namespace

// Five years in observer mode on every sample campaign (a long test: every fourth campaign for a year
// in a short run).
TEST_F(NationsStep, ObserverModeKeepsTheNationsSoundForFiveYears)
{
    SDiplomacyTally total;
    const int nMonths = testsize::Pick(12, 60);
    for (int32_t id = 0; id < 12; id += testsize::Pick(4, 1))
    {
        CCampaignRunner runner;
        std::string error;
        ASSERT_TRUE(runner.Load(ListFile().c_str(), id, 91 + static_cast<uint32_t>(id), error)) << error;
        runner.SetPlayerNation(-1);
        runner.SetHashEachTurn(false);
        SDiplomacyTally tally;
        for (int m = 1; m <= nMonths; ++m)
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
// A long test: six players' nations for three years each; the last three for a year in a short run
// (since the sample armies take the field with seven sub-commanders, the sixth gets the first request,
// in the twelfth month; nations 1 to 5 get none within three years).
TEST_F(NationsStep, ThePlayersNationGetsRequestsUnlessForced)
{
    constexpr int32_t nPlayers = 6;
    const int32_t nFirstPlayer = testsize::Pick(4, 1);
    const int nMonths = testsize::Pick(12, 36);
    for (bool bForce : {false, true})
    {
        size_t nRequests = 0;
        for (int32_t nPlayer = nFirstPlayer; nPlayer <= nPlayers; ++nPlayer)
        {
            CCampaignRunner runner;
            std::string error;
            ASSERT_TRUE(runner.Load(ListFile().c_str(), 0, 2024, error)) << error;
            // The sample world's grid is the unpainted default, on which every city lies beyond the
            // flood's largest cost from every other: no nation would be anyone's neighbour. This test is
            // about the requests, so every city counts as near.
            rt::ScopedWorld world(*runner.GetCampaign());
            world.InfluenceCost([](const CCastle&, const CPt2i&) { return 0; });
            runner.SetPlayerNation(nPlayer);
            runner.SetForce(bForce);
            runner.SetOfferAnswer(CCampaignRunner::OFFER_SEEDED, 7);
            runner.SetHashEachTurn(false);
            for (int m = 1; m <= nMonths; ++m)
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
