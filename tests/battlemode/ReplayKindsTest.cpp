// Every kind of battle the game records plays back from its replay frame for frame: a single battle with
// the player's orders, a campaign battle (its stream carried on from the campaign's, its drum switch, its
// campaign's base cities shaping the sub-commanders), a battle of the single-battle menu with its campaign,
// and a network battle from either peer. Each is recorded in the headless 3-D battle mode (the network
// battle's guest by the runner, as its network peer records) and played in the mode and in the runner:
// the state hash after every frame is the live battle's.
#include "battlemode/SuiteTreeFixture.h"

#include "army/Army.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/BattleRunner.h"
#include "battle/Battlefield.h"
#include "battle/ReplayBttlData.h"
#include "battlemode/DDModeBattle3D.h"
#include "battlemode/ModeAgainstGuest.h"
#include "battlemode/PlayerOrderRoute.h"
#include "campaign/CampaignBattleSetUp.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "netplay/Lockstep.h"
#include "shell/Battle3DData.h"
#include "shell/ModeIds.h"
#include "shell/gamedefs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t REPLAY_SEED = 3;
constexpr int32_t REPLAY_FRAMES = 40;

// The state hash after the set-up (frame 0) and after each frame.
using SHashes = std::map<int32_t, uint64_t>;

class ReplayKindsTest : public SuiteTreeTest
{
protected:
    void TearDown() override
    {
        StopShell();
        m_Persons.ClearArmyPersons();
        SuiteTreeTest::TearDown();
    }

    static std::string ReplayPath(const char* pszName)
    {
        std::string strPath;
        EXPECT_TRUE(CReplayBttlData::MakePath(pszName, strPath));
        return strPath;
    }

    // The description of the fixture battle (its persons the test's until the shell has stopped).
    void ReadFixture(CBattleInfo& info, const char* pszName)
    {
        std::string strError;
        ASSERT_EQ(CBattleRunner::ReadDescription(
                      std::string(VELLGARD_FIXTURES) + "/battle/" + pszName + ".bdi", info, strError),
                  BATTLE_RUNNER_DONE)
            << strError;
        m_Persons.SetEqualTo(info);
    }

    // Campaign nId of the sample master list, read as the single-battle menu reads it.
    static std::unique_ptr<CCampaignData> ReadCampaign(int32_t nId)
    {
        CBattleInfo naming;
        naming.m_nMenuCampaignId = nId;
        std::unique_ptr<CCampaignData> pCampaign;
        std::string strError;
        EXPECT_TRUE(CAMPAIGN_BindDescriptionCampaign(naming, pCampaign, strError)) << strError;
        return pCampaign;
    }

    // Mode 4 with the payload, recording into the replay pszName: the hashes of its first REPLAY_FRAMES
    // frames (one a pass), then the shell stops and the mode writes the replay.
    SHashes RecordInTheMode(CBattle3DData* payload, const char* pszName)
    {
        payload->m_Info.m_bRecord = true;
        payload->m_Info.SetReplayName(pszName);
        SHashes live;
        EXPECT_EQ(StartShellWith(payload, MODE_BATTLE3D), S_OK);
        auto* mode = dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
        if (mode == nullptr)
        {
            ADD_FAILURE() << "no battle mode";
            return live;
        }
        EXPECT_TRUE(mode->IsRecording());
        live[0] = mode->GetSession().Hash();
        for (int i = 0; i < REPLAY_FRAMES && g_nCurrentModeId == MODE_BATTLE3D; ++i)
        {
            EXPECT_EQ(GAME_Action(), S_OK);
            live[mode->GetSession().GetBattleFrame()] = mode->GetSession().Hash();
        }
        EXPECT_EQ(mode->GetSession().GetBattleFrame(), REPLAY_FRAMES);
        StopShell(); // the mode ends: the replay is written
        return live;
    }

    // The replay played in mode 4 (as `-replay NAME` starts it): the hashes of as many frames as live.
    SHashes PlayInTheMode(const char* pszName, const SHashes& live)
    {
        auto* payload = new CBattle3DData();
        payload->m_Info.m_bPlayback = true;
        payload->m_Info.SetReplayName(pszName);
        SHashes played;
        EXPECT_EQ(StartShellWith(payload, MODE_BATTLE3D), S_OK);
        auto* mode = dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
        if (mode == nullptr || mode->IsReplayUnreadable())
        {
            ADD_FAILURE() << "the replay " << pszName << " does not play";
            StopShell();
            return played;
        }
        EXPECT_TRUE(mode->IsPlayback());
        played[0] = mode->GetSession().Hash();
        while (mode->GetSession().GetBattleFrame() < live.rbegin()->first &&
               g_nCurrentModeId == MODE_BATTLE3D)
        {
            const int32_t nBefore = mode->GetSession().GetBattleFrame();
            EXPECT_EQ(GAME_Action(), S_OK);
            if (mode->GetSession().GetBattleFrame() == nBefore)
                break;
            played[mode->GetSession().GetBattleFrame()] = mode->GetSession().Hash();
        }
        StopShell();
        return played;
    }

    // The replay played by the runner, as `vellgard-battle --replay FILE` plays it.
    static SHashes PlayInTheRunner(const std::string& strPath, const SHashes& live)
    {
        SHashes played;
        std::unique_ptr<CCampaignData> pCampaign; // outlives the replay's persons
        CReplayBttlData replay;                   // outlives the battle
        std::string strError;
        if (!replay.Load(strPath.c_str(), &strError) ||
            !CAMPAIGN_BindReplayCampaign(replay, pCampaign, strError))
        {
            ADD_FAILURE() << strError;
            return played;
        }
        CBattleRunner runner;
        if (runner.SetUpReplay(replay, strError) != BATTLE_RUNNER_DONE)
        {
            ADD_FAILURE() << strError;
            return played;
        }
        played[0] = runner.GetSession().Hash();
        while (runner.GetSession().GetBattleFrame() < live.rbegin()->first)
        {
            SBattleFrameReport report;
            if (!runner.RunFrame(report, strError))
            {
                ADD_FAILURE() << strError;
                break;
            }
            played[runner.GetSession().GetBattleFrame()] = runner.GetSession().Hash();
        }
        return played;
    }

    // The live hashes and both playbacks' agree on every frame.
    void ExpectPlaysBack(const char* pszName, const SHashes& live)
    {
        ASSERT_EQ(live.size(), static_cast<size_t>(REPLAY_FRAMES + 1)) << "every frame of the live battle";
        EXPECT_EQ(PlayInTheMode(pszName, live), live) << "played in the mode";
        EXPECT_EQ(PlayInTheRunner(ReplayPath(pszName), live), live) << "played in the runner";
    }

    CBattleInfo m_Persons; // the persons of a fixture battle outside a campaign
};

COrderInformation* ArmyMarchOrder(int32_t nArmy, int32_t nStart)
{
    auto* pEntry = new COrderInformation();
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = 1;
    pEntry->m_nStartFrame = nStart;
    pEntry->SetOrder(new COrder(16, CPt2i(3700, 3900), -1, COrientation::FromDegrees(90.0f)));
    return pEntry;
}
} // namespace

// A single battle with the player's scripted orders (given as a player gives them, two frames ahead).
TEST_F(ReplayKindsTest, ASingleBattlePlaysBackFrameForFrame)
{
    auto* payload = new CBattle3DData();
    ReadFixture(payload->m_Info, "human_with_orders");
    payload->m_bHasSeed = true;
    payload->m_nSeed = REPLAY_SEED;
    payload->m_ScriptedOrders.InsertSorted(ArmyMarchOrder(0, 6));
    payload->m_ScriptedOrders.InsertSorted(ArmyMarchOrder(0, 21));
    const SHashes live = RecordInTheMode(payload, "kind_single");
    ExpectPlaysBack("kind_single", live);
}

// A campaign battle as the world map's engagement makes it (the computer deploying both sides): its
// stream goes on from the campaign's set, the drum switch is on, and its generals' base cities are the
// campaign's; the replay carries the campaign, which the playback binds again.
TEST_F(ReplayKindsTest, ACampaignBattlePlaysBackFrameForFrame)
{
    std::unique_ptr<CCampaignData> pCampaign = ReadCampaign(0);
    ASSERT_NE(pCampaign, nullptr);
    CRandomStreams streams;
    {
        CRandomScope scope(streams);
        WLIB_SeedRandom(0, 11);
        for (int i = 0; i < 7; ++i)
            (void)WLIB_RandomInt(0, 9, 0, __FILE__, __LINE__); // a campaign's counter is never 0
    }
    auto* payload = new CBattle3DData();
    std::string strError;
    ASSERT_TRUE(CAMPAIGN_DescribePairBattle(*pCampaign, -1, -1, streams, payload->m_Info, strError))
        << strError;
    ASSERT_TRUE(payload->m_Info.m_bHasRandomSet);
    ASSERT_EQ(payload->m_Info.m_pCampaign, pCampaign.get());
    payload->m_Info.m_bDrumSwitch = true;
    pCampaign.release(); // the battle's now: the mode deletes it
    const SHashes live = RecordInTheMode(payload, "kind_campaign");

    CReplayBttlData replay;
    ASSERT_TRUE(replay.Load(ReplayPath("kind_campaign").c_str(), &strError)) << strError;
    EXPECT_FALSE(replay.m_CampaignBytes.empty()) << "the replay carries its campaign";
    EXPECT_GT(replay.m_nStartDraws, 0u);
    EXPECT_TRUE(replay.m_bDrumSwitch);
    ExpectPlaysBack("kind_campaign", live);
}

// A battle of the single-battle menu: its description names its campaign of the master list, whose
// generals lead the armies; the replay carries no campaign and the playback reads the one it names.
TEST_F(ReplayKindsTest, AMenuBattleWithItsCampaignPlaysBackFrameForFrame)
{
    constexpr int32_t MENU_CAMPAIGN = 3;
    std::unique_ptr<CCampaignData> pCampaign = ReadCampaign(MENU_CAMPAIGN);
    ASSERT_NE(pCampaign, nullptr);
    CRandomStreams streams;
    {
        CRandomScope scope(streams);
        WLIB_SeedRandom(0, 5);
    }
    auto* payload = new CBattle3DData();
    std::string strError;
    ASSERT_TRUE(CAMPAIGN_DescribePairBattle(*pCampaign, -1, -1, streams, payload->m_Info, strError))
        << strError;
    // As the menu describes it: a local battle seeded by its maker, naming its campaign.
    payload->m_Info.m_bHasRandomSet = false;
    payload->m_Info.m_nBattleKind = 0;
    payload->m_Info.m_nMenuCampaignId = MENU_CAMPAIGN;
    payload->m_bHasSeed = true;
    payload->m_nSeed = REPLAY_SEED;
    pCampaign.release();
    const SHashes live = RecordInTheMode(payload, "kind_menu");

    CReplayBttlData replay;
    ASSERT_TRUE(replay.Load(ReplayPath("kind_menu").c_str(), &strError)) << strError;
    EXPECT_TRUE(replay.m_CampaignBytes.empty()) << "a menu battle names its campaign instead";
    EXPECT_EQ(replay.GetDescription().m_nMenuCampaignId, MENU_CAMPAIGN);
    ExpectPlaysBack("kind_menu", live);
}

// A network battle: the mode hosts, the runner's battle is the guest over an in-memory transport, each
// side's player gives a command through its lockstep; both record. Each peer's replay plays back to that
// peer's hashes on every frame, in the mode and in the runner.
TEST_F(ReplayKindsTest, ANetworkBattlePlaysBackFrameForFrameFromEitherPeer)
{
    auto* payload = new CBattle3DData();
    ReadFixture(payload->m_Info, "human_with_orders");
    payload->m_bHasSeed = true;
    payload->m_nSeed = REPLAY_SEED;
    payload->m_Info.m_bRecord = true;
    payload->m_Info.SetReplayName("kind_net_host");
    ASSERT_EQ(StartShellWith(payload, MODE_BATTLE3D), S_OK);
    auto* mode = dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
    ASSERT_NE(mode, nullptr);

    CBattleInfo info;
    std::string strError;
    ASSERT_EQ(CBattleRunner::ReadDescription(std::string(VELLGARD_FIXTURES) + "/battle/human_with_orders.bdi",
                                             info, strError),
              BATTLE_RUNNER_DONE);
    struct SPersons
    {
        CBattleInfo& info;
        ~SPersons() { info.ClearArmyPersons(); }
    } persons{info};
    info.m_nBattleKind = CReplayBttlData::NETWORK_BATTLE_KIND;
    CReplayBttlData guestRecord;
    CBattleRunner runner; // ends before the persons
    runner.SetRecord(&guestRecord);
    ASSERT_EQ(runner.SetUpFromDescription(info, REPLAY_SEED, strError), BATTLE_RUNNER_DONE) << strError;
    ASSERT_EQ(mode->GetSession().Hash(), runner.GetSession().Hash()) << "one description, one seed";
    SHashes hostLive, guestLive;
    {
        CModeAgainstGuest peers(*mode, runner);
        ASSERT_TRUE(peers.bReady);
        const std::vector<int32_t>& armies = peers.armies;
        hostLive[0] = mode->GetSession().Hash();
        guestLive[0] = runner.GetSession().Hash();
        bool bHostGiven = false, bGuestGiven = false;
        for (int nPass = 0; nPass < 4000 && (mode->GetSession().GetBattleFrame() < REPLAY_FRAMES ||
                                             runner.GetSession().GetBattleFrame() < REPLAY_FRAMES);
             ++nPass)
        {
            m_Clock.Advance(10);
            peers.net.Deliver(m_Clock.Ticks());
            if (mode->GetSession().GetBattleFrame() == 8 && !bHostGiven)
            {
                ASSERT_EQ(BATTLE_RoutePlayerOrder(mode->GetOrderRoute(), armies[0],
                                                  CModeAgainstGuest::Move(4000), false),
                          PLAYER_ORDER_LOCKSTEP);
                bHostGiven = true;
            }
            if (mode->GetSession().GetBattleFrame() < REPLAY_FRAMES)
            {
                ASSERT_EQ(GAME_Action(), S_OK);
                hostLive[mode->GetSession().GetBattleFrame()] = mode->GetSession().Hash();
            }
            else
                peers.host.Check(m_Clock.Ticks()); // keeps answering
            if (runner.GetSession().GetBattleFrame() >= REPLAY_FRAMES)
            {
                peers.guest.Check(m_Clock.Ticks());
                continue;
            }
            if (runner.GetSession().GetBattleFrame() == 13 && !bGuestGiven)
            {
                ASSERT_EQ(BATTLE_RoutePlayerOrder(peers.guestRoute, armies[1], CModeAgainstGuest::Move(5000),
                                                  false),
                          PLAYER_ORDER_LOCKSTEP);
                bGuestGiven = true;
            }
            if (peers.guestDriver.Step(m_Clock.Ticks()).nFrames == 1)
                guestLive[runner.GetSession().GetBattleFrame()] = runner.GetSession().Hash();
        }
        ASSERT_EQ(mode->GetSession().GetBattleFrame(), REPLAY_FRAMES);
        ASSERT_EQ(runner.GetSession().GetBattleFrame(), REPLAY_FRAMES);
        EXPECT_EQ(hostLive, guestLive) << "one battle on both peers";
        EXPECT_EQ(mode->GetSession().GetJournal().GetCount(), 2) << "both commands ran";
        ASSERT_EQ(runner.WriteReplay(ReplayPath("kind_net_guest"), strError), BATTLE_RUNNER_DONE) << strError;
    }
    StopShell(); // the host's replay is written

    ExpectPlaysBack("kind_net_host", hostLive);
    ExpectPlaysBack("kind_net_guest", guestLive);
}
