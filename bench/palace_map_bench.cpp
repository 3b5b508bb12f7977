// The palace map's layers on the largest sample campaign: the trade routes of the nation with the most
// cities (collected over the influence map's city-to-city paths and drawn), the nation view and the
// treaty view, each painted into a layer of the map rectangle's size as the palace repaints it.
#include "BenchSampleCampaigns.h"

#include "base/MyImage.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WrldInfluenceMap.h"
#include "palace/PalaceMapLayers.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int LAYER_WIDTH = 933, LAYER_HEIGHT = 271;

// The largest sample campaign with its geography, loaded once per process; null when it cannot be.
CCampaignRunner* LoadedCampaign(benchmark::State& state)
{
    static std::unique_ptr<CCampaignRunner> runner;
    static std::string error;
    if (!runner && error.empty())
    {
        auto loaded = std::make_unique<CCampaignRunner>();
        if (!BENCH_EnterSampleTree() ||
            !loaded->Load(BENCH_SampleMasterList().c_str(), BENCH_LargestSampleCampaign(), 2026, error))
            error = "cannot load the sample campaign: " + error;
        else
        {
            CCampaignData& c = *loaded->GetCampaign();
            if (!c.GetInfluenceMap().IsInitialised())
                c.PrepareWorld(true);
            // Every market finished, so that every partner's city is a route's end.
            for (CCastle* city : c.GetCastles())
                if (city)
                    city->m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = 100;
            runner = std::move(loaded);
        }
    }
    if (!runner)
        state.SkipWithError(error.c_str());
    return runner.get();
}

std::unique_ptr<CMyImage> Layer()
{
    auto image = std::make_unique<CMyImage>();
    image->Create(LAYER_HEIGHT, LAYER_WIDTH, (LAYER_WIDTH * 3 + 3) / 4 * 4, 25);
    return image;
}

// The nation with the most cities and the ids of its cities.
std::vector<int32_t> BusiestNationsCities(CCampaignData& c, int32_t& nNation)
{
    nNation = -1;
    int nMost = -1;
    for (const CNation* nation : c.GetNations())
        if (nation && nation->GetOwnCities().GetCount() > nMost)
        {
            nMost = nation->GetOwnCities().GetCount();
            nNation = nation->GetId();
        }
    std::vector<int32_t> ids;
    for (const CCastle* city : c.GetCastles())
        if (city && city->GetOwnerNationId() == nNation)
            ids.push_back(city->GetId());
    return ids;
}

// The routes of one nation's cities to its own and its trade partners' markets, collected and drawn.
void BM_PalaceDrawTradeRoutes(benchmark::State& state)
{
    CCampaignRunner* runner = LoadedCampaign(state);
    if (!runner)
        return;
    CCampaignData& c = *runner->GetCampaign();
    int32_t nNation = -1;
    const std::vector<int32_t> starts = BusiestNationsCities(c, nNation);
    // Trade with every other nation, so that the routes span the map.
    CNation* nation = c.GetNations().FindById(nNation);
    for (const CNation* other : c.GetNations())
        if (nation && other && other != nation)
            nation->GetTradeTreaties().Insert(other->GetId());
    auto layer = Layer();
    size_t nSegments = 0;
    for (auto _ : state)
    {
        layer->Clear();
        const std::vector<SPalaceRouteSegment> segments = PALACE_CollectTradeRoutes(c, starts);
        PALACE_DrawTradeRoutes(c, segments, *layer);
        nSegments = segments.size();
        benchmark::DoNotOptimize(layer->GetPixels());
    }
    state.counters["cities"] = static_cast<double>(starts.size());
    state.counters["segments"] = static_cast<double>(nSegments);
}
BENCHMARK(BM_PalaceDrawTradeRoutes)->Unit(benchmark::kMillisecond);

void BM_PalaceDrawNationMap(benchmark::State& state)
{
    CCampaignRunner* runner = LoadedCampaign(state);
    if (!runner)
        return;
    CCampaignData& c = *runner->GetCampaign();
    auto layer = Layer();
    const PalaceNationColour colour = [](int32_t n) { return n < 0 ? 0u : 0x102030u * static_cast<uint32_t>(n + 1); };
    for (auto _ : state)
    {
        PALACE_DrawNationMap(c, colour, *layer);
        benchmark::DoNotOptimize(layer->GetPixels());
    }
    state.counters["cells"] = static_cast<double>(c.GetInfluenceMap().GetCellCount());
}
BENCHMARK(BM_PalaceDrawNationMap)->Unit(benchmark::kMillisecond);

void BM_PalaceDrawTreatyMap(benchmark::State& state)
{
    CCampaignRunner* runner = LoadedCampaign(state);
    if (!runner)
        return;
    CCampaignData& c = *runner->GetCampaign();
    auto layer = Layer();
    const int32_t nPlayer = c.GetPlayerNationId();
    for (auto _ : state)
    {
        PALACE_DrawTreatyMap(c, nPlayer, *layer);
        benchmark::DoNotOptimize(layer->GetPixels());
    }
}
BENCHMARK(BM_PalaceDrawTreatyMap)->Unit(benchmark::kMillisecond);
} // namespace
