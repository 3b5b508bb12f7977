// The custom battle of the single-battle menu on the generated sample data, driven through the real
// dialogs by window messages: the hidden button shown as a test's way in, the battlefield file, the
// army count with its notice, the civilisations, and the set-up record with the person-list file read
// back; the army generator's budget and its draws; the refused starts.
#include "FrontEndFixture.h"
#include "battlemode/DDModeBattle3D.h"
#include "battlemode/DDModeTctc.h"

#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "people/UnitTypes.h"
#include "campaign/CastleRules.h"
#include "engine/DDSprite.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/BattleSetup.h"
#include "shell/DDDlgBttlCivSel.h"
#include "shell/DDDlgFileSelection.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgUserInput.h"
#include "shell/DDModeMenu.h"
#include "shell/DDModeSMenu.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/filedefs.h"

#include "support/DialogPicture.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using Menu = CDDModeSMenu;
constexpr const char* BATTLEFIELD = "bttl_data_TerrainData_Orvik_Plain3_Grass2v1";

class CustomBattle : public KeptPicturesTest<FrontEndTest>
{
protected:
    static Menu* TheMenu() { return dynamic_cast<Menu*>(g_pCurrentMode); }
    static CDDScene* Scene() { return g_pCurrentMode->GetScene(); }
    static CDDDialog* Dialog() { return g_pCurrentMode->GetCurrentDialog(); }
    template <class T> static T* DialogAs() { return dynamic_cast<T*>(Dialog()); }

    static CPt2i Centre(const CDDSprite* sprite)
    {
        return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
    }
    static void ClickAt(const CDDSprite* sprite)
    {
        ASSERT_NE(sprite, nullptr);
        const CPt2i p = Centre(sprite);
        Click(p.x, p.y);
        ASSERT_EQ(Frame(), S_OK);
    }

    // Main menu -> Historical battles -> the single-battle menu, with the custom-battlefield button shown.
    void Enter()
    {
        GAME_BuildFontFileMaps();
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        Click(CDDModeMenu::BUTTON_X + 141, CDDModeMenu::BUTTON_FIRST_Y + 2 * CDDModeMenu::BUTTON_ROW_HEIGHT + 21);
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_NE(TheMenu(), nullptr);
        CDDSprite* button = Scene()->GetSprite(Menu::CUSTOM_ID);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsHidden()) << "nothing in the menu shows the button";
        button->Show(true);
    }

    // The button, then the battlefield of the name and OK.
    void ChooseBattlefield(const std::string& name)
    {
        ClickAt(Scene()->GetSprite(Menu::CUSTOM_ID));
        auto* files = DialogAs<CDDDlgFileSelection>();
        ASSERT_NE(files, nullptr);
        const CStringList& names = files->GetNames();
        int index = -1;
        for (int i = 0; i < names.GetCount() && index < 0; ++i)
            if (name + ".ted" == names.GetAt(i))
                index = i;
        ASSERT_GE(index, 0) << name;
        ASSERT_LT(index, CDDDlgFileSelection::VISIBLE_ROWS) << "on the first page of the list";
        ClickAt(files->GetSprite(CDDDlgFileSelection::FIRST_ENTRY_ID + index));
        ClickAt(files->GetSprite(CDDDlgFileSelection::OK_BUTTON_ID));
    }

    // The prompt's "2" replaced by the text, then Enter.
    static void EnterArmyCount(const char* text)
    {
        ASSERT_NE(DialogAs<CDDDlgUserInput>(), nullptr);
        Send(WM_CHAR, 8);
        for (const char* c = text; *c; ++c)
            Send(WM_CHAR, static_cast<unsigned char>(*c));
        Send(WM_CHAR, 13);
        ASSERT_EQ(Frame(), S_OK);
    }

    // Army n (1-based) steps forward from civilisation 1 to `civilization`, then OK.
    static void ChooseCivilizations(const std::vector<int>& civilizations)
    {
        auto* choice = DialogAs<DDDlgBttlCivSel>();
        ASSERT_NE(choice, nullptr);
        ASSERT_EQ(choice->GetArmyCount(), static_cast<int>(civilizations.size()));
        for (int n = 1; n <= choice->GetArmyCount(); ++n)
            for (int c = 1; c < civilizations[n - 1]; ++c)
                ClickAt(choice->GetSprite(n + DDDlgBttlCivSel::FORWARD_ARROW_OFFSET));
        ClickAt(choice->GetSprite(DDDlgBttlCivSel::OK_BUTTON_ID));
    }

    // Escape as a key press delivers it: the key, then its character, then a frame.
    static void PressEscape()
    {
        Send(WM_KEYDOWN, VK_ESCAPE);
        Send(WM_CHAR, 27);
        ASSERT_EQ(Frame(), S_OK);
    }

    static CBattleSetup* Payload()
    {
        return dynamic_cast<CBattleSetup*>(g_pCurrentMode->GetPrevModeData()->m_pModeData);
    }

    // The person-list file as the battle reads it; the persons are the caller's.
    static bool ReadPersonFile(CPersonList& list)
    {
        CMyFile in;
        return FILE_OpenById(in, Menu::CUSTOM_PERSON_FILE_ID, "rb") && list.Read(in);
    }
};

TEST(CustomBattleRules, ADivisionIsCutToTheBudgetButNeverBelowOneSoldier)
{
    const struct
    {
        int size, unitCost, budget;
        int soldiers, cost;
    } cases[] = {
        {80, 10, 500, 50, 500},   // the budget ends inside the division
        {80, 10, 5000, 80, 800},  // the whole division
        {80, 10, 805, 80, 800},
        {80, 10, 9, 1, 0},        // not one soldier affordable: one, free
        {40, 200, 150, 1, 0},
        {40, 0, 0, 40, 0},        // a unit of no cost
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " x " << c.unitCost << " in " << c.budget);
        int cost = -1;
        EXPECT_EQ(Menu::FitDivision(c.size, c.unitCost, c.budget, &cost), c.soldiers);
        EXPECT_EQ(cost, c.cost);
    }
}

TEST(CustomBattleRules, FlagValuesByCivilisation)
{
    const int expected[][2] = {{1, 0}, {2, 10}, {5, 40}, {8, 70}, {0, 120}, {9, 120}, {-1, 120}};
    for (const auto& e : expected)
        EXPECT_EQ(Menu::GetFlagValue(e[0]), e[1]) << e[0];
}

TEST_F(CustomBattle, TheHiddenButtonDoesNotReact)
{
    GAME_BuildFontFileMaps();
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    Click(CDDModeMenu::BUTTON_X + 141, CDDModeMenu::BUTTON_FIRST_Y + 2 * CDDModeMenu::BUTTON_ROW_HEIGHT + 21);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_NE(TheMenu(), nullptr);
    ClickAt(Scene()->GetSprite(Menu::CUSTOM_ID));
    EXPECT_EQ(Dialog(), nullptr);
}

// The army count: digits then anything counts by its digits; outside 2..4 the notice, and after it the
// prompt again with "2".
TEST_F(CustomBattle, TheArmyCountOpensTheCivilisationChoiceOrTheNotice)
{
    Enter();
    ChooseBattlefield(BATTLEFIELD);
    EXPECT_STREQ(TheMenu()->GetCustomBattlefield(), BATTLEFIELD);
    ASSERT_NE(DialogAs<CDDDlgUserInput>(), nullptr);
    EXPECT_STREQ(TheMenu()->GetArmyCountText(), "2");

    const struct
    {
        const char* text;
        int armies; // 0: the notice
    } cases[] = {{"3abc", 3}, {"5", 0}, {"abc", 0}, {"1", 0}, {"4", 4}, {"2", 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EnterArmyCount(c.text);
        if (c.armies)
        {
            auto* choice = DialogAs<DDDlgBttlCivSel>();
            ASSERT_NE(choice, nullptr);
            EXPECT_EQ(choice->GetArmyCount(), c.armies);
        }
        else
        {
            auto* notice = DialogAs<CDDDlgNotice>();
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->GetTag(), Menu::INVALID_COUNT_TAG);
            ASSERT_NE(notice->GetTextBlock(0), nullptr);
            EXPECT_EQ(notice->GetTextBlock(0)->GetText(), u"Invalid input. Please try again.");
            Click(600, 700);
            ASSERT_EQ(Frame(), S_OK);
        }
        // Back to the prompt for the next case: the notice leads there; past the civilisation choice
        // (no Cancel) the chain starts over from the file.
        if (c.armies)
        {
            PressEscape();
            EXPECT_EQ(Payload(), nullptr) << "the choice closed without OK starts nothing";
            ChooseBattlefield(BATTLEFIELD);
        }
        ASSERT_NE(DialogAs<CDDDlgUserInput>(), nullptr);
        EXPECT_STREQ(TheMenu()->GetArmyCountText(), "2");
    }
}

// File, count, civilisations: the record of 2, 3 and 4 armies by the start table, and the persons of
// every army in the person-list file.
TEST_F(CustomBattle, TheFlowBuildsTheRecordAndWritesThePersons)
{
    const struct
    {
        std::vector<int> civilizations;
        int positions[4];
        int facingSteps[4];
        int relations[4][4];
    } cases[] = {
        {{3, 7}, {4, 0}, {0, 8}, {{1, 3, 0, 0}, {3, 1, 0, 0}}},
        {{1, 4, 8}, {4, 1, 7}, {0, 8, 8}, {{1, 3, 3, 0}, {3, 1, 1, 0}, {3, 1, 1, 0}}},
        {{2, 5, 6, 3}, {3, 1, 5, 7}, {0, 8, 0, 8}, {{1, 3, 1, 3}, {3, 1, 3, 1}, {1, 3, 1, 3}, {3, 1, 3, 1}}},
    };
    for (const auto& c : cases)
    {
        const int n = static_cast<int>(c.civilizations.size());
        SCOPED_TRACE(n);
        Enter();
        ChooseBattlefield(BATTLEFIELD);
        EnterArmyCount(std::to_string(n).c_str());
        ChooseCivilizations(c.civilizations);

        CBattleSetup* setup = Payload();
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_TCTC);
        EXPECT_EQ(setup->m_nArmyCount, n);
        EXPECT_EQ(setup->m_nPersonFileId, 3726);
        EXPECT_EQ(setup->m_nWeather, 2);
        EXPECT_STREQ(setup->m_strTerrainName.GetString(), BATTLEFIELD);
        EXPECT_EQ(setup->m_pCampaign, nullptr);
        const int colours[4] = {0, 4, 11, 10};
        for (int k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_EQ(setup->m_anNationColor[k], colours[k]);
            EXPECT_EQ(setup->IsSideInBattle(k), k < n);
            if (k >= n)
            {
                EXPECT_EQ(setup->m_anLordId[k], -1);
                continue;
            }
            const int civilization = c.civilizations[k];
            EXPECT_EQ(TheMenu()->GetCustomCivilization(k), civilization);
            EXPECT_EQ(setup->m_anCivilization[k], civilization);
            EXPECT_EQ(setup->m_anNationId[k], civilization);
            EXPECT_EQ(setup->m_anNationFlagId[k], 10 * (civilization - 1));
            EXPECT_EQ(setup->m_anLordId[k], 50000 * k);
            EXPECT_EQ(setup->m_anPositionCode[k], c.positions[k]);
            EXPECT_EQ(setup->m_aFacing[k].GetDegrees(), COrientation(16, c.facingSteps[k]).GetDegrees());
            const CPlayer* player = setup->m_Players.GetPlayer(k);
            EXPECT_EQ(player->m_nPlayerId, k);
            EXPECT_EQ(player->m_nKind, k == 0 ? CBattleSetup::PLAYER_HUMAN : CBattleSetup::PLAYER_COMPUTER);
            EXPECT_EQ(player->m_nSlotIndex, PLAYER_DEFAULT_LOCAL_SLOT);
            for (int other = 0; other < 4; ++other)
                EXPECT_EQ(player->GetRelation(other), c.relations[k][other]) << other;
            EXPECT_EQ(TheMenu()->GetCustomArmy(k).GetCount(), 0) << "freed once written";
        }

        CPersonList persons;
        ASSERT_TRUE(ReadPersonFile(persons));
        int perArmy[4] = {};
        int spent[4] = {};
        int32_t lastId = INT32_MAX;
        for (int i = 1; i <= persons.GetCount(); ++i)
        {
            const CPerson* p = persons.GetAt(i);
            EXPECT_LT(p->GetId(), lastId) << "sorted by id, the largest first";
            lastId = p->GetId();
            const int k = p->GetId() / 50000;
            ASSERT_LT(k, n);
            ++perArmy[k];
            EXPECT_EQ(p->GetJob(), PERSON_JOB_OFFICER);
            EXPECT_EQ(p->m_nSuperiorId, p->GetId() == 50000 * k ? -1 : 50000 * k);
            const int type = p->GetUnitType();
            EXPECT_TRUE(type != 3 && type != 5 && type != 7 && type != 8) << type;
            EXPECT_TRUE(CASTLE_CanRecruitUnitType(type, c.civilizations[k], false)) << type;
            EXPECT_GE(p->GetSoldierCount(), 1);
            EXPECT_LE(p->GetSoldierCount(), CASTLE_GetDivisionSize(type));
            const int unitCost = CASTLE_GetUnitSupplyCost(type, c.civilizations[k]);
            if (p->GetSoldierCount() * unitCost <= 5000 - spent[k])
                spent[k] += p->GetSoldierCount() * unitCost;
        }
        for (int k = 0; k < n; ++k)
        {
            EXPECT_EQ(persons.GetMaxId(), 50000 * (n - 1) + perArmy[n - 1] - 1) << "consecutive ids";
            EXPECT_NE(persons.FindById(50000 * k), nullptr) << k;
            EXPECT_NE(persons.FindById(50000 * k + perArmy[k] - 1), nullptr) << k;
            EXPECT_GE(perArmy[k], 1) << k;
            EXPECT_LE(perArmy[k], 12) << k;
            EXPECT_LE(spent[k], 5000) << k;
        }
        const int nPersons = persons.GetCount();
        persons.Clear(true);

        ASSERT_EQ(Frame(), S_OK);
        EXPECT_EQ(g_nCurrentModeId, MODE_TCTC);
        // Deployed by the buttons' operations and started: the battle of n armies with its persons.
        auto* deployment = dynamic_cast<CDDModeTctc*>(g_pCurrentMode);
        ASSERT_NE(deployment, nullptr);
        EXPECT_EQ(deployment->GetLocalSide(), 0);
        deployment->Autodeploy();
        deployment->Start();
        ASSERT_EQ(Frame(), S_OK);
        auto* battle = dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
        ASSERT_NE(battle, nullptr) << "the custom battle of " << n << " armies reaches the battle";
        for (int k = 0; k < 4; ++k)
        {
            const CArmyInfo& army = battle->GetBattleInfo().m_ArmyInfos[k];
            EXPECT_EQ(army.GetGeneralID(0), k < n ? 50000 * k : -1) << k;
            EXPECT_EQ(army.m_Persons.GetCount() > 0, k < n) << k;
        }
        EXPECT_EQ(GAME_GetHeldSingleBattlePersonCount(), nPersons) << "the file's persons outlive the deployment";
        StopShell();
    }
}

// One whole army of a fixed seed: its draws pinned, its ids and its size.
TEST_F(CustomBattle, GenerateArmyDrawsAPinnedCountAndNumbersItsPersons)
{
    Enter();
    const struct
    {
        int civilization, slot, pinnedDraws;
    } cases[] = {{1, 1, 1936}, {7, 3, 823}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.slot);
        WLIB_SeedRandom(0, 2024);
        const int before = WLIB_GetRandomCount();
        TheMenu()->GenerateArmy(c.civilization, c.slot);
        const CPersonList& army = TheMenu()->GetCustomArmy(c.slot);
        ASSERT_GE(army.GetCount(), 1);
        EXPECT_LE(army.GetCount(), 12);
        EXPECT_EQ(army.GetAt(army.GetCount())->GetId(), 50000 * c.slot) << "the smallest id, the leader's";
        EXPECT_EQ(TheMenu()->GetCustomLeader(c.slot), 50000 * c.slot);
        EXPECT_EQ(army.GetMaxId(), 50000 * c.slot + army.GetCount() - 1) << "consecutive ids";
        const int draws = WLIB_GetRandomCount() - before;
        EXPECT_EQ(draws, c.pinnedDraws) << "pinned";
    }
}

// A start with a battlefield but no accepted civilisations is refused and reopens the choice.
TEST_F(CustomBattle, AStartWithoutCivilisationsReopensTheChoice)
{
    Enter();
    ChooseBattlefield(BATTLEFIELD);
    EnterArmyCount("3");
    ASSERT_NE(DialogAs<DDDlgBttlCivSel>(), nullptr);
    PressEscape(); // the way back: closed without a choice
    ASSERT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Payload(), nullptr);
    EXPECT_EQ(TheMenu()->GetCustomCivilization(0), -1);

    Send(WM_CHAR, 'x');
    EXPECT_EQ(Payload(), nullptr);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
    auto* choice = DialogAs<DDDlgBttlCivSel>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetArmyCount(), 3);
    ChooseCivilizations({2, 2, 2});
    ASSERT_NE(Payload(), nullptr);
    EXPECT_EQ(Payload()->m_nArmyCount, 3);
}

// A cancelled prompt empties the count: a start asks for it again.
TEST_F(CustomBattle, ACancelledPromptLeavesNoCountAndAStartAsksAgain)
{
    Enter();
    ChooseBattlefield(BATTLEFIELD);
    auto* prompt = DialogAs<CDDDlgUserInput>();
    ASSERT_NE(prompt, nullptr);
    ClickAt(prompt->GetSprite(CDDDlgUserInput::CANCEL_BUTTON_ID));
    ASSERT_EQ(Dialog(), nullptr);
    Send(WM_CHAR, 'x');
    EXPECT_EQ(Payload(), nullptr);
    EXPECT_NE(DialogAs<CDDDlgUserInput>(), nullptr);
}

// The person-list file cannot be written (a folder stands in its place): the player is told, nothing
// starts, and the generated persons are freed (the leak check sees any left).
TEST_F(CustomBattle, AnUnwritablePersonFileRefusesTheStart)
{
    Enter();
    const std::filesystem::path target = CPathResolver::Get().Resolve(FILE_GetFileName(Menu::CUSTOM_PERSON_FILE_ID));
    std::filesystem::remove(target);
    std::filesystem::create_directories(target / "in_the_way");
    CPathResolver::Get().ClearCache();

    ChooseBattlefield(BATTLEFIELD);
    EnterArmyCount("2");
    ChooseCivilizations({1, 1});
    EXPECT_EQ(Payload(), nullptr);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
    auto* notice = DialogAs<CDDDlgNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->GetTag(), Menu::INVALID_COUNT_TAG) << "closing it does not reopen the prompt";
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(TheMenu()->GetCustomArmy(k).GetCount(), 0);
    Click(600, 700);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(g_nCurrentModeId, MODE_SMENU);
}

// The dialogs of the chain over the menu, each cut to its rectangle. Font rasterisers of other
// versions move glyph edges a little: a channel may stray by 16 on one pixel in 500. With
// VELLGARD_SHOTS=folder every whole screen of the chain is also kept there.
TEST_F(CustomBattle, GoldenPictures)
{
    const char* shots = std::getenv("VELLGARD_SHOTS");
    auto check = [&](const char* name, bool golden) {
        ASSERT_EQ(Frame(), S_OK);
        const CMyImage& screen = *g_pRenderer->GetScreenImage();
        if (shots)
            screen.Save((std::string(shots) + "/" + name + ".bmp").c_str());
        if (!golden)
            return;
        ASSERT_NE(Dialog(), nullptr) << name;
        const CMyImage picture = rt::CropScreenImage(screen, Dialog()->GetDialogRect());
        rt::ExpectMatchesGolden(picture, std::string(name) + ".png",
                                {16, picture.GetWidth() * picture.GetHeight() / 500});
    };
    Enter();
    check("custom_menu_button", false);
    ClickAt(Scene()->GetSprite(Menu::CUSTOM_ID));
    check("custom_battlefield_choice", true);
    ClickAt(DialogAs<CDDDlgFileSelection>()->GetSprite(CDDDlgFileSelection::CANCEL_BUTTON_ID));
    ASSERT_EQ(Dialog(), nullptr) << "Cancel ends the chain";
    EXPECT_STREQ(TheMenu()->GetCustomBattlefield(), "");
    ChooseBattlefield(BATTLEFIELD);
    check("custom_army_count", true);
    EnterArmyCount("7");
    check("custom_invalid_count", false);
    Click(600, 700);
    ASSERT_EQ(Frame(), S_OK);
    EnterArmyCount("4");
    check("custom_civilisations", true);
}
} // namespace
