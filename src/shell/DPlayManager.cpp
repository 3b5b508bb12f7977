/*
 * Runs one network session on a plat::net::CPeerSession behind a DirectPlay-style interface. Calls
 * going down are checked and turned into session calls; session events coming up pass through
 * OnEvent, which rebuilds them as DPNMSG structures for one handler function. InitDirectPlay has
 * to come first, since it creates the peer and the device address; then the manager either hosts,
 * or searches for hosts and joins one. ConnectToSession blocks on an event handle that OnEvent
 * signals, and the two share the result and the timed-out flag. Closing drops the peer, the
 * addresses and the event handle.
 */
#include "shell/DPlayManager.h"

#include "base/wlib_sys.h"

#include <mutex>

// Above zero while a manager is inside its peer's Close. It is a count shared by all managers, not
// a flag, so overlapping closes do not clear each other's mark.
std::atomic<int> CDPlayManager::s_nClosing{0};

namespace
{

// Guards both the test settings and their flag; a peer being created on another thread must not
// read a half-written copy.
std::mutex g_TestSettingsMutex;
bool g_bHaveTestSettings = false;
plat::net::Settings g_TestSettings;

void LogLine(int level, const std::string& line)
{
    // The line goes through "%s" so that a percent sign in the session's text is not read as a
    // format.
    WLIB_Log(level, "%s", line.c_str());
}

bool IsDottedAddress(const std::string& text)
{
    int dots = 0;
    int digits = 0;
    for (char c : text)
    {
        if (c == '.')
        {
            if (digits == 0)
                return false;
            ++dots;
            digits = 0;
        }
        else if (c >= '0' && c <= '9' && digits < 3)
            ++digits;
        else
            return false;
    }
    // The last group has no dot after it to check it, so "10.0.0." is turned down here.
    return dots == 3 && digits > 0;
}

} // namespace

CDPlayManager::CDPlayManager() = default;

CDPlayManager::~CDPlayManager()
{
    Shutdown();
}

// Affects only peers created afterwards; a running peer keeps the settings it was built with.
void CDPlayManager::SetTestSettings(const plat::net::Settings& settings)
{
    std::lock_guard<std::mutex> guard(g_TestSettingsMutex);
    g_TestSettings = settings;
    g_bHaveTestSettings = true;
}

void CDPlayManager::ClearTestSettings()
{
    std::lock_guard<std::mutex> guard(g_TestSettingsMutex);
    g_bHaveTestSettings = false;
}

// Both callers close any earlier peer before coming here. The handler is stored before the peer
// exists, so an event raised early already finds it.
HRESULT CDPlayManager::CreatePeer(PFNDPNMESSAGEHANDLER handler)
{
    m_pHandler = handler;
    plat::net::Settings settings;
    {
        std::lock_guard<std::mutex> guard(g_TestSettingsMutex);
        if (g_bHaveTestSettings)
            settings = g_TestSettings;
    }
    // Written after the test settings are copied in, so the manager's own application id and
    // version text win over whatever the tests supplied.
    settings.application = m_Application;
    settings.versionText = m_VersionText;
    // The callback holds a bare this pointer, so the peer must not outlive the manager; the
    // destructor closes it through Shutdown.
    m_pPeer = std::make_unique<plat::net::CPeerSession>(
        settings, [this](plat::net::Event& event) { return OnEvent(event); }, LogLine);
    return S_OK;
}

HRESULT CDPlayManager::InitDirectPlay(PFNDPNMESSAGEHANDLER handler)
{
    if (m_pPeer)
        CloseDirectPlay();
    m_Application = DPLAY_APPLICATION_GUID;
    HRESULT hr = CreatePeer(handler);
    if (FAILED(hr))
    {
        WLIB_Log(75, "CDPlayManager:InitDirectPlay(), Initialize- Failed Initializing DirectPlay\n");
        return hr;
    }
    hr = CreateDeviceAddress();
    if (FAILED(hr))
    {
        WLIB_Log(75, "CDPlayManager:InitDirectPlay(), CreateDeviceAddress- Failed create device address\n");
        return hr;
    }
    m_hConnectEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    return hr;
}

// Restarts the session with a new handler and keeps m_Application from InitDirectPlay. It needs an
// existing peer and fails without one, so it cannot replace the first initialisation.
HRESULT CDPlayManager::InitDirectPlayObj(PFNDPNMESSAGEHANDLER handler)
{
    if (!m_pPeer)
        return E_FAIL;
    CloseDirectPlay();
    const HRESULT hr = CreatePeer(handler);
    if (FAILED(hr))
    {
        WLIB_Log(75, "CDPlayManager:InitDirectPlayObj(), Initialize- Failed Initializing DirectPlay\n");
        return hr;
    }
    // CloseDirectPlay has just cleared the device address flag, and HostSession refuses to run
    // until it is set again.
    CreateDeviceAddress();
    m_hConnectEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_bConnectTimedOut = false;
    m_hrConnectResult = E_FAIL;
    m_bHasHostAddress = false;
    return S_OK;
}

HRESULT CDPlayManager::CreateDeviceAddress()
{
    m_DeviceAddress = CDPlayAddress{};
    m_bHasDeviceAddress = true;
    return S_OK;
}

HRESULT CDPlayManager::CreateHostAddress(const char* hostName)
{
    // Cleared first, so that after a bad name EnumHosts refuses to run instead of searching at the
    // previous address.
    m_bHasHostAddress = false;
    // A std::string must not be built from a null pointer.
    const std::string name = hostName ? hostName : "";
    if (!IsDottedAddress(name))
    {
        WLIB_Log(75, "CDPlayManager:CreateHostAddress(WCHAR* pwszHostIPAddr), AddComponent- Failed to add hostname "
                     "into host address\n");
        return E_INVALIDARG;
    }
    m_HostAddress = CDPlayAddress{name, 0, false};
    m_bHasHostAddress = true;
    return S_OK;
}

HRESULT CDPlayManager::CreateHostAddress()
{
    m_HostAddress = CDPlayAddress{};
    m_bHasHostAddress = true;
    return S_OK;
}

// Checks everything before the peer is asked to host. Port 0 is let through here, unlike in
// SearchForHosts, and m_dwHostPort receives the port the session reports as bound, which is the
// one to use afterwards.
HRESULT CDPlayManager::HostSession(const GUID& application, const std::u16string& sessionName,
                                   const std::u16string& playerName, DWORD maxPlayers, const void* playerData,
                                   DWORD playerDataSize, const void* applicationData, DWORD applicationDataSize,
                                   DWORD port, bool hostMayMigrate)
{
    if (!m_pPeer || !m_bHasDeviceAddress || port > 65535)
    {
        WLIB_Log(75, "CDPlayManager:HostSession(), AddComponent- Failed to add port into device add\n");
        return E_FAIL;
    }
    m_DeviceAddress.m_dwPort = port;
    m_DeviceAddress.m_bHasPort = true;
    if (playerDataSize > plat::net::kMaxPlayerDataBytes || playerName.size() > plat::net::kMaxNameUnits)
    {
        WLIB_Log(75, "CDPlayManager:HostSession(), SetPeerInfo- Failed to set peer info\n");
        return E_INVALIDARG;
    }
    if (application != m_Application || applicationDataSize > plat::net::kMaxApplicationDataBytes ||
        sessionName.size() > plat::net::kMaxNameUnits)
    {
        WLIB_Log(75, "CDPlayManager:HostSession(), Host- Failed hosting\n");
        return E_INVALIDARG;
    }
    plat::net::HostParams params;
    params.sessionName = sessionName;
    params.playerName = playerName;
    // A null pointer leaves the data empty whatever size was passed, though the size has already
    // been held to the limit above.
    if (playerData)
        params.playerData.assign(static_cast<const uint8_t*>(playerData),
                                 static_cast<const uint8_t*>(playerData) + playerDataSize);
    if (applicationData)
        params.applicationData.assign(static_cast<const uint8_t*>(applicationData),
                                      static_cast<const uint8_t*>(applicationData) + applicationDataSize);
    // The range check above makes this cast lossless; without it 65536 would turn into port 0.
    params.port = static_cast<uint16_t>(port);
    params.maxPlayers = maxPlayers;
    params.hostMayMigrate = hostMayMigrate;
    uint16_t bound = 0;
    const HRESULT hr = m_pPeer->Host(params, &bound);
    if (FAILED(hr))
    {
        WLIB_Log(75, "CDPlayManager:HostSession(), Host- Failed hosting\n");
        return hr;
    }
    m_dwHostPort = bound;
    m_dpnidLocalPlayer = m_pPeer->GetLocalPlayerId();
    m_bIsHost = true;
    return S_OK;
}

// Without a host name the default host address is used. The address and port stay stored, so
// EnumHosts can be called again by itself to repeat the search.
HRESULT CDPlayManager::SearchForHosts(const GUID& application, const char* hostName, DWORD port)
{
    HRESULT hr = hostName && *hostName ? CreateHostAddress(hostName) : CreateHostAddress();
    if (FAILED(hr))
        return hr;
    if (port == 0 || port > 65535)
    {
        WLIB_Log(75, "CDPlayManager:SearchForHosts(), AddComponent- Failed to add port into host address\n");
        return E_INVALIDARG;
    }
    m_HostAddress.m_dwPort = port;
    m_HostAddress.m_bHasPort = true;
    return EnumHosts(application);
}

HRESULT CDPlayManager::EnumHosts(const GUID& application)
{
    if (!m_pPeer || !m_bHasHostAddress || !m_HostAddress.m_bHasPort || application != m_Application)
    {
        WLIB_Log(75, "CDPlayManager:EnumHosts(), EnumHosts- Failed Enumerating the Host\n");
        return E_FAIL;
    }
    const HRESULT hr = m_pPeer->StartEnumeration(m_HostAddress.m_HostName, static_cast<uint16_t>(m_HostAddress.m_dwPort));
    if (FAILED(hr))
        WLIB_Log(75, "CDPlayManager:EnumHosts(), EnumHosts- Failed Enumerating the Host\n");
    return hr;
}

void CDPlayManager::CancelHostSearch()
{
    if (m_pPeer)
        m_pPeer->CancelEnumeration();
}

// Stores the name and data in members because ConnectToSession takes them from there. A direct
// call to ConnectToSession therefore joins with those of the last JoinSession.
HRESULT CDPlayManager::JoinSession(const GUID& application, const CDPlayAddress& hostAddress,
                                   const std::u16string& playerName, DWORD timeoutMs, const void* playerData,
                                   DWORD playerDataSize)
{
    if (!m_pPeer || playerDataSize > plat::net::kMaxPlayerDataBytes || playerName.size() > plat::net::kMaxNameUnits)
    {
        WLIB_Log(75, "CDPlayManager:JoinSession(), SetPeerInfo- Failed to set peer info\n");
        return E_FAIL;
    }
    m_JoinName = playerName;
    m_JoinData.clear();
    if (playerData)
        m_JoinData.assign(static_cast<const uint8_t*>(playerData), static_cast<const uint8_t*>(playerData) + playerDataSize);
    const HRESULT hr = ConnectToSession(application, hostAddress, timeoutMs);
    if (FAILED(hr))
        WLIB_Log(75, "CDPlayManager:JoinSession(), ConnectToSession- Failed Connect to Host\n");
    return hr;
}

HRESULT CDPlayManager::ConnectToSession(const GUID& application, const CDPlayAddress& hostAddress, DWORD timeoutMs)
{
    if (!m_pPeer)
        return E_FAIL;
    // Each attempt gets a fresh auto-reset event, so a signal left from an earlier attempt cannot
    // end this wait. The exchange hands the old handle to one caller only, which closes it.
    if (HANDLE old = m_hConnectEvent.exchange(CreateEventA(nullptr, FALSE, FALSE, nullptr)))
        CloseHandle(old);
    // Reset before Join, because the completion may arrive before Join returns and must not be
    // overwritten. E_FAIL stands for "no answer yet": with a timeout of 5000 ms and no completion
    // by then, the flag is set and E_FAIL is what the caller gets.
    m_hrConnectResult = E_FAIL;
    m_bConnectTimedOut = false;
    if (application != m_Application || !hostAddress.m_bHasPort || hostAddress.m_dwPort == 0 ||
        hostAddress.m_dwPort > 65535)
        return E_INVALIDARG;
    const CDPlayAddress host = hostAddress; // the attempt's own copy
    const HRESULT hr = m_pPeer->Join(host.m_HostName, static_cast<uint16_t>(host.m_dwPort), m_JoinName, m_JoinData,
                                     std::chrono::milliseconds(timeoutMs));
    if (FAILED(hr))
        return hr;
    if (WaitForSingleObject(m_hConnectEvent, timeoutMs) == WAIT_TIMEOUT)
        m_bConnectTimedOut = true;
    // A join that ran out of time is left to go on: when it completes later, the completion still comes
    // (with its timed-out flag), and the joining mode decides what to do with it.
    const HRESULT stored = m_hrConnectResult.load();
    if (FAILED(stored))
        return stored;
    return hr;
}

HRESULT CDPlayManager::SendDirectPlayMessageToAllPlayers(const DPN_BUFFER_DESC* buffer, void*, bool)
{
    HRESULT hr = E_FAIL;
    if (m_pPeer && buffer && buffer->pBufferData)
        hr = m_pPeer->SendToAll(std::span<const uint8_t>(buffer->pBufferData, buffer->dwBufferSize));
    if (FAILED(hr))
        WLIB_Log(75, "CDPlayManager:SendDirectPlayMessageToAllPlayers(), SendTo- Failed Sending Data\n");
    return hr;
}

HRESULT CDPlayManager::SendDirectPlayMessageToThisPlayer(DPNID player, const DPN_BUFFER_DESC* buffer, void*, bool)
{
    HRESULT hr = E_FAIL;
    if (m_pPeer && buffer && buffer->pBufferData)
        hr = m_pPeer->SendTo(player, std::span<const uint8_t>(buffer->pBufferData, buffer->dwBufferSize));
    if (FAILED(hr))
        WLIB_Log(75, "CDPlayManager:SendDirectPlayMessageToThisPlayer(), SendTo- Failed Sending Data\n");
    return hr;
}

// Fills info only on success; a player the peer does not know gives E_INVALIDARG and leaves it
// untouched. The flags combine, so a hosting local player has both bits.
HRESULT CDPlayManager::GetPeerInfo(DPNID player, DPN_PLAYER_INFO* info) const
{
    if (!m_pPeer)
        return E_FAIL;
    if (!info)
        return E_POINTER;
    plat::net::PlayerInfo found;
    if (!m_pPeer->GetPlayerInfo(player, found))
        return E_INVALIDARG;
    info->name = found.name;
    info->data = found.data;
    info->dwPlayerFlags = (found.isLocal ? DPNPLAYER_LOCAL : 0) | (found.isHost ? DPNPLAYER_HOST : 0);
    return S_OK;
}

// Gives back a buffer the handler kept by answering DPN_MSGID_RECEIVE with DPNSUCCESS_PENDING; the
// handle is that message's hBufferHandle.
HRESULT CDPlayManager::ReturnBuffer(DPNHANDLE buffer)
{
    if (!m_pPeer)
        return E_FAIL;
    return m_pPeer->ReturnBuffer(buffer);
}

// May be called repeatedly; with nothing open it only resets fields.
void CDPlayManager::CloseDirectPlay()
{
    if (m_pPeer)
    {
        ++s_nClosing;
        // Close runs while m_pPeer still points at the session, so a handler called during it can
        // still use the manager's methods.
        m_pPeer->Close();
        m_pPeer.reset();
        --s_nClosing;
    }
    m_bHasDeviceAddress = false;
    m_bHasHostAddress = false;
    m_dwHostPort = 0;
    // Closed only after the peer is gone, since OnEvent signals this handle.
    if (HANDLE old = m_hConnectEvent.exchange(nullptr))
        CloseHandle(old);
}

void CDPlayManager::Shutdown()
{
    CloseDirectPlay();
}

void CDPlayManager::CloseToNewPlayers()
{
    if (!m_pPeer)
        return;
    m_pPeer->CloseToNewPlayers();
    WLIB_Log(50, "CDPlayManager: the game has begun; later joiners are refused\n");
}

IPeerPort::PlayerId CDPlayManager::GetLocalPlayerId() const
{
    return m_pPeer ? m_pPeer->GetLocalPlayerId() : 0;
}

// Only S_OK counts as sent; any other success code also gives false.
bool CDPlayManager::SendTo(PlayerId player, std::span<const uint8_t> record)
{
    return m_pPeer && m_pPeer->SendTo(player, record) == S_OK;
}

bool CDPlayManager::SendToOthers(std::span<const uint8_t> record)
{
    return m_pPeer && m_pPeer->SendToAll(record) == S_OK;
}

// Translates a session event into the matching message and calls the handler synchronously. The
// message is a local variable, so the handler must copy what it wants to keep; received bytes are
// the exception, as their buffer can be held.
HRESULT CDPlayManager::OnEvent(plat::net::Event& event)
{
    using plat::net::EEventKind;
    if (!m_pHandler)
        return S_OK;
    switch (event.kind)
    {
    case EEventKind::CreatePlayer:
    {
        DPNMSG_CREATE_PLAYER message;
        message.dpnidPlayer = event.player;
        message.name = event.name;
        message.data = event.data;
        message.dwPlayerFlags = (event.isLocal ? DPNPLAYER_LOCAL : 0) | (event.isHost ? DPNPLAYER_HOST : 0);
        // Set before the handler runs, so it can already compare the new player with the local
        // one.
        if (event.isLocal)
            m_dpnidLocalPlayer = event.player;
        const HRESULT hr = m_pHandler(nullptr, DPN_MSGID_CREATE_PLAYER, &message);
        // The handler attaches its own per-player pointer by writing it into the message; it goes
        // back to the session through the event. The cases below take a player's context from
        // event.context.
        event.context = message.pvPlayerContext;
        return hr;
    }
    case EEventKind::PlayerLeft:
    {
        DPNMSG_DESTROY_PLAYER message;
        message.dpnidPlayer = event.player;
        message.pvPlayerContext = event.context;
        // Every reason other than a goodbye is reported as a lost connection.
        message.dwReason = event.reason == plat::net::ELeaveReason::Goodbye ? DPNDESTROYPLAYERREASON_NORMAL
                                                                            : DPNDESTROYPLAYERREASON_CONNECTIONLOST;
        return m_pHandler(event.context, DPN_MSGID_DESTROY_PLAYER, &message);
    }
    case EEventKind::Receive:
    {
        DPNMSG_RECEIVE message;
        message.dpnidSender = event.player;
        message.pvPlayerContext = event.context;
        message.pReceiveData = event.bytes;
        message.dwReceiveDataSize = static_cast<DWORD>(event.size);
        message.hBufferHandle = event.buffer;
        const HRESULT hr = m_pHandler(event.context, DPN_MSGID_RECEIVE, &message);
        // A pending answer means the handler still uses the bytes, so the session is told to keep
        // the buffer until ReturnBuffer. Any other result, failures included, becomes S_OK.
        return hr == DPNSUCCESS_PENDING ? plat::net::kKeepBuffer : S_OK;
    }
    case EEventKind::EnumQuery:
    {
        DPNMSG_ENUM_HOSTS_QUERY message;
        message.senderAddress = event.address;
        return m_pHandler(nullptr, DPN_MSGID_ENUM_HOSTS_QUERY, &message);
    }
    case EEventKind::EnumAnswer:
    {
        DPNMSG_ENUM_HOSTS_RESPONSE message;
        message.senderAddress = event.address;
        message.applicationDescription.guidInstance = event.instance;
        // Taken from the manager, not the event; EnumHosts searches only for m_Application.
        message.applicationDescription.guidApplication = m_Application;
        message.applicationDescription.sessionName = event.sessionName;
        message.applicationDescription.applicationData = event.applicationData;
        message.roundTripLatencyMs = event.latencyMs;
        return m_pHandler(nullptr, DPN_MSGID_ENUM_HOSTS_RESPONSE, &message);
    }
    case EEventKind::ConnectComplete:
    {
        // Stored before the handler sees it, so the waiting ConnectToSession has its answer whatever the
        // current mode does with the message.
        m_hrConnectResult = event.result;
        // Only ever set here, so a late completion does not erase a timeout ConnectToSession has
        // already noted; the next attempt clears it.
        if (event.timedOut)
            m_bConnectTimedOut = true;
        // The handle is null once the manager has closed. Signalling comes before the handler
        // call, so the waiting thread may resume before the handler has finished.
        if (HANDLE connected = m_hConnectEvent.load())
            SetEvent(connected);
        DPNMSG_CONNECT_COMPLETE message;
        message.hResultCode = event.result;
        message.bTimedOut = event.timedOut;
        return m_pHandler(nullptr, DPN_MSGID_CONNECT_COMPLETE, &message);
    }
    case EEventKind::HostMigrated:
    {
        m_bIsHost = true;
        DPNMSG_HOST_MIGRATE message;
        message.dpnidNewHost = event.player;
        message.pvPlayerContext = event.context;
        return m_pHandler(event.context, DPN_MSGID_HOST_MIGRATE, &message);
    }
    case EEventKind::SessionTerminated:
        // This message has no structure; the handler gets a null pointer and must not read through
        // it.
        return m_pHandler(nullptr, DPN_MSGID_TERMINATE_SESSION, nullptr);
    }
    return S_OK;
}
