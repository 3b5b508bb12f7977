// The renderer's texture store as the overlay uses it: power-of-two copies, textures under ids,
// image-set textures per scene and dialog, and their release.
#include "OverlayTestUtil.h"

#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/3d/Billboard.h"
#include "engine/gl/GLTextureStore.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <utility>

using namespace overlaytest;

namespace
{
// Reads the size GL holds for level 0, not the size that was asked for. The query works on
// whatever is bound to GL_TEXTURE_2D, so the texture is bound first, through the renderer, and it
// stays bound afterwards.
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
    // The result is the smallest power of two that is below neither the side nor the minimum: 257
    // goes up to 512, while 256 stays as it is. A side of 0 or 1 with minimum 2 gives 2. The
    // largest side accepted here is 16384; one more gives 0, which callers have to treat as no
    // usable size.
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
    // Each side is rounded by itself, so 3 x 300 becomes 4 x 512, and 1 x 1 becomes 2 x 2 because
    // a texture side is at least 2 here. The two 256 rows differ only in compression, which must
    // not change the size.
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
    // Every case gets its own id, 100 to 103, so the earlier textures are still alive for the
    // re-creation and release checks after the loop.
    int id = 100;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        // Both switches have to be set before the texture is made. The second setter takes the
        // negative, hence the inverted flag.
        m_pRenderer->SetFullSizeTextures(c.fullSize);
        m_pRenderer->SetNoTextureCompression(!c.compression);
        auto image = SolidImage(c.width, c.height, MYIMAGE_FORMAT_BGR, RED);
        m_pRenderer->CreateTextureFromImage(image.get(), id);
        uint32_t name = 0;
        ASSERT_TRUE(m_pRenderer->FindTexture(id, name));
        // Creation leaves the new texture bound. This is checked before Level0Size, which binds
        // the name itself and would hide a difference.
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
    // GL may hand out a deleted name again. If it does, first and second are the same number and
    // glIsTexture(first) would rightly be true, so the old name is checked only when the two
    // differ.
    if (second != first)
    {
        EXPECT_FALSE(glIsTexture(first));
    }

    // Release: every texture by id and every display list from the smallest to the largest name.
    const GLuint lists = glGenLists(5);
    // glGenLists returns 0 on failure, otherwise the first of five consecutive names.
    ASSERT_NE(lists, 0u);
    for (GLuint i = 0; i < 5; ++i)
    {
        glNewList(lists + i, GL_COMPILE);
        glEndList();
    }
    // Only the first, second and fifth list are recorded. With names 1 to 5 the map holds 1, 2 and
    // 5, so 3 and 4 can go only if the release deletes the whole range between the smallest and
    // the largest name.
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
    // The 16 x 16 picture placed at (100, 100) covers pixels 100 to 115 both ways, so the pixel
    // read at (108, 108) lies well inside it.
    CDDSprite* sprite = scene.NewSprite2(redSet, 1, 100, 100, 0);
    ASSERT_NE(sprite, nullptr);
    scene.PrepareForRendering();

    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    EXPECT_EQ(ScreenPixel(108, 108), RED);
    // The scene holds two sets but the map has one entry: the blue set has not been drawn yet.
    EXPECT_EQ(m_pRenderer->GetSceneTextureMap().GetCount(), 1);
    uint32_t name = 0;
    // The map is keyed by the set's id as an unsigned number, so id -1 is found under 0xFFFFFFFF.
    ASSERT_TRUE(m_pRenderer->GetSceneTextureMap().Find(0xFFFFFFFFu, name));

    // The same set again: the same texture.
    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    uint32_t again = 0;
    ASSERT_TRUE(m_pRenderer->GetSceneTextureMap().Find(0xFFFFFFFFu, again));
    EXPECT_EQ(again, name);

    // Both sets share the key 0xFFFFFFFF, so a lookup by id alone would go on showing red. The
    // renderer has to notice that the picture is another one; the count below stays 1 because the
    // entry is taken over, not added to.
    sprite->SetImageSet(blueSet);
    ASSERT_EQ(m_pRenderer->Clear(GREY), S_OK);
    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    EXPECT_EQ(ScreenPixel(108, 108), BLUE);
    EXPECT_EQ(m_pRenderer->GetSceneTextureMap().GetCount(), 1);

    // Dialog maps exist only when asked for; the scene's map is the null dialog's. Releasing the
    // dialogs' textures leaves the scene's alone.
    CDDDialog dialog(3);
    // Null means the scene here, but in ReleaseTextures below it means the dialogs: that call
    // drops the map of a dialog it was not given and leaves the scene's map.
    EXPECT_EQ(m_pRenderer->GetDialogTextureMap(nullptr, false), &m_pRenderer->GetSceneTextureMap());
    EXPECT_EQ(m_pRenderer->GetDialogTextureMap(&dialog, false), nullptr);
    CUIntMap* made = m_pRenderer->GetDialogTextureMap(&dialog, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(m_pRenderer->GetDialogTextureMap(&dialog, false), made);
    m_pRenderer->ReleaseTextures(nullptr);
    EXPECT_EQ(m_pRenderer->GetDialogTextureMap(&dialog, false), nullptr);
    // The name was read while the set was still red, so this also relies on the blue picture
    // living under the same GL name.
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
    // Puts an entry into the map by id as well, so that both maps have something to lose when the
    // window is replaced.
    m_pRenderer->CreateTextureFromImage(set->GetImage(), 7);
    EXPECT_EQ(m_pRenderer->GetSceneTextureMap().GetCount(), 1);

    // A new window brings a new context without any of the old textures.
    ASSERT_EQ(m_pRenderer->CreateAppWindow(nullptr, SW_SHOW, TestWndProc), S_OK) << plat::LastError();
    // Texture names belong to their context. A name kept from the old one could match an unrelated
    // texture in the new one, so both maps and the record of the bound texture must start empty.
    EXPECT_TRUE(m_pRenderer->GetSceneTextureMap().IsEmpty());
    EXPECT_TRUE(m_pRenderer->GetTextureMap().IsEmpty());
    EXPECT_EQ(m_pRenderer->GetBoundTexture(), 0u);
    // The new context has none of the earlier state, so the steps of SetUp are repeated in the
    // same order.
    ASSERT_EQ(m_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true), S_OK);
    m_pRenderer->Init3DState();
    ASSERT_EQ(m_pRenderer->Clear(GREY), S_OK);
    // The scene is drawn again unchanged. Its texture can only be rebuilt from the picture the
    // image set still holds.
    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    EXPECT_EQ(ScreenPixel(108, 108), GREEN);
}

// ---- textures the battle scenes make: from files, with border alpha, and per billboard cell ----

namespace
{
// The BGRA pixels of one level of the bound texture.
std::vector<uint8_t> LevelPixels(int level, int& width, int& height)
{
    // Width and height are results for the caller. For a level that does not exist GL reports 0,
    // which gives an empty vector.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    // Four bytes a pixel in the order blue, green, red, alpha: red is at offset 2 and alpha at
    // offset 3.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The process id in the file name keeps test processes running side by side from overwriting each
// other's picture. The caller deletes the file.
std::string SavedPicture(const CMyImage& image, const char* name)
{
    const std::string path = std::string(testing::TempDir()) + "/vellgard_tex_" + std::to_string(getpid()) + name;
    EXPECT_EQ(image.Save(path.c_str()), S_OK);
    return path;
}
} // namespace

TEST_F(OverlayTest, TexturesFromFilesHaveTransparentBordersOnEveryLevel)
{
    // Lossy compression could shift the alpha values, and the checks below want exactly 0 or 255.
    m_pRenderer->SetNoTextureCompression(true);
    // The saved picture is opaque green throughout, so any alpha of 0 found later was put there
    // while the texture was made.
    auto opaque = SolidImage(20, 12, MYIMAGE_FORMAT_BGRA, 0xFF00FF00u);
    const std::string path = SavedPicture(*opaque, "border.bmp");
    for (const bool fullSize : {true, false})
    {
        SCOPED_TRACE(fullSize);
        m_pRenderer->SetFullSizeTextures(fullSize);
        const int id = fullSize ? 500 : 501;
        m_pRenderer->CreateTextureFromFile(path.c_str(), id);
        uint32_t name = 0;
        ASSERT_TRUE(m_pRenderer->FindTexture(id, name));
        m_pRenderer->BindTexture(name);
        int width = 0;
        int height = 0;
        LevelPixels(0, width, height);
        // 20 x 12 becomes 32 x 16; without full-size textures the first level is skipped.
        EXPECT_EQ(width, fullSize ? 32 : 16);
        EXPECT_EQ(height, fullSize ? 16 : 8);
        // Walks the whole mipmap chain down to 1 x 1: six levels from 32 x 16, five from 16 x 8.
        for (int level = 0;; ++level)
        {
            int w = 0;
            int h = 0;
            const std::vector<uint8_t> pixels = LevelPixels(level, w, h);
            // A missing level has width 0. Stopping here also keeps the loop from running on for
            // ever when the chain ends before 1 x 1.
            ASSERT_GT(w, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const uint8_t alpha = pixels[(static_cast<size_t>(y) * w + x) * 4 + 3];
                    // Each level needs its own border. Averaging 2 x 2 blocks of the level above
                    // would give a corner about 64 and an edge about 128 instead of 0. Where a
                    // side is 1 or 2, as in 4 x 2, every pixel is border and the whole level is
                    // transparent.
                    const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                    if (border)
                        ASSERT_EQ(alpha, 0) << "level " << level << " at " << x << "," << y;
                    else
                        ASSERT_EQ(alpha, 255) << "level " << level << " at " << x << "," << y;
                }
            if (w == 1 && h == 1)
                break;
        }
    }
    std::remove(path.c_str());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OverlayTest, MissingTextureFilesGiveABlackStandIn)
{
    m_pRenderer->SetNoTextureCompression(true);
    // The two ways of loading are tried with files that do not exist. Each must still register a
    // texture under its id, so that later lookups succeed.
    m_pRenderer->LoadTexture("images\\bttl\\terrain\\no such picture.bmp", 600, 0, "");
    m_pRenderer->CreateTextureFromFile("images\\bttl\\terrain\\no such decal.bmp", 601);
    for (int id : {600, 601})
    {
        uint32_t name = 0;
        ASSERT_TRUE(m_pRenderer->FindTexture(id, name)) << id;
        m_pRenderer->BindTexture(name);
        int width = 0;
        int height = 0;
        const std::vector<uint8_t> pixels = LevelPixels(0, width, height);
        EXPECT_EQ(width, 32) << id;
        EXPECT_EQ(height, 32) << id;
        // Black inside (the decal's border is transparent black too).
        const size_t centre = (static_cast<size_t>(16) * 32 + 16) * 4;
        // The OR is 0 only if blue, green and red are all 0. The pixel is (16, 16), at byte 2112,
        // and alpha is left out of the check.
        EXPECT_EQ(pixels[centre] | pixels[centre + 1] | pixels[centre + 2], 0) << id;
    }
}

TEST_F(OverlayTest, BillboardCellsBecomeTexturesAndReleaseDeletesExactlyThem)
{
    m_pRenderer->SetNoTextureCompression(true);
    // A 256 x 128 sheet of 4 x 2 cells, each cell its own colour.
    auto sheet = SolidImage(256, 128, MYIMAGE_FORMAT_BGRA, 0);
    // The low byte of a cell's colour is its number plus one, 1 to 8 in red, so a texture cut from
    // the wrong cell shows at once. No cell uses 0, the colour of the blank sheet.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            FillRect(*sheet, c * 64, r * 64, c * 64 + 64, r * 64 + 64, 0xFF000000u | static_cast<uint32_t>(r * 4 + c + 1));
    CBillboard type;
    type.m_nColumns = 4;
    type.m_nRows = 2;
    type.m_nTextureMode = 0;
    type.m_nFirstTextureId = 7000;
    // All eight rectangles are equal, so they give the size of a cell but not its place in the
    // sheet.
    type.m_CellRects.assign(8, CRect(0, 0, 64, 64));
    type.m_CellTexCoords.resize(8);
    // Coordinates are fractions of the sheet, half for a row and a quarter for a column. Row 1,
    // column 2 spans 0.5 to 1.0 down and 0.5 to 0.75 across.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            type.m_CellTexCoords[static_cast<size_t>(r * 4 + c)] = {0.5f * r, 0.5f * (r + 1), 0.25f * (c + 1), 0.25f * c};
    m_pRenderer->CreateBillboardTextures(&type, sheet.get());

    // A texture made by the overlay for a dialog stays when the scene's textures go.
    auto other = SolidImage(4, 4, MYIMAGE_FORMAT_BGR, RED);
    // Id 42 goes into the same map as the cells, and its name joins the list that must be gone
    // after the release.
    m_pRenderer->CreateTextureFromImage(other.get(), 42);
    std::vector<uint32_t> names;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
        {
            uint32_t name = 0;
            // Cells take consecutive ids row by row from the first one: row 1, column 2 is 7006
            // and has red value 7.
            ASSERT_TRUE(m_pRenderer->FindTexture(7000 + r * 4 + c, name));
            names.push_back(name);
            m_pRenderer->BindTexture(name);
            int w = 0;
            int h = 0;
            const std::vector<uint8_t> pixels = LevelPixels(0, w, h);
            EXPECT_EQ(w, 64);
            EXPECT_EQ(pixels[2], r * 4 + c + 1); // red byte of the cell's colour
            // The call rewrites the type's coordinates. Each cell now fills a texture of its own,
            // so they run from 0 to 1 instead of over a part of the sheet.
            const CBillboardTexCoords& t = type.m_CellTexCoords[static_cast<size_t>(r * 4 + c)];
            EXPECT_FLOAT_EQ(t.fLeft, 0.0f);
            EXPECT_FLOAT_EQ(t.fRight, 1.0f);
            EXPECT_FLOAT_EQ(t.fBottom, 1.0f);
        }
    uint32_t otherName = 0;
    ASSERT_TRUE(m_pRenderer->FindTexture(42, otherName));
    names.push_back(otherName);
    // An image set of the scene keeps its texture through the release.
    auto set = std::make_unique<CDDImageSet>(4, 1, 1, 16, 16, false, false,
                                             SolidImage(16, 16, MYIMAGE_FORMAT_BGR, BLUE).release(), nullptr);
    // With a null dialog the texture is kept in the scene's image-set map, not in the map by id,
    // which is why the release below passes it by.
    const uint32_t setName = m_pRenderer->CreateImageSetTexture(set.get(), nullptr, false);
    ASSERT_NE(setName, 0u);

    m_pRenderer->ReleaseSceneTextures(false);
    for (uint32_t name : names)
        EXPECT_FALSE(glIsTexture(name));
    EXPECT_TRUE(glIsTexture(setName));
    EXPECT_EQ(m_pRenderer->GetTextureMap().GetCount(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
