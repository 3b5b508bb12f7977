/*
 * Carries a nation on after its ruler's death. For the player, living children are gathered as
 * candidates, a family is decided for a candidate without touching the campaign, and that family
 * is created and the successor installed by separate calls; the caller has to hold the marriage
 * flag and child count in between. For other nations, a dead ruler still in his post is put
 * through CPerson::Die. The campaign's player dead-ruler id links the two paths: it exempts that
 * ruler from the general pass until he is removed by his own function.
 */
#include "campaign/CampaignSuccession.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignStart.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <vector>

bool CAMPAIGN_GatherSuccessorCandidates(CCampaignData& campaign, const CPerson* pRuler,
                                        CPersonList& candidates)
{
    if (!pRuler)
        return false;
    bool bLivingChild = false;
    const int32_t nPlayerNation = campaign.GetPlayerNationId();
    for (CPerson* pPerson : campaign.GetPersons())
    {
        if (!pPerson || !pPerson->IsChildOf(pRuler->GetId()) || !pPerson->IsAlive())
            continue;
        // Set before the age and nation tests, so the function can return true with no candidate
        // added, for instance when the only child is 9.
        bLivingChild = true;
        WLIB_Log(WLIB_LOG_TRACE,
                 "CDDModeCmpgnEnd::PopupEndConfirmDialog - found a child with id:%d, nationid:%d, age:%d\n",
                 pPerson->GetId(), pPerson->GetNationId(), pPerson->GetAge());
        WLIB_Log(WLIB_LOG_TRACE, "CDDModeCmpgnEnd::PopupEndConfirmDialog - ruler nation id:%d\n", nPlayerNation);
        if (pPerson->GetAge() >= CAMPAIGN_SUCCESSOR_MIN_AGE && pPerson->GetNationId() == nPlayerNation)
            candidates.AddTail(pPerson);
    }
    candidates.SortByPopularityAscending();
    // The list is in ascending order, so the entry taken at position 1 is the least popular. Eight
    // candidates lose the lowest three, and the most popular one stays last. Entries the caller
    // already had in the list are sorted and cut too.
    while (candidates.GetCount() > CAMPAIGN_SUCCESSOR_CANDIDATES)
        candidates.Remove(candidates.GetAt(1), false);
    return bLivingChild;
}

void CAMPAIGN_DecideSuccessorFamily(const CPerson& person, bool& bMarried, int& nChildren)
{
    const int age = person.GetAge();
    const int draw = WLIB_RandomInt(0, 100, 0, __FILE__, __LINE__);
    // The chance grows with age: at 15 only a draw of 0 marries, at 25 any draw up to 50 does, and
    // from 35 on the limit is 100 or more, so the candidate marries whatever is drawn.
    bMarried = draw <= 5 * (age - CAMPAIGN_SUCCESSOR_MIN_AGE);
    nChildren = 0;
    // Leaves before the second draw, so an unmarried or under-age candidate takes just one number
    // from the stream.
    if (!bMarried || age < 18)
        return;
    double mean = 0.0;
    if (age > 35)
        mean = 3.0;
    else if (age > 25)
        mean = 2.0;
    else if (age > 22)
        mean = 1.0;
    // At 30 the mean is 2; a draw of 2.6 then rounds to 3 children.
    const double children = WLIB_RandomGaussian(mean, 2.0, 0, __FILE__, __LINE__, true, 0.0, 5.0);
    nChildren = WLIB_Round(children);
}

CPerson* CAMPAIGN_CreateSuccessorSpouse(CPerson* pSuccessor, CCampaignData* pCampaign)
{
    if (!pSuccessor || !pCampaign)
        return nullptr;
    CNation* pNation = pSuccessor->GetNation();
    CPerson* pSpouse = pCampaign->NewPerson();
    if (!pSpouse)
        return nullptr; // no person id free (logged): the successor stays unmarried

    // The spouse's home: a city of the nation drawn in list order, else the capital.
    CCastle* pHome = nullptr;
    if (pNation)
    {
        for (const auto& entry : pNation->GetOwnCities())
        {
            if (!entry.pObject)
                continue;
            // Each city has about a one in five chance, so earlier cities are favoured: roughly
            // 20% for the first, 16% for the second. With three cities, about 51% of cases reach
            // the capital below.
            const int draw = WLIB_RandomInt(1, 1000, 0, __FILE__, __LINE__);
            if (draw <= 200)
            {
                pHome = entry.pObject;
                break;
            }
        }
        if (!pHome)
            pHome = pCampaign->GetCastles().FindCapital(pNation);
    }

    const double age =
        WLIB_RandomGaussian(0.85 * pSuccessor->GetAge(), 4.0, 0, __FILE__, __LINE__, true, 18.0, 40.0);
    pSpouse->GenerateRandom(pSpouse->GetId(), "data\\cmn", pHome, pCampaign, -1, true, nullptr,
                            pSuccessor->IsMale() ? 1 : 0, WLIB_Round(age), nullptr);
    if (pHome)
        pHome->GetGeneralList().Remove(pSpouse, false);
    pSpouse->SetNation(pNation ? pNation->GetId() : pSuccessor->GetNationId());
    pSpouse->SetJob(PERSON_JOB_DEPENDANT);
    if (pHome)
    {
        // At home there: a resident of the city (family joins no general list).
        pSpouse->SetBaseCity(pHome->GetId(), true);
        pHome->RegisterPerson(pSpouse);
    }
    pSpouse->MarkChanged();

    pSuccessor->m_nSpouseId = pSpouse->GetId();
    pSpouse->m_nSpouseId = pSuccessor->GetId();
    pSuccessor->m_MarriageDate = pCampaign->GetDate();
    pSpouse->m_MarriageDate = pCampaign->GetDate();

    CCastle* pSuccessorCity = pSuccessor->GetBaseCity();
    // The journey comes last because the spouse is sent from the home city and must be registered
    // there first.
    if (pHome && pSuccessorCity && pHome != pSuccessorCity)
        pHome->SendPersonTo(pSpouse, pSuccessorCity);
    return pSpouse;
}

void CAMPAIGN_CreateSuccessorFamily(CPerson* pSuccessor, bool bMarried, int nChildren,
                                    CCampaignData* pCampaign)
{
    if (!bMarried)
        return;
    CPerson* pSpouse = CAMPAIGN_CreateSuccessorSpouse(pSuccessor, pCampaign);
    // Without a spouse no child is made. A child's age depends on the younger parent: a successor
    // of 20 with a spouse of 18 gets children of 0 to 3.
    for (int k = 0; k < nChildren && pSpouse; ++k)
        CAMPAIGN_CreateRulerChild(pSuccessor, pSpouse, pCampaign); // the couple's child, as at the start
}

bool CAMPAIGN_RemovePlayerDeadRuler(CCampaignData& campaign)
{
    const int32_t nId = campaign.GetPlayerDeadRulerId();
    if (nId < 0)
        return false;
    // Cleared before the look-up, so an id that names nobody is dropped as well and the next call
    // returns false.
    campaign.SetPlayerDeadRulerId(-1);
    CPerson* pDead = campaign.GetPersons().FindById(nId);
    if (!pDead)
    {
        WLIB_Log(100, "CAMPAIGN_RemovePlayerDeadRuler - the dead ruler %d is no person of the campaign\n",
                 nId);
        return true;
    }
    // The end of every death: with the id cleared he is no longer kept, so the removal takes him out of
    // his city, the changed persons and the person list, and deletes him. No new cause of death is
    // given (cause 0): his death was counted when he died.
    pDead->Die(0, -1, false);
    return true;
}

bool CAMPAIGN_IsNationsRuler(CCampaignData& campaign, const CPerson& person)
{
    const CNation* pNation = campaign.GetNations().FindById(person.GetNationId());
    return pNation && pNation->GetRuler() == &person;
}

int CAMPAIGN_SucceedDeadRulers(CCampaignData& campaign)
{
    constexpr int32_t NATURAL_DEATH = 7;
    // Collected first, because Die changes posts and person lists and should not do so while the
    // nations are being walked.
    std::vector<CPerson*> dead;
    for (CNation* pNation : campaign.GetNations())
        if (CPerson* pRuler = pNation ? pNation->GetRuler() : nullptr;
            pRuler && !pRuler->IsAlive() && pRuler->GetId() != campaign.GetPlayerDeadRulerId())
            dead.push_back(pRuler);
    for (CPerson* pRuler : dead)
    {
        WLIB_Log(WLIB_LOG_TRACE,
                 "CAMPAIGN_SucceedDeadRulers - nation %d names the successor of its dead ruler %d\n",
                 pRuler->GetNationId(), pRuler->GetId());
        // Causes 1 to 12 are kept; a ruler recorded with 0 or 13 is passed on with 7.
        const int32_t nCause = pRuler->m_nCauseOfDeath >= 1 && pRuler->m_nCauseOfDeath <= 12
                                   ? pRuler->m_nCauseOfDeath
                                   : NATURAL_DEATH;
        // Die can delete the ruler, so his pointer must not be used after this call; the log line
        // above reads him beforehand.
        pRuler->Die(nCause, -1, false);
    }
    return static_cast<int>(dead.size());
}

bool CAMPAIGN_InstallSuccessor(CCampaignData& campaign, CPerson* pSuccessor)
{
    CNation* pNation = campaign.GetNations().FindById(campaign.GetPlayerNationId());
    CCastle* pCapital = pNation ? pNation->GetCapital() : nullptr;
    // Tested before the first change, so a refused installation leaves the present ruler and all
    // posts as they were.
    if (!pSuccessor || !pCapital)
    {
        WLIB_Log(100,
                 "CAMPAIGN_InstallSuccessor - no successor, player's nation or capital; nothing changed\n");
        return false;
    }
    // Skipped when the successor already holds the post, so he is not put among the capital's
    // generals.
    if (CPerson* pPresent = pNation->GetRuler(); pPresent && pPresent != pSuccessor)
    {
        pPresent->RemoveFromAllPosts();
        if (pPresent->IsAlive())
            pCapital->AddGeneral(pPresent);
    }
    // Has to come before SetJob and SetRuler, or it would strip the post just given.
    pSuccessor->RemoveFromAllPosts();
    CCastle* pHome = pSuccessor->GetBaseCity();
    if (pHome != pCapital)
    {
        if (pHome)
            pHome->SendPersonTo(pSuccessor, pCapital);
        // A status above 0 counts the months of travel left, as the month close lowers it; 0 makes
        // the new ruler arrive at once instead of travelling to his capital.
        pSuccessor->m_nStatus = 0;
    }
    pSuccessor->SetJob(CAMPAIGN_SUCCESSOR_JOB);
    pNation->SetRuler(pSuccessor, true);
    return true;
}
