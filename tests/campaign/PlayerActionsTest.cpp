// The player's campaign actions as model functions, run without a screen: his army's walk with the
// checks after every step, the start of his turn, the report of a fought battle from its return, and
// his answers in diplomacy (offers, a nation's joining, a nation's answer drawn).
#include "support/WorldArmyRulesFixture.h"

#include "base/PathMapInformation.h"
#include "base/RandStream.h"
#include "base/wlib_math.h"
#include "campaign/ArmyActions.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Engagement.h"
#include "campaign/PalaceActions.h"
#include "campaign/PlayerTurn.h"
#include "campaign/WorldArmyRoutes.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/NationChronicle.h"

#include <gtest/gtest.h>

#include <vector>

using armyrules::ArmyWorld;

namespace
{

// Records what the engagements ask of the player; answers every question (the engagement then waits).
class CAskingFront : public IEngagementFront
{
public:
    bool AskCommandBattle(const SEngagementQuestion& q) override
    {
        questions.push_back(q);
        return true;
    }
    std::vector<SEngagementQuestion> questions;
};

// Nations 1 (the player's) and 2 at war on a land grid of cost 10 per cell; the player's army stands
// two cells west of the enemy's and is ordered onto it.
struct WalkWorld : ArmyWorld
{
    CPathMapInformation& grid = c->GetLandPathMap();
    CWorldArmy* own = nullptr;
    CWorldArmy* enemy = nullptr;

    WalkWorld()
    {
        War(a, b);
        c->SetPlayerNationId(1);
        grid.Init(4500, 2400, 15, 15, 2, true, 16, "");
        for (int x = 0; x < grid.GetNumColumns(); ++x)
            for (int y = 0; y < grid.GetNumRows(); ++y)
                grid.SetCell(CPt2i(x, y), 10);
        c->GetInfluenceMap().Init(grid, c->GetNations(), c->GetCastles());
        own = AddArmy(capitalA, 900, Cell(100, 80));
        enemy = AddArmy(capitalB, 800, Cell(102, 80));
        own->m_pPathMap = enemy->m_pPathMap = &grid;
        own->m_nMarchMode = CWorldArmyRoutes::MARCH_MODE_FREE;
        own->m_dMovementPerTurn = own->m_dMovementPoints = 100.0;
        own->m_RemainingRoute.PushBack(Cell(101, 80));
        own->m_RemainingRoute.PushBack(Cell(102, 80));
    }
    CPt2i Cell(int x, int y) const { return grid.CellToWorld(CPt2i(x, y)); }
};

} // namespace

// ---- the walk -----------------------------------------------------------------------------------------

// The player's army walks its route one step per call; the step onto the enemy (its last) meets it: the
// player is asked to command, and the walk is over with the move finished (acted, reach flooded).
TEST(PlayerActions, ThePlayersArmyMeetsTheEnemyOnTheLastStepOfItsWalk)
{
    WalkWorld w;
    CWorldArmyRoutes routes(*w.c);
    CAskingFront front;
    CWorldArmyRoutes::SArmyStep step;
    EXPECT_EQ(CAMPAIGN_WalkArmyStep(*w.c, routes, w.own->m_nId, &front, false, &step), ARMY_STEP_WALKING);
    EXPECT_TRUE(step.bMoved);
    EXPECT_FALSE(step.bArrived);
    EXPECT_EQ(w.own->GetPosition(), w.Cell(101, 80));
    EXPECT_TRUE(front.questions.empty());
    EXPECT_FALSE(w.own->m_bActed);

    EXPECT_EQ(CAMPAIGN_WalkArmyStep(*w.c, routes, w.own->m_nId, &front, false, &step), ARMY_STEP_OVER);
    EXPECT_TRUE(step.bArrived);
    EXPECT_EQ(w.own->GetPosition(), w.Cell(102, 80));
    ASSERT_EQ(front.questions.size(), 1u) << "the arriving step engages as every step does";
    EXPECT_TRUE(front.questions[0].attackers.Contains(w.own));
    EXPECT_TRUE(front.questions[0].defenders.Contains(w.enemy));
    EXPECT_TRUE(w.own->m_bActed);
    EXPECT_FALSE(w.own->m_ReachMap.IsEmpty());
}

// A step the points do not pay for ends the walk where the army stands, keeping the rest of its route;
// an army that is not there is no walk.
TEST(PlayerActions, AStepThePointsDoNotPayForEndsTheWalkAndKeepsTheRoute)
{
    WalkWorld w;
    w.own->m_dMovementPoints = 5.0;
    CWorldArmyRoutes routes(*w.c);
    CWorldArmyRoutes::SArmyStep step;
    EXPECT_EQ(CAMPAIGN_WalkArmyStep(*w.c, routes, w.own->m_nId, nullptr, false, &step), ARMY_STEP_OVER);
    EXPECT_FALSE(step.bMoved);
    EXPECT_FALSE(step.bAffordable);
    EXPECT_EQ(w.own->GetPosition(), w.Cell(100, 80));
    EXPECT_EQ(w.own->m_RemainingRoute.GetCount(), 2);
    EXPECT_TRUE(w.own->m_bActed);
    EXPECT_EQ(CAMPAIGN_WalkArmyStep(*w.c, routes, 999, nullptr, false, &step), ARMY_STEP_NO_ARMY);
}

// The walk's checks are the turn's: a step with the default front (the runner's) resolves the meeting at
// once, as the turn's engagement step does for the same army; both draw alike.
TEST(PlayerActions, TheWalksChecksAreTheTurnsChecks)
{
    const auto run = [](bool bTurn)
    {
        WalkWorld w;
        w.own->m_RemainingRoute.Clear();
        w.own->SetPosition(w.Cell(102, 80));
        WLIB_SeedRandom(0, 2026);
        SEngagementKinds kinds;
        int32_t nEngagements = 0;
        if (bTurn)
        {
            class CNoAnswers : public ICampaignTurnFront
            {
            public:
                bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
            } front;
            CCampaignTurn turn(*w.c, front);
            turn.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
            turn.AfterArmyStep(*w.own);
            nEngagements = turn.GetEngagementCount();
        }
        else
            nEngagements = CAMPAIGN_CheckAfterArmyStep(*w.c, *w.own, nullptr, false, &kinds);
        const bool bOwnThere = w.c->GetWorldArmies().Contains(w.own);
        return std::vector<int64_t>{
            nEngagements, WLIB_GetRandomCount(), static_cast<int64_t>(WLIB_GetRandomState(0)),
            bOwnThere ? w.own->GetStrength() : -1, bOwnThere ? w.own->GetMorale() : -1};
    };
    const std::vector<int64_t> own = run(false);
    EXPECT_EQ(own[0], 1);
    EXPECT_GE(own[1], 2) << "the automatic resolution draws";
    EXPECT_EQ(own, run(true));
}

// ---- the start of the player's turn -------------------------------------------------------------------

TEST(PlayerActions, TheStartOfThePlayersTurnGivesHisArmiesTheirTurnAndWarnsOnce)
{
    struct SCase
    {
        uint32_t dwWhat;
        bool bRefilled;
        bool bActedCleared;
        bool bWarned;
    };
    for (const SCase& k :
         {SCase{0, false, false, false}, SCase{PLAYER_TURN_ARMIES, false, true, false},
          SCase{PLAYER_TURN_ARMIES | PLAYER_TURN_REFILL, true, true, false},
          SCase{PLAYER_TURN_OLD_AGE_WARNING, false, false, true},
          SCase{PLAYER_TURN_ARMIES | PLAYER_TURN_REFILL | PLAYER_TURN_OLD_AGE_WARNING, true, true, true}})
    {
        ArmyWorld w;
        w.c->GetDate() = CDate(CCampaignData::GetStartYear(w.c->GetCampaignId()) + 5, 0);
        w.c->SetPlayerNationId(1);
        w.AddRuler(w.a, w.capitalA, 50);
        CWorldArmy* own = w.AddArmy(w.capitalA, 500, CPt2i(400, 450));
        CWorldArmy* other = w.AddArmy(w.capitalB, 500, CPt2i(2900, 450));
        for (CWorldArmy* p : {own, other})
        {
            p->m_dMovementPerTurn = 15.0;
            p->m_dMovementPoints = 2.0;
            p->m_bActed = true;
        }
        CWorldArmyRoutes routes(*w.c);
        const int32_t n = CAMPAIGN_StartPlayerTurn(*w.c, &routes, k.dwWhat);
        EXPECT_EQ(n, k.bWarned ? PLAYER_TURN_WARN_OLD_AGE : PLAYER_TURN_STARTED) << k.dwWhat;
        EXPECT_EQ(w.c->GetOldAgeWarningGiven(), k.bWarned) << k.dwWhat;
        EXPECT_EQ(own->m_dMovementPoints, k.bRefilled ? 15.0 : 2.0) << k.dwWhat;
        EXPECT_EQ(own->m_bActed, !k.bActedCleared) << k.dwWhat;
        // Another nation's army keeps its state.
        EXPECT_EQ(other->m_dMovementPoints, 2.0);
        EXPECT_TRUE(other->m_bActed);
        // Once per campaign.
        EXPECT_EQ(CAMPAIGN_StartPlayerTurn(*w.c, &routes, k.dwWhat), PLAYER_TURN_STARTED) << k.dwWhat;
    }
}

// ---- the report of a fought battle --------------------------------------------------------------------

// The return names the generals of both sides and the strengths and units before the battle: the report
// finds their armies, sums the strengths before and after, counts each army's units lost and gives the
// loss ratio; the player's side attacked unless it holds the defending general's army.
TEST(PlayerActions, TheReportOfAFoughtBattleComesFromItsReturn)
{
    for (const bool bDefended : {false, true})
    {
        ArmyWorld w;
        w.c->SetPlayerNationId(1);
        CWorldArmy* own = w.AddArmy(w.capitalA, 800, CPt2i(1500, 1200));
        CWorldArmy* second = w.AddArmy(w.capitalA, 300, CPt2i(1500, 1200));
        CWorldArmy* enemy = w.AddArmy(w.capitalB, 700, CPt2i(1500, 1200));
        const int32_t gOwn = own->GetLeader()->GetId(), gSecond = second->GetLeader()->GetId();
        const int32_t gEnemy = enemy->GetLeader()->GetId();
        SBattleReturn ret;
        ret.m_nPlayerGeneralId = gOwn;
        ret.m_SideAGeneralIds.PushBack(gOwn);
        ret.m_SideAGeneralIds.PushBack(gSecond);
        ret.m_SideAGeneralIds.PushBack(gSecond); // an army named twice counts once
        ret.m_SideBGeneralIds.PushBack(gEnemy);
        ret.m_StrengthBeforeByArmy.Set(static_cast<uint32_t>(own->m_nId), own->GetStrength() + 100);
        ret.m_StrengthBeforeByArmy.Set(static_cast<uint32_t>(second->m_nId), second->GetStrength());
        ret.m_StrengthBeforeByArmy.Set(static_cast<uint32_t>(enemy->m_nId), enemy->GetStrength() + 600);
        ret.m_UnitsBeforeByArmy.Set(static_cast<uint32_t>(own->m_nId), own->GetUnitCount() + 2);
        ret.m_UnitsBeforeByArmy.Set(static_cast<uint32_t>(enemy->m_nId), enemy->GetUnitCount() + 9);
        ret.m_bOutcome = 1;
        ret.m_nCastleFlag = 1;
        ret.m_nCastleId = w.capitalB->GetId();
        ret.m_nDefenderGeneralId = bDefended ? gSecond : gEnemy;

        const int32_t nBefore = WLIB_GetRandomCount();
        const SBattleReport r = CEngagement(*w.c).ReportFromReturn(ret);
        EXPECT_EQ(WLIB_GetRandomCount(), nBefore) << "no draw";
        EXPECT_EQ(r.side1, (std::vector<int32_t>{own->m_nId, second->m_nId})) << "strongest first";
        EXPECT_EQ(r.side2, std::vector<int32_t>{enemy->m_nId});
        EXPECT_EQ(r.nStrength1Begin, own->GetStrength() + 100 + second->GetStrength());
        EXPECT_EQ(r.nStrength2Begin, enemy->GetStrength() + 600);
        EXPECT_EQ(r.nStrength1End, own->GetStrength() + second->GetStrength());
        EXPECT_EQ(r.nStrength2End, enemy->GetStrength());
        EXPECT_EQ(r.unitLosses.at(own->m_nId), 2);
        EXPECT_EQ(r.unitLosses.at(enemy->m_nId), 9);
        EXPECT_EQ(r.unitLosses.at(second->m_nId), -second->GetUnitCount()) << "no count before: all of it";
        double dRatio = 0, dInverse = 0;
        CEngagement::ComputeLossRatio(r.nStrength1Begin, r.nStrength2Begin, r.nStrength1End, r.nStrength2End,
                                      dRatio, dInverse);
        EXPECT_DOUBLE_EQ(r.dRatio, dRatio);
        EXPECT_TRUE(r.bSide1Won);
        EXPECT_EQ(r.nFirstArmyId, own->m_nId);
        EXPECT_EQ(r.nCastleFlag, 1);
        EXPECT_EQ(r.nCastleId, w.capitalB->GetId());
        EXPECT_EQ(r.nPersonId, ret.m_nDefenderGeneralId);
        EXPECT_EQ(r.bSide1Attacked, !bDefended);
        EXPECT_FALSE(r.bFromAutoResolve) << "its booking runs the battle-result step";
    }
}

// ---- diplomacy ----------------------------------------------------------------------------------------

// Nation 1 offered nation 2 (the player's): each kind accepted and refused, as a table.
TEST(PlayerActions, TheAnswersToANationsOffer)
{
    struct SCase
    {
        int32_t nKind;
        bool bAccept;
        int32_t nResult;
        bool bWar;      // at war afterwards
        bool bRefusal;  // the refusal noted by the offering nation
        bool bMilitary; // a military treaty afterwards
    };
    const SCase cases[] = {
        {NATION_REQUEST_MILITARY_TREATY, true, OFFER_ACCEPTED, false, false, true},
        {NATION_REQUEST_MILITARY_TREATY, false, OFFER_REFUSAL_NOTED, false, true, false},
        {NATION_REQUEST_PEACE, false, OFFER_REFUSAL_NOTED, false, true, false},
        {NATION_REQUEST_WAR, true, OFFER_NOTHING, false, false, false},
        {NATION_REQUEST_WAR, false, OFFER_WAR_DECLARED, true, true, false},
    };
    for (const SCase& k : cases)
    {
        ArmyWorld w;
        w.c->SetPlayerNationId(2);
        const int32_t n = CAMPAIGN_AnswerNationOffer(*w.c, 1, 2, k.nKind, k.bAccept, -1);
        EXPECT_EQ(n, k.nResult) << k.nKind << k.bAccept;
        EXPECT_EQ(w.a->IsAtWarWith(w.b), k.bWar) << k.nKind << k.bAccept;
        EXPECT_EQ(w.a->GetChronicle().m_declinedOffers.Contains(2), k.bRefusal) << k.nKind << k.bAccept;
        EXPECT_EQ(w.a->HasMilitaryTreatyWith(w.b), k.bMilitary) << k.nKind << k.bAccept;
    }
    // A peace accepted ends a war; an offer naming a nation that is not there changes nothing.
    ArmyWorld w;
    ArmyWorld::War(w.a, w.b);
    EXPECT_EQ(CAMPAIGN_AnswerNationOffer(*w.c, 1, 2, NATION_REQUEST_PEACE, true, -1), OFFER_ACCEPTED);
    EXPECT_FALSE(w.a->IsAtWarWith(w.b));
    EXPECT_EQ(CAMPAIGN_AnswerNationOffer(*w.c, 1, 9, NATION_REQUEST_MILITARY_TREATY, true, -1),
              OFFER_NO_NATION);
    EXPECT_EQ(CAMPAIGN_AnswerNationOffer(*w.c, 1, 2, 7, true, -1), OFFER_NO_NATION);
    EXPECT_FALSE(w.a->HasMilitaryTreatyWith(w.b));
}

// The player's nation annexes a nation that joins it: its cities pass, the capital last, and it leaves
// the campaign; the front hears of it. Neither a missing nation nor the player's own can join.
TEST(PlayerActions, ANationThatJoinsThePlayersIsAnnexed)
{
    ArmyWorld w;
    w.c->SetPlayerNationId(1);
    EXPECT_EQ(CAMPAIGN_AcceptNationJoining(*w.c, 1, nullptr), JOINING_NO_NATION);
    EXPECT_EQ(CAMPAIGN_AcceptNationJoining(*w.c, 9, nullptr), JOINING_NO_NATION);
    class CFront : public ICampaignTurnFront
    {
    public:
        bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
        void Progress(bool bBusy) override { nBusy += bBusy ? 1 : 0; }
        int nBusy = 0;
    } front;
    EXPECT_EQ(CAMPAIGN_AcceptNationJoining(*w.c, 2, &front), JOINING_ANNEXED);
    EXPECT_EQ(w.capitalB->GetOwnerNationId(), 1);
    EXPECT_EQ(w.c->GetNations().FindById(2), nullptr);
    EXPECT_GE(front.nBusy, 1);
}

// A nation's answer is a coin toss: one counted draw of stream 0, peace on 1.
TEST(PlayerActions, ANationsAnswerIsOneCountedDraw)
{
    ArmyWorld w;
    int nPeace = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        WLIB_SeedRandom(0, seed);
        CRandStream s(WLIB_GetRandomState(0));
        const int32_t nExpected = static_cast<int>(static_cast<int64_t>(s.Next()) * 2 / 32768) == 1
                                      ? NATION_ANSWER_PEACE
                                      : NATION_ANSWER_WAR;
        EXPECT_EQ(CAMPAIGN_DrawNationAnswer(*w.c, 1), nExpected) << seed;
        EXPECT_EQ(WLIB_GetRandomCount(), 1);
        nPeace += nExpected == NATION_ANSWER_PEACE;
    }
    EXPECT_GT(nPeace, 0);
    EXPECT_LT(nPeace, 8);
}

// One civil reward is one action: the person's popularity rises and his nation's fund pays 100 together;
// the ruler, a fund under 100 and a person who is not there are refused and change nothing.
TEST(PlayerActions, ACivilRewardRaisesThePersonAndPaysTheFundTogether)
{
    struct Case
    {
        const char* pszWhat;
        bool bRuler;
        int32_t nFund;
        bool bGone;
        int32_t nResult;
    };
    const Case cases[] = {
        {"a governor", false, 300, false, CIVIL_REWARD_GIVEN},
        {"the last 100", false, 100, false, CIVIL_REWARD_GIVEN},
        {"the ruler", true, 300, false, CIVIL_REWARD_TO_RULER},
        {"a fund of 25", false, 25, false, CIVIL_REWARD_NO_FUND},
        {"no such person", false, 300, true, CIVIL_REWARD_NO_PERSON},
    };
    for (const Case& t : cases)
    {
        ArmyWorld w;
        CPerson* ruler = w.AddRuler(w.a, w.capitalA, 40);
        CPerson* governor = w.AddPerson(w.secondA, PERSON_JOB_GOVERNOR, 40);
        CPerson* p = t.bRuler ? ruler : governor;
        p->m_nPopularity = 10;
        w.a->m_nRewardFund = t.nFund;
        const int32_t nId = t.bGone ? 9999 : p->GetId();
        EXPECT_EQ(CAMPAIGN_GiveCivilReward(*w.c, nId), t.nResult) << t.pszWhat;
        const bool bGiven = t.nResult == CIVIL_REWARD_GIVEN;
        EXPECT_EQ(w.a->m_nRewardFund, bGiven ? t.nFund - 100 : t.nFund) << t.pszWhat;
        if (bGiven)
            EXPECT_GT(p->m_nPopularity, 10) << t.pszWhat;
        else
            EXPECT_EQ(p->m_nPopularity, 10) << t.pszWhat;
    }
}
