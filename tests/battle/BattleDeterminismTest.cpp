// Determinism of whole battles, in small sizes: a battle run twice in one process hashes alike on every
// frame, two battles stepped in turn frame by frame hash as each run apart, and recorded battles (the
// 160-figure duel on the open field and on the walled sample field, where the figures plan their
// routes round the walls) keep their pinned hashes and draw counts. The full sizes (every scenario to
// its end, 3,840 figures, GCC against Clang) run in scripts/battle-determinism.sh and the benchmark.
//
// When a change of the battle's rules moves a pinned battle, the failure prints the run's values in the
// form of the table below, ready to be taken over once the change is meant.
#include "battle/ArmyScenario.h"
#include "army/Army.h"
#include "battle/BattleRunner.h"

#include "support/InSampleTree.h"
#include "WholeBattle.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct SFrameState
{
    uint64_t nHash = 0;
    uint32_t nDraws = 0;
    bool operator==(const SFrameState&) const = default;
};

// One frame with the runner's checks; the state after it.
SFrameState StepBattle(CBattleRunner& runner)
{
    SBattleFrameReport report;
    std::string strError;
    EXPECT_TRUE(runner.RunFrame(report, strError)) << strError;
    return SFrameState{report.nHash, report.nDraws};
}

std::vector<SFrameState> RunBattle(const char* pszScenario, const char* pszField, uint32_t nSeed, int nFrames)
{
    auto pRunner = MakeWholeBattle(pszScenario, pszField, nSeed);
    std::vector<SFrameState> states;
    for (int i = 0; i < nFrames; ++i)
        states.push_back(StepBattle(*pRunner));
    return states;
}

class BattleDeterminismTest : public testdata::InSampleTree
{
};

// The duel's armies meet at about frame 560; the runs reach into the fight.
constexpr int FRAMES = 660;

TEST_F(BattleDeterminismTest, TwoRunsInOneProcessHashAlikeOnEveryFrame)
{
    const std::vector<SFrameState> first = RunBattle("duel", "", 1, FRAMES);
    const std::vector<SFrameState> second = RunBattle("duel", "", 1, FRAMES);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "frame " << i + 1;
    // The battle did something: the fight draws.
    EXPECT_GT(first.back().nDraws, first.front().nDraws + 1000);
}

struct SBattleArgs
{
    const char* pszScenario;
    const char* pszField;
    uint32_t nSeed;
};

// Battles a and b stepped in turn, frame by frame, hash as each run apart; the runner of b afterwards.
std::unique_ptr<CBattleRunner> StepInTurnAsApart(const SBattleArgs& a, const SBattleArgs& b, int nFrames)
{
    const std::vector<SFrameState> aApart = RunBattle(a.pszScenario, a.pszField, a.nSeed, nFrames);
    const std::vector<SFrameState> bApart = RunBattle(b.pszScenario, b.pszField, b.nSeed, nFrames);
    auto pA = MakeWholeBattle(a.pszScenario, a.pszField, a.nSeed);
    auto pB = MakeWholeBattle(b.pszScenario, b.pszField, b.nSeed);
    for (size_t i = 0; i < static_cast<size_t>(nFrames); ++i)
    {
        EXPECT_EQ(StepBattle(*pA), aApart[i]) << a.pszScenario << " " << a.pszField << ", frame " << i + 1;
        EXPECT_EQ(StepBattle(*pB), bApart[i]) << b.pszScenario << " " << b.pszField << ", frame " << i + 1;
        if (::testing::Test::HasFailure())
            break;
    }
    return pB;
}

// Each session has its own set, battlefield and remembered routes: stepping one between the frames of
// the other changes neither.
TEST_F(BattleDeterminismTest, TwoBattlesSteppedInTurnHashAsEachRunApart)
{
    StepInTurnAsApart({"duel", "", 2}, {"duel", "vellgard_walls", 1}, 400);
}

// A battle of armies playing a formation plan (plans:4, 1,920 figures) stepped in turn with the duel
// hashes as each run apart; its armies are still in AI mode 2 (their plan) at the end.
TEST_F(BattleDeterminismTest, APlanBattleSteppedInTurnHashesAsRunApart)
{
    const auto pPlan = StepInTurnAsApart({"duel", "", 2}, {"plans:4", "", 1}, 200);
    for (const CArmy* pArmy : pPlan->GetSession().GetBattlefield().GetArmies())
    {
        EXPECT_EQ(pArmy->GetAIMode(), 2);
        EXPECT_TRUE(CArmy::HasFormationPlan(pArmy->GetFormationType()));
    }
}

// The recorded battles: the hash and draw count every 110 frames to FRAMES.
struct SRecordedBattle
{
    const char* pszScenario;
    const char* pszField;
    uint32_t nSeed;
    // Frames 110, 220, ..., FRAMES.
    SFrameState checkpoints[FRAMES / 110];
};

const SRecordedBattle RECORDED[] = {
    {"duel",
     "",
     1,
     {{0xda59e632da28ffbeull, 2066}, {0x72cd69086ea608dcull, 2176}, {0x24d6e39b2de5eac2ull, 2499},
      {0x892c94264363520bull, 2678}, {0x068dc7b93ef029f3ull, 4454}, {0x734c2426b7402a2full, 13536}}},
    {"duel",
     "vellgard_walls",
     1,
     {{0x14018774b5dcd9c2ull, 2066}, {0xc621f444521b4d78ull, 2176}, {0xae07993d9dfa4ce8ull, 2499},
      {0x7a039bd2366c9eebull, 2683}, {0xa2034dd360d638efull, 4569}, {0x0cce8c9ac133d875ull, 13421}}},
};

std::string DescribeRun(const SRecordedBattle& battle, const std::vector<SFrameState>& states)
{
    std::string s = std::string("    {\"") + battle.pszScenario + "\",\n     \"" + battle.pszField + "\",\n     " +
                    std::to_string(battle.nSeed) + ",\n     {";
    for (size_t k = 0; k < FRAMES / 110; ++k)
    {
        const SFrameState& state = states[(k + 1) * 110 - 1];
        char sz[64];
        std::snprintf(sz, sizeof(sz), "{0x%016" PRIx64 "ull, %" PRIu32 "}", state.nHash, state.nDraws);
        s += (k == 0 ? "" : k % 3 == 0 ? ",\n      " : ", ") + std::string(sz);
    }
    return s + "}},\n";
}

TEST_F(BattleDeterminismTest, RecordedBattlesKeepTheirPinnedHashesAndDraws)
{
    for (const SRecordedBattle& battle : RECORDED)
    {
        const std::vector<SFrameState> states = RunBattle(battle.pszScenario, battle.pszField, battle.nSeed, FRAMES);
        ASSERT_EQ(states.size(), static_cast<size_t>(FRAMES));
        bool bSame = true;
        for (size_t k = 0; k < FRAMES / 110; ++k)
        {
            const SFrameState& state = states[(k + 1) * 110 - 1];
            EXPECT_EQ(state.nHash, battle.checkpoints[k].nHash)
                << battle.pszScenario << " " << battle.pszField << " frame " << (k + 1) * 110;
            EXPECT_EQ(state.nDraws, battle.checkpoints[k].nDraws)
                << battle.pszScenario << " " << battle.pszField << " frame " << (k + 1) * 110;
            bSame = bSame && state == battle.checkpoints[k];
        }
        if (!bSame)
            ADD_FAILURE() << "this run's values, to pin once the change is meant:\n" << DescribeRun(battle, states);
    }
}

} // namespace
