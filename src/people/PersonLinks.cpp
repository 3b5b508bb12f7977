/*
 * Answers what persons ask of the campaign around them: the date, cities, world armies and the
 * popularity of others. PERSON_GetLinks picks the object that answers, and callers then go through
 * its virtual methods. The base-class methods here work from the person's own data, while the
 * CCampaignPersonLinks overrides reach the campaign or city passed in, or found through the
 * person. A missing campaign or city is an ordinary case and gives a neutral answer such as false,
 * null, -1 or an empty text.
 */
#include "people/PersonLinks.h"

#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <string>

const CPersonLinks& PERSON_GetLinks(CCampaignData* pCampaign)
{
    // Without a campaign the model's own links answer: they hold no state, so one object serves all.
    static const CCampaignPersonLinks s_noCampaign{};
    // The campaign's own links go first, so links set into a campaign take effect for its persons.
    if (pCampaign)
        return pCampaign->GetPersonLinks();
    return s_noCampaign;
}

void CPersonLinks::SetBaseCity(CPerson& person, int32_t nCityId) const
{
    // CCampaignPersonLinks does not override this method or SetNation, so this plain store also
    // runs for its persons.
    person.SetBaseCityId(nCityId);
}

void CPersonLinks::SetNation(CPerson& person, int32_t nNationId) const
{
    person.SetNationId(nNationId);
}

// Tests the whole count first, then the share dFraction of it, both against nNeeded. With 100
// soldiers and a fraction of 0.7 a need of 60 passes (70 >= 60), while a need of 80 fails although
// 100 soldiers are there.
bool CPersonLinks::HasTroopsFor(const CPerson& person, int32_t nUnitType, double dFraction, int32_t nNeeded) const
{
    (void)nUnitType;
    const int32_t n = person.GetSoldierCount();
    if (n < nNeeded)
        return false;
    // The floor of 1 lets a single soldier meet a need of 1: 1 * 0.7 would be 0.7 and fail. Nobody
    // gains from it without soldiers, since a count of 0 has already failed any need above 0.
    const double dShare = std::max(1.0, static_cast<double>(n) * dFraction);
    return dShare >= nNeeded;
}

int32_t CPersonLinks::GetUnitPower(const CPerson& person, int32_t nUnitType) const
{
    return person.GetTroopPower(nUnitType, -1);
}

// ---------------------------------------------------------------------------------------------------

bool CCampaignPersonLinks::GetDate(const CCampaignData* pCampaign, int32_t& nYear, int32_t& nMonth) const
{
    if (!pCampaign)
        return false;
    nYear = pCampaign->GetDate().GetYear();
    nMonth = pCampaign->GetDate().GetMonth();
    return true;
}

void CCampaignPersonLinks::MarkPersonChanged(CCampaignData* pCampaign, CPerson* pPerson) const
{
    if (pCampaign && pPerson)
        pCampaign->GetChangedPersons().AddTailOnce(pPerson);
}

bool CCampaignPersonLinks::GetCityView(const CCastle* pCity, SPersonCityView& view) const
{
    if (!pCity)
        return false;
    pCity->FillPersonCityView(view);
    return true;
}

const CCastleList* CCampaignPersonLinks::GetCityList(const CCampaignData* pCampaign) const
{
    // The cast only serves to call the accessor; the list goes out as const again, so callers
    // cannot change it through this pointer.
    return pCampaign ? &const_cast<CCampaignData*>(pCampaign)->GetCastles() : nullptr;
}

const char* CCampaignPersonLinks::GetCityName(const CCastle* pCity) const
{
    return pCity ? pCity->GetNameText() : "";
}

int32_t CCampaignPersonLinks::GetCityCivilization(const CCastle* pCity) const
{
    return pCity ? pCity->GetCivilization() : -1;
}

bool CCampaignPersonLinks::IsWorldArmyCommander(const CPerson& person) const
{
    CCampaignData* pCampaign = person.GetCampaign();
    return pCampaign && pCampaign->GetWorldArmies().FindByGeneral(person.GetId()) != nullptr;
}

const CPersonList* CCampaignPersonLinks::GetCampaignPersons(const CCampaignData* pCampaign) const
{
    return pCampaign ? &const_cast<CCampaignData*>(pCampaign)->GetPersons() : nullptr;
}

CPortraitLists* CCampaignPersonLinks::GetPortraitLists(CCampaignData* pCampaign) const
{
    return pCampaign ? &pCampaign->GetPortraitLists() : nullptr;
}

const CPersonList* CCampaignPersonLinks::GetCityResidents(const CCastle* pCity) const
{
    return pCity ? &pCity->GetResidentList() : nullptr;
}

void CCampaignPersonLinks::RemoveFromCampaignLists(CPerson& person) const
{
    // The false keeps both lists from deleting the person: he still exists afterwards and belongs
    // to the caller.
    if (CCampaignData* pCampaign = person.GetCampaign())
        pCampaign->GetPersons().Remove(&person, false);
    if (CCastle* pCity = person.GetBaseCity())
        pCity->GetResidentList().Remove(&person, false);
}

namespace
{
// Whether the army's generals hold the person's id (a general still stored as an id counts).
bool ArmyListsPerson(const CWorldArmy* pArmy, int32_t nId)
{
    // A null army lists nobody, so the loops below can pass their entries on without a test.
    if (!pArmy)
        return false;
    for (const CPersonList::Entry& e : pArmy->m_Generals.GetEntries())
        if ((e.pPerson && e.pPerson->GetId() == nId) || (!e.pPerson && e.nUnboundId == nId))
            return true;
    return false;
}
} // namespace

CWorldArmy* CCampaignPersonLinks::FindWorldArmyOf(const CPerson& person) const
{
    CCampaignData* pCampaign = person.GetCampaign();
    if (!pCampaign)
        return nullptr;
    const int32_t nId = person.GetId();
    // A person with a base city serves in an army based there or, when the city is its nation's
    // capital, in one of the nation's own armies: an army elsewhere is not his, whatever it lists.
    if (const CCastle* pCity = person.GetBaseCityLink())
    {
        for (CWorldArmy* pArmy : pCity->m_BasedArmies)
            if (ArmyListsPerson(pArmy, nId))
                return pArmy;
        const CNation* pNation = pCity->GetOwnerNation();
        if (pNation && pNation->GetCapital() == pCity)
            for (const auto& e : pNation->GetWorldArmies())
                if (ArmyListsPerson(e.pObject, nId))
                    return e.pObject;
        return nullptr;
    }
    // Reached only without a base city link. The first army in campaign order that lists him wins.
    for (CWorldArmy* pArmy : pCampaign->GetWorldArmies())
        if (ArmyListsPerson(pArmy, nId))
            return pArmy;
    return nullptr;
}

int32_t CCampaignPersonLinks::GetTopPopularity(const CPerson& person, int32_t nNationId) const
{
    CCampaignData* pCampaign = person.GetCampaign();
    const CPersonList* pPersons = GetCampaignPersons(pCampaign);
    // A null campaign gives a null list, so this test also guards the uses of pCampaign below.
    if (!pPersons)
        return -1;
    const auto literal = [pPersons, nNationId]()
    {
        int32_t nTop = -1;
        for (CPerson* p : *pPersons)
            if (p && p->IsAlive() && p->GetNationId() == nNationId)
                nTop = std::max(nTop, p->m_nPopularity);
        return nTop;
    };
    // While a turn runs the campaign keeps each nation's persons: the same persons as the walk over
    // the whole list finds (a maximum, so their order does not matter), read afresh.
    const auto* pMine = pCampaign->GetNationPersons(nNationId);
    // No kept persons for this nation: walk the whole list instead.
    if (!pMine)
        return literal();
    int32_t nTop = -1;
    // Nation and null are not tested here, unlike in the walk, so the kept list must hold only
    // bound persons of this nation. Life and popularity are read from the person himself.
    for (const CCampaignData::SNationPerson& e : *pMine)
        if (e.pPerson->IsAlive())
            nTop = std::max(nTop, e.pPerson->m_nPopularity);
    // Hands over the answer from the kept persons together with the walk it must agree with; a
    // change to the filter in one has to be made in the other.
    pCampaign->GetCaches().Check(nTop, literal,
                                 [nNationId] { return "top popularity of nation " + std::to_string(nNationId); });
    return nTop;
}
