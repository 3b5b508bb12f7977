// The sample campaigns for the campaign benchmarks: one sample data tree per benchmark process (or the
// game folder of VELLGARD_GAME_DIR), and the sample campaign with the most persons.
#pragma once

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "people/PersonList.h"

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

// The sample tree this process wrote into the temp folder (about 110 MB), removed when the process ends.
struct SBenchSampleTree
{
    std::filesystem::path dir;
    ~SBenchSampleTree()
    {
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
};

// The path of the master list of campaign starts; "" when the sample data could not be written.
inline const std::string& BENCH_SampleMasterList()
{
    static SBenchSampleTree written;
    static const std::string path = [] {
        std::filesystem::path dir;
        if (const char* env = std::getenv("VELLGARD_GAME_DIR"); env && *env)
            dir = env;
        else
        {
            dir = std::filesystem::temp_directory_path() / ("vellgard-bench-campaign-" + std::to_string(::getpid()));
            written.dir = dir;
            const std::string command = "'" VELLGARD_SAMPLEDATA_EXE "' '" + dir.string() + "' > /dev/null 2>&1";
            if (std::system(command.c_str()) != 0)
                return std::string();
        }
        return (dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string();
    }();
    return path;
}

// Makes the sample tree (written once per process) the game folder: the sub-commanders' names, the
// battlefields. False when it could not be written or entered.
inline bool BENCH_EnterSampleTree()
{
    static const bool ok = []
    {
        const std::string& master = BENCH_SampleMasterList();
        if (master.empty())
            return false;
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::path(master).parent_path().parent_path().parent_path(), ec);
        return !ec;
    }();
    return ok;
}

// The id of the sample campaign with the most persons (-1 for none).
inline int32_t BENCH_LargestSampleCampaign()
{
    static const int32_t id = [] {
        int32_t best = -1;
        int nMost = -1;
        for (int32_t i = 0; i < 64; ++i)
        {
            CCampaignRunner runner;
            std::string error;
            if (!runner.Load(BENCH_SampleMasterList().c_str(), i, 1, error))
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

// The generated campaign of nCities cities (a nation for every six, seed 2026) played 40 whole turns in
// observer mode, made once per benchmark (played: the benchmark's own, so what one benchmark does to it
// stays its own); null after a skip with the error.
inline CCampaignRunner* BENCH_PlayedGeneratedCampaign(benchmark::State& state,
                                                      std::map<int32_t, std::unique_ptr<CCampaignRunner>>& played,
                                                      int32_t nCities)
{
    auto& runner = played[nCities];
    if (runner)
        return runner.get();
    WLIB_SetLogThreshold(UINT_MAX);
    runner = std::make_unique<CCampaignRunner>();
    std::string error;
    bool ok = runner->Generate(nCities, nCities / 6, 2026, error);
    runner->SetObserverMode();
    runner->SetStepsPerTurn(3);
    runner->SetHashEachTurn(false);
    for (int t = 0; ok && t < 40; ++t)
    {
        SCampaignTurnReport report;
        ok = runner->RunTurn(report, error);
    }
    if (!ok)
    {
        state.SkipWithError(error.c_str());
        runner.reset();
    }
    return runner.get();
}
