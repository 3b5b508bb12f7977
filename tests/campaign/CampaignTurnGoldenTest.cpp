// The turn's golden lines: the runner's per-turn report lines for every sample campaign (observer mode,
// three monthly steps per turn, seed 2026, eight turns: two year boundaries) are kept in
// tests/fixtures/golden/campaign_turn_lines.txt and must come out unchanged. They are the reference for
// a turn with none of the world map's steps switched on. With VELLGARD_UPDATE_GOLDEN=1 the file is
// written from this run instead.
#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignRunner.h"
#include "people/PersonNameLists.h"
#include "support/SampleCampaignIds.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr uint32_t kGoldenSeed = 2026;
constexpr int32_t kGoldenSteps = 3;
constexpr int kGoldenTurns = 8;

const char* const kGoldenHeader =
    "# The headless runner's turn lines: every sample campaign, observer mode, 3 monthly steps per turn,\n"
    "# seed 2026, 8 turns (vellgard-campaign --campaign N --seed 2026 --turns 8 --steps 3 --observer --no-world-steps).\n";

std::string TurnLinesGoldenPath()
{
    return std::string(VELLGARD_FIXTURES) + "/golden/campaign_turn_lines.txt";
}

// "campaign N" starts a campaign's lines; "#" lines are comments.
std::map<int32_t, std::vector<std::string>> ReadTurnLinesGolden(const std::string& path)
{
    std::map<int32_t, std::vector<std::string>> golden;
    std::ifstream in(path);
    std::string line;
    std::vector<std::string>* pCurrent = nullptr;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("campaign ", 0) == 0)
            pCurrent = &golden[std::stoi(line.substr(9))];
        else if (pCurrent)
            pCurrent->push_back(line);
    }
    return golden;
}

class CampaignTurnGolden : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_bMade = testdata::SharedSampleData(s_dir) == 0; }
    void SetUp() override { ASSERT_TRUE(s_bMade); }

    static std::string ListFile()
    {
        return (s_dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string();
    }

    // The campaign ids the sample master list holds (a plain read: no geography is prepared).
    static std::vector<int32_t> SampleIds() { return testdata::SampleCampaignIds(ListFile()); }

    // The lines the command line prints for the campaign, inside the game folder: load, observer mode,
    // the checks after loading, then one line per turn.
    static std::vector<std::string> RunLines(int32_t nCampaign)
    {
        // The command line runs inside the game folder: the persons a campaign makes take their names
        // from its name lists (read once per folder name, so forgotten on the way in and out).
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
        } inFolder(s_dir);
        std::vector<std::string> lines;
        CCampaignRunner runner;
        std::string error;
        EXPECT_TRUE(runner.Load(ListFile().c_str(), nCampaign, kGoldenSeed, error)) << error;
        if (!runner.GetCampaign())
            return lines;
        runner.SetStepsPerTurn(kGoldenSteps);
        runner.SetObserverMode();
        EXPECT_TRUE(runner.CheckInvariants(error) && runner.CheckStrict(error)) << error;
        for (int t = 0; t < kGoldenTurns; ++t)
        {
            SCampaignTurnReport report;
            const bool ok = runner.RunTurn(report, error);
            lines.push_back(report.ToString());
            EXPECT_TRUE(ok) << "campaign " << nCampaign << " turn " << t + 1 << ": " << error;
            if (!ok)
                break;
        }
        return lines;
    }

    static fs::path s_dir;
    static bool s_bMade;
};

fs::path CampaignTurnGolden::s_dir;
bool CampaignTurnGolden::s_bMade = false;

TEST_F(CampaignTurnGolden, EverySampleCampaignPrintsItsGoldenLines)
{
    const std::vector<int32_t> ids = SampleIds();
    ASSERT_FALSE(ids.empty());
    const char* update = std::getenv("VELLGARD_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
    {
        std::ofstream out(TurnLinesGoldenPath());
        out << kGoldenHeader;
        for (int32_t id : ids)
        {
            out << "campaign " << id << "\n";
            for (const std::string& line : RunLines(id))
                out << line << "\n";
        }
        ASSERT_TRUE(out.good()) << TurnLinesGoldenPath();
        std::printf("golden lines written: %s\n", TurnLinesGoldenPath().c_str());
        return;
    }
    const auto golden = ReadTurnLinesGolden(TurnLinesGoldenPath());
    // Every sample campaign has its lines, and the file holds no campaign the sample data lacks.
    std::vector<int32_t> goldenIds;
    for (const auto& [id, lines] : golden)
        goldenIds.push_back(id);
    ASSERT_EQ(goldenIds, ids) << TurnLinesGoldenPath() << " (run with VELLGARD_UPDATE_GOLDEN=1 to write it)";
    for (int32_t id : ids)
    {
        const std::vector<std::string>& expected = golden.at(id);
        ASSERT_EQ(expected.size(), static_cast<size_t>(kGoldenTurns)) << "campaign " << id;
        const std::vector<std::string> actual = RunLines(id);
        ASSERT_EQ(actual.size(), expected.size()) << "campaign " << id;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(actual[i], expected[i]) << "campaign " << id << " turn " << i + 1;
    }
}

} // namespace
