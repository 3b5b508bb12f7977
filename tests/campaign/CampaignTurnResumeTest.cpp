// The resumable turn: where the world map's steps run when switched on, an army that must walk stops
// the turn until it has walked (the world map's pace) or walks at once (the runner's), and a stopped
// turn stays stopped.
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CampaignTurn.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "support/SampleDataCache.h"
#include "support/WorldArmyRulesFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using armyrules::ArmyWorld;

namespace
{

// Records the turn's steps as the observer sees them, and may stop the turn after one world step.
class CTurnStepRecorder : public CCampaignStepObserver
{
public:
    bool AfterComputerStep(CCampaignData&, std::string&) override
    {
        steps.push_back("computer");
        return true;
    }
    bool AfterNationStep(CCampaignData&, CNation& nation, std::string&) override
    {
        steps.push_back("nation " + std::to_string(nation.GetId()));
        return true;
    }
    bool AfterNations(CCampaignData&, std::string&) override
    {
        steps.push_back("nations");
        return true;
    }
    bool AfterMonthlyStep(CCampaignData&, int32_t nStep, std::string&) override
    {
        steps.push_back("month " + std::to_string(nStep));
        return true;
    }
    bool AfterWorldStep(CCampaignData&, int32_t nStep, std::string& strError) override
    {
        steps.push_back(CCampaignTurn::GetWorldStepName(nStep));
        if (nStep == nStopAfter)
        {
            strError = "stopped after " + steps.back();
            return false;
        }
        return true;
    }
    std::vector<std::string> steps;
    int32_t nStopAfter = -1;
};

// A front that walks as the world map does: it notes the army and leaves the walking to the caller.
class CTurnMapFront : public ICampaignTurnFront
{
public:
    bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
    void WalkArmy(CCampaignTurn&, CWorldArmy& army) override { walked.push_back(army.m_nId); }
    void Progress(bool bBusy) override { nBusy += bBusy ? 1 : -1; }
    std::vector<int32_t> walked;
    int nBusy = 0;
};

// A front that walks at once (the runner's way: the default).
class CTurnAtOnceFront : public ICampaignTurnFront
{
public:
    bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
};

std::vector<std::string> TurnStepsConcat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

constexpr uint32_t kTurnAllWorldSteps = (1u << CCampaignTurn::WORLD_STEP_COUNT) - 1;

// Each world step runs in its place, only while it is on; the yearly ranking only in a turn that
// starts a new year.
TEST(CampaignTurnResume, TheWorldStepsRunInTheirPlacesOnlyWhenOn)
{
    const std::vector<std::string> nationsOff = {"computer", "nation 1", "nation 2", "nations"};
    const std::vector<std::string> closeOff = {"month 0", "month 1", "month 2"};
    const std::vector<std::string> nationsOn = {"migration", "joining", "visitors", "computer", "capital armies",
                                                "nation 1",  "routes",  "foreign armies", "capital armies",
                                                "nation 2",  "routes",  "foreign armies", "nations"};
    const std::vector<std::string> closeOn = {"influence", "month 0", "month 1", "month 2", "events"};
    struct Case
    {
        const char* name;
        uint32_t dwSteps;
        int32_t nStartMonth; // 0..11; three monthly steps from month 10 start a new year
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"all off", 0, 4, TurnStepsConcat({nationsOff, closeOff})},
        {"all off, a new year", 0, 10, TurnStepsConcat({nationsOff, closeOff})},
        {"all on", kTurnAllWorldSteps, 4, TurnStepsConcat({nationsOn, closeOn})},
        {"all on, a new year", kTurnAllWorldSteps, 10,
         TurnStepsConcat({nationsOn, closeOn, {"yearly ranking"}})},
        {"migration and ranking",
         (1u << CCampaignTurn::STEP_MIGRATION) | (1u << CCampaignTurn::STEP_YEARLY_RANKING), 10,
         TurnStepsConcat({{"migration"}, nationsOff, closeOff, {"yearly ranking"}})},
    };
    for (const Case& k : cases)
    {
        ArmyWorld w;
        w.c->GetDate() = CDate(-270, k.nStartMonth);
        CTurnAtOnceFront front;
        CTurnStepRecorder recorder;
        CCampaignTurn turn(*w.c, front, &recorder);
        turn.SetWorldSteps(k.dwSteps);
        std::string error;
        ASSERT_TRUE(turn.Run(3, error)) << k.name << ": " << error;
        EXPECT_EQ(recorder.steps, k.expected) << k.name;
    }
}

// Sample campaign 0 in the runner, in observer mode, seeded 2026.
static void LoadObservedSampleZero(CCampaignRunner& runner)
{
    std::filesystem::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    std::string error;
    ASSERT_TRUE(runner.Load(
        (tree / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string().c_str(), 0, 2026, error))
        << error;
    runner.SetObserverMode();
}

// With route planning on, each army with a route left stops the turn, in the order of the nations' steps;
// the turn goes on after the walk and closes the month only after the last army (sample campaign 0,
// observer mode, an army of each of two nations given a route).
TEST(CampaignTurnResume, AnArmyWithARouteStopsTheTurnUntilItHasWalked)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_NO_FATAL_FAILURE(LoadObservedSampleZero(runner));
    CCampaignData& c = *runner.GetCampaign();
    CRandomScope scope(runner.GetRandomStreams());
    // The first army of the list and the first of another nation walk.
    CWorldArmy* first = nullptr;
    CWorldArmy* other = nullptr;
    for (CWorldArmy* pArmy : c.GetWorldArmies())
        if (!first)
            first = pArmy;
        else if (!other && pArmy->GetNation() != first->GetNation())
            other = pArmy;
    ASSERT_NE(other, nullptr);
    // The route step plans every computer army's route again towards its order's goal: these two aim
    // at their own places (a route of one point), the others off the map (no route). None takes
    // orders from the computer this turn.
    for (CWorldArmy* pArmy : c.GetWorldArmies())
    {
        pArmy->m_bAutomatic = 0;
        pArmy->m_ptOrderDestination = pArmy == first || pArmy == other ? pArmy->GetPosition() : CPt2i(-1000, -1000);
    }
    for (CWorldArmy* pArmy : {first, other})
        pArmy->m_RemainingRoute.PushBack(pArmy->GetPosition());
    const int32_t nFirst = first->m_nId;
    const int32_t nOther = other->m_nId;
    const CDate start = c.GetDate();

    CTurnMapFront front;
    CTurnStepRecorder recorder;
    CCampaignTurn turn(c, front, &recorder);
    turn.SetWorldStep(CCampaignTurn::STEP_ROUTES, true);
    turn.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
    turn.Begin(3);
    ASSERT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_WALK) << error;
    ASSERT_NE(turn.GetWalkingArmy(), nullptr);
    const int32_t nWalking = turn.GetWalkingArmy()->m_nId;
    EXPECT_TRUE(nWalking == nFirst || nWalking == nOther) << nWalking;
    EXPECT_EQ(front.walked, std::vector<int32_t>{nWalking});
    EXPECT_EQ(front.nBusy, 0); // no wait cursor while the army walks
    EXPECT_EQ(c.GetDate(), start);
    EXPECT_EQ(recorder.steps.back(), "routes");
    // The map walks it over frames: every step checks for engagements, the last one reports arrival.
    EXPECT_TRUE(turn.StepWalkingArmy());
    EXPECT_EQ(turn.GetWalkingArmy(), nullptr);
    EXPECT_EQ(recorder.steps.back(), "engagements");

    // The other nation's army, later in the turn.
    ASSERT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_WALK) << error;
    ASSERT_NE(turn.GetWalkingArmy(), nullptr);
    const int32_t nSecond = turn.GetWalkingArmy()->m_nId;
    EXPECT_EQ(nSecond, nWalking == nFirst ? nOther : nFirst);
    EXPECT_EQ(front.walked, (std::vector<int32_t>{nWalking, nSecond}));
    EXPECT_EQ(c.GetDate(), start);
    // Advanced again while it still walks: it walks the rest at once, and the month closes.
    const size_t nBefore = recorder.steps.size();
    ASSERT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_DONE) << error;
    EXPECT_EQ(recorder.steps[nBefore], "engagements");
    EXPECT_TRUE(turn.IsDone());
    EXPECT_EQ(turn.GetWalkingArmy(), nullptr);
    CDate next = start;
    for (int i = 0; i < 3; ++i)
        next.NextMonth();
    EXPECT_EQ(c.GetDate(), next);
    EXPECT_EQ(recorder.steps.back(), "month 2");
    EXPECT_EQ(front.nBusy, 0);
    // A finished turn stays finished.
    EXPECT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_DONE);
    EXPECT_EQ(c.GetDate(), next);
    EXPECT_EQ(front.walked.size(), 2u);

    // The runner walks at once: its turn runs through with the routes still there.
    runner.SetWorldStep(CCampaignTurn::STEP_ROUTES, true);
    SCampaignTurnReport report;
    ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    next.NextMonth(); // the runner's turn is one monthly step unless told otherwise
    EXPECT_EQ(report.date, next);
}

// Each step of a walking army that met nobody is told as that army's move (the observer's
// AfterArmyMoved, the arriving step too); the runner's strict checks after such a step look at the
// walking army and name what broke, and an army gone since has every check.
TEST(CampaignTurnResume, AWalkingArmysStepsAreToldAsItsMovesAndItIsChecked)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_NO_FATAL_FAILURE(LoadObservedSampleZero(runner));
    CCampaignData& c = *runner.GetCampaign();
    CRandomScope scope(runner.GetRandomStreams());
    CWorldArmy* walker = *c.GetWorldArmies().begin();
    for (CWorldArmy* pArmy : c.GetWorldArmies())
    {
        pArmy->m_bAutomatic = 0;
        pArmy->m_ptOrderDestination = pArmy == walker ? pArmy->GetPosition() : CPt2i(-1000, -1000);
    }
    walker->m_RemainingRoute.PushBack(walker->GetPosition());

    class CWalkRecorder : public CTurnStepRecorder
    {
    public:
        bool AfterArmyMoved(CCampaignData&, int32_t nArmyId, std::string&) override
        {
            steps.push_back("army moved " + std::to_string(nArmyId));
            return true;
        }
    };
    CTurnMapFront front;
    CWalkRecorder recorder;
    CCampaignTurn turn(c, front, &recorder);
    turn.SetWorldStep(CCampaignTurn::STEP_ROUTES, true);
    turn.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
    turn.Begin(3);
    ASSERT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_WALK) << error;
    CWorldArmy* pWalking = turn.GetWalkingArmy();
    ASSERT_NE(pWalking, nullptr);
    const int32_t nId = pWalking->m_nId;
    // Three steps on its own cell (each costs nothing): two go on, the third arrives.
    pWalking->m_RemainingRoute.Clear();
    for (int i = 0; i < 3; ++i)
        pWalking->m_RemainingRoute.PushBack(pWalking->GetPosition());
    const size_t nBefore = recorder.steps.size();
    EXPECT_FALSE(turn.StepWalkingArmy());
    EXPECT_FALSE(turn.StepWalkingArmy());
    EXPECT_TRUE(turn.StepWalkingArmy());
    const std::string moved = "army moved " + std::to_string(nId);
    EXPECT_EQ(std::vector<std::string>(recorder.steps.begin() + static_cast<std::ptrdiff_t>(nBefore), recorder.steps.end()),
              (std::vector<std::string>{moved, moved, moved}));

    // The runner's look after such a step: the walking army's checks.
    runner.SetStrictChecks(true);
    CWorldArmy* pArmy = c.GetWorldArmies().FindById(nId);
    ASSERT_NE(pArmy, nullptr);
    EXPECT_TRUE(runner.AfterArmyMoved(c, nId, error)) << error;
    const int32_t nMorale = pArmy->m_nMorale;
    pArmy->m_nMorale = 140;
    EXPECT_FALSE(runner.AfterArmyMoved(c, nId, error));
    EXPECT_EQ(error, "after the engagements step: world army " + std::to_string(nId) + " out of range: morale 140 supplies " +
                         std::to_string(pArmy->m_nSupplies));
    // An army gone: every check, which finds the same breach.
    error.clear();
    EXPECT_FALSE(runner.AfterArmyMoved(c, -5, error));
    EXPECT_NE(error.find("out of range: morale 140"), std::string::npos) << error;
    pArmy->m_nMorale = nMorale;
    EXPECT_TRUE(runner.AfterArmyMoved(c, -5, error)) << error;
}

// A turn advanced before it began, or stopped by a check, does not go on.
TEST(CampaignTurnResume, AStoppedTurnStaysStopped)
{
    ArmyWorld w;
    const CDate start = w.c->GetDate();
    CTurnAtOnceFront front;
    CTurnStepRecorder recorder;
    recorder.nStopAfter = CCampaignTurn::STEP_CAPITAL_ARMIES;
    CCampaignTurn turn(*w.c, front, &recorder);
    std::string error;
    EXPECT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_FAILED);
    EXPECT_EQ(error, "the turn has not begun");

    turn.SetWorldStep(CCampaignTurn::STEP_CAPITAL_ARMIES, true);
    turn.Begin(3);
    error.clear();
    EXPECT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_FAILED);
    EXPECT_EQ(error, "stopped after capital armies");
    error.clear();
    EXPECT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_FAILED);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"computer", "capital armies"}));
    EXPECT_EQ(w.c->GetDate(), start);
}

// A front that answers the civil rewards and a captured city later, as the world map does with their
// dialogs; the other questions it cancels at once.
class CTurnLaterFront : public CTurnAtOnceFront
{
public:
    int32_t AskPlayer(const SCampaignQuestion& q) override
    {
        asked.push_back(q);
        return q.bMayAnswerLater ? ANSWER_LATER : 0;
    }
    std::vector<SCampaignQuestion> asked;
};

// Raises a captured city's question in the computer step, as a capture inside the turn would.
class CTurnCaptureRaiser : public CTurnStepRecorder
{
public:
    bool AfterComputerStep(CCampaignData& c, std::string& strError) override
    {
        SCampaignQuestion q;
        q.nKind = SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL;
        q.nNationId = c.GetPlayerNationId();
        q.nCityId = nCityId;
        pTurn->GetWorldChange().questions.push_back(q);
        return CTurnStepRecorder::AfterComputerStep(c, strError);
    }
    CCampaignTurn* pTurn = nullptr;
    int32_t nCityId = -1;
};

// With a front that answers later, the captured city's question and the civil rewards each stop the
// turn (ADVANCE_ASK) until their answer is given to it; the answer is carried out then, and the turn
// goes on where it stopped. Without the wait the same questions are asked and the turn runs through.
TEST(CampaignTurnResume, TheRewardsAndACapturedCityStopTheTurnUntilAnswered)
{
    for (const bool bWait : {true, false})
    {
        ArmyWorld w;
        w.c->GetDate() = CDate(-270, 0); // the first month of a year: the civil rewards are offered
        w.AddRuler(w.a, w.capitalA, 40);
        w.AddRuler(w.b, w.capitalB, 40);
        w.c->SetPlayerNationId(w.a->GetId());
        w.c->SetActiveNationId(w.a->GetId());
        w.a->SetComputerControlled(false);
        w.a->m_nRewardFund = 300;
        const int32_t nGovernor = w.AddPerson(w.secondA, PERSON_JOB_GOVERNOR, 40)->GetId();
        const int32_t nFriendliness = 50;
        const CDate start = w.c->GetDate();
        CTurnLaterFront front;
        CTurnCaptureRaiser recorder;
        recorder.nCityId = w.secondA->GetId();
        CCampaignTurn turn(*w.c, front, &recorder);
        recorder.pTurn = &turn;
        turn.SetWaitForAnswers(bWait);
        std::string error;
        turn.Begin(3);
        if (bWait)
        {
            ASSERT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_ASK) << error;
            ASSERT_NE(turn.GetWaitingQuestion(), nullptr);
            EXPECT_EQ(turn.GetWaitingQuestion()->nKind, SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL);
            EXPECT_EQ(recorder.steps, std::vector<std::string>{"computer"}) << "no nation before the answer";
            // Advanced again without the answer: it still waits.
            EXPECT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_ASK) << error;
            EXPECT_TRUE(w.Has(nGovernor));
            w.b->m_Friendliness.Set(static_cast<uint32_t>(w.a->GetId()), nFriendliness);
            turn.AnswerWaitingQuestion(1);
            EXPECT_EQ(turn.GetWaitingQuestion(), nullptr);
            EXPECT_FALSE(w.Has(nGovernor)) << "the answer is carried out at once";
            EXPECT_EQ(w.b->GetFriendliness(w.a), nFriendliness - 2);
            // The player's nation acts first; its civil rewards wait before its armies' step.
            ASSERT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_ASK) << error;
            ASSERT_NE(turn.GetWaitingQuestion(), nullptr);
            EXPECT_EQ(turn.GetWaitingQuestion()->nKind, SCampaignQuestion::QUESTION_POPULARITY_REWARD);
            EXPECT_EQ(turn.GetWaitingQuestion()->nAmount, 3);
            EXPECT_EQ(recorder.steps, (std::vector<std::string>{"computer", "nation 1"}));
            EXPECT_EQ(w.c->GetDate(), start);
            turn.AnswerWaitingQuestion(1);
            ASSERT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_DONE) << error;
        }
        else
        {
            ASSERT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_DONE) << error;
            EXPECT_TRUE(w.Has(nGovernor)) << "cancelled";
        }
        EXPECT_EQ(turn.GetWaitingQuestion(), nullptr);
        ASSERT_EQ(front.asked.size(), 2u) << bWait;
        EXPECT_EQ(front.asked[0].nKind, SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL);
        EXPECT_EQ(front.asked[1].nKind, SCampaignQuestion::QUESTION_POPULARITY_REWARD);
        for (const SCampaignQuestion& q : front.asked)
            EXPECT_EQ(q.bMayAnswerLater, bWait);
        EXPECT_EQ(recorder.steps, (std::vector<std::string>{"computer", "nation 1", "nation 2", "nations", "month 0",
                                                            "month 1", "month 2"}))
            << bWait;
        // An answer with nothing waiting changes nothing.
        turn.AnswerWaitingQuestion(1);
        EXPECT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_DONE);
    }
}

// In the first month of a year the player's nation is offered a token for every whole 100 of its civil
// reward fund; a fund below 100 opens nothing and the turn does not stop.
TEST(CampaignTurnResume, TheCivilRewardsAreOfferedForEveryWhole100OfTheFund)
{
    const struct
    {
        int32_t nFund;
        int32_t nTokens; // 0: nothing asked
    } cases[] = {{25, 0}, {99, 0}, {100, 1}, {300, 3}, {250, 2}};
    for (const auto& t : cases)
    {
        ArmyWorld w;
        w.c->GetDate() = CDate(-270, 0);
        w.AddRuler(w.a, w.capitalA, 40);
        w.AddRuler(w.b, w.capitalB, 40);
        w.c->SetPlayerNationId(w.a->GetId());
        w.c->SetActiveNationId(w.a->GetId());
        w.a->SetComputerControlled(false);
        w.a->m_nRewardFund = t.nFund;
        CTurnLaterFront front;
        CTurnStepRecorder recorder;
        CCampaignTurn turn(*w.c, front, &recorder);
        turn.SetWaitForAnswers(true);
        std::string error;
        turn.Begin(3);
        if (t.nTokens > 0)
        {
            ASSERT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_ASK) << t.nFund << error;
            turn.AnswerWaitingQuestion(0);
        }
        ASSERT_EQ(turn.Advance(error), CCampaignTurn::ADVANCE_DONE) << t.nFund << error;
        int32_t nAsked = 0;
        for (const SCampaignQuestion& q : front.asked)
            if (q.nKind == SCampaignQuestion::QUESTION_POPULARITY_REWARD)
            {
                ++nAsked;
                EXPECT_EQ(q.nAmount, t.nTokens) << t.nFund;
            }
        EXPECT_EQ(nAsked, t.nTokens > 0 ? 1 : 0) << t.nFund;
    }
}

} // namespace
