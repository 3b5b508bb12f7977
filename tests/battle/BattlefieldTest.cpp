/*
 * Checks how a battlefield sorts figures and terrain into square cells, finds free places for
 * figures that are added, and reports or hashes its state. The grid tests work on a bare
 * CBattlefield or on plain rectangle lists, while the fixture tests add armies through AddArmy and
 * then read the cells, the registered rectangles and the count of random draws. Placement tests
 * copy the random streams before the call, replay the expected walk on the copy and compare place
 * and draw count. The copy has to be taken after the figures are made and before AddArmy, so that
 * both walks start from the same state.
 */
#include "support/BattleWorldKit.h"

#include "base/Hash.h"
#include "battle/WalkScenario.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <iterator>
#include <random>
#include <vector>

namespace
{

TEST(BattlefieldGridTest, GridOfTheBattleAndOfALargerField)
{
    // The side of 8960 is exactly 35 cells of 256, so no column or row is cut short.
    const CBattlefield field(BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE);
    EXPECT_EQ(field.GetNumColumns(), 35);
    EXPECT_EQ(field.GetNumRows(), 35);
    EXPECT_EQ(field.GetRect(), CRect(0, 0, 8960, 8960));
    // A side that is no multiple of the cell size is rounded up: 35 cells reach only 8960, and the
    // last 40 units need a 36th.
    const CBattlefield larger(9000, 9000, 256);
    EXPECT_EQ(larger.GetNumColumns(), 36);
    EXPECT_EQ(larger.GetNumRows(), 36);
}

// A cell's side-by-side copies of rectangles meet a question exactly when CRect::Intersects says so:
// touching sides meet, reversed rectangles meet nothing, and the marks follow the list from any start.
TEST(BattlefieldGridTest, CellRectangleCopiesMeetAsRectanglesIntersect)
{
    const CRect q(100, 100, 120, 120);
    // The rectangles sit around q. The first touches it only at the corner (100,100) and must be
    // marked, while the third starts at x 121, one past q's side at 120, and must not. The sixth
    // is reversed in x and the seventh in y; the ninth is a single point inside q.
    const CRect rects[] = {
        CRect(90, 90, 100, 100),   CRect(120, 120, 130, 130), CRect(121, 100, 130, 120), CRect(105, 105, 110, 110),
        CRect(0, 0, 500, 500),     CRect(110, 90, 105, 130),  CRect(90, 130, 130, 110),  CRect(100, 99, 120, 99),
        CRect(119, 119, 119, 119), CRect(50, 50, 99, 200),    CRect(-5, -5, 5, 5),       CRect(100, 121, 120, 140),
    };
    CCellRects copies;
    for (const CRect& r : rects)
        copies.PushBack(r);
    ASSERT_EQ(copies.size(), std::size(rects));
    // The further questions are a reversed rectangle, a single point at the origin and a wide one
    // that ends at y 98, two above q.
    for (const CRect& question : {q, CRect(120, 120, 100, 100), CRect(0, 0, 0, 0), CRect(-10, -10, 200, 98)})
        for (size_t nFirst = 0; nFirst < std::size(rects); nFirst += 5)
        {
            const size_t nCount = std::size(rects) - nFirst;
            // The marks are 0 or 1, so the filling value 7 betrays an entry that MarkMeeting left
            // unwritten.
            std::vector<uint8_t> meets(nCount, 7);
            copies.MarkMeeting(question, nFirst, nCount, meets.data());
            for (size_t k = 0; k < nCount; ++k)
                EXPECT_EQ(meets[k], rects[nFirst + k].Intersects(question) ? 1 : 0) << nFirst + k;
        }
    // Erase has to keep the order: the rectangle set at index 3 slides to index 2 once index 0 is
    // gone. Filling the gap with the last entry would leave it at 3.
    copies.Set(3, CRect(300, 300, 310, 310));
    copies.Erase(0);
    EXPECT_EQ(copies[2], CRect(300, 300, 310, 310));
    EXPECT_EQ(copies.size(), std::size(rects) - 1);
}

// The same on random lists (several of them reversed, touching, or at the ends of the int range) for
// every start and count, and the point marks exactly when CRect::Contains says so.
TEST(BattlefieldGridTest, CellRectangleCopiesMarkAsTheRectangleTestsOnRandomLists)
{
    // The fixed seed repeats the same lists on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(130);
    auto draw = [&random](int nLow, int nHigh) { return std::uniform_int_distribution<int>(nLow, nHigh)(random); };
    const int32_t anEdges[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
    // One coordinate in ten is taken from the edge values, where a difference of two coordinates
    // can overflow 32 bits. The others stay within -20..60, close enough together for overlaps and
    // shared sides to be frequent. Each is drawn on its own, so a right side may fall left of its
    // left side.
    auto coordinate = [&]() { return draw(0, 9) == 0 ? anEdges[draw(0, 6)] : draw(-20, 60); };
    for (int nRound = 0; nRound < 60; ++nRound)
    {
        CCellRects copies;
        std::vector<CRect> rects;
        const int nRects = draw(0, 70);
        for (int i = 0; i < nRects; ++i)
        {
            // C++ leaves the order in which these four arguments are drawn open. It does no harm,
            // because the copy below is taken from the finished rectangle and both lists hold the
            // same values.
            rects.emplace_back(coordinate(), coordinate(), coordinate(), coordinate());
            copies.PushBack(rects.back());
        }
        for (int nQuestion = 0; nQuestion < 8; ++nQuestion)
        {
            const CRect question(coordinate(), coordinate(), coordinate(), coordinate());
            const CPt2i pt(coordinate(), coordinate());
            // The start may equal the size of the list, which gives a count of 0. An empty list is
            // asked in this way too, and data() of an empty vector may then be null.
            for (size_t nFirst = 0; nFirst <= rects.size(); ++nFirst)
            {
                // The count is cut to what remains after nFirst: with 70 rectangles, start 50 and
                // a draw of 64, only 20 are marked.
                const size_t nCount = std::min<size_t>(rects.size() - nFirst, static_cast<size_t>(draw(0, 64)));
                std::vector<uint8_t> meets(nCount, 7), marks(nCount, 7);
                copies.MarkMeeting(question, nFirst, nCount, meets.data());
                copies.MarkContaining(pt, nFirst, nCount, marks.data());
                for (size_t k = 0; k < nCount; ++k)
                {
                    const CRect& r = rects[nFirst + k];
                    EXPECT_EQ(meets[k], r.Intersects(question) ? 1 : 0) << r.ToString() << " " << question.ToString();
                    EXPECT_EQ(marks[k], r.Contains(pt) ? 1 : 0) << r.ToString() << " " << pt.x << "," << pt.y;
                }
            }
        }
    }
}

TEST(BattlefieldGridTest, CellRangeOfARectangle)
{
    const CBattlefield field(BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE);
    const struct
    {
        CRect rect;
        // The order is first column, last column, first row, last row, both ends included.
        // CRect(250, 10, 260, 20) crosses the border at x 256 and stays in the top row, hence {0,
        // 1, 0, 0}.
        CCellRange range;
        // A rectangle that reaches no cell yields a last index below the first, so a loop from
        // first to last does nothing. For 9000..9100 the first index is 9000 / 256 = 35 while the
        // last is held at 34.
        bool bEmpty;
    } cases[] = {
        {CRect(0, 0, 0, 0), {0, -1, 0, -1}, true},
        {CRect(-1000, -1000, -1000, -1000), {0, -3, 0, -3}, true},
        {CRect(8000, 8000, 9999, 9999), {31, 34, 31, 34}, false},
        {CRect(-3, -3, 3, 3), {0, 0, 0, 0}, false},
        {CRect(250, 10, 260, 20), {0, 1, 0, 0}, false},
        {CRect(9000, 9000, 9100, 9100), {35, 34, 35, 34}, true},
        {CRect(-100000, -100000, 100000, 100000), {0, 34, 0, 34}, false},
    };
    // The first index is held at 0 from below and the last at 34 from above, as the case of
    // -100000..100000 shows. The other two ends are left free, which is what makes the outside
    // cases come out empty.
    for (const auto& c : cases)
    {
        const CCellRange range = field.GetCellRange(c.rect);
        EXPECT_EQ(range, c.range) << c.rect.ToString();
        EXPECT_EQ(range.nLastCol < range.nFirstCol || range.nLastRow < range.nFirstRow, c.bEmpty)
            << c.rect.ToString();
    }
}

// Adds to the battle world fixture a search of the whole grid, so that the tests can compare the
// real cell lists with what the registered rectangle promises.
class BattlefieldTest : public BattleWorldTest
{
protected:
    // The cells (column, row) that list the figure.
    std::vector<std::pair<int, int>> CellsOf(const CUnit* pUnit) const
    {
        // The search visits all cells and does not rely on the registered rectangle, so it also
        // finds a listing left behind in a wrong cell. Columns run outside and rows inside, which
        // is the order the expected lists must be written in.
        std::vector<std::pair<int, int>> cells;
        for (int c = 0; c < m_Field.GetNumColumns(); ++c)
            for (int r = 0; r < m_Field.GetNumRows(); ++r)
                if (m_Field.GetCell(c, r).GetUnits(pUnit->GetArmyId()).Contains(pUnit))
                    cells.emplace_back(c, r);
        return cells;
    }
};

TEST_F(BattlefieldTest, MovingAFigureKeepsItInExactlyTheCellsOfItsRectangle)
{
    CArmy* pArmy = NewArmy(0);
    CUnit* pUnit = AddUnit(pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(100, 100));
    m_Field.AddArmy(pArmy);
    using Cells = std::vector<std::pair<int, int>>;
    // The general's footprint reaches 3 units to each side of its position: 100 - 3 = 97 and 100 +
    // 3 = 103.
    EXPECT_EQ(pUnit->GetRegisteredRect(), CRect(97, 97, 103, 103));
    EXPECT_EQ(CellsOf(pUnit), (Cells{{0, 0}}));

    // Within one cell only the stored rectangle changes.
    m_Field.UpdateUnitCells(CRect(140, 140, 146, 146), pUnit);
    EXPECT_EQ(pUnit->GetRegisteredRect(), CRect(140, 140, 146, 146));
    EXPECT_EQ(CellsOf(pUnit), (Cells{{0, 0}}));

    // Across a cell border (and a corner) it is in exactly the cells of the new rectangle.
    m_Field.UpdateUnitCells(CRect(253, 253, 259, 259), pUnit);
    // The range 253..259 crosses the border at 256 on both axes, so two columns and two rows give
    // four cells.
    EXPECT_EQ(CellsOf(pUnit), (Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    m_Field.UpdateUnitCells(CRect(600, 300, 606, 306), pUnit);
    // 600 / 256 is column 2 and 300 / 256 is row 1. The four earlier cells must have dropped the
    // figure.
    EXPECT_EQ(CellsOf(pUnit), (Cells{{2, 1}}));
    EXPECT_EQ(m_Field.CheckGridInvariants(), "");

    // Taken out: in no cell, the stored rectangle keeps the last real one.
    m_Field.UpdateUnitCells(CRect(-1000, -1000, -1000, -1000), pUnit);
    EXPECT_TRUE(CellsOf(pUnit).empty());
    EXPECT_EQ(pUnit->GetRegisteredRect(), CRect(600, 300, 606, 306));
    EXPECT_EQ(m_Field.CheckGridInvariants(), "");

    // Entered again in the same cells, it is listed there again.
    m_Field.UpdateUnitCells(CRect(600, 300, 606, 306), pUnit);
    EXPECT_EQ(CellsOf(pUnit), (Cells{{2, 1}}));
    EXPECT_EQ(m_Field.CheckGridInvariants(), "");
}

TEST_F(BattlefieldTest, UnitCountOfACell)
{
    // An army id of -1 counts the figures of all armies together.
    EXPECT_EQ(m_Field.GetCell(0, 0).GetUnitCount(-1), 0);
    CArmy* pA = NewArmy(0);
    CArmy* pB = NewArmy(2);
    // The x values 100, 120 and 200 are all below 256, so the three figures share cell (0,0).
    AddUnit(pA, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(100, 100));
    AddUnit(pA, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(120, 100));
    AddUnit(pB, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(200, 100));
    m_Field.AddArmy(pA);
    m_Field.AddArmy(pB);
    const CBattlefieldCell& cell = m_Field.GetCell(0, 0);
    EXPECT_EQ(cell.GetUnitCount(-1), 3);
    EXPECT_EQ(cell.GetUnitCount(0), 2);
    // The count goes by army id and not by the order of adding: the second army added has id 2, so
    // id 1 finds nothing.
    EXPECT_EQ(cell.GetUnitCount(1), 0);
    EXPECT_EQ(cell.GetUnitCount(2), 1);
    // AddArmy enters the whole tree below an army. The two figures of the first army share one
    // division and one battalion, which gives 3 figures but only 2 divisions and 2 battalions.
    EXPECT_EQ(m_Field.GetUnits().GetSize(), 3);
    EXPECT_EQ(m_Field.GetArmies().GetSize(), 2);
    EXPECT_EQ(m_Field.GetDivisions().GetSize(), 2);
    EXPECT_EQ(m_Field.GetBattalions().GetSize(), 2);
}

TEST_F(BattlefieldTest, PlacementWalkCostsTwoDrawsPerFailedTry)
{
    // The second figure starts on the first: it walks in counted steps of (-5..5, -5..5), y drawn
    // first, until its footprint no longer meets the first figure's.
    CArmy* pArmy = NewArmy(0);
    CUnit* pFirst = AddUnit(pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(1000, 1000));
    CUnit* pSecond = AddUnit(pArmy, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(1000, 1000));

    // The replay works on a copy, so the fixture's streams stand where they stood when AddArmy
    // begins its own walk.
    CRandomStreams replay = m_Streams;
    CPt2i expected(1000, 1000);
    int nFailed = 0;
    {
        CRandomScope scope(replay);
        const CRect first = pFirst->GetFootprint() + CPt2i(1000, 1000);
        while ((pSecond->GetFootprint() + expected).Intersects(first))
        {
            ++nFailed;
            // Separate statements fix the order of the two draws. Written as two arguments of one
            // call they could swap, and the replay would part from the real walk.
            const int dy = WLIB_RandomInt(-5, 5, 0, __FILE__, __LINE__);
            const int dx = WLIB_RandomInt(-5, 5, 0, __FILE__, __LINE__);
            expected = expected + CPt2i(dx, dy);
        }
    }
    // Without a failed try the comparisons below would hold for a placement that never walks.
    ASSERT_GT(nFailed, 0);

    const uint32_t nBefore = Draws();
    m_Field.AddArmy(pArmy);
    EXPECT_EQ(Draws() - nBefore, 2u * static_cast<uint32_t>(nFailed));
    EXPECT_EQ(pFirst->GetRegisteredRect(), pFirst->GetFootprint() + CPt2i(1000, 1000));
    // Only the registered rectangle follows the walk when the start is blocked by another figure;
    // the position checked next does not.
    EXPECT_EQ(pSecond->GetRegisteredRect(), pSecond->GetFootprint() + expected);
    // The figure's own position stays where it was.
    EXPECT_EQ(pSecond->GetPosition(), CPt2i(1000, 1000));
    EXPECT_EQ(m_Field.CheckGridInvariants(), "");
}

TEST_F(BattlefieldTest, PlacementOnAFreeSpotDrawsNothing)
{
    CArmy* pArmy = NewArmy(1);
    AddUnit(pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(500, 500));
    AddUnit(pArmy, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(520, 500));
    // The start is the first place tried, and a try that succeeds costs no draw. The count is
    // compared with its value before AddArmy, so draws made while building the army would not
    // matter.
    const uint32_t nBefore = Draws();
    m_Field.AddArmy(pArmy);
    EXPECT_EQ(Draws(), nBefore);
}

TEST(BattlefieldPlacementTest, ImpassableStartEndsAfterTheBoundAtTheLastPlaceTried)
{
    // A field without path maps lets nothing pass: the walk ends after the bound of tries.
    CRandomStreams streams;
    CRandomScope scope(streams);
    // The seed must be set before the streams are copied, or the replay would run on other numbers
    // than the walk.
    WLIB_SeedRandom(0, 7);
    CBattlefield field(BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE);
    auto* pArmy = new CArmy(0, &field);
    CUnit* pUnit = pArmy->CreateDivision(0)->CreateBattalion()->CreateUnit(
        &field, CPt2i(4000, 4000), COrientation(), UNITKIND_ARMY_GENERAL);
    CRandomStreams replay = streams;
    CPt2i last(4000, 4000);
    {
        CRandomScope replayScope(replay);
        // The loop starts at 1 because the start point itself is the first try. With a bound of 3
        // there would be the start and two steps, which is four draws.
        for (int i = 1; i < BATTLEFIELD_MAX_PLACE_TRIES; ++i)
        {
            const int dy = WLIB_RandomInt(-5, 5, 0, __FILE__, __LINE__);
            const int dx = WLIB_RandomInt(-5, 5, 0, __FILE__, __LINE__);
            last = last + CPt2i(dx, dy);
        }
    }
    field.AddArmy(pArmy);
    EXPECT_EQ(streams.nCount, 2u * (BATTLEFIELD_MAX_PLACE_TRIES - 1));
    // With no free place anywhere the figure is still entered in the grid, at the last place the
    // walk reached.
    EXPECT_EQ(pUnit->GetRegisteredRect(), pUnit->GetFootprint() + last);
    EXPECT_EQ(field.CheckGridInvariants(), "");
}

// A figure made on an obstacle (a formation slot on a wall) walks off it as any figure does, and then
// stands where it is registered: it could neither stand nor step where it was made. Its comrade made on
// free ground keeps its place. Cases: a short wall the walk leaves, and a block too wide for the walk's
// bound, where the figure takes the nearest free place (squares ring by ring around the start, no draws).
TEST_F(BattlefieldTest, FigureMadeOnAnObstacleStandsWhereItIsPlaced)
{
    struct SCase
    {
        const char* pszName;
        CRect block;
        // The wall ends 20 units from the start. The block's nearest side is 1500 away, and at 5
        // units a step on each axis even a straight walk would need 300 steps to get there.
        bool bWalkBound; // the walk ends at its bound
    };
    const SCase cases[] = {
        {"short wall", CRect(1980, 1980, 2020, 2020), false},
        {"wide block", CRect(500, 500, 3500, 3500), true},
    };
    for (const SCase& c : cases)
    {
        m_Field.InitOpenField();
        // Only the path map is changed, so it is the ground and not another figure that blocks the
        // start.
        m_Field.GetInfo().m_UnitPathMap.FillRect(c.block, 255, false);
        CArmy* pArmy = NewArmy(0);
        CUnit* pOnWall = AddUnit(pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(2000, 2000));
        CUnit* pFree = AddUnit(pArmy, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(4200, 2000));
        // The case means something only if the general's start is really blocked once the wall is
        // filled in.
        ASSERT_TRUE(m_Field.IsRectBlockedOnPathMap(pOnWall->GetFootprint() + CPt2i(2000, 2000))) << c.pszName;
        const uint32_t nBefore = Draws();
        m_Field.AddArmy(pArmy);
        const CPt2i pos = pOnWall->GetPosition();
        EXPECT_NE(pos, CPt2i(2000, 2000)) << c.pszName;
        EXPECT_EQ(pOnWall->GetRegisteredRect(), pOnWall->GetFootprint() + pos) << c.pszName;
        EXPECT_FALSE(m_Field.IsRectBlockedOnPathMap(pOnWall->GetFootprint() + pos)) << c.pszName;
        // This compares two truth values, so it also fails when the short wall uses up the whole
        // bound. The ring search that follows a spent walk must add no draws, or the wide block
        // would miss the exact number.
        EXPECT_EQ(Draws() - nBefore == 2u * (BATTLEFIELD_MAX_PLACE_TRIES - 1), c.bWalkBound) << c.pszName;
        if (c.bWalkBound)
        {
            // The nearest free place: just beyond the block's nearest side (1500 from the start), within
            // one ring and the figure's half width.
            const int nDistance = std::max(std::abs(pos.x - 2000), std::abs(pos.y - 2000));
            EXPECT_GE(nDistance, 1500) << c.pszName;
            EXPECT_LE(nDistance, 1500 + 8 + 16) << c.pszName;
        }
        EXPECT_EQ(pFree->GetPosition(), CPt2i(4200, 2000)) << c.pszName;
        EXPECT_EQ(BATTLE_CheckFigureInvariants(m_Field), "") << c.pszName;
        EXPECT_EQ(m_Field.CheckGridInvariants(), "") << c.pszName;
        // Each pass ends with an emptied field, since the next one adds an army with the same id
        // 0.
        m_Field.Clear();
    }
}

TEST(BattlefieldPlacementTest, FindFreePlaceOnAnImpassableFieldGivesTheStartPoint)
{
    CRandomStreams streams;
    CRandomScope scope(streams);
    const CBattlefield field(BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE);
    // This differs from AddArmy on such a field: after the same number of tries the answer is the
    // start and not the last place reached. The streams need no seed, as the result does not
    // depend on what is drawn.
    EXPECT_EQ(field.FindFreePlace(CPt2i(300, 400)), CPt2i(300, 400));
    EXPECT_EQ(streams.nCount, 2u * (BATTLEFIELD_MAX_PLACE_TRIES - 1));
}

TEST_F(BattlefieldTest, FindFreePlace)
{
    // A free point is its own free place, without a draw.
    EXPECT_EQ(m_Field.FindFreePlace(CPt2i(2000, 2000)), CPt2i(2000, 2000));
    EXPECT_EQ(Draws(), 0u);
    // Next to a figure the square moves away by growing random steps until it is free.
    CArmy* pArmy = NewArmy(0);
    AddUnit(pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(2000, 2000));
    m_Field.AddArmy(pArmy);
    const CPt2i place = m_Field.FindFreePlace(CPt2i(2000, 2000));
    EXPECT_GT(Draws(), 0u);
    // Each step takes two draws, so an odd count would mean a step broken off halfway.
    EXPECT_EQ(Draws() % 2, 0u);
    // The place is checked by its property and not by a fixed value: the square of 5 units to each
    // side around it must touch no figure.
    EXPECT_FALSE(m_Field.IsRectOccupied(CRect(-5, -5, 5, 5) + place, nullptr));
}

TEST_F(BattlefieldTest, FlatGroundHasAltitudeZero)
{
    // The last point lies outside 0..8960 on both axes, so the altitude must have an answer there
    // too.
    const CPt2i points[] = {CPt2i(0, 0), CPt2i(4480, 4480), CPt2i(8959, 100), CPt2i(-50, 9000)};
    for (const CPt2i& pt : points)
    {
        EXPECT_EQ(m_Field.GetAltitude(pt, true), 0.0);
        EXPECT_EQ(m_Field.GetAltitude(pt, false), 0.0);
    }
    EXPECT_FALSE(m_Field.IsSlowingGround(CPt2i(100, 100)));
}

TEST_F(BattlefieldTest, InitOfAMissingFileLeavesTheFieldCleared)
{
    CArmy* pArmy = NewArmy(0);
    AddUnit(pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(100, 100));
    m_Field.AddArmy(pArmy);
    // The field is filled first so that clearing can be seen: a failed Init must not leave the old
    // army, its figure or the cell entry in place.
    EXPECT_FALSE(m_Field.Init("no-such-battlefield"));
    EXPECT_EQ(m_Field.GetArmies().GetSize(), 0);
    EXPECT_EQ(m_Field.GetUnits().GetSize(), 0);
    EXPECT_EQ(m_Field.GetCell(0, 0).GetUnitCount(-1), 0);
}

TEST_F(BattlefieldTest, LocalArmyIsTheHumanArmyOfTheLocalSlot)
{
    CArmy* pComputer = NewArmy(0);
    CArmy* pRemote = NewArmy(1);
    CArmy* pLocal = NewArmy(2);
    // The army ids and the player slots are crossed on purpose: army 1 has slot 2 and army 2 has
    // slot 1. A search by army id instead of slot would return the wrong army.
    pRemote->SetHuman(true, 2);
    pLocal->SetHuman(true, 1);
    m_Field.AddArmy(pComputer);
    m_Field.AddArmy(pRemote);
    EXPECT_EQ(m_Field.GetLocalArmy(), nullptr);
    m_Field.AddArmy(pLocal);
    EXPECT_EQ(m_Field.GetLocalArmy(), pLocal);
}

TEST_F(BattlefieldTest, TerrainObjectIsEnteredOnceInEachCellItTouches)
{
    auto* pWall = new CTerrain(1, 0, CPt2i(256, 256), COrientation());
    CRectList rects;
    // The rectangle spans x 200..300 and so crosses the border at 256 into column 1, while y stays
    // in row 0. These are field coordinates, not offsets from the object's point (256,256).
    rects.PushBack(CRect(200, 200, 300, 220));
    rects.PushBack(CRect(200, 230, 300, 250)); // a second rectangle in the same two cells
    pWall->SetStateRects(0, rects, 0);
    m_Field.GetTerrainObjects().Add(pWall);
    m_Field.AddTerrainToCells(pWall);
    EXPECT_EQ(m_Field.GetCell(0, 0).GetTerrain().GetSize(), 1);
    EXPECT_EQ(m_Field.GetCell(1, 0).GetTerrain().GetSize(), 1);
    EXPECT_EQ(m_Field.GetCell(0, 1).GetTerrain().GetSize(), 0);

    // A change of state moves it to the cells of the new rectangles.
    CRectList moved;
    moved.PushBack(CRect(600, 600, 610, 610));
    // The caller hands over the old rectangles as well, since they tell which cells to leave. The
    // new one starts at 600, and 600 / 256 gives column and row 2.
    m_Field.UpdateTerrainCells(rects, moved, pWall);
    EXPECT_EQ(m_Field.GetCell(0, 0).GetTerrain().GetSize(), 0);
    EXPECT_EQ(m_Field.GetCell(1, 0).GetTerrain().GetSize(), 0);
    EXPECT_EQ(m_Field.GetCell(2, 2).GetTerrain().GetSize(), 1);
}

TEST_F(BattlefieldTest, GridChecksNameTheBrokenInvariant)
{
    CArmy* pArmy = NewArmy(0);
    CUnit* pUnit = AddUnit(pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(100, 100));
    CUnit* pOther = AddUnit(pArmy, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(700, 700));
    m_Field.AddArmy(pArmy);
    EXPECT_EQ(m_Field.CheckGridInvariants(), "");

    // A cell adds a figure without looking for an earlier entry, and RemoveUnit takes out one
    // entry at a time, so the removal below brings back the valid state.
    m_Field.GetCell(0, 0).AddUnit(pUnit); // listed twice
    EXPECT_EQ(m_Field.CheckGridInvariants(), "no cell lists a figure twice");
    m_Field.GetCell(0, 0).RemoveUnit(pUnit);
    EXPECT_EQ(m_Field.CheckGridInvariants(), "");

    // Cell (5,5) begins at 1280, far from the figure's rectangle around 100. Each fault is undone
    // before the next, so the check can name only the one just made.
    m_Field.GetCell(5, 5).AddUnit(pUnit); // listed outside its rectangle
    EXPECT_EQ(m_Field.CheckGridInvariants(), "figures are listed only in the cells of their rectangle");
    m_Field.GetCell(5, 5).RemoveUnit(pUnit);

    // 700 lies between 512 and 768 on both axes, which makes (2,2) the cell of this figure.
    m_Field.GetCell(2, 2).RemoveUnit(pOther); // missing from its cell
    EXPECT_EQ(m_Field.CheckGridInvariants(), "figures are listed in every cell of their rectangle");
}

TEST_F(BattlefieldTest, HashFollowsTheFiguresState)
{
    CArmy* pArmy = NewArmy(0);
    CUnit* pUnit = AddUnit(pArmy, 0, 0, UNITKIND_ARMY_GENERAL, CPt2i(100, 100));
    AddUnit(pArmy, 0, 0, UNITKIND_LIGHT_INFANTRY, CPt2i(300, 100));
    m_Field.AddArmy(pArmy);
    auto hashOf = [this]
    {
        // The hash gathers what it is fed, so each reading starts with a new one; otherwise two
        // readings of the same state would differ.
        CFnv1a64 hash;
        m_Field.AddUnitsToHash(hash);
        return hash.Get();
    };
    const uint64_t nStart = hashOf();
    EXPECT_EQ(hashOf(), nStart);
    const struct
    {
        const char* pszWhat;
        // Lambdas without captures convert to plain function pointers, which lets the table hold
        // them. The steps are small: half a point of morale and a quarter unit of x would vanish
        // if the hash took rounded values.
        void (*change)(CUnit&);
    } changes[] = {
        {"hit points", [](CUnit& u) { u.SetHitPoints(u.GetHitPoints() - 1); }},
        {"morale", [](CUnit& u) { u.SetMorale(u.GetMorale() + 0.5); }},
        {"fatigue", [](CUnit& u) { u.SetFatigue(u.GetFatigue() + 1); }},
        {"facing", [](CUnit& u) { u.SetFacing(COrientation(16, 4)); }},
        {"position", [](CUnit& u) { u.SetPosition(CVector2d(100.25, 100.0), false); }},
    };
    const int nHitPoints = pUnit->GetHitPoints();
    const double dMorale = pUnit->GetMorale();
    const int nFatigue = pUnit->GetFatigue();
    const COrientation facing = pUnit->GetFacing();
    const CVector2d position = pUnit->GetExactPosition();
    for (const auto& c : changes)
    {
        c.change(*pUnit);
        EXPECT_NE(hashOf(), nStart) << c.pszWhat;
        // All five values are put back whichever was changed, so each row starts from the same
        // state. The equal hash afterwards also shows that the setters leave no other trace in
        // what is hashed.
        pUnit->SetHitPoints(nHitPoints);
        pUnit->SetMorale(dMorale);
        pUnit->SetFatigue(nFatigue);
        pUnit->SetFacing(facing);
        pUnit->SetPosition(position, false);
        EXPECT_EQ(hashOf(), nStart) << c.pszWhat;
    }
}

} // namespace
