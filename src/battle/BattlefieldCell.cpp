#include "battle/BattlefieldCell.h"

#include <cstring>

#include "army/Army.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"

namespace
{
bool IsArmyIndex(int n)
{
    return n >= 0 && n < CBattlefieldCell::ARMY_COUNT;
}

// The kind bits of a figure of another army (GetOccupancy).
int32_t KindBits(const CUnit& unit)
{
    switch (unit.GetKind())
    {
    case UNITKIND_ARMY_GENERAL:
        return OCC_ARMY_GENERAL | OCC_MOUNTED;
    case UNITKIND_DIVISION_GENERAL:
        return OCC_DIVISION_GENERAL | OCC_MOUNTED;
    case UNITKIND_MOUNTED_CAPTAIN:
        return OCC_CAPTAIN | OCC_MOUNTED;
    case UNITKIND_FOOT_CAPTAIN:
        return OCC_CAPTAIN | OCC_FOOT;
    case UNITKIND_LIGHT_INFANTRY:
    case UNITKIND_HEAVY_INFANTRY:
        return OCC_FOOT;
    case UNITKIND_ARCHER:
        return OCC_ARCHER;
    case UNITKIND_CAVALRY:
        return OCC_MOUNTED;
    case UNITKIND_ELEPHANT:
        if (unit.IsArmyGeneral())
            return OCC_ELEPHANT | OCC_ARMY_GENERAL;
        if (unit.IsDivisionLeader())
            return OCC_ELEPHANT | OCC_DIVISION_GENERAL;
        if (unit.IsBattalionLeader())
            return OCC_ELEPHANT | OCC_CAPTAIN;
        return OCC_ELEPHANT;
    default:
        return 0;
    }
}
} // namespace

void CCellRects::PushBack(const CRect& r)
{
    m_Left.push_back(r.left);
    m_Top.push_back(r.top);
    m_Right.push_back(r.right);
    m_Bottom.push_back(r.bottom);
}

void CCellRects::Set(size_t i, const CRect& r)
{
    m_Left[i] = r.left;
    m_Top[i] = r.top;
    m_Right[i] = r.right;
    m_Bottom[i] = r.bottom;
}

void CCellRects::Erase(size_t i)
{
    const auto at = static_cast<std::ptrdiff_t>(i);
    m_Left.erase(m_Left.begin() + at);
    m_Top.erase(m_Top.begin() + at);
    m_Right.erase(m_Right.begin() + at);
    m_Bottom.erase(m_Bottom.begin() + at);
}

void CCellRects::Clear()
{
    m_Left.clear();
    m_Top.clear();
    m_Right.clear();
    m_Bottom.clear();
}

void CCellRects::MarkMeeting(const CRect& q, size_t nFirst, size_t nCount, uint8_t* pMeets) const
{
    // max(l, ql) <= min(r, qr) holds exactly when each left side lies at or before each right side;
    // the same vertically. No branch in the loop, so the compiler tests several rectangles at once.
    const int32_t* pLeft = m_Left.data() + nFirst;
    const int32_t* pTop = m_Top.data() + nFirst;
    const int32_t* pRight = m_Right.data() + nFirst;
    const int32_t* pBottom = m_Bottom.data() + nFirst;
    const int32_t ql = q.left, qt = q.top, qr = q.right, qb = q.bottom;
    const int nQuery = (ql <= qr) & (qt <= qb);
    for (size_t k = 0; k < nCount; ++k)
    {
        const int32_t l = pLeft[k], t = pTop[k], r = pRight[k], b = pBottom[k];
        pMeets[k] = static_cast<uint8_t>(nQuery & (l <= r) & (l <= qr) & (ql <= r) & (t <= b) & (t <= qb) &
                                         (qt <= b));
    }
}

void CCellRects::MarkContaining(const CPt2i& pt, size_t nFirst, size_t nCount, uint8_t* pMarks) const
{
    const int32_t* pLeft = m_Left.data() + nFirst;
    const int32_t* pTop = m_Top.data() + nFirst;
    const int32_t* pRight = m_Right.data() + nFirst;
    const int32_t* pBottom = m_Bottom.data() + nFirst;
    const int32_t x = pt.x, y = pt.y;
    for (size_t k = 0; k < nCount; ++k)
        pMarks[k] = static_cast<uint8_t>((pLeft[k] <= x) & (x < pRight[k]) & (pTop[k] <= y) & (y < pBottom[k]));
}

namespace
{
// Calls visit(i) for each rectangle of the list that mark(nFirst, nCount, marks) marks, in list order,
// until visit answers false.
template <class Mark, class Visit>
void ForEachMarked(const CCellRects& rects, Mark mark, Visit visit)
{
    constexpr size_t CHUNK = 64;
    uint8_t meets[CHUNK];
    const size_t n = rects.size();
    for (size_t nFirst = 0; nFirst < n; nFirst += CHUNK)
    {
        const size_t nCount = n - nFirst < CHUNK ? n - nFirst : CHUNK;
        mark(nFirst, nCount, meets);
        std::memset(meets + nCount, 0, CHUNK - nCount);
        // Eight marks at a time: most rectangles of a cell do not meet the question.
        for (size_t k = 0; k < nCount; k += 8)
        {
            uint64_t nWord = 0;
            std::memcpy(&nWord, meets + k, sizeof(nWord));
            for (size_t b = 0; nWord != 0; ++b, nWord >>= 8)
                if ((nWord & 0xFF) != 0 && !visit(nFirst + k + b))
                    return;
        }
    }
}

// Calls visit(i) for each rectangle of the list that meets q, in list order, until visit answers false.
template <class Visit>
void ForEachMeeting(const CCellRects& rects, const CRect& q, Visit visit)
{
    ForEachMarked(
        rects, [&](size_t nFirst, size_t nCount, uint8_t* pMarks) { rects.MarkMeeting(q, nFirst, nCount, pMarks); },
        visit);
}
} // namespace

void CBattlefieldCell::Clear()
{
    m_Terrain.Clear(false);
    for (CUnitList& units : m_Units)
        units.Clear(false);
    for (CCellRects& rects : m_UnitRects)
        rects.Clear();
    m_Blockers.clear();
}

void CBattlefieldCell::RebuildUnitRects()
{
    for (int j = 0; j < ARMY_COUNT; ++j)
    {
        m_UnitRects[j].Clear();
        for (const CUnit* pUnit : m_Units[j])
            m_UnitRects[j].PushBack(pUnit->GetRegisteredRect());
    }
}

void CBattlefieldCell::AddUnit(CUnit* pUnit)
{
    const int j = pUnit->GetArmyId();
    if (!IsArmyIndex(j))
        return;
    m_Units[j].Add(pUnit);
    m_UnitRects[j].PushBack(pUnit->GetRegisteredRect());
}

void CBattlefieldCell::RemoveUnit(CUnit* pUnit)
{
    const int j = pUnit->GetArmyId();
    if (!IsArmyIndex(j))
        return;
    const int i = m_Units[j].IndexOf(pUnit);
    if (i < 0)
        return;
    m_Units[j].RemoveAt(i);
    m_UnitRects[j].Erase(static_cast<size_t>(i));
}

void CBattlefieldCell::UpdateUnitRect(const CUnit* pUnit)
{
    const int j = pUnit->GetArmyId();
    if (!IsArmyIndex(j))
        return;
    const int i = m_Units[j].IndexOf(pUnit);
    if (i >= 0)
        m_UnitRects[j].Set(static_cast<size_t>(i), pUnit->GetRegisteredRect());
}

void CBattlefieldCell::AddTerrain(CTerrain* pTerrain)
{
    m_Terrain.AddUnique(pTerrain);
}

void CBattlefieldCell::RemoveTerrain(CTerrain* pTerrain)
{
    m_Terrain.Remove(pTerrain);
}

int CBattlefieldCell::GetUnitCount(int nArmyIndex) const
{
    if (nArmyIndex == -1)
    {
        int n = 0;
        for (const CUnitList& units : m_Units)
            n += units.GetSize();
        return n;
    }
    return IsArmyIndex(nArmyIndex) ? m_Units[nArmyIndex].GetSize() : 0;
}

CUnit* CBattlefieldCell::GetUnitAtPoint(const CPt2i& pt) const
{
    for (int j = 0; j < ARMY_COUNT; ++j)
    {
        const CCellRects& rects = m_UnitRects[j];
        int nFound = -1;
        ForEachMarked(
            rects,
            [&](size_t nFirst, size_t nCount, uint8_t* pMarks) { rects.MarkContaining(pt, nFirst, nCount, pMarks); },
            [&](size_t i)
            {
                nFound = static_cast<int>(i);
                return false;
            });
        if (nFound >= 0)
            return m_Units[j].GetAt(nFound);
    }
    return nullptr;
}

int CBattlefieldCell::CollectUnitsAtPointsOf(const CRect& box, SUnitRect* pOut, int nMax) const
{
    int n = 0;
    for (int j = 0; j < ARMY_COUNT; ++j)
    {
        const CCellRects& rects = m_UnitRects[j];
        for (size_t i = 0; i < rects.size(); ++i)
        {
            const CRect r = rects[i];
            // Contains (left <= x < right, top <= y < bottom) holds for some point of the box.
            if (r.left > box.right || r.right <= box.left || r.top > box.bottom || r.bottom <= box.top)
                continue;
            if (n == nMax)
                return -1;
            pOut[n++] = SUnitRect{r, m_Units[j].GetAt(static_cast<int>(i))};
        }
    }
    return n;
}

CTerrain* CBattlefieldCell::GetTerrainAtPoint(const CPt2i& pt, bool bClosed) const
{
    for (CTerrain* pTerrain : m_Terrain)
    {
        const CRectList& rects = bClosed ? pTerrain->GetClosedRects() : pTerrain->GetStateRects(-1);
        for (const CRect& rect : rects)
            if (rect.Contains(pt))
                return pTerrain;
    }
    return nullptr;
}

int32_t CBattlefieldCell::GetOccupancy(const CRect& outer, const CRect& inner, const CUnit* pAsking) const
{
    int32_t nBits = 0;
    const int nOwnArmy = pAsking != nullptr ? pAsking->GetArmyId() : -1;
    for (int j = 0; j < ARMY_COUNT; ++j)
    {
        const CCellRects& rects = m_UnitRects[j];
        ForEachMeeting(rects, inner,
                       [&](size_t i)
                       {
                           const CUnit* pUnit = m_Units[j].GetAt(static_cast<int>(i));
                           if (pUnit == pAsking)
                               return true;
                           if (rects[i].Intersects(outer))
                               nBits |= OCC_SOLID;
                           if (j == nOwnArmy)
                               nBits |= OCC_OWN_ARMY;
                           else
                               nBits |= KindBits(*pUnit);
                           return true;
                       });
    }
    for (const CTerrain* pTerrain : m_Terrain)
        for (const CRect& rect : pTerrain->GetStateRects(-1))
        {
            const bool bOuter = rect.Intersects(outer);
            if (bOuter)
                nBits |= OCC_SOLID;
            if (!rect.Intersects(inner))
                continue;
            nBits |= OCC_TERRAIN;
            if (pTerrain->IsKind2())
            {
                nBits |= OCC_GATE;
                if (bOuter)
                    nBits |= OCC_GATE_OUTER;
            }
        }
    for (const CRect* pRect : m_Blockers)
        if (pRect->Intersects(outer))
            nBits |= OCC_SOLID;
    return nBits;
}

bool CBattlefieldCell::IsRectOccupied(const CRect& rect, const CAttackableObj* pIgnore) const
{
    for (int j = 0; j < ARMY_COUNT; ++j)
    {
        bool bMet = false;
        ForEachMeeting(m_UnitRects[j], rect,
                       [&](size_t i)
                       {
                           bMet = m_Units[j].GetAt(static_cast<int>(i)) != pIgnore;
                           return !bMet;
                       });
        if (bMet)
            return true;
    }
    for (const CTerrain* pTerrain : m_Terrain)
    {
        if (pTerrain == pIgnore)
            continue;
        for (const CRect& r : pTerrain->GetStateRects(-1))
            if (r.Intersects(rect))
                return true;
    }
    for (const CRect* pRect : m_Blockers)
        if (pRect->Intersects(rect))
            return true;
    return false;
}

void CBattlefieldCell::CollectUnitsInRect(const CRect& rect, CUnitList& allied, CUnitList& other,
                                          int nPlayer) const
{
    for (int j = 0; j < ARMY_COUNT; ++j)
        for (size_t i = 0; i < m_UnitRects[j].size(); ++i)
        {
            if (!m_UnitRects[j][i].Intersects(rect))
                continue;
            CUnit* pUnit = m_Units[j].GetAt(static_cast<int>(i));
            if (!pUnit->IsPresent())
                continue;
            const CArmy* pArmy = pUnit->GetArmy();
            if (pArmy != nullptr && pArmy->GetRelation(nPlayer) == CArmy::RELATION_ALLIED)
                allied.AddUnique(pUnit);
            else
                other.AddUnique(pUnit);
        }
}

void CBattlefieldCell::CollectUnitsOfPlayers(const CRect& rect, uint32_t nPlayerMask, CUnitList& out) const
{
    for (int j = 0; j < ARMY_COUNT; ++j)
    {
        if ((nPlayerMask & (1u << j)) == 0)
            continue;
        for (size_t i = 0; i < m_UnitRects[j].size(); ++i)
        {
            if (!m_UnitRects[j][i].Intersects(rect))
                continue;
            CUnit* pUnit = m_Units[j].GetAt(static_cast<int>(i));
            if (pUnit->IsPresent())
                out.AddUnique(pUnit);
        }
    }
}

void CBattlefieldCell::CollectTerrainInRect(const CRect& rect, CTerrainList& out) const
{
    for (CTerrain* pTerrain : m_Terrain)
    {
        if (!pTerrain->IsBlocking())
            continue;
        for (const CRect& r : pTerrain->GetStateRects(-1))
            if (r.Intersects(rect))
                out.Add(pTerrain);
    }
}
