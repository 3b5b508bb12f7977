// The scene viewer's battlefield steered with mouse and keys under a real context (xvfb-run): input is
// put into the platform's queue as a user would cause it (keys, characters, the wheel, a middle drag,
// the mouse at the screen edge, a right click), dispatched to the window procedure and the battle
// camera's controls, and every step is checked on the camera and on the drawn frame.
//
// VELLGARD_SCREENSHOT_DIR=<folder> saves the frames of the steps as "steer_<step>.bmp" there.
#include "battlemode/BattleCameraControl.h"
#include "support/SampleBattlefieldGL.h"

#include "base/MyImage.h"
#include "base/PathResolver.h"
#include "engine/gl/GLRenderer.h"
#include "gl/SampleFolderRendererTest.h"
#include "platform/platform.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
CBattleCameraControl* g_pControl = nullptr;

LRESULT SteerWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_pControl)
        g_pControl->HandleMessage(message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class BattleCameraSteering : public gltest::SampleFolderRendererTest
{
protected:
    WNDPROC WindowProc() const override { return SteerWndProc; }

    void SetUp() override
    {
        gltest::SampleFolderRendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pScene = std::make_unique<sampleview::CSampleBattleScene>();
        std::string error;
        ASSERT_TRUE(sampleview::BuildSampleBattlefield(*m_pScene, sampleview::GLTextureHooks(*m_pRenderer), error))
            << error;
        sampleview::SetUpBattleCamera(*m_pScene);
        m_pControl = std::make_unique<CBattleCameraControl>(*m_pScene);
        g_pControl = m_pControl.get();
        Pump();
    }
    void TearDown() override
    {
        g_pControl = nullptr;
        m_pControl.reset();
        m_pScene.reset();
        gltest::SampleFolderRendererTest::TearDown();
    }

    // Dispatches what is queued, as the viewer's loop does.
    static void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // `steps` keyboard and edge steps, one scroll interval apart.
    void Steps(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            m_dwNow += 50;
            m_pControl->ScrollStep(m_dwNow);
        }
    }
    // Draws the frame and returns it; saved as steer_<name>.bmp when asked for.
    CMyImage Frame(const char* name)
    {
        m_pScene->PrepareForRendering();
        EXPECT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(m_pScene.get())), S_OK);
        CMyImage frame;
        EXPECT_TRUE(sampleview::ReadFrame(frame));
        if (const char* dir = std::getenv("VELLGARD_SCREENSHOT_DIR"))
            frame.Save((fs::path(dir) / (std::string("steer_") + name + ".bmp")).string().c_str());
        m_pRenderer->Present();
        return frame;
    }
    // The share of pixels that differ by more than 24 in a channel.
    static double Changed(const CMyImage& a, const CMyImage& b)
    {
        int changed = 0;
        for (int y = 0; y < 768; y += 4)
            for (int x = 0; x < 1024; x += 4)
            {
                const uint32_t p = a.GetPixelRGB(x, y);
                const uint32_t q = b.GetPixelRGB(x, y);
                for (int k = 0; k < 3; ++k)
                    if (std::abs(static_cast<int>((p >> (8 * k)) & 0xFF) - static_cast<int>((q >> (8 * k)) & 0xFF)) > 24)
                    {
                        ++changed;
                        break;
                    }
            }
        return changed / (256.0 * 192.0);
    }

    std::unique_ptr<sampleview::CSampleBattleScene> m_pScene;
    std::unique_ptr<CBattleCameraControl> m_pControl;
    DWORD m_dwNow = 1000;
};

TEST_F(BattleCameraSteering, ScrollsTurnsAndZoomsWithMouseAndKeys)
{
    const CMyImage start = Frame("0_start");
    EXPECT_EQ(m_pScene->GetZoom(), 85);
    EXPECT_EQ(m_pScene->GetCameraPosition(), CPt2i(0, 999)); // held at the extent by CenterViewAt
    EXPECT_GT(m_pRenderer->GetFrameStats().nBillboardsDrawn, 1000);

    // The up arrow scrolls forward (toward -z at yaw 0): 50 units per step, 100 with Shift.
    plat::ScriptKey(VK_UP, true);
    Pump();
    Steps(4);
    plat::ScriptKey(VK_SHIFT, true);
    Pump();
    Steps(2);
    plat::ScriptKey(VK_SHIFT, false);
    plat::ScriptKey(VK_UP, false);
    Pump();
    Steps(2); // nothing held: nothing moves
    EXPECT_EQ(m_pScene->GetCameraPosition(), CPt2i(0, 999 - 4 * 50 - 2 * 100));
    const CMyImage scrolled = Frame("1_scrolled");
    EXPECT_GT(Changed(start, scrolled), 0.05);

    // Ctrl with Right turns 3 degrees a step; '.' 2 more; the up arrow now goes forward along the view.
    plat::ScriptKey(VK_CONTROL, true);
    plat::ScriptKey(VK_RIGHT, true);
    Pump();
    Steps(10);
    plat::ScriptKey(VK_RIGHT, false);
    plat::ScriptKey(VK_CONTROL, false);
    plat::ScriptChar('.');
    Pump();
    EXPECT_FLOAT_EQ(m_pScene->GetYaw().GetDegrees(), 32.0f);
    const CMyImage turned = Frame("2_turned");
    EXPECT_GT(Changed(scrolled, turned), 0.05);

    // Middle drag: 100 pixels left turns 100 x 180 / 1024 degrees more, 50 up pitches 50 x 50 / 768 up.
    plat::ScriptMouseMove(512, 384);
    plat::ScriptMiddleButton(true, 512, 384);
    Pump();
    plat::ScriptMouseMove(412, 334);
    Pump();
    plat::ScriptMiddleButton(false, 412, 334);
    Pump();
    EXPECT_NEAR(m_pScene->GetYaw().GetDegrees(), 32.0f + 100.0f * 180.0f / 1024.0f, 1e-3f);
    EXPECT_NEAR(m_pScene->GetPitch(), 45.0f + 50.0f * 50.0f / 768.0f, 1e-3f);
    const CMyImage dragged = Frame("3_dragged");
    EXPECT_GT(Changed(turned, dragged), 0.05);

    // Wheel: two notches toward the user zoom out 4; 'z' zooms in 5, 'x' sets 70, 'a' zooms out 5.
    plat::ScriptMouseWheel(-2, 412, 334);
    Pump();
    EXPECT_EQ(m_pScene->GetZoom(), 81);
    plat::ScriptChar('z');
    Pump();
    EXPECT_EQ(m_pScene->GetZoom(), 86);
    plat::ScriptChar('x');
    plat::ScriptChar('a');
    Pump();
    EXPECT_EQ(m_pScene->GetZoom(), 65);
    const CMyImage zoomed = Frame("4_zoomed_out");
    EXPECT_GT(Changed(dragged, zoomed), 0.05);

    // The mouse at the right edge scrolls to the right of the view; back in the middle it stops.
    const CPt2i before = m_pScene->GetCameraPosition();
    plat::ScriptMouseMove(1023, 400);
    Pump();
    Steps(3);
    plat::ScriptMouseMove(512, 400);
    Pump();
    Steps(3);
    const CPt2i moved = m_pScene->GetCameraPosition() - before;
    const double yaw = m_pScene->GetYaw().GetDegrees() * 3.141592653589793 / 180.0;
    // (150, 0) turned by -yaw with the y flip: along the view's right-hand side.
    EXPECT_NEAR(moved.x, 150.0 * std::cos(yaw), 2.0);
    EXPECT_NEAR(moved.y, 150.0 * std::sin(yaw), 2.0);
    Frame("5_edge_scrolled");

    // A right click centres the view on the ground under the mouse.
    const CPt2i target = m_pScene->ScreenToField(CPt2i(300, 500), false);
    plat::ScriptMouseButton(false, true, 300, 500);
    plat::ScriptMouseButton(false, false, 300, 500);
    Pump();
    const CPt2i centre = m_pScene->ScreenToField(CPt2i(512, 383), false);
    EXPECT_NEAR(centre.x, target.x, 60);
    EXPECT_NEAR(centre.y, target.y, 60);
    Frame("6_centred");
}
} // namespace
