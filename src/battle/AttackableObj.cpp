#include "battle/AttackableObj.h"

#include "battle/Unit.h"

CPt2i CAttackableObj::GetCurrentPosition(const CPt2i& asking) const
{
    if (m_OffsetPoints.IsEmpty())
        return m_Position;
    return m_Position + m_OffsetPoints.GetNearest(asking - m_Position);
}

void CAttackableObj::ReleaseAttackers()
{
    // Work on a copy: dropping a target changes the attacker lists.
    CBattlefieldObjList attackers;
    attackers.AppendList(m_MeleeAttackers);
    attackers.AppendList(m_OtherAttackers);
    for (CAttackableObj* pObj : attackers)
    {
        auto* pUnit = static_cast<CUnit*>(pObj);
        if (pUnit->GetAction().GetTargetObject() == this)
            pUnit->GetAction().SetAttackTarget(pUnit, nullptr, false, false, CUnitAction::NO_FRAME);
        else
        {
            // A figure listed here without naming this object as its target: only unlist it.
            m_MeleeAttackers.Remove(pUnit);
            m_OtherAttackers.Remove(pUnit);
        }
    }
    attackers.Clear();
}

void CBattlefieldObjList::AppendList(const CUnitList& units)
{
    for (CUnit* pUnit : units)
        m_List.push_back(pUnit);
}

void CBattlefieldObjList::AppendList(const CBattlefieldObjList& other)
{
    const List copy = other.m_List;
    m_List.insert(m_List.end(), copy.begin(), copy.end());
}
