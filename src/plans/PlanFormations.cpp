#include "plans/PlanFormations.h"

#include "army/ArmyFormation.h"

#include <string>

namespace
{
// The column of each slot (-1 left, 0 centre, 1 right) and its rank (0 front .. 2 back, 3 the rear row
// of the general and the supports).
constexpr int SLOT_COLUMN[ARMY_FORMATION_SLOTS] = {0, 0, -1, 1, 0, -1, 1, -1, 0, -1, 1, 1};
constexpr int SLOT_RANK[ARMY_FORMATION_SLOTS] = {3, 0, 0, 0, 1, 1, 1, 3, 2, 2, 2, 3};
constexpr int REAR_GAP = 400;

CArmyFormation* MakePlanFormation(int32_t nType)
{
    auto* p = new CArmyFormation(nType);
    p->SetName(("Plan " + std::to_string(nType)).c_str());
    // Every situation's category, as the plans choose by the situation themselves.
    p->SetCategoryMask(0x600FF000u);
    const int nColumnSpacing = 2100 + 50 * (nType % 5);
    const int nRankSpacing = 450 + 50 * (nType % 4);
    // The wings' stagger: forward, level or back by the type.
    const int nWingShift = ((nType % 3) - 1) * 200;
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
            list.Add(MakePlanFormation(nType));
}
