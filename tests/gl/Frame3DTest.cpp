// The OpenGL 3-D frame under a real context (xvfb-run with llvmpipe): the sample battlefield against
// its golden picture, the walls round the field, the order line, mesh culling and the frame's timing.
//
// Golden tolerance: a pixel matches when each of its colour channels is within 12 of the golden
// picture; at most 1% of the pixels may differ (rasterisers round texture filtering and blending a
// little differently between versions). VELLGARD_UPDATE_GOLDEN=1 writes the golden picture instead.
#include "support/SampleBattlefieldGL.h"

#include "base/MyImage.h"
#include "base/PathResolver.h"
#include "engine/3d/3DScene.h"
#include "engine/3d/BattleFrameSource.h"
#include "engine/3d/Mesh.h"
#include "engine/gl/GLRenderer.h"
#include "gl/SampleFolderRendererTest.h"
#include "platform/platform.h"
#include "support/Golden.h"
#include "support/SampleDataCache.h"
#include "support/TempFolder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

constexpr const char* FRAME_GOLDEN_NAME = "battle_frame_3d.png";
constexpr int CHANNEL_TOLERANCE = 12;
constexpr double PIXEL_FRACTION = 0.01;

// A battle scene of its own for the small cases: field (-100, -100, 100, 100), no overlay.
class SmallBattle : public C3DScene, public CBattleFrameSource
{
public:
    SmallBattle() { m_nSceneType = DDSCENE_3D_SCROLL; }
    CFloatRect GetFieldRect() const override { return CFloatRect(-100.0f, -100.0f, 100.0f, 100.0f); }
    bool GetBorderWalls() const override { return m_bWalls; }
    void GetOrderLine(CVec3f& from, CVec3f& to) const override
    {
        from = m_From;
        to = m_To;
    }
    bool m_bWalls = false;
    CVec3f m_From;
    CVec3f m_To;
};

// A white, self-lit square of side 2 x half facing +z at depth z, as mesh `id` with an instance.
CMeshInst* AddWhiteSquare(C3DScene& scene, int32_t id, float z, float half)
{
    CMesh* mesh = scene.NewMesh(id);
    mesh->m_nVertices = 4;
    mesh->m_nNormals = 1;
    mesh->SetFrameCount(2);
    for (int f = 0; f < 2; ++f)
    {
        auto frame = std::make_unique<CFrameData>(4, 1);
        frame->m_Vertices = {{-half, -half, 0.0f}, {half, -half, 0.0f}, {-half, half, 0.0f}, {half, half, 0.0f}};
        frame->m_Normals[0] = {0.0f, 0.0f, 1.0f};
        mesh->m_Frames[static_cast<size_t>(f)] = std::move(frame);
    }
    const int32_t faces[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (const auto& c : faces)
    {
        CFace face;
        for (int k = 0; k < 3; ++k)
        {
            face.m_nVertex[k] = c[k];
            face.m_nNormal[k] = 0;
        }
        mesh->m_Faces.push_back(face);
    }
    mesh->m_nFaces = 2;
    mesh->m_Materials.assign(1, CMaterial());
    CMaterial& m = mesh->m_Materials[0];
    for (int k = 0; k < 3; ++k)
    {
        m.m_Ambient[k] = 0.0f;
        m.m_Diffuse[k] = 0.0f;
        m.m_Emission[k] = 1.0f;
    }
    mesh->MakeSingleGroup();
    CMeshInst* inst = scene.NewMeshInst(id, id, false, false);
    inst->m_Position = {0.0f, 0.0f, z};
    return inst;
}

class Frame3DTest : public gltest::SampleFolderRendererTest
{
protected:
    // The frame's pixel at screen (x, y), y from the top, as 0x00BBGGRR.
    uint32_t FramePixel(int x, int y) const
    {
        CMyImage frame;
        EXPECT_TRUE(sampleview::ReadFrame(frame));
        return frame.GetPixelRGB(x, y);
    }
};

int Channel(uint32_t c, int k)
{
    return static_cast<int>((c >> (8 * k)) & 0xFF);
}

TEST_F(Frame3DTest, SampleBattlefieldMatchesTheGoldenPicture)
{
    sampleview::CSampleBattleScene scene;
    std::string error;
    ASSERT_TRUE(sampleview::BuildSampleBattlefield(scene, sampleview::GLTextureHooks(*m_pRenderer), error)) << error;
    EXPECT_EQ(scene.m_WorldBillboards.GetCount(), static_cast<size_t>(sampleview::FIGURE_COUNT));
    for (int32_t id : {sampleview::GRASS_TEXTURE, sampleview::WATER_TEXTURE, sampleview::SKY_TEXTURE,
                       sampleview::FIGURE_TEXTURE})
    {
        uint32_t name = 0;
        EXPECT_TRUE(m_pRenderer->FindTexture(id, name)) << "texture id " << id;
    }
    m_pRenderer->SetLastRenderTime(999999);
    scene.PrepareForRendering();
    ASSERT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&scene)), S_OK);
    EXPECT_FALSE(m_pRenderer->Is2DMode());
    EXPECT_LT(m_pRenderer->GetLastRenderTime(), 999999u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const CGLRenderer::C3DFrameStats& stats = m_pRenderer->GetFrameStats();
    EXPECT_GT(stats.nBillboardsDrawn, 3000);
    EXPECT_EQ(stats.nBillboardsDrawn, scene.GetVisibleBillboardCount());
    EXPECT_GT(stats.nMeshesDrawn, 3);
    EXPECT_TRUE(stats.bOrderLine);
    EXPECT_FLOAT_EQ(stats.fBorderAlpha, 0.1f);

    CMyImage frame;
    ASSERT_TRUE(sampleview::ReadFrame(frame));
    rt::ExpectMatchesGolden(
        frame, FRAME_GOLDEN_NAME,
        {CHANNEL_TOLERANCE, static_cast<int>(PIXEL_FRACTION * frame.GetWidth() * frame.GetHeight())});
}

TEST_F(Frame3DTest, UnsortedBillboardsDrawTheSameFigures)
{
    sampleview::CSampleBattleScene scene;
    std::string error;
    ASSERT_TRUE(sampleview::BuildSampleBattlefield(scene, sampleview::GLTextureHooks(*m_pRenderer), error)) << error;
    m_pRenderer->SetSortedBillboards(false);
    scene.PrepareForRendering();
    ASSERT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&scene)), S_OK);
    EXPECT_GT(m_pRenderer->GetFrameStats().nBillboardsDrawn, 3000);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE); // the next frame's clear must reach the depth buffer
}

struct WallCase
{
    const char* name;
    bool walls;
    float eyeZ;
    float squareZ;
    float alpha;    // recorded by the frame (0: no walls drawn)
    int expected;   // grey level of the square seen through the walls
};

class FieldBorderTest : public Frame3DTest, public ::testing::WithParamInterface<WallCase>
{
};

TEST_P(FieldBorderTest, WallsDarkenWhatLiesBehindThem)
{
    const WallCase& c = GetParam();
    m_pRenderer->SetFog(false);
    SmallBattle scene;
    scene.m_bWalls = c.walls;
    AddWhiteSquare(scene, 1, c.squareZ, 2000.0f);
    scene.m_Camera.m_Eye = {0.0f, 50.0f, c.eyeZ};
    scene.m_Camera.m_Target = {0.0f, 50.0f, c.eyeZ - 100.0f};
    scene.m_Camera.m_Up = {0.0f, 1.0f, 0.0f};
    scene.PrepareForRendering();
    ASSERT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&scene)), S_OK);
    EXPECT_FLOAT_EQ(m_pRenderer->GetFrameStats().fBorderAlpha, c.alpha);
    const uint32_t pixel = FramePixel(512, 384);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(Channel(pixel, k), c.expected, 3) << "channel " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Frame3D, FieldBorderTest,
    ::testing::Values(WallCase{"NoWalls", false, 0.0f, -500.0f, 0.0f, 255},
                      WallCase{"EyeInsideAlpha010", true, 0.0f, -500.0f, 0.1f, 230},
                      WallCase{"EyeOutsideAlpha005", true, 300.0f, -50.0f, 0.05f, 242}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Frame3DTest, OrderLineOnlyForDifferingPoints)
{
    m_pRenderer->SetFog(false);
    SmallBattle scene;
    scene.m_Camera.m_Eye = {0.0f, 0.0f, 0.0f};
    scene.m_Camera.m_Target = {0.0f, 0.0f, -100.0f};
    scene.m_Camera.m_Up = {0.0f, 1.0f, 0.0f};
    auto redPixels = [&]()
    {
        CMyImage frame;
        EXPECT_TRUE(sampleview::ReadFrame(frame));
        int red = 0;
        for (int y = 370; y < 400; ++y)
            for (int x = 0; x < 1024; ++x)
            {
                const uint32_t p = frame.GetPixelRGB(x, y);
                if (Channel(p, 0) > 100 && Channel(p, 1) < 30 && Channel(p, 2) < 30)
                    ++red;
            }
        return red;
    };
    scene.m_From = scene.m_To = {10.0f, 0.0f, -200.0f};
    scene.PrepareForRendering();
    ASSERT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&scene)), S_OK);
    EXPECT_FALSE(m_pRenderer->GetFrameStats().bOrderLine);
    EXPECT_EQ(redPixels(), 0);

    scene.m_From = {-50.0f, 0.0f, -200.0f};
    scene.m_To = {50.0f, 0.0f, -200.0f};
    ASSERT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&scene)), S_OK);
    EXPECT_TRUE(m_pRenderer->GetFrameStats().bOrderLine);
    EXPECT_GT(redPixels(), 100);
    // No visible billboards: the polygon offset is still left off.
    EXPECT_EQ(glIsEnabled(GL_POLYGON_OFFSET_FILL), GL_FALSE);
}

TEST_F(Frame3DTest, MeshesBehindTheCameraAreCulledUnlessInterpolating)
{
    m_pRenderer->SetFog(false);
    SmallBattle scene;
    scene.m_Camera.m_Eye = {0.0f, 0.0f, 0.0f};
    scene.m_Camera.m_Target = {0.0f, 0.0f, -100.0f};
    scene.m_Camera.m_Up = {0.0f, 1.0f, 0.0f};
    AddWhiteSquare(scene, 1, -300.0f, 10.0f);
    AddWhiteSquare(scene, 2, 300.0f, 10.0f);
    CMeshInst* blended = AddWhiteSquare(scene, 3, 300.0f, 10.0f);
    blended->m_nFrameB = 1;
    blended->m_fBlend = 0.5f;
    scene.PrepareForRendering();
    ASSERT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&scene)), S_OK);
    EXPECT_EQ(m_pRenderer->GetFrameStats().nMeshesDrawn, 2);
    EXPECT_EQ(m_pRenderer->GetFrameStats().nMeshesCulled, 1);
    EXPECT_EQ(FramePixel(512, 384), 0xFFFFFFu);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The game's screenshot key saves the 3-D frame the window shows, not the 2-D screen image left from
// the last 2-D frame, and without the recorder's mark drawn over the window.
TEST_F(Frame3DTest, ScreenshotOfA3DFrameSavesTheFrameShown)
{
    rt::TempFolder folder;
    const std::string path = (folder.Path() / "shot.bmp").string();
    m_pRenderer->SetFog(false);
    ASSERT_EQ(m_pRenderer->Clear(0x0000FF), S_OK); // the screen image left red
    SmallBattle scene;
    scene.m_Camera.m_Eye = {0.0f, 0.0f, 0.0f};
    scene.m_Camera.m_Target = {0.0f, 0.0f, -100.0f};
    scene.m_Camera.m_Up = {0.0f, 1.0f, 0.0f};
    AddWhiteSquare(scene, 1, -300.0f, 10.0f);
    scene.PrepareForRendering();
    ASSERT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&scene)), S_OK);
    m_pRenderer->SetRecordingMark(true);
    ASSERT_EQ(m_pRenderer->SaveScreenImage(path.c_str()), S_OK);
    EXPECT_FALSE(std::filesystem::exists(path)); // saved when the frame is shown
    ASSERT_EQ(m_pRenderer->Present(), S_OK);
    m_pRenderer->SetRecordingMark(false);

    CMyImage shot;
    ASSERT_EQ(shot.LoadBmp(path.c_str()), S_OK);
    const plat::Viewport vp = plat::GetFrameViewport();
    EXPECT_EQ(shot.GetWidth(), vp.width);
    EXPECT_EQ(shot.GetHeight(), vp.height);
    EXPECT_EQ(shot.GetPixelRGB(vp.width / 2, vp.height / 2), 0xFFFFFFu);
    const int mark = CRenderer::RECORDING_MARK_MARGIN + CRenderer::RECORDING_MARK_SIZE / 2;
    EXPECT_EQ(shot.GetPixelRGB(mark, mark), 0u);
    EXPECT_EQ(shot.GetPixelRGB(vp.width - 1, vp.height - 1), 0u);

    // The next Present saves nothing more: the request was for one frame.
    std::filesystem::remove(path);
    ASSERT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&scene)), S_OK);
    ASSERT_EQ(m_pRenderer->Present(), S_OK);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Frame3DTest, ScreenToWorldUnprojectsTheScreenCentre)
{
    SmallBattle scene;
    scene.m_Camera.m_Eye = {0.0f, 100.0f, 0.0f};
    scene.m_Camera.m_Target = {0.0f, 100.0f, -100.0f};
    scene.m_Camera.m_Up = {0.0f, 1.0f, 0.0f};
    m_pRenderer->Init3DState();
    const CVec3f nearPoint = m_pRenderer->ScreenToWorld(&scene, 512, 383, 0.0);
    EXPECT_NEAR(nearPoint.z, -50.0f, 0.5f);
    EXPECT_NEAR(nearPoint.y, 100.0f, 0.5f);
    EXPECT_NEAR(nearPoint.x, 0.0f, 0.5f);
}
} // namespace
