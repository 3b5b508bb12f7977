// How the army's plans move single divisions: at the nearest enemy, to a point kept clear of the
// nearest threat, in an advance that stops short of, attacks or steers round a threat, and the deal
// of free divisions over the three band targets. No random draws.
#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "command/Division.h"

#include <functional>

namespace
{
// Turns a plan's target point into one order for one division. The target is clamped into the
// field, the enemy nearest to it that passes the calling method's test comes back in this struct,
// and its distance from the target, set against the division's own, picks the point or the enemy
// to order. EngageNearestEnemies works without a target and pairs own divisions with enemies
// directly, while AssignDivisionsToTargets gives no orders and only deals free divisions into
// lists.
struct SThreat
{
    CDivision* pDivision = nullptr;
    // Also the ceiling of the search: an enemy at 10000 or farther is not picked. The value stays
    // 10000 when pDivision is null, so the pointer has to be tested along with the distance.
    int nDistance = 10000; // from the destination
};

// The enemy division nearest to T among those the test accepts (strictly nearer replaces; from 10000).
SThreat FindNearestThreat(const CArmy& army, const CPt2i& target,
                          const std::function<bool(const CDivision&, int)>& accept)
{
    CDivList enemies;
    army.GetEnemyDivisions(&enemies, true, true, true);
    SThreat best;
    for (CDivision* pEnemy : enemies)
    {
        if (pEnemy->IsOutOfBattle())
            continue;
        // Measured from the target, not from the division that is to move, and handed to the test
        // so that it can compare the distance with its own radii.
        const int d = WLIB_GetDistance(pEnemy->GetPosition(), target);
        if (!accept(*pEnemy, d))
            continue;
        // On equal distances the enemy that comes earlier in the list is kept.
        if (d < best.nDistance)
        {
            best.pDivision = pEnemy;
            best.nDistance = d;
        }
    }
    return best;
}

// The facing code (0..7) of a facing relative to the army's.
int FacingCode(const COrientation& facing, const COrientation& armyFacing)
{
    const COrientation relative = facing - armyFacing;
    // Army facing 270 and facing 45 differ by -225 degrees, which gives -5 and then 3 below; the
    // same turn written as 135 degrees gives 3 directly.
    const int n = WLIB_RoundF(relative.GetDegrees() * (1.0f / 45.0f)) % 8;
    // The C++ remainder keeps the sign of its left operand, so a negative step has to be lifted
    // back into 0..7.
    return n < 0 ? n + 8 : n;
}

// The point at the length along the army's facing turned by the degrees (y flipped: 0 degrees is -y).
CPt2i AlongFacing(const CPt2i& from, const COrientation& armyFacing, float fTurn, int nLength)
{
    CPt2i step;
    // The turn is added to the army's facing: an army facing 90 (+x) with a turn of 90 steps
    // towards 180, which is +y.
    step.SetFromOrientation(armyFacing + COrientation::FromDegrees(fTurn), static_cast<double>(nLength),
                            true);
    return from + step;
}

// From towards (or, with a negative length, away from) the point.
CPt2i MoveTowards(const CPt2i& from, const CPt2i& towards, int nLength)
{
    return from + CPt2i(towards - from, nLength);
}

bool IsNearFacing(const COrientation& facing, float fDegrees)
{
    return facing.IsNear(COrientation::FromDegrees(fDegrees));
}
} // namespace

void CArmy::EngageNearestEnemies()
{
    CDivList own;
    // Left out are divisions under 35 percent strength, division number 0 and those with role bit
    // 0x1000 set. They keep whatever they were doing.
    for (CDivision* pDivision : m_Divisions)
        if (pDivision != nullptr && !pDivision->IsOutOfBattle() &&
            pDivision->GetStrengthRatio(false) >= 0.35 && pDivision->GetNumber() != 0 &&
            (pDivision->GetRoleFlags() & 0x1000u) == 0)
            own.Add(pDivision);
    CDivList enemies;
    GetEnemyDivisions(&enemies, true, true, true);
    // Each division chooses for itself and the enemy stays in the list, so several divisions may
    // be sent at the same one. When no enemy is found, the division gets no order.
    for (CDivision* pDivision : own)
        if (CDivision* pEnemy = enemies.FindNearest(pDivision->GetPosition(), false, false, 10000))
            OrderDivisionToDivision(pDivision, pEnemy, 2);
}

// Places the division on or near T according to the nearest threat: inside nRadius it may fall
// back behind T, up to 1500 it stands between T and the threat, and otherwise it stands nRadius
// out in the direction given by nQuarterTurns.
void CArmy::MoveDivisionTo(CDivision* pDivision, int nSide, CPt2i target, int nRadius, int nQuarterTurns,
                           int nOrderType, bool bFormationFlag)
{
    // Acts on every fourth think count only; on the others the call returns without giving an
    // order. The field is needed for the clamp that follows.
    if (pDivision == nullptr || m_nThinkCounter % 4 != 0 || m_pField == nullptr)
        return;
    // All later distances and directions start from this clamped T, not from the raw target.
    const CPt2i T = WLIB_ClampPointToRect(m_pField->GetRect(), target, 50);
    const SThreat threat = FindNearestThreat(*this, T,
                                             [&](const CDivision& enemy, int dT)
                                             {
                                                 // Inside the radius an enemy counts on whichever
                                                 // side it stands. The side tests below matter only
                                                 // for those farther out.
                                                 if (dT < nRadius)
                                                     return true;
                                                 const CPt2i& p = enemy.GetPosition();
                                                 // The sides are field directions and do not turn
                                                 // with the army: 1 is smaller x, 0 is larger y, and
                                                 // other values mean smaller y.
                                                 if (nSide == 1)
                                                     return p.x < T.x;
                                                 if (nSide == 0)
                                                     return p.y > T.y;
                                                 return p.y < T.y;
                                             });
    const int dT = threat.nDistance;
    const int dD = WLIB_GetDistance(pDivision->GetPosition(), T);
    CPt2i P;
    COrientation facing;
    if (threat.pDivision != nullptr && dT < nRadius)
    {
        // With the threat nearer to T than the division is, go to T itself. Otherwise dD - dT is
        // zero or negative and the point lies behind T: a threat at 400 and a division at 150 give
        // -250, so 250 beyond T on the side away from the threat.
        P = dT < dD ? T : MoveTowards(T, threat.pDivision->GetPosition(), dD - dT);
        facing = WLIB_GetOrientation(T, threat.pDivision->GetPosition());
    }
    else if (threat.pDivision != nullptr && dT < 1500)
    {
        // The threat is at least nRadius away here, so the point cannot pass it: radius 300 and a
        // threat at 900 put the division 300 in front of T, with 600 left to the enemy.
        P = MoveTowards(T, threat.pDivision->GetPosition(), nRadius);
        facing = WLIB_GetOrientation(T, threat.pDivision->GetPosition());
    }
    else
    {
        // Also reached when a threat was found but stands 1500 or more from T.
        const float fTurn = static_cast<float>(nQuarterTurns) * 90.0f;
        P = AlongFacing(T, m_Facing, fTurn, nRadius);
        facing = m_Facing + COrientation::FromDegrees(fTurn);
    }
    // The order takes the facing relative to the army, so the absolute facing is converted at the
    // last moment.
    OrderDivision(pDivision, nOrderType, P, ROLE_TASK, FacingCode(facing, m_Facing), bFormationFlag, 50, 0);
}

// Like MoveDivisionTo, but the side to watch is a sector seen from T and chosen by nMode, and no
// facing is worked out. nFacingCode counts eighth turns from the army's facing.
void CArmy::AdvanceDivisionTo(CDivision* pDivision, int nMode, CPt2i target, int r1, int, int, int nFacingCode,
                              int nOrderType, bool bFormationFlag)
{
    // The threats are searched within the first radius only: every caller passes r1 <= r2 <= r3, and the
    // two outer radii decide nothing (kept as the plans play it).
    if (pDivision == nullptr || m_nThinkCounter % 4 != 0 || m_pField == nullptr)
        return;
    const CPt2i T = WLIB_ClampPointToRect(m_pField->GetRect(), target, 50);
    const COrientation k = COrientation::FromDegrees(static_cast<float>(nFacingCode) * 45.0f);
    const SThreat threat = FindNearestThreat(*this, T,
                                             [&](const CDivision& enemy, int dT)
                                             {
                                                 // Because farther enemies are dropped here, a threat
                                                 // that is found is known to lie within r1.
                                                 if (dT >= r1)
                                                     return false;
                                                 const COrientation relative =
                                                     WLIB_GetOrientation(T, enemy.GetPosition()) - m_Facing;
                                                 // The bearing is taken relative to the army's facing
                                                 // and then sorted against k. The sectors form a
                                                 // ring, so 15, 0 and 1 in mode 3 are neighbours;
                                                 // sector 7 satisfies both mode 1 and mode 2.
                                                 const int nSector = relative.GetTurn16(k);
                                                 switch (nMode)
                                                 {
                                                 case 0:
                                                     return nSector >= 10 && nSector <= 13;
                                                 case 1:
                                                     return nSector >= 7 && nSector <= 9;
                                                 case 2:
                                                     return nSector >= 4 && nSector <= 7;
                                                 case 3:
                                                     return nSector == 15 || nSector == 0 || nSector == 1;
                                                 case 4:
                                                     return true;
                                                 // An unlisted mode accepts no enemy, so the division
                                                 // goes to the point r1 out from T.
                                                 default:
                                                     return false;
                                                 }
                                             });
    const int dT = threat.nDistance;
    const int dD = WLIB_GetDistance(pDivision->GetPosition(), T);
    CPt2i P;
    if (threat.pDivision != nullptr)
        P = dT < dD ? T : MoveTowards(T, threat.pDivision->GetPosition(), dD - dT);
    else
        P = AlongFacing(T, m_Facing, static_cast<float>(nFacingCode) * 45.0f, r1);
    // The literal -2 takes the place of the 0..7 codes that FacingCode produces elsewhere.
    OrderDivision(pDivision, nOrderType, P, ROLE_TASK, -2, bFormationFlag, 50, 0);
}

// Chooses between holding near T, attacking and backing off by the threat's distance from T. All
// three are reachable only with r3 < r2 < r1: with 500, 1000 and 1500, a threat at 300 makes the
// division hold, one at 700 is attacked and one at 1200 is avoided.
void CArmy::AdvanceDivisionToSide(CDivision* pDivision, int nSide, CPt2i target, int r1, int r2, int r3,
                                  int nFacingCode, int nOrderType, bool bFormationFlag)
{
    if (pDivision == nullptr || m_nThinkCounter % 4 != 0 || m_pField == nullptr)
        return;
    const CPt2i T = WLIB_ClampPointToRect(m_pField->GetRect(), target, 50);
    const bool b270 = IsNearFacing(m_Facing, 270.0f);
    const bool b90 = IsNearFacing(m_Facing, 90.0f);
    const SThreat threat = FindNearestThreat(*this, T,
                                             [&](const CDivision& enemy, int dT)
                                             {
                                                 if (dT >= r1)
                                                     return false;
                                                 const CPt2i& p = enemy.GetPosition();
                                                 if (nSide == 1 && b270 ? p.x < T.x : p.x > T.x)
                                                     return true;
                                                 if (nSide == 3 && b270 ? p.x > T.x : p.x < T.x)
                                                     return true;
                                                 if (b270)
                                                     return nSide == 0 ? p.y > T.y : p.y < T.y;
                                                 if (b90)
                                                     return nSide == 0 ? p.y < T.y : p.y > T.y;
                                                 return false;
                                             });
    const int dT = threat.nDistance;
    const int dD = WLIB_GetDistance(pDivision->GetPosition(), T);
    CPt2i P;
    COrientation facing;
    if (threat.pDivision != nullptr && dT < r3)
    {
        P = dT < dD ? T : MoveTowards(T, threat.pDivision->GetPosition(), dD - dT);
        facing = WLIB_GetOrientation(T, threat.pDivision->GetPosition());
    }
    else if (threat.pDivision != nullptr && dT < r2)
    {
        // The order names the enemy division itself, so the method returns here; P and the facing
        // are not set on this path and must not reach the point order at the end.
        OrderDivisionToDivision(pDivision, threat.pDivision, nOrderType);
        return;
    }
    else if (threat.pDivision != nullptr)
    {
        // The step starts from the division's own position, not from T, and the negative length
        // leads 300 away from the threat. The facing is still the one from T towards it.
        P = MoveTowards(pDivision->GetPosition(), threat.pDivision->GetPosition(), -300);
        facing = WLIB_GetOrientation(T, threat.pDivision->GetPosition());
    }
    else
    {
        const float fTurn = static_cast<float>(nFacingCode) * 45.0f;
        P = AlongFacing(T, m_Facing, fTurn, r3);
        facing = m_Facing + COrientation::FromDegrees(fTurn);
    }
    OrderDivision(pDivision, nOrderType, P, ROLE_TASK, FacingCode(facing, m_Facing), bFormationFlag, 50, 0);
}

// Deals the divisions of pFree one by one: each digit of the slot string names a target, and the
// nearest division still undealt goes to that target's list. What is left goes to pRest. pFree
// itself is not changed, and the output lists are added to, not cleared.
void CArmy::AssignDivisionsToTargets(CDivList* pFree, CDivList* pOut01, CDivList* pOutCentre,
                                     CDivList* pOut45, CDivList* pRest, int, int, int, CRect area)
{
    if (pFree == nullptr || pOut01 == nullptr || pOutCentre == nullptr || pOut45 == nullptr ||
        pRest == nullptr)
        return;
    CDivList L;
    L.AppendList(*pFree);
    // The first argument limits each search to its own band inside the area, so a band without a
    // suitable enemy gives null.
    CDivision* apTargets[3] = {FindEnemyDivisionFromRows01(true, area),
                               FindEnemyDivisionFromRows23(true, area),
                               FindEnemyDivisionFromRows45(true, area)};
    // Must keep the order of apTargets, since one slot digit indexes both arrays.
    CDivList* apOut[3] = {pOut01, pOutCentre, pOut45};
    // Slots: 0 the rows 0-1 target, 1 the centre target, 2 the rows 4-5 target.
    static constexpr char SLOTS_4[] = "20202012020201";
    static constexpr char SLOTS_64[] = "120121212102";
    static constexpr char SLOTS_128[] = "102101012120";
    static constexpr char SLOTS_256[] = "121201201200";
    static constexpr char SLOTS_512[] = "101021021022";
    static constexpr char SLOTS_1024[] = "120120120120120";
    const char* pSlots = "";
    switch (m_nSituationCode)
    {
    case 4:
        pSlots = SLOTS_4;
        break;
    case 64:
        pSlots = SLOTS_64;
        break;
    case 128:
        pSlots = SLOTS_128;
        break;
    case 256:
        pSlots = SLOTS_256;
        break;
    case 512:
        pSlots = SLOTS_512;
        break;
    // Both codes share one deal, which cycles through centre, rows 4-5 and rows 0-1.
    case 1024:
    case 2048:
        pSlots = SLOTS_1024;
        break;
    default:
        break;
    }
    for (const char* p = pSlots; *p != '\0'; ++p)
    {
        // The strings may hold only the digits 0 to 2, because the index is used unchecked. For
        // code 64 the first three picks go to the centre, the rows 4-5 and the rows 0-1 targets.
        const int nSlot = *p - '0';
        const CDivision* pTarget = apTargets[nSlot];
        // A slot without a target uses up no division, which leaves more for the later slots and
        // for pRest.
        if (pTarget == nullptr)
            continue;
        CDivision* pDivision = L.FindNearestToDivision(pTarget, true, true, 10000);
        apOut[nSlot]->Add(pDivision);
        // Without the removal the same division could be dealt again for a later slot.
        if (pDivision != nullptr)
            L.Remove(pDivision);
    }
    pRest->AppendList(L);
    CDivList* apSort[4] = {pOut01, pOutCentre, pOut45, pRest};
    for (CDivList* pList : apSort)
    {
        // Sorts along the axis the army faces, with the flag reversed for the opposite facing, so
        // the order means the same relative to the army. A facing near none of the four leaves the
        // lists as dealt.
        if (IsNearFacing(m_Facing, 90.0f))
            pList->SortByX(false);
        else if (IsNearFacing(m_Facing, 270.0f))
            pList->SortByX(true);
        else if (IsNearFacing(m_Facing, 180.0f))
            pList->SortByY(false);
        else if (IsNearFacing(m_Facing, 0.0f))
            pList->SortByY(true);
    }
}
