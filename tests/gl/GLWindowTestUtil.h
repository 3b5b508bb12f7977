// Shared pieces of the tests that open a real OpenGL window (under xvfb-run): a fixture that starts
// the SDL platform layer with a plain 1024 x 768 window requested, a window procedure that does
// nothing, and pixels read back from the drawable.
#pragma once

#include "platform/platform.h"
#include "platform/win32.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace gltest
{
inline LRESULT TestWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Sets VELLGARD_WINDOWED=1 (the earlier value comes back in TearDown), skips the test without a
// display and starts the SDL back end. A derived SetUp calls this first and returns when it skipped
// or failed (IsSkipped() || HasFatalFailure()).
class WindowedPlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* windowed = std::getenv("VELLGARD_WINDOWED");
        m_bHadWindowed = windowed != nullptr;
        if (windowed)
            m_strWindowed = windowed;
        setenv("VELLGARD_WINDOWED", "1", 1);
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
            GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_TRUE(plat::Init(plat::Backend::Sdl)) << plat::LastError();
        m_bPlatform = true;
    }
    void TearDown() override
    {
        if (m_bPlatform)
            plat::Shutdown();
        if (m_bHadWindowed)
            setenv("VELLGARD_WINDOWED", m_strWindowed.c_str(), 1);
        else
            unsetenv("VELLGARD_WINDOWED");
    }

    bool m_bPlatform = false;
    bool m_bHadWindowed = false;
    std::string m_strWindowed;
};

// The drawable's pixels as R, G, B bytes, row 0 at the bottom (OpenGL's order).
inline std::vector<uint8_t> ReadDrawableRGB(GLenum buffer, int width, int height)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// The drawable's pixels as 0x00BBGGRR colours, row 0 at the bottom (OpenGL's order).
inline std::vector<uint32_t> ReadDrawable(GLenum buffer, int width, int height)
{
    const std::vector<uint8_t> rgb = ReadDrawableRGB(buffer, width, height);
    std::vector<uint32_t> colours(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = rgb[i * 3] | (rgb[i * 3 + 1] << 8) | (rgb[i * 3 + 2] << 16);
    return colours;
}
} // namespace gltest
