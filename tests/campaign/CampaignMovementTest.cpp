// Armies that move, in the headless runner on the sample tree (its map data set up from the tree's
// caches, --movement): every sample campaign runs twice to the same lines with the strict checks after
// every step, computer armies walk to the cities their orders name, a front that walks an army one
// step at a time gives the same campaign as one that walks it at once, and a route crosses the
// sample world's ridge at its pass.
#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "base/PathMapInformation.h"
#include "campaign/WorldMapData.h"
#include "people/PersonNameLists.h"
#include "support/SampleCampaignIds.h"
#include "support/SampleDataCache.h"
#include "support/TestSize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace movetest
{
namespace fs = std::filesystem;

constexpr uint32_t kSeed = 2026;

// The runner inside the game folder (the persons a campaign makes take their names from its lists).
struct SInFolder
{
    explicit SInFolder(const fs::path& dir) : old(fs::current_path())
    {
        fs::current_path(dir);
        CPersonNameLists::Reset();
    }
    ~SInFolder()
    {
        fs::current_path(old);
        CPersonNameLists::Reset();
    }
    fs::path old;
};

// A runner that walks an army one step per call of the front: the turn walks the rest when it goes on.
class CStepwiseRunner : public CCampaignRunner
{
public:
    void WalkArmy(CCampaignTurn& turn, CWorldArmy&) override
    {
        turn.StepWalkingArmy();
        ++nWalks;
    }
    int nWalks = 0;
};

class CampaignMovement : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_bMade = testdata::SharedSampleData(s_dir) == 0; }
    void SetUp() override { ASSERT_TRUE(s_bMade); }

    static std::string ListFile()
    {
        return (s_dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string();
    }

    static std::vector<int32_t> SampleIds() { return testdata::SampleCampaignIds(ListFile()); }

    // Loads the campaign into the runner with the map's data, observer mode, armies moving.
    static bool Prepare(CCampaignRunner& runner, int32_t nCampaign)
    {
        std::string error;
        EXPECT_TRUE(runner.Load(ListFile().c_str(), nCampaign, kSeed, error)) << error;
        if (!runner.GetCampaign())
            return false;
        EXPECT_TRUE(SetUpWorldMapData(*runner.GetCampaign(), s_dir.string(), {}, &error)) << error;
        runner.SetStepsPerTurn(3);
        runner.SetObserverMode();
        runner.SetArmyMovement(true);
        runner.SetRoundTripEachYear(true);
        return true;
    }

    // The runner's lines over the turns (the strict checks run after every step); afterTurn sees the
    // campaign after each turn.
    static std::vector<std::string> RunLines(CCampaignRunner& runner, int32_t nCampaign, int nTurns,
                                             const std::function<void(CCampaignData&)>& afterTurn = {})
    {
        SInFolder inFolder(s_dir);
        std::vector<std::string> lines;
        if (!Prepare(runner, nCampaign))
            return lines;
        for (int t = 0; t < nTurns; ++t)
        {
            SCampaignTurnReport report;
            std::string error;
            const bool ok = runner.RunTurn(report, error);
            lines.push_back(report.ToString());
            EXPECT_TRUE(ok) << "campaign " << nCampaign << " turn " << t + 1 << ": " << error;
            if (!ok)
                break;
            if (afterTurn)
                afterTurn(*runner.GetCampaign());
        }
        return lines;
    }

    static fs::path s_dir;
    static bool s_bMade;
};

fs::path CampaignMovement::s_dir;
bool CampaignMovement::s_bMade = false;

} // namespace movetest

using namespace movetest;

// Every sample campaign twice with armies moving: the same lines (hash and draws included), every
// check passing, armies on the move. The sanitized run takes a few campaigns for a few turns; the
// long run all of them for 40 turns.
TEST_F(CampaignMovement, EverySampleCampaignRunsTwiceToTheSameLines)
{
    const std::vector<int32_t> ids = SampleIds();
    ASSERT_FALSE(ids.empty());
    const int nTurns = testsize::Pick(6, 40);
    int nMoved = 0;
    for (size_t i = 0; i < ids.size(); i += testsize::Pick<size_t>(6, 1))
    {
        const int32_t id = ids[i];
        SCOPED_TRACE("campaign " + std::to_string(id));
        std::map<int32_t, CPt2i> start;
        CCampaignRunner first;
        const std::vector<std::string> lines = RunLines(first, id, nTurns, [&](CCampaignData& c) {
            for (const CWorldArmy* pArmy : c.GetWorldArmies())
            {
                auto [it, fresh] = start.emplace(pArmy->m_nId, pArmy->GetPosition());
                if (!fresh && !(it->second == pArmy->GetPosition()))
                {
                    ++nMoved;
                    it->second = pArmy->GetPosition();
                }
            }
        });
        CCampaignRunner second;
        EXPECT_EQ(RunLines(second, id, nTurns), lines);
        EXPECT_EQ(static_cast<int>(lines.size()), nTurns);
    }
    EXPECT_GT(nMoved, 0) << "no army moved";
}

// Computer armies walk to the cities their orders name: an army standing at its target city, another
// than its home city, that it did not stand at after the first turn. The sanitized run takes a
// campaign where that happens within four years (an army of campaign 10 arrives in turn 12 of 16);
// the long run every campaign for ten years.
TEST_F(CampaignMovement, ComputerArmiesReachTheCitiesTheirOrdersName)
{
    const std::vector<int32_t> ids = testsize::Long() ? SampleIds() : std::vector<int32_t>{10};
    int nReached = 0;
    for (const int32_t id : ids)
    {
        SCOPED_TRACE("campaign " + std::to_string(id));
        std::map<int32_t, CPt2i> start; // army id -> where it stood after its first turn
        std::map<int32_t, int32_t> reached; // army id -> the city it walked to
        CCampaignRunner runner;
        RunLines(runner, id, testsize::Pick(16, 40), [&](CCampaignData& c) {
            for (const CWorldArmy* pArmy : c.GetWorldArmies())
            {
                const CPt2i first = start.emplace(pArmy->m_nId, pArmy->GetPosition()).first->second;
                const CCastle* pCity = c.GetCastles().FindById(pArmy->m_nTargetCityId);
                if (pCity && pCity != pArmy->GetHomeCity() && pCity->GetPosition() == pArmy->GetPosition() &&
                    !(first == pCity->GetPosition()))
                    reached.emplace(pArmy->m_nId, pCity->GetId());
            }
        });
        nReached += static_cast<int>(reached.size());
    }
    EXPECT_GT(nReached, 0);
}

// Whether the front walks an army at once or a step at a time (the map following it on screen), the
// turn ends with the same campaign.
TEST_F(CampaignMovement, WalkingStepByStepGivesTheSameCampaign)
{
    CCampaignRunner atOnce;
    CStepwiseRunner stepwise;
    const int nTurns = testsize::Pick(4, 12);
    const std::vector<std::string> lines = RunLines(atOnce, 0, nTurns);
    EXPECT_EQ(RunLines(stepwise, 0, nTurns), lines);
    EXPECT_GT(stepwise.nWalks, 0);
}

// The sample world's ridge (land value 9, three columns from the north-east to the south) has one
// pass, rows 70..74, where the road crosses it: an army west of the ridge sent east of it, a few rows
// north of the pass, walks over the pass and never onto the ridge.
TEST_F(CampaignMovement, RouteOverTheRidgesPass)
{
    SInFolder inFolder(s_dir);
    CCampaignRunner runner;
    ASSERT_TRUE(Prepare(runner, 0));
    CCampaignData& c = *runner.GetCampaign();
    const CPathMapInformation& land = c.GetLandPathMap();
    CWorldArmy* army = *c.GetWorldArmies().begin();
    ASSERT_NE(army, nullptr);
    ASSERT_EQ(army->m_pPathMap, &land);
    const CPt2i from = land.CellToWorld(CPt2i(404, 64));
    const CPt2i to = land.CellToWorld(CPt2i(428, 64)) + CPt2i(2, 5);
    ASSERT_EQ(land.GetCell(CPt2i(416, 64)), 9) << "the ridge between them";
    army->SetPosition(from);
    CWorldArmyRoutes routes(c);
    routes.FloodReach(*army);
    ASSERT_TRUE(routes.FindArmyRoute(*army, to, true, false));
    EXPECT_EQ(army->m_RemainingRoute.GetBack(), to);
    bool bInPass = false;
    for (const CPt2i& p : army->m_RemainingRoute)
    {
        const CPt2i cell = land.WorldToCell(p);
        EXPECT_NE(land.GetCell(cell), 9) << cell.x << "," << cell.y;
        bInPass = bInPass || (cell.y >= 70 && cell.y <= 74 && cell.x >= 413 && cell.x <= 419);
    }
    EXPECT_TRUE(bInPass);
}
