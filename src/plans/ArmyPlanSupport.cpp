// The support divisions of slots 7 and 11, placed after every plan wrapper once the army's engagement
// level reaches 0.05. Both available: both move beside the formation by the situation's row (the rows
// 4-5 bands first, then the rows 0-1 bands, the centre, and no band: the general's slot). Only one: the
// attack eagerness (the temperament) decides, from holding a slot (1), through striking the band's
// target (2), to hunting the weakest enemy division (3 to 5), which is kept as (army id, division
// number) until it leaves the battle; when none can be found the eagerness drops to 2. No draws besides
// those of the order operations.
#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "command/Division.h"

namespace
{
constexpr double SUPPORT_ENGAGEMENT = 0.05;
// The situation bands: any band (0x3fe), the rows 4-5 side (0x2b2: 2, 16, 32, 128, 512) and the rows
// 0-1 side (0x16a: 2, 8, 32, 64, 256).
constexpr int32_t BAND_ANY = 0x3fe;
constexpr int32_t BAND_ROWS45 = 0x2b2;
constexpr int32_t BAND_ROWS01 = 0x16a;
// Role flags that keep a division out of the support role.
constexpr uint32_t NOT_SUPPORT_ROLES = 1u | 256u;
// A hunted target this close (rounded) is attacked outright.
constexpr int HUNT_ATTACK_RANGE = 500;

// One support move: the slot, the facing offset (lateral, forward), the side code and the clearance.
struct SSupportMove
{
    int8_t nSlot;
    int16_t nLateral;
    int16_t nForward;
    int8_t nSide;
    int16_t nClearance;
};

// Both supports by the situation, first matching row: its band mask (0: no band bit set), division 7's
// move, division 11's move; order type 2 for all.
struct SBothRow
{
    int32_t nMask;
    SSupportMove move7;
    SSupportMove move11;
};
constexpr SBothRow BOTH_ROWS[] = {
    {BAND_ROWS45, {3, -200, 100, 0, 600}, {3, 0, 200, 0, 600}},
    {BAND_ROWS01, {2, 200, 100, 2, 600}, {2, 0, 200, 2, 600}},
    {BAND_ANY, {4, 0, 200, 1, 600}, {8, 0, 200, 1, 600}},
    {0, {0, 0, 0, 1, 400}, {0, 0, 0, 1, 600}},
};
constexpr int BOTH_ORDER_TYPE = 2;

// The only support at eagerness 1 in a band situation, by the same bands (order type 2).
struct SOneRow
{
    int32_t nMask;
    SSupportMove move;
};
constexpr SOneRow ONE_HOLD_ROWS[] = {
    {BAND_ROWS45, {3, 0, 200, 0, 600}},
    {BAND_ROWS01, {2, 0, 200, 2, 600}},
    {BAND_ANY, {1, 0, 200, 1, 600}},
};
constexpr int ONE_HOLD_ORDER_TYPE = 2;
// Without a band the only support goes to the general's slot with order type 1.
constexpr SSupportMove ONE_TO_GENERAL = {0, 0, 0, 1, 600};
constexpr int ONE_TO_GENERAL_ORDER_TYPE = 1;

void Move(CArmy& army, CDivision* pDivision, const SSupportMove& move, int nOrderType)
{
    army.MoveDivisionTo(pDivision, move.nSide, army.GetPlanSlotTarget(move.nSlot, move.nLateral, move.nForward),
                        move.nClearance, 0, nOrderType, false);
}

// The support division of the number: in battle and without role flag 1 or 256; null otherwise.
CDivision* FindSupport(const CArmy& army, int nNumber)
{
    CDivision* pDivision = army.GetDivisions().FindByNumber(nNumber, true, false);
    if (pDivision == nullptr || pDivision->IsOutOfBattle() || (pDivision->GetRoleFlags() & NOT_SUPPORT_ROLES) != 0)
        return nullptr;
    return pDivision;
}

void ClearTaskFlag(CDivision* pDivision)
{
    pDivision->SetRoleFlags(pDivision->GetRoleFlags() & ~CArmy::ROLE_TASK);
}

bool Has(int32_t nSituation, int32_t nMask)
{
    return (nSituation & nMask) != 0;
}
} // namespace

void CArmy::SetSupportTarget(const CDivision* pTarget)
{
    const CArmy* pArmy = pTarget != nullptr ? pTarget->GetArmy() : nullptr;
    m_anSupportTarget[0] = pArmy != nullptr ? pArmy->GetArmyId() : -1;
    m_anSupportTarget[1] = pArmy != nullptr ? pTarget->GetNumber() : -1;
}

void CArmy::PlaceSupportDivisions()
{
    if (m_dEngagementLevel < 0.0)
        UpdateEngagementLevel();
    if (m_dEngagementLevel < SUPPORT_ENGAGEMENT)
        return;
    CDivision* p7 = FindSupport(*this, 7);
    CDivision* p11 = FindSupport(*this, 11);
    if (p7 == nullptr && p11 == nullptr)
        return;
    const int32_t s = m_nSituationCode;
    if (p7 != nullptr && p11 != nullptr)
    {
        for (const SBothRow& row : BOTH_ROWS)
            if (row.nMask == 0 ? !Has(s, BAND_ANY) : Has(s, row.nMask))
            {
                Move(*this, p7, row.move7, BOTH_ORDER_TYPE);
                Move(*this, p11, row.move11, BOTH_ORDER_TYPE);
                return;
            }
        return;
    }
    CDivision* pSupport = p7 != nullptr ? p7 : p11;
    switch (m_nTemperament)
    {
    case 1:
        ClearTaskFlag(pSupport);
        if (!Has(s, BAND_ANY))
        {
            Move(*this, pSupport, ONE_TO_GENERAL, ONE_TO_GENERAL_ORDER_TYPE);
            return;
        }
        for (const SOneRow& row : ONE_HOLD_ROWS)
            if (Has(s, row.nMask))
            {
                Move(*this, pSupport, row.move, ONE_HOLD_ORDER_TYPE);
                return;
            }
        return;
    case 2:
    {
        ClearTaskFlag(pSupport);
        if (!Has(s, BAND_ANY))
        {
            Move(*this, pSupport, ONE_TO_GENERAL, ONE_TO_GENERAL_ORDER_TYPE);
            return;
        }
        // The band picker answers the strongest of its band; the weakest of zone 8 only without one.
        CDivision* pTarget = Has(s, BAND_ROWS45)   ? PickEnemyDivisionRows45(false, false)
                             : Has(s, BAND_ROWS01) ? PickEnemyDivisionRows01(false, false)
                                                   : PickEnemyDivisionRows23(false, false);
        if (pTarget == nullptr)
            pTarget = FindWeakestEnemyDivisionInRect(GetZone(8), false, false);
        if (pTarget != nullptr)
            OrderDivisionToDivision(pSupport, pTarget, 1);
        else
            AdvanceDivisionTo(pSupport, 1, GetAttackPoint(pSupport->GetPosition()), 400, 500, 600, 0, 1, false);
        return;
    }
    case 3:
    case 4:
    case 5:
    {
        if (m_anSupportTarget[0] < 0)
        {
            CDivision* pChosen = FindWeakestEnemyKind2Division();
            if (pChosen == nullptr)
                pChosen = FindWeakestEnemyDivisionInRect(GetZone(8), false, true);
            if (pChosen == nullptr)
                pChosen = FindWeakestEnemyDivisionInRect(GetZone(8), false, false);
            if (pChosen == nullptr)
            {
                // Nobody to hunt: the army holds back to the band targets from now on.
                m_nTemperament = 2;
                return;
            }
            SetSupportTarget(pChosen);
        }
        // A kept target that has left the battle, or that no longer exists, is let go.
        CDivision* pTarget = FindDivisionOf(m_anSupportTarget[0], m_anSupportTarget[1]);
        if (pTarget == nullptr || pTarget->IsOutOfBattle())
        {
            SetSupportTarget(nullptr);
            ClearTaskFlag(pSupport);
            return;
        }
        pSupport->SetRoleFlags(pSupport->GetRoleFlags() & ROLE_TASK);
        if (Has(s, BAND_ANY))
        {
            const int nDistance = WLIB_GetDistance(pSupport->GetPosition(), pTarget->GetPosition());
            OrderDivisionToDivision(pSupport, pTarget, nDistance < HUNT_ATTACK_RANGE ? 1 : 2);
        }
        else
        {
            FollowDivision(pSupport, pTarget, 600, 1, GetSectorRect(2, 3, 0, 2), GetSectorRect(0, 5, 0, 5), 0);
        }
        return;
    }
    default:
        return;
    }
}
