/*
 * Moves a figure from the attacker list of its old target to that of its new one and remembers
 * which list it joined, so that the next change removes it from the right place. The getters read
 * the stored object back as a figure or a flag. IsTargetNearPoint compares its position with the
 * action's own point.
 */
#include "battle/UnitAction.h"

#include "base/wlib_math.h"
#include "battle/AttackableObj.h"
#include "battle/Terrain.h"
#include "battle/Unit.h"

bool CUnitAction::SetAttackTarget(CUnit* pUnit, CAttackableObj* pTarget, bool bMeleeList, bool bCheckCapacity,
                                  int32_t nFrame)
{
    if (pUnit == nullptr)
        return false;
    // This test precedes every write, so a refusal leaves the old target, list and frame
    // untouched. The melee list is counted even for a figure joining the other list.
    if (pTarget != nullptr && bCheckCapacity &&
        pTarget->GetMeleeAttackers().GetSize() >= pUnit->GetMaxAttackers())
        return false;
    m_nTargetSetFrame = pTarget != nullptr ? nFrame : NO_FRAME;
    if (pTarget != m_pTargetObj)
    {
        if (m_pTargetObj != nullptr)
        {
            if (m_bInMeleeList)
                m_pTargetObj->GetMeleeAttackers().Remove(pUnit);
            else
                m_pTargetObj->GetOtherAttackers().Remove(pUnit);
        }
        if (pTarget != nullptr)
        {
            if (bMeleeList)
                pTarget->GetMeleeAttackers().Add(pUnit);
            else
                pTarget->GetOtherAttackers().Add(pUnit);
        }
    }
    m_bInMeleeList = bMeleeList;
    m_pTargetObj = pTarget;
    return true;
}

CUnit* CUnitAction::GetUnitTarget() const
{
    return m_pTargetObj != nullptr && m_pTargetObj->IsUnit() ? static_cast<CUnit*>(m_pTargetObj) : nullptr;
}

CFlag* CUnitAction::GetFlagTarget() const
{
    return m_pTargetObj != nullptr && m_pTargetObj->IsTerrain() ? dynamic_cast<CFlag*>(m_pTargetObj)
                                                                : nullptr;
}

bool CUnitAction::IsTargetNearPoint() const
{
    return m_pTargetObj != nullptr && WLIB_IsInRange(m_pTargetObj->GetPosition(), m_Target, m_nTargetRadius);
}
