// The seeds of fuzz/formation_set_fuzz.cpp are written by the formation writers. This test rebuilds
// every seed and compares it with the committed file (VELLGARD_WRITE_FUZZ_SEEDS=1 rewrites them after a
// format change), then runs the target over the seeds and over damaged copies (flipped bytes, cuts).
#include "battle/FormationSet.h"
#include "support/FuzzSeeds.h"

#define LLVMFuzzerTestOneInput FormationSetFuzzTarget
#include "../../fuzz/formation_set_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
std::vector<rt::FuzzSeed> FormationSeeds()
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
        {"formation_set/set", rt::WithSelector(0, rt::WriteToBytes(set))},
        {"formation_set/battalion", rt::WithSelector(4, rt::WriteToBytes(*pBatt))},
        {"formation_set/army_list", rt::WithSelector(3, rt::WriteToBytes(set.GetArmyFormations()))},
    };
}
} // namespace

TEST(FormationFuzzSeeds, AreTheWritersOutput)
{
    rt::ExpectSeedFilesAreTheWritersOutput(rt::FuzzCorpusRoot(), FormationSeeds());
}

TEST(FormationFuzzSeeds, TargetHoldsOnSeedsAndDamagedCopies)
{
    std::mt19937 rng(11u);
    for (const auto& [name, bytes] : FormationSeeds())
    {
        SCOPED_TRACE(name);
        rt::ExpectTargetHoldsOnDamagedCopies(bytes, rng, 60, {1, 1}, [](const rt::Bytes& b) {
            return FormationSetFuzzTarget(b.data(), b.size());
        });
    }
}
