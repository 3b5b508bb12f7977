/*
 * Checks a nation's chronicle: its monthly lists and its stored form in versions 1 to 3. The bytes
 * begin with a complete history record, followed by the chronicle's own version and its integer
 * lists, with later versions adding lists at the end. HistoryPart and ChronicleBytes build that
 * layout for the read tests, while the monthly tests mostly fill the object directly.
 */
#include "people/NationChronicle.h"

#include "LeafRecordTestUtil.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

using V = std::vector<int32_t>;

namespace
{

rt::ByteBuilder& HistoryPart(rt::ByteBuilder& b)
{
    // Version 2, no id, no ruler and nation 4; the nation differs from the default -1, so a test
    // can tell whether this part was taken over.
    b.I32(2).I32(-1).I32(-1).I32(4);
    leaf::Date(b, 1, 0);
    leaf::Date(b, 1, 0);
    return b.Zeros(22 * 4);
}

// Version 1 has the population list alone, version 2 adds declined offers and the reserved list,
// and version 3 adds recent peace.
rt::Bytes ChronicleBytes(int32_t version)
{
    rt::ByteBuilder b;
    HistoryPart(b).I32(version);
    leaf::IntList(b, {1000, 1100});
    if (version >= 2)
    {
        leaf::IntList(b, {3, -1});
        leaf::IntList(b, {77});
    }
    if (version >= 3)
        leaf::IntList(b, {-1, 6});
    return b.Get();
}

} // namespace

TEST(NationChronicle, AdvanceMonthKeepsAFullListFull)
{
    CNationChronicle c;
    for (int i = 0; i < 12; ++i)
        c.m_declinedOffers.PushBack(i);
    // A month appends -1 to both lists. The full one drops its oldest entry, 0, to stay at 12,
    // while the empty one grows to a single entry.
    c.AdvanceMonth();
    EXPECT_EQ(c.m_declinedOffers.GetCount(), 12);
    EXPECT_EQ(c.m_declinedOffers.GetFirst(), 1);
    EXPECT_EQ(c.m_declinedOffers.GetLast(), -1);
    EXPECT_EQ(leaf::Values(c.m_recentPeace), V{-1});
}

TEST(NationChronicle, AnOverlongListStaysOverlong)
{
    rt::ByteBuilder b;
    HistoryPart(b).I32(3);
    leaf::IntList(b, {});
    // Version 1 and count 15 are written by hand because the values come from a loop.
    b.I32(1).I32(15);
    for (int i = 0; i < 15; ++i)
        b.I32(i);
    leaf::IntList(b, {});
    leaf::IntList(b, {});
    CNationChronicle c;
    ASSERT_TRUE(rt::ReadFromBytes(c, b.Get()));
    for (int month = 0; month < 3; ++month)
    {
        c.AdvanceMonth();
        // One entry leaves for the one that arrives, so a list read with 15 entries is not cut
        // down to 12.
        EXPECT_EQ(c.m_declinedOffers.GetCount(), 15);
    }
}

TEST(NationChronicle, PopulationKeepsTwelveMonths)
{
    CNationChronicle c;
    for (int i = 0; i < 14; ++i)
        c.RecordPopulation(i);
    EXPECT_EQ(c.m_populationHistory.GetCount(), 12);
    // Of the values 0 to 13 the two oldest are gone, so the first one left is 2.
    EXPECT_EQ(c.m_populationHistory.GetFirst(), 2);
}

TEST(NationChronicle, ReadsEveryVersion)
{
    const std::vector<rt::VersionCase<CNationChronicle>> cases = {
        {"Version1", ChronicleBytes(1),
         [](const CNationChronicle& c) {
             EXPECT_EQ(c.m_nNationId, 4);
             EXPECT_EQ(leaf::Values(c.m_populationHistory), (V{1000, 1100}));
             EXPECT_TRUE(c.m_declinedOffers.IsEmpty());
             EXPECT_TRUE(c.m_reservedList.IsEmpty());
             EXPECT_TRUE(c.m_recentPeace.IsEmpty());
         }},
        {"Version2", ChronicleBytes(2),
         [](const CNationChronicle& c) {
             EXPECT_EQ(leaf::Values(c.m_declinedOffers), (V{3, -1}));
             EXPECT_EQ(leaf::Values(c.m_reservedList), V{77});
             EXPECT_TRUE(c.m_recentPeace.IsEmpty());
         }},
        {"Version3", ChronicleBytes(3),
         [](const CNationChronicle& c) { EXPECT_EQ(leaf::Values(c.m_recentPeace), (V{-1, 6})); }},
    };
    rt::ExpectVersionCases(cases);
    CNationChronicle c;
    ASSERT_TRUE(rt::ReadFromBytes(c, ChronicleBytes(3)));
    EXPECT_EQ(rt::WriteToBytes(c), ChronicleBytes(3));
    rt::ExpectRoundTrip(c);
}

TEST(NationChronicle, UnknownVersionFailsAndKeepsTheChronicle)
{
    for (int32_t version : {0, 4})
    {
        rt::Bytes bytes = ChronicleBytes(3);
        // The chronicle's version follows the history record, which takes 4 * 4 + 2 * 12 + 22 * 4
        // = 128 bytes; changing its low byte is enough for 0 and 4.
        bytes[CHistory::RECORD_SIZE] = static_cast<uint8_t>(version);
        CNationChronicle c;
        c.RecordPopulation(5);
        EXPECT_FALSE(rt::ReadFromBytes(c, bytes)) << version;
        EXPECT_EQ(leaf::Values(c.m_populationHistory), V{5});
        // The history part was valid and named nation 4, yet a failed read must not let it
        // through.
        EXPECT_EQ(c.m_nNationId, -1);
    }
}
