// The battle dialogs of the shell on the sample data: the save-tactic question, the loading screen and
// its progress bars, and the battle report over world armies and nations.
#include "FrontEndFixture.h"

#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDBkgnd.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/DDDlgBattleReport.h"
#include "shell/DDDlgLoading.h"
#include "shell/DDDlgSaveTaticForm.h"
#include "shell/ModeIds.h"

#include "shell/GameHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Base of the dialog tests. The dialogs are built directly and get their messages through Post,
// with no window or message queue between.
class BattleDialogs : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_EQ(StartShell(MODE_MENU), S_OK); // texts, fonts and a renderer
    }

    static LRESULT Post(CDDDialog& dialog, UINT message, WPARAM wParam, CPt2i point, bool* passOn = nullptr)
    {
        // Starts as true, so a false afterwards can only have been set by the dialog, which
        // thereby keeps the message to itself.
        bool flag = true;
        // Packs the point as Win32 mouse messages do, y in the upper 16 bits and x in the lower.
        // Coordinates must not be negative: a negative x would set the upper bits too and spoil y.
        const LPARAM lParam =
            static_cast<LPARAM>((static_cast<uint32_t>(point.y) << 16) | static_cast<uint32_t>(point.x));
        const LRESULT result = dialog.RouteMessage(nullptr, message, wParam, lParam, &flag);
        if (passOn)
            *passOn = flag;
        return result;
    }

    // A missing block gives the marker text instead of a null access, so the comparison fails with
    // a readable message.
    static std::u16string Text(const CDDDialog& dialog, int id)
    {
        const CTextBlock* block = dialog.GetTextBlock(id);
        return block ? block->GetText() : u"<none>";
    }
    // Expected texts are looked up by tag, so the tests hold whatever the wording in the data is.
    // The tag must exist, because the result is used without a check.
    static std::u16string Local(const char* key) { return g_pLocalTextManager->GetTextBlockByTag(key)->GetText(); }
};

// ------------------------------------------------------------------ save-tactic question

class SaveTacticForm : public BattleDialogs
{
protected:
    // Screen points on the Yes and No buttons (dialog at (200, 100)) and one beside both.
    static constexpr CPt2i YES{200 + 450 + 20, 100 + 295 + 15};
    // The sums are dialog corner, button offset and a few pixels into the button: No is at (730,
    // 410) and Yes, likewise, at (670, 410).
    static constexpr CPt2i NO{200 + 510 + 20, 100 + 295 + 15};
    static constexpr CPt2i ELSEWHERE{300, 150};
};

TEST_F(SaveTacticForm, BuildsBackgroundQuestionAndButtons)
{
    CDDDlgSaveTaticForm dialog(CPt2i(200, 100));
    EXPECT_EQ(dialog.GetTypeId(), DDDLG_TYPE_SAVE_TACTIC_FORM);
    EXPECT_FALSE(dialog.IsFullScreen());
    EXPECT_FALSE(dialog.m_bYesChosen);
    ASSERT_NE(dialog.GetBackground(), nullptr);
    EXPECT_EQ(dialog.GetWidth(), 592); // the shared small question panel of the sample art
    EXPECT_EQ(Text(dialog, 4), Local("LOCALTEXT_TCTC_SAVE_TACTIC_FORM_QUESTION"));
    // The question stands 50 pixels right of and below the dialog's corner at (200, 100).
    EXPECT_EQ(dialog.GetTextBlock(4)->GetPos(), CPt2i(250, 150));
    ASSERT_EQ(dialog.GetSprite(0), dialog.m_pYesButton);
    ASSERT_EQ(dialog.GetSprite(1), dialog.m_pNoButton);
    // Corner plus button offset: 200 + 450 and 100 + 295. YES and NO above are built on the same
    // offsets, so they must change together.
    EXPECT_EQ(dialog.m_pYesButton->GetPos(), CPt2i(650, 395));
    EXPECT_EQ(dialog.m_pNoButton->GetPos(), CPt2i(710, 395));
    EXPECT_EQ(dialog.m_pYesButton->GetZ(), dialog.GetBaseZ() + 50);
}

struct AnswerCase
{
    const char* name;
    std::vector<std::pair<UINT, CPt2i>> clicks; // button messages in order
    WPARAM key;                                 // a WM_CHAR afterwards (0: none)
    bool closed;
    bool yes;
};

// Adds the parameter to the fixture, so each case runs as a test of its own with its own SetUp and
// TearDown.
class SaveTacticAnswer : public SaveTacticForm, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(SaveTacticAnswer, Answers)
{
    const AnswerCase& c = GetParam();
    CDDDlgSaveTaticForm dialog(CPt2i(200, 100));
    // The other cases start from false, so a true at the end was set by the answer itself.
    dialog.m_bYesChosen = c.key == 'n'; // so that 'n' is seen to clear it
    // The clicks go first, in order. The wParam of a press carries MK_LBUTTON since the button is
    // down at that moment; for a release it is 0.
    for (const auto& [message, point] : c.clicks)
        Post(dialog, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, point);
    if (c.key)
        Post(dialog, WM_CHAR, c.key, ELSEWHERE);
    EXPECT_EQ(dialog.IsCloseRequested(), c.closed);
    EXPECT_EQ(dialog.m_bYesChosen, c.yes);
    // Neither button may stay pressed, not even when the mouse was pressed on one and released
    // somewhere else.
    EXPECT_FALSE(dialog.m_pYesButton->GetState());
    EXPECT_FALSE(dialog.m_pNoButton->GetState());
}

// A click counts only when press and release hit the same button: x 670 is on Yes, 730 on No. Y
// answers and closes in either case of the letter, while 'n' only clears the answer and leaves the
// dialog open. The lambda at the end names the tests, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    BattleDialogs, SaveTacticAnswer,
    ::testing::Values(AnswerCase{"ClickYes", {{WM_LBUTTONDOWN, {670, 410}}, {WM_LBUTTONUP, {670, 410}}}, 0, true, true},
                      AnswerCase{"ClickNo", {{WM_LBUTTONDOWN, {730, 410}}, {WM_LBUTTONUP, {730, 410}}}, 0, true, false},
                      AnswerCase{"PressYesReleaseElsewhere",
                                 {{WM_LBUTTONDOWN, {670, 410}}, {WM_LBUTTONUP, {300, 150}}},
                                 0,
                                 false,
                                 false},
                      AnswerCase{"PressYesReleaseOnNo",
                                 {{WM_LBUTTONDOWN, {670, 410}}, {WM_LBUTTONUP, {730, 410}}},
                                 0,
                                 false,
                                 false},
                      AnswerCase{"KeyY", {}, 'Y', true, true}, AnswerCase{"KeyLowerY", {}, 'y', true, true},
                      AnswerCase{"KeyNLeavesItOpenWithNo", {}, 'n', false, false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(SaveTacticForm, ConsumesEveryMessage)
{
    CDDDlgSaveTaticForm dialog(CPt2i(200, 100));
    bool passOn = true;
    // Escape is no answer to this question, yet the dialog must not pass it on to whatever lies
    // behind.
    Post(dialog, WM_KEYDOWN, VK_ESCAPE, ELSEWHERE, &passOn);
    EXPECT_FALSE(passOn);
}

// ------------------------------------------------------------------ loading screen

class LoadingScreen : public BattleDialogs
{
protected:
    // Builds the screen at (200, 300) for up to seven players. The arrays hold seven entries, so a
    // larger count would go beyond them.
    std::unique_ptr<CDDDlgLoading> Make(int32_t players)
    {
        static const char16_t* const names[7] = {u"Aldric", u"Brenna", u"Cato", u"Dara", u"Eel", u"Fenn", u"Gil"};
        // Chosen to cover special cases: players 0 and 2 share colour 4, and 99 lies outside the
        // known colours.
        static const int32_t colours[7] = {4, 99, 4, 0, 1, 2, 3};
        return std::make_unique<CDDDlgLoading>(CPt2i(200, 300), players, u"Aldric versus Brenna", CPt2i(400, 200),
                                               names, colours);
    }
    // Counts the visible ones among a player's 100 segment sprites. Their ids start at 6 + 100 *
    // player, so player 1 has 106 to 205. The player must have a bar, since the sprites are used
    // without a null check.
    static int ShownSegments(const CDDDlgLoading& dialog, int player)
    {
        int shown = 0;
        for (int i = 0; i < 100; ++i)
            if (!dialog.GetSprite(6 + 100 * player + i)->IsHidden())
                ++shown;
        return shown;
    }
};

TEST_F(LoadingScreen, BuildsBarsNamesAndHiddenSegments)
{
    const auto dialog = Make(2);
    EXPECT_EQ(dialog->GetTypeId(), DDDLG_TYPE_LOADING);
    EXPECT_TRUE(dialog->IsFullScreen());
    ASSERT_NE(dialog->GetBackground(), nullptr);
    EXPECT_EQ(Text(*dialog, 0), u"Aldric versus Brenna");
    EXPECT_EQ(dialog->GetTextBlock(0)->m_nFont, g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_MULTISETUP_VERSUS")->m_nFont);
    for (int b = 0; b < 2; ++b)
    {
        const CDDSprite* bar = dialog->GetSprite(b);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetPos(), CPt2i(200, 300 + 100 * b));
        EXPECT_EQ(bar->GetWidth(), 624);
        const CTextBlock* name = dialog->GetTextBlock(b + 1);
        ASSERT_NE(name, nullptr);
        // 312 is half the bar's width of 624, so the name is placed from the middle of the bar:
        // (502, 302) for the first and (502, 402) for the second. Its z of 10 differs from the 5
        // of the segments.
        EXPECT_EQ(name->GetPos(), CPt2i(200 + 312 - 10, 300 + 100 * b + 12 - 10));
        EXPECT_EQ(name->GetZ(), 10);
        const CDDSprite* first = dialog->GetSprite(6 + 100 * b);
        // Ids 105 and 205 are the hundredth segments of the two bars. Segments are 6 pixels apart,
        // so the last one of each starts at 212 + 99 * 6 = 806.
        const CDDSprite* last = dialog->GetSprite(105 + 100 * b);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(first->GetPos(), CPt2i(212, 302 + 100 * b));
        EXPECT_EQ(last->GetPos(), CPt2i(212 + 99 * 6, 302 + 100 * b));
        EXPECT_EQ(first->GetZ(), 5);
        EXPECT_EQ(ShownSegments(*dialog, b), 0);
    }
    EXPECT_EQ(Text(*dialog, 1), u"Aldric");
    // Colour 4 (blue) is image set 5, any colour beyond 10 the green of set 12.
    EXPECT_NE(dialog->GetImageSet(5), nullptr);
    EXPECT_NE(dialog->GetImageSet(12), nullptr);
    // With two players the segments end at id 205; 206 would be the first segment of a third
    // player.
    EXPECT_EQ(dialog->GetSprite(206), nullptr);
}

struct ProgressCase
{
    const char* name;
    std::vector<int32_t> steps;
    int shown;
};

class LoadingProgress : public LoadingScreen, public ::testing::WithParamInterface<ProgressCase>
{
};

TEST_P(LoadingProgress, ShowsSegmentsAndNeverShrinks)
{
    const auto dialog = Make(2);
    for (const int32_t p : GetParam().steps)
        dialog->SetProgress(1, p);
    EXPECT_EQ(ShownSegments(*dialog, 1), GetParam().shown);
    EXPECT_EQ(ShownSegments(*dialog, 0), 0); // the other bar is untouched
    // Besides the count, the last segment of the expected run has to be visible: for 50 that is
    // sprite 6 + 100 + 50 - 1 = 155. With nothing shown there is no such segment to look at.
    if (GetParam().shown > 0)
    {
        EXPECT_FALSE(dialog->GetSprite(6 + 100 + GetParam().shown - 1)->IsHidden());
    }
}

// The steps are totals, not additions: 10, 20, 45 ends at 45 segments, not 75. A smaller value
// later keeps what is shown, so 60 then 30 stays at 60. Values outside 0 to 100 are held at the
// nearer end.
INSTANTIATE_TEST_SUITE_P(BattleDialogs, LoadingProgress,
                         ::testing::Values(ProgressCase{"Zero", {0}, 0}, ProgressCase{"Hundred", {100}, 100},
                                           ProgressCase{"Half", {50}, 50},
                                           ProgressCase{"SmallerLaterHidesNothing", {60, 30}, 60},
                                           ProgressCase{"GrowsStepByStep", {10, 20, 45}, 45},
                                           ProgressCase{"AboveHundredClamped", {250}, 100},
                                           ProgressCase{"NegativeShowsNothing", {-5}, 0}),
                         [](const ::testing::TestParamInfo<ProgressCase>& info)
                         { return std::string(info.param.name); });

TEST_F(LoadingScreen, UnknownPlayerAndTakesNoInput)
{
    const auto dialog = Make(2);
    // Only players 0 and 1 exist here. Taken unchecked, player 2 would address sprites from 206
    // on, which are not there, and player -1 the ids -94 to 5, among them the bars themselves.
    dialog->SetProgress(2, 100);
    dialog->SetProgress(-1, 100);
    EXPECT_EQ(ShownSegments(*dialog, 0) + ShownSegments(*dialog, 1), 0);
    bool passOn = true;
    // The point lies on the first bar. The click is consumed, but it does not close the screen.
    Post(*dialog, WM_LBUTTONDOWN, MK_LBUTTON, CPt2i(300, 310), &passOn);
    EXPECT_FALSE(passOn);
    EXPECT_FALSE(dialog->IsCloseRequested());
}

TEST_F(LoadingScreen, AtMostSixBarsSoThatSegmentsKeepTheirIds)
{
    // Segment ids begin at 6, right after the ids 0 to 5 of six bars, so a seventh bar would
    // collide with the first segment. The seventh player is dropped together with its colour 3.
    // The other six colours are 4, 99, 4, 0, 1 and 2, five different ones.
    const auto dialog = Make(7);
    EXPECT_EQ(dialog->GetPlayerCount(), 6);
    EXPECT_EQ(dialog->GetSprite(6)->GetPos(), CPt2i(212, 302)); // still player 0's first segment
    // Two players of one colour share its image set.
    EXPECT_EQ(dialog->GetImageSetList().GetCount(), 1 + 5); // bar, blue, green, red, orange, yellow
}

// ------------------------------------------------------------------ battle report

class BattleReport : public BattleDialogs
{
protected:
    void TearDown() override
    {
        // Armies point to cities and generals, and cities to nations, so the objects that refer to
        // others go first. All are gone before the base class shuts down what the shell started.
        m_Armies.clear();
        m_Cities.clear();
        m_Nations.clear();
        m_Persons.clear();
        BattleDialogs::TearDown();
    }

    // The fixture keeps ownership and the test gets a plain pointer. It stays valid when the
    // vector grows, because only the unique_ptr moves and not the nation.
    CNation* Nation(int32_t id, int32_t colour, int32_t flag)
    {
        auto nation = std::make_unique<CNation>();
        nation->SetId(id);
        nation->m_nColour = colour;
        nation->m_nFlagNumber = flag;
        m_Nations.push_back(std::move(nation));
        return m_Nations.back().get();
    }
    // An army of the nation with one general of that many soldiers.
    CWorldArmy* Army(int32_t id, int32_t soldiers, CNation* nation, int32_t kind = CWorldArmy::KIND_LAND)
    {
        // The ids of the helper objects derive from the army's: army 4 gets city 104 and general
        // 1004. They stay distinct as long as the tests use small army ids.
        auto city = std::make_unique<CCastle>();
        city->SetId(100 + id);
        // The army is given no nation of its own; it is linked to one only through the owner of
        // its home city.
        city->SetOwnerNation(nation);
        auto general = std::make_unique<CPerson>();
        general->SetId(1000 + id);
        general->SetAliveFlag(1);
        general->StoreSoldierCount(soldiers);
        auto army = std::make_unique<CWorldArmy>();
        army->SetId(id);
        army->m_nKind = kind;
        // The plain pointers have to be handed out before the unique_ptrs are moved into the
        // vectors below, because a moved-from unique_ptr is null.
        army->m_Generals.AddTail(general.get());
        army->SetHomeCity(city.get());
        m_Persons.push_back(std::move(general));
        m_Cities.push_back(std::move(city));
        m_Armies.push_back(std::move(army));
        return m_Armies.back().get();
    }

    // Reads the two army lists and the losses as they are at the call, so a test has to fill them
    // first. The numbers at the end are distinct, so the checks can tell which argument arrived in
    // which field or text.
    std::unique_ptr<CDDDlgBattleReport> Make(bool sea, bool victory, CWorldArmy* reported = nullptr)
    {
        return std::make_unique<CDDDlgBattleReport>(sea, victory, false, CPt2i(100, 50), 1.5, 0.25, reported, m_First,
                                                    m_Second, m_Losses, 77, 1, 12, 34, 1000, 900, 700, 400);
    }

    // These four vectors own the objects. The two lists below are filled with plain pointers to
    // armies held here.
    std::vector<std::unique_ptr<CPerson>> m_Persons;
    std::vector<std::unique_ptr<CNation>> m_Nations;
    std::vector<std::unique_ptr<CCastle>> m_Cities;
    std::vector<std::unique_ptr<CWorldArmy>> m_Armies;
    CWorldArmyList m_First;
    CWorldArmyList m_Second;
    // Losses by army id. An army without an entry counts as having lost nothing.
    CUIntMap m_Losses;
};

TEST_F(BattleReport, TwoArmiesPerSideWithTheirSizesBeforeAndLosses)
{
    CNation* blue = Nation(1, 4, 7);
    CNation* red = Nation(2, 0, -1);
    // Text and sprite ids are a base plus the army's slot: slots 1 and 2 for the first side, 4 and
    // 5 for the second. A third army on the first side would be slot 3.
    m_First.AddTail(Army(1, 300, blue));
    m_First.AddTail(Army(2, 200, blue)); // absent from the losses
    m_First.AddTail(Army(3, 100, blue)); // a third army is not shown
    m_Second.AddTail(Army(4, 80, red));
    m_Second.AddTail(Army(5, 10, red, CWorldArmy::KIND_FLEET));
    m_Losses.Set(1, 50);
    m_Losses.Set(4, 30);
    m_Losses.Set(5, 2);
    const auto report = Make(false, true);
    const std::u16string units = Local("LOCALTEXT_WRLD_CMMD_BTTL_UNITS");
    const std::u16string ships = Local("LOCALTEXT_WRLD_CMMD_BTTL_SHIPS");

    EXPECT_EQ(report->GetTypeId(), DDDLG_TYPE_BATTLE_REPORT);
    // The size before the battle is what is left plus what was lost: 300 + 50 = 350. In the same
    // way army 4 comes to 80 + 30 = 110.
    EXPECT_EQ(Text(*report, 1502 + 1), u"350 " + units);
    EXPECT_EQ(Text(*report, 4504 + 1), u"50 " + units);
    EXPECT_EQ(Text(*report, 1502 + 2), u"200 " + units); // absent losses: 0, the total is the current size
    EXPECT_EQ(Text(*report, 4504 + 2), u"0 " + units);
    EXPECT_EQ(Text(*report, 1502 + 4), u"110 " + units);
    // A fleet is worded differently from a land army: its losses are labelled destroyed instead of
    // killed, and the amounts are counted in ships, here 10 + 2 = 12 before the battle.
    EXPECT_EQ(Text(*report, 3003 + 5), Local("LOCALTEXT_WRLD_BATTLE_RESULT_DESTROYED"));
    EXPECT_EQ(Text(*report, 4504 + 5), u"2 " + ships);
    EXPECT_EQ(Text(*report, 1502 + 5), u"12 " + ships);
    EXPECT_EQ(Text(*report, 3003 + 1), Local("LOCALTEXT_WRLD_BATTLE_RESULT_KILLED"));
    EXPECT_EQ(Text(*report, 1 + 1), Local("LOCALTEXT_WRLD_BATTLE_RESULT_TOTAL"));
    // Slot 3 has neither texts nor a flag, although the first side's list holds three armies.
    EXPECT_EQ(report->GetTextBlock(1502 + 3), nullptr);
    EXPECT_EQ(report->GetSprite(1511 + 3), nullptr);

    // Flags: the first side's first army at (40, 150), the second side's second at (330, 200).
    const CDDSprite* flag1 = report->GetSprite(1511 + 1);
    ASSERT_NE(flag1, nullptr);
    // Positions in the report are relative to its corner at (100, 50), so (40, 150) becomes (140,
    // 200) on the screen.
    EXPECT_EQ(flag1->GetPos(), CPt2i(140, 200));
    EXPECT_EQ(flag1->GetZ(), 32667);
    EXPECT_EQ(report->GetSprite(1511 + 5)->GetPos(), CPt2i(430, 250));
    ASSERT_NE(report->GetSprite(10 + 1), nullptr);
    // The sprite with the base id 10 is one step below the flag in z, 32666 against 32667.
    EXPECT_EQ(report->GetSprite(10 + 1)->GetZ(), 32666);
    EXPECT_NE(report->GetImageSet(29 + 1), nullptr);
    EXPECT_NE(report->GetImageSet(29 + 4), nullptr); // red has no flag number: the flag 120
    // The tables start right of the flag, five pixels up.
    EXPECT_EQ(report->GetTextBlock(1 + 1)->GetPos(), CPt2i(140 + flag1->GetWidth() + 5, 195));
    // The amounts form a column 80 pixels right of the labels, since 85 - 5 = 80. The losses stand
    // one row, 20 pixels, below the total.
    EXPECT_EQ(report->GetTextBlock(1502 + 1)->GetPos(), CPt2i(140 + flag1->GetWidth() + 85, 195));
    EXPECT_EQ(report->GetTextBlock(4504 + 1)->GetPos(), CPt2i(140 + flag1->GetWidth() + 85, 215));
}

TEST_F(BattleReport, SummaryKeepsTheFirstSideOnTheLeftWhoeverWon)
{
    // The same figures are passed for both outcomes, so each text has to be found under the same
    // id whether the battle was won or lost.
    for (const bool victory : {true, false})
    {
        const auto report = Make(false, victory);
        EXPECT_EQ(Text(*report, 6007), u"1.50");
        EXPECT_EQ(Text(*report, 6008), u"0.25");
        EXPECT_EQ(Text(*report, 6011), u"1000");
        EXPECT_EQ(Text(*report, 6012), u"900");
        EXPECT_EQ(Text(*report, 6015), u"700");
        EXPECT_EQ(Text(*report, 6016), u"400");
        // Relative to the corner at (100, 50) this is (40, 70). The second column starts 290
        // pixels further right, in the same row.
        EXPECT_EQ(report->GetTextBlock(6005)->GetPos(), CPt2i(140, 120));
        EXPECT_EQ(report->GetTextBlock(6006)->GetPos(), CPt2i(430, 120));
        // Each value stands at least 180 pixels right of its label and clear of the widest label of
        // the summary; the first column's values end before the second column begins.
        int widest = 0;
        // The summary has three rows of two columns. Labels have the ids 6005 + 4 * row + column
        // and values 6007 + 4 * row + column, so the last row has labels 6013 and 6014 and values
        // 6015 and 6016. Only the first column's labels are measured here.
        for (int r = 0; r < 3; ++r)
        {
            const CTextBlock* label = report->GetTextBlock(6005 + 4 * r);
            widest = std::max(widest, GAME_GetTextWidth(label->m_nFont, label->GetText()));
        }
        for (int r = 0; r < 3; ++r)
            for (int column = 0; column < 2; ++column)
            {
                const CTextBlock* label = report->GetTextBlock(6005 + 4 * r + column);
                const CTextBlock* value = report->GetTextBlock(6007 + 4 * r + column);
                EXPECT_EQ(value->GetPos().y, label->GetPos().y);
                // With a widest label of 150 pixels the distance must be at least 180; with one of
                // 200 it must be 201. The width depends on font and text, so it is measured and
                // not written down as a number.
                EXPECT_GE(value->GetPos().x, label->GetPos().x + std::max(180, widest + 1)) << r << column;
                if (column == 0)
                {
                    // Measured to the right end of the value, because a long number could start in
                    // its own column and still run into the second one.
                    EXPECT_LT(value->GetPos().x + GAME_GetTextWidth(value->m_nFont, value->GetText()),
                              report->GetTextBlock(6006)->GetPos().x);
                }
            }
        EXPECT_EQ(Text(*report, 6005), Local("LOCALTEXT_WRLD_BATTLE_RESULT_EFFICIENCY"));
        EXPECT_EQ(Text(*report, 6014), Local("LOCALTEXT_WRLD_BATTLE_RESULT_ENDING_ARMY_STRENGTH"));
        // The 18 flag backgrounds.
        for (int c = 10; c < 28; ++c)
            EXPECT_NE(report->GetImageSet(c), nullptr);
    }
}

struct TitleCase
{
    const char* name;
    bool victory;
    bool sea;
    int32_t reportedKind; // -1: no reported army
    const char* key;      // null: no title
};

class BattleReportTitle : public BattleReport, public ::testing::WithParamInterface<TitleCase>
{
};

TEST_P(BattleReportTitle, ByOutcomeAndSea)
{
    const TitleCase& c = GetParam();
    // The reported army is handed to the constructor only and stands in neither of the two lists,
    // so a title can depend on it only through that argument.
    CWorldArmy* reported = c.reportedKind >= 0 ? Army(9, 10, Nation(9, 1, 1), c.reportedKind) : nullptr;
    const auto report = Make(c.sea, c.victory, reported);
    if (c.key)
    {
        EXPECT_EQ(Text(*report, 6017), Local(c.key));
        // The title stands 40 pixels right of and 20 below the corner, 50 pixels above the first
        // row of the summary.
        EXPECT_EQ(report->GetTextBlock(6017)->GetPos(), CPt2i(140, 70));
    }
    else
        EXPECT_EQ(report->GetTextBlock(6017), nullptr);
}

// In these cases a defeat has a title for reported kinds 0 and 1 but none for kind 2. A victory
// has its title without a reported army and also with one of kind 2.
INSTANTIATE_TEST_SUITE_P(
    BattleDialogs, BattleReportTitle,
    ::testing::Values(TitleCase{"Victory", true, false, -1, "LOCALTEXT_WRLD_BATTLE_RESULT_VICTORY"},
                      TitleCase{"SeaVictory", true, true, -1, "LOCALTEXT_WRLD_BATTLE_RESULT_SEA_VICTORY"},
                      TitleCase{"Defeat", false, false, 0, "LOCALTEXT_WRLD_BATTLE_RESULT_DEFEAT"},
                      TitleCase{"SeaDefeat", false, true, 1, "LOCALTEXT_WRLD_BATTLE_RESULT_SEA_DEFEAT"},
                      TitleCase{"DefeatOfAnOtherKindHasNoTitle", false, false, 2, nullptr},
                      TitleCase{"VictoryOfAnOtherKindHasItsTitle", true, false, 2,
                                "LOCALTEXT_WRLD_BATTLE_RESULT_VICTORY"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST_F(BattleReport, ShownSideIsTheFirstListOnVictoryAndTheSecondOnDefeat)
{
    CNation* blue = Nation(1, 4, 7);
    CWorldArmy* a = Army(1, 300, blue);
    CWorldArmy* b = Army(2, 200, blue);
    m_First.AddTail(a);
    m_Second.AddTail(b);
    // Both reports are built from the same unchanged lists, so only the outcome decides which side
    // counts as shown.
    const auto victory = Make(false, true);
    EXPECT_TRUE(victory->IsArmyOfShownSide(a));
    EXPECT_FALSE(victory->IsArmyOfShownSide(b));
    EXPECT_FALSE(victory->IsArmyOfShownSide(nullptr));
    const auto defeat = Make(false, false);
    EXPECT_FALSE(defeat->IsArmyOfShownSide(a));
    EXPECT_TRUE(defeat->IsArmyOfShownSide(b));
    // Compared by id: another army object with b's id counts as well.
    CWorldArmy* twin = Army(2, 5, blue);
    // The twin is in neither list and differs in soldiers, city and general; the id it shares with
    // b is enough.
    EXPECT_TRUE(defeat->IsArmyOfShownSide(twin));
}

TEST_F(BattleReport, CarriesTheEngagementAndClosesOnALeftClick)
{
    // No army with id 8 is in the lists. The report must still carry the entry, since the losses
    // are taken over as a whole.
    m_Losses.Set(8, 3);
    const auto report = Make(false, true);
    EXPECT_EQ(report->m_nOwnerValue, 77);
    EXPECT_EQ(report->m_nEngagementKind, 1);
    EXPECT_EQ(report->m_nCastleId, 12);
    EXPECT_EQ(report->m_nGeneralId, 34);
    EXPECT_EQ(report->m_Losses.GetCount(), 1);
    EXPECT_EQ(report->GetWidth(), 598); // the background it shares with the command-battle question
    bool passOn = true;
    // A key is consumed but does not close the report; only the click below does.
    Post(*report, WM_KEYDOWN, 'A', CPt2i(0, 0), &passOn);
    EXPECT_FALSE(passOn);
    EXPECT_FALSE(report->IsCloseRequested());
    // The point (5, 5) lies outside the report, whose corner is at (100, 50), so a left click need
    // not hit it to close it.
    Post(*report, WM_LBUTTONDOWN, MK_LBUTTON, CPt2i(5, 5));
    EXPECT_TRUE(report->IsCloseRequested());
}
} // namespace
