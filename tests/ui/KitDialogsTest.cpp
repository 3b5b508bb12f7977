// The kit's two small dialogs on the sample data: the question with a check box and the amount
// selection, answered with the mouse as a player does.
#include "shell/DialogsFixture.h"

#include "engine/TextBlock.h"
#include "ui/DlgAmountSel.h"
#include "ui/DlgConfirmWithCheckBox.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using KitDialogs = DialogsTest;

CPt2i Above(const CDDSprite* sprite)
{
    return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() - 40);
}

// ----- the question with a check box ------------------------------------------------------------

TEST_F(KitDialogs, CheckBoxQuestionLayout)
{
    const int question = Index("LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD");
    CDDDlgConfirmWithCheckBox dialog(question, true);
    EXPECT_EQ(dialog.GetTypeId(), DDDLG_TYPE_CONFIRM_WITH_CHECK_BOX);
    EXPECT_EQ(dialog.GetTag(), question);
    EXPECT_EQ(dialog.GetDialogRect().left, 213);
    EXPECT_EQ(dialog.GetDialogRect().top, 171);
    const CDDSprite* box = dialog.GetSprite(CDDDlgConfirmWithCheckBox::CHECK_BOX_ID);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetPos(), CPt2i(213 + 50, 171 + 200));
    EXPECT_EQ(box->GetCol(), 1);
    EXPECT_TRUE(dialog.m_bShowAgain);
    const CTextBlock* label = dialog.GetTextBlock(CDDDlgConfirmWithCheckBox::LABEL_BLOCK_ID);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), Text("LOCALTEXT_SHOW_THIS_DLG"));
    EXPECT_EQ(label->GetX(), 213 + box->GetWidth() + 55);
    EXPECT_EQ(label->GetY(), 171 + 205);
    EXPECT_EQ(Toggle(dialog, 0)->GetPos(), CPt2i(213 + 450, 171 + 295));
    EXPECT_EQ(Toggle(dialog, 1)->GetPos(), CPt2i(213 + 510, 171 + 295));

    CDDDlgConfirmWithCheckBox unticked(question, false);
    EXPECT_EQ(unticked.GetSprite(6)->GetCol(), 0);
    EXPECT_FALSE(unticked.m_bShowAgain);
}

TEST_F(KitDialogs, OnlyTheBoxPictureFlipsIt)
{
    CDDDlgConfirmWithCheckBox dialog(Index("LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD"), true);
    const CDDSprite* box = dialog.GetSprite(6);
    const CTextBlock* label = dialog.GetTextBlock(6);
    // The label's first letters.
    Click(dialog, CPt2i(label->GetX() + 4, label->GetY() + 4));
    EXPECT_TRUE(dialog.m_bShowAgain);
    EXPECT_EQ(box->GetCol(), 1);
    Click(dialog, Middle(box));
    EXPECT_FALSE(dialog.m_bShowAgain);
    EXPECT_EQ(box->GetCol(), 0);
    Click(dialog, Middle(box));
    EXPECT_TRUE(dialog.m_bShowAgain);
    EXPECT_FALSE(dialog.IsCloseRequested());
}

TEST_F(KitDialogs, OkReleasedElsewhereLeavesTheQuestionOpen)
{
    CDDDlgConfirmWithCheckBox dialog(Index("LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD"), true);
    CDDCmbSprite* ok = Toggle(dialog, 0);
    Press(dialog, Middle(ok));
    EXPECT_TRUE(ok->GetState());
    Release(dialog, Above(ok));
    EXPECT_FALSE(ok->GetState());
    EXPECT_FALSE(dialog.IsCloseRequested());
    EXPECT_FALSE(dialog.m_bConfirmed);
    Click(dialog, Middle(ok));
    EXPECT_TRUE(dialog.IsCloseRequested());
    EXPECT_TRUE(dialog.m_bConfirmed);
    EXPECT_TRUE(dialog.m_bShowAgain);
}

// The box's state is stored whatever the answer, Cancel included; keys are not answers here.
TEST_F(KitDialogs, UntickedAndCancelled)
{
    CDDDlgConfirmWithCheckBox dialog(Index("LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD"), true);
    Type(dialog, 'y');
    EXPECT_FALSE(dialog.IsCloseRequested());
    Click(dialog, Middle(dialog.GetSprite(6)));
    Click(dialog, Middle(Toggle(dialog, 1)));
    EXPECT_TRUE(dialog.IsCloseRequested());
    EXPECT_FALSE(dialog.m_bConfirmed);
    EXPECT_FALSE(dialog.m_bShowAgain);
}

// ----- the amount selection -----------------------------------------------------------------------

class AmountSel : public DialogsTest
{
protected:
    static void Drag(CDDDlgAmountSel& dialog, int x)
    {
        const CDDSprite* knob = dialog.GetSprite(CDDDlgAmountSel::KNOB_ID);
        Press(dialog, Middle(knob));
        Post(dialog, WM_MOUSEMOVE, MK_LBUTTON, CPt2i(x, Middle(knob).y));
        Release(dialog, CPt2i(x, Middle(knob).y));
    }
    static int BarX(const CDDDlgAmountSel& dialog) { return dialog.GetSprite(CDDDlgAmountSel::BAR_ID)->GetX(); }
    static int BarW(const CDDDlgAmountSel& dialog) { return dialog.GetSprite(CDDDlgAmountSel::BAR_ID)->GetWidth(); }
    static int KnobRight(const CDDDlgAmountSel& dialog)
    {
        const CDDSprite* knob = dialog.GetSprite(CDDDlgAmountSel::KNOB_ID);
        return knob->GetX() + knob->GetWidth();
    }
};

TEST_F(AmountSel, LayoutAndTheStartValue)
{
    CDDDlgAmountSel dialog(0, 1000, 500, u"How much?", CDDDlgAmountSel::GOLD_BACKGROUND, false);
    EXPECT_EQ(dialog.GetTypeId(), DDDLG_TYPE_AMOUNT_SELECTION);
    EXPECT_EQ(dialog.GetDialogRect().left, 213);
    EXPECT_EQ(dialog.GetDialogRect().top, 171);
    EXPECT_GT(dialog.GetWidth(), 300); // the background was found
    EXPECT_EQ(dialog.GetSprite(CDDDlgAmountSel::BAR_ID)->GetPos(), CPt2i(213 + 65, 171 + 130));
    EXPECT_GE(BarW(dialog), 2);
    EXPECT_EQ(dialog.GetSprite(CDDDlgAmountSel::KNOB_ID)->GetY(), 171 + 120);
    EXPECT_EQ(Toggle(dialog, 0)->GetPos(), CPt2i(213 + 465, 171 + 300));
    EXPECT_EQ(Toggle(dialog, 1)->GetPos(), CPt2i(213 + 520, 171 + 300));
    EXPECT_EQ(dialog.GetTextBlock(0)->GetText(), u"How much?");
    EXPECT_EQ(dialog.GetTextBlock(0)->GetWidth(), 300);
    EXPECT_EQ(dialog.m_nAmount, 500);
    EXPECT_EQ(dialog.GetTextBlock(1)->GetText(), u"500");
    // The knob's right edge marks the value: floor(X + 500 * W / 1000).
    EXPECT_EQ(KnobRight(dialog), BarX(dialog) + BarW(dialog) / 2);
}

TEST_F(AmountSel, BeyondEitherEndGivesExactlyTheMinimumOrMaximum)
{
    CDDDlgAmountSel dialog(10, 1000, 500, u"How much?", CDDDlgAmountSel::GOLD_BACKGROUND, false);
    Drag(dialog, BarX(dialog) + BarW(dialog) + 50);
    EXPECT_EQ(dialog.m_nAmount, 1000);
    EXPECT_EQ(KnobRight(dialog), BarX(dialog) + BarW(dialog));
    EXPECT_EQ(dialog.GetTextBlock(1)->GetText(), u"1000");
    Drag(dialog, 0);
    EXPECT_EQ(dialog.m_nAmount, 10);
    EXPECT_EQ(KnobRight(dialog), BarX(dialog));
    // One pixel in: minimum + ceil(990 / W).
    Drag(dialog, BarX(dialog) + 1);
    EXPECT_EQ(dialog.m_nAmount, 10 + (990 + BarW(dialog) - 1) / BarW(dialog));
    EXPECT_EQ(KnobRight(dialog), BarX(dialog) + 1);
    EXPECT_FALSE(dialog.IsCloseRequested());
}

TEST_F(AmountSel, MaximumEqualToMinimumStaysAtTheMinimum)
{
    CDDDlgAmountSel dialog(40, 40, 40, u"How much?", CDDDlgAmountSel::GOLD_BACKGROUND, false);
    EXPECT_EQ(KnobRight(dialog), BarX(dialog));
    for (int x : {0, BarX(dialog) + 3, BarX(dialog) + BarW(dialog) / 2, 1000})
    {
        Drag(dialog, x);
        EXPECT_EQ(dialog.m_nAmount, 40) << x;
    }
}

TEST_F(AmountSel, PercentageAndTheAnswers)
{
    auto dialog = std::make_unique<CDDDlgAmountSel>(0, 100, 30, u"Share", CDDDlgAmountSel::GOLD_BACKGROUND, true);
    EXPECT_EQ(dialog->GetTextBlock(1)->GetText(), u"30%");
    Drag(*dialog, BarX(*dialog) + BarW(*dialog));
    EXPECT_EQ(dialog->GetTextBlock(1)->GetText(), u"100%");
    // OK pressed and released elsewhere does nothing; released on it confirms.
    Press(*dialog, Middle(Toggle(*dialog, 0)));
    Release(*dialog, CPt2i(0, 0));
    EXPECT_FALSE(dialog->IsCloseRequested());
    Click(*dialog, Middle(Toggle(*dialog, 0)));
    EXPECT_TRUE(dialog->IsCloseRequested());
    EXPECT_TRUE(dialog->m_bConfirmed);
    EXPECT_EQ(dialog->m_nAmount, 100);

    CDDDlgAmountSel cancelled(0, 100, 30, u"Share", CDDDlgAmountSel::GOLD_BACKGROUND, true);
    cancelled.SetTag(20681);
    cancelled.m_anUserValue[1] = 7;
    Click(cancelled, Middle(Toggle(cancelled, 1)));
    EXPECT_TRUE(cancelled.IsCloseRequested());
    EXPECT_FALSE(cancelled.m_bConfirmed);
    EXPECT_EQ(cancelled.m_nAmount, 30);
    EXPECT_EQ(cancelled.GetTag(), 20681);
    EXPECT_EQ(cancelled.m_anUserValue[1], 7);
}

// The knob moves only while it is held.
TEST_F(AmountSel, AMoveWithoutTheKnobChangesNothing)
{
    CDDDlgAmountSel dialog(0, 1000, 500, u"How much?", CDDDlgAmountSel::GOLD_BACKGROUND, false);
    const int knobX = dialog.GetSprite(CDDDlgAmountSel::KNOB_ID)->GetX();
    Press(dialog, CPt2i(BarX(dialog) + 5, 171 + 50));
    Post(dialog, WM_MOUSEMOVE, MK_LBUTTON, CPt2i(BarX(dialog) + 5, 171 + 134));
    EXPECT_FALSE(dialog.IsDragging());
    EXPECT_EQ(dialog.m_nAmount, 500);
    EXPECT_EQ(dialog.GetSprite(CDDDlgAmountSel::KNOB_ID)->GetX(), knobX);
}
} // namespace
