// CCampaignEvents, the persons' and nations' part: royal heirs, visitors and the jobless, assassins,
// death and coming-of-age notices, reactions to foreign armies.
#include "campaign/CampaignEvents.h"

#include "base/PathMapInformation.h"
#include "base/UIntMap.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/VisitorAnswers.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"
#include "people/NationDiplomacyActions.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// Every whole-number draw in this code goes through here. The caller passes its own __LINE__, so a
// draw is attributed to the place that asked for it and not to this helper. Callers count on both
// bounds being reachable and never exceeded: one of them indexes a four-entry table with a draw
// from 0 to 3.
int LifeDraw(int lo, int hi, int nLine)
{
    return WLIB_RandomInt(lo, hi, 0, __FILE__, nLine);
}

// A bit, tested with &, so it is found even when other bits are set in the same field; the
// alchemist's kind is compared with == instead.
constexpr int32_t VISITOR_ASSASSIN = 8;
// Enters two formulas: the chance of a newcomer, which falls by ten points per visitor already
// there, and the chance of being received, which falls as the royal family at the capital grows.
constexpr int32_t MAX_VISITORS = 10;
} // namespace

// ---------------------------------------------------------------------------------------------------
// Royal heirs

void CCampaignEvents::ProvideRoyalHeir(CNation& nation)
{
    // Works in one of two ways: a ruler without children may get one, with a spouse made first if
    // he has none, while a ruler with children only passes some of his popularity on to them.
    CPerson* pRuler = nation.GetRuler();
    const int32_t nYear = m_campaign.GetDate().GetYear();
    if (!pRuler || !pRuler->IsAlive() || pRuler->m_nStatus != 0 || pRuler->GetAge(nYear) < 15)
        return;
    const int32_t nAge = pRuler->GetAge(nYear);
    // The age from which a childless ruler may get an heir, 29 to 31. It is drawn before the
    // children are looked up, so it uses up a random number even when it is not needed; moving it
    // would shift all later draws.
    const int32_t a = 31 + LifeDraw(-2, 0, __LINE__);

    CPersonList family;
    // The family list may hold other relatives too, so only those who are children of the ruler
    // himself are kept.
    nation.GetRulerFamily(false, 0, family, false, true);
    std::vector<CPerson*> children;
    for (CPerson* p : family)
        if (p && p->IsChildOf(pRuler->GetId()))
            children.push_back(p);

    if (children.empty())
    {
        if (nAge < a)
            return;
        // Thirty chances in a hundred per call; a ruler who fails can try again at the next one.
        const int r = LifeDraw(1, 100, __LINE__);
        if (r > 30)
            return;
        const int c = LifeDraw(0, 2, __LINE__);
        // The heir can arrive already grown: a ruler of 40 with a = 30 and c = 1 gets a child of
        // 9. At exactly age a, a draw of c = 2 would give -2, which max turns into a newborn.
        const int32_t nChildAge = std::max(0, nAge - a - c);
        if (!m_campaign.GetPersons().FindById(pRuler->m_nSpouseId))
        {
            // A spouse first, married early enough for the child's age.
            const double dAge = WLIB_RandomGaussian(22.0, 1.0, 0, __FILE__, __LINE__, true, 15.0, 30.0);
            // A result that is not finite cannot be converted to an integer meaningfully, so the
            // mean of 22 stands in for it; the clamp then holds the age within 15 to 30 in any
            // case.
            const int32_t nSpouseAge = std::clamp(static_cast<int32_t>(std::isfinite(dAge) ? dAge : 22.0), 15, 30);
            CCastle* pCity = pRuler->GetBaseCityLink();
            CPerson* pSpouse = m_campaign.NewPerson(-1);
            if (!pSpouse)
            {
                WLIB_Log(75, "CCampaignEvents::ProvideRoyalHeir - no person id free: ruler %d gets no spouse\n",
                         pRuler->GetId());
                return;
            }
            if (!pSpouse->GenerateRandom(pSpouse->GetId(), "data\\cmn", pCity, &m_campaign, -1, true, nullptr,
                                         pRuler->IsMale() ? 1 : 0, nSpouseAge, nullptr))
            {
                // The person was already entered in the campaign by NewPerson, so a failed
                // generation has to take the half-made spouse out again before leaving.
                m_campaign.GetPersons().Remove(pSpouse, true);
                WLIB_Log(75, "CCampaignEvents::ProvideRoyalHeir - no name lists: ruler %d gets no spouse\n",
                         pRuler->GetId());
                return;
            }
            pSpouse->SetJob(PERSON_JOB_DEPENDANT);
            pSpouse->SetNation(nation.GetId());
            // The city given during generation is cleared first, both id and link, so that
            // SetBaseCity starts from no city when it places the spouse in the ruler's.
            pSpouse->SetBaseCityId(-1);
            pSpouse->SetBaseCityLink(nullptr);
            pSpouse->SetBaseCity(pRuler->GetBaseCityId(), false);
            // Must follow SetBaseCity, since the link read here is the new home. A dependant is
            // not to be listed among the city's generals.
            if (CCastle* pHome = pSpouse->GetBaseCityLink())
                pHome->GetGeneralList().Remove(pSpouse, false);
            // The marriage is recorded on both sides. The ruler's side is what the lookup above
            // tests, so a later call finds this spouse and makes no second one.
            pSpouse->SetSpouseId(pRuler->GetId());
            pRuler->SetSpouseId(pSpouse->GetId());
            CDate married = m_campaign.GetDate();
            // One year before the child's birth year: with the date at -280 and a child of 9, the
            // marriage falls in -290.
            married.SetYear(married.GetYear() - nChildAge - 1);
            pSpouse->m_MarriageDate = married;
            pRuler->m_MarriageDate = married;
        }
        // Comes after the marriage, so the ruler has a spouse on record when the child is made. A
        // null result is accepted and simply leaves him without an heir for now.
        if (CPerson* pChild = pRuler->CreateChild(nChildAge))
            WLIB_Log(WLIB_LOG_TRACE, "CCampaignEvents::ProvideRoyalHeir - ruler %d has an heir %d aged %d\n", pRuler->GetId(),
                     pChild->GetId(), nChildAge);
        return;
    }
    // A child's popularity stops at nine tenths of the ruler's. With a ruler at 60 the cap is 54;
    // a draw of 3 gives a gain of 1.8, rounded to 2, so a child at 53 ends at 54. A child already
    // above the cap is brought down to it.
    const int32_t nCap = WLIB_Round(0.9 * pRuler->m_nPopularity);
    for (CPerson* pChild : children)
    {
        const int r = LifeDraw(2, 4, __LINE__);
        const int32_t nGain = WLIB_Round(r * 0.01 * pRuler->m_nPopularity);
        pChild->m_nPopularity = std::min(pChild->m_nPopularity + nGain, nCap);
    }
}

// ---------------------------------------------------------------------------------------------------
// Visitors and the jobless

void CCampaignEvents::ProcessVisitorsAndJobless()
{
    // Ids are collected before anyone moves, and each is looked up again afterwards, so the walk
    // does not depend on lists that a move may change.
    std::vector<int32_t> jobless;
    for (const CPerson* p : m_campaign.GetPersons())
        if (p && p->IsAlive() && p->IsJobless())
            jobless.push_back(p->GetId());
    for (int32_t nId : jobless)
        if (CPerson* p = FindPerson(nId))
            p->MoveToNearbyCity();
    std::vector<int32_t> cities;
    for (const CCastle* pCity : m_campaign.GetCastles())
        if (pCity)
            cities.push_back(pCity->GetId());
    for (int32_t nId : cities)
    {
        // Once the player's ruler has been killed, the remaining cities are left unprocessed;
        // ProcessCityVisitors makes the same test between visitors.
        if (m_bRulerAssassinated)
            return;
        if (CCastle* pCity = m_campaign.GetCastles().FindById(nId))
            ProcessCityVisitors(*pCity);
    }
}

// Gathers the city's jobless, perhaps adds one newcomer, then takes each visitor through two
// steps: an assassin may strike, and whoever did not may be received at court. The first step
// concerns the ruler of the nation owning this city, the second the visitor's own nation, which
// can be a different one.
void CCampaignEvents::ProcessCityVisitors(CCastle& city)
{
    CNation* pNation = city.GetOwnerNation();
    CPerson* pRuler = pNation ? pNation->GetRuler() : nullptr;
    CCastle* pCapital = pNation ? pNation->GetCapital() : nullptr;
    // A city without an owner, a ruler, a capital or cities has no court to visit: nothing is drawn.
    if (!pNation || !pRuler || !pCapital || pNation->GetCityCount() < 1)
    {
        WLIB_Log(100, "CCampaignEvents::ProcessCityVisitors - city %d has no nation with a ruler and a capital\n",
                 city.GetId());
        return;
    }
    // The visitors: the city's jobless residents; R: the royal family's guests at the capital.
    std::vector<int32_t> visitors;
    for (const CPerson* p : city.GetResidentList())
        if (p && p->IsAlive() && p->IsJobless())
            visitors.push_back(p->GetId());
    int nRoyal = 0;
    for (const CPerson* p : pCapital->GetResidentList())
        if (p && p->IsAlive() && p->GetJob() == PERSON_JOB_ROYAL_FAMILY)
            ++nRoyal;

    // Seven visitors leave a chance of 30 in 100, none makes a newcomer certain to be tried, and
    // ten or more give 0, in which case no random number is drawn.
    const int nChance = std::max(0, (MAX_VISITORS - static_cast<int>(visitors.size())) * 10);
    if (nChance > 0)
    {
        const int r = LifeDraw(1, 100, __LINE__);
        if (r <= nChance)
            if (CPerson* pNew = city.CreateVisitor(0, "data\\cmn", -1, true, nullptr, -1, -1))
                visitors.push_back(pNew->GetId());
    }

    const bool bPlayer = pNation->GetId() == m_campaign.GetPlayerNationId();
    for (int32_t nId : visitors)
    {
        if (m_bRulerAssassinated)
            return;
        // An attempt by an earlier visitor can have killed people, so each one is looked up again
        // and checked for being alive.
        CPerson* p = FindPerson(nId);
        if (!p || !p->IsAlive())
            continue;
        // 1. An assassin may strike.
        if (p->m_nPhilosophyFlag & VISITOR_ASSASSIN)
        {
            // The chance in a thousand. With 3 royals and loyalty 30 the first part is 10 * (50 -
            // 30) = 200; honour 40 makes it (200 + 500) / 2 = 350, and five cities divide it to
            // 70, so draws of 1 to 69 pass. More royals, loyalty, honour or cities lower it. A
            // first part of 0 or less stays as it is and can never pass, though the draw below is
            // still made.
            int64_t c = 10 * (5 * (13 - static_cast<int64_t>(nRoyal)) - p->m_nLoyalty);
            if (c > 0)
                c = (c + 10 * (90 - static_cast<int64_t>(pRuler->m_nHonour))) / 2 / pNation->GetCityCount();
            const int r = LifeDraw(1, 1000, __LINE__);
            if (r < c)
            {
                bool bStrikes = true;
                const CCastle* pBase = p->GetBaseCityLink();
                // In a cultured base city under an honourable ruler the strike also needs a
                // governor in the visited city who finds support for rebellion; without a governor
                // it is called off, and the visitor goes on to step 2.
                if (pBase && pBase->GetCulturePoints() >= 25 && pRuler->m_nHonour >= 50)
                {
                    const CPerson* pGovernor = city.GetGovernor();
                    bStrikes = pGovernor && pGovernor->FindsRebellionSupport(59, false);
                }
                if (bStrikes)
                {
                    if (bPlayer)
                    {
                        // A disguised assassin: the dialog shows one of four kinds; he keeps his own.
                        static const int32_t kCovers[4] = {1, 8, 512, 2048};
                        const int k = LifeDraw(0, 3, __LINE__);
                        SVisitorPresentation shown;
                        shown.nType = SVisitorPresentation::TYPE_ASSASSIN;
                        shown.nPersonId = nId;
                        shown.nShownKind = kCovers[k];
                        // The attempt is carried out only if the front end answers 1; any other
                        // answer ends this visitor's turn without one.
                        if (m_front.PresentVisitor(shown) == 1)
                            ResolveAssassinationAttempt(*p);
                    }
                    // Reached whatever the answer was, and in other nations' cities too: an
                    // assassin who chose to strike is not also received at court.
                    continue;
                }
            }
        }
        // 2. A visitor at his nation's capital may be received.
        CNation* pOwn = p->GetNation();
        CCastle* pOwnCapital = pOwn ? pOwn->GetCapital() : nullptr;
        if (!pOwnCapital || p->GetBaseCityLink() != pOwnCapital)
            continue;
        const int r = LifeDraw(1, 1000, __LINE__);
        // With 3 royals the limit is 14 in 1000. From ten royals on it is 0 or below, so nobody is
        // received.
        if (r > (MAX_VISITORS - nRoyal) * 2)
            continue;
        if (pOwn->GetId() == m_campaign.GetPlayerNationId())
        {
            const bool bAlchemist = p->m_nPhilosophyFlag == VISITOR_KIND_ALCHEMIST;
            const CPerson* pOwnRuler = pOwn->GetRuler();
            // The alchemist is shown only to a ruler above the minimum age whose capital can pay
            // the price; otherwise the player hears nothing of him.
            if (bAlchemist &&
                (!pOwnRuler || pOwnRuler->GetAge(m_campaign.GetDate().GetYear()) <= VISITOR_ALCHEMIST_MIN_AGE ||
                 pOwnCapital->GetResources().m_nTreasury < VISITOR_ALCHEMIST_PRICE))
                continue;
            SVisitorPresentation shown;
            shown.nType = SVisitorPresentation::TYPE_VISITOR;
            shown.nPersonId = nId;
            shown.nShownKind = p->m_nPhilosophyFlag;
            m_front.PresentVisitor(shown);
        }
        else if (p->m_nPhilosophyFlag != VISITOR_KIND_ALCHEMIST)
            CAMPAIGN_ReceiveVisitorAtCourt(*p, pOwnCapital);
    }
}

// The attempt itself only reports a set of result bits and fills a map from person id to cause of
// death; the deaths are carried out here afterwards. The victim is the ruler of the player's
// nation.
void CCampaignEvents::ResolveAssassinationAttempt(CPerson& assassin)
{
    CNation* pPlayer = m_campaign.GetNations().FindById(m_campaign.GetPlayerNationId());
    CPerson* pRuler = pPlayer ? pPlayer->GetRuler() : nullptr;
    if (!pRuler || pRuler == &assassin)
    {
        WLIB_Log(75, "CCampaignEvents::ResolveAssassinationAttempt - the player's nation has no ruler to attack\n");
        return;
    }
    CUIntMap deaths;
    const int32_t nResult = assassin.TryToAssassinateThisPerson(*pRuler, deaths);
    WLIB_Log(WLIB_LOG_TRACE, "Handling assassination attempt: finished attempt to assassinate ruler\n");
    const bool bSuccess = (nResult & 0x1) != 0;
    // Success is tested first, then guards before the double, so if several bits are set the
    // earlier one decides the text. With none of them set, the ruler himself is named as the one
    // who blocked it.
    const char* pszKey = bSuccess ? ((nResult & 0x40) ? "LOCALTEXT_VISITORDLG_ASSASSIN_SUCCESS_BY_CHARM"
                                                      : "LOCALTEXT_VISITORDLG_ASSASSIN_SUCCESS_BY_FORCE")
                       : (nResult & 0x4) ? "LOCALTEXT_VISITORDLG_ASSASSIN_BLOCKED_BY_GUARDS"
                       : (nResult & 0x8) ? "LOCALTEXT_VISITORDLG_ASSASSIN_BLOCKED_BY_DOUBLE"
                                         : "LOCALTEXT_VISITORDLG_ASSASSIN_BLOCKED_BY_RULER";
    WLIB_Log(WLIB_LOG_TRACE, "Handling assassination attempt: killing people who became dead or dimmed\n");
    // Collected first: each death changes the lists.
    std::vector<std::pair<uint32_t, int32_t>> dying(deaths.begin(), deaths.end());
    // Looked up by id for each entry, because a death earlier in the loop may have changed who can
    // still be found.
    for (const auto& [nId, nCause] : dying)
        if (CPerson* p = FindPerson(static_cast<int32_t>(nId)))
            p->Die(nCause, -1, true);
    WLIB_Log(WLIB_LOG_TRACE, "Handling assassination attempt: creating result dialog\n");
    // This flag is what stops the visitor loops in ProcessCityVisitors and
    // ProcessVisitorsAndJobless.
    if (bSuccess)
        m_bRulerAssassinated = true;
    m_front.AssassinationResult(pszKey, bSuccess);
}

// ---------------------------------------------------------------------------------------------------
// Deaths and comings of age

void CCampaignEvents::OnPersonDied(CPerson* pPerson, int32_t nCause)
{
    if (!pPerson || nCause == 0)
        return;
    CNation* pNation = m_campaign.GetNations().FindById(pPerson->GetNationId());
    if (!pNation)
        return;
    const CPerson* pRuler = pNation->GetRuler();
    // Either sign is enough: a person still holding the ruler's job counts even when the nation's
    // ruler link points to someone else or to nobody.
    const bool bRuler = pRuler == pPerson || pPerson->GetJob() == PERSON_JOB_RULER;
    if (pNation->GetId() == m_campaign.GetPlayerNationId())
    {
        if (bRuler)
            return; // the succession's
        const bool bSpouse = pRuler && pRuler->m_nSpouseId == pPerson->GetId();
        const bool bChild = pRuler && pPerson->IsChildOf(pRuler->GetId());
        // In the player's nation, notices are limited to the ruler's spouse and children, the
        // government, governors and the royal family; other deaths pass silently.
        if (bSpouse || bChild || pNation->IsGovernmentMember(pPerson->GetId()) ||
            pPerson->GetJob() == PERSON_JOB_GOVERNOR || pPerson->GetJob() == PERSON_JOB_ROYAL_FAMILY)
            ShowPersonDeathNotice(*pPerson, nCause, true);
        return;
    }
    // Abroad only a ruler's death is announced, and not for a nation of colour 10.
    if (bRuler && pNation->m_nColour != 10)
        ShowPersonDeathNotice(*pPerson, nCause, false);
}

// Fills the notice from the person's current nation and city. The relation text is set only when
// the nation has a ruler other than the deceased, and being the spouse is tested before being a
// child.
void CCampaignEvents::ShowPersonDeathNotice(CPerson& person, int32_t nCause, bool bOwnNation)
{
    SDeathNotice notice;
    notice.nPersonId = person.GetId();
    notice.nNationId = person.GetNationId();
    notice.nCityId = person.GetBaseCityId();
    notice.nCause = nCause;
    notice.bOwnNation = bOwnNation;
    notice.pszCauseKey = GetDeathCauseKey(nCause);
    if (const CNation* pNation = m_campaign.GetNations().FindById(person.GetNationId()))
        if (const CPerson* pRuler = pNation->GetRuler(); pRuler && pRuler != &person)
        {
            if (pRuler->m_nSpouseId == person.GetId())
                notice.pszRelationKey = "LOCALTEXT_WRLD_DEATH_DLG_SPOUSERULER";
            else if (person.IsChildOf(pRuler->GetId()))
                notice.pszRelationKey = "LOCALTEXT_WRLD_DEATH_DLG_CHILDRULER";
        }
    m_front.DeathNotice(notice);
}

// Announces only children of the player's ruler, and stays silent during automatic play.
void CCampaignEvents::OnPersonCameOfAge(CPerson* pPerson)
{
    if (!pPerson || m_bAutoPlay || pPerson->GetNationId() != m_campaign.GetPlayerNationId())
        return;
    const CNation* pNation = m_campaign.GetNations().FindById(pPerson->GetNationId());
    const CPerson* pRuler = pNation ? pNation->GetRuler() : nullptr;
    if (pRuler && pPerson->IsChildOf(pRuler->GetId()))
        m_front.ComingOfAge(*pPerson);
}

// ---------------------------------------------------------------------------------------------------
// Foreign armies

void CCampaignEvents::ReactToForeignArmies(CNation& nation)
{
    const CWrldInfluenceMap& map = m_campaign.GetInfluenceMap();
    if (!map.IsInitialised() || !map.GetGrid())
        return; // without geography no army stands on anyone's land
    // Ids come from two sources, the campaign's armies and those based in the nation's cities. An
    // army found in both is harmless, since a landowner reacts only once per call.
    std::vector<int32_t> armies;
    for (const CWorldArmy* pArmy : m_campaign.GetWorldArmies())
        if (pArmy && pArmy->GetNation() == &nation)
            armies.push_back(pArmy->m_nId);
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
            for (const CWorldArmy* pArmy : e.pObject->m_BasedArmies)
                if (pArmy)
                    armies.push_back(pArmy->m_nId);

    std::set<int32_t> considered;
    const bool bPlayer = nation.GetId() == m_campaign.GetPlayerNationId();
    for (int32_t nArmyId : armies)
    {
        const CWorldArmy* pArmy = m_campaign.GetWorldArmies().FindById(nArmyId);
        if (!pArmy)
            continue;
        // The army's position is turned into a grid cell, and the city holding influence there
        // tells whose land it stands on.
        const CCastle* pOwnerCity = map.GetCityAt(map.GetGrid()->WorldToCell(pArmy->GetPosition()));
        CNation* pOther = pOwnerCity ? pOwnerCity->GetOwnerNation() : nullptr;
        // The insert is part of the test: it fails for a nation already considered, so two armies
        // on the same neighbour's land cost 10 friendliness, not 20.
        if (!pOther || pOther == &nation || !considered.insert(pOther->GetId()).second)
            continue;
        // Skipped only if both sides record the war; a war known to one side alone still leads to
        // a reaction.
        if (pOther->IsAtWarWith(&nation) && nation.IsAtWarWith(pOther))
            continue;
        SForeignArmyNotice notice;
        notice.nNationId = pOther->GetId();
        notice.nArmyNationId = nation.GetId();
        // Below 20 war is declared without asking about a treaty. From 20 up, a military treaty
        // lets the army pass with no loss and no notice, and without one friendliness drops by 10.
        if (pOther->GetFriendliness(&nation) < 20)
        {
            const bool bReacted = NATION_DeclareWar(*pOther, nation);
            WLIB_Log(WLIB_LOG_TRACE, "CCampaignEvents::ReactToForeignArmies - nation %d declares war on nation %d\n",
                     pOther->GetId(), nation.GetId());
            notice.bWar = true;
            notice.bOthersUpset = bReacted;
        }
        else
        {
            if (pOther->HasMilitaryTreatyWith(&nation))
                continue;
            pOther->AdjustFriendliness(&nation, -10, 7);
        }
        // The front end is told only when the trespassing armies are the player's; reactions among
        // other nations still take effect unseen.
        if (bPlayer)
            m_front.ForeignArmyNotice(notice);
    }
}
