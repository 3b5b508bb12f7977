/*
 * Hosts, finds and joins a game session over TCP, with UDP datagrams for the search, and reports
 * what happens as events to one callback. The public calls check their arguments on the caller's
 * thread and post the rest to a single I/O thread, which owns the sockets, timers and connections;
 * state that other threads also read sits under one mutex or in atomics. Incoming bytes pass
 * through the frame reader to HandleFrame, outgoing frames through one queue per connection. A
 * connection carries game messages once a hello and a welcome have given it a player.
 * CloseConnection turns the end of one connection into events, and Close ends the whole session
 * and its thread.
 */
#include "platform/net/PeerSession.h"

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>

namespace plat::net
{

using asio::ip::tcp;
using asio::ip::udp;
using Clock = std::chrono::steady_clock;

namespace
{

// One TCP connection with what its reading and writing need between handlers. Pending operations
// capture the shared pointer, so the socket and the buffers stay alive after the connection has
// left `connections`, until the last handler has run.
struct Connection
{
    explicit Connection(asio::io_context& io) : socket(io), delay(io) {}
    tcp::socket socket;
    asio::steady_timer delay;
    CFrameReader reader;
    std::array<uint8_t, 16384> readBuffer{};
    // The front is the frame being written or waiting out its delay, and it stays there until its
    // write has completed. Frames are shared and constant, so one broadcast can stand in several
    // queues without being copied.
    std::deque<std::shared_ptr<const std::vector<uint8_t>>> writes;
    // True from the moment a frame starts its delay or its write until WriteNext finds the queue
    // empty. It keeps two writes from running on the socket at once.
    bool writing = false;
    // Set before the socket is closed and not cleared again; handlers that still run afterwards
    // find it and stop.
    bool closed = false;
    // The player at the far end: on the host the joiner's id, on the joiner the host's id.
    PlayerId player = 0; // 0 until the handshake named it
    bool accepted = false; // the host's, from a stranger until his hello
    Clock::time_point since = Clock::now();
    Clock::time_point lastHeard = Clock::now();
    std::string peer; // "address:port" for log lines
};

using ConnectionPtr = std::shared_ptr<Connection>;

// An entry of `players`. The local player has one too, so the size of the map includes the host
// himself when a hello is checked against the session's limit.
struct Player
{
    PlayerInfo info;
    // What the receiver left in the CreatePlayer event; later events about this player hand it
    // back.
    void* context = nullptr;
    ConnectionPtr connection; // null for the local player
};

std::string EndpointText(const asio::ip::address& address, unsigned port)
{
    return address.to_string() + ":" + std::to_string(port);
}

// Sockets are not inherited by programs this one starts.
template <class Socket> void NoInherit(Socket& socket)
{
    // Callers may pass a socket whose opening failed, before they look at the error, so a closed
    // one is passed over here.
    if (socket.is_open())
        ::fcntl(socket.native_handle(), F_SETFD, FD_CLOEXEC);
}

std::string IdText(PlayerId id)
{
    // Eight hex digits and the terminator take 9 of the 16 bytes; id 0x1234 gives "00001234".
    char text[16];
    std::snprintf(text, sizeof text, "%08x", id);
    return text;
}

} // namespace

// The session's state and its I/O thread's work. It is shared rather than owned by CPeerSession
// alone, because the thread and the pending handlers hold it too; after a Close from within the
// callback it outlives the CPeerSession that made it.
struct CPeerSession::Impl : std::enable_shared_from_this<CPeerSession::Impl>
{
    Impl(Settings s, Callback c, LogSink l)
        : settings(std::move(s)), callback(std::move(c)), log(std::move(l)), work(asio::make_work_guard(io)),
          acceptor(io), hostUdp(io), searchUdp(io), heartbeatTimer(io), enumTimer(io), joinTimer(io),
          acceptRetryTimer(io)
    {
    }

    Settings settings;
    Callback callback;
    LogSink log;
    // Declared before the work guard, the sockets, the timers and the connections: they take it in
    // their constructors, and members are destroyed in reverse order, so it is still there when
    // they go.
    asio::io_context io;
    // Keeps run from returning while nothing is pending, as between construction and the first
    // Host or Join. Shutdown resets it to let the thread end.
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::thread thread;
    std::thread::id threadId;
    // Set first thing by Close and not taken back. From then on Deliver reports nothing, and
    // heartbeats and queries are not started again.
    std::atomic<bool> closing{false};

    tcp::acceptor acceptor;
    udp::socket hostUdp;
    udp::endpoint hostUdpFrom;
    std::array<uint8_t, 2048> hostUdpBuffer{};
    udp::socket searchUdp;
    udp::endpoint searchTarget;
    udp::endpoint searchFrom;
    std::array<uint8_t, 65536> searchBuffer{};
    Clock::time_point lastQuery;
    // Number of the current search, raised by StopSearch. Handlers carry the number they were
    // started with, so one left over from an earlier search sees the difference and ends instead
    // of working on the new search's socket.
    uint64_t searchGeneration = 0;
    asio::steady_timer heartbeatTimer;
    asio::steady_timer enumTimer;
    asio::steady_timer joinTimer;
    asio::steady_timer acceptRetryTimer;

    // Touched on the I/O thread only.
    HostParams hostParams;
    // Sixteen random bytes drawn by each Host call and sent in the answers to queries.
    Guid instance{};
    std::vector<ConnectionPtr> connections; // the host's accepted ones, or the joiner's one
    PlayerId nextId = 0;
    bool joining = false;        // a join waits for its welcome
    bool joinTimedOut = false;
    std::u16string joinName;
    std::vector<uint8_t> joinData;
    bool hostMayMigrate = false;
    std::optional<ERefusal> joinRefusal; // the host's answer to our hello, when it refused
    size_t withoutHelloCap = 16;         // Settings::maxWithoutHello within the file limit
    Clock::time_point lastDropLine{};    // the strangers' drops are logged at most once a second
    size_t dropsNotLogged = 0;
    std::atomic<size_t> withoutHello{0};
    std::atomic<size_t> mostWithoutHello{0};
    std::atomic<bool> closedToNew{false};

    // Read by other threads too: under `mutex`.
    mutable std::mutex mutex;
    bool active = false; // hosting or joined (or joining)
    bool isHost = false;
    PlayerId localId = 0;
    std::map<PlayerId, Player> players;
    // Received payloads by buffer number, from just before their Receive event until the receiver
    // is done with them or gives them back through ReturnBuffer. The map's share is what keeps a
    // kept payload's memory alive.
    std::map<uint64_t, std::shared_ptr<std::vector<uint8_t>>> kept;
    uint64_t nextBuffer = 0;
    FaultHook fault;
    std::minstd_rand delayDraws; // the varying send delay's (under mutex)

    // Runs on the I/O thread and also on the threads that call Host, StartEnumeration and Join, so
    // the sink must stand calls from several threads.
    void Log(int level, const std::string& line)
    {
        if (log)
            log(level, "peer session: " + line + "\n");
    }

    asio::ip::address BindAddress() const
    {
        if (settings.loopbackOnly)
            return asio::ip::address_v4::loopback();
        return asio::ip::address_v4::any();
    }

    // Must be called without `mutex` held: the receiver may call Send, ReturnBuffer or
    // GetPlayerInfo from inside the event, and these lock the same non-recursive mutex. Once the
    // session is closing the answer is S_OK without a call.
    HRESULT Deliver(Event& event)
    {
        if (closing.load() || !callback)
            return S_OK;
        return callback(event);
    }

    // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
    // object. The thread's function holds a share of its own, so the state lives at least until
    // run returns.
    void Start()
    {
        thread = std::thread([self = shared_from_this()] { self->io.run(); });
        threadId = thread.get_id();
    }

    // --- writing
    void Write(const ConnectionPtr& connection, std::shared_ptr<const std::vector<uint8_t>> frame)
    {
        // Runs on the I/O thread, like the rest of the writing. A frame for a closed connection is
        // dropped without a report.
        if (connection->closed)
            return;
        connection->writes.push_back(std::move(frame));
        // With a write under way the frame only joins the queue, and the completion handler
        // fetches it later. A second async_write started here could mix the bytes of two frames on
        // the wire.
        if (!connection->writing)
            WriteNext(connection);
    }

    void WriteNext(const ConnectionPtr& connection)
    {
        if (connection->closed || connection->writes.empty())
        {
            connection->writing = false;
            return;
        }
        connection->writing = true;
        std::chrono::milliseconds delay;
        {
            // SetFaultHook may change the hook from another thread, so it is read under the mutex
            // anew for each frame. The lock ends before the write starts.
            std::lock_guard<std::mutex> guard(mutex);
            delay = fault.sendDelay;
            // Draws a delay between the two bounds, both included. With sendDelay 10 and
            // sendDelayMax 30, in milliseconds, the modulus is 21, the remainder runs from 0 to 20
            // and the delay from 10 to 30. A maximum not above sendDelay leaves the delay fixed.
            if (fault.sendDelayMax > fault.sendDelay)
                delay += std::chrono::milliseconds(
                    delayDraws() % static_cast<uint32_t>((fault.sendDelayMax - fault.sendDelay).count() + 1));
        }
        if (delay.count() > 0)
        {
            // `writing` stays true during the wait, so frames queued meanwhile line up behind this
            // one and the order holds whatever delays are drawn.
            connection->delay.expires_after(delay);
            connection->delay.async_wait(
                [self = shared_from_this(), connection](const asio::error_code& error)
                {
                    if (!error)
                        self->WriteNow(connection);
                });
            return;
        }
        WriteNow(connection);
    }

    void WriteNow(const ConnectionPtr& connection)
    {
        // The connection may have closed while the frame waited out its delay.
        if (connection->closed)
            return;
        auto frame = connection->writes.front();
        // async_write runs its handler after the whole frame is out or an error came, however many
        // pieces the socket takes. The handler's own share of the frame keeps the bytes in place
        // for that time.
        asio::async_write(connection->socket, asio::buffer(*frame),
                          [self = shared_from_this(), connection, frame](const asio::error_code& error, size_t)
                          {
                              if (error)
                              {
                                  self->CloseConnection(connection, ELeaveReason::Closed,
                                                        "writing failed: " + error.message());
                                  return;
                              }
                              // The frame leaves the queue only now, so a waiting goodbye or
                              // refusal can tell from the queue and `writing` whether its bytes
                              // have been handed to the socket.
                              connection->writes.pop_front();
                              self->WriteNext(connection);
                          });
    }

    void WriteSystem(const ConnectionPtr& connection, const SystemMessage& message)
    {
        const std::vector<uint8_t> payload = EncodeSystemMessage(message);
        Write(connection, std::make_shared<const std::vector<uint8_t>>(
                              MakeFrame(EChannel::System, payload.data(), payload.size())));
    }

    // --- reading
    void Read(const ConnectionPtr& connection)
    {
        // One read is pending per connection at a time, since they share readBuffer. The handler
        // finishes the frames it got before it reads again, so a slow receiver callback holds back
        // the reading and, through TCP, the sender.
        connection->socket.async_read_some(
            asio::buffer(connection->readBuffer),
            [self = shared_from_this(), connection](const asio::error_code& error, size_t size)
            {
                // Closing the socket ends the pending read with an error; the departure has been
                // dealt with by then.
                if (connection->closed)
                    return;
                if (error)
                {
                    self->CloseConnection(connection, ELeaveReason::Closed, "");
                    return;
                }
                // Moves with whatever bytes arrive, whole frame or not, so a long message that
                // trickles in does not count as silence.
                connection->lastHeard = Clock::now();
                connection->reader.Feed(connection->readBuffer.data(), size);
                Frame frame;
                std::string problem;
                for (;;)
                {
                    // A read can hold several frames or a part of one. A game payload of 40,000
                    // bytes is 40,005 with its header and needs at least three reads of 16,384
                    // bytes; until the last of them Next answers NeedMore and the outer Read goes
                    // on.
                    const CFrameReader::EStatus status = connection->reader.Next(frame, problem);
                    if (status == CFrameReader::EStatus::NeedMore)
                        break;
                    if (status == CFrameReader::EStatus::Error)
                    {
                        self->Log(75, "connection from " + connection->peer + " closed: " + problem);
                        self->CloseConnection(connection, ELeaveReason::Closed, "");
                        return;
                    }
                    self->HandleFrame(connection, frame);
                    // A goodbye, a refusal or a malformed frame closes the connection within
                    // HandleFrame; frames that follow it in the same read must not be handled.
                    if (connection->closed)
                        return;
                }
                self->Read(connection);
            });
    }

    // Sends a frame on by its channel and, for system frames, by the message's type. A game frame
    // needs a finished handshake, as its Receive event names the player behind the connection;
    // whether a hello or welcome comes at the right time is checked by its own handler.
    void HandleFrame(const ConnectionPtr& connection, Frame& frame)
    {
        if (frame.channel == EChannel::Game)
        {
            if (connection->player == 0)
            {
                Log(75, "connection from " + connection->peer + " closed: a game message before the handshake");
                CloseConnection(connection, ELeaveReason::Closed, "");
                return;
            }
            HandleGameFrame(connection, std::move(frame.payload));
            return;
        }
        std::string problem;
        std::optional<SystemMessage> message = ParseSystemMessage(frame.payload.data(), frame.payload.size(), problem);
        if (!message)
        {
            Log(75, "connection from " + connection->peer + " closed: malformed system frame (" + problem + ")");
            CloseConnection(connection, ELeaveReason::Closed, "");
            return;
        }
        if (auto* hello = std::get_if<Hello>(&*message))
            HandleHello(connection, *hello);
        else if (auto* welcome = std::get_if<Welcome>(&*message))
            HandleWelcome(connection, *welcome);
        else if (auto* refuse = std::get_if<Refuse>(&*message))
        {
            Log(75, "the host at " + connection->peer + " refused us: " + RefusalText(refuse->reason));
            // Must be stored before the close below: CloseConnection completes the join, and
            // CompleteJoin copies the reason into the event.
            if (joining && connection->player == 0)
                joinRefusal = refuse->reason;
            CloseConnection(connection, ELeaveReason::Closed, "");
        }
        else if (std::get_if<Goodbye>(&*message))
            CloseConnection(connection, ELeaveReason::Goodbye, "");
        // A heartbeat only shows that the peer is there: lastHeard moved when it arrived.
    }

    void HandleGameFrame(const ConnectionPtr& connection, std::vector<uint8_t> payload)
    {
        int drop;
        {
            std::lock_guard<std::mutex> guard(mutex);
            drop = fault.dropGameType;
        }
        // The fault hook can lose messages by their first byte; a negative dropGameType switches
        // this off, and an empty payload has no type to match.
        if (drop >= 0 && !payload.empty() && payload[0] == drop)
            return;
        // This local share keeps the bytes valid for the length of the callback, even if another
        // thread gives the buffer back in the meantime.
        auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(payload));
        Event event;
        event.kind = EEventKind::Receive;
        event.player = connection->player;
        {
            std::lock_guard<std::mutex> guard(mutex);
            auto found = players.find(connection->player);
            if (found == players.end())
                return;
            event.context = found->second.context;
            // Counted up before use, so the first buffer is number 1 and 0 is not handed out at
            // the start.
            event.buffer = ++nextBuffer;
            // Registered before the receiver sees it: a receiver that keeps the buffer may hand it to
            // another thread, which may give it back before the callback has even returned.
            kept[event.buffer] = bytes;
        }
        event.bytes = bytes->data();
        event.size = bytes->size();
        // A receiver that does not keep the buffer is done with it when it returns. If the number
        // was already given back, the erase finds nothing and does no harm.
        if (Deliver(event) != kKeepBuffer)
        {
            std::lock_guard<std::mutex> guard(mutex);
            kept.erase(event.buffer);
        }
    }

    // --- the host's side of the handshake
    void HandleHello(const ConnectionPtr& connection, const Hello& hello)
    {
        bool host;
        size_t count;
        {
            std::lock_guard<std::mutex> guard(mutex);
            host = isHost && active;
            count = players.size();
        }
        // A hello counts only on a session that is hosting, and only once per player: a second one
        // would otherwise give the same connection another id and leave the first player's entry
        // behind.
        if (!host || connection->player != 0)
        {
            Log(75, "connection from " + connection->peer + " closed: a hello out of turn");
            CloseConnection(connection, ELeaveReason::Closed, "");
            return;
        }
        std::optional<ERefusal> refusal;
        // The first check that fails decides the reason the joiner is told. Version and
        // application come before the state of the session, so a program that could not join
        // anyway does not hear that the game is full.
        if (hello.protocolVersion != kProtocolVersion)
        {
            refusal = ERefusal::ProtocolVersion;
            Log(75, "refused the player at " + connection->peer + ": protocol version " +
                        std::to_string(hello.protocolVersion) + ", ours is " + std::to_string(kProtocolVersion));
        }
        else if (hello.application != settings.application)
        {
            refusal = ERefusal::Application;
            Log(75, "refused the player at " + connection->peer + ": another application");
        }
        else if (hello.versionText != settings.versionText)
        {
            refusal = ERefusal::VersionText;
            Log(75, "refused the player at " + connection->peer + ": version text \"" + LogText(hello.versionText) +
                        "\", ours is \"" + LogText(settings.versionText) + "\"");
        }
        else if (closedToNew)
        {
            refusal = ERefusal::GameBegun;
            Log(75, "refused the player at " + connection->peer + ": the game has begun");
        }
        else if (count >= hostParams.maxPlayers)
        {
            // `count` includes the host. With maxPlayers 2 and nobody joined it is 1 and a hello
            // passes; with one joiner it is 2 and the next is refused.
            refusal = ERefusal::SessionFull;
            Log(75, "refused the player at " + connection->peer + ": the session is full");
        }
        if (refusal)
        {
            WriteSystem(connection, Refuse{*refusal});
            // The refusal goes out first; then the connection ends.
            CloseAfterWrites(connection);
            return;
        }
        Player player;
        player.info.name = hello.name;
        player.info.data = hello.data;
        player.connection = connection;
        // From here the connection counts as a player's: game frames are accepted, heartbeats go
        // out and sends reach it.
        connection->player = nextId++;
        // Raised before the reader is asked for the next frame, since a large game message may
        // follow the hello in the same read.
        connection->reader.SetMaxPayload(kMaxFramePayload, "a frame may hold");
        // Recounted because this connection has just left the group that has no finished hello.
        CountWithoutHello();
        Welcome welcome;
        welcome.yourId = connection->player;
        {
            std::lock_guard<std::mutex> guard(mutex);
            welcome.hostId = localId;
            welcome.hostName = players[localId].info.name;
            welcome.hostData = players[localId].info.data;
            players[connection->player] = player;
        }
        welcome.hostMayMigrate = hostParams.hostMayMigrate;
        // The welcome is queued before the receiver hears of the player. What the receiver sends
        // from the event is posted and so comes after it; a game frame ahead of the welcome would
        // make the joiner close the connection.
        WriteSystem(connection, welcome);
        Log(25, "player " + IdText(connection->player) + " (" + LogText(hello.name) + ") joined from " +
                    connection->peer);
        AnnouncePlayer(connection->player);
    }

    void CloseAfterWrites(const ConnectionPtr& connection)
    {
        // Poll until the queue is written (a refusal is one small frame), then close.
        if (connection->closed)
            return;
        // A connection that has failed in the meantime was caught above, and a closing session
        // does not wait. A peer that does not read keeps the queue full, but it still has no
        // player, so the hello limit in Heartbeat ends it.
        if ((!connection->writing && connection->writes.empty()) || closing)
        {
            CloseConnection(connection, ELeaveReason::Closed, "");
            return;
        }
        // The handler captures the timer, which would otherwise be destroyed at the end of this
        // function and cancel its own wait.
        auto timer = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(5));
        timer->async_wait([self = shared_from_this(), connection, timer](const asio::error_code&)
                          { self->CloseAfterWrites(connection); });
    }

    // Tells the receiver of a player already in `players` and stores the context it answers with.
    // This runs on the I/O thread, so no Receive event for the player can come before the context
    // is in place.
    void AnnouncePlayer(PlayerId id)
    {
        Event event;
        event.kind = EEventKind::CreatePlayer;
        event.player = id;
        {
            std::lock_guard<std::mutex> guard(mutex);
            const Player& player = players[id];
            event.name = player.info.name;
            event.data = player.info.data;
            event.isLocal = player.info.isLocal;
            event.isHost = player.info.isHost;
        }
        Deliver(event);
        // The entry is looked up again, because the mutex was free during the callback and a
        // reference from before it could not be relied on.
        std::lock_guard<std::mutex> guard(mutex);
        auto found = players.find(id);
        if (found != players.end())
            found->second.context = event.context;
    }

    // --- the joiner's side
    void HandleWelcome(const ConnectionPtr& connection, const Welcome& welcome)
    {
        // Valid once, on the connection of a join that still waits. A join past its time-out still
        // has `joining` set, so a late welcome completes it.
        if (!joining || connection->player != 0)
        {
            Log(75, "connection from " + connection->peer + " closed: a welcome out of turn");
            CloseConnection(connection, ELeaveReason::Closed, "");
            return;
        }
        // Cleared before the events go out, so that a later close of this connection is reported
        // as a player leaving and not as a failed join.
        joining = false;
        joinTimer.cancel();
        hostMayMigrate = welcome.hostMayMigrate;
        // On the joiner the connection stands for the host, so game frames from it are reported as
        // the host's and its loss as the host leaving.
        connection->player = welcome.hostId;
        // As on the host's side, this comes before the next frame is taken: game messages may
        // follow the welcome directly.
        connection->reader.SetMaxPayload(kMaxFramePayload, "a frame may hold");
        {
            std::lock_guard<std::mutex> guard(mutex);
            localId = welcome.yourId;
            Player local;
            local.info = PlayerInfo{joinName, joinData, true, false};
            players[localId] = local;
            Player host;
            host.info = PlayerInfo{welcome.hostName, welcome.hostData, false, true};
            host.connection = connection;
            players[welcome.hostId] = host;
        }
        // The local player is announced first, then the host, and then the join completes, so both
        // contexts are stored when ConnectComplete arrives.
        AnnouncePlayer(welcome.yourId);
        AnnouncePlayer(welcome.hostId);
        CompleteJoin(S_OK);
    }

    // Reports the end of a join, good or bad. Callers have cleared `joining` before, and on
    // failure `active` as well, so the receiver may start another Join from within the event.
    void CompleteJoin(HRESULT result)
    {
        Event event;
        event.kind = EEventKind::ConnectComplete;
        event.result = result;
        event.timedOut = joinTimedOut;
        if (joinRefusal)
            event.refusal = static_cast<int>(*joinRefusal);
        if (joinTimedOut)
            Log(75, std::string("a join completed after its time-out (") + (SUCCEEDED(result) ? "joined" : "failed") +
                        ")");
        Deliver(event);
    }

    // --- ending connections
    // The connection by value: a caller's reference may point into `connections`, which this changes.
    void CloseConnection(ConnectionPtr connection, ELeaveReason reason, const std::string& problem)
    {
        // Several paths may end the same connection, such as a failed write and a failed read; the
        // first one reports and the others stop here.
        if (connection->closed)
            return;
        // Set before the socket closes and before any event, so handlers and nested calls already
        // see the connection as gone.
        connection->closed = true;
        asio::error_code ignored;
        connection->socket.shutdown(tcp::socket::shutdown_both, ignored);
        connection->socket.close(ignored);
        connection->delay.cancel();
        std::erase(connections, connection);
        // Counted after the connection has left the list, so the published number falls along with
        // it.
        if (connection->accepted && connection->player == 0)
            CountWithoutHello();
        if (!problem.empty())
            Log(75, "connection to " + connection->peer + " closed: " + problem);
        // True for a joiner whose welcome has not come, whether connecting failed, the host
        // refused or it went silent. The join fails and no PlayerLeft is sent, as no player was
        // announced.
        if (joining && connection->player == 0)
        {
            // The host went away (or refused us) before the welcome.
            joining = false;
            joinTimer.cancel();
            {
                std::lock_guard<std::mutex> guard(mutex);
                active = false;
            }
            CompleteJoin(E_FAIL);
            return;
        }
        if (connection->player == 0)
            return;
        Event event;
        event.kind = EEventKind::PlayerLeft;
        event.player = connection->player;
        event.reason = reason;
        bool wasHost = false;
        {
            // Context and role are copied out and the entry is erased before the event, so a
            // receiver that asks for this player's info during PlayerLeft no longer finds him.
            std::lock_guard<std::mutex> guard(mutex);
            auto found = players.find(connection->player);
            if (found == players.end())
                return;
            event.context = found->second.context;
            wasHost = found->second.info.isHost;
            players.erase(found);
        }
        Log(25, "player " + IdText(event.player) + " left (" +
                    (reason == ELeaveReason::Goodbye  ? "goodbye"
                     : reason == ELeaveReason::Silence ? "silence"
                                                       : "connection closed") +
                    ")");
        Deliver(event);
        // On the host a leaving guest ends the matter here. The rest concerns a joiner who has
        // lost the host, and it follows the PlayerLeft event.
        if (!wasHost)
            return;
        // The host's word from the welcome. With it the session goes on with the local player as
        // host, and `active` stays true; without it the session ends and `active` is cleared.
        if (hostMayMigrate)
        {
            Event migrated;
            migrated.kind = EEventKind::HostMigrated;
            {
                std::lock_guard<std::mutex> guard(mutex);
                isHost = true;
                migrated.player = localId;
                auto local = players.find(localId);
                if (local != players.end())
                {
                    local->second.info.isHost = true;
                    migrated.context = local->second.context;
                }
            }
            Log(75, "the host left; player " + IdText(migrated.player) + " (this one) is the host now");
            Deliver(migrated);
        }
        else
        {
            // `active` is cleared before the event, so that calls the receiver makes in answer
            // already find the session ended.
            Event ended;
            ended.kind = EEventKind::SessionTerminated;
            {
                std::lock_guard<std::mutex> guard(mutex);
                active = false;
            }
            Deliver(ended);
        }
    }

    // --- hosting
    void Accept()
    {
        // Each pending accept has a fresh Connection, since the accepted socket lands in it. It
        // joins `connections` only after a peer has arrived.
        auto connection = std::make_shared<Connection>(io);
        acceptor.async_accept(connection->socket,
                              [self = shared_from_this(), connection](const asio::error_code& error)
                              {
                                  if (error == asio::error::operation_aborted || !self->acceptor.is_open() ||
                                      self->closing)
                                      return;
                                  if (error)
                                  {
                                      // Out of file handles, most likely: a stranger's connection goes,
                                      // and accepting waits a moment instead of spinning.
                                      self->Log(75, "accepting a connection failed: " + error.message());
                                      // Closing a stranger's connection gives back a descriptor
                                      // that the retry can use. Connections of players are not
                                      // touched.
                                      self->DropOldestWithoutHello("accepting failed");
                                      self->acceptRetryTimer.expires_after(std::chrono::milliseconds(50));
                                      self->acceptRetryTimer.async_wait(
                                          [self](const asio::error_code& waited)
                                          {
                                              if (!waited && !self->closing)
                                                  self->Accept();
                                          });
                                      return;
                                  }
                                  // The peer may already have gone again; the address is only for
                                  // log lines, so a failure to read it is not an error.
                                  asio::error_code ignored;
                                  const tcp::endpoint remote = connection->socket.remote_endpoint(ignored);
                                  connection->peer = EndpointText(remote.address(), remote.port());
                                  connection->socket.set_option(tcp::no_delay(true), ignored);
                                  // The close-on-exec flag belongs to a single descriptor, so the
                                  // one from accept needs its own, whatever the listening socket
                                  // has.
                                  NoInherit(connection->socket);
                                  connection->accepted = true;
                                  // The object was made when the accept began to wait, perhaps
                                  // minutes ago. Without new times the hello limit could already
                                  // be over when the peer arrives.
                                  connection->since = connection->lastHeard = Clock::now();
                                  connection->reader.SetMaxPayload(kMaxHandshakePayload,
                                                                   "a frame may hold before the handshake");
                                  // Makes room before the new connection is listed: with a cap of
                                  // 16 and 16 strangers the oldest goes, 15 stay and the new one
                                  // makes 16 again. The cap is at least 1 and each pass closes one
                                  // stranger, so the loop ends.
                                  while (self->CountWithoutHello() >= self->withoutHelloCap)
                                      self->DropOldestWithoutHello("too many connections without a hello");
                                  self->connections.push_back(connection);
                                  // Publishes the number with the new connection in it, and raises
                                  // the peak if needed.
                                  self->CountWithoutHello();
                                  self->Read(connection);
                                  self->Accept();
                              });
    }

    // Counts the host's connections without a finished hello (kept for the queries) and returns it.
    size_t CountWithoutHello()
    {
        size_t count = 0;
        for (const ConnectionPtr& connection : connections)
            count += connection->accepted && connection->player == 0 && !connection->closed ? 1 : 0;
        withoutHello = count;
        // Test and store need no lock, because only the I/O thread writes the peak; the atomics
        // are for the readers on other threads.
        if (count > mostWithoutHello)
            mostWithoutHello = count;
        return count;
    }

    // Ends the oldest connection that has not finished its hello (the connections are kept in the order
    // they came). False when there is none.
    bool DropOldestWithoutHello(const char* why)
    {
        // CloseConnection erases from the list this loop walks, which is why the function returns
        // at once instead of going on.
        for (const ConnectionPtr& connection : connections)
            if (connection->accepted && connection->player == 0 && !connection->closed)
            {
                NoteStrangerDropped(connection->peer, why);
                CloseConnection(connection, ELeaveReason::Closed, "");
                return true;
            }
        return false;
    }

    // A stranger's connection dropped: one log line at most every second, with the count of those not
    // logged since, so that a flood of them does not flood the log.
    void NoteStrangerDropped(const std::string& peer, const std::string& why)
    {
        const auto now = Clock::now();
        // lastDropLine moves only when a line is written, so a steady flood still gives about one
        // line a second. If 40 drops follow a logged one within the second, the next one after it
        // logs itself and "40 more". The count waits for that next drop; no timer writes it.
        if (now - lastDropLine < std::chrono::seconds(1))
        {
            ++dropsNotLogged;
            return;
        }
        std::string line = "connection from " + peer + " closed: " + why;
        if (dropsNotLogged > 0)
            line += " (and " + std::to_string(dropsNotLogged) + " more connections without a hello since the last such line)";
        Log(75, line);
        lastDropLine = now;
        dropsNotLogged = 0;
    }

    void ReceiveQueries()
    {
        hostUdp.async_receive_from(
            asio::buffer(hostUdpBuffer), hostUdpFrom,
            [self = shared_from_this()](const asio::error_code& error, size_t size)
            {
                if (error == asio::error::operation_aborted || !self->hostUdp.is_open())
                    return;
                // An error on one datagram does not stop the answering; the next receive is armed
                // all the same. HandleQuery runs first because buffer and sender address are
                // reused by that receive.
                if (!error)
                    self->HandleQuery(size);
                self->ReceiveQueries();
            });
    }

    void HandleQuery(size_t size)
    {
        const std::string from = EndpointText(hostUdpFrom.address(), hostUdpFrom.port());
        std::string problem;
        std::optional<EnumDatagram> datagram = ParseEnumDatagram(hostUdpBuffer.data(), size, problem);
        // An answer is also a well-formed datagram but has no business here, so it is logged as
        // "not a query", while unreadable bytes are logged with the parser's reason.
        const EnumQuery* query = datagram ? std::get_if<EnumQuery>(&*datagram) : nullptr;
        if (!query)
        {
            Log(75, "dropped a datagram from " + from + ": " + (datagram ? "not a query" : problem));
            return;
        }
        if (query->application != settings.application)
            return; // another program's search
        Event event;
        event.kind = EEventKind::EnumQuery;
        event.address = from;
        // The receiver can keep the session out of a search by returning a failure; then nothing
        // is sent.
        if (FAILED(Deliver(event)))
            return;
        EnumAnswer answer;
        answer.application = settings.application;
        answer.instance = instance;
        // The real port of the listener, which differs from the requested one when port 0 was
        // asked for. The searcher joins at this port.
        answer.port = acceptor.local_endpoint().port();
        answer.sessionName = hostParams.sessionName;
        answer.applicationData = hostParams.applicationData;
        // The send finishes after this function returns, so its empty handler captures the bytes
        // to keep them alive.
        auto bytes = std::make_shared<std::vector<uint8_t>>(EncodeEnumDatagram(answer));
        hostUdp.async_send_to(asio::buffer(*bytes), hostUdpFrom, [bytes](const asio::error_code&, size_t) {});
    }

    void Heartbeat()
    {
        if (closing)
            return;
        // A new expiry cancels a wait still pending, and its handler ends on the error. A second
        // call, as after another join, therefore replaces the running round instead of adding one.
        heartbeatTimer.expires_after(settings.heartbeat);
        heartbeatTimer.async_wait(
            [self = shared_from_this()](const asio::error_code& error)
            {
                if (error)
                    return;
                const auto now = Clock::now();
                // A copy, because CloseConnection erases from `connections` while this loop runs.
                const std::vector<ConnectionPtr> current = self->connections;
                for (const ConnectionPtr& connection : current)
                {
                    if (connection->closed)
                        continue;
                    // Measured from the accept and not from the last bytes, so a stranger who
                    // keeps sending without finishing a hello does not get more time.
                    if (connection->accepted && connection->player == 0 &&
                        now - connection->since > self->settings.helloLimit)
                    {
                        self->NoteStrangerDropped(connection->peer, "no hello within " +
                                                                        std::to_string(self->settings.helloLimit.count()) +
                                                                        " ms");
                        self->CloseConnection(connection, ELeaveReason::Closed, "");
                        continue;
                    }
                    // Checked once a round: with a heartbeat of 1000 ms and a silence of 5000 ms,
                    // a dead peer is noticed some 5000 to 6000 ms after its last bytes. It also
                    // covers a joiner who has connected but gets no welcome; his join then fails.
                    if (now - connection->lastHeard > self->settings.silence)
                    {
                        self->Log(75, "no word from " + connection->peer + " for " +
                                          std::to_string(self->settings.silence.count()) + " ms; connection closed");
                        self->CloseConnection(connection, ELeaveReason::Silence, "");
                        continue;
                    }
                    // Sent even when game messages flow. The interval has to be shorter than the
                    // silence the peer allows, or an idle session would end. The qualified name is
                    // needed because this method hides the message type of the same name.
                    if (connection->player != 0)
                        self->WriteSystem(connection, plat::net::Heartbeat{});
                }
                self->Heartbeat();
            });
    }

    // --- enumerating
    void SendQuery(uint64_t generation)
    {
        // A timer that ran out just before its search was stopped or replaced still calls in here;
        // it must not send on the new search's socket.
        if (generation != searchGeneration || !searchUdp.is_open() || closing)
            return;
        auto bytes = std::make_shared<std::vector<uint8_t>>(EncodeEnumDatagram(EnumQuery{settings.application}));
        // The start for the latency of answers. Each repeat moves it, so an answer is timed from
        // the most recent query.
        lastQuery = Clock::now();
        searchUdp.async_send_to(asio::buffer(*bytes), searchTarget,
                                [self = shared_from_this(), bytes](const asio::error_code& error, size_t)
                                {
                                    if (error && error != asio::error::operation_aborted)
                                        self->Log(75, "an enumeration query could not be sent: " + error.message());
                                });
        // Armed even when a send fails, so the search goes on through a passing network error
        // until it is stopped.
        enumTimer.expires_after(settings.enumRetry);
        enumTimer.async_wait([self = shared_from_this(), generation](const asio::error_code& error)
                             {
                                 if (!error)
                                     self->SendQuery(generation);
                             });
    }

    void ReceiveAnswers(uint64_t generation)
    {
        searchUdp.async_receive_from(
            asio::buffer(searchBuffer), searchFrom,
            [self = shared_from_this(), generation](const asio::error_code& error, size_t size)
            {
                // The number is compared first, because the socket may be open again for a newer
                // search, which has a receive of its own. Going on here would leave two receives
                // writing to the same buffer.
                if (generation != self->searchGeneration || error == asio::error::operation_aborted ||
                    !self->searchUdp.is_open())
                    return;
                if (!error)
                    self->HandleAnswer(size);
                self->ReceiveAnswers(generation);
            });
    }

    void HandleAnswer(size_t size)
    {
        const std::string from = EndpointText(searchFrom.address(), searchFrom.port());
        std::string problem;
        std::optional<EnumDatagram> datagram = ParseEnumDatagram(searchBuffer.data(), size, problem);
        EnumAnswer* answer = datagram ? std::get_if<EnumAnswer>(&*datagram) : nullptr;
        if (!answer)
        {
            Log(75, "dropped a datagram from " + from + ": " + (datagram ? "not an answer" : problem));
            return;
        }
        if (answer->application != settings.application)
            return;
        Event event;
        event.kind = EEventKind::EnumAnswer;
        // The IP address is taken from the datagram's sender and the port from its content: the
        // answer comes from the UDP socket, but joining needs the TCP port.
        event.address = EndpointText(searchFrom.address(), answer->port);
        event.instance = answer->instance;
        event.sessionName = std::move(answer->sessionName);
        event.applicationData = std::move(answer->applicationData);
        event.latencyMs = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastQuery).count());
        Deliver(event);
    }

    void StopSearch()
    {
        // Raised before the cancel and the close, so that handlers already queued with success are
        // out of date too; cancelling does not reach those.
        ++searchGeneration;
        enumTimer.cancel();
        asio::error_code ignored;
        searchUdp.close(ignored);
    }

    void Shutdown()
    {
        StopSearch();
        heartbeatTimer.cancel();
        joinTimer.cancel();
        acceptRetryTimer.cancel();
        asio::error_code ignored;
        acceptor.close(ignored);
        hostUdp.close(ignored);
        // Does not go through CloseConnection: a closing session reports no departures, and the
        // marks stop the handlers that still run.
        for (const ConnectionPtr& connection : std::vector<ConnectionPtr>(connections))
        {
            connection->closed = true;
            connection->delay.cancel();
            connection->socket.close(ignored);
        }
        connections.clear();
        // Every operation still pending ends now with an error and re-arms nothing (the session is
        // closing), so the thread's run returns once their handlers, and what they hold, are gone.
        work.reset();
    }
};

CPeerSession::CPeerSession(Settings settings, Callback callback, LogSink log)
    : m_pImpl(std::make_shared<Impl>(std::move(settings), std::move(callback), std::move(log)))
{
    // Follows the construction of the shared_ptr, which Start needs for its share in the state.
    m_pImpl->Start();
}

// A Close made earlier turns this one into a no-op. Otherwise the destructor waits for the I/O
// thread, unless it runs on that thread itself.
CPeerSession::~CPeerSession()
{
    Close();
}

// Opens both sockets and draws the ids on the caller's thread, then hands everything to the I/O
// thread. On S_OK the port is bound and the local id can be read, while the CreatePlayer event for
// the host comes later from the I/O thread.
HRESULT CPeerSession::Host(const HostParams& params, uint16_t* boundPort)
{
    Impl& impl = *m_pImpl;
    if (impl.closing)
        return E_FAIL;
    {
        std::lock_guard<std::mutex> guard(impl.mutex);
        if (impl.active)
            return E_FAIL;
    }
    // The sockets are opened here, before the I/O thread uses them, so that failures return at once.
    asio::error_code error;
    // Opened as local objects, because the session's own acceptor and UDP socket belong to the I/O
    // thread. On an early return they close themselves and nothing has changed in the session.
    auto acceptor = std::make_unique<tcp::acceptor>(impl.io);
    const tcp::endpoint endpoint(impl.BindAddress(), params.port);
    acceptor->open(endpoint.protocol(), error);
    // Lets a host listen again on a port whose earlier connections are still in TIME_WAIT.
    if (!error)
        acceptor->set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor->bind(endpoint, error);
    if (!error)
        acceptor->listen(asio::socket_base::max_listen_connections, error);
    if (error)
    {
        impl.Log(75, "cannot listen on TCP port " + std::to_string(params.port) + ": " + error.message());
        return E_FAIL;
    }
    NoInherit(*acceptor);
    // Asked of the socket because a requested port of 0 lets the system choose one. The UDP socket
    // then has to get the same number, and if that is taken hosting fails.
    const uint16_t port = acceptor->local_endpoint().port();
    auto hostUdp = std::make_unique<udp::socket>(impl.io);
    hostUdp->open(udp::v4(), error);
    if (!error)
        hostUdp->bind(udp::endpoint(impl.BindAddress(), port), error);
    NoInherit(*hostUdp);
    if (error)
    {
        impl.Log(75, "cannot answer enumerations on UDP port " + std::to_string(port) + ": " + error.message());
        return E_FAIL;
    }
    std::random_device random;
    // Starts at 0 to enter the loop, then draws until the id lies between 0x100 and 0x7fff0000.
    // Joiners get the numbers that follow, so the upper bound leaves at least 65,535 of them below
    // 0x80000000.
    PlayerId id = 0;
    while (id < 0x100 || id > 0x7fff0000u)
        id = random() & 0x7fffffffu;
    Guid instance{};
    for (uint8_t& byte : instance)
        byte = static_cast<uint8_t>(random());
    {
        // Set before the work is posted, so IsHost and GetLocalPlayerId are right as soon as Host
        // returns.
        std::lock_guard<std::mutex> guard(impl.mutex);
        impl.active = true;
        impl.isHost = true;
        impl.localId = id;
        Player local;
        local.info = PlayerInfo{params.playerName, params.playerData, true, true};
        impl.players[id] = local;
    }
    if (boundPort)
        *boundPort = port;
    asio::post(impl.io,
               [self = m_pImpl, params, port, id, instance, acceptor = std::shared_ptr<tcp::acceptor>(std::move(acceptor)),
                hostUdp = std::shared_ptr<udp::socket>(std::move(hostUdp))]() mutable
               {
                   self->hostParams = params;
                   // Kept between 1 and 2 whatever is asked: 0 becomes 1, the host alone, and 8
                   // becomes 2, the host and one guest.
                   self->hostParams.maxPlayers = std::min<uint32_t>(std::max<uint32_t>(params.maxPlayers, 1), 2);
                   self->hostParams.port = port;
                   self->withoutHelloCap = std::max<size_t>(1, self->settings.maxWithoutHello);
                   rlimit files{};
                   // Strangers may hold at most a quarter of the process's file limit: a limit of
                   // 40 lowers a cap of 16 to 10, one of 1024 leaves it. Both bounds are at least
                   // 1, as Accept's loop relies on a cap above 0.
                   if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
                       self->withoutHelloCap =
                           std::min<size_t>(self->withoutHelloCap, std::max<size_t>(1, files.rlim_cur / 4));
                   self->instance = instance;
                   self->nextId = id + 1;
                   self->acceptor = std::move(*acceptor);
                   self->hostUdp = std::move(*hostUdp);
                   self->Log(25, "hosting on port " + std::to_string(port) + " as player " + IdText(id));
                   // The host's own player is announced before accepting starts, so his event
                   // comes ahead of the first joiner's.
                   self->AnnouncePlayer(id);
                   self->Accept();
                   self->ReceiveQueries();
                   self->Heartbeat();
               });
    return S_OK;
}

// Checks the target and returns; the socket is opened later on the I/O thread, so a failure there
// shows only in the log. An empty host means a broadcast to the local network.
HRESULT CPeerSession::StartEnumeration(const std::string& host, uint16_t port)
{
    Impl& impl = *m_pImpl;
    if (impl.closing)
        return E_FAIL;
    asio::error_code error;
    asio::ip::address_v4 target = asio::ip::address_v4::broadcast();
    if (!host.empty())
    {
        target = asio::ip::make_address_v4(host, error);
        if (error)
        {
            impl.Log(75, "cannot search for hosts at \"" + host + "\": not an IPv4 address");
            return E_INVALIDARG;
        }
    }
    if (port == 0)
        return E_INVALIDARG;
    asio::post(impl.io,
               [self = m_pImpl, target, port, broadcast = host.empty()]
               {
                   // A new search replaces the running one. It also closes the old socket, so that
                   // the open below starts from a closed one.
                   self->StopSearch();
                   asio::error_code error;
                   self->searchUdp.open(udp::v4(), error);
                   NoInherit(self->searchUdp);
                   // Without this option the system refuses to send to the broadcast address.
                   if (!error && broadcast)
                       self->searchUdp.set_option(asio::socket_base::broadcast(true), error);
                   // Port 0 lets the system pick a free port; hosts send their answers back to it.
                   if (!error)
                       self->searchUdp.bind(udp::endpoint(self->BindAddress(), 0), error);
                   if (error)
                   {
                       self->Log(75, "cannot search for hosts: " + error.message());
                       return;
                   }
                   self->searchTarget = udp::endpoint(target, port);
                   // Read after StopSearch has raised it, so receive and query both carry the new
                   // search's number.
                   const uint64_t generation = self->searchGeneration;
                   self->ReceiveAnswers(generation);
                   self->SendQuery(generation);
               });
    return S_OK;
}

void CPeerSession::CancelEnumeration()
{
    asio::post(m_pImpl->io, [self = m_pImpl] { self->StopSearch(); });
}

// Starts a join and returns; S_OK means only that the attempt is under way. Its outcome comes as
// ConnectComplete, after the host's welcome or when the connection ends before it.
HRESULT CPeerSession::Join(const std::string& host, uint16_t port, const std::u16string& playerName,
                           const std::vector<uint8_t>& playerData, std::chrono::milliseconds timeout)
{
    Impl& impl = *m_pImpl;
    if (impl.closing)
        return E_FAIL;
    asio::error_code error;
    const asio::ip::address_v4 address = asio::ip::make_address_v4(host, error);
    if (error || port == 0)
    {
        impl.Log(75, "cannot join \"" + host + "\" port " + std::to_string(port) + ": not an IPv4 address and port");
        return E_INVALIDARG;
    }
    {
        // Tested and set under one lock, so of two Joins at the same time one fails. The flag is
        // cleared again when the join fails.
        std::lock_guard<std::mutex> guard(impl.mutex);
        if (impl.active)
            return E_FAIL;
        impl.active = true;
    }
    asio::post(impl.io,
               [self = m_pImpl, address, port, playerName, playerData, timeout]
               {
                   self->joining = true;
                   self->joinTimedOut = false;
                   self->joinName = playerName;
                   self->joinData = playerData;
                   // A refusal from an earlier attempt must not turn up in this one's result.
                   self->joinRefusal.reset();
                   auto connection = std::make_shared<Connection>(self->io);
                   connection->reader.SetMaxPayload(kMaxHandshakePayload, "a frame may hold before the handshake");
                   connection->peer = EndpointText(address, port);
                   self->connections.push_back(connection);
                   // The time-out does not end the attempt. It marks it, and ConnectComplete
                   // carries the mark whenever the connection succeeds or fails.
                   self->joinTimer.expires_after(timeout);
                   self->joinTimer.async_wait(
                       [self, timeout](const asio::error_code& error)
                       {
                           // The timer may have run out just before the welcome cancelled it, with
                           // its handler already queued; `joining` tells the two cases apart.
                           if (!error && self->joining)
                           {
                               self->joinTimedOut = true;
                               self->Log(75, "a join ran out of its " + std::to_string(timeout.count()) +
                                                 " ms; it may still complete");
                           }
                       });
                   asio::error_code bindError;
                   connection->socket.open(tcp::v4(), bindError);
                   NoInherit(connection->socket);
                   if (self->settings.loopbackOnly)
                   {
                       if (!bindError)
                           connection->socket.bind(tcp::endpoint(asio::ip::address_v4::loopback(), 0), bindError);
                   }
                   connection->socket.async_connect(
                       tcp::endpoint(address, port),
                       [self, connection](const asio::error_code& error)
                       {
                           // A shutdown may have closed the connection while the connect was
                           // pending.
                           if (connection->closed)
                               return;
                           if (error)
                           {
                               self->CloseConnection(connection, ELeaveReason::Closed,
                                                     "cannot connect: " + error.message());
                               return;
                           }
                           asio::error_code ignored;
                           connection->socket.set_option(tcp::no_delay(true), ignored);
                           // Connecting may have taken longer than the silence limit; without a
                           // new time the first heartbeat round could close a connection that has
                           // just begun.
                           connection->lastHeard = Clock::now();
                           Hello hello;
                           hello.application = self->settings.application;
                           hello.versionText = self->settings.versionText;
                           hello.name = self->joinName;
                           hello.data = self->joinData;
                           // The hello must be the first frame, as the host closes a connection
                           // that sends a game message before it. Reading starts next, for the
                           // welcome or the refusal.
                           self->WriteSystem(connection, hello);
                           self->Read(connection);
                           self->Heartbeat();
                       });
               });
    return S_OK;
}

HRESULT CPeerSession::SendTo(PlayerId player, std::span<const uint8_t> bytes)
{
    // Send takes 0 as everybody, so an unset id has to be stopped here or it would become a
    // broadcast.
    return player == 0 ? E_INVALIDARG : Send(player, bytes);
}

HRESULT CPeerSession::SendToAll(std::span<const uint8_t> bytes)
{
    return Send(0, bytes);
}

// Checks the message on the caller's thread and posts it. From 1 byte to 1 MiB is allowed; S_OK
// means accepted, not delivered, and a player who leaves before the posted work runs is passed
// over. Sending to everybody leaves out the local player and succeeds even with nobody connected.
HRESULT CPeerSession::Send(PlayerId player, std::span<const uint8_t> bytes)
{
    Impl& impl = *m_pImpl;
    if (bytes.empty() || bytes.size() > kMaxFramePayload)
        return E_INVALIDARG;
    {
        std::lock_guard<std::mutex> guard(impl.mutex);
        if (!impl.active || impl.closing)
            return E_FAIL;
        if (player != 0 && (player == impl.localId || !impl.players.contains(player)))
            return E_INVALIDARG;
    }
    // The bytes are copied here, before the call returns; the I/O thread writes them in order.
    auto frame = std::make_shared<const std::vector<uint8_t>>(MakeFrame(EChannel::Game, bytes.data(), bytes.size()));
    asio::post(impl.io,
               [self = m_pImpl, player, frame]
               {
                   // Safe to walk without a copy: asio does not run a completion handler inside
                   // the call that starts the operation, so Write cannot close a connection and
                   // change the list here.
                   for (const ConnectionPtr& connection : self->connections)
                       if (connection->player != 0 && (player == 0 || connection->player == player))
                           self->Write(connection, frame);
               });
    return S_OK;
}

// Ends the receiver's claim on a payload it kept, from whichever thread. The bytes must not be
// used afterwards; an unknown number or a second return gives E_INVALIDARG.
HRESULT CPeerSession::ReturnBuffer(uint64_t buffer)
{
    std::lock_guard<std::mutex> guard(m_pImpl->mutex);
    return m_pImpl->kept.erase(buffer) ? S_OK : E_INVALIDARG;
}

// 0 until Host has drawn an id or a welcome has brought one.
PlayerId CPeerSession::GetLocalPlayerId() const
{
    std::lock_guard<std::mutex> guard(m_pImpl->mutex);
    return m_pImpl->localId;
}

// True from Host on, and also on a joiner who took over after the host left.
bool CPeerSession::IsHost() const
{
    std::lock_guard<std::mutex> guard(m_pImpl->mutex);
    return m_pImpl->isHost;
}

bool CPeerSession::GetPlayerInfo(PlayerId player, PlayerInfo& info) const
{
    std::lock_guard<std::mutex> guard(m_pImpl->mutex);
    auto found = m_pImpl->players.find(player);
    if (found == m_pImpl->players.end())
        return false;
    // Copied under the lock, so the caller's info stays valid when the player leaves. An unknown
    // id leaves `info` untouched.
    info = found->second.info;
    return true;
}

size_t CPeerSession::CountWithoutHello() const
{
    return m_pImpl->withoutHello.load();
}

size_t CPeerSession::MostWithoutHello() const
{
    return m_pImpl->mostWithoutHello.load();
}

// Takes effect for the next hello the host handles, which is refused with GameBegun; players
// already in stay. Nothing here opens the session again, and queries are still answered.
void CPeerSession::CloseToNewPlayers()
{
    m_pImpl->closedToNew = true;
}

// Includes a payload whose Receive event is running at this moment, since it is registered before
// the callback.
size_t CPeerSession::CountKeptBuffers() const
{
    std::lock_guard<std::mutex> guard(m_pImpl->mutex);
    return m_pImpl->kept.size();
}

bool CPeerSession::IsClosing() const
{
    return m_pImpl->closing.load();
}

// Ends the session. From another thread it waits for the I/O thread, and so for a callback in
// progress: the caller must not hold a lock that the callback wants.
void CPeerSession::Close()
{
    Impl& impl = *m_pImpl;
    // The exchange lets one caller do the work; later calls return at once, even while the first
    // is still waiting.
    if (impl.closing.exchange(true))
        return;
    if (std::this_thread::get_id() == impl.threadId)
    {
        // From the callback: the thread cannot wait for itself; it stops after this event.
        asio::post(impl.io, [self = m_pImpl] { self->Shutdown(); });
        // A std::thread destroyed while joinable ends the program, so it is let go here; the share
        // its function holds keeps the state alive until run returns. On this path peers see the
        // connection end without a goodbye.
        impl.thread.detach();
        return;
    }
    // Goodbye to everybody, written before the sockets close (a peer that does not read is not waited for
    // long).
    auto written = std::make_shared<std::promise<void>>();
    std::future<void> done = written->get_future();
    asio::post(impl.io,
               [self = m_pImpl, written]
               {
                   for (const ConnectionPtr& connection : self->connections)
                       if (connection->player != 0)
                           self->WriteSystem(connection, Goodbye{});
                   auto poll = std::make_shared<std::function<void(int)>>();
                   *poll = [self, written, poll](int left)
                   {
                       bool pending = false;
                       // A connection whose write fails leaves the list and no longer holds up the
                       // wait.
                       for (const ConnectionPtr& connection : self->connections)
                           pending = pending || connection->writing || !connection->writes.empty();
                       if (!pending || left == 0)
                       {
                           // The promise is fulfilled before the function is emptied, because
                           // emptying destroys the captures, `written` among them. It has to be
                           // emptied since it holds a share in itself and would not be freed
                           // otherwise.
                           written->set_value();
                           *poll = nullptr;
                           return;
                       }
                       // From 100 down to 0 in steps of 2 ms, the goodbyes get about 200 ms to
                       // leave.
                       auto timer = std::make_shared<asio::steady_timer>(self->io, std::chrono::milliseconds(2));
                       timer->async_wait([poll, timer, left](const asio::error_code&)
                                         {
                                             if (*poll)
                                                 (*poll)(left - 1);
                                         });
                   };
                   (*poll)(100);
               });
    // Longer than the polling takes, for the case that the I/O thread is held up in a callback and
    // has not begun yet. The result does not matter, as the shutdown follows either way.
    done.wait_for(std::chrono::milliseconds(500));
    asio::post(impl.io, [self = m_pImpl] { self->Shutdown(); });
    if (impl.thread.joinable())
        impl.thread.join();
    // After the join no handler runs any more. Payloads the receiver still kept are freed here, so
    // pointers to them end with Close.
    std::lock_guard<std::mutex> guard(impl.mutex);
    impl.active = false;
    impl.players.clear();
    impl.kept.clear();
}

// Applies from the next frame on; a frame already waiting keeps the delay it drew. Seeding anew
// makes the row of drawn delays the same for the same seed.
void CPeerSession::SetFaultHook(const FaultHook& hook)
{
    std::lock_guard<std::mutex> guard(m_pImpl->mutex);
    m_pImpl->fault = hook;
    m_pImpl->delayDraws.seed(hook.delaySeed);
}

// Cuts a player's connection without a goodbye, as a lost network would. Here it is reported as a
// closed connection. The list is copied because CloseConnection changes it.
void CPeerSession::CloseAbruptly(PlayerId player)
{
    asio::post(m_pImpl->io,
               [self = m_pImpl, player]
               {
                   for (const ConnectionPtr& connection : std::vector<ConnectionPtr>(self->connections))
                       if (connection->player == player)
                           self->CloseConnection(connection, ELeaveReason::Closed, "");
               });
}

} // namespace plat::net
