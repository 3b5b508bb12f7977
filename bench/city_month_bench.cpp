// The city month: one computer step of the city part of a month (income, growth and taxes,
// expenses, the nine monthly steps, management and raising) over every city of the sample campaign
// with the most cities, through the headless runner. The campaign is loaded again, untimed, every
// 120 months so that the figure stays that of a young campaign.
//
// The sample game folder is made once by the generator of the build, or taken from
// VELLGARD_GAME_DIR when that names one.
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CastleList.h"
#include "campaign/CityMonth.h"

#include "BenchSampleCampaigns.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int kCityMonthBenchReload = 120;

void BM_CityMonthAllCities(benchmark::State& state)
{
    const int32_t id = BENCH_LargestSampleCampaign();
    if (id < 0)
    {
        state.SkipWithError("no sample campaigns");
        return;
    }
    std::unique_ptr<CCampaignRunner> runner;
    std::string error;
    int nMonths = kCityMonthBenchReload;
    int nCities = 0;
    for (auto _ : state)
    {
        if (nMonths == kCityMonthBenchReload)
        {
            state.PauseTiming();
            runner = std::make_unique<CCampaignRunner>();
            if (!runner->Load(BENCH_SampleMasterList().c_str(), id, 1234, error))
            {
                state.SkipWithError(error.c_str());
                return;
            }
            nCities = runner->GetCampaign()->GetCastles().GetCount();
            nMonths = 0;
            state.ResumeTiming();
        }
        CRandomScope scope(runner->GetRandomStreams());
        // The cities' month as the turn's computer step runs it (no autoplay, armies not moving).
        if (!CAMPAIGN_UpdateCitiesAtTurnEnd(*runner->GetCampaign(), runner.get(), false, nullptr, error) ||
            !runner->CheckCityMonth(error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        ++nMonths;
    }
    state.SetItemsProcessed(state.iterations() * nCities); // items per second = city months per second
    state.counters["campaign"] = id;
    state.counters["cities"] = nCities;
}
BENCHMARK(BM_CityMonthAllCities)->Unit(benchmark::kMicrosecond);

} // namespace
