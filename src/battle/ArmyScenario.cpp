#include "battle/ArmyScenario.h"

#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "base/wlib_math.h"
#include "battle/FormationSet.h"
#include "battle/Order.h"
#include "command/Division.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "plans/PlanFormations.h"

#include <algorithm>

namespace
{
constexpr int UNIT_TYPES[5] = {1, 0, 4, 2, 5};
constexpr int SOLDIERS = 80;
constexpr int LEADERSHIP = 50;
constexpr int CIVILIZATION = 2;
constexpr int FIRST_PERSON_ID = 7000;
constexpr int RANK_DEPTH = 700;
// The front ranks of the two sides stand this far from the field's middle line.
constexpr int FRONT_GAP = 900;
// Armies in an army formation stand this far in from their edges, farther when a slot of the formation
// would then lie less than FORMATION_EDGE_MARGIN inside the field (a deep rear row).
constexpr int FORMATION_EDGE_GAP = 1500;
constexpr int FORMATION_EDGE_MARGIN = 300;

// The start x of an army in the formation, facing east (army 0, from the west edge) or west: the edge
// gap, or more so that every slot keeps the margin.
int FormationStartX(const CArmyFormation& formation, const COrientation& facing, bool bWest, int W)
{
    int nDepth = 0;
    for (int n = 0; n < ARMY_FORMATION_SLOTS; ++n)
    {
        const int dx = formation.GetSlotPosition(n, facing, 1.0f).x;
        nDepth = std::max(nDepth, bWest ? -dx : dx);
    }
    const int nGap = std::max(FORMATION_EDGE_GAP, nDepth + FORMATION_EDGE_MARGIN);
    return bWest ? nGap : W - nGap;
}

// Where army nArmy's divisions stand: its x range and whether it is on the north side.
void ArmyBlock(const SArmyScenarioShape& shape, int nArmy, int W, int& x0, int& x1, bool& bNorth)
{
    if (shape.nArmies == 4)
    {
        bNorth = nArmy < 2;
        x0 = nArmy % 2 == 0 ? 300 : W / 2 + 150;
        x1 = nArmy % 2 == 0 ? W / 2 - 150 : W - 300;
        return;
    }
    bNorth = nArmy == 0;
    x0 = 300;
    x1 = W - 300;
}
} // namespace

bool BATTLE_GetArmyScenarioShape(const std::string& strName, SArmyScenarioShape& shape)
{
    if (strName == "duel")
        shape = {2, 1, 1, 1};
    else if (strName == "lines")
        shape = {2, 12, 2};
    else if (strName == "four-armies")
        shape = {4, 12, 3};
    else if (strName.compare(0, 6, "plans:") == 0 && strName.size() > 6 && strName.size() <= 10 &&
             strName.find_first_not_of("0123456789", strName[6] == '-' ? 7 : 6) == std::string::npos &&
             strName.size() > (strName[6] == '-' ? 7u : 6u))
    {
        // A type with a plan: 1..15, 17, 18, 133, 134 or a special formation (91, 102, 103, -999..-984
        // without -990).
        const int32_t nType = std::stoi(strName.substr(6));
        if (!CArmy::HasFormationPlan(nType))
            return false;
        shape = {2, 12, 1, 0, nType};
    }
    else
        return false;
    return true;
}

std::vector<std::string> BATTLE_GetMixedPlanScenarios()
{
    std::vector<std::string> names;
    // The types whose army formation the runner's set holds (PLAN_AddArmyFormations).
    CArmyFormationList set;
    PLAN_AddArmyFormations(set);
    for (const int32_t nType : CArmy::GetPlannedFormationTypes())
        if (set.FindByID(nType) != nullptr)
            names.push_back("plans:" + std::to_string(nType));
    set.Clear(true);
    return names;
}

void BATTLE_SetUpArmyScenario(CBattlefield& field, CFormationSet& set, CPersonList& persons,
                              const SArmyScenarioShape& shape)
{
    const int W = field.GetWidth();
    const int H = field.GetHeight();
    int nPerson = 0;
    for (int nArmy = 0; nArmy < shape.nArmies; ++nArmy)
    {
        auto* pArmy = new CArmy(nArmy, &field);
        pArmy->SetCivilization(CIVILIZATION);
        for (int j = 0; j < 4; ++j)
        {
            const bool bSameSide = shape.nArmies == 4 ? (j < 2) == (nArmy < 2) : j == nArmy;
            pArmy->SetRelation(j, bSameSide ? CArmy::RELATION_ALLIED : CArmy::RELATION_ENEMY);
        }
        int x0 = 0, x1 = 0;
        bool bNorth = true;
        ArmyBlock(shape, nArmy, W, x0, x1, bNorth);
        CArmyFormation* pFormation =
            shape.nArmyFormationId != SArmyScenarioShape::NO_FORMATION
                ? set.GetArmyFormations().FindByID(shape.nArmyFormationId)
                : nullptr;
        // Two armies stand on their formation's slots, west against east. Four armies in a formation
        // keep the blocks of the four-armies battle (two formations side by side do not fit the field's
        // height): the army holds the formation, and its plan orders the divisions to their slots.
        const bool bOnSlots = pFormation != nullptr && shape.nArmies != 4;
        const COrientation facing = bOnSlots ? COrientation(4, nArmy == 0 ? 1 : 3)
                                             : COrientation(4, bNorth ? 2 : 0);
        pArmy->SetFacing(facing);
        pArmy->InitSectors();
        const int nPerRank = (shape.nDivisions + shape.nRanks - 1) / shape.nRanks;
        const int nFrontY = bNorth ? H / 2 - FRONT_GAP : H / 2 + FRONT_GAP;
        const int nBack = bNorth ? -RANK_DEPTH : RANK_DEPTH;
        pArmy->SetStartPosition(CPt2i((x0 + x1) / 2, nFrontY));
        if (pFormation != nullptr)
        {
            if (bOnSlots)
                pArmy->SetStartPosition(CPt2i(FormationStartX(*pFormation, facing, nArmy == 0, W), H / 2));
            pArmy->SetArmyFormations(&set.GetArmyFormations());
            pArmy->SetArmyFormation(pFormation);
        }
        for (int d = 0; d < shape.nDivisions; ++d)
        {
            auto* pCommander = new CPerson(true);
            pCommander->m_nId = FIRST_PERSON_ID + nPerson++;
            pCommander->SetUnitType(UNIT_TYPES[d % 5]);
            pCommander->StoreSoldierCount(SOLDIERS);
            pCommander->SetLeadership(static_cast<int8_t>(LEADERSHIP));
            pCommander->m_nCivilization = CIVILIZATION;
            persons.AddTail(pCommander);
            const int nRank = d / nPerRank;
            const int nColumn = d % nPerRank;
            const int nSpacing = (x1 - x0) / nPerRank;
            CDivCreateInfo info;
            info.pArmy = pArmy;
            info.pCommander = pCommander;
            info.pFormation = set.GetDivFormations().FindById(1);
            info.facing = facing;
            info.position = CPt2i(x0 + nSpacing / 2 + nColumn * nSpacing, nFrontY + nRank * nBack);
            const int nNumber = shape.nFirstNumber + d;
            if (bOnSlots)
            {
                info.facing = pFormation->GetSlotOrientation(nNumber, facing);
                info.position = pArmy->GetStartPosition() + pFormation->GetSlotPosition(nNumber, facing, 1.0f);
                info.pFormation = set.GetDivFormations().FindById(pFormation->GetSlotDivFormationId(nNumber));
            }
            auto* pDivision = new CDivision(nNumber, &field, &set, info, nullptr);
            // As the army's own set-up does: the division keeps its formation's id to fall back on.
            if (info.pFormation != nullptr)
                pDivision->SetFormationId(info.pFormation->GetId());
            pArmy->GetDivisions().Add(pDivision);
            if (nNumber == 0)
                pArmy->SetGeneral(pCommander);
        }
        field.AddArmy(pArmy);
    }
    for (CArmy* pArmy : field.GetArmies())
    {
        int nStrength = 0;
        for (CDivision* pDivision : pArmy->GetDivisions())
        {
            pDivision->StoreInitialStrength();
            nStrength += pDivision->GetInitialStrength();
        }
        pArmy->SetInitialStrength(nStrength);
    }
    // Last, each army's two flags behind its general.
    for (CArmy* pArmy : field.GetArmies())
        for (int i = 0; i < 2; ++i)
            pArmy->CreateFlag(500 + pArmy->GetArmyId(), i, PT2I_NONE);
}
