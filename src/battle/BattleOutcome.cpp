#include "battle/BattleOutcome.h"

#include "army/Army.h"
#include "army/ArmyList.h"
#include "battle/Battlefield.h"

int BATTLE_SideOf(const CArmy& army)
{
    for (int j = 0; j < 4; ++j)
        if (army.GetRelation(j) == CArmy::RELATION_ALLIED)
            return j;
    return army.GetArmyId();
}

int BATTLE_FindDefeatedSide(const CBattlefield& field)
{
    const CArmyList& armies = field.GetArmies();
    for (const CArmy* pArmy : armies)
    {
        const int nSide = BATTLE_SideOf(*pArmy);
        bool bActive = false;
        for (const CArmy* pOther : armies)
            if (BATTLE_SideOf(*pOther) == nSide && pOther->IsActive())
                bActive = true;
        if (!bActive)
            return nSide;
    }
    return -1;
}
