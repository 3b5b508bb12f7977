// CCampaignRunner: the invariants of the relations between nations, checked every month.
#include "campaign/CampaignRunner.h"

#include "campaign/CampaignData.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <cstdio>

bool CCampaignRunner::CheckRelationInvariants(CCampaignData& campaign, std::string& strError)
{
    struct SSetOf
    {
        const char* pszName;
        const CIntSet& (*get)(const CNation&);
    };
    static const SSetOf kSets[] = {
        {"war", [](const CNation& n) -> const CIntSet& { return n.GetWars(); }},
        {"military treaty", [](const CNation& n) -> const CIntSet& { return n.GetMilitaryTreaties(); }},
        {"political treaty", [](const CNation& n) -> const CIntSet& { return n.GetPoliticalTreaties(); }},
        {"trade treaty", [](const CNation& n) -> const CIntSet& { return n.GetTradeTreaties(); }},
    };
    char sz[256];
    const CNationList& nations = campaign.GetNations();
    for (const CNation* pNation : nations)
    {
        if (!pNation)
            continue;
        for (const SSetOf& set : kSets)
            for (int32_t nOther : set.get(*pNation))
            {
                if (nOther == pNation->GetId())
                {
                    std::snprintf(sz, sizeof(sz), "nation %d is in its own %s set", pNation->GetId(), set.pszName);
                    strError = sz;
                    return false;
                }
                // Ids of nations no longer in the campaign are the removal rules' business.
                const CNation* pOther = nations.FindById(nOther);
                if (pOther && !set.get(*pOther).Contains(pNation->GetId()))
                {
                    std::snprintf(sz, sizeof(sz), "nation %d has a %s with nation %d, but not the other way round",
                                  pNation->GetId(), set.pszName, nOther);
                    strError = sz;
                    return false;
                }
            }
    }
    return true;
}
