/*
 * Builds a two-army battle in memory and tests its divisions for broken rules. The persons are
 * read first, because the set-up takes its commanders from that list in order. The set-up works in
 * two passes: it creates and places the divisions of both armies, and only then gives out the
 * marching orders. The check changes nothing in the field and stops at the first rule it finds
 * broken.
 */
#include "battle/DivisionScenario.h"

#include "army/Army.h"
#include "base/MyFile.h"
#include "battle/BattleServices.h"
#include "battle/FormationSet.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Person.h"
#include "people/PersonList.h"

namespace
{
// The commanders' unit types: every kind, 3 (no battalion type of its own) included.
constexpr int KINDS = 7;
constexpr int DIVISION_SPACING = 1150;
constexpr int FIRST_X = 900;
constexpr int ARMY_Y[2] = {2200, 6760};
// Persons used: one per division and army, and the late division's commander.
constexpr int PERSONS_NEEDED = 2 * KINDS + 1;

// Kind 0 gets 24 soldiers and each further kind 6 more, up to 54 for kind 5; kind 6 stands apart
// with 4.
int SoldiersOfKind(int nKind)
{
    return nKind == 6 ? 4 : 24 + 6 * nKind;
}
} // namespace

bool BATTLE_ReadDivisionScenarioPersons(CPersonList& persons, std::string& strError)
{
    CMyFile file;
    const char* pszPath = BATTLE_GetDefaultFilePath(BATTLE_FILEID_DEFAULT_PERSON_LIST);
    // Read runs only once the file has opened, and either failure gives the same message.
    if (!BATTLE_GetServices().OpenFileById(file, BATTLE_FILEID_DEFAULT_PERSON_LIST, "rb") ||
        !persons.Read(file))
    {
        strError = std::string("the default person list (") + pszPath + ") is missing or damaged";
        return false;
    }
    if (persons.GetCount() < PERSONS_NEEDED)
    {
        // The persons already read stay in the list on this failure, so the caller still has them
        // to delete.
        strError = std::string("the default person list (") + pszPath + ") holds fewer than " +
                   std::to_string(PERSONS_NEEDED) + " persons";
        return false;
    }
    return true;
}

void BATTLE_SetUpDivisionScenario(CBattlefield& field, CFormationSet& set, CPersonList& persons)
{
    std::vector<CPerson*> commanders;
    for (CPerson* pPerson : persons)
        if (pPerson != nullptr)
            commanders.push_back(pPerson);
    // Runs on across both armies, so no commander leads two divisions: of 15, army 0 takes the
    // first eight and army 1 the other seven.
    size_t nNext = 0;
    CArmy* apArmies[2] = {};
    for (int nArmy = 0; nArmy < 2; ++nArmy)
    {
        auto* pArmy = new CArmy(nArmy, &field);
        pArmy->SetCivilization(2);
        apArmies[nArmy] = pArmy;
        const COrientation facing(4, nArmy == 0 ? 2 : 0);
        const int nDivisions = nArmy == 0 ? KINDS + 1 : KINDS;
        for (int d = 0; d < nDivisions && nNext < commanders.size(); ++d)
        {
            // Only army 0 reaches d = 7. As there is no kind 7, that division reuses kind 1, and
            // it starts behind the middle of its line, at x = 900 + 3 * 1150 = 4350 and y = 2200 -
            // 1200 = 1000.
            const bool bLate = d == KINDS;
            CPerson* pCommander = commanders[nNext++];
            const int nKind = bLate ? 1 : d;
            pCommander->SetUnitType(nKind);
            pCommander->StoreSoldierCount(SoldiersOfKind(nKind));
            CDivCreateInfo info;
            info.pArmy = pArmy;
            info.pCommander = pCommander;
            info.pFormation = set.GetDivFormations().FindById(1);
            info.facing = facing;
            info.position = bLate ? CPt2i(FIRST_X + 3 * DIVISION_SPACING, ARMY_Y[nArmy] - 1200)
                                  : CPt2i(FIRST_X + d * DIVISION_SPACING, ARMY_Y[nArmy]);
            auto* pDivision =
                new CDivision(bLate ? DIVISION_SCENARIO_LATE_NUMBER : d, &field, &set, info, nullptr);
            if (bLate)
                pDivision->SetArrivalFrame(DIVISION_SCENARIO_LATE_FRAME);
            pArmy->GetDivisions().Add(pDivision);
        }
        field.AddArmy(pArmy);
    }
    for (CArmy* pArmy : apArmies)
    {
        // Forward is towards the other army's line: from y = 2200 an even division of army 0 is
        // sent to 3700, from 6760 one of army 1 to 5260. The late division's number, 17, puts it
        // among the odd ones.
        const int nForward = pArmy->GetArmyId() == 0 ? 1 : -1;
        for (CDivision* pDivision : pArmy->GetDivisions())
        {
            const CPt2i pos = pDivision->GetPosition();
            const COrientation facing = pDivision->GetFacing();
            if (pDivision->GetNumber() % 2 == 0)
                pDivision->TakeOrder(
                    new COrder(DIV_ORDER_ADVANCE, CPt2i(pos.x, pos.y + nForward * 1500), 1, facing), false);
            else
                pDivision->TakeOrder(new COrder(DIV_ORDER_ADVANCE, CPt2i(pos.x, pos.y - nForward * 1000), 1,
                                                facing + COrientation(4, 2)),
                                     false);
        }
    }
}

std::string BATTLE_CheckDivisionInvariants(const CBattlefield& field)
{
    const int32_t nFrame = field.GetContext().nBattleFrame;
    for (const CArmy* pArmy : field.GetArmies())
        for (const CDivision* pDivision : pArmy->GetDivisions())
        {
            if (pDivision == nullptr)
                continue;
            bool bInBattle = false;
            for (const CBattalion* pBattalion : pDivision->GetBattalions())
            {
                if (pBattalion->GetDivision() != pDivision)
                    return "a division's battalions are its own";
                bInBattle = bInBattle || !pBattalion->IsOutOfBattle();
            }
            // A division without battalions leaves bInBattle false, so it passes only when it is
            // bare or out of battle.
            if (!pDivision->IsBare() && !pDivision->IsOutOfBattle() && !bInBattle)
                return "every division is in or out of battle";
            const int nArrival = pDivision->GetArrivalFrame();
            // An arrival frame of 100 still passes at frame 111 (100 > 99) and fails from frame
            // 112 on, unless it has become -1 or -2 by then.
            if (nArrival != -1 && nArrival != -2 && nArrival <= nFrame - 12)
                return "arrival frames lie in the future or are -1";
        }
    return {};
}
