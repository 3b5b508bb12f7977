#include "battle/BattlefieldInfo.h"

#include "TerrainKit.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

TEST(BattlefieldInfoRecordTest, EveryVersionReadsItsFieldsAndWritesBackToTheSameBytes)
{
    auto source = std::make_unique<CBattlefieldInfo>();
    terrainkit::SmallDescription(*source);
    for (int32_t v = 4; v <= 14; ++v)
    {
        SCOPED_TRACE("version " + std::to_string(v));
        const rt::Bytes bytes = terrainkit::DescriptionBytes(*source, v);
        auto info = std::make_unique<CBattlefieldInfo>();
        ASSERT_TRUE(rt::ReadFromBytes(*info, bytes));
        EXPECT_EQ(info->GetVersion(), v);
        EXPECT_EQ(terrainkit::DescriptionBytes(*info, v), bytes);
        EXPECT_EQ(info->m_TerrainObjRecords.GetCount(), 2);
        EXPECT_EQ(info->m_TerrainObjRecords.GetAt(1).m_nTypeId, 3);
        EXPECT_EQ(std::string(info->GetTerrainMeshName()), v <= 12 ? "mesh.bvm" : "");
        EXPECT_EQ(info->m_WaterBoxes.GetCount(), v >= 6 ? 1u : 0u);
        EXPECT_EQ(info->m_UnitPathMap.HasCells(), v >= 8);
        EXPECT_EQ(info->m_DivisionPathMap.GetNumColumns(), v >= 8 ? 2 : 0);
        EXPECT_EQ(info->m_TextureNames.GetCount(), v >= 9 ? 1 : 0);
        EXPECT_EQ(info->m_nHasMeshes, v >= 9 ? 1 : 0);
        EXPECT_EQ(info->m_AltitudeMap.m_nWidth, v >= 11 ? 320 : 20000);
        EXPECT_EQ(info->m_nClimateType, v >= 12 ? 5 : 2);
        EXPECT_EQ(info->m_SkyBox.m_Names[0], v >= 14 ? "sky.bmp" : "");
    }
}

TEST(BattlefieldInfoRecordTest, TheMeshFlagDecidesForVersionsTenToTwelveOnly)
{
    auto source = std::make_unique<CBattlefieldInfo>();
    terrainkit::SmallDescription(*source);
    source->m_nHasMeshes = 0;
    for (int32_t v : {9, 10, 12})
    {
        auto info = std::make_unique<CBattlefieldInfo>();
        ASSERT_TRUE(rt::ReadFromBytes(*info, terrainkit::DescriptionBytes(*source, v))) << v;
        // Version 9 always carries the texture-name map; 10..12 only with the flag set.
        EXPECT_EQ(info->m_TextureNames.GetCount(), v == 9 ? 1 : 0) << v;
        EXPECT_EQ(info->m_nHasMeshes, 0) << v;
    }
    auto info = std::make_unique<CBattlefieldInfo>();
    ASSERT_TRUE(rt::ReadFromBytes(*info, terrainkit::DescriptionBytes(*source, 13)));
    EXPECT_EQ(info->m_nHasMeshes, 1);
    EXPECT_EQ(info->m_TextureNames.GetCount(), 1);
}

TEST(BattlefieldInfoRecordTest, OtherVersionsAndDamagedFilesFailAndLeaveTheDescriptionReset)
{
    auto source = std::make_unique<CBattlefieldInfo>();
    terrainkit::SmallDescription(*source);
    rt::Bytes v14 = terrainkit::DescriptionBytes(*source, 14);
    auto expectReset = [](const CBattlefieldInfo& info) {
        EXPECT_EQ(info.GetVersion(), -1);
        EXPECT_TRUE(info.m_TerrainObjRecords.IsEmpty());
        EXPECT_FALSE(info.m_UnitPathMap.HasCells());
        EXPECT_EQ(info.m_WaterBoxes.GetCount(), 0u);
        EXPECT_EQ(info.m_nClimateType, 2);
        EXPECT_EQ(info.GetTerrainMeshName()[0], 0);
        // Nothing of a path map that read before the failure stays: a cut inside the division map
        // once left the unit map's cell size, cost mode and strict flag behind.
        for (const CPathMapInformation* map : {&info.m_UnitPathMap, &info.m_DivisionPathMap})
        {
            EXPECT_FALSE(map->HasCells());
            EXPECT_EQ(map->GetCellSize(), CSize2i(1, 1));
            EXPECT_EQ(map->GetCostMode(), 0);
            EXPECT_FALSE(map->IsStrict());
            EXPECT_EQ(map->GetParam(), 0);
        }
    };
    for (int32_t v : {3, 15, -1})
    {
        rt::Bytes bytes = v14;
        bytes[0] = static_cast<uint8_t>(v);
        bytes[1] = bytes[2] = bytes[3] = static_cast<uint8_t>(v < 0 ? 0xFF : 0);
        auto info = std::make_unique<CBattlefieldInfo>();
        terrainkit::SmallDescription(*info);
        EXPECT_FALSE(rt::ReadFromBytes(*info, bytes)) << v;
        expectReset(*info);
    }
    // Every cut of a version-14 and a version-4 file fails the whole file.
    for (int32_t v : {4, 14})
        rt::ExpectEveryTruncationFailsWith(terrainkit::DescriptionBytes(*source, v), [&](CMyFile& f) {
            auto info = std::make_unique<CBattlefieldInfo>();
            const bool ok = info->Read(f);
            if (!ok)
                expectReset(*info);
            return ok;
        });
}

TEST(BattlefieldInfoRecordTest, UnitPathMapSeedIsTheFirstOpenCellColumnByColumn)
{
    const struct
    {
        const char* name;
        std::vector<CRect> walls;
        uint8_t nAt00;
        uint8_t nAt20; // two cells from the blocked column: the halo
        uint8_t nAt30; // three cells away: open
    } cases[] = {
        // Column 0 wholly blocked: the flood starts at (1, 0) and reaches the rest of the field.
        {"column 0 blocked", {CRect(0, 0, 15, 159)}, 255, 2, 1},
        // No open cell at all: everything is 252.
        {"all blocked", {CRect(0, 0, 159, 159)}, 252, 252, 252},
        // An open column 0 below a blocked top cell: the flood starts at (0, 1).
        {"column 0 open below", {CRect(0, 0, 15, 15)}, 255, 2, 1},
    };
    for (const auto& c : cases)
    {
        CBattlefieldInfo info;
        info.BuildUnitPathMap(c.walls, 160, 160, 16, CPathMapInformation::COST_MODE_UNIFORM, false, 16, "");
        const CPathMapInformation& map = info.m_UnitPathMap;
        EXPECT_EQ(map.GetCell(CPt2i(0, 0)), c.nAt00) << c.name;
        EXPECT_EQ(map.GetCell(CPt2i(2, 0)), c.nAt20) << c.name;
        EXPECT_EQ(map.GetCell(CPt2i(3, 0)), c.nAt30) << c.name;
    }
}

} // namespace
