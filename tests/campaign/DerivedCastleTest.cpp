/*
 * Writes castles with extension data to bytes in memory and reads them back, checking which
 * members survive, how the extension is laid out and which damaged inputs are refused. A shared
 * helper fills saved and unsaved members with recognisable values, so a lost or misplaced one
 * shows up. The refusal tests start from bytes the writer produced and alter a copy, so the change
 * made is the only reason for the failure.
 */
#include "campaign/DerivedCastle.h"

#include "support/RecordTest.h"

#include <gtest/gtest.h>

namespace
{

CDerivedCastle* MakeDerived(int32_t id)
{
    auto* d = new CDerivedCastle;
    d->SetId(id);
    d->m_strTextA.Assign("alpha");
    d->m_strTextB.Assign("beta"); // not saved
    d->m_strTextC.Assign("gamma");
    d->m_ExtensionPoint = CPt2i(5, 6); // not saved
    d->m_nExtensionSpare = 9;          // not saved
    // Each value reveals its index, so a word stored in the wrong place can be identified: 104 is
    // word 4.
    for (int i = 0; i < CDerivedCastle::EXTENSION_WORD_COUNT; ++i)
        d->m_anExtensionWords[i] = 100 + i;
    return d;
}

TEST(DerivedCastleTest, ListRoundTripsTheSavedMembers)
{
    CDerivedCastleList list;
    list.Add(MakeDerived(1));
    list.Add(MakeDerived(2));
    const rt::Bytes bytes = rt::WriteToBytes(list);
    CDerivedCastleList copy;
    ASSERT_TRUE(rt::ReadFromBytes(copy, bytes));
    ASSERT_EQ(copy.GetCount(), 2);
    // Writing the copy again also covers saved members that are not compared one by one below.
    EXPECT_EQ(rt::WriteToBytes(copy), bytes);
    const CDerivedCastle* d = copy.GetAt(1);
    EXPECT_EQ(d->GetId(), 2);
    EXPECT_EQ(d->m_nExtensionVersion, 1);
    EXPECT_STREQ(d->m_strTextA.GetString(), "alpha");
    EXPECT_STREQ(d->m_strTextC.GetString(), "gamma");
    for (int i = 0; i < CDerivedCastle::EXTENSION_WORD_COUNT; ++i)
        EXPECT_EQ(d->m_anExtensionWords[i], 100 + i) << i;
    // Unsaved members must hold their defaults after a read, not the helper's "beta", (5, 6) and
    // 9.
    EXPECT_STREQ(d->m_strTextB.GetString(), "");
    EXPECT_EQ(d->m_ExtensionPoint, CPt2i(0, 0));
    EXPECT_EQ(d->m_nExtensionSpare, 0);
    EXPECT_EQ(copy.GetAt(2), nullptr);
}

TEST(DerivedCastleTest, ExtensionWordsInFileOrder)
{
    CDerivedCastle* d = MakeDerived(3);
    CCastle plain;
    plain.SetId(3);
    // The qualified call bypasses virtual dispatch and writes the base part alone; its length is
    // the offset where the extension begins.
    const size_t cityBytes = rt::WriteWith([&](CMyFile& f) { return static_cast<CCastle*>(d)->CCastle::Write(f); }).size();
    const rt::Bytes bytes = rt::WriteToBytes(*d);
    const rt::Bytes extension(bytes.begin() + static_cast<std::ptrdiff_t>(cityBytes), bytes.end());
    // The words are not stored in index order: the file holds words 1, 0, 4, 5, 2, 3, 6, 7, and
    // the third text comes before the first.
    EXPECT_EQ(extension, rt::ByteBuilder()
                             .I32(1)
                             .I32s({101, 100, 104, 105, 102, 103, 106, 107})
                             .Str("gamma")
                             .Str("alpha")
                             .Get());
    delete d;
}

TEST(DerivedCastleTest, OtherExtensionVersionFailsTheRead)
{
    // The extension version of the second city of a list made by the writer is set to 0, 2 or -1:
    // the city and the list fail, whether the rest of the extension follows or not.
    CDerivedCastleList list;
    list.Add(MakeDerived(4));
    list.Add(MakeDerived(5));
    const rt::Bytes good = rt::WriteToBytes(list);
    // Counts back from the end, where the last city's extension lies: 4 bytes of version, 32 for
    // eight words and 6 for each five-letter text, 48 in all.
    const size_t extensionAt = good.size() - (4 + 32 + 6 + 6);
    for (const uint8_t version : {uint8_t{0}, uint8_t{2}, uint8_t{0xFF}})
    {
        for (const bool bCut : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version byte " << int{version} << (bCut ? " cut" : ""));
            rt::Bytes bytes = good;
            // 0 and 2 go in the lowest byte with the rest zero; 0xFF fills all four bytes, which
            // reads as -1.
            for (size_t k = 0; k < 4; ++k)
                bytes[extensionAt + k] = version == 0xFF ? 0xFF : (k == 0 ? version : 0);
            if (bCut)
                bytes.resize(extensionAt + 4);
            CDerivedCastleList copy;
            EXPECT_FALSE(rt::ReadFromBytes(copy, bytes));
            // The first city is intact, yet it must not remain in the list after the second one
            // fails.
            EXPECT_EQ(copy.GetCount(), 0);
        }
    }
}

TEST(DerivedCastleTest, RefusedLists)
{
    CDerivedCastleList list;
    list.Add(MakeDerived(5));
    const rt::Bytes good = rt::WriteToBytes(list);
    rt::Bytes version2 = good;
    version2[0] = 2;
    CDerivedCastleList copy;
    EXPECT_FALSE(rt::ReadFromBytes(copy, version2));
    EXPECT_EQ(copy.GetCount(), 0);
    rt::ExpectEveryTruncationFails<CDerivedCastleList>(good);
}

} // namespace
