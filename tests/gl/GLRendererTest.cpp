// The OpenGL renderer on a real window (runs under a virtual X server): the display it makes, and a
// 2-D frame presented from the screen image and read back from the window.
#include "base/MyImage.h"
#include "engine/DDDialog.h"
#include "engine/Scene.h"
#include "engine/gl/GLRenderer.h"
#include "gl/GLWindowTestUtil.h"
#include "platform/platform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using gltest::ReadDrawable;
using gltest::TestWndProc;

class StaticScene : public CDDScene
{
public:
    int GetSceneType() const override { return DDSCENE_STATIC; }
};

class ThreeDScene : public CDDScene
{
public:
    int GetSceneType() const override { return DDSCENE_3D; }
};

// A colour no other pixel of the frame has: blue = x, green = y (low bytes), red = their high bits.
uint32_t PatternColour(int x, int y)
{
    const uint32_t red = static_cast<uint32_t>(0x40 | ((x >> 8) & 3) | (((y >> 8) & 3) << 2));
    return red | (static_cast<uint32_t>(y & 0xFF) << 8) | (static_cast<uint32_t>(x & 0xFF) << 16);
}

void FillPattern(CMyImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const uint32_t c = PatternColour(x, y);
            p[x * 3] = static_cast<uint8_t>(c >> 16); // blue
            p[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            p[x * 3 + 2] = static_cast<uint8_t>(c);
        }
    }
}

// Compares the frame viewport of a 1:1 window with the pattern, top row first. Returns the number of
// differing pixels (and reports the first).
int CountFrameMismatches(const std::vector<uint32_t>& drawable, int drawableWidth, const plat::Viewport& vp)
{
    int mismatches = 0;
    for (int y = 0; y < 768; ++y)
    {
        const int row = vp.y + vp.height - 1 - y; // frame row y, counted from the top
        for (int x = 0; x < 1024; ++x)
        {
            const uint32_t got = drawable[static_cast<size_t>(row) * drawableWidth + vp.x + x];
            if (got != PatternColour(x, y) && mismatches++ == 0)
                ADD_FAILURE() << "first difference at frame pixel (" << x << ", " << y << "): 0x" << std::hex
                              << got << " instead of 0x" << PatternColour(x, y);
        }
    }
    return mismatches;
}

struct ScaledCheck
{
    int checked = 0;
    int mismatches = 0;
    int litOutside = 0; // pixels outside the frame that are not black
};

// Every drawable pixel whose centre lies clearly inside one frame pixel must show that pixel; every
// pixel outside the frame must be black (sampled every fifth row and column).
ScaledCheck CheckScaledFrame(const std::vector<uint32_t>& drawable, int width, int height,
                             const plat::Viewport& vp)
{
    ScaledCheck check;
    const double scaleX = 1024.0 / vp.width;
    const double scaleY = 768.0 / vp.height;
    for (int row = 0; row < height; row += 5)
    {
        for (int col = 0; col < width; col += 5)
        {
            const uint32_t got = drawable[static_cast<size_t>(row) * width + col];
            if (col < vp.x || col >= vp.x + vp.width || row < vp.y || row >= vp.y + vp.height)
            {
                check.litOutside += got != 0;
                continue;
            }
            const double u = (col + 0.5 - vp.x) * scaleX;
            const double v = (vp.y + vp.height - (row + 0.5)) * scaleY; // frame y, from the top
            if (std::fabs(u - std::round(u)) < 0.05 || std::fabs(v - std::round(v)) < 0.05)
                continue; // on the border of two frame pixels: either is right
            const int fx = static_cast<int>(u);
            const int fy = static_cast<int>(v);
            ++check.checked;
            if (got != PatternColour(fx, fy) && check.mismatches++ == 0)
                ADD_FAILURE() << "drawable (" << col << ", " << row << ") should show frame pixel (" << fx
                              << ", " << fy << ")";
        }
    }
    return check;
}

using GLRendererTest = gltest::WindowedPlatformTest;

TEST_F(GLRendererTest, OpensTheFrameWindowAndPresentsTheScreenImage)
{
    CGLRenderer renderer;
    ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
    EXPECT_EQ(plat::GetWindowTitle(), "Vellgard");
    EXPECT_EQ(renderer.GetWindow(), plat::GetMainWindow());
    EXPECT_NE(renderer.GetAccelerators(), nullptr);
    ASSERT_EQ(renderer.InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
    EXPECT_EQ(renderer.GetBPP(), 32);      // the most colour bits of the list
    EXPECT_FALSE(renderer.IsFullScreen()); // VELLGARD_WINDOWED=1
    EXPECT_TRUE(renderer.Supports3D());
    EXPECT_TRUE(renderer.IsHardwareAccelerated()); // Mesa's software rasteriser counts
    EXPECT_EQ(renderer.DrawImageBuffer(), S_OK);
    EXPECT_EQ(renderer.SetPalette(nullptr, true), S_OK);
    EXPECT_EQ(renderer.RestoreSurfaces(), S_OK);

    int width = 0;
    int height = 0;
    plat::GetDrawableSize(&width, &height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    const plat::Viewport vp = plat::GetFrameViewport();

    CMyImage* screen = renderer.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetFormat(), 25);
    ASSERT_EQ(screen->GetWidth(), 1024);
    ASSERT_EQ(screen->GetHeight(), 768);
    FillPattern(*screen);

    // The pixel transfer itself, read back from the back buffer.
    ASSERT_EQ(renderer.UploadScreenImage(), S_OK);
    EXPECT_EQ(CountFrameMismatches(ReadDrawable(GL_BACK, width, height), width, vp), 0);

    // A frame of the 2-D pipeline: Render sets 2-D mode, in which Present uploads before it shows.
    // (What was shown cannot be read back here: the window system keeps no front buffer to read.)
    StaticScene scene;
    EXPECT_FALSE(renderer.Is2DMode());
    EXPECT_EQ(renderer.Render(&scene), S_OK);
    EXPECT_TRUE(renderer.Is2DMode());
    EXPECT_EQ(renderer.Present(), S_OK);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The one scene dispatch: a 3-D scene goes to the 3-D frame, which leaves 2-D mode (the 3-D scenes
    // do not exist yet); a full-screen dialog over it is drawn through the pipeline in 2-D mode.
    ThreeDScene scene3D;
    EXPECT_EQ(renderer.Render(&scene3D), E_NOTIMPL);
    EXPECT_FALSE(renderer.Is2DMode());
    scene3D.SetDialog(new CDDDialog(CPt2i(0, 0), 99, true));
    EXPECT_EQ(renderer.Render(&scene3D), S_OK);
    EXPECT_TRUE(renderer.Is2DMode());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLRendererTest, AWindowedStartShowsTheSame24BitScreenImage)
{
    CGLRenderer renderer;
    ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
    HWND window = renderer.GetWindow();
    ASSERT_EQ(renderer.InitDisplay({24, 32, 16}, 1024, 768, false), S_OK);
    EXPECT_EQ(renderer.GetWindow(), window); // the window already was a plain one
    EXPECT_EQ(renderer.GetBPP(), 32);
    ASSERT_NE(renderer.GetScreenImage(), nullptr);
    EXPECT_EQ(renderer.GetScreenImage()->GetFormat(), 25);
    EXPECT_EQ(renderer.GetScreenImage()->GetPitch(), 1024 * 3);
    FillPattern(*renderer.GetScreenImage());
    ASSERT_EQ(renderer.UploadScreenImage(), S_OK);
    EXPECT_EQ(CountFrameMismatches(ReadDrawable(GL_BACK, 1024, 768), 1024, plat::GetFrameViewport()), 0);
}

TEST_F(GLRendererTest, ClearShowsAClearedScreenEvenAfterA2DFrame)
{
    CGLRenderer renderer;
    ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
    ASSERT_EQ(renderer.InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
    FillPattern(*renderer.GetScreenImage());
    StaticScene scene;
    ASSERT_EQ(renderer.RenderScene(&scene), S_OK);

    // A loading screen after a 2-D frame: cleared, not the last picture again.
    ASSERT_EQ(renderer.ShowLoading(true), S_OK);
    EXPECT_EQ(renderer.GetScreenImage()->GetPixelRGB(700, 100), 0u);
    ASSERT_EQ(renderer.UploadScreenImage(), S_OK); // what Present showed
    const std::vector<uint32_t> back = ReadDrawable(GL_BACK, 1024, 768);
    for (size_t i : {size_t{0}, size_t{1024 * 384 + 505}, back.size() - 1})
        EXPECT_EQ(back[i], 0u) << i;

    // The colour of a clear reaches the back buffer and the screen image alike.
    ASSERT_EQ(renderer.Clear(0x0000FF), S_OK); // 0x00BBGGRR: red
    unsigned char pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(512, 384, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(renderer.GetScreenImage()->GetPixelRGB(3, 3), 0x0000FFu);
}

TEST_F(GLRendererTest, DisplayChoicesAndShutdown)
{
    CGLRenderer renderer;
    ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
    HWND window = renderer.GetWindow();
    EXPECT_EQ(renderer.InitDisplay({8}, 1024, 768, true), E_FAIL);
    EXPECT_EQ(renderer.InitDisplay({}, 1024, 768, true), E_FAIL);
    EXPECT_EQ(renderer.Present(), E_FAIL); // no display was made
    EXPECT_EQ(renderer.GetScreenImage(), nullptr);

    ASSERT_EQ(renderer.InitDisplay({16}, 1024, 768, true), S_OK);
    EXPECT_EQ(renderer.GetBPP(), 16);
    EXPECT_EQ(renderer.ChangeColourDepthDisplayMode(16, false), S_OK);
    EXPECT_EQ(renderer.ChangeColourDepthDisplayMode(24, false), S_OK);
    EXPECT_EQ(renderer.GetBPP(), 24);
    EXPECT_EQ(renderer.ChangeColourDepthDisplayMode(8, false), E_FAIL);
    EXPECT_EQ(renderer.GetBPP(), 24);
    // Making the display again keeps the window the shell knows.
    EXPECT_EQ(renderer.ChangeColourDepthDisplayMode(32, true), S_OK);
    EXPECT_EQ(renderer.GetBPP(), 32);
    EXPECT_EQ(renderer.GetWindow(), window);
    ASSERT_NE(renderer.GetScreenImage(), nullptr);

    // Another frame size makes the window again, for that size.
    ASSERT_EQ(renderer.InitDisplay({24}, 800, 600, true), S_OK);
    int width = 0;
    int height = 0;
    plat::GetDrawableSize(&width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(renderer.GetScreenImage()->GetWidth(), 800);
    EXPECT_EQ(renderer.GetScreenRect().right, 800);
    EXPECT_EQ(renderer.GetScreenRect().bottom, 600);

    renderer.Shutdown();
    EXPECT_EQ(plat::GetMainWindow(), nullptr);
    EXPECT_EQ(renderer.GetWindow(), nullptr);
    EXPECT_EQ(renderer.GetScreenImage(), nullptr);
    EXPECT_EQ(renderer.Present(), E_FAIL);
    EXPECT_EQ(renderer.Clear(0), E_FAIL);
    renderer.Shutdown(); // twice is harmless
}

TEST_F(GLRendererTest, AScaledFrameKeepsItsRowsWithBlackAround)
{
    CGLRenderer renderer;
    ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
    ASSERT_EQ(renderer.InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
    FillPattern(*renderer.GetScreenImage());
    for (const plat::Viewport target : {plat::Viewport{128, 96, 768, 576}, plat::Viewport{100, 50, 900, 700},
                                        plat::Viewport{0, 0, 1024, 768}})
    {
        ASSERT_EQ(renderer.UploadScreenImage(target), S_OK);
        const ScaledCheck check = CheckScaledFrame(ReadDrawable(GL_BACK, 1024, 768), 1024, 768, target);
        EXPECT_GT(check.checked, 5000) << target.x << "," << target.y;
        EXPECT_EQ(check.mismatches, 0) << target.x << "," << target.y;
        EXPECT_EQ(check.litOutside, 0) << target.x << "," << target.y;
    }
}

TEST_F(GLRendererTest, FullScreenScalesTheFrameIntoTheDesktop)
{
    unsetenv("VELLGARD_WINDOWED");
    CGLRenderer renderer;
    ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
    ASSERT_EQ(renderer.InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
    EXPECT_TRUE(renderer.IsFullScreen());
    EXPECT_EQ(renderer.GetBPP(), 32);
    // Let the window system make the window desktop-sized before anything is read back.
    for (int i = 0; i < 3; ++i)
    {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        renderer.Present();
        Sleep(20);
    }
    int width = 0;
    int height = 0;
    plat::GetDrawableSize(&width, &height);
    if (width <= 1024 && height <= 768)
        GTEST_SKIP() << "the desktop is no larger than the frame (" << width << " x " << height << ")";
    // Without a window manager the window may keep its first size although a larger one is reported.
    ASSERT_EQ(renderer.Clear(0x0000FF), S_OK);
    const std::vector<uint32_t> cleared = ReadDrawable(GL_BACK, width, height);
    if (cleared.back() != 0x0000FFu)
        GTEST_SKIP() << "the window system did not make the window desktop-sized";

    FillPattern(*renderer.GetScreenImage());
    StaticScene scene;
    ASSERT_EQ(renderer.Render(&scene), S_OK);
    ASSERT_EQ(renderer.UploadScreenImage(), S_OK);
    const plat::Viewport vp = plat::GetFrameViewport();
    const ScaledCheck check = CheckScaledFrame(ReadDrawable(GL_BACK, width, height), width, height, vp);
    EXPECT_GT(check.checked, 5000);
    EXPECT_EQ(check.mismatches, 0);
    EXPECT_EQ(check.litOutside, 0);
}
} // namespace

namespace
{
// A 2-D frame the window already shows is left where it is: only a changed picture (or a change of
// what is drawn over it) counts as a new frame.
TEST_F(GLRendererTest, AnUnchangedFrameIsNotShownAgain)
{
    CGLRenderer renderer;
    ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
    ASSERT_EQ(renderer.InitDisplay({24, 32, 16}, 1024, 768, false), S_OK);
    StaticScene scene;
    FillPattern(*renderer.GetScreenImage());
    ASSERT_EQ(renderer.Render(&scene), S_OK);
    ASSERT_EQ(renderer.Present(), S_OK);
    EXPECT_TRUE(renderer.DidLastFrameChange());
    ASSERT_EQ(renderer.Present(), S_OK);
    EXPECT_FALSE(renderer.DidLastFrameChange());

    renderer.GetScreenImage()->GetPixelAddress(1023, 767)[0] ^= 1; // one byte of the last pixel
    ASSERT_EQ(renderer.Present(), S_OK);
    EXPECT_TRUE(renderer.DidLastFrameChange());

    renderer.SetRecordingMark(true);
    ASSERT_EQ(renderer.Present(), S_OK);
    EXPECT_TRUE(renderer.DidLastFrameChange());

    renderer.ForgetShownFrame(); // exposed: shown again, but nothing changed
    ASSERT_EQ(renderer.Present(), S_OK);
    EXPECT_FALSE(renderer.DidLastFrameChange());

    ThreeDScene scene3D; // a 3-D frame is always new
    renderer.Render(&scene3D);
    ASSERT_EQ(renderer.Present(), S_OK);
    EXPECT_TRUE(renderer.DidLastFrameChange());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The recorder's mark: a red square with a white border in the frame's top-left corner of what the
// window shows, never in the screen image that the recorder saves.
TEST_F(GLRendererTest, TheRecordingMarkIsDrawnOverTheFrameNotIntoTheScreenImage)
{
    CGLRenderer renderer;
    ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
    ASSERT_EQ(renderer.InitDisplay({24, 32, 16}, 1024, 768, false), S_OK);
    CMyImage* screen = renderer.GetScreenImage();
    FillPattern(*screen);
    const std::vector<uint8_t> before(screen->GetPixels(),
                                      screen->GetPixels() + static_cast<size_t>(screen->GetPitch()) * 768);
    const plat::Viewport vp = plat::GetFrameViewport();
    ASSERT_EQ(vp.width, 1024);

    renderer.DrawRecordingMark(vp); // off: nothing
    ASSERT_EQ(renderer.UploadScreenImage(), S_OK);
    renderer.DrawRecordingMark(vp);
    EXPECT_EQ(CountFrameMismatches(ReadDrawable(GL_BACK, 1024, 768), 1024, vp), 0);

    renderer.SetRecordingMark(true);
    ASSERT_EQ(renderer.UploadScreenImage(), S_OK);
    renderer.DrawRecordingMark(vp);
    const std::vector<uint32_t> shown = ReadDrawable(GL_BACK, 1024, 768);
    // Frame pixel (x, y), the window's rows counted from the bottom.
    auto at = [&](int x, int y) { return shown[static_cast<size_t>(767 - y) * 1024 + static_cast<size_t>(x)]; };
    const int m = CRenderer::RECORDING_MARK_MARGIN;
    const int side = CRenderer::RECORDING_MARK_SIZE;
    EXPECT_EQ(at(m, m), CRenderer::RECORDING_MARK_BORDER_COLOUR);
    EXPECT_EQ(at(m + side - 1, m + side - 1), CRenderer::RECORDING_MARK_BORDER_COLOUR);
    EXPECT_EQ(at(m + side / 2, m + side / 2), CRenderer::RECORDING_MARK_COLOUR);
    EXPECT_EQ(at(m - 1, m), PatternColour(m - 1, m));
    EXPECT_EQ(at(m + side, m + side), PatternColour(m + side, m + side));
    EXPECT_EQ(at(512, 384), PatternColour(512, 384));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // What the recorder saves (SaveScreenImage) is the screen image: without the mark.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen->GetPixels()));
}
} // namespace
