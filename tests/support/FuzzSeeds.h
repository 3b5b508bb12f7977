// Seeds of the fuzz targets are the game's own writers' output. A seed test rebuilds every seed and
// compares it with the committed file in fuzz/corpus/<target>/; with VELLGARD_WRITE_FUZZ_SEEDS set it
// writes the files first (after a format change). It then runs the target over the seeds and damaged
// copies of them.
#pragma once

#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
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
    // Sized once and copied into: an insert after a one-byte start is wrongly reported by GCC 12 as
    // copying out of bounds (-Warray-bounds) once inlined.
    Bytes b(record.size() + 1);
    b[0] = selector;
    std::copy(record.begin(), record.end(), b.begin() + 1);
    return b;
}

// The committed corpus folder, and the folder of one target in it.
inline std::string FuzzCorpusRoot()
{
    return std::string(VELLGARD_FIXTURES) + "/../../fuzz/corpus/";
}

inline std::string FuzzCorpus(const std::string& target)
{
    return FuzzCorpusRoot() + target + "/";
}

// Seeds named relative to `corpus` ("<target>/<file>" when it is the corpus root).
inline void ExpectSeedFilesAreTheWritersOutput(const std::string& corpus, const std::vector<FuzzSeed>& seeds)
{
    const bool bWrite = std::getenv("VELLGARD_WRITE_FUZZ_SEEDS") != nullptr;
    for (const FuzzSeed& seed : seeds)
    {
        const std::string path = corpus + seed.name;
        if (bWrite)
        {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, seed.bytes) << seed.name;
    }
}

inline void ExpectSeedsAreTheWritersOutput(const std::string& target, const std::vector<FuzzSeed>& seeds)
{
    ExpectSeedFilesAreTheWritersOutput(FuzzCorpus(target), seeds);
}

// Where a damaged copy may be cut and flipped: `firstFlipped` bytes in front stay whole (a selector), and a
// cut keeps at least `shortestCut` bytes.
struct Damage
{
    size_t firstFlipped = 0;
    size_t shortestCut = 0;
};

// Runs a fuzz target (which aborts on a broken promise) over a seed and `copies` damaged copies of it:
// every third one cut short, the others with one to four flipped bits. Each run must return 0.
template <class Run>
void ExpectTargetHoldsOnDamagedCopies(const Bytes& seed, std::mt19937& rng, int copies, Damage damage, Run run)
{
    EXPECT_EQ(run(seed), 0);
    for (int k = 0; k < copies; ++k)
    {
        Bytes damaged = seed;
        if (k % 3 == 0)
            damaged.resize(damage.shortestCut + rng() % (damaged.size() - damage.shortestCut));
        else
            for (int f = 0; f < 1 + k % 4; ++f)
                damaged[damage.firstFlipped + rng() % (damaged.size() - damage.firstFlipped)] ^=
                    static_cast<uint8_t>(1u << (rng() % 8));
        EXPECT_EQ(run(damaged), 0);
    }
}

} // namespace rt
