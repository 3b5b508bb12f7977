#include "command/DivList.h"

#include "command/Division.h"

void CDivList::Clear(bool bDelete)
{
    if (bDelete)
        for (CDivision* pDivision : m_List)
            delete pDivision;
    m_List.clear();
}
