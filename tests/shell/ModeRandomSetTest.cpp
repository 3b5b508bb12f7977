// The shell makes the current mode's random set current around every call into the mode: its frame,
// its messages, its dialogs' messages and closing, and the network callback (also from another thread).
// Whatever the mode draws then comes from its own set; the process's default set is left alone (and
// the test main's trap would fail a draw from it, since the mode's set is live).
#include "ShellFixture.h"

#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "engine/DDDialog.h"
#include "platform/dpnet.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"
#include "shell/gamedefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{

void Draw()
{
    WLIB_RandomInt(0, 99, 0, __FILE__, __LINE__);
}

// Draws when a key reaches it (passing nothing on) and when it closes.
class CDrawingDialog : public CDDDialog
{
public:
    CDrawingDialog() : CDDDialog(CPt2i(0, 0), DDDLG_TYPE_NOTICE, false) { SetModal(true); }
    LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM, bool* passOn) override
    {
        *passOn = false;
        if (message == WM_KEYDOWN)
            Draw();
        return 0;
    }
};

// A mode that runs a simulation of its own: one counted draw in each of its handlers.
class CSimulationMode : public CDDMode
{
public:
    CSimulationMode() { SetModeId(MODE_MENU); }
    ~CSimulationMode() override { DeletePrevModeData(); }
    CRandomStreams* GetSimulationStreams() override { return &m_Streams; }
    HRESULT Init() override { return S_OK; }
    HRESULT SpecificAction() override
    {
        Draw();
        return S_OK;
    }
    LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_KEYDOWN)
            Draw();
        return 0;
    }
    int HandleDialogClosing(CDDDialog*) override
    {
        Draw();
        return 0;
    }
    HRESULT HandleDirectPlayMessage(void*, DWORD, void*) override
    {
        Draw();
        return S_OK;
    }
    void Release() override {}

    CRandomStreams m_Streams;
    CLiveRandomSet m_Live;
};

class ModeRandomSetTest : public ShellTest
{
};

} // namespace

// Each way of the shell into the mode: the mode's set counts exactly the draws made, the default set
// neither draws nor counts.
TEST_F(ModeRandomSetTest, EveryShellEntryDrawsFromTheModesSet)
{
    const auto key = [] { GAME_WndProc(nullptr, WM_KEYDOWN, 'A', 0); };
    struct SCase
    {
        const char* what;
        bool dialogOpen;
        std::function<void(CSimulationMode&)> call;
        uint32_t draws;
    };
    const SCase cases[] = {
        {"frame", false, [](CSimulationMode&) { ASSERT_EQ(GAME_Action(), S_OK); }, 1},
        {"message", false, [&](CSimulationMode&) { key(); }, 1},
        {"a dialog's message", true, [&](CSimulationMode&) { key(); }, 1},
        {"a dialog closed in a frame", true,
         [](CSimulationMode& mode) {
             mode.GetCurrentDialog()->RequestClose();
             ASSERT_EQ(GAME_Action(), S_OK); // the closing, then the mode's frame
         },
         2},
        {"network callback", false,
         [](CSimulationMode&) { EXPECT_EQ(GAME_DirectPlayCallback(nullptr, DPN_MSGID_RECEIVE, nullptr), S_OK); }, 1},
        {"network callback on the network thread", false,
         [](CSimulationMode&) {
             std::thread network([] { GAME_DirectPlayCallback(nullptr, DPN_MSGID_RECEIVE, nullptr); });
             network.join();
         },
         1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* mode = new CSimulationMode();
        g_pCurrentMode = mode;
        if (c.dialogOpen)
            mode->NewDialog(new CDrawingDialog());
        const uint32_t nDefaultState = WLIB_GetRandomState(0);
        const int nDefaultCount = WLIB_GetRandomCount();
        c.call(*mode);
        EXPECT_EQ(mode->m_Streams.nCount, c.draws);
        EXPECT_EQ(WLIB_GetRandomState(0), nDefaultState);
        EXPECT_EQ(WLIB_GetRandomCount(), nDefaultCount);
        GAME_ReleaseCurrentMode();
    }
}

// A mode without a simulation leaves the current set as it is: its draws go where its caller's go.
TEST_F(ModeRandomSetTest, AModeWithoutASimulationDrawsFromTheCallersSet)
{
    class CPlainMode : public CSimulationMode
    {
    public:
        CRandomStreams* GetSimulationStreams() override { return nullptr; }
    } mode;
    mode.m_Live.SetLive(false);
    CRandomStreams caller;
    {
        CRandomScope scope(caller);
        ASSERT_EQ(mode.Action(), S_OK);
    }
    EXPECT_EQ(caller.nCount, 1u);
    EXPECT_EQ(mode.m_Streams.nCount, 0u);
}
