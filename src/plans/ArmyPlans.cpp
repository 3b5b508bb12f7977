// The plan step of AI mode 2 and what the plans share: which formation types have a plan, the slot
// targets round the formation centre, and the army's reference position and its distances to the
// fronts. Until the plans choose phases and place support divisions, a plan step runs the wrapper of
// the formation's type directly; an army of a type without a plan here goes to AI mode 1.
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

// The per-type wrappers by formation type 0..18 (null: no plan of that type).
constexpr PlanStep PLAN_BY_TYPE[19] = {
    nullptr,                 &CArmy::RunPlanForType1,  &CArmy::RunPlanForType2,  &CArmy::RunPlanForType3,
    &CArmy::RunPlanForType4, &CArmy::RunPlanForType5,  &CArmy::RunPlanForType6,  &CArmy::RunPlanForType7,
    &CArmy::RunPlanForType8, &CArmy::RunPlanForType9,  &CArmy::RunPlanForType10, &CArmy::RunPlanForType11,
    &CArmy::RunPlanForType12, &CArmy::RunPlanForType13, &CArmy::RunPlanForType14, &CArmy::RunPlanForType15,
    nullptr,                 &CArmy::RunPlanForType17, &CArmy::RunPlanForType18,
};

// The special formations' wrappers by their type (the root formation's id).
struct SSpecialPlan
{
    int32_t nType;
    PlanStep pPlan;
};
constexpr SSpecialPlan SPECIAL_PLANS[] = {
    {-999, &CArmy::RunSpecialPlanN999}, {-998, &CArmy::RunSpecialPlanN998}, {-997, &CArmy::RunSpecialPlanN997},
    {-996, &CArmy::RunSpecialPlanN996}, {-995, &CArmy::RunSpecialPlanN995}, {-994, &CArmy::RunSpecialPlanN994},
    {-993, &CArmy::RunSpecialPlanN993}, {-992, &CArmy::RunSpecialPlanN992}, {-991, &CArmy::RunSpecialPlanN991},
    {-989, &CArmy::RunSpecialPlanN989}, {-988, &CArmy::RunSpecialPlanN988}, {-987, &CArmy::RunSpecialPlanN987},
    {-986, &CArmy::RunSpecialPlanN986}, {-985, &CArmy::RunSpecialPlanN985}, {-984, &CArmy::RunSpecialPlan91},
    {91, &CArmy::RunSpecialPlan91},     {102, &CArmy::RunSpecialPlan102},   {103, &CArmy::RunSpecialPlan103},
};

bool IsSpecialType(int32_t nType)
{
    for (const SSpecialPlan& special : SPECIAL_PLANS)
        if (special.nType == nType)
            return true;
    return false;
}

PlanStep FindPlan(int32_t nType)
{
    if (nType == ARMY_FORMATION_OPENING_A || nType == ARMY_FORMATION_OPENING_B)
        return &CArmy::RunPlanForType133;
    for (const SSpecialPlan& special : SPECIAL_PLANS)
        if (special.nType == nType)
            return special.pPlan;
    if (nType >= 0 && nType < static_cast<int32_t>(sizeof(PLAN_BY_TYPE) / sizeof(PLAN_BY_TYPE[0])))
        return PLAN_BY_TYPE[nType];
    return nullptr;
}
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
    // The type the think step refreshed for this step (GetType may draw, so it is asked once).
    const PlanStep pPlan = FindPlan(m_nFormationType);
    if (pPlan == nullptr)
    {
        SwitchToAIMode1();
        return;
    }
    if (IsSpecialType(m_nFormationType))
    {
        const CSpecialPlanScope scope(*this);
        (this->*pPlan)();
        return;
    }
    (this->*pPlan)();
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
        // From its first plan step on (think step 4), a computer army in AI mode 2 plays a type with a
        // plan; until then, or while a player order or a fall-back keeps the AI mode from running, the
        // set-up's AI mode 2 stands.
        if (pArmy->IsHuman() || pArmy->GetAIMode() != 2 || pArmy->GetThinkCounter() < 4 ||
            pArmy->GetPlayerOrderA().GetType() != ORDER_TYPE_NONE || pArmy->HasFallenBack())
            continue;
        if (!CArmy::HasFormationPlan(pArmy->GetFormationType()))
            return "an army in AI mode 2 plays a formation type with a plan";
    }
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
