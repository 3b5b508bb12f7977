// The lockstep frame record and its list: the exact bytes, the state hash field, the readers' refusals
// of what a hostile peer could send, and the list's order.
#include "netplay/MultiBttlFrameData.h"

#include "base/FileProblems.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Hands back a bare allocation. A test either passes it to a record's order list or, as the
// hostile-record test does, holds it in a unique_ptr.
COrderInformation* MakeEntry(int32_t nFrame, int32_t nArmy, int32_t nDivision)
{
    auto* pEntry = new COrderInformation;
    pEntry->m_nStartFrame = nFrame;
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = nDivision;
    pEntry->SetOrder(new COrder(7, CPt2i(1200, 3400), 2, COrientation(16, 4)));
    return pEntry;
}

// A merged record with two orders and a carried hash.
void Fill(CMultiBttlFrameData& record)
{
    // Every scalar gets a value different from an empty record's, so a field that is skipped on
    // write or read shows up in a comparison.
    record.m_nFrame = 35;
    record.m_nDrawCount = 812;
    record.m_nCreationFrame = 30;
    // Frame 37 goes in ahead of 36 on purpose: the list has to reorder them, and the round-trip
    // test then expects 36 first.
    record.m_Orders.InsertSorted(MakeEntry(37, 1, 4));
    record.m_Orders.InsertSorted(MakeEntry(36, 0, 2));
    record.m_dwTargetTime = 41;
    record.m_dwOwnFrameTime = 17;
    record.m_nLead = 5;
    record.SetStateHash(0x0123456789ABCDEFull);
}

} // namespace

TEST(FrameRecords, AnEmptyRecordIsFortyBytesAndCarriesNoHash)
{
    CMultiBttlFrameData record;
    const rt::Bytes bytes = rt::ExpectRoundTrip(record);
    // Version, frame and draw count take 12 bytes, the order list's own version and count 8, and
    // the five trailing fields 20, which makes 40. The last field is the state hash, -1 when none
    // is carried.
    const rt::Bytes expected =
        rt::ByteBuilder().I32s({1, -1, 0}).I32s({1, 0}).U32(0).U32(0).I32(0).I32(0).I32(-1).Get();
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), CMultiBttlFrameData::EMPTY_RECORD_SIZE);
    EXPECT_EQ(record.GetSaveSize(), 40);
    EXPECT_FALSE(record.CarriesStateHash());
    // A record without a hash agrees with whatever it is compared to, so a missing hash never
    // counts as a mismatch.
    EXPECT_TRUE(record.AgreesWithStateHash(0x5555));
}

TEST(FrameRecords, TheHashFieldRoundTripsEveryValue)
{
    struct Case
    {
        uint64_t hash;
        int32_t carried;
    };
    // Only the low 32 bits travel, so 0xFFFFFFFF00000001 is carried as 1. Low bits of all ones
    // would be -1, the mark for no hash, and are carried as -2 instead, which makes them
    // indistinguishable from 0xFFFFFFFE.
    const Case cases[] = {{0x0123456789ABCDEFull, static_cast<int32_t>(0x89ABCDEFu)},
                          {0, 0},
                          {0xFFFFFFFF00000001ull, 1},
                          // All ones in the low 32 bits would read as "not carried".
                          {0x00000000FFFFFFFFull, -2},
                          {0x00000000FFFFFFFEull, -2}};
    for (const Case& c : cases)
    {
        CMultiBttlFrameData record;
        record.SetStateHash(c.hash);
        EXPECT_EQ(record.m_nStateHash, c.carried);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(record.GetBytes(bytes));
        CMultiBttlFrameData back;
        ASSERT_TRUE(back.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
        EXPECT_EQ(back.m_nStateHash, c.carried);
        EXPECT_TRUE(back.CarriesStateHash());
        EXPECT_TRUE(back.AgreesWithStateHash(c.hash));
        // The flipped bit must lie in the low half, as a change above bit 31 is not carried. Bit 0
        // would not do either: it turns 0xFFFFFFFF into 0xFFFFFFFE, and both are carried as -2.
        EXPECT_FALSE(back.AgreesWithStateHash(c.hash ^ 0x10));
    }
    // -1 travels as "not carried".
    CMultiBttlFrameData none;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(none.GetBytes(bytes));
    CMultiBttlFrameData back;
    // Starts from a real hash, so the read has to overwrite it with -1; a fresh record holds -1
    // already and would prove nothing.
    back.SetStateHash(7);
    ASSERT_TRUE(back.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
    EXPECT_EQ(back.m_nStateHash, CMultiBttlFrameData::HASH_NOT_CARRIED);
}

TEST(FrameRecords, AFilledRecordRoundTripsWithItsOrdersSorted)
{
    CMultiBttlFrameData record;
    Fill(record);
    const rt::Bytes bytes = rt::ExpectRoundTrip(record);
    EXPECT_EQ(bytes.size(), 40u + 2 * COrderInformation::RECORD_SIZE);
    CMultiBttlFrameData back;
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    EXPECT_EQ(back.GetVersion(), 1);
    EXPECT_EQ(back.m_nFrame, 35);
    EXPECT_EQ(back.m_nDrawCount, 812);
    EXPECT_EQ(back.m_nCreationFrame, 30);
    EXPECT_EQ(back.m_dwTargetTime, 41u);
    EXPECT_EQ(back.m_dwOwnFrameTime, 17u);
    EXPECT_EQ(back.m_nLead, 5);
    ASSERT_EQ(back.m_Orders.GetCount(), 2);
    EXPECT_EQ(back.m_Orders.GetFirst()->m_nStartFrame, 36);
    EXPECT_TRUE(back.m_Orders.IsSorted());
    rt::ExpectEveryTruncationFails<CMultiBttlFrameData>(bytes);
}

// What a hostile peer could send: each refused with its reason, the record kept as it was but for its
// version, which becomes 0.
TEST(FrameRecords, HostileRecordsAreRefusedAndChangeNothingButTheVersion)
{
    CMultiBttlFrameData good;
    Fill(good);
    const rt::Bytes goodBytes = rt::WriteToBytes(good);
    // Builds the first 20 bytes: record version 1, frame 50, draw count 3, then list version 1 and
    // a count that need not match what follows.
    const auto head = [](int32_t nCount) { return rt::ByteBuilder().I32s({1, 50, 3}).I32s({1, nCount}); };
    // Appends the five trailing fields, 20 bytes, to whatever the builder already holds.
    const auto tail = [](rt::ByteBuilder b) { return b.U32(1).U32(2).I32(5).I32(49).I32(9).Get(); };
    std::unique_ptr<COrderInformation> pEntry(MakeEntry(60, 0, 1));
    const rt::Bytes entry = rt::WriteToBytes(*pEntry);
    // The loop below appends 1025 entries to match this count, so the bytes are all there and only
    // the limit can cause the refusal.
    rt::Bytes tooMany = head(CMultiBttlFrameData::MAX_ORDER_ENTRIES + 1).Get();
    for (int i = 0; i <= CMultiBttlFrameData::MAX_ORDER_ENTRIES; ++i)
        tooMany.insert(tooMany.end(), entry.begin(), entry.end());
    tooMany = tail(rt::ByteBuilder(tooMany));
    rt::Bytes badEntry = head(1).Get();
    badEntry.insert(badEntry.end(), entry.begin(), entry.end());
    // The entry starts at byte 20, after the 12-byte head and the 8-byte list head, so the flag at
    // offset 32 inside it is byte 52 of the record.
    badEntry[12 + 8 + 16 + 16] = 2; // the order's army-order flag
    badEntry = tail(rt::ByteBuilder(badEntry));

    struct Case
    {
        std::string name;
        rt::Bytes bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"version 2", rt::ByteBuilder(goodBytes).Get(), ""},
        {"count past the bytes", tail(head(3)), "bad count 3"},
        {"negative count", tail(head(-1)), "bad count -1"},
        {"more entries than a record carries", tooMany, "1025 order entries"},
        {"an entry that does not read", badEntry, "army-order flag 2"},
        {"ends in the pacing fields", rt::Bytes(goodBytes.begin(), goodBytes.end() - 3), "ends after its orders"},
        {"ends before the orders", rt::ByteBuilder().I32s({1, 50, 3, 1}).Get(), "ends before its orders"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rt::Bytes bytes = c.bytes;
        // The version is a little-endian integer, so changing its first byte turns 1 into 2 and
        // leaves the rest of the good record intact.
        if (c.name == "version 2")
            bytes[0] = 2;
        CMultiBttlFrameData record;
        Fill(record);
        ASSERT_TRUE(rt::ReadFromBytes(record, goodBytes));
        const rt::Bytes before = rt::WriteToBytes(record);
        // Takes any reason left from before, so the one checked below belongs to this read.
        WLIB_TakeReadFailure();
        EXPECT_FALSE(rt::ReadFromBytes(record, bytes));
        const std::string reason = WLIB_TakeReadFailure();
        EXPECT_NE(reason.find(c.name == "version 2" ? "unknown version 2" : c.reason), std::string::npos) << reason;
        EXPECT_EQ(record.GetVersion(), 0);
        // The bytes still match although the version is now 0, because the writer puts out version
        // 1 whatever was last read.
        EXPECT_EQ(rt::WriteToBytes(record), before);
    }
}

TEST(FrameRecords, AThousandAndTwentyFourOrdersStillRead)
{
    CMultiBttlFrameData record;
    // The three keys repeat together every 700 entries (7 * 4 * 25), so entry 700 equals entry 0.
    // The order list keeps such duplicates, unlike the frame list, and the count stays at 1024.
    for (int i = 0; i < CMultiBttlFrameData::MAX_ORDER_ENTRIES; ++i)
        record.m_Orders.InsertSorted(MakeEntry(100 + i % 7, i % 4, i % 25));
    const rt::Bytes bytes = rt::ExpectRoundTrip(record);
    CMultiBttlFrameData back;
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    EXPECT_EQ(back.m_Orders.GetCount(), CMultiBttlFrameData::MAX_ORDER_ENTRIES);
}

TEST(FrameRecords, TheListKeepsFramesInOrderAndRefusesADuplicate)
{
    CMultiBttlFrameDataList list;
    const auto make = [](int32_t nFrame) {
        auto record = std::make_unique<CMultiBttlFrameData>();
        record->m_nFrame = nFrame;
        return record;
    };
    // A successful insert leaves the list holding the pointer, hence the release.
    for (int32_t nFrame : {10, 5, 15})
        EXPECT_TRUE(list.Insert(make(nFrame).release()));
    auto duplicate = make(5);
    // A different object with the same frame number is refused, so get() is right here: the
    // unique_ptr still frees it.
    EXPECT_FALSE(list.Insert(duplicate.get())); // the caller keeps it
    EXPECT_FALSE(list.Insert(nullptr));
    std::vector<int32_t> frames;
    for (const CMultiBttlFrameData* pRecord : list)
        frames.push_back(pRecord->m_nFrame);
    EXPECT_EQ(frames, (std::vector<int32_t>{5, 10, 15}));

    CMultiBttlFrameData* pTen = list.Find(10);
    ASSERT_NE(pTen, nullptr);
    EXPECT_EQ(list.Find(11), nullptr);
    EXPECT_TRUE(list.Remove(pTen));
    // Remove only unlinks, so the record is still valid for this second call, which finds nothing,
    // and the test must delete it itself.
    EXPECT_FALSE(list.Remove(pTen));
    delete pTen;
    // PopFront hands over the lowest frame, here 5, and the caller must free it. Only 15 is left
    // after that.
    std::unique_ptr<CMultiBttlFrameData> first(list.PopFront());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nFrame, 5);
    EXPECT_EQ(list.GetCount(), 1);
    list.Clear(true);
    EXPECT_EQ(list.PopFront(), nullptr);
}
