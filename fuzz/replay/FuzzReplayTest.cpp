// Replays every seed (fuzz/corpus/<target>/) and every input that once failed
// (fuzz/regressions/<target>/) through the same target code the fuzzer runs, so that a fixed fault
// stays fixed. A target checks its reader's promises itself and aborts when one is broken; under the
// sanitizers any overrun or undefined behaviour ends the test as well.
#include "FuzzReplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

struct SReplayCase
{
    const SFuzzTarget* pTarget;
    std::string strKind; // "Seed" or "Regression"
    fs::path path;
    std::string strTestName;
};

std::string Identifier(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '_';
    return out;
}

std::vector<SReplayCase> CollectCases()
{
    std::vector<SReplayCase> cases;
    std::set<std::string> names;
    const fs::path top = VELLGARD_FUZZ_DIR;
    for (const SFuzzTarget& target : FUZZ_GetTargets())
    {
        for (const auto& [folder, kind] : {std::pair{"corpus", "Seed"}, std::pair{"regressions", "Regression"}})
        {
            fs::path dir = top / folder / target.pszName;
            std::error_code ec;
            if (!fs::is_directory(dir, ec))
                continue;
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(dir, ec))
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files)
            {
                std::string name = Identifier(std::string(target.pszName) + "_" + kind + "_" +
                                              file.filename().string());
                std::string unique = name;
                for (int n = 2; names.count(unique) != 0; ++n)
                    unique = name + "_" + std::to_string(n);
                names.insert(unique);
                cases.push_back({&target, kind, file, unique});
            }
        }
    }
    return cases;
}

void PrintTo(const SReplayCase& c, std::ostream* os)
{
    *os << c.path.string();
}

class FuzzReplay : public testing::TestWithParam<SReplayCase>
{
};

TEST_P(FuzzReplay, RunsCleanly)
{
    const SReplayCase& c = GetParam();
    std::ifstream in(c.path, std::ios::binary);
    ASSERT_TRUE(in.good()) << c.path;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so the sanitizers see any read past its end.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    EXPECT_EQ(0, c.pTarget->pfnTestOneInput(exact.get(), bytes.size())) << c.path;
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzReplay);
INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay, testing::ValuesIn(CollectCases()),
                         [](const testing::TestParamInfo<SReplayCase>& info) { return info.param.strTestName; });

} // namespace

// Readable parameters in test listings (the target's name, not its address).
void PrintTo(const SFuzzTarget* target, std::ostream* os)
{
    *os << target->pszName;
}

namespace
{
// Every target takes the empty input and has at least one seed made by the game's own writers.
class FuzzTarget : public testing::TestWithParam<const SFuzzTarget*>
{
};

TEST_P(FuzzTarget, TakesEmptyInput)
{
    uint8_t none = 0;
    EXPECT_EQ(0, GetParam()->pfnTestOneInput(&none, 0));
}

TEST_P(FuzzTarget, HasSeeds)
{
    fs::path dir = fs::path(VELLGARD_FUZZ_DIR) / "corpus" / GetParam()->pszName;
    std::error_code ec;
    bool any = false;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        any = any || entry.is_regular_file();
    EXPECT_TRUE(any) << "no seed in " << dir;
}

std::vector<const SFuzzTarget*> TargetPointers()
{
    std::vector<const SFuzzTarget*> out;
    for (const SFuzzTarget& t : FUZZ_GetTargets())
        out.push_back(&t);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzTarget, testing::ValuesIn(TargetPointers()),
                         [](const testing::TestParamInfo<const SFuzzTarget*>& info) {
                             return std::string(info.param->pszName);
                         });
} // namespace
