// The army's set-up record: its round trip with whole person records, the older versions, a damaged
// or short record, persons with figures outside the record's ranges, the facing read into the turn,
// and copies that share their persons.
#include "army/ArmyInfo.h"
#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "people/Person.h"
#include "people/Table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Writes the record into a memory file and returns its bytes. The parameter is not const because
// writing touches the object: after it m_nVersion reads 3, as the round trip checks.
std::vector<uint8_t> Bytes(CArmyInfo& info)
{
    CMyFile file;
    EXPECT_TRUE(file.OpenMemoryWrite());
    EXPECT_TRUE(info.Write(file));
    return file.TakeBytes();
}

// Hands back Read's own result without expecting success, so tests of damaged records can use it
// too. Only the opening must succeed, and that includes an empty vector.
bool ReadBytes(CArmyInfo& info, const std::vector<uint8_t>& bytes)
{
    CMyFile file;
    EXPECT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return info.Read(file);
}

// The list in info holds pointers to the two persons. They are declared before info, so they are
// destroyed after it and the pointers stay valid for info's whole life.
struct Filled
{
    CPerson general, second;
    CArmyInfo info;
    Filled()
    {
        general.SetId(41);
        general.SetLeadership(77);
        second.SetId(42);
        // Morale 2100 and flag 9 differ from the 50 and 0 of a fresh CArmyInfo, so a member that
        // was not read shows.
        info.m_nMorale = 2100;
        info.m_nNationID = 5;
        info.mm_nNationFlagID = 9;
        info.m_nLordID = 300;
        info.m_eCivilization = 3;
        info.m_nArmyFormationID = 12;
        info.m_Facing.SetDegrees(270.0f);
        info.m_Position = CPt2i(7000, 4480);
        info.m_Persons.AddTail(&general);
        info.m_Persons.AddTail(&second);
        info.m_Player.m_nKind = 0;
        info.m_Player.m_nSlotIndex = 2;
        info.m_nNationColor = 0x00ff8040;
        info.m_bShouldUseDefaultArmyFormList = false;
        info.SetGeneralID(0, 41);
        info.SetGeneralID(13, 42);
    }
};

} // namespace

TEST(ArmyInfoTest, RoundTripRestoresEveryMemberAndThePersons)
{
    Filled f;
    const std::vector<uint8_t> bytes = Bytes(f.info);
    EXPECT_EQ(f.info.m_nVersion, 3);
    CArmyInfo back;
    ASSERT_TRUE(ReadBytes(back, bytes));
    EXPECT_EQ(back.m_nVersion, 3);
    EXPECT_EQ(back.m_nMorale, 2100);
    EXPECT_EQ(back.m_nNationID, 5);
    EXPECT_EQ(back.mm_nNationFlagID, 9);
    EXPECT_EQ(back.m_nLordID, 300);
    EXPECT_EQ(back.m_eCivilization, 3);
    EXPECT_EQ(back.m_nArmyFormationID, 12);
    EXPECT_FLOAT_EQ(back.m_Facing.GetDegrees(), 270.0f);
    EXPECT_EQ(back.m_Position, CPt2i(7000, 4480));
    EXPECT_EQ(back.m_Player.m_nSlotIndex, 2);
    EXPECT_TRUE(back.m_Player.IsHuman());
    EXPECT_EQ(back.m_nNationColor, 0x00ff8040);
    EXPECT_FALSE(back.m_bShouldUseDefaultArmyFormList);
    EXPECT_EQ(back.GetGeneralID(0), 41);
    EXPECT_EQ(back.GetGeneralID(13), 42);
    EXPECT_EQ(back.GetGeneralID(1), -1);
    ASSERT_EQ(back.m_Persons.GetCount(), 2);
    const CPerson* pGeneral = back.m_Persons.FindById(41);
    ASSERT_NE(pGeneral, nullptr);
    EXPECT_NE(pGeneral, &f.general); // read persons are new ones
    EXPECT_EQ(pGeneral->GetLeadership(), 77);
    // Writing the restored record again must give the same bytes, which also covers written values
    // not compared one by one above.
    EXPECT_EQ(Bytes(back), bytes);
    // These persons were created by the read. The persons in Filled are its own members and must
    // not be deleted through a list.
    back.ClearPersons();
}

TEST(ArmyInfoTest, OlderVersionsLeaveTheMembersTheyLackUnchanged)
{
    Filled f;
    // Passing false empties the list without deleting the persons, which are members of f. With
    // none in the record, the reads below create none to clear.
    f.info.m_Persons.Clear(false);
    std::vector<uint8_t> bytes = Bytes(f.info);
    struct Case
    {
        int32_t nVersion;
        size_t nCut; // bytes dropped from the end
        int32_t nFlag, nMorale;
    };
    // The record ends with the flag and then the morale, four bytes each. Version 2 lacks the
    // morale, so 9 is read and 50 stays; version 1 lacks both, so the fresh object's 0 and 50
    // stay.
    for (const Case c : {Case{2, 4, 9, 50}, Case{1, 8, 0, 50}})
    {
        std::vector<uint8_t> old(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(c.nCut));
        // The version is a little-endian int32 at the start of the record, so changing the first
        // byte is enough for small numbers.
        old[0] = static_cast<uint8_t>(c.nVersion);
        CArmyInfo back;
        ASSERT_TRUE(ReadBytes(back, old)) << c.nVersion;
        EXPECT_EQ(back.m_nVersion, c.nVersion);
        EXPECT_EQ(back.mm_nNationFlagID, c.nFlag) << c.nVersion;
        EXPECT_EQ(back.m_nMorale, c.nMorale) << c.nVersion;
        EXPECT_EQ(back.GetGeneralID(13), 42);
    }
}

TEST(ArmyInfoTest, AnotherVersionOrAShortRecordFailsAndChangesNothingButTheVersion)
{
    Filled f;
    const std::vector<uint8_t> bytes = Bytes(f.info);
    std::vector<uint8_t> wrong = bytes;
    // One above the current version 3, with the rest of the record intact, so the version alone
    // causes the refusal.
    wrong[0] = 4;
    CArmyInfo target;
    target.m_nMorale = 1234;
    target.SetGeneralID(3, 77);
    EXPECT_FALSE(ReadBytes(target, wrong));
    EXPECT_EQ(target.m_nVersion, 0);
    // Each length is below the full size, from the empty record upwards, and steps of 7 also cut
    // inside four-byte values. The same target serves every read, so a change left by one failure
    // would show.
    for (size_t n = 0; n < bytes.size(); n += 7)
    {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(ReadBytes(target, cut)) << n;
        EXPECT_EQ(target.m_nVersion, 0);
        EXPECT_EQ(target.m_nMorale, 1234);
        EXPECT_EQ(target.GetGeneralID(3), 77);
        // The record holds 41 in this slot, so -1 shows that the general IDs read before the cut
        // were not kept.
        EXPECT_EQ(target.GetGeneralID(0), -1);
        EXPECT_EQ(target.m_Persons.GetCount(), 0);
    }
}

TEST(ArmyInfoTest, ACopySharesThePersonsAndOutOfRangeGeneralIndicesStoreNothing)
{
    Filled f;
    {
        CArmyInfo copy;
        copy = f.info;
        EXPECT_EQ(copy.m_nVersion, 0);
        EXPECT_EQ(copy.m_Persons.FindById(41), &f.general);
        EXPECT_EQ(copy.m_nMorale, 2100);
        EXPECT_EQ(copy.m_Player.m_nSlotIndex, 2);
        // Both indices lie outside the slots. Comparing every slot with the source afterwards
        // would reveal a 5 stored in any of them.
        copy.SetGeneralID(25, 5);
        copy.SetGeneralID(-1, 5);
        for (int i = 0; i < CArmyInfo::GENERAL_COUNT; ++i)
            EXPECT_EQ(copy.GetGeneralID(i), f.info.GetGeneralID(i));
    }
    // The copy is gone; the persons are not.
    EXPECT_EQ(f.info.m_Persons.FindById(42), &f.second);
    EXPECT_EQ(f.second.GetId(), 42);
}

// A person whose figure lies outside the record's ranges refuses the record, naming the person, the
// figure and its range; the edges of each range read.
TEST(ArmyInfoTest, PersonFiguresOutsideTheirRangesRefuseTheRecord)
{
    struct Case
    {
        // The name the failure message uses for the figure, which need not match the member:
        // steadiness is m_nResolve and tenacity is m_nHonour.
        const char* pszFigure;
        void (*set)(CPerson&, int32_t);
        int32_t nValue;
        bool bReads;
    };
    // The setter takes an int8_t, so a leadership case must fit in -128 to 127 to reach the record
    // unchanged; 101 and -1 do.
    const auto leadership = [](CPerson& p, int32_t n) { p.SetLeadership(static_cast<int8_t>(n)); };
    const auto steadiness = [](CPerson& p, int32_t n) { p.m_nResolve = n; };
    const auto tenacity = [](CPerson& p, int32_t n) { p.m_nHonour = n; };
    const auto levelA = [](CPerson& p, int32_t n) { p.GetTableA().m_nLevel = n; };
    const auto levelB = [](CPerson& p, int32_t n) { p.GetTableB().m_nLevel = n; };
    // The largest level here times 1.05 is about 2254857150, above the int32 limit of 2147483647.
    const Case cases[] = {
        {"leadership", leadership, 100, true},
        {"leadership", leadership, 0, true},
        {"leadership", leadership, 101, false},
        {"leadership", leadership, -1, false},
        {"steadiness", steadiness, 100, true},
        {"steadiness", steadiness, 12800, false}, // 5 x (200 - steadiness) overflowed in the division's think
        {"steadiness", steadiness, -1, false},
        {"tenacity", tenacity, 2109952, false},
        {"table A level", levelA, 1000000, true},
        {"table A level", levelA, -1, false},
        {"table B level", levelB, 2147483000, false}, // times 0.85..1.05 for each sub-commander
    };
    for (const Case& c : cases)
    {
        Filled f;
        // Only the second person is altered, so the list starts with a valid one, and a refusal
        // must leave that one out of the target too.
        c.set(f.second, c.nValue);
        // Writing accepts figures outside the ranges; the refusal comes from reading.
        const std::vector<uint8_t> bytes = Bytes(f.info);
        CArmyInfo target;
        target.m_nMorale = 1234;
        (void)WLIB_TakeReadFailure();
        EXPECT_EQ(ReadBytes(target, bytes), c.bReads) << c.pszFigure << " " << c.nValue;
        // The reason was also taken just before the read, so an older failure cannot be mistaken
        // for this one.
        const std::string strReason = WLIB_TakeReadFailure();
        if (c.bReads)
        {
            EXPECT_EQ(target.m_Persons.GetCount(), 2);
            target.ClearPersons();
            continue;
        }
        EXPECT_NE(strReason.find("person 42 has " + std::string(c.pszFigure) + " " + std::to_string(c.nValue)),
                  std::string::npos)
            << strReason;
        EXPECT_EQ(target.m_nVersion, 0);
        EXPECT_EQ(target.m_nMorale, 1234);
        EXPECT_EQ(target.m_Persons.GetCount(), 0);
    }
}

// The facing is normalised as it is read: 9.8e35 degrees is 144 (it was written as 360 and read
// back as 0 before).
TEST(ArmyInfoTest, TheFacingIsReadIntoTheTurn)
{
    // Adding 360 to -0.000001 rounds to 360.0 in a float, which must still become 0. Likewise
    // -90.00001 gives exactly 270, as floats near there are about 0.00003 apart.
    for (const auto& [fWritten, fRead] : {std::pair{9.8e35f, 144.0f}, std::pair{-90.00001f, 270.0f},
                                          std::pair{-0.000001f, 0.0f}, std::pair{360.0f, 0.0f}})
    {
        Filled f;
        // The angle starts at byte 24: 4 for the record's version, 16 for the four values and 4
        // for the facing's version.
        std::vector<uint8_t> bytes = Bytes(f.info);
        // The facing record follows the version and four int32 values: int32 version 2, float32 angle.
        std::memcpy(&bytes[24], &fWritten, sizeof fWritten);
        CArmyInfo target;
        ASSERT_TRUE(ReadBytes(target, bytes)) << fWritten;
        EXPECT_EQ(target.m_Facing.GetDegrees(), fRead) << fWritten;
        const std::vector<uint8_t> again = Bytes(target);
        CArmyInfo second;
        ASSERT_TRUE(ReadBytes(second, again));
        // Once normalised, the angle must survive another write and read without changing a byte.
        EXPECT_EQ(Bytes(second), again);
        second.ClearPersons();
        target.ClearPersons();
    }
}
