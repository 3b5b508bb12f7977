// CCampaignTurn: the end of one campaign turn, as the world map's end of turn runs it. The world map
// mode (CDDModeWrld::ProceddEndTurn) and the headless campaign runner (CCampaignRunner::RunTurn) run
// this same object; the order of its steps is written once, in CCampaignTurn::Advance and its three
// phases (docs/campaign-turn.md lists it). The turn holds the order and its own state (where it stands,
// the world map's switches, the questions for the player, the counts); the rules it runs live with what
// they change (a city's in campaign/Castle*.cpp, the campaign-level ones in topic files such as
// campaign/Migration.h, NationJoining.h, CastleHandover.h, NationRanking.h) and take the turn's parties
// (campaign/CampaignTurnParties.h), never the turn. The turn is resumable: Advance returns when an army
// must walk (the world map walks it across frames, the runner at once) and is called again to go on;
// what differs between the two is their ICampaignTurnFront.
//
// The turn draws from whatever random set is current (base/wlib_math.h): its owner (the runner, the
// world map) holds a CRandomScope of its own set while the turn runs.
#pragma once

#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignTurnParties.h"
#include "campaign/EngagementKinds.h"
#include "campaign/WorldArmyRoutes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCampaignData;
class CCampaignEvents;
class CNation;
class CWorldArmy;
class CWorldArmyRoutes;

class CCampaignTurn
{
public:
    // The world map's steps of a turn, each a slot of its own in the order of Advance. Each is off until
    // switched on (SetWorldStep); a turn with every one off is the reference turn of the golden lines.
    enum EWorldStep
    {
        STEP_MIGRATION = 0,  // population moves between cities (computer step, after the cities' month)
        STEP_JOINING,        // computer nations join the player's nation or each other, and annexation
        STEP_CAPITAL_ARMIES, // capital armies and broken treaties (each nation, before its month)
        STEP_ROUTES,         // route planning and movement: which of the nation's armies walk
        STEP_ENGAGEMENTS,    // engagements after each step of a walking army
        STEP_FOREIGN_ARMIES, // the other nations react to the acting nation's armies
        STEP_INFLUENCE,      // the influence map's update (month close, before the nation refresh)
        STEP_EVENTS,         // world events and person events (month close, after the calendar)
        STEP_YEARLY_RANKING, // the ranking of the strongest nations (a turn that starts a year)
        STEP_VISITORS,       // the jobless move, visitors come to the cities (computer step, after joining)
        WORLD_STEP_COUNT
    };
    // The step's name for logs and messages ("migration", "joining", ...).
    static const char* GetWorldStepName(int32_t nStep);

    // What Advance did.
    enum EAdvance
    {
        ADVANCE_WALK,  // an army must walk (GetWalkingArmy; the front has been told); Advance again after
        ADVANCE_DONE,  // the turn is over
        ADVANCE_FAILED, // stopped, the reason in the error (a check failed, or a rule cannot go on)
        ADVANCE_PAUSE, // every nation has acted; the month closes with the next Advance (only with
                       // SetPauseBeforeClose)
        ADVANCE_ASK    // the month's events, the civil rewards or a captured city wait for the player's
                       // answers; Advance again once he has given them (only with SetWaitForAnswers)
    };

    // Neither the campaign, the front nor the observer is owned; all must outlive the turn.
    CCampaignTurn(CCampaignData& campaign, ICampaignTurnFront& front,
                  CCampaignStepObserver* pObserver = nullptr);
    ~CCampaignTurn();
    CCampaignTurn(const CCampaignTurn&) = delete;
    CCampaignTurn& operator=(const CCampaignTurn&) = delete;

    // The world map's debug switch: the computer rules act on the player's nation like on any other (and
    // put nothing to the player).
    void SetForce(bool b) { m_bForce = b; }
    // The campaign's world events and life (not owned; it outlives the turn): the events step and the
    // reactions to foreign armies run through it. Without one, the turn makes its own for those steps,
    // with the front's plain answers (ICampaignEventFront's defaults).
    void SetEvents(CCampaignEvents* pEvents) { m_pEvents = pEvents; }
    // Switches one of the world map's steps on or off (all are off at first).
    void SetWorldStep(int32_t nStep, bool bOn);
    bool IsWorldStepOn(int32_t nStep) const;
    // All steps at once, as a bit mask (bit n: EWorldStep n).
    void SetWorldSteps(uint32_t dwMask) { m_dwWorldSteps = dwMask & ((1u << WORLD_STEP_COUNT) - 1); }
    uint32_t GetWorldSteps() const { return m_dwWorldSteps; }

    // ---- the resumable turn ----
    // Starts a turn of nSteps monthly steps (the world map uses 3); Advance runs it.
    void Begin(int32_t nSteps);
    // Goes on with a turn that stood still in the turn of nation nActingNationId (a campaign saved or
    // left for a battle while that nation's armies walked): its armies that have not acted and have a
    // route left walk, then the nations after it in the nation list act and the month closes. The
    // computer step and the nation's own month are not run again. A nation the campaign no longer has
    // resumes with the first nation's turn.
    void Resume(int32_t nSteps, int32_t nActingNationId);
    // With the pause on, Advance returns ADVANCE_PAUSE once every nation has acted, before the month
    // close (the world map closes the month in a timed update of its own). Off by default.
    void SetPauseBeforeClose(bool b) { m_bPauseBeforeClose = b; }
    // For a front that answers the events' dialogs later (the world map opens them between two frames):
    // once the month's events are drawn, Advance returns ADVANCE_ASK while one of them waits for the
    // player, and what follows the events runs only after the last answer, as it does after a front
    // that answers at once. Off by default (the turn goes on; the answers come when they come).
    // The same holds for the civil rewards and a captured city's question: they are asked with
    // bMayAnswerLater set, and a front that answers ICampaignTurnFront::ANSWER_LATER stops the turn
    // (ADVANCE_ASK) until AnswerWaitingQuestion; the next questions and the rest of the step follow.
    void SetWaitForAnswers(bool b) { m_bWaitForAnswers = b; }
    // The question the turn waits for (null when none).
    const SCampaignQuestion* GetWaitingQuestion() const
    {
        return m_bQuestionWaiting ? &m_waitingQuestion : nullptr;
    }
    // The player's answer to the waiting question (as AskPlayer would have returned it), carried out
    // now (CAMPAIGN_CarryOutAnswer); the next Advance goes on where the turn stopped. Without a waiting
    // question nothing is done (logged).
    void AnswerWaitingQuestion(int32_t nAnswer);
    // Runs the turn on from where it stopped: the computer step, each nation in nation-list order from
    // the acting nation (its step, then its armies that must walk, one at a time), the month close.
    // Returns ADVANCE_WALK when an army must walk, after telling the front (ICampaignTurnFront::WalkArmy);
    // the next call goes on with the nation's next army once the walk is over (an army still walking
    // is walked at once first). ADVANCE_DONE when the turn is over (and on every call after that);
    // ADVANCE_FAILED, with the reason in strError, when it stopped.
    EAdvance Advance(std::string& strError);
    // The army that walks now (null when none).
    CWorldArmy* GetWalkingArmy() const;
    // One step of the walking army along its route (CWorldArmyRoutes::StepArmy), then the engagement
    // checks (STEP_ENGAGEMENTS); at the end of the walk the move is finished (CWorldArmyRoutes::
    // FinishMove). True when the walk is over (arrived, stopped, or no army walks). pStep (optional)
    // receives what the step did (the world map's view follows an army by it).
    bool StepWalkingArmy(CWorldArmyRoutes::SArmyStep* pStep = nullptr);
    // The route planning and walking the turn uses (one per turn, for its campaign).
    CWorldArmyRoutes& GetRoutes() { return *m_pRoutes; }
    // What follows each step of a walking army: the engagement checks (STEP_ENGAGEMENTS, when on) and
    // the observer's look after them: AfterArmyMoved when no engagement came of the step and nothing
    // stopped the turn, else AfterWorldStep.
    void AfterArmyStep(CWorldArmy& army);
    // Engagements resolved or offered in this turn so far.
    int32_t GetEngagementCount() const { return m_nEngagements; }
    // The same engagements by kind (field, fleet, siege, fallen castle).
    const SEngagementKinds& GetEngagementKinds() const { return m_engagementKinds; }
    bool IsDone() const { return m_ePhase == PHASE_DONE; }

    // A whole turn of nSteps monthly steps for a front that walks at once: Begin, then Advance until the
    // turn is over. False, with the reason in strError, when the observer stopped it or a rule met a
    // campaign it cannot go on with.
    bool Run(int32_t nSteps, std::string& strError);

    // ---- the steps, public so that tests and benchmarks can run one ----
    // 1. The computer step: the cities' month (CAMPAIGN_UpdateCitiesAtTurnEnd), migration, joining and
    // the visitors (when on), every resident's month, then the removal of armies left without generals
    // (a city's new governor may be an army's last general).
    bool ComputerStep(std::string& strError);
    // 2. One nation's step: its month (ProcessComputerDiplomacy, with the capital armies and broken
    // treaties when on), then its armies' supplies.
    bool RunNationStep(CNation& nation, std::string& strError);
    // The nation's month: monthly statistics, city classes, its month (policy, orders); for a computer
    // nation (any nation with the force switch) its foreign policy, a request to the player's nation
    // put to the front and carried out (a declaration of war also a notice), a royal heir in the first
    // month of a year, and its government step; the player's civil rewards in the first month of a
    // year; a joint attack in its 25th month ends; then the capital's armies and the broken treaties
    // (when on).
    bool ProcessComputerDiplomacy(CNation& nation, std::string& strError);
    // 3. The month close: the influence map's update (when on), the nation refresh, nSteps monthly
    // steps of the calendar (each followed by the removal of armies left without generals), the
    // month-end construction, travellers' status counters lowered by nSteps, world and person events
    // (when on).
    bool RunMonthClose(int32_t nSteps, std::string& strError);

    // ---- the player's side and what the world map's steps did (CampaignTurnWorld.cpp) ----
    // Autoplay: the computer plays the player's nation too; no popup for the player (no yearly ranking
    // shown, no old-age warning, no broken-treaty or joint-attack notices).
    void SetAutoPlay(bool b) { m_bAutoPlay = b; }
    // The questions raised since they were last answered are put to the front now, first in first
    // out; one the front answers later stops them (GetWaitingQuestion), the rest wait behind it.
    void AnswerQuestions();
    // What the world map's steps did in this turn (for the runner's summary and the tests).
    const SWorldCounts& GetWorldCounts() const { return m_change.counts; }
    // True once a city change has ended the campaign for the player (the world map leaves for the
    // campaign's end; the turn runs nothing more).
    bool IsLeaving() const { return m_change.bLeaving; }
    // What the turn's world operations report to: its front, its routes while armies move (the route
    // step on), its counts, its questions for the player and the leaving flag. A caller that runs one
    // of them inside the turn (a test) passes it.
    SWorldChangeContext& GetWorldChange();

private:
    // Advance's steps; Advance itself closes the army reach scope once the turn is over.
    EAdvance AdvanceSteps(std::string& strError);
    enum EPhase
    {
        PHASE_IDLE,     // not begun
        PHASE_COMPUTER, // the computer step is next
        PHASE_COMPUTER_ASKED, // the computer step's questions, then the nations' order
        PHASE_NATION,   // the step of nation m_nNation is next
        PHASE_NATION_ASKED, // the nation's questions, then its routes
        PHASE_WALKS,    // the armies of nation m_nNation walk, one at a time
        PHASE_WALKS_ASKED, // the walks' questions (a captured city), then the foreign armies' reactions
        PHASE_CLOSE,    // the month close is next
        PHASE_END_ASKED, // the questions at the turn's end
        PHASE_EVENTS,   // the month's events wait for the player's answers, then the turn's end
        PHASE_DONE,
        PHASE_FAILED
    };

    // The end of the turn after the month close: the yearly ranking, the old-age warning, the player's
    // armies' movement, the questions.
    EAdvance EndTurnAfterClose(std::string& strError);
    // The turn's routes while armies move (the route step on); null while they do not.
    CWorldArmyRoutes* GetMovingRoutes();

    // The world map's slots (CampaignTurnWorld.cpp): each runs only while switched on; false, with the
    // reason, stops the turn.
    bool RunWorldStep(int32_t nStep, CNation* pNation, std::string& strError);
    void CapitalArmiesAndTreaties(CNation& nation);
    void PlanRoutes(CNation& nation);
    void ReactToForeignArmies(CNation& nation);
    void UpdateInfluence();
    void RunEvents();
    // What follows the events' answers: the cities in revolt noted, armies left without generals or
    // soldiers deleted.
    void FinishEvents();
    void ProcessVisitors();
    // A royal heir for a computer nation in the first month of a year (the world events provide it).
    void ProvideRoyalHeir(CNation& nation);
    CCampaignEvents& GetEvents();

    // Questions and notices to the player (CampaignTurnWorld.cpp). A question waits for AnswerQuestions;
    // its answer is carried out then (CAMPAIGN_CarryOutAnswer, campaign/PalaceActions.h).
    void QueueQuestion(const SCampaignQuestion& question);
    void OfferPopularityReward(CNation& nation);
    // The questions raised so far are asked (AnswerQuestions) unless one waits already: true while one
    // waits for the player's answer.
    bool QuestionWaits();
    // The old-age warning's notice (the start of the player's turn found it due).
    void OldAgeNotice();

    CCampaignData& m_campaign;
    std::unique_ptr<CWorldArmyRoutes> m_pRoutes;
    ICampaignTurnFront& m_front;
    CCampaignStepObserver* m_pObserver;
    bool m_bForce = false;
    bool m_bAutoPlay = false;
    CCampaignEvents* m_pEvents = nullptr;
    std::unique_ptr<CCampaignEvents> m_pOwnEvents; // made when no events object was given
    uint32_t m_dwWorldSteps = 0;
    // The counts, the questions waiting for AnswerQuestions and the leaving flag, with the front.
    SWorldChangeContext m_change;

    // ---- where the turn stands ----
    EPhase m_ePhase = PHASE_IDLE;
    // From Begin until the turn is done or stopped, the campaign's army reach index answers which armies
    // stand near which cities (the city list and the move costs stay as they are for the whole turn).
    std::unique_ptr<CArmyReachIndex::CScope> m_pReachScope;
    int32_t m_nSteps = 1;
    int32_t m_nYearBefore = 0;
    std::vector<int32_t> m_order;        // ids of the nations in playing order, after the computer step
    size_t m_nNation = 0;                // index into m_order
    std::vector<int32_t> m_walkers;      // ids of the acting nation's armies that must walk, in order
    size_t m_nWalker = 0;                // the next of m_walkers
    int32_t m_nWalkingArmyId = -1;       // the army that walks now (-1: none)
    std::string m_strPendingError;       // a check after a walking step failed: the next Advance stops
    bool m_bPauseBeforeClose = false;
    bool m_bPaused = false;              // ADVANCE_PAUSE has been returned for this turn
    bool m_bWaitForAnswers = false;
    bool m_bEventsWaiting = false;       // the events step stopped for the player's answers
    bool m_bQuestionWaiting = false;     // m_waitingQuestion waits for AnswerWaitingQuestion
    SCampaignQuestion m_waitingQuestion;
    int32_t m_nEngagements = 0;          // engagements of this turn
    SEngagementKinds m_engagementKinds;  // the same by kind
};
