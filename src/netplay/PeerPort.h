// The peer port: how the model side of network play talks to the other players of a network battle.
//
// The lockstep and its frame records (this folder) send their records through this interface and never
// see a socket; the session manager of the shell implements it over the platform's peer-session layer,
// and tests implement it in memory. A record is a byte string written through the in-memory file (the
// same bytes as the record's file form); the port delivers it whole, in order and once, to players other
// than the sender, never back to the sender itself. What arrives is handed to the receiver by the
// session's own callback, not through this port.
//
// Player ids are the session's: the local player's id is known once the session is joined, and an id
// that names no player of the session is refused. The port works on the main thread; an implementation
// that sends from another thread copies the record before it returns.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// The game's application id in the session layer: only sessions of this game are found and joined. The
// game's session manager and the battle runner's network peer both use it, so the two play together.
inline constexpr std::array<uint8_t, 16> NETPLAY_APPLICATION_ID = {0x3c, 0x7e, 0x51, 0x0a, 0x9d, 0x42, 0x4b, 0x6f,
                                                                   0xa1, 0x58, 0x2e, 0x90, 0x4d, 0x17, 0xc6, 0x83};

class IPeerPort
{
public:
    using PlayerId = uint32_t;

    virtual ~IPeerPort() = default;

    // The local player's id in the session.
    virtual PlayerId GetLocalPlayerId() const = 0;
    // Sends the record to one other player. False, with nothing sent, when the id names no other player
    // of the session, the record is empty or longer than the session carries, or the session is gone.
    virtual bool SendTo(PlayerId player, std::span<const uint8_t> record) = 0;
    // Sends the record to every other player of the session (none: true, nothing sent). False, with
    // nothing sent, as SendTo.
    virtual bool SendToOthers(std::span<const uint8_t> record) = 0;
};
