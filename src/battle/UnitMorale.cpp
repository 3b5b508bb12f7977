// CUnit's morale arithmetic, the pressure reset of the decision step, desertion and leaving the field,
// and the archer's shooting choices, in the plain form the actions and the combat rely on: morale is
// kept within 0 .. 3000, the pressure is reset to 0.001 at every decision, a deserter counts itself
// lost once and marks its army's first deserter, and a figure leaving the field is taken out of the
// battle. The leadership factor, the rout test, the battle-time fatigue and the missiles (target
// choice, range and the shot itself) are not modelled here: an archer chooses no target and fires
// nothing.

#include "army/Army.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"

#include <algorithm>

void CUnit::AdjustMorale(double dDelta)
{
    m_dMorale = std::clamp(m_dMorale + dDelta, 0.0, 3000.0);
}

void CUnit::UpdatePressure()
{
    m_dPressure = 0.001;
}

void CUnit::Desert()
{
    if (m_bLost != 0)
        return;
    m_bLost = 1;
    if (m_pArmy != nullptr && !m_pArmy->HasFirstDeserter())
        m_pArmy->SetFirstDeserter(true);
}

bool CUnit::LeaveBattlefield()
{
    if (m_nKind < UNITKIND_ARMY_GENERAL || m_nKind > UNITKIND_ELEPHANT)
        return false;
    m_dSpeed = 0.0;
    m_bActive = 0;
    ReleaseAttackers();
    SetTarget(nullptr, true, false);
    if (m_pField != nullptr)
        m_pField->UpdateUnitCells(CRect(-1000, -1000, -1000, -1000), this);
    SetPosition(CVector2d(-1000.0, -1000.0), false);
    return true;
}

CUnit* CUnit::ChooseArcherTarget(const CPt2i& towards)
{
    (void)towards;
    return nullptr;
}

CUnit* CUnit::ChooseShootingTarget()
{
    return nullptr;
}

bool CUnit::CanShootAt(const CPt2i& pt, int nRange) const
{
    (void)pt;
    (void)nRange;
    return false;
}

void CUnit::Fire(const CPt2i& pt)
{
    (void)pt;
}
