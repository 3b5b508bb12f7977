// CUnit's morale, fatigue and rout: the morale arithmetic every morale change goes through (gains
// scaled by the battalion's quality, small losses softened by leadership, large shocks not), the
// leadership factor of the army's general and the division's commander, the fatigue bookkeeping, the
// pressure reset of the decision step with its rout test and battle-time fatigue, and the two steps
// that take a fleeing figure out of the battle (desertion and leaving the field).
//
// Random draws (counted stream 0): the rout test draws once (0..10000) for a figure that is broken or
// down to 1 hit point, and a figure that routs draws once more (-45..45) for the direction it runs.
//
// The rout threshold trunc((1.5 - leadership factor) x 1000) is computed in integers: the factor is
// 0.007 x the general's leadership + 0.003 x the commander's, so the threshold is exactly
// 1500 - 7 x general - 3 x commander, which a double evaluation can miss by one (700.0000000000001).
// The two direct drops of one point (a division down to 3 figures, a tired figure) stop at 0, and the
// battle-time fatigue growth stops at 10000, so that morale and fatigue keep their ranges.

#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Person.h"

#include <algorithm>

namespace
{
// A battle older than this many frames tires every figure at each decision.
constexpr int FATIGUE_GROWTH_FRAME = 24 * 360;

// The leader figure of a division's battalion of index 0 when it is active and not lost (the
// division's leader figure; for division 0 the army's general figure); null otherwise.
const CUnit* FindActiveLeader(const CDivision* pDivision)
{
    if (pDivision == nullptr)
        return nullptr;
    for (const CBattalion* pBattalion : pDivision->GetBattalions())
    {
        if (pBattalion == nullptr || pBattalion->GetIndex() != 0)
            continue;
        for (const CUnit* pUnit : pBattalion->GetUnits())
            if (pUnit->IsLeader())
                return pUnit->IsActive() && !pUnit->IsLost() ? pUnit : nullptr;
        return nullptr;
    }
    return nullptr;
}

const CDivision* FindDivision(const CArmy* pArmy, int nNumber)
{
    if (pArmy == nullptr)
        return nullptr;
    for (const CDivision* pDivision : pArmy->GetDivisions())
        if (pDivision != nullptr && pDivision->GetNumber() == nNumber)
            return pDivision;
    return nullptr;
}

// Whether at most nMost figures of the division are present, active and not lost.
bool HasAtMostLiveFigures(const CDivision* pDivision, int nMost)
{
    int n = 0;
    if (pDivision == nullptr)
        return true;
    for (const CBattalion* pBattalion : pDivision->GetBattalions())
        if (pBattalion != nullptr)
            for (const CUnit* pUnit : pBattalion->GetUnits())
                if (pUnit->IsPresent() && pUnit->IsActive() && !pUnit->IsLost() && ++n > nMost)
                    return false; // asked at every decision: the walk stops at the first figure too many
    return true;
}

// Divisions on the field whose leader figure is alive and not lost: true from two on.
bool HasTwoLiveDivisions(const CArmy* pArmy)
{
    int n = 0;
    for (const CDivision* pDivision : pArmy->GetDivisions())
        if (pDivision != nullptr && pDivision->HasArrived() && FindActiveLeader(pDivision) != nullptr)
            if (++n >= 2)
                return true;
    return false;
}

int CountDivisions(const CArmy* pArmy)
{
    int n = 0;
    for (const CDivision* pDivision : pArmy->GetDivisions())
        if (pDivision != nullptr)
            ++n;
    return n;
}
} // namespace

// ---- leadership and morale -------------------------------------------------------------------------

void CUnit::GetLeadership(int* pnGeneral, int* pnCommander) const
{
    *pnGeneral = 0;
    *pnCommander = 0;
    // The army's general is the commander of its division 0.
    const CDivision* pGeneralDivision = FindDivision(m_pArmy, 0);
    if (FindActiveLeader(pGeneralDivision) != nullptr && pGeneralDivision->GetGeneral() != nullptr)
        *pnGeneral = pGeneralDivision->GetGeneral()->GetLeadership();
    if (FindActiveLeader(m_pDivision) != nullptr && m_pDivision->GetGeneral() != nullptr)
        *pnCommander = m_pDivision->GetGeneral()->GetLeadership();
}

double CUnit::GetLeadershipFactor() const
{
    int nGeneral = 0;
    int nCommander = 0;
    GetLeadership(&nGeneral, &nCommander);
    return 0.7 * (nGeneral * 0.01) + 0.3 * (nCommander * 0.01);
}

int CUnit::GetRoutThreshold() const
{
    int nGeneral = 0;
    int nCommander = 0;
    GetLeadership(&nGeneral, &nCommander);
    return 1500 - 7 * nGeneral - 3 * nCommander;
}

void CUnit::AdjustMorale(double dDelta)
{
    const double q = m_pBattalion != nullptr ? m_pBattalion->GetQuality() : 0.0;
    const double s = m_dSkill;
    double dChange;
    if (dDelta >= 0.0)
        dChange = dDelta * (q + 0.5);
    else if (dDelta >= -200.0)
    {
        const double L = 0.5 * GetLeadershipFactor();
        dChange = (1.25 - L) * (0.45 * (1.0 - q) * dDelta + 0.45 * (2.2 - s) * dDelta + 0.1 * dDelta);
    }
    else
        dChange = 0.2 * (1.0 - q) * dDelta + 0.3 * (2.2 - s) * dDelta + 0.5 * dDelta;
    m_dMorale = std::clamp(m_dMorale + dChange, 0.0, 3000.0);
}

// ---- pressure, rout and fatigue ----------------------------------------------------------------------

void CUnit::UpdatePressure()
{
    m_dPressure = 0.001;
    CheckRout();
    UpdateFatigue();
}

int CUnit::GetRoutChance(int nRating) const
{
    int m;
    if (m_nHitPoints == 1)
        return 1000;
    if (nRating <= 50)
        m = 1000;
    else if (nRating <= 200)
        m = 750;
    else if (nRating <= 400)
        m = 500;
    else if (nRating <= 600)
        m = 250;
    else if (nRating <= 800)
        m = 100;
    else
        m = 50;
    const double dRatio = m_pArmy != nullptr ? m_pArmy->GetFallBackRatio() : 0.0;
    if (dRatio > 1.0)
        m = WLIB_Trunc(m / (dRatio * 7.0));
    return m;
}

void CUnit::CheckRout()
{
    if (m_Action.GetType() == 5 || m_nHitPoints < 1)
        return;
    const int g = GetRating();
    if (g > 500 && HasAtMostLiveFigures(m_pDivision, 3))
        m_dMorale = std::max(0.0, m_dMorale - 1.0);
    const bool bBroken = GetRoutThreshold() >= g;
    if (!bBroken && m_nHitPoints >= 2)
    {
        if (m_dMorale > 1500.0)
            AdjustMorale(-1.0);
        return;
    }
    const int m = GetRoutChance(g);
    const int t = WLIB_RandomInt(0, 10000, 0, __FILE__, __LINE__);
    if (t >= m)
        return;
    Rout();
}

void CUnit::Rout()
{
    m_bArrived = 0;
    SetTarget(nullptr, true, false);
    m_OrderQueue.Clear(true);
    const COrientation armyFacing = m_pArmy != nullptr ? m_pArmy->GetFacing() : COrientation();
    const int nSpread = WLIB_RandomInt(-45, 45, 0, __FILE__, __LINE__);
    COrientation away = armyFacing + COrientation(360, 180);
    away = away + COrientation(360, (nSpread + 360) % 360);
    CPt2i run;
    run.SetFromOrientation(away, 10000.0, true);
    CPt2i target = m_Position + run;
    if (m_pField != nullptr)
        target = m_pField->FindValidPointOnUnitMap(target, nullptr, 10000, false);
    auto* pOrder = new COrder(5, target, m_CurrentOrder.GetFormationId(), away);
    SetCurrentOrder(*pOrder);
    m_Action.Set(__LINE__, __FILE__, 5, target, away);
    m_OrderQueue.PushBack(pOrder);
    PlanPathToOrderTarget();
    ProcessNextOrder();
}

void CUnit::UpdateFatigue()
{
    if (m_pField != nullptr && m_pField->GetBattleFrame() > FATIGUE_GROWTH_FRAME)
        m_nFatigue = std::min(10000, m_nFatigue + 4);
    if (m_nFatigue > 4900)
        m_dMorale = std::max(0.0, m_dMorale - 1.0);
}

// ---- desertion and leaving the field ---------------------------------------------------------------

void CUnit::Desert()
{
    if (m_bLost != 0)
        return;
    if (m_pArmy != nullptr && HasTwoLiveDivisions(m_pArmy) && m_pArmy->GetReward().GetAward(4) == 0 &&
        m_pArmy->IsEngaged() && CountDivisions(m_pArmy) > 3)
    {
        if (m_pBattalion != nullptr)
            m_pBattalion->GetReward().SetAward(4, 1);
        m_pArmy->SetFirstDeserter(true);
        m_pArmy->GetReward().SetAward(4, 1);
    }
    // (The figure's sprites belong to the battle mode's drawing, which hides a lost figure.)
    if (m_bPresent != 0)
    {
        if (IsArmyGeneral())
        {
            if (m_pBattalion != nullptr)
                m_pBattalion->AdjustMorale(-150);
            if (m_pDivision != nullptr)
                m_pDivision->AdjustMorale(-350);
            if (m_pArmy != nullptr)
                m_pArmy->ChangeMorale(-1500, true);
        }
        else if (IsDivisionLeader())
        {
            if (m_pBattalion != nullptr)
                m_pBattalion->AdjustMorale(-150);
            if (m_pDivision != nullptr)
                m_pDivision->AdjustMorale(-350);
        }
        else if (m_nKind == UNITKIND_MOUNTED_CAPTAIN || m_nKind == UNITKIND_FOOT_CAPTAIN)
        {
            if (m_pBattalion != nullptr)
                m_pBattalion->AdjustMorale(-150);
        }
    }
    // The battalion counts the figure lost.
    if (m_pBattalion != nullptr)
        m_pBattalion->OnUnitKilled(this);
    m_bLost = 1;
    m_bGone = 1;
}

bool CUnit::LeaveBattlefield()
{
    if (m_nKind < UNITKIND_ARMY_GENERAL || m_nKind > UNITKIND_ELEPHANT)
        return false;
    m_dSpeed = 0.0;
    m_bActive = 0;
    // The battalion counts the figure lost (once: a deserter already is) and notes that it is no
    // longer on the field; a battalion with no figure on the field leaves the battle.
    if (m_pBattalion != nullptr)
        m_pBattalion->OnUnitKilled(this);
    ReleaseAttackers();
    SetTarget(nullptr, true, false);
    if (m_pField != nullptr)
        m_pField->UpdateUnitCells(CRect(-1000, -1000, -1000, -1000), this);
    SetPosition(CVector2d(-1000.0, -1000.0), false);
    return true;
}
