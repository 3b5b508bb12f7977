// The city month: one computer step of the city part of a month (income, growth and taxes,
// expenses, the nine monthly steps, management and raising) over every city of the sample campaign
// with the most cities, through the headless runner. The campaign is loaded again, untimed, every
// 120 months so that the figure stays that of a young campaign.
//
// The sample game folder is made once by the generator of the build, or taken from
// VELLGARD_GAME_DIR when that names one.
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CastleList.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int kCityMonthBenchReload = 120;

const std::string& CityMonthBenchMasterList()
{
    static const std::string path = [] {
        fs::path dir;
        if (const char* env = std::getenv("VELLGARD_GAME_DIR"); env && *env)
            dir = env;
        else
        {
            dir = fs::temp_directory_path() / ("vellgard-bench-citymonth-" + std::to_string(::getpid()));
            const std::string command = "'" VELLGARD_SAMPLEDATA_EXE "' '" + dir.string() + "' > /dev/null 2>&1";
            if (std::system(command.c_str()) != 0)
                return std::string();
        }
        return (dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string();
    }();
    return path;
}

// The sample campaign with the most cities.
int32_t CityMonthBenchLargestCampaign()
{
    static const int32_t id = [] {
        int32_t best = -1;
        int nMost = -1;
        for (int32_t i = 0; i < 64; ++i)
        {
            CCampaignRunner runner;
            std::string error;
            if (!runner.Load(CityMonthBenchMasterList().c_str(), i, 1, error))
                break;
            const int n = runner.GetCampaign()->GetCastles().GetCount();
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

void BM_CityMonthAllCities(benchmark::State& state)
{
    const int32_t id = CityMonthBenchLargestCampaign();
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
            if (!runner->Load(CityMonthBenchMasterList().c_str(), id, 1234, error))
            {
                state.SkipWithError(error.c_str());
                return;
            }
            nCities = runner->GetCampaign()->GetCastles().GetCount();
            nMonths = 0;
            state.ResumeTiming();
        }
        if (!runner->RunCityMonth(error))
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
