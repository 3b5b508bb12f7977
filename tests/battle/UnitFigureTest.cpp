// The soldier figures: their tables, the frame step's time slicing, death, walking, steering, turning
// and speed, and the walk scenario.
#include "support/BattleWorldKit.h"

#include "battle/BattleRunner.h"
#include "battle/WalkScenario.h"
#include "people/Person.h"

#include <cmath>
#include <initializer_list>
#include <set>

namespace
{

// Exercises soldier figures standing on a real battlefield object: table lookups by kind and
// civilisation, the per-frame step, steering, speed, animation and death, then whole runs of the
// walk scenario. The fixture puts figures into armies, registers those with the field and steps
// the field's units through the shared battle context, whose frame counter decides when a figure
// may decide. Most figure tests set one figure's state, run either a single method or a number of
// frames, and read the state back. Counting random draws is part of the checks, because an extra
// or missing draw would shift what every later draw yields. The scenario tests need no fixture;
// they drive a runner or its session and compare reports and hashes.
class UnitFigureTest : public BattleWorldTest
{
protected:
    // A figure of the given kind in a fresh army of the civilisation (division 1, battalion 0),
    // registered with the field.
    CUnit* MakeFigure(int nCiv, int nKind, const CPt2i& pos)
    {
        // The index runs 0, 1, 2, 3 and then starts again at 0, so a test may make more than four
        // figures without passing an index above 3.
        CArmy* pArmy = NewArmy(m_nArmies++ % 4);
        pArmy->SetCivilization(nCiv);
        // The civilisation is already set here because the figure's statistics and animation
        // ranges depend on it, and tests read them straight after this method returns.
        CUnit* pUnit = AddUnit(pArmy, 1, 0, nKind, pos);
        Register(pArmy);
        return pUnit;
    }
    void Register(CArmy* pArmy) { m_Field.AddArmy(pArmy); }
    // Runs the frame's figure part once.
    void Frame()
    {
        // The counter goes up before the units act, so with a counter at 0 the first call plays
        // frame 1. Tests that predict decision frames rely on this.
        ++m_Context.nBattleFrame;
        m_Field.GetUnits().Action();
    }
    // Makes the unit path map's cells under the world rectangle impassable.
    void Block(const CRect& rect) { m_Field.GetInfo().m_UnitPathMap.FillRect(rect, 255, false); }

    int m_nArmies = 0;
};

// ---- tables ------------------------------------------------------------------------------------------

struct SStatsCase
{
    // One case stands for one row of the statistics table; civs lists the civilisations that share
    // that row.
    int kind;
    std::initializer_list<int> civs;
    int reach;
    double front, rear, flank;
    int attack, damage, hold, launch, defence, hitPoints;
    double mass, speed, morale, guard;
};

// Looks up each kind and civilisation pair through a real figure rather than the table function,
// so the path from army to figure is tested along with the numbers.
TEST_F(UnitFigureTest, StatisticsOfEveryKindAndCivilisation)
{
    const SStatsCase cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 8}, 38, 1, 0.8, 1, 125, 0, 0, 112, 67, 390, 700, 7.2, 3500, 22.333},
        {0, {7}, 38, 1, 0.9, 1, 133, 0, 0, 112, 67, 390, 700, 9.6, 3500, 22.333},
        {1, {1, 2, 3, 4, 5, 6, 7, 8}, 38, 1, 0.8, 1, 125, 0, 0, 112, 60, 340, 700, 7.2, 3250, 20},
        {2, {1, 2, 3, 4, 5, 6, 8}, 38, 1, 0.8, 1, 118, 0, 0, 112, 52, 320, 700, 7.2, 3125, 17.333},
        {2, {7}, 38, 1, 0.9, 1, 133, 0, 0, 112, 63, 320, 700, 9.6, 3125, 21},
        {3, {1, 2, 3, 4, 5, 7, 8}, 32, 1, 0.6, 0.9, 86, 0, 0, 112, 41, 250, 320, 3.6, 3250, 13.667},
        {3, {6}, 32, 1, 0.6, 0.9, 105, 0, 0, 112, 52, 250, 320, 3.6, 3250, 17.333},
        {4, {1, 2}, 57, 1, 0.1, 0.6, 77, 0, 0, 112, 26, 200, 200, 4, 2250, 8.667},
        {4, {3}, 57, 1, 0.1, 0.6, 70, 0, 0, 112, 26, 200, 200, 4, 2750, 8.667},
        {4, {4}, 57, 1, 0.1, 0.6, 62, 0, 0, 112, 22, 200, 200, 4, 2250, 7.333},
        {4, {5}, 57, 1, 0.1, 0.6, 49, 0, 0, 112, 26, 200, 200, 4, 2250, 8.667},
        {4, {6}, 62, 1, 0.1, 0.12, 98, 0, 0, 112, 18, 200, 200, 4, 2250, 6},
        {4, {7}, 57, 1, 0.1, 0.6, 84, 0, 0, 112, 22, 200, 200, 4, 2250, 7.333},
        {4, {8}, 57, 1, 0.1, 0.6, 84, 0, 0, 112, 26, 200, 200, 4, 2250, 8.667},
        {5, {1}, 32, 1, 0.5, 0.85, 70, 0, 0, 112, 37, 200, 300, 3, 3000, 12.333},
        {5, {2}, 32, 1, 0.5, 0.75, 62, 0, 0, 112, 30, 200, 300, 3, 3000, 10},
        {5, {3}, 32, 1, 0.5, 0.85, 56, 0, 0, 112, 30, 200, 300, 3, 3000, 10},
        {5, {4}, 32, 1, 0.5, 0.85, 70, 0, 0, 112, 26, 200, 300, 3, 3000, 8.667},
        {5, {5}, 32, 1, 0.5, 0.75, 49, 0, 0, 112, 22, 200, 300, 3, 3000, 7.333},
        {5, {6}, 32, 1, 0.4, 0.7, 56, 0, 0, 112, 30, 200, 300, 3, 3000, 10},
        {5, {7}, 32, 1, 0.5, 0.85, 62, 0, 0, 112, 26, 200, 300, 3, 3000, 8.667},
        {5, {8}, 32, 1, 0.25, 0.65, 125, 0, 0, 112, 26, 200, 300, 3, 3000, 8.667},
        {6, {1, 2, 3, 4, 7, 8}, 32, 1, 0.1, 0.2, 35, 90, 3, 112, 3, 200, 180, 4, 1500, 1},
        {6, {5}, 32, 1, 0.1, 0.2, 35, 150, 6, 150, 3, 200, 180, 4, 1500, 1},
        {6, {6}, 32, 1, 0.1, 0.2, 35, 180, 4, 75, 3, 200, 180, 4, 1500, 1},
        {7, {1, 4}, 38, 1, 0.8, 0.9, 70, 0, 0, 112, 30, 280, 650, 7.2, 3000, 10},
        {7, {2}, 38, 1, 0.8, 0.9, 77, 0, 0, 112, 39, 280, 650, 7.2, 3000, 13},
        {7, {3}, 38, 1, 0.8, 0.9, 105, 0, 0, 112, 33, 280, 650, 7.2, 3000, 11},
        {7, {5}, 38, 1, 0.8, 0.9, 49, 0, 0, 112, 33, 280, 650, 7.2, 3000, 11},
        {7, {6}, 38, 1, 0.8, 0.9, 98, 0, 0, 112, 41, 280, 650, 7.2, 3000, 13.667},
        {7, {7}, 38, 1, 0.9, 0.9, 133, 0, 0, 112, 60, 320, 650, 9.6, 3000, 20},
        {7, {8}, 38, 1, 0.8, 0.9, 77, 0, 0, 112, 30, 280, 650, 7.2, 3000, 10},
        {8, {2}, 51, 1, 0.8, 1, 280, 0, 3, 112, 82, 1000, 900, 4, 5625, 27.333},
        {8, {5}, 51, 1, 0.8, 1, 251, 0, 0, 112, 82, 1000, 900, 4, 5625, 27.333},
    };
    // The number of cases is compared with the program's own row count, so a row added to the
    // table without a case here makes the test fail.
    ASSERT_EQ(std::size(cases), 34u);
    EXPECT_EQ(UNITS_GetUnitStatsRowCount(), 34);
    // A pair listed twice collapses into one entry, so a duplicate standing in for a forgotten
    // pair leaves the count below the expected 66.
    std::set<std::pair<int, int>> covered;
    int x = 100;
    for (const SStatsCase& c : cases)
        for (int civ : c.civs)
        {
            covered.insert({c.kind, civ});
            // Each figure stands 20 further east than the last, from x 120 to 1420 for the 66
            // pairs, because earlier figures stay in the field and would otherwise share one spot.
            const CUnit* u = MakeFigure(civ, c.kind, CPt2i(x += 20, 100));
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " civilisation " << civ);
            EXPECT_EQ(u->GetMeleeReach(), c.reach);
            EXPECT_DOUBLE_EQ(u->GetFrontArmour(), c.front);
            EXPECT_DOUBLE_EQ(u->GetRearArmour(), c.rear);
            EXPECT_DOUBLE_EQ(u->GetFlankArmour(), c.flank);
            EXPECT_EQ(u->GetAttack(), c.attack);
            EXPECT_EQ(u->GetMissileDamage(), c.damage);
            EXPECT_EQ(u->GetReleaseHold(), c.hold);
            EXPECT_EQ(u->GetLaunchSpeed(), c.launch);
            EXPECT_EQ(u->GetDefence(), c.defence);
            EXPECT_EQ(u->GetHitPoints(), c.hitPoints);
            EXPECT_EQ(u->GetMaxHitPoints(), c.hitPoints);
            EXPECT_DOUBLE_EQ(u->GetMass(), c.mass);
            EXPECT_DOUBLE_EQ(u->GetMaxSpeed(), c.speed);
            EXPECT_DOUBLE_EQ(u->GetMorale(), c.morale);
            // The full guard is a third of the defence: 67 / 3 = 22.3333, listed as 22.333. The
            // tolerance of 0.0005 covers the rounding to three decimals in the cases.
            EXPECT_NEAR(u->GetGuardMax(), c.guard, 0.0005);
            // A new figure starts with its guard full, just as it starts with all its hit points.
            EXPECT_DOUBLE_EQ(u->GetGuard(), u->GetGuardMax());
            EXPECT_EQ(u->GetFatigue(), 0);
            EXPECT_EQ(u->GetAggression(), 50);
            EXPECT_DOUBLE_EQ(u->GetCurrentSpeed(), 1.0);
        }
    // Every kind 0..7 has a row for every civilisation; elephants only for 2 and 5.
    EXPECT_EQ(covered.size(), 8u * 8u + 2u);
}

// Repeats some values of the kind 4 row for civilisations 1 and 2 through the named constant,
// which ties the constant to that row; the table test above uses bare numbers.
TEST_F(UnitFigureTest, LightInfantryOfTheFirstCivilisation)
{
    const CUnit* u = MakeFigure(1, UNITKIND_LIGHT_INFANTRY, CPt2i(500, 500));
    EXPECT_EQ(u->GetMeleeReach(), 57);
    EXPECT_EQ(u->GetAttack(), 77);
    EXPECT_EQ(u->GetDefence(), 26);
    EXPECT_NEAR(u->GetGuardMax(), 8.667, 0.0005);
    EXPECT_DOUBLE_EQ(u->GetFlankArmour(), 0.6);
}

TEST_F(UnitFigureTest, AKindWithoutARowGetsZeroStatisticsAndABadCivilisationKeepsItsOwn)
{
    // An elephant of civilisation 1 has no row: zero statistics, launch speed 112.
    const CUnit* elephant = MakeFigure(1, UNITKIND_ELEPHANT, CPt2i(500, 500));
    // The zeros reach the figure itself: the missing row also replaces the hit points, unlike a
    // civilisation out of range, which leaves them at 200.
    EXPECT_EQ(elephant->GetHitPoints(), 0);
    EXPECT_EQ(elephant->GetAttack(), 0);
    EXPECT_DOUBLE_EQ(elephant->GetMaxSpeed(), 0.0);
    EXPECT_DOUBLE_EQ(elephant->GetFrontArmour(), 0.0);
    EXPECT_DOUBLE_EQ(elephant->GetMorale(), 0.0);
    EXPECT_EQ(elephant->GetLaunchSpeed(), 112);
    // 9 lies past the last kind, 8, so the lookup reports that there is no entry instead of
    // reading beyond the table.
    SUnitStats stats;
    EXPECT_EQ(UNITS_GetUnitStats(9, 3, &stats), UNITSTATS_NO_ENTRY);

    // A civilisation outside 1..8 leaves the figure's statistics as they were (200 hit points).
    for (int civ : {0, 9, -1})
    {
        // 0 and 9 are the nearest values outside the range 1..8, and -1 covers negative input.
        const CUnit* u = MakeFigure(civ, UNITKIND_HEAVY_INFANTRY, CPt2i(600, 600));
        EXPECT_EQ(u->GetHitPoints(), 200) << civ;
        // Several rows of the table also have 200 hit points, so that value alone proves little.
        // No row has an attack of 0, which is what shows that none was taken.
        EXPECT_EQ(u->GetAttack(), 0) << civ;
    }
}

// Samples the animation table. A range whose first frame is higher than its last, such as 28 to
// 23, is valid and is played downwards; 0 to 0 is a single still frame.
TEST_F(UnitFigureTest, AnimationRanges)
{
    const struct
    {
        int kind, civ;
        EAnimRange range;
        int first, last;
    } cases[] = {
        {0, 3, ANIM_DEATH, 31, 40},   {7, 7, ANIM_CHARGE, 11, 20},  {3, 1, ANIM_STRIKE3, 28, 23},
        {3, 4, ANIM_READY, 35, 44},   {3, 8, ANIM_STRIKE3, 30, 21}, {4, 6, ANIM_DEATH, 41, 50},
        {5, 1, ANIM_STRIKE3, 25, 31}, {5, 6, ANIM_RUN, 1, 10},      {5, 8, ANIM_READY, 31, 40},
        {6, 2, ANIM_STRIKE1, 11, 22}, {6, 2, ANIM_DEATH, 23, 32},   {8, 5, ANIM_WALK, 0, 9},
        {8, 2, ANIM_DEATH, 10, 19},   {2, 1, ANIM_IDLE, 0, 0},
    };
    for (const auto& c : cases)
    {
        SAnimRange ranges[ANIM_RANGE_COUNT];
        // Stops the test on a failed lookup, since the comparisons below would then judge ranges
        // that were not found.
        ASSERT_TRUE(UNITS_GetAnimationRanges(c.kind, c.civ, ranges));
        EXPECT_EQ(ranges[c.range].nFirst, c.first) << c.kind << "/" << c.civ << "/" << c.range;
        EXPECT_EQ(ranges[c.range].nLast, c.last) << c.kind << "/" << c.civ << "/" << c.range;
    }
    SAnimRange ranges[ANIM_RANGE_COUNT];
    // An unknown kind is reported by the return value, and the ranges then read as 0 rather than
    // holding leftovers.
    EXPECT_FALSE(UNITS_GetAnimationRanges(9, 1, ranges));
    EXPECT_EQ(ranges[ANIM_DEATH].nLast, 0);
    // The figure takes them from its kind and its army's civilisation.
    const CUnit* u = MakeFigure(2, UNITKIND_FOOT_CAPTAIN, CPt2i(500, 500));
    // Read through the figure, not the lookup function, to check that the figure was given the
    // ranges of its own kind and civilisation.
    EXPECT_EQ(u->GetAnimRange(ANIM_STRIKE1).nLast, 34);
    EXPECT_FLOAT_EQ(UNITS_GetDefaultSkillFactor(), 1.0f);
}

// ---- frame step --------------------------------------------------------------------------------------

TEST_F(UnitFigureTest, DecisionFramesFollowTheSlot)
{
    // A decision step clears the fighting pose, so the pose set before each frame shows whether the
    // figure decided.
    const struct
    {
        // With neither flag set, a figure decides when the frame modulo 20 equals its slot: slot 5
        // gives 5 and 25, while slot 23 is never matched because the remainder stays below 20.
        int slot;
        // With this flag the frame and the slot need only be both odd or both even, so slot 23
        // decides on every odd frame.
        bool thinkNow;
        // Near enemies the remainders modulo 5 are compared: 23 leaves 3, which gives frames 3, 8,
        // 13 and so on, and slot 2 gives 2, 7, 12.
        bool close;
        std::vector<int> frames; // decision frames among 1..40
    } cases[] = {
        {5, false, false, {5, 25}},
        {23, false, false, {}},
        {23, true, false, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39}},
        {23, false, true, {3, 8, 13, 18, 23, 28, 33, 38}},
        {2, false, true, {2, 7, 12, 17, 22, 27, 32, 37}},
    };
    for (const auto& c : cases)
    {
        CUnit* u = MakeFigure(1, UNITKIND_HEAVY_INFANTRY, CPt2i(1000, 1000));
        u->SetSlotIndex(c.slot);
        std::vector<int> decided;
        // Back to 0 for each case, so that the listed frame numbers do not depend on the case
        // before.
        m_Context.nBattleFrame = 0;
        for (int f = 1; f <= 40; ++f)
        {
            // Both flags are set again before each step, so they hold for all 40 frames whatever
            // the step itself does to them.
            u->SetThinkNow(c.thinkNow);
            u->SetCloseToEnemies(c.close);
            u->GetAction().SetFightingPose(true);
            m_Context.nBattleFrame = f;
            // The figure is stepped directly, not through the field, so the figures left over from
            // earlier cases do not act.
            u->Action();
            if (!u->GetAction().IsFightingPose())
                decided.push_back(f);
        }
        EXPECT_EQ(decided, c.frames) << "slot " << c.slot;
    }
}

TEST_F(UnitFigureTest, AFigureWhoseDivisionHasNotArrivedDoesNothing)
{
    CUnit* u = MakeFigure(1, UNITKIND_HEAVY_INFANTRY, CPt2i(1000, 1000));
    // Frame 500 lies far beyond the 20 frames run below, so the division is still on its way
    // throughout.
    u->GetDivision()->SetArrivalFrame(500);
    u->StartAction(0, CPt2i(1100, 1000), COrientation());
    // Without the wait this would make the figure decide every second frame and set off, so its
    // staying put is due to the arrival frame.
    u->SetThinkNow(true);
    u->SetBusyTimer(5);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(u->GetPosition(), CPt2i(1000, 1000));
    // The timer still at 5 shows that the step ended before it did anything with the timer, not
    // merely that the figure did not walk.
    EXPECT_EQ(u->GetBusyTimer(), 5);
}

// Not even the death step runs: a waiting figure struck to below 0 hit points (a division that never
// arrives may wait with its front on the field's edge) stays present and active, a target for archers,
// until its division arrives; then it dies.
TEST_F(UnitFigureTest, AWaitingFigureStruckDownDiesOnlyOnceItsDivisionArrives)
{
    CUnit* u = MakeFigure(1, UNITKIND_HEAVY_INFANTRY, CPt2i(1000, 1000));
    // -2 marks a division that does not arrive, however many frames pass; the change to -1 below
    // makes it count as arrived on the very next frame.
    u->GetDivision()->SetArrivalFrame(-2);
    u->StartAction(0, CPt2i(1000, 1000), COrientation());
    u->SetHitPoints(-160);
    for (int i = 0; i < 100; ++i)
        Frame();
    EXPECT_TRUE(u->IsPresent());
    EXPECT_TRUE(u->IsActive());
    u->GetDivision()->SetArrivalFrame(-1);
    // One frame is enough: the hit points have been below 0 all along, so the death step takes
    // effect the first time it is reached.
    Frame();
    EXPECT_FALSE(u->IsPresent());
}

// ---- walking, turning, steering --------------------------------------------------------------------

TEST_F(UnitFigureTest, ALoneFigureWalksToAPointTurningInSteps)
{
    // The figure is alone in the field, so it has slot 0 and nothing to steer round.
    CUnit* u = MakeFigure(1, UNITKIND_HEAVY_INFANTRY, CPt2i(1000, 1000));
    // South-east, then face west at the target.
    const CPt2i target(1150, 1150);
    // The first argument divides the circle and the second counts the parts, clockwise from north:
    // 12 of 16 is 12 x 22.5 = 270 degrees, west.
    u->StartAction(0, target, COrientation(16, 12));
    u->SetThinkNow(true);
    const uint32_t nDraws = Draws();
    float fLast = u->GetFacing().GetDegrees();
    int nFrames = 0;
    // The first decision comes on frame 2 (slot 0, think-now: frames of even parity).
    while (nFrames < 300 && (u->GetAction().IsMoving() || !WLIB_IsInRange(u->GetPosition(), target, 5)))
    {
        Frame();
        ++nFrames;
        const float fNow = u->GetFacing().GetDegrees();
        // Brings the difference into 0..360, so a turn across north counts as one step: from 22.5
        // to 0 gives 337.5, a step anticlockwise.
        const float fTurn = std::fmod(fNow - fLast + 360.0f, 360.0f);
        EXPECT_TRUE(fTurn == 0.0f || fTurn == 22.5f || fTurn == 337.5f)
            << "frame " << nFrames << ": " << fTurn;
        fLast = fNow;
        // The lower bound on speed is a rule for a figure under a move command, so it is not asked
        // of one that stands.
        if (u->GetAction().IsMoving())
        {
            EXPECT_GE(u->GetCurrentSpeed(), 1.0);
        }
        EXPECT_TRUE(m_Field.CheckGridInvariants().empty());
    }
    // Tells an arrival from a loop that merely ran out of frames.
    EXPECT_LT(nFrames, 300);
    EXPECT_TRUE(WLIB_IsInRange(u->GetPosition(), target, 5))
        << u->GetPosition().x << "," << u->GetPosition().y;
    EXPECT_FLOAT_EQ(u->GetFacing().GetDegrees(), 270.0f);
    // Nothing stood in the way: no steering drew.
    EXPECT_EQ(Draws(), nDraws);
    // 0.825 x 3 + 1 on flat ground.
    EXPECT_DOUBLE_EQ(u->GetCurrentSpeed(), 3.475);
}

// One call turns by a fixed 22.5 degrees towards the nearer side. From 0 to 200 the way back is
// 160 degrees, so the result is 337.5; at exactly 180 the turn goes clockwise. The step is not cut
// short at the goal: 350 to 10 ends at 12.5.
TEST_F(UnitFigureTest, TurningTakesTheShorterWay)
{
    const struct
    {
        float from, to, next;
    } cases[] = {{0, 90, 22.5f}, {0, 270, 337.5f}, {0, 180, 22.5f},
                 {90, 0, 67.5f}, {350, 10, 12.5f}, {0, 200, 337.5f}};
    for (const auto& c : cases)
    {
        CUnit* u = MakeFigure(1, UNITKIND_HEAVY_INFANTRY, CPt2i(2000, 2000));
        u->SetFacing(COrientation::FromDegrees(c.from));
        u->SetDesiredFacing(COrientation::FromDegrees(c.to));
        u->Turn(false);
        EXPECT_FLOAT_EQ(u->GetFacing().GetDegrees(), c.next) << c.from << " -> " << c.to;
    }
}

// Steer looks for a free direction towards the goal and stores the velocity for it, returning
// false if there is none. It draws one random number when the straight way is taken and none when
// it is free.
TEST_F(UnitFigureTest, SteeringDrawsOnceWhenTheWayAheadIsTaken)
{
    CUnit* u = MakeFigure(1, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    // Free ahead: no draw, the step points at the goal.
    uint32_t nDraws = Draws();
    EXPECT_TRUE(u->Steer(CPt2i(3000, 2800), 15.0));
    EXPECT_EQ(Draws(), nDraws);
    // North is towards smaller y, so the whole step of 15 appears as a negative y.
    EXPECT_NEAR(u->GetVelocity().y, -15.0, 1e-9);
    EXPECT_EQ(u->GetStepsSinceSteering(), 0);

    // A wall straight ahead (the path map's cells of 16 at y 2960 .. 2975, the figure's footprint at
    // y 2987 .. 2993 after a step of 15 straight on would meet it): one draw, and the figure turns off
    // by 45 degrees.
    u->SetPosition(CVector2d(3000, 2990), true);
    Block(CRect(2944, 2960, 3056, 2975));
    nDraws = Draws();
    EXPECT_TRUE(u->Steer(CPt2i(3000, 2800), 15.0));
    EXPECT_EQ(Draws(), nDraws + 1);
    // At 45 degrees each axis carries 15 / sqrt(2), about 10.607. The absolute value is taken
    // because turning off to either side is acceptable.
    EXPECT_NEAR(std::fabs(u->GetVelocity().x), 15.0 / std::sqrt(2.0), 1e-6);

    // Walled in on every side: no way, velocity (0, 0), still one draw.
    Block(CRect(2944, 2944, 3056, 3056));
    nDraws = Draws();
    // The draw still happens when no direction turns out to be free, so the number of draws
    // depends on the way ahead alone and not on whether the search succeeds.
    EXPECT_FALSE(u->Steer(CPt2i(3000, 2800), 15.0));
    EXPECT_EQ(Draws(), nDraws + 1);
    EXPECT_EQ(u->GetVelocity().x, 0.0);
    EXPECT_EQ(u->GetVelocity().y, 0.0);
}

// Turning on the spot costs a rider two draws and may shift him by up to 3 on each axis, while a
// man on foot draws nothing and keeps his place.
TEST_F(UnitFigureTest, AMountedFigureJostlesWhenTurningOnTheSpot)
{
    CUnit* rider = MakeFigure(1, UNITKIND_CAVALRY, CPt2i(3500, 3500));
    CUnit* foot = MakeFigure(1, UNITKIND_HEAVY_INFANTRY, CPt2i(3600, 3500));
    for (CUnit* u : {rider, foot})
    {
        u->SetDesiredFacing(COrientation(4, 1));
        const uint32_t nDraws = Draws();
        u->Turn(true);
        EXPECT_FLOAT_EQ(u->GetFacing().GetDegrees(), 22.5f);
        // The expected number of draws is part of the contract: a draw for foot figures would
        // change the random sequence for everything that follows.
        EXPECT_EQ(Draws(), nDraws + (u == rider ? 2u : 0u));
    }
    EXPECT_LE(std::abs(rider->GetPosition().x - 3500), 3);
    EXPECT_LE(std::abs(rider->GetPosition().y - 3500), 3);
    EXPECT_EQ(foot->GetPosition(), CPt2i(3600, 3500));
    // The jostle moves the rider, so the grid has to be checked for still holding him in the right
    // cells.
    EXPECT_TRUE(m_Field.CheckGridInvariants().empty());
}

TEST_F(UnitFigureTest, AWalledInFigureStaysAndCountsItselfBlocked)
{
    CUnit* u = MakeFigure(1, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    Block(CRect(2944, 2944, 3056, 3056));
    u->StartAction(0, CPt2i(3000, 2800), COrientation());
    // The move command is given directly, so the figure tries a step on the very next frame; with
    // slot 0 and no think-now flag its own first decision would wait until frame 20.
    u->StartMove(1, 10, 0, CPt2i(3000, 2800), false);
    Frame();
    EXPECT_EQ(u->GetBlockedCounter(), 1);
    // Together with the frame above this makes 21 attempts, enough to pass the limit of 15 at
    // which the figure plans its way again.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(u->GetPosition(), CPt2i(3000, 3000));
    EXPECT_EQ(u->GetVelocity().x, 0.0);
    EXPECT_EQ(u->GetVelocity().y, 0.0);
    // Blocked more than 15 times, it planned its way again, found none, and now stands where it is
    // (its action's target point is its own position) and asks to plan again.
    EXPECT_GE(u->GetReplanCounter(), 1);
    EXPECT_TRUE(u->NeedsReplan());
    EXPECT_EQ(u->GetAction().GetTarget(), CPt2i(3000, 3000));
}

// TryMoveTo either moves the figure and clears the count of refused steps, or leaves it in place
// and raises the counters. The last argument forces the step past the obstacle check.
TEST_F(UnitFigureTest, AStepOntoAnObstacleIsRefused)
{
    CUnit* u = MakeFigure(1, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    // Path-map cells of 16: the row y 2976 .. 2991 is blocked.
    Block(CRect(3000, 2980, 3100, 2990));
    EXPECT_FALSE(u->TryMoveTo(CVector2d(3000, 2985), false));
    EXPECT_EQ(u->GetPosition(), CPt2i(3000, 3000));
    EXPECT_EQ(u->GetBlockedCounter(), 1);
    EXPECT_EQ(u->GetRefusedSteps(), 1);
    // A refused step puts this counter at 1000, far from the 0 that a call of Steer leaves behind.
    EXPECT_EQ(u->GetStepsSinceSteering(), 1000);
    // The footprint reaches 3 to the north and south, so at y 2996 it covers 2993 .. 2999 and just
    // clears the blocked row, which ends at 2991.
    EXPECT_TRUE(u->TryMoveTo(CVector2d(3000, 2996), false));
    EXPECT_EQ(u->GetRefusedSteps(), 0);
    EXPECT_TRUE(m_Field.CheckGridInvariants().empty());
    // Forced, the step is taken.
    EXPECT_TRUE(u->TryMoveTo(CVector2d(3000, 2985), true));
    EXPECT_EQ(u->GetPosition(), CPt2i(3000, 2985));
}

TEST_F(UnitFigureTest, AFigureSteersRoundAPostToItsTarget)
{
    CUnit* u = MakeFigure(1, UNITKIND_HEAVY_INFANTRY, CPt2i(4000, 4200));
    // A post (two path-map cells, 32 x 16) in the way north.
    Block(CRect(3990, 4096, 4010, 4111));
    // The target lies due north beyond the post, so the straight line runs through the blocked
    // cells and the figure has to leave it.
    const CPt2i target(4000, 3950);
    u->StartAction(0, target, COrientation());
    u->SetThinkNow(true);
    const uint32_t nDraws = Draws();
    for (int i = 0; i < 600 && !(WLIB_IsInRange(u->GetPosition(), target, 5) && !u->GetAction().IsMoving());
         ++i)
    {
        Frame();
        // Checked on each frame and not just at the end, since a figure could cut through the post
        // and still arrive.
        ASSERT_EQ(BATTLE_CheckFigureInvariants(m_Field), "") << "frame " << i;
    }
    EXPECT_TRUE(WLIB_IsInRange(u->GetPosition(), target, 5))
        << u->GetPosition().x << "," << u->GetPosition().y;
    // Steering draws only when the way ahead is taken, so a draw proves that the figure met the
    // post and did not miss it by chance.
    EXPECT_GT(Draws(), nDraws);
}

// The wanted speed is the factor times the top speed plus 1, reduced by fatigue and kept at 1 or
// more. A rise is limited to 1.5 per call, while a drop is immediate.
TEST_F(UnitFigureTest, SpeedNeverDropsBelowOne)
{
    const struct
    {
        double factor;
        double start;
        int fatigue;
        double expected;
    } cases[] = {
        {0.0, 1.0, 0, 1.0},       // 0 + 1 on flat ground, at least 1
        {0.825, 1.0, 0, 2.5},     // 3.475, but at most 1.5 more than now
        {0.825, 3.0, 0, 3.475},   // reached
        {1.3, 3.0, 8000, 2.45},   // (3.9 + 1) x 4000 / 8000; lower speeds are taken at once
        {0.0, 3.475, 10000, 1.0}, // the dying figure's speed
    };
    for (const auto& c : cases)
    {
        CUnit* u = MakeFigure(1, UNITKIND_HEAVY_INFANTRY, CPt2i(2000, 2000));
        // The present speed and the fatigue both enter the result, so they have to be in place
        // before the target is set.
        u->SetCurrentSpeed(c.start);
        u->SetFatigue(c.fatigue);
        u->SetSpeedTarget(c.factor);
        EXPECT_DOUBLE_EQ(u->GetCurrentSpeed(), c.expected) << c.factor << " from " << c.start;
    }
}

// A leader with men takes the men's top speed as his base instead of his own: 1.0 x 3 + 1 = 4,
// against 7.2 + 1 = 8.2 when he is alone.
TEST_F(UnitFigureTest, ALeaderKeepsPaceWithHisMen)
{
    CArmy* pArmy = NewArmy(0);
    pArmy->SetCivilization(1);
    CUnit* leader = AddUnit(pArmy, 1, 0, UNITKIND_DIVISION_GENERAL, CPt2i(500, 500)); // 7.2
    AddUnit(pArmy, 1, 0, UNITKIND_HEAVY_INFANTRY, CPt2i(520, 500));                   // 3
    Register(pArmy);
    // Starting above both expected speeds avoids the limit of 1.5 on a rise; a lower speed is
    // reached in one call.
    leader->SetCurrentSpeed(10.0);
    leader->SetSpeedTarget(1.0);
    EXPECT_DOUBLE_EQ(leader->GetCurrentSpeed(), 4.0);
    // Alone, he uses his own.
    CUnit* alone = MakeFigure(1, UNITKIND_DIVISION_GENERAL, CPt2i(700, 500));
    alone->SetCurrentSpeed(10.0);
    alone->SetSpeedTarget(1.0);
    EXPECT_DOUBLE_EQ(alone->GetCurrentSpeed(), 8.2);
}

// Inside the range the frame moves one step towards the last, in whichever direction that lies,
// and from the last it goes back to the first. A frame outside the range, such as 44 in 1..10 or
// 30 in 28..23, restarts at the first.
TEST_F(UnitFigureTest, AnimationFramesStepUpAndDown)
{
    const struct
    {
        int first, last, frame, next;
    } cases[] = {{1, 10, 1, 2},    {1, 10, 9, 10},   {1, 10, 10, 1},   {1, 10, 0, 1},    {1, 10, 44, 1},
                 {28, 23, 28, 27}, {28, 23, 24, 23}, {28, 23, 23, 28}, {28, 23, 30, 28}, {0, 0, 5, 0}};
    CUnit* u = MakeFigure(1, UNITKIND_LIGHT_INFANTRY, CPt2i(500, 500));
    for (const auto& c : cases)
    {
        u->SetAnimFrame(c.frame);
        u->StepAnimFrame(static_cast<int8_t>(c.first), static_cast<int8_t>(c.last));
        EXPECT_EQ(u->GetAnimFrame(), c.next) << c.first << ".." << c.last << " at " << c.frame;
    }
}

// ---- death ---------------------------------------------------------------------------------------------

TEST_F(UnitFigureTest, ADyingFigureDrawsOnceAndLeavesTheFieldAtItsLastFrame)
{
    CArmy* pArmy = NewArmy(0);
    pArmy->SetCivilization(1);
    CPerson general;
    // The general begins alive, with status 0 and in army 7, so that each of the three values
    // visibly changes when he dies.
    general.SetAliveFlag(1);
    general.m_nStatus = 0;
    general.m_nWorldArmyId = 7;
    // The first figure of battalion 0 is the one whose death counts as the general's own.
    CUnit* leader = AddUnit(pArmy, 2, 0, UNITKIND_DIVISION_GENERAL, CPt2i(500, 500));
    leader->GetDivision()->SetGeneral(&general);
    Register(pArmy);
    // Exactly 0 hit points already counts as dead; the value need not be negative.
    leader->SetHitPoints(0);
    const uint32_t nDraws = Draws();
    int nFrames = 0;
    while (leader->IsActive() && nFrames < 100)
    {
        Frame();
        ++nFrames;
        // The figure stops being present on the first frame of dying, yet stays active until its
        // animation has ended. The two flags therefore part ways for ten frames.
        EXPECT_FALSE(leader->IsPresent());
    }
    // The one draw belongs to the start of the death, not to each of its frames.
    EXPECT_EQ(Draws(), nDraws + 1);
    // The death range 31..40 is played in ten frames; the frame after, the death step finds the last
    // frame.
    EXPECT_EQ(nFrames, 11);
    EXPECT_EQ(leader->GetAnimFrame(), 40);
    EXPECT_TRUE(leader->IsGone());
    // The fallen figure lies in one of eight directions, whereas a walking one turns in steps of
    // 22.5 degrees.
    EXPECT_FLOAT_EQ(std::fmod(leader->GetFacing().GetDegrees(), 45.0f), 0.0f);
    EXPECT_FALSE(leader->IsInCells());
    EXPECT_TRUE(m_Field.CheckGridInvariants().empty());
    EXPECT_EQ(general.GetAliveFlag(), 0);
    EXPECT_EQ(general.m_nStatus, -1);
    EXPECT_EQ(general.m_nWorldArmyId, -1);
    // Inactive, it draws nothing more.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(Draws(), nDraws + 1);
}

// The general is identified by being the first figure of battalion 0. Holding slot 0 is not
// enough, because slots are renumbered and the second battalion's leader has slot 0 as well.
TEST_F(UnitFigureTest, OnlyTheGeneralsOwnDeathMarksHimDead)
{
    const struct
    {
        int battalion;
        int index;
        int slot;
        bool generalDies;
    } cases[] = {
        {0, 0, 0, true},  // the general himself
        {0, 3, 0, false}, // a soldier renumbered into slot 0
        {1, 0, 0, false}, // the leader of the second battalion
    };
    for (const auto& c : cases)
    {
        CArmy* pArmy = NewArmy(0);
        pArmy->SetCivilization(1);
        CPerson general;
        general.SetAliveFlag(1);
        general.m_nStatus = 0;
        CUnit* u = nullptr;
        // Leaves u at the last figure added: index 3 builds a captain and three soldiers, and the
        // third soldier is the one to die.
        for (int i = 0; i <= c.index; ++i)
            u = AddUnit(pArmy, 1, c.battalion, i == 0 ? UNITKIND_FOOT_CAPTAIN : UNITKIND_HEAVY_INFANTRY,
                        CPt2i(100 + 20 * i, 300 + 100 * c.battalion));
        u->GetDivision()->SetGeneral(&general);
        Register(pArmy);
        // Gives the soldier of the second case the same slot as the general, so that a check by
        // slot alone would wrongly mark the general dead.
        u->SetSlotIndex(c.slot);
        u->SetHitPoints(-5);
        // Called directly, so the outcome does not hang on the frame step or on when the division
        // arrives.
        u->Die();
        // Compares in both directions: the general must be marked dead in the first case and left
        // untouched in the others.
        EXPECT_EQ(general.GetAliveFlag() == 0, c.generalDies) << c.battalion << "/" << c.index;
        EXPECT_EQ(general.m_nStatus == -1, c.generalDies) << c.battalion << "/" << c.index;
        // The general is a local of this pass while the division keeps his address, so the field
        // is emptied before the next pass and then set up afresh.
        m_Field.Clear();
        m_Field.InitOpenField();
    }
}

// ---- the walk scenario ---------------------------------------------------------------------------------

// Every active figure has no move command left and has arrived: it stands within its speed's reach
// (plus its body radius) of its slot and faces as its action asks.
bool AllArrived(const CBattlefield& field)
{
    // Dead, inactive figures are passed over, and a field without units counts as arrived; callers
    // should therefore know that the field is filled.
    for (const CUnit* u : field.GetUnits())
        if (u->IsActive() &&
            (u->GetAction().IsMoving() || !u->HasArrived() ||
             u->GetFacing().Differs(u->GetAction().GetFacing()) ||
             !u->IsWithinReach(u->GetAction().GetTarget(), WLIB_Trunc(u->GetCurrentSpeed()), true)))
            return false;
    return true;
}

TEST(WalkScenarioTest, TwentyFiguresReachTheirSlotsKeepingTheInvariants)
{
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_WALK, 1, strError), BATTLE_RUNNER_DONE) << strError;
    const CBattlefield& field = runner.GetSession().GetBattlefield();
    // Has to come before the loop, since AllArrived is true for an empty field and the test would
    // then prove nothing about walking.
    ASSERT_EQ(field.GetUnits().GetSize(), 20);
    int nFrame = 0;
    // Arrival is tested before each frame, so nFrame ends as the number of frames played; 400
    // leaves ample room over the roughly 86 that the distance needs.
    for (; nFrame < 400 && !AllArrived(field); ++nFrame)
    {
        SBattleFrameReport report;
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
    }
    EXPECT_TRUE(AllArrived(field)) << "after " << nFrame << " frames";
    EXPECT_GT(nFrame, 80); // 300 to walk at 3.475 a frame
    for (const CUnit* u : field.GetUnits())
        EXPECT_FLOAT_EQ(u->GetFacing().GetDegrees(), 0.0f);
    // Slots of the first and last figures: reversed.
    EXPECT_EQ(field.GetUnits().GetAt(0)->GetAction().GetTarget(), BATTLE_GetWalkSlot(19, 20));
    EXPECT_EQ(field.GetUnits().GetAt(19)->GetAction().GetTarget(), CPt2i(4440, 4370));
}

TEST(WalkScenarioTest, TwoRunsAgreeFrameByFrameAndAnotherSeedDiffers)
{
    // The first two runs share seed 7 and the third has seed 8.
    CBattleRunner a, b, c;
    std::string strError;
    ASSERT_EQ(a.SetUp(CBattleRunner::SCENARIO_WALK, 7, strError), BATTLE_RUNNER_DONE);
    ASSERT_EQ(b.SetUp(CBattleRunner::SCENARIO_WALK, 7, strError), BATTLE_RUNNER_DONE);
    ASSERT_EQ(c.SetUp(CBattleRunner::SCENARIO_WALK, 8, strError), BATTLE_RUNNER_DONE);
    bool bDiffered = false;
    for (int i = 0; i < 200; ++i)
    {
        SBattleFrameReport ra, rb, rc;
        ASSERT_TRUE(a.RunFrame(ra, strError)) << strError;
        ASSERT_TRUE(b.RunFrame(rb, strError)) << strError;
        ASSERT_TRUE(c.RunFrame(rc, strError)) << strError;
        // The full report text is compared, so a mismatch shows which values parted and not just
        // that a hash differs.
        ASSERT_EQ(ra.ToString(), rb.ToString());
        // A single differing frame among the 200 is enough; the runs with different seeds may
        // agree on some frames.
        bDiffered = bDiffered || ra.nHash != rc.nHash;
    }
    EXPECT_TRUE(bDiffered);
}

TEST(WalkScenarioTest, AMarchCopiedOntoAnotherRunGoesOnAlike)
{
    // Figures copied in the middle of their march (move commands, velocities, steering counters) walk
    // on exactly as the original.
    CBattleRunner a, b;
    std::string strError;
    ASSERT_EQ(a.SetUp(CBattleRunner::SCENARIO_WALK, 1, strError), BATTLE_RUNNER_DONE);
    // A different seed gives the second run a state of its own, so the copy has something to
    // overwrite.
    ASSERT_EQ(b.SetUp(CBattleRunner::SCENARIO_WALK, 2, strError), BATTLE_RUNNER_DONE);
    CBattleSession& sa = a.GetSession();
    CBattleSession& sb = b.GetSession();
    // After 60 frames the figures are still marching, since 300 at 3.475 a frame takes about 86.
    for (int i = 0; i < 60; ++i)
    {
        sa.RunFrame();
        sb.RunFrame();
    }
    ASSERT_TRUE(sb.CopyStateFrom(sa));
    // Equality right after the copy covers what the hash sees. The frames that follow catch state
    // outside the hash, which would make the two runs drift apart.
    ASSERT_EQ(sb.Hash(), sa.Hash());
    for (int i = 0; i < 150; ++i)
    {
        sa.RunFrame();
        sb.RunFrame();
        ASSERT_EQ(sb.Hash(), sa.Hash()) << "frame " << sa.GetBattleFrame();
    }
}

TEST(WalkScenarioTest, TheFigureChecksNameWhatBroke)
{
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_WALK, 1, strError), BATTLE_RUNNER_DONE);
    SBattleFrameReport report;
    // A few frames have to pass before the figures decide and receive their move commands.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
    CBattlefield& field = runner.GetSession().GetBattlefield();
    CUnit* u = field.GetUnits().GetAt(2);
    // The speed rule applies to moving figures, so a standing one would not trigger the message
    // expected below.
    ASSERT_TRUE(u->GetAction().IsMoving());
    // Shows that the runner finds nothing wrong beforehand, so each message below comes from the
    // damage done just before it.
    EXPECT_EQ(runner.CheckInvariants(), "");
    // Writes the speed directly; SetSpeedTarget would have kept it at 1 or above.
    u->SetCurrentSpeed(0.5);
    EXPECT_EQ(runner.CheckInvariants(), "figures: figure speed below 1 while moving");
    // Repairs the first damage, so that the next check can report the obstacle alone.
    u->SetCurrentSpeed(1.0);
    // The footprint is relative to the figure, so the position is added to get the world
    // rectangle. Blocking the cells beneath a standing figure creates a state that a refused step
    // would normally prevent.
    field.GetInfo().m_UnitPathMap.FillRect(u->GetFootprint() + u->GetPosition(), 255, false);
    EXPECT_EQ(runner.CheckInvariants(), "figures: figure on an obstacle");
}

} // namespace
