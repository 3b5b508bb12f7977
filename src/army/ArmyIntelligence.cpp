// The army's intelligence: the perimeter regions of its divisions and their battalions rebuilt, and
// the figures of the battle sorted into their bands (allies and enemies), one division per frame from
// the think queue and every division on the first think step.
//
// A figure is tested by the centre of its registered rectangle, so every figure whose centre lies in
// some band is entered in the cell of that centre (clamped to the grid). The refresh therefore takes
// its candidates from the cells under the union of the bands, marks them, and appends them while it
// walks the battlefield's figure list, so that each band lists its figures in the list's order, as a
// test of every figure would. Figures that are lost, or that the battlefield has taken out of its
// cells (gone), are never listed: the band lists hold live figures only.

#include "army/Army.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/BattleContext.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
bool IntelHoldsPoint(const CRect& r, const CPt2i& pt)
{
    return r.left <= pt.x && pt.x < r.right && r.top <= pt.y && pt.y < r.bottom;
}

bool IntelHoldsNothing(const CRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Lost figures and figures outside the cells (gone, or registered wholly off the grid) are not sorted.
bool IntelIsCandidate(const CBattlefield& field, const CUnit& unit)
{
    if (unit.IsLost() || !unit.IsInCells() || unit.GetArmyId() < 0 || unit.GetArmyId() > 3)
        return false;
    const CCellRange range = field.GetCellRange(unit.GetRegisteredRect());
    return range.nFirstCol <= range.nLastCol && range.nFirstRow <= range.nLastRow;
}

// Appends the figure to every band of the division's regions 0..3 and of its battalions' six
// regions (battalions out of battle skipped) that holds the point.
void IntelSortIntoBands(CUnit* pUnit, const CPt2i& pt, bool bAllied, CDivision& division)
{
    for (int nRegion = 0; nRegion < CDivision::PERIMETER_FILLED_REGIONS; ++nRegion)
        for (int nBand = 0; nBand < CDivision::PERIMETER_BANDS; ++nBand)
            if (IntelHoldsPoint(division.GetPerimeterBand(nRegion, nBand), pt))
                division.GetPerimeterUnits(nRegion + (bAllied ? CDivision::PERIMETER_REGIONS : 0), nBand)
                    .Add(pUnit);
    for (CBattalion* pBattalion : division.GetBattalions())
    {
        if (pBattalion->IsOutOfBattle())
            continue;
        for (int nRegion = 0; nRegion < CBattalion::PERIMETER_REGIONS; ++nRegion)
            for (int nBand = 0; nBand < CBattalion::PERIMETER_BANDS; ++nBand)
                if (IntelHoldsPoint(pBattalion->GetPerimeterBand(nRegion, nBand), pt))
                    pBattalion
                        ->GetPerimeterUnits(nRegion + (bAllied ? CBattalion::PERIMETER_REGIONS : 0), nBand)
                        .Add(pUnit);
    }
}

// The bounding rectangle of every band the division's refresh fills; false when no band holds a point.
bool IntelGetBandBounds(const CDivision& division, CRect* pBounds)
{
    bool bAny = false;
    auto join = [&](const CRect& r)
    {
        if (IntelHoldsNothing(r))
            return;
        if (!bAny)
            *pBounds = r;
        else
        {
            pBounds->left = std::min(pBounds->left, r.left);
            pBounds->top = std::min(pBounds->top, r.top);
            pBounds->right = std::max(pBounds->right, r.right);
            pBounds->bottom = std::max(pBounds->bottom, r.bottom);
        }
        bAny = true;
    };
    for (int nRegion = 0; nRegion < CDivision::PERIMETER_FILLED_REGIONS; ++nRegion)
        for (int nBand = 0; nBand < CDivision::PERIMETER_BANDS; ++nBand)
            join(division.GetPerimeterBand(nRegion, nBand));
    for (const CBattalion* pBattalion : division.GetBattalions())
    {
        if (pBattalion->IsOutOfBattle())
            continue;
        for (int nRegion = 0; nRegion < CBattalion::PERIMETER_REGIONS; ++nRegion)
            for (int nBand = 0; nBand < CBattalion::PERIMETER_BANDS; ++nBand)
                join(pBattalion->GetPerimeterBand(nRegion, nBand));
    }
    return bAny;
}

int IntelClampedCell(int v, int nSize, int nCellSize)
{
    return std::clamp(v, 0, nSize - 1) / nCellSize;
}

// The bands of one division's refresh, in the order IntelSortIntoBands tests them (the division's
// regions 0..3, then each battalion in battle with its six regions, each region's bands in turn), with
// the lists a figure joins; bands that hold nothing are left out. The bounding box of the bands is cut
// along each axis into at most STRIPS strips whose width is a power of two (a point's strip is a shift
// away), and each strip keeps two bits per band: the bands that reach over the strip's whole width (as
// far as it lies in the box) and those that reach into it at all. A tile, where a column strip and a row
// strip cross, is then held whole by the bands whole in both, and met by the bands that meet both. A
// band that holds a point holds it in the point's tile, so a figure joins the bands that hold its tile
// whole without a test and is tested only against the other bands that meet the tile; a point outside
// the box lies in no band. A figure joins the same lists as through IntelSortIntoBands; the order in
// which one figure joins its bands does not show, as each band has lists of its own and gets the figure
// at most once.
class CIntelBandTable
{
public:
    explicit CIntelBandTable(CDivision& division)
    {
        const size_t nBattalions = static_cast<size_t>(division.GetBattalions().GetSize());
        m_Bands.reserve(CDivision::PERIMETER_FILLED_REGIONS * CDivision::PERIMETER_BANDS +
                        nBattalions * CBattalion::PERIMETER_REGIONS * CBattalion::PERIMETER_BANDS);
        for (int nRegion = 0; nRegion < CDivision::PERIMETER_FILLED_REGIONS; ++nRegion)
            for (int nBand = 0; nBand < CDivision::PERIMETER_BANDS; ++nBand)
                AddBand(division.GetPerimeterBand(nRegion, nBand), division.GetPerimeterUnits(nRegion, nBand),
                        division.GetPerimeterUnits(nRegion + CDivision::PERIMETER_REGIONS, nBand));
        for (CBattalion* pBattalion : division.GetBattalions())
        {
            if (pBattalion->IsOutOfBattle())
                continue;
            for (int nRegion = 0; nRegion < CBattalion::PERIMETER_REGIONS; ++nRegion)
                for (int nBand = 0; nBand < CBattalion::PERIMETER_BANDS; ++nBand)
                    AddBand(pBattalion->GetPerimeterBand(nRegion, nBand),
                            pBattalion->GetPerimeterUnits(nRegion, nBand),
                            pBattalion->GetPerimeterUnits(nRegion + CBattalion::PERIMETER_REGIONS, nBand));
        }
        if (!m_Bands.empty())
        {
            m_nWords = (m_Bands.size() + 63) / 64;
            m_Columns.Build(m_Bands, m_nWords, m_Box, &CRect::left, &CRect::right);
            m_Rows.Build(m_Bands, m_nWords, m_Box, &CRect::top, &CRect::bottom);
        }
    }

    void Sort(CUnit* pUnit, const CPt2i& pt, bool bAllied) const
    {
        if (m_Bands.empty() || !IntelHoldsPoint(m_Box, pt))
            return;
        const size_t nColumn = m_Columns.StripOf(pt.x) * m_nWords;
        const size_t nRow = m_Rows.StripOf(pt.y) * m_nWords;
        for (size_t w = 0; w < m_nWords; ++w)
        {
            const SBand* pBands = &m_Bands[w * 64];
            const uint64_t nWhole = m_Columns.m_Whole[nColumn + w] & m_Rows.m_Whole[nRow + w];
            const uint64_t nMeets = m_Columns.m_Meets[nColumn + w] & m_Rows.m_Meets[nRow + w];
            for (uint64_t bits = nWhole; bits != 0; bits &= bits - 1)
            {
                const SBand& band = pBands[std::countr_zero(bits)];
                (bAllied ? band.pAllied : band.pEnemy)->Add(pUnit);
            }
            for (uint64_t bits = nMeets & ~nWhole; bits != 0; bits &= bits - 1)
            {
                const SBand& band = pBands[std::countr_zero(bits)];
                if (IntelHoldsPoint(band.rect, pt))
                    (bAllied ? band.pAllied : band.pEnemy)->Add(pUnit);
            }
        }
    }

private:
    static constexpr int STRIPS = 128;

    struct SBand
    {
        CRect rect;
        CUnitList* pEnemy;
        CUnitList* pAllied;
    };

    // The strips of the box along one axis, from m_nOrigin to m_nEnd (excluded), each 1 << m_nShift wide
    // (the last one cut at the end), with m_nWords words of band bits each.
    struct SStrips
    {
        int64_t m_nOrigin = 0;
        int64_t m_nEnd = 0;
        int m_nShift = 0;
        std::vector<uint64_t> m_Whole;
        std::vector<uint64_t> m_Meets;

        size_t StripOf(int32_t v) const { return static_cast<size_t>((int64_t{v} - m_nOrigin) >> m_nShift); }

        // The box's sides on this axis, and each band's (low included, high excluded; within the box,
        // as the box joins the bands): the strips the band meets, and those that start at or after its
        // low side and end at or before its high side.
        void Build(const std::vector<SBand>& bands, size_t nWords, const CRect& box, int32_t CRect::*pLow,
                   int32_t CRect::*pHigh)
        {
            m_nOrigin = box.*pLow;
            m_nEnd = box.*pHigh;
            // The least power of two that cuts the box into at most STRIPS strips.
            const int64_t nSize = m_nEnd - m_nOrigin;
            m_nShift =
                static_cast<int>(std::bit_width(static_cast<uint64_t>((nSize + STRIPS - 1) / STRIPS - 1)));
            const size_t nStrips = static_cast<size_t>(((nSize - 1) >> m_nShift) + 1);
            // Each band's bit is flipped where its run of strips starts and just after it ends; a running
            // exclusive or over the strips then leaves it set exactly within the run. One row past the
            // last strip takes the flips after runs that reach the box's end.
            m_Whole.assign((nStrips + 1) * nWords, 0);
            m_Meets.assign((nStrips + 1) * nWords, 0);
            for (size_t i = 0; i < bands.size(); ++i)
            {
                const int64_t nLow = bands[i].rect.*pLow;
                const int64_t nHigh = bands[i].rect.*pHigh;
                const int64_t nFirst = (nLow - m_nOrigin) >> m_nShift;
                const int64_t nLast = (nHigh - 1 - m_nOrigin) >> m_nShift;
                const int64_t nFirstWhole = (nLow - m_nOrigin + (int64_t{1} << m_nShift) - 1) >> m_nShift;
                const int64_t nLastEnd = std::min(m_nEnd, m_nOrigin + ((nLast + 1) << m_nShift));
                const int64_t nLastWhole = nLastEnd <= nHigh ? nLast : nLast - 1;
                const uint64_t nBit = uint64_t{1} << (i % 64);
                const size_t nWord = i / 64;
                m_Meets[static_cast<size_t>(nFirst) * nWords + nWord] ^= nBit;
                m_Meets[static_cast<size_t>(nLast + 1) * nWords + nWord] ^= nBit;
                if (nFirstWhole <= nLastWhole)
                {
                    m_Whole[static_cast<size_t>(nFirstWhole) * nWords + nWord] ^= nBit;
                    m_Whole[static_cast<size_t>(nLastWhole + 1) * nWords + nWord] ^= nBit;
                }
            }
            for (size_t n = nWords; n < nStrips * nWords; ++n)
            {
                m_Meets[n] ^= m_Meets[n - nWords];
                m_Whole[n] ^= m_Whole[n - nWords];
            }
        }
    };

    void AddBand(const CRect& rect, CUnitList& enemy, CUnitList& allied)
    {
        if (IntelHoldsNothing(rect))
            return;
        if (m_Bands.empty())
            m_Box = rect;
        else
        {
            m_Box.left = std::min(m_Box.left, rect.left);
            m_Box.top = std::min(m_Box.top, rect.top);
            m_Box.right = std::max(m_Box.right, rect.right);
            m_Box.bottom = std::max(m_Box.bottom, rect.bottom);
        }
        m_Bands.push_back(SBand{rect, &enemy, &allied});
    }

    std::vector<SBand> m_Bands;
    // The bounding box of the bands, and its column and row strips with m_nWords words of band bits each.
    CRect m_Box;
    size_t m_nWords = 0;
    SStrips m_Columns;
    SStrips m_Rows;
};
} // namespace

namespace
{
// Rebuilds the perimeters of one division in battle and of its battalions in battle.
void IntelRebuildPerimeters(CDivision& division)
{
    division.SetPerimeters(CRect(0, 0, 0, 0));
    for (CBattalion* pBattalion : division.GetBattalions())
        if (!pBattalion->IsOutOfBattle())
            pBattalion->SetPerimeters(CRect(0, 0, 0, 0));
}

// The divisions a refresh works on: all in battle (-1), or the one numbered n in battle; their
// perimeters (and, for -1, those of the battalions of divisions out of battle too) rebuilt.
bool IntelPrepareRefresh(CArmy& army, int nDivision, std::vector<CDivision*>& out)
{
    if (nDivision == -1)
    {
        for (CDivision* pDivision : army.GetDivisions())
        {
            if (pDivision == nullptr)
                continue;
            if (!pDivision->IsOutOfBattle())
            {
                pDivision->SetPerimeters(CRect(0, 0, 0, 0));
                out.push_back(pDivision);
            }
            for (CBattalion* pBattalion : pDivision->GetBattalions())
                if (!pBattalion->IsOutOfBattle())
                    pBattalion->SetPerimeters(CRect(0, 0, 0, 0));
        }
        return true;
    }
    CDivision* pDivision = army.GetDivisions().FindByNumber(nDivision, true, false);
    if (pDivision == nullptr)
    {
        WLIB_Log(75, "[CArmy::UpdateIntelligence] got invalid nDivID:%d\n", nDivision);
        return false;
    }
    IntelRebuildPerimeters(*pDivision);
    out.push_back(pDivision);
    return true;
}
} // namespace

void CArmy::UpdateIntelligence(int nDivision)
{
    std::vector<CDivision*> divisions;
    if (!IntelPrepareRefresh(*this, nDivision, divisions) || m_pField == nullptr)
        return;
    CBattlefield& field = *m_pField;
    const int nCellSize = field.GetCellSize();
    const CUnitList& fieldUnits = field.GetUnits();
    // The places in the battlefield's list of the marked figures, a bit each: read in ascending
    // order they give the marked figures in the list's order.
    std::vector<uint64_t> placeBits((static_cast<size_t>(fieldUnits.GetSize()) + 63) / 64, 0);
    for (CDivision* pDivision : divisions)
    {
        CRect bounds;
        if (!IntelGetBandBounds(*pDivision, &bounds) || field.GetNumColumns() <= 0 || nCellSize <= 0)
            continue;
        const int nFirstCol = IntelClampedCell(bounds.left, field.GetWidth(), nCellSize);
        const int nLastCol = IntelClampedCell(bounds.right - 1, field.GetWidth(), nCellSize);
        const int nFirstRow = IntelClampedCell(bounds.top, field.GetHeight(), nCellSize);
        const int nLastRow = IntelClampedCell(bounds.bottom - 1, field.GetHeight(), nCellSize);
        int nMarked = 0;
        // Whether every marked figure's place in the battlefield's list checks.
        bool bPlacesKnown = true;
        for (int nCol = nFirstCol; nCol <= nLastCol; ++nCol)
            for (int nRow = nFirstRow; nRow <= nLastRow; ++nRow)
            {
                const CBattlefieldCell& cell = field.GetCell(nCol, nRow);
                for (int nArmy = 0; nArmy < 4; ++nArmy)
                {
                    // The cell's copies of the registered rectangles first: most figures of the cells lie
                    // outside the bands' bounds.
                    const CCellRects& rects = cell.GetUnitRects(nArmy);
                    const CUnitList& units = cell.GetUnits(nArmy);
                    for (size_t i = 0; i < rects.size(); ++i)
                    {
                        if (!IntelHoldsPoint(bounds, rects[i].GetCenter()))
                            continue;
                        CUnit* pUnit = units.GetAt(static_cast<int>(i));
                        if (pUnit->GetMark() != 0 || pUnit->IsLost())
                            continue;
                        pUnit->SetMark(1);
                        ++nMarked;
                        const int nPlace = pUnit->GetFieldIndex();
                        if (nPlace >= 0 && nPlace < fieldUnits.GetSize() && fieldUnits.GetAt(nPlace) == pUnit)
                            placeBits[static_cast<size_t>(nPlace) / 64] |= uint64_t{1} << (nPlace % 64);
                        else
                            bPlacesKnown = false;
                    }
                }
            }
        const CIntelBandTable table(*pDivision);
        // The relation of the last figure's army: the list keeps each army's figures together.
        const CArmy* pLastOwner = nullptr;
        bool bLastAllied = false;
        auto sortIntoBands = [&](CUnit* pUnit)
        {
            pUnit->SetMark(0);
            const CArmy* pOwner = pUnit->GetArmy();
            if (pOwner != pLastOwner)
            {
                pLastOwner = pOwner;
                bLastAllied = pOwner != nullptr && pOwner->GetRelation(m_nArmyId) == RELATION_ALLIED;
            }
            table.Sort(pUnit, pUnit->GetRegisteredRect().GetCenter(), bLastAllied);
        };
        if (bPlacesKnown)
        {
            // The marked figures in the order of the battlefield's list: by their places (each figure
            // is marked once, so no two share a place), each word's bits cleared as it is read.
            for (size_t w = 0; w < placeBits.size() && nMarked > 0; ++w)
                for (uint64_t bits = std::exchange(placeBits[w], 0); bits != 0; bits &= bits - 1)
                {
                    --nMarked;
                    sortIntoBands(fieldUnits.GetAt(static_cast<int>(w * 64 + std::countr_zero(bits))));
                }
            continue;
        }
        std::fill(placeBits.begin(), placeBits.end(), 0);
        // A figure whose place does not check: the walk of the list, which stops at the last one.
        for (CUnit* pUnit : fieldUnits)
        {
            if (nMarked == 0)
                break;
            if (pUnit->GetMark() == 0)
                continue;
            --nMarked;
            sortIntoBands(pUnit);
        }
    }
}

void CArmy::UpdateIntelligenceFullScan(int nDivision)
{
    std::vector<CDivision*> divisions;
    if (!IntelPrepareRefresh(*this, nDivision, divisions) || m_pField == nullptr)
        return;
    for (CUnit* pUnit : m_pField->GetUnits())
    {
        if (!IntelIsCandidate(*m_pField, *pUnit))
            continue;
        const CPt2i pt = pUnit->GetRegisteredRect().GetCenter();
        const CArmy* pOwner = pUnit->GetArmy();
        const bool bAllied = pOwner != nullptr && pOwner->GetRelation(m_nArmyId) == RELATION_ALLIED;
        for (CDivision* pDivision : divisions)
            IntelSortIntoBands(pUnit, pt, bAllied, *pDivision);
    }
}

namespace
{
// A role of the role table, or the reserve role the army's own orders give (0x800); the kept bit 0x1000
// and the task bit 0x4000 aside.
bool IntelIsKnownRole(uint32_t nRoles)
{
    switch (nRoles & ~0x5000u)
    {
    case 0x0:
    case 0x1:
    case 0x8:
    case 0x20:
    case 0x28:
    case 0x40:
    case 0x48:
    case 0x80:
    case 0x88:
    case 0x100:
    case 0x101:
    case 0x200:
    case 0x800:
    case 0x808:
        return true;
    default:
        return false;
    }
}

// Each listed figure is one of the battlefield's, listed once in the band (marked while checked).
bool IntelListIsSound(const CBattlefield& field, const CUnitList& list)
{
    bool bSound = true;
    for (CUnit* pUnit : list)
    {
        if (pUnit == nullptr || pUnit->GetBattlefield() != &field || pUnit->GetMark() != 0)
        {
            bSound = false;
            break;
        }
        pUnit->SetMark(1);
    }
    for (CUnit* pUnit : list)
        if (pUnit != nullptr && pUnit->GetBattlefield() == &field)
            pUnit->SetMark(0);
    return bSound;
}
} // namespace

std::string ARMY_CheckRoleAndBandInvariants(const CBattlefield& field)
{
    for (const CArmy* pArmy : field.GetArmies())
        for (const CDivision* pDivision : pArmy->GetDivisions())
        {
            if (!IntelIsKnownRole(pDivision->GetRoleFlags()))
                return "every division holds exactly one role";
            for (int g = 0; g < CDivision::PERIMETER_GROUPS; ++g)
                for (int b = 0; b < CDivision::PERIMETER_BANDS; ++b)
                    if (!IntelListIsSound(field, pDivision->GetPerimeterUnits(g, b)))
                        return "band lists hold the battle's figures only, each once";
            for (const CBattalion* pBattalion : pDivision->GetBattalions())
                for (int g = 0; g < CBattalion::PERIMETER_GROUPS; ++g)
                    for (int b = 0; b < CBattalion::PERIMETER_BANDS; ++b)
                        if (!IntelListIsSound(field, pBattalion->GetPerimeterUnits(g, b)))
                            return "band lists hold the battle's figures only, each once";
        }
    return ARMY_CheckPlanInvariants(field);
}
