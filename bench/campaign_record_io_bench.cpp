// Writing, reading and hashing campaign records: the runner's whole turn of sample campaign 0 with the
// campaign hashed every turn (as the command line runs it), that write and hash alone, and saving and
// loading a large campaign list (every sample campaign after 40 turns, each twice: about 6.5 MB) in
// memory and through a safe-saved disk file.
//
// The sample game folder is made once by the generator of the build, or taken from VELLGARD_GAME_DIR.
#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignRunner.h"

#include "BenchSampleCampaigns.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kRecordBenchTurns = 40;

// The runner runs inside the game folder: persons created during a turn read its name lists and
// portrait folders, and the name lists are read once per process, so the folder is entered before any
// benchmark of this program runs (whichever runs first). The master list's absolute path; "" when there
// is no sample game folder.
const std::string& RecordBenchMasterList()
{
    static const std::string path = []() -> std::string {
        if (BENCH_SampleMasterList().empty())
            return std::string();
        const std::filesystem::path list = std::filesystem::absolute(BENCH_SampleMasterList());
        if (::chdir(list.parent_path().parent_path().parent_path().c_str()) != 0)
            return std::string();
        return list.string();
    }();
    return path;
}
[[maybe_unused]] const bool s_bRecordBenchInGameFolder = !RecordBenchMasterList().empty();

// Loads sample campaign `id` into the runner as the command line does (--steps 3 --observer --seed 7).
bool RecordBenchLoad(benchmark::State& state, CCampaignRunner& runner, int32_t id)
{
    std::string error;
    if (RecordBenchMasterList().empty() || !runner.Load(RecordBenchMasterList().c_str(), id, 7, error))
    {
        state.SkipWithError(("no sample campaign: " + error).c_str());
        return false;
    }
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    return true;
}

bool RecordBenchTurns(benchmark::State& state, CCampaignRunner& runner, int nTurns)
{
    std::string error;
    for (int t = 0; t < nTurns; ++t)
    {
        SCampaignTurnReport report;
        if (!runner.RunTurn(report, error))
        {
            state.SkipWithError(("turn " + std::to_string(t + 1) + ": " + error).c_str());
            return false;
        }
        benchmark::DoNotOptimize(report.nHash);
    }
    return true;
}

// The runner's turn of sample campaign 0 with the hash of every turn; turn_time is the time of a turn.
void BM_RunnerTurnWithHashSampleCampaign0(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        CCampaignRunner runner;
        if (!RecordBenchLoad(state, runner, 0))
            return;
        state.ResumeTiming();
        if (!RecordBenchTurns(state, runner, kRecordBenchTurns))
            return;
    }
    state.counters["turn_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRecordBenchTurns,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunnerTurnWithHashSampleCampaign0)->Unit(benchmark::kMillisecond);

// The turn's write and hash alone, of sample campaign 0 after 40 turns.
void BM_WriteAndHashSampleCampaign0(benchmark::State& state)
{
    CCampaignRunner runner;
    if (!RecordBenchLoad(state, runner, 0))
        return;
    runner.SetHashEachTurn(false);
    if (!RecordBenchTurns(state, runner, kRecordBenchTurns))
        return;
    std::vector<uint8_t> bytes;
    runner.GetBytes(bytes);
    for (auto _ : state)
    {
        uint64_t nHash = 0;
        benchmark::DoNotOptimize(runner.HashCampaign(nHash));
        benchmark::DoNotOptimize(nHash);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WriteAndHashSampleCampaign0)->Unit(benchmark::kMillisecond);

// Every sample campaign after 40 turns, each twice, as one campaign list: its bytes.
const std::vector<uint8_t>& LargeListBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<std::unique_ptr<CCampaignRunner>> runners;
        CCampaignDataList list;
        if (RecordBenchMasterList().empty())
            return std::vector<uint8_t>();
        for (int32_t id = 0; id < 64; ++id)
        {
            auto runner = std::make_unique<CCampaignRunner>();
            std::string error;
            if (!runner->Load(RecordBenchMasterList().c_str(), id, 7, error))
                break;
            runner->SetObserverMode();
            runner->SetStepsPerTurn(3);
            runner->SetHashEachTurn(false);
            for (int t = 0; t < kRecordBenchTurns; ++t)
            {
                SCampaignTurnReport report;
                if (!runner->RunTurn(report, error))
                    return std::vector<uint8_t>();
            }
            list.AddTail(runner->GetCampaign());
            list.AddTail(runner->GetCampaign());
            runners.push_back(std::move(runner));
        }
        CMyFile out;
        out.OpenMemoryWrite();
        const bool ok = list.Write(out);
        list.Clear(false); // the runners own the campaigns
        return ok ? out.TakeBytes() : std::vector<uint8_t>();
    }();
    return bytes;
}

// A campaign list read from bytes (the caller's file), or null when it does not read.
std::unique_ptr<CCampaignDataList> RecordBenchRead(CMyFile& in)
{
    auto list = std::make_unique<CCampaignDataList>();
    if (!list->Read(in, nullptr))
        return nullptr;
    return list;
}

// The large campaign list read from its bytes in memory, or null when it does not read.
std::unique_ptr<CCampaignDataList> ReadLargeList()
{
    const std::vector<uint8_t>& bytes = LargeListBytes();
    CMyFile in;
    in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return RecordBenchRead(in);
}

void BM_SaveLargeCampaignListInMemory(benchmark::State& state)
{
    std::unique_ptr<CCampaignDataList> list = ReadLargeList();
    if (!list)
    {
        state.SkipWithError("the large campaign list does not read");
        return;
    }
    for (auto _ : state)
    {
        CMyFile out;
        out.OpenMemoryWrite();
        benchmark::DoNotOptimize(list->Write(out));
        benchmark::DoNotOptimize(out.TakeBytes());
    }
    state.counters["bytes"] = static_cast<double>(LargeListBytes().size());
    state.counters["campaigns"] = list->GetCount();
}
BENCHMARK(BM_SaveLargeCampaignListInMemory)->Unit(benchmark::kMillisecond);

void BM_LoadLargeCampaignListFromMemory(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LargeListBytes();
    for (auto _ : state)
    {
        CMyFile in;
        in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        std::unique_ptr<CCampaignDataList> list = RecordBenchRead(in);
        if (!list)
        {
            state.SkipWithError("the large campaign list does not read");
            return;
        }
        benchmark::DoNotOptimize(list.get());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadLargeCampaignListFromMemory)->Unit(benchmark::kMillisecond);

// Save (safe save to a file of the temporary folder) and load from that file, as the game does.
void BM_SaveAndLoadLargeCampaignListOnDisk(benchmark::State& state)
{
    std::unique_ptr<CCampaignDataList> list = ReadLargeList();
    if (!list)
    {
        state.SkipWithError("the large campaign list does not read");
        return;
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vellgard-bench-record-io-" + std::to_string(::getpid()) + ".ste"))
            .string();
    for (auto _ : state)
    {
        CMyFile out;
        if (!out.Open(path.c_str(), "swb") || !list->Write(out) || !out.Close())
        {
            state.SkipWithError("the large campaign list could not be saved");
            break;
        }
        CMyFile back;
        if (!back.Open(path.c_str(), "rb") || !RecordBenchRead(back))
        {
            state.SkipWithError("the saved campaign list does not read");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    state.counters["bytes"] = static_cast<double>(LargeListBytes().size());
}
BENCHMARK(BM_SaveAndLoadLargeCampaignListOnDisk)->Unit(benchmark::kMillisecond);

} // namespace
