// The whole campaign turn headless: turns per second of the runner's full turn (computer step, each
// nation's month with its armies' orders and supplies, the month close of three monthly steps and the
// strict checks) in observer mode, on the sample campaign with the most persons and on generated
// campaigns (campaign/CampaignGenerator.h, six cities a nation, seed 2026); all with their geography
// (the influence map's costs). One end of turn timed turn by turn (p50, p99) with the world map's
// steps: without army movement, with the armies walked, and the whole turn. Also the write and the
// read of the generated 120-city campaign after 40 turns, and its first saves in a process of their own.
// And what a generated campaign's first run spends on its grid costs (its influence map's tables).
//
// The sample game folder is made once by the generator of the build, or taken from
// VELLGARD_GAME_DIR when that names one.
#include "base/Hash.h"
#include "base/MyFile.h"
#include "base/PathFinder.h"
#include "base/PathResolver.h"
#include "base/UIntMap.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignGenerator.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CampaignTurn.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldMapData.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/PersonNameLists.h"
#include "platform/platform.h"

#include "BenchSampleCampaigns.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kTurnBenchSampleTurns = 120;
constexpr int kTurnBenchGeneratedTurns = 40;
constexpr int kTurnBenchLongTurns = 120;
constexpr uint32_t kTurnBenchSeed = 2026;

// The generated campaign of that many cities, six a nation, adopted by the runner (geography untimed).
// The log stays closed, as vellgard-campaign keeps it without VELLGARD_LOG_LEVEL.
bool TurnBenchGenerate(benchmark::State& state, CCampaignRunner& runner, int32_t nCities)
{
    WLIB_SetLogThreshold(UINT_MAX);
    std::string error;
    if (runner.Generate(nCities, nCities / 6, kTurnBenchSeed, error))
        return true;
    state.SkipWithError(error.c_str());
    return false;
}

// The log stays closed, as vellgard-campaign keeps it without VELLGARD_LOG_LEVEL.
bool TurnBenchRun(benchmark::State& state, CCampaignRunner& runner, int nTurns)
{
    WLIB_SetLogThreshold(UINT_MAX);
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    runner.SetHashEachTurn(false);
    std::string error;
    for (int t = 0; t < nTurns; ++t)
    {
        SCampaignTurnReport report;
        if (!runner.RunTurn(report, error))
        {
            error = "turn " + std::to_string(t + 1) + ": " + error;
            state.SkipWithError(error.c_str());
            return false;
        }
    }
    benchmark::DoNotOptimize(runner.GetCampaign());
    return true;
}

void BM_CampaignWholeTurnsLargestSample(benchmark::State& state)
{
    const int32_t id = BENCH_LargestSampleCampaign();
    if (id < 0)
    {
        state.SkipWithError("no sample campaigns");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        CCampaignRunner runner;
        std::string error;
        if (!runner.Load(BENCH_SampleMasterList().c_str(), id, 1234, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        if (!TurnBenchRun(state, runner, kTurnBenchSampleTurns))
            return;
    }
    state.SetItemsProcessed(state.iterations() * kTurnBenchSampleTurns); // items per second = turns per second
    state.counters["campaign"] = id;
}
BENCHMARK(BM_CampaignWholeTurnsLargestSample)->Unit(benchmark::kMillisecond);

// The steps of a timed end of turn (second argument of BM_CampaignWorldTurn).
enum ETurnBenchSteps
{
    TURN_BENCH_NO_MOVEMENT = 0, // the world-map steps that need no army movement (migration, joining,
                                // capital armies, influence, the yearly ranking)
    TURN_BENCH_WALKED = 1,      // every world-map step but the campaign's life: those, and the armies
                                // planning and walking their routes with the engagements after each step
    TURN_BENCH_WHOLE = 2        // the whole turn: every world-map step, the life (world events,
                                // visitors, reactions to foreign armies) among them
};

// Inside the game folder for a run's lifetime: the world events read its event database and the new
// persons its name lists, as the runner does inside the game folder.
class CTurnBenchInGameFolder
{
public:
    explicit CTurnBenchInGameFolder(const std::filesystem::path& dir)
    {
        std::error_code ec;
        m_Old = std::filesystem::current_path(ec);
        std::filesystem::current_path(dir, ec);
        CPathResolver::Get().ClearCache();
        CPersonNameLists::Reset();
    }
    ~CTurnBenchInGameFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(m_Old, ec);
        CPathResolver::Get().ClearCache();
        CPersonNameLists::Reset();
    }
    CTurnBenchInGameFolder(const CTurnBenchInGameFolder&) = delete;
    CTurnBenchInGameFolder& operator=(const CTurnBenchInGameFolder&) = delete;

private:
    std::filesystem::path m_Old;
};

// One end of turn, each turn timed on its own over 120 turns of three months (observer mode): p50 and
// p99 in milliseconds. First argument 0: the largest sample campaign with the map data read from the
// sample tree's caches; 120: the generated campaign of 120 cities on its own grid. Second argument:
// the steps (ETurnBenchSteps).
void BM_CampaignWorldTurn(benchmark::State& state)
{
    const auto nCities = static_cast<int32_t>(state.range(0));
    const auto eSteps = static_cast<ETurnBenchSteps>(state.range(1));
    std::vector<double> times;
    const std::filesystem::path dir =
        std::filesystem::path(BENCH_SampleMasterList()).parent_path().parent_path().parent_path();
    CTurnBenchInGameFolder inFolder(dir);
    int64_t nEvents = 0, nEngagements = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        WLIB_SetLogThreshold(UINT_MAX);
        CCampaignRunner runner;
        std::string error;
        if (nCities == 0)
        {
            const int32_t id = BENCH_LargestSampleCampaign();
            if (id < 0 || !runner.Load(BENCH_SampleMasterList().c_str(), id, 1234, error) ||
                !SetUpWorldMapData(*runner.GetCampaign(), dir.string(), {}, &error))
            {
                state.SkipWithError(error.empty() ? "no sample campaigns" : error.c_str());
                return;
            }
        }
        else if (!TurnBenchGenerate(state, runner, nCities))
            return;
        runner.SetObserverMode();
        runner.SetStepsPerTurn(3);
        runner.SetHashEachTurn(false);
        runner.SetWorldStepsWithoutMovement(true);
        if (eSteps != TURN_BENCH_NO_MOVEMENT)
        {
            runner.SetArmyMovement(true);
            runner.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
        }
        if (eSteps == TURN_BENCH_WHOLE)
            for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
                runner.SetWorldStep(nStep, true);
        state.ResumeTiming();
        for (int t = 0; t < kTurnBenchLongTurns; ++t)
        {
            const auto start = std::chrono::steady_clock::now();
            SCampaignTurnReport report;
            if (!runner.RunTurn(report, error))
            {
                state.SkipWithError(error.c_str());
                return;
            }
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            nEvents += report.nEventsDrawn;
            nEngagements += report.nEngagements;
        }
    }
    std::sort(times.begin(), times.end());
    if (!times.empty())
    {
        state.counters["p50_ms"] = times[times.size() / 2];
        state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        state.counters["max_ms"] = times.back();
    }
    state.counters["events"] = static_cast<double>(nEvents);
    state.counters["engagements"] = static_cast<double>(nEngagements);
    state.SetItemsProcessed(state.iterations() * kTurnBenchLongTurns);
}
BENCHMARK(BM_CampaignWorldTurn)
    ->Args({0, TURN_BENCH_NO_MOVEMENT})
    ->Args({0, TURN_BENCH_WALKED})
    ->Args({0, TURN_BENCH_WHOLE})
    ->Args({120, TURN_BENCH_NO_MOVEMENT})
    ->Args({120, TURN_BENCH_WHOLE})
    ->ArgNames({"cities", "steps"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The whole turn as vellgard-campaign runs it by default (every world-map step with the armies walked
// and the engagements, the strict checks after every step, the campaign hashed every turn), inside
// the sample game folder: the mean over the first 12 turns of a generated campaign of 30, 60, 120 and
// 240 cities (the geography untimed), CPU time. Each doubling should cost at most 2.5 times as much.
constexpr int kTurnBenchRunnerTurns = 12;

void BM_CampaignRunnerWholeTurnGenerated(benchmark::State& state)
{
    const auto nCities = static_cast<int32_t>(state.range(0));
    const std::filesystem::path dir =
        std::filesystem::path(BENCH_SampleMasterList()).parent_path().parent_path().parent_path();
    CTurnBenchInGameFolder inFolder(dir);
    int64_t nPersons = 0, nArmies = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CCampaignRunner runner;
        runner.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
        if (!TurnBenchGenerate(state, runner, nCities))
            return;
        runner.SetObserverMode();
        runner.SetStepsPerTurn(3);
        runner.SetHashEachTurn(true);
        for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
            runner.SetWorldStep(nStep, true);
        runner.SetWorldStepsWithoutMovement(true);
        runner.SetArmyMovement(true);
        state.ResumeTiming();
        std::string error;
        for (int t = 0; t < kTurnBenchRunnerTurns; ++t)
        {
            SCampaignTurnReport report;
            if (!runner.RunTurn(report, error))
            {
                state.SkipWithError(error.c_str());
                return;
            }
            nPersons = report.nPersons;
            nArmies = report.nArmies;
        }
    }
    state.counters["turn"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTurnBenchRunnerTurns,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["persons"] = static_cast<double>(nPersons);
    state.counters["armies"] = static_cast<double>(nArmies);
}
BENCHMARK(BM_CampaignRunnerWholeTurnGenerated)
    ->Arg(30)
    ->Arg(60)
    ->Arg(120)
    ->Arg(240)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The mean turn over the first 40 turns, by the number of cities (30, 60, 120, 240).
void BM_CampaignWholeTurnsGenerated(benchmark::State& state)
{
    const auto nCities = static_cast<int32_t>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        CCampaignRunner runner;
        const bool ok = TurnBenchGenerate(state, runner, nCities);
        state.ResumeTiming();
        if (!ok || !TurnBenchRun(state, runner, kTurnBenchGeneratedTurns))
            return;
    }
    state.SetItemsProcessed(state.iterations() * kTurnBenchGeneratedTurns);
    state.counters["turn"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTurnBenchGeneratedTurns,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CampaignWholeTurnsGenerated)->Arg(30)->Arg(60)->Arg(120)->Arg(240)->Unit(benchmark::kMillisecond);

// The same turn, each size played as five campaigns in one process, each campaign's 40 turns timed on
// their own (the thread's CPU time). The run above plays a large campaign once and a small one several
// times, so only the large one pays the first touch of all the memory it grows into; here each size
// pays it in its first campaign alone, and the median campaign leaves out a campaign the machine
// slowed. "turn": the mean over the five campaigns; "turn_median": the median campaign's mean turn.
void BM_CampaignWholeTurnsGeneratedFiveCampaigns(benchmark::State& state)
{
    const auto nCities = static_cast<int32_t>(state.range(0));
    const auto cpuMs = [] { return plat::ThreadProcessorMicros() / 1e3; };
    std::vector<double> turns;
    for (auto _ : state)
    {
        state.PauseTiming();
        CCampaignRunner runner;
        const bool ok = TurnBenchGenerate(state, runner, nCities);
        state.ResumeTiming();
        const double start = cpuMs();
        if (!ok || !TurnBenchRun(state, runner, kTurnBenchGeneratedTurns))
            return;
        turns.push_back((cpuMs() - start) / kTurnBenchGeneratedTurns);
    }
    state.SetItemsProcessed(state.iterations() * kTurnBenchGeneratedTurns);
    double sum = 0.0;
    for (double t : turns)
        sum += t;
    std::sort(turns.begin(), turns.end());
    state.counters["turn"] = turns.empty() ? 0.0 : sum / static_cast<double>(turns.size()) / 1e3;
    state.counters["turn_median"] = turns.empty() ? 0.0 : turns[turns.size() / 2] / 1e3;
}
BENCHMARK(BM_CampaignWholeTurnsGeneratedFiveCampaigns)
    ->Arg(60)
    ->Arg(240)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The mean turn over a 120-turn run of the 120-city campaign (its armies grow all the while).
void BM_CampaignWholeTurnsGenerated120CitiesLongRun(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        CCampaignRunner runner;
        const bool ok = TurnBenchGenerate(state, runner, 120);
        state.ResumeTiming();
        if (!ok || !TurnBenchRun(state, runner, kTurnBenchLongTurns))
            return;
    }
    state.SetItemsProcessed(state.iterations() * kTurnBenchLongTurns);
    state.counters["turn"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTurnBenchLongTurns,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CampaignWholeTurnsGenerated120CitiesLongRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// The 120-city campaign after 40 turns (made once per process).
CCampaignRunner* TurnBenchPlayed120Cities(benchmark::State& state)
{
    static std::unique_ptr<CCampaignRunner> runner = [&state] {
        auto r = std::make_unique<CCampaignRunner>();
        if (!TurnBenchGenerate(state, *r, 120) || !TurnBenchRun(state, *r, kTurnBenchGeneratedTurns))
            r.reset();
        return r;
    }();
    return runner.get();
}

// Writing the campaign as a campaign list file into memory (what a save writes).
void BM_CampaignGenerated120CitiesSave(benchmark::State& state)
{
    CCampaignRunner* runner = TurnBenchPlayed120Cities(state);
    if (!runner)
        return;
    std::vector<uint8_t> bytes;
    for (auto _ : state)
    {
        bytes.clear();
        if (!runner->GetBytes(bytes))
        {
            state.SkipWithError("the campaign could not be written");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_CampaignGenerated120CitiesSave)->Unit(benchmark::kMillisecond);

// The saves of a process that has not saved before: each iteration forks a process that generates the
// 120-city campaign and plays its 40 turns (untimed), then saves it to a file of the temporary folder
// five times (CCampaignRunner::Save, as --save does) and writes its bytes into memory twice (GetBytes,
// the buffer form), each timed in CPU time (getrusage: user and system, the page faults of a buffer
// included) and reported to the parent. The iteration time is the first save; the counters are the
// first, second and the mean of the later saves, the first two GetBytes, and the first save's page
// faults. Run it alone (--benchmark_filter=FirstSaves) so that the forked process starts as fresh as a
// new one: nothing before it in the parent has allocated a campaign's worth of memory.
void BM_CampaignGenerated120CitiesFirstSavesOfAProcess(benchmark::State& state)
{
    constexpr int kSaves = 5;
    constexpr int kGets = 2;
    struct SResult
    {
        double save[kSaves];
        double get[kGets];
        double faults;
        int32_t ok;
    };
    const auto cpuMs = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    const auto faults = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_minflt + u.ru_majflt);
    };
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vellgard-bench-first-save-" + std::to_string(::getpid()) + ".ste"))
                                 .string();
    std::array<double, kSaves> sums{};
    std::array<double, kGets> getSums{};
    double faultSum = 0;
    int rounds = 0;
    for (auto _ : state)
    {
        int fds[2];
        if (pipe(fds) != 0)
        {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0)
        {
            close(fds[0]);
            SResult r{};
            CCampaignRunner runner;
            if (TurnBenchGenerate(state, runner, 120) && TurnBenchRun(state, runner, kTurnBenchGeneratedTurns))
            {
                r.ok = 1;
                std::string error;
                for (int i = 0; i < kSaves; ++i)
                {
                    const double f0 = faults();
                    const double t0 = cpuMs();
                    r.ok &= runner.Save(path.c_str(), error) ? 1 : 0;
                    r.save[i] = cpuMs() - t0;
                    if (i == 0)
                        r.faults = faults() - f0;
                }
                for (int i = 0; i < kGets; ++i)
                {
                    std::vector<uint8_t> bytes;
                    const double t0 = cpuMs();
                    r.ok &= runner.GetBytes(bytes) ? 1 : 0;
                    r.get[i] = cpuMs() - t0;
                }
            }
            const bool sent = write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
            _exit(sent ? 0 : 1);
        }
        close(fds[1]);
        SResult r{};
        const bool got = child > 0 && read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
        close(fds[0]);
        int status = 0;
        if (child > 0)
            waitpid(child, &status, 0);
        if (!got || !r.ok)
        {
            state.SkipWithError("the forked process did not save");
            break;
        }
        state.SetIterationTime(r.save[0] / 1e3);
        for (int i = 0; i < kSaves; ++i)
            sums[static_cast<size_t>(i)] += r.save[i];
        for (int i = 0; i < kGets; ++i)
            getSums[static_cast<size_t>(i)] += r.get[i];
        faultSum += r.faults;
        ++rounds;
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (rounds == 0)
        return;
    double later = 0;
    for (int i = 2; i < kSaves; ++i)
        later += sums[static_cast<size_t>(i)];
    state.counters["first_ms"] = sums[0] / rounds;
    state.counters["second_ms"] = sums[1] / rounds;
    state.counters["later_ms"] = later / (kSaves - 2) / rounds;
    state.counters["bytes_first_ms"] = getSums[0] / rounds;
    state.counters["bytes_second_ms"] = getSums[1] / rounds;
    state.counters["first_faults"] = faultSum / rounds;
}
BENCHMARK(BM_CampaignGenerated120CitiesFirstSavesOfAProcess)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The grid costs of the generated 120-city campaign (20 nations), as its first run computes them before
// it writes them to the game folder: the influence map set up over the land grid, every city's cost
// table and trade paths, and the combined record written into memory. Arg 0 floods once per city
// (CWrldInfluenceMap::ComputeCityCosts, city by city); arg 1 as CCampaignData::PrepareWorld does
// (ComputeAllCityCosts). The counter "record" holds the low 32 bits of the record's FNV-1a hash: equal
// for both.
void BM_GeneratedGridCostsFirstRun(benchmark::State& state)
{
    WLIB_SetLogThreshold(UINT_MAX);
    const std::unique_ptr<CCampaignData> campaign = CCampaignGenerator::Build(120, 20, kTurnBenchSeed);
    if (!campaign)
    {
        state.SkipWithError("no campaign");
        return;
    }
    uint64_t nHash = 0;
    size_t nBytes = 0;
    for (auto _ : state)
    {
        CWrldInfluenceMap& map = campaign->GetInfluenceMap();
        map.Init(campaign->GetLandPathMap(), campaign->GetNations(), campaign->GetCastles());
        CUIntMap occupied;
        CWrldInfluenceMap::BuildOccupiedSpaceWaypoints(campaign->GetLandPathMap(), occupied);
        CPathFinder finder(500);
        if (state.range(0) == 0)
            for (int i = 0; i < map.GetCityCount(); ++i)
                map.ComputeCityCosts(i, finder, &occupied);
        else
            map.ComputeAllCityCosts(finder, &occupied);
        CMyFile file;
        if (!file.OpenMemoryWrite() || !map.Write(file))
        {
            state.SkipWithError("the record was not written");
            return;
        }
        const std::vector<uint8_t> bytes = file.TakeBytes();
        nHash = HASH_Fnv1a64(bytes.data(), bytes.size());
        nBytes = bytes.size();
    }
    state.counters["record"] = static_cast<double>(nHash & 0xFFFFFFFFu);
    state.counters["bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_GeneratedGridCostsFirstRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading those bytes back into a campaign list (what a load reads; its draws from the runner's set).
void BM_CampaignGenerated120CitiesLoad(benchmark::State& state)
{
    CCampaignRunner* runner = TurnBenchPlayed120Cities(state);
    std::vector<uint8_t> bytes;
    if (!runner || !runner->GetBytes(bytes))
    {
        state.SkipWithError("the campaign could not be written");
        return;
    }
    CRandomScope scope(runner->GetRandomStreams());
    for (auto _ : state)
    {
        CMyFile file;
        file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CCampaignDataList list;
        const bool ok = list.Read(file);
        state.PauseTiming();
        list.Clear(true);
        state.ResumeTiming();
        if (!ok)
        {
            state.SkipWithError("the campaign could not be read");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_CampaignGenerated120CitiesLoad)->Unit(benchmark::kMillisecond);

} // namespace
