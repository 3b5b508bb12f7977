// The kit's two small dialogs on the sample data: the question with a check box and the amount
// selection, answered with the mouse as a player does.
#include "shell/DialogsFixture.h"

#include "engine/TextBlock.h"
#include "ui/DlgAmountSel.h"
#include "ui/DlgConfirmWithCheckBox.h"
#include "ui/LabelValue.h"
#include "ui/PageTable.h"
#include "shell/GameHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using KitDialogs = SharedShellDialogsTest;

// Gives a point centred over the sprite but 40 pixels above its top edge, so a release there
// misses the sprite vertically while its x still matches.
CPt2i Above(const CDDSprite* sprite)
{
    return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() - 40);
}

// ----- the question with a check box ------------------------------------------------------------

TEST_F(KitDialogs, CheckBoxQuestionLayoutAndItsBox)
{
    // The text index serves twice: it picks the question's text and comes back as the dialog's
    // tag, so a caller can tell which question was answered.
    const int question = Index("LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD");
    CDDDlgConfirmWithCheckBox dialog(question, true);
    EXPECT_EQ(dialog.GetTypeId(), DDDLG_TYPE_CONFIRM_WITH_CHECK_BOX);
    EXPECT_EQ(dialog.GetTag(), question);
    EXPECT_EQ(dialog.GetDialogRect().left, 213);
    EXPECT_EQ(dialog.GetDialogRect().top, 171);
    const CDDSprite* box = dialog.GetSprite(CDDDlgConfirmWithCheckBox::CHECK_BOX_ID);
    ASSERT_NE(box, nullptr);
    // Sprite positions are absolute, not relative to the dialog: an origin of (213, 171) plus (50,
    // 200) puts the box at (263, 371).
    EXPECT_EQ(box->GetPos(), CPt2i(213 + 50, 171 + 200));
    // Column 1 of the box's picture is the ticked cell and column 0 the empty one; the column has
    // to follow m_bShowAgain.
    EXPECT_EQ(box->GetCol(), 1);
    EXPECT_TRUE(dialog.m_bShowAgain);
    const CTextBlock* label = dialog.GetTextBlock(CDDDlgConfirmWithCheckBox::LABEL_BLOCK_ID);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), Text("LOCALTEXT_SHOW_THIS_DLG"));
    // The box starts 50 pixels in, so its right edge is 213 + 50 + width; the label follows 5
    // pixels after that, whatever the picture's width.
    EXPECT_EQ(label->GetX(), 213 + box->GetWidth() + 55);
    EXPECT_EQ(label->GetY(), 171 + 205);
    EXPECT_EQ(Toggle(dialog, 0)->GetPos(), CPt2i(213 + 450, 171 + 295));
    EXPECT_EQ(Toggle(dialog, 1)->GetPos(), CPt2i(213 + 510, 171 + 295));

    CDDDlgConfirmWithCheckBox unticked(question, false);
    EXPECT_EQ(unticked.GetSprite(6)->GetCol(), 0);
    EXPECT_FALSE(unticked.m_bShowAgain);

    // Only the box's picture flips it: a click on the label's first letters does not.
    Click(dialog, CPt2i(label->GetX() + 4, label->GetY() + 4));
    EXPECT_TRUE(dialog.m_bShowAgain);
    EXPECT_EQ(box->GetCol(), 1);
    // Two clicks bring the box back to its start, with flag and picture changing together, and
    // neither click counts as an answer.
    Click(dialog, Middle(box));
    EXPECT_FALSE(dialog.m_bShowAgain);
    EXPECT_EQ(box->GetCol(), 0);
    Click(dialog, Middle(box));
    EXPECT_TRUE(dialog.m_bShowAgain);
    EXPECT_FALSE(dialog.IsCloseRequested());
}

// OK pressed and released elsewhere leaves the question open; unticked and cancelled.
TEST_F(KitDialogs, CheckBoxQuestionAnswers)
{
    CDDDlgConfirmWithCheckBox dialog(Index("LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD"), true);
    CDDCmbSprite* ok = Toggle(dialog, 0);
    // The press only puts the button down. The answer is given at the release, and a release off
    // the button raises it again without closing the dialog.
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

    // The box's state is stored whatever the answer, Cancel included; keys are not answers here.
    CDDDlgConfirmWithCheckBox cancelled(Index("LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD"), true);
    Type(cancelled, 'y');
    EXPECT_FALSE(cancelled.IsCloseRequested());
    // The box must be clicked before Cancel, since the Cancel click requests the close. Sprite 6
    // is the check box, here addressed by its plain id.
    Click(cancelled, Middle(cancelled.GetSprite(6)));
    Click(cancelled, Middle(Toggle(cancelled, 1)));
    EXPECT_TRUE(cancelled.IsCloseRequested());
    EXPECT_FALSE(cancelled.m_bConfirmed);
    EXPECT_FALSE(cancelled.m_bShowAgain);
}

// ----- the amount selection -----------------------------------------------------------------------

class AmountSel : public SharedShellDialogsTest
{
protected:
    // Moves the knob as a player would: press on it, move with the left button down, release at
    // the same x. The press has to hit the knob, because a move counts only while it is held. The
    // knob's right edge then goes to x, or to the nearer end of the bar when x lies outside it.
    static void Drag(CDDDlgAmountSel& dialog, int x)
    {
        const CDDSprite* knob = dialog.GetSprite(CDDDlgAmountSel::KNOB_ID);
        Press(dialog, Middle(knob));
        Post(dialog, WM_MOUSEMOVE, MK_LBUTTON, CPt2i(x, Middle(knob).y));
        Release(dialog, CPt2i(x, Middle(knob).y));
    }
    static int BarX(const CDDDlgAmountSel& dialog) { return dialog.GetSprite(CDDDlgAmountSel::BAR_ID)->GetX(); }
    static int BarW(const CDDDlgAmountSel& dialog) { return dialog.GetSprite(CDDDlgAmountSel::BAR_ID)->GetWidth(); }
    // The right edge, not the middle, is compared with the bar: it stands at the bar's left end
    // for the minimum and at its right end for the maximum.
    static int KnobRight(const CDDDlgAmountSel& dialog)
    {
        const CDDSprite* knob = dialog.GetSprite(CDDDlgAmountSel::KNOB_ID);
        return knob->GetX() + knob->GetWidth();
    }
};

TEST_F(AmountSel, LayoutStartValueAndTheHeldKnob)
{
    CDDDlgAmountSel dialog(0, 1000, 500, u"How much?", CDDDlgAmountSel::GOLD_BACKGROUND, false);
    EXPECT_EQ(dialog.GetTypeId(), DDDLG_TYPE_AMOUNT_SELECTION);
    EXPECT_EQ(dialog.GetDialogRect().left, 213);
    EXPECT_EQ(dialog.GetDialogRect().top, 171);
    EXPECT_GT(dialog.GetWidth(), 300); // the background was found
    EXPECT_EQ(dialog.GetSprite(CDDDlgAmountSel::BAR_ID)->GetPos(), CPt2i(213 + 65, 171 + 130));
    // The bar's width is a divisor in the amount formula tested below, so a missing or empty
    // picture must show up here.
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

    // The knob moves only while it is held.
    const int knobX = dialog.GetSprite(CDDDlgAmountSel::KNOB_ID)->GetX();
    // The press lands at y 221, above the knob's top at 291, so nothing is grabbed. The move then
    // crosses the bar at y 305 with the button still down, which must not pick the knob up.
    Press(dialog, CPt2i(BarX(dialog) + 5, 171 + 50));
    Post(dialog, WM_MOUSEMOVE, MK_LBUTTON, CPt2i(BarX(dialog) + 5, 171 + 134));
    EXPECT_FALSE(dialog.IsDragging());
    EXPECT_EQ(dialog.m_nAmount, 500);
    EXPECT_EQ(dialog.GetSprite(CDDDlgAmountSel::KNOB_ID)->GetX(), knobX);
}

TEST_F(AmountSel, BeyondEitherEndAndMaximumEqualToMinimum)
{
    CDDDlgAmountSel dialog(10, 1000, 500, u"How much?", CDDDlgAmountSel::GOLD_BACKGROUND, false);
    Drag(dialog, BarX(dialog) + BarW(dialog) + 50);
    EXPECT_EQ(dialog.m_nAmount, 1000);
    EXPECT_EQ(KnobRight(dialog), BarX(dialog) + BarW(dialog));
    EXPECT_EQ(dialog.GetTextBlock(1)->GetText(), u"1000");
    // An x of 0 lies far left of the bar, which starts at 278, so the amount stops at the minimum
    // of 10 and not at zero.
    Drag(dialog, 0);
    EXPECT_EQ(dialog.m_nAmount, 10);
    EXPECT_EQ(KnobRight(dialog), BarX(dialog));
    // One pixel in: minimum + ceil(990 / W).
    Drag(dialog, BarX(dialog) + 1);
    // Integer form of rounding up. With a bar 200 pixels wide, (990 + 199) / 200 is 5, giving 15.
    // Rounding up matches the floor used to place the knob: 5 * 200 / 990 floors to pixel 1,
    // whereas 4 would floor to pixel 0 and the knob would slip back.
    EXPECT_EQ(dialog.m_nAmount, 10 + (990 + BarW(dialog) - 1) / BarW(dialog));
    EXPECT_EQ(KnobRight(dialog), BarX(dialog) + 1);
    EXPECT_FALSE(dialog.IsCloseRequested());

    // A maximum equal to the minimum stays at the minimum wherever the knob goes.
    CDDDlgAmountSel fixed(40, 40, 40, u"How much?", CDDDlgAmountSel::GOLD_BACKGROUND, false);
    // The range is zero here, so a position computed by dividing by it has to be avoided; the knob
    // rests at the bar's left end.
    EXPECT_EQ(KnobRight(fixed), BarX(fixed));
    for (int x : {0, BarX(fixed) + 3, BarX(fixed) + BarW(fixed) / 2, 1000})
    {
        Drag(fixed, x);
        EXPECT_EQ(fixed.m_nAmount, 40) << x;
    }
}

TEST_F(AmountSel, PercentageAndTheAnswers)
{
    // The last argument only adds the percent sign to the shown value; m_nAmount stays a plain
    // number.
    auto dialog = std::make_unique<CDDDlgAmountSel>(0, 100, 30, u"Share", CDDDlgAmountSel::GOLD_BACKGROUND, true);
    EXPECT_EQ(dialog->GetTextBlock(1)->GetText(), u"30%");
    Drag(*dialog, BarX(*dialog) + BarW(*dialog));
    EXPECT_EQ(dialog->GetTextBlock(1)->GetText(), u"100%");
    // OK pressed and released elsewhere does nothing; released on it confirms.
    Press(*dialog, Middle(Toggle(*dialog, 0)));
    // The point (0, 0) is outside the dialog altogether, as its origin is (213, 171).
    Release(*dialog, CPt2i(0, 0));
    EXPECT_FALSE(dialog->IsCloseRequested());
    Click(*dialog, Middle(Toggle(*dialog, 0)));
    EXPECT_TRUE(dialog->IsCloseRequested());
    EXPECT_TRUE(dialog->m_bConfirmed);
    EXPECT_EQ(dialog->m_nAmount, 100);

    CDDDlgAmountSel cancelled(0, 100, 30, u"Share", CDDDlgAmountSel::GOLD_BACKGROUND, true);
    cancelled.SetTag(20681);
    cancelled.m_anUserValue[1] = 7;
    // Cancel leaves m_nAmount at its current value instead of clearing it, so the amount means
    // something only together with m_bConfirmed. The tag and user values are the caller's own and
    // survive the close.
    Click(cancelled, Middle(Toggle(cancelled, 1)));
    EXPECT_TRUE(cancelled.IsCloseRequested());
    EXPECT_FALSE(cancelled.m_bConfirmed);
    EXPECT_EQ(cancelled.m_nAmount, 30);
    EXPECT_EQ(cancelled.GetTag(), 20681);
    EXPECT_EQ(cancelled.m_anUserValue[1], 7);
}

} // namespace

namespace
{
// A label padded to its value column in the sample font: dots until its width reaches the gap.
TEST_F(KitDialogs, APageRowIsPaddedToItsValueColumn)
{
    CDDDialog dialog(CPt2i(0, 0), 0, false);
    // The ids 0 and 1 are offsets into the page's range, so the label becomes block 158000 and the
    // value block 158001.
    SUiPageRow row{0, 1, 50, 315, "LOCALTEXT_SHOW_THIS_DLG", [] { return UI_FormatValue(EUiValue::Number, 7); }};
    row.font = 13;
    row.padToValue = true;
    const SUiPage page{IdRange{158000, 10}, CPt2i(190, 0)};
    ASSERT_EQ(UI_BuildPage(dialog, page, std::span<const SUiPageRow>(&row, 1)), 1);
    const std::u16string label = dialog.GetTextBlock(158000)->GetText();
    const std::u16string text = Text("LOCALTEXT_SHOW_THIS_DLG");
    // Padding depends on measured widths; with a font that measures as zero the checks below would
    // prove nothing.
    ASSERT_GT(GAME_GetTextWidth(13, text), 0) << "font 13 is measured";
    ASSERT_GT(label.size(), text.size());
    EXPECT_EQ(label.substr(0, text.size()), text);
    EXPECT_EQ(label.find_first_not_of(u'.', text.size()), std::u16string::npos);
    // Together these two checks pin the exact number of dots: the label reaches 190 pixels, and
    // without its last dot it falls short.
    EXPECT_GE(GAME_GetTextWidth(13, label), 190);
    EXPECT_LT(GAME_GetTextWidth(13, label.substr(0, label.size() - 1)), 190);
    EXPECT_EQ(dialog.GetTextBlock(158001)->GetText(), u" 7");
    // The label's x of 50 plus the page's value offset of 190; the dialog stands at (0, 0) and
    // adds nothing.
    EXPECT_EQ(dialog.GetTextBlock(158001)->GetX(), 240);
}
} // namespace
