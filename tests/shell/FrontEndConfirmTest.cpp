// The yes/no question: how it is built from its pictures and texts, and how it is answered.
#include "FrontEndFixture.h"

#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgConfirm.h"
#include "shell/ModeIds.h"
#include "shell/filedefs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds confirm dialogs directly, sends them window messages through RouteMessage and reads the
// answer from m_bConfirmed and IsCloseRequested. SetUp has to start the shell first, because the
// dialogs take their texts and fonts from the global text manager. MakeQuestion and Post carry
// most tests: one places the dialog and its buttons, the other delivers clicks and keys at screen
// points that match this placement. The two tests at the end call the constructors themselves, for
// a question with its own text and for missing pictures.
class FrontEndConfirm : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_EQ(StartShell(MODE_MENU), S_OK); // texts, fonts and a renderer
    }

    static int Index(const char* key) { return g_pLocalTextManager->GetTextBlockIndex(key); }

    // The exit question of the main menu, with the given labels.
    static std::unique_ptr<CDDDlgConfirm> MakeQuestion(int okPressed = -1, int okReleased = -1, int cancelPressed = -1,
                                                       int cancelReleased = -1)
    {
        // The first point is the dialog's place on the screen; the others are offsets from it, so
        // the OK button at (450, 295) lands on (663, 466). A label index of -1 means no label for
        // that button state.
        return std::make_unique<CDDDlgConfirm>(CPt2i(213, 171), FILE_GetFileName(FILEID_CONFIRM_BACKGROUND), FILE_GetFileName(FILEID_OK_BUTTON_SMALL),
                                               FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL), CPt2i(50, 100), CPt2i(450, 295),
                                               CPt2i(510, 295), Index("LOCALTEXT_EXIT_QUESTION"), okPressed,
                                               okReleased, cancelPressed, cancelReleased);
    }

    static LRESULT Post(CDDDlgConfirm& dialog, UINT message, WPARAM wParam, CPt2i point, bool* passOn = nullptr)
    {
        bool flag = true;
        // Packs the point as mouse messages carry it, y in the upper 16 bits and x in the lower:
        // (683, 481) becomes 481 * 65536 + 683. A negative x would spill into the bits of y, so
        // points must not be negative.
        const LPARAM lParam = static_cast<LPARAM>((static_cast<uint32_t>(point.y) << 16) | static_cast<uint32_t>(point.x));
        LRESULT result = dialog.RouteMessage(nullptr, message, wParam, lParam, &flag);
        if (passOn)
            *passOn = flag;
        return result;
    }

    // Gives nullptr both for an unknown id and for a sprite of another class, so tests check the
    // result before using it.
    static CDDCmbSprite* Button(CDDDlgConfirm& dialog, int id) { return dynamic_cast<CDDCmbSprite*>(dialog.GetSprite(id)); }

    // Screen points on the OK and Cancel buttons and one beside both.
    static constexpr CPt2i OK_POINT{213 + 450 + 20, 171 + 295 + 15};
    static constexpr CPt2i CANCEL_POINT{213 + 510 + 20, 171 + 295 + 15};
    // Still inside the dialog, which spans (213, 171) to (811, 597), but left of and above both
    // buttons, so a click here reaches the dialog without hitting either.
    static constexpr CPt2i ELSEWHERE{300, 300};
};

TEST_F(FrontEndConfirm, BuildsBackgroundMessageAndButtons)
{
    auto dialog = MakeQuestion();
    EXPECT_EQ(dialog->GetTypeId(), DDDLG_TYPE_CONFIRM);
    EXPECT_FALSE(dialog->IsFullScreen());
    EXPECT_EQ(dialog->GetSpareValue(), -1);
    EXPECT_FALSE(dialog->m_bConfirmed || dialog->m_bButton2Chosen || dialog->m_bButton3Chosen || dialog->m_bButton4Chosen);
    EXPECT_NE(dialog->GetBackground(), nullptr);
    EXPECT_EQ(dialog->GetDialogRect(), CRect(213, 171, 811, 597));

    const CTextBlock* message = dialog->GetTextBlock(CDDDlgConfirm::MESSAGE_BLOCK_ID);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_EXIT_QUESTION")->GetText());
    // Dialog position plus message offset: 213 + 50 and 171 + 100.
    EXPECT_EQ(message->GetPos(), CPt2i(263, 271));

    for (int id : {0, 1})
    {
        CDDCmbSprite* button = Button(*dialog, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetImageSet(), dialog->GetImageSet(id));
        EXPECT_FALSE(button->GetState());
        EXPECT_EQ(button->GetTextBlock(), nullptr) << "no labels were asked for";
        // The depth equals the button's y offset inside the dialog, not its screen y of 466.
        EXPECT_EQ(button->GetZ(), 295);
    }
    EXPECT_EQ(Button(*dialog, 0)->GetPos(), CPt2i(663, 466));
    EXPECT_EQ(Button(*dialog, 1)->GetPos(), CPt2i(723, 466));
}

TEST_F(FrontEndConfirm, LabelsOfTheirTextIndicesFollowTheButtonState)
{
    const int up = Index("LOCALTEXT_MENU_NEW_UP");
    const int down = Index("LOCALTEXT_MENU_NEW_DN");
    // Arguments run OK pressed, OK released, Cancel pressed, Cancel released; Cancel gets no
    // pressed label, which the last check relies on.
    auto dialog = MakeQuestion(down, up, -1, up);
    CDDCmbSprite* ok = Button(*dialog, 0);
    ASSERT_NE(ok->GetTextBlock(), nullptr);
    EXPECT_EQ(ok->GetTextBlock()->GetID(), CDDDlgConfirm::OK_RELEASED_LABEL_ID);
    EXPECT_EQ(ok->GetTextBlock()->GetPos(), CPt2i(5, 5));
    EXPECT_EQ(ok->GetTextBlock()->GetText(), g_pLocalTextManager->GetTextBlock(up)->GetText());
    EXPECT_EQ(ok->GetTextBlock()->m_nFont, g_pLocalTextManager->GetTextBlock(up)->m_nFont);

    Post(*dialog, WM_LBUTTONDOWN, MK_LBUTTON, OK_POINT);
    ASSERT_TRUE(ok->GetState());
    ASSERT_NE(ok->GetTextBlock(), nullptr);
    EXPECT_EQ(ok->GetTextBlock()->GetID(), CDDDlgConfirm::OK_PRESSED_LABEL_ID);

    CDDCmbSprite* cancel = Button(*dialog, 1);
    // Pressing OK must leave Cancel on its released label, as each button follows its own state.
    ASSERT_NE(cancel->GetTextBlock(), nullptr);
    EXPECT_EQ(cancel->GetTextBlock()->GetID(), CDDDlgConfirm::CANCEL_RELEASED_LABEL_ID);
    EXPECT_EQ(cancel->m_pSetTextBlock, nullptr);
}

TEST_F(FrontEndConfirm, ButtonsActOnlyWhenReleasedWhereTheyWerePressed)
{
    const struct
    {
        const char* what;
        CPt2i down;
        CPt2i up;
        bool closes;
        bool confirmed;
    } cases[] = {
        {"OK pressed and released", OK_POINT, OK_POINT, true, true},
        {"Cancel pressed and released", CANCEL_POINT, CANCEL_POINT, true, false},
        {"OK pressed, released elsewhere", OK_POINT, ELSEWHERE, false, false},
        {"Cancel pressed, released on OK", CANCEL_POINT, OK_POINT, false, false},
        {"pressed elsewhere, released on OK", ELSEWHERE, OK_POINT, false, false},
    };
    for (const auto& c : cases)
    {
        // A new dialog per case, because the close request and the flags of one click would carry
        // over into the next.
        auto dialog = MakeQuestion();
        Post(*dialog, WM_LBUTTONDOWN, MK_LBUTTON, c.down);
        Post(*dialog, WM_LBUTTONUP, 0, c.up);
        EXPECT_EQ(dialog->IsCloseRequested(), c.closes) << c.what;
        EXPECT_EQ(dialog->m_bConfirmed, c.confirmed) << c.what;
        // Neither button may stay pressed after the release, even when the mouse came up somewhere
        // else.
        EXPECT_FALSE(Button(*dialog, 0)->GetState()) << c.what;
        EXPECT_FALSE(Button(*dialog, 1)->GetState()) << c.what;
    }
}

TEST_F(FrontEndConfirm, YesClosesConfirmedAndNoLeavesItOpen)
{
    for (char key : {'y', 'Y'})
    {
        auto dialog = MakeQuestion();
        Post(*dialog, WM_CHAR, static_cast<WPARAM>(key), ELSEWHERE);
        EXPECT_TRUE(dialog->IsCloseRequested()) << key;
        EXPECT_TRUE(dialog->m_bConfirmed) << key;
    }
    for (char key : {'n', 'N'})
    {
        auto dialog = MakeQuestion();
        // Set beforehand because a new dialog starts unconfirmed; only then does the false below
        // prove that the key cleared it.
        dialog->m_bConfirmed = true;
        Post(*dialog, WM_CHAR, static_cast<WPARAM>(key), ELSEWHERE);
        EXPECT_FALSE(dialog->IsCloseRequested()) << key;
        EXPECT_FALSE(dialog->m_bConfirmed) << key;
    }
}

TEST_F(FrontEndConfirm, ConsumesEveryMessage)
{
    auto dialog = MakeQuestion();
    for (UINT message : {WM_MOUSEMOVE, WM_KEYDOWN, WM_CHAR, WM_RBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONUP})
    {
        bool passOn = true;
        // Post hands in a flag that is true, so false afterwards means the dialog cleared it.
        // Character 0 is no answer and the point misses both buttons, which is why the dialog must
        // still be open at the end.
        Post(*dialog, message, 0, ELSEWHERE, &passOn);
        EXPECT_FALSE(passOn) << message;
    }
    EXPECT_FALSE(dialog->IsCloseRequested());
}

TEST_F(FrontEndConfirm, AQuestionWithItsOwnTextShowsItInFront)
{
    const int style = Index("LOCALTEXT_EXIT_QUESTION");
    CDDDlgConfirm dialog(CPt2i(100, 50), FILE_GetFileName(FILEID_CONFIRM_BACKGROUND), FILE_GetFileName(FILEID_OK_BUTTON_SMALL), FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL),
                         CPt2i(40, 20), CPt2i(450, 295), CPt2i(510, 295), style, u"Leave now?", true);
    // Follows from the last constructor argument, true; the questions from MakeQuestion are not
    // full screen.
    EXPECT_TRUE(dialog.IsFullScreen());
    const CTextBlock* message = dialog.GetTextBlock(CDDDlgConfirm::MESSAGE_BLOCK_ID);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), u"Leave now?");
    EXPECT_EQ(message->GetZ(), CDDDlgConfirm::TEXT_MESSAGE_Z);
    EXPECT_EQ(message->GetPos(), CPt2i(140, 70));
    // The text index serves only as a style here: the font comes from that block, the words from
    // the string passed in.
    EXPECT_EQ(message->m_nFont, g_pLocalTextManager->GetTextBlock(style)->m_nFont);
    EXPECT_EQ(dialog.m_nOkReleasedLabel, -1);
    EXPECT_NE(dialog.GetSprite(0), nullptr);
    EXPECT_NE(dialog.GetSprite(1), nullptr);
}

TEST_F(FrontEndConfirm, MissingPicturesStillGiveAWorkingQuestion)
{
    // With -1 as message index no message block is made, while both button sprites must exist even
    // though their pictures do not. The answer is given by key, so it does not depend on the size
    // of a button.
    CDDDlgConfirm dialog(CPt2i(213, 171), "images\\none.bmp", "images\\none_ok.bmp", "images\\none_cancel.bmp",
                         CPt2i(50, 100), CPt2i(450, 295), CPt2i(510, 295), -1, -1, -1, -1, -1);
    EXPECT_EQ(dialog.GetTextBlock(CDDDlgConfirm::MESSAGE_BLOCK_ID), nullptr);
    ASSERT_NE(dialog.GetSprite(0), nullptr);
    ASSERT_NE(dialog.GetSprite(1), nullptr);
    Post(dialog, WM_CHAR, 'y', ELSEWHERE);
    EXPECT_TRUE(dialog.m_bConfirmed);
}
} // namespace
