#include "command/Battalion.h"

#include "battle/Unit.h"
#include "command/Division.h"

CBattalion::CBattalion(CDivision* pDivision, int nIndex) : m_pDivision(pDivision), m_nIndex(nIndex) {}

CBattalion::~CBattalion()
{
    m_Units.Clear(true);
}

CUnit* CBattalion::CreateUnit(CBattlefield* pField, const CPt2i& position, const COrientation& facing,
                              int nKind)
{
    auto* pUnit = new CUnit(m_Units.GetSize(), pField, position, facing, nKind, this);
    m_Units.Add(pUnit);
    return pUnit;
}

CArmy* CBattalion::GetArmy() const
{
    return m_pDivision != nullptr ? m_pDivision->GetArmy() : nullptr;
}
