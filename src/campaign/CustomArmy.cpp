/*
 * Builds a random army person by person, paying for the soldiers out of one shrinking budget.
 * CUSTOM_GenerateArmy creates a general, draws unit types until IsCustomArmyUnitType accepts one,
 * lets CUSTOM_FitDivision size the division to the money left and then puts the general into the
 * list. The next round reads the list's count and highest id, so the insertion must come before
 * it.
 */
#include "campaign/CustomArmy.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CastleRules.h"
#include "people/Person.h"
#include "people/PersonList.h"

namespace
{
constexpr int LAST_DRAWN_UNIT_TYPE = 8;

// The unit types an army may be drawn: none of 3, 5, 7 or 8, and recruitable by the civilisation (a
// custom army has no harbour).
bool IsCustomArmyUnitType(int nType, int nCivilization)
{
    return nType != 3 && nType != 5 && nType != 7 && nType != 8 && CASTLE_CanRecruitUnitType(nType, nCivilization, false);
}
} // namespace

int CUSTOM_FitDivision(int nDivisionSize, int nUnitCost, int nBudget, int* pCost)
{
    int nSoldiers = nDivisionSize;
    int64_t nPaid = static_cast<int64_t>(nDivisionSize) * nUnitCost;
    // A size of 100 at cost 3 with a budget of 250 starts at 300 and drops 17 soldiers, leaving 83
    // for 249.
    while (nPaid > nBudget && nSoldiers > 0)
    {
        nPaid -= nUnitCost;
        --nSoldiers;
    }
    if (nSoldiers < 1)
    {
        nSoldiers = 1;
        // The free soldier costs nothing, so a small remaining budget is not used up, and the
        // caller goes on adding one-soldier generals until the list is full.
        nPaid = 0;
    }
    if (pCost)
        *pCost = static_cast<int>(nPaid);
    return nSoldiers;
}

int CUSTOM_GenerateArmy(CPersonList& army, int nCivilization, int nSlot, int nBudget, int nMaxPersons,
                        const char* pszDataFolder, int32_t* pLeader)
{
    if (pLeader)
        *pLeader = -1;
    // Only civilisations 1..8 recruit any of the drawn types.
    if (nCivilization < 1 || nCivilization > 8)
    {
        WLIB_Log(100, "CUSTOM_GenerateArmy - no army of civilisation %d\n", nCivilization);
        return nBudget;
    }
    int32_t nLeader = -1;
    while (army.GetCount() < nMaxPersons)
    {
        auto* pPerson = new CPerson();
        const int32_t nId = army.GetCount() == 0 ? CUSTOM_ARMY_ID_STEP * nSlot : army.GetMaxId() + 1;
        pPerson->GenerateRandom(nId, pszDataFolder, nullptr, nullptr, nCivilization, false, nullptr, -1, -1, nullptr);
        pPerson->SetJob(PERSON_JOB_OFFICER);
        pPerson->m_nSuperiorId = nLeader;
        if (army.GetCount() == 0)
        {
            nLeader = pPerson->GetId();
            if (pLeader)
                *pLeader = nLeader;
        }
        int nType = -1;
        for (int nDraw = 0; nDraw < CUSTOM_ARMY_TYPE_DRAWS && nType < 0; ++nDraw)
        {
            const int nDrawn = WLIB_RandomInt(0, LAST_DRAWN_UNIT_TYPE, 0, __FILE__, __LINE__);
            if (IsCustomArmyUnitType(nDrawn, nCivilization))
                nType = nDrawn;
        }
        if (nType < 0)
        {
            WLIB_Log(100, "CUSTOM_GenerateArmy - civilisation %d drew no recruitable unit type in %d draws\n",
                     nCivilization, CUSTOM_ARMY_TYPE_DRAWS);
            if (army.GetCount() == 0 && pLeader)
                *pLeader = -1;
            // This general was not inserted yet, so the list does not hold him and he must be
            // deleted here.
            delete pPerson;
            break;
        }
        int nCost = 0;
        const int nSoldiers = CUSTOM_FitDivision(CASTLE_GetDivisionSize(nType),
                                                 CASTLE_GetUnitSupplyCost(nType, nCivilization), nBudget, &nCost);
        pPerson->SetUnitType(nType);
        pPerson->SetSoldierCount(nSoldiers);
        nBudget -= nCost;
        army.InsertSortedById(pPerson);
        if (nBudget <= 0)
            break;
    }
    return nBudget;
}
