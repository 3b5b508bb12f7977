// CCampaignTurn, the order: the turn begun or resumed, Advance through its phases (the computer step,
// each nation's step and its armies' walks, the month close) and the end of the turn; the walking army's
// steps. The world map's slots and the questions to the player are in CampaignTurnWorld.cpp.
#include "campaign/CampaignTurn.h"

#include "base/wlib_sys.h"
#include "campaign/ArmyActions.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/ArmyUpkeep.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEvents.h"
#include "campaign/CampaignSuccession.h"
#include "campaign/CastleList.h"
#include "campaign/CityMonth.h"
#include "campaign/NationAgreements.h"
#include "campaign/NationArmies.h"
#include "campaign/NationFounding.h"
#include "campaign/PersonPrefetch.h"
#include "campaign/PersonsMonth.h"
#include "campaign/PlayerTurn.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------------

CCampaignTurn::CCampaignTurn(CCampaignData& campaign, ICampaignTurnFront& front,
                             CCampaignStepObserver* pObserver)
    : m_campaign(campaign), m_pRoutes(std::make_unique<CWorldArmyRoutes>(campaign)), m_front(front),
      m_pObserver(pObserver), m_change(front)
{
}

CCampaignTurn::~CCampaignTurn() = default;

const char* CCampaignTurn::GetWorldStepName(int32_t nStep)
{
    static const char* const names[WORLD_STEP_COUNT] = {"migration", "joining",     "capital armies",
                                                        "routes",    "engagements", "foreign armies",
                                                        "influence", "events",      "yearly ranking",
                                                        "visitors"};
    return nStep >= 0 && nStep < WORLD_STEP_COUNT ? names[nStep] : "unknown";
}

void CCampaignTurn::SetWorldStep(int32_t nStep, bool bOn)
{
    if (nStep < 0 || nStep >= WORLD_STEP_COUNT)
        return;
    if (bOn)
        m_dwWorldSteps |= 1u << nStep;
    else
        m_dwWorldSteps &= ~(1u << nStep);
}

bool CCampaignTurn::IsWorldStepOn(int32_t nStep) const
{
    return nStep >= 0 && nStep < WORLD_STEP_COUNT && (m_dwWorldSteps & (1u << nStep)) != 0;
}

CWorldArmyRoutes* CCampaignTurn::GetMovingRoutes()
{
    // Routes are planned only while the armies move (the route step is on).
    return IsWorldStepOn(STEP_ROUTES) ? m_pRoutes.get() : nullptr;
}

SWorldChangeContext& CCampaignTurn::GetWorldChange()
{
    m_change.pRoutes = GetMovingRoutes();
    return m_change;
}

bool CCampaignTurn::Run(int32_t nSteps, std::string& strError)
{
    Begin(nSteps);
    EAdvance result;
    while ((result = Advance(strError)) == ADVANCE_WALK)
    {
        // The front has walked the army (at once); the turn goes on with the next one.
    }
    return result == ADVANCE_DONE;
}

void CCampaignTurn::Begin(int32_t nSteps)
{
    m_pReachScope.reset();
    m_pReachScope = std::make_unique<CArmyReachIndex::CScope>(m_campaign.GetArmyReach());
    m_nSteps = nSteps;
    m_nYearBefore = m_campaign.GetDate().GetYear();
    m_order.clear();
    m_nNation = 0;
    m_walkers.clear();
    m_nWalker = 0;
    m_nWalkingArmyId = -1;
    m_strPendingError.clear();
    m_change.questions.clear();
    m_change.counts = SWorldCounts();
    m_change.bLeaving = false;
    m_bPaused = false;
    m_bEventsWaiting = false;
    m_bQuestionWaiting = false;
    m_ePhase = PHASE_COMPUTER;
}

void CCampaignTurn::Resume(int32_t nSteps, int32_t nActingNationId)
{
    Begin(nSteps);
    for (const CNation* pNation : m_campaign.GetNations())
        if (pNation)
            m_order.push_back(pNation->GetId());
    const auto itActing = std::find(m_order.begin(), m_order.end(), nActingNationId);
    if (itActing == m_order.end())
    {
        WLIB_Log(100, "CCampaignTurn::Resume - nation %d is not in the campaign; the nations' turns start again\n",
                 nActingNationId);
        m_nNation = 0;
        m_ePhase = PHASE_NATION;
        return;
    }
    m_nNation = static_cast<size_t>(itActing - m_order.begin());
    // The acting nation's armies still to walk, in world army list order.
    for (const CWorldArmy* pArmy : m_campaign.GetNationArmies().OfId(nActingNationId))
        if (!pArmy->m_bActed && !pArmy->m_RemainingRoute.IsEmpty())
            m_walkers.push_back(pArmy->m_nId);
    m_ePhase = PHASE_WALKS;
}

CWorldArmy* CCampaignTurn::GetWalkingArmy() const
{
    return m_nWalkingArmyId < 0 ? nullptr : m_campaign.GetWorldArmies().FindById(m_nWalkingArmyId);
}

bool CCampaignTurn::StepWalkingArmy(CWorldArmyRoutes::SArmyStep* pStep)
{
    if (pStep)
        *pStep = CWorldArmyRoutes::SArmyStep();
    CWorldArmy* pArmy = GetWalkingArmy();
    if (!pArmy)
    {
        m_nWalkingArmyId = -1;
        return true;
    }
    // The step every walking army takes (campaign/ArmyActions.h; an army walks only while route planning
    // is on), with the turn's checks after it; an engagement, a check that failed or the campaign's end
    // ends the walk.
    const int32_t nResult = CAMPAIGN_StepArmy(
        m_campaign, GetMovingRoutes(), *pArmy,
        [this](CWorldArmy& army)
        {
            const int32_t nBefore = m_nEngagements;
            AfterArmyStep(army);
            return m_strPendingError.empty() && !m_change.bLeaving && m_nEngagements == nBefore;
        },
        pStep);
    if (nResult == ARMY_STEP_WALKING)
        return false;
    m_nWalkingArmyId = -1;
    return true;
}

void CCampaignTurn::AfterArmyStep(CWorldArmy& army)
{
    if (!IsWorldStepOn(STEP_ENGAGEMENTS) || !m_strPendingError.empty())
        return;
    // The engagement checks and the treaties a war ends, as after the player's own steps.
    const int32_t nArmyId = army.m_nId;
    const int32_t nEngagements = CAMPAIGN_CheckAfterArmyStep(m_campaign, army, m_front.GetEngagementFront(),
                                                             m_front.IsAutoPlay(), &m_engagementKinds,
                                                             &GetWorldChange());
    m_nEngagements += nEngagements;
    if (!m_pObserver)
        return;
    // No engagement came of the step and nothing stopped the turn: the step moved that army alone.
    // A step with an engagement is looked at as the engagements' step.
    const bool bAlone = nEngagements == 0 && !m_change.bLeaving;
    std::string strError;
    const bool ok = bAlone ? m_pObserver->AfterArmyMoved(m_campaign, nArmyId, strError)
                           : m_pObserver->AfterWorldStep(m_campaign, STEP_ENGAGEMENTS, strError);
    if (!ok)
        m_strPendingError = strError.empty() ? "stopped after the engagements" : strError;
}

CCampaignTurn::EAdvance CCampaignTurn::Advance(std::string& strError)
{
    const EAdvance result = AdvanceSteps(strError);
    if (result != ADVANCE_WALK && result != ADVANCE_PAUSE && result != ADVANCE_ASK)
        m_pReachScope.reset();
    return result;
}

CCampaignTurn::EAdvance CCampaignTurn::AdvanceSteps(std::string& strError)
{
    auto fail = [this]() {
        m_ePhase = PHASE_FAILED;
        m_nWalkingArmyId = -1;
        return ADVANCE_FAILED;
    };
    for (;;)
    {
        switch (m_ePhase)
        {
        case PHASE_IDLE:
            strError = "the turn has not begun";
            return ADVANCE_FAILED;
        case PHASE_DONE:
            return ADVANCE_DONE;
        case PHASE_FAILED:
            if (strError.empty())
                strError = "the turn has stopped";
            return ADVANCE_FAILED;

        case PHASE_COMPUTER:
        {
            // 1. The computer step, once.
            m_front.Progress(true);
            const bool ok = ComputerStep(strError);
            m_front.Progress(false);
            if (!ok)
                return fail();
            m_ePhase = PHASE_COMPUTER_ASKED;
            break;
        }

        case PHASE_COMPUTER_ASKED:
        {
            // The questions of the computer step are put to the player before the nations act.
            if (QuestionWaits())
                return ADVANCE_ASK;
            if (m_change.bLeaving)
            {
                m_ePhase = PHASE_DONE;
                return ADVANCE_DONE;
            }
            // 2. Each nation, in nation-list order from the acting nation.
            for (const CNation* pNation : m_campaign.GetNations())
                if (pNation)
                    m_order.push_back(pNation->GetId());
            const auto itActive = std::find(m_order.begin(), m_order.end(), m_campaign.GetActiveNationId());
            if (itActive != m_order.end())
                std::rotate(m_order.begin(), itActive, m_order.end());
            m_nNation = 0;
            m_ePhase = PHASE_NATION;
            break;
        }

        case PHASE_NATION:
        {
            if (m_nNation >= m_order.size())
            {
                if (m_pObserver && !m_pObserver->AfterNations(m_campaign, strError))
                    return fail();
                m_ePhase = PHASE_CLOSE;
                if (m_bPauseBeforeClose && !m_bPaused)
                {
                    m_bPaused = true;
                    return ADVANCE_PAUSE;
                }
                break;
            }
            CNation* pNation = m_campaign.GetNations().FindById(m_order[m_nNation]);
            // A nation an earlier one removed (joined, conquered) has no turn.
            if (!pNation)
            {
                ++m_nNation;
                break;
            }
            // The nation's work but its armies' walks, in one go (the world map's wait cursor).
            m_front.NationActs(*pNation);
            m_front.Progress(true);
            const bool ok = RunNationStep(*pNation, strError);
            m_front.Progress(false);
            if (!ok)
                return fail();
            // Where the world map gets a frame: its treaty consistency, then the player's questions.
            m_campaign.GetNations().EndTreatiesAtWar();
            m_ePhase = PHASE_NATION_ASKED;
            break;
        }

        case PHASE_NATION_ASKED:
        {
            if (QuestionWaits())
                return ADVANCE_ASK;
            if (m_change.bLeaving)
            {
                m_ePhase = PHASE_DONE;
                return ADVANCE_DONE;
            }
            // Its armies that must walk (none while route planning is off).
            m_walkers.clear();
            m_nWalker = 0;
            CNation* pNation = m_campaign.GetNations().FindById(m_order[m_nNation]);
            if (pNation && IsWorldStepOn(STEP_ROUTES))
            {
                PlanRoutes(*pNation);
                if (m_pObserver && !m_pObserver->AfterWorldStep(m_campaign, STEP_ROUTES, strError))
                    return fail();
            }
            m_ePhase = PHASE_WALKS;
            break;
        }

        case PHASE_WALKS:
        {
            // An army still walking (the front stopped before it arrived) walks the rest at once.
            while (!StepWalkingArmy())
            {
            }
            if (!m_strPendingError.empty())
            {
                strError = m_strPendingError;
                return fail();
            }
            // A captured city took the player's last city or his ruler: nothing more runs.
            if (m_change.bLeaving)
            {
                m_ePhase = PHASE_DONE;
                return ADVANCE_DONE;
            }
            CNation* pNation = m_campaign.GetNations().FindById(m_order[m_nNation]);
            // The next army of the nation that still exists walks; the front decides how fast.
            while (pNation && m_nWalker < m_walkers.size())
            {
                CWorldArmy* pArmy = m_campaign.GetWorldArmies().FindById(m_walkers[m_nWalker++]);
                if (!pArmy)
                    continue;
                m_nWalkingArmyId = pArmy->m_nId;
                m_front.WalkArmy(*this, *pArmy);
                return ADVANCE_WALK;
            }
            // Every army has walked: the player answers the questions of the walks (a captured city),
            // then the other nations react to the nation's armies on their land.
            m_ePhase = PHASE_WALKS_ASKED;
            break;
        }

        case PHASE_WALKS_ASKED:
        {
            if (QuestionWaits())
                return ADVANCE_ASK;
            if (m_change.bLeaving)
            {
                m_ePhase = PHASE_DONE;
                return ADVANCE_DONE;
            }
            CNation* pNation = m_campaign.GetNations().FindById(m_order[m_nNation]);
            if (pNation && !RunWorldStep(STEP_FOREIGN_ARMIES, pNation, strError))
                return fail();
            ++m_nNation;
            m_ePhase = PHASE_NATION;
            break;
        }

        case PHASE_CLOSE:
        {
            // 3. The month close.
            m_front.Progress(true);
            const bool ok = RunMonthClose(m_nSteps, strError);
            m_front.Progress(false);
            if (!ok)
                return fail();
            if (m_bEventsWaiting)
            {
                m_ePhase = PHASE_EVENTS;
                return ADVANCE_ASK;
            }
            return EndTurnAfterClose(strError);
        }

        case PHASE_EVENTS:
        {
            // The player answers the month's events between frames; the turn goes on after the last.
            if (GetEvents().IsWaitingForPlayer())
                return ADVANCE_ASK;
            m_bEventsWaiting = false;
            FinishEvents();
            if (m_pObserver && !m_pObserver->AfterWorldStep(m_campaign, STEP_EVENTS, strError))
                return fail();
            return EndTurnAfterClose(strError);
        }

        case PHASE_END_ASKED:
            if (QuestionWaits())
                return ADVANCE_ASK;
            m_ePhase = PHASE_DONE;
            return ADVANCE_DONE;
        }
    }
}

CCampaignTurn::EAdvance CCampaignTurn::EndTurnAfterClose(std::string& strError)
{
    // The yearly ranking, when the turn started a new year.
    if (m_campaign.GetDate().GetYear() != m_nYearBefore && !RunWorldStep(STEP_YEARLY_RANKING, nullptr, strError))
    {
        m_ePhase = PHASE_FAILED;
        return ADVANCE_FAILED;
    }
    // The start of the player's turn (campaign/PlayerTurn.h): the old-age warning (with the yearly
    // ranking's switch) and, while armies move, the player's armies' movement back, their reach
    // flooded again, free to act.
    uint32_t dwStart = 0;
    if (IsWorldStepOn(STEP_YEARLY_RANKING) && !m_bAutoPlay)
        dwStart |= PLAYER_TURN_OLD_AGE_WARNING;
    if (IsWorldStepOn(STEP_ROUTES))
        dwStart |= PLAYER_TURN_ARMIES | PLAYER_TURN_REFILL;
    if (CAMPAIGN_StartPlayerTurn(m_campaign, m_pRoutes.get(), dwStart) == PLAYER_TURN_WARN_OLD_AGE)
        OldAgeNotice();
    m_ePhase = PHASE_END_ASKED;
    if (QuestionWaits())
        return ADVANCE_ASK;
    m_ePhase = PHASE_DONE;
    return ADVANCE_DONE;
}

// ---------------------------------------------------------------------------------------------------
// 1. The computer step

bool CCampaignTurn::ComputerStep(std::string& strError)
{
    // A ruler who died before the campaign was read (kept in his post by the read) is succeeded before
    // anything of the month meets him.
    CAMPAIGN_SucceedDeadRulers(m_campaign);
    // The cities' month, with the computer-run cities' management and army raising.
    if (!CAMPAIGN_UpdateCitiesAtTurnEnd(m_campaign, m_pObserver, m_bAutoPlay, GetMovingRoutes(), strError))
        return false;
    // Population moves between cities; computer nations join. The cities' month may leave an army
    // without soldiers (its divisions went back to the reserves), which the nation's supplies would
    // delete later; the world map's steps find none (their strict checks would stop the turn).
    if (IsWorldStepOn(STEP_MIGRATION) || IsWorldStepOn(STEP_JOINING))
        CAMPAIGN_DeleteArmiesWithoutSoldiers(m_campaign, nullptr);
    if (!RunWorldStep(STEP_MIGRATION, nullptr, strError) || !RunWorldStep(STEP_JOINING, nullptr, strError))
        return false;
    // The jobless and the visitors.
    if (!RunWorldStep(STEP_VISITORS, nullptr, strError))
        return false;
    // Every resident person's month.
    CAMPAIGN_UpdatePersonsAtTurnEnd(m_campaign);
    // A city's management may have made an army's last general its governor, and a person's month may
    // have taken one away: such armies go now, before any nation's turn meets them.
    CAMPAIGN_DeleteArmiesWithoutSoldiers(m_campaign, nullptr);
    return !m_pObserver || m_pObserver->AfterComputerStep(m_campaign, strError);
}

// ---------------------------------------------------------------------------------------------------
// 2. The nations

bool CCampaignTurn::RunNationStep(CNation& nation, std::string& strError)
{
    // The nation's month: statistics, city classes, its orders (the automatic armies' targets among
    // them), the computer's foreign policy and government, joint attacks, capital armies and broken
    // treaties; then its armies' supplies.
    if (!ProcessComputerDiplomacy(nation, strError))
        return false;
    // While armies move, the nation's cities first share their supplies along the supply paths.
    if (IsWorldStepOn(STEP_ROUTES))
        m_pRoutes->DistributeNationSupplies(nation.GetId());
    CAMPAIGN_UpdateArmySupplies(m_campaign, nation);
    return !m_pObserver || m_pObserver->AfterNationStep(m_campaign, nation, strError);
}

bool CCampaignTurn::ProcessComputerDiplomacy(CNation& nation, std::string& strError)
{
    CCampaignData& campaign = m_campaign;
    const int32_t nPlayer = campaign.GetPlayerNationId();
    nation.SetComputerControlled(nation.GetId() != nPlayer);

    nation.UpdateMonthlyStatistics();
    nation.ClassifyCities(&campaign);
    nation.ProcessMonth(m_bForce);

    nation.m_nProposalsLastTurn = 0;
    if (nation.IsComputerControlled() || m_bForce)
    {
        // Its foreign policy: a request to the player's nation is put to the front and carried out.
        const int32_t nCode = nation.DecideForeignPolicy(m_bForce);
        if (nCode != NATION_REQUEST_NONE && !CAMPAIGN_PutNationRequest(campaign, m_front, nation, nCode, strError))
            return false;
    }
    if (nation.IsComputerControlled() && campaign.GetDate().GetMonth() == 0)
        ProvideRoyalHeir(nation);
    // The government step (the computer's; any nation's with the force switch); the player's nation
    // is offered its civil rewards in the first month of the year.
    nation.RunDomesticStep(m_bForce);
    if (!nation.IsComputerControlled() && !m_bForce && !m_bAutoPlay && campaign.GetDate().GetMonth() == 0)
        OfferPopularityReward(nation);

    // Joint-attack agreements end in their 25th month.
    CAMPAIGN_EndJointAttack(m_campaign, m_front, nation, m_bAutoPlay);
    // The capital's armies and the broken treaties.
    return RunWorldStep(STEP_CAPITAL_ARMIES, &nation, strError);
}


// ---------------------------------------------------------------------------------------------------
// 3. The month close

bool CCampaignTurn::RunMonthClose(int32_t nSteps, std::string& strError)
{
    // The influence map's update, then the nation refresh: colours and flags by strength.
    if (!RunWorldStep(STEP_INFLUENCE, nullptr, strError))
        return false;
    CAMPAIGN_RefreshNationColours(m_campaign, m_front);
    // The monthly steps of the calendar.
    for (int32_t nStep = 0; nStep < nSteps; ++nStep)
    {
        m_campaign.AdvanceMonth(1);
        // Deaths of the month may leave armies without generals.
        CAMPAIGN_DeleteArmiesWithoutSoldiers(m_campaign, nullptr);
        if (m_pObserver && !m_pObserver->AfterMonthlyStep(m_campaign, nStep, strError))
            return false;
    }
    // The construction of the month.
    m_campaign.GetCastles().AdvanceConstruction();
    // Travellers come nearer by the months that passed.
    const std::vector<CPerson*>& persons = m_campaign.GetPersonArray();
    for (size_t i = 0; i < persons.size(); ++i)
    {
        personprefetch::Ahead(persons, i, personprefetch::Status);
        if (CPerson* p = persons[i]; p && p->m_nStatus > 0)
            p->m_nStatus = std::max(0, p->m_nStatus - nSteps);
    }
    // The world events and the persons' events.
    return RunWorldStep(STEP_EVENTS, nullptr, strError);
}
