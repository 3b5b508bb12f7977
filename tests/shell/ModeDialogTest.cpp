// The mode's dialog services: opening and closing, the owner's closing handlers, modal and non-modal
// frames, message routing, the options dialog hooks, ownership when a mode goes with a dialog open,
// and a scripted run of the real main loop with a dialog over the main menu.
#include "base/PathResolver.h"
#include "engine/DDSprite.h"
#include "engine/HeadlessRenderer.h"
#include "engine/gl/GLRenderer.h"
#include "shell/DDModeMenu.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include "FrontEndFixture.h"
#include "ModeDialogTestUtil.h"
#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using modedialogtest::DialogTestMode;
using modedialogtest::Log;
using modedialogtest::LogDialog;

constexpr uintptr_t CURSOR_WAIT = 0x7F02;

// The OpenGL renderer without a window: no context, so no display resources to release.
class WindowlessGLRenderer : public CGLRenderer
{
public:
    void ReleaseTextures(CDDDialog*) override {}
};

class ModeDialogTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        UseRenderer(new CHeadlessRenderer());
    }

    void TearDown() override
    {
        g_pOptions = nullptr;
        UseRenderer(nullptr);
        ShellTest::TearDown();
    }

    void UseRenderer(CRenderer* renderer)
    {
        if (g_pRenderer)
        {
            g_pRenderer->Shutdown();
            delete g_pRenderer;
        }
        g_pRenderer = renderer;
    }

    Log m_Log;
};

// ---------------------------------------------------------------------------------------------------
// Opening and closing

TEST_F(ModeDialogTest, TheOwnerHandlesTheDialogBeforeItIsDeletedWithOrWithoutAScene)
{
    for (bool withScene : {true, false})
    {
        SCOPED_TRACE(withScene ? "with scene" : "without scene");
        m_Log.clear();
        DialogTestMode mode(&m_Log, withScene);
        g_pRenderer->PushCursor(CURSOR_WAIT);
        const int depth = g_pRenderer->GetCursorStackDepth();

        auto* dialog = new LogDialog("d", &m_Log);
        mode.NewDialog(dialog);
        EXPECT_EQ(mode.GetCurrentDialog(), dialog);
        if (withScene)
        {
            EXPECT_EQ(mode.GetScene()->GetDialog(), dialog);
        }
        // The arrow shows while the dialog is open.
        EXPECT_EQ(g_pRenderer->GetCurrentCursor(), IDC_ARROW);
        EXPECT_EQ(g_pRenderer->GetCursorStackDepth(), depth + 1);

        mode.CloseDialog();
        EXPECT_EQ(m_Log, (Log{"mode:closing d", "d:deleted"}));
        EXPECT_EQ(mode.GetCurrentDialog(), nullptr);
        if (withScene)
        {
            EXPECT_EQ(mode.GetScene()->GetDialog(), nullptr);
        }
        EXPECT_EQ(g_pRenderer->GetCurrentCursor(), CURSOR_WAIT);
        EXPECT_EQ(g_pRenderer->GetCursorStackDepth(), depth);

        // Closing again, with nothing open, changes nothing.
        mode.CloseDialog();
        EXPECT_EQ(g_pRenderer->GetCurrentCursor(), CURSOR_WAIT);
        EXPECT_EQ(g_pRenderer->GetCursorStackDepth(), depth);
        g_pRenderer->PopCursor();
    }
}

TEST_F(ModeDialogTest, ANewDialogClosesTheOpenOneFirst)
{
    DialogTestMode mode(&m_Log, true);
    const int depth = g_pRenderer->GetCursorStackDepth();
    auto* first = new LogDialog("first", &m_Log);
    auto* second = new LogDialog("second", &m_Log);
    mode.NewDialog(first);
    mode.NewDialog(second);
    EXPECT_EQ(m_Log, (Log{"mode:closing first", "first:deleted"}));
    EXPECT_EQ(mode.GetCurrentDialog(), second);
    EXPECT_EQ(mode.GetScene()->GetDialog(), second);
    EXPECT_EQ(g_pRenderer->GetCursorStackDepth(), depth + 1);
    mode.NewDialog(second); // the open dialog again: nothing happens
    EXPECT_EQ(mode.GetCurrentDialog(), second);
    mode.CloseDialog();
    EXPECT_EQ(g_pRenderer->GetCursorStackDepth(), depth);
}

TEST_F(ModeDialogTest, TypeIdZeroGoesToTheOptionsHandler)
{
    DialogTestMode mode(&m_Log, true);
    mode.NewDialog(new LogDialog("options", &m_Log, DDDLG_TYPE_OPTIONS));
    mode.CloseDialog();
    EXPECT_EQ(m_Log, (Log{"mode:options closing options", "options:deleted"}));
}

// ---------------------------------------------------------------------------------------------------
// Frames

struct SFrameCase
{
    const char* name;
    bool modal;
    bool closes;
    bool changeRequested;
    bool modeWorked; // SpecificAction ran in the frame
    bool stillOpen;
};

TEST_F(ModeDialogTest, ActionPausesTheModeUnderAModalDialogAndClosesWithinOneFrame)
{
    const SFrameCase cases[] = {
        {"modal", true, false, false, false, true},
        {"non-modal", false, false, false, true, true},
        {"modal, closes", true, true, false, true, false},
        {"non-modal, closes", false, true, false, true, false},
        {"non-modal, mode switching", false, false, true, false, true},
    };
    for (const SFrameCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Log.clear();
        DialogTestMode mode(&m_Log, true);
        auto* dialog = new LogDialog("d", &m_Log, DDDLG_TYPE_CONFIRM, c.modal);
        dialog->m_bCloseInUpdate = c.closes;
        mode.NewDialog(dialog);
        if (c.changeRequested)
            mode.SignalModeChange(MODE_CREDITS);
        EXPECT_EQ(mode.Action(), S_OK);
        EXPECT_EQ(mode.m_nFrames, c.modeWorked ? 1 : 0);
        EXPECT_EQ(mode.GetCurrentDialog() != nullptr, c.stillOpen);
        EXPECT_EQ(m_Log, (c.closes ? Log{"mode:closing d", "d:deleted"} : Log{}));
    }
}

// ---------------------------------------------------------------------------------------------------
// Messages

TEST_F(ModeDialogTest, MessagesReachTheModeOnlyWhenTheDialogPassesThemOn)
{
    DialogTestMode mode(&m_Log, false);
    auto* dialog = new LogDialog("d", &m_Log);
    mode.NewDialog(dialog);
    EXPECT_EQ(mode.RouteMessage(nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5)), 5);
    EXPECT_EQ(m_Log, Log{"d:message"});

    m_Log.clear();
    dialog->m_bPassOn = true;
    EXPECT_EQ(mode.RouteMessage(nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5)), 9);
    EXPECT_EQ(m_Log, (Log{"d:message", "mode:message"}));

    // A child of the dialog comes first of all.
    m_Log.clear();
    auto* child = new LogDialog("child", &m_Log);
    dialog->SetChild(child);
    EXPECT_EQ(mode.RouteMessage(nullptr, WM_LBUTTONUP, 0, 0), 5);
    EXPECT_EQ(m_Log, Log{"child:message"});
    m_Log.clear();
    mode.CloseDialog();
    EXPECT_EQ(m_Log, (Log{"mode:closing d", "d:deleted", "child:deleted"}));
}

// ---------------------------------------------------------------------------------------------------
// Ownership

TEST_F(ModeDialogTest, AModeDestroyedWithADialogOpenDeletesItExactlyOnce)
{
    for (bool withScene : {true, false})
    {
        SCOPED_TRACE(withScene ? "with scene" : "without scene");
        m_Log.clear();
        {
            DialogTestMode mode(&m_Log, withScene);
            auto* dialog = new LogDialog("d", &m_Log);
            dialog->SetChild(new LogDialog("child", &m_Log));
            mode.NewDialog(dialog);
        }
        // Not handed to the owner: the mode is going; the dialog and its child are deleted once.
        EXPECT_EQ(m_Log, (Log{"d:deleted", "child:deleted"}));
    }
}

TEST_F(ModeDialogTest, ADialogOpenedBeforeTheSceneExistedIsTheModesToDelete)
{
    {
        DialogTestMode mode(&m_Log, false);
        mode.NewDialog(new LogDialog("d", &m_Log));
        mode.m_pScene = new CDDStaticScene(); // made later; it never held the dialog
    }
    EXPECT_EQ(m_Log, Log{"d:deleted"});
}

// ---------------------------------------------------------------------------------------------------
// The options dialog

TEST_F(ModeDialogTest, EscapeOpensTheOptionsDialogAndClosingItRestoresTheMode)
{
    DialogTestMode mode(&m_Log, true);
    const int depth = g_pRenderer->GetCursorStackDepth();

    // Without an options dialog nothing opens and the cursor stack stays as it was.
    mode.RouteMessage(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(mode.m_nOptionsAsked, 1);
    EXPECT_EQ(mode.GetCurrentDialog(), nullptr);
    EXPECT_EQ(g_pRenderer->GetCursorStackDepth(), depth);
    EXPECT_TRUE(mode.GetScene()->IsActive());
    EXPECT_EQ(m_Log, Log{"mode:message"});

    m_Log.clear();
    mode.m_bHasOptionsDialog = true;
    mode.RouteMessage(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_NE(mode.GetCurrentDialog(), nullptr);
    EXPECT_EQ(mode.GetCurrentDialog()->GetTypeId(), DDDLG_TYPE_OPTIONS);
    EXPECT_FALSE(mode.GetScene()->IsActive());
    // The key that opened the dialog goes on to it, as every message does while a dialog is open.
    EXPECT_EQ(m_Log, (Log{"mode:options opening", "options:message"}));
    EXPECT_EQ(g_pRenderer->GetCursorStackDepth(), depth + 2);

    // Escape while a dialog is open goes to the dialog only.
    mode.RouteMessage(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(mode.m_nOptionsAsked, 2);

    m_Log.clear();
    static_cast<LogDialog*>(mode.GetCurrentDialog())->m_bCloseInUpdate = true;
    mode.Action();
    EXPECT_EQ(m_Log, (Log{"mode:options closing options", "options:deleted"}));
    EXPECT_TRUE(mode.GetScene()->IsActive());
    EXPECT_EQ(g_pRenderer->GetCursorStackDepth(), depth);
    EXPECT_FALSE(mode.IsChangeRequested());
}

struct SOptionsArgsCase
{
    int modeId;
    bool savedCampaign;
    bool inWorldMap;
    bool found;
};

TEST_F(ModeDialogTest, TheOptionsDialogLearnsTheModeAndTheMainMenuSavedCampaign)
{
    const SOptionsArgsCase cases[] = {
        {MODE_MENU, false, false, false},
        {MODE_MENU, true, false, true},
        {MODE_WORLD, true, true, false}, // only the main menu looks for the file
        {MODE_CMENU, true, false, false},
    };
    for (const SOptionsArgsCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.modeId) + (c.savedCampaign ? " with file" : " without file"));
        std::filesystem::remove_all(m_Dir / "data");
        CPathResolver::Get().ClearCache();
        if (c.savedCampaign)
        {
            CMyFile file;
            ASSERT_TRUE(FILE_OpenById(file, FILEID_FIRST_PROFILE_SAVED_CAMPAIGN, "wb"));
            ASSERT_TRUE(file.Write(int32_t{1}));
            ASSERT_TRUE(file.Close());
        }
        DialogTestMode mode(&m_Log, false, c.modeId);
        mode.NewOptionsDialog();
        EXPECT_EQ(mode.m_nOptionsAsked, 1);
        EXPECT_EQ(mode.m_bAskedInWorldMap, c.inWorldMap);
        EXPECT_EQ(mode.m_bAskedSavedCampaignFound, c.found);
    }
}

TEST_F(ModeDialogTest, ClosingTheOptionsCopiesTheVideoChoicesAndMayReturnToTheMenu)
{
    UseRenderer(new WindowlessGLRenderer());
    COptionsInfo* options = new COptionsInfo();
    g_pOptions = options;
    options->m_bBilinearFiltering = false;
    options->m_bFog = false;
    options->m_bHighDetailTextures = false;
    options->m_bHighDetailTerrainTextures = false;
    options->m_bTextureCompression = true;

    DialogTestMode mode(&m_Log, true, MODE_WORLD);
    mode.m_bHasOptionsDialog = true;
    mode.m_bOptionsWantMainMenu = true;
    mode.NewOptionsDialog();
    ASSERT_NE(mode.GetCurrentDialog(), nullptr);
    mode.CloseDialog();

    auto* renderer = dynamic_cast<CGLRenderer*>(g_pRenderer);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->GetAnisotropicFiltering());
    EXPECT_FALSE(renderer->GetFog());
    EXPECT_FALSE(renderer->GetFullSizeTextures());
    EXPECT_FALSE(renderer->GetSortedBillboards());
    EXPECT_FALSE(renderer->GetNoTextureCompression()); // stored inverted
    EXPECT_TRUE(mode.IsChangeRequested());
    EXPECT_EQ(mode.GetPrevModeData()->m_nNextModeId, MODE_MENU);
    EXPECT_TRUE(mode.IsIgnoringNetwork());

    // Without options or with another renderer nothing is copied, and nothing fails.
    g_pOptions = nullptr;
    delete options;
    mode.NewOptionsDialog();
    mode.CloseDialog();
    UseRenderer(new CHeadlessRenderer());
    mode.NewOptionsDialog();
    mode.CloseDialog();
}

// ---------------------------------------------------------------------------------------------------
// The real main loop

// A modal notice with one button; a click on the button (pressed and released over it) answers it.
class ButtonDialog : public CDDDialog
{
public:
    explicit ButtonDialog(int* deleted)
        : CDDDialog(CPt2i(312, 284), DDDLG_TYPE_NOTICE, false), m_pDeleted(deleted)
    {
        CDDImageSet* set = modedialogtest::MakeOpaqueSet(100, 40, 1, 2);
        AddImageSet(set);
        m_pButton = NewCmb1(set, 1, 100, 150, -1);
    }
    ~ButtonDialog() override { ++*m_pDeleted; }

    LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM lParam, bool* passOn) override
    {
        const auto packed = static_cast<uintptr_t>(lParam);
        const CPt2i point(LOWORD(packed), HIWORD(packed));
        if (message == WM_LBUTTONDOWN)
        {
            *passOn = false;
            if (GetSpriteAtPoint(point, false) == m_pButton)
                m_pButton->SetState(true);
            else
                ++m_nMisses;
            return 0;
        }
        if (message == WM_LBUTTONUP)
        {
            *passOn = false;
            if (GetSpriteAtPoint(point, false) == m_pButton && m_pButton->GetState())
            {
                m_bAnswered = true;
                RequestClose();
            }
            m_pButton->SetState(false);
            return 0;
        }
        *passOn = true;
        return 0;
    }

    CDDCmbSprite* m_pButton = nullptr;
    int* m_pDeleted;
    int m_nMisses = 0;
    bool m_bAnswered = false;
};

struct SMenuRecord
{
    int closings = 0;
    int closedType = -1;
    int misses = -1;
    bool answered = false;
    int clicksSeenByMode = 0;
    int dialogsDeleted = 0;
};

// The main menu, watched: what its closing handler receives and which clicks reach it.
class WatchedMenuMode : public CDDModeMenu
{
public:
    explicit WatchedMenuMode(SMenuRecord* record) : CDDModeMenu(nullptr), m_pRecord(record) {}
    int HandleDialogClosing(CDDDialog* dialog) override
    {
        auto* notice = static_cast<ButtonDialog*>(dialog);
        ++m_pRecord->closings;
        m_pRecord->closedType = dialog->GetTypeId();
        m_pRecord->misses = notice->m_nMisses;
        m_pRecord->answered = notice->m_bAnswered;
        EXPECT_EQ(m_pRecord->dialogsDeleted, 0); // read before it is deleted
        return CDDModeMenu::HandleDialogClosing(dialog);
    }
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
            ++m_pRecord->clicksSeenByMode;
        return CDDModeMenu::HandleMessage(hwnd, message, wParam, lParam);
    }
    SMenuRecord* m_pRecord;
};

// The real main loop on the generated sample data.
class ModeDialogLoopTest : public FrontEndTest
{
};

TEST_F(ModeDialogLoopTest, ADialogOverTheMainMenuTakesTheClicksAndGoesToTheMenusHandler)
{
    SMenuRecord record;
    int step = 0;
    GAME_SetLoopHook([&](int pass) {
        if (pass > 2000)
        {
            plat::ScriptClose(); // a runaway test still ends
            return;
        }
        if (plat::PendingMessageCount() > 0 || !g_pCurrentMode)
            return;
        if (g_nCurrentModeId == MODE_OPENING_VIDEO)
        {
            plat::ScriptClick(5, 5); // past the opening video
            return;
        }
        if (g_nCurrentModeId == MODE_INTRO)
        {
            plat::ScriptKeyPress(VK_SPACE); // past the intro
            return;
        }
        if (g_nCurrentModeId != MODE_MENU)
            return;
        switch (step)
        {
        case 0: {
            // Watch the menu: it is replaced by the same mode with a watching closing handler.
            GAME_LockShell();
            g_pCurrentMode->DeletePrevModeData();
            GAME_ReleaseCurrentMode();
            g_pCurrentMode = new WatchedMenuMode(&record);
            GAME_UnlockShell();
            ASSERT_EQ(g_pCurrentMode->Init(), S_OK);
            g_pCurrentMode->NewDialog(new ButtonDialog(&record.dialogsDeleted));
            ++step;
            break;
        }
        case 1:
            plat::ScriptClick(20, 20); // beside the dialog's button
            ++step;
            break;
        case 2:
            EXPECT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr);
            plat::ScriptClick(312 + 100 + 50, 284 + 150 + 20); // on the button
            ++step;
            break;
        case 3:
            if (g_pCurrentMode->GetCurrentDialog() == nullptr)
            {
                plat::ScriptClick(20, 20); // now the menu gets the click
                ++step;
            }
            break;
        case 4:
            plat::ScriptKeyPress('X', true);
            ++step;
            break;
        default:
            break;
        }
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
    EXPECT_EQ(step, 5);
    EXPECT_EQ(record.closings, 1);
    EXPECT_EQ(record.closedType, DDDLG_TYPE_NOTICE);
    EXPECT_EQ(record.misses, 1);
    EXPECT_TRUE(record.answered);
    EXPECT_EQ(record.dialogsDeleted, 1);
    EXPECT_EQ(record.clicksSeenByMode, 2); // only the click after the dialog closed
}

} // namespace
