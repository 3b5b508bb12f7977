// CCampaignData: the monthly advance of the calendar with its three person passes (births, persons
// coming of age, natural deaths). Each pass walks the person list and only collects; it acts on the
// collected persons afterwards, so removals never disturb the walk.
#include "campaign/CampaignData.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignEventListener.h"
#include "campaign/Castle.h"
#include "campaign/PersonPrefetch.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <vector>

namespace
{

// The person's nation: through his base city, else by id.
CNation* NationOf(CCampaignData& campaign, const CPerson& person)
{
    if (CNation* pNation = person.GetNation())
        return pNation;
    return person.GetNationId() >= 0 ? campaign.GetNations().FindById(person.GetNationId()) : nullptr;
}

// The persons of the list (no null entry) in list order, copied from the campaign's contiguous copy
// of the list's entries (CCampaignData::GetPersonArray): the pass's actions may change the list.
std::vector<CPerson*> Snapshot(CCampaignData& campaign)
{
    const std::vector<CPerson*>& entries = campaign.GetPersonArray();
    std::vector<CPerson*> out;
    out.reserve(entries.size());
    for (CPerson* p : entries)
        if (p)
            out.push_back(p);
    return out;
}

} // namespace

void CCampaignData::AdvanceMonth(int32_t nMonths)
{
    for (int32_t i = 0; i < nMonths; ++i)
    {
        Validate();
        m_date.NextMonth();
        ProcessBirths();
        ProcessNewAdults();
        ProcessDeaths();
        Validate();
    }
}

void CCampaignData::ProcessBirths()
{
    if (m_date.GetMonth() != 0)
        return;
    const int32_t nYear = m_date.GetYear();
    std::vector<int32_t> unborn;
    const std::vector<CPerson*> persons = Snapshot(*this);
    for (size_t i = 0; i < persons.size(); ++i)
    {
        personprefetch::Ahead(persons, i, personprefetch::Age);
        CPerson* p = persons[i];
        if (p->GetAge(nYear) != 0)
            continue;
        CNation* pNation = NationOf(*this, *p);
        CPerson* pRuler = pNation ? pNation->GetRuler() : nullptr;
        if (pRuler && p->IsChildOf(pRuler->GetId()))
        {
            // The raised birth year keeps this child out of the roll's recent births.
            ++p->m_nBirthYear;
            if (pRuler->CheckForNewChild())
            {
                --p->m_nBirthYear;
                GetListener()->OnChildBorn(p);
            }
        }
        else if (p->m_nFatherId == -1 && p->m_nMotherId == -1)
            GetListener()->OnChildBorn(p);
        else
            unborn.push_back(p->GetId());
    }
    // Each found as the list's search finds him (FindPersonById: from the kept table of ids).
    for (int32_t nId : unborn)
        if (CPerson* p = FindPersonById(nId))
            p->Die(0, -1, true);
}

void CCampaignData::ProcessNewAdults()
{
    const int32_t nYear = m_date.GetYear();
    std::vector<CPerson*> adults;
    const std::vector<CPerson*> persons = Snapshot(*this);
    for (size_t i = 0; i < persons.size(); ++i)
    {
        personprefetch::Ahead(persons, i, personprefetch::Age);
        CPerson* p = persons[i];
        if (p->GetAge(nYear) < 15 || p->GetJob() != PERSON_JOB_DEPENDANT)
            continue;
        CNation* pNation = NationOf(*this, *p);
        // Only a ruler's spouse stays a dependant: in a nation without a ruler an unmarried person (no
        // spouse, -1) is nobody's spouse and comes of age like any other.
        if (pNation && pNation->GetRuler() && p->m_nSpouseId == pNation->GetRuler()->GetId())
            continue;
        adults.push_back(p);
    }
    for (CPerson* p : adults)
    {
        const int32_t nAge = p->GetAge(nYear);
        if (nAge != 15)
            WLIB_Log(WLIB_LOG_TRACE, "Person id%d has come of age at age %d. Job:%d. Notes:%s\n", p->GetId(), nAge, p->GetJob(),
                     p->GetDescription());
        if (p->GetUnitType() == -1)
            p->SetUnitType(0);
        if (CCastle* pCity = p->GetBaseCityLink())
            pCity->AddGeneral(p);
        else
            p->SetJob(PERSON_JOB_OFFICER);
        GetListener()->OnPersonCameOfAge(p);
    }
}

int32_t CCampaignData::GetNaturalDeathChance(int32_t nAge)
{
    if (nAge <= 40)
        return 0;
    // In 64 bits and capped at certainty: in 32 bits the square wraps for the very old (from age
    // 181), who would then never die.
    const int64_t b = std::min<int64_t>(static_cast<int64_t>(nAge) - 40, 1000);
    const int64_t x = b * b * 10000 / 3025;
    const int64_t y = x * x / 10000;
    return static_cast<int32_t>(std::min<int64_t>(y, 10000));
}

void CCampaignData::ProcessDeaths()
{
    const int32_t nYear = m_date.GetYear();
    std::vector<int32_t> dying; // by id: a death may delete others and make new persons
    const std::vector<CPerson*> persons = Snapshot(*this);
    for (size_t i = 0; i < persons.size(); ++i)
    {
        personprefetch::Ahead(persons, i, personprefetch::Age);
        CPerson* p = persons[i];
        const int32_t nAge = p->GetAge(nYear);
        if (nAge <= 40)
            continue;
        const int32_t y = GetNaturalDeathChance(nAge);
        const int r = WLIB_RandomInt(1, 10000, 0, __FILE__, __LINE__);
        // Every person above 40 costs his draw; one already dead (the player's dead ruler, kept
        // for the end of the campaign) does not die again.
        if (r <= y && p->IsAlive())
            dying.push_back(p->GetId());
    }
    for (int32_t nId : dying)
        // An earlier death of the pass may have removed this person already (a ruler's spouse). Found
        // as the list's search finds him (FindPersonById: from the kept table of ids, which follows
        // the removals of the deaths).
        if (CPerson* p = FindPersonById(nId))
            p->Die(7, -1, true);
}
