// The golden static scene drawn by the OpenGL renderer: the 2-D pipeline fills the screen image, the
// renderer transfers it onto the window, and what the window's back buffer holds equals the golden
// picture pixel for pixel.
#include "engine/PipelineTestUtil.h"

#include "base/MyImage.h"
#include "engine/gl/GLRenderer.h"
#include "gl/GLWindowTestUtil.h"
#include "platform/platform.h"

#include "support/Golden.h"
#include "support/TempFolder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
using PipelineGLTest = gltest::WindowedPlatformTest;
using gltest::TestWndProc;

TEST_F(PipelineGLTest, GoldenStaticSceneReadsBackFromTheWindow)
{
    rt::TempFolder folder;
    pipetest::RegisterTestFonts(folder.Path());
    const int width = pipetest::GOLDEN_WIDTH;
    const int height = pipetest::GOLDEN_HEIGHT;
    {
        CGLRenderer renderer;
        ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
        ASSERT_EQ(renderer.InitDisplay({24, 32, 16}, width, height, false), S_OK);
        int drawableWidth = 0;
        int drawableHeight = 0;
        plat::GetDrawableSize(&drawableWidth, &drawableHeight);
        ASSERT_EQ(drawableWidth, width);
        ASSERT_EQ(drawableHeight, height);

        std::unique_ptr<CDDStaticScene> scene = pipetest::MakeGoldenScene(folder.Path());
        ASSERT_EQ(renderer.Render(static_cast<CDDScene*>(scene.get())), S_OK);
        ASSERT_TRUE(renderer.Is2DMode());
        rt::ExpectMatchesGolden(*renderer.GetScreenImage(), pipetest::GOLDEN_NAME);

        // What Present shows: the screen image transferred into the back buffer.
        ASSERT_EQ(renderer.UploadScreenImage(), S_OK);
        const std::vector<uint8_t> rgb = gltest::ReadDrawableRGB(GL_BACK, width, height);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        CMyImage shown;
        ASSERT_EQ(shown.Create(height, width, width * 3, MYIMAGE_FORMAT_BGR), S_OK);
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* src =
                rgb.data() + static_cast<size_t>(height - 1 - y) * width * 3; // bottom row first
            uint8_t* dest = shown.GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x)
            {
                dest[x * 3] = src[x * 3 + 2];
                dest[x * 3 + 1] = src[x * 3 + 1];
                dest[x * 3 + 2] = src[x * 3];
            }
        }
        rt::ExpectMatchesGolden(shown, pipetest::GOLDEN_NAME);
        EXPECT_EQ(renderer.Present(), S_OK);
        renderer.Shutdown();
    }
}

} // namespace
