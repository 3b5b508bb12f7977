// The 3-D battle mode headless (headless back end, the session's null view) on the sample description
// of two computer armies: its frames are the runner's frame for frame; popups one at a time; the end
// and the campaign's one move to the after-battle record; a battle without armies ends at once.
#include "battlemode/SuiteTreeFixture.h"

#include "army/Army.h"
#include "army/ArmyList.h"
#include "army/PopupMessageData.h"
#include "battle/BattleJournal.h"
#include "battle/BattleRunner.h"
#include "battle/BattleSetupData.h"
#include "battle/Order.h"
#include "battle/Battlefield.h"
#include "battlemode/AfterBattleModeData.h"
#include "battlemode/BattleChat.h"
#include "battlemode/BattleNetPass.h"
#include "battlemode/DDModeBattle3D.h"
#include "battlemode/ModeAgainstGuest.h"
#include "battlemode/PlayerOrderRoute.h"
#include "campaign/CampaignData.h"
#include "command/Division.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "engine/DDDialog.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/Battle3DData.h"
#include "shell/BattleSetup.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgOptions.h"
#include "shell/DPlayManager.h"
#include "shell/gamedefs.h"
#include "ui/DlgBattlePopup.h"
#include "shell/MultiSession.h"
#include "shell/ModeIds.h"
#include "netplay/Lockstep.h"
#include "netplay/NetMessages.h"
#include "platform/dpnet.h"
#include "support/MemoryPeerNet.h"
#include "support/CapturedLog.h"
#include "support/DialogPicture.h"
#include "support/NetworkTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t SEED = 1;
constexpr int FRAMES = 30;

class Battle3DModeTest : public SuiteTreeTest
{
protected:
    static constexpr const char* COMPUTER = "two_computer_armies";
    static constexpr const char* HUMAN = "human_with_orders";

    static void ReadDescription(CBattleInfo& info, const char* pszName = COMPUTER)
    {
        std::string strError;
        ASSERT_EQ(CBattleRunner::ReadDescription(std::string(VELLGARD_FIXTURES) + "/battle/" + pszName + ".bdi",
                                                 info, strError),
                  BATTLE_RUNNER_DONE)
            << strError;
    }
    // The description's scripted orders (its ".ord" beside it).
    static void ReadOrders(COrderInformationList& orders, const char* pszName)
    {
        std::string strError;
        ASSERT_EQ(CBattleRunner::ReadPlayerOrders(std::string(VELLGARD_FIXTURES) + "/battle/" + pszName + ".ord",
                                                  orders, strError),
                  BATTLE_RUNNER_DONE)
            << strError;
    }
    // The runner's state hashes of the description with seed SEED (and its scripted orders when bOrders):
    // after the set-up and after each of nFrames frames.
    static std::vector<uint64_t> RunnerHashes(const char* pszName, bool bOrders, int nFrames)
    {
        std::vector<uint64_t> hashes;
        CBattleInfo info;
        ReadDescription(info, pszName);
        struct SPersons
        {
            CBattleInfo& info;
            ~SPersons() { info.ClearArmyPersons(); }
        } persons{info};
        CBattleRunner runner; // ends before the persons
        if (bOrders)
        {
            COrderInformationList orders;
            ReadOrders(orders, pszName);
            runner.SetPlayerOrders(orders);
        }
        std::string strError;
        EXPECT_EQ(runner.SetUpFromDescription(info, SEED, strError), BATTLE_RUNNER_DONE) << strError;
        hashes.push_back(runner.GetSession().Hash());
        for (int i = 0; i < nFrames; ++i)
        {
            SBattleFrameReport report;
            if (!runner.RunFrame(report, strError))
            {
                ADD_FAILURE() << strError;
                break;
            }
            hashes.push_back(runner.GetSession().Hash());
        }
        return hashes;
    }
    void TearDown() override
    {
        StopShell();
        m_Persons.ClearArmyPersons();
        SuiteTreeTest::TearDown();
    }

    // The shell with mode 4 first, its payload the description (seeded with SEED); with bCampaign in a
    // campaign, which owns the description's persons as a campaign owns those of its battles (else the
    // test owns them, deleted after the shell).
    CDDModeBattle3D* StartBattle(bool bCampaign, const char* pszName = COMPUTER, bool bOrders = false,
                                 const std::function<void(CBattle3DData&)>& edit = nullptr)
    {
        auto* payload = new CBattle3DData();
        ReadDescription(payload->m_Info, pszName);
        if (bOrders)
            ReadOrders(payload->m_ScriptedOrders, pszName);
        if (edit)
            edit(*payload);
        if (bCampaign)
        {
            m_pCampaign = new CCampaignData(5);
            for (CArmyInfo& army : payload->m_Info.m_ArmyInfos)
                for (CPerson* person : army.m_Persons)
                    m_pCampaign->GetPersons().AddTail(person);
            payload->m_Info.m_pCampaign = m_pCampaign;
        }
        else
            m_Persons.SetEqualTo(payload->m_Info);
        payload->m_bHasSeed = true;
        payload->m_nSeed = SEED;
        return StartWith(payload);
    }
    // The shell with mode 4 first, the payload given.
    static CDDModeBattle3D* StartWith(CModeData* payload)
    {
        EXPECT_EQ(StartShellWith(payload, MODE_BATTLE3D), S_OK);
        EXPECT_EQ(g_nCurrentModeId, MODE_BATTLE3D);
        return dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
    }

    CCampaignData* m_pCampaign = nullptr; // the battle's
    CBattleInfo m_Persons; // the persons of a battle outside a campaign
};

TEST_F(Battle3DModeTest, RunsTheRunnersFramesAndShowsPopupsOneAtATime)
{
    // The runner's hashes of the same description and seed.
    const std::vector<uint64_t> expected = RunnerHashes(COMPUTER, false, FRAMES);
    ASSERT_EQ(expected.size(), static_cast<size_t>(FRAMES + 1));

    CDDModeBattle3D* mode = StartBattle(false);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetLocalArmy(), -1);
    EXPECT_FALSE(mode->HoldsCampaign());
    EXPECT_EQ(mode->GetCurrentDialog(), nullptr) << "the loading screen closes after the set-up";
    EXPECT_EQ(mode->GetSession().Hash(), expected[0]) << "after the set-up";
    for (int i = 1; i <= FRAMES; ++i)
    {
        ASSERT_EQ(GAME_Action(), S_OK);
        ASSERT_EQ(mode->GetSession().GetBattleFrame(), i);
        ASSERT_EQ(mode->GetSession().Hash(), expected[i]) << "frame " << i;
    }

    // Popups: two due now and one due later, shown one at a time, each for 7,000 ms; type 36 is an
    // empty popup; the battle runs on under them.
    CArmy* army = *mode->GetSession().GetBattlefield().GetArmies().begin();
    army->GetPopupMessages().Add(new CPopupMessageData(3, -3, 0, -1));
    army->GetPopupMessages().Add(new CPopupMessageData(CDDModeBattle3D::POPUP_INVALID, -3, 0, -1));
    army->GetPopupMessages().Add(new CPopupMessageData(4, -3, 100000, -1));
    ASSERT_EQ(GAME_Action(), S_OK);
    CDDDialog* first = mode->GetCurrentDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetTextBlock(10), nullptr);
    Shot("battle3d-popup.png"); // with VELLGARD_SHOTS: one more pass, drawn and saved
    const size_t waiting = mode->GetWaitingPopupCount(); // ours and any the set-up queued for later
    ASSERT_GE(waiting, 2u);
    const int32_t frame = mode->GetSession().GetBattleFrame();
    m_Clock.Advance(CDDModeBattle3D::POPUP_MS);
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(mode->GetCurrentDialog(), first) << "open for 7,000 ms";
    EXPECT_EQ(mode->GetSession().GetBattleFrame(), frame + 1) << "the battle runs on under a popup";
    m_Clock.Advance(1);
    ASSERT_EQ(GAME_Action(), S_OK);
    CDDDialog* second = mode->GetCurrentDialog();
    ASSERT_NE(second, nullptr) << "the next due popup follows";
    EXPECT_EQ(second->GetTextBlock(10), nullptr) << "type 36 has no text";
    m_Clock.Advance(CDDModeBattle3D::POPUP_MS + 1);
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(mode->GetCurrentDialog(), nullptr) << "the third is not due";
    EXPECT_EQ(mode->GetWaitingPopupCount(), waiting - 1);

    // The speed: 1..10 frames per pass.
    for (const auto& [nAsked, nRun] : {std::pair{10, 10}, std::pair{11, 10}, std::pair{0, 1}})
    {
        mode->SetFramesPerCall(nAsked);
        const int32_t before = mode->GetSession().GetBattleFrame();
        ASSERT_EQ(GAME_Action(), S_OK);
        EXPECT_EQ(mode->GetSession().GetBattleFrame(), before + nRun) << nAsked;
    }
}

// The human army's description with its scripted orders (divisions 1 and 2 sent east at frames 30 and
// 31, the whole army advancing at frame 400): the mode gives them as the runner does and runs its frames,
// frame for frame, past the last order.
TEST_F(Battle3DModeTest, TheHumanDescriptionWithScriptedOrdersRunsTheRunnersFrames)
{
    constexpr int ORDER_FRAMES = 410;
    const std::vector<uint64_t> expected = RunnerHashes(HUMAN, true, ORDER_FRAMES);
    ASSERT_EQ(expected.size(), static_cast<size_t>(ORDER_FRAMES + 1));
    CDDModeBattle3D* mode = StartBattle(false, HUMAN, true);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetLocalArmy(), 0);
    EXPECT_EQ(mode->GetSession().Hash(), expected[0]) << "after the set-up";
    for (int i = 1; i <= ORDER_FRAMES; ++i)
    {
        ASSERT_EQ(GAME_Action(), S_OK);
        ASSERT_EQ(mode->GetSession().GetBattleFrame(), i);
        ASSERT_EQ(mode->GetSession().Hash(), expected[i]) << "frame " << i;
    }
    // Every scripted order ran, each in its start frame.
    const CBattleJournal& journal = mode->GetSession().GetJournal();
    ASSERT_EQ(journal.GetCount(), 3);
    for (const CBattleJournal::SEntry& e : journal)
        EXPECT_EQ(e.nRunFrame, e.pEntry->m_nStartFrame);
    EXPECT_EQ(journal.GetAt(2).nRunFrame, 400);
}

// The player-order feedback: the army orders of types 13..17 (an ally's requests) that reach the local
// army are acknowledged by popups 37..41, in the order they ran, one at a time for 7,000 ms each; the
// same orders to another army show nothing. The popups are the mode's: the battle is the runner's.
TEST_F(Battle3DModeTest, PlayerOrdersToTheLocalArmyAreAcknowledgedByPopups)
{
    struct SGiven
    {
        int32_t nArmy;
        int32_t nType;
        int32_t nStartFrame;
    };
    const SGiven given[] = {{0, 13, 3}, {0, 17, 3}, {1, 15, 3}, {0, 16, 4}, {0, 12, 4}, {0, 18, 4}, {0, 7, 4}};
    const int32_t shown[] = {37, 41, 40};
    const auto script = [&](COrderInformationList& orders)
    {
        for (const SGiven& g : given)
        {
            auto* pEntry = new COrderInformation();
            pEntry->m_nArmyId = g.nArmy;
            pEntry->m_nDivision = -1;
            pEntry->m_nStartFrame = g.nStartFrame;
            auto* pOrder = new COrder(g.nType, CPt2i(4480, 4480), -1, COrientation::FromDegrees(90.0f));
            pOrder->SetArmyOrder(true);
            pEntry->SetOrder(pOrder);
            orders.InsertSorted(pEntry);
        }
    };
    CDDModeBattle3D* mode = StartBattle(false, HUMAN, false, [&](CBattle3DData& d) { script(d.m_ScriptedOrders); });
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->GetLocalArmy(), 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(GAME_Action(), S_OK);
    ASSERT_EQ(mode->GetSession().GetBattleFrame(), 4);
    ASSERT_NE(g_pLocalTextManager, nullptr);
    for (const int32_t nPopup : shown)
    {
        ASSERT_EQ(GAME_Action(), S_OK);
        const CDDDialog* dialog = mode->GetCurrentDialog();
        ASSERT_NE(dialog, nullptr) << nPopup;
        const CTextBlock* text = dialog->GetTextBlock(10);
        ASSERT_NE(text, nullptr) << nPopup;
        EXPECT_EQ(text->GetText(), g_pLocalTextManager->GetTextBlock(CDDModeBattle3D::PopupTextId(nPopup))->GetText())
            << nPopup;
        if (nPopup == shown[0])
            Shot("battle3d-order-popup.png"); // with VELLGARD_SHOTS: one more pass, drawn and saved
        m_Clock.Advance(CDDModeBattle3D::POPUP_MS + 1);
    }
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(mode->GetCurrentDialog(), nullptr);
    EXPECT_EQ(mode->GetWaitingPopupCount(), 0u);

    // The battle itself is the runner's with the same script: the feedback is no part of it.
    CBattleInfo info;
    ReadDescription(info, HUMAN);
    struct SPersons
    {
        CBattleInfo& info;
        ~SPersons() { info.ClearArmyPersons(); }
    } persons{info};
    CBattleRunner runner;
    COrderInformationList orders;
    script(orders);
    runner.SetPlayerOrders(orders);
    std::string strError;
    ASSERT_EQ(runner.SetUpFromDescription(info, SEED, strError), BATTLE_RUNNER_DONE) << strError;
    while (runner.GetSession().GetBattleFrame() < mode->GetSession().GetBattleFrame())
    {
        SBattleFrameReport report;
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
    }
    EXPECT_EQ(runner.GetSession().Hash(), mode->GetSession().Hash());
}

TEST(Battle3DModePopups, PlayerOrderPopupsByOrderType)
{
    const int32_t cases[][2] = {{12, -1}, {13, 37}, {14, 38}, {15, 39}, {16, 40}, {17, 41}, {18, -1}, {7, -1}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CBattleSession::PlayerOrderPopup(c[0]), c[1]) << c[0];
}

// Every popup type with a text, and the loading screen's line (text id 20215), have their own text
// in the sample data (no generated placeholder).
TEST_F(Battle3DModeTest, EveryPopupTypeAndTheLoadingScreenHaveASampleText)
{
    ASSERT_EQ(StartShell(MODE_BATTLE3D), S_OK);
    ASSERT_NE(g_pLocalTextManager, nullptr);
    std::vector<int> ids{20215};
    for (int nType = 0; nType <= 41; ++nType)
        if (const int nId = CDDModeBattle3D::PopupTextId(nType); nId >= 0)
            ids.push_back(nId);
    for (const int nId : ids)
    {
        const CTextBlock* block = g_pLocalTextManager->GetTextBlock(nId);
        ASSERT_NE(block, nullptr) << nId;
        const std::string strPlaceholder = "Text " + std::to_string(nId);
        const std::u16string placeholder(strPlaceholder.begin(), strPlaceholder.end());
        EXPECT_FALSE(block->GetText().empty()) << nId;
        EXPECT_NE(block->GetText(), placeholder) << nId;
    }
}

TEST_F(Battle3DModeTest, TheRecordTakesTheCampaignOnce)
{
    CDDModeBattle3D* mode = StartBattle(true);
    ASSERT_NE(mode, nullptr);
    CCampaignData* campaign = m_pCampaign;
    EXPECT_TRUE(mode->HoldsCampaign());
    ASSERT_EQ(GAME_Action(), S_OK);
    // The end: the record takes the campaign once; a second request does not make another.
    g_pCurrentMode->SignalModeChange(MODE_AFBT);
    g_pCurrentMode->SignalModeChange(MODE_AFBT);
    auto* payload = dynamic_cast<CAfterBattleModeData*>(g_pCurrentMode->GetPrevModeData()->m_pModeData);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->m_Record.m_pCampaign, campaign);
    EXPECT_FALSE(mode->HoldsCampaign());
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_AFBT); // the after-battle mode holds the record; its release deletes the campaign
}

// Every division of the local army leaves the battle while its leaders still stand, so the army keeps
// its active flag: the end check calls it a defeat, and the record must not call it a victory.
TEST_F(Battle3DModeTest, AnArmyWhoseDivisionsAllLeftIsDefeatedOnTheAfterBattleRecord)
{
    CDDModeBattle3D* mode = StartBattle(false, HUMAN);
    ASSERT_NE(mode, nullptr);
    ASSERT_GE(mode->GetLocalArmy(), 0);
    const CArmy* pLocal = mode->GetSession().GetBattlefield().GetArmies().FindByID(mode->GetLocalArmy());
    ASSERT_NE(pLocal, nullptr);
    for (CDivision* pDivision : pLocal->GetDivisions())
        if (pDivision != nullptr)
            pDivision->SetOutOfBattle(true);
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(mode->GetEnd().eOutcome, BATTLE_CHECK_DEFEAT);
    EXPECT_TRUE(pLocal->IsActive());
    g_pCurrentMode->SignalModeChange(MODE_AFBT);
    auto* payload = dynamic_cast<CAfterBattleModeData*>(g_pCurrentMode->GetPrevModeData()->m_pModeData);
    ASSERT_NE(payload, nullptr);
    EXPECT_FALSE(payload->m_Record.m_bVictory);
}

TEST_F(Battle3DModeTest, ReleaseDeletesACampaignThatDidNotMove)
{
    ASSERT_NE(StartBattle(true), nullptr);
    ASSERT_EQ(GAME_Action(), S_OK);
    // StopShell releases the mode with the campaign still in it (AddressSanitizer sees a leak otherwise).
}

TEST_F(Battle3DModeTest, WithoutARecordItRunsTheDefaultDescriptionAndEndsAtOnce)
{
    ASSERT_EQ(StartShell(MODE_BATTLE3D), S_OK);
    auto* mode = dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->GetSession().GetBattlefield().GetArmies().IsEmpty());
    ASSERT_EQ(GAME_Action(), S_OK);
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
}

// A deployment's set-up is no battle description: mode 4 runs the default one (it ends at once) and takes
// the campaign the set-up holds without owning, deleting it as it goes (AddressSanitizer sees a leak
// otherwise).
TEST_F(Battle3DModeTest, TheCampaignOfADeploymentsSetUpIsTakenAndDeleted)
{
    auto* setup = new CBattleSetup();
    setup->m_pCampaign = new CCampaignData(5);
    CDDModeBattle3D* mode = StartWith(setup);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->HoldsCampaign());
    ASSERT_EQ(GAME_Action(), S_OK);
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
}

TEST(Battle3DModePopups, TextIdsByType)
{
    const int cases[][2] = {{0, 20880}, {15, 20895}, {16, 20860}, {35, 20879}, {36, -1},
                            {37, 21461}, {38, 21462}, {39, 21464}, {40, 21463}, {41, 21465}, {42, -1}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CDDModeBattle3D::PopupTextId(c[0]), c[1]) << c[0];
}
} // namespace

namespace
{
// The end as the mode follows it, pass by pass: victory or defeat start the 15 s timer once (a later
// defeat neither restarts it nor changes the outcome), the end dialog opens once when it has run out; an
// end that holds at once (no enemy, or no non-enemy left) is over without timer or dialog.
struct SEndPass
{
    EBattleEndCheck eCheck;
    DWORD dwNow;
    bool bDialog;
};
struct SEndCase
{
    const char* name;
    std::vector<SEndPass> passes;
    EBattleEndCheck eOutcome;
    int nStarts;
    bool bOver;
};

TEST(Battle3DModeEnd, TheTimerStartsOnceAndTheDialogOpensOnce)
{
    const DWORD T = SBattleEndState::END_TIMER_MS;
    const SEndCase cases[] = {
        {"running", {{BATTLE_CHECK_RUNNING, 100, false}, {BATTLE_CHECK_RUNNING, 100 + T, false}},
         BATTLE_CHECK_RUNNING, 0, false},
        {"victory",
         {{BATTLE_CHECK_VICTORY, 100, false},
          {BATTLE_CHECK_VICTORY, 99 + T, false},
          {BATTLE_CHECK_VICTORY, 100 + T, true},
          {BATTLE_CHECK_VICTORY, 200 + T, false}},
         BATTLE_CHECK_VICTORY, 1, false},
        {"defeat after victory keeps the first timer",
         {{BATTLE_CHECK_VICTORY, 100, false}, {BATTLE_CHECK_DEFEAT, 5000, false}, {BATTLE_CHECK_DEFEAT, 100 + T, true}},
         BATTLE_CHECK_VICTORY, 1, false},
        {"defeat over the tick counter's wrap",
         {{BATTLE_CHECK_DEFEAT, 0xFFFFFF00u, false}, {BATTLE_CHECK_DEFEAT, 0xFFFFFF00u + T - 1, false},
          {BATTLE_CHECK_DEFEAT, 0xFFFFFF00u + T, true}},
         BATTLE_CHECK_DEFEAT, 1, false},
        {"over at once", {{BATTLE_CHECK_OVER, 100, false}}, BATTLE_CHECK_OVER, 0, true},
    };
    for (const SEndCase& c : cases)
    {
        SBattleEndState end;
        for (size_t i = 0; i < c.passes.size(); ++i)
            EXPECT_EQ(end.Step(c.passes[i].eCheck, c.passes[i].dwNow), c.passes[i].bDialog) << c.name << " pass " << i;
        EXPECT_EQ(end.eOutcome, c.eOutcome) << c.name;
        EXPECT_EQ(end.nTimerStarts, c.nStarts) << c.name;
        EXPECT_EQ(end.bOver, c.bOver) << c.name;
    }
}
// A popup shows its general: the local army's general for the popups of the armies' events, else (no
// army general) the division general on the field of the highest job rank; the allied army's for the
// types 36..42, and without an ally the plain popup. The portrait popup keeps the type's text.
TEST_F(Battle3DModeTest, APopupShowsItsGeneralsPortrait)
{
    CDDModeBattle3D* mode = StartBattle(false, HUMAN);
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->GetLocalArmy(), 0);
    CArmy* army = mode->GetSession().GetBattlefield().GetArmies().FindByID(0);
    ASSERT_NE(army, nullptr);
    CPerson* general = army->GetGeneral();
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(mode->PopupPerson(3), general);
    EXPECT_EQ(mode->AllyArmy(), -1);
    EXPECT_EQ(mode->PopupPerson(37), nullptr) << "no allied army";

    mode->DisplayPopup(CPopupMessageData(3, -1, 0, -1));
    auto* popup = dynamic_cast<CDlgBattlePopup*>(mode->GetCurrentDialog());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetTypeId(), CDDModeBattle3D::POPUP_TYPE_ID);
    ASSERT_NE(popup->GetSprite(0), nullptr) << "the general's mini portrait";
    EXPECT_EQ(popup->GetSprite(0)->GetPos(), CPt2i(753, 493));
    EXPECT_NE(popup->GetTextBlock(10), nullptr);
    // With VELLGARD_SHOTS naming a folder, the popup drawn alone is saved there (for looking at).
    if (const char* folder = std::getenv("VELLGARD_SHOTS"); folder != nullptr && *folder != '\0' && g_pRenderer)
        rt::DrawDialogPicture(*popup).Save((std::string(folder) + "/battle3d-popup-portrait.bmp").c_str());

    // Without the army's general: the division general of the highest job rank (none ranks above him).
    army->SetGeneral(nullptr);
    CPerson* chosen = mode->PopupPerson(3);
    ASSERT_NE(chosen, nullptr);
    for (const CDivision* division : army->GetDivisions())
    {
        if (division->IsOnField() && division->GetGeneral() != nullptr && division->GetNumber() <= 24)
        {
            EXPECT_LE(division->GetGeneral()->GetJobRank(), chosen->GetJobRank());
        }
    }
    army->SetGeneral(general);

    // Type 37 without an ally: the plain popup with its text.
    m_Clock.Advance(CDDModeBattle3D::POPUP_MS + 1);
    ASSERT_EQ(GAME_Action(), S_OK);
    mode->DisplayPopup(CPopupMessageData(37, -1, 0, -1));
    ASSERT_EQ(GAME_Action(), S_OK);
    CDDDialog* plain = mode->GetCurrentDialog();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<CDlgBattlePopup*>(plain), nullptr);
    EXPECT_NE(plain->GetTextBlock(10), nullptr);
}

// A network battle's end, pass by pass: a. or b. over at once; the end found by the frame rule starts the
// timer once; a computer's reference army ends the battle at once; a player's reference army gives his
// side alone the end dialog once the timer runs out (victory unless his own check says defeat).
TEST(Battle3DModeEnd, ANetworkBattleEndsByTheReferenceArmy)
{
    const DWORD T = SBattleEndState::END_TIMER_MS;
    SNetworkBattleEnd none;
    SNetworkBattleEnd computer;
    computer.nFoundFrame = 40;
    computer.nReferenceArmy = 2;
    SNetworkBattleEnd player0 = computer;
    player0.nReferenceArmy = 0;
    player0.bReferenceHuman = true;
    struct SPass
    {
        EBattleEndCheck eLocal;
        const SNetworkBattleEnd* pNet;
        DWORD dwNow;
        bool bDialog;
    };
    struct SCase
    {
        const char* name;
        int32_t nLocal;
        std::vector<SPass> passes;
        bool bOver;
        int nStarts;
        EBattleEndCheck eOutcome;
    };
    const SCase cases[] = {
        {"running",
         0,
         {{BATTLE_CHECK_RUNNING, &none, 100, false}, {BATTLE_CHECK_DEFEAT, &none, 100 + T, false}},
         false,
         0,
         BATTLE_CHECK_RUNNING},
        {"a side gone", 0, {{BATTLE_CHECK_OVER, &none, 100, false}}, true, 0, BATTLE_CHECK_OVER},
        {"the computer's reference army",
         0,
         {{BATTLE_CHECK_DEFEAT, &computer, 100, false}},
         true,
         1,
         BATTLE_CHECK_DEFEAT},
        {"the computer's, seen from the other player",
         1,
         {{BATTLE_CHECK_RUNNING, &computer, 100, false}},
         true,
         1,
         BATTLE_CHECK_RUNNING},
        {"the local player's reference army",
         0,
         {{BATTLE_CHECK_RUNNING, &player0, 100, false},
          {BATTLE_CHECK_RUNNING, &player0, 99 + T, false},
          {BATTLE_CHECK_RUNNING, &player0, 100 + T, true},
          {BATTLE_CHECK_RUNNING, &player0, 200 + T, false}},
         false,
         1,
         BATTLE_CHECK_VICTORY},
        {"the other player's reference army",
         1,
         {{BATTLE_CHECK_DEFEAT, &player0, 100, false}, {BATTLE_CHECK_DEFEAT, &player0, 100 + 2 * T, false}},
         false,
         1,
         BATTLE_CHECK_DEFEAT},
    };
    for (const SCase& c : cases)
    {
        SBattleEndState end;
        for (size_t i = 0; i < c.passes.size(); ++i)
            EXPECT_EQ(end.StepNetwork(c.passes[i].eLocal, *c.passes[i].pNet, c.nLocal, c.passes[i].dwNow),
                      c.passes[i].bDialog)
                << c.name << " pass " << i;
        EXPECT_EQ(end.bOver, c.bOver) << c.name;
        EXPECT_EQ(end.nTimerStarts, c.nStarts) << c.name;
        EXPECT_EQ(end.eOutcome, c.eOutcome) << c.name;
    }
}

} // namespace

// "Main menu" in the options speaks of the last save only in a campaign battle: a single battle carries
// its campaign for the persons alone and is never saved, so its question says the battle ends.
TEST_F(Battle3DModeTest, TheMainMenuQuestionSpeaksOfASaveOnlyInACampaignBattle)
{
    struct SCase
    {
        int32_t nKind;
        bool bSavable;
        const char* pszKey;
    };
    const SCase cases[] = {{0, false, CDDDlgOptions::LEAVE_BATTLE_QUESTION_KEY},
                           {CBattleSetupData::ORIGIN_CAMPAIGN, true, CDDDlgOptions::MAIN_MENU_QUESTION_KEY}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.nKind);
        CDDModeBattle3D* mode = StartBattle(
            true, COMPUTER, false, [&](CBattle3DData& data) { data.m_Info.m_nBattleKind = c.nKind; });
        ASSERT_NE(mode, nullptr);
        EXPECT_TRUE(mode->HoldsCampaign());
        EXPECT_EQ(mode->HoldsSavableCampaign(), c.bSavable);
        GAME_WndProc(g_pRenderer->GetWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
        auto* options = dynamic_cast<CDDDlgOptions*>(mode->GetCurrentDialog());
        ASSERT_NE(options, nullptr);
        EXPECT_STREQ(options->GetMainMenuQuestion(), c.pszKey);
        StopShell();
        m_pCampaign = nullptr; // the shell's mode deleted it with the battle
    }
}

// ---- replays ----------------------------------------------------------------------------------------------

namespace
{
class Battle3DReplayTest : public Battle3DModeTest
{
protected:
    // Mode 4 first, its payload only the replay flags and name (as the command line makes it), or the
    // description with the record flag.
    CDDModeBattle3D* StartReplayMode(bool bPlayback, const char* pszName)
    {
        auto* payload = new CBattle3DData();
        if (bPlayback)
            payload->m_Info.m_bPlayback = true;
        else
        {
            ReadDescription(payload->m_Info);
            m_Persons.SetEqualTo(payload->m_Info);
            payload->m_Info.m_bRecord = true;
            payload->m_bHasSeed = true;
            payload->m_nSeed = SEED;
        }
        payload->m_Info.SetReplayName(pszName);
        EXPECT_EQ(StartShellWith(payload, MODE_BATTLE3D), S_OK);
        return dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
    }
};

COrderInformation* MarchOrder(int32_t nStart)
{
    auto* pEntry = new COrderInformation();
    pEntry->m_nArmyId = 0;
    pEntry->m_nDivision = 1;
    pEntry->m_nStartFrame = nStart;
    pEntry->SetOrder(new COrder(16, CPt2i(3700, 3900), -1, COrientation::FromDegrees(90.0f)));
    return pEntry;
}
} // namespace

// A battle recorded in headless mode 4 through scripted input is written when the mode ends and plays
// back in the runner to the same hash on every frame; played in mode 4 it gives the same hashes too and
// refuses input.
TEST_F(Battle3DReplayTest, ABattleRecordedInTheModePlaysBackInTheRunnerAndInTheMode)
{
    CDDModeBattle3D* mode = StartReplayMode(false, "mode4");
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->IsRecording());
    for (CArmy* army : mode->GetSession().GetBattlefield().GetArmies())
        EXPECT_EQ(army->CheckSetUpInvariants(), ""); // as the runner checks
    std::vector<uint64_t> live{mode->GetSession().Hash()};
    for (int i = 1; i <= FRAMES; ++i)
    {
        if (i == 5)
        {
            // Given at battle frame i - 1, as a player's command to the mode's order source: it starts
            // two frames later.
            SPlayerOrderRoute route = mode->GetOrderRoute();
            ASSERT_NE(route.pLocal, nullptr);
            route.pLocal->Give(MarchOrder(i - 1 + BATTLE_PLAYER_ORDER_LEAD));
        }
        ASSERT_EQ(GAME_Action(), S_OK);
        live.push_back(mode->GetSession().Hash());
    }
    EXPECT_EQ(mode->GetSession().GetJournal().GetCount(), 1);
    StopShell(); // the mode ends: the replay is written

    const std::string strPath = (m_Dir / "data" / "bttl3d" / "replays" / "mode4.rpd").string();
    {
        CReplayBttlData replay;
        std::string strError;
        ASSERT_TRUE(replay.Load(strPath.c_str(), &strError)) << strError;
        ASSERT_EQ(replay.m_Journal.GetCount(), 1);
        EXPECT_EQ(replay.m_Journal.GetAt(0).nQueuedFrame, 4);
        EXPECT_EQ(replay.m_Journal.GetAt(0).pEntry->m_nStartFrame, 4 + BATTLE_PLAYER_ORDER_LEAD);
        EXPECT_EQ(replay.m_Journal.GetAt(0).nRunFrame, 4 + BATTLE_PLAYER_ORDER_LEAD);
        CBattleRunner runner;
        ASSERT_EQ(runner.SetUpReplay(replay, strError), BATTLE_RUNNER_DONE) << strError;
        EXPECT_EQ(runner.GetSession().Hash(), live[0]);
        for (int i = 1; i <= FRAMES; ++i)
        {
            SBattleFrameReport report;
            ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
            ASSERT_EQ(runner.GetSession().Hash(), live[static_cast<size_t>(i)]) << "frame " << i;
        }
    }

    mode = StartReplayMode(true, "mode4");
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->IsPlayback());
    EXPECT_FALSE(mode->IsReplayUnreadable());
    EXPECT_EQ(mode->GetBattleInfo().m_nBattleKind, 0);
    for (CArmy* army : mode->GetSession().GetBattlefield().GetArmies())
        EXPECT_EQ(army->CheckSetUpInvariants(), "");
    SCommandOrder march;
    march.nDivision = 1;
    march.nType = bttlorder::MOVE;
    march.target = CPt2i(3700, 3900);
    EXPECT_EQ(BATTLE_RoutePlayerOrder(mode->GetOrderRoute(), 0, march, false), PLAYER_ORDER_REFUSED)
        << "input in a replay is the camera only";
    for (int i = 1; i <= FRAMES; ++i)
    {
        ASSERT_EQ(GAME_Action(), S_OK);
        ASSERT_EQ(mode->GetSession().Hash(), live[static_cast<size_t>(i)]) << "frame " << i;
    }
    EXPECT_EQ(mode->GetSession().GetJournal().GetCount(), 1);
}

// A recording that cannot be written when the mode ends (a full disk) keeps the older replay of its name,
// and the log says why.
TEST_F(Battle3DReplayTest, ARecordingThatCannotBeWrittenKeepsTheOlderReplayAndLogsWhy)
{
    const std::filesystem::path path = m_Dir / "data" / "bttl3d" / "replays" / "full.rpd";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "older";
    CDDModeBattle3D* mode = StartReplayMode(false, "full");
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->IsRecording());
    ASSERT_EQ(GAME_Action(), S_OK);
    rt::CapturedLog log;
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::Write, ENOSPC);
    StopShell(); // the mode ends: the replay is written
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::None, 0);
    EXPECT_TRUE(log.Contains("CDDModeBattle3D - the replay data\\bttl3d\\replays\\full.rpd could not be written: "
                             "no space left on the device (the old file is kept)"))
        << log.Text();
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "older");
}

// A missing replay builds nothing: a notice names the file, and when the player closes it the menu follows.
TEST_F(Battle3DReplayTest, AMissingReplayShowsANoticeThenTheMenu)
{
    CDDModeBattle3D* mode = StartReplayMode(true, "nowhere");
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->IsReplayUnreadable());
    EXPECT_TRUE(mode->GetSession().GetBattlefield().GetArmies().IsEmpty());
    ASSERT_NE(mode->GetCurrentDialog(), nullptr) << "the notice";
    EXPECT_NE(mode->GetCurrentDialog()->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID), nullptr) << "naming the file";
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_BATTLE3D) << "the notice stays until it closes";
    m_Clock.Advance(CDDModeBattle3D::POPUP_MS + 1);
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_BATTLE3D) << "the notice waits for the player";
    Shot("battle3d-replay-missing.png");
    Click(400, 300);
    for (int i = 0; i < 4 && g_nCurrentModeId == MODE_BATTLE3D; ++i)
        ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU);
}

// At the default level a battle writes what went wrong and nothing else: the sample replay played in the
// mode from its first frame to its end (the menu) writes nothing while it runs, so that a battle of any
// length leaves the log under 10 KB (the old traces took some 16 KB a second). Ten frames a pass, as the
// fastest battle speed plays it.
TEST_F(Battle3DReplayTest, TheSampleReplayLeavesTheLogQuietAtTheDefaultLevel)
{
    constexpr int MAX_PASSES = 20000; // 200,000 frames: far beyond the replay's end
    constexpr std::uintmax_t LOG_LIMIT = 10 * 1024;
    rt::CapturedLog log(WLIB_LOG_DEFAULT_THRESHOLD);
    ASSERT_TRUE(log.IsOpen());
    CDDModeBattle3D* mode = StartReplayMode(true, "skirmish_short");
    ASSERT_NE(mode, nullptr);
    ASSERT_FALSE(mode->IsReplayUnreadable());
    mode->SetFramesPerCall(10);
    ASSERT_EQ(GAME_Action(), S_OK); // the set-up's last lines and the first frames
    const std::uintmax_t nStarted = log.Size();
    std::uintmax_t nRan = nStarted; // before the pass that ended the battle
    int32_t nFrames = 0;
    for (int pass = 0; pass < MAX_PASSES && g_pCurrentMode == mode; ++pass)
    {
        nFrames = mode->GetSession().GetBattleFrame();
        nRan = log.Size();
        ASSERT_EQ(GAME_Action(), S_OK);
    }
    EXPECT_EQ(g_nCurrentModeId, MODE_MENU) << "the replay ran to its end";
    EXPECT_GT(nFrames, 500) << "a battle, not a skirmish of a few frames";
    const std::string text = log.Text();
    EXPECT_EQ(nRan, nStarted) << "written while the battle ran:\n" << text;
    EXPECT_LT(text.size(), LOG_LIMIT) << text;
}

// ---- network battles --------------------------------------------------------------------------------------

namespace
{
constexpr uint32_t NET_HOST = 101;
constexpr uint32_t NET_GUEST = 202;

// The mode hosting a network battle against a headless peer in this process (the runner's battle from
// the same description and seed, driven by its own lockstep over an in-memory transport): the start
// handshake, the local slot from the host's player list, each side's player command routed into its
// lockstep (start frame N + 7) and run by both in one frame, frames paced at 100 ms or more, and the same
// state on both sides at every frame.
TEST_F(Battle3DModeTest, ANetworkBattleAgainstAHeadlessPeerKeepsTheSameState)
{
    CBattleInfo info;
    ReadDescription(info, HUMAN);
    struct SPersons
    {
        CBattleInfo& info;
        ~SPersons() { info.ClearArmyPersons(); }
    } persons{info};
    CBattleRunner runner; // ends before the persons
    std::string strError;
    ASSERT_EQ(runner.SetUpFromDescription(info, SEED, strError), BATTLE_RUNNER_DONE) << strError;
    CDDModeBattle3D* mode = StartBattle(false, HUMAN);
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->GetSession().Hash(), runner.GetSession().Hash()) << "one description, one seed";

    CModeAgainstGuest peers(*mode, runner);
    ASSERT_TRUE(peers.bReady);
    const std::vector<int32_t>& armies = peers.armies;
    memnet::CMemoryNet& net = peers.net;
    CLockstep& host = peers.host;
    CLockstep& guest = peers.guest;
    ASSERT_NE(mode->GetNetPass(), nullptr);
    EXPECT_EQ(mode->GetSession().GetLocalPlayerSlot(), 0) << "the slot of the host's player list";
    // The guest's loop as the runner's network battle runs it: its frame driver's steps.
    CBattleDriver& guestDriver = peers.guestDriver;
    const SPlayerOrderRoute& guestRoute = peers.guestRoute;
    // A command of each player: division 0 of his army moves.
    const auto command = [](int32_t nX) { return CModeAgainstGuest::Move(nX); };
    constexpr int32_t FRAMES_PLAYED = 60;
    constexpr int32_t HOST_ORDER_AT = 12, GUEST_ORDER_AT = 21;
    std::map<int32_t, uint64_t> hostStates, guestStates;
    int32_t nMaxStep = 0;
    bool bHostGiven = false, bGuestGiven = false;
    // The ready notice (text 20213) while the start handshake waits, gone once the frames run.
    bool bReadyNoticeSeen = false, bDialogWhileRunning = false;
    for (int nPass = 0; nPass < 4000 && (mode->GetSession().GetBattleFrame() < FRAMES_PLAYED ||
                                         runner.GetSession().GetBattleFrame() < FRAMES_PLAYED);
         ++nPass)
    {
        m_Clock.Advance(10);
        net.Deliver(m_Clock.Ticks());
        const int32_t nHostFrame = mode->GetSession().GetBattleFrame();
        if (nHostFrame == HOST_ORDER_AT && !bHostGiven)
        {
            const COrderInformation* pMade = nullptr;
            ASSERT_EQ(BATTLE_RoutePlayerOrder(mode->GetOrderRoute(), armies[0], command(4000), false, &pMade),
                      PLAYER_ORDER_LOCKSTEP);
            EXPECT_EQ(pMade->m_nStartFrame, HOST_ORDER_AT + 7);
            bHostGiven = true;
        }
        if (nHostFrame < FRAMES_PLAYED)
        {
            ASSERT_EQ(GAME_Action(), S_OK);
            ASSERT_EQ(g_nCurrentModeId, MODE_BATTLE3D);
            const int32_t nNow = mode->GetSession().GetBattleFrame();
            if (const CDDDialog* dialog = mode->GetCurrentDialog(); dialog != nullptr && nNow == 0)
                if (const CTextBlock* text = dialog->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID))
                    bReadyNoticeSeen =
                        bReadyNoticeSeen || text->GetText() == u"Waiting for the other player to be ready...";
            bDialogWhileRunning = bDialogWhileRunning || (nNow > 1 && mode->GetCurrentDialog() != nullptr);
            nMaxStep = std::max(nMaxStep, nNow - nHostFrame);
            if (nNow > nHostFrame)
                hostStates[nNow] = mode->GetSession().Hash();
        }
        else
            host.Check(m_Clock.Ticks()); // keeps answering

        const uint32_t nNow = m_Clock.Ticks();
        const int32_t nGuestFrame = runner.GetSession().GetBattleFrame();
        if (nGuestFrame >= FRAMES_PLAYED)
        {
            guest.Check(nNow); // keeps answering
            continue;
        }
        if (nGuestFrame == GUEST_ORDER_AT && !bGuestGiven)
        {
            ASSERT_EQ(BATTLE_RoutePlayerOrder(guestRoute, armies[1], command(5000), false), PLAYER_ORDER_LOCKSTEP);
            bGuestGiven = true;
        }
        if (guestDriver.Step(nNow).nFrames == 1)
            guestStates[runner.GetSession().GetBattleFrame()] = runner.GetSession().Hash();
    }
    ASSERT_EQ(mode->GetSession().GetBattleFrame(), FRAMES_PLAYED);
    ASSERT_EQ(runner.GetSession().GetBattleFrame(), FRAMES_PLAYED);
    EXPECT_EQ(nMaxStep, 1) << "a network battle runs one paced frame a pass";
    EXPECT_TRUE(bReadyNoticeSeen) << "the ready notice while the handshake waits";
    EXPECT_FALSE(bDialogWhileRunning) << "closed once the battle runs";
    EXPECT_EQ(hostStates, guestStates) << "the same state at every frame";
    EXPECT_EQ(host.GetDesyncFrame(), -1);
    EXPECT_EQ(guest.GetDesyncFrame(), -1);
    EXPECT_GE(host.GetTurnHashes().size(), 10u);
    EXPECT_EQ(host.GetCounters().nEntriesDropped, 0);

    // Both commands ran on both sides in the frame after the boundary of their turn (the merged record is
    // queued there), each 7 frames or more after it was given.
    for (const CBattleSession* pSession : {&mode->GetSession(), &runner.GetSession()})
    {
        const CBattleJournal& journal = pSession->GetJournal();
        ASSERT_EQ(journal.GetCount(), 2);
        EXPECT_EQ(journal.GetAt(0).pEntry->m_nArmyId, armies[0]);
        EXPECT_GE(journal.GetAt(0).nRunFrame, HOST_ORDER_AT + 7);
        EXPECT_EQ(journal.GetAt(1).pEntry->m_nArmyId, armies[1]);
        EXPECT_GE(journal.GetAt(1).nRunFrame, GUEST_ORDER_AT + 7);
        EXPECT_EQ(journal.GetAt(0).nRunFrame % CLockstep::TURN_LENGTH, 1);
        EXPECT_EQ(journal.GetAt(1).nRunFrame % CLockstep::TURN_LENGTH, 1);
    }

    // The chat: the host's line (typed into the entry 'T' opens) reaches the guest; the guest's two lines
    // of one frame both show in the mode, after the host's own. The options indicator: the guest learns
    // the host's options opened.
    CBattleChat* chat = mode->GetInput()->GetChat();
    ASSERT_NE(chat, nullptr);
    std::u16string strSend;
    chat->Open(u"Host", m_Clock.Ticks());
    for (const char ch : std::string("hold the ford"))
        chat->OnChar(ch, m_Clock.Ticks(), strSend);
    ASSERT_TRUE(chat->OnChar('\r', m_Clock.Ticks(), strSend));
    ASSERT_EQ(strSend, u"Host: hold the ford");
    ASSERT_TRUE(host.SendChat(strSend, m_Clock.Ticks()));
    ASSERT_TRUE(guest.SendChat(u"Guest: one", m_Clock.Ticks()));
    ASSERT_TRUE(guest.SendChat(u"Guest: two", m_Clock.Ticks()));
    mode->HandleOptionsDialogOpening();
    m_Clock.Advance(50);
    net.Deliver(m_Clock.Ticks());
    guest.Check(m_Clock.Ticks());
    EXPECT_EQ(guest.TakeChatLines(), std::vector<std::u16string>{u"Host: hold the ford"});
    EXPECT_TRUE(guest.IsPeerInOptions());
    ASSERT_EQ(GAME_Action(), S_OK);
    ASSERT_NE(mode->GetScene(), nullptr);
    std::vector<std::u16string> shown;
    for (const int nId : chat->GetLineIds())
        if (const CTextBlock* line = mode->GetScene()->GetTextBlock(nId))
            shown.push_back(line->GetText());
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Host: hold the ford", u"Guest: one", u"Guest: two"}))
        << "the lines are the scene's text blocks";

    // The session's messages reach the lockstep through the mode: a line received, then the guest gone
    // (his notice as a popup, no remote peer left).
    const std::vector<uint8_t> bytes{NETMSG_CHAT, 'h', 0, 'i', 0, 0, 0};
    DPNMSG_RECEIVE receive;
    receive.dpnidSender = NET_GUEST;
    receive.pReceiveData = bytes.data();
    receive.dwReceiveDataSize = static_cast<DWORD>(bytes.size());
    EXPECT_EQ(mode->HandleDirectPlayMessage(nullptr, DPN_MSGID_RECEIVE, &receive), S_OK);
    ASSERT_EQ(GAME_Action(), S_OK);
    ASSERT_FALSE(chat->GetLineIds().empty());
    EXPECT_EQ(mode->GetScene()->GetTextBlock(chat->GetLineIds().back())->GetText(), u"hi");
    const size_t nDialogs = mode->GetQueuedDialogCount() + (mode->GetCurrentDialog() ? 1 : 0);
    DPNMSG_DESTROY_PLAYER gone;
    gone.dpnidPlayer = NET_GUEST;
    EXPECT_EQ(mode->HandleDirectPlayMessage(nullptr, DPN_MSGID_DESTROY_PLAYER, &gone), S_OK);
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_FALSE(host.HasRemotePeers());
    EXPECT_GT(mode->GetQueuedDialogCount() + (mode->GetCurrentDialog() ? 1 : 0), nDialogs) << "the notice";
    // The harness sets the mode back to its own order source when it ends.
}

// The mode hosting against a guest that also misbehaves on the wire: from frame 20 on, messages that
// reach the mode as the session hands them over (a record of the guest's cut short, the same record
// again, one padded past the largest record, one for a frame far ahead, a type never sent). The mode
// logs and drops each, keeps answering, and both sides pass through the same states to frame 60 with the
// guest's command in them.
TEST_F(Battle3DModeTest, ANetworkBattleDropsAMisbehavingGuestsMessagesAndLosesNothing)
{
    CBattleInfo info;
    ReadDescription(info, HUMAN);
    struct SPersons
    {
        CBattleInfo& info;
        ~SPersons() { info.ClearArmyPersons(); }
    } persons{info};
    CBattleRunner runner; // ends before the persons
    std::string strError;
    ASSERT_EQ(runner.SetUpFromDescription(info, SEED, strError), BATTLE_RUNNER_DONE) << strError;
    CDDModeBattle3D* mode = StartBattle(false, HUMAN);
    ASSERT_NE(mode, nullptr);
    CModeAgainstGuest peers(*mode, runner);
    ASSERT_TRUE(peers.bReady);
    constexpr int32_t FRAMES_PLAYED = 60, HOSTILE_AT = 20, GUEST_ORDER_AT = 12;
    std::map<int32_t, uint64_t> hostStates, guestStates;
    bool bGuestGiven = false, bHostile = false;
    rt::CapturedLog log;
    const auto receive = [&](std::vector<uint8_t> bytes) {
        DPNMSG_RECEIVE message;
        message.dpnidSender = NET_GUEST;
        message.pReceiveData = bytes.data();
        message.dwReceiveDataSize = static_cast<DWORD>(bytes.size());
        EXPECT_EQ(mode->HandleDirectPlayMessage(nullptr, DPN_MSGID_RECEIVE, &message), S_OK);
    };
    for (int nPass = 0; nPass < 4000 && (mode->GetSession().GetBattleFrame() < FRAMES_PLAYED ||
                                         runner.GetSession().GetBattleFrame() < FRAMES_PLAYED);
         ++nPass)
    {
        m_Clock.Advance(10);
        peers.net.Deliver(m_Clock.Ticks());
        const int32_t nHostFrame = mode->GetSession().GetBattleFrame();
        if (nHostFrame >= HOSTILE_AT && !bHostile)
        {
            // The guest's latest record, as it went on the wire.
            std::vector<uint8_t> record;
            for (const memnet::SWireMessage& m : peers.net.sent)
                if (m.nFrom == NET_GUEST && !m.bytes.empty() && m.bytes[0] == NETMSG_FRAME)
                    record = m.bytes;
            ASSERT_FALSE(record.empty());
            receive(std::vector<uint8_t>(record.begin(), record.end() - 1));
            receive(record);
            std::vector<uint8_t> oversize = record;
            oversize.resize(65536, 0x5A);
            receive(oversize);
            std::vector<uint8_t> farAhead = record;
            farAhead[6] = 0x40; // the frame field's second byte: a frame thousands ahead
            receive(farAhead);
            receive({200});
            bHostile = true;
        }
        if (nHostFrame < FRAMES_PLAYED)
        {
            ASSERT_EQ(GAME_Action(), S_OK);
            ASSERT_EQ(g_nCurrentModeId, MODE_BATTLE3D);
            if (mode->GetSession().GetBattleFrame() > nHostFrame)
                hostStates[mode->GetSession().GetBattleFrame()] = mode->GetSession().Hash();
        }
        else
            peers.host.Check(m_Clock.Ticks());
        const uint32_t nNow = m_Clock.Ticks();
        if (runner.GetSession().GetBattleFrame() >= FRAMES_PLAYED)
        {
            peers.guest.Check(nNow);
            continue;
        }
        if (runner.GetSession().GetBattleFrame() == GUEST_ORDER_AT && !bGuestGiven)
        {
            ASSERT_EQ(BATTLE_RoutePlayerOrder(peers.guestRoute, peers.armies[1], CModeAgainstGuest::Move(5000), false),
                      PLAYER_ORDER_LOCKSTEP);
            bGuestGiven = true;
        }
        if (peers.guestDriver.Step(nNow).nFrames == 1)
            guestStates[runner.GetSession().GetBattleFrame()] = runner.GetSession().Hash();
    }
    ASSERT_TRUE(bHostile);
    ASSERT_EQ(mode->GetSession().GetBattleFrame(), FRAMES_PLAYED);
    ASSERT_EQ(runner.GetSession().GetBattleFrame(), FRAMES_PLAYED);
    EXPECT_EQ(hostStates, guestStates) << "the same state at every frame";
    EXPECT_EQ(peers.host.GetDesyncFrame(), -1);
    ASSERT_EQ(mode->GetSession().GetJournal().GetCount(), 1) << "the guest's command ran";
    EXPECT_EQ(mode->GetSession().GetJournal().GetAt(0).pEntry->m_nArmyId, peers.armies[1]);
    const std::string strLog = log.Text();
    for (const char* pszLine : {"Lockstep: message 8 from player 202 dropped: ", "size 65536 outside",
                                "outside [", "Lockstep: message 200 from player 202 dropped"})
        EXPECT_NE(strLog.find(pszLine), std::string::npos) << pszLine << "\n" << strLog;
}

// The shell's session manager whose sends go to the in-memory transport (the rest is the shell's own).
class CMemoryDPlayManager final : public CDPlayManager
{
public:
    CMemoryDPlayManager(memnet::CMemoryNet& net, uint32_t nSelf, uint32_t nOther) : m_Port(net, nSelf, nOther) {}
    PlayerId GetLocalPlayerId() const override { return m_Port.GetLocalPlayerId(); }
    bool SendTo(PlayerId player, std::span<const uint8_t> record) override { return m_Port.SendTo(player, record); }
    bool SendToOthers(std::span<const uint8_t> record) override { return m_Port.SendToOthers(record); }

private:
    memnet::CMemoryPort m_Port;
};

// A session record made by hand, as the lobby hands it over: the host (local, slot 0) and the guest
// (slot 1), each with his army; a computer entry on the guest's side.
struct SHandMadeSession
{
    CMultiSession multi;
    SHandMadeSession(int32_t nHostArmy, int32_t nGuestArmy, int32_t nComputerArmy)
    {
        multi.m_bIsHost = 1;
        Add(multi.m_HumanEntries, NET_HOST, 0, nHostArmy, 0, u"Anna", DPNPLAYER_HOST | DPNPLAYER_LOCAL);
        Add(multi.m_HumanEntries, NET_GUEST, 1, nGuestArmy, 1, u"Bert", 0);
        Add(multi.m_ComputerEntries, -1, -1, nComputerArmy, 1, nullptr, 0);
    }
    ~SHandMadeSession() { multi.DeleteEntries(); }
    static CMultiPlayerInfo* Add(CMultiPlayerInfoList& list, int32_t nId, int32_t nSlot, int32_t nArmy, int32_t nSide,
                                 const char16_t* pszName, uint32_t dwFlags)
    {
        auto* pEntry = new CMultiPlayerInfo;
        pEntry->m_nPlayerId = nId;
        pEntry->m_nSlot = nSlot;
        pEntry->m_nArmyIndex = nArmy;
        pEntry->m_nSide = nSide;
        if (pszName != nullptr)
            pEntry->m_pDescription.reset(new SMultiPlayerDescription{pszName, {}, dwFlags});
        list.InsertSorted(pEntry);
        return pEntry;
    }
    CMultiPlayerInfo* Human(int i) const { return *std::next(multi.m_HumanEntries.begin(), i); }
};

// Entries that make no battle of two players give no lockstep, with the reason.
TEST(NetLockstepFromTheSession, EntriesThatMakeNoBattleGiveNone)
{
    struct SCase
    {
        const char* pszWhat;
        std::function<void(SHandMadeSession&)> edit;
        const char* pszReason;
    };
    const SCase cases[] = {
        {"no local entry", [](SHandMadeSession& s) { s.Human(0)->m_nPlayerId = 7; }, "local player"},
        {"a slot of 2", [](SHandMadeSession& s) { s.Human(1)->m_nSlot = 2; }, "has slot 2"},
        {"an army of 4", [](SHandMadeSession& s) { s.Human(1)->m_nArmyIndex = 4; }, "has army 4"},
        {"one slot twice", [](SHandMadeSession& s) { s.Human(1)->m_nSlot = 0; }, "shares a slot"},
        {"no host, a client", [](SHandMadeSession& s) {
             s.Human(0)->m_pDescription->dwPlayerFlags = DPNPLAYER_LOCAL;
             s.multi.m_bIsHost = 0;
         }, "host"},
        {"the record's local slot another", [](SHandMadeSession& s) { s.multi.m_nLocalSlot = 1; }, "the record 1"},
    };
    CBattleSession session;
    memnet::CMemoryNet net;
    memnet::CMemoryPort port(net, NET_HOST, NET_GUEST);
    for (const SCase& c : cases)
    {
        SHandMadeSession hand(0, 1, 2);
        c.edit(hand);
        std::string strError;
        EXPECT_EQ(BATTLE_MakeNetLockstep(session, hand.multi, port, strError), nullptr) << c.pszWhat;
        EXPECT_NE(strError.find(c.pszReason), std::string::npos) << c.pszWhat << ": " << strError;
    }
    // The host named by this machine hosting alone (the session names nobody): a lockstep.
    SHandMadeSession hand(0, 1, 2);
    hand.Human(0)->m_pDescription->dwPlayerFlags = DPNPLAYER_LOCAL;
    std::string strError;
    const std::unique_ptr<CLockstep> pLockstep = BATTLE_MakeNetLockstep(session, hand.multi, port, strError);
    ASSERT_NE(pLockstep, nullptr) << strError;
    EXPECT_TRUE(pLockstep->IsHost());
}

// The description as the lobby hands it over: the first two armies are the players', each played by a
// human of the peer slot of his session entry (the host 0, the guest 1).
void HandOverArmies(CBattleInfo& info)
{
    info.m_nBattleKind = 2;
    for (int32_t nArmy = 0; nArmy < 2; ++nArmy)
    {
        info.m_ArmyInfos[nArmy].m_Player.m_nKind = 0;
        info.m_ArmyInfos[nArmy].m_Player.m_nSlotIndex = nArmy;
    }
}

// A network battle (kind 2) whose description carries the session record, as the lobby hands it over:
// the mode makes its lockstep from the session's players with the session manager as its port, and the
// battle runs against a headless peer with the same state at every frame; the guest's ally orders go to
// the computer army of his side. Each peer's set-up saw its own slot: the host's local army is the
// host's, the guest's the guest's.
TEST_F(Battle3DModeTest, ANetworkBattleFromTheSessionsPlayersRunsOverTheSessionManager)
{
    CBattleInfo info;
    ReadDescription(info, HUMAN);
    HandOverArmies(info);
    struct SPersons
    {
        CBattleInfo& info;
        ~SPersons() { info.ClearArmyPersons(); }
    } persons{info};
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUpFromDescription(info, SEED, strError), BATTLE_RUNNER_DONE) << strError;
    std::vector<int32_t> armies;
    for (const CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
        armies.push_back(pArmy->GetArmyId());
    ASSERT_GE(armies.size(), 2u);

    memnet::CMemoryNet net;
    CMemoryDPlayManager manager(net, NET_HOST, NET_GUEST);
    struct SManagerBack
    {
        CDPlayManager* pKept = g_pDPlayManager;
        ~SManagerBack() { g_pDPlayManager = pKept; }
    } managerBack;
    g_pDPlayManager = &manager;
    SHandMadeSession hand(armies[0], armies[1], armies.size() > 2 ? armies[2] : -1);

    hand.multi.m_nLocalSlot = 0;
    CDDModeBattle3D* mode = StartBattle(false, HUMAN, false, [&](CBattle3DData& data) {
        HandOverArmies(data.m_Info);
        data.m_Info.m_pSession = &hand.multi;
    });
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetLocalArmy(), armies[0]) << "the set-up saw the host's slot";
    EXPECT_EQ(runner.GetSession().GetLocalPlayerSlot(), 1);
    const CArmy* pGuestArmy = runner.GetSession().GetBattlefield().GetLocalArmy();
    ASSERT_NE(pGuestArmy, nullptr);
    EXPECT_EQ(pGuestArmy->GetArmyId(), armies[1]) << "the guest's set-up saw his slot";
    CLockstep* pHost = mode->GetOrderLockstep();
    ASSERT_NE(pHost, nullptr) << "the mode made the lockstep";
    ASSERT_NE(mode->GetNetPass(), nullptr);
    EXPECT_TRUE(pHost->IsHost());
    EXPECT_EQ(pHost->GetLocalSlot(), 0);
    EXPECT_EQ(pHost->GetLocalName(), u"Anna");
    EXPECT_EQ(mode->GetSession().GetLocalPlayerSlot(), 0);
    ASSERT_EQ(mode->GetSession().Hash(), runner.GetSession().Hash()) << "one description, one seed";
    if (armies.size() > 2)
    {
        // The ally orders (13..17) of the guest are his side's computer army's; another army's are not.
        COrderInformation entry;
        entry.m_nArmyId = armies[2];
        entry.m_nDivision = 0;
        entry.SetOrder(new COrder(13, CPt2i(100, 100), -1, COrientation()));
        entry.GetOrder()->SetArmyOrder(true);
        std::string strReason;
        EXPECT_TRUE(pHost->IsAcceptableEntry(entry, armies[1], strReason)) << strReason;
        EXPECT_FALSE(pHost->IsAcceptableEntry(entry, armies[0], strReason));
    }

    memnet::CMemoryPort guestPort(net, NET_GUEST, NET_HOST);
    CLockstep guest(runner.GetSession(), guestPort);
    ASSERT_TRUE(guest.AddPlayer({NET_HOST, 0, armies[0], -1, true, false, u"Anna"}));
    ASSERT_TRUE(guest.AddPlayer({NET_GUEST, 1, armies[1], -1, false, true, u"Bert"}));
    net.peers[NET_HOST] = pHost;
    net.peers[NET_GUEST] = &guest;
    CBattleDriver guestDriver(runner.GetSession(), guest);
    constexpr int32_t FRAMES_PLAYED = 30;
    std::map<int32_t, uint64_t> hostStates, guestStates;
    for (int nPass = 0; nPass < 3000 && (mode->GetSession().GetBattleFrame() < FRAMES_PLAYED ||
                                         runner.GetSession().GetBattleFrame() < FRAMES_PLAYED);
         ++nPass)
    {
        m_Clock.Advance(10);
        net.Deliver(m_Clock.Ticks());
        const int32_t nHostFrame = mode->GetSession().GetBattleFrame();
        if (nHostFrame < FRAMES_PLAYED)
        {
            ASSERT_EQ(GAME_Action(), S_OK);
            ASSERT_EQ(g_nCurrentModeId, MODE_BATTLE3D);
            if (mode->GetSession().GetBattleFrame() > nHostFrame)
                hostStates[mode->GetSession().GetBattleFrame()] = mode->GetSession().Hash();
        }
        else
            pHost->Check(m_Clock.Ticks());
        const uint32_t nNow = m_Clock.Ticks();
        if (runner.GetSession().GetBattleFrame() >= FRAMES_PLAYED)
            guest.Check(nNow); // keeps answering
        else if (guestDriver.Step(nNow).nFrames == 1)
            guestStates[runner.GetSession().GetBattleFrame()] = runner.GetSession().Hash();
    }
    ASSERT_EQ(mode->GetSession().GetBattleFrame(), FRAMES_PLAYED);
    EXPECT_EQ(hostStates, guestStates) << "the same state at every frame";
    EXPECT_EQ(pHost->GetDesyncFrame(), -1);
    EXPECT_GT(net.CountSent(NET_HOST, NETMSG_READY), 0) << "the host's messages went through the session manager";
    EXPECT_GT(pHost->GetCounters().nRecordsSent, 0);
    net.peers.clear();
}

// The same two-peer battle through the mode's loop and through the runner's: the mode hosts a network
// battle over the shell's session manager on 127.0.0.1 against the battle runner's network peer in
// another process (`vellgard-battle --net join`), both from the same description and seed, each stepping
// its own frame driver. The start handshake, the turns and the end go over the network: the runner ends
// at its frame cap and tells the mode, which runs the frames the runner's records still give and then
// leaves for the after-battle mode without a notice of a player who left; every turn the runner logged
// has the mode's hash and draw count, and neither side saw a desync or a lost peer. The runner stops by
// itself (`timeout`, its own frame cap and end wait); every wait here has its deadline.
HRESULT NetTestCallback(void* userContext, DWORD messageType, void* message);
std::atomic<uint32_t> g_nRunnerPlayer{0};

HRESULT NetTestCallback(void* userContext, DWORD messageType, void* message)
{
    if (messageType == DPN_MSGID_CREATE_PLAYER)
    {
        const auto* pCreate = static_cast<const DPNMSG_CREATE_PLAYER*>(message);
        if ((pCreate->dwPlayerFlags & DPNPLAYER_LOCAL) == 0)
            g_nRunnerPlayer = pCreate->dpnidPlayer;
    }
    return GAME_DirectPlayCallback(userContext, messageType, message);
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(Battle3DModeTest, ANetworkBattleAgainstTheRunnerInAnotherProcess)
{
    constexpr int32_t NET_FRAMES = 60;
    CDPlayManager::SetTestSettings(rt::GameLoopbackNetwork());
    struct SNetBack
    {
        CDPlayManager* pKept = g_pDPlayManager;
        ~SNetBack()
        {
            g_pDPlayManager = pKept;
            CDPlayManager::ClearTestSettings();
        }
    } netBack;
    auto pManager = std::make_unique<CDPlayManager>();
    pManager->SetVersionText(u"vellgard-battle 1"); // the runner's
    g_nRunnerPlayer = 0;
    ASSERT_EQ(pManager->InitDirectPlay(NetTestCallback), S_OK);
    ASSERT_EQ(pManager->HostSession(DPLAY_APPLICATION_GUID, u"mode against runner", u"Anna", 2, nullptr, 0, nullptr, 0,
                                    0, true),
              S_OK);
    ASSERT_NE(pManager->GetHostPort(), 0u);
    g_pDPlayManager = pManager.get();

    // The runner joins from a folder of its own (links to the suite's tree, which it only reads).
    rt::TempFolder folder;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
        std::filesystem::create_symlink(entry.path(), folder.Path() / entry.path().filename());
    const std::string command =
        "cd '" + folder.Path().string() + "' && (VELLGARD_NET_CLOCK_SCALE=5 timeout 60 '" VELLGARD_BATTLE_EXE
        "' --net join 127.0.0.1:" + std::to_string(pManager->GetHostPort()) + " --description '" VELLGARD_FIXTURES
        "/battle/" + std::string(HUMAN) + ".bdi' --seed " + std::to_string(SEED) + " --frames " +
        std::to_string(NET_FRAMES) + " --hash-log hashes.txt > out.txt 2> err.txt < /dev/null; echo $? > rc.txt)"
        " > /dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int i = 0; i < 3000 && g_nRunnerPlayer == 0; ++i)
        usleep(10000);
    ASSERT_NE(g_nRunnerPlayer.load(), 0u) << "the runner did not join: " << ReadText(folder.Path() / "err.txt");

    // The session record as the lobby hands it over: this machine hosts (slot 0, the first army), the
    // runner is the guest (slot 1, the second army), as the runner takes them.
    CMultiSession multi;
    multi.m_bIsHost = 1;
    multi.m_nLocalSlot = 0;
    for (int32_t nSlot = 0; nSlot < 2; ++nSlot)
    {
        auto* pEntry = new CMultiPlayerInfo;
        pEntry->m_nPlayerId = static_cast<int32_t>(nSlot == 0 ? pManager->GetLocalPlayerID() : g_nRunnerPlayer.load());
        pEntry->m_nSlot = nSlot;
        pEntry->m_nArmyIndex = nSlot;
        pEntry->m_nSide = nSlot;
        pEntry->m_pDescription.reset(new SMultiPlayerDescription{nSlot == 0 ? u"Anna" : u"joiner", {},
                                                                 nSlot == 0 ? DPNPLAYER_HOST | DPNPLAYER_LOCAL : 0u});
        multi.m_HumanEntries.InsertSorted(pEntry);
    }
    struct SEntries
    {
        CMultiSession& multi;
        ~SEntries() { multi.DeleteEntries(); }
    } entries{multi};
    struct SStop
    {
        ~SStop() { StopShell(); } // the mode (and its lockstep) before the record and the manager
    } stop;
    CDDModeBattle3D* mode = StartBattle(false, HUMAN, false, [&](CBattle3DData& data) {
        data.m_Info.m_nBattleKind = 2;
        data.m_Info.m_pSession = &multi;
    });
    ASSERT_NE(mode, nullptr);
    CLockstep* pHost = mode->GetOrderLockstep();
    ASSERT_NE(pHost, nullptr);

    // The mode's passes on the fake clock (25 ms a pass, a real millisecond apart) until it leaves the
    // battle: the main loop's passes, nothing else.
    std::map<int32_t, SLockstepTurnHash> modeTurns;
    std::vector<std::u16string> notices;
    int32_t nLeftAt = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && !mode->IsChangeRequested())
    {
        m_Clock.Advance(25);
        ASSERT_EQ(GAME_Action(), S_OK);
        for (const SLockstepTurnHash& turn : pHost->GetTurnHashes())
            modeTurns[turn.nFrame] = turn;
        nLeftAt = mode->GetSession().GetBattleFrame();
        usleep(1000);
    }
    ASSERT_TRUE(mode->IsChangeRequested()) << "the mode did not leave the battle";
    EXPECT_EQ(mode->GetDriver().CheckEnd(), BATTLE_END_ELSEWHERE) << "left on the runner's end";
    EXPECT_EQ(pHost->GetPeerLostFrame(), -1) << "the runner's end is no loss";
    EXPECT_TRUE(pHost->TakeNotices().empty()) << "no notice at a normal end";
    for (int i = 0; i < 1000 && ReadText(folder.Path() / "rc.txt").empty(); ++i)
        usleep(10000);
    const std::string strErr = ReadText(folder.Path() / "err.txt");
    EXPECT_EQ(ReadText(folder.Path() / "rc.txt"), "0\n") << strErr;
    EXPECT_EQ(strErr.find("left"), std::string::npos) << strErr;
    EXPECT_EQ(pHost->GetDesyncFrame(), -1);
    EXPECT_GE(nLeftAt, NET_FRAMES) << "the mode ran at least the runner's frames";
    EXPECT_LE(nLeftAt, NET_FRAMES + CLockstep::TURN_LENGTH + CLockstep::LEAD)
        << "and no more than the runner's records allowed";

    // The runner's log: "frame F hash H draws D" at every boundary.
    std::istringstream log(ReadText(folder.Path() / "hashes.txt"));
    std::string strLine;
    int nCompared = 0;
    while (std::getline(log, strLine))
    {
        int32_t nFrame = -1;
        unsigned nHash = 0, nDraws = 0;
        if (std::sscanf(strLine.c_str(), "frame %d hash %x draws %u", &nFrame, &nHash, &nDraws) != 3)
            continue;
        const auto it = modeTurns.find(nFrame);
        if (it == modeTurns.end())
            continue; // a boundary the mode did not reach before the end
        EXPECT_EQ(it->second.nHash, nHash) << "frame " << nFrame;
        EXPECT_EQ(it->second.nDraws, nDraws) << "frame " << nFrame;
        ++nCompared;
    }
    EXPECT_EQ(nCompared, NET_FRAMES / CLockstep::TURN_LENGTH + 1) << "every turn of the runner's: " << strErr;
}
} // namespace
