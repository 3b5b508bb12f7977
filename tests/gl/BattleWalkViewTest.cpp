// The scene viewer's running battle under a real context (xvfb-run with llvmpipe): the runner's walk
// scenario drawn from the figures' unit sheets, the billboards following the simulation, and frame 140
// (figures half-way, some steering round each other) against its golden picture.
//
// Golden tolerance as the battle frame's: a pixel matches when each channel is within 12; at most 1%
// of the pixels may differ. VELLGARD_UPDATE_GOLDEN=1 writes the golden picture instead.
#include "sceneview/BattleFigures.h"
#include "sceneview/SceneView.h"

#include "base/MyImage.h"
#include "base/PathResolver.h"
#include "engine/gl/GLRenderer.h"
#include "gl/SampleFolderRendererTest.h"
#include "platform/platform.h"
#include "support/Golden.h"
#include "support/SampleBattlefieldGL.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>


namespace
{
using BattleWalkViewTest = gltest::SampleFolderRendererTest;

TEST_F(BattleWalkViewTest, TheWalkScenarioMovesItsBillboards)
{
    sampleview::CSampleBattleScene scene;
    std::string error;
    const sampleview::STextureHooks hooks = sampleview::GLTextureHooks(*m_pRenderer);
    ASSERT_TRUE(sampleview::BuildSampleBattlefield(scene, hooks, error)) << error;
    sceneview::CBattleFigures figures;
    ASSERT_TRUE(figures.Build(scene, hooks, CBattleRunner::SCENARIO_WALK, 1, error)) << error;
    sampleview::SetUpBattleCamera(scene);
    scene.SetZoom(97, false);
    scene.CenterViewAt(figures.GetViewPoint());

    // The sample field's standing figures are hidden; the battle's twenty stand where the field has
    // them, the general on the generals' sheet.
    EXPECT_FALSE(scene.GetBillboardInst(sampleview::FIGURE_INST)->m_bVisible);
    CBillboardInst* general = scene.GetBillboardInst(sceneview::BATTLE_FIGURE_INST);
    CBillboardInst* soldier = scene.GetBillboardInst(sceneview::BATTLE_FIGURE_INST + 19);
    ASSERT_NE(general, nullptr);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(general->m_pType->m_nId, sceneview::GENERAL_TYPE);
    EXPECT_EQ(soldier->m_pType->m_nId, sampleview::FIGURE_TYPE);
    const float fStartZ = soldier->m_Position.z;

    std::string broken;
    ASSERT_TRUE(figures.Step(scene, 140, broken)) << broken;
    // Marching north: smaller z.
    EXPECT_LT(soldier->m_Position.z, fStartZ - 100.0f);
    scene.PrepareForRendering();
    ASSERT_EQ(m_pRenderer->Render(static_cast<CDDScene*>(&scene)), S_OK);
    EXPECT_EQ(m_pRenderer->GetFrameStats().nBillboardsDrawn, 20);
    CMyImage frame;
    ASSERT_TRUE(sampleview::ReadFrame(frame));
    rt::ExpectMatchesGolden(frame, "battle_walk_frame140.png", {12, 1024 * 768 / 100});
}
} // namespace
