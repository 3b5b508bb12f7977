// The battle runner's network battles: the peer port of the lockstep over the platform's peer session
// (vellgard_platform_net: no SDL, OpenGL or FFmpeg), hosting or joining on 127.0.0.1 or any IPv4 address,
// the session's events handed to the lockstep, and the scaled clock of the two-process tests.
#include "NetBattle.h"

#include "army/Army.h"
#include "base/wlib_sys.h"
#include "battle/BattleRunner.h"
#include "netplay/Lockstep.h"
#include "netplay/NetBattleRun.h"
#include "platform/net/PeerSession.h"
#include "platform/platform.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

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
};

constexpr plat::net::Guid APPLICATION = {0x56, 0x65, 0x6c, 0x6c, 0x67, 0x61, 0x72, 0x64,
                                         0x2d, 0x62, 0x61, 0x74, 0x74, 0x6c, 0x65, 0x31};

} // namespace

int BATTLE_RunNetworkBattle(CBattleRunner& runner, const SNetBattleCommand& command,
                            const COrderInformationList& orders, std::string& strError)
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

    // The armies the two players command: the battle's first two armies, host first.
    int32_t nArmies[2] = {-1, -1};
    int nArmy = 0;
    for (const CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
        if (pArmy != nullptr && nArmy < 2)
            nArmies[nArmy++] = pArmy->GetArmyId();

    // Tests only: the first frame record for this frame that arrives is lost on the way in.
    int32_t nDropFrame = -1;
    if (const char* pszDrop = std::getenv("VELLGARD_NET_DROP_FRAME"))
        nDropFrame = static_cast<int32_t>(std::strtol(pszDrop, nullptr, 10));
    SNetState state;
    CLockstep* pLockstep = nullptr; // set before the session can deliver anything
    plat::net::Settings settings;
    settings.application = APPLICATION;
    settings.versionText = u"vellgard-battle 1";
    settings.loopbackOnly = command.bHost ? command.strAddress.empty() || command.strAddress == "127.0.0.1"
                                          : command.strAddress == "127.0.0.1";
    if (std::getenv("VELLGARD_NET_CLOCK_SCALE") != nullptr)
    {
        settings.heartbeat = std::chrono::milliseconds(50);
        settings.silence = std::chrono::milliseconds(1000);
    }
    auto callback = [&](plat::net::Event& event) -> HRESULT {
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
            player.nArmyId = nArmies[player.nSlot];
            player.name = event.name;
            pLockstep->AddPlayer(player);
            std::lock_guard<std::mutex> lock(state.lock);
            ++state.nPlayers;
            state.changed.notify_all();
            break;
        }
        case EEventKind::Receive:
            // A frame record's frame number follows the type byte and the record's version.
            if (nDropFrame >= 0 && event.size >= 9 && event.bytes[0] == 8)
            {
                int32_t nFrame = 0;
                std::memcpy(&nFrame, event.bytes + 5, sizeof nFrame);
                if (nFrame == nDropFrame)
                {
                    std::fprintf(stderr, "vellgard-battle: the frame record for frame %d is dropped (test)\n", nFrame);
                    nDropFrame = -1;
                    break;
                }
            }
            pLockstep->OnReceive(event.player, event.bytes, event.size);
            break;
        case EEventKind::PlayerLeft:
            pLockstep->OnPlayerLeft(event.player);
            break;
        case EEventKind::HostMigrated:
            pLockstep->OnHostMigrated(event.player);
            break;
        case EEventKind::ConnectComplete:
        {
            std::lock_guard<std::mutex> lock(state.lock);
            (event.result == S_OK ? state.bConnected : state.bConnectFailed) = true;
            state.changed.notify_all();
            break;
        }
        default:
            break;
        }
        return S_OK;
    };
    auto log = [](int level, const std::string& line) { WLIB_Log(static_cast<UINT>(level), "%s\n", line.c_str()); };
    plat::net::CPeerSession session(settings, callback, log);
    CSessionPort port(session);
    CLockstep lockstep(runner.GetSession(), port);
    pLockstep = &lockstep;
    // The session stops calling back before the lockstep goes.
    struct SCloseFirst
    {
        plat::net::CPeerSession& session;
        ~SCloseFirst() { session.Close(); }
    } closeFirst{session};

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
        session.SetFaultHook(hook);
    }
    const auto wait = std::chrono::milliseconds(command.nConnectWaitMs);
    if (command.bHost)
    {
        plat::net::HostParams params;
        params.sessionName = u"vellgard-battle";
        params.playerName = u"host";
        params.port = command.nPort;
        uint16_t nBound = 0;
        if (session.Host(params, &nBound) != S_OK)
        {
            strError = "cannot host on port " + std::to_string(command.nPort);
            return BATTLE_RUNNER_DATA_UNREADABLE;
        }
        std::printf("port %u\n", nBound);
        std::fflush(stdout);
        std::unique_lock<std::mutex> lock(state.lock);
        if (!state.changed.wait_for(lock, wait, [&] { return state.nPlayers >= 2; }))
        {
            strError = "no player joined";
            return BATTLE_RUNNER_DATA_UNREADABLE;
        }
    }
    else
    {
        if (session.Join(command.strAddress, command.nPort, u"joiner", {}, wait) != S_OK)
        {
            strError = "cannot join " + command.strAddress + ":" + std::to_string(command.nPort);
            return BATTLE_RUNNER_DATA_UNREADABLE;
        }
        std::unique_lock<std::mutex> lock(state.lock);
        state.changed.wait_for(lock, wait + std::chrono::seconds(1),
                               [&] { return state.bConnectFailed || (state.bConnected && state.nPlayers >= 2); });
        if (!state.bConnected || state.nPlayers < 2)
        {
            strError = "cannot join " + command.strAddress + ":" + std::to_string(command.nPort);
            return BATTLE_RUNNER_DATA_UNREADABLE;
        }
    }

    SNetBattleRunOptions options;
    options.nFrames = command.nFrames;
    options.pHashLog = command.pHashLog;
    options.nPlantDrawAfterFrame = command.nPlantDrawAfterFrame;
    const int nResult = NETPLAY_RunBattle(runner, lockstep, orders, options, strError);
    for (const std::string& strNotice : lockstep.TakeNotices())
        std::fprintf(stderr, "vellgard-battle: %s\n", strNotice.c_str());
    return nResult;
}
