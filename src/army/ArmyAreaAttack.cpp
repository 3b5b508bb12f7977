// The area attack of the army's stored player order B: on every eighth think step of a computer army
// up to half of its free slot divisions go into the 1000 x 1000 square centred on the order's target.
// Divisions already close to the enemy army strike the attack point; the others close on the enemy
// divisions inside the square or advance into it. Nothing is kept between calls.
#include "army/Army.h"
#include "base/wlib_math.h"
#include "command/Division.h"

namespace
{
// Role bits: the area attack's own mark (cleared while no order B is stored), and the divisions it
// never commits: working on player order A (0x8000), the general's division (0x100), guards and support
// divisions (0x1).
constexpr uint32_t ROLE_AREA_MARK = 0x10000;
constexpr uint32_t ROLE_NOT_FREE = 0x8101;
// Half the side of the attacked square.
constexpr int AREA_HALF_SIDE = 500;
// A free division this near the enemy army strikes the attack point.
constexpr int CLOSE_IN_DISTANCE = 600;
} // namespace

void CArmy::AttackStep()
{
    if (m_PlayerOrderB.GetType() == ORDER_TYPE_NONE)
    {
        for (CDivision* pDivision : m_Divisions)
            if (pDivision != nullptr)
                pDivision->SetRoleFlags(pDivision->GetRoleFlags() & ~ROLE_AREA_MARK);
        return;
    }
    CRect area(-AREA_HALF_SIDE, -AREA_HALF_SIDE, AREA_HALF_SIDE, AREA_HALF_SIDE);
    area.MoveCenterTo(m_PlayerOrderB.GetTargetPt());
    CDivList targets;
    PickAttackTargets(area, &targets, false, false);
    CDivList free;
    for (CDivision* pDivision : m_Divisions)
        if (pDivision != nullptr && !pDivision->IsOutOfBattle() && (pDivision->GetRoleFlags() & ROLE_NOT_FREE) == 0 &&
            pDivision->GetNumber() <= 11)
            free.Add(pDivision);
    int k = static_cast<int>(static_cast<double>(free.GetCount(false)) * 0.5);

    // Close in: a division near the enemy army strikes the attack point (it stays in the free list; the
    // quota may go to zero or below).
    // The enemy army nearest to the field's centre; none stands: nobody closes in.
    const CPt2i Q = GetNearestEnemyArmyPosition(PT2I_NONE);
    for (CDivision* pDivision : free)
    {
        if (Q == PT2I_NONE)
            break;
        if (WLIB_GetDistance(pDivision->GetPosition(), Q) < CLOSE_IN_DISTANCE)
        {
            OrderDivision(pDivision, 1, GetAttackPoint(pDivision->GetPosition()), ROLE_TASK, -2, false, 50, 50);
            --k;
        }
    }

    // The area: the quota's divisions in list order, those already on a task of the army's skipped.
    while (!free.IsEmpty() && k > 0)
    {
        CDivision* pDivision = free.GetHead(true);
        if ((pDivision->GetRoleFlags() & ROLE_TASK) != 0)
            continue;
        --k;
        if (CDivision* pEnemy = targets.FindNearest(pDivision->GetPosition(), true, true, 10000))
        {
            OrderDivisionToDivision(pDivision, pEnemy, 512);
            continue;
        }
        // Into the square: from where it stands when inside, else towards a random point of it (y
        // drawn first, then x).
        const CPt2i P = area.Contains(pDivision->GetPosition()) ? pDivision->GetPosition()
                                                                : area.GetRandomPoint(0, __FILE__, __LINE__);
        const int c = ((WLIB_RoundF(m_PlayerOrderB.GetFacing().GetDegrees() * (1.0f / 45.0f)) % 8) + 8) % 8;
        AdvanceDivisionTo(pDivision, 4, P, 500, 500, 800, c, 512, false);
    }
}
