// Messages with options: the layout of the option rows (one column break), labels, disabled options,
// selection by press and release, OK and Cancel, the cap of 20 options, and the world event dialog
// built from an event of the sample database.
#include "DialogsFixture.h"

#include "base/MyWideString.h"
#include "base/TextConv.h"
#include "campaign/CampaignShell.h"
#include "campaign/WrldEvent.h"
#include "campaign/WrldEventDB.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgCapturedCityPersonnel.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgWrldEventWithOptions.h"
#include "support/ScopedWorld.h"
#include "ui/Texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Dlg = CDDDlgMessageWithOptions;
// Message, buttons and the default option rows are expected at POS plus an offset. An option
// position handed in by the caller is not offset: in GivenPositionsReplaceTheDefaults (500, 300)
// stays (500, 300), while the OK position (100, 400) becomes (405, 488).
constexpr CPt2i POS{305, 88};
const char* const BACKGROUND = CDDDlgWrldEventWithOptions::BACKGROUND;

// Click points are read from the built sprites instead of being written as numbers, so the tests
// keep hitting the right part when the layout changes. The sprite has to exist: CancelPoint fits
// only a dialog built with Cancel.
class DlgMessageWithOptions : public SharedShellDialogsTest
{
protected:
    // Numbering starts at 1 as the dialog's options do, so option n carries "Choice n" and a
    // mixed-up order shows in the text. A count of 0 skips the loop and gives an empty list.
    static CWideStringList Options(int count)
    {
        CWideStringList list;
        for (int n = 1; n <= count; ++n)
            list.AddString(WLIB_FormatWString(u"Choice %d", n).c_str());
        return list;
    }

    // Defaults for everything but what a test names.
    static std::unique_ptr<Dlg> Make(int count, int disabled = 0, bool withCancel = true, int perColumn = 5)
    {
        // The constructor empties the list it is given, so each dialog gets a fresh one that
        // nothing reads afterwards.
        CWideStringList options = Options(count);
        // The 10 is the gap between rows, which the expected row step has to add to the sprite's
        // height. DEFAULT_POS asks for the built-in place, here for the options, OK and Cancel
        // alike.
        return std::make_unique<Dlg>(POS, u"What now?", options, BACKGROUND, Dlg::DEFAULT_POS, 10, disabled, perColumn,
                                     Dlg::DEFAULT_POS, Dlg::DEFAULT_POS, withCancel);
    }

    static CPt2i OptionPoint(const Dlg& dialog, int n) { return Middle(dialog.GetOptionSprite(n)); }
    static CPt2i OkPoint(const Dlg& dialog) { return Middle(dialog.GetSprite(Dlg::OK_BUTTON_ID)); }
    static CPt2i CancelPoint(const Dlg& dialog) { return Middle(dialog.GetSprite(Dlg::CANCEL_BUTTON_ID)); }
    // Left of and above POS, so a release here lands on no option and no button.
    static constexpr CPt2i OUTSIDE{10, 10};
};

TEST_F(DlgMessageWithOptions, TwelveOptionsFillTwoColumnsOfFiveAndSeven)
{
    auto dialog = Make(12);
    EXPECT_EQ(dialog->GetTypeId(), DDDLG_TYPE_MESSAGE_WITH_OPTIONS);
    ASSERT_EQ(dialog->GetOptionCount(), 12);
    const CPt2i first = POS + Dlg::DEFAULT_FIRST_OPTION;
    // One step serves all rows because the options share an image set; the 10 must match the gap
    // that Make passes.
    const int rowStep = dialog->GetOptionSprite(1)->GetHeight() + 10;
    for (int n = 1; n <= 12; ++n)
    {
        const CDDCmbSprite* sprite = dialog->GetOptionSprite(n);
        ASSERT_NE(sprite, nullptr) << n;
        // The column breaks once, after five options, and the rest stay in the second column.
        // Option 5 is column 0, row 4; option 6 is column 1, row 0; option 12 is column 1, row 6,
        // not the second row of a third column.
        const int column = n <= 5 ? 0 : 1;
        const int row = n <= 5 ? n - 1 : n - 6;
        EXPECT_EQ(sprite->GetPos(), first + CPt2i(Dlg::COLUMN_STEP * column, rowStep * row)) << "option " << n;
        EXPECT_EQ(sprite->GetImageSet(), dialog->GetImageSet(Dlg::OPTION_SET_ID));
        // Both labels hold the option's text, centred on (45, 5) of the sprite by their declared size.
        for (const CTextBlock* label : {sprite->m_pClearTextBlock, sprite->m_pSetTextBlock})
        {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->GetText(), WLIB_FormatWString(u"Choice %d", n));
            EXPECT_EQ(label->m_nFont, 0);
            // The halves are integer divisions: a label declared 31 by 9 would sit at (45 - 15, 5
            // - 4) = (30, 1).
            EXPECT_EQ(label->GetPos(), CPt2i(45 - label->m_nWidth / 2, 5 - label->m_nHeight / 2));
        }
        EXPECT_EQ(sprite->m_pClearTextBlock->GetID(), n);
        // The offset of 21 keeps the two labels' ids apart up to the cap: 20 options use 1 to 20
        // for one label and 22 to 41 for the other.
        EXPECT_EQ(sprite->m_pSetTextBlock->GetID(), n + 21);
    }
    // Nothing has been clicked yet, so this selection comes from building the dialog.
    EXPECT_EQ(dialog->GetSelectedOption(), 1);
    EXPECT_TRUE(dialog->GetOptionSprite(1)->GetState());
    EXPECT_FALSE(dialog->GetOptionSprite(2)->GetState());

    const CTextBlock* message = dialog->GetTextBlock(Dlg::MESSAGE_BLOCK_ID);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), u"What now?");
    EXPECT_EQ(message->GetPos(), POS + Dlg::MESSAGE_POS);
    EXPECT_EQ(message->m_nWidth, Dlg::MESSAGE_WIDTH);
    // OK by default at (275, 510), Cancel 15 pixels to its right.
    const CDDSprite* ok = dialog->GetSprite(Dlg::OK_BUTTON_ID);
    EXPECT_EQ(ok->GetPos(), POS + Dlg::DEFAULT_OK_POS);
    EXPECT_EQ(dialog->GetSprite(Dlg::CANCEL_BUTTON_ID)->GetPos(), POS + CPt2i(275 + ok->GetWidth() + 15, 510));
}

TEST_F(DlgMessageWithOptions, GivenPositionsReplaceTheDefaults)
{
    CWideStringList options = Options(3);
    // Two options per column and a gap of 4: option 2 stands one sprite height plus 4 below option
    // 1, and option 3 opens the second column level with option 1.
    Dlg dialog(POS, u"", options, BACKGROUND, CPt2i(500, 300), 4, 0, 2, CPt2i(100, 400), CPt2i(200, 400), false);
    EXPECT_TRUE(options.IsEmpty()) << "the caller's list is emptied";
    EXPECT_EQ(dialog.GetOptionSprite(1)->GetPos(), CPt2i(500, 300));
    EXPECT_EQ(dialog.GetOptionSprite(2)->GetPos(), CPt2i(500, 300 + dialog.GetOptionSprite(1)->GetHeight() + 4));
    // 195 is the column step written out, where the test above uses Dlg::COLUMN_STEP; a change of
    // that constant has to be made here as well.
    EXPECT_EQ(dialog.GetOptionSprite(3)->GetPos(), CPt2i(500 + 195, 300));
    EXPECT_EQ(dialog.GetSprite(Dlg::OK_BUTTON_ID)->GetPos(), POS + CPt2i(100, 400));
    EXPECT_EQ(dialog.GetSprite(Dlg::CANCEL_BUTTON_ID), nullptr) << "no Cancel was asked for";
}

TEST_F(DlgMessageWithOptions, AnEmptyListGivesOnlyTheMessageAndTheButtons)
{
    auto dialog = Make(0);
    EXPECT_EQ(dialog->GetOptionCount(), 0);
    // The two are OK and Cancel. The background is not counted among the sprites.
    EXPECT_EQ(dialog->GetSpriteMap().GetCount(), 2);
    EXPECT_NE(dialog->GetTextBlock(Dlg::MESSAGE_BLOCK_ID), nullptr);
    Click(*dialog, OkPoint(*dialog));
    EXPECT_TRUE(dialog->IsCloseRequested());
    // A confirmed dialog does not promise a choice: with no options OK still closes and confirms,
    // and the owner has to check for -1 before using the number.
    EXPECT_TRUE(dialog->m_bConfirmed);
    EXPECT_EQ(dialog->m_nChosenOption, -1) << "nothing could be selected";
}

TEST_F(DlgMessageWithOptions, ADisabledOptionIsTranslucentAndCannotBeSelected)
{
    auto dialog = Make(3, 1);
    const CDDCmbSprite* disabled = dialog->GetOptionSprite(1);
    EXPECT_TRUE(dialog->IsDisabled(1));
    EXPECT_NE(disabled->GetFlags() & DDRO_TRANSLUCENT, 0u);
    EXPECT_FLOAT_EQ(disabled->GetOpacity(), 0.5f);
    // The starting selection skips disabled options, so it moves from 1 to 2 here.
    EXPECT_EQ(dialog->GetSelectedOption(), 2) << "the first option that is not disabled";
    Click(*dialog, OptionPoint(*dialog, 1));
    EXPECT_EQ(dialog->GetSelectedOption(), 2);
    EXPECT_FALSE(disabled->GetState());
    EXPECT_FALSE(dialog->SelectOption(1)) << "the owner cannot select it either";
    // There are three options, so 4 is out of range. A refused SelectOption returns false and
    // leaves the current selection as it was.
    EXPECT_FALSE(dialog->SelectOption(4));
    EXPECT_EQ(dialog->GetSelectedOption(), 2);
    Click(*dialog, OkPoint(*dialog));
    EXPECT_EQ(dialog->m_nChosenOption, 2);
}

// The owner may pre-select another option: it shows selected alone, and OK without a click chooses it.
TEST_F(DlgMessageWithOptions, AnOptionTheOwnerSelectsIsChosenByOk)
{
    auto dialog = Make(3);
    // The rest of the test means nothing if the selection is refused, hence the assertion that
    // stops it.
    ASSERT_TRUE(dialog->SelectOption(3));
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(dialog->GetOptionSprite(n)->GetState(), n == 3) << "option " << n;
    Click(*dialog, OkPoint(*dialog));
    EXPECT_EQ(dialog->m_nChosenOption, 3);
}

TEST_F(DlgMessageWithOptions, SelectionFollowsPressAndRelease)
{
    // The last field is the option selected after the release. Each case starts with option 1
    // selected, so a press that is given up has to come back to 1.
    const struct
    {
        const char* name;
        int pressOn;
        bool releaseOnIt;
        int selected;
    } cases[] = {
        {"PressAndReleaseOnThird", 3, true, 3},
        {"PressThirdReleaseOutside", 3, false, 1},
        {"PressAndReleaseOnSelected", 1, true, 1},
        {"PressSelectedReleaseOutside", 1, false, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto dialog = Make(4);
        Press(*dialog, OptionPoint(*dialog, c.pressOn));
        // The pressed option and the selected one are separate while the button is held. The press
        // changes what is shown; only a release on the same option makes it the selection.
        EXPECT_EQ(dialog->GetPressedOption(), c.pressOn);
        EXPECT_TRUE(dialog->GetOptionSprite(c.pressOn)->GetState()) << "the pressed option shows selected";
        Release(*dialog, c.releaseOnIt ? OptionPoint(*dialog, c.pressOn) : OUTSIDE);
        EXPECT_EQ(dialog->GetSelectedOption(), c.selected);
        // Exactly one option shows selected after the release. With the third pressed and released
        // outside, sprite 3 must go back and sprite 1 must be set again; with the first pressed,
        // sprite 1 must not be cleared.
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(dialog->GetOptionSprite(n)->GetState(), n == c.selected) << "option " << n;
        // Picking an option does not end the dialog; the OK click below does, and it reports the
        // option selected at that moment.
        EXPECT_FALSE(dialog->IsCloseRequested());
        Click(*dialog, OkPoint(*dialog));
        EXPECT_TRUE(dialog->IsCloseRequested() && dialog->m_bConfirmed);
        EXPECT_EQ(dialog->m_nChosenOption, c.selected);
    }
}

TEST_F(DlgMessageWithOptions, CancelAlwaysGivesMinusOne)
{
    for (int selected : {1, 2, 4})
    {
        SCOPED_TRACE(selected);
        auto dialog = Make(4);
        // An option is picked before Cancel, so the -1 below shows that Cancel drops a selection
        // that was really there.
        Click(*dialog, OptionPoint(*dialog, selected));
        Click(*dialog, CancelPoint(*dialog));
        EXPECT_TRUE(dialog->IsCloseRequested());
        EXPECT_FALSE(dialog->m_bConfirmed);
        EXPECT_EQ(dialog->m_nChosenOption, -1);
    }
}

TEST_F(DlgMessageWithOptions, ButtonsActOnlyWhenPressedAndReleasedOnThem)
{
    auto dialog = Make(2);
    Press(*dialog, OkPoint(*dialog));
    Release(*dialog, OUTSIDE);
    EXPECT_FALSE(dialog->IsCloseRequested());
    // Pressed on one button and released on the other: neither may act, so the dialog has to
    // remember where the press began.
    Press(*dialog, CancelPoint(*dialog));
    Release(*dialog, OkPoint(*dialog));
    EXPECT_FALSE(dialog->IsCloseRequested());
    // Both buttons must be up again even after a release away from them.
    EXPECT_FALSE(Toggle(*dialog, 0)->GetState() || Toggle(*dialog, 1)->GetState());
    // No keyboard: keys change nothing.
    for (char ch : {'y', '\r', '\x1b'})
        Type(*dialog, ch);
    EXPECT_FALSE(dialog->IsCloseRequested());
    EXPECT_FALSE(Post(*dialog, WM_CHAR, 'y')) << "every message is consumed";
}

// Option n is sprite n + 1: a 21st option would take sprite 22, past the ids set aside for options.
TEST_F(DlgMessageWithOptions, MoreThanTwentyOptionsAreCutToTwenty)
{
    CWideStringList options = Options(25);
    // Ten options per column. The list is emptied as usual, so the texts of options 21 to 25 are
    // gone for the caller too.
    Dlg dialog(POS, u"", options, BACKGROUND, Dlg::DEFAULT_POS, 0, 0, 10, Dlg::DEFAULT_POS, Dlg::DEFAULT_POS, true);
    EXPECT_TRUE(options.IsEmpty());
    EXPECT_EQ(dialog.GetOptionCount(), Dlg::MAX_OPTIONS);
    EXPECT_NE(dialog.GetOptionSprite(20), nullptr);
    EXPECT_EQ(dialog.GetSprite(22), nullptr);
    // OK and Cancel plus sprites 2 to 21 for options 1 to 20, 22 in all.
    EXPECT_EQ(dialog.GetSpriteMap().GetCount(), 2 + 20);
}

TEST_F(DlgMessageWithOptions, LongOptionTextsAreCut)
{
    StopTextFitCheck(); // the cut text, still thousands of pixels wide, leaves its panel on purpose
    CWideStringList options;
    // 600 characters have to stay more than MAX_OPTION_TEXT; with a limit of 600 or above this
    // test would no longer see a cut.
    options.AddString(std::u16string(600, u'x').c_str());
    Dlg dialog(POS, u"", options, BACKGROUND, Dlg::DEFAULT_POS, 0, 0, 5, Dlg::DEFAULT_POS, Dlg::DEFAULT_POS, false);
    EXPECT_EQ(dialog.GetOptionSprite(1)->m_pClearTextBlock->GetTextLength(), Dlg::MAX_OPTION_TEXT);
}

// The sample texts of the fixed option lists (the captured city's people, a city's control mode from
// its popup and from the palace) each end on their option's bar: a label starts at its bar's left part
// and has no width of its own, so nothing but this keeps a long text from running past the bar's end.
TEST_F(DlgMessageWithOptions, TheFixedOptionTextsEndOnTheirBars)
{
    // Filled in step with the options, so names[n - 1] tells which text belongs to option n when a
    // check fails. A text added to one list must be added to the other.
    std::vector<std::string> names;
    CWideStringList options;
    for (const int index : {21219, 21224, 21220, 21221, 21222, 21218})
    {
        names.push_back("text " + std::to_string(index));
        options.AddString(UI_RemoveTrailingLineFeed(UI_GetTextOfIndex(index)).c_str());
    }
    const char* const keys[] = {CDDDlgCapturedCityPersonnel::OPTION_KEYS[0],
                                CDDDlgCapturedCityPersonnel::OPTION_KEYS[1],
                                CDDDlgCapturedCityPersonnel::OPTION_KEYS[2],
                                "LOCALTEXT_GPALACE_CITYINFO_CONTROL_DIRECT",
                                "LOCALTEXT_GPALACE_CITYINFO_CONTROL_AUTO_BALANCED",
                                "LOCALTEXT_GPALACE_CITYINFO_CONTROL_AUTO_MILITARY",
                                "LOCALTEXT_GPALACE_CITYINFO_CONTROL_AUTO_ECO",
                                "LOCALTEXT_GPALACE_CITYINFO_CONTROL_AUTO_CUL",
                                "LOCALTEXT_GPALACE_CITYINFO_CONTROL_SELF"};
    for (const char* key : keys)
    {
        names.push_back(key);
        options.AddString(UI_RemoveTrailingLineFeed(UI_GetLocalText(key)).c_str());
    }
    // Six indexed texts and nine keys make 15 options, eight in the first column and seven in the
    // second. More than 20 would be cut by the dialog, and the count check below would stop the
    // test.
    Dlg dialog(POS, u"", options, BACKGROUND, Dlg::DEFAULT_POS, 10, 0, 8, Dlg::DEFAULT_POS, Dlg::DEFAULT_POS, false);
    ASSERT_EQ(dialog.GetOptionCount(), static_cast<int>(names.size()));
    for (int n = 1; n <= dialog.GetOptionCount(); ++n)
    {
        const CDDCmbSprite* bar = dialog.GetOptionSprite(n);
        ASSERT_NE(bar, nullptr);
        for (const CTextBlock* label : {bar->m_pClearTextBlock, bar->m_pSetTextBlock})
        {
            ASSERT_NE(label, nullptr);
            // An empty text would pass the width check without testing anything.
            ASSERT_FALSE(label->GetText().empty()) << names[n - 1];
            const CGameFont* font = g_FontManager.FindFont(label->m_nFont);
            ASSERT_NE(font, nullptr);
            // The label's x counts from its own bar's left edge, so the end is compared with the
            // bar's width alone: x 20 and a text of 100 pixels end at 120.
            const int right = label->m_nX + font->GetTextExtent(label->GetText().c_str(), FONT_EXTENT_WIDEST).cx;
            EXPECT_LE(right, bar->GetWidth()) << names[n - 1];
        }
    }
}

// The shell's event texts as the world map fills them in: a template with a tag per event.
class EventTexts : public CCampaignShellServices
{
public:
    // Leaves the tag in the text on purpose, so that the test sees it being replaced from the
    // event database. For an event 7, number 2 gives "Event 7 text 2 for [N1]", which becomes
    // "Event 7 text 2 for Arvania". Number 0 is the message, and the options count from 1.
    std::u16string GetEventText(int number, int eventId) const override
    {
        return WLIB_FormatWString(u"Event %d text %d for [N1]", eventId, number);
    }
};

TEST_F(DlgMessageWithOptions, AWorldEventWithOptionsShowsTheEventsTextsAndHasCancel)
{
    CWrldEventDB db;
    ASSERT_TRUE(db.LoadFromFile(WRLD_EVENT_DB_FILE));
    const CWrldEvent* event = nullptr;
    // Takes the first event with at least two choices, because the checks below look at option 2
    // and click it.
    for (const CWrldEvent* e : db.m_listEvents)
        if (e->GetChoiceCountClamped() >= 2)
        {
            event = e;
            break;
        }
    ASSERT_NE(event, nullptr) << "the sample database has an event with options";

    EventTexts texts;
    // Has to come before CollectEventTexts, which already returns texts with the tag replaced.
    db.SetTagText(CWrldEventDB::TAG_N1, u"Arvania");
    std::u16string message;
    CWideStringList options;
    {
        // The event texts are needed only while they are collected; the dialog is built after the
        // scope has ended, from the finished strings.
        rt::ScopedShell scope(texts);
        CDDDlgWrldEventWithOptions::CollectEventTexts(db, *event, message, options);
    }
    const int choices = event->GetChoiceCountClamped();
    EXPECT_EQ(options.GetCount(), choices);
    EXPECT_EQ(message, WLIB_FormatWString(u"Event %d text 0 for Arvania", event->m_nId));

    CDDDlgWrldEventWithOptions dialog(POS, message.c_str(), options, CDDDlgWrldEventWithOptions::BACKGROUND);
    EXPECT_EQ(dialog.GetTypeId(), DDDLG_TYPE_WRLD_EVENT_WITH_OPTIONS);
    EXPECT_NE(dialog.GetBackground(), nullptr);
    EXPECT_EQ(dialog.GetDialogRect(), CRect(305, 88, 305 + 414, 88 + 560));
    ASSERT_EQ(dialog.GetOptionCount(), choices);
    EXPECT_EQ(dialog.GetOptionSprite(2)->m_pClearTextBlock->GetText(),
              WLIB_FormatWString(u"Event %d text 2 for Arvania", event->m_nId));
    EXPECT_EQ(dialog.GetTextBlock(Dlg::MESSAGE_BLOCK_ID)->GetText(), message);
    ASSERT_NE(dialog.GetSprite(Dlg::CANCEL_BUTTON_ID), nullptr);
    EXPECT_EQ(dialog.GetOptionSprite(1)->GetPos(), POS + Dlg::DEFAULT_FIRST_OPTION);
    // 275 is the vertical offset of the first option and 10 the row gap, which the world event
    // dialog sets without being asked.
    EXPECT_EQ(dialog.GetOptionSprite(2)->GetY(), POS.y + 275 + dialog.GetOptionSprite(1)->GetHeight() + 10);

    Click(dialog, OptionPoint(dialog, 2));
    Click(dialog, OkPoint(dialog));
    EXPECT_TRUE(dialog.m_bConfirmed);
    EXPECT_EQ(dialog.m_nChosenOption, 2);
}

TEST_F(DlgMessageWithOptions, TheOwnersFieldsAreLeftAlone)
{
    auto dialog = Make(2);
    // Both fields start at -1 and belong to the owner: the dialog carries them through to its
    // closing without changing them.
    EXPECT_EQ(dialog->m_nOwnerTag, -1);
    EXPECT_EQ(dialog->m_nSubjectId, -1);
    dialog->m_nOwnerTag = 21129;
    dialog->m_nSubjectId = 4;
    Click(*dialog, OkPoint(*dialog));
    EXPECT_EQ(dialog->m_nOwnerTag, 21129);
    EXPECT_EQ(dialog->m_nSubjectId, 4);
    EXPECT_EQ(dialog->GetTag(), -1) << "the base dialog's tag is a separate field";
}
} // namespace
