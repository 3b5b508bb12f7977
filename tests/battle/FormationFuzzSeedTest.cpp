// The seeds of fuzz/formation_set_fuzz.cpp are written by the formation writers. This test rebuilds
// every seed and compares it with the committed file (VELLGARD_WRITE_FUZZ_SEEDS=1 rewrites them after a
// format change), then runs the target over the seeds and over damaged copies (flipped bytes, cuts).
#include "battle/FormationSet.h"
#include "support/RecordTest.h"

#define LLVMFuzzerTestOneInput FormationSetFuzzTarget
#include "../../fuzz/formation_set_fuzz.cpp"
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
const std::string kFormationCorpus = std::string(VELLGARD_FIXTURES) + "/../../fuzz/corpus/";

rt::Bytes SelectedFormation(uint8_t nSelector, const rt::Bytes& record)
{
    rt::Bytes bytes{nSelector};
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

std::vector<std::pair<std::string, rt::Bytes>> FormationSeeds()
{
    CFormationSet set;
    auto* pBatt = new CBattFormation(1);
    pBatt->SetSlot(1, CPt2i(0, 30), COrientation(16, 1));
    set.GetBattFormations().Add(pBatt);
    set.GetBattFormations().Add(new CBattFormation(2));
    auto* pDiv = new CDivFormation(1);
    pDiv->SetSlot(3, CPt2i(0, 100), COrientation(), 2);
    pDiv->GetValues().PushBack(1);
    set.GetDivFormations().Add(pDiv);
    auto* pArmy = new CArmyFormation(1);
    pArmy->SetName("Line");
    pArmy->SetCategoryMask(0x1000);
    set.GetArmyFormations().Add(pArmy);
    auto* pPhase = new CArmyFormation(2);
    pPhase->SetBaseId(1);
    pPhase->SetPhase(2);
    pPhase->SetCategoryMask(0x1000);
    set.GetArmyFormations().Add(pPhase);
    return {
        {"formation_set/set", SelectedFormation(0, rt::WriteToBytes(set))},
        {"formation_set/battalion", SelectedFormation(4, rt::WriteToBytes(*pBatt))},
        {"formation_set/army_list", SelectedFormation(3, rt::WriteToBytes(set.GetArmyFormations()))},
    };
}
} // namespace

TEST(FormationFuzzSeeds, AreTheWritersOutput)
{
    const bool bWrite = std::getenv("VELLGARD_WRITE_FUZZ_SEEDS") != nullptr;
    for (const auto& [name, bytes] : FormationSeeds())
    {
        const std::string path = kFormationCorpus + name;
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

TEST(FormationFuzzSeeds, TargetHoldsOnSeedsAndDamagedCopies)
{
    std::mt19937 rng(11u);
    for (const auto& [name, bytes] : FormationSeeds())
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(FormationSetFuzzTarget(bytes.data(), bytes.size()), 0);
        for (int k = 0; k < 60; ++k)
        {
            rt::Bytes damaged = bytes;
            if (k % 3 == 0)
                damaged.resize(1 + rng() % (damaged.size() - 1));
            else
                for (int f = 0; f < 1 + k % 4; ++f)
                    damaged[1 + rng() % (damaged.size() - 1)] ^= static_cast<uint8_t>(1u << (rng() % 8));
            EXPECT_EQ(FormationSetFuzzTarget(damaged.data(), damaged.size()), 0);
        }
    }
}
