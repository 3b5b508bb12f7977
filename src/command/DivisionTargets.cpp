// What a division asks about the enemy around it on behalf of the army's plans: whether its own area
// reaches the army's far edge, and the nearest enemy division. Read-only; no random draws.
#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "command/Division.h"

bool CDivision::IsCentreInArmyZone() const
{
    if (m_pArmy == nullptr)
        return false;
    const CPt2i centre = GetPerimeterBand(PERIMETER_REGION_OWN_AREA, 1).GetCenter();
    return m_pArmy->GetZone(4).Contains(centre);
}

CDivision* CDivision::FindNearestEnemyDivision(bool bKind2Only, bool bSkipGeneral) const
{
    if (m_pArmy == nullptr)
        return nullptr;
    CDivList enemies;
    m_pArmy->GetEnemyDivisions(&enemies, true, true, true);
    const int nLimit = m_pField != nullptr ? 2 * m_pField->GetHeight() : 0;
    CDivision* pBest = nullptr;
    int nBest = nLimit;
    for (CDivision* pEnemy : enemies)
    {
        if (pEnemy->IsOutOfBattle() || !pEnemy->HasArrived())
            continue;
        if (bKind2Only && pEnemy->GetKind() != 2)
            continue;
        if (bSkipGeneral && pEnemy->GetNumber() == 0)
            continue;
        const int d = WLIB_GetDistance(pEnemy->GetPosition(), m_Position);
        if (d < nBest)
        {
            pBest = pEnemy;
            nBest = d;
        }
    }
    return pBest;
}
