// The record checksum: CRC-32's published check values, going on piece by piece, and a record written
// with its checksum that reads back whole and tells every damaged byte.
#include "base/Checksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(Checksum, KnownCrc32Values)
{
    const struct
    {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xe8b7be43u},
        {"123456789", 0xcbf43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414fa339u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHECKSUM_Crc32(c.text, std::strlen(c.text)), c.crc) << '"' << c.text << '"';
    const std::string text = "The quick brown fox jumps over the lazy dog";
    for (size_t cut = 0; cut <= text.size(); ++cut)
        EXPECT_EQ(CHECKSUM_Crc32(text.data() + cut, text.size() - cut, CHECKSUM_Crc32(text.data(), cut)), 0x414fa339u)
            << cut;
}

// A record of 5,000 bytes (longer than one piece of the check) behind two bytes of something else:
// written with its checksum, it matches; each damaged byte, or a checksum read at another length, does not.
TEST(Checksum, ARecordWrittenWithItsChecksumMatchesAndEveryDamageIsTold)
{
    std::vector<uint8_t> body(5000);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(i * 7 + 3);
    CMyFile out;
    ASSERT_TRUE(out.OpenMemoryWrite());
    ASSERT_TRUE(out.Write(uint16_t{0xbeef}));
    ASSERT_TRUE(CHECKSUM_WriteWith(out, [&body](CMyFile& file)
                                   { return file.Write(body.data(), static_cast<uint32_t>(body.size())); }));
    const std::vector<uint8_t> bytes = out.TakeBytes();
    ASSERT_EQ(bytes.size(), 2 + body.size() + 4);

    const auto matches = [](const std::vector<uint8_t>& b, uint32_t nFrom, uint32_t nBytes, DWORD* pAfter = nullptr)
    {
        CMyFile file;
        EXPECT_TRUE(file.OpenMemoryRead(b.data(), static_cast<uint32_t>(b.size())));
        file.Seek(1);
        const bool ok = CHECKSUM_Matches(file, nFrom, nBytes);
        if (pAfter != nullptr)
            *pAfter = file.GetPosition();
        return ok;
    };
    DWORD nAfter = 0;
    EXPECT_TRUE(matches(bytes, 2, 5000, &nAfter));
    EXPECT_EQ(nAfter, bytes.size()) << "after the checksum";
    EXPECT_FALSE(matches(bytes, 2, 4999));
    EXPECT_FALSE(matches(bytes, 2, 5001, &nAfter)) << "no checksum after the bytes";
    EXPECT_EQ(nAfter, 1u) << "the position kept";
    for (size_t i = 2; i < bytes.size(); i += 97)
    {
        std::vector<uint8_t> damaged = bytes;
        damaged[i] ^= 0x20;
        EXPECT_FALSE(matches(damaged, 2, 5000)) << i;
    }
    CMyFile empty;
    ASSERT_TRUE(empty.OpenMemoryWrite());
    EXPECT_FALSE(CHECKSUM_WriteWith(empty, [](CMyFile&) { return false; })) << "a writer that fails";
}
