// The battle runner's network battles: the peer port of the lockstep over the platform's peer session
// (vellgard_platform_net: no SDL, OpenGL or FFmpeg), hosting or joining on 127.0.0.1 or any IPv4 address,
// the session's events handed to the lockstep, and the scaled clock of the two-process tests.
#include "NetBattle.h"

#include "army/Army.h"
#include "base/wlib_sys.h"
#include "battle/BattleRunner.h"
#include "netplay/Lockstep.h"
#include "netplay/NetBattleRun.h"
#include "netplay/PeerPort.h"
#include "platform/net/PeerSession.h"
#include "platform/platform.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// A real clock whose milliseconds pass nScale times faster (the two-process tests: the pacing, the
// 5000 ms timers and the start and end waits pass quicker; the simulation never reads the clock).
class CScaledClock final : public plat::IClock
{
public:
    explicit CScaledClock(uint32_t nScale) : m_nScale(nScale), m_Start(std::chrono::steady_clock::now()) {}
    DWORD Ticks() override
    {
        const auto elapsed = std::chrono::steady_clock::now() - m_Start;
        const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * m_nScale / 1000;
        return static_cast<DWORD>(1000 + ms);
    }
    void Sleep(DWORD milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(uint64_t{milliseconds} * 1000 / m_nScale));
    }
    uint32_t GetScale() const { return m_nScale; }

private:
    uint32_t m_nScale;
    std::chrono::steady_clock::time_point m_Start;
};

class CSessionPort final : public IPeerPort
{
public:
    explicit CSessionPort(plat::net::CPeerSession& session) : m_Session(session) {}
    PlayerId GetLocalPlayerId() const override { return m_Session.GetLocalPlayerId(); }
    bool SendTo(PlayerId player, std::span<const uint8_t> record) override
    {
        return m_Session.SendTo(player, record) == S_OK;
    }
    bool SendToOthers(std::span<const uint8_t> record) override { return m_Session.SendToAll(record) == S_OK; }

private:
    plat::net::CPeerSession& m_Session;
};

// What the session's I/O thread tells the main thread before the battle.
struct SNetState
{
    std::mutex lock;
    std::condition_variable changed;
    int nPlayers = 0;
    bool bConnected = false;
    bool bConnectFailed = false;
    int nRefusal = 0; // the host's reason when it refused us (plat::net::ERefusal)
};

// The game's application id: the runner joins the game's sessions and the game joins the runner's.
constexpr plat::net::Guid APPLICATION = NETPLAY_APPLICATION_ID;

} // namespace

// One peer's session and lockstep. The host's session opens before its battle is built (Open), so the
// joiner may start at once and build his battle meanwhile; the session's events that come before the
// lockstep exists (the players made, a peer's first messages) are kept in order and handed to it once
// the battle is built (Attach).
class CNetBattlePeer
{
public:
    explicit CNetBattlePeer(const SNetBattleCommand& command) : m_Command(command)
    {
        // Tests only: the first frame record for this frame that arrives is lost on the way in.
        if (const char* pszDrop = std::getenv("VELLGARD_NET_DROP_FRAME"))
            m_nDropFrame = static_cast<int32_t>(std::strtol(pszDrop, nullptr, 10));
        m_Settings.application = APPLICATION;
        m_Settings.versionText = u"vellgard-battle 1";
        m_Settings.loopbackOnly = command.bHost ? command.strAddress.empty() || command.strAddress == "127.0.0.1"
                                                : command.strAddress == "127.0.0.1";
        if (std::getenv("VELLGARD_NET_CLOCK_SCALE") != nullptr)
        {
            m_Settings.heartbeat = std::chrono::milliseconds(50);
            m_Settings.silence = std::chrono::milliseconds(1000);
            m_Settings.helloLimit = std::chrono::milliseconds(250);
        }
        auto log = [](int level, const std::string& line) { WLIB_Log(static_cast<UINT>(level), "%s\n", line.c_str()); };
        m_pSession = std::make_unique<plat::net::CPeerSession>(
            m_Settings, [this](plat::net::Event& event) { return OnEvent(event); }, log);
        m_pPort = std::make_unique<CSessionPort>(*m_pSession);

        // Tests only: every frame this peer writes waits this long first ("M"), or a wait drawn anew for
        // each frame in [M, N] ("M-N").
        if (const char* pszDelay = std::getenv("VELLGARD_NET_SEND_DELAY_MS"))
        {
            plat::net::FaultHook hook;
            char* pszEnd = nullptr;
            hook.sendDelay = std::chrono::milliseconds(std::strtol(pszDelay, &pszEnd, 10));
            if (pszEnd != nullptr && *pszEnd == '-')
                hook.sendDelayMax = std::chrono::milliseconds(std::strtol(pszEnd + 1, nullptr, 10));
            hook.delaySeed = command.bHost ? 1u : 2u;
            m_pSession->SetFaultHook(hook);
        }
    }
    // The session stops calling back before the lockstep goes.
    ~CNetBattlePeer() { m_pSession->Close(); }
    CNetBattlePeer(const CNetBattlePeer&) = delete;
    CNetBattlePeer& operator=(const CNetBattlePeer&) = delete;

    // The host hosts and prints its port; the joiner waits for his battle.
    bool Open(std::string& strError)
    {
        if (!m_Command.bHost)
            return true;
        plat::net::HostParams params;
        params.sessionName = u"vellgard-battle";
        params.playerName = u"host";
        params.port = m_Command.nPort;
        uint16_t nBound = 0;
        if (m_pSession->Host(params, &nBound) != S_OK)
        {
            strError = "cannot host on port " + std::to_string(m_Command.nPort);
            return false;
        }
        std::printf("port %u\n", nBound);
        std::fflush(stdout);
        return true;
    }

    int Run(CBattleRunner& runner, const COrderInformationList& orders, std::string& strError)
    {
        // The scaled clock of the tests, asked for by the environment.
        std::unique_ptr<CScaledClock> pClock;
        if (const char* pszScale = std::getenv("VELLGARD_NET_CLOCK_SCALE"))
        {
            const long nScale = std::strtol(pszScale, nullptr, 10);
            if (nScale > 1 && nScale <= 1000)
            {
                pClock = std::make_unique<CScaledClock>(static_cast<uint32_t>(nScale));
                plat::SetClock(pClock.get());
                std::fprintf(stderr, "vellgard-battle: the clock runs %ld times faster (VELLGARD_NET_CLOCK_SCALE)\n", nScale);
                WLIB_Log(50, "vellgard-battle: the clock runs %ld times faster\n", nScale);
            }
        }
        struct SClockBack
        {
            bool bSet;
            ~SClockBack()
            {
                if (bSet)
                    plat::SetClock(nullptr);
            }
        } clockBack{pClock != nullptr};

        Attach(runner);
        // The start waits as long in time as unscaled: under load the other process may take seconds to
        // build its battle and answer.
        if (pClock)
            m_pLockstep->SetStartLimit(CLockstep::START_LIMIT_MS * pClock->GetScale());
        const auto wait = std::chrono::milliseconds(m_Command.nConnectWaitMs);
        if (m_Command.bHost)
        {
            std::unique_lock<std::mutex> lock(m_State.lock);
            if (!m_State.changed.wait_for(lock, wait, [&] { return m_State.nPlayers >= 2; }))
            {
                strError = "no player joined";
                return BATTLE_RUNNER_DATA_UNREADABLE;
            }
            // The battle has its two players: whoever comes later is told so and refused, also after
            // the joiner left (his army is the computer's then).
            m_pSession->CloseToNewPlayers();
        }
        else
        {
            if (m_pSession->Join(m_Command.strAddress, m_Command.nPort, u"joiner", {}, wait) != S_OK)
            {
                strError = "cannot join " + m_Command.strAddress + ":" + std::to_string(m_Command.nPort);
                return BATTLE_RUNNER_DATA_UNREADABLE;
            }
            std::unique_lock<std::mutex> lock(m_State.lock);
            m_State.changed.wait_for(lock, wait + std::chrono::seconds(1), [&] {
                return m_State.bConnectFailed || (m_State.bConnected && m_State.nPlayers >= 2);
            });
            if (!m_State.bConnected || m_State.nPlayers < 2)
            {
                strError = "cannot join " + m_Command.strAddress + ":" + std::to_string(m_Command.nPort);
                if (m_State.nRefusal != 0)
                    strError += std::string(": the host refused us: ") +
                                plat::net::RefusalText(static_cast<plat::net::ERefusal>(m_State.nRefusal));
                return BATTLE_RUNNER_DATA_UNREADABLE;
            }
        }

        SNetBattleRunOptions options;
        options.nFrames = m_Command.nFrames;
        options.pHashLog = m_Command.pHashLog;
        options.nPlantDrawAfterFrame = m_Command.nPlantDrawAfterFrame;
        options.nDefeatArmy = m_Command.nDefeatArmy;
        options.nDefeatAfterFrame = m_Command.nDefeatAfterFrame;
        SNetBattleRunStats stats;
        if (m_Command.bStats)
        {
            options.pStats = &stats;
            options.pfnProcessorMicros = plat::ThreadProcessorMicros; // the battle's thread, not the network's
        }
        const int nResult = NETPLAY_RunBattle(runner, *m_pLockstep, orders, options, strError);
        if (m_Command.bStats)
            PrintStats(stats);
        for (const std::string& strNotice : m_pLockstep->TakeNotices())
            std::fprintf(stderr, "vellgard-battle: %s\n", strNotice.c_str());
        return nResult;
    }

private:
    static void PrintStats(const SNetBattleRunStats& stats)
    {
        std::vector<double> sorted = stats.frameMicros;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](size_t nPercent)
        { return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * nPercent / 100)]; };
        const double dFrames = std::max(1, stats.nFrames);
        std::printf("net stats: frames %d, stalled beyond the pacing %d (%u ms), frame p50 %.0f us p99 %.0f us, "
                    "checks between frames %.1f a frame, lockstep %.1f us a frame, boundaries' hash %.1f us a frame\n",
                    stats.nFrames, stats.nStalledFrames, stats.nStalledMs, at(50), at(99), stats.nIdleChecks / dFrames,
                    stats.dLockstepMicros / dFrames, stats.dBoundaryMicros / dFrames);
        std::fflush(stdout);
    }

    // An event kept until the lockstep exists (a message's bytes copied).
    struct SHeldEvent
    {
        plat::net::Event event;
        std::vector<uint8_t> bytes;
    };

    // The battle is built: the lockstep of its session, with the events kept so far.
    void Attach(CBattleRunner& runner)
    {
        // The armies the two players command: the battle's first two armies, host first.
        int nArmy = 0;
        for (const CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
            if (pArmy != nullptr && nArmy < 2)
                m_nArmies[nArmy++] = pArmy->GetArmyId();
        std::lock_guard<std::mutex> guard(m_EventLock);
        m_pLockstep = std::make_unique<CLockstep>(runner.GetSession(), *m_pPort);
        for (SHeldEvent& held : m_Held)
        {
            held.event.bytes = held.bytes.data();
            held.event.size = held.bytes.size();
            Handle(held.event);
        }
        m_Held.clear();
    }

    HRESULT OnEvent(plat::net::Event& event)
    {
        using plat::net::EEventKind;
        if (event.kind == EEventKind::ConnectComplete)
        {
            std::lock_guard<std::mutex> lock(m_State.lock);
            (event.result == S_OK ? m_State.bConnected : m_State.bConnectFailed) = true;
            m_State.nRefusal = event.refusal;
            m_State.changed.notify_all();
            return S_OK;
        }
        if (event.kind != EEventKind::CreatePlayer && event.kind != EEventKind::Receive &&
            event.kind != EEventKind::PlayerLeft && event.kind != EEventKind::HostMigrated)
            return S_OK;
        std::lock_guard<std::mutex> guard(m_EventLock);
        if (!m_pLockstep)
        {
            SHeldEvent held{event, {}};
            if (event.kind == EEventKind::Receive && event.bytes != nullptr)
                held.bytes.assign(event.bytes, event.bytes + event.size);
            held.event.bytes = nullptr; // the layer's buffer goes back when this call returns
            m_Held.push_back(std::move(held));
            return S_OK;
        }
        Handle(event);
        return S_OK;
    }

    // An event for the lockstep (under m_EventLock, the lockstep made).
    void Handle(plat::net::Event& event)
    {
        using plat::net::EEventKind;
        switch (event.kind)
        {
        case EEventKind::CreatePlayer:
        {
            SLockstepPlayer player;
            player.nId = event.player;
            player.bHost = event.isHost;
            player.bLocal = event.isLocal;
            player.nSlot = event.isHost ? 0 : 1;
            player.nArmyId = m_nArmies[player.nSlot];
            player.name = event.name;
            m_pLockstep->AddPlayer(player);
            std::lock_guard<std::mutex> lock(m_State.lock);
            ++m_State.nPlayers;
            m_State.changed.notify_all();
            break;
        }
        case EEventKind::Receive:
            // A frame record's frame number follows the type byte and the record's version.
            if (m_nDropFrame >= 0 && event.size >= 9 && event.bytes[0] == 8)
            {
                int32_t nFrame = 0;
                std::memcpy(&nFrame, event.bytes + 5, sizeof nFrame);
                if (nFrame == m_nDropFrame)
                {
                    std::fprintf(stderr, "vellgard-battle: the frame record for frame %d is dropped (test)\n", nFrame);
                    m_nDropFrame = -1;
                    break;
                }
            }
            m_pLockstep->OnReceive(event.player, event.bytes, event.size);
            break;
        case EEventKind::PlayerLeft:
            m_pLockstep->OnPlayerLeft(event.player);
            break;
        case EEventKind::HostMigrated:
            m_pLockstep->OnHostMigrated(event.player);
            break;
        default:
            break;
        }
    }

    SNetBattleCommand m_Command;
    int32_t m_nDropFrame = -1;
    int32_t m_nArmies[2] = {-1, -1};
    SNetState m_State;
    plat::net::Settings m_Settings;
    std::mutex m_EventLock; // the lockstep's making and every event handed to it
    std::vector<SHeldEvent> m_Held;
    // Declared before the session: the session closes (in the destructor's body) before they go.
    std::unique_ptr<CLockstep> m_pLockstep;
    std::unique_ptr<CSessionPort> m_pPort;
    std::unique_ptr<plat::net::CPeerSession> m_pSession;
};

void SNetBattlePeerDelete::operator()(CNetBattlePeer* pPeer) const
{
    delete pPeer;
}

NetBattlePeerPtr BATTLE_OpenNetworkBattle(const SNetBattleCommand& command, std::string& strError)
{
    NetBattlePeerPtr pPeer(new CNetBattlePeer(command));
    if (!pPeer->Open(strError))
        return nullptr;
    return pPeer;
}

int BATTLE_RunNetworkBattle(CNetBattlePeer& peer, CBattleRunner& runner, const COrderInformationList& orders,
                            std::string& strError)
{
    return peer.Run(runner, orders, strError);
}
