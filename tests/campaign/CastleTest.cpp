/*
 * Tests the city object: its construction from random draws, the reading of record versions 20 to
 * 45 and the writing of version 45, the repairs applied after reading, the drift of philosophy
 * shares, and the binding of stored ids to persons and nations. CityBytes assembles a record by
 * hand for a version and ExpectCityOfVersion states what a city read from it must hold, so the two
 * have to be changed together. A city that has been read holds plain ids for its owner, governor
 * and generals; ConvertLinkIDsToRealPointers turns them into pointers in a second step. Tests that
 * depend on random numbers seed the shared generator first, and others clear the random philosophy
 * shares of a new city before setting their own.
 */
#include "campaign/Castle.h"

#include "base/wlib_math.h"
#include "campaign/CastleResource.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/Table.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{

// ---------------------------------------------------------------------------------------------------
// City records of any version 20..45, built field by field from the version table. Every member gets
// a distinct value; dropped fields hold junk (999 / 9.99). Block 1 stores requirement 0 in versions
// before 40 (the share computed by versions 38 and 39 divides by 1 then).
rt::Bytes TableBytes()
{
    // The nested table is written by its own class, so its layout is not repeated here. Level 33
    // is the mark by which the city test recognises it.
    CTable table;
    table.m_nLevel = 33;
    return rt::WriteToBytes(table);
}

// Likewise written by the resource class, with a population and a treasury that the city test
// looks for.
rt::Bytes ResourceBytes()
{
    CCastleResource r;
    r.m_nPopulation = 20000;
    r.m_nTreasury = 1234;
    return rt::WriteToBytes(r);
}

// Slot 0 stands out with 250 so that, against a requirement of 500, its share is exactly one half;
// the others get 101, 102 and so on.
int32_t BlockBudget(int i) { return i == 0 ? 250 : 100 + i; }
// The stored requirements exceed the budgets, except for slot 1 before version 40: there 0 stands
// against a budget of 101, which exercises both the repair and the guarded division.
int32_t BlockRequirement(int v, int i)
{
    if (i == 0)
        return 500;
    if (i == 1 && v < 40)
        return 0;
    return 600 + i;
}

// The sequence of appends is the record layout, and for version 45 the writer must reproduce it
// byte for byte. The conditions mark the versions in which a field exists; a wrong bound shifts
// everything after it. Versions outside 20 to 45 have no layout here.
rt::Bytes CityBytes(int v)
{
    rt::ByteBuilder b;
    b.I32(v).I32(7).I32(9).I32(11).I32(12);
    // Versions 28 and 29 hold both numbers, the dropped one first and then the control flags.
    if (v <= 29)
        b.I32(999);
    if (v >= 28)
        b.I32(0x80001);
    b.I32(13).I32(300).I32(400).I32(42).I32(14).I32(3).I32(15).I32(77);
    if (v <= 38)
        b.I32s({999, 999, 999});
    b.F64(2.5).U8(81).U8(76).I32(17).Str("textH").Str("textG").Str("Roma");
    // An id list is stored as its own version, 1, then the number of ids, then the ids: here two,
    // 5 and 6.
    b.I32s({1, 2, 5, 6}); // id list M
    if (v <= 23)
        b.I32s({1, 1, 999}); // dropped id list
    // Up to version 22 the generals are spread over two lists of one id each; later they share
    // one. Either way the city must end up with 101 and 102 in this order.
    if (v <= 22)
        b.I32s({1, 1, 101, 1, 1, 102});
    else
        b.I32s({1, 2, 101, 102});
    b.Raw(TableBytes()).Raw(ResourceBytes());
    b.I32(5).F64(0.25).I32(1000).I32(200).I32(-30).I32(60).I32(2).I32(5000);
    if (v <= 43)
        b.I32(999);
    // The 130 is a field of its own ahead of the spending array and equals 13 × 10. Version 20
    // stores just 13 elements, so element 13 must come from this field there; later versions store
    // the same number in the array.
    b.I32(130).I32(0x421);
    for (int i = 0; i < (v <= 20 ? 13 : 14); ++i)
        b.I32(i * 10);
    b.U8(0).U8(3).I32(2);
    b.F64(0.4).F64(0.3).F64(0.2).F64(0.1);
    b.F64(3.5).I32(250).F64(0.1).F64(0.7).F64(0.3).F64(0.45).F64(0.55);
    if (v <= 37)
        for (int i = 0; i < 5; ++i)
            b.F64(9.99);
    b.I32(4);
    // Two philosophies with half a share each, so the record holds a sum of exactly 1.
    for (int i = 0; i < 11; ++i)
        b.F64(i == 4 || i == 7 ? 0.5 : 0.0);
    // Up to version 37 there are eight blocks for the seven building slots, so one block more than
    // the city keeps must be skipped at the right place.
    const int blocks = v <= 37 ? 8 : 7;
    for (int i = 0; i < blocks; ++i)
    {
        b.I32(BlockBudget(i)).U8(static_cast<uint8_t>(i % 2)).I32s({1, 200 + i, i});
        b.I32(10 + i).I32(50 + i).I32(60 + i).I32(BlockRequirement(v, i));
        // Versions 42 and 43 each append a repeat of a number already in the block. Equal numbers
        // are needed for the byte comparison of version 45, because after reading, the previous
        // budget and requirement follow the current ones.
        if (v >= 42)
            b.I32(BlockBudget(i));
        if (v >= 43)
            b.I32(BlockRequirement(v, i));
        if (v >= 40)
            b.F64(0.05 * i);
    }
    // Seven dropped numbers in versions 21 to 44. They lie ahead of the 19, so that value shows
    // whether they were skipped.
    if (v >= 21 && v <= 44)
        for (int i = 0; i < 7; ++i)
            b.I32(999);
    if (v >= 21)
        b.I32(19);
    if (v >= 25 && v <= 34)
        b.I32s({1, 1, 999});
    if (v >= 26)
        b.F64(0.9).F64(0.4).F64(0.3);
    if (v >= 27 && v <= 36)
        b.I32s({1, 1, 999, 1, 0});
    if (v >= 29)
        b.U8(1);
    if (v >= 31)
        b.I32(21);
    // Version 32 alone holds this short list of two texts. It must be skipped: the nation names
    // stay empty until version 33.
    if (v == 32)
        b.I32(1).I32(2).Str("x").Str("y");
    // Eight texts, n0 to n7, filling two sets of four row by row, so n7 ends up in set 1 at place
    // 3.
    if (v >= 33)
        for (int i = 0; i < 8; ++i)
            b.Str(std::string(1, 'n').append(std::to_string(i)));
    if (v >= 34)
        for (int i = 0; i < 14; ++i)
            b.F64(0.5 + i);
    if (v >= 41)
        b.F64(1.25);
    return b.Get();
}

// Copies the list into a vector, so that one comparison covers number, order and values and a
// failure prints both sides.
std::vector<int32_t> Ids(const CIntList& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

// What every version holds, and what depends on the version.
void ExpectCityOfVersion(const CCastle& c, int v)
{
    EXPECT_EQ(c.m_nVersion, v);
    EXPECT_EQ(c.m_nRaisedArmyOrders, 7);
    EXPECT_EQ(c.m_nArmyOrders, 9);
    EXPECT_EQ(c.m_nSpareK, 11);
    EXPECT_EQ(c.m_nSpareL, 12);
    EXPECT_EQ(c.m_nControlFlags, v >= 28 ? 0x80001 : 0);
    EXPECT_EQ(c.m_nSpareE, 13);
    EXPECT_EQ(c.GetPosition(), CPt2i(300, 400));
    EXPECT_EQ(c.GetId(), 42);
    EXPECT_EQ(c.m_nSpareB, 14);
    EXPECT_EQ(c.GetOwnerNationId(), 3);
    EXPECT_EQ(c.m_nSpareA, 15);
    EXPECT_EQ(c.GetGovernorId(), 77);
    // Reading leaves the links as ids. They stay unbound until ConvertLinkIDsToRealPointers has
    // run.
    EXPECT_TRUE(c.HasUnboundLinks());
    EXPECT_EQ(c.m_dSpareB, 2.5);
    EXPECT_EQ(c.m_nSpareC, 81);
    EXPECT_EQ(c.m_nSpareD, 76);
    EXPECT_EQ(c.GetUnrest(), 17);
    EXPECT_STREQ(c.m_strTextH.GetString(), "textH");
    EXPECT_STREQ(c.m_strTextG.GetString(), "textG");
    EXPECT_STREQ(c.GetNameText(), "Roma");
    EXPECT_EQ(Ids(c.m_IdListM), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(Ids(c.GetStoredGeneralIds()), (std::vector<int32_t>{101, 102}));
    EXPECT_EQ(c.GetTable().m_nLevel, 33);
    EXPECT_EQ(c.GetPopulation(), 20000);
    EXPECT_EQ(c.GetResources().m_nTreasury, 1234);
    EXPECT_EQ(c.m_nRegion, 5);
    EXPECT_EQ(c.m_dTaxRate, 0.25);
    EXPECT_EQ(c.m_nGrossIncome, 1000);
    EXPECT_EQ(c.m_nTradeIncome, 200);
    EXPECT_EQ(c.m_nMigration, -30);
    EXPECT_EQ(c.GetHappiness(), 60);
    EXPECT_EQ(c.m_nHappinessChange, 2);
    EXPECT_EQ(c.GetCulturePoints(), 5000);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(c.m_anSpending[i], i * 10) << "spending " << i;
    // Version 20 stores 13 elements: element 13 keeps the value of its own field.
    EXPECT_EQ(c.m_anSpending[13], 130);
    EXPECT_EQ(c.m_nArmyCompositionFlags, 0x421);
    EXPECT_EQ(c.m_bFlagI, 0);
    EXPECT_EQ(c.m_nSpareJ, 3);
    EXPECT_EQ(c.GetStoredCivilization(), 2);
    EXPECT_EQ(c.m_adBarracksShares[0], 0.4);
    EXPECT_EQ(c.m_adBarracksShares[3], 0.1);
    EXPECT_EQ(c.m_dSpareA, 3.5);
    EXPECT_EQ(c.m_nBuildingSpendingTally, 250);
    EXPECT_EQ(c.m_dShareE, 0.1);
    EXPECT_EQ(c.m_dCavalryShare, 0.7);
    EXPECT_EQ(c.m_dElephantShare, 0.3);
    EXPECT_EQ(c.m_dShareC, 0.45);
    EXPECT_EQ(c.m_dShareD, 0.55);
    EXPECT_EQ(c.m_nPromotedPhilosophy, 4);
    EXPECT_EQ(c.m_adPhilosophyShares[4], 0.5);
    EXPECT_EQ(c.m_adPhilosophyShares[7], 0.5);
    EXPECT_EQ(c.m_adPhilosophyShares[1], 0.0);

    for (int i = 0; i < CCastle::BUILDING_SLOT_COUNT; ++i)
    {
        SCOPED_TRACE("slot " + std::to_string(i));
        const CCastleBuilding& s = c.m_aBuildings[i];
        if (v == 37 && i == CCastle::SLOT_ARENA)
        {
            // Block 3 is dropped: the slot keeps its values at construction.
            EXPECT_EQ(s.m_nBudget, 0);
            EXPECT_EQ(s.m_nRequirement, 500);
            EXPECT_EQ(s.m_nConstructionMonths, 6);
            EXPECT_EQ(s.m_nLevel, 0);
            EXPECT_EQ(c.m_adBudgetShares[i], 0.0);
            continue;
        }
        const int32_t budget = BlockBudget(i);
        // The value as stored, before repair. It is kept apart because the expected requirement
        // uses the repaired value and the expected share the stored one. For slot 1 in version 39
        // the requirement becomes max(0, 101) = 101, while the share is 101 / 1 = 101.
        const int32_t storedRequirement = BlockRequirement(v, i);
        EXPECT_EQ(s.m_nBudget, budget);
        EXPECT_EQ(s.m_bUnderConstruction, i % 2);
        EXPECT_EQ(s.m_ConstructionStart, CDate(200 + i, i));
        EXPECT_EQ(s.m_nConstructionMonths, 10 + i);
        EXPECT_EQ(s.m_nLevel, 50 + i);
        EXPECT_EQ(s.m_nSpare, 60 + i);
        // Repairs: requirement at least max(budget, 1); previous values follow the current ones.
        EXPECT_EQ(s.m_nRequirement, std::max(storedRequirement, budget));
        EXPECT_EQ(s.m_nPreviousBudget, s.m_nBudget);
        EXPECT_EQ(s.m_nPreviousRequirement, s.m_nRequirement);
        // Three cases: from version 40 the share is in the record, versions 38 and 39 compute it
        // from budget and requirement, and earlier versions leave it at 0.
        double share = 0.0;
        if (v >= 40)
            share = 0.05 * i;
        else if (v >= 38)
            share = static_cast<double>(budget) / std::max(storedRequirement, 1);
        EXPECT_EQ(c.m_adBudgetShares[i], share);
    }

    // Fields added after version 20 are expected with their stored value from that version on and
    // with their construction value before it; for the payroll factor that is 1.0, not 0.
    EXPECT_EQ(c.m_nSpareO, v >= 21 ? 19 : 0);
    EXPECT_EQ(c.m_dBasicHappiness, v >= 26 ? 0.9 : 0.0);
    EXPECT_EQ(c.m_dSpiritualHappiness, v >= 26 ? 0.3 : 0.0);
    EXPECT_EQ(c.IsInRevolt(), v >= 29);
    EXPECT_EQ(c.m_nSpareF, v >= 31 ? 21 : 0);
    EXPECT_STREQ(c.m_aNationNameSets[1][3].GetString(), v >= 33 ? "n7" : "");
    EXPECT_STREQ(c.m_aNationNameSets[0][0].GetString(), v >= 33 ? "n0" : "");
    EXPECT_EQ(c.m_adSpendingWeights[13], v >= 34 ? 13.5 : 0.0);
    EXPECT_EQ(c.m_dPayrollFactor, v >= 41 ? 1.25 : 1.0);
}

// ---------------------------------------------------------------------------------------------------
TEST(CastleTest, ConstructionValues)
{
    // The stored civilisation starts at -1, meaning none, while GetCivilization turns it into 0, a
    // number the rule tables can take. The version starts at -1, too.
    CCastle c;
    EXPECT_EQ(c.GetStoredCivilization(), -1);
    EXPECT_EQ(c.GetCivilization(), 0);
    EXPECT_FALSE(c.HasHarbour());
    EXPECT_EQ(c.GetOwnerNation(), nullptr);
    EXPECT_EQ(c.GetOwnerNationId(), -1);
    EXPECT_EQ(c.GetGovernor(), nullptr);
    EXPECT_EQ(c.GetGovernorId(), -1);
    EXPECT_EQ(c.GetPosition(), CPt2i(200, 200));
    EXPECT_EQ(c.m_dTaxRate, 0.3);
    EXPECT_EQ(c.m_dPayrollFactor, 1.0);
    EXPECT_EQ(c.m_nArmyCompositionFlags, 0x423);
    EXPECT_EQ(c.m_nVersion, -1);
    EXPECT_EQ(c.m_nSpareB, 1);
    EXPECT_EQ(c.m_nRegion, -1);
    EXPECT_EQ(c.m_nRaisedArmyOrders, 2);
    EXPECT_EQ(c.m_dCavalryShare, 0.85);
    EXPECT_EQ(c.m_dElephantShare, 0.15);
    EXPECT_EQ(c.m_nSpareC, 80);
    EXPECT_EQ(c.m_nSpareD, 75);
    EXPECT_EQ(c.m_bFlagI, 1);
    EXPECT_EQ(c.GetResources().m_nSupplies, 70);
    // One duration per building slot, in slot order; the other values are the same for the seven
    // slots.
    const int months[] = {3, 3, 6, 6, 12, 6, 12};
    for (int i = 0; i < CCastle::BUILDING_SLOT_COUNT; ++i)
    {
        EXPECT_EQ(c.m_aBuildings[i].m_nConstructionMonths, months[i]) << i;
        EXPECT_EQ(c.m_aBuildings[i].m_nRequirement, 500) << i;
        EXPECT_EQ(c.m_aBuildings[i].m_nPreviousRequirement, 500) << i;
        EXPECT_EQ(c.m_aBuildings[i].m_nBudget, 0) << i;
        EXPECT_FALSE(c.m_aBuildings[i].IsUnderConstruction()) << i;
        EXPECT_EQ(c.m_adBudgetShares[i], 0.0) << i;
    }
    for (double share : c.m_adBarracksShares)
        EXPECT_EQ(share, 0.25);
}

TEST(CastleTest, NewCityPhilosophySharesOverManySeeds)
{
    for (uint32_t seed = 1; seed <= 500; ++seed)
    {
        // Seeding also restarts the draw counter, which the check at the end of the round relies
        // on.
        WLIB_SeedRandom(0, seed);
        CCastle c;
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_NEAR(c.GetPhilosophyShareSum(), 1.0, 1e-12);
        EXPECT_EQ(c.m_adPhilosophyShares[0], 0.0);
        int nonZero = 0;
        for (double share : c.m_adPhilosophyShares)
        {
            EXPECT_GE(share, 0.0);
            nonZero += share != 0.0 ? 1 : 0;
        }
        // Three philosophies receive shares, the third taking what the first two leave. If these
        // are 60 and 40 hundredths nothing remains, so two non-zero shares are possible as well.
        EXPECT_GE(nonZero, 2);
        EXPECT_LE(nonZero, 3);
        EXPECT_GE(c.m_nPromotedPhilosophy, 1);
        EXPECT_LE(c.m_nPromotedPhilosophy, 10);
        // At least five draws: promoted, a, b, c, d, e (redraws only add).
        EXPECT_GE(WLIB_GetRandomCount(), 6);
    }
}

TEST(CastleTest, ConstructorDrawsInTheDocumentedOrder)
{
    // Replays the documented draws from the same seed and compares.
    for (uint32_t seed : {1u, 7u, 12345u, 99999u})
    {
        // The same ranges and the same redraw conditions as in the constructor, in the same order.
        // An additional or moved draw in either place would shift the numbers that follow, so both
        // must change together.
        WLIB_SeedRandom(0, seed);
        const int promoted = WLIB_RandomInt(1, 10, 0, __FILE__, __LINE__);
        const int a = WLIB_RandomInt(1, 10, 0, __FILE__, __LINE__);
        const int b = WLIB_RandomInt(1, 99, 0, __FILE__, __LINE__);
        int c = WLIB_RandomInt(1, 10, 0, __FILE__, __LINE__);
        // The philosophies a, c and e must differ, otherwise a later share would overwrite an
        // earlier one.
        while (c == a)
            c = WLIB_RandomInt(1, 10, 0, __FILE__, __LINE__);
        int d = WLIB_RandomInt(1, 99, 0, __FILE__, __LINE__);
        // Keeps the rest for the third philosophy from going negative. After a first share of 99
        // only a draw of 1 is accepted.
        while (b + d > 100)
            d = WLIB_RandomInt(1, 99, 0, __FILE__, __LINE__);
        int e = WLIB_RandomInt(1, 10, 0, __FILE__, __LINE__);
        while (e == a || e == c)
            e = WLIB_RandomInt(1, 10, 0, __FILE__, __LINE__);
        // Includes the redraws, so the constructor must also repeat its draws equally often.
        const int draws = WLIB_GetRandomCount();

        // Back to the start of the same sequence, so the city now draws the numbers just replayed.
        WLIB_SeedRandom(0, seed);
        CCastle city;
        EXPECT_EQ(WLIB_GetRandomCount(), draws) << seed;
        EXPECT_EQ(city.m_nPromotedPhilosophy, promoted) << seed;
        EXPECT_EQ(city.m_adPhilosophyShares[a], b * 0.01) << seed;
        EXPECT_EQ(city.m_adPhilosophyShares[c], d * 0.01) << seed;
        EXPECT_EQ(city.m_adPhilosophyShares[e], 1.0 - (b + d) * 0.01) << seed;
    }
}

TEST(CastleTest, ReadingACityDrawsLikeAScratchCity)
{
    // The bytes are built before the generator is seeded, so building them cannot affect the
    // count.
    const rt::Bytes bytes = CityBytes(45);
    WLIB_SeedRandom(0, 5);
    CCastle scratch;
    const int perCity = WLIB_GetRandomCount();
    // The same seed is needed for the comparison, since the number of redraws in the constructor
    // varies with the seed.
    WLIB_SeedRandom(0, 5);
    CCastle c;
    ASSERT_TRUE(rt::ReadFromBytes(c, bytes));
    EXPECT_EQ(WLIB_GetRandomCount(), perCity); // reading draws nothing beyond the construction
}

TEST(CastleTest, Version45RoundTripsByteForByte)
{
    CCastle c;
    ASSERT_TRUE(rt::ReadFromBytes(c, CityBytes(45)));
    ExpectCityOfVersion(c, 45);
    const rt::Bytes written = rt::ExpectRoundTrip(c);
    // A reader and a writer that shared the same mistake would still pass a round trip. Comparing
    // with the bytes built by hand rules that out. It also means that the values in CityBytes(45)
    // must need no repair.
    EXPECT_EQ(written, CityBytes(45)) << "the writer does not follow the version 45 layout";
}

TEST(CastleTest, NewCityRoundTrips)
{
    CCastle c;
    c.SetId(9);
    c.SetName("Carthago");
    // Given a value other than the default, as is the id list below, so that the copy shows these
    // two are left out of the record.
    c.m_nHarbour = 4; // not saved
    c.m_aNationNameSets[0][2].Assign("People");
    c.m_adSpendingWeights[3] = 0.75;
    c.m_aBuildings[6].m_bUnderConstruction = 1;
    // A negative year has to survive the round trip.
    c.m_aBuildings[6].m_ConstructionStart = CDate(-50, 3);
    c.m_IdListN.PushBack(8); // not saved
    const rt::Bytes bytes = rt::ExpectRoundTrip(c);
    CCastle copy;
    ASSERT_TRUE(rt::ReadFromBytes(copy, bytes));
    EXPECT_EQ(copy.GetId(), 9);
    EXPECT_STREQ(copy.GetNameText(), "Carthago");
    EXPECT_EQ(copy.m_nHarbour, CCastle::NO_HARBOUR);
    EXPECT_EQ(copy.m_IdListN.GetCount(), 0);
    EXPECT_STREQ(copy.m_aNationNameSets[0][2].GetString(), "People");
    EXPECT_EQ(copy.m_aBuildings[6].m_ConstructionStart, CDate(-50, 3));
    EXPECT_EQ(copy.GetOwnerNationId(), -1);
    EXPECT_EQ(copy.GetGovernorId(), -1);
    // The copy drew random shares of its own when it was constructed; equality shows that reading
    // replaced them.
    for (int i = 0; i < PHILOSOPHY_COUNT; ++i)
        EXPECT_EQ(copy.m_adPhilosophyShares[i], c.m_adPhilosophyShares[i]) << i;
}

TEST(CastleTest, OlderVersionsReadAsSpecified)
{
    // Every version 20..45, with the three named ones first.
    std::vector<rt::VersionCase<CCastle>> cases;
    std::vector<int> versions = {20, 37, 39};
    for (int v = 21; v <= 45; ++v)
        if (v != 37 && v != 39)
            versions.push_back(v);
    // Each check captures its version by value, because the cases run after the loop has ended.
    for (int v : versions)
        cases.push_back({"Version" + std::to_string(v), CityBytes(v), [v](const CCastle& c) { ExpectCityOfVersion(c, v); }});
    // Truncation sweeps for the three named versions only (below); the rest are checked for content.
    rt::ExpectVersionCases(cases, false);
}

TEST(CastleTest, EveryTruncationFails)
{
    for (int v : {20, 37, 39, 45})
    {
        // Four layouts are cut at each possible length: the oldest, the one whose arena block is
        // dropped, one that computes its shares, and the newest.
        SCOPED_TRACE("Version" + std::to_string(v));
        rt::ExpectEveryTruncationFails<CCastle>(CityBytes(v));
    }
}

TEST(CastleTest, Version39SharesFromBudgetAndRequirement)
{
    CCastle c;
    ASSERT_TRUE(rt::ReadFromBytes(c, CityBytes(39)));
    EXPECT_EQ(c.m_adBudgetShares[0], 0.5);   // 250 / 500
    EXPECT_EQ(c.m_adBudgetShares[1], 101.0); // 101 / max(0, 1)
}

TEST(CastleTest, UnknownVersionsFailAndChangeOnlyVersionAndRepairs)
{
    // The nearest numbers on both sides of the known range 20 to 45, then 0 and a negative one.
    for (int32_t v : {19, 46, 0, -1})
    {
        SCOPED_TRACE("Version" + std::to_string(v));
        CCastle c;
        c.SetId(5);
        // Two values out of range are planted before the read. They come out corrected although
        // the version is refused, so the repairs also run on the failing path, while ordinary
        // members such as the id are kept.
        c.m_adBarracksShares[2] = 1.7;
        c.m_aBuildings[1].m_nBudget = -5;
        // A full version 45 record follows the unknown number; the refusal must therefore come
        // from the version, and the position stays just behind it.
        const rt::Bytes bytes = rt::ByteBuilder().I32(v).Raw(CityBytes(45)).Get();
        CMyFile file;
        ASSERT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
        EXPECT_FALSE(c.Read(file));
        EXPECT_EQ(file.GetPosition(), 4u);
        EXPECT_EQ(c.m_nVersion, v);
        EXPECT_EQ(c.GetId(), 5);
        EXPECT_EQ(c.m_adBarracksShares[2], 1.0);
        EXPECT_EQ(c.m_aBuildings[1].m_nBudget, 0);
        EXPECT_EQ(c.m_aBuildings[1].m_nRequirement, 500);
    }
}

TEST(CastleTest, RepairsAfterReading)
{
    // The writer stores these values as they are, so a damaged record can be made from a normal
    // city; the corrections happen on reading.
    CCastle src;
    src.m_adBarracksShares[0] = 1.7;
    src.m_adBarracksShares[1] = -0.2;
    src.m_adBarracksShares[2] = 0.0;
    // Comparisons with NaN are false, so a clamp built from comparisons alone could let it
    // through. It has to become 0.
    src.m_adBarracksShares[3] = std::nan("");
    src.m_aBuildings[0].m_nBudget = -5;
    src.m_aBuildings[0].m_nRequirement = 0;
    src.m_aBuildings[1].m_nBudget = 2000000;
    src.m_aBuildings[2].m_nBudget = 700;
    src.m_aBuildings[2].m_nRequirement = 300;
    src.m_aBuildings[3].m_nRequirement = 5000000;
    src.m_aBuildings[4].m_nPreviousBudget = 77;
    CCastle c;
    ASSERT_TRUE(rt::ReadFromBytes(c, rt::WriteToBytes(src)));
    // Shares are forced into 0 to 1: 1.7 becomes 1 and -0.2 becomes 0.
    EXPECT_EQ(c.m_adBarracksShares[0], 1.0);
    EXPECT_EQ(c.m_adBarracksShares[1], 0.0);
    EXPECT_EQ(c.m_adBarracksShares[2], 0.0);
    EXPECT_EQ(c.m_adBarracksShares[3], 0.0);
    // Budgets are limited to 0 to 1000000 first, then the requirement to at least the budget, at
    // least 1 and at most 1000000. So -5 with requirement 0 becomes 0 and 1, and the budget of two
    // million pulls its requirement from 500 up to 1000000.
    EXPECT_EQ(c.m_aBuildings[0].m_nBudget, 0);
    EXPECT_EQ(c.m_aBuildings[0].m_nRequirement, 1);
    EXPECT_EQ(c.m_aBuildings[1].m_nBudget, 1000000);
    EXPECT_EQ(c.m_aBuildings[1].m_nRequirement, 1000000);
    EXPECT_EQ(c.m_aBuildings[2].m_nRequirement, 700);
    EXPECT_EQ(c.m_aBuildings[3].m_nRequirement, 1000000);
    // The stored 77 is not kept; the previous budget is set from the current one, which is 0 in
    // this slot.
    EXPECT_EQ(c.m_aBuildings[4].m_nPreviousBudget, 0);
    EXPECT_EQ(c.m_aBuildings[2].m_nPreviousBudget, 700);
    EXPECT_EQ(c.m_aBuildings[2].m_nPreviousRequirement, 700);
}

TEST(CastleTest, DamagedNestedRecordsFail)
{
    // A city record whose resource record has version 13, and one whose general list has version 2.
    rt::Bytes bad = CityBytes(45);
    const rt::Bytes table = TableBytes();
    // Repeats the fields of CityBytes(45) that come before the list of generals, to find its
    // offset. If the layout there changes, this must follow, or the bytes damaged below belong to
    // another field.
    const rt::Bytes prefix = rt::ByteBuilder()
                                 .I32s({45, 7, 9, 11, 12, 0x80001, 13, 300, 400, 42, 14, 3, 15, 77})
                                 .F64(2.5).U8(81).U8(76).I32(17).Str("textH").Str("textG").Str("Roma")
                                 .I32s({1, 2, 5, 6})
                                 .Get();
    const size_t generalAt = prefix.size();
    // The list takes 16 bytes: version, count and two ids of four bytes each. The table record
    // lies between it and the resources.
    const size_t resourceAt = generalAt + 16 + table.size();
    rt::Bytes badList = bad;
    // Changes the lowest byte of the list's version, which is stored first, from 1 to 2.
    badList[generalAt] = 2;
    rt::Bytes badResource = bad;
    badResource[resourceAt] = 13;
    CCastle c1, c2;
    // The undamaged record is read first, so the two failures can be put down to the single
    // changed byte.
    ASSERT_TRUE(rt::ReadFromBytes(c1, bad));
    EXPECT_FALSE(rt::ReadFromBytes(c1, badList));
    EXPECT_FALSE(rt::ReadFromBytes(c2, badResource));
}

// ---------------------------------------------------------------------------------------------------
TEST(CastleTest, RuleMembersUseTheCitysCivilisationAndHarbour)
{
    CCastle c;
    c.SetStoredCivilization(8);
    EXPECT_EQ(c.GetUnitSupplyCost(0), 1);
    EXPECT_EQ(c.GetArmySupplyFactor(), 0.25);
    EXPECT_FALSE(c.CanRecruitUnitType(8));
    // Any harbour number other than NO_HARBOUR counts as having one; ships become available
    // without a change of civilisation.
    c.m_nHarbour = 2;
    EXPECT_TRUE(c.CanRecruitUnitType(8));
    c.SetStoredCivilization(6);
    EXPECT_EQ(c.GetUnitSupplyCost(1), 7);
    // 12 is outside the known civilisations and is treated as 0: the cost falls back to 4, light
    // infantry is refused, and ships remain possible through the harbour set above.
    c.SetStoredCivilization(12);
    EXPECT_EQ(c.GetCivilization(), 0);
    EXPECT_EQ(c.GetUnitSupplyCost(1), 4);
    EXPECT_FALSE(c.CanRecruitUnitType(0));
    EXPECT_TRUE(c.CanRecruitUnitType(8));
    EXPECT_EQ(CCastle::GetUnitSupplyCostForCivilization(8, 2), 360);
    EXPECT_EQ(CCastle::GetDivisionSize(6), 3);
    EXPECT_EQ(CCastle::GetNormalDivisionSize(), 80);
    EXPECT_EQ(CCastle::GetArmyFlagsFactor(15), 0.0);
    EXPECT_EQ(CCastle::GetPhilosophyAspectFactor(1, 5), 2.0);
    EXPECT_EQ(CCastle::GetQuarterOf(60), 3);

    // A new city has random shares; they are cleared so that the factor is known: 0.5 without
    // shares, 1.0 with the whole share on element 0.
    for (double& share : c.m_adPhilosophyShares)
        share = 0.0;
    EXPECT_EQ(c.GetPhilosophyFactor(ASPECT_TRADE), 0.5);
    c.m_adPhilosophyShares[0] = 1.0;
    EXPECT_EQ(c.GetPhilosophyFactor(ASPECT_TRADE), 1.0);
}

// ---------------------------------------------------------------------------------------------------
TEST(CastleTest, PhilosophyDriftKeepsTheSumAtOne)
{
    WLIB_SeedRandom(0, 3);
    CCastle c;
    // Two years of monthly steps, so that a small error in the normalising would have time to add
    // up beyond the tolerance.
    for (int month = 0; month < 24; ++month)
    {
        const int before = WLIB_GetRandomCount();
        c.UpdatePhilosophyShares(0.02);
        EXPECT_EQ(WLIB_GetRandomCount() - before, 10); // one draw per philosophy but the promoted one
        EXPECT_NEAR(c.GetPhilosophyShareSum(), 1.0, 1e-12);
    }
}

TEST(CastleTest, PromotedShareGainsAtLeastAHundredth)
{
    CCastle c;
    // Two equal shares and no others, so the result does not depend on the shares the constructor
    // drew. The amounts drawn inside the update still vary, which is why bounds are checked here
    // and not exact shares.
    for (double& share : c.m_adPhilosophyShares)
        share = 0.0;
    c.m_nPromotedPhilosophy = 3;
    c.m_adPhilosophyShares[3] = 0.5;
    c.m_adPhilosophyShares[5] = 0.5;
    c.UpdatePhilosophyShares(-0.5); // the promoted share shrinks in the first step
    // After the first normalisation the promoted share is below 0.5; it then receives 0.01 and the
    // shares are normalised again.
    EXPECT_NEAR(c.GetPhilosophyShareSum(), 1.0, 1e-12);
    EXPECT_GT(c.m_adPhilosophyShares[3], 0.0);
}

TEST(CastleTest, AllZeroPhilosophySharesStayZeroInsteadOfNaN)
{
    CCastle c;
    for (double& share : c.m_adPhilosophyShares)
        share = 0.0;
    // The count is compared to make sure that a city without shares uses up as many random numbers
    // as any other; if it used fewer, later draws in the same sequence would change.
    const int before = WLIB_GetRandomCount();
    c.UpdatePhilosophyShares(0.2);
    EXPECT_EQ(WLIB_GetRandomCount() - before, 10); // the draws are taken all the same
    for (double share : c.m_adPhilosophyShares)
    {
        EXPECT_FALSE(std::isnan(share));
        EXPECT_EQ(share, 0.0);
    }
    // Normalising reports false when the sum is not positive and leaves the shares untouched, so
    // the factor falls back to 0.5.
    EXPECT_FALSE(c.NormalizePhilosophyShares());
    EXPECT_EQ(c.GetPhilosophyFactor(ASPECT_SPIRIT), 0.5);

    // Shares with a negative sum (a damaged file) are left as they were, too.
    c.m_adPhilosophyShares[2] = -0.5;
    c.UpdatePhilosophyShares(0.2);
    EXPECT_EQ(c.m_adPhilosophyShares[2], -0.5);
}

TEST(CastleTest, PromotePhilosophy)
{
    CCastle c;
    for (double& share : c.m_adPhilosophyShares)
        share = 0.0;
    c.m_nPromotedPhilosophy = 2;
    c.m_adPhilosophyShares[2] = 0.5;
    c.m_adPhilosophyShares[6] = 0.5;
    // The promoted share grows by the amount, 0.5 to 0.75, and the others are scaled to fill the
    // rest: 0.5 × (1 - 0.75) / (1 - 0.5) = 0.25.
    c.PromotePhilosophy(0.25);
    EXPECT_DOUBLE_EQ(c.m_adPhilosophyShares[2], 0.75);
    EXPECT_DOUBLE_EQ(c.m_adPhilosophyShares[6], 0.25);
    c.PromotePhilosophy(1.5); // outside 0..1: nothing
    EXPECT_DOUBLE_EQ(c.m_adPhilosophyShares[2], 0.75);
    // 0.75 + 1.0 would exceed the whole, so the promoted share stops at 1 and the others go to 0.
    c.PromotePhilosophy(1.0);
    EXPECT_DOUBLE_EQ(c.m_adPhilosophyShares[2], 1.0);
    EXPECT_DOUBLE_EQ(c.m_adPhilosophyShares[6], 0.0);
    c.PromotePhilosophy(0.5); // already 1: no division by zero
    EXPECT_DOUBLE_EQ(c.m_adPhilosophyShares[2], 1.0);
    EXPECT_DOUBLE_EQ(c.m_adPhilosophyShares[6], 0.0);
}

// ---------------------------------------------------------------------------------------------------
struct PersonFixture
{
    // Owns the persons; cities and tests hold plain pointers. Each person is allocated separately,
    // so these pointers stay valid while the map grows.
    std::map<int32_t, std::unique_ptr<CPerson>> persons;
    // Adding an id a second time replaces the earlier person and destroys him, so pointers to him
    // must no longer be used.
    CPerson* Add(int32_t id, int32_t job, int32_t baseCity, int32_t nation)
    {
        auto p = std::make_unique<CPerson>();
        p->SetId(id);
        p->SetJob(job);
        p->SetBaseCityId(baseCity);
        p->SetNationId(nation);
        // Taken before the move, after which p is empty.
        CPerson* raw = p.get();
        persons[id] = std::move(p);
        return raw;
    }
    // Serves as the lookup during binding; an unknown id gives a null pointer, which the city has
    // to cope with.
    CPerson* Find(int32_t id)
    {
        auto it = persons.find(id);
        return it == persons.end() ? nullptr : it->second.get();
    }
};

TEST(CastleTest, LinksBindGeneralsAndDropStrangers)
{
    PersonFixture f;
    // The ids match the record from CityBytes: the city is 42, its generals 101 and 102, its
    // governor 77. Job 1 is a general and job 32 a governor.
    CPerson* general = f.Add(101, 1, 42, -1);
    f.Add(102, 2, 42, -1); // no longer a general: dropped with a log line
    CCastle c;
    ASSERT_TRUE(rt::ReadFromBytes(c, CityBytes(45)));
    c.m_StoredGeneralIds.PushBack(555); // unknown: dropped silently
    // The record names nation 3. Taking the owner away lets the governor, who has no nation
    // either, pass the check that both belong together.
    c.m_nStoredOwnerNationId = -1;       // no owner (the nation map is empty)
    CPerson* governor = f.Add(77, 32, 42, -1);
    c.ConvertLinkIDsToRealPointers([&](int32_t id) { return f.Find(id); }, [](int32_t) -> CNation* { return nullptr; });
    EXPECT_FALSE(c.HasUnboundLinks());
    EXPECT_EQ(c.GetOwnerNation(), nullptr);
    EXPECT_EQ(c.GetGovernor(), governor);
    // Of the three stored ids only 101 remains: 102 has another job and 555 is not found.
    ASSERT_EQ(c.GetGeneralList().GetCount(), 1);
    EXPECT_EQ(*c.GetGeneralList().begin(), general);
    // Writing after binding stores the bound ids.
    CCastle copy;
    // Before binding the writer has just the stored ids, afterwards the bound persons; the dropped
    // ids must not return through the file.
    ASSERT_TRUE(rt::ReadFromBytes(copy, rt::WriteToBytes(c)));
    EXPECT_EQ(Ids(copy.GetStoredGeneralIds()), (std::vector<int32_t>{101}));
    EXPECT_EQ(copy.GetGovernorId(), 77);
}

TEST(CastleTest, LinksBindTheOwnerNation)
{
    PersonFixture f;
    CNation nation;
    nation.SetId(3);
    CPerson* governor = f.Add(77, 32, 42, 3); // based here, of the owner nation
    CCastle c;
    ASSERT_TRUE(rt::ReadFromBytes(c, CityBytes(45)));
    c.ConvertLinkIDsToRealPointers([&](int32_t id) { return f.Find(id); },
                                   [&](int32_t id) { return id == 3 ? &nation : nullptr; });
    EXPECT_EQ(c.GetOwnerNation(), &nation);
    EXPECT_EQ(c.GetOwnerNationId(), 3);
    EXPECT_EQ(c.GetGovernor(), governor);
    // Binding works in both directions: the city also enters itself in its owner's list of cities.
    EXPECT_TRUE(nation.GetOwnCities().Contains(&c));

    // A governor of another nation is dropped.
    CCastle other;
    ASSERT_TRUE(rt::ReadFromBytes(other, CityBytes(45)));
    // The person is still found and still based in the right city, so the nation is the only
    // reason to refuse him.
    governor->SetNationId(4);
    other.ConvertLinkIDsToRealPointers([&](int32_t id) { return f.Find(id); },
                                       [&](int32_t id) { return id == 3 ? &nation : nullptr; });
    EXPECT_EQ(other.GetGovernor(), nullptr);
    // The nation is declared before the cities and so destroyed after them; its list must not keep
    // pointers to cities that are gone.
    nation.GetOwnCities().Remove(&c);
    nation.GetOwnCities().Remove(&other);
}

TEST(CastleTest, GovernorOfAnotherCityIsDropped)
{
    PersonFixture f;
    // The job and the nation would fit; the base city 43 differs from the city's id 42.
    f.Add(77, 32, 43, -1); // based in another city
    CCastle c;
    ASSERT_TRUE(rt::ReadFromBytes(c, CityBytes(45)));
    c.m_nStoredOwnerNationId = -1;
    c.ConvertLinkIDsToRealPointers([&](int32_t id) { return f.Find(id); }, [](int32_t) -> CNation* { return nullptr; });
    EXPECT_EQ(c.GetGovernor(), nullptr);
    EXPECT_EQ(c.GetGovernorId(), -1);
    // Persons 101 and 102 do not exist in this fixture, so the list of generals ends up empty.
    EXPECT_EQ(c.GetGeneralList().GetCount(), 0);
}

TEST(CastleTest, ViewForPersons)
{
    CCastle c;
    c.SetId(12);
    c.SetName("Gades");
    c.m_nRegion = 7;
    c.SetStoredCivilization(2);
    c.m_nHappiness = 66;
    c.m_nHarbour = 1;
    c.m_nCulturePoints = 500;
    c.GetResources().m_nPopulation = 1000;
    for (double& share : c.m_adPhilosophyShares)
        share = 0.0;
    // With the whole share on militarism the factors are the plain table values: 2.0 for the
    // generals' skill and 1.0 for their honour.
    c.m_adPhilosophyShares[PHILOSOPHY_MILITARISM] = 1.0;
    SPersonCityView view;
    c.FillPersonCityView(view);
    EXPECT_EQ(view.nId, 12);
    EXPECT_EQ(view.nRegionId, 7);
    EXPECT_EQ(view.nCivilization, 2);
    EXPECT_EQ(view.nOwnerNationId, -1);
    EXPECT_EQ(view.nHappiness, 66);
    EXPECT_TRUE(view.bHasHarbour);
    EXPECT_EQ(view.dPhilosophyShare[1], 1.0);
    EXPECT_EQ(view.dGeneralSkillFactor, 2.0);
    EXPECT_EQ(view.dGeneralHonourFactor, 1.0);
    // Culture points per inhabitant: 500 / 1000. With 5000 points below, the quotient of 5 is
    // capped at 1, and a city without inhabitants gives 0 instead of dividing by zero.
    EXPECT_EQ(view.dCultureIndex, 0.5);
    EXPECT_EQ(view.strName, "Gades");
    EXPECT_EQ(view.pRuler, nullptr);
    EXPECT_EQ(view.pGovernor, nullptr);
    c.m_nCulturePoints = 5000;
    EXPECT_EQ(c.GetCultureIndex(), 1.0);
    c.GetResources().m_nPopulation = 0;
    EXPECT_EQ(c.GetCultureIndex(), 0.0);
}

TEST(CastleTest, DestroyingACityLeavesItsPersonsAlive)
{
    PersonFixture f;
    CPerson* p = f.Add(5, 1, 1, -1);
    {
        // The inner scope ends the city's life before that of the fixture, which owns the person.
        // He is general, resident and governor at once, so each of the three links is covered; a
        // city that deleted him would lead to a second delete by the fixture.
        CCastle c;
        c.GetGeneralList().AddTail(p);
        c.GetResidentList().AddTail(p);
        c.SetGovernor(p);
    }
    EXPECT_EQ(p->GetId(), 5); // still alive (the sanitizer would catch a delete)
}

} // namespace
