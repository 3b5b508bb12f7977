// The 3-D battle frame of the sample battlefield (3,840 figures, the scene the viewer and the frame
// tests draw):
//   BM_Scene3DCpuPart*  - the CPU part alone, no context: frustum from the camera's matrices, culling
//                         of the 3,840 billboards, the sort (back to front, or by texture), and the
//                         quad and world corners of every visible billboard;
//   BM_Scene3DFrameGL   - one whole frame through the OpenGL renderer, finished (glFinish), under
//                         whatever display there is (xvfb-run gives llvmpipe). Skipped without one.
// The sample data folder is $VELLGARD_BENCH_DATA, else build/data (written by vellgard-sampledata).
#include "support/SampleBattlefieldGL.h"

#include "base/PathResolver.h"
#include "engine/3d/BillboardGeometry.h"
#include "engine/3d/Frustum.h"
#include "engine/gl/GLRenderer.h"
#include "platform/platform.h"
#include "platform/win32.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
LRESULT BenchWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Enters the sample data folder for the benchmark (the old folder comes back at the end).
class SampleFolder
{
public:
    explicit SampleFolder(benchmark::State& state) : m_Old(std::filesystem::current_path())
    {
        const char* env = std::getenv("VELLGARD_BENCH_DATA");
        const std::filesystem::path dir = env ? env : "build/data";
        std::error_code ec;
        if (!std::filesystem::exists(dir / "data" / "bttl3d" / "terrain" / "sample_altitude.bmp", ec))
        {
            state.SkipWithError("no sample data: run vellgard-sampledata build/data or set VELLGARD_BENCH_DATA");
            return;
        }
        std::filesystem::current_path(dir, ec);
        CPathResolver::Get().ClearCache();
        m_bOk = !ec;
    }
    ~SampleFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(m_Old, ec);
        CPathResolver::Get().ClearCache();
    }
    bool Ok() const { return m_bOk; }

private:
    std::filesystem::path m_Old;
    bool m_bOk = false;
};

void CpuPart(benchmark::State& state, bool sorted)
{
    SampleFolder folder(state);
    if (!folder.Ok())
        return;
    sampleview::CSampleBattleScene scene;
    std::string error;
    if (!sampleview::BuildSampleBattlefield(scene, {}, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    float projection[16];
    float view[16];
    M3D_MakePerspective(45.0, 1024.0 / 768.0, 50.0, 250000.0, projection);
    const CCamera& c = scene.m_Camera;
    M3D_MakeLookAt(c.m_Eye, c.m_Target, c.m_Up, view);
    int64_t figures = 0;
    for (auto _ : state)
    {
        CFrustum frustum;
        frustum.Extract(projection, view);
        scene.CollectVisibleBillboards(&frustum);
        if (sorted)
            scene.SortBillboardsByDepth();
        else
            scene.SortBillboardsByTexture();
        const float yaw = scene.GetYaw().GetDegrees();
        for (int32_t i = 0; i < scene.GetVisibleBillboardCount(); ++i)
        {
            CBillboardQuad quad;
            CVec3f corners[4];
            if (BB_GetQuad(*scene.GetVisibleBillboard(i), quad))
                BB_GetWorldCorners(*scene.GetVisibleBillboard(i), quad, yaw, corners);
            benchmark::DoNotOptimize(corners);
        }
        figures += scene.GetVisibleBillboardCount();
    }
    state.counters["visible"] = static_cast<double>(scene.GetVisibleBillboardCount());
    state.SetItemsProcessed(figures);
}

void BM_Scene3DCpuPartSorted(benchmark::State& state)
{
    CpuPart(state, true);
}
BENCHMARK(BM_Scene3DCpuPartSorted)->Unit(benchmark::kMicrosecond);

void BM_Scene3DCpuPartByTexture(benchmark::State& state)
{
    CpuPart(state, false);
}
BENCHMARK(BM_Scene3DCpuPartByTexture)->Unit(benchmark::kMicrosecond);

void BM_Scene3DFrameGL(benchmark::State& state)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    SampleFolder folder(state);
    if (!folder.Ok())
        return;
    setenv("VELLGARD_WINDOWED", "1", 1);
    if (!plat::Init(plat::Backend::Sdl))
    {
        state.SkipWithError("no platform layer");
        return;
    }
    {
        CGLRenderer renderer;
        if (renderer.CreateAppWindow(nullptr, SW_SHOW, BenchWndProc) != S_OK ||
            renderer.InitDisplay({24, 32, 16}, 1024, 768, false) != S_OK)
            state.SkipWithError("no OpenGL window");
        else
        {
            sampleview::CSampleBattleScene scene;
            std::string error;
            if (!sampleview::BuildSampleBattlefield(scene, sampleview::GLTextureHooks(renderer), error))
                state.SkipWithError(error.c_str());
            else
            {
                // The first frame compiles the static display lists.
                scene.PrepareForRendering();
                renderer.Render(static_cast<CDDScene*>(&scene));
                renderer.WaitForDrawing();
                for (auto _ : state)
                {
                    scene.PrepareForRendering();
                    renderer.Render(static_cast<CDDScene*>(&scene));
                    renderer.WaitForDrawing();
                    renderer.Present();
                }
                state.counters["billboards"] = renderer.GetFrameStats().nBillboardsDrawn;
                state.counters["last_ms"] = static_cast<double>(renderer.GetLastRenderTime());
            }
        }
        renderer.Shutdown();
    }
    plat::Shutdown();
}
BENCHMARK(BM_Scene3DFrameGL)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
