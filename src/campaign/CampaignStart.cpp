/*
 * Prepares a campaign for its first turn: it matches nation names against a fixed list per
 * campaign id, gives old rulers of those nations a missing spouse or child, and sets the starting
 * values of the nation ids and cities. The family path runs from the loop over nations to the
 * completion of one ruler, and from there to the makers of spouse and child. Both makers let
 * GenerateRandom fill a new person first and then overwrite nation, family links and, for
 * dependants, the job. The random draws share one stream, so reordering calls changes the people
 * and values that come out.
 */
#include "campaign/CampaignStart.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <cstring>

namespace
{
// These strings are compared byte for byte with CNation::GetName, so a spelling that differs in
// case or in one letter leaves that nation out.
const char* const SELECTABLE_0[] = {"Mauryas",  "Persia", "Parthia",  "Egypt",     "Rome",
                                    "Carthage", "Qin",    "Qi",       "Macedonia", "Bactria",
                                    "Chu",      "Zhao",   "Pergamum", "Gaul",      "Sparta"};
const char* const SELECTABLE_1[] = {"Rome",   "Gaul",      "Carthage", "Syracusae", "Egypt",
                                    "Persia", "Macedonia", "Massalia", "Huns",      "Mauryas",
                                    "Qin",    "Zhao",      "Qi",       "Chu"};
const char* const SELECTABLE_2[] = {"Caesarians", "Antonians", "Republicans", "Pompeians", "Germania",
                                    "Dacia",      "Scythia",   "Egypt",       "Parthia",   "Kanvas",
                                    "Lutetia",    "Judea",     "Han"};

} // namespace

std::span<const char* const> CAMPAIGN_GetSelectableNations(int nCampaign)
{
    switch (nCampaign)
    {
    case 0:
        return SELECTABLE_0;
    case 1:
        return SELECTABLE_1;
    case 2:
        return SELECTABLE_2;
    default:
        return {};
    }
}

bool CAMPAIGN_IsSelectableNation(int nCampaign, const char* pszNationName)
{
    if (!pszNationName)
        return false;
    for (const char* name : CAMPAIGN_GetSelectableNations(nCampaign))
        if (std::strcmp(name, pszNationName) == 0)
            return true;
    return false;
}

int CAMPAIGN_CountRulerChildren(const CNation* pNation, const CPerson* pRuler)
{
    if (!pNation || !pRuler)
        return 0;
    CPersonList family;
    pNation->GetRulerFamily(false, 0, family, false, true);
    int count = 0;
    for (CPerson* pPerson : family)
    {
        // Either parent may be the ruler, so the count works for ruling men and women alike;
        // persons with a negative age are left out.
        if ((pPerson->m_nFatherId == pRuler->GetId() || pPerson->m_nMotherId == pRuler->GetId()) &&
            pPerson->GetAge() >= 0)
            ++count;
    }
    return count;
}

void CAMPAIGN_CompleteRulerFamily(CPerson* pRuler, CCampaignData* pCampaign)
{
    // The limit itself is excluded: a ruler of 51 is left as he is, one of 52 is handled.
    if (!pRuler || !pCampaign || pRuler->GetAge() <= CAMPAIGN_START_RULER_OLD_AGE)
        return;
    if (pRuler->m_nSpouseId == -1)
    {
        // Drawn before the spouse is made, so the stream order is count, spouse, children. The
        // draw is spent even when no spouse can be created and the loop below makes no pass.
        const int children = WLIB_RandomInt(1, 3, 0, __FILE__, __LINE__);
        CPerson* pSpouse = CAMPAIGN_CreateRulerSpouse(pRuler, pCampaign);
        for (int k = 0; k < children && pSpouse; ++k)
            CAMPAIGN_CreateRulerChild(pRuler, pSpouse, pCampaign);
        return;
    }
    if (CAMPAIGN_CountRulerChildren(pRuler->GetNation(), pRuler) == 0)
    {
        if (CPerson* pSpouse = pCampaign->GetPersons().FindById(pRuler->m_nSpouseId))
            CAMPAIGN_CreateRulerChild(pRuler, pSpouse, pCampaign);
        else
            WLIB_Log(
                75, "CAMPAIGN_CompleteRulerFamily - the spouse %d of ruler %d is no person of the campaign\n",
                pRuler->m_nSpouseId, pRuler->GetId());
    }
}

CPerson* CAMPAIGN_CreateRulerSpouse(CPerson* pRuler, CCampaignData* pCampaign)
{
    CNation* pNation = pRuler->GetNation();
    CCastle* pCapital = pNation ? pNation->GetCapital() : nullptr;
    CPerson* pSpouse = pCampaign->NewPerson();
    if (!pSpouse)
        return nullptr; // no person id free (logged): the ruler stays unmarried
    // Rulers coming from CAMPAIGN_CompleteRulerFamily are at least 52, which puts the mean at 44.2
    // or more, above the upper bound of 40; the bound therefore shapes the result strongly.
    const double age =
        WLIB_RandomGaussian(0.85 * pRuler->GetAge(), 4.0, 0, __FILE__, __LINE__, true, 18.0, 40.0);
    pSpouse->GenerateRandom(pSpouse->GetId(), "data\\cmn", pCapital, pCampaign, -1, true, nullptr,
                            pRuler->IsMale() ? 1 : 0, WLIB_Round(age), nullptr);
    // A dependant does not serve as a general, so the spouse leaves the capital's general list
    // once generated.
    if (pCapital)
        pCapital->GetGeneralList().Remove(pSpouse, false);
    pSpouse->SetNation(pNation ? pNation->GetId() : pRuler->GetNationId());
    if (pCapital)
        pSpouse->SetBaseCity(pCapital->GetId(), true);
    pSpouse->SetJob(PERSON_JOB_DEPENDANT);
    pSpouse->MarkChanged();
    // The marriage is stored on both persons and the two sides must agree. With the id set, a
    // later completion takes the branch for married rulers.
    pRuler->m_nSpouseId = pSpouse->GetId();
    pSpouse->m_nSpouseId = pRuler->GetId();
    pRuler->m_MarriageDate = pCampaign->GetDate();
    pSpouse->m_MarriageDate = pCampaign->GetDate();
    return pSpouse;
}

CPerson* CAMPAIGN_CreateRulerChild(CPerson* pRuler, CPerson* pSpouse, CCampaignData* pCampaign)
{
    CPerson* pFather = pRuler->IsMale() ? pRuler : pSpouse;
    CPerson* pMother = pRuler->IsMale() ? pSpouse : pRuler;
    // Keeps both parents at 15 or more when the child was born: a ruler of 60 and a spouse of 38
    // give 45 and 23, so the child is 0 to 23 years old.
    const int rulerMax = pRuler->GetAge() - 15;
    const int spouseMax = pSpouse->GetAge() - 15;
    const int maxAge = rulerMax < spouseMax ? rulerMax : spouseMax;
    if (maxAge < 0)
    {
        // A parent younger than 15: no child, and no draw from an empty range.
        WLIB_Log(75, "CAMPAIGN_CreateRulerChild - ruler %d (age %d) and spouse %d (age %d): no child\n",
                 pRuler->GetId(), pRuler->GetAge(), pSpouse->GetId(), pSpouse->GetAge());
        return nullptr;
    }
    CCastle* pCity = pRuler->GetBaseCity();
    CPerson* pChild = pCampaign->NewPerson();
    if (!pChild)
        return nullptr; // no person id free (logged)
    pChild->SetBaseCity(pRuler->GetBaseCityId(), true);
    const int age = WLIB_RandomInt(0, maxAge, 0, __FILE__, __LINE__);
    pChild->GenerateRandom(pChild->GetId(), "data\\cmn", pCity, pCampaign, -1, true, nullptr, -1, age,
                           pFather);
    pChild->SetNation(pRuler->GetNationId());
    pChild->SetBaseCity(pRuler->GetBaseCityId(), true);
    pChild->m_nFatherId = pFather->GetId();
    pChild->m_nMotherId = pMother->GetId();
    // Older children keep the job and the place among the generals that the generation gave them.
    if (pChild->GetAge() < 15)
    {
        if (pCity)
            pCity->GetGeneralList().Remove(pChild, false);
        pChild->SetJob(PERSON_JOB_DEPENDANT);
        pChild->MarkChanged();
    }
    // The check keeps a child already entered by the steps above from being listed twice.
    if (pCity && !pCity->GetResidentList().Contains(pChild))
        pCity->GetResidentList().AddTail(pChild);
    return pChild;
}

void CAMPAIGN_CompleteStartFamilies(int nCampaign, CCampaignData& campaign)
{
    for (CNation* pNation : campaign.GetNations())
    {
        if (!pNation || !CAMPAIGN_IsSelectableNation(nCampaign, pNation->GetName()))
            continue;
        CPerson* pRuler = campaign.GetPersons().FindById(pNation->GetRulerId());
        // A nation skipped here uses no draws, so this condition also affects the families of the
        // nations after it.
        if (pRuler && pNation->GetCapital())
            CAMPAIGN_CompleteRulerFamily(pRuler, &campaign);
    }
}

void CAMPAIGN_StartNewCampaign(CCampaignData& campaign, int32_t nPlayerNationId)
{
    campaign.SetPlayerNationId(nPlayerNationId);
    campaign.SetActiveNationId(nPlayerNationId);
    for (CCastle* pCity : campaign.GetCastles())
    {
        pCity->m_nSpareA = WLIB_RandomInt(60, 100, 0, __FILE__, __LINE__);
        pCity->m_dShareC = 0.5;
        pCity->m_dShareD = 0.5;
        pCity->m_dShareE = 0.5;
    }
}
