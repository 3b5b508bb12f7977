/*
 * Feeds hand-built records through memory to the colour conversion database and checks what can be
 * looked up afterwards. A helper appends one conversion at a time behind a version and a count,
 * and most tests read the result and then query it by name or by index. The rest damage the bytes
 * or load from a real folder. Throughout, a read or load that fails must leave the database with
 * no conversions, even if it held some before.
 */
#include "base/ColorConversionDB.h"

#include "base/MyFile.h"

#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using rt::ByteBuilder;
using rt::Bytes;
using rt::ReadFromBytes;

namespace
{

// One conversion record: version 1, pair count, the two names, then the pairs.
ByteBuilder& AddConversion(ByteBuilder& b, const std::string& source, const std::string& target,
                           std::initializer_list<std::pair<uint32_t, uint32_t>> pairs)
{
    // The count comes from the list itself, so it agrees with the pairs that follow; records with
    // a wrong count are written field by field in DamagedFilesFailCleanly.
    b.I32(1).I32(static_cast<int32_t>(pairs.size())).Str(source).Str(target);
    for (auto [from, to] : pairs)
        b.I32(static_cast<int32_t>(from)).I32(static_cast<int32_t>(to));
    return b;
}

// Both conversions share the source name, so a look-up has to tell them apart by the target.
Bytes PurpleToAll()
{
    ByteBuilder b;
    b.I32s({1, 2});
    AddConversion(b, "purple", "blue", {{0x800080, 0xFF0000}, {0x400040, 0x800000}});
    AddConversion(b, "purple", "red", {{0x800080, 0x0000FF}});
    return b.Get();
}

TEST(ColorConversionDBTest, FindByNameIgnoresCase)
{
    CColorConversionDB db;
    ASSERT_TRUE(ReadFromBytes(db, PurpleToAll()));
    ASSERT_EQ(db.GetCount(), 2);
    EXPECT_EQ(db.FindByName("Purple TO Blue"), 0);
    EXPECT_EQ(db.FindByName("PURPLE to red"), 1);
    // Only the whole joined name matches: the source alone, or a name one letter short, answers
    // -1.
    EXPECT_EQ(db.FindByName("purple"), -1);
    EXPECT_EQ(db.FindByName("purple to blu"), -1);
    EXPECT_EQ(db.FindByName(nullptr), -1);

    const CColorConversion* blue = db.GetConversion(0);
    ASSERT_NE(blue, nullptr);
    EXPECT_STREQ(blue->GetName().GetString(), "purple to blue");
    ASSERT_EQ(blue->GetPairCount(), 2);
    EXPECT_EQ(blue->GetSourceColor(1), 0x400040u);
    EXPECT_EQ(blue->GetTargetColor(1), 0x800000u);
    // Index 2 is one past the last of the two pairs and answers 0.
    EXPECT_EQ(blue->GetSourceColor(2), 0u);
    EXPECT_EQ(db.GetConversion(2), nullptr);
    EXPECT_EQ(db.GetConversion(-1), nullptr);
}

TEST(ColorConversionDBTest, AnotherVersionLeavesTheDatabaseEmpty)
{
    CColorConversionDB db;
    // Filled first, so that the count of 0 below shows the failed read dropped the earlier
    // conversions.
    ASSERT_TRUE(ReadFromBytes(db, PurpleToAll()));
    Bytes bytes = PurpleToAll();
    bytes[0] = 2;
    EXPECT_FALSE(ReadFromBytes(db, bytes));
    EXPECT_EQ(db.GetCount(), 0);
    EXPECT_EQ(db.FindByName("purple to blue"), -1);
}

TEST(ColorConversionDBTest, ConversionRecords)
{
    ByteBuilder b;
    // Three records are counted, but the second is only a version number of 4 bytes. The reader
    // must take no more than those, or the third record would start at the wrong place and not be
    // found at index 2.
    b.I32s({1, 3});
    AddConversion(b, "a", "b", {});              // no pairs: just the names
    b.I32(7);                                    // a conversion of another version: left empty,
    AddConversion(b, "green", "cyan", {{1, 2}}); // and the reader goes on with the next bytes
    CColorConversionDB db;
    ASSERT_TRUE(ReadFromBytes(db, b.Get()));
    ASSERT_EQ(db.GetCount(), 3);
    EXPECT_EQ(db.GetConversion(0)->GetPairCount(), 0);
    EXPECT_STREQ(db.GetConversion(0)->GetName().GetString(), "a to b");
    EXPECT_EQ(db.GetConversion(1)->GetPairCount(), 0);
    EXPECT_STREQ(db.GetConversion(1)->GetName().GetString(), " to ");
    EXPECT_EQ(db.FindByName("Green to Cyan"), 2);
}

TEST(ColorConversionDBTest, ClearEmptiesAConversion)
{
    ByteBuilder b;
    AddConversion(b, "x", "y", {{5, 6}});
    CColorConversion conversion;
    ASSERT_TRUE(ReadFromBytes(conversion, b.Get()));
    EXPECT_EQ(conversion.GetPairCount(), 1);
    conversion.Clear();
    EXPECT_EQ(conversion.GetPairCount(), 0);
    EXPECT_STREQ(conversion.GetName().GetString(), " to ");
}

TEST(ColorConversionDBTest, LongNamesAreCutToTheNameBuffer)
{
    // The joined name would be 400 + 4 + 400 = 804 characters; it is cut to one less than the
    // buffer size, and its first 404 are the source and " to ".
    std::string source(400, 's');
    std::string target(400, 't');
    ByteBuilder b;
    AddConversion(b.I32s({1, 1}), source, target, {});
    CColorConversionDB db;
    ASSERT_TRUE(ReadFromBytes(db, b.Get()));
    std::string name = db.GetConversion(0)->GetName().GetString();
    EXPECT_EQ(name.size(), static_cast<size_t>(CColorConversion::NAME_BUFFER_SIZE - 1));
    EXPECT_EQ(name.substr(0, 404), source + " to ");
}

TEST(ColorConversionDBTest, DamagedFilesFailCleanly)
{
    const Bytes good = PurpleToAll();
    rt::ExpectEveryTruncationFailsWith(good, [](CMyFile& file) {
        CColorConversionDB db;
        const bool ok = db.Read(file);
        if (!ok)
        {
            // Conversions read whole before the cut must not stay behind.
            EXPECT_EQ(db.GetCount(), 0);
        }
        return ok;
    });
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // The leading numbers are the database's version and count, then the first record's version
    // and pair count. 0x10000000 pairs of 8 bytes make 2^31 bytes, one more than a signed 32-bit
    // size can hold, while a single pair follows.
    const Case cases[] = {
        {"huge count", ByteBuilder().I32s({1, 0x7FFFFFFF}).Get()},
        {"negative count", ByteBuilder().I32s({1, -1}).Get()},
        {"huge pair count", ByteBuilder().I32s({1, 1, 1, 0x10000000}).Str("a").Str("b").I32s({1, 2}).Get()},
        {"negative pair count", ByteBuilder().I32s({1, 1, 1, -2}).Str("a").Str("b").Get()},
        {"unterminated name", ByteBuilder().I32s({1, 1, 1, 0}).Raw("abc").Get()},
    };
    for (const Case& c : cases)
    {
        CColorConversionDB db;
        EXPECT_FALSE(ReadFromBytes(db, c.bytes)) << c.name;
        EXPECT_EQ(db.GetCount(), 0) << c.name;
    }
}

TEST(ColorConversionDBTest, LoadFindsTheFileWithoutRegardToCase)
{
    rt::TempFolder folder;
    folder.MakeFile("data/cmn/cmn_data_PurpleToAll18.cdb", PurpleToAll());
    folder.Enter();
    CColorConversionDB db;
    // The path differs from the created one in its separators as well as its case.
    EXPECT_TRUE(db.Load("DATA\\CMN\\CMN_DATA_PURPLETOALL18.CDB"));
    EXPECT_EQ(db.FindByName("Purple TO Blue"), 0);
    // A missing file also empties the database that the load above filled.
    EXPECT_FALSE(db.Load("data\\cmn\\missing.cdb"));
    EXPECT_EQ(db.GetCount(), 0);
    folder.Leave();
}

} // namespace
