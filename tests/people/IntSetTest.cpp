/*
 * Checks the stored forms of an integer set and of a list of dated entries, plus the reset values
 * of a dated record. Expected bytes are built by hand and compared in both directions, and damaged
 * input must fail and leave the container empty. The set writes version 2 but also reads version
 * 1.
 */
#include "people/DatedEntryList.h"
#include "people/DatedRecord.h"
#include "people/IntSet.h"

#include "LeafRecordTestUtil.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

using V = std::vector<int32_t>;

TEST(IntSet, EmptySetIsEightBytes)
{
    CIntSet s;
    EXPECT_EQ(rt::WriteToBytes(s), rt::ByteBuilder().I32s({2, 0}).Get());
    // Starts with a value so that reading an empty record proves the old contents are replaced.
    CIntSet r{1};
    ASSERT_TRUE(rt::ReadFromBytes(r, rt::ByteBuilder().I32s({2, 0}).Get()));
    EXPECT_TRUE(r.IsEmpty());
}

// Version 1 may repeat values: 5, 3, 5 collapses to 3 and 5, and is written back as version 2 with
// count 2 in ascending order.
TEST(IntSet, Version1WithRepeatsReadsAsASet)
{
    CIntSet s;
    ASSERT_TRUE(rt::ReadFromBytes(s, rt::ByteBuilder().I32s({1, 3, 5, 3, 5}).Get()));
    EXPECT_EQ(leaf::Values(s), (V{3, 5}));
    EXPECT_EQ(rt::WriteToBytes(s), rt::ByteBuilder().I32s({2, 2, 3, 5}).Get());
}

TEST(IntSet, RoundTripAndTruncations)
{
    CIntSet s{-4, 7, 100};
    const rt::Bytes bytes = rt::ExpectRoundTrip(s);
    rt::ExpectEveryTruncationFails<CIntSet>(bytes);
}

TEST(IntSet, BadRecordsFailAndLeaveTheSetEmpty)
{
    // An unknown version, a negative count, and a count whose size in bytes, 0x40000000 * 4, is
    // 2^32 and wraps to 0 in 32 bits.
    const rt::Bytes cases[] = {
        rt::ByteBuilder().I32s({3, 1, 5}).Get(),
        rt::ByteBuilder().I32s({2, -1}).Get(),
        rt::ByteBuilder().I32s({2, 0x40000000, 1}).Get(),
    };
    for (const rt::Bytes& bytes : cases)
    {
        CIntSet s{9};
        EXPECT_FALSE(rt::ReadFromBytes(s, bytes));
        EXPECT_TRUE(s.IsEmpty());
    }
}

TEST(DatedRecord, ResetGivesTheDefaultDateAndNoIds)
{
    CDatedRecord r;
    r.m_date = CDate(210, 4);
    r.m_nFirstId = 3;
    r.m_nSecondId = 7;
    r.Reset();
    EXPECT_EQ(r.m_date, CDate(1, 0));
    EXPECT_EQ(r.m_nFirstId, -1);
    EXPECT_EQ(r.m_nSecondId, -1);
}

namespace
{
// An entry is version 1, a value, two dates and seven counts running from value to value + 6. The
// negative year checks that the sign survives.
rt::Bytes EntryBytes(int32_t value)
{
    rt::ByteBuilder b;
    b.I32(1).I32(value);
    leaf::Date(b, 200, 1);
    leaf::Date(b, -5, 11);
    for (int i = 0; i < 7; ++i)
        b.I32(value + i);
    return b.Get();
}
} // namespace

TEST(DatedEntryList, RoundTripKeepsTheEntriesInOrder)
{
    CDatedEntryList empty;
    EXPECT_EQ(rt::WriteToBytes(empty), rt::ByteBuilder().I32s({1, 0}).Get());

    const rt::Bytes bytes = rt::ByteBuilder().I32s({1, 2}).Raw(EntryBytes(10)).Raw(EntryBytes(20)).Get();
    CDatedEntryList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, bytes));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0).m_nValue, 10);
    EXPECT_EQ(list.GetAt(1).m_end, CDate(-5, 11));
    // The second entry was built from 20, so its last count is 20 + 6.
    EXPECT_EQ(list.GetAt(1).m_anCounts[6], 26);
    EXPECT_EQ(rt::WriteToBytes(list), bytes);
    CDatedEntryList copy(list);
    EXPECT_EQ(rt::WriteToBytes(copy), bytes);
    rt::ExpectEveryTruncationFails<CDatedEntryList>(bytes);
}

TEST(DatedEntryList, UnknownVersionsFail)
{
    rt::Bytes badEntry = rt::ByteBuilder().I32s({1, 1}).Raw(EntryBytes(10)).Get();
    // The list's version and count fill bytes 0 to 7, so byte 8 is the low byte of the first
    // entry's version.
    badEntry[8] = 2;
    const rt::Bytes cases[] = {rt::ByteBuilder().I32s({2, 0}).Get(), badEntry,
                               rt::ByteBuilder().I32s({1, 5000}).Raw(EntryBytes(1)).Get()};
    for (const rt::Bytes& bytes : cases)
    {
        CDatedEntryList list;
        EXPECT_FALSE(rt::ReadFromBytes(list, bytes));
        EXPECT_EQ(list.GetCount(), 0);
    }
}
