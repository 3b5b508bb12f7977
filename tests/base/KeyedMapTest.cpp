/*
 * Checks the keyed maps through lookups, iteration order and saved records. A record is a 32-bit
 * version of 1, an entry count, then key and value pairs in ascending key order, whatever order
 * the keys were set in. Reading merges into the map: the record's value replaces one already
 * stored, and other entries stay. A record that fails to read must leave the map as it was, which
 * is tested with cut records, bad headers and overlong texts. The integer map is also run beside a
 * std::map that serves as its model.
 */
#include "base/IntToStrMap.h"
#include "base/LongToStrMap.h"
#include "base/StrToIntMap.h"
#include "base/StrToLongMap.h"
#include "base/UIntMap.h"
#include "base/WideStrToIntMap.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using rt::ByteBuilder;
using rt::Bytes;
using rt::ReadFromBytes;
using rt::WriteToBytes;

namespace
{

// Keys come out in iteration order, so a comparison also checks the sorting. Each key unit becomes
// one char, which would narrow 16-bit keys; the wide-key test therefore collects its own list.
template <class Map> std::vector<std::string> KeysOf(const Map& map)
{
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.emplace_back(entry.first.begin(), entry.first.end());
    return keys;
}

// ---------------------------------------------------------------------------------------------------
// CUIntMap

TEST(UIntMapTest, RecordHoldsThePairsInKeyOrder)
{
    // The larger key is set first, so a record in insertion order would fail the comparison.
    CUIntMap map;
    map.Set(7, 1);
    map.Set(3, 2);
    bool ok = false;
    EXPECT_EQ(WriteToBytes(map, &ok), ByteBuilder().I32s({1, 2, 3, 2, 7, 1}).Get());
    EXPECT_TRUE(ok);

    // Keys are unsigned: 0xFFFFFFFF comes last.
    map.Set(0xFFFFFFFFu, -5);
    // Key 0xFFFFFFFF is stored as the 32 bits of -1. A signed comparison would put it ahead of 3.
    EXPECT_EQ(WriteToBytes(map), ByteBuilder().I32s({1, 3, 3, 2, 7, 1, -1, -5}).Get());
}

TEST(UIntMapTest, SetFindRemove)
{
    CUIntMap map;
    map.Set(4, 10);
    // Setting a present key replaces its value, so the count stays at 1.
    map.Set(4, 11);
    EXPECT_EQ(map.GetCount(), 1);

    int32_t value = 50;
    EXPECT_TRUE(map.Find(4, value));
    EXPECT_EQ(value, 11);
    value = 50;
    EXPECT_FALSE(map.Find(5, value));
    EXPECT_EQ(value, 50); // the caller's default stays

    map.Set(9, -1);
    // Find also accepts an unsigned result and hands over the same 32 bits, so the stored -1 reads
    // as 0xFFFFFFFF.
    uint32_t bits = 0;
    EXPECT_TRUE(map.Find(9, bits));
    EXPECT_EQ(bits, 0xFFFFFFFFu);

    EXPECT_TRUE(map.Remove(4));
    EXPECT_FALSE(map.Remove(4));
    EXPECT_EQ(map.GetCount(), 1);
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
}

TEST(UIntMapTest, AssignmentCopiesAndSelfAssignmentKeeps)
{
    CUIntMap a, b;
    a.Set(1, 1);
    b.Set(2, 2);
    b = a;
    EXPECT_EQ(b.GetCount(), 1);
    EXPECT_TRUE(b.Contains(1));
    // A second name for the same object makes this a self-assignment. A copy that emptied its
    // target before reading the source would lose the entry here.
    CUIntMap& same = a;
    a = same;
    EXPECT_EQ(a.GetCount(), 1);
}

TEST(UIntMapTest, ReadTakesTheFilesValueForAKeyAlreadyPresent)
{
    CUIntMap map;
    map.Set(3, 99);
    map.Set(5, 5);
    // The record holds the single pair 3, 2. It overwrites 99 under key 3 and leaves key 5 alone,
    // so the count remains 2.
    EXPECT_TRUE(ReadFromBytes(map, ByteBuilder().I32s({1, 1, 3, 2}).Get()));
    EXPECT_EQ(map.GetCount(), 2);
    int32_t value = 0;
    EXPECT_TRUE(map.Find(3, value));
    EXPECT_EQ(value, 2);
}

// The flat map answers as an ordered tree map would: keys set in any order, replaced, removed, read
// from records with repeated keys (the last wins) over entries already present.
TEST(UIntMapTest, AnswersAsAnOrderedMapThroughAnySequenceOfChanges)
{
    CUIntMap map;
    std::map<uint32_t, int32_t> expected;
    // The fixed seed makes every run repeat the same sequence, so a failing step can be
    // reproduced.
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are shifted out
        // before the remainder is taken.
        return (state >> 8) % n;
    };
    for (int step = 0; step < 4000; ++step)
    {
        // The first 1000 steps only insert, with ascending keys 0, 3, 6 up to 2997. Later steps
        // draw keys below 4000, so they hit present keys as well as gaps between them.
        const uint32_t key = step < 1000 ? static_cast<uint32_t>(step) * 3 : next(4000);
        const auto value = static_cast<int32_t>(next(1000)) - 500;
        // After the filling phase about half the steps set, a quarter remove and a quarter read a
        // record.
        switch (step < 1000 ? 0 : next(4))
        {
        case 0:
        case 1:
            map.Set(key, value);
            expected[key] = value;
            break;
        case 2:
            EXPECT_EQ(map.Remove(key), expected.erase(key) != 0) << key;
            break;
        default:
        {
            // A record of three entries, the first key repeated last with another value.
            const uint32_t other = next(4000);
            // The count of 3 covers entries, not distinct keys, so a repeated key must not make
            // the read fail.
            ASSERT_TRUE(ReadFromBytes(map, ByteBuilder()
                                               .I32s({1, 3, static_cast<int32_t>(key), value,
                                                      static_cast<int32_t>(other), 7, static_cast<int32_t>(key),
                                                      value + 1})
                                               .Get()));
            // The model is updated in the record's order. This stays right even when other equals
            // key, since value + 1 is written last.
            expected[key] = value;
            expected[other] = 7;
            expected[key] = value + 1;
        }
        }
        int32_t found = 0;
        const bool bFound = map.Find(key, found);
        ASSERT_EQ(bFound, expected.count(key) != 0) << step;
        // The model is indexed only for a key known to be present, because operator[] would insert
        // a missing one and spoil later comparisons.
        if (bFound)
        {
            ASSERT_EQ(found, expected[key]) << step;
        }
        // Probing the neighbouring key catches a search that settles on the nearest entry instead
        // of an equal one.
        ASSERT_EQ(map.Contains(key + 1), expected.count(key + 1) != 0) << step;
    }
    ASSERT_EQ(map.GetCount(), static_cast<int>(expected.size()));
    // Lookups alone would not reveal a wrong order, so the whole contents are compared pair by
    // pair in sequence.
    EXPECT_TRUE(std::equal(map.begin(), map.end(), expected.begin(), expected.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
}

// ---------------------------------------------------------------------------------------------------
// Text keys and values

TEST(TextMapTest, TextKeysOrderAsUnsignedBytesPrefixFirst)
{
    // As a signed char \xE9 would be -23 and sort before "a". The keys are set out of order so
    // that the map has to do the sorting.
    CStrToLongMap map;
    map.Set("b", 2);
    map.Set("\xE9", 3); // above every ASCII byte when compared unsigned
    map.Set("ab", 5);
    map.Set("a", 1);
    EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"a", "ab", "b", "\xE9"}));

    bool ok = false;
    Bytes bytes = WriteToBytes(map, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes, ByteBuilder()
                         .I32s({1, 4})
                         .Str("a").I32(1)
                         .Str("ab").I32(5)
                         .Str("b").I32(2)
                         .Str("\xE9").I32(3)
                         .Get());

    CStrToLongMap back;
    // The 77 must give way to the record's 2, and "b" must not appear twice: the count is 4, not
    // 5.
    back.Set("b", 77);
    EXPECT_TRUE(ReadFromBytes(back, bytes));
    EXPECT_EQ(back.GetCount(), 4);
    int32_t value = 0;
    EXPECT_TRUE(back.Get("b", value));
    EXPECT_EQ(value, 2);
}

TEST(TextMapTest, StrToIntMapSetsAndGets)
{
    CStrToIntMap map;
    map.Set("btnOk", 3);
    map.Set("btnOk", 4);
    // A null key is ignored, so the count stays at 1; looking one up simply fails and leaves value
    // untouched.
    map.Set(nullptr, 9);
    EXPECT_EQ(map.GetCount(), 1);
    int32_t value = -1;
    EXPECT_TRUE(map.Get("btnOk", value));
    EXPECT_EQ(value, 4);
    value = -1;
    EXPECT_FALSE(map.Get("btnok", value)); // keys are case-sensitive
    EXPECT_FALSE(map.Get(nullptr, value));
    EXPECT_EQ(value, -1);
}

TEST(TextMapTest, WideKeysOrderAsUnsignedUnits)
{
    CWideStrToIntMap map;
    // As a signed 16-bit number 0xFF01 would be -255.
    map.Set(u"\uFF01", 4); // a unit above 0x7FFF must not sort as negative
    map.Set(u"z", 3);
    map.Set(u"LUID_A", 1);
    map.Set(u"LUID_", 2);
    std::vector<std::u16string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"LUID_", u"LUID_A", u"z", u"\uFF01"}));
    int32_t value = 0;
    EXPECT_TRUE(map.Get(u"LUID_A", value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(map.Get(u"luid_a", value));
}

TEST(TextMapTest, IntToTextRecordIsSharedByBothMaps)
{
    // Keys are signed here, so -4 comes before 0 and 7, unlike in CUIntMap, where the same bits
    // would sort last.
    const Bytes bytes = ByteBuilder().I32s({1, 3}).I32(-4).Str("minus").I32(0).Str("").I32(7).Str("seven").Get();

    CLongToStrMap longMap;
    longMap.Set(7, "seven");
    longMap.Set(-4, "minus");
    longMap.Set(0, nullptr);
    bool ok = false;
    EXPECT_EQ(WriteToBytes(longMap, &ok), bytes);
    EXPECT_TRUE(ok);

    CIntToStrMap intMap;
    // Reading replaces this text under key 7, so the count afterwards is the record's 3.
    intMap.Set(7, "old");
    EXPECT_TRUE(ReadFromBytes(intMap, bytes));
    EXPECT_EQ(intMap.GetCount(), 3);
    EXPECT_STREQ(intMap.Find(7), "seven");
    EXPECT_EQ(intMap.Find(8), nullptr);

    CLongToStrMap longBack;
    EXPECT_TRUE(ReadFromBytes(longBack, bytes));
    EXPECT_STREQ(longBack.Find(-4), "minus");
}

TEST(TextMapTest, GetCopiesATerminatedText)
{
    CIntToStrMap map;
    map.Set(1, "hello");
    char dest[6] = {'#', '#', '#', '#', '#', '#'};
    // The size includes the terminator: 3 leaves room for "he" and a zero, and dest[3] must stay
    // untouched. "hello" needs exactly the 6 bytes given below.
    EXPECT_TRUE(map.Get(1, dest, 3));
    EXPECT_STREQ(dest, "he");
    EXPECT_EQ(dest[3], '#');
    EXPECT_TRUE(map.Get(1, dest, 6));
    EXPECT_STREQ(dest, "hello");

    // A missing key, a size of 0 and a null destination each fail without writing, which the
    // marker in the first byte shows.
    dest[0] = '#';
    EXPECT_FALSE(map.Get(2, dest, 6));
    EXPECT_FALSE(map.Get(1, dest, 0));
    EXPECT_FALSE(map.Get(1, nullptr, 6));
    EXPECT_EQ(dest[0], '#');
}

TEST(TextMapTest, TextsUpTo1024CharactersAreRead)
{
    const std::string longest(1024, 'k');
    const std::string tooLong(1025, 'k');

    // The limit applies to keys and to values alike, so both kinds of map are tried at 1024 and at
    // 1025.
    CStrToLongMap keys;
    EXPECT_TRUE(ReadFromBytes(keys, ByteBuilder().I32s({1, 1}).Str(longest).I32(1).Get()));
    EXPECT_EQ(keys.GetCount(), 1);
    CStrToLongMap keys2;
    EXPECT_FALSE(ReadFromBytes(keys2, ByteBuilder().I32s({1, 1}).Str(tooLong).I32(1).Get()));
    EXPECT_EQ(keys2.GetCount(), 0);

    CIntToStrMap values;
    EXPECT_TRUE(ReadFromBytes(values, ByteBuilder().I32s({1, 1, 5}).Str(longest).Get()));
    EXPECT_EQ(std::string(values.Find(5)), longest);
    CLongToStrMap values2;
    EXPECT_FALSE(ReadFromBytes(values2, ByteBuilder().I32s({1, 1, 5}).Str(tooLong).Get()));
    EXPECT_EQ(values2.GetCount(), 0);
}

// ---------------------------------------------------------------------------------------------------
// Bad records: wrong version, impossible counts, and every truncation of a good record fail without
// changing the map.

template <class Map> void ExpectAllTruncationsFail(const Bytes& good, const char* what)
{
    SCOPED_TRACE(what);
    rt::ExpectEveryTruncationFailsWith(good, [](CMyFile& file) {
        // Each cut gets a fresh map, so nothing left from an earlier attempt can affect the count.
        Map map;
        const bool ok = map.Read(file);
        if (!ok)
        {
            // Whole entries ahead of the cut must be dropped too: the first 16 bytes of the
            // CUIntMap record hold the complete pair 3, 2, yet the map has to stay empty.
            EXPECT_EQ(map.GetCount(), 0);
        }
        return ok;
    });
}

TEST(MapRecordTest, TruncatedRecordsFail)
{
    // Two entries per record let some cuts fall after a complete first entry.
    ExpectAllTruncationsFail<CUIntMap>(ByteBuilder().I32s({1, 2, 3, 2, 7, 1}).Get(), "CUIntMap");
    ExpectAllTruncationsFail<CStrToLongMap>(ByteBuilder().I32s({1, 2}).Str("a").I32(1).Str("bc").I32(2).Get(),
                                            "CStrToLongMap");
    ExpectAllTruncationsFail<CLongToStrMap>(ByteBuilder().I32s({1, 2, 1}).Str("a").I32(2).Str("bc").Get(),
                                            "CLongToStrMap");
    ExpectAllTruncationsFail<CIntToStrMap>(ByteBuilder().I32s({1, 2, 1}).Str("a").I32(2).Str("bc").Get(),
                                           "CIntToStrMap");
}

TEST(MapRecordTest, BadHeadersFail)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    // The pair 3, 2 is well formed throughout, so the header alone makes each record bad. In the
    // last case the count promises 2 entries where one follows.
    const Case cases[] = {
        {"version 0", ByteBuilder().I32s({0, 1, 3, 2}).Get()},
        {"version 2", ByteBuilder().I32s({2, 1, 3, 2}).Get()},
        {"negative count", ByteBuilder().I32s({1, -1, 3, 2}).Get()},
        {"huge count", ByteBuilder().I32s({1, INT32_MAX, 3, 2}).Get()},
        {"count one too many", ByteBuilder().I32s({1, 2, 3, 2}).Get()},
    };
    for (const Case& c : cases)
    {
        CUIntMap uintMap;
        // The key matches the one in the records but the value differs, so a read that stored its
        // pair before failing would show up as 2 instead of 9.
        uintMap.Set(3, 9);
        EXPECT_FALSE(ReadFromBytes(uintMap, c.bytes)) << c.what;
        int32_t value = 0;
        EXPECT_TRUE(uintMap.Find(3, value));
        EXPECT_EQ(value, 9) << c.what;

        // The same header bytes in front of text entries.
        CStrToLongMap textMap;
        EXPECT_FALSE(ReadFromBytes(textMap, c.bytes)) << c.what;
        EXPECT_EQ(textMap.GetCount(), 0);
        CLongToStrMap longMap;
        EXPECT_FALSE(ReadFromBytes(longMap, c.bytes)) << c.what;
        EXPECT_EQ(longMap.GetCount(), 0);
    }
}

} // namespace
