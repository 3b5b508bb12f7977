// The buffer form of records: written and read through a memory file, the same bytes as a file.
#include "base/RecordBuffer.h"

#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

using rt::Bytes;
using rt::ReadAll;
using rt::TempFolder;

namespace
{

// A stand-in for an integer list: version 1, count, values; its reader appends.
class CTestIntList : public CBufferFormRecord<CTestIntList>
{
public:
    // Layout is a version word, a count and then the values, 4 bytes each, so n values take 8 + 4n
    // bytes; the sizes expected in the tests below follow from this.
    bool Write(CMyFile& file) const
    {
        file.Write(int32_t{1});
        file.Write(static_cast<int32_t>(m_values.size()));
        for (int32_t v : m_values)
            file.Write(v);
        return true;
    }
    bool Read(CMyFile& file)
    {
        int32_t version = 0, count = 0;
        // The checks short-circuit: the count is read only after version 1 is confirmed, and a
        // negative count is refused before the loop starts.
        if (!file.Read(version) || version != 1 || !file.Read(count) || count < 0)
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t v = 0;
            if (!file.Read(v))
                return false;
            // Values go straight into the member, which is not cleared first, so a read that fails
            // later leaves the values before the failure in the list.
            m_values.push_back(v);
        }
        return true;
    }
    std::list<int32_t> m_values;
};

// An older record kind: takes the file by pointer and declares Write without const.
struct SPointerRecord
{
    bool Write(CMyFile* pFile)
    {
        pFile->Write(int32_t{2});
        return pFile->WriteString(m_name);
    }
    bool Read(CMyFile* pFile)
    {
        int32_t version = 0;
        // The result of this read is not looked at; the comparison with 2 below decides, and the
        // string is read only if it holds.
        pFile->Read(version);
        return version == 2 && pFile->ReadString(m_name, 64);
    }
    std::string m_name;
};

TEST(RecordBuffer, EmptyIntegerListIsEightBytes)
{
    CTestIntList list;
    EXPECT_EQ(list.GetSaveSize(), 8);
    uint8_t buffer[8];
    ASSERT_TRUE(list.SaveToBuffer(buffer, 8));
    // The version word 1 is stored low byte first, followed by a zero count.
    EXPECT_EQ(Bytes(buffer, buffer + 8), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));

    CTestIntList other;
    other.m_values = {4};
    ASSERT_TRUE(other.LoadFromBuffer(buffer, 8));
    EXPECT_EQ(other.m_values, (std::list<int32_t>{4})); // nothing added
}

TEST(RecordBuffer, LoadingAppendsAndRoundTrips)
{
    CTestIntList list;
    list.m_values = {3, -1, 70000};
    std::vector<uint8_t> bytes(static_cast<size_t>(list.GetSaveSize()));
    // Version and count take 8 bytes and the three values 12.
    ASSERT_EQ(bytes.size(), 20u);
    ASSERT_TRUE(list.SaveToBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
    CTestIntList copy;
    copy.m_values = {9};
    ASSERT_TRUE(copy.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
    EXPECT_EQ(copy.m_values, (std::list<int32_t>{9, 3, -1, 70000}));
}

TEST(RecordBuffer, SameBytesAsTheFileFormAndNoFileIsWritten)
{
    TempFolder folder;
    CTestIntList list;
    list.m_values = {1, 2, 3};
    SPointerRecord named{"anna"};

    CMyFile file;
    ASSERT_TRUE(file.Open((folder / "list.bin").c_str(), "wb"));
    list.Write(file);
    // Both records go into one file back to back, which is why the two buffers are joined in the
    // same order before comparing.
    named.Write(&file);
    file.Close();
    const Bytes fromFile = ReadAll(folder / "list.bin");

    TempFolder work;
    // Entered only after the file form is written elsewhere, so anything listed here at the end
    // would come from the buffer calls.
    work.Enter();
    Bytes a, b;
    ASSERT_TRUE(list.GetBytes(a));
    ASSERT_TRUE(RecordToBytes(named, b));
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_EQ(a, fromFile);
    // 4 bytes of version plus 5 for the text, one more than the letters of "anna".
    EXPECT_EQ(RecordGetSaveSize(named), 9);
    SPointerRecord back;
    EXPECT_TRUE(RecordLoadFromBuffer(back, b.data(), static_cast<int32_t>(b.size())));
    EXPECT_EQ(back.m_name, "anna");
    EXPECT_TRUE(work.List().empty()); // nothing in the working folder
}

TEST(RecordBuffer, BufferSizesAreRespected)
{
    CTestIntList list;
    list.m_values = {5};
    uint8_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);

    // A size below the record's 12 bytes still succeeds: the version word fits, and the fifth byte
    // keeps its 0xEE.
    EXPECT_TRUE(list.SaveToBuffer(buffer, 4)); // the first bytes only
    EXPECT_EQ(Bytes(buffer, buffer + 5), (Bytes{1, 0, 0, 0, 0xEE}));

    // Refilled so that bytes left by the previous save cannot satisfy the checks below.
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    EXPECT_FALSE(list.SaveToBuffer(buffer, 16)); // the record is 12 bytes: the rest stays untouched
    // Index 11 is the high byte of the value 5, the record's last byte: the whole record is copied
    // even though the call reports failure.
    EXPECT_EQ(buffer[11], 0);
    EXPECT_EQ(buffer[12], 0xEE);

    EXPECT_FALSE(list.SaveToBuffer(nullptr, 4));
    EXPECT_FALSE(list.SaveToBuffer(buffer, -1));
    // A null buffer is accepted only together with size 0.
    EXPECT_TRUE(list.SaveToBuffer(nullptr, 0));
}

TEST(RecordBuffer, TruncatedOrDamagedBytesFailTheLoad)
{
    CTestIntList list;
    list.m_values = {1, 2};
    Bytes bytes;
    ASSERT_TRUE(list.GetBytes(bytes));
    for (const auto& [name, cut] : rt::Truncations(bytes))
    {
        CTestIntList back;
        // The pointer is to the whole record and only the size is cut, so the load has to stop at
        // the size given although valid bytes follow it.
        EXPECT_FALSE(back.LoadFromBuffer(bytes.data(), static_cast<int32_t>(cut.size()))) << name;
    }
    Bytes badVersion = bytes;
    // Changes the low byte of the version word, turning version 1 into 2, which the reader
    // refuses.
    badVersion[0] = 2;
    CTestIntList back;
    EXPECT_FALSE(back.LoadFromBuffer(badVersion.data(), static_cast<int32_t>(badVersion.size())));
    EXPECT_FALSE(back.LoadFromBuffer(nullptr, 8));
    EXPECT_FALSE(back.LoadFromBuffer(bytes.data(), -5));
}

} // namespace
