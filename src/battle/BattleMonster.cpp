/*
 * Places the battle's monster and advances it one frame at a time. A step either strikes at the
 * figures around it or walks toward a division, not both. Whether figures were found is kept for
 * the next step, where it sets the search size.
 */
#include "battle/BattleMonster.h"

#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "battle/UnitList.h"
#include "command/DivList.h"
#include "command/Division.h"

#include <cmath>
#include <cstdlib>

void CBattleMonster::Spawn(const CPt2i& ptField)
{
    m_bExists = true;
    m_dX = ptField.x;
    m_dY = ptField.y;
    m_Heading = COrientation();
    m_bFound = false;
    m_nStruck = 0;
}

CPt2i CBattleMonster::GetGroundPoint() const
{
    return CPt2i(static_cast<int32_t>(std::lround(m_dX)), static_cast<int32_t>(std::lround(m_dY)));
}

void CBattleMonster::Step(CBattlefield& field)
{
    if (!m_bExists)
        return;
    const CPt2i pt = GetGroundPoint();
    const int32_t nHalf = m_bFound ? SEARCH_WIDENED_HALF : SEARCH_HALF;
    CUnitList found;
    field.CollectUnitsOfPlayersInRect(CRect(pt.x - nHalf, pt.y - nHalf, pt.x + nHalf, pt.y + nHalf), 0xFu, found);
    m_bFound = !found.IsEmpty();
    if (m_bFound)
    {
        // Each figure found takes one draw, so the list's order decides which draw falls to which
        // figure.
        for (CUnit* unit : found)
            if (WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__) <= STRIKE_CHANCE)
            {
                unit->SetHitPoints(STRUCK_HIT_POINTS);
                ++m_nStruck;
            }
        return;
    }
    const CDivision* nearest = field.GetDivisions().FindNearest(pt, false, false, WALK_RADIUS);
    if (!nearest)
        return;
    const CPt2i& aim = nearest->GetPosition();
    const int32_t dx = aim.x - pt.x;
    const int32_t dy = aim.y - pt.y;
    // Stopping here also keeps dLength above zero for the divisions below.
    if (std::abs(dx) <= WALK_STEP && std::abs(dy) <= WALK_STEP)
        return;
    const double dLength = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // With dx 30 and dy 40 the length is 50, so the step is 4.8 and 6.4.
    m_dX += WALK_STEP * dx / dLength;
    m_dY += WALK_STEP * dy / dLength;
    m_Heading.SetFromPoints(pt, aim);
}
