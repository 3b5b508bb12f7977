// The battle: simulated time of one battle frame (CBattleSession::RunFrame; of its steps only the
// figures' close-to-enemies flags and the figure pass have work yet: time slices, decisions of the
// march, walking, turning, steering, altitude) with 160 and 3,840 figures marching north across the
// open field. Fixed seed; the release build gives the figures. Later work extends it to the whole
// frame.
//
// The figures stand in battalions of 40 (eight across, five deep, 20 apart), four battalions to a
// division side by side, divisions in rows of six; every figure marches 1,500 north to the place in
// front of it, so each keeps walking for about 430 frames. A run that walks past 400 frames starts
// again from a new set-up outside the timing.
//
// The ballistic table: one build for one and for four launch speeds.
//
// The whole battle (BM_WholeBattleFrame): the runner's whole battles of full divisions (80 figures each,
// armies facing each other, every division sent at the nearest enemy division and renewed every 100
// frames) at 160, 960, 1,920 and 3,840 figures, on the open field and on the walled sample field
// (vellgard_walls), seed 1; and the 3,840 figures' four armies on the open field holding army formation
// 20 (third argument 1), so that every army plays its formation plan (AI mode 2) over the frames. One iteration is one simulated frame (the whole frame: orders, projectiles,
// armies, divisions, battalions, proximity flags, figures) over the first 1,200 frames of the battle, set up
// again outside the timing. Counters: frames per second, p50 and p99 frame time (microseconds), the
// mean time per frame of each step of the frame (through the session's phase timer), and the state
// hash after the last frame (hash_hi, hash_lo: its halves) to compare builds.
//
// The state hash (BM_BattleStateHash): CBattleSession::Hash, which the runner takes every frame, of the
// whole battles above (160 and 3,840 figures, open field) after 600 frames, when the armies fight:
// orders, actions, attackers and projectiles are in the state. The same state is hashed again and again,
// so every digest the hash keeps (battle/SimKept.h) is kept after the first: the hash of a boundary whose
// frames wrote none of the kept tables.
//
// The state hash at turn boundaries (BM_BattleStateHashAtBoundaries): as one peer of a network battle
// takes it, right after every fifth frame of the 3,840-figure whole battle over its first 1,200 frames,
// one battle alone in the process (a peer's own).
//
// The melee: one frame of the runner's melee scenario (two lines of 12 and 10 figures closing and
// fighting: decisions, blows, reactions, the stand-in battalions' orders), over the first 300 frames of
// a fight, set up again outside the timing.
#include "BenchSampleCampaigns.h"
#include "army/Army.h"
#include "battle/ArmyScenario.h"
#include "battle/BallisticTable.h"
#include "battle/BattleRunner.h"
#include "battle/MeleeScenario.h"
#include "battle/BattleSession.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kBattalionFigures = 40;
constexpr int kBattalionColumns = 8;
constexpr int kSpacing = 20;
constexpr int kMarch = 1500;
constexpr int kFramesPerSetUp = 400;

// Builds the march in the session.
void SetUpMarch(CBattleSession& session, int nFigures)
{
    session.Seed(2026);
    session.InitOpenField();
    session.SetUp(
        [nFigures](CBattleSession& s)
        {
            CBattlefield& field = s.GetBattlefield();
            CArmy* pArmy = new CArmy(0, &field);
            pArmy->SetCivilization(1);
            const int nBattalions = nFigures / kBattalionFigures;
            const int nBattalionWidth = kBattalionColumns * kSpacing + 40;
            CDivision* pDivision = nullptr;
            for (int b = 0; b < nBattalions; ++b)
            {
                if (b % 4 == 0)
                    pDivision = pArmy->CreateDivision(b / 4);
                CBattalion* pBattalion = pDivision->CreateBattalion();
                const int nDivision = b / 4;
                const int nLeft = 500 + ((nDivision % 6) * 4 + b % 4) * nBattalionWidth;
                const int nTop = 3000 + (nDivision / 6) * 200 + kMarch;
                for (int i = 0; i < kBattalionFigures; ++i)
                {
                    const int nKind = i > 0        ? UNITKIND_HEAVY_INFANTRY
                                      : b == 0     ? UNITKIND_ARMY_GENERAL
                                      : b % 4 == 0 ? UNITKIND_DIVISION_GENERAL
                                                   : UNITKIND_FOOT_CAPTAIN;
                    pBattalion->CreateUnit(&field,
                                           CPt2i(nLeft + (i % kBattalionColumns) * kSpacing,
                                                 nTop + (i / kBattalionColumns) * kSpacing),
                                           COrientation(), nKind);
                }
            }
            field.AddArmy(pArmy);
            for (CUnit* pUnit : field.GetUnits())
            {
                pUnit->StartAction(0, pUnit->GetPosition() - CPt2i(0, kMarch), COrientation());
                pUnit->SetThinkNow(true);
            }
        });
}

void BM_BattleFigurePass(benchmark::State& state)
{
    const int nFigures = static_cast<int>(state.range(0));
    auto march = std::make_unique<CBattleSession>();
    SetUpMarch(*march, nFigures);
    for (auto _ : state)
    {
        if (march->GetBattleFrame() >= kFramesPerSetUp)
        {
            state.PauseTiming();
            march = std::make_unique<CBattleSession>();
            SetUpMarch(*march, nFigures);
            state.ResumeTiming();
        }
        march->RunFrame();
    }
    int nMoving = 0;
    for (const CUnit* pUnit : march->GetBattlefield().GetUnits())
        nMoving += pUnit->GetAction().IsMoving() ? 1 : 0;
    state.counters["figures"] = nFigures;
    state.counters["moving_at_end"] = nMoving;
}
BENCHMARK(BM_BattleFigurePass)->Arg(160)->Arg(3840)->Unit(benchmark::kMicrosecond);

constexpr int kMeleeFrames = 300;

void BM_BattleMeleeFrame(benchmark::State& state)
{
    std::string strError;
    auto runner = std::make_unique<CBattleRunner>();
    runner->SetUp(CBattleRunner::SCENARIO_MELEE, 1, strError);
    int nFrames = 0;
    for (auto _ : state)
    {
        if (nFrames >= kMeleeFrames)
        {
            state.PauseTiming();
            runner = std::make_unique<CBattleRunner>();
            runner->SetUp(CBattleRunner::SCENARIO_MELEE, 1, strError);
            nFrames = 0;
            state.ResumeTiming();
        }
        // The runner's frame without its invariant checks: the stand-in battalions, then the session's frame.
        CBattleSession& session = runner->GetSession();
        session.SetUp([](CBattleSession& s) { BATTLE_StepMeleeBattalions(s.GetBattlefield()); });
        session.RunFrame();
        ++nFrames;
    }
}
BENCHMARK(BM_BattleMeleeFrame)->Unit(benchmark::kMicrosecond);

// The ballistic table for a launch-speed set of 1 and of 4 speeds (built anew each time, not shared).
void BM_BallisticTableBuild(benchmark::State& state)
{
    std::set<int> speeds;
    for (int i = 0; i < state.range(0); ++i)
        speeds.insert(75 + 25 * i);
    for (auto _ : state)
    {
        CBallisticTable table(speeds);
        benchmark::DoNotOptimize(table.GetAngle(75, 0, 300));
    }
}
BENCHMARK(BM_BallisticTableBuild)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// ---- the whole battle ------------------------------------------------------------------------------------

constexpr int kWholeBattleFrames = 1200;

// Sums each step's time over the frames.
class CPhaseClock final : public CBattleSession::CPhaseTimer
{
public:
    void Begin(const char*) override { m_Start = std::chrono::steady_clock::now(); }
    void End(const char* pszPhase) override
    {
        m_Totals[pszPhase] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - m_Start).count();
    }
    std::map<std::string, double> m_Totals;

private:
    std::chrono::steady_clock::time_point m_Start;
};

// The sample tree as the game folder (for the sub-commanders' names and the walled field).
bool EnterSampleTree()
{
    return BENCH_EnterSampleTree();
}

// The army formation of the planned whole battle: a type whose plan switches between its wings'
// formations (20, 21, 22) before contact and runs the executor once engaged.
constexpr int32_t kPlannedFormation = 20;

std::unique_ptr<CBattleRunner> MakeWholeBattle(int nFigures, bool bWalled, CPhaseClock& clock, bool bPlanned = false)
{
    SArmyScenarioShape shape;
    shape.nArmies = nFigures == 3840 ? 4 : 2;
    shape.nDivisions = nFigures / 80 / shape.nArmies;
    shape.nRanks = shape.nDivisions <= 1 ? 1 : (shape.nArmies == 4 ? 3 : 2);
    if (bPlanned)
        shape.nArmyFormationId = kPlannedFormation;
    auto runner = std::make_unique<CBattleRunner>();
    std::string strError;
    if (runner->SetUpWholeBattle(shape, bWalled ? "vellgard_walls" : "", 1, strError) != BATTLE_RUNNER_DONE)
        return nullptr;
    runner->GetSession().SetPhaseTimer(&clock);
    return runner;
}

// The whole battle in the sample tree, or null with the benchmark skipped and told why.
std::unique_ptr<CBattleRunner> MakeBenchBattle(benchmark::State& state, int nFigures, bool bWalled, CPhaseClock& clock,
                                               bool bPlanned = false)
{
    if (!EnterSampleTree())
    {
        state.SkipWithError("the sample data could not be written");
        return nullptr;
    }
    auto runner = MakeWholeBattle(nFigures, bWalled, clock, bPlanned);
    if (runner == nullptr)
        state.SkipWithError("the battle could not be set up");
    return runner;
}

void BM_WholeBattleFrame(benchmark::State& state)
{
    const int nFigures = static_cast<int>(state.range(0));
    const bool bWalled = state.range(1) != 0;
    const bool bPlanned = state.range(2) != 0;
    CPhaseClock clock;
    auto runner = MakeBenchBattle(state, nFigures, bWalled, clock, bPlanned);
    if (runner == nullptr)
        return;
    std::vector<double> frames;
    int nFrame = 0;
    for (auto _ : state)
    {
        if (nFrame >= kWholeBattleFrames)
        {
            state.PauseTiming();
            runner = MakeWholeBattle(nFigures, bWalled, clock, bPlanned);
            nFrame = 0;
            state.ResumeTiming();
        }
        CBattleSession& session = runner->GetSession();
        const auto start = std::chrono::steady_clock::now();
        session.RunFrame();
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++nFrame;
    }
    if (frames.empty())
        return;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    double dSum = 0.0;
    for (double d : frames)
        dSum += d;
    // The state hash after the last frame (in two halves: a counter is a double), so that runs of
    // two builds show they ran the same battle.
    const uint64_t nHash = runner->GetSession().Hash();
    state.counters["hash_hi"] = static_cast<double>(nHash >> 32);
    state.counters["hash_lo"] = static_cast<double>(nHash & 0xFFFFFFFFu);
    state.counters["figures"] = nFigures;
    state.counters["fps"] = dSum > 0.0 ? 1e6 * static_cast<double>(frames.size()) / dSum : 0.0;
    state.counters["p50_us"] = sorted[sorted.size() / 2];
    state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    for (const auto& [name, total] : clock.m_Totals)
        state.counters[name + "_us"] = total / static_cast<double>(frames.size());
}
BENCHMARK(BM_WholeBattleFrame)
    ->ArgsProduct({{160, 960, 1920, 3840}, {0, 1}, {0}})
    ->Args({3840, 0, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kWholeBattleFrames);

void BM_BattleStateHash(benchmark::State& state)
{
    const int nFigures = static_cast<int>(state.range(0));
    CPhaseClock clock;
    auto runner = MakeBenchBattle(state, nFigures, false, clock);
    if (runner == nullptr)
        return;
    CBattleSession& session = runner->GetSession();
    session.SetPhaseTimer(nullptr);
    for (int i = 0; i < 600; ++i)
        session.RunFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(session.Hash());
    state.counters["figures"] = nFigures;
}
BENCHMARK(BM_BattleStateHash)->Arg(160)->Arg(3840)->Unit(benchmark::kMicrosecond);

// The state hash as one peer of a network battle takes it (a peer is a process of its own, with its
// battle alone in its caches): after every fifth frame over the first 1,200 frames of the 3,840-figure
// whole battle, right after the frame that made the boundary. Counters: the hash's time per frame
// (hash_us, over all frames) and per boundary (p50, p99), and the processor time of the thread per
// frame (hash_cpu_us), which a loaded machine does not inflate with other programs' turns.
void BM_BattleStateHashAtBoundaries(benchmark::State& state)
{
    CPhaseClock clock;
    auto runner = MakeBenchBattle(state, 3840, false, clock);
    if (runner == nullptr)
        return;
    CBattleSession& session = runner->GetSession();
    session.SetPhaseTimer(nullptr);
    std::vector<double> hashes;
    double dCpu = 0.0;
    const auto threadMicroseconds = []
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    int nFrames = 0;
    for (auto _ : state)
    {
        session.RunFrame();
        if (++nFrames % 5 != 0)
            continue;
        const double dCpuStart = threadMicroseconds();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(session.Hash());
        hashes.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        dCpu += threadMicroseconds() - dCpuStart;
    }
    if (hashes.empty())
        return;
    double dSum = 0.0;
    for (double d : hashes)
        dSum += d;
    std::sort(hashes.begin(), hashes.end());
    state.counters["figures"] = 3840;
    state.counters["hash_us"] = dSum / nFrames;
    state.counters["hash_cpu_us"] = dCpu / nFrames;
    state.counters["boundary_p50_us"] = hashes[hashes.size() / 2];
    state.counters["boundary_p99_us"] = hashes[std::min(hashes.size() - 1, hashes.size() * 99 / 100)];
}
BENCHMARK(BM_BattleStateHashAtBoundaries)->Unit(benchmark::kMicrosecond)->Iterations(kWholeBattleFrames);

// The battle runner (BM_BattleRunnerFrame): CBattleRunner::Run of the open-field whole battle above at
// 3,840 figures over the same first 1,200 frames, its lines written to /dev/null: the frame, the
// report, the state hash every H frames and every check every C frames (the counters every frame).
// Arguments: walled (0; the walled 3,840-figure battle breaks "figure on an obstacle" right after its
// set-up, so the runner stops there), H, C. One iteration is the whole run (set up outside the
// timing); the counter per_frame is its CPU time per frame, to compare with BM_WholeBattleFrame's.
//   H 1, C 1: the hash and every check after every frame (battle-reference.sh with --check-every 1);
//   H 1, C 10: vellgard-battle's defaults;
//   H 100, C 10: the defaults with a line every 100 frames.
void BM_BattleRunnerFrame(benchmark::State& state)
{
    const bool bWalled = state.range(0) != 0;
    const int32_t nHashEvery = static_cast<int32_t>(state.range(1));
    const int32_t nCheckEvery = static_cast<int32_t>(state.range(2));
    CPhaseClock clock;
    auto runner = MakeBenchBattle(state, 3840, bWalled, clock);
    if (runner == nullptr)
        return;
    std::FILE* pOut = std::fopen("/dev/null", "w");
    if (pOut == nullptr)
    {
        state.SkipWithError("/dev/null could not be opened");
        return;
    }
    bool bFirst = true;
    for (auto _ : state)
    {
        if (!bFirst)
        {
            state.PauseTiming();
            runner = MakeWholeBattle(3840, bWalled, clock);
            state.ResumeTiming();
        }
        bFirst = false;
        runner->GetSession().SetPhaseTimer(nullptr);
        runner->SetCheckEvery(nCheckEvery);
        std::string strError;
        if (runner->Run(kWholeBattleFrames, nHashEvery, pOut, strError) != BATTLE_RUNNER_DONE)
        {
            state.SkipWithError(strError.c_str());
            break;
        }
    }
    std::fclose(pOut);
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(kWholeBattleFrames),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_BattleRunnerFrame)
    ->Args({0, 1, 1})
    ->Args({0, 1, 10})
    ->Args({0, 100, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace
