// Presenting a full 1024 x 768 2-D frame: filling the screen image and handing it to the display.
// The headless part always runs; the OpenGL part is registered only when a display is available
// (run under xvfb-run, or on a desktop).
#include "base/MyImage.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Scene.h"
#include "engine/gl/GLRenderer.h"
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
class StaticScene : public CDDScene
{
public:
    int GetSceneType() const override { return DDSCENE_STATIC; }
};

LRESULT BenchWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A colour per frame that is not grey, so that every fill writes byte by byte.
COLORREF FrameColour(int64_t frame)
{
    return static_cast<COLORREF>(0x102030 + (frame & 0x3F) * 0x010203);
}

void BM_HeadlessFrame(benchmark::State& state)
{
    if (!plat::Init(plat::Backend::Headless))
    {
        state.SkipWithError("the headless platform could not start");
        return;
    }
    {
        CHeadlessRenderer renderer;
        if (FAILED(renderer.CreateAppWindow(nullptr, SW_SHOW, BenchWndProc)) ||
            FAILED(renderer.InitDisplay({24, 32, 16}, 1024, 768, true)))
        {
            state.SkipWithError("no headless display");
        }
        else
        {
            StaticScene scene;
            int64_t frame = 0;
            for (auto _ : state)
            {
                renderer.Clear(FrameColour(frame++));
                renderer.RenderScene(&scene);
            }
            state.SetBytesProcessed(state.iterations() * 1024 * 768 * 3);
        }
    }
    plat::Shutdown();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond);

// The OpenGL renderer on a plain 1024 x 768 window; `present` adds the buffer swap to the upload.
void GLFrame(benchmark::State& state, bool present)
{
    setenv("VELLGARD_WINDOWED", "1", 1);
    if (!plat::Init(plat::Backend::Sdl))
    {
        state.SkipWithError(plat::LastError());
        return;
    }
    {
        CGLRenderer renderer;
        if (FAILED(renderer.CreateAppWindow(nullptr, SW_SHOW, BenchWndProc)) ||
            FAILED(renderer.InitDisplay({24, 32, 16}, 1024, 768, true)))
        {
            state.SkipWithError("no OpenGL display");
        }
        else
        {
            StaticScene scene;
            CMyImage* screen = renderer.GetScreenImage();
            for (int y = 0; y < screen->GetHeight(); ++y)
                for (int x = 0; x < screen->GetWidth(); ++x)
                    screen->SetPixel(x, y, static_cast<uint32_t>((x * 7) ^ (y * 13)) & 0xFFFFFF);
            renderer.Render(&scene);
            for (auto _ : state)
            {
                if (present)
                    renderer.Present();
                else
                    renderer.UploadScreenImage();
                renderer.WaitForDrawing();
            }
            state.SetBytesProcessed(state.iterations() * 1024 * 768 * 3);
        }
        renderer.Shutdown();
    }
    plat::Shutdown();
}

void BM_GLUploadFrame(benchmark::State& state)
{
    GLFrame(state, false);
}

void BM_GLPresentFrame(benchmark::State& state)
{
    GLFrame(state, true);
}

// Without a display the OpenGL benchmarks are left out rather than failed.
const bool g_bGLRegistered = []
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        return false;
    benchmark::RegisterBenchmark("BM_GLUploadFrame", BM_GLUploadFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GLPresentFrame", BM_GLPresentFrame)->Unit(benchmark::kMillisecond);
    return true;
}();
} // namespace
