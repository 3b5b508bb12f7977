// CBattalion's account of its figures: a figure counted lost (it died or was driven off), the slots
// renumbered so that the survivors stay dense from 0, morale spread over the figures, the set-up of the
// figures' fighting values and the battalion's quality from its commanders, shocks that may drive
// figures off, and the battalion's part of the battle's results.
//
// Random draws (counted stream 0): ApplyShock three per present figure (none for intensity 0);
// FillResults one or two per figure that is out of the fight at the end.
//
// The set-up's commander tables: the battalion reads the division commander's table A and its own
// commander's table B with their battalion defaults. It takes battle-local copies and resets those, so
// the campaign's persons keep the unit profiles the campaign reads after the battle; whatever the
// battle reads of those tables later reads the copies (GetBattleTableA).

#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Person.h"
#include "people/Table.h"

#include <algorithm>

namespace
{
int64_t SquaredDistance(const CPt2i& a, const CPt2i& b)
{
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// A person's leadership, 0 without one.
int Leadership(const CPerson* pPerson)
{
    return pPerson != nullptr ? pPerson->GetLeadership() : 0;
}
} // namespace

void CBattalion::AdjustMorale(int nDelta)
{
    for (CUnit* pUnit : m_Units)
        if (pUnit->IsActive())
            pUnit->AdjustMorale(static_cast<double>(nDelta));
}

void CBattalion::OnUnitKilled(CUnit* pUnit)
{
    if (pUnit != nullptr && !pUnit->IsLost())
    {
        pUnit->SetLost(true);
        if (m_nLiveUnits > 0)
            --m_nLiveUnits;
        AdjustMorale(-50);
        RenumberUnits();
        if (m_nLiveUnits == 0)
        {
            for (CUnit* p : m_Units)
                p->SetLost(true);
            if (m_pDivision != nullptr)
                m_pDivision->OnBattalionDestroyed(this);
        }
    }
    int nPresent = 0;
    int nActive = 0;
    for (const CUnit* p : m_Units)
    {
        nPresent += p->IsPresent() ? 1 : 0;
        nActive += p->IsActive() ? 1 : 0;
    }
    m_nPresentUnits = nPresent;
    m_nUnitsInBattlefield = nActive;
    if (nPresent == 0)
        m_bHasPresentUnits = 0;
    if (nActive == 0)
        m_bIsStillInTheBattlefield = 0;
    if ((m_bHasPresentUnits == 0 || m_bIsStillInTheBattlefield == 0) && m_pDivision != nullptr)
        m_pDivision->OnBattalionDestroyed(this);
}

void CBattalion::RenumberUnits()
{
    int nLive = 0;
    int nLost = m_nLiveUnits;
    for (CUnit* pUnit : m_Units)
        pUnit->SetSlotIndex(pUnit->IsLost() ? nLost++ : nLive++);
}

void CBattalion::UpdateMorale()
{
    if (m_pDivision != nullptr && SquaredDistance(m_Position, m_pDivision->GetPosition()) < 1000LL * 1000LL)
        AdjustMorale(-1);
    CArmy* pArmy = GetArmy();
    if (pArmy == nullptr)
        return;
    const CPerson* pGeneral = pArmy->GetGeneral();
    const CUnit* pGeneralUnit = pArmy->GetGeneralUnit(false);
    if (pGeneral != nullptr && pGeneralUnit != nullptr &&
        WLIB_IsInRange(pGeneralUnit->GetPosition(), m_Position, 800))
        AdjustMorale(pGeneral->GetLeadership() / 20);
    const CPt2i point = pArmy->GetAttackPoint(PT2I_NONE);
    const int d = WLIB_GetDistance(m_Position, point);
    if (d < 1000)
        AdjustMorale((1200 - d) / 300);
}

void CBattalion::ApplyShock(double a, double b)
{
    if (a == 0.0)
        return;
    const int nSpread = WLIB_Trunc(b * 100.0);
    const int nIntensity = WLIB_Trunc(a * -100.0);
    // The list is walked by index: a figure driven off is renumbered, never removed.
    for (int i = 0; i < m_Units.GetSize(); ++i)
    {
        CUnit* pUnit = m_Units.GetAt(i);
        if (!pUnit->IsPresent())
            continue;
        const int r1 = WLIB_RandomInt(0, nSpread, 0, __FILE__, __LINE__);
        const int r2 = WLIB_RandomInt(-1, 1, 0, __FILE__, __LINE__);
        const int r3 = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        if (r3 < r1 * r2 - nIntensity && !pUnit->IsLeader())
        {
            pUnit->SetHitPoints(0);
            pUnit->SetGone(true);
            pUnit->SetEngaged(false);
            pUnit->SetPresent(false);
            pUnit->SetActive(false);
            if (m_pField != nullptr)
                m_pField->UpdateUnitCells(CRect(-1000, -1000, -1000, -1000), pUnit);
            OnUnitKilled(pUnit);
        }
        pUnit->AdjustMorale(static_cast<double>(WLIB_Trunc(a * -500.0)));
        const int nFatigue = pUnit->GetFatigue();
        const int nLow = nFatigue < 800 ? 0 : 800;
        pUnit->SetFatigue(std::clamp(nFatigue + WLIB_Trunc(a * 1000.0), nLow, 10000));
    }
}

void CBattalion::ApplyLeadership(double a, double f)
{
    const CPerson* pDivisionCommander = m_pDivision != nullptr ? m_pDivision->GetCommander() : nullptr;
    const CArmy* pArmy = GetArmy();
    const CPerson* pGeneral = pArmy != nullptr ? pArmy->GetGeneral() : nullptr;
    // Battle-local copies of the two tables, at their battalion defaults.
    m_BattleDivisionTableA = pDivisionCommander != nullptr ? pDivisionCommander->GetTableA() : CTable();
    m_BattleCommanderTableB = m_pCommander != nullptr ? m_pCommander->GetTableB() : CTable();
    m_BattleDivisionTableA.SetBattalionDefaults();
    m_BattleCommanderTableB.SetBattalionDefaults();
    m_bBattleTables = 1;
    const CTable& own = m_BattleCommanderTableB;
    const CTable& div = m_BattleDivisionTableA;

    const double P = (pDivisionCommander != nullptr ? pDivisionCommander->GetCombatSkill() : 0) * 0.01;
    const int L = Leadership(pGeneral) + Leadership(pDivisionCommander);
    const double dOwnType = own.GetTypeFactor(m_nType);
    const double dDivType = div.GetTypeFactor(m_nType);
    auto value = [&](int nOwn, int nDiv)
    { return (nOwn * dOwnType * 0.00025 + nDiv * dDivType * 0.005 * P * 0.95) * 0.7; };
    const double q1 = value(own.m_nQuality3, div.m_nQuality3); // aggression
    const double q2 = value(own.m_nQuality4, div.m_nQuality4); // training
    const double q3 = value(own.m_nQuality1, div.m_nQuality1); // attack
    const double q4 = value(own.m_nQuality2, div.m_nQuality2); // defence
    const double q5 = (own.m_nLevel * 0.05 + div.m_nQuality2 * dDivType * 0.005 * P * 0.95) * 0.7;
    double dQuality = (own.m_nLevel * 0.05 + L * 0.005 * div.m_nLevel * 0.95) * 0.01;
    if (dQuality > 1.0)
        dQuality = 1.0;
    else if (dQuality <= 0.0)
        dQuality = 0.001;
    m_dQuality = dQuality;

    for (CUnit* pUnit : m_Units)
    {
        pUnit->SetAggression(std::min(WLIB_Trunc((q1 + 0.3) * 100.0), 100));
        pUnit->SetTraining(std::min(WLIB_Trunc((q2 + 0.3) * 100.0), 100));
        pUnit->SetDefence(std::min(WLIB_Trunc(pUnit->GetDefence() * (q4 + 0.3)), 180));
        pUnit->SetAttack(std::min(WLIB_Trunc(pUnit->GetAttack() * (q3 + 0.3)), 180));
        pUnit->SetMorale(std::min(q5 * a * pUnit->GetMorale(), 3000.0));
        // A leadership above 50 starts the figures below 0 fatigue: a bonus their effectiveness reads
        // (fresher than fresh) until their first exertion, whose floor is 0.
        pUnit->SetFatigue(5000 - WLIB_Trunc(f * 5000.0));
    }
}

const CTable* CBattalion::GetBattleTableA(const CPerson* pPerson) const
{
    if (pPerson == nullptr)
        return nullptr;
    if (m_pDivision != nullptr && pPerson == m_pDivision->GetCommander())
    {
        const CBattalion* pFirst =
            m_pDivision->GetBattalions().IsEmpty() ? nullptr : m_pDivision->GetBattalions().GetAt(0);
        // Every battalion of the division made the same copy; this one's is at hand.
        if (m_bBattleTables != 0)
            return &m_BattleDivisionTableA;
        if (pFirst != nullptr && pFirst->m_bBattleTables != 0)
            return &pFirst->m_BattleDivisionTableA;
        return &pPerson->GetTableA();
    }
    // The army general commands division 0: its battalions hold his battle copy.
    const CArmy* pArmy = GetArmy();
    const CDivision* pFirst = pArmy != nullptr ? pArmy->FindDivision(0) : nullptr;
    if (pFirst != nullptr && pFirst->GetCommander() == pPerson)
        for (const CBattalion* p : pFirst->GetBattalions())
            if (p->m_bBattleTables != 0)
                return &p->m_BattleDivisionTableA;
    return &pPerson->GetTableA();
}

void CBattalion::FillResults(CBattalionResults& r)
{
    CountResults(r);
    m_nResultsCounter = r.nDead + r.nLost + r.nSurvivors;
    m_Reward.SetAward(7, r.nDead);
    m_Reward.SetAward(8, r.nLost);
    r.nBattalionValue = m_Reward.GetAward(6);
    r.pCommander = m_pCommander;
    r.nUnitType = m_nType;
    r.nMeritPoints = m_Reward.GetMeritPoints();
    r.reward.CopyAwards(m_Reward);
}

void CBattalion::CountResults(CBattalionResults& r) const
{
    const CArmy* pArmy = GetArmy();
    const CPerson* pGeneral = pArmy != nullptr ? pArmy->GetGeneral() : nullptr;
    const CPerson* pDivisionCommander = m_pDivision != nullptr ? m_pDivision->GetCommander() : nullptr;
    auto survival = [this](const CPerson* p)
    {
        const CTable* pTable = GetBattleTableA(p);
        return pTable != nullptr ? static_cast<int>(pTable->m_nSetting5) : 0;
    };
    const int nChance = survival(pGeneral) / 3 + survival(pDivisionCommander) + survival(m_pCommander);
    int nDead = 0;
    int nLost = 0;
    int nSurvivors = 0;
    for (const CUnit* pUnit : m_Units)
    {
        if (!pUnit->IsPresent())
        {
            ++nDead;
            if (pUnit->IsLeader())
                r.bCommanderKilled = true;
            continue;
        }
        if (pUnit->IsLeader())
        {
            ++nSurvivors;
            continue;
        }
        bool bOutOfFight = pUnit->IsLost();
        if (!pUnit->IsActive())
        {
            if (WLIB_RandomInt(0, 120, 0, __FILE__, __LINE__) > nChance)
            {
                ++nLost;
                continue;
            }
            bOutOfFight = true;
        }
        if (bOutOfFight)
        {
            if (WLIB_RandomInt(0, 180, 0, __FILE__, __LINE__) > nChance)
                ++nLost;
            else
                ++nSurvivors;
            continue;
        }
        ++nSurvivors;
    }
    r.nDead = nDead;
    r.nLost = nLost;
    r.nSurvivors = nSurvivors;
}

CUnit* CBattalion::GetLeaderUnit(bool bMayBeAbsent, bool bMustBeActive, bool bMayBeLost) const
{
    if (m_Units.IsEmpty())
        return nullptr;
    CUnit* pUnit = m_Units.GetAt(0);
    if ((!pUnit->IsPresent() && !bMayBeAbsent) || (!pUnit->IsActive() && bMustBeActive) ||
        (pUnit->IsLost() && !bMayBeLost))
        return nullptr;
    return pUnit;
}

void CBattalion::SetHighlighted(bool bOn)
{
    for (CUnit* pUnit : m_Units)
        pUnit->SetHighlighted(bOn);
}
