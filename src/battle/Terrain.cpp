#include "battle/Terrain.h"

#include <algorithm>

CTerrain::CTerrain(int nType, int nKind, const CPt2i& position, const COrientation& facing)
    : m_nType(nType), m_nKind(nKind), m_Facing(facing)
{
    m_nKindFlags |= KIND_TERRAIN;
    m_Position = position;
    m_PreviousPosition = position;
}

void CTerrain::SetStateRects(int nState, const CRectList& rects, int nBlockChance)
{
    if (nState < 0)
        return;
    if (static_cast<size_t>(nState) >= m_States.size())
        m_States.resize(static_cast<size_t>(nState) + 1);
    m_States[static_cast<size_t>(nState)].rects = rects;
    m_States[static_cast<size_t>(nState)].nBlockChance = nBlockChance;
}

void CTerrain::SetState(int nState)
{
    if (nState >= 0 && static_cast<size_t>(nState) < m_States.size())
        m_nState = nState;
}

const CRectList& CTerrain::GetStateRects(int nState) const
{
    if (nState < 0)
        nState = m_nState;
    if (static_cast<size_t>(nState) >= m_States.size())
        return m_NoRects;
    return m_States[static_cast<size_t>(nState)].rects;
}

const CRectList& CTerrain::GetClosedRects() const
{
    return GetStateRects(IsKind2() ? 0 : -1);
}

const CRectList& CTerrain::GetOpenRects() const
{
    return GetStateRects(IsKind2() ? 1 : -1);
}

CRect CTerrain::GetBoundingRect() const
{
    CRect bounds;
    bool bFirst = true;
    for (const CRect& rect : GetStateRects(-1))
    {
        if (bFirst)
            bounds = rect;
        else
            bounds = CRect(std::min(bounds.left, rect.left), std::min(bounds.top, rect.top),
                           std::max(bounds.right, rect.right), std::max(bounds.bottom, rect.bottom));
        bFirst = false;
    }
    return bounds;
}

int CTerrain::GetBlockChance() const
{
    if (static_cast<size_t>(m_nState) >= m_States.size())
        return 0;
    return m_States[static_cast<size_t>(m_nState)].nBlockChance;
}

bool CTerrainList::AddUnique(CTerrain* pTerrain)
{
    if (Contains(pTerrain))
        return false;
    m_List.push_back(pTerrain);
    return true;
}

void CTerrainList::Remove(CTerrain* pTerrain)
{
    auto it = std::find(m_List.begin(), m_List.end(), pTerrain);
    if (it != m_List.end())
        m_List.erase(it);
}

bool CTerrainList::Contains(const CTerrain* pTerrain) const
{
    return std::find(m_List.begin(), m_List.end(), pTerrain) != m_List.end();
}

void CTerrainList::Clear(bool bDelete)
{
    if (bDelete)
        for (CTerrain* pTerrain : m_List)
            delete pTerrain;
    m_List.clear();
}
