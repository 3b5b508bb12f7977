// The scene viewer without a window: the messages that end it (Escape, closing the window, Alt+X) and
// the keys it passes to the battle camera, and the player colour of each army of the sample field.
#include "sceneview/SceneView.h"

#include "base/PathResolver.h"
#include "battlemode/BattleCameraControl.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

// The sample battlefield built from the build's shared sample tree (no renderer: no textures).
class SceneView : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::path tree;
        ASSERT_EQ(testdata::SharedSampleData(tree), 0) << "the sample data could not be written";
        m_OldFolder = fs::current_path();
        fs::current_path(tree);
        CPathResolver::Get().ClearCache();
        std::string error;
        ASSERT_TRUE(sampleview::BuildSampleBattlefield(m_Scene, sampleview::STextureHooks{}, error)) << error;
        sampleview::SetUpBattleCamera(m_Scene);
    }
    void TearDown() override
    {
        if (!m_OldFolder.empty())
        {
            fs::current_path(m_OldFolder);
            CPathResolver::Get().ClearCache();
        }
    }

    sampleview::CSampleBattleScene m_Scene;
    fs::path m_OldFolder;
};

TEST_F(SceneView, EscapeClosingAndAltXEndItOtherKeysSteerTheCamera)
{
    const struct
    {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool ends;
    } cases[] = {
        {"Escape", WM_KEYDOWN, VK_ESCAPE, true},
        {"the window's close", WM_CLOSE, 0, true},
        {"the window going", WM_DESTROY, 0, true},
        {"Alt+X", WM_COMMAND, ID_ACCEL_EXIT, true},
        {"the Escape character", WM_CHAR, 27, false},
        {"another key", WM_KEYDOWN, 'Q', false},
        {"zoom in", WM_CHAR, 'z', false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CBattleCameraControl control(m_Scene);
        sceneview::CViewInput input(&control);
        const int zoom = m_Scene.GetZoom();
        EXPECT_EQ(input.HandleMessage(c.message, c.wParam, 0), c.ends);
        EXPECT_EQ(input.IsQuitRequested(), c.ends);
        if (c.message == WM_CHAR && c.wParam == 'z')
            EXPECT_NE(m_Scene.GetZoom(), zoom) << "the key reached the camera";
        else
            EXPECT_EQ(m_Scene.GetZoom(), zoom);
    }
    // With the fixed camera (no control) the same messages end it and nothing else does.
    sceneview::CViewInput fixed(nullptr);
    EXPECT_FALSE(fixed.HandleMessage(WM_CHAR, 'z', 0));
    EXPECT_FALSE(fixed.IsQuitRequested());
    EXPECT_TRUE(fixed.HandleMessage(WM_KEYDOWN, VK_ESCAPE, 0));
}

TEST_F(SceneView, EachArmyHasItsPlayerColour)
{
    sceneview::TintArmies(m_Scene);
    constexpr int32_t perBlock = sampleview::FIGURE_COLUMNS * sampleview::FIGURE_ROWS;
    int counted[2] = {0, 0};
    for (int32_t i = 0; i < sampleview::FIGURE_COUNT; ++i)
    {
        const CBillboardInst* inst = m_Scene.GetBillboardInst(sampleview::FIGURE_INST + i);
        ASSERT_NE(inst, nullptr) << i;
        const int army = i / perBlock < 2 ? 0 : 1; // the western blocks against the eastern ones
        ASSERT_EQ(sceneview::ArmyOfFigure(i), army) << i;
        ++counted[army];
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_EQ(inst->m_Material.m_Diffuse[k], sceneview::ArmyTint(army, k)) << i;
            ASSERT_EQ(inst->m_Material.m_Ambient[k], sceneview::ArmyTint(army, k)) << i;
        }
    }
    EXPECT_EQ(counted[0], counted[1]);
    // Red against blue: each army's own channel is the stronger.
    EXPECT_GT(sceneview::ArmyTint(0, 0), sceneview::ArmyTint(0, 2));
    EXPECT_GT(sceneview::ArmyTint(1, 2), sceneview::ArmyTint(1, 0));
    EXPECT_GT(sceneview::ArmyTint(0, 0), sceneview::ArmyTint(1, 0));
}
} // namespace
