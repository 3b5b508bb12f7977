// What the player waits for around whole campaigns: loading and saving the largest sample campaign,
// the influence map's owner update, a whole-grid cost flood of the sample world (the documented flood,
// before, and the settled-cheapest-first flood, after), the move-cost tables of the sixteen sample
// cities, and the sample-data generator's whole run.
#include "base/MyFile.h"
#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/UIntMap.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WrldInfluenceMap.h"

// The literal documented flood (cells taken in index order and reopened), kept with the tests.
#include "../tests/base/PathFinderTestReference.h"
// The sample campaigns and world, built by the generator's library (the battle campaigns follow the
// single-battle presets, which are the shell's: this benchmark links the game).
#include "sampledata/CampaignSampleData.h"
#include "sampledata/SampleWorldMap.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The bytes of the largest sample campaign (the one with the most persons), as the master list holds it.
const std::vector<uint8_t>& LargestCampaignBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        CCampaignDataList list;
        std::string error;
        BuildSampleCampaigns(list, error);
        CCampaignData* pLargest = nullptr;
        for (CCampaignData* c : list)
            if (!pLargest || c->GetPersons().GetCount() > pLargest->GetPersons().GetCount())
                pLargest = c;
        CMyFile out;
        out.OpenMemoryWrite();
        pLargest->Write(out);
        return out.TakeBytes();
    }();
    return bytes;
}

void BM_LoadLargestSampleCampaign(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LargestCampaignBytes();
    int persons = 0;
    for (auto _ : state)
    {
        CMyFile in;
        in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CCampaignData c;
        benchmark::DoNotOptimize(c.Read(in));
        persons = c.GetPersons().GetCount();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["persons"] = persons;
}
BENCHMARK(BM_LoadLargestSampleCampaign)->Unit(benchmark::kMillisecond);

void BM_SaveLargestSampleCampaign(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LargestCampaignBytes();
    CMyFile in;
    in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CCampaignData c;
    c.Read(in);
    for (auto _ : state)
    {
        CMyFile out;
        out.OpenMemoryWrite();
        benchmark::DoNotOptimize(c.Write(out));
    }
}
BENCHMARK(BM_SaveLargestSampleCampaign)->Unit(benchmark::kMillisecond);

// A sample campaign with its influence map filled from the sixteen cities' tables.
struct SSampleWorld
{
    CCampaignData campaign;
    SSampleWorld()
    {
        std::string error;
        BuildSampleCampaign(0, campaign, error);
        ComputeSampleMoveCosts(campaign);
    }
};

SSampleWorld& SampleWorld()
{
    static SSampleWorld world;
    return world;
}

void BM_InfluenceMapUpdate(benchmark::State& state)
{
    CWrldInfluenceMap& map = SampleWorld().campaign.GetInfluenceMap();
    for (auto _ : state)
        map.Update();
    state.counters["cities"] = map.GetCityCount();
}
BENCHMARK(BM_InfluenceMapUpdate)->Unit(benchmark::kMillisecond);

// Whole-grid floods from the city beside the ridge, with the world map's bound.
CPt2i FloodStart()
{
    return CPt2i(450 * 15 + 7, 60 * 15 + 7);
}

void BM_CostFloodSampleWorldDocumented(benchmark::State& state)
{
    CPathMapInformation world;
    MakeSampleWorldLandMap(world);
    size_t cells = 0;
    for (auto _ : state)
    {
        const auto ref = pathref::Flood(world, world.WorldToCell(FloodStart()), CWrldInfluenceMap::FLOOD_BOUND);
        cells = ref.size();
    }
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_CostFloodSampleWorldDocumented)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CostFloodSampleWorld(benchmark::State& state)
{
    CPathMapInformation world;
    MakeSampleWorldLandMap(world);
    CPathFinder finder(500);
    int cells = 0;
    for (auto _ : state)
    {
        CUIntMap out;
        finder.FloodCosts(FloodStart(), CWrldInfluenceMap::FLOOD_BOUND, out, world);
        cells = out.GetCount();
    }
    state.counters["cells"] = cells;
}
BENCHMARK(BM_CostFloodSampleWorld)->Unit(benchmark::kMillisecond);

void BM_SampleMoveCostTables(benchmark::State& state)
{
    CCampaignData campaign;
    std::string error;
    BuildSampleCampaign(0, campaign, error);
    for (auto _ : state)
        ComputeSampleMoveCosts(campaign);
    state.counters["cities"] = campaign.GetInfluenceMap().GetCityCount();
}
BENCHMARK(BM_SampleMoveCostTables)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildSampleCampaigns(benchmark::State& state)
{
    for (auto _ : state)
    {
        CCampaignDataList list;
        std::string error;
        benchmark::DoNotOptimize(BuildSampleCampaigns(list, error));
    }
}
BENCHMARK(BM_BuildSampleCampaigns)->Unit(benchmark::kMillisecond)->Iterations(3);

// The generator's whole run (every part of the sample data tree), from the binary beside this one.
void BM_SampleDataGeneratorRun(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "vellgard-sampledata";
    if (!fs::exists(exe))
    {
        state.SkipWithError("vellgard-sampledata is not built beside the benchmarks");
        return;
    }
    const fs::path dir =
        fs::temp_directory_path() / std::string("vellgard-bench-data-").append(std::to_string(::getpid()));
    std::string command(1, '\'');
    command.append(exe.string()).append("' '").append(dir.string()).append("' > /dev/null");
    for (auto _ : state)
    {
        fs::remove_all(dir);
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("the generator failed");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SampleDataGeneratorRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
