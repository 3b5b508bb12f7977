// The persons' monthly histories apart from the rest of the turn: the generated campaign of 60 or 240
// cities (six a nation, seed 2026) played 40 turns, then every person's month of his memory as the
// persons' step records it (RecordMonth from the campaign), one popularity change of each, and the
// runner's check that every memory holds at most twelve months. The caches are filled with other data
// before each run (untimed), as the rest of a turn leaves them; the figure is the time of one such set.
#include "BenchSampleCampaigns.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

CCampaignRunner* PlayedCampaign(benchmark::State& state, int32_t nCities)
{
    static std::map<int32_t, std::unique_ptr<CCampaignRunner>> played;
    return BENCH_PlayedGeneratedCampaign(state, played, nCities);
}

void BM_CampaignGeneratedPersonMemoryMonth(benchmark::State& state)
{
    CCampaignRunner* runner = PlayedCampaign(state, static_cast<int32_t>(state.range(0)));
    if (!runner)
        return;
    WLIB_SetLogThreshold(UINT_MAX);
    CCampaignData& c = *runner->GetCampaign();
    std::vector<CPerson*> persons;
    for (CPerson* p : c.GetPersons())
        if (p)
            persons.push_back(p);
    std::vector<uint64_t> other(64u << 17); // 64 MB
    for (auto _ : state)
    {
        state.PauseTiming();
        for (uint64_t& w : other)
            w += 1;
        benchmark::DoNotOptimize(other.data());
        state.ResumeTiming();
        for (CPerson* p : persons)
            p->GetMemory().RecordMonth(&c, *p);
        for (CPerson* p : persons)
            p->GetMemory().AddPopularityChange(POPULARITY_CAUSE_GOVERNING, 1);
        int within = 0;
        for (CPerson* p : persons)
            within += CCampaignRunner::MemoryWithinMonths(p->GetMemory()) ? 1 : 0;
        benchmark::DoNotOptimize(within);
    }
    state.counters["persons"] = static_cast<double>(persons.size());
}
BENCHMARK(BM_CampaignGeneratedPersonMemoryMonth)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond);

} // namespace
