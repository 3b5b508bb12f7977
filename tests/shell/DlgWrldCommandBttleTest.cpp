// The world command-battle question over real world armies and nations: which side is the player's,
// the rows and their figures, the hint, the commander rules, the flags, the answers, and lists without
// armies.
#include "DialogsFixture.h"

#include "base/TextConv.h"
#include "campaign/WorldArmyList.h"
#include "shell/DDDlgBattleReport.h"
#include "shell/DDDlgWrldCommandBttle.h"
#include "shell/GameHelpers.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "shell/filedefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
using CommandDlg = CDDDlgWrldCommandBttle;
constexpr CPt2i COMMAND_POS{213, 171};

class DlgWrldCommandBttle : public SharedShellDialogsTest
{
protected:
    // Nation 2 becomes an ally through the player's own treaties; nation 3 has no such entry and
    // is the enemy. Each nation gets a city because an army takes its nation from its home city,
    // which is how the tests choose a side.
    void SetUp() override
    {
        SharedShellDialogsTest::SetUp();
        m_pPlayer = m_Pieces.Nation(1, 4, 7);
        m_pAlly = m_Pieces.Nation(2, 11, 8);
        m_pEnemy = m_Pieces.Nation(3, 0, 9);
        m_pPlayer->GetPoliticalTreaties().Insert(2);
        m_pPlayerCity = m_Pieces.City(10, m_pPlayer);
        m_pAllyCity = m_Pieces.City(11, m_pAlly);
        m_pEnemyCity = m_Pieces.City(12, m_pEnemy);
    }

    // Without a castle the question is about a field battle. The commander 77 belongs to none of
    // the armies, so a test can tell whether it was kept or replaced by a leader.
    std::unique_ptr<CommandDlg> Make(const CWorldArmyList& first, const CWorldArmyList& second,
                                     CCastle* castle = nullptr, int32_t commander = 77)
    {
        return std::make_unique<CommandDlg>(COMMAND_POS, m_pPlayer, first, second,
                                            Index("LOCALTEXT_EXIT_QUESTION"), castle, commander);
    }

    // The result may be passed straight to Make as a temporary, because the dialog copies its
    // lists; the armies themselves are shared.
    static CWorldArmyList List(std::initializer_list<CWorldArmy*> armies)
    {
        CWorldArmyList list;
        for (CWorldArmy* army : armies)
            list.AddTail(army);
        return list;
    }

    static CPt2i FlagPoint(const CommandDlg& dialog, int armyId)
    {
        // Each part of a row is found by a base number plus the army's id, so army 3's flag is
        // FLAG_BUTTON_BASE + 3 wherever its row stands.
        return Middle(dialog.GetSprite(CommandDlg::FLAG_BUTTON_BASE + armyId));
    }
    static CPt2i OkPoint(const CommandDlg& dialog)
    {
        return Middle(dialog.GetSprite(CommandDlg::OK_BUTTON_ID));
    }
    static CPt2i CancelPoint(const CommandDlg& dialog)
    {
        return Middle(dialog.GetSprite(CommandDlg::CANCEL_BUTTON_ID));
    }

    CampaignPieces m_Pieces;
    CNation* m_pPlayer = nullptr;
    CNation* m_pAlly = nullptr;
    CNation* m_pEnemy = nullptr;
    CCastle* m_pPlayerCity = nullptr;
    CCastle* m_pAllyCity = nullptr;
    CCastle* m_pEnemyCity = nullptr;
};

TEST_F(DlgWrldCommandBttle, BuildsTheRowsOfBothSidesWithTheirFigures)
{
    CWorldArmy* own = m_Pieces.Army(3, m_pPlayerCity, 1000, 50);
    CWorldArmy* fleet = m_Pieces.Army(4, m_pEnemyCity, 400, 70, CWorldArmy::KIND_FLEET);
    // The other army keeps its morale of 60, so a value shown in the wrong row would be noticed.
    fleet->m_nMorale = 80;
    auto dialog = Make(List({own}), List({fleet}));

    EXPECT_EQ(dialog->GetTypeId(), DDDLG_TYPE_WRLD_COMMAND_BATTLE);
    EXPECT_EQ(dialog->GetDialogRect(), CRect(213, 171, 213 + 598, 171 + 360)) << "the background sets the size";
    EXPECT_TRUE(dialog->IsPlayerSideFirst());
    // The first army of the player's side is selected from the start.
    EXPECT_EQ(dialog->m_nSelectedArmyId, 3);
    // Eighteen sets ending at 23 begin at 6. The player's nation uses the one at offset 4 in the
    // check further down, so set 10.
    EXPECT_EQ(dialog->GetImageSet(CommandDlg::FLAG_BACKGROUND_SET_BASE + 17), dialog->GetImageSet(23))
        << "18 backgrounds";
    ASSERT_NE(dialog->GetImageSet(23), nullptr);

    // The player's army on the left, highlighted; the enemy fleet on the right.
    const CDDSprite* ownFlag = dialog->GetSprite(CommandDlg::FLAG_BUTTON_BASE + 3);
    const CDDSprite* ownBackground = dialog->GetSprite(CommandDlg::FLAG_BACKGROUND_BASE + 3);
    ASSERT_TRUE(ownFlag && ownBackground);
    EXPECT_EQ(ownFlag->GetPos(), COMMAND_POS + CommandDlg::PLAYER_SIDE_FIRST_ROW);
    EXPECT_EQ(ownFlag->GetZ(), CommandDlg::FLAG_BUTTON_Z);
    EXPECT_EQ(ownBackground->GetZ(), CommandDlg::FLAG_BACKGROUND_Z);
    // Column 1 is the highlighted picture and column 0 the plain one; flag and background have to
    // change together.
    EXPECT_EQ(ownFlag->GetCol(), 1);
    EXPECT_EQ(ownBackground->GetCol(), 1);
    EXPECT_EQ(ownBackground->GetImageSet(), dialog->GetImageSet(CommandDlg::FLAG_BACKGROUND_SET_BASE + 4));
    EXPECT_EQ(ownFlag->GetUserValue(), 3);
    const CDDSprite* enemyFlag = dialog->GetSprite(CommandDlg::FLAG_BUTTON_BASE + 4);
    ASSERT_NE(enemyFlag, nullptr);
    EXPECT_EQ(enemyFlag->GetPos(), COMMAND_POS + CommandDlg::OTHER_SIDE_FIRST_ROW);
    EXPECT_EQ(enemyFlag->GetCol(), 0);

    // Figures: count, leadership, morale, strength (1000 x (0.5 + 0.5) x 1.1; 400 x 1.2 x 1.3).
    const int w = ownFlag->GetWidth();
    const CTextBlock* count = dialog->GetTextBlock(CommandDlg::COUNT_BLOCK_BASE + 3);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetText(), u"1000 " + Text("LOCALTEXT_WRLD_CMMD_BTTL_UNITS"));
    EXPECT_EQ(count->GetPos(), COMMAND_POS + CommandDlg::PLAYER_SIDE_FIRST_ROW + CPt2i(w + 5, 0));
    // The figures are written in the font of the word or label beside them (light on the dialog's art).
    const CTextBlock* unitsWord = g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_WRLD_CMMD_BTTL_UNITS");
    ASSERT_NE(unitsWord, nullptr);
    EXPECT_EQ(count->m_nFont, unitsWord->m_nFont);
    EXPECT_EQ(dialog->GetTextBlock(CommandDlg::COUNT_BLOCK_BASE + 4)->GetText(),
              u"400 " + Text("LOCALTEXT_WRLD_CMMD_BTTL_SHIPS"));

    // Must stay a named string: the table below keeps only the pointer from c_str(), which would
    // dangle if it came from a temporary.
    const std::u16string fleetStrength = WLIB_FormatWString(u"%d", fleet->GetStrength());
    // The factors are fractions, so 400 x 1.2 x 1.3 may come out just under 624 and be cut to 623.
    // The text is compared with GetStrength itself and needs no such margin.
    EXPECT_NEAR(fleet->GetStrength(), 624, 1);
    // The last field is the distance below the top of the row: the count stands at 0 and the three
    // figures follow 20 pixels apart.
    const struct
    {
        int base;
        int armyId;
        const char16_t* value;
        int dy;
    } values[] = {
        {CommandDlg::LEADERSHIP_VALUE_BASE, 3, u"50", 20},
        {CommandDlg::MORALE_VALUE_BASE, 3, u"60", 40},
        {CommandDlg::STRENGTH_VALUE_BASE, 3, u"1100", 60},
        {CommandDlg::LEADERSHIP_VALUE_BASE, 4, u"70", 20},
        {CommandDlg::MORALE_VALUE_BASE, 4, u"80", 40},
        {CommandDlg::STRENGTH_VALUE_BASE, 4, fleetStrength.c_str(), 60},
    };
    // The values stand in one column, 100 pixels right of the labels or clear of the widest label.
    int valueOffset = 100;
    // Takes the widest of the three labels plus one pixel, but not less than 100: a widest label
    // of 112 pixels gives 113, one of 80 leaves 100.
    for (int labelBase :
         {CommandDlg::LEADERSHIP_LABEL_BASE, CommandDlg::MORALE_LABEL_BASE, CommandDlg::STRENGTH_LABEL_BASE})
    {
        const CTextBlock* label = dialog->GetTextBlock(labelBase + 3);
        ASSERT_NE(label, nullptr);
        valueOffset = std::max(valueOffset, GAME_GetTextWidth(label->m_nFont, label->GetText()) + 1);
    }
    for (const auto& v : values)
    {
        const CTextBlock* block = dialog->GetTextBlock(v.base + v.armyId);
        ASSERT_NE(block, nullptr) << v.base;
        EXPECT_EQ(block->GetText(), v.value) << v.base << " of army " << v.armyId;
        const CPt2i row =
            v.armyId == 3 ? CommandDlg::PLAYER_SIDE_FIRST_ROW : CommandDlg::OTHER_SIDE_FIRST_ROW;
        // The label's base lies 1501 below the value's base for all three figures. If one of these
        // bases is moved, this number no longer finds the label.
        const CTextBlock* label = dialog->GetTextBlock(v.base - 1501 + v.armyId);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetPos(), COMMAND_POS + row + CPt2i(w + 5, v.dy));
        EXPECT_EQ(block->GetPos().y, label->GetPos().y);
        // The value may start anywhere from the computed offset up to VALUE_GAP further right, so
        // the check does not fix the exact gap.
        EXPECT_GE(block->GetPos().x, label->GetPos().x + valueOffset) << v.base << " of army " << v.armyId;
        EXPECT_LE(block->GetPos().x, label->GetPos().x + valueOffset + CommandDlg::VALUE_GAP);
        EXPECT_EQ(block->m_nFont, label->m_nFont);
    }
    // The player's column ends before the other side's begins.
    for (int valueBase :
         {CommandDlg::LEADERSHIP_VALUE_BASE, CommandDlg::MORALE_VALUE_BASE, CommandDlg::STRENGTH_VALUE_BASE})
    {
        // Only army 3 stands on the left, so its values are the ones that could run into the
        // right-hand side.
        const CTextBlock* value = dialog->GetTextBlock(valueBase + 3);
        EXPECT_LT(value->GetPos().x + GAME_GetTextWidth(value->m_nFont, value->GetText()),
                  COMMAND_POS.x + CommandDlg::OTHER_SIDE_FIRST_ROW.x);
    }
    EXPECT_EQ(dialog->GetTextBlock(CommandDlg::LEADERSHIP_LABEL_BASE + 3)->GetText(),
              Text("LOCALTEXT_WRLD_CMMD_BTTL_LEADERSHIP_BONUS"));
    EXPECT_EQ(dialog->GetTextBlock(CommandDlg::STRENGTH_LABEL_BASE + 4)->GetText(),
              Text("LOCALTEXT_WRLD_CMMD_BTTL_OVERALL_STRENGTH"));
}

TEST_F(DlgWrldCommandBttle, ThePlayersSideIsTheOneWhoseFirstArmyIsHisOrAnAllys)
{
    // In the last case the player's army is in the second list, and the dialog has to turn the
    // sides round.
    const struct
    {
        const char* name;
        CCastle* firstHome;
        bool playerFirst;
    } cases[] = {
        {"OwnArmyFirst", m_pPlayerCity, true},
        {"AllyArmyFirst", m_pAllyCity, true},
        {"EnemyArmyFirst", m_pEnemyCity, false},
    };
    // Ids run on through the cases, 1 and 2, 3 and 4, 5 and 6, since the armies of all cases live
    // in the same fixture.
    int id = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWorldArmy* a = m_Pieces.Army(id++, c.firstHome, 100);
        // The list across from the player's side holds an enemy; if the first list is hostile, the
        // player's own army goes into the second.
        CWorldArmy* b = m_Pieces.Army(id++, c.playerFirst ? m_pEnemyCity : m_pPlayerCity, 100);
        auto dialog = Make(List({a}), List({b}));
        EXPECT_EQ(dialog->IsPlayerSideFirst(), c.playerFirst);
        // Whichever list it came from, the first army of the player's side is selected and takes
        // the left-hand row. In the ally's case that is the ally's army.
        CWorldArmy* mine = c.playerFirst ? a : b;
        EXPECT_EQ(dialog->m_nSelectedArmyId, mine->m_nId);
        EXPECT_EQ(dialog->GetSprite(CommandDlg::FLAG_BUTTON_BASE + mine->m_nId)->GetPos(),
                  COMMAND_POS + CommandDlg::PLAYER_SIDE_FIRST_ROW);
    }
}

TEST_F(DlgWrldCommandBttle, TheHintShowsOnlyWhenThePlayerHasSeveralArmies)
{
    // Only the player's side is counted: one own army against three enemies leaves nothing to
    // choose and gives no hint.
    const struct
    {
        const char* name;
        int ownArmies;
        int enemyArmies;
        bool hint;
    } cases[] = {
        {"OneOwnArmy", 1, 3, false},
        {"TwoOwnArmies", 2, 1, true},
        {"ThreeOwnArmies", 3, 1, true},
    };
    int id = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWorldArmyList own, enemy;
        for (int i = 0; i < c.ownArmies; ++i)
            own.AddTail(m_Pieces.Army(id++, m_pPlayerCity, 100));
        for (int i = 0; i < c.enemyArmies; ++i)
            enemy.AddTail(m_Pieces.Army(id++, m_pEnemyCity, 100));
        auto dialog = Make(own, enemy);
        const CTextBlock* hint = dialog->GetTextBlock(CommandDlg::HINT_BLOCK_ID);
        EXPECT_EQ(hint != nullptr, c.hint);
        if (hint)
        {
            EXPECT_EQ(hint->GetText(), Text("LOCALTEXT_WRLD_CMMD_BTTL_HINT"));
            EXPECT_EQ(hint->GetPos(), COMMAND_POS + CommandDlg::HINT_POS);
        }
        // Rows go down 90 pixels a time on each side.
        int row = 0;
        // The first row is 90 below the dialog's corner and each next one 90 further: y 261, 351
        // and 441 for three armies.
        for (CWorldArmy* army : own)
            EXPECT_EQ(dialog->GetSprite(CommandDlg::FLAG_BUTTON_BASE + army->m_nId)->GetY(),
                      COMMAND_POS.y + 90 + 90 * row++);
    }
}

TEST_F(DlgWrldCommandBttle, TheCommanderFollowsTheSelectedLeaderOnlyInACastleOfTheArmysNation)
{
    // The selected army's leader takes command only if the castle belongs to that army's nation;
    // otherwise the commander stays as it was. In the ally's castle it starts at 77, since the
    // player's own army is selected first, and becomes 1002 when army 2 is clicked. In the
    // player's castle it starts at 1001 and stays there, not falling back to 77.
    const struct
    {
        const char* name;
        int castle; // 0 none, 1 the player's city, 2 the ally's city, 3 the enemy's city
        int32_t commanderAtStart;
        int32_t commanderAfterSelectingTheAlly;
    } cases[] = {
        {"FieldBattle", 0, 77, 77},
        {"CastleOfThePlayer", 1, 1000 + 1, 1000 + 1},
        {"CastleOfTheAlly", 2, 77, 1000 + 2},
        {"CastleOfAnotherNation", 3, 77, 77},
    };
    CWorldArmy* own = m_Pieces.Army(1, m_pPlayerCity, 500);
    CWorldArmy* ally = m_Pieces.Army(2, m_pAllyCity, 300);
    CWorldArmy* enemy = m_Pieces.Army(5, m_pEnemyCity, 900);
    // The order must match the numbers in the castle field of the cases.
    CCastle* castles[] = {nullptr, m_pPlayerCity, m_pAllyCity, m_pEnemyCity};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto dialog = Make(List({own, ally}), List({enemy}), castles[c.castle]);
        EXPECT_EQ(dialog->m_nCommanderId, c.commanderAtStart);
        // Army 2 is the ally's, and the player may select it because it stands in the same list as
        // his own.
        Click(*dialog, FlagPoint(*dialog, 2));
        EXPECT_EQ(dialog->m_nSelectedArmyId, 2);
        EXPECT_EQ(dialog->m_nCommanderId, c.commanderAfterSelectingTheAlly);
        EXPECT_EQ(dialog->GetSprite(CommandDlg::FLAG_BUTTON_BASE + 1)->GetCol(), 0)
            << "the old highlight goes";
        EXPECT_EQ(dialog->GetSprite(CommandDlg::FLAG_BACKGROUND_BASE + 1)->GetCol(), 0);
        EXPECT_EQ(dialog->GetSprite(CommandDlg::FLAG_BUTTON_BASE + 2)->GetCol(), 1);
        EXPECT_EQ(dialog->GetSprite(CommandDlg::FLAG_BACKGROUND_BASE + 2)->GetCol(), 1);
        EXPECT_FALSE(dialog->IsCloseRequested());
    }
}

TEST_F(DlgWrldCommandBttle, SelectingAnArmyOfTheOtherSideHasNoEffect)
{
    CWorldArmy* own = m_Pieces.Army(1, m_pPlayerCity, 500);
    CWorldArmy* enemy = m_Pieces.Army(5, m_pEnemyCity, 900);
    // The castle is the enemy's, so if the click did select army 5, its leader would replace 77
    // and the commander check would fail too.
    auto dialog = Make(List({own}), List({enemy}), m_pEnemyCity);
    Click(*dialog, FlagPoint(*dialog, 5));
    EXPECT_EQ(dialog->m_nSelectedArmyId, 1);
    EXPECT_EQ(dialog->m_nCommanderId, 77);
    EXPECT_EQ(dialog->GetSprite(CommandDlg::FLAG_BUTTON_BASE + 5)->GetCol(), 0);
    EXPECT_EQ(dialog->GetSprite(CommandDlg::FLAG_BUTTON_BASE + 1)->GetCol(), 1);
}

TEST_F(DlgWrldCommandBttle, AnswersByKeysAndButtons)
{
    enum Step
    {
        KeyY,
        KeyLowerY,
        KeyN,
        KeyLowerN,
        OkClick,
        CancelClick,
        OkPressReleasedOutside,
        CancelPressReleasedOnOk,
    };
    // N takes back the confirmation but does not close the dialog; only Cancel closes it without
    // confirming.
    const struct
    {
        const char* name;
        Step step;
        bool closes;
        bool confirmed;
    } cases[] = {
        {"Y", KeyY, true, true},
        {"LowerY", KeyLowerY, true, true},
        {"N", KeyN, false, false},
        {"LowerN", KeyLowerN, false, false},
        {"OkButton", OkClick, true, true},
        {"CancelButton", CancelClick, true, false},
        {"OkPressedReleasedOutside", OkPressReleasedOutside, false, false},
        {"CancelPressedReleasedOnOk", CancelPressReleasedOnOk, false, false},
    };
    CWorldArmy* own = m_Pieces.Army(1, m_pPlayerCity, 500);
    CWorldArmy* enemy = m_Pieces.Army(5, m_pEnemyCity, 900);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto dialog = Make(List({own}), List({enemy}));
        // Each case starts from the opposite of what it has to prove: N from true, so the flag
        // must be cleared, and Y and OK from false, so it must be set.
        dialog->m_bConfirmed = true; // N must clear it
        if (c.step != KeyN && c.step != KeyLowerN)
            dialog->m_bConfirmed = false;
        switch (c.step)
        {
        case KeyY: Type(*dialog, 'Y'); break;
        case KeyLowerY: Type(*dialog, 'y'); break;
        case KeyN: Type(*dialog, 'N'); break;
        case KeyLowerN: Type(*dialog, 'n'); break;
        case OkClick: Click(*dialog, OkPoint(*dialog)); break;
        case CancelClick: Click(*dialog, CancelPoint(*dialog)); break;
        case OkPressReleasedOutside:
            Press(*dialog, OkPoint(*dialog));
            // The button shows pressed only while it is held; the checks after the switch want
            // both up again.
            EXPECT_TRUE(Toggle(*dialog, 0)->GetState());
            // This point is inside the dialog but not on the button, so being released within the
            // dialog is not enough.
            Release(*dialog, CPt2i(300, 300));
            break;
        case CancelPressReleasedOnOk:
            Press(*dialog, CancelPoint(*dialog));
            Release(*dialog, OkPoint(*dialog));
            break;
        }
        EXPECT_EQ(dialog->IsCloseRequested(), c.closes);
        EXPECT_EQ(dialog->m_bConfirmed, c.confirmed);
        EXPECT_FALSE(Toggle(*dialog, 0)->GetState()) << "buttons are released";
        EXPECT_FALSE(Toggle(*dialog, 1)->GetState());
    }
}

// The dialog took the first army of each list for granted; a list without armies now gives a
// dialog with fewer rows and, without an army of the player, no selection.
TEST_F(DlgWrldCommandBttle, ListsWithoutArmiesGiveADialogWithoutTheirRows)
{
    CWorldArmy* own = m_Pieces.Army(1, m_pPlayerCity, 500);
    CWorldArmy* enemy = m_Pieces.Army(5, m_pEnemyCity, 900);
    // An empty first list is not taken as the player's side, so the second one is used, whoever
    // owns its army. That is why the hostile army 5 is selected in the third case, and -1 is left
    // only if both lists are empty.
    const struct
    {
        const char* name;
        CWorldArmyList first;
        CWorldArmyList second;
        int32_t selected;
        bool playerFirst;
    } cases[] = {
        {"FirstEmpty", {}, List({own}), 1, false},
        {"SecondEmpty", List({own}), {}, 1, true},
        {"FirstEmptySecondHostile", {}, List({enemy}), 5, false}, // the second list, as for two hostile lists
        {"BothEmpty", {}, {}, -1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto dialog = Make(c.first, c.second, m_pPlayerCity);
        EXPECT_EQ(dialog->IsPlayerSideFirst(), c.playerFirst);
        EXPECT_EQ(dialog->m_nSelectedArmyId, c.selected);
        // No case has more than one army on a side, so there is nothing to hint at.
        EXPECT_EQ(dialog->GetTextBlock(CommandDlg::HINT_BLOCK_ID), nullptr);
        // The castle is the player's: army 1 belongs to its nation and brings its leader 1001,
        // while army 5 or no selection leaves the 77 from Make.
        EXPECT_EQ(dialog->m_nCommanderId, c.selected == 1 ? 1001 : 77);
        // The question can be confirmed without a selection, so the owner has to expect -1 as the
        // army's id.
        Type(*dialog, 'y');
        EXPECT_TRUE(dialog->IsCloseRequested() && dialog->m_bConfirmed);
    }
}

TEST_F(DlgWrldCommandBttle, KeepsCopiesOfTheListsAndLeavesTheArmiesAlive)
{
    CWorldArmy* own = m_Pieces.Army(1, m_pPlayerCity, 500);
    CWorldArmy* enemy = m_Pieces.Army(5, m_pEnemyCity, 900);
    CWorldArmyList first = List({own});
    auto dialog = Make(first, List({enemy}));
    // Empties the caller's list but leaves the armies alive, so the dialog's copy must still hold
    // its entry.
    first.Clear(false);
    EXPECT_EQ(dialog->m_FirstSide.GetCount(), 1);
    // Positions in the list count from 1.
    EXPECT_EQ(dialog->m_SecondSide.GetAt(1), enemy);
    dialog.reset();
    // Read after the dialog is gone: its lists hold pointers to armies they do not own, and
    // destroying them must not delete the armies.
    EXPECT_EQ(own->GetUnitCount(), 500) << "the army is still there";
}

TEST_F(DlgWrldCommandBttle, ArmyIdsBeyondTheDialogsIdRangeGetNoRow)
{
    CWorldArmy* own = m_Pieces.Army(1, m_pPlayerCity, 500);
    // Just one past the highest id. Part numbers are a base plus the army's id, so a larger id
    // could reach into the numbers of another kind of part; such an army is left out, and the
    // other rows stay.
    CWorldArmy* far = m_Pieces.Army(CommandDlg::MAX_ARMY_ID + 1, m_pEnemyCity, 900);
    auto dialog = Make(List({own}), List({far}));
    EXPECT_EQ(dialog->GetImageSet(CommandDlg::FLAG_SET_BASE + CommandDlg::MAX_ARMY_ID + 1), nullptr);
    EXPECT_EQ(dialog->GetTextBlock(CommandDlg::COUNT_BLOCK_BASE + CommandDlg::MAX_ARMY_ID + 1), nullptr);
    EXPECT_NE(dialog->GetSprite(CommandDlg::FLAG_BUTTON_BASE + 1), nullptr);
}
} // namespace

// The question and the report of its battle on the sample art: light figures on the dark panel, each
// clear of its label (the report's "Strength before" is its widest), the two sides apart, and every
// text of the report inside the art's inner panel ((30, 14) - (568, 292) of the background), with
// five-digit strengths as well.
TEST_F(DlgWrldCommandBttle, GoldenPicturesOfTheQuestionAndTheReportOfItsBattle)
{
    CWorldArmy* own = m_Pieces.Army(1, m_pPlayerCity, 1350, 62);
    CWorldArmy* enemy = m_Pieces.Army(2, m_pEnemyCity, 1062, 31);
    CWorldArmy* fleet = m_Pieces.Army(3, m_pEnemyCity, 12, 40, CWorldArmy::KIND_FLEET);
    CommandDlg question(COMMAND_POS, m_pPlayer, List({own}), List({enemy, fleet}),
                        Index("LOCALTEXT_WRLD_COMMAND_BTTLE"), nullptr, -1);
    // Has to come before the drawing, so that the picture shows the question with the command
    // switched off.
    question.DisableCommand();
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(question), "world_command_battle_question.png");

    // Losses are looked up by army id, so the keys must be the ids of the three armies above.
    CUIntMap losses;
    losses.Set(1, 1212);
    losses.Set(2, 268);
    losses.Set(3, 2);
    CDDDlgBattleReport report(false, false, false, COMMAND_POS, 3.23, 0.31, own, List({own}),
                              List({enemy, fleet}), losses, 0, 0, -1, -1, 1468, 1212, 138, 907);
    // The summary blocks come in groups of four: two labels, then their two values in the same
    // order. From a first id F, label F goes with F + 2 and F + 1 with F + 3; twelve blocks make
    // three such groups.
    for (int id = CDDDlgBattleReport::FIRST_SUMMARY_BLOCK_ID;
         id < CDDDlgBattleReport::FIRST_SUMMARY_BLOCK_ID + 12; id += 4)
        for (int column = 0; column < 2; ++column)
        {
            const CTextBlock* label = report.GetTextBlock(id + column);
            const CTextBlock* value = report.GetTextBlock(id + 2 + column);
            ASSERT_NE(label, nullptr);
            ASSERT_NE(value, nullptr);
            EXPECT_GT(value->GetPos().x,
                      label->GetPos().x + GAME_GetTextWidth(label->m_nFont, label->GetText()))
                << "summary block " << id + column;
        }
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(report), "world_battle_report.png");

    // The same battle with five-digit strengths, the widest figures checked here. It is measured
    // below but not compared with a picture.
    CDDDlgBattleReport large(false, true, false, COMMAND_POS, 12.5, 0.08, own, List({own}),
                             List({enemy, fleet}), losses, 0, 0, -1, -1, 98765, 87654, 76543, 65432);
    for (const CDDDlgBattleReport* shown : {&report, &large})
        for (const auto& entry : shown->GetTextBlockMap())
        {
            const CTextBlock* block = entry.second;
            // Positions are turned back into offsets from the dialog's corner, because the panel's
            // limits are given in pixels of the background.
            const int left = block->GetPos().x - COMMAND_POS.x;
            const int right = left + GAME_GetTextWidth(block->m_nFont, block->GetText());
            EXPECT_GE(left, 30) << "text block " << entry.first;
            EXPECT_LE(right, 568) << "text block " << entry.first;
            EXPECT_GE(block->GetPos().y - COMMAND_POS.y, 14) << "text block " << entry.first;
            // The position is the top of the text, so 16 pixels are kept for the line itself: it
            // may start at 276 at the lowest.
            EXPECT_LE(block->GetPos().y - COMMAND_POS.y, 292 - 16) << "text block " << entry.first;
        }
}
