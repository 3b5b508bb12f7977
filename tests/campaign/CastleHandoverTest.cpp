// A city captured in an engagement changes hands with everything a capture brings: the notices, the
// captured city's persons decided by a computer taker or asked of the player (between two steps of a
// turn, or at once outside one), and the campaign's end when the player's last city falls.
#include "support/WorldArmyRulesFixture.h"
#include "campaign/CampaignTurn.h"
#include "campaign/CastleHandover.h"
#include "campaign/Engagement.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/PersonList.h"
#include "support/CampaignCheckMode.h"

#include <gtest/gtest.h>

#include <vector>

using armyrules::ArmyWorld;

namespace
{

// Keeps the notices and questions of the turn; answers every question with a fixed answer; hands the
// engagements the front given.
struct CRecordingTurnFront : ICampaignTurnFront
{
    std::vector<SCampaignNotice> notices;
    std::vector<SCampaignQuestion> questions;
    int32_t nAnswer = 0;
    IEngagementFront* pEngagementFront = nullptr;
    bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
    void Notice(const SCampaignNotice& n) override { notices.push_back(n); }
    int32_t AskPlayer(const SCampaignQuestion& q) override
    {
        questions.push_back(q);
        return nAnswer;
    }
    IEngagementFront* GetEngagementFront() override { return pEngagementFront; }
    int Count(int32_t nKind) const
    {
        int n = 0;
        for (const SCampaignNotice& x : notices)
            n += x.nKind == nKind ? 1 : 0;
        return n;
    }
};

// The map's side of an engagement: the captures it was told of, and the turn front a capture outside a
// turn reports to.
struct CCaptureFront : IEngagementFront
{
    std::vector<int32_t> results;
    ICampaignTurnFront* pTurnFront = nullptr;
    void CastleCaptured(CCastle&, int32_t nResult) override { results.push_back(nResult); }
    ICampaignTurnFront* GetTurnFront() override { return pTurnFront; }
};

// Nations 1 and 2 at war; nation 2's capital stands without reserves or defenders, holds a governor and
// an officer, and falls to the first army of nation 1 that steps within reach. Nation 2 keeps a city
// far away unless bLastCity.
struct CaptureWorld : ArmyWorld
{
    CPerson* governor = nullptr;
    CPerson* officer = nullptr;
    CWorldArmy* attacker = nullptr;

    explicit CaptureWorld(bool bLastCity = false)
    {
        War(a, b);
        c->SetPlayerNationId(-1);
        AddRuler(a, capitalA, 40);
        AddRuler(b, capitalB, 40);
        if (!bLastCity)
        {
            CCastle* far = AddCity(4, b, false);
            far->m_Position = CPt2i(7000, 2000);
            far->SetStoredCivilization(1);
        }
        CCastleResource& r = capitalB->GetResources();
        r.m_nHeavyInfantryCount = r.m_nLightInfantryCount = r.m_nCavalryCount = r.m_nArcherCount = 0;
        r.m_nElephantCount = 0;
        governor = AddPerson(capitalB, PERSON_JOB_GOVERNOR, 40);
        governor->m_nLoyalty = 80;
        officer = AddPerson(capitalB, PERSON_JOB_OFFICER, 30);
        attacker = AddArmy(capitalA, 900, capitalB->GetPosition() + CPt2i(0, 30));
    }
};

// The player's answer on a generated campaign whose kept look-ups are checked: a city of another nation
// loses its persons, the kept answers stay true through the next turn.
TEST(CityCapture, TheCapturedCityAnswerKeepsTheKeptLookUpsTrue)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
    runner.SetObserverMode();
    CCampaignData& campaign = *runner.GetCampaign();
    const CNation* pPlayer = campaign.GetNations().GetFirst();
    ASSERT_NE(pPlayer, nullptr);
    ASSERT_TRUE(runner.SetPlayerNation(pPlayer->GetId()));
    auto residents = [](const CCastle& city)
    {
        CPersonList list;
        city.CollectResidents(list, false);
        return list.GetCount();
    };
    CCastle* pCity = nullptr;
    for (CCastle* city : campaign.GetCastles())
        if (city && !pCity && city->GetOwnerNation() != pPlayer && residents(*city) > 0)
            pCity = city;
    ASSERT_NE(pCity, nullptr);
    const int nBefore = residents(*pCity);
    EXPECT_EQ(CAMPAIGN_AnswerCapturedCityPersonnel(campaign, pCity->GetId(), CAPTURED_PERSONNEL_KILL),
              CAPTURED_PERSONNEL_KILL);
    EXPECT_LT(residents(*pCity), nBefore);
    SCampaignTurnReport report;
    std::string error;
    ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    EXPECT_EQ(campaign.GetCaches().GetMismatches(), 0) << campaign.GetCaches().GetFirstMismatch();
}

} // namespace

// A computer nation that takes a city decides its persons itself: all die, the governor is kept (his
// loyalty 100 lower) and the others die, or nothing; never a question.
TEST(CityCapture, AComputerNationThatTakesACityDecidesItsPersons)
{
    int nKilled = 0;
    int nGovernorKept = 0;
    int nSpared = 0;
    for (uint32_t nSeed = 1; nSeed <= 40; ++nSeed)
    {
        CaptureWorld w;
        const int32_t nGovernor = w.governor->GetId();
        const int32_t nOfficer = w.officer->GetId();
        CRecordingTurnFront turnFront;
        CCaptureFront front;
        front.pTurnFront = &turnFront;
        WLIB_SeedRandom(0, nSeed);
        CEngagement engagement(*w.c, &front);
        ASSERT_TRUE(engagement.CheckCastle(*w.attacker));
        ASSERT_EQ(w.capitalB->GetOwnerNation(), w.a) << nSeed;
        ASSERT_EQ(front.results, std::vector<int32_t>{CAPTURE_TAKEN}) << nSeed;
        EXPECT_TRUE(turnFront.questions.empty()) << "a computer capture asks nobody";
        const bool bGovernor = w.Has(nGovernor);
        const bool bOfficer = w.Has(nOfficer);
        ASSERT_FALSE(bOfficer && !bGovernor) << nSeed << ": the governor never dies alone";
        if (!bGovernor)
            ++nKilled;
        else if (!bOfficer)
        {
            ++nGovernorKept;
            EXPECT_EQ(w.governor->m_nLoyalty, 0) << nSeed;
        }
        else
            ++nSpared;
        for (const auto& [id, cause] : w.listener.died)
        {
            if (id == nGovernor || id == nOfficer)
            {
                EXPECT_EQ(cause, 10) << nSeed;
            }
        }
        // Nation 2 lost its capital and keeps its far city: the capital moved.
        EXPECT_EQ(turnFront.Count(SCampaignNotice::NOTICE_CAPITAL_MOVED), 1) << nSeed;
    }
    EXPECT_GT(nKilled, 0);
    EXPECT_GT(nGovernorKept, 0);
    EXPECT_GT(nSpared, 0);
}

// The player's capture asks him what becomes of the city's persons: within a turn the question waits
// until the step is over; outside a turn (a report closing on the map) it is asked at once. His answer
// is carried out.
TEST(CityCapture, ThePlayersCaptureAsksHimAboutThePersons)
{
    struct Case
    {
        const char* pszWhat;
        bool bInTurn;
        int32_t nAnswer;
        bool bPersonsLive;
    };
    const Case cases[] = {
        {"in a turn, kill all", true, 1, false},
        {"in a turn, cancelled", true, 0, true},
        {"outside a turn, kill all", false, 1, false},
        {"outside a turn, do nothing", false, 3, true},
    };
    for (const Case& t : cases)
    {
        CaptureWorld w;
        w.c->SetPlayerNationId(w.a->GetId());
        w.a->SetComputerControlled(false);
        const int32_t nGovernor = w.governor->GetId();
        const int32_t nGeneral = w.attacker->GetLeader()->GetId();
        CRecordingTurnFront turnFront;
        turnFront.nAnswer = t.nAnswer;
        CCaptureFront front;
        front.pTurnFront = &turnFront;
        turnFront.pEngagementFront = &front;
        WLIB_SeedRandom(0, 2026);
        if (t.bInTurn)
        {
            CCampaignTurn turn(*w.c, turnFront);
            turn.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
            turn.AfterArmyStep(*w.attacker);
            EXPECT_TRUE(turnFront.questions.empty()) << t.pszWhat << ": not inside the step";
            EXPECT_TRUE(w.Has(nGovernor)) << t.pszWhat;
            turn.AnswerQuestions();
        }
        else
        {
            CEngagement engagement(*w.c, &front);
            ASSERT_TRUE(engagement.CheckCastle(*w.attacker)) << t.pszWhat;
        }
        EXPECT_EQ(w.capitalB->GetOwnerNation(), w.a) << t.pszWhat;
        ASSERT_EQ(turnFront.questions.size(), 1u) << t.pszWhat;
        const SCampaignQuestion& q = turnFront.questions[0];
        EXPECT_EQ(q.nKind, SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL) << t.pszWhat;
        EXPECT_EQ(q.nCityId, w.capitalB->GetId()) << t.pszWhat;
        EXPECT_EQ(q.nOtherId, nGeneral) << t.pszWhat << ": the general who took it";
        EXPECT_EQ(w.Has(nGovernor), t.bPersonsLive) << t.pszWhat;
        EXPECT_EQ(turnFront.Count(SCampaignNotice::NOTICE_CAPITAL_MOVED), 1) << t.pszWhat;
    }
}

// The player's last city taken: his ruler falls with it, the campaign ends at once, and the turn runs
// nothing more; the map is told to leave.
TEST(CityCapture, TakingThePlayersLastCityEndsTheCampaign)
{
    CaptureWorld w(true);
    w.c->SetPlayerNationId(w.b->GetId());
    CRecordingTurnFront turnFront;
    CCaptureFront front;
    turnFront.pEngagementFront = &front;
    CCampaignTurn turn(*w.c, turnFront);
    turn.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
    turn.AfterArmyStep(*w.attacker);
    EXPECT_TRUE(turn.IsLeaving());
    EXPECT_EQ(front.results, std::vector<int32_t>{CAPTURE_CAMPAIGN_ENDED});
    EXPECT_NE(w.c->GetPlayerDeadRulerId(), -1);
    EXPECT_TRUE(turnFront.notices.empty()) << "no notice before the end";
    EXPECT_TRUE(turnFront.questions.empty());
}
