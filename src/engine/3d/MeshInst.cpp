/*
 * Looks up mesh instances and sorts them by layer, texture and id. List entries must not be null,
 * and Sort has to run again after a key changes.
 */
#include "engine/3d/MeshInst.h"

#include "engine/3d/Mesh.h"

#include <algorithm>

int32_t CMeshInst::GetTextureId() const
{
    if (!m_pMesh || m_pMesh->m_Materials.empty())
        return -1;
    return m_pMesh->m_Materials[0].m_nTextureId;
}

CMeshInst* CMeshInstList::Find(int32_t nId) const
{
    for (CMeshInst* inst : m_Items)
        if (inst->m_nId == nId)
            return inst;
    return nullptr;
}

bool CMeshInstList::DrawsBefore(const CMeshInst* a, const CMeshInst* b)
{
    if (a->m_nLayer != b->m_nLayer)
        return a->m_nLayer < b->m_nLayer;
    const int32_t ta = a->GetTextureId();
    const int32_t tb = b->GetTextureId();
    // Equal textures end up side by side within a layer; untextured instances (-1) precede ids
    // from 0 up.
    if (ta != tb)
        return ta < tb;
    return a->m_nId < b->m_nId;
}

void CMeshInstList::Sort()
{
    std::stable_sort(m_Items.begin(), m_Items.end(), DrawsBefore);
}
