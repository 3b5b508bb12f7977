// The battle scene's software unproject against gluUnProject under a real context (xvfb-run): the same
// screen points at depths 0, 0.5 and 0.9, for cameras of several zooms, pitches and yaws, agree to within
// 1e-3 world units (llvmpipe: at most 2.5e-4). At depth 1 (the far plane, 250,000 units away, where the
// driver's single-precision matrices are ill-conditioned: llvmpipe differs by up to 10 units) they agree
// to within 1e-4 of the point's distance from the eye.
#include "base/Orientation.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/gl/GLRenderer.h"
#include "gl/GLWindowTestUtil.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
struct UnprojectCase
{
    const char* name;
    int32_t zoom;
    float pitchChange;
    float yaw;
    CPt2i scroll;
};

class ScrollSceneUnprojectTest : public gltest::WindowedPlatformTest,
                                 public ::testing::WithParamInterface<UnprojectCase>
{
protected:
    void SetUp() override
    {
        gltest::WindowedPlatformTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pRenderer = std::make_unique<CGLRenderer>();
        ASSERT_EQ(m_pRenderer->CreateAppWindow(nullptr, SW_SHOW, gltest::TestWndProc), S_OK) << plat::LastError();
        ASSERT_EQ(m_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, false), S_OK);
    }
    void TearDown() override
    {
        if (m_pRenderer)
        {
            m_pRenderer->Shutdown();
            m_pRenderer.reset();
        }
        gltest::WindowedPlatformTest::TearDown();
    }
    std::unique_ptr<CGLRenderer> m_pRenderer;
};

TEST_P(ScrollSceneUnprojectTest, AgreesWithGluUnProject)
{
    const UnprojectCase& c = GetParam();
    C3DScrollScene scene;
    scene.SetTerrainExtent(CRect(-10000, -10000, 10000, 10000));
    scene.SetZoom(c.zoom, false);
    scene.ChangePitch(c.pitchChange);
    scene.SetYaw(COrientation::FromDegrees(c.yaw));
    scene.ScrollBy(c.scroll, true);
    m_pRenderer->Init3DState();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    ASSERT_EQ(viewport[2], 1024);
    ASSERT_EQ(viewport[3], 768);
    const CPt2i points[] = {{0, 0}, {512, 383}, {1023, 767}, {100, 700}, {900, 40}};
    const double depths[] = {0.0, 0.5, 0.9, 1.0};
    for (const CPt2i& p : points)
        for (const double depth : depths)
        {
            const CVec3f gl = m_pRenderer->ScreenToWorld(&scene, p.x, p.y, depth);
            const CVec3f soft = scene.ScreenToWorld(p, depth);
            const float distance = (gl - scene.m_Camera.m_Eye).Length();
            const float error = (gl - soft).Length();
            const float tolerance = depth < 1.0 ? 1e-3f : 1e-4f * distance;
            EXPECT_LE(error, tolerance) << "point (" << p.x << ", " << p.y << ") depth " << depth << ": gl ("
                                               << gl.x << ", " << gl.y << ", " << gl.z << ") software (" << soft.x
                                               << ", " << soft.y << ", " << soft.z << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(ScrollScene3D, ScrollSceneUnprojectTest,
                         ::testing::Values(UnprojectCase{"Zoom0Pitch45Yaw0", 0, 0.0f, 0.0f, CPt2i(0, 0)},
                                           UnprojectCase{"Zoom100Pitch90Yaw0", 100, 60.0f, 0.0f, CPt2i(0, 0)},
                                           UnprojectCase{"Zoom70Pitch20Yaw135", 70, -25.0f, 135.0f, CPt2i(300, -800)},
                                           UnprojectCase{"Zoom30Pitch1Yaw270", 30, -60.0f, 270.0f, CPt2i(-500, 200)}),
                         [](const ::testing::TestParamInfo<UnprojectCase>& info)
                         { return std::string(info.param.name); });
} // namespace
