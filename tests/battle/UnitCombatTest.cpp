// Figure combat and actions: the fighting values as tables (posture, block, hit, stay, disengage, charge
// impact), the attacker cap, blows and their draw counts, the leader's escape and the kill credit, the
// order intake and path planning, a few action handlers, and the melee scenario.

#include "support/BattleWorldKit.h"

#include "battle/BattleRunner.h"
#include "battle/MeleeScenario.h"
#include "people/Person.h"

#include <cstdio>
#include <string>

namespace
{

// Checks the chances, damage, morale changes and actions of fighting figures against fixed values,
// in a small world of two hostile armies. Each test of the fixture places its figures first and
// then calls Register; after that it writes the inputs straight into figure, action or division
// and asks for a result. The tables reuse the same figures from row to row, so each row sets again
// the state it varies. Where chance plays a part, the tests compare Draws() before and after a
// call, because one draw more or less shifts the random results that follow. The last part leaves
// the fixture and runs a whole seeded battle twice through CBattleRunner.
class UnitCombatTest : public BattleWorldTest
{
protected:
    UnitCombatTest()
    {
        m_pA = NewArmy(0);
        m_pB = NewArmy(1);
        for (CArmy* p : {m_pA, m_pB})
        {
            p->SetCivilization(1);
            p->SetRelation(p->GetArmyId(), CArmy::RELATION_ALLIED);
            // The army ids are 0 and 1, so 1 - id names the opponent: army 0 gets 1 as its enemy,
            // army 1 gets 0.
            p->SetRelation(1 - p->GetArmyId(), CArmy::RELATION_ENEMY);
        }
    }
    // Both armies enter the field (their figures take their cells).
    void Register()
    {
        m_Field.AddArmy(m_pA);
        m_Field.AddArmy(m_pB);
    }
    // A soldier of kind nKind at the position, after a foot captain leading its battalion.
    CUnit* Soldier(CArmy* pArmy, int nKind, const CPt2i& pos)
    {
        // The captain stands 400 away along y, so that he stays out of the short distances (20 to
        // 200) at which the tests set figures against each other.
        AddUnit(pArmy, 1, 1, UNITKIND_FOOT_CAPTAIN, pos + CPt2i(0, 400));
        return AddUnit(pArmy, 1, 1, nKind, pos);
    }

    CArmy* m_pA = nullptr;
    CArmy* m_pB = nullptr;
};

// ---- fighting values ---------------------------------------------------------------------------------

TEST_F(UnitCombatTest, PostureFactorByActionAndDivisionOrder)
{
    CUnit* u = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    Register();
    // The skill is read from the figure, so the row for type 4 checks the relation (skill x 0.05)
    // and does not depend on the skill this kind is given.
    const double dSkill = u->GetSkill();
    const struct
    {
        int type, order;
        double factor;
    } cases[] = {
        {-1, 0, 0.5}, {0, 1, 0.45},    {7, 128, 1.375}, {12, 16, 0.475},       {2, 4096, 0.65},
        {9, 0, 0.5},  {11, 512, 1.25}, {3, 2, 1.075},   {4, 0, dSkill * 0.05}, {15, 64, 0.25},
    };
    for (const auto& c : cases)
    {
        // The factor depends on the figure's own action type and on the order type of its
        // division, which is shared state. Both are written in each row, so no row inherits a
        // value from the one before.
        u->GetAction().SetType(c.type);
        u->GetDivision()->SetOrderType(c.order);
        EXPECT_DOUBLE_EQ(u->GetPostureFactor(), c.factor) << c.type << "/" << c.order;
    }
}

TEST_F(UnitCombatTest, EffectivenessFromFatigueAndMorale)
{
    CUnit* u = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    Register();
    // The first two rows differ in morale alone: three times the morale lifts the result from
    // about 1.05 to 1.44, far less than threefold. The last rows combine high fatigue with low
    // morale.
    const struct
    {
        int fatigue;
        double morale, effectiveness;
    } cases[] = {
        {0, 1000, 1.0504805449646415},   {0, 3000, 1.4416122394550737},     {5000, 2000, 1.0715503870644016},
        {9000, 500, 0.3534422625797019}, {10000, 100, 0.12929012488325356},
    };
    for (const auto& c : cases)
    {
        u->SetFatigue(c.fatigue);
        u->SetMorale(c.morale);
        // The effectiveness is a stored value. GetEffectiveness would not reflect the new fatigue
        // and morale without this call, so it has to come after both setters.
        u->UpdateEffectiveness();
        EXPECT_NEAR(u->GetEffectiveness(), c.effectiveness, 1e-12) << c.fatigue << "/" << c.morale;
    }
}

TEST_F(UnitCombatTest, BusyByActionAndOrder)
{
    CUnit* u = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    Register();
    // Arrival frees a figure only for some pairs: type 11 on order 1 is busy until it arrives,
    // while type 11 on order 2 or 12, and types 2, 7 and 12 on order 0, stay busy even with the
    // arrived flag set.
    const struct
    {
        int type, order;
        bool arrived, busy;
    } cases[] = {
        {0, 0, false, false}, {1, 1, false, true},  {1, 0, true, false},  {2, 0, true, true},
        {7, 0, true, true},   {12, 0, true, true},  {11, 12, true, true}, {11, 2, true, true},
        {11, 1, false, true}, {11, 1, true, false}, {3, 3, false, false},
    };
    for (const auto& c : cases)
    {
        // StartAction records the order and also starts an action of its own, so the type and the
        // arrived flag under test are written after it. The other way round the row's type would
        // be lost.
        u->StartAction(c.order, u->GetPosition(), COrientation());
        u->GetAction().SetType(c.type);
        u->SetArrived(c.arrived);
        EXPECT_EQ(u->IsBusy(), c.busy) << c.type << "/" << c.order << "/" << c.arrived;
    }
    // Type 0 on order 0 is not busy in the first row of the table, so a true result here comes
    // from the running timer alone.
    u->StartAction(0, u->GetPosition(), COrientation());
    u->SetBusyTimer(3);
    EXPECT_TRUE(u->IsBusy());
}

TEST_F(UnitCombatTest, BlockChanceByActionAndDivisionOrderNeverAbove95)
{
    CUnit* u = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    Register();
    // The last three rows change only the effectiveness. Halving it takes 81 down to 49, not to
    // half, and doubling it runs into the upper limit of 95.
    const struct
    {
        int type, order;
        double effectiveness;
        int chance;
    } cases[] = {
        {-1, 0, 1.0, 22},  {0, 0, 1.0, 2},    {11, 1, 1.0, 41},  {7, 2, 1.0, 31},
        {3, 128, 1.0, 81}, {3, 128, 0.5, 49}, {3, 128, 2.0, 95},
    };
    for (const auto& c : cases)
    {
        u->GetAction().SetType(c.type);
        u->GetDivision()->SetOrderType(c.order);
        // Written directly, this replaces the value UpdateEffectiveness would compute. Calling
        // that function between here and the check would undo the row's input.
        u->SetEffectiveness(c.effectiveness);
        EXPECT_EQ(u->GetBlockChance(), c.chance) << c.type << "/" << c.order << "/" << c.effectiveness;
    }
}

TEST_F(UnitCombatTest, HitChanceByKindAndOrdersClampedTo1To95)
{
    CUnit* heavy = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    CUnit* lightSoldier = AddUnit(m_pA, 3, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(3600, 3000));
    CUnit* target = Soldier(m_pB, UNITKIND_LIGHT_INFANTRY, CPt2i(3000, 3100));
    CUnit* archer = AddUnit(m_pB, 2, 0, UNITKIND_ARCHER, CPt2i(3300, 3100));
    Register();
    // The first and last rows are the same blow with different pressure on the striker: 20 with
    // almost none, and the lower limit of 1 at full pressure. The two rows with victim order 16
    // differ only in the victim's action: type 7 holds the chance at 34, type 0 lets it rise to
    // the upper limit of 95.
    const struct
    {
        CUnit* striker;
        int order;
        CUnit* victim;
        int victimOrder, victimType;
        double pressure;
        int chance;
    } cases[] = {
        {heavy, 2, target, 0, 0, 0.0001, 20},
        {heavy, 0, target, 0, 0, 0.0001, 8},
        {lightSoldier, 1, target, 0, 0, 0.0001, 15},
        {heavy, 2, archer, 0, 0, 0.0001, 95},
        {heavy, 1, target, 16, 7, 0.0001, 34},
        {heavy, 1, target, 16, 0, 0.0001, 95},
        {heavy, 2, target, 0, 0, 1.0, 1},
    };
    for (const auto& c : cases)
    {
        // The division order counts on both sides, the striker's and the victim's, but the action
        // type is varied only for the victim and the pressure only for the striker.
        c.striker->GetDivision()->SetOrderType(c.order);
        c.victim->GetDivision()->SetOrderType(c.victimOrder);
        c.victim->GetAction().SetType(c.victimType);
        c.striker->SetPressure(c.pressure);
        EXPECT_EQ(c.striker->GetHitChance(c.victim), c.chance) << c.order << "/" << c.victimOrder;
    }
}

TEST_F(UnitCombatTest, StayChanceTable)
{
    CUnit* u = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    CUnit* leader = AddUnit(m_pA, 2, 0, UNITKIND_FOOT_CAPTAIN, CPt2i(3300, 3000));
    CUnit* attacker = Soldier(m_pB, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3030));
    Register();
    struct SCase
    {
        CUnit* unit;
        int type, order, divisionOrder, attackerOrder;
        bool arrived, lost;
        int stay;
    };
    // Some states settle the result by themselves: type 5, a lost figure or order 5 give 100, and
    // having arrived gives 0. The leader row and the one after it share all inputs but the figure,
    // 100 against 95. In the last rows the attacker's division order 128 takes 20 off (89 to 69),
    // while the figure's own division order 1 brings it to 100.
    const SCase cases[] = {
        {u, 5, 0, 0, 0, false, false, 100},
        {u, 7, 0, 0, 0, false, true, 100},
        {u, 7, 5, 0, 0, false, false, 100},
        {u, 7, 0, 0, 0, true, false, 0},
        {u, 14, 0, 0, 0, false, false, 23},
        {u, 16, 0, 0, 0, false, false, 40},
        {leader, 7, 0, 64, 0, false, false, 100},
        {u, 7, 0, 64, 0, false, false, 95},
        {u, 7, 0, 16, 0, false, false, 80},
        {u, 4, 0, 16, 0, false, false, 95},
        // The attacker stands outside the order's reach (the order's target is the figure's own place).
        {u, 7, 1, 0, 0, false, false, 89},
        {u, 7, 1, 0, 128, false, false, 69},
        {u, 7, 1, 1, 0, false, false, 100},
    };
    for (const SCase& c : cases)
    {
        // The order comes from StartAction and the type from SetType, so the two can differ: a row
        // such as type 7 on order 1 needs the type written second.
        c.unit->StartAction(c.order, c.unit->GetPosition(), COrientation());
        c.unit->GetAction().SetType(c.type);
        c.unit->SetArrived(c.arrived);
        c.unit->SetLost(c.lost);
        c.unit->GetDivision()->SetOrderType(c.divisionOrder);
        // The result also depends on the opponent's division, so this is reset in each row too;
        // otherwise the 128 of one row would leak into the next.
        attacker->GetDivision()->SetOrderType(c.attackerOrder);
        EXPECT_EQ(c.unit->GetStayChance(attacker), c.stay)
            << c.type << "/" << c.order << "/" << c.divisionOrder << "/" << c.attackerOrder;
    }
}

TEST_F(UnitCombatTest, DisengageChance)
{
    CUnit* u = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    CUnit* near = Soldier(m_pB, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3020));
    Register();
    // Unlike the tables, this test builds up its state: each check keeps the frame, order and
    // flags set before it, so the steps cannot be reordered freely.
    EXPECT_EQ(u->GetDisengageChance(), 100); // no target
    m_Context.nBattleFrame = 100;
    u->StartAction(7, u->GetPosition(), COrientation());
    // The two flags ask for the melee list and for the check of the attacker limit. The frame
    // passed here is the start from which the waiting time is counted.
    ASSERT_TRUE(u->GetAction().SetAttackTarget(u, near, true, true, m_Context.nBattleFrame));
    EXPECT_EQ(u->GetDisengageChance(), 0); // set 0 frames ago
    // 159 - 100 = 59 frames after the target was set there is still no chance; at 160, with 60
    // frames gone, the waiting time is over.
    m_Context.nBattleFrame = 159;
    EXPECT_EQ(u->GetDisengageChance(), 0);
    m_Context.nBattleFrame = 160;
    EXPECT_EQ(u->GetDisengageChance(), 10);
    u->GetDivision()->SetOrderType(64);
    EXPECT_EQ(u->GetDisengageChance(), 25);
    u->SetArrived(true);
    EXPECT_EQ(u->GetDisengageChance(), 1);
    // The distance becomes exactly the melee reach, and that already counts as out of reach. The
    // result jumps to 100 although the arrived flag, which gave 1 just before, is still set.
    near->SetPosition(CVector2d(3000, 3000 + u->GetMeleeReach()), true);
    EXPECT_EQ(u->GetDisengageChance(), 100); // out of reach
}

TEST_F(UnitCombatTest, ChargeImpactByAngleAndTarget)
{
    CUnit* rider = AddUnit(m_pA, 2, 0, UNITKIND_MOUNTED_CAPTAIN, CPt2i(3000, 3000));
    CUnit* heavy = Soldier(m_pB, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3100));
    CUnit* archer = AddUnit(m_pB, 2, 0, UNITKIND_FOOT_CAPTAIN, CPt2i(3300, 3100));
    CUnit* bowman = AddUnit(m_pB, 2, 0, UNITKIND_ARCHER, CPt2i(3320, 3100));
    CUnit* light = Soldier(m_pB, UNITKIND_LIGHT_INFANTRY, CPt2i(3600, 3100));
    Register();
    (void)archer;
    // Momentum = speed x mass: velocities chosen for momentum 1000 (and 6000) exactly enough.
    auto setMomentum = [](CUnit* p, double m) { p->SetVelocity(CVector2d(0.0, m / p->GetMass())); };
    // The product is cut to a whole number before the factor of the target's kind is applied: 1000
    // x 0.0175 = 17.5 becomes 17, and 17 x 3 = 51 for the archer, where 17.5 x 3 would give 52.
    // The heavy infantry's 17 x 1.2 = 20.4 is cut again to 20. Only the chance is limited to 0 to
    // 90; the damage may go beyond it or below 0.
    const struct
    {
        CUnit* target;
        double mine, theirs;
        int myFacing16, theirFacing16;
        int chance, damage;
    } cases[] = {
        {heavy, 1000, 0, 8, 0, 20, 20},    // head on: (M + P) x 0.0175 = 17, heavy infantry x 1.2
        {heavy, 1000, 0, 4, 0, 20, 20},    // from the side: M x 0.0175
        {heavy, 1000, 0, 0, 0, 6, 6},      // from behind at a standing spearman: 5, x 1.2
        {bowman, 1000, 0, 8, 0, 51, 51},   // archers x 3
        {light, 1000, 1000, 2, 0, 12, 12}, // (M - 0.3 P) x 0.0175
        {light, 6100, 0, 8, 0, 90, 106},   // the chance stops at 90
        {light, 0, 1010, 0, 0, 0, -20},    // (M - P) x 0.02 below 0: no chance
    };
    for (const auto& c : cases)
    {
        // The velocity points along y in all rows, so the angle of the impact is varied through
        // the two facings alone: 8 against 0 is a half turn, 4 a quarter turn, 0 the same
        // direction.
        setMomentum(rider, c.mine);
        setMomentum(c.target, c.theirs);
        rider->SetFacing(COrientation(16, c.myFacing16));
        c.target->SetFacing(COrientation(16, c.theirFacing16));
        int nDamage = 0;
        EXPECT_EQ(rider->GetChargeImpact(c.target, &nDamage), c.chance) << c.mine << "/" << c.myFacing16;
        EXPECT_EQ(nDamage, c.damage) << c.mine << "/" << c.myFacing16;
    }
}

// ---- attackers, blows, draws -------------------------------------------------------------------------

TEST_F(UnitCombatTest, ASixthMeleeAttackerIsRefused)
{
    // The target is 50 away from the sixth attacker and its captain 450, so in the search with
    // radius 200 below the target is the only enemy in range. An empty result there can only mean
    // that it was passed over.
    CUnit* target = Soldier(m_pB, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    CUnit* attackers[6];
    for (int i = 0; i < 6; ++i)
        attackers[i] = AddUnit(m_pA, 2, 0, UNITKIND_HEAVY_INFANTRY, CPt2i(2900 + i * 20, 2950));
    Register();
    // Five attackers fill the target's melee list. Each of these calls must succeed, or the
    // refusal that follows would not be testing the limit.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(attackers[i]->GetAction().SetAttackTarget(attackers[i], target, true, true, 0));
    // A refused call leaves the target's list as it was, which the size of 5 on the next line
    // confirms.
    EXPECT_FALSE(attackers[5]->GetAction().SetAttackTarget(attackers[5], target, true, true, 0));
    EXPECT_EQ(target->GetMeleeAttackers().GetSize(), 5);
    // The searches pass over a figure whose melee list is full.
    EXPECT_EQ(attackers[5]->FindEnemyNear(attackers[5]->GetPosition(), 200, false), nullptr);
    // The check counts the melee list whichever list the figure would join; without it, it joins.
    EXPECT_FALSE(attackers[5]->GetAction().SetAttackTarget(attackers[5], target, false, true, 0));
    // With the check switched off the full melee list no longer matters, and the figure is entered
    // in the target's other list.
    EXPECT_TRUE(attackers[5]->GetAction().SetAttackTarget(attackers[5], target, false, false, 0));
    EXPECT_EQ(target->GetOtherAttackers().GetSize(), 1);
}

TEST_F(UnitCombatTest, TakingABlowDrawsBlockEscapeAndReaction)
{
    CUnit* striker = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    CUnit* soldier = Soldier(m_pB, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3030));
    CUnit* leader = AddUnit(m_pB, 2, 0, UNITKIND_FOOT_CAPTAIN, CPt2i(3300, 3030));
    Register();
    uint32_t n = Draws();
    // A damage of 0 skips the block draw but still lets the target react, so even a miss moves the
    // random sequence on by one.
    soldier->TakeHit(0.0, striker); // a miss: only the reaction
    EXPECT_EQ(Draws(), n + 1);
    n = Draws();
    soldier->TakeHit(10.0, striker); // block and reaction
    EXPECT_EQ(Draws(), n + 2);
    n = Draws();
    // With 5 hit points left the next blow is deadly, and only a deadly blow on a leader adds the
    // escape draw: 1 + 1 + 1 = 3.
    leader->SetHitPoints(5);
    leader->TakeHit(50.0, striker); // block, the leader's escape, reaction
    EXPECT_EQ(Draws(), n + 3);
    EXPECT_LE(leader->GetHitPoints(), 0); // no commander: no escape
    n = Draws();
    // This relies on the blow before it having killed the leader. A dead figure must return before
    // the first draw, or corpses would disturb the random sequence.
    leader->TakeHit(50.0, striker); // dead: nothing at all
    EXPECT_EQ(Draws(), n);
    n = Draws();
    // Called by itself, the reaction costs the same single draw that it adds to a blow.
    soldier->ReactToAttack(striker);
    EXPECT_EQ(Draws(), n + 1);
}

TEST_F(UnitCombatTest, AStrikeDrawsOnceThenTheTargetsDraws)
{
    CUnit* striker = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    CUnit* target = Soldier(m_pB, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3030));
    Register();
    striker->GetDivision()->SetOrderType(2);
    int nHits = 0;
    int nMisses = 0;
    for (int i = 0; i < 40; ++i)
    {
        // Refilled in each round, because a dead target draws nothing and the counts below would
        // no longer hold.
        target->SetHitPoints(200);
        const uint32_t n = Draws();
        const bool bHit = striker->Strike(target);
        // The strike spends one draw on hitting. A hit adds the target's block and reaction, 1 + 2
        // = 3; a miss adds the reaction only, 1 + 1 = 2.
        EXPECT_EQ(Draws(), n + (bHit ? 3u : 2u));
        // Both figures are locked for 16 whether the blow lands or not.
        EXPECT_EQ(target->GetCombatLockTimer(), 16);
        EXPECT_EQ(striker->GetCombatLockTimer(), 16);
        (bHit ? nHits : nMisses)++;
    }
    // Without these two checks the loop could pass having seen only hits or only misses, and one
    // of the draw counts would go untested.
    EXPECT_GT(nHits, 0);
    EXPECT_GT(nMisses, 0);
}

TEST_F(UnitCombatTest, AFrontBlowAt26HitPointsCostsTheWoundToo)
{
    CUnit* striker = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    CUnit* target = Soldier(m_pB, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3030));
    Register();
    // 2 of 4 steps is a half turn, so the two figures face each other and the blow counts as a
    // front one.
    striker->SetFacing(COrientation(4, 2));
    target->SetFacing(COrientation(4, 0));
    // The wound costs 10 morale, falling to 25 hit points 30 more (both through AdjustMorale).
    for (const auto& c : {std::pair{26, true}, std::pair{25, false}})
    {
        // The expected morale is worked out on the target itself through AdjustMorale, with the
        // same steps as the blow, so the test need not know how a loss is scaled. The target is
        // then put back to 1000 before the real blow.
        target->SetMorale(1000.0);
        target->AdjustMorale(-10.0);
        if (c.second)
            target->AdjustMorale(-30.0);
        const double dExpected = target->GetMorale();
        target->SetHitPoints(c.first);
        target->SetMorale(1000.0);
        // With the guard and its maximum at 0 nothing is taken off the blow, and the loss in hit
        // points is exact.
        target->SetGuard(0.0);
        target->SetGuardMax(0.0);
        // Damage is divided by the armour of the side that is hit. Multiplying by the front armour
        // cancels this and leaves a loss of 1: from 26 the target falls to 25 and pays the extra
        // morale, from 25 it falls to 24 and does not.
        target->TakeHit(1.0 * target->GetFrontArmour(), striker);
        EXPECT_EQ(target->GetHitPoints(), c.first - 1);
        EXPECT_DOUBLE_EQ(target->GetMorale(), dExpected) << c.first;
    }
}

TEST_F(UnitCombatTest, TheSideOfABlowByTheTurnBetweenTheFacings)
{
    CUnit* striker = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    CUnit* target = Soldier(m_pB, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3030));
    Register();
    // Heavy infantry of civilisation 1: front armour 1, rear 0.5, flank 0.85. A blow of 4 costs the
    // rear 8 hit points and a morale loss of 20, the front 4 and 10, a flank 4 (4 / 0.85) and 15.
    enum ESide
    {
        REAR,
        FRONT,
        FLANK
    };
    // Indexed by the turn in sixteenths. Turn 0 means both face the same way, a blow in the back.
    // The arcs are not mirror images: the rear runs from 14 over 0 to 2, the front from 7 to 10,
    // and the flanks cover 3 to 6 on one side but 11 to 13 on the other.
    const ESide sides[16] = {REAR,  REAR,  REAR,  FLANK, FLANK, FLANK, FLANK, FRONT,
                             FRONT, FRONT, FRONT, FLANK, FLANK, FLANK, REAR,  REAR};
    target->SetFacing(COrientation(16, 0));
    // The target keeps facing 0 and the striker turns back by t steps: for t = 3 it faces 13, and
    // three steps on from 13 is 0.
    for (int t = 0; t < 16; ++t)
    {
        // GetTurn16 from the striker's facing to the target's (0 degrees) is t.
        striker->SetFacing(COrientation(16, (16 - t) % 16));
        target->SetMorale(1000.0);
        target->AdjustMorale(sides[t] == REAR ? -20.0 : sides[t] == FRONT ? -10.0 : -15.0);
        const double dMorale = target->GetMorale();
        target->SetHitPoints(200);
        target->SetMorale(1000.0);
        target->SetGuard(0.0);
        target->SetGuardMax(0.0);
        target->TakeHit(4.0, striker);
        // 4 / 0.5 = 8 for the rear and 4 / 1 = 4 for the front; a flank gives 4 / 0.85 = 4.7, cut
        // to 4. Front and flank thus differ only in the morale loss.
        const int nLoss = sides[t] == REAR ? 8 : 4;
        EXPECT_EQ(target->GetHitPoints(), 200 - nLoss) << t;
        EXPECT_DOUBLE_EQ(target->GetMorale(), dMorale) << t;
    }
}

TEST_F(UnitCombatTest, ALeaderWithAGoodCommanderEscapesDeath)
{
    CUnit* striker = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    CUnit* leader = AddUnit(m_pB, 2, 0, UNITKIND_FOOT_CAPTAIN, CPt2i(3000, 3030));
    Register();
    CPerson commander(true);
    commander.m_nSkill2 = 100; // the escape rating
    leader->GetBattalion()->SetCommander(&commander);
    leader->SetHitPoints(5);
    const uint32_t n = Draws();
    leader->TakeHit(10.0, striker);
    // The escape draw is spent whether or not a commander is present: the leader without one, in
    // the draw test above, also took 3.
    EXPECT_EQ(Draws(), n + 3);
    // Escapes on any draw but 100.
    EXPECT_EQ(leader->GetHitPoints(), 1);
    // An escaped leader is left with 1 hit point and is not a kill: no death is credited, and
    // award 6, which counts the striker's kills, stays at 0.
    EXPECT_FALSE(leader->IsDeathCredited());
    EXPECT_EQ(striker->GetBattalion()->GetReward().GetAward(6), 0);
    // The commander is a local object, so the battalion must let go of its address before the test
    // body ends and destroys it.
    leader->GetBattalion()->SetCommander(nullptr);
}

TEST_F(UnitCombatTest, KillCreditByRank)
{
    CUnit* general = AddUnit(m_pB, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(3000, 3000));
    CUnit* divLeader = AddUnit(m_pB, 1, 0, UNITKIND_DIVISION_GENERAL, CPt2i(3100, 3000));
    CUnit* captain = AddUnit(m_pB, 1, 1, UNITKIND_FOOT_CAPTAIN, CPt2i(3200, 3000));
    CUnit* soldier = AddUnit(m_pB, 1, 1, UNITKIND_HEAVY_INFANTRY, CPt2i(3300, 3000));
    CUnit* striker = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 2900));
    Register();
    const struct
    {
        CUnit* victim;
        double morale;
        int award;
    } cases[] = {{general, 500, 13}, {divLeader, 300, 12}, {captain, 100, 10}, {soldier, 15, 0}};
    // The four kills are credited to the same battalion, so its awards add up over the loop and
    // the order of the rows matters to the running count.
    CReward& mine = striker->GetBattalion()->GetReward();
    int nKills = 0;
    for (const auto& c : cases)
    {
        striker->SetMorale(1000.0);
        // The reward in morale goes through AdjustMorale as well, so the expected value is taken
        // from the striker with the row's amount and the morale is then reset.
        striker->AdjustMorale(c.morale);
        const double dExpected = striker->GetMorale();
        striker->SetMorale(1000.0);
        // One hit point and no guard against a blow of 200 make each victim die from this blow. No
        // commander is set here, so the leaders have no escape.
        c.victim->SetHitPoints(1);
        c.victim->SetGuard(0.0);
        c.victim->TakeHit(200.0, striker);
        ASSERT_LE(c.victim->GetHitPoints(), 0);
        EXPECT_TRUE(c.victim->IsDeathCredited());
        // Award 6 grows with each kill whatever the rank, so it must read 1, 2, 3 and 4 in turn.
        EXPECT_EQ(mine.GetAward(6), ++nKills);
        EXPECT_DOUBLE_EQ(striker->GetMorale(), dExpected);
        if (c.award != 0)
        {
            EXPECT_EQ(mine.GetAward(c.award), 1) << c.award;
        }
    }
    // Award 1 stands at 1 after all four kills, for the battalion and for its army, so it does not
    // grow with each kill as award 6 does.
    EXPECT_EQ(mine.GetAward(1), 1);
    EXPECT_EQ(m_pA->GetReward().GetAward(1), 1);
    EXPECT_EQ(general->GetBattalion()->GetReward().GetAward(14), 1);
    EXPECT_EQ(divLeader->GetBattalion()->GetReward().GetAward(14), 1);
    // Credited once.
    soldier->TakeHit(200.0, striker);
    EXPECT_EQ(mine.GetAward(6), nKills);
}

TEST_F(UnitCombatTest, FindNearestTargetInRectDrawsOncePerLeader)
{
    CUnit* chooser = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    CUnit* far = AddUnit(m_pB, 1, 0, UNITKIND_FOOT_CAPTAIN, CPt2i(3000, 3200)); // a leader
    CUnit* a = AddUnit(m_pB, 1, 0, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3100));
    CUnit* b = AddUnit(m_pB, 1, 0, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3060));
    Register();
    CUnitList empty;
    uint32_t n = Draws();
    EXPECT_EQ(chooser->FindNearestTargetInRect(CRect(0, 0, 8960, 8960), true, empty), nullptr);
    EXPECT_EQ(Draws(), n);

    CUnitList list;
    // The nearest figure (b, 60 away) is put last and a (100 away) first, so falling back to the
    // first of the list and picking the nearest give different answers.
    list.Add(a);
    list.Add(far);
    list.Add(b);
    // Nothing inside the rectangle: the first of the list, no draw.
    n = Draws();
    EXPECT_EQ(chooser->FindNearestTargetInRect(CRect(0, 0, 10, 10), true, list), a);
    EXPECT_EQ(Draws(), n);
    // One leader passes: one draw; a draw of 1 takes him, else the nearest wins.
    n = Draws();
    CUnit* pChosen = chooser->FindNearestTargetInRect(CRect(0, 0, 8960, 8960), true, list);
    EXPECT_EQ(Draws(), n + 1);
    // Which of the two it is depends on the draw: the leader, although he is farthest at 200, or b
    // as the nearest. a can no longer be the result.
    EXPECT_TRUE(pChosen == far || pChosen == b);
    // Being chosen raises the figure's search counter. Neither far nor b was returned by an
    // earlier call, so the count is exactly 1.
    EXPECT_EQ(pChosen->GetSearchCounter(), 1);
}

TEST_F(UnitCombatTest, FindApproachPointAllOctantsTakenGivesTheTargetsPlace)
{
    CUnit* target = Soldier(m_pB, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    // One enemy at distance 30 in each of the eight directions, 45 degrees apart, so no octant
    // around the target is left open.
    for (int k = 0; k < 8; ++k)
    {
        CPt2i off;
        off.SetFromOrientation(COrientation(8, k), 30.0, true);
        AddUnit(m_pA, 2, 0, UNITKIND_HEAVY_INFANTRY, target->GetPosition() + off);
    }
    Register();
    // A caller gets no separate sign of failure: a result equal to the target's own position means
    // that no free place was found.
    EXPECT_EQ(target->FindApproachPoint(50, CPt2i(3000, 2000), 32), target->GetPosition());
}

// ---- orders and actions ------------------------------------------------------------------------------

TEST_F(UnitCombatTest, AnArcherGivenAnAttackStands)
{
    CUnit* archer = Soldier(m_pA, UNITKIND_ARCHER, CPt2i(3000, 3000));
    Register();
    archer->SetActionType(1);
    EXPECT_EQ(archer->GetAction().GetType(), 11);
    // Type 1 is put back directly, so that the next check depends on DispatchAction making the
    // change and not on SetActionType having made it already.
    archer->GetAction().SetType(1);
    archer->DispatchAction();
    EXPECT_EQ(archer->GetAction().GetType(), 11);
    EXPECT_TRUE(archer->IsThinkNow());
}

TEST_F(UnitCombatTest, AChargeSplitByPathPlanningChargesOnlyOnItsLastLeg)
{
    CUnit* rider = AddUnit(m_pA, 2, 0, UNITKIND_MOUNTED_CAPTAIN, CPt2i(3000, 3000));
    Register();
    // A wall across the straight line.
    m_Field.GetInfo().m_UnitPathMap.FillRect(CRect(2800, 3200, 3200, 3232), 255, false);
    // The rider starts at y 3000 and the target is at 3500, so the wall at 3200 to 3232 lies
    // between them and a detour is needed. The facing of 2 quarter turns is the 180 degrees
    // expected on the last leg.
    const COrder charge(2, CPt2i(3000, 3500), ORDER_FORMATION_NONE, COrientation(4, 2));
    COrderList legs;
    ASSERT_TRUE(rider->PlanPath(rider->GetPosition(), &charge, &legs, true));
    ASSERT_GE(legs.GetCount(), 2);
    int i = 0;
    CPt2i prev = rider->GetPosition();
    for (const COrder* pLeg : legs)
    {
        const bool bLast = i == legs.GetCount() - 1;
        EXPECT_EQ(pLeg->GetType(), bLast ? 2 : 1) << i;
        // A leg before the last faces along its own direction, from the end of the leg before it;
        // only the last one takes the facing of the order. That is why prev may move on only after
        // this line.
        const float fExpected = bLast ? 180.0f : WLIB_GetOrientation(prev, pLeg->GetTargetPt()).GetDegrees();
        EXPECT_FLOAT_EQ(pLeg->GetFacing().GetDegrees(), fExpected) << i;
        prev = pLeg->GetTargetPt();
        ++i;
    }
    // A clear line: the order itself, still a charge.
    COrderList direct;
    // The wall is still there, but this target at y 3100 lies in front of it, so the straight way
    // is clear.
    const COrder near(2, CPt2i(3000, 3100), ORDER_FORMATION_NONE, COrientation());
    ASSERT_TRUE(rider->PlanPath(rider->GetPosition(), &near, &direct, false));
    ASSERT_EQ(direct.GetCount(), 1);
    EXPECT_EQ(direct.GetFirst()->GetType(), 2);
}

TEST_F(UnitCombatTest, OrderIntakeTakesTheFirstLegAndArrivalFinishesTheOrder)
{
    CUnit* u = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    Register();
    // Setting the order does not start it. PlanPathToOrderTarget turns it into legs in the queue,
    // and ProcessNextOrder then takes a leg out and starts it as the action.
    u->SetCurrentOrder(COrder(13, CPt2i(3000, 3300), ORDER_FORMATION_NONE, COrientation(4, 2)));
    ASSERT_TRUE(u->PlanPathToOrderTarget());
    EXPECT_EQ(u->GetOrderQueue().GetCount(), 1);
    EXPECT_FALSE(u->NeedsReplan());
    u->ProcessNextOrder();
    EXPECT_TRUE(u->GetOrderQueue().IsEmpty());
    EXPECT_EQ(u->GetAction().GetType(), 13);
    EXPECT_EQ(u->GetAction().GetTarget(), CPt2i(3000, 3300));
    EXPECT_FALSE(u->IsBusy());
    // Standing on the target with an empty queue: arrived.
    u->SetArrived(false);
    u->SetPosition(CVector2d(3000, 3300), true);
    u->ProcessNextOrder();
    EXPECT_TRUE(u->HasArrived());
    // A flee order with no way out: the figure counts itself lost and flees on the spot.
    m_Field.GetInfo().m_UnitPathMap.FillRect(CRect(2900, 3400, 3100, 3500), 255, false);
    m_Field.GetInfo().m_UnitPathMap.FillRect(CRect(2900, 3200, 3100, 3260), 255, false);
    m_Field.GetInfo().m_UnitPathMap.FillRect(CRect(2900, 3200, 2930, 3500), 255, false);
    m_Field.GetInfo().m_UnitPathMap.FillRect(CRect(3070, 3200, 3100, 3500), 255, false);
    u->SetCurrentOrder(COrder(5, CPt2i(3000, 5000), ORDER_FORMATION_NONE, COrientation()));
    EXPECT_FALSE(u->PlanPathToOrderTarget());
    EXPECT_EQ(u->GetAction().GetType(), 5);
    EXPECT_TRUE(u->IsLost());
    // An army of fewer than four divisions, not engaged, has no first deserter.
    EXPECT_FALSE(m_pA->HasFirstDeserter());
    // With no path the flee target is replaced by the figure's own position, and the failed
    // planning shows in the replan counter.
    EXPECT_EQ(u->GetAction().GetTarget(), CPt2i(3000, 3300));
    EXPECT_EQ(u->GetReplanCounter(), 1);
}

TEST_F(UnitCombatTest, AnAdvanceBlocked21TimesMarches)
{
    CUnit* u = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    Register();
    // The two rows sit on either side of the limit: at 20 the advance goes on as type 13, at 21 it
    // turns into type 0.
    for (const auto& c : {std::pair{20, 13}, std::pair{21, 0}})
    {
        // Started anew in each row, because the dispatch may have changed the type, and before the
        // counter is set, so that starting cannot affect the row's value.
        u->StartAction(13, CPt2i(3000, 3500), COrientation(4, 2));
        u->SetBlockedCounter(c.first);
        u->DispatchAction();
        EXPECT_EQ(u->GetAction().GetType(), c.second) << c.first;
    }
}

TEST_F(UnitCombatTest, AttackingAStructureWithNoneNearTakesTheNextOrder)
{
    CUnit* u = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    Register();
    u->StartAction(16, u->GetPosition(), COrientation());
    // The order is allocated here and never deleted by the test: pushing it hands it over to the
    // queue.
    u->GetOrderQueue().PushBack(new COrder(12, CPt2i(3100, 3000), ORDER_FORMATION_NONE, COrientation()));
    u->DispatchAction();
    EXPECT_EQ(u->GetAction().GetType(), 12);
    EXPECT_TRUE(u->GetOrderQueue().IsEmpty());
}

TEST_F(UnitCombatTest, AChargeDrawsOncePerImpactAndAWideOneEndsFree)
{
    CUnit* rider = AddUnit(m_pA, 2, 0, UNITKIND_MOUNTED_CAPTAIN, CPt2i(3000, 3000));
    CUnit* enemy = Soldier(m_pB, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3020));
    Register();
    rider->StartAction(2, CPt2i(3000, 3500), COrientation(4, 2));
    rider->SetFacing(COrientation(4, 2));
    rider->SetCloseToEnemies(true);
    // A pressure other than 0 is needed, as multiplying 0 by any factor would hide a change.
    enemy->SetPressure(0.5);
    // Standing still (no momentum): the impact chance is 0, so the draw never knocks the enemy over.
    const uint32_t n = Draws();
    rider->DispatchAction();
    EXPECT_EQ(Draws(), n + 1);
    EXPECT_EQ(enemy->GetHitPoints(), enemy->GetMaxHitPoints());
    EXPECT_DOUBLE_EQ(enemy->GetPressure(), 0.5); // x (1 + 0.1 x momentum 0)
    // The wide search (division order type 0) ends the charge: the rider is free to attack.
    EXPECT_EQ(rider->GetAction().GetType(), 1);
    EXPECT_TRUE(rider->IsThinkNow());
}

TEST_F(UnitCombatTest, AMeleeDecisionDrawsOnceAndFightsARound)
{
    CUnit* u = Soldier(m_pA, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3000));
    CUnit* enemy = Soldier(m_pB, UNITKIND_HEAVY_INFANTRY, CPt2i(3000, 3020));
    Register();
    u->StartAction(7, u->GetPosition(), COrientation(4, 2));
    // The enemy stands 20 away towards greater y, which is where a half turn faces, so the figure
    // looks straight at it.
    u->SetFacing(COrientation(4, 2));
    ASSERT_TRUE(u->GetAction().SetAttackTarget(u, enemy, true, true, m_Context.nBattleFrame));
    // Just set: the disengage chance is 0, so the round is fought: the decision, the strike range
    // pick, the blow and the target's draws.
    const uint32_t n = Draws();
    u->DispatchAction();
    // Decision, range pick and blow make 3 draws. This is only a lower bound, because the target's
    // share depends on the outcome: one for a miss, two for a hit.
    EXPECT_GE(Draws(), n + 3);
    // 16 is the lock that a strike sets, so it shows that a blow was really struck.
    EXPECT_EQ(u->GetCombatLockTimer(), 16);
    EXPECT_TRUE(u->GetAction().IsFightingPose());
}

// ---- the melee scenario -------------------------------------------------------------------------------

std::string RunMelee(uint32_t nSeed, int nFrames, int* pnLastAlive0, int* pnLastAlive1,
                     int* pnArrows = nullptr, int* pnRouted = nullptr)
{
    CBattleRunner runner;
    std::string strError;
    EXPECT_EQ(runner.SetUp(CBattleRunner::SCENARIO_MELEE, nSeed, strError), BATTLE_RUNNER_DONE) << strError;
    std::string strLines;
    for (int i = 0; i < nFrames; ++i)
    {
        SBattleFrameReport report;
        EXPECT_TRUE(runner.RunFrame(report, strError)) << strError;
        // The reports of all frames are joined into one text, so comparing two runs compares them
        // frame by frame and not just by their outcome.
        strLines += report.ToString() + "\n";
        const CBattlefield& field = runner.GetSession().GetBattlefield();
        // The projectiles in the field are added up each frame, so one that stays for five frames
        // counts five times. The sum shows whether there was shooting, not how many shots were
        // fired. The rout count below works the same way, per figure and frame with order type 5.
        if (pnArrows != nullptr)
            *pnArrows += field.GetProjectiles().GetSize();
        if (pnRouted != nullptr)
            for (const CUnit* pUnit : field.GetUnits())
                *pnRouted += pUnit->GetCurrentOrder().GetType() == 5 ? 1 : 0;
        *pnLastAlive0 = report.alive[0].nAlive;
        *pnLastAlive1 = report.alive[1].nAlive;
        // The battle ends as soon as one side has nobody left; nFrames is only the upper limit for
        // a fight that does not get that far.
        if (*pnLastAlive0 == 0 || *pnLastAlive1 == 0)
            break;
    }
    return strLines;
}

TEST(MeleeScenarioTest, TheLinesFightUntilOneSideIsGoneAndTwoRunsAgree)
{
    // The counts start at -1, so a run that never stored a result cannot be taken for a side that
    // was wiped out.
    int a0 = -1, a1 = -1, b0 = -1, b1 = -1;
    int nArrows = 0, nRouted = 0;
    // Seed 2: with seed 1 army 1 falls to the arrows and blades before any of its figures breaks.
    const std::string first = RunMelee(2, 600, &a0, &a1, &nArrows, &nRouted);
    // The same seed must give the same text. The counters are left out here, as they only observe
    // the run and do not change it.
    const std::string second = RunMelee(2, 600, &b0, &b1);
    EXPECT_EQ(first, second);
    // Army 0's archers shoot, and figures rout on the way.
    EXPECT_GT(nArrows, 0);
    EXPECT_GT(nRouted, 0);
    // This fails if both sides still stand after 600 frames, and the next check fails if both are
    // gone, so together they ask for exactly one side to survive.
    EXPECT_TRUE(a0 == 0 || a1 == 0) << a0 << " " << a1;
    EXPECT_GT(a0 + a1, 0);
}

} // namespace
