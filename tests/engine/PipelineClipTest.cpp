// The 2-D pipeline's clipping of unscaled and scaled blits against the screen, and the draw style
// chosen for an image set.
#include "PipelineTestUtil.h"

#include "base/Rect.h"
#include "engine/DDImageSet.h"
#include "engine/Renderer.h"

#include <gtest/gtest.h>

namespace
{
using pipetest::CTestRenderer;

// Screen 100 x 80 throughout.
constexpr int W = 100;
// The bottom-edge cases follow from this: a 30-row source at y 60 has 20 rows left on screen, so
// its bottom moves from 50 to 40.
constexpr int H = 80;

// One unscaled blit before and after clipping. Rows that expect a refusal fill the "after" fields
// with zeros and an empty rectangle, which are not compared.
struct PointCase
{
    const char* name;
    // Destination corner only: the blit is unscaled, so its size on screen is the size of src.
    int x, y;
    CRect src;
    // Mirroring swaps which source side a horizontal cut removes: at x -10 the plain blit loses
    // columns 10 to 20, the mirrored one columns 30 to 40. Vertical cuts stay the same.
    bool mirrored;
    bool kept;
    int x2, y2; // when kept
    CRect src2; // when kept
};

// Checks the clipping of unscaled blits. The limits are inclusive: x -30 or x 100 is still kept
// with a zero-width source, while one pixel further, -31 or 101, is refused.
TEST(PipelineClipTest, ClipBlitPointCases)
{
    CTestRenderer renderer(W, H);
    // The offset origin makes source edges differ from plain widths, so a cut of 10 at the left
    // must give 20, not 10.
    const CRect s(10, 20, 40, 50); // 30 x 30
    // For the 150-wide source at x -20, 20 columns stick out at the left and 150 - 20 - 100 = 30
    // at the right. That leaves 20 to 120 unmirrored and 30 to 130 mirrored.
    const PointCase cases[] = {
        {"inside", 5, 5, s, false, true, 5, 5, s},
        {"x at -width keeps a zero-width rest", -30, 5, s, false, true, 0, 5, CRect(40, 20, 40, 50)},
        {"x below -width", -31, 5, s, false, false, 0, 0, {}},
        {"left cut", -10, 5, s, false, true, 0, 5, CRect(20, 20, 40, 50)},
        {"left cut, mirrored: the source's right side", -10, 5, s, true, true, 0, 5, CRect(10, 20, 30, 50)},
        {"right cut", 80, 5, s, false, true, 80, 5, CRect(10, 20, 30, 50)},
        {"right cut, mirrored: the source's left side", 80, 5, s, true, true, 80, 5, CRect(20, 20, 40, 50)},
        {"x at the screen width", 100, 5, s, false, true, 100, 5, CRect(10, 20, 10, 50)},
        {"x beyond the screen width", 101, 5, s, false, false, 0, 0, {}},
        {"top cut", 5, -5, s, false, true, 5, 0, CRect(10, 25, 40, 50)},
        {"top cut ignores mirroring", 5, -5, s, true, true, 5, 0, CRect(10, 25, 40, 50)},
        {"y at -height", 5, -30, s, false, true, 5, 0, CRect(10, 50, 40, 50)},
        {"y below -height", 5, -31, s, false, false, 0, 0, {}},
        {"bottom cut", 5, 60, s, false, true, 5, 60, CRect(10, 20, 40, 40)},
        {"y beyond the screen height", 5, 81, s, false, false, 0, 0, {}},
        {"wider than the screen: cut on both sides", -20, 0, CRect(0, 0, 150, 10), false, true, 0, 0,
         CRect(20, 0, 120, 10)},
        {"wider than the screen, mirrored", -20, 0, CRect(0, 0, 150, 10), true, true, 0, 0,
         CRect(30, 0, 130, 10)},
        {"taller than the screen: cut on both sides", 0, -10, CRect(0, 0, 10, 100), false, true, 0, 0,
         CRect(0, 10, 10, 90)},
        {"reversed source", 5, 5, CRect(40, 20, 10, 50), false, false, 0, 0, {}},
    };
    for (const PointCase& c : cases)
    {
        // ClipBlitPoint changes position and source in place, so each case works on copies of its
        // constant row.
        int x = c.x;
        int y = c.y;
        CRect src = c.src;
        const bool kept = renderer.ClipBlitPoint(x, y, src, c.mirrored);
        EXPECT_EQ(kept, c.kept) << c.name;
        // A wrong verdict is already reported above; the results mean something only when both
        // sides say the blit is kept.
        if (kept && c.kept)
        {
            EXPECT_EQ(x, c.x2) << c.name;
            EXPECT_EQ(y, c.y2) << c.name;
            EXPECT_EQ(src, c.src2) << c.name << ": " << src.ToString();
        }
    }
}

// One scaled blit before and after clipping. Destination and source have their own sizes, so a cut
// in screen pixels has to be converted into source pixels.
struct RectCase
{
    const char* name;
    CRect dest;
    CRect src;
    bool mirrored;
    bool kept;
    CRect dest2; // when kept
    CRect src2;  // when kept
};

// Checks that the source loses overhang x source size / destination size, rounded, on the side
// that sticks out.
TEST(PipelineClipTest, ClipBlitRectCases)
{
    CTestRenderer renderer(W, H);
    const CRect s(0, 0, 20, 20);
    // In the last case 50 x 1 / 100 = 0.5 would round up to 1 and use up the whole source, yet the
    // one pixel is expected to remain. A destination ending at x 0 is kept with no width, one
    // ending at -1 is refused.
    const RectCase cases[] = {
        {"inside", CRect(10, 10, 50, 50), s, false, true, CRect(10, 10, 50, 50), s},
        // 50 of 100 destination columns stick out: half of 20 source columns go.
        {"left overhang", CRect(-50, 0, 50, 40), s, false, true, CRect(0, 0, 50, 40), CRect(10, 0, 20, 20)},
        {"left overhang, mirrored", CRect(-50, 0, 50, 40), s, true, true, CRect(0, 0, 50, 40),
         CRect(0, 0, 10, 20)},
        // 60 of 100: round(12.0) source columns.
        {"right overhang", CRect(60, 0, 160, 40), s, false, true, CRect(60, 0, 100, 40), CRect(0, 0, 8, 20)},
        {"right overhang, mirrored", CRect(60, 0, 160, 40), s, true, true, CRect(60, 0, 100, 40),
         CRect(12, 0, 20, 20)},
        // 10 of 40 rows: 5 source rows; 7 of 40: round(3.5) = 4.
        {"top overhang", CRect(0, -10, 40, 30), s, false, true, CRect(0, 0, 40, 30), CRect(0, 5, 20, 20)},
        {"top overhang rounds halves up", CRect(0, -7, 40, 33), s, false, true, CRect(0, 0, 40, 33),
         CRect(0, 4, 20, 20)},
        {"bottom overhang", CRect(0, 60, 40, 100), s, false, true, CRect(0, 60, 40, 80), CRect(0, 0, 20, 10)},
        {"all four sides", CRect(-10, -10, 110, 90), CRect(0, 0, 120, 100), false, true, CRect(0, 0, 100, 80),
         CRect(10, 10, 110, 90)},
        {"wholly left", CRect(-50, 0, -1, 40), s, false, false, {}, {}},
        {"touching the left edge", CRect(-50, 0, 0, 40), s, false, true, CRect(0, 0, 0, 40),
         CRect(20, 0, 20, 20)},
        {"wholly right", CRect(101, 0, 150, 40), s, false, false, {}, {}},
        {"wholly above", CRect(0, -50, 40, -1), s, false, false, {}, {}},
        {"wholly below", CRect(0, 81, 40, 120), s, false, false, {}, {}},
        {"empty destination", CRect(10, 10, 10, 50), s, false, false, {}, {}},
        // One source pixel stretched over 100 columns, half of them off screen: the pixel stays.
        {"a visible rest keeps one source pixel", CRect(-50, 0, 50, 10), CRect(0, 0, 1, 1), false, true,
         CRect(0, 0, 50, 10), CRect(0, 0, 1, 1)},
    };
    for (const RectCase& c : cases)
    {
        CRect dest = c.dest;
        CRect src = c.src;
        // Both rectangles are rewritten, and they must be cut together to keep the scale of the
        // visible part.
        const bool kept = renderer.ClipBlitRect(dest, src, c.mirrored);
        EXPECT_EQ(kept, c.kept) << c.name;
        if (kept && c.kept)
        {
            EXPECT_EQ(dest, c.dest2) << c.name << ": " << dest.ToString();
            EXPECT_EQ(src, c.src2) << c.name << ": " << src.ToString();
        }
    }
}

// Checks the order of precedence: an opacity below 1 beats alpha, alpha beats the colour key, and
// with none of them the image is plainly copied.
TEST(PipelineClipTest, DrawStyleOfAnImageSet)
{
    struct Case
    {
        uint32_t flags;
        float opacity;
        int style;
    };
    const Case cases[] = {
        {DDIS_HAS_IMAGE, 1.0f, MYIMAGE_DRAW_COPY},
        {DDIS_HAS_IMAGE | DDIS_COLORKEY, 1.0f, MYIMAGE_DRAW_COLORKEY},
        {DDIS_HAS_IMAGE | DDIS_ALPHA, 1.0f, MYIMAGE_DRAW_ALPHA},
        {DDIS_HAS_IMAGE | DDIS_ALPHA | DDIS_COLORKEY, 1.0f, MYIMAGE_DRAW_ALPHA}, // alpha wins
        {DDIS_HAS_IMAGE | DDIS_ALPHA, 0.999f, MYIMAGE_DRAW_OPACITY},             // any opacity below 1
        {DDIS_HAS_IMAGE | DDIS_COLORKEY, 0.5f, MYIMAGE_DRAW_OPACITY},
        {DDIS_HAS_IMAGE, 0.0f, MYIMAGE_DRAW_OPACITY},
    };
    for (const Case& c : cases)
    {
        CDDImageSet set(1, 1, 1, 4, 4, false, false, nullptr, nullptr);
        // Overwrites the flags the constructor set, so the set can claim an image, key or alpha
        // although it was built with a null image.
        set.m_dwFlags = c.flags;
        EXPECT_EQ(CRenderer::GetImageSetDrawStyle(set, c.opacity), c.style)
            << "flags " << c.flags << " opacity " << c.opacity;
    }
}

} // namespace
