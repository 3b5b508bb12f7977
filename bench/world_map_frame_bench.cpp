// One world map frame while the player scrolls: the view moves 30 px per frame (back and forth across
// the field, as edge scrolling does), then the frame's work and its drawing in the headless software
// pipeline, with every sprite of the largest sample campaign on the map. Argument 0: the influence
// overlay hidden; 1: shown. The counters p50_ms and p99_ms are the frame time percentiles.
// Also the world map's first ends of turn after it started (BM_WorldMapEndsOfTurnAfterStart).
#include "base/MyFile.h"
#include "base/Date.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDDialog.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/HeadlessRenderer.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "platform/platform.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"
#include "shell/WrldStartInfo.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "worldmap/DDModeWrld.h"

#include "BenchSampleFolder.h"
#include "BenchWorldMap.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

void BM_WorldMapFrameWhileScrolling(benchmark::State& state)
{
    static const SBenchSampleFolder folder("vellgard-worldmap-bench");
    SBenchWorldMap map(folder);
    CDDModeWrld* world = map.world;
    if (!world)
        state.SkipWithError(map.error);
    else
    {
        world->ShowMarkerSprite(state.range(0) != 0);
        CDDScrollScene& scene = *world->GetScrollScene();
        std::vector<double> times;
        int step = 30;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            const int before = scene.GetViewRect().left;
            scene.Scroll(step, 0);
            if (scene.GetViewRect().left == before)
                step = -step;
            GAME_Action();
            GAME_DrawScene();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                .count());
        }
        std::sort(times.begin(), times.end());
        if (!times.empty())
        {
            state.counters["p50_ms"] = times[times.size() / 2];
            state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        }
    }
}
BENCHMARK(BM_WorldMapFrameWhileScrolling)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The ends of turn of a world map that has just started, each from the click on the end-turn button to
// the player's turn (no end of turn in progress, no dialog open or queued; every dialog is closed as the
// player would close it), frames drawn in the headless pipeline with the clock moved 20 ms a frame: the
// largest sample campaign, started as a new campaign is (its world prepared, the map data from the
// sample tree's caches, the event database). CPU time of the process (getrusage, user and system), the
// start untimed. Counters: first_ms, second_ms, later_ms (the mean of turns 3 and 4), start_ms (the
// world map's start: SetCampaign to its first frame). One iteration: run it alone
// (--benchmark_filter=EndsOfTurn) so that the first end of turn is the process's first.
void BM_WorldMapEndsOfTurnAfterStart(benchmark::State& state)
{
    constexpr int kEndTurnButton = 51524;
    constexpr int kTurns = 4;
    static const SBenchSampleFolder folder("vellgard-worldmap-bench");
    const fs::path old = fs::current_path();
    if (!folder.generated || (fs::current_path(folder.path), !plat::Init(plat::Backend::Headless)))
    {
        state.SkipWithError("no sample data or no headless platform");
        return;
    }
    const auto cpuMs = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    plat::FakeClock clock;
    plat::SetClock(&clock);
    g_pRenderer = new CHeadlessRenderer();
    CDDModeWrld* world = nullptr;
    double startMs = 0;
    if (SUCCEEDED(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc)) &&
        SUCCEEDED(g_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true)) &&
        SUCCEEDED(GAME_Init(new CPrevModeData(), MODE_MENU)))
        if (CCampaignData* campaign = BENCH_LargestMapCampaign())
        {
            const double t0 = cpuMs();
            g_pCurrentMode->GetPrevModeData()->m_pModeData =
                CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_NEW_CAMPAIGN, 0, campaign);
            g_pCurrentMode->SignalModeChange(MODE_WORLD);
            GAME_Action();
            GAME_DrawScene();
            startMs = cpuMs() - t0;
            world = dynamic_cast<CDDModeWrld*>(g_pCurrentMode);
        }
    const auto settle = [&](int nMaxFrames) {
        for (int i = 0; i < nMaxFrames; ++i)
        {
            if (world->GetCurrentDialog())
                world->CallWithStreams([&] { world->CloseDialog(); });
            if (!world->IsEndTurnInProgress() && !world->GetCurrentDialog() && world->GetPopupQueue().IsEmpty())
                return true;
            clock.Advance(20);
            if (FAILED(GAME_Action()) || FAILED(GAME_DrawScene()) || g_pCurrentMode != world)
                return false;
        }
        return false;
    };
    if (!world || !world->GetScrollScene() || !settle(2000))
        state.SkipWithError("the world map did not start");
    else
    {
        std::vector<double> turns;
        for (auto _ : state)
        {
            turns.clear();
            for (int t = 0; t < kTurns; ++t)
            {
                const CDDSprite* button = world->GetScrollScene()->GetSprite(kEndTurnButton);
                if (!button)
                {
                    state.SkipWithError("no end-turn button");
                    break;
                }
                const int x = button->GetX() + button->GetWidth() / 2;
                const int y = button->GetY() + button->GetHeight() / 2;
                const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | (x & 0xFFFF));
                const int32_t monthBefore = world->GetCampaign()->GetDate().GetYear() * 12 +
                                            world->GetCampaign()->GetDate().GetMonth();
                const double t0 = cpuMs();
                GAME_WndProc(g_pRenderer->GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
                GAME_WndProc(g_pRenderer->GetWindow(), WM_LBUTTONUP, 0, at);
                // The click starts the end of turn in the frames that follow.
                for (int i = 0; i < 100 && !world->IsEndTurnInProgress(); ++i)
                {
                    clock.Advance(20);
                    GAME_Action();
                    GAME_DrawScene();
                }
                if (!settle(200000))
                {
                    state.SkipWithError("the end of turn did not come back to the player");
                    break;
                }
                turns.push_back(cpuMs() - t0);
                if (world->GetCampaign()->GetDate().GetYear() * 12 + world->GetCampaign()->GetDate().GetMonth() ==
                    monthBefore)
                {
                    state.SkipWithError("the click on the end-turn button did not end the turn");
                    break;
                }
            }
        }
        if (turns.size() == static_cast<size_t>(kTurns))
        {
            state.counters["start_ms"] = startMs;
            state.counters["first_ms"] = turns[0];
            state.counters["second_ms"] = turns[1];
            state.counters["later_ms"] = (turns[2] + turns[3]) / 2;
        }
    }
    GAME_Release();
    g_bReleasing = false;
    g_nCurrentModeId = 0;
    plat::SetClock(nullptr);
    plat::Shutdown();
    fs::current_path(old);
}
BENCHMARK(BM_WorldMapEndsOfTurnAfterStart)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
