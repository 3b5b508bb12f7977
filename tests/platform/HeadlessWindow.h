// A headless back end with a main window whose procedure records what reaches it.
#pragma once

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform_test
{

struct Call
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Call>& Calls()
{
    static std::vector<Call> calls;
    return calls;
}

// Behaves like the game's window procedure: records, ends the loop on WM_DESTROY, closes on the
// exit accelerator and leaves the rest to the default procedure.
inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Calls().push_back(Call{message, wParam, lParam});
    switch (message)
    {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_ACCEL_EXIT)
        {
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class HeadlessWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Calls().clear();
        ASSERT_TRUE(plat::Init(plat::Backend::Headless));
        m_hwnd = plat::CreateMainWindow("Vellgard", 1024, 768, true, RecordingProc, true);
        ASSERT_NE(m_hwnd, nullptr);
        // The size report of the newly shown window.
        MSG msg;
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        ASSERT_EQ(msg.message, UINT{WM_SIZE});
        ASSERT_EQ(plat::PendingMessageCount(), 0);
    }

    void TearDown() override { plat::Shutdown(); }

    // Every waiting message, removed.
    static std::vector<MSG> Drain()
    {
        std::vector<MSG> all;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            all.push_back(msg);
        return all;
    }

    HWND m_hwnd = nullptr;
};

} // namespace platform_test
