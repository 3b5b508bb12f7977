// The guard divisions of a computer army: one or two divisions kept beside the general. Both cases work
// round one reference point, the general's division when it stands near the army position and the army
// position otherwise. A single guard stands 250 in front of it and turns to meet an enemy division that
// comes near; two guards take posts to the front left and the front right, each watching its own side.
// Every order carries the role flags 0x101, so a guard (or a support division of role 0x1) stays a guard
// until the next role deal. No random draws: every order has spread 0.
#include "army/Army.h"
#include "base/wlib_math.h"
#include "command/Division.h"

namespace
{
// Role bits of the guard list: guard or support (0x1) in, a division on the army's own task out.
constexpr uint32_t ROLE_GUARD_OR_SUPPORT = 0x1;
constexpr uint32_t ROLE_GUARD_ORDER = 0x101;
// Guard orders carry no spread and a task countdown of 200.
constexpr int GUARD_TASK_COUNTDOWN = 200;
// Beyond this distance an enemy division is no threat to a guard.
constexpr int GUARD_WATCH_DISTANCE = 1500;
// The general's division is the reference point while it stands this near the army position.
constexpr int GUARD_GENERAL_NEAR = 300;

// The facing code (0..7) of a facing relative to the army's: round(relative / 45) mod 8 in single
// precision, the relative facing normalised into [0, 360).
int GuardFacingCode(const COrientation& relative)
{
    const int n = WLIB_RoundF(relative.GetDegrees() * (1.0f / 45.0f)) % 8;
    return n < 0 ? n + 8 : n;
}

// P plus the vector from P towards B scaled to the length (a negative length points away from B; a
// zero vector gives P).
CPt2i GuardTowards(const CPt2i& P, const CPt2i& B, int nLength)
{
    return P + CPt2i(B - P, nLength);
}

// P plus the vector of the length along the facing (0 degrees toward smaller y).
CPt2i GuardAlong(const CPt2i& P, const COrientation& facing, int nLength)
{
    CPt2i step;
    step.SetFromOrientation(facing, static_cast<double>(nLength), true);
    return P + step;
}

// Whether the enemy at pt lies on the pass's side of P for an army whose facing has quarter q (pass 0:
// the left side, pass 1: the right side).
bool IsOnSide(int nPass, int q, const CPt2i& pt, const CPt2i& P)
{
    switch (q)
    {
    case 0:
        return nPass == 0 ? pt.x < P.x : pt.x > P.x;
    case 1:
        return nPass == 0 ? pt.y < P.y : pt.y > P.y;
    case 2:
        return nPass == 0 ? pt.x > P.x : pt.x < P.x;
    default:
        return nPass == 0 ? pt.y > P.y : pt.y < P.y;
    }
}

// A guard order: kind 0 (or kind 1 of civilisation 1 or 2) holds in place, the others stand.
void OrderGuard(CArmy& army, CDivision* pGuard, const CPt2i& target, const COrientation& relativeFacing)
{
    const int nType = pGuard->TestKind() ? 128 : 512;
    army.OrderDivision(pGuard, nType, target, ROLE_GUARD_ORDER, GuardFacingCode(relativeFacing), false,
                       GUARD_TASK_COUNTDOWN, 0);
}

// The general's division when it stands within 300 of the army position (and is in battle), else the
// army position.
CPt2i GuardReferencePoint(const CArmy& army)
{
    const CDivision* pGeneral = army.GetDivisions().FindByNumber(0, true, false);
    if (pGeneral != nullptr && WLIB_IsInRange(pGeneral->GetPosition(), army.GetPosition(), GUARD_GENERAL_NEAR))
        return pGeneral->GetPosition();
    return army.GetPosition();
}

void RunSingleGuard(CArmy& army, CDivList& guards, const CPt2i& P)
{
    CDivision* pGuard = guards.GetHead(true);
    if (pGuard == nullptr)
        return;
    CDivList enemies;
    army.GetEnemyDivisions(&enemies, true, true, true);
    const CDivision* pEnemy = enemies.FindNearest(P, true, true, 10000);
    const CPt2i D = pGuard->GetPosition();
    CPt2i T;
    COrientation relative; // 0 degrees: the army's facing
    if (pEnemy != nullptr)
    {
        const CPt2i B = pEnemy->GetPosition();
        const int dDB = WLIB_GetDistance(D, B);
        const int dPB = WLIB_GetDistance(B, P);
        const int dD = WLIB_GetDistance(D, P);
        if (dDB < 250)
        {
            // The enemy is at the guard: back onto P, or past it on the far side from the enemy.
            T = dPB < dD ? P : GuardTowards(P, B, dD - dPB);
            relative = WLIB_GetOrientation(P, B) - army.GetFacing();
        }
        else if (dDB < GUARD_WATCH_DISTANCE)
        {
            T = GuardTowards(P, B, 250);
            relative = WLIB_GetOrientation(P, B) - army.GetFacing();
        }
        else
            pEnemy = nullptr;
    }
    if (pEnemy == nullptr)
        T = GuardAlong(P, army.GetFacing(), 250);
    OrderGuard(army, pGuard, T, relative);
}

void RunTwoGuards(CArmy& army, CDivList& guards, const CPt2i& P)
{
    CDivList enemies;
    army.GetEnemyDivisions(&enemies, true, true, true);
    const COrientation& facing = army.GetFacing();
    const int q = CArmy::GetQuarter(facing);
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        const int r = army.GetTemperament() > 2 ? 300 : 250;
        const COrientation post = COrientation::FromDegrees(nPass == 0 ? 315.0f : 45.0f);
        const CPt2i Q = GuardAlong(P, facing + post, 300);
        // The preferred guard of the side (11 on the left, 7 on the right) stays in the list; another is
        // taken out, the nearest to the post.
        CDivision* pGuard = guards.FindByNumber(nPass == 0 ? 11 : 7, true, true);
        if (pGuard == nullptr)
            pGuard = guards.TakeNearest(Q, 10000);
        // A pass that finds no guard orders nothing.
        if (pGuard == nullptr)
            continue;
        // The threat: the nearest enemy division within r of P or on the pass's side of it (strictly
        // nearer replaces, from 10000).
        const CDivision* pThreat = nullptr;
        int m = 10000;
        for (const CDivision* pEnemy : enemies)
        {
            if (pEnemy->IsOutOfBattle())
                continue;
            const int d = WLIB_GetDistance(pEnemy->GetPosition(), P);
            if (!(d < r || IsOnSide(nPass, q, pEnemy->GetPosition(), P)))
                continue;
            if (d < m)
            {
                m = d;
                pThreat = pEnemy;
            }
        }
        const int dD = WLIB_GetDistance(pGuard->GetPosition(), P);
        CPt2i T;
        COrientation relative;
        if (pThreat != nullptr && m < r)
        {
            T = m < dD ? P : GuardTowards(P, pThreat->GetPosition(), dD - m);
            relative = WLIB_GetOrientation(P, pThreat->GetPosition()) - facing;
        }
        else if (pThreat != nullptr && m < GUARD_WATCH_DISTANCE)
        {
            T = GuardTowards(P, pThreat->GetPosition(), r);
            relative = WLIB_GetOrientation(P, pThreat->GetPosition()) - facing;
        }
        else
        {
            T = GuardAlong(P, facing + post, 500);
            relative = post;
        }
        OrderGuard(army, pGuard, T, relative);
    }
}
} // namespace

void CArmy::RunComputerPlayer()
{
    // The guard list: guards (0x101) and support divisions (0x1) in battle, not on a task of the army's.
    CDivList guards;
    for (CDivision* pDivision : m_Divisions)
        if (pDivision != nullptr && !pDivision->IsOutOfBattle() &&
            (pDivision->GetRoleFlags() & ROLE_GUARD_OR_SUPPORT) != 0 && (pDivision->GetRoleFlags() & ROLE_TASK) == 0)
            guards.Add(pDivision);
    const CPt2i P = GuardReferencePoint(*this);
    const int n = guards.GetCount(true);
    if (n == 1)
        RunSingleGuard(*this, guards, P);
    else if (n == 2)
        RunTwoGuards(*this, guards, P);
    // No guard, or three and more: nothing is ordered.
}
