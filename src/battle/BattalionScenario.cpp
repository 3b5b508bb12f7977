#include "battle/BattalionScenario.h"

#include "army/Army.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/FormationSet.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int SCENARIO_TYPES[2][3] = {{0, 1, 2}, {3, 4, 7}};
// Figures per battalion: a full battalion, but the types that start on one point (4 and 7) bring 8, so
// that the placement walk that spreads them stays short.
int FiguresOfType(int nType)
{
    return nType == 4 || nType == 7 ? 8 : 20;
}
constexpr int BATTALION_SPACING = 1400;
constexpr int FIRST_X = 900;
constexpr int ARMY_Y[2] = {2500, 6460};
} // namespace

void BATTLE_MakeScenarioFormations(CFormationSet& set)
{
    set.Clear();
    set.GetBattFormations().Add(new CBattFormation(1));
    set.GetDivFormations().Add(new CDivFormation(1));
    set.GetArmyFormations().Add(new CArmyFormation(1));
}

void BATTLE_SetUpBattalionScenario(CBattlefield& field, CFormationSet& set)
{
    CBattalion* apBattalions[2][6] = {};
    for (int nArmy = 0; nArmy < 2; ++nArmy)
    {
        auto* pArmy = new CArmy(nArmy, &field);
        pArmy->SetCivilization(2);
        // Army 0 in the north facing south, army 1 in the south facing north.
        const COrientation facing(4, nArmy == 0 ? 2 : 0);
        for (int d = 0; d < 2; ++d)
        {
            CDivision* pDivision = pArmy->CreateDivision(d);
            for (int b = 0; b < 3; ++b)
            {
                const int k = d * 3 + b;
                CBattCreateInfo info;
                info.facing = facing;
                info.nFormationId = 1;
                info.nType = SCENARIO_TYPES[d][b];
                info.nUnitCount = FiguresOfType(info.nType);
                info.position = CPt2i(FIRST_X + k * BATTALION_SPACING, ARMY_Y[nArmy]);
                apBattalions[nArmy][k] = pDivision->CreateBattalion(&field, &set, info);
            }
        }
        field.AddArmy(pArmy);
    }
    for (int nArmy = 0; nArmy < 2; ++nArmy)
        for (int k = 0; k < 6; ++k)
        {
            CBattalion* pBattalion = apBattalions[nArmy][k];
            const int nForward = nArmy == 0 ? 1 : -1;
            const CPt2i& pos = pBattalion->GetPosition();
            COrder order = k < 3 ? COrder(BATT_ORDER_MARCH, CPt2i(pos.x, pos.y + nForward * 600), 1,
                                          pBattalion->GetFacing())
                                 : COrder(BATT_ORDER_ATTACK, apBattalions[1 - nArmy][k]->GetPosition(), 1,
                                          pBattalion->GetFacing());
            pBattalion->SetCurrentOrder(order);
            pBattalion->ExecuteOrder(new COrder(&order), true);
        }
}

std::string BATTLE_CheckBattalionInvariants(const CBattlefield& field)
{
    // The field's figures by address, sorted once: whether a battalion's figure is on the field's list
    // is then a binary search instead of a walk over every figure (figures x figures in a large battle).
    const CUnitList& fieldUnits = field.GetUnits();
    std::vector<const CUnit*> onField(fieldUnits.begin(), fieldUnits.end());
    std::sort(onField.begin(), onField.end());
    for (CBattalion* pBattalion : field.GetBattalions())
    {
        int nNotLost = 0;
        const CUnitList& units = pBattalion->GetUnits();
        for (int i = 0; i < units.GetSize(); ++i)
        {
            const CUnit* pUnit = units.GetAt(i);
            if (pUnit->GetBattalion() != pBattalion)
                return "a battalion lists a figure of another battalion";
            for (int j = i + 1; j < units.GetSize(); ++j)
                if (units.GetAt(j) == pUnit)
                    return "a battalion lists a figure twice";
            if (!std::binary_search(onField.begin(), onField.end(), pUnit))
                return "a battalion figure is missing from the field's figures";
            if (!pUnit->IsLost())
                ++nNotLost;
        }
        if (nNotLost != pBattalion->GetLiveUnits())
            return "a battalion's live count differs from its figures not lost";
        if (!units.IsEmpty() && !units.GetAt(0)->IsLeader())
            return "the leader keeps index 0";
        // Slots: the figures not lost hold 0..live-1 in list order, the lost ones the slots after.
        int nLive = 0;
        int nLost = pBattalion->GetLiveUnits();
        for (const CUnit* pUnit : units)
            if (pUnit->GetSlotIndex() != (pUnit->IsLost() ? nLost++ : nLive++))
                return "slot numbers are 0..n-1 without gaps, the live figures first";
        // The results' count on a scratch copy of the streams: the battle's own stream is untouched.
        CRandomStreams scratch = WLIB_GetCurrentRandomStreams();
        scratch.pTrace = nullptr;
        CBattalionResults results;
        {
            CRandomScope scope(scratch);
            pBattalion->CountResults(results);
        }
        if (results.nDead + results.nLost + results.nSurvivors != units.GetSize())
            return "dead + lost + survivors = figures";
    }
    return std::string();
}
