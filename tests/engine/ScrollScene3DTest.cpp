// The battle scene's camera without a context: zoom, pitch, yaw, scrolling and its extent, centring,
// picking through the software unproject, the selection frustum, the minimap conversions and the view
// triangle, and the terrain loaded by NewBackground.
#include "engine/3d/3DScrollScene.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "engine/3d/AltitudeMap.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/MeshList.h"
#include "engine/DDRenderObject.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A flat terrain extent of -5,000 .. 5,000 and a square field of 6,000 (no meshes).
void FlatField(C3DScrollScene& scene)
{
    // The two rectangles limit different things: picked points are held inside the terrain extent,
    // while the camera position is held inside the field. Together with zoom 0, this puts the eye
    // at (0, 4000, 0).
    scene.SetTerrainExtent(CRect(-5000, -5000, 5000, 5000));
    scene.SetFieldRect(CRect(-3000, -3000, 3000, 3000));
    scene.SetZoom(0, false);
}

void ExpectVec(const CVec3f& actual, const CVec3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ------------------------------------------------------------------ the camera cases

struct CameraCase
{
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores. `act` runs on a scene prepared by FlatField, and the remaining fields are the
    // state expected afterwards.
    const char* name;
    std::function<void(C3DScrollScene&)> act;
    int32_t zoom;
    float pitch;
    CPt2i position;
    CVec3f eye;
    CVec3f target;
};

class CameraCaseTest : public ::testing::TestWithParam<CameraCase>
{
};

TEST_P(CameraCaseTest, GivesTheCamera)
{
    const CameraCase& c = GetParam();
    C3DScrollScene scene;
    FlatField(scene);
    c.act(scene);
    EXPECT_EQ(scene.GetZoom(), c.zoom);
    EXPECT_FLOAT_EQ(scene.GetPitch(), c.pitch);
    EXPECT_EQ(scene.GetCameraPosition(), c.position);
    ExpectVec(scene.m_Camera.m_Eye, c.eye, 0.01f);
    // The target gets a wider tolerance because it can lie far out: at pitch 1 it is about 229,160
    // away, where neighbouring float values are already about 0.016 apart.
    ExpectVec(scene.m_Camera.m_Target, c.target, 0.05f);
}

// The target is the point where the view meets the plane the camera height is measured from, at a
// distance of height / tan(pitch). Zoom 0 gives a height of 4,000 and zoom 100 one of 100. Yaw 0
// looks along -z and yaw 90 along +x. The field's right and bottom edges are exclusive, so the
// camera stops at 2,999 there.
INSTANTIATE_TEST_SUITE_P(
    ScrollScene3D, CameraCaseTest,
    ::testing::Values(
        CameraCase{"Zoom0Yaw0Pitch45", [](C3DScrollScene&) {}, 0, 45.0f, CPt2i(0, 0), {0, 4000, 0}, {0, 0, -4000}},
        CameraCase{"ZoomPlus30At80Gives100",
                   [](C3DScrollScene& s)
                   {
                       // Zoom adds to the current value, and 80 + 30 = 110 is cut to the upper
                       // limit of 100.
                       s.SetZoom(80, false);
                       s.Zoom(30);
                   },
                   100, 45.0f, CPt2i(0, 0), {0, 100, 0}, {0, 0, -100}},
        CameraCase{"ZoomMinus200Gives0",
                   [](C3DScrollScene& s)
                   {
                       // 50 - 200 = -150 is cut to the lower limit of 0.
                       s.SetZoom(50, false);
                       s.Zoom(-200);
                   },
                   0, 45.0f, CPt2i(0, 0), {0, 4000, 0}, {0, 0, -4000}},
        CameraCase{"PitchPlus100Gives90LookingStraightDown", [](C3DScrollScene& s) { s.ChangePitch(100.0f); }, 0,
                   90.0f, CPt2i(0, 0), {0, 4000, 0}, {0, 0, 0}},
        CameraCase{"PitchMinus100Gives1", [](C3DScrollScene& s) { s.ChangePitch(-100.0f); }, 0, 1.0f, CPt2i(0, 0),
                   {0, 4000, 0}, {0, 0, static_cast<float>(-4000.0 / std::tan(1.0 * 3.141592653589793 / 180.0))}},
        CameraCase{"ScrollUpAtYaw90GoesForwardAlongX",
                   [](C3DScrollScene& s)
                   {
                       // The yaw must be set before the scroll, because a rotated scroll is turned
                       // by the yaw of that moment: (0, -100), up on the screen, becomes (100, 0)
                       // in the field.
                       s.SetYaw(COrientation::FromDegrees(90.0f));
                       s.ScrollBy(CPt2i(0, -100), true);
                   },
                   0, 45.0f, CPt2i(100, 0), {100, 4000, 0}, {4100, 0, 0}},
        CameraCase{"ScrollWithoutRotateIsFieldCoordinates",
                   [](C3DScrollScene& s)
                   {
                       // The same yaw and the same step, but unrotated: the position moves by (0,
                       // -100) as given, and only the view direction shows the yaw.
                       s.SetYaw(COrientation::FromDegrees(90.0f));
                       s.ScrollBy(CPt2i(0, -100), false);
                   },
                   0, 45.0f, CPt2i(0, -100), {0, 4000, -100}, {4000, 0, -100}},
        CameraCase{"ExtentKeepsTheLowSideAtMinus3000",
                   [](C3DScrollScene& s) { s.ScrollBy(CPt2i(-9000, -9000), false); }, 0, 45.0f,
                   CPt2i(-3000, -3000), {-3000, 4000, -3000}, {-3000, 0, -7000}},
        CameraCase{"ExtentKeepsTheHighSideAt2999", [](C3DScrollScene& s) { s.ScrollBy(CPt2i(9000, 9000), false); },
                   0, 45.0f, CPt2i(2999, 2999), {2999, 4000, 2999}, {2999, 0, -1001}},
        CameraCase{"KeepViewZoomMovesAlongTheView",
                   [](C3DScrollScene& s) { s.SetZoom(100, true); },
                   // c = 100 x 39 / tan 45 = 3,900 toward -z, clamped at the extent's edge -3,000.
                   100, 45.0f, CPt2i(0, -3000), {0, 100, -3000}, {0, 0, -3100}}),
    [](const ::testing::TestParamInfo<CameraCase>& info) { return std::string(info.param.name); });

TEST(ScrollScene3DTest, ConstructionDefaults)
{
    C3DScrollScene scene;
    EXPECT_EQ(scene.GetSceneType(), DDSCENE_3D_SCROLL);
    EXPECT_FLOAT_EQ(scene.GetPitch(), 45.0f);
    EXPECT_EQ(scene.GetCameraPosition(), CPt2i(0, 0));
    EXPECT_TRUE(scene.GetBorderWalls());
    // The view polygon comes into being with the minimap, so a scene without one has to return
    // null.
    EXPECT_EQ(scene.GetViewPolygon(), nullptr);
    // The values start at 1 so that the zeros can only come from the call.
    float l = 1, t = 1, r = 1, b = 1;
    scene.GetSelectionRect(l, t, r, b);
    EXPECT_EQ(l + t + r + b, 0.0f);
    // The frame finds the battle scene's sides by cross-casting the scene.
    CDDScene* base = &scene;
    EXPECT_NE(dynamic_cast<CBattleFrameSource*>(base), nullptr);
    EXPECT_NE(dynamic_cast<CBattleOverlaySource*>(base), nullptr);
}

TEST(ScrollScene3DTest, CameraHeightFollowsTheAltitudeMap)
{
    // A map answering a constant height of 250.
    class CFlatMap : public CAltitudeMap
    {
    public:
        // The same answer everywhere keeps the expected height independent of the position asked
        // for.
        float GetAltitude(const CPt2i&, bool) const override { return 250.0f; }
    } map;
    C3DScrollScene scene;
    FlatField(scene);
    EXPECT_FLOAT_EQ(scene.GetCameraHeight(CPt2i(10, 10)), 4000.0f);
    scene.SetAltitudeMap(&map);
    scene.SetZoom(100, false);
    // The zoom's height is measured from the terrain: 250 + 100 = 350. Without a map the ground
    // counts as 0, as in the 4,000 above.
    EXPECT_FLOAT_EQ(scene.GetCameraHeight(CPt2i(10, 10)), 350.0f);
    EXPECT_FLOAT_EQ(scene.m_Camera.m_Eye.y, 350.0f);
}

// ------------------------------------------------------------------ unproject and picking

TEST(ScrollScene3DTest, SoftwareUnprojectInvertsTheProjection)
{
    double projection[16];
    double modelView[16];
    // The near plane at 50 and the far plane at 250,000 are the distances that depth 0 and depth 1
    // have to give back below.
    M3D_MakePerspectiveD(45.0, 1024.0 / 768.0, 50.0, 250000.0, projection);
    M3D_MakeLookAtD(CVec3f(0, 100, 0), CVec3f(0, 100, -100), CVec3f(0, 1, 0), modelView);
    const int viewport[4] = {0, 0, 1024, 768};
    double out[3];
    // The window centre at depth 0 lies on the near plane straight ahead.
    ASSERT_TRUE(M3D_UnProject(512.0, 384.0, 0.0, modelView, projection, viewport, out));
    EXPECT_NEAR(out[0], 0.0, 1e-6);
    EXPECT_NEAR(out[1], 100.0, 1e-6);
    EXPECT_NEAR(out[2], -50.0, 1e-6);
    ASSERT_TRUE(M3D_UnProject(512.0, 384.0, 1.0, modelView, projection, viewport, out));
    // Close to the far plane a tiny change of depth moves the point a long way, so the tolerance
    // is wider than at the near plane.
    EXPECT_NEAR(out[2], -250000.0, 1e-3);
    // A singular matrix gives no point.
    const double zero[16] = {};
    EXPECT_FALSE(M3D_UnProject(1.0, 1.0, 0.5, zero, projection, viewport, out));
}

TEST(ScrollScene3DTest, ScreenCentreLiesOnTheGroundBelowTheTarget)
{
    C3DScrollScene scene;
    FlatField(scene);
    // The pick ray of the screen centre (one row below the middle, as the window counts rows) meets the
    // ground near the target.
    const CPt2i field = scene.ScreenToField(CPt2i(512, 383), true);
    // The eye is 4,000 up and looks down at 45 degrees, so the ray reaches the ground 4,000 ahead,
    // toward -z. The tolerance leaves room for aiming through a whole pixel.
    EXPECT_NEAR(field.x, 0, 1);
    EXPECT_NEAR(field.y, -4000, 20);
    const CRay3f ray = scene.GetPickRay(CPt2i(512, 383));
    // A tolerance of 0 asks for equality: the ray starts at the eye itself and not on the near
    // plane.
    ExpectVec(ray.origin, scene.m_Camera.m_Eye, 0.0f);
    EXPECT_LT(ray.dir.y, 0.0f);
}

TEST(ScrollScene3DTest, UpwardRayIsBentDownAndClampedIntoTheExtent)
{
    C3DScrollScene scene;
    FlatField(scene);
    scene.ChangePitch(-44.0f); // pitch 1: the top of the screen looks above the horizon
    // A ray above the horizon would never reach the ground, yet callers still need a field point.
    // The clamp uses the terrain extent, hence -5,000 and not the field's -3,000.
    const CPt2i field = scene.ScreenToField(CPt2i(512, 0), true);
    EXPECT_EQ(field.y, -5000); // far away, clamped into the terrain extent
    EXPECT_NEAR(field.x, 0, 100);
}

// A square terrain mesh at height 1,000 spanning -5,000 .. 5,000 in x and z.
CMesh* AddRaisedSquare(C3DScrollScene& scene, float height, bool collect)
{
    // The scene creates the mesh and holds it; the returned pointer is there so that a test can
    // fill in further parts, such as materials.
    CMesh* mesh = scene.NewMesh(5);
    mesh->m_nVertices = 4;
    mesh->SetFrameCount(1);
    auto frame = std::make_unique<CFrameData>(4, 1);
    // The corners lie at y 0. The height is set on the instance, so the picking has to take the
    // instance's position into account.
    frame->m_Vertices = {{-5000, 0, -5000}, {5000, 0, -5000}, {-5000, 0, 5000}, {5000, 0, 5000}};
    mesh->m_Frames[0] = std::move(frame);
    // The two triangles share the edge between corners 1 and 2. Both wind so that their normals
    // point up, toward the camera.
    const int32_t faces[2][3] = {{0, 2, 1}, {1, 2, 3}};
    for (const auto& c : faces)
    {
        CFace face;
        for (int k = 0; k < 3; ++k)
            face.m_nVertex[k] = c[k];
        mesh->m_Faces.push_back(face);
    }
    // The count is kept apart from the vector and has to match its size.
    mesh->m_nFaces = 2;
    CMeshInst* inst = scene.NewMeshInst(50, 5, true, false);
    // Instance 50 places mesh 5. Its collect flag decides whether ScreenToField sees it, which is
    // what the two tests below compare.
    inst->m_Position.y = height;
    inst->m_bCollect = collect;
    return mesh;
}

TEST(ScrollScene3DTest, ScreenToFieldPicksTheCollectFlaggedTerrain)
{
    C3DScrollScene scene;
    FlatField(scene);
    AddRaisedSquare(scene, 1000.0f, true);
    // The ground 1,000 higher is met 1,000 earlier along the 45-degree ray.
    const CPt2i terrain = scene.ScreenToField(CPt2i(512, 383), false);
    // From 4,000 up, the ray has to fall only 3,000 to reach the square, and at 45 degrees it
    // moves forward by the same amount.
    EXPECT_NEAR(terrain.y, -3000, 20);
    // Ground only: the plane y = 0.
    EXPECT_NEAR(scene.ScreenToField(CPt2i(512, 383), true).y, -4000, 20);
}

TEST(ScrollScene3DTest, ScreenToFieldIgnoresTerrainWithoutTheCollectFlag)
{
    C3DScrollScene scene;
    FlatField(scene);
    AddRaisedSquare(scene, 1000.0f, false);
    // The square is still in the scene, but the ray passes through it down to the plane y = 0, as
    // if only the ground were there.
    EXPECT_NEAR(scene.ScreenToField(CPt2i(512, 383), false).y, -4000, 20);
}

TEST(ScrollScene3DTest, CenterViewAtPutsThePointUnderTheScreenCentre)
{
    C3DScrollScene scene;
    FlatField(scene);
    scene.SetYaw(COrientation::FromDegrees(30.0f));
    // At zoom 0 the camera would have to stand 4,000 behind the point, at z = -400 + 4,000 x cos
    // 30 = 3,064. That is outside the field, so it would be clamped and miss the point; the lower
    // camera of zoom 40 stands closer.
    scene.SetZoom(40, false);
    scene.CenterViewAt(CPt2i(700, -400));
    const CPt2i centre = scene.ScreenToField(CPt2i(512, 383), true);
    EXPECT_NEAR(centre.x, 700, 30);
    EXPECT_NEAR(centre.y, -400, 30);
}

TEST(ScrollScene3DTest, CenterAtScreenPointCentresWhatWasThere)
{
    C3DScrollScene scene;
    FlatField(scene);
    scene.SetZoom(50, false);
    // The point has to be read before the camera moves, because the same pixel shows a different
    // place afterwards.
    const CPt2i there = scene.ScreenToField(CPt2i(700, 500), false);
    scene.CenterAtScreenPoint(CPt2i(700, 500));
    const CPt2i centre = scene.ScreenToField(CPt2i(512, 383), false);
    EXPECT_NEAR(centre.x, there.x, 30);
    EXPECT_NEAR(centre.y, there.y, 30);
}

class PickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FlatField(m_Scene);
        m_Scene.SetZoom(100, false); // eye 100 above (0, 0), looking at (0, 0, -100)
        CBillboard* type = m_Scene.NewBillboard(1, 500, 1);
        // The figure's only cell is 40 wide, centred on its position, and rises from 0 to 40 above
        // it.
        type->m_CellRects.assign(1, CRect(-20, 0, 20, 40));
        type->m_CellTexCoords.assign(1, CBillboardTexCoords{0.0f, 1.0f, 1.0f, 0.0f});
    }
    CBillboardInst* Figure(int32_t id, float x, float z)
    {
        // The instances share type 1 and stand on the ground; only id and place differ.
        CBillboardInst* inst = m_Scene.NewBillboardInst(id, 1, false);
        inst->m_Position = {x, 0.0f, z};
        return inst;
    }
    C3DScrollScene m_Scene;
};

TEST_F(PickTest, FirstVisibleFigureUnderThePointInIdOrder)
{
    // The ray of the screen centre starts 100 up and falls at 45 degrees, so it is 20 high at z
    // -80 and 30 high at z -70, inside both cells. Figure 2 has the lowest id but stands 400 to
    // the side, off the ray.
    Figure(9, 0.0f, -80.0f);
    Figure(4, 0.0f, -70.0f);
    Figure(2, 400.0f, -80.0f);
    EXPECT_EQ(m_Scene.PickBillboardInst(CPt2i(512, 383))->m_nId, 4);
    // Hiding the first hit lets the search go on to the next id instead of ending without a
    // result.
    m_Scene.GetBillboardInst(4)->m_bVisible = false;
    EXPECT_EQ(m_Scene.PickBillboardInst(CPt2i(512, 383))->m_nId, 9);
    m_Scene.GetBillboardInst(9)->m_bMirrored = true; // picked as placed, not mirrored
    EXPECT_EQ(m_Scene.PickBillboardInst(CPt2i(512, 383))->m_nId, 9);
    // A point near the corner of the window meets no figure, which gives null.
    EXPECT_EQ(m_Scene.PickBillboardInst(CPt2i(20, 20)), nullptr);
}

TEST(ScrollScene3DTest, SelectionFrustumHoldsWhatTheRectangleShows)
{
    C3DScrollScene scene;
    FlatField(scene);
    scene.SetSelectionRect(412.0f, 283.0f, 612.0f, 483.0f);
    CPlane3f planes[4];
    scene.GetSelectionFrustum(planes);
    // The third argument is the window depth. All three points are taken at 0.99, far beyond the
    // near plane, where the side planes have spread apart.
    const CVec3f centre = scene.ScreenToWorld(CPt2i(512, 383), 0.99);
    const CVec3f leftOfIt = scene.ScreenToWorld(CPt2i(100, 383), 0.99);
    const CVec3f aboveIt = scene.ScreenToWorld(CPt2i(512, 50), 0.99);
    // The planes face inward: a point is inside the selection when its distance to all four is
    // positive.
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(planes[i].Distance(centre), 0.0f) << "plane " << i;
    // The rectangle starts at x 412 and y 283. The point at x 100 is therefore behind plane 0, the
    // left side, and the one at y 50 behind plane 2, the top.
    EXPECT_LT(planes[0].Distance(leftOfIt), 0.0f);
    EXPECT_LT(planes[2].Distance(aboveIt), 0.0f);
}

// ------------------------------------------------------------------ minimap

class MiniMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FlatField(m_Scene);
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_Folder = fs::temp_directory_path() / ("vellgard-minimap-" + std::to_string(::getpid()));
        fs::create_directories(m_Folder);
        m_Picture = (m_Folder / "minimap.bmp").string();
        CMyImage image;
        // Create takes the height first, then the width and the bytes per row: 200 pixels of 3
        // bytes make 600.
        ASSERT_EQ(image.Create(150, 200, 600, MYIMAGE_FORMAT_BGR), S_OK);
        ASSERT_EQ(image.Save(m_Picture.c_str()), S_OK);
        // Minimap 200 x 150 at (800, 600).
        ASSERT_TRUE(m_Scene.NewMiniMap(m_Picture.c_str(), m_Picture.c_str(), 190, 60, 193, 61, CPt2i(790, 590),
                                       CRect(800, 600, 1000, 750)));
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    C3DScrollScene m_Scene;
    fs::path m_Folder;
    std::string m_Picture;
};

struct MiniMapCase
{
    // The way back has its own expected value because a minimap pixel covers 6,000 / 200 = 30
    // field units across and 6,000 / 150 = 40 down, so the round trip loses the remainder.
    const char* name;
    CPt2i field;
    CPt2i miniMap;
    CPt2i backToField;
};

class MiniMapConversionTest : public MiniMapTest, public ::testing::WithParamInterface<MiniMapCase>
{
};

TEST_P(MiniMapConversionTest, FieldAndMiniMap)
{
    const MiniMapCase& c = GetParam();
    EXPECT_EQ(m_Scene.FieldToMiniMap(c.field), c.miniMap);
    EXPECT_EQ(m_Scene.MiniMapToField(c.miniMap), c.backToField);
}

// In the last case 5,999 x 200 / 6,000 = 199.97 truncates to 199, the last column, and 199 x 30 -
// 3,000 gives 2,970. Down the other axis, 149 x 40 - 3,000 gives 2,960.
INSTANTIATE_TEST_SUITE_P(
    ScrollScene3D, MiniMapConversionTest,
    ::testing::Values(MiniMapCase{"Centre", CPt2i(0, 0), CPt2i(100, 75), CPt2i(0, 0)},
                      MiniMapCase{"TopLeft", CPt2i(-3000, -3000), CPt2i(0, 0), CPt2i(-3000, -3000)},
                      // 29 x 200 / 6,000 truncates to 0; 0 maps back to the field's left edge.
                      MiniMapCase{"TruncatesTowardZero", CPt2i(-2971, -2961), CPt2i(0, 0), CPt2i(-3000, -3000)},
                      // Outside the field: -31 x 200 / 6,000 = -1.03 truncates to -1; -1 x 30 = -30.
                      MiniMapCase{"NegativeTruncatesTowardZero", CPt2i(-3031, -3041), CPt2i(-1, -1),
                                  CPt2i(-3030, -3040)},
                      MiniMapCase{"BottomRight", CPt2i(2999, 2999), CPt2i(199, 149), CPt2i(2970, 2960)}),
    [](const ::testing::TestParamInfo<MiniMapCase>& info) { return std::string(info.param.name); });

TEST_F(MiniMapTest, ScreenAndMiniMap)
{
    // Without rotation, the two spaces differ only by the minimap's corner at (800, 600).
    EXPECT_EQ(m_Scene.MiniMapToScreen(CPt2i(10, 20)), CPt2i(810, 620));
    EXPECT_EQ(m_Scene.ScreenToMiniMap(CPt2i(810, 620), false), CPt2i(10, 20));
    // Turned about the minimap's centre (900, 675) by -yaw (y flipped): at yaw 90 the point 50 right
    // of the centre is the minimap's point 50 below its centre.
    m_Scene.SetYaw(COrientation::FromDegrees(90.0f));
    EXPECT_EQ(m_Scene.ScreenToMiniMap(CPt2i(950, 675), true), CPt2i(100, 125));
    EXPECT_EQ(m_Scene.ScreenToMiniMap(CPt2i(950, 675), false), CPt2i(150, 75));
}

TEST_F(MiniMapTest, SpritesCarryTheOverlayAndMiniMapFlags)
{
    const CDDSprite* map = m_Scene.GetSprite(190);
    ASSERT_NE(map, nullptr);
    // The depth is the sprite's y plus a fixed offset. The map's y is 10 larger than the frame's,
    // so the map is drawn over its frame.
    EXPECT_EQ(map->GetZ(), 600 + 0x5FFF);
    // The mask picks out two bits and ignores all others. The map carries both; the frame carries
    // only 0x10.
    EXPECT_EQ(map->GetFlags() & 0x810u, 0x810u);
    const CDDSprite* frame = m_Scene.GetSprite(193);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFlags() & 0x810u, 0x10u);
    EXPECT_EQ(frame->GetZ(), 590 + 0x5FFF);
    EXPECT_EQ(m_Scene.GetMiniMapRect(), CRect(800, 600, 1000, 750));
    // The view triangle is the battle scene's own, not a 2-D object.
    ASSERT_NE(m_Scene.GetViewPolygon(), nullptr);
    EXPECT_EQ(m_Scene.GetPolygons().GetCount(), 0);
    // The triangle has to be drawn over the map picture, so its depth is derived from the map's.
    EXPECT_EQ(m_Scene.GetViewPolygon()->GetZ(), map->GetZ() + 100);
}

struct TriangleCase
{
    const char* name;
    // Zoom and yaw shape the triangle; side1 and side2 are the expected offsets from its tip to
    // the other two corners, in screen pixels.
    int32_t zoom;
    float yaw;
    CPt2i side1;
    CPt2i side2;
};

class ViewTriangleTest : public MiniMapTest, public ::testing::WithParamInterface<TriangleCase>
{
};

TEST_P(ViewTriangleTest, FollowsPositionZoomAndYaw)
{
    const TriangleCase& c = GetParam();
    // (600 + 3,000) / 30 = 120 and (-300 + 3,000) / 40 = 67.5, which truncates to 67. Adding the
    // minimap's corner gives the tip of the triangle.
    m_Scene.ScrollBy(CPt2i(600, -300), false); // minimap (120, 67), screen (920, 667)
    m_Scene.SetZoom(c.zoom, false);
    m_Scene.SetYaw(COrientation::FromDegrees(c.yaw));
    const CDDPolygon* view = m_Scene.GetViewPolygon();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsHidden());
    EXPECT_EQ(view->m_dwColor, 0xFFFFFFFFu);
    ASSERT_EQ(view->m_Polygon.GetNumVertices(), 3);
    const CPt2i a(920, 667);
    EXPECT_EQ(view->m_Polygon.GetVertex(0), a);
    EXPECT_EQ(view->m_Polygon.GetVertex(1), a + c.side1);
    EXPECT_EQ(view->m_Polygon.GetVertex(2), a + c.side2);
}

// The factor k is 1.25 at zoom 0 and 0.75 at zoom 100, so a camera higher up gets a larger
// triangle. A quarter turn maps (x, y) to (-y, x), which makes (10, -16) into (16, 10).
INSTANTIATE_TEST_SUITE_P(
    ScrollScene3D, ViewTriangleTest,
    // k = 0.75 + (100 - zoom) x 0.005: zoom 0 gives (10, -16) and (-10, -16); zoom 100 (6, -10) and
    // (-6, -10); at yaw 90 the sides turn a quarter.
    ::testing::Values(TriangleCase{"Zoom0Yaw0", 0, 0.0f, CPt2i(10, -16), CPt2i(-10, -16)},
                      TriangleCase{"Zoom100Yaw0", 100, 0.0f, CPt2i(6, -10), CPt2i(-6, -10)},
                      TriangleCase{"Zoom0Yaw90", 0, 90.0f, CPt2i(16, 10), CPt2i(16, -10)}),
    [](const ::testing::TestParamInfo<TriangleCase>& info) { return std::string(info.param.name); });

TEST_F(MiniMapTest, CenterAtMiniMapPoint)
{
    // At zoom 100 the camera stands only 100 behind the point. At zoom 0 it would need z 4,000,
    // which the clamp does not allow.
    m_Scene.SetZoom(100, false); // close enough that the camera stays inside its extent
    m_Scene.CenterAtMiniMapPoint(CPt2i(150, 75)); // field (1500, 0)
    const CPt2i centre = m_Scene.ScreenToField(CPt2i(512, 383), true);
    EXPECT_NEAR(centre.x, 1500, 30);
    EXPECT_NEAR(centre.y, 0, 30);
    // A point one pixel beyond the minimap's width leaves the camera where it is.
    const CPt2i before = m_Scene.GetCameraPosition();
    // The valid columns are 0 to 199, so 200 is the first one outside, and the call does nothing.
    m_Scene.CenterAtMiniMapPoint(CPt2i(200, 10));
    EXPECT_EQ(m_Scene.GetCameraPosition(), before);
}

TEST_F(MiniMapTest, OverlaySpritesSitAboveTheFrame)
{
    // This is the set that NewMiniMap registered for the map picture; any loaded set would serve
    // here.
    CDDImageSet* set = m_Scene.GetImageSet(60);
    ASSERT_NE(set, nullptr);
    const CDDSprite* plain = m_Scene.NewOverlaySprite2(set, 300, 10, 20, -1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetZ(), 20 + 0x5FFF);
    EXPECT_EQ(plain->GetFlags() & 0x10u, 0x10u);
    // An explicit depth is taken as it is; the offset is added only for -1.
    EXPECT_EQ(m_Scene.NewOverlaySprite2(set, 301, 10, 20, 7)->GetZ(), 7);
    const CDDSprite* loaded = m_Scene.NewOverlayImageSetAndSprite(m_Picture.c_str(), 62, 302, 1, 1, 0, 40, -1, true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetZ(), 40 + 0x5FFF);
    const CDDSprite* text = m_Scene.NewOverlayTextSprite(set, 303, u"North", 3, 100, 30, -1);
    ASSERT_NE(text, nullptr);
    // For a text sprite, -1 stands for the plain y without the offset of the other overlay
    // factories, although the sprite carries the same 0x10 flag.
    EXPECT_EQ(text->GetZ(), 30);
    EXPECT_EQ(text->GetFlags() & 0x10u, 0x10u);
    ASSERT_NE(text->GetTextBlock(), nullptr);
    EXPECT_EQ(text->GetTextBlock()->GetText(), u"North");
    EXPECT_EQ(text->GetTextBlock()->m_nFont, 3);
    // The caption is one above its sprite, and its position (7, 65) is relative to the sprite, not
    // to the screen.
    EXPECT_EQ(text->GetTextBlock()->GetZ(), 31);
    EXPECT_EQ(text->GetTextBlock()->GetX(), 7);
    EXPECT_EQ(text->GetTextBlock()->GetY(), 65);
}

// ------------------------------------------------------------------ terrain

TEST(ScrollScene3DTest, NewBackgroundLoadsTheTerrainMeshes)
{
    const fs::path folder = fs::temp_directory_path() / ("vellgard-newbackground-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "terrain.bvm").string();
    {
        // A separate scene serves only to write the file and is gone before loading starts, so
        // whatever the second scene knows must have come from disk.
        C3DScrollScene source;
        CMesh* mesh = AddRaisedSquare(source, 0.0f, true);
        mesh->m_Materials.assign(1, CMaterial());
        // The id is one within the file. NewBackground has to translate it into a scene id by
        // adding the texture base.
        mesh->m_Materials[0].m_nTextureId = 2;
        mesh->SetTexCoordCount(0);
        mesh->m_nNormals = 1;
        mesh->GetFrame(0)->m_Normals.assign(1, CVec3f(0, 1, 0));
        // The mesh has no texture coordinates, so each corner is marked with -1 instead of an
        // index.
        for (CFace& face : mesh->m_Faces)
            face.m_nTexCoord[0] = face.m_nTexCoord[1] = face.m_nTexCoord[2] = -1;
        CMyFile file;
        ASSERT_TRUE(file.Open(path.c_str(), "wb"));
        ASSERT_TRUE(source.m_Meshes.Write(file));
    }
    C3DScrollScene scene;
    std::vector<std::pair<std::string, int32_t>> loaded;
    // The loader only notes what it is asked for, so the test needs neither the texture files nor
    // a graphics context.
    scene.SetTextureLoader([&](const char* p, int32_t id) { loaded.emplace_back(p, id); });
    // The numbers after the texture list are the bases for mesh, instance and texture ids,
    // followed by the field's size. Mesh 5 becomes 105, its instance 205, and textures 0 and 2
    // become 40 and 42.
    scene.NewBackground(path.c_str(), {{0, "grass.bmp"}, {2, "rock.bmp"}}, 100, 200, 40, 6001, 6001);
    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, int32_t>>{{"grass.bmp", 40}, {"rock.bmp", 42}}));
    // Both halves of the field rectangle come from the width.
    EXPECT_EQ(scene.GetFieldRectInt(), CRect(-3000, -3000, 3001, 3001));
    // The extent is taken from the corners of the loaded mesh and so is larger than the field.
    EXPECT_EQ(scene.GetTerrainExtent(), CRect(-5000, -5000, 5000, 5000));
    const CMesh* mesh = scene.FindMesh(105);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetMaterialTexture(0), 42);
    // The instance's id is built from the mesh id, 200 + 5; the source scene's instance id 50
    // plays no part.
    const CMeshInst* inst = scene.FindMeshInst(205);
    ASSERT_NE(inst, nullptr);
    EXPECT_TRUE(inst->m_bStatic);
    EXPECT_TRUE(inst->m_bCollect);
    EXPECT_EQ(inst->m_pMesh, mesh);
    // Camera positions now stay within -3,000 .. 2,999.
    scene.ScrollBy(CPt2i(-99999, 99999), false);
    EXPECT_EQ(scene.GetCameraPosition(), CPt2i(-3000, 2999));
    fs::remove_all(folder);
}
} // namespace
