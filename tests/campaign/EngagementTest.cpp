// Engagements with hand-placed armies: two computer armies meeting (losses, morale, movement, retreat or
// dissolution), only the two strongest of three enemies fighting, a castle falling at once, garrison
// armies, fleets, the player's question and report, and the battle description for a battle mode.
#include "support/WorldArmyRulesFixture.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Engagement.h"
#include "people/HistoryList.h"
#include "people/Reward.h"

#include <gtest/gtest.h>

#include "base/PathMapInformation.h"
#include "campaign/WrldInfluenceMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using armyrules::ArmyWorld;

namespace
{

constexpr uint32_t SEED = 2026;
const CPt2i SPOT(1500, 1200);

// Records what the engagement asks of the map; shows every report (to be booked by the test).
class CRecordingFront : public IEngagementFront
{
public:
    bool bAnswerQuestions = true;
    bool bShowReports = true;
    bool bTakeBattles = false;
    std::vector<SEngagementQuestion> questions;
    std::vector<SBattleReport> reports;
    std::vector<SBattleDescription> battles;

    bool AskCommandBattle(const SEngagementQuestion& q) override
    {
        questions.push_back(q);
        return bAnswerQuestions;
    }
    bool ShowBattleReport(const SBattleReport& r) override
    {
        reports.push_back(r);
        return bShowReports;
    }
    bool GoToBattle(const SBattleDescription& d) override
    {
        battles.push_back(d);
        return bTakeBattles;
    }
};

// What the automatic resolution of a against d (leadership 50 on both sides) gives from the seed.
struct SExpected
{
    int32_t survivorsA = 0, survivorsD = 0;
    double r = 0, inverse = 0;
    bool aWon = false;
};
SExpected Expect(int32_t a, int32_t d, uint32_t nSeed = SEED)
{
    SExpected e;
    WLIB_SeedRandom(0, nSeed);
    const double q = 50 * 0.0075 + 0.25;
    CEngagement::AutoResolveLosses(a, d, q, q, false, e.survivorsA, e.survivorsD, e.r, e.inverse, e.aWon);
    WLIB_SeedRandom(0, nSeed);
    return e;
}

// Records the armies taken out of the campaign: id and whether they were garrison armies.
class CArmyCounter : public rules::CRecordingListener
{
public:
    void OnWorldArmyRemoved(CWorldArmy* p) override
    {
        removed.push_back({p->m_nId, (p->m_nOrders & CWorldArmy::ORDERS_TURNED_OUT) != 0});
    }
    std::vector<std::pair<int32_t, bool>> removed;
};

int32_t Soldiers(const CWorldArmy* p)
{
    return p->GetUnitCount();
}

// A world whose nations 1 and 2 are at war; neither is the player's.
struct EngagementWorld : ArmyWorld
{
    EngagementWorld()
    {
        War(a, b);
        c->SetPlayerNationId(-1);
        // Nation 2 keeps a city far away, so that losing its capital does not end it.
        CCastle* far = AddCity(4, b, false);
        far->m_Position = CPt2i(7000, 2000);
        far->SetStoredCivilization(1);
    }
    CWorldArmy* Army(CCastle* home, int32_t n, CPt2i pos = SPOT) { return AddArmy(home, n, pos); }
    // The second capital with reserves of every kind and thirty officers: enough for garrison armies.
    void StockGarrison()
    {
        CCastleResource& r = capitalB->GetResources();
        r.m_nHeavyInfantryCount = r.m_nLightInfantryCount = 2000;
        r.m_nCavalryCount = r.m_nArcherCount = 1000;
        for (int t : {0, 1, 2, 4, 6, 8})
            r.SetReserveLimit(t, 100000);
        for (int i = 0; i < 30; ++i)
            AddPerson(capitalB, PERSON_JOB_OFFICER, 30);
    }
};

} // namespace

TEST(Engagement, TwoComputerArmiesMeetAndTheLoserRetreatsToTheCheapestFreeCell)
{
    EngagementWorld w;
    CWorldArmy* att = w.Army(w.capitalA, 2000);
    CWorldArmy* def = w.Army(w.capitalB, 1500);
    const int32_t nA = att->GetStrength();
    const int32_t nD = def->GetStrength();
    // Both may retreat: a cell of cost 3 at two distances and a dearer one.
    for (CWorldArmy* p : {att, def})
    {
        p->m_ReachMap.Set(10 * CCampaignData::GRID_COLUMNS + 100, 3); // (1507, 157)
        p->m_ReachMap.Set(80 * CCampaignData::GRID_COLUMNS + 101, 3); // (1522, 1207): nearer
        p->m_ReachMap.Set(5, 1 | (7 << 12));                          // the cheapest (parent bits aside)
    }
    // Nation 1's capital stands beside the cheapest cell.
    w.capitalA->m_Position = CPt2i(5 * 15 + 7, 7);
    // A seed that leaves both sides standing.
    uint32_t seed = SEED;
    SExpected e;
    for (; seed < SEED + 100; ++seed)
    {
        e = Expect(nA, nD, seed);
        if (e.survivorsA > 0 && e.survivorsD > 0)
            break;
    }
    ASSERT_TRUE(e.survivorsA > 0 && e.survivorsD > 0);

    CEngagement engagement(*w.c);
    ASSERT_TRUE(engagement.CheckArrival(*att));
    EXPECT_EQ(engagement.GetEngagementCount(), 1);

    CWorldArmy* winner = e.aWon ? att : def;
    CWorldArmy* loser = e.aWon ? def : att;
    const double fA = static_cast<double>(nA - e.survivorsA) / nA;
    const double fD = static_cast<double>(nD - e.survivorsD) / nD;
    const int32_t winnerLeft = WLIB_Round((e.aWon ? 2000 : 1500) * (1.0 - (e.aWon ? fA : fD)));
    const int32_t loserLeft = WLIB_Round((e.aWon ? 1500 : 2000) * (1.0 - (e.aWon ? fD : fA)));
    const double rWinner = e.aWon ? e.r : e.inverse;
    const double rLoser = e.aWon ? e.inverse : e.r;
    ASSERT_TRUE(w.c->GetWorldArmies().Contains(loser));
    EXPECT_EQ(Soldiers(winner), winnerLeft);
    EXPECT_EQ(Soldiers(loser), WLIB_Round(loserLeft * 0.8)); // a fifth lost on the retreat
    EXPECT_EQ(winner->GetMorale(), 60 + static_cast<int32_t>(rWinner * 5));
    EXPECT_EQ(loser->GetMorale(), 60 + static_cast<int32_t>(-10 / rLoser));
    EXPECT_DOUBLE_EQ(att->m_dMovementPoints, -7.5 * nD / nA);
    EXPECT_DOUBLE_EQ(def->m_dMovementPoints, -7.5 * nA / nD);
    // The winner stays. The loser takes the cheapest cell it may use: nation 1 the cell beside its own
    // capital; nation 2 keeps away from that castle and takes the farther of the two cells of cost 3.
    EXPECT_EQ(winner->GetPosition(), SPOT);
    EXPECT_EQ(loser->GetPosition(), loser == att ? CPt2i(5 * 15 + 7, 7) : CPt2i(1507, 157));
}

TEST(Engagement, RetreatKeepsAwayFromUnfriendlyCastlesAndTakesTheFartherOfEqualCells)
{
    EngagementWorld w;
    CWorldArmy* army = w.Army(w.capitalB, 1000);
    army->m_ReachMap.Set(5, 1);                                      // beside nation 1's castle: unsafe
    army->m_ReachMap.Set(80 * CCampaignData::GRID_COLUMNS + 101, 3); // (1522, 1207): near
    army->m_ReachMap.Set(10 * CCampaignData::GRID_COLUMNS + 100, 3); // (1507, 157): far
    army->m_ReachMap.Set(90 * CCampaignData::GRID_COLUMNS + 100, 9); // dearer
    w.capitalA->m_Position = CPt2i(5 * 15 + 7, 7);
    CEngagement engagement(*w.c);
    engagement.RetreatArmy(*army);
    ASSERT_TRUE(w.c->GetWorldArmies().Contains(army));
    EXPECT_EQ(army->GetPosition(), CPt2i(1507, 157));
    EXPECT_EQ(Soldiers(army), 800);
}

TEST(Engagement, RetreatWithoutAFreeCellDissolvesTheArmy)
{
    EngagementWorld w;
    CWorldArmy* army = w.Army(w.capitalB, 1000);
    CWorldArmy* enemy = w.Army(w.capitalA, 1000, CPt2i(1507, 157));
    army->m_ReachMap.Set(10 * CCampaignData::GRID_COLUMNS + 100, 3); // the enemy stands there
    (void)enemy;
    const int32_t nId = army->m_nId;
    CEngagement engagement(*w.c);
    engagement.RetreatArmy(*army);
    EXPECT_EQ(w.c->GetWorldArmies().FindById(nId), nullptr);
}

TEST(Engagement, OfThreeEnemiesOnlyTheTwoStrongestFight)
{
    EngagementWorld w;
    CWorldArmy* att = w.Army(w.capitalA, 3000);
    CWorldArmy* weak = w.Army(w.capitalB, 100);
    CWorldArmy* strong = w.Army(w.capitalB, 900);
    CWorldArmy* middle = w.Army(w.capitalB, 500);
    WLIB_SeedRandom(0, SEED);
    CEngagement engagement(*w.c);
    ASSERT_TRUE(engagement.CheckArrival(*att));
    ASSERT_TRUE(w.c->GetWorldArmies().Contains(weak));
    EXPECT_EQ(Soldiers(weak), 100);
    EXPECT_EQ(weak->GetMorale(), 60);
    EXPECT_DOUBLE_EQ(weak->m_dMovementPoints, 0.0);
    for (CWorldArmy* p : {strong, middle})
    {
        if (w.c->GetWorldArmies().Contains(p))
        {
            EXPECT_NE(p->m_dMovementPoints, 0.0);
        }
    }
}

TEST(Engagement, ACastleWithoutReservesOrDefendersFallsAtOnce)
{
    EngagementWorld w;
    CCastleResource& r = w.capitalB->GetResources();
    r.m_nHeavyInfantryCount = r.m_nLightInfantryCount = r.m_nCavalryCount = r.m_nArcherCount = 0;
    r.m_nElephantCount = 0;
    CWorldArmy* att = w.Army(w.capitalA, 1000, w.capitalB->GetPosition() + CPt2i(20, 0));
    const int nDraws = WLIB_GetRandomCount();
    CEngagement engagement(*w.c);
    ASSERT_TRUE(engagement.CheckCastle(*att));
    EXPECT_EQ(w.capitalB->GetOwnerNation(), w.a);
    EXPECT_EQ(Soldiers(att), 1000) << "no battle was fought";
    (void)nDraws;
}

TEST(Engagement, ACastleOutOfReachIsNoEngagement)
{
    EngagementWorld w;
    CWorldArmy* att = w.Army(w.capitalA, 1000, w.capitalB->GetPosition() + CPt2i(40, 0));
    CEngagement engagement(*w.c);
    EXPECT_FALSE(engagement.CheckCastle(*att));
    EXPECT_EQ(w.capitalB->GetOwnerNation(), w.b);
}

TEST(Engagement, GarrisonArmiesAreRaisedCutAndDissolved)
{
    EngagementWorld w;
    w.StockGarrison();
    const CPt2i at = w.capitalB->GetPosition() + CPt2i(10, 0);
    CWorldArmy* att = w.Army(w.capitalA, 20000, at);
    // Two strong field armies: every garrison army raised is cut and dissolved before the battle.
    CWorldArmy* field1 = w.Army(w.capitalB, 9000, w.capitalB->GetPosition());
    CWorldArmy* field2 = w.Army(w.capitalB, 8000, w.capitalB->GetPosition());
    const int32_t nBefore = w.c->GetWorldArmies().GetMaxId();
    CArmyCounter counter;
    w.c->SetListener(&counter, false);
    WLIB_SeedRandom(0, SEED);
    CEngagement engagement(*w.c);
    ASSERT_TRUE(engagement.CheckCastle(*att));
    for (const CWorldArmy* p : w.c->GetWorldArmies())
    {
        EXPECT_EQ(p->m_nOrders & CWorldArmy::ORDERS_TURNED_OUT, 0) << "a garrison army was left";
        EXPECT_LE(p->m_nId, nBefore);
    }
    // Two garrison armies were raised (new ids), both cut and dissolved again.
    int nGarrisons = 0;
    for (const auto& [nId, bGarrison] : counter.removed)
        if (nId > nBefore)
        {
            EXPECT_TRUE(bGarrison) << nId;
            ++nGarrisons;
        }
    EXPECT_EQ(nGarrisons, 2);
    w.c->SetListener(&w.listener, false);
    for (CWorldArmy* p : {field1, field2})
    {
        if (w.c->GetWorldArmies().Contains(p))
        {
            EXPECT_NE(p->m_dMovementPoints, 0.0) << "the field armies fought";
        }
    }
}

TEST(Engagement, AGarrisonFightsAndIsDissolvedAfterTheBattle)
{
    EngagementWorld w;
    w.StockGarrison();
    CWorldArmy* att = w.Army(w.capitalA, 3000, w.capitalB->GetPosition() + CPt2i(10, 0));
    const int32_t nBefore = w.c->GetWorldArmies().GetMaxId();
    CArmyCounter counter;
    w.c->SetListener(&counter, false);
    WLIB_SeedRandom(0, SEED);
    CEngagement engagement(*w.c);
    ASSERT_TRUE(engagement.CheckCastle(*att));
    for (const CWorldArmy* p : w.c->GetWorldArmies())
        EXPECT_LE(p->m_nId, nBefore) << "garrison army " << p->m_nId << " was not dissolved";
    int nGarrisons = 0;
    for (const auto& [nId, bGarrison] : counter.removed)
        nGarrisons += nId > nBefore && bGarrison ? 1 : 0;
    EXPECT_EQ(nGarrisons, 2) << "both garrison armies fought and were dissolved after the battle";
    if (w.c->GetWorldArmies().Contains(att))
    {
        EXPECT_NE(att->m_dMovementPoints, 0.0) << "the attacker fought the garrison";
    }
    w.c->SetListener(&w.listener, false);
}

TEST(Engagement, AFleetMeetingEnemyShipsIsResolvedEvenForThePlayer)
{
    EngagementWorld w;
    w.c->SetPlayerNationId(1);
    CWorldArmy* own = w.Army(w.capitalA, 500);
    CWorldArmy* enemy = w.Army(w.capitalB, 400);
    own->m_nKind = enemy->m_nKind = CWorldArmy::KIND_FLEET;
    CRecordingFront front;
    WLIB_SeedRandom(0, SEED);
    CEngagement engagement(*w.c, &front);
    ASSERT_TRUE(engagement.CheckArrival(*own));
    EXPECT_TRUE(front.questions.empty());
    ASSERT_EQ(front.reports.size(), 1u);
    EXPECT_TRUE(front.reports[0].bAtSea);
    EXPECT_TRUE(front.reports[0].bFromAutoResolve);
}

TEST(Engagement, AutoplayResolvesThePlayersLandEngagementWithoutAskingOrReporting)
{
    EngagementWorld w;
    w.c->SetPlayerNationId(1);
    CWorldArmy* own = w.Army(w.capitalA, 500);
    w.Army(w.capitalB, 400);
    CRecordingFront front;
    WLIB_SeedRandom(0, SEED);
    CEngagement engagement(*w.c, &front);
    engagement.SetAutoPlay(true);
    ASSERT_TRUE(engagement.CheckArrival(*own));
    EXPECT_TRUE(front.questions.empty());
    EXPECT_TRUE(front.reports.empty());
    EXPECT_NE(own->m_dMovementPoints, 0.0);
}

TEST(Engagement, ThePlayersLandEngagementIsAskedAndItsReportBooksTheResultOnce)
{
    EngagementWorld w;
    w.c->SetPlayerNationId(1);
    CPerson* ruler = w.AddRuler(w.a, w.capitalA, 40);
    (void)ruler;
    CWorldArmy* own = w.Army(w.capitalA, 3000);
    CWorldArmy* enemy = w.Army(w.capitalB, 500);
    CRecordingFront front;
    CEngagement engagement(*w.c, &front);
    ASSERT_TRUE(engagement.CheckArrival(*own));
    ASSERT_EQ(front.questions.size(), 1u);
    EXPECT_TRUE(front.reports.empty()) << "nothing resolved before the answer";
    EXPECT_EQ(own->GetMorale(), 60);

    const int32_t nA = own->GetStrength();
    const int32_t nD = enemy->GetStrength();
    const int32_t nUnitStrength = own->m_Generals.GetTotalUnitStrength();
    const SExpected e = Expect(nA, nD);
    engagement.AnswerCommandQuestion(front.questions[0], false); // declined: resolved automatically
    ASSERT_EQ(front.reports.size(), 1u);
    const SBattleReport& report = front.reports[0];
    EXPECT_EQ(report.side1.front(), own->m_nId);
    EXPECT_EQ(report.nStrength1Begin, nA);
    EXPECT_EQ(report.nStrength1End, e.survivorsA);
    EXPECT_DOUBLE_EQ(report.dRatio, e.r);
    EXPECT_EQ(report.bSide1Won, e.aWon);

    // The battle-result step ran once, in the engagement: the leader's inflicted losses are counted
    // once, and closing the report does not count them again.
    const CPerson* leader = own->GetLeader();
    const int32_t nAward = leader->GetReward().GetAward(6);
    EXPECT_EQ(nAward, static_cast<int32_t>(static_cast<double>(nUnitStrength) / nA * (nD - e.survivorsD)));
    CHistory* pReign = w.a->GetRulerReignRecord();
    const int32_t nWonBefore = pReign ? pReign->m_anCounters[HISTORY_BATTLES_WON] : 0;
    engagement.BookReport(report);
    if (w.c->GetWorldArmies().Contains(own) && own->GetLeader() == leader)
    {
        EXPECT_EQ(leader->GetReward().GetAward(6), nAward);
    }
    if (pReign)
    {
        EXPECT_EQ(pReign->m_anCounters[e.aWon ? HISTORY_BATTLES_WON : HISTORY_BATTLES_LOST],
                  (e.aWon ? nWonBefore : 0) + 1);
    }
}

TEST(Engagement, ASideOfStrengthZeroTakesFractionOneAndNoMovementChange)
{
    EXPECT_DOUBLE_EQ(CEngagement::DamageFraction(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(CEngagement::MovementChange(0, 500), 0.0);
    EXPECT_DOUBLE_EQ(CEngagement::DamageFraction(400, 100), 0.75);
    EXPECT_DOUBLE_EQ(CEngagement::MovementChange(400, 100), -7.5 * 100 / 400);
}

// ---- the battle seam ----------------------------------------------------------------------------

TEST(EngagementSeam, ThePlayersSideIndex)
{
    EngagementWorld w;
    CWorldArmy* a1 = w.Army(w.capitalA, 500);
    CWorldArmy* a2 = w.Army(w.capitalA, 400);
    CWorldArmy* d1 = w.Army(w.capitalB, 300);
    CWorldArmy* d2 = w.Army(w.capitalB, 200);
    CWorldArmyList att;
    att.AddTail(a1);
    att.AddTail(a2);
    CWorldArmyList def;
    def.AddTail(d1);
    def.AddTail(d2);
    CEngagement engagement(*w.c);
    struct Case
    {
        int32_t nPlayer;
        int32_t nArmyId;
        int32_t nSide;
    };
    const Case cases[] = {
        {1, -1, 0},         {2, -1, 1},         {3, -1, 3},         {-1, a1->m_nId, 0},
        {-1, a2->m_nId, 2}, {-1, d1->m_nId, 1}, {-1, d2->m_nId, 3},
    };
    for (const Case& c : cases)
    {
        w.c->SetPlayerNationId(c.nPlayer);
        EXPECT_EQ(engagement.GetPlayerSideIndex(att, def, c.nArmyId), c.nSide)
            << "player " << c.nPlayer << " army " << c.nArmyId;
    }
    // The player's second attacker: side 2.
    CWorldArmyList swapped;
    swapped.AddTail(d1);
    swapped.AddTail(a2);
    w.c->SetPlayerNationId(1);
    EXPECT_EQ(engagement.GetPlayerSideIndex(swapped, def, -1), 2);
}

TEST(EngagementSeam, CommandingGivesTheDescriptionToTheBattleMode)
{
    EngagementWorld w;
    w.c->SetPlayerNationId(1);
    w.b->m_nColour = w.a->m_nColour; // a colour clash
    CWorldArmy* own = w.Army(w.capitalA, 800);
    CWorldArmy* e1 = w.Army(w.capitalB, 700);
    CWorldArmy* e2 = w.Army(w.capitalB, 600);
    CRecordingFront front;
    front.bTakeBattles = true;
    WLIB_SeedRandom(0, SEED);
    CEngagement engagement(*w.c, &front);
    ASSERT_TRUE(engagement.CheckArrival(*own));
    ASSERT_EQ(front.questions.size(), 1u);
    engagement.AnswerCommandQuestion(front.questions[0], true);
    ASSERT_EQ(front.battles.size(), 1u);
    EXPECT_TRUE(front.reports.empty()) << "a battle is fought, not resolved";
    EXPECT_EQ(own->m_dMovementPoints, 0.0);
    const SBattleDescription& d = front.battles[0];
    EXPECT_EQ(d.pCampaign, w.c.get());
    EXPECT_EQ(d.nArmyCount, 3);
    EXPECT_EQ(d.nPlayerSide, 0);
    EXPECT_EQ(d.sides[0].nArmyId, own->m_nId);
    EXPECT_EQ(d.sides[1].nArmyId, e1->m_nId);
    EXPECT_TRUE(d.sides[2].IsEmpty());
    EXPECT_EQ(d.sides[3].nArmyId, e2->m_nId);
    const int32_t facings[] = {90, 270, 90, 270};
    const int32_t deployments[] = {6, 3, 6, 1};
    const std::array<int32_t, 4> relations[] = {{1, 3, 0, 3}, {3, 1, 0, 1}, {1, 3, 0, 3}, {3, 1, 0, 1}};
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ(d.sides[s].nFacing, facings[s]) << s;
        EXPECT_EQ(d.sides[s].nDeployment, deployments[s]) << s;
        EXPECT_EQ(d.sides[s].anRelations, relations[s]) << s;
        EXPECT_EQ(d.sides[s].nKind, s == 0 ? SBattleSide::KIND_HUMAN : SBattleSide::KIND_COMPUTER) << s;
    }
    EXPECT_EQ(d.strengthBefore.at(own->m_nId), own->GetStrength());
    EXPECT_EQ(d.unitsBefore.at(e2->m_nId), 600);
    // The clashing computer sides were given free colours drawn from stream 0.
    EXPECT_NE(d.sides[1].nColour, d.sides[0].nColour);
    EXPECT_NE(d.sides[3].nColour, d.sides[0].nColour);
    EXPECT_NE(d.sides[1].nColour, d.sides[3].nColour);
    EXPECT_EQ(d.sides[0].nColour, 1);
    // The same seed gives the same colours.
    WLIB_SeedRandom(0, SEED);
    CWorldArmyList att;
    att.AddTail(own);
    CWorldArmyList def;
    def.AddTail(e1);
    def.AddTail(e2);
    const SBattleDescription again = engagement.DescribeBattle(att, def, 0, -1, nullptr, -1);
    EXPECT_EQ(again.sides[1].nColour, d.sides[1].nColour);
    EXPECT_EQ(again.sides[3].nColour, d.sides[3].nColour);
}

TEST(EngagementSeam, DeploymentsOfTwoAttackersAndOneDefender)
{
    EngagementWorld w;
    CWorldArmyList att;
    att.AddTail(w.Army(w.capitalA, 800));
    att.AddTail(w.Army(w.capitalA, 700));
    CWorldArmyList def;
    def.AddTail(w.Army(w.capitalB, 600));
    CEngagement engagement(*w.c);
    const SBattleDescription d = engagement.DescribeBattle(att, def, 1, w.capitalB->GetId(), nullptr, -1);
    EXPECT_EQ(d.sides[0].nDeployment, 7);
    EXPECT_EQ(d.sides[2].nDeployment, 5);
    EXPECT_EQ(d.sides[1].nDeployment, 2);
    EXPECT_EQ(d.nCastleFlag, 1);
    EXPECT_EQ(d.nCastleId, w.capitalB->GetId());
}

TEST(EngagementSeam, WithoutABattleModeCommandingResolvesAutomatically)
{
    EngagementWorld w;
    w.c->SetPlayerNationId(1);
    CWorldArmy* own = w.Army(w.capitalA, 800);
    w.Army(w.capitalB, 700);
    CRecordingFront front; // takes no battle
    WLIB_SeedRandom(0, SEED);
    CEngagement engagement(*w.c, &front);
    ASSERT_TRUE(engagement.CheckArrival(*own));
    engagement.AnswerCommandQuestion(front.questions[0], true);
    EXPECT_EQ(front.battles.size(), 1u);
    EXPECT_EQ(front.reports.size(), 1u);
}

TEST(EngagementSeam, AReportFromAFoughtBattleRunsTheBattleResultStep)
{
    EngagementWorld w;
    w.c->SetPlayerNationId(1);
    CWorldArmy* own = w.Army(w.capitalA, 800);
    CWorldArmy* enemy = w.Army(w.capitalB, 700);
    SBattleReport report; // as the return of a battle gives it
    report.side1 = {own->m_nId};
    report.side2 = {enemy->m_nId};
    report.nFirstArmyId = own->m_nId;
    report.nStrength1Begin = 880;
    report.nStrength1End = 800;
    report.nStrength2Begin = 770;
    report.nStrength2End = 100;
    report.dRatio = 5.0;
    report.bSide1Won = true;
    const double dShare = static_cast<double>(own->m_Generals.GetTotalUnitStrength()) / own->GetStrength();
    CEngagement engagement(*w.c);
    engagement.BookReport(report);
    EXPECT_EQ(own->GetLeader()->GetReward().GetAward(6), static_cast<int32_t>(dShare * 670));
    EXPECT_FALSE(w.c->GetWorldArmies().Contains(enemy) && enemy->GetPosition() == SPOT)
        << "the beaten army retreated or dissolved";
}

// ---- the turn ---------------------------------------------------------------------------------------

namespace
{
class CNoAnswers : public ICampaignTurnFront
{
public:
    bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
};
} // namespace

TEST(EngagementTurn, AfterAStepTheWalkingArmyFightsAndTheTurnCountsIt)
{
    EngagementWorld w;
    w.c->SetPlayerNationId(1); // the runner's front asks nothing: the player's battle is resolved too
    CWorldArmy* walker = w.Army(w.capitalA, 900);
    CWorldArmy* enemy = w.Army(w.capitalB, 800);
    CNoAnswers front;
    CCampaignTurn turn(*w.c, front);
    WLIB_SeedRandom(0, SEED);
    turn.AfterArmyStep(*walker);
    EXPECT_EQ(turn.GetEngagementCount(), 0) << "the step is off";
    EXPECT_EQ(enemy->GetMorale(), 60);

    turn.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
    turn.AfterArmyStep(*walker);
    EXPECT_EQ(turn.GetEngagementCount(), 1);
    // The enemy fought: its morale moved, or it was left without soldiers and is gone.
    const bool bEnemyGone = !w.c->GetWorldArmies().Contains(enemy);
    EXPECT_TRUE(bEnemyGone || enemy->GetMorale() != 60);

    // Away from every enemy and castle: nothing.
    CWorldArmy* alone = w.Army(w.capitalA, 100, CPt2i(6000, 2400));
    turn.AfterArmyStep(*alone);
    EXPECT_EQ(turn.GetEngagementCount(), 1);
}

TEST(EngagementTurn, AStepNearAnUndefendedEnemyCityTakesIt)
{
    EngagementWorld w;
    CCastleResource& r = w.capitalB->GetResources();
    r.m_nHeavyInfantryCount = r.m_nLightInfantryCount = r.m_nCavalryCount = r.m_nArcherCount = 0;
    CWorldArmy* walker = w.Army(w.capitalA, 900, w.capitalB->GetPosition() + CPt2i(0, 30));
    CNoAnswers front;
    CCampaignTurn turn(*w.c, front);
    turn.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
    turn.AfterArmyStep(*walker);
    EXPECT_EQ(turn.GetEngagementCount(), 1);
    EXPECT_EQ(w.capitalB->GetOwnerNation(), w.a);
}

// On a land grid the beaten army floods its reach for a turn's movement and leaves the enemy's cell
// for a free cell of least cost; the winner's cell is not free.
TEST(Engagement, RetreatOverTheGridLeavesTheEnemysCell)
{
    EngagementWorld w;
    CPathMapInformation& grid = w.c->GetLandPathMap();
    grid.Init(4500, 2400, 15, 15, 2, true, 16, "");
    for (int x = 0; x < grid.GetNumColumns(); ++x)
        for (int y = 0; y < grid.GetNumRows(); ++y)
            grid.SetCell(CPt2i(x, y), 10);
    w.c->GetInfluenceMap().Init(grid, w.c->GetNations(), w.c->GetCastles());
    const CPt2i spot = grid.CellToWorld(CPt2i(100, 80));
    CWorldArmy* loser = w.Army(w.capitalB, 1000, spot);
    CWorldArmy* winner = w.Army(w.capitalA, 1000, spot);
    loser->m_pPathMap = winner->m_pPathMap = &grid;
    CEngagement engagement(*w.c);
    engagement.RetreatArmy(*loser);
    ASSERT_TRUE(w.c->GetWorldArmies().Contains(loser));
    EXPECT_FALSE(loser->m_ReachMap.IsEmpty());
    const CPt2i cell = grid.WorldToCell(loser->GetPosition());
    EXPECT_NE(loser->GetPosition(), spot);
    EXPECT_LE(std::max(std::abs(cell.x - 100), std::abs(cell.y - 80)), 1)
        << "a neighbour: the cheapest free cell";
    EXPECT_EQ(loser->GetUnitCount(), 800);
}

// Closing the report of a castle battle: the player's side won attacking → the castle is the player's;
// it lost defending → the castle passes to the other side's nation. The dead generals die in battle
// and the reign records count the battle.
TEST(Engagement, TheReportOfACastleBattleHandsTheCastleOverAndBuriesTheDead)
{
    struct Case
    {
        bool bSide1Attacked;
        bool bSide1Won;
        int32_t nOwnerAfter; // the castle's nation after the booking
    };
    const Case cases[] = {{true, true, 1}, {true, false, 2}, {false, false, 2}, {false, true, 1}};
    for (const Case& k : cases)
    {
        EngagementWorld w;
        w.c->SetPlayerNationId(1);
        w.AddRuler(w.a, w.capitalA, 40);
        // The castle at stake is the player's second city when he defends, nation 2's capital when he
        // attacks.
        CCastle* castle = k.bSide1Attacked ? w.capitalB : w.secondA;
        CWorldArmy* own = w.Army(w.capitalA, 800, castle->GetPosition());
        CWorldArmy* other = w.Army(w.capitalB, 700, castle->GetPosition());
        CPerson* fallen = w.AddPerson(w.capitalB, PERSON_JOB_OFFICER, 30);
        fallen->StoreUnitType(0);
        fallen->StoreSoldierCount(0);
        fallen->SetAliveFlag(0); // killed in the battle
        other->m_Generals.AddTail(fallen);
        fallen->m_nWorldArmyId = other->m_nId;
        const int32_t nFallen = fallen->GetId();
        SBattleReport report;
        report.side1 = {own->m_nId};
        report.side2 = {other->m_nId};
        report.nFirstArmyId = own->m_nId;
        report.nStrength1Begin = 900;
        report.nStrength1End = 800;
        report.nStrength2Begin = 800;
        report.nStrength2End = 700;
        report.dRatio = 1.0;
        report.bSide1Won = k.bSide1Won;
        report.bSide1Attacked = k.bSide1Attacked;
        report.nCastleFlag = 1;
        report.nCastleId = castle->GetId();
        report.bFromAutoResolve = true;
        CEngagement engagement(*w.c);
        engagement.BookReport(report);
        EXPECT_EQ(castle->GetOwnerNationId(), k.nOwnerAfter) << k.bSide1Attacked << k.bSide1Won;
        EXPECT_FALSE(w.Has(nFallen)) << "the fallen general died";
        bool bDiedInBattle = false;
        for (const auto& [id, cause] : w.listener.died)
            if (id == nFallen && cause == CEngagement::CAUSE_BATTLE)
                bDiedInBattle = true;
        EXPECT_TRUE(bDiedInBattle);
        if (CHistory* pReign = w.a->GetRulerReignRecord())
        {
            EXPECT_EQ(pReign->m_anCounters[k.bSide1Won ? HISTORY_BATTLES_WON : HISTORY_BATTLES_LOST], 1);
        }
    }
}

// The report of a castle battle booked on the map (outside a turn): the player's capture asks him once
// about the city's persons, with the general who led the first army; the other side taking the player's
// city asks nothing.
TEST(Engagement, TheBookedCaptureOfThePlayerAsksHimOnceAndAComputersNever)
{
    struct CAskedTurnFront : ICampaignTurnFront
    {
        bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
        int32_t AskPlayer(const SCampaignQuestion& q) override
        {
            asked.push_back(q);
            return 0;
        }
        std::vector<SCampaignQuestion> asked;
    };
    struct CTurnFrontOfMap : CRecordingFront
    {
        ICampaignTurnFront* GetTurnFront() override { return &turnFront; }
        CAskedTurnFront turnFront;
    };
    for (const bool bPlayerTakes : {true, false})
    {
        EngagementWorld w;
        w.c->SetPlayerNationId(1);
        w.AddRuler(w.a, w.capitalA, 40);
        w.AddRuler(w.b, w.capitalB, 40);
        CCastle* castle = bPlayerTakes ? w.capitalB : w.secondA;
        CWorldArmy* own = w.Army(w.capitalA, 800, castle->GetPosition());
        CWorldArmy* other = w.Army(w.capitalB, 700, castle->GetPosition());
        SBattleReport report;
        report.side1 = {own->m_nId};
        report.side2 = {other->m_nId};
        report.nFirstArmyId = own->m_nId;
        report.nStrength1Begin = 800;
        report.nStrength1End = 800;
        report.nStrength2Begin = 700;
        report.nStrength2End = 600;
        report.bSide1Won = bPlayerTakes;
        report.bSide1Attacked = bPlayerTakes;
        report.nCastleFlag = 1;
        report.nCastleId = castle->GetId();
        report.bFromAutoResolve = true;
        const int32_t nGeneral = own->GetLeader()->GetId();
        CTurnFrontOfMap front;
        CEngagement engagement(*w.c, &front);
        engagement.BookReport(report);
        EXPECT_EQ(castle->GetOwnerNationId(), bPlayerTakes ? 1 : 2) << bPlayerTakes;
        if (bPlayerTakes)
        {
            ASSERT_EQ(front.turnFront.asked.size(), 1u);
            EXPECT_EQ(front.turnFront.asked[0].nKind, SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL);
            EXPECT_EQ(front.turnFront.asked[0].nCityId, castle->GetId());
            EXPECT_EQ(front.turnFront.asked[0].nOtherId, nGeneral);
            EXPECT_FALSE(front.turnFront.asked[0].bMayAnswerLater) << "outside a turn nothing waits";
        }
        else
        {
            EXPECT_TRUE(front.turnFront.asked.empty()) << "a computer's capture asks nothing";
        }
    }
}

namespace
{

bool DiedInBattle(const rules::CRecordingListener& listener, int32_t nId)
{
    for (const auto& [id, cause] : listener.died)
        if (id == nId && cause == CEngagement::CAUSE_BATTLE)
            return true;
    return false;
}

// A seed whose first draws of 1..100 from stream 0 fall below 20 exactly where `hits` says: a ship
// is lost on such a draw when a retreat costs a fifth. Stream 0 is seeded with it on return.
uint32_t SeedWithShipLosses(const std::vector<bool>& hits)
{
    for (uint32_t s = 1;; ++s)
    {
        WLIB_SeedRandom(0, s);
        bool bMatch = true;
        for (bool bHit : hits)
            bMatch = bMatch && ((WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__) < 20) == bHit);
        if (bMatch)
        {
            WLIB_SeedRandom(0, s);
            return s;
        }
    }
}

} // namespace

// An army that an engagement left without soldiers (every general killed) leaves the map when the
// report is booked, whether or not its generals carry the army's id (a city that staffs an army does
// not give it to them): nothing empty is left standing and no dead general stays listed.
TEST(Engagement, BookingTheReportRemovesAnArmyLeftWithoutSoldiers)
{
    for (const bool bGeneralsKnowTheirArmy : {false, true})
    {
        EngagementWorld w;
        w.c->SetPlayerNationId(1);
        CWorldArmy* own = w.Army(w.capitalA, 800);
        CWorldArmy* beaten = w.Army(w.capitalB, 0);
        beaten->m_Generals.AddTail(w.AddPerson(w.capitalB, PERSON_JOB_OFFICER, 30));
        std::vector<int32_t> generalIds;
        for (CPerson* g : beaten->m_Generals)
        {
            g->StoreSoldierCount(0);
            g->SetAliveFlag(0); // all his soldiers fell
            g->m_nWorldArmyId = bGeneralsKnowTheirArmy ? beaten->m_nId : -1;
            generalIds.push_back(g->GetId());
        }
        const int32_t nBeaten = beaten->m_nId;
        SBattleReport report;
        report.side1 = {own->m_nId};
        report.side2 = {nBeaten};
        report.nFirstArmyId = own->m_nId;
        report.nStrength1Begin = 900;
        report.nStrength1End = 800;
        report.nStrength2Begin = 500;
        report.nStrength2End = 0;
        report.bSide1Won = true;
        report.bFromAutoResolve = true;
        CEngagement engagement(*w.c);
        engagement.BookReport(report);
        EXPECT_EQ(w.c->GetWorldArmies().FindById(nBeaten), nullptr) << bGeneralsKnowTheirArmy;
        EXPECT_TRUE(w.c->GetWorldArmies().Validate()) << bGeneralsKnowTheirArmy;
        for (int32_t nId : generalIds)
        {
            EXPECT_FALSE(w.Has(nId)) << nId;
            EXPECT_TRUE(DiedInBattle(w.listener, nId)) << nId;
        }
    }
}

// A beaten fleet flees at the cost of a fifth; ships are lost whole, so a captain may lose his only
// ship. He falls and leaves the fleet, and a fleet that kept no ship is gone.
TEST(Engagement, ARetreatingFleetLosesItsFallenCaptainsAndGoesWhenNoShipIsLeft)
{
    struct Case
    {
        std::vector<bool> shipLost; // per captain, in list order
        bool bFleetStays;
    };
    const Case cases[] = {
        {{true}, false}, {{true, false}, true}, {{false, false}, true}, {{true, true}, false}};
    for (const Case& k : cases)
    {
        EngagementWorld w;
        CWorldArmy* fleet = w.Army(w.capitalB, 1);
        fleet->m_nKind = CWorldArmy::KIND_FLEET;
        for (size_t i = 1; i < k.shipLost.size(); ++i)
            fleet->m_Generals.AddTail(w.AddPerson(w.capitalB, PERSON_JOB_OFFICER, 30));
        std::vector<int32_t> captains;
        for (CPerson* g : fleet->m_Generals)
        {
            g->StoreUnitType(8); // one ship each
            g->StoreSoldierCount(1);
            captains.push_back(g->GetId());
        }
        const int32_t nFleet = fleet->m_nId;
        const int32_t nCell = 10 * CCampaignData::GRID_COLUMNS + 100;
        fleet->m_ReachMap.Set(nCell, 3);
        CEngagement engagement(*w.c);
        SeedWithShipLosses(k.shipLost);
        engagement.RetreatArmy(*fleet);

        CWorldArmy* after = w.c->GetWorldArmies().FindById(nFleet);
        EXPECT_EQ(after != nullptr, k.bFleetStays);
        EXPECT_TRUE(w.c->GetWorldArmies().Validate());
        for (size_t i = 0; i < captains.size(); ++i)
        {
            const int32_t nId = captains[i];
            EXPECT_EQ(w.Has(nId), !k.shipLost[i]) << "captain " << i;
            EXPECT_EQ(DiedInBattle(w.listener, nId), k.shipLost[i]) << "captain " << i;
            if (after)
            {
                EXPECT_EQ(after->m_Generals.FindById(nId) != nullptr, !k.shipLost[i]) << "captain " << i;
            }
        }
        if (after)
        {
            EXPECT_EQ(after->GetPosition(), CPt2i(100 * 15 + 7, 10 * 15 + 7)) << "it fled to the free cell";
            ASSERT_NE(after->GetLeader(), nullptr);
        }
    }
}

// On the map the report of an engagement is booked when it closes; until then an army the engagement
// left without soldiers still stands. It takes part in no further engagement meanwhile: the enemy
// walking on meets nobody there, and the emptied army itself attacks nothing.
TEST(Engagement, AnArmyLeftWithoutSoldiersFightsNoMoreBeforeItsReportIsBooked)
{
    EngagementWorld w;
    w.c->SetPlayerNationId(1);
    CWorldArmy* beaten = w.Army(w.capitalA, 0);
    CWorldArmy* enemy = w.Army(w.capitalB, 600);
    CRecordingFront front;
    CEngagement engagement(*w.c, &front);
    EXPECT_FALSE(engagement.CheckArrival(*enemy));
    EXPECT_FALSE(engagement.CheckArrival(*beaten));
    CWorldArmy* nearCastle = w.Army(w.capitalA, 0, w.capitalB->GetPosition() + CPt2i(10, 0));
    EXPECT_FALSE(engagement.CheckCastle(*nearCastle));
    EXPECT_TRUE(front.questions.empty());
    EXPECT_TRUE(front.reports.empty());
    EXPECT_EQ(engagement.GetEngagementCount(), 0);
    EXPECT_EQ(enemy->GetMorale(), 60);
}

// The burial after a report: a general the battle marked dead (alive cleared, status -1, as the
// after-battle results leave him) leaves his army and dies in battle; a living general stays; the
// player's kept dead ruler is the one not-alive person left as he is.
TEST(EngagementSeam, TheReportBuriesEveryFallenGeneralButTheKeptDeadRuler)
{
    struct Case
    {
        const char* name;
        bool bAlive;
        bool bKeptRuler;
        bool bBuried;
    };
    const Case cases[] = {
        {"marked dead by the battle", false, false, true},
        {"living", true, false, false},
        {"the kept dead ruler", false, true, false},
    };
    for (const Case& k : cases)
    {
        EngagementWorld w;
        w.c->SetPlayerNationId(1);
        CWorldArmy* own = w.Army(w.capitalA, 800);
        CWorldArmy* other = w.Army(w.capitalB, 700);
        CPerson* general = w.AddPerson(w.capitalA, PERSON_JOB_OFFICER, 30);
        general->StoreUnitType(0);
        general->StoreSoldierCount(k.bAlive ? 50 : 0);
        if (!k.bAlive)
        {
            general->SetAliveFlag(0);
            general->m_nStatus = -1;
        }
        // In the winner's army: a loser's flight may dissolve his army, which is not at stake here.
        own->m_Generals.AddTail(general);
        general->m_nWorldArmyId = own->m_nId;
        const int32_t nId = general->GetId();
        if (k.bKeptRuler)
            w.c->SetPlayerDeadRulerId(nId);
        SBattleReport report;
        report.side1 = {own->m_nId};
        report.side2 = {other->m_nId};
        report.nFirstArmyId = own->m_nId;
        report.nStrength1Begin = 900;
        report.nStrength1End = 800;
        report.nStrength2Begin = 800;
        report.nStrength2End = 700;
        report.dRatio = 1.0;
        report.bSide1Won = true;
        CEngagement engagement(*w.c);
        engagement.BookReport(report);
        EXPECT_EQ(w.Has(nId), !k.bBuried) << k.name;
        EXPECT_EQ(w.c->GetWorldArmies().FindByGeneral(nId) == nullptr, k.bBuried) << k.name;
        int nDiedInBattle = 0;
        for (const auto& [id, cause] : w.listener.died)
            if (id == nId && cause == CEngagement::CAUSE_BATTLE)
                ++nDiedInBattle;
        EXPECT_EQ(nDiedInBattle, k.bBuried ? 1 : 0) << k.name;
    }
}
