// The 2-D overlay of a 3-D frame: sprites, glyphs, outlines, the minimap and dialogs drawn with OpenGL
// over a cleared frame, read back from the back buffer before it is shown.
#include "OverlayTestUtil.h"

#include "base/Polygon.h"
#include "base/Pt2iList.h"
#include "engine/DDBkgnd.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/TextBlock.h"

#include "support/TempFolder.h"

#include <fstream>
#include <string>

using namespace overlaytest;

namespace
{
constexpr int FONT_ALPHA = 90; // 32-bit picture with alpha
constexpr int FONT_KEYED = 91; // 24-bit picture with a key colour

// Glyph 'A' is 6 x 8 pixels: its top 4 rows are red, its bottom 4 rows are background. The space is
// 4 pixels of background. In the picture the glyph lies at (x + 1, y).
void WriteFont(const rt::TempFolder& folder, int id, bool alpha)
{
    const std::string picture = folder / ("font" + std::to_string(id) + ".bmp");
    const std::string lookup = folder / ("font" + std::to_string(id) + ".luf");
    const uint32_t background = alpha ? 0x00000000u : 0x00FF00FFu; // transparent / magenta key
    const uint32_t ink = alpha ? 0xFF0000FFu : RED;
    auto image = SolidImage(32, 16, alpha ? MYIMAGE_FORMAT_BGRA : MYIMAGE_FORMAT_BGR, background);
    FillRect(*image, 1, 0, 7, 4, ink);
    ASSERT_EQ(image->Save(picture.c_str()), S_OK);
    std::ofstream(lookup) << "glyphs\n65 0 0 6 8 0 0\n32 8 0 4 8 0 0\n";
    g_FontManager.m_ImagePaths.Set(id, picture.c_str());
    g_FontManager.m_LookupPaths.Set(id, lookup.c_str());
}

class FontFolder
{
public:
    FontFolder()
    {
        WriteFont(m_Folder, FONT_ALPHA, true);
        WriteFont(m_Folder, FONT_KEYED, false);
    }
    ~FontFolder() { g_FontManager.m_Fonts.DeleteAll(true); }

private:
    rt::TempFolder m_Folder;
};

// A 64 x 64 sheet of four 32 x 32 cells: red, green / blue, yellow.
CDDImageSet* QuadrantSet(int id, int rows, int columns)
{
    auto image = SolidImage(64, 64, MYIMAGE_FORMAT_BGR, RED);
    FillRect(*image, 32, 0, 64, 32, GREEN);
    FillRect(*image, 0, 32, 32, 64, BLUE);
    FillRect(*image, 32, 32, 64, 64, YELLOW);
    return new CDDImageSet(id, rows, columns, 64 / columns, 64 / rows, false, false, image.release(),
                           nullptr);
}

CTextBlock* NewBlock(int font, const char16_t* text, int x, int y)
{
    auto* block = new CTextBlock();
    block->m_nFont = font;
    block->SetText(text);
    block->m_nX = x;
    block->m_nY = y;
    return block;
}

// Whether a pixel of a pure primary colour has been lightened by the white view triangle.
bool Lightened(uint32_t pixel, uint32_t quadrant)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (((quadrant >> shift) & 0xFF) == 0 && ((pixel >> shift) & 0xFF) < 0x30)
            return false;
    return true;
}

class TestDialog : public CDDDialog
{
public:
    TestDialog(const CPt2i& position, bool fullScreen) : CDDDialog(position, 3, fullScreen) {}
    // A background picture shown over the given size (the renderer fits the picture to it).
    void SetBackground(CMyImage* picture, int width, int height)
    {
        delete m_pBackground;
        m_pBackground = new CDDBkgnd(picture);
        m_rcDialog.right = m_rcDialog.left + width;
        m_rcDialog.bottom = m_rcDialog.top + height;
    }
};
} // namespace

TEST_F(OverlayTest, SpritesAndTextBlocksOverAClearedFrame)
{
    FontFolder fonts;
    PlainScene scene;
    CDDImageSet* sheet = QuadrantSet(7, 2, 2);
    scene.AddImageSet(sheet);
    CDDSprite* cell = scene.NewSprite2(sheet, 1, 100, 200, 10);
    ASSERT_NE(cell, nullptr);
    cell->SetRow(1); // blue
    cell->SetTextBlock(NewBlock(FONT_ALPHA, u"A", 4, 4));

    // 32-bit picture: the left half opaque green, the right half transparent.
    auto picture = SolidImage(32, 32, MYIMAGE_FORMAT_BGRA, 0x00000000u);
    FillRect(*picture, 0, 0, 16, 32, 0xFF00FF00u);
    auto* alphaSet = new CDDImageSet(8, 1, 1, 32, 32, false, true, picture.release(), nullptr);
    scene.AddImageSet(alphaSet);
    ASSERT_NE(scene.NewSprite2(alphaSet, 2, 300, 200, 10), nullptr);
    // A cell outside its set shows nothing.
    CDDSprite* outside = scene.NewSprite2(sheet, 3, 500, 200, 10);
    outside->SetCol(2);

    ASSERT_NE(scene.NewTextBlock(5, FONT_ALPHA, u"AA", CPt2i(400, 300)), nullptr);
    ASSERT_NE(scene.NewTextBlock(6, FONT_KEYED, u"A A", CPt2i(400, 350)), nullptr);
    scene.PrepareForRendering();

    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The blue cell exactly over its rectangle, the cleared frame around it.
    EXPECT_EQ(ScreenPixel(100, 200), BLUE);
    EXPECT_EQ(ScreenPixel(131, 231), BLUE);
    EXPECT_EQ(ScreenPixel(120, 220), BLUE);
    EXPECT_EQ(ScreenPixel(99, 215), GREY);
    EXPECT_EQ(ScreenPixel(132, 215), GREY);
    EXPECT_EQ(ScreenPixel(115, 199), GREY);
    EXPECT_EQ(ScreenPixel(115, 232), GREY);
    // The sprite's text block at (4, 4) relative to the sprite; the glyph's background shows the cell.
    EXPECT_EQ(ScreenPixel(106, 205), RED);
    EXPECT_EQ(ScreenPixel(106, 210), BLUE);
    EXPECT_EQ(cell->GetTextBlock()->m_nX, 4); // moved back after drawing
    EXPECT_EQ(cell->GetTextBlock()->m_nY, 4);

    // Alpha: the transparent half shows the frame.
    EXPECT_EQ(ScreenPixel(305, 210), GREEN);
    EXPECT_EQ(ScreenPixel(325, 210), GREY);
    EXPECT_EQ(ScreenPixel(515, 215), GREY);

    // Two glyphs side by side, 6 pixels apart: red top rows, background below.
    for (int x : {401, 405, 407, 411})
        EXPECT_EQ(ScreenPixel(x, 301), RED) << x;
    EXPECT_EQ(ScreenPixel(402, 306), GREY);
    EXPECT_EQ(ScreenPixel(413, 301), GREY);
    EXPECT_EQ(ScreenPixel(400, 299), GREY);
    // A font without alpha keeps its key colour out of the frame; the space advances 4 pixels.
    EXPECT_EQ(ScreenPixel(402, 351), RED);
    EXPECT_EQ(ScreenPixel(402, 356), GREY);
    EXPECT_EQ(ScreenPixel(407, 351), GREY);
    EXPECT_EQ(ScreenPixel(411, 351), RED);
}

TEST_F(OverlayTest, TheMinimapAndItsViewTriangleTurnWithTheYaw)
{
    struct Case
    {
        float yaw;
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
        bool coneUp; // the view triangle points up the screen (else to the left)
    };
    // Turned counter-clockwise on the screen by the yaw: at 90 degrees the top-left quadrant has
    // moved to the bottom left.
    const Case cases[] = {
        {0.0f, RED, GREEN, BLUE, YELLOW, true},
        {90.0f, GREEN, YELLOW, RED, BLUE, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.yaw);
        ASSERT_EQ(m_pRenderer->Clear(GREY), S_OK);
        SmallBattleScene scene;
        scene.m_Yaw = COrientation::FromDegrees(c.yaw);
        scene.m_rcMiniMap = CRect(600, 100, 664, 164); // centre (632, 132)
        CDDImageSet* map = QuadrantSet(20, 1, 1);
        scene.AddImageSet(map);
        CDDSprite* miniMap = scene.NewSprite2(map, 1, 600, 100, 0x5FFF);
        miniMap->m_dwFlags |= DDRO_OVERLAY | DDRO_MINIMAP;
        CDDSprite* frame = scene.NewSprite2(map, 2, 700, 100, 0x5FFF);
        frame->m_dwFlags |= DDRO_OVERLAY;

        // The view triangle from the centre up the minimap, 40 pixels wide at its far side.
        CPt2iList points;
        points.PushBack(CPt2i(632, 132));
        points.PushBack(CPt2i(652, 102));
        points.PushBack(CPt2i(612, 102));
        CPolygon triangle;
        triangle.Build(points, CPt2i(0, 0));
        scene.m_pView = new CDDPolygon(triangle);
        scene.m_fSelection[0] = 50.0f;
        scene.m_fSelection[1] = 400.0f;
        scene.m_fSelection[2] = 150.0f;
        scene.m_fSelection[3] = 500.0f;
        scene.PrepareForRendering();

        ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        // Quadrant centres away from the view triangle.
        EXPECT_EQ(ScreenPixel(610, 110), c.topLeft);
        EXPECT_EQ(ScreenPixel(655, 110), c.topRight);
        EXPECT_EQ(ScreenPixel(610, 155), c.bottomLeft);
        EXPECT_EQ(ScreenPixel(655, 155), c.bottomRight);
        // A sprite with only the overlay flag is never turned.
        EXPECT_EQ(ScreenPixel(710, 110), RED);
        EXPECT_EQ(ScreenPixel(755, 155), YELLOW);

        // The cone: 14 pixels up from the centre at yaw 0, 14 pixels to the left at yaw 90.
        const uint32_t up = ScreenPixel(635, 118);
        const uint32_t left = ScreenPixel(618, 129);
        EXPECT_EQ(Lightened(up, c.topRight), c.coneUp) << std::hex << up;
        EXPECT_EQ(Lightened(left, c.topLeft), !c.coneUp) << std::hex << left;

        // The selection rectangle in green outline.
        EXPECT_EQ(ScreenPixel(100, 400), GREEN);
        EXPECT_EQ(ScreenPixel(150, 450), GREEN);
        EXPECT_EQ(ScreenPixel(100, 500), GREEN);
        EXPECT_EQ(ScreenPixel(50, 450), GREEN);
        EXPECT_EQ(ScreenPixel(100, 450), GREY);
    }
}

TEST_F(OverlayTest, OutlinesAreDrawnInTheirColours)
{
    PlainScene scene;
    scene.NewLine(1, CPt2i(90, 600), CPt2i(10, 600), RED, -1);
    scene.NewFrameRect(2, CRect(200, 600, 260, 640), BLUE, -1);
    CPt2iList three;
    three.PushBack(CPt2i(400, 600));
    three.PushBack(CPt2i(460, 600));
    three.PushBack(CPt2i(400, 660));
    CPolygon polygon;
    polygon.Build(three, CPt2i(0, 0));
    scene.NewPolygon(3, polygon, YELLOW, -1);
    CPt2iList one;
    one.PushBack(CPt2i(600, 600));
    CPolygon dot;
    dot.Build(one, CPt2i(0, 0));
    scene.NewPolygon(4, dot, WHITE, -1);
    scene.PrepareForRendering();

    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    EXPECT_EQ(ScreenPixel(50, 600), RED);
    EXPECT_EQ(ScreenPixel(50, 601), GREY);
    EXPECT_EQ(ScreenPixel(50, 599), GREY);
    // Frame edges on the rectangle's sides, nothing inside.
    EXPECT_EQ(ScreenPixel(230, 600), BLUE);
    EXPECT_EQ(ScreenPixel(260, 620), BLUE);
    EXPECT_EQ(ScreenPixel(230, 640), BLUE);
    EXPECT_EQ(ScreenPixel(200, 620), BLUE);
    EXPECT_EQ(ScreenPixel(230, 620), GREY);
    // The polygon's edges, the closing one included.
    EXPECT_EQ(ScreenPixel(430, 600), YELLOW);
    EXPECT_EQ(ScreenPixel(400, 630), YELLOW);
    EXPECT_EQ(ScreenPixel(415, 620), GREY);
    // One vertex draws nothing.
    EXPECT_EQ(ScreenPixel(600, 600), GREY);
}

TEST_F(OverlayTest, DialogsOverTheFrame)
{
    PlainScene scene;
    auto* dialog = new TestDialog(CPt2i(300, 300), false);
    auto picture = SolidImage(40, 20, MYIMAGE_FORMAT_BGR, RED);
    FillRect(*picture, 20, 0, 40, 20, GREEN);
    dialog->SetBackground(picture.release(), 100, 50);
    CDDImageSet* sheet = QuadrantSet(1, 2, 2);
    dialog->AddImageSet(sheet);
    CDDSprite* button = dialog->NewSprite2(sheet, 1, 10, 10, -1); // at (310, 310)
    ASSERT_NE(button, nullptr);
    button->SetCol(1); // green... over the red half
    button->SetRow(1); // yellow
    scene.SetDialog(dialog);
    scene.PrepareForRendering();

    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    // The whole picture fitted to the dialog's 100 x 50 rectangle, the sprite over it.
    EXPECT_EQ(ScreenPixel(345, 345), RED);
    EXPECT_EQ(ScreenPixel(390, 325), GREEN);
    EXPECT_EQ(ScreenPixel(299, 325), GREY);
    EXPECT_EQ(ScreenPixel(400, 325), GREY);
    EXPECT_EQ(ScreenPixel(320, 320), YELLOW);

    // The dialog's textures are its own and go with it; drawn again, they are made again.
    const CUIntMap* textures = m_pRenderer->GetDialogTextureMap(dialog, false);
    ASSERT_NE(textures, nullptr);
    uint32_t name = 0;
    ASSERT_TRUE(textures->Find(1u, name));
    EXPECT_TRUE(m_pRenderer->GetSceneTextureMap().IsEmpty());
    const uint32_t background = m_pRenderer->GetDialogBkgndTexture(dialog);
    EXPECT_NE(background, 0u);
    m_pRenderer->ReleaseTextures(dialog);
    EXPECT_EQ(m_pRenderer->GetDialogTextureMap(dialog, false), nullptr);
    EXPECT_EQ(m_pRenderer->GetDialogBkgndTexture(dialog), 0u);
    EXPECT_EQ(m_pRenderer->GetBoundTexture(), 0u);
    EXPECT_FALSE(glIsTexture(background));

    ASSERT_EQ(m_pRenderer->Clear(GREY), S_OK);
    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    EXPECT_EQ(ScreenPixel(345, 345), RED);
    EXPECT_EQ(ScreenPixel(320, 320), YELLOW);

    // A full-screen dialog down the chain is drawn alone (with its own child).
    auto* middle = new TestDialog(CPt2i(0, 0), false);
    auto* full = new TestDialog(CPt2i(0, 0), true);
    auto* top = new TestDialog(CPt2i(0, 0), false);
    CDDImageSet* small = QuadrantSet(2, 2, 2);
    full->AddImageSet(small);
    full->NewSprite2(small, 1, 500, 500, -1); // red
    CDDImageSet* other = QuadrantSet(2, 2, 2);
    top->AddImageSet(other);
    top->NewSprite2(other, 1, 600, 500, -1)->SetCol(1); // green
    full->SetChild(top);
    middle->SetChild(full);
    dialog->SetChild(middle);
    ASSERT_EQ(m_pRenderer->Clear(GREY), S_OK);
    ASSERT_EQ(m_pRenderer->RenderOrthoInnerLoop(&scene), S_OK);
    EXPECT_EQ(ScreenPixel(345, 345), GREY);
    EXPECT_EQ(ScreenPixel(510, 510), RED);
    EXPECT_EQ(ScreenPixel(610, 510), GREEN);
}
