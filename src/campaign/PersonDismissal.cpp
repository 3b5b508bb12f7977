/*
 * Undoes the player's ruler's marriage before a dismissal is handed to the owner of the person's
 * base city, and marks a ruler's request for a spouse.
 */
#include "campaign/PersonDismissal.h"

#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "people/Nation.h"
#include "people/Person.h"

int32_t CAMPAIGN_DismissPerson(CPerson*& pPerson, CPerson* pPlayerRuler)
{
    if (!pPerson || !pPerson->IsEligibleForPost())
        return -1;
    // Both refusals return before the first write.
    CCastle* pBase = pPerson->GetBaseCity();
    CNation* pOwner = pBase ? pBase->GetOwnerNation() : nullptr;
    if (!pOwner)
    {
        WLIB_Log(75, "CAMPAIGN_DismissPerson: person %d has no base city with an owner\n", pPerson->GetId());
        return -1;
    }
    // This must precede FirePerson, which may null the pointer. The person's own spouse id is
    // cleared just when it names the ruler too.
    if (pPlayerRuler && pPlayerRuler != pPerson && pPlayerRuler->m_nSpouseId == pPerson->GetId())
    {
        pPlayerRuler->SetSpouseId(-1);
        pPlayerRuler->m_bSpouseRequest = 0;
        if (pPerson->m_nSpouseId == pPlayerRuler->GetId())
            pPerson->SetSpouseId(-1);
    }
    return pOwner->FirePerson(pPerson);
}

void CAMPAIGN_RequestSpouse(CPerson& ruler)
{
    if (ruler.GetJob() != PERSON_JOB_RULER || ruler.m_nSpouseId != -1 || ruler.m_bSpouseRequest)
        return;
    ruler.m_bSpouseRequest = 1;
}
