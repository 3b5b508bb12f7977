// The headless campaign runner: the calendar-only run on the sample campaigns and on a campaign built
// here, its invariants, its determinism and its command line.
#include "support/CampaignRulesFixture.h"
#include "support/TestSize.h"
#include "base/PathResolver.h"
#include "campaign/CampaignRunner.h"
#include "people/PersonNameLists.h"
#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignDataList.h"
#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/UIntMap.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/PersonMemory.h"
#include "support/KeptCostsFolder.h"
#include "support/SampleDataCache.h"
#include "support/LogTimeLine.h"
#include "support/ShadowTree.h"
#include "support/TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct RunResult
{
    std::vector<std::string> lines;
    std::vector<uint8_t> bytes;
    int32_t nDraws = 0;
    int nBirths = 0;
    int nComingOfAge = 0;
    int nDeaths = 0;
};

// Runs the runner's campaign for n turns, expecting every turn to keep the invariants.
RunResult RunTurns(CCampaignRunner& runner, int nTurns)
{
    RunResult r;
    for (int i = 0; i < nTurns; ++i)
    {
        SCampaignTurnReport report;
        std::string error;
        EXPECT_TRUE(runner.RunTurn(report, error)) << "month " << i + 1 << ": " << error;
        r.lines.push_back(report.ToString());
        r.nBirths += report.nBirths;
        r.nComingOfAge += report.nComingOfAge;
        r.nDeaths += report.nDeaths;
        r.nDraws = report.nDraws;
        if (!error.empty())
            break;
    }
    EXPECT_TRUE(runner.GetBytes(r.bytes));
    return r;
}

// A kingdom with old and young persons, the player's, built through the model's operations.
std::unique_ptr<CCampaignData> BuildKingdom(uint32_t nSeed)
{
    WLIB_SeedRandom(0, nSeed);
    auto c = std::make_unique<CCampaignData>(42);
    c->GetDate() = CDate(-300, 6);
    CNation* n = c->NewNation(1);
    n->m_nColour = 1;
    c->SetPlayerNationId(1);
    std::vector<CCastle*> cities;
    for (int i = 1; i <= 3; ++i)
    {
        auto* city = new CCastle();
        city->SetId(i);
        city->SetCampaign(c.get());
        city->SetOwnerNation(n);
        n->GetOwnCities().Add(city);
        c->GetCastles().Add(city);
        cities.push_back(city);
    }
    n->m_nCapitalId = 1;
    auto add = [&](CCastle* city, int32_t job, int32_t age, bool male) {
        CPerson* p = c->NewPerson();
        p->m_nBirthYear = c->GetDate().GetYear() - age;
        p->SetJob(job);
        p->m_nMale = male ? 1 : 0;
        PERSON_CopyText(p->m_szPortraitFile, "images\\cmn\\portraits\\cmn_icon_Portrait1.bmp");
        city->RegisterPerson(p);
        return p;
    };
    CPerson* ruler = add(cities[0], PERSON_JOB_RULER, 88, true);
    n->SetRuler(ruler, false);
    CPerson* queen = add(cities[0], PERSON_JOB_DEPENDANT, 60, false);
    ruler->m_nSpouseId = queen->GetId();
    queen->m_nSpouseId = ruler->GetId();
    for (int i = 0; i < 4; ++i)
    {
        CPerson* kid = add(cities[0], PERSON_JOB_DEPENDANT, 8 + 2 * i, i % 2 == 0);
        kid->m_nFatherId = ruler->GetId();
        kid->m_nMotherId = queen->GetId();
    }
    // Two persons not yet born: a child of nobody (born next January) and the old ruler's (his age
    // keeps failing the yearly roll; after his death the child is never born).
    CPerson* foundling = add(cities[1], PERSON_JOB_DEPENDANT, 0, true);
    foundling->m_nBirthYear = c->GetDate().GetYear() + 1;
    CPerson* unborn = add(cities[0], PERSON_JOB_DEPENDANT, 0, false);
    unborn->m_nBirthYear = c->GetDate().GetYear() + 1;
    unborn->m_nFatherId = ruler->GetId();
    unborn->m_nMotherId = queen->GetId();
    for (int i = 0; i < 24; ++i)
        add(cities[static_cast<size_t>(i % 3)], i % 4 == 0 ? PERSON_JOB_NONE : PERSON_JOB_OFFICER, 25 + 3 * i, i % 5 != 0);
    return c;
}

TEST(CampaignRunner, BuiltKingdomRunsTenYearsAndKeepsThePlayersDeadRuler)
{
    CCampaignRunner runner;
    runner.Adopt(BuildKingdom(5));
    const int32_t nFirstRuler = runner.GetCampaign()->GetNations().FindById(1)->GetRuler()->GetId();
    std::string error;
    ASSERT_TRUE(runner.CheckInvariants(error)) << error;
    const RunResult r = RunTurns(runner, 120);
    EXPECT_EQ(r.lines.size(), 120u);
    EXPECT_GT(r.nDeaths, 0);
    EXPECT_EQ(r.nComingOfAge, 4); // the four children, each at 15 with the year
    EXPECT_EQ(r.nBirths, 1);      // the foundling, in January (the runner checks the month)
    CCampaignData& c = *runner.GetCampaign();
    // The ruler of 88 died within ten years (certain from 95) and stays as the player's dead ruler.
    EXPECT_EQ(c.GetPlayerDeadRulerId(), nFirstRuler);
    const CPerson* dead = c.GetPersons().FindById(nFirstRuler);
    ASSERT_NE(dead, nullptr);
    EXPECT_FALSE(dead->IsAlive());
    EXPECT_EQ(dead->m_nStatus, -1);
    ASSERT_NE(c.GetNations().FindById(1)->GetRuler(), nullptr);
    EXPECT_NE(c.GetNations().FindById(1)->GetRuler()->GetId(), nFirstRuler);
}

TEST(CampaignRunner, TwoRunsGiveTheSameBytesAndDraws)
{
    RunResult a, b;
    {
        CCampaignRunner runner;
        runner.Adopt(BuildKingdom(9));
        a = RunTurns(runner, 60);
    }
    {
        CCampaignRunner runner;
        runner.Adopt(BuildKingdom(9));
        b = RunTurns(runner, 60);
    }
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.nDraws, b.nDraws);
}

// A runner's set is live once it holds a campaign: its own turn draws inside its scope and passes, and
// a counted draw from the process's default set then fails the test that makes it, at the drawing
// line, and leaves the runner's set alone.
TEST(CampaignRunner, ADrawFromTheDefaultSetWhileItsCampaignIsLiveFails)
{
    const int nLiveBefore = WLIB_CountLiveRandomSets();
    CCampaignRunner runner;
    EXPECT_EQ(WLIB_CountLiveRandomSets(), nLiveBefore); // no campaign yet
    runner.Adopt(BuildKingdom(9)); // built from the default set while nothing was live
    EXPECT_EQ(WLIB_CountLiveRandomSets(), nLiveBefore + 1);
    SCampaignTurnReport report;
    std::string error;
    ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    const uint32_t nRunnerDraws = runner.GetRandomStreams().nCount;
    EXPECT_GT(nRunnerDraws, 0u);

    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        WLIB_RandomInt(0, 99, 0, "stray.cpp", 7);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_STREQ(failures.GetTestPartResult(0).file_name(), "stray.cpp");
    EXPECT_EQ(failures.GetTestPartResult(0).line_number(), 7);
    EXPECT_EQ(runner.GetRandomStreams().nCount, nRunnerDraws);
}

TEST(CampaignRunner, ThreeStepsPerTurnAdvanceThreeMonthsAndLowerTravelByThree)
{
    CCampaignRunner runner;
    runner.Adopt(BuildKingdom(3));
    runner.SetStepsPerTurn(3);
    CPerson* traveller = nullptr;
    for (CPerson* p : runner.GetCampaign()->GetPersons())
        if (p->GetJob() == PERSON_JOB_OFFICER && p->GetAge() < 40)
        {
            traveller = p;
            break;
        }
    ASSERT_NE(traveller, nullptr);
    traveller->m_nStatus = 4;
    const int32_t id = traveller->GetId();
    SCampaignTurnReport report;
    std::string error;
    ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    EXPECT_EQ(report.date, CDate(-300, 9));
    ASSERT_NE(runner.GetCampaign()->GetPersons().FindById(id), nullptr);
    EXPECT_EQ(traveller->m_nStatus, 1);
    ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    EXPECT_EQ(traveller->m_nStatus, 0);
}

TEST(CampaignRunner, InvariantsNameWhatBroke)
{
    CCampaignRunner runner;
    runner.Adopt(BuildKingdom(4));
    CCampaignData& c = *runner.GetCampaign();
    std::string error;
    CPerson* p = c.GetPersons().GetAt(10);
    c.GetCastles().GetAt(1)->GetResidentList().Remove(p);
    p->SetBaseCityLink(c.GetCastles().GetAt(1));
    EXPECT_FALSE(runner.CheckInvariants(error));
    EXPECT_NE(error.find("not among the residents"), std::string::npos) << error;
    c.GetCastles().GetAt(1)->GetResidentList().AddTail(p);
    ASSERT_TRUE(runner.CheckInvariants(error)) << error;
    p->SetJob(PERSON_JOB_DEPENDANT);
    p->m_nBirthYear = c.GetDate().GetYear() - 20;
    EXPECT_FALSE(runner.CheckInvariants(error));
    EXPECT_NE(error.find("job 128"), std::string::npos) << error;
}

// The person checks come in three groups (the list's entries, residence and family, figures and
// memory); the breach reported is the first of the first group that has one, wherever it stands in
// the list.
TEST(CampaignRunner, PersonChecksReportTheFirstGroupThatBreaks)
{
    CCampaignRunner runner;
    runner.Adopt(BuildKingdom(4));
    CCampaignData& c = *runner.GetCampaign();
    std::vector<CPerson*> based;
    for (CPerson* p : c.GetPersons())
        if (p->GetBaseCityLink() && p->GetId() != c.GetPlayerDeadRulerId())
            based.push_back(p);
    ASSERT_GE(based.size(), 4u);
    std::string error;
    ASSERT_TRUE(CCampaignRunner::CheckPersons(c, error)) << error;

    based[3]->m_nLoyalty = 101; // figures, late in the list
    EXPECT_FALSE(CCampaignRunner::CheckPersons(c, error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    based[2]->m_nLoyalty = 102; // an earlier one is named
    EXPECT_FALSE(CCampaignRunner::CheckPersons(c, error));
    EXPECT_NE(error.find("loyalty 102"), std::string::npos) << error;

    based[1]->GetBaseCityLink()->GetResidentList().Remove(based[1]); // residence, before both
    EXPECT_FALSE(CCampaignRunner::CheckPersons(c, error));
    EXPECT_NE(error.find("not among the residents"), std::string::npos) << error;

    based.back()->m_nStatus = -1; // the list's entries, last in the list
    EXPECT_FALSE(CCampaignRunner::CheckPersons(c, error));
    EXPECT_NE(error.find("is dead"), std::string::npos) << error;
}

TEST(CampaignRunner, LoadFailsClearly)
{
    CCampaignRunner runner;
    std::string error;
    EXPECT_FALSE(runner.Load("no/such/list.ste", 0, 1, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    SCampaignTurnReport report;
    EXPECT_FALSE(runner.RunTurn(report, error));
}

// ---- the sample campaigns ---------------------------------------------------------------------------

class SampleCampaigns : public ::testing::Test
{
protected:
    // The build's shared sample tree (tests/support/SampleDataCache.h); nothing here writes into it. The
    // runners in this process play in a folder of the suite's own, where the sample campaigns' cost tables
    // are flooded once for all the tests (support/KeptCostsFolder.h).
    static void SetUpTestSuite() { s_bMade = testdata::SharedSampleData(s_dir) == 0 && s_Folder.Enter("samplecampaigns"); }
    static void TearDownTestSuite() { s_Folder.Leave(); }
    void SetUp() override { ASSERT_TRUE(s_bMade); }

    static std::string ListFile() { return (s_dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string(); }

    // Runs the command line inside the game folder, its output and any file it writes going to
    // `out` (a folder of the test); returns the exit code, fills its output.
    static int RunCommand(const std::string& args, const fs::path& outDir, std::string& out)
    {
        return RunCommandIn(s_dir, args, outDir, out);
    }
    // The same inside another game folder.
    static int RunCommandIn(const fs::path& game, const std::string& args, const fs::path& outDir, std::string& out)
    {
        const fs::path outFile = outDir / "runner-out.txt";
        const std::string command = "cd '" + game.string() + "' && '" VELLGARD_CAMPAIGN_EXE "' " + args + " > '" +
                                    outFile.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(outFile);
        std::stringstream ss;
        ss << in.rdbuf();
        out = ss.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static fs::path s_dir;
    static bool s_bMade;
    static inline testdata::KeptCostsFolder s_Folder;
};

fs::path SampleCampaigns::s_dir;
bool SampleCampaigns::s_bMade = false;

// The calendar-only run: 120 months of the largest sample campaign (a long test: 24 months in a short
// run, too few for the ten years' comings of age and deaths); births only in month 0 and every grown
// dependant not married to the ruler an officer (both checked by the runner every month); two runs
// agree to the byte and the draw.
TEST_F(SampleCampaigns, CalendarOnlyRunOfTheLargestCampaign)
{
    RunResult runs[2];
    for (RunResult& r : runs)
    {
        CCampaignRunner runner;
        std::string error;
        ASSERT_TRUE(runner.Load(ListFile().c_str(), 0, 1234, error)) << error;
        ASSERT_TRUE(runner.CheckInvariants(error)) << error;
        r = RunTurns(runner, testsize::Pick(24, 120));
        // After ten years: every dependant of 15 or more is a ruler's spouse.
        CCampaignData& c = *runner.GetCampaign();
        for (const CPerson* p : c.GetPersons())
            if (p->GetJob() == PERSON_JOB_DEPENDANT && p->GetAge() >= 15)
            {
                const CNation* n = c.GetNations().FindById(p->GetNationId());
                ASSERT_NE(n, nullptr);
                ASSERT_NE(n->GetRuler(), nullptr);
                EXPECT_EQ(p->m_nSpouseId, n->GetRuler()->GetId());
            }
    }
    EXPECT_EQ(runs[0].lines, runs[1].lines);
    EXPECT_EQ(runs[0].bytes, runs[1].bytes);
    EXPECT_EQ(runs[0].nDraws, runs[1].nDraws);
    EXPECT_GT(runs[0].nDraws, 0);
    // The ten years see children come of age and persons die (the sample campaign holds no unborn child).
    if (testsize::Long())
    {
        EXPECT_GT(runs[0].nComingOfAge, 0);
        EXPECT_GT(runs[0].nDeaths, 0);
    }
}

// Every sample campaign two years long (a long test: in a short run every fourth campaign for three
// months; loading a campaign costs as much as a few months).
TEST_F(SampleCampaigns, EverySampleCampaignKeepsItsInvariantsForTwoYears)
{
    const int nMonths = testsize::Pick(3, 24);
    for (int32_t id = 0; id < 12; id += testsize::Pick(4, 1))
    {
        CCampaignRunner runner;
        std::string error;
        ASSERT_TRUE(runner.Load(ListFile().c_str(), id, 77, error)) << error;
        runner.SetHashEachTurn(false);
        for (int m = 0; m < nMonths; ++m)
        {
            SCampaignTurnReport report;
            ASSERT_TRUE(runner.RunTurn(report, error)) << "campaign " << id << " month " << m + 1 << ": " << error;
        }
    }
}

// A few months of a sample campaign with the log at the given level; the log's lines.
static std::vector<std::string> LogOfSampleRun(const fs::path& game, const std::string& listFile, UINT nThreshold)
{
    rt::TempFolder dir;
    const fs::path old = fs::current_path();
    fs::current_path(game); // the game folder, where the persons' name lists and portraits are
    // Name lists and paths of this folder, not those an earlier test cached (a person made in these
    // months would otherwise get no name and no portrait, and the log a warning).
    CPathResolver::Get().ClearCache();
    CPersonNameLists::Reset();
    const UINT nBefore = WLIB_GetLogThreshold();
    WLIB_SetLogThreshold(nThreshold);
    EXPECT_EQ(WLIB_OpenLog((dir / "result.txt").c_str()), S_OK);
    {
        CCampaignRunner runner;
        std::string error;
        EXPECT_TRUE(runner.Load(listFile.c_str(), 0, 1, error)) << error;
        runner.SetHashEachTurn(false);
        for (int m = 0; m < 4 && error.empty(); ++m)
        {
            SCampaignTurnReport report;
            EXPECT_TRUE(runner.RunTurn(report, error)) << "month " << m + 1 << ": " << error;
        }
    }
    WLIB_CloseLog();
    WLIB_SetLogThreshold(nBefore);
    CPersonNameLists::Reset();
    fs::current_path(old);
    CPathResolver::Get().ClearCache();
    std::ifstream in(dir / "result.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The log at the default level holds what went wrong and no trace: a few months of the largest sample
// campaign (sound data) write the log's own lines and nothing else: the influence map's floods reach
// costs beyond what a packed reach value holds, and they are kept whole, not warned about. The same
// months at the verbose level write their traces, so the quiet log is the level's doing.
TEST_F(SampleCampaigns, TheDefaultLogLevelWritesNoTraces)
{
    const std::vector<std::string> quiet = LogOfSampleRun(s_dir, ListFile(), WLIB_LOG_DEFAULT_THRESHOLD);
    for (const std::string& line : quiet)
    {
        const bool bOwn = line.empty() || line == "*** Log File Opened ***" || logtest::IsTimeLine(line + "\n") ||
                          line.rfind("****************** Log file closed ", 0) == 0 ||
                          line.rfind("(the line above was repeated ", 0) == 0;
        EXPECT_TRUE(bOwn) << "a line at the default level: " << line;
    }
    const std::vector<std::string> verbose = LogOfSampleRun(s_dir, ListFile(), WLIB_LOG_TRACE);
    EXPECT_GT(verbose.size(), quiet.size() + 100);
}

// Three years of the persons' month on the largest sample campaign: loyalty, satisfaction and
// popularity stay in range and the memory keeps at most twelve months (both checked by the runner
// every month), the persons' month leaves its marks and the nations' reward funds grow.
TEST_F(SampleCampaigns, PersonsMonthForThreeYears)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Load(ListFile().c_str(), 0, 4321, error)) << error;
    runner.SetHashEachTurn(false);
    CCampaignData& c = *runner.GetCampaign();
    // The sample cities start without happiness or culture, and the achievement of their small
    // populations stays below what feeds the fund: give the cities larger, content, cultured people.
    for (CCastle* city : c.GetCastles())
    {
        city->GetResources().m_nPopulation *= 3;
        city->m_nHappiness = 80;
        city->m_nCulturePoints = city->GetPopulation();
    }
    int64_t nFundBefore = 0;
    for (const CNation* n : c.GetNations())
        nFundBefore += n->m_nRewardFund;
    for (int m = 0; m < 36; ++m)
    {
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << "month " << m + 1 << ": " << error;
    }
    int64_t nFundAfter = 0;
    for (const CNation* n : c.GetNations())
        nFundAfter += n->m_nRewardFund;
    EXPECT_GT(nFundAfter, nFundBefore);
    int nRemembered = 0;
    for (const CPerson* p : c.GetPersons())
    {
        EXPECT_TRUE(CCampaignRunner::MemoryWithinMonths(p->GetMemory())) << p->GetId();
        EXPECT_GE(p->m_nLoyalty, 0);
        EXPECT_LE(p->m_nLoyalty, 100);
        EXPECT_LE(p->m_nSatisfaction, 100);
        EXPECT_LE(p->m_nPopularity, MAX_POPULARITY);
        if (p->GetMemory().GetJobHistory().GetCount() == CPersonMemory::HISTORY_MONTHS)
            ++nRemembered;
    }
    EXPECT_GT(nRemembered, 0);
}

// The default turn is the world map's whole turn: after each turn's line its engagements line and its
// events line (and after a turn that starts a year its ranking line), the run closed by the world
// steps' summary; the save after turn 6 reads back at that turn's date.
TEST_F(SampleCampaigns, CommandLinePrintsAMonthPerLineAndSaves)
{
    rt::TempFolder temp;
    const fs::path saved = temp.Path() / "saved.ste";
    std::string out;
    ASSERT_EQ(RunCommand("--campaign 1 --seed 5 --turns 12 --save '" + saved.string() + "' --save-turn 6", temp.Path(), out), 0)
        << out;
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> turnLines;
    int nEngagementLines = 0, nEventLines = 0, nRankingLines = 0, nSummaries = 0;
    while (std::getline(lines, line))
    {
        if (line.rfind("month ", 0) == 0)
        {
            turnLines.push_back(line);
            EXPECT_EQ(line.rfind("month " + std::to_string(turnLines.size()) + " date ", 0), 0u) << line;
            EXPECT_NE(line.find(" draws "), std::string::npos);
            EXPECT_NE(line.find(" hash "), std::string::npos);
            continue;
        }
        ASSERT_FALSE(turnLines.empty()) << line;
        if (line.rfind("engagements ", 0) == 0)
            ++nEngagementLines;
        else if (line.rfind("events " + std::to_string(turnLines.size()) + " drawn ", 0) == 0)
            ++nEventLines;
        else if (line.rfind("ranking date ", 0) == 0)
            ++nRankingLines;
        else if (line.rfind("world steps: migrants ", 0) == 0)
            ++nSummaries;
        else
            ADD_FAILURE() << "unexpected line: " << line;
    }
    EXPECT_EQ(turnLines.size(), 12u);
    EXPECT_EQ(nEngagementLines, 12);
    EXPECT_EQ(nEventLines, 12);
    EXPECT_EQ(nRankingLines, 1); // one year boundary in twelve months
    EXPECT_EQ(nSummaries, 1);
    // The save after turn 6 reads back as a campaign list holding campaign 1 at turn 6's date.
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Load(saved.string().c_str(), 1, 5, error)) << error;
    char sz[64];
    std::snprintf(sz, sizeof(sz), " date %d/%02d ", runner.GetCampaign()->GetDate().GetYear(),
                  runner.GetCampaign()->GetDate().GetMonth() + 1);
    EXPECT_NE(turnLines[5].find(sz), std::string::npos) << turnLines[5];
}

TEST_F(SampleCampaigns, CommandLineFailsClearly)
{
    rt::TempFolder temp;
    std::string out;
    // A campaign the list does not hold is named with the ones it does.
    EXPECT_EQ(RunCommand("--campaign 99 --seed 5 --turns 1", temp.Path(), out), 2);
    EXPECT_NE(out.find("holds no campaign 99; it holds 0, 1, 2"), std::string::npos) << out;
    EXPECT_EQ(RunCommand("--campaign 0 --seed 5 --turns 1 --list missing.ste", temp.Path(), out), 2);
    EXPECT_NE(out.find("cannot open"), std::string::npos) << out;
    EXPECT_EQ(RunCommand("--campaign 0 --turns 1", temp.Path(), out), 3);
    EXPECT_NE(out.find("usage: vellgard-campaign"), std::string::npos) << out;
    EXPECT_EQ(RunCommand("--campaign 0 --seed x --turns 1", temp.Path(), out), 3);
    EXPECT_EQ(RunCommand("--campaign 0 --seed 5 --turns 2 --save-turn 3 --save x.ste", temp.Path(), out), 3);
    // Options that cannot be used are refused, naming the option, not run without them: an empty save
    // name (a bad command line) and a player's nation the campaign does not hold.
    EXPECT_EQ(RunCommand("--campaign 0 --seed 5 --turns 1 --save ''", temp.Path(), out), 3);
    EXPECT_NE(out.find("bad or missing value for --save"), std::string::npos) << out;
    EXPECT_EQ(RunCommand("--campaign 0 --seed 5 --turns 1 --player 99999", temp.Path(), out), 2);
    EXPECT_NE(out.find("vellgard-campaign: --player 99999: the campaign has no such nation (its nations: "),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("month 1 "), std::string::npos) << out; // no turn ran
    // A list that does not read: the error line names why.
    const fs::path bad = temp.Path() / "bad.ste";
    const char version99[] = {99, 0, 0, 0, 1, 0, 0, 0};
    std::ofstream(bad, std::ios::binary).write(version99, sizeof(version99));
    EXPECT_EQ(RunCommand("--campaign 0 --seed 5 --turns 1 --list '" + bad.string() + "'", temp.Path(), out), 2);
    EXPECT_NE(out.find("cannot read the campaign list " + bad.string() + ": CCampaignDataList::Read: unknown version 99"),
              std::string::npos)
        << out;
}

// A game folder without data\cmn (the persons' name lists) is refused with the missing files named,
// instead of playing a campaign in which nobody new can be made.
TEST_F(SampleCampaigns, AGameFolderWithoutItsNameListsIsRefusedNamingThem)
{
    rt::TempFolder temp, game;
    ASSERT_FALSE(rt::ShadowTree(s_dir, game.Path() / "game", "data/cmn").empty());
    std::string out;
    EXPECT_EQ(RunCommandIn(game.Path() / "game", "--campaign 0 --seed 1 --turns 1", temp.Path(), out), 2) << out;
    EXPECT_NE(out.find("vellgard-campaign: the game folder lacks the name lists new persons are named from (11 of 11): "
                       "data\\cmn\\name list roman.txt, "),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("month 1 "), std::string::npos) << out; // no turn ran
}

// A damaged event database: the campaign plays without world events, as the world map plays it, but
// the runner says so (standard error) instead of running on silently.
TEST_F(SampleCampaigns, CommandLineSaysItPlaysWithoutADamagedEventDatabase)
{
    rt::TempFolder temp, game;
    const fs::path edb = rt::ShadowTree(s_dir, game.Path() / "game", "data/wrld/event/wrld_event_db.edb");
    ASSERT_FALSE(edb.empty());
    std::ofstream(edb, std::ios::binary).write("\x05\x00\x00", 3);
    std::string out;
    ASSERT_EQ(RunCommandIn(game.Path() / "game", "--campaign 2 --seed 3 --turns 1 --events", temp.Path(), out), 0)
        << out;
    EXPECT_NE(out.find("vellgard-campaign: warning: the event database data\\wrld\\event\\wrld_event_db.edb is "
                       "damaged"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(": the campaign plays without world events\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nevents 1 drawn 0 "), std::string::npos) << out;
    // The sound database of the sample tree: nothing to say.
    ASSERT_EQ(RunCommand("--campaign 2 --seed 3 --turns 1 --events", temp.Path(), out), 0) << out;
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
}

// A save that fails names the system's reason and keeps the old file; a save's temporary that an
// earlier, killed run left beside the target is gone after the next run.
TEST_F(SampleCampaigns, ASaveThatFailsSaysWhy)
{
    rt::TempFolder temp;
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Load(ListFile().c_str(), 2, 3, error)) << error;
    const std::string target = (temp.Path() / "x.ste").string();
    temp.MakeFile("x.ste", {1, 2, 3});
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::Write, ENOSPC);
    const bool bSaved = runner.Save(target.c_str(), error);
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::None, 0);
    EXPECT_FALSE(bSaved);
    EXPECT_EQ(error, "cannot write " + target + ": no space left on the device (the old file is kept)");
    EXPECT_EQ(temp.List(), (std::vector<std::string>{"x.ste"}));

    const pid_t nEnded = fork();
    if (nEnded == 0)
        _exit(0);
    int nStatus = 0;
    waitpid(nEnded, &nStatus, 0);
    const std::string stale = ".x.ste.tmp" + std::to_string(nEnded) + "-1";
    temp.MakeFile(stale, {9});
    std::string out;
    ASSERT_EQ(RunCommand("--campaign 2 --seed 3 --turns 1 --no-world-steps --save '" + target + "'", temp.Path(), out), 0)
        << out;
    EXPECT_EQ(temp.List(), (std::vector<std::string>{"runner-out.txt", "x.ste"}));
}

// --no-world-steps prints the golden lines; --world-steps adds the yearly ranking as lines of their own
// after the turns that start a year, and the steps' summary at the end; the default, the whole turn,
// prints what naming every step prints.
TEST_F(SampleCampaigns, CommandLineWorldStepsPrintTheRankingOnLinesOfTheirOwn)
{
    rt::TempFolder temp;
    std::string out;
    ASSERT_EQ(RunCommand("--campaign 0 --seed 2026 --turns 8 --steps 3 --observer --no-world-steps", temp.Path(), out), 0)
        << out;
    std::ifstream golden(std::string(VELLGARD_FIXTURES) + "/golden/campaign_turn_lines.txt");
    std::string line, expected;
    bool bIn = false;
    while (std::getline(golden, line))
    {
        if (line.rfind("campaign ", 0) == 0)
            bIn = line == "campaign 0";
        else if (bIn && !line.empty() && line[0] != '#')
            expected += line + "\n";
    }
    EXPECT_EQ(out, expected);

    ASSERT_EQ(RunCommand("--campaign 0 --seed 2026 --turns 8 --steps 3 --observer --world-steps", temp.Path(), out), 0)
        << out;
    std::istringstream lines(out);
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    int nTurns = 0, nRankings = 0;
    for (size_t i = 0; i < all.size(); ++i)
    {
        if (all[i].rfind("month ", 0) == 0)
            ++nTurns;
        if (all[i].rfind("ranking date ", 0) == 0)
        {
            ++nRankings;
            // After the line of a turn that ended in the first month of a year, with the same date.
            ASSERT_GT(i, 0u);
            const std::string date = all[i].substr(13, 7);
            EXPECT_NE(all[i - 1].find(" date " + date + " "), std::string::npos) << all[i - 1];
            EXPECT_EQ(date.substr(5), "01");
        }
    }
    EXPECT_EQ(nTurns, 8);
    EXPECT_EQ(nRankings, 2); // two year boundaries
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().rfind("world steps: migrants ", 0), 0u) << all.back();

    // Without a step named the turn is the whole turn: the lines of every step named at once.
    std::string named;
    ASSERT_EQ(RunCommand("--campaign 0 --seed 2026 --turns 4 --steps 3 --answer seeded", temp.Path(), out), 0) << out;
    ASSERT_EQ(RunCommand("--campaign 0 --seed 2026 --turns 4 --steps 3 --answer seeded --world-steps --movement "
                         "--engagements --events",
                         temp.Path(), named),
              0)
        << named;
    EXPECT_EQ(out, named);
    EXPECT_NE(out.find("\nevents 4 drawn "), std::string::npos) << out;
    EXPECT_NE(out.find("\nengagements "), std::string::npos) << out;
}

TEST_F(SampleCampaigns, CommandLineHelpAndTheOlderNameOfTurns)
{
    rt::TempFolder temp;
    std::string out;
    // --help prints the usage and succeeds.
    EXPECT_EQ(RunCommand("--help", temp.Path(), out), 0);
    EXPECT_EQ(out.rfind("usage: vellgard-campaign", 0), 0u) << out;
    EXPECT_NE(out.find("--turns T"), std::string::npos) << out;
    // --months still counts turns, with a note; the turn lines are those of --turns.
    std::string turns;
    ASSERT_EQ(RunCommand("--campaign 2 --seed 3 --turns 2 --steps 2", temp.Path(), turns), 0) << turns;
    ASSERT_EQ(RunCommand("--campaign 2 --seed 3 --months 2 --steps 2", temp.Path(), out), 0) << out;
    const std::string note = "vellgard-campaign: note: --months is the older name of --turns (it counts turns)\n";
    ASSERT_EQ(out.rfind(note, 0), 0u) << out;
    EXPECT_EQ(out.substr(note.size()), turns);
}

// --generate builds the campaign in memory and runs it like a sample campaign (inside the game folder,
// whose name lists the new persons draw from): one line per turn (the turn lines alone), the same lines
// for the same seed, others for another seed; sizes the generator refuses are a bad command line.
TEST_F(SampleCampaigns, CommandLineGeneratesACampaign)
{
    rt::TempFolder temp;
    std::string out, again, other;
    ASSERT_EQ(RunCommand("--generate 12,3 --seed 4 --turns 2 --steps 3 --observer --no-world-steps", temp.Path(), out), 0)
        << out;
    ASSERT_EQ(RunCommand("--generate 12,3 --seed 4 --turns 2 --steps 3 --observer --no-world-steps", temp.Path(), again), 0);
    ASSERT_EQ(RunCommand("--generate 12,3 --seed 5 --turns 2 --steps 3 --observer --no-world-steps", temp.Path(), other), 0);
    EXPECT_EQ(out, again);
    EXPECT_NE(out, other);
    std::istringstream lines(out);
    std::string line;
    int n = 0;
    while (std::getline(lines, line))
    {
        ++n;
        EXPECT_EQ(line.rfind("month " + std::to_string(n) + " date -280/", 0), 0u) << line;
        EXPECT_NE(line.find(" nations 3 cities 12 "), std::string::npos) << line;
    }
    EXPECT_EQ(n, 2);
    for (const char* args : {"--generate 0,1 --seed 4 --turns 1", "--generate 481,2 --seed 4 --turns 1",
                             "--generate 10,11 --seed 4 --turns 1", "--generate 10,0 --seed 4 --turns 1",
                             "--generate 10 --seed 4 --turns 1", "--generate a,b --seed 4 --turns 1",
                             "--generate 10,2, --seed 4 --turns 1", "--generate 10,2 --turns 1",
                             "--generate 10,2 --campaign 0 --seed 4 --turns 1"})
    {
        EXPECT_EQ(RunCommand(args, temp.Path(), out), 3) << args << ": " << out;
        EXPECT_NE(out.find("usage: vellgard-campaign"), std::string::npos) << args;
    }
}

// Two runners own their random streams: run interleaved in one process, turn by turn, each prints
// exactly the report lines it prints alone (sample campaign 0, seed 7, twelve turns of three steps in
// observer mode, beside sample campaign 2 with a player nation and seeded answers).
TEST_F(SampleCampaigns, TwoRunnersInterleavedPrintWhatEachPrintsAlone)
{
    struct Setup
    {
        int32_t nCampaign;
        uint32_t nSeed;
        int32_t nPlayer; // -1: observer
    };
    const Setup setups[2] = {{0, 7, -1}, {2, 11, 1}};
    auto start = [&](CCampaignRunner& runner, const Setup& s) {
        std::string error;
        ASSERT_TRUE(runner.Load(ListFile().c_str(), s.nCampaign, s.nSeed, error)) << error;
        runner.SetStepsPerTurn(3);
        runner.SetPlayerNation(s.nPlayer);
        runner.SetOfferAnswer(CCampaignRunner::OFFER_SEEDED, s.nSeed);
    };
    auto turn = [](CCampaignRunner& runner, std::vector<std::string>& lines) {
        SCampaignTurnReport report;
        std::string error;
        EXPECT_TRUE(runner.RunTurn(report, error)) << error;
        lines.push_back(report.ToString());
    };
    std::vector<std::string> alone[2];
    for (int k = 0; k < 2; ++k)
    {
        CCampaignRunner runner;
        start(runner, setups[k]);
        for (int t = 0; t < 12; ++t)
            turn(runner, alone[k]);
    }
    std::vector<std::string> together[2];
    CCampaignRunner runners[2];
    for (int k = 0; k < 2; ++k)
        start(runners[k], setups[k]);
    const int32_t nDefaultDraws = WLIB_GetRandomCount();
    for (int t = 0; t < 12; ++t)
        for (int k = 0; k < 2; ++k)
            turn(runners[k], together[k]);
    EXPECT_EQ(together[0], alone[0]);
    EXPECT_EQ(together[1], alone[1]);
    EXPECT_NE(alone[0], alone[1]);
    EXPECT_EQ(WLIB_GetRandomCount(), nDefaultDraws); // the process's default set was never drawn
    for (int k = 0; k < 2; ++k) // the lines count the runner's own draws
        EXPECT_NE(together[k].back().find(" draws " + std::to_string(runners[k].GetRandomStreams().nCount) + " "),
                  std::string::npos)
            << together[k].back();
}

// A loaded campaign has its geography: the influence map is set up over the land grid and the costs
// between cities are those of each city's flood over it (one flood from the first city, done here, gives
// the same figures; a few are pinned).
TEST_F(SampleCampaigns, ALoadedCampaignHasItsGeography)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Load(ListFile().c_str(), 0, 7, error)) << error;
    CCampaignData& c = *runner.GetCampaign();
    const CWrldInfluenceMap& map = c.GetInfluenceMap();
    ASSERT_TRUE(map.IsInitialised());
    EXPECT_EQ(map.GetCityCount(), c.GetCastles().GetCount());
    EXPECT_EQ(map.GetCellCount(), c.GetLandPathMap().GetNumColumns() * c.GetLandPathMap().GetNumRows());
    EXPECT_GT(map.GetCellCount(), 0);

    const CCastle* pFirst = c.GetCastles().GetAt(1);
    ASSERT_NE(pFirst, nullptr);
    CPathFinder finder(500);
    std::vector<SFloodCell> flood;
    finder.FloodCells(pFirst->GetPosition(), CWrldInfluenceMap::FLOOD_BOUND, flood, c.GetLandPathMap());
    int nNonZero = 0;
    for (const CCastle* pTo : c.GetCastles())
    {
        const int nCell = c.GetLandPathMap().CellToIndex(c.GetLandPathMap().WorldToCell(pTo->GetPosition()));
        const auto at = std::find_if(flood.begin(), flood.end(),
                                     [nCell](const SFloodCell& f) { return f.nIndex == nCell; });
        ASSERT_NE(at, flood.end()) << pTo->GetId();
        EXPECT_EQ(pFirst->GetInfluenceCost(pTo->GetPosition()),
                  static_cast<int32_t>(std::min<uint32_t>(at->nCost, CWrldInfluenceMap::NO_COST)))
            << pTo->GetId();
        nNonZero += pFirst->GetInfluenceCost(pTo->GetPosition()) != 0 ? 1 : 0;
    }
    EXPECT_GT(nNonZero, 0);
    // The sample campaigns hold no land grid, so the world's is the loading's default: every cell
    // passable at 253, a straight step costing 253 and a diagonal one 253 x sqrt 2. The cities lie
    // farther apart than 4,095 (what the packed flood holds); a table holds at most 65,535.
    struct Pinned
    {
        int32_t nFrom, nTo, nCost;
    };
    const Pinned pinned[] = {{1, 2, 16841}, {1, 16, 65535}, {5, 9, 47815}, {16, 3, 65535}};
    for (const Pinned& k : pinned)
    {
        const CCastle* pFrom = c.GetCastles().FindById(k.nFrom);
        const CCastle* pTo = c.GetCastles().FindById(k.nTo);
        ASSERT_TRUE(pFrom && pTo) << k.nFrom << " " << k.nTo;
        EXPECT_EQ(pFrom->GetInfluenceCost(pTo->GetPosition()), k.nCost) << k.nFrom << " to " << k.nTo;
        EXPECT_EQ(pFrom->GetInfluenceCost(pFrom->GetPosition()), 0) << k.nFrom;
    }
    // Near city 1, cells away along a row and a diagonal (15 world units a cell).
    struct Near
    {
        int dx, dy;
        int32_t nCost;
    };
    const Near near[] = {{1, 0, 253}, {1, 1, 357}, {2, 0, 506}, {16, 0, 4048}, {17, 0, 4301}, {200, 0, 50600}};
    const CCastle* pCity = c.GetCastles().FindById(1);
    ASSERT_NE(pCity, nullptr);
    for (const Near& n : near)
    {
        const CPt2i pt(pCity->GetPosition().x + 15 * n.dx, pCity->GetPosition().y + 15 * n.dy);
        EXPECT_EQ(pCity->GetInfluenceCost(pt), n.nCost) << n.dx << "," << n.dy;
    }
}

// The sample campaigns' grid (every cell passable at 253) and a generated campaign's are open grids of
// one value, where one flood serves every city: the tables and paths, written as the kept file holds
// them, are byte for byte those of one flood per city.
TEST_F(SampleCampaigns, OneSharedFloodGivesEachCitysFloodTables)
{
    const auto check = [](CCampaignData& c, const std::string& what)
    {
        SCOPED_TRACE(what);
        CWrldInfluenceMap& map = c.GetInfluenceMap();
        ASSERT_TRUE(CWrldInfluenceMap::IsOpenUniformGrid(c.GetLandPathMap()));
        ASSERT_GE(map.GetCityCount(), CWrldInfluenceMap::SHARED_FLOOD_MIN_CITIES);
        const auto bytes = [&map]
        {
            CMyFile file;
            EXPECT_TRUE(file.OpenMemoryWrite() && map.Write(file));
            return file.TakeBytes();
        };
        const std::vector<uint8_t> prepared = bytes();
        CPathFinder finder(500);
        map.Init(c.GetLandPathMap(), c.GetNations(), c.GetCastles());
        for (int i = 0; i < map.GetCityCount(); ++i)
            map.ComputeCityCosts(i, finder, nullptr);
        EXPECT_TRUE(prepared == bytes()) << "one flood per city";
        map.Init(c.GetLandPathMap(), c.GetNations(), c.GetCastles());
        map.ComputeAllCityCosts(finder, nullptr);
        EXPECT_TRUE(prepared == bytes()) << "one flood for all";
    };
    for (const int32_t id : {0, 15})
    {
        CCampaignRunner runner;
        std::string error;
        ASSERT_TRUE(runner.Load(ListFile().c_str(), id, 7, error)) << error;
        check(*runner.GetCampaign(), "sample campaign " + std::to_string(id));
    }
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Generate(30, 5, 2026, error)) << error;
    check(*runner.GetCampaign(), "generated 30,5");
}

} // namespace

namespace
{
// FNV-1a over a file's bytes as the disk holds them, byte by byte.
uint64_t LiteralFileHash(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    uint64_t nHash = 0xcbf29ce484222325ull;
    char c = 0;
    while (in.get(c))
    {
        nHash ^= static_cast<uint8_t>(c);
        nHash *= 0x100000001b3ull;
    }
    return nHash;
}
} // namespace

// The turn's hash is the literal hash of the campaign list file written to disk: the buffer the runner
// hashes in (kept from turn to turn) holds the bytes the disk file's own buffer writes, and reading that
// file back from disk and from memory and writing it again gives the same bytes (in a short run every
// fourth sample campaign).
TEST_F(SampleCampaigns, TheTurnHashIsTheHashOfTheCampaignFileOnDisk)
{
    rt::TempFolder temp;
    for (int32_t id = 0; id < 12; id += testsize::Pick(4, 1))
    {
        SCOPED_TRACE("campaign " + std::to_string(id));
        CCampaignRunner runner;
        std::string error;
        ASSERT_TRUE(runner.Load(ListFile().c_str(), id, 7, error)) << error;
        runner.SetStepsPerTurn(3);
        for (int t = 0; t < 3; ++t)
        {
            SCOPED_TRACE("turn " + std::to_string(t + 1));
            SCampaignTurnReport report;
            ASSERT_TRUE(runner.RunTurn(report, error)) << error;
            const fs::path file = temp.Path() / ("c" + std::to_string(id) + ".ste");
            {
                CMyFile out;
                ASSERT_TRUE(out.Open(file.c_str(), "wb"));
                CCampaignDataList list;
                list.AddTail(runner.GetCampaign());
                const bool bWritten = list.Write(out);
                list.Clear(false);
                ASSERT_TRUE(bWritten);
                ASSERT_EQ(out.Close(), TRUE);
            }
            EXPECT_EQ(report.nHash, LiteralFileHash(file));
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(runner.GetBytes(bytes));
            EXPECT_EQ(bytes, rt::ReadAll(file));
            uint64_t nAgain = 0;
            ASSERT_TRUE(runner.HashCampaign(nAgain));
            EXPECT_EQ(nAgain, report.nHash);

            // Read back from disk and from memory and written again: the same bytes (a read repairs
            // what the live campaign may hold, so they need not be the live campaign's). The reads draw
            // from a set of their own, each from the same start.
            std::vector<uint8_t> rewritten[2];
            for (int k = 0; k < 2; ++k)
            {
                CRandomStreams scratch;
                CRandomScope randomScope(scratch);
                CMyFile in;
                if (k == 0)
                    ASSERT_TRUE(in.Open(file.c_str(), "rb"));
                else
                    ASSERT_TRUE(in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
                CCampaignDataList read;
                ASSERT_TRUE(read.Read(in, nullptr));
                CMyFile again;
                ASSERT_TRUE(again.OpenMemoryWrite());
                const bool bRewritten = read.Write(again);
                read.Clear(true);
                ASSERT_TRUE(bRewritten);
                rewritten[k] = again.TakeBytes();
            }
            EXPECT_EQ(rewritten[0], rewritten[1]);
        }
    }
}

// The runner's line after twelve turns of three monthly steps of sample campaign 0 with every world-map
// step off, as it prints it since the sample cities start content, the reigns with the campaign and the
// land armies with seven sub-commanders: the campaign's bytes, its persons, armies and counted draws.
TEST_F(SampleCampaigns, CampaignZeroAfterTwelveTurnsPrintsItsPinnedLine)
{
    rt::TempFolder temp;
    std::string out;
    ASSERT_EQ(RunCommand("--campaign 0 --turns 12 --steps 3 --observer --seed 7 --no-world-steps", temp.Path(), out), 0) << out;
    const size_t nLast = out.rfind("month 12 ");
    ASSERT_NE(nLast, std::string::npos) << out;
    EXPECT_EQ(out.substr(nLast),
              "month 12 date -267/01 nations 6 cities 16 persons 149 armies 6 draws 19114 hash c236970342fe4341\n");
}
