// C3DScene: the scene of the 3-D battle (scene type 2; the battle scene derives from it with type 3).
//
// Besides the 2-D render list of its base (drawn as the overlay of the 3-D frame) it owns what the
// OpenGL renderer draws in 3-D: the camera, the meshes, the mesh instances in four draw-ordered lists
// (opaque/transparent x dynamic/static), the billboard types and instances, the light and the fog.
// Each frame the mode calls PrepareForRendering (sorts the lists: the static ones only after a change),
// then the renderer's 3-D frame collects the billboards inside the view frustum and sorts them.
//
// Ownership: the scene deletes every mesh, every instance of the four lists, every billboard type and
// every billboard instance of both maps. Ids are the caller's.
#pragma once

#include "base/FloatRect.h"
#include "base/Orientation.h"
#include "engine/3d/Billboard.h"
#include "engine/3d/BillboardInstMap.h"
#include "engine/3d/Camera.h"
#include "engine/3d/MeshInst.h"
#include "engine/3d/MeshList.h"
#include "engine/Scene.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CDetailTextureObj;
class CFrustum;
class CSkyBoxInfo;

// Room for visible billboards per frame; more are not collected.
constexpr int32_t C3DSCENE_MAX_VISIBLE_BILLBOARDS = 50000;
// Radius of the sphere round a billboard's position used for frustum culling.
constexpr float C3DSCENE_BILLBOARD_CULL_RADIUS = 150.0f;

// Fog modes.
constexpr int32_t C3DSCENE_FOG_EXP = 0;
constexpr int32_t C3DSCENE_FOG_EXP2 = 1;
constexpr int32_t C3DSCENE_FOG_LINEAR = 2;

class C3DScene : public CDDScene
{
public:
    C3DScene();
    ~C3DScene() override;

    // --- meshes
    // A new empty mesh with the id, appended to the mesh list.
    CMesh* NewMesh(int32_t nId);
    // Unlinks the first mesh with the id (deleting it when asked); false when absent.
    bool RemoveMesh(int32_t nId, bool bDelete);
    CMesh* FindMesh(int32_t nId) const { return m_Meshes.Find(nId); }
    // A new instance of the mesh (logged, without a mesh, when the mesh id is unknown: such an
    // instance is never drawn). Static instances go to a static list (which is then marked for
    // sorting), others to a dynamic list; the transparent flag only chooses the list.
    CMeshInst* NewMeshInst(int32_t nId, int32_t nMeshId, bool bStatic, bool bTransparent);
    // Searched in the opaque dynamic, transparent dynamic, opaque static and transparent static lists,
    // in that order.
    CMeshInst* FindMeshInst(int32_t nId) const;
    // Appends the mesh (the instance) of every opaque static instance whose collect flag is set.
    void CollectFlaggedMeshes(std::vector<CMesh*>& meshes) const;
    void CollectFlaggedMeshInsts(std::vector<CMeshInst*>& insts) const;

    // --- billboards
    CBillboard* NewBillboard(int32_t nId, int32_t nFirstTextureId, int32_t nTextureMode);
    CBillboard* FindBillboard(int32_t nId) const { return m_BillboardTypes.Find(nId); }
    size_t GetBillboardTypeCount() const { return m_BillboardTypes.GetCount(); }
    // A new instance of the type, entered in the ortho or the world map. An unknown type is logged and
    // gives an instance without a type, which is never collected. An instance already entered under
    // the id is deleted and replaced.
    CBillboardInst* NewBillboardInst(int32_t nId, int32_t nTypeId, bool bOrtho);
    CBillboardInst* GetBillboardInst(int32_t nId) const { return m_WorldBillboards.Find(nId); }
    // Takes the instance out of the ortho or world map, deleting it when asked. Unknown ids change
    // nothing (both log lines are still written).
    void RemoveBillboardInst(int32_t nId, bool bOrtho, bool bDelete);
    // RemoveBillboardInst for each id in turn, with one pass over the visible array for all of them
    // (a battle's finished arrows leave together, each a search of thousands of visible entries alone).
    void RemoveBillboardInsts(std::span<const int32_t> ids, bool bOrtho, bool bDelete);

    // --- the frame
    COrientation GetYaw() const { return m_Yaw; }
    void SetYaw(const COrientation& yaw) { m_Yaw = yaw; }
    // Sorts the static lists when they changed and the dynamic lists always, then builds the 2-D
    // render list of the overlay.
    void PrepareForRendering() override;
    // Refills the visible-billboard array: world instances in ascending id order that are visible,
    // have a type and (with a frustum) whose sphere of radius 150 is not wholly outside a plane.
    virtual void CollectVisibleBillboards(const CFrustum* frustum);
    // Back to front for blending: layer, then key = cos a * z + sin a * x + sort bias with a = -yaw,
    // then id.
    void SortBillboardsByDepth();
    // Grouped by texture: layer, sort bias, texture id, the depth key of the last depth sort without
    // the bias, id.
    void SortBillboardsByTexture();
    int32_t GetVisibleBillboardCount() const { return m_nVisibleBillboards; }
    CBillboardInst* GetVisibleBillboard(int32_t i) const { return m_VisibleBillboards[static_cast<size_t>(i)]; }

    // --- builders of the battlefield's surroundings (SkyBox.h, WaterBox.h)
    // Called for every texture a builder wants loaded: (path, texture id).
    using TextureLoader = std::function<void(const char* path, int32_t textureId)>;
    // The sky-box mesh (id nMeshId) spanning `extent` (x from left to right, z from top to bottom)
    // between heights -10 and 9,990, and a dynamic opaque instance of it. Faces with a texture name
    // are white and textured with nFirstTextureId + face (loaded from "folder\name"), the others
    // plain in the record's colour.
    CMeshInst* BuildSkyBox(const CSkyBoxInfo& sky, int32_t nMeshId, int32_t nInstId, int32_t nFirstTextureId,
                           const char* pszFolder, const CFloatRect& extent, const TextureLoader& loader);

    // Makes the instance's mesh the decal: the faces of the collect-flagged terrain instances (their
    // mesh's coordinates, frame B) whose (x, z) triangle meets the decal's rotated rectangle, with one
    // texture coordinate per vertex giving its place in the rectangle (0 .. 1 along its two edges).
    // The mesh keeps the texture id of its first material; the instance moves by the offset. A decal
    // of size 0 gets texture coordinates (0, 0) (logged). Nothing without a mesh.
    void BuildDetailMesh(const CDetailTextureObj& decal, CMeshInst& inst, const CVec3f& offset) const;

    // --- members read by the renderer
    CCamera m_Camera;
    CMeshList m_Meshes;
    CMeshInstList m_OpaqueDynamic;
    CMeshInstList m_OpaqueStatic;
    CMeshInstList m_TransparentDynamic;
    CMeshInstList m_TransparentStatic;
    bool m_bStaticListsDirty = true;
    CBillboardList m_BillboardTypes;
    CBillboardInstMap m_WorldBillboards;
    CBillboardInstMap m_OrthoBillboards; // kept, not drawn
    uint8_t m_LightColor[3] = {0xFF, 0xFF, 0xFF};
    CVec3f m_LightDirection{0.0f, -1.0f, -0.5f};
    uint8_t m_FogColor[3] = {0x80, 0x80, 0x80};
    float m_fFogDensity = 0.0f;
    float m_fFogEnd = 3.4028235e38f;
    float m_fFogStart = 0.0f;
    int32_t m_nFogMode = C3DSCENE_FOG_EXP; // negative: no fog
    // How often each list was sorted (the tests watch the static lists being sorted only once).
    int32_t m_nStaticSorts = 0;

protected:
    COrientation m_Yaw;
    std::vector<CBillboardInst*> m_VisibleBillboards; // C3DSCENE_MAX_VISIBLE_BILLBOARDS entries
    int32_t m_nVisibleBillboards = 0;
    std::vector<CBillboardInst*> m_RemovedBillboards; // RemoveBillboardInsts's room, kept
    // Cosine and sine of -yaw of the last depth sort (the texture sort's tie key uses them too).
    float m_fSortCos = 0.0f;
    float m_fSortSin = 0.0f;
};

// Copies n characters with strncpy's rules, or the whole text with its terminator when n is -1;
// nothing when either pointer is null.
void WLIB_CopyString(char* pszDest, const char* pszSource, int32_t n);
