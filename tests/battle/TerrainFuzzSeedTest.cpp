// The seeds of the fuzz targets fuzz/terrain_db_fuzz.cpp, fuzz/battlefield_info_fuzz.cpp and
// fuzz/terrain_records_fuzz.cpp are written by the records' own writers. This test rebuilds every seed
// and compares it with the committed file (run it with VELLGARD_WRITE_FUZZ_SEEDS=1 to rewrite them after
// a format change), then runs the targets over the seeds and over damaged copies of them.
#include "TerrainKit.h"
#include "battle/Terrain.h"
#include "battle/TerrainObjRecord.h"
#include "support/FuzzSeeds.h"

#define LLVMFuzzerTestOneInput TerrainDBFuzzTarget
#include "../../fuzz/terrain_db_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput BattlefieldInfoFuzzTarget
#include "../../fuzz/battlefield_info_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput TerrainRecordsFuzzTarget
#include "../../fuzz/terrain_records_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace
{

std::vector<rt::FuzzSeed> Seeds()
{
    auto db = terrainkit::SmallDB();
    db->SetCount(4);
    CTerrainRectRecord gate = terrainkit::Gate(3);
    gate.m_PointLists[2].PushBack(CPt2i(5, -5));
    auto info = std::make_unique<CBattlefieldInfo>();
    terrainkit::SmallDescription(*info);
    CTerrainObjRecord placement(7, 3, CPt2i(4480, 1200), COrientation(8, 6));
    CTerrainObjRecordList placements;
    placements.Add(placement);
    placements.Add(CTerrainObjRecord(8, 1, CPt2i(100, 200), COrientation()));
    CTerrain wall(1, 12, COrientation(8, 3), CPt2i(640, 960), CPt2i(-1000, -1000));
    CTerrainList walls;
    walls.Add(&wall);
    return {
        {"terrain_db/database", rt::WithSelector(0, rt::WriteToBytes(*db))},
        {"terrain_db/gate_record", rt::WithSelector(1, rt::WriteToBytes(gate))},
        {"terrain_db/state_record", rt::WithSelector(2, rt::WriteToBytes(gate.m_States[1]))},
        {"battlefield_info/version14", terrainkit::DescriptionBytes(*info, 14)},
        {"battlefield_info/version10", terrainkit::DescriptionBytes(*info, 10)},
        {"battlefield_info/version4", terrainkit::DescriptionBytes(*info, 4)},
        {"terrain_records/placement", rt::WithSelector(0, rt::WriteToBytes(placement))},
        {"terrain_records/placement_list", rt::WithSelector(1, rt::WriteToBytes(placements))},
        {"terrain_records/object", rt::WithSelector(2, rt::WriteToBytes(wall))},
        {"terrain_records/object_list", rt::WithSelector(3, rt::WriteToBytes(walls))},
    };
}

} // namespace

TEST(TerrainFuzzSeeds, AreTheWritersOutput)
{
    rt::ExpectSeedFilesAreTheWritersOutput(rt::FuzzCorpusRoot(), Seeds());
}

// The targets abort on a broken promise; here they run over the seeds and damaged copies.
TEST(TerrainFuzzSeeds, TargetsHoldOnSeedsAndDamagedCopies)
{
    std::mt19937 rng(11u);
    for (const auto& [name, bytes] : Seeds())
    {
        SCOPED_TRACE(name);
        auto run = [&](const rt::Bytes& b) {
            if (name.rfind("terrain_db", 0) == 0)
                return TerrainDBFuzzTarget(b.data(), b.size());
            if (name.rfind("battlefield_info", 0) == 0)
                return BattlefieldInfoFuzzTarget(b.data(), b.size());
            return TerrainRecordsFuzzTarget(b.data(), b.size());
        };
        rt::ExpectTargetHoldsOnDamagedCopies(bytes, rng, 40, {1, 0}, run);
    }
}
