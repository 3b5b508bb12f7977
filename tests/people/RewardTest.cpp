/*
 * Checks how a reward record counts awards and merit, and how it, the id-value pair and the pair
 * list are read and written as versioned 32-bit integers. RewardBytes builds the bytes of a chosen
 * version with a distinct number in nearly every field, so a value read into the wrong member
 * shows up at once. The rt helpers then read those bytes, write them back, compare them and cut
 * them short. The tests share no objects and can run in any order.
 */
#include "people/IdValuePair.h"
#include "people/Reward.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A reward record of any version, field by field, from the version table: field k (file order, the
// version being field 1) holds 1000 + k.
rt::Bytes RewardBytes(int32_t version)
{
    rt::ByteBuilder b;
    b.I32(version);
    // The last field grows with the version: 22 up to version 3, 23 in version 4, 24 in version 5
    // and 26 in version 6. A new version needs its own branch here, or it gets the layout of
    // version 6.
    int last = 26;
    if (version == 5)
        last = 24;
    else if (version == 4)
        last = 23;
    else if (version <= 3)
        last = 22;
    for (int field = 2; field <= last; ++field)
    {
        // Versions 1 and 2 hold a single value in place of fields 17 and 18. Fields 2 to 22 are 21
        // numbers, less two, plus one, so 20 values follow the version.
        if (version <= 2 && (field == 17 || field == 18))
        {
            if (field == 17)
                b.I32(-777); // the one value the old layout holds here, dropped
            // Skipping without renumbering keeps field 19 at 1019 in the old layouts too, so one
            // set of expected values serves all versions.
            continue;
        }
        b.I32(1000 + field);
    }
    return b.Get();
}

} // namespace

TEST(Reward, MeritCases)
{
    struct Case
    {
        std::string name;
        int award;
        int32_t points, score;
    };
    // The score is the points with a floor of zero: one award 7 gives -2 points but a score of 0,
    // while one award 1 gives 200 for both.
    const Case cases[] = {
        {"OnlyA1", 1, 200, 200}, {"OnlyA7", 7, -2, 0}, {"OnlyA3", 3, 50, 50},
        {"OnlyA6", 6, 3, 3},     {"OnlyA8", 8, -5, 0}, {"OnlyA10", 10, 30, 30},
    };
    for (const Case& c : cases)
    {
        CReward r;
        r.SetAward(c.award, 1);
        EXPECT_EQ(r.GetMeritPoints(), c.points) << c.name;
        EXPECT_EQ(r.GetMeritScore(), c.score) << c.name;
    }
}

TEST(Reward, HugeCountersDoNotOverflow)
{
    CReward r;
    for (int a = 1; a <= 14; ++a)
        r.SetAward(a, INT32_MAX);
    (void)r.GetMeritPoints(); // wraps, no undefined behaviour (checked by the sanitizer)
    (void)r.GetMeritScore();
    // Adding the full record twice makes the award counters themselves exceed INT32_MAX, not just
    // the sums taken from them.
    CReward s;
    s.Add(r);
    s.Add(r);
    SUCCEED();
}

TEST(Reward, AddCountRaisesTheTotalAndTheTypesMerit)
{
    CReward r;
    // Type 5 has no merit counter of its own among those summed below, so only the total moves.
    // Types 0 and 1 share one counter, which ends at 2 + 1 = 3, and the total is 4 + 2 + 1 + 5 =
    // 12.
    r.AddCount(5, 4);
    EXPECT_EQ(r.m_nMeritTotal, 4);
    EXPECT_EQ(r.m_nMeritType01 + r.m_nMeritType2 + r.m_nMeritType3 + r.m_nMeritType4 + r.m_nMeritType7, 0);
    r.AddCount(1, 2);
    r.AddCount(0, 1);
    r.AddCount(7, 5);
    EXPECT_EQ(r.m_nMeritType01, 3);
    EXPECT_EQ(r.m_nMeritType7, 5);
    EXPECT_EQ(r.m_nMeritTotal, 12);
}

TEST(Reward, AddAndCopyAwards)
{
    CReward a;
    a.SetAward(1, 2);
    a.SetAward(14, 3);
    a.AddCount(4, 9);
    a.AddCount(2, 1);
    a.m_nSeventhTally = 6;
    a.m_anExtra[0] = 8;
    a.m_nMilitaryRank = 2;
    CReward b;
    // Adding twice tells summing from overwriting: the merit total of a is 9 + 1 = 10, so b must
    // reach 20, and even the rank doubles from 2 to 4.
    b.Add(a);
    b.Add(a);
    EXPECT_EQ(b.GetAward(1), 4);
    EXPECT_EQ(b.GetAward(14), 6);
    EXPECT_EQ(b.m_nMeritTotal, 20);
    EXPECT_EQ(b.m_nMeritType2, 2);
    EXPECT_EQ(b.m_nMeritType4, 0); // not added
    EXPECT_EQ(b.m_nSeventhTally, 12);
    EXPECT_EQ(b.m_anExtra[0], 0); // not added
    EXPECT_EQ(b.m_nMilitaryRank, 4);
    CReward c;
    // The total of 50 differs from the 10 held by a, which shows that CopyAwards leaves the merit
    // total alone while it takes over the awards and the rank.
    c.m_nMeritTotal = 50;
    c.CopyAwards(a);
    EXPECT_EQ(c.GetAward(14), 3);
    EXPECT_EQ(c.m_nMilitaryRank, 2);
    EXPECT_EQ(c.m_nMeritTotal, 50);
    c.Reset();
    EXPECT_EQ(c.GetAward(14), 0);
    EXPECT_EQ(c.m_nMeritTotal, 0);
}

TEST(Reward, NewestVersionRoundTripsInTheDocumentedOrder)
{
    CReward r;
    ASSERT_TRUE(rt::ReadFromBytes(r, RewardBytes(6)));
    EXPECT_EQ(rt::WriteToBytes(r), RewardBytes(6));
    EXPECT_EQ(RewardBytes(6).size(), 26u * 4);
    // File order is not member order: award 7 is field 20, and the extras come as index 2 in field
    // 24, index 0 in field 25 and index 1 in field 26.
    EXPECT_EQ(r.GetAward(7), 1020);
    EXPECT_EQ(r.m_anExtra[2], 1024);
    EXPECT_EQ(r.m_anExtra[0], 1025);
    rt::ExpectRoundTrip(r);
    rt::ExpectEveryTruncationFails<CReward>(RewardBytes(6));
}

TEST(Reward, ReadsEveryOlderVersion)
{
    std::vector<rt::VersionCase<CReward>> cases;
    // The callback captures the version by value because it is stored in the list and has to
    // outlive its loop pass.
    for (int32_t version = 1; version <= 6; ++version)
        cases.push_back({"Version" + std::to_string(version), RewardBytes(version), [=](const CReward& r) {
                             EXPECT_EQ(r.m_nVersion, version);
                             EXPECT_EQ(r.GetAward(1), 1002);
                             EXPECT_EQ(r.GetAward(10), 1008);
                             EXPECT_EQ(r.m_nMeritType3, 1016);
                             // Before version 3 both counters must stay 0, so the -777 of the old
                             // layout may not end up in either of them.
                             EXPECT_EQ(r.m_nMeritType4, version >= 3 ? 1017 : 0);
                             EXPECT_EQ(r.m_nMeritType7, version >= 3 ? 1018 : 0);
                             EXPECT_EQ(r.m_nSeventhTally, 1019);
                             EXPECT_EQ(r.GetAward(9), 1022);
                             EXPECT_EQ(r.m_nMilitaryRank, version >= 4 ? 1023 : 0);
                             EXPECT_EQ(r.m_anExtra[2], version >= 5 ? 1024 : 0);
                             EXPECT_EQ(r.m_anExtra[1], version >= 6 ? 1026 : 0);
                         }});
    rt::ExpectVersionCases(cases);
}

TEST(Reward, Version2ConsumesTwentyValuesAfterItsVersion)
{
    rt::Bytes bytes = RewardBytes(2);
    bytes.push_back(0xAB); // a byte of whatever follows
    const bool ok = rt::ReadWith(bytes, [](CMyFile& f) {
        CReward r;
        // The position must be 4 + 80 = 84 of the 85 bytes. Reading one value too many or too few
        // would shift whatever is stored after the record.
        return r.Read(f) && f.GetPosition() == 4 + 20 * 4;
    });
    EXPECT_TRUE(ok);
}

TEST(Reward, UnknownVersionFailsAndKeepsTheRecord)
{
    for (int32_t version : {0, 7, 100})
    {
        CReward r;
        r.SetAward(3, 5);
        // The zeros after the version give the reader data to go on with, so the version number is
        // what it has to refuse. 0 and 7 lie just outside the known range of 1 to 6.
        EXPECT_FALSE(rt::ReadFromBytes(r, rt::ByteBuilder().I32(version).Zeros(100).Get())) << version;
        EXPECT_EQ(r.GetAward(3), 5);
    }
}

TEST(IdValuePair, ReadsBothVersionsAndRoundTrips)
{
    CIdValuePair p;
    EXPECT_EQ(p.m_nId, -1);
    EXPECT_EQ(p.m_nThird, 0);
    ASSERT_TRUE(rt::ReadFromBytes(p, rt::ByteBuilder().I32s({1, 7, 8}).Get()));
    EXPECT_EQ(p.m_nId, 7);
    EXPECT_EQ(p.m_nValue, 8);
    const rt::Bytes v2 = rt::ByteBuilder().I32s({2, 3, 4, 5}).Get();
    ASSERT_TRUE(rt::ReadFromBytes(p, v2));
    EXPECT_EQ(p.m_nThird, 5);
    EXPECT_EQ(rt::WriteToBytes(p), v2);
    rt::ExpectEveryTruncationFails<CIdValuePair>(v2);
    EXPECT_FALSE(rt::ReadFromBytes(p, rt::ByteBuilder().I32s({3, 1, 1, 1}).Get()));
    // This 3 is the id from the version 2 bytes read before. The refused record carries the id 1,
    // which must not get through.
    EXPECT_EQ(p.m_nId, 3);
}

TEST(IdValuePairList, IdsOnlyKeepsTheRawIdsAndWritesThemBack)
{
    // List version 1, a count of 3, then bare ids without a version or value for each entry. The
    // -1 is kept as an ordinary entry and does not end the list.
    const rt::Bytes bytes = rt::ByteBuilder().I32s({1, 3, 17, -1, 123456}).Get();
    CIdValuePairList list;
    ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return list.Read(f, true); }));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(2).m_nId, 123456);
    EXPECT_EQ(rt::WriteWith([&](CMyFile& f) { return list.Write(f, true); }), bytes);
    rt::ExpectEveryTruncationFailsWith(bytes, [](CMyFile& f) {
        CIdValuePairList l;
        return l.Read(f, true);
    });
}

TEST(IdValuePairList, FullFormRoundTripsAndCountsAreBounded)
{
    CIdValuePairList list;
    list.Append(CIdValuePair{4, 5, 6});
    list.Append(CIdValuePair{7, 8, 9});
    const rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) { return list.Write(f, false); });
    // In the full form the list version 1 and the count 2 come first, then each pair brings its
    // own version 2 ahead of its three values.
    EXPECT_EQ(bytes, rt::ByteBuilder().I32s({1, 2, 2, 4, 5, 6, 2, 7, 8, 9}).Get());
    CIdValuePairList back;
    ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return back.Read(f, false); }));
    EXPECT_EQ(back.GetAt(1), (CIdValuePair{7, 8, 9}));
    rt::ExpectEveryTruncationFailsWith(bytes, [](CMyFile& f) {
        CIdValuePairList l;
        return l.Read(f, false);
    });

    struct Case
    {
        std::string name;
        rt::Bytes bytes;
        bool ok;
    };
    // A count of zero or below reads as an empty list and succeeds. A count larger than the data
    // can supply fails, as does an unknown version of the list or of an entry.
    const Case cases[] = {
        {"CountZero", rt::ByteBuilder().I32s({1, 0}).Get(), true},
        {"CountNegative", rt::ByteBuilder().I32s({1, -5}).Get(), true},
        {"CountHuge", rt::ByteBuilder().I32s({1, 0x7FFFFFFF, 1, 2}).Get(), false},
        {"UnknownVersion", rt::ByteBuilder().I32s({2, 0}).Get(), false},
        {"BadEntryVersion", rt::ByteBuilder().I32s({1, 1, 9, 1, 2, 3}).Get(), false},
    };
    for (const Case& c : cases)
    {
        CIdValuePairList l;
        EXPECT_EQ(rt::ReadWith(c.bytes, [&](CMyFile& f) { return l.Read(f, false); }), c.ok) << c.name;
        // The list must be empty after a failure too: BadEntryVersion announces one entry, and
        // nothing of it may remain.
        EXPECT_EQ(l.GetCount(), 0) << c.name;
    }
}
