// CPerson: death and removal, loss of every post, battle losses and the children of a ruling couple.
#include "people/Person.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEventListener.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/PersonList.h"

#include <algorithm>
#include <vector>

namespace
{

bool IsDeathCause(int32_t nCause)
{
    return nCause >= 1 && nCause <= 12;
}

// The person's nation: through his base city, else (a person without a base city) by id, so that no
// post of his is overlooked.
CNation* NationOfPerson(const CPerson& person)
{
    if (CNation* pNation = person.GetNation())
        return pNation;
    CCampaignData* pCampaign = person.GetCampaign();
    return pCampaign && person.GetNationId() >= 0 ? pCampaign->GetNations().FindById(person.GetNationId()) : nullptr;
}

// Takes the person out of every post pointer and army list of his base city and nation, leaving his
// job alone. Returns the base city (null for none).
CCastle* ClearPostLinks(CPerson& person)
{
    const int32_t nId = person.GetId();
    CCastle* pCity = person.GetBaseCity();
    if (pCity)
    {
        if (pCity->GetGovernor() == &person)
            pCity->SetGovernor(nullptr);
        pCity->GetGeneralList().Remove(&person, false);
        for (CWorldArmy* pArmy : pCity->m_BasedArmies)
            if (pArmy)
                while (CPerson* p = pArmy->m_Generals.FindById(nId))
                    pArmy->m_Generals.Remove(p, false);
    }
    // An army whose leader leaves takes its next leader (its leader id would name nobody), whichever
    // way he left its generals.
    if (CCampaignData* pCampaign = person.GetCampaign())
        for (CWorldArmy* pArmy : pCampaign->GetWorldArmies())
            if (pArmy && pArmy->m_nLeaderId == nId)
            {
                while (CPerson* p = pArmy->m_Generals.FindById(nId))
                    pArmy->m_Generals.Remove(p, false);
                pArmy->SetLeader(-1);
            }
    if (CNation* pNation = NationOfPerson(person))
    {
        static const CNation::EPost kPosts[] = {CNation::POST_BODYGUARD, CNation::POST_RULER,
                                                CNation::POST_ECONOMY_MINISTER, CNation::POST_MILITARY_MINISTER,
                                                CNation::POST_CULTURE_MINISTER, CNation::POST_PRIME_MINISTER};
        for (CNation::EPost post : kPosts)
        {
            if (pNation->GetPostHolder(post) != &person)
                continue;
            if (post == CNation::POST_RULER)
                pNation->SetRuler(nullptr, true);
            else
                pNation->SetPostHolder(post, nullptr);
        }
        for (const auto& e : pNation->GetWorldArmies())
            if (e.pObject)
                while (CPerson* p = e.pObject->m_Generals.FindById(nId))
                    e.pObject->m_Generals.Remove(p, false);
    }
    // Out of every army's generals, so he serves in none: an army id left behind would name an army
    // that no longer lists him.
    person.m_nWorldArmyId = -1;
    return pCity;
}

// One inherited attribute: the parents' mean, then a normal step of sigma 3 within -5..5, kept
// within 1..99.
int32_t Inherit(int32_t a, int32_t b)
{
    const int32_t v = WLIB_Round((a + b) * 0.5);
    const double g = WLIB_RandomGaussian(0.0, 3.0, 0, __FILE__, __LINE__, true, -5.0, 5.0);
    return std::clamp(WLIB_Round(v + g), 1, 99);
}

} // namespace

bool CPerson::RemoveFromAllPosts()
{
    if (m_nJob == PERSON_JOB_DEPENDANT)
        return !(m_nSpouseId == -1 && GetAge() > 15);
    CCastle* pCity = ClearPostLinks(*this);
    SetJob(PERSON_JOB_NONE);
    MarkChanged();
    return !pCity || pCity->GetGeneralList().FindById(m_nId) == nullptr;
}

void CPerson::LeaveCampaignLists()
{
    PERSON_GetLinks(m_pCampaign).RemoveFromCampaignLists(*this);
}

void CPerson::Die(int32_t nCause, int32_t nStatus, bool bNotify)
{
    const bool bDeath = IsDeathCause(nCause);
    if (bDeath)
    {
        nStatus = -1;
        if (nCause == 9 && m_nPopularity > 200)
        {
            CNation* pNation = GetNation();
            CPerson* pRuler = pNation ? pNation->GetRuler() : nullptr;
            if (pRuler && static_cast<double>(m_nPopularity) / (pRuler->m_nPopularity + 1) > 0.5)
                pRuler->AdjustPopularity(m_nPopularity / -10, 4);
        }
    }
    m_nStatus = nStatus;
    if (nStatus != -1)
        return;

    CNation* pNation = NationOfPerson(*this);
    const bool bWasRuler = pNation && pNation->GetRuler() == this;

    if (bDeath)
    {
        CPerson* pSpouse = (m_pCampaign && m_nSpouseId != -1) ? m_pCampaign->GetPersons().FindById(m_nSpouseId) : nullptr;
        if (pSpouse)
        {
            if (pSpouse->m_nJob == PERSON_JOB_DEPENDANT)
            {
                pSpouse->Die(0, -1, true);
                // The spouse is gone: no id of a deleted person stays behind (this person may stay
                // in the lists as the player's dead ruler).
                m_nSpouseId = -1;
            }
            else
                pSpouse->m_nSpouseId = -1;
        }
        SetAliveFlag(0);
        m_nDeathYear = GetCurrentYear();
        m_nStatus = -1;
    }

    m_nCauseOfDeath = nCause;
    if (m_pCampaign && bNotify)
        m_pCampaign->GetListener()->OnPersonDied(this, nCause);

    if (m_pBaseCity)
        m_pBaseCity->RemovePerson(this);

    if (bWasRuler)
    {
        pNation->SetRuler(nullptr, true);
        pNation->ChooseSuccessor(m_nId);
        if (m_pCampaign && pNation->GetId() == m_pCampaign->GetPlayerNationId() &&
            m_pCampaign->GetPlayerDeadRulerId() == -1)
        {
            m_pCampaign->SetPlayerDeadRulerId(m_nId);
            return; // the player's dead ruler stays for the end of the campaign
        }
    }

    if (!m_pCampaign)
        return; // nothing owns a person without a campaign
    // A dependant kept his post links through the removal above (his job holds no post), but he may
    // still be named by one: clear them so that nothing points at the deleted person.
    if (m_nJob == PERSON_JOB_DEPENDANT)
        ClearPostLinks(*this);
    CCampaignData* pCampaign = m_pCampaign;
    pCampaign->GetChangedPersons().Remove(this, false);
    pCampaign->GetPersons().Remove(this, true);
}

bool CPerson::TakeDamage(double dFraction, bool bMayDie)
{
    if (!m_pCampaign || !m_pBaseCity || CCastle::GetDivisionSize(m_nUnitType) == 1)
    {
        const int nDraw = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        if (dFraction * 100 > nDraw)
            StoreSoldierCount(std::max(0, m_nSoldiers - 1));
    }
    else
        StoreSoldierCount(std::max(0, WLIB_Round(m_nSoldiers * (1.0 - dFraction))));
    SetAliveFlag(m_nSoldiers > 0 ? 1 : 0);
    if (m_nSoldiers <= 0)
    {
        WLIB_Log(WLIB_LOG_TRACE, "CPerson::TakeDamage(%f, %s): Setting person with id %d to dead\n", dFraction,
                 bMayDie ? "true" : "false", m_nId);
        if (bMayDie)
        {
            Die(9, -1, true);
            return false;
        }
    }
    return m_bAlive != 0;
}

CPerson* CPerson::CreateChild(int32_t nAge)
{
    if (!m_pCampaign || m_nSpouseId == -1)
        return nullptr;
    CPerson* pSpouse = m_pCampaign->GetPersons().FindById(m_nSpouseId);
    if (!pSpouse)
        return nullptr;
    CPerson* pFather = IsMale() ? this : pSpouse;
    CPerson* pMother = IsMale() ? pSpouse : this;

    CPerson* pChild = m_pCampaign->NewPerson(-1);
    if (!pChild)
        return nullptr; // no person id free (logged): no child is born
    if (!pChild->GenerateRandom(pChild->GetId(), "data\\cmn", m_pBaseCity, m_pCampaign, -1, true, nullptr, -1, nAge,
                                pFather))
        pChild->m_nBirthYear = GetCurrentYear() - nAge; // without name lists: a nameless child of that age
    WLIB_Log(WLIB_LOG_TRACE, "Creating child.  Id:%d\n", pChild->GetId());
    pChild->SetNation(m_nNationId);
    // Registered in the ruler's city from scratch (random generation stored the id only).
    pChild->SetBaseCityId(-1);
    pChild->SetBaseCityLink(nullptr);
    pChild->SetBaseCity(m_nBaseCityId, false);
    CCastle* pCity = pChild->GetBaseCityLink();
    if (nAge < 15)
    {
        if (pCity)
            pCity->GetGeneralList().Remove(pChild, false);
        pChild->SetJob(PERSON_JOB_DEPENDANT);
    }
    else
        pChild->SetJob(PERSON_JOB_OFFICER);
    pChild->MarkChanged();
    pChild->m_nMotherId = pMother->GetId();
    pChild->m_nFatherId = pFather->GetId();
    if (pCity && !pCity->GetResidentList().Contains(pChild))
        pCity->GetResidentList().AddTail(pChild);

    pChild->SetCombatSkill(Inherit(m_nCombatSkill, pSpouse->m_nCombatSkill));
    pChild->SetNavalSkill(Inherit(m_nNavalSkill, pSpouse->m_nNavalSkill));
    pChild->SetLeadership(static_cast<int8_t>(Inherit(m_nLeadership, pSpouse->m_nLeadership)));
    pChild->m_nPoliticalSkill = Inherit(m_nPoliticalSkill, pSpouse->m_nPoliticalSkill);
    pChild->m_nResolve = Inherit(m_nResolve, pSpouse->m_nResolve);
    pChild->m_nAmbition = Inherit(m_nAmbition, pSpouse->m_nAmbition);
    pChild->m_nCheer = Inherit(m_nCheer, pSpouse->m_nCheer);
    pChild->m_nHonour = Inherit(m_nHonour, pSpouse->m_nHonour);
    pChild->m_nTemperament = Inherit(m_nTemperament, pSpouse->m_nTemperament);
    pChild->m_nSusceptibility = Inherit(m_nSusceptibility, pSpouse->m_nSusceptibility);

    // Popularity: 0.8 of the youngest child of this ruler (the new child counts), else a quarter of
    // the ruler's.
    const CPerson* pYoungest = nullptr;
    for (const CPerson* p : m_pCampaign->GetPersons())
        if (p && p->IsChildOf(m_nId) && (!pYoungest || p->m_nBirthYear > pYoungest->m_nBirthYear))
            pYoungest = p;
    const double x = pYoungest ? 0.8 * pYoungest->m_nPopularity : 0.25 * m_nPopularity;
    pChild->m_nPopularity = WLIB_Round(x);
    return pChild;
}
