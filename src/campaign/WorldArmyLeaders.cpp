// CWorldArmy: generals joining an army and the choice of its leader.
#include "campaign/WorldArmy.h"

#include "people/Person.h"
#include "people/PersonList.h"

void CWorldArmy::AddGeneral(CPerson* pPerson, bool bAsLeader, bool bByRank)
{
    (void)pPerson;
    (void)bAsLeader;
    (void)bByRank;
}

void CWorldArmy::SetLeader(int32_t nPersonId) { (void)nPersonId; }
