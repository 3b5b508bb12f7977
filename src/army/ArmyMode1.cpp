// AI mode 1, the army's free fighting: each division of the three band groups marches on its own
// target 400 units at a time, turning on the enemy once it reaches the far columns. The reaction step
// throws divisions near the enemy into the attack and sends an escort to the general's division.
// Also the army's flag queries and the search for a fresh division. No random draws.
#include "army/Army.h"
#include "base/Vector2d.h"
#include "base/wlib_math.h"
#include "battle/Terrain.h"
#include "command/Division.h"

namespace
{
// A flag counts as lost from the moment its destruction starts. The pointer must not be null.
bool IsFlagLost(const CFlag* pFlag)
{
    return pFlag->GetTargetState() == CTerrain::STATE_DESTROYING ||
           pFlag->GetTargetState() == CTerrain::STATE_DESTROYED;
}
} // namespace

// Sorts the fit divisions into groups, then gives each at most one order per call, measured from
// where it stands now, so a long march is made of successive legs.
void CArmy::RunAIMode1()
{
    // The three groups by their exact role value, each by ascending think priority.
    static constexpr uint32_t GROUP_ROLES[3] = {0x20, 0x80, 0x40};
    // Matched by index with GROUP_ROLES: role 0x20 uses zone 7, 0x80 zone 6 and 0x40 zone 5.
    static constexpr int GROUP_ZONES[3] = {7, 6, 5};
    CDivList groups[3];
    for (CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr || pDivision->GetNumber() == 0 ||
            (pDivision->GetRoleFlags() & 0x101u) != 0 || pDivision->IsOutOfBattle() ||
            pDivision->GetStrengthRatio(false) < 0.35)
            continue;
        // The match is on the whole flag value, so an extra bit takes a division out of this step:
        // 0x1020, as ReactToSituation orders it, fits no group.
        for (int g = 0; g < 3; ++g)
            if (pDivision->GetRoleFlags() == GROUP_ROLES[g])
                groups[g].InsertByPriority(pDivision);
    }
    const CPt2i far01 = GetSector(1, 11).GetCenter();
    const CPt2i farCentre = GetZone(4).GetCenter();
    const CPt2i far45 = GetSector(4, 11).GetCenter();
    const int q = ((WLIB_RoundF(m_Facing.GetDegrees() / 90.0f) % 4) + 4) % 4;
    for (int g = 0; g < 3; ++g)
    {
        const CRect band = GetZone(GROUP_ZONES[g]);
        for (CDivision* pDivision : groups[g])
        {
            const CPt2i P = pDivision->GetPosition();
            CPt2i T;
            int nFacing = 0;
            // Zone 3 overrides the group's own target, whichever group the division is in.
            if (GetZone(3).Contains(P))
            {
                T = GetAttackPoint(P);
                nFacing = -2;
            }
            else if (g == 0)
            {
                const CDivision* pEnemy = pDivision->FindNearestEnemyDivision(false, false);
                T = pEnemy != nullptr ? pEnemy->GetPosition() : far01;
            }
            else
                T = g == 1 ? farCentre : far45;
            // Within 100 of its target a division gets no new order.
            const int nDistance = WLIB_Round(WLIB_Distance(T.x, T.y, P.x, P.y));
            if (nDistance < 100)
                continue;
            const int nKind = pDivision->GetKind();
            // Order type 1 needs a temperament of 3 or more and kind 1 or 2, and applies only to
            // the last leg under 400; longer marches use type 2.
            const int nType = m_nTemperament >= 3 && (nKind == 1 || nKind == 2) ? 1 : 2;
            if (nDistance < 400)
            {
                OrderDivision(pDivision, nType, T, pDivision->GetRoleFlags(), nFacing, false, 50, 0);
                continue;
            }
            // Cuts the march to one leg of 400 towards T: with P at (0, 0) and T at (1200, 900), Q
            // is (320, 240).
            CVector2d step(T - P);
            step.SetLength(400.0);
            CPt2i Q(P.x + WLIB_Round(step.x), P.y + WLIB_Round(step.y));
            if (!band.Contains(P) && band.Contains(Q))
            {
                // Entering its band, the division lines up on the band's centre line.
                const CPt2i centre = band.GetCenter();
                // The centring acts across the line of advance: for quarter turns 1 and 3 that is
                // y, otherwise x. It happens only on the leg that crosses into the band, and may
                // change that leg's length.
                if (q == 1 || q == 3)
                    Q.y = centre.y;
                else
                    Q.x = centre.x;
            }
            OrderDivision(pDivision, 2, Q, pDivision->GetRoleFlags(), nFacing, false, 50, 0);
        }
    }
}

// Handles the enemy general first, then the escort. Divisions that already carry 0x1000 are passed
// over in both parts, so a running task is not ordered again.
void CArmy::ReactToSituation()
{
    if (IsEnemyGeneralInZone())
    {
        const CPt2i A = GetAttackPoint(PT2I_NONE);
        for (CDivision* pDivision : m_Divisions)
        {
            if (pDivision == nullptr || pDivision->IsOutOfBattle() ||
                (pDivision->GetRoleFlags() & 0x1000u) != 0)
                continue;
            const CPt2i& P = pDivision->GetPosition();
            const int nDistance = WLIB_Round(WLIB_Distance(P.x, P.y, A.x, A.y));
            // Being in the army zone is enough at any distance; otherwise the division must be
            // nearer than 1500. Below 900 the order is type 1, from there on type 2.
            if (pDivision->IsCentreInArmyZone() || nDistance < 1500)
            {
                OrderDivision(pDivision, nDistance < 900 ? 1 : 2, A, pDivision->GetRoleFlags() | 0x1000u, -2,
                              false, 100, 0);
                pDivision->SetBit12Countdown(150);
            }
        }
    }
    CDivision* pGeneral = m_Divisions.FindByNumber(0, true, false);
    if (pGeneral == nullptr || !pGeneral->IsEscortWanted())
        return;
    if (CDivision* pEscort = FindNearestFreshDivision(pGeneral->GetPosition(), 800))
    {
        // Passes 0x1000 alone, not added to the division's present roles as in the attack above.
        OrderDivision(pEscort, 2, pGeneral->GetPosition(), 0x1000u, -2, false, 100, 0);
        // Both flags change only once an escort has been found; until then the request stands and
        // the next call tries again.
        pGeneral->SetEscortSent(true);
        pGeneral->SetEscortWanted(false);
    }
}

// Distance runs from the centre of the division's concentration rectangle, not its position. The
// radius is inclusive, but nBest starts at 10000, so nothing that far or farther is found. On a
// tie the earlier division in the list wins.
CDivision* CArmy::FindNearestFreshDivision(const CPt2i& pt, int nRadius) const
{
    CDivision* pBest = nullptr;
    int nBest = 10000;
    for (CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr || pDivision->IsOutOfBattle() || pDivision->GetNumber() == 0 ||
            pDivision->GetStrengthRatio(false) < 0.3 || pDivision->GetSuperiorityClass() >= 2 ||
            (pDivision->GetRoleFlags() & 0x1000u) != 0)
            continue;
        const int d = WLIB_GetDistance(pDivision->GetDivisionConcentrationRect().GetCenter(), pt);
        if (d <= nRadius && d < nBest)
        {
            pBest = pDivision;
            nBest = d;
        }
    }
    return pBest;
}

bool CArmy::IsAnyFlagUnderAttack() const
{
    for (const CFlag* pFlag : m_apFlags)
        if (pFlag != nullptr && pFlag->IsUnderAttack())
            return true;
    return false;
}

CPt2i CArmy::GetFlagPosition(bool bUseFlags) const
{
    if (!bUseFlags)
        return m_Position;
    CPt2i result = PT2I_NONE;
    // There is no early exit, so the last flag not lost decides the result; with none left it
    // stays PT2I_NONE, which callers must expect.
    for (const CFlag* pFlag : m_apFlags)
        if (pFlag != nullptr && !IsFlagLost(pFlag))
            result = pFlag->GetPosition();
    return result;
}
