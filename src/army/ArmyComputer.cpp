// The standing steps of a computer army besides its AI mode: the force ratio at the point of attack
// (every army), the general's division kept by its flag or moved with the army and its escort call,
// and the reserve divisions (numbers 17..22) thrown at their targets. No random draws.
#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/BattleContext.h"
#include "battle/Battlefield.h"
#include "battle/UnitList.h"
#include "command/Division.h"

namespace
{
// The root formation type whose general's division moves with the army and hunts the enemy general.
constexpr int32_t FORMATION_TYPE_MOBILE_GENERAL = 103;
} // namespace

void CArmy::UpdateComputerTargets()
{
    const CDivision* pStrongest = m_Divisions.FindStrongest();
    if (pStrongest == nullptr || m_pField == nullptr)
    {
        m_dFallBackRatio = 0.0;
        return;
    }
    const CPt2i A = GetAttackPoint(pStrongest->GetPosition());
    if (m_Divisions.FindNearest(A, true, true, 10000) == nullptr)
    {
        // No division of ours near the point of attack: nothing to measure there.
        m_dFallBackRatio = 0.0;
        return;
    }
    CUnitList friendly;
    CUnitList enemy;
    m_pField->CollectUnitsInRect(CRect(A.x - 200, A.y - 10, A.x + 200, A.y + 10), friendly, enemy, m_nArmyId);
    m_dFallBackRatio = static_cast<double>(friendly.GetCombatStrength(true, true)) /
                       (static_cast<double>(enemy.GetCombatStrength(true, true)) + 1.0);
}

CPt2i CArmy::ChooseComputerTarget(CPt2i from) const
{
    const double g = GetGeneralAggressiveness();
    if (GetDeepForceRatio() > (1.0 - g) * 2.0)
        return GetAttackPoint(from);
    const CRect field = m_pField != nullptr ? m_pField->GetRect() : CRect(0, 0, 0, 0);
    if (GetSectorRect(4, 5, 0, 11).Contains(from))
    {
        if (const CDivision* pDivision = FindEnemyDivisionFromRows45(false, field))
            return pDivision->GetPosition();
    }
    else if (GetSectorRect(0, 1, 0, 11).Contains(from))
    {
        if (const CDivision* pDivision = FindEnemyDivisionFromRows01(false, field))
            return pDivision->GetPosition();
    }
    if (const CDivision* pDivision = FindNearestEnemyDivisionInRect(field, false, true))
        return pDivision->GetPosition();
    return GetAttackPoint(from);
}

void CArmy::AssignReserveDivisions()
{
    CDivList reserves;
    CollectDivisions17to22(&reserves, true, true, true);
    if (reserves.IsEmpty())
        return;
    for (int nNumber = 17; nNumber <= 22; ++nNumber)
    {
        CDivision* pDivision = reserves.FindByNumber(nNumber, true, false);
        if (pDivision == nullptr || !pDivision->HasArrived())
            continue;
        const CPt2i target = ChooseComputerTarget(pDivision->GetPosition());
        // A reserve sent by the reaction step keeps its attack.
        if ((pDivision->GetRoleFlags() & 0x1000u) == 0)
            OrderDivision(pDivision, 2, target, 0x800, -2, false, 100, 0);
    }
}

void CArmy::RunComputerFormation()
{
    CDivision* pGeneral = m_Divisions.FindByNumber(0, false, false);
    if (pGeneral == nullptr || pGeneral->IsOutOfBattle())
        return;
    if (m_nFormationType != FORMATION_TYPE_MOBILE_GENERAL || m_bHuman)
    {
        const bool bPressed = pGeneral->IsEnemyPressingFront() || pGeneral->IsEnemyPressing() ||
                              pGeneral->HasMoreEnemiesThan(1);
        if (m_bEngaged && pGeneral->GetOrderType() != 512 && bPressed && m_nTemperament > 0)
        {
            // A pressed general falls back on his flag when it stands near.
            const CPt2i F = GetFlagPosition(true);
            if (WLIB_IsInRange(pGeneral->GetPosition(), F, 1200))
                OrderDivision(pGeneral, pGeneral->GetKind() == 0 ? 128 : 512, F, 0x100,
                              pGeneral->GetFacing().GetOctant(), false, 50, 0);
        }
    }
    else if (m_nTemperament <= 2)
    {
        const int b = WLIB_GetDistance(m_StartPosition, m_Position);
        AdvanceDivisionTo(pGeneral, 3, m_Position, b, b + 500, b + 700, 0, 2, true);
    }
    else if (m_bEngaged && m_pField != nullptr && m_pField->GetContext().nBattleFrame > 3600)
    {
        CDivList enemies;
        GetEnemyDivisions(&enemies, true, true, true);
        if (CDivision* pEnemyGeneral = enemies.FindByNumber(0, true, false))
        {
            OrderDivisionToDivision(pGeneral, pEnemyGeneral, 1);
            m_nSituationCode = 2;
        }
    }
    // The escort call: raised while the general's division is in danger and no escort went yet.
    const CDivision* pFree = m_Divisions.FindByNumber(0, true, true);
    if (pFree != nullptr && pFree->GetSuperiorityClass() > 1)
    {
        if (!pGeneral->IsEscortSent())
            pGeneral->SetEscortWanted(true);
    }
    else
    {
        pGeneral->SetEscortSent(false);
        pGeneral->SetEscortWanted(false);
    }
}
