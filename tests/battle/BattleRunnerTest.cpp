// The headless battle runner: the empty scenario, the checks after every frame (a planted broken
// invariant ends the run naming itself and its frame), and the command line vellgard-battle (the same
// lines twice, its exit codes).
#include "support/TempFolder.h"
#include "army/Army.h"
#include "battle/BattleJournal.h"
#include "battle/BattleRunner.h"
#include "base/MyFile.h"
#include "battle/Unit.h"

#include "support/SampleDataCache.h"
#include "support/ShadowTree.h"
#include "support/TestSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

// Reads what the runner wrote to a temporary file.
std::string ReadAll(std::FILE* pFile)
{
    std::rewind(pFile);
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pFile)) > 0)
        text.append(buffer, n);
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// The empty scenario with any seed: two armies of 48 figures, every figure in the cells of its
// rectangle, the placement walk drawing 2 per failed try (an even count), the checks holding.
TEST(BattleRunner, EmptyScenarioSetsUpWithAnySeed)
{
    for (const uint32_t nSeed : {0u, 1u, 7u, 4294967295u})
    {
        CBattleRunner runner;
        std::string error;
        ASSERT_EQ(runner.SetUp("empty", nSeed, error), BATTLE_RUNNER_DONE) << error;
        const SBattleFrameReport report = runner.MakeReport();
        EXPECT_EQ(report.nFrame, 0);
        ASSERT_EQ(report.alive.size(), 2u);
        EXPECT_EQ(report.alive[0].nArmyId, 0);
        EXPECT_EQ(report.alive[0].nAlive, 48);
        EXPECT_EQ(report.alive[1].nArmyId, 1);
        EXPECT_EQ(report.alive[1].nAlive, 48);
        EXPECT_GT(report.nDraws, 0u) << "the crowded rows make the walk draw";
        EXPECT_EQ(report.nDraws % 2, 0u);
        EXPECT_EQ(runner.CheckInvariants(), "") << "seed " << nSeed;
        for (const CUnit* pUnit : runner.GetSession().GetBattlefield().GetUnits())
            EXPECT_TRUE(pUnit->IsInCells());
    }
}

TEST(BattleRunner, ReportLine)
{
    SBattleFrameReport report;
    report.nFrame = 200;
    report.alive = {{0, 48}, {1, 47}};
    report.nDraws = 556;
    report.nHash = 0x0123456789abcdefull;
    EXPECT_EQ(report.ToString(), "frame 200 alive 0:48 1:47 draws 556 hash 0123456789abcdef");
}

TEST(BattleRunner, UnknownScenarioIsACommandLineError)
{
    CBattleRunner runner;
    std::string error;
    EXPECT_EQ(runner.SetUp("crowded", 1, error), BATTLE_RUNNER_BAD_COMMAND_LINE);
    EXPECT_NE(error.find("unknown scenario crowded (built in: empty walk melee battalions divisions duel lines four-armies, "
                         "field:NAME, or plans:TYPE for a type with a plan)"),
              std::string::npos)
        << error;
    // plans: takes only a type with a formation plan.
    for (const char* pszName : {"plans:", "plans:27", "plans:0", "plans:4x", "plans:-1", "plans:1330", "plans:-",
                                "plans:-990", "plans:--999", "plans:-9999", "plans:9-9"})
        EXPECT_EQ(runner.SetUp(pszName, 1, error), BATTLE_RUNNER_BAD_COMMAND_LINE) << pszName;
    // Every special formation is a type with a plan.
    for (const int32_t nType : {-999, -985, -984, 91, 102, 103})
    {
        SArmyScenarioShape shape;
        EXPECT_TRUE(BATTLE_GetArmyScenarioShape("plans:" + std::to_string(nType), shape)) << nType;
        EXPECT_EQ(shape.nArmyFormationId, nType);
    }
    EXPECT_EQ(runner.SetUp("field:", 1, error), BATTLE_RUNNER_BAD_COMMAND_LINE);
}

namespace
{

// A run of the empty scenario (seed 1): nFrames frames, a line every nHashEvery frames, every check
// every nCheckEvery frames, the grid broken after frame nPlant (-1: never).
struct SEmptyRun
{
    int nExit = -1;
    std::vector<std::string> lines;
    std::string error;
    int32_t nFrame = -1; // the battle frame counter after the run
};

SEmptyRun RunEmpty(int32_t nFrames, int32_t nHashEvery, int32_t nCheckEvery = 1, int32_t nPlant = -1)
{
    SEmptyRun run;
    CBattleRunner runner;
    if (runner.SetUp("empty", 1, run.error) != BATTLE_RUNNER_DONE)
        return run;
    runner.SetCheckEvery(nCheckEvery);
    runner.PlantBrokenInvariantForTest(nPlant);
    std::FILE* pOut = std::tmpfile();
    if (pOut == nullptr)
        return run;
    run.nExit = runner.Run(nFrames, nHashEvery, pOut, run.error);
    run.lines = Lines(ReadAll(pOut));
    std::fclose(pOut);
    run.nFrame = runner.GetSession().GetBattleFrame();
    return run;
}

} // namespace

// A run prints the set-up's line, every K-th frame and the last; a planted broken grid after frame 5
// ends the run with exit code 1, the line of frame 5 printed and the message naming the invariant and
// the frame.
TEST(BattleRunner, RunPrintsEveryKthFrameAndStopsAtABrokenInvariant)
{
    const SEmptyRun every4 = RunEmpty(10, 4);
    EXPECT_EQ(every4.nExit, BATTLE_RUNNER_DONE) << every4.error;
    ASSERT_EQ(every4.lines.size(), 4u);
    EXPECT_EQ(every4.lines[0].rfind("frame 0 alive 0:48 1:48 draws ", 0), 0u) << every4.lines[0];
    EXPECT_EQ(every4.lines[1].rfind("frame 4 ", 0), 0u);
    EXPECT_EQ(every4.lines[2].rfind("frame 8 ", 0), 0u);
    EXPECT_EQ(every4.lines[3].rfind("frame 10 ", 0), 0u);

    const SEmptyRun broken = RunEmpty(10, 100, 1, 5);
    EXPECT_EQ(broken.nExit, BATTLE_RUNNER_INVARIANT_BROKEN);
    EXPECT_EQ(
        broken.error,
        "invariant broken after frame 5: grid: figures are listed only in the cells of their rectangle");
    ASSERT_EQ(broken.lines.size(), 2u);
    EXPECT_EQ(broken.lines[1].rfind("frame 5 ", 0), 0u) << broken.lines[1];
    EXPECT_EQ(broken.nFrame, 5);
}

// With the full checks every K frames a grid broken after frame 5 is still found: after the next K-th
// frame, or after the run's last frame when no K-th frame comes first. The printed lines before it and
// the hashes are those of a run that checks every frame.
TEST(BattleRunner, SparseChecksStillFindABrokenInvariant)
{
    const SEmptyRun reference = RunEmpty(12, 1);
    ASSERT_EQ(reference.nExit, BATTLE_RUNNER_DONE) << reference.error;
    const struct
    {
        int32_t nCheckEvery;
        int32_t nFrames;
        int32_t nReported; // the frame after which the broken grid is named
    } cases[] = {{1, 12, 5}, {4, 12, 8}, {5, 12, 5}, {100, 12, 12}, {100, 7, 7}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "check every " << c.nCheckEvery << ", " << c.nFrames << " frames");
        const SEmptyRun run = RunEmpty(c.nFrames, 1, c.nCheckEvery, 5);
        EXPECT_EQ(run.nExit, BATTLE_RUNNER_INVARIANT_BROKEN);
        EXPECT_EQ(run.error, "invariant broken after frame " + std::to_string(c.nReported) +
                                 ": grid: figures are listed only in the cells of their rectangle");
        ASSERT_EQ(run.lines.size(), static_cast<size_t>(c.nReported) + 1);
        // The frames before the break print as in the run without it.
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(run.lines[i], reference.lines[i]) << "line " << i;
    }
}

// A sparse check does not hide the counters: they are checked after every frame.
TEST(BattleRunner, CountersAreCheckedAfterEveryFrame)
{
    CBattleRunner runner;
    std::string error;
    ASSERT_EQ(runner.SetUp("empty", 1, error), BATTLE_RUNNER_DONE);
    runner.SetCheckEvery(1000);
    SBattleFrameReport report;
    ASSERT_TRUE(runner.RunFrame(report, error)) << error;
    runner.GetSession().RunFrame(); // a frame the runner did not run
    EXPECT_FALSE(runner.RunFrame(report, error));
    EXPECT_EQ(error, "invariant broken after frame 3: the battle frame counter advances by one per frame");
}

// The counters are checked too: a frame counter that did not advance by one per frame is named.
TEST(BattleRunner, FrameCounterCheck)
{
    CBattleRunner runner;
    std::string error;
    ASSERT_EQ(runner.SetUp("empty", 1, error), BATTLE_RUNNER_DONE);
    runner.GetSession().RunFrame(); // a frame the runner did not run
    EXPECT_EQ(runner.CheckInvariants(), "the battle frame counter advances by one per frame");
}

// ---- the command line -------------------------------------------------------------------------------

namespace
{

// Runs vellgard-battle with the arguments inside a fresh folder; its exit code, standard output and
// standard error.
struct SCommandResult
{
    int nExit = -1;
    std::string out;
    std::string err;
};

SCommandResult RunBattle(const rt::TempFolder& folder, const std::string& args)
{
    const std::string outFile = (folder.Path() / "out.txt").string();
    const std::string errFile = (folder.Path() / "err.txt").string();
    const std::string command = "cd '" + folder.Path().string() + "' && '" VELLGARD_BATTLE_EXE "' " + args +
                                " > '" + outFile + "' 2> '" + errFile + "'";
    const int status = std::system(command.c_str());
    SCommandResult result;
    result.nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(outFile), err(errFile);
    std::stringstream ssOut, ssErr;
    ssOut << out.rdbuf();
    ssErr << err.rdbuf();
    result.out = ssOut.str();
    result.err = ssErr.str();
    return result;
}

} // namespace

// Two runs of 200 frames print the same 201 lines.
TEST(BattleRunnerCommandLine, SameLinesTwice)
{
    rt::TempFolder folder;
    const SCommandResult a = RunBattle(folder, "--scenario empty --seed 1 --frames 200");
    const SCommandResult b = RunBattle(folder, "--scenario empty --seed 1 --frames 200");
    ASSERT_EQ(a.nExit, 0) << a.err;
    ASSERT_EQ(b.nExit, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    const std::vector<std::string> lines = Lines(a.out);
    ASSERT_EQ(lines.size(), 201u);
    EXPECT_EQ(lines.back().rfind("frame 200 alive 0:9 1:18 draws ", 0), 0u) << lines.back();
    EXPECT_TRUE(a.err.empty()) << a.err;
    // The runner writes no log into the game folder.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "result.txt"));
}

TEST(BattleRunnerCommandLine, ExitCodes)
{
    rt::TempFolder folder;
    const struct
    {
        const char* pszArgs;
        int nExit;
        const char* pszSaid; // in standard error (or standard output for --help)
    } cases[] = {
        {"--help", 0, "usage: vellgard-battle --scenario NAME"},
        {"--scenario empty --seed 1 --frames 2 --hash-every 2", 0, "frame 2 alive"},
        {"--scenario melee --seed 1 --frames 400 --hash-every 400", 0, "frame 400 alive 0:19 1:0"},
        {"--scenario empty --seed 1 --frames 2 --bogus", 3, "unknown argument --bogus"},
        {"--scenario empty --seed -1 --frames 2", 3, "bad or missing value for --seed"},
        {"--scenario empty --seed 1 --frames 2 --hash-every 0", 3, "bad or missing value for --hash-every"},
        {"--scenario empty --seed 1 --frames 2 --check-every 0", 3, "bad or missing value for --check-every"},
        {"--scenario empty --seed 1 --frames 2 --check-every", 3, "bad or missing value for --check-every"},
        {"--scenario empty --seed 1 --frames 2 --check-every 1", 0, "frame 2 alive"},
        {"--scenario empty --seed 1 --frames 2 --ai-mode 4", 3, "bad or missing value for --ai-mode"},
        {"--scenario empty --seed 1 --frames 2 --ai-mode 3", 0, "frame 2 alive"},
        {"--scenario empty --seed 1", 3, "--scenario, --seed and --frames are required"},
        {"--scenario nowhere --seed 1 --frames 2", 3, "unknown scenario nowhere"},
        {"--campaign 0 --seed 1 --frames 2", 2, "cannot open the campaign list"},
        {"--armies 1,2 --seed 1 --frames 2", 3, "--armies needs --campaign"},
        {"--campaign 0 --armies 1 --seed 1 --frames 2", 3, "bad or missing value for --armies"},
        {"--campaign 0 --scenario empty --seed 1 --frames 2", 3, "exclude each other"},
        {"--scenario empty --field vellgard_walls --seed 1 --frames 2", 3, "--field needs a whole battle"},
        {"--scenario duel --field nowhere --seed 1 --frames 2", 2, "the battlefield nowhere "},
        {"--scenario empty --seed 1 --frames 2 --journal-in nowhere.vbj", 2, "the journal nowhere.vbj cannot be opened"},
        {"--scenario empty --seed 1 --frames 2 --orders nowhere.ord", 2, "the order file nowhere.ord cannot be opened"},
        {"--scenario empty --seed 1 --frames 2 --orders a --journal-in b", 3, "exclude each other"},
        {"--scenario empty --seed 1 --frames 2 --journal-out", 3, "bad or missing value for --journal-out"},
        {"--scenario empty --seed 1 --frames 2 --journal-out /proc/vellgard/j.vbj", 2, "could not be written"},
    };
    for (const auto& c : cases)
    {
        const SCommandResult r = RunBattle(folder, c.pszArgs);
        EXPECT_EQ(r.nExit, c.nExit) << c.pszArgs << "\n" << r.err;
        const std::string& said = c.nExit == 0 ? r.out : r.err;
        EXPECT_NE(said.find(c.pszSaid), std::string::npos) << c.pszArgs << "\n" << said;
    }
}

namespace
{

// Runs vellgard-battle inside the shared sample data tree (the sample campaigns' game folder).
SCommandResult RunBattleInSampleData(const std::string& args)
{
    std::filesystem::path tree;
    EXPECT_EQ(testdata::SharedSampleData(tree), 0);
    const std::string command = "cd '" + tree.string() + "' && '" VELLGARD_BATTLE_EXE "' " + args;
    SCommandResult result;
    rt::TempFolder folder;
    const std::string outFile = (folder.Path() / "out.txt").string();
    const std::string errFile = (folder.Path() / "err.txt").string();
    const int status = std::system((command + " > '" + outFile + "' 2> '" + errFile + "'").c_str());
    result.nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream ssOut, ssErr;
    ssOut << std::ifstream(outFile).rdbuf();
    ssErr << std::ifstream(errFile).rdbuf();
    result.out = ssOut.str();
    result.err = ssErr.str();
    return result;
}

} // namespace

// A description battle recorded with --record plays back with --replay to the same lines (frame hashes,
// result and after-battle values); a replay that does not read exits with 2 before any frame, and
// --replay takes no other battle argument.
TEST(BattleRunnerCommandLine, ARecordedBattleReplaysLineForLine)
{
    const std::string fixtures = VELLGARD_FIXTURES "/battle/";
    rt::TempFolder folder;
    const std::string strReplay = (folder.Path() / "run.rpd").string();
    const SCommandResult live = RunBattleInSampleData("--description '" + fixtures + "human_with_orders.bdi' --orders '" +
                                                      fixtures + "human_with_orders.ord' --seed 3 --frames 40 "
                                                      "--hash-every 10 --result --record '" + strReplay + "'");
    ASSERT_EQ(live.nExit, 0) << live.err;
    const SCommandResult played =
        RunBattleInSampleData("--replay '" + strReplay + "' --frames 40 --hash-every 10 --result");
    ASSERT_EQ(played.nExit, 0) << played.err;
    EXPECT_EQ(played.out, live.out);
    EXPECT_NE(played.out.find("victory "), std::string::npos) << played.out;

    std::ofstream(folder.Path() / "v3.rpd", std::ios::binary) << std::string("\x03\0\0\0", 4);
    const SCommandResult bad = RunBattleInSampleData("--replay '" + (folder.Path() / "v3.rpd").string() + "'");
    EXPECT_EQ(bad.nExit, 2) << bad.out;
    EXPECT_NE(bad.err.find("unknown version 3"), std::string::npos) << bad.err;
    EXPECT_TRUE(bad.out.empty());
    const SCommandResult missing = RunBattleInSampleData("--replay '" + (folder.Path() / "none.rpd").string() + "'");
    EXPECT_EQ(missing.nExit, 2);
    EXPECT_NE(missing.err.find("none.rpd"), std::string::npos) << missing.err;
    const SCommandResult both = RunBattleInSampleData("--replay '" + strReplay + "' --scenario duel --seed 1");
    EXPECT_EQ(both.nExit, 3);
    const SCommandResult record = RunBattleInSampleData("--scenario duel --seed 1 --record x.rpd");
    EXPECT_EQ(record.nExit, 3);
}

// Armies from a sample campaign: built and run in place (loading the sample campaign takes about a
// second under the sanitizers, so the run twice alike is tested in process on a small campaign); an
// unknown world army is data that does not serve.
TEST(BattleRunnerCommandLine, CampaignArmiesRun)
{
    const SCommandResult a = RunBattleInSampleData("--campaign 3 --seed 1 --frames 300 --hash-every 100");
    ASSERT_EQ(a.nExit, 0) << a.err;
    const std::vector<std::string> lines = Lines(a.out);
    // Four frame lines, then the result and the two armies' soldiers.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].rfind("frame 0 alive 0:", 0), 0u) << lines[0];
    EXPECT_EQ(lines[4], "result: undecided after frame 300");
    EXPECT_EQ(lines[5].rfind("world army ", 0), 0u) << lines[5]; // each army by the world army its general leads
    EXPECT_EQ(lines[0].find(" 0:0 "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find(" 1:0 "), std::string::npos) << lines[0];
    // The same lines on a second run.
    const SCommandResult b = RunBattleInSampleData("--campaign 3 --seed 1 --frames 300 --hash-every 100");
    ASSERT_EQ(b.nExit, 0) << b.err;
    EXPECT_EQ(b.out, a.out);
}

// plans:mixed plays one whole battle per planned type the runner's set holds, in the planned types'
// order, each after its header line and each the same lines as its own plans:TYPE run (the first two
// battles are read: every battle costs a set-up); it takes no orders or journals (one battle per type).
TEST(BattleRunnerCommandLine, PlansMixedPlaysEveryPlannedTypeInTurn)
{
    const std::vector<std::string> names = BATTLE_GetMixedPlanScenarios();
    std::vector<std::string> expected;
    for (const int32_t nType : CArmy::GetPlannedFormationTypes())
        if (std::find(names.begin(), names.end(), "plans:" + std::to_string(nType)) != names.end())
            expected.push_back("plans:" + std::to_string(nType));
    EXPECT_EQ(names, expected); // in the planned types' order
    ASSERT_GE(names.size(), 19u); // at least the numbered and opening types
    // Per battle: the header, frames 0 and 4, the undecided result and each army's soldiers.
    constexpr int PER_BATTLE = 6;
    const SCommandResult mixed = RunBattleInSampleData("--scenario plans:mixed --seed 1 --frames 4 --hash-every 4 "
                                                       "2>/dev/null | head -n " +
                                                       std::to_string(2 * PER_BATTLE));
    const std::vector<std::string> lines = Lines(mixed.out);
    ASSERT_EQ(lines.size(), 2u * PER_BATTLE) << mixed.out;
    EXPECT_EQ(lines[0], "scenario " + names[0]);
    EXPECT_EQ(lines[PER_BATTLE], "scenario " + names[1]);
    const SCommandResult one = RunBattleInSampleData("--scenario " + names[0] + " --seed 1 --frames 4 --hash-every 4");
    ASSERT_EQ(one.nExit, 0) << one.err;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + PER_BATTLE), Lines(one.out));
    const SCommandResult journal = RunBattleInSampleData("--scenario plans:mixed --seed 1 --journal-out j.vbj");
    EXPECT_EQ(journal.nExit, 3);
    EXPECT_NE(journal.err.find("plans:mixed runs one battle per type"), std::string::npos) << journal.err;
}

// --seed FIRST-LAST fights one campaign battle per seed, each after its header and each the same lines
// as its own run; with --plan-stats the run's totals add up the armies' lines, and the planned types of
// the sample set that no battle played are listed (every one is played over enough seeds: the in-process
// campaign battle plans test). A range takes a campaign battle.
TEST(BattleRunnerCommandLine, ASeedRangeFightsOneCampaignBattlePerSeedAndTotalsThePlans)
{
    const SCommandResult run = RunBattleInSampleData("--campaign 0 --seed 1-2 --frames 150 --hash-every 150 --plan-stats");
    ASSERT_EQ(run.nExit, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "seed 1");
    const auto second = std::find(lines.begin(), lines.end(), "seed 2");
    ASSERT_NE(second, lines.end()) << run.out;
    const SCommandResult one = RunBattleInSampleData("--campaign 0 --seed 2 --frames 150 --hash-every 150 --plan-stats");
    ASSERT_EQ(one.nExit, 0) << one.err;
    const std::vector<std::string> oneLines = Lines(one.out);
    ASSERT_LE(oneLines.size() + 2, static_cast<size_t>(lines.end() - second)) << run.out;
    EXPECT_EQ(std::vector<std::string>(second + 1, second + 1 + static_cast<std::ptrdiff_t>(oneLines.size())), oneLines);

    // The totals: the sum of every "plan runs army" line of both battles.
    std::map<int, long long> sum;
    for (const std::string& line : lines)
        if (line.rfind("plan runs army ", 0) == 0)
        {
            std::istringstream in(line.substr(line.find(':') + 1));
            std::string entry;
            while (in >> entry)
                sum[std::stoi(entry.substr(0, entry.find(':')))] += std::stoll(entry.substr(entry.find(':') + 1));
        }
    ASSERT_FALSE(sum.empty()) << run.out; // campaign 0's armies keep their plans
    std::string expected = "plan runs in all:";
    for (const auto& [nType, nRuns] : sum)
        expected += " " + std::to_string(nType) + ":" + std::to_string(nRuns);
    EXPECT_EQ(lines[lines.size() - 2], expected);
    const std::string& last = lines.back();
    ASSERT_EQ(last.rfind("planned types of the sample set played: ", 0), 0u) << last;
    // The types listed as not played are none of those the totals hold.
    std::istringstream notPlayed(last.substr(last.find("not played:") + 11));
    std::string type;
    int nMissing = 0;
    while (notPlayed >> type)
    {
        ASSERT_NE(type, "none");
        EXPECT_EQ(sum.count(std::stoi(type)), 0u) << type;
        ++nMissing;
    }
    EXPECT_GT(nMissing, 0) << last; // two short battles play a few types only

    const SCommandResult scenario = RunBattleInSampleData("--scenario duel --seed 1-2 --frames 2");
    EXPECT_EQ(scenario.nExit, 3);
    EXPECT_NE(scenario.err.find("a range of seeds takes a campaign battle"), std::string::npos) << scenario.err;
    const SCommandResult backwards = RunBattleInSampleData("--campaign 0 --seed 2-1 --frames 2");
    EXPECT_EQ(backwards.nExit, 3);
    EXPECT_NE(backwards.err.find("bad or missing value for --seed"), std::string::npos) << backwards.err;
}

// Each army's figures add up on the final report, under the after-battle screen's labels (on the field
// = fallen + fled + survivors, the fallen generals among the fallen) and the map's (soldiers before =
// after + lost, after counting the living generals' soldiers alone). Whole battles of the built-in
// scenarios and campaign battles, run far enough that generals fall.
TEST(BattleRunnerCommandLine, EachArmysSoldiersAddUp)
{
    const std::regex soldiers(
        R"(^(army \d+|world army \d+): on the field (\d+) fallen (\d+) fled (\d+) survivors )"
        R"((\d+), generals fallen (\d+); soldiers before (\d+) after (\d+) lost (\d+)$)");
    struct SCase
    {
        std::string args;
        size_t nArmies;
    };
    // The duels and the campaign battle to where generals have fallen (the duels to their ends; the
    // campaign battle to frame 1,000, where both sides have killed and two of army 1's generals have
    // fallen: the fighting starts after frame 800); the 960-figure lines and four armies, whose set-up
    // alone takes seconds under the sanitizers, to their ends in the long size.
    std::vector<SCase> cases = {
        {"--scenario duel --seed 1 --frames 3000", 2},
        {"--scenario duel --field vellgard_walls --seed 1 --frames 3000", 2},
        {"--campaign 0 --seed 1 --frames 1000", 2},
    };
    if (testsize::Long())
        cases.insert(cases.end(), {{"--scenario lines --seed 1 --frames 3000", 2},
                                   {"--scenario four-armies --seed 1 --frames 3000", 4},
                                   {"--campaign 1 --seed 3 --frames 5000", 2}});
    int nFallen = 0;
    for (const SCase& c : cases)
    {
        const SCommandResult r = RunBattleInSampleData(c.args + " --hash-every 100000");
        ASSERT_EQ(r.nExit, 0) << c.args << ": " << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_GE(lines.size(), c.nArmies) << r.out;
        for (size_t i = lines.size() - c.nArmies; i < lines.size(); ++i)
        {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(lines[i], m, soldiers)) << c.args << ": " << lines[i];
            const auto n = [&m](int k) { return m[k].matched ? std::stoi(m[k].str()) : 0; };
            EXPECT_EQ(n(2), n(3) + n(4) + n(5)) << c.args << ": " << lines[i];
            EXPECT_GE(n(3), n(6)) << c.args << ": " << lines[i];
            EXPECT_EQ(n(7), n(8) + n(9)) << c.args << ": " << lines[i];
            EXPECT_GT(n(2), 0) << lines[i];
            EXPECT_GT(n(7), 0) << lines[i];
            nFallen += n(6);
        }
    }
    EXPECT_GT(nFallen, 0) << "no general fell: the runs do not show the fallen generals' count";
}

// What the game folder lacks the runner says: a damaged terrain object database leaves the field's
// objects out (the battle is fought without them, as the game does) with a warning; name lists of
// data\cmn that are missing refuse a campaign battle its sub-commanders, which ends it (exit 2) as it
// ends the built-in scenarios.
TEST(BattleRunnerCommandLine, WhatTheGameFolderLacksIsSaid)
{
    std::filesystem::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    rt::TempFolder folder;
    const std::filesystem::path damaged = folder.Path() / "damaged";
    const std::filesystem::path db = rt::ShadowTree(tree, damaged, "data/bttl/bttl_data_TerrainObjDB.tom");
    ASSERT_FALSE(db.empty());
    std::ofstream(db, std::ios::binary).write("\x04\x00\x00\x00\x09", 5);
    const std::string args = "--scenario duel --field vellgard_walls --seed 1 --frames 2";
    const std::string command = "cd '" + damaged.string() + "' && '" VELLGARD_BATTLE_EXE "' " + args + " > '" +
                                (folder.Path() / "out.txt").string() + "' 2> '" + (folder.Path() / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::stringstream err;
    err << std::ifstream(folder.Path() / "err.txt").rdbuf();
    EXPECT_NE(err.str().find("vellgard-battle: warning: the terrain object database "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(" is damaged (CTerrainRectDB::Read - the file ends before its record count): 45 of the "
                             "field's 45 terrain objects have no type record"),
              std::string::npos)
        << err.str();
    // The sound sample tree: nothing to say.
    const SCommandResult sound = RunBattleInSampleData(args);
    ASSERT_EQ(sound.nExit, 0) << sound.err;
    EXPECT_EQ(sound.err.find("warning"), std::string::npos) << sound.err;

    const std::filesystem::path noNames = folder.Path() / "no-names";
    ASSERT_FALSE(rt::ShadowTree(tree, noNames, "data/cmn").empty());
    const std::string campaign = "cd '" + noNames.string() + "' && '" VELLGARD_BATTLE_EXE
                                 "' --campaign 3 --seed 1 --frames 2 > /dev/null 2> '" +
                                 (folder.Path() / "err2.txt").string() + "'";
    const int status2 = std::system(campaign.c_str());
    ASSERT_TRUE(WIFEXITED(status2));
    EXPECT_EQ(WEXITSTATUS(status2), 2);
    std::stringstream err2;
    err2 << std::ifstream(folder.Path() / "err2.txt").rdbuf();
    EXPECT_NE(err2.str().find("the name lists of data\\cmn are missing in the game folder "), std::string::npos)
        << err2.str();
}

// ---- journals through the files ---------------------------------------------------------------------------

namespace
{

std::string ReadFile(const std::filesystem::path& path)
{
    std::stringstream ss;
    ss << std::ifstream(path, std::ios::binary).rdbuf();
    return ss.str();
}

// A record written to a file through the file wrapper.
template <class R> void WriteRecordFile(const std::filesystem::path& path, R& record)
{
    CMyFile file;
    ASSERT_TRUE(file.Open(path.string().c_str(), "wb"));
    ASSERT_TRUE(record.Write(file));
    ASSERT_TRUE(file.Close());
}

// Player orders for the first divisions of armies 0 and 1: army orders (halt before the battle, advance,
// morale drum, a player order to an ally, fall back) and division orders (move, attack, defend).
void PlayerOrders(COrderInformationList& list)
{
    const struct
    {
        int32_t nStart, nArmy, nDivision, nType, x, y;
    } orders[] = {
        {-3, 1, -1, 7, -1, -1},      {40, 0, -1, 3, -1, -1},      {40, 1, 1, 16, 4480, 4300},
        {150, 1, 1, 2, 4480, 4480},  {220, 0, 1, 512, 3600, 4480}, {260, 1, -1, 13, 4000, 4480},
        {290, 0, -1, 9, -1, -1},     {300, 0, 1, 1, 4480, 4480},  {301, 1, -1, 8, -1, -1},
    };
    for (const auto& o : orders)
    {
        auto* pEntry = new COrderInformation;
        pEntry->m_nStartFrame = o.nStart;
        pEntry->m_nArmyId = o.nArmy;
        pEntry->m_nDivision = o.nDivision;
        pEntry->SetOrder(new COrder(o.nType, CPt2i(o.x, o.y), -1, COrientation::FromDegrees(o.nArmy == 0 ? 90.0f : 270.0f)));
        pEntry->GetOrder()->SetArmyOrder(o.nDivision < 0);
        list.InsertSorted(pEntry);
    }
}

} // namespace

// A run with player orders writes its journal; the same battle arguments with that journal print the
// same lines (every frame's hash, the result) and write the same journal back: the duel to its end, the
// walled duel and a sample campaign's battle under a cap of 300 frames (the last order still waiting).
TEST(BattleRunnerCommandLine, JournalReplaysTheRunLineForLine)
{
    rt::TempFolder folder;
    const std::filesystem::path orders = folder.Path() / "orders.ord";
    COrderInformationList list;
    PlayerOrders(list);
    WriteRecordFile(orders, list);
    const char* const battles[] = {
        "--scenario duel --seed 1",
        "--scenario duel --field vellgard_walls --seed 1 --frames 300",
        "--campaign 0 --seed 1 --frames 300",
    };
    for (const char* pszBattle : battles)
    {
        SCOPED_TRACE(pszBattle);
        const std::filesystem::path live = folder.Path() / "live.vbj";
        const std::filesystem::path again = folder.Path() / "again.vbj";
        const SCommandResult a = RunBattleInSampleData(std::string(pszBattle) + " --hash-every 1 --orders '" +
                                                       orders.string() + "' --journal-out '" + live.string() + "'");
        ASSERT_EQ(a.nExit, 0) << a.err;
        const SCommandResult b = RunBattleInSampleData(std::string(pszBattle) + " --hash-every 1 --journal-in '" +
                                                       live.string() + "' --journal-out '" + again.string() + "'");
        ASSERT_EQ(b.nExit, 0) << b.err;
        EXPECT_EQ(b.out, a.out);
        EXPECT_GT(Lines(a.out).size(), 300u);
        const std::string strJournal = ReadFile(live);
        EXPECT_EQ(ReadFile(again), strJournal);
        CBattleJournal journal;
        std::string strError;
        ASSERT_EQ(CBattleRunner::ReadJournal(live.string(), journal, strError), BATTLE_RUNNER_DONE) << strError;
        EXPECT_EQ(journal.GetCount(), list.GetCount()) << "every order journaled, ran or waiting";
    }
}

// A journal that does not serve ends the run before its first frame with exit code 2 and the reader's
// reason.
TEST(BattleRunnerCommandLine, DamagedJournalsEndTheRunWithCode2)
{
    rt::TempFolder folder;
    CBattleJournal journal;
    const std::filesystem::path good = folder.Path() / "good.vbj";
    WriteRecordFile(good, journal);
    const std::string bytes = ReadFile(good);
    const struct
    {
        const char* pszName;
        std::string bytes;
        const char* pszSaid;
    } cases[] = {
        {"cut.vbj", bytes.substr(0, 6), "the journal cut.vbj is damaged: CBattleJournal::Read: bad count"},
        {"count.vbj", std::string("\1\0\0\0\5\0\0\0", 8), "is damaged: CBattleJournal::Read: bad count 5"},
        {"tail.vbj", bytes + "x", "is damaged: 1 bytes after the record"},
    };
    for (const auto& c : cases)
    {
        std::ofstream(folder.Path() / c.pszName, std::ios::binary) << c.bytes;
        const SCommandResult r =
            RunBattle(folder, std::string("--scenario empty --seed 1 --frames 3 --journal-in ") + c.pszName);
        EXPECT_EQ(r.nExit, 2) << c.pszName << "\n" << r.err;
        EXPECT_NE(r.err.find(c.pszSaid), std::string::npos) << c.pszName << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << "no frame ran";
    }
    const SCommandResult r = RunBattle(folder, "--scenario empty --seed 1 --frames 3 --journal-in good.vbj");
    EXPECT_EQ(r.nExit, 0) << r.err;
}

// A battle from a description file (the two fixtures: two computer armies; a human army with its
// scripted orders) runs as the battle mode builds it, prints the after-battle values after the result
// lines, and (with the orders) prints the same on a second run.
TEST(BattleRunnerCommandLine, DescriptionsRunAndPrintTheAfterBattleValues)
{
    const std::string fixtures = VELLGARD_FIXTURES "/battle/";
    const std::string cases[] = {
        "--description '" + fixtures + "two_computer_armies.bdi' --seed 1 --frames 40 --hash-every 20 --result",
        "--description '" + fixtures + "human_with_orders.bdi' --orders '" + fixtures +
            "human_with_orders.ord' --seed 1 --frames 40 --hash-every 20 --result"};
    for (const std::string& args : cases)
    {
        const SCommandResult a = RunBattleInSampleData(args);
        ASSERT_EQ(a.nExit, 0) << args << "\n" << a.err;
        const std::vector<std::string> lines = Lines(a.out);
        ASSERT_EQ(lines.size(), 9u) << a.out;
        EXPECT_EQ(lines[3], "result: undecided after frame 40");
        EXPECT_EQ(lines[6].rfind("victory 1 reference army ", 0), 0u) << lines[6];
        EXPECT_EQ(lines[7].find(" own: on the field "), 6u) << lines[7];
        EXPECT_NE(lines[8].find(" enemy 0: on the field "), std::string::npos) << lines[8];
        if (args.find("--orders") == std::string::npos)
            continue;
        // The same lines on a second run (the battle with the player's orders).
        const SCommandResult b = RunBattleInSampleData(args);
        EXPECT_EQ(b.out, a.out) << args;
    }
    // A description that does not read: exit code 2.
    const SCommandResult bad = RunBattleInSampleData("--description '" + fixtures + "human_with_orders.ord' --seed 1");
    EXPECT_EQ(bad.nExit, 2) << bad.out;
    EXPECT_NE(bad.err.find("battle description"), std::string::npos) << bad.err;
    // A single battle's description names its campaign of the master list (version 6); one the list does
    // not hold stops the run before the battle: exit code 2, the campaign named.
    std::ifstream in(fixtures + "two_computer_armies.bdi", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4u);
    bytes[0] = 6;
    bytes += std::string("\x3f\x42\x0f\x00", 4); // campaign 999999
    rt::TempFolder folder;
    std::ofstream((folder.Path() / "named.bdi"), std::ios::binary) << bytes;
    const SCommandResult unknown =
        RunBattleInSampleData("--description '" + (folder.Path() / "named.bdi").string() + "' --seed 1 --frames 2");
    EXPECT_EQ(unknown.nExit, 2) << unknown.out;
    EXPECT_NE(unknown.err.find("no campaign 999999"), std::string::npos) << unknown.err;
    EXPECT_TRUE(unknown.out.empty()) << unknown.out;
}

// --computer-armies hands every army of a description or a replay to the computer: the human army of
// the description with orders is a computer player's (the trace's "human" field), and a replay is fought
// by the computer alone with the seed given.
TEST(BattleRunnerCommandLine, ComputerArmiesTakeEveryArmyOfADescriptionOrAReplay)
{
    const std::string fixtures = VELLGARD_FIXTURES "/battle/";
    const std::string human = "--description '" + fixtures +
                              "human_with_orders.bdi' --seed 1 --frames 16 "
                              "--hash-every 16 --army-trace 16,16";
    const auto humanFlags = [](const std::string& out)
    {
        std::vector<std::string> flags;
        for (const std::string& line : Lines(out))
            if (line.rfind("trace frame 16 army ", 0) == 0)
                flags.push_back(line.substr(line.find(" human ") + 7, 1));
        return flags;
    };
    const SCommandResult asGiven = RunBattleInSampleData(human);
    ASSERT_EQ(asGiven.nExit, 0) << asGiven.err;
    EXPECT_EQ(humanFlags(asGiven.out), (std::vector<std::string>{"1", "0"})) << asGiven.out;
    const SCommandResult byComputer = RunBattleInSampleData(human + " --computer-armies");
    ASSERT_EQ(byComputer.nExit, 0) << byComputer.err;
    EXPECT_EQ(humanFlags(byComputer.out), (std::vector<std::string>{"0", "0"})) << byComputer.out;

    const std::string replay =
        "--replay data/bttl3d/replays/skirmish_short.rpd --computer-armies --frames 16 "
        "--hash-every 16 --army-trace 16,16";
    const SCommandResult a = RunBattleInSampleData(replay + " --seed 3");
    const SCommandResult b = RunBattleInSampleData(replay + " --seed 4");
    ASSERT_EQ(a.nExit, 0) << a.err;
    ASSERT_EQ(b.nExit, 0) << b.err;
    EXPECT_EQ(humanFlags(a.out), (std::vector<std::string>{"0", "0"})) << a.out;
    EXPECT_NE(Lines(a.out)[0], Lines(b.out)[0]) << "the seed reaches the battle";

    // Only with a description or a replay.
    const SCommandResult scenario =
        RunBattleInSampleData("--scenario duel --seed 1 --frames 2 --computer-armies");
    EXPECT_EQ(scenario.nExit, 3) << scenario.out;
    EXPECT_NE(scenario.err.find("--computer-armies needs --description or --replay"), std::string::npos)
        << scenario.err;
}
