// Frames shown without OpenGL, on the headless back end: the frame depths, frame buffers, lost window
// surfaces and the count of presented frames.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class FramePresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plat::Init(plat::Backend::Headless));
        ASSERT_NE(plat::CreateMainWindow("Vellgard", 1024, 768, false, DefWindowProcA, false), nullptr);
    }
    void TearDown() override { plat::Shutdown(); }
};

TEST_F(FramePresenterTest, DepthsAreAcceptedUnlessRefused)
{
    const struct
    {
        int bits;
        std::vector<int> refused;
        bool accepted;
        int bufferBits; // of a frame buffer made afterwards
    } cases[] = {
        {8, {}, true, 8},      {16, {}, true, 24},  {24, {}, true, 24}, {32, {}, true, 24},
        {24, {24}, false, 24}, {15, {}, false, 24}, {0, {}, false, 24},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bits);
        ASSERT_TRUE(plat::SetFrameDepth(1024, 768, 24));
        plat::ScriptRefusedFrameDepths(c.refused);
        EXPECT_EQ(plat::SetFrameDepth(1024, 768, c.bits), c.accepted);
        EXPECT_EQ(plat::GetFrameDepth(), c.accepted ? c.bits : 24);
        plat::FrameBuffer buffer;
        ASSERT_TRUE(plat::CreateFrameBuffer(buffer, 5, 3));
        EXPECT_EQ(buffer.bits, c.bufferBits);
        EXPECT_EQ(buffer.pitch, 5 * c.bufferBits / 8);
        EXPECT_EQ(buffer.pixels.size(), static_cast<size_t>(buffer.pitch) * 3);
        plat::ScriptRefusedFrameDepths({});
    }
    EXPECT_FALSE(plat::SetFrameDepth(0, 768, 24)); // a frame needs a size
}

TEST_F(FramePresenterTest, FramesAreCountedUntilTheSurfaceIsLostAndAfterItIsRestored)
{
    ASSERT_TRUE(plat::SetFrameDepth(1024, 768, 24));
    plat::FrameBuffer frame;
    ASSERT_TRUE(plat::CreateFrameBuffer(frame, 1024, 768));
    EXPECT_EQ(plat::PresentFrame(frame, nullptr), plat::FrameResult::Ok);
    EXPECT_EQ(plat::GetPresentedFrameCount(), 1);

    plat::ScriptFrameSurfaceLoss();
    EXPECT_TRUE(plat::IsFrameSurfaceLost());
    EXPECT_EQ(plat::PresentFrame(frame, nullptr), plat::FrameResult::SurfaceLost);
    EXPECT_EQ(plat::GetPresentedFrameCount(), 1);
    EXPECT_TRUE(plat::RestoreFrameSurface());
    EXPECT_EQ(plat::PresentFrame(frame, nullptr), plat::FrameResult::Ok);
    EXPECT_EQ(plat::GetPresentedFrameCount(), 2);

    // A frame whose pixels do not fill its rows is refused.
    plat::FrameBuffer bad = frame;
    bad.pixels.resize(bad.pixels.size() - 1);
    EXPECT_EQ(plat::PresentFrame(bad, nullptr), plat::FrameResult::Failed);
    bad = frame;
    bad.pitch = 1023 * 3;
    EXPECT_EQ(plat::PresentFrame(bad, nullptr), plat::FrameResult::Failed);

    // Without a window there is nothing to show frames in.
    plat::ReleaseMainWindow();
    EXPECT_EQ(plat::PresentFrame(frame, nullptr), plat::FrameResult::Failed);
    EXPECT_FALSE(plat::RestoreFrameSurface());
}

} // namespace
