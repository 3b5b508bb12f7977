// The world map's steps of the end of turn on small built campaigns: the yearly ranking and its popup,
// the old-age warning, the end of a joint attack, migration and its caps, a city changing hands and
// the annexation of a nation.
#include "campaign/CampaignTurn.h"
#include "campaign/CastleHandover.h"
#include "campaign/Migration.h"
#include "campaign/NationAgreements.h"
#include "campaign/NationJoining.h"
#include "campaign/NationRanking.h"
#include "campaign/PlayerTurn.h"
#include "campaign/WorldArmyList.h"
#include "people/NationMilitaryPlan.h"
#include "support/WorldArmyRulesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using armyrules::ArmyWorld;

namespace
{
// Keeps every notice and question; answers questions with a fixed answer.
struct RecordingFront : ICampaignTurnFront
{
    std::vector<SCampaignNotice> notices;
    std::vector<SCampaignNotice> prepared;
    std::vector<bool> preparedNationExisted; // whether the prepared notice's nation existed when given
    CCampaignData* pCampaign = nullptr;
    std::vector<SCampaignQuestion> questions;
    int32_t nAnswer = 0;
    bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
    void Notice(const SCampaignNotice& n) override { notices.push_back(n); }
    void PrepareNotice(const SCampaignNotice& n) override
    {
        prepared.push_back(n);
        preparedNationExisted.push_back(pCampaign && pCampaign->GetNations().FindById(n.nNationId));
    }
    int32_t AskPlayer(const SCampaignQuestion& q) override
    {
        questions.push_back(q);
        return nAnswer;
    }
    int Count(int32_t nKind) const
    {
        int n = 0;
        for (const SCampaignNotice& x : notices)
            n += x.nKind == nKind ? 1 : 0;
        return n;
    }
};

// ---- the yearly ranking ----------------------------------------------------------------------------

struct RankingCase
{
    const char* pszWhat;
    std::vector<std::pair<int32_t, double>> values; // nation list order
    std::vector<int32_t> expected;                  // strongest first
};

TEST(CampaignTurnWorld, RankingKeepsTheThreeStrongestAndOrdersTiesByReverseListOrder)
{
    const RankingCase cases[] = {
        {"four tied: the first three kept, shown in reverse list order", {{1, 5}, {2, 5}, {3, 5}, {4, 5}}, {3, 2, 1}},
        {"distinct values, strongest first", {{1, 1}, {2, 4}, {3, 2}, {4, 3}}, {2, 4, 3}},
        {"a fourth that is strictly stronger displaces the third", {{1, 5}, {2, 5}, {3, 5}, {4, 6}}, {4, 3, 2}},
        {"two nations", {{7, 1}, {9, 2}}, {9, 7}},
        {"a tie behind a leader", {{1, 2}, {2, 9}, {3, 2}, {4, 2}}, {2, 3, 1}},
    };
    for (const RankingCase& t : cases)
        EXPECT_EQ(CAMPAIGN_RankByValues(t.values), t.expected) << t.pszWhat;
}

TEST(CampaignTurnWorld, TheRankingIsAPopupOnlyInTheFirstMonthAndNeverUnderAutoplay)
{
    const struct
    {
        int32_t nMonth;
        bool bAutoPlay;
        bool bPopup;
    } cases[] = {{0, false, true}, {0, true, false}, {1, false, false}, {3, true, false}, {11, false, false}};
    for (const auto& t : cases)
    {
        ArmyWorld w;
        w.c->GetDate() = CDate(-260, t.nMonth);
        RecordingFront front;
        CAMPAIGN_RankStrongestNations(*w.c, front, t.bAutoPlay);
        ASSERT_EQ(front.notices.size(), 1u);
        const SCampaignNotice& n = front.notices[0];
        EXPECT_EQ(n.nKind, SCampaignNotice::NOTICE_STRONGEST_NATIONS);
        EXPECT_EQ(n.bPopup, t.bPopup) << "month " << t.nMonth << " autoplay " << t.bAutoPlay;
        EXPECT_EQ(n.ranking.size(), 2u); // two nations in the campaign
    }
}

TEST(CampaignTurnWorld, TheRankingCriterionFollowsTheYearsSinceTheStart)
{
    EXPECT_EQ(CCampaignData::GetStartYear(0), -231);
    EXPECT_EQ(CCampaignData::GetStartYear(1), -260);
    EXPECT_EQ(CCampaignData::GetStartYear(5), -44);
    // The criterion cycles military, culture, economy through zero without a break: before the start
    // year (the sample campaigns' common case) the count is negative and the cycle runs on backwards.
    // C's remainder would give -1 and -2 there (no criterion), first at -1.
    const struct
    {
        int32_t nYears;
        int32_t nCriterion;
    } cases[] = {{-7, RANKING_ECONOMY},  {-6, RANKING_MILITARY}, {-5, RANKING_CULTURE},
                 {-4, RANKING_ECONOMY},  {-3, RANKING_MILITARY}, {-2, RANKING_CULTURE},
                 {-1, RANKING_ECONOMY},  {0, RANKING_MILITARY},  {1, RANKING_CULTURE},
                 {2, RANKING_ECONOMY},   {3, RANKING_MILITARY},  {4, RANKING_CULTURE},
                 {-236, RANKING_CULTURE}, {INT32_MIN, RANKING_CULTURE}, {INT32_MAX, RANKING_CULTURE}};
    for (const auto& c : cases)
        EXPECT_EQ(CAMPAIGN_GetRankingCriterion(c.nYears), c.nCriterion) << c.nYears;
}

// ---- the old-age warning ---------------------------------------------------------------------------

TEST(CampaignTurnWorld, TheOldAgeWarningComesAfter45AndNotInTheFirstThreeYears)
{
    const struct
    {
        int32_t nAge;
        int32_t nYearsSinceStart;
        bool bGiven;
        bool bDue;
    } cases[] = {
        {45, 10, false, false}, // exactly 45: no warning
        {46, 10, false, true},  {46, 3, false, true},
        {46, 2, false, false}, // the start year and the two after it: never
        {46, 0, false, false},  {70, 10, true, false}, // once per campaign
    };
    for (const auto& t : cases)
    {
        ArmyWorld w;
        const int32_t nStart = CCampaignData::GetStartYear(1);
        w.c->GetDate() = CDate(nStart + t.nYearsSinceStart, 0);
        CPerson* ruler = w.AddRuler(w.a, w.capitalA, 20);
        ruler->m_nBirthYear = w.Year() - t.nAge;
        w.c->SetPlayerNationId(w.a->GetId());
        w.c->SetOldAgeWarningGiven(t.bGiven);
        EXPECT_EQ(CAMPAIGN_IsOldAgeWarningDue(*w.c, nStart), t.bDue)
            << "age " << t.nAge << ", years " << t.nYearsSinceStart << ", given " << t.bGiven;
    }
}

// ---- joint attacks ---------------------------------------------------------------------------------

TEST(CampaignTurnWorld, AJointAttackOf24MonthsGoesOnAndOf25MonthsEnds)
{
    for (const int32_t nMonths : {24, 25})
    {
        ArmyWorld w;
        CNation* target = w.AddNation(3);
        w.c->SetPlayerNationId(w.b->GetId());
        w.a->SetComputerControlled(true);
        w.b->SetComputerControlled(false);
        w.c->GetDate() = CDate(-260, 5);
        w.a->GetJointAttack().m_date = nMonths == 24 ? CDate(-262, 5) : CDate(-263, 4);
        w.a->GetJointAttack().m_nFirstId = w.b->GetId();
        w.a->GetJointAttack().m_nSecondId = target->GetId();
        w.a->m_dwPolicyFlags |= NATION_POLICY_JOINT_ATTACK;
        RecordingFront front;
        CAMPAIGN_EndJointAttack(*w.c, front, *w.a, false);
        const bool bEnded = nMonths >= 25;
        EXPECT_EQ(w.a->GetJointAttack().m_nFirstId, bEnded ? -1 : w.b->GetId()) << nMonths;
        EXPECT_EQ((w.a->m_dwPolicyFlags & NATION_POLICY_JOINT_ATTACK) == 0, bEnded) << nMonths;
        ASSERT_EQ(front.Count(SCampaignNotice::NOTICE_JOINT_ATTACK_ENDED), bEnded ? 1 : 0) << nMonths;
        if (bEnded)
        {
            // A line feed, the nation's name, the text, the target's name: each on a line of its own.
            const std::string expected = std::string("\n") + w.a->GetName() +
                                         "\nLOCALTEXT_JOINT_MILITARY_ATTACK_DISCONTINUE\n" + target->GetName();
            EXPECT_EQ(front.notices[0].strText, expected);
        }
    }
}

// ---- the next army to act ---------------------------------------------------------------------------

TEST(CampaignTurnWorld, TheFirstReadyArmyIsTheNationsFirstThatHasNotActed)
{
    ArmyWorld w;
    CWorldArmy* other = w.AddArmy(w.capitalB, 100, CPt2i(3000, 450));
    CWorldArmy* first = w.AddArmy(w.capitalA, 100, CPt2i(300, 450));
    CWorldArmy* second = w.AddArmy(w.secondA, 100, CPt2i(900, 450));
    (void)other;
    EXPECT_EQ(w.c->GetWorldArmies().FindFirstReady(1), first);
    first->m_bActed = true;
    EXPECT_EQ(w.c->GetWorldArmies().FindFirstReady(1), second);
    second->m_bActed = true;
    EXPECT_EQ(w.c->GetWorldArmies().FindFirstReady(1), nullptr);
    EXPECT_EQ(w.c->GetWorldArmies().FindFirstReady(9), nullptr);
}

// ---- migration -------------------------------------------------------------------------------------

// One nation's cities, every move cost between two cities the same.
struct MigrationWorld : rules::World
{
    CNation* n = nullptr;
    int32_t nCost = 100;
    rt::ScopedWorld world{*c};
    MigrationWorld()
    {
        n = AddNation(1);
        world.InfluenceCost([this](const CCastle& city, const CPt2i& pt) {
            return pt.x == city.GetPosition().x && pt.y == city.GetPosition().y ? 0 : nCost;
        });
    }
    CCastle* City(int32_t nPopulation, int32_t nSoldiers)
    {
        CCastle* city = AddCity(c->GetCastles().GetCount() + 1, n, c->GetCastles().GetCount() == 0);
        city->m_Position = CPt2i(100 * city->GetId(), 300);
        city->GetResources().m_nPopulation = nPopulation;
        if (nSoldiers > 0)
        {
            CWorldArmy* army = c->NewWorldArmy();
            army->SetHomeCity(city);
            city->m_BasedArmies.push_back(army);
            CPerson* g = AddPerson(city, PERSON_JOB_OFFICER, 30);
            g->StoreUnitType(0);
            g->StoreSoldierCount(nSoldiers);
            army->m_Generals.AddTail(g);
        }
        return city;
    }
};

TEST(CampaignTurnWorld, MigrationDrawsByTheSoldiersPerHeadWithTheRatioCappedAtFive)
{
    // d = 16 x 100, g = 1 / (1600 / 30), f = 0.5 (friendliness 50): amount = round(10000 x q x 0.009375).
    const struct
    {
        int32_t nSoldiers;
        int32_t nMoved;
    } cases[] = {{20000, 188}, {50000, 469}, {100000, 469}, {1000000, 469}, {0, 0}};
    for (const auto& t : cases)
    {
        MigrationWorld w;
        CCastle* from = w.City(10000, t.nSoldiers);
        CCastle* to = w.City(10000, 0);
        CAMPAIGN_MigratePopulation(*w.c);
        EXPECT_EQ(from->GetPopulation(), 10000 + t.nMoved) << t.nSoldiers;
        EXPECT_EQ(to->GetPopulation(), 10000 - t.nMoved) << t.nSoldiers;
    }
}

TEST(CampaignTurnWorld, ACityOf150LosesAtMost50HoweverManyCitiesDrawOnIt)
{
    for (const int nDrawing : {1, 3, 6})
    {
        MigrationWorld w;
        w.nCost = 1; // close together: each would draw 700 alone
        std::vector<CCastle*> drawing;
        for (int i = 0; i < nDrawing; ++i)
            drawing.push_back(w.City(10000, 100000));
        CCastle* small = w.City(150, 0);
        CAMPAIGN_MigratePopulation(*w.c);
        EXPECT_EQ(small->GetPopulation(), 100) << nDrawing;
        int32_t nGained = 0;
        for (CCastle* city : drawing)
            nGained += city->GetPopulation() - 10000;
        EXPECT_EQ(nGained, 50) << nDrawing;
    }
}

TEST(CampaignTurnWorld, MigrationSkipsPairsWithoutATravelCostAndHappierCities)
{
    MigrationWorld w;
    w.nCost = 0;
    CCastle* from = w.City(10000, 100000);
    CCastle* to = w.City(10000, 0);
    CAMPAIGN_MigratePopulation(*w.c);
    EXPECT_EQ(from->GetPopulation(), 10000);
    EXPECT_EQ(to->GetPopulation(), 10000);

    w.nCost = 100;
    to->m_nHappiness = 60; // the happier city attracts nobody from the unhappier one
    CAMPAIGN_MigratePopulation(*w.c);
    EXPECT_EQ(to->GetPopulation(), 10000);
}

// ---- a city changes hands --------------------------------------------------------------------------

struct OwnerCase
{
    const char* pszWhat;
    int32_t nPlayer; // 0 none, else the nation (1 a, 2 b)
    bool bTakeCapitalA; // take a's capital (a keeps its second city) instead of b's only city
    bool bNoPopup;
    bool bByForce;
    int nEliminated;
    int nCapitalMoved;
    bool bLeaving;
};

TEST(CampaignTurnWorld, ChangeCityClanRaisesTheEliminationAndCapitalMovedNotices)
{
    const OwnerCase cases[] = {
        {"a nation's last city: eliminated, no capital moved", 0, false, false, false, 1, 0, false},
        {"the same taken by force", 0, false, false, true, 1, 0, false},
        {"the same with the player's nation elsewhere", 1, false, false, false, 1, 0, false},
        {"the player's last city: the campaign ends before any notice", 2, false, false, false, 0, 0, true},
        {"a capital that is not the last city: the capital moves", 0, true, false, false, 0, 1, false},
        {"the same taken by force", 0, true, false, true, 0, 1, false},
        {"the same without popups (an annexation)", 0, true, true, false, 0, 0, false},
    };
    for (const OwnerCase& t : cases)
    {
        ArmyWorld w;
        w.AddRuler(w.a, w.capitalA, 40);
        w.AddRuler(w.b, w.capitalB, 40);
        w.c->SetPlayerNationId(t.nPlayer == 0 ? -1 : t.nPlayer);
        RecordingFront front;
        front.pCampaign = w.c.get();
        CCampaignTurn turn(*w.c, front);
        CCastle* city = t.bTakeCapitalA ? w.capitalA : w.capitalB;
        const int32_t nTaker = t.bTakeCapitalA ? w.b->GetId() : w.a->GetId();
        const int32_t nOwner = city->GetOwnerNationId();
        const bool ok =
            CAMPAIGN_ChangeCityClan(*w.c, turn.GetWorldChange(), *city, nTaker, t.bByForce, t.bNoPopup, nullptr);
        EXPECT_EQ(ok, !t.bLeaving) << t.pszWhat;
        EXPECT_EQ(turn.IsLeaving(), t.bLeaving) << t.pszWhat;
        // The player's last city stays his: his ruler falls with it and the campaign ends.
        EXPECT_EQ(city->GetOwnerNationId(), t.bLeaving ? t.nPlayer : nTaker) << t.pszWhat;
        EXPECT_EQ(front.Count(SCampaignNotice::NOTICE_NATION_ELIMINATED), t.nEliminated) << t.pszWhat;
        EXPECT_EQ(front.Count(SCampaignNotice::NOTICE_CAPITAL_MOVED), t.nCapitalMoved) << t.pszWhat;
        // The elimination is given ahead while the owner still exists, whatever follows; the notices
        // say whether the city was taken by force, and a moved capital names the city lost.
        ASSERT_EQ(front.prepared.size(), 1u) << t.pszWhat;
        EXPECT_EQ(front.prepared[0].nKind, SCampaignNotice::NOTICE_NATION_ELIMINATED) << t.pszWhat;
        EXPECT_EQ(front.prepared[0].nNationId, nOwner) << t.pszWhat;
        EXPECT_EQ(front.prepared[0].nOtherId, nTaker) << t.pszWhat;
        EXPECT_TRUE(front.preparedNationExisted[0]) << t.pszWhat;
        for (const SCampaignNotice& n : front.notices)
        {
            EXPECT_EQ(n.bByForce, t.bByForce) << t.pszWhat;
            if (n.nKind == SCampaignNotice::NOTICE_CAPITAL_MOVED)
            {
                EXPECT_EQ(n.nLostCityId, city->GetId()) << t.pszWhat;
            }
        }
    }
}

// The player's answer to the captured-city question: the persons, and every nation without a military
// treaty with his lowers its friendliness toward it (2 for killing them all, 1 for keeping the governor;
// never below 0). A military ally's stays.
TEST(CampaignTurnWorld, TheCapturedCityAnswerLowersTheFriendlinessOfNationsWithoutAMilitaryTreaty)
{
    struct Case
    {
        const char* pszWhat;
        int32_t nAnswer;
        int32_t nBefore;     // friendliness of nation 2 (no treaty) and of nation 3 (military ally)
        int32_t nAfter;      // nation 2's afterwards
        bool bGovernorLives; // and the officer: lives only when nothing was done
        bool bOfficerLives;
    };
    const Case cases[] = {
        {"kill all: -2", 1, 50, 48, false, false},
        {"keep the governor: -1", 2, 50, 49, true, false},
        {"do nothing", 3, 50, 50, true, true},
        {"cancelled", 0, 50, 50, true, true},
        {"kill all at 1: never below 0", 1, 1, 0, false, false},
    };
    for (const Case& t : cases)
    {
        ArmyWorld w;
        w.AddRuler(w.a, w.capitalA, 40);
        w.AddRuler(w.b, w.capitalB, 40);
        CNation* ally = w.AddNation(3);
        w.AddRuler(ally, w.AddCity(4, ally, true), 40);
        ally->GetMilitaryTreaties().Insert(w.a->GetId());
        w.a->GetMilitaryTreaties().Insert(ally->GetId());
        for (CNation* other : {w.b, ally})
        {
            other->m_Friendliness.Set(static_cast<uint32_t>(w.a->GetId()), t.nBefore);
            w.a->m_Friendliness.Set(static_cast<uint32_t>(other->GetId()), t.nBefore);
        }
        w.c->SetPlayerNationId(w.a->GetId());
        CPerson* governor = w.AddPerson(w.secondA, PERSON_JOB_GOVERNOR, 40);
        const int32_t nGovernor = governor->GetId();
        governor->m_nLoyalty = 80;
        const int32_t nOfficer = w.AddPerson(w.secondA, PERSON_JOB_OFFICER, 30)->GetId();
        RecordingFront front;
        front.nAnswer = t.nAnswer;
        CCampaignTurn turn(*w.c, front);
        SCampaignQuestion q;
        q.nKind = SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL;
        q.nNationId = w.a->GetId();
        q.nCityId = w.secondA->GetId();
        turn.GetWorldChange().questions.push_back(q);
        turn.AnswerQuestions();
        ASSERT_EQ(front.questions.size(), 1u) << t.pszWhat;
        EXPECT_EQ(w.b->GetFriendliness(w.a), t.nAfter) << t.pszWhat;
        EXPECT_EQ(ally->GetFriendliness(w.a), t.nBefore) << t.pszWhat << ": a military ally";
        EXPECT_EQ(w.Has(nGovernor), t.bGovernorLives) << t.pszWhat;
        EXPECT_EQ(w.Has(nOfficer), t.bOfficerLives) << t.pszWhat;
        if (t.nAnswer == 2)
        {
            EXPECT_EQ(governor->m_nLoyalty, 0) << t.pszWhat << ": 80 lowered by 100";
        }
    }
}

TEST(CampaignTurnWorld, AnnexingANationOfOneCityTakesItsCapitalAndRemovesIt)
{
    ArmyWorld w;
    w.AddRuler(w.a, w.capitalA, 40);
    w.AddRuler(w.b, w.capitalB, 40);
    CNation* third = w.AddNation(3);
    ArmyWorld::War(w.b, third);
    third->GetJointAttack().m_nFirstId = w.a->GetId();
    third->GetJointAttack().m_nSecondId = w.b->GetId();
    RecordingFront front;
    CCampaignTurn turn(*w.c, front);
    CAMPAIGN_ProcessNationAnnexation(*w.c, turn.GetWorldChange(), *w.a, *w.b);
    EXPECT_EQ(w.c->GetNations().FindById(2), nullptr);
    EXPECT_EQ(w.capitalB->GetOwnerNationId(), w.a->GetId());
    EXPECT_FALSE(third->IsAtWarWithId(2));
    EXPECT_EQ(third->GetJointAttack().m_nFirstId, -1); // its target is gone
    EXPECT_EQ(turn.GetWorldCounts().nAnnexations, 1);
    EXPECT_EQ(turn.GetWorldCounts().nCitiesChanged, 1);
}

TEST(CampaignTurnWorld, ANationJoiningThePlayersIsAQuestionAnsweredBetweenSteps)
{
    for (const int32_t nAnswer : {0, 1})
    {
        // b: one city beside a's second city, allied with a by all three treaties, very friendly and
        // far weaker.
        ArmyWorld w;
        w.AddRuler(w.a, w.capitalA, 40);
        w.AddRuler(w.b, w.capitalB, 40);
        w.capitalB->m_Position = CPt2i(1000, 450);
        for (auto [x, y] : {std::pair{w.a, w.b}, std::pair{w.b, w.a}})
        {
            x->GetMilitaryTreaties().Insert(y->GetId());
            x->GetPoliticalTreaties().Insert(y->GetId());
            x->GetTradeTreaties().Insert(y->GetId());
            x->m_Friendliness.Set(static_cast<uint32_t>(y->GetId()), 100);
        }
        w.a->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_SELF, 1000);
        w.a->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_SOLDIERS, CNationMilitaryPlan::COL_SELF, 1000);
        w.b->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_SELF, 10);
        w.b->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_SOLDIERS, CNationMilitaryPlan::COL_SELF, 10);
        w.c->SetPlayerNationId(w.a->GetId());
        w.a->SetComputerControlled(false);
        RecordingFront front;
        front.nAnswer = nAnswer;
        CCampaignTurn turn(*w.c, front);
        // One month in five the nation considers it.
        for (int m = 0; m < 10 && front.questions.empty(); ++m)
        {
            CAMPAIGN_ProcessNationJoining(*w.c, turn.GetWorldChange());
            // Asked only between two steps: nothing yet.
            EXPECT_NE(w.c->GetNations().FindById(2), nullptr);
            turn.AnswerQuestions();
            w.c->GetDate().NextMonth();
        }
        ASSERT_EQ(front.questions.size(), 1u);
        EXPECT_EQ(front.questions[0].nKind, SCampaignQuestion::QUESTION_JOIN_PLAYER);
        EXPECT_EQ(front.questions[0].nNationId, 2);
        EXPECT_EQ(w.c->GetNations().FindById(2) == nullptr, nAnswer == 1) << nAnswer;
        EXPECT_EQ(w.capitalB->GetOwnerNationId(), nAnswer == 1 ? 1 : 2);
    }
}
} // namespace
