/*
 * Drives terrain objects on a battlefield through state changes, damage, destruction and the
 * opening and closing of gates, and checks their records and nearest searches. The typical test
 * places an object built from a kit record, asks for a change with SetState or TakeDamage and then
 * calls Action once per frame. The request moves the target state at once; Action plays the
 * frames, and the state itself follows when the last frame of the new one is reached. Cell lists
 * go by the state reached, not by the target, and CheckTerrainInvariants confirms this along the
 * way.
 */
#include "battle/Terrain.h"

#include "support/BattleWorldKit.h"
#include "TerrainKit.h"
#include "base/MyFile.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Each test gets a fixture of its own, so field, armies and context start afresh. Objects placed
// in a loop within one test stay on the field together, often at the same spot, and therefore take
// different object ids.
class TerrainTest : public BattleWorldTest
{
protected:
    // An object of the record placed on the field at the position and entered in its cells.
    CTerrain* Place(const CTerrainRectRecord& record, const CPt2i& pos, int nObjectId = 1)
    {
        auto* p = new CTerrain(record.m_nIndex, nObjectId, COrientation(), pos, CPt2i(-1000, -1000));
        // Init must come before the cells are entered: the cells follow from the rectangles, and
        // those come from the record's states.
        p->Init(record, &m_Field);
        m_Field.GetTerrainObjects().Add(p);
        m_Field.AddTerrainToCells(p);
        return p;
    }

    // A registered army (the field owns it) with one figure at the position; the figure's morale 1000.
    CArmy* ArmyWithFigure(int nId, const CPt2i& pos, CUnit** ppUnit = nullptr)
    {
        CArmy* pArmy = NewArmy(nId);
        CUnit* pUnit = AddUnit(pArmy, 0, 0, 5, pos);
        // A known starting value, from which the tests work out gains and losses.
        pUnit->SetMorale(1000.0);
        m_Field.AddArmy(pArmy);
        if (ppUnit != nullptr)
            *ppUnit = pUnit;
        return pArmy;
    }
};

TEST_F(TerrainTest, AStateChangePlaysTheNewStateThenStaysAtItsEndOrLoops)
{
    for (bool bLoop : {false, true})
    {
        SCOPED_TRACE(bLoop ? "looping" : "not looping");
        CTerrainRectRecord r(4);
        terrainkit::SetState(r, 0, 0, 0, false, {CRect(-4, -4, 4, 4)});
        terrainkit::SetState(r, 1, 2, 5, bLoop, {CRect(-8, -8, 8, 8)});
        CTerrain* p = Place(r, CPt2i(1000, 1000), bLoop ? 2 : 1);
        ASSERT_TRUE(p->IsAnimated());
        p->SetState(1);
        std::vector<int> frames;
        for (int i = 0; i < 6; ++i)
        {
            p->Action();
            frames.push_back(p->GetFrame());
        }
        // State 1 covers frames 2..5. The first Action already shows frame 2, the fourth shows 5;
        // from there the loop goes back to 2 and 3, while without it frame 5 is held.
        EXPECT_EQ(frames, bLoop ? (std::vector<int>{2, 3, 4, 5, 2, 3}) : (std::vector<int>{2, 3, 4, 5, 5, 5}));
        EXPECT_EQ(p->GetState(), 1);
        EXPECT_EQ(m_Field.CheckTerrainInvariants(), "");
    }
}

TEST_F(TerrainTest, FiftyHitPointsHitThreeTimesFallThroughStateThreeToFour)
{
    CTerrain* p = Place(terrainkit::Tower(2), CPt2i(2000, 2000));
    CArmy* pArmy = ArmyWithFigure(1, CPt2i(2100, 2000));
    // One army with one figure is on the field, so that figure is the first unit.
    CUnit* pAttacker = m_Field.GetUnits().GetAt(0);
    // Gives the figure the tower as its target, so that destruction has a tie to cut: afterwards
    // the figure holds no target and the tower lists no melee attackers.
    ASSERT_TRUE(pAttacker->GetAction().SetAttackTarget(pAttacker, p, true, true, 0));
    EXPECT_EQ(p->GetTargetPriority(), 50);
    std::vector<int> hitPoints;
    for (int i = 0; i < 3; ++i)
    {
        p->TakeDamage(20, pAttacker);
        hitPoints.push_back(p->GetHitPoints());
    }
    // 50 - 20 = 30, then 10; the third hit finds less than 20 left, and the hit points stop at 0
    // instead of going to -10. That hit sets the target state to 3.
    EXPECT_EQ(hitPoints, (std::vector<int>{30, 10, 0}));
    EXPECT_EQ(p->GetTargetState(), 3);
    EXPECT_EQ(p->GetTargetPriority(), 0);
    EXPECT_TRUE(p->GetMeleeAttackers().IsEmpty());
    EXPECT_EQ(pAttacker->GetAction().GetTargetObject(), nullptr);
    // Falling: frames 1..3 of state 3, then state 4.
    std::vector<int> states;
    for (int i = 0; i < 5; ++i)
    {
        p->Action();
        states.push_back(p->GetState());
        ASSERT_EQ(m_Field.CheckTerrainInvariants(), "") << "frame " << i;
    }
    // The first two frames of the fall still report state 0; the third Action reaches end frame 3
    // and with it state 3. One more call stays there before the fifth arrives at state 4.
    EXPECT_EQ(states, (std::vector<int>{0, 0, 3, 3, 4}));
    EXPECT_EQ(p->GetStateRects(-1).GetCount(), 1);
    p->SetState(1);
    EXPECT_EQ(p->GetTargetState(), 4);
    p->TakeDamage(20, pAttacker); // nothing is left to destroy
    EXPECT_EQ(p->GetHitPoints(), 0);
    (void)pArmy;
}

TEST_F(TerrainTest, DestructionOnlyGoesOnToFourAndMissingStatesAreIgnored)
{
    CTerrain* p = Place(terrainkit::Tower(2), CPt2i(3000, 3000));
    p->SetState(2); // the tower has no state 2
    EXPECT_EQ(p->GetTargetState(), 0);
    p->TakeDamage(50, nullptr);
    // Once destruction has begun, a request for state 1 leaves the target at 3. State 4 is
    // accepted even though no Action has played the fall.
    p->SetState(1);
    EXPECT_EQ(p->GetTargetState(), 3);
    p->SetState(4);
    EXPECT_EQ(p->GetTargetState(), 4);
    // A wall has no destruction states: at 0 hit points it keeps standing, still at state 0.
    CTerrainRectRecord wall = terrainkit::Wall(1);
    wall.m_bAttackable = true;
    wall.m_nHitPoints = 10;
    CTerrain* w = Place(wall, CPt2i(3500, 3000), 2);
    w->TakeDamage(10, nullptr);
    for (int i = 0; i < 3; ++i)
        w->Action();
    EXPECT_EQ(w->GetHitPoints(), 0);
    EXPECT_EQ(w->GetState(), 0);
    EXPECT_EQ(w->GetTargetState(), 0);
    EXPECT_EQ(m_Field.CheckTerrainInvariants(), "");
}

TEST_F(TerrainTest, RecordStoresTheFacingInEighths)
{
    // A facing goes to the nearest step of 45 degrees: 22 lies below the half step of 22.5 and
    // gives 0, 23 gives 1, and 337 / 45 = 7.49 gives 7. 359 rounds up to 8, which wraps round to
    // 0.
    const struct
    {
        float fDegrees;
        int32_t nDirection;
    } cases[] = {{359.0f, 0}, {0.0f, 0}, {22.0f, 0}, {23.0f, 1}, {90.0f, 2}, {337.0f, 7}};
    for (const auto& c : cases)
    {
        CTerrain t(5, 6, COrientation::FromDegrees(c.fDegrees), CPt2i(10, 20), CPt2i(-1000, -1000));
        const rt::Bytes bytes = rt::WriteToBytes(t);
        // Six 32-bit values: version 9, type, object id, x, y and direction. The constructor's
        // last point is not stored.
        EXPECT_EQ(bytes, rt::ByteBuilder().I32(9).I32(5).I32(6).I32(10).I32(20).I32(c.nDirection).Get())
            << c.fDegrees;
        CTerrain read;
        ASSERT_TRUE(rt::ReadFromBytes(read, bytes));
        // The exact angle is lost on the way: 23 degrees come back as 45, and 337 as 315.
        EXPECT_EQ(read.GetFacing().GetDegrees(), 45.0f * static_cast<float>(c.nDirection));
    }
    // Both records have their full six values, so it is the version that makes them fail.
    for (int32_t nVersion : {6, 10})
    {
        CTerrain read;
        EXPECT_FALSE(rt::ReadFromBytes(read, rt::ByteBuilder().I32(nVersion).I32(1).I32(1).I32(1).I32(1).I32(1).Get()));
    }
}

TEST_F(TerrainTest, NearestSearchesTakeOnlyDistancesBelowTheLimit)
{
    CTerrainList list;
    CTerrain far(1, 1, CPt2i(110, 100), COrientation());
    CTerrain gate(2, 2, CPt2i(100, 109), COrientation());
    list.Add(&far);
    list.Add(&gate);
    // The limit is a squared distance. From (100, 100) the gate is 9 away, giving 81, and the
    // other object 10 away, giving 100, so a limit of 100 admits the gate alone.
    EXPECT_EQ(list.FindNearest(CPt2i(100, 100), 100, 0), &gate);
    EXPECT_EQ(list.FindNearest(CPt2i(100, 100), 81, 0), nullptr); // 9 away: 81 is not below 81
    // The flags name objects to pass over: the nearer gate is skipped, and the other is found
    // because 100 is below 101.
    EXPECT_EQ(list.FindNearest(CPt2i(100, 100), 101, CTerrain::FLAG_KIND_2), &far);
    EXPECT_EQ(list.FindNearest(CPt2i(100, 100), 100, CTerrain::FLAG_KIND_2), nullptr); // exactly 10 away
    // The other object stands on this very point but is not of kind 2. The gate's squared distance
    // is 10 x 10 + 9 x 9 = 181.
    EXPECT_EQ(list.FindNearestKind2(CPt2i(110, 100), 1000, 0), &gate);
    // The right edge lies outside: the object at x = 110 is not counted, while the gate on the
    // left edge at x = 100 is.
    EXPECT_EQ(list.CountInRect(CRect(100, 100, 110, 110)), 1);
    far.SetFlags(far.GetFlags() | CTerrain::FLAG_SEARCH_MARK);
    list.ClearMarks();
    EXPECT_EQ(far.GetFlags() & CTerrain::FLAG_SEARCH_MARK, 0);
}

TEST_F(TerrainTest, FlagsTellTheFirstHitOnceAndTheLossOfBothOnce)
{
    CArmy* pOwner = NewArmy(0);
    CUnit* pDefender = AddUnit(pOwner, 0, 0, 5, CPt2i(1000, 1000));
    pDefender->SetMorale(2000.0);
    pOwner->SetHuman(true, 1);
    m_Field.AddArmy(pOwner);
    ASSERT_EQ(m_Field.GetLocalArmy(), pOwner);
    CUnit* pAttacker = nullptr;
    ArmyWithFigure(1, CPt2i(5000, 5000), &pAttacker);
    CFlag* flags[2];
    for (int i = 0; i < 2; ++i)
    {
        flags[i] = new CFlag(500, 10 + i, CPt2i(1000 + 200 * i, 1200), pOwner);
        flags[i]->Init(terrainkit::Flag(500), &m_Field);
        // The flags join the field's objects but no cell. Action is not called in this test, so
        // they keep their standing state to the end, even when their target state is 3, and the
        // closing check expects no listing.
        m_Field.GetTerrainObjects().Add(flags[i]);
        pOwner->SetFlag(i, flags[i]);
    }
    m_Context.nBattleFrame = 40;
    flags[0]->TakeDamage(30, pAttacker);
    m_Context.nBattleFrame = 60;
    flags[1]->TakeDamage(30, pAttacker);
    // The hit on the second flag, 20 battle frames after the first, adds no message of its own.
    ASSERT_EQ(pOwner->GetPopupMessages().size(), 1u);
    EXPECT_EQ(pOwner->GetPopupMessages()[0].nMessage, 4);
    EXPECT_EQ(pOwner->GetPopupMessages()[0].nValue, -3); // the side of army 0
    EXPECT_EQ(pOwner->GetPopupMessages()[0].nThird, 0);
    EXPECT_EQ(pOwner->GetPopupMessages()[0].nFourth, -1);
    EXPECT_TRUE(flags[1]->IsUnderAttack());
    EXPECT_FALSE(flags[1]->IsUnderSustainedAttack()); // its first hit
    flags[0]->TakeDamage(100, pAttacker);
    EXPECT_EQ(flags[0]->GetTargetState(), 3);
    // Battalion morale goes through the figures' rule: a gain of 300 counts x (quality 0 + 0.5).
    EXPECT_DOUBLE_EQ(pAttacker->GetMorale(), 1150.0);
    EXPECT_EQ(pAttacker->GetBattalion()->GetFlagsTaken(), 1);
    // With one flag still standing, the owner's flags count as up and its figure loses nothing,
    // although the attacker has already gained morale and a taken flag. The fall of the second
    // brings the owner's loss and message 1.
    EXPECT_TRUE(pOwner->AreFlagsUp());
    EXPECT_DOUBLE_EQ(pDefender->GetMorale(), 2000.0);
    flags[1]->TakeDamage(100, pAttacker);
    EXPECT_FALSE(pOwner->AreFlagsUp());
    // The loss of 1100 weighed by the figure's rule (quality 0, skill, no leadership).
    EXPECT_NEAR(pDefender->GetMorale(), 821.9735391614506, 1e-9);
    ASSERT_EQ(pOwner->GetPopupMessages().size(), 2u);
    EXPECT_EQ(pOwner->GetPopupMessages()[1].nMessage, 1);
    // Both flags are destroyed already: more damage, with or without an attacker, must not repeat
    // the message, the morale loss or the count of flags taken.
    flags[1]->TakeDamage(100, pAttacker);
    flags[0]->TakeDamage(100, nullptr);
    EXPECT_EQ(pOwner->GetPopupMessages().size(), 2u);
    EXPECT_NEAR(pDefender->GetMorale(), 821.9735391614506, 1e-9);
    EXPECT_EQ(pAttacker->GetBattalion()->GetFlagsTaken(), 2);
    EXPECT_EQ(m_Field.CheckTerrainInvariants(), "");
}

// A planted flag stands in no cell; its fall enters it in the cells of its falling rectangle, and lying
// down (no rectangles) takes it out again. The checks hold at every step; a fallen flag listed elsewhere
// still breaks them.
TEST_F(TerrainTest, AFallingFlagIsListedInTheCellsOfItsFallingRectangleOnly)
{
    auto* pFlag = new CFlag(500, 10, CPt2i(1000, 1200), nullptr);
    pFlag->Init(terrainkit::Flag(500), &m_Field);
    m_Field.GetTerrainObjects().Add(pFlag);
    // Cells are 256 units wide, so 1000 / 256 = 3 and 1200 / 256 = 4. The falling rectangle,
    // 996..1004 by 1196..1204, lies wholly in this cell.
    const CBattlefieldCell& cell = m_Field.GetCell(1000 / 256, 1200 / 256);
    EXPECT_EQ(m_Field.CheckTerrainInvariants(), "");
    pFlag->TakeDamage(100, nullptr);
    std::vector<int> states;
    std::vector<int> listed;
    for (int i = 0; i < 4; ++i)
    {
        pFlag->Action();
        states.push_back(pFlag->GetState());
        listed.push_back(cell.GetTerrain().GetSize());
        EXPECT_EQ(m_Field.CheckTerrainInvariants(), "") << "after step " << i;
    }
    // The fall covers frames 1 and 2, so the second Action reaches state 3 and enters the flag in
    // the cell. The fourth reaches state 4, which has no rectangles, and the listing goes in the
    // same step.
    EXPECT_EQ(states, (std::vector<int>{0, 3, 3, 4}));
    EXPECT_EQ(listed, (std::vector<int>{0, 1, 1, 0}));
    m_Field.GetCell(0, 0).AddTerrain(pFlag);
    EXPECT_EQ(m_Field.CheckTerrainInvariants(),
              "terrain objects are listed only in the cells of their current rectangles");
}

TEST_F(TerrainTest, AGateWithoutOwnerCountsEveryFigureAsAnotherArmysAndCloses)
{
    const struct
    {
        int nOwner;
        int nFriends;
        int nEnemies;
        int nTargetState;
    } cases[] = {{-1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}};
    // The one figure on the field, 100 units from the gates; what changes from case to case is
    // whose gate it stands at.
    ArmyWithFigure(0, CPt2i(2000, 2100));
    int nId = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nOwner);
        CTerrain* p = Place(terrainkit::Gate(3), CPt2i(2000, 2000), nId++);
        ASSERT_TRUE(p->IsKind2());
        p->SetOwnerArmyId(c.nOwner);
        p->SetState(1);
        for (int i = 0; i < 3; ++i)
            p->Action(); // opens
        ASSERT_EQ(p->GetState(), 1);
        // The gate is open after its frames 1..3, and this fourth call shows how it judges the
        // figure of army 0. Owner 0 counts a friend and keeps the target at 1; owner 1, or none
        // (-1), counts an enemy and turns the target to 0.
        p->Action();
        EXPECT_EQ(p->GetFriendCount(), c.nFriends);
        EXPECT_EQ(p->GetEnemyCount(), c.nEnemies);
        EXPECT_EQ(p->GetTargetState(), c.nTargetState);
        EXPECT_EQ((p->GetFlags() & CTerrain::FLAG_ENEMIES_NEAR) != 0, c.nEnemies > 0);
        EXPECT_EQ((p->GetFlags() & CTerrain::FLAG_CROWDED) != 0, c.nFriends > 0);
    }
}

TEST_F(TerrainTest, AFelledGateCostsTheAttackersEnemiesItsMoraleValue)
{
    CUnit* pDefender = nullptr;
    ArmyWithFigure(0, CPt2i(1000, 1000), &pDefender);
    CUnit* pAttacker = nullptr;
    ArmyWithFigure(1, CPt2i(4000, 4000), &pAttacker);
    CTerrain* p = Place(terrainkit::Gate(3), CPt2i(4000, 3800));
    // The kit's gate record has 50 hit points and m_nMoraleValue 200, so this single hit fells it.
    // The defender stands some 4,100 units away and still loses morale: what matters is that its
    // army is not the attacker's, not how near it is.
    p->TakeDamage(60, pAttacker);
    // The gate's morale value of 1200 weighed by the figure's rule (quality 0, skill, no leadership).
    EXPECT_NEAR(pDefender->GetMorale(), 723.4000701686764, 1e-9);
    EXPECT_DOUBLE_EQ(pAttacker->GetMorale(), 1000.0);
}

TEST_F(TerrainTest, TerrainChecksNameTheBrokenInvariant)
{
    CTerrain* p = Place(terrainkit::Wall(1), CPt2i(1000, 1000));
    EXPECT_EQ(m_Field.CheckTerrainInvariants(), "");
    // Cell (10, 10) begins at 2560, well away from the wall, so this listing is one too many.
    m_Field.GetCell(10, 10).AddTerrain(p);
    EXPECT_EQ(m_Field.CheckTerrainInvariants(), "terrain objects are listed only in the cells of their current rectangles");
    m_Field.GetCell(10, 10).RemoveTerrain(p);
    EXPECT_EQ(m_Field.CheckTerrainInvariants(), "");
    // The wall (960, 992, 1039, 1007 once aligned) lies in cells (3, 3) and (4, 3).
    m_Field.GetCell(4, 3).RemoveTerrain(p);
    // 960 / 256 = 3 and 1039 / 256 = 4, so the wall needs both cells. A missing listing is
    // reported by a different text than a surplus one, which tells a maintainer which way the
    // lists went wrong.
    EXPECT_EQ(m_Field.CheckTerrainInvariants(), "every terrain object is registered once in each cell of its current rectangles");
}

} // namespace
