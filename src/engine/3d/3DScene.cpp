/*
 * Holds the meshes, mesh instances, billboard types and billboard instances of a 3D scene and
 * readies them for drawing. Meshes and types have to be added first, because an instance looks its
 * own up by id once, on creation, and then keeps the pointer. Billboards go from the world map
 * into a visible array of fixed size, which is then ordered by depth or by texture; the texture
 * order relies on the yaw's cosine and sine stored by the last depth sort. The rest builds two
 * meshes: the sky box, and a decal made of copied faces of the flagged static instances it lies
 * on.
 */
#include "engine/3d/3DScene.h"

#include "base/PathResolver.h"
#include "base/Profiler.h"
#include "base/wlib_sys.h"
#include "engine/3d/DetailTexture.h"
#include "engine/3d/Frustum.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/SkyBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace
{
constexpr double PI = 3.14159265358979323846;

// The list holds plain pointers, so clearing it alone would leak the instances.
void DeleteInstances(CMeshInstList& list)
{
    for (CMeshInst* inst : list.m_Items)
        delete inst;
    list.m_Items.clear();
}
} // namespace

// The visible array gets its full size once and is written by index; m_nVisibleBillboards says how
// many leading slots are in use.
C3DScene::C3DScene() : m_VisibleBillboards(static_cast<size_t>(C3DSCENE_MAX_VISIBLE_BILLBOARDS), nullptr)
{
    m_nSceneType = DDSCENE_3D;
}

C3DScene::~C3DScene()
{
    // The mesh instances go before the meshes they point to, so none outlives its mesh.
    DeleteInstances(m_OpaqueDynamic);
    DeleteInstances(m_OpaqueStatic);
    DeleteInstances(m_TransparentDynamic);
    DeleteInstances(m_TransparentStatic);
    m_Meshes.DeleteAll();
    m_BillboardTypes.DeleteAll(true);
    m_WorldBillboards.DeleteAll(true);
    // Ortho instances belong to the scene as well: deleted, not dropped.
    m_OrthoBillboards.DeleteAll(true);
}

CMesh* C3DScene::NewMesh(int32_t nId)
{
    auto mesh = std::make_unique<CMesh>();
    mesh->SetId(nId);
    CMesh* p = mesh.get();
    m_Meshes.Append(std::move(mesh));
    return p;
}

// The instances are not searched: with bDelete set, those that point to the mesh must be gone, or
// be given another mesh, before they are next used.
bool C3DScene::RemoveMesh(int32_t nId, bool bDelete)
{
    if (!bDelete)
    {
        // The caller keeps the mesh.
        std::unique_ptr<CMesh> kept = m_Meshes.Take(nId);
        // Take hands over the ownership; without the release below, the unique_ptr would delete
        // the mesh on return.
        if (!kept)
            return false;
        (void)kept.release();
        return true;
    }
    return m_Meshes.Remove(nId, true);
}

// An unknown mesh id is logged but still yields an instance, with a null mesh, that joins its
// list. The scene owns the result, so the caller must not delete it.
CMeshInst* C3DScene::NewMeshInst(int32_t nId, int32_t nMeshId, bool bStatic, bool bTransparent)
{
    auto* inst = new CMeshInst();
    inst->m_pMesh = m_Meshes.Find(nMeshId);
    if (!inst->m_pMesh)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "C3DScene::NewMeshInst - instance %d names the unknown mesh %d\n", nId, nMeshId);
    }
    inst->m_nId = nId;
    inst->m_bStatic = bStatic;
    if (bStatic)
    {
        (bTransparent ? m_TransparentStatic : m_OpaqueStatic).m_Items.push_back(inst);
        // Static lists are sorted again only when this flag is set, in the next
        // PrepareForRendering; the dynamic lists are sorted on every call and need no flag.
        m_bStaticListsDirty = true;
    }
    else
        (bTransparent ? m_TransparentDynamic : m_OpaqueDynamic).m_Items.push_back(inst);
    return inst;
}

// Ids are not checked for duplicates on creation. If an id stands in several lists, the dynamic
// instance is found before the static one.
CMeshInst* C3DScene::FindMeshInst(int32_t nId) const
{
    for (const CMeshInstList* list : {&m_OpaqueDynamic, &m_TransparentDynamic, &m_OpaqueStatic, &m_TransparentStatic})
        if (CMeshInst* inst = list->Find(nId))
            return inst;
    return nullptr;
}

// Appends without clearing the vector first. A mesh shared by two flagged instances is added
// twice, and an instance without a mesh adds a null.
void C3DScene::CollectFlaggedMeshes(std::vector<CMesh*>& meshes) const
{
    for (CMeshInst* inst : m_OpaqueStatic.m_Items)
        if (inst->m_bCollect)
            meshes.push_back(inst->m_pMesh);
}

// Gives BuildDetailMesh the ground it lays a decal on; only opaque static instances are looked at.
void C3DScene::CollectFlaggedMeshInsts(std::vector<CMeshInst*>& insts) const
{
    for (CMeshInst* inst : m_OpaqueStatic.m_Items)
        if (inst->m_bCollect)
            insts.push_back(inst);
}

CBillboard* C3DScene::NewBillboard(int32_t nId, int32_t nFirstTextureId, int32_t nTextureMode)
{
    auto type = std::make_unique<CBillboard>();
    type->m_nId = nId;
    type->m_nFirstTextureId = nFirstTextureId;
    type->m_nTextureMode = nTextureMode;
    CBillboard* p = type.get();
    m_BillboardTypes.Append(std::move(type));
    return p;
}

// An unknown type is logged and leaves the type null; such an instance stays in its map but
// CollectVisibleBillboards passes it over. World and ortho instances have separate maps, so the
// same id may be used once in each.
CBillboardInst* C3DScene::NewBillboardInst(int32_t nId, int32_t nTypeId, bool bOrtho)
{
    auto* inst = new CBillboardInst();
    inst->m_pType = m_BillboardTypes.Find(nTypeId);
    if (!inst->m_pType)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "C3DScene::NewBillboardInst - instance %d names the unknown type %d\n", nId, nTypeId);
    }
    inst->m_nId = nId;
    CBillboardInstMap& map = bOrtho ? m_OrthoBillboards : m_WorldBillboards;
    // The map would forget an earlier instance under the id without deleting it.
    delete map.Remove(nId);
    map.Add(inst);
    return inst;
}

void C3DScene::RemoveBillboardInst(int32_t nId, bool bOrtho, bool bDelete)
{
    // A single id is passed as a span of length one, so both forms share the clean-up of the
    // visible array.
    RemoveBillboardInsts(std::span<const int32_t>(&nId, 1), bOrtho, bDelete);
}

// Unknown ids are skipped, and an id given twice is found only the first time, so no instance is
// deleted twice. Without bDelete the instances taken out pass to the caller, who must have kept
// pointers to them, as none are returned.
void C3DScene::RemoveBillboardInsts(std::span<const int32_t> ids, bool bOrtho, bool bDelete)
{
    // The instances taken out, kept sorted for the search below (their room kept between calls).
    std::vector<CBillboardInst*>& removed = m_RemovedBillboards;
    removed.clear();
    CBillboardInstMap& map = bOrtho ? m_OrthoBillboards : m_WorldBillboards;
    for (const int32_t nId : ids)
    {
        WLIB_Log(25, "Entering C3DScene::RemoveBillboardInst(id:%d, bOrtho?%s, bDelete?%s)\n", nId,
                 bOrtho ? "true" : "false", bDelete ? "true" : "false");
        if (CBillboardInst* inst = map.Remove(nId))
            removed.push_back(inst);
        WLIB_Log(25, "Exiting RemoveBillboardInst\n");
    }
    if (removed.empty())
        return;
    // The instances leave the scene: they must not stay in this frame's visible array either. The
    // others keep their order there.
    std::sort(removed.begin(), removed.end(), std::less<CBillboardInst*>());
    // Closes the gaps in place: with A B C D visible and B removed, the slots become A C D and
    // nKept ends at 3. Writing never overtakes reading, since nKept is at most i.
    int32_t nKept = 0;
    for (int32_t i = 0; i < m_nVisibleBillboards; ++i)
    {
        CBillboardInst* inst = m_VisibleBillboards[static_cast<size_t>(i)];
        if (!std::binary_search(removed.begin(), removed.end(), inst, std::less<CBillboardInst*>()))
            m_VisibleBillboards[static_cast<size_t>(nKept++)] = inst;
    }
    // Must run before the count is lowered, because the old count marks the end of the stale
    // slots.
    std::fill(m_VisibleBillboards.begin() + nKept, m_VisibleBillboards.begin() + m_nVisibleBillboards, nullptr);
    m_nVisibleBillboards = nKept;
    // Deletion comes last, as the search above still compares these pointers.
    if (bDelete)
        for (CBillboardInst* inst : removed)
            delete inst;
}

// Sorts the mesh instances before the render list is built. Billboards take no part here; they are
// collected and sorted by their own calls.
void C3DScene::PrepareForRendering()
{
    PROFILER_StartTimer("3dScene::PrepareForRendering");
    if (m_bStaticListsDirty)
    {
        m_OpaqueStatic.Sort();
        m_TransparentStatic.Sort();
        m_bStaticListsDirty = false;
        ++m_nStaticSorts;
    }
    m_OpaqueDynamic.Sort();
    m_TransparentDynamic.Sort();
    BuildRenderList();
    PROFILER_StopTimer("3dScene::PrepareForRendering");
}

// A null frustum turns culling off. Ortho billboards are never collected.
void C3DScene::CollectVisibleBillboards(const CFrustum* frustum)
{
    // Only the slots in use can hold old pointers, so the rest of the array need not be cleared.
    std::fill(m_VisibleBillboards.begin(), m_VisibleBillboards.begin() + m_nVisibleBillboards, nullptr);
    m_nVisibleBillboards = 0;
    for (const auto& [id, inst] : m_WorldBillboards)
    {
        (void)id;
        if (!inst->m_bVisible || !inst->m_pType)
            continue;
        // The test uses one fixed radius round the position, whatever the size of the billboard.
        if (frustum && frustum->SphereOutside(inst->m_Position, C3DSCENE_BILLBOARD_CULL_RADIUS))
            continue;
        // Once the array is full, the remaining instances in map order are left out, however near
        // they are.
        if (m_nVisibleBillboards >= C3DSCENE_MAX_VISIBLE_BILLBOARDS)
            break;
        m_VisibleBillboards[static_cast<size_t>(m_nVisibleBillboards++)] = inst;
    }
}

namespace
{
// A visible billboard with its depth order worked out once as unsigned numbers: the layer and the
// depth key in one (compared as the layer, then the key), and the id. Both are sorted by their bytes.
struct SDepthEntry
{
    uint64_t nOrder;
    uint32_t nId;
    CBillboardInst* pInst;
};

// A signed number as an unsigned one of the same order.
uint32_t OrderedBits(int32_t n)
{
    // Flipping the sign bit moves the negatives below the positives: -1 becomes 0x7FFFFFFF, 0
    // becomes 0x80000000 and 1 becomes 0x80000001.
    return static_cast<uint32_t>(n) ^ 0x80000000u;
}

// A float (not NaN) as an unsigned number of the same order, the two zeros as one: the comparison the
// sort stands for takes the keys' difference, which is zero for -0 and +0.
uint32_t OrderedBits(float f)
{
    // Not idle: -0 compares equal to 0, so this replaces it with +0. Otherwise -0 would map to
    // 0x7FFFFFFF and sort below +0 at 0x80000000.
    if (f == 0.0f)
        f = 0.0f;
    uint32_t n = 0;
    std::memcpy(&n, &f, sizeof n);
    // The bits of a negative float grow as its value falls, so all are inverted; a positive one
    // only gets the top bit. Thus -1.0 (0xBF800000) becomes 0x407FFFFF and 1.0 (0x3F800000)
    // becomes 0xBF800000.
    return (n & 0x80000000u) != 0 ? ~n : n | 0x80000000u;
}

constexpr int DEPTH_DIGITS = 12; // bytes: the id's 4 (lowest first), then the order's 8

uint32_t DepthDigit(const SDepthEntry& e, int d)
{
    // Digits 0 to 3 are the id's bytes, 4 to 7 the depth key's and 8 to 11 the layer's, so the
    // last pass, on the layer's top byte, weighs most.
    return d < 4 ? (e.nId >> (8 * d)) & 0xFFu : static_cast<uint32_t>(e.nOrder >> (8 * (d - 4))) & 0xFFu;
}
} // namespace

// Works on what CollectVisibleBillboards left in the array, so it has to run after it.
void C3DScene::SortBillboardsByDepth()
{
    // The key measures the position along one ground direction set by the yaw; height plays no
    // part. At a yaw of 90 degrees the cosine is about 0 and the sine -1, so the key is about -x,
    // and x = 10 comes before x = 5.
    const double a = -static_cast<double>(m_Yaw.GetDegrees()) * PI / 180.0;
    m_fSortCos = static_cast<float>(std::cos(a));
    m_fSortSin = static_cast<float>(std::sin(a));
    const float c = m_fSortCos;
    const float s = m_fSortSin;
    // The order is layer, then the key's difference (below zero: first), then id; ids are unique in
    // the map, so it is total. Every frame sorts thousands of billboards of a battle, so the entries
    // are sorted by their bytes, lowest first, each pass keeping the order of the last among equal
    // bytes (a radix sort): the same order as a comparison sort with that comparison, in a few passes
    // over the entries instead of n log n comparisons. A byte that is the same in every entry is
    // skipped, and the id's bytes too when the entries come in ascending id order (as the collection
    // gives them): the passes keep that order among equal keys. The entries' room is kept from frame
    // to frame (per thread: the scene's sorts run where it is drawn).
    thread_local std::vector<SDepthEntry> entries;
    thread_local std::vector<SDepthEntry> spare;
    const size_t n = static_cast<size_t>(m_nVisibleBillboards);
    if (n < 2)
        return;
    entries.resize(n);
    spare.resize(n);
    // How often a byte value occurs does not depend on the order of the entries, so one loop can
    // count for all twelve passes in advance.
    uint32_t counts[DEPTH_DIGITS][256] = {};
    bool bAscendingIds = true;
    for (size_t i = 0; i < n; ++i)
    {
        CBillboardInst* p = m_VisibleBillboards[i];
        const float fKey = c * p->m_Position.z + s * p->m_Position.x + p->m_fSortBias;
        SDepthEntry& e = entries[i];
        // For layer 1 and key 2.0 the order is 0x80000001C0000000: the layer fills the upper half,
        // so the key decides only within a layer.
        e = {(static_cast<uint64_t>(OrderedBits(p->m_nLayer)) << 32) | OrderedBits(fKey), OrderedBits(p->m_nId), p};
        if (i > 0 && e.nId <= entries[i - 1].nId)
            bAscendingIds = false;
        for (int d = 0; d < DEPTH_DIGITS; ++d)
            ++counts[d][DepthDigit(e, d)];
    }
    SDepthEntry* from = entries.data();
    SDepthEntry* to = spare.data();
    for (int d = bAscendingIds ? 4 : 0; d < DEPTH_DIGITS; ++d)
    {
        uint32_t* count = counts[d];
        // If the first entry's byte occurs n times, all entries share it and the pass would merely
        // copy them. Skipping it also skips the swap, so from still names the current order.
        if (count[DepthDigit(from[0], d)] == n)
            continue;
        uint32_t nAt = 0;
        for (int b = 0; b < 256; ++b)
        {
            const uint32_t nCount = count[b];
            // Turns each count into the position where that byte value's run starts: counts 3, 0,
            // 2 become 0, 3, 3.
            count[b] = nAt;
            nAt += nCount;
        }
        // Walking forwards and filling each run from its start keeps entries with equal bytes in
        // their previous order, which the later passes depend on.
        for (size_t i = 0; i < n; ++i)
            to[count[DepthDigit(from[i], d)]++] = from[i];
        std::swap(from, to);
    }
    // After the last swap from points to the sorted entries, in whichever of the two buffers they
    // ended up.
    for (size_t i = 0; i < n; ++i)
        m_VisibleBillboards[i] = from[i].pInst;
}

// Groups equal textures within a layer and bias, and only then goes by depth. The bias is compared
// alone here, not added to the key: bias 0 with key 50 comes before bias 1 with key -50, whereas
// the depth sort would compare 50 with -49 and reverse them.
void C3DScene::SortBillboardsByTexture()
{
    const float c = m_fSortCos;
    const float s = m_fSortSin;
    std::sort(m_VisibleBillboards.begin(), m_VisibleBillboards.begin() + m_nVisibleBillboards,
              [c, s](const CBillboardInst* p, const CBillboardInst* q)
              {
                  if (p->m_nLayer != q->m_nLayer)
                      return p->m_nLayer < q->m_nLayer;
                  if (p->m_fSortBias != q->m_fSortBias)
                      return p->m_fSortBias < q->m_fSortBias;
                  const int32_t tp = p->GetTextureId();
                  const int32_t tq = q->GetTextureId();
                  if (tp != tq)
                      return tp < tq;
                  const float kp = c * p->m_Position.z + s * p->m_Position.x;
                  const float kq = c * q->m_Position.z + s * q->m_Position.x;
                  if (kp != kq)
                      return kp < kq;
                  // std::sort does not keep equal elements in order, so the id settles ties and
                  // the result stays the same from frame to frame.
                  return p->m_nId < q->m_nId;
              });
}

// With n = -1 the whole string is copied with its terminator. A positive n writes exactly n
// characters, padding a shorter source with zeros; a source of n or more characters gets no
// terminator. Other values of n copy nothing. The destination must have the room.
void WLIB_CopyString(char* pszDest, const char* pszSource, int32_t n)
{
    if (!pszDest || !pszSource)
        return;
    if (n == -1)
        std::strcpy(pszDest, pszSource);
    else if (n > 0)
        std::strncpy(pszDest, pszSource, static_cast<size_t>(n));
}

// ---------------------------------------------------------------------------------------------------
// The sky box's mesh

CMeshInst* C3DScene::BuildSkyBox(const CSkyBoxInfo& sky, int32_t nMeshId, int32_t nInstId, int32_t nFirstTextureId,
                                 const char* pszFolder, const CFloatRect& extent, const TextureLoader& loader)
{
    // The mesh is registered under its id at once, because NewMeshInst at the end finds it by that
    // id.
    CMesh* mesh = NewMesh(nMeshId);
    // Two triangles for each of six sides, sharing eight corners, four texture corners and a
    // single normal.
    mesh->m_nFaces = 12;
    mesh->m_nVertices = 8;
    mesh->m_nNormals = 1;
    mesh->SetTexCoordCount(4);
    mesh->m_TexCoords[0] = {0.0f, 0.0f};
    mesh->m_TexCoords[1] = {1.0f, 0.0f};
    mesh->m_TexCoords[2] = {0.0f, 1.0f};
    mesh->m_TexCoords[3] = {1.0f, 1.0f};
    mesh->SetFrameCount(1);
    auto frame = std::make_unique<CFrameData>(8, 1);
    const float l = extent.left;
    const float r = extent.right;
    const float t = extent.top;
    const float b = extent.bottom;
    const CVec3f corners[4] = {{r, 0.0f, t}, {l, 0.0f, t}, {r, 0.0f, b}, {l, 0.0f, b}};
    for (int i = 0; i < 4; ++i)
    {
        // Vertices 0 to 3 are the top corners, and vertex i + 4 lies straight below vertex i.
        frame->m_Vertices[static_cast<size_t>(i)] = {corners[i].x, SKYBOX_TOP, corners[i].z};
        frame->m_Vertices[static_cast<size_t>(i + 4)] = {corners[i].x, SKYBOX_BOTTOM, corners[i].z};
    }
    frame->m_Normals[0] = {0.0f, 1.0f, 0.0f};
    mesh->m_Frames[0] = std::move(frame);

    // Each row holds three vertex indices, then their three texture corners. Rows 0 and 1 use only
    // vertices 0 to 3 and so form the top; rows 2 and 3 use 4 to 7 and form the bottom.
    static const int32_t FACES[12][6] = {
        {0, 3, 1, 3, 0, 2}, {0, 2, 3, 3, 1, 2}, {4, 5, 7, 1, 0, 2}, {4, 7, 6, 1, 2, 3},
        {5, 4, 0, 2, 3, 1}, {5, 0, 1, 2, 1, 0}, {6, 0, 4, 3, 0, 2}, {6, 2, 0, 3, 1, 0},
        {6, 7, 3, 2, 3, 1}, {6, 3, 2, 2, 1, 0}, {7, 5, 1, 2, 3, 1}, {7, 1, 3, 2, 1, 0}};
    for (const auto& f : FACES)
    {
        CFace face;
        face.m_pMesh = mesh;
        for (int k = 0; k < 3; ++k)
        {
            face.m_nVertex[k] = f[k];
            face.m_nTexCoord[k] = f[3 + k];
            face.m_nNormal[k] = 0;
        }
        mesh->m_Faces.push_back(face);
    }

    // Group i draws faces 2i and 2i + 1 with material i, textured by the name of its face.
    static const int32_t NAME_OF_GROUP[SKYBOX_FACES] = {0, 1, 2, 4, 3, 5};
    mesh->m_Materials.assign(SKYBOX_FACES, CMaterial());
    mesh->m_FaceGroups.clear();
    for (int32_t i = 0; i < SKYBOX_FACES; ++i)
    {
        CFaceGroup group;
        group.m_Faces = {2 * i, 2 * i + 1};
        group.m_nMaterial = i;
        mesh->m_FaceGroups.push_back(group);

        CMaterial& material = mesh->m_Materials[static_cast<size_t>(i)];
        // Groups 3 and 4 swap names: group 3 takes name 4 and group 4 takes name 3.
        const std::string& name = sky.m_Names[NAME_OF_GROUP[i]];
        // Stays white for a textured side; only the fallback below replaces it.
        float colour[3] = {1.0f, 1.0f, 1.0f};
        // A name that leaves the folder is refused (logged) and the face takes the colour.
        std::string path;
        if (!name.empty() && WLIB_JoinDataFileName(pszFolder, name.c_str(), "the sky box", path))
        {
            // The texture id follows the group, not the name: group 3 loads name 4 under
            // nFirstTextureId + 3. The id is set even when no loader is given.
            material.m_nTextureId = nFirstTextureId + i;
            if (loader)
                loader(path.c_str(), material.m_nTextureId);
        }
        else
        {
            material.m_nTextureId = -1;
            // The lowest byte is the first component: 0x000080FF gives 1.0, about 0.5 and 0.
            colour[0] = static_cast<float>(sky.m_dwColor & 0xFF) / 255.0f;
            colour[1] = static_cast<float>((sky.m_dwColor >> 8) & 0xFF) / 255.0f;
            colour[2] = static_cast<float>((sky.m_dwColor >> 16) & 0xFF) / 255.0f;
        }
        for (int k = 0; k < 3; ++k)
        {
            material.m_Color[k] = colour[k];
            material.m_Ambient[k] = colour[k];
            material.m_Diffuse[k] = colour[k];
            material.m_Emission[k] = colour[k];
        }
        material.m_bTint = true;
    }
    // As a dynamic instance the box stays out of the static lists, so it neither forces them to be
    // sorted again nor gets collected as ground for decals.
    return NewMeshInst(nInstId, nMeshId, false, false);
}

// ---------------------------------------------------------------------------------------------------
// The decal's mesh

namespace
{
// A point or vector of the ground plane, in doubles although the mesh vertices are floats.
struct P2
{
    double x = 0.0;
    double z = 0.0;
};

// Whether two triangles of the (x, z) plane meet (touching counts), by separating axes: the normals of
// their six edges.
bool TrianglesMeet(const P2 a[3], const P2 b[3])
{
    for (int pass = 0; pass < 2; ++pass)
    {
        const P2* t = pass == 0 ? a : b;
        for (int i = 0; i < 3; ++i)
        {
            const P2& p = t[i];
            const P2& q = t[(i + 1) % 3];
            // The edge turned by a right angle. Its length does not matter, as both triangles are
            // projected on the same axis; an edge of length zero projects everything to 0 and so
            // never separates them.
            const double nx = q.z - p.z;
            const double nz = p.x - q.x;
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (int k = 0; k < 3; ++k)
            {
                const double da = a[k].x * nx + a[k].z * nz;
                const double db = b[k].x * nx + b[k].z * nz;
                minA = std::min(minA, da);
                maxA = std::max(maxA, da);
                minB = std::min(minB, db);
                maxB = std::max(maxB, db);
            }
            // One axis with a gap proves the triangles apart. The strict comparison makes a shared
            // border count as meeting.
            if (maxA < minB || maxB < minA)
                return false;
        }
    }
    return true;
}
} // namespace

// Replaces the instance's mesh with copies of the ground faces that meet the decal's rectangle.
// Faces are taken whole, not clipped, so the mesh may reach beyond the rectangle. Without a mesh
// on the instance nothing is done.
void C3DScene::BuildDetailMesh(const CDetailTextureObj& decal, CMeshInst& inst, const CVec3f& offset) const
{
    CMesh* mesh = inst.m_pMesh;
    if (!mesh)
        return;
    const double pi = 3.14159265358979323846;
    const double a = static_cast<double>(decal.m_fAngle) * pi / 180.0;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    const double hx = decal.m_Size.cx / 2.0;
    const double hz = decal.m_Size.cy / 2.0;
    const double local[4][2] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
    P2 c[4];
    double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
    for (int i = 0; i < 4; ++i)
    {
        // The angle is in degrees and turns +x towards +z. The centre's y and the size's cy belong
        // to the z axis.
        c[i].x = decal.m_Centre.x + local[i][0] * ca - local[i][1] * sa;
        c[i].z = decal.m_Centre.y + local[i][0] * sa + local[i][1] * ca;
        minX = std::min(minX, c[i].x);
        maxX = std::max(maxX, c[i].x);
        minZ = std::min(minZ, c[i].z);
        maxZ = std::max(maxZ, c[i].z);
    }
    // The rectangle is cut along the diagonal from corner 0 to corner 2, since the meeting test
    // takes triangles.
    const P2 half1[3] = {c[0], c[1], c[2]};
    const P2 half2[3] = {c[0], c[2], c[3]};
    // The two sides leaving corner 0 are the axes along which the texture coordinates are
    // measured.
    const P2 e1{c[1].x - c[0].x, c[1].z - c[0].z};
    const P2 e2{c[3].x - c[0].x, c[3].z - c[0].z};

    // The taken faces, their vertices and normals renumbered in first-use order.
    std::vector<CVec3f> vertices;
    std::vector<CVec3f> normals;
    std::vector<CFace> faces;
    std::vector<CMeshInst*> terrain;
    CollectFlaggedMeshInsts(terrain);
    for (CMeshInst* t : terrain)
    {
        const CMesh* source = t->m_pMesh;
        // The decal's own mesh may be among the flagged ones and must not be copied into itself.
        if (!source || source == mesh)
            continue;
        CFrameData* first = source->GetFrame(0);
        const CFrameData* frame = source->GetFrame(t->m_nFrameB);
        if (!first || !frame)
            continue;
        // The box is worked out on first need and kept in the frame, so later decals reuse it.
        if (!first->m_bBoundsValid)
            first->ComputeBounds(source->m_nVertices);
        // A cheap rejection of the whole mesh before its faces are tested one by one; a box that
        // just touches is kept.
        if (first->m_BoxMax.x < minX || first->m_BoxMin.x > maxX || first->m_BoxMax.z < minZ ||
            first->m_BoxMin.z > maxZ)
            continue;
        // The maps start empty for each instance because an index means a different vertex in each
        // source mesh, while the output vectors run on across all of them.
        std::map<int32_t, int32_t> vertexMap;
        std::map<int32_t, int32_t> normalMap;
        for (const CFace& face : source->m_Faces)
        {
            bool valid = true;
            P2 tri[3];
            for (int k = 0; k < 3; ++k)
            {
                const int32_t vi = face.m_nVertex[k];
                const int32_t ni = face.m_nNormal[k];
                // One index out of range drops the whole face. The normals are checked too, as
                // they are read when the face is copied.
                if (vi < 0 || static_cast<size_t>(vi) >= frame->m_Vertices.size() || ni < 0 ||
                    static_cast<size_t>(ni) >= frame->m_Normals.size())
                {
                    valid = false;
                    break;
                }
                tri[k] = {frame->m_Vertices[static_cast<size_t>(vi)].x, frame->m_Vertices[static_cast<size_t>(vi)].z};
            }
            if (!valid || !(TrianglesMeet(tri, half1) || TrianglesMeet(tri, half2)))
                continue;
            CFace copy;
            copy.m_pMesh = mesh;
            for (int k = 0; k < 3; ++k)
            {
                const int32_t vi = face.m_nVertex[k];
                const int32_t ni = face.m_nNormal[k];
                // The current size is the index a new vertex will get; a known one keeps its
                // first. Source indices 7, 9, 7 become 0, 1, 0 when the output is still empty.
                auto v = vertexMap.try_emplace(vi, static_cast<int32_t>(vertices.size()));
                if (v.second)
                    vertices.push_back(frame->m_Vertices[static_cast<size_t>(vi)]);
                auto n = normalMap.try_emplace(ni, static_cast<int32_t>(normals.size()));
                if (n.second)
                    normals.push_back(frame->m_Normals[static_cast<size_t>(ni)]);
                copy.m_nVertex[k] = v.first->second;
                copy.m_nNormal[k] = n.first->second;
                // There is one texture coordinate for each output vertex, so both share an index.
                copy.m_nTexCoord[k] = v.first->second;
            }
            faces.push_back(copy);
        }
    }

    // Read before the materials are replaced below, so that the texture survives a rebuild.
    const int32_t textureId = mesh->m_Materials.empty() ? -1 : mesh->m_Materials[0].m_nTextureId;
    mesh->FreeFrames(false);
    // If no face was met, the counts are zero and the mesh is still rebuilt, with one empty frame.
    mesh->m_nVertices = static_cast<int32_t>(vertices.size());
    mesh->m_nNormals = static_cast<int32_t>(normals.size());
    mesh->SetFrameCount(1);
    auto frame = std::make_unique<CFrameData>(mesh->m_nVertices, mesh->m_nNormals);
    frame->m_Vertices = vertices;
    frame->m_Normals = normals;
    mesh->m_Frames[0] = std::move(frame);
    mesh->SetTexCoordCount(static_cast<int32_t>(vertices.size()));
    // (x, z) - c0 = s e1 + t e2.
    const double det = e1.x * e2.z - e1.z * e2.x;
    // The determinant is the rectangle's signed area, zero when its width or height is. The
    // coordinates are then left as SetTexCoordCount made them, and the rest of the mesh is built
    // all the same.
    if (det == 0.0)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "C3DScene::BuildDetailMesh - decal %d has no area\n", decal.m_nId);
    }
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const double px = vertices[i].x - c[0].x;
        const double pz = vertices[i].z - c[0].z;
        // Solved by Cramer's rule. For an unturned decal 4 wide and 2 deep the determinant is 8,
        // and a vertex 1 and 1 from corner 0 gets (0.25, 0.5). One 6 along the width gets 1.5, as
        // faces may stick out beyond the rectangle.
        if (det != 0.0)
            mesh->m_TexCoords[i] = {static_cast<float>((px * e2.z - pz * e2.x) / det),
                                    static_cast<float>((e1.x * pz - e1.z * px) / det)};
    }
    mesh->m_Faces = std::move(faces);
    // Counted from the mesh, because the local vector has just been moved from.
    mesh->m_nFaces = static_cast<int32_t>(mesh->m_Faces.size());
    mesh->m_Materials.assign(1, CMaterial());
    mesh->m_Materials[0].m_nTextureId = textureId;
    WLIB_ASSERT(mesh->m_Materials[0].m_nWrap == 1);
    mesh->MakeSingleGroup();
    // The offset is added to the position, not set, so each further build of the same instance
    // shifts it again.
    inst.m_Position += offset;
}
