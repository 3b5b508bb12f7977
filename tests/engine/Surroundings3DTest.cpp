// The battlefield's surroundings without a renderer: altitude maps and their interpolation, water boxes
// and their mesh, the sky box, detail-texture decals, and their records.
#include "support/RecordTest.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "engine/3d/3DScene.h"
#include "engine/3d/AltitudeMap.h"
#include "engine/3d/DetailTexture.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/SkyBox.h"
#include "engine/3d/WaterBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
// An 8-bit grey picture of w x h with the given levels (row by row).
void MakeGrey(CMyImage& image, int w, int h, const std::vector<uint8_t>& levels)
{
    // Create takes the height before the width. The row length is rounded up to a multiple of 4,
    // so a width of 3 gives 4 bytes. A failing ASSERT leaves only this helper, and the calling
    // test goes on.
    ASSERT_EQ(image.Create(h, w, (w + 3) & ~3, MYIMAGE_FORMAT_PAL8), S_OK);
    ASSERT_EQ(image.CreatePalette(), S_OK);
    // The level list has no padding, so its index is y * w + x and it must hold at least w * h
    // values; GetPixelAddress takes care of the padded rows.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image.GetPixelAddress(x, y) = levels[static_cast<size_t>(y * w + x)];
}

// --- altitude maps

TEST(AltitudeMapTest, BaseIsFlatWithScale10)
{
    CAltitudeMap map;
    EXPECT_EQ(map.GetAltitude(CPt2i(5, 5), true), 0.0f);
    EXPECT_EQ(map.GetScale(), 10.0f);
    // The base class accepts any name and just marks itself loaded; its ground stays flat.
    EXPECT_TRUE(map.LoadData("anything"));
    EXPECT_TRUE(map.IsLoaded());
    EXPECT_FALSE(map.QueryPoint1(CPt2i()));
    EXPECT_FALSE(map.QueryPoint2(CPt2i()));
}

TEST(AltitudeMapTest, EightBitLevelsGiveHeightsUpTo3000)
{
    // The map covers 100 x 100 units centred on the world's origin, so world coordinates run from
    // -50 to 50.
    CAltitudeMap3D map(100);
    MakeGrey(map.m_Image, 2, 2, {255, 0, 51, 255});
    // A height is level * 3000 / 255, so level 51 gives 600. The second argument tells whether the
    // point is in world units (true) or is a pixel (false).
    EXPECT_FLOAT_EQ(map.GetAltitude(CPt2i(0, 0), false), 3000.0f);
    EXPECT_FLOAT_EQ(map.GetAltitude(CPt2i(1, 0), false), 0.0f);
    EXPECT_FLOAT_EQ(map.GetAltitude(CPt2i(0, 1), false), 600.0f);
    // World point at the map's origin corner: column 0, row 0.
    EXPECT_FLOAT_EQ(map.GetAltitude(CPt2i(-50, -50), true), 3000.0f);
}

TEST(AltitudeMapTest, TwentyFourBitGreyGivesTheSameHeights)
{
    CAltitudeMap3D map(100);
    // One row of two pixels: 2 * 3 = 6 bytes, padded to 8.
    ASSERT_EQ(map.m_Image.Create(1, 2, 8, MYIMAGE_FORMAT_BGR), S_OK);
    map.m_Image.SetPixel(0, 0, 0xFFFFFF);
    // Grey 0x33 is level 51, so the height must be 600 as in the 8-bit picture.
    map.m_Image.SetPixel(1, 0, 0x333333);
    EXPECT_NEAR(map.GetAltitude(CPt2i(0, 0), false), 3000.0f, 0.01f);
    EXPECT_NEAR(map.GetAltitude(CPt2i(1, 0), false), 600.0f, 0.01f);
}

TEST(AltitudeMapTest, DiagonalInterpolation)
{
    // 3 x 3 pixels over 200 x 200 units: scale 100, world x -100 .. 100.
    CAltitudeMap3D map(200);
    // As heights, the first row is 0, 600, 1200, the second 1200, 3000, 0, and the third is flat
    // at 0. The unequal corners of the first square make a wrong choice of triangle visible.
    MakeGrey(map.m_Image, 3, 3, {0, 51, 102, 102, 255, 0, 0, 0, 0});
    // Three pixels span two intervals, so one interval is 200 / (3 - 1) = 100 units.
    EXPECT_FLOAT_EQ(map.GetScale(), 100.0f);
    // These are the pixels (1, 0) and (0, 1), from level 51 and level 102. The pixel (0, 0) has
    // height 0 and so drops out of the lower-triangle sum.
    const float h10 = 600.0f;
    const float h01 = 1200.0f;
    // fx = fy = 0.5: on the diagonal, the average of h10 and h01.
    EXPECT_NEAR(map.GetAltitude(CPt2i(-50, -50), true), (h10 + h01) / 2.0f, 0.01f);
    // fx = 0.25, fy = 0.25: the lower triangle h00 + fx (h10 - h00) + fy (h01 - h00).
    EXPECT_NEAR(map.GetAltitude(CPt2i(-75, -75), true), 0.25f * h10 + 0.25f * h01, 0.01f);
    // fx = fy = 0.75: the upper triangle from h11 = 3000.
    EXPECT_NEAR(map.GetAltitude(CPt2i(-25, -25), true),
                3000.0f + (h01 - 3000.0f) * 0.25f + (h10 - 3000.0f) * 0.25f, 0.01f);
    // The last row and column are flat.
    EXPECT_NEAR(map.GetAltitude(CPt2i(100, -50), true), map.GetAltitude(CPt2i(2, 0), false), 0.01f);
    // Left of the map: column 0.
    EXPECT_NEAR(map.GetAltitude(CPt2i(-5000, -100), true), 0.0f, 0.01f);
    // World z = 0 falls exactly on row 1, and the far x is clamped to column 0, which leaves the
    // plain height of pixel (0, 1).
    EXPECT_NEAR(map.GetAltitude(CPt2i(-5000, 0), true), h01, 0.01f);
}

TEST(AltitudeMapTest, EmptyOrFarPointsNeverFail)
{
    CAltitudeMap3D map(100);
    // Without a picture there is no interval, so the scale is 0, and the height lookup has to
    // answer without dividing by it.
    EXPECT_EQ(map.GetScale(), 0.0f);
    EXPECT_EQ(map.GetAltitude(CPt2i(3, 3), true), 0.0f);
    // A file that cannot be found still counts as loaded, and the map simply has no picture.
    EXPECT_TRUE(map.LoadData("no/such/map.bmp"));
    EXPECT_TRUE(map.IsLoaded());
    // A single pixel has no neighbour and therefore no interval either. Any point, however far
    // away, must be clamped to that pixel, which gives 3000.
    MakeGrey(map.m_Image, 1, 1, {255});
    EXPECT_EQ(map.GetScale(), 0.0f);
    EXPECT_FLOAT_EQ(map.GetAltitude(CPt2i(2000000000, -2000000000), true), 3000.0f);
}

// Gives the picture's own bytes, which the tests below embed in hand-built altitude map records.
rt::Bytes BviBytes(const CMyImage& image)
{
    return rt::WriteWith([&](CMyFile& f) { return SUCCEEDED(image.WriteBvi(f)); });
}

TEST(AltitudeMapTest, RecordVersions)
{
    CMyImage image;
    MakeGrey(image, 2, 2, {1, 2, 3, 4});
    const rt::Bytes bvi = BviBytes(image);
    auto check = [](const CAltitudeMap3D& map)
    {
        EXPECT_TRUE(map.IsLoaded());
        EXPECT_EQ(map.m_nWidth, 640);
        EXPECT_EQ(map.m_nDepth, 480);
        EXPECT_EQ(map.m_Image.GetWidth(), 2);
        // The last pixel has level 4, so reading it back shows that the picture was taken whole
        // and in the right order.
        EXPECT_FLOAT_EQ(map.GetAltitude(CPt2i(1, 1), false), 4 * 3000.0f / 255.0f);
    };
    // A record starts with the base part, its version and the loaded flag, followed by the map's
    // own version, the picture, the width and the depth. Version 1 has two more integers at the
    // end; both versions must give the same map.
    rt::ExpectVersionCases<CAltitudeMap3D>({
        {"Version1", rt::ByteBuilder().I32(1).U8(1).I32(1).Raw(bvi).I32s({640, 480, 7, 8}).Get(), check},
        {"Version2", rt::ByteBuilder().I32(1).U8(1).I32(2).Raw(bvi).I32s({640, 480}).Get(), check},
    });
    CAltitudeMap3D map;
    ASSERT_TRUE(rt::ReadFromBytes(map, rt::ByteBuilder().I32(1).U8(1).I32(2).Raw(bvi).I32s({640, 480}).Get()));
    rt::ExpectRoundTrip(map);
}

TEST(AltitudeMapTest, BadRecordsFailAndClear)
{
    CMyImage image;
    MakeGrey(image, 2, 2, {1, 2, 3, 4});
    const rt::Bytes bvi = BviBytes(image);
    // Each case spoils one thing: the base version, the map's version, a width below zero, or a
    // depth of 2^30, which is refused as too large.
    const std::vector<std::pair<std::string, rt::Bytes>> cases = {
        {"BaseVersion2", rt::ByteBuilder().I32(2).U8(1).Get()},
        {"Version3", rt::ByteBuilder().I32(1).U8(1).I32(3).Raw(bvi).I32s({640, 480}).Get()},
        {"NegativeWidth", rt::ByteBuilder().I32(1).U8(1).I32(2).Raw(bvi).I32s({-1, 480}).Get()},
        {"HugeDepth", rt::ByteBuilder().I32(1).U8(1).I32(2).Raw(bvi).I32s({640, 1 << 30}).Get()},
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        CAltitudeMap3D map(10);
        // The map gets a picture before the read, so the checks below can tell a map that was
        // cleared from one that was merely left alone.
        MakeGrey(map.m_Image, 1, 1, {9});
        EXPECT_FALSE(rt::ReadFromBytes(map, bytes));
        EXPECT_TRUE(map.m_Image.IsEmpty());
        EXPECT_FALSE(map.IsLoaded());
    }
}

// --- water

TEST(WaterBoxTest, FlatWithoutTilt)
{
    CMesh mesh;
    mesh.m_Materials.assign(1, CMaterial());
    // The texture id is set before the mesh is built, to show that building replaces the geometry
    // but keeps an existing material.
    mesh.m_Materials[0].m_nTextureId = 55;
    CMeshInst inst;
    inst.m_pMesh = &mesh;
    CWaterBox box;
    // The area's left and right are x values, its top and bottom z values.
    box.m_Area = CFloatRect(-10.0f, -20.0f, 30.0f, 80.0f);
    box.m_fWaterLevel = 12.0f;
    box.m_TexRect = CFloatRect(0.0f, 0.0f, 4.0f, 2.0f);
    BuildWaterMesh(box, inst);
    ASSERT_NE(mesh.GetFrame(0), nullptr);
    const auto& v = mesh.GetFrame(0)->m_Vertices;
    ASSERT_EQ(v.size(), 4u);
    // The corners run left-bottom, right-bottom, right-top, left-top, all at the water level. The
    // tilt test relies on this order.
    EXPECT_EQ(v[0], CVec3f(-10.0f, 12.0f, 80.0f));
    EXPECT_EQ(v[1], CVec3f(30.0f, 12.0f, 80.0f));
    EXPECT_EQ(v[2], CVec3f(30.0f, 12.0f, -20.0f));
    EXPECT_EQ(v[3], CVec3f(-10.0f, 12.0f, -20.0f));
    EXPECT_EQ(mesh.GetFrame(0)->m_Normals[0], CVec3f(0.0f, -1.0f, 0.0f));
    // Texture coordinates follow the corners: vertex 0 is left-bottom, so (0, 2), and vertex 2 is
    // right-top, so (4, 0).
    EXPECT_EQ(mesh.m_TexCoords[0].u, 0.0f);
    EXPECT_EQ(mesh.m_TexCoords[0].v, 2.0f);
    EXPECT_EQ(mesh.m_TexCoords[2].u, 4.0f);
    EXPECT_EQ(mesh.m_TexCoords[2].v, 0.0f);
    ASSERT_EQ(mesh.m_Faces.size(), 2u);
    // The quad is two triangles, and the second one ends at vertex 3; vertices and texture
    // coordinates are indexed alike.
    EXPECT_EQ(mesh.m_Faces[1].m_nVertex[2], 3);
    EXPECT_EQ(mesh.m_Faces[1].m_nTexCoord[1], 2);
    ASSERT_EQ(mesh.m_Materials.size(), 1u);
    EXPECT_EQ(mesh.m_Materials[0].m_nTextureId, 55);
    ASSERT_EQ(mesh.m_FaceGroups.size(), 1u);
    EXPECT_EQ(mesh.m_FaceGroups[0].m_Faces.size(), 2u);
    EXPECT_TRUE(mesh.FacesAreValid());
}

TEST(WaterBoxTest, TiltOf30DegreesAlongZ)
{
    CMesh mesh;
    CMeshInst inst;
    inst.m_pMesh = &mesh;
    CWaterBox box;
    box.m_Area = CFloatRect(0.0f, 0.0f, 40.0f, 100.0f);
    box.m_fWaterLevel = 50.0f;
    // The area turns about its middle line. Half its depth is 50, and 50 * sin(30°) = 25, so the
    // edges lie at 50 + 25 and 50 - 25.
    box.m_fTiltZ = 30.0f;
    BuildWaterMesh(box, inst);
    const auto& v = mesh.GetFrame(0)->m_Vertices;
    // The edge at the area's bottom (z = 100) 25 higher, the edge at its top 25 lower.
    EXPECT_NEAR(v[0].y, 75.0f, 1e-4f);
    EXPECT_NEAR(v[1].y, 75.0f, 1e-4f);
    EXPECT_NEAR(v[2].y, 25.0f, 1e-4f);
    EXPECT_NEAR(v[3].y, 25.0f, 1e-4f);
    // This mesh had no material, so building adds one that has no texture.
    EXPECT_EQ(mesh.m_Materials[0].m_nTextureId, -1);
}

TEST(WaterBoxTest, RecordVersions)
{
    // The area is a record of its own: a version followed by left, top, right and bottom.
    auto area = [](rt::ByteBuilder& b) -> rt::ByteBuilder& { return b.I32(1).F32(1).F32(2).F32(3).F32(4); };
    rt::ByteBuilder v1;
    area(v1.I32(1)).F32(7.5f).Str("water.bmp");
    // Version 2 puts the texture rectangle between the area and the water level; version 3 adds
    // the two tilts after the name.
    rt::ByteBuilder v2;
    area(v2.I32(2)).I32(1).F32(0).F32(0).F32(5).F32(6).F32(7.5f).Str("water.bmp");
    rt::ByteBuilder v3;
    area(v3.I32(3)).I32(1).F32(0).F32(0).F32(5).F32(6).F32(7.5f).Str("water.bmp").F32(10).F32(-20);
    auto common = [](const CWaterBox& b)
    {
        EXPECT_EQ(b.m_Area.left, 1.0f);
        EXPECT_EQ(b.m_Area.bottom, 4.0f);
        EXPECT_EQ(b.m_fWaterLevel, 7.5f);
        EXPECT_STREQ(b.m_szTextureName, "water.bmp");
    };
    rt::ExpectVersionCases<CWaterBox>({
        {"Version1", v1.Get(),
         [&](const CWaterBox& b)
         {
             common(b);
             // Version 1 has no texture rectangle, so the reader must supply (0, 0, 20, 20), and a
             // tilt of 0.
             EXPECT_EQ(b.m_TexRect.left, 0.0f);
             EXPECT_EQ(b.m_TexRect.top, 0.0f);
             EXPECT_EQ(b.m_TexRect.right, 20.0f);
             EXPECT_EQ(b.m_TexRect.bottom, 20.0f);
             EXPECT_EQ(b.m_fTiltZ, 0.0f);
         }},
        {"Version2", v2.Get(),
         [&](const CWaterBox& b)
         {
             common(b);
             EXPECT_EQ(b.m_TexRect.right, 5.0f);
             EXPECT_EQ(b.m_fTiltX, 0.0f);
         }},
        {"Version3", v3.Get(),
         [&](const CWaterBox& b)
         {
             common(b);
             // The tilt along z is stored before the one along x; the unequal values 10 and -20
             // would reveal a swap.
             EXPECT_EQ(b.m_fTiltZ, 10.0f);
             EXPECT_EQ(b.m_fTiltX, -20.0f);
         }},
    });
    CWaterBox box;
    ASSERT_TRUE(rt::ReadFromBytes(box, v3.Get()));
    rt::ExpectRoundTrip(box);
    CWaterBox unknown;
    EXPECT_FALSE(rt::ReadFromBytes(unknown, rt::ByteBuilder().I32(4).Zeros(40).Get()));
}

TEST(WaterBoxTest, ListRecord)
{
    CWaterBoxList list;
    for (int i = 0; i < 2; ++i)
    {
        auto box = std::make_unique<CWaterBox>();
        // Distinct levels let the check after reading see that the order of the boxes was kept.
        box->m_fWaterLevel = static_cast<float>(i);
        list.Append(std::move(box));
    }
    const rt::Bytes bytes = rt::ExpectRoundTrip(list);
    rt::ExpectEveryTruncationFails<CWaterBoxList>(bytes);
    CWaterBoxList read;
    ASSERT_TRUE(rt::ReadFromBytes(read, bytes));
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.Get(1)->m_fWaterLevel, 1.0f);
    // Reading again first deletes what the list holds; a count the file cannot hold fails.
    EXPECT_FALSE(rt::ReadFromBytes(read, rt::ByteBuilder().I32(1).I32(1000000).Get()));
    EXPECT_EQ(read.GetCount(), 0u);
    // The count of 0 leaves nothing else to go wrong, so it is the list version 2 that is refused.
    EXPECT_FALSE(rt::ReadFromBytes(read, rt::ByteBuilder().I32(2).I32(0).Get()));
}

// --- sky box

TEST(SkyBoxTest, DefaultsAndRecord)
{
    CSkyBoxInfo sky;
    EXPECT_EQ(sky.m_dwColor, 0xEBD282u);
    for (const std::string& name : sky.m_Names)
        EXPECT_TRUE(name.empty());
    // The record is a version, six names and the colour. The numbered names make a shifted or
    // swapped entry visible.
    rt::ByteBuilder b;
    b.I32(1);
    for (int i = 0; i < 6; ++i)
        b.Str("face" + std::to_string(i) + ".bmp");
    b.U32(0x123456);
    rt::ExpectVersionCases<CSkyBoxInfo>({{"Version1", b.Get(), [](const CSkyBoxInfo& s)
                                          {
                                              EXPECT_EQ(s.m_Names[4], "face4.bmp");
                                              EXPECT_EQ(s.m_dwColor, 0x123456u);
                                          }}});
    ASSERT_TRUE(rt::ReadFromBytes(sky, b.Get()));
    rt::ExpectRoundTrip(sky);
    sky.Reset();
    EXPECT_TRUE(sky.m_Names[0].empty());
    EXPECT_FALSE(rt::ReadFromBytes(sky, rt::ByteBuilder().I32(2).Zeros(10).Get()));
}

TEST(SkyBoxTest, EmptyNamesGivePlainColourFaces)
{
    C3DScene scene;
    CSkyBoxInfo sky;
    sky.m_dwColor = 0x336699; // red 0x99, green 0x66, blue 0x33
    int loads = 0;
    // The arguments after the description are the mesh id 5, the instance id 6, the first texture
    // id 100, the folder and the ground area. The callback is called for each texture to load, so
    // a sky without names must leave the counter at 0.
    CMeshInst* inst = scene.BuildSkyBox(sky, 5, 6, 100, "sky", CFloatRect(-10, -20, 30, 40),
                                        [&](const char*, int32_t) { ++loads; });
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(scene.FindMeshInst(6), inst);
    EXPECT_EQ(scene.m_OpaqueDynamic.m_Items.size(), 1u);
    CMesh* mesh = scene.FindMesh(5);
    ASSERT_EQ(inst->m_pMesh, mesh);
    ASSERT_EQ(mesh->m_Materials.size(), 6u);
    ASSERT_EQ(mesh->m_FaceGroups.size(), 6u);
    // Six sides of two triangles each.
    EXPECT_EQ(mesh->m_nFaces, 12);
    EXPECT_TRUE(mesh->FacesAreValid());
    for (int i = 0; i < 6; ++i)
    {
        const CMaterial& m = mesh->m_Materials[static_cast<size_t>(i)];
        EXPECT_EQ(m.m_nTextureId, -1);
        EXPECT_TRUE(m.m_bTint);
        // Red is the lowest byte of the colour: 0x99 / 255 = 0.6. Each check takes a different
        // channel from a different light term, so a swapped byte order would fail.
        EXPECT_FLOAT_EQ(m.m_Ambient[0], 0x99 / 255.0f);
        EXPECT_FLOAT_EQ(m.m_Diffuse[1], 0x66 / 255.0f);
        EXPECT_FLOAT_EQ(m.m_Emission[2], 0x33 / 255.0f);
        // Side i owns the faces 2i and 2i + 1 and the material i, so one side can change its
        // texture without touching the others.
        EXPECT_EQ(mesh->m_FaceGroups[static_cast<size_t>(i)].m_Faces, (std::vector<int32_t>{2 * i, 2 * i + 1}));
        EXPECT_EQ(mesh->m_FaceGroups[static_cast<size_t>(i)].m_nMaterial, i);
    }
    const auto& v = mesh->GetFrame(0)->m_Vertices;
    // Vertices 0 and 3 belong to the upper end at y = 9990, 4 and 7 to the lower end at y = -10,
    // which makes the box 10,000 high. The x and z values come from the area's edges.
    EXPECT_EQ(v[0], CVec3f(30.0f, 9990.0f, -20.0f));
    EXPECT_EQ(v[3], CVec3f(-10.0f, 9990.0f, 40.0f));
    EXPECT_EQ(v[4], CVec3f(30.0f, -10.0f, -20.0f));
    EXPECT_EQ(v[7], CVec3f(-10.0f, -10.0f, 40.0f));
}

TEST(SkyBoxTest, NamedFacesAreTexturedFromTheFolder)
{
    C3DScene scene;
    CSkyBoxInfo sky;
    // The empty third name leaves a gap, which shows that one missing texture does not shift the
    // ids of the sides after it.
    const char* names[6] = {"top.bmp", "bottom.bmp", "", "south.bmp", "east.bmp", "west.bmp"};
    for (int i = 0; i < 6; ++i)
        sky.m_Names[i] = names[i];
    std::vector<std::pair<std::string, int32_t>> loads;
    scene.BuildSkyBox(sky, 5, 6, 100, "images\\sky", CFloatRect(0, 0, 1, 1),
                      [&](const char* path, int32_t id) { loads.emplace_back(path, id); });
    // Groups 0 .. 5 use names 0, 1, 2, 4, 3, 5.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"images\\sky\\top.bmp", 100}, {"images\\sky\\bottom.bmp", 101}, {"images\\sky\\east.bmp", 103},
        {"images\\sky\\south.bmp", 104}, {"images\\sky\\west.bmp", 105}};
    EXPECT_EQ(loads, expected);
    const CMesh* mesh = scene.FindMesh(5);
    EXPECT_EQ(mesh->m_Materials[2].m_nTextureId, -1);
    EXPECT_EQ(mesh->m_Materials[3].m_nTextureId, 103);
    // A textured side gets full white as its ambient colour, not the sky colour, so the picture is
    // not tinted.
    EXPECT_FLOAT_EQ(mesh->m_Materials[3].m_Ambient[0], 1.0f);
}

TEST(SkyBoxTest, NamesThatLeaveTheFolderGivePlainColourFaces)
{
    C3DScene scene;
    CSkyBoxInfo sky;
    // The middle four names lead out of the folder: by going up, by an absolute path, by a drive,
    // and by going up further than they went down. The last one only enters a subfolder and stays
    // allowed.
    const char* names[6] = {"top.bmp", "..\\top.bmp", "/etc/top.bmp", "C:top.bmp", "rock\\..\\..\\top.bmp",
                            "x\\top.bmp"};
    for (int i = 0; i < 6; ++i)
        sky.m_Names[i] = names[i];
    std::vector<std::string> loads;
    scene.BuildSkyBox(sky, 5, 6, 100, "images\\sky", CFloatRect(0, 0, 1, 1),
                      [&](const char* path, int32_t) { loads.emplace_back(path); });
    // The refused names must not even reach the callback, since that is where a path would be
    // opened.
    EXPECT_EQ(loads, (std::vector<std::string>{"images\\sky\\top.bmp", "images\\sky\\x\\top.bmp"}));
    const CMesh* mesh = scene.FindMesh(5);
    EXPECT_EQ(mesh->m_Materials[1].m_nTextureId, -1);
    // The refused sides before it do not shift the id: group 5 still gets 100 + 5.
    EXPECT_EQ(mesh->m_Materials[5].m_nTextureId, 105);
}

// --- detail textures

TEST(DetailTextureTest, RecordVersions)
{
    // The part that versions 2 to 4 share: version, id, centre, a size with its own leading
    // version, angle, four bytes, and the name.
    auto head = [](rt::ByteBuilder& b, int32_t version) -> rt::ByteBuilder&
    { return b.I32(version).I32(9).I32s({100, -50}).I32s({1, 64, 32}).F32(45.0f).Zeros(4).Str("decal.bmp"); };
    // A tiny binary mesh of one face for version 4.
    CMesh mesh;
    // The counts are kept beside the arrays, so they have to be set to match the frame of 3
    // vertices and 1 normal and, below, the single face.
    mesh.m_nVertices = 3;
    mesh.m_nNormals = 1;
    mesh.SetFrameCount(1);
    mesh.m_Frames[0] = std::make_unique<CFrameData>(3, 1);
    CFace face;
    face.m_nVertex[1] = 1;
    face.m_nVertex[2] = 2;
    mesh.m_Faces.push_back(face);
    mesh.m_nFaces = 1;
    mesh.m_Materials.assign(1, CMaterial());
    // Called once the face and the material are in place, because the group has to refer to both.
    mesh.MakeSingleGroup();
    const rt::Bytes meshBytes = rt::WriteToBytes(mesh);

    rt::ByteBuilder v2, v3, v4, v4NoMesh;
    // Version 3 adds a value after the shared part. Version 4 adds a flag byte as well, and the
    // mesh follows only if the flag is 1.
    head(v2, 2);
    head(v3, 3).I32(77);
    head(v4, 4).I32(77).U8(1).Raw(meshBytes);
    head(v4NoMesh, 4).I32(77).U8(0);
    auto common = [](const CDetailTextureObj& d)
    {
        EXPECT_EQ(d.m_nId, 9);
        EXPECT_EQ(d.m_Centre, CPt2i(100, -50));
        EXPECT_EQ(d.m_Size, CSize2i(64, 32));
        EXPECT_EQ(d.m_fAngle, 45.0f);
        EXPECT_STREQ(d.m_szTextureName, "decal.bmp");
    };
    rt::ExpectVersionCases<CDetailTextureObj>({
        {"Version2", v2.Get(), [&](const CDetailTextureObj& d) { common(d); EXPECT_EQ(d.m_nValue, 0); }},
        {"Version3", v3.Get(), [&](const CDetailTextureObj& d) { common(d); EXPECT_EQ(d.m_nValue, 77); }},
        {"Version4", v4.Get(),
         [&](const CDetailTextureObj& d)
         {
             common(d);
             ASSERT_NE(d.m_pMesh, nullptr);
             EXPECT_EQ(d.m_pMesh->m_nFaces, 1);
         }},
        {"Version4WithoutMesh", v4NoMesh.Get(), [&](const CDetailTextureObj& d) { EXPECT_EQ(d.m_pMesh, nullptr); }},
    });
    CDetailTextureObj object;
    ASSERT_TRUE(rt::ReadFromBytes(object, v4.Get()));
    rt::ExpectRoundTrip(object);
    // Version 1 is refused. The object still holds the mesh from the read before, and the failed
    // read must drop it.
    EXPECT_FALSE(rt::ReadFromBytes(object, rt::ByteBuilder().I32(1).Zeros(40).Get()));
    EXPECT_EQ(object.m_pMesh, nullptr);
}

TEST(DetailTextureTest, ListRecord)
{
    rt::ByteBuilder b;
    b.I32(1).I32(2);
    // The entries carry their own version, 3, independent of the list's version 1, and differ only
    // in their id.
    for (int i = 0; i < 2; ++i)
        b.I32(3).I32(i).I32s({0, 0}).I32s({1, 8, 8}).F32(0.0f).Zeros(4).Str("d.bmp").I32(0);
    CDetailTextureObjList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, b.Get()));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Get(1)->m_nId, 1);
    rt::ExpectEveryTruncationFails<CDetailTextureObjList>(b.Get());
    rt::ExpectRoundTrip(list);
    // A negative count is refused before it can be used as a size, and the two entries read
    // earlier are gone.
    EXPECT_FALSE(rt::ReadFromBytes(list, rt::ByteBuilder().I32(1).I32(-1).Get()));
    EXPECT_EQ(list.GetCount(), 0u);
}
} // namespace

namespace
{
// Pictures of other formats keep heights within 0 .. 3,000.
TEST(AltitudeMapTest, SixteenBitAndAlphaFormatsStayInRange)
{
    CAltitudeMap3D map(100);
    // Two pixels of 2 bytes fill a row of exactly 4 bytes. With all 16 bits set the height must
    // reach 3000 and not exceed it.
    ASSERT_EQ(map.m_Image.Create(1, 2, 4, MYIMAGE_FORMAT_565), S_OK);
    *reinterpret_cast<uint16_t*>(map.m_Image.GetPixelAddress(0, 0)) = 0xFFFF;
    EXPECT_FLOAT_EQ(map.GetAltitude(CPt2i(0, 0), false), 3000.0f);
    CAltitudeMap3D alpha(100);
    ASSERT_EQ(alpha.m_Image.Create(1, 1, 4, MYIMAGE_FORMAT_BGRA), S_OK);
    alpha.m_Image.SetPixel(0, 0, 0xFF808080u);
    // Grey 0x80 is level 128, about 1505.9; the alpha byte of 255 must not count towards the
    // height.
    EXPECT_NEAR(alpha.GetAltitude(CPt2i(0, 0), false), 128 * 3000.0f / 255.0f, 0.01f);
}

// Seeds for the fuzz targets of these records, written by the project's own writers: run with
// VELLGARD_FUZZ_SEEDS_DIR=<repository>/fuzz/corpus to (re)write them.
TEST(Surroundings3DSeeds, WrittenByTheWriters)
{
    CAltitudeMap3D map(6000);
    MakeGrey(map.m_Image, 4, 3, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 255});

    CWaterBoxList water;
    // The boxes differ in area, tilt and name: the second spans x from -200 to 100 and is tilted
    // by 10 degrees.
    for (int i = 0; i < 2; ++i)
    {
        auto box = std::make_unique<CWaterBox>();
        box->m_Area = CFloatRect(-100.0f * (i + 1), -50.0f, 100.0f, 50.0f * (i + 1));
        box->m_fWaterLevel = 12.0f;
        box->m_fTiltZ = 10.0f * i;
        box->m_TexRect = CFloatRect(0.0f, 0.0f, 4.0f, 4.0f);
        std::snprintf(box->m_szTextureName, sizeof(box->m_szTextureName), "water%d.bmp", i);
        water.Append(std::move(box));
    }

    CSkyBoxInfo sky;
    sky.m_Names[0] = "top.bmp";
    sky.m_Names[3] = "south.bmp";

    rt::ByteBuilder decals;
    decals.I32(1).I32(2);
    // One entry of version 3 and one of version 4 without a mesh. The list is read from these
    // bytes first, so that the seed below comes from the writer and not from this hand-built
    // record.
    decals.I32(3).I32(1).I32s({100, -50}).I32s({1, 64, 32}).F32(30.0f).Zeros(4).Str("decal.bmp").I32(0);
    decals.I32(4).I32(2).I32s({0, 0}).I32s({1, 16, 16}).F32(0.0f).Zeros(4).Str("decal2.bmp").I32(5).U8(0);
    CDetailTextureObjList decalList;
    ASSERT_TRUE(rt::ReadFromBytes(decalList, decals.Get()));

    const std::vector<std::pair<std::string, rt::Bytes>> seeds = {
        {"altitudemap/sample.bin", rt::WriteToBytes(map)},
        {"waterboxlist/two_boxes.bin", rt::WriteToBytes(water)},
        {"skybox/two_faces.bin", rt::WriteToBytes(sky)},
        {"detailtexturelist/two_decals.bin", rt::WriteToBytes(decalList)},
    };
    // Without the variable the test writes no files and only checks that each record has bytes, so
    // an ordinary run leaves the disk alone.
    const char* dir = std::getenv("VELLGARD_FUZZ_SEEDS_DIR");
    for (const auto& [name, bytes] : seeds)
    {
        EXPECT_FALSE(bytes.empty()) << name;
        if (!dir)
            continue;
        const std::string path = std::string(dir) + "/" + name;
        // The folder of each seed may not exist yet, and fopen does not create folders. An
        // existing seed is overwritten.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    }
}
} // namespace

namespace
{
// A flat terrain of 4 x 4 squares of 10 units (x and z from 0 to 40), collect-flagged.
void AddFlatTerrain(C3DScene& scene)
{
    CMesh* mesh = scene.NewMesh(1);
    // Four squares in a row need five vertices. Vertex (i, j) is stored at j * side + i and lies
    // at (10i, 2, 10j).
    const int side = 5;
    mesh->m_nVertices = side * side;
    mesh->m_nNormals = 1;
    mesh->SetFrameCount(1);
    auto frame = std::make_unique<CFrameData>(side * side, 1);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            frame->m_Vertices[static_cast<size_t>(j * side + i)] = {10.0f * i, 2.0f, 10.0f * j};
    frame->m_Normals[0] = {0.0f, 1.0f, 0.0f};
    mesh->m_Frames[0] = std::move(frame);
    for (int j = 0; j < side - 1; ++j)
        for (int i = 0; i < side - 1; ++i)
        {
            const int a = j * side + i;
            // Each square is split along the diagonal from a + 1 to a + side. Square (1, 1) has a
            // = 6 and gives the triangles 6, 11, 7 and 7, 11, 12.
            const int corners[2][3] = {{a, a + side, a + 1}, {a + 1, a + side, a + side + 1}};
            for (const auto& c : corners)
            {
                CFace face;
                for (int k = 0; k < 3; ++k)
                {
                    face.m_nVertex[k] = c[k];
                    face.m_nNormal[k] = 0;
                }
                mesh->m_Faces.push_back(face);
            }
        }
    // The face count is a separate field and has to follow the array: 4 * 4 * 2 = 32.
    mesh->m_nFaces = static_cast<int32_t>(mesh->m_Faces.size());
    mesh->m_Materials.assign(1, CMaterial());
    mesh->MakeSingleGroup();
    scene.NewMeshInst(1, 1, true, false)->m_bCollect = true;
}

TEST(DetailMeshTest, TakesTheFacesUnderTheDecal)
{
    C3DScene scene;
    AddFlatTerrain(scene);
    CMesh* decalMesh = scene.NewMesh(2);
    decalMesh->m_Materials.assign(1, CMaterial());
    // The decal's texture is set before building, since BuildDetailMesh replaces the geometry but
    // must keep the material.
    decalMesh->m_Materials[0].m_nTextureId = 77;
    CMeshInst* inst = scene.NewMeshInst(2, 2, false, true);
    inst->m_Position = {1.0f, 0.0f, 0.0f};
    CDetailTextureObj decal;
    decal.m_Centre = CPt2i(15, 15);
    decal.m_Size = CSize2i(8, 8); // x and z from 11 to 19: inside square (1, 1)
    scene.BuildDetailMesh(decal, *inst, CVec3f(0.0f, 0.5f, 0.0f));
    // Faces are taken whole and not cut at the decal's edge: the square from 10 to 20 gives both
    // its triangles, and their shared vertices are stored once, so 4 and not 6.
    EXPECT_EQ(decalMesh->m_nFaces, 2);
    EXPECT_EQ(decalMesh->m_nVertices, 4);
    EXPECT_EQ(decalMesh->m_nNormals, 1);
    EXPECT_TRUE(decalMesh->FacesAreValid());
    EXPECT_EQ(decalMesh->m_Materials[0].m_nTextureId, 77);
    // The offset is added to the instance's position and does not replace it: (1, 0, 0) + (0, 0.5,
    // 0).
    EXPECT_EQ(inst->m_Position, CVec3f(1.0f, 0.5f, 0.0f));
    // The vertex (10, 10) lies half a size before the decal's corner c0 = (11, 11): s = t = -1/8.
    const auto& v = decalMesh->GetFrame(0)->m_Vertices;
    // Because whole faces are taken, coordinates may lie outside 0 to 1: x = 10 gives -0.125 and x
    // = 20 gives 1.125. The decal's picture itself spans 11 to 19.
    for (size_t i = 0; i < v.size(); ++i)
    {
        EXPECT_NEAR(decalMesh->m_TexCoords[i].u, (v[i].x - 11.0f) / 8.0f, 1e-5f);
        EXPECT_NEAR(decalMesh->m_TexCoords[i].v, (v[i].z - 11.0f) / 8.0f, 1e-5f);
    }

    // Turned by 45 degrees and grown over the whole field: every face.
    decal.m_Size = CSize2i(200, 200);
    // Even when turned, the square reaches at least 100 units from its centre, and the farthest
    // corner of the field, (40, 40), is only about 35 away. So all 32 faces are taken, with the 25
    // grid vertices shared.
    decal.m_fAngle = 45.0f;
    scene.BuildDetailMesh(decal, *inst, CVec3f());
    EXPECT_EQ(decalMesh->m_nFaces, 32);
    EXPECT_EQ(decalMesh->m_nVertices, 25);

    // Far from the terrain: nothing.
    decal.m_Centre = CPt2i(500, 500);
    decal.m_Size = CSize2i(8, 8);
    scene.BuildDetailMesh(decal, *inst, CVec3f());
    // Building again starts from nothing: the 32 faces of the previous call must not remain when
    // no terrain lies under the decal.
    EXPECT_EQ(decalMesh->m_nFaces, 0);
}
} // namespace
