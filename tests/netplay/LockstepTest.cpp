// The lockstep between two peers in one process: two battle sessions built alike, two CLockstep peers
// over an in-memory transport (per-message delays, chosen drops) and the fake clock. Whole runs check
// that both peers pass through the same states frame by frame; the single-peer cases feed one lockstep
// by hand as a hostile or unlucky peer would (early, duplicate, far-future and foreign records, lost
// records, wrong hashes, the end message, a host migration).
#include "netplay/Lockstep.h"

#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/BattleRunner.h"
#include "netplay/NetMessages.h"
#include "platform/platform.h"
#include "support/CapturedLog.h"
#include "support/MemoryPeerNet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t HOST_ID = 101;
constexpr uint32_t CLIENT_ID = 202;

using memnet::CMemoryNet;
using memnet::CMemoryPort;
using memnet::SWireMessage;

// An army order entry (type 7 halts the army; 3..6 advance it by the target as an offset).
COrderInformation* ArmyOrder(int32_t nArmy, int32_t nType, CPt2i target = CPt2i(-1, -1), float fFacing = 0.0f)
{
    auto* pEntry = new COrderInformation;
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = 0;
    pEntry->m_nStartFrame = 0;
    COrientation facing;
    facing.SetDegrees(fFacing);
    pEntry->SetOrder(new COrder(nType, target, -1, facing));
    pEntry->GetOrder()->SetArmyOrder(true);
    return pEntry;
}

// One peer: a battle of the "empty" scenario, its lockstep and the driver fed by it.
struct SPeer
{
    SPeer(CMemoryNet& net, bool bHost)
        : nId(bHost ? HOST_ID : CLIENT_ID), port(net, nId, bHost ? CLIENT_ID : HOST_ID)
    {
        std::string strError;
        EXPECT_EQ(runner.SetUp(CBattleRunner::SCENARIO_EMPTY, 7, strError), BATTLE_RUNNER_DONE) << strError;
        pLockstep = std::make_unique<CLockstep>(runner.GetSession(), port);
        pDriver = std::make_unique<CBattleDriver>(runner.GetSession(), *pLockstep);
        pLockstep->AddPlayer({HOST_ID, 0, 0, -1, true, bHost, u"Host"});
        pLockstep->AddPlayer({CLIENT_ID, 1, 1, -1, false, !bHost, u"Client"});
        net.peers[nId] = pLockstep.get();
    }
    CBattleSession& Session() { return runner.GetSession(); }
    int32_t Frame() { return Session().GetBattleFrame(); }
    // One pass of the battle's loop: the checks, and a frame when they allow it.
    void Pass(uint32_t nNow)
    {
        if (pLockstep->Check(nNow) && pDriver->RunFrames(1) == 1)
        {
            hashes[Frame()] = Session().Hash();
            draws[Frame()] = Session().GetDraws();
        }
    }

    uint32_t nId;
    CMemoryPort port;
    CBattleRunner runner;
    std::unique_ptr<CLockstep> pLockstep;
    std::unique_ptr<CBattleDriver> pDriver;
    std::map<int32_t, uint64_t> hashes; // the state hash after each frame
    std::map<int32_t, uint32_t> draws;  // stream 0's draw count after each frame
};

class LockstepTest : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetClock(&m_Clock); }
    void TearDown() override { plat::SetClock(nullptr); }

    // Runs both peers until both reach nFrames (or nMaxTicks of fake time pass), 10 ms a pass; at frame
    // F of a peer, orders[F] of that peer are given first.
    void RunBoth(SPeer& host, SPeer& client, int32_t nFrames, uint32_t nMaxTicks = 120000)
    {
        const uint32_t nEnd = m_Clock.Ticks() + nMaxTicks;
        while ((host.Frame() < nFrames || client.Frame() < nFrames) && m_Clock.Ticks() < nEnd)
        {
            m_Clock.Advance(10);
            m_Net.Deliver(m_Clock.Ticks());
            for (SPeer* pPeer : {&host, &client})
            {
                if (pPeer->Frame() >= nFrames)
                {
                    pPeer->pLockstep->Check(m_Clock.Ticks()); // keeps answering
                    continue;
                }
                auto it = m_Orders.find({pPeer->nId, pPeer->Frame()});
                if (it != m_Orders.end() && !it->second.empty())
                {
                    for (auto& make : it->second)
                        pPeer->pLockstep->GiveLocalOrder(make());
                    it->second.clear();
                }
                pPeer->Pass(m_Clock.Ticks());
            }
        }
    }
    void GiveAt(uint32_t nPeer, int32_t nFrame, std::function<COrderInformation*()> make)
    {
        m_Orders[{nPeer, nFrame}].push_back(std::move(make));
    }
    static void ExpectSameStates(SPeer& host, SPeer& client, int32_t nFrames)
    {
        ASSERT_EQ(host.Frame(), nFrames);
        ASSERT_EQ(client.Frame(), nFrames);
        for (int32_t f = 1; f <= nFrames; ++f)
            ASSERT_EQ(host.hashes[f], client.hashes[f]) << "frame " << f;
        EXPECT_EQ(host.pLockstep->GetDesyncFrame(), -1);
        EXPECT_EQ(client.pLockstep->GetDesyncFrame(), -1);
    }

    plat::FakeClock m_Clock{5000};
    CMemoryNet m_Net;
    std::map<std::pair<uint32_t, int32_t>, std::vector<std::function<COrderInformation*()>>> m_Orders;
};

struct SDelayCase
{
    const char* pszName;
    std::function<uint32_t(const SWireMessage&)> delay;
};

class LockstepDelayTest : public LockstepTest, public ::testing::WithParamInterface<SDelayCase>
{
};

// Orders from both sides reach both battles in the same frames, whatever the delays: the two battles
// hash alike on every frame, and every order ran on both.
TEST_P(LockstepDelayTest, BothPeersRunTheSameBattle)
{
    m_Net.delay = GetParam().delay;
    SPeer host(m_Net, true);
    SPeer client(m_Net, false);
    GiveAt(HOST_ID, 3, [] { return ArmyOrder(0, 4, CPt2i(200, 0)); });
    GiveAt(CLIENT_ID, 8, [] { return ArmyOrder(1, 4, CPt2i(-300, 50)); });
    GiveAt(CLIENT_ID, 21, [] { return ArmyOrder(1, 7); });
    GiveAt(HOST_ID, 40, [] { return ArmyOrder(0, 7); });
    RunBoth(host, client, 120);
    ExpectSameStates(host, client, 120);
    EXPECT_EQ(host.Session().GetJournal().GetCount(), 4);
    EXPECT_EQ(client.Session().GetJournal().GetCount(), 4);
    // Each boundary's hash was logged alike (the last 16 boundaries kept).
    EXPECT_EQ(host.pLockstep->GetTurnHashes().size(), static_cast<size_t>(CLockstep::HASH_HISTORY));
    int nCommon = 0;
    for (const SLockstepTurnHash& mine : host.pLockstep->GetTurnHashes())
        for (const SLockstepTurnHash& theirs : client.pLockstep->GetTurnHashes())
            if (mine.nFrame == theirs.nFrame)
            {
                ++nCommon;
                EXPECT_EQ(mine.nHash, theirs.nHash) << "frame " << mine.nFrame;
                EXPECT_EQ(mine.nDraws, theirs.nDraws) << "frame " << mine.nFrame;
            }
    EXPECT_GE(nCommon, CLockstep::HASH_HISTORY - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, LockstepDelayTest,
    ::testing::Values(SDelayCase{"Short", [](const SWireMessage&) { return 5u; }},
                      SDelayCase{"LongerThanATurn", [](const SWireMessage&) { return 400u; }},
                      SDelayCase{"Varying",
                                 [](const SWireMessage& m) {
                                     return static_cast<uint32_t>((m.bytes.size() * 37 + m.nFrom) % 250);
                                 }}),
    [](const ::testing::TestParamInfo<SDelayCase>& info) { return info.param.pszName; });

// One extra draw in the client's battle at frame 33 (a planted desync): both peers report it at the same
// boundary, and queue a notice.
TEST_F(LockstepTest, APlantedDesyncIsReportedByBothPeersInTheSameTurn)
{
    SPeer host(m_Net, true);
    SPeer client(m_Net, false);
    RunBoth(host, client, 33);
    client.Session().SetUp([](CBattleSession&) { (void)WLIB_RandomInt(0, 9, 0, __FILE__, __LINE__); });
    RunBoth(host, client, 60);
    const int32_t nHostFrame = host.pLockstep->GetDesyncFrame();
    const int32_t nClientFrame = client.pLockstep->GetDesyncFrame();
    ASSERT_GE(nHostFrame, 33);
    ASSERT_GE(nClientFrame, 33);
    EXPECT_EQ(nHostFrame, nClientFrame);
    EXPECT_EQ(nHostFrame % CLockstep::TURN_LENGTH, 0) << "a boundary's state";
    EXPECT_EQ(host.pLockstep->TakeNotices().size(), 1u);
    EXPECT_EQ(client.pLockstep->TakeNotices().size(), 1u);
}

// A merged record lost on the way: the client stalls at its boundary, asks the host again after
// 5000 ms (type 9), gets the kept record and goes on in step.
TEST_F(LockstepTest, ALostMergedRecordIsRequestedAndTheBattleGoesOn)
{
    bool bDropped = false;
    m_Net.drop = [&](const SWireMessage& m) {
        if (bDropped || m.nFrom != HOST_ID || m.bytes[0] != NETMSG_FRAME)
            return false;
        CNetMessage parsed;
        std::string strCheck;
        if (!NETMSG_Parse(m.bytes.data(), m.bytes.size(), NETMODE_BATTLE, parsed, strCheck) || parsed.pFrame->m_nFrame != 20)
            return false;
        return bDropped = true;
    };
    SPeer host(m_Net, true);
    SPeer client(m_Net, false);
    GiveAt(HOST_ID, 12, [] { return ArmyOrder(0, 4, CPt2i(100, 100)); });
    const uint32_t nStart = m_Clock.Ticks();
    RunBoth(host, client, 60);
    ExpectSameStates(host, client, 60);
    EXPECT_TRUE(bDropped);
    EXPECT_GE(client.pLockstep->GetCounters().nRequestsSent, 1);
    EXPECT_GE(host.pLockstep->GetCounters().nRepliesSent, 1);
    EXPECT_GE(m_Clock.Ticks() - nStart, CLockstep::REQUEST_AFTER_MS) << "the request waits 5000 ms";
    EXPECT_EQ(host.Session().GetJournal().GetCount(), 1);
    EXPECT_EQ(client.Session().GetJournal().GetCount(), 1);
}

// The frame of a frame record message, -1 for any other message.
int32_t FrameOf(const SWireMessage& m)
{
    if (m.bytes.empty() || m.bytes[0] != NETMSG_FRAME)
        return -1;
    CNetMessage parsed;
    std::string strCheck;
    if (!NETMSG_Parse(m.bytes.data(), m.bytes.size(), NETMODE_BATTLE, parsed, strCheck))
        return -1;
    return parsed.pFrame->m_nFrame;
}

// A client's record lost: the host stalls at that boundary, asks the client (which keeps its last two
// records) after 5000 ms of stall, merges and goes on in step.
TEST_F(LockstepTest, ALostClientRecordIsRequestedByTheHost)
{
    bool bDropped = false;
    m_Net.drop = [&](const SWireMessage& m) {
        if (bDropped || m.nFrom != CLIENT_ID || FrameOf(m) != 15)
            return false;
        return bDropped = true;
    };
    SPeer host(m_Net, true);
    SPeer client(m_Net, false);
    GiveAt(CLIENT_ID, 9, [] { return ArmyOrder(1, 4, CPt2i(-100, 0)); });
    RunBoth(host, client, 40);
    ExpectSameStates(host, client, 40);
    EXPECT_TRUE(bDropped);
    EXPECT_GE(host.pLockstep->GetCounters().nRequestsSent, 1);
    EXPECT_GE(client.pLockstep->GetCounters().nRepliesSent, 1);
    EXPECT_EQ(host.Session().GetJournal().GetCount(), 1);
}

// A client that misbehaves on the wire, one way per case, with its record for frame 20 (its order for
// frame 9 went before): the record cut short, sent twice, sent after the next one, padded past the
// largest record, or the client silent from then on. The host logs what it drops, recovers the record by
// its request, and both peers run the same battle to the end with the client's order in it; a silent
// client is let go (the session's silence gives player-left) and the host plays on alone with a notice.
TEST_F(LockstepTest, AMisbehavingClientIsLoggedAndTheBattleGoesOnWithNothingLost)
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
        {"truncated", TRUNCATED, "Lockstep: message 8 from player 202 dropped: "},
        {"replayed", REPLAYED, "a second frame record 20 from player 202 dropped"},
        {"out of order", OUT_OF_ORDER, nullptr},
        {"oversize", OVERSIZE, "Lockstep: message 8 from player 202 dropped: size 65536 outside"},
        {"silent", SILENT, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_Net = CMemoryNet{};
        bool bInside = false, bDone = false;
        std::vector<uint8_t> held;
        m_Net.drop = [&](const SWireMessage& m) {
            if (bInside || m.nFrom != CLIENT_ID)
                return false;
            if (c.eFault == SILENT)
                return bDone = bDone || FrameOf(m) == 20;
            if (c.eFault == OUT_OF_ORDER && !held.empty() && FrameOf(m) > 20)
            {
                // The next record goes first, then the one held back.
                bInside = true;
                m_Net.Post(m.nFrom, m.nTo, m.bytes);
                m_Net.Post(m.nFrom, m.nTo, held);
                bInside = false;
                held.clear();
                return true;
            }
            if (bDone || FrameOf(m) != 20)
                return false;
            bDone = true;
            std::vector<uint8_t> bytes = m.bytes;
            if (c.eFault == OUT_OF_ORDER)
            {
                held = bytes;
                return true;
            }
            if (c.eFault == TRUNCATED)
                bytes.pop_back();
            if (c.eFault == OVERSIZE)
                bytes.resize(65536, 0x5A);
            bInside = true;
            if (c.eFault == REPLAYED)
                m_Net.Post(m.nFrom, m.nTo, bytes); // the record itself goes too: twice in all
            else
                m_Net.Post(m.nFrom, m.nTo, bytes);
            bInside = false;
            return c.eFault != REPLAYED;
        };
        SPeer host(m_Net, true);
        SPeer client(m_Net, false);
        GiveAt(CLIENT_ID, 9, [] { return ArmyOrder(1, 4, CPt2i(-100, 0)); });
        rt::CapturedLog log(WLIB_LOG_TRACE);
        if (c.eFault == SILENT)
        {
            RunBoth(host, client, 40, 8000);
            EXPECT_LE(host.Frame(), 20) << "the host waits for the silent client";
            // The session's silence: the client is gone; the host plays on alone.
            host.pLockstep->OnPlayerLeft(CLIENT_ID);
            const uint32_t nEnd = m_Clock.Ticks() + 60000;
            while (host.Frame() < 40 && m_Clock.Ticks() < nEnd)
            {
                m_Clock.Advance(10);
                host.Pass(m_Clock.Ticks());
            }
            EXPECT_EQ(host.Frame(), 40);
            const std::vector<SLockstepNotice> notices = host.pLockstep->TakeNoticeRecords();
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].eKind, SLockstepNotice::PLAYER_LEFT);
            EXPECT_NE(log.Text().find("left at frame"), std::string::npos) << log.Text();
        }
        else
        {
            RunBoth(host, client, 40);
            ExpectSameStates(host, client, 40);
            if (c.pszLogged != nullptr)
            {
                EXPECT_NE(log.Text().find(c.pszLogged), std::string::npos) << log.Text();
            }
        }
        EXPECT_TRUE(bDone);
        // The client's order ran on the host, whatever came after it.
        ASSERT_EQ(host.Session().GetJournal().GetCount(), 1);
        EXPECT_EQ(host.Session().GetJournal().GetAt(0).pEntry->m_nArmyId, 1);
        EXPECT_EQ(host.pLockstep->GetDesyncFrame(), -1);
    }
}

// The clients' records reach the host at varying points of its turn, so it merges mid-turn: still every
// record for boundary F, the host's merged ones and the client's own, carries its maker's state at
// boundary F - LEAD (the frame, the draw count and the hash that peer had there).
TEST_F(LockstepTest, EveryRecordCarriesTheStateOfTheBoundaryALeadBefore)
{
    // A pass runs a frame every 10 ms: the client's records arrive 1 to 4 frames into the host's turn.
    m_Net.delay = [](const SWireMessage& m) { return m.nFrom == CLIENT_ID ? 13u + (m.bytes.size() * 7) % 31 : 5u; };
    SPeer host(m_Net, true);
    SPeer client(m_Net, false);
    for (SPeer* p : {&host, &client})
    {
        p->hashes[0] = p->Session().Hash();
        p->draws[0] = p->Session().GetDraws();
    }
    GiveAt(CLIENT_ID, 8, [] { return ArmyOrder(1, 4, CPt2i(-300, 50)); });
    RunBoth(host, client, 60);
    ExpectSameStates(host, client, 60);
    int nRecords = 0;
    for (const SWireMessage& m : m_Net.sent)
    {
        if (FrameOf(m) < CLockstep::LEAD)
            continue;
        CNetMessage parsed;
        std::string strCheck;
        ASSERT_TRUE(NETMSG_Parse(m.bytes.data(), m.bytes.size(), NETMODE_BATTLE, parsed, strCheck)) << strCheck;
        const CMultiBttlFrameData& record = *parsed.pFrame;
        const SPeer& maker = m.nFrom == HOST_ID ? host : client;
        const int32_t nBoundary = record.m_nFrame - CLockstep::LEAD;
        ASSERT_EQ(record.m_nCreationFrame, nBoundary) << "record for " << record.m_nFrame;
        EXPECT_EQ(record.m_nStateHash, CMultiBttlFrameData::CarriedHash(maker.hashes.at(nBoundary)))
            << "record for " << record.m_nFrame;
        EXPECT_EQ(static_cast<uint32_t>(record.m_nDrawCount), maker.draws.at(nBoundary))
            << "record for " << record.m_nFrame;
        ++nRecords;
    }
    EXPECT_GE(nRecords, 20);
}

// A full receive queue drops what comes beyond its ten messages; the lost record comes back by request.
TEST_F(LockstepTest, AFullQueueDropsAndTheRequestRecovers)
{
    SPeer host(m_Net, true);
    SPeer client(m_Net, false);
    bool bFlooded = false;
    m_Net.onDeliver = [&](const SWireMessage& m) {
        if (!bFlooded && m.nTo == CLIENT_ID && FrameOf(m) == 25)
        {
            // Ten options messages arrive just before it and fill the client's queue.
            bFlooded = true;
            const uint8_t options[2] = {NETMSG_OPTIONS_DIALOG, 1};
            for (int i = 0; i < CLockstep::QUEUE_SIZE; ++i)
                client.pLockstep->OnReceive(HOST_ID, options, sizeof options);
        }
    };
    RunBoth(host, client, 50);
    ExpectSameStates(host, client, 50);
    EXPECT_TRUE(bFlooded);
    EXPECT_GE(client.pLockstep->GetCounters().nQueueDrops, 1);
    EXPECT_GE(client.pLockstep->GetCounters().nRequestsSent, 1);
}

// One client fed by hand, the test playing the host.
class LockstepClientTest : public LockstepTest
{
protected:
    LockstepClientTest() : m_Client(m_Net, false) {}

    // The host's merged record for nFrame as bytes of message 8.
    static std::vector<uint8_t> Merged(int32_t nFrame, std::vector<COrderInformation*> entries,
                                       int32_t nCreationFrame = -1, int32_t nDraws = 0, int32_t nHash = -1)
    {
        CMultiBttlFrameData record;
        record.m_nFrame = nFrame;
        record.m_nCreationFrame = nCreationFrame;
        record.m_nDrawCount = nDraws;
        record.m_nStateHash = nHash;
        record.m_nLead = CLockstep::LEAD;
        for (COrderInformation* pEntry : entries)
        {
            pEntry->m_nStartFrame = nFrame;
            record.m_Orders.InsertSorted(pEntry);
        }
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(record.GetBytes(bytes));
        bytes.insert(bytes.begin(), NETMSG_FRAME);
        return bytes;
    }
    void Receive(const std::vector<uint8_t>& bytes, uint32_t nFrom = HOST_ID)
    {
        m_Client.pLockstep->OnReceive(nFrom, bytes.data(), bytes.size());
    }
    // Passes until the client reaches nFrame or stalls there for nStallPasses passes.
    void RunTo(int32_t nFrame, int nStallPasses = 3)
    {
        int nStalled = 0;
        while (m_Client.Frame() < nFrame && nStalled < nStallPasses)
        {
            m_Clock.Advance(10);
            const int32_t nBefore = m_Client.Frame();
            m_Client.Pass(m_Clock.Ticks());
            nStalled = m_Client.Frame() == nBefore ? nStalled + 1 : 0;
        }
    }
    uint32_t DrawsAt0() const { return m_nDraws0; }

    SPeer m_Client;
    uint32_t m_nDraws0 = m_Client.Session().GetDraws();
};

// A merged record that arrives early waits in the list and is applied at its own boundary; a second
// record for the same frame is deleted unapplied.
TEST_F(LockstepClientTest, AnEarlyRecordIsAppliedAtItsFrameAndASecondOneIsDropped)
{
    Receive(Merged(5, {ArmyOrder(1, 4, CPt2i(50, 0))}));
    Receive(Merged(5, {ArmyOrder(0, 7), ArmyOrder(1, 7)}));
    RunTo(5);
    ASSERT_EQ(m_Client.Frame(), 5);
    EXPECT_TRUE(m_Client.Session().GetPendingOrders().IsEmpty());
    RunTo(6);
    ASSERT_EQ(m_Client.Frame(), 6);
    const CBattleJournal& journal = m_Client.Session().GetJournal();
    ASSERT_EQ(journal.GetCount(), 1) << "the second record for frame 5 is not applied";
    RunTo(11);
    EXPECT_EQ(m_Client.Frame(), 10) << "stalls at 10 without its record";
    EXPECT_TRUE(m_Client.pLockstep->IsStalled());
}

// Records from a sender without a slot, and records for frames already run or too far ahead, are
// dropped with a log line; the battle stalls as without them.
TEST_F(LockstepClientTest, RecordsFromNoSlotOrOutsideTheWindowAreDropped)
{
    Receive(Merged(5, {ArmyOrder(1, 7)}), 999); // no player of the battle
    const uint8_t ready[1] = {NETMSG_READY};
    m_Client.pLockstep->OnReceive(999, ready, 1);
    Receive(Merged(5 + CLockstep::MAX_RECORD_AHEAD + 5, {}));
    RunTo(10);
    EXPECT_EQ(m_Client.Frame(), 5);
    EXPECT_EQ(m_Client.pLockstep->GetCounters().nMessagesDropped, 3);
    Receive(Merged(5, {}));
    RunTo(7);
    Receive(Merged(5, {ArmyOrder(1, 7)})); // late: frame 5 has run
    RunTo(8);
    EXPECT_EQ(m_Client.Frame(), 8);
    EXPECT_EQ(m_Client.pLockstep->GetCounters().nMessagesDropped, 4);
    EXPECT_EQ(m_Client.Session().GetJournal().GetCount(), 0);
}

// The carried hash and draw count are compared with this peer's own at the record's creation frame.
struct SHashCase
{
    const char* pszName;
    int32_t nDrawsDelta; // from this peer's own draws at frame 0
    bool bCarryHash;
    int32_t nHashDelta;  // from this peer's own hash at frame 0
    int32_t nExpectedDesync;
};

class LockstepHashTest : public LockstepClientTest, public ::testing::WithParamInterface<SHashCase>
{
};

TEST_P(LockstepHashTest, TheCarriedStateIsComparedAtItsCreationFrame)
{
    const SHashCase& c = GetParam();
    const uint64_t nHash0 = m_Client.Session().Hash();
    const int32_t nCarried = c.bCarryHash ? CMultiBttlFrameData::CarriedHash(nHash0) + c.nHashDelta : -1;
    // Created at frame 0.
    Receive(Merged(5, {}, 0, static_cast<int32_t>(DrawsAt0()) + c.nDrawsDelta, nCarried));
    RunTo(5);
    EXPECT_EQ(m_Client.pLockstep->GetDesyncFrame(), c.nExpectedDesync);
    if (c.nExpectedDesync >= 0)
    {
        const std::vector<std::string> notices = m_Client.pLockstep->TakeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("frame 0"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LockstepHashTest,
                         ::testing::Values(SHashCase{"Agree", 0, true, 0, -1},
                                           SHashCase{"WrongHash", 0, true, 1, 0},
                                           SHashCase{"WrongDraws", 1, true, 0, 0},
                                           SHashCase{"NoHashRightDraws", 0, false, 0, -1},
                                           SHashCase{"NoHashWrongDraws", -1, false, 0, 0}),
                         [](const ::testing::TestParamInfo<SHashCase>& info) { return info.param.pszName; });

// The end message goes out again every 5000 ms until the peer acknowledges it; then the battle may be
// left. A side that receives it is over at once and acknowledges.
TEST_F(LockstepClientTest, TheEndIsResentUntilAcknowledged)
{
    m_Client.pLockstep->AnnounceEnd(m_Clock.Ticks());
    EXPECT_TRUE(m_Client.pLockstep->IsBattleOver());
    EXPECT_FALSE(m_Client.pLockstep->CanLeave());
    for (int i = 0; i < 1100; ++i) // 11 s
    {
        m_Clock.Advance(10);
        m_Client.pLockstep->Check(m_Clock.Ticks());
    }
    EXPECT_EQ(m_Net.CountSent(CLIENT_ID, NETMSG_BATTLE_OVER), 3) << "at 0, 5000 and 10000 ms";
    const uint8_t ack[2] = {NETMSG_ACK, NETMSG_BATTLE_OVER};
    m_Client.pLockstep->OnReceive(HOST_ID, ack, 2);
    EXPECT_TRUE(m_Client.pLockstep->CanLeave());
    m_Clock.Advance(6000);
    m_Client.pLockstep->Check(m_Clock.Ticks());
    EXPECT_EQ(m_Net.CountSent(CLIENT_ID, NETMSG_BATTLE_OVER), 3);

    SPeer other(m_Net, true);
    const uint8_t end[1] = {NETMSG_BATTLE_OVER};
    other.pLockstep->OnReceive(CLIENT_ID, end, 1);
    other.pLockstep->Check(m_Clock.Ticks());
    EXPECT_TRUE(other.pLockstep->IsBattleOver());
    EXPECT_TRUE(other.pLockstep->CanLeave());
    EXPECT_EQ(m_Net.CountSent(HOST_ID, NETMSG_ACK), 1);
}

// The chat: a line goes to the peer as type 13 (zero-padded to 256 units) and is sent again every 5000 ms
// until acknowledged; the lines received in one check are all kept, in order, each acknowledged; a line
// without terminator is cut to 255 characters; a line or an options flag from a sender without a slot
// is dropped. The options flag (type 11) follows the peer's last message.
TEST_F(LockstepClientTest, ChatLinesAreResentUntilAcknowledgedAndAllReceivedAreKept)
{
    CLockstep& lockstep = *m_Client.pLockstep;
    EXPECT_FALSE(lockstep.SendChat(u"", m_Clock.Ticks())) << "an empty line";
    ASSERT_TRUE(lockstep.SendChat(u"Client: hello", m_Clock.Ticks()));
    ASSERT_EQ(m_Net.CountSent(CLIENT_ID, NETMSG_CHAT), 1);
    const SWireMessage& sent = m_Net.sent.back();
    ASSERT_EQ(sent.bytes.size(), 1u + 2 * (CLockstep::CHAT_MAX_CHARS + 1));
    EXPECT_EQ(sent.bytes[1], 'C');
    EXPECT_EQ(sent.bytes[2 * 13 + 1], 0) << "terminated after the text";
    for (int i = 0; i < 1100; ++i) // 11 s
    {
        m_Clock.Advance(10);
        lockstep.Check(m_Clock.Ticks());
    }
    EXPECT_EQ(m_Net.CountSent(CLIENT_ID, NETMSG_CHAT), 3) << "at 0, 5000 and 10000 ms";
    const uint8_t ack[2] = {NETMSG_ACK, NETMSG_CHAT};
    lockstep.OnReceive(HOST_ID, ack, 2);
    m_Clock.Advance(6000);
    lockstep.Check(m_Clock.Ticks());
    EXPECT_EQ(m_Net.CountSent(CLIENT_ID, NETMSG_CHAT), 3) << "acknowledged: no more";

    const auto chat = [](const std::u16string& text, bool bTerminated) {
        std::vector<uint8_t> bytes{NETMSG_CHAT};
        for (char16_t c : text)
        {
            bytes.push_back(static_cast<uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        if (bTerminated)
            bytes.insert(bytes.end(), {0, 0});
        return bytes;
    };
    const int nAcksBefore = m_Net.CountSent(CLIENT_ID, NETMSG_ACK);
    Receive(chat(u"Host: one", true));
    Receive(chat(u"Host: two", true));
    Receive(chat(std::u16string(256, u'x'), false)); // the full 256 units, no terminator
    Receive(chat(u"stranger", true), 999);
    const uint8_t options[2] = {NETMSG_OPTIONS_DIALOG, 1};
    Receive({options, options + 2});
    lockstep.Check(m_Clock.Ticks());
    const std::vector<std::u16string> lines = lockstep.TakeChatLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], u"Host: one");
    EXPECT_EQ(lines[1], u"Host: two");
    EXPECT_EQ(lines[2], std::u16string(255, u'x')) << "cut to 255 characters";
    EXPECT_TRUE(lockstep.TakeChatLines().empty());
    EXPECT_EQ(m_Net.CountSent(CLIENT_ID, NETMSG_ACK) - nAcksBefore, 3);
    EXPECT_TRUE(lockstep.IsPeerInOptions());
    const uint8_t closed[2] = {NETMSG_OPTIONS_DIALOG, 0};
    Receive({closed, closed + 2});
    Receive({options, options + 2}, 999);
    lockstep.Check(m_Clock.Ticks());
    EXPECT_FALSE(lockstep.IsPeerInOptions()) << "the flag of a sender without a slot is dropped";

    // The local options dialog: {11, 1} and {11, 0} to the peer.
    lockstep.SendOptionsOpen(true);
    lockstep.SendOptionsOpen(false);
    ASSERT_EQ(m_Net.CountSent(CLIENT_ID, NETMSG_OPTIONS_DIALOG), 2);
    EXPECT_EQ(m_Net.sent.back().bytes, (std::vector<uint8_t>{NETMSG_OPTIONS_DIALOG, 0}));
}

// After a host migration the record lists are emptied and the client sends its record for the current
// turn's start again.
TEST_F(LockstepClientTest, AfterAMigrationTheClientResendsForTheTurnStart)
{
    Receive(Merged(5, {}));
    Receive(Merged(10, {}));
    RunTo(7);
    ASSERT_EQ(m_Client.Frame(), 7);
    const int nBefore = m_Net.CountSent(CLIENT_ID, NETMSG_FRAME);
    m_Client.pLockstep->OnHostMigrated(HOST_ID);
    m_Client.pLockstep->Check(m_Clock.Ticks());
    ASSERT_EQ(m_Net.CountSent(CLIENT_ID, NETMSG_FRAME), nBefore + 1);
    EXPECT_EQ(FrameOf(m_Net.sent.back()), 10) << "the turn start 5 plus the lead";
    RunTo(11);
    EXPECT_EQ(m_Client.Frame(), 10) << "the merged record for 10 went with the lists";
    EXPECT_TRUE(m_Client.pLockstep->IsStalled());
}

// A player who leaves: no more waiting on him, his army passes to the computer before the next frame, a
// notice is queued; without remote peers local orders go straight into the battle.
TEST_F(LockstepClientTest, APlayerLeavingEndsTheWaitAndHandsHisArmyToTheComputer)
{
    RunTo(10);
    ASSERT_EQ(m_Client.Frame(), 5);
    CArmy* pArmy = m_Client.Session().GetBattlefield().GetArmies().FindByID(0);
    ASSERT_NE(pArmy, nullptr);
    pArmy->SetHuman(true, 0);
    m_Client.pLockstep->OnPlayerLeft(HOST_ID);
    EXPECT_TRUE(pArmy->IsHuman()) << "changed on the main thread only";
    RunTo(10);
    EXPECT_EQ(m_Client.Frame(), 10);
    EXPECT_FALSE(pArmy->IsHuman());
    const std::vector<SLockstepNotice> notices = m_Client.pLockstep->TakeNoticeRecords();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].eKind, SLockstepNotice::PLAYER_LEFT);
    EXPECT_EQ(notices[0].name, u"Host") << "named by the player who left";
    EXPECT_EQ(notices[0].nFrame, 5) << "the frame he left at";
    EXPECT_EQ(m_Client.pLockstep->GetPeerLostFrame(), 5);
    m_Client.pLockstep->GiveLocalOrder(ArmyOrder(1, 7));
    RunTo(12);
    EXPECT_EQ(m_Client.Session().GetJournal().GetCount(), 1);
}

// Whether a player who leaves (and the host migration that follows when he was the host) is a lost peer
// depends on the end alone: before it, the loss is kept with its frame, logged as a warning, the player
// gets the notices and the army passes to the computer; once this side announced the end, or the peer's
// end message arrived (processed by a check, or still waiting in the queue), he only goes home: no
// notice, no loss, the army as it was, a trace line.
struct SLeaveCase
{
    enum EEnd
    {
        NONE,      // the battle runs
        ANNOUNCED, // this side ended it
        RECEIVED,  // the host's end message arrived and a check took it
        QUEUED,    // the host's end message arrived, no check yet
    };
    const char* pszName;
    EEnd eEnd;
    bool bLost;
};

class LockstepLeaveTest : public LockstepClientTest, public ::testing::WithParamInterface<SLeaveCase>
{
};

TEST_P(LockstepLeaveTest, APlayerWhoLeavesBeforeTheEndIsLostAndAfterItGoesHome)
{
    const SLeaveCase& c = GetParam();
    RunTo(10);
    ASSERT_EQ(m_Client.Frame(), 5);
    CArmy* pArmy = m_Client.Session().GetBattlefield().GetArmies().FindByID(0);
    ASSERT_NE(pArmy, nullptr);
    pArmy->SetHuman(true, 0);
    rt::CapturedLog log;
    WLIB_SetLogThreshold(WLIB_LOG_TRACE); // the trace line too (the log puts its threshold back at its end)
    const uint8_t end[1] = {NETMSG_BATTLE_OVER};
    if (c.eEnd == SLeaveCase::ANNOUNCED)
        m_Client.pLockstep->AnnounceEnd(m_Clock.Ticks());
    if (c.eEnd == SLeaveCase::RECEIVED || c.eEnd == SLeaveCase::QUEUED)
        m_Client.pLockstep->OnReceive(HOST_ID, end, 1);
    if (c.eEnd == SLeaveCase::RECEIVED)
        m_Client.pLockstep->Check(m_Clock.Ticks());
    m_Client.pLockstep->OnPlayerLeft(HOST_ID);
    m_Client.pLockstep->OnHostMigrated(CLIENT_ID);
    m_Client.pLockstep->Check(m_Clock.Ticks());
    const std::string strLog = log.Text();

    EXPECT_FALSE(m_Client.pLockstep->HasRemotePeers()) << "no more waiting on him either way";
    EXPECT_TRUE(m_Client.pLockstep->IsHost());
    const std::vector<SLockstepNotice> notices = m_Client.pLockstep->TakeNoticeRecords();
    const bool bLeftLine =
        strLog.find("Lockstep: player Host (slot 0, army 0) left at frame 5: his army passes to the computer") !=
        std::string::npos;
    if (c.bLost)
    {
        EXPECT_EQ(m_Client.pLockstep->GetPeerLostFrame(), 5);
        EXPECT_EQ(m_Client.pLockstep->GetLostPeer().name, u"Host");
        EXPECT_EQ(m_Client.pLockstep->GetLostPeer().nSlot, 0);
        ASSERT_EQ(notices.size(), 2u);
        EXPECT_EQ(notices[0].eKind, SLockstepNotice::PLAYER_LEFT);
        EXPECT_EQ(notices[0].nFrame, 5);
        EXPECT_EQ(notices[0].strText, "Player Host left at frame 5: his army passes to the computer.");
        EXPECT_EQ(notices[1].eKind, SLockstepNotice::HOST_IS_LOCAL);
        EXPECT_FALSE(pArmy->IsHuman());
        EXPECT_TRUE(bLeftLine) << strLog;
    }
    else
    {
        EXPECT_EQ(m_Client.pLockstep->GetPeerLostFrame(), -1);
        EXPECT_TRUE(notices.empty()) << notices.front().strText;
        EXPECT_TRUE(pArmy->IsHuman()) << "the battle stays as it ended";
        EXPECT_FALSE(bLeftLine) << strLog;
        EXPECT_NE(strLog.find("Lockstep: player Host (slot 0, army 0) left after the end of the battle"),
                  std::string::npos)
            << strLog;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockstepLeaveTest,
    ::testing::Values(SLeaveCase{"BeforeTheEnd", SLeaveCase::NONE, true},
                      SLeaveCase{"AfterTheEndAnnounced", SLeaveCase::ANNOUNCED, false},
                      SLeaveCase{"AfterTheEndReceived", SLeaveCase::RECEIVED, false},
                      SLeaveCase{"AfterTheEndArrivedStillQueued", SLeaveCase::QUEUED, false}),
    [](const ::testing::TestParamInfo<SLeaveCase>& info) { return info.param.pszName; });

// A client's record for frame 5 with the entries, as message 8.
std::vector<uint8_t> ClientRecord(std::vector<COrderInformation*> entries)
{
    CMultiBttlFrameData record;
    record.m_nFrame = 5;
    for (COrderInformation* pEntry : entries)
        record.m_Orders.InsertSorted(pEntry);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(record.GetBytes(bytes));
    bytes.insert(bytes.begin(), NETMSG_FRAME);
    return bytes;
}

// The host, fed by hand as a hostile client: a facing that is not a number and an order count that runs
// past the bytes (each message dropped whole by the record's reader); then an entry for the host's army
// and an unknown army code beside a good entry (those two dropped before merging). Only the good entry
// runs, and the battle is the one a host without the hostile entries runs.
TEST_F(LockstepTest, TheHostDropsHostileEntriesBeforeMerging)
{
    const float fMarker = 123.25f;
    std::vector<uint8_t> nanFacing = ClientRecord({ArmyOrder(1, 4, CPt2i(10, 10), fMarker)});
    const auto* pMarker = reinterpret_cast<const uint8_t*>(&fMarker);
    auto it = std::search(nanFacing.begin(), nanFacing.end(), pMarker, pMarker + sizeof fMarker);
    ASSERT_NE(it, nanFacing.end());
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    std::copy_n(reinterpret_cast<const uint8_t*>(&fNaN), sizeof fNaN, it);
    std::vector<uint8_t> truncated = ClientRecord({ArmyOrder(1, 4, CPt2i(10, 10))});
    truncated.resize(truncated.size() - 20);
    const std::vector<uint8_t> mixed =
        ClientRecord({ArmyOrder(0, 7), ArmyOrder(1, 11), ArmyOrder(1, 4, CPt2i(10, 10))});
    const std::vector<uint8_t> clean = ClientRecord({ArmyOrder(1, 4, CPt2i(10, 10))});

    auto runHost = [this](const std::vector<std::vector<uint8_t>>& messages) {
        auto pHost = std::make_unique<SPeer>(m_Net, true);
        for (const auto& message : messages)
            pHost->pLockstep->OnReceive(CLIENT_ID, message.data(), message.size());
        for (int i = 0; i < 20 && pHost->Frame() < 8; ++i)
        {
            m_Clock.Advance(10);
            pHost->Pass(m_Clock.Ticks());
        }
        return pHost;
    };
    auto pHostile = runHost({nanFacing, truncated, mixed});
    auto pClean = runHost({clean});
    ASSERT_EQ(pHostile->Frame(), 8);
    ASSERT_EQ(pClean->Frame(), 8);
    const CLockstep::SCounters counters = pHostile->pLockstep->GetCounters();
    EXPECT_EQ(counters.nMessagesDropped, 2);
    EXPECT_EQ(counters.nEntriesDropped, 2);
    ASSERT_EQ(pHostile->Session().GetJournal().GetCount(), 1);
    EXPECT_EQ(pHostile->Session().GetJournal().GetAt(0).pEntry->m_nArmyId, 1);
    EXPECT_EQ(pHostile->Session().Hash(), pClean->Session().Hash());
}

// The start: message 6 to the peer, again every 10,000 ms until acknowledged; started once the peer both
// acknowledged it and sent its own; failed after 60 s without.
TEST_F(LockstepClientTest, TheStartHandshakeResendsAndIsBounded)
{
    CLockstep& lockstep = *m_Client.pLockstep;
    lockstep.BeginStart(m_Clock.Ticks());
    for (int i = 0; i < 250; ++i) // 25 s
    {
        m_Clock.Advance(100);
        EXPECT_EQ(lockstep.StartState(m_Clock.Ticks()), CLockstep::START_WAITING);
    }
    EXPECT_EQ(m_Net.CountSent(CLIENT_ID, NETMSG_READY), 3) << "at 0, 10 and 20 s";
    const uint8_t ack[2] = {NETMSG_ACK, NETMSG_READY};
    lockstep.OnReceive(HOST_ID, ack, 2);
    EXPECT_EQ(lockstep.StartState(m_Clock.Ticks()), CLockstep::START_WAITING) << "the host's own 6 is missing";
    m_Clock.Advance(36000);
    EXPECT_EQ(lockstep.StartState(m_Clock.Ticks()), CLockstep::START_FAILED);
    const uint8_t ready[1] = {NETMSG_READY};
    lockstep.OnReceive(HOST_ID, ready, 1);
    EXPECT_EQ(lockstep.StartState(m_Clock.Ticks()), CLockstep::STARTED);
    EXPECT_EQ(m_Net.CountSent(CLIENT_ID, NETMSG_ACK), 1) << "the host's 6 acknowledged";
}

// Pacing: a frame every 100 ms or more, the host's target time, and a jitter within [-50, 50] from the
// local stream 1, which leaves the battle's state alone.
TEST_F(LockstepClientTest, PacingKeepsAHundredMillisecondsAndItsJitter)
{
    const uint64_t nHash = m_Client.Session().Hash();
    for (int i = 0; i < 50; ++i)
    {
        const uint32_t nNext = m_Client.pLockstep->PaceAfterFrame(10000, 10020, 5, 0, 10000);
        EXPECT_GE(nNext, 10000u + 100 - 50);
        EXPECT_LE(nNext, 10000u + 100 + 50);
    }
    EXPECT_EQ(m_Client.Session().Hash(), nHash);
}

// The notices by the game's texts: the host migrating here or elsewhere (named), and each notice's text
// as the battle mode shows it, from its text ids.
TEST_F(LockstepClientTest, NoticesAreMadeOfTheGamesTexts)
{
    m_Client.pLockstep->OnHostMigrated(CLIENT_ID);
    std::vector<SLockstepNotice> notices = m_Client.pLockstep->TakeNoticeRecords();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].eKind, SLockstepNotice::HOST_IS_LOCAL);

    SPeer other(m_Net, true);
    other.pLockstep->OnHostMigrated(CLIENT_ID);
    notices = other.pLockstep->TakeNoticeRecords();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].eKind, SLockstepNotice::HOST_CHANGED);
    EXPECT_EQ(notices[0].name, u"Client") << "the new host's name";
    EXPECT_FALSE(notices[0].strText.empty()) << "the runner's English text";

    const auto lookUp = [](int32_t nId)
    {
        const std::string s = "T" + std::to_string(nId);
        return std::u16string(s.begin(), s.end());
    };
    struct SCase
    {
        SLockstepNotice::EKind eKind;
        std::u16string expected;
    };
    const SCase cases[] = {
        {SLockstepNotice::PLAYER_LEFT, u"Ann\nT20209\nT20902\n"},
        {SLockstepNotice::HOST_IS_LOCAL, u"T20771"},
        {SLockstepNotice::HOST_CHANGED, u"T20770\nAnn"},
        {SLockstepNotice::DESYNC, u"out of step at 40"},
    };
    for (const SCase& c : cases)
    {
        SLockstepNotice notice;
        notice.eKind = c.eKind;
        notice.name = u"Ann";
        notice.strText = "out of step at 40";
        EXPECT_EQ(CLockstep::FormatNotice(notice, lookUp), c.expected) << c.eKind;
    }
}

} // namespace
