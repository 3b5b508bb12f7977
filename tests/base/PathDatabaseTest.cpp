// The nearby-vertex table record and the path database with its way points.
#include "GraphTestUtil.h"

#include "base/MyFile.h"
#include "base/NearbyVertexTable.h"
#include "base/PathDB.h"
#include "base/PathMapInformation.h"
#include "base/PathWayPoints.h"

#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

using graphtest::Builder;
using graphtest::ReadBytes;
using graphtest::WriteBytes;
using rt::Bytes;

namespace
{

// A strict map of columns x rows cells of one unit.
void InitMap(CPathMapInformation& map, int columns, int rows)
{
    map.Init(columns, rows, 1, 1, 2, true, 16, "");
}

} // namespace

// ---- nearby-vertex table ------------------------------------------------------------------------

TEST(PathDatabaseNearbyVertexTest, RecordBytes)
{
    // Without Init there is no map to size the entries, so the record ends after a presence byte
    // of 0, five bytes in all.
    CNearbyVertexTable none;
    EXPECT_EQ(WriteBytes(none), Builder().I32(2).U8(0).Get()) << "no owner: version and presence byte";

    CPathMapInformation map;
    InitMap(map, 3, 2);
    CNearbyVertexTable table;
    // Init takes the entry count from the map's grid, fills the entries with the "none" marker and
    // keeps the map's address. The map is therefore declared first, so that it outlives the table.
    table.Init(map);
    EXPECT_EQ(table.GetOwner(), &map);
    ASSERT_EQ(table.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(table.GetEntry(i), NEARBY_VERTEX_NONE);
    // 0xFFFF is the marker itself, which leaves 65534 as the highest vertex number an entry can
    // hold.
    const uint16_t entries[6] = {0, 1, 2, 0xFFFF, 300, 65534};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(table.SetEntry(i, entries[i]));
    Builder expected;
    // The layout is version, presence byte, entry count, then two bytes per entry: 4 + 1 + 4 + 6 *
    // 2 = 21 bytes.
    expected.I32(2).U8(1).I32(6);
    for (uint16_t e : entries)
        expected.U16(e);
    const Bytes bytes = WriteBytes(table);
    EXPECT_EQ(bytes.size(), 21u);
    EXPECT_EQ(bytes, expected.Get());

    // Linear index y * columns + x: cell (1, 1) is entry 4.
    EXPECT_EQ(table.GetVertex(CPt2i(1, 1)), 300);
    EXPECT_EQ(table.GetVertex(CPt2i(0, 1)), -1) << "0xFFFF is no vertex";
    EXPECT_EQ(table.GetVertex(CPt2i(3, 0)), -1) << "outside the grid";
    EXPECT_EQ(table.GetEntry(6), NEARBY_VERTEX_NONE);
    // SetVertex translates -1 into the marker. Numbers that do not fit are refused and leave the
    // entry as it was, so 65534 survives the two failed calls below.
    EXPECT_TRUE(table.SetVertex(2, -1));
    EXPECT_EQ(table.GetEntry(2), NEARBY_VERTEX_NONE);
    EXPECT_TRUE(table.SetVertex(2, 65534));
    EXPECT_FALSE(table.SetVertex(2, 65535)) << "would read back as no vertex";
    EXPECT_FALSE(table.SetVertex(2, 70000));
    EXPECT_EQ(table.GetEntry(2), 65534);
    EXPECT_FALSE(table.SetEntry(6, 1));
    EXPECT_FALSE(table.SetEntry(-1, 1));
}

TEST(PathDatabaseNearbyVertexTest, ReadVersionsAndOwners)
{
    CPathMapInformation map;
    InitMap(map, 3, 2);
    const Bytes v2 = Builder().I32(2).U8(1).I32(6).U16s({5, 4, 3, 2, 1, 0}).Get();
    // Version 1 has no presence byte; its count follows the version directly.
    const Bytes v1 = Builder().I32s({1, 6}).U16s({5, 4, 3, 2, 1, 0}).Get();
    for (const Bytes* pBytes : {&v2, &v1})
    {
        CNearbyVertexTable table;
        table.Init(map);
        ASSERT_TRUE(ReadBytes(table, *pBytes));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(table.GetEntry(i), 5 - i);
    }

    // Absent: true, the table keeps its entries.
    CNearbyVertexTable kept;
    kept.Init(map);
    kept.SetEntry(0, 42);
    EXPECT_TRUE(ReadBytes(kept, Builder().I32(2).U8(0).Get()));
    EXPECT_EQ(kept.GetEntry(0), 42);

    // Without an owner the entries are read past; the next field follows them.
    Bytes followed = v2;
    // A known value behind the record shows where reading stopped. If the orphan table left the
    // twelve entry bytes unread, the next field would be taken from them.
    const Bytes tail = Builder().I32(0x12345678).Get();
    followed.insert(followed.end(), tail.begin(), tail.end());
    CMyFile file;
    ASSERT_TRUE(file.OpenMemoryRead(followed.data(), static_cast<uint32_t>(followed.size())));
    CNearbyVertexTable orphan;
    ASSERT_TRUE(orphan.Read(file));
    EXPECT_FALSE(orphan.HasEntries());
    EXPECT_EQ(orphan.GetCount(), 0);
    int32_t next = 0;
    ASSERT_TRUE(file.Read(next));
    EXPECT_EQ(next, 0x12345678);
}

TEST(PathDatabaseNearbyVertexTest, BadRecordsFailAndLeaveTheTable)
{
    CPathMapInformation map;
    InitMap(map, 3, 2);
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // The record for another grid is complete in itself, with four entries for its count of 4, and
    // fails only because this map has 6 cells. The last case promises six entries but carries one.
    const Case cases[] = {
        {"version 0", Builder().I32s({0, 6}).Get()},
        {"version 3", Builder().I32(3).U8(1).I32(6).Get()},
        {"presence byte 2", Builder().I32(2).U8(2).I32(6).U16s({0, 0, 0, 0, 0, 0}).Get()},
        {"count of another grid", Builder().I32(2).U8(1).I32(4).U16s({0, 0, 0, 0}).Get()},
        {"negative count", Builder().I32s({1, -6}).Get()},
        {"count beyond the file", Builder().I32s({1, 6}).U16(0).Get()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNearbyVertexTable table;
        table.Init(map);
        // None of the records contains 77, so finding it afterwards shows that a failed read
        // neither reset the table nor copied the record's zeros over this entry.
        table.SetEntry(3, 77);
        EXPECT_FALSE(ReadBytes(table, c.bytes));
        EXPECT_EQ(table.GetOwner(), &map);
        EXPECT_EQ(table.GetEntry(3), 77);
        EXPECT_EQ(table.GetCount(), 6);
    }
}

TEST(PathDatabaseNearbyVertexTest, CampaignSizedTableRoundTripAndEveryTruncation)
{
    // The campaign's grid: 8640 x 2505 units in cells of 15 gives 576 x 167 = 96,192 cells.
    CPathMapInformation map;
    map.Init(8640, 2505, 15, 15, 2, true, 16, "");
    CNearbyVertexTable table;
    table.Init(map);
    ASSERT_EQ(table.GetCount(), 96192);
    // The largest product, 96191 * 7919 = 761,736,529, still fits in an int. As 7919 is odd, any
    // 65,536 consecutive indices give all 16-bit values, the marker included.
    for (int i = 0; i < table.GetCount(); ++i)
        table.SetEntry(i, static_cast<uint16_t>((i * 7919) % 65536));
    const Bytes bytes = WriteBytes(table);
    ASSERT_EQ(bytes.size(), 4u + 1u + 4u + 2u * 96192u);

    CNearbyVertexTable read;
    read.Init(map);
    ASSERT_TRUE(ReadBytes(read, bytes));
    EXPECT_EQ(WriteBytes(read), bytes);
    // Cell (575, 166) is the last entry: 166 * 576 + 575 = 96191. Its stored value is 11601; the
    // conditional covers a value equal to the marker, which GetVertex reports as -1.
    EXPECT_EQ(read.GetVertex(CPt2i(575, 166)),
              (96191 * 7919) % 65536 == 0xFFFF ? -1 : (96191 * 7919) % 65536);

    // Every cut of a small table, and a spread of cuts of the large one.
    CPathMapInformation small;
    InitMap(small, 3, 2);
    CNearbyVertexTable smallTable;
    smallTable.Init(small);
    const Bytes smallBytes = WriteBytes(smallTable);
    for (const auto& [name, cut] : rt::Truncations(smallBytes))
    {
        CNearbyVertexTable t;
        t.Init(small);
        EXPECT_FALSE(ReadBytes(t, cut)) << name;
    }
    // Trying each of the 192,393 lengths would mean as many reads of a large table, so the cuts
    // step by 997 bytes, starting with an empty file.
    for (size_t len = 0; len < bytes.size(); len += 997)
    {
        CNearbyVertexTable t;
        t.Init(map);
        EXPECT_FALSE(ReadBytes(t, bytes, len)) << "length " << len;
    }
}

// ---- path database ------------------------------------------------------------------------------

TEST(PathDatabaseTest, MakeKeyCases)
{
    struct Case
    {
        CSize2i grid;
        CPt2i a;
        CPt2i b;
        uint64_t key;
        bool swapped;
    };
    // A cell's index here is x * rows + y, unlike the row-by-row index of the nearby-vertex table.
    // The key is the lower index plus the cell count times the higher one, so both orders of a
    // pair share a key and swapped records which order was asked.
    const Case cases[] = {
        // Indices column by column: (1, 0) is 5 and (0, 2) is 2 on 10 x 5; key 2 + 50 * 5.
        {{10, 5}, {1, 0}, {0, 2}, 252, true},
        {{10, 5}, {0, 2}, {1, 0}, 252, false},
        {{10, 5}, {3, 3}, {3, 3}, 18 + 50 * 18, false},
        // Past 65,536 cells the key needs more than 32 bits: 96,191 + 96,192 * 96,191.
        {{576, 167}, {575, 166}, {575, 166}, 96191ull + 96192ull * 96191ull, false},
    };
    for (const Case& c : cases)
    {
        CPathDB db("", c.grid);
        uint64_t key = 0;
        // Starts as the opposite of the expected answer, so the check passes only if MakeKey
        // writes the flag.
        bool swapped = !c.swapped;
        db.MakeKey(c.a, c.b, key, swapped);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(swapped, c.swapped);
    }
}

TEST(PathDatabaseTest, KeysDoNotCollideOnTheCampaignGrid)
{
    // With keys cut to 32 bits, the pair (513, 71)-(575, 166) would share its key with the stored
    // pair (3, 57)-(41, 45).
    CPathDB db("", CSize2i(576, 167));
    uint64_t stored = 0;
    uint64_t other = 0;
    bool swapped = false;
    db.MakeKey(CPt2i(3, 57), CPt2i(41, 45), stored, swapped);
    db.MakeKey(CPt2i(513, 71), CPt2i(575, 166), other, swapped);
    // Guards the example itself: the keys are 662,955,822 and 9,252,890,414, which differ by
    // exactly 2 * 2^32. Were the low halves not equal, the lookups below would no longer exercise
    // the collision.
    ASSERT_EQ(static_cast<uint32_t>(stored), static_cast<uint32_t>(other));
    EXPECT_NE(stored, other);

    // After version and route count, each route is a point count followed by x, y byte pairs. The
    // count includes both ends, so 3 means a start, one way point and an end.
    const Bytes file = Builder().I32s({2, 1}).U8s({3, 3, 57, 10, 50, 41, 45}).Get();
    ASSERT_TRUE(ReadBytes(db, file));
    EXPECT_NE(db.FindWayPoints(CPt2i(3, 57), CPt2i(41, 45), swapped), nullptr);
    EXPECT_EQ(db.FindWayPoints(CPt2i(513, 71), CPt2i(575, 166), swapped), nullptr);

    // Every pair of a grid column gets its own key.
    std::set<uint64_t> keys;
    // Starting y2 at y1 leaves 167 + 166 + ... + 1 = 14,028 combinations, and the set's size falls
    // short of that if two of them share a key.
    for (int y1 = 0; y1 < 167; ++y1)
        for (int y2 = y1; y2 < 167; ++y2)
        {
            uint64_t key = 0;
            db.MakeKey(CPt2i(575, y1), CPt2i(0, y2), key, swapped);
            keys.insert(key);
        }
    EXPECT_EQ(keys.size(), 167u * 168u / 2u);
}

TEST(PathDatabaseTest, ReadsRoutesFromAFile)
{
    rt::TempFolder folder;
    folder.Enter();
    // Route 0: (1, 1) -> (5, 2) via (2, 1), (3, 2), (4, 2); route 1: (6, 0) -> (0, 0) via (3, 0).
    const Bytes bytes =
        Builder().I32s({2, 2}).U8s({5, 1, 1, 2, 1, 3, 2, 4, 2, 5, 2, 3, 6, 0, 3, 0, 0, 0}).Get();
    folder.MakeFile("data/Paths.pdb", bytes);

    // The name differs from the created file in letter case and separator, and must still find it.
    CPathDB db("data\\PATHS.pdb", CSize2i(8, 4));
    ASSERT_TRUE(db.IsLoaded());
    ASSERT_EQ(db.GetCount(), 2);
    // The file gives five points for this route; the ends serve for the lookup key, and only the
    // three between them are kept as way points.
    ASSERT_EQ(db.GetPath(0)->GetCount(), 3);
    EXPECT_EQ(db.GetPath(0)->GetPoint(0), CPt2i(2, 1));
    EXPECT_EQ(db.GetPath(0)->GetPoint(2), CPt2i(4, 2));
    EXPECT_EQ(db.GetPath(1)->GetCount(), 1);
    EXPECT_EQ(db.GetPath(2), nullptr);

    bool swapped = true;
    EXPECT_EQ(db.FindWayPoints(CPt2i(1, 1), CPt2i(5, 2), swapped), db.GetPath(0));
    EXPECT_FALSE(swapped);
    // Both directions return the same object with its points in stored order, so a caller that
    // gets swapped set has to walk them from last to first.
    EXPECT_EQ(db.FindWayPoints(CPt2i(5, 2), CPt2i(1, 1), swapped), db.GetPath(0));
    EXPECT_TRUE(swapped);
    // Route 1 was stored from the higher cell index to the lower: asked in its own order it is not
    // swapped, asked the other way it is.
    EXPECT_EQ(db.FindWayPoints(CPt2i(6, 0), CPt2i(0, 0), swapped), db.GetPath(1));
    EXPECT_FALSE(swapped);
    EXPECT_EQ(db.FindWayPoints(CPt2i(0, 0), CPt2i(6, 0), swapped), db.GetPath(1));
    EXPECT_TRUE(swapped);
    // Both cells are ends of stored routes, but of different ones, and a route is found only by
    // its pair of ends.
    EXPECT_EQ(db.FindWayPoints(CPt2i(1, 1), CPt2i(6, 0), swapped), nullptr);
    EXPECT_EQ(db.FindWayPoints(CPt2i(-1, 1), CPt2i(6, 0), swapped), nullptr);

    CPathDB missing("data\\nothing.pdb", CSize2i(8, 4));
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.GetCount(), 0);
}

TEST(PathDatabaseTest, BadFilesFailCleanly)
{
    const CSize2i grid(8, 4);
    const Bytes good = Builder().I32s({2, 2}).U8s({3, 0, 0, 1, 1, 2, 2, 4, 7, 3, 6, 3, 5, 3, 4, 3}).Get();
    {
        CPathDB db("", grid);
        ASSERT_TRUE(ReadBytes(db, good));
        EXPECT_EQ(db.GetCount(), 2);
    }
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // The routes of two and of no points are padded to seven bytes, the length of a shortest valid
    // route, so the file is not too short for one and the point count is what is wrong. The grid
    // cases sit just past the edge: x = 8 with 8 columns, y = 4 with 4 rows.
    const Case cases[] = {
        {"version 1", Builder().I32s({1, 0}).Get()},
        {"negative count", Builder().I32s({2, -1}).Get()},
        {"count beyond the file", Builder().I32s({2, 3}).U8s({3, 0, 0, 1, 1, 2, 2}).Get()},
        {"huge count", Builder().I32s({2, 0x7FFFFFFF}).Get()},
        {"route of two points", Builder().I32s({2, 1}).U8s({2, 0, 0, 1, 1, 0, 0}).Get()},
        {"route of no points", Builder().I32s({2, 1}).U8s({0, 0, 0, 0, 0, 0, 0}).Get()},
        {"end outside the grid", Builder().I32s({2, 1}).U8s({3, 0, 0, 1, 1, 8, 0}).Get()},
        {"way point outside the grid", Builder().I32s({2, 1}).U8s({3, 0, 0, 1, 4, 2, 2}).Get()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPathDB db("", grid);
        EXPECT_FALSE(ReadBytes(db, c.bytes));
        EXPECT_FALSE(db.IsLoaded());
        EXPECT_EQ(db.GetCount(), 0);
    }
    for (const auto& [name, cut] : rt::Truncations(good))
    {
        CPathDB db("", grid);
        EXPECT_FALSE(ReadBytes(db, cut)) << name;
        EXPECT_EQ(db.GetCount(), 0) << name;
    }
    // A failed read empties a database that held routes.
    CPathDB db("", grid);
    ASSERT_TRUE(ReadBytes(db, good));
    // Only the last byte is missing, so the first route is intact, yet it is not kept either.
    // Unlike the nearby-vertex table, which keeps its entries when a read fails, the database ends
    // up empty.
    EXPECT_FALSE(ReadBytes(db, good, good.size() - 1));
    EXPECT_EQ(db.GetCount(), 0);
    bool swapped = false;
    EXPECT_EQ(db.FindWayPoints(CPt2i(0, 0), CPt2i(2, 2), swapped), nullptr);
}

TEST(PathDatabaseTest, WayPointsHoldBytes)
{
    CPathWayPoints points(3);
    EXPECT_EQ(points.GetCount(), 3);
    EXPECT_EQ(points.GetPoint(2), CPt2i(0, 0));
    points.SetPoint(1, CPt2i(200, 300)); // one byte each: 300 keeps its low byte
    EXPECT_EQ(points.GetPoint(1), CPt2i(200, 44));
    // Index 3 is one past the end: the write is ignored, and reading there gives (0, 0) as for an
    // unset point.
    points.SetPoint(3, CPt2i(1, 1));
    EXPECT_EQ(points.GetPoint(3), CPt2i(0, 0));
    // The constructor limits the count to the range 0 to 255 instead of failing.
    EXPECT_EQ(CPathWayPoints(400).GetCount(), 255);
    EXPECT_EQ(CPathWayPoints(-1).GetCount(), 0);

    CPathWayPointsArray array;
    array.SetSize(2);
    EXPECT_EQ(array.GetAt(0), nullptr);
    // The array keeps the pointer it is given and does not copy the points. Here they are a local
    // object, so the array must not delete them. An index outside the size set above is refused
    // rather than growing the array.
    EXPECT_TRUE(array.SetAt(1, &points));
    EXPECT_FALSE(array.SetAt(2, &points));
    EXPECT_EQ(array.GetAt(1), &points);
    EXPECT_EQ(array.GetAt(-1), nullptr);
}
