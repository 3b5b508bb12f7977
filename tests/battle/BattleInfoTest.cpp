// The battle description record and the battle's results: the round trip of the record (the campaign
// values stored in the order 1, 3, 2, 4), version 4, the buffer form, and what the results do to the
// commanding persons.
#include "battle/BattleInfo.h"

#include "base/MyFile.h"
#include "people/Person.h"
#include "people/Table.h"
#include "support/FuzzSeeds.h"
#include "support/RecordTest.h"

// The rename makes the included fuzz source define its entry point as BattleInfoFuzzTarget, so the
// seed test further down can call it as a plain function. The undef after the include keeps the
// rename from reaching later code.
#define LLVMFuzzerTestOneInput BattleInfoFuzzTarget
#include "../../fuzz/battle_info_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

// The general goes into the first army by address, so it has to outlive the description, and its
// id has to be set before the call because SetGeneralID takes it from there. Fields get distinct
// values where possible, so that two swapped in the record show up.
void FillSample(CBattleInfo& info, CPerson& general)
{
    info.m_strBattlefieldName.Assign("vellgard_walls");
    info.m_nSetting1 = 11;
    info.m_nWeatherKind = 2;
    info.m_nSetting2 = 13;
    info.m_nBattleKind = 2;
    info.m_nSetting3 = 15;
    // Each value is its index plus one, so the order in the stored bytes can be read off directly.
    info.m_anCampaignValues[0] = 1;
    info.m_anCampaignValues[1] = 2;
    info.m_anCampaignValues[2] = 3;
    info.m_anCampaignValues[3] = 4;
    info.m_nRandomSeed = 4242;
    info.m_nSecondSeed = 77;
    info.m_FirstIdMap.Set(5, 50);
    info.m_SecondIdMap.Set(6, -60);
    info.m_SecondIdMap.Set(9, 90);
    info.m_ArmyInfos[0].m_nNationID = 3;
    info.m_ArmyInfos[0].m_Persons.AddTail(&general);
    info.m_ArmyInfos[0].SetGeneralID(0, general.GetId());
    info.m_ArmyInfos[1].m_nNationID = 8;
    info.m_ArmyInfos[1].m_Position = CPt2i(7460, 4480);
    // The replay name and the record flag are set although the record leaves them out: the round
    // trip checks that they come back empty, and SetEqualTo that it does carry them.
    info.SetReplayName("last battle");
    info.m_bRecord = true;
}

// Covers both layouts the writer produces: version 5 for the default and the sample, version 6
// once a menu campaign is named. The general is declared before the sample that points at it, so
// it is destroyed after it.
std::vector<rt::FuzzSeed> BattleInfoSeeds()
{
    CPerson general;
    general.SetId(21);
    general.SetLeadership(70);
    CBattleInfo sample;
    FillSample(sample, general);
    CBattleInfo empty;
    CBattleInfo menu;
    menu.m_nMenuCampaignId = 1001;
    return {{"default", rt::WriteToBytes(empty)}, {"sample", rt::WriteToBytes(sample)},
            {"menu_campaign", rt::WriteToBytes(menu)}};
}

TEST(BattleInfo, ARoundTripKeepsTheRecordAndStoresTheCampaignValuesOneThreeTwoFour)
{
    CPerson general;
    general.SetId(21);
    CBattleInfo info;
    FillSample(info, general);
    const rt::Bytes bytes = rt::WriteToBytes(info);
    // Writing also stamps the version it chose into the object, which is why this is checked after
    // the write.
    EXPECT_EQ(info.m_nVersion, 5);
    // Version, the name and its 0 byte, five settings: then the campaign values 1, 3, 2, 4.
    const size_t nValues = 4 + std::string("vellgard_walls").size() + 1 + 5 * 4;
    // The name has 14 characters, so the values start at 4 + 14 + 1 + 20 = 39 and the record must
    // hold at least 55 bytes before they are read.
    ASSERT_GE(bytes.size(), nValues + 16);
    const int32_t* pValues = reinterpret_cast<const int32_t*>(bytes.data() + nValues);
    int32_t anStored[4];
    // Offset 39 is not a multiple of four, so the values are copied out rather than read through
    // the pointer.
    std::memcpy(anStored, pValues, sizeof anStored);
    EXPECT_EQ(anStored[0], 1);
    EXPECT_EQ(anStored[1], 3);
    EXPECT_EQ(anStored[2], 2);
    EXPECT_EQ(anStored[3], 4);

    CBattleInfo back;
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    EXPECT_EQ(back.m_nVersion, 5);
    EXPECT_STREQ(back.m_strBattlefieldName.GetString(), "vellgard_walls");
    EXPECT_EQ(back.m_nSetting1, 11);
    EXPECT_EQ(back.m_nWeatherKind, 2);
    EXPECT_EQ(back.m_nSetting2, 13);
    EXPECT_EQ(back.m_nBattleKind, 2);
    EXPECT_EQ(back.m_nSetting3, 15);
    // The reader undoes the stored order: in memory the values are 1, 2, 3, 4 again.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back.m_anCampaignValues[i], i + 1);
    EXPECT_EQ(back.m_nRandomSeed, 4242);
    EXPECT_EQ(back.m_nSecondSeed, 77);
    EXPECT_EQ(back.m_SecondIdMap.GetCount(), 2);
    int32_t nValue = 0;
    EXPECT_TRUE(back.m_FirstIdMap.Find(5, nValue));
    EXPECT_EQ(nValue, 50);
    EXPECT_EQ(back.m_ArmyInfos[1].m_nNationID, 8);
    EXPECT_EQ(back.m_ArmyInfos[1].m_Position, CPt2i(7460, 4480));
    ASSERT_NE(back.m_ArmyInfos[0].m_Persons.FindById(21), nullptr);
    // Not part of the record.
    EXPECT_STREQ(back.GetReplayName(), "");
    EXPECT_FALSE(back.m_bRecord);
    // Writing the copy again also covers what is not compared field by field above. It has to come
    // before ClearArmyPersons, since the persons are part of the record.
    EXPECT_EQ(rt::WriteToBytes(back), bytes);
    // Only descriptions filled by a read are cleared in these tests; the persons of info are the
    // local general.
    back.ClearArmyPersons();
}

TEST(BattleInfo, VersionFourHasNoIdMapsAndOtherVersionsAreRefused)
{
    CBattleInfo info;
    // Exactly one entry in each map: the cut below takes 8 bytes of header and 8 of entry per map,
    // 32 in all, from the end of the record.
    info.m_FirstIdMap.Set(1, 1);
    info.m_SecondIdMap.Set(2, 2);
    rt::Bytes bytes = rt::WriteToBytes(info);
    // Version 4: the same record without the two maps (each an int32 version and an int32 count here).
    bytes.resize(bytes.size() - 2 * (8 + 8));
    // The version is a little-endian int32 at the start, so for small numbers changing the first
    // byte is enough.
    bytes[0] = 4;
    CBattleInfo back;
    // Filled beforehand, so that the empty map below proves that a version 4 read clears old
    // entries.
    back.m_FirstIdMap.Set(7, 7);
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    EXPECT_EQ(back.m_nVersion, 4);
    EXPECT_TRUE(back.m_FirstIdMap.IsEmpty());
    EXPECT_TRUE(back.m_SecondIdMap.IsEmpty());
    // Version 6 is a valid number, but these bytes end before the maps and the campaign id it
    // needs, so it is refused here too.
    for (const uint8_t nVersion : {3, 6, 7})
    {
        bytes[0] = nVersion;
        CBattleInfo refused;
        // A marker: a refused read sets the version to 0 and leaves the other setting as it was.
        refused.m_nSetting1 = 99;
        EXPECT_FALSE(rt::ReadFromBytes(refused, bytes));
        EXPECT_EQ(refused.m_nVersion, 0);
        EXPECT_EQ(refused.m_nSetting1, 99);
    }
}

// A menu battle's description names its campaign: version 6 is version 5 and the campaign's id. Without
// one the bytes stay version 5's; a negative id is refused.
TEST(BattleInfo, AMenuCampaignIdMakesVersionSixAndTheRestStaysVersionFive)
{
    CPerson general;
    general.SetId(21);
    CBattleInfo info;
    FillSample(info, general);
    const rt::Bytes five = rt::WriteToBytes(info);
    EXPECT_EQ(info.m_nVersion, 5);
    info.m_nMenuCampaignId = 1003;
    const rt::Bytes six = rt::WriteToBytes(info);
    EXPECT_EQ(info.m_nVersion, 6);
    ASSERT_EQ(six.size(), five.size() + 4);
    // The first four bytes hold the version, which differs; everything after them up to the added
    // id must be the same.
    EXPECT_TRUE(std::equal(five.begin() + 4, five.end(), six.begin() + 4));
    int32_t nId = 0;
    std::memcpy(&nId, six.data() + five.size(), sizeof nId);
    EXPECT_EQ(nId, 1003);

    CBattleInfo back;
    ASSERT_TRUE(rt::ReadFromBytes(back, six));
    EXPECT_EQ(back.m_nVersion, 6);
    EXPECT_EQ(back.m_nMenuCampaignId, 1003);
    EXPECT_EQ(rt::WriteToBytes(back), six);
    CBattleInfo copy;
    copy.SetEqualTo(back);
    EXPECT_EQ(copy.m_nMenuCampaignId, 1003);
    back.ClearArmyPersons();

    CBattleInfo fromFive;
    // A stale id, to show that reading a version 5 record resets it instead of leaving it.
    fromFive.m_nMenuCampaignId = 8;
    ASSERT_TRUE(rt::ReadFromBytes(fromFive, five));
    EXPECT_EQ(fromFive.m_nMenuCampaignId, -1) << "a version 5 record names no campaign";
    fromFive.ClearArmyPersons();

    // The bad id is the last thing in the record, after a valid setting of 11. That the setting
    // still reads 99 afterwards shows that a refused read leaves no earlier field half applied.
    rt::Bytes negative = six;
    const int32_t nNegative = -2;
    std::memcpy(negative.data() + five.size(), &nNegative, sizeof nNegative);
    CBattleInfo refused;
    refused.m_nSetting1 = 99;
    EXPECT_FALSE(rt::ReadFromBytes(refused, negative));
    EXPECT_EQ(refused.m_nVersion, 0);
    EXPECT_EQ(refused.m_nSetting1, 99);
    EXPECT_EQ(refused.m_nMenuCampaignId, -1);
}

TEST(BattleInfo, TheBufferFormIsTheRecordAndCopiesCarryTheCampaign)
{
    CPerson general;
    general.SetId(21);
    CBattleInfo info;
    FillSample(info, general);
    // GetSaveSize has to match the written record exactly: the comparison below covers the length
    // as well as the bytes.
    std::vector<uint8_t> buffer(static_cast<size_t>(info.GetSaveSize()));
    ASSERT_TRUE(info.SaveToBuffer(buffer.data(), static_cast<int32_t>(buffer.size())));
    EXPECT_EQ(buffer, rt::WriteToBytes(info));
    CBattleInfo back;
    ASSERT_TRUE(back.LoadFromBuffer(buffer.data(), static_cast<int32_t>(buffer.size())));
    EXPECT_EQ(back.m_nRandomSeed, 4242);
    back.ClearArmyPersons();

    auto* pCampaign = reinterpret_cast<CCampaignData*>(&general); // any address: the pointer is only carried
    info.m_pCampaign = pCampaign;
    CBattleInfo copy;
    // SetEqualTo also takes over what the record omits: the campaign pointer, the replay name and
    // the record flag. Persons are shared, not cloned, so both descriptions point at the same
    // general.
    copy.SetEqualTo(info);
    EXPECT_EQ(copy.m_pCampaign, pCampaign);
    EXPECT_STREQ(copy.GetReplayName(), "last battle");
    EXPECT_TRUE(copy.m_bRecord);
    EXPECT_EQ(copy.m_ArmyInfos[0].m_Persons.FindById(21), &general);
    EXPECT_EQ(rt::WriteToBytes(copy), rt::WriteToBytes(info));
}

TEST(BattleInfoFuzzSeeds, AreTheWritersOutputAndTheTargetHoldsOnDamagedCopies)
{
    const auto seeds = BattleInfoSeeds();
    rt::ExpectSeedsAreTheWritersOutput("battle_info", seeds);
    // A fixed start value, so a failure on a damaged copy can be repeated.
    std::mt19937 rng(5u);
    for (const rt::FuzzSeed& seed : seeds)
    {
        SCOPED_TRACE(seed.name);
        rt::ExpectTargetHoldsOnDamagedCopies(seed.bytes, rng, 120, {},
                                             [](const rt::Bytes& b) { return BattleInfoFuzzTarget(b.data(), b.size()); });
    }
}

// ---- results ----------------------------------------------------------------------------------------

TEST(ArmyResults, MeritRaisesTheGeneralsLeadershipInStepsOfFiveWithinOneToNinetyNine)
{
    struct SCase
    {
        int nLeadership;
        int nMerit;
        double dFactor;
        int nBonus;
        int nExpected;
    };
    // Each whole thousand of points is worth 5, cut towards zero: -2500 counts as -2 and gives 50
    // - 10 = 40. In the fourth row the points hold one whole thousand whether the bonus is scaled
    // (1000) or not (1500), hence 55.
    const SCase cases[] = {
        {50, 2999, 1.0, 0, 60}, // 2,999 points: two whole thousands, +10
        {97, 2999, 1.0, 0, 99}, // at most 99
        {0, 0, 1.0, 0, 1},      // at least 1
        {50, 1000, 0.5, 1000, 55},
        {50, -2500, 1.0, 0, 40},
    };
    for (const SCase& c : cases)
    {
        CPerson general;
        general.SetLeadership(static_cast<int8_t>(c.nLeadership));
        CArmyResults army;
        auto* pDivision = new CDivResults;
        pDivision->m_pCommander = &general;
        pDivision->m_nMeritPoints = c.nMerit;
        army.m_apDivisions[0] = pDivision;
        // Summing does more than add up: it also finds the army's general and changes the
        // leadership at once, without a call to ApplyToAll.
        army.SumDivisions(c.dFactor, c.nBonus);
        EXPECT_EQ(general.GetLeadership(), c.nExpected) << c.nLeadership << " " << c.nMerit;
        EXPECT_EQ(army.m_pCommander, &general);
    }
}

// Only slot 4 is filled, and its division has no commander, so both calls have to cope with empty
// slots and a null general. The last call has no check after it: returning is the result.
TEST(ArmyResults, AnArmyWithoutAGeneralSumsAndAppliesWithoutOne)
{
    CArmyResults army;
    auto* pDivision = new CDivResults;
    pDivision->m_nDead = 3;
    army.m_apDivisions[4] = pDivision;
    army.SumDivisions(1.0, 0);
    EXPECT_EQ(army.m_pCommander, nullptr);
    EXPECT_EQ(army.m_nDead, 3);
    army.m_bCommanderKilled = true;
    army.ApplyToAll(1203); // nobody to mark dead
}

TEST(DivResults, SoldiersLeftAfterTheBattle)
{
    struct SCase
    {
        int nUnitType;
        int nSoldiers;
        bool bKilled;
        int nDead;
        int nLost;
        int nSoldiersAfter;
        int nSecondAfter; // the second troop counter of unit type 2 (started at 40)
    };
    // Soldiers left are the start less dead and lost, plus 1 if the commander was killed, but at
    // least 1 when he lives and 0 when he does not. Third row: 5 - 10 + 1 = -4, so 0. For unit
    // type 2 the same losses also come off the second counter: 40 - 15 = 25, and 40 - 60 stops at
    // 0.
    const SCase cases[] = {
        {1, 100, true, 10, 5, 86, 40}, // commander killed: 100 - 15 + 1
        {1, 30, false, 30, 0, 1, 40},  // all died, commander alive: at least 1
        {1, 5, true, 10, 0, 0, 40},    // killed: at least 0
        {2, 100, false, 10, 5, 85, 25},
        {2, 100, true, 30, 30, 41, 0},
    };
    for (const SCase& c : cases)
    {
        CPerson commander;
        commander.StoreUnitType(c.nUnitType);
        commander.StoreSoldierCount(c.nSoldiers);
        commander.m_nSecondaryTroopCount = 40;
        CDivResults division;
        auto* pBattalion = new CBattleResults;
        pBattalion->m_pCommander = &commander;
        pBattalion->m_bCommanderKilled = c.bKilled;
        pBattalion->m_nDead = c.nDead;
        pBattalion->m_nLost = c.nLost;
        division.m_apBattalions[0] = pBattalion;
        // The battalion has to be complete before the sum, and the sum comes before applying. The
        // commander is set only on the battalion, so the result reaches him from there.
        division.SumBattalions();
        division.ApplyToPerson(1203);
        EXPECT_EQ(commander.GetSoldierCount(), c.nSoldiersAfter) << c.nSoldiers << " " << c.nDead;
        EXPECT_EQ(commander.m_nSecondaryTroopCount, c.nSecondAfter) << c.nSoldiers << " " << c.nDead;
        EXPECT_EQ(commander.IsAlive(), !c.bKilled);
        // The year of death is the argument given to ApplyToPerson.
        if (c.bKilled)
        {
            EXPECT_EQ(commander.m_nStatus, -1);
            EXPECT_EQ(commander.m_nDeathYear, 1203);
        }
    }
}

TEST(BattleResults, MeritGrowsTheFirstTableLevelWithinTwentyFiveToNinetyNine)
{
    CPerson commander;
    commander.StoreUnitType(1);
    commander.GetTableA().m_nLevel = 70;
    // Remembered rather than written as a number, since the test does not set this level itself.
    const int nLevelB = commander.GetTableB().m_nLevel;
    CBattleResults battalion;
    battalion.m_pCommander = &commander;
    battalion.m_nUnitType = 1;
    battalion.m_Reward.SetAward(3, 10); // merit points 10 x 10 x 5 = 500: +5 levels
    // Two separate sources of growth: the points from the awards raise table A, 500 points giving
    // 5 levels, while this stored count is what table B grows by.
    battalion.m_nMeritPoints = 0;
    const int32_t nPoints = battalion.m_Reward.GetMeritPoints();
    ASSERT_EQ(nPoints, 500);
    battalion.ApplyToPerson(1203);
    EXPECT_EQ(commander.GetTableA().m_nLevel, 75);
    EXPECT_EQ(commander.GetTableB().m_nLevel, nLevelB); // no merit points stored in the record: no growth
    EXPECT_EQ(commander.GetReward().GetAward(3), 10);
    EXPECT_GT(commander.GetReward().m_nMeritTotal, 0);
    commander.GetTableA().m_nLevel = 98;
    // Applying the same results again adds another 5 levels: 98 + 5 = 103, held at 99.
    battalion.ApplyToPerson(1203);
    EXPECT_EQ(commander.GetTableA().m_nLevel, 99);
}

} // namespace
