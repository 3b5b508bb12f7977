// 64-bit FNV-1a: the published test vectors, and the piecewise form giving the one-shot result.
#include "base/Hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

TEST(HashTest, KnownFnv1a64Vectors)
{
    const struct
    {
        const char* text;
        uint64_t hash;
    } cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"b", 0xaf63df4c8601f1a5ull},
        {"foobar", 0x85944171f73967e8ull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HASH_Fnv1a64(c.text, std::strlen(c.text)), c.hash) << '"' << c.text << '"';
    EXPECT_EQ(CFnv1a64().Get(), HASH_FNV1A64_OFFSET);
}

TEST(HashTest, PiecewiseEqualsOneShot)
{
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const uint64_t whole = HASH_Fnv1a64(text.data(), text.size());
    for (size_t split = 0; split <= text.size(); split += 7)
    {
        CFnv1a64 hash;
        hash.Add(text.data(), split).Add(text.data() + split, text.size() - split);
        EXPECT_EQ(hash.Get(), whole) << split;
        EXPECT_EQ(HASH_Fnv1a64(text.data() + split, text.size() - split, HASH_Fnv1a64(text.data(), split)), whole);
    }

    // A value is hashed as its bytes in memory.
    const uint32_t n = 0x64636261; // "abcd" little-endian
    const double d = -1.5;
    CFnv1a64 values;
    values.Add(n).Add(d);
    CFnv1a64 bytes;
    bytes.Add("abcd", 4).Add(&d, sizeof d);
    EXPECT_EQ(values.Get(), bytes.Get());
    EXPECT_EQ(values.Get(), HASH_Fnv1a64(&d, sizeof d, HASH_Fnv1a64("abcd", 4)));
}

namespace
{

// The hash as its definition reads: one xor and one multiplication per byte.
uint64_t LiteralFnv1a64(const uint8_t* p, size_t n, uint64_t h)
{
    for (size_t i = 0; i < n; ++i)
    {
        h ^= p[i];
        h *= HASH_FNV1A64_PRIME;
    }
    return h;
}

} // namespace

// Long runs skip their zero bytes; the result must be the byte-by-byte one for every length, start,
// alignment and mix of zeros (runs shorter and longer than a block, none, nothing else).
TEST(HashTest, LongRunsGiveTheByteByByteResult)
{
    std::vector<uint8_t> bytes(5000);
    uint64_t x = 0x9e3779b97f4a7c15ull;
    const auto next = [&x]() {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    // Per mille of zero bytes, and the longest zero run a fill may lay down.
    const struct
    {
        unsigned nZeroPerMille;
        size_t nLongestRun;
    } fills[] = {{0, 0}, {1000, 0}, {500, 1}, {750, 8}, {900, 70}, {980, 700}, {300, 3000}};
    for (const auto& fill : fills)
        for (int round = 0; round < 60; ++round)
        {
            for (size_t i = 0; i < bytes.size();)
            {
                if (fill.nLongestRun > 1 && next() % 16 == 0)
                {
                    const size_t nRun = std::min<size_t>(next() % fill.nLongestRun + 1, bytes.size() - i);
                    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), nRun, uint8_t{0});
                    i += nRun;
                    continue;
                }
                const uint64_t r = next();
                bytes[i++] = (r % 1000) < fill.nZeroPerMille ? uint8_t{0} : static_cast<uint8_t>((r >> 32) % 255 + 1);
            }
            const size_t nOffset = next() % 64;
            const size_t nLengths[] = {0, 1, 63, 64, 255, 256, 257, 319, 320, 321, 4000,
                                       static_cast<size_t>(next() % (bytes.size() - nOffset))};
            const uint64_t nStart = round % 2 ? HASH_FNV1A64_OFFSET : next();
            for (const size_t n : nLengths)
            {
                const size_t nBytes = std::min(n, bytes.size() - nOffset);
                const uint8_t* p = bytes.data() + nOffset;
                ASSERT_EQ(HASH_Fnv1a64(p, nBytes, nStart), LiteralFnv1a64(p, nBytes, nStart))
                    << "zeros " << fill.nZeroPerMille << "/1000, run " << fill.nLongestRun << ", length " << nBytes;
                ASSERT_EQ(HASH_Fnv1a64Long(p, nBytes, nStart), LiteralFnv1a64(p, nBytes, nStart)) << nBytes;
            }
        }
}
