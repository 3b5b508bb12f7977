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

#include "BenchSampleCampaigns.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr int MONTHS = 120;

void RunCalendar(benchmark::State& state, bool bHash)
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
