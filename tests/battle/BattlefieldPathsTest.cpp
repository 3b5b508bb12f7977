#include "battle/Battlefield.h"

#include "support/BattleWorldKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

std::vector<CPt2i> Points(const CPt2iList& list)
{
    return std::vector<CPt2i>(list.begin(), list.end());
}

class BattlefieldPathsTest : public BattleWorldTest
{
protected:
    CPathMapInformation& Units() { return m_Field.GetInfo().m_UnitPathMap; }
    CPathMapInformation& Divisions() { return m_Field.GetInfo().m_DivisionPathMap; }

    // Blocks the division cells of the square [c0, c1] x [c0, c1].
    void BlockDivisionCells(int c0, int c1)
    {
        for (int x = c0; x <= c1; ++x)
            for (int y = c0; y <= c1; ++y)
                Divisions().SetCell(CPt2i(x, y), 255);
    }

    // The unit map of the field rebuilt with the blocking rectangles.
    void BuildUnits(const std::vector<CRect>& rects)
    {
        m_Field.GetInfo().BuildUnitPathMap(rects, BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, 16,
                                           CPathMapInformation::COST_MODE_UNIFORM, false, 16, "");
    }
};

TEST_F(BattlefieldPathsTest, RingSearchesWalkRangeOverCellSizePlusOneRings)
{
    EXPECT_EQ(CBattlefield::GetRingCount(100, 128), 1);
    EXPECT_EQ(CBattlefield::GetRingCount(128, 128), 2);
    EXPECT_EQ(CBattlefield::GetRingCount(15, 16), 1);
    const CPt2i centre(10 * 128 + 64, 10 * 128 + 64);
    const CPt2i position(5000, 5000);
    // A passable point is the answer whatever the range.
    EXPECT_EQ(m_Field.FindValidPointForDivision(centre, nullptr, 0), centre);
    BlockDivisionCells(10, 10);
    // The first ring starts at its top-left corner.
    EXPECT_EQ(m_Field.FindValidPointForDivision(centre, nullptr, 100), CPt2i(9 * 128 + 64, 9 * 128 + 64));
    BlockDivisionCells(9, 11);
    const struct
    {
        int nRange;
        const CPt2i* pPosition;
        CPt2i expected;
    } cases[] = {
        {100, nullptr, CPt2i(-1000, -1000)},
        {100, &position, position},
        {128, nullptr, CPt2i(8 * 128 + 64, 8 * 128 + 64)},
        {10000, &position, CPt2i(8 * 128 + 64, 8 * 128 + 64)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_Field.FindValidPointForDivision(centre, c.pPosition, c.nRange), c.expected) << c.nRange;
    EXPECT_EQ(m_Field.FindValidPointForUnit(centre, position, 100), position);
    // A wanted point far off the field on a map with nothing passable: the search ends (within the
    // grid's reach) with no point.
    Divisions().FillCells(255);
    EXPECT_EQ(m_Field.FindValidPointForDivision(CPt2i(2000000000, -2000000000), nullptr, 2000000000),
              CPt2i(-1000, -1000));
}

TEST_F(BattlefieldPathsTest, StrictSearchKeepsClearOfObstacles)
{
    BuildUnits({CRect(1600, 1600, 1700, 1700)});
    const CPt2i nearWall(1720, 1650); // two cells right of the wall: value 2
    ASSERT_EQ(Units().GetCell(Units().WorldToCell(nearWall)), 2);
    EXPECT_EQ(m_Field.FindValidPointOnUnitMap(nearWall, nullptr, 100, false), nearWall);
    const CPt2i strict = m_Field.FindValidPointOnUnitMap(nearWall, nullptr, 100, true);
    EXPECT_NE(strict, nearWall);
    EXPECT_EQ(Units().GetCell(Units().WorldToCell(strict)), 1);
    // Inside the wall, with range 10 (one ring): nothing passes; the object's place is the answer.
    CUnit* pUnit = AddUnit(NewArmy(0), 0, 0, 5, CPt2i(300, 300));
    EXPECT_EQ(m_Field.FindValidPointOnUnitMap(CPt2i(1650, 1650), pUnit, 10, false), CPt2i(300, 300));
    delete pUnit->GetArmy();
}

TEST_F(BattlefieldPathsTest, WayPointsOnOpenGroundAndAtShortRange)
{
    const struct
    {
        CPt2i from;
        CPt2i to;
        std::vector<CPt2i> expected;
    } cases[] = {
        {CPt2i(0, 0), CPt2i(1000, 0), {CPt2i(295, 0), CPt2i(590, 0), CPt2i(885, 0), CPt2i(1000, 0)}},
        {CPt2i(500, 500), CPt2i(800, 200), {CPt2i(800, 200)}},
        {CPt2i(500, 500), CPt2i(500, 500), {CPt2i(500, 500)}},
    };
    for (const auto& c : cases)
    {
        CPt2iList out;
        m_Field.MakeWayPoints(c.from, c.to, out);
        EXPECT_EQ(Points(out), c.expected);
    }
}

TEST_F(BattlefieldPathsTest, WayPointsEndAtTheEndWhenNothingAheadIsPassableAndStayBounded)
{
    Units().FillCells(255);
    CPt2iList out;
    m_Field.MakeWayPoints(CPt2i(100, 100), CPt2i(8000, 8000), out);
    EXPECT_EQ(Points(out), (std::vector<CPt2i>{CPt2i(8000, 8000)}));
    // A wall across the way: every step is at most 300 per axis until the detour, and the list stays
    // within ceil(distance / 295) + 8 steps and the end.
    BuildUnits({CRect(2000, 0, 2400, 8000)});
    CPt2iList detour;
    const CPt2i from(1000, 4000);
    const CPt2i to(5000, 4000);
    m_Field.MakeWayPoints(from, to, detour);
    ASSERT_FALSE(detour.IsEmpty());
    EXPECT_EQ(detour.GetBack(), to);
    EXPECT_LE(detour.GetCount(), static_cast<int>(std::ceil(4000.0 / 295.0)) + 9);
}

TEST_F(BattlefieldPathsTest, FindPathRoutesRoundAWall)
{
    BuildUnits({CRect(2000, 1000, 2031, 3000)});
    const CPt2i from(1800, 2000);
    const CPt2i to(2300, 2000);
    ASSERT_TRUE(m_Field.IsLineBlocked(from, to));
    CPt2iList path;
    ASSERT_TRUE(m_Field.FindPath(from, to, path, 100000));
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_EQ(path.GetBack(), to);
    bool bRound = false;
    for (const CPt2i& p : path)
    {
        EXPECT_TRUE(Units().IsPassableWorld(p)) << p.x << "," << p.y;
        bRound = bRound || p.y < 1000 || p.y >= 3000;
    }
    EXPECT_TRUE(bRound);
    // FindPathBetween moves a start inside the wall out of it first.
    CPt2iList between;
    EXPECT_TRUE(m_Field.FindPathBetween(CPt2i(2010, 2000), to, 0, 100000, between));
    EXPECT_EQ(between.GetBack(), to);
}

// The battlefield remembers its grid searches (per start cell and goal cell): asked again with any limit
// it answers as a new search of the map would (found or not, the same points after the caller's own,
// ending at the goal asked for), through limits just below and at the search's iteration count, far
// below it once the route is known, and after a search that ran dry.
TEST_F(BattlefieldPathsTest, RememberedRoutesAnswerAsANewSearchWithEveryLimit)
{
    BuildUnits({CRect(2000, 1000, 2031, 3000)});
    const CPt2i goal(2300, 2000);
    const CPathMapInformation& map = static_cast<const CBattlefield&>(m_Field).GetInfo().m_UnitPathMap;
    // A new search, with the points after one point of the caller's.
    auto search = [&](const CPt2i& from, const CPt2i& to, int nLimit, int* pnIterations)
    {
        CPathFinder finder(500);
        CPt2iList path;
        path.PushBack(CPt2i(1, 1));
        const bool bFound = finder.FindPath(from, to, true, path, map, nLimit, pnIterations);
        return std::make_pair(bFound, Points(path));
    };
    int n = 0;
    ASSERT_TRUE(search(CPt2i(1800, 2000), goal, 100000, &n).first);
    ASSERT_GT(n, 10);
    // (1800, 2000) and (1805, 2010) share a cell; so do the goals (2300, 2000) and (2290, 2012).
    const CPt2i sameCell(2290, 2012);
    ASSERT_EQ(map.WorldToCell(sameCell), map.WorldToCell(goal));
    const struct
    {
        CPt2i from;
        CPt2i to;
        int nLimit;
    } cases[] = {{{1800, 2000}, goal, 100000}, {{1805, 2010}, goal, n - 1},     {{1800, 2000}, goal, n - 2},
                 {{1800, 2000}, goal, n - 1},  {{1805, 2010}, goal, n - 2},     {{1800, 2000}, goal, 1},
                 {{1800, 2000}, goal, 0},      {{1805, 2010}, goal, n},         {{1805, 2010}, sameCell, 100000},
                 {{1800, 2000}, sameCell, 3},  {{1800, 2000}, sameCell, n - 1}, {{1805, 2010}, sameCell, n / 2}};
    for (const auto& c : cases)
    {
        CPt2iList path;
        path.PushBack(CPt2i(1, 1));
        const uint32_t nSearches = m_Field.GetPathFinder().GetCallCount();
        const bool bFound = m_Field.FindPath(c.from, c.to, path, c.nLimit);
        // After the first request every answer comes from the memory (a limit of 0 searches nothing).
        if (&c != &cases[0])
        {
            EXPECT_EQ(m_Field.GetPathFinder().GetCallCount(), nSearches + (c.nLimit < 1 ? 1 : 0)) << c.nLimit;
        }
        const auto expected = search(c.from, c.to, c.nLimit, nullptr);
        EXPECT_EQ(bFound, expected.first) << c.to.x << " " << c.nLimit;
        EXPECT_EQ(Points(path), expected.second) << c.to.x << " " << c.nLimit;
        if (bFound)
        {
            EXPECT_EQ(path.GetBack(), c.to);
        }
    }

    // A start walled in on a strict map: the search runs dry within any limit above its count.
    Units().SetStrict(true);
    Units().FillRect(CRect(1700, 1900, 1900, 1915), 255, false);
    Units().FillRect(CRect(1700, 2085, 1900, 2100), 255, false);
    Units().FillRect(CRect(1700, 1900, 1715, 2100), 255, false);
    Units().FillRect(CRect(1885, 1900, 1900, 2100), 255, false);
    for (const int nLimit : {100000, 3, 100000, 2})
    {
        CPt2iList path;
        const bool bFound = m_Field.FindPath(CPt2i(1800, 2000), goal, path, nLimit);
        EXPECT_FALSE(search(CPt2i(1800, 2000), goal, nLimit, nullptr).first);
        EXPECT_FALSE(bFound) << nLimit;
        EXPECT_TRUE(path.IsEmpty());
    }
}

// Taking the description to change it drops the remembered routes: the next request follows the map
// as it is now.
TEST_F(BattlefieldPathsTest, AChangedMapIsSearchedAgain)
{
    BuildUnits({CRect(2000, 1000, 2031, 3000)});
    const CPt2i from(1800, 2000);
    const CPt2i to(2300, 2000);
    CPt2iList before;
    ASSERT_TRUE(m_Field.FindPath(from, to, before, 100000));
    // The wall grows at both ends, past either way round it.
    Units().FillRect(CRect(2000, 200, 2031, 1000), 255, false);
    Units().FillRect(CRect(2000, 3000, 2031, 4000), 255, false);
    CPt2iList after;
    ASSERT_TRUE(m_Field.FindPath(from, to, after, 100000));
    CPathFinder finder(500);
    CPt2iList expected;
    ASSERT_TRUE(finder.FindPath(from, to, true, expected, Units(), 100000));
    EXPECT_EQ(Points(after), Points(expected));
    EXPECT_NE(Points(after), Points(before));
}

TEST_F(BattlefieldPathsTest, DefencePointsInAWallMoveToTheNearestFreeGround)
{
    BuildUnits({CRect(1000, 1000, 2000, 1031)});
    const CPt2i inWall(1500, 1010);
    CTerrain directional(1, 1, COrientation(), CPt2i(1500, 1015), CPt2i(-1000, -1000));
    CTerrain plain(1, 1, CPt2i(1500, 1015), COrientation());
    plain.SetDirectional(false);
    // Backwards against the facing (0 degrees points to smaller y), 5 units a step.
    EXPECT_EQ(m_Field.ValidDefensePoint(inWall, directional), CPt2i(1500, 1040));
    // Every direction at each step: upwards reaches free ground first.
    EXPECT_EQ(m_Field.ValidDefensePoint(inWall, plain), CPt2i(1500, 990));
    EXPECT_EQ(m_Field.ValidDefensePoint(CPt2i(400, 400), plain), CPt2i(400, 400));
    EXPECT_EQ(m_Field.GetDefensePoint(inWall, COrientation(16, 4)), inWall);
}

} // namespace
