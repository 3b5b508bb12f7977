// The own plan steps of the special formations -997, -985 and -988, which their wrappers run for a bold
// army (temperament 3 or more) once engaged or at close range. -997 moves slot divisions 1 to 5 as one
// body and sends 6, 9, 8 and 10 after the enemies of their bands; -985 and -988 commit one slot group
// against the situation's target, reinforce a thin attack and send the other groups to their slots.
// The lists, the reinforcements and the slot moves are constant tables read by small walks. Nothing is
// kept between steps; the only draws are the scatter orders' (spread 50: two counted draws each, in
// OrderDivision).
#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "base/Orientation.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "command/Division.h"

#include <cstdint>

namespace
{
// The lists of a committing step, by the index the tables name them.
enum EStepList : int8_t
{
    STEP_COMMITTED,
    STEP_CENTRE, // slot group 1, 4, 8
    STEP_ROWS01, // slot group 2, 5, 9
    STEP_ROWS45, // slot group 3, 6, 10
    STEP_LISTS,
};

// Which candidate target a situation takes: the centre target, the rows 0-1 or 4-5 pick, or the
// strongest enemy division of the own half (the general attacks).
enum EStepTarget : int8_t
{
    PICK_NONE,
    PICK_CENTRE,
    PICK_ROWS01,
    PICK_ROWS45,
    PICK_OWN_HALF,
};

// What a situation does before its lists: nothing, AI mode 1 (switch and one step), or every division
// at its nearest enemy.
enum EStepAction : int8_t
{
    ACTION_NONE,
    ACTION_MODE1,
    ACTION_ENGAGE_NEAREST,
};

// A situation's row: its action, its target (the first candidate that exists), the division numbers of
// each list in insertion order (0-terminated: no slot group holds division 0), and the two divisions a
// thin attack takes (number, list it leaves; number 0: none).
struct SStepRow
{
    int32_t nSituation;
    EStepAction eAction;
    EStepTarget aeTargets[3];
    int8_t anLists[STEP_LISTS][6];
    struct
    {
        int8_t nNumber;
        EStepList eFrom;
    } aReinforcements[2];
};

constexpr int8_t ASSIGNED = -1; // the list is filled by the sharing of the general attacks

constexpr SStepRow STEP_N985[] = {
    {1, ACTION_NONE, {}, {}, {}},
    {2, ACTION_MODE1, {}, {}, {}},
    {4,
     ACTION_NONE,
     {PICK_CENTRE},
     {{1, 4, 8}, {}, {2, 5, 9}, {3, 6, 10}},
     {{5, STEP_ROWS01}, {6, STEP_ROWS45}}},
    {64,
     ACTION_NONE,
     {PICK_ROWS01},
     {{2, 5, 9}, {1, 4, 8}, {}, {3, 6, 10}},
     {{8, STEP_CENTRE}, {6, STEP_ROWS45}}},
    {128,
     ACTION_NONE,
     {PICK_ROWS45},
     {{3, 6, 10}, {1, 4, 8}, {2, 5, 9}, {}},
     {{8, STEP_CENTRE}, {5, STEP_ROWS01}}},
    {256,
     ACTION_NONE,
     {PICK_ROWS01},
     {{2, 5, 9, 8}, {1, 4}, {}, {3, 6, 10}},
     {{4, STEP_CENTRE}, {6, STEP_ROWS45}}},
    {512,
     ACTION_NONE,
     {PICK_ROWS45},
     {{3, 6, 10, 8}, {1, 4}, {2, 5, 9}, {}},
     {{4, STEP_CENTRE}, {5, STEP_ROWS01}}},
    {1024, ACTION_NONE, {PICK_OWN_HALF}, {{ASSIGNED}}, {}},
    {2048, ACTION_NONE, {PICK_OWN_HALF}, {{ASSIGNED}}, {}},
    {4096, ACTION_ENGAGE_NEAREST, {}, {}, {}},
};

constexpr SStepRow STEP_N988[] = {
    {1, ACTION_NONE, {}, {}, {}},
    {2, ACTION_MODE1, {}, {}, {}},
    {4,
     ACTION_NONE,
     {PICK_CENTRE},
     {{1, 4, 8, 2, 3}, {}, {5, 9}, {6, 10}},
     {{5, STEP_ROWS01}, {6, STEP_ROWS45}}},
    {64,
     ACTION_NONE,
     {PICK_ROWS01},
     {{2, 5, 9, 1, 3}, {4, 8}, {}, {6, 10}},
     {{8, STEP_CENTRE}, {6, STEP_ROWS45}}},
    {128,
     ACTION_NONE,
     {PICK_ROWS45},
     {{3, 6, 10}, {1, 4, 8}, {2, 5, 9}, {}},
     {{8, STEP_CENTRE}, {5, STEP_ROWS01}}},
    {256,
     ACTION_NONE,
     {PICK_ROWS01, PICK_ROWS45, PICK_CENTRE},
     {{1, 4, 8, 2, 3}, {}, {5, 9}, {6, 10}},
     {{5, STEP_ROWS01}, {6, STEP_ROWS45}}},
    {512,
     ACTION_NONE,
     {PICK_ROWS45, PICK_CENTRE},
     {{1, 4, 8, 2, 3}, {}, {5, 9}, {6, 10}},
     {{6, STEP_ROWS45}, {5, STEP_ROWS01}}},
    {1024, ACTION_NONE, {PICK_OWN_HALF}, {{ASSIGNED}}, {}},
    {2048, ACTION_NONE, {PICK_OWN_HALF}, {{ASSIGNED}}, {}},
    {4096, ACTION_ENGAGE_NEAREST, {}, {}, {}},
};

template <size_t N> const SStepRow* FindStepRow(const SStepRow (&table)[N], int32_t nSituation)
{
    for (const SStepRow& row : table)
        if (row.nSituation == nSituation)
            return &row;
    return nullptr;
}

// A slot move of a group division: AdvanceDivisionTo to the slot target pushed by the facing offset
// (in situation nAltSituation by the other offset), with its mode, radii, facing code and order type.
// With bStrikesWhenEngaged the division is sent at the target instead once a committed division has
// engaged it.
struct SSlotMove
{
    EStepList eList;
    int8_t nPosition; // 0: the list's first division
    int8_t nSlot;
    int16_t nLateral, nForward;
    int32_t nAltSituation;
    int16_t nAltLateral, nAltForward;
    int8_t nMode;
    int16_t anRadii[3];
    int8_t nFacing;
    int16_t nOrderType;
    bool bStrikesWhenEngaged;
};

// -985's moves of the groups that are not committed, and the order of the lists by situation.
constexpr SSlotMove MOVES_N985[] = {
    {STEP_ROWS45, 0, 3, -150, -150, 64, -100, -100, 3, {100, 120, 400}, 1, 128, false},
    {STEP_ROWS45, 1, 6, -100, -100, 0, 0, 0, 2, {100, 120, 400}, 2, 128, false},
    {STEP_ROWS45, 2, 10, -100, -100, 0, 0, 0, 1, {200, 300, 400}, 0, 128, false},
    {STEP_ROWS01, 0, 2, -150, -150, 128, -100, -100, 3, {100, 120, 400}, 7, 128, false},
    {STEP_ROWS01, 1, 5, -100, -100, 0, 0, 0, 2, {100, 120, 400}, 6, 128, false},
    {STEP_ROWS01, 2, 9, -100, -100, 0, 0, 0, 1, {200, 300, 400}, 0, 128, false},
    {STEP_CENTRE, 0, 1, -100, -100, 0, 0, 0, 3, {100, 120, 400}, 0, 128, false},
    {STEP_CENTRE, 1, 4, -100, -100, 0, 0, 0, 2, {100, 120, 400}, 0, 128, true},
    {STEP_CENTRE, 2, 8, -100, -100, 0, 0, 0, 1, {200, 300, 400}, 0, 2, true},
};

struct SListOrder
{
    int32_t nSituation;
    EStepList aeLists[3]; // walked in this order; STEP_COMMITTED ends the walk
};

constexpr SListOrder LIST_ORDER_N985[] = {
    {4, {STEP_ROWS45, STEP_ROWS01, STEP_COMMITTED}},   {64, {STEP_ROWS45, STEP_CENTRE, STEP_COMMITTED}},
    {128, {STEP_ROWS01, STEP_CENTRE, STEP_COMMITTED}}, {256, {STEP_ROWS45, STEP_CENTRE, STEP_COMMITTED}},
    {512, {STEP_ROWS01, STEP_CENTRE, STEP_COMMITTED}}, {1024, {STEP_ROWS45, STEP_ROWS01, STEP_CENTRE}},
    {2048, {STEP_ROWS45, STEP_ROWS01, STEP_CENTRE}},
};

// -988's wing moves in the band situations (the centre list gets none).
constexpr SSlotMove MOVES_N988_BAND[] = {
    {STEP_ROWS45, 0, 6, 0, 0, 0, 0, 0, 3, {800, 1200, 1600}, 0, 128, false},
    {STEP_ROWS45, 1, 10, 0, 0, 0, 0, 0, 1, {800, 1200, 1600}, 0, 512, false},
    {STEP_ROWS01, 0, 2, -150, -150, 0, 0, 0, 3, {800, 1200, 1600}, 0, 128, false},
    {STEP_ROWS01, 1, 5, -100, -100, 0, 0, 0, 1, {800, 1200, 1600}, 0, 128, false},
};

// -988's group moves in the general attacks, the lists walked rows 4-5, rows 0-1, centre.
constexpr SSlotMove MOVES_N988_GENERAL[] = {
    {STEP_ROWS45, 0, 3, 100, -150, 0, 0, 0, 3, {800, 1200, 1600}, 0, 128, false},
    {STEP_ROWS45, 1, 6, 0, 0, 0, 0, 0, 1, {800, 1200, 1600}, 0, 512, false},
    {STEP_ROWS45, 2, 10, 100, 100, 0, 0, 0, 1, {800, 1200, 1600}, 0, 2, false},
    {STEP_ROWS01, 0, 2, -100, -150, 0, 0, 0, 3, {800, 1200, 1600}, 0, 128, false},
    {STEP_ROWS01, 1, 5, 0, 0, 0, 0, 0, 1, {800, 1200, 1600}, 0, 512, false},
    {STEP_ROWS01, 2, 9, -100, 100, 0, 0, 0, 1, {800, 1200, 1600}, 0, 2, false},
    {STEP_CENTRE, 0, 1, 0, -300, 0, 0, 0, 3, {800, 1200, 1600}, 0, 128, false},
    {STEP_CENTRE, 1, 4, 0, 200, 0, 0, 0, 2, {800, 1200, 1600}, 0, 512, true},
    {STEP_CENTRE, 2, 8, 0, 200, 0, 0, 0, 1, {800, 1200, 1600}, 0, 512, true},
};

// -988's five attack places round the target: the slot whose target picks the committed division, and
// the place point's offset from the target (x, then y; y mirrored for an army facing 270 where the
// place says so; in situation nAltSituation y is nAltY).
struct SAttackPlace
{
    int8_t nSlot;
    int16_t nX, nY;
    bool bMirrorAt270;
    int32_t nAltSituation;
    int16_t nAltY;
};

constexpr SAttackPlace ATTACK_PLACES_N988[] = {
    {1, 0, 0, false, 0, 0},      {3, -100, 350, true, 512, 150}, {2, -100, 350, false, 256, 150},
    {4, -100, 150, false, 0, 0}, {8, -100, -150, false, 0, 0},
};

// -985's flank rule: a committed division on the test's side of y and more than 150 right of the
// target goes to (target x, Y) first; the others strike.
struct SFlankRule
{
    int32_t nSituation;
    bool bBelow; // the test is y < nY, else y > nY
    int32_t nY;
    int32_t nToY;
};

constexpr SFlankRule FLANK_N985[] = {
    {64, true, 1500, 1600},
    {128, true, 500, 1600},
    {256, true, 1200, 1400},
    {512, false, 800, 700},
};

// -985's committed slots in situation 4, by list position (the third and later: slot 8).
constexpr int8_t CENTRE_SLOTS_N985[3] = {1, 4, 8};

// The distances of the strike-or-close rules: a committed division nearer than this to the target is
// sent at it, else ordered to close with it.
constexpr int STRIKE_BELOW_N985_CENTRE = 500;
constexpr int STRIKE_BELOW_N988_BAND = 450;
constexpr int STRIKE_UP_TO_GENERAL = 500;
// Within this of the target a fresh division attacks (order type 1), nearer it charges (2).
constexpr int FRESH_ATTACK_BEYOND = 200;

// -997's numbers and radii.
constexpr int8_t BODY_N997[5] = {1, 4, 3, 2, 5};
constexpr int CLOSE_CONTACT_N997 = 600;
constexpr int ENGAGED_ENEMY_RADIUS = 500;
constexpr int LEAD_FORWARD_N997 = 800;
struct SFollower
{
    int8_t nNumber;
    int8_t nBand; // 0 rows 0-1, 1 rows 2-3, 2 rows 4-5
};
constexpr SFollower FOLLOWERS_N997[4] = {{6, 2}, {9, 0}, {8, 1}, {10, 2}};
} // namespace

// ---- -997 ------------------------------------------------------------------------------------------

void CArmy::SpecialPlanStepN997()
{
    // 1. The target and the bounds by the situation.
    CDivision* pTarget = nullptr;
    CRect bounds = GetZone(8);
    switch (m_nSituationCode)
    {
    case 2:
    case 4096:
        EngageNearestEnemies();
        break;
    case 4:
        pTarget = PickEnemyDivisionRows23(false, true);
        break;
    case 64:
    case 256:
        pTarget = PickEnemyDivisionRows01(false, true);
        break;
    case 128:
    case 512:
        pTarget = PickEnemyDivisionRows45(false, true);
        break;
    case 1024:
    case 2048:
        bounds = GetZone(1);
        pTarget = FindStrongestEnemyDivisionInRect(GetZone(1), false, true);
        break;
    default:
        break;
    }
    // 2. The body: slot divisions 1 to 5 in battle, in ascending x.
    CDivList group;
    for (const int8_t n : BODY_N997)
        group.InsertSortedByX(m_Divisions.FindByNumber(n, true, false));
    if (group.IsEmpty())
    {
        SwitchToAIMode1();
        return;
    }
    // 3. The enemy list, the body's box (the group ends in ascending y) and the target point.
    CDivList enemies;
    GetEnemyDivisions(&enemies, true, true, true);
    CRect box;
    group.SortByX(true);
    box.left = group.GetHead(false)->GetPosition().x;
    box.right = group.GetTail()->GetPosition().x;
    group.SortByY(true);
    box.top = group.GetHead(false)->GetPosition().y;
    box.bottom = group.GetTail()->GetPosition().y;
    const CPt2i targetPoint = pTarget != nullptr ? pTarget->GetPosition() : GetAttackPoint(PT2I_NONE);
    if (WLIB_GetDistance(box.GetCenter(), GetNearestEnemyArmyPosition(PT2I_NONE)) < CLOSE_CONTACT_N997)
    {
        // 4. Close contact: every body division at its own attack point.
        for (CDivision* pDivision : group)
            OrderDivision(pDivision, 1, GetAttackPoint(pDivision->GetPosition()), ROLE_TASK, -2, false, 50,
                          50);
    }
    else if (box.Contains(targetPoint))
    {
        // 5. The target inside the body: all at it (nothing without a target).
        if (pTarget != nullptr)
            for (CDivision* pDivision : group)
                OrderDivisionToDivision(pDivision, pTarget, 1);
    }
    else
    {
        // 6. The enemy the most engaged body division meets, else 7. a lead and a column.
        CDivision* pEngaged = group.FindMostEngaged();
        CDivision* pMet = pEngaged != nullptr
                              ? enemies.FindNearest(pEngaged->GetPosition(), true, true, ENGAGED_ENEMY_RADIUS)
                              : nullptr;
        if (pMet != nullptr)
        {
            for (CDivision* pDivision : group)
                OrderDivisionToDivision(pDivision, pMet, 1);
        }
        else
        {
            // The lead is the division nearest the target's side: the later sort decides.
            if (targetPoint.x > box.right)
                group.SortByX(false);
            else if (targetPoint.x < box.right)
                group.SortByX(true);
            if (targetPoint.y > box.bottom)
                group.SortByY(false);
            else if (targetPoint.y < box.top)
                group.SortByY(true);
            if (pTarget != nullptr)
            {
                CDivision* pLead = group.GetHead(true);
                if (bounds.Contains(pTarget->GetPosition()))
                    OrderDivisionToDivision(pLead, pTarget, 1);
                else if (CDivision* pKind2 = FindStrongestEnemyDivisionInRect(GetZone(1), true, true))
                    FollowDivision(pLead, pKind2, 500, 512, GetZone(1), bounds, 0);
                else
                    MoveDivisionTo(pLead, 1,
                                   m_StartPosition + m_AdvanceOffset + GetFacingOffset(0, LEAD_FORWARD_N997),
                                   500, 0, 512, false);
                CDivision* pPrevious = pLead;
                for (CDivision* pDivision : group)
                {
                    ApproachDivision(pDivision, pPrevious, 200, 128, 0, CPt2i(0, 0));
                    pPrevious = pDivision;
                }
            }
        }
    }
    // 8. Divisions 6, 9, 8 and 10 after the enemy of their band, else toward their attack points.
    const CRect field = m_pField != nullptr ? m_pField->GetRect() : CRect();
    for (const SFollower& f : FOLLOWERS_N997)
    {
        CDivision* pDivision = m_Divisions.FindByNumber(f.nNumber, false, false);
        if (pDivision == nullptr)
            continue;
        CDivision* pEnemy = f.nBand == 0   ? FindEnemyDivisionFromRows01(true, field)
                            : f.nBand == 1 ? FindEnemyDivisionFromRows23(true, field)
                                           : FindEnemyDivisionFromRows45(true, field);
        if (pEnemy != nullptr)
            FollowDivision(pDivision, pEnemy, 350, 512, GetZone(1), bounds, -3);
        else
            AdvanceDivisionToSide(pDivision, 1, GetAttackPoint(pDivision->GetPosition()), 300, 150, 100, 0, 2,
                                  false);
    }
}

// ---- -985 and -988 ---------------------------------------------------------------------------------

namespace
{
// One call's lists and target.
struct SStepLists
{
    CDivList aLists[STEP_LISTS];
    CDivision* pTarget = nullptr;
    bool bEngaged = false; // a committed division has been sent at the target
};

// Order type 1 for a fresh division beyond 200 of the target, else 2.
int StrikeType(const CDivision& division, int nDistance)
{
    return division.IsFresh() && nDistance > FRESH_ATTACK_BEYOND ? 1 : 2;
}

// Steps 1 to 4 shared by -985 and -988: the three candidate targets, the situation's action, target and
// lists, the general attacks' sharing of the free list, the reinforcement of a thin attack. False when
// the step ends there (no committed division or no target); else the committed list is in ascending x.
template <size_t N> bool FillStepLists(CArmy& army, const SStepRow (&table)[N], SStepLists& s)
{
    const CRect field = army.GetBattlefield() != nullptr ? army.GetBattlefield()->GetRect() : CRect();
    CDivision* const apCandidates[] = {
        nullptr,
        army.FindEnemyDivisionFromRows23(true, field),
        army.PickEnemyDivisionRows01(false, false),
        army.PickEnemyDivisionRows45(false, false),
    };
    const SStepRow* pRow = FindStepRow(table, army.GetSituationCode());
    if (pRow == nullptr)
        return false;
    if (pRow->eAction == ACTION_MODE1)
    {
        army.SwitchToAIMode1();
        army.RunAIMode1();
    }
    else if (pRow->eAction == ACTION_ENGAGE_NEAREST)
    {
        army.EngageNearestEnemies();
    }
    for (const EStepTarget eTarget : pRow->aeTargets)
    {
        if (eTarget == PICK_NONE || s.pTarget != nullptr)
            break;
        s.pTarget = eTarget == PICK_OWN_HALF
                        ? army.FindStrongestEnemyDivisionInRect(army.GetZone(1), false, true)
                        : apCandidates[eTarget];
    }
    const CDivList& divisions = army.GetDivisions();
    if (pRow->anLists[STEP_COMMITTED][0] == ASSIGNED)
    {
        // The general attacks: the free list as the executor fills its own (our decision: the lists
        // would otherwise stay empty), shared by the band enemies.
        CDivList freeList;
        army.CollectPlanFreeDivisions(freeList, s.aLists[STEP_COMMITTED]);
        army.AssignDivisionsToTargets(&freeList, &s.aLists[STEP_ROWS01], &s.aLists[STEP_CENTRE],
                                      &s.aLists[STEP_ROWS45], &s.aLists[STEP_COMMITTED], 0, 0, 0, field);
    }
    else
    {
        for (int l = 0; l < STEP_LISTS; ++l)
            for (const int8_t n : pRow->anLists[l])
                if (n > 0)
                    s.aLists[l].InsertSortedByX(divisions.FindByNumber(n, true, false));
    }
    // 3. A thin attack takes two more.
    if (s.aLists[STEP_COMMITTED].GetCount(true) < 2)
        for (const auto& r : pRow->aReinforcements)
            if (r.nNumber > 0)
                if (CDivision* pDivision = divisions.FindByNumber(r.nNumber, true, false))
                {
                    s.aLists[STEP_COMMITTED].InsertSortedByX(pDivision);
                    s.aLists[r.eFrom].Remove(pDivision);
                }
    // The slot divisions committed by number are in battle; the general attacks' attack list also holds
    // what the sharing left over, out of battle or not, as the executor's does.
    if (pRow->anLists[STEP_COMMITTED][0] != ASSIGNED)
        army.NoteCommittedDivisions(s.aLists[STEP_COMMITTED]);
    // 4.
    if (s.aLists[STEP_COMMITTED].IsEmpty() || s.pTarget == nullptr)
        return false;
    s.aLists[STEP_COMMITTED].SortByX(true);
    s.bEngaged = false;
    return true;
}

// A committed division nearer the target than nStrikeBelow is sent at it (and, with bEngages, the step
// is engaged), else ordered to the point to close with it (order type 128, scatter 50: two counted
// draws).
void StrikeOrClose(CArmy& army, CDivision* pDivision, SStepLists& s, const CPt2i& point, int nStrikeBelow,
                   bool bEngages = true)
{
    const int d = WLIB_GetDistance(pDivision->GetPosition(), s.pTarget->GetPosition());
    if (d < nStrikeBelow)
    {
        army.OrderDivisionToDivision(pDivision, s.pTarget, StrikeType(*pDivision, d));
        s.bEngaged = s.bEngaged || bEngages;
    }
    else
    {
        army.OrderDivision(pDivision, 128, point, CArmy::ROLE_TASK, -2, false, 100, 50);
    }
}

// The division takes the division formation of the slot first when it has another.
void TakeSlotFormation(CArmy& army, CDivision* pDivision, int nSlot)
{
    const CArmyFormation* pFormation = army.GetArmyFormation();
    if (pFormation == nullptr)
        return;
    const int32_t nId = pFormation->GetSlotDivFormationId(nSlot);
    if (pDivision->GetFormationId() != nId)
        army.ReissueDivisionOrder(pDivision, nId);
}

// The slot moves of the lists walked in order: the first three divisions of each list get the move of
// their position; later ones nothing. A move that strikes when engaged sends its division at the target
// instead once the step is engaged (order type by nStrikeRule: 1 for kinds 0 to 2 in situations 64 and
// 128, else 1 for a fresh division; 2 otherwise).
template <size_t N>
void MoveGroups(CArmy& army, SStepLists& s, const EStepList (&aeLists)[3], const SSlotMove (&moves)[N])
{
    const int32_t nSituation = army.GetSituationCode();
    for (const EStepList eList : aeLists)
    {
        if (eList == STEP_COMMITTED)
            break;
        int nPosition = 0;
        for (CDivision* pDivision : s.aLists[eList])
        {
            for (const SSlotMove& m : moves)
            {
                if (m.eList != eList || m.nPosition != nPosition)
                    continue;
                if (m.bStrikesWhenEngaged && s.bEngaged)
                {
                    const int nKind = pDivision->GetKind();
                    const bool bAttack = nSituation == 64 || nSituation == 128 ? nKind >= 0 && nKind <= 2
                                                                               : pDivision->IsFresh();
                    army.OrderDivisionToDivision(pDivision, s.pTarget, bAttack ? 1 : 2);
                    break;
                }
                const bool bAlt = m.nAltSituation != 0 && m.nAltSituation == nSituation;
                army.AdvanceDivisionTo(pDivision, m.nMode,
                                       army.GetPlanSlotTarget(m.nSlot, bAlt ? m.nAltLateral : m.nLateral,
                                                              bAlt ? m.nAltForward : m.nForward),
                                       m.anRadii[0], m.anRadii[1], m.anRadii[2], m.nFacing, m.nOrderType,
                                       false);
                break;
            }
            if (++nPosition == 3)
                break;
        }
    }
}
} // namespace

void CArmy::SpecialPlanStepN985()
{
    SStepLists s;
    if (!FillStepLists(*this, STEP_N985, s))
        return;
    // 5. The committed divisions.
    const CPt2i P = s.pTarget->GetPosition();
    const int32_t nSituation = m_nSituationCode;
    int nIndex = 0;
    for (CDivision* pDivision : s.aLists[STEP_COMMITTED])
    {
        if (nSituation == 4)
        {
            // Slots 1, 4, then 8; this situation never counts as engaged.
            TakeSlotFormation(*this, pDivision, CENTRE_SLOTS_N985[nIndex < 2 ? nIndex : 2]);
            StrikeOrClose(*this, pDivision, s, P, STRIKE_BELOW_N985_CENTRE, false);
        }
        else if (nSituation == 1024 || nSituation == 2048)
        {
            StrikeOrClose(*this, pDivision, s, P, STRIKE_UP_TO_GENERAL + 1);
        }
        else
        {
            for (const SFlankRule& f : FLANK_N985)
            {
                if (f.nSituation != nSituation)
                    continue;
                const CPt2i pos = pDivision->GetPosition();
                if ((f.bBelow ? pos.y < f.nY : pos.y > f.nY) && pos.x > P.x + 150)
                {
                    OrderDivision(pDivision, 128, CPt2i(P.x, f.nToY), ROLE_TASK, -2, false, 100, 50);
                }
                else
                {
                    OrderDivisionToDivision(pDivision, s.pTarget, pDivision->IsFresh() ? 1 : 2);
                    s.bEngaged = true;
                }
            }
        }
        ++nIndex;
    }
    // 6. The other groups to their slots, pulled back.
    for (const SListOrder& o : LIST_ORDER_N985)
        if (o.nSituation == nSituation)
            MoveGroups(*this, s, o.aeLists, MOVES_N985);
}

void CArmy::SpecialPlanStepN988()
{
    SStepLists s;
    if (!FillStepLists(*this, STEP_N988, s))
        return;
    const CPt2i P = s.pTarget->GetPosition();
    const int32_t nSituation = m_nSituationCode;
    CDivList& committed = s.aLists[STEP_COMMITTED];
    if (nSituation == 1024 || nSituation == 2048)
    {
        // 6. The general attacks: every committed division strikes or closes, then the groups move.
        for (CDivision* pDivision : committed)
            StrikeOrClose(*this, pDivision, s, P, STRIKE_UP_TO_GENERAL + 1);
        MoveGroups(*this, s, {STEP_ROWS45, STEP_ROWS01, STEP_CENTRE}, MOVES_N988_GENERAL);
        return;
    }
    // 5. Five attack places round the target, each to the committed division nearest its slot.
    const bool bFacing270 = m_Facing.IsNear(COrientation::FromDegrees(270.0f));
    CPt2i lastPlace = P;
    for (const SAttackPlace& place : ATTACK_PLACES_N988)
    {
        int nY = place.nAltSituation == nSituation ? place.nAltY : place.nY;
        if (place.bMirrorAt270 && bFacing270)
            nY = -nY;
        lastPlace = P + CPt2i(place.nX, nY);
        CDivision* pDivision = committed.FindNearest(GetPlanSlotTarget(place.nSlot, 0, 0), true, true, 10000);
        if (pDivision == nullptr)
            continue;
        TakeSlotFormation(*this, pDivision, place.nSlot);
        StrikeOrClose(*this, pDivision, s, lastPlace, STRIKE_BELOW_N988_BAND);
        committed.Remove(pDivision);
    }
    // A sixth committed division takes the last place's rule; any further one nothing.
    if (CDivision* pDivision = committed.GetHead(true))
        StrikeOrClose(*this, pDivision, s, lastPlace, STRIKE_BELOW_N988_BAND);
    MoveGroups(*this, s, {STEP_ROWS45, STEP_ROWS01, STEP_COMMITTED}, MOVES_N988_BAND);
}
