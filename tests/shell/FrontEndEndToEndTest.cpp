// The plain start of the game on the generated sample data, driven through the real main loop with
// scripted input: opening clip, intro, main menu, the exit question and the exit picture.
#include "FrontEndFixture.h"

#include "base/MyImage.h"
#include "battlemode/DDModeTctc.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/Scene.h"
#include "multiplayer/DDModeMultiConnect.h"
#include "shell/DDModeMenu.h"
#include "shell/GameProfileList.h"
#include "shell/DDModeSMenu.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "shell/filedefs.h"

#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int BUTTON_CENTRE_X = CDDModeMenu::BUTTON_X + 141;
int RowY(int row)
{
    return CDDModeMenu::BUTTON_FIRST_Y + CDDModeMenu::BUTTON_ROW_HEIGHT * row + 21;
}
// The middle of the exit question's OK and Cancel buttons (52 x 34) on the screen.
constexpr int OK_X = CDDModeMenu::EXIT_DIALOG_X + CDDModeMenu::EXIT_OK_X + 20;
constexpr int CANCEL_X = CDDModeMenu::EXIT_DIALOG_X + CDDModeMenu::EXIT_CANCEL_X + 20;
constexpr int BUTTONS_Y = CDDModeMenu::EXIT_DIALOG_Y + CDDModeMenu::EXIT_BUTTONS_Y + 15;

// A copy of the screen image as it is now.
void CopyScreen(CMyImage& copy)
{
    CMyImage* screen = g_pRenderer->GetScreenImage();
    ASSERT_NE(screen, nullptr);
    copy.Free();
    ASSERT_EQ(copy.Create(screen->GetHeight(), screen->GetWidth(), screen->GetPitch(), screen->GetFormat()), S_OK);
    std::memcpy(copy.GetPixelAddress(0, 0), screen->GetPixelAddress(0, 0),
                static_cast<size_t>(screen->GetPitch()) * static_cast<size_t>(screen->GetHeight()));
}

const char* const GOLDEN_MENU = "frontend_menu.png";
// Font rasterisers of other versions move glyph edges a little: channels may differ by 16, and one
// pixel in 500 may differ by more.
constexpr rt::GoldenTolerance MENU_TOLERANCE{16, 1024 * 768 / 500};
const char* const GOLDEN_DEPLOYMENT = "deployment_screen_preset0.png";

class FrontEndEndToEnd : public FrontEndTest
{
protected:
    // Runs the program. Each step is tried once per loop pass while no input waits; it returns true
    // when it is done, and the next step follows. After the last step the loop runs until the program
    // ends; a run that does not end within `maxPasses` is closed.
    int Run(std::vector<std::function<bool()>> steps, int maxPasses = 3000)
    {
        size_t step = 0;
        m_nPasses = 0;
        GAME_SetLoopHook([&, maxPasses](int pass) {
            m_nPasses = pass;
            if (m_Seen.empty() || m_Seen.back() != g_nCurrentModeId)
                m_Seen.push_back(g_nCurrentModeId);
            if (pass >= maxPasses)
            {
                ADD_FAILURE() << "the run did not end; stuck at step " << step << " in mode " << g_nCurrentModeId;
                plat::ScriptClose();
                return;
            }
            if (plat::PendingMessageCount() > 0 || step >= steps.size())
                return;
            if (g_pCurrentMode && g_pCurrentMode->IsChangeRequested())
                return; // the switch happens in the next frame
            if (steps[step]())
                ++step;
        });
        const int exitCode = WinMain(nullptr, nullptr, "", SW_SHOW);
        GAME_SetLoopHook(nullptr);
        EXPECT_EQ(step, steps.size()) << "steps left undone";
        return exitCode;
    }

    static CDDModeMenu* Menu() { return g_nCurrentModeId == MODE_MENU ? dynamic_cast<CDDModeMenu*>(g_pCurrentMode) : nullptr; }

    static CDDCmbSprite* MenuButton(int spriteId)
    {
        return dynamic_cast<CDDCmbSprite*>(g_pCurrentMode->GetScene()->GetSprite(spriteId));
    }

    // A step that waits for a mode, then acts.
    static std::function<bool()> InMode(int modeId, std::function<void()> action)
    {
        return [modeId, action] {
            if (g_nCurrentModeId != modeId)
                return false;
            action();
            return true;
        };
    }

    // Clicks the opening clip away, unless it has ended by itself already.
    static std::function<bool()> SkipClip()
    {
        return [] {
            if (g_nCurrentModeId == MODE_OPENING_VIDEO)
                plat::ScriptClick(500, 500);
            return true;
        };
    }

    int m_nPasses = 0;
    std::vector<int> m_Seen; // the modes the loop passed through, in order
};

TEST_F(FrontEndEndToEnd, PlainStartReachesTheMenuAndLeavesThroughTheExitQuestion)
{
    CMyImage menuScreen;
    bool sawHighlight = false;
    const int exitCode = Run({
        // The opening clip, clicked away, then the intro, clicked away.
        SkipClip(),
        InMode(MODE_INTRO, [] { plat::ScriptClick(500, 500); }),
        // Hovering a button shows its highlighted text; moving away shows the idle texts again.
        InMode(MODE_MENU, [] { plat::ScriptMouseMove(BUTTON_CENTRE_X, RowY(0)); }),
        [&] {
            CDDCmbSprite* button = MenuButton(4);
            sawHighlight = button->GetState() && button->GetTextBlock() == button->m_pSetTextBlock;
            plat::ScriptMouseMove(100, 100);
            return true;
        },
        [&] {
            for (const CDDModeMenu::SButton& b : CDDModeMenu::BUTTONS)
                EXPECT_FALSE(MenuButton(b.spriteId)->GetState()) << b.spriteId;
            // The frame just drawn is the idle menu.
            CopyScreen(menuScreen);
            plat::ScriptKeyPress('R'); // screenshots on
            return true;
        },
        [] {
            plat::ScriptKeyPress('R'); // and off again after a frame
            return true;
        },
        // Exit, then Cancel: back in the menu, where Escape no longer opens the options.
        [] {
            plat::ScriptClick(BUTTON_CENTRE_X, RowY(6));
            return true;
        },
        [] {
            CDDDialog* dialog = g_pCurrentMode->GetCurrentDialog();
            EXPECT_TRUE(dialog && dialog->GetTypeId() == DDDLG_TYPE_CONFIRM);
            plat::ScriptClick(CANCEL_X, BUTTONS_Y);
            return true;
        },
        [] {
            EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
            EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
            plat::ScriptKeyPress(VK_ESCAPE);
            return true;
        },
        [] {
            EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr) << "Escape opened a dialog";
            EXPECT_TRUE(Menu() && Menu()->IsEscOptionsLocked());
            plat::ScriptClick(BUTTON_CENTRE_X, RowY(6));
            return true;
        },
        // Exit, then OK: the exit picture, which a click ends.
        [] {
            EXPECT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr);
            plat::ScriptClick(OK_X, BUTTONS_Y);
            return true;
        },
        InMode(MODE_EXIT, [] { plat::ScriptClick(500, 500); }),
    });

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(g_pCurrentMode, nullptr);
    EXPECT_EQ(m_Seen, (std::vector<int>{MODE_OPENING_VIDEO, MODE_INTRO, MODE_MENU, MODE_EXIT}));
    EXPECT_TRUE(sawHighlight);

    CMyImage screenshot;
    EXPECT_EQ(screenshot.LoadBmp("screenshots\\screen_menu-frame0.bmp"), S_OK);
    EXPECT_EQ(screenshot.GetWidth(), 1024);
    EXPECT_EQ(screenshot.GetHeight(), 768);

    ASSERT_FALSE(menuScreen.IsEmpty());
    rt::ExpectMatchesGolden(menuScreen, GOLDEN_MENU, MENU_TOLERANCE);
}

// The battle screens and the screens not built yet lead back: a historical battle started from the
// single-battle menu reaches the deployment screen, whose Cancel returns to the single-battle menu and its
// Back to the main menu; Multiplayer goes back on a click.
TEST_F(FrontEndEndToEnd, UnfinishedScreensSaySoAndLeadBackToTheMenu)
{
    CMyImage deploymentScreen;
    const int exitCode = Run({
        SkipClip(),
        InMode(2, [] { plat::ScriptClick(500, 500); }),
        InMode(MODE_MENU, [] { plat::ScriptClick(BUTTON_CENTRE_X, RowY(2)); }), // Historical battles
        InMode(MODE_SMENU, [] { plat::ScriptClick(CDDModeSMenu::START_POS.x + 40, CDDModeSMenu::START_POS.y + 20); }),
        InMode(MODE_TCTC, [] {}),
        [&] {
            // The frame just drawn is the deployment screen's.
            CopyScreen(deploymentScreen);
            plat::ScriptClick(CDDModeTctc::CANCEL_X + 20, CDDModeTctc::CANCEL_Y + 10);
            return true;
        },
        InMode(MODE_SMENU, [] { plat::ScriptClick(CDDModeSMenu::BACK_POS.x + 20, CDDModeSMenu::BACK_POS.y + 10); }),
        InMode(MODE_MENU, [] { plat::ScriptClick(BUTTON_CENTRE_X, RowY(3)); }), // Multiplayer
        InMode(MODE_MULTI_CONNECT, [] {
            plat::ScriptClick(CDDModeMultiConnect::NO_POS.x + 20, CDDModeMultiConnect::NO_POS.y + 10);
        }),
        InMode(MODE_MENU, [] { plat::ScriptKeyPress('X', true); }),
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(m_Seen, (std::vector<int>{MODE_OPENING_VIDEO, MODE_INTRO, MODE_MENU, MODE_SMENU, MODE_TCTC, MODE_SMENU,
                                        MODE_MENU, MODE_MULTI_CONNECT, MODE_MENU}));
    ASSERT_FALSE(deploymentScreen.IsEmpty());
    rt::ExpectMatchesGolden(deploymentScreen, GOLDEN_DEPLOYMENT, MENU_TOLERANCE);
}

TEST_F(FrontEndEndToEnd, ASecondStartFindsTheProfileListUnchanged)
{
    RemoveFile(FILE_GetFileName(CGameProfileList::FILE_ID));
    const auto toTheIntroAndOut = [this] {
        return Run({
            SkipClip(),
            InMode(MODE_INTRO, [] { plat::ScriptKeyPress('X', true); }), // Alt+X closes the window
        });
    };

    ASSERT_EQ(toTheIntroAndOut(), 0);
    CGameProfileList profiles;
    ASSERT_TRUE(profiles.Load());
    ASSERT_EQ(profiles.GetCount(), 1);
    EXPECT_STREQ(profiles.GetProfile(0)->m_Name.GetString(), "default");
    EXPECT_EQ(profiles.GetCurrentProfile(), 1);
    const std::string profileList = ReadFile(CPathResolver::Get().Resolve(FILE_GetFileName(FILEID_PROFILE_LIST)).c_str());

    ASSERT_EQ(toTheIntroAndOut(), 0);
    EXPECT_EQ(ReadFile(CPathResolver::Get().Resolve(FILE_GetFileName(FILEID_PROFILE_LIST)).c_str()), profileList);
    COptionsInfo options;
    ASSERT_TRUE(options.Load());
    EXPECT_EQ(options.m_VersionText.GetStdString(), u"1.00");
}
} // namespace
