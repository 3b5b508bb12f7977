#include "command/BattList.h"

#include "command/Battalion.h"

void CBattList::Clear(bool bDelete)
{
    if (bDelete)
        for (CBattalion* pBattalion : m_List)
            delete pBattalion;
    m_List.clear();
}
