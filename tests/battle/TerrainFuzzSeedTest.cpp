// The seeds of the fuzz targets fuzz/terrain_db_fuzz.cpp, fuzz/battlefield_info_fuzz.cpp and
// fuzz/terrain_records_fuzz.cpp are written by the records' own writers. This test rebuilds every seed
// and compares it with the committed file (run it with VELLGARD_WRITE_FUZZ_SEEDS=1 to rewrite them after
// a format change), then runs the targets over the seeds and over damaged copies of them.
#include "TerrainKit.h"
#include "battle/Terrain.h"
#include "battle/TerrainObjRecord.h"
#include "support/RecordTest.h"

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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace
{

const std::string kCorpus = std::string(VELLGARD_FIXTURES) + "/../../fuzz/corpus/";

rt::Bytes Selected(uint8_t nSelector, const rt::Bytes& record)
{
    rt::Bytes bytes{nSelector};
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

std::vector<std::pair<std::string, rt::Bytes>> Seeds()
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
        {"terrain_db/database", Selected(0, rt::WriteToBytes(*db))},
        {"terrain_db/gate_record", Selected(1, rt::WriteToBytes(gate))},
        {"terrain_db/state_record", Selected(2, rt::WriteToBytes(gate.m_States[1]))},
        {"battlefield_info/version14", terrainkit::DescriptionBytes(*info, 14)},
        {"battlefield_info/version10", terrainkit::DescriptionBytes(*info, 10)},
        {"battlefield_info/version4", terrainkit::DescriptionBytes(*info, 4)},
        {"terrain_records/placement", Selected(0, rt::WriteToBytes(placement))},
        {"terrain_records/placement_list", Selected(1, rt::WriteToBytes(placements))},
        {"terrain_records/object", Selected(2, rt::WriteToBytes(wall))},
        {"terrain_records/object_list", Selected(3, rt::WriteToBytes(walls))},
    };
}

} // namespace

TEST(TerrainFuzzSeeds, AreTheWritersOutput)
{
    const bool bWrite = std::getenv("VELLGARD_WRITE_FUZZ_SEEDS") != nullptr;
    for (const auto& [name, bytes] : Seeds())
    {
        const std::string path = kCorpus + name;
        if (bWrite)
        {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const rt::Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << name;
    }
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
        EXPECT_EQ(run(bytes), 0);
        for (int k = 0; k < 40; ++k)
        {
            rt::Bytes damaged = bytes;
            if (k % 3 == 0)
                damaged.resize(rng() % damaged.size());
            else
                for (int f = 0; f < 1 + k % 4; ++f)
                    damaged[1 + rng() % (damaged.size() - 1)] ^= static_cast<uint8_t>(1u << (rng() % 8));
            EXPECT_EQ(run(damaged), 0);
        }
    }
}
