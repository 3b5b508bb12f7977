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

bool CAMPAIGN_ChangeCityClan(CCampaignData& campaign, SWorldChangeContext& change, CCastle& city, int32_t nNewNationId,
                             bool bCaptured, bool bNoPopup, CPerson* pGeneral)
{
    WLIB_Log(25, "CCampaignTurn::ChangeCityClan - start\n");
    if (change.bLeaving)
        return false;
    campaign.Validate();
    CNationList& nations = campaign.GetNations();
    CNation* pNew = nations.FindById(nNewNationId);
    CNation* pOld = city.GetOwnerNation();
    if (pOld && pOld->GetId() == nNewNationId)
        return true;
    if (pNew && pOld)
    {
        const int32_t nOld = pOld->GetId();
        const bool bEliminationPopup = WorldShowsPopups(*pOld);
        const int32_t nOldCapital = pOld->GetCapital() ? pOld->GetCapital()->GetId() : -1;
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
        if (bEliminationPopup)
            change.front.PrepareNotice(elimination); // the old nation may be gone after the change
        city.ChangeOwner(pNew, 0.1, bCaptured);
        if (city.GetOwnerNation() == pNew)
            ++change.counts.nCitiesChanged;
        CAMPAIGN_DeleteArmiesWithoutSoldiers(campaign, nullptr);

        pOld = nations.FindById(nOld); // null when the change removed it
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
        if (pOld && bRulerAlive)
        {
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

    CAMPAIGN_ReplanComputerArmies(campaign, change.pRoutes, -1);
    campaign.Validate();

    if (bCaptured && pNew && city.GetOwnerNation() == pNew)
    {
        if (nNewNationId == campaign.GetPlayerNationId())
        {
            SCampaignQuestion q;
            q.nKind = SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL;
            q.nNationId = nNewNationId;
            q.nCityId = city.GetId();
            q.nOtherId = pGeneral ? pGeneral->GetId() : -1;
            q.strText = "LOCALTEXT_WRLD_CAPTURED_CITY_PERSONNEL_QUESTION";
            change.questions.push_back(q);
        }
        else
        {
            const int32_t nOption = pNew->ChooseCapturedCityPersonnelOption(&city);
            if (nOption == 0)
                city.ExecuteAllPersons(true);
            else if (nOption == 1)
                city.ExecuteAllButGovernors(true);
        }
    }
    WLIB_Log(25, "CCampaignTurn::ChangeCityClan - end\n");
    return true;
}

void CAMPAIGN_ReplanComputerArmies(CCampaignData& campaign, CWorldArmyRoutes* pRoutes, int32_t nNationId)
{
    const int32_t nPlayer = campaign.GetPlayerNationId();
    std::vector<CNation*> nations;
    for (CNation* p : campaign.GetNations())
        if (p && p->GetId() != nPlayer && (nNationId == -1 || p->GetId() == nNationId))
            nations.push_back(p);
    for (CNation* p : nations)
    {
        if (!campaign.GetNations().Contains(p))
            continue;
        p->UpdateWorldArmies();
        for (CWorldArmy* pArmy : campaign.GetWorldArmies())
            if (pArmy && pArmy->GetNation() == p)
                HandoverReplanArmyRoute(pRoutes, *pArmy);
    }
    for (CCastle* pCity : campaign.GetCastles())
    {
        const CNation* pOwner = pCity ? pCity->GetOwnerNation() : nullptr;
        if (!pOwner || (pOwner->GetId() == nPlayer && !pCity->IsComputerControlled()))
            continue;
        if (nNationId != -1 && pOwner->GetId() != nNationId)
            continue;
        pCity->UpdateArmiesAI();
        for (CWorldArmy* pArmy : pCity->m_BasedArmies)
            if (pArmy && pArmy->m_bAutomatic)
                HandoverReplanArmyRoute(pRoutes, *pArmy);
    }
}
