// One-line text entry: how it is built, the characters it refuses, the full buffer and the entry
// bar's end, Enter, Backspace, OK and Cancel, the caret's blink on the platform clock and the
// scrolling of a long text.
#include "DialogsFixture.h"

#include "base/TextConv.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "platform/platform.h"
#include "shell/DDDlgUserInput.h"
#include "shell/filedefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Dlg = CDDDlgUserInput;
// The four positions below are offsets from this corner; the bar, for example, is expected at (213
// + 50, 171 + 80) = (263, 251).
constexpr CPt2i POS{213, 171};
constexpr CPt2i OK_POS{450, 295};
constexpr CPt2i CANCEL_POS{510, 295};
constexpr CPt2i PROMPT_POS{50, 50};
constexpr CPt2i ENTRY_POS{50, 80};
const char* const ENTRY_BAR = "images\\cmn\\dlgUserInput_EntryBar.bmp";

class DlgUserInput : public DialogsTest
{
protected:
    // The dialog edits m_Buffer in place, so the buffer must outlive it. Another call to Make
    // refills the same buffer and may move it, so the dialog made before must no longer be used.
    std::unique_ptr<Dlg> Make(const char* initial, int size = 256)
    {
        m_Buffer.assign(static_cast<size_t>(size), '\0');
        // The buffer is filled with zeros first and at most size - 1 characters are copied, so it
        // always ends with a terminator: size 4 keeps three characters of a longer text.
        std::strncpy(m_Buffer.data(), initial, m_Buffer.size() - 1);
        return std::make_unique<Dlg>(POS, OK_POS, CANCEL_POS, PROMPT_POS, ENTRY_POS, m_Buffer.data(), size,
                                     u"Name of the slot:", FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL),
                                     ENTRY_BAR);
    }

    // Reads up to the first terminator, which is the text the dialog's owner would find.
    std::string Buffer() const { return m_Buffer.data(); }
    static int Width(const std::u16string& text)
    {
        // Measures in the entry's own font. The expected caret place and the check against the
        // limit both rest on this width.
        return g_FontManager.GetFont(Dlg::ENTRY_FONT)->GetTextExtent(text.c_str(), FONT_EXTENT_WIDEST).cx;
    }
    static const CTextBlock* Entry(const Dlg& d) { return d.GetTextBlock(Dlg::ENTRY_BLOCK_ID); }
    static const CTextBlock* Caret(const Dlg& d) { return d.GetTextBlock(Dlg::CARET_BLOCK_ID); }
    static CPt2i OkPoint(const Dlg& d) { return Middle(d.GetSprite(Dlg::OK_BUTTON_ID)); }
    static CPt2i CancelPoint(const Dlg& d) { return Middle(d.GetSprite(Dlg::CANCEL_BUTTON_ID)); }

    std::vector<char> m_Buffer;
};

TEST_F(DlgUserInput, BuildsPromptEntryBarAndCaret)
{
    auto dialog = Make("Slot");
    EXPECT_EQ(dialog->GetTypeId(), DDDLG_TYPE_USER_INPUT);
    EXPECT_FALSE(dialog->IsFullScreen());
    EXPECT_FALSE(dialog->m_bConfirmed);
    const CTextBlock* prompt = dialog->GetTextBlock(Dlg::PROMPT_BLOCK_ID);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetText(), u"Name of the slot:");
    EXPECT_EQ(prompt->GetPos(), POS + PROMPT_POS);
    EXPECT_EQ(prompt->m_nWidth, Dlg::PROMPT_WIDTH);
    EXPECT_EQ(prompt->m_nFont, g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD")->m_nFont);

    ASSERT_NE(Entry(*dialog), nullptr);
    EXPECT_EQ(Entry(*dialog)->GetText(), u"Slot");
    // The text starts 5 pixels right of and 1 below the corner of its bar.
    EXPECT_EQ(Entry(*dialog)->GetPos(), POS + ENTRY_POS + CPt2i(5, 1));
    EXPECT_EQ(Entry(*dialog)->m_nFont, 0);
    EXPECT_EQ(Entry(*dialog)->GetZ(), 2000);

    const CDDSprite* bar = dialog->GetSprite(Dlg::ENTRY_BAR_ID);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPos(), POS + ENTRY_POS);
    // Column 1 is the bar's normal picture; column 0 is shown while a refusal flashes.
    EXPECT_EQ(bar->GetCol(), 1);
    EXPECT_EQ(bar->GetZ(), 1);
    // Text has to end 10 pixels before the bar does: a bar at x 263 and 200 wide would give a
    // limit of 453.
    EXPECT_EQ(dialog->GetLimit(), bar->GetX() + bar->GetWidth() - 10);

    ASSERT_NE(Caret(*dialog), nullptr);
    EXPECT_EQ(Caret(*dialog)->GetText(), u"_");
    // The caret is a text block of its own, placed where the entry's text ends, so it has to move
    // with each change of the text.
    EXPECT_EQ(Caret(*dialog)->GetPos(), Entry(*dialog)->GetPos() + CPt2i(Width(u"Slot"), 0));
    EXPECT_EQ(dialog->GetSprite(Dlg::OK_BUTTON_ID)->GetPos(), POS + OK_POS);
    EXPECT_EQ(dialog->GetSprite(Dlg::CANCEL_BUTTON_ID)->GetPos(), POS + CANCEL_POS);
}

// The printable characters of Windows-1252 are taken; those that cannot be in a file name, the code
// page's gaps, Delete and a character typed outside the code page are refused visibly; other controls
// are no typing at all.
TEST_F(DlgUserInput, TakesWindows1252AndRefusesVisiblyWhatCannotBeInAFileName)
{
    // A character is taken, refused with a flash, or ignored with neither. Tab and Escape are of
    // the last kind, so both of their flags are false.
    const struct
    {
        const char* name;
        char ch;
        bool taken;
        bool refused;
    } cases[] = {
        {"Letter", 'a', true, false},        {"Space", ' ', true, false},         {"Digit", '7', true, false},
        {"Tilde", '~', true, false},         {"Backslash", '\\', false, true},  {"Slash", '/', false, true},
        {"Question", '?', false, true},      {"Bar", '|', false, true},           {"Greater", '>', false, true},
        {"Less", '<', false, true},          {"Colon", ':', false, true},         {"Star", '*', false, true},
        {"Quote", '"', false, true},         {"Tab", '\t', false, false},        {"Delete", '\x7f', false, true},
        {"AccentedE", '\xe9', true, false}, {"UUmlaut", '\xdc', true, false},   {"Euro", '\x80', true, false},
        {"NoBreakSpace", '\xa0', true, false}, {"Gap81", '\x81', false, true},  {"Gap9D", '\x9d', false, true},
        {"NotInCodePage", static_cast<char>(plat::CHAR_NOT_IN_CODE_PAGE), false, true},
        {"Escape", '\x1b', false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto dialog = Make("ab");
        Type(*dialog, c.ch);
        EXPECT_EQ(Buffer(), c.taken ? std::string("ab") + c.ch : std::string("ab"));
        // The buffer holds single bytes and the entry shows wide text, so they are compared
        // through the conversion: byte 0x80 is shown as the euro sign, U+20AC.
        EXPECT_EQ(Entry(*dialog)->GetText(), WLIB_AnsiToWideString(Buffer()));
        EXPECT_FALSE(dialog->IsCloseRequested());
        EXPECT_EQ(dialog->GetRefusalCount(), c.refused ? 1 : 0);
        EXPECT_EQ(dialog->IsRefusalShown(), c.refused);
        EXPECT_EQ(dialog->GetSprite(Dlg::ENTRY_BAR_ID)->GetCol(), c.refused ? 0 : 1);
    }
}

// The limit stops typing where the player sees it: every character past it flashes the entry bar.
TEST_F(DlgUserInput, AFullBufferTakesNoMoreCharactersAndSaysSo)
{
    auto dialog = Make("", 4);
    for (char ch : {'a', 'b', 'c', 'd', 'e'})
        Type(*dialog, ch);
    EXPECT_EQ(Buffer(), "abc") << "size 4 holds 3 characters and the terminator";
    // The characters d and e are counted one by one, although the second arrives while the first
    // flash is still on.
    EXPECT_EQ(dialog->GetRefusalCount(), 2);
    EXPECT_TRUE(dialog->IsRefusalShown());
    m_Clock.Advance(Dlg::REFUSAL_FLASH_MS);
    // The flash ends in Update, not by the clock alone, and exactly REFUSAL_FLASH_MS is long
    // enough.
    dialog->Update();
    EXPECT_FALSE(dialog->IsRefusalShown());
    EXPECT_EQ(dialog->GetSprite(Dlg::ENTRY_BAR_ID)->GetCol(), 1);
    // Backspace makes room again: "abc" becomes "ab", then "abz". Neither key is a refusal, so the
    // count stays at 2.
    Type(*dialog, '\b');
    Type(*dialog, 'z');
    EXPECT_EQ(Buffer(), "abz");
    EXPECT_EQ(dialog->GetRefusalCount(), 2);
}

TEST_F(DlgUserInput, ACharacterThatWouldRunPastTheEntryBarIsRefused)
{
    auto dialog = Make("");
    const int x = Entry(*dialog)->GetX();
    // 200 characters would fit the buffer of 256, so only the width of the bar can stop them.
    for (int i = 0; i < 200; ++i)
        Type(*dialog, 'W');
    const std::string text = Buffer();
    ASSERT_FALSE(text.empty());
    ASSERT_LT(text.size(), 200u) << "the bar ends the text before the buffer is full";
    // Each character that did not fit was refused once: with 30 taken, 170 are counted.
    EXPECT_EQ(dialog->GetRefusalCount(), static_cast<int>(200 - text.size()));
    EXPECT_LE(x + Width(WLIB_AnsiToWideString(text)), dialog->GetLimit());
    // The text may reach the limit but not pass it, and it was not stopped early: one more W would
    // be too wide.
    EXPECT_GT(x + Width(WLIB_AnsiToWideString(text + "W")), dialog->GetLimit());
    // The caret stays at the end of what is shown.
    EXPECT_EQ(Caret(*dialog)->GetX(), x + Width(Entry(*dialog)->GetText()));
}

TEST_F(DlgUserInput, EnterAcceptsOnlyANonEmptyEntry)
{
    const struct
    {
        const char* name;
        const char* initial;
        char key;
        bool closes;
    } cases[] = {
        {"EnterOnEmpty", "", '\r', false},
        {"LineFeedOnEmpty", "", '\n', false},
        {"EnterWithText", "Hero", '\r', true},
        {"LineFeedWithText", "Hero", '\n', true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto dialog = Make(c.initial);
        Type(*dialog, c.key);
        EXPECT_EQ(dialog->IsCloseRequested(), c.closes);
        EXPECT_EQ(dialog->m_bConfirmed, c.closes);
        // Holds for the empty entry as well, where the dialog stays open.
        EXPECT_TRUE(Caret(*dialog)->IsHidden()) << "Enter hides the caret";
        EXPECT_EQ(Buffer(), c.initial);
    }
}

TEST_F(DlgUserInput, BackspaceDropsTheLastCharacter)
{
    auto dialog = Make("ab");
    Type(*dialog, '\b');
    EXPECT_EQ(Buffer(), "a");
    Type(*dialog, '\b');
    // One Backspace more than there are characters: "ab", "a", "", and still "".
    Type(*dialog, '\b');
    EXPECT_EQ(Buffer(), "");
    EXPECT_EQ(Entry(*dialog)->GetText(), u"");
    EXPECT_EQ(Caret(*dialog)->GetX(), Entry(*dialog)->GetX());
}

TEST_F(DlgUserInput, OkKeepsTheTextAndCancelEmptiesTheBuffer)
{
    const struct
    {
        const char* name;
        bool ok;
        const char* initial;
    } cases[] = {
        {"OkWithText", true, "Hero"},
        {"OkOnEmpty", true, ""},
        {"CancelWithText", false, "Hero"},
        {"CancelOnEmpty", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto dialog = Make(c.initial);
        Click(*dialog, c.ok ? OkPoint(*dialog) : CancelPoint(*dialog));
        // OK closes on an empty entry too, unlike Enter.
        EXPECT_TRUE(dialog->IsCloseRequested());
        EXPECT_EQ(dialog->m_bConfirmed, c.ok);
        // Cancel clears the owner's buffer, so the initial text is not kept there either.
        EXPECT_EQ(Buffer(), c.ok ? c.initial : "");
        EXPECT_FALSE(Toggle(*dialog, 0)->GetState() || Toggle(*dialog, 1)->GetState());
    }
    // A press on a button released elsewhere does nothing; a press shows the caret.
    auto dialog = Make("Hero");
    Press(*dialog, CancelPoint(*dialog));
    Release(*dialog, CPt2i(5, 5));
    EXPECT_FALSE(dialog->IsCloseRequested());
    EXPECT_EQ(Buffer(), "Hero");
}

TEST_F(DlgUserInput, TheCaretBlinksEveryHalfSecond)
{
    auto dialog = Make("x");
    dialog->Update(); // the first blink: the caret time was 0
    // The first state is recorded, not assumed; the checks below only ask whether the caret has
    // changed since.
    const bool hidden = Caret(*dialog)->IsHidden();
    m_Clock.Advance(499);
    dialog->Update();
    EXPECT_EQ(Caret(*dialog)->IsHidden(), hidden);
    // 499 milliseconds change nothing and the 500th does.
    m_Clock.Advance(1);
    dialog->Update();
    EXPECT_NE(Caret(*dialog)->IsHidden(), hidden);
    m_Clock.Advance(500);
    dialog->Update();
    EXPECT_EQ(Caret(*dialog)->IsHidden(), hidden);
    // A press shows it at once.
    if (!Caret(*dialog)->IsHidden())
    {
        // Brings the caret to its hidden half, since a press could not be seen to show a caret
        // that is already visible.
        m_Clock.Advance(500);
        dialog->Update();
    }
    ASSERT_TRUE(Caret(*dialog)->IsHidden());
    Press(*dialog, CPt2i(5, 5));
    EXPECT_FALSE(Caret(*dialog)->IsHidden());
}

TEST_F(DlgUserInput, AnInitialTextWiderThanTheBarShowsWholeUntilTheFirstKey)
{
    // 120 characters fit the buffer of 256 but are wider than the bar.
    const std::string longText(120, 'M');
    auto dialog = Make(longText.c_str());
    EXPECT_EQ(Entry(*dialog)->GetText(), WLIB_AnsiToWideString(longText));
    Type(*dialog, 'a');
    EXPECT_EQ(Buffer(), longText) << "the text is already past the bar";
    const std::u16string shown = Entry(*dialog)->GetText();
    EXPECT_LT(shown.size(), longText.size());
    // The refused key still redraws the entry, now with only as much of the text as ends before
    // the limit.
    EXPECT_LT(Entry(*dialog)->GetX() + Width(shown), dialog->GetLimit());
    EXPECT_EQ(Caret(*dialog)->GetX(), Entry(*dialog)->GetX() + Width(shown));
    Type(*dialog, '\b');
    EXPECT_EQ(Buffer(), longText.substr(0, longText.size() - 1)) << "the buffer keeps the hidden start";
}

TEST_F(DlgUserInput, WithoutABufferNothingIsWritten)
{
    // A size of 16 is given along with the null buffer, so the dialog must check the pointer and
    // not rely on the size. Typing and Backspace do nothing, Enter finds no text to accept, and
    // Cancel still closes.
    Dlg dialog(POS, OK_POS, CANCEL_POS, PROMPT_POS, ENTRY_POS, nullptr, 16, u"", ENTRY_BAR, ENTRY_BAR);
    Type(dialog, 'a');
    Type(dialog, '\b');
    Type(dialog, '\r');
    EXPECT_FALSE(dialog.IsCloseRequested());
    Click(dialog, CancelPoint(dialog));
    EXPECT_TRUE(dialog.IsCloseRequested());
}
} // namespace
