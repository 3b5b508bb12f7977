// The army's knowledge of the field: the divisions' perimeter regions and their pressure queries, the
// intelligence refresh that sorts the figures into the bands, the situation choice and the division
// roles dealt for it.
#include "support/BattleWorldKit.h"

#include "army/ArmyFormation.h"
#include "base/PathResolver.h"
#include "battle/BattleRunner.h"
#include "battle/FormationSet.h"
#include "command/BattFormation.h"
#include "command/DivFormation.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Person.h"
#include "people/PersonNameLists.h"
#include "support/SampleDataCache.h"
#include "WholeBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class ArmyIntelligenceTest : public BattleWorldTest
{
protected:
    ArmyIntelligenceTest()
    {
        m_pA = NewArmy(0);
        m_pB = NewArmy(1);
        m_pA->SetRelation(1, CArmy::RELATION_ENEMY);
        m_pB->SetRelation(0, CArmy::RELATION_ENEMY);
        m_General.StoreUnitType(0);
    }
    ~ArmyIntelligenceTest() override
    {
        if (!m_bAdded)
            AddArmies();
    }
    void AddArmies()
    {
        m_Field.AddArmy(m_pA);
        m_Field.AddArmy(m_pB);
        m_bAdded = true;
    }
    // A battalion of n figures of army A's division nDivision in a row 10 apart from the point, each
    // with attack and defence 0 (combat strength 15 for two figures: 1 defence + 14 attack each).
    CBattalion* Row(CArmy* pArmy, int nDivision, int nBattalion, int n, const CPt2i& from)
    {
        CUnit* pFirst = nullptr;
        for (int i = 0; i < n; ++i)
        {
            CUnit* u =
                AddUnit(pArmy, nDivision, nBattalion,
                        i == 0 ? UNITKIND_FOOT_CAPTAIN : UNITKIND_HEAVY_INFANTRY, from + CPt2i(10 * i, 0));
            u->SetCombatStats(0, 0, 0, 100);
            if (pFirst == nullptr)
                pFirst = u;
        }
        return pFirst->GetBattalion();
    }
    // Division nDivision of army A, standing on its order target at the point, facing the way.
    CDivision* Standing(int nDivision, const CPt2i& pt, float fDegrees)
    {
        CDivision* d = m_pA->FindDivision(nDivision);
        d->SetGeneral(&m_General);
        d->SetPosition(pt);
        COrientation facing;
        facing.SetDegrees(fDegrees);
        d->SetFacing(facing);
        d->SetCurrentOrder(COrder(DIV_ORDER_STAND, pt, ORDER_FORMATION_NONE, facing));
        return d;
    }
    // Registers the figure with the centre of its rectangle at the point.
    void PlaceCentre(CUnit* u, const CPt2i& pt)
    {
        m_Field.UpdateUnitCells(CRect(pt.x - 3, pt.y - 3, pt.x + 3, pt.y + 3), u);
    }

    CArmy* m_pA = nullptr;
    CArmy* m_pB = nullptr;
    bool m_bAdded = false;
    CPerson m_General{true};
};

// ---- perimeters -------------------------------------------------------------------------------------

// The far front is moved toward the heading by its size x scale x 1.1: 2.2 widths for kind 0 at 90
// degrees; kind 4 moves it 3.3 widths, kind 2 on a charge (2048) 0.77; kind 3 builds nothing.
TEST_F(ArmyIntelligenceTest, TheFarFrontLiesAheadByTheKindsScale)
{
    Row(m_pA, 1, 0, 5, CPt2i(3000, 3000));
    CDivision* d = Standing(1, CPt2i(3020, 3000), 90.0f);
    const CRect r(3000, 3000, 3400, 3300);
    const struct
    {
        int nKind, nOrder, nShift;
    } cases[] = {{0, DIV_ORDER_STAND, 880}, {1, 8, 880}, {4, 128, 1320}, {2, 2048, 308}, {5, 8, 880}};
    for (const auto& c : cases)
    {
        m_General.StoreUnitType(c.nKind);
        d->SetCurrentOrder(COrder(c.nOrder, CPt2i(3020, 3000), ORDER_FORMATION_NONE, d->GetFacing()));
        d->SetPerimeters(r);
        const CRect& band0 = d->GetPerimeterBand(CDivision::PERIMETER_REGION_FAR_FRONT, 0);
        EXPECT_EQ(band0.left, r.left + c.nShift) << c.nKind;
        EXPECT_EQ(band0.right, r.right + c.nShift) << c.nKind;
        EXPECT_EQ(band0.top, r.top) << c.nKind;
    }
    m_General.StoreUnitType(0);
    EXPECT_EQ(d->GetPerimeterRect(COrientation(), 2.0, true, r), r + CPt2i(880, 0));
    // The front is the union of the plain move and the scaled one.
    EXPECT_EQ(d->GetPerimeterRect(COrientation(), 1.0, false, r), CRect(3400, 3000, 3840, 3300));

    // A kind without scales keeps its rectangles and leaves every list empty.
    d->GetPerimeterUnits(1, 0).Add(d->GetBattalions().GetAt(0)->GetUnits().GetAt(1));
    m_General.StoreUnitType(3);
    d->SetPerimeters(CRect(0, 0, 4000, 4000));
    EXPECT_TRUE(d->GetPerimeterUnits(1, 0).IsEmpty());
    EXPECT_EQ(d->GetPerimeterBand(CDivision::PERIMETER_REGION_FAR_FRONT, 0).left, r.left + 880);
}

// Battalions spanning 800 across give a concentration rectangle cut to 500, centred; without a
// battalion in battle there is none.
TEST_F(ArmyIntelligenceTest, TheConcentrationRectangleIsCutTo500)
{
    Row(m_pA, 1, 0, 5, CPt2i(3000, 3000));
    Row(m_pA, 1, 1, 5, CPt2i(3760, 3000));
    CDivision* d = Standing(1, CPt2i(3400, 3000), 90.0f);
    EXPECT_EQ(d->GetDivisionConcentrationRect(), CRect(3150, 3000, 3650, 3000));
    for (CBattalion* b : d->GetBattalions())
        b->SetOutOfBattle(true);
    EXPECT_EQ(d->GetDivisionConcentrationRect(), CRect(-1000, -1000, -1000, -1000));
}

// Pressure on the own area: enemies A against friends B, the guard's and general's roles pressed by
// any enemy; the front and far front by the same counts without the role rule.
TEST_F(ArmyIntelligenceTest, PressureCountsEnemiesAgainstFriends)
{
    Row(m_pA, 1, 0, 2, CPt2i(3000, 3000));
    CDivision* d = Standing(1, CPt2i(3000, 3000), 0.0f);
    CUnit* u = d->GetBattalions().GetAt(0)->GetUnits().GetAt(0);
    const struct
    {
        int nEnemies, nFriends;
        uint32_t nRoles;
        bool bPressing;
    } cases[] = {{20, 50, 0, true}, {20, 71, 0, false},   {2, 0, 0, false}, {2, 0, 0x100, true},
                 {2, 0, 0x1, true}, {0, 0, 0x101, false}, {3, 35, 0, true}, {3, 36, 0, false},
                 {15, 70, 0, true}, {15, 71, 0, false}};
    for (const auto& c : cases)
    {
        for (int g = 0; g < CDivision::PERIMETER_GROUPS; ++g)
            for (int b = 0; b < CDivision::PERIMETER_BANDS; ++b)
                d->GetPerimeterUnits(g, b).Clear(false);
        d->SetRoleFlags(c.nRoles);
        for (int i = 0; i < c.nEnemies; ++i)
        {
            d->GetPerimeterUnits(CDivision::PERIMETER_REGION_OWN_AREA, i % 3).Add(u);
            d->GetPerimeterUnits(CDivision::PERIMETER_REGION_FRONT, i % 3).Add(u);
        }
        for (int i = 0; i < c.nFriends; ++i)
        {
            d->GetPerimeterUnits(CDivision::PERIMETER_REGION_OWN_AREA + 6, i % 3).Add(u);
            d->GetPerimeterUnits(CDivision::PERIMETER_REGION_FRONT + 6, i % 3).Add(u);
        }
        EXPECT_EQ(d->IsEnemyPressing(), c.bPressing) << c.nEnemies << "/" << c.nFriends << "/" << c.nRoles;
        EXPECT_EQ(d->IsEnemyPressingFront(), c.bPressing && (c.nEnemies >= 3))
            << c.nEnemies << "/" << c.nFriends;
        EXPECT_EQ(d->CountEnemiesInOwnArea(), c.nEnemies);
        // The far front (A) does not count toward "more enemies than".
        EXPECT_TRUE(d->HasMoreEnemiesThan(2 * c.nEnemies - 1));
        EXPECT_FALSE(d->HasMoreEnemiesThan(2 * c.nEnemies));
        EXPECT_FALSE(d->IsEnemyPressingFarFront());
    }
}

// ---- the refresh ------------------------------------------------------------------------------------

// A figure whose centre lies exactly on a band's right edge is outside it, one unit left of it inside;
// lost figures and figures taken out of the cells are never listed; a neutral army's figure is an
// enemy. The full scan agrees every time.
TEST_F(ArmyIntelligenceTest, BandsHoldTheLiveFiguresWhoseCentreTheyContain)
{
    Row(m_pA, 1, 0, 5, CPt2i(3000, 3000));
    CUnit* pEnemy = AddUnit(m_pB, 1, 0, UNITKIND_HEAVY_INFANTRY, CPt2i(6000, 6000));
    CArmy* pNeutral = NewArmy(2);
    CUnit* pOther = AddUnit(pNeutral, 1, 0, UNITKIND_HEAVY_INFANTRY, CPt2i(6100, 6000));
    AddArmies();
    m_Field.AddArmy(pNeutral);
    CDivision* d = Standing(1, CPt2i(3020, 3000), 90.0f);
    m_pA->UpdateIntelligence(1);
    const CRect band = d->GetPerimeterBand(CDivision::PERIMETER_REGION_FAR_FRONT, 0);
    ASSERT_LT(band.left, band.right);
    const int y = band.top + 1;

    auto listed = [&](CUnit* u)
    {
        m_pA->UpdateIntelligence(1);
        const bool bGrid = d->GetPerimeterUnits(CDivision::PERIMETER_REGION_FAR_FRONT, 0).Contains(u);
        m_pA->UpdateIntelligenceFullScan(1);
        const bool bFull = d->GetPerimeterUnits(CDivision::PERIMETER_REGION_FAR_FRONT, 0).Contains(u);
        EXPECT_EQ(bGrid, bFull);
        return bGrid;
    };
    PlaceCentre(pEnemy, CPt2i(band.right, y));
    EXPECT_FALSE(listed(pEnemy));
    PlaceCentre(pEnemy, CPt2i(band.right - 1, y));
    EXPECT_TRUE(listed(pEnemy));
    PlaceCentre(pEnemy, CPt2i(band.left, band.bottom));
    EXPECT_FALSE(listed(pEnemy));
    PlaceCentre(pEnemy, CPt2i(band.left, y));
    EXPECT_TRUE(listed(pEnemy));
    pEnemy->SetLost(true);
    EXPECT_FALSE(listed(pEnemy));
    pEnemy->SetLost(false);
    m_Field.UpdateUnitCells(CRect(-1000, -1000, -1000, -1000), pEnemy);
    EXPECT_FALSE(listed(pEnemy));

    // Relation 0 (neutral) toward army A: an enemy.
    PlaceCentre(pOther, CPt2i(band.left + 1, y));
    EXPECT_TRUE(listed(pOther));
    EXPECT_FALSE(d->GetPerimeterUnits(CDivision::PERIMETER_REGION_FAR_FRONT + 6, 0).Contains(pOther));
    // An allied army's figure goes to the friendly list.
    pNeutral->SetRelation(0, CArmy::RELATION_ALLIED);
    m_pA->UpdateIntelligence(1);
    EXPECT_TRUE(d->GetPerimeterUnits(CDivision::PERIMETER_REGION_FAR_FRONT + 6, 0).Contains(pOther));
    EXPECT_FALSE(d->GetPerimeterUnits(CDivision::PERIMETER_REGION_FAR_FRONT, 0).Contains(pOther));
    // Its own figures fill its own area's friendly lists and its battalion's.
    EXPECT_GT(d->CountPerimeterUnits(CDivision::PERIMETER_REGION_OWN_AREA + 6), 0);
    // A number that names no division in battle changes nothing.
    m_pA->UpdateIntelligence(5);
    EXPECT_TRUE(d->GetPerimeterUnits(CDivision::PERIMETER_REGION_FAR_FRONT + 6, 0).Contains(pOther));
}

// ---- the situation ----------------------------------------------------------------------------------

TEST_F(ArmyIntelligenceTest, SituationWithoutEnemyDivisionsOrWithoutAggressivenessDrawsNothing)
{
    Row(m_pA, 1, 0, 2, CPt2i(3000, 3000));
    m_Field.AddArmy(m_pA);
    m_bAdded = true;
    m_pA->SetAIMode(1);
    // No enemy army on the field: no enemy division.
    uint32_t n = Draws();
    EXPECT_EQ(m_pA->ChooseSituation(), 4096);
    EXPECT_EQ(Draws(), n);
    m_Field.AddArmy(m_pB);
    m_pA->SetAggressivenessLevel(0);
    EXPECT_EQ(m_pA->ChooseSituation(), 2);
    EXPECT_EQ(Draws(), n);
    // In AI mode 3 the aggressiveness rule does not answer: the choice draws.
    m_pA->SetAIMode(3);
    m_pA->ChooseSituation();
    EXPECT_GE(Draws(), n + 1);
    // In AI mode 3 a new 2 switches the army to mode 1; the code is stored.
    m_pA->SetAggressivenessLevel(0);
    m_pA->SetAIMode(1);
    m_pA->UpdateSituation();
    EXPECT_EQ(m_pA->GetSituationCode(), 2);
    EXPECT_TRUE(m_pA->IsSituationChosen());
}

// The band choice from the sector tallies: a strong army strikes the stronger of rows 0-1 and 4-5 (a tie
// goes to rows 4-5), a weaker one the same band without the strong bit, rows 2-3 alone the centre; far
// stronger it fights freely; with no enemy general in sight it engages the nearest. One draw (8..15)
// each: the hold (strength at both ends) spares the cautious draw.
TEST_F(ArmyIntelligenceTest, TheSituationFollowsTheBandStrengths)
{
    AddArmies();
    const struct
    {
        float fShare;
        int n01, n23, n45;
        bool bEnemyGone;
        int32_t nWant;
    } cases[] = {
        {0.5f, 100, 0, 100, false, 512}, {0.5f, 200, 0, 100, false, 256}, {0.3f, 100, 0, 100, false, 128},
        {0.3f, 200, 0, 100, false, 64},  {0.7f, 100, 0, 100, false, 2},   {0.5f, 0, 100, 0, false, 4},
        {0.5f, 100, 0, 100, true, 4096},
    };
    for (const auto& c : cases)
    {
        for (int r = 0; r < CArmy::SECTOR_ROWS; ++r)
            for (int k = 0; k < CArmy::SECTOR_COLUMNS; ++k)
            {
                const int n = r < 2 ? c.n01 : r < 4 ? c.n23 : c.n45;
                // The far and own columns of rows 2-3 stay strong whatever the bands hold.
                const int nEnds = (k < 2 || k > 9) && r >= 2 && r < 4 ? 50 : 0;
                m_pA->SetSectorTallies(r, k, n + nEnds, 0, 0, 0);
            }
        m_pA->SetForceShare(c.fShare);
        m_pB->SetFlagsUp(!c.bEnemyGone);
        const uint32_t n = Draws();
        EXPECT_EQ(m_pA->ChooseSituation(), c.nWant)
            << c.fShare << " " << c.n01 << "/" << c.n23 << "/" << c.n45;
        EXPECT_EQ(Draws(), n + 1);
    }
}

// The opening plans keep the general attack up to frame 7200 while not engaged, 3600 once engaged; a weak
// army draws its cautious choice until the frame passes 360 x the drawn number (at most 5400).
TEST_F(ArmyIntelligenceTest, OpeningPlansAndTheCautiousChoiceFollowTheFrame)
{
    AddArmies();
    m_pA->SetFormationType(133);
    const struct
    {
        int nFrame;
        bool bEngaged;
        bool bPlan;
    } plans[] = {{7200, false, true}, {7201, false, false}, {3600, true, true}, {3601, true, false}};
    for (const auto& c : plans)
    {
        m_Context.nBattleFrame = c.nFrame;
        m_pA->SetEngaged(c.bEngaged);
        const uint32_t n = Draws();
        const int32_t s = m_pA->ChooseSituationMode2();
        EXPECT_EQ(s == 1024 && Draws() == n, c.bPlan) << c.nFrame << " " << c.bEngaged;
    }
    // Weak everywhere (share 0.1, nothing on the grid): at frame 0 the cautious draw follows the first;
    // past frame 5400 the army holds and draws once.
    m_pA->SetFormationType(-1);
    m_pA->SetForceShare(0.1f);
    for (const int nFrame : {0, 5401})
    {
        m_Context.nBattleFrame = nFrame;
        const uint32_t n = Draws();
        m_pA->ChooseSituation();
        EXPECT_EQ(Draws(), n + (nFrame == 0 ? 2u : 1u)) << nFrame;
    }
}

// The group counts of the tables by situation, free divisions and the enemy's band strengths.
TEST(ArmyRoleTables, GroupCountsBySituationAndBandStrength)
{
    const struct
    {
        int32_t s;
        int n;
        int64_t e01, e23, e45;
        int want[3];
    } cases[] = {
        {4, 3, 10, 5, 3, {1, 2, 0}},   {4, 3, 5, 5, 5, {0, 2, 1}},    {4, 6, 1, 9, 1, {1, 4, 1}},
        {4, 11, 2, 9, 3, {2, 6, 3}},   {2, 7, 5, 5, 5, {3, 2, 2}},    {2, 1, 1, 9, 1, {0, 1, 0}},
        {2, 2, 5, 1, 5, {1, 0, 1}},    {2, 11, 9, 5, 1, {4, 4, 3}},   {64, 3, 1, 5, 3, {2, 1, 0}},
        {64, 6, 9, 1, 1, {4, 1, 1}},   {128, 10, 1, 1, 9, {2, 2, 6}}, {128, 3, 9, 1, 1, {1, 0, 2}},
        {256, 9, 1, 9, 1, {4, 3, 2}},  {512, 9, 9, 1, 1, {2, 2, 5}},  {512, 3, 1, 1, 1, {0, 2, 1}},
        {1024, 1, 1, 5, 5, {0, 1, 0}}, {1024, 8, 5, 1, 5, {2, 3, 3}}, {1024, 10, 9, 1, 1, {4, 3, 3}},
        {1, 5, 1, 1, 1, {0, 0, 0}},    {4, 0, 9, 9, 9, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        int got[3];
        CArmy::GetGroupCounts(c.s, c.n, c.e01, c.e23, c.e45, got);
        EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(c.want, c.want + 3))
            << "situation " << c.s << " n " << c.n;
    }
}

// Guards: division 7 first, then 11; weak divisions (below 0.35 of their initial strength) and late
// ones are not dealt; a kept bit travels into the new group role; 4096 marks every division.
TEST_F(ArmyIntelligenceTest, RolesDealGuardsWeakAndGroups)
{
    for (int nDivision : {0, 1, 2, 3, 7, 11, 12})
        Row(m_pA, nDivision, 0, 14, CPt2i(1000 + 300 * nDivision, 2000 + 100 * nDivision));
    AddArmies();
    for (CDivision* d : m_pA->GetDivisions())
    {
        d->SetPosition(d->GetBattalions().GetAt(0)->GetUnits().GetAt(0)->GetPosition());
        d->SetInitialStrength(d->GetCombatStrength(true, true));
    }
    ASSERT_EQ(m_pA->FindDivision(1)->GetCombatStrength(true, true), 105);
    m_pA->FindDivision(2)->SetInitialStrength(300); // 105 / 300 = 0.35: free
    m_pA->FindDivision(3)->SetInitialStrength(301); // below 0.35: weak
    m_pA->FindDivision(1)->SetRoleFlags(0x1000);
    m_pA->SetAIMode(1);
    // 1024 is no band situation: four free divisions (1, 2, 7, 11) give one guard, then 1/1/1.
    m_pA->AssignDivisionRoles(1024);
    EXPECT_EQ(m_pA->FindDivision(0)->GetRoleFlags(), 0x100u);
    EXPECT_EQ(m_pA->FindDivision(7)->GetRoleFlags(), 0x101u);
    EXPECT_EQ(m_pA->FindDivision(3)->GetRoleFlags(), 0x200u);
    EXPECT_EQ(m_pA->FindDivision(12)->GetRoleFlags(), 0x808u);
    // By the greatest y: 11 to rows 0-1, 2 to the centre, 1 (kept bit) to rows 4-5.
    EXPECT_EQ(m_pA->FindDivision(11)->GetRoleFlags(), 0x20u);
    EXPECT_EQ(m_pA->FindDivision(2)->GetRoleFlags(), 0x80u);
    EXPECT_EQ(m_pA->FindDivision(1)->GetRoleFlags(), 0x1040u);

    // No initial strength: ratio 0, weak.
    m_pA->FindDivision(2)->SetInitialStrength(0);
    m_pA->AssignDivisionRoles(1024);
    EXPECT_EQ(m_pA->FindDivision(2)->GetRoleFlags(), 0x200u);

    m_pA->FindDivision(3)->SetOutOfBattle(true);
    m_pA->AssignDivisionRoles(4096);
    for (const CDivision* d : m_pA->GetDivisions())
        EXPECT_EQ(d->GetRoleFlags(), 0x8u) << d->GetNumber();
    EXPECT_EQ(ARMY_CheckRoleAndBandInvariants(m_Field), "");
    m_pA->FindDivision(2)->SetRoleFlags(0x30);
    EXPECT_NE(ARMY_CheckRoleAndBandInvariants(m_Field), "");
}

TEST_F(ArmyIntelligenceTest, GuardCountsByModeBandAndReinforcements)
{
    const struct
    {
        int nMode;
        int32_t s;
        int n;
        int nWant;
    } cases[] = {{0, 2, 5, 0},  {3, 1024, 5, 0}, {1, 2, 1, 0},    {1, 1024, 1, 1},
                 {1, 2, 2, 0},  {1, 1024, 2, 1}, {1, 1024, 5, 2}, {1, 4, 5, 1},
                 {1, 4, 10, 1}, {1, 4, 11, 2},   {1, 1024, 0, 0}, {2, 4, 3, 1}};
    for (const auto& c : cases)
    {
        m_pA->SetAIMode(c.nMode);
        EXPECT_EQ(m_pA->GetGuardCount(c.s, c.n), c.nWant) << c.nMode << " " << c.s << " " << c.n;
    }
}

// The guard rule of formation -997 (AI mode 2, temperament 2 or more: one guard whatever the band) reads
// the formation the army stands in now: an army that switches into -997 gets it, one that switches out
// loses it.
TEST_F(ArmyIntelligenceTest, TheGuardRuleOfFormationN997FollowsTheArmysSwitches)
{
    std::vector<std::unique_ptr<CArmyFormation>> owned; // the list does not own them
    CArmyFormationList formations;
    for (const int32_t nId : {-993, -988, -986, -997})
    {
        owned.push_back(std::make_unique<CArmyFormation>(nId));
        formations.Add(owned.back().get());
    }
    m_pA->SetArmyFormations(&formations);
    m_pA->SetAIMode(2);
    const struct
    {
        int32_t nFrom;
        int32_t nTemperament;
        int nWant; // after the switch into -997 (with no guard rule: 0 for no free division)
    } cases[] = {{-993, 2, 1}, {-988, 3, 1}, {-986, 2, 1}, {-993, 1, 0}};
    for (const auto& c : cases)
    {
        m_pA->SetTemperament(c.nTemperament);
        m_pA->ChangeFormationByID(c.nFrom, true);
        ASSERT_EQ(m_pA->GetArmyFormationId(), c.nFrom);
        EXPECT_EQ(m_pA->GetGuardCount(4, 0), 0) << c.nFrom;
        m_pA->ChangeFormationByID(-997, true);
        EXPECT_EQ(m_pA->GetArmyFormationId(), -997);
        EXPECT_EQ(m_pA->GetGuardCount(4, 0), c.nWant) << c.nFrom << " " << c.nTemperament;
        m_pA->ChangeFormationByID(c.nFrom, true);
        EXPECT_EQ(m_pA->GetGuardCount(4, 0), 0) << c.nFrom;
    }
    m_pA->SetArmyFormation(nullptr);
    m_pA->SetArmyFormations(nullptr);
    EXPECT_EQ(m_pA->GetArmyFormationId(), -1);
}

// The fall-back point with no figure round the division: 800 behind along x, toward smaller x for an
// army facing 90 degrees, clamped 100 inside the field.
TEST_F(ArmyIntelligenceTest, TheFallBackPointLiesBehindTheArmysFacing)
{
    Row(m_pA, 1, 0, 1, CPt2i(300, 300));
    AddArmies();
    CDivision* d = m_pA->FindDivision(1);
    const struct
    {
        float fFacing;
        CPt2i at, want;
    } cases[] = {{90.0f, CPt2i(5000, 5000), CPt2i(4200, 5000)},
                 {270.0f, CPt2i(5000, 5000), CPt2i(5800, 5000)},
                 {90.0f, CPt2i(700, 5000), CPt2i(100, 5000)},
                 {0.0f, CPt2i(8500, 5000), CPt2i(8859, 5000)}};
    for (const auto& c : cases)
    {
        COrientation facing;
        facing.SetDegrees(c.fFacing);
        m_pA->SetFacing(facing);
        d->SetPosition(c.at);
        CPt2i pt;
        ASSERT_TRUE(d->FindFallBackPoint(pt)) << c.fFacing;
        EXPECT_EQ(pt, c.want) << c.fFacing;
    }
}

// ---- a whole sample battle --------------------------------------------------------------------------

class ArmyIntelligenceBattleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testdata::SharedSampleData(m_Tree), 0);
        m_Old = fs::current_path();
        fs::current_path(m_Tree);
        CPathResolver::Get().ClearCache();
        CPersonNameLists::Reset();
    }
    void TearDown() override
    {
        CPersonNameLists::Reset();
        fs::current_path(m_Old);
        CPathResolver::Get().ClearCache();
    }
    fs::path m_Tree;
    fs::path m_Old;
};

using Snapshot = std::vector<std::vector<const CUnit*>>;

Snapshot TakeSnapshot(const CArmy& army)
{
    Snapshot out;
    for (const CDivision* d : army.GetDivisions())
    {
        for (int g = 0; g < CDivision::PERIMETER_GROUPS; ++g)
            for (int b = 0; b < CDivision::PERIMETER_BANDS; ++b)
            {
                const CUnitList& list = d->GetPerimeterUnits(g, b);
                out.emplace_back(list.begin(), list.end());
            }
        for (const CBattalion* p : d->GetBattalions())
            for (int g = 0; g < CBattalion::PERIMETER_GROUPS; ++g)
                for (int b = 0; b < CBattalion::PERIMETER_BANDS; ++b)
                {
                    const CUnitList& list = p->GetPerimeterUnits(g, b);
                    out.emplace_back(list.begin(), list.end());
                }
    }
    return out;
}

// Every division of the army in battle refreshed alone, and all at once (-1), by the full scan and by
// the cell grid: the bands agree figure for figure, in the same order. Adds the listed figures to
// *pListed.
::testing::AssertionResult RefreshMatchesFullScan(CArmy& army, size_t* pListed)
{
    std::vector<int> numbers{-1};
    for (const CDivision* d : army.GetDivisions())
        if (!d->IsOutOfBattle())
            numbers.push_back(d->GetNumber());
    for (int n : numbers)
    {
        army.UpdateIntelligenceFullScan(n);
        const Snapshot full = TakeSnapshot(army);
        army.UpdateIntelligence(n);
        const Snapshot grid = TakeSnapshot(army);
        if (grid != full)
            return ::testing::AssertionFailure() << "army " << army.GetArmyId() << " division " << n;
        for (const auto& list : grid)
            *pListed += list.size();
    }
    return ::testing::AssertionSuccess();
}

// Enemy figures swept point by point along a row and a column through a division's bands, and along
// the edges of its far front, are listed as the full scan lists them: every band edge and every point
// between is met (a facing off the axes staggers the battalions' bands).
TEST_F(ArmyIntelligenceTest, FiguresSweptThroughTheBandsAreListedAsTheFullScanListsThem)
{
    Row(m_pA, 1, 0, 5, CPt2i(3000, 3000));
    Row(m_pA, 1, 1, 4, CPt2i(3000, 3090));
    std::vector<CUnit*> sweepers;
    for (int i = 0; i < 64; ++i)
        sweepers.push_back(AddUnit(m_pB, 1, 0, UNITKIND_HEAVY_INFANTRY, CPt2i(6000 + 10 * i, 6000)));
    AddArmies();
    CDivision* d = Standing(1, CPt2i(3020, 3040), 60.0f);
    m_pA->UpdateIntelligence(1);
    CRect box(0, 0, 0, 0);
    auto join = [&box](const CRect& r)
    {
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        box = box.right <= box.left ? r
                                    : CRect(std::min(box.left, r.left), std::min(box.top, r.top),
                                            std::max(box.right, r.right), std::max(box.bottom, r.bottom));
    };
    for (int r = 0; r < CDivision::PERIMETER_FILLED_REGIONS; ++r)
        for (int b = 0; b < CDivision::PERIMETER_BANDS; ++b)
            join(d->GetPerimeterBand(r, b));
    for (const CBattalion* p : d->GetBattalions())
        for (int r = 0; r < CBattalion::PERIMETER_REGIONS; ++r)
            for (int b = 0; b < CBattalion::PERIMETER_BANDS; ++b)
                join(p->GetPerimeterBand(r, b));
    ASSERT_LT(box.left, box.right);
    ASSERT_LT(box.top, box.bottom);
    const CPt2i centre = box.GetCenter();
    const CRect farFront = d->GetPerimeterBand(CDivision::PERIMETER_REGION_FAR_FRONT, 1);
    std::vector<CPt2i> points;
    for (int x = box.left - 1; x <= box.right; ++x)
        for (const int y : {centre.y, farFront.top, farFront.bottom - 1, farFront.bottom})
            points.emplace_back(x, y);
    for (int y = box.top - 1; y <= box.bottom; ++y)
        for (const int x : {centre.x, farFront.left, farFront.right - 1, farFront.right})
            points.emplace_back(x, y);
    size_t nListed = 0;
    for (size_t i = 0; i < points.size(); i += sweepers.size())
    {
        for (size_t k = 0; k < sweepers.size(); ++k)
            PlaceCentre(sweepers[k], points[std::min(i + k, points.size() - 1)]);
        m_pA->UpdateIntelligenceFullScan(1);
        const Snapshot full = TakeSnapshot(*m_pA);
        m_pA->UpdateIntelligence(1);
        const Snapshot grid = TakeSnapshot(*m_pA);
        ASSERT_EQ(grid, full) << "points from " << points[i].x << "," << points[i].y;
        for (const auto& list : grid)
            nListed += list.size();
    }
    EXPECT_GT(nListed, points.size());
}

// Over a whole sample battle the cell-filtered refresh gives the bands of the full scan, figure for
// figure in the same order, for every division and for all at once; the runner's invariants hold and
// the armies choose situations and deal roles.
TEST_F(ArmyIntelligenceBattleTest, TheCellFilteredRefreshMatchesTheFullScanOverABattle)
{
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_DIVISIONS, 1, strError), BATTLE_RUNNER_DONE) << strError;
    SBattleFrameReport report;
    size_t nListed = 0;
    for (int f = 1; f <= 300; ++f)
    {
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
        if (f % 75 != 0)
            continue;
        for (CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
            ASSERT_TRUE(RefreshMatchesFullScan(*pArmy, &nListed)) << "frame " << f;
    }
    EXPECT_GT(nListed, 1000u);
    for (const CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
    {
        EXPECT_TRUE(pArmy->IsSituationChosen()) << pArmy->GetArmyId();
        EXPECT_GE(pArmy->GetThinkCounter(), 16);
    }
}

// The same over the runner's whole battles of two armies of twelve divisions, on the open and on the
// walled field, and of four armies (3,840 figures, the crowd of the largest battle), with other seeds:
// every division's refresh, and all at once, against the full scan as the divisions close in (crowds in
// the cells, bands of many battalions overlapping). Two looks per battle, the four armies' (a slow battle
// in the sanitized build) early while their blocks stand densest, keep it to seconds.
TEST_F(ArmyIntelligenceBattleTest, TheRefreshMatchesTheFullScanOverWholeBattles)
{
    struct SCase
    {
        const char* pszScenario;
        const char* pszField;
        uint32_t nSeed;
        int nFrames;
    };
    for (const SCase& c : {SCase{"lines", "", 3, 300}, SCase{"lines", "vellgard_walls", 5, 300},
                           SCase{"four-armies", "", 11, 40}})
    {
        std::unique_ptr<CBattleRunner> pRunner = MakeWholeBattle(c.pszScenario, c.pszField, c.nSeed);
        std::string strError;
        SBattleFrameReport report;
        size_t nListed = 0;
        for (int f = 1; f <= c.nFrames; ++f)
        {
            ASSERT_TRUE(pRunner->RunFrame(report, strError)) << strError;
            if (f != c.nFrames / 2 && f != c.nFrames)
                continue;
            for (CArmy* pArmy : pRunner->GetSession().GetBattlefield().GetArmies())
                ASSERT_TRUE(RefreshMatchesFullScan(*pArmy, &nListed))
                    << c.pszScenario << " " << c.pszField << " frame " << f;
        }
        EXPECT_GT(nListed, 1000u) << c.pszScenario << " " << c.pszField;
    }
}

// The refresh orders the marked figures by their places in the battlefield's list; a list changed after
// the set-up (a figure moved to its end, so the places after it no longer check) is walked instead: the
// bands still follow the list's order as the full scan does, and no mark is left behind.
TEST_F(ArmyIntelligenceBattleTest, ARefreshFollowsTheListWhenThePlacesDoNotCheck)
{
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(runner.SetUp(CBattleRunner::SCENARIO_DIVISIONS, 1, strError), BATTLE_RUNNER_DONE) << strError;
    SBattleFrameReport report;
    for (int f = 1; f <= 150; ++f)
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
    CBattlefield& field = runner.GetSession().GetBattlefield();
    CUnit* pFirst = field.GetUnits().GetAt(0);
    field.GetUnits().Remove(pFirst);
    field.GetUnits().Add(pFirst);
    size_t nListed = 0;
    for (CArmy* pArmy : field.GetArmies())
    {
        pArmy->UpdateIntelligenceFullScan(-1);
        const Snapshot full = TakeSnapshot(*pArmy);
        pArmy->UpdateIntelligence(-1);
        const Snapshot grid = TakeSnapshot(*pArmy);
        ASSERT_EQ(grid, full) << "army " << pArmy->GetArmyId();
        for (const auto& list : grid)
            nListed += list.size();
    }
    EXPECT_GT(nListed, 100u);
    for (const CUnit* pUnit : field.GetUnits())
        EXPECT_EQ(pUnit->GetMark(), 0);
}

// A division of a human player's army breaking: with trait 0x10 its commander rallies it once (popup 15
// to the local army, morale up, the army's one rally spent); without the trait bits it never rallies
// and has no commander event, and the break makes it retreat (order 256).
TEST_F(ArmyIntelligenceBattleTest, ABreakingDivisionRalliesOnlyWithItsCommandersTrait)
{
    CRandomStreams streams;
    CRandomScope scope(streams);
    WLIB_SeedRandom(0, 77);
    CBattleContext context;
    CBattlefield field(BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE);
    field.InitOpenField();
    field.SetContext(&context);
    CFormationSet set;
    set.GetBattFormations().Add(new CBattFormation(1));
    set.GetDivFormations().Add(new CDivFormation(1));
    for (const uint32_t nTraits : {0x10u, 0x0u})
    {
        CArmy army(0, &field);
        army.SetCivilization(2);
        army.SetHuman(true, 1);
        CPerson commander(true);
        commander.StoreUnitType(1);
        commander.StoreSoldierCount(60);
        commander.m_nCivilization = 2;
        commander.SetLeadership(40);
        commander.m_nResolve = 50;
        commander.m_nBattleBehaviourFlags = static_cast<int32_t>(nTraits);
        commander.SetNation(4);
        CDivCreateInfo info;
        info.pArmy = &army;
        info.pFormation = set.GetDivFormations().FindById(1);
        info.pCommander = &commander;
        info.position = CPt2i(4000, 4000);
        CDivision division(3, &field, &set, info, nullptr);
        ASSERT_FALSE(division.IsOutOfBattle());
        division.StoreInitialStrength();
        bool bRetreated = false;
        for (int i = 0; i < 300 && !division.HasHadCommanderEvent() && !bRetreated; ++i)
        {
            division.SetMeans(0, -1, 0);
            division.Think();
            bRetreated = division.GetOrderType() == 256;
        }
        if (nTraits != 0)
        {
            ASSERT_TRUE(division.HasHadCommanderEvent());
            EXPECT_EQ(army.GetRallyAllowance(), 0);
            ASSERT_EQ(army.GetPopupMessages().size(), 1u);
            EXPECT_EQ(army.GetPopupMessages()[0].nMessage, 15);
            // The one event spent: the next break is a retreat.
            for (int i = 0; i < 300 && division.GetOrderType() != 256; ++i)
            {
                division.SetMeans(0, -1, 0);
                division.Think();
            }
            EXPECT_EQ(division.GetOrderType(), 256);
        }
        else
        {
            EXPECT_TRUE(bRetreated);
            EXPECT_FALSE(division.HasHadCommanderEvent());
            EXPECT_TRUE(army.GetPopupMessages().empty());
            EXPECT_EQ(army.GetRallyAllowance(), 1);
        }
        // Nothing more is decided while the division runs.
        const uint32_t nDraws = streams.nCount;
        division.Think();
        EXPECT_EQ(streams.nCount, nDraws);
    }
}

// Half its initial strength and a mean rating of 1500: the division neither breaks nor falls back, and
// draws nothing; at a tenth of its strength the breaking test draws.
TEST_F(ArmyIntelligenceBattleTest, AHalfStrengthDivisionDecidesWithoutDrawing)
{
    CRandomStreams streams;
    CRandomScope scope(streams);
    WLIB_SeedRandom(0, 5);
    CBattleContext context;
    CBattlefield field(BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE);
    field.InitOpenField();
    field.SetContext(&context);
    CFormationSet set;
    set.GetBattFormations().Add(new CBattFormation(1));
    set.GetDivFormations().Add(new CDivFormation(1));
    CArmy army(0, &field);
    army.SetCivilization(2);
    CPerson commander(true);
    commander.StoreUnitType(1);
    commander.StoreSoldierCount(60);
    commander.m_nCivilization = 2;
    commander.m_nResolve = 50;
    // Aggressiveness 1.0 (the army without a general weighs 0.5): limit 0.3 / 0.8125.
    commander.m_nTemperament = 100;
    commander.m_nAmbition = 100;
    commander.m_nSusceptibility = 0;
    commander.SetNation(4);
    CDivCreateInfo info;
    info.pArmy = &army;
    info.pFormation = set.GetDivFormations().FindById(1);
    info.pCommander = &commander;
    info.position = CPt2i(4000, 4000);
    CDivision division(3, &field, &set, info, nullptr);
    ASSERT_DOUBLE_EQ(division.GetAggressiveness(), 0.8125);
    const int nStrength = division.GetCombatStrength(true, true);
    ASSERT_GT(nStrength, 0);
    division.SetInitialStrength(2 * nStrength);
    division.SetMeans(1500, 200, 0);
    uint32_t n = streams.nCount;
    division.Think();
    EXPECT_EQ(streams.nCount, n);
    EXPECT_FALSE(division.IsFallingBack());
    division.SetInitialStrength(10 * nStrength);
    division.Think();
    EXPECT_GE(streams.nCount, n + 1);
}
} // namespace
