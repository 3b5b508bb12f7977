// CNation::GetRulerFamily: the ruler's relatives, for the person card's royal-family icon and the
// campaign menu's heirs.
#include "people/Nation.h"

#include "campaign/CampaignData.h"
#include "people/Person.h"
#include "people/PersonList.h"

void CNation::GetRulerFamily(bool bIncludeRuler, int32_t nUnused, CPersonList& list, bool bOtherNations,
                             bool bChildren) const
{
    (void)nUnused;
    CPerson* pRuler = GetRuler();
    // Without a ruler, a campaign or a capital the list stays as it came, so even bIncludeRuler
    // adds nobody.
    if (!pRuler || !m_pCampaign || !GetCapital())
        return;
    // One year serves both the age limit and the sorting below; a relative aged 14 in it needs
    // bChildren, one aged 15 does not.
    const int32_t nYear = pRuler->GetCurrentYear();
    if (bIncludeRuler)
        list.AddTail(pRuler);
    for (CPerson* p : m_pCampaign->GetPersons())
    {
        if (!p || p == pRuler || !pRuler->IsRelatedTo(*p))
            continue;
        if (!bOtherNations && p->GetNationId() != m_nId)
            continue;
        if (!bChildren && p->GetAge(nYear) < 15)
            continue;
        list.InsertSortedByAge(p, nYear);
    }
}
