// The parties of a campaign turn (CCampaignTurn, campaign/CampaignTurn.h): its front (what differs
// between the world map and the headless runner), the notices and questions it raises for the player,
// its observer, and what the campaign's world operations (a city changing hands, an annexation, a
// joining, the capital's armies) report to and leave for the turn or the player's action that runs them.
// The operations take these, never the turn itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCampaignData;
class CCampaignTurn;
class CCastle;
class CNation;
class CWorldArmy;
class CWorldArmyRoutes;
class IEngagementFront;

// A notice the turn raises for the player: the world map queues it as a dialog, the runner counts it.
struct SCampaignNotice
{
    enum EKind
    {
        NOTICE_NATIONS_JOINED = 1, // two computer nations joined (nation: it; other: the annexing one)
        NOTICE_NATION_ELIMINATED,  // a nation left the campaign (nation: it; other: the one taking over)
        NOTICE_STRONGEST_NATIONS,  // the yearly ranking (nation: the first; other: the criterion)
        NOTICE_WORLD_EVENT,        // a world event (nation: the nation it concerns; other: the event id)
        NOTICE_PERSON_EVENT,       // a person event (nation: the person's nation; other: the person id)
        NOTICE_CAPITAL_MOVED,      // a nation lost its capital (nation: it; other: the taker; city: the new one)
        NOTICE_NEW_NATION,         // a nation split off (nation: the new one; other: the old one)
        NOTICE_COLOUR_CHANGED,     // a nation's colour changed (nation: it)
        NOTICE_DECLARATION_OF_WAR, // a computer nation declared war on the player (nation: it)
        NOTICE_JOINT_ATTACK_ENDED, // the player's joint attack with a nation ended (nation: it; other: target)
        NOTICE_BROKEN_TREATIES,    // a nation broke treaties with the player (nation: it)
        NOTICE_OLD_AGE             // the player's ruler grows old (nation: the player's; other: the ruler)
    };
    int32_t nKind = 0;
    int32_t nNationId = -1;
    int32_t nOtherId = -1;
    int32_t nCityId = -1;   // the city the notice names, if any
    int32_t nLostCityId = -1; // a capital that moved: the city taken, the old capital
    bool bByForce = false;    // a city change: the city was captured (else it passed peacefully)
    // The yearly ranking: the criterion (RANKING_*) and the nations, strongest first; whether it is
    // shown as a popup (month 0, not under autoplay).
    int32_t nCriterion = -1;
    std::vector<int32_t> ranking;
    bool bPopup = true;
    std::string strText; // the notice's text where the turn composes one (the keys, names and lines)
    // The keys of the notice's listed lines (the broken treaties), in order.
    std::vector<std::string> lineKeys;
};

// A question the turn puts to the player; the world map asks it with a dialog, the runner answers by
// its policy. Questions wait until the step that raised them is over (the world map opens a dialog
// between two advances of the turn, never inside a step).
struct SCampaignQuestion
{
    enum EKind
    {
        QUESTION_JOIN_PLAYER = 1,      // a nation would join the player's (nation: it); OK annexes it
        QUESTION_POPULARITY_REWARD,    // the yearly civil rewards (nation: the player's; amount: tokens)
        QUESTION_CAPTURED_PERSONNEL    // the player took a city (city: it; other: the general's person id)
    };
    int32_t nKind = 0;
    int32_t nNationId = -1;
    int32_t nOtherId = -1;
    int32_t nCityId = -1;
    int32_t nAmount = 0;
    std::string strText;
    // Set by a turn that waits for the player (CCampaignTurn::SetWaitForAnswers) on the civil rewards
    // and the captured city: the front may answer ANSWER_LATER and give the answer to the turn itself
    // (CCampaignTurn::AnswerWaitingQuestion) once the player has closed its dialog.
    bool bMayAnswerLater = false;
};

// What differs between the world map and the headless runner while a turn runs; the turn itself is the
// same for both. Only AnswerRequest must be given; the others default to the runner's behaviour.
class ICampaignTurnFront
{
public:
    virtual ~ICampaignTurnFront() = default;
    // A question put to the player's nation: the offers and requests a computer nation makes. The world
    // map asks the player with a dialog; the runner answers by its offer policy. nCode is
    // NATION_REQUEST_MILITARY_TREATY, _POLITICAL_TREATY, _TRADE_TREATY, _PEACE (1..4: true accepts,
    // and the turn signs the treaty or the peace; false refuses) or NATION_REQUEST_WAR (5: the
    // declaration has already been carried out; the answer is not used).
    virtual bool AnswerRequest(CNation& from, CNation& player, int32_t nCode) = 0;
    // An army must walk its route: the turn has stopped (CCampaignTurn::Advance returned ADVANCE_WALK)
    // and goes on with the next Advance after the walk. Walking is CCampaignTurn::StepWalkingArmy, one
    // step per call, until it reports the army arrived. The world map walks across frames (a step per
    // timed update); the default walks at once.
    virtual void WalkArmy(CCampaignTurn& turn, CWorldArmy& army);
    // A notice for the player (the world map queues it; the runner counts it). Default: none kept.
    virtual void Notice(const SCampaignNotice& notice);
    // A notice that may follow, given while what it names still exists: before a city changes hands,
    // the elimination of its owner (the world map builds the notice now and shows it only when the
    // elimination's Notice follows). Default: nothing.
    virtual void PrepareNotice(const SCampaignNotice& notice);
    // A long step begins (true) or ends (false): the world map shows the wait cursor. Default: nothing.
    virtual void Progress(bool bBusy);
    // What the engagements after an army's step ask of the player (campaign/Engagement.h). Default:
    // none, as the runner answers: the player is never asked to command, his engagements are resolved
    // automatically and their reports booked at once.
    virtual IEngagementFront* GetEngagementFront();
    // Autoplay: the player's land engagements are resolved as every other. Default: off.
    virtual bool IsAutoPlay() const;
    // A question for the player (SCampaignQuestion): the answer, 0 for Cancel (or no), 1 for OK; for
    // the captured city's personnel the option chosen (1 kill, 2 keep the governor, 3 nothing) or 0.
    // Default: Cancel, logged. A question with bMayAnswerLater may be answered ANSWER_LATER: the turn
    // then stops (ADVANCE_ASK) until the answer is given to it.
    virtual int32_t AskPlayer(const SCampaignQuestion& question);
    static constexpr int32_t ANSWER_LATER = -1;
    // A city changed hands or colour: the world map redraws its sprites. Default: nothing.
    virtual void RefreshCastleSprite(CCastle& city);
    // The nation's turn begins (before its month): the world map makes it the acting nation. Default:
    // nothing.
    virtual void NationActs(CNation& nation);
};

// The older name of the front, from when it only answered the player's questions.
using IPlayerAnswers = ICampaignTurnFront;

// The front of a world operation run without a screen (a player's action between two turns, a test):
// notices dropped, requests refused, questions cancelled.
class CQuietTurnFront : public ICampaignTurnFront
{
public:
    bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
};

// Told after each step of a turn; any call may stop the turn with an error (its checks failed).
class CCampaignStepObserver
{
public:
    virtual ~CCampaignStepObserver() = default;
    // After one city's monthly salaries and budgets in the computer step (the treasury as it was before
    // them).
    virtual bool AfterCityExpenses(const CCastle& city, int32_t nTreasuryBefore, std::string& strError);
    // After the computer step (the cities' month, the persons' month, the computer cities' management).
    virtual bool AfterComputerStep(CCampaignData& campaign, std::string& strError);
    // After one nation's step (its month, then its armies' supplies).
    virtual bool AfterNationStep(CCampaignData& campaign, CNation& nation, std::string& strError);
    // After the last nation's step.
    virtual bool AfterNations(CCampaignData& campaign, std::string& strError);
    // After each monthly step of the month close (nStep 0 for the first).
    virtual bool AfterMonthlyStep(CCampaignData& campaign, int32_t nStep, std::string& strError);
    // After one of the world map's steps that is switched on (nStep: CCampaignTurn::EWorldStep).
    virtual bool AfterWorldStep(CCampaignData& campaign, int32_t nStep, std::string& strError);
    // After a step of a walking army from which no engagement came and that stopped nothing: the step
    // moved that army alone (a step with an engagement is told as the engagements' world step,
    // AfterWorldStep). By default the same call as that.
    virtual bool AfterArmyMoved(CCampaignData& campaign, int32_t nArmyId, std::string& strError);
};

// What the world map's steps did in this turn (for the runner's summary and the tests).
struct SWorldCounts
{
    int64_t nMigrants = 0;    // persons moved between cities
    int nMigrations = 0;      // city pairs that exchanged anyone
    int nJoined = 0;          // nations that joined another (two computer nations, or the player's accepting)
    int nAnnexations = 0;     // annexations carried out (joining, or the player's acceptance)
    int nCitiesChanged = 0;   // cities that changed hands through ChangeCityClan
    int nCapitalArmies = 0;   // national armies raised by capitals
    void Add(const SWorldCounts& o);
};

// What a world operation of the campaign reports to and leaves: a city changing hands
// (campaign/CastleHandover.h), an annexation or a joining (campaign/NationJoining.h). The turn holds one
// for the whole turn (CCampaignTurn::GetWorldChange); a player's action between two turns makes its own.
struct SWorldChangeContext
{
    explicit SWorldChangeContext(ICampaignTurnFront& f) : front(f) {}
    // Notices, the wait cursor and the cities' sprites.
    ICampaignTurnFront& front;
    // The routes that re-plan the armies a change concerns; null while armies do not move (the turn's
    // route step off).
    CWorldArmyRoutes* pRoutes = nullptr;
    SWorldCounts counts;
    // The questions raised for the player, put to him between two steps (CCampaignTurn::AnswerQuestions).
    std::vector<SCampaignQuestion> questions;
    // Set once a city change has ended the campaign for the player: nothing more runs.
    bool bLeaving = false;
};
