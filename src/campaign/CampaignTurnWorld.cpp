// CCampaignTurn, its slots and its questions: the operation each of the world map's steps runs at its
// place in the order while it is switched on (RunWorldStep; the operations live with what they change,
// docs/campaign-turn.md "Where each step lives"), and the questions the turn puts to the player between
// two steps, with their answers carried out.
#include "campaign/CampaignTurn.h"

#include "base/wlib_sys.h"
#include "campaign/ArmyUpkeep.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEvents.h"
#include "campaign/CapitalArmies.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/Migration.h"
#include "campaign/NationAgreements.h"
#include "campaign/NationArmies.h"
#include "campaign/NationJoining.h"
#include "campaign/NationRanking.h"
#include "campaign/PalaceActions.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// The world map's slots

bool CCampaignTurn::RunWorldStep(int32_t nStep, CNation* pNation, std::string& strError)
{
    if (!IsWorldStepOn(nStep))
        return true;
    switch (nStep)
    {
    case STEP_MIGRATION:
    {
        int nPairs = 0;
        m_change.counts.nMigrants += CAMPAIGN_MigratePopulation(m_campaign, &nPairs);
        m_change.counts.nMigrations += nPairs;
        break;
    }
    case STEP_JOINING:
        CAMPAIGN_ProcessNationJoining(m_campaign, GetWorldChange());
        break;
    case STEP_CAPITAL_ARMIES:
        if (pNation)
            CapitalArmiesAndTreaties(*pNation);
        break;
    case STEP_FOREIGN_ARMIES:
        if (pNation)
            ReactToForeignArmies(*pNation);
        break;
    case STEP_INFLUENCE:
        UpdateInfluence();
        break;
    case STEP_EVENTS:
        RunEvents();
        if (m_bEventsWaiting)
            return true; // the observer looks once the answers are in
        break;
    case STEP_YEARLY_RANKING:
        CAMPAIGN_RankStrongestNations(m_campaign, m_front, m_bAutoPlay);
        break;
    case STEP_VISITORS:
        ProcessVisitors();
        break;
    default:
        break; // routes and engagements run where the armies walk
    }
    return !m_pObserver || m_pObserver->AfterWorldStep(m_campaign, nStep, strError);
}

void CCampaignTurn::CapitalArmiesAndTreaties(CNation& nation)
{
    m_change.counts.nCapitalArmies += CAMPAIGN_RaiseCapitalArmies(m_campaign, nation);
    CAMPAIGN_ReportBrokenTreaties(m_campaign, m_front, nation, m_bAutoPlay);
}

// The nation's armies get their turn: a computer nation's (any nation's with the force switch) have their
// movement refilled and their routes planned again towards the goals ThinkAI gave; of the player's
// nation only the armies under computer control are re-planned (the player's own armies are refilled
// when the player's turn starts). Then those with a route left walk, in world army list order.
void CCampaignTurn::PlanRoutes(CNation& nation)
{
    const bool bComputer = nation.IsComputerControlled() || m_bForce;
    // The nation's armies as the step begins (armies the walks below make or end are looked up by id).
    std::vector<int32_t> ids;
    for (const CWorldArmy* pArmy : m_campaign.GetNationArmies().Of(&nation))
        ids.push_back(pArmy->m_nId);
    for (const int32_t nId : ids)
    {
        CWorldArmy* pArmy = m_campaign.GetWorldArmies().FindById(nId);
        if (!pArmy)
            continue;
        if (bComputer)
            pArmy->m_dMovementPoints = pArmy->m_dMovementPerTurn;
        if (bComputer || pArmy->m_bAutomatic || m_bAutoPlay)
            m_pRoutes->ReplanArmyRoute(*pArmy);
        pArmy->m_bActed = false;
        if (!pArmy->m_RemainingRoute.IsEmpty())
            m_walkers.push_back(nId);
    }
}

// A walking army that stands by enemy armies fights them; one that stands by an enemy city attacks it.
// The other nations react to the nation's armies on their land.
void CCampaignTurn::ReactToForeignArmies(CNation& nation)
{
    GetEvents().ReactToForeignArmies(nation);
}

// The influence map follows the month's moves and conquests.
void CCampaignTurn::UpdateInfluence()
{
    CWrldInfluenceMap& map = m_campaign.GetInfluenceMap();
    if (map.IsInitialised())
        map.Update();
}

// The world events and the persons' events of the month: the draw, then the events shown one at a time,
// then the cities in revolt noted.
void CCampaignTurn::RunEvents()
{
    CCampaignEvents& events = GetEvents();
    events.ProcessPersonEvents();
    // A front that answers later: the rest waits for the answers (their actions come first).
    m_bEventsWaiting = m_bWaitForAnswers && events.IsWaitingForPlayer();
    if (!m_bEventsWaiting)
        FinishEvents();
}

void CCampaignTurn::FinishEvents()
{
    // The cities in revolt now: the next draw's condition 0 passes only for cities that revolt after.
    GetEvents().RememberFlaggedCities();
    // The events' deaths and rebellions may leave armies without generals or soldiers.
    CAMPAIGN_DeleteArmiesWithoutSoldiers(m_campaign, nullptr);
}

// The jobless move to nearby cities; the cities' visitors come, strike or are received. A jobless
// general who moves leaves his army (and its soldiers with him): armies left without generals or
// soldiers go, as after the month's deaths.
void CCampaignTurn::ProcessVisitors()
{
    GetEvents().ProcessVisitorsAndJobless();
    CAMPAIGN_DeleteArmiesWithoutSoldiers(m_campaign, nullptr);
}

CCampaignEvents& CCampaignTurn::GetEvents()
{
    if (m_pEvents)
        return *m_pEvents;
    if (!m_pOwnEvents)
    {
        static ICampaignEventFront s_plainAnswers;
        m_pOwnEvents = std::make_unique<CCampaignEvents>(m_campaign, s_plainAnswers);
    }
    return *m_pOwnEvents;
}

void CCampaignTurn::ProvideRoyalHeir(CNation& nation)
{
    // The royal heir belongs to the campaign's life: it runs while the world events do.
    if (IsWorldStepOn(STEP_EVENTS))
        GetEvents().ProvideRoyalHeir(nation);
}

// ---------------------------------------------------------------------------------------------------
// Questions and notices to the player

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

void CCampaignTurn::QueueQuestion(const SCampaignQuestion& question)
{
    m_change.questions.push_back(question);
}

void CCampaignTurn::AnswerQuestions()
{
    if (m_bQuestionWaiting)
        return; // the questions behind the waiting one keep their turn
    // The annexation of a joining nation re-plans the armies while they move.
    SWorldChangeContext& change = GetWorldChange();
    while (!change.questions.empty() && !change.bLeaving)
    {
        SCampaignQuestion q = change.questions.front();
        change.questions.erase(change.questions.begin());
        // A front that opens their dialogs between two frames answers the civil rewards and a
        // captured city later; the turn stops for them as for the month's events.
        q.bMayAnswerLater = m_bWaitForAnswers && (q.nKind == SCampaignQuestion::QUESTION_POPULARITY_REWARD ||
                                                  q.nKind == SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL);
        const int32_t nAnswer = change.front.AskPlayer(q);
        if (q.bMayAnswerLater && nAnswer == ICampaignTurnFront::ANSWER_LATER)
        {
            m_waitingQuestion = q;
            m_bQuestionWaiting = true;
            return;
        }
        CAMPAIGN_CarryOutAnswer(m_campaign, change, q, nAnswer);
    }
}

bool CCampaignTurn::QuestionWaits()
{
    AnswerQuestions();
    return m_bQuestionWaiting;
}

void CCampaignTurn::AnswerWaitingQuestion(int32_t nAnswer)
{
    if (!m_bQuestionWaiting)
    {
        WLIB_Log(75, "CCampaignTurn - an answer (%d) without a waiting question; ignored\n", nAnswer);
        return;
    }
    m_bQuestionWaiting = false;
    const SCampaignQuestion q = m_waitingQuestion;
    CAMPAIGN_CarryOutAnswer(m_campaign, GetWorldChange(), q, nAnswer);
}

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
