// 64-bit FNV-1a: the published test vectors, and the piecewise form giving the one-shot result.
#include "base/Hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
