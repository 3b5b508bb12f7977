// World army routes on the sample world (the largest sample campaign, its map data set up from the
// sample tree's caches): planning a route for every army of the campaign to every city, one turn's
// walking of every army along such a route, and whole turns of the runner with armies moving against
// the same turns with them standing still; the cities within an army's reach, read from the influence
// map's per-cell table or asked of every city.
#include "BenchSampleCampaigns.h"

#include "base/PathMapInformation.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "campaign/WorldMapData.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The game folder of the benchmark's sample tree.
std::string BenchGameFolder()
{
    return std::filesystem::path(BENCH_SampleMasterList()).parent_path().parent_path().parent_path().string();
}

// The largest sample campaign in a runner, with the map's data (and, with bPrepare, every army's reach
// and supply path).
std::unique_ptr<CCampaignRunner> LoadWithMapData(benchmark::State& state, bool bPrepare = true)
{
    auto runner = std::make_unique<CCampaignRunner>();
    std::string error;
    if (BENCH_SampleMasterList().empty() ||
        !runner->Load(BENCH_SampleMasterList().c_str(), BENCH_LargestSampleCampaign(), 2026, error) ||
        !SetUpWorldMapData(*runner->GetCampaign(), BenchGameFolder(), {}, &error))
    {
        state.SkipWithError(("cannot load the sample campaign: " + error).c_str());
        return nullptr;
    }
    if (bPrepare)
        CWorldArmyRoutes(*runner->GetCampaign()).PrepareArmies();
    return runner;
}

// A route for every land army to every city of the campaign (the reach map, a bounded search, the
// highway's legs as each target needs).
void BM_ArmyRoutesPlanEveryArmyToEveryCity(benchmark::State& state)
{
    std::unique_ptr<CCampaignRunner> runner = LoadWithMapData(state);
    if (!runner)
        return;
    CCampaignData& c = *runner->GetCampaign();
    CWorldArmyRoutes routes(c);
    int64_t nPlans = 0, nFound = 0;
    for (auto _ : state)
        for (CWorldArmy* pArmy : c.GetWorldArmies())
        {
            if (pArmy->m_nKind != CWorldArmy::KIND_LAND)
                continue;
            for (const CCastle* pCity : c.GetCastles())
            {
                pArmy->m_WorkingRoute.Clear();
                nFound += routes.FindArmyRoute(*pArmy, pCity->GetPosition(), false, true) ? 1 : 0;
                ++nPlans;
            }
        }
    state.counters["plans/s"] = benchmark::Counter(static_cast<double>(nPlans), benchmark::Counter::kIsRate);
    state.counters["found"] = benchmark::Counter(static_cast<double>(nFound) / static_cast<double>(nPlans));
}
BENCHMARK(BM_ArmyRoutesPlanEveryArmyToEveryCity)->Unit(benchmark::kMillisecond);

// One turn's walking: every land army, its points refilled, walks its route towards the city farthest
// along the city list from its own until the points are spent, and finishes its move (reach flood and
// supply path). The positions and routes are put back between iterations (not timed).
void BM_ArmyRoutesOneTurnsWalking(benchmark::State& state)
{
    std::unique_ptr<CCampaignRunner> runner = LoadWithMapData(state);
    if (!runner)
        return;
    CCampaignData& c = *runner->GetCampaign();
    CWorldArmyRoutes routes(c);
    struct SStart
    {
        CWorldArmy* pArmy;
        CPt2i position;
        CPt2iList route;
    };
    std::vector<SStart> starts;
    std::vector<const CCastle*> cities(c.GetCastles().begin(), c.GetCastles().end());
    size_t k = 0;
    for (CWorldArmy* pArmy : c.GetWorldArmies())
    {
        if (pArmy->m_nKind != CWorldArmy::KIND_LAND)
            continue;
        const CCastle* pTarget = cities[(k++ * 7 + cities.size() / 2) % cities.size()];
        pArmy->m_WorkingRoute.Clear();
        routes.FindArmyRoute(*pArmy, pTarget->GetPosition(), true, false);
        starts.push_back({pArmy, pArmy->GetPosition(), pArmy->m_RemainingRoute});
    }
    int64_t nSteps = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (SStart& s : starts)
        {
            c.RemoveArmyFromCell(s.pArmy, -1);
            s.pArmy->SetPosition(s.position);
            c.AddArmyToCell(s.pArmy, -1);
            s.pArmy->m_RemainingRoute = s.route;
            s.pArmy->m_dMovementPoints = s.pArmy->m_dMovementPerTurn;
        }
        state.ResumeTiming();
        for (SStart& s : starts)
        {
            while (!routes.StepArmy(*s.pArmy).bArrived)
                ++nSteps;
            routes.FinishMove(*s.pArmy);
        }
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(nSteps) / static_cast<double>(state.iterations()));
    state.counters["armies"] = static_cast<double>(starts.size());
}
BENCHMARK(BM_ArmyRoutesOneTurnsWalking)->Unit(benchmark::kMillisecond);

// Twelve whole turns of the runner (observer mode, three steps each) with armies moving (arg 1) or
// standing (arg 0), on the map's data in both.
void BM_CampaignTurnsWithArmyMovement(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<CCampaignRunner> runner = LoadWithMapData(state, false);
        if (!runner)
            return;
        runner->SetStepsPerTurn(3);
        runner->SetObserverMode();
        runner->SetHashEachTurn(false);
        runner->SetArmyMovement(state.range(0) != 0);
        state.ResumeTiming();
        for (int t = 0; t < 12; ++t)
        {
            SCampaignTurnReport report;
            std::string error;
            if (!runner->RunTurn(report, error))
            {
                state.SkipWithError(error.c_str());
                return;
            }
        }
    }
}
BENCHMARK(BM_CampaignTurnsWithArmyMovement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The cities within move cost 600 of one army standing, in turn, at 25 points around each city of the
// generated 240-city campaign (6,000 points, a cell's width apart): arg 1 the reach index's answer
// (found again at every move, from the influence map's per-cell table), arg 0 every city's move cost
// asked at the point (the walk the index did before). The items are points; table_bytes is what the
// per-cell table holds.
void BM_ArmyCitiesNearAfterEveryMove(benchmark::State& state)
{
    CCampaignRunner runner;
    std::string error;
    if (!runner.Generate(240, 40, 2026, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    CCampaignData& c = *runner.GetCampaign();
    CWorldArmy* pArmy = *c.GetWorldArmies().begin();
    const CPt2i cell = c.GetInfluenceMap().GetGrid()->CellToWorld(CPt2i(1, 1)) -
                       c.GetInfluenceMap().GetGrid()->CellToWorld(CPt2i(0, 0));
    std::vector<CPt2i> points;
    for (const CCastle* pCity : c.GetCastles())
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                points.push_back(CPt2i(pCity->GetPosition().x + dx * cell.x, pCity->GetPosition().y + dy * cell.y));
    CArmyReachIndex& reach = c.GetArmyReach();
    CArmyReachIndex::CScope scope(reach);
    const bool bIndex = state.range(0) != 0;
    int64_t nCities = 0;
    std::vector<CCastle*> walked;
    for (auto _ : state)
        for (const CPt2i& pt : points)
        {
            if (bIndex)
            {
                pArmy->SetPosition(pt);
                nCities += static_cast<int64_t>(reach.GetCitiesNear(*pArmy)->size());
                continue;
            }
            walked.clear();
            for (CCastle* pCity : c.GetCastles())
                if (pCity->GetMoveCost(pt) <= CArmyReachIndex::MAX_MOVE_COST)
                    walked.push_back(pCity);
            nCities += static_cast<int64_t>(walked.size());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
    state.counters["cities"] = benchmark::Counter(static_cast<double>(nCities), benchmark::Counter::kAvgIterations);
    // The memory of the per-cell table and the cities' cells within its bound.
    state.counters["table_bytes"] = static_cast<double>(c.GetInfluenceMap().GetCellReachBytes());
}
BENCHMARK(BM_ArmyCitiesNearAfterEveryMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
