// The battle lockstep: two peers of one network battle in one process, each with its own session of the
// whole battle of 3,840 figures (four armies of twelve divisions of 80, open field, seed 1, as
// BM_WholeBattleFrame), their locksteps (netplay/Lockstep.h) talking through an in-memory peer port that
// delivers every message at the next pass (a loopback without sockets), time from a fake clock that moves
// 100 ms a pass (the pacing's least frame time), so no peer ever waits for time.
//
// BM_LockstepBattleFrame: one iteration is one pass of both peers' loops (the lockstep's check, one frame
// through the frame driver fed by the lockstep, and the pacing after the frame, which takes the boundary's
// state hash when the frame made one, as the drivers do) over the first 1,200 frames, set up again outside
// the timing. Counters, in this thread's processor time (not the wall clock, which on a loaded machine
// counts other processes' time too): the frame of one peer (checks and frame) p50 and p99 in microseconds; the
// lockstep's own part per frame (lockstep_us: its checks, the turn's record, the merge, the boundary's
// state hash and the comparison, over every frame), and the boundaries' part of it (hash_us per frame:
// the checks at turn boundaries and the pacing after a frame that made one, less the mean of the other
// passes' lockstep time); stalls (passes a peer could not run a
// frame; none is expected, so a stall beyond the pacing shows here); the frames both ran; desyncs (none).
#include "BenchSampleCampaigns.h"
#include "battle/ArmyScenario.h"
#include "battle/BattleDriver.h"
#include "battle/BattleRunner.h"
#include "battle/BattleSession.h"
#include "netplay/Lockstep.h"
#include "netplay/PeerPort.h"
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t HOST_ID = 1;
constexpr uint32_t CLIENT_ID = 2;
constexpr int kLockstepFrames = 1200;

// Messages between the two peers, each delivered at the next Deliver, in the order sent.
struct SBenchNet
{
    struct SMessage
    {
        uint32_t nTo = 0;
        uint32_t nFrom = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<SMessage> inFlight;
    CLockstep* apPeers[2] = {nullptr, nullptr};

    void Deliver()
    {
        std::vector<SMessage> due;
        due.swap(inFlight);
        for (const SMessage& m : due)
            if (CLockstep* pPeer = apPeers[m.nTo == HOST_ID ? 0 : 1])
                pPeer->OnReceive(m.nFrom, m.bytes.data(), m.bytes.size());
    }
};

class CBenchPort final : public IPeerPort
{
public:
    CBenchPort(SBenchNet& net, uint32_t nSelf, uint32_t nOther) : m_Net(net), m_nSelf(nSelf), m_nOther(nOther) {}
    PlayerId GetLocalPlayerId() const override { return m_nSelf; }
    bool SendTo(PlayerId player, std::span<const uint8_t> record) override
    {
        if (player != m_nOther)
            return false;
        m_Net.inFlight.push_back({player, m_nSelf, std::vector<uint8_t>(record.begin(), record.end())});
        return true;
    }
    bool SendToOthers(std::span<const uint8_t> record) override { return SendTo(m_nOther, record); }

private:
    SBenchNet& m_Net;
    uint32_t m_nSelf;
    uint32_t m_nOther;
};

// One peer: its battle, lockstep and driver.
struct SBenchPeer
{
    SBenchPeer(SBenchNet& net, bool bHost) : port(net, bHost ? HOST_ID : CLIENT_ID, bHost ? CLIENT_ID : HOST_ID) {}
    bool SetUp(SBenchNet& net, bool bHost)
    {
        SArmyScenarioShape shape;
        shape.nArmies = 4;
        shape.nDivisions = 12;
        shape.nRanks = 3;
        std::string strError;
        if (runner.SetUpWholeBattle(shape, "", 1, strError) != BATTLE_RUNNER_DONE)
            return false;
        pLockstep = std::make_unique<CLockstep>(runner.GetSession(), port);
        pDriver = std::make_unique<CBattleDriver>(runner.GetSession(), *pLockstep);
        pLockstep->AddPlayer({HOST_ID, 0, 0, -1, true, bHost, u"Host"});
        pLockstep->AddPlayer({CLIENT_ID, 1, 1, -1, false, !bHost, u"Client"});
        net.apPeers[bHost ? 0 : 1] = pLockstep.get();
        return true;
    }
    CBenchPort port;
    CBattleRunner runner;
    std::unique_ptr<CLockstep> pLockstep;
    std::unique_ptr<CBattleDriver> pDriver;
};

struct SBenchBattle
{
    SBenchNet net;
    SBenchPeer host{net, true};
    SBenchPeer client{net, false};
    bool SetUp() { return host.SetUp(net, true) && client.SetUp(net, false); }
};

void BM_LockstepBattleFrame(benchmark::State& state)
{
    if (!BENCH_EnterSampleTree())
    {
        state.SkipWithError("the sample data could not be written");
        return;
    }
    plat::FakeClock clock(5000);
    plat::SetClock(&clock);
    auto battle = std::make_unique<SBenchBattle>();
    if (!battle->SetUp())
    {
        plat::SetClock(nullptr);
        state.SkipWithError("the battle could not be set up");
        return;
    }
    std::vector<double> frames;
    double dCheckBoundary = 0.0, dCheckOther = 0.0;
    int nBoundaryChecks = 0, nOtherChecks = 0, nStalls = 0, nDesyncs = 0;
    for (auto _ : state)
    {
        if (battle->host.runner.GetSession().GetBattleFrame() >= kLockstepFrames)
        {
            state.PauseTiming();
            nDesyncs += battle->host.pLockstep->GetDesyncFrame() >= 0 || battle->client.pLockstep->GetDesyncFrame() >= 0;
            battle = std::make_unique<SBenchBattle>();
            battle->SetUp();
            state.ResumeTiming();
        }
        clock.Advance(CLockstep::MIN_FRAME_TIME);
        battle->net.Deliver();
        for (SBenchPeer* pPeer : {&battle->host, &battle->client})
        {
            CBattleSession& session = pPeer->runner.GetSession();
            const bool bBoundaryCheck = session.GetBattleFrame() % CLockstep::TURN_LENGTH == 0;
            const double dStart = plat::ThreadProcessorMicros();
            const bool bMay = pPeer->pLockstep->Check(clock.Ticks());
            const double dChecked = plat::ThreadProcessorMicros();
            const int32_t nRan = bMay ? pPeer->pDriver->RunFrames(1) : 0;
            const double dRan = plat::ThreadProcessorMicros();
            // The pacing after the frame, as the drivers call it: it takes the boundary's hash when the
            // frame has made one.
            if (nRan == 1)
                (void)pPeer->pLockstep->PaceAfterFrame(clock.Ticks(), clock.Ticks(), 0, 0, clock.Ticks());
            const double dEnd = plat::ThreadProcessorMicros();
            const bool bBoundary = bBoundaryCheck || session.GetBattleFrame() % CLockstep::TURN_LENGTH == 0;
            (bBoundary ? dCheckBoundary : dCheckOther) += (dChecked - dStart) + (dEnd - dRan);
            (bBoundary ? nBoundaryChecks : nOtherChecks) += 1;
            if (nRan == 1)
                frames.push_back(dEnd - dStart);
            else
                ++nStalls;
        }
    }
    nDesyncs += battle->host.pLockstep->GetDesyncFrame() >= 0 || battle->client.pLockstep->GetDesyncFrame() >= 0;
    battle.reset();
    plat::SetClock(nullptr);
    if (frames.empty())
        return;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double dChecks = nBoundaryChecks + nOtherChecks;
    const double dOtherMean = nOtherChecks > 0 ? dCheckOther / nOtherChecks : 0.0;
    state.counters["figures"] = 3840;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["p50_us"] = sorted[sorted.size() / 2];
    state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["lockstep_us"] = dChecks > 0 ? (dCheckBoundary + dCheckOther) / dChecks : 0.0;
    state.counters["hash_us"] =
        dChecks > 0 ? std::max(0.0, dCheckBoundary - dOtherMean * nBoundaryChecks) / dChecks : 0.0;
    state.counters["stalls"] = nStalls;
    state.counters["desyncs"] = nDesyncs;
}
BENCHMARK(BM_LockstepBattleFrame)->Unit(benchmark::kMicrosecond)->Iterations(kLockstepFrames);
} // namespace
