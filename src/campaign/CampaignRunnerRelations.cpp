// CCampaignRunner: the invariants of the relations between nations, checked every month.
#include "campaign/CampaignRunner.h"

#include "campaign/CampaignData.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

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
    // The nations by id, for the partners looked up below: each id's first nation in list order, as
    // CNationList::FindById answers, read from a table indexed by id (the campaign numbers its nations
    // from 1 up) instead of a walk of the list for every partner of every nation (the check runs after
    // every step of the turn). An id beyond the table is looked up in the list.
    static thread_local std::vector<const CNation*> byId; // keeps its room
    const size_t nBound = 4 * static_cast<size_t>(std::max(0, nations.GetCount())) + 64;
    byId.assign(nBound, nullptr);
    for (const CNation* pNation : nations)
        if (pNation && pNation->GetId() >= 0 && static_cast<size_t>(pNation->GetId()) < nBound &&
            !byId[static_cast<size_t>(pNation->GetId())])
            byId[static_cast<size_t>(pNation->GetId())] = pNation;
    const auto findById = [&nations, nBound](int32_t nId) -> const CNation*
    {
        if (nId >= 0 && static_cast<size_t>(nId) < nBound)
            return byId[static_cast<size_t>(nId)];
        return nations.FindById(nId);
    };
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
                const CNation* pOther = findById(nOther);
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
