#include "engine/HeadlessRenderer.h"
#include "multiplayer/DDModeMULTICREATEGAME.h"
#include "multiplayer/DDModeMultiSetup.h"
#include "shell/MultiHostInfo.h"
#include "platform/dpnet.h"
#include "shell/DDDlgUserInput.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"
#include "shell/MultiplayerGameInfo.h"
#include "shell/gamedefs.h"

#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
class ModeSwitchTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        WriteTextKeyMap();
        g_pRenderer = new CHeadlessRenderer();
        ASSERT_EQ(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc), S_OK);
        ASSERT_EQ(g_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
    }

    static bool QuitPosted(int* exitCode)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                *exitCode = static_cast<int>(msg.wParam);
                return true;
            }
        }
        return false;
    }
};

TEST_F(ModeSwitchTest, InitRunsTheFirstMode)
{
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    ASSERT_NE(g_pCurrentMode, nullptr);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nOwnerModeId, MODE_MENU);
    EXPECT_STREQ(g_pCurrentMode->GetModeName(), "menu");
}

// The campaign and single-battle menus need their data since they were built: a placeholder mode serves
// as the target here.
TEST_F(ModeSwitchTest, TheLastRequestOfAFrameWins)
{
    WriteBackground(CDDModeMULTICREATEGAME::BACKGROUND);
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    g_pCurrentMode->SignalModeChange(MODE_CREDITS);
    g_pCurrentMode->SignalModeChange(MODE_MULTI_CREATE);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU); // nothing happens before the next frame
    ASSERT_EQ(GAME_Action(), S_OK);
    ASSERT_NE(g_pCurrentMode, nullptr);
    EXPECT_EQ(g_nCurrentModeId, MODE_MULTI_CREATE);
    EXPECT_EQ(g_pCurrentMode->GetModeId(), MODE_MULTI_CREATE);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
}

TEST_F(ModeSwitchTest, IdZeroQuitsButKeepsTheModeUntilRelease)
{
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    CDDMode* mode = g_pCurrentMode;
    g_pCurrentMode->SignalModeChange(MODE_QUIT);
    ASSERT_EQ(GAME_Action(), S_OK);
    int exitCode = -1;
    EXPECT_TRUE(QuitPosted(&exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(g_pCurrentMode, mode);
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData(), nullptr);
    // Another frame before the loop ends does no harm.
    EXPECT_EQ(GAME_Action(), S_OK);
    GAME_Release();
    EXPECT_EQ(g_pCurrentMode, nullptr);
}

TEST_F(ModeSwitchTest, InvalidIdsLeaveNoModeAndTheNextFrameFails)
{
    for (int badId : {MODE_BATTLE, MODE_LAST + 1, -1})
    {
        ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
        g_pCurrentMode->SignalModeChange(badId);
        EXPECT_EQ(GAME_Action(), S_OK) << badId;
        EXPECT_EQ(g_pCurrentMode, nullptr) << badId;
        EXPECT_EQ(GAME_Action(), E_FAIL) << badId;
        GAME_Release();
        g_bReleasing = false;
        g_pRenderer = new CHeadlessRenderer();
        ASSERT_EQ(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc), S_OK);
        ASSERT_EQ(g_pRenderer->InitDisplay({24}, 1024, 768, true), S_OK);
    }
}

TEST_F(ModeSwitchTest, ThePayloadReachesTheNextMode)
{
    WriteBackground(CDDModeMULTICREATEGAME::BACKGROUND);
    auto* record = new CPrevModeData();
    auto* info = new CMultiHostInfo();
    info->m_szPort[0] = u'9';
    record->m_pModeData = info;
    ASSERT_EQ(GAME_Init(record, MODE_MULTI_CREATE), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MULTI_CREATE);
    auto* mode = dynamic_cast<CDDModeMULTICREATEGAME*>(g_pCurrentMode);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetInfo().m_szPort[0], u'9');
    EXPECT_EQ(mode->GetInfo().m_szPort[1], u'\0');
}

TEST_F(ModeSwitchTest, ImageIdsAreGivenInOrderOfFirstUse)
{
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    EXPECT_EQ(g_pCurrentMode->GetImageId("images\\a.bmp"), 0);
    EXPECT_EQ(g_pCurrentMode->GetImageId("images\\b.bmp"), 1);
    EXPECT_EQ(g_pCurrentMode->GetImageId("images\\a.bmp"), 0);
}

TEST_F(ModeSwitchTest, ScreenshotRecordingTogglesAndRestartsInANewMode)
{
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    HWND hwnd = g_pRenderer->GetWindow();
    GAME_WndProc(hwnd, WM_CHAR, 'r', 0);
    EXPECT_TRUE(g_pCurrentMode->IsRecordingScreenshots());
    GAME_Action();
    GAME_Action();
    GAME_WndProc(hwnd, WM_CHAR, 'R', 0);
    GAME_Action();
    GAME_WndProc(hwnd, WM_CHAR, 'r', 0);
    GAME_Action();
    EXPECT_EQ(g_pCurrentMode->GetScreenshotCounter(), 3);
    g_pCurrentMode->SignalModeChange(MODE_CREDITS);
    GAME_Action();
    EXPECT_EQ(g_pCurrentMode->GetScreenshotCounter(), 0);
    EXPECT_FALSE(g_pCurrentMode->IsRecordingScreenshots());
}

// The frame recorder stops, with one line on standard error, when the disk is nearly full.
TEST_F(ModeSwitchTest, ScreenshotRecordingStopsWhenTheDiskIsNearlyFull)
{
    struct ProbeGuard
    {
        ~ProbeGuard() { CDDMode::SetFreeSpaceProbe(nullptr); }
    } guard;
    static uint64_t s_nFree = 0;
    CDDMode::SetFreeSpaceProbe([] { return s_nFree; });
    ASSERT_EQ(GAME_Init(new CPrevModeData(), 14), S_OK);
    HWND hwnd = g_pRenderer->GetWindow();

    s_nFree = CDDMode::RECORDING_MIN_FREE_BYTES;
    GAME_WndProc(hwnd, WM_CHAR, 'r', 0);
    GAME_Action();
    EXPECT_TRUE(g_pCurrentMode->IsRecordingScreenshots());
    EXPECT_EQ(g_pCurrentMode->GetScreenshotCounter(), 1);

    s_nFree = CDDMode::RECORDING_MIN_FREE_BYTES - 1;
    ::testing::internal::CaptureStderr();
    GAME_Action();
    GAME_Action();
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(g_pCurrentMode->IsRecordingScreenshots());
    EXPECT_EQ(g_pCurrentMode->GetScreenshotCounter(), 1);
    EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
    EXPECT_NE(stderrText.find("less than 1 GB free"), std::string::npos) << stderrText;
}

// Keys typed into a text entry are the entry's: "r" in a save name never starts the frame recorder,
// and the typed characters reach the entry.
TEST_F(ModeSwitchTest, TypingIntoATextEntryIsNoHotKey)
{
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    HWND hwnd = g_pRenderer->GetWindow();
    char name[32] = "";
    auto* entry = new CDDDlgUserInput(CPt2i(100, 100), CPt2i(10, 80), CPt2i(200, 80), CPt2i(10, 10), CPt2i(10, 40),
                                      name, static_cast<int>(sizeof name), u"Name", "", "");
    g_pCurrentMode->NewDialog(entry);
    const std::string typed = "Rome first try";
    for (char c : typed)
        GAME_WndProc(hwnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
    GAME_Action();
    EXPECT_FALSE(g_pCurrentMode->IsRecordingScreenshots());
    EXPECT_EQ(g_pCurrentMode->GetScreenshotCounter(), 0);
    // Every character reached the entry (taken, or refused visibly where the bar has no room: this
    // test's entry bar has no picture).
    EXPECT_EQ(std::strlen(name) + static_cast<size_t>(entry->GetRefusalCount()), typed.size()) << name;
    // Without the entry the key starts the recorder, which says so on the terminal.
    g_pCurrentMode->CloseDialog();
    ::testing::internal::CaptureStderr();
    GAME_WndProc(hwnd, WM_CHAR, 'r', 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(g_pCurrentMode->IsRecordingScreenshots());
    EXPECT_NE(said.find("recording every frame into screenshots/"), std::string::npos) << said;
}

// A recording stops by itself after its limit of pictures, with a line that says why.
// The renderer's saved screens counted instead of written (a full screen a frame, nine hundred of them,
// was most of this suite's time); the other recorder tests write theirs.
class CCountingScreensRenderer : public CHeadlessRenderer
{
public:
    HRESULT SaveScreenImage(const char*) override
    {
        ++m_nSaved;
        return S_OK;
    }
    int m_nSaved = 0;
};

TEST_F(ModeSwitchTest, ScreenshotRecordingStopsAfterItsLimitOfPictures)
{
    g_pRenderer->Shutdown();
    delete g_pRenderer;
    auto* renderer = new CCountingScreensRenderer();
    g_pRenderer = renderer;
    ASSERT_EQ(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc), S_OK);
    ASSERT_EQ(g_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    HWND hwnd = g_pRenderer->GetWindow();
    GAME_WndProc(hwnd, WM_CHAR, 'r', 0);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < CDDMode::RECORDING_MAX_PICTURES + 3; ++i)
        GAME_Action();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(g_pCurrentMode->IsRecordingScreenshots());
    EXPECT_EQ(g_pCurrentMode->GetScreenshotCounter(), CDDMode::RECORDING_MAX_PICTURES);
    EXPECT_EQ(renderer->m_nSaved, CDDMode::RECORDING_MAX_PICTURES);
    EXPECT_NE(said.find("the limit of pictures"), std::string::npos) << said;
}

// While the recorder runs the renderer draws its mark over the frames; leaving the screen ends the
// recording as any other end does, said on the terminal, and the mark goes with it.
TEST_F(ModeSwitchTest, TheRecordersMarkShowsWhileItRecordsAndLeavingTheScreenEndsIt)
{
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    HWND hwnd = g_pRenderer->GetWindow();
    EXPECT_FALSE(g_pRenderer->IsRecordingMarkShown());
    ::testing::internal::CaptureStderr();
    GAME_WndProc(hwnd, WM_CHAR, 'r', 0);
    EXPECT_TRUE(g_pRenderer->IsRecordingMarkShown());
    GAME_WndProc(hwnd, WM_CHAR, 'r', 0);
    EXPECT_FALSE(g_pRenderer->IsRecordingMarkShown());

    GAME_WndProc(hwnd, WM_CHAR, 'r', 0);
    g_pCurrentMode->SignalModeChange(MODE_CREDITS);
    ASSERT_EQ(GAME_Action(), S_OK);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_nCurrentModeId, MODE_CREDITS);
    EXPECT_FALSE(g_pCurrentMode->IsRecordingScreenshots());
    EXPECT_FALSE(g_pRenderer->IsRecordingMarkShown());
    EXPECT_NE(said.find("the screen it recorded was closed"), std::string::npos) << said;
}

TEST_F(ModeSwitchTest, AHostAnsweringTwiceIsListedOnce)
{
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    DPNMSG_ENUM_HOSTS_RESPONSE response;
    response.senderAddress = "127.0.0.1:20000";
    response.applicationDescription.guidInstance[0] = 7;
    CMultiplayerGameInfo info;
    ASSERT_TRUE(info.GetBytes(response.applicationDescription.applicationData));
    EXPECT_EQ(GAME_DirectPlayCallback(nullptr, DPN_MSGID_ENUM_HOSTS_RESPONSE, &response), S_OK);
    EXPECT_EQ(GAME_DirectPlayCallback(nullptr, DPN_MSGID_ENUM_HOSTS_RESPONSE, &response), S_OK);
    EXPECT_EQ(g_pCurrentMode->CountFoundHosts(), 1);
    response.applicationDescription.guidInstance[0] = 8;
    GAME_DirectPlayCallback(nullptr, DPN_MSGID_ENUM_HOSTS_RESPONSE, &response);
    EXPECT_EQ(g_pCurrentMode->CountFoundHosts(), 2);
    g_pCurrentMode->ClearFoundHosts();
    EXPECT_EQ(g_pCurrentMode->CountFoundHosts(), 0);
}

// The connect mode shows at most 100 rows: the 101st host is dropped; an answer whose game information
// does not read is dropped with a log line, and its bytes are never kept.
TEST_F(ModeSwitchTest, FoundHostsKeepAHundredRowsAndDropUnreadableAnswers)
{
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    DPNMSG_ENUM_HOSTS_RESPONSE response;
    response.senderAddress = "127.0.0.1:20000";
    CMultiplayerGameInfo info;
    info.m_strTerrainName = "Plains";
    ASSERT_TRUE(info.GetBytes(response.applicationDescription.applicationData));
    for (int i = 0; i < CDDMode::MAX_FOUND_HOSTS + 1; ++i)
    {
        response.applicationDescription.guidInstance[0] = static_cast<uint8_t>(i);
        response.applicationDescription.guidInstance[1] = static_cast<uint8_t>(i >> 8);
        GAME_DirectPlayCallback(nullptr, DPN_MSGID_ENUM_HOSTS_RESPONSE, &response);
    }
    EXPECT_EQ(g_pCurrentMode->CountFoundHosts(), CDDMode::MAX_FOUND_HOSTS);
    g_pCurrentMode->ClearFoundHosts();

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    CMultiplayerGameInfo hostile;
    hostile.m_strTerrainName = "..";
    std::vector<uint8_t> dotDot, good;
    ASSERT_TRUE(hostile.GetBytes(dotDot));
    ASSERT_TRUE(info.GetBytes(good));
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    const Case cases[] = {{"raw bytes", {1, 2, 3}},
                          {"terrain name with ..", dotDot},
                          {"a byte after the record", trailing},
                          {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        response.applicationDescription.applicationData = c.bytes;
        GAME_DirectPlayCallback(nullptr, DPN_MSGID_ENUM_HOSTS_RESPONSE, &response);
        EXPECT_EQ(g_pCurrentMode->CountFoundHosts(), 0);
    }
}

TEST_F(ModeSwitchTest, OnlyAnOpenLobbyAnswersHostEnumeration)
{
    WriteBackground(CDDModeMultiSetup::BACKGROUND);
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    EXPECT_EQ(GAME_DirectPlayCallback(nullptr, DPN_MSGID_ENUM_HOSTS_QUERY, nullptr), E_FAIL);
    CDDMode* mode = g_pCurrentMode;
    g_pCurrentMode = nullptr; // no mode: the callback answers 0
    EXPECT_EQ(GAME_DirectPlayCallback(nullptr, DPN_MSGID_ENUM_HOSTS_QUERY, nullptr), S_OK);
    g_pCurrentMode = mode;
    g_pCurrentMode->SignalModeChange(MODE_MULTI_SETUP);
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MULTI_SETUP);
    // The lobby answers only while it accepts players; without a session it takes none.
    EXPECT_EQ(GAME_DirectPlayCallback(nullptr, DPN_MSGID_ENUM_HOSTS_QUERY, nullptr), E_FAIL);
}

// The network thread delivers messages while the main thread switches modes: the shell lock keeps a
// callback from reaching a mode that is being deleted (the sanitizers catch any use after free).
TEST_F(ModeSwitchTest, NetworkCallbacksDuringModeSwitchesAreSafe)
{
    ASSERT_EQ(GAME_Init(new CPrevModeData(), MODE_MENU), S_OK);
    std::atomic<bool> stop{false};
    std::thread network([&] {
        DPNMSG_ENUM_HOSTS_RESPONSE response;
        response.applicationDescription.applicationData = {1};
        uint8_t n = 0;
        while (!stop.load())
        {
            response.applicationDescription.guidInstance[0] = n++;
            GAME_DirectPlayCallback(nullptr, DPN_MSGID_ENUM_HOSTS_RESPONSE, &response);
            GAME_DirectPlayCallback(nullptr, DPN_MSGID_RECEIVE, nullptr);
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        g_pCurrentMode->SignalModeChange(i % 2 ? MODE_MENU : MODE_CREDITS);
        ASSERT_EQ(GAME_Action(), S_OK);
    }
    stop = true;
    network.join();
}
} // namespace
