#include "battle/WalkScenario.h"

#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <algorithm>

namespace
{
constexpr int WALK_COLUMNS = 5;
constexpr int WALK_MAX_FIGURES = 400;
// The scattered start: rows of five, 31 apart across and 27 apart down, 300 below the slots; every
// other row shifted by 13.
constexpr int START_DX = 31;
constexpr int START_DY = 27;
constexpr int START_BELOW = 300;
} // namespace

CPt2i BATTLE_GetWalkSlot(int nIndex, int nFigures)
{
    const int nRows = (nFigures + WALK_COLUMNS - 1) / WALK_COLUMNS;
    const int nColumn = nIndex % WALK_COLUMNS;
    const int nRow = nIndex / WALK_COLUMNS;
    // Twice the offsets so that half-spacings stay integers.
    const int nX2 = (2 * nColumn - (WALK_COLUMNS - 1)) * WALK_SLOT_SPACING;
    const int nY2 = (2 * nRow - (nRows - 1)) * WALK_SLOT_SPACING;
    return CPt2i(WALK_SLOT_CENTER_X + nX2 / 2, WALK_SLOT_CENTER_Y + nY2 / 2);
}

CArmy* BATTLE_SetUpWalkScenario(CBattlefield& field, int nFigures)
{
    nFigures = std::clamp(nFigures, 1, WALK_MAX_FIGURES);
    CArmy* pArmy = new CArmy(0, &field);
    pArmy->SetCivilization(1);
    CDivision* pDivision = pArmy->CreateDivision(0);
    CBattalion* pBattalion = pDivision->CreateBattalion();
    for (int i = 0; i < nFigures; ++i)
    {
        const int nRow = i / WALK_COLUMNS;
        const int nColumn = i % WALK_COLUMNS;
        const CPt2i start(WALK_SLOT_CENTER_X + (nColumn - WALK_COLUMNS / 2) * START_DX + (nRow % 2) * 13,
                          WALK_SLOT_CENTER_Y + START_BELOW + nRow * START_DY);
        // The leader of battalion 0 of division 0 is the army general.
        pBattalion->CreateUnit(&field, start, COrientation(),
                               i == 0 ? UNITKIND_ARMY_GENERAL : UNITKIND_HEAVY_INFANTRY);
    }
    field.AddArmy(pArmy);
    // The slots go in reverse order: the last figure takes the first slot.
    int i = 0;
    for (CUnit* pUnit : pBattalion->GetUnits())
    {
        pUnit->StartAction(0, BATTLE_GetWalkSlot(nFigures - 1 - i, nFigures), COrientation());
        pUnit->SetThinkNow(true);
        ++i;
    }
    return pArmy;
}

std::string BATTLE_CheckFigureInvariants(const CBattlefield& field)
{
    for (const CUnit* pUnit : field.GetUnits())
    {
        if (!pUnit->IsActive())
            continue;
        if (pUnit->GetAction().IsMoving() && pUnit->GetCurrentSpeed() < 1.0)
            return "figure speed below 1 while moving";
        const float fFacing = pUnit->GetFacing().GetDegrees();
        if (!(fFacing >= 0.0f && fFacing < 360.0f))
            return "figure facing outside [0, 360)";
        if (field.IsRectBlockedOnPathMap(pUnit->GetFootprint() + pUnit->GetPosition()))
            return "figure on an obstacle";
    }
    return std::string();
}
