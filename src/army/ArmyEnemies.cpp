// What an army's battalions ask about the enemy: the enemy armies in player-index order, their
// general's figure, their divisions through the documented filters, the nearest enemy army and the
// point to strike at. Read-only; no random draws.

#include "army/Army.h"
#include "army/ArmyList.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <span>

namespace
{
int64_t SquaredDistance(const CPt2i& a, const CPt2i& b)
{
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}
} // namespace

CUnit* CArmy::GetGeneralUnit(bool bMayBeLost) const
{
    const CDivision* pDivision = FindDivision(0);
    if (pDivision == nullptr)
        return nullptr;
    const CBattalion* pBattalion = pDivision->GetBattalions().FindByIndex(0, false, true);
    return pBattalion != nullptr ? pBattalion->GetLeaderUnit(false, true, bMayBeLost) : nullptr;
}

int CArmy::GetEnemyArmies(CArmy* (&out)[4]) const
{
    int n = 0;
    if (m_pField == nullptr)
        return n;
    // The army of each player index, in index order (the first army listed under an index).
    for (int k = 0; k < 4; ++k)
    {
        if (GetRelation(k) != RELATION_ENEMY)
            continue;
        for (CArmy* pArmy : m_pField->GetArmies())
            if (pArmy != nullptr && pArmy != this && pArmy->GetArmyId() == k)
            {
                out[n++] = pArmy;
                break;
            }
    }
    return n;
}

void CArmy::GetEnemyArmies(std::vector<CArmy*>& out) const
{
    CArmy* enemies[4];
    const int n = GetEnemyArmies(enemies);
    out.assign(enemies, enemies + n);
}

CUnit* CArmy::FindEnemyGeneralUnit(bool bMayBeLost) const
{
    CArmy* enemies[4];
    const int nEnemies = GetEnemyArmies(enemies);
    for (const CArmy* pArmy : std::span(enemies, nEnemies))
        if (CUnit* pUnit = pArmy->GetGeneralUnit(bMayBeLost))
            return pUnit;
    return nullptr;
}

void CArmy::GetEnemyDivisions(CDivList* pOut, bool bDropNotArrived, bool bDropWithoutPresent,
                              bool bDropOutOfBattle) const
{
    if (pOut == nullptr)
        return;
    CArmy* enemies[4];
    const int nEnemies = GetEnemyArmies(enemies);
    int nRoom = pOut->GetSize();
    for (const CArmy* pArmy : std::span(enemies, nEnemies))
        nRoom += pArmy->GetDivisions().GetSize();
    pOut->Reserve(nRoom);
    // Each filter drops by a question about the division alone, so one pass over each army's list
    // keeps what the filters applied in turn would keep, in the same order.
    for (const CArmy* pArmy : std::span(enemies, nEnemies))
        for (CDivision* pDivision : pArmy->GetDivisions())
        {
            if (pDivision == nullptr || (bDropNotArrived && !pDivision->HasArrived()) ||
                (bDropWithoutPresent && !pDivision->HasPresentUnits()) ||
                (bDropOutOfBattle && pDivision->IsOutOfBattle()))
                continue;
            pOut->Add(pDivision);
        }
}

CPt2i CArmy::GetNearestEnemyArmyPosition(const CPt2i& from) const
{
    CPt2i pt = from;
    if (pt == PT2I_NONE && m_pField != nullptr)
        pt = m_pField->GetRect().GetCenter();
    CArmy* enemies[4];
    const int nEnemies = GetEnemyArmies(enemies);
    CPt2i best = PT2I_NONE;
    int64_t nBest = 0;
    for (const CArmy* pArmy : std::span(enemies, nEnemies))
    {
        if (!pArmy->AreFlagsUp())
            continue;
        const int64_t d = SquaredDistance(pArmy->GetPosition(), pt);
        if (best == PT2I_NONE || d < nBest)
        {
            best = pArmy->GetPosition();
            nBest = d;
        }
    }
    return best;
}

CPt2i CArmy::GetAttackPoint(const CPt2i& from) const
{
    CArmy* enemies[4];
    const int nEnemies = GetEnemyArmies(enemies);
    for (const CArmy* pArmy : std::span(enemies, nEnemies))
        if (pArmy->AreFlagsUp())
            return GetNearestEnemyArmyPosition(from);
    const CUnit* pGeneral = FindEnemyGeneralUnit(true);
    if (pGeneral != nullptr && pGeneral->IsActive() && !pGeneral->IsLost() &&
        GetZone(4).Contains(pGeneral->GetPosition()))
        return pGeneral->GetPosition();
    CDivList divisions;
    GetEnemyDivisions(&divisions, true, true, true);
    if (const CDivision* pNearest = divisions.FindNearest(from, true, true, 10000))
        return pNearest->GetPosition();
    return GetSector(3, 11).GetUnion(GetSector(2, 10)).GetCenter();
}
