// The session manager: the shell's one network object (g_pDPlayManager), created when a multiplayer mode
// starts and freed when the player leaves network play. It wraps the platform's peer-session layer
// (platform/net/PeerSession.h) in the operations the modes call: host a session, search for hosts, join,
// send to one player or to all others, give received buffers back. The layer's events (players created
// and gone, messages, host-search queries and answers, the join's completion, host migration) reach the
// shell's callback on the layer's I/O thread as the DPN_MSGID_* messages of platform/dpnet.h; the shell
// hands each to the current mode under its lock.
//
// It also implements the model's peer port (netplay/PeerPort.h), through which the lockstep sends its
// records.
#pragma once

#include "netplay/PeerPort.h"
#include "platform/dpnet.h"
#include "platform/net/PeerSession.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

using PFNDPNMESSAGEHANDLER = HRESULT (*)(void* userContext, DWORD messageType, void* message);

struct DPN_BUFFER_DESC
{
    DWORD dwBufferSize;
    const uint8_t* pBufferData;
};

// A TCP/IP address: a host name (a dotted IPv4 address) and a port, either of which may be missing.
struct CDPlayAddress
{
    std::string m_HostName; // empty: the local network (a search broadcasts)
    DWORD m_dwPort = 0;
    bool m_bHasPort = false;
};

// The game's application id: only sessions of this game are found and joined.
constexpr GUID DPLAY_APPLICATION_GUID = NETPLAY_APPLICATION_ID;

class CDPlayManager : public IPeerPort
{
public:
    CDPlayManager();
    CDPlayManager(const CDPlayManager&) = delete;
    CDPlayManager& operator=(const CDPlayManager&) = delete;
    ~CDPlayManager() override; // Shutdown

    // The version text this program plays with; a peer with another one is refused. Set before
    // InitDirectPlay (the shell makes it with GAME_MakeVersionText from the options' version text).
    void SetVersionText(const std::u16string& versionText) { m_VersionText = versionText; }

    HRESULT InitDirectPlay(PFNDPNMESSAGEHANDLER handler);
    // Leaves the session and makes the peer ready again; E_FAIL when there is none.
    HRESULT InitDirectPlayObj(PFNDPNMESSAGEHANDLER handler);
    // The layer always carries TCP/IP.
    bool IsServiceProviderValid() const { return true; }
    HRESULT CreateDeviceAddress();
    HRESULT CreateHostAddress(const char* hostName);
    HRESULT CreateHostAddress();

    HRESULT HostSession(const GUID& application, const std::u16string& sessionName, const std::u16string& playerName,
                        DWORD maxPlayers, const void* playerData, DWORD playerDataSize, const void* applicationData,
                        DWORD applicationDataSize, DWORD port, bool hostMayMigrate);
    HRESULT SearchForHosts(const GUID& application, const char* hostName, DWORD port);
    HRESULT EnumHosts(const GUID& application);
    void CancelHostSearch();
    HRESULT JoinSession(const GUID& application, const CDPlayAddress& hostAddress, const std::u16string& playerName,
                        DWORD timeoutMs, const void* playerData, DWORD playerDataSize);
    HRESULT ConnectToSession(const GUID& application, const CDPlayAddress& hostAddress, DWORD timeoutMs);

    // Guaranteed, never back to the sender; the bytes are copied before the call returns.
    HRESULT SendDirectPlayMessageToAllPlayers(const DPN_BUFFER_DESC* buffer, void* context, bool completeOnProcess);
    HRESULT SendDirectPlayMessageToThisPlayer(DPNID player, const DPN_BUFFER_DESC* buffer, void* context,
                                              bool completeOnProcess);

    DPNID GetLocalPlayerID() const { return m_dpnidLocalPlayer.load(); }
    void SetLocalPlayerID(DPNID player) { m_dpnidLocalPlayer = player; }
    // The player's name, data and flags; E_INVALIDARG for an id of no player, E_FAIL without a peer.
    HRESULT GetPeerInfo(DPNID player, DPN_PLAYER_INFO* info) const;
    HRESULT ReturnBuffer(DPNHANDLE buffer);

    HRESULT GetConnectResult() const { return m_hrConnectResult.load(); }
    void SetConnectResult(HRESULT result) { m_hrConnectResult = result; }
    HANDLE GetConnectEvent() const { return m_hConnectEvent.load(); }
    bool IsConnectTimedOut() const { return m_bConnectTimedOut.load(); }
    bool IsHost() const { return m_bIsHost.load(); }
    void SetHost(bool host) { m_bIsHost = host; }
    // The TCP port of the hosted session (the one chosen when 0 was asked for); 0 when not hosting.
    DWORD GetHostPort() const { return m_dwHostPort; }
    // The hosted game has begun (the lobby's start): whoever joins later is refused with that reason.
    void CloseToNewPlayers();

    void CloseDirectPlay();
    void Shutdown();

    // Whether some manager is closing its peer now: the shell's callback stops waiting for its lock then,
    // so a main thread that closes the network while holding the lock does not wait for itself.
    static bool IsAnyClosing() { return s_nClosing.load() > 0; }

    // --- IPeerPort
    PlayerId GetLocalPlayerId() const override;
    bool SendTo(PlayerId player, std::span<const uint8_t> record) override;
    bool SendToOthers(std::span<const uint8_t> record) override;

    // --- tests only: the settings of every peer made from now on (loopback binding, short heartbeat),
    // and the peer itself for its fault hook.
    static void SetTestSettings(const plat::net::Settings& settings);
    static void ClearTestSettings();
    plat::net::CPeerSession* GetPeerForTests() { return m_pPeer.get(); }

private:
    HRESULT CreatePeer(PFNDPNMESSAGEHANDLER handler);
    HRESULT OnEvent(plat::net::Event& event);

    static std::atomic<int> s_nClosing;

    PFNDPNMESSAGEHANDLER m_pHandler = nullptr;
    std::unique_ptr<plat::net::CPeerSession> m_pPeer;
    bool m_bHasDeviceAddress = false;
    CDPlayAddress m_DeviceAddress;
    bool m_bHasHostAddress = false;
    CDPlayAddress m_HostAddress;
    std::atomic<DPNID> m_dpnidLocalPlayer{0};
    std::atomic<HANDLE> m_hConnectEvent{nullptr};
    std::atomic<HRESULT> m_hrConnectResult{E_FAIL};
    std::atomic<bool> m_bConnectTimedOut{false};
    std::atomic<bool> m_bIsHost{false};
    std::u16string m_VersionText;
    GUID m_Application{};
    std::u16string m_JoinName;
    std::vector<uint8_t> m_JoinData;
    DWORD m_dwHostPort = 0;
};
