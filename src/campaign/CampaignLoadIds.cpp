#include "campaign/CampaignLoadIds.h"

#include "base/FileProblems.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/DerivedCastle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <cstdint>
#include <set>

namespace
{

struct SCampaignIds
{
    std::set<int32_t> cities;
    std::set<int32_t> nations;

    bool IsCityOrNone(int32_t id) const { return id == -1 || cities.count(id) != 0; }
    bool IsNationOrNone(int32_t id) const { return id == -1 || nations.count(id) != 0; }
};

// Sets a field to its repaired value with the log line that names it; counts the repair.
void Repair(const CCampaignData& campaign, const char* pszObject, int32_t nObjectId, const char* pszField,
            int32_t& nValue, int32_t nRepaired, int& nRepairs)
{
    WLIB_Log(WLIB_LOG_FILE_WARNING, "CCampaignData::Read: campaign %d: %s %d: %s %d names nothing; set to %d\n",
             campaign.GetCampaignId(), pszObject, nObjectId, pszField, nValue, nRepaired);
    nValue = nRepaired;
    ++nRepairs;
}

int RepairPersonIds(CCampaignData& campaign, const SCampaignIds& ids)
{
    int nRepairs = 0;
    for (CPerson* p : campaign.GetPersons())
    {
        if (!p)
            continue;
        // The nation he serves: as when his nation is deleted, the owner of his base city, or none.
        if (!ids.IsNationOrNone(p->GetNationId()))
        {
            const CCastle* pBase = p->GetBaseCityLink();
            const CNation* pOwner = pBase ? pBase->GetOwnerNation() : nullptr;
            int32_t nNation = p->GetNationId();
            Repair(campaign, "person", p->GetId(), "nation id", nNation, pOwner ? pOwner->GetId() : -1, nRepairs);
            p->SetNationId(nNation);
        }
        if (!ids.IsCityOrNone(p->GetBaseCityId()))
        {
            int32_t nCity = p->GetBaseCityId();
            Repair(campaign, "person", p->GetId(), "base city id", nCity, -1, nRepairs);
            p->SetBaseCityId(nCity);
            p->SetBaseCityLink(nullptr);
        }
        // A person made outside any city keeps the record's default home, 0, whether or not a city
        // has that id.
        if (p->m_nHomeCityId != 0 && !ids.IsCityOrNone(p->m_nHomeCityId))
            Repair(campaign, "person", p->GetId(), "home city id", p->m_nHomeCityId, -1, nRepairs);
        if (!ids.IsCityOrNone(p->m_nTravelDestinationId))
            Repair(campaign, "person", p->GetId(), "travel destination id", p->m_nTravelDestinationId, -1, nRepairs);
    }
    return nRepairs;
}

int RepairNationIds(CCampaignData& campaign, const SCampaignIds& ids)
{
    int nRepairs = 0;
    for (CNation* n : campaign.GetNations())
    {
        if (!n)
            continue;
        if (!ids.IsCityOrNone(n->m_nCapitalId))
            Repair(campaign, "nation", n->GetId(), "capital id", n->m_nCapitalId, -1, nRepairs);
        if (!ids.IsCityOrNone(n->m_nFirstTargetCityId))
            Repair(campaign, "nation", n->GetId(), "first target city id", n->m_nFirstTargetCityId, -1, nRepairs);
        if (!ids.IsCityOrNone(n->m_nSecondTargetCityId))
            Repair(campaign, "nation", n->GetId(), "second target city id", n->m_nSecondTargetCityId, -1, nRepairs);
    }
    return nRepairs;
}

int RepairWorldArmyIds(CCampaignData& campaign, const SCampaignIds& ids)
{
    int nRepairs = 0;
    for (CWorldArmy* a : campaign.GetWorldArmies())
        if (a && !ids.IsCityOrNone(a->m_nTargetCityId))
            Repair(campaign, "world army", a->m_nId.Get(), "target city id", a->m_nTargetCityId, -1, nRepairs);
    return nRepairs;
}

} // namespace

int CAMPAIGN_RepairLoadedIds(CCampaignData& campaign)
{
    // Cities are never removed from a campaign and nations take their persons along when they go, so
    // an id of either that names nothing was never written by the game. (Persons and world armies
    // come and go: the ids of them that others keep, a superior, a spouse, an army served in, may name
    // one gone since, and the rules look them up as such.)
    SCampaignIds ids;
    for (const CCastle* c : campaign.GetCastles())
        if (c)
            ids.cities.insert(c->GetId());
    for (const CDerivedCastle* c : campaign.GetDerivedCastles())
        if (c)
            ids.cities.insert(c->GetId());
    for (const CNation* n : campaign.GetNations())
        if (n)
            ids.nations.insert(n->GetId());
    return RepairPersonIds(campaign, ids) + RepairNationIds(campaign, ids) + RepairWorldArmyIds(campaign, ids);
}
