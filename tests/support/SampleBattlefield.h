// The sample battlefield as the scene viewer, the frame tests and the benchmark draw it: the sample
// terrain with its grass texture, a few buildings and trees, a pond of water in the central valley,
// the sky box, and 3,840 soldier figures in four blocks of 24 x 40 rows, all standing on the heights of
// the sample altitude map. Test support, not part of the game: everything is inline so that tests and
// benchmarks include it without a library of their own.
//
// Run with the current folder in a sample-data game folder (vellgard-sampledata).
#pragma once

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/Orientation.h"
#include "engine/3d/3DScene.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/3d/AltitudeMap.h"
#include "engine/3d/BattleFrameSource.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/SkyBox.h"
#include "engine/3d/WaterBox.h"
#include "engine/DDRenderObject.h"
#include "engine/gl/BattleOverlaySource.h"
#include "shell/filedefs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace sampleview
{
constexpr int32_t TERRAIN_MESH = 0;
constexpr int32_t TERRAIN_INST = 1;
constexpr int32_t GRASS_TEXTURE = 0;
constexpr int32_t WATER_MESH = 10;
constexpr int32_t WATER_INST = 10;
constexpr int32_t WATER_TEXTURE = 10;
constexpr int32_t SKY_MESH = 20;
constexpr int32_t SKY_INST = 20;
constexpr int32_t SKY_TEXTURE = 20; // 20 .. 25
constexpr int32_t OBJECT_INST = 100; // 100 ..
constexpr int32_t FIGURE_TYPE = 1;
constexpr int32_t FIGURE_TEXTURE = 1000;
constexpr int32_t FIGURE_INST = 10000; // 10000 .. 13839
constexpr int32_t FIGURE_BLOCKS = 4;
constexpr int32_t FIGURE_COLUMNS = 24;
constexpr int32_t FIGURE_ROWS = 40;
constexpr int32_t FIGURE_COUNT = FIGURE_BLOCKS * FIGURE_COLUMNS * FIGURE_ROWS; // 3,840
constexpr float FIGURE_SPACING = 22.0f;
// The terrain mesh is placed this far up (as the sample altitude map assumes): its valley then lies
// above the sky box's floor.
constexpr float TERRAIN_LIFT = 50.0f;

// The battle scene of the sample battlefield: the terrain spans -3,000 .. 3,000 (so camera positions
// stay within -1,000 .. 999), the field -2,800 .. 2,800, and the camera follows the sample altitude map.
// The builder places the camera directly (the frame tests' golden picture is taken from there);
// SetUpBattleCamera hands it to the battle camera instead.
class CSampleBattleScene : public C3DScrollScene
{
public:
    CSampleBattleScene()
    {
        SetTerrainExtent(CRect(-3000, -3000, 3000, 3000));
        SetFieldRect(CRect(-2800, -2800, 2800, 2800));
        SetAltitudeMap(&m_AltitudeMap);
    }

    CAltitudeMap3D m_AltitudeMap{6000};
};

// What the builder asks of a renderer (both optional): a texture from a picture file, and the texture
// of a billboard sheet.
struct STextureHooks
{
    std::function<void(const char* path, int32_t textureId)> loadTexture;
    std::function<void(CBillboard* type, const char* sheetPath)> loadBillboard;
};

inline float GroundHeight(const CSampleBattleScene& scene, float x, float z)
{
    return scene.m_AltitudeMap.GetAltitude(CPt2i(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(z))),
                                           true);
}

// Loads a unit sheet into a figure type: the picture of the file id with its shrink data, anchored at
// the middle of its widest cell, then handed to the renderer's hook. False when the sheet has no cells.
inline bool LoadFigureSheet(CBillboard& type, int32_t nSheetFileId, const char* pszShrinkData,
                            const STextureHooks& hooks)
{
    const char* sheet = FILE_GetFileName(nSheetFileId);
    const std::string sheetPath = sheet ? sheet : "";
    type.LoadWithShrinkData(pszShrinkData, sheetPath.c_str());
    if (type.GetCellCount() == 0)
        return false;
    int32_t widest = 0;
    for (const CRect& r : type.m_CellRects)
        widest = std::max(widest, r.right);
    type.m_Anchor = CPt2i(-widest / 2, 0);
    if (hooks.loadBillboard)
        hooks.loadBillboard(&type, sheetPath.c_str());
    return true;
}

// A plain-coloured copy of a mesh's materials (the sample objects have no textures of their own).
inline void Colour(CMesh* mesh, float r, float g, float b)
{
    for (CMaterial& m : mesh->m_Materials)
    {
        m.m_nTextureId = -1;
        const float c[4] = {r, g, b, 1.0f};
        for (int k = 0; k < 4; ++k)
        {
            m.m_Diffuse[k] = c[k];
            m.m_Ambient[k] = c[k];
            m.m_Color[k] = c[k];
        }
    }
}

// Fills the scene. False (with a message) when a sample file is missing.
inline bool BuildSampleBattlefield(CSampleBattleScene& scene, const STextureHooks& hooks, std::string& error)
{
    auto load = [&](const char* path, int32_t id)
    {
        if (hooks.loadTexture)
            hooks.loadTexture(path, id);
    };
    if (!scene.m_AltitudeMap.LoadData("data\\bttl3d\\terrain\\sample_altitude.bmp") ||
        scene.m_AltitudeMap.m_Image.IsEmpty())
    {
        error = "no sample altitude map (run inside a sample-data game folder)";
        return false;
    }

    // Terrain (mesh 0 of its list, textured with the grass).
    {
        CMyFile file;
        if (!file.Open("data\\bttl3d\\terrain\\sample_terrain.bvm", "rb") || scene.m_Meshes.Read(file) != 1)
        {
            error = "cannot read the sample terrain";
            return false;
        }
        scene.FindMesh(TERRAIN_MESH)->SetMaterialTexture(GRASS_TEXTURE, 0);
        load("images\\bttl\\terrain\\sample_grass.bmp", GRASS_TEXTURE);
        CMeshInst* terrain = scene.NewMeshInst(TERRAIN_INST, TERRAIN_MESH, true, false);
        terrain->m_bCollect = true;
        terrain->m_Position.y = TERRAIN_LIFT;
    }

    // Buildings and trees (meshes 1 house, 2 tower, 3 tree), plain coloured.
    {
        CMyFile file;
        if (!file.Open("data\\bttl3d\\objs\\sample_objects.bvm", "rb") || scene.m_Meshes.Read(file) != 3)
        {
            error = "cannot read the sample objects";
            return false;
        }
        Colour(scene.FindMesh(1), 0.62f, 0.45f, 0.30f);
        Colour(scene.FindMesh(2), 0.55f, 0.55f, 0.58f);
        Colour(scene.FindMesh(3), 0.20f, 0.45f, 0.15f);
        const struct
        {
            int32_t mesh;
            float x, z;
        } objects[] = {{1, -900, 700},  {1, -1100, 950}, {2, 1100, 900},  {3, -500, 1300}, {3, -420, 1380},
                       {3, 600, 1500},  {3, 700, 1420},  {3, 1500, 300},   {1, 1300, -200}, {3, -1600, 200},
                       {2, -1500, -600}, {3, 300, 1700}};
        int32_t id = OBJECT_INST;
        for (const auto& o : objects)
        {
            CMeshInst* inst = scene.NewMeshInst(id++, o.mesh, true, false);
            inst->m_Position = {o.x, GroundHeight(scene, o.x, o.z) - 2.0f, o.z};
        }
    }

    // Water filling the central valley.
    {
        CMesh* mesh = scene.NewMesh(WATER_MESH);
        mesh->m_Materials.assign(1, CMaterial());
        mesh->m_Materials[0].m_nTextureId = WATER_TEXTURE;
        CMeshInst* inst = scene.NewMeshInst(WATER_INST, WATER_MESH, false, true);
        CWaterBox box;
        box.m_Area = CFloatRect(-520.0f, -520.0f, 520.0f, 520.0f);
        box.m_fWaterLevel = TERRAIN_LIFT + 6.0f;
        box.m_TexRect = CFloatRect(0.0f, 0.0f, 6.0f, 6.0f);
        box.m_nTextureId = WATER_TEXTURE;
        std::strcpy(box.m_szTextureName, "sample_water.bmp");
        BuildWaterMesh(box, *inst);
        CMaterial& m = mesh->m_Materials[0];
        m.m_nWrap = 0;
        const float ambient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::memcpy(m.m_Ambient, ambient, sizeof(ambient));
        m.m_Diffuse[3] = 0.7f;
        m.m_Color[3] = 0.7f;
        load("images\\bttl\\terrain\\sample_water.bmp", WATER_TEXTURE);
    }

    // Sky box over the terrain's extent; the bottom face stays plain.
    {
        CSkyBoxInfo sky;
        sky.m_Names[0] = "sample_sky_top.bmp";
        sky.m_Names[2] = "sample_sky_north.bmp";
        sky.m_Names[3] = "sample_sky_south.bmp";
        sky.m_Names[4] = "sample_sky_east.bmp";
        sky.m_Names[5] = "sample_sky_west.bmp";
        scene.BuildSkyBox(sky, SKY_MESH, SKY_INST, SKY_TEXTURE, "images\\bttl\\terrain",
                          CFloatRect(-3000.0f, -3000.0f, 3000.0f, 3000.0f),
                          [&](const char* path, int32_t id) { load(path, id); });
    }

    // Soldiers: four blocks of 24 x 40 figures of the heavy infantry sheet.
    {
        CBillboard* type = scene.NewBillboard(FIGURE_TYPE, FIGURE_TEXTURE, 1);
        if (!LoadFigureSheet(*type, FILEID_UNIT_SET_ROME_HEAVY_INFANTRY,
                             "data\\bttl\\unit sets\\bttl_data_RomanHeavyInfantry.isd", hooks))
        {
            error = "cannot read the sample figure sheet";
            return false;
        }
        const float blockX[FIGURE_BLOCKS] = {-1350.0f, -700.0f, 150.0f, 800.0f};
        int32_t id = FIGURE_INST;
        for (int32_t b = 0; b < FIGURE_BLOCKS; ++b)
            for (int32_t r = 0; r < FIGURE_ROWS; ++r)
                for (int32_t c = 0; c < FIGURE_COLUMNS; ++c)
                {
                    CBillboardInst* inst = scene.NewBillboardInst(id, FIGURE_TYPE, false);
                    const float x = blockX[b] + c * FIGURE_SPACING;
                    const float z = 800.0f - r * FIGURE_SPACING;
                    inst->m_Position = {x, GroundHeight(scene, x, z), z};
                    inst->m_nRow = (b + r) % type->m_nRows;
                    inst->m_nColumn = (id * 7) % type->m_nColumns;
                    inst->m_bMirrored = ((r + c) & 1) != 0;
                    for (int k = 0; k < 3; ++k)
                    {
                        inst->m_Material.m_Ambient[k] = 1.0f;
                        inst->m_Material.m_Diffuse[k] = 1.0f;
                    }
                    ++id;
                }
    }

    // Camera looking north over the field from the south edge; light from the south-west above.
    scene.m_Camera.m_Eye = {0.0f, 700.0f, 2400.0f};
    scene.m_Camera.m_Target = {0.0f, 0.0f, 300.0f};
    scene.m_Camera.m_Up = {0.0f, 1.0f, 0.0f};
    scene.C3DScene::SetYaw(COrientation()); // the yaw alone: the battle camera would move the eye
    scene.m_LightDirection = {-0.4f, 1.0f, 0.6f};
    scene.m_nFogMode = C3DSCENE_FOG_LINEAR;
    scene.m_fFogStart = 3500.0f;
    scene.m_fFogEnd = 14000.0f;
    scene.m_FogColor[0] = 0xB4;
    scene.m_FogColor[1] = 0xC8;
    scene.m_FogColor[2] = 0xE6;
    scene.m_OrderFrom = {-300.0f, GroundHeight(scene, -300.0f, 1200.0f) + 5.0f, 1200.0f};
    scene.m_OrderTo = {300.0f, GroundHeight(scene, 300.0f, 1200.0f) + 5.0f, 1200.0f};
    return true;
}

// The battle camera over the sample field: zoom 85 (685 above the ground), pitch 45, looking north at
// the figures.
inline void SetUpBattleCamera(CSampleBattleScene& scene)
{
    scene.SetZoom(85, false);
    scene.SetYaw(COrientation());
    scene.CenterViewAt(CPt2i(0, 300));
}
} // namespace sampleview
