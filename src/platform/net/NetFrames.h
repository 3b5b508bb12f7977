// The bytes of the peer-session layer on the wire, and their checked readers.
//
// A TCP connection carries frames: a 32-bit little-endian payload length, a channel byte and the payload.
// Channel 0 is the layer's own (hello, welcome, refuse, goodbye, heartbeat); channel 1 carries the game's
// messages untouched. A frame longer than kMaxFramePayload, an unknown channel or a system frame that does
// not read exactly ends the connection. Host enumeration travels as single UDP datagrams (a query and its
// answer) on the host's port number.
//
// Every reader here takes bytes from a peer: each count is checked against what the bytes hold and against
// a fixed maximum before anything is allocated, and a reader either yields a whole value or fails with a
// short text that the caller logs. fuzz/net_frames_fuzz.cpp feeds them arbitrary bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace plat::net
{

using PlayerId = uint32_t;
using Guid = std::array<uint8_t, 16>;

constexpr uint32_t kMagic = 0x504E4756u; // "VGNP" in the bytes' order
constexpr uint16_t kProtocolVersion = 1;
constexpr uint16_t kDefaultPort = 20000;
constexpr size_t kFrameHeaderSize = 5;
constexpr uint32_t kMaxFramePayload = 1u << 20; // 1 MiB
// The most a frame may hold on a connection that has not finished its handshake: the largest hello or
// welcome (names, version text and 4,096 bytes of player data) fits with room to spare; a stranger cannot
// make the host buffer more.
constexpr uint32_t kMaxHandshakePayload = 8192;
constexpr size_t kMaxVersionTextUnits = 32;
constexpr size_t kMaxNameUnits = 64;        // player and session names
constexpr size_t kMaxPlayerDataBytes = 4096;
constexpr size_t kMaxApplicationDataBytes = 4096;

enum class EChannel : uint8_t
{
    System = 0,
    Game = 1,
};

struct Frame
{
    EChannel channel = EChannel::Game;
    std::vector<uint8_t> payload;
};

// Splits a byte stream into frames. Feed what a socket gave, then take frames with Next until it asks for
// more. A frame whose header fails (too long, unknown channel) is an error that stays: the connection
// must end. At most one frame's payload is ever buffered beyond what was fed.
class CFrameReader
{
public:
    enum class EStatus
    {
        Frame,
        NeedMore,
        Error,
    };

    void Feed(const uint8_t* data, size_t size);
    EStatus Next(Frame& frame, std::string& error);
    // The longest payload a frame may declare from now on (kMaxFramePayload at first; a connection sets
    // kMaxHandshakePayload until its handshake is done), and the words the error gives for the limit.
    void SetMaxPayload(uint32_t maxPayload, const char* limitText);
    // Bytes held (what a connection costs beyond its socket).
    size_t GetHeldBytes() const { return m_Bytes.capacity(); }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_Start = 0;
    std::string m_Error;
    uint32_t m_MaxPayload = kMaxFramePayload;
    const char* m_LimitText = "a frame may hold";
};

// The frame's bytes: header and payload.
std::vector<uint8_t> MakeFrame(EChannel channel, const uint8_t* payload, size_t size);

// --- system messages (channel 0): the first payload byte is the kind
enum class ESystemKind : uint8_t
{
    Hello = 1,
    Welcome = 2,
    Refuse = 3,
    Goodbye = 4,
    Heartbeat = 5,
};

enum class ERefusal : uint8_t
{
    ProtocolVersion = 1,
    VersionText = 2,
    Application = 3,
    SessionFull = 4,
    GameBegun = 5,
};

struct Hello
{
    uint32_t magic = kMagic;
    uint16_t protocolVersion = kProtocolVersion;
    Guid application{};
    std::u16string versionText;
    std::u16string name;
    std::vector<uint8_t> data;
};

struct Welcome
{
    PlayerId yourId = 0;
    PlayerId hostId = 0;
    bool hostMayMigrate = false;
    std::u16string hostName;
    std::vector<uint8_t> hostData;
};

struct Refuse
{
    ERefusal reason = ERefusal::VersionText;
};

struct Goodbye
{
};

struct Heartbeat
{
};

using SystemMessage = std::variant<Hello, Welcome, Refuse, Goodbye, Heartbeat>;

std::vector<uint8_t> EncodeSystemMessage(const SystemMessage& message);
// The message the payload holds exactly; nothing, with the reason in `error`, when it does not.
std::optional<SystemMessage> ParseSystemMessage(const uint8_t* data, size_t size, std::string& error);
const char* RefusalText(ERefusal reason);

// --- host enumeration (UDP datagrams)
struct EnumQuery
{
    Guid application{};
};

struct EnumAnswer
{
    Guid application{};
    Guid instance{};
    uint16_t port = 0; // the session's TCP port
    std::u16string sessionName;
    std::vector<uint8_t> applicationData;
};

using EnumDatagram = std::variant<EnumQuery, EnumAnswer>;

std::vector<uint8_t> EncodeEnumDatagram(const EnumDatagram& datagram);
std::optional<EnumDatagram> ParseEnumDatagram(const uint8_t* data, size_t size, std::string& error);

// UTF-16 text as printable ASCII for log lines (other units as '?').
std::string LogText(const std::u16string& text);

} // namespace plat::net
