// The OpenGL renderer on a real window (runs under a virtual X server).
#include "engine/gl/GLRenderer.h"
#include "platform/platform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace
{
LRESULT TestWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(GLRenderer, CreatesItsWindowAndPresentsAClearedFrame)
{
    ASSERT_TRUE(plat::Init(plat::Backend::Sdl)) << plat::LastError();
    {
        CGLRenderer renderer;
        ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
        EXPECT_EQ(plat::GetWindowTitle(), "Vellgard");
        ASSERT_EQ(renderer.InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
        EXPECT_EQ(renderer.GetBPP(), 32); // the most colour bits of the list
        EXPECT_TRUE(renderer.Supports3D());

        ASSERT_EQ(renderer.Clear(0x0000FF), S_OK); // 0x00BBGGRR: red
        unsigned char pixel[4] = {};
        int w = 0, h = 0;
        plat::GetDrawableSize(&w, &h);
        glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[1], 0);
        EXPECT_EQ(pixel[2], 0);
        EXPECT_EQ(renderer.Present(), S_OK);

        EXPECT_EQ(renderer.Render(nullptr), E_FAIL);
        renderer.Shutdown();
        EXPECT_EQ(renderer.Present(), E_FAIL);
    }
    plat::Shutdown();
}

TEST(GLRenderer, RefusesADepthListWithoutUsableDepths)
{
    ASSERT_TRUE(plat::Init(plat::Backend::Sdl)) << plat::LastError();
    {
        CGLRenderer renderer;
        ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK);
        EXPECT_EQ(renderer.InitDisplay({8}, 1024, 768, true), E_FAIL);
        EXPECT_EQ(renderer.InitDisplay({}, 1024, 768, true), E_FAIL);
    }
    plat::Shutdown();
}
} // namespace
