// A city changes hands, with what follows for the campaign: the sprites, the capital-moved and
// elimination notices, the end of the campaign when the player's nation is gone, the computer armies
// re-planned, a captured city's personnel (docs/campaign-turn.md).
#include "campaign/CastleHandover.h"

#include "base/wlib_sys.h"
#include "campaign/ArmyUpkeep.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignTurnParties.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/PalaceActions.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Colours 10 and -1 mark nations that raise no popups.
bool WorldShowsPopups(const CNation& nation)
{
    // Such a nation still changes hands normally; its elimination is just neither prepared nor
    // announced.
    return nation.m_nColour != 10 && nation.m_nColour != -1;
}

// The route of an army planned again towards its goal (route planning fills it).
void HandoverReplanArmyRoute(CWorldArmyRoutes* pRoutes, CWorldArmy& army)
{
    // Routes are planned only while the armies move (the turn's route step on).
    if (pRoutes)
        pRoutes->ReplanArmyRoute(army);
}
} // namespace

// Moves the city, then raises the notices, re-plans the computer armies and settles the captured
// personnel. False means the campaign is ending. True does not prove that the city moved, as an
// unknown nation or an ownerless city also ends in true, so callers must look at the owner.
bool CAMPAIGN_ChangeCityClan(CCampaignData& campaign, SWorldChangeContext& change, CCastle& city, int32_t nNewNationId,
                             bool bCaptured, bool bNoPopup, CPerson* pGeneral)
{
    WLIB_Log(25, "CCampaignTurn::ChangeCityClan - start\n");
    // Once the campaign is ending, no further city may change hands.
    if (change.bLeaving)
        return false;
    campaign.Validate();
    CNationList& nations = campaign.GetNations();
    CNation* pNew = nations.FindById(nNewNationId);
    CNation* pOld = city.GetOwnerNation();
    // Nothing changes hands, so re-planning and the personnel question are skipped as well.
    if (pOld && pOld->GetId() == nNewNationId)
        return true;
    if (pNew && pOld)
    {
        // Everything needed from the old nation is copied as plain values now, because ChangeOwner
        // may remove it and leave pOld dangling.
        const int32_t nOld = pOld->GetId();
        const bool bEliminationPopup = WorldShowsPopups(*pOld);
        const int32_t nOldCapital = pOld->GetCapital() ? pOld->GetCapital()->GetId() : -1;
        // Ids of all the old nation's cities, since more than the one city may end up with the new
        // owner; each that does needs a new sprite.
        std::vector<int32_t> oldCities;
        for (const auto& e : pOld->GetOwnCities())
            if (e.pObject)
                oldCities.push_back(e.pObject->GetId());

        SCampaignNotice elimination;
        elimination.nKind = SCampaignNotice::NOTICE_NATION_ELIMINATED;
        elimination.nNationId = nOld;
        elimination.nOtherId = nNewNationId;
        elimination.nCityId = city.GetId();
        elimination.bByForce = bCaptured;
        // Prepared while the old nation still exists, but shown only further down, once it is
        // known to be gone.
        if (bEliminationPopup)
            change.front.PrepareNotice(elimination); // the old nation may be gone after the change
        city.ChangeOwner(pNew, 0.1, bCaptured);
        // ChangeOwner may leave the city where it was, so the change is counted only when the
        // owner really is the new nation.
        if (city.GetOwnerNation() == pNew)
            ++change.counts.nCitiesChanged;
        CAMPAIGN_DeleteArmiesWithoutSoldiers(campaign, nullptr);

        pOld = nations.FindById(nOld); // null when the change removed it
        // Stays set only when the old nation survives with a different capital than before. It had
        // -1 noted if it had none, so a first capital counts as moved too.
        CCastle* pNewCapital = pOld ? pOld->GetCapital() : nullptr;
        if (pNewCapital && pNewCapital->GetId() == nOldCapital)
            pNewCapital = nullptr; // the capital did not move
        if (pNewCapital)
            change.front.RefreshCastleSprite(*pNewCapital);
        for (CCastle* pCity : campaign.GetCastles())
            if (pCity && pCity->GetOwnerNation() == pNew &&
                std::find(oldCities.begin(), oldCities.end(), pCity->GetId()) != oldCities.end())
                change.front.RefreshCastleSprite(*pCity);

        const int32_t nPlayer = campaign.GetPlayerNationId();
        const CNation* pPlayer = nPlayer < 0 ? nullptr : nations.FindById(nPlayer);
        const bool bRulerAlive = campaign.GetPlayerDeadRulerId() == -1;
        // Exactly one outcome is chosen: a surviving nation may announce its new capital, the
        // player's defeat ends the campaign, and otherwise another nation's elimination is
        // announced. The defeat is tested only when the old nation is gone or the player's ruler
        // is dead.
        if (pOld && bRulerAlive)
        {
            // bNoPopup holds back this notice only; the elimination notice does not look at it.
            if (pNewCapital && pOld->m_nColour != 10 && !bNoPopup)
            {
                SCampaignNotice notice;
                notice.nKind = SCampaignNotice::NOTICE_CAPITAL_MOVED;
                notice.nNationId = nOld;
                notice.nOtherId = nNewNationId;
                notice.nCityId = pNewCapital->GetId();
                notice.nLostCityId = city.GetId();
                notice.bByForce = bCaptured;
                change.front.Notice(notice);
            }
        }
        else if (nPlayer >= 0 && (!pPlayer || pPlayer->GetCityCount() == 0 || !bRulerAlive))
        {
            // The player's nation is gone: the campaign ends at once, before any popup.
            WLIB_Log(100, "CCampaignTurn::ChangeCityClan - the player's nation has lost; the campaign ends\n");
            // The flag tells callers why false came back and stops later city changes. Returning
            // here also skips the re-planning and the personnel question.
            change.bLeaving = true;
            return false;
        }
        else if (!pOld && bEliminationPopup)
            change.front.Notice(elimination);
    }
    else if (!pNew)
        WLIB_Log(100, "CCampaignTurn::ChangeCityClan - nation %d does not exist; city %d stays\n", nNewNationId,
                 city.GetId());
    else
        WLIB_Log(100, "CCampaignTurn::ChangeCityClan - city %d has no owner; it stays\n", city.GetId());

    // Runs for all nations, and also when the city stayed with its owner.
    CAMPAIGN_ReplanComputerArmies(campaign, change.pRoutes, -1);
    campaign.Validate();

    // The owner is checked again because the steps above may have left the city with someone else.
    if (bCaptured && pNew && city.GetOwnerNation() == pNew)
    {
        // The player cannot be asked in the middle of a change, so his question is queued in the
        // context for later, while a computer nation decides and acts at once.
        if (nNewNationId == campaign.GetPlayerNationId())
        {
            SCampaignQuestion q;
            q.nKind = SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL;
            q.nNationId = nNewNationId;
            q.nCityId = city.GetId();
            // The id is stored rather than the pointer; -1 stands for no general.
            q.nOtherId = pGeneral ? pGeneral->GetId() : -1;
            q.strText = "LOCALTEXT_WRLD_CAPTURED_CITY_PERSONNEL_QUESTION";
            change.questions.push_back(q);
        }
        else
        {
            // The computer's choice 0, 1, 2 is the question's option 1, 2, 3.
            CAMPAIGN_CarryOutCapturedPersonnel(city, pNew->ChooseCapturedCityPersonnelOption(&city) + 1);
        }
    }
    WLIB_Log(25, "CCampaignTurn::ChangeCityClan - end\n");
    return true;
}

// Turns the outcome into one of three results by comparing the owner before and after.
int32_t CAMPAIGN_CaptureCity(CCampaignData& campaign, SWorldChangeContext& change, CCastle& city, int32_t nNationId,
                             CPerson* pGeneral)
{
    const CNation* pBefore = city.GetOwnerNation();
    // Needed because CAMPAIGN_ChangeCityClan returns true for a city the nation already owns,
    // which would read as taken. When the campaign is ending the test is passed over, so the
    // result is CAPTURE_CAMPAIGN_ENDED.
    if (pBefore && pBefore->GetId() == nNationId && !change.bLeaving)
        return CAPTURE_NOT_TAKEN; // already the nation's: nothing changes hands
    if (!CAMPAIGN_ChangeCityClan(campaign, change, city, nNationId, true, false, pGeneral))
        return change.bLeaving ? CAPTURE_CAMPAIGN_ENDED : CAPTURE_NOT_TAKEN;
    // The owner is fetched anew, as pBefore may point to a nation that the change removed.
    const CNation* pOwner = city.GetOwnerNation();
    return pOwner && pOwner->GetId() == nNationId ? CAPTURE_TAKEN : CAPTURE_NOT_TAKEN;
}

// Captures a city with a context of its own, and with a quiet front when the caller has none.
int32_t CAMPAIGN_CaptureCityNow(CCampaignData& campaign, CCastle& city, int32_t nNationId, CPerson* pGeneral,
                                ICampaignTurnFront* pFront)
{
    // Declared before the context that may use it, so that it is destroyed after it.
    CQuietTurnFront quiet;
    // Outside a turn armies do not move: none is re-planned.
    SWorldChangeContext change(pFront ? *pFront : quiet);
    const int32_t nResult = CAMPAIGN_CaptureCity(campaign, change, city, nNationId, pGeneral);
    // The context ends with this function, so any question queued during the capture must be dealt
    // with before returning.
    CAMPAIGN_AnswerPlayerQuestions(campaign, change);
    return nResult;
}

// Returns the order that was carried out, or CAPTURED_PERSONNEL_NONE for an unknown one, in which
// case nobody is harmed. CAMPAIGN_AnswerCapturedCityPersonnel bases the diplomatic cost on this
// result.
int32_t CAMPAIGN_CarryOutCapturedPersonnel(CCastle& city, int32_t nOrder)
{
    switch (nOrder)
    {
    case CAPTURED_PERSONNEL_KILL: city.ExecuteAllPersons(true); return nOrder;
    case CAPTURED_PERSONNEL_KEEP_GOVERNOR: city.ExecuteAllButGovernors(true); return nOrder;
    case CAPTURED_PERSONNEL_SPARE: return nOrder;
    default: return CAPTURED_PERSONNEL_NONE;
    }
}

// Carries out the player's answer and then applies its diplomatic cost. Returns -1 without doing
// anything when the city or the player's nation cannot be found, otherwise the order done.
int32_t CAMPAIGN_AnswerCapturedCityPersonnel(CCampaignData& campaign, int32_t nCityId, int32_t nOrder)
{
    CCastle* pCity = nCityId < 0 ? nullptr : campaign.GetCastles().FindById(nCityId);
    const int32_t nPlayer = campaign.GetPlayerNationId();
    CNation* pPlayer = nPlayer < 0 ? nullptr : campaign.GetNations().FindById(nPlayer);
    if (!pCity || !pPlayer)
    {
        WLIB_Log(75, "Captured city %d: the city or the player's nation %d does not exist; nothing done\n", nCityId,
                 nPlayer);
        return -1;
    }
    const int32_t nDone = CAMPAIGN_CarryOutCapturedPersonnel(*pCity, nOrder);
    // The other nations frown on the deaths, save the player's military allies.
    int32_t nAmount = 0;
    // Killing everyone costs 2 points with cause 5, and sparing only the governors costs 1 point
    // with cause 6. Any other result leaves the amount at 0, and no nation reacts.
    int32_t nCause = 0;
    if (nDone == CAPTURED_PERSONNEL_KILL)
    {
        nAmount = -2;
        nCause = 5;
    }
    else if (nDone == CAPTURED_PERSONNEL_KEEP_GOVERNOR)
    {
        nAmount = -1;
        nCause = 6;
    }
    if (nAmount != 0)
    {
        for (CNation* pOther : campaign.GetNations())
            if (pOther && pOther != pPlayer && !pOther->HasMilitaryTreatyWith(pPlayer))
                pOther->AdjustFriendliness(pPlayer, nAmount, nCause);
    }
    return nDone;
}

// Works in two passes, first the armies of whole computer nations, then those based in
// computer-run cities. With nNationId -1 every nation is covered. Without pRoutes the armies'
// plans are still updated, but no route is planned.
void CAMPAIGN_ReplanComputerArmies(CCampaignData& campaign, CWorldArmyRoutes* pRoutes, int32_t nNationId)
{
    const int32_t nPlayer = campaign.GetPlayerNationId();
    // The nations are gathered first because updating armies may change the campaign's nation list
    // while it is being walked.
    std::vector<CNation*> nations;
    for (CNation* p : campaign.GetNations())
        if (p && p->GetId() != nPlayer && (nNationId == -1 || p->GetId() == nNationId))
            nations.push_back(p);
    for (CNation* p : nations)
    {
        // An earlier nation's update may have removed this one, so the pointer is looked up in the
        // list before it is used.
        if (!campaign.GetNations().Contains(p))
            continue;
        // The update comes before the routes, so that each route leads to the army's current goal.
        p->UpdateWorldArmies();
        for (CWorldArmy* pArmy : campaign.GetWorldArmies())
            if (pArmy && pArmy->GetNation() == p)
                HandoverReplanArmyRoute(pRoutes, *pArmy);
    }
    for (CCastle* pCity : campaign.GetCastles())
    {
        const CNation* pOwner = pCity ? pCity->GetOwnerNation() : nullptr;
        // The player's own cities are skipped unless the computer controls them. This pass is the
        // only one that reaches those, since the first leaves the player's nation out.
        if (!pOwner || (pOwner->GetId() == nPlayer && !pCity->IsComputerControlled()))
            continue;
        if (nNationId != -1 && pOwner->GetId() != nNationId)
            continue;
        pCity->UpdateArmiesAI();
        // Only automatic armies are re-routed here; the others based in the city keep their routes
        // in this pass.
        for (CWorldArmy* pArmy : pCity->m_BasedArmies)
            if (pArmy && pArmy->m_bAutomatic)
                HandoverReplanArmyRoute(pRoutes, *pArmy);
    }
}
