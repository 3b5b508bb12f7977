/*
 * Implements a scrolling, zooming view over a large field picture, with world sprites placed on
 * the field and overlays fixed to the screen. NewBackground must succeed first: it sets the field,
 * screen and zoom bounds that the view-moving calls depend on. Scroll, Zoom and the centring calls
 * compute new view edges in 64 bits, push them back inside the field, and end in ViewChanged,
 * which refills the background buffer and moves the minimap frame. The render list and the hit
 * test read the same view, so drawing and clicking follow it without further bookkeeping.
 */
#include "engine/DDScrollScene.h"

#include "base/MyImage.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "engine/DDBkgnd.h"
#include "engine/DDSprite.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// Screen points from this magnitude on no longer fit the old 16.16 arithmetic; they are still converted
// correctly here, but callers are expected to pass screen coordinates.
constexpr int64_t SCREEN_POINT_WARNING = 0x8000;

// Widened before subtracting, because the difference of two 32-bit edges may not fit in 32 bits.
// The result is negative for a rectangle whose right edge lies left of its left edge.
int64_t Width(const CRect& rect)
{
    return static_cast<int64_t>(rect.right) - rect.left;
}

int64_t Height(const CRect& rect)
{
    return static_cast<int64_t>(rect.bottom) - rect.top;
}

// Edges and depths are summed in 64 bits and narrowed here, so an extreme coordinate sticks at the
// int limit instead of wrapping to the other sign.
int32_t SaturateToInt(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Truncation toward zero, saturated to the int range (a NaN gives 0).
int32_t TruncToInt(double value)
{
    // Tested first because every ordered comparison with a NaN is false, so it would pass both
    // range checks below and reach the cast.
    if (std::isnan(value))
        return 0;
    // Converting a double outside the int range is undefined in C++, so both ends are cut off
    // before the cast.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// z = -1 stands for y plus the offset. Children leave -1 to the base scene, which makes it the relative y:
// the parent's z is added to a child's z, so adding the band offset again would lift a world child into
// the overlay band (and an overlay child past the top), above every panel.
int DefaultZ(int y, int z, int offset)
{
    // The value -1 is a marker, so a top-level sprite cannot ask for a depth of -1 itself. With y
    // = 300 the marker gives 300 + 16383 = 16683 in the world band and 300 + 24575 = 24875 in the
    // overlay band; any other z is used unchanged.
    return z == -1 ? SaturateToInt(static_cast<int64_t>(y) + offset) : z;
}

// Works on the pointer type it is given, so a factory for CDDCmbSprite returns that type without a
// cast. A null from the base factory passes straight through to the caller.
template <class T> T* Mark(T* sprite, uint32_t flag)
{
    if (sprite)
        sprite->m_dwFlags |= flag;
    return sprite;
}

// Keeps the span [lo, hi) inside [0, limit): its low end at 0 when it starts below 0, else its high end
// at the limit when it ends beyond.
void ClampSpan(int64_t& lo, int64_t& hi, int64_t limit)
{
    // The size is taken before either edge moves, so clamping shifts the span and never shrinks
    // it. With limit 500, [-30, 70) becomes [0, 100) and [450, 550) becomes [400, 500). The span
    // must not be longer than the limit, or it cannot fit; ApplyZoom ensures this for the view.
    const int64_t size = hi - lo;
    if (lo < 0)
    {
        lo = 0;
        hi = size;
    }
    else if (hi > limit)
    {
        hi = limit;
        lo = limit - size;
    }
}

// The view rectangle [left, right) x [top, bottom) moved inside the field (ClampSpan on both axes).
CRect ClampedView(int64_t left, int64_t top, int64_t right, int64_t bottom, const CRect& field)
{
    // Only the field's right and bottom are passed as limits, which relies on the field starting
    // at (0, 0), as NewBackground sets it.
    ClampSpan(left, right, field.right);
    ClampSpan(top, bottom, field.bottom);
    return CRect(SaturateToInt(left), SaturateToInt(top), SaturateToInt(right), SaturateToInt(bottom));
}

// The sizes of the minimap and the field that the conversions between them scale by.
struct MiniMapSpans
{
    // Doubles keep the ratios fractional, and absolute values make the scale independent of the
    // order of a rectangle's edges. Callers must rule out zero spans before dividing, through
    // IsValid or HasField.
    MiniMapSpans(const CRect& miniMap, const CRect& field)
        : mw(static_cast<double>(std::abs(Width(miniMap)))),
          mh(static_cast<double>(std::abs(Height(miniMap)))), fw(static_cast<double>(std::abs(Width(field)))),
          fh(static_cast<double>(std::abs(Height(field))))
    {
    }
    // False when either rectangle is empty in a direction (nothing to scale by).
    bool IsValid() const { return mw != 0.0 && mh != 0.0 && fw != 0.0 && fh != 0.0; }

    // Minimap width and height, then field width and height.
    double mw;
    double mh;
    double fw;
    double fh;
};

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    // C++ division truncates toward zero, so a negative quotient with a remainder is one too high
    // for a floor: -5 / 2 gives -2 and is corrected to -3. Without this, points just left of the
    // screen would round the opposite way from points on it.
    int64_t q = a / b;
    if ((a % b) != 0 && a < 0)
        --q;
    return q;
}

// view start + floor(view extent * fraction / 65536), saturated.
int32_t ScaleIntoView(int32_t start, int64_t extent, int64_t fraction)
{
    // The extent can need 33 bits and the fraction about 48, so their product can exceed 64 bits.
    // The right shift of a negative product rounds down, in line with FloorDiv. For start 334,
    // extent 1333 and fraction 32768 (one half), the offset is 666 and the result 1000.
    const __int128 offset = (static_cast<__int128>(extent) * fraction) >> 16;
    const __int128 result = static_cast<__int128>(start) + offset;
    if (result > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (result < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(result);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Factories shared with the 3-D scroll scene

CDDSprite* DDScroll_NewWorldSprite1(CDDScene& scene, int imageSetId, int id, int x, int y, int z)
{
    return Mark(scene.NewSprite1(imageSetId, id, x, y, DefaultZ(y, z, DDSCROLL_WORLD_Z)), DDRO_WORLD);
}

CDDSprite* DDScroll_NewWorldSprite2(CDDScene& scene, CDDImageSet* imageSet, int id, int x, int y, int z)
{
    return Mark(scene.NewSprite2(imageSet, id, x, y, DefaultZ(y, z, DDSCROLL_WORLD_Z)), DDRO_WORLD);
}

CDDSprite* DDScroll_NewWorldChildSprite1(CDDScene& scene, CDDSprite* parent, int imageSetId, int id, int x,
                                         int y, int z)
{
    // A parentless child is really a top-level sprite, so it needs the band offset; with a parent,
    // -1 must reach the base scene untouched.
    if (!parent)
        z = DefaultZ(y, z, DDSCROLL_WORLD_Z);
    // The flag goes on the child itself, since culling and hit tests look at each sprite's own
    // flags and do not consult a parent.
    return Mark(scene.NewChildSprite1(parent, imageSetId, id, x, y, z), DDRO_WORLD);
}

CDDSprite* DDScroll_NewOverlaySprite1(CDDScene& scene, int imageSetId, int id, int x, int y, int z)
{
    return Mark(scene.NewSprite1(imageSetId, id, x, y, DefaultZ(y, z, DDSCROLL_OVERLAY_Z)), DDRO_OVERLAY);
}

CDDSprite* DDScroll_NewOverlaySprite2(CDDScene& scene, CDDImageSet* imageSet, int id, int x, int y, int z)
{
    return Mark(scene.NewSprite2(imageSet, id, x, y, DefaultZ(y, z, DDSCROLL_OVERLAY_Z)), DDRO_OVERLAY);
}

CDDSprite* DDScroll_NewOverlayChildSprite2(CDDScene& scene, CDDSprite* parent, CDDImageSet* imageSet, int id,
                                           int x, int y, int z)
{
    if (!parent)
        z = DefaultZ(y, z, DDSCROLL_OVERLAY_Z);
    return Mark(scene.NewChildSprite2(parent, imageSet, id, x, y, z), DDRO_OVERLAY);
}

CDDCmbSprite* DDScroll_NewOverlayCmb1(CDDScene& scene, CDDImageSet* imageSet, int id, int x, int y, int z)
{
    return Mark(scene.NewCmb1(imageSet, id, x, y, DefaultZ(y, z, DDSCROLL_OVERLAY_Z)), DDRO_OVERLAY);
}

// The member factories only forward to the free functions above, so the depth rule and the flags
// are kept in one place.
CDDSprite* CDDScrollScene::NewWorldSprite1(int imageSetId, int id, int x, int y, int z)
{
    return DDScroll_NewWorldSprite1(*this, imageSetId, id, x, y, z);
}

CDDSprite* CDDScrollScene::NewWorldSprite2(CDDImageSet* imageSet, int id, int x, int y, int z)
{
    return DDScroll_NewWorldSprite2(*this, imageSet, id, x, y, z);
}

CDDSprite* CDDScrollScene::NewWorldChildSprite1(CDDSprite* parent, int imageSetId, int id, int x, int y,
                                                int z)
{
    return DDScroll_NewWorldChildSprite1(*this, parent, imageSetId, id, x, y, z);
}

CDDSprite* CDDScrollScene::NewOverlaySprite1(int imageSetId, int id, int x, int y, int z)
{
    return DDScroll_NewOverlaySprite1(*this, imageSetId, id, x, y, z);
}

CDDSprite* CDDScrollScene::NewOverlaySprite2(CDDImageSet* imageSet, int id, int x, int y, int z)
{
    return DDScroll_NewOverlaySprite2(*this, imageSet, id, x, y, z);
}

CDDSprite* CDDScrollScene::NewOverlayChildSprite2(CDDSprite* parent, CDDImageSet* imageSet, int id, int x,
                                                  int y, int z)
{
    return DDScroll_NewOverlayChildSprite2(*this, parent, imageSet, id, x, y, z);
}

CDDCmbSprite* CDDScrollScene::NewOverlayCmb1(CDDImageSet* imageSet, int id, int x, int y, int z)
{
    return DDScroll_NewOverlayCmb1(*this, imageSet, id, x, y, z);
}

// ---------------------------------------------------------------------------------------------------
// Construction

CDDScrollScene::CDDScrollScene()
{
    m_nSceneType = DDSCENE_SCROLL;
}

CDDScrollScene::~CDDScrollScene()
{
    // The frame is one of the frame rectangles, which the base scene deletes.
    m_pMiniMapFrame = nullptr;
    m_pToolTip = nullptr;
}

bool CDDScrollScene::HasField() const
{
    // All four rectangles start out empty, so this is false until NewBackground succeeds. It also
    // guards the divisions by the field's size in UpdateMiniMapViewRect.
    return Width(m_rcField) > 0 && Height(m_rcField) > 0 && Width(m_rcScreen) > 0 && Height(m_rcScreen) > 0;
}

// ---------------------------------------------------------------------------------------------------
// Render list and hit tests

void CDDScrollScene::BuildRenderList()
{
    // The list holds bare pointers and is rebuilt from nothing on each call, so objects hidden,
    // deleted or scrolled out since the last call do not linger.
    m_RenderList.clear();
    const auto inView = [this](const CDDRenderObject* object)
    { return (object->m_dwFlags & DDRO_WORLD) == 0 || object->GetRect().Intersects(m_rcView); };
    for (const auto& entry : m_Sprites)
    {
        CDDSprite* sprite = entry.second;
        if (sprite->IsHidden())
            continue;
        // The overlay switch is tested for sprites only; text blocks, lines and frame rectangles
        // further down are filtered by their hidden flag and the view alone.
        if ((sprite->m_dwFlags & DDRO_OVERLAY) != 0 && !m_bShowOverlays)
            continue;
        if (inView(sprite))
            m_RenderList.push_back(sprite);
    }
    // The tooltip is added without a view test and regardless of the overlay switch.
    if (m_pToolTip && !m_pToolTip->IsHidden())
        m_RenderList.push_back(m_pToolTip);
    for (const auto& entry : m_TextBlocks)
        if (!entry.second->IsHidden() && inView(entry.second))
            m_RenderList.push_back(entry.second);
    for (const CDDRenderObjectList* list : {&m_Lines, &m_FrameRects})
        for (CDDRenderObject* object : *list)
            if (!object->IsHidden() && inView(object))
                m_RenderList.push_back(object);
    // Sorting comes last because the objects were gathered by kind. Ties keep the order of
    // collection, so at equal keys a frame rectangle ends up above a sprite.
    DD_SortRenderList(m_RenderList);
}

CDDSprite* CDDScrollScene::GetSpriteAtPoint(const CPt2i& point, bool ignoreTransparency)
{
    WLIB_Log(25, "CDDScrollScene::GetSpriteAtPoint(%d, %d, %s)\n", point.x, point.y,
             ignoreTransparency ? "true" : "false");
    // Converted once, before the loop, because the result is the same for every world sprite.
    const CPt2i fieldPoint = ScreenToField(point);
    CDDSprite* best = nullptr;
    for (const auto& entry : m_Sprites)
    {
        CDDSprite* sprite = entry.second;
        if (sprite->IsHidden())
            continue;
        // Overlays that are not drawn cannot be clicked either.
        if ((sprite->m_dwFlags & DDRO_OVERLAY) != 0 && !m_bShowOverlays)
            continue;
        // World sprites keep their rectangles in field coordinates and the others in screen
        // coordinates, so the point must be in the matching system or the hit would be wrong as
        // soon as the view scrolls or zooms.
        const CPt2i& test = (sprite->m_dwFlags & DDRO_WORLD) != 0 ? fieldPoint : point;
        if (!sprite->HitTest(test, ignoreTransparency))
            continue;
        // Ties go to the sprite met later, as in the render list, where it is drawn on top.
        if (!best || DD_CompareZOrder(sprite, best) >= 0)
            best = sprite;
    }
    return best;
}

// ---------------------------------------------------------------------------------------------------
// Background and minimap

CDDBkgnd* CDDScrollScene::NewBackground(const char* path, const CRect& screenRect, int32_t pitch,
                                        int32_t format)
{
    WLIB_Log(25, "CDDScrollScene::NewBackground\n");
    const char* name = path ? path : "(null)";
    // Everything that can fail is checked or built before the scene is touched, so each early
    // return leaves the earlier background and view in use.
    if (Width(screenRect) < 1 || Height(screenRect) < 1)
    {
        WLIB_Log(100, "Error in CDDScrollScene::NewBackground - screen rectangle %s for %s is empty\n",
                 screenRect.ToString(), name);
        return nullptr;
    }

    auto* image = new CMyImage();
    // The null test stands first so that a missing path never reaches LoadBmp. An empty picture is
    // refused as well, since its size is a divisor in the zoom bounds below.
    if (!path || FAILED(image->LoadBmp(path)) || image->GetWidth() < 1 || image->GetHeight() < 1)
    {
        WLIB_Log(100, "Failed to image from file %s.\n", name);
        delete image;
        return nullptr;
    }
    // From here on the image belongs to the background, which is why the failure path below
    // deletes only the background.
    auto* background = new CDDBkgnd(image);
    const HRESULT hr = background->InitBuffer(screenRect, pitch, format);
    if (FAILED(hr))
    {
        WLIB_Log(100,
                 "Error in CDDScrollScene::NewBackground - no %s view buffer for %s (pitch %d, format %d)\n",
                 screenRect.ToString(), name, pitch, format);
        delete background;
        return nullptr;
    }

    // The old background goes only now that its replacement is complete.
    delete m_pBackground;
    m_pBackground = background;
    m_rcField = CRect(0, 0, background->GetWidth(), background->GetHeight());
    m_rcScreen = screenRect;

    // The smallest zoom lets the field just cover the screen in both directions. A field smaller than
    // the screen cannot be shown at 1.0 without leaving part of the screen empty, so then the largest
    // zoom rises to the smallest.
    const double rh =
        static_cast<double>(std::abs(Height(m_rcScreen))) / static_cast<double>(Height(m_rcField));
    const double rw =
        static_cast<double>(std::abs(Width(m_rcScreen))) / static_cast<double>(Width(m_rcField));
    // For a 2000 x 1000 field on an 800 x 600 screen the ratios are 0.4 across and 0.6 down. The
    // larger one, 0.6, is the smallest zoom, because at 0.4 the field would be only 400 pixels
    // high on screen. For a 400 x 300 field both bounds become 2.0.
    m_dMaxZoom = 1.0;
    m_dMinZoom = rh < rw ? rw : rh;
    if (m_dMinZoom > m_dMaxZoom)
        m_dMaxZoom = m_dMinZoom;

    // The view is centred on the field; its size follows the zoom (which a later background may have
    // changed), so the view buffer and the zoomed world objects agree.
    const CPt2i centre = m_rcField.GetCenter();
    const int64_t sw = Width(m_rcScreen);
    const int64_t sh = Height(m_rcScreen);
    // A provisional view at screen size: ApplyZoom takes only its centre and works out the real
    // size. The far edges add the full size rather than half of it, so an odd size loses no pixel.
    m_rcView = CRect(SaturateToInt(centre.x - sw / 2), SaturateToInt(centre.y - sh / 2),
                     SaturateToInt(centre.x - sw / 2 + sw), SaturateToInt(centre.y - sh / 2 + sh));
    // Passing the current zoom clamps it into the new bounds, then sizes the view and fills the
    // new buffer.
    ApplyZoom(m_dZoom);
    return background;
}

bool CDDScrollScene::NewMiniMap(const char* path1, const char* path2, int imageSetId1, int imageSetId2,
                                int spriteId1, int spriteId2, int x2, int y2, const CRect& miniMapRect)
{
    WLIB_Log(25, "CDDScrollScene::NewMiniMap\n");
    if (Width(miniMapRect) < 1 || Height(miniMapRect) < 1)
    {
        WLIB_Log(100, "Error in CDDScrollScene::NewMiniMap - minimap rectangle %s is empty\n",
                 miniMapRect.ToString());
        return false;
    }
    // This base factory does not know the overlay band, so the depth is worked out here and the
    // flag is set afterwards.
    CDDSprite* map =
        NewImageSetAndSprite(path1, imageSetId1, spriteId1, 1, 1, miniMapRect.left, miniMapRect.top,
                             DefaultZ(miniMapRect.top, -1, DDSCROLL_OVERLAY_Z), false);
    if (!map)
    {
        WLIB_Log(100, "Error in CDDScrollScene::NewMiniMap - no minimap sprite from %s\n",
                 path1 ? path1 : "(null)");
        return false;
    }
    map->m_dwFlags |= DDRO_OVERLAY;
    // The second picture is optional: if it cannot be made, the minimap still works and the call
    // goes on.
    if (path2 && path2[0] != '\0')
    {
        CDDSprite* second = NewImageSetAndSprite(path2, imageSetId2, spriteId2, 1, 1, x2, y2,
                                                 DefaultZ(y2, -1, DDSCROLL_OVERLAY_Z), true);
        if (second)
            second->m_dwFlags |= DDRO_OVERLAY;
    }

    m_rcMiniMap = miniMapRect;
    if (m_pMiniMapFrame)
    {
        // A new minimap replaces the frame of the earlier one.
        m_RenderList.clear();
        // Remove only unlinks the frame, so it is deleted here. The render list was emptied first
        // because it may still point at it.
        delete m_FrameRects.Remove(DDSCROLL_MINIMAP_FRAME_ID);
        m_pMiniMapFrame = nullptr;
    }
    // The empty rectangle is a placeholder. The depth follows from the map sprite: with the
    // minimap's top at 400 the map has z 24975 and the frame 25075, so the outline is drawn over
    // the picture.
    m_pMiniMapFrame =
        NewFrameRect(DDSCROLL_MINIMAP_FRAME_ID, CRect(), DDSCROLL_MINIMAP_FRAME_COLOR,
                     SaturateToInt(static_cast<int64_t>(map->m_nZ) + DDSCROLL_MINIMAP_FRAME_DZ));
    // Hidden until it has a position. If no background exists yet, the update below does nothing
    // and the frame stays hidden until NewBackground moves the view.
    m_pMiniMapFrame->SetVisible(false);
    UpdateMiniMapViewRect();
    return true;
}

void CDDScrollScene::UpdateMiniMapViewRect()
{
    if (!m_pMiniMapFrame || !HasField())
        return;
    const MiniMapSpans m(m_rcMiniMap, m_rcField);
    // The field starts at 0, so its right edge serves as its width. With a minimap 200 wide at x =
    // 600, a field 2000 wide and the view at 334, the offset 33.4 rounds to 33 and the frame
    // starts at 633.
    const int left = SaturateToInt(
        static_cast<int64_t>(WLIB_Round(m.mw * (static_cast<double>(m_rcView.left) / m_rcField.right))) +
        m_rcMiniMap.left);
    const int top = SaturateToInt(
        static_cast<int64_t>(WLIB_Round(m.mh * (static_cast<double>(m_rcView.top) / m_rcField.bottom))) +
        m_rcMiniMap.top);
    // The width is scaled on its own and added to the rounded left edge, instead of converting the
    // view's right edge. The frame therefore keeps a constant size while scrolling. A view 1333
    // wide in the same example gives 133, so the right edge is 766.
    const int right = SaturateToInt(
        static_cast<int64_t>(TruncToInt(static_cast<double>(std::abs(Width(m_rcView))) / m.fw * m.mw)) +
        left);
    const int bottom = SaturateToInt(
        static_cast<int64_t>(TruncToInt(static_cast<double>(std::abs(Height(m_rcView))) / m.fh * m.mh)) +
        top);
    m_pMiniMapFrame->SetRect(left, top, right, bottom);
    m_pMiniMapFrame->SetVisible(true);
}

// ---------------------------------------------------------------------------------------------------
// Moving the view

void CDDScrollScene::ClampViewIntoField()
{
    int64_t left = m_rcView.left;
    int64_t right = m_rcView.right;
    int64_t top = m_rcView.top;
    int64_t bottom = m_rcView.bottom;
    m_rcView = ClampedView(left, top, right, bottom, m_rcField);
}

void CDDScrollScene::ViewChanged()
{
    // Must run after every change of the view rectangle; otherwise the picture and the minimap
    // frame would still show the old view while world objects already use the new one.
    if (m_pBackground)
        m_pBackground->UpdateBuffer(m_rcView);
    UpdateMiniMapViewRect();
}

void CDDScrollScene::ApplyZoom(double zoom)
{
    // Callers must have a field and a screen by now. The lower bound is positive, so the divisions
    // below are sound.
    if (zoom < m_dMinZoom)
        zoom = m_dMinZoom;
    if (zoom > m_dMaxZoom)
        zoom = m_dMaxZoom;
    m_dZoom = zoom;

    // A screen width of 800 at zoom 0.6 gives a view 1333 wide. Capping at the field's size covers
    // rounding and keeps the span short enough for ClampSpan.
    int64_t w = WLIB_Round(static_cast<double>(std::abs(Width(m_rcScreen))) / m_dZoom);
    if (Width(m_rcField) < w)
        w = Width(m_rcField);
    int64_t h = WLIB_Round(static_cast<double>(std::abs(Height(m_rcScreen))) / m_dZoom);
    if (Height(m_rcField) < h)
        h = Height(m_rcField);

    // The centre is read from the old view, so zooming holds the middle of the picture still
    // unless the field's edge pushes the view aside.
    const int64_t cx = (static_cast<int64_t>(m_rcView.left) + m_rcView.right) / 2;
    const int64_t cy = (static_cast<int64_t>(m_rcView.top) + m_rcView.bottom) / 2;
    // The two halves add up to the full size even when it is odd: 1333 around 1000 gives 334 to
    // 1667.
    int64_t left = cx - w / 2;
    int64_t right = cx + w - w / 2;
    int64_t top = cy - h / 2;
    int64_t bottom = cy + h - h / 2;
    m_rcView = ClampedView(left, top, right, bottom, m_rcField);
    ViewChanged();
}

void CDDScrollScene::Scroll(int dx, int dy)
{
    WLIB_Log(25, "CDDScrollScene::Scroll(%d,%d)\n", dx, dy);
    if (!HasField())
        return;
    // A move beyond the field's size ends at the edge anyway; bounding it keeps the sums in range.
    const double limitX = static_cast<double>(Width(m_rcField) + Width(m_rcView));
    const double limitY = static_cast<double>(Height(m_rcField) + Height(m_rcView));
    // The move is cut to whole field pixels and the remainder is not carried over: 10 screen
    // pixels at zoom 0.6 are 16.67 field pixels and move the view by 16. Both edges get the same
    // amount, so the size stays as ApplyZoom set it.
    const double mx = std::fmax(-limitX, std::fmin(limitX, std::trunc(dx / m_dZoom)));
    const double my = std::fmax(-limitY, std::fmin(limitY, std::trunc(dy / m_dZoom)));
    int64_t left = m_rcView.left + static_cast<int64_t>(mx);
    int64_t right = m_rcView.right + static_cast<int64_t>(mx);
    int64_t top = m_rcView.top + static_cast<int64_t>(my);
    int64_t bottom = m_rcView.bottom + static_cast<int64_t>(my);
    m_rcView = ClampedView(left, top, right, bottom, m_rcField);
    ViewChanged();
}

void CDDScrollScene::Zoom(double delta)
{
    // A NaN would pass both clamps in ApplyZoom, since its comparisons are false, and would then
    // be stored as the zoom.
    if (!std::isfinite(delta))
    {
        WLIB_Log(75, "Error in CDDScrollScene::Zoom - the change is not a number\n");
        return;
    }
    if (!HasField())
        return;
    ApplyZoom(m_dZoom + delta);
}

void CDDScrollScene::SetZoom(double z)
{
    // Compared before the special values are translated, so those always go on to Zoom, even when
    // the zoom is already at that bound.
    if (z == m_dZoom)
        return;
    if (z == DDSCROLL_ZOOM_LARGEST)
        z = m_dMaxZoom;
    else if (z == DDSCROLL_ZOOM_SMALLEST)
        z = m_dMinZoom;
    else if (z == DDSCROLL_ZOOM_MEAN)
        z = (m_dMinZoom + m_dMaxZoom) / 2.0;
    // Going through Zoom reuses its checks: a NaN or infinite request is refused there, and a
    // value beyond the bounds ends at the nearer one.
    Zoom(z - m_dZoom);
}

void CDDScrollScene::CenterViewAt(const CPt2i& fieldPoint)
{
    if (!HasField())
        return;
    const int64_t w = Width(m_rcView);
    const int64_t h = Height(m_rcView);
    // Right and bottom are derived from left and top, so the size is unchanged. A view 1333 wide
    // centred at x = 100 would start at -566 and is moved to [0, 1333).
    int64_t left = fieldPoint.x - w / 2;
    int64_t top = fieldPoint.y - h / 2;
    int64_t right = left + w;
    int64_t bottom = top + h;
    m_rcView = ClampedView(left, top, right, bottom, m_rcField);
    ViewChanged();
}

void CDDScrollScene::CenterAtScreenPoint(const CPt2i& screenPoint)
{
    // The point is converted with the view as it stands before the move, so repeating the call
    // with the same off-centre point moves the view again.
    CenterViewAt(ScreenToField(screenPoint));
}

void CDDScrollScene::CenterAtMiniMapPoint(const CPt2i& miniMapPoint)
{
    const int64_t x = static_cast<int64_t>(miniMapPoint.x) + m_rcMiniMap.left;
    const int64_t y = static_cast<int64_t>(miniMapPoint.y) + m_rcMiniMap.top;
    // The right and bottom edges are exclusive: for a minimap from 600 to 780, a relative x of 179
    // is accepted and 180 is refused. The conversion itself has no such check, so it is made here.
    if (m_rcMiniMap.left <= x && x < m_rcMiniMap.right && m_rcMiniMap.top <= y && y < m_rcMiniMap.bottom)
        CenterViewAt(MiniMapToField(miniMapPoint));
    else
        WLIB_Log(75, "Error Centering field at mini map point:  Point given was not on mini map\n");
}

// ---------------------------------------------------------------------------------------------------
// Conversions

CPt2i CDDScrollScene::ScreenToField(const CPt2i& screenPoint) const
{
    WLIB_Log(25, "CDDScrollScene::ScreenToField(%d, %d)\n", screenPoint.x, screenPoint.y);
    // The wider absolute value is needed because the smallest int has no positive counterpart in
    // 32 bits.
    if (std::llabs(screenPoint.x) >= SCREEN_POINT_WARNING ||
        std::llabs(screenPoint.y) >= SCREEN_POINT_WARNING)
        WLIB_Log(75, "CDDScrollScene::ScreenToField:: danger of overflow!!\n");
    const int64_t sw = std::llabs(Width(m_rcScreen));
    const int64_t sh = std::llabs(Height(m_rcScreen));
    // Stops a division by zero before any background has set the screen rectangle.
    if (sw == 0 || sh == 0)
    {
        WLIB_Log(75, "Error in CDDScrollScene::ScreenToField - the scene has no screen rectangle\n");
        return m_rcView.GetTopLeft();
    }
    // 16.16 fractions of the screen, then the same fractions of the view (both rounded down).
    const int64_t fx = FloorDiv(static_cast<int64_t>(screenPoint.x) * 65536, sw);
    const int64_t fy = FloorDiv(static_cast<int64_t>(screenPoint.y) * 65536, sh);
    return CPt2i(ScaleIntoView(m_rcView.left, Width(m_rcView), fx),
                 ScaleIntoView(m_rcView.top, Height(m_rcView), fy));
}

CPt2i CDDScrollScene::ScreenToMiniMap(const CPt2i& point) const
{
    // A plain shift with no bounds check: a point off the minimap gives a negative or too large
    // result, which CenterAtMiniMapPoint refuses.
    return CPt2i(SaturateToInt(static_cast<int64_t>(point.x) - m_rcMiniMap.left),
                 SaturateToInt(static_cast<int64_t>(point.y) - m_rcMiniMap.top));
}

CPt2i CDDScrollScene::MiniMapToScreen(const CPt2i& point) const
{
    return CPt2i(SaturateToInt(static_cast<int64_t>(point.x) + m_rcMiniMap.left),
                 SaturateToInt(static_cast<int64_t>(point.y) + m_rcMiniMap.top));
}

CPt2i CDDScrollScene::MiniMapToField(const CPt2i& miniMapPoint) const
{
    const MiniMapSpans m(m_rcMiniMap, m_rcField);
    if (!m.IsValid())
    {
        WLIB_Log(75, "Error in CDDScrollScene::MiniMapToField - the scene has no minimap or no field\n");
        return CPt2i(0, 0);
    }
    // Points outside the minimap are scaled like the rest and may land outside the field;
    // CenterViewAt clamps the view afterwards.
    return CPt2i(TruncToInt(m.fw / m.mw * miniMapPoint.x), TruncToInt(m.fh / m.mh * miniMapPoint.y));
}

CPt2i CDDScrollScene::FieldToMiniMap(const CPt2i& fieldPoint) const
{
    const MiniMapSpans m(m_rcMiniMap, m_rcField);
    if (!m.IsValid())
    {
        WLIB_Log(75, "Error in CDDScrollScene::FieldToMiniMap - the scene has no minimap or no field\n");
        return CPt2i(0, 0);
    }
    // Truncation makes the round trip lossy. With a field 2048 wide and a minimap 256 wide, field
    // x = 100 gives 12.5, cut to 12, and MiniMapToField turns that into 96.
    return CPt2i(TruncToInt(m.mw / m.fw * fieldPoint.x), TruncToInt(m.mh / m.fh * fieldPoint.y));
}
