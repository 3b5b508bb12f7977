// The 3-D battle mode's frame with its view: one simulated frame of the runner's "four-armies" battle
// (3,840 figures, two allied armies a side, computer players) followed by the view's CPU part
// (CBattle3DView::Update: every figure's billboard, the division markers, terrain objects, projectile
// billboards from their pool, precipitation, the mini-map dots), as the mode runs one frame per call.
// The scene is the battle scene without a renderer (no GPU): the figure types carry their sheets'
// rows and columns, so the row and column choice is the game's. Fixed seed 1; the first 600 frames,
// set up again outside the timing. Counters: p50 and p99 of the whole (frame + view) in microseconds,
// and of the view alone, by the wall clock; and the same in this thread's processor time (cpu_*: on a
// loaded machine the wall clock's p99 counts the time other processes held the core).
//
// BM_Battle3DModeFrameWithDust: the same battle with the weather's dust on and drawn as the game draws
// it: the mode's billboard types read from the sample pictures (BATTLE_LoadImageSets, no renderer), so the
// view places every dust cloud's billboard, and after the view the renderer's processor work on the
// billboards (frustum cull from a camera 3,000 up and 3,000 back over the field's middle looking at
// it, the depth sort and every quad's corners), as the 3 ms a frame holds it. Counters as above, plus
// the live dust clouds and the dust billboards shown per frame (means) and the billboards drawn.
#include "BenchSampleCampaigns.h"
#include "battle/BattleRunner.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "battlemode/Battle3DView.h"
#include "battlemode/BattleImageSets.h"
#include "battlemode/BattleImageTables.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/3d/BillboardGeometry.h"
#include "engine/3d/Frustum.h"
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kFrames = 600;

struct SViewedBattle
{
    CBattleRunner runner;
    C3DScrollScene scene;
    std::unique_ptr<CBattle3DView> view;
};

std::unique_ptr<SViewedBattle> MakeViewedBattle(benchmark::State& state, bool bDust = false)
{
    if (!BENCH_EnterSampleTree())
    {
        state.SkipWithError("the sample data could not be written");
        return nullptr;
    }
    auto battle = std::make_unique<SViewedBattle>();
    std::string strError;
    if (battle->runner.SetUp(CBattleRunner::SCENARIO_FOUR_ARMIES, 1, strError) != BATTLE_RUNNER_DONE)
    {
        state.SkipWithError(strError.c_str());
        return nullptr;
    }
    battle->view = std::make_unique<CBattle3DView>(battle->scene, battle->runner.GetSession(),
                                                   std::array<int32_t, 4>{0, 1, 2, 3});
    if (bDust)
    {
        // Every type the mode loads, from the sample pictures (cells and anchors), without textures.
        BATTLE_LoadImageSets(battle->scene, battle->runner.GetSession(), *battle->view, {});
        battle->view->BuildBillboards();
        battle->runner.GetSession().SetView(battle->view.get());
        return battle;
    }
    for (const CUnit* unit : battle->runner.GetSession().GetBattlefield().GetUnits())
    {
        const int32_t nType = battle->view->GetUnitBillboardType(*unit);
        if (nType < 0 || battle->scene.FindBillboard(nType))
            continue;
        const SBattleBillboardDesc desc = BATTLE_GetBillboardDesc(nType + BATTLE_UNIT_SHEET_FIRST);
        CBillboard* type = battle->scene.NewBillboard(nType, desc.nFirstTextureId, 1);
        type->m_nRows = desc.nRows;
        type->m_nColumns = desc.nColumns;
    }
    battle->scene.NewBillboard(BATTLE_BB_PROJECTILE, BATTLE_BB_PROJECTILE * BATTLE_TEXTURE_IDS_PER_TYPE, 1);
    battle->view->BuildBillboards();
    battle->runner.GetSession().SetView(battle->view.get());
    return battle;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// The times of the frames of a run: each frame's whole (the simulation and the view's work after it) and
// the view's part, on the wall clock and in the thread's processor time.
struct SFrameTimes
{
    std::vector<double> whole;
    std::vector<double> viewOnly;
    std::vector<double> wholeCpu;
    std::vector<double> viewCpu;

    // Runs and times one frame of the session, then `viewWork`.
    template <class F> void Time(CBattleSession& session, F&& viewWork)
    {
        const double dCpuStart = plat::ThreadProcessorMicros();
        const auto start = std::chrono::steady_clock::now();
        session.RunFrame();
        const auto simulated = std::chrono::steady_clock::now();
        const double dCpuSimulated = plat::ThreadProcessorMicros();
        viewWork();
        const auto end = std::chrono::steady_clock::now();
        const double dCpuEnd = plat::ThreadProcessorMicros();
        wholeCpu.push_back(dCpuEnd - dCpuStart);
        viewCpu.push_back(dCpuEnd - dCpuSimulated);
        whole.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        viewOnly.push_back(std::chrono::duration<double, std::micro>(end - simulated).count());
    }

    void Report(benchmark::State& state) const
    {
        state.counters["p50_us"] = Percentile(whole, 0.50);
        state.counters["p99_us"] = Percentile(whole, 0.99);
        state.counters["view_p50_us"] = Percentile(viewOnly, 0.50);
        state.counters["view_p99_us"] = Percentile(viewOnly, 0.99);
        state.counters["cpu_p50_us"] = Percentile(wholeCpu, 0.50);
        state.counters["cpu_p99_us"] = Percentile(wholeCpu, 0.99);
        state.counters["cpu_view_p50_us"] = Percentile(viewCpu, 0.50);
        state.counters["cpu_view_p99_us"] = Percentile(viewCpu, 0.99);
    }
};

void BM_Battle3DModeFrameWithView(benchmark::State& state)
{
    auto battle = MakeViewedBattle(state);
    if (!battle)
        return;
    SFrameTimes times;
    int nFrame = 0;
    for (auto _ : state)
    {
        if (nFrame >= kFrames)
        {
            state.PauseTiming();
            battle = MakeViewedBattle(state);
            nFrame = 0;
            state.ResumeTiming();
            if (!battle)
                return;
        }
        times.Time(battle->runner.GetSession(), [&] { battle->view->Update(static_cast<uint32_t>(nFrame * 100)); });
        ++nFrame;
    }
    if (times.whole.empty())
        return;
    state.counters["figures"] = static_cast<double>(battle->runner.GetSession().GetBattlefield().GetUnits().GetSize());
    times.Report(state);
}
BENCHMARK(BM_Battle3DModeFrameWithView)->Unit(benchmark::kMillisecond)->Iterations(1200);

// The renderer's processor work on the scene's billboards before its GL calls: cull, depth sort, quads.
int32_t CollectAndSortBillboards(C3DScrollScene& scene, const float projection[16], const float view[16])
{
    CFrustum frustum;
    frustum.Extract(projection, view);
    scene.CollectVisibleBillboards(&frustum);
    scene.SortBillboardsByDepth();
    const float fYaw = scene.GetYaw().GetDegrees();
    for (int32_t i = 0; i < scene.GetVisibleBillboardCount(); ++i)
    {
        CBillboardQuad quad;
        CVec3f corners[4];
        if (BB_GetQuad(*scene.GetVisibleBillboard(i), quad))
            BB_GetWorldCorners(*scene.GetVisibleBillboard(i), quad, fYaw, corners);
        benchmark::DoNotOptimize(corners);
    }
    return scene.GetVisibleBillboardCount();
}

void BM_Battle3DModeFrameWithDust(benchmark::State& state)
{
    auto battle = MakeViewedBattle(state, true);
    if (!battle)
        return;
    SFrameTimes times;
    double dClouds = 0.0;
    double dShown = 0.0;
    double dDrawn = 0.0;
    float projection[16];
    float look[16];
    M3D_MakePerspective(45.0, 1024.0 / 768.0, 50.0, 250000.0, projection);
    int nFrame = 0;
    for (auto _ : state)
    {
        if (nFrame >= kFrames)
        {
            state.PauseTiming();
            battle = MakeViewedBattle(state, true);
            nFrame = 0;
            state.ResumeTiming();
            if (!battle)
                return;
        }
        const CBattlefield& field = battle->runner.GetSession().GetBattlefield();
        const CRect& rect = battle->scene.GetFieldRectInt();
        const CVec3f target(static_cast<float>(rect.left + field.GetWidth() / 2), 0.0f,
                            static_cast<float>(rect.top + field.GetHeight() / 2));
        M3D_MakeLookAt(target + CVec3f(0.0f, 3000.0f, 3000.0f), target, CVec3f(0.0f, 1.0f, -1.0f), look);
        int32_t nDrawn = 0;
        times.Time(battle->runner.GetSession(),
                   [&]
                   {
                       battle->view->Update(static_cast<uint32_t>(nFrame * 100));
                       nDrawn = CollectAndSortBillboards(battle->scene, projection, look);
                   });
        dClouds += static_cast<double>(battle->runner.GetSession().GetWeather().GetAreaObjects().size());
        dShown += static_cast<double>(battle->view->GetDustBillboards().size());
        dDrawn += static_cast<double>(nDrawn);
        ++nFrame;
    }
    if (times.whole.empty())
        return;
    const double dFrames = static_cast<double>(times.whole.size());
    state.counters["figures"] =
        static_cast<double>(battle->runner.GetSession().GetBattlefield().GetUnits().GetSize());
    state.counters["dust_clouds"] = dClouds / dFrames;
    state.counters["dust_shown"] = dShown / dFrames;
    state.counters["billboards_drawn"] = dDrawn / dFrames;
    times.Report(state);
}
BENCHMARK(BM_Battle3DModeFrameWithDust)->Unit(benchmark::kMillisecond)->Iterations(1200);
} // namespace
