// The lobby's exchange between a host and a client in one process: an in-memory transport with chosen
// drops and the fake clock. Whole runs go from the host's start to both machines holding each other's
// generals; the place messages and chat lines are acknowledged and sent again every 5000 ms when lost; a
// fake peer's hostile generals are dropped while the lobby goes on.
#include "netplay/LobbyExchange.h"

#include "netplay/NetMessages.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "platform/platform.h"
#include "ExchangeNet.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace
{
constexpr uint32_t HOST_ID = 101;
constexpr uint32_t CLIENT_ID = 202;

// One message to each receiver per delivery: each arrives in a frame of its own.
struct CNet : CExchangeNet<CLobbyExchange>
{
    CNet() { bOnePerFrame = true; }
};
using CPort = CExchangePort<CNet>;

// Division size 100, 5 gold a soldier.
CLobbyExchange::SSettings Settings(bool bHost)
{
    return {bHost, 5000, {[](int32_t) { return 100; }, [](int32_t) { return 5; }}};
}

void AddGenerals(CPersonList& list, int n, int32_t nFirstId, int32_t nSoldiers = 40)
{
    for (int i = 0; i < n; ++i)
    {
        auto* p = new CPerson(true);
        p->SetId(nFirstId + i);
        p->StoreUnitType(i % 3);
        p->StoreSoldierCount(nSoldiers);
        list.AddTail(p);
    }
}

struct SPeer
{
    SPeer(CNet& net, bool bHost)
        : nId(bHost ? HOST_ID : CLIENT_ID), port(net, nId, bHost ? CLIENT_ID : HOST_ID), exchange(port, Settings(bHost))
    {
        exchange.SetLocalSlot(bHost ? 0 : 1);
        exchange.SetOtherHuman(bHost ? CLIENT_ID : HOST_ID, bHost ? 1 : 0);
        net.peers[nId] = &exchange;
        AddGenerals(generals, bHost ? 3 : 2, bHost ? 0 : LOBBY_ID_STEP);
    }
    ~SPeer() { generals.Clear(true); }
    void Tick(uint32_t nNow) { exchange.Tick(nNow, generals, sides); }

    uint32_t nId;
    CPort port;
    CLobbyExchange exchange;
    CPersonList generals;
    std::vector<int32_t> sides{0, 1};
};

class LobbyExchange : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetClock(&clock); }
    void TearDown() override { plat::SetClock(nullptr); }
    // Frames of 20 ms until the condition holds; the time it took, or -1.
    int64_t Run(SPeer& a, SPeer& b, const std::function<bool()>& done, uint32_t nLimitMs = 20000)
    {
        const uint32_t nStart = clock.Ticks();
        while (clock.Ticks() - nStart <= nLimitMs)
        {
            net.Deliver(clock.Ticks());
            a.Tick(clock.Ticks());
            b.Tick(clock.Ticks());
            if (done())
                return clock.Ticks() - nStart;
            clock.Advance(20);
        }
        return -1;
    }
    static std::vector<int32_t> Ids(const CPersonList* pList)
    {
        std::vector<int32_t> ids;
        if (pList)
            for (const CPerson* p : *pList)
                ids.push_back(p->GetId());
        return ids;
    }

    plat::FakeClock clock{20000};
    CNet net;
};

TEST_F(LobbyExchange, TheHostsStartExchangesTheGeneralsOfBothPlaces)
{
    SPeer host(net, true);
    SPeer client(net, false);
    EXPECT_FALSE(host.exchange.IsStartComplete());
    ASSERT_EQ(host.exchange.Start(host.sides, host.generals, clock.Ticks()), 0);
    EXPECT_TRUE(host.exchange.IsStarting());
    const int64_t nTook = Run(host, client, [&] {
        return host.exchange.IsStartComplete() && client.exchange.IsStartComplete();
    });
    ASSERT_GE(nTook, 0);
    EXPECT_LT(nTook, static_cast<int64_t>(CAckedSends::RESEND_MS)) << "nothing was lost";
    EXPECT_EQ(Ids(host.exchange.GetGenerals(1)), (std::vector<int32_t>{50000, 50001}));
    EXPECT_EQ(Ids(client.exchange.GetGenerals(0)), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(net.CountSent(HOST_ID, NETMSG_START_GAME), 1);
    EXPECT_EQ(net.CountSent(CLIENT_ID, NETMSG_START_GAME), 0);
}

TEST_F(LobbyExchange, AStartWithAnEmptySideIsRefusedOnBothMachines)
{
    SPeer host(net, true);
    SPeer client(net, false);
    host.sides = {0, 0};
    EXPECT_EQ(host.exchange.Start(host.sides, host.generals, clock.Ticks()), LOBBY_TEXT_SIDE_EMPTY);
    EXPECT_FALSE(host.exchange.IsStarting());
    EXPECT_TRUE(net.sent.empty());
    // A client never starts by itself; one whose sides differ refuses the host's start.
    EXPECT_EQ(client.exchange.Start(client.sides, client.generals, clock.Ticks()), 0);
    EXPECT_FALSE(client.exchange.IsStarting());
    host.sides = {0, 1};
    client.sides = {1, 1};
    ASSERT_EQ(host.exchange.Start(host.sides, host.generals, clock.Ticks()), 0);
    Run(host, client, [&] { return client.exchange.TakeStartRefusal() == LOBBY_TEXT_SIDE_EMPTY; }, 1000);
    EXPECT_FALSE(client.exchange.IsStarting());
    EXPECT_EQ(net.CountSent(CLIENT_ID, NETMSG_GENERALS), 0);
}

TEST_F(LobbyExchange, LostMessagesAreSentAgainAfterFiveSeconds)
{
    struct SCase
    {
        const char* pszWhat;
        uint32_t nFrom;
        uint8_t nType;
    };
    const SCase cases[] = {
        {"the client's generals", CLIENT_ID, NETMSG_GENERALS},
        {"the host's start", HOST_ID, NETMSG_START_GAME},
        {"the host's human entries", HOST_ID, NETMSG_HUMAN_ENTRIES},
        {"a chat line", CLIENT_ID, NETMSG_CHAT},
    };
    for (const SCase& c : cases)
    {
        net = CNet{};
        int nDropped = 0;
        net.drop = [&](const SWire& w) { return w.nFrom == c.nFrom && w.bytes[0] == c.nType && nDropped++ == 0; };
        SPeer host(net, true);
        SPeer client(net, false);
        std::function<bool()> done;
        if (c.nType == NETMSG_HUMAN_ENTRIES)
        {
            // An empty entry list: version 1, no entry.
            const std::vector<uint8_t> record{1, 0, 0, 0, 0, 0, 0, 0};
            host.exchange.SendPlaces(NETMSG_HUMAN_ENTRIES, record, clock.Ticks());
            done = [&] { return !client.exchange.TakePlaceMessages().empty(); };
        }
        else if (c.nType == NETMSG_CHAT)
        {
            ASSERT_TRUE(client.exchange.SendChat(u"hello", clock.Ticks()));
            done = [&] { return !host.exchange.TakeChatLines().empty(); };
        }
        else
        {
            ASSERT_EQ(host.exchange.Start(host.sides, host.generals, clock.Ticks()), 0);
            done = [&] { return host.exchange.IsStartComplete() && client.exchange.IsStartComplete(); };
        }
        const int64_t nTook = Run(host, client, done);
        ASSERT_GE(nTook, 0) << c.pszWhat;
        EXPECT_GE(nTook, static_cast<int64_t>(CAckedSends::RESEND_MS)) << c.pszWhat;
        EXPECT_EQ(net.CountSent(c.nFrom, c.nType), 2) << c.pszWhat;
        // Once acknowledged, nothing more goes.
        Run(host, client, [] { return false; }, 12000);
        EXPECT_EQ(net.CountSent(c.nFrom, c.nType), 2) << c.pszWhat;
    }
}

TEST_F(LobbyExchange, HostileGeneralsAreDroppedUnacknowledgedAndTheLobbyGoesOn)
{
    struct SCase
    {
        const char* pszWhat;
        int nCount;
        int32_t nFirstId;
        int32_t nSoldiers;
        const char* pszLogged;
    };
    const SCase cases[] = {
        {"13 generals", 13, LOBBY_ID_STEP, 10, "13 generals"},
        {"ids of the other place", 2, 0, 10, "id outside 50000..99999"},
        {"more soldiers than a division", 1, LOBBY_ID_STEP, 101, "101 soldiers"},
        {"over the budget", 12, LOBBY_ID_STEP, 100, "the budget is 5000"},
    };
    for (const SCase& c : cases)
    {
        net = CNet{};
        SPeer host(net, true);
        SPeer client(net, false);
        ASSERT_EQ(host.exchange.Start(host.sides, host.generals, clock.Ticks()), 0);
        CPersonList hostile;
        AddGenerals(hostile, c.nCount, c.nFirstId, c.nSoldiers);
        std::vector<uint8_t> message{NETMSG_GENERALS};
        std::vector<uint8_t> record;
        ASSERT_TRUE(RecordToBytes(hostile, record));
        hostile.Clear(true);
        message.insert(message.end(), record.begin(), record.end());
        rt::CapturedLog log;
        host.exchange.OnReceive(CLIENT_ID, message.data(), message.size());
        host.Tick(clock.Ticks());
        EXPECT_NE(log.Text().find(c.pszLogged), std::string::npos) << c.pszWhat;
        EXPECT_FALSE(net.Acknowledged(HOST_ID, NETMSG_GENERALS)) << c.pszWhat;
        EXPECT_EQ(host.exchange.GetGenerals(1), nullptr) << c.pszWhat;
        // The client's own generals are then taken.
        EXPECT_GE(Run(host, client, [&] { return host.exchange.IsStartComplete(); }), 0) << c.pszWhat;
    }
    // A stranger's generals, and a start from the client, change nothing.
    net = CNet{};
    SPeer host(net, true);
    CPersonList list;
    AddGenerals(list, 1, LOBBY_ID_STEP);
    std::vector<uint8_t> message{NETMSG_GENERALS};
    std::vector<uint8_t> record;
    ASSERT_TRUE(RecordToBytes(list, record));
    list.Clear(true);
    message.insert(message.end(), record.begin(), record.end());
    host.exchange.OnReceive(999, message.data(), message.size());
    const uint8_t start[] = {NETMSG_START_GAME};
    host.exchange.OnReceive(CLIENT_ID, start, 1);
    host.Tick(clock.Ticks());
    host.Tick(clock.Ticks());
    EXPECT_EQ(host.exchange.GetGenerals(1), nullptr);
    EXPECT_FALSE(host.exchange.IsStarting());
    EXPECT_TRUE(net.sent.empty()) << "no acknowledgement to either";
}

TEST_F(LobbyExchange, TheHostsThreePlaceListsOfAJoinAllReachTheJoinersNextFrame)
{
    net.bOnePerFrame = false; // everything on the wire reaches the client before its next frame
    SPeer host(net, true);
    SPeer client(net, false);
    // What the host sends when a player joins: human entries, computer entries, closed places, in a row;
    // all three are on the client's side of the wire before its next frame.
    const std::vector<uint8_t> humans{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 202, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                      1, 0, 0, 0, 0, 1, 0, 0, 0, 255, 255, 255, 255, 1, 0, 0, 0};
    const std::vector<uint8_t> noComputers{1, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> noneClosed{1, 0, 0, 0, 0, 0, 0, 0};
    host.exchange.SendPlaces(NETMSG_HUMAN_ENTRIES, humans, clock.Ticks());
    host.exchange.SendPlaces(NETMSG_COMPUTER_ENTRIES, noComputers, clock.Ticks());
    host.exchange.SendPlaces(NETMSG_CLOSED_PLACES, noneClosed, clock.Ticks());
    // A second human list before the frame replaces the first (each list is whole).
    std::vector<uint8_t> humansAgain = humans;
    humansAgain[20] = 1; // the entry's side
    host.exchange.SendPlaces(NETMSG_HUMAN_ENTRIES, humansAgain, clock.Ticks());
    clock.Advance(40);
    net.Deliver(clock.Ticks());
    client.Tick(clock.Ticks());
    const auto places = client.exchange.TakePlaceMessages();
    std::vector<uint8_t> types;
    for (const SHeldMessage& held : places)
        types.push_back(held.bytes[0]);
    EXPECT_EQ(types, (std::vector<uint8_t>{NETMSG_COMPUTER_ENTRIES, NETMSG_CLOSED_PLACES, NETMSG_HUMAN_ENTRIES}))
        << "every list in the frame after it arrived, the newest human list last";
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(places[2].bytes.begin() + 1, places[2].bytes.end()), humansAgain);
    // All acknowledged: nothing is sent again.
    Run(host, client, [] { return false; }, 12000);
    EXPECT_EQ(net.CountSent(HOST_ID, NETMSG_HUMAN_ENTRIES), 2);
    EXPECT_EQ(net.CountSent(HOST_ID, NETMSG_COMPUTER_ENTRIES), 1);
    EXPECT_EQ(net.CountSent(HOST_ID, NETMSG_CLOSED_PLACES), 1);
    EXPECT_TRUE(client.exchange.TakePlaceMessages().empty());
}

TEST_F(LobbyExchange, ChatLinesOfOneFrameAllShowAndALeavingPlayerIsNoted)
{
    SPeer host(net, true);
    SPeer client(net, false);
    ASSERT_TRUE(client.exchange.SendChat(u"one", clock.Ticks()));
    ASSERT_TRUE(client.exchange.SendChat(u"two", clock.Ticks()));
    EXPECT_FALSE(client.exchange.SendChat(u"", clock.Ticks()));
    clock.Advance(40);
    // Both lines reach the host before its frame.
    net.Deliver(clock.Ticks());
    net.Deliver(clock.Ticks());
    host.Tick(clock.Ticks());
    const auto lines = host.exchange.TakeChatLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].strText, u"one");
    EXPECT_EQ(lines[1].strText, u"two");
    EXPECT_EQ(lines[1].nSlot, 1);

    EXPECT_FALSE(host.exchange.HasPlayerLeft());
    host.exchange.OnPlayerLeft(555);
    EXPECT_FALSE(host.exchange.HasPlayerLeft()) << "a stranger";
    host.exchange.OnPlayerLeft(CLIENT_ID);
    EXPECT_TRUE(host.exchange.HasPlayerLeft());
}
} // namespace

namespace
{
// A session whose acknowledgements come back before SendTo returns, as a fast peer's may on the network
// thread: every lobby message the host sends is acknowledged at once.
class CAckingPort final : public IPeerPort
{
public:
    PlayerId GetLocalPlayerId() const override { return HOST_ID; }
    bool SendTo(PlayerId, std::span<const uint8_t> record) override
    {
        if (pExchange && !record.empty())
        {
            const uint8_t ack[2] = {NETMSG_ACK, record[0]};
            pExchange->OnReceive(CLIENT_ID, ack, sizeof ack);
        }
        return true;
    }
    bool SendToOthers(std::span<const uint8_t> record) override { return SendTo(CLIENT_ID, record); }
    CLobbyExchange* pExchange = nullptr;
};
} // namespace

TEST_F(LobbyExchange, AnAcknowledgementThatOvertakesItsSendIsKept)
{
    CAckingPort port;
    CLobbyExchange host(port, Settings(true));
    port.pExchange = &host;
    host.SetLocalSlot(0);
    host.SetOtherHuman(CLIENT_ID, 1);
    CPersonList generals;
    AddGenerals(generals, 2, 0);
    const std::vector<int32_t> sides{0, 1};
    ASSERT_EQ(host.Start(sides, generals, clock.Ticks()), 0);
    EXPECT_TRUE(host.GetAcks().IsAcknowledged(NETMSG_GENERALS, 1));
    EXPECT_TRUE(host.GetAcks().IsAcknowledged(NETMSG_START_GAME, 1));
    generals.Clear(true);
}
