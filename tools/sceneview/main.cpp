// vellgard-sceneview: shows the sample battlefield with the OpenGL 3-D frame before the battle mode
// exists. Test support, not part of the game. Run inside a sample-data game folder:
//
//   vellgard-sceneview [--frames N] [--screenshot FILE.bmp] [--unsorted]
//
// Without --frames the view runs until the window is closed (arrow keys turn and move the camera);
// with it, N frames are drawn, the last one is saved when a screenshot is asked for, and the program
// ends. --unsorted draws the billboards grouped by texture instead of back to front.
#include "SampleBattlefieldGL.h"

#include "base/wlib_sys.h"
#include "engine/gl/GLRenderer.h"
#include "platform/platform.h"
#include "platform/win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
bool g_bQuit = false;
int g_nKey = 0;

LRESULT ViewWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE || message == WM_DESTROY)
        g_bQuit = true;
    else if (message == WM_KEYDOWN)
        g_nKey = static_cast<int>(wParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int Usage()
{
    std::fprintf(stderr, "usage: vellgard-sceneview [--frames N] [--screenshot FILE.bmp] [--unsorted]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    int frames = -1;
    std::string screenshot;
    bool unsorted = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--unsorted") == 0)
            unsorted = true;
        else
            return Usage();
    }
    if (frames == 0 || frames < -1)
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
        for (int frame = 0; frames < 0 || frame < frames; ++frame)
        {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (g_bQuit)
                break;
            if (g_nKey)
            {
                CCamera& c = scene.m_Camera;
                if (g_nKey == VK_LEFT || g_nKey == VK_RIGHT)
                {
                    const float yaw = scene.GetYaw().GetDegrees() + (g_nKey == VK_LEFT ? -5.0f : 5.0f);
                    scene.SetYaw(COrientation::FromDegrees(yaw));
                    const float r = std::hypot(c.m_Eye.x - c.m_Target.x, c.m_Eye.z - c.m_Target.z);
                    const float a = yaw * 3.14159265f / 180.0f;
                    c.m_Eye.x = c.m_Target.x - r * std::sin(a);
                    c.m_Eye.z = c.m_Target.z + r * std::cos(a);
                }
                else if (g_nKey == VK_UP || g_nKey == VK_DOWN)
                {
                    const CVec3f d = (c.m_Target - c.m_Eye) * (g_nKey == VK_UP ? 0.05f : -0.05f);
                    c.m_Eye += d;
                    c.m_Target += d;
                }
                g_nKey = 0;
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
        std::printf("last frame: %u ms, %d billboards drawn\n", static_cast<unsigned>(renderer.GetLastRenderTime()),
                    renderer.GetFrameStats().nBillboardsDrawn);
        renderer.Shutdown();
    }
    plat::Shutdown();
    return rc;
}
