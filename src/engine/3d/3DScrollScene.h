// C3DScrollScene: the 3-D battle scene (scene type 3).
//
// It turns the battle mode's camera commands (scroll, zoom, pitch, yaw, centre on a point) into the
// camera's eye, target and up over the terrain's height field, maps screen points to field points
// (picking the collect-flagged terrain meshes or the ground plane) and to billboards, keeps the minimap
// and its view triangle in step with the camera, and loads the terrain meshes (NewBackground).
//
// No OpenGL here: screen points are unprojected in software with the matrices the 3-D frame uses
// (perspective 45 degrees, near 50, far 250,000, the camera's look-at) over the 1024 x 768 frame, so the
// camera logic runs in tests without a context. Textures are loaded through a callback.
//
// Field coordinates: a field point (x, y) is the world point (x, height, y).
#pragma once

#include "base/Rect.h"
#include "engine/3d/3DScene.h"
#include "engine/3d/BattleFrameSource.h"
#include "engine/3d/Frustum.h"
#include "engine/gl/BattleOverlaySource.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CAltitudeMap;
class CDDPolygon;
class CMeshList;
class CRenderer;

// The overlay flag of 2-D objects drawn over the 3-D frame, and the minimap flag of the minimap sprite.
constexpr uint32_t C3DSCROLL_OVERLAY_FLAG = 0x10;
constexpr uint32_t C3DSCROLL_MINIMAP_FLAG = 0x800;
// Camera positions stay this far inside the terrain extent.
constexpr int32_t C3DSCROLL_EXTENT_MARGIN = 2000;

// A pick ray: origin (the camera eye) and direction (far point minus near point, not normalised).
struct CRay3f
{
    CVec3f origin;
    CVec3f dir;
};

class C3DScrollScene : public C3DScene, public CBattleFrameSource, public CBattleOverlaySource
{
public:
    // Scene type 3 with the documented defaults. The renderer is kept, not owned (may be null).
    explicit C3DScrollScene(CRenderer* renderer = nullptr);
    ~C3DScrollScene() override;

    // --- CBattleFrameSource / CBattleOverlaySource
    CFloatRect GetFieldRect() const override;
    bool GetBorderWalls() const override { return m_bBorderWalls; }
    void GetOrderLine(CVec3f& from, CVec3f& to) const override
    {
        from = m_OrderFrom;
        to = m_OrderTo;
    }
    void GetSelectionRect(float& left, float& top, float& right, float& bottom) const override;
    COrientation GetYaw() const override { return C3DScene::GetYaw(); }
    CRect GetMiniMapRect() const override { return m_MiniMapRect; }
    const CDDPolygon* GetViewPolygon() const override { return m_pViewPolygon; }

    // --- camera
    void SetAltitudeMap(const CAltitudeMap* map) { m_pAltitudeMap = map; }
    void SetSelectionRect(float left, float top, float right, float bottom);
    // yaw := its degrees; the camera and the view triangle follow.
    void SetYaw(const COrientation& yaw);
    // pitch += degrees, clamped to 1 .. 90.
    void ChangePitch(float fDegrees);
    // Zoom := z (0 far .. 100 near). With bKeepView the camera position moves along the viewing
    // direction so that the ground point in the centre stays there (clamped into the extent).
    void SetZoom(int32_t nZoom, bool bKeepView);
    // zoom + delta clamped to 0 .. 100, then SetZoom(value, false).
    void Zoom(int32_t nDelta);
    // Moves the camera position by v (turned by -yaw first with bRotate, so that "up" goes forward),
    // clamped into the terrain extent shrunk by 2,000.
    void ScrollBy(const CPt2i& v, bool bRotate);
    // The camera position from which the view centre falls on the field point (needs an altitude map
    // for the ground height there; 0 without one).
    void CenterViewAt(const CPt2i& field);
    void CenterAtScreenPoint(const CPt2i& screen);
    // A minimap-relative point; outside the minimap it logs an error and leaves the camera.
    void CenterAtMiniMapPoint(const CPt2i& point);
    // Altitude under Q + maximum distance - zoom x zoom step.
    float GetCameraHeight(const CPt2i& q) const;

    // --- picking
    // The world point under a screen point at a depth (0 near .. 1 far): the software gluUnProject of
    // the 3-D frame's matrices.
    CVec3f ScreenToWorld(const CPt2i& screen, double depth) const;
    CRay3f GetPickRay(const CPt2i& screen) const;
    // The field point under a screen point: the nearest collect-flagged terrain face hit (unless
    // bGroundOnly), else the plane y = 0; clamped into the terrain extent.
    CPt2i ScreenToField(const CPt2i& screen, bool bGroundOnly) const;
    // The first visible world billboard (ascending id) whose quad the pick ray hits, or null.
    CBillboardInst* PickBillboardInst(const CPt2i& screen) const;
    // Planes left, right, top, bottom through the eye and the selection rectangle's corner rays.
    void GetSelectionFrustum(CPlane3f planes[4]) const;

    // --- minimap
    CPt2i FieldToMiniMap(const CPt2i& field) const;
    CPt2i MiniMapToField(const CPt2i& point) const;
    CPt2i MiniMapToScreen(const CPt2i& point) const;
    CPt2i ScreenToMiniMap(const CPt2i& screen, bool bRotate) const;
    // The minimap sprite (image set and sprite ids), an optional frame sprite, the minimap rectangle
    // and the view triangle. False when the minimap sprite could not be made.
    bool NewMiniMap(const char* pszMiniMap, const char* pszFrame, int32_t nMiniMapSpriteId,
                    int32_t nMiniMapImageSetId, int32_t nFrameSpriteId, int32_t nFrameImageSetId,
                    const CPt2i& framePosition, const CRect& miniMapRect);
    void UpdateViewPolygon();

    // --- overlay objects
    CDDSprite* NewOverlaySprite2(CDDImageSet* imageSet, int id, int x, int y, int z);
    // An overlay sprite (z -1: its y) carrying a new text block with the text in the font, at (7, 65)
    // on the sprite, z = the sprite's z + 1.
    CDDSprite* NewOverlayTextSprite(CDDImageSet* imageSet, int id, const char16_t* text, int fontId, int x, int y,
                                    int z);
    CDDSprite* NewOverlayImageSetAndSprite(const char* path, int imageSetId, int id, int rows, int columns, int x,
                                           int y, int z, bool colorKey);

    // --- terrain
    // (texture index, file name)
    using TextureList = std::vector<std::pair<int32_t, std::string>>;
    // Loads the terrain meshes (a mesh-list file for "...bvm", otherwise one frame of an OBJ), the
    // textures (through the texture loader), sets the field rectangle and the terrain extent, and
    // makes a static, opaque, collect-flagged instance per mesh.
    void NewBackground(const char* pszPath, const TextureList& textures, int32_t nMeshIdOffset,
                       int32_t nInstIdOffset, int32_t nTextureBase, int32_t nFieldWidth, int32_t nFieldHeight);
    // The same from meshes a description holds (copied; the description keeps its own), each texture
    // index of the list loaded as nTextureBase + index.
    void NewBackgroundTextures(const CMeshList& meshes, const TextureList& textures, int32_t nMeshIdOffset,
                               int32_t nInstIdOffset, int32_t nTextureBase, int32_t nFieldWidth, int32_t nFieldHeight);
    void NewBackgroundOneTexture(const char* pszPath, const char* pszTexture, int32_t nMeshIdOffset,
                                 int32_t nInstIdOffset, int32_t nTextureBase, int32_t nFieldWidth,
                                 int32_t nFieldHeight);
    // NewBackground's second half over loaded meshes (taken from the list into the scene).
    void NewBackgroundMeshes(CMeshList& loaded, const TextureList& textures, int32_t nMeshIdOffset,
                             int32_t nInstIdOffset, int32_t nTextureBase, int32_t nFieldWidth, int32_t nFieldHeight);
    // Called for every texture NewBackground loads (path, texture id); the owner of the renderer sets it.
    void SetTextureLoader(TextureLoader loader) { m_TextureLoader = std::move(loader); }
    const TextureLoader& GetTextureLoader() const { return m_TextureLoader; }

    // --- state read by the battle mode and the tests
    int32_t GetZoom() const { return m_nZoom; }
    float GetPitch() const { return m_fPitch; }
    const CPt2i& GetCameraPosition() const { return m_CameraPosition; }
    const CRect& GetTerrainExtent() const { return m_TerrainExtent; }
    const CRect& GetFieldRectInt() const { return m_FieldRect; }
    // For callers that build the terrain themselves (the scene viewer).
    void SetTerrainExtent(const CRect& extent) { m_TerrainExtent = extent; }
    void SetFieldRect(const CRect& field) { m_FieldRect = field; }
    // The frame the screen points belong to (1024 x 768 unless changed).
    void SetViewSize(int32_t width, int32_t height);
    CRenderer* GetRenderer() const { return m_pRenderer; }
    // Recomputes eye, target and up from position, zoom, pitch and yaw.
    void UpdateCamera();

    CVec3f m_OrderFrom;
    CVec3f m_OrderTo;
    bool m_bBorderWalls = true;

private:
    void BuildMatrices(double projection[16], double modelView[16]) const;
    // The camera position moved into the terrain extent shrunk by the margin.
    CPt2i ClampCamera(const CPt2i& q) const;

    const CAltitudeMap* m_pAltitudeMap = nullptr;
    int32_t m_nZoom = 0;
    CPt2i m_CameraPosition;
    float m_fPitch = 45.0f;
    float m_fMaxDistance = 4000.0f;
    float m_fZoomStep = 39.0f;
    float m_Selection[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    CRenderer* m_pRenderer = nullptr;
    CRect m_MiniMapRect;
    CRect m_TerrainExtent;
    CRect m_FieldRect;
    CDDPolygon* m_pViewPolygon = nullptr;
    int32_t m_nViewWidth = 1024;
    int32_t m_nViewHeight = 768;
    TextureLoader m_TextureLoader;
};

// gluUnProject in software: the window point (x, y from the viewport's lower left, z 0 .. 1) through
// the inverse of projection x model-view. False when that matrix cannot be inverted.
bool M3D_UnProject(double winX, double winY, double winZ, const double modelView[16], const double projection[16],
                   const int viewport[4], double out[3]);
// gluPerspective and gluLookAt in double precision (column-major, as OpenGL stores them).
void M3D_MakePerspectiveD(double fovyDegrees, double aspect, double zNear, double zFar, double out[16]);
void M3D_MakeLookAtD(const CVec3f& eye, const CVec3f& target, const CVec3f& up, double out[16]);
// Moller-Trumbore: the distance t along the ray (in units of dir) to the triangle, or false.
bool M3D_RayTriangle(const CVec3f& origin, const CVec3f& dir, const CVec3f& a, const CVec3f& b, const CVec3f& c,
                     float& t);
