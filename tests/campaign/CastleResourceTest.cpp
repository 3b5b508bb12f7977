/*
 * Checks the resource record of a city: reading its twelve stored layouts, writing it back, and
 * the calculations on its reserves and population. The reading tests share one builder that
 * assembles the bytes by hand for a given version, so the reader is measured against a layout kept
 * apart from its own code. Fields that a version lacks must keep the value they had at
 * construction, and a failed read must leave the contents alone. The remaining tests fill a fresh
 * record directly and compare results worked out by hand.
 */
#include "campaign/CastleResource.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The bytes of a resource record of any version 1..12, built from the version table with a distinct
// value in every field; dropped fields hold junk (999 / 9.99) that must never appear in a member.
rt::Bytes ResourceBytes(int v)
{
    // The order of the appends is the layout, so a line moved here changes what the reader is
    // tested against. The part up to the first return is common to the twelve versions.
    rt::ByteBuilder b;
    b.I32(v).F64(1.5).U8s({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    b.I32s({31, 32}).F64(2.5).I32s({41, 42}).F64(3.5).I32(5).I32(6);
    // The catapult pair is stored limit first, 72 and then 71, while the horse archers above have
    // their count 31 before their limit 32. Distinct numbers make a swapped pair visible.
    b.I32s({21, 22}).F64(4.5).I32s({51, 52}).F64(5.5).I32s({72, 71}).I32s({61, 62});
    b.I32(1000).F64(0.25).I32s({11, 12}).I32(7).I32s({1, 2}).I32(8).I32(20000).I32(9).I32s({10, 11});
    b.I32(12).I32(13);
    // Version 1 ends here, so the slot 5 counter is not in the record and stays at its
    // construction value 1.
    if (v == 1)
        return b.Get();
    if (v <= 9)
        b.I32(999);
    b.I32(14);
    if (v == 2)
        return b.Get();
    b.I32(81);
    // Five dropped fields: 4 bytes each in versions 3 to 6, 8 bytes each in versions 7 to 10. A
    // reader that skips the wrong width, 20 bytes instead of 40, would take junk for the 6.5 that
    // follows.
    if (v <= 10)
        for (int i = 0; i < 5; ++i)
            v >= 7 ? b.F64(9.99) : b.I32(999);
    b.F64(6.5).F64(7.5);
    if (v == 3)
        return b.Get();
    // One more dropped field with the same change of width, in versions 4 to 10, just ahead of the
    // ship limit.
    if (v <= 10)
        v >= 7 ? b.F64(9.99) : b.I32(999);
    b.I32(82);
    // Versions 5 to 11 carry a dropped number between the ship limit and the 15 that starts with
    // version 6.
    if (v >= 5 && v <= 11)
        b.I32(999);
    if (v >= 6)
        b.I32(15);
    if (v >= 8)
        b.I32(300);
    if (v >= 9)
        b.I32(90);
    return b.Get();
}

// Covers fields that version 1 already holds, so it can be applied to a record of any version. The
// later fields are checked per version by the caller.
void ExpectCommonFields(const CCastleResource& r)
{
    EXPECT_EQ(r.m_dSpareS, 1.5);
    EXPECT_EQ(r.m_aFlags[9], 10);
    EXPECT_EQ(r.m_nHorseArcherCount, 31);
    EXPECT_EQ(r.m_nHorseArcherLimit, 32);
    EXPECT_EQ(r.m_nArcherCount, 41);
    EXPECT_EQ(r.m_nArenasBuilt, 5);
    EXPECT_EQ(r.m_nCavalryLimit, 22);
    EXPECT_EQ(r.m_nCatapultLimit, 72);
    EXPECT_EQ(r.m_nCatapultCount, 71);
    EXPECT_EQ(r.m_nElephantCount, 61);
    EXPECT_EQ(r.m_nTreasury, 1000);
    EXPECT_EQ(r.m_dIncomePerHead, 0.25);
    EXPECT_EQ(r.m_nHeavyInfantryCount, 11);
    EXPECT_EQ(r.m_nLightInfantryLimit, 2);
    EXPECT_EQ(r.m_nPopulation, 20000);
    EXPECT_EQ(r.m_nSpareN, 11);
    EXPECT_EQ(r.m_nStablesBuilt, 13);
}

TEST(CastleResourceTest, ConstructionValues)
{
    // These defaults matter beyond a new record: the counter's 1 and the supplies' 70 are also
    // what remains after reading a version too old to store them.
    CCastleResource r;
    EXPECT_EQ(r.m_aFlags[0], 1);
    EXPECT_EQ(r.m_aFlags[1], 0);
    EXPECT_EQ(r.m_nSlot5Counter, 1);
    EXPECT_EQ(r.m_nSupplies, 70);
    EXPECT_EQ(r.m_nPopulation, 0);
    EXPECT_EQ(r.m_nVersion, 0);
}

TEST(CastleResourceTest, Version12RoundTripsAndStoresItsVersion)
{
    CCastleResource r;
    ASSERT_TRUE(rt::ReadFromBytes(r, ResourceBytes(12)));
    // Set to something other than 0.0, so that the copy made from the written bytes shows whether
    // the value travelled with them.
    r.m_dF = 4.0; // not saved
    const rt::Bytes bytes = rt::ExpectRoundTrip(r);
    EXPECT_EQ(bytes, ResourceBytes(12));
    EXPECT_EQ(r.m_nVersion, 12);
    CCastleResource copy;
    ASSERT_TRUE(rt::ReadFromBytes(copy, bytes));
    EXPECT_EQ(copy.m_dF, 0.0);
}

TEST(CastleResourceTest, EveryVersionReads)
{
    std::vector<rt::VersionCase<CCastleResource>> cases;
    for (int v = 1; v <= 12; ++v)
    {
        // The version is captured by value because the checks run after the loop, in
        // ExpectVersionCases, when the loop variable no longer exists.
        cases.push_back({"Version" + std::to_string(v), ResourceBytes(v), [v](const CCastleResource& r) {
                             ExpectCommonFields(r);
                             EXPECT_EQ(r.m_nVersion, v);
                             EXPECT_EQ(r.m_nSlot5Counter, v >= 2 ? 14 : 1);
                             EXPECT_EQ(r.m_nShipCount, v >= 3 ? 81 : 0);
                             EXPECT_EQ(r.m_dH, v >= 3 ? 6.5 : 0.0);
                             EXPECT_EQ(r.m_dD, v >= 3 ? 7.5 : 0.0);
                             EXPECT_EQ(r.m_nShipLimit, v >= 4 ? 82 : 0);
                             EXPECT_EQ(r.m_nSpareO, v >= 6 ? 15 : 0);
                             EXPECT_EQ(r.m_nReservedGold, v >= 8 ? 300 : 0);
                             EXPECT_EQ(r.m_nSupplies, v >= 9 ? 90 : 70);
                         }});
    }
    rt::ExpectVersionCases(cases);
}

TEST(CastleResourceTest, UnknownVersionsFailAfterTheVersion)
{
    // The two neighbours of the known range 1 to 12, and a negative number.
    for (int32_t v : {0, 13, -1})
    {
        CCastleResource r;
        r.m_nPopulation = 555;
        // A complete version 12 record follows the unknown number, so the failure cannot come from
        // a lack of bytes. The position of 4 then proves that nothing past the version was
        // consumed.
        const rt::Bytes bytes = rt::ByteBuilder().I32(v).Raw(ResourceBytes(12)).Get();
        CMyFile file;
        ASSERT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
        EXPECT_FALSE(r.Read(file)) << v;
        EXPECT_EQ(file.GetPosition(), 4u) << v;
        // The version member takes the unknown number even though the read fails; the population
        // keeps its old value.
        EXPECT_EQ(r.m_nVersion, v);
        EXPECT_EQ(r.m_nPopulation, 555);
    }
}

TEST(CastleResourceTest, CutShortRecordFailsAndChangesNothing)
{
    const rt::Bytes good = ResourceBytes(12);
    // The last four bytes are the supplies field, so everything ahead of it is complete. The
    // population must still be 555, which means that no field may be taken over before the whole
    // record has been read.
    const rt::Bytes cut(good.begin(), good.end() - 4);
    CCastleResource r;
    r.m_nPopulation = 555;
    EXPECT_FALSE(rt::ReadFromBytes(r, cut));
    EXPECT_EQ(r.m_nPopulation, 555);
    EXPECT_EQ(r.m_nSupplies, 70);
}

TEST(CastleResourceTest, InitFromTotal10000)
{
    CCastleResource r;
    r.m_nCavalryCount = 17;
    r.InitFromTotal(10000);
    // For a total of 10000, light infantry, heavy infantry and archers each get a twentieth,
    // cavalry an eightieth, chariots 20, catapults 25, elephants 10 and ships 5. Horse archers,
    // type 3, are checked through their member below.
    EXPECT_EQ(r.GetReserveLimit(0), 500);
    EXPECT_EQ(r.GetReserveLimit(1), 500);
    EXPECT_EQ(r.GetReserveLimit(4), 500);
    EXPECT_EQ(r.GetReserveLimit(2), 125);
    EXPECT_EQ(r.GetReserveLimit(5), 20);
    EXPECT_EQ(r.GetReserveLimit(7), 25);
    EXPECT_EQ(r.GetReserveLimit(6), 10);
    EXPECT_EQ(r.GetReserveLimit(8), 5);
    EXPECT_EQ(r.m_nHorseArcherLimit, 50);
    EXPECT_EQ(r.m_nCavalryCount, 17); // counts unchanged
}

TEST(CastleResourceTest, ReduceScalesAndKeepsAHundredInhabitants)
{
    CCastleResource r;
    r.m_nPopulation = 150;
    r.m_nTreasury = 7;
    r.m_nReservedGold = 5;
    r.m_dIncomePerHead = 0.5;
    r.m_dA = 2.0;
    r.m_dD = 2.0; // not scaled
    r.m_dJ = 8.0;
    r.m_nArcherCount = 9;
    // The argument is the share taken away. 150 inhabitants would become 75 and are raised to the
    // floor of 100; gold is cut to whole numbers, 7 to 3 and 5 to 2. Soldier counts are left as
    // they are.
    r.Reduce(0.5);
    EXPECT_EQ(r.m_nPopulation, 100);
    EXPECT_EQ(r.m_nTreasury, 3);
    EXPECT_EQ(r.m_nReservedGold, 2);
    EXPECT_DOUBLE_EQ(r.m_dIncomePerHead, 0.25);
    EXPECT_DOUBLE_EQ(r.m_dA, 1.0);
    EXPECT_DOUBLE_EQ(r.m_dD, 2.0);
    EXPECT_DOUBLE_EQ(r.m_dJ, 4.0);
    EXPECT_EQ(r.m_nArcherCount, 9);

    r.m_nPopulation = 10000;
    // A half cannot show whether the argument is the share lost or the share kept; a tenth can:
    // 9000 remain, not 1000.
    r.Reduce(0.1);
    EXPECT_EQ(r.m_nPopulation, 9000);
    // Only a share strictly between 0 and 1 has an effect, so even 1.0 changes nothing.
    for (double f : {0.0, 1.0, -0.5, 2.0})
    {
        r.Reduce(f);
        EXPECT_EQ(r.m_nPopulation, 9000) << f;
    }
}

TEST(CastleResourceTest, Strength)
{
    CCastleResource r;
    r.m_nHeavyInfantryCount = 10;
    r.m_nLightInfantryCount = 20;
    r.m_nCavalryCount = 5;
    r.m_nArcherCount = 3;
    r.m_nElephantCount = 2;
    r.m_nShipCount = 1;
    r.m_nChariotCount = 100;      // never counted
    r.m_nCatapultCount = 100;     // never counted
    r.m_nHorseArcherCount = 100;  // never counted
    // Unweighted strength is a head count, 10 + 20 + 5 + 3 + 2 = 40. Rome's factor for heavy
    // infantry does not enter it; the second flag adds the ship.
    EXPECT_EQ(r.GetStrength(false, false, 1), 40);
    EXPECT_EQ(r.GetStrength(false, true, 1), 41);
    // 15 + 20 + 20 + 3 + 120 = 178 without a civilisation (every factor 1).
    EXPECT_EQ(r.GetStrength(true, false, 0), 178);
    EXPECT_EQ(r.GetStrength(true, false, 9), 178);
    // The one ship weighs 200: 178 + 200.
    EXPECT_EQ(r.GetStrength(true, true, 0), 378);
    // Rome doubles heavy infantry: 30 + 20 + 20 + 3 + 120.
    EXPECT_EQ(r.GetStrength(true, false, 1), 193);
    // Mongolia triples cavalry: 15 + 20 + 60 + 3 + 120.
    EXPECT_EQ(r.GetStrength(true, false, 7), 218);
    // A half rounds up: one heavy infantryman weighs 1.5.
    CCastleResource one;
    one.m_nHeavyInfantryCount = 1;
    EXPECT_EQ(one.GetStrength(true, false, 2), 2);
}

TEST(CastleResourceTest, ReserveAccessByUnitType)
{
    CCastleResource r;
    for (int type = 0; type <= 8; ++type)
    {
        r.SetReserveCount(type, 100 + type);
        r.SetReserveLimit(type, 200 + type);
    }
    // A getter and a setter that shared a wrong mapping would still agree with each other in the
    // loop below, so the members are looked at directly to pin the type numbers.
    EXPECT_EQ(r.m_nLightInfantryCount, 100);
    EXPECT_EQ(r.m_nHorseArcherCount, 103);
    EXPECT_EQ(r.m_nCatapultLimit, 207);
    EXPECT_EQ(r.m_nShipCount, 108);
    for (int type = 0; type <= 8; ++type)
    {
        EXPECT_EQ(r.GetReserveCount(type), 100 + type);
        EXPECT_EQ(r.GetReserveLimit(type), 200 + type);
    }
    // An unknown type is ignored on writing and counts 0 on reading.
    r.SetReserveCount(9, 5);
    EXPECT_EQ(r.GetReserveCount(9), 0);
    EXPECT_EQ(r.GetReserveCount(-1), 0);
}

} // namespace
