// vellgard-sceneview: shows the sample battlefield with the OpenGL 3-D frame before the battle mode
// exists. Test support, not part of the game. Run inside a sample-data game folder:
//
//   vellgard-sceneview [--frames N] [--screenshot FILE.bmp] [--unsorted] [--fixed]
//                      [--battle SCENARIO [--speed N] [--seed N]]
//
// Without --frames the view runs until the window is closed; with it, N frames are drawn, the last one
// is saved when a screenshot is asked for, and the program ends. --unsorted draws the billboards grouped
// by texture instead of back to front. --fixed keeps the builder's camera (the frame tests' view) and
// ignores input; otherwise the battle camera steers with mouse and keys (BattleCameraControl.h; the
// docs/tools.md lists them). Escape, closing the window or Alt+X ends the viewer. The two armies of the sample
// field (its two western and its two eastern blocks) are tinted in two player colours, red and blue.
//
// --battle SCENARIO runs a battle of the headless runner's scenarios ("walk": twenty figures marching to
// their slots, one army in red; "duel", "lines", "four-armies": whole battles, the two sides in red and
// blue, seen from the east so that both are in view) instead of showing the standing figures: one simulated frame per drawn frame, or N with
// --speed N, from the seed of --seed (1 by default), with the runner's checks after every frame; its
// figures are drawn from their unit sheets where they stand, with their facing and animation frame
// (BattleFigures.h). The viewer prints the battle's report at the end, and stops with exit code 3 when
// an invariant breaks.
#include "BattleFigures.h"
#include "SceneView.h"

#include "battlemode/BattleCameraControl.h"
#include "support/SampleBattlefieldGL.h"

#include "base/wlib_sys.h"
#include "engine/gl/GLRenderer.h"
#include "platform/platform.h"
#include "platform/win32.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
sceneview::CViewInput* g_pInput = nullptr;

LRESULT ViewWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_pInput)
        g_pInput->HandleMessage(message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: vellgard-sceneview [--frames N] [--screenshot FILE.bmp] [--unsorted] [--fixed]\n"
                 "                          [--battle SCENARIO [--speed N] [--seed N]]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    // Run inside a game folder, whose result.txt is the game's: a log only when VELLGARD_LOG_LEVEL asks.
    if (!std::getenv("VELLGARD_LOG_LEVEL"))
        WLIB_SetLogThreshold(UINT_MAX);
    int frames = -1;
    std::string screenshot;
    bool unsorted = false;
    bool fixed = false;
    std::string battle;
    int speed = 1;
    long seed = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--unsorted") == 0)
            unsorted = true;
        else if (std::strcmp(argv[i], "--fixed") == 0)
            fixed = true;
        else if (std::strcmp(argv[i], "--battle") == 0 && i + 1 < argc)
            battle = argv[++i];
        else if (std::strcmp(argv[i], "--speed") == 0 && i + 1 < argc)
            speed = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::atol(argv[++i]);
        else
            return Usage();
    }
    if (frames == 0 || frames < -1 || speed < 1 || speed > 1000 || seed < 0 || seed > 0xFFFFFFFFL ||
        (!battle.empty() && !CBattleRunner::IsScenario(battle)))
        return Usage();

    if (!plat::Init(plat::Backend::Sdl))
    {
        std::fprintf(stderr, "vellgard-sceneview: %s\n", plat::LastError());
        return 1;
    }
    int rc = 0;
    {
        CGLRenderer renderer;
        if (renderer.CreateAppWindow(nullptr, SW_SHOW, ViewWndProc) != S_OK ||
            renderer.InitDisplay({24, 32, 16}, 1024, 768, false) != S_OK)
        {
            std::fprintf(stderr, "vellgard-sceneview: no OpenGL window: %s\n", plat::LastError());
            plat::Shutdown();
            return 1;
        }
        renderer.SetSortedBillboards(!unsorted);
        sampleview::CSampleBattleScene scene;
        std::string error;
        if (!sampleview::BuildSampleBattlefield(scene, sampleview::GLTextureHooks(renderer), error))
        {
            std::fprintf(stderr, "vellgard-sceneview: %s\n", error.c_str());
            renderer.Shutdown();
            plat::Shutdown();
            return 1;
        }
        sceneview::TintArmies(scene);
        sceneview::CBattleFigures figures;
        if (!battle.empty() && !figures.Build(scene, sampleview::GLTextureHooks(renderer), battle,
                                              static_cast<uint32_t>(seed), error))
        {
            std::fprintf(stderr, "vellgard-sceneview: %s\n", error.c_str());
            renderer.Shutdown();
            plat::Shutdown();
            return 1;
        }
        CBattleCameraControl control(scene);
        if (!fixed)
        {
            sampleview::SetUpBattleCamera(scene);
            if (!battle.empty())
            {
                // Over the figures: close over a small group; a whole battle from the side, far enough
                // out to see both sides.
                scene.SetYaw(COrientation::FromDegrees(figures.GetViewYaw()));
                scene.SetZoom(figures.GetViewZoom(), false);
                scene.CenterViewAt(figures.GetViewPoint());
            }
        }
        sceneview::CViewInput input(fixed ? nullptr : &control);
        g_pInput = &input;
        for (int frame = 0; frames < 0 || frame < frames; ++frame)
        {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                if (TranslateAcceleratorA(renderer.GetWindow(), renderer.GetAccelerators(), &msg))
                    continue; // Alt+X
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (input.IsQuitRequested())
                break;
            if (!fixed)
                control.ScrollStep(GetTickCount());
            if (!battle.empty())
            {
                std::string broken;
                if (!figures.Step(scene, speed, broken))
                {
                    figures.PrintState();
                    std::fprintf(stderr, "vellgard-sceneview: %s\n", broken.c_str());
                    rc = 3;
                    break;
                }
            }
            scene.PrepareForRendering();
            renderer.Render(static_cast<CDDScene*>(&scene));
            if (frame == frames - 1 && !screenshot.empty())
            {
                CMyImage picture;
                if (!sampleview::ReadFrame(picture) || FAILED(picture.Save(screenshot.c_str())))
                {
                    std::fprintf(stderr, "vellgard-sceneview: cannot save %s\n", screenshot.c_str());
                    rc = 1;
                }
            }
            renderer.Present();
        }
        g_pInput = nullptr;
        if (!battle.empty())
            figures.PrintState();
        std::printf(
            "last frame: %u ms, %d billboards drawn; camera at (%d, %d), zoom %d, pitch %.1f, yaw %.1f\n",
            static_cast<unsigned>(renderer.GetLastRenderTime()), renderer.GetFrameStats().nBillboardsDrawn,
            scene.GetCameraPosition().x, scene.GetCameraPosition().y, scene.GetZoom(), scene.GetPitch(),
            scene.GetYaw().GetDegrees());
        renderer.Shutdown();
    }
    plat::Shutdown();
    return rc;
}
