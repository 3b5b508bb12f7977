/*
 * Turns what the player enters with the order buttons into command orders. A sprite id becomes an
 * order code, NeedsTarget tells whether that code needs a field target, and
 * BATTLE_DivisionCommandOrders expands the collected input into one order for each selected
 * division. BATTLE_ArmyButtonOrder makes the single order of an army button and needs no collected
 * input. Facings are compass angles in degrees, 0 along the y axis.
 */
#include "battlemode/BattleOrderInput.h"

#include "base/DetMath.h"

#include <algorithm>
#include <cmath>

namespace bttlorder
{
int32_t DivisionButtonCode(int nSpriteId)
{
    // The table follows the button ids from 120 up, so the two must be reordered together: 123
    // gives k = 3, STAND_GROUND, and 128 gives -1.
    static constexpr int32_t CODES[] = {MOVE, CHARGE, ATTACK, STAND_GROUND, DEFEND, REGROUP, RETREAT, FORMATION};
    const int k = nSpriteId - 120;
    return k >= 0 && k < 8 ? CODES[k] : -1;
}

bool NeedsTarget(int32_t nCode)
{
    return nCode == MOVE || nCode == CHARGE || nCode == ATTACK || nCode == STAND_GROUND || nCode == DEFEND;
}

int32_t AllyButtonCode(int nSpriteId)
{
    static constexpr int32_t CODES[] = {ALLY_PRIMARY_ATTACK, ALLY_PRIMARY_DEFENCE, ALLY_SECONDARY_ATTACK,
                                        ALLY_SECONDARY_DEFENCE};
    // Ids 13 to 16 have a code; 17, the last id of the allied order block in bttlui, gives -1.
    const int k = nSpriteId - 13;
    return k >= 0 && k < 4 ? CODES[k] : -1;
}

COrientation InputFacing(const CPt2i& from, const CPt2i& to)
{
    // WLIB_GetOrientation of two equal points is 180 degrees; FromDegrees keeps the angle finite and in
    // range whatever the maths gave.
    const float fDegrees = WLIB_GetOrientation(from, to).GetDegrees();
    return COrientation::FromDegrees(std::isfinite(fDegrees) ? fDegrees : 180.0f);
}

// Sums unit vectors instead of averaging degrees, which fails across north: 350 and 10 would
// average to 180 rather than 0. An empty list gives 0.
COrientation MeanFacing(const std::vector<COrientation>& facings)
{
    if (facings.empty())
        return COrientation::FromDegrees(0.0f);
    // The sum of the unit vectors in compass terms: x = sin d, y = cos d (0 degrees along the y axis).
    constexpr double DEG_TO_RAD = 3.141592653589793 / 180.0;
    double dX = 0.0;
    double dY = 0.0;
    for (const COrientation& facing : facings)
    {
        const double dAngle = static_cast<double>(facing.GetDegrees()) * DEG_TO_RAD;
        dX += detmath::Sin(dAngle);
        dY += detmath::Cos(dAngle);
    }
    // Directions that cancel (two opposite facings) have no mean: the first stands.
    if (std::fabs(dX) < 1e-9 && std::fabs(dY) < 1e-9)
        return facings.front();
    // With x as the first argument the angle is measured from the y axis, so (1, 0) is 90 degrees.
    // West comes out as -90 and becomes 270 below.
    double dDegrees = detmath::Atan2(dX, dY) / DEG_TO_RAD;
    if (dDegrees < 0.0)
        dDegrees += 360.0;
    // A mean within a rounding step of a whole degree is that degree (350 and 10 give exactly 0).
    const double dWhole = std::floor(dDegrees + 0.5);
    if (std::fabs(dDegrees - dWhole) < 1e-6)
        dDegrees = dWhole;
    return COrientation::FromDegrees(static_cast<float>(dDegrees));
}

CPt2i TurnByYaw(const CPt2i& pt, float fYawDegrees)
{
    CPt2i turned = pt;
    turned.Rotate(static_cast<double>(fYawDegrees) * 3.141592653589793 / 180.0, false);
    return turned;
}
} // namespace bttlorder

void CDivOrderInput::Reset()
{
    // The chosen order code survives the reset; all other input returns to its defaults.
    const int32_t nCode = nOrderCode;
    *this = CDivOrderInput();
    nOrderCode = nCode;
}

void CAllyOrderInput::Reset()
{
    const int32_t nCode = nOrderCode;
    *this = CAllyOrderInput();
    nOrderCode = nCode;
}

void CFormationOrderInput::Reset()
{
    *this = CFormationOrderInput();
}

std::vector<SCommandOrder> BATTLE_DivisionCommandOrders(const CDivOrderInput& input,
                                                        const std::vector<SSelectedDivision>& selected,
                                                        bool bKeepLayout, int32_t nFieldWidth,
                                                        const COrientation& armyFacing)
{
    using namespace bttlorder;
    std::vector<SCommandOrder> orders;
    // A formation order travels as DEFEND, with the formation carried by nFormationId.
    const int32_t nCode = input.nOrderCode == FORMATION ? DEFEND : input.nOrderCode;
    // These orders ignore input.target: each division gets its own position and facing, and only a
    // retreat replaces them.
    if (input.bReady || nCode == RETREAT || nCode == REGROUP)
    {
        for (const SSelectedDivision& division : selected)
        {
            SCommandOrder order{division.nDivision, nCode, division.position, input.nFormationId, division.facing};
            if (nCode == RETREAT)
            {
                // Two field widths behind the division, against the army's facing.
                CPt2i back;
                back.SetFromOrientation(armyFacing, 2.0 * nFieldWidth, true);
                order.target = division.position - back;
                order.facing = InputFacing(order.target, division.position);
            }
            orders.push_back(order);
        }
        return orders;
    }

    // The group's centre (integer mean) and mean facing (of directions).
    const int32_t nCount = std::max<int32_t>(1, static_cast<int32_t>(selected.size()));
    CPt2i sum(0, 0);
    std::vector<COrientation> facings;
    for (const SSelectedDivision& division : selected)
    {
        sum = sum + division.position;
        facings.push_back(division.facing);
    }
    // nCount is at least 1, so an empty selection does not divide by zero.
    const CPt2i mean(sum.x / nCount, sum.y / nCount);
    const float fTurn = input.facing.GetDegrees() - MeanFacing(facings).GetDegrees();
    for (const SSelectedDivision& division : selected)
    {
        SCommandOrder order{division.nDivision, nCode, input.target, input.nFormationId, input.facing};
        if (selected.size() > 1 && bKeepLayout)
        {
            // The group keeps its shape around the target: divisions at x 100 and 300 have mean
            // 200, so a target at x 500 puts them at 400 and 600 before the turn by fTurn.
            CPt2i target = division.position + (input.target - mean);
            target.RotateAround(input.target, static_cast<double>(fTurn));
            order.target = target;
            order.facing = COrientation::FromDegrees(division.facing.GetDegrees() + fTurn);
        }
        // Has to follow the layout step, because it overrides both target and facing.
        if (input.bInPlace)
        {
            order.target = division.position;
            order.facing = division.facing;
        }
        orders.push_back(order);
    }
    return orders;
}

bool BATTLE_ArmyButtonOrder(int k, float fYawDegrees, SCommandOrder& order)
{
    using namespace bttlorder;
    static const CPt2i MOVES[] = {CPt2i(0, -10000), CPt2i(0, 10000), CPt2i(-10000, 0), CPt2i(10000, 0)};
    if (k < 0 || k > 6)
        return false;
    order = SCommandOrder{};
    // Relies on the seven army codes being consecutive in button order. Values 0 to 3 are moves
    // with a displacement turned by the yaw; 4 to 6 carry NO_TARGET.
    order.nType = ARMY_MOVE_UP + k;
    order.target = k < 4 ? TurnByYaw(MOVES[k], fYawDegrees) : NO_TARGET;
    order.nFormationId = -1;
    order.facing = COrientation::FromDegrees(0.0f);
    return true;
}
