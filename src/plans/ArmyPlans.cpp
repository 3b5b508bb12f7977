// The plan step of AI mode 2 and what the plans share: the dispatcher (give the plan up, walk a derived
// formation through its phases, or run the wrapper of the formation's type and place the support
// divisions), which formation types have a plan, the slot targets round the formation centre, and the
// army's reference position and its distances to the fronts.
#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "base/wlib_sys.h"
#include "command/Battalion.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "command/Division.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
using PlanStep = void (CArmy::*)();

// The per-type wrappers by formation type 0..26 (null: no plan of that type).
constexpr PlanStep PLAN_BY_TYPE[27] = {
    nullptr,                  &CArmy::RunPlanForType1,  &CArmy::RunPlanForType2,  &CArmy::RunPlanForType3,
    &CArmy::RunPlanForType4,  &CArmy::RunPlanForType5,  &CArmy::RunPlanForType6,  &CArmy::RunPlanForType7,
    &CArmy::RunPlanForType8,  &CArmy::RunPlanForType9,  &CArmy::RunPlanForType10, &CArmy::RunPlanForType11,
    &CArmy::RunPlanForType12, &CArmy::RunPlanForType13, &CArmy::RunPlanForType14, &CArmy::RunPlanForType15,
    &CArmy::RunPlanForType16, &CArmy::RunPlanForType17, &CArmy::RunPlanForType18, &CArmy::RunPlanForType19,
    &CArmy::RunPlanForType20, &CArmy::RunPlanForType21, &CArmy::RunPlanForType22, &CArmy::RunPlanForType23,
    &CArmy::RunPlanForType24, &CArmy::RunPlanForType25, &CArmy::RunPlanForType26,
};

// The special formations' wrappers by their type (the root formation's id); bInPhases: the wrapper also
// serves the type's last phase (every one but 91's).
struct SSpecialPlan
{
    int32_t nType;
    PlanStep pPlan;
    bool bInPhases;
};
constexpr SSpecialPlan SPECIAL_PLANS[] = {
    {-999, &CArmy::RunSpecialPlanN999, true}, {-998, &CArmy::RunSpecialPlanN998, true},
    {-997, &CArmy::RunSpecialPlanN997, true}, {-996, &CArmy::RunSpecialPlanN996, true},
    {-995, &CArmy::RunSpecialPlanN995, true}, {-994, &CArmy::RunSpecialPlanN994, true},
    {-993, &CArmy::RunSpecialPlanN993, true}, {-992, &CArmy::RunSpecialPlanN992, true},
    {-991, &CArmy::RunSpecialPlanN991, true}, {-989, &CArmy::RunSpecialPlanN989, true},
    {-988, &CArmy::RunSpecialPlanN988, true}, {-987, &CArmy::RunSpecialPlanN987, true},
    {-986, &CArmy::RunSpecialPlanN986, true}, {-985, &CArmy::RunSpecialPlanN985, true},
    {-984, &CArmy::RunSpecialPlan91, true},   {91, &CArmy::RunSpecialPlan91, false},
    {102, &CArmy::RunSpecialPlan102, true},   {103, &CArmy::RunSpecialPlan103, true},
};

const SSpecialPlan* FindSpecialPlan(int32_t nType)
{
    for (const SSpecialPlan& special : SPECIAL_PLANS)
        if (special.nType == nType)
            return &special;
    return nullptr;
}

// The wrapper of a type by the main column (bLastPhase false) or the phase column of a derived
// formation's last phase: the opening formations' plan and 91's serve only the main column.
PlanStep FindPlan(int32_t nType, bool bLastPhase = false)
{
    if (nType == ARMY_FORMATION_OPENING_A || nType == ARMY_FORMATION_OPENING_B)
        return bLastPhase ? nullptr : &CArmy::RunPlanForType133;
    if (const SSpecialPlan* pSpecial = FindSpecialPlan(nType))
        return bLastPhase && !pSpecial->bInPhases ? nullptr : pSpecial->pPlan;
    if (nType >= 0 && nType < static_cast<int32_t>(sizeof(PLAN_BY_TYPE) / sizeof(PLAN_BY_TYPE[0])))
        return PLAN_BY_TYPE[nType];
    return nullptr;
}

// Below this many divisions in battle an army gives its plan up; the opening formation 133 holds on
// down to three.
constexpr int GIVE_UP_BELOW = 6;
constexpr int GIVE_UP_BELOW_OPENING_A = 3;
// The readiness test's limit and the advance of a phase step.
constexpr int PHASE_READY_CALLS = 100;
constexpr int PHASE_ADVANCE = 200;
constexpr int LAST_PHASE = 4;
} // namespace

bool CArmy::HasFormationPlan(int32_t nType)
{
    return FindPlan(nType) != nullptr;
}

std::vector<int32_t> CArmy::GetPlannedFormationTypes()
{
    std::vector<int32_t> types;
    for (int32_t nType = 0; nType < static_cast<int32_t>(sizeof(PLAN_BY_TYPE) / sizeof(PLAN_BY_TYPE[0])); ++nType)
        if (PLAN_BY_TYPE[nType] != nullptr)
            types.push_back(nType);
    types.push_back(ARMY_FORMATION_OPENING_A);
    types.push_back(ARMY_FORMATION_OPENING_B);
    for (const SSpecialPlan& special : SPECIAL_PLANS)
        types.push_back(special.nType);
    return types;
}

bool CArmy::AcceptsPlanOrder(const CDivision* pDivision)
{
    if (!m_bInSpecialPlan || pDivision->GetArmy() == this)
        return true;
    ++m_nForeignOrderFaults;
    WLIB_Log(25, "CArmy::AcceptsPlanOrder - army %d: a special plan ordered division %d of army %d (refused)\n",
             m_nArmyId, pDivision->GetNumber(), pDivision->GetArmy() != nullptr ? pDivision->GetArmy()->GetArmyId() : -1);
    return false;
}

void CArmy::NoteCommittedDivisions(const CDivList& committed)
{
    for (const CDivision* pDivision : committed)
    {
        const bool bOwn = pDivision->GetArmy() == this &&
                          std::find(m_Divisions.begin(), m_Divisions.end(), pDivision) != m_Divisions.end();
        if (bOwn && !pDivision->IsOutOfBattle() && pDivision->HasPresentUnits())
            continue;
        ++m_nPlanCommitFaults;
        WLIB_Log(25, "CArmy::NoteCommittedDivisions - army %d committed division %d (%s)\n", m_nArmyId,
                 pDivision->GetNumber(), bOwn ? "not live" : "of another army");
    }
}

void CArmy::RunFormationPlan()
{
    if (m_pArmyFormation == nullptr || m_pArmyFormations == nullptr)
    {
        // A set-up that named a formation its list lacks (and whose fall-back failed): nothing to play.
        WLIB_Log(25, "CArmy::RunFormationPlan - army %d has no current formation: AI mode 1\n", m_nArmyId);
        SwitchToAIMode1();
        return;
    }
    // 1. The give-up test: situation 2, or too few divisions left in the battle.
    const int nFloor = m_nFormationType == ARMY_FORMATION_OPENING_A ? GIVE_UP_BELOW_OPENING_A : GIVE_UP_BELOW;
    if (m_nSituationCode == 2 || m_Divisions.GetCount(true) < nFloor)
    {
        SwitchToAIMode1();
        m_bAdvanceBlocked = true;
        RunAIMode1();
        return;
    }
    // 2. A derived formation walks through its phases while the phase state is 0.
    bool bLastPhase = false;
    if (m_pArmyFormation->GetBaseId() > 0 && m_nPhaseState == 0)
    {
        if (!AreDivisionsReady(PHASE_READY_CALLS))
            return;
        CArmyFormation* pNext = m_pArmyFormations->GetNextPhaseFormation(m_pArmyFormation, m_nFormationCategoryMask);
        if (pNext != nullptr && pNext != m_pArmyFormation)
        {
            ChangeFormation(pNext, true);
            Advance(true, true, PHASE_ADVANCE, CPt2i(0, 0));
            return;
        }
        if (static_cast<int8_t>(m_pArmyFormation->GetPhase()) < LAST_PHASE)
        {
            // The walk ends before its last phase: AI mode 1 from the next think step on.
            SwitchToAIMode1();
            return;
        }
        bLastPhase = true;
    }
    // 3. The plan of the formation's type (GetType may draw, through a formation of base -2), then
    // the support divisions; a type without a plan only places them.
    RunPlanOfType(m_pArmyFormations->GetType(m_pArmyFormation), bLastPhase);
    PlaceSupportDivisions();
}

bool CArmy::RunPlanOfType(int32_t nType, bool bLastPhase)
{
    const PlanStep pPlan = FindPlan(nType, bLastPhase);
    if (pPlan == nullptr)
        return false;
    ++m_PlanRuns[nType];
    if (FindSpecialPlan(nType) != nullptr)
    {
        const CSpecialPlanScope scope(*this);
        (this->*pPlan)();
    }
    else
    {
        (this->*pPlan)();
    }
    return true;
}

CPt2i CArmy::GetPlanSlotTarget(int nSlot, int nLateral, int nForward) const
{
    const CPt2i centre = m_StartPosition + m_AdvanceOffset;
    const CPt2i slot = m_pArmyFormation != nullptr ? m_pArmyFormation->GetSlotPosition(nSlot, m_Facing, 1.0f)
                                                   : CPt2i(0, 0);
    return slot + centre + GetFacingOffset(nLateral, nForward);
}

CPt2i CArmy::GetReferencePosition() const
{
    if (m_bFlagsUp)
        return m_Position;
    const CDivision* pGeneral = m_Divisions.FindByNumber(0, false, false);
    if (pGeneral == nullptr || pGeneral->GetBattalions().IsEmpty())
        return PT2I_NONE;
    const CBattalion* pFirst = pGeneral->GetBattalions().GetAt(0);
    if (pFirst == nullptr || pFirst->GetUnits().IsEmpty())
        return PT2I_NONE;
    return pFirst->GetUnits().GetAt(0)->GetPosition();
}

int CArmy::GetDistanceToEnemyFront() const
{
    const CPt2i reference = GetReferencePosition();
    return std::abs(GetEnemyFrontLine() - (GetQuarter(m_Facing) % 2 == 1 ? reference.x : reference.y));
}

int CArmy::GetDistanceToOwnFront() const
{
    const CPt2i reference = GetReferencePosition();
    return std::abs(GetOwnFrontLine() - (GetQuarter(m_Facing) % 2 == 1 ? reference.x : reference.y));
}

std::string ARMY_CheckPlanInvariants(const CBattlefield& field)
{
    for (const CArmy* pArmy : field.GetArmies())
    {
        // From its first plan step on (think step 4), a computer army in AI mode 2 stands in a formation
        // (the dispatcher hands one without to AI mode 1); until then, or while a player order or a fall-back keeps the AI mode from running, the
        // set-up's AI mode 2 stands.
        if (pArmy->IsHuman() || pArmy->GetAIMode() != 2 || pArmy->GetThinkCounter() < 4 ||
            pArmy->GetPlayerOrderA().GetType() != ORDER_TYPE_NONE || pArmy->HasFallenBack())
            continue;
        if (pArmy->GetArmyFormation() == nullptr)
            return "an army in AI mode 2 stands in a formation";
    }
    // The phase walk's state only counts up from 0.
    for (const CArmy* pArmy : field.GetArmies())
        if (pArmy->GetPhaseState() < 0)
            return "the phase state is never negative";
    // Every division a plan step committed was live and the army's own when it was committed (the plan
    // steps note each commitment; a division may fall later in the same frame).
    for (const CArmy* pArmy : field.GetArmies())
        if (pArmy->GetPlanCommitFaults() != 0)
            return "every committed division is live and its own";
    // No special wrapper (nor a step or executor it runs) ordered a division of another army.
    for (const CArmy* pArmy : field.GetArmies())
        if (pArmy->GetForeignOrderFaults() != 0)
            return "no special wrapper orders a division of another army";
    return "";
}
