// The person record: defaults, version 49 round trip, the older versions built field by field from
// their version table, unknown versions and damaged records.
#include "people/IdValuePair.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"
#include "people/Reward.h"
#include "people/Table.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// A person whose every stored member holds a distinct value.
void FillSample(CPerson& p)
{
    // The numbers start at 1000 and rise by one, so no two fields filled this way are equal and
    // two swapped fields show up in a comparison. Tests compare with the sample itself, not with
    // these numbers, so lines may be moved or added; values a test does spell out are given as
    // literals.
    int32_t n = 1000;
    auto next = [&n]() { return n++; };
    p.m_strSpareText7.Assign("spare seven");
    p.m_nCauseOfDeath = next();
    p.m_HistoryIds.PushBack(7);
    p.m_HistoryIds.PushBack(9);
    p.m_nStatus = next();
    p.m_strSpareText6.Assign("spare six");
    p.m_nPhilosophyIndex = next();
    p.m_nAmbition = next();
    p.m_nTemperament = next();
    p.m_nSusceptibility = next();
    p.m_nHonour = next();
    p.m_nResolve = next();
    p.m_nCheer = next();
    PERSON_CopyText(p.m_szSpareText4, "spare four");
    p.m_bSpareFlag11 = 1;
    p.m_nCivilization = 6;
    p.m_bRare = 1;
    p.m_nYearOfCreation = next();
    p.m_nCreationMarker = next();
    // The per cent sign, like the "%s" in the other name below, would be altered if a stored text
    // were ever used as a format string.
    PERSON_CopyText(p.m_szDescription, "A 100% reliable general");
    p.m_nBehaviourType = 9;
    for (int32_t& v : p.m_nBehaviourCode)
        v = next();
    PERSON_CopyText(p.m_szSpareText5, "spare five");
    for (int32_t& v : p.m_nDrawnValue)
        v = next();
    p.m_nSatisfaction = next();
    p.m_nLoyalty = next();
    p.m_nSpareValue6 = next();
    p.m_nAchievement = next();
    p.m_nPopularity = next();
    for (int32_t& v : p.m_nSpareValues12To24)
        v = next();
    for (int32_t& v : p.m_nSpareValues25To29)
        v = next();
    p.m_nRegionId = 44;
    p.m_nNameListCulture = 6;
    p.m_MarriageDate = CDate(-210, 4);
    p.m_StoredIdList.PushBack(3);
    p.m_StoredIdList.PushBack(-4);
    p.m_nWorldArmyId = next();
    p.m_nSecondaryTroopCount = next();
    p.m_nSpareValue9 = next();
    // Neighbouring flags differ, 0, 1, 0 and so on, so reading from a wrong byte of a group is
    // noticed.
    for (int i = 0; i < 9; ++i)
        p.m_bSpareFlags1To9[i] = static_cast<uint8_t>(i % 2);
    p.m_bSpareFlag10 = 1;
    p.m_nSelectionFlags = next();
    p.m_nSpareValue10 = next();
    p.m_nSpareValue11 = next();
    p.GetMemory().m_grudges.PushBack(12);
    p.GetMemory().m_nComplaintFlags = 0x80;
    p.GetReward().SetAward(1, 3);
    p.StoreSoldierCount(next());
    // The four tables share one layout and could be exchanged without a read error. Levels 11 to
    // 14 tell them apart.
    p.GetSavedTableA().m_nLevel = 11;
    p.GetSavedTableB().m_nLevel = 12;
    p.GetTableA().m_nLevel = 13;
    p.GetTableB().m_nLevel = 14;
    PERSON_CopyText(p.m_szPortraitFile, "images\\cmn\\portraits\\china\\male\\serious\\a.bmp");
    PERSON_CopyText(p.m_szFamilyName, "Wang");
    PERSON_CopyText(p.m_szPersonalName, "Li");
    PERSON_CopyText(p.m_szKnownAsName, "Wang Li");
    PERSON_CopyText(p.m_szOtherName, "other%sname");
    PERSON_CopyText(p.m_szFullName, "Wang Li");
    PERSON_CopyText(p.m_szSpareText1, "one");
    PERSON_CopyText(p.m_szSpareText2, "two");
    PERSON_CopyText(p.m_szSpareText3, "three");
    p.m_strShortName.Assign("Wang Li");
    p.m_nId = next();
    p.m_nMale = 0;
    p.m_nBirthYear = -250;
    p.m_nDrawn0To3 = 2;
    p.m_nDeathYear = next();
    p.m_nDrawn65First = next();
    p.m_nDrawn65Second = next();
    // Nonstandard on purpose: a fresh person is alive, so a flag that was not read would show. The
    // sex just above departs from its default for the same reason.
    p.SetAliveFlag(0);
    // A negative value checks that the single stored byte comes back signed: -7 is written as 249
    // and has to be read as -7.
    p.SetLeadership(static_cast<int8_t>(-7));
    p.StoreUnitType(4);
    p.m_nSuperiorId = next();
    p.m_nGrade = next();
    p.SetJob(PERSON_JOB_GOVERNOR);
    p.m_nResolveDerived = next();
    p.m_nSpareValue2 = next();
    p.m_nSpareValue3 = next();
    p.m_nSpareValue4 = next();
    p.m_nBattleBehaviourFlags = next();
    p.SetCombatSkill(next());
    p.m_nSkill2 = next();
    p.m_nSkill3 = next();
    p.m_nSkill4 = next();
    p.m_nPoliticalSkill = next();
    p.m_nSkill5 = next();
    p.SetNavalSkill(next());
    p.m_nNavalSkill2 = next();
    p.m_nDrawn50To70 = next();
    p.m_nSpareValue5 = next();
    p.m_fTemperamentFactor = 0.37f;
    p.m_nSpareValue7 = next();
    p.m_nFatherId = next();
    p.m_nMotherId = next();
    p.m_nSpouseId = next();
    p.m_nFavouredPersonId = next();
    p.m_nSpareValue1 = next();
    p.m_nHomeCityId = next();
    p.SetBaseCityId(next());
    p.m_nSpareValue8 = next();
    p.m_nNationId = next();
    p.m_nPreferenceFlags = next();
    p.m_nBehaviourFlags = next();
    p.m_nPhilosophyFlag = 512;
    p.m_nPreferenceFlagsCopy = next();
    p.m_bSpouseRequest = 1;
    p.m_nTravelDestinationId = next();
    p.m_JoinDate = CDate(-220, 7);
    p.GetIdValueList().Append(CIdValuePair{});
    // Letters outside ASCII, which the narrow short name beside it could not hold, so the two
    // texts cannot stand in for each other.
    p.m_strWideShortName.Assign(u"Wáng Lǐ");
}

// Lets each nested record write itself. BuildPerson therefore checks where such a record stands
// within the person, but not its inner layout.
template <class R> rt::Bytes Nested(R& record)
{
    return rt::WriteToBytes(record);
}

// The record of a version, field by field from the version table, with the sample's values.
// bWriterGroups: the spare flag groups as the writer fills them; otherwise their three ignored bytes
// hold 0xee.
rt::Bytes BuildPerson(CPerson& p, int v, bool bWriterGroups = false)
{
    rt::ByteBuilder b;
    // The version comes first in the record, and the conditions below follow from it. A field
    // placed in another order here no longer describes files that already exist.
    b.I32(v).I32(p.m_nId).I32(p.m_nNationId).I32(p.m_nSpareValue1).I32(p.m_nHomeCityId).I32(p.m_nPreferenceFlags);
    b.Str(p.m_szFamilyName.c_str()).Str(p.m_szPersonalName.c_str()).Str(p.m_szKnownAsName.c_str()).Str(p.m_szOtherName.c_str()).Str(p.m_szFullName.c_str());
    b.Str(p.m_szSpareText1.c_str()).Str(p.m_szSpareText2.c_str()).Str(p.m_szSpareText3.c_str());
    b.U8(0).U8(0).U8(0).U8(0);
    b.I32(p.m_nGrade).I32(p.GetJob()).I32(p.m_nDrawn65Second).I32(p.m_nDrawn65First).I32(p.GetSoldierCount());
    // Leadership takes one byte; the cast keeps its bit pattern when the value is negative.
    b.I32(p.m_nSecondaryTroopCount).I32(0).I32(p.GetUnitType()).U8(static_cast<uint8_t>(p.GetLeadership()));
    b.I32(p.m_nBirthYear).I32(p.m_nMale).U8(p.GetAliveFlag());
    // Up to version 41 a byte follows the alive flag that the reader must pass over. Here and in
    // the other dropped fields the filler is not zero, so that taking it for a real field shows
    // up.
    if (v <= 41)
        b.U8(0x5a);
    b.I32(p.m_nSuperiorId).I32(p.m_nFatherId).I32(p.m_nMotherId).I32(p.m_nResolveDerived);
    b.I32(p.m_nSpareValue2).I32(p.m_nSpareValue3).I32(p.m_nSpareValue4).I32(p.m_nSkill2).I32(p.m_nDrawn50To70);
    b.F32(p.m_fTemperamentFactor).I32(p.m_nSpareValue5).I32(p.m_nBattleBehaviourFlags);
    b.I32(p.m_nPreferenceFlagsCopy).I32(p.m_nDeathYear);
    // Integers that records up to version 45 hold before the stored ids. They have no member to go
    // to, and the reader has to skip exactly this many bytes to find the ids.
    if (v <= 45)
        b.I32s({1, 2, 77, 78});
    b.Raw(Nested(p.m_StoredIdList));
    b.Raw(Nested(p.GetTableB()));
    // What the writer puts after the ninth flag when a group reaches past the end of the flags.
    const uint8_t tail[3] = {49, 0, 0};
    for (int i = 0; i < 9; ++i)
    {
        b.U8(p.m_bSpareFlags1To9[i]);
        // Each group is a flag and the three bytes that follow it. For i = 7 these are flag 9,
        // then tail[0] and tail[1], so with flags 1 to 9 the group reads 8, 9, 49, 0. Only the
        // first byte of a group carries information for the reader.
        for (int j = 1; j < 4; ++j)
            b.U8(!bWriterGroups ? 0xee : (i + j < 9 ? p.m_bSpareFlags1To9[i + j] : tail[i + j - 9]));
    }
    b.U8(p.m_bSpareFlag10);
    b.Raw(Nested(p.GetTableA())).Raw(Nested(p.GetSavedTableB())).Raw(Nested(p.GetSavedTableA()));
    b.Raw(Nested(p.GetReward()));
    b.I32(0).U8(p.m_bSpareFlag11).I32(p.GetBaseCityId()).I32(p.m_nCivilization).U8(p.m_bRare);
    b.Str(p.m_szPortraitFile.c_str()).I32(p.m_nSpouseId).I32(p.m_nYearOfCreation).I32(p.m_nCreationMarker);
    b.I32(p.m_nDrawn0To3).Str(p.m_szDescription.c_str()).I32(p.m_nBehaviourType);
    b.I32(p.m_nAmbition).I32(p.m_nTemperament).I32(p.m_nSusceptibility).I32(p.m_nHonour).I32(p.m_nResolve);
    b.I32(p.m_nCheer).Str(p.m_szSpareText4.c_str());
    for (int32_t n : p.m_nDrawnValue)
        b.I32(n);
    b.I32(p.m_nSatisfaction).I32(p.m_nLoyalty).I32(p.m_nSpareValue6).I32(p.m_nPopularity);
    for (int32_t n : p.m_nSpareValues12To24)
        b.I32(n);
    b.I32(p.GetCombatSkill()).I32(p.m_nSkill3).I32(p.m_nSkill4).I32(p.m_nPoliticalSkill).I32(p.m_nSkill5);
    b.I32(p.GetNavalSkill()).I32(p.m_nNavalSkill2).I32(p.m_nSpareValue7);
    // Present only in versions 27 and 28.
    if (v <= 28)
        b.I32(0x11111111);
    b.I32(p.m_nBehaviourFlags).I32(p.m_nRegionId);
    for (int32_t n : p.m_nSpareValues25To29)
        b.I32(n);
    // Sits directly before the philosophy index, so a wrong limit here puts that field and
    // everything after it four bytes out of place.
    if (v <= 46)
        b.I32(0x22222222);
    b.I32(p.m_nPhilosophyIndex).I32(p.m_nAchievement);
    // This field grew from four bytes to eight in version 39. The behaviour codes that follow are
    // the first to go wrong if the reader takes the wrong width.
    if (v <= 38)
        b.I32(0x33333333);
    else
        b.F64(0.0);
    for (int32_t n : p.m_nBehaviourCode)
        b.I32(n);
    b.Str(p.m_szSpareText5.c_str()).Str(p.m_strSpareText6.GetString());
    b.I32(p.m_nPhilosophyFlag).I32(p.m_nSelectionFlags).I32(p.m_nNameListCulture);
    // From here on fields were added at the end, each with the first version that has it. The
    // order of these conditions is the order in the file, so a field for a newer version goes
    // last.
    if (v >= 28)
        b.Str(p.GetNarrowShortName());
    // Held by versions 30 to 34 only, so it needs a limit at both ends.
    if (v >= 30 && v <= 34)
        b.I32(0x44444444);
    if (v >= 30)
        b.I32(p.m_nTravelDestinationId);
    // Three cases: nothing up to version 30, one byte in version 31, and four bytes from 32 on.
    // The byte is 5 so that a reader storing it as the status is caught.
    if (v >= 32)
        b.I32(p.m_nStatus);
    else if (v == 31)
        b.U8(5);
    if (v >= 33)
        b.I32(p.m_nSpareValue8);
    if (v >= 34)
        b.Raw(Nested(p.m_HistoryIds));
    if (v >= 36)
        b.I32(p.m_nFavouredPersonId).I32(p.m_nSpareValue9);
    if (v >= 37)
        b.Raw(Nested(p.GetMemory())).I32(p.m_nSpareValue10).I32(p.m_nSpareValue11);
    if (v >= 38)
        b.Raw(Nested(p.m_JoinDate));
    if (v >= 40)
        b.Raw(Nested(p.m_MarriageDate));
    // This list's Write takes a flag besides the file, so it goes through WriteWith and not
    // through Nested.
    if (v >= 41)
        b.Raw(rt::WriteWith([&](CMyFile& f) { return p.GetIdValueList().Write(f, true); }));
    if (v >= 43)
        b.Wide(p.m_strWideShortName.GetStdString());
    if (v >= 44)
        b.I32(p.m_nWorldArmyId);
    if (v >= 45)
        b.I32(p.m_nCauseOfDeath);
    if (v >= 48)
        b.Str(p.m_strSpareText7.GetString());
    if (v >= 49)
        b.U8(p.m_bSpouseRequest);
    return b.Get();
}

// Members every version holds (fields 1 to 118).
void ExpectCommonFields(const CPerson& r, const CPerson& s)
{
    EXPECT_EQ(r.m_nId, s.m_nId);
    EXPECT_EQ(r.m_nNationId, s.m_nNationId);
    EXPECT_STREQ(r.m_szFamilyName, s.m_szFamilyName);
    EXPECT_STREQ(r.m_szOtherName, s.m_szOtherName);
    EXPECT_STREQ(r.m_szSpareText3, s.m_szSpareText3);
    EXPECT_EQ(r.GetLeadership(), s.GetLeadership());
    EXPECT_EQ(r.GetAliveFlag(), s.GetAliveFlag());
    EXPECT_EQ(r.m_nSuperiorId, s.m_nSuperiorId);
    EXPECT_EQ(r.m_nDeathYear, s.m_nDeathYear);
    // Both conditions in one expression: the last element is asked for only when the list has the
    // expected two.
    EXPECT_TRUE(r.m_StoredIdList.GetCount() == 2 && r.m_StoredIdList.GetLast() == -4);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(r.m_bSpareFlags1To9[i], s.m_bSpareFlags1To9[i]) << "spare flag " << i + 1;
    EXPECT_EQ(r.m_bSpareFlag10, s.m_bSpareFlag10);
    // Spelled out as numbers, so that a mistake in the sample cannot hide one in the record.
    EXPECT_EQ(r.GetTableB().m_nLevel, 14);
    EXPECT_EQ(r.GetSavedTableA().m_nLevel, 11);
    EXPECT_EQ(r.GetReward().GetAward(1), 3);
    EXPECT_STREQ(r.m_szPortraitFile, s.m_szPortraitFile);
    EXPECT_STREQ(r.m_szDescription, s.m_szDescription);
    EXPECT_EQ(r.m_nCheer, s.m_nCheer);
    EXPECT_EQ(r.m_nPopularity, s.m_nPopularity);
    // The last of thirteen values. If the array had been read short or shifted, the error would be
    // visible here, and the fields after it would be wrong too.
    EXPECT_EQ(r.m_nSpareValues12To24[12], s.m_nSpareValues12To24[12]);
    EXPECT_EQ(r.m_nSpareValue7, s.m_nSpareValue7);
    EXPECT_EQ(r.m_nBehaviourFlags, s.m_nBehaviourFlags);
    EXPECT_EQ(r.m_nSpareValues25To29[4], s.m_nSpareValues25To29[4]);
    // This and the next field lie behind the integer that versions up to 46 carry, so they show
    // whether it was skipped.
    EXPECT_EQ(r.m_nPhilosophyIndex, s.m_nPhilosophyIndex);
    EXPECT_EQ(r.m_nAchievement, s.m_nAchievement);
    // The codes come after the field whose width changed with version 39, and so prove that the
    // right width was taken.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.m_nBehaviourCode[i], s.m_nBehaviourCode[i]);
    EXPECT_STREQ(r.m_strSpareText6.GetString(), s.m_strSpareText6.GetString());
    EXPECT_EQ(r.m_nNameListCulture, s.m_nNameListCulture);
}

// One person for all tests of this file, filled on the first call and deliberately not deleted.
// The reference is not const, but a test must not change the person, since those that run later
// compare against the same object.
CPerson& Sample()
{
    static CPerson* p = [] {
        auto* q = new CPerson(true);
        FillSample(*q);
        return q;
    }();
    return *p;
}
} // namespace

TEST(PersonRecord, FullResetDefaults)
{
    // The argument true gives every member its default. Other tests compare against such a person
    // for fields an old version lacks.
    const CPerson p(true);
    EXPECT_EQ(p.GetJob(), PERSON_JOB_OFFICER);
    EXPECT_TRUE(p.IsMale());
    EXPECT_TRUE(p.IsAlive());
    EXPECT_EQ(p.GetSoldierCount(), 1);
    EXPECT_EQ(p.m_nPopularity, 75);
    EXPECT_EQ(p.m_nLoyalty, 75);
    EXPECT_EQ(p.m_nSatisfaction, 75);
    for (int32_t t : {p.m_nAmbition, p.m_nTemperament, p.m_nSusceptibility, p.m_nHonour, p.m_nResolve, p.m_nCheer})
        EXPECT_EQ(t, 50);
    // The braces turn the one-byte leadership into an int32_t, because the values of such a list
    // must all have the same type.
    for (int32_t s : {int32_t{p.GetLeadership()}, p.GetCombatSkill(), p.m_nSkill2, p.m_nSkill3, p.m_nSkill4,
                      p.m_nPoliticalSkill, p.GetNavalSkill()})
        EXPECT_EQ(s, 45);
    EXPECT_EQ(p.m_nSkill5, 0);
    EXPECT_EQ(p.m_nBirthYear, -70);
    EXPECT_EQ(p.m_nGrade, 500);
    EXPECT_EQ(p.m_nSpareValues25To29[0], -1);
    EXPECT_EQ(p.m_fTemperamentFactor, 1.0f);
    // The memory refers back to the person that holds it, so the owner must be this object's own
    // address.
    EXPECT_EQ(p.GetMemory().GetOwner(), &p);
    EXPECT_EQ(p.GetBaseCityId(), -1);
    EXPECT_EQ(p.GetCampaign(), nullptr);
}

TEST(PersonRecord, Version49RoundTripsByteForByte)
{
    const rt::Bytes bytes = rt::ExpectRoundTrip(Sample());
    // A round trip alone would also pass if writer and reader shared the same mistake. Comparing
    // with the record built by hand pins the layout itself; the groups are requested as the writer
    // fills them, since every byte has to match.
    EXPECT_EQ(bytes, BuildPerson(Sample(), 49, true)) << "the writer's layout differs from the version table";

    CPerson r(false);
    ASSERT_TRUE(rt::ReadFromBytes(r, bytes));
    ExpectCommonFields(r, Sample());
    EXPECT_STREQ(r.GetNarrowShortName(), "Wang Li");
    EXPECT_EQ(r.m_nStatus, Sample().m_nStatus);
    // From here on come the fields that later versions added, which the common checks leave out.
    EXPECT_EQ(r.m_HistoryIds.GetCount(), 2);
    EXPECT_EQ(r.GetMemory().m_nComplaintFlags, 0x80);
    EXPECT_EQ(r.m_JoinDate, CDate(-220, 7));
    EXPECT_EQ(r.m_MarriageDate, CDate(-210, 4));
    EXPECT_EQ(r.GetIdValueList().GetCount(), 1);
    EXPECT_EQ(r.m_strWideShortName.GetStdString(), u"Wáng Lǐ");
    EXPECT_EQ(r.m_nCauseOfDeath, Sample().m_nCauseOfDeath);
    EXPECT_STREQ(r.m_strSpareText7.GetString(), "spare seven");
    EXPECT_EQ(r.m_bSpouseRequest, 1);
    EXPECT_STREQ(r.m_szOtherName, "other%sname");
    EXPECT_STREQ(r.m_szDescription, "A 100% reliable general");
}

TEST(PersonRecord, SpareFlagGroupsCarryTheFollowingFlags)
{
    CPerson p(true);
    for (int i = 0; i < 9; ++i)
        p.m_bSpareFlags1To9[i] = static_cast<uint8_t>(i + 1);
    const rt::Bytes bytes = rt::WriteToBytes(p);
    const rt::Bytes tables = rt::WriteToBytes(p.GetTableB());
    const rt::Bytes ids = rt::WriteToBytes(p.m_StoredIdList);
    // The groups follow the death year, the stored id list and table B.
    const rt::Bytes head = BuildPerson(p, 49, true);
    // Fatal, because the search below relies on the record having the known layout.
    ASSERT_EQ(bytes, head);
    size_t pos = 0;
    // Locate the groups: they sit right after table B, whose bytes end just before them.
    const std::string all(bytes.begin(), bytes.end());
    // The id list and table B follow each other directly in the record. Searching for both
    // together makes it less likely that the same bytes turn up earlier by chance.
    const std::string needle = std::string(ids.begin(), ids.end()) + std::string(tables.begin(), tables.end());
    pos = all.find(needle);
    ASSERT_NE(pos, std::string::npos);
    pos += needle.size();
    // Nine groups of four. The first is 1, 2, 3, 4 and the next starts one flag later with 2, 3,
    // 4, 5; from the seventh on the groups run past flag 9 into 49, 0, 0.
    const uint8_t expected[36] = {1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6, 4, 5, 6, 7, 5, 6,
                                  7, 8, 6, 7, 8, 9, 7, 8, 9, 49, 8, 9, 49, 0, 9, 49, 0, 0};
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(bytes[pos + static_cast<size_t>(i)], expected[i]) << "byte " << i;
}

TEST(PersonRecord, OlderVersionsReadAsTheirTableSays)
{
    CPerson& s = Sample();
    // A fresh person: where an old version has no such field, the person read must hold the value
    // found here.
    const CPerson d(true);
    std::vector<rt::VersionCase<CPerson>> cases;
    // The oldest version that is read. It ends after the list culture, so even the narrow short
    // name has to come out empty.
    cases.push_back({"Version27", BuildPerson(s, 27), [&](const CPerson& r) {
                         ExpectCommonFields(r, s);
                         EXPECT_STREQ(r.GetNarrowShortName(), "");
                         EXPECT_TRUE(r.m_strWideShortName.IsEmpty());
                         EXPECT_EQ(r.m_nTravelDestinationId, d.m_nTravelDestinationId);
                         EXPECT_EQ(r.m_nStatus, d.m_nStatus);
                         EXPECT_EQ(r.m_HistoryIds.GetCount(), 0);
                         EXPECT_EQ(r.m_nFavouredPersonId, d.m_nFavouredPersonId);
                         EXPECT_EQ(r.GetMemory().m_nComplaintFlags, 0);
                         EXPECT_EQ(r.m_JoinDate, CDate());
                         EXPECT_EQ(r.m_nWorldArmyId, d.m_nWorldArmyId);
                         EXPECT_EQ(r.m_nCauseOfDeath, d.m_nCauseOfDeath);
                         EXPECT_EQ(r.m_bSpouseRequest, 0);
                     }});
    // The short name and the travel destination are present here, but spare value 8 first appears
    // in version 33 and keeps its default.
    cases.push_back({"Version31", BuildPerson(s, 31), [&](const CPerson& r) {
                         ExpectCommonFields(r, s);
                         EXPECT_STREQ(r.GetNarrowShortName(), "Wang Li");
                         EXPECT_EQ(r.m_nTravelDestinationId, s.m_nTravelDestinationId);
                         EXPECT_EQ(r.m_nStatus, 0) << "the status byte of version 31 does not reach the status";
                         EXPECT_EQ(r.m_nSpareValue8, d.m_nSpareValue8);
                     }});
    // The join date has just been added, while the marriage date of version 40 and the value list
    // of version 41 are still absent.
    cases.push_back({"Version38", BuildPerson(s, 38), [&](const CPerson& r) {
                         ExpectCommonFields(r, s); // behaviour codes follow a 4-byte field 109
                         EXPECT_EQ(r.m_nStatus, s.m_nStatus);
                         EXPECT_EQ(r.m_HistoryIds.GetCount(), 2);
                         EXPECT_EQ(r.GetMemory().m_nComplaintFlags, 0x80);
                         EXPECT_EQ(r.m_JoinDate, CDate(-220, 7));
                         EXPECT_EQ(r.m_MarriageDate, CDate());
                         EXPECT_EQ(r.GetIdValueList().GetCount(), 0);
                     }});
    // The last version with the extra byte. The wide short name starts with version 43 and must be
    // empty.
    cases.push_back({"Version41", BuildPerson(s, 41), [&](const CPerson& r) {
                         ExpectCommonFields(r, s); // with the ignored byte after the alive flag
                         EXPECT_EQ(r.m_MarriageDate, CDate(-210, 4));
                         EXPECT_EQ(r.GetIdValueList().GetCount(), 1);
                         EXPECT_TRUE(r.m_strWideShortName.IsEmpty());
                     }});
    // The cause of death is the newest field here; the seventh spare text does not come before
    // version 48.
    cases.push_back({"Version45", BuildPerson(s, 45), [&](const CPerson& r) {
                         ExpectCommonFields(r, s); // with the ignored integer list
                         EXPECT_EQ(r.m_strWideShortName.GetStdString(), u"Wáng Lǐ");
                         EXPECT_EQ(r.m_nWorldArmyId, s.m_nWorldArmyId);
                         EXPECT_EQ(r.m_nCauseOfDeath, s.m_nCauseOfDeath);
                         EXPECT_STREQ(r.m_strSpareText7.GetString(), "");
                     }});
    cases.push_back({"Version46", BuildPerson(s, 46), [&](const CPerson& r) {
                         ExpectCommonFields(r, s); // with the ignored field before the philosophy index
                         EXPECT_EQ(r.m_nCauseOfDeath, s.m_nCauseOfDeath);
                         EXPECT_STREQ(r.m_strSpareText7.GetString(), "");
                         EXPECT_EQ(r.m_bSpouseRequest, 0);
                     }});
    // Runs the cases while the sample and the defaults, which the checks hold by reference, still
    // exist.
    rt::ExpectVersionCases(cases);
}

TEST(PersonRecord, EveryVersionFrom27To49Reads)
{
    // Covers the versions between the chosen cases, so that a limit wrong by one is found as well.
    // When PERSON_VERSION goes up, BuildPerson needs the new version's fields or this loop fails.
    for (int v = PERSON_OLDEST_VERSION; v <= PERSON_VERSION; ++v)
    {
        SCOPED_TRACE("Version" + std::to_string(v));
        CPerson r(false);
        const rt::Bytes bytes = BuildPerson(Sample(), v);
        ASSERT_TRUE(rt::ReadFromBytes(r, bytes));
        ExpectCommonFields(r, Sample());
    }
}

TEST(PersonRecord, UnknownVersionsFailAfterTheVersionOnly)
{
    for (int v : {26, 50, 0, -1})
    {
        SCOPED_TRACE("Version" + std::to_string(v));
        rt::Bytes bytes = BuildPerson(Sample(), 49);
        // The version is the first four bytes, lowest byte first: 26 becomes 1a 00 00 00, and -1
        // becomes four times ff. The rest of the record stays a valid one, so only the version can
        // cause the failure.
        bytes[0] = static_cast<uint8_t>(v);
        bytes[1] = bytes[2] = bytes[3] = v < 0 ? 0xff : 0;
        CPerson r(false);
        r.m_strShortName.Assign("Before");
        r.m_nId = 5;
        EXPECT_FALSE(rt::ReadFromBytes(r, bytes));
        // A failed read is not entirely without effect: the short name is emptied, while the id
        // and the other fields read after the version are not reached and keep their values.
        EXPECT_STREQ(r.GetNarrowShortName(), "");
        EXPECT_EQ(r.m_nId, 5);
    }
}

TEST(PersonRecord, EveryTruncationOfVersion49Fails)
{
    // A record cut off at any length must be reported as a failure, also where the cut falls
    // between two fields and no single value is broken.
    rt::ExpectEveryTruncationFails<CPerson>(BuildPerson(Sample(), 49));
}

TEST(PersonRecord, TextsKeepAtMost256Characters)
{
    CPerson p(true);
    const std::string longest(256, 'x');
    // 259 characters go in and the first 256 stay; the limit applies when the text is set, before
    // any file is involved.
    PERSON_CopyText(p.m_szFamilyName, (longest + "yyy").c_str());
    EXPECT_EQ(std::string(p.m_szFamilyName), longest);
    CPerson r(false);
    ASSERT_TRUE(rt::ReadFromBytes(r, rt::WriteToBytes(p)));
    EXPECT_EQ(std::string(r.m_szFamilyName), longest);

}

TEST(PersonRecord, LongerTextsAreCutTo256Characters)
{
    // A stored family name of 300 characters: the first 256 are kept, the rest is skipped, and the
    // record reads on as written.
    CPerson p(true);
    const std::string longest(256, 'x');
    PERSON_CopyText(p.m_szFamilyName, longest.c_str());
    // A text stored after the family name. It comes out right only if the reader has found the
    // true end of the longer one.
    p.SetFullName("Full");
    rt::Bytes bytes = BuildPerson(p, 49);
    const std::string all(bytes.begin(), bytes.end());
    // The family name is the only text with such a run, so the first match is its beginning.
    const size_t pos = all.find(longest);
    ASSERT_NE(pos, std::string::npos);
    // 256 and 44 make the 300 characters. Nothing else in the record has to be adjusted, because a
    // text is ended by its terminator and has no length in front.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(pos + longest.size()), 44, 'z');
    CPerson r(false);
    ASSERT_TRUE(rt::ReadFromBytes(r, bytes));
    EXPECT_EQ(std::string(r.m_szFamilyName), longest);
    EXPECT_STREQ(r.m_szFullName, "Full");
    // Writing both again compares all fields at once: apart from the part cut off, nothing was
    // lost or moved.
    EXPECT_EQ(rt::WriteToBytes(r), rt::WriteToBytes(p));

    // The writer writes at most 256 characters of a text, so what it writes reads back whole.
    CPerson q(true);
    // This string type accepts the 300 characters as they are, unlike the text members filled with
    // PERSON_CopyText, so here it falls to the writer to cut.
    q.m_strSpareText6.Assign(std::string(300, 'y').c_str());
    CPerson cut(true);
    cut.m_strSpareText6.Assign(std::string(256, 'y').c_str());
    const rt::Bytes written = rt::WriteToBytes(q);
    // The record is the same, byte for byte, as that of a person who had only 256 characters to
    // begin with.
    EXPECT_EQ(written, rt::WriteToBytes(cut));
    CPerson back(false);
    ASSERT_TRUE(rt::ReadFromBytes(back, written));
    EXPECT_EQ(std::string(back.m_strSpareText6.GetString()), std::string(256, 'y'));
    EXPECT_EQ(rt::WriteToBytes(back), written);
}

TEST(PersonRecord, NamesWithPerCentSignsStayUnchanged)
{
    CPerson p(true);
    // Each of these has a meaning to the printf functions, and "%n" would even write to memory. As
    // plain text they must pass through unchanged; "%%" would shrink to a single sign if it were
    // formatted even once.
    p.SetFamilyName("50%d %s %n");
    p.SetFullName("%%");
    CPerson r(false);
    ASSERT_TRUE(rt::ReadFromBytes(r, rt::ExpectRoundTrip(p)));
    EXPECT_STREQ(r.m_szFamilyName, "50%d %s %n");
    EXPECT_STREQ(r.m_szFullName, "%%");
}

TEST(PersonListRecord, Version50PersonFailsTheListRead)
{
    CPersonList list;
    CPerson a(true);
    list.AddTail(&a);
    // Written as a valid list first, so that the single byte changed below is the only thing wrong
    // with it.
    rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) { return list.Write(f, false); });
    // Eight bytes of the list's own come before the first person. Changing the lowest byte of the
    // version turns 49 into 50, one above what is read.
    bytes[8] = 50; // the first person's version
    CPersonList read;
    EXPECT_FALSE(rt::ReadWith(bytes, [&](CMyFile& f) { return read.Read(f, false); }));
    // The failure of one person is passed on to the whole list, and no half-read person is left in
    // it.
    EXPECT_EQ(read.GetCount(), 0);
}
