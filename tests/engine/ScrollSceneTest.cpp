// The scroll scene of the world map: view, zoom, clamping, conversions, minimap, render list, hit tests
// and the refusal of bad sizes.
#include "SceneTestUtil.h"

#include "base/MyImage.h"
#include "base/Polygon.h"
#include "base/Pt2iList.h"
#include "engine/DDBkgnd.h"
#include "engine/DDImageSet.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using scenetest::MakeImage;
using scenetest::MakeSolid;

namespace
{
// The field is larger than the screen in both directions, so at zoom 1 the view has room to move
// either way. The expected rectangles in the tests are worked out from these two sizes.
constexpr int FIELD_W = 3000;
constexpr int FIELD_H = 2000;
const CRect SCREEN(0, 0, 1024, 768);
// Bytes in one screen row at three bytes a pixel, 3072. NewBackground refuses a pitch too small
// for the screen width, as the bad background cases check.
constexpr int SCREEN_PITCH = 1024 * 3;
// The 1024 x 768 view centred on the field: left = (3000 - 1024) / 2 = 988, top = (2000 - 768) / 2
// = 616.
const CRect FIRST_VIEW(988, 616, 2012, 1384);
// A 300 x 200 minimap: one minimap pixel is 10 field pixels.
const CRect MINIMAP(10, 608, 310, 808);

// Field pixels tell where they are: blue = x & 0xFF, green = y & 0xFF, red = (x >> 8) + 16 * (y >> 8).
uint32_t FieldPixel(int x, int y)
{
    // No two field pixels share a value, because x >> 8 is at most 11 and y >> 8 at most 7, so the
    // two parts of red do not overlap. For (2011, 1383), blue is 219, green is 103 and red is 7 +
    // 16 * 5 = 87. A field wider than 4096 pixels would break this.
    return static_cast<uint32_t>((x & 0xFF) | ((y & 0xFF) << 8) |
                                 ((((x >> 8) + 16 * (y >> 8)) & 0xFF) << 16));
}

// Used in failure messages, so that a wrong rectangle is reported with its four edges.
std::string Show(const CRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

// The pictures are written once for the whole suite; every test loads them into a fresh scene.
class ScrollSceneTest : public ::testing::Test
{
protected:
    // Runs once before the first test, when no fixture object exists yet, so everything it touches
    // is static. The picture paths are relative, so the writing is done between Enter and Leave.
    static void SetUpTestSuite()
    {
        s_pFolder = new rt::TempFolder();
        s_pFolder->Enter();
        Save(MakeImage(FIELD_W, FIELD_H, MYIMAGE_FORMAT_BGR, FieldPixel), "images\\field.bmp");
        Save(MakeSolid(800, 600, MYIMAGE_FORMAT_BGR, 0x404040), "images\\small.bmp");
        Save(MakeSolid(800, 2000, MYIMAGE_FORMAT_BGR, 0x404040), "images\\narrow.bmp");
        Save(MakeSolid(300, 200, MYIMAGE_FORMAT_BGR, 0x306030), "images\\minimap.bmp");
        Save(MakeSolid(320, 220, MYIMAGE_FORMAT_BGR, 0xFF00FF), "images\\minimap_frame.bmp");
        s_pFolder->Leave();
    }
    static void TearDownTestSuite()
    {
        delete s_pFolder;
        s_pFolder = nullptr;
    }
    // Takes over the image and deletes it after writing, so callers pass a newly made one and keep
    // no pointer. It returns void because the ASSERT macros need that.
    static void Save(CMyImage* image, const char* path)
    {
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Save(path), S_OK);
        delete image;
    }

    // Each test enters the shared folder again, so the relative picture paths used for loading
    // match those used for saving.
    void SetUp() override { s_pFolder->Enter(); }
    void TearDown() override { s_pFolder->Leave(); }

    // Gives the starting state most tests count on: zoom 1 and the view at FIRST_VIEW. It must
    // come before any zooming or scrolling, which do nothing without a background.
    void LoadField()
    {
        ASSERT_NE(m_Scene.NewBackground("images\\field.bmp", SCREEN, SCREEN_PITCH, MYIMAGE_FORMAT_BGR),
                  nullptr);
    }
    void LoadMiniMap()
    {
        // Sprite 50 is the map at the corner of MINIMAP and sprite 51 its decoration at (0, 598).
        // The decoration is 320 x 220 around a 300 x 200 map, which leaves a border of 10 pixels
        // on every side.
        ASSERT_TRUE(m_Scene.NewMiniMap("images\\minimap.bmp", "images\\minimap_frame.bmp", 40, 41, 50, 51, 0,
                                       598, MINIMAP));
    }
    // A world or overlay sprite of a w x h opaque cell (image set id = sprite id + 1000).
    CDDSprite* World(int id, int x, int y, int w, int h, int z = -1)
    {
        // The image set must be in the scene before the sprite is made, since the factory looks it
        // up by id and returns null when it is absent. A z of -1 asks for the default depth, which
        // follows from y.
        m_Scene.AddImageSet(scenetest::MakeOpaqueSet(w, h, id + 1000));
        return m_Scene.NewWorldSprite1(id + 1000, id, x, y, z);
    }
    CDDSprite* Overlay(int id, int x, int y, int w, int h, int z = -1)
    {
        m_Scene.AddImageSet(scenetest::MakeOpaqueSet(w, h, id + 1000));
        return m_Scene.NewOverlaySprite1(id + 1000, id, x, y, z);
    }
    std::vector<int> RenderIds()
    {
        // The list is rebuilt from the current view, flags and visibility, so it has to be
        // prepared again after every change. The ids come back in list order, and tests that only
        // care about membership sort them first.
        m_Scene.PrepareForRendering();
        std::vector<int> ids;
        for (const CDDRenderObject* o : m_Scene.GetRenderList())
            ids.push_back(o->m_nID);
        return ids;
    }

    // Static because googletest makes a new fixture object for every test, while the pictures are
    // to be written only once. The scene below is an ordinary member and so starts empty each
    // time.
    static rt::TempFolder* s_pFolder;
    CDDScrollScene m_Scene;
};

rt::TempFolder* ScrollSceneTest::s_pFolder = nullptr;

// ---------------------------------------------------------------------------------------------------
// The first view

TEST_F(ScrollSceneTest, ANewBackgroundCentresTheScreenSizedViewOnTheField)
{
    EXPECT_EQ(m_Scene.GetSceneType(), DDSCENE_SCROLL);
    CDDBkgnd* background =
        m_Scene.NewBackground("images\\field.bmp", SCREEN, SCREEN_PITCH, MYIMAGE_FORMAT_BGR);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(m_Scene.GetBackground(), background);
    EXPECT_EQ(m_Scene.GetFieldRect(), CRect(0, 0, FIELD_W, FIELD_H));
    EXPECT_EQ(m_Scene.GetScreenRect(), SCREEN);
    // The larger ratio is taken so that the view never exceeds the field: 1024 / 3000 is about
    // 0.341 and would need 2250 field rows, while 0.384 needs exactly 2000.
    EXPECT_DOUBLE_EQ(m_Scene.GetMinZoom(), 0.384); // max(1024 / 3000, 768 / 2000)
    EXPECT_DOUBLE_EQ(m_Scene.GetMaxZoom(), 1.0);
    EXPECT_DOUBLE_EQ(m_Scene.GetZoom(), 1.0);
    EXPECT_EQ(m_Scene.GetViewRect(), FIRST_VIEW) << Show(m_Scene.GetViewRect());

    // The view buffer shows the field part in view, one to one at zoom 1.
    ASSERT_TRUE(background->HasBuffer());
    CMyImage* buffer = background->GetBufferSet()->GetImage();
    ASSERT_EQ(buffer->GetWidth(), 1024);
    ASSERT_EQ(buffer->GetHeight(), 768);
    // Two opposite corners and one inner point are enough to catch a shifted, flipped or scaled
    // copy, since each field pixel encodes its own position. Buffer pixel (1023, 767) must hold
    // field pixel (2011, 1383).
    for (const CPt2i& p : {CPt2i(0, 0), CPt2i(1023, 767), CPt2i(500, 300)})
    {
        const uint8_t* px = buffer->GetPixelAddress(p.x, p.y);
        // The bytes lie in memory as blue, green, red, and are put together in the same order that
        // FieldPixel uses.
        const uint32_t value = px[0] | (px[1] << 8) | (px[2] << 16);
        EXPECT_EQ(value, FieldPixel(p.x + FIRST_VIEW.left, p.y + FIRST_VIEW.top)) << p.x << "," << p.y;
    }
}

// ---------------------------------------------------------------------------------------------------
// Zoom

TEST_F(ScrollSceneTest, ZoomResizesTheViewAroundItsCentreWithinTheBounds)
{
    LoadField();
    struct Step
    {
        double delta;
        double zoom;
        CRect view;
    };
    // The steps build on each other, because Zoom adds its delta to the current zoom and then
    // clamps: 1.0 - 1.0 = 0 becomes 0.384, and 0.384 + 5.0 becomes 1.0. At 0.384 the width is 1024
    // / 0.384 = 2666.67, rounded to 2667, and left is 1500 - 1333 = 167.
    const Step steps[] = {
        {-1.0, 0.384, CRect(167, 0, 2834, 2000)}, // 2667 x 2000 around (1500, 1000)
        {+5.0, 1.0, FIRST_VIEW},                  // clamped to the largest
        {-0.5, 0.5, CRect(476, 232, 2524, 1768)}, // 2048 x 1536
        {-0.1, 0.4, CRect(220, 40, 2780, 1960)},  // 2560 x 1920
        {0.0, 0.4, CRect(220, 40, 2780, 1960)},
        {-0.2, 0.384, CRect(167, 0, 2834, 2000)},
    };
    for (const Step& step : steps)
    {
        m_Scene.Zoom(step.delta);
        // A tolerance is needed here because sums such as 0.5 - 0.1 are not exact in binary.
        EXPECT_NEAR(m_Scene.GetZoom(), step.zoom, 1e-12) << step.delta;
        EXPECT_EQ(m_Scene.GetViewRect(), step.view) << step.delta << " gave " << Show(m_Scene.GetViewRect());
    }
}

TEST_F(ScrollSceneTest, ZoomingOutNearAnEdgeKeepsTheViewInsideTheField)
{
    LoadField();
    struct Case
    {
        CPt2i centre;
        CRect before;
        CRect after; // at zoom 0.5
    };
    // Growing around the old centre would leave the field, so the view is shifted back without
    // losing size. In the second case the centre is (2488, 1616), a 2048 wide view would span 1464
    // to 3512, and moving it left by 512 gives 952 to 3000.
    const Case cases[] = {
        {{0, 0}, CRect(0, 0, 1024, 768), CRect(0, 0, 2048, 1536)},
        {{3000, 2000}, CRect(1976, 1232, 3000, 2000), CRect(952, 464, 3000, 2000)},
        {{0, 2000}, CRect(0, 1232, 1024, 2000), CRect(0, 464, 2048, 2000)},
        {{3000, 0}, CRect(1976, 0, 3000, 768), CRect(952, 0, 3000, 1536)},
    };
    for (const Case& c : cases)
    {
        // The previous case ended at zoom 0.5, so the zoom goes back to 1 before centring,
        // otherwise the view would not have the 1024 x 768 size expected in c.before.
        m_Scene.SetZoom(DDSCROLL_ZOOM_LARGEST);
        m_Scene.CenterViewAt(c.centre);
        EXPECT_EQ(m_Scene.GetViewRect(), c.before) << Show(m_Scene.GetViewRect());
        m_Scene.SetZoom(0.5);
        EXPECT_EQ(m_Scene.GetViewRect(), c.after) << Show(m_Scene.GetViewRect());
    }
}

TEST_F(ScrollSceneTest, SetZoomKnowsTheBoundsAndTheirMeanAndIgnoresTheCurrentZoom)
{
    LoadField();
    // The minimap is loaded only for its frame, which serves further down as a sign of whether
    // SetZoom did any work.
    LoadMiniMap();
    m_Scene.SetZoom(DDSCROLL_ZOOM_MEAN);
    EXPECT_DOUBLE_EQ(m_Scene.GetZoom(), (0.384 + 1.0) / 2);
    m_Scene.SetZoom(DDSCROLL_ZOOM_SMALLEST);
    EXPECT_DOUBLE_EQ(m_Scene.GetZoom(), 0.384);
    m_Scene.SetZoom(DDSCROLL_ZOOM_LARGEST);
    EXPECT_DOUBLE_EQ(m_Scene.GetZoom(), 1.0);
    m_Scene.SetZoom(7.0);
    EXPECT_DOUBLE_EQ(m_Scene.GetZoom(), 1.0);
    m_Scene.SetZoom(0.01);
    EXPECT_DOUBLE_EQ(m_Scene.GetZoom(), 0.384);

    // The current zoom changes nothing at all: the frame, hidden by hand, is not even moved and shown.
    m_Scene.GetMiniMapFrame()->SetVisible(false);
    m_Scene.SetZoom(m_Scene.GetZoom());
    EXPECT_TRUE(m_Scene.GetMiniMapFrame()->IsHidden());
    // A real change of zoom updates the minimap frame, which also makes it visible again.
    m_Scene.SetZoom(0.5);
    EXPECT_FALSE(m_Scene.GetMiniMapFrame()->IsHidden());

    // Numbers that are not numbers are refused.
    m_Scene.SetZoom(std::numeric_limits<double>::quiet_NaN());
    // Infinity is not treated like the too large 7.0 above, which was clamped to 1.0. It leaves
    // both zoom and view untouched.
    m_Scene.Zoom(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(m_Scene.GetZoom(), 0.5);
    EXPECT_EQ(m_Scene.GetViewRect(), CRect(476, 232, 2524, 1768));
}

// ---------------------------------------------------------------------------------------------------
// Scrolling and centring

TEST_F(ScrollSceneTest, ScrollMovesByScreenPixelsOverZoomAndStopsAtEveryEdge)
{
    LoadField();
    m_Scene.SetZoom(0.5); // view (476, 232, 2524, 1768)
    struct Step
    {
        int dx, dy;
        CRect view;
    };
    // Each step starts from the view the last one left. At zoom 0.5 a screen pixel is two field
    // pixels, so -3 and 5 move the view by -6 and 10. Each axis is clamped on its own and the size
    // stays 2048 x 1536, so the largest left is 3000 - 2048 = 952. INT_MAX / 0.5 no longer fits an
    // int, so the limit has to hold for such distances too.
    const Step steps[] = {
        {10, 0, CRect(496, 232, 2544, 1768)}, // 20 field pixels
        {-3, 5, CRect(490, 242, 2538, 1778)},
        {100000, 0, CRect(952, 242, 3000, 1778)}, // stops at the right edge
        {0, 100000, CRect(952, 464, 3000, 2000)}, // bottom
        {-100000, 0, CRect(0, 464, 2048, 2000)},  // left
        {0, -100000, CRect(0, 0, 2048, 1536)},    // top
        {INT_MAX, INT_MIN, CRect(952, 0, 3000, 1536)},
        {INT_MIN, INT_MAX, CRect(0, 464, 2048, 2000)},
    };
    for (const Step& step : steps)
    {
        m_Scene.Scroll(step.dx, step.dy);
        EXPECT_EQ(m_Scene.GetViewRect(), step.view)
            << step.dx << "," << step.dy << " gave " << Show(m_Scene.GetViewRect());
    }
    // At the smallest zoom 10 screen pixels are trunc(10 / 0.384) = 26 field pixels; the view fills the
    // field's height, so it cannot move vertically.
    m_Scene.SetZoom(DDSCROLL_ZOOM_SMALLEST);
    // The last step left the view at the left edge, so it now spans 0 to 2667 and has 333 field
    // pixels to move right, more than the 26 asked for.
    const CRect before = m_Scene.GetViewRect();
    m_Scene.Scroll(10, 10);
    EXPECT_EQ(m_Scene.GetViewRect(), CRect(before.left + 26, 0, before.right + 26, 2000));
}

TEST_F(ScrollSceneTest, CenterViewAtKeepsTheSizeAndClampsIntoTheField)
{
    LoadField();
    struct Case
    {
        CPt2i point;
        CRect view;
    };
    // Half the view size is subtracted from the point and the result is then clamped: (1000, 500)
    // gives left 1000 - 512 = 488 and top 500 - 384 = 116. The point itself may lie anywhere, even
    // at the limits of int, where a plain subtraction would overflow.
    const Case cases[] = {
        {{1500, 1000}, FIRST_VIEW},
        {{1000, 500}, CRect(488, 116, 1512, 884)},
        {{0, 0}, CRect(0, 0, 1024, 768)},
        {{3000, 2000}, CRect(1976, 1232, 3000, 2000)},
        {{-5000, 1000}, CRect(0, 616, 1024, 1384)},
        {{10, 1999}, CRect(0, 1232, 1024, 2000)},
        {{INT_MAX, INT_MIN}, CRect(1976, 0, 3000, 768)},
        {{INT_MIN, INT_MAX}, CRect(0, 1232, 1024, 2000)},
    };
    for (const Case& c : cases)
    {
        m_Scene.CenterViewAt(c.point);
        EXPECT_EQ(m_Scene.GetViewRect(), c.view) << c.point.x << "," << c.point.y;
    }
    // The cases end with the view in a corner. It is centred again so that the screen origin
    // stands for a known field point.
    m_Scene.CenterViewAt({1500, 1000});
    m_Scene.CenterAtScreenPoint({0, 0}); // the field point (988, 616)
    // The screen point is converted with the view as it was before the move: 988 - 512 = 476 and
    // 616 - 384 = 232.
    EXPECT_EQ(m_Scene.GetViewRect(), CRect(476, 232, 1500, 1000));
}

// ---------------------------------------------------------------------------------------------------
// Conversions

TEST_F(ScrollSceneTest, ScreenToFieldMapsTheScreenOntoTheView)
{
    LoadField();
    struct Case
    {
        double zoom;
        CPt2i screen;
        CPt2i field;
    };
    // The result is the view's corner plus the screen point's share of the view size, rounded
    // down. At zoom 0.5, (3, 3) gives 476 + 6 = 482 and 232 + 6 = 238. The fraction 1023 / 1024 is
    // exact in binary but 767 / 768 is not, which is why only y falls one short. Results are not
    // clamped to the field.
    const Case cases[] = {
        {1.0, {512, 384}, {1500, 1000}}, // the view's centre
        {1.0, {0, 0}, {988, 616}},
        {1.0, {1023, 767}, {2011, 1382}},  // 767 / 768 of the view's 768 rounds down
        {0.384, {512, 384}, {1500, 1000}}, // view (167, 0, 2834, 2000): 2667 * 1/2 rounds down
        {0.384, {0, 0}, {167, 0}},
        {0.384, {1024, 768}, {2834, 2000}},
        {0.5, {3, 3}, {482, 238}},
        // Off the screen: still the straight continuation (the old 16.16 arithmetic wrapped here).
        {1.0, {-1, 0}, {987, 616}},
        {1.0, {65536, -768}, {66524, -152}},
    };
    for (const Case& c : cases)
    {
        m_Scene.SetZoom(c.zoom);
        const CPt2i f = m_Scene.ScreenToField(c.screen);
        EXPECT_EQ(f, c.field) << c.zoom << ": (" << c.screen.x << "," << c.screen.y << ") gave (" << f.x
                              << "," << f.y << ")";
    }
    // Extreme points neither overflow nor crash.
    const CPt2i far = m_Scene.ScreenToField({INT_MAX, INT_MIN});
    EXPECT_GT(far.x, 0);
    EXPECT_LT(far.y, 0);
}

TEST_F(ScrollSceneTest, MiniMapConversionsScaleBetweenFieldAndMiniMap)
{
    LoadField();
    LoadMiniMap();
    EXPECT_EQ(m_Scene.GetMiniMapRect(), MINIMAP);
    // Minimap points count from the minimap's own corner, not from the screen's. Only the two
    // screen conversions below add or subtract (10, 608), so (160, 708) on the screen is (150,
    // 100) on the minimap.
    EXPECT_EQ(m_Scene.MiniMapToField({150, 100}), CPt2i(1500, 1000));
    EXPECT_EQ(m_Scene.MiniMapToField({7, 3}), CPt2i(70, 30));
    EXPECT_EQ(m_Scene.FieldToMiniMap({1500, 1000}), CPt2i(150, 100));
    EXPECT_EQ(m_Scene.FieldToMiniMap({2999, 1999}), CPt2i(299, 199)); // truncated
    EXPECT_EQ(m_Scene.ScreenToMiniMap({160, 708}), CPt2i(150, 100));
    EXPECT_EQ(m_Scene.MiniMapToScreen({150, 100}), CPt2i(160, 708));
}

// ---------------------------------------------------------------------------------------------------
// Minimap

TEST_F(ScrollSceneTest, TheMiniMapFrameOutlinesTheView)
{
    LoadField();
    LoadMiniMap();
    CDDSprite* map = m_Scene.GetSprite(50);
    CDDSprite* decoration = m_Scene.GetSprite(51);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(decoration, nullptr);
    EXPECT_EQ(map->GetPos(), CPt2i(10, 608));
    EXPECT_EQ(map->m_nZ, 608 + DDSCROLL_OVERLAY_Z);
    EXPECT_NE(map->m_dwFlags & DDRO_OVERLAY, 0u);
    EXPECT_FALSE(map->GetImageSet()->UsesColorKey());
    EXPECT_EQ(decoration->GetPos(), CPt2i(0, 598));
    EXPECT_EQ(decoration->m_nZ, 598 + DDSCROLL_OVERLAY_Z);
    EXPECT_NE(decoration->m_dwFlags & DDRO_OVERLAY, 0u);
    EXPECT_TRUE(decoration->GetImageSet()->UsesColorKey());

    CDDFrameRect* frame = m_Scene.GetMiniMapFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_nID, DDSCROLL_MINIMAP_FRAME_ID);
    EXPECT_EQ(frame->m_dwColor, DDSCROLL_MINIMAP_FRAME_COLOR);
    // This puts the outline deeper in the order than both pictures, whose depths differ by only
    // 10, so neither of them covers it.
    EXPECT_EQ(frame->m_nZ, map->m_nZ + 100);
    EXPECT_FALSE(frame->IsHidden());

    // left = round(300 * 988 / 3000) + 10 = 109, top = round(200 * 616 / 2000) + 608 = 670,
    // right = trunc(1024 / 3000 * 300) + 109 = 211, bottom = trunc(768 / 2000 * 200) + 670 = 746.
    EXPECT_EQ(frame->GetFrameRect(), CRect(109, 670, 211, 746)) << Show(frame->GetFrameRect());
    // The frame follows the view without an explicit update call. Here left is round(16.7) + 10 =
    // 27 and right is trunc(266.7) + 27 = 293.
    m_Scene.Zoom(-1.0); // view (167, 0, 2834, 2000)
    EXPECT_EQ(frame->GetFrameRect(), CRect(27, 608, 293, 808)) << Show(frame->GetFrameRect());
    m_Scene.SetZoom(1.0);
    m_Scene.Scroll(100000, 100000); // view (1976, 1232, 3000, 2000)
    // The view touches the field's right edge and the frame ends exactly at the minimap's right
    // edge: round(197.6) + 10 = 208, plus a width of 102, is 310. The height is cut from 76.8 to
    // 76, so the bottom is 807.
    EXPECT_EQ(frame->GetFrameRect(), CRect(208, 731, 310, 807)) << Show(frame->GetFrameRect());
    m_Scene.CenterAtMiniMapPoint({0, 0});
    EXPECT_EQ(frame->GetFrameRect(), CRect(10, 608, 112, 684)) << Show(frame->GetFrameRect());

    // A second minimap replaces the frame instead of adding one.
    LoadMiniMap();
    EXPECT_EQ(m_Scene.GetFrameRects().GetCount(), 1);
    EXPECT_EQ(m_Scene.GetFrameRects().GetAt(0), m_Scene.GetMiniMapFrame());
}

TEST_F(ScrollSceneTest, OnlyMiniMapPointsOnTheMiniMapCentreTheView)
{
    LoadField();
    LoadMiniMap();
    struct Case
    {
        CPt2i point;
        CRect view;
    };
    // A refused point leaves the view of the case before it, so the order matters. Clamping alone
    // would not be enough: (100, 200) is field point (1000, 2000) and would have moved left to
    // 488. The last case shows that valid points still work afterwards.
    const Case cases[] = {
        {{150, 100}, FIRST_VIEW},
        {{299, 199}, CRect(1976, 1232, 3000, 2000)}, // the last minimap pixel
        {{300, 100}, CRect(1976, 1232, 3000, 2000)}, // one pixel beyond the width: unchanged
        {{100, 200}, CRect(1976, 1232, 3000, 2000)}, // beyond the height
        {{-1, 0}, CRect(1976, 1232, 3000, 2000)},
        {{INT_MAX, INT_MAX}, CRect(1976, 1232, 3000, 2000)},
        {{0, 0}, CRect(0, 0, 1024, 768)},
    };
    for (const Case& c : cases)
    {
        m_Scene.CenterAtMiniMapPoint(c.point);
        EXPECT_EQ(m_Scene.GetViewRect(), c.view) << c.point.x << "," << c.point.y;
    }
}

// ---------------------------------------------------------------------------------------------------
// Render list and hit tests

TEST_F(ScrollSceneTest, WorldObjectsOutsideTheViewAreCulledAndOverlaysAlwaysTaken)
{
    LoadField();                    // view (988, 616, 2012, 1384)
    World(1, 1500, 1000, 20, 20);   // inside
    World(2, 100, 100, 20, 20);     // far outside
    // It covers x from 968 to 988, and the view starts at 988. Touching counts as being in view,
    // so this sprite is expected in the list.
    World(3, 968, 1000, 20, 20);    // its right edge touches the view's left edge
    World(4, 2013, 1000, 20, 20);   // one pixel right of the view
    Overlay(5, 2000, 2000, 20, 20); // screen-fixed: never culled
    CDDSprite* hidden = World(6, 1500, 1000, 20, 20);
    hidden->Show(false);
    CDDLine* line = m_Scene.NewLine(7, {0, 0}, {10, 10}, 0xFF, -1); // a world line far outside
    // The flag makes the line's coordinates field coordinates and subjects it to culling. Without
    // it the object counts as screen-fixed, like text 10 below.
    line->m_dwFlags |= DDRO_WORLD;
    CDDFrameRect* frame = m_Scene.NewFrameRect(8, CRect(1400, 900, 1500, 1000), 0xFF, -1);
    frame->m_dwFlags |= DDRO_WORLD;
    CTextBlock* text = m_Scene.NewTextBlock(9, 0, u"far", {10, 10});
    text->m_dwFlags |= DDRO_WORLD;
    m_Scene.NewTextBlock(10, 0, u"screen", {10, 10}); // screen text: taken
    CPt2iList points;
    for (const CPt2i& v : {CPt2i(1500, 1000), CPt2i(1510, 1000), CPt2i(1500, 1010)})
        points.PushBack(v);
    CPolygon triangle;
    triangle.Build(points, CPt2i(0, 0));
    ASSERT_NE(m_Scene.NewPolygon(11, triangle, 0xFF, -1), nullptr); // polygons are never taken

    std::vector<int> ids = RenderIds();
    // The list is in drawing order, while this check is only about which objects are in it.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 5, 8, 10}));

    // Every overlay sorts after every world object.
    const auto& list = m_Scene.GetRenderList();
    // The list keeps its own order, since only the copied ids were sorted.
    EXPECT_EQ(list.back()->m_nID, 5);

    m_Scene.ShowOverlays(false);
    ids = RenderIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 5), 0);
    // Overlays have to be on again before the next list is made, because sprite 5 is expected in
    // it.
    m_Scene.ShowOverlays(true);

    // The view becomes (0, 0, 1024, 768). Frame 8 at y 900 and sprite 3 at y 1000 are now below it
    // and drop out.
    m_Scene.CenterViewAt({0, 0}); // now sprite 2 and the line are in view, sprite 1 is not
    ids = RenderIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{2, 5, 7, 9, 10}));
}

TEST_F(ScrollSceneTest, FactoriesMarkWorldAndOverlayObjectsWithTheirDefaultDepth)
{
    m_Scene.AddImageSet(scenetest::MakeOpaqueSet(10, 10, 1));
    CDDImageSet* set = m_Scene.GetImageSet(1);
    // One 20 x 10 picture holding two cells of 10 x 10, as the toggling button sprite made from it
    // below needs more than one image.
    CDDImageSet* buttons = new CDDImageSet(2, 1, 2, 10, 10, false, false,
                                           MakeSolid(20, 10, MYIMAGE_FORMAT_BGR, 0x808080), nullptr);
    m_Scene.AddImageSet(buttons);

    struct Case
    {
        CDDSprite* sprite;
        uint32_t flag;
        int z;
    };
    CDDSprite* parent = m_Scene.NewWorldSprite1(1, 1, 100, 200, -1);
    CDDSprite* overlayParent = m_Scene.NewOverlaySprite1(1, 2, 10, 20, -1);
    // The two parents are made before the table because the child entries use them. A child's
    // depth is added to its parent's: 200 + 0x3FFF + 3. A null parent yields an ordinary world
    // sprite. World depths on this field reach 2000 + 0x3FFF = 18383 at most by default and
    // overlays start at 0x5FFF = 24575, so the two bands stay apart.
    const Case cases[] = {
        {parent, DDRO_WORLD, 200 + 0x3FFF},
        {m_Scene.NewWorldSprite2(set, 3, 0, 50, -1), DDRO_WORLD, 50 + 0x3FFF},
        {m_Scene.NewWorldSprite2(set, 4, 0, 50, 7), DDRO_WORLD, 7},
        {m_Scene.NewWorldChildSprite1(parent, 1, 5, 1, 2, 3), DDRO_WORLD, 200 + 0x3FFF + 3},
        {m_Scene.NewWorldChildSprite1(nullptr, 1, 13, 0, 60, -1), DDRO_WORLD, 60 + 0x3FFF},
        {overlayParent, DDRO_OVERLAY, 20 + 0x5FFF},
        {m_Scene.NewOverlaySprite2(set, 6, 0, 30, -1), DDRO_OVERLAY, 30 + 0x5FFF},
        // A child's default depth is its relative y, so it stays in its parent's band.
        {m_Scene.NewWorldChildSprite1(parent, 1, 12, 1, 2, -1), DDRO_WORLD, 200 + 0x3FFF + 2},
        {m_Scene.NewOverlayChildSprite2(overlayParent, set, 7, 0, 3, -1), DDRO_OVERLAY, 20 + 0x5FFF + 3},
        {m_Scene.NewOverlayChildSprite2(overlayParent, set, 11, 0, 3, 5), DDRO_OVERLAY, 20 + 0x5FFF + 5},
        {m_Scene.NewOverlayCmb1(buttons, 8, 0, 40, -1), DDRO_OVERLAY, 40 + 0x5FFF},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.sprite, nullptr);
        // Masking with both flags also proves that the other one is not set.
        EXPECT_EQ(c.sprite->m_dwFlags & (DDRO_WORLD | DDRO_OVERLAY), c.flag) << c.sprite->m_nID;
        EXPECT_EQ(c.sprite->m_nZ, c.z) << c.sprite->m_nID;
    }
    EXPECT_NE(m_Scene.GetSprite(8)->m_dwFlags & DDRO_TOGGLE, 0u);
    // A child is placed relative to its parent: (100 + 1, 200 + 2).
    EXPECT_EQ(m_Scene.GetSprite(5)->GetPos(), CPt2i(101, 202));
    // Without an image set nothing is made.
    EXPECT_EQ(m_Scene.NewWorldSprite1(99, 9, 0, 0, -1), nullptr);
    EXPECT_EQ(m_Scene.NewOverlayCmb1(nullptr, 10, 0, 0, -1), nullptr);
}

TEST_F(ScrollSceneTest, WorldSpritesAreHitAtTheFieldPointAndOverlaysAtTheScreenPoint)
{
    LoadField();
    // The screen point (512, 384) is the field point (1500, 1000).
    CDDSprite* castle = World(1, 1490, 990, 20, 20);
    EXPECT_EQ(m_Scene.GetSpriteAtPoint({512, 384}, false), castle);
    // Taken as a screen point this is field point (2483, 1611), far from the sprite. A hit here
    // would mean that the point was compared without conversion.
    EXPECT_EQ(m_Scene.GetSpriteAtPoint({1495, 995}, false), nullptr); // not a screen point of it

    CDDSprite* panel = Overlay(2, 500, 370, 30, 30);
    // Both sprites lie under this point. The overlay wins, just as it is drawn over the world.
    EXPECT_EQ(m_Scene.GetSpriteAtPoint({512, 384}, false), panel);
    m_Scene.ShowOverlays(false); // an overlay that is not drawn is not hit
    EXPECT_EQ(m_Scene.GetSpriteAtPoint({512, 384}, false), castle);
    m_Scene.ShowOverlays(true);

    panel->Show(false);
    EXPECT_EQ(m_Scene.GetSpriteAtPoint({512, 384}, false), castle);
    m_Scene.SetZoom(0.5); // view (476, 232, 2524, 1768): the screen centre stays on (1500, 1000)
    EXPECT_EQ(m_Scene.GetSpriteAtPoint({512, 384}, false), castle);
    // At this zoom the screen origin is field point (476, 232), where there is no sprite.
    EXPECT_EQ(m_Scene.GetSpriteAtPoint({0, 0}, false), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Bad sizes and missing pieces

TEST_F(ScrollSceneTest, BadBackgroundsFailAndLeaveTheSceneAsItWas)
{
    LoadField();
    // A zoom other than the initial one makes it visible if a failed load resets zoom or view.
    m_Scene.SetZoom(0.5);
    CDDBkgnd* background = m_Scene.GetBackground();
    const CRect view = m_Scene.GetViewRect();
    struct Case
    {
        const char* what;
        const char* path;
        CRect screen;
        int pitch;
    };
    // The small picture itself loads, so in those rows only the screen or the pitch can cause the
    // refusal. Had it been taken, the field would be 800 x 600 and the smallest zoom 1.28. A row
    // needs 3072 bytes, so a pitch of 100 is too small.
    const Case cases[] = {
        {"missing picture", "images\\absent.bmp", SCREEN, SCREEN_PITCH},
        {"null path", nullptr, SCREEN, SCREEN_PITCH},
        {"empty screen", "images\\small.bmp", CRect(0, 0, 0, 768), SCREEN_PITCH},
        {"flat screen", "images\\small.bmp", CRect(0, 0, 1024, 0), SCREEN_PITCH},
        {"reversed screen", "images\\small.bmp", CRect(1024, 768, 0, 0), SCREEN_PITCH},
        {"pitch too small", "images\\small.bmp", SCREEN, 100},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_Scene.NewBackground(c.path, c.screen, c.pitch, MYIMAGE_FORMAT_BGR), nullptr) << c.what;
        EXPECT_EQ(m_Scene.GetBackground(), background) << c.what;
        EXPECT_EQ(m_Scene.GetFieldRect(), CRect(0, 0, FIELD_W, FIELD_H)) << c.what;
        EXPECT_EQ(m_Scene.GetScreenRect(), SCREEN) << c.what;
        EXPECT_EQ(m_Scene.GetViewRect(), view) << c.what;
        EXPECT_DOUBLE_EQ(m_Scene.GetZoom(), 0.5) << c.what;
        EXPECT_DOUBLE_EQ(m_Scene.GetMinZoom(), 0.384) << c.what;
    }
}

TEST_F(ScrollSceneTest, AFieldSmallerThanTheScreenIsZoomedToCoverIt)
{
    struct Case
    {
        const char* path;
        double zoom;
        CRect view;
    };
    // When the smallest zoom exceeds 1, the largest is raised to it and only one zoom remains. For
    // the narrow field 1024 / 800 = 1.28 outweighs 768 / 2000 = 0.384, so the view is 800 x 600
    // and its top is (2000 - 600) / 2 = 700.
    const Case cases[] = {
        {"images\\small.bmp", 1.28, CRect(0, 0, 800, 600)},
        {"images\\narrow.bmp", 1.28, CRect(0, 700, 800, 1300)}, // 800 / 1024 decides
    };
    for (const Case& c : cases)
    {
        // Every case gets its own scene, because a scene keeps its zoom when it is given another
        // background.
        CDDScrollScene scene;
        ASSERT_NE(scene.NewBackground(c.path, SCREEN, SCREEN_PITCH, MYIMAGE_FORMAT_BGR), nullptr) << c.path;
        EXPECT_DOUBLE_EQ(scene.GetMinZoom(), c.zoom) << c.path;
        EXPECT_DOUBLE_EQ(scene.GetMaxZoom(), c.zoom) << c.path;
        EXPECT_DOUBLE_EQ(scene.GetZoom(), c.zoom) << c.path;
        EXPECT_EQ(scene.GetViewRect(), c.view) << c.path << " gave " << Show(scene.GetViewRect());
        // The view already spans the full width, so it cannot move sideways. Only the narrow field
        // has room to move down.
        scene.Scroll(-500, 500);
        scene.SetZoom(DDSCROLL_ZOOM_SMALLEST);
        const CRect& v = scene.GetViewRect();
        EXPECT_TRUE(v.left >= 0 && v.top >= 0 && v.right <= scene.GetFieldRect().right &&
                    v.bottom <= scene.GetFieldRect().bottom)
            << Show(v);
    }
}

TEST_F(ScrollSceneTest, ANewBackgroundKeepsTheZoomAndSizesTheViewByIt)
{
    LoadField();
    m_Scene.SetZoom(0.5);
    // Moving to the corner first shows that the position is not carried over to the new
    // background, unlike the zoom.
    m_Scene.CenterViewAt({0, 0});
    CDDBkgnd* second = m_Scene.NewBackground("images\\field.bmp", SCREEN, SCREEN_PITCH, MYIMAGE_FORMAT_BGR);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_Scene.GetBackground(), second);
    EXPECT_DOUBLE_EQ(m_Scene.GetZoom(), 0.5);
    EXPECT_EQ(m_Scene.GetViewRect(), CRect(476, 232, 2524, 1768)); // centred, 2048 x 1536
}

TEST_F(ScrollSceneTest, WithoutBackgroundOrMiniMapEverythingIsHarmless)
{
    // With no field there is nothing to scale or clamp against, so these calls return without
    // effect: the view stays empty, the zoom stays 1 and the conversions give (0, 0) rather than
    // dividing by a zero size.
    m_Scene.Scroll(10, 10);
    m_Scene.Zoom(-0.5);
    m_Scene.SetZoom(DDSCROLL_ZOOM_MEAN);
    m_Scene.CenterViewAt({100, 100});
    m_Scene.CenterAtScreenPoint({100, 100});
    m_Scene.CenterAtMiniMapPoint({0, 0});
    m_Scene.UpdateMiniMapViewRect();
    EXPECT_EQ(m_Scene.GetViewRect(), CRect());
    EXPECT_DOUBLE_EQ(m_Scene.GetZoom(), 1.0);
    EXPECT_EQ(m_Scene.ScreenToField({512, 384}), CPt2i(0, 0));
    EXPECT_EQ(m_Scene.MiniMapToField({5, 5}), CPt2i(0, 0));
    EXPECT_EQ(m_Scene.FieldToMiniMap({5, 5}), CPt2i(0, 0));
    EXPECT_EQ(m_Scene.GetSpriteAtPoint({5, 5}, true), nullptr);

    // A minimap rectangle of no size is refused and makes nothing.
    EXPECT_FALSE(m_Scene.NewMiniMap("images\\minimap.bmp", "", 40, 41, 50, 51, 0, 0, CRect(10, 10, 10, 100)));
    EXPECT_EQ(m_Scene.GetSprite(50), nullptr);
    EXPECT_EQ(m_Scene.GetMiniMapFrame(), nullptr);

    // A minimap made before the background keeps its frame hidden until there is a view to show.
    ASSERT_TRUE(m_Scene.NewMiniMap("images\\minimap.bmp", "", 40, 41, 50, 51, 0, 0, MINIMAP));
    EXPECT_EQ(m_Scene.GetSprite(51), nullptr); // no second picture
    ASSERT_NE(m_Scene.GetMiniMapFrame(), nullptr);
    EXPECT_TRUE(m_Scene.GetMiniMapFrame()->IsHidden());
    // Loading the background also updates the minimap frame, so the two can be loaded in either
    // order and give the same frame as in the frame test above.
    LoadField();
    EXPECT_FALSE(m_Scene.GetMiniMapFrame()->IsHidden());
    EXPECT_EQ(m_Scene.GetMiniMapFrame()->GetFrameRect(), CRect(109, 670, 211, 746));
}

} // namespace
