/*
 * Reads a political platform, a party and a list of parties from bytes written by hand, in the
 * record versions they know, and checks the fields that come out. PartyBytes builds the party
 * records: version 1 wraps the platform of PlatformV1, later versions hold one with six doubles
 * and append further fields. The list test strings such records together behind a version and a
 * count. Unknown versions and input that ends early have to be refused.
 */
#include "people/PoliticalParty.h"
#include "people/PoliticalPartyList.h"

#include "LeafRecordTestUtil.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

using V = std::vector<int32_t>;

namespace
{

rt::ByteBuilder& PlatformV1(rt::ByteBuilder& b)
{
    return b.I32(1).I32s({0, 1, 2, 0, 1, 5});
}

rt::Bytes PartyBytes(int32_t version)
{
    rt::ByteBuilder b;
    b.I32(version).I32(11).I32(12);
    if (version == 1)
        PlatformV1(b);
    else
        b.I32(2).F64(0.1).F64(0.2).F64(0.3).F64(0.4).F64(0.5).F64(0.6);
    if (version >= 2)
    {
        b.I32(13).I32(14);
        leaf::IntList(b, {5, 6});
    }
    if (version >= 3)
        b.I32(15).F64(0.25);
    return b.Get();
}

} // namespace

TEST(PoliticalPlatform, Version1CodesBecomeWeights)
{
    CPoliticalPlatform p;
    rt::ByteBuilder b;
    ASSERT_TRUE(rt::ReadFromBytes(p, PlatformV1(b).Get()));
    // Codes 0, 1 and 2 become 0.8, 0.5 and 0.2; the last code, 5, gives 0.2 as well.
    const double expected[] = {0.8, 0.5, 0.2, 0.8, 0.5, 0.2};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(p.m_adWeights[i], expected[i]);
    rt::ByteBuilder b2;
    rt::ExpectEveryTruncationFails<CPoliticalPlatform>(PlatformV1(b2).Get());
    // 48 zero bytes are six doubles, the whole body of a version 2 platform, so the version number
    // 3 must be the reason for the refusal.
    EXPECT_FALSE(rt::ReadFromBytes(p, rt::ByteBuilder().I32(3).Zeros(48).Get()));
}

TEST(PoliticalParty, ReadsEveryVersion)
{
    const std::vector<rt::VersionCase<CPoliticalParty>> cases = {
        {"Version1", PartyBytes(1),
         [](const CPoliticalParty& p) {
             EXPECT_EQ(p.m_nId1, 11);
             EXPECT_EQ(p.m_nId2, 12);
             // Version 1 does not store these, so they must show start values: -1 for the ids, 1
             // for the value, 0.01 for the factor.
             EXPECT_EQ(p.m_nId3, -1);
             EXPECT_EQ(p.m_nId4, -1);
             EXPECT_EQ(p.m_nValue1, 1);
             EXPECT_DOUBLE_EQ(p.m_dFactor, 0.01);
             EXPECT_DOUBLE_EQ(p.m_platform.m_adWeights[2], 0.2);
         }},
        {"Version2", PartyBytes(2),
         [](const CPoliticalParty& p) {
             EXPECT_EQ(p.m_nId4, 14);
             EXPECT_EQ(leaf::Values(p.m_memberIds), (V{5, 6}));
             EXPECT_DOUBLE_EQ(p.m_platform.m_adWeights[5], 0.6);
             EXPECT_EQ(p.m_nValue1, 1);
         }},
        {"Version3", PartyBytes(3),
         [](const CPoliticalParty& p) {
             EXPECT_EQ(p.m_nValue1, 15);
             EXPECT_DOUBLE_EQ(p.m_dFactor, 0.25);
         }},
    };
    rt::ExpectVersionCases(cases);
    CPoliticalParty p(4);
    EXPECT_EQ(p.m_nId1, 4);
    EXPECT_FALSE(rt::ReadFromBytes(p, rt::ByteBuilder().I32(4).Zeros(60).Get()));
}

TEST(PoliticalPartyList, ReadsEveryPartyAndFailsCleanly)
{
    const rt::Bytes bytes = rt::ByteBuilder().I32s({1, 2}).Raw(PartyBytes(1)).Raw(PartyBytes(3)).Get();
    CPoliticalPartyList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, bytes));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(1).m_nValue1, 15);
    ASSERT_TRUE(rt::ReadFromBytes(list, rt::ByteBuilder().I32s({1, 0}).Get()));
    EXPECT_EQ(list.GetCount(), 0); // reading deletes what the list held
    rt::ExpectEveryTruncationFails<CPoliticalPartyList>(bytes);
    EXPECT_FALSE(rt::ReadFromBytes(list, rt::ByteBuilder().I32s({2, 0}).Get()));
    // The count promises 100000 parties but the bytes hold one, so reading must fail when the data
    // ends.
    EXPECT_FALSE(rt::ReadFromBytes(list, rt::ByteBuilder().I32s({1, 100000}).Raw(PartyBytes(1)).Get()));
}
