// CDDScrollScene: the 2-D scene of the campaign world map (scene type 1).
//
// A large field picture (the background) is seen through a view that scrolls and zooms. Four rectangles
// relate the coordinate systems:
//   - the field rectangle (0, 0, background width, background height): field coordinates;
//   - the view rectangle: the part of the field in view, in field coordinates;
//   - the screen rectangle: the screen area that shows the view (expected to start at (0, 0));
//   - the minimap rectangle: the minimap's place on the screen.
// The zoom is screen pixels per field pixel; the view always has the size of the screen rectangle
// divided by the zoom (rounded, at most the field's size) and always lies inside the field.
//
// World objects (DDRO_WORLD) are placed in field coordinates and are left out of the render list when
// they lie outside the view; by default their z is y + DDSCROLL_WORLD_Z. Screen-fixed overlays
// (DDRO_OVERLAY: panels, buttons, the minimap) have z = y + DDSCROLL_OVERLAY_Z by default, so every
// overlay sorts after every world object. The renderer draws the background's view buffer, then the
// render list: world objects scaled by the zoom relative to the view's top-left, overlays unscaled; just
// before the first object with z >= DDSCROLL_OVERLAY_Z it blends the screen toward the blend colour by
// the blend amount.
//
// The minimap is an overlay sprite of the whole field with a frame rectangle (id DDSCROLL_MINIMAP_FRAME_ID)
// that outlines the view; every view change moves the frame.
//
// The scene itself has no input handling and no animation: the world map mode turns mouse, wheel, keys
// and edge scrolling into the calls below (and stops doing so while the scene's active flag is clear).
// The calls themselves always act, since the mode also moves the view by program (centring on an army).
#pragma once

#include "base/Pt2i.h"
#include "base/Rect.h"
#include "engine/Scene.h"

#include <cstdint>

class CDDBkgnd;
class CDDCmbSprite;
class CDDFrameRect;
class CDDImageSet;
class CDDSprite;

// Default depth offsets: z = -1 in the factories stands for y plus these.
constexpr int DDSCROLL_WORLD_Z = 0x3FFF;
constexpr int DDSCROLL_OVERLAY_Z = 0x5FFF;
// Id of the minimap's view frame among the scene's frame rectangles; colour of the frame; its depth above
// the minimap sprite.
constexpr int DDSCROLL_MINIMAP_FRAME_ID = 0x7FFFFFFE;
constexpr uint32_t DDSCROLL_MINIMAP_FRAME_COLOR = 0xFFFFFF;
constexpr int DDSCROLL_MINIMAP_FRAME_DZ = 100;
// SetZoom's special values.
constexpr double DDSCROLL_ZOOM_MEAN = -1.0;
constexpr double DDSCROLL_ZOOM_LARGEST = -2.0;
constexpr double DDSCROLL_ZOOM_SMALLEST = -3.0;

// The world and overlay factories of the scroll scenes. They use only the base scene's factories, so the
// 3-D scroll scene offers the same ones through these. The new sprite gets DDRO_WORLD or DDRO_OVERLAY;
// null when the base factory gives null. For top-level sprites z = -1 is replaced by y plus the default
// offset. Children take x, y and z relative to the parent (whose z the child constructor adds), and
// z = -1 means their relative y: the child stays in its parent's band just above or below it (without
// a parent, the top-level rule).
CDDSprite* DDScroll_NewWorldSprite1(CDDScene& scene, int imageSetId, int id, int x, int y, int z);
CDDSprite* DDScroll_NewWorldSprite2(CDDScene& scene, CDDImageSet* imageSet, int id, int x, int y, int z);
CDDSprite* DDScroll_NewWorldChildSprite1(CDDScene& scene, CDDSprite* parent, int imageSetId, int id, int x,
                                         int y, int z);
CDDSprite* DDScroll_NewOverlaySprite1(CDDScene& scene, int imageSetId, int id, int x, int y, int z);
CDDSprite* DDScroll_NewOverlaySprite2(CDDScene& scene, CDDImageSet* imageSet, int id, int x, int y, int z);
CDDSprite* DDScroll_NewOverlayChildSprite2(CDDScene& scene, CDDSprite* parent, CDDImageSet* imageSet, int id,
                                           int x, int y, int z);
CDDCmbSprite* DDScroll_NewOverlayCmb1(CDDScene& scene, CDDImageSet* imageSet, int id, int x, int y, int z);

class CDDScrollScene : public CDD2DScene
{
public:
    // Scene type 1; blend colour 0 and amount 0.0; no minimap frame; all rectangles zero; zoom 1.0 with
    // both bounds 1.0; overlays shown.
    CDDScrollScene();
    // Deletes everything the scene owns (the minimap frame with the frame rectangles).
    ~CDDScrollScene() override;

    // --- virtual operations
    // As the base scene's, except: an overlay sprite is taken only while overlays are shown; a sprite,
    // text block, line or frame rectangle with DDRO_WORLD only when its rectangle meets the view
    // (touching counts); polygons are never taken.
    void BuildRenderList() override;
    // The visible sprite under a screen point that comes last in z order, or null. World sprites are
    // tested with the field point under the screen point (ScreenToField, computed once), others with
    // the screen point; overlays are not hit while overlays are hidden.
    CDDSprite* GetSpriteAtPoint(const CPt2i& point, bool ignoreTransparency) override;

    // --- factories (see DDScroll_New... above)
    CDDSprite* NewWorldSprite1(int imageSetId, int id, int x, int y, int z);
    CDDSprite* NewWorldSprite2(CDDImageSet* imageSet, int id, int x, int y, int z);
    CDDSprite* NewWorldChildSprite1(CDDSprite* parent, int imageSetId, int id, int x, int y, int z);
    CDDSprite* NewOverlaySprite1(int imageSetId, int id, int x, int y, int z);
    CDDSprite* NewOverlaySprite2(CDDImageSet* imageSet, int id, int x, int y, int z);
    CDDSprite* NewOverlayChildSprite2(CDDSprite* parent, CDDImageSet* imageSet, int id, int x, int y, int z);
    CDDCmbSprite* NewOverlayCmb1(CDDImageSet* imageSet, int id, int x, int y, int z);

    // --- background and minimap
    // Loads the field picture and makes it the background, with a view buffer the size of the screen
    // rectangle (pitch and CMyImage format as given). Field := (0, 0, width, height); screen := the
    // rectangle; largest zoom := 1.0 (or the smallest when the field is smaller than the screen);
    // smallest zoom := the zoom at which the field just covers the screen in both directions. The view
    // is centred on the field at the current zoom (clamped into the new bounds) and the buffer is
    // filled. Returns the background, or null (logged; the scene keeps its earlier background, field,
    // view and zoom) when the picture cannot be loaded, the screen rectangle is less than 1 x 1 or the
    // buffer cannot be made.
    CDDBkgnd* NewBackground(const char* path, const CRect& screenRect, int32_t pitch, int32_t format);
    // The minimap: an overlay sprite of picture 1 (image set id 1, sprite id 1, one cell, at the
    // rectangle's top-left, z = top + DDSCROLL_OVERLAY_Z, no colour key); with a non-empty path 2 a
    // second, colour-keyed overlay sprite (set id 2, sprite id 2) at (x2, y2), z = y2 + DDSCROLL_OVERLAY_Z;
    // then the view frame (z = first sprite's z + 100), placed and shown. False (logged, nothing made)
    // when the rectangle is less than 1 x 1; false when the first sprite cannot be made. A second call
    // replaces the frame.
    bool NewMiniMap(const char* path1, const char* path2, int imageSetId1, int imageSetId2, int spriteId1,
                    int spriteId2, int x2, int y2, const CRect& miniMapRect);

    // --- moving the view (each fills the view buffer and moves the minimap frame; nothing happens
    // before a background exists)
    // Moves the view by (trunc(dx / zoom), trunc(dy / zoom)) field pixels, stopping at the field's edges.
    void Scroll(int dx, int dy);
    void Scroll(const CPt2i& delta) { Scroll(delta.x, delta.y); }
    // zoom += delta, clamped to [smallest, largest]; the view takes the new size around its centre and is
    // kept inside the field. A delta that is not a finite number is refused (logged).
    void Zoom(double delta);
    // Nothing when z equals the zoom; otherwise -2 means the largest zoom, -3 the smallest, -1 their mean,
    // any other value itself; then Zoom(z - zoom).
    void SetZoom(double z);
    // Centres the view (same size) at the field point, kept inside the field.
    void CenterViewAt(const CPt2i& fieldPoint);
    void CenterAtScreenPoint(const CPt2i& screenPoint);
    // The point is relative to the minimap; a point off the minimap is logged and changes nothing.
    void CenterAtMiniMapPoint(const CPt2i& miniMapPoint);

    // --- conversions
    // The field point under a screen point: view.left + view width * x / screen width (16.16 fixed
    // point, rounded down), likewise for y. Screen points are taken as they are (the screen rectangle
    // starts at (0, 0)). Points at or beyond +-32768 are logged but still converted correctly. Without
    // a screen rectangle the view's top-left (logged).
    CPt2i ScreenToField(const CPt2i& screenPoint) const;
    // point - minimap top-left, and back.
    CPt2i ScreenToMiniMap(const CPt2i& point) const;
    CPt2i MiniMapToScreen(const CPt2i& point) const;
    // Minimap-relative point -> field point: trunc(|field width| / |minimap width| * x), likewise y.
    // (0, 0) without a minimap or a field (logged).
    CPt2i MiniMapToField(const CPt2i& miniMapPoint) const;
    // Field point -> minimap-relative point: trunc(|minimap width| / |field width| * x), likewise y.
    // (0, 0) without a minimap or a field (logged).
    CPt2i FieldToMiniMap(const CPt2i& fieldPoint) const;
    // Places the minimap frame over the part of the minimap that the view shows and shows it. Nothing
    // without a frame or a field.
    void UpdateMiniMapViewRect();

    // --- what the renderer and the mode read
    const CRect& GetViewRect() const { return m_rcView; }
    const CRect& GetFieldRect() const { return m_rcField; }
    const CRect& GetScreenRect() const { return m_rcScreen; }
    const CRect& GetMiniMapRect() const { return m_rcMiniMap; }
    CDDFrameRect* GetMiniMapFrame() const { return m_pMiniMapFrame; }
    double GetZoom() const { return m_dZoom; }
    double GetMinZoom() const { return m_dMinZoom; }
    double GetMaxZoom() const { return m_dMaxZoom; }
    // The screen blend between world objects and overlays: colour 0x00BBGGRR, amount 0 = none.
    uint32_t GetBlendColor() const { return m_dwBlendColor; }
    float GetBlendAmount() const { return m_fBlendAmount; }
    void SetBlendColor(uint32_t color) { m_dwBlendColor = color; }
    void SetBlendAmount(float amount) { m_fBlendAmount = amount; }
    void SetBlend(uint32_t color, float amount)
    {
        m_dwBlendColor = color;
        m_fBlendAmount = amount;
    }
    // Overlay sprites take part in the render list (and hit tests) only while shown.
    void ShowOverlays(bool show) { m_bShowOverlays = show; }
    bool AreOverlaysShown() const { return m_bShowOverlays; }

protected:
    uint32_t m_dwBlendColor = 0;
    float m_fBlendAmount = 0.0f;
    CDDFrameRect* m_pMiniMapFrame = nullptr; // owned by m_FrameRects
    CRect m_rcMiniMap;
    CRect m_rcView;
    CRect m_rcField;
    CRect m_rcScreen;
    double m_dZoom = 1.0;
    bool m_bShowOverlays = true;
    double m_dMinZoom = 1.0;
    double m_dMaxZoom = 1.0;

private:
    // Sets the zoom (clamped) and sizes the view around its centre, kept in the field; then the buffer
    // and the minimap frame.
    void ApplyZoom(double zoom);
    // Keeps a view of the given size inside the field: left edge at 0 when it lies left of 0, else the
    // right edge at the field's right edge when it lies beyond; likewise vertically.
    void ClampViewIntoField();
    // Fills the view buffer and moves the minimap frame.
    void ViewChanged();
    bool HasField() const;
};
