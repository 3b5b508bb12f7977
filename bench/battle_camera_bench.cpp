// The battle camera's picking on the sample battlefield, no context (what a mouse move over the field
// costs the battle mode):
//   BM_BattleCameraScreenToField - the screen point to the field point through the 4,608 faces of the
//                                  sample terrain (pick ray, nearest hit), for a sweep of screen points;
//   BM_BattleCameraCenterViewAt  - centring the view on a field point over the sample altitude map;
//   BM_BattleCameraPickFigure    - the figure under a screen point among the 3,840 sample figures.
// The sample data folder is $VELLGARD_BENCH_DATA, else build/data (written by vellgard-sampledata).
#include "support/SampleBattlefield.h"

#include "base/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
bool EnterSampleFolder(benchmark::State& state, std::filesystem::path& old)
{
    const char* env = std::getenv("VELLGARD_BENCH_DATA");
    const std::filesystem::path dir = env ? env : "build/data";
    std::error_code ec;
    if (!std::filesystem::exists(dir / "data" / "bttl3d" / "terrain" / "sample_altitude.bmp", ec))
    {
        state.SkipWithError("no sample data: run vellgard-sampledata build/data or set VELLGARD_BENCH_DATA");
        return false;
    }
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir, ec);
    CPathResolver::Get().ClearCache();
    return !ec;
}

void LeaveSampleFolder(const std::filesystem::path& old)
{
    std::error_code ec;
    std::filesystem::current_path(old, ec);
    CPathResolver::Get().ClearCache();
}

template <typename Body> void WithBattlefield(benchmark::State& state, Body body)
{
    std::filesystem::path old;
    if (!EnterSampleFolder(state, old))
        return;
    sampleview::CSampleBattleScene scene;
    std::string error;
    if (!sampleview::BuildSampleBattlefield(scene, {}, error))
    {
        LeaveSampleFolder(old);
        state.SkipWithError(error.c_str());
        return;
    }
    sampleview::SetUpBattleCamera(scene);
    body(scene);
    LeaveSampleFolder(old);
}

void BM_BattleCameraScreenToField(benchmark::State& state)
{
    WithBattlefield(state,
                    [&](sampleview::CSampleBattleScene& scene)
                    {
                        int i = 0;
                        for (auto _ : state)
                        {
                            const CPt2i screen(64 + (i * 37) % 896, 64 + (i * 53) % 640);
                            benchmark::DoNotOptimize(scene.ScreenToField(screen, false));
                            ++i;
                        }
                    });
}
BENCHMARK(BM_BattleCameraScreenToField)->Unit(benchmark::kMicrosecond);

void BM_BattleCameraCenterViewAt(benchmark::State& state)
{
    WithBattlefield(state,
                    [&](sampleview::CSampleBattleScene& scene)
                    {
                        int i = 0;
                        for (auto _ : state)
                        {
                            scene.CenterViewAt(CPt2i(-1500 + (i * 97) % 3000, -1500 + (i * 61) % 3000));
                            ++i;
                        }
                    });
}
BENCHMARK(BM_BattleCameraCenterViewAt)->Unit(benchmark::kMicrosecond);

void BM_BattleCameraPickFigure(benchmark::State& state)
{
    WithBattlefield(state,
                    [&](sampleview::CSampleBattleScene& scene)
                    {
                        int i = 0;
                        for (auto _ : state)
                        {
                            const CPt2i screen(64 + (i * 37) % 896, 300 + (i * 53) % 400);
                            benchmark::DoNotOptimize(scene.PickBillboardInst(screen));
                            ++i;
                        }
                    });
}
BENCHMARK(BM_BattleCameraPickFigure)->Unit(benchmark::kMicrosecond);
} // namespace
