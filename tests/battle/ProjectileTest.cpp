// Missiles: the projectile's flight and glide, the predicted range, the ballistic table's entries and
// its "no shot" answers, the penetration chance with its friendly-fire factors, a shot at a near and at a
// far figure, and the shot's release in the battle frame.

#include "support/BattleWorldKit.h"

#include "base/wlib_math.h"
#include "battle/BallisticTable.h"
#include "battle/BattleSession.h"
#include "battle/Projectile.h"

namespace
{

TEST(Projectile, ALevelShotFlies50PerFrameThenFalls)
{
    CProjectile p(0, 100.0, 100.0, 0, 10, CPt2i(100, 0), CPt2i(1000, 1000), nullptr);
    EXPECT_DOUBLE_EQ(p.GetHorizontalSpeed(), 10.0);
    EXPECT_DOUBLE_EQ(p.GetVerticalSpeed(), 0.0);
    EXPECT_EQ(p.GetPitchClass(), 2);
    ASSERT_TRUE(p.Step());
    EXPECT_EQ(p.GetPosition(), CPt2i(1050, 1000));
    EXPECT_DOUBLE_EQ(p.GetVerticalSpeed(), -0.5886);
    ASSERT_TRUE(p.Step());
    EXPECT_EQ(p.GetPosition(), CPt2i(1100, 1000));
    EXPECT_DOUBLE_EQ(p.GetHeight(), 100.0 - 5 * 0.5886);
    EXPECT_EQ(p.GetPitchClass(), 2);
}

TEST(Projectile, AGlideOfTwoFramesFinishesOnTheThird)
{
    CProjectile p(0, 100.0, 100.0, 0, 10, CPt2i(0, 100), CPt2i(1000, 1000), nullptr);
    p.SetDelay(2);
    EXPECT_TRUE(p.Step());
    EXPECT_TRUE(p.Step());
    EXPECT_EQ(p.GetPosition(), CPt2i(1000, 1100));
    EXPECT_FALSE(p.Step());
    EXPECT_FALSE(p.IsActive());
    EXPECT_FALSE(p.Step());
}

TEST(Projectile, ANegativeAngleIsTakenModulo360)
{
    CProjectile a(0, 0.0, 120.0, -30, 10, CPt2i(100, 0), CPt2i(0, 0), nullptr);
    CProjectile b(0, 0.0, 120.0, 330, 10, CPt2i(100, 0), CPt2i(0, 0), nullptr);
    EXPECT_EQ(a.GetVerticalSpeed(), b.GetVerticalSpeed());
    EXPECT_LT(a.GetVerticalSpeed(), 0.0);
    EXPECT_EQ(a.GetPitchClass(), 1);
    EXPECT_EQ(CProjectile::ComputeRange(-30, 120, 0), CProjectile::ComputeRange(330, 120, 0));
}

TEST(Projectile, RangeGrowsWithAngleUpTo45AndFallsWithTheSlope)
{
    // At 45 degrees on flat ground the flight stops at the first step below the launch height.
    EXPECT_GT(CProjectile::ComputeRange(44, 100, 0), CProjectile::ComputeRange(20, 100, 0));
    EXPECT_GT(CProjectile::ComputeRange(20, 100, 0), CProjectile::ComputeRange(0, 100, 0));
    EXPECT_GT(CProjectile::ComputeRange(20, 100, -20), CProjectile::ComputeRange(20, 100, 20));
    // A level shot on flat ground takes one step.
    EXPECT_EQ(CProjectile::ComputeRange(0, 100, 0), 100);
}

TEST(BallisticTable, EntriesAndTheNoShotAnswers)
{
    CBallisticTable table({112});
    // A speed missing from the set, a slope or a distance out of range: 166.
    EXPECT_EQ(table.GetAngle(113, 0, 300), BALLISTIC_NO_SHOT);
    EXPECT_EQ(table.GetAngle(112, 45, 300), BALLISTIC_NO_SHOT);
    EXPECT_EQ(table.GetAngle(112, -46, 300), BALLISTIC_NO_SHOT);
    EXPECT_EQ(table.GetAngle(112, 0, 9), BALLISTIC_NO_SHOT);
    EXPECT_EQ(table.GetAngle(112, 0, 1000), BALLISTIC_NO_SHOT);
    // Every entry is the lowest angle of the smallest reach at least 3 beyond, overshooting by <= 150.
    for (int k : {-45, -10, 0, 30, 44})
        for (int d : {10, 100, 250, 500, 999})
        {
            int nBest = -1;
            int nAngle = BALLISTIC_NO_SHOT;
            for (int a = -45; a <= 44; ++a)
            {
                const int e = CProjectile::ComputeRange(a, 112, k) - d - 3;
                if (e >= 0 && (nBest < 0 || e < nBest))
                {
                    nBest = e;
                    nAngle = a;
                }
            }
            EXPECT_EQ(table.GetAngle(112, k, d), nBest >= 0 && nBest <= 150 ? nAngle : BALLISTIC_NO_SHOT)
                << k << "/" << d;
        }
    // Battles with the same speeds share one table.
    EXPECT_EQ(CBallisticTable::Get({90, 112}), CBallisticTable::Get({90, 112}));
}

class MissileTest : public BattleWorldTest
{
protected:
    MissileTest()
    {
        m_pA = NewArmy(0);
        m_pB = NewArmy(1);
        for (CArmy* p : {m_pA, m_pB})
            p->SetCivilization(1);
        m_pA->SetRelation(0, CArmy::RELATION_ALLIED);
        m_pB->SetRelation(1, CArmy::RELATION_ALLIED);
        m_pA->SetRelation(1, CArmy::RELATION_ENEMY);
        m_pB->SetRelation(0, CArmy::RELATION_ENEMY);
        AddUnit(m_pA, 1, 1, UNITKIND_FOOT_CAPTAIN, CPt2i(3000, 3400));
        m_pArcher = AddUnit(m_pA, 1, 1, UNITKIND_ARCHER, CPt2i(3000, 3000));
    }
    CArmy* m_pA = nullptr;
    CArmy* m_pB = nullptr;
    CUnit* m_pArcher = nullptr;
};

TEST_F(MissileTest, PenetrationChanceWithTheFriendlyFireFactors)
{
    CUnit* sameBattalion = AddUnit(m_pA, 1, 1, UNITKIND_HEAVY_INFANTRY, CPt2i(3100, 3000));
    AddUnit(m_pA, 1, 2, UNITKIND_FOOT_CAPTAIN, CPt2i(3200, 3400));
    CUnit* sameDivision = AddUnit(m_pA, 1, 2, UNITKIND_LIGHT_INFANTRY, CPt2i(3200, 3000));
    AddUnit(m_pA, 2, 1, UNITKIND_FOOT_CAPTAIN, CPt2i(3300, 3400));
    CUnit* otherDivision = AddUnit(m_pA, 2, 1, UNITKIND_LIGHT_INFANTRY, CPt2i(3300, 3000));
    CUnit* alliedArcher = AddUnit(m_pA, 2, 1, UNITKIND_ARCHER, CPt2i(3400, 3000));
    CUnit* enemy = AddUnit(m_pB, 1, 1, UNITKIND_LIGHT_INFANTRY, CPt2i(3500, 3000));
    m_Field.AddArmy(m_pA);
    m_Field.AddArmy(m_pB);
    const double dEnemy = enemy->GetPenetrationChance(m_pArcher);
    EXPECT_GE(dEnemy, 0.05);
    EXPECT_LE(dEnemy, 0.95);
    EXPECT_EQ(sameBattalion->GetPenetrationChance(m_pArcher), 0.0);
    EXPECT_EQ(alliedArcher->GetPenetrationChance(m_pArcher), 0.0);
    EXPECT_EQ(m_pArcher->GetBattalion()->GetUnits().GetAt(0)->GetPenetrationChance(m_pArcher), 0.0);
    EXPECT_LE(sameDivision->GetPenetrationChance(m_pArcher), 0.005);
    EXPECT_GT(sameDivision->GetPenetrationChance(m_pArcher), 0.0);
    EXPECT_LE(otherDivision->GetPenetrationChance(m_pArcher), 0.475);
    // The shield down: missile armour 5 whatever the civilisation.
    enemy->SetGuardMax(100.0);
    enemy->SetGuard(79.0);
    enemy->SetEffectiveness(1.0);
    EXPECT_EQ(enemy->GetMissileArmour(), 4); // trunc(1 + 3.5 + 0.1)
}

TEST_F(MissileTest, NoLaunchAngleTooNearOrTooFar)
{
    m_Field.AddArmy(m_pA);
    m_Field.AddArmy(m_pB);
    ASSERT_TRUE(CUnit::BuildBallisticTable(&m_Field));
    EXPECT_FALSE(CUnit::BuildBallisticTable(&m_Field));
    const CPt2i at = m_pArcher->GetPosition();
    EXPECT_EQ(m_pArcher->GetLaunchPitch(at), BALLISTIC_NO_SHOT);
    EXPECT_EQ(m_pArcher->GetLaunchPitch(at + CPt2i(0, 1200)), BALLISTIC_NO_SHOT);
    EXPECT_NE(m_pArcher->GetLaunchPitch(at + CPt2i(0, -300)), BALLISTIC_NO_SHOT);
    EXPECT_TRUE(m_pArcher->CanShootAt(at + CPt2i(0, -300), 300));
    EXPECT_FALSE(m_pArcher->CanShootAt(at + CPt2i(0, -300), 299));
    EXPECT_TRUE(CUnit::FreeBallisticTable(&m_Field));
    EXPECT_FALSE(CUnit::FreeBallisticTable(&m_Field));
}

// A hit on a figure already down draws nothing; a killing hit credits the shooter's battalion once.
TEST_F(MissileTest, AKillingArrowIsCreditedOnce)
{
    AddUnit(m_pB, 1, 1, UNITKIND_FOOT_CAPTAIN, CPt2i(3000, 2400));
    CUnit* enemy = AddUnit(m_pB, 1, 1, UNITKIND_LIGHT_INFANTRY, CPt2i(3000, 2700));
    m_Field.AddArmy(m_pA);
    m_Field.AddArmy(m_pB);
    CProjectile arrow(0, 10.0, 112.0, 10, 40, CPt2i(0, -100), m_pArcher->GetPosition(), m_pArcher);
    enemy->SetHitPoints(0);
    uint32_t n = Draws();
    enemy->OnProjectileHit(40, &arrow);
    EXPECT_EQ(Draws(), n);
    enemy->SetHitPoints(30);
    for (int i = 0; i < 200 && enemy->GetHitPoints() > 0; ++i)
    {
        enemy->SetHitPoints(30);
        enemy->OnProjectileHit(40, &arrow);
    }
    ASSERT_LE(enemy->GetHitPoints(), 0);
    EXPECT_TRUE(enemy->IsDeathCredited());
    EXPECT_EQ(m_pArcher->GetBattalion()->GetReward().GetAward(6), 1);
    enemy->SetHitPoints(30);
    enemy->OnProjectileHit(40, &arrow);
    EXPECT_EQ(m_pArcher->GetBattalion()->GetReward().GetAward(6), 1);
}

// A shot: one projectile, the archer in the shooting list until its release hold is over.
TEST_F(MissileTest, AShotIsHeldForItsReleaseFramesThenReleased)
{
    m_Field.AddArmy(m_pA);
    m_Field.AddArmy(m_pB);
    ASSERT_TRUE(m_Field.BuildBallisticTable());
    const CPt2i aim = m_pArcher->GetPosition() + CPt2i(0, -300);
    const uint32_t n = Draws();
    ASSERT_TRUE(m_pArcher->Fire(aim));
    EXPECT_GE(Draws(), n + 2); // the scatter
    ASSERT_NE(m_pArcher->GetProjectileInFlight(), nullptr);
    EXPECT_EQ(m_Field.GetProjectiles().GetSize(), 1);
    EXPECT_EQ(m_Field.GetShootingUnits().GetSize(), 1);
    // While an arrow is being released the archer launches no other.
    m_pArcher->Fire(aim);
    EXPECT_EQ(m_Field.GetProjectiles().GetSize(), 1);
}

// The trace meets a figure only within 9 of the arrow's height, and the launch angle is the one whose
// reach lies least beyond the aim: at 300 on flat ground the arrow comes down through the figure it was
// aimed at, at 965 it is above that height at every step over the figure and lands behind it, so an
// archer may shoot at a figure that far away for ever without hitting it.
TEST_F(MissileTest, AnArrowStrikesAFigureAt300AndPassesOverOneAt965)
{
    AddUnit(m_pB, 1, 1, UNITKIND_FOOT_CAPTAIN, CPt2i(5000, 5000));
    const CPt2i from = m_pArcher->GetPosition();
    CUnit* pNear = AddUnit(m_pB, 1, 1, UNITKIND_LIGHT_INFANTRY, from + CPt2i(300, 0));
    CUnit* pFar = AddUnit(m_pB, 1, 1, UNITKIND_LIGHT_INFANTRY, from + CPt2i(0, -965));
    m_Field.AddArmy(m_pA);
    m_Field.AddArmy(m_pB);
    ASSERT_TRUE(m_Field.BuildBallisticTable());
    for (const auto& [pTarget, bStrikes] : {std::pair{pNear, true}, std::pair{pFar, false}})
    {
        const CPt2i aim = pTarget->GetPosition();
        const int nPitch = m_pArcher->GetLaunchPitch(aim);
        ASSERT_NE(nPitch, BALLISTIC_NO_SHOT) << WLIB_GetDistance(from, aim);
        // The shot of LaunchProjectile without its scatter: straight at the figure.
        CProjectile arrow(0, m_Field.GetAltitude(from, true) + 1.5, m_pArcher->GetLaunchSpeed(), nPitch,
                          m_pArcher->GetMissileDamage(), CPt2i(aim - from, 100.0), from, m_pArcher);
        bool bHit = false;
        for (int nStep = 0; nStep < 100 && !bHit; ++nStep)
        {
            bHit = arrow.CheckHit(true);
            if (!bHit && !arrow.Step())
                break;
        }
        EXPECT_EQ(bHit, bStrikes) << "at " << WLIB_GetDistance(from, aim) << ", pitch " << nPitch;
        if (!bStrikes)
        {
            EXPECT_GT(WLIB_GetDistance(from, arrow.GetPosition()), WLIB_GetDistance(from, aim));
        }
    }
}

} // namespace

namespace
{
// The battle frame holds a shooting archer on the last frame of its first strike range for its
// release-hold frames (3 for civilisation 1), then releases the shot; a paused battle still does.
TEST(ProjectileRelease, TheFrameHoldsTheShooterThenReleasesTheShot)
{
    CBattleSession session;
    session.InitOpenField();
    CUnit* pArcher = nullptr;
    session.SetUp(
        [&pArcher](CBattleSession& s)
        {
            CBattlefield& field = s.GetBattlefield();
            auto* pArmy = new CArmy(0, &field);
            pArmy->SetCivilization(1);
            CBattalion* pBattalion = pArmy->CreateDivision(1)->CreateBattalion();
            pBattalion->CreateUnit(&field, CPt2i(3000, 3400), COrientation(), UNITKIND_FOOT_CAPTAIN);
            pArcher = pBattalion->CreateUnit(&field, CPt2i(3000, 3000), COrientation(), UNITKIND_ARCHER);
            s.AddArmy(pArmy);
        });
    session.SetPaused(true);
    session.RunFrame(); // builds the ballistic table
    ASSERT_NE(session.GetBattlefield().GetBallisticTable(), nullptr);
    session.SetUp([pArcher](CBattleSession&) { pArcher->Fire(pArcher->GetPosition() + CPt2i(0, -300)); });
    ASSERT_NE(pArcher->GetProjectileInFlight(), nullptr);
    const int nHold = pArcher->GetReleaseHold();
    ASSERT_EQ(nHold, 3);
    for (int i = 1; i <= nHold; ++i)
    {
        session.RunFrame();
        EXPECT_EQ(pArcher->GetReleaseCounter(), i);
        EXPECT_EQ(pArcher->GetAnimFrame(), pArcher->GetAnimRange(ANIM_STRIKE1).nLast);
        EXPECT_NE(pArcher->GetProjectileInFlight(), nullptr);
    }
    session.RunFrame();
    EXPECT_EQ(pArcher->GetProjectileInFlight(), nullptr);
    EXPECT_EQ(pArcher->GetReleaseCounter(), 0);
    EXPECT_TRUE(session.GetBattlefield().GetShootingUnits().IsEmpty());
    // The arrow flies on until it lands, then it is deleted.
    for (int i = 0; i < 40 && !session.GetBattlefield().GetProjectiles().IsEmpty(); ++i)
        session.RunFrame();
    EXPECT_TRUE(session.GetBattlefield().GetProjectiles().IsEmpty());
}
} // namespace
