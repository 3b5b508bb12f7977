// The renderer interface's own behaviour: the cursor stack and the defaults of the base class.
#include "engine/HeadlessRenderer.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

namespace
{
class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(plat::Init(plat::Backend::Headless)); }
    void TearDown() override { plat::Shutdown(); }
};

TEST_F(RendererTest, CursorStackRestoresWhatWasShown)
{
    CHeadlessRenderer renderer;
    EXPECT_EQ(renderer.GetCurrentCursor(), IDC_ARROW);
    renderer.PopCursor(); // an empty stack changes nothing
    EXPECT_EQ(renderer.GetCurrentCursor(), IDC_ARROW);
    renderer.PushCursor(IDC_WAIT);
    EXPECT_EQ(renderer.GetCurrentCursor(), IDC_WAIT);
    EXPECT_EQ(plat::GetCurrentCursorId(), IDC_WAIT);
    renderer.PushCursor(IDC_ARROW);
    renderer.PopCursor();
    EXPECT_EQ(renderer.GetCurrentCursor(), IDC_WAIT);
    renderer.PopCursor();
    EXPECT_EQ(renderer.GetCurrentCursor(), IDC_ARROW);
    EXPECT_EQ(plat::GetCurrentCursorId(), IDC_ARROW);
}

TEST_F(RendererTest, BaseDefaultsFail)
{
    struct Bare : CRenderer
    {
    } bare;
    EXPECT_EQ(bare.Present(), E_FAIL);
    EXPECT_EQ(bare.Clear(0), E_FAIL);
    EXPECT_EQ(bare.Render(nullptr), E_FAIL);
    EXPECT_EQ(bare.GetBPP(), 0);
    EXPECT_STREQ(bare.GetErrorString(E_FAIL), "");
    EXPECT_FALSE(bare.Supports3D());
    EXPECT_EQ(bare.ShowLoading(false), E_FAIL); // clears and presents, both refused
}

TEST_F(RendererTest, HeadlessRendererCountsPresentedFrames)
{
    CHeadlessRenderer renderer;
    EXPECT_EQ(renderer.Present(), E_FAIL); // no display yet
    ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, DefWindowProcA), S_OK);
    ASSERT_EQ(renderer.InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
    EXPECT_EQ(renderer.GetBPP(), 32);
    EXPECT_EQ(renderer.ShowLoading(true), S_OK);
    EXPECT_EQ(renderer.GetPresentCount(), 1);
    EXPECT_EQ(renderer.GetWidth(), 1024);
    EXPECT_EQ(renderer.GetHeight(), 768);
}
} // namespace
