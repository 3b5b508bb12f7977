// File selection on fixture folders: which names are listed and in what order (extensions of any
// case), the eight visible rows, scrolling, the highlight, and the name OK and Cancel return.
#include "DialogsFixture.h"

#include "base/PathResolver.h"
#include "base/TextConv.h"
#include "shell/DDDlgFileSelection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Dlg = CDDDlgFileSelection;
constexpr CPt2i POS{213, 171};
// The dialog gets the path with backslashes and relative to the game folder, while MakeFiles
// builds the same folder below m_Dir with std::filesystem. The two must name the same place.
const char* const FOLDER = "data\\bttl3d\\terrain\\";

// These tests create and delete files, so they stand on DialogsTest with a shell for each test and
// not on the shared one. They expect exact lists, so SetUp empties the battlefield folder first; a
// test then makes its files, builds the dialog with Make and clicks on it.
class DlgFileSelection : public DialogsTest
{
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        EmptyBattlefieldFolder();
    }

    // Empty files in the game folder's terrain folder (created when missing).
    void MakeFiles(const std::vector<std::string>& names)
    {
        const std::filesystem::path folder = m_Dir / "data" / "bttl3d" / "terrain";
        std::filesystem::create_directories(folder);
        for (const std::string& name : names)
            std::ofstream(folder / name) << "x";
        // The resolver keeps what it has looked up, so its cache is dropped after the files change
        // and before a dialog looks for them.
        CPathResolver::Get().ClearCache();
    }

    // `count` battlefields "field00.ted", "field01.ted", ...
    void MakeFields(int count)
    {
        std::vector<std::string> names;
        // The padding to two digits makes the sorted order equal the numeric one up to 99, so
        // field i becomes entry i of the list and has the sprite id FIRST_ENTRY_ID + i.
        for (int i = 0; i < count; ++i)
            names.push_back((i < 10 ? "field0" : "field") + std::to_string(i) + ".ted");
        MakeFiles(names);
    }

    // The files must be on the disk before this is called. The extension is passed without its
    // dot.
    static std::unique_ptr<Dlg> Make(bool keepExtension = true, const char* folder = FOLDER)
    {
        return std::make_unique<Dlg>(POS, u"Choose a battlefield:", folder, "ted", keepExtension);
    }

    static std::vector<std::string> Names(const Dlg& dialog)
    {
        return std::vector<std::string>(dialog.GetNames().begin(), dialog.GetNames().end());
    }
    static CPt2i EntryPoint(const Dlg& dialog, int spriteId) { return Middle(dialog.GetSprite(spriteId)); }
    static CPt2i At(int id, const Dlg& dialog) { return Middle(dialog.GetSprite(id)); }
    // The sprite ids of the shown entries, top to bottom.
    static std::vector<int> Shown(const Dlg& dialog)
    {
        // The walk ends at the first id without a sprite, so it relies on the entries having
        // consecutive ids. Entries scrolled out of view still exist but are hidden: of twelve
        // names scrolled down twice, ids 4 to 15 are visited and 6 to 13 returned.
        std::vector<int> ids;
        for (int id = Dlg::FIRST_ENTRY_ID; dialog.GetSprite(id); ++id)
            if (!dialog.GetSprite(id)->IsHidden())
                ids.push_back(id);
        return ids;
    }
};

TEST_F(DlgFileSelection, ListsTheExtensionInAnyCaseSortedAlikeOnEveryMachine)
{
    // Three names must stay out: another extension, a longer one that only begins with "ted", and
    // a file called "ted" that has no extension. The capital in C_field shows that the sorting
    // ignores case, as plain byte order would put it before a_field.
    MakeFiles({"b_field.TED", "a_field.ted", "C_field.Ted", "notes.txt", "old.tedx", "ted", "d_field.tEd"});
    // A directory whose name ends in the right extension must not be listed either.
    std::filesystem::create_directories(m_Dir / "data" / "bttl3d" / "terrain" / "folder.ted");
    const struct
    {
        const char* name;
        bool keepExtension;
        std::vector<std::string> names;
    } cases[] = {
        {"WithExtension", true, {"a_field.ted", "b_field.TED", "C_field.Ted", "d_field.tEd"}},
        {"WithoutExtension", false, {"a_field", "b_field", "C_field", "d_field"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto dialog = Make(c.keepExtension);
        EXPECT_EQ(Names(*dialog), c.names);
        EXPECT_EQ(dialog->GetTypeId(), DDDLG_TYPE_FILE_SELECTION);
        EXPECT_EQ(dialog->GetFirstVisible(), Dlg::FIRST_ENTRY_ID);
        // -1 stands for no highlight; nothing is chosen in advance.
        EXPECT_EQ(dialog->GetHighlighted(), -1);
        for (int i = 0; i < 4; ++i)
        {
            const CDDCmbSprite* entry = Toggle(*dialog, Dlg::FIRST_ENTRY_ID + i);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->GetPos(), dialog->GetRowPos(i));
            EXPECT_EQ(entry->m_pClearTextBlock, entry->m_pSetTextBlock) << "one label for both looks";
            EXPECT_EQ(entry->m_pClearTextBlock->GetText(), WLIB_AnsiToWideString(c.names[static_cast<size_t>(i)]));
            // The label's position is compared without POS or the row, since it is the same for
            // every entry and does not change when an entry moves to another row.
            EXPECT_EQ(entry->m_pClearTextBlock->GetPos(), Dlg::LABEL_POS);
        }
        // The id after the fourth entry has no sprite, so nothing beyond the expected names was
        // built.
        EXPECT_EQ(dialog->GetSprite(Dlg::FIRST_ENTRY_ID + 4), nullptr);
    }
    // A folder path without the closing backslash lists the same.
    EXPECT_EQ(Names(*Make(true, "data\\bttl3d\\terrain")).size(), 4u);
}

TEST_F(DlgFileSelection, HostNamesBecomeWindows1252Names)
{
    MakeFiles({"Ch\xC3\xA2teau.ted", "Abbey.ted"}); // "Château" in UTF-8, as the host stores it
    auto dialog = Make();
    // The two UTF-8 bytes C3 A2 become the single byte E2 in the list. Abbey sorts first, which
    // makes the other name the second entry, the one clicked below.
    EXPECT_EQ(Names(*dialog), (std::vector<std::string>{"Abbey.ted", "Ch\xE2teau.ted"}));
    EXPECT_EQ(Toggle(*dialog, Dlg::FIRST_ENTRY_ID + 1)->m_pClearTextBlock->GetText(), u"Ch\u00E2teau.ted");
    Click(*dialog, EntryPoint(*dialog, Dlg::FIRST_ENTRY_ID + 1));
    Click(*dialog, At(Dlg::OK_BUTTON_ID, *dialog));
    // The chosen name is handed back in the same one-byte form as in the list, not in the host's
    // UTF-8.
    EXPECT_STREQ(dialog->m_szChosenName, "Ch\xE2teau.ted");
}

TEST_F(DlgFileSelection, BuildsItsFixedLayout)
{
    MakeFields(3);
    auto dialog = Make();
    EXPECT_NE(dialog->GetBackground(), nullptr);
    EXPECT_EQ(dialog->GetSprite(Dlg::OK_BUTTON_ID)->GetPos(), POS + Dlg::OK_POS);
    EXPECT_EQ(dialog->GetSprite(Dlg::CANCEL_BUTTON_ID)->GetPos(), POS + Dlg::CANCEL_POS);
    EXPECT_EQ(dialog->GetSprite(Dlg::UP_ARROW_ID)->GetPos(), POS + Dlg::UP_ARROW_POS);
    EXPECT_EQ(dialog->GetSprite(Dlg::DOWN_ARROW_ID)->GetPos(), POS + Dlg::DOWN_ARROW_POS);
    const CTextBlock* message = dialog->GetTextBlock(Dlg::MESSAGE_BLOCK_ID);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), u"Choose a battlefield:");
    EXPECT_EQ(message->GetPos(), POS + Dlg::MESSAGE_POS);
    // Written as plain numbers, so a change of the row layout shows up here. Rows are 25 apart:
    // row 7 lies 7 * 25 = 175 below row 0.
    EXPECT_EQ(dialog->GetRowPos(0), CPt2i(213 + 25, 171 + 47));
    EXPECT_EQ(dialog->GetRowPos(7), CPt2i(213 + 25, 171 + 47 + 175));
}

TEST_F(DlgFileSelection, OkReturnsTheHighlightedNameAndCancelNothing)
{
    MakeFields(3);
    // OK without a highlight still counts as confirmed but leaves the name empty, so a caller has
    // to look at the name as well as at m_bConfirmed. Cancel gives an empty name even when an
    // entry was highlighted.
    const struct
    {
        const char* name;
        int clickEntry; // sprite id, or -1 for none
        bool ok;
        bool confirmed;
        const char* chosen;
    } cases[] = {
        {"OkOnSecond", Dlg::FIRST_ENTRY_ID + 1, true, true, "field01.ted"},
        {"OkWithoutHighlight", -1, true, true, ""},
        {"CancelAfterHighlight", Dlg::FIRST_ENTRY_ID + 2, false, false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto dialog = Make();
        if (c.clickEntry != -1)
        {
            Click(*dialog, EntryPoint(*dialog, c.clickEntry));
            EXPECT_EQ(dialog->GetHighlighted(), c.clickEntry);
            // The entry is a toggle sprite, and its set state has to agree with the highlighted
            // id.
            EXPECT_TRUE(Toggle(*dialog, c.clickEntry)->GetState());
        }
        Click(*dialog, At(c.ok ? Dlg::OK_BUTTON_ID : Dlg::CANCEL_BUTTON_ID, *dialog));
        EXPECT_TRUE(dialog->IsCloseRequested());
        EXPECT_EQ(dialog->m_bConfirmed, c.confirmed);
        EXPECT_STREQ(dialog->m_szChosenName, c.chosen);
    }
}

TEST_F(DlgFileSelection, APressOutsideTheEntriesClearsTheHighlight)
{
    // More than eight names, so that a click on the down arrow really scrolls and the highlight is
    // checked across that move too.
    MakeFields(12);
    const struct
    {
        const char* name;
        int pressOn; // a sprite id, or -1 for an empty spot of the dialog
    } cases[] = {
        {"UpArrow", Dlg::UP_ARROW_ID},
        {"DownArrow", Dlg::DOWN_ARROW_ID},
        {"EmptySpot", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto dialog = Make();
        Click(*dialog, EntryPoint(*dialog, Dlg::FIRST_ENTRY_ID + 3));
        ASSERT_EQ(dialog->GetHighlighted(), Dlg::FIRST_ENTRY_ID + 3);
        Click(*dialog, c.pressOn == -1 ? POS + CPt2i(300, 290) : At(c.pressOn, *dialog));
        EXPECT_EQ(dialog->GetHighlighted(), -1);
        // The id belongs to the name and not to the row, so the same sprite can be asked even
        // after the down arrow has moved it up by one row.
        EXPECT_FALSE(Toggle(*dialog, Dlg::FIRST_ENTRY_ID + 3)->GetState());
        Click(*dialog, At(Dlg::OK_BUTTON_ID, *dialog));
        EXPECT_STREQ(dialog->m_szChosenName, "") << "OK after the highlight went returns nothing";
    }
}

TEST_F(DlgFileSelection, TheArrowsScrollOneRowWhileThereAreMoreThanEightNames)
{
    // The first visible id starts at 4 and can grow by the number of names minus eight: nine names
    // stop at 5 and twelve at 8, while eight do not move at all. Three down and one up with twelve
    // names give 4 + 3 - 1 = 6.
    const struct
    {
        const char* name;
        int names;
        int downClicks;
        int upClicks;
        int firstVisible;
    } cases[] = {
        {"ExactlyEightDown", 8, 1, 0, 4},
        {"ExactlyEightUp", 8, 0, 1, 4},
        {"NineDownOnce", 9, 1, 0, 5},
        {"NineDownTwiceStopsAtTheEnd", 9, 2, 0, 5},
        {"TwelveDownThreeUpOne", 12, 3, 1, 6},
        {"TwelveUpAtTheTop", 12, 0, 2, 4},
        {"TwelveDownToTheEnd", 12, 10, 0, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Files of the case before would add to the count, so the folder is removed whole;
        // MakeFields creates it again.
        std::filesystem::remove_all(m_Dir / "data" / "bttl3d" / "terrain");
        MakeFields(c.names);
        auto dialog = Make();
        for (int i = 0; i < c.downClicks; ++i)
            Click(*dialog, At(Dlg::DOWN_ARROW_ID, *dialog));
        for (int i = 0; i < c.upClicks; ++i)
            Click(*dialog, At(Dlg::UP_ARROW_ID, *dialog));
        EXPECT_EQ(dialog->GetFirstVisible(), c.firstVisible);
        std::vector<int> expected;
        for (int row = 0; row < 8; ++row)
            expected.push_back(c.firstVisible + row);
        // Exactly eight entries with consecutive ids are shown, wherever the list stands.
        EXPECT_EQ(Shown(*dialog), expected);
        // Scrolling moves the sprites: the first visible entry must sit on row 0 and the others
        // follow it down, whatever their ids.
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(dialog->GetSprite(c.firstVisible + row)->GetPos(), dialog->GetRowPos(row));
        // Both arrows must be up again once their clicks are complete.
        EXPECT_FALSE(Toggle(*dialog, Dlg::UP_ARROW_ID)->GetState() || Toggle(*dialog, Dlg::DOWN_ARROW_ID)->GetState());
    }
}

TEST_F(DlgFileSelection, AnArrowReleasedElsewhereStaysPressedUntilReleasedOnIt)
{
    MakeFields(12);
    auto dialog = Make();
    Press(*dialog, At(Dlg::DOWN_ARROW_ID, *dialog));
    Release(*dialog, POS + CPt2i(300, 290));
    // A release elsewhere neither scrolls nor lets the arrow up, unlike the arrows of the
    // civilisation choice, which come up on any release.
    EXPECT_TRUE(Toggle(*dialog, Dlg::DOWN_ARROW_ID)->GetState());
    EXPECT_EQ(dialog->GetFirstVisible(), 4);
    // No second press is needed: the arrow is still down, so this release alone completes the
    // click and scrolls from 4 to 5.
    Release(*dialog, At(Dlg::DOWN_ARROW_ID, *dialog));
    EXPECT_FALSE(Toggle(*dialog, Dlg::DOWN_ARROW_ID)->GetState());
    EXPECT_EQ(dialog->GetFirstVisible(), 5);
    // The highlighted entry after scrolling is the one under the press.
    Click(*dialog, EntryPoint(*dialog, 5));
    // Id 5 is now on the top row but is still the second name, so OK must return field01 and not
    // field00.
    Click(*dialog, At(Dlg::OK_BUTTON_ID, *dialog));
    EXPECT_STREQ(dialog->m_szChosenName, "field01.ted");
}

TEST_F(DlgFileSelection, AFolderWithoutMatchingFilesGivesAnEmptyList)
{
    // A folder with only other files and a folder that does not exist must look the same to the
    // user: an empty list, and a dialog that still works.
    for (bool folderExists : {true, false})
    {
        SCOPED_TRACE(folderExists ? "EmptyFolder" : "MissingFolder");
        if (folderExists)
            MakeFiles({"readme.txt"});
        auto dialog = Make(true, folderExists ? FOLDER : "data\\nowhere\\");
        EXPECT_EQ(dialog->GetNames().GetCount(), 0);
        EXPECT_EQ(dialog->GetSprite(Dlg::FIRST_ENTRY_ID), nullptr);
        Click(*dialog, At(Dlg::DOWN_ARROW_ID, *dialog));
        // This spot lies at the height of the first row, which runs from 47 to 72 below the
        // dialog's top. With no entry there, the press must highlight nothing.
        Click(*dialog, POS + CPt2i(100, 60));
        Click(*dialog, At(Dlg::OK_BUTTON_ID, *dialog));
        EXPECT_TRUE(dialog->IsCloseRequested());
        // OK confirms even with nothing to choose from, and only the empty name tells the owner
        // so.
        EXPECT_TRUE(dialog->m_bConfirmed);
        EXPECT_STREQ(dialog->m_szChosenName, "");
    }
}
} // namespace
