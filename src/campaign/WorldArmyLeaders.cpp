// CWorldArmy: generals joining an army and the choice of its leader. Whenever the army has generals,
// the leader is one of them and stands first in the list.
#include "campaign/WorldArmy.h"

#include "people/Person.h"
#include "people/PersonList.h"

void CWorldArmy::AddGeneral(CPerson* pPerson, bool bAsLeader, bool bByRank)
{
    if (!pPerson)
        return;
    pPerson->m_nWorldArmyId = m_nId;
    if (bAsLeader)
    {
        m_nLeaderId = pPerson->GetId();
        m_Generals.AddHead(pPerson);
        for (CPerson* p : m_Generals)
            if (p)
                p->m_nSuperiorId = m_nLeaderId;
        return;
    }
    CPerson* pLeader = m_nLeaderId != -1 ? m_Generals.FindById(m_nLeaderId) : nullptr;
    if (bByRank)
        m_Generals.InsertSortedByJobRank(pPerson);
    else
        m_Generals.AddTail(pPerson);
    if (pLeader)
        pPerson->m_nSuperiorId = pLeader->GetId();
    else
    {
        pPerson->m_nSuperiorId = -1;
        m_nLeaderId = pPerson->GetId();
        pLeader = pPerson;
    }
    if (m_Generals.GetAt(1) != pLeader)
    {
        m_Generals.Remove(pLeader, false);
        m_Generals.AddHead(pLeader);
    }
}

void CWorldArmy::SetLeader(int32_t nPersonId)
{
    if (nPersonId != -1)
    {
        m_nLeaderId = nPersonId;
        for (CPerson* p : m_Generals)
            if (p)
                p->m_nSuperiorId = nPersonId;
        // UpdateLeaderSuperior(-1) comes with the leader's superior rules.
        return;
    }
    if (m_Generals.GetCount() == 0)
    {
        m_nLeaderId = -1;
        return;
    }
    m_Generals.SortByJobRank();
    CPerson* pFirst = m_Generals.GetAt(1);
    if (pFirst && pFirst->GetJobRank() < pFirst->GetJobRank(PERSON_JOB_GOVERNOR))
    {
        m_Generals.SortByLeadership();
        pFirst = m_Generals.GetAt(1);
    }
    m_nLeaderId = pFirst ? pFirst->GetId() : -1;
    for (CPerson* p : m_Generals)
        if (p)
            p->m_nSuperiorId = m_nLeaderId;
}
