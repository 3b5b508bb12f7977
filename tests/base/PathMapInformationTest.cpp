/*
 * Checks the path map from four sides: the conversion between world units, cells and indices; the
 * passability and cost of cells; the searches and fills over areas and lines; and the binary
 * record. Most tests build a small grid, set a few cells and compare answers worked out by hand,
 * often from a table of cases with a fresh map for each. The record tests assemble bytes with
 * Header and expect a failed read to leave an empty map. The last test draws random grids and
 * compares IsLineBlocked with a plain cell-by-cell walk.
 */
#include "base/PathMapInformation.h"

#include "base/MyFile.h"
#include "base/NearbyVertexTable.h"
#include "base/PathMapTestGrid.h"
#include "base/Pt2iList.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using rt::ByteBuilder;
using rt::Bytes;
using rt::ReadFromBytes;
using rt::WriteToBytes;
using pathtest::DrawGrid;

namespace
{

// Init takes world sizes and divides them by the cell size: 8640 / 15 = 576 columns and 2505 / 15
// = 167 rows. Every cell starts at 253, a value that counts as passable.
TEST(PathMapInformationTest, InitLaysTheCampaignGrid)
{
    CPathMapInformation map;
    map.Init(8640, 2505, 15, 15, 2, true, 16, "");
    EXPECT_EQ(map.GetNumColumns(), 576);
    EXPECT_EQ(map.GetNumRows(), 167);
    EXPECT_EQ(map.GetCells().size(), 576u * 167u);
    for (uint8_t v : map.GetCells())
        ASSERT_EQ(v, 253);
    EXPECT_EQ(map.GetPathDB(), nullptr);
    EXPECT_EQ(map.GetBounds(), CRect(0, 0, 576, 167));
    EXPECT_EQ(map.GetCostMode(), 2);
    EXPECT_TRUE(map.IsStrict());
    EXPECT_EQ(map.GetParam(), 16);

    // Coordinates: world to cell by integer division, cell centres with the halves rounded down.
    EXPECT_EQ(map.WorldToCell(CPt2i(29, 30)), CPt2i(1, 2));
    // The centre is the cell's corner plus 15 / 2 = 7: 1 * 15 + 7 = 22 and 2 * 15 + 7 = 37.
    EXPECT_EQ(map.CellToWorld(CPt2i(1, 2)), CPt2i(22, 37));
    // Indices run along the rows, so 577 = 1 * 576 + 1 is column 1 of row 1.
    EXPECT_EQ(map.IndexToCell(577), CPt2i(1, 1));
    EXPECT_EQ(map.IndexToWorld(577), CPt2i(22, 22));
    EXPECT_EQ(map.CellToIndex(CPt2i(3, 2)), 3 + 2 * 576);

    map.Clear();
    EXPECT_FALSE(map.HasCells());
    EXPECT_FALSE(map.IsPassable(CPt2i(0, 0)));
}

TEST(PathMapInformationTest, CellsOutsideTheBoundsAreBlockedOrClamped)
{
    struct Case
    {
        bool strict;
        CPt2i cell;
        bool passable;
    };
    // Row 0 is "#.", row 1 is ".."; so the clamped (-1, 0) is the blocked (0, 0).
    const Case cases[] = {
        {true, CPt2i(-1, 0), false}, {false, CPt2i(-1, 0), false}, {true, CPt2i(1, 0), true},
        {true, CPt2i(2, 1), false},  {false, CPt2i(2, 1), true},   {false, CPt2i(5, -3), true},
        {false, CPt2i(-4, 9), true},
    };
    // On the clamping maps (5, -3) becomes (1, 0) and (-4, 9) becomes (0, 1), both passable, while
    // a strict map refuses (2, 1) because column 2 does not exist.
    for (const Case& c : cases)
    {
        CPathMapInformation map;
        DrawGrid(map, {"#.", ".."}, 1, c.strict);
        EXPECT_EQ(map.IsPassable(c.cell), c.passable)
            << c.cell.x << "," << c.cell.y << " strict " << c.strict;
    }

    CPathMapInformation map;
    DrawGrid(map, {"..", ".."}, 1, false);
    map.SetCell(CPt2i(-1, 0), 255); // stored into the clamped cell
    EXPECT_EQ(map.GetCell(CPt2i(0, 0)), 255);
    EXPECT_TRUE(map.IsPassable(CPt2i(-1, 0)) == false);
    // The strict flag can be switched on a filled map. Clamping would have sent (5, 1) to (1, 1),
    // so that cell keeping its 1 shows that the write was dropped.
    map.SetStrict(true);
    map.SetCell(CPt2i(5, 1), 255); // a strict map ignores it
    EXPECT_EQ(map.GetCell(CPt2i(1, 1)), 1);
}

TEST(PathMapInformationTest, PassabilityOfTheValues)
{
    CPathMapInformation map;
    DrawGrid(map, {".#%2"});
    // Replaces the value drawn for '2' by 253, the value Init fills with: passable in the ordinary
    // test, refused by the exact one.
    map.SetCell(CPt2i(3, 0), 253);
    EXPECT_TRUE(map.IsPassable(CPt2i(0, 0)));
    EXPECT_FALSE(map.IsPassable(CPt2i(1, 0)));
    EXPECT_FALSE(map.IsPassable(CPt2i(2, 0)));
    EXPECT_TRUE(map.IsPassable(CPt2i(3, 0)));
    // The exact test accepts only 1.
    EXPECT_TRUE(map.IsPassableFor(CPt2i(0, 0), true));
    EXPECT_FALSE(map.IsPassableFor(CPt2i(3, 0), true));
    EXPECT_TRUE(map.IsPassableFor(CPt2i(3, 0), false));
    // Column 4 lies just past the four drawn cells, so this asks about a cell off the grid.
    EXPECT_FALSE(map.IsPassableFor(CPt2i(4, 0), false));
}

// Mode 1 costs 2 for a straight step and 3 for a diagonal one. Mode 2 takes the mean of the two
// cell values in integer division, times the root of 2 on a diagonal: 10 and 21 give 31 / 2 = 15.
// Off a strict grid the missing value counts as 255, so (255 + 10) / 2 = 132.
TEST(PathMapInformationTest, MoveCosts)
{
    struct Case
    {
        int mode;
        bool strict;
        CPt2i a;
        CPt2i b;
        double cost;
    };
    // Row 0: values 10, 21, 200; row 1: 5, 6, 255.
    const double kRoot2 = 1.4142135623730951;
    const Case cases[] = {
        {1, true, CPt2i(0, 0), CPt2i(1, 0), 2.0},
        {1, true, CPt2i(0, 0), CPt2i(1, 1), 3.0},
        {1, true, CPt2i(1, 1), CPt2i(2, 1), 2.0}, // whatever the values
        {2, true, CPt2i(0, 0), CPt2i(1, 0), 15.0},
        {2, true, CPt2i(0, 1), CPt2i(1, 0), 13.0 * kRoot2}, // (5 + 21) / 2
        {2, true, CPt2i(1, 1), CPt2i(0, 0), 8.0 * kRoot2},  // (6 + 10) / 2
        {2, true, CPt2i(2, 0), CPt2i(1, 0), 110.0},         // (200 + 21) / 2 rounded down
        {2, false, CPt2i(-1, 0), CPt2i(0, 0), 10.0},        // clamped onto (0, 0)
        {2, true, CPt2i(-1, 0), CPt2i(0, 0), 132.0},        // off a strict grid: read as 255
        {1, false, CPt2i(-1, -1), CPt2i(0, 0), 2.0},        // both clamped to (0, 0): a straight step
    };
    for (const Case& c : cases)
    {
        CPathMapInformation map;
        // With cells of one unit the world size is also the grid size, 3 columns by 2 rows.
        map.Init(3, 2, 1, 1, c.mode, c.strict, 16, "");
        const uint8_t values[2][3] = {{10, 21, 200}, {5, 6, 255}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                map.SetCell(CPt2i(x, y), values[y][x]);
        EXPECT_DOUBLE_EQ(map.GetMoveCost(c.a, c.b), c.cost)
            << "mode " << c.mode << " " << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
}

TEST(PathMapInformationTest, DiagonalStepBetweenValues10And21)
{
    CPathMapInformation map;
    map.Init(20, 20, 10, 10, 2, true, 16, "");
    map.SetCell(CPt2i(0, 0), 10);
    map.SetCell(CPt2i(1, 1), 21);
    // Compared exactly, not within a tolerance: the factor must be this very double and be applied
    // after the integer mean.
    EXPECT_EQ(map.GetMoveCost(CPt2i(0, 0), CPt2i(1, 1)), 15.0 * 1.4142135623730951);

    // The path cost adds the steps between the cells of consecutive world points.
    CPt2iList points;
    // With 10-unit cells the three points fall into cells (0, 0), (1, 1) and (0, 1). The second
    // step is straight and costs (21 + 30) / 2 = 25, which is why (0, 1) is set before the path is
    // priced.
    points.PushBack(CPt2i(3, 3));
    points.PushBack(CPt2i(14, 15));
    points.PushBack(CPt2i(4, 15));
    map.SetCell(CPt2i(0, 1), 30);
    EXPECT_DOUBLE_EQ(map.GetPathCost(points), 15.0 * 1.4142135623730951 + 25.0);
    EXPECT_EQ(map.GetPathCost(CPt2iList()), 0.0);
}

// The world rectangle is turned into cells with both end cells included: x from 0 to 20 covers
// columns 0 and 1, since 20 / 16 = 1. When both corners fall into the same cell nothing is filled,
// but moving the right edge from 15 to 16 brings in column 1 and both cells are set. Raise only
// leaves the 30 alone because it is already above 20.
TEST(PathMapInformationTest, FillRect)
{
    struct Case
    {
        const char* what;
        CRect world;
        bool raiseOnly;
        std::vector<uint8_t> expected; // row 0 then row 1 of a 3 x 2 grid of 16-unit cells
    };
    // Starting values: row 0 is 5, 30, 1; row 1 is 1, 1, 1.
    const Case cases[] = {
        {"raise only changes only the lower cell", CRect(0, 0, 20, 0), true, {20, 30, 1, 1, 1, 1}},
        {"without raise only every cell is set", CRect(0, 0, 20, 0), false, {20, 20, 1, 1, 1, 1}},
        {"inside cell (0, 0) nothing changes", CRect(2, 2, 15, 15), false, {5, 30, 1, 1, 1, 1}},
        {"reaching into (1, 0) fills (0, 0) and (1, 0)", CRect(2, 2, 16, 15), false, {20, 20, 1, 1, 1, 1}},
        {"the last row and column are included", CRect(16, 16, 32, 16), false, {5, 30, 1, 1, 20, 20}},
        {"cut to the grid", CRect(-100, -100, 1000, 1000), false, {20, 20, 20, 20, 20, 20}},
    };
    for (const Case& c : cases)
    {
        CPathMapInformation map;
        map.Init(48, 32, 16, 16, 1, false, 16, "");
        const uint8_t start[6] = {5, 30, 1, 1, 1, 1};
        // Numbers the cells along the rows, as the expected lists do: i = 4 is column 1 of row 1.
        for (int i = 0; i < 6; ++i)
            map.SetCell(CPt2i(i % 3, i / 3), start[i]);
        map.FillRect(c.world, 20, c.raiseOnly);
        std::vector<uint8_t> got;
        for (int i = 0; i < 6; ++i)
            got.push_back(map.GetCell(CPt2i(i % 3, i / 3)));
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(PathMapInformationTest, LineVisitsTheCellsOfItsLongerAxis)
{
    // From (0, 0) to (4, 1) the line visits (0, 0), (1, 0), (2, 0), (3, 0), (4, 1): blocking any of
    // them blocks the line, blocking a cell beside them does not. Each case is tried both ways round.
    struct Case
    {
        CPt2i a;
        CPt2i b;
        CPt2i wall;
        bool blocked;
    };
    // The offset on the shorter axis is cut toward zero. From (1, 0) to (0, 4) the slope is -0.25,
    // so at y = 3 the offset -0.75 becomes 0 and the line is still in column 1: (1, 3) blocks it
    // and (0, 3) does not.
    const Case cases[] = {
        {CPt2i(0, 0), CPt2i(4, 1), CPt2i(0, 0), true},  {CPt2i(0, 0), CPt2i(4, 1), CPt2i(3, 0), true},
        {CPt2i(0, 0), CPt2i(4, 1), CPt2i(4, 1), true},  {CPt2i(0, 0), CPt2i(4, 1), CPt2i(4, 0), false},
        {CPt2i(0, 0), CPt2i(4, 1), CPt2i(3, 1), false}, {CPt2i(1, 0), CPt2i(0, 4), CPt2i(0, 3), false},
        {CPt2i(1, 0), CPt2i(0, 4), CPt2i(1, 3), true},  {CPt2i(0, 0), CPt2i(3, 3), CPt2i(2, 2), true},
        {CPt2i(0, 0), CPt2i(3, 3), CPt2i(1, 2), false},
    };
    for (const Case& c : cases)
    {
        CPathMapInformation map;
        map.Init(5, 5, 1, 1, 1, true, 16, "");
        map.SetCell(c.wall, 255);
        EXPECT_EQ(map.IsLineBlocked(c.a, c.b, false), c.blocked) << c.wall.x << "," << c.wall.y;
        // The reversed line must visit the same cells, so the answer may not depend on which end
        // is given first.
        EXPECT_EQ(map.IsLineBlocked(c.b, c.a, false), c.blocked) << c.wall.x << "," << c.wall.y;
    }

    // Equal cells are never blocked, even on a blocked cell; world units go through the cells.
    CPathMapInformation map;
    map.Init(80, 80, 16, 16, 1, true, 16, "");
    map.SetCell(CPt2i(0, 0), 255);
    // With 16-unit cells both points lie in the blocked cell (0, 0), which makes this the
    // equal-cells case. The next line runs from (0, 0) to (4, 0) and meets the wall at its start;
    // the last begins in (1, 0) and misses it.
    EXPECT_FALSE(map.IsLineBlocked(CPt2i(1, 1), CPt2i(15, 15), true));
    EXPECT_TRUE(map.IsLineBlocked(CPt2i(1, 1), CPt2i(70, 10), true));
    EXPECT_FALSE(map.IsLineBlocked(CPt2i(17, 1), CPt2i(70, 10), true));
}

TEST(PathMapInformationTest, FindPassableCell)
{
    // 5 x 4 cells; '#' blocked.
    const std::vector<std::string> rows = {
        "#####",
        "##.##",
        "##.#.",
        "#####",
    };
    struct Case
    {
        const char* what;
        CRect rect;
        CPt2i start;
        CPt2i expected;
    };
    // Rectangle edges are included, so CRect(0, 0, 4, 3) is the whole grid. The scan goes down
    // from the start to the bottom of its column, then takes the following columns from the top
    // and wraps to the left edge. From (1, 3) column 1 has nothing left, and column 2 gives (2,
    // 1).
    const Case cases[] = {
        {"a passable start is the answer", CRect(0, 0, 4, 3), CPt2i(2, 2), CPt2i(2, 2)},
        {"down the start's column first", CRect(0, 0, 4, 3), CPt2i(2, 0), CPt2i(2, 1)},
        {"then the next columns from the top", CRect(0, 0, 4, 3), CPt2i(1, 3), CPt2i(2, 1)},
        {"the right edge is part of the rectangle", CRect(3, 0, 4, 3), CPt2i(3, 0), CPt2i(4, 2)},
        {"past the right edge back to the left column", CRect(1, 0, 4, 3), CPt2i(3, 3), CPt2i(4, 2)},
        {"wrapping round to the left", CRect(2, 0, 3, 3), CPt2i(3, 3), CPt2i(2, 1)},
        {"nothing passable", CRect(0, 0, 1, 3), CPt2i(1, 2), CPathMapInformation::NO_CELL},
        {"a one-cell rectangle", CRect(0, 0, 0, 0), CPt2i(0, 0), CPathMapInformation::NO_CELL},
        // A start outside the rectangle never meets itself again: the scan still ends.
        {"start outside, nothing passable", CRect(0, 0, 1, 3), CPt2i(3, 0), CPathMapInformation::NO_CELL},
        {"start left of it, nothing passable", CRect(0, 3, 4, 3), CPt2i(-6, 1), CPathMapInformation::NO_CELL},
        {"start outside, a passable cell inside", CRect(2, 1, 2, 2), CPt2i(0, 3), CPt2i(2, 1)},
        {"start above it, found in its column", CRect(4, 1, 4, 3), CPt2i(4, 0), CPt2i(4, 2)},
        {"reversed rectangle", CRect(3, 3, 0, 0), CPt2i(0, 0), CPathMapInformation::NO_CELL},
    };
    for (const Case& c : cases)
    {
        CPathMapInformation map;
        DrawGrid(map, rows, 1, true);
        EXPECT_EQ(map.FindPassableCell(c.rect, c.start, false), c.expected) << c.what;
    }

    // In world units the corners and the start are turned into cells and a found cell is returned as
    // its centre; "none" stays (-1000, -1000).
    CPathMapInformation map;
    DrawGrid(map, rows, 1, true, 16);
    // The corners become cells (0, 0) and (4, 3) and the start becomes (2, 0). The cell found is
    // (2, 1), whose centre is 2 * 16 + 8 = 40 and 1 * 16 + 8 = 24. The second call covers columns
    // 0 and 1, which are fully blocked.
    EXPECT_EQ(map.FindPassableCell(CRect(0, 0, 79, 63), CPt2i(40, 5), true), CPt2i(40, 24));
    EXPECT_EQ(map.FindPassableCell(CRect(0, 0, 16, 63), CPt2i(5, 5), true), CPathMapInformation::NO_CELL);
}

// ---- the record ----------------------------------------------------------------------------------

Bytes Header(int32_t version, int32_t columns, int32_t rows, CRect bounds, int32_t cellW = 16,
             int32_t cellH = 16)
{
    // Builds the record up to the cell values, which callers append together with the table. The
    // cost mode and strict flag are single bytes between the 32-bit values, hence the separate
    // builders. The strict flag sits at offset 4 + 4 + 1 = 9, where the random-grid test
    // overwrites it.
    ByteBuilder b;
    b.I32(version).I32(16);
    Bytes bytes = b.Get();
    bytes.push_back(1); // cost mode
    bytes.push_back(0); // strict
    ByteBuilder rest;
    rest.I32s({1, cellW, cellH, 1, columns, rows, 1, bounds.left, bounds.top, bounds.right, bounds.bottom});
    const Bytes r = rest.Get();
    bytes.insert(bytes.end(), r.begin(), r.end());
    return bytes;
}

// Pins the bytes themselves, which a round trip cannot do: a writer and a reader that changed
// together would still agree. In the record cell (x, y) stands at x * rows + y, so the 7 of (1, 0)
// comes third, although in memory the index runs along the rows.
TEST(PathMapInformationTest, RecordLayout)
{
    CPathMapInformation map;
    map.Init(48, 32, 16, 16, 1, false, 16, "");
    map.SetCell(CPt2i(1, 0), 7);
    map.SetCell(CPt2i(2, 1), 9);
    Bytes expected = Header(1, 3, 2, CRect(0, 0, 3, 2));
    // Column by column: (0,0) (0,1) (1,0) (1,1) (2,0) (2,1).
    const Bytes cells = {253, 253, 7, 253, 253, 9};
    expected.insert(expected.end(), cells.begin(), cells.end());
    // A table without an owner: version 2, presence 0.
    const Bytes table = {2, 0, 0, 0, 0};
    expected.insert(expected.end(), table.begin(), table.end());

    bool ok = false;
    EXPECT_EQ(WriteToBytes(map, &ok), expected);
    EXPECT_TRUE(ok);
    // The terms follow the record: version, parameter, two single bytes, cell size, grid size,
    // bounds, six cells and the table, 65 bytes in all.
    EXPECT_EQ(expected.size(), 4u + 4 + 1 + 1 + 12 + 12 + 20 + 6 + 5);
}

TEST(PathMapInformationTest, RecordRoundTrip)
{
    for (bool withTable : {false, true})
    {
        CPathMapInformation map;
        map.Init(8640, 2505, 15, 15, 2, true, 16, "");
        // Since 37 and 576 share no factor, the 500 writes fall into 500 different columns and
        // none overwrites another. The values run through all of 0 to 255, blocked ones included.
        for (int i = 0; i < 500; ++i)
            map.SetCell(CPt2i((i * 37) % 576, (i * 11) % 167), static_cast<uint8_t>(i % 256));
        if (withTable)
        {
            map.GetNearbyVertexTable().Init(&map, map.GetGridSize());
            map.GetNearbyVertexTable().SetEntry(5, 42);
            // 96191 is 576 * 167 - 1, the last cell, so the table is checked up to its end.
            map.GetNearbyVertexTable().SetEntry(96191, 7);
        }
        const Bytes bytes = WriteToBytes(map);

        CPathMapInformation back;
        back.Init(10, 10, 1, 1, 1, false, 3, ""); // replaced by the record
        ASSERT_TRUE(ReadFromBytes(back, bytes));
        EXPECT_EQ(back.GetGridSize(), map.GetGridSize());
        EXPECT_EQ(back.GetCellSize(), map.GetCellSize());
        EXPECT_EQ(back.GetBounds(), map.GetBounds());
        EXPECT_EQ(back.GetCostMode(), 2);
        EXPECT_TRUE(back.IsStrict());
        EXPECT_EQ(back.GetParam(), 16);
        EXPECT_EQ(back.GetCells(), map.GetCells());
        EXPECT_EQ(back.GetNearbyVertexTable().HasEntries(), withTable);
        if (withTable)
        {
            // The table must belong to the map that was read, not to the one that was written; a
            // kept or copied pointer would fail here.
            EXPECT_EQ(back.GetNearbyVertexTable().GetOwner(), &back);
            EXPECT_EQ(back.GetNearbyVertexTable().GetEntry(5), 42);
            EXPECT_EQ(back.GetNearbyVertexTable().GetEntry(96191), 7);
        }
        // Writing the loaded map again must give the same bytes, which also covers state that has
        // no getter in this test.
        EXPECT_EQ(WriteToBytes(back), bytes);
    }
}

TEST(PathMapInformationTest, EveryTruncationFailsCleanly)
{
    CPathMapInformation map;
    map.Init(64, 48, 16, 16, 1, false, 16, "");
    map.GetNearbyVertexTable().Init(&map, map.GetGridSize());
    const Bytes bytes = WriteToBytes(map);
    for (const auto& [name, cut] : rt::Truncations(bytes))
    {
        CPathMapInformation back;
        // The target starts with a 4 x 4 grid of its own, so an untouched or half-replaced map
        // would show up in the checks below.
        back.Init(64, 64, 16, 16, 1, false, 16, "");
        EXPECT_FALSE(ReadFromBytes(back, cut)) << name;
        EXPECT_FALSE(back.HasCells()) << name;
        EXPECT_EQ(back.GetNumColumns(), 0) << name;
        EXPECT_FALSE(back.IsPassable(CPt2i(0, 0))) << name;
    }
}

TEST(PathMapInformationTest, CorruptRecordsFailCleanly)
{
    const Bytes cells(6, 1);
    const Bytes noTable = {2, 0, 0, 0, 0};
    // Takes the header by value and appends six cells and a table, whatever grid the header
    // claims. A case thus differs from a sound record in one place, apart from those whose sizes
    // no longer match the six cells.
    auto make = [&](Bytes header, Bytes tail)
    {
        header.insert(header.end(), cells.begin(), cells.end());
        header.insert(header.end(), tail.begin(), tail.end());
        return header;
    };
    ByteBuilder wrongCount;
    wrongCount.I32s({1, 5}); // a version 1 table of 5 entries for 6 cells
    Bytes wrongCountBytes = wrongCount.Get();
    wrongCountBytes.resize(wrongCountBytes.size() + 10, 0);
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    // The negative columns come with negative rows because -3 * -2 = 6 agrees with the six cells
    // present: the signs have to be tested, not just the product. The huge grid's product does not
    // fit into 32 bits, so the cell count must not be worked out in that width.
    const Case cases[] = {
        {"another version", make(Header(2, 3, 2, CRect(0, 0, 3, 2)), noTable)},
        {"cell width 0", make(Header(1, 3, 2, CRect(0, 0, 3, 2), 0, 16), noTable)},
        {"negative cell height", make(Header(1, 3, 2, CRect(0, 0, 3, 2), 16, -16), noTable)},
        {"negative columns", make(Header(1, -3, -2, CRect(0, 0, 0, 0)), noTable)},
        {"more cells than the file holds", make(Header(1, 1000, 1000, CRect(0, 0, 3, 2)), noTable)},
        {"a huge grid", make(Header(1, 0x7FFFFFFF, 0x7FFFFFFF, CRect(0, 0, 3, 2)), noTable)},
        {"bounds beyond the grid", make(Header(1, 3, 2, CRect(0, 0, 4, 2)), noTable)},
        {"negative bounds", make(Header(1, 3, 2, CRect(-1, 0, 3, 2)), noTable)},
        {"reversed bounds", make(Header(1, 3, 2, CRect(2, 0, 1, 2)), noTable)},
        {"a table of another grid", make(Header(1, 3, 2, CRect(0, 0, 3, 2)), wrongCountBytes)},
        {"a table of another version", make(Header(1, 3, 2, CRect(0, 0, 3, 2)), {3, 0, 0, 0, 0})},
        {"a bad presence byte", make(Header(1, 3, 2, CRect(0, 0, 3, 2)), {2, 0, 0, 0, 9})},
    };
    for (const Case& c : cases)
    {
        CPathMapInformation map;
        // Gives the map valid contents first, so the checks prove that a failed read clears them.
        map.Init(48, 32, 16, 16, 1, false, 16, "");
        EXPECT_FALSE(ReadFromBytes(map, c.bytes)) << c.what;
        EXPECT_FALSE(map.HasCells()) << c.what;
        EXPECT_EQ(map.GetBounds(), CRect()) << c.what;
        EXPECT_FALSE(map.GetNearbyVertexTable().HasEntries()) << c.what;
    }

    // The same header with sound values reads.
    CPathMapInformation map;
    EXPECT_TRUE(ReadFromBytes(map, make(Header(1, 3, 2, CRect(0, 0, 3, 2)), noTable)));
    EXPECT_EQ(map.GetNumCells(), 6);
    // Bounds narrower than the grid are kept; cells outside them clamp into them.
    EXPECT_TRUE(ReadFromBytes(map, make(Header(1, 3, 2, CRect(1, 0, 2, 1)), noTable)));
    // The right and bottom bounds are exclusive, so CRect(1, 0, 2, 1) leaves the single cell (1,
    // 0). The record is not strict, so (2, 1) clamps onto that cell and is blocked with it,
    // although the grid itself has a cell (2, 1).
    map.SetCell(CPt2i(1, 0), 255);
    EXPECT_FALSE(map.IsPassable(CPt2i(2, 1)));
}

// The line walk as it was, every cell read (the reference for the table's early answers).
bool LineBlockedByWalk(const CPathMapInformation& map, const CPt2i& a, const CPt2i& b, bool bWorldUnits)
{
    CPt2i p = bWorldUnits ? map.WorldToCell(a) : a;
    CPt2i q = bWorldUnits ? map.WorldToCell(b) : b;
    if (p == q)
        return false;
    // Subtracting in 64 bits keeps far-apart coordinates from overflowing an int.
    const int64_t dx = static_cast<int64_t>(q.x) - p.x;
    const int64_t dy = static_cast<int64_t>(q.y) - p.y;
    if (std::llabs(dy) < std::llabs(dx))
    {
        // Walking from the lower end makes both directions visit the same cells. From (4, 1) to
        // (0, 0) without the swap, the offset at x = 3 would be cut to 0 and the walk would read
        // (3, 1) instead of (3, 0).
        if (q.x < p.x)
            std::swap(p, q);
        const double dSlope = static_cast<double>(static_cast<int64_t>(q.y) - p.y) /
                              static_cast<double>(static_cast<int64_t>(q.x) - p.x);
        int64_t k = 0;
        for (int64_t x = p.x; x <= q.x; ++x, ++k)
        {
            // The offset is computed afresh from k, so no rounding error builds up along the line,
            // and the cast cuts it toward zero: k = 3 with slope 0.25 still gives 0.
            const int64_t y = p.y + static_cast<int64_t>(static_cast<double>(k) * dSlope);
            if (!map.IsPassable(CPt2i(static_cast<int>(x), static_cast<int>(y))))
                return true;
        }
    }
    else
    {
        // Exact diagonals come here too. The cells differ and dy is at least as large as dx, so dy
        // is not zero and the division is defined.
        if (q.y < p.y)
            std::swap(p, q);
        const double dSlope = static_cast<double>(static_cast<int64_t>(q.x) - p.x) /
                              static_cast<double>(static_cast<int64_t>(q.y) - p.y);
        int64_t k = 0;
        for (int64_t y = p.y; y <= q.y; ++y, ++k)
        {
            const int64_t x = p.x + static_cast<int64_t>(static_cast<double>(k) * dSlope);
            if (!map.IsPassable(CPt2i(static_cast<int>(x), static_cast<int>(y))))
                return true;
        }
    }
    return false;
}

// Random grids (open, a few walls, many; both impassable values), full bounds or narrower ones from a
// record, strict or clamping, and random lines in and around them, in cells and in world units: the
// answer is the walk's, also after single cells were set (the table then not used) and filled anew.
TEST(PathMapInformationTest, LinesAnswerAsTheWalkOnRandomGrids)
{
    // The fixed seed repeats the same grids and lines on every run with the same standard library,
    // so the round and phase in a failure message can be reproduced.
    std::mt19937 random(130);
    const auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const double densities[] = {0.0, 0.002, 0.05, 0.3};
    int nBlocked = 0;
    for (int round = 0; round < 160; ++round)
    {
        const int nColumns = draw(1, 40);
        const int nRows = draw(1, 40);
        // Even rounds get densities 0.0 and 0.05, odd rounds 0.002 and 0.3. As even rounds use
        // Init and odd ones a record, each way of building the map meets a sparse and a denser
        // grid.
        const double dDensity = densities[round % 4];
        Bytes cells(static_cast<size_t>(nColumns) * static_cast<size_t>(nRows));
        // A wall takes either of the two blocked values at random; the other cells stop at 251, so
        // no blocked value slips in unplanned.
        for (uint8_t& v : cells)
            v = std::uniform_real_distribution<double>(0.0, 1.0)(random) < dDensity
                    ? (draw(0, 1) == 0 ? CPathMapInformation::CELL_BLOCKED : CPathMapInformation::CELL_BLOCKED_2)
                    : static_cast<uint8_t>(draw(0, 251));
        const bool bStrict = round % 3 != 0;
        CPathMapInformation map;
        if (round % 2 == 0)
        {
            map.Init(nColumns * 16, nRows * 16, 16, 16, 1, bStrict, 16, "");
            ASSERT_TRUE(map.SetCells(cells));
        }
        else
        {
            const int left = draw(0, nColumns - 1);
            const int top = draw(0, nRows - 1);
            // left is at most nColumns - 1 and top at most nRows - 1, so both draws have a valid
            // range and the bounds hold at least one cell.
            Bytes bytes = Header(1, nColumns, nRows, CRect(left, top, draw(left + 1, nColumns), draw(top + 1, nRows)));
            // Header writes the strict flag as 0; it is the byte after the two 32-bit values and
            // the cost mode.
            bytes[9] = bStrict ? 1 : 0;
            bytes.insert(bytes.end(), cells.begin(), cells.end());
            for (const uint8_t v : {2, 0, 0, 0, 0}) // no nearby-vertex table
                bytes.push_back(v);
            ASSERT_TRUE(ReadFromBytes(map, bytes)) << round;
        }
        // Phase 0 asks about the cells as loaded, phase 1 after one changed cell, phase 2 after a
        // uniform fill. The order matters, as each phase builds on the map the one before left.
        for (int phase = 0; phase < 3; ++phase)
        {
            if (phase == 1)
                map.SetCell(CPt2i(draw(0, nColumns - 1), draw(0, nRows - 1)), CPathMapInformation::CELL_BLOCKED);
            // In the 20 rounds where round % 8 is 1 the whole grid is blocked, so any line between
            // two different cells is too. Filled with 1, just the outside of a strict map can
            // block.
            if (phase == 2)
                map.FillCells(static_cast<uint8_t>(round % 8 == 1 ? CPathMapInformation::CELL_BLOCKED_2 : 1));
            for (int i = 0; i < 200; ++i)
            {
                const bool bWorld = i % 4 == 3;
                const int nScale = bWorld ? 16 : 1;
                // End points reach up to three cells beyond the grid on each side, so clamping and
                // strict refusal are both exercised. World-unit lines scale the range by the
                // 16-unit cell size.
                const CPt2i a(draw(-3 * nScale, (nColumns + 3) * nScale), draw(-3 * nScale, (nRows + 3) * nScale));
                const CPt2i b(draw(-3 * nScale, (nColumns + 3) * nScale), draw(-3 * nScale, (nRows + 3) * nScale));
                const bool bExpected = LineBlockedByWalk(map, a, b, bWorld);
                nBlocked += bExpected ? 1 : 0;
                ASSERT_EQ(map.IsLineBlocked(a, b, bWorld), bExpected)
                    << "round " << round << " phase " << phase << " (" << a.x << ", " << a.y << ") - (" << b.x
                    << ", " << b.y << ")" << (bWorld ? " world" : "");
            }
        }
    }
    // Both answers were asked for.
    EXPECT_GT(nBlocked, 1000);
    // There are 160 * 3 * 200 = 96000 questions, so at least 1001 answers must be blocked and at
    // least 1001 free. Otherwise a function returning a constant could nearly pass.
    EXPECT_LT(nBlocked, 160 * 3 * 200 - 1000);
}

} // namespace
