// The renderer's texture store as the overlay uses it: power-of-two copies, textures under ids,
// image-set textures per scene and dialog, and their release.
#include "OverlayTestUtil.h"

#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/gl/GLTextureStore.h"

#include <utility>

using namespace overlaytest;

namespace
{
std::pair<int, int> Level0Size(CGLRenderer& renderer, uint32_t name)
{
    renderer.BindTexture(name);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    return {width, height};
}
} // namespace

TEST(OverlayTextureSizeTest, PowerOfTwoSides)
{
    const struct
    {
        int side, minimum, expected;
    } cases[] = {{3, 2, 4},     {300, 2, 512}, {1, 2, 2}, {2, 2, 2},         {1, 1, 1},
                 {256, 2, 256}, {257, 1, 512}, {0, 2, 2}, {16384, 2, 16384}, {16385, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GLTEX_PowerOfTwo(c.side, c.minimum), c.expected) << c.side << " " << c.minimum;
}

TEST_F(OverlayTest, TexturesFromImagesHavePowerOfTwoSides)
{
    const struct
    {
        int width, height;
        bool fullSize, compression;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {3, 300, true, true, 4, 512},
        {1, 1, true, false, 2, 2},
        {256, 256, false, true, 128, 128}, // half size without full-size textures
        {256, 256, false, false, 128, 128},
    };
    int id = 100;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        m_pRenderer->SetFullSizeTextures(c.fullSize);
        m_pRenderer->SetNoTextureCompression(!c.compression);
        auto image = SolidImage(c.width, c.height, MYIMAGE_FORMAT_BGR, RED);
        m_pRenderer->CreateTextureFromImage(image.get(), id);
        uint32_t name = 0;
        ASSERT_TRUE(m_pRenderer->FindTexture(id, name));
        EXPECT_EQ(m_pRenderer->GetBoundTexture(), name);
        EXPECT_EQ(Level0Size(*m_pRenderer, name), std::make_pair(c.expectedWidth, c.expectedHeight));
        ++id;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // An id made again names the new texture; the old one is deleted.
    uint32_t first = 0;
    ASSERT_TRUE(m_pRenderer->FindTexture(100, first));
    auto keyed = SolidImage(8, 8, MYIMAGE_FORMAT_BGR, BLUE);
    keyed->SetColorKey(0);
    m_pRenderer->CreateTextureFromImage(keyed.get(), 100);
    uint32_t second = 0;
    ASSERT_TRUE(m_pRenderer->FindTexture(100, second));
    EXPECT_TRUE(glIsTexture(second));
    if (second != first)
    {
        EXPECT_FALSE(glIsTexture(first));
    }

    // Release: every texture by id and every display list from the smallest to the largest name.
    const GLuint lists = glGenLists(5);
    ASSERT_NE(lists, 0u);
    for (GLuint i = 0; i < 5; ++i)
    {
        glNewList(lists + i, GL_COMPILE);
        glEndList();
    }
    m_pRenderer->GetDisplayListMap().Set(1, static_cast<int32_t>(lists));
    m_pRenderer->GetDisplayListMap().Set(2, static_cast<int32_t>(lists + 1));
    m_pRenderer->GetDisplayListMap().Set(3, static_cast<int32_t>(lists + 4));
    m_pRenderer->ReleaseSceneTextures(false);
    EXPECT_TRUE(m_pRenderer->GetTextureMap().IsEmpty());
    EXPECT_TRUE(m_pRenderer->GetDisplayListMap().IsEmpty());
    EXPECT_FALSE(glIsTexture(second));
    for (GLuint i = 0; i < 5; ++i)
        EXPECT_FALSE(glIsList(lists + i)) << i;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OverlayTest, ImageSetTexturesAreMadeOncePerSetAndFollowANewPicture)
{
    PlainScene scene;
    // Two sets under one id (as every tooltip box has): each shows its own picture.
    auto* redSet = new CDDImageSet(-1, 1, 1, 16, 16, false, false,
                                   SolidImage(16, 16, MYIMAGE_FORMAT_BGR, RED).release(), nullptr);
    auto* blueSet = new CDDImageSet(-1, 1, 1, 16, 16, false, false,
                                    SolidImage(16, 16, MYIMAGE_FORMAT_BGR, BLUE).release(), nullptr);
    scene.AddImageSet(redSet);
    scene.AddImageSet(blueSet);
    CDDSprite* sprite = scene.NewSprite2(redSet, 1, 100, 100, 0);
    ASSERT_NE(sprite, nullptr);
    scene.PrepareForRendering();

    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    EXPECT_EQ(ScreenPixel(108, 108), RED);
    EXPECT_EQ(m_pRenderer->GetSceneTextureMap().GetCount(), 1);
    uint32_t name = 0;
    ASSERT_TRUE(m_pRenderer->GetSceneTextureMap().Find(0xFFFFFFFFu, name));

    // The same set again: the same texture.
    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    uint32_t again = 0;
    ASSERT_TRUE(m_pRenderer->GetSceneTextureMap().Find(0xFFFFFFFFu, again));
    EXPECT_EQ(again, name);

    sprite->SetImageSet(blueSet);
    ASSERT_EQ(m_pRenderer->Clear(GREY), S_OK);
    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    EXPECT_EQ(ScreenPixel(108, 108), BLUE);
    EXPECT_EQ(m_pRenderer->GetSceneTextureMap().GetCount(), 1);

    // Dialog maps exist only when asked for; the scene's map is the null dialog's. Releasing the
    // dialogs' textures leaves the scene's alone.
    CDDDialog dialog(3);
    EXPECT_EQ(m_pRenderer->GetDialogTextureMap(nullptr, false), &m_pRenderer->GetSceneTextureMap());
    EXPECT_EQ(m_pRenderer->GetDialogTextureMap(&dialog, false), nullptr);
    CUIntMap* made = m_pRenderer->GetDialogTextureMap(&dialog, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(m_pRenderer->GetDialogTextureMap(&dialog, false), made);
    m_pRenderer->ReleaseTextures(nullptr);
    EXPECT_EQ(m_pRenderer->GetDialogTextureMap(&dialog, false), nullptr);
    EXPECT_TRUE(glIsTexture(name));
    m_pRenderer->ReleaseTextures(&dialog); // a dialog that drew nothing: nothing changes
    EXPECT_EQ(m_pRenderer->GetSceneTextureMap().GetCount(), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OverlayTest, TextureNamesGoWithTheWindowThatHeldThem)
{
    PlainScene scene;
    auto* set = new CDDImageSet(4, 1, 1, 16, 16, false, false,
                                SolidImage(16, 16, MYIMAGE_FORMAT_BGR, GREEN).release(), nullptr);
    scene.AddImageSet(set);
    scene.NewSprite2(set, 1, 100, 100, 0);
    scene.PrepareForRendering();
    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    m_pRenderer->CreateTextureFromImage(set->GetImage(), 7);
    EXPECT_EQ(m_pRenderer->GetSceneTextureMap().GetCount(), 1);

    // A new window brings a new context without any of the old textures.
    ASSERT_EQ(m_pRenderer->CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
    EXPECT_TRUE(m_pRenderer->GetSceneTextureMap().IsEmpty());
    EXPECT_TRUE(m_pRenderer->GetTextureMap().IsEmpty());
    EXPECT_EQ(m_pRenderer->GetBoundTexture(), 0u);
    ASSERT_EQ(m_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
    m_pRenderer->Init3DState();
    ASSERT_EQ(m_pRenderer->Clear(GREY), S_OK);
    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    EXPECT_EQ(ScreenPixel(108, 108), GREEN);
}
