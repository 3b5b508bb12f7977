// The peer-session layer: one game session between two players over TCP, found through UDP, on one I/O
// thread of its own (standalone Asio).
//
// - Host: listens on a TCP port (kDefaultPort, or 0 to let the system pick; the port is reported) and
//   answers host enumerations on the same port number over UDP, but only when the callback accepts the
//   query. The host is a player too: it gets a create-player event for itself.
// - Enumerate: a query to one address (directed) or to the broadcast address, sent again every retry
//   interval until cancelled; every answer becomes an enumeration-answer event.
// - Join: connects, says hello (magic, protocol version, application id, version text, name, player
//   data); the host answers welcome (the ids of both) or refuse. A peer of another protocol version,
//   application or version text is refused with a log line on both sides. The join completes with a
//   connect-complete event; when it completes after its time-out it still completes, with the
//   timed-out flag set.
// - Players have 32-bit ids (never 0 or 0xFFFFFFFF). Every player, the local one and the host included,
//   is announced by a create-player event with its name, player data and local and host flags; the
//   callback may set a context pointer there, which comes back with every later event of that player.
// - Sending is guaranteed and ordered, to one other player or to all others, never to oneself; the
//   bytes are copied before the call returns.
// - Receiving: a receive event on the I/O thread; the callback may keep the buffer by answering
//   kKeepBuffer and gives it back later with ReturnBuffer.
// - A player leaves by goodbye, a closed connection or heartbeat silence: a player-left event. When the
//   host leaves a session that lets the host migrate, the survivor gets player-left for the host, then a
//   host-migrated event naming itself; otherwise a session-terminated event.
//
// Sessions hold two players (the game's sessions do): a host refuses a third with "session full", and
// everybody once CloseToNewPlayers was called.
//
// Strangers: a connection that has not finished its hello may send frames of kMaxHandshakePayload at
// most, must finish it within Settings::helloLimit, and the host holds at most Settings::maxWithoutHello
// such connections (the oldest is dropped for a new one): strangers that connect and trickle bytes cannot
// fill the host's memory or file table, and a real player still gets in.
// The callback runs on the I/O thread and may call Send*, ReturnBuffer and the queries, never Close.
// Nothing is called back once Close has begun.
#pragma once

#include "platform/net/NetFrames.h"
#include "platform/win32.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plat::net
{

// A success code the receive callback answers to keep the buffer.
constexpr HRESULT kKeepBuffer = static_cast<HRESULT>(0x0015000Eu);

enum class EEventKind
{
    CreatePlayer,
    PlayerLeft,
    Receive,
    EnumQuery,
    EnumAnswer,
    ConnectComplete,
    HostMigrated,
    SessionTerminated,
};

enum class ELeaveReason
{
    Goodbye,
    Closed,
    Silence,
};

struct Event
{
    EEventKind kind = EEventKind::Receive;
    PlayerId player = 0;     // the player the event is about (HostMigrated: the new host)
    void* context = nullptr; // that player's context; CreatePlayer: the callback sets it
    // CreatePlayer
    std::u16string name;
    std::vector<uint8_t> data;
    bool isLocal = false;
    bool isHost = false;
    // PlayerLeft
    ELeaveReason reason = ELeaveReason::Closed;
    // Receive: the bytes stay valid until the callback returns, or until ReturnBuffer when it keeps them
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    uint64_t buffer = 0;
    // EnumQuery (the asking address), EnumAnswer (the host as "address:port")
    std::string address;
    Guid instance{};
    std::u16string sessionName;
    std::vector<uint8_t> applicationData;
    uint32_t latencyMs = 0;
    // ConnectComplete
    HRESULT result = S_OK;
    bool timedOut = false;
    int refusal = 0; // the host's reason (ERefusal) when it refused us, 0 otherwise
};

using Callback = std::function<HRESULT(Event& event)>;
using LogSink = std::function<void(int level, const std::string& line)>;

struct Settings
{
    Guid application{};
    std::u16string versionText;
    // Tests only: every socket binds 127.0.0.1, and the times are short.
    bool loopbackOnly = false;
    std::chrono::milliseconds heartbeat{1000};
    std::chrono::milliseconds silence{15000};
    std::chrono::milliseconds enumRetry{1500};
    // A connection the host accepted must finish its hello within this time, whatever bytes it sends.
    std::chrono::milliseconds helloLimit{5000};
    // The most connections without a finished hello the host holds; the oldest goes for a new one. The
    // host keeps it below a quarter of the process's file limit as well.
    size_t maxWithoutHello = 16;
};

// Tests only: faults the session plays.
struct FaultHook
{
    std::chrono::milliseconds sendDelay{0}; // every frame this session writes waits this long first
    int dropGameType = -1;                  // received game messages whose first byte is this are dropped
    // Above sendDelay: each frame's wait is drawn anew in [sendDelay, sendDelayMax] (a varying delay; the
    // frames of one connection still go in order), from a generator seeded with delaySeed.
    std::chrono::milliseconds sendDelayMax{0};
    uint32_t delaySeed = 1;
};

struct HostParams
{
    std::u16string sessionName;
    std::u16string playerName;
    std::vector<uint8_t> playerData;
    std::vector<uint8_t> applicationData;
    uint16_t port = kDefaultPort; // 0: the system picks one
    uint32_t maxPlayers = 2;
    bool hostMayMigrate = true;
};

struct PlayerInfo
{
    std::u16string name;
    std::vector<uint8_t> data;
    bool isLocal = false;
    bool isHost = false;
};

class CPeerSession
{
public:
    CPeerSession(Settings settings, Callback callback, LogSink log);
    CPeerSession(const CPeerSession&) = delete;
    CPeerSession& operator=(const CPeerSession&) = delete;
    ~CPeerSession(); // Close

    // Hosts a session; the chosen port in *boundPort. Fails when a session is already hosted or joined,
    // or the TCP or UDP port cannot be bound.
    HRESULT Host(const HostParams& params, uint16_t* boundPort);
    // Enumerates hosts at `host` (a dotted IPv4 address) or, empty, by broadcast, on `port`, until
    // CancelEnumeration (a new call cancels the previous one).
    HRESULT StartEnumeration(const std::string& host, uint16_t port);
    void CancelEnumeration();
    // Joins the host; the outcome comes as a connect-complete event. E_INVALIDARG for an address that
    // does not read; E_FAIL when a session is already hosted or joined.
    HRESULT Join(const std::string& host, uint16_t port, const std::u16string& playerName,
                 const std::vector<uint8_t>& playerData, std::chrono::milliseconds timeout);

    // Guaranteed, ordered; never to the sender. E_INVALIDARG for the local id, an id of no player, an
    // empty or too long message; E_FAIL without a session.
    HRESULT SendTo(PlayerId player, std::span<const uint8_t> bytes);
    HRESULT SendToAll(std::span<const uint8_t> bytes);
    HRESULT ReturnBuffer(uint64_t buffer);

    PlayerId GetLocalPlayerId() const;
    bool IsHost() const;
    bool GetPlayerInfo(PlayerId player, PlayerInfo& info) const;
    size_t CountKeptBuffers() const;
    // Connections the host holds that have not finished their hello, and the most it held at once.
    size_t CountWithoutHello() const;
    size_t MostWithoutHello() const;

    // The host takes no new players from now on (a battle has begun): a hello gets the refusal "the game
    // has begun". Players already in stay.
    void CloseToNewPlayers();

    // Says goodbye to the others, stops the I/O thread and closes every socket. Idempotent.
    void Close();
    bool IsClosing() const;

    // Tests only.
    void SetFaultHook(const FaultHook& hook);
    void CloseAbruptly(PlayerId player); // drops the player's connection without a goodbye

private:
    HRESULT Send(PlayerId player, std::span<const uint8_t> bytes); // player 0: every other player

    struct Impl;
    std::shared_ptr<Impl> m_pImpl;
};

} // namespace plat::net
