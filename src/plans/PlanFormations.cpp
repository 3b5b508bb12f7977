#include "plans/PlanFormations.h"

#include "army/Army.h"
#include "army/ArmyFormation.h"

#include <cstdlib>
#include <string>

namespace
{
// The column of each slot (-1 left, 0 centre, 1 right) and its rank (0 front .. 2 back, 3 the rear row
// of the general and the supports).
constexpr int SLOT_COLUMN[ARMY_FORMATION_SLOTS] = {0, 0, -1, 1, 0, -1, 1, -1, 0, -1, 1, 1};
constexpr int SLOT_RANK[ARMY_FORMATION_SLOTS] = {3, 0, 0, 0, 1, 1, 1, 3, 2, 2, 2, 3};
constexpr int REAR_GAP = 400;

CArmyFormation* MakePlanFormation(int32_t nId, const std::string& strName)
{
    auto* p = new CArmyFormation(nId);
    p->SetName(strName.c_str());
    // Every situation's category, as the plans choose by the situation themselves.
    p->SetCategoryMask(0x600FF000u);
    // The layout varies with the id (the special types' ids are negative: their magnitude).
    const int nKey = std::abs(nId);
    const int nColumnSpacing = 2100 + 50 * (nKey % 5);
    const int nRankSpacing = 450 + 50 * (nKey % 4);
    // The wings' stagger: forward, level or back by the type.
    const int nWingShift = ((nKey % 3) - 1) * 200;
    for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
    {
        const int nColumn = SLOT_COLUMN[i];
        const int nRank = SLOT_RANK[i];
        const int nShift = nRank < 3 && nColumn != 0 ? nWingShift : 0;
        // In the frame of an army facing 0 degrees: -y forward, +x to the right; the rear row 400 further
        // back than the ranks' spacing.
        const int nY = nRank < 3 ? (nRank - 1) * nRankSpacing - nShift : 2 * nRankSpacing + REAR_GAP;
        p->SetSlotOffset(i, CPt2i(nColumn * nColumnSpacing, nY));
        p->SetSlotDivFormationId(i, 1);
    }
    return p;
}
} // namespace

void PLAN_AddArmyFormations(CArmyFormationList& list)
{
    for (int32_t nType : PLAN_FORMATION_TYPES)
        if (list.FindByID(nType) == nullptr)
            list.Add(MakePlanFormation(nType, "Plan " + std::to_string(nType)));
    for (int32_t nType : PLAN_SPECIAL_FORMATION_TYPES)
        if (list.FindByID(nType) == nullptr)
            list.Add(MakePlanFormation(nType, "Special " + std::to_string(nType)));
    for (const SPlanPhaseFormation& phase : PLAN_PHASE_FORMATIONS)
        if (list.FindByID(phase.nId) == nullptr)
        {
            CArmyFormation* p = MakePlanFormation(phase.nId, (phase.nBase == 103 ? "Special 103" : "Plan " + std::to_string(phase.nBase)) +
                                                                 " phase " + std::to_string(phase.nPhase) + " (" +
                                                                 std::to_string(phase.nId) + ")");
            p->SetBaseId(phase.nBase);
            p->SetCategoryMask(phase.nCategory);
            p->SetPhase(phase.nPhase);
            list.Add(p);
        }
}

std::set<int32_t> PLAN_GetDrawnPlannedTypes(const CArmyFormationList& list)
{
    std::set<int32_t> types;
    for (const CArmyFormation* p : list)
        if (p != nullptr && p->GetBaseId() == -1 && (p->GetSecondCategoryMask() & 0x1FB) != 0 &&
            p->GetId() != ARMY_FORMATION_OPENING_A && p->GetId() != ARMY_FORMATION_OPENING_B &&
            CArmy::HasFormationPlan(p->GetId()))
            types.insert(p->GetId());
    return types;
}
