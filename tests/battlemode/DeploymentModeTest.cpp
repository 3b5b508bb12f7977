// The deployment mode (mode 5) on the generated sample data, driven through the shell: a preset of the
// single-battle menu deployed and started into the 3-D battle with its description, Cancel and Escape
// back to the menu with the campaign deleted once by Cancel, the marshal's notice, 'd', the custom battle
// with 2, 3 and 4 armies, a set-up that cannot be deployed, and the formation's editing (next/previous round
// the list, a slot's handles and its limits, the save question, saving, offering and deleting the
// player's formation, deleting the first) and the replay's name. The tests that stay on the screen of a
// preset share one game folder and one shell (the suite goes back to the single-battle menu after each);
// those that start the battle or hand the mode a set-up of their own from the main menu have a shell each.
#include "city/PersonCard.h"
#include "shell/DialogsFixture.h"
#include "shell/GameHelpers.h"
#include "shell/FrontEndFixture.h"

#include "battlemode/DDModeBattle3D.h"
#include "battlemode/DDModeTctc.h"
#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/wlib_math.h"
#include "battle/BattleRunner.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "engine/DDImageSet.h"
#include "engine/TextBlock.h"
#include "ui/Texts.h"
#include "campaign/CampaignBattleSetUp.h"
#include "campaign/CampaignData.h"
#include "engine/DDSprite.h"
#include "engine/Scene.h"
#include "people/Person.h"
#include "shell/Battle3DData.h"
#include "shell/BattleSetup.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgSaveTaticForm.h"
#include "shell/DDDlgUserInput.h"
#include "shell/DDModeMenu.h"
#include "shell/DDModeSMenu.h"
#include "shell/ModeIds.h"
#include "shell/ScreenRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The dots of a division slot in each cell (no general, a soldier, a place without one).
std::array<int, 3> DotCells(const CDDModeTctc& mode, int nSlot)
{
    std::array<int, 3> cells{};
    for (int b = 0; b < CDDModeTctc::UNIT_DOT_BATTALIONS; ++b)
        for (int u = 0; u < CDDModeTctc::UNIT_DOTS_PER_BATTALION; ++u)
            if (const CDDSprite* dot = mode.GetUnitDot(nSlot, b, u); dot && dot->GetCol() >= 0 && dot->GetCol() < 3)
                ++cells[static_cast<size_t>(dot->GetCol())];
    return cells;
}

// The soldiers the battle made for division nNumber of the army.
int BattleSoldiers(const CBattleSession& session, int nArmy, int nNumber)
{
    for (const CArmy* army : session.GetBattlefield().GetArmies())
        if (army->GetArmyId() == nArmy)
            if (CDivision* division = army->FindDivision(nNumber))
            {
                int n = 0;
                for (const CBattalion* battalion : division->GetBattalions())
                    n += battalion->GetUnits().GetSize();
                return n;
            }
    return 0;
}

// Preset 0 autodeployed and started: the description the deployment hands over (copied before the
// battle mode takes it), and the seconds around the battle's start (a menu battle is seeded from the
// clock: the seed is the second the battle started in).
struct SHandedOver
{
    CBattleInfo info; // shares the battle's persons
    uint32_t nBefore = 0, nAfter = 0;
};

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

    // Preset 0 autodeployed and started, its description kept.
    static void StartKeepingTheDescription(SHandedOver& handed)
    {
        ClickSprite(CDDModeTctc::AUTODEPLOY_SPRITE);
        ClickSprite(CDDModeTctc::OK_SPRITE);
        ASSERT_NE(g_pCurrentMode->GetPrevModeData(), nullptr);
        const auto* payload = dynamic_cast<const CBattle3DData*>(g_pCurrentMode->GetPrevModeData()->m_pModeData);
        ASSERT_NE(payload, nullptr);
        handed.info.SetEqualTo(payload->m_Info);
        handed.nBefore = static_cast<uint32_t>(std::time(nullptr));
        ASSERT_EQ(Frame(), S_OK);
        handed.nAfter = static_cast<uint32_t>(std::time(nullptr));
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
    std::array<std::array<int, 3>, CDDModeTctc::FORMATION_SLOT_COUNT> dots{};
    for (int i = 0; i < CDDModeTctc::FORMATION_SLOT_COUNT; ++i)
        dots[static_cast<size_t>(i)] = DotCells(mode, i);
    ClickSprite(CDDModeTctc::OK_SPRITE);
    ASSERT_EQ(Frame(), S_OK);
    ASSERT_NE(Battle(), nullptr);
    // The preview of every placed division showed the soldiers the battle made for it.
    for (int i = 0; i < CDDModeTctc::FORMATION_SLOT_COUNT; ++i)
    {
        const std::array<int, 3>& cells = dots[static_cast<size_t>(i)];
        if (local.anGeneralIds[i] == -1)
        {
            EXPECT_EQ(cells[CDDModeTctc::DOT_NO_GENERAL], CDDModeTctc::UNIT_DOTS_PER_SLOT) << i;
            continue;
        }
        EXPECT_EQ(cells[CDDModeTctc::DOT_NO_GENERAL], 0) << i;
        EXPECT_GT(cells[CDDModeTctc::DOT_SOLDIER], 0) << i;
        EXPECT_EQ(cells[CDDModeTctc::DOT_SOLDIER], BattleSoldiers(Battle()->GetSession(), 0, i)) << "slot " << i;
    }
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
    CDDDialog* notice = g_pCurrentMode->GetCurrentDialog();
    ASSERT_NE(notice, nullptr);
    // The notice stands over the minimap, inside the background's dark frame 6 pixels round it, and
    // its text in its box.
    const CDDSprite* minimap = Deployment()->GetScene()->GetSprite(CDDModeTctc::MINIMAP_SPRITE);
    ASSERT_NE(minimap, nullptr);
    const CRect frame(minimap->GetRect().left - 6, minimap->GetRect().top - 6, minimap->GetRect().right + 6,
                      minimap->GetRect().bottom + 6);
    const CRect box = notice->GetDialogRect();
    EXPECT_TRUE(box.left >= frame.left && box.top >= frame.top && box.right <= frame.right &&
                box.bottom <= frame.bottom)
        << rt::TextFitRect(box) << " outside " << rt::TextFitRect(frame);
    notice->BuildRenderList();
    for (const std::string& fault : rt::ScreenTextFaultsWithChildren(*notice))
        ADD_FAILURE() << fault;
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

// The selectable army formations of the mode's list, in list order.
std::vector<int32_t> SelectableIds(const CDDModeTctc& mode)
{
    std::vector<int32_t> ids;
    for (const CArmyFormation* p : mode.GetFormations().GetArmyFormations())
        if (p->IsSelectable())
            ids.push_back(p->GetId());
    return ids;
}

int PositionOf(const CDDModeTctc& mode, int32_t nId)
{
    int n = 0;
    for (const CArmyFormation* p : mode.GetFormations().GetArmyFormations())
    {
        if (p->GetId() == nId)
            return n;
        ++n;
    }
    return -1;
}

// The open save question answered (its closing handled by the mode).
void AnswerSaveQuestion(bool bYes)
{
    auto* question = dynamic_cast<CDDDlgSaveTaticForm*>(g_pCurrentMode->GetCurrentDialog());
    ASSERT_NE(question, nullptr) << "the save question is open";
    question->m_bYesChosen = bYes;
    g_pCurrentMode->CloseDialog();
}

TEST_F(SharedDeploymentMode, NextAndPreviousGoRoundTheSelectableFormations)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    const std::vector<int32_t> ids = SelectableIds(mode);
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(mode.GetFormationId(), ids.front());
    ClickSprite(CDDModeTctc::NEXT_SPRITE);
    EXPECT_EQ(mode.GetFormationId(), ids[1]);
    ClickSprite(CDDModeTctc::PREVIOUS_SPRITE);
    ClickSprite(CDDModeTctc::PREVIOUS_SPRITE);
    EXPECT_EQ(mode.GetFormationId(), ids.back()) << "from the first the previous one is the last";
    EXPECT_EQ(mode.GetCurrentFormation().GetId(), ids.back());
    ClickSprite(CDDModeTctc::NEXT_SPRITE);
    EXPECT_EQ(mode.GetFormationId(), ids.front()) << "from the last the next one is the first";
}

TEST_F(SharedDeploymentMode, ASlotIsReshapedWithItsHandlesWithinItsLimits)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    const CDDModeTctc::SSlot& slot = mode.GetSlot(2);
    ASSERT_NE(slot.pMarker, nullptr);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, slot.screenCentre.x, slot.screenCentre.y);
    ASSERT_EQ(mode.GetHandleSlot(), 2);
    Shot("deployment_slot_handles.png");
    const float fFacing = mode.GetCurrentFormation().GetSlotOrientation(2, COrientation()).GetDegrees();
    ClickSprite(CDDModeTctc::ROTATE_HANDLE_SPRITE);
    EXPECT_FLOAT_EQ(mode.GetCurrentFormation().GetSlotOrientation(2, COrientation()).GetDegrees(),
                    COrientation::FromDegrees(fFacing + 45.0f).GetDegrees());
    EXPECT_TRUE(mode.IsFormationModified());
    const int32_t nDivision = mode.GetCurrentFormation().GetSlotDivFormationId(2);
    ClickSprite(CDDModeTctc::NEXT_DIV_HANDLE_SPRITE);
    EXPECT_NE(mode.GetCurrentFormation().GetSlotDivFormationId(2), nDivision);

    // Moved by the handle: far corners of the screen stop at the limits along and across the facing.
    const CDDSprite* move = g_pCurrentMode->GetScene()->GetSprite(CDDModeTctc::MOVE_HANDLE_SPRITE);
    ASSERT_NE(move, nullptr);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, move->GetX() + 2, move->GetY() + 2);
    for (const CPt2i corner : {CPt2i(0, 0), CPt2i(1023, 767), CPt2i(0, 767), CPt2i(1023, 0)})
    {
        Send(WM_MOUSEMOVE, MK_LBUTTON, corner.x, corner.y);
        const CPt2i offset = mode.GetCurrentFormation().GetSlotPosition(2, COrientation(), 1.0f);
        EXPECT_EQ(std::abs(offset.x), CDDModeTctc::SLOT_MOVE_ACROSS_LIMIT) << corner.x << "," << corner.y;
        EXPECT_EQ(std::abs(offset.y), CDDModeTctc::SLOT_MOVE_ALONG_LIMIT) << corner.x << "," << corner.y;
    }
    Send(WM_LBUTTONUP, 0, 1023, 0);
    Send(WM_MOUSEMOVE, 0, 500, 400);
    const CPt2i kept = mode.GetCurrentFormation().GetSlotPosition(2, COrientation(), 1.0f);
    EXPECT_EQ(std::abs(kept.x), CDDModeTctc::SLOT_MOVE_ACROSS_LIMIT)
        << "the slot stays where the button came up";
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    EXPECT_EQ(mode.GetHandleSlot(), -1) << "a click elsewhere hides the handles";

    // On the last formation, an edited formation's next step asks first; no keeps the last.
    mode.SelectFormation(SelectableIds(mode).back());
    mode.RotateSlot(0);
    const int32_t nLast = mode.GetFormationId();
    const int nCount = mode.GetFormations().GetArmyFormations().GetCount();
    ClickSprite(CDDModeTctc::NEXT_SPRITE);
    AnswerSaveQuestion(false);
    EXPECT_EQ(mode.GetFormationId(), nLast);
    EXPECT_FALSE(mode.IsFormationModified());
    EXPECT_EQ(mode.GetFormations().GetArmyFormations().GetCount(), nCount) << "nothing kept";
}

TEST_F(SharedDeploymentMode, ASavedFormationFollowsItsBaseAndIsOfferedNextTime)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    const std::string path = mode.GetCustomFormationsPath();
    ASSERT_FALSE(path.empty()) << "the sample tree has a current profile";
    RemoveFile(path.c_str());
    const int32_t nBase = SelectableIds(mode)[1];
    mode.SelectFormation(nBase);
    const int32_t nNewId = mode.GetFormations().GetArmyFormations().GetMaxID() + 1;
    mode.RotateSlot(3);
    ClickSprite(CDDModeTctc::OK_SPRITE); // the edited formation: the question before the start
    AnswerSaveQuestion(true);
    EXPECT_EQ(mode.GetFormationId(), nNewId);
    EXPECT_EQ(PositionOf(mode, nNewId), PositionOf(mode, nBase) + 1);
    EXPECT_FALSE(mode.IsCustomFileMissing());
    EXPECT_EQ(mode.GetDescriptionText(), "Custom formation");
    EXPECT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr) << "the start goes on to the marshal's notice";
    g_pCurrentMode->CloseDialog();
    {
        CMyFile file;
        ASSERT_TRUE(file.Open(path.c_str(), "rb"));
        CArmyFormationList saved;
        ASSERT_TRUE(saved.Read(file));
        ASSERT_EQ(saved.GetCount(), 1);
        EXPECT_EQ(saved.GetFirst()->GetId(), nNewId);
        EXPECT_EQ(saved.GetFirst()->GetInsertAfterId(), nBase);
        saved.Clear(true);
    }

    // The next deployment offers it after its base; deleting it selects the base and empties the file.
    mode.Cancel();
    ASSERT_EQ(Frame(), S_OK);
    EnterPresetZero();
    CDDModeTctc& again = *Deployment();
    EXPECT_EQ(PositionOf(again, nNewId), PositionOf(again, nBase) + 1);
    again.SelectFormation(nNewId);
    ClickSprite(CDDModeTctc::DELETE_SPRITE);
    auto* confirm = dynamic_cast<CDDDlgConfirm*>(g_pCurrentMode->GetCurrentDialog());
    ASSERT_NE(confirm, nullptr);
    confirm->m_bConfirmed = true;
    g_pCurrentMode->CloseDialog();
    EXPECT_EQ(again.GetFormationId(), nBase);
    EXPECT_EQ(PositionOf(again, nNewId), -1);
    {
        CMyFile file;
        ASSERT_TRUE(file.Open(path.c_str(), "rb"));
        CArmyFormationList saved;
        ASSERT_TRUE(saved.Read(file));
        EXPECT_EQ(saved.GetCount(), 0);
    }
    RemoveFile(path.c_str());
}

TEST_F(SharedDeploymentMode, DeletingTheFirstFormationReloadsTheDefaults)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    const std::string path = mode.GetCustomFormationsPath();
    RemoveFile(path.c_str());
    const int nDefaults = mode.GetFormations().GetArmyFormations().GetCount();
    const int32_t nFirst = SelectableIds(mode).front();
    mode.SelectFormation(SelectableIds(mode)[1]);
    mode.RotateSlot(1);
    ClickSprite(CDDModeTctc::NEXT_SPRITE);
    AnswerSaveQuestion(true);
    ASSERT_EQ(mode.GetFormations().GetArmyFormations().GetCount(), nDefaults + 1);
    mode.SelectFormation(nFirst);
    mode.DeleteCurrentFormation();
    EXPECT_EQ(mode.GetFormationId(), nFirst);
    EXPECT_EQ(mode.GetFormations().GetArmyFormations().GetCount(), nDefaults);
    EXPECT_TRUE(mode.GetCustomFormations().GetCount() == 0 && mode.IsCustomFileMissing());
    RemoveFile(path.c_str());
}

TEST_F(SharedDeploymentMode, SlotsStayOnTheMinimapAndAPlacedGeneralUnderThePointerComesForward)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    // Preset 0's army stands 2400 from the western edge in a formation wider than that.
    const CDDSprite* minimap = g_pCurrentMode->GetScene()->GetSprite(CDDModeTctc::MINIMAP_SPRITE);
    ASSERT_NE(minimap, nullptr);
    for (int i = 0; i < CDDModeTctc::FORMATION_SLOT_COUNT; ++i)
        EXPECT_TRUE(minimap->GetRect().Contains(mode.GetSlot(i).screenCentre)) << i;

    mode.Autodeploy();
    ASSERT_GE(mode.GetCardCount(), 2);
    const CDDSprite* first = mode.GetCard(0).pIcon;
    const CDDSprite* second = mode.GetCard(1).pIcon;
    ASSERT_TRUE(first != nullptr && second != nullptr);
    Send(WM_MOUSEMOVE, 0, first->GetX() + first->GetWidth() / 2, first->GetY() + first->GetHeight() / 2);
    EXPECT_EQ(first->GetZ(), CDDModeTctc::HOVERED_ICON_Z);
    EXPECT_FLOAT_EQ(first->GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(second->GetOpacity(), 0.4f);
    EXPECT_EQ(mode.GetHoveredSlot(), CDDModeTctc::MARSHAL_SLOT);
    Send(WM_MOUSEMOVE, 0, 1010, 100);
    EXPECT_FLOAT_EQ(second->GetOpacity(), 1.0f);
    EXPECT_EQ(mode.GetHoveredSlot(), -1);
}

TEST_F(SharedDeploymentMode, ARightClickedPortraitAsksTheRegistryForThePersonCard)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    const CDDSprite* portrait = mode.GetCard(0).pPortrait;
    ASSERT_NE(portrait, nullptr);
    // The shell registers its own card; the suite's shell gets it back whatever this case asserts.
    struct SRestoreCard
    {
        ~SRestoreCard() { GAME_GetScreenRegistry().SetPersonCardMaker(&CITY_MakePersonCard); }
    } restore;
    GAME_GetScreenRegistry().SetPersonCardMaker(nullptr);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, portrait->GetX() + 5, portrait->GetY() + 5);
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr) << "no card registered: only logged";

    std::vector<SPersonCardRequest> requests;
    GAME_GetScreenRegistry().SetPersonCardMaker(
        [&](CWorldModeServices*, const SPersonCardRequest& request)
        {
            requests.push_back(request);
            return std::make_unique<CDDDialog>(request.position, DDDLG_TYPE_PERSONNEL_INFO, false);
        });
    Send(WM_RBUTTONDOWN, MK_RBUTTON, portrait->GetX() + 5, portrait->GetY() + 5);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].person, mode.GetCard(0).pPerson);
    EXPECT_EQ(requests[0].campaign, mode.GetSetup().m_pCampaign);
    EXPECT_EQ(requests[0].position, CPt2i(213, 171));
    ASSERT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr);
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog()->GetTypeId(), DDDLG_TYPE_PERSONNEL_INFO);
}

TEST_F(SharedDeploymentMode, ANameForTheReplayTurnsRecordingOnAndASecondClickOff)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    ClickSprite(CDDModeTctc::RECORD_SPRITE);
    ASSERT_NE(dynamic_cast<CDDDlgUserInput*>(g_pCurrentMode->GetCurrentDialog()), nullptr);
    for (char ch : std::string("Ford"))
        Send(WM_CHAR, static_cast<WPARAM>(ch));
    Shot("deployment_replay_name.png");
    Send(WM_CHAR, 13);
    ASSERT_EQ(Frame(), S_OK); // the dialog closes in the frame
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
    EXPECT_TRUE(mode.IsRecordOn());
    EXPECT_EQ(mode.GetReplayName(), "Ford");
    ClickSprite(CDDModeTctc::RECORD_SPRITE);
    EXPECT_FALSE(mode.IsRecordOn());
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
    EXPECT_TRUE(mode.GetLocalDeployment().strReplayName.empty());
}

// The runner's battle of the description against the battle mode's: the seed among the seconds that
// gives the mode's state at its frame, then the same state after each of nFrames frames of the mode.
void ExpectTheRunnersFrames(CDDModeBattle3D& battle, const CBattleInfo& description, uint32_t nBefore,
                            uint32_t nAfter, int nFrames)
{
    std::string strError;
    // Each runner builds from a copy of its own, which outlives it.
    std::vector<std::unique_ptr<CBattleInfo>> copies;
    std::unique_ptr<CBattleRunner> runner;
    const auto CatchUp = [&](CBattleRunner& r)
    {
        while (r.GetSession().GetBattleFrame() < battle.GetSession().GetBattleFrame())
        {
            SBattleFrameReport report;
            if (!r.RunFrame(report, strError))
                return false;
        }
        return true;
    };
    for (uint32_t nSeed = nBefore; nSeed <= nAfter && !runner; ++nSeed)
    {
        copies.push_back(std::make_unique<CBattleInfo>());
        copies.back()->SetEqualTo(description);
        auto candidate = std::make_unique<CBattleRunner>();
        ASSERT_EQ(candidate->SetUpFromDescription(*copies.back(), nSeed, strError), BATTLE_RUNNER_DONE) << strError;
        ASSERT_TRUE(CatchUp(*candidate)) << strError;
        if (candidate->GetSession().Hash() == battle.GetSession().Hash())
            runner = std::move(candidate);
    }
    ASSERT_NE(runner, nullptr) << "no seed of the seconds " << nBefore << ".." << nAfter << " gives the mode's battle";
    for (int i = 0; i < nFrames; ++i)
    {
        ASSERT_EQ(GAME_Action(), S_OK);
        ASSERT_TRUE(CatchUp(*runner)) << strError;
        ASSERT_EQ(runner->GetSession().GetBattleFrame(), battle.GetSession().GetBattleFrame());
        ASSERT_EQ(runner->GetSession().Hash(), battle.GetSession().Hash())
            << "frame " << battle.GetSession().GetBattleFrame();
    }
    EXPECT_GE(battle.GetSession().GetBattleFrame(), nFrames);
}

constexpr int RUNNER_FRAMES = 40;

// Preset 0's battle as the deployment hands it over is the runner's battle of the same description: the
// same state after the set-up and after every frame. The runner builds from the description itself, its
// persons and the campaign it names (the campaign the battle mode took).
TEST_F(DeploymentMode, PresetZerosBattleIsTheRunnersBattleOfItsDescription)
{
    EnterPresetZero();
    SHandedOver handed;
    StartKeepingTheDescription(handed);
    CDDModeBattle3D* battle = Battle();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(battle->GetBattleInfo().m_pCampaign, nullptr);
    handed.info.m_pCampaign = battle->GetBattleInfo().m_pCampaign;
    ExpectTheRunnersFrames(*battle, handed.info, handed.nBefore, handed.nAfter, RUNNER_FRAMES);
}

// The same description written with the description's writer and read as the runner's --description
// reads it: the record names the preset's campaign, whose cities are the generals' base cities (they
// name and shape the sub-commanders the battle makes), and the reader's side binds it again.
TEST_F(DeploymentMode, PresetZerosBattleIsTheRunnersBattleOfItsWrittenDescription)
{
    EnterPresetZero();
    SHandedOver handed;
    StartKeepingTheDescription(handed);
    CDDModeBattle3D* battle = Battle();
    ASSERT_NE(battle, nullptr);
    const char* const pszPath = "preset0_description.bdi";
    {
        CMyFile file;
        ASSERT_TRUE(file.Open(pszPath, "wb"));
        ASSERT_TRUE(handed.info.Write(file));
        file.Close();
    }
    std::unique_ptr<CCampaignData> campaign; // outlives the persons read
    CBattleInfo described;
    struct SPersons
    {
        CBattleInfo& info;
        ~SPersons() { info.ClearArmyPersons(); }
    } persons{described};
    std::string strError;
    ASSERT_EQ(CBattleRunner::ReadDescription(pszPath, described, strError), BATTLE_RUNNER_DONE) << strError;
    RemoveFile(pszPath);
    EXPECT_EQ(described.m_nVersion, CBattleInfo::CAMPAIGN_RECORD_VERSION);
    ASSERT_NE(battle->GetBattleInfo().m_pCampaign, nullptr);
    EXPECT_EQ(described.m_nMenuCampaignId, battle->GetBattleInfo().m_pCampaign->GetCampaignId());
    ASSERT_TRUE(CAMPAIGN_BindDescriptionCampaign(described, campaign, strError)) << strError;
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(described.m_pCampaign, campaign.get());
    ExpectTheRunnersFrames(*battle, described, handed.nBefore, handed.nAfter, RUNNER_FRAMES);
}

// The unit dots: every place of every division slot drawn on the minimap, grey until a general is
// placed; then the places of the soldiers his division will have and those it will not; grey again when
// he leaves. The preview's army draws in a set of its own.
TEST_F(SharedDeploymentMode, UnitDotsShowEachSlotsPlacesAndAPlacedDivisionsSoldiers)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    const CDDSprite* minimap = g_pCurrentMode->GetScene()->GetSprite(CDDModeTctc::MINIMAP_SPRITE);
    ASSERT_NE(minimap, nullptr);
    for (int i = 0; i < CDDModeTctc::FORMATION_SLOT_COUNT; ++i)
    {
        EXPECT_EQ(DotCells(mode, i)[CDDModeTctc::DOT_NO_GENERAL], CDDModeTctc::UNIT_DOTS_PER_SLOT) << i;
        for (int b = 0; b < CDDModeTctc::UNIT_DOT_BATTALIONS; ++b)
            for (int u = 0; u < CDDModeTctc::UNIT_DOTS_PER_BATTALION; ++u)
            {
                const CDDSprite* dot = mode.GetUnitDot(i, b, u);
                ASSERT_NE(dot, nullptr);
                if (!dot->IsHidden())
                {
                    EXPECT_TRUE(minimap->GetRect().Contains(
                        CPt2i(dot->GetX() + dot->GetWidth() / 2, dot->GetY() + dot->GetHeight() / 2)))
                        << i;
                }
            }
    }
    // The marshal's division stands about its marker (the slot's point), under it.
    const CDDModeTctc::SSlot& marshal = mode.GetSlot(CDDModeTctc::MARSHAL_SLOT);
    long nSumX = 0, nSumY = 0, nShown = 0;
    for (int b = 0; b < CDDModeTctc::UNIT_DOT_BATTALIONS; ++b)
        for (int u = 0; u < CDDModeTctc::UNIT_DOTS_PER_BATTALION; ++u)
            if (const CDDSprite* dot = mode.GetUnitDot(CDDModeTctc::MARSHAL_SLOT, b, u); !dot->IsHidden())
            {
                nSumX += dot->GetX() + dot->GetWidth() / 2;
                nSumY += dot->GetY() + dot->GetHeight() / 2;
                ++nShown;
                EXPECT_LT(dot->GetZ(), marshal.pMarker->GetZ());
            }
    ASSERT_GT(nShown, 0);
    EXPECT_NEAR(static_cast<double>(nSumX) / nShown, marshal.screenCentre.x, 20.0);
    EXPECT_NEAR(static_cast<double>(nSumY) / nShown, marshal.screenCentre.y, 20.0);

    const uint32_t nDraws = WLIB_GetCurrentRandomStreams().nCount;
    ASSERT_TRUE(mode.PlaceGeneral(0, CDDModeTctc::MARSHAL_SLOT));
    EXPECT_EQ(WLIB_GetCurrentRandomStreams().nCount, nDraws) << "the preview draws in a set of its own";
    const std::array<int, 3> placed = DotCells(mode, CDDModeTctc::MARSHAL_SLOT);
    EXPECT_EQ(placed[CDDModeTctc::DOT_NO_GENERAL], 0);
    EXPECT_GT(placed[CDDModeTctc::DOT_SOLDIER], 0);
    EXPECT_EQ(placed[CDDModeTctc::DOT_SOLDIER] + placed[CDDModeTctc::DOT_NO_SOLDIER], CDDModeTctc::UNIT_DOTS_PER_SLOT);
    EXPECT_EQ(DotCells(mode, 1)[CDDModeTctc::DOT_NO_GENERAL], CDDModeTctc::UNIT_DOTS_PER_SLOT) << "another slot";
    mode.EmptySlot(CDDModeTctc::MARSHAL_SLOT);
    EXPECT_EQ(DotCells(mode, CDDModeTctc::MARSHAL_SLOT)[CDDModeTctc::DOT_NO_GENERAL], CDDModeTctc::UNIT_DOTS_PER_SLOT);
}

// The detachment markers keep their direction to the army whichever way it faces: for east the
// ambushes come from the flanks and the rear, the strike groups from either side ahead, the delay marks
// point forward; the whole picture turns with the army.
TEST(DeploymentDetachmentMarkers, PointTheirWayForEveryFacing)
{
    using M = CDDModeTctc;
    struct SCase
    {
        float fDegrees;
        int nSlot;
        int nDirection;
    };
    const SCase cases[] = {
        {90, 12, M::DIRECTION_DOWN},  {90, 13, M::DIRECTION_RIGHT}, {90, 16, M::DIRECTION_UP},
        {90, 17, M::DIRECTION_DOWN},  {90, 20, M::DIRECTION_UP},    {90, 23, M::DIRECTION_RIGHT},
        {270, 13, M::DIRECTION_LEFT}, {270, 23, M::DIRECTION_LEFT}, {270, 12, M::DIRECTION_UP},
        {180, 13, M::DIRECTION_DOWN}, {180, 24, M::DIRECTION_DOWN}, {180, 12, M::DIRECTION_LEFT},
        {0, 13, M::DIRECTION_UP},     {0, 23, M::DIRECTION_UP},     {0, 17, M::DIRECTION_RIGHT},
        {90, 11, -1},                 {90, 25, -1},
    };
    for (const SCase& c : cases)
    {
        COrientation facing;
        facing.SetDegrees(c.fDegrees);
        EXPECT_EQ(M::DetachmentDirection(c.nSlot, facing), c.nDirection) << c.fDegrees << " " << c.nSlot;
    }
}

// The markers' places: the east table as it stands; the other facings turn it about the minimap's
// centre (a quarter turn clockwise per step from east); facing 0 moves the rear ambushes 25 pixels and
// the rear corners' 30 further down, clear of the army's rear slots. The faded arrows point at the army.
TEST(DeploymentDetachmentMarkers, StandWhereTheTableAndTheTurnPutThem)
{
    using M = CDDModeTctc;
    const CPt2i centre(500, 368);
    struct SCase
    {
        float fDegrees;
        int nSlot;
        CPt2i at;
    };
    const SCase cases[] = {
        {90, 12, {224, 45}},   {90, 14, {202, 350}}, {90, 19, {725, 45}},   {90, 24, {406, 711}},
        {270, 13, {798, 513}}, {180, 13, {645, 70}}, {180, 12, {823, 92}},  {0, 17, {177, 63}},
        {0, 13, {355, 691}},   {0, 15, {623, 691}},  {0, 12, {177, 674}},   {0, 16, {843, 674}},
        {0, 23, {177, 462}},   {90, 11, {-1000, -1000}},
    };
    for (const SCase& c : cases)
    {
        COrientation facing;
        facing.SetDegrees(c.fDegrees);
        EXPECT_EQ(M::DetachmentPoint(c.nSlot, facing, centre), c.at) << c.fDegrees << " " << c.nSlot;
    }
    for (const auto& [fDegrees, nDirection] : {std::pair{90.0f, M::DIRECTION_LEFT}, std::pair{270.0f, M::DIRECTION_RIGHT},
                                                std::pair{180.0f, M::DIRECTION_UP}, std::pair{0.0f, M::DIRECTION_DOWN}})
    {
        COrientation facing;
        facing.SetDegrees(fDegrees);
        for (int n = 0; n < M::FADED_ARROW_COUNT; ++n)
            EXPECT_EQ(M::FadedArrowDirection(n, facing), nDirection) << fDegrees;
    }
    EXPECT_EQ(M::FadedArrowDirection(M::FADED_ARROW_COUNT, COrientation()), -1);
}

// The faded arrows stand on the edge in front of the army, mirroring the rear ambushes, in the faded
// picture of their direction; a general dropped on one goes back to his card.
TEST_F(SharedDeploymentMode, FadedArrowsMarkTheFrontEdgeAndTakeNoGeneral)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    const COrientation& facing = mode.GetSetup().m_aFacing[mode.GetLocalSide()];
    const CDDSprite* minimap = g_pCurrentMode->GetScene()->GetSprite(CDDModeTctc::MINIMAP_SPRITE);
    ASSERT_NE(minimap, nullptr);
    const CPt2i centre(minimap->GetX() + minimap->GetWidth() / 2, minimap->GetY() + minimap->GetHeight() / 2);
    for (int n = 0; n < CDDModeTctc::FADED_ARROW_COUNT; ++n)
    {
        const CDDSprite* faded = mode.GetFadedArrow(n);
        ASSERT_NE(faded, nullptr) << n;
        EXPECT_FALSE(faded->IsHidden());
        ASSERT_NE(faded->GetImageSet(), nullptr);
        EXPECT_EQ(faded->GetImageSet()->GetID(),
                  CDDModeTctc::FADED_ARROW_IMAGE_SET_FIRST + CDDModeTctc::FadedArrowDirection(n, facing));
        ASSERT_NE(faded->GetImageSet()->GetImage(), nullptr);
        EXPECT_GT(faded->GetImageSet()->GetImage()->GetWidth(), 4) << "the sample picture";
        const CPt2i at(faded->GetX() + faded->GetWidth() / 2, faded->GetY() + faded->GetHeight() / 2);
        // Mirrored across the line through the centre square to the army's facing.
        const CPt2i rear = mode.GetSlot(13 + n).screenCentre;
        const bool bEastOrWest = static_cast<int>(facing.GetDegrees() / 90.0f + 0.5f) % 2 == 1;
        EXPECT_NEAR(bEastOrWest ? at.x + rear.x : at.y + rear.y, bEastOrWest ? 2 * centre.x : 2 * centre.y, 2) << n;
        EXPECT_NEAR(bEastOrWest ? at.y : at.x, bEastOrWest ? rear.y : rear.x, 2) << n;
    }
    // A general dropped on a faded arrow goes back to his card.
    const CDDSprite* faded = mode.GetFadedArrow(1);
    const CDDSprite* portrait = mode.GetCard(0).pPortrait;
    ASSERT_NE(portrait, nullptr);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, portrait->GetX() + 5, portrait->GetY() + 5);
    Send(WM_MOUSEMOVE, MK_LBUTTON, faded->GetX() + faded->GetWidth() / 2, faded->GetY() + faded->GetHeight() / 2);
    Send(WM_LBUTTONUP, 0, faded->GetX() + faded->GetWidth() / 2, faded->GetY() + faded->GetHeight() / 2);
    EXPECT_EQ(mode.GetCard(0).nState, 0);
    EXPECT_FALSE(portrait->IsHidden());
}

// Each card shows its general's job, status and division type on the portrait, stars only with a
// rank, a family icon only for the ruler's family; the small icon carries the same, shown while the
// pointer rests on the placed general.
TEST_F(SharedDeploymentMode, CardsCarryTheirGeneralsDecorations)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    using M = CDDModeTctc;
    for (int c = 0; c < mode.GetCardCount(); ++c)
    {
        const CPerson* person = mode.GetCard(c).pPerson;
        ASSERT_NE(person, nullptr);
        const CDDSprite* job = mode.GetCardDecoration(c, false, M::DECORATION_JOB);
        ASSERT_NE(job, nullptr) << c;
        EXPECT_EQ(job->GetCol(), GAME_GetJobIconIndex(person->GetJob())) << c;
        EXPECT_FALSE(job->IsHidden()) << c;
        EXPECT_NE(mode.GetCardDecoration(c, false, M::DECORATION_STATUS), nullptr) << c;
        EXPECT_EQ(mode.GetCardDecoration(c, false, M::DECORATION_DIVISION) != nullptr, person->GetUnitType() != -1) << c;
        const int32_t nRank = const_cast<CPerson*>(person)->GetReward().m_nMilitaryRank;
        const CDDSprite* stars = mode.GetCardDecoration(c, false, M::DECORATION_STARS);
        ASSERT_EQ(stars != nullptr, nRank > 0) << c;
        if (stars)
        {
            EXPECT_EQ(stars->GetRow(), std::min(nRank, 5) - 1) << c;
        }
        const int nFamily = GAME_GetFamilyIconIndex(const_cast<CPerson*>(person));
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(mode.GetCardDecoration(c, false, M::DECORATION_RULER + f) != nullptr, f == nFamily) << c;
        const CDDSprite* smallJob = mode.GetCardDecoration(c, true, M::DECORATION_JOB);
        ASSERT_NE(smallJob, nullptr) << c;
        EXPECT_TRUE(smallJob->IsHidden()) << c;
    }
    // The lord rules his nation in the sample presets' data or not: either way his card says so.
    ASSERT_TRUE(mode.PlaceGeneral(0, M::MARSHAL_SLOT));
    const CDDSprite* icon = mode.GetCard(0).pIcon;
    ASSERT_NE(icon, nullptr);
    const CDDSprite* smallJob = mode.GetCardDecoration(0, true, M::DECORATION_JOB);
    EXPECT_TRUE(smallJob->IsHidden()) << "only while the pointer rests on the icon";
    Send(WM_MOUSEMOVE, 0, icon->GetX() + icon->GetWidth() / 2, icon->GetY() + icon->GetHeight() / 2);
    EXPECT_FALSE(smallJob->IsHidden());
    Send(WM_MOUSEMOVE, 0, 5, 760);
    EXPECT_TRUE(smallJob->IsHidden());
}

// Each card's general is named under it, apart from every other card of the army, in the light name font
// and below everything the card draws (the portrait's frame and its decorations), so that nothing covers
// the name.
TEST_F(SharedDeploymentMode, EveryCardShowsItsGeneralsOwnNameUncovered)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    using M = CDDModeTctc;
    std::set<std::u16string> names;
    for (int c = 0; c < mode.GetCardCount(); ++c)
    {
        SCOPED_TRACE(c);
        CPerson* person = mode.GetCard(c).pPerson;
        const CDDSprite* portrait = mode.GetCard(c).pPortrait;
        ASSERT_NE(person, nullptr);
        ASSERT_NE(portrait, nullptr);
        const CTextBlock* name = portrait->GetTextBlock();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetText(), person->GetShortName());
        EXPECT_TRUE(names.insert(name->GetText()).second) << "a name two cards show";
        EXPECT_EQ(name->m_nFont, M::CARD_NAME_FONT);
        const int nTop = portrait->GetY() + name->m_nY;
        EXPECT_GE(nTop, portrait->GetY() + portrait->GetHeight());
        for (int d = 0; d < M::DECORATION_COUNT; ++d)
        {
            const CDDSprite* decoration = mode.GetCardDecoration(c, false, d);
            if (decoration && !decoration->IsHidden())
            {
                EXPECT_GE(nTop, decoration->GetY() + decoration->GetHeight()) << "decoration " << d;
            }
        }
    }
    EXPECT_GE(names.size(), 4u) << "the preset's army has several generals";
}

// Each detachment marker shows the sample picture of its direction (arrow or delay mark); the slot
// markers, the detachments, the buttons and the editing handles carry their tooltips with the sample
// catalogue's texts; the pointer over the record button makes its tooltip the one shown.
TEST_F(SharedDeploymentMode, DetachmentPicturesAndTooltipsOfTheControls)
{
    EnterPresetZero();
    CDDModeTctc& mode = *Deployment();
    const COrientation& facing = mode.GetSetup().m_aFacing[mode.GetLocalSide()];
    for (int i = CDDModeTctc::FORMATION_SLOT_COUNT; i < CDDModeTctc::SLOT_COUNT; ++i)
    {
        const CDDImageSet* set = mode.GetSlot(i).pMarker->GetImageSet();
        ASSERT_NE(set, nullptr) << i;
        const int nFirst = i >= DEPLOYMENT_DELAY_INDEX ? CDDModeTctc::DELAY_IMAGE_SET_FIRST : CDDModeTctc::ARROW_IMAGE_SET_FIRST;
        EXPECT_EQ(set->GetID(), nFirst + CDDModeTctc::DetachmentDirection(i, facing)) << i;
        ASSERT_NE(set->GetImage(), nullptr);
        EXPECT_GT(set->GetImage()->GetWidth(), 4) << "the sample picture, not the missing picture's stand-in, " << i;
    }
    const CDDSprite* dot = mode.GetUnitDot(0, 0, 0);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->GetImageSet()->GetColumns(), 3);
    EXPECT_GT(dot->GetImageSet()->GetImage()->GetWidth(), 4);

    const CDDScene& scene = *g_pCurrentMode->GetScene();
    const std::vector<std::pair<const CDDSprite*, const char*>> tips = {
        {mode.GetSlot(0).pMarker, CDDModeTctc::TOOLTIP_MARSHAL_SLOT},
        {mode.GetSlot(7).pMarker, CDDModeTctc::TOOLTIP_RESERVE_SLOT},
        {mode.GetSlot(11).pMarker, CDDModeTctc::TOOLTIP_RESERVE_SLOT},
        {mode.GetSlot(12).pMarker, CDDModeTctc::TOOLTIP_AMBUSH},
        {mode.GetSlot(16).pMarker, CDDModeTctc::TOOLTIP_AMBUSH},
        {mode.GetSlot(17).pMarker, CDDModeTctc::TOOLTIP_STRIKE},
        {mode.GetSlot(22).pMarker, CDDModeTctc::TOOLTIP_STRIKE},
        {mode.GetSlot(23).pMarker, CDDModeTctc::TOOLTIP_DELAY},
        {mode.GetSlot(24).pMarker, CDDModeTctc::TOOLTIP_DELAY},
        {scene.GetSprite(CDDModeTctc::RECORD_SPRITE), CDDModeTctc::TOOLTIP_RECORD},
        {scene.GetSprite(CDDModeTctc::NEXT_SPRITE), CDDModeTctc::TOOLTIP_CHANGE_FORMATION},
        {scene.GetSprite(CDDModeTctc::PREVIOUS_SPRITE), CDDModeTctc::TOOLTIP_CHANGE_FORMATION},
        {scene.GetSprite(CDDModeTctc::DELETE_SPRITE), CDDModeTctc::TOOLTIP_DELETE_FORMATION},
        {scene.GetSprite(CDDModeTctc::ROTATE_HANDLE_SPRITE), CDDModeTctc::TOOLTIP_ROTATE_HANDLE},
        {scene.GetSprite(CDDModeTctc::MOVE_HANDLE_SPRITE), CDDModeTctc::TOOLTIP_MOVE_HANDLE},
        {scene.GetSprite(CDDModeTctc::NEXT_DIV_HANDLE_SPRITE), CDDModeTctc::TOOLTIP_DIV_HANDLE},
        {scene.GetSprite(CDDModeTctc::PREVIOUS_DIV_HANDLE_SPRITE), CDDModeTctc::TOOLTIP_DIV_HANDLE},
    };
    for (const auto& [sprite, key] : tips)
    {
        ASSERT_NE(sprite, nullptr) << key;
        ASSERT_NE(sprite->GetToolTip(), nullptr) << key;
        ASSERT_NE(sprite->GetToolTip()->GetTextBlock(), nullptr) << key;
        const std::u16string text = UI_GetLocalText(key);
        EXPECT_EQ(sprite->GetToolTip()->GetTextBlock()->GetText(), text) << key;
        EXPECT_TRUE(text.size() > 5 && text.rfind(u"Text ", 0) != 0) << key << ": a text of the sample catalogue";
    }
    EXPECT_EQ(mode.GetSlot(1).pMarker->GetToolTip(), nullptr) << "a line division's slot has none";

    const CDDSprite* record = scene.GetSprite(CDDModeTctc::RECORD_SPRITE);
    Send(WM_MOUSEMOVE, 0, record->GetX() + record->GetWidth() / 2, record->GetY() + record->GetHeight() / 2);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_pCurrentMode->GetScene()->GetToolTip(), record->GetToolTip());
}

} // namespace
