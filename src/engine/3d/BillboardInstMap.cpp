#include "engine/3d/BillboardInstMap.h"

#include "base/wlib_sys.h"
#include "engine/3d/Billboard.h"

void CBillboardInstMap::Add(CBillboardInst* pInst)
{
    if (!pInst)
        return;
    auto [it, inserted] = m_Map.try_emplace(pInst->m_nId, pInst);
    if (!inserted)
    {
        WLIB_Log(100, "CBillboardInstMap::Add - billboard instance id %d already in use\n", pInst->m_nId);
        it->second = pInst;
    }
}

CBillboardInst* CBillboardInstMap::Find(int32_t nId) const
{
    auto it = m_Map.find(nId);
    return it == m_Map.end() ? nullptr : it->second;
}

CBillboardInst* CBillboardInstMap::Remove(int32_t nId)
{
    auto it = m_Map.find(nId);
    if (it == m_Map.end())
        return nullptr;
    CBillboardInst* inst = it->second;
    m_Map.erase(it);
    return inst;
}

void CBillboardInstMap::DeleteAll(bool bDelete)
{
    if (bDelete)
        for (auto& entry : m_Map)
            delete entry.second;
    m_Map.clear();
}
