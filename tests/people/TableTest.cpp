/*
 * Checks the strength formula of a table, its random and default setup, its partial copy and its
 * versioned byte format. TableBytes6 supplies a record of the newest layout with a distinct value
 * in each field, and the tests for older and unknown versions cut or patch it or build their own
 * bytes. The random test depends on the shared generator, which it seeds itself before each run of
 * draws. A freshly constructed CTable is the reference for values that a read or copy must leave
 * alone.
 */
#include "people/Table.h"

#include "base/wlib_math.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

// A table record: the thirty bytes of version 6 with field k holding 10 + k (bytes) or 1000 + k (ints).
rt::Bytes TableBytes6()
{
    // The sizes add up as 4 + 5 + 4 + 2 + 4 + 11 = 30. Only fields 1, 7 and 10 are four bytes
    // wide.
    return rt::ByteBuilder()
        .I32(6)
        .U8s({12, 13, 14, 15, 16})
        .I32(1007)
        .U8s({18, 19})
        .I32(1010)
        .U8s({21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
        .Get();
}

} // namespace

TEST(Table, StrengthWithConstructionDefaults)
{
    CTable t;
    EXPECT_EQ(t.GetStrength(0, false), 26);
    CTable low;
    low.m_nLevel = 0;
    EXPECT_EQ(low.GetStrength(0, false), 1);
    EXPECT_DOUBLE_EQ(t.GetTypeFactor(8), 1.0);
    EXPECT_DOUBLE_EQ(t.GetTypeFactor(-1), 1.0);
    // The factor is the proficiency of the type times 0.02, so the default of 65 gives 1.3. Types
    // 8 and -1 fall back to a neutral 1.0.
    EXPECT_DOUBLE_EQ(t.GetTypeFactor(3), 65 * 0.02);
}

TEST(Table, StrengthWithBattalionDefaultsResetsFirst)
{
    CTable t;
    // Both values are changed beforehand to show how far the reset goes: the quality returns to
    // 65, while proficiency 5 keeps its 9.
    t.m_nQuality1 = 1;
    t.m_anProficiency[5] = 9;
    const int32_t s = t.GetStrength(1, true);
    EXPECT_EQ(t.m_nQuality1, 65);
    EXPECT_EQ(t.m_nQuality2, 55);
    EXPECT_EQ(t.m_anProficiency[1], 50);
    EXPECT_EQ(t.m_anProficiency[5], 9); // unchanged by the battalion defaults
    EXPECT_GE(s, 1);
}

TEST(Table, StrengthOfBadLevelsAndQualitiesIsFiniteAndAtLeastOne)
{
    struct Case
    {
        std::string name;
        int32_t level;
        int8_t quality3;
    };
    const Case cases[] = {
        {"LevelMinusOne", -1, 65},       {"LevelMinusTwo", -2, 65},     {"LevelMin", INT_MIN, 65},
        {"LevelMax", INT_MAX, 65},       {"QualityMinusOne", 70, -1},   {"QualityMinusTwo", 70, -2},
        {"QualityMin", 70, -128},        {"BothBad", -7, -100},         {"QualityZero", 70, 0},
    };
    // Each bad value is tried with several types, as the type also enters the result. The upper
    // bound catches a huge number that a lower bound alone would let pass.
    for (const Case& c : cases)
        for (int type : {0, 1, 6, 9})
        {
            CTable t;
            t.m_nLevel = c.level;
            t.m_nQuality3 = c.quality3;
            const int32_t s = t.GetStrength(type, false);
            EXPECT_GE(s, 1) << c.name << " type " << type;
            EXPECT_LT(s, 100000) << c.name << " type " << type;
        }
    // An undefined logarithm takes the floor 0.01, as a tiny level does: strength 1.
    CTable t;
    t.m_nLevel = -1;
    EXPECT_EQ(t.GetStrength(0, false), 1);
    // The level goes back to a good 70, so the second result of 1 comes from the quality alone.
    t.m_nLevel = 70;
    t.m_nQuality3 = -1;
    EXPECT_EQ(t.GetStrength(2, false), 1);
}

TEST(Table, RandomInitDrawsElevenClampedValuesInOrder)
{
    // The same seed is set twice, so the values drawn directly are the ones InitRandom must get.
    // The draw count is compared too, which relies on seeding to restart it.
    WLIB_SeedRandom(0, 1234);
    double expected[11];
    for (double& d : expected)
        d = WLIB_RandomGaussian(65.0, 15.0, 0, __FILE__, __LINE__, true, 1.0, 100.0);
    const int draws = WLIB_GetRandomCount();

    WLIB_SeedRandom(0, 1234);
    CTable t;
    t.InitRandom(true);
    EXPECT_EQ(WLIB_GetRandomCount(), draws);
    // Listed in the order of drawing, not of declaration. Swapping two draws inside InitRandom
    // would change which member gets which number and fail here.
    const int8_t got[11] = {t.m_nQuality1,       t.m_nQuality3,       t.m_anProficiency[3], t.m_anProficiency[0],
                            t.m_anProficiency[1], t.m_anProficiency[2], t.m_anProficiency[4], t.m_anProficiency[7],
                            t.m_anProficiency[6], t.m_nSetting7,        t.m_anProficiency[5]};
    for (int i = 0; i < 11; ++i)
    {
        // The cast drops the fraction, so a draw of 65.9 is stored as 65. Clamping to 1 to 100
        // keeps the result within int8_t.
        EXPECT_EQ(got[i], static_cast<int8_t>(expected[i])) << i;
        EXPECT_GE(got[i], 1);
        EXPECT_LE(got[i], 100);
    }
    EXPECT_EQ(t.m_nSetting3, 100);
    EXPECT_EQ(t.m_nLevel, 0);
    // Without the random flag the call must undo the earlier one completely, including the 100 and
    // the 0 checked above.
    t.InitRandom(false);
    EXPECT_TRUE(t.SameValues(CTable()));
}

TEST(Table, CopyFromKeepsTheLastThree)
{
    CTable a;
    // The first value is copied; the other three are not, so b keeps its own default of 65 there.
    a.m_nQuality1 = 1;
    a.m_anProficiency[6] = 2;
    a.m_nSetting7 = 3;
    a.m_anProficiency[5] = 4;
    CTable b;
    b.CopyFrom(a);
    EXPECT_EQ(b.m_nQuality1, 1);
    EXPECT_EQ(b.m_anProficiency[6], 65);
    EXPECT_EQ(b.m_nSetting7, 65);
    EXPECT_EQ(b.m_anProficiency[5], 65);
}

TEST(Table, NewestVersionIsThirtyBytesInTheDocumentedOrder)
{
    CTable t;
    ASSERT_TRUE(rt::ReadFromBytes(t, TableBytes6()));
    EXPECT_EQ(t.m_nSetting3, 1007);
    EXPECT_EQ(t.m_nLevel, 1010);
    // Proficiencies are not stored by index: index 3 is field 12, index 0 is field 14 and index 5
    // is the last byte.
    EXPECT_EQ(t.m_anProficiency[3], 22);
    EXPECT_EQ(t.m_anProficiency[0], 24);
    EXPECT_EQ(t.m_anProficiency[5], 31);
    EXPECT_EQ(rt::WriteToBytes(t), TableBytes6());
    EXPECT_EQ(TableBytes6().size(), 30u);
    rt::ExpectRoundTrip(t);
    rt::ExpectEveryTruncationFails<CTable>(TableBytes6());
}

TEST(Table, ReadsEveryOlderVersion)
{
    auto upTo = [](int32_t version, size_t nBytes) {
        rt::Bytes b = TableBytes6();
        // The version is stored low byte first, so for small numbers changing the first byte is
        // enough.
        b[0] = static_cast<uint8_t>(version);
        b.resize(nBytes);
        return b;
    };
    // Versions 5 and 4 are version 6 cut to 29 and 27 bytes, and the members cut off keep their
    // default of 65. Versions 3 and 2 have a different tail of seven bytes and are built by hand.
    const std::vector<rt::VersionCase<CTable>> cases = {
        {"Version5", upTo(5, 29),
         [](const CTable& t) {
             EXPECT_EQ(t.m_anProficiency[6], 29);
             EXPECT_EQ(t.m_nSetting7, 30);
             EXPECT_EQ(t.m_anProficiency[5], 65);
         }},
        {"Version4", upTo(4, 27),
         [](const CTable& t) {
             EXPECT_EQ(t.m_anProficiency[7], 28);
             EXPECT_EQ(t.m_anProficiency[6], 65);
             EXPECT_EQ(t.m_nSetting7, 65);
         }},
        {"Version3", rt::ByteBuilder().I32(3).U8s({12, 13, 14, 15, 16}).I32(1007).U8s({18, 19}).I32(1010)
                         .U8s({21, 22, 23, 77, 88, 99, 40}).Get(),
         [](const CTable& t) {
             EXPECT_EQ(t.m_anProficiency[2], 23);
             // One byte of the old layout fills two proficiencies, so 77 appears at index 0 and
             // index 1.
             EXPECT_EQ(t.m_anProficiency[0], 77);
             EXPECT_EQ(t.m_anProficiency[1], 77);
             EXPECT_EQ(t.m_nLegacyByte, 88);
             EXPECT_EQ(t.m_nSetting6, 40);
             // Indexes 4 and 7 are set to 0 by the old layout, unlike index 6, which keeps the
             // default of 65.
             EXPECT_EQ(t.m_anProficiency[4], 0);
             EXPECT_EQ(t.m_anProficiency[7], 0);
             EXPECT_EQ(t.m_anProficiency[6], 65);
         }},
        {"Version2", rt::ByteBuilder().I32(2).U8s({12, 13, 14, 15, 16}).I32(1007).U8s({18, 19}).I32(1010)
                         .U8s({21, 22, 23, 5, 6, 7, 8}).Get(),
         [](const CTable& t) {
             EXPECT_EQ(t.m_anProficiency[1], 5);
             EXPECT_EQ(t.m_nSetting6, 8);
         }},
    };
    rt::ExpectVersionCases(cases);
}

TEST(Table, UnknownVersionFailsAndKeepsTheTable)
{
    // Version 1 is refused like 0, so 2 is the oldest that can be read. The bytes have full
    // length, which leaves the version as the reason for the failure.
    for (int32_t version : {0, 1, 7})
    {
        rt::Bytes b = TableBytes6();
        b[0] = static_cast<uint8_t>(version);
        CTable t;
        EXPECT_FALSE(rt::ReadFromBytes(t, b)) << version;
        EXPECT_TRUE(t.SameValues(CTable()));
    }
}
