// Message kinds and records of the peer-session layer that reach the modes, shaped as the game's
// network code expects them. They live in the platform layer, where the peer-session layer (over
// Asio) produces them; that layer itself arrives with network battles.
#pragma once

#include "platform/win32.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr DWORD DPN_MSGID_OFFSET = 0xFFFF0000u;
constexpr DWORD DPN_MSGID_ENUM_HOSTS_QUERY = DPN_MSGID_OFFSET | 0x000A;
constexpr DWORD DPN_MSGID_ENUM_HOSTS_RESPONSE = DPN_MSGID_OFFSET | 0x000B;
constexpr DWORD DPN_MSGID_RECEIVE = DPN_MSGID_OFFSET | 0x0011;

using GUID = std::array<uint8_t, 16>;

// What a host tells about its session when it answers an enumeration.
struct DPN_APPLICATION_DESC
{
    GUID guidInstance{};
    GUID guidApplication{};
    std::u16string sessionName;            // empty when the host gave none
    std::vector<uint8_t> applicationData;  // the game's own description of the session
};

struct DPNMSG_ENUM_HOSTS_RESPONSE
{
    std::string senderAddress; // "host:port" of the answering host
    DPN_APPLICATION_DESC applicationDescription;
    DWORD roundTripLatencyMs = 0;
};
