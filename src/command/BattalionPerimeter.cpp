// CBattalion's view of the ground round it: the six perimeter regions (each in three bands) laid
// round the area its figures occupy, the rectangles that measure that area, and the small
// measurements that rest on them: the combat ratio and the distance from the current order's
// target. The army's intelligence rebuilds the regions and fills the band lists; the decisions read
// them until the next refresh.

#include "army/Army.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The army's perimeter scale (1.0 from its set-up; nothing in a battle changes it).
constexpr double ARMY_PERIMETER_SCALE = 1.0;
constexpr int MIN_REGION_SIZE = 200;
// A side shorter than this is grown to about MIN_REGION_SIZE, while one of 150 to 199 stays as it
// is. The two limits therefore do not meet: a width of 140 becomes 200, but 160 remains 160.
constexpr int OWN_AREA_THRESHOLD = 150;
const CRect ZERO_RECT(0, 0, 0, 0);

// Four zeros stand for "no rectangle": the perimeter functions take them as a request to measure
// the battalion themselves, and GetBattalionConcentrationRect returns them when it finds no area.
bool IsAllZero(const CRect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// The scales of the regions A (far front), B (front), D (rear), E (left) and F (right).
struct SRegionScales
{
    // SetPerimeters fills these by position in brace lists, so reordering them would silently swap
    // the regions' scales.
    double a, b, d, e, f;
};
} // namespace

int CBattalion::GetDivisionFormationId() const
{
    return m_pDivision != nullptr ? m_pDivision->GetFormationId() : ORDER_FORMATION_NONE;
}

const CRect& CBattalion::GetPerimeterBand(int nRegion, int nBand) const
{
    // Static, because the function returns a reference. An index out of range gets this rectangle
    // off the map, unlike GetPerimeterUnits, which clamps to the nearest list.
    static const CRect none(-1000, -1000, -1000, -1000);
    if (nRegion < 0 || nRegion >= PERIMETER_REGIONS || nBand < 0 || nBand >= PERIMETER_BANDS)
        return none;
    return m_aPerimeterRects[nRegion][nBand];
}

CUnitList& CBattalion::GetPerimeterUnits(int nGroup, int nBand)
{
    nGroup = std::clamp(nGroup, 0, PERIMETER_GROUPS - 1);
    nBand = std::clamp(nBand, 0, PERIMETER_BANDS - 1);
    // Goes through Edit() even if the caller merely reads, so reading code is better served by the
    // const overload below.
    return m_aPerimeterUnits.Edit()[nGroup][nBand];
}

const CUnitList& CBattalion::GetPerimeterUnits(int nGroup, int nBand) const
{
    nGroup = std::clamp(nGroup, 0, PERIMETER_GROUPS - 1);
    nBand = std::clamp(nBand, 0, PERIMETER_BANDS - 1);
    return m_aPerimeterUnits[nGroup][nBand];
}

void CBattalion::SetPerimeters(CRect rect)
{
    // A battalion out of the battle returns before anything is cleared, so its lists and
    // rectangles keep the contents of the last refresh.
    if (m_bOutOfBattle)
        return;
    // Lists already empty are left alone (their kept digest stays).
    for (int nGroup = 0; nGroup < PERIMETER_GROUPS; ++nGroup)
        for (int nBand = 0; nBand < PERIMETER_BANDS; ++nBand)
            if (!m_aPerimeterUnits[nGroup][nBand].IsEmpty())
                m_aPerimeterUnits.Edit()[nGroup][nBand].Clear(false);
    // Any rectangle without width and height counts as not given, wherever it lies, and the
    // battalion measures its own area. Doing it here once spares each region below the same
    // measurement.
    if (rect.bottom == rect.top && rect.left == rect.right)
        rect = GetBattalionConcentrationRect();

    // The base is 1.1. d0 serves the two front regions and ignores the division's formation; d1
    // (rear), d2 (left) and d3 (right) shrink with it. Under formation 37, a type 0 battalion with
    // order type 2 gets 0.6 * 0.88 = 0.528 for the rear and 0.7 * 0.33 = 0.231 for each side.
    const double base = ARMY_PERIMETER_SCALE + 0.1;
    const double d0 = base;
    double d1 = base, d2 = base, d3 = base;
    const int nDivisionFormation = GetDivisionFormationId();
    if (nDivisionFormation == 37)
    {
        d1 = 0.8 * base;
        d2 = d3 = 0.3 * base;
    }
    else if (nDivisionFormation == 38 || nDivisionFormation == 39)
        d1 = d2 = d3 = 0.2 * base;

    const int t = m_CurrentOrder.GetType();
    // The rows are in the order a, b, d, e, f. Rows of plain numbers ignore the division's
    // formation; those built on d0 to d3 follow it.
    SRegionScales s{};
    if (m_nType == 0 || m_nType == 1)
    {
        if (t == 32 || t == 256)
            s = {0.5, 0.3, 0.2, 0.2, 0.2};
        else if (t == 2)
            s = {1.4 * d0, d0, 0.6 * d1, 0.7 * d2, 0.7 * d3};
        else if (t == 4 || t == 131072)
            s = {1.5 * d0, d0, 0.5 * d1, 0.3 * d2, 0.3 * d3};
        else if (t == 65536)
            s = {1.2, 0.7, 0.8, 1.0, 1.0};
        else
            s = {1.25, 1.0, 0.8, 1.0, 1.0};
    }
    else if (m_nType == 2 || m_nType == 4 || m_nType == 7)
    {
        if (t == 32 || t == 256)
            s = {0.5, 0.3, 0.2, 0.2, 0.2};
        else if (t == 2)
            s = {1.8 * d0, 1.4 * d0, 0.3 * d1, 0.6 * d2, 0.6 * d3};
        else if (t == 4 || t == 131072)
            s = {1.9 * d0, 1.5 * d0, 0.3 * d1, 0.3 * d2, 0.3 * d3};
        else if (t == 65536)
            s = {1.2 * d0, 0.5 * d0, 0.8 * d1, d2, d3};
        else
            s = {1.6, 1.4, 1.0, 1.3, 1.3};
    }
    else if (m_nType == 3)
    {
        // For this type neither the formation nor any order type but 65536 matters.
        if (t == 65536)
            s = {1.7, 1.0, 0.8, 1.0, 1.0};
        else
            s = {6.0, 3.0, 1.0, 1.2, 1.2};
    }
    else
    {
        // Leaves before the scales and rectangles are written: those of the last refresh stay,
        // while the unit lists are already empty.
        WLIB_Log(75, "ERR_WRONG_BATT_TYPE_BATT");
        return;
    }
    // The slots follow a, b, d, e, f and not the region numbers: slot 0 belongs to region 3 and
    // slot 1 to region 0.
    m_dLastScales[0] = s.a;
    m_dLastScales[1] = s.b;
    m_dLastScales[2] = s.d;
    m_dLastScales[3] = s.e;
    m_dLastScales[4] = s.f;

    // Every region is cut into its three bands by the battalion's own facing, the rear and side
    // regions included, so a band number means the same direction throughout.
    auto split = [this](int nRegion, const CRect& r)
    {
        CBattlefield::SplitRectByFacing(r, m_Facing, &m_aPerimeterRects[nRegion][0],
                                        &m_aPerimeterRects[nRegion][1], &m_aPerimeterRects[nRegion][2]);
    };
    // Region 3, the far front, takes the shifted rectangle alone; the others pass false and also
    // cover the ground next to the battalion. Region 1 is the battalion's own area and has no
    // scale.
    split(3, GetPerimeterRect(COrientation(), s.a, true, rect));
    split(0, GetPerimeterRect(COrientation(), s.b, false, rect));
    split(1, GetOwnAreaRect(rect));
    split(2, GetPerimeterRect(COrientation(360, 180), s.d, false, rect));
    split(4, GetPerimeterRect(COrientation(360, 270), s.e, false, rect));
    split(5, GetPerimeterRect(COrientation(360, 90), s.f, false, rect));
}

// Lays a region beside rect in one of eight directions. The rectangle is first grown to at least
// about 200 a side, since the shift is measured in its sides and a thin line of figures would
// otherwise hardly move. y grows downwards, so sector 0 shifts by -h.
CRect COMMAND_ShiftPerimeterRect(CRect rect, const COrientation& direction, double dScale, bool bShiftedOnly)
{
    if (std::abs(rect.right - rect.left) < MIN_REGION_SIZE)
    {
        const int n = (MIN_REGION_SIZE - std::abs(rect.right - rect.left)) / 2;
        rect.Inflate(n, 0);
    }
    if (std::abs(rect.top - rect.bottom) < MIN_REGION_SIZE)
    {
        const int n = (MIN_REGION_SIZE - std::abs(rect.top - rect.bottom)) / 2;
        rect.Inflate(0, n);
    }
    const int w = std::abs(rect.right - rect.left);
    const int h = std::abs(rect.top - rect.bottom);
    // The factor is 1/45, giving the nearest of eight sectors; the remainder folds the top of the
    // circle back: 350 degrees gives 7.78, rounded to 8, hence sector 0. Sums of angles above 360
    // work too, but a negative one could give a negative remainder, which falls to the default
    // case.
    const int nSector = WLIB_RoundF(direction.GetDegrees() * 0.022222223f) % 8;
    int dx = 0;
    int dy = 0;
    switch (nSector)
    {
    case 0:
        dy = -h;
        break;
    case 1:
        // Diagonals use 0.7, close to the cosine of 45 degrees, so that they reach about as far as
        // straight shifts.
        dx = WLIB_Trunc(0.7 * w);
        dy = WLIB_Trunc(-0.7 * h);
        break;
    case 2:
        dx = w;
        break;
    case 3:
        dx = WLIB_Trunc(0.7 * w);
        dy = WLIB_Trunc(0.7 * h);
        break;
    case 4:
        dy = h;
        break;
    case 5:
        dx = WLIB_Trunc(-0.7 * w);
        dy = WLIB_Trunc(0.7 * h);
        break;
    case 6:
        dx = -w;
        break;
    default:
        dx = WLIB_Trunc(-0.7 * w);
        dy = WLIB_Trunc(-0.7 * h);
        break;
    }
    const CRect moved = rect + CPt2i(dx, dy);
    // The scale moves the rectangle and does not enlarge it. With top 0, bottom 300, sector 0 and
    // scale 1.0, moved spans -300 to 0 and scaled -330 to -30, so the union is -330 to 0. At scale
    // 0.2 scaled spans -66 to 234, and the union reaches back over the battalion's own ground.
    const CRect scaled = rect + CPt2i(WLIB_Trunc(dx * dScale * 1.1), WLIB_Trunc(dy * dScale * 1.1));
    return bShiftedOnly ? scaled : scaled.GetUnion(moved);
}

CRect CBattalion::GetPerimeterRect(const COrientation& relative, double dScale, bool bShiftedOnly,
                                   CRect rect) const
{
    COrientation direction;
    // The relative angle is added to the facing, so the regions turn with the battalion.
    direction.SetDegrees(m_Facing.GetDegrees() + relative.GetDegrees());
    if (IsAllZero(rect))
        rect = GetBattalionConcentrationRect();
    return COMMAND_ShiftPerimeterRect(rect, direction, dScale, bShiftedOnly);
}

CRect CBattalion::GetOwnAreaRect(CRect rect) const
{
    if (IsAllZero(rect))
        rect = GetBattalionConcentrationRect();
    if (std::abs(rect.right - rect.left) < OWN_AREA_THRESHOLD)
        rect.Inflate((MIN_REGION_SIZE - std::abs(rect.right - rect.left)) / 2, 0);
    if (std::abs(rect.top - rect.bottom) < OWN_AREA_THRESHOLD)
        rect.Inflate(0, (MIN_REGION_SIZE - std::abs(rect.top - rect.bottom)) / 2);
    return rect;
}

// Clips the area the figures occupy to a square round their centre whose size follows their
// number, so that a few stragglers cannot stretch the perimeter regions.
CRect CBattalion::GetBattalionConcentrationRect() const
{
    if (m_bOutOfBattle)
        return ZERO_RECT;
    const int nLive = m_nLiveUnits;
    CPt2i centre;
    // A battalion of three or fewer gathers on its leader: the active figure in slot 0, which after a
    // loss is the first survivor (the figure first in the list keeps its place when it falls).
    if (nLive <= 3)
        centre = GetLeaderPosition();
    else
        centre = GetUnitListCentre(&m_Units, false);
    const int n = m_nLiveUnits;
    const CArmy* pArmy = GetArmy();
    const int nArmyId = pArmy != nullptr ? pArmy->GetArmyId() : -1;
    const int nDivision = m_pDivision != nullptr ? m_pDivision->GetNumber() : -1;
    // A battalion whose figures are gone or scattered is a state of every battle, not a fault: its lines
    // are traces, which a player's log leaves out.
    if (n <= 0)
    {
        WLIB_Log(WLIB_LOG_TRACE,
                 "Battalion has no units left, but still in the battlefield. Army %d Div %d Batt %d\n",
                 nArmyId, nDivision, m_nIndex);
        return ZERO_RECT;
    }
    // Half the square's side: ten live figures give 200 for type 2 and 150 for other types, thus
    // squares of 400 and 300.
    const int nHalf = (m_nType == 2 ? 20 : 15) * n;
    const CRect square(centre.x - nHalf, centre.y - nHalf, centre.x + nHalf, centre.y + nHalf);
    const CRect occupied = GetBattalionOccupiedRect();
    // An occupied rectangle without a counted figure meets nothing.
    const CRect result = IsOccupiedRectEmpty(occupied) ? ZERO_RECT : square.GetIntersection(occupied);
    if (IsAllZero(result))
        WLIB_Log(WLIB_LOG_TRACE,
                 "CBattallion::GetBattalionConcentrationRect(): Battalion rect has no intersection. Army %d "
                 "Div %d "
                 "Batt %d\n",
                 nArmyId, nDivision, m_nIndex);
    return result;
}

CRect CBattalion::GetBattalionOccupiedRect() const
{
    // Starts inverted so that the first counted figure sets left and top. If none counts, it stays
    // inverted rather than zero, which is why the caller asks IsOccupiedRectEmpty. Right and
    // bottom start at 0, so positions are expected not to be negative.
    CRect r(2147483647, 2147483647, 0, 0);
    for (const CUnit* pUnit : m_Units)
    {
        if (!pUnit->IsActive() || pUnit->IsLost() || pUnit->IsGone())
            continue;
        const CPt2i& pt = pUnit->GetPosition();
        r.left = std::min(r.left, pt.x);
        r.top = std::min(r.top, pt.y);
        r.right = std::max(r.right, pt.x);
        r.bottom = std::max(r.bottom, pt.y);
    }
    if (IsAllZero(r))
        WLIB_Log(WLIB_LOG_TRACE, "GetBattalionOccupiedRect retruns null. Army %d, Div %d, Batt %d\n",
                 GetArmy() != nullptr ? GetArmy()->GetArmyId() : -1,
                 m_pDivision != nullptr ? m_pDivision->GetNumber() : -1, m_nIndex);
    return r;
}

CPt2i CBattalion::GetUnitListCentre(const CUnitList* pList, bool bIncludeLost)
{
    if (pList == nullptr)
        return PT2I_NONE;
    // Summed in 64 bits, so that many large coordinates cannot overflow before the division.
    int64_t nX = 0;
    int64_t nY = 0;
    int n = 0;
    for (const CUnit* pUnit : *pList)
    {
        if (!pUnit->IsActive() || (!bIncludeLost && pUnit->IsLost()))
            continue;
        nX += pUnit->GetPosition().x;
        nY += pUnit->GetPosition().y;
        ++n;
    }
    if (n == 0)
        return PT2I_NONE;
    return CPt2i(static_cast<int>(nX / n), static_cast<int>(nY / n));
}

void CBattalion::UpdateCombatRatio()
{
    // Type 3 uses the ratio as a switch, 0.0 or 1.0, for enemies within a box reaching 700 each
    // way from its position.
    if (m_nType == 3)
    {
        const CPt2i& p = m_Position;
        const CRect rect(p.x - 700, p.y - 700, p.x + 700, p.y + 700);
        m_NearEnemies.Clear(false);
        const CArmy* pArmy = GetArmy();
        const CBattlefield* pField = pArmy != nullptr ? pArmy->GetBattlefield() : nullptr;
        if (pField != nullptr)
            pField->CollectEnemyUnitsInRect(rect, m_NearEnemies, pArmy);
        const int n = m_NearEnemies.GetCount(true, true);
        if (m_dCombatRatio != 0.0 && n == 0)
            m_dCombatRatio = 0.0;
        // Figures are told to think at once when the first enemy appears, not on each update while
        // enemies remain. The reset to 0.0 above arms this again.
        if (m_dCombatRatio == 0.0 && n > 0)
        {
            for (CUnit* pUnit : m_Units)
                pUnit->SetThinkNow(true);
            m_dCombatRatio = 1.0;
        }
        return;
    }
    int nEnemies = 0;
    for (const CUnitList& list : m_aPerimeterUnits[1])
        nEnemies += list.GetCount(false, false);
    const int nOwn = m_nLiveUnits;
    // The enemies' share of all counted: 30 enemies against 10 own give 1 - 10/40 = 0.75. With
    // nobody on either side the last ratio stays. SetPerimeters empties these lists, so they must
    // be refilled before this runs.
    if (nEnemies + nOwn > 0)
        m_dCombatRatio = 1.0 - static_cast<double>(nOwn) / (nEnemies + nOwn);
}

bool CBattalion::IsFarFromOrderTarget() const
{
    // Measured from the mean position of the active, unlost figures rather than from m_Position.
    // With no such figure the centre is PT2I_NONE, so the answer means something only while some
    // remain.
    return !WLIB_IsInRange(GetUnitListCentre(&m_Units, false), m_CurrentOrder.GetTargetPt(), 200);
}
