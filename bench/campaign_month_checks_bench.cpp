// The walks of every person around the campaign's monthly steps, apart from the rest of the turn: the
// generated campaign of 60 or 240 cities (six a nation, seed 2026) played 40 turns, then in one scope of
// the army reach index (as inside a turn) three times the campaign's validation before and after a
// month and the runner's strict checks after it, then the runner's person and member checks of the
// turn's end. The caches are filled with other data before each run (untimed), as the rest of a turn
// leaves them; the figure is the time of one such set.
#include "BenchSampleCampaigns.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

CCampaignRunner* MonthChecksCampaign(benchmark::State& state, int32_t nCities)
{
    static std::map<int32_t, std::unique_ptr<CCampaignRunner>> played;
    return BENCH_PlayedGeneratedCampaign(state, played, nCities);
}

void BM_CampaignGeneratedMonthChecks(benchmark::State& state)
{
    CCampaignRunner* runner = MonthChecksCampaign(state, static_cast<int32_t>(state.range(0)));
    if (!runner)
        return;
    WLIB_SetLogThreshold(UINT_MAX);
    CCampaignData& c = *runner->GetCampaign();
    std::vector<uint64_t> other(64u << 17); // 64 MB
    std::string error;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (uint64_t& w : other)
            w += 1;
        benchmark::DoNotOptimize(other.data());
        state.ResumeTiming();
        CArmyReachIndex::CScope scope(c.GetArmyReach());
        bool ok = true;
        for (int nMonth = 0; nMonth < 3; ++nMonth)
        {
            ok = c.Validate() && ok;
            ok = c.Validate() && ok;
            ok = CCampaignRunner::CheckStrict(c, error) && ok;
        }
        ok = CCampaignRunner::CheckPersons(c, error) && ok;
        ok = CCampaignRunner::CheckMembers(c, error) && ok;
        if (!ok)
        {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["persons"] = static_cast<double>(c.GetPersons().GetCount());
}
BENCHMARK(BM_CampaignGeneratedMonthChecks)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond);

} // namespace
