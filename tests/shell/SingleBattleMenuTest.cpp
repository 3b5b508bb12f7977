// The single-battle menu on the generated sample data, entered from the main menu and driven by window
// messages through the shell: the first battle selected, portraits choosing the commanded army, the
// dots, the keys, the set-up record handed to the deployment mode with its campaign, back to the main
// menu, a battle whose campaign is missing, and the menu's golden picture.
#include "FrontEndFixture.h"

#include "base/MyFile.h"
#include "battlemode/DDModeTctc.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/LocalTextManager.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "shell/BattleSetup.h"
#include "shell/DDModeMenu.h"
#include "shell/DDModeSMenu.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/ScreenRegistry.h"
#include "shell/filedefs.h"

#include "support/Golden.h"

#include <gtest/gtest.h>

namespace
{
using Menu = CDDModeSMenu;

class SingleBattleMenu : public FrontEndTest
{
protected:
    static Menu* TheMenu() { return dynamic_cast<Menu*>(g_pCurrentMode); }
    static CDDScene* Scene() { return g_pCurrentMode->GetScene(); }

    static CPt2i Centre(const CDDSprite* sprite)
    {
        return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
    }
    static void ClickSprite(int id)
    {
        const CDDSprite* sprite = Scene()->GetSprite(id);
        ASSERT_NE(sprite, nullptr) << id;
        const CPt2i p = Centre(sprite);
        Click(p.x, p.y);
    }

    // Main menu -> Historical battles -> the single-battle menu.
    void Enter()
    {
        GAME_BuildFontFileMaps(); // as the program does before the shell starts
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        Click(CDDModeMenu::BUTTON_X + 141, CDDModeMenu::BUTTON_FIRST_Y + 2 * CDDModeMenu::BUTTON_ROW_HEIGHT + 21);
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_EQ(g_nCurrentModeId, MODE_SMENU);
        ASSERT_NE(TheMenu(), nullptr);
    }

    static std::u16string Civilization(int c)
    {
        return g_pLocalTextManager->GetTextBlock(GAME_GetCivilizationTextId(c))->GetText();
    }

    // The payload the menu put in its transfer record, or null.
    static CBattleSetup* Payload()
    {
        return dynamic_cast<CBattleSetup*>(g_pCurrentMode->GetPrevModeData()->m_pModeData);
    }
};

TEST_F(SingleBattleMenu, OpensWithTheFirstBattleAndAPortraitPerPresetArmy)
{
    Enter();
    Menu* menu = TheMenu();
    EXPECT_EQ(menu->GetSelectedBattle(), 0);
    EXPECT_TRUE(dynamic_cast<CDDCmbSprite*>(Scene()->GetSprite(Menu::FIRST_DOT_ID))->GetState());
    EXPECT_EQ(menu->GetShownCivilizationA(), 1);
    EXPECT_EQ(menu->GetShownCivilizationB(), 4);
    EXPECT_EQ(Scene()->GetTextBlock(Menu::VERSUS_ID)->GetText(),
              Civilization(1) + u"     " + g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_MULTISETUP_VERSUS")->GetText() +
                  u"     " + Civilization(4));
    EXPECT_TRUE(Scene()->GetSprite(Menu::CUSTOM_ID)->IsHidden());
    EXPECT_EQ(g_pRenderer->GetCursorStackDepth(), 0);

    for (int i = 0; i < Menu::BATTLE_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(menu->GetBattleCampaign(i), nullptr);
        EXPECT_EQ(menu->GetBattleCampaign(i)->GetCampaignId(), i + 3);
        EXPECT_EQ(!Scene()->GetTextBlock(i)->IsHidden(), i == 0);
        EXPECT_EQ(!Scene()->GetTextBlock(10 + i)->IsHidden(), i == 0);
        EXPECT_FALSE(Scene()->GetTextBlock(i)->GetText().empty());
        const CSMenuBattleInfo::SPreset* preset = CSMenuBattleInfo::GetPreset(i);
        int portraits = 0;
        for (int k = 0; k < 4; ++k)
            if (const CDDSprite* portrait = Scene()->GetSprite(Menu::PortraitId(i, k)))
            {
                ++portraits;
                EXPECT_EQ(portrait->IsHidden(), i != 0);
                EXPECT_EQ(portrait->GetUserValue(), k);
                EXPECT_EQ(portrait->GetX(), Menu::PORTRAIT_X[k]);
                EXPECT_EQ(portrait->GetCol(), k == preset->sides[0].side ? 1 : 0);
            }
        EXPECT_EQ(portraits, preset->sideCount) << "every lord of the preset is a person of the campaign";
        EXPECT_EQ(menu->GetPreset(i).m_nPlayerSide, 0) << "the first portrait's army";
    }
}

TEST_F(SingleBattleMenu, APortraitClickChoosesTheCommandedArmy)
{
    Enter();
    ClickSprite(Menu::PortraitId(0, 2));
    EXPECT_EQ(TheMenu()->GetPreset(0).m_nPlayerSide, 2);
    EXPECT_EQ(Scene()->GetSprite(Menu::PortraitId(0, 2))->GetCol(), 1);
    EXPECT_EQ(Scene()->GetSprite(Menu::PortraitId(0, 0))->GetCol(), 0);
    // A click on a hidden portrait of another battle chooses nothing.
    ClickSprite(Menu::PortraitId(1, 3));
    EXPECT_EQ(TheMenu()->GetPreset(1).m_nPlayerSide, 0);

    Send(WM_CHAR, 'x');
    CBattleSetup* setup = Payload();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->m_Players.GetPlayer(2)->m_nKind, CBattleSetup::PLAYER_HUMAN);
    EXPECT_EQ(setup->m_Players.GetPlayer(0)->m_nKind, CBattleSetup::PLAYER_COMPUTER);
}

// The shell's own card: a right click on a lord opens his card; a click beside its buttons closes it
// and the menu is back.
TEST_F(SingleBattleMenu, ARightClickedLordShowsHisCardAndAClickBesideItGoesBack)
{
    Enter();
    const CDDSprite* portrait = Scene()->GetSprite(Menu::PortraitId(0, 0));
    ASSERT_NE(portrait, nullptr);
    const CPt2i point = Centre(portrait);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, point.x, point.y);
    auto* card = dynamic_cast<CDDDlgPersonnelInfo*>(g_pCurrentMode->GetCurrentDialog());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->m_pPerson, TheMenu()->GetBattleCampaign(0)->GetPersons().FindById(portrait->GetUserValue2()));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
}

// A right click on a portrait asks the screen registry for the general's person card, with the options
// of a battle set-up screen and no world map; without a card registered nothing opens.
TEST_F(SingleBattleMenu, ARightClickedPortraitOpensThePersonCardOfTheRegistry)
{
    Enter();
    const CDDSprite* portrait = Scene()->GetSprite(Menu::PortraitId(0, 0));
    ASSERT_NE(portrait, nullptr);
    const CPt2i point = Centre(portrait);
    GAME_GetScreenRegistry().SetPersonCardMaker(nullptr);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, point.x, point.y);
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);

    std::vector<SPersonCardRequest> requests;
    std::vector<CWorldModeServices*> worlds;
    GAME_GetScreenRegistry().SetPersonCardMaker(
        [&](CWorldModeServices* world, const SPersonCardRequest& request)
        {
            worlds.push_back(world);
            requests.push_back(request);
            return std::make_unique<CDDDialog>(request.position, DDDLG_TYPE_PERSONNEL_INFO, false);
        });
    Send(WM_RBUTTONDOWN, MK_RBUTTON, point.x, point.y);
    ASSERT_EQ(requests.size(), 1u);
    const SPersonCardRequest& r = requests[0];
    CCampaignData* campaign = TheMenu()->GetBattleCampaign(0);
    EXPECT_EQ(worlds[0], nullptr);
    EXPECT_EQ(r.campaign, campaign);
    ASSERT_NE(r.person, nullptr);
    EXPECT_EQ(r.person, campaign->GetPersons().FindById(portrait->GetUserValue2()));
    EXPECT_EQ(r.position, CPt2i(213, 171));
    EXPECT_FALSE(r.recruitAllowed || r.outsideCampaign || r.recruitFlagA || r.recruitFlagB || r.fireAllowed);
    EXPECT_EQ(r.goldBudget, nullptr);
    EXPECT_EQ(r.civilisation, 1);
    EXPECT_TRUE(r.talkAllowed && r.showRelationIcon);
    ASSERT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr);
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog()->GetTypeId(), DDDLG_TYPE_PERSONNEL_INFO);
}

TEST_F(SingleBattleMenu, AnyKeyButQStartsTheFirstBattleWithTheFirstPortraitsArmy)
{
    Enter();
    Send(WM_CHAR, 'x');
    CBattleSetup* setup = Payload();
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(setup->m_pCampaign, nullptr);
    EXPECT_EQ(setup->m_pCampaign->GetCampaignId(), 3);
    EXPECT_EQ(setup->m_nArmyCount, 3);
    EXPECT_STREQ(setup->m_strTerrainName.GetString(), "bttl_data_TerrainData_LunessaPlain3_Desertv15g");
    EXPECT_EQ(setup->m_Players.GetPlayer(0)->m_nKind, CBattleSetup::PLAYER_HUMAN);
    for (int s : {1, 2})
        EXPECT_EQ(setup->m_Players.GetPlayer(s)->m_nKind, CBattleSetup::PLAYER_COMPUTER);
    EXPECT_EQ(setup->m_anCivilization[0], 1);
    EXPECT_EQ(setup->m_anCivilization[2], 4);
    EXPECT_EQ(TheMenu()->GetBattleCampaign(0), nullptr) << "the campaign left the menu's list";

    // A second signal finds the record built: the same record, the same campaign.
    TheMenu()->SignalModeChange(MODE_TCTC);
    EXPECT_EQ(Payload(), setup);
    EXPECT_EQ(setup->m_pCampaign->GetCampaignId(), 3);

    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(g_nCurrentModeId, MODE_TCTC);
    auto* deployment = dynamic_cast<CDDModeTctc*>(g_pCurrentMode);
    ASSERT_NE(deployment, nullptr);
    ASSERT_NE(deployment->GetSetup().m_pCampaign, nullptr);
    EXPECT_EQ(deployment->GetSetup().m_pCampaign->GetCampaignId(), 3);
}

TEST_F(SingleBattleMenu, QQuitsTheProgram)
{
    Enter();
    Send(WM_CHAR, 'q');
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_QUIT);
    EXPECT_EQ(Payload(), nullptr);
}

// R is the frame recorder's key here as on every screen: it records the menu (it does not start a battle,
// which would close the screen and end the recording at once) and R again stops it; other keys still
// start the battle.
TEST_F(SingleBattleMenu, RRecordsTheMenuInsteadOfStartingABattle)
{
    struct ProbeGuard
    {
        ~ProbeGuard() { CDDMode::SetFreeSpaceProbe(nullptr); }
    } guard;
    CDDMode::SetFreeSpaceProbe([] { return CDDMode::RECORDING_MIN_FREE_BYTES; });
    Enter();
    Send(WM_CHAR, 'r');
    EXPECT_TRUE(g_pCurrentMode->IsRecordingScreenshots());
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_SMENU);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(Payload(), nullptr);
    EXPECT_TRUE(g_pCurrentMode->IsRecordingScreenshots()) << "still the screen it records";
    EXPECT_EQ(g_pCurrentMode->GetScreenshotCounter(), 2);
    Send(WM_CHAR, 'R');
    EXPECT_FALSE(g_pCurrentMode->IsRecordingScreenshots());
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
    Send(WM_CHAR, 'x');
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_TCTC);
}

// Escape's key-down opens the options first, so its character goes to the options, not to a battle.
TEST_F(SingleBattleMenu, EscapeOpensTheOptionsWithoutStartingABattle)
{
    Enter();
    Send(WM_KEYDOWN, VK_ESCAPE);
    Send(WM_CHAR, 27);
    EXPECT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr);
    EXPECT_EQ(Payload(), nullptr);
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
}

TEST_F(SingleBattleMenu, DotsSelectBattlesOnlyWhenReleasedOnThem)
{
    Enter();
    // The selected dot again: nothing changes.
    ClickSprite(Menu::FIRST_DOT_ID);
    EXPECT_EQ(TheMenu()->GetSelectedBattle(), 0);
    EXPECT_TRUE(dynamic_cast<CDDCmbSprite*>(Scene()->GetSprite(Menu::FIRST_DOT_ID))->GetState());
    EXPECT_TRUE(!Scene()->GetTextBlock(0)->IsHidden());

    // Pressed on battle 4's dot, released elsewhere: released, not selected.
    const CPt2i dot = Centre(Scene()->GetSprite(Menu::FIRST_DOT_ID + 4));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, dot.x, dot.y);
    EXPECT_TRUE(dynamic_cast<CDDCmbSprite*>(Scene()->GetSprite(Menu::FIRST_DOT_ID + 4))->GetState());
    Send(WM_LBUTTONUP, 0, 600, 700);
    EXPECT_FALSE(dynamic_cast<CDDCmbSprite*>(Scene()->GetSprite(Menu::FIRST_DOT_ID + 4))->GetState());
    EXPECT_TRUE(dynamic_cast<CDDCmbSprite*>(Scene()->GetSprite(Menu::FIRST_DOT_ID))->GetState());
    EXPECT_EQ(TheMenu()->GetSelectedBattle(), 0);

    // A click selects: texts, portraits and the versus line follow.
    ClickSprite(Menu::FIRST_DOT_ID + 4);
    EXPECT_EQ(TheMenu()->GetSelectedBattle(), 4);
    EXPECT_FALSE(dynamic_cast<CDDCmbSprite*>(Scene()->GetSprite(Menu::FIRST_DOT_ID))->GetState());
    EXPECT_FALSE(!Scene()->GetTextBlock(0)->IsHidden());
    EXPECT_TRUE(!Scene()->GetTextBlock(4)->IsHidden());
    EXPECT_TRUE(!Scene()->GetTextBlock(14)->IsHidden());
    EXPECT_TRUE(Scene()->GetSprite(Menu::PortraitId(0, 0))->IsHidden());
    EXPECT_FALSE(Scene()->GetSprite(Menu::PortraitId(4, 0))->IsHidden());
    EXPECT_EQ(TheMenu()->GetShownCivilizationA(), 2);
    EXPECT_EQ(TheMenu()->GetShownCivilizationB(), 1);
}

TEST_F(SingleBattleMenu, StartingBattleFourHandsCampaignSevenToTheDeploymentMode)
{
    Enter();
    ClickSprite(Menu::FIRST_DOT_ID + 4);
    ClickSprite(Menu::START_ID);
    CBattleSetup* setup = Payload();
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(setup->m_pCampaign, nullptr);
    EXPECT_EQ(setup->m_pCampaign->GetCampaignId(), 7);
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_TCTC);
    for (int i = 0; i < Menu::BATTLE_COUNT; ++i)
        EXPECT_EQ(TheMenu()->GetBattleCampaign(i) == nullptr, i == 4) << i;
    ASSERT_EQ(Frame(), S_OK);
    auto* deployment = dynamic_cast<CDDModeTctc*>(g_pCurrentMode);
    ASSERT_NE(deployment, nullptr);
    ASSERT_NE(deployment->GetSetup().m_pCampaign, nullptr) << "the campaign lived on in the record";
    EXPECT_EQ(deployment->GetSetup().m_pCampaign->GetCampaignId(), 7);
    EXPECT_STREQ(deployment->GetSetup().m_strTerrainName.GetString(), "bttl_data_TerrainData_Orvik_Valley7_Grass1v1");
}

TEST_F(SingleBattleMenu, BackReturnsToTheMainMenuDeletingTheBattleCampaigns)
{
    Enter();
    ClickSprite(Menu::BACK_ID);
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_MENU);
    EXPECT_EQ(Payload(), nullptr);
    TheMenu()->Release(); // what the switch does; the leak check sees any campaign left behind
    EXPECT_EQ(TheMenu()->GetCampaigns().GetCount(), 0);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
}

TEST_F(SingleBattleMenu, ABattleWithoutItsCampaignKeepsItsDotButDoesNotStart)
{
    // The master list without campaign 7 (battle 4).
    {
        CCampaignDataList list;
        CMyFile in;
        ASSERT_TRUE(FILE_OpenById(in, FILEID_CAMPAIGN_MASTER_LIST, "rb"));
        ASSERT_TRUE(list.Read(in));
        in.Close();
        list.RemoveById(7, true);
        CMyFile out;
        ASSERT_TRUE(FILE_OpenById(out, FILEID_CAMPAIGN_MASTER_LIST, "wb"));
        ASSERT_TRUE(list.Write(out));
        out.Close();
        list.Clear(true);
    }
    Enter();
    EXPECT_EQ(TheMenu()->GetBattleCampaign(4), nullptr);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Scene()->GetSprite(Menu::PortraitId(4, k)), nullptr);
    ASSERT_NE(Scene()->GetSprite(Menu::FIRST_DOT_ID + 4), nullptr);
    ClickSprite(Menu::FIRST_DOT_ID + 4);
    EXPECT_EQ(TheMenu()->GetSelectedBattle(), 4);
    ClickSprite(Menu::START_ID);
    EXPECT_EQ(Payload(), nullptr) << "no record without a campaign";
    EXPECT_NE(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_TCTC);
    EXPECT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr) << "the player is told";
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_SMENU);
}

// Every battle's title, as the sample catalogue lays it out, stands clear of the screen's left edge and
// above its description.
TEST_F(SingleBattleMenu, EveryTitleIsClearOfTheLeftEdgeAndOfItsDescription)
{
    Enter();
    for (int i = 0; i < Menu::BATTLE_COUNT; ++i)
    {
        const CTextBlock* title = Scene()->GetTextBlock(Menu::FIRST_TITLE_ID + i);
        const CTextBlock* description = Scene()->GetTextBlock(Menu::FIRST_DESCRIPTION_ID + i);
        ASSERT_NE(title, nullptr) << i;
        ASSERT_NE(description, nullptr) << i;
        const CGameFont* font = g_FontManager.FindFont(title->m_nFont);
        ASSERT_NE(font, nullptr) << i;
        const CSize2i extent = font->GetTextExtent(title->GetText().c_str(), FONT_EXTENT_WIDEST);
        int left = title->GetX();
        if (title->m_nAlignment == TEXTBLOCK_ALIGN_CENTRE)
            left += (title->m_nWidth - extent.cx) / 2;
        else if (title->m_nAlignment == TEXTBLOCK_ALIGN_RIGHT)
            left += title->m_nWidth - extent.cx;
        EXPECT_GE(left, 10) << "title " << i;
        EXPECT_LE(left + extent.cx, 1014) << "title " << i;
        EXPECT_LE(title->GetY() + extent.cy, description->GetY()) << "title " << i;
    }
}

// Font rasterisers of other versions move glyph edges a little.
constexpr rt::GoldenTolerance SCREEN_TOLERANCE{16, 1024 * 768 / 500};

TEST_F(SingleBattleMenu, GoldenPicture)
{
    Enter();
    ClickSprite(Menu::PortraitId(0, 1));
    ASSERT_EQ(Frame(), S_OK);
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "smenu_first_battle.png", SCREEN_TOLERANCE);
}
} // namespace
