/*
 * Checks an integer list's operations and its saved record, which is a 32-bit version of 1, a
 * count, then the values. Make fills a list through PushBack and Values copies it out, so contents
 * and order can be compared as plain vectors. The record is tested in a file form and a buffer
 * form, which must give identical bytes. Loading appends to what the list already holds, and a
 * failed load must leave the list as it was.
 */
#include "base/IntList.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <vector>

using rt::ByteBuilder;
using rt::Bytes;
using rt::ReadFromBytes;
using rt::WriteToBytes;

namespace
{

CIntList Make(std::initializer_list<int32_t> values)
{
    CIntList list;
    for (int32_t v : values)
        list.PushBack(v);
    return list;
}

std::vector<int32_t> Values(const CIntList& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

TEST(IntListTest, FindFirstFree)
{
    struct Case
    {
        std::vector<int32_t> values;
        int32_t start;
        int32_t expected;
    };
    // The result is the smallest value from start upward that the list lacks: {3, 4, 6} from 3
    // gives 5. With INT32_MAX taken, the answer is INT32_MIN, which lies below start.
    const Case cases[] = {
        {{3, 4, 6}, 3, 5},
        {{3, 4, 5}, 3, 6},
        {{10, 20}, 0, 0},
        {{}, 7, 7},
        {{0, 1, 2, 2}, 0, 3},          // a duplicate leaves a candidate free
        {{-3, -2, 100}, -3, -1},
        {{5, 4, 3, 2, 1, 0}, 0, 6},    // order does not matter
        {{INT32_MAX}, INT32_MAX, INT32_MIN}, // no free value is representable
        {{INT32_MIN}, INT32_MIN, INT32_MIN + 1},
    };
    for (const Case& c : cases)
    {
        CIntList list;
        for (int32_t v : c.values)
            list.PushBack(v);
        EXPECT_EQ(list.FindFirstFree(c.start), c.expected) << "start " << c.start;
    }
}

TEST(IntListTest, RemoveDuplicatesKeepsFirstOccurrences)
{
    struct Case
    {
        std::vector<int32_t> before;
        std::vector<int32_t> after;
        bool changed;
    };
    // The flag tells whether anything was dropped. {5, 1, 5, 2, 1} loses its second 5 and second
    // 1, and the survivors keep their order.
    const Case cases[] = {
        {{5, 1, 5, 2, 1}, {5, 1, 2}, true},
        {{1, 2}, {1, 2}, false},
        {{}, {}, false},
        {{7, 7, 7}, {7}, true},
    };
    for (const Case& c : cases)
    {
        CIntList list;
        for (int32_t v : c.before)
            list.PushBack(v);
        EXPECT_EQ(list.RemoveDuplicates(), c.changed);
        EXPECT_EQ(Values(list), c.after);
    }
}

TEST(IntListTest, ListOperations)
{
    CIntList list = Make({4, -2, 9, -2});
    EXPECT_EQ(list.GetMin(), -2);
    EXPECT_TRUE(list.Contains(9));
    EXPECT_FALSE(list.Contains(8));
    EXPECT_EQ(list.GetLast(), -2);

    list.Sort();
    EXPECT_EQ(Values(list), (std::vector<int32_t>{-2, -2, 4, 9}));

    // One call takes out one occurrence, so the other -2 stays.
    EXPECT_TRUE(list.Remove(-2));
    EXPECT_FALSE(list.Remove(100));
    EXPECT_EQ(Values(list), (std::vector<int32_t>{-2, 4, 9}));

    list.Append(list); // appending itself doubles the values once
    EXPECT_EQ(Values(list), (std::vector<int32_t>{-2, 4, 9, -2, 4, 9}));

    EXPECT_EQ(list.PopFront(), -2);
    EXPECT_EQ(list.GetCount(), 5);

    // An empty list answers with fixed values instead of failing, so a caller has to check IsEmpty
    // to tell them from stored ones.
    CIntList empty;
    EXPECT_EQ(empty.GetMin(), INT32_MAX);
    EXPECT_EQ(empty.PopFront(), CIntList::EMPTY_POP_VALUE);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(IntListTest, RecordAndReadAppends)
{
    CIntList list = Make({3, -1, 70000});
    bool ok = false;
    Bytes bytes = WriteToBytes(list, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes, ByteBuilder().I32s({1, 3, 3, -1, 70000}).Get());

    // The 8 already present must survive in front of the three values read.
    CIntList back = Make({8});
    EXPECT_TRUE(ReadFromBytes(back, bytes));
    EXPECT_EQ(Values(back), (std::vector<int32_t>{8, 3, -1, 70000}));
}

TEST(IntListTest, BadRecordsFailAndAppendNothing)
{
    const Bytes good = ByteBuilder().I32s({1, 2, 5, 6}).Get();
    for (const auto& [name, cut] : rt::Truncations(good))
    {
        CIntList list = Make({1});
        EXPECT_FALSE(ReadFromBytes(list, cut)) << name;
        EXPECT_EQ(Values(list), (std::vector<int32_t>{1})) << name;
    }
    // In turn: an unsupported version, a negative count, and a count far larger than the single
    // value that follows.
    const Bytes bad[] = {
        ByteBuilder().I32s({2, 1, 5}).Get(),
        ByteBuilder().I32s({1, -1, 5}).Get(),
        ByteBuilder().I32s({1, INT32_MAX, 5}).Get(),
    };
    for (const Bytes& bytes : bad)
    {
        CIntList list;
        EXPECT_FALSE(ReadFromBytes(list, bytes));
        EXPECT_TRUE(list.IsEmpty());
    }
}

TEST(IntListTest, BufferForm)
{
    CIntList empty;
    ASSERT_EQ(empty.GetSaveSize(), 8);
    uint8_t buffer[8];
    EXPECT_TRUE(empty.SaveToBuffer(buffer, 8));
    EXPECT_EQ(Bytes(buffer, buffer + 8), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));

    // A record with count 0 loads successfully and, because loading appends, leaves the 4 in
    // place.
    CIntList target = Make({4});
    EXPECT_TRUE(target.LoadFromBuffer(buffer, 8));
    EXPECT_EQ(Values(target), (std::vector<int32_t>{4}));

    CIntList list = Make({10, 20});
    int32_t size = list.GetSaveSize();
    // Version and count take 8 bytes and each value 4 more, so two values need 16.
    ASSERT_EQ(size, 16);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    EXPECT_TRUE(list.SaveToBuffer(bytes.data(), size));
    EXPECT_EQ(bytes, WriteToBytes(list)); // the same bytes as the file form
    EXPECT_TRUE(target.LoadFromBuffer(bytes.data(), size));
    EXPECT_EQ(Values(target), (std::vector<int32_t>{4, 10, 20}));

    // A cut buffer fails and adds nothing.
    EXPECT_FALSE(target.LoadFromBuffer(bytes.data(), size - 1));
    // The last value lacks one byte, yet the intact 10 before it must not be added either.
    EXPECT_EQ(target.GetCount(), 3);
}

} // namespace
