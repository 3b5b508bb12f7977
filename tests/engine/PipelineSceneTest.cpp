// The 2-D pipeline drawing whole scenes and dialogs: the golden static scene on the headless renderer,
// the order of background, render list and dialogs, full-screen dialogs, and the screen blend of the
// scroll scene.
#include "PipelineTestUtil.h"

#include "base/MyImage.h"
#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/HeadlessRenderer.h"
#include "platform/platform.h"

#include "support/Golden.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using pipetest::CTestRenderer;
using pipetest::MakeImage;
using pipetest::Rgb;

// A one-cell opaque set of one colour (raw value: blue in the low byte).
CDDImageSet* SolidSet(int id, int width, int height, uint32_t raw)
{
    return new CDDImageSet(
        id, 1, 1, width, height, false, false,
        MakeImage(width, height, MYIMAGE_FORMAT_BGR, [raw](int, int) { return raw; }).release(), nullptr);
}

// Saves a solid picture and returns its path.
std::string SavePicture(const rt::TempFolder& folder, const char* name, int width, int height,
                        uint32_t raw)
{
    const std::string path = folder / name;
    EXPECT_EQ(
        MakeImage(width, height, MYIMAGE_FORMAT_BGR, [raw](int, int) { return raw; })->Save(path.c_str()),
        S_OK);
    return path;
}

// A dialog with one sprite of a colour at a dialog-relative position.
CDDDialog* SpriteDialog(int x, int y, bool fullScreen, uint32_t raw, int spriteX, int spriteY)
{
    auto* dialog = new CDDDialog(CPt2i(x, y), 99, fullScreen);
    CDDImageSet* set = SolidSet(1, 4, 4, raw);
    dialog->AddImageSet(set);
    dialog->NewSprite2(set, 1, spriteX, spriteY, -1);
    return dialog;
}

class PipelineSceneTest : public ::testing::Test
{
protected:
    void SetUp() override { pipetest::RegisterTestFonts(m_Folder.Path()); }
    rt::TempFolder m_Folder;
};

TEST_F(PipelineSceneTest, GoldenStaticSceneOnTheHeadlessRenderer)
{
    ASSERT_TRUE(plat::Init(plat::Backend::Headless));
    {
        CHeadlessRenderer renderer;
        ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, DefWindowProcA), S_OK);
        ASSERT_EQ(renderer.InitDisplay({24}, pipetest::GOLDEN_WIDTH, pipetest::GOLDEN_HEIGHT, false), S_OK);
        std::unique_ptr<CDDStaticScene> scene = pipetest::MakeGoldenScene(m_Folder.Path());
        ASSERT_EQ(renderer.Render(static_cast<CDDScene*>(scene.get())), S_OK);
        const CMyImage& screen = *renderer.GetScreenImage();
        // No key colour shows anywhere, and the key colour never reached the screen image.
        int keyPixels = 0;
        for (int y = 0; y < screen.GetHeight(); ++y)
            for (int x = 0; x < screen.GetWidth(); ++x)
                keyPixels += Rgb(screen, x, y) == 0xFF00FFu;
        EXPECT_EQ(keyPixels, 0);
        rt::ExpectMatchesGolden(screen, pipetest::GOLDEN_NAME);
        renderer.Shutdown();
    }
    plat::Shutdown();
}

TEST_F(PipelineSceneTest, StaticSceneDrawsBackgroundObjectsAndDialogsInOrder)
{
    CTestRenderer renderer(40, 30);
    const CMyImage& screen = *renderer.GetScreenImage();
    CDDStaticScene scene;
    ASSERT_NE(scene.NewBackground(SavePicture(m_Folder, "bkgnd.bmp", 40, 30, 0x101010).c_str()), nullptr);
    CDDImageSet* set = SolidSet(1, 10, 10, 0x0000FF);
    scene.AddImageSet(set);
    scene.NewSprite2(set, 1, 0, 0, 5);
    CDDImageSet* top = SolidSet(2, 10, 10, 0x00FF00);
    scene.AddImageSet(top);
    scene.NewSprite2(top, 2, 5, 5, 6); // higher z: over sprite 1
    // The dialog goes over everything of the scene; its child over it.
    CDDDialog* dialog = SpriteDialog(8, 8, false, 0xFF0000, 0, 0);
    dialog->SetChild(SpriteDialog(10, 10, false, 0xFFFFFF, 0, 0));
    scene.SetDialog(dialog);
    scene.SetPaletteTest(true);
    scene.PrepareForRendering();

    ASSERT_EQ(renderer.Render(&scene), S_OK);
    EXPECT_EQ(Rgb(screen, 30, 25), 0x101010u); // background
    EXPECT_EQ(Rgb(screen, 2, 2), 0x0000FFu);   // sprite 1
    EXPECT_EQ(Rgb(screen, 6, 6), 0x00FF00u);   // sprite 2 over sprite 1
    EXPECT_EQ(Rgb(screen, 9, 9), 0xFF0000u);   // the dialog's sprite over the scene
    EXPECT_EQ(Rgb(screen, 11, 11), 0xFFFFFFu); // the child dialog over its parent
    EXPECT_EQ(renderer.m_nImageBufferDraws, 1);
    EXPECT_EQ(renderer.m_nPaletteTests, 1);
}

TEST_F(PipelineSceneTest, AFullScreenDialogIsDrawnAlone)
{
    struct Case
    {
        const char* name;
        bool parentFullScreen;
        bool childFullScreen;
        bool parentDrawn;
        bool childDrawn;
    };
    const Case cases[] = {
        {"no full-screen dialog", false, false, true, true},
        {"the first dialog is full screen: it and its child", true, false, true, true},
        {"the child is full screen: it alone", false, true, false, true},
        {"both: the deepest", true, true, false, true},
    };
    for (const Case& c : cases)
    {
        CTestRenderer renderer(40, 30);
        const CMyImage& screen = *renderer.GetScreenImage();
        CDDStaticScene scene;
        CDDImageSet* set = SolidSet(1, 4, 4, 0x0000FF);
        scene.AddImageSet(set);
        scene.NewSprite2(set, 1, 0, 0, 5);
        CDDDialog* dialog = SpriteDialog(10, 0, c.parentFullScreen, 0x00FF00, 0, 0);
        dialog->SetChild(SpriteDialog(20, 0, c.childFullScreen, 0xFF0000, 0, 0));
        scene.SetDialog(dialog);
        scene.PrepareForRendering();
        ASSERT_EQ(renderer.Render(&scene), S_OK) << c.name;
        const bool fullScreen = c.parentFullScreen || c.childFullScreen;
        EXPECT_EQ(Rgb(screen, 1, 1) != 0, !fullScreen) << c.name; // the scene's own sprite
        EXPECT_EQ(Rgb(screen, 11, 1) != 0, c.parentDrawn) << c.name;
        EXPECT_EQ(Rgb(screen, 21, 1) != 0, c.childDrawn) << c.name;
        EXPECT_EQ(renderer.m_nImageBufferDraws, 1) << c.name;
    }
}

TEST_F(PipelineSceneTest, DialogBackgroundAndTextFollowTheDialog)
{
    CTestRenderer renderer(60, 40);
    const CMyImage& screen = *renderer.GetScreenImage();
    CDDDialog dialog(SavePicture(m_Folder, "dlg.bmp", 30, 20, 0x404040).c_str(), CPt2i(50, 30), -1, 3, false);
    ASSERT_EQ(dialog.GetDialogRect(), CRect(50, 30, 80, 50));
    dialog.NewTextBlock(1, pipetest::TESTFONT_ID, u"H", CPt2i(2, 1));
    ASSERT_EQ(renderer.Render(&dialog), S_OK);
    EXPECT_EQ(Rgb(screen, 50, 30), 0x404040u); // the background, cut at the screen's edges
    EXPECT_EQ(Rgb(screen, 59, 39), 0x404040u);
    EXPECT_EQ(Rgb(screen, 49, 30), 0u);
    EXPECT_EQ(Rgb(screen, 52, 31), 0xFFFFFFu); // the text block, relative to the dialog
    EXPECT_EQ(Rgb(screen, 53, 31), 0x404040u);
    EXPECT_EQ(renderer.Render(static_cast<CDDDialog*>(nullptr)), E_POINTER);
}

TEST_F(PipelineSceneTest, ThreeDSceneWithAFullScreenDialogShowsTheDialogHeadless)
{
    ASSERT_TRUE(plat::Init(plat::Backend::Headless));
    {
        CHeadlessRenderer renderer;
        ASSERT_EQ(renderer.CreateAppWindow(nullptr, SW_SHOW, DefWindowProcA), S_OK);
        ASSERT_EQ(renderer.InitDisplay({24}, 64, 48, false), S_OK);
        struct Scene3D : CDDScene
        {
            int GetSceneType() const override { return DDSCENE_3D; }
        } scene;
        EXPECT_EQ(renderer.Render(&scene), S_OK);
        EXPECT_EQ(renderer.Get3DFrameCount(), 1);
        EXPECT_EQ(Rgb(*renderer.GetScreenImage(), 5, 5), 0u);
        // The dialog covers the 3-D frame, which is then not asked for.
        scene.SetDialog(SpriteDialog(4, 4, true, 0x00FF00, 0, 0));
        EXPECT_EQ(renderer.Render(&scene), S_OK);
        EXPECT_EQ(renderer.Get3DFrameCount(), 1);
        EXPECT_EQ(Rgb(*renderer.GetScreenImage(), 5, 5), 0x00FF00u);
        renderer.Shutdown();
    }
    plat::Shutdown();
}

// The world map: a field of 80 x 60 seen through a 40 x 30 screen at zoom 1 (view (20, 15, 60, 45)); a
// world sprite at field (30, 20) shows at screen (10, 5); an overlay sprite sits at screen (30, 20).
TEST_F(PipelineSceneTest, ScrollSceneBlendsBetweenWorldAndOverlays)
{
    struct Case
    {
        const char* name;
        bool overlay;
        float amount;
        uint32_t world; // expected world sprite pixel (0x00RRGGBB)
        uint32_t overlayPixel;
    };
    // The world sprite is mid grey 0x808080; the blend colour is white.
    const Case cases[] = {
        // With an overlay the screen is tinted toward the colour just before it: the overlay stays.
        {"overlay, amount 0.5", true, 0.5f, 0xBFBFBFu, 0x00FF00u},
        {"overlay, amount 0: no blend", true, 0.0f, 0x808080u, 0x00FF00u},
        // Without overlays the screen is darkened by the amount after everything.
        {"no overlay, amount 0.5", false, 0.5f, 0x404040u, 0u},
        {"no overlay, amount 0: left as it is", false, 0.0f, 0x808080u, 0u},
    };
    const std::string field = SavePicture(m_Folder, "field.bmp", 80, 60, 0x000000);
    for (const Case& c : cases)
    {
        CTestRenderer renderer(40, 30);
        const CMyImage& screen = *renderer.GetScreenImage();
        CDDScrollScene scene;
        ASSERT_NE(scene.NewBackground(field.c_str(), CRect(0, 0, 40, 30), 40 * 3, MYIMAGE_FORMAT_BGR),
                  nullptr);
        ASSERT_EQ(scene.GetViewRect(), CRect(20, 15, 60, 45));
        CDDImageSet* grey = SolidSet(1, 4, 4, 0x808080);
        scene.AddImageSet(grey);
        ASSERT_NE(scene.NewWorldSprite2(grey, 1, 30, 20, -1), nullptr);
        if (c.overlay)
        {
            CDDImageSet* green = SolidSet(2, 4, 4, 0x00FF00);
            scene.AddImageSet(green);
            ASSERT_NE(scene.NewOverlaySprite2(green, 2, 30, 20, -1), nullptr);
        }
        scene.SetBlend(0xFFFFFF, c.amount);
        scene.PrepareForRendering();
        ASSERT_EQ(renderer.Render(static_cast<CDDScene*>(&scene)), S_OK) << c.name;
        const uint32_t world = Rgb(screen, 11, 6);
        EXPECT_NEAR(static_cast<double>(world & 0xFF), static_cast<double>(c.world & 0xFF), 2.0) << c.name;
        EXPECT_EQ(Rgb(screen, 31, 21), c.overlayPixel) << c.name;
        EXPECT_EQ(renderer.m_nImageBufferDraws, 1) << c.name;
    }
}

TEST_F(PipelineSceneTest, ScrollSceneScalesWorldObjectsByTheZoom)
{
    CTestRenderer renderer(40, 30);
    const CMyImage& screen = *renderer.GetScreenImage();
    CDDScrollScene scene;
    ASSERT_NE(scene.NewBackground(SavePicture(m_Folder, "field2.bmp", 80, 60, 0x000000).c_str(),
                                  CRect(0, 0, 40, 30), 40 * 3, MYIMAGE_FORMAT_BGR),
              nullptr);
    scene.SetZoom(DDSCROLL_ZOOM_SMALLEST); // 0.5: the whole field in view
    ASSERT_EQ(scene.GetViewRect(), CRect(0, 0, 80, 60));
    CDDImageSet* set = SolidSet(1, 8, 8, 0xFFFFFF);
    scene.AddImageSet(set);
    scene.NewWorldSprite2(set, 1, 40, 20, -1);
    scene.PrepareForRendering();
    ASSERT_EQ(renderer.Render(static_cast<CDDScene*>(&scene)), S_OK);
    // (40, 20) x 0.5 = (20, 10), 4 x 4 pixels.
    EXPECT_EQ(Rgb(screen, 20, 10), 0xFFFFFFu);
    EXPECT_EQ(Rgb(screen, 23, 13), 0xFFFFFFu);
    EXPECT_EQ(Rgb(screen, 24, 13), 0u);
    EXPECT_EQ(Rgb(screen, 23, 14), 0u);
}

} // namespace
