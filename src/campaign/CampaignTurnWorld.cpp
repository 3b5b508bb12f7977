// The world map's operations on the campaign that the end of turn runs: migration, the joining and
// annexation of nations, the change of a city's owner, a new nation, the nation colours, the computer
// armies' raising and re-planning, the capital's armies, broken treaties, joint attacks, the yearly
// ranking and the old-age warning (docs/campaign-turn.md has the order).
#include "campaign/CampaignTurn.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/ArmyUpkeep.h"
#include "campaign/CapitalArmies.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEvents.h"
#include "campaign/NationJoining.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/NationAgreements.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "people/CityValueTable.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{

} // namespace

// ---------------------------------------------------------------------------------------------------
// The nation's step: joint attacks, capital armies, broken treaties, the civil rewards

void CCampaignTurn::CapitalArmiesAndTreaties(CNation& nation)
{
    m_change.counts.nCapitalArmies += CAMPAIGN_RaiseCapitalArmies(m_campaign, nation);
    CAMPAIGN_ReportBrokenTreaties(m_campaign, m_front, nation, m_bAutoPlay);
}

void CCampaignTurn::OfferPopularityReward(CNation& nation)
{
    const int32_t nTokens = nation.m_nRewardFund / 100;
    if (nTokens < 1)
        return;
    SCampaignQuestion q;
    q.nKind = SCampaignQuestion::QUESTION_POPULARITY_REWARD;
    q.nNationId = nation.GetId();
    q.nAmount = nTokens;
    QueueQuestion(q);
}

void CCampaignTurn::ProvideRoyalHeir(CNation& nation)
{
    // The royal heir belongs to the campaign's life: it runs while the world events do.
    if (IsWorldStepOn(STEP_EVENTS))
        GetEvents().ProvideRoyalHeir(nation);
}

// ---------------------------------------------------------------------------------------------------
// Questions to the player

void CCampaignTurn::QueueQuestion(const SCampaignQuestion& question)
{
    m_change.questions.push_back(question);
}

void CCampaignTurn::AnswerQuestions()
{
    while (!m_change.questions.empty() && !m_change.bLeaving)
    {
        const SCampaignQuestion q = m_change.questions.front();
        m_change.questions.erase(m_change.questions.begin());
        CarryOutAnswer(q, m_front.AskPlayer(q));
    }
}

void CCampaignTurn::CarryOutAnswer(const SCampaignQuestion& question, int32_t nAnswer)
{
    CNationList& nations = m_campaign.GetNations();
    switch (question.nKind)
    {
    case SCampaignQuestion::QUESTION_JOIN_PLAYER:
    {
        CNation* pJoining = nations.FindById(question.nNationId);
        CNation* pPlayer = nations.FindById(m_campaign.GetPlayerNationId());
        if (nAnswer == 1 && pJoining && pPlayer)
        {
            CAMPAIGN_ProcessNationAnnexation(m_campaign, GetWorldChange(), *pPlayer, *pJoining);
            ++m_change.counts.nJoined;
        }
        else if (nAnswer == 1)
            WLIB_Log(100, "CCampaignTurn - nation %d can no longer join the player's\n", question.nNationId);
        break;
    }
    case SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL:
    {
        CCastle* pCity = m_campaign.GetCastles().FindById(question.nCityId);
        if (!pCity || nAnswer < 1)
            break;
        if (nAnswer == 1)
            pCity->ExecuteAllPersons(true);
        else if (nAnswer == 2)
            pCity->ExecuteAllButGovernors(true);
        break;
    }
    default:
        break; // the civil rewards are given inside their dialog
    }
}

// ---------------------------------------------------------------------------------------------------
// The yearly ranking and the old-age warning

void CCampaignTurn::OldAgeNotice()
{
    SCampaignNotice notice;
    notice.nKind = SCampaignNotice::NOTICE_OLD_AGE;
    notice.nNationId = m_campaign.GetPlayerNationId();
    const CNation* pPlayer = m_campaign.GetNations().FindById(notice.nNationId);
    notice.nOtherId = pPlayer ? pPlayer->GetRulerId() : -1;
    notice.strText = "LOCALTEXT_WRLD_OLDAGE_WARNING";
    m_front.Notice(notice);
}
