// The software display in a real window without OpenGL (under xvfb-run): the window shows the screen
// image's bytes, an 8-bit screen goes through the display palette and its blend, and a size change of
// the window is a lost surface that the display gets over.
#include "base/MyImage.h"
#include "engine/ddutil.h"

#include "GLWindowTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{
using DisplayWindowTest = gltest::WindowedPlatformTest;

// What the window shows, as blue-green-red rows.
std::vector<uint8_t> Shown(int expectWidth, int expectHeight)
{
    std::vector<uint8_t> bgr;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(plat::ReadFrameSurface(bgr, &width, &height));
    EXPECT_EQ(width, expectWidth);
    EXPECT_EQ(height, expectHeight);
    return bgr;
}

TEST_F(DisplayWindowTest, TheWindowShowsTheScreenImageByteForByte)
{
    CDisplay display;
    ASSERT_EQ(display.CreateAppWindow(nullptr, SW_SHOW, gltest::TestWndProc), S_OK) << plat::LastError();
    EXPECT_EQ(plat::GetWindowTitle(), "Vellgard");
    ASSERT_EQ(display.InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
    EXPECT_TRUE(display.IsWindowed()); // VELLGARD_WINDOWED=1
    EXPECT_EQ(display.GetBPP(), 24);
    CMyImage* screen = display.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetFormat(), MYIMAGE_FORMAT_BGR);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            screen->SetPixel(x, y,
                             static_cast<uint32_t>((x * 7) & 0xFF) |
                                 static_cast<uint32_t>((y * 3) & 0xFF) << 8 |
                                 static_cast<uint32_t>((x ^ y) & 0xFF) << 16);
    ASSERT_EQ(display.DrawImageBuffer(), S_OK);
    ASSERT_EQ(display.Present(), S_OK);
    const std::vector<uint8_t> shown = Shown(1024, 768);
    ASSERT_EQ(shown.size(), static_cast<size_t>(screen->GetPitch()) * 768);
    EXPECT_EQ(std::memcmp(shown.data(), screen->GetPixels(), shown.size()), 0);
}

// The recorder's mark: a red square with a white border in the top-left corner of what the window
// shows, drawn over the frame and never into the screen image that the recorder saves.
TEST_F(DisplayWindowTest, TheRecordingMarkIsShownOverTheFrameNotInTheScreenImage)
{
    CDisplay display;
    ASSERT_EQ(display.CreateAppWindow(nullptr, SW_SHOW, gltest::TestWndProc), S_OK) << plat::LastError();
    ASSERT_EQ(display.InitDisplay({24}, 1024, 768, true), S_OK);
    CMyImage* screen = display.GetScreenImage();
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            screen->SetPixel(x, y, static_cast<uint32_t>((x * 5) & 0xFF) | static_cast<uint32_t>((y * 3) & 0xFF) << 8);
    const std::vector<uint8_t> before(screen->GetPixels(),
                                      screen->GetPixels() + static_cast<size_t>(screen->GetPitch()) * 768);
    // The colour (0x00BBGGRR) the window shows at frame pixel (x, y).
    auto at = [](const std::vector<uint8_t>& shown, int x, int y) {
        const uint8_t* p = shown.data() + (static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)) * 3;
        return static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[0]) << 16;
    };
    const int m = CRenderer::RECORDING_MARK_MARGIN;
    const int side = CRenderer::RECORDING_MARK_SIZE;

    ASSERT_EQ(display.DrawImageBuffer(), S_OK);
    ASSERT_EQ(display.Present(), S_OK); // off: the frame as it is
    std::vector<uint8_t> shown = Shown(1024, 768);
    EXPECT_EQ(std::memcmp(shown.data(), before.data(), shown.size()), 0);

    display.SetRecordingMark(true);
    ASSERT_EQ(display.DrawImageBuffer(), S_OK);
    ASSERT_EQ(display.Present(), S_OK);
    shown = Shown(1024, 768);
    EXPECT_EQ(at(shown, m, m), CRenderer::RECORDING_MARK_BORDER_COLOUR);
    EXPECT_EQ(at(shown, m + side - 1, m + side - 1), CRenderer::RECORDING_MARK_BORDER_COLOUR);
    EXPECT_EQ(at(shown, m + side / 2, m + side / 2), CRenderer::RECORDING_MARK_COLOUR);
    EXPECT_EQ(at(shown, m - 1, m), screen->GetPixelRGB(m - 1, m));
    EXPECT_EQ(at(shown, m + side, m + side), screen->GetPixelRGB(m + side, m + side));
    EXPECT_EQ(at(shown, 512, 384), screen->GetPixelRGB(512, 384));
    // What the recorder saves (SaveScreenImage) is the screen image: without the mark.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen->GetPixels()));

    display.SetRecordingMark(false); // the recording ends: the next frame is shown without it
    ASSERT_EQ(display.DrawImageBuffer(), S_OK);
    ASSERT_EQ(display.Present(), S_OK);
    shown = Shown(1024, 768);
    EXPECT_EQ(std::memcmp(shown.data(), before.data(), shown.size()), 0);
}

TEST_F(DisplayWindowTest, AnEightBitScreenIsShownThroughTheBlendedPalette)
{
    CDisplay display;
    ASSERT_EQ(display.CreateAppWindow(nullptr, SW_SHOW, gltest::TestWndProc), S_OK) << plat::LastError();
    ASSERT_EQ(display.InitDisplay({8}, 1024, 768, true), S_OK);
    ASSERT_EQ(display.GetScreenFormat(), MYIMAGE_FORMAT_PAL8);
    std::array<uint32_t, 256> entries{};
    for (uint32_t i = 0; i < 256; ++i)
        entries[i] = i | (255 - i) << 8 | 0x40u << 16;
    ASSERT_EQ(display.SetPalette(entries.data(), true), S_OK);
    CMyImage* screen = display.GetScreenImage();
    for (int x = 0; x < 1024; ++x)
        screen->SetPixel8(x, 5, static_cast<uint8_t>(x & 0xFF));
    ASSERT_EQ(display.DrawImageBuffer(), S_OK);
    ASSERT_EQ(display.Present(), S_OK);
    std::vector<uint8_t> shown = Shown(1024, 768);
    const uint8_t* pixel = shown.data() + 5 * 1024 * 3 + 200 * 3;
    EXPECT_EQ(pixel[0], 0x40); // blue
    EXPECT_EQ(pixel[1], 55);   // green
    EXPECT_EQ(pixel[2], 200);  // red

    // The whole screen toward one colour: the same pixels, another picture.
    ASSERT_EQ(display.BlendPalette(0x00102030, 1.0f), S_OK);
    ASSERT_EQ(display.Present(), S_OK);
    shown = Shown(1024, 768);
    pixel = shown.data() + 5 * 1024 * 3 + 200 * 3;
    EXPECT_EQ(pixel[0], 0x10);
    EXPECT_EQ(pixel[1], 0x20);
    EXPECT_EQ(pixel[2], 0x30);
}

TEST_F(DisplayWindowTest, ALostWindowSurfaceIsRestoredAndTheNextFrameShows)
{
    CDisplay display;
    ASSERT_EQ(display.CreateAppWindow(nullptr, SW_SHOW, gltest::TestWndProc), S_OK) << plat::LastError();
    ASSERT_EQ(display.InitDisplay({24}, 1024, 768, true), S_OK);
    display.GetScreenImage()->SetPixel(0, 0, 0x00FFFFFF);
    ASSERT_EQ(display.DrawImageBuffer(), S_OK);
    plat::ScriptFrameSurfaceLoss();
    EXPECT_EQ(display.Present(), DDERR_SURFACELOST);
    EXPECT_EQ(display.RestoreSurfaces(), S_OK);
    ASSERT_EQ(display.Present(), S_OK);
    const std::vector<uint8_t> shown = Shown(1024, 768);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], 0xFF);
    EXPECT_EQ(shown[3], 0x00);
}

TEST_F(DisplayWindowTest, FullScreenScalesTheFrameIntoTheDesktopWithBlackBars)
{
    unsetenv("VELLGARD_WINDOWED");
    CDisplay display;
    ASSERT_EQ(display.CreateAppWindow(nullptr, SW_SHOW, gltest::TestWndProc), S_OK) << plat::LastError();
    ASSERT_EQ(display.InitDisplay({24}, 1024, 768, true), S_OK);
    EXPECT_FALSE(display.IsWindowed());
    CMyImage* screen = display.GetScreenImage();
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            screen->SetPixel(x, y, ((x / 8 + y / 8) % 2 == 0) ? 0x00FFFFFFu : 0x000080FFu);
    ASSERT_EQ(display.DrawImageBuffer(), S_OK);
    // Let the window system make the window desktop-sized; a size change is a lost surface once.
    for (int i = 0; i < 4; ++i)
    {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        const HRESULT hr = display.Present();
        EXPECT_TRUE(hr == S_OK || hr == DDERR_SURFACELOST) << display.GetErrorString(hr);
        Sleep(20);
    }
    ASSERT_EQ(display.Present(), S_OK);
    std::vector<uint8_t> shown;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(plat::ReadFrameSurface(shown, &width, &height));
    if (width <= 1024 && height <= 768)
        GTEST_SKIP() << "the desktop is no larger than the frame (" << width << " x " << height << ")";
    const plat::Viewport vp = plat::GetFrameViewport();
    ASSERT_GT(vp.width, 1024);
    int mismatches = 0;
    int litOutside = 0;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
        {
            const uint8_t* p = shown.data() + (static_cast<size_t>(row) * width + col) * 3;
            const bool inside = col >= vp.x && col < vp.x + vp.width && row >= vp.y && row < vp.y + vp.height;
            if (!inside)
            {
                litOutside += (p[0] | p[1] | p[2]) != 0;
                continue;
            }
            // The frame pixel under the window pixel's centre; pixels on a border of two are skipped.
            const double u = (col - vp.x + 0.5) * 1024.0 / vp.width;
            const double v = (row - vp.y + 0.5) * 768.0 / vp.height;
            if (u - static_cast<int>(u) < 0.05 || u - static_cast<int>(u) > 0.95 ||
                v - static_cast<int>(v) < 0.05 || v - static_cast<int>(v) > 0.95)
                continue;
            const uint32_t expect = screen->GetPixelRGB(static_cast<int>(u), static_cast<int>(v));
            const uint32_t got = static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[1]) << 8 |
                                 static_cast<uint32_t>(p[0]) << 16;
            mismatches += got != expect;
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(litOutside, 0);
}

} // namespace
