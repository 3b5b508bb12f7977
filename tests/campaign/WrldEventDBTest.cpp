// The world event database: its records and their older versions, the catalogues, the lists, the
// whole database, tag substitution and pending occurrences.
#include "campaign/CampaignShell.h"
#include "campaign/EventData.h"
#include "campaign/EventDataList.h"
#include "campaign/WrldEventDB.h"
#include "support/RecordTest.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds a record in which every stored part has a value. Flags are named by their numbers, which
// start at 1, and those not listed keep the state the constructor gave them.
CActionFnInfo MakeInfo(int32_t nId, const char* pszName, std::initializer_list<int> flags)
{
    CActionFnInfo info;
    info.m_nId = nId;
    // The second id differs from the first, so a reader or writer that mixed up the two would fail
    // the comparison.
    info.m_nSecondId = nId + 100;
    info.m_strName.Assign(pszName);
    info.m_strDescription.Assign("what it does");
    for (int n : flags)
        info.SetFlag(n, true);
    return info;
}

// Returns a new event that the caller must either hand to a list, as FillDatabase does, or delete
// itself, as the round-trip tests do.
CWrldEvent* MakeEvent(int32_t nId)
{
    auto* pEvent = new CWrldEvent;
    pEvent->m_nId = nId;
    pEvent->m_nSubjectKind = CWrldEvent::SUBJECT_CITY;
    pEvent->m_strText1.Assign("plague");
    pEvent->m_anConditionIds[0] = 3;
    pEvent->m_anMandatoryActionIds[0] = 7;
    // The choice count matches the two option rows filled below. A row has room for three action
    // ids, and -1 marks a free place.
    pEvent->m_nChoiceCount = 2;
    pEvent->m_anOptionActionIds[0] = {1, 2, -1};
    pEvent->m_anOptionActionIds[1] = {4, -1, -1};
    // Results share the array with the option texts and start at index 3. The version 1 test finds
    // its "res2" at index 4 in the same way.
    pEvent->m_astrOptionTexts[3].Assign("result one");
    pEvent->m_anDialogKinds = {1, 2, 3, 4, 5};
    pEvent->m_astrDialogTexts[0].Assign("main");
    pEvent->m_bMainDialog = 1;
    pEvent->m_strMandatoryMessage.Assign("it happens");
    return pEvent;
}

// Gives the fields different numbers, so that a value read into the wrong field shows up.
// Ownership is as for MakeEvent.
CWrldEventTrigger* MakeTrigger(int32_t nId, int32_t nEventId)
{
    auto* pTrigger = new CWrldEventTrigger;
    pTrigger->m_nId = nId;
    pTrigger->m_nEventId = nEventId;
    pTrigger->m_strName.Assign("monthly");
    // This chance and the two values below are exact in binary, so they can be compared with ==
    // after a round trip.
    pTrigger->m_dChance = 0.25;
    // The ten parameters become 10 to 19. InitFromTriggerCopiesItsFields relies on these numbers
    // and on 21 to 24 further down.
    for (int i = 0; i < CWrldEventTrigger::PARAMETER_COUNT; ++i)
        pTrigger->m_anParameterIds[static_cast<size_t>(i)] = 10 + i;
    pTrigger->m_strText.Assign("text");
    pTrigger->m_nUseLimit = 5;
    pTrigger->m_dValue2 = 1.5;
    pTrigger->m_dValue3 = -2.5;
    pTrigger->m_nIntB = 21;
    pTrigger->m_nIntC = 22;
    pTrigger->m_nUseCount = 2;
    pTrigger->m_nIntE = 23;
    pTrigger->m_nIntF = 24;
    return pTrigger;
}

// Puts something in all four parts of the database: two events, a trigger that points to event 2,
// one action and one precondition. The lists take over the new objects, so nothing is deleted
// here.
void FillDatabase(CWrldEventDB& db)
{
    db.m_listEvents.AddTail(MakeEvent(1));
    db.m_listEvents.AddTail(MakeEvent(2));
    db.m_listEvents.m_nListNumber = 4;
    db.m_listTriggers.AddTail(MakeTrigger(1, 2));
    // The id and the name are passed beside the record, because the set also keeps its own
    // look-ups between the two. They must agree with the record's fields.
    db.m_setActions.AddEntry(7, "AddGold", MakeInfo(7, "AddGold", {1, 9, 34}));
    db.m_setActions.m_nNumber = 3;
    CPrecondFnInfo cond;
    cond.m_nId = 3;
    cond.m_strName.Assign("IsCoastal");
    cond.SetFlag(26, true);
    db.m_setPreconds.AddEntry(3, "IsCoastal", cond);
}

// ---- information records --------------------------------------------------------------------

TEST(EventFnInfo, RoundTripKeepsEveryFlagInItsPlace)
{
    // These flags sit at the edges of the stored blocks. Flags 9, 10, 25, 26, 33 and 34 come after
    // the description and the other 28 before it, so 8, 11, 24, 27 and 32 are the neighbours that
    // a wrong block limit would shift.
    CActionFnInfo info = MakeInfo(5, "Raise", {1, 8, 9, 10, 11, 24, 25, 26, 27, 32, 33, 34});
    // Texts are stored here at one byte more than their length, 6 for "Raise" and 13 for "what it
    // does", and not in the wide fixed fields of the older versions. The total is 65 bytes.
    const rt::Bytes bytes = rt::ExpectRoundTrip(info);
    // version, ids, name, 28 flags, description, 6 flags
    EXPECT_EQ(bytes.size(), 12u + 6 + 28 + 13 + 6);
    CActionFnInfo copy;
    ASSERT_TRUE(rt::ReadFromBytes(copy, bytes));
    EXPECT_TRUE(copy == info);
    // Asks for each flag by number, so the test does not rest on operator== alone and a failure
    // names the flag.
    for (int n = 1; n <= CEventFnInfo::FLAG_COUNT; ++n)
        EXPECT_EQ(copy.GetFlag(n), info.GetFlag(n)) << "flag " << n;
    rt::ExpectEveryTruncationFails<CActionFnInfo>(bytes);
}

// Bytes of a version 1 or version 2 record, written by hand because the current writer no longer
// produces them. The two differ only in the version number and in the two flags that version 2
// adds at the end.
rt::Bytes OldInfoBytes(int32_t nVersion)
{
    rt::ByteBuilder b;
    b.I32(nVersion).I32(4).I32(9).FixedStr("Old", 257);
    for (int i = 0; i < 28; ++i)
        b.U8(i == 0 ? 1 : 0); // flag 1
    b.FixedStr("described", 514);
    b.U8s({1, 0, 0, 1}); // flags 9, 10, 25, 26
    if (nVersion == 2)
        b.U8s({1, 1}); // flags 33, 34
    return b.Get();
}

TEST(EventFnInfo, OlderVersions)
{
    // The helper's bytes name no record kind, so preconditions stand in for both kinds here.
    rt::ExpectVersionCases<CPrecondFnInfo>({
        {"Version1", OldInfoBytes(1),
         [](const CPrecondFnInfo& info) {
             EXPECT_EQ(info.m_nId, 4);
             EXPECT_EQ(info.m_nSecondId, 9);
             EXPECT_EQ(info.m_strName.GetStdString(), "Old");
             EXPECT_EQ(info.m_strDescription.GetStdString(), "described");
             EXPECT_TRUE(info.GetFlag(1));
             // Flags 9 and 26 are the first and last of the four bytes 1, 0, 0, 1 after the
             // description, so the pair checks both ends of that block.
             EXPECT_TRUE(info.GetFlag(9));
             EXPECT_TRUE(info.GetFlag(26));
             // Version 1 stores nothing for flags 33 and 34, so they must come out false.
             EXPECT_FALSE(info.GetFlag(33));
             EXPECT_FALSE(info.GetFlag(34));
         }},
        {"Version2", OldInfoBytes(2),
         [](const CPrecondFnInfo& info) {
             EXPECT_TRUE(info.GetFlag(33));
             EXPECT_TRUE(info.GetFlag(34));
             // Flag 10 is the second of the four bytes, a zero between set ones. It would come out
             // true if the block were read one place off.
             EXPECT_FALSE(info.GetFlag(10));
         }},
    });
}

TEST(EventFnInfo, UnknownVersionReadsOnlyTheVersion)
{
    // The 77 stands where the id would be. It must stay unread.
    const rt::Bytes bytes = rt::ByteBuilder().I32(4).I32(77).Get();
    EXPECT_FALSE(rt::ReadWith(bytes, [](CMyFile& f) {
        CActionFnInfo info;
        const bool ok = info.Read(f);
        // The position is checked inside the callback, where the file is at hand. Four bytes is
        // the version number alone.
        EXPECT_EQ(f.GetPosition(), 4u);
        return ok;
    }));
}

TEST(LongToFnInfoMap, DuplicateKeyKeepsTheSecondRecord)
{
    // The records' own ids are 1 and 2, while both are stored under key 5. The map goes by the
    // stored key and not by the id inside the record.
    CActionFnInfo first = MakeInfo(1, "First", {});
    CActionFnInfo second = MakeInfo(2, "Second", {3});
    // Layout: version 1, a count of 2, then key and record twice. The count is the number of
    // stored pairs, so it can be higher than the number of entries that result.
    const rt::Bytes bytes = rt::ByteBuilder()
                                .I32(1)
                                .I32(2)
                                .I32(5)
                                .Raw(rt::WriteToBytes(first))
                                .I32(5)
                                .Raw(rt::WriteToBytes(second))
                                .Get();
    CLongToActionFnInfoMap map;
    ASSERT_TRUE(rt::ReadFromBytes(map, bytes));
    ASSERT_EQ(map.GetCount(), 1);
    ASSERT_NE(map.Find(5), nullptr);
    EXPECT_EQ(map.Find(5)->m_strName.GetStdString(), "Second");
    EXPECT_TRUE(map.Find(5)->GetFlag(3));
}

TEST(LongToFnInfoMap, HostileCountFails)
{
    CLongToPrecondFnInfoMap map;
    // The largest count and a negative one, neither followed by data. Both must end in a failed
    // read that leaves no entries behind.
    EXPECT_FALSE(rt::ReadFromBytes(map, rt::ByteBuilder().I32(1).I32(0x7fffffff).Get()));
    EXPECT_FALSE(rt::ReadFromBytes(map, rt::ByteBuilder().I32(1).I32(-1).Get()));
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(WrldEventFnSet, WrittenAndReadBackKeepsEverything)
{
    CWrldEventActionSet set;
    set.m_nNumber = 12;
    set.AddEntry(7, "AddGold", MakeInfo(7, "AddGold", {1, 9, 34}));
    set.AddEntry(2, "KillPerson", MakeInfo(2, "KillPerson", {25}));
    const rt::Bytes bytes = rt::ExpectRoundTrip(set);
    CWrldEventActionSet copy;
    ASSERT_TRUE(rt::ReadFromBytes(copy, bytes));
    EXPECT_TRUE(copy == set);
    // Starts at -1, so a look-up that failed to set it could not pass for id 2.
    int32_t nId = -1;
    // A set keeps the same entries in four places: id by name, name by id, the list of names and
    // the records. All four must be filled again after reading.
    EXPECT_TRUE(copy.m_mapIdsByName.Get("KillPerson", nId));
    EXPECT_EQ(nId, 2);
    EXPECT_STREQ(copy.m_mapNamesById.Find(7), "AddGold");
    EXPECT_EQ(copy.m_listNames.GetCount(), 2);
    EXPECT_TRUE(copy.m_mapInfo.Find(7)->GetFlag(34));
    rt::ExpectEveryTruncationFails<CWrldEventActionSet>(bytes);
}

TEST(WrldEventFnSet, ClearKeepsRecordsUnlessAskedToDelete)
{
    CWrldEventPrecondSet set;
    set.m_nNumber = 3;
    set.AddEntry(1, "A", CPrecondFnInfo());
    // With false, the number goes back to -1 and the names go, but the records stay in m_mapInfo.
    // Only Clear(true) empties that too.
    set.Clear(false);
    EXPECT_EQ(set.m_nNumber, -1);
    EXPECT_EQ(set.m_listNames.GetCount(), 0);
    EXPECT_EQ(set.m_mapInfo.GetCount(), 1);
    set.Clear(true);
    EXPECT_EQ(set.m_mapInfo.GetCount(), 0);
}

// ---- events and triggers --------------------------------------------------------------------

TEST(WrldEvent, Version2RoundTrip)
{
    CWrldEvent* pEvent = MakeEvent(9);
    const rt::Bytes bytes = rt::ExpectRoundTrip(*pEvent);
    CWrldEvent copy;
    ASSERT_TRUE(rt::ReadFromBytes(copy, bytes));
    EXPECT_TRUE(copy == *pEvent);
    // Options are counted from 1 here, so option 2 is row 1 of the array, whose first id is 4.
    // There are three options, and number 4 gives null.
    EXPECT_EQ(copy.GetOptionActionIds(2)[0], 4);
    EXPECT_EQ(copy.GetOptionActionIds(4), nullptr);
    rt::ExpectEveryTruncationFails<CWrldEvent>(bytes);
    delete pEvent;
}

TEST(WrldEvent, Version1FixedTexts)
{
    // The fields must follow one another exactly as version 1 stored them, since nothing in the
    // bytes marks where a field starts. A missing or extra value would shift all that come after
    // it, which is why the last text, "must", is checked too.
    rt::ByteBuilder b;
    b.I32(1).I32(3).I32(1).FixedStr("one", 257);
    for (int i = 0; i < 10; ++i)
        b.I32(i);
    // After the three mandatory actions and the choice count come the option rows, three ids each.
    // The seventh id, 3, therefore lands in row 2, place 0.
    b.I32s({5, 6, -1}).I32(3).I32s({1, -1, -1, 2, -1, -1, 3, -1, -1}).FixedStr("two", 257);
    for (int i = 0; i < 6; ++i)
        b.FixedStr(i == 4 ? "res2" : "", 257);
    b.I32s({0, 1, 2, 3, 4});
    for (int i = 0; i < 5; ++i)
        b.FixedStr("d", 257);
    b.U8(1).FixedStr("must", 257);
    rt::ExpectVersionCases<CWrldEvent>({{"Version1", b.Get(), [](const CWrldEvent& e) {
                                             EXPECT_EQ(e.m_nId, 3);
                                             EXPECT_EQ(e.m_strText1.GetStdString(), "one");
                                             EXPECT_EQ(e.m_anConditionIds[9], 9);
                                             EXPECT_EQ(e.m_nChoiceCount, 3);
                                             EXPECT_EQ(e.m_anOptionActionIds[2][0], 3);
                                             EXPECT_EQ(e.m_astrOptionTexts[4].GetStdString(), "res2");
                                             EXPECT_EQ(e.m_anDialogKinds[4], 4);
                                             EXPECT_EQ(e.m_bMainDialog, 1);
                                             EXPECT_EQ(e.m_strMandatoryMessage.GetStdString(), "must");
                                         }}});
}

TEST(WrldEventTrigger, Version2RoundTrip)
{
    CWrldEventTrigger* pTrigger = MakeTrigger(4, 1);
    const rt::Bytes bytes = rt::ExpectRoundTrip(*pTrigger);
    CWrldEventTrigger copy;
    ASSERT_TRUE(rt::ReadFromBytes(copy, bytes));
    EXPECT_TRUE(copy == *pTrigger);
    rt::ExpectEveryTruncationFails<CWrldEventTrigger>(bytes);
    delete pTrigger;
}

TEST(WrldEventTrigger, Version1NameOfThreeLettersInItsFixedField)
{
    rt::ByteBuilder b;
    // Parameter ids 1 to 10 fill places 0 to 9, so place 9 holds 10.
    b.I32(1).I32(8).I32(2).FixedStr("Abc", 257).F64(0.5).I32s({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    b.FixedStr("", 257).I32(-1).F64(2.0).F64(3.0).I32s({4, 5, 0, 6, 7});
    rt::ExpectVersionCases<CWrldEventTrigger>({{"Version1", b.Get(), [](const CWrldEventTrigger& t) {
                                                    EXPECT_EQ(t.m_strName.GetStdString(), "Abc");
                                                    EXPECT_EQ(t.m_dChance, 0.5);
                                                    EXPECT_EQ(t.m_anParameterIds[9], 10);
                                                    EXPECT_EQ(t.m_nUseLimit, -1);
                                                    // A limit of -1 means no limit. A plain comparison
                                                    // of count and limit would refuse the trigger.
                                                    EXPECT_TRUE(t.MayBeUsed());
                                                    EXPECT_EQ(t.m_nIntF, 7);
                                                }}});
}

// The limit is the number of uses allowed: with a limit of 2, a trigger used once may run again
// and one used twice may not.
TEST(WrldEventTrigger, UseLimit)
{
    CWrldEventTrigger t;
    t.m_nUseLimit = 2;
    t.m_nUseCount = 1;
    EXPECT_TRUE(t.MayBeUsed());
    t.m_nUseCount = 2;
    EXPECT_FALSE(t.MayBeUsed());
}

// ---- lists ------------------------------------------------------------------------------------

TEST(WrldEventList, RecordOfUnknownVersionIsKeptAndReadingGoesOn)
{
    CWrldEvent* pEvent = MakeEvent(6);
    // Layout: list version 1, list number -1, two records. The first record is just the version
    // 99, because an event of unknown version takes up only those four bytes. The second can be
    // found only if the reader consumes no more than that.
    const rt::Bytes bytes =
        rt::ByteBuilder().I32(1).I32(-1).I32(2).I32(99).Raw(rt::WriteToBytes(*pEvent)).Get();
    delete pEvent;
    CWrldEventList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, bytes));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->m_nId, -1); // as constructed
    EXPECT_EQ(list.GetAt(1)->m_nId, 6);
    EXPECT_EQ(list.FindById(6), list.GetAt(1));
    EXPECT_EQ(list.FindById(5), nullptr);
}

TEST(WrldEventList, UnknownListVersionAndHostileCountFail)
{
    CWrldEventTriggerList list;
    EXPECT_FALSE(rt::ReadFromBytes(list, rt::ByteBuilder().I32(2).I32(0).I32(0).Get()));
    // The count promises 50000 records, but a single number follows. The read must fail and leave
    // the list empty.
    EXPECT_FALSE(rt::ReadFromBytes(list, rt::ByteBuilder().I32(1).I32(0).I32(50000).I32(2).Get()));
    EXPECT_EQ(list.GetCount(), 0);
}

// ---- the database -----------------------------------------------------------------------------

TEST(WrldEventDB, WrittenAndReadBackIsEqual)
{
    CWrldEventDB db;
    FillDatabase(db);
    const rt::Bytes bytes = rt::ExpectRoundTrip(db);
    CWrldEventDB copy;
    // Set before reading, to show that a read also drops texts that the file does not hold.
    copy.SetTagText(CWrldEventDB::TAG_P1, u"stale");
    ASSERT_TRUE(rt::ReadFromBytes(copy, bytes));
    EXPECT_TRUE(copy == db);
    EXPECT_EQ(copy.m_listEvents.m_nListNumber, 4);
    EXPECT_EQ(copy.m_setPreconds.m_mapInfo.Find(3)->m_strName.GetStdString(), "IsCoastal");
    EXPECT_TRUE(copy.GetTagText(CWrldEventDB::TAG_P1).empty()); // reading resets the texts
    rt::ExpectEveryTruncationFails<CWrldEventDB>(bytes);
}

// Compares with bytes put together part by part. A round trip alone would not notice if writer and
// reader both changed the order of the sets.
TEST(WrldEventDB, PreconditionSetIsWrittenBeforeTheActionSet)
{
    CWrldEventDB db;
    FillDatabase(db);
    const rt::Bytes bytes = rt::WriteToBytes(db);
    rt::ByteBuilder expected;
    expected.I32(1)
        .Raw(rt::WriteToBytes(db.m_listEvents))
        .Raw(rt::WriteToBytes(db.m_listTriggers))
        .Raw(rt::WriteToBytes(db.m_setPreconds))
        .Raw(rt::WriteToBytes(db.m_setActions));
    EXPECT_EQ(bytes, expected.Get());
}

TEST(WrldEventDB, UnknownVersionLeavesTheDatabaseEmpty)
{
    CWrldEventDB db;
    // Filled first, so the zero counts below show that the old contents are removed even when the
    // read fails.
    FillDatabase(db);
    EXPECT_FALSE(rt::ReadFromBytes(db, rt::ByteBuilder().I32(2).Get()));
    EXPECT_EQ(db.m_listEvents.GetCount(), 0);
    EXPECT_EQ(db.m_listTriggers.GetCount(), 0);
    EXPECT_EQ(db.m_setActions.m_mapInfo.GetCount(), 0);
}

TEST(WrldEventDB, UnversionedPartsOfOlderCampaignsHaveTheActionSetFirst)
{
    CWrldEventDB db;
    FillDatabase(db);
    // No version number in front, and the two sets change places compared with the current layout.
    // ReadUnversioned must therefore be chosen by the caller, as the bytes do not tell which
    // layout they have.
    const rt::Bytes bytes = rt::ByteBuilder()
                                .Raw(rt::WriteToBytes(db.m_listEvents))
                                .Raw(rt::WriteToBytes(db.m_listTriggers))
                                .Raw(rt::WriteToBytes(db.m_setActions))
                                .Raw(rt::WriteToBytes(db.m_setPreconds))
                                .Get();
    CWrldEventDB copy;
    ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return copy.ReadUnversioned(f); }));
    EXPECT_TRUE(copy == db);
}

// ---- tag substitution ---------------------------------------------------------------------------

struct TagCase
{
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    std::string name;
    std::u16string templ;
    std::u16string expected;
};

// Adds nothing to the base class; it only gives the cases below a suite of their own.
class SubstituteTags : public ::testing::TestWithParam<TagCase>
{
};

TEST_P(SubstituteTags, Builds)
{
    CWrldEventDB db;
    db.SetTagText(CWrldEventDB::TAG_P1, u"Marcus");
    db.SetTagText(CWrldEventDB::TAG_P2, u"Livia");
    db.SetTagText(CWrldEventDB::TAG_WSTR3, u"\u00e9t\u00e9");
    // Old contents must be replaced, not added to.
    std::u16string out = u"old";
    db.SubstituteTags(GetParam().templ.c_str(), out);
    EXPECT_EQ(out, GetParam().expected);
}

// A tag's name runs from the first opening bracket to the next closing one. In "[a[P1]z" the name
// is thus "a[P1", which is unknown, so the whole tag is dropped and "z" remains. A known tag
// without a text, such as [C1] here, also leaves nothing, while a bracket that is never closed is
// copied as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubstituteTags,
    ::testing::Values(TagCase{"TwoTagsAroundText", u"[P1] weds [P2]", u"Marcus weds Livia"},
                      TagCase{"UnknownTagDropped", u"a[XY]b", u"ab"},
                      TagCase{"NoBrackets", u"Nothing to fill.", u"Nothing to fill."},
                      TagCase{"Empty", u"", u""},
                      TagCase{"EmptyTagText", u"[C1]!", u"!"},
                      TagCase{"LastTag", u"[WSTR3]", u"\u00e9t\u00e9"},
                      TagCase{"UnclosedTagCopiedLiterally", u"Hail [P1] and [P2", u"Hail Marcus and [P2"},
                      TagCase{"TagNamesAreCaseSensitive", u"[p1]x", u"x"},
                      TagCase{"BracketInsideName", u"[a[P1]z", u"z"}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return info.param.name; });

TEST(SubstituteTagsLong, GrowsBeyondTheOldBufferAndCutsIntoAFixedOne)
{
    CWrldEventDB db;
    // Two tags of 3000 characters make 6000, so the string form must not cut its result.
    db.SetTagText(CWrldEventDB::TAG_T1, std::u16string(3000, u'x'));
    std::u16string out;
    db.SubstituteTags(u"[T1][T1]", out);
    EXPECT_EQ(out.size(), 6000u);

    char16_t buffer[8];
    // The size counts the terminating zero, so a buffer of 8 takes seven characters of the text.
    db.SubstituteTags(u"[T1]", buffer, 8);
    EXPECT_EQ(std::u16string(buffer), std::u16string(7, u'x'));
    // A null template counts as empty. The buffer still starts with an x from the call before, so
    // the zero must really be written.
    db.SubstituteTags(nullptr, buffer, 8);
    EXPECT_EQ(buffer[0], 0);
}

TEST(WrldEventDB, FindTagKnowsTheSeventeenTags)
{
    // Going from number to name and back also shows that no two tags share a name, since FindTag
    // could return only one of their numbers.
    for (int i = 0; i < CWrldEventDB::TAG_COUNT; ++i)
        EXPECT_EQ(CWrldEventDB::FindTag(CWrldEventDB::GetTagName(i)), i);
    EXPECT_EQ(CWrldEventDB::FindTag(u"WSTR4"), -1);
}

// Stands in for the campaign's shell and knows a single text, number 4 of event 12. Other requests
// get an empty string.
class EventTextShell : public CCampaignShellServices
{
public:
    std::u16string GetEventText(int nTextNumber, int nEventId) const override
    {
        return nTextNumber == 4 && nEventId == 12 ? u"[N1] pays [INT1] gold" : u"";
    }
};

TEST(WrldEventDB, BuildEventTextFillsTheShellsText)
{
    EventTextShell shell;
    // Makes the shell above the current one while the scope lasts; BuildEventText takes its
    // template from there. The shell is declared first so that it outlives the scope.
    rt::ScopedShell scope(shell);
    CWrldEventDB db;
    db.SetTagText(CWrldEventDB::TAG_N1, u"Carthage");
    db.SetTagText(CWrldEventDB::TAG_INT1, u"300");
    EXPECT_EQ(db.BuildEventText(4, 12), u"Carthage pays 300 gold");
    EXPECT_EQ(db.BuildEventText(0, 12), u"");
}

// ---- pending occurrences ------------------------------------------------------------------------

TEST(EventData, InitFromTriggerCopiesItsFields)
{
    CWrldEventTrigger* pTrigger = MakeTrigger(1, 2);
    CEventData data;
    data.m_nSubjectId = 44;
    data.InitFromTrigger(*pTrigger);
    // Only the first eight of the trigger's ten parameters are copied. Places 8 and 9 take m_nIntE
    // and m_nIntF instead, so 23 and 24 appear there and not 18 and 19.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(data.m_anGroup1Ids[static_cast<size_t>(i)], 10 + i);
    EXPECT_EQ(data.m_anGroup1Ids[8], 23);
    EXPECT_EQ(data.m_anGroup1Ids[9], 24);
    EXPECT_EQ(data.m_adGroup1Values[0], 1.5);
    EXPECT_EQ(data.m_adGroup1Values[1], -2.5);
    EXPECT_EQ(data.m_anGroup1Ints[0], 21);
    EXPECT_EQ(data.m_anGroup1Ints[1], 22);
    // The subject set before the call survives it. The event id stays at -1 although the trigger
    // names event 2, so whoever needs it must set it separately.
    EXPECT_EQ(data.m_nSubjectId, 44);
    EXPECT_EQ(data.m_nEventId, -1);
    EXPECT_EQ(data.m_anGroup2Ids[0], -1);
    delete pTrigger;

    CEventDataList list;
    list.AddTail(new CEventData);
    EXPECT_EQ(list.GetCount(), 1);
    // PopFront hands the object over to the caller, who must delete it. On an empty list it
    // returns null.
    delete list.PopFront();
    EXPECT_EQ(list.PopFront(), nullptr);
}
} // namespace
