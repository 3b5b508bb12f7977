// What the network tests share: the peer-session settings of a test (every socket on 127.0.0.1, short
// heartbeat, silence and retry times) and the raw message each side sends of each type.
#pragma once

#include "platform/net/PeerSession.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace rt
{

inline plat::net::Settings LoopbackNetwork()
{
    using namespace std::chrono_literals;
    plat::net::Settings settings;
    settings.loopbackOnly = true;
    settings.heartbeat = 50ms;
    settings.silence = 500ms;
    settings.enumRetry = 60ms;
    return settings;
}

// The same for tests that run the game's screens over the network. The network thread hands each
// message to the current screen under the shell's lock, which the main thread holds while it builds or
// frees a screen; meanwhile that copy sends no heartbeat. A deployment built under the sanitizers on a
// busy machine can take longer than the short silence above, and the other copy would drop a player who
// is only busy: these tests keep the short heartbeat but wait as long as the game does before they call
// a silent player gone. A killed copy is still seen at once (its connection closes).
inline plat::net::Settings GameLoopbackNetwork()
{
    plat::net::Settings settings = LoopbackNetwork();
    settings.silence = plat::net::Settings{}.silence;
    return settings;
}

// Message `type` (0..15) as one side sends it (0 the host, 1 the joiner): the type byte, then a pattern
// whose length differs per type and side. Raw bytes: the game's parsers come on top of the layer.
inline std::vector<uint8_t> NetPayload(uint8_t type, uint8_t side)
{
    std::vector<uint8_t> bytes(1 + (type * 53 + side * 29) % 700);
    bytes[0] = type;
    for (size_t i = 1; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 5 + type * 17 + side * 89);
    return bytes;
}

} // namespace rt
