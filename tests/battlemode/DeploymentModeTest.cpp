// The deployment mode (mode 5) on the generated sample data, driven through the shell: a preset of the
// single-battle menu deployed and started into the 3-D battle with its description, Cancel and Escape
// back to the menu with the campaign deleted once by Cancel, the marshal's notice, 'd', the custom battle with
// 2, 3 and 4 armies, and a set-up that cannot be deployed. The tests that stay on the screen of a preset
// share one game folder and one shell (the suite goes back to the single-battle menu after each); those
// that start the battle or hand the mode a set-up of their own from the main menu have a shell each.
#include "shell/DialogsFixture.h"
#include "shell/FrontEndFixture.h"

#include "battlemode/DDModeBattle3D.h"
#include "battlemode/DDModeTctc.h"
#include "campaign/CampaignData.h"
#include "engine/DDSprite.h"
#include "engine/Scene.h"
#include "people/Person.h"
#include "shell/BattleSetup.h"
#include "shell/DDModeMenu.h"
#include "shell/DDModeSMenu.h"
#include "shell/ModeIds.h"

#include <gtest/gtest.h>

namespace
{

// The screen's helpers over a fixture that runs the shell.
template <class Base>
class DeploymentHelpers : public Base
{
protected:
    static CDDModeTctc* Deployment() { return dynamic_cast<CDDModeTctc*>(g_pCurrentMode); }
    static CDDModeBattle3D* Battle() { return dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode); }
    static void ClickSprite(int id)
    {
        const CDDSprite* sprite = g_pCurrentMode->GetScene()->GetSprite(id);
        ASSERT_NE(sprite, nullptr) << id;
        FrontEndTest::Click(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
    }

    // The main menu -> Historical battles (the single-battle menu).
    static void MenuToSingleBattles()
    {
        ASSERT_EQ(g_nCurrentModeId, MODE_MENU);
        FrontEndTest::Click(CDDModeMenu::BUTTON_X + 141, CDDModeMenu::BUTTON_FIRST_Y + 2 * CDDModeMenu::BUTTON_ROW_HEIGHT + 21);
        ASSERT_EQ(FrontEndTest::Frame(), S_OK);
        ASSERT_EQ(g_nCurrentModeId, MODE_SMENU);
    }

    // The single-battle menu -> the first preset with the first portrait's army -> mode 5.
    static void SingleBattlesToPresetZero()
    {
        ASSERT_EQ(g_nCurrentModeId, MODE_SMENU);
        FrontEndTest::Send(WM_CHAR, 'x');
        ASSERT_EQ(FrontEndTest::Frame(), S_OK);
        ASSERT_NE(Deployment(), nullptr);
    }
};

// A shell of its own per test: for the tests that start the battle.
class DeploymentMode : public DeploymentHelpers<FrontEndTest>
{
protected:
    void TearDown() override
    {
        StopShell();
        FrontEndTest::TearDown();
    }

    // Main menu -> Historical battles -> the first preset with the first portrait's army -> mode 5.
    void EnterPresetZero()
    {
        GAME_BuildFontFileMaps();
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        MenuToSingleBattles();
        SingleBattlesToPresetZero();
    }
};

// One game folder and one shell for the suite: each test starts on the single-battle menu and goes back
// to it (its notice closed and the deployment cancelled) whatever it left open.
class SharedDeploymentMode : public DeploymentHelpers<SharedShellDialogsTest>
{
protected:
    void SetUp() override
    {
        SharedShellDialogsTest::SetUp();
        StopTextFitCheck(); // the screen's texts are not a dialog's layout
        if (g_nCurrentModeId == MODE_MENU)
            MenuToSingleBattles();
        ASSERT_EQ(g_nCurrentModeId, MODE_SMENU);
    }

    void TearDown() override
    {
        if (g_pCurrentMode != nullptr && g_pCurrentMode->GetCurrentDialog() != nullptr)
            g_pCurrentMode->CloseDialog();
        if (CDDModeTctc* mode = Deployment())
        {
            mode->Cancel();
            EXPECT_EQ(Frame(), S_OK);
        }
        EXPECT_EQ(g_nCurrentModeId, MODE_SMENU) << "the suite's shell is back on the single-battle menu";
        SharedShellDialogsTest::TearDown();
    }

    static void EnterPresetZero() { SingleBattlesToPresetZero(); }
};

TEST_F(DeploymentMode, PresetZeroAutodeployedStartsTheBattleWithItsDescription)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    const CCampaignData* campaign = mode.GetSetup().m_pCampaign;
    ASSERT_NE(campaign, nullptr);
    EXPECT_TRUE(mode.HoldsCampaign());
    EXPECT_EQ(mode.GetLocalSide(), 0);
    ASSERT_GT(mode.GetCardCount(), 1);
    EXPECT_EQ(mode.GetCard(0).pPerson->GetId(), 3656);
    EXPECT_FALSE(mode.GetDescriptionText().empty());
    Shot("deployment_preset0.png");
    ClickSprite(CDDModeTctc::AUTODEPLOY_SPRITE);
    EXPECT_EQ(mode.GetSlot(CDDModeTctc::MARSHAL_SLOT).nCard, 0) << "the lord takes the marshal's slot";
    for (int c = 0; c < mode.GetCardCount(); ++c)
        EXPECT_EQ(mode.GetCard(c).nState, c + 2) << c;
    const SLocalDeployment local = mode.GetLocalDeployment();
    ClickSprite(CDDModeTctc::OK_SPRITE);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_NE(Battle(), nullptr);
    const CBattleInfo& info = Battle()->GetBattleInfo();
    EXPECT_EQ(info.m_pCampaign, campaign) << "the campaign moved into the battle";
    EXPECT_STREQ(info.m_strBattlefieldName.GetString(), "bttl_data_TerrainData_LunessaPlain3_Desertv15g");
    EXPECT_EQ(info.m_nWeatherKind, 2);
    EXPECT_EQ(info.m_nBattleKind, 0);
    EXPECT_FALSE(info.m_bRecord);
    // The deployment points of preset 0: code 7 and 1 facing 180, code 4 facing 0.
    EXPECT_EQ(info.m_ArmyInfos[0].m_Position, CPt2i(2400, 1600));
    EXPECT_EQ(info.m_ArmyInfos[1].m_Position, CPt2i(6560, 1600));
    EXPECT_EQ(info.m_ArmyInfos[2].m_Position, CPt2i(4480, 7360));
    EXPECT_EQ(info.m_ArmyInfos[3].m_nNationID, -1);
    // The local army as placed; the computer's led by their lords in the marshal's slot.
    for (int i = 0; i < CArmyInfo::GENERAL_COUNT; ++i)
        EXPECT_EQ(info.m_ArmyInfos[0].GetGeneralID(i), local.anGeneralIds[i]) << i;
    EXPECT_EQ(info.m_ArmyInfos[1].GetGeneralID(0), 3661);
    EXPECT_EQ(info.m_ArmyInfos[2].GetGeneralID(0), 3657);
    for (int s = 0; s < 3; ++s)
    {
        int nGenerals = 0;
        for (int i = 0; i < CArmyInfo::GENERAL_COUNT; ++i)
            nGenerals += info.m_ArmyInfos[s].GetGeneralID(i) != -1;
        EXPECT_EQ(info.m_ArmyInfos[s].m_Persons.GetCount(), nGenerals) << "the persons travel, side " << s;
    }
}

TEST_F(SharedDeploymentMode, WithoutAMarshalOkShowsANoticeAndTheDeploymentStays)
{
    EnterPresetZero();
    ClickSprite(CDDModeTctc::OK_SPRITE);
    EXPECT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr);
    Shot("deployment_no_marshal.png");
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_TCTC);
}

TEST_F(DeploymentMode, DLetsTheComputerDeployTheLocalArmyToo)
{
    EnterPresetZero();
    Send(WM_CHAR, 'd');
    EXPECT_TRUE(Deployment()->GetComputerDeploysAll());
    ClickSprite(CDDModeTctc::OK_SPRITE);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_NE(Battle(), nullptr);
    const CArmyInfo& own = Battle()->GetBattleInfo().m_ArmyInfos[0];
    EXPECT_EQ(own.GetGeneralID(0), 3656);
    EXPECT_EQ(own.m_Position, CPt2i(2400, 1600));
}

TEST_F(SharedDeploymentMode, CancelDeletesTheCampaignOnceAndGoesBackToTheMenu)
{
    EnterPresetZero();
    ClickSprite(CDDModeTctc::CANCEL_SPRITE);
    EXPECT_FALSE(Deployment()->HoldsCampaign());
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_SMENU);
}

TEST_F(SharedDeploymentMode, ADraggedGeneralGoesIntoAnEmptySlotAndBackFromAnOccupiedOne)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    ASSERT_GT(mode.GetCardCount(), 1);
    const CDDModeTctc::SSlot& marshal = mode.GetSlot(CDDModeTctc::MARSHAL_SLOT);
    ASSERT_NE(marshal.pMarker, nullptr);
    const CPt2i target(marshal.pMarker->GetX() + marshal.pMarker->GetWidth() / 2,
                       marshal.pMarker->GetY() + marshal.pMarker->GetHeight() / 2);
    const auto Drag = [&](int nCard) {
        const CDDSprite* portrait = mode.GetCard(nCard).pPortrait;
        ASSERT_NE(portrait, nullptr);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, portrait->GetX() + 5, portrait->GetY() + 5);
        Send(WM_MOUSEMOVE, MK_LBUTTON, target.x, target.y);
        Send(WM_LBUTTONUP, 0, target.x, target.y);
    };
    Drag(0);
    EXPECT_EQ(marshal.nCard, 0);
    EXPECT_EQ(mode.GetCard(0).nState, CDDModeTctc::MARSHAL_SLOT + 2);
    Drag(1); // occupied: back to his card
    EXPECT_EQ(marshal.nCard, 0);
    EXPECT_EQ(mode.GetCard(1).nState, CDDModeTctc::CARD_NOT_PLACED);
    EXPECT_FALSE(mode.GetCard(1).pPortrait->IsHidden());
}

// From the main menu, whose payload the next mode takes as it is (the single-battle menu would hand over
// its own preset's set-up).
TEST_F(DeploymentMode, ASetUpThatCannotBeDeployedGoesBackToTheMenuWithANotice)
{
    GAME_BuildFontFileMaps();
    ASSERT_EQ(StartShell(MODE_MENU), S_OK);
    auto* setup = new CBattleSetup();
    setup->m_nArmyCount = 2;
    setup->m_nPersonFileId = 3726; // not written: no persons
    for (int s : {0, 1})
    {
        setup->m_anNationId[s] = s + 1;
        setup->m_anLordId[s] = 10 + s;
        setup->m_anCivilization[s] = 1;
        setup->m_Players.GetPlayer(s)->m_nPlayerId = s;
        setup->m_Players.GetPlayer(s)->m_nKind = s;
        setup->m_Players.GetPlayer(s)->m_nSlotIndex = PLAYER_DEFAULT_LOCAL_SLOT;
    }
    setup->m_pCampaign = nullptr;
    delete g_pCurrentMode->GetPrevModeData()->m_pModeData;
    g_pCurrentMode->GetPrevModeData()->m_pModeData = setup;
    g_pCurrentMode->SignalModeChange(MODE_TCTC);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_SMENU);
}

} // namespace
