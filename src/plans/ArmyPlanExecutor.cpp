// The plan executor: one step of a computer army's formation plan, driven by its situation code. It
// picks the plan target and commits the slot divisions the situation names against it, shares the
// other free divisions into three groups (rows 0-1, the centre, rows 4-5), gives the attack orders and
// sends the group divisions to their slots. Types 19 and 24 differ in one step each: 19 places the
// groups of the band situations by one common table, 24 chooses each far attack order's type by the
// distance to the target. Both tables (committed slots, slot orders) are constant
// data read by one walk each. Nothing is kept between steps; no draws of its own (the attack orders at
// close quarters scatter: two counted draws each, in OrderDivision).
#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "command/Division.h"

#include <cstdint>

namespace
{
// Which band target a situation takes as its plan target.
enum EPlanTarget : int8_t
{
    TARGET_NONE,
    TARGET_ROWS01,
    TARGET_ROWS23,
    TARGET_ROWS45,
    TARGET_STRONGEST_IN_OWN_HALF,
};

struct SCommitRow
{
    int32_t nSituation;
    EPlanTarget eTarget;
    int8_t nCommitted; // how many of anSlots
    int8_t anSlots[5];
};

// The situations the executor knows, their plan targets and the slots they commit, in look-up order.
constexpr SCommitRow COMMIT_TABLE[] = {
    {1, TARGET_NONE, 0, {}},
    {2, TARGET_NONE, 0, {}},
    {4, TARGET_ROWS23, 5, {8, 4, 3, 5, 1}},
    {64, TARGET_ROWS01, 3, {2, 5, 9}},
    {128, TARGET_ROWS45, 3, {3, 6, 10}},
    {256, TARGET_ROWS01, 5, {2, 8, 9, 5, 4}},
    {512, TARGET_ROWS45, 5, {3, 6, 10, 1, 4}},
    {1024, TARGET_STRONGEST_IN_OWN_HALF, 0, {}},
    {2048, TARGET_STRONGEST_IN_OWN_HALF, 0, {}},
    {4096, TARGET_NONE, 0, {}},
};

// The step's lists, by the index the slot-order table names them.
enum EPlanList : int8_t
{
    LIST_ATTACK,
    LIST_LEFT,   // rows 0-1
    LIST_CENTRE, // rows 2-3
    LIST_RIGHT,  // rows 4-5
};

// A slot order: the slot, the forward offset of its target and the order type; slot -1: no order.
struct SSlotOrder
{
    int8_t nSlot;
    int16_t nForward;
    int16_t nOrderType;
};
constexpr SSlotOrder NO_ORDER = {-1, 0, 0};

// One list's slot orders: indexes 0, 1 and 2, then every later index.
struct SListOrders
{
    EPlanList eList;
    SSlotOrder aOrders[4];
};

struct SSlotRow
{
    int32_t nSituation;
    int8_t nLists;
    SListOrders aLists[4]; // walked in this order
};

constexpr SSlotRow SLOT_TABLE[] = {
    {64,
     3,
     {{LIST_CENTRE, {{8, 0, 128}, {4, 0, 512}, {5, 0, 512}, {5, 0, 512}}},
      {LIST_RIGHT, {{6, 0, 128}, {10, 0, 512}, NO_ORDER, NO_ORDER}},
      {LIST_LEFT, {{2, 0, 128}, {9, 0, 512}, {9, 0, 512}, {9, 0, 512}}}}},
    {128,
     3,
     {{LIST_CENTRE, {{1, 0, 128}, {4, 0, 512}, {8, 0, 512}, {8, 0, 512}}},
      {LIST_LEFT, {{2, 0, 128}, {9, 0, 128}, {9, 0, 128}, {9, 0, 128}}},
      {LIST_RIGHT, {{3, 0, 128}, {10, 0, 512}, {10, 0, 512}, {10, 0, 512}}}}},
    {4,
     3,
     {{LIST_RIGHT, {{6, 400, 128}, {10, 200, 512}, {10, 200, 512}, {10, 200, 512}}},
      {LIST_LEFT, {{4, 400, 128}, {5, 200, 128}, {5, 200, 128}, {5, 200, 128}}},
      {LIST_CENTRE, {{1, 200, 128}, {3, 200, 512}, {8, 200, 512}, {8, 200, 512}}}}},
    {256,
     3,
     {{LIST_CENTRE, {{1, 700, 128}, {4, 500, 512}, {5, 300, 512}, {5, 300, 512}}},
      {LIST_RIGHT, {{6, 0, 128}, {10, 0, 512}, {10, 0, 512}, {10, 0, 512}}},
      {LIST_LEFT, {{2, 0, 128}, {9, 0, 512}, {9, 0, 512}, {9, 0, 512}}}}},
    {512,
     3,
     {{LIST_CENTRE, {{1, 700, 128}, {1, 500, 512}, {8, 300, 512}, {8, 300, 512}}},
      {LIST_LEFT, {{4, 0, 128}, {5, 0, 128}, {5, 0, 128}, {5, 0, 128}}},
      {LIST_RIGHT, {{6, 0, 128}, {10, 0, 512}, {10, 0, 512}, {10, 0, 512}}}}},
    {1024,
     4,
     {{LIST_ATTACK, {{8, -300, 2}, {6, -300, 2}, {4, -300, 2}, {8, -500, 2}}},
      {LIST_RIGHT, {{6, 0, 128}, {10, 0, 512}, {3, 0, 512}, {3, 0, 512}}},
      {LIST_LEFT, {{9, 0, 128}, {5, 0, 512}, {2, 0, 512}, {2, 0, 512}}},
      {LIST_CENTRE, {{4, 0, 128}, {1, 0, 512}, {4, 0, 512}, {4, 0, 512}}}}},
};

// Type 19's slot orders in the band situations 4, 64, 128, 256 and 512: one placement for all five,
// the centre group first, then rows 4-5 and rows 0-1, without forward offsets.
constexpr SSlotRow TYPE19_BAND_SLOTS = {
    0,
    3,
    {{LIST_CENTRE, {{4, 0, 128}, {1, 0, 512}, {8, 0, 512}, {8, 0, 512}}},
     {LIST_RIGHT, {{6, 0, 128}, {10, 0, 512}, {3, 0, 512}, {3, 0, 512}}},
     {LIST_LEFT, {{2, 0, 128}, {9, 0, 512}, {5, 0, 512}, {5, 0, 512}}}}};

bool IsType19BandSituation(int32_t nSituation)
{
    return nSituation == 4 || nSituation == 64 || nSituation == 128 || nSituation == 256 || nSituation == 512;
}

// Type 24's attack radius from afar: 1200 for a division of kind 2 of an eager army (above 2), else 800.
constexpr int TYPE24_RADIUS = 800;
constexpr int TYPE24_RADIUS_EAGER_KIND2 = 1200;

const SCommitRow* FindCommitRow(int32_t nSituation)
{
    for (const SCommitRow& row : COMMIT_TABLE)
        if (row.nSituation == nSituation)
            return &row;
    return nullptr;
}

const SSlotRow* FindSlotRow(int32_t nSituation)
{
    // Situation 2048 is played as 1024.
    const int32_t nKey = nSituation == 2048 ? 1024 : nSituation;
    for (const SSlotRow& row : SLOT_TABLE)
        if (row.nSituation == nKey)
            return &row;
    return nullptr;
}

// The executor's radii for AdvanceDivisionTo: any direction (mode 4), 800, 1200, 1600.
constexpr int SLOT_MODE = 4;
constexpr int SLOT_RADII[3] = {800, 1200, 1600};
// Closer than this to the nearest enemy army the attack list strikes the attack points.
constexpr int CLOSE_QUARTERS = 800;
} // namespace

void CArmy::CollectPlanFreeDivisions(CDivList& freeList, const CDivList& committed) const
{
    for (CDivision* pDivision : m_Divisions)
        freeList.Add(pDivision);
    freeList.RemoveNotYetArrived();
    freeList.RemoveList(committed);
    freeList.RemoveByNumber(0);
    freeList.RemoveNumbers17To22();
    freeList.RemoveNumbers7And11();
    freeList.RemoveNumbers23And24();
}

void CArmy::ExecuteFormationPlan() { ExecuteFormationPlanOf(0); }
void CArmy::ExecuteFormationPlanType19() { ExecuteFormationPlanOf(19); }
void CArmy::ExecuteFormationPlanType24() { ExecuteFormationPlanOf(24); }

void CArmy::ExecuteFormationPlanOf(int32_t nVariant)
{
    // 1. The band targets, centre first.
    CDivision* pTarget23 = PickEnemyDivisionRows23(false, true);
    CDivision* pTarget01 = PickEnemyDivisionRows01(false, true);
    CDivision* pTarget45 = PickEnemyDivisionRows45(false, true);
    // 2. Defaults.
    CDivision* pPlanTarget = nullptr;
    CPt2i reference = GetAttackPoint(PT2I_NONE);
    CRect search = GetZone(8);
    CDivList attack;
    // 3. The situation.
    const SCommitRow* pRow = FindCommitRow(m_nSituationCode);
    WLIB_ASSERT(pRow != nullptr);
    if (pRow != nullptr)
    {
        switch (pRow->eTarget)
        {
        case TARGET_ROWS01:
            pPlanTarget = pTarget01;
            break;
        case TARGET_ROWS23:
            pPlanTarget = pTarget23;
            break;
        case TARGET_ROWS45:
            pPlanTarget = pTarget45;
            break;
        case TARGET_STRONGEST_IN_OWN_HALF:
            search = GetZone(1).GetUnion(GetZone(9));
            pPlanTarget = FindStrongestEnemyDivisionInRect(search, false, true);
            break;
        case TARGET_NONE:
            break;
        }
        if (pRow->nCommitted > 0)
        {
            if (pPlanTarget != nullptr)
                reference = pPlanTarget->GetPosition();
            for (int i = 0; i < pRow->nCommitted; ++i)
                attack.InsertByDistance(m_Divisions.FindByNumber(pRow->anSlots[i], true, false), reference);
        }
        if (m_nSituationCode == 2)
        {
            SwitchToAIMode1();
            RunAIMode1();
        }
        else if (m_nSituationCode == 4096)
        {
            EngageNearestEnemies();
        }
    }
    else
    {
        WLIB_Log(25, "CArmy::ExecuteFormationPlan - army %d: unknown situation %d\n", m_nArmyId, m_nSituationCode);
    }
    // 4. The free list.
    CDivList freeList;
    CollectPlanFreeDivisions(freeList, attack);
    // 5. One extra attacker when fewer than two are committed.
    if (attack.GetCount(false) < 2 && pPlanTarget != nullptr)
    {
        if (CDivision* pExtra = freeList.FindNearest(pPlanTarget->GetPosition(), true, true, 10000))
        {
            attack.InsertByDistance(pExtra, pPlanTarget->GetPosition());
            freeList.Remove(pExtra);
        }
    }
    NoteCommittedDivisions(attack);
    // 6. The sharing into the three groups; what is left joins the attack list.
    CDivList left;
    CDivList centre;
    CDivList right;
    AssignDivisionsToTargets(&freeList, &left, &centre, &right, &attack, 0, 0, 0, search);
    // 7. Close quarters: the attack list's bounding box (its positions) near the nearest enemy army.
    bool bClose = false;
    if (!attack.IsEmpty())
    {
        CRect box;
        attack.SortByX(true);
        box.left = attack.GetHead(false)->GetPosition().x;
        box.right = attack.GetTail()->GetPosition().x;
        attack.SortByY(true);
        box.top = attack.GetHead(false)->GetPosition().y;
        box.bottom = attack.GetTail()->GetPosition().y;
        const CPt2i enemyArmy = GetNearestEnemyArmyPosition(PT2I_NONE);
        bClose = WLIB_GetDistance(box.GetCenter(), enemyArmy) < CLOSE_QUARTERS;
    }
    // 8. The attack orders.
    if (bClose)
    {
        for (CDivision* pDivision : attack)
        {
            const CPt2i point = GetAttackPoint(pDivision->GetPosition());
            OrderDivision(pDivision, 1, point, ROLE_TASK, -2, false, 50, 50);
        }
    }
    else if (!attack.IsEmpty())
    {
        CDivision* pEnemy = pPlanTarget != nullptr ? pPlanTarget : FindNearestEnemyDivisionInRect(search, false, false);
        if (pEnemy == nullptr)
            WLIB_Log(25, "CArmy::ExecuteFormationPlan - army %d finds no enemy for its attack list\n", m_nArmyId);
        else
            while (CDivision* pDivision = attack.GetHead(true))
            {
                int nOrderType = 2;
                if (nVariant == 24)
                {
                    // Type 24 attacks a target already within reach.
                    const int nRadius = m_nTemperament > 2 && pDivision->GetKind() == 2 ? TYPE24_RADIUS_EAGER_KIND2
                                                                                        : TYPE24_RADIUS;
                    if (WLIB_GetDistance(pEnemy->GetPosition(), pDivision->GetPosition()) < nRadius)
                        nOrderType = 1;
                }
                OrderDivisionToDivision(pDivision, pEnemy, nOrderType);
            }
    }
    // 9. The slot orders.
    const SSlotRow* pSlots = nVariant == 19 && IsType19BandSituation(m_nSituationCode) ? &TYPE19_BAND_SLOTS
                                                                                       : FindSlotRow(m_nSituationCode);
    WLIB_ASSERT(pSlots != nullptr || m_nSituationCode == 1 || m_nSituationCode == 2 || m_nSituationCode == 4096);
    if (pSlots == nullptr)
        return;
    CDivList* apLists[4] = {&attack, &left, &centre, &right};
    for (int l = 0; l < pSlots->nLists; ++l)
    {
        const SListOrders& orders = pSlots->aLists[l];
        int i = 0;
        for (CDivision* pDivision : *apLists[orders.eList])
        {
            const SSlotOrder& order = orders.aOrders[i < 3 ? i : 3];
            ++i;
            if (order.nSlot < 0)
                continue;
            AdvanceDivisionTo(pDivision, SLOT_MODE, GetPlanSlotTarget(order.nSlot, 0, order.nForward), SLOT_RADII[0],
                              SLOT_RADII[1], SLOT_RADII[2], 0, order.nOrderType, false);
        }
    }
}
