/*
 * Keeps one grid cell's figures, terrain objects and blocking rectangles and answers point and
 * rectangle questions about them. Each army's figure list is paired with a CCellRects, and entry i
 * of one must describe entry i of the other, so figures are added and removed in both together.
 * Most figure queries run over the rectangle copies first and reach for the CUnit only on a hit.
 * CCellRects marks matches as bytes, four at a time with SSE2, and ForEachMarked turns those bytes
 * into ordered visits that can stop early. Terrain and blockers are walked directly.
 */
#include "battle/BattlefieldCell.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        // An elephant's rank is tested from the highest down and the first match wins, so it
        // carries one rank bit at most. Unlike the other generals and captains it gets neither
        // OCC_MOUNTED nor OCC_FOOT.
        if (unit.IsArmyGeneral())
            return OCC_ELEPHANT | OCC_ARMY_GENERAL;
        if (unit.IsDivisionLeader())
            return OCC_ELEPHANT | OCC_DIVISION_GENERAL;
        if (unit.IsBattalionLeader())
            return OCC_ELEPHANT | OCC_CAPTAIN;
        return OCC_ELEPHANT;
    // A kind not listed adds no kind bits, though GetOccupancy can still count the figure as
    // solid.
    default:
        return 0;
    }
}
} // namespace

void CCellRects::PushBack(const CRect& r)
{
    // The four arrays must keep equal lengths: size() looks at m_Left alone, and the scans index
    // all four with the same number.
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
    // Later entries move down by one and keep their order. The figure list has to close its gap in
    // the same way, or the indices of the two stop agreeing.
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

namespace
{
#if defined(__SSE2__)
// The marks of four rectangles as bytes 0 or 1 in one word, by the four bits of a mask (bit k: mark k).
constexpr uint32_t MarkBytes(uint32_t nMask)
{
    // Bit k moves to bit 8k, hence the shifts of 7, 14 and 21. Mask 5 (bits 0 and 2) gives
    // 0x00010001, which lies in memory as the bytes 1, 0, 1, 0 on the little-endian processors
    // that have SSE2.
    return (nMask & 1u) | (nMask & 2u) << 7 | (nMask & 4u) << 14 | (nMask & 8u) << 21;
}
constexpr uint32_t MARK_BYTES[16] = {
    MarkBytes(0), MarkBytes(1), MarkBytes(2),  MarkBytes(3),  MarkBytes(4),  MarkBytes(5),  MarkBytes(6),  MarkBytes(7),
    MarkBytes(8), MarkBytes(9), MarkBytes(10), MarkBytes(11), MarkBytes(12), MarkBytes(13), MarkBytes(14), MarkBytes(15)};

// The four lanes' mask (bit k for lane k) of a comparison result whose lanes are all ones or zero.
int LaneMask(__m128i v)
{
    // The cast only changes the type. The instruction gathers each lane's top bit, which stands
    // for the whole lane because a comparison leaves it all ones or all zero.
    return _mm_movemask_ps(_mm_castsi128_ps(v));
}
#endif
} // namespace

void CCellRects::MarkMeeting(const CRect& q, size_t nFirst, size_t nCount, uint8_t* pMeets) const
{
    // max(l, ql) <= min(r, qr) holds exactly when each left side lies at or before each right side;
    // the same vertically. Four rectangles at a time: most of a cell's do not meet the question.
    const int32_t* pLeft = m_Left.data() + nFirst;
    const int32_t* pTop = m_Top.data() + nFirst;
    const int32_t* pRight = m_Right.data() + nFirst;
    const int32_t* pBottom = m_Bottom.data() + nFirst;
    const int32_t ql = q.left, qt = q.top, qr = q.right, qb = q.bottom;
    // An inverted question meets nothing. Sides that only touch do meet: a rectangle ending at 10
    // meets a question starting at 10. The single & evaluates both comparisons without a branch.
    const int nQuery = (ql <= qr) & (qt <= qb);
    size_t k = 0;
#if defined(__SSE2__)
    // The zeros have to be written even though nothing meets, since ForEachMarked passes a buffer
    // it has not initialised.
    if (nQuery == 0)
    {
        if (nCount > 0)
            std::memset(pMeets, 0, nCount);
        return;
    }
    const __m128i vql = _mm_set1_epi32(ql), vqt = _mm_set1_epi32(qt), vqr = _mm_set1_epi32(qr),
                  vqb = _mm_set1_epi32(qb);
    // The loop stops before a group would run past nCount, leaving 0 to 3 rectangles to the plain
    // loop below. The loads are the unaligned kind because nFirst + k may start anywhere in the
    // arrays.
    for (; k + 4 <= nCount; k += 4)
    {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pLeft + k));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pTop + k));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRight + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBottom + k));
        // A rectangle misses when some left side lies after some right side (signed comparisons).
        const __m128i miss = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(l, r), _mm_cmpgt_epi32(l, vqr)), _mm_cmpgt_epi32(vql, r)),
            _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(t, b), _mm_cmpgt_epi32(t, vqb)), _mm_cmpgt_epi32(vqt, b)));
        // Inverting turns misses into meetings, and the & 0xF drops the high bits that ~ sets,
        // keeping the table index within 0..15. If only lane 1 misses, the mask is 2, the index
        // 13, and the marks are 1, 0, 1, 1.
        const uint32_t nBytes = MARK_BYTES[~LaneMask(miss) & 0xF];
        std::memcpy(pMeets + k, &nBytes, sizeof(nBytes));
    }
#endif
    // Takes the rectangles left over from the groups of four, or all of them without SSE2. It must
    // decide exactly as the vector test does, or an answer would depend on a figure's place in the
    // list.
    for (; k < nCount; ++k)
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
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i vx = _mm_set1_epi32(x), vy = _mm_set1_epi32(y);
    for (; k + 4 <= nCount; k += 4)
    {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pLeft + k));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pTop + k));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRight + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBottom + k));
        // Inside: not left > x, right > x, not top > y, bottom > y.
        const __m128i in = _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi32(l, vx), _mm_cmpgt_epi32(t, vy)),
                                            _mm_and_si128(_mm_cmpgt_epi32(r, vx), _mm_cmpgt_epi32(b, vy)));
        // The mask already names the hits, so unlike MarkMeeting it needs no inversion and is
        // within 0..15 as it stands.
        const uint32_t nBytes = MARK_BYTES[LaneMask(in)];
        std::memcpy(pMarks + k, &nBytes, sizeof(nBytes));
    }
#endif
    // Left and top belong to the rectangle, right and bottom do not: one from 0 to 10 contains x =
    // 0 to 9. This is narrower than the meeting test, where touching sides count.
    for (; k < nCount; ++k)
        pMarks[k] = static_cast<uint8_t>((pLeft[k] <= x) & (x < pRight[k]) & (pTop[k] <= y) & (y < pBottom[k]));
}

namespace
{
// Calls visit(i) for each rectangle of the list that mark(nFirst, nCount, marks) marks, in list order,
// until visit answers false.
template <class Mark, class Visit>
void ForEachMarked(const CCellRects& rects, Mark mark, Visit visit)
{
    // Has to stay a multiple of 8, since the marks are read in words of eight bytes. 70 rectangles
    // are handled as a run of 64 and a run of 6, and a visitor that stops early spares the marking
    // of later runs.
    constexpr size_t CHUNK = 64;
    uint8_t meets[CHUNK];
    const size_t n = rects.size();
    for (size_t nFirst = 0; nFirst < n; nFirst += CHUNK)
    {
        const size_t nCount = n - nFirst < CHUNK ? n - nFirst : CHUNK;
        mark(nFirst, nCount, meets);
        // Eight marks at a time (the last word only the marks made): most rectangles of a cell do not
        // meet the question. A mark is a byte 0 or 1, so its word's lowest set bit names the next one.
        for (size_t k = 0; k < nCount; k += 8)
        {
            // Zeroed for each word so that the bytes a short last word does not fill read as
            // unmarked.
            uint64_t nWord = 0;
            std::memcpy(&nWord, meets + k, nCount - k < 8 ? nCount - k : 8);
            // Each round clears the lowest set bit, which is one whole mark. Marks at bytes 1 and
            // 3 give 0x01000100: the trailing zeros are 8, then 24, and dividing by 8 yields 1,
            // then 3. List order therefore relies on byte 0 being the lowest of the word.
            for (; nWord != 0; nWord &= nWord - 1)
                if (!visit(nFirst + k + static_cast<size_t>(std::countr_zero(nWord)) / 8))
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
    m_Terrain.Edit().Clear(false);
    for (CUnitList& units : m_Units.Edit())
        units.Clear(false);
    for (CCellRects& rects : m_UnitRects)
        rects.Clear();
    m_Blockers.clear();
}

void CBattlefieldCell::RebuildUnitRects()
{
    for (int j = 0; j < ARMY_COUNT; ++j)
    {
        // Emptied first so that the call can be repeated; refilling in list order restores the
        // pairing by index.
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
    // Both appends belong together. A figure entered twice has two entries, and one RemoveUnit
    // takes out only one of them.
    m_Units.Edit()[j].Add(pUnit);
    m_UnitRects[j].PushBack(pUnit->GetRegisteredRect());
}

void CBattlefieldCell::RemoveUnit(CUnit* pUnit)
{
    // The search runs in the list of the figure's present army index. A figure must therefore
    // leave the cell before its army index changes, or its old entry is not found and stays.
    const int j = pUnit->GetArmyId();
    if (!IsArmyIndex(j))
        return;
    // The index is taken before anything is removed because it serves both the list and the
    // rectangle copies. A figure that is not listed changes nothing.
    const int i = m_Units[j].IndexOf(pUnit);
    if (i < 0)
        return;
    m_Units.Edit()[j].RemoveAt(i);
    m_UnitRects[j].Erase(static_cast<size_t>(i));
}

void CBattlefieldCell::UpdateUnitRect(const CUnit* pUnit)
{
    const int j = pUnit->GetArmyId();
    if (!IsArmyIndex(j))
        return;
    // The figure list is only read here, not opened with Edit(), so a move within the cell is no
    // write to the kept state.
    const int i = m_Units[j].IndexOf(pUnit);
    if (i >= 0)
        m_UnitRects[j].Set(static_cast<size_t>(i), pUnit->GetRegisteredRect());
}

void CBattlefieldCell::AddTerrain(CTerrain* pTerrain)
{
    m_Terrain.Edit().AddUnique(pTerrain);
}

void CBattlefieldCell::RemoveTerrain(CTerrain* pTerrain)
{
    m_Terrain.Edit().Remove(pTerrain);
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
                // Answering false ends the scan at the first hit. The army loop then returns at
                // once, so at a point shared by figures of armies 0 and 2 the one of army 0 is
                // found.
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
            // The box includes its right and bottom sides while a rectangle excludes its own,
            // hence the mix of strict and non-strict tests. For a box from 10 to 20, a rectangle
            // from 0 to 10 is passed over (its last x is 9), but one from 20 to 30 is taken.
            const CRect r = rects[i];
            // Contains (left <= x < right, top <= y < bottom) holds for some point of the box.
            if (r.left > box.right || r.right <= box.left || r.top > box.bottom || r.bottom <= box.top)
                continue;
            // Tested before the write, so exactly nMax figures still fit. On -1 the array already
            // holds the first nMax of them, which is not the full answer.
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
    // Without an asking figure this is -1, which equals no army index, so the figures of all four
    // armies report their kind bits.
    const int nOwnArmy = pAsking != nullptr ? pAsking->GetArmyId() : -1;
    for (int j = 0; j < ARMY_COUNT; ++j)
    {
        const CCellRects& rects = m_UnitRects[j];
        // Only figures meeting inner are visited, so OCC_SOLID from a figure needs its rectangle
        // to meet both rectangles.
        ForEachMeeting(rects, inner,
                       [&](size_t i)
                       {
                           const CUnit* pUnit = m_Units[j].GetAt(static_cast<int>(i));
                           // True means carry on: the asking figure is passed over without ending
                           // the scan.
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
    for (const CTerrain* pTerrain : m_Terrain.Get())
        for (const CRect& rect : pTerrain->GetStateRects(-1))
        {
            // Tested before inner, so terrain that meets outer alone still counts as solid but
            // adds no terrain or gate bit. OCC_GATE_OUTER needs one and the same rectangle of the
            // object to meet both.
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

bool CBattlefieldCell::MeetsOtherFigure(const CRect& rect, const CAttackableObj* pIgnore) const
{
    for (int j = 0; j < ARMY_COUNT; ++j)
    {
        bool bMet = false;
        ForEachMeeting(m_UnitRects[j], rect,
                       [&](size_t i)
                       {
                           // Meeting pIgnore leaves bMet false and the scan goes on; the first
                           // other figure ends it. With a null pIgnore any figure that meets the
                           // rectangle counts.
                           bMet = m_Units[j].GetAt(static_cast<int>(i)) != pIgnore;
                           return !bMet;
                       });
        if (bMet)
            return true;
    }
    return false;
}

bool CBattlefieldCell::MeetsTerrainOrBlocker(const CRect& rect, const CAttackableObj* pIgnore) const
{
    for (const CTerrain* pTerrain : m_Terrain.Get())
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
            // Asked after the rectangle test because it reaches into the figure, which the copies
            // exist to avoid for those that do not meet.
            if (!pUnit->IsPresent())
                continue;
            const CArmy* pArmy = pUnit->GetArmy();
            // A figure without an army goes to the other list. AddUnique matters because a figure
            // is listed in every cell its rectangle touches, so gathering over several cells comes
            // upon it again.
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
        // Mask 5 selects armies 0 and 2; bits above 3 have no effect.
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
        // The loop goes on after a hit and uses Add, so the size of the list counts meeting
        // rectangles and not objects.
        for (const CRect& r : pTerrain->GetStateRects(-1))
            if (r.Intersects(rect))
                out.Add(pTerrain);
    }
}
