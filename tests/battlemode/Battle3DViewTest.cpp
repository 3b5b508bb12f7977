// The 3-D battle's view without a display: the image tables (sheet file ids, billboard types, rows
// and mirroring), the projectile billboard pool, a battle run with the view attached giving the null
// view's hashes frame for frame, and lost figures hiding their billboards.
#include "battle/BattleRunner.h"
#include "battle/BattleSession.h"
#include "battle/BattleSetUp.h"
#include "battle/Battlefield.h"
#include "battle/Projectile.h"
#include "battle/Unit.h"
#include "battle/Weather.h"
#include "army/Army.h"
#include "command/Division.h"
#include "battlemode/Battle3DScene.h"
#include "battlemode/Battle3DView.h"
#include "battlemode/BattleImageTables.h"
#include "battlemode/BillboardIdPool.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/3d/FrameData.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/MeshInst.h"
#include "engine/3d/WaterBox.h"
#include "battle/BattlefieldInfo.h"
#include "battle/Terrain.h"
#include "battle/TerrainRectDB.h"
#include "battlemode/BattleImageSets.h"
#include "engine/3d/DetailTexture.h"
#include "engine/3d/SkyBox.h"
#include "engine/DDSprite.h"
#include "support/BattleDescriptions.h"
#include "support/InSampleTree.h"
#include "sampledata/SampleBattlefields.h"
#include "shell/filedefs.h"
#include "shell/GameHelpers.h"
#include "base/ColorConversionDB.h"
#include "base/MyImage.h"
#include "engine/3d/3DScene.h"
#include "base/MyFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr std::array<int32_t, 4> COLOURS = {0, 5, -1, -1};
// Two armies of six battalions, archers among them, half attacking across the field.
const std::string SCENARIO = CBattleRunner::SCENARIO_BATTALIONS;

TEST(BattleImageTables, UnitSheetsAndTheirTypes)
{
    const SBattleBillboardDesc first = BATTLE_GetBillboardDesc(7042);
    EXPECT_EQ(first.nTypeId, 1);
    EXPECT_EQ(first.nFirstTextureId, 1500);
    EXPECT_EQ(first.nColour, 0);
    EXPECT_EQ(first.nRows, 5);
    EXPECT_EQ(first.nColumns, 85);
    EXPECT_EQ(first.strShrinkData, "data\\bttl\\unit sets\\bttl_data_RomanHeavyInfantry.isd");
    EXPECT_NE(first.strImage.find("RomeHeavyInfantryGeneric"), std::string::npos) << first.strImage;
    EXPECT_EQ(first.anchor, CPt2i(-80, -43));

    const SBattleBillboardDesc last = BATTLE_GetBillboardDesc(7060);
    EXPECT_EQ(last.nTypeId, 19);
    EXPECT_EQ(last.nColour, 18);
    EXPECT_EQ(last.strImage, first.strImage); // one purple picture for the block

    struct SCase
    {
        int32_t nCivilisation, nKind, nColour, nFileId;
    };
    const SCase cases[] = {
        {1, 5, 0, 7042}, {1, 5, 18, 7060}, {7, 1, 3, 8989}, // a Mongolian general rides the cavalry sheet
        {2, 8, 2, 7634}, {8, 0, 0, 9101},  {1, 8, 0, -1},   // Rome has no elephant sheet
        {9, 5, 0, -1},   {1, 5, 19, -1},   {0, 5, 0, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(BATTLE_UnitSheetFileId(c.nCivilisation, c.nKind, c.nColour), c.nFileId)
            << c.nCivilisation << " " << c.nKind << " " << c.nColour;
    EXPECT_EQ(BATTLE_GetBillboardDesc(9244).nTypeId, BATTLE_BB_SNOW);
    EXPECT_EQ(BATTLE_GetBillboardDesc(9285).nRows, 8);
    EXPECT_EQ(BATTLE_GetBillboardDesc(5).nTypeId, -1);
}

TEST(BattleImageTables, FacingAgainstTheCameraPicksTheRow)
{
    struct SCase
    {
        float fFacing, fYaw;
        int32_t nRows, nRow;
        bool bMirrored;
    };
    const SCase cases[] = {
        {90.0f, 90.0f, 9, 0, false},    // facing the camera's way: direction 0
        {270.0f, 90.0f, 9, 8, false},   // the opposite way: 8 of 16
        {270.0f, 90.0f, 5, 4, false},   // 4 of 8
        {45.0f, 0.0f, 5, 1, false},
        {315.0f, 0.0f, 5, 1, true},     // 7 of 8 on a half-circle sheet: row 1 mirrored
        {202.5f, 0.0f, 9, 7, true},     // 9 of 16: row 7 mirrored
        {202.5f, 0.0f, 16, 9, false},   // a whole-circle sheet is never mirrored
        {10.0f, 350.0f, 9, 1, false},   // indexes wrap: 0 - 15 + 16
        {-22.5f, 0.0f, 16, 15, false},  // a negative facing wraps into range
        {-697.5f, 0.0f, 16, 1, false},  // -31 of 16 turns: index 1
        {1.0e12f, 0.0f, 16, 6, false},  // an index past the int range still wraps: 44,444,444,262 mod 16
    };
    for (const SCase& c : cases)
    {
        const SBattleSheetRow row = BATTLE_SheetRow(c.fFacing, c.fYaw, c.nRows);
        EXPECT_EQ(row.nRow, c.nRow) << c.fFacing << " " << c.fYaw << " " << c.nRows;
        EXPECT_EQ(row.bMirrored, c.bMirrored) << c.fFacing << " " << c.fYaw << " " << c.nRows;
    }
}

TEST(BillboardIdPool, GivesBackOnlyTakenIdsAndRunsDry)
{
    CBillboardIdPool pool(100, 3);
    EXPECT_EQ(pool.Take(), 100);
    EXPECT_EQ(pool.Take(), 101);
    EXPECT_EQ(pool.Take(), 102);
    EXPECT_EQ(pool.Take(), -1);
    EXPECT_TRUE(pool.Give(101));
    EXPECT_FALSE(pool.Give(101)); // twice
    EXPECT_FALSE(pool.Give(99));  // outside
    EXPECT_FALSE(pool.Give(-1));
    EXPECT_EQ(pool.GetFreeCount(), 1);
    EXPECT_EQ(pool.Take(), 101);
}

// The runner's duel (its commanders from the sample tree's name lists) with the view attached.
class Battle3DViewTest : public testdata::InSampleTree
{
protected:
    void SetUp() override
    {
        testdata::InSampleTree::SetUp();
        std::string strError;
        ASSERT_EQ(m_Runner.SetUp(SCENARIO, 7, strError), BATTLE_RUNNER_DONE) << strError;
        // Figure types with cells, as the image sets make them.
        for (const CUnit* unit : m_Runner.GetSession().GetBattlefield().GetUnits())
        {
            const int32_t nType = m_View.GetUnitBillboardType(*unit);
            if (nType >= 0 && !m_Scene.FindBillboard(nType))
            {
                const SBattleBillboardDesc desc = BATTLE_GetBillboardDesc(nType + BATTLE_UNIT_SHEET_FIRST);
                CBillboard* type = m_Scene.NewBillboard(nType, desc.nFirstTextureId, 1);
                type->m_nRows = desc.nRows;
                type->m_nColumns = desc.nColumns;
            }
        }
        CBillboard* arrow = m_Scene.NewBillboard(BATTLE_BB_PROJECTILE, BATTLE_BB_PROJECTILE * 1500, 1);
        arrow->m_nRows = 8;
        arrow->m_nColumns = 3;
        m_View.BuildBillboards();
    }

    CBattleRunner m_Runner;
    C3DScrollScene m_Scene;
    CBattle3DView m_View{m_Scene, m_Runner.GetSession(), COLOURS};
};

TEST_F(Battle3DViewTest, TheViewChangesNothing)
{
    CBattleRunner bare;
    std::string strError;
    ASSERT_EQ(bare.SetUp(SCENARIO, 7, strError), BATTLE_RUNNER_DONE) << strError;
    m_Runner.GetSession().SetView(&m_View);
    EXPECT_EQ(m_Runner.MakeReport().nHash, bare.MakeReport().nHash);
    for (int i = 0; i < 160; ++i)
    {
        SBattleFrameReport viewed;
        SBattleFrameReport headless;
        ASSERT_TRUE(m_Runner.RunFrame(viewed, strError)) << strError;
        m_View.Update();
        m_Scene.SetYaw(COrientation::FromDegrees(static_cast<float>(i * 7)));
        ASSERT_TRUE(bare.RunFrame(headless, strError)) << strError;
        bare.GetSession().Draw();
        ASSERT_EQ(m_Runner.MakeReport().nHash, bare.MakeReport().nHash) << "frame " << i + 1;
    }
    // The figures stand where the battle has them.
    for (const CUnit* unit : m_Runner.GetSession().GetBattlefield().GetUnits())
    {
        const CBillboardInst* inst = m_Scene.GetBillboardInst(BATTLE_UnitCode(
            unit->GetArmyId(), unit->GetDivisionNumber(), unit->GetBattalionIndex(), unit->GetIndexInBattalion()));
        ASSERT_NE(inst, nullptr);
        EXPECT_EQ(inst->m_bVisible, !unit->IsLost() && !unit->IsGone());
        if (inst->m_bVisible)
        {
            EXPECT_FLOAT_EQ(inst->m_Position.x, static_cast<float>(unit->GetExactPosition().x));
        }
    }
}

// The instances made again (the earlier ones deleted by the scene): the next updates move the new ones.
TEST_F(Battle3DViewTest, BillboardsMadeAgainAreTheOnesMoved)
{
    m_View.Update();
    m_View.BuildBillboards();
    std::string strError;
    for (int i = 0; i < 20; ++i)
    {
        SBattleFrameReport report;
        ASSERT_TRUE(m_Runner.RunFrame(report, strError)) << strError;
    }
    m_View.Update();
    const float fLeft = static_cast<float>(m_Scene.GetFieldRectInt().left);
    const float fTop = static_cast<float>(m_Scene.GetFieldRectInt().top);
    for (const CUnit* unit : m_Runner.GetSession().GetBattlefield().GetUnits())
    {
        const CBillboardInst* inst = m_Scene.GetBillboardInst(BATTLE_UnitCode(
            unit->GetArmyId(), unit->GetDivisionNumber(), unit->GetBattalionIndex(), unit->GetIndexInBattalion()));
        ASSERT_NE(inst, nullptr);
        ASSERT_EQ(inst->m_bVisible, !unit->IsLost() && !unit->IsGone());
        if (!inst->m_bVisible)
            continue;
        EXPECT_FLOAT_EQ(inst->m_Position.x, static_cast<float>(unit->GetExactPosition().x + fLeft));
        EXPECT_FLOAT_EQ(inst->m_Position.z, static_cast<float>(unit->GetExactPosition().y + fTop));
    }
}

TEST_F(Battle3DViewTest, ADeserterHidesItsBillboard)
{
    CUnit* unit = m_Runner.GetSession().GetBattlefield().GetUnits().GetAt(3);
    const int32_t nId = BATTLE_UnitCode(unit->GetArmyId(), unit->GetDivisionNumber(), unit->GetBattalionIndex(),
                                        unit->GetIndexInBattalion());
    m_View.Update();
    ASSERT_NE(m_Scene.GetBillboardInst(nId), nullptr);
    EXPECT_TRUE(m_Scene.GetBillboardInst(nId)->m_bVisible);
    unit->Desert();
    m_View.Update();
    EXPECT_FALSE(m_Scene.GetBillboardInst(nId)->m_bVisible);
}

TEST_F(Battle3DViewTest, ArmiesOfOneColourShareTheirTypes)
{
    CBattle3DView sameColour(m_Scene, m_Runner.GetSession(), {4, 4, -1, -1});
    std::set<int32_t> types;
    for (const CUnit* unit : m_Runner.GetSession().GetBattlefield().GetUnits())
        if (unit->GetKind() == UNITKIND_HEAVY_INFANTRY)
            types.insert(sameColour.GetUnitBillboardType(*unit));
    // Both armies are of one civilisation in the scenario: one type for their heavy infantry.
    EXPECT_EQ(types.size(), 1u);
}

TEST_F(Battle3DViewTest, AFullProjectilePoolMakesNoSharedIds)
{
    CProjectileList& projectiles = m_Runner.GetSession().GetBattlefield().GetProjectiles();
    const int32_t nLive = BATTLE_PROJECTILE_POOL_SIZE + 1;
    for (int32_t i = 0; i < nLive; ++i)
        projectiles.Add(new CProjectile());
    m_View.Update();
    std::set<int32_t> ids;
    for (const auto& [nSerial, nId] : m_View.GetProjectileBillboards())
        if (nId >= 0)
        {
            EXPECT_TRUE(ids.insert(nId).second) << nId;
        }
    EXPECT_EQ(static_cast<int32_t>(ids.size()), BATTLE_PROJECTILE_POOL_SIZE);
    EXPECT_EQ(m_View.GetProjectilesWithoutBillboard(), 1);
    EXPECT_EQ(m_View.GetProjectilePool().GetFreeCount(), 0);

    projectiles.DeleteAll();
    m_View.Update();
    EXPECT_TRUE(m_View.GetProjectileBillboards().empty());
    EXPECT_EQ(m_View.GetProjectilePool().GetFreeCount(), BATTLE_PROJECTILE_POOL_SIZE);
    for (int32_t nId : ids)
        EXPECT_EQ(m_Scene.GetBillboardInst(nId), nullptr);
    // Every id went back once: a second pass returns none again.
    m_View.Update();
    EXPECT_EQ(m_View.GetProjectilePool().GetFreeCount(), BATTLE_PROJECTILE_POOL_SIZE);
}

// The weather's dust clouds on the billboards of their numbers (80557 + number): placed 24 above the
// ground at the cloud, its picture, size and intensity; hidden once faded; a number's next cloud takes its
// own picture. The scene's fog follows the weather.
TEST_F(Battle3DViewTest, DustCloudsShowOnTheirNumbersBillboards)
{
    for (int32_t i = 0; i < 12; ++i)
        m_Scene.NewBillboard(BATTLE_BB_DUST_FIRST + i, (BATTLE_BB_DUST_FIRST + i) * 1500, 1);
    CWeatherParams& weather = m_Runner.GetSession().GetWeather();
    const CBattlefield& field = m_Runner.GetSession().GetBattlefield();
    const CPt2i pt(3000, 2500);
    const int32_t nNumber = weather.TakeDustId();
    CTimedWeatherObj* cloud = weather.AddTimedObject(nNumber, pt, 0.5f, 0.3f, 0, 0, 1.0f, 0.75f, 0.2f);
    cloud->m_nPicture = 9;
    m_View.Update();
    const CBillboardInst* inst = m_Scene.GetBillboardInst(BATTLE_ID_DUST_FIRST + nNumber);
    ASSERT_NE(inst, nullptr);
    EXPECT_TRUE(inst->m_bVisible);
    ASSERT_NE(inst->m_pType, nullptr);
    EXPECT_EQ(inst->m_pType->m_nId, BATTLE_BB_DUST_FIRST + 9);
    EXPECT_FLOAT_EQ(inst->m_Position.y, static_cast<float>(field.GetAltitude(pt, false)) + CBattle3DView::DUST_LIFT);
    EXPECT_FLOAT_EQ(inst->m_Position.x, static_cast<float>(pt.x + m_Scene.GetFieldRectInt().left));
    EXPECT_FLOAT_EQ(inst->m_fScale, 0.75f);
    EXPECT_FLOAT_EQ(inst->m_Material.m_Color[3], 0.5f);
    EXPECT_EQ(m_View.GetDustBillboards(), std::vector<int32_t>{BATTLE_ID_DUST_FIRST + nNumber});
    EXPECT_FLOAT_EQ(m_Scene.m_fFogStart, weather.GetFogStart());
    EXPECT_FLOAT_EQ(m_Scene.m_fFogEnd, weather.GetFogEnd());
    EXPECT_FLOAT_EQ(m_Scene.m_fFogDensity, weather.GetWeatherDensity());

    UpdateWeather(weather, 1, true); // 0.15: faded
    m_View.Update();
    EXPECT_FALSE(m_Scene.GetBillboardInst(BATTLE_ID_DUST_FIRST + nNumber)->m_bVisible);
    EXPECT_TRUE(m_View.GetDustBillboards().empty());

    ASSERT_EQ(weather.TakeDustId(), nNumber); // the freed number comes first
    UpdateWeather(weather, 2, false);
    weather.AddTimedObject(nNumber, pt, 0.5f, 0.9f, 0, 0, 1.0f, 1.0f, 0.2f)->m_nPicture = 2;
    m_View.Update();
    inst = m_Scene.GetBillboardInst(BATTLE_ID_DUST_FIRST + nNumber);
    EXPECT_TRUE(inst->m_bVisible);
    EXPECT_EQ(inst->m_pType->m_nId, BATTLE_BB_DUST_FIRST + 2);
}

// The dust is drawn one cloud a square of CBattle3DView::DUST_SQUARE: the square's oldest cloud shows, with
// the opacity of all its clouds over each other; the others' billboards stay hidden, and when the shown one
// fades the next oldest of the square takes over. A cloud alone in its square shows as it is.
TEST_F(Battle3DViewTest, DustShowsOneCloudASquareWithTheirOpacity)
{
    for (int32_t i = 0; i < 12; ++i)
        m_Scene.NewBillboard(BATTLE_BB_DUST_FIRST + i, (BATTLE_BB_DUST_FIRST + i) * 1500, 1);
    CWeatherParams& weather = m_Runner.GetSession().GetWeather();
    constexpr int32_t S = CBattle3DView::DUST_SQUARE;
    struct SCloud
    {
        CPt2i pt;
        float fIntensity, fDecay;
    };
    // Three in the square (20, 16), the second fading first; one in the next square.
    const SCloud clouds[] = {{{20 * S + 10, 16 * S + 10}, 0.5f, 0.3f},
                             {{20 * S + 140, 16 * S + 5}, 0.4f, 0.3f},
                             {{20 * S + 70, 16 * S + 149}, 0.3f, 0.9f},
                             {{21 * S, 16 * S + 10}, 0.25f, 0.9f}};
    std::vector<int32_t> ids;
    for (const SCloud& c : clouds)
    {
        const int32_t nNumber = weather.TakeDustId();
        weather.AddTimedObject(nNumber, c.pt, c.fIntensity, c.fDecay, 0, 0, 1.0f, 1.0f, 0.2f);
        ids.push_back(BATTLE_ID_DUST_FIRST + nNumber);
    }
    m_View.Update();
    EXPECT_EQ(m_View.GetDustBillboards(), (std::vector<int32_t>{ids[0], ids[3]}));
    const CBillboardInst* first = m_Scene.GetBillboardInst(ids[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->m_bVisible);
    EXPECT_FLOAT_EQ(first->m_Material.m_Color[3], 1.0f - 0.5f * 0.6f * 0.7f);
    EXPECT_FLOAT_EQ(m_Scene.GetBillboardInst(ids[3])->m_Material.m_Color[3], 0.25f);
    for (const int k : {1, 2})
    {
        const CBillboardInst* other = m_Scene.GetBillboardInst(ids[static_cast<size_t>(k)]);
        EXPECT_TRUE(other == nullptr || !other->m_bVisible) << k;
    }

    UpdateWeather(weather, 1, true); // 0.15, 0.12: the first two fade; 0.27 and 0.225 stay
    m_View.Update();
    EXPECT_EQ(m_View.GetDustBillboards(), (std::vector<int32_t>{ids[2], ids[3]}));
    EXPECT_FALSE(m_Scene.GetBillboardInst(ids[0])->m_bVisible);
    const CBillboardInst* third = m_Scene.GetBillboardInst(ids[2]);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->m_bVisible);
    EXPECT_FLOAT_EQ(third->m_Material.m_Color[3], 0.3f * 0.9f);
    EXPECT_EQ(third->m_Position.x, static_cast<float>(clouds[2].pt.x + m_Scene.GetFieldRectInt().left));
}

// The water boxes of a description: a mesh and instance 15001 + box index each, its surface over the box
// at the level, and its texture (index of its name + 18191) x 1500, each name loaded once.
TEST(BattleImageTables, WaterBoxesMakeTheirSurfaces)
{
    CBattlefieldInfo info;
    const char* names[] = {"river.bmp", "lake.bmp", "river.bmp"};
    for (int i = 0; i < 3; ++i)
    {
        auto box = std::make_unique<CWaterBox>();
        box->m_Area = CFloatRect(-100.0f + 300.0f * static_cast<float>(i), -50.0f, 100.0f + 300.0f * static_cast<float>(i), 50.0f);
        box->m_fWaterLevel = 16.0f;
        std::snprintf(box->m_szTextureName, sizeof box->m_szTextureName, "%s", names[i]);
        info.m_WaterBoxes.Append(std::move(box));
    }
    C3DScrollScene scene;
    std::vector<std::pair<std::string, int32_t>> textures;
    scene.SetTextureLoader([&](const char* pszPath, int32_t nId) { textures.emplace_back(pszPath, nId); });
    EXPECT_EQ(BATTLE_BuildWater(scene, info), 3);
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"images\\bttl\\terrain\\river.bmp", 18191 * 1500}, {"images\\bttl\\terrain\\lake.bmp", 18192 * 1500}};
    EXPECT_EQ(textures, expected);
    const int32_t anTexture[] = {18191 * 1500, 18192 * 1500, 18191 * 1500};
    for (int i = 0; i < 3; ++i)
    {
        const CMeshInst* inst = scene.FindMeshInst(15001 + i);
        ASSERT_NE(inst, nullptr) << i;
        ASSERT_NE(inst->m_pMesh, nullptr);
        ASSERT_EQ(inst->m_pMesh->m_Materials.size(), 1u);
        EXPECT_EQ(inst->m_pMesh->m_Materials[0].m_nTextureId, anTexture[i]);
        ASSERT_NE(inst->m_pMesh->GetFrame(0), nullptr);
        for (const CVec3f& v : inst->m_pMesh->GetFrame(0)->m_Vertices)
            EXPECT_FLOAT_EQ(v.y, 16.0f);
    }
}

// A terrain type's icon from its database record: the text names the picture, value G is the frame
// count, point A the anchor pixel; a kind outside the database, an empty name or a name that would
// leave the terrain folder makes none.
TEST(BattleImageTables, TerrainIconsFromTheirRecords)
{
    struct SCase
    {
        int32_t nKind;
        const char* pszName;
        int32_t nFrames;
        int32_t nTypeId;      // -1: none
        int32_t nColumns;
        const char* pszImage;
    };
    const SCase cases[] = {
        {3, "tower", 8, 2085, 8, "images\\bttl\\terrain\\bttl_icon_tower.bmp"},
        {0, "wall east-west", 1, 2082, 1, "images\\bttl\\terrain\\bttl_icon_wall east-west.bmp"},
        {999, "last", 0, 3081, 1, "images\\bttl\\terrain\\bttl_icon_last.bmp"}, // no frame count: one
        {1000, "outside", 1, -1, 0, ""},
        {-1, "outside", 1, -1, 0, ""},
        {4, "", 1, -1, 0, ""},
        {4, "..\\..\\secret", 1, -1, 0, ""},
        {4, "sub/house", 1, -1, 0, ""},
        {4, "c:house", 1, -1, 0, ""},
    };
    for (const SCase& c : cases)
    {
        CTerrainRectRecord record(c.nKind);
        std::strncpy(record.m_Text.data(), c.pszName, record.m_Text.size() - 1);
        record.m_nValueG = c.nFrames;
        record.m_PointA = CPt2i(56, 190);
        const SBattleBillboardDesc desc = BATTLE_GetTerrainIconDesc(c.nKind, record);
        EXPECT_EQ(desc.nTypeId, c.nTypeId) << c.pszName;
        if (c.nTypeId < 0)
            continue;
        EXPECT_EQ(desc.nFirstTextureId, c.nTypeId * 1500);
        EXPECT_EQ(desc.nRows, 1);
        EXPECT_EQ(desc.nColumns, c.nColumns);
        EXPECT_EQ(desc.strImage, c.pszImage);
        EXPECT_EQ(desc.anchor, CPt2i(56, 190));
    }
    // The anchor pixel stands on the place: (-x, y - height); a point A outside the cell (the record's
    // default) stands the bottom middle there.
    EXPECT_EQ(BATTLE_TerrainIconAnchor(CPt2i(56, 190), 112, 200), CPt2i(-56, -10));
    EXPECT_EQ(BATTLE_TerrainIconAnchor(CPt2i(0, 200), 112, 200), CPt2i(0, 0));
    EXPECT_EQ(BATTLE_TerrainIconAnchor(CPt2i(-1000, -1000), 112, 200), CPt2i(-56, 0));
    EXPECT_EQ(BATTLE_TerrainIconAnchor(CPt2i(20, 201), 112, 200), CPt2i(-56, 0));
}

// Decals: a texture per name (index by first appearance, (index + 3190) x 1500, loaded once), a mesh
// and a static, transparent instance per decal with the decal's order value as its layer; the faces
// of the ground under the rectangle lifted 2 (3 for a shadow); decals of one texture each keep their
// own mesh (the texture id + how many came before); a decal's own mesh is shown as a copy, the
// description keeps it; a name that would leave the terrain folder makes nothing.
TEST(BattleImageTables, DecalsFollowTheGroundOneMeshEach)
{
    C3DScrollScene scene;
    // Flat ground of 4 x 4 squares of 50 (x and z from -100 to 100) at height 10, collect-flagged.
    CMesh* ground = scene.NewMesh(1);
    constexpr int SIDE = 5;
    ground->m_nVertices = SIDE * SIDE;
    ground->m_nNormals = 1;
    ground->SetFrameCount(1);
    auto frame = std::make_unique<CFrameData>(SIDE * SIDE, 1);
    for (int j = 0; j < SIDE; ++j)
        for (int i = 0; i < SIDE; ++i)
            frame->m_Vertices[static_cast<size_t>(j * SIDE + i)] = {-100.0f + 50.0f * i, 10.0f, -100.0f + 50.0f * j};
    frame->m_Normals[0] = {0.0f, 1.0f, 0.0f};
    ground->m_Frames[0] = std::move(frame);
    for (int j = 0; j < SIDE - 1; ++j)
        for (int i = 0; i < SIDE - 1; ++i)
        {
            const int a = j * SIDE + i;
            const int corners[2][3] = {{a, a + SIDE, a + 1}, {a + 1, a + SIDE, a + SIDE + 1}};
            for (const auto& c : corners)
            {
                CFace face;
                for (int k = 0; k < 3; ++k)
                {
                    face.m_nVertex[k] = c[k];
                    face.m_nNormal[k] = 0;
                }
                ground->m_Faces.push_back(face);
            }
        }
    ground->m_nFaces = static_cast<int32_t>(ground->m_Faces.size());
    ground->m_Materials.assign(1, CMaterial());
    ground->MakeSingleGroup();
    scene.NewMeshInst(1, 1, true, false)->m_bCollect = true;

    CBattlefieldInfo info;
    struct SDecal
    {
        const char* pszName;
        CPt2i centre;
        int32_t nValue;
        bool bOwnMesh;
    };
    const SDecal decals[] = {{"track.bmp", CPt2i(-75, -75), 0, false},
                             {"towershadow.bmp", CPt2i(25, 25), 2, false},
                             {"..\\outside.bmp", CPt2i(0, 0), 0, false},
                             {"track.bmp", CPt2i(75, 75), 1, false},
                             {"track.bmp", CPt2i(0, 0), 3, true}};
    for (const SDecal& d : decals)
    {
        auto decal = std::make_unique<CDetailTextureObj>();
        decal->m_Centre = d.centre;
        decal->m_Size = CSize2i(40, 40);
        decal->m_nValue = d.nValue;
        std::snprintf(decal->m_szTextureName, sizeof decal->m_szTextureName, "%s", d.pszName);
        if (d.bOwnMesh)
        {
            decal->m_pMesh = std::make_unique<CMesh>();
            decal->m_pMesh->m_nVertices = 3;
            decal->m_pMesh->m_nNormals = 1;
            decal->m_pMesh->SetFrameCount(1);
            auto own = std::make_unique<CFrameData>(3, 1);
            own->m_Vertices = {{0.0f, 11.0f, 0.0f}, {10.0f, 11.0f, 0.0f}, {0.0f, 11.0f, 10.0f}};
            own->m_Normals[0] = {0.0f, 1.0f, 0.0f};
            decal->m_pMesh->m_Frames[0] = std::move(own);
            CFace face;
            for (int k = 0; k < 3; ++k)
            {
                face.m_nVertex[k] = k;
                face.m_nNormal[k] = 0;
            }
            decal->m_pMesh->m_Faces.push_back(face);
            decal->m_pMesh->m_nFaces = 1;
            decal->m_pMesh->m_Materials.assign(1, CMaterial());
            decal->m_pMesh->MakeSingleGroup();
        }
        info.m_DetailTextures.Append(std::move(decal));
    }
    const CMesh* pDescriptionsMesh = info.m_DetailTextures.Get(4)->m_pMesh.get();
    std::vector<std::pair<std::string, int32_t>> textures;
    EXPECT_EQ(BATTLE_BuildDecals(scene, info, [&](const char* pszPath, int32_t nId) { textures.emplace_back(pszPath, nId); }),
              4);
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"images\\bttl\\terrain\\track.bmp", 3190 * 1500}, {"images\\bttl\\terrain\\towershadow.bmp", 3191 * 1500}};
    EXPECT_EQ(textures, expected);
    struct SMade
    {
        int32_t nId;
        int32_t nTexture;
        int32_t nLayer;
        float fLift;
        int32_t nFaces; // -1: at least one
    };
    const SMade made[] = {{3190 * 1500, 3190 * 1500, 0, 2.0f, -1},
                          {3191 * 1500, 3191 * 1500, 2, 3.0f, -1},
                          {3190 * 1500 + 1, 3190 * 1500, 1, 2.0f, -1},
                          {3190 * 1500 + 2, 3190 * 1500, 3, 2.0f, 1}};
    std::set<const CMesh*> meshes;
    for (const SMade& m : made)
    {
        const CMeshInst* inst = scene.FindMeshInst(m.nId);
        ASSERT_NE(inst, nullptr) << m.nId;
        ASSERT_NE(inst->m_pMesh, nullptr) << m.nId;
        meshes.insert(inst->m_pMesh);
        EXPECT_EQ(inst->m_pMesh->GetId(), m.nId);
        EXPECT_TRUE(inst->m_bStatic);
        EXPECT_EQ(inst->m_nLayer, m.nLayer) << m.nId;
        EXPECT_EQ(inst->GetTextureId(), m.nTexture) << m.nId;
        EXPECT_FLOAT_EQ(inst->m_Position.y, m.fLift) << m.nId;
        if (m.nFaces < 0)
            EXPECT_GT(inst->m_pMesh->m_nFaces, 0) << m.nId;
        else
            EXPECT_EQ(inst->m_pMesh->m_nFaces, m.nFaces) << m.nId;
        EXPECT_TRUE(inst->m_pMesh->FacesAreValid()) << m.nId;
    }
    EXPECT_EQ(meshes.size(), 4u);
    EXPECT_EQ(meshes.count(pDescriptionsMesh), 0u);
    EXPECT_EQ(info.m_DetailTextures.Get(4)->m_pMesh.get(), pDescriptionsMesh);
    // The first track's faces are those of the ground's first square, the decal's corner at
    // texture coordinate (0, 0).
    const CMesh* first = scene.FindMeshInst(3190 * 1500)->m_pMesh;
    EXPECT_EQ(first->m_nFaces, 2);
    for (size_t i = 0; i < first->GetFrame(0)->m_Vertices.size(); ++i)
        EXPECT_NEAR(first->m_TexCoords[i].u, (first->GetFrame(0)->m_Vertices[i].x + 95.0f) / 40.0f, 1e-5f);
}

// The health ring's frame (its sheet's column): full health the whole ring (0), nothing left the last
// frame. (In this suite of tables: a suite of its own would cost a process of its own.)
TEST(BattleImageTables, TheHealthRingsFrameFollowsTheHealth)
{
    struct SCase
    {
        int32_t nHealth, nMax, nFrames, nFrame;
    };
    const SCase cases[] = {{200, 200, 10, 0}, {100, 200, 10, 5}, {1, 200, 10, 9},  {0, 200, 10, 9},
                           {-10, 200, 10, 9}, {300, 200, 10, 0}, {50, 0, 10, 0},   {100, 200, 0, 0},
                           {100, 200, 1, 0},  {199, 200, 10, 1}, {23, 200, 10, 8}};
    for (const SCase& c : cases)
        EXPECT_EQ(CBattle3DView::HealthRingFrame(c.nHealth, c.nMax, c.nFrames), c.nFrame)
            << c.nHealth << "/" << c.nMax << " of " << c.nFrames;
}

// A battle of a local human army (divisions 0 and 1) against a computer army: the local figures' health
// rings and the selection's minimap dots.
class Battle3DViewRingsTest : public testdata::InSampleTree
{
protected:
    void SetUp() override
    {
        testdata::InSampleTree::SetUp();
        testdata::SArmyShape local;
        local.nArmy = 0;
        local.divisions = {0, 1};
        local.bHuman = true;
        ASSERT_TRUE(m_Description.AddArmy(local));
        testdata::SArmyShape enemy;
        enemy.nArmy = 1;
        enemy.divisions = {0};
        enemy.nColor = 3;
        ASSERT_TRUE(m_Description.AddArmy(enemy));
        m_Description.Finish();
        ASSERT_TRUE(BATTLE_SetUpFromInfo(m_Session, m_Description.Info(), m_Sets, 5, m_Result)) << m_Result.strError;
        ASSERT_NE(m_Session.GetBattlefield().GetLocalArmy(), nullptr);
        CBillboard* ring = m_Scene.NewBillboard(BATTLE_BB_HIGHLIGHT, BATTLE_BB_HIGHLIGHT * 1500, 1);
        ring->m_nRows = 1;
        ring->m_nColumns = 10;
        m_View.BuildBillboards();
        BATTLE_MakeMiniMapDots(m_Scene, m_Session, m_Description.Info());
    }
    static int32_t Code(const CUnit& unit)
    {
        return BATTLE_UnitCode(unit.GetArmyId(), unit.GetDivisionNumber(), unit.GetBattalionIndex(),
                               unit.GetIndexInBattalion());
    }
    const CBillboardInst* Ring(const CUnit& unit) const
    {
        return m_Scene.GetBillboardInst(BATTLE_ID_HIGHLIGHT + Code(unit));
    }

    testdata::CBattleDescription m_Description;
    SBattleFormationSets m_Sets;
    CBattleSession m_Session;
    SBattleSetUpResult m_Result;
    C3DScrollScene m_Scene;
    CBattle3DView m_View{m_Scene, m_Session, {0, 3, -1, -1}};
};

// Rings only for the local army's figures, shown while their division is selected, at the figure, with
// the frame of its health; a dead figure's ring hidden; the selected division's minimap dots lit.
TEST_F(Battle3DViewRingsTest, TheSelectedDivisionsFiguresShowTheirHealth)
{
    m_View.Update();
    std::vector<CUnit*> second;
    for (CUnit* unit : m_Session.GetBattlefield().GetUnits())
    {
        if (unit->GetArmyId() != 0)
        {
            EXPECT_EQ(Ring(*unit), nullptr);
            continue;
        }
        ASSERT_NE(Ring(*unit), nullptr);
        EXPECT_FALSE(Ring(*unit)->m_bVisible);
        if (unit->GetDivisionNumber() == 1)
            second.push_back(unit);
    }
    ASSERT_GE(second.size(), 3u);
    second[0]->SetHitPoints(second[0]->GetMaxHitPoints() / 2);
    second[1]->SetHitPoints(0);
    const uint64_t nHash = m_Session.Hash();

    m_View.SetDivisionSelected(1, true);
    m_View.Update();
    for (const CUnit* unit : m_Session.GetBattlefield().GetUnits())
    {
        if (unit->GetArmyId() != 0)
            continue;
        const CBillboardInst* ring = Ring(*unit);
        const CBillboardInst* figure = m_Scene.GetBillboardInst(Code(*unit));
        const bool bShown = unit->GetDivisionNumber() == 1 && unit->GetHitPoints() > 0 && figure->m_bVisible;
        EXPECT_EQ(ring->m_bVisible, bShown) << Code(*unit);
        if (bShown)
        {
            EXPECT_EQ(ring->m_Position, figure->m_Position);
            EXPECT_EQ(ring->m_nColumn, unit == second[0] ? 5 : 0) << Code(*unit);
        }
        ASSERT_NE(unit->GetMiniMapSprite(), nullptr);
        EXPECT_EQ(unit->GetMiniMapSprite()->GetCol(), unit->GetDivisionNumber() == 1 ? 1 : 0);
    }
    EXPECT_TRUE(Ring(*second[2])->m_bVisible);
    EXPECT_FALSE(Ring(*second[1])->m_bVisible);

    m_View.SetDivisionSelected(1, false);
    m_View.Update();
    EXPECT_FALSE(Ring(*second[2])->m_bVisible);
    EXPECT_EQ(second[2]->GetMiniMapSprite()->GetCol(), 0);
    EXPECT_EQ(m_Session.Hash(), nHash);
}
} // namespace

namespace
{
// The scene and the view of the sample description's battle, built as the mode builds them (no
// renderer: textures are only asked for).
class Battle3DSceneTest : public testdata::InSampleTree
{
protected:
    void SetUp() override
    {
        testdata::InSampleTree::SetUp();
        std::string strError;
        ASSERT_EQ(CBattleRunner::ReadDescription(std::string(VELLGARD_FIXTURES) + "/battle/two_computer_armies.bdi",
                                                 m_Info, strError),
                  BATTLE_RUNNER_DONE)
            << strError;
    }
    void TearDown() override
    {
        m_Info.ClearArmyPersons();
        testdata::InSampleTree::TearDown();
    }
    void SetUpBattle()
    {
        std::string strError;
        ASSERT_EQ(m_Runner.SetUpFromDescription(m_Info, 1, strError), BATTLE_RUNNER_DONE) << strError;
    }

    CBattleInfo m_Info;
    CBattleRunner m_Runner;
};

TEST_F(Battle3DSceneTest, TheSceneOfTheSampleBattle)
{
    SetUpBattle();
    C3DScrollScene scene;
    std::vector<std::pair<std::string, int32_t>> textures;
    scene.SetTextureLoader([&](const char* pszPath, int32_t nId) { textures.emplace_back(pszPath, nId); });
    const CBattlefield& field = m_Runner.GetSession().GetBattlefield();
    ASSERT_TRUE(BATTLE_InitScene(scene, field.GetInfo(), m_Info.m_strBattlefieldName.GetString(), field.GetWidth(),
                                 field.GetHeight()));
    // The sample field's meshes carry a texture map: each texture as 27438000 + its index.
    ASSERT_NE(field.GetInfo().m_nHasMeshes, 0);
    ASSERT_FALSE(textures.empty());
    EXPECT_EQ(textures[0], std::make_pair(std::string("images\\bttl\\terrain\\sample_grass.bmp"), BATTLE_TERRAIN_TEXTURE_BASE));
    EXPECT_NE(scene.FindMeshInst(BATTLE_TERRAIN_MESH_ID), nullptr);
    EXPECT_NE(scene.FindMeshInst(BATTLE_SKY_MESH_ID), nullptr);
    EXPECT_EQ(scene.GetZoom(), BATTLE_START_ZOOM);
    // Up (0, 1, -1) at the start pitch of 45 degrees, as the camera keeps it (unit length).
    EXPECT_EQ(scene.m_Camera.m_Up.x, 0.0f);
    EXPECT_GT(scene.m_Camera.m_Up.y, 0.0f);
    EXPECT_FLOAT_EQ(scene.m_Camera.m_Up.z, -scene.m_Camera.m_Up.y);
    EXPECT_EQ(scene.GetMiniMapRect(), BATTLE_MINIMAP_RECT);

    EXPECT_EQ(BATTLE_MiniMapFileName("vellgard_river"), "Images\\bttl\\mapdata\\vellgard_riverMinimap.bmp");
    EXPECT_EQ(BATTLE_MiniMapFileName("no_such_field"), BATTLE_DEFAULT_MINIMAP);
    EXPECT_EQ(BATTLE_MiniMapFileName(""), BATTLE_DEFAULT_MINIMAP);
}

// The start view: with a local army the camera looks the army's way and the screen's centre shows its
// division 0; without one (-1, or an id no army has) the yaw stays and the field's centre is shown.
TEST_F(Battle3DSceneTest, TheStartViewLooksFromTheLocalArmysDivisionZero)
{
    SetUpBattle();
    CBattlefield& field = m_Runner.GetSession().GetBattlefield();
    CArmy* army = nullptr;
    for (CArmy* candidate : field.GetArmies())
        if (candidate->GetArmyId() == 1)
            army = candidate;
    ASSERT_NE(army, nullptr);
    army->SetFacing(COrientation::FromDegrees(135.0f));
    const CDivision* zero = army->FindDivision(0);
    ASSERT_NE(zero, nullptr);
    const CPt2i fieldCentre(field.GetWidth() / 2, field.GetHeight() / 2);
    const auto apart = [](const CPt2i& a, const CPt2i& b)
    { return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y)); };
    ASSERT_GT(apart(zero->GetPosition(), fieldCentre), 300.0);
    struct SCase
    {
        int32_t nLocalArmy;
        float fYaw;
        CPt2i shown;
    };
    const SCase cases[] = {{1, 135.0f, zero->GetPosition()}, {-1, 0.0f, fieldCentre}, {3, 0.0f, fieldCentre}};
    for (const SCase& c : cases)
    {
        C3DScrollScene scene;
        ASSERT_TRUE(BATTLE_InitScene(scene, field.GetInfo(), m_Info.m_strBattlefieldName.GetString(),
                                     field.GetWidth(), field.GetHeight()));
        BATTLE_SetStartView(scene, field, c.nLocalArmy);
        EXPECT_FLOAT_EQ(scene.GetYaw().GetDegrees(), c.fYaw) << c.nLocalArmy;
        const CRect& rect = scene.GetFieldRectInt();
        // The middle of the 1,024 x 768 view.
        const CPt2i centre = scene.ScreenToField(CPt2i(512, 384), true) - CPt2i(rect.left, rect.top);
        EXPECT_LT(apart(centre, c.shown), 60.0)
            << c.nLocalArmy << ": " << centre.x << ", " << centre.y << " for " << c.shown.x << ", "
            << c.shown.y;
    }
}

// An army deployed near the back edge: the camera cannot stand behind it (it keeps 2,000 units inside
// the terrain), so the view turns until the screen's centre shows division 0 from in front of the band.
TEST_F(Battle3DSceneTest, TheStartViewOfAnArmyAtTheBackEdgeStillShowsIt)
{
    SetUpBattle();
    CBattlefield& field = m_Runner.GetSession().GetBattlefield();
    CArmy* army = nullptr;
    for (CArmy* candidate : field.GetArmies())
        if (candidate->GetArmyId() == 1)
            army = candidate;
    ASSERT_NE(army, nullptr);
    CDivision* zero = army->FindDivision(0);
    ASSERT_NE(zero, nullptr);
    struct SCase
    {
        float fFacing;
        CPt2i at; // 1,600 from the edge behind the army, as the deployment places it
    };
    const SCase cases[] = {{0.0f, CPt2i(field.GetWidth() / 2, field.GetHeight() - 1600)},
                           {180.0f, CPt2i(field.GetWidth() / 2, 1600)},
                           {90.0f, CPt2i(1600, field.GetHeight() / 2)}};
    for (const SCase& c : cases)
    {
        army->SetFacing(COrientation::FromDegrees(c.fFacing));
        zero->SetPosition(c.at);
        C3DScrollScene scene;
        ASSERT_TRUE(BATTLE_InitScene(scene, field.GetInfo(), m_Info.m_strBattlefieldName.GetString(),
                                     field.GetWidth(), field.GetHeight()));
        BATTLE_SetStartView(scene, field, 1);
        const CRect& rect = scene.GetFieldRectInt();
        const CPt2i centre = scene.ScreenToField(CPt2i(512, 384), true) - CPt2i(rect.left, rect.top);
        EXPECT_LT(std::hypot(static_cast<double>(centre.x - c.at.x), static_cast<double>(centre.y - c.at.y)), 150.0)
            << c.fFacing << ": " << centre.x << ", " << centre.y;
        // Turned away from the army's own way, but by no more than needed to leave the band: less than
        // half a turn, the camera still on the army's side of the front.
        const float fTurn = std::fabs(std::remainder(scene.GetYaw().GetDegrees() - c.fFacing, 360.0f));
        EXPECT_GT(fTurn, 0.0f) << c.fFacing;
        EXPECT_LT(fTurn, 180.0f) << c.fFacing;
    }
}

TEST_F(Battle3DSceneTest, TheViewsTypesAndInstances)
{
    m_Info.m_nWeatherKind = 1; // snow
    m_Info.m_ArmyInfos[1].m_nNationColor = m_Info.m_ArmyInfos[0].m_nNationColor;
    SetUpBattle();
    C3DScrollScene scene;
    const std::unique_ptr<CBattle3DView> view = BATTLE_MakeView(scene, m_Runner.GetSession(), m_Info, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(scene.FindBillboard(BATTLE_BB_SNOW), nullptr);
    EXPECT_EQ(scene.FindBillboard(BATTLE_BB_RAIN), nullptr);
    EXPECT_NE(scene.FindBillboard(BATTLE_BB_PROJECTILE), nullptr);
    // Every figure's billboard has its sheet's type with cells.
    std::set<int32_t> types;
    for (const CUnit* unit : m_Runner.GetSession().GetBattlefield().GetUnits())
    {
        const CBillboardInst* inst = scene.GetBillboardInst(BATTLE_UnitCode(
            unit->GetArmyId(), unit->GetDivisionNumber(), unit->GetBattalionIndex(), unit->GetIndexInBattalion()));
        ASSERT_NE(inst, nullptr);
        ASSERT_NE(inst->m_pType, nullptr);
        EXPECT_GT(inst->m_pType->GetCellCount(), 0);
        types.insert(inst->m_pType->m_nId);
        // Leaning back by pi/4 about x, facing the camera above and the light.
        EXPECT_EQ(inst->m_Rotation, (CQuat{CBattle3DView::TILT_W, CBattle3DView::TILT_X, 0.0f, 0.0f}));
    }
    // One type per (civilisation, sheet) with both armies in one colour.
    std::set<std::pair<int, int32_t>> sheets;
    for (const CUnit* unit : m_Runner.GetSession().GetBattlefield().GetUnits())
        sheets.emplace(unit->GetArmy()->GetCivilization(), view->GetUnitBillboardType(*unit));
    EXPECT_EQ(types.size(), sheets.size());
    // Every figure has its minimap dot, shown inside the minimap once the view has run.
    BATTLE_MakeMiniMapDots(scene, m_Runner.GetSession(), m_Info);
    view->Update();
    for (const CUnit* unit : m_Runner.GetSession().GetBattlefield().GetUnits())
    {
        const CDDSprite* dot = unit->GetMiniMapSprite();
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->IsHidden(), !unit->IsPresent());
        if (unit->IsPresent())
        {
            EXPECT_TRUE(BATTLE_MINIMAP_RECT.Contains(CPt2i(dot->GetX(), dot->GetY()))) << dot->GetX() << " " << dot->GetY();
        }
    }
    // The snow particles are instances of the snow type.
    const CBillboardInst* particle = scene.GetBillboardInst(BATTLE_ID_PRECIPITATION);
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->m_pType->m_nId, BATTLE_BB_SNOW);
    EXPECT_EQ(particle->m_Rotation, (CQuat{CBattle3DView::TILT_W, CBattle3DView::TILT_X, 0.0f, 0.0f}));
    // The tilt is the rotation of -pi/4 about (1, 0, 0): cos and sin of -pi/8.
    EXPECT_NEAR(CBattle3DView::TILT_W, std::cos(-M_PI / 8.0), 1e-7);
    EXPECT_NEAR(CBattle3DView::TILT_X, std::sin(-M_PI / 8.0), 1e-7);
}

// The sample unit sheets carry a colour area that the conversions recolour: loaded for red and for blue,
// every sheet shows the colour's cloth and keeps no purple pixel of the conversion's, so the armies of
// two colours show as two colours on the field.
TEST_F(Battle3DSceneTest, TheFiguresWearTheirArmysColour)
{
    CColorConversionDB conversions;
    ASSERT_TRUE(conversions.Load(BATTLE_COLOUR_CONVERSIONS));
    for (const int32_t nColour : {0, 4})
    {
        char szName[64];
        std::snprintf(szName, sizeof szName, "Purple to %s", GAME_GetColorName(nColour));
        const CColorConversion* conversion = conversions.GetConversion(conversions.FindByName(szName));
        ASSERT_NE(conversion, nullptr) << szName;
        std::set<uint32_t> purple, target;
        for (int32_t i = 0; i < conversion->GetPairCount(); ++i)
        {
            purple.insert(conversion->GetSourceColor(i));
            target.insert(conversion->GetTargetColor(i));
        }
        for (int32_t nCivilisation = 1; nCivilisation <= 8; ++nCivilisation)
            for (int32_t nKind = 0; nKind <= 8; ++nKind)
            {
                const int32_t nFileId = BATTLE_UnitSheetFileId(nCivilisation, nKind, nColour);
                if (nFileId < 0)
                    continue;
                C3DScene scene;
                int nLoaded = 0, nCloth = 0, nPurple = 0;
                BATTLE_LoadBillboard(scene, nFileId, &conversions,
                                     [&](CBillboard*, CMyImage& sheet)
                                     {
                                         ++nLoaded;
                                         for (int32_t y = 0; y < sheet.GetHeight(); ++y)
                                             for (int32_t x = 0; x < sheet.GetWidth(); ++x)
                                             {
                                                 const uint32_t pixel = sheet.GetPixelRGB(x, y) & 0xFFFFFFu;
                                                 nCloth += target.count(pixel) != 0;
                                                 nPurple += purple.count(pixel) != 0;
                                             }
                                     });
                EXPECT_EQ(nLoaded, 1) << nFileId;
                EXPECT_GT(nCloth, 0) << nFileId << " " << szName;
                EXPECT_EQ(nPurple, 0) << nFileId << " " << szName;
            }
    }
}

// Every file the battle scene asks for is in the sample data: on every sample battlefield, in snow and in
// rain, the terrain, sky-box and water textures, the decal textures, the minimap, its frame and the
// colour dots each open, and every billboard type's sheet was read (its loader called once per type).
TEST_F(Battle3DSceneTest, EveryFileTheSceneAsksForIsInTheSampleData)
{
    for (const SSampleBattlefield& sample : GetSampleBattlefields())
        for (const int32_t nWeather : {0, 1})
        {
            SCOPED_TRACE(std::string(sample.pszName) + (nWeather == 1 ? " in snow" : " in rain"));
            CBattleInfo info;
            std::string strError;
            ASSERT_EQ(CBattleRunner::ReadDescription(
                          std::string(VELLGARD_FIXTURES) + "/battle/two_computer_armies.bdi", info, strError),
                      BATTLE_RUNNER_DONE)
                << strError;
            info.m_strBattlefieldName = sample.pszName;
            info.m_nWeatherKind = nWeather;
            CBattleRunner runner;
            ASSERT_EQ(runner.SetUpFromDescription(info, 1, strError), BATTLE_RUNNER_DONE) << strError;
            std::vector<std::string> files;
            std::set<const CBillboard*> sheets;
            SBattleViewLoaders loaders;
            loaders.textures = [&](const char* pszPath, int32_t) { files.emplace_back(pszPath); };
            loaders.decals = loaders.textures;
            loaders.billboards = [&](CBillboard* type, CMyImage&) { sheets.insert(type); };
            C3DScrollScene scene;
            const std::unique_ptr<CBattle3DView> view = BATTLE_MakeView(
                scene, runner.GetSession(), info, loaders, 0, runner.GetSetUpResult().pTerrainDB.get());
            ASSERT_NE(view, nullptr);
            // The terrain and every named sky face, from the terrain folder (the version-4 description
            // names none).
            const CSkyBoxInfo& skyBox = runner.GetSession().GetBattlefield().GetInfo().m_SkyBox;
            const auto named = std::count_if(std::begin(skyBox.m_Names), std::end(skyBox.m_Names),
                                             [](const std::string& name) { return !name.empty(); });
            EXPECT_EQ(named, sample.nVersion >= 14 ? 5 : 0);
            const auto sky = [](const std::string& f)
            { return f.rfind("images\\bttl\\terrain\\sample_sky_", 0) == 0; };
            EXPECT_EQ(std::count_if(files.begin(), files.end(), sky), named);
            EXPECT_GT(files.size(), static_cast<size_t>(named));
            files.push_back(BATTLE_MiniMapFileName(sample.pszName));
            files.emplace_back(BATTLE_MINIMAP_FRAME);
            for (int32_t a = 0; a < 2; ++a)
                files.emplace_back(
                    FILE_GetFileName(BATTLE_MINIMAP_DOT_FILE + info.m_ArmyInfos[a].m_nNationColor));
            for (const std::string& strFile : files)
            {
                CMyFile file;
                EXPECT_TRUE(file.Open(strFile.c_str(), "rb")) << strFile;
            }
            EXPECT_GT(scene.GetBillboardTypeCount(), 0u);
            EXPECT_EQ(sheets.size(), scene.GetBillboardTypeCount());
            info.ClearArmyPersons();
        }
}

// The walled sample field: every terrain object shows its type's icon from the database the set-up
// kept (its frames as one row, its anchor from the record), each army's flags its banner (both of one
// type), the decals of the description follow the ground, and the battle is the same with the view.
TEST_F(Battle3DSceneTest, TheWalledFieldsIconsFlagsAndDecals)
{
    m_Info.m_strBattlefieldName = "vellgard_walls";
    SetUpBattle();
    const std::shared_ptr<const CTerrainRectDB>& db = m_Runner.GetSetUpResult().pTerrainDB;
    ASSERT_NE(db, nullptr);
    const uint64_t nBefore = m_Runner.GetSession().Hash();
    C3DScrollScene scene;
    const std::unique_ptr<CBattle3DView> view =
        BATTLE_MakeView(scene, m_Runner.GetSession(), m_Info, nullptr, -1, db.get());
    ASSERT_NE(view, nullptr);
    const CBattlefield& field = m_Runner.GetSession().GetBattlefield();
    std::map<int32_t, int> kinds;
    std::map<const CArmy*, std::set<int32_t>> flagTypes;
    for (const CTerrain* object : field.GetTerrainObjects())
    {
        const auto* flag = dynamic_cast<const CFlag*>(object);
        const int32_t nId = (flag ? 100558 : 40003) + object->GetObjectId();
        const CBillboardInst* inst = scene.GetBillboardInst(nId);
        ASSERT_NE(inst, nullptr) << nId;
        ASSERT_NE(inst->m_pType, nullptr) << nId;
        EXPECT_FLOAT_EQ(inst->m_Position.y, static_cast<float>(field.GetAltitude(object->GetPosition(), false)) + 4.0f);
        if (flag)
        {
            const int32_t nColour = m_Info.m_ArmyInfos[flag->GetOwner()->GetArmyId()].m_nNationColor;
            EXPECT_EQ(inst->m_pType->m_nId, BATTLE_FlagFileIdOf(flag->GetOwner()->GetCivilization(), nColour) - 1848);
            EXPECT_EQ(inst->m_pType->m_nColumns, 25);
            EXPECT_EQ(inst->m_pType->m_Anchor, CPt2i(-89, -45));
            EXPECT_EQ(inst->m_pType->m_CellRects[0], CRect(0, 0, 128, 160));
            flagTypes[flag->GetOwner()].insert(inst->m_pType->m_nId);
            continue;
        }
        const CTerrainRectRecord* record = db->GetRecord(object->GetType());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(inst->m_pType->m_nId, 2082 + object->GetType());
        EXPECT_EQ(inst->m_pType->m_nColumns, record->m_nValueG);
        EXPECT_EQ(inst->m_pType->m_nRows, 1);
        const CRect& cell = inst->m_pType->m_CellRects[0];
        EXPECT_GT(cell.right, 0) << object->GetType(); // its picture is in the sample tree
        EXPECT_EQ(inst->m_pType->m_Anchor, CPt2i(-record->m_PointA.x, record->m_PointA.y - cell.bottom));
        ++kinds[object->GetType()];
    }
    // Walls both ways, the gate and the four towers, two houses.
    EXPECT_EQ(kinds.size(), 5u);
    EXPECT_EQ(kinds[3], 4);
    EXPECT_EQ(flagTypes.size(), static_cast<size_t>(field.GetArmies().GetSize()));
    for (const auto& [army, types] : flagTypes)
        EXPECT_EQ(types.size(), 1u);
    // Two tracks and the four towers' shadows, lifted 3.
    for (int32_t k = 0; k < 2; ++k)
    {
        const CMeshInst* track = scene.FindMeshInst(3190 * 1500 + k);
        ASSERT_NE(track, nullptr);
        EXPECT_GT(track->m_pMesh->m_nFaces, 0);
        EXPECT_FLOAT_EQ(track->m_Position.y, 2.0f);
    }
    for (int32_t k = 0; k < 4; ++k)
    {
        const CMeshInst* shadow = scene.FindMeshInst(3191 * 1500 + k);
        ASSERT_NE(shadow, nullptr);
        EXPECT_GT(shadow->m_pMesh->m_nFaces, 0);
        EXPECT_FLOAT_EQ(shadow->m_Position.y, 3.0f);
    }
    EXPECT_EQ(scene.FindMeshInst(3191 * 1500 + 4), nullptr);
    // A frame later the objects' billboards show their frames; the battle never saw the view.
    SBattleFrameReport report;
    std::string strError;
    ASSERT_TRUE(m_Runner.RunFrame(report, strError)) << strError;
    view->Update();
    for (const CTerrain* object : field.GetTerrainObjects())
    {
        const auto* flag = dynamic_cast<const CFlag*>(object);
        const CBillboardInst* inst = scene.GetBillboardInst((flag ? 100558 : 40003) + object->GetObjectId());
        EXPECT_EQ(inst->m_nColumn, std::min(object->GetFrame(), inst->m_pType->m_nColumns - 1));
    }
    CBattleRunner bare;
    CBattleInfo info;
    ASSERT_EQ(CBattleRunner::ReadDescription(std::string(VELLGARD_FIXTURES) + "/battle/two_computer_armies.bdi", info,
                                             strError),
              BATTLE_RUNNER_DONE);
    info.m_strBattlefieldName = "vellgard_walls";
    ASSERT_EQ(bare.SetUpFromDescription(info, 1, strError), BATTLE_RUNNER_DONE) << strError;
    EXPECT_EQ(bare.GetSession().Hash(), nBefore);
    ASSERT_TRUE(bare.RunFrame(report, strError)) << strError;
    EXPECT_EQ(bare.GetSession().Hash(), m_Runner.GetSession().Hash());
    info.ClearArmyPersons();
}

// Before the first simulated frame the figures stand on the ground of the field (which lies above
// height 0 where they stand), not at the altitude 0 their units hold until then; afterwards at the
// altitude the battle gives them.
TEST_F(Battle3DSceneTest, TheFiguresStandOnTheGroundFromTheFirstPicture)
{
    SetUpBattle();
    C3DScrollScene scene;
    const std::unique_ptr<CBattle3DView> view = BATTLE_MakeView(scene, m_Runner.GetSession(), m_Info, nullptr);
    ASSERT_NE(view, nullptr);
    const CBattlefield& field = m_Runner.GetSession().GetBattlefield();
    const auto height = [&](const CUnit& unit)
    {
        const CBillboardInst* inst = scene.GetBillboardInst(BATTLE_UnitCode(
            unit.GetArmyId(), unit.GetDivisionNumber(), unit.GetBattalionIndex(), unit.GetIndexInBattalion()));
        return inst && inst->m_bVisible ? inst->m_Position.y : -1.0f;
    };
    int nAboveZero = 0;
    for (const CUnit* unit : field.GetUnits())
    {
        const float fGround = static_cast<float>(field.GetAltitude(unit->GetPosition(), true));
        if (height(*unit) < 0.0f)
            continue;
        EXPECT_FALSE(unit->HasAltitude());
        EXPECT_FLOAT_EQ(height(*unit), fGround + 4.0f);
        nAboveZero += fGround > 1.0f ? 1 : 0;
    }
    EXPECT_GT(nAboveZero, 0);
    SBattleFrameReport report;
    std::string strError;
    ASSERT_TRUE(m_Runner.RunFrame(report, strError)) << strError;
    view->Update();
    for (const CUnit* unit : field.GetUnits())
        if (height(*unit) >= 0.0f)
        {
            EXPECT_TRUE(unit->HasAltitude());
            EXPECT_FLOAT_EQ(height(*unit), static_cast<float>(unit->GetAltitude()) + 4.0f);
        }
}
} // namespace
