// The peer-session layer in one process: two sessions on 127.0.0.1 with short heartbeats, a raw socket
// where a hostile peer is needed. (Two processes: tests/shell/DPlayManagerTest.cpp.)
#include "platform/net/PeerSession.h"
#include "support/FuzzSeeds.h"
#include "support/NetworkTest.h"
#include "support/Strangers.h"

// The fuzz target's source is compiled straight into this test. Renaming its entry point for the
// length of the include lets the last test call it as a plain function, and keeps the libFuzzer
// name out of this program.
#define LLVMFuzzerTestOneInput NetFramesFuzzTarget
#include "../../fuzz/net_frames_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

using namespace plat::net;
using namespace std::chrono_literals;

namespace peer_session_test
{

// Both sides of each test carry this id, and it is written into the hello and search seeds of the
// fuzz test as well, so another value here changes the bytes of those seeds.
const Guid kApplication = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Two sides made with the default text agree on application and version and can meet. A test that
// wants a mismatch passes another text and leaves the rest equal, so that the version is the sole
// difference.
Settings TestSettings(const std::u16string& version = u"1.0 test")
{
    Settings settings = rt::LoopbackNetwork();
    settings.application = kApplication;
    settings.versionText = version;
    return settings;
}

// The side byte tells the directions apart: the tests use 0 for what the host sends and 1 for what
// the joiner sends, so a message echoed to its own sender would not compare equal.
std::vector<uint8_t> Payload(uint8_t type, uint8_t side)
{
    return rt::NetPayload(type, side);
}

// What one session's callback saw, for the test thread to wait on.
class CRecorder
{
public:
    // Holds copies of the event's fields, not a reference to the event, so the test thread can
    // look at them long after the callback has returned.
    struct Seen
    {
        EEventKind kind;
        PlayerId player;
        void* context;
        std::u16string name;
        std::vector<uint8_t> data;
        bool isLocal, isHost;
        ELeaveReason reason;
        std::vector<uint8_t> bytes;
        HRESULT result;
        bool timedOut;
        int refusal;
        std::string address;
        std::u16string sessionName;
    };

    // Runs as the session's callback while the test thread waits or reads, so the whole body holds
    // the mutex. The event is recorded before the return value is chosen; a query that is then
    // turned down still counts for a waiting test.
    HRESULT operator()(Event& event)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        // The initialisers go by position and must follow the order of the members of Seen. The
        // empty braces stand for bytes, which is filled below for a Receive and stays empty for
        // other kinds.
        Seen seen{event.kind, event.player, event.context, event.name, event.data, event.isLocal, event.isHost,
                  event.reason, {}, event.result, event.timedOut, event.refusal, event.address, event.sessionName};
        if (event.kind == EEventKind::Receive)
            seen.bytes.assign(event.bytes, event.bytes + event.size);
        // The answer's game info goes into data, the same field that holds a player's data for
        // CreatePlayer, so the tests read both from one place.
        if (event.kind == EEventKind::EnumAnswer)
            seen.data = event.applicationData;
        // Gives the player a context that can be worked out again from his id: id 0x1234 gives
        // 0x1000 + 0x34 = 0x1034, and the lowest value is 0x1000, so it is not null. The record
        // was copied before this line, so the CreatePlayer entry shows the context as it was; the
        // message test looks for the new value in later Receive events.
        if (event.kind == EEventKind::CreatePlayer)
            event.context = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + event.player % 256));
        m_Seen.push_back(std::move(seen));
        // The mutex is still held here, so a woken waiter goes on after this call has ended and
        // also finds the buffer added to m_Kept below.
        m_Changed.notify_all();
        if (event.kind == EEventKind::EnumQuery)
            return m_bAnswerQueries ? S_OK : E_FAIL;
        // Returning kKeepBuffer leaves the buffer with the test, which gives it back through
        // ReturnBuffer with the handle saved here.
        if (event.kind == EEventKind::Receive && m_bKeep)
        {
            m_Kept.push_back(event.buffer);
            return kKeepBuffer;
        }
        return S_OK;
    }

    // The predicate looks at everything recorded so far, so an event that came before the call
    // satisfies it at once. It runs with the mutex held and must not call Take or Kept, which lock
    // the same non-recursive mutex.
    template <class Pred> bool WaitFor(Pred pred, std::chrono::milliseconds limit = 10000ms)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, limit, [&] { return pred(m_Seen); });
    }
    // Returns a copy and removes nothing. Counts therefore run from the start of the session: a
    // second wait for one Receive is met by the first Receive, and a test that wants another must
    // ask for two.
    std::vector<Seen> Take()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Seen;
    }
    std::vector<uint64_t> Kept()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Kept;
    }
    void AnswerQueries(bool answer) { m_bAnswerQueries = answer; }
    void KeepBuffers(bool keep) { m_bKeep = keep; }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<Seen> m_Seen;
    std::vector<uint64_t> m_Kept;
    // The test thread sets these two without taking the mutex while the callback may be reading
    // them, hence atomics.
    std::atomic<bool> m_bAnswerQueries{true};
    std::atomic<bool> m_bKeep{false};
};

// Makes a predicate for WaitFor that can also be called on a list from Take. It means "at least
// count": with events A, B, A it holds for A with a count of 2 and fails with 3. Negated, it says
// that fewer have come, so !Has(kind) means none at all.
auto Has(EEventKind kind, size_t count = 1)
{
    return [kind, count](const std::vector<CRecorder::Seen>& seen)
    {
        size_t n = 0;
        for (const auto& s : seen)
            n += s.kind == kind ? 1 : 0;
        return n >= count;
    };
}

// Log lines of a session, for the test to look for one.
struct CLogLines
{
    std::mutex mutex;
    std::vector<std::string> lines;
    // The sink keeps a pointer to this object, so the object must outlive the session that writes
    // to it and must not move.
    LogSink Sink()
    {
        return [this](int, const std::string& line)
        {
            std::lock_guard<std::mutex> guard(mutex);
            lines.push_back(line);
        };
    }
    // Looks for the text inside single lines; a text spread over two log lines is not found.
    bool Contains(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(mutex);
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Polls every 5 ms, because the sink wakes nobody. Like the recorder, it also finds lines
    // written before the call.
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 10000ms)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            if (Contains(text))
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
};

// One end of a connection with its own log and recorder. The session's callback and sink point
// into this object, so the order of the members matters: session is declared last, hence built
// last and destroyed first, and whatever it reports while closing still finds a live recorder and
// log.
struct Side
{
    explicit Side(Settings settings = TestSettings())
        : session(settings, [this](Event& e) { return recorder(e); }, log.Sink())
    {
    }
    CLogLines log;
    CRecorder recorder;
    CPeerSession session;
};

// Port 0 leaves the choice of a free port to the system, and the one really taken comes back in
// port, so no test relies on a fixed number. The checks are EXPECT because gtest's ASSERT macros
// return without a value and cannot stand in a function that returns one.
uint16_t Host(Side& host, const std::vector<uint8_t>& gameInfo = {9, 8, 7})
{
    HostParams params;
    params.sessionName = u"Evening game";
    params.playerName = u"Hosta";
    params.playerData = {1, 2};
    params.applicationData = gameInfo;
    params.port = 0;
    uint16_t port = 0;
    EXPECT_EQ(host.session.Host(params, &port), S_OK);
    EXPECT_NE(port, 0);
    return port;
}

// Waits for the end of the attempt, not for its success: a refused joiner gets S_OK from Join and
// a ConnectComplete too, and the failure stands in that event's result, which the caller has to
// check. An ASSERT that fails here leaves this helper, not the calling test.
void Join(Side& joiner, uint16_t port, std::chrono::milliseconds timeout = 10000ms)
{
    ASSERT_EQ(joiner.session.Join("127.0.0.1", port, u"Joe", {5, 6, 7}, timeout), S_OK);
    ASSERT_TRUE(joiner.recorder.WaitFor(Has(EEventKind::ConnectComplete)));
}

// A raw TCP connection to the host, for bytes no session would send.
class CRawPeer
{
public:
    explicit CRawPeer(uint16_t port)
    {
        m_Fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Limits each recv to ten seconds, so that Closed returns false instead of hanging when
        // the host keeps the connection open.
        timeval limit{10, 0};
        setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~CRawPeer() { close(m_Fd); }
    int Fd() const { return m_Fd; }
    // MSG_NOSIGNAL turns a write to a connection the host has already closed into an error return;
    // without it the SIGPIPE would end the whole test program.
    void Send(const std::vector<uint8_t>& bytes) { EXPECT_EQ(send(m_Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
    // True when the host ended the connection (end of stream) before the time limit.
    bool Closed()
    {
        uint8_t buffer[4096];
        for (;;)
        {
            // Whatever the host still sends is read and thrown away, as the end of the stream
            // comes after it.
            const ssize_t n = recv(m_Fd, buffer, sizeof buffer, 0);
            if (n == 0)
                return true;
            // A reset counts as closed as well: TCP sends one instead of a normal end when the
            // closing side had unread bytes, which is likely after bytes that were refused. The
            // time limit ends up here with another errno and gives false.
            if (n < 0)
                return errno == ECONNRESET;
        }
    }

private:
    int m_Fd = -1;
};

// Uses the same encoder and framing calls a caller of the layer has, so the tests start from
// well-formed frames and damage them on purpose where needed.
std::vector<uint8_t> SystemFrame(const SystemMessage& message)
{
    const std::vector<uint8_t> payload = EncodeSystemMessage(message);
    return MakeFrame(EChannel::System, payload.data(), payload.size());
}

} // namespace peer_session_test

using namespace peer_session_test;

// Goes through a whole session in order: search, join, the player lists on both sides, then
// sixteen messages each way. The later parts use the ids and the contexts set up by the join.
TEST(PeerSession, HostSearchJoinAndEveryMessageTypeBothWays)
{
    Side host, joiner;
    const uint16_t port = Host(host, {42, 0, 17, 255});

    // A directed search finds the session with its game-info bytes, again and again until cancelled.
    ASSERT_EQ(joiner.session.StartEnumeration("127.0.0.1", port), S_OK);
    // Two answers, not one, show that a single StartEnumeration keeps on asking.
    ASSERT_TRUE(joiner.recorder.WaitFor(Has(EEventKind::EnumAnswer, 2)));
    joiner.session.CancelEnumeration();
    for (const auto& seen : joiner.recorder.Take())
        if (seen.kind == EEventKind::EnumAnswer)
        {
            EXPECT_EQ(seen.address, "127.0.0.1:" + std::to_string(port));
            EXPECT_EQ(seen.sessionName, u"Evening game");
            EXPECT_EQ(seen.data, (std::vector<uint8_t>{42, 0, 17, 255}));
        }

    Join(joiner, port);
    // The host's own player and the joiner make two. The joiner is not waited for separately: its
    // two CreatePlayer events have to be in by the time of its ConnectComplete, for which Join has
    // waited.
    ASSERT_TRUE(host.recorder.WaitFor(Has(EEventKind::CreatePlayer, 2)));
    const PlayerId hostId = host.session.GetLocalPlayerId();
    const PlayerId joinerId = joiner.session.GetLocalPlayerId();
    EXPECT_NE(hostId, 0u);
    EXPECT_NE(joinerId, 0u);
    EXPECT_NE(hostId, joinerId);
    EXPECT_TRUE(host.session.IsHost());
    EXPECT_FALSE(joiner.session.IsHost());

    // Both see both players with names, data and flags.
    struct Expected
    {
        PlayerId id;
        std::u16string name;
        std::vector<uint8_t> data;
        bool hostFlag;
    };
    const std::vector<Expected> players = {{hostId, u"Hosta", {1, 2}, true}, {joinerId, u"Joe", {5, 6, 7}, false}};
    for (Side* side : {&host, &joiner})
    {
        const PlayerId local = side->session.GetLocalPlayerId();
        // The count is checked after the loop because the comparisons inside it run only for
        // events that match; a missing player would otherwise pass unseen, and one announced twice
        // would give 3.
        size_t found = 0;
        for (const auto& seen : side->recorder.Take())
            for (const Expected& player : players)
                if (seen.kind == EEventKind::CreatePlayer && seen.player == player.id)
                {
                    ++found;
                    EXPECT_EQ(seen.name, player.name);
                    EXPECT_EQ(seen.data, player.data);
                    EXPECT_EQ(seen.isHost, player.hostFlag);
                    EXPECT_EQ(seen.isLocal, player.id == local);
                }
        EXPECT_EQ(found, 2u);
    }
    const auto joined = joiner.recorder.Take();
    const auto complete = std::find_if(joined.begin(), joined.end(), [](const auto& s) { return s.kind == EEventKind::ConnectComplete; });
    EXPECT_EQ(complete->result, S_OK);
    EXPECT_FALSE(complete->timedOut);

    // Every type both ways, to one player and to all; nobody hears itself; nothing else can be sent.
    for (uint8_t type = 0; type < 16; ++type)
    {
        const std::vector<uint8_t> fromHost = Payload(type, 0), fromJoiner = Payload(type, 1);
        // The parity swaps the two ways of sending. For type 4 the host uses SendTo and the joiner
        // SendToAll; for type 5 it is the other way round. Each side ends up sending sixteen
        // messages, eight by each call.
        EXPECT_EQ(type % 2 ? host.session.SendToAll(fromHost) : host.session.SendTo(joinerId, fromHost), S_OK);
        EXPECT_EQ(type % 2 ? joiner.session.SendTo(hostId, fromJoiner) : joiner.session.SendToAll(fromJoiner), S_OK);
    }
    // The three refusals are the sender itself, an id no player has, and an empty message.
    EXPECT_EQ(host.session.SendTo(hostId, Payload(1, 0)), E_INVALIDARG);
    EXPECT_EQ(host.session.SendTo(0x12345u, Payload(1, 0)), E_INVALIDARG);
    EXPECT_EQ(host.session.SendTo(joinerId, std::vector<uint8_t>{}), E_INVALIDARG);
    ASSERT_TRUE(host.recorder.WaitFor(Has(EEventKind::Receive, 16)));
    ASSERT_TRUE(joiner.recorder.WaitFor(Has(EEventKind::Receive, 16)));
    std::this_thread::sleep_for(100ms); // anything more would come now
    // For each receiving side, the tuple holds the side byte its messages must carry and the
    // player they must come from.
    for (auto [side, other, from] : {std::tuple{&host, uint8_t{1}, joinerId}, std::tuple{&joiner, uint8_t{0}, hostId}})
    {
        uint8_t type = 0;
        for (const auto& seen : side->recorder.Take())
        {
            if (seen.kind != EEventKind::Receive)
                continue;
            // The loop takes the n-th Receive to be type n, so it checks the order of arrival
            // along with the contents. This stops it at a seventeenth message, for which there is
            // no type to compare.
            ASSERT_LT(type, 16);
            EXPECT_EQ(seen.bytes, Payload(type, other)) << "type " << int(type);
            EXPECT_EQ(seen.player, from);
            EXPECT_EQ(seen.context, reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + from % 256)));
            ++type;
        }
        EXPECT_EQ(type, 16);
    }
}

// A buffer kept by the callback counts as kept until its handle is given back once. The handle is
// spent after that, and a second return is an invalid argument.
TEST(PeerSession, KeptBufferStaysUntilGivenBack)
{
    Side host, joiner;
    Join(joiner, Host(host));
    host.recorder.KeepBuffers(true);
    ASSERT_EQ(joiner.session.SendToAll(Payload(8, 1)), S_OK);
    ASSERT_TRUE(host.recorder.WaitFor(Has(EEventKind::Receive)));
    const std::vector<uint64_t> kept = host.recorder.Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(host.session.CountKeptBuffers(), 1u);
    EXPECT_EQ(host.session.ReturnBuffer(kept[0]), S_OK);
    EXPECT_EQ(host.session.CountKeptBuffers(), 0u);
    EXPECT_EQ(host.session.ReturnBuffer(kept[0]), E_INVALIDARG);
}

// The searcher starts one search and never restarts it. Three refused queries must leave it
// without an answer; once the callback accepts, a later query of the same search gets one.
TEST(PeerSession, EnumerationIsAnsweredOnlyWhenTheHostAccepts)
{
    Side host, searcher;
    host.recorder.AnswerQueries(false);
    const uint16_t port = Host(host);
    ASSERT_EQ(searcher.session.StartEnumeration("127.0.0.1", port), S_OK);
    ASSERT_TRUE(host.recorder.WaitFor(Has(EEventKind::EnumQuery, 3)));
    EXPECT_FALSE(Has(EEventKind::EnumAnswer)(searcher.recorder.Take()));
    host.recorder.AnswerQueries(true);
    EXPECT_TRUE(searcher.recorder.WaitFor(Has(EEventKind::EnumAnswer)));
    EXPECT_EQ(searcher.session.StartEnumeration("not an address", port), E_INVALIDARG);
}

// Both sides have to log the reason, each in its own words, and the joiner must not hear of any
// player before its attempt fails.
TEST(PeerSession, PeerOfAnotherVersionTextIsRefusedWithALogLine)
{
    Side host;
    Side joiner(TestSettings(u"1.1 test"));
    Join(joiner, Host(host));
    const auto seen = joiner.recorder.Take();
    EXPECT_TRUE(FAILED(seen.back().result));
    EXPECT_FALSE(Has(EEventKind::CreatePlayer)(seen));
    EXPECT_TRUE(host.log.WaitFor("version text \"1.1 test\", ours is \"1.0 test\""));
    EXPECT_TRUE(joiner.log.WaitFor("refused us: another version text"));
    EXPECT_EQ(host.recorder.Take().size(), 1u); // only the host itself
}

// The host's own player takes one of the two places. Each joiner's last event is its
// ConnectComplete, so the result read there belongs to its own attempt, and the refusal of the
// third has added nothing to the first one's list.
TEST(PeerSession, AThirdPlayerIsRefusedSessionsHoldTwo)
{
    Side host, first, third;
    const uint16_t port = Host(host);
    Join(first, port);
    Join(third, port);
    EXPECT_EQ(first.recorder.Take().back().result, S_OK);
    EXPECT_TRUE(FAILED(third.recorder.Take().back().result));
    EXPECT_TRUE(host.log.WaitFor("the session is full"));
    EXPECT_TRUE(third.log.WaitFor("refused us: the session is full"));
}

TEST(PeerSession, HostileBytesEndTheConnectionWithALogLine)
{
    Hello otherProtocol;
    otherProtocol.application = kApplication;
    otherProtocol.versionText = u"1.0 test";
    otherProtocol.protocolVersion = kProtocolVersion + 1;
    // One payload byte, the kind 9, which stands for no system message. The temporary vector lives
    // until the end of the full expression, long enough for MakeFrame to read it.
    std::vector<uint8_t> badKind = MakeFrame(EChannel::System, std::vector<uint8_t>{9}.data(), 1);
    std::vector<uint8_t> longName = SystemFrame(Hello{});
    // The sum is index 29 of the frame; its first 5 skip the frame header, four length bytes and
    // one channel byte. The name itself is empty, so a count of 200 reaches past the end of the
    // frame.
    longName[5 + 1 + 4 + 2 + 16 + 1] = 200; // the name's count after an empty version text
    const std::vector<uint8_t> game = Payload(3, 1);
    const struct
    {
        const char* name;
        // Raw cases begin with the length, lowest byte first, then the channel: 00 00 20 00 is
        // 0x200000 = 2097152. The two oversized ones send the header alone, so the host has to
        // refuse by the announced length without waiting for the payload.
        std::vector<uint8_t> bytes;
        const char* line;
    } cases[] = {
        // Before its hello a connection may send small frames only.
        {"frame of 2 MiB", {0x00, 0x00, 0x20, 0x00, 1}, "a frame of 2097152 bytes, more than the 8192"},
        {"a game frame header of 1 MiB before the hello", {0x00, 0x00, 0x10, 0x00, 1},
         "a frame of 1048576 bytes, more than the 8192 a frame may hold before the handshake"},
        {"unknown channel", {1, 0, 0, 0, 7, 0}, "unknown channel 7"},
        {"unknown system kind", badKind, "malformed system frame (a system frame of an unknown kind)"},
        {"hello with a name count past its bytes", longName, "malformed system frame"},
        {"another protocol version", SystemFrame(otherProtocol), "protocol version 2, ours is 1"},
        {"game message before the handshake", MakeFrame(EChannel::Game, game.data(), game.size()),
         "a game message before the handshake"},
    };
    Side host;
    const uint16_t port = Host(host);
    // The host closes the connection in each case, so each case opens its own. The one host goes
    // through them all, and the join after the loop shows that it still works.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRawPeer peer(port);
        peer.Send(c.bytes);
        EXPECT_TRUE(peer.Closed());
        EXPECT_TRUE(host.log.WaitFor(c.line));
    }
    // Nothing else changed: the session still takes a player.
    Side joiner;
    Join(joiner, port);
    EXPECT_EQ(joiner.recorder.Take().back().result, S_OK);
}

// Three hundred strangers connect and trickle a byte each every 20 ms, connecting again whenever the host
// closes them, while a player joins and plays: the host holds no more than its cap of connections
// without a hello, drops them with (few) log lines, takes the player, carries his messages both ways, and
// holds none of the strangers' connections once they are gone.
TEST(PeerSession, StrangersThatNeverSayHelloDoNotKeepAPlayerOut)
{
    Settings settings = TestSettings();
    // A short limit makes the host close strangers many times during the test, so that they come
    // back in numbers.
    settings.helloLimit = 300ms;
    Side host(settings);
    const uint16_t port = Host(host);
    rt::CStrangers strangers(port, 300, 20ms);
    // Waits until the cap has been reached before the player tries to join; otherwise he might get
    // in before the crowd and the test would prove little.
    ASSERT_TRUE(host.log.WaitFor("too many connections without a hello"));
    Side joiner;
    Join(joiner, port);
    ASSERT_EQ(joiner.recorder.Take().back().result, S_OK);
    const PlayerId hostId = host.session.GetLocalPlayerId();
    for (uint8_t type = 0; type < 16; ++type)
    {
        ASSERT_EQ(joiner.session.SendTo(hostId, Payload(type, 1)), S_OK);
        ASSERT_EQ(host.session.SendToAll(Payload(type, 0)), S_OK);
    }
    // Joins a side's log for the failure messages. It locks the log's mutex, so it must not be
    // called with that mutex held. gtest evaluates the streamed text only when a check fails.
    const auto lines = [](Side& side) {
        std::lock_guard<std::mutex> guard(side.log.mutex);
        std::string all;
        for (const std::string& line : side.log.lines)
            all += line;
        return all;
    };
    ASSERT_TRUE(host.recorder.WaitFor(Has(EEventKind::Receive, 16))) << lines(host) << lines(joiner);
    ASSERT_TRUE(joiner.recorder.WaitFor(Has(EEventKind::Receive, 16))) << lines(host) << lines(joiner);
    // The strangers went on through all of it, several rounds each past a hello limit.
    const size_t rounds = strangers.Rounds();
    // Makes the strangers go on for 20 more rounds after the last message, so that the checks
    // below also cover a time when the player is in and the crowd still presses.
    while (strangers.Rounds() < rounds + 20)
        std::this_thread::sleep_for(20ms);
    EXPECT_GT(strangers.Connects(), 300u) << "the host closed strangers and they came again";
    strangers.Stop();
    EXPECT_LE(host.session.MostWithoutHello(), settings.maxWithoutHello);
    // Whatever the host still held goes at the hello limit.
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Polls, because stopping the strangers does not mean that the host has already dealt with its
    // ends of their connections.
    while (host.session.CountWithoutHello() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(host.session.CountWithoutHello(), 0u);
    // The player was never dropped.
    EXPECT_FALSE(Has(EEventKind::PlayerLeft)(host.recorder.Take())) << lines(host) << lines(joiner);
    // Compares the drop lines with the number of connects instead of a fixed figure, as that
    // number depends on the speed of the machine: with 1200 connects, fewer than 300 lines may
    // speak of a missing hello.
    size_t dropLines = 0;
    {
        std::lock_guard<std::mutex> guard(host.log.mutex);
        for (const std::string& line : host.log.lines)
            dropLines += line.find("without a hello") != std::string::npos ? 1 : 0;
    }
    EXPECT_LT(dropLines, strangers.Connects() / 4) << "the drops are logged a line a second, not each";
}

// A stranger that sends heartbeats, one every 20 ms, never saying hello, is closed at the hello limit.
TEST(PeerSession, AConnectionWithoutHelloGoesAtTheHelloLimitWhateverItSends)
{
    Settings settings = TestSettings();
    settings.helloLimit = 200ms;
    // Far above the hello limit, so that the silence rule cannot be what closes the connection.
    settings.silence = 60s;
    Side host(settings);
    CRawPeer peer(Host(host));
    const std::vector<uint8_t> heartbeat = SystemFrame(Heartbeat{});
    // At most 500 rounds of 20 ms, about ten seconds; the loop ends early as soon as the log line
    // is there.
    for (int i = 0; i < 500 && !host.log.Contains("no hello within 200 ms"); ++i)
    {
        // The result is left unchecked on purpose, unlike in CRawPeer::Send: the host may close
        // the connection between two heartbeats, and a failed send is then expected.
        send(peer.Fd(), heartbeat.data(), heartbeat.size(), MSG_NOSIGNAL);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(host.log.Contains("no hello within 200 ms"));
    EXPECT_TRUE(peer.Closed());
    EXPECT_EQ(host.session.CountWithoutHello(), 0u);
}

// Once the host is closed to new players (a battle has begun) a joiner is refused with the reason, also
// after the player who was in has left.
TEST(PeerSession, AHostClosedToNewPlayersRefusesAJoinerWithTheReason)
{
    Side host;
    const uint16_t port = Host(host);
    {
        Side first;
        Join(first, port);
        EXPECT_EQ(first.recorder.Take().back().result, S_OK);
        host.session.CloseToNewPlayers();
    }
    // The place must be free again before the late joiner comes, otherwise he could be refused
    // because the session is full and not because the game has begun.
    ASSERT_TRUE(host.recorder.WaitFor(Has(EEventKind::PlayerLeft)));
    Side late;
    Join(late, port);
    const auto seen = late.recorder.Take();
    EXPECT_TRUE(FAILED(seen.back().result));
    EXPECT_EQ(seen.back().refusal, static_cast<int>(ERefusal::GameBegun));
    // The refused player's port differs from run to run, so the text before it and the text after
    // it are looked for separately.
    EXPECT_TRUE(host.log.WaitFor("refused the player at 127.0.0.1:"));
    EXPECT_TRUE(host.log.Contains(": the game has begun"));
    EXPECT_TRUE(late.log.WaitFor("refused us: the game has begun"));
}

TEST(PeerSession, PlayersLeaveByGoodbyeClosedConnectionOrSilence)
{
    {
        Side host;
        // On the heap, so that the joiner can be destroyed in the middle of the block while the
        // host lives on to see it leave. Its id has to be read before that.
        auto joiner = std::make_unique<Side>();
        Join(*joiner, Host(host));
        const PlayerId joinerId = joiner->session.GetLocalPlayerId();
        joiner.reset(); // Close says goodbye
        ASSERT_TRUE(host.recorder.WaitFor(Has(EEventKind::PlayerLeft)));
        EXPECT_EQ(host.recorder.Take().back().player, joinerId);
        EXPECT_EQ(host.recorder.Take().back().reason, ELeaveReason::Goodbye);
    }
    {
        // The host's connection drops: the joiner hears player-left for the host, then becomes the host.
        Side host, joiner;
        Join(joiner, Host(host));
        const PlayerId hostId = host.session.GetLocalPlayerId();
        host.session.CloseAbruptly(joiner.session.GetLocalPlayerId());
        // HostMigrated is the second of the two events, so once it is there PlayerLeft must stand
        // directly before it in the list.
        ASSERT_TRUE(joiner.recorder.WaitFor(Has(EEventKind::HostMigrated)));
        const auto seen = joiner.recorder.Take();
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[seen.size() - 2].kind, EEventKind::PlayerLeft);
        EXPECT_EQ(seen[seen.size() - 2].player, hostId);
        EXPECT_EQ(seen[seen.size() - 2].reason, ELeaveReason::Closed);
        EXPECT_EQ(seen.back().player, joiner.session.GetLocalPlayerId());
        EXPECT_TRUE(joiner.session.IsHost());
    }
    {
        // A joiner whose frames are held back goes silent: the host lets it go after the silence time.
        Side host, joiner;
        Join(joiner, Host(host));
        // The first value is the time frames are held back, the second a game message type to
        // drop; -1 matches none. The connection stays open, so silence is the one reason left for
        // the host to let the joiner go.
        joiner.session.SetFaultHook(FaultHook{10000ms, -1});
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(host.recorder.WaitFor(Has(EEventKind::PlayerLeft)));
        // Within the silence time and a heartbeat, with a second for a busy machine's scheduling.
        EXPECT_LT(std::chrono::steady_clock::now() - start, TestSettings().silence + TestSettings().heartbeat + 1000ms);
        EXPECT_EQ(host.recorder.Take().back().reason, ELeaveReason::Silence);
        EXPECT_TRUE(host.log.Contains("no word from"));
    }
}

TEST(PeerSession, LateJoinCompletionIsDeliveredWithItsTimedOutFlag)
{
    Side host, joiner;
    // The host's frames are held for 250 ms while the joiner allows 60 ms, so its time runs out
    // before the welcome can arrive. The completion must still come as a success, marked by
    // timedOut. The helper waits up to ten seconds for the event, whatever the join's own limit
    // is.
    host.session.SetFaultHook(FaultHook{250ms, -1});
    Join(joiner, Host(host), 60ms);
    const auto seen = joiner.recorder.Take();
    EXPECT_EQ(seen.back().kind, EEventKind::ConnectComplete);
    EXPECT_EQ(seen.back().result, S_OK);
    EXPECT_TRUE(seen.back().timedOut);
    EXPECT_TRUE(joiner.log.Contains("ran out of its 60 ms"));
}

TEST(PeerSession, FaultHookDropsReceivedGameMessagesOfAType)
{
    Side host, joiner;
    Join(joiner, Host(host));
    // No delay, and type 8 is dropped on the receiving host. Type 9 is sent after it on the same
    // connection, so its arrival as the first and only message shows that 8 was dropped and is not
    // merely late.
    host.session.SetFaultHook(FaultHook{0ms, 8});
    ASSERT_EQ(joiner.session.SendToAll(Payload(8, 1)), S_OK);
    ASSERT_EQ(joiner.session.SendToAll(Payload(9, 1)), S_OK);
    ASSERT_TRUE(host.recorder.WaitFor(Has(EEventKind::Receive)));
    std::this_thread::sleep_for(50ms);
    const auto seen = host.recorder.Take();
    EXPECT_EQ(seen.back().bytes, Payload(9, 1));
    EXPECT_FALSE(Has(EEventKind::Receive, 2)(seen));
}

// Ties the fuzz seeds to the encoders: the seeds are built here from real messages and checked by
// the helper, then damaged copies of them are run through the fuzz target in this process.
TEST(PeerSession, NetFramesFuzzSeeds)
{
    Hello hello;
    hello.application = kApplication;
    hello.versionText = u"1.0 test";
    hello.name = u"Joe";
    hello.data = {5, 6, 7};
    Welcome welcome{0x1235, 0x1234, true, u"Hosta", {1, 2}};
    // The first byte of an input is the selector: 0 for a stream of frames, as here and in play,
    // and 1 for a search datagram, as WithSelector adds below.
    std::vector<uint8_t> handshake{0};
    for (const auto& frame : {SystemFrame(hello), SystemFrame(welcome), SystemFrame(Refuse{ERefusal::SessionFull})})
        handshake.insert(handshake.end(), frame.begin(), frame.end());
    std::vector<uint8_t> play{0};
    const std::vector<uint8_t> game = Payload(13, 0);
    for (const auto& frame : {SystemFrame(Heartbeat{}), MakeFrame(EChannel::Game, game.data(), game.size()),
                              SystemFrame(Goodbye{})})
        play.insert(play.end(), frame.begin(), frame.end());
    EnumAnswer answer{kApplication, {}, 20000, u"Evening game", {42, 0, 17}};
    const std::vector<uint8_t> answerBytes = rt::WithSelector(1, EncodeEnumDatagram(answer));
    const std::vector<uint8_t> queryBytes = rt::WithSelector(1, EncodeEnumDatagram(EnumQuery{kApplication}));
    const std::vector<rt::FuzzSeed> seeds = {
        {"handshake.bin", handshake}, {"play.bin", play}, {"answer.bin", answerBytes}, {"query.bin", queryBytes}};
    rt::ExpectSeedsAreTheWritersOutput("net_frames", seeds);
    // A fixed seed makes a failure repeatable. The generator is shared by all seeds in turn, so
    // adding or reordering seeds changes the damage done to those after them.
    std::mt19937 rng(7u);
    for (const auto& seed : seeds)
        rt::ExpectTargetHoldsOnDamagedCopies(seed.bytes, rng, 200, {1, 1},
                                             [](const rt::Bytes& b) { return NetFramesFuzzTarget(b.data(), b.size()); });
}
