/*
 * Empties the army list, deleting the armies only on request, and finds one by a scan that skips
 * null entries.
 */
#include "army/ArmyList.h"

#include "army/Army.h"

void CArmyList::Clear(bool bDelete)
{
    if (bDelete)
        for (CArmy* pArmy : m_List)
            delete pArmy;
    m_List.clear();
}

CArmy* CArmyList::FindByID(int nArmyId) const
{
    for (CArmy* pArmy : m_List)
        if (pArmy != nullptr && pArmy->GetArmyId() == nArmyId)
            return pArmy;
    return nullptr;
}
