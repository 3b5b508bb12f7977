// Sample campaign 0 of the generated master list prepared for the end of a reign: the first nation with
// a ruler and a capital is the player's, its ruler is 60 and married, with children of the given ages
// (15 or older: officers; younger: family). Needs the sample tree as the current folder.
#pragma once

#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignStart.h"
#include "campaign/Castle.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/filedefs.h"

#include <memory>
#include <vector>

namespace cendtest
{
inline CNation* Player(CCampaignData& campaign)
{
    return campaign.GetNations().FindById(campaign.GetPlayerNationId());
}

inline std::unique_ptr<CCampaignData> SampleCampaign(const std::vector<int>& childAges)
{
    CCampaignDataList list;
    CIntSet wanted;
    wanted.Insert(0);
    CMyFile file;
    if (!FILE_OpenById(file, FILEID_CAMPAIGN_MASTER_LIST, "rb") || !list.Read(file, &wanted))
        return nullptr;
    std::unique_ptr<CCampaignData> campaign(list.GetCampaign(0));
    list.RemoveById(0, false);
    if (!campaign)
        return campaign;
    for (CNation* nation : campaign->GetNations())
        if (nation->GetRuler() && nation->GetCapital())
        {
            campaign->SetPlayerNationId(nation->GetId());
            campaign->SetActiveNationId(nation->GetId());
            break;
        }
    CNation* nation = Player(*campaign);
    if (!nation)
        return nullptr;
    CPerson* ruler = nation->GetRuler();
    const int year = campaign->GetDate().GetYear();
    ruler->m_nBirthYear = year - 60;
    CPerson* spouse = campaign->GetPersons().FindById(ruler->m_nSpouseId);
    if (!spouse)
        spouse = CAMPAIGN_CreateRulerSpouse(ruler, campaign.get());
    spouse->m_nBirthYear = year - 55;
    // Only the children made here.
    for (CPerson* p : campaign->GetPersons())
        if (p->IsChildOf(ruler->GetId()))
            p->m_nFatherId = p->m_nMotherId = -1;
    int popularity = 100;
    for (int age : childAges)
    {
        CPerson* child = CAMPAIGN_CreateRulerChild(ruler, spouse, campaign.get());
        child->m_nBirthYear = year - age;
        child->m_nPopularity = popularity;
        popularity += 100;
        if (age >= 15 && child->GetJob() == PERSON_JOB_DEPENDANT)
        {
            child->SetJob(PERSON_JOB_OFFICER);
            child->GetBaseCity()->RegisterPerson(child);
        }
        else if (age < 15 && child->GetJob() != PERSON_JOB_DEPENDANT)
        {
            child->GetBaseCity()->GetGeneralList().Remove(child, false);
            child->SetJob(PERSON_JOB_DEPENDANT);
        }
    }
    return campaign;
}
} // namespace cendtest
