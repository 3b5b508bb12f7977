// The campaign month: months per second of the calendar-only run (births, coming of age, natural
// deaths and the validation around each month) on the largest sample campaign, through the headless
// campaign runner; once with the rules alone and once as the command line runs it (the campaign's
// bytes hashed after every month).
//
// The sample game folder is made once by the generator of the build, or taken from
// VELLGARD_GAME_DIR when that names one.
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "people/PersonList.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int MONTHS = 120;

const std::string& MasterList()
{
    static const std::string path = [] {
        fs::path dir;
        if (const char* env = std::getenv("VELLGARD_GAME_DIR"); env && *env)
            dir = env;
        else
        {
            dir = fs::temp_directory_path() / ("vellgard-bench-campaign-" + std::to_string(::getpid()));
            const std::string command = "'" VELLGARD_SAMPLEDATA_EXE "' '" + dir.string() + "' > /dev/null 2>&1";
            if (std::system(command.c_str()) != 0)
                return std::string();
        }
        return (dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string();
    }();
    return path;
}

// The sample campaign with the most persons.
int32_t LargestCampaign()
{
    static const int32_t id = [] {
        int32_t best = -1;
        int nMost = -1;
        for (int32_t i = 0; i < 64; ++i)
        {
            CCampaignRunner runner;
            std::string error;
            if (!runner.Load(MasterList().c_str(), i, 1, error))
                break;
            const int n = runner.GetCampaign()->GetPersons().GetCount();
            if (n > nMost)
            {
                nMost = n;
                best = i;
            }
        }
        return best;
    }();
    return id;
}

void RunCalendar(benchmark::State& state, bool bHash)
{
    const int32_t id = LargestCampaign();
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
        if (!runner.Load(MasterList().c_str(), id, 1234, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        runner.SetHashEachTurn(bHash);
        state.ResumeTiming();
        for (int m = 0; m < MONTHS; ++m)
        {
            SCampaignTurnReport report;
            if (!runner.RunTurn(report, error))
            {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        benchmark::DoNotOptimize(runner.GetCampaign());
    }
    state.SetItemsProcessed(state.iterations() * MONTHS); // items per second = months per second
    state.counters["campaign"] = id;
}

void BM_CampaignCalendarMonths(benchmark::State& state)
{
    RunCalendar(state, false);
}
BENCHMARK(BM_CampaignCalendarMonths)->Unit(benchmark::kMillisecond);

void BM_CampaignCalendarMonthsHashed(benchmark::State& state)
{
    RunCalendar(state, true);
}
BENCHMARK(BM_CampaignCalendarMonthsHashed)->Unit(benchmark::kMillisecond);

} // namespace
