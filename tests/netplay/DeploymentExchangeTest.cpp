// The deployment's exchange between two peers in one process: an in-memory transport (delays, chosen
// drops, delivery at due ticks of the fake clock) between a host and a client that each commit their own
// army. Whole runs check the hand-over (both machines end with the same description, the client with the
// host's seeds), the resends every 5000 ms and the mailbox's one message; a fake peer sends hostile
// descriptions that are dropped while the exchange goes on.
#include "netplay/DeploymentExchange.h"

#include "army/ArmyFormation.h"
#include "battle/BattleInfo.h"
#include "battle/FormationSet.h"
#include "netplay/LobbyRules.h"
#include "netplay/NetMessages.h"
#include "people/Person.h"
#include "platform/platform.h"
#include "ExchangeNet.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t HOST_ID = 101;
constexpr uint32_t CLIENT_ID = 202;
constexpr int HOST_ARMY = 0;
constexpr int CLIENT_ARMY = 2;
constexpr uint32_t HOST_SECONDS = 1765000000;
constexpr uint32_t CLIENT_SECONDS = 1765000777;

using CNet = CExchangeNet<CDeploymentExchange>;
using CPort = CExchangePort<CNet>;

// The description both machines build from the lobby's set-up: the host's army 0 (slot 0) against the
// client's army 2 (slot 1), placed with the toggle at 1.
void FillSetUp(CBattleInfo& info)
{
    const auto placement = LOBBY_PlaceArmies({true, false, true, false}, 1);
    for (int a : {HOST_ARMY, CLIENT_ARMY})
    {
        CArmyInfo& army = info.m_ArmyInfos[a];
        army.m_Player.m_nKind = 0;
        army.m_Player.m_nSlotIndex = a == HOST_ARMY ? 0 : 1;
        for (int b = 0; b < 4; ++b)
            army.m_Player.SetRelation(b, placement[a].anRelations[b]);
        army.m_Facing.SetDegrees(placement[a].fFacing);
        army.m_eCivilization = 1;
        army.m_nNationColor = army.m_Player.m_nSlotIndex;
    }
    info.m_nRandomSeed = 5;
    info.m_nSecondSeed = 6;
}

struct SPeer
{
    SPeer(CNet& net, bool bHost, const CFormationSet& defaultSet)
        : nSlot(bHost ? 0 : 1), nArmy(bHost ? HOST_ARMY : CLIENT_ARMY),
          port(net, bHost ? HOST_ID : CLIENT_ID, bHost ? CLIENT_ID : HOST_ID)
    {
        FillSetUp(setUp);
        CDeploymentExchange::SSettings settings;
        settings.nLocalSlot = nSlot;
        settings.nLocalArmy = nArmy;
        settings.bHost = bHost;
        settings.others.push_back({bHost ? CLIENT_ID : HOST_ID, 1 - nSlot, bHost ? CLIENT_ARMY : HOST_ARMY, !bHost});
        settings.pExpected = &setUp;
        settings.pDefaultSet = &defaultSet;
        pExchange = std::make_unique<CDeploymentExchange>(port, settings);
        net.peers[bHost ? HOST_ID : CLIENT_ID] = pExchange.get();
        Deploy();
    }
    ~SPeer()
    {
        pExchange.reset();
        for (CArmyInfo& army : own.m_ArmyInfos)
            army.ClearPersons();
    }
    // The own army: three generals of the slot in army formation 100 + slot of the own set.
    void Deploy()
    {
        own.SetEqualTo(setUp);
        CArmyInfo& army = own.m_ArmyInfos[nArmy];
        for (int i = 0; i < 3; ++i)
        {
            auto* p = new CPerson(true);
            p->SetId(nSlot * LOBBY_ID_STEP + i);
            p->StoreUnitType(i);
            p->StoreSoldierCount(20 + i);
            army.m_Persons.AddTail(p);
            army.SetGeneralID(i, p->GetId());
        }
        army.m_nArmyFormationID = 100 + nSlot;
        army.m_nLordID = nSlot * LOBBY_ID_STEP;
        if (FORMATION_FindById(ownSet.GetArmyFormations(), 100 + nSlot) == nullptr)
            ownSet.GetArmyFormations().Add(new CArmyFormation(100 + nSlot));
    }
    bool Commit(uint32_t nSeconds)
    {
        return pExchange->Commit(own, ownSet, plat::GetClock()->Ticks(), nSeconds);
    }
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(own.GetBytes(bytes));
        return bytes;
    }

    int32_t nSlot;
    int32_t nArmy;
    CPort port;
    CBattleInfo setUp;
    CBattleInfo own;
    CFormationSet ownSet;
    std::unique_ptr<CDeploymentExchange> pExchange;
};

class DeploymentExchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetClock(&clock);
        defaultSet.GetArmyFormations().Add(new CArmyFormation(1));
    }
    void TearDown() override { plat::SetClock(nullptr); }

    // Frames of 20 ms: delivery, then each peer's frame, until both are ready or the time is up. The time
    // both became ready (ms after the start), or -1.
    int64_t RunUntilReady(SPeer& host, SPeer& client, uint32_t nLimitMs)
    {
        const uint32_t nStart = clock.Ticks();
        while (clock.Ticks() - nStart <= nLimitMs)
        {
            net.Deliver(clock.Ticks());
            host.pExchange->Tick(clock.Ticks());
            client.pExchange->Tick(clock.Ticks());
            if (host.pExchange->IsReady() && client.pExchange->IsReady())
                return clock.Ticks() - nStart;
            clock.Advance(20);
        }
        return -1;
    }

    plat::FakeClock clock{50000};
    CNet net;
    CFormationSet defaultSet;
};

TEST_F(DeploymentExchange, BothPeersHandOverTheSameDescriptionWithTheHostsSeeds)
{
    // A frame comes between the two messages of each commit: both arrive in frames of their own.
    net.bOnePerFrame = true;
    SPeer host(net, true, defaultSet);
    SPeer client(net, false, defaultSet);
    ASSERT_TRUE(host.Commit(HOST_SECONDS));
    clock.Advance(300);
    ASSERT_TRUE(client.Commit(CLIENT_SECONDS));
    EXPECT_FALSE(client.Commit(CLIENT_SECONDS)) << "a second OK commits nothing";

    // Both the set and the description go at commit, the set first, once each.
    ASSERT_GE(net.sent.size(), 2u);
    EXPECT_EQ(net.sent[0].bytes[0], NETMSG_FORMATION_SET);
    EXPECT_EQ(net.sent[1].bytes[0], NETMSG_BATTLE_INFO);

    const int64_t nReady = RunUntilReady(host, client, 20000);
    ASSERT_GE(nReady, 0);

    std::vector<std::pair<int32_t, const CFormationSet*>> hostSets;
    std::vector<std::pair<int32_t, const CFormationSet*>> clientSets;
    ASSERT_TRUE(host.pExchange->Finish(host.own, hostSets));
    ASSERT_TRUE(client.pExchange->Finish(client.own, clientSets));

    EXPECT_EQ(host.own.m_nRandomSeed, static_cast<int32_t>(HOST_SECONDS));
    EXPECT_EQ(client.own.m_nRandomSeed, host.own.m_nRandomSeed);
    EXPECT_EQ(client.own.m_nSecondSeed, host.own.m_nSecondSeed);
    EXPECT_FALSE(client.own.m_bDrumSwitch);
    // Army set-ups, seeds and all: the same bytes on both machines.
    EXPECT_EQ(host.Bytes(), client.Bytes());
    // Each hands the other's set on for the opponent's formation file.
    ASSERT_EQ(hostSets.size(), 1u);
    EXPECT_EQ(hostSets[0].first, CLIENT_ARMY);
    EXPECT_NE(FORMATION_FindById(hostSets[0].second->GetArmyFormations(), 101), nullptr);
    ASSERT_EQ(clientSets.size(), 1u);
    EXPECT_EQ(clientSets[0].first, HOST_ARMY);
    // Nothing was lost, so nothing went twice.
    EXPECT_EQ(net.CountSent(HOST_ID, NETMSG_BATTLE_INFO), 1);
    EXPECT_EQ(net.CountSent(CLIENT_ID, NETMSG_FORMATION_SET), 1);
}

TEST_F(DeploymentExchange, LostOrCollidingMessagesAreSentAgainAfterFiveSeconds)
{
    struct SCase
    {
        const char* pszWhat;
        bool bDropFirstDescription;
        uint32_t nDelay; // 0: both messages of a commit arrive in one frame
    };
    const SCase cases[] = {
        {"the host's first description lost", true, 20},
        {"set and description in one frame: the set is replaced", false, 0},
    };
    for (const SCase& c : cases)
    {
        net = CNet{};
        net.nDelay = c.nDelay;
        int nDropped = 0;
        if (c.bDropFirstDescription)
            net.drop = [&](const SWire& w) {
                return w.nFrom == HOST_ID && w.bytes[0] == NETMSG_BATTLE_INFO && nDropped++ == 0;
            };
        SPeer host(net, true, defaultSet);
        SPeer client(net, false, defaultSet);
        ASSERT_TRUE(host.Commit(HOST_SECONDS));
        ASSERT_TRUE(client.Commit(CLIENT_SECONDS));
        const int64_t nReady = RunUntilReady(host, client, 20000);
        ASSERT_GE(nReady, 0) << c.pszWhat;
        EXPECT_GE(nReady, CAckedSends::RESEND_MS) << c.pszWhat << ": nothing is sent again before five seconds";
        EXPECT_LT(nReady, 2 * CAckedSends::RESEND_MS) << c.pszWhat;
        std::vector<std::pair<int32_t, const CFormationSet*>> sets;
        ASSERT_TRUE(host.pExchange->Finish(host.own, sets));
        ASSERT_TRUE(client.pExchange->Finish(client.own, sets));
        EXPECT_EQ(host.Bytes(), client.Bytes()) << c.pszWhat;
    }
}

TEST_F(DeploymentExchange, AComputerPlaceIsNeverWaitedFor)
{
    CBattleInfo setUp;
    FillSetUp(setUp);
    setUp.m_ArmyInfos[CLIENT_ARMY].m_Player.m_nKind = 1;
    CPort port(net, HOST_ID, CLIENT_ID);
    CDeploymentExchange::SSettings settings;
    settings.nLocalSlot = 0;
    settings.nLocalArmy = HOST_ARMY;
    settings.bHost = true;
    settings.pExpected = &setUp;
    CDeploymentExchange exchange(port, settings);
    CBattleInfo own;
    own.SetEqualTo(setUp);
    CFormationSet set;
    EXPECT_FALSE(exchange.IsReady());
    ASSERT_TRUE(exchange.Commit(own, set, clock.Ticks(), HOST_SECONDS));
    EXPECT_TRUE(exchange.IsReady());
    EXPECT_TRUE(net.sent.empty()) << "nobody to send to";
    std::vector<std::pair<int32_t, const CFormationSet*>> sets;
    EXPECT_TRUE(exchange.Finish(own, sets));
    EXPECT_TRUE(sets.empty());
}

TEST_F(DeploymentExchange, HostileDescriptionsAreDroppedUnacknowledgedAndTheExchangeGoesOn)
{
    struct SCase
    {
        const char* pszWhat;
        std::function<void(CBattleInfo&)> change;
        const char* pszLogged;
    };
    const SCase cases[] = {
        {"a missing formation", [](CBattleInfo& i) { i.m_ArmyInfos[HOST_ARMY].m_nArmyFormationID = 999; },
         "army formation 999"},
        {"a general of the other slot", [](CBattleInfo& i) { i.m_ArmyInfos[HOST_ARMY].SetGeneralID(5, 50000); },
         "general 50000"},
        {"another player's army", [](CBattleInfo& i) { i.m_ArmyInfos[HOST_ARMY].m_Player.m_nSlotIndex = 1; },
         "player is of place 1"},
        {"colour 40", [](CBattleInfo& i) { i.m_ArmyInfos[HOST_ARMY].m_nNationColor = 40; }, "colour 40"},
    };
    for (const SCase& c : cases)
    {
        net = CNet{};
        SPeer host(net, true, defaultSet);
        SPeer client(net, false, defaultSet);
        // The host's set arrives first; then its description as changed.
        std::vector<uint8_t> set{NETMSG_FORMATION_SET};
        std::vector<uint8_t> record;
        ASSERT_TRUE(host.ownSet.GetBytes(record));
        set.insert(set.end(), record.begin(), record.end());
        client.pExchange->OnReceive(HOST_ID, set.data(), set.size());
        client.pExchange->Tick(clock.Ticks());

        host.own.m_ArmyInfos[HOST_ARMY].m_bShouldUseDefaultArmyFormList = false;
        c.change(host.own);
        std::vector<uint8_t> description{NETMSG_BATTLE_INFO};
        ASSERT_TRUE(host.own.GetBytes(record));
        description.insert(description.end(), record.begin(), record.end());
        rt::CapturedLog log;
        client.pExchange->OnReceive(HOST_ID, description.data(), description.size());
        client.pExchange->Tick(clock.Ticks());
        EXPECT_NE(log.Text().find(c.pszLogged), std::string::npos) << c.pszWhat << ": " << log.Text();
        EXPECT_EQ(client.pExchange->GetReceivedDescription(0), nullptr) << c.pszWhat;
        EXPECT_FALSE(net.Acknowledged(CLIENT_ID, NETMSG_BATTLE_INFO)) << c.pszWhat;

        // The host's real commit is then taken, and both go on to the battle.
        for (CArmyInfo& army : host.own.m_ArmyInfos)
            army.ClearPersons();
        host.Deploy();
        ASSERT_TRUE(host.Commit(HOST_SECONDS));
        ASSERT_TRUE(client.Commit(CLIENT_SECONDS));
        EXPECT_GE(RunUntilReady(host, client, 20000), 0) << c.pszWhat;
    }
}

// A client that misbehaves on the wire with its first formation set and description, one way per case:
// cut short, sent twice, the description before the set, padded past the largest message, or nothing at
// all. The host logs what it drops and takes the messages sent again after five seconds: both end with
// the same description. A silent client is let go when the session gives player-left (its silence): the
// host's exchange ends aborted, which the mode shows as a notice.
TEST_F(DeploymentExchange, AMisbehavingClientIsLoggedAndTheExchangeStillEndsAlike)
{
    enum EFault
    {
        TRUNCATED,
        REPLAYED,
        OUT_OF_ORDER,
        OVERSIZE,
        SILENT,
    };
    struct SCase
    {
        const char* pszName;
        EFault eFault;
        const char* pszLogged;
    };
    const SCase cases[] = {
        {"truncated", TRUNCATED, "Network message dropped: player 202, type 4"},
        {"replayed", REPLAYED, "a second description from player 202"},
        {"out of order", OUT_OF_ORDER, nullptr},
        {"oversize", OVERSIZE, "Network message dropped: player 202, type 4"},
        {"silent", SILENT, "Deployment: player 202 left the game"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        net = CNet{};
        bool bDone = false;
        std::vector<SWire> held;
        net.drop = [&](const SWire& w) {
            if (w.nFrom != CLIENT_ID || w.bytes[0] == NETMSG_ACK)
                return false;
            if (c.eFault == SILENT)
                return true;
            if (bDone)
                return false;
            if (c.eFault == OUT_OF_ORDER)
            {
                // The set waits; the description goes first, the set right after it.
                if (w.bytes[0] == NETMSG_FORMATION_SET)
                {
                    held.push_back(w);
                    return true;
                }
                bDone = true;
                net.inFlight.push_back(w);
                held.front().nDue = w.nDue + 1;
                net.inFlight.push_back(held.front());
                return true;
            }
            if (w.bytes[0] != NETMSG_BATTLE_INFO)
                return false;
            bDone = true;
            SWire bad = w;
            if (c.eFault == TRUNCATED)
                bad.bytes.resize(bad.bytes.size() / 2);
            if (c.eFault == OVERSIZE)
                bad.bytes.resize(NETMSG_MAX_RECORD_MESSAGE + 64, 0x5A);
            if (c.eFault == REPLAYED)
                bad.nDue += 300; // the copy comes some frames after the description itself
            net.inFlight.push_back(bad);
            return c.eFault != REPLAYED; // replayed: the description itself goes too
        };
        SPeer host(net, true, defaultSet);
        SPeer client(net, false, defaultSet);
        rt::CapturedLog log(WLIB_LOG_TRACE);
        ASSERT_TRUE(host.Commit(HOST_SECONDS));
        ASSERT_TRUE(client.Commit(CLIENT_SECONDS));
        const int64_t nReady = RunUntilReady(host, client, 12000);
        if (c.eFault == SILENT)
        {
            EXPECT_LT(nReady, 0) << "the host waits for the silent client";
            EXPECT_FALSE(host.pExchange->IsAborted());
            host.pExchange->OnPlayerLeft(CLIENT_ID);
            EXPECT_TRUE(host.pExchange->IsAborted());
        }
        else
        {
            ASSERT_GE(nReady, 0);
            std::vector<std::pair<int32_t, const CFormationSet*>> sets;
            ASSERT_TRUE(host.pExchange->Finish(host.own, sets));
            ASSERT_EQ(sets.size(), 1u);
            EXPECT_NE(FORMATION_FindById(sets[0].second->GetArmyFormations(), 101), nullptr)
                << "the client's own formation came through";
            ASSERT_TRUE(client.pExchange->Finish(client.own, sets));
            EXPECT_EQ(host.Bytes(), client.Bytes()) << "the same description on both machines";
        }
        const std::string strLog = log.Text();
        if (c.pszLogged != nullptr)
        {
            EXPECT_NE(strLog.find(c.pszLogged), std::string::npos) << strLog;
        }
        EXPECT_TRUE(bDone || c.eFault == SILENT);
    }
}

TEST_F(DeploymentExchange, ChatLinesOfOneFrameAllShowAndAPlayerLeavingAbortsTheGame)
{
    SPeer host(net, true, defaultSet);
    SPeer client(net, false, defaultSet);
    ASSERT_TRUE(host.pExchange->SendChat(u"first"));
    ASSERT_TRUE(host.pExchange->SendChat(u"second line"));
    EXPECT_FALSE(host.pExchange->SendChat(u"")) << "an empty line is not sent";
    clock.Advance(100);
    net.Deliver(clock.Ticks());
    client.pExchange->Tick(clock.Ticks());
    const auto lines = client.pExchange->TakeChatLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].strText, u"first");
    EXPECT_EQ(lines[1].strText, u"second line");
    EXPECT_EQ(lines[0].nSlot, 0);
    EXPECT_TRUE(client.pExchange->TakeChatLines().empty());
    EXPECT_TRUE(net.Acknowledged(CLIENT_ID, NETMSG_CHAT));

    EXPECT_FALSE(client.pExchange->IsAborted());
    client.pExchange->OnPlayerLeft(HOST_ID);
    EXPECT_TRUE(client.pExchange->IsAborted());
}
} // namespace
