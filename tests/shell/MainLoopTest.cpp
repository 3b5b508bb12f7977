#include "engine/ddutil.h"
#include "multiplayer/DDModeMULTICREATEGAME.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"
#include "shell/gamedefs.h"

#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// Runs the real main loop headless; the hook plays the user.
class MainLoopTest : public ShellTest
{
protected:
    int Run(const char* commandLine, std::function<void(int pass)> user, int maxPasses = 1000)
    {
        GAME_SetLoopHook([&, user](int pass) {
            m_Seen.push_back(g_nCurrentModeId);
            if (pass >= maxPasses)
                plat::ScriptClose(); // a runaway test still ends
            else
                user(pass);
        });
        return WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    }

    bool Saw(int modeId) const
    {
        for (int id : m_Seen)
            if (id == modeId)
                return true;
        return false;
    }

    std::vector<int> m_Seen;
};

TEST_F(MainLoopTest, PlainStartRunsVideoIntroMenuAndAltXQuits)
{
    WriteTextKeyMap();
    int exitCode = Run("", [](int) {
        if (plat::PendingMessageCount() > 0)
            return;
        if (g_nCurrentModeId == MODE_INTRO)
            plat::ScriptClick(100, 100);
        else if (g_nCurrentModeId == MODE_MENU)
            plat::ScriptKeyPress('X', true);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(Saw(2));
    EXPECT_TRUE(Saw(14));
    EXPECT_EQ(m_Seen.back(), 14);
    EXPECT_EQ(g_pCurrentMode, nullptr);
    EXPECT_EQ(g_pRenderer, nullptr);
}

TEST_F(MainLoopTest, PassesThroughSeveralModesToQuit)
{
    WriteTextKeyMap();
    // intro -> menu -> credits (placeholder) -> menu -> exit picture -> quit
    int step = 0;
    int exitCode = Run("", [&](int) {
        if (plat::PendingMessageCount() > 0 || !g_pCurrentMode || g_pCurrentMode->IsChangeRequested())
            return;
        switch (g_nCurrentModeId)
        {
        case 2: plat::ScriptKeyPress(VK_SPACE); break;
        case 14:
            g_pCurrentMode->SignalModeChange(step++ == 0 ? MODE_CREDITS : MODE_EXIT);
            break;
        case 10: plat::ScriptClick(5, 5); break;
        case 15: plat::ScriptKeyPress('A'); break;
        default: break;
        }
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(Saw(10));
    EXPECT_TRUE(Saw(15));
    EXPECT_EQ(m_Seen.back(), 15);
}

TEST_F(MainLoopTest, SoftwareDisplayReachesTheMenuAndOutlivesALostSurface)
{
    WriteTextKeyMap();
    ::setenv("VELLGARD_RENDERER", "display", 1);
    bool wasDisplay = false;
    bool lostOnce = false;
    int framesAfterLoss = -1;
    int exitCode = Run("", [&](int) {
        wasDisplay = wasDisplay || dynamic_cast<CDisplay*>(g_pRenderer) != nullptr;
        if (plat::PendingMessageCount() > 0)
            return;
        if (g_nCurrentModeId == MODE_INTRO)
            plat::ScriptClick(100, 100);
        else if (g_nCurrentModeId == MODE_MENU && !lostOnce)
        {
            // The window surface goes while the menu is shown: the frame reports it, the shell
            // restores the surfaces, and the next frames are shown again.
            plat::ScriptFrameSurfaceLoss();
            lostOnce = true;
            framesAfterLoss = plat::GetPresentedFrameCount();
        }
        else if (g_nCurrentModeId == MODE_MENU && plat::GetPresentedFrameCount() > framesAfterLoss + 2)
            plat::ScriptKeyPress('X', true);
    });
    ::unsetenv("VELLGARD_RENDERER");
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(wasDisplay);
    EXPECT_TRUE(lostOnce);
    EXPECT_FALSE(plat::IsFrameSurfaceLost());
    EXPECT_GT(plat::GetPresentedFrameCount(), framesAfterLoss + 2);
    EXPECT_EQ(m_Seen.back(), MODE_MENU);
}

TEST_F(MainLoopTest, MinimisedWindowDoesNoFrameWork)
{
    WriteTextKeyMap();
    int minimisedPasses = 0;
    int exitCode = Run("", [&](int pass) {
        if (pass == 3)
            plat::ScriptMinimise(true);
        else if (pass > 3 && g_nActive == 0 && ++minimisedPasses == 5)
            plat::ScriptMinimise(false);
        else if (minimisedPasses >= 5 && g_nActive == 1 && plat::PendingMessageCount() == 0)
            plat::ScriptKeyPress('X', true);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(minimisedPasses, 5);
}

TEST_F(MainLoopTest, HostCommandLineStartsTheCreateGameMode)
{
    WriteTextKeyMap();
    WriteBackground(CDDModeMULTICREATEGAME::BACKGROUND);
    int exitCode = Run("-host 800", [](int) {
        if (plat::PendingMessageCount() == 0)
            plat::ScriptClose();
    });
    EXPECT_EQ(exitCode, 0);
    ASSERT_FALSE(m_Seen.empty());
    EXPECT_EQ(m_Seen.front(), 18);
}

TEST_F(MainLoopTest, InvalidCommandLineEndsWithAFailureCode)
{
    WriteTextKeyMap();
    int exitCode = Run("-playersName \"abc\"", [](int) {});
    EXPECT_NE(exitCode, 0);
    EXPECT_TRUE(m_Seen.empty());
    WLIB_CloseLog();
    EXPECT_NE(ReadFile("result.txt").find("is invalid.\nValid Parameters:"), std::string::npos);
}

TEST_F(MainLoopTest, MissingTextKeyFileEndsWithAFailureCode)
{
    int exitCode = Run("", [](int) {});
    EXPECT_NE(exitCode, 0);
    EXPECT_TRUE(m_Seen.empty());
    EXPECT_EQ(g_pRenderer, nullptr);
}

TEST_F(MainLoopTest, TruncatedTextKeyFileEndsWithAFailureCode)
{
    CMyFile file;
    ASSERT_TRUE(file.Open("data\\cmn\\cmn_data_EnglishTextDefs.map", "wb"));
    ASSERT_TRUE(file.Write(int32_t{3}));
    ASSERT_TRUE(file.WriteString("LOCALTEXT_A"));
    ASSERT_TRUE(file.Write(int32_t{0}));
    ASSERT_TRUE(file.WriteString("LOCALTEXT_B"));
    ASSERT_TRUE(file.Close());
    EXPECT_NE(Run("", [](int) {}), 0);
}

TEST_F(MainLoopTest, InvalidModeSwitchEndsTheProgramWithoutACrash)
{
    WriteTextKeyMap();
    int exitCode = Run("", [](int) {
        if (g_pCurrentMode && g_nCurrentModeId == MODE_MENU && !g_pCurrentMode->IsChangeRequested())
            g_pCurrentMode->SignalModeChange(MODE_BATTLE);
        else if (g_nCurrentModeId == MODE_INTRO && plat::PendingMessageCount() == 0)
            plat::ScriptKeyPress(VK_RETURN);
    });
    EXPECT_NE(exitCode, 0);
    EXPECT_EQ(g_pCurrentMode, nullptr);
}
} // namespace
