// The hidden monster: spawned in a battle nobody records it walks to the figures and strikes them
// (5 in 100 per figure and frame, stream 0), two runs alike give equal hashes, a copy carries it (and a
// copy of a battle without it takes it away); while spawning is forbidden (recorded, replayed and
// network battles) it is refused and the battle hashes as if nothing was asked.
#include "support/CapturedLog.h"
#include "support/InSampleTree.h"

#include "battle/BattleRunner.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The runner's duel takes its commanders from the sample tree's name lists.
using BattleMonster = testdata::InSampleTree;
constexpr uint32_t SEED = 11;
constexpr int FRAMES = 120;

void SetUpDuel(CBattleRunner& runner)
{
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_DUEL, SEED, strError), BATTLE_RUNNER_DONE) << strError;
}

// The field's centre, where the mode spawns it (under the scene's origin).
CPt2i FieldCentre(const CBattleRunner& runner)
{
    const CBattlefield& field = runner.GetSession().GetBattlefield();
    return CPt2i(field.GetWidth() / 2, field.GetHeight() / 2);
}

struct SMonsterRun
{
    std::vector<uint64_t> hashes;
    int32_t nFramesWithFigures = 0;
    CPt2i ptStart;
    CPt2i ptEnd;
    int32_t nStruck = 0;
};

SMonsterRun RunWithMonster()
{
    CBattleRunner runner;
    SetUpDuel(runner);
    SMonsterRun run;
    CBattleSession& session = runner.GetSession();
    run.ptStart = FieldCentre(runner);
    EXPECT_TRUE(session.SpawnMonster(run.ptStart));
    EXPECT_FALSE(session.SpawnMonster(run.ptStart)); // once
    std::string strError;
    for (int i = 0; i < FRAMES; ++i)
    {
        // The runner's own checks run with the monster too.
        SBattleFrameReport report;
        EXPECT_TRUE(runner.RunFrame(report, strError)) << strError;
        run.hashes.push_back(session.Hash());
        run.nFramesWithFigures += session.GetMonster().FoundFiguresLastStep() ? 1 : 0;
    }
    run.ptEnd = session.GetMonster().GetGroundPoint();
    run.nStruck = session.GetMonster().GetStruckCount();
    return run;
}

TEST_F(BattleMonster, WalksStrikesAndRunsAlike)
{
    const SMonsterRun first = RunWithMonster();
    const SMonsterRun second = RunWithMonster();
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_NE(first.ptEnd, first.ptStart); // it walked toward the divisions
    EXPECT_GT(first.nFramesWithFigures, 0);
    EXPECT_GT(first.nStruck, 0);

    // It is battle state: the same battle without it parts at the first frame.
    CBattleRunner plain;
    SetUpDuel(plain);
    SBattleFrameReport report;
    std::string strError;
    ASSERT_TRUE(plain.RunFrame(report, strError)) << strError;
    EXPECT_NE(plain.GetSession().Hash(), first.hashes[0]);
}

TEST_F(BattleMonster, StrikesFivePerHundredFiguresAndFrames)
{
    // Figures packed round it, the draws counted: 5 in 100 within the spread of the draws.
    CBattleRunner runner;
    SetUpDuel(runner);
    CBattleSession& session = runner.GetSession();
    const CUnit* target = session.GetBattlefield().GetUnits().GetAt(0);
    ASSERT_TRUE(session.SpawnMonster(target->GetPosition()));
    int64_t nSeen = 0;
    std::string strError;
    for (int i = 0; i < 40; ++i)
    {
        CUnitList found;
        const CPt2i pt = session.GetMonster().GetGroundPoint();
        const int32_t nHalf = session.GetMonster().FoundFiguresLastStep() ? CBattleMonster::SEARCH_WIDENED_HALF
                                                                         : CBattleMonster::SEARCH_HALF;
        session.GetBattlefield().CollectUnitsOfPlayersInRect(
            CRect(pt.x - nHalf, pt.y - nHalf, pt.x + nHalf, pt.y + nHalf), 0xFu, found);
        nSeen += found.GetSize();
        session.RunFrame();
    }
    const double dRate = static_cast<double>(session.GetMonster().GetStruckCount()) / static_cast<double>(nSeen);
    EXPECT_GT(nSeen, 1000);
    EXPECT_NEAR(dRate, 0.05, 0.015) << session.GetMonster().GetStruckCount() << " of " << nSeen;
}

TEST_F(BattleMonster, ACopyCarriesIt)
{
    CBattleRunner source;
    CBattleRunner copy;
    SetUpDuel(source);
    SetUpDuel(copy);
    ASSERT_TRUE(source.GetSession().SpawnMonster(FieldCentre(source)));
    for (int i = 0; i < 5; ++i)
        source.GetSession().RunFrame();
    ASSERT_TRUE(copy.GetSession().CopyStateFrom(source.GetSession()));
    EXPECT_EQ(copy.GetSession().Hash(), source.GetSession().Hash());
    source.GetSession().RunFrame();
    copy.GetSession().RunFrame();
    EXPECT_EQ(copy.GetSession().Hash(), source.GetSession().Hash());
}

// The other way round: a battle without the monster copied onto one where it walks takes it away.
TEST_F(BattleMonster, ACopyOfABattleWithoutItTakesItAway)
{
    CBattleRunner source;
    CBattleRunner copy;
    SetUpDuel(source);
    SetUpDuel(copy);
    ASSERT_TRUE(copy.GetSession().SpawnMonster(FieldCentre(copy)));
    for (int i = 0; i < 5; ++i)
    {
        source.GetSession().RunFrame();
        copy.GetSession().RunFrame();
    }
    ASSERT_TRUE(copy.GetSession().CopyStateFrom(source.GetSession()));
    EXPECT_FALSE(copy.GetSession().GetMonster().Exists());
    EXPECT_EQ(copy.GetSession().Hash(), source.GetSession().Hash());
    source.GetSession().RunFrame();
    copy.GetSession().RunFrame();
    EXPECT_EQ(copy.GetSession().Hash(), source.GetSession().Hash());
}

TEST_F(BattleMonster, RefusedWhileForbidden)
{
    CBattleRunner runner;
    CBattleRunner plain;
    SetUpDuel(runner);
    SetUpDuel(plain);
    runner.GetSession().SetMonsterForbidden(true);
    {
        rt::CapturedLog log;
        EXPECT_FALSE(runner.GetSession().SpawnMonster(FieldCentre(runner)));
        EXPECT_TRUE(log.Contains("CBattleSession::SpawnMonster - refused"));
    }
    EXPECT_FALSE(runner.GetSession().GetMonster().Exists());
    for (int i = 0; i < 3; ++i)
    {
        runner.GetSession().RunFrame();
        plain.GetSession().RunFrame();
    }
    EXPECT_EQ(runner.GetSession().Hash(), plain.GetSession().Hash());
}
} // namespace
