#include "command/Division.h"

#include "command/Battalion.h"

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
