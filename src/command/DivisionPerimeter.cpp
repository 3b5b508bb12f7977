// CDivision's view of the ground round it: six perimeter regions (each in three bands) laid round the
// area its battalions occupy, and the lists of figures the army's intelligence sorts into the bands.
// The regions are rebuilt only when the army refreshes the division's intelligence; the queries below
// read the lists until the next refresh.

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int DivMIN_REGION_SIZE = 200;
constexpr int DivOWN_AREA_THRESHOLD = 150;
constexpr int DivMAX_CONCENTRATION_SIZE = 500;

bool DivIsAllZero(const CRect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// The scales of one kind's regions: far front, front, the own area's three factors, rear, left, right.
struct DivSDivisionScales
{
    double a, b, c1, c2, c3, d, e, f;
};

// Enemies A against friends B: pressing from 3 enemies on while the friends stay few.
bool DivIsPressed(int nEnemies, int nFriends)
{
    if (nEnemies < 3)
        return false;
    if (nEnemies < 15)
        return nFriends <= 35;
    return nFriends <= 70;
}
} // namespace

const CRect& CDivision::GetPerimeterBand(int nRegion, int nBand) const
{
    static const CRect none(-1000, -1000, -1000, -1000);
    if (nRegion < 0 || nRegion >= PERIMETER_REGIONS || nBand < 0 || nBand >= PERIMETER_BANDS)
        return none;
    return m_aPerimeterRects[nRegion][nBand];
}

CUnitList& CDivision::GetPerimeterUnits(int nGroup, int nBand)
{
    nGroup = std::clamp(nGroup, 0, PERIMETER_GROUPS - 1);
    nBand = std::clamp(nBand, 0, PERIMETER_BANDS - 1);
    return m_aPerimeterUnits.Edit()[nGroup][nBand];
}

const CUnitList& CDivision::GetPerimeterUnits(int nGroup, int nBand) const
{
    nGroup = std::clamp(nGroup, 0, PERIMETER_GROUPS - 1);
    nBand = std::clamp(nBand, 0, PERIMETER_BANDS - 1);
    return m_aPerimeterUnits[nGroup][nBand];
}

int CDivision::CountPerimeterUnits(int nGroup) const
{
    if (nGroup < 0 || nGroup >= PERIMETER_GROUPS)
        return 0;
    int n = 0;
    for (const CUnitList& list : m_aPerimeterUnits[nGroup])
        n += list.GetSize();
    return n;
}

bool CDivision::IsEnemyPressing() const
{
    const int nEnemies = CountPerimeterUnits(PERIMETER_REGION_OWN_AREA);
    if (nEnemies > 0 && (m_nRoleFlags & 0x101u) != 0)
        return true;
    return DivIsPressed(nEnemies, CountPerimeterUnits(PERIMETER_REGION_OWN_AREA + PERIMETER_REGIONS));
}

bool CDivision::IsEnemyPressingFront() const
{
    return DivIsPressed(CountPerimeterUnits(PERIMETER_REGION_FRONT),
                        CountPerimeterUnits(PERIMETER_REGION_FRONT + PERIMETER_REGIONS));
}

bool CDivision::IsEnemyPressingFarFront() const
{
    return DivIsPressed(CountPerimeterUnits(PERIMETER_REGION_FAR_FRONT),
                        CountPerimeterUnits(PERIMETER_REGION_FAR_FRONT + PERIMETER_REGIONS));
}

bool CDivision::HasMoreEnemiesThan(int n) const
{
    int nEnemies = 0;
    for (int nRegion = 0; nRegion < PERIMETER_REGIONS; ++nRegion)
        if (nRegion != PERIMETER_REGION_FAR_FRONT)
            nEnemies += CountPerimeterUnits(nRegion);
    return nEnemies > n;
}

void CDivision::SetPerimeters(CRect rect)
{
    for (int nRegion = 0; nRegion < PERIMETER_FILLED_REGIONS; ++nRegion)
        for (int nBand = 0; nBand < PERIMETER_BANDS; ++nBand)
        {
            // Lists already empty are left alone (their kept digest stays).
            for (const int nGroup : {nRegion, nRegion + PERIMETER_REGIONS})
                if (!m_aPerimeterUnits[nGroup][nBand].IsEmpty())
                    m_aPerimeterUnits.Edit()[nGroup][nBand].Clear(false);
        }
    if (rect.bottom == rect.top && rect.left == rect.right)
        rect = GetDivisionConcentrationRect();

    const int nKind = GetKind();
    DivSDivisionScales s{};
    if (nKind == 0 || nKind == 1 || nKind == -1)
        s = {2.0, 1.0, 1.1, 1.2, 1.3, 1.0, 0.5, 0.5};
    else if (nKind == 2 || nKind == 5 || nKind == 6)
    {
        if (m_nOrderType == 2048)
            s = {0.7, 0.5, 1.1, 1.2, 1.0, 1.5, 2.0, 2.0};
        else
            s = {2.0, 1.5, 1.1, 1.2, 1.4, 1.0, 0.5, 0.5};
    }
    else if (nKind == 4)
        s = {3.0, 1.5, 1.3, 1.3, 1.3, 1.0, 0.5, 0.5};
    else
    {
        // A division of kind 3 (horse archers) has no region table: it keeps no perimeters, on every
        // refresh of every battle, so the line is a trace, not a warning of the default log.
        WLIB_Log(WLIB_LOG_TRACE, "CDivision::SetPerimeters - Err wrong batt type div\n");
        return;
    }
    m_nPerimeterKind = nKind;

    auto split = [this](int nRegion, const CRect& r)
    {
        CBattlefield::SplitRectByFacing(r, m_Facing, &m_aPerimeterRects[nRegion][0],
                                        &m_aPerimeterRects[nRegion][1], &m_aPerimeterRects[nRegion][2]);
    };
    split(PERIMETER_REGION_FAR_FRONT, GetPerimeterRect(COrientation(), s.a, true, rect));
    split(PERIMETER_REGION_FRONT, GetPerimeterRect(COrientation(), s.b, false, rect));
    split(PERIMETER_REGION_OWN_AREA, GetOwnAreaRect(s.c1, s.c2, s.c3, rect));
    split(PERIMETER_REGION_REAR, GetPerimeterRect(COrientation(360, 180), s.d, false, rect));
    split(4, GetPerimeterRect(COrientation(360, 270), s.e, false, rect));
    split(5, GetPerimeterRect(COrientation(360, 90), s.f, false, rect));
}

CRect CDivision::GetPerimeterRect(const COrientation& relative, double dScale, bool bShiftedOnly,
                                  CRect rect) const
{
    COrientation direction;
    direction.SetDegrees(GetHeading().GetDegrees() + relative.GetDegrees());
    if (DivIsAllZero(rect))
        rect = GetDivisionConcentrationRect();
    return COMMAND_ShiftPerimeterRect(rect, direction, dScale, bShiftedOnly);
}

CRect CDivision::GetOwnAreaRect(double, double, double, CRect rect) const
{
    // The factors (1.1 to 1.4) would enlarge each side by trunc(1 - factor) x the size, which is 0 for
    // every factor passed: the own area is the rectangle made large enough, nothing more.
    if (DivIsAllZero(rect))
        rect = GetDivisionConcentrationRect();
    if (std::abs(rect.right - rect.left) < DivOWN_AREA_THRESHOLD)
        rect.Inflate((DivMIN_REGION_SIZE - std::abs(rect.right - rect.left)) / 2, 0);
    if (std::abs(rect.top - rect.bottom) < DivOWN_AREA_THRESHOLD)
        rect.Inflate(0, (DivMIN_REGION_SIZE - std::abs(rect.top - rect.bottom)) / 2);
    return rect;
}

COrientation CDivision::GetHeading() const
{
    const CPt2i target = m_CurrentOrder.GetTargetPt();
    const int64_t dx = static_cast<int64_t>(target.x) - m_Position.x;
    const int64_t dy = static_cast<int64_t>(target.y) - m_Position.y;
    if (dx * dx + dy * dy < 2500)
        return m_Facing;
    return WLIB_GetOrientation(m_Position, target);
}

CRect CDivision::GetDivisionConcentrationRect() const
{
    CRect result(-1000, -1000, -1000, -1000);
    bool bFirst = true;
    for (const CBattalion* p : m_Battalions)
    {
        if (p->IsOutOfBattle())
            continue;
        const CRect r = p->GetBattalionConcentrationRect();
        if (bFirst)
            result = r;
        else
            result.Union(result, r);
        bFirst = false;
    }
    const int w = std::abs(result.right - result.left);
    if (w > DivMAX_CONCENTRATION_SIZE)
        result.Deflate((w - DivMAX_CONCENTRATION_SIZE) / 2, 0);
    const int h = std::abs(result.bottom - result.top);
    if (h > DivMAX_CONCENTRATION_SIZE)
        result.Deflate(0, (h - DivMAX_CONCENTRATION_SIZE) / 2);
    return result;
}

