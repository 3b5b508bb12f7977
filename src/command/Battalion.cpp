#include "command/Battalion.h"

#include "battle/Unit.h"
#include "command/Division.h"

#include <algorithm>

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

void CBattalion::AdjustMorale(int nDelta)
{
    for (CUnit* pUnit : m_Units)
        if (pUnit->IsActive())
            pUnit->SetMorale(std::clamp(pUnit->GetMorale() + static_cast<double>(nDelta), 0.0, 3000.0));
}
