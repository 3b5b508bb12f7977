/*
 * Pins down the byte layout of a saved list of campaigns and the rules for reading it back. A list
 * opens with a version and a count. Version 201 follows them with an id and an offset for each
 * campaign and then the records, while version 200 goes straight to the records. The helpers build
 * campaigns and their bytes in memory, and the tests compare or alter those bytes and read them
 * whole or through a set of wanted ids. Lookup and removal in a list in memory are checked at the
 * end.
 */
#include "campaign/CampaignDataList.h"

#include "base/Hash.h"
#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "people/IntSet.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A campaign whose record size depends on its text. Its hint queue is filled: reading a campaign
// with an empty queue fills it, so only a filled queue reads back to the same bytes.
CCampaignData* NewCampaign(int32_t id, const char* text = "")
{
    auto* c = new CCampaignData(id);
    c->GetText1().Assign(text);
    c->GetHintQueue().PushBack(1);
    return c;
}

// The bytes of one campaign outside a list. It is filled exactly as NewCampaign fills it, so its
// size gives the distance to the next record in a list and its bytes can stand as a record in a
// handmade file.
rt::Bytes RecordOf(int32_t id, const char* text = "")
{
    CCampaignData c(id);
    c.GetText1().Assign(text);
    c.GetHintQueue().PushBack(1);
    return rt::WriteToBytes(c);
}

// Joins four bytes, lowest first, so FB FF FF FF gives -5. The top byte is widened to unsigned
// before its shift, since 0x80 or more shifted by 24 does not fit an int. The caller must leave
// four readable bytes at the position.
int32_t I32At(const rt::Bytes& b, size_t at)
{
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24));
}

// Follows every pointer, so the list must hold no null entry.
std::vector<int32_t> Ids(const CCampaignDataList& list)
{
    std::vector<int32_t> ids;
    for (CCampaignData* c : list)
        ids.push_back(c->GetCampaignId());
    return ids;
}

// Reads a list that starts at the given position, and fails if the seek does not land there. A
// null pWanted asks for the whole list.
bool ReadList(CCampaignDataList& list, const rt::Bytes& bytes, const CIntSet* pWanted, uint32_t at = 0)
{
    return rt::ReadWith(bytes, [&](CMyFile& f) { return f.Seek(at) == at && list.Read(f, pWanted); });
}

} // namespace

TEST(CampaignDataList, EmptyListIsEightBytes)
{
    CCampaignDataList list;
    EXPECT_EQ(rt::WriteToBytes(list), rt::ByteBuilder().I32s({201, 0}).Get());
    CCampaignDataList back;
    EXPECT_TRUE(rt::ReadFromBytes(back, rt::ByteBuilder().I32s({201, 0}).Get()));
    EXPECT_EQ(back.GetCount(), 0);
}

TEST(CampaignDataList, IndexOfTwoCampaignsAtTheStartOfAFile)
{
    CCampaignDataList list;
    list.AddTail(NewCampaign(3, "a longer text"));
    list.AddTail(NewCampaign(7));
    const rt::Bytes bytes = rt::WriteToBytes(list);
    const size_t first = RecordOf(3, "a longer text").size();
    EXPECT_EQ(I32At(bytes, 0), 201);
    EXPECT_EQ(I32At(bytes, 4), 2);
    EXPECT_EQ(I32At(bytes, 8), 3);
    // Version and count take 8 bytes and the two index pairs 8 each, so the first record starts at
    // 8 + 16 = 24 and the second right after it.
    EXPECT_EQ(I32At(bytes, 12), 24);
    EXPECT_EQ(I32At(bytes, 16), 7);
    EXPECT_EQ(I32At(bytes, 20), static_cast<int32_t>(24 + first));
    EXPECT_EQ(bytes.size(), 24 + first + RecordOf(7).size());

    CCampaignDataList back;
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    EXPECT_EQ(Ids(back), (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(rt::WriteToBytes(back), bytes);
}

TEST(CampaignDataList, WantedIdsAreReadInAscendingOrderThroughTheIndex)
{
    CCampaignDataList list;
    list.AddTail(NewCampaign(7, "seven"));
    list.AddTail(NewCampaign(5));
    list.AddTail(NewCampaign(3, "three"));
    const rt::Bytes bytes = rt::WriteToBytes(list);

    struct Case
    {
        std::string name;
        CIntSet wanted;
        std::vector<int32_t> ids;
    };
    // The file holds 7, 5, 3, so the answer 3, 7 follows neither the file nor the order asked. A
    // wanted id that the index lacks is skipped without an error: 9, 5, 1 yields only 5, and 9
    // alone yields an empty list from a successful read.
    const Case cases[] = {
        {"SevenAndThree", {7, 3}, {3, 7}},
        {"NotIndexed", {9}, {}},
        {"SomeMissing", {9, 5, 1}, {5}},
        {"All", {3, 5, 7}, {3, 5, 7}},
    };
    for (const Case& k : cases)
    {
        CCampaignDataList back;
        ASSERT_TRUE(ReadList(back, bytes, &k.wanted)) << k.name;
        EXPECT_EQ(Ids(back), k.ids) << k.name;
    }
    CCampaignDataList back;
    const CIntSet three{3};
    ASSERT_TRUE(ReadList(back, bytes, &three));
    // The text proves that the offset led to the record of campaign 3, which is the last one in
    // the file.
    EXPECT_TRUE(back.GetCampaign(3)->GetText1() == "three");
}

TEST(CampaignDataList, AListAfterOtherDataCountsOffsetsFromItsStart)
{
    CCampaignDataList list;
    list.AddTail(NewCampaign(3));
    list.AddTail(NewCampaign(7, "x"));
    const rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) {
        return f.Write(rt::Bytes(1000, 0xEE).data(), 1000) && list.Write(f) && f.Write(int32_t{-5});
    });
    // The list starts at byte 1000, so its first offset field is at 1000 + 12. The value is still
    // 24 because offsets count from the list and not from the file.
    EXPECT_EQ(I32At(bytes, 1012), 24);
    EXPECT_EQ(I32At(bytes, 1020), static_cast<int32_t>(24 + RecordOf(3).size()));
    EXPECT_EQ(I32At(bytes, bytes.size() - 4), -5); // the writer leaves the position after the list

    CCampaignDataList back;
    const CIntSet seven{7};
    ASSERT_TRUE(ReadList(back, bytes, &seven, 1000));
    EXPECT_EQ(Ids(back), std::vector<int32_t>{7});
    // The list still holds campaign 7 from the read before. Reading replaces the contents,
    // otherwise the ids would be 7, 3, 7.
    ASSERT_TRUE(ReadList(back, bytes, nullptr, 1000));
    EXPECT_EQ(Ids(back), (std::vector<int32_t>{3, 7}));
}

// A list of one campaign writes its index as it stays, never going back: the runner hashes it through a
// file that folds its bytes as they come (CMyFile::OpenHashWrite), which refuses to go back past what it
// still holds. The campaign here is written past that (its persons' records).
TEST(CampaignDataList, OneCampaignIsWrittenStraightThrough)
{
    CCampaignDataList list;
    CCampaignData* c = NewCampaign(4, "one");
    for (int i = 0; i < 200; ++i)
        ASSERT_NE(c->NewPerson(-1), nullptr);
    list.AddTail(c);
    const rt::Bytes bytes = rt::WriteToBytes(list);
    // Guards the set-up: with a shorter record, going back might still succeed and the hashing
    // below would prove nothing.
    ASSERT_GT(bytes.size(), 70000u);
    EXPECT_EQ(I32At(bytes, 4), 1);
    EXPECT_EQ(I32At(bytes, 8), 4);
    // With a single index pair the record starts at 8 + 8 = 16.
    EXPECT_EQ(I32At(bytes, 12), 16);

    CMyFile hashed;
    ASSERT_TRUE(hashed.OpenHashWrite());
    ASSERT_TRUE(list.Write(hashed));
    uint64_t nHash = 0;
    ASSERT_TRUE(hashed.TakeHash(nHash));
    // Equal hashes mean that the hashing file received the same bytes in the same order as the
    // ordinary one.
    EXPECT_EQ(nHash, HASH_Fnv1a64(bytes.data(), bytes.size()));

    CCampaignDataList back;
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    EXPECT_EQ(Ids(back), std::vector<int32_t>{4});
    EXPECT_EQ(back.GetCampaign(4)->GetPersons().GetCount(), 200);
}

TEST(CampaignDataList, RepeatedIdsKeepTheirOwnRecords)
{
    CCampaignDataList list;
    list.AddTail(NewCampaign(4, "first"));
    list.AddTail(NewCampaign(4, "second"));
    const rt::Bytes bytes = rt::WriteToBytes(list);
    // Bytes 12 and 20 are the two offset fields. They differ although both pairs carry id 4, so
    // each campaign has its own record.
    EXPECT_NE(I32At(bytes, 12), I32At(bytes, 20));
    CCampaignDataList back;
    const CIntSet four{4};
    ASSERT_TRUE(ReadList(back, bytes, &four)); // a later index pair replaces an earlier one
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_TRUE(back.GetCampaign(4)->GetText1() == "second");
}

TEST(CampaignDataList, ReadsVersion200WholeOrFiltered)
{
    // Version 200 has no index, so the first record follows the count directly and a filter can
    // only work by passing over records in file order.
    const rt::Bytes bytes =
        rt::ByteBuilder().I32s({200, 3}).Raw(RecordOf(8)).Raw(RecordOf(2, "two")).Raw(RecordOf(6)).Get();
    CCampaignDataList back;
    ASSERT_TRUE(ReadList(back, bytes, nullptr));
    EXPECT_EQ(Ids(back), (std::vector<int32_t>{8, 2, 6}));
    const CIntSet wanted{6, 8};
    ASSERT_TRUE(ReadList(back, bytes, &wanted));
    EXPECT_EQ(Ids(back), (std::vector<int32_t>{8, 6})); // file order, unwanted ones dropped
    // The count promises three records, so a cut file must not pass for a shorter list.
    rt::ExpectEveryTruncationFails<CCampaignDataList>(bytes);
}

TEST(CampaignDataList, UnusedZeroOffsetsAreNotChecked)
{
    // A list of campaigns 3 and 7 whose index offsets are 0: read whole, the index is not used, so
    // the list reads and writes back with the offsets the writer finds. Read through the index, only
    // the offsets of wanted campaigns are checked.
    CCampaignDataList list;
    list.AddTail(NewCampaign(3));
    list.AddTail(NewCampaign(7, "x"));
    const rt::Bytes good = rt::WriteToBytes(list);
    ASSERT_EQ(I32At(good, 8), 3);
    ASSERT_EQ(I32At(good, 16), 7);
    // Returns a copy of the good file with the four bytes at each given position set to 0.
    // Positions 12 and 20 hold the offsets of campaigns 3 and 7.
    auto zeroed = [&](std::initializer_list<size_t> at) {
        rt::Bytes b = good;
        for (size_t k : at)
            for (size_t i = 0; i < 4; ++i)
                b[k + i] = 0;
        return b;
    };
    const rt::Bytes bothZero = zeroed({12, 20});
    CCampaignDataList whole;
    ASSERT_TRUE(ReadList(whole, bothZero, nullptr));
    EXPECT_EQ(Ids(whole), (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(rt::WriteToBytes(whole), good);

    const rt::Bytes sevenZero = zeroed({20});
    const CIntSet three{3};
    CCampaignDataList filtered;
    ASSERT_TRUE(ReadList(filtered, sevenZero, &three));
    EXPECT_EQ(Ids(filtered), (std::vector<int32_t>{3}));
    const CIntSet seven{7};
    // The list still holds campaign 3 here, so the count of 0 below shows that a failed read
    // empties it.
    EXPECT_FALSE(ReadList(filtered, sevenZero, &seven));
    EXPECT_EQ(filtered.GetCount(), 0);
}

TEST(CampaignDataList, BadFilesFailCleanly)
{
    CCampaignDataList list;
    list.AddTail(NewCampaign(3));
    list.AddTail(NewCampaign(7, "x"));
    const rt::Bytes good = rt::WriteToBytes(list);
    rt::ExpectEveryTruncationFails<CCampaignDataList>(good);

    // Returns a copy of the good file with one number replaced, lowest byte first. Going through
    // unsigned makes -1 come out as four FF bytes.
    auto patched = [&](size_t at, int32_t value) {
        rt::Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        return b;
    };
    struct Case
    {
        std::string name;
        rt::Bytes bytes;
        bool wanted;
    };
    // The offset cases need wanted ids, because a whole read does not use the index. Offset 4 is
    // refused since records cannot start before byte 24, and byte 24 itself is where the first
    // record keeps its version.
    const Case cases[] = {
        {"UnknownVersion", patched(0, 202), false},
        {"CountTooLarge", patched(4, 0x10000), false},
        {"CountNegative", patched(4, -1), false},
        {"OffsetBeyondTheFile", patched(12, 100000), true},
        {"OffsetInsideTheIndex", patched(12, 4), true},
        {"OffsetNegative", patched(20, -8), true},
        {"UnknownCampaignVersion", patched(24, 99), false},
        {"UnknownCampaignVersionWanted", patched(24, 99), true},
    };
    const CIntSet ids{3, 7};
    for (const Case& k : cases)
    {
        CCampaignDataList back;
        // The list starts with a campaign of its own, so a count of 0 can only come from the
        // failing read clearing it.
        back.AddTail(NewCampaign(1));
        EXPECT_FALSE(ReadList(back, k.bytes, k.wanted ? &ids : nullptr)) << k.name;
        EXPECT_EQ(back.GetCount(), 0) << k.name;
    }
}

TEST(CampaignDataList, GetCampaignAndRemoveById)
{
    CCampaignDataList list;
    CCampaignData* a = NewCampaign(1);
    list.AddTail(a);
    list.AddTail(NewCampaign(2));
    // The same campaign stands in the list twice, so deleting once per entry would free it twice.
    list.AddTail(a);
    list.AddTail(nullptr);
    EXPECT_EQ(list.GetCampaign(1), a);
    // This search runs through the whole list, so it has to step over the null entry.
    EXPECT_EQ(list.GetCampaign(5), nullptr);
    list.RemoveById(1, true); // every entry of that campaign goes, deleted once
    EXPECT_EQ(list.GetCount(), 2);
    list.RemoveById(5, false); // not found: the null entries go
    EXPECT_EQ(list.GetCount(), 1);
    list.Clear(true);
    EXPECT_EQ(list.GetCount(), 0);
}
