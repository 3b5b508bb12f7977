// The front-end modes driven message by message on the sample data: intro, main menu, the picture
// modes and the opening video.
#include "FrontEndFixture.h"

#include "base/MyFile.h"
#include "base/WaveSound.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgOptions.h"
#include "shell/DDModeMenu.h"
#include "shell/GameProfileList.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "shell/SoundX.h"
#include "shell/filedefs.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Long under the sanitizers (about a minute): each test drives the shell's modes message by message from
// a start on a copy of the sample tree, as the player does; the pictures are read once for the suite.
using FrontEndModes = KeptPicturesTest<FrontEndTest>;

// The look-up goes through the global text manager and its result is dereferenced at once, so the
// manager has to exist and the key has to be one it knows. Expected texts are fetched this way to
// keep the tests independent of the wording in the sample data.
std::u16string LocalText(const char* key)
{
    return g_pLocalTextManager->GetTextBlockByTag(key)->GetText();
}

// Searches the scene of whatever mode is current at the call, so a pointer from here should not be
// kept across a mode change. The result is null when the sprite is of another class, which is why
// the tests that go deeper assert it first.
CDDCmbSprite* MenuButton(int spriteId)
{
    return dynamic_cast<CDDCmbSprite*>(g_pCurrentMode->GetScene()->GetSprite(spriteId));
}

// The centre of a main-menu row on the screen.
int RowY(int row)
{
    // The 21 pixels move the point from the top edge of the row down into the button. With the
    // first button at 242 and rows 55 apart, as the layout test expects, row 4 gives 242 + 55 * 4
    // + 21 = 483.
    return CDDModeMenu::BUTTON_FIRST_Y + CDDModeMenu::BUTTON_ROW_HEIGHT * row + 21;
}
// With the buttons' left edge at 376, as the layout test expects, this is 376 + 141 = 517.
constexpr int BUTTON_CENTRE_X = CDDModeMenu::BUTTON_X + 141;

// ---------------------------------------------------------------------------------------------------
// Intro

TEST_F(FrontEndModes, IntroShowsCaptionAndVersionLine)
{
    ASSERT_EQ(StartShell(MODE_INTRO), S_OK);
    CDDScene* scene = g_pCurrentMode->GetScene();
    ASSERT_NE(scene, nullptr);

    // The caption has to agree with the localised block in text, font, size and alignment; only
    // its position is the intro's own. Comparing with the source block keeps the test valid when
    // the text data changes.
    const CTextBlock* source = g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_NTRO_CAPTION");
    const CTextBlock* caption = scene->GetTextBlock(0);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetPos(), CPt2i(265, 600));
    EXPECT_EQ(caption->GetText(), source->GetText());
    EXPECT_EQ(caption->m_nFont, source->m_nFont);
    EXPECT_EQ(caption->GetWidth(), source->GetWidth());
    EXPECT_EQ(caption->GetHeight(), source->GetHeight());
    EXPECT_EQ(caption->m_nAlignment, source->m_nAlignment);

    const CTextBlock* version = scene->GetTextBlock(1);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetPos(), CPt2i(395, 583));
    EXPECT_EQ(version->GetWidth(), 0);
    // The line is joined from a localised title and a fixed version part, so only the title may
    // vary with the language.
    EXPECT_EQ(version->GetText(), LocalText("LOCALTEXT_NTRO_VERSION_TITLE") + u" 1.00 (Limited External Release)");
}

TEST_F(FrontEndModes, IntroWritesTheVersionIntoTheOptionsFile)
{
    COptionsInfo before;
    ASSERT_TRUE(before.Load());
    // If the file already held 1.00, the check after the start would pass without the intro having
    // written anything.
    ASSERT_NE(before.m_VersionText.GetStdString(), u"1.00");
    before.m_nMusicVolume = 4321; // a choice of the player survives the rewrite
    // The changed volume has to be on disk before the shell starts, because the intro works on the
    // stored options and not on this object.
    ASSERT_TRUE(before.Save());

    ASSERT_EQ(StartShell(MODE_INTRO), S_OK);
    COptionsInfo after;
    ASSERT_TRUE(after.Load());
    EXPECT_EQ(after.m_VersionText.GetStdString(), u"1.00");
    EXPECT_EQ(after.m_nMusicVolume, 4321);
}

TEST_F(FrontEndModes, IntroCreatesTheDefaultProfileOfANewInstallation)
{
    // Without the profile file the start takes the path of a first run, where the intro has to
    // create the list itself.
    RemoveFile(FILE_GetFileName(CGameProfileList::FILE_ID));
    ASSERT_EQ(StartShell(MODE_INTRO), S_OK);

    CGameProfileList profiles;
    ASSERT_TRUE(profiles.Load());
    // Asserted, not just expected, because the next lines read profile 0 and an empty list would
    // give them nothing to read.
    ASSERT_EQ(profiles.GetCount(), 1);
    EXPECT_EQ(profiles.GetProfile(0)->m_nProfileId, 1);
    EXPECT_STREQ(profiles.GetProfile(0)->m_Name.GetString(), "default");
    // A new installation starts with its one profile current.
    EXPECT_EQ(profiles.GetCurrentProfile(), 1);
}

TEST_F(FrontEndModes, IntroLeavesAnExistingProfileListAsItIs)
{
    CGameProfileList mine;
    mine.Add("Alice");
    mine.Add("Bob");
    // The second profile is made current on purpose: a start that rebuilt the list would leave
    // profile 1 current, as in the new-installation test, and the difference would show.
    mine.SetCurrentProfile(2);
    ASSERT_TRUE(mine.Save());
    // The whole file is kept as bytes, so a change to a name, an id, the order or the current
    // profile would be noticed when it is compared after the start.
    const std::string before = ReadFile(CPathResolver::Get().Resolve(FILE_GetFileName(FILEID_PROFILE_LIST)).c_str());

    ASSERT_EQ(StartShell(MODE_INTRO), S_OK);
    EXPECT_EQ(ReadFile(CPathResolver::Get().Resolve(FILE_GetFileName(FILEID_PROFILE_LIST)).c_str()), before);
}

TEST_F(FrontEndModes, IntroFailsWithoutItsPicture)
{
    // The start itself has to report the failure; the mode must not come up with an empty
    // background.
    RemoveFile("images\\intro\\intro_bkgnd.bmp");
    EXPECT_EQ(StartShell(MODE_INTRO), E_FAIL);
}

TEST_F(FrontEndModes, IntroPlaysItsMusicUntilInputTakesItToTheMenu)
{
    ASSERT_EQ(StartShell(MODE_INTRO, true), S_OK);
    // The sound object is needed below whether or not sound can be played, so its absence ends the
    // test here.
    ASSERT_NE(g_pSoundX, nullptr);
    CWaveSound* music = g_pSoundX->FindSound(SOUNDX_ID_INTRO_MUSIC);
    ASSERT_NE(music, nullptr);
    // The music has to be registered in either case, but it can only be expected to play when the
    // sound system came up. This keeps the test usable on a machine without sound output.
    if (g_pSoundX->IsInitialised())
    {
        EXPECT_TRUE(music->IsPlaying());
    }

    // Moving the mouse must not count as input that ends the intro, so the move is sent before the
    // click that does.
    Send(WM_MOUSEMOVE, 0, 10, 10);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    // The click only records the wanted mode. The current mode stays the intro until the next
    // frame carries out the change.
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_MENU);

    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
    EXPECT_EQ(g_pSoundX->GetSoundCount(), 0u); // the music ends with the intro
}

TEST_F(FrontEndModes, IntroGoesOnForAKeyOrACharacter)
{
    // Both messages get a shell of their own, since a request left over from the first would make
    // the second pass by itself. 'A' serves as a virtual key code and as a character alike.
    for (UINT message : {WM_KEYDOWN, WM_CHAR})
    {
        ASSERT_EQ(StartShell(MODE_INTRO), S_OK);
        Send(message, 'A');
        ASSERT_TRUE(g_pCurrentMode->IsChangeRequested()) << message;
        EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_MENU) << message;
        StopShell();
    }
}

// ---------------------------------------------------------------------------------------------------
// Main menu

TEST_F(FrontEndModes, MenuButtonsStandInTheirRowsWithTheirTexts)
{
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    CDDScene* scene = g_pCurrentMode->GetScene();
    for (int row = 0; row < CDDModeMenu::BUTTON_COUNT; ++row)
    {
        const CDDModeMenu::SButton& b = CDDModeMenu::BUTTONS[row];
        CDDCmbSprite* button = MenuButton(b.spriteId);
        ASSERT_NE(button, nullptr) << row;
        // The position is written out in numbers and not taken from the layout constants, so a
        // changed constant fails here. Row 6, for example, has to stand at y = 242 + 55 * 6 = 572.
        EXPECT_EQ(button->GetPos(), CPt2i(376, 242 + 55 * row)) << row;
        EXPECT_EQ(button->GetZ(), 0) << row;
        EXPECT_FALSE(button->GetState()) << row;
        EXPECT_EQ(button->GetImageSet(), scene->GetImageSet(b.imageSetId)) << row;
        // Both text blocks are dereferenced below, so a missing one has to stop the test before
        // that.
        ASSERT_NE(button->m_pClearTextBlock, nullptr);
        ASSERT_NE(button->m_pSetTextBlock, nullptr);
        // A button that is not highlighted shows its clear block; the set block is swapped in only
        // with the state, as the hover test checks.
        EXPECT_EQ(button->GetTextBlock(), button->m_pClearTextBlock) << row;
        EXPECT_EQ(button->m_pClearTextBlock->GetID(), b.idleBlockId) << row;
        EXPECT_EQ(button->m_pSetTextBlock->GetID(), b.highlightBlockId) << row;
        EXPECT_EQ(button->m_pClearTextBlock->GetPos(), CPt2i(5, 5)) << row;
        EXPECT_EQ(button->m_pClearTextBlock->GetText(), LocalText(b.idleTextKey)) << row;
        EXPECT_EQ(button->m_pSetTextBlock->GetText(), LocalText(b.highlightTextKey)) << row;
    }
    // The exit and credits buttons share a picture but not an image set.
    EXPECT_NE(MenuButton(CDDModeMenu::EXIT_BUTTON_ID)->GetImageSet(), MenuButton(0)->GetImageSet());
}

TEST_F(FrontEndModes, HoverHighlightsOnlyTheButtonUnderTheMouse)
{
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    for (int row = 0; row < CDDModeMenu::BUTTON_COUNT; ++row)
    {
        // The mouse goes straight from one row to the next, and all buttons are checked after each
        // move. A highlight that is not taken back from the row before is therefore found as well.
        Send(WM_MOUSEMOVE, 0, BUTTON_CENTRE_X, RowY(row));
        for (int other = 0; other < CDDModeMenu::BUTTON_COUNT; ++other)
        {
            CDDCmbSprite* button = MenuButton(CDDModeMenu::BUTTONS[other].spriteId);
            EXPECT_EQ(button->GetState(), other == row) << row << " " << other;
            // State and text block have to change together, otherwise a button would show the
            // highlight picture with the idle text or the reverse.
            EXPECT_EQ(button->GetTextBlock()->GetID(), other == row ? CDDModeMenu::BUTTONS[other].highlightBlockId
                                                                    : CDDModeMenu::BUTTONS[other].idleBlockId);
        }
    }
    // This point lies left of the buttons (100 < 376) and above the first row (100 < 242), so the
    // last highlighted button has to go back to idle without another one taking over.
    Send(WM_MOUSEMOVE, 0, 100, 100);
    for (const CDDModeMenu::SButton& b : CDDModeMenu::BUTTONS)
        EXPECT_FALSE(MenuButton(b.spriteId)->GetState()) << b.spriteId;
}

TEST_F(FrontEndModes, HighlightsFollowTheMouseAsSoonAsADialogCloses)
{
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    const int optionsRow = 4;
    // The move comes first so that the options button is highlighted when its dialog opens; that
    // highlight is the one that must not survive the dialog.
    Send(WM_MOUSEMOVE, 0, BUTTON_CENTRE_X, RowY(optionsRow));
    Click(BUTTON_CENTRE_X, RowY(optionsRow));
    auto* options = dynamic_cast<CDDDlgOptions*>(g_pCurrentMode->GetCurrentDialog());
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(Frame(), S_OK);

    // The mouse goes to "Resume" (the menu does not see it while the options are open) and clicks it.
    const CDDSprite* resume = options->GetSprite(CDDDlgOptions::RETURN_BUTTON_ID);
    ASSERT_NE(resume, nullptr);
    // The point is the centre of the Resume button, worked out from the sprite itself, so the test
    // follows a changed dialog layout.
    const CPt2i at(resume->GetX() + resume->GetWidth() / 2, resume->GetY() + resume->GetHeight() / 2);
    // If Resume lay over the options button, that button would rightly stay highlighted and the
    // last check of this test would mean nothing.
    ASSERT_FALSE(MenuButton(CDDModeMenu::OPTIONS_BUTTON_ID)->HitTest(at, true));
    Send(WM_MOUSEMOVE, 0, at.x, at.y);
    Click(at.x, at.y);
    // The click only marks the dialog as answered; this frame closes it, and the highlights are
    // brought up to date with it.
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);

    // Without another move, each button shows whether the mouse is on it.
    for (const CDDModeMenu::SButton& b : CDDModeMenu::BUTTONS)
        EXPECT_EQ(MenuButton(b.spriteId)->GetState(), MenuButton(b.spriteId)->HitTest(at, true)) << b.spriteId;
    EXPECT_FALSE(MenuButton(CDDModeMenu::OPTIONS_BUTTON_ID)->GetState());
}

TEST_F(FrontEndModes, MenuButtonsAskForTheirModes)
{
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    // Rows 4 and 6 are left out because they open a dialog, the options and the exit question, and
    // do not ask for a mode.
    const struct
    {
        int row;
        int mode;
    } cases[] = {{0, MODE_CMENU}, {1, MODE_CLOAD}, {2, MODE_SMENU}, {3, MODE_MULTI_CONNECT}, {5, MODE_CREDITS}};
    // The mode asked for last wins; each click overwrites the request.
    for (const auto& c : cases)
    {
        // No frame runs between the clicks, so the menu stays current and can take the next click
        // although a change is already requested.
        Send(WM_LBUTTONDOWN, MK_LBUTTON, BUTTON_CENTRE_X, RowY(c.row));
        ASSERT_TRUE(g_pCurrentMode->IsChangeRequested()) << c.row;
        EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, c.mode) << c.row;
    }
    // The one frame carries out the last request, which is the credits of row 5.
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_CREDITS);
}

TEST_F(FrontEndModes, AClickBesideTheButtonsDoesNothing)
{
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    // The first click is level with row 0 but left of the buttons. The second has the right x but
    // lies above the first row (200 < 242).
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, RowY(0));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, BUTTON_CENTRE_X, 200);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
}

TEST_F(FrontEndModes, ExitAsksFirstAndAConfirmationLeadsToTheExitPicture)
{
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    auto* menu = dynamic_cast<CDDModeMenu*>(g_pCurrentMode);
    ASSERT_NE(menu, nullptr);
    Send(WM_MOUSEMOVE, 0, BUTTON_CENTRE_X, RowY(6));
    ASSERT_TRUE(MenuButton(CDDModeMenu::EXIT_BUTTON_ID)->GetState());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, BUTTON_CENTRE_X, RowY(6));

    // Opening the question clears the highlight at once, because the menu gets no mouse messages
    // while a dialog is open and could not clear it later.
    EXPECT_FALSE(MenuButton(CDDModeMenu::EXIT_BUTTON_ID)->GetState());
    EXPECT_TRUE(menu->IsEscOptionsLocked());
    EXPECT_FALSE(menu->IsChangeRequested());
    auto* dialog = dynamic_cast<CDDDlgConfirm*>(menu->GetCurrentDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTypeId(), DDDLG_TYPE_CONFIRM);
    // The mode and its scene both have to point to the same dialog.
    EXPECT_EQ(menu->GetScene()->GetDialog(), dialog);
    EXPECT_EQ(dialog->GetDialogRect(), CRect(213, 171, 213 + 598, 171 + 426));
    ASSERT_NE(dialog->GetTextBlock(CDDDlgConfirm::MESSAGE_BLOCK_ID), nullptr);
    EXPECT_EQ(dialog->GetTextBlock(CDDDlgConfirm::MESSAGE_BLOCK_ID)->GetText(), LocalText("LOCALTEXT_EXIT_QUESTION"));
    // The positions are in screen coordinates, the dialog's corner (213, 171) plus an offset
    // inside it: 213 + 50 and 171 + 100 here, 213 + 450 and 171 + 295 for the first button.
    EXPECT_EQ(dialog->GetTextBlock(CDDDlgConfirm::MESSAGE_BLOCK_ID)->GetPos(), CPt2i(263, 271));
    EXPECT_EQ(dialog->GetSprite(0)->GetPos(), CPt2i(663, 466));
    EXPECT_EQ(dialog->GetSprite(1)->GetPos(), CPt2i(723, 466));

    Send(WM_CHAR, 'y');
    ASSERT_EQ(Frame(), S_OK); // the dialog closes and its answer reaches the menu
    EXPECT_EQ(menu->GetCurrentDialog(), nullptr);
    ASSERT_TRUE(menu->IsChangeRequested());
    EXPECT_EQ(menu->GetPrevModeData()->m_nNextModeId, MODE_EXIT);
    // Leaving takes two frames: the one before closed the dialog and made the request, and this
    // one switches the mode.
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_EXIT);
}

TEST_F(FrontEndModes, CancelledExitKeepsTheMenuAndEscapeNoLongerOpensOptions)
{
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    auto* menu = dynamic_cast<CDDModeMenu*>(g_pCurrentMode);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->IsEscOptionsLocked());
    Click(BUTTON_CENTRE_X, RowY(6));
    ASSERT_NE(menu->GetCurrentDialog(), nullptr);

    // While the question is open the menu sees no mouse.
    Send(WM_MOUSEMOVE, 0, BUTTON_CENTRE_X, RowY(0));
    EXPECT_FALSE(MenuButton(4)->GetState());

    // The point is 20 right and 15 down from the corner of the Cancel button, whose place is given
    // relative to the dialog.
    Click(CDDModeMenu::EXIT_DIALOG_X + CDDModeMenu::EXIT_CANCEL_X + 20,
          CDDModeMenu::EXIT_DIALOG_Y + CDDModeMenu::EXIT_BUTTONS_Y + 15); // Cancel
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(menu->GetCurrentDialog(), nullptr);
    EXPECT_FALSE(menu->IsChangeRequested());
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);

    // Asking to exit locked Escape, and cancelling does not unlock it, so the key must neither
    // open the options nor leave the menu.
    Send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(menu->GetCurrentDialog(), nullptr);
    EXPECT_TRUE(menu->IsEscOptionsLocked());
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
}

// ---------------------------------------------------------------------------------------------------
// Picture modes and the opening video

TEST_F(FrontEndModes, PictureModesAnswerInputAsTheirTablesSay)
{
    // The dmenu picture belongs to a screen the sample data does not have yet.
    CMyImage picture;
    // The third argument is the length of a pixel row in bytes: 16 pixels of 3 bytes make 48.
    ASSERT_EQ(picture.Create(16, 16, 48, MYIMAGE_FORMAT_BGR), S_OK);
    ASSERT_EQ(picture.Save(FILE_GetFileName(FILEID_DMENU_PICTURE)), S_OK);

    // In the dmenu mode only characters and clicks count, and letter case matters: 'q' quits while
    // 'Q' goes on, and the key press of the same letter does nothing. The move and the right
    // button are there as input that has to be ignored.
    const struct
    {
        int mode;
        UINT message;
        WPARAM wParam;
        int next; // -1: no change
    } cases[] = {
        {MODE_CREDITS, WM_KEYDOWN, 'A', MODE_MENU},
        {MODE_CREDITS, WM_CHAR, 'a', MODE_MENU},
        {MODE_CREDITS, WM_LBUTTONDOWN, MK_LBUTTON, MODE_MENU},
        {MODE_CREDITS, WM_MOUSEMOVE, 0, -1},
        {MODE_DUAL, WM_KEYDOWN, VK_SPACE, MODE_MENU},
        {MODE_DUAL, WM_LBUTTONDOWN, MK_LBUTTON, MODE_MENU},
        {MODE_EXIT, WM_KEYDOWN, 'A', MODE_QUIT},
        {MODE_EXIT, WM_CHAR, 'x', MODE_QUIT},
        {MODE_EXIT, WM_LBUTTONDOWN, MK_LBUTTON, MODE_QUIT},
        {MODE_EXIT, WM_RBUTTONDOWN, 0, -1},
        {MODE_DMENU, WM_CHAR, 'q', MODE_QUIT},
        {MODE_DMENU, WM_CHAR, 'Q', MODE_TCTC},
        {MODE_DMENU, WM_CHAR, 'x', MODE_TCTC},
        {MODE_DMENU, WM_LBUTTONDOWN, MK_LBUTTON, MODE_TCTC},
        {MODE_DMENU, WM_KEYDOWN, 'Q', -1},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(StartShell(c.mode), S_OK) << c.mode;
        ASSERT_NE(g_pCurrentMode->GetScene(), nullptr);
        Send(c.message, c.wParam, 20, 20);
        // A mode id is zero or more, so the -1 of the ignored inputs becomes "no request
        // expected".
        EXPECT_EQ(g_pCurrentMode->IsChangeRequested(), c.next >= 0) << c.mode << " " << c.message;
        if (c.next >= 0)
        {
            EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, c.next) << c.mode << " " << c.message;
        }
        // The next case starts with a new shell, so its request cannot come from this one.
        StopShell();
    }
}

TEST_F(FrontEndModes, PictureModesFailWithoutTheirPicture)
{
    RemoveFile(FILE_GetFileName(FILEID_CREDITS_PICTURE));
    EXPECT_EQ(StartShell(MODE_CREDITS), E_FAIL);
    // The shell is stopped after a failed start too, so that the next start does not meet what
    // this one left behind. The exit mode then fails without a further removal, because it shows
    // the same picture as the credits.
    StopShell();
    EXPECT_EQ(StartShell(MODE_EXIT), E_FAIL);
    StopShell();
    RemoveFile(FILE_GetFileName(FILEID_MENU_PICTURE));
    EXPECT_EQ(StartShell(MODE_MENU), E_FAIL);
}

TEST_F(FrontEndModes, EscapeOpensNoOptionsInTheExitPicture)
{
    ASSERT_EQ(StartShell(MODE_EXIT), S_OK);
    Send(WM_KEYDOWN, VK_ESCAPE);
    // Only the dialog is checked here. A key press in this mode otherwise asks for MODE_QUIT, as
    // the table above shows.
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
}

TEST_F(FrontEndModes, OpeningVideoGoesToTheIntroWhenClickedAway)
{
    ASSERT_EQ(StartShell(MODE_OPENING_VIDEO), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_OPENING_VIDEO);
    EXPECT_TRUE(g_pCurrentMode->IsVideoPlaying());
    // A frame runs first to show that the video mode carries on by itself as long as there is no
    // input.
    ASSERT_EQ(Frame(), S_OK);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 500, 500);
    // The click stops the video while the message is handled, and not at the change of mode in the
    // next frame.
    EXPECT_FALSE(g_pCurrentMode->IsVideoPlaying());
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_INTRO);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_INTRO);
}

TEST_F(FrontEndModes, OpeningVideoWithoutItsClipGoesStraightToTheIntro)
{
    RemoveFile(FILE_GetFileName(FILEID_OPENING_VIDEO));
    // A missing clip is no failure of the start, unlike a missing picture in the picture modes.
    ASSERT_EQ(StartShell(MODE_OPENING_VIDEO), S_OK);
    ASSERT_EQ(Frame(), S_OK); // the clip that did not open ends at the first poll
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_INTRO);
}
} // namespace

namespace
{
// A game folder with nothing but the text-key map and the two pictures a plain start needs to reach the
// menu: the intro picture and the menu picture. Button and dialog pictures are missing.
class FrontEndBare : public ShellTest
{
protected:
    void SetUp() override
    {
        // The base class has to prepare the folder first, because the key map and the pictures are
        // written into it.
        ShellTest::SetUp();
        WriteTextKeyMap();
        CMyImage picture;
        // A tiny picture is enough here; 24 is the row length, 8 pixels of 3 bytes.
        ASSERT_EQ(picture.Create(8, 8, 24, MYIMAGE_FORMAT_BGR), S_OK);
        for (const char* path : {"images\\intro\\intro_bkgnd.bmp", FILE_GetFileName(FILEID_MENU_PICTURE)})
            ASSERT_EQ(picture.Save(path), S_OK) << path;
    }
};

TEST_F(FrontEndBare, MissingButtonPicturesStillGiveAWorkingMenu)
{
    // The helpers are named through FrontEndTest because this fixture derives from ShellTest alone
    // and so does not bring in the sample data.
    ASSERT_EQ(FrontEndTest::StartShell(MODE_MENU), S_OK);
    // Each button shows a small placeholder instead of its picture.
    CDDCmbSprite* exitButton = MenuButton(CDDModeMenu::EXIT_BUTTON_ID);
    ASSERT_NE(exitButton, nullptr);
    // The click goes one pixel inside the button's corner. The placeholder is small, so the row
    // centre that the other tests use would miss it.
    FrontEndTest::Send(WM_LBUTTONDOWN, MK_LBUTTON, exitButton->GetX() + 1, exitButton->GetY() + 1);
    ASSERT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr);
    FrontEndTest::Send(WM_CHAR, 'y');
    ASSERT_EQ(FrontEndTest::Frame(), S_OK);
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_EXIT);
}

TEST_F(FrontEndBare, PlainStartRunsToTheMenu)
{
    std::vector<int> seen;
    GAME_SetLoopHook([&](int pass) {
        // A mode is noted only when it differs from the last one, so the list holds the sequence
        // of modes and not one entry for each pass.
        if (seen.empty() || seen.back() != g_nCurrentModeId)
            seen.push_back(g_nCurrentModeId);
        // This limit closes the window if the start gets stuck, so the test fails by its mode list
        // and does not run on forever.
        if (pass > 500)
            plat::ScriptClose();
        else if (plat::PendingMessageCount() == 0 && g_pCurrentMode && !g_pCurrentMode->IsChangeRequested())
        {
            // Input is scripted only when no message is waiting and no change is under way, so
            // that a click meant for the intro cannot land in the menu. The opening video gets no
            // input; with no clip in the folder it moves on by itself.
            if (g_nCurrentModeId == MODE_INTRO)
                plat::ScriptClick(10, 10);
            else if (g_nCurrentModeId == MODE_MENU)
                plat::ScriptKeyPress('X', true);
        }
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
    // MODE_EXIT is not in the list: the key press in the menu has to end the program directly,
    // without the exit picture.
    EXPECT_EQ(seen, (std::vector<int>{MODE_OPENING_VIDEO, MODE_INTRO, MODE_MENU}));
}
} // namespace
