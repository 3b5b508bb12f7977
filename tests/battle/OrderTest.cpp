/*
 * Tests how orders are built, copied, stored as records, sorted by due frame and handed to a
 * router. Helpers make heap orders with known values and build the expected bytes by hand, so a
 * written record is compared with a layout that does not come from the writing code. The order's
 * type doubles as a mark that Marks reads back to show the sequence of a list, ties included.
 * Refused records are read into objects that already hold data, which must survive.
 */
#include "battle/Order.h"

#include "base/Hash.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

// The caller owns the result until an entry or a queue takes it. The facing is step 4 of 16, 4 *
// 360 / 16 = 90 degrees, the same 90.0f that OrderBytes writes.
COrder* MakeOrder(int32_t nType, CPt2i pt = CPt2i(10, 20), int32_t nFormation = 4)
{
    return new COrder(nType, pt, nFormation, COrientation(16, 4));
}

// An entry whose order's type marks it, so that the list's order can be read back.
COrderInformation* MakeEntry(int32_t nFrame, int32_t nArmy, int32_t nDivision, int32_t nMark)
{
    auto* pEntry = new COrderInformation;
    pEntry->m_nStartFrame = nFrame;
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = nDivision;
    pEntry->SetOrder(MakeOrder(nMark));
    return pEntry;
}

std::vector<int32_t> Marks(const COrderInformationList& list)
{
    std::vector<int32_t> marks;
    for (const COrderInformation* pEntry : list)
        marks.push_back(pEntry->GetOrder()->GetType());
    return marks;
}

// The record of one order, field by field: version, facing (version 2), type, flag, formation, target.
rt::ByteBuilder OrderBytes(int32_t nType, uint8_t nFlag, int32_t nFormation, int32_t x, int32_t y)
{
    rt::ByteBuilder b;
    // Seven 4-byte values and one flag byte: 7 * 4 + 1 = 29 bytes. The flag is passed as a raw
    // byte so that a test can also write 2.
    b.I32(1).I32(2).F32(90.0f).I32(nType).U8(nFlag).I32(nFormation).I32(x).I32(y);
    return b;
}

TEST(OrderTest, DefaultsAndConstruction)
{
    const COrder order;
    EXPECT_EQ(order.GetTargetPt(), PT2I_NONE);
    EXPECT_EQ(order.GetFacing().GetDegrees(), 0.0f);
    EXPECT_EQ(order.GetType(), -1);
    EXPECT_FALSE(order.IsArmyOrder());
    EXPECT_EQ(order.GetFormationId(), -1);
    EXPECT_EQ(order.GetVersion(), 0);

    // Step 3 of 4 gives 270 degrees. The flag is set before copying, otherwise both ways of
    // copying would leave it false and look the same.
    COrder source(3, CPt2i(-500, 700), 9, COrientation(4, 3));
    source.SetArmyOrder(true);
    const COrder copy(&source); // everything but the army-order flag
    EXPECT_EQ(copy.GetType(), 3);
    EXPECT_EQ(copy.GetTargetPt(), CPt2i(-500, 700));
    EXPECT_EQ(copy.GetFormationId(), 9);
    EXPECT_EQ(copy.GetFacing().GetDegrees(), 270.0f);
    EXPECT_FALSE(copy.IsArmyOrder());

    COrder target;
    target.CopyFrom(source); // with the flag
    EXPECT_TRUE(target.IsArmyOrder());
    EXPECT_EQ(target.GetTargetPt(), CPt2i(-500, 700));

    COrder unchanged(1, CPt2i(1, 1), 1, COrientation());
    EXPECT_FALSE(unchanged.SetFromOrder(nullptr));
    EXPECT_EQ(unchanged.GetType(), 1);
}

TEST(OrderTest, RecordLayoutAndSizes)
{
    COrder order(7, CPt2i(100, -200), 3, COrientation(16, 4));
    order.SetArmyOrder(true);
    const rt::Bytes bytes = rt::ExpectRoundTrip(order);
    EXPECT_EQ(bytes.size(), COrder::RECORD_SIZE);
    EXPECT_EQ(bytes.size(), 29u);
    EXPECT_EQ(bytes, OrderBytes(7, 1, 3, 100, -200).Get());
    // Writing sets the version to 1; a default order has 0.
    EXPECT_EQ(order.GetVersion(), 1);

    COrderInformation entry;
    entry.m_nArmyId = 2;
    entry.m_nDivision = 11;
    entry.m_nStartFrame = 640;
    entry.SetOrder(MakeOrder(7, CPt2i(100, -200), 3));
    entry.GetOrder()->SetArmyOrder(true);
    const rt::Bytes entryBytes = rt::ExpectRoundTrip(entry);
    EXPECT_EQ(entryBytes.size(), 45u);
    // Version 1, army 2, division 11 and frame 640 come before the order's record: 16 + 29 = 45
    // bytes. The frame is stored last although it is the first sorting key.
    EXPECT_EQ(entryBytes, rt::ByteBuilder().I32s({1, 2, 11, 640}).Raw(bytes).Get());

    COrderInformationList list;
    list.InsertSorted(MakeEntry(5, 0, 0, 1));
    list.InsertSorted(MakeEntry(2, 1, 3, 2));
    EXPECT_EQ(rt::ExpectRoundTrip(list).size(), 8u + 2 * 45u);
}

TEST(OrderTest, ReadBackKeepsTheFlagAndAcceptsOldFacings)
{
    for (int nFlag : {0, 1})
    {
        COrder order;
        ASSERT_TRUE(rt::ReadFromBytes(order, OrderBytes(5, static_cast<uint8_t>(nFlag), -1, 0, 8960).Get()));
        EXPECT_EQ(order.IsArmyOrder(), nFlag == 1);
        EXPECT_EQ(order.GetTargetPt(), CPt2i(0, 8960));
        EXPECT_EQ(order.GetVersion(), 1);
    }
    // A facing of version 1 (sixteenths).
    COrder order;
    // The facing's own version, the second value, decides how the next four bytes are read: an
    // integer step here, 12 * 360 / 16 = 270, but a float in version 2. The 4 is the order's type.
    ASSERT_TRUE(rt::ReadFromBytes(order, rt::ByteBuilder().I32s({1, 1, 12, 4}).U8(0).I32s({2, 1, 1}).Get()));
    EXPECT_EQ(order.GetFacing().GetDegrees(), 270.0f);
    EXPECT_EQ(order.GetType(), 4);
}

TEST(OrderTest, BadRecordsAreRefusedAndLeaveTheOrder)
{
    rt::Bytes version2 = OrderBytes(5, 0, 1, 0, 0).Get();
    version2[0] = 2;
    // Each record has its full 29 bytes and one bad value, so the refusal comes from that value
    // and not from missing bytes. 0x7FC00000 is the bit pattern of a float NaN.
    const struct
    {
        const char* name;
        rt::Bytes bytes;
    } cases[] = {
        {"Version2", version2},
        {"Version0", rt::ByteBuilder().I32s({0, 2}).F32(0.0f).I32(5).U8(0).I32s({1, 0, 0}).Get()},
        {"FlagByte2", OrderBytes(5, 2, 1, 0, 0).Get()},
        {"TargetBeyondTheRange", OrderBytes(5, 0, 1, 100001, 0).Get()},
        {"TargetBelowTheRange", OrderBytes(5, 0, 1, 0, -100001).Get()},
        {"FacingVersion3", rt::ByteBuilder().I32s({1, 3}).F32(0.0f).I32(5).U8(0).I32s({1, 0, 0}).Get()},
        {"FacingNotANumber",
         rt::ByteBuilder().I32s({1, 2}).U32(0x7FC00000u).I32(5).U8(0).I32s({1, 0, 0}).Get()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const rt::Bytes& bytes = c.bytes;
        // Writing raises the version to 1, so the 0 expected after the refused read is a real
        // change and not the starting value.
        COrder order(9, CPt2i(1, 2), 3, COrientation(16, 2));
        (void)rt::WriteToBytes(order); // version 1
        const rt::Bytes before = rt::WriteToBytes(order);
        EXPECT_FALSE(rt::ReadFromBytes(order, bytes));
        // Checked before the next write, which sets the version again.
        EXPECT_EQ(order.GetVersion(), 0);
        EXPECT_EQ(order.GetType(), 9);
        EXPECT_EQ(rt::WriteToBytes(order), before);
    }
    rt::ExpectEveryTruncationFails<COrder>(OrderBytes(5, 1, 1, 3, 4).Get());
}

TEST(OrderTest, EntryCopyIsDeep)
{
    std::unique_ptr<COrderInformation> pSource(MakeEntry(8, 1, 4, 17));
    pSource->GetOrder()->SetArmyOrder(true);

    COrderInformation copy;
    copy.Copy(*pSource);
    ASSERT_NE(copy.GetOrder(), nullptr);
    EXPECT_NE(copy.GetOrder(), pSource->GetOrder());
    EXPECT_EQ(copy.m_nStartFrame, 8);
    EXPECT_EQ(copy.m_nArmyId, 1);
    EXPECT_EQ(copy.m_nDivision, 4);
    EXPECT_EQ(copy.GetOrder()->GetType(), 17);
    EXPECT_TRUE(copy.GetOrder()->IsArmyOrder());

    // A source without an order keeps this entry's order.
    COrderInformation empty;
    // The frame still changes from 8 to 1 while order 17 stays, so a copy can combine the fields
    // of one source with the order of another.
    empty.m_nStartFrame = 1;
    copy.Copy(empty);
    EXPECT_EQ(copy.m_nStartFrame, 1);
    ASSERT_NE(copy.GetOrder(), nullptr);
    EXPECT_EQ(copy.GetOrder()->GetType(), 17);
}

TEST(OrderTest, BadEntriesAreRefused)
{
    const rt::Bytes good = rt::ByteBuilder().I32s({1, 0, 3, 12}).Raw(OrderBytes(5, 0, 1, 0, 0).Get()).Get();
    rt::ExpectEveryTruncationFails<COrderInformation>(good);
    rt::Bytes version2 = good;
    version2[0] = 2;
    rt::Bytes badOrder = good;
    badOrder[16] = 2; // the order's version

    for (const rt::Bytes& bytes : {version2, badOrder})
    {
        std::unique_ptr<COrderInformation> pEntry(MakeEntry(4, 1, 2, 33));
        const COrder* pOrder = pEntry->GetOrder();
        EXPECT_FALSE(rt::ReadFromBytes(*pEntry, bytes));
        EXPECT_EQ(pEntry->m_nVersion, 0);
        // In the second case the head is valid, frame 12 included, and just the order fails. Frame
        // 4 must remain, so no field may be stored before the whole entry has been read.
        EXPECT_EQ(pEntry->m_nStartFrame, 4);
        EXPECT_EQ(pEntry->GetOrder(), pOrder);
    }
}

TEST(OrderTest, InsertSortedKeepsFrameArmyDivisionOrderAndTies)
{
    struct Key
    {
        int32_t frame, army, division;
    };
    // Keys compare by frame, then army, then division, and an equal key goes behind those already
    // there. With frames 7, 5, 7 the second entry moves to the front and the third lands behind
    // the first: 2, 1, 3.
    const struct
    {
        const char* name;
        std::vector<Key> inserted; // marked 1, 2, 3 ... in insertion order
        std::vector<int32_t> expected;
    } cases[] = {
        {"Frames7_5_7", {{7, 0, 0}, {5, 0, 0}, {7, 0, 0}}, {2, 1, 3}},
        {"ArmiesOfOneFrame", {{3, 1, 0}, {3, 0, 0}}, {2, 1}},
        {"ArmiesOfOneFrameInOrder", {{3, 0, 0}, {3, 1, 0}}, {1, 2}},
        {"DivisionsOfOneArmy", {{3, 2, 9}, {3, 2, 1}, {3, 2, 5}}, {2, 3, 1}},
        {"FrameBeforeArmy", {{4, 0, 0}, {3, 3, 24}}, {2, 1}},
        {"EqualKeysStable", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 1, 1}}, {4, 1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        COrderInformationList list;
        int32_t nMark = 0;
        for (const Key& k : c.inserted)
            list.InsertSorted(MakeEntry(k.frame, k.army, k.division, ++nMark));
        EXPECT_EQ(Marks(list), c.expected);
        EXPECT_TRUE(list.IsSorted());

        // Reading the same entries back from a record gives the same order.
        COrderInformationList read;
        ASSERT_TRUE(rt::ReadFromBytes(read, rt::WriteToBytes(list)));
        EXPECT_EQ(Marks(read), c.expected);
    }
}

TEST(OrderTest, ContainsIsIdentityNotEquality)
{
    COrderInformationList list;
    // The pointer is kept for the lookup after the list has taken the entry. The copy has equal
    // values at another address and is not found.
    COrderInformation* pEntry = MakeEntry(2, 0, 1, 5);
    list.InsertSorted(pEntry);
    COrderInformation copy;
    copy.Copy(*pEntry);
    EXPECT_TRUE(list.Contains(pEntry));
    EXPECT_FALSE(list.Contains(&copy));
    EXPECT_FALSE(list.Contains(nullptr));
}

TEST(OrderTest, ListReadAddsBehindEqualEntries)
{
    // The file's entries are inserted one by one among the entries already there.
    COrderInformationList file;
    file.InsertSorted(MakeEntry(5, 0, 0, 10));
    file.InsertSorted(MakeEntry(1, 0, 0, 11));
    const rt::Bytes bytes = rt::WriteToBytes(file);

    COrderInformationList list;
    list.InsertSorted(MakeEntry(5, 0, 0, 1));
    list.InsertSorted(MakeEntry(3, 0, 0, 2));
    ASSERT_TRUE(rt::ReadFromBytes(list, bytes));
    // The frames end as 1, 3, 5, 5; the file's frame 5 (mark 10) lands behind the one already in
    // the list (mark 1).
    EXPECT_EQ(Marks(list), (std::vector<int32_t>{11, 2, 1, 10}));

    // A list whose keys were changed in place still takes the entries as InsertSorted does.
    COrderInformationList changed;
    COrderInformation* pFirst = MakeEntry(1, 0, 0, 1);
    changed.InsertSorted(pFirst);
    changed.InsertSorted(MakeEntry(2, 0, 0, 2));
    pFirst->m_nStartFrame = 9;
    ASSERT_TRUE(rt::ReadFromBytes(changed, bytes));
    // The changed list stands at frames 9, 2. A new entry goes before the first larger key seen
    // from the front: frame 1 before the 9, then frame 5 also before the 9, giving 1, 5, 9, 2. A
    // search from the back would put frame 5 behind the 2.
    EXPECT_EQ(Marks(changed), (std::vector<int32_t>{11, 10, 1, 2}));
}

TEST(OrderTest, ListReadEqualsInsertingOneByOne)
{
    // Keys from a small range, so that many entries tie, in the list and in the file; the file's
    // entries in the order they were made (a record from elsewhere need not be sorted).
    std::mt19937 rng(3u);
    // Three values per field give 27 keys for the 18 entries of a round, so ties are likely.
    auto key = [&rng] { return static_cast<int32_t>(rng() % 3); };
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<COrderInformation>> fileEntries;
        rt::ByteBuilder bytes;
        bytes.I32s({1, 12});
        for (int32_t i = 0; i < 12; ++i)
        {
            // Separate declarators fix the order of the draws; as arguments of one call it would
            // be unspecified.
            const int32_t f = key(), a = key(), d = key();
            fileEntries.emplace_back(MakeEntry(f, a, d, 100 + i));
            bytes.Raw(rt::WriteToBytes(*fileEntries.back()));
        }

        COrderInformationList read;
        COrderInformationList oneByOne;
        for (int32_t i = 0; i < 6; ++i)
        {
            const int32_t f = key(), a = key(), d = key();
            // Each list takes over what is inserted, so each needs its own entry. Marks 0 to 5 are
            // there beforehand, 100 to 111 come from the file.
            read.InsertSorted(MakeEntry(f, a, d, i));
            oneByOne.InsertSorted(MakeEntry(f, a, d, i));
        }
        ASSERT_TRUE(rt::ReadFromBytes(read, bytes.Get()));
        for (const auto& pEntry : fileEntries)
        {
            auto* pCopy = new COrderInformation;
            pCopy->Copy(*pEntry);
            oneByOne.InsertSorted(pCopy);
        }
        // Marks also show the order of ties, which IsSorted cannot tell.
        EXPECT_EQ(Marks(read), Marks(oneByOne));
        EXPECT_TRUE(read.IsSorted());
    }
}

TEST(OrderTest, BadListsAreRefusedAndLeaveTheList)
{
    COrderInformationList good;
    good.InsertSorted(MakeEntry(5, 0, 0, 1));
    good.InsertSorted(MakeEntry(6, 1, 2, 2));
    const rt::Bytes bytes = rt::WriteToBytes(good);
    rt::Bytes version2 = bytes;
    version2[0] = 2;
    rt::Bytes countTooLarge = bytes;
    // The low byte of the count: 2 becomes 3, with bytes for two entries.
    countTooLarge[4] = 3;
    rt::Bytes countNegative = bytes;
    // The high byte of the count; 0x80 sets the sign bit.
    countNegative[7] = 0x80;
    rt::Bytes secondEntryDamaged = bytes;
    // The list's 8-byte head and the first entry's 45 bytes lead to byte 53. The first entry is
    // intact, so a list that stored entries while still reading would keep one too many.
    secondEntryDamaged[8 + 45] = 9; // its version

    std::vector<std::pair<std::string, rt::Bytes>> cases = {{"Version2", version2},
                                                            {"CountBeyondTheBytes", countTooLarge},
                                                            {"CountNegative", countNegative},
                                                            {"SecondEntryDamaged", secondEntryDamaged}};
    for (const auto& cut : rt::Truncations(bytes))
        cases.push_back(cut);
    for (const auto& [name, damaged] : cases)
    {
        SCOPED_TRACE(name);
        COrderInformationList list;
        list.InsertSorted(MakeEntry(4, 0, 0, 7));
        EXPECT_FALSE(rt::ReadFromBytes(list, damaged));
        EXPECT_EQ(Marks(list), std::vector<int32_t>{7});
    }
}

// Records what the due orders reach.
class CRecordingRouter final : public COrderRouter
{
public:
    void ExecuteArmyOrder(int32_t nArmyId, const COrder& order) override
    {
        m_calls.push_back("army " + std::to_string(nArmyId) + " type " + std::to_string(order.GetType()));
    }
    int32_t GetDivisionFormationId(int32_t nArmyId, int32_t nDivision) const override
    {
        // Army 0, division 5 gives 105, which cannot be mistaken for the formation 4 that
        // MakeOrder sets.
        return 100 + 10 * nArmyId + nDivision;
    }
    void IssueOrder(int32_t nArmyId, int32_t nDivision, const COrder& order) override
    {
        m_calls.push_back("division " + std::to_string(nArmyId) + "/" + std::to_string(nDivision) + " type " +
                          std::to_string(order.GetType()) + " formation " +
                          std::to_string(order.GetFormationId()));
    }
    std::vector<std::string> m_calls;
};

TEST(OrderTest, DueOrdersAreRoutedInListOrder)
{
    COrderInformationList list;
    list.InsertSorted(MakeEntry(3, 1, 2, 30)); // formation 4
    COrderInformation* pArmyOrder = MakeEntry(2, 0, -1, 20);
    pArmyOrder->GetOrder()->SetArmyOrder(true);
    list.InsertSorted(pArmyOrder);
    COrderInformation* pNoFormation = MakeEntry(3, 0, 5, 31);
    // With formation -1 the dispatch asks the router for the division's formation id and issues
    // the order with that, here 100 + 0 + 5 = 105.
    pNoFormation->GetOrder()->SetFormationId(-1);
    list.InsertSorted(pNoFormation);
    list.InsertSorted(MakeEntry(3, 4, 0, 32));  // no such army: dropped
    list.InsertSorted(MakeEntry(3, 2, 25, 33)); // no such division: dropped
    COrderInformation* pNoOrder = MakeEntry(3, 3, 0, 34);
    // ReleaseOrder gives the order up to the caller, who deletes it; the entry can still be sorted
    // in without one.
    delete pNoOrder->ReleaseOrder();
    list.InsertSorted(pNoOrder); // dropped
    list.InsertSorted(MakeEntry(9, 0, 0, 90));

    CRecordingRouter router;
    EXPECT_EQ(list.DispatchDue(1, router), 0);
    EXPECT_TRUE(router.m_calls.empty());
    // Frame 3 itself is due too. The result counts the entries taken from the list, one of frame 2
    // and five of frame 3, though three of them are dropped and do not reach the router.
    EXPECT_EQ(list.DispatchDue(3, router), 6);
    EXPECT_EQ(router.m_calls,
              (std::vector<std::string>{"army 0 type 20", "division 0/5 type 31 formation 105",
                                        "division 1/2 type 30 formation 4"}));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetFirst()->m_nStartFrame, 9);
    EXPECT_EQ(list.DispatchDue(8, router), 0);
}

TEST(OrderTest, EmptyQueueAnswers)
{
    COrderList queue;
    EXPECT_EQ(queue.GetFirst(), nullptr);
    // An empty queue answers with a fixed target and facing, so a caller that must know whether
    // there is an order has to check for that separately.
    EXPECT_EQ(queue.GetFirstTarget(), CPt2i(-1000, -1000));
    EXPECT_EQ(queue.GetFirstFacing().GetDegrees(), 0.0f);
    queue.RemoveFirst();
    EXPECT_EQ(queue.PopFront(), nullptr);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(OrderTest, QueueOrderAndOwnership)
{
    COrderList queue;
    // Pushing hands the order over to the queue. The sequence becomes 1, 2, 3.
    queue.PushBack(MakeOrder(2, CPt2i(5, 6)));
    queue.PushFront(MakeOrder(1, CPt2i(3, 4)));
    queue.PushBack(MakeOrder(3));
    EXPECT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue.GetFirstTarget(), CPt2i(3, 4));
    EXPECT_EQ(queue.GetFirstFacing().GetDegrees(), 90.0f);
    queue.RemoveFirst();
    EXPECT_EQ(queue.GetFirst()->GetType(), 2);

    // A figure replaces its queue: the other queue's orders move over, in order, and change owner.
    COrderList other;
    other.PushBack(MakeOrder(7));
    other.PushBack(MakeOrder(8));
    queue.AppendAll(other);
    EXPECT_TRUE(other.IsEmpty());
    std::vector<int32_t> types;
    for (const COrder* pOrder : queue)
        types.push_back(pOrder->GetType());
    EXPECT_EQ(types, (std::vector<int32_t>{2, 3, 7, 8}));
    // Appending a queue to itself must neither double nor lose its orders.
    queue.AppendAll(queue);
    EXPECT_EQ(queue.GetCount(), 4);

    std::unique_ptr<COrder> pTaken(queue.PopFront());
    EXPECT_EQ(pTaken->GetType(), 2);
    // After type 2 is popped the queue holds 3, 7, 8, so this is type 7. Remove takes it out
    // without deleting it, which is left to the caller.
    COrder* pThird = *std::next(queue.begin());
    EXPECT_TRUE(queue.Remove(pThird));
    delete pThird;
    EXPECT_FALSE(queue.Remove(pThird));
    EXPECT_EQ(queue.GetCount(), 2);
}

TEST(OrderTest, HashFollowsTheQueue)
{
    // The hash depends on the orders' values and not on their addresses: different objects with
    // equal values hash alike, while setting the flag in one queue makes the two differ.
    auto hashOf = [](const COrderList& queue)
    {
        CFnv1a64 hash;
        queue.AddToHash(hash);
        return hash.Get();
    };
    COrderList a;
    COrderList b;
    EXPECT_EQ(hashOf(a), hashOf(b));
    a.PushBack(MakeOrder(1));
    b.PushBack(MakeOrder(1));
    EXPECT_EQ(hashOf(a), hashOf(b));
    b.GetFirst()->SetArmyOrder(true);
    EXPECT_NE(hashOf(a), hashOf(b));
}

} // namespace
