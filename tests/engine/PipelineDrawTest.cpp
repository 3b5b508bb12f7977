// The 2-D pipeline's drawing: blits, sprites (colour key, alpha, opacity, mirroring, scaling, shrink
// data), text blocks (alignment, wrapping, missing fonts), outlines, world objects of a scroll scene,
// screen blends and backgrounds.
#include "PipelineTestUtil.h"

#include "base/MyImage.h"
#include "base/Polygon.h"
#include "base/Pt2iList.h"
#include "engine/DDBkgnd.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderObject.h"
#include "engine/DDSprite.h"
#include "engine/ImageShrinkData.h"
#include "engine/TextBlock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using pipetest::CTestRenderer;
using pipetest::MakeImage;
using pipetest::Rgb;

constexpr uint32_t BACK = 0x000000;    // screen colour before drawing
constexpr uint32_t MAGENTA = 0xFF00FF; // raw BGR value of the key colour in the sheets below

// A one-cell set of the format; the colour key or alpha as asked.
CDDImageSet* MakeSet(int width, int height, int32_t format, bool key, bool alpha,
                     const std::function<uint32_t(int, int)>& pixel)
{
    return new CDDImageSet(1, 1, 1, width, height, key, alpha,
                           MakeImage(width, height, format, pixel).release(), nullptr);
}

// A cell whose pixel (x, y) has blue = x + 1, green = y + 1, red = 0x80: each column recognisable.
uint32_t ColumnPixel(int x, int y)
{
    return static_cast<uint32_t>(x + 1) | (static_cast<uint32_t>(y + 1) << 8) | 0x800000u;
}
// The same value as the screen shows it (0x00RRGGBB).
uint32_t ColumnRgb(int x, int y)
{
    return 0x800000u | (static_cast<uint32_t>(y + 1) << 8) | static_cast<uint32_t>(x + 1);
}

// Leftmost and rightmost lit columns of a screen row (-1 when none).
std::pair<int, int> LitSpan(const CMyImage& screen, int y)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < screen.GetWidth(); ++x)
        if (screen.GetPixelRGB(x, y) != 0)
        {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

int CountLit(const CMyImage& screen)
{
    int n = 0;
    for (int y = 0; y < screen.GetHeight(); ++y)
        for (int x = 0; x < screen.GetWidth(); ++x)
            n += screen.GetPixelRGB(x, y) != 0;
    return n;
}

// ---------------------------------------------------------------------------------------------------
// Blits

TEST(PipelineDrawTest, BltIBufCopiesAndRefusesWhatItCannotDraw)
{
    CTestRenderer renderer(16, 8);
    auto image = MakeImage(4, 4, MYIMAGE_FORMAT_BGR, ColumnPixel);
    const CRect src(1, 1, 3, 3);
    ASSERT_EQ(renderer.BltIBuf(5, 2, image.get(), &src, MYIMAGE_DRAW_COPY, 1.0f), S_OK);
    const CMyImage& screen = *renderer.GetScreenImage();
    EXPECT_EQ(Rgb(screen, 5, 2), ColumnRgb(1, 1));
    EXPECT_EQ(Rgb(screen, 6, 3), ColumnRgb(2, 2));
    EXPECT_EQ(Rgb(screen, 7, 2), BACK);
    EXPECT_EQ(CountLit(screen), 4);

    struct Case
    {
        const char* name;
        int x, y;
        bool image, src;
        CRect rect;
        HRESULT expected;
    };
    const Case cases[] = {
        {"no image", 0, 0, false, true, src, E_POINTER},
        {"no source rectangle", 0, 0, true, false, src, E_INVALIDARG},
        {"past the right edge (callers clip)", 15, 0, true, true, src, E_INVALIDARG},
        {"past the bottom edge", 0, 7, true, true, src, E_INVALIDARG},
        {"left of the screen", -1, 0, true, true, src, E_INVALIDARG},
        {"source outside the image", 0, 0, true, true, CRect(3, 3, 6, 6), E_INVALIDARG},
        {"unknown style", 0, 0, true, true, src, E_NOTIMPL},
        {"empty source draws nothing", 15, 7, true, true, CRect(2, 2, 2, 3), S_OK},
    };
    for (const Case& c : cases)
    {
        const int style = c.expected == E_NOTIMPL ? 2 : MYIMAGE_DRAW_COPY;
        EXPECT_EQ(renderer.BltIBuf(c.x, c.y, c.image ? image.get() : nullptr, c.src ? &c.rect : nullptr,
                                   style, 1.0f),
                  c.expected)
            << c.name;
    }
    EXPECT_EQ(CountLit(screen), 4); // nothing more drawn

    const CRect dest(0, 0, 8, 8);
    EXPECT_EQ(renderer.BltIBuf2(&dest, image.get(), &src, MYIMAGE_DRAW_COPY, 0, 1.0f), S_OK);
    EXPECT_EQ(Rgb(screen, 3, 3), ColumnRgb(1, 1)); // 2 x 2 source pixels enlarged 4 times
    EXPECT_EQ(Rgb(screen, 4, 4), ColumnRgb(2, 2));
    const CRect tooWide(10, 0, 17, 8);
    EXPECT_EQ(renderer.BltIBuf2(&tooWide, image.get(), &src, MYIMAGE_DRAW_COPY, 0, 1.0f), E_INVALIDARG);
    EXPECT_EQ(renderer.BltImageSet(0, 0, nullptr, &src, 1.0f), E_POINTER);
    CDDImageSet set(1, 1, 1, 4, 4, false, false, nullptr, nullptr);
    EXPECT_EQ(renderer.BltImageSet(0, 0, &set, nullptr, 1.0f), E_INVALIDARG);
    EXPECT_EQ(renderer.BltImageSet2(nullptr, &set, nullptr, 0, 1.0f), E_INVALIDARG);

    CRenderer* bare = new CTestRenderer(4, 4);
    bare->ReleaseImageBuffer(); // no screen image
    EXPECT_EQ(bare->BltIBuf(0, 0, image.get(), &src, MYIMAGE_DRAW_COPY, 1.0f), E_FAIL);
    delete bare;
}

// ---------------------------------------------------------------------------------------------------
// Sprites

TEST(PipelineDrawTest, SpritesWithColourKeyAlphaAndOpacity)
{
    CTestRenderer renderer(40, 10);
    // Colour key: the left half of the cell is the key colour.
    std::unique_ptr<CDDImageSet> keyed(MakeSet(4, 4, MYIMAGE_FORMAT_BGR, true, false,
                                               [](int x, int) { return x < 2 ? MAGENTA : 0x0000FFu; }));
    // Alpha: column 0 transparent, column 1 half, columns 2-3 opaque white.
    std::unique_ptr<CDDImageSet> alpha(MakeSet(4, 4, MYIMAGE_FORMAT_BGRA, false, true,
                                               [](int x, int)
                                               {
                                                   const uint32_t a = x == 0 ? 0u : x == 1 ? 128u : 255u;
                                                   return 0x00FFFFFFu | (a << 24);
                                               }));
    std::unique_ptr<CDDImageSet> plain(
        MakeSet(4, 4, MYIMAGE_FORMAT_BGR, false, false, [](int, int) { return 0xC8C8C8u; }));

    CDDSprite keySprite(1, 0, 0, 0, keyed.get());
    CDDSprite alphaSprite(2, 10, 0, 0, alpha.get());
    CDDSprite glass(3, 20, 0, 0, plain.get());
    glass.SetTranslucent(true);
    glass.SetOpacity(0.5f);
    CDDSprite notTranslucent(4, 30, 0, 0, plain.get());
    notTranslucent.SetOpacity(0.5f); // without the translucent flag the opacity is not used

    renderer.Fill(0x404040);
    for (CDDSprite* s : {&keySprite, &alphaSprite, &glass, &notTranslucent})
        EXPECT_EQ(renderer.RenderObject(s), S_OK);
    const CMyImage& screen = *renderer.GetScreenImage();
    EXPECT_EQ(Rgb(screen, 0, 1), 0x404040u); // key colour: the screen shows through
    EXPECT_EQ(Rgb(screen, 2, 1), 0x0000FFu);
    EXPECT_NEAR(screen.GetPixelRGB(10, 1) & 0xFF, 0x40u, 1u); // alpha 0 (the blend divides by 256)
    const uint32_t half = screen.GetPixelRGB(11, 1) & 0xFF;
    EXPECT_GT(half, 0x90u);
    EXPECT_LT(half, 0xB0u);
    EXPECT_GE(screen.GetPixelRGB(12, 1) & 0xFF, 0xFEu); // opaque
    const uint32_t glassValue = screen.GetPixelRGB(21, 1) & 0xFF;
    EXPECT_GT(glassValue, 0x78u); // halfway between 0x40 and 0xC8
    EXPECT_LT(glassValue, 0x8Cu);
    EXPECT_EQ(Rgb(screen, 31, 1), 0xC8C8C8u);
    EXPECT_EQ(Rgb(screen, 5, 1), 0x404040u); // nothing outside the sprites
}

TEST(PipelineDrawTest, MirroredSpriteCutAtTheLeftEdgeLosesItsSourceRightSide)
{
    CTestRenderer renderer(20, 6);
    std::unique_ptr<CDDImageSet> set(MakeSet(8, 4, MYIMAGE_FORMAT_BGR, false, false, ColumnPixel));
    const CMyImage& screen = *renderer.GetScreenImage();

    // Unmirrored for comparison: screen column k shows cell column k + 3.
    CDDSprite sprite(1, -3, 1, 0, set.get());
    ASSERT_EQ(renderer.RenderSprite(&sprite), S_OK);
    EXPECT_EQ(Rgb(screen, 0, 1), ColumnRgb(3, 0));
    EXPECT_EQ(Rgb(screen, 4, 1), ColumnRgb(7, 0));
    EXPECT_EQ(Rgb(screen, 5, 1), BACK);

    // Mirrored: the whole sprite would show column 7 - k at column k; cut by 3 it shows 4 .. 0.
    renderer.Fill(BACK);
    sprite.SetMirrored(true);
    ASSERT_EQ(renderer.RenderSprite(&sprite), S_OK);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Rgb(screen, k, 2), ColumnRgb(4 - k, 1)) << "column " << k;
    EXPECT_EQ(Rgb(screen, 5, 2), BACK);
}

TEST(PipelineDrawTest, ScaledSpritesAndBadCells)
{
    CTestRenderer renderer(20, 12);
    std::unique_ptr<CDDImageSet> set(MakeSet(2, 2, MYIMAGE_FORMAT_BGR, false, false, ColumnPixel));
    const CMyImage& screen = *renderer.GetScreenImage();
    CDDSprite sprite(1, 2, 2, 0, set.get());
    sprite.m_nWidth = 4;
    sprite.m_nHeight = 6;
    ASSERT_EQ(renderer.RenderSprite(&sprite), S_OK);
    EXPECT_EQ(Rgb(screen, 2, 2), ColumnRgb(0, 0));
    EXPECT_EQ(Rgb(screen, 3, 4), ColumnRgb(0, 0));
    EXPECT_EQ(Rgb(screen, 4, 5), ColumnRgb(1, 1));
    EXPECT_EQ(Rgb(screen, 5, 7), ColumnRgb(1, 1));
    EXPECT_EQ(Rgb(screen, 6, 2), BACK);
    EXPECT_EQ(Rgb(screen, 2, 8), BACK);

    // A cell outside the set is refused and draws nothing; so is a sprite without a set.
    renderer.Fill(BACK);
    sprite.SetCol(3);
    EXPECT_EQ(renderer.RenderSprite(&sprite), E_FAIL);
    sprite.SetCol(0);
    sprite.SetImageSet(nullptr);
    EXPECT_EQ(renderer.RenderSprite(&sprite), E_POINTER);
    EXPECT_EQ(CountLit(screen), 0);

    // A sprite wholly off the screen is no failure.
    sprite.SetImageSet(set.get());
    sprite.m_nWidth = 2;
    sprite.m_nHeight = 2;
    sprite.SetPos(40, 2, false);
    EXPECT_EQ(renderer.RenderSprite(&sprite), S_OK);
    EXPECT_EQ(CountLit(screen), 0);
}

TEST(PipelineDrawTest, SpriteThroughShrinkData)
{
    // Cell (0, 0, 64, 64) whose content (10, 20, 40, 60) lies packed at (0, 0, 30, 40).
    auto* shrink = new CImageShrinkData();
    ASSERT_TRUE(shrink->Create(1, 1));
    ASSERT_TRUE(shrink->SetCell(0, 0, CRect(0, 0, 64, 64), CRect(10, 20, 40, 60), CRect(0, 0, 30, 40)));
    auto packed = MakeImage(30, 40, MYIMAGE_FORMAT_BGR, [](int, int) { return 0x00FF00u; });
    CDDImageSet set(1, 1, 1, 64, 64, false, false, packed.release(), shrink);
    CTestRenderer renderer(80, 80);
    const CMyImage& screen = *renderer.GetScreenImage();

    CDDSprite sprite(1, 5, 5, 0, &set);
    ASSERT_EQ(renderer.RenderSprite(&sprite), S_OK);
    EXPECT_EQ(LitSpan(screen, 25), std::make_pair(15, 44));
    EXPECT_EQ(LitSpan(screen, 24), std::make_pair(-1, -1));
    EXPECT_EQ(LitSpan(screen, 64), std::make_pair(15, 44));
    EXPECT_EQ(LitSpan(screen, 65), std::make_pair(-1, -1));

    // Scaled to 32 x 32 at (0, 0): margins left 10/64, right 24/64, top 20/64, bottom 4/64.
    renderer.Fill(BACK);
    sprite.SetPos(0, 0, false);
    sprite.m_nWidth = 32;
    sprite.m_nHeight = 32;
    ASSERT_EQ(renderer.RenderSprite(&sprite), S_OK);
    EXPECT_EQ(LitSpan(screen, 15), std::make_pair(5, 19));
    EXPECT_EQ(LitSpan(screen, 9), std::make_pair(-1, -1));
    EXPECT_EQ(LitSpan(screen, 10), std::make_pair(5, 19));
    EXPECT_EQ(LitSpan(screen, 30), std::make_pair(-1, -1));
}

// ---------------------------------------------------------------------------------------------------
// Text

class PipelineTextTest : public ::testing::Test
{
protected:
    void SetUp() override { pipetest::RegisterTestFonts(m_Folder.Path()); }

    static CTextBlock Block(int font, const char* text, int x, int y, int width, int alignment)
    {
        CTextBlock block;
        block.m_nFont = font;
        block.SetTextAnsi(text);
        block.m_nX = x;
        block.m_nY = y;
        block.m_nWidth = width;
        block.m_nAlignment = alignment;
        return block;
    }

    rt::TempFolder m_Folder;
};

// "H" lights columns 0 and 4 of its glyph on every row but the middle one; advance 6, space 4.
TEST_F(PipelineTextTest, AlignmentsPlaceEachLine)
{
    struct Case
    {
        const char* name;
        const char* text;
        int x, width, alignment;
        std::vector<std::pair<int, int>> spans; // lit span of row 0 of each line
    };
    const Case cases[] = {
        {"left", "HH", 10, 40, TEXTBLOCK_ALIGN_LEFT, {{10, 20}}},
        {"centred", "HH", 10, 40, TEXTBLOCK_ALIGN_CENTRE, {{24, 34}}}, // 10 + (40 - 12) / 2
        {"right", "HH", 10, 40, TEXTBLOCK_ALIGN_RIGHT, {{38, 48}}},    // 10 + 40 - 12
        {"centred, odd room rounds toward zero", "HH", 10, 41, TEXTBLOCK_ALIGN_CENTRE, {{24, 34}}},
        {"centred line wider than the block starts left of it",
         "HHHH",
         30,
         4,
         TEXTBLOCK_ALIGN_CENTRE,
         {{20, 42}}},
        {"right-aligned line wider than the block", "HHHH", 30, 4, TEXTBLOCK_ALIGN_RIGHT, {{10, 32}}},
        {"wrapped at the space, left", "HH HHH", 10, 20, TEXTBLOCK_ALIGN_LEFT, {{10, 20}, {10, 26}}},
        {"wrapped, centred", "HH HHH", 10, 20, TEXTBLOCK_ALIGN_CENTRE, {{14, 24}, {11, 27}}},
        {"wrapped, right", "HH HHH", 10, 20, TEXTBLOCK_ALIGN_RIGHT, {{18, 28}, {12, 28}}},
        {"line feeds break lines, right", "H\nHH", 10, 20, TEXTBLOCK_ALIGN_RIGHT, {{24, 28}, {18, 28}}},
        {"width 0: no wrapping, centred on x", "HH HH", 40, 0, TEXTBLOCK_ALIGN_CENTRE, {{26, 52}}},
        {"unknown alignment draws nothing", "HH", 10, 40, 3, {{-1, -1}}},
    };
    for (const Case& c : cases)
    {
        CTestRenderer renderer(80, 30);
        CTextBlock block = Block(pipetest::TESTFONT_ID, c.text, c.x, 2, c.width, c.alignment);
        EXPECT_EQ(renderer.DrawTextBlock(&block), S_OK) << c.name;
        for (size_t line = 0; line < c.spans.size(); ++line)
            EXPECT_EQ(
                LitSpan(*renderer.GetScreenImage(), 2 + pipetest::TESTFONT_LINE * static_cast<int>(line)),
                c.spans[line])
                << c.name << ", line " << line;
        if (c.alignment == 3)
        {
            EXPECT_EQ(CountLit(*renderer.GetScreenImage()), 0) << c.name;
        }
    }
}

TEST_F(PipelineTextTest, GlyphsAreDrawnWithTheKeyOrAlphaOfTheirFont)
{
    for (int font : {pipetest::TESTFONT_ID, pipetest::TESTFONT_ALPHA_ID})
    {
        CTestRenderer renderer(20, 10);
        renderer.Fill(0x202020);
        CTextBlock block = Block(font, "H", 2, 1, 0, TEXTBLOCK_ALIGN_LEFT);
        ASSERT_EQ(renderer.DrawTextBlock(&block), S_OK);
        const CMyImage& screen = *renderer.GetScreenImage();
        EXPECT_GE(screen.GetPixelRGB(2, 1) & 0xFF, 0xFEu) << font; // glyph pixel
        // The background of the glyph cell and the glyph's blank column (an alpha blend of 0 divides by
        // 256 and may take one step off).
        EXPECT_NEAR(screen.GetPixelRGB(3, 1) & 0xFF, 0x20u, 1u) << font;
        EXPECT_NEAR(screen.GetPixelRGB(7, 1) & 0xFF, 0x20u, 1u) << font;
    }
}

TEST_F(PipelineTextTest, GlyphsCutAtTheLeftEdgeKeepTheirAdvance)
{
    CTestRenderer renderer(30, 10);
    CTextBlock block = Block(pipetest::TESTFONT_ID, "HH", -3, 1, 0, TEXTBLOCK_ALIGN_LEFT);
    ASSERT_EQ(renderer.DrawTextBlock(&block), S_OK);
    // The first H is cut to its column 4 at x 1; the second starts at 3.
    EXPECT_EQ(LitSpan(*renderer.GetScreenImage(), 1), std::make_pair(1, 7));
    EXPECT_EQ(Rgb(*renderer.GetScreenImage(), 0, 1), BACK);
    EXPECT_NE(Rgb(*renderer.GetScreenImage(), 3, 1), BACK);
}

TEST_F(PipelineTextTest, BlocksWithoutAUsableFontAreSkipped)
{
    for (int font : {pipetest::TESTFONT_MISSING_ID, -1, 987654})
    {
        CTestRenderer renderer(40, 10);
        CTextBlock block = Block(font, "HH", 2, 1, 0, TEXTBLOCK_ALIGN_LEFT);
        EXPECT_EQ(renderer.DrawTextBlock(&block), S_OK) << font;
        EXPECT_EQ(CountLit(*renderer.GetScreenImage()), 0) << font;
    }
    CTestRenderer renderer(40, 10);
    EXPECT_EQ(renderer.DrawTextBlock(nullptr), E_POINTER);
    CTextBlock empty = Block(pipetest::TESTFONT_ID, "", 2, 1, 0, TEXTBLOCK_ALIGN_CENTRE);
    empty.SetText(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(renderer.DrawTextBlock(&empty), S_OK);
    EXPECT_EQ(CountLit(*renderer.GetScreenImage()), 0);
}

TEST_F(PipelineTextTest, ASpriteCarriesItsTextBlockRelativeToItself)
{
    CTestRenderer renderer(60, 20);
    std::unique_ptr<CDDImageSet> set(
        MakeSet(30, 12, MYIMAGE_FORMAT_BGR, false, false, [](int, int) { return 0x000080u; }));
    CDDSprite sprite(1, 20, 4, 0, set.get());
    auto* block = new CTextBlock(Block(pipetest::TESTFONT_ID, "H", 3, 2, 0, TEXTBLOCK_ALIGN_LEFT));
    sprite.SetTextBlock(block);
    ASSERT_EQ(renderer.RenderObject(&sprite), S_OK);
    const CMyImage& screen = *renderer.GetScreenImage();
    EXPECT_EQ(Rgb(screen, 23, 6), 0xFFFFFFu); // glyph at sprite (20, 4) + block (3, 2)
    EXPECT_EQ(Rgb(screen, 24, 6), 0x000080u); // the sprite between the glyph's strokes
    EXPECT_EQ(block->m_nX, 3);                // the block's position is restored
    EXPECT_EQ(block->m_nY, 2);
}

// ---------------------------------------------------------------------------------------------------
// Outlines

TEST(PipelineDrawTest, FramesPolygonsAndLines)
{
    CTestRenderer renderer(40, 30);
    const CMyImage& screen = *renderer.GetScreenImage();

    CDDFrameRect frame(CRect(2, 3, 10, 8));
    frame.m_dwColor = 0x0000FF; // red
    ASSERT_EQ(renderer.RenderObject(&frame), S_OK);
    for (auto [x, y] : {std::pair{2, 3}, std::pair{10, 3}, std::pair{10, 8}, std::pair{2, 8}, std::pair{6, 3},
                        std::pair{10, 5}, std::pair{6, 8}, std::pair{2, 5}})
        EXPECT_EQ(Rgb(screen, x, y), 0xFF0000u) << x << "," << y;
    EXPECT_EQ(Rgb(screen, 6, 5), BACK);
    EXPECT_EQ(CountLit(screen), 2 * 9 + 2 * 4);

    renderer.Fill(BACK);
    CPolygon shape;
    CPt2iList points;
    points.PushBack(CPt2i(20, 20)); // list points are absolute; the polygon keeps offsets from its position
    shape.Build(points, CPt2i(20, 20));
    CDDPolygon single(shape);
    ASSERT_EQ(renderer.RenderObject(&single), S_OK);
    EXPECT_EQ(CountLit(screen), 0); // fewer than two vertices

    points.PushBack(CPt2i(30, 20));
    points.PushBack(CPt2i(20, 25));
    shape.Build(points, CPt2i(20, 20));
    CDDPolygon triangle(shape);
    triangle.m_dwColor = 0x00FF00;
    ASSERT_EQ(renderer.RenderObject(&triangle), S_OK);
    EXPECT_EQ(Rgb(screen, 25, 20), 0x00FF00u); // first edge
    EXPECT_EQ(Rgb(screen, 20, 23), 0x00FF00u); // closing edge back to the first vertex
    EXPECT_EQ(Rgb(screen, 30, 20), 0x00FF00u);

    // A line with a wild end point draws only its visible part, quickly.
    renderer.Fill(BACK);
    CDDLine line;
    line.m_ptA = CPt2i(0, 10);
    line.m_ptB = CPt2i(2000000000, 10);
    line.m_dwColor = 0xFFFFFF;
    ASSERT_EQ(renderer.RenderObject(&line), S_OK);
    EXPECT_EQ(LitSpan(screen, 10), std::make_pair(0, 39));
    EXPECT_EQ(CountLit(screen), 40);
}

// ---------------------------------------------------------------------------------------------------
// World objects of a scroll scene

TEST(PipelineDrawTest, WorldObjectsAreDrawnRelativeToTheViewAndZoomed)
{
    CTestRenderer renderer(60, 40);
    const CMyImage& screen = *renderer.GetScreenImage();
    const CRect view(100, 50, 130, 70);
    std::unique_ptr<CDDImageSet> set(MakeSet(4, 2, MYIMAGE_FORMAT_BGR, false, false, ColumnPixel));

    CDDSprite world(1, 110, 60, 0, set.get());
    world.m_dwFlags |= DDRO_WORLD;
    ASSERT_EQ(renderer.RenderObjectZoomed(&world, view, 2.0), S_OK);
    EXPECT_EQ(LitSpan(screen, 20), std::make_pair(20, 27)); // (10, 10) from the view, twice as large
    EXPECT_EQ(Rgb(screen, 27, 23), ColumnRgb(3, 1));
    EXPECT_EQ(LitSpan(screen, 24), std::make_pair(-1, -1));

    // A sub-rectangle limits the part drawn: columns 1-2 of the cell.
    renderer.Fill(BACK);
    world.m_rcSub = CRect(1, 0, 3, 2);
    ASSERT_EQ(renderer.RenderObjectZoomed(&world, view, 2.0), S_OK);
    EXPECT_EQ(LitSpan(screen, 20), std::make_pair(22, 25));
    EXPECT_EQ(Rgb(screen, 22, 20), ColumnRgb(1, 0));
    world.m_rcSub = CRect();

    // Hidden objects are skipped; screen-fixed ones are drawn as they are.
    renderer.Fill(BACK);
    world.m_dwFlags |= DDRO_HIDDEN;
    EXPECT_EQ(renderer.RenderObjectZoomed(&world, view, 2.0), S_OK);
    EXPECT_EQ(CountLit(screen), 0);
    CDDSprite overlay(2, 1, 1, 0, set.get());
    overlay.m_dwFlags |= DDRO_OVERLAY;
    EXPECT_EQ(renderer.RenderObjectZoomed(&overlay, view, 2.0), S_OK);
    EXPECT_EQ(LitSpan(screen, 1), std::make_pair(1, 4));

    // World lines and frames: (point - view corner) x zoom, truncated.
    renderer.Fill(BACK);
    CDDLine line;
    line.m_dwFlags |= DDRO_WORLD;
    line.m_ptA = CPt2i(101, 53);
    line.m_ptB = CPt2i(121, 53);
    line.m_dwColor = 0xFFFFFF;
    EXPECT_EQ(renderer.RenderObjectZoomed(&line, view, 0.5), S_OK);
    EXPECT_EQ(LitSpan(screen, 1), std::make_pair(0, 10));
    renderer.Fill(BACK);
    CDDFrameRect frame(CRect(120, 70, 104, 58)); // reversed: normalised first
    frame.m_dwFlags |= DDRO_WORLD;
    frame.m_dwColor = 0xFFFFFF;
    EXPECT_EQ(renderer.RenderObjectZoomed(&frame, view, 1.5), S_OK);
    EXPECT_EQ(LitSpan(screen, 12), std::make_pair(6, 30)); // left 6, top 12, right 6 + 24, bottom 12 + 18
    EXPECT_EQ(LitSpan(screen, 30), std::make_pair(6, 30));
    EXPECT_EQ(frame.m_Rect, CRect(120, 70, 104, 58)); // unchanged

    // World texts and polygons are not drawn.
    CTextBlock text;
    text.m_dwFlags |= DDRO_WORLD;
    EXPECT_EQ(renderer.RenderObjectZoomed(&text, view, 1.0), E_NOTIMPL);
    CPolygon shape;
    CPt2iList points;
    points.PushBack(CPt2i(0, 0));
    points.PushBack(CPt2i(5, 5));
    shape.Build(points, CPt2i(110, 60));
    CDDPolygon polygon(shape);
    polygon.m_dwFlags |= DDRO_WORLD;
    EXPECT_EQ(renderer.RenderObjectZoomed(&polygon, view, 1.0), E_NOTIMPL);
}

// ---------------------------------------------------------------------------------------------------
// Screen blends and backgrounds

TEST(PipelineDrawTest, BlendScreenTintsAndRemembers)
{
    CTestRenderer renderer(8, 8);
    renderer.Fill(0x000000);
    const CRect part(0, 0, 4, 8);
    ASSERT_EQ(renderer.BlendScreen(0xFFFFFF, 0.5f, &part), S_OK);
    const CMyImage& screen = *renderer.GetScreenImage();
    const uint32_t tinted = screen.GetPixelRGB(1, 1) & 0xFF;
    EXPECT_GT(tinted, 0x70u);
    EXPECT_LT(tinted, 0x90u);
    EXPECT_EQ(Rgb(screen, 5, 1), 0u);
    EXPECT_EQ(renderer.GetLastBlendColour(), 0xFFFFFFu);
    EXPECT_EQ(renderer.GetLastBlendAmount(), 0.5f);
    ASSERT_EQ(renderer.BlendScreen(0xFFFFFF, 0.5f, nullptr), S_OK); // null: the whole screen
    EXPECT_NE(Rgb(screen, 5, 1), 0u);
}

TEST(PipelineDrawTest, BlendScreenOnAPaletteScreenSkipsInvisibleChanges)
{
    CTestRenderer renderer(8, 8, MYIMAGE_FORMAT_PAL8);
    ASSERT_TRUE(renderer.IsPaletteMode());
    struct Step
    {
        uint32_t colour;
        float amount;
        bool rebuilt;
    };
    // The last blend starts as (0, 0.0).
    const Step steps[] = {
        {0x000000, 0.02f, false},                           // within 0.025
        {0x000000, 0.03f, true},   {0x020203, 0.03f, true}, // distance 4 + 4 + 9 = 17
        {0x030303, 0.031f, false},                          // distance 1 + 1 + 0 from the last rebuilt one
        {0x030303, 0.06f, true},
    };
    int rebuilds = 0;
    for (const Step& s : steps)
    {
        EXPECT_EQ(renderer.BlendScreen(s.colour, s.amount, nullptr), S_OK);
        rebuilds += s.rebuilt;
        EXPECT_EQ(renderer.m_nPaletteBlends, rebuilds) << std::hex << s.colour << " " << s.amount;
    }
    EXPECT_EQ(renderer.m_dwPaletteColour, 0x030303u);
}

TEST(PipelineDrawTest, BackgroundsWithAndWithoutViewBuffer)
{
    CTestRenderer renderer(20, 10);
    const CMyImage& screen = *renderer.GetScreenImage();
    // Larger than the screen: cut at its edges.
    CDDBkgnd big(MakeImage(30, 15, MYIMAGE_FORMAT_BGR, ColumnPixel).release());
    ASSERT_EQ(renderer.Render(&big), S_OK);
    EXPECT_EQ(Rgb(screen, 0, 0), ColumnRgb(0, 0));
    EXPECT_EQ(Rgb(screen, 19, 9), ColumnRgb(19, 9));

    // With a view buffer: the buffer is stretched into its destination rectangle.
    renderer.Fill(BACK);
    CDDBkgnd scrolled(MakeImage(30, 15, MYIMAGE_FORMAT_BGR, ColumnPixel).release());
    ASSERT_EQ(scrolled.InitBuffer(CRect(2, 2, 12, 7), 10 * 3, MYIMAGE_FORMAT_BGR), S_OK);
    ASSERT_EQ(scrolled.UpdateBuffer(CRect(5, 5, 15, 10)), S_OK);
    ASSERT_EQ(renderer.Render(&scrolled), S_OK);
    EXPECT_EQ(Rgb(screen, 2, 2), ColumnRgb(5, 5));
    EXPECT_EQ(Rgb(screen, 11, 6), ColumnRgb(14, 9));
    EXPECT_EQ(Rgb(screen, 12, 6), BACK);

    CDDBkgnd empty(nullptr);
    EXPECT_EQ(renderer.Render(&empty), S_OK);
    EXPECT_EQ(renderer.Render(static_cast<CDDBkgnd*>(nullptr)), E_POINTER);
}

} // namespace
