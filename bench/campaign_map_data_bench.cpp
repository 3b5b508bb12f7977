// The campaign map's data set-up on the world's full grid (576 x 167 cells): a cold start (no cache:
// waypoints, both highway graphs and nearest-vertex tables, every city's cost flood are computed and
// written) and a warm start (every cache read). The map is painted here: land with three mountain
// ridges (each with a pass), a black lake, sea in the east and along the south, harbours beside the
// coast, 16 cities, and highway vertices every 32 cells over land and sea. Each step's time is reported
// as a counter (milliseconds), with the grid searches and floods the set-up ran.
#include "base/MyImage.h"
#include "base/NearbyVertexTable.h"
#include "base/PathMapInformation.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldMapData.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int W = 576;
constexpr int H = 167;

constexpr uint32_t Packed(uint32_t r, uint32_t g, uint32_t b)
{
    return b << 16 | g << 8 | r;
}

bool IsSea(int x, int y)
{
    return x >= 470 || y >= 150;
}

uint32_t ColourAt(int x, int y)
{
    if (IsSea(x, y))
        return Packed(0, 84, 166);
    if ((x == 469 || y == 149) && (x + y) % 37 == 0)
        return Packed(255, 162, 0); // harbour
    if ((x == 120 || x == 250 || x == 380) && (y < 70 || y > 80))
        return Packed(117, 76, 36); // ridge with a pass
    if (x >= 300 && x < 320 && y >= 20 && y < 40)
        return 0; // black lake
    return y < 55 ? Packed(163, 211, 156) : Packed(25, 123, 48);
}

void SavePicture(const fs::path& path, bool (*vertex)(int, int), uint32_t (*colour)(int, int))
{
    CMyImage image;
    image.Create(H, W, W * 3, 25);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.SetPixel(x, y, colour ? colour(x, y) : (vertex(x, y) ? 0xFFFFFFu : 0u));
    if (FAILED(image.Save(path.c_str())))
        std::abort();
}

fs::path MakeFolder()
{
    const fs::path dir = fs::temp_directory_path() / ("vellgard_mapdata_bench_" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path data = dir / "data" / "wrld" / "CampaignLong";
    fs::create_directories(data);
    SavePicture(data / "wrld_data_BigLandPathmap15.bmp", nullptr, ColourAt);
    SavePicture(
        data / "wrld_data_BigLandHighwaymap15Land.bmp",
        [](int x, int y) { return x % 32 == 5 && y % 32 == 5 && !IsSea(x, y) && ColourAt(x, y) != 0; },
        nullptr);
    SavePicture(
        data / "wrld_data_BigLandHighwaymap15Sea.bmp",
        [](int x, int y) { return (x % 32 == 21 || x == 480) && y % 32 == 21 && IsSea(x, y); }, nullptr);
    return dir;
}

std::unique_ptr<CCampaignData> MakeCampaign()
{
    auto c = std::make_unique<CCampaignData>(901);
    for (CPathMapInformation* p : {&c->GetLandPathMap(), &c->GetSeaPathMap()})
    {
        p->Init(8640, 2505, 15, 15, 2, true, 16, "");
        p->GetNearbyVertexTable().Init(*p);
    }
    for (int i = 0; i < 16; ++i)
    {
        auto* city = new CCastle();
        city->SetId(i + 1);
        city->SetCampaign(c.get());
        city->m_Position = CPt2i((15 + (i % 8) * 56) * 15 + 7, (20 + (i / 8) * 90) * 15 + 7);
        c->GetCastles().Add(city);
    }
    return c;
}

void Report(benchmark::State& state, const SWorldMapDataCounts& n)
{
    state.counters["pathfinder_ms"] = n.dPathfinderMs;
    state.counters["highway_land_ms"] = n.dHighwayLandMs;
    state.counters["highway_sea_ms"] = n.dHighwaySeaMs;
    state.counters["infmap_ms"] = n.dInfMapMs;
    state.counters["terrain_ms"] = n.dTerrainMs;
    state.counters["misc_ms"] = n.dMiscMs;
    state.counters["findpath"] = static_cast<double>(n.nFindPathCalls);
    state.counters["floods"] = static_cast<double>(n.nFloodCostsCalls);
}

// Sets up the map data of a new campaign in every iteration. A cold start first removes the caches (all
// of the map's folder but its pictures), so each set-up computes and writes them; a warm start reads the
// caches an untimed first set-up wrote.
void RunMapDataSetUps(benchmark::State& state, bool bCold)
{
    WLIB_SetLogThreshold(UINT_MAX);
    const fs::path dir = MakeFolder();
    SWorldMapDataCounts counts;
    if (!bCold)
    {
        auto c = MakeCampaign();
        std::string error;
        SetUpWorldMapData(*c, dir.string(), {}, &error, &counts);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        if (bCold)
            for (const auto& e : fs::directory_iterator(dir / "data" / "wrld" / "CampaignLong"))
                if (e.path().extension() != ".bmp")
                    fs::remove(e.path());
        auto c = MakeCampaign();
        state.ResumeTiming();
        std::string error;
        if (!SetUpWorldMapData(*c, dir.string(), {}, &error, &counts))
            state.SkipWithError(error.c_str());
    }
    Report(state, counts);
    fs::remove_all(dir);
}

void BM_MapDataColdStart(benchmark::State& state)
{
    RunMapDataSetUps(state, true);
}
BENCHMARK(BM_MapDataColdStart)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MapDataWarmStart(benchmark::State& state)
{
    RunMapDataSetUps(state, false);
}
BENCHMARK(BM_MapDataWarmStart)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
