// Image shrink data: the mapping of trimmed cells and the "isd" file.
#include "engine/ImageShrinkData.h"

#include "base/MyFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace
{
// The documented example cell: full (0, 0, 64, 64), content (10, 20, 40, 60), packed (0, 0, 30, 40).
CImageShrinkData ExampleCell()
{
    CImageShrinkData data;
    // EXPECT_ is used because the ASSERT_ macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_TRUE(data.Create(1, 1));
    // The margins the tests below count on follow from these numbers: left 10, top 20, right 64 -
    // 40 = 24, bottom 64 - 60 = 4. The packed rectangle has the content's size, 30 by 40.
    data.SetCell(0, 0, CRect(0, 0, 64, 64), CRect(10, 20, 40, 60), CRect(0, 0, 30, 40));
    return data;
}

struct MapCase
{
    const char* name;
    CRect dest;
    // An empty part stands for the whole cell.
    CRect part;
    bool mirrored;
    // In coordinates of the packed picture, where the trimmed content sits at (0, 0).
    CRect expectedSource;
    CRect expectedDest;
};

TEST(ImageShrinkDataTest, MapRectExamples)
{
    const CImageShrinkData data = ExampleCell();
    // Unscaled, the margins are taken off as they are: 100 + 10 = 110 and 164 - 24 = 140.
    // Mirroring swaps the left and right margins but leaves the source alone: 100 + 24 = 124 and
    // 164 - 10 = 154. A 128 wide destination doubles the cell, so the margins double too: 0 + 20 =
    // 20 and 128 - 48 = 80.
    const MapCase cases[] = {
        {"unscaled", {100, 100, 164, 164}, {}, false, {0, 0, 30, 40}, {110, 120, 140, 160}},
        {"unscaled mirrored", {100, 100, 164, 164}, {}, true, {0, 0, 30, 40}, {124, 120, 154, 160}},
        {"scaled", {0, 0, 128, 128}, {}, false, {0, 0, 30, 40}, {20, 40, 80, 120}},
        {"scaled mirrored", {0, 0, 128, 128}, {}, true, {0, 0, 30, 40}, {48, 40, 108, 120}},
        // The left half of the cell: content columns 10..32 of it, packed 0..22.
        {"unscaled part", {100, 100, 164, 164}, {0, 0, 32, 64}, false, {0, 0, 22, 40}, {110, 120, 132, 160}},
        // The part misses the content entirely.
        {"unscaled empty part", {100, 100, 164, 164}, {0, 0, 5, 5}, false, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // Doubled: the left half of the cell lands in destination columns 0..64.
        {"scaled part", {0, 0, 128, 128}, {0, 0, 32, 64}, false, {0, 0, 22, 40}, {20, 40, 64, 120}},
    };
    for (const MapCase& c : cases)
    {
        // MapRect overwrites both rectangles in place, so every case starts from a fresh full cell
        // and its own copy of the destination.
        CRect source(0, 0, 64, 64);
        CRect dest = c.dest;
        data.MapRect(source, dest, c.part, c.mirrored, 0, 0);
        EXPECT_EQ(source, c.expectedSource) << c.name << " source " << source.ToString();
        EXPECT_EQ(dest, c.expectedDest) << c.name << " dest " << dest.ToString();
    }

    // Margins are fractions of the cell's size in units of 1/4096: left 10 / 64 * 4096 = 640,
    // right 24 / 64 * 4096 = 1536. Right and bottom are measured inwards from the far edges.
    int32_t margins[4];
    data.GetMargins(0, 0, margins);
    EXPECT_EQ(margins[0], 640);  // left
    EXPECT_EQ(margins[1], 1280); // top
    EXPECT_EQ(margins[2], 1536); // right
    EXPECT_EQ(margins[3], 256);  // bottom
}

TEST(ImageShrinkDataTest, AFullCellMapsUnscaledToThePackedRectangleAndAnUnchangedDestination)
{
    CImageShrinkData data;
    ASSERT_TRUE(data.Create(1, 2));
    // Content and cell are the same rectangle, so no margin is left to take off and only the
    // source moves, from column 64 to packed column 30.
    data.SetCell(0, 1, CRect(64, 0, 128, 64), CRect(64, 0, 128, 64), CRect(30, 0, 94, 64));
    CRect source(64, 0, 128, 64);
    CRect dest(5, 6, 69, 70);
    data.MapRect(source, dest, CRect(), false, 0, 1);
    EXPECT_EQ(source, CRect(30, 0, 94, 64));
    EXPECT_EQ(dest, CRect(5, 6, 69, 70));
}

TEST(ImageShrinkDataTest, DrawOffsetMovesThePointToTheContent)
{
    const CImageShrinkData data = ExampleCell();
    int x = 100, y = 100;
    // The point moves by the left and top margins, 100 + 10 and 100 + 20, and the packed rectangle
    // is returned.
    EXPECT_EQ(data.GetDrawOffset(x, y, 0, 0), CRect(0, 0, 30, 40));
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 120);

    x = 7, y = 8;
    // A 1 by 1 table has no row 1: the result is an empty rectangle and the point stays where it
    // was.
    EXPECT_EQ(data.GetDrawOffset(x, y, 1, 0), CRect());
    EXPECT_EQ(x, 7);
    CRect source(1, 1, 2, 2), dest(3, 3, 4, 4);
    // For a missing cell MapRect empties both rectangles. They start out non-empty so that the
    // test can see them being cleared.
    data.MapRect(source, dest, CRect(), false, 0, 5);
    EXPECT_EQ(source, CRect());
    EXPECT_EQ(dest, CRect());
}

std::vector<uint8_t> ShrinkDataBytes(const CImageShrinkData& data)
{
    // Writing goes to memory, so the tests can compare single bytes or damage them before reading
    // them back.
    CMyFile file;
    EXPECT_TRUE(file.OpenMemoryWrite());
    EXPECT_TRUE(data.Write(file));
    return file.TakeBytes();
}

void PutInt(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    // Lowest byte first, as in the file. The cast to unsigned keeps the shift well defined for
    // negative values: -1 becomes four 0xFF bytes. The caller must leave room for four bytes at
    // the offset.
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

TEST(ImageShrinkDataTest, FileRoundTripAndLayout)
{
    CImageShrinkData data;
    ASSERT_TRUE(data.Create(2, 3));
    for (uint32_t r = 0; r < 2; ++r)
        for (uint32_t c = 0; c < 3; ++c)
        {
            // Each cell gets its own numbers, so mixed-up rows and columns would show. Cell (1, 2)
            // has its corner at (20, 20), its content at (21, 22, 29, 38) and its packed left at
            // (3 + 2) * 8 = 40.
            const int l = static_cast<int>(c * 10), t = static_cast<int>(r * 20);
            data.SetCell(r, c, CRect(l, t, l + 10, t + 20), CRect(l + 1, t + 2, l + 9, t + 18),
                         CRect(static_cast<int>(r * 3 + c) * 8, 0, static_cast<int>(r * 3 + c) * 8 + 8, 16));
        }
    const std::vector<uint8_t> bytes = ShrinkDataBytes(data);
    // Three 4-byte integers, then the cells. Each rectangle is stored as a version and four
    // coordinates, 20 bytes.
    ASSERT_EQ(bytes.size(), 12u + 6u * SHRINKDATA_CELL_BYTES);
    const std::vector<uint8_t> head = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(
        std::equal(head.begin(), head.end(), bytes.begin())); // version, rows, columns, rect version, left 0

    CMyFile in;
    ASSERT_TRUE(in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    CImageShrinkData read;
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(read.GetRows(), 2u);
    EXPECT_EQ(read.GetColumns(), 3u);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(read.GetCellRect(r, c), data.GetCellRect(r, c));
            EXPECT_EQ(read.GetContentRect(r, c), data.GetContentRect(r, c));
            EXPECT_EQ(read.GetPackedRect(r, c), data.GetPackedRect(r, c));
        }

    // The rectangle records' own versions are not looked at.
    std::vector<uint8_t> other = bytes;
    // Byte 12 is the version of the first cell's first rectangle, right after the 12-byte header.
    PutInt(other, 12, 7);
    CMyFile in2;
    ASSERT_TRUE(in2.OpenMemoryRead(other.data(), static_cast<uint32_t>(other.size())));
    EXPECT_TRUE(read.Read(in2));
}

TEST(ImageShrinkDataTest, DamagedFilesFailAndLeaveTheDataUnchanged)
{
    const CImageShrinkData example = ExampleCell();
    const std::vector<uint8_t> good = ShrinkDataBytes(example);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Patches one integer in a fresh copy of the good file, so each case differs from a readable
    // file in that field only.
    auto with = [&](size_t at, int32_t v)
    {
        std::vector<uint8_t> b = good;
        PutInt(b, at, v);
        return b;
    };
    cases.push_back({"version 2", with(0, 2)});
    cases.push_back({"zero rows", with(4, 0)});
    cases.push_back({"zero columns", with(8, 0)});
    cases.push_back({"more cells than bytes", with(4, 2)});
    // This count times the size of a cell does not fit in 32 bits, so the check against the file's
    // size must not wrap.
    cases.push_back({"huge count", with(4, 0x7FFFFFFF)});
    cases.push_back({"coordinate out of range", with(16, 1 << 24)});
    // The content rectangle (10, 20, 40, 60) starts at byte 36; it must lie inside its cell (0, 0, 64, 64).
    cases.push_back({"content right of the cell", with(44, 65)});
    // From byte 36 the content's left, top, right and bottom follow at 36, 40, 44 and 48.
    cases.push_back({"content left of the cell", with(36, -1)});
    cases.push_back({"content above the cell", with(40, -5)});
    cases.push_back({"content below the cell", with(48, 65)});
    cases.push_back({"content far outside the cell", with(36, 1 << 20)});
    // Every proper prefix of the good file, from no bytes at all up to one byte short.
    for (size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back(
            {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))});

    for (const Case& c : cases)
    {
        CImageShrinkData data;
        ASSERT_TRUE(data.Create(1, 1));
        // A recognisable cell, which must still be there after the failed read.
        data.SetCell(0, 0, CRect(1, 2, 3, 4), CRect(), CRect());
        CMyFile in;
        // Opening may fail for the case without bytes only; Read is still called then and must
        // return false.
        ASSERT_TRUE(in.OpenMemoryRead(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())) ||
                    c.bytes.empty());
        EXPECT_FALSE(data.Read(in)) << c.name << " " << c.bytes.size();
        EXPECT_EQ(data.GetCellRect(0, 0), CRect(1, 2, 3, 4)) << c.name;
    }
}

TEST(ImageShrinkDataTest, ContentOnTheCellsEdgesOrInASwappedCellReads)
{
    struct Case
    {
        const char* name;
        CRect cell;
        CRect content;
    };
    // The cell's edges count as inside: a content right of 64 reads, while 65 is refused above. A
    // cell stored as (64, 64, 0, 0) is checked as the area it spans. The packed size need not
    // match the content's size either, as the first two cases show.
    const Case cases[] = {
        {"EmptyContentAtTheCorner", CRect(64, 0, 128, 64), CRect(64, 0, 64, 0)},
        {"ContentFillsTheCell", CRect(0, 0, 64, 64), CRect(0, 0, 64, 64)},
        {"CellStoredWithSidesSwapped", CRect(64, 64, 0, 0), CRect(10, 20, 40, 60)},
    };
    for (const Case& c : cases)
    {
        CImageShrinkData data;
        ASSERT_TRUE(data.Create(1, 1));
        data.SetCell(0, 0, c.cell, c.content, CRect(0, 0, 30, 40));
        const std::vector<uint8_t> bytes = ShrinkDataBytes(data);
        CImageShrinkData read;
        CMyFile in;
        ASSERT_TRUE(in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
        EXPECT_TRUE(read.Read(in)) << c.name;
        EXPECT_EQ(read.GetContentRect(0, 0), c.content) << c.name;
    }
}

// A part or destination near the end of the int range is clamped instead of overflowing.
TEST(ImageShrinkDataTest, MappingNearTheIntRangeClamps)
{
    const CImageShrinkData data = ExampleCell();
    CRect source(0, 0, 64, 64);
    CRect dest(100, 100, 164, 164);
    // The huge part covers the whole cell, so the result equals the unscaled case with an empty
    // part.
    data.MapRect(source, dest, CRect(0, 0, INT32_MAX, INT32_MAX), false, 0, 0);
    EXPECT_EQ(source, CRect(0, 0, 30, 40));
    EXPECT_EQ(dest, CRect(110, 120, 140, 160));

    // Scaled into a destination ending at the largest int: the right margin moves inwards only.
    source = CRect(0, 0, 64, 64);
    // 128 wide, so the margins double, and mirroring swaps them: 24 * 2 = 48 on the left and 10 *
    // 2 = 20 on the right.
    dest = CRect(INT32_MAX - 128, 0, INT32_MAX, 128);
    data.MapRect(source, dest, CRect(), true, 0, 0);
    EXPECT_EQ(source, CRect(0, 0, 30, 40));
    EXPECT_EQ(dest, CRect(INT32_MAX - 128 + 48, 40, INT32_MAX - 20, 120));
}

TEST(ImageShrinkDataTest, CreateRefusesEmptyAndOversizedTables)
{
    CImageShrinkData data;
    EXPECT_FALSE(data.Create(0, 5));
    EXPECT_FALSE(data.Create(5, 0));
    // Rows times columns is what counts against the limit; neither number exceeds it alone.
    EXPECT_FALSE(data.Create(SHRINKDATA_MAX_CELLS, 2));
    EXPECT_TRUE(data.Create(3, 4));
    // Rows run from 0 to 2 and columns from 0 to 3, so row 3 is one past the end and (2, 3) is the
    // last cell.
    EXPECT_FALSE(data.SetCell(3, 0, CRect(), CRect(), CRect()));
    EXPECT_FALSE(data.HasCell(-1, 0));
    EXPECT_TRUE(data.HasCell(2, 3));
}

} // namespace
