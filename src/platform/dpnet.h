// Message kinds and records of the peer-session layer that reach the modes, shaped as the game's
// network code expects them. They live in the platform layer, where the peer-session layer
// (platform/net/, over Asio) produces them; the session manager (shell/DPlayManager.h) turns the
// layer's events into these.
#pragma once

#include "platform/win32.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr DWORD DPN_MSGID_OFFSET = 0xFFFF0000u;
constexpr DWORD DPN_MSGID_CONNECT_COMPLETE = DPN_MSGID_OFFSET | 0x0005;
constexpr DWORD DPN_MSGID_CREATE_PLAYER = DPN_MSGID_OFFSET | 0x0007;
constexpr DWORD DPN_MSGID_DESTROY_PLAYER = DPN_MSGID_OFFSET | 0x0009;
constexpr DWORD DPN_MSGID_HOST_MIGRATE = DPN_MSGID_OFFSET | 0x000E;
constexpr DWORD DPN_MSGID_TERMINATE_SESSION = DPN_MSGID_OFFSET | 0x0016;
constexpr DWORD DPN_MSGID_ENUM_HOSTS_QUERY = DPN_MSGID_OFFSET | 0x000A;
constexpr DWORD DPN_MSGID_ENUM_HOSTS_RESPONSE = DPN_MSGID_OFFSET | 0x000B;
constexpr DWORD DPN_MSGID_RECEIVE = DPN_MSGID_OFFSET | 0x0011;

using GUID = std::array<uint8_t, 16>;
using DPNID = uint32_t;
using DPNHANDLE = uint64_t;

// The receive handler answers this to keep the buffer; it gives it back with the manager's ReturnBuffer.
constexpr HRESULT DPNSUCCESS_PENDING = static_cast<HRESULT>(0x0015000Eu);

constexpr DWORD DPNPLAYER_LOCAL = 0x0002;
constexpr DWORD DPNPLAYER_HOST = 0x0004;

constexpr DWORD DPNDESTROYPLAYERREASON_NORMAL = 0x0001;         // the player said goodbye
constexpr DWORD DPNDESTROYPLAYERREASON_CONNECTIONLOST = 0x0002; // closed, or silent past the heartbeat

struct DPNMSG_CREATE_PLAYER
{
    DPNID dpnidPlayer = 0;
    void* pvPlayerContext = nullptr; // the handler may set it: it comes back with the player's events
    std::u16string name;
    std::vector<uint8_t> data;
    DWORD dwPlayerFlags = 0; // DPNPLAYER_LOCAL, DPNPLAYER_HOST
};

struct DPNMSG_DESTROY_PLAYER
{
    DPNID dpnidPlayer = 0;
    void* pvPlayerContext = nullptr;
    DWORD dwReason = DPNDESTROYPLAYERREASON_NORMAL;
};

// A received message. The bytes stay valid while the handler runs; a handler that answers
// DPNSUCCESS_PENDING keeps them until it returns hBufferHandle to the manager.
struct DPNMSG_RECEIVE
{
    DPNID dpnidSender = 0;
    void* pvPlayerContext = nullptr;
    const uint8_t* pReceiveData = nullptr;
    DWORD dwReceiveDataSize = 0;
    DPNHANDLE hBufferHandle = 0;
};

struct DPNMSG_CONNECT_COMPLETE
{
    HRESULT hResultCode = S_OK;
    bool bTimedOut = false; // the join had run out of its time when it completed
};

struct DPNMSG_HOST_MIGRATE
{
    DPNID dpnidNewHost = 0;
    void* pvPlayerContext = nullptr;
};

struct DPNMSG_ENUM_HOSTS_QUERY
{
    std::string senderAddress; // "address:port" of the asking program
};

struct DPN_PLAYER_INFO
{
    std::u16string name;
    std::vector<uint8_t> data;
    DWORD dwPlayerFlags = 0;
};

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
