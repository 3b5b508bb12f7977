#include "army/ArmyList.h"

#include "army/Army.h"

void CArmyList::Clear(bool bDelete)
{
    if (bDelete)
        for (CArmy* pArmy : m_List)
            delete pArmy;
    m_List.clear();
}
