#include "engine/3d/3DScene.h"

#include "base/Profiler.h"
#include "base/wlib_sys.h"
#include "engine/3d/Frustum.h"
#include "engine/3d/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double PI = 3.14159265358979323846;

void DeleteInstances(CMeshInstList& list)
{
    for (CMeshInst* inst : list.m_Items)
        delete inst;
    list.m_Items.clear();
}
} // namespace

C3DScene::C3DScene() : m_VisibleBillboards(static_cast<size_t>(C3DSCENE_MAX_VISIBLE_BILLBOARDS), nullptr)
{
    m_nSceneType = DDSCENE_3D;
}

C3DScene::~C3DScene()
{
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

bool C3DScene::RemoveMesh(int32_t nId, bool bDelete)
{
    if (!bDelete)
    {
        // The caller keeps the mesh.
        std::unique_ptr<CMesh> kept = m_Meshes.Take(nId);
        if (!kept)
            return false;
        (void)kept.release();
        return true;
    }
    return m_Meshes.Remove(nId, true);
}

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
        m_bStaticListsDirty = true;
    }
    else
        (bTransparent ? m_TransparentDynamic : m_OpaqueDynamic).m_Items.push_back(inst);
    return inst;
}

CMeshInst* C3DScene::FindMeshInst(int32_t nId) const
{
    for (const CMeshInstList* list : {&m_OpaqueDynamic, &m_TransparentDynamic, &m_OpaqueStatic, &m_TransparentStatic})
        if (CMeshInst* inst = list->Find(nId))
            return inst;
    return nullptr;
}

void C3DScene::CollectFlaggedMeshes(std::vector<CMesh*>& meshes) const
{
    for (CMeshInst* inst : m_OpaqueStatic.m_Items)
        if (inst->m_bCollect)
            meshes.push_back(inst->m_pMesh);
}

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
    WLIB_Log(100, "Entering C3DScene::RemoveBillboardInst(id:%d, bOrtho?%s, bDelete?%s)\n", nId,
             bOrtho ? "true" : "false", bDelete ? "true" : "false");
    CBillboardInst* inst = (bOrtho ? m_OrthoBillboards : m_WorldBillboards).Remove(nId);
    if (inst)
    {
        // The instance leaves the scene: it must not stay in this frame's visible array either.
        for (int32_t i = 0; i < m_nVisibleBillboards; ++i)
            if (m_VisibleBillboards[static_cast<size_t>(i)] == inst)
            {
                std::copy(m_VisibleBillboards.begin() + i + 1, m_VisibleBillboards.begin() + m_nVisibleBillboards,
                          m_VisibleBillboards.begin() + i);
                m_VisibleBillboards[static_cast<size_t>(--m_nVisibleBillboards)] = nullptr;
                break;
            }
        if (bDelete)
            delete inst;
    }
    WLIB_Log(100, "Exiting RemoveBillboardInst\n");
}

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

void C3DScene::CollectVisibleBillboards(const CFrustum* frustum)
{
    std::fill(m_VisibleBillboards.begin(), m_VisibleBillboards.begin() + m_nVisibleBillboards, nullptr);
    m_nVisibleBillboards = 0;
    for (const auto& [id, inst] : m_WorldBillboards)
    {
        (void)id;
        if (!inst->m_bVisible || !inst->m_pType)
            continue;
        if (frustum && frustum->SphereOutside(inst->m_Position, C3DSCENE_BILLBOARD_CULL_RADIUS))
            continue;
        if (m_nVisibleBillboards >= C3DSCENE_MAX_VISIBLE_BILLBOARDS)
            break;
        m_VisibleBillboards[static_cast<size_t>(m_nVisibleBillboards++)] = inst;
    }
}

void C3DScene::SortBillboardsByDepth()
{
    const double a = -static_cast<double>(m_Yaw.GetDegrees()) * PI / 180.0;
    m_fSortCos = static_cast<float>(std::cos(a));
    m_fSortSin = static_cast<float>(std::sin(a));
    const float c = m_fSortCos;
    const float s = m_fSortSin;
    // Ids are unique in the map, so the order is total and the sort's stability does not matter.
    std::sort(m_VisibleBillboards.begin(), m_VisibleBillboards.begin() + m_nVisibleBillboards,
              [c, s](const CBillboardInst* p, const CBillboardInst* q)
              {
                  if (p->m_nLayer != q->m_nLayer)
                      return p->m_nLayer < q->m_nLayer;
                  const float kp = c * p->m_Position.z + s * p->m_Position.x + p->m_fSortBias;
                  const float kq = c * q->m_Position.z + s * q->m_Position.x + q->m_fSortBias;
                  const float d = kp - kq;
                  if (d != 0.0f)
                      return d < 0.0f;
                  return p->m_nId < q->m_nId;
              });
}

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
                  return p->m_nId < q->m_nId;
              });
}

void WLIB_CopyString(char* pszDest, const char* pszSource, int32_t n)
{
    if (!pszDest || !pszSource)
        return;
    if (n == -1)
        std::strcpy(pszDest, pszSource);
    else if (n > 0)
        std::strncpy(pszDest, pszSource, static_cast<size_t>(n));
}
