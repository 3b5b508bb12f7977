// The real SDL window with its OpenGL context (needs a display; runs under a virtual X server).
#include "platform/platform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

std::vector<UINT>& Seen()
{
    static std::vector<UINT> seen;
    return seen;
}

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Seen().push_back(message);
    if (message == WM_DESTROY)
    {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class PlatformWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("VELLGARD_WINDOWED", "1", 1);
        Seen().clear();
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
            GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_TRUE(plat::Init(plat::Backend::Sdl)) << plat::LastError();
    }
    void TearDown() override { plat::Shutdown(); }
};

TEST_F(PlatformWindowTest, OpensTitledGLWindowAndPresents)
{
    EXPECT_TRUE(plat::WindowedRequested());
    HWND hwnd = plat::CreateMainWindow("Vellgard", 1024, 768, true, Proc, true);
    ASSERT_NE(hwnd, nullptr) << plat::LastError();
    EXPECT_EQ(plat::GetMainWindow(), hwnd);
    EXPECT_EQ(plat::GetWindowTitle(), "Vellgard");
    EXPECT_FALSE(plat::IsHeadless());

    // A legacy context with a depth buffer is current. Double buffering is asked for (and a window
    // without it made again), but a loaded virtual X server has been seen to hand out only
    // single-buffered visuals for a while: what it gave is reported, not required.
    ASSERT_NE(glGetString(GL_VERSION), nullptr);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 24);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    RecordProperty("double_buffered", doubleBuffered == GL_TRUE ? "yes" : "no");

    int w = 0;
    int h = 0;
    plat::GetDrawableSize(&w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    const plat::Viewport vp = plat::GetFrameViewport();
    EXPECT_EQ(vp.x, 0);
    EXPECT_EQ(vp.y, 0);
    EXPECT_EQ(vp.width, 1024);
    EXPECT_EQ(vp.height, 768);

    glViewport(vp.x, vp.y, vp.width, vp.height);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    plat::SwapBuffers();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The size report of the shown window arrives through the queue with the SDL events.
    MSG msg{};
    bool sized = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_SIZE && msg.wParam == SIZE_RESTORED)
            sized = true;
        DispatchMessageA(&msg);
    }
    EXPECT_TRUE(sized);

    // Cursor calls work on the real window.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(plat::GetCurrentCursorId(), IDC_WAIT);

    // Closing: hidden and gone for the game, the context stays for the renderer's clean-up.
    plat::ScriptClose();
    int exitCode = -1;
    for (int i = 0; i < 1000 && exitCode < 0; ++i)
    {
        if (!GetMessageA(&msg, nullptr, 0, 0))
            exitCode = static_cast<int>(msg.wParam);
        else
            DispatchMessageA(&msg);
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    plat::ReleaseMainWindow();
}

TEST_F(PlatformWindowTest, TitleKeepsWindows1252TextAndRestartsCleanly)
{
    HWND first = plat::CreateMainWindow("Vellgard \xE9", 640, 480, false, Proc, false);
    ASSERT_NE(first, nullptr) << plat::LastError();
    EXPECT_EQ(plat::GetWindowTitle(), "Vellgard \xE9");
    plat::SwapBuffers(); // no context: nothing to show
    plat::Shutdown();
    EXPECT_EQ(plat::GetMainWindow(), nullptr);

    ASSERT_TRUE(plat::Init(plat::Backend::Sdl)) << plat::LastError();
    HWND second = plat::CreateMainWindow("Vellgard", 1024, 768, false, Proc, true);
    ASSERT_NE(second, nullptr) << plat::LastError();
    EXPECT_NE(second, first);
    EXPECT_EQ(plat::GetWindowTitle(), "Vellgard");
}

TEST_F(PlatformWindowTest, PostFromAnotherThreadWakesTheWaitingLoop)
{
    HWND hwnd = plat::CreateMainWindow("Vellgard", 1024, 768, false, Proc, false);
    ASSERT_NE(hwnd, nullptr) << plat::LastError();
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    // The window waits for SDL events; a post from another thread must end the wait.
    std::thread poster([hwnd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostMessageA(hwnd, WM_USER + 1, 5, 0);
    });
    bool got = false;
    for (int i = 0; i < 100 && !got; ++i)
    {
        WaitMessage();
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            got = got || msg.message == WM_USER + 1;
    }
    poster.join();
    EXPECT_TRUE(got);

    std::thread late([hwnd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostMessageA(hwnd, WM_USER + 2, 0, 0);
    });
    do
    {
        ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    } while (msg.message != WM_USER + 2);
    late.join();
}

TEST_F(PlatformWindowTest, FullScreenScalesTheFrameIntoTheDesktop)
{
    unsetenv("VELLGARD_WINDOWED");
    HWND hwnd = plat::CreateMainWindow("Vellgard", 1024, 768, true, Proc, true);
    setenv("VELLGARD_WINDOWED", "1", 1);
    ASSERT_NE(hwnd, nullptr) << plat::LastError();
    int w = 0;
    int h = 0;
    plat::GetDrawableSize(&w, &h);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // The frame keeps its 4:3 aspect, centred in the desktop-sized drawable.
    const plat::Viewport vp = plat::GetFrameViewport();
    EXPECT_TRUE(vp.width == w || vp.height == h);
    EXPECT_NEAR(double(vp.width) / vp.height, 1024.0 / 768.0, 0.01);
    EXPECT_EQ(vp.x, (w - vp.width) / 2);
    EXPECT_EQ(vp.y, (h - vp.height) / 2);
    plat::SwapBuffers();
}

} // namespace
