// CPerson: the small questions the rules ask of a person (family, posts, troops, nation, superior),
// the job-consistency check and moving a person between cities and nations.
#include "people/Person.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignShell.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/CampaignRevisions.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>

namespace
{

// The null test comes first so that callers can hand over army list entries that hold no army.
bool ArmyHoldsPerson(const CWorldArmy* pArmy, int32_t nId)
{
    return pArmy && pArmy->m_Generals.FindById(nId) != nullptr;
}

} // namespace

// With the three traits between 0 and 100 the sum runs from 0 to 300 and the result from 0 to 1.
// Temperament 60, ambition 70 and susceptibility 30 give 200 / 300, about 0.67.
float CPerson::GetAggressiveness() const
{
    return static_cast<float>(m_nTemperament + m_nAmbition - m_nSusceptibility + 100) * (1.0f / 300.0f);
}

// An id of 0 or less is refused first, because it could otherwise match a parent field that names
// nobody.
bool CPerson::IsChildOf(int32_t nId) const
{
    return nId > 0 && (m_nFatherId == nId || m_nMotherId == nId);
}

// One shared known parent is enough, so half-siblings count. Each parent id is compared with both
// parent fields of the other person, and a person compared with himself passes once one of his
// parent ids is above 0.
bool CPerson::AreSiblings(const CPerson& other) const
{
    return (m_nFatherId > 0 && other.m_nFatherId == m_nFatherId) ||
           (m_nFatherId > 0 && other.m_nMotherId == m_nFatherId) ||
           (m_nMotherId > 0 && other.m_nFatherId == m_nMotherId) ||
           (m_nMotherId > 0 && other.m_nMotherId == m_nMotherId);
}

bool CPerson::IsRelatedTo(const CPerson& other) const
{
    return other.IsChildOf(m_nId) || AreSiblings(other) || IsChildOf(other.m_nId) ||
           (m_nSpouseId >= 0 && m_nSpouseId == other.m_nId);
}

// Without a campaign the link is not followed and the answer is null, so a caller that gets a city
// also knows that m_pCampaign is set; GetNation relies on this.
CCastle* CPerson::GetBaseCity() const
{
    return m_pCampaign ? m_pBaseCity.Get() : nullptr;
}

bool CPerson::IsGovernorOfBaseCity() const
{
    const CCastle* pCity = GetBaseCity();
    return pCity && pCity->GetGovernor() == this;
}

// Accepts a status of 0 or more, where IsActiveAdult insists on exactly 0; the two are not
// interchangeable.
bool CPerson::IsEligibleForPost() const
{
    return GetAge() > 14 && IsAlive() && m_nStatus >= 0 && !IsJobless() && m_nJob != PERSON_JOB_RULER;
}

bool CPerson::IsActiveAdult() const
{
    return IsAlive() && m_nStatus == 0 && GetAge() >= 15;
}

// A negative nation id stands for any nation, so the question becomes whether he has a job at all.
bool CPerson::BelongsToNation(int32_t nNationId, bool bAdultsOnly) const
{
    if (bAdultsOnly && !IsActiveAdult())
        return false;
    return !IsJobless() && (nNationId < 0 || nNationId == m_nNationId);
}

bool CPerson::BelongsToCity(int32_t nCityId, bool bAdultsOnly) const
{
    if (bAdultsOnly && !IsActiveAdult())
        return false;
    return !IsJobless() && nCityId == m_nBaseCityId;
}

bool CPerson::IsAvailableForArmy() const
{
    if (!IsAlive() || m_nStatus != 0 || GetAge() <= 14)
        return false;
    if (m_nJob == PERSON_JOB_NONE || m_nJob == PERSON_JOB_ROYAL_FAMILY || m_nJob == PERSON_JOB_RULER)
        return false;
    // Someone who already serves as a general in a world army is taken. Without a campaign there
    // are no armies to search and only the tests above count.
    return !(m_pCampaign && m_pCampaign->GetWorldArmies().FindByGeneral(m_nId));
}

const char* CPerson::GetPortraitFile(bool bChildAllowed) const
{
    if (bChildAllowed && m_pCampaign && GetAge() < 15)
        return "images\\cmn\\portraits\\cmn_icon_PortraitChild.bmp";
    return m_szPortraitFile;
}

// Compares his popularity per year served with the average of the nation's governors. Popularity
// 600 over 10 years against an average of 40 gives 60 / 40 = 1.5. The neutral 1.0 is returned
// whenever a divisor would be 0 or less.
double CPerson::GetPopularityPerYearRatio(const CNation* pNation) const
{
    const int32_t nYears = GetYearsServed();
    if (nYears <= 0 || !pNation)
        return 1.0;
    // The governors of the nation: the governors of its own cities.
    CPersonList governors;
    for (const auto& e : pNation->GetOwnCities())
        if (e.pObject && e.pObject->GetGovernor())
            governors.AddTail(e.pObject->GetGovernor());
    const int32_t nAverage = governors.GetAveragePopularityPerYear();
    if (nAverage <= 0)
        return 1.0;
    return static_cast<double>(m_nPopularity) / nYears / nAverage;
}

int32_t CPerson::GetCivilizationTroopFlags() const
{
    const CCastle* pCity = GetBaseCity();
    if (!pCity)
        return 0;
    switch (pCity->GetCivilization())
    {
    case 1: case 2: return 0x410;
    case 3: return 0x40;
    case 4: case 6: case 8: return 0x20;
    case 5: return 0x1080;
    case 7: return 0x60;
    default: return 0;
    }
}

// The nation is reached through the base city, so a person without one gets null even when
// m_nNationId is set.
CNation* CPerson::GetNation() const
{
    const CCastle* pCity = GetBaseCity();
    if (!pCity)
        return nullptr;
    CNation* pOwner = pCity->GetOwnerNation();
    // The usual case, the city belonging to his own nation, avoids the list search. The id must be
    // compared because the city may have another owner.
    if (pOwner && pOwner->GetId() == m_nNationId)
        return pOwner;
    return m_pCampaign->GetNations().FindById(m_nNationId);
}

CPerson* CPerson::GetSuperior() const
{
    if (m_nJob == PERSON_JOB_RULER)
        return nullptr;
    const CNation* pNation = GetNation();
    if (!pNation)
        return nullptr;
    switch (m_nJob)
    {
    case PERSON_JOB_ROYAL_FAMILY:
    case PERSON_JOB_DEPENDANT:
    case PERSON_JOB_PRIME_MINISTER:
    case PERSON_JOB_BODYGUARD:
        return pNation->GetRuler();
    case PERSON_JOB_GOVERNOR:
    case PERSON_JOB_ECONOMY_MINISTER:
    case PERSON_JOB_MILITARY_MINISTER:
    case PERSON_JOB_CULTURE_MINISTER:
        // Governors and ministers answer to the prime minister, and to the ruler while that post
        // is vacant.
        return pNation->GetPrimeMinister() ? pNation->GetPrimeMinister() : pNation->GetRuler();
    case PERSON_JOB_OFFICER:
    {
        const CCastle* pCity = GetBaseCity();
        return pCity ? pCity->GetGovernor() : nullptr;
    }
    default:
        return nullptr;
    }
}

int32_t CPerson::GetStrengthLevel() const
{
    if (m_nUnitType == 8)
        return 1;
    // This unit type is graded by head count, not by its share of a division.
    if (m_nUnitType == 6)
        return m_nSoldiers == 1 ? 1 : (m_nSoldiers == 2 ? 2 : 3);
    const int nSize = CCastle::GetDivisionSize(m_nUnitType);
    // The percentage is cut to a whole number before the comparisons. With a division size of 200,
    // 101 soldiers make 50.5, cut to 50, which is still level 2; 120 make 60 and level 3. A size
    // of 0 or less yields 0 and level 1.
    const double r = nSize > 0 ? std::trunc(static_cast<double>(m_nSoldiers) / nSize * 100.0) : 0.0;
    if (r <= 25)
        return 1;
    if (r <= 50)
        return 2;
    if (r <= 75)
        return 3;
    return 4;
}

bool CPerson::HasTroopsFor(int32_t nUnitType, double dFraction, int32_t nNeeded) const
{
    const double dShare = static_cast<double>(m_nSoldiers) * dFraction;
    // Ten soldiers at a fraction of 0.25 give a share of 2.5, enough for 2 needed but not for 3.
    // The floor of 1.0 lets a single soldier meet a need of 1 however small the fraction is.
    if (m_nSoldiers < nNeeded || std::max(1.0, dShare) < nNeeded)
        return false;
    if (nUnitType == m_nUnitType || !m_pCampaign)
        return true;
    switch (nUnitType)
    {
    case 0: case 1: case 2: case 4: case 6: case 8: break;
    default: return false;
    }
    const CCastle* pCity = GetBaseCity();
    if (!pCity)
        return false;
    // For another unit type the city's reserve must cover all his soldiers or exceed the share:
    // with 10 soldiers and a share of 2.5, a reserve of 3 is enough.
    const int32_t r = pCity->GetResources().GetReserveCount(nUnitType);
    return r >= m_nSoldiers || dShare < r;
}

// Only reports and logs; the job is left as it is. Jobless persons, royal family and dependants up
// to 14 pass without a search, the others must be found in a place tied to their base city.
bool CPerson::ValidateJob() const
{
    const CCastle* pCity = GetBaseCity();
    bool bValid = IsJobless() || m_nJob == PERSON_JOB_ROYAL_FAMILY ||
                  (m_nJob == PERSON_JOB_DEPENDANT && GetAge() <= 14);
    if (!bValid && pCity)
    {
        bValid = pCity->GetGovernor() == this || pCity->GetGeneralList().FindById(m_nId) != nullptr;
        for (const CWorldArmy* pArmy : pCity->m_BasedArmies)
            bValid = bValid || ArmyHoldsPerson(pArmy, m_nId);
        const CNation* pNation = pCity->GetOwnerNation();
        // National posts, the ruler's spouse and the nation's armies are looked up only for people
        // based in the capital.
        if (!bValid && pNation && pNation->GetCapital() == pCity)
        {
            bValid = pNation->FindPostOf(this) != CNation::POST_COUNT ||
                     (pNation->GetRuler() && pNation->GetRuler()->m_nSpouseId == m_nId);
            for (const auto& e : pNation->GetWorldArmies())
                bValid = bValid || ArmyHoldsPerson(e.pObject, m_nId);
        }
    }
    if (!bValid)
        WLIB_Log(100, "Person's job flag not valid:(name:%s, id:%d, job:%d)\n", m_szFullName.c_str(), m_nId, m_nJob.Get());
    return bValid;
}

// ---------------------------------------------------------------------------------------------------
// Moves

void CPerson::SetBaseCity(int32_t nCityId, bool bLoading)
{
    if (bLoading)
    {
        // While loading, only the id and the link are set; neither city is told to remove or
        // register him.
        SetBaseCityId(nCityId);
        SetBaseCityLink(m_pCampaign ? m_pCampaign->GetCastles().FindById(nCityId) : nullptr);
        return;
    }
    if (nCityId == m_nBaseCityId)
        return;
    SetBaseCityId(nCityId);
    if (!m_pCampaign)
        return;
    // The link still points to the old city here, so he must be removed before it is replaced.
    if (m_pBaseCity)
        m_pBaseCity->RemovePerson(this);
    SetBaseCityLink(m_pCampaign->GetCastles().FindById(nCityId));
    if (m_pBaseCity)
        m_pBaseCity->RegisterPerson(this);
}

void CPerson::SetNationId(int32_t n)
{
    // The old id is kept because the campaign is notified after the field has changed and needs
    // both values.
    const int32_t nOld = m_nNationId;
    m_nNationId = n;
    if (nOld == n)
        return;
    if (m_pCampaign)
        m_pCampaign->NotePersonNationChanged(*this, nOld);
    else
        CCampaignRevisions::Detached().NoteUnlinkedNationChange();
}

void CPerson::DefectToNation(CNation* pNation)
{
    if (!pNation)
        return;
    CCastle* pCity = GetBaseCity();
    // A governor takes his city along: the whole city changes owner, and the steps below are left
    // to that call.
    if (pCity && pCity->GetGovernor() == this)
    {
        pCity->ChangeOwner(pNation, 0.0, false);
        return;
    }
    SetNationId(pNation->GetId());
    if (CCastle* pCapital = pNation->GetCapital())
        pCapital->RegisterPerson(this);
}

void CPerson::MoveToNearbyCity()
{
    if (!IsJobless() || !m_pCampaign || !m_pBaseCity)
        return;
    // The cities within move cost 500 of the base city, in city-list order.
    std::vector<CCastle*> reach;
    for (CCastle* pCity : m_pCampaign->GetCastles())
        if (pCity && pCity != m_pBaseCity && pCity->GetMoveCost(m_pBaseCity->GetPosition()) <= 500)
            reach.push_back(pCity);
    const int nCount = static_cast<int>(reach.size());
    // The range runs six past the number of cities in reach, and a draw above that number leaves
    // him where he is. With 4 cities, 1 to 4 pick a city and 5 to 10 mean staying; with none he
    // cannot move.
    const int k = WLIB_RandomInt(1, nCount + 6, 0, __FILE__, __LINE__);
    if (k <= nCount)
        SetBaseCity(reach[k - 1]->GetId(), false);
}

