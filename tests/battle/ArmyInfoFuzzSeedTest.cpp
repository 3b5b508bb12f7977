// The seeds of fuzz/army_info_fuzz.cpp are written by CArmyInfo::Write: a record without persons and
// one with two. This test rebuilds them and compares them with the committed files (run it with
// VELLGARD_WRITE_FUZZ_SEEDS=1 to rewrite them after a format change), then runs the target over the
// seeds and over damaged copies of them (flipped bytes, cuts).
#include "army/ArmyInfo.h"
#include "people/Person.h"
#include "support/RecordTest.h"

#define LLVMFuzzerTestOneInput ArmyInfoFuzzTarget
#include "../../fuzz/army_info_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace
{

const std::string kArmyCorpus = std::string(VELLGARD_FIXTURES) + "/../../fuzz/corpus/army_info/";

std::vector<std::pair<std::string, rt::Bytes>> ArmySeeds()
{
    CArmyInfo empty;
    empty.m_nNationID = 2;
    empty.m_Facing.SetDegrees(90.0f);
    empty.m_Position = CPt2i(1500, 4480);
    empty.m_Player.m_nKind = 1;

    CPerson general, second;
    general.SetId(10);
    general.SetLeadership(60);
    second.SetId(11);
    CArmyInfo two;
    two.m_nNationID = 4;
    two.m_eCivilization = 2;
    two.m_nArmyFormationID = 1;
    two.m_Facing.SetDegrees(270.0f);
    two.m_Position = CPt2i(7460, 4480);
    two.m_Persons.AddTail(&general);
    two.m_Persons.AddTail(&second);
    two.SetGeneralID(0, 10);
    two.SetGeneralID(12, 11);
    two.m_nMorale = 1800;
    return {{"no_persons", rt::WriteToBytes(empty)}, {"two_persons", rt::WriteToBytes(two)}};
}

} // namespace

TEST(ArmyInfoFuzzSeeds, AreTheWritersOutput)
{
    const bool bWrite = std::getenv("VELLGARD_WRITE_FUZZ_SEEDS") != nullptr;
    for (const auto& [name, bytes] : ArmySeeds())
    {
        const std::string path = kArmyCorpus + name;
        if (bWrite)
        {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const rt::Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << name;
    }
}

TEST(ArmyInfoFuzzSeeds, TargetHoldsOnSeedsAndDamagedCopies)
{
    std::mt19937 rng(11u);
    for (const auto& [name, bytes] : ArmySeeds())
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(ArmyInfoFuzzTarget(bytes.data(), bytes.size()), 0);
        for (int k = 0; k < 150; ++k)
        {
            rt::Bytes damaged = bytes;
            if (k % 3 == 0)
                damaged.resize(rng() % damaged.size());
            else
                for (int f = 0; f < 1 + k % 4; ++f)
                    damaged[rng() % damaged.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            EXPECT_EQ(ArmyInfoFuzzTarget(damaged.data(), damaged.size()), 0);
        }
    }
}
