/*
 * Checks the byte format of a single history record and the behaviour of the list that holds
 * pointers to such records. HistoryBytes lays the record out by hand, so reading and writing are
 * compared with bytes the class did not produce, while NewRecord allocates records for the
 * lookups. The list has two stored forms, ids only or whole records, chosen by the flag given to
 * Read and Write; after an ids-only read, RemapIds turns the ids into pointers. Clear(true) frees
 * the records, so where lists share them only one list may do it.
 */
#include "people/HistoryList.h"

#include "LeafRecordTestUtil.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The order is version 2, id, ruler id, nation id, two dates of 12 bytes and then the counters.
// Counter i holds i * 10 + 1, so a value shows its position: 211 belongs to counter 21.
rt::Bytes HistoryBytes(int32_t id, int32_t nation, int32_t startYear)
{
    rt::ByteBuilder b;
    b.I32(2).I32(id).I32(100 + id).I32(nation);
    leaf::Date(b, startYear, 3);
    leaf::Date(b, startYear + 4, 11);
    for (int i = 0; i < HISTORY_COUNTER_COUNT; ++i)
        b.I32(i * 10 + 1);
    return b.Get();
}

CHistory* NewRecord(int32_t id, int32_t nation, int32_t year)
{
    auto* p = new CHistory;
    p->m_nId = id;
    p->m_nNationId = nation;
    p->m_start = CDate(year, 0);
    return p;
}

} // namespace

TEST(History, ResetValuesAndRoundTripKeepsCountersAndDates)
{
    CHistory h;
    EXPECT_EQ(h.m_nId, -1);
    EXPECT_EQ(h.m_nRulerId, -1);
    EXPECT_EQ(h.m_start, CDate(1, 0));
    ASSERT_TRUE(rt::ReadFromBytes(h, HistoryBytes(5, 3, 210)));
    EXPECT_EQ(h.m_nRulerId, 105);
    EXPECT_EQ(h.m_start, CDate(210, 3));
    EXPECT_EQ(h.m_end, CDate(214, 11));
    EXPECT_EQ(h.m_anCounters[HISTORY_CITIES_GAINED_OTHERWISE], 211);
    EXPECT_EQ(rt::WriteToBytes(h), HistoryBytes(5, 3, 210));
    EXPECT_EQ(HistoryBytes(5, 3, 210).size(), CHistory::RECORD_SIZE);
    rt::ExpectRoundTrip(h);
    rt::ExpectEveryTruncationFails<CHistory>(HistoryBytes(5, 3, 210));
    h.Reset();
    EXPECT_EQ(h, CHistory());
}

TEST(History, UnknownVersionOrBadDateFails)
{
    rt::Bytes v1 = HistoryBytes(5, 3, 210);
    // Byte 0 is the low byte of the little-endian version, so this turns version 2 into 1.
    v1[0] = 1;
    rt::Bytes badDate = HistoryBytes(5, 3, 210);
    badDate[16] = 2; // the start date's version
    for (const rt::Bytes& bytes : {v1, badDate})
    {
        CHistory h;
        EXPECT_FALSE(rt::ReadFromBytes(h, bytes));
        // In the bad-date case the ids come before the failing date, yet none of them may remain
        // in the record.
        EXPECT_EQ(h, CHistory());
    }
}

TEST(HistoryList, FindLatestByNation)
{
    CHistoryList list;
    list.Add(NewRecord(0, 3, 200));
    list.Add(NewRecord(1, 5, 205));
    list.Add(NewRecord(2, 3, 210));
    list.Add(NewRecord(3, 5, 205)); // same start: the first one wins
    EXPECT_EQ(list.FindLatestByNation(3), list.GetAt(2));
    EXPECT_EQ(list.FindLatestByNation(5), list.GetAt(1));
    EXPECT_EQ(list.FindLatestByNation(4), nullptr);
    EXPECT_EQ(list.GetMaxId(), 3);
    list.Clear(true);
    EXPECT_EQ(list.GetMaxId(), -1);
}

// An empty list answers -1, but that value must not act as a floor: for -7, -3 and -5 the answer
// is -3.
TEST(HistoryList, MaxIdOfNegativeIdsIsTheLargestOne)
{
    CHistoryList list;
    list.Add(NewRecord(-7, 3, 200));
    list.Add(NewRecord(-3, 5, 205));
    list.Add(NewRecord(-5, 3, 210));
    EXPECT_EQ(list.GetMaxId(), -3);
    list.Clear(true);
    list.Add(NewRecord(-1, 3, 200));
    EXPECT_EQ(list.GetMaxId(), -1);
    list.Clear(true);
}

TEST(HistoryList, IdsOnlyRoundTripAndRemap)
{
    CHistoryList owner;
    for (int32_t id : {4, 9, 2})
        owner.Add(NewRecord(id, 1, 200 + id));
    CHistoryList person;
    person.Add(owner.GetAt(1));
    person.Add(owner.GetAt(2));
    person.Add(owner.GetAt(0));
    const rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) { return person.Write(f, true); });
    EXPECT_EQ(bytes, rt::ByteBuilder().I32s({1, 3, 9, 2, 4}).Get());

    CHistoryList read;
    ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return read.Read(f, true); }));
    ASSERT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read.GetAt(0), nullptr); // ids until remapped
    EXPECT_EQ(read.GetEntries()[0].GetId(), 9);
    // Ids that have no pointer yet are written back unchanged, so saving does not depend on
    // RemapIds having run.
    EXPECT_EQ(rt::WriteWith([&](CMyFile& f) { return read.Write(f, true); }), bytes);

    std::map<int32_t, CHistory*> byId;
    for (const auto& e : owner.GetEntries())
        byId[e.pRecord->m_nId] = e.pRecord;
    byId.erase(2); // an id without a record is dropped
    read.RemapIds(byId);
    ASSERT_EQ(read.GetCount(), 2);
    // The stored order 9, 2, 4 becomes 9, 4 once id 2 is dropped; the owner holds those at
    // positions 1 and 0.
    EXPECT_EQ(read.GetAt(0), owner.GetAt(1));
    EXPECT_EQ(read.GetAt(1), owner.GetAt(0));
    owner.Clear(true);
}

TEST(HistoryList, WholeRecordsRoundTripAndFailCleanly)
{
    rt::ByteBuilder b;
    b.I32(1).I32(2).Raw(HistoryBytes(0, 3, 200)).Raw(HistoryBytes(1, 4, 201));
    const rt::Bytes bytes = b.Get();
    CHistoryList list;
    ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return list.Read(f, false); }));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(1)->m_nNationId, 4);
    EXPECT_EQ(rt::WriteWith([&](CMyFile& f) { return list.Write(f, false); }), bytes);
    list.Clear(true);

    // Every truncation fails and leaks nothing (the leak checker watches).
    rt::ExpectEveryTruncationFailsWith(bytes, [](CMyFile& f) {
        CHistoryList l;
        const bool ok = l.Read(f, false);
        l.Clear(true);
        return ok;
    });
    struct Case
    {
        std::string name;
        rt::Bytes bytes;
        bool ok;
    };
    // A negative count reads as an empty list and succeeds. The last case has one complete record
    // behind a count of 1000000, so the read fails after real data and must still leave no
    // entries.
    const Case cases[] = {
        {"Empty", rt::ByteBuilder().I32s({1, 0}).Get(), true},
        {"NegativeCount", rt::ByteBuilder().I32s({1, -3}).Get(), true},
        {"UnknownVersion", rt::ByteBuilder().I32s({2, 0}).Get(), false},
        {"CountBeyondTheFile", rt::ByteBuilder().I32s({1, 1000000}).Raw(HistoryBytes(0, 1, 1)).Get(), false},
    };
    for (const Case& c : cases)
    {
        CHistoryList l;
        EXPECT_EQ(rt::ReadWith(c.bytes, [&](CMyFile& f) { return l.Read(f, false); }), c.ok) << c.name;
        EXPECT_EQ(l.GetCount(), 0) << c.name;
    }
}

TEST(HistoryList, AppendSharesTheRecords)
{
    CHistoryList a;
    a.Add(NewRecord(0, 1, 1));
    CHistoryList b;
    b.Append(a);
    // Appending a list to itself has to stop at the entries it had at the start: one entry becomes
    // two.
    b.Append(b);
    EXPECT_EQ(b.GetCount(), 2);
    EXPECT_EQ(b.GetAt(1), a.GetAt(0));
    // b holds the same pointer twice, so freeing through b as well would delete the record again.
    a.Clear(true);
}
