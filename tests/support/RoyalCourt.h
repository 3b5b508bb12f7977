// A small campaign with a ruler's court: a nation with its capital (city 4), the ruler, his spouse who
// is the mother of his child, the child (12 years old), the ruler's brother (another member of the
// family) and an outsider of the nation; for the tests of portraits and their relation icons.
#pragma once

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/Person.h"

namespace rt
{
struct RoyalCourt
{
    CCampaignData campaign;
    CNation* nation = nullptr;
    CCastle* capital = nullptr;
    CPerson* ruler = nullptr;
    CPerson* spouse = nullptr;
    CPerson* child = nullptr;
    CPerson* brother = nullptr;
    CPerson* outsider = nullptr;

    RoyalCourt()
    {
        nation = campaign.NewNation();
        capital = new CCastle;
        capital->SetId(4);
        capital->SetOwnerNation(nation);
        campaign.GetCastles().Add(capital);
        nation->GetOwnCities().Add(capital);
        nation->m_nCapitalId = 4;
        ruler = Person(40);
        ruler->SetJob(PERSON_JOB_RULER);
        nation->SetPostHolder(CNation::POST_RULER, ruler);
        spouse = Person(38);
        ruler->m_nSpouseId = spouse->GetId();
        spouse->m_nSpouseId = ruler->GetId();
        child = Person(12);
        child->m_nFatherId = ruler->GetId();
        child->m_nMotherId = spouse->GetId();
        ruler->m_nFatherId = 900;
        brother = Person(35);
        brother->m_nFatherId = 900;
        outsider = Person(30);
    }
    // A person of the nation born `age` years before the campaign year, living in the capital.
    CPerson* Person(int32_t age)
    {
        CPerson* p = campaign.NewPerson();
        p->SetNationId(nation->GetId());
        p->SetBaseCityId(capital->GetId());
        p->SetBaseCityLink(capital);
        p->m_nFatherId = -1;
        p->m_nMotherId = -1;
        p->m_nSpouseId = -1;
        p->m_nBirthYear = p->GetCurrentYear() - age;
        return p;
    }
};
} // namespace rt
