/*
 * Places a few figures and walls at known points of a battlefield and asks what stands in a
 * rectangle, who is near and what a shot or a line meets. The queries find figures and terrain
 * through the field's cells, so a test first creates its figures, then calls Register, and puts
 * walls into the cells by hand. Answers depend on the side that asks: the same figure is allied,
 * enemy or ignored according to the army or figure passed in. The band and rectangle helpers are
 * static and need no field. Where a wall may stop a shot, the count of draws is checked along with
 * the hit.
 */
#include "support/BattleWorldKit.h"

#include <cstdint>

namespace
{

// Starts each test with two armies, index 0 as the own side and index 1 as the enemy, and one own
// figure at (1000, 1000) that does the asking. That figure is the first of division 0, battalion
// 0, so later figures added there do not take its place as leader.
class BattlefieldQueriesTest : public BattleWorldTest
{
protected:
    BattlefieldQueriesTest()
    {
        m_pOwn = NewArmy(0);
        m_pEnemy = NewArmy(1);
        m_pAsking = AddUnit(m_pOwn, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(1000, 1000));
    }

    ~BattlefieldQueriesTest() override
    {
        // Until Register has run nobody else owns the armies. Deleting them after that would free
        // them twice, as the field deletes its own.
        if (!m_bRegistered)
        {
            delete m_pOwn;
            delete m_pEnemy;
        }
    }

    // Registers both armies with the field (after the test has added its figures); the field owns
    // them from then on.
    void Register()
    {
        m_Field.AddArmy(m_pOwn);
        m_Field.AddArmy(m_pEnemy);
        m_bRegistered = true;
    }

    // Tells the destructor who owns the two armies; it is set once both have been handed over.
    bool m_bRegistered = false;

    CArmy* m_pOwn = nullptr;
    CArmy* m_pEnemy = nullptr;
    CUnit* m_pAsking = nullptr;
};

TEST_F(BattlefieldQueriesTest, OccupancyAroundALoneFigureIsZero)
{
    Register();
    // The asking figure stands inside the rectangle but does not count as an obstacle to itself.
    EXPECT_EQ(m_Field.GetOccupancy(CRect(990, 990, 1010, 1010), m_pAsking), 0);
}

TEST_F(BattlefieldQueriesTest, OccupancyOfAnEnemyElephantDivisionLeader)
{
    // The leader of battalion 0 of division 1.
    AddUnit(m_pEnemy, 1, 0, UNITKIND_ELEPHANT, CPt2i(1010, 1000));
    Register();
    // The elephant gives 0x1000 and its rank as leader of a division gives 0x8. The bit 0x8000 is
    // present in each non-zero answer of these tests.
    EXPECT_EQ(m_Field.GetOccupancy(CRect(990, 990, 1010, 1010), m_pAsking), 0x1000 | 0x8 | 0x8000);
}

TEST_F(BattlefieldQueriesTest, OccupancyBitsPerKind)
{
    // A figure of another army at index 1 of its battalion (no leader), of each kind; a kind outside
    // 0..8 adds no kind bits.
    const struct
    {
        int nKind;
        int32_t nBits;
    } cases[] = {{0, 0x24},  {1, 0x28},  {2, 0x30}, {3, 0x110},  {4, 0x100},
                 {5, 0x100}, {6, 0x400}, {7, 0x20}, {8, 0x1000}, {9, 0}};
    const CPt2i where(3000, 3000);
    // Takes the leader's place first, since a leading elephant would add a rank bit to the kind
    // bits under test.
    AddUnit(m_pEnemy, 2, 1, UNITKIND_LIGHT_INFANTRY, CPt2i(5000, 5000)); // the battalion's leader
    for (const auto& c : cases)
    {
        CUnit* pUnit = AddUnit(m_pEnemy, 2, 1, c.nKind, where);
        // The armies are not registered here, so the figure is entered into the cells by hand,
        // with its footprint moved to where it stands.
        m_Field.UpdateUnitCells(pUnit->GetFootprint() + where, pUnit);
        EXPECT_EQ(m_Field.GetOccupancy(CRect(2990, 2990, 3010, 3010), m_pAsking), c.nBits | 0x8000)
            << "kind " << c.nKind;
        // Moving the figure's rectangle off the field takes it out of the cells; otherwise its
        // bits would mix with those of the next kind.
        m_Field.UpdateUnitCells(CRect(-1000, -1000, -1000, -1000), pUnit);
    }
}

TEST_F(BattlefieldQueriesTest, OccupancyOfTheOwnArmyAndOfElephantLeaders)
{
    AddUnit(m_pOwn, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(1010, 1000));
    AddUnit(m_pEnemy, 0, 0, UNITKIND_ELEPHANT, CPt2i(3000, 3000)); // army general
    AddUnit(m_pEnemy, 0, 1, UNITKIND_ELEPHANT, CPt2i(4000, 3000)); // battalion leader
    AddUnit(m_pEnemy, 0, 1, UNITKIND_ELEPHANT, CPt2i(5000, 3000)); // plain elephant
    Register();
    // A figure of the asker's own army gives 0x2 and no kind bits.
    EXPECT_EQ(m_Field.GetOccupancy(CRect(990, 990, 1010, 1010), m_pAsking), 0x2 | 0x8000);
    // The three enemy elephants differ by rank alone: 0x4 for the army's general, 0x10 for a
    // battalion's leader and nothing extra for the last one, which joined a battalion that already
    // had its leader.
    EXPECT_EQ(m_Field.GetOccupancy(CRect(2995, 2995, 3005, 3005), m_pAsking), 0x1000 | 0x4 | 0x8000);
    EXPECT_EQ(m_Field.GetOccupancy(CRect(3995, 2995, 4005, 3005), m_pAsking), 0x1000 | 0x10 | 0x8000);
    EXPECT_EQ(m_Field.GetOccupancy(CRect(4995, 2995, 5005, 3005), m_pAsking), 0x1000 | 0x8000);
}

TEST_F(BattlefieldQueriesTest, OccupancyOfTerrainAndGates)
{
    Register();
    auto* pWall = new CTerrain(1, 0, CPt2i(2000, 2000), COrientation());
    auto* pGate = new CTerrain(2, 2, CPt2i(2200, 2000), COrientation());
    CRectList wall;
    wall.PushBack(CRect(1990, 1990, 2010, 2010));
    pWall->SetStateRects(0, wall, 0);
    CRectList gate;
    gate.PushBack(CRect(2190, 1990, 2210, 2010));
    // The rectangles are given before the object goes into the cells, so its outline is complete
    // by then.
    pGate->SetStateRects(0, gate, 0);
    for (CTerrain* p : {pWall, pGate})
    {
        m_Field.GetTerrainObjects().Add(p);
        m_Field.AddTerrainToCells(p);
    }
    EXPECT_EQ(m_Field.GetOccupancy(CRect(2000, 2000, 2005, 2005), m_pAsking), 0x1 | 0x8000);
    // A gate counts as terrain with 0x1 like the wall, and adds 0x2000 and 0x4000.
    EXPECT_EQ(m_Field.GetOccupancy(CRect(2200, 2000, 2205, 2005), m_pAsking), 0x1 | 0x2000 | 0x4000 | 0x8000);
    EXPECT_TRUE(m_Field.IsRectOccupied(CRect(2000, 2000, 2005, 2005), nullptr));
    // The object passed in is left out, so a wall does not find its own ground occupied.
    EXPECT_FALSE(m_Field.IsRectOccupied(CRect(2000, 2000, 2005, 2005), pWall));
}

// Band 0 lies to the left of the facing, band 1 in the middle and band 2 to the right. A straight
// facing cuts the rectangle into thirds across its view: 300 / 3 = 100, so 0 to 100, 101 to 200
// and 201 to 299. A diagonal facing uses quarters instead, with band 1 in the corner faced and the
// quarter behind left out. At 45 degrees, up and to the right, that is top left, top right and
// bottom right.
TEST(BattlefieldBandsTest, SplitRectByFacing)
{
    const CRect rect(0, 0, 300, 300);
    const struct
    {
        float fDegrees;
        CRect band0, band1, band2;
    } cases[] = {
        {0.0f, CRect(0, 0, 100, 300), CRect(101, 0, 200, 300), CRect(201, 0, 299, 300)},
        {180.0f, CRect(201, 0, 299, 300), CRect(101, 0, 200, 300), CRect(0, 0, 100, 300)},
        {90.0f, CRect(0, 0, 300, 100), CRect(0, 101, 300, 200), CRect(0, 201, 300, 299)},
        {270.0f, CRect(0, 201, 300, 299), CRect(0, 101, 300, 200), CRect(0, 0, 300, 100)},
        {45.0f, CRect(0, 0, 150, 150), CRect(151, 0, 300, 150), CRect(151, 151, 300, 300)},
        {135.0f, CRect(150, 0, 300, 149), CRect(150, 150, 300, 300), CRect(0, 150, 149, 300)},
        {225.0f, CRect(151, 151, 300, 300), CRect(0, 151, 150, 300), CRect(0, 0, 150, 150)},
        {315.0f, CRect(0, 151, 150, 300), CRect(0, 0, 150, 150), CRect(151, 0, 300, 150)},
        {350.0f, CRect(0, 0, 100, 300), CRect(101, 0, 200, 300), CRect(201, 0, 299, 300)},
    };
    for (const auto& c : cases)
    {
        CRect b0, b1, b2;
        CBattlefield::SplitRectByFacing(rect, COrientation::FromDegrees(c.fDegrees), &b0, &b1, &b2);
        EXPECT_EQ(b0, c.band0) << c.fDegrees;
        EXPECT_EQ(b1, c.band1) << c.fDegrees;
        EXPECT_EQ(b2, c.band2) << c.fDegrees;
    }
}

// A straight facing centres the rectangle on the point and lays it ahead; a diagonal one puts a
// corner on the point. Half the size is rounded down: 35 / 2 = 17 gives 983 to 1017 across, with
// the full 35 ahead.
TEST(BattlefieldBandsTest, RectangleAheadByOctant)
{
    const CPt2i pt(1000, 1000);
    const struct
    {
        float fDegrees;
        int nSize;
        CRect rect;
    } cases[] = {
        {270.0f, 200, CRect(800, 900, 1000, 1100)},  {0.0f, 40, CRect(980, 960, 1020, 1000)},
        {22.4f, 40, CRect(980, 960, 1020, 1000)},  // still octant 0
        {22.5f, 40, CRect(1000, 960, 1040, 1000)}, // octant 1 already
        {350.0f, 35, CRect(983, 965, 1017, 1000)},   {90.0f, 35, CRect(1000, 983, 1035, 1017)},
        {135.0f, 40, CRect(1000, 1000, 1040, 1040)}, {180.0f, 40, CRect(980, 1000, 1020, 1040)},
        {225.0f, 40, CRect(960, 1000, 1000, 1040)},  {315.0f, 40, CRect(960, 960, 1000, 1000)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBattlefield::GetRectAhead(COrientation::FromDegrees(c.fDegrees), c.nSize, pt), c.rect)
            << c.fDegrees;
}

TEST_F(BattlefieldQueriesTest, CollectEnemyUnitsAheadAddsOnlyOtherFigures)
{
    CUnit* pEnemy = AddUnit(m_pEnemy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(900, 1000));
    AddUnit(m_pOwn, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(850, 1000));    // allied: not added
    AddUnit(m_pEnemy, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(1200, 1000)); // behind: not added
    Register();
    CUnitList out;
    out.Add(m_pAsking); // kept: the list is not emptied first
    // Step 12 of 16 is 270 degrees, so the area ahead is (800, 900) to (1000, 1100), as in the
    // table above. The enemy at x = 900 is inside and the one at x = 1200 is not.
    m_Field.CollectEnemyUnitsAhead(COrientation(16, 12), 200, 0, CPt2i(1000, 1000), out);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out.GetAt(0), m_pAsking);
    EXPECT_EQ(out.GetAt(1), pEnemy);
}

// The share runs from 0 with only enemies present to 1 with only allied figures. An empty
// rectangle gives 0.5, the same as equal forces, so the result alone cannot tell the two apart.
TEST_F(BattlefieldQueriesTest, ForceShareInARectangle)
{
    AddUnit(m_pOwn, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(3000, 3000));
    AddUnit(m_pEnemy, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(5000, 5000));
    AddUnit(m_pOwn, 3, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(7000, 7000));
    AddUnit(m_pEnemy, 3, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(7020, 7000));
    Register();
    const struct
    {
        CRect rect;
        float fShare;
    } cases[] = {
        {CRect(100, 5900, 200, 6000), 0.5f},   // empty
        {CRect(2900, 2900, 3100, 3100), 1.0f}, // allied only
        {CRect(4900, 4900, 5100, 5100), 0.0f}, // other only
        {CRect(6900, 6900, 7100, 7100), 0.5f}, // one of each, alike
    };
    for (const auto& c : cases)
    {
        // Starting at -1 shows that the outputs are written even when the rectangle is empty.
        int a = -1, b = -1, d = -1, e = -1;
        EXPECT_EQ(m_Field.GetForceShareInRect(0, c.rect, &a, &b, &d, &e), c.fShare) << c.rect.ToString();
        EXPECT_GE(a, 0);
        EXPECT_GE(e, 0);
    }
}

TEST_F(BattlefieldQueriesTest, CollectionsBySide)
{
    CArmy* pAlly = NewArmy(2);
    // Relations are kept per army, so the alliance is entered on both sides.
    m_pOwn->SetRelation(2, CArmy::RELATION_ALLIED);
    pAlly->SetRelation(0, CArmy::RELATION_ALLIED);
    CUnit* pEnemy = AddUnit(m_pEnemy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(1100, 1000));
    CUnit* pAllied = AddUnit(pAlly, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(1000, 1100));
    CUnit* pDead = AddUnit(m_pEnemy, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(1100, 1100));
    // The figure still stands inside the rectangle, but one that is not present must not appear in
    // either list.
    pDead->SetPresent(false);
    Register();
    // Register hands over the first two armies only, so the third is given to the field here.
    m_Field.AddArmy(pAlly);
    const CRect rect(900, 900, 1200, 1200);
    CUnitList allied, other;
    m_Field.CollectUnitsInRect(rect, allied, other, 0);
    // The asker's own army counts as allied, which makes two with the figure of army 2.
    EXPECT_EQ(allied.GetSize(), 2);
    EXPECT_TRUE(allied.Contains(m_pAsking));
    EXPECT_TRUE(allied.Contains(pAllied));
    ASSERT_EQ(other.GetSize(), 1);
    EXPECT_EQ(other.GetAt(0), pEnemy);

    CUnitList enemies, friends;
    m_Field.CollectEnemyUnitsInRect(rect, enemies, m_pOwn);
    m_Field.CollectAlliedUnitsInRect(rect, friends, m_pOwn);
    ASSERT_EQ(enemies.GetSize(), 1);
    EXPECT_EQ(enemies.GetAt(0), pEnemy);
    ASSERT_EQ(friends.GetSize(), 2);
    EXPECT_EQ(friends.GetAt(0), m_pAsking); // army index 0 before 2
    EXPECT_EQ(friends.GetAt(1), pAllied);
}

TEST_F(BattlefieldQueriesTest, CloseToEnemiesFlagsAreRefreshedOneFrameInFour)
{
    // The figure in slot 5 (index 5 of its battalion) is refreshed on frames 1, 5, 9, ...
    for (int i = 1; i <= 5; ++i)
        AddUnit(m_pOwn, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(1000 + 20 * i, 1000));
    CUnit* pSlot5 = m_pOwn->GetDivisions().GetAtIndex(0)->GetBattalions().GetAt(0)->GetUnits().GetAt(5);
    ASSERT_EQ(pSlot5->GetSlotIndex(), 5);
    AddUnit(m_pEnemy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(1200, 1000));
    Register();
    std::vector<int> refreshed;
    for (int frame = 0; frame <= 10; ++frame)
    {
        m_Context.nBattleFrame = frame;
        // Cleared before each pass, so a flag found set was set in this very frame. Slot 5 matches
        // frames with the same remainder by 4: 5 % 4 = 1, hence 1, 5 and 9.
        pSlot5->SetCloseToEnemies(false);
        m_Field.UpdateUnitCloseToEnemiesFlags();
        if (pSlot5->IsCloseToEnemies())
            refreshed.push_back(frame);
    }
    EXPECT_EQ(refreshed, (std::vector<int>{1, 5, 9}));
}

TEST_F(BattlefieldQueriesTest, EnemyNearCountsEveryArmyThatIsNotAllied)
{
    AddUnit(m_pEnemy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(1100, 1000));
    Register();
    const struct
    {
        int nRelation;
        bool bNear;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, true}};
    for (const auto& c : cases)
    {
        m_pOwn->SetRelation(1, c.nRelation);
        EXPECT_EQ(m_Field.IsEnemyNear(CPt2i(1000, 1000), m_pOwn), c.bNear) << "relation " << c.nRelation;
    }
    // The own army never counts, whatever its relation to itself.
    m_pOwn->SetRelation(0, 3);
    // With the other army allied, the one figure left that could count is the own general, who
    // stands exactly on the point asked about.
    m_pOwn->SetRelation(1, 1);
    EXPECT_FALSE(m_Field.IsEnemyNear(CPt2i(1000, 1000), m_pOwn));
    // Seen from the other army, the first army's figures count.
    EXPECT_TRUE(m_Field.IsEnemyNear(CPt2i(1000, 1000), m_pEnemy));
}

// Covers a shot with equal ends and one of 2 units. No shooter is given, so the figure at (1000,
// 1000) could be hit, yet the trace ends without a hit or a draw.
TEST_F(BattlefieldQueriesTest, TraceProjectileWithoutLengthTracesNothing)
{
    Register();
    const struct
    {
        CPt2i start, end;
    } cases[] = {{CPt2i(1000, 1000), CPt2i(1000, 1000)}, {CPt2i(990, 1000), CPt2i(992, 1000)}};
    for (const auto& c : cases)
    {
        int nPassed = 0;
        const auto hit = m_Field.TraceProjectile(c.start, c.end, nullptr, -1.0, &nPassed);
        EXPECT_EQ(hit.first, nullptr);
        EXPECT_EQ(hit.second, nullptr);
        EXPECT_EQ(Draws(), 0u);
    }
}

TEST_F(BattlefieldQueriesTest, TraceProjectileHitsTheFirstFigureButNotTheShooter)
{
    CUnit* pTarget = AddUnit(m_pEnemy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(1100, 1000));
    Register();
    int nPassed = 0;
    // The shot starts on the shooter's own place, so the shooter is passed in to be left out;
    // without that the figure at the start would be in the way.
    auto hit = m_Field.TraceProjectile(CPt2i(1000, 1000), CPt2i(1200, 1000), m_pAsking, -1.0, &nPassed);
    EXPECT_EQ(hit.first, pTarget);
    EXPECT_EQ(hit.second, nullptr);
    // At the wrong height it flies over.
    hit = m_Field.TraceProjectile(CPt2i(1000, 1000), CPt2i(1200, 1000), m_pAsking, 50.0, &nPassed);
    EXPECT_EQ(hit.first, nullptr);
    EXPECT_EQ(Draws(), 0u);
}

TEST_F(BattlefieldQueriesTest, DirectionalWallStopsShotsAgainstItsFacingOnly)
{
    // Registering first leaves the armies with the field even if a later check ends the test.
    Register();
    // A wall facing right (90 degrees), ten units thick across the shot, that always blocks.
    auto* pWall = new CTerrain(1, 0, CPt2i(1505, 1000), COrientation(16, 4));
    CRectList rects;
    rects.PushBack(CRect(1500, 900, 1510, 1100));
    // The last argument decides whether the wall stops a shot: with 1501 it blocks, with 0 further
    // down it lets the shot through.
    pWall->SetStateRects(0, rects, 1501);
    m_Field.GetTerrainObjects().Add(pWall);
    m_Field.AddTerrainToCells(pWall);

    // Flying right, along the wall's facing: it passes without a draw.
    int nPassed = 0;
    auto hit = m_Field.TraceProjectile(CPt2i(1400, 1000), CPt2i(1600, 1000), nullptr, -1.0, &nPassed);
    EXPECT_EQ(hit.second, nullptr);
    // A wall crossed along its facing does not count as passed.
    EXPECT_EQ(nPassed, 0);
    EXPECT_EQ(Draws(), 0u);

    // Flying left, against it: one draw, and the wall stops it.
    hit = m_Field.TraceProjectile(CPt2i(1600, 1000), CPt2i(1400, 1000), nullptr, -1.0, &nPassed);
    EXPECT_EQ(hit.second, pWall);
    // The first step inside the wall already stops the shot, so the remaining steps take no draw.
    EXPECT_EQ(Draws(), 1u);

    // A wall that never blocks is drawn for on each of the three steps inside it, and passed.
    pWall->SetStateRects(0, rects, 0);
    hit = m_Field.TraceProjectile(CPt2i(1600, 1000), CPt2i(1400, 1000), nullptr, -1.0, &nPassed);
    EXPECT_EQ(hit.second, nullptr);
    // The wall counts once however many steps fall inside it, while each step takes its own draw.
    // The draws add up over the whole test: 1 from the shot before and 3 from this one.
    EXPECT_EQ(nPassed, 1);
    EXPECT_EQ(Draws(), 1u + 3u);
}

TEST_F(BattlefieldQueriesTest, LineBlockedByTerrain)
{
    Register();
    auto* pWall = new CTerrain(1, 0, CPt2i(2000, 2000), COrientation());
    CRectList rects;
    rects.PushBack(CRect(1995, 1900, 2005, 2100));
    // The value 0 that lets shots through does not matter here: the wall blocks the line by its
    // outline alone.
    pWall->SetStateRects(0, rects, 0);
    m_Field.GetTerrainObjects().Add(pWall);
    m_Field.AddTerrainToCells(pWall);
    EXPECT_TRUE(m_Field.IsLineBlockedByTerrain(CPt2i(1900, 2000), CPt2i(2100, 2000)));
    EXPECT_TRUE(m_Field.IsLineBlockedByTerrain(CPt2i(2100, 2000), CPt2i(1900, 2000)));
    // At y = 1800 the line runs 100 units clear of the wall, which begins at y = 1900.
    EXPECT_FALSE(m_Field.IsLineBlockedByTerrain(CPt2i(1900, 1800), CPt2i(2100, 1800)));
    // Points 7 apart are never blocked, even inside the wall.
    EXPECT_FALSE(m_Field.IsLineBlockedByTerrain(CPt2i(1996, 2000), CPt2i(2003, 2000)));
}

} // namespace
