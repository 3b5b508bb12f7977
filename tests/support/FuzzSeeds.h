// Seeds of the fuzz targets are the game's own writers' output. A seed test rebuilds every seed and
// compares it with the committed file in fuzz/corpus/<target>/; with VELLGARD_WRITE_FUZZ_SEEDS set it
// writes the files first (after a format change).
#pragma once

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rt
{

struct FuzzSeed
{
    std::string name;
    Bytes bytes;
};

// The bytes with the target's one-byte selector in front (targets that read several records).
inline Bytes WithSelector(uint8_t selector, const Bytes& record)
{
    Bytes b{selector};
    b.insert(b.end(), record.begin(), record.end());
    return b;
}

// The committed corpus folder of a target.
inline std::string FuzzCorpus(const std::string& target)
{
    return std::string(VELLGARD_FIXTURES) + "/../../fuzz/corpus/" + target + "/";
}

inline void ExpectSeedsAreTheWritersOutput(const std::string& target, const std::vector<FuzzSeed>& seeds)
{
    const std::string corpus = FuzzCorpus(target);
    const bool bWrite = std::getenv("VELLGARD_WRITE_FUZZ_SEEDS") != nullptr;
    if (bWrite)
        std::filesystem::create_directories(corpus);
    for (const FuzzSeed& seed : seeds)
    {
        const std::string path = corpus + seed.name;
        if (bWrite)
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, seed.bytes) << seed.name;
    }
}

} // namespace rt
