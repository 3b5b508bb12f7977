#include "command/Division.h"

#include "command/Battalion.h"
#include "battle/Unit.h"
#include "people/Person.h"

CDivision::CDivision(CArmy* pArmy, int nNumber) : m_pArmy(pArmy), m_nNumber(nNumber) {}

CDivision::~CDivision()
{
    m_Battalions.Clear(true);
}

CBattalion* CDivision::CreateBattalion()
{
    auto* pBattalion = new CBattalion(this, m_Battalions.GetSize());
    m_Battalions.Add(pBattalion);
    return pBattalion;
}

void CDivision::AdjustMorale(int nDelta)
{
    for (CBattalion* pBattalion : m_Battalions)
        pBattalion->AdjustMorale(nDelta);
}

CBattalion* CDivision::CreateBattalion(CBattlefield* pField, CFormationSet* pFormationSet,
                                       const CBattCreateInfo& info)
{
    CBattCreateInfo record = info;
    record.pDivision = this;
    auto* pBattalion = new CBattalion(m_Battalions.GetSize(), pField, pFormationSet, record);
    m_Battalions.Add(pBattalion);
    return pBattalion;
}

int CDivision::GetKind() const
{
    return m_pGeneral != nullptr ? m_pGeneral->m_nUnitType : 0;
}

void CDivision::CheckActionDone(CBattalion*)
{
    ++m_nActionsDone;
}

int CDivision::UpdateAttackSum()
{
    int n = 0;
    for (const CBattalion* pBattalion : m_Battalions)
        n += pBattalion->GetUnitAttackSum(true);
    m_nAttackSum = n;
    return n;
}

int CDivision::UpdateDefenceSum()
{
    int n = 0;
    for (const CBattalion* pBattalion : m_Battalions)
        n += pBattalion->GetUnitDefenceSum(true);
    m_nDefenceSum = n;
    return n;
}

int CDivision::GetCombatStrength(bool bPresentOnly, bool bNotLost) const
{
    int n = 0;
    for (const CBattalion* pBattalion : m_Battalions)
        n += pBattalion->GetCombatStrength(bPresentOnly, bNotLost);
    return n;
}

CUnit* CDivision::GetLeaderUnit() const
{
    if (m_Battalions.IsEmpty())
        return nullptr;
    return m_Battalions.GetAt(0)->GetUnits().FindBySlot(0, false, true);
}
