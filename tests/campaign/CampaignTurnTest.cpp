// The runner's whole turn: the computer step, each nation with its armies' orders and supplies, the
// month close; the strict checks; and every sample campaign run in observer mode, twice, with the
// yearly write-read-write check.
#include "base/PathResolver.h"
#include "campaign/CampaignRunner.h"
#include "people/PersonNameLists.h"
#include "campaign/ArmyUpkeep.h"
#include "campaign/CampaignTurn.h"
#include "campaign/WorldMapData.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "campaign/WorldArmyRoutes.h"
#include "base/wlib_math.h"
#include "support/WorldArmyRulesFixture.h"
#include "support/SampleDataCache.h"
#include "support/TestSize.h"

#include "sampledata/CampaignSampleData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using armyrules::ArmyWorld;

namespace
{
namespace fs = std::filesystem;

// Turns of three months per sample campaign: in a long run 40, the ten years (120 months) of the command
// line and the benchmark (docs/campaign-world-army-orders.md); otherwise 5, past one yearly
// write-read-write check.
int Turns()
{
    return testsize::Pick(5, 40);
}

class WholeCampaigns : public ::testing::Test
{
protected:
    // The build's shared sample tree (tests/support/SampleDataCache.h); nothing here writes into it.
    static void SetUpTestSuite() { s_bMade = testdata::SharedSampleData(s_dir) == 0; }
    // The runs play inside the sample tree, whose event database the world events read.
    void SetUp() override
    {
        ASSERT_TRUE(s_bMade);
        m_Old = fs::current_path();
        fs::current_path(s_dir);
        CPathResolver::Get().ClearCache();
        CPersonNameLists::Reset();
    }
    void TearDown() override
    {
        CPersonNameLists::Reset();
        fs::current_path(m_Old);
        CPathResolver::Get().ClearCache();
    }
    fs::path m_Old;
    static std::string ListFile() { return (s_dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string(); }

    struct Run
    {
        std::vector<uint64_t> hashes;
        std::vector<uint8_t> bytes;
        int32_t nDraws = 0;
        int nArmies = 0;
        int nEngagements = 0;
        SWorldCounts counts;
    };

    static Run RunCampaign(int32_t id, int nTurns)
    {
        Run r;
        CCampaignRunner runner;
        std::string error;
        EXPECT_TRUE(runner.Load(ListFile().c_str(), id, 2026, error)) << error;
        if (!runner.GetCampaign())
            return r;
        // The world map's whole turn: its map data read from the sample tree's caches (a warm start,
        // nothing written) and every world-map step on (migration, joining, capital armies, visitors,
        // routes and engagements, reactions to foreign armies, influence, world events, the ranking).
        EXPECT_TRUE(SetUpWorldMapData(*runner.GetCampaign(), s_dir.string(), {}, &error)) << error;
        for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
            runner.SetWorldStep(nStep, true);
        runner.SetObserverMode();
        runner.SetStepsPerTurn(3);
        runner.SetRoundTripEachYear(true);
        runner.SetHashEachTurn(false);
        EXPECT_TRUE(runner.CheckInvariants(error) && runner.CheckStrict(error)) << "campaign " << id << ": " << error;
        for (int t = 0; t < nTurns; ++t)
        {
            SCampaignTurnReport report;
            if (!runner.RunTurn(report, error))
            {
                ADD_FAILURE() << "campaign " << id << " turn " << t + 1 << ": " << error;
                break;
            }
            r.nArmies += report.nArmies;
            r.nEngagements += report.nEngagements;
        }
        EXPECT_TRUE(runner.GetBytes(r.bytes));
        r.nDraws = static_cast<int32_t>(runner.GetRandomStreams().nCount);
        r.counts = runner.GetWorldCounts();
        return r;
    }

    static fs::path s_dir;
    static bool s_bMade;
};

fs::path WholeCampaigns::s_dir;
bool WholeCampaigns::s_bMade = false;

} // namespace

// A long test: every third campaign in a short run. The world map's whole turn runs (every world-map
// step, the campaign's life among them); population moves in every campaign.
TEST_F(WholeCampaigns, EverySampleCampaignRunsTwiceToTheSameBytesAndDraws)
{
    for (int32_t id = 0; id < SAMPLE_CAMPAIGN_COUNT; id += testsize::Pick(3, 1))
    {
        const Run a = RunCampaign(id, Turns());
        const Run b = RunCampaign(id, Turns());
        EXPECT_FALSE(a.bytes.empty()) << id;
        EXPECT_EQ(a.bytes, b.bytes) << "campaign " << id;
        EXPECT_EQ(a.nDraws, b.nDraws) << "campaign " << id;
        EXPECT_EQ(a.nEngagements, b.nEngagements) << "campaign " << id;
        EXPECT_GT(a.nDraws, 0) << id;
        EXPECT_GT(a.counts.nMigrants, 0) << id;
        EXPECT_EQ(a.counts.nMigrants, b.counts.nMigrants) << id;
    }
}

// The client kingdom (sample campaign 13) asks to join the player's nation within two years; the
// runner accepts, the player's nation annexes it and its one city changes hands.
TEST_F(WholeCampaigns, TheClientKingdomJoinsThePlayersNation)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Load(ListFile().c_str(), SAMPLE_CLIENT_KINGDOM_CAMPAIGN, 2026, error)) << error;
    ASSERT_TRUE(SetUpWorldMapData(*runner.GetCampaign(), s_dir.string(), {}, &error)) << error;
    runner.SetWorldStepsWithoutMovement(true);
    runner.SetStepsPerTurn(3);
    const int32_t nPlayer = runner.GetCampaign()->GetPlayerNationId();
    for (int t = 0; t < 8 && runner.GetWorldCounts().nJoined == 0; ++t)
    {
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    }
    const SWorldCounts& counts = runner.GetWorldCounts();
    EXPECT_EQ(counts.nJoined, 1);
    EXPECT_EQ(counts.nAnnexations, 1);
    EXPECT_EQ(counts.nCitiesChanged, 1);
    ASSERT_EQ(runner.GetRequests().size(), 1u); // the question, answered yes
    EXPECT_TRUE(runner.GetRequests()[0].bAccepted);
    EXPECT_EQ(runner.GetCampaign()->GetNations().GetCount(), 1);
    for (const CCastle* city : runner.GetCampaign()->GetCastles())
        EXPECT_EQ(city->GetOwnerNationId(), nPlayer);
}

// The border war (sample campaign 14), played as the runner's command line plays it with army
// movement and engagements (seed 12; the course depends on the seed, and since the ports' harbours lie
// beside their cities, seed 12 is one whose course has every kind): within twenty turns an eastern army takes on the garrison of
// Ferrox, another meets the western army in the field, the fleets meet on the inland sea and a city
// without reserves or defenders falls without a battle; the kinds add up to the engagements counted.
TEST_F(WholeCampaigns, TheBorderWarHasEveryKindOfEngagement)
{
    CCampaignRunner runner;
    std::string error;
    runner.SetStepsPerTurn(3);
    runner.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
    ASSERT_TRUE(runner.Load(ListFile().c_str(), SAMPLE_BORDER_WAR_CAMPAIGN, 12, error)) << error;
    ASSERT_TRUE(SetUpWorldMapData(*runner.GetCampaign(), s_dir.string(), {}, &error)) << error;
    runner.SetWorldStepsWithoutMovement(true);
    runner.SetArmyMovement(true);
    SEngagementKinds kinds;
    int32_t nEngagements = 0;
    auto allSeen = [&] { return kinds.nField > 0 && kinds.nFleet > 0 && kinds.nGarrisoned > 0 && kinds.nFallen > 0; };
    for (int t = 0; t < 40 && !allSeen(); ++t)
    {
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << error;
        kinds += report.engagementKinds;
        nEngagements += report.nEngagements;
    }
    EXPECT_GT(kinds.nField, 0);
    EXPECT_GT(kinds.nFleet, 0);
    EXPECT_GT(kinds.nGarrisoned, 0) << "a siege with a garrison";
    EXPECT_GT(kinds.nFallen, 0) << "a city taken without a battle";
    EXPECT_EQ(kinds.nField + kinds.nFleet + kinds.nSiege + kinds.nFallen, nEngagements);
    EXPECT_LE(kinds.nGarrisoned, kinds.nSiege);
}

// The Western Sea starts in the year its rules count from, so the years since its start are right
// from the first turn: played as Persia, whose ruler is 50, no old-age warning comes in the start year
// or the year after it (it came in the first turn while the campaign began ten years after that year;
// the warning's own rule is CampaignTurnWorld.TheOldAgeWarningComesAfter45AndNotInTheFirstThreeYears);
// the first yearly ranking, a year after the start, ranks by culture, the next by economy.
TEST_F(WholeCampaigns, TheWesternSeaCountsItsYearsFromItsStart)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Load(ListFile().c_str(), SAMPLE_WESTERN_SEA_CAMPAIGN, 1, error)) << error;
    CCampaignData& campaign = *runner.GetCampaign();
    const int32_t nStart = campaign.GetDate().GetYear();
    EXPECT_EQ(nStart, CCampaignData::GetStartYear(campaign.GetCampaignId()));
    ASSERT_TRUE(SetUpWorldMapData(campaign, s_dir.string(), {}, &error)) << error;
    for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
        runner.SetWorldStep(nStep, true);
    runner.SetStepsPerTurn(3);
    const CNation* persia = nullptr;
    for (const CNation* nation : campaign.GetNations())
        if (std::string(nation->GetName()) == "Persia")
            persia = nation;
    ASSERT_NE(persia, nullptr);
    ASSERT_TRUE(runner.SetPlayerNation(persia->GetId()));
    const CPerson* ruler = campaign.GetPersons().FindById(persia->GetRulerId());
    ASSERT_NE(ruler, nullptr);
    EXPECT_GT(ruler->GetAge(nStart), 45);
    std::vector<std::string> rankings;
    for (int t = 1; t <= 8; ++t)
    {
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << error;
        if (t == 1)
        {
            ASSERT_TRUE(ruler->IsAlive() && persia->GetRulerId() == ruler->GetId()) << "the old ruler reigns";
        }
        if (!report.strRanking.empty())
            rankings.push_back(report.strRanking.substr(0, report.strRanking.find(" nations")));
        EXPECT_EQ(runner.GetNoticeCount(SCampaignNotice::NOTICE_OLD_AGE), 0)
            << "turn " << t << ", date " << report.date.GetYear() << "/" << report.date.GetMonth() + 1;
    }
    EXPECT_EQ(campaign.GetDate(), CDate(nStart + 2, 0));
    const std::vector<std::string> expected = {"ranking date " + std::to_string(nStart + 1) + "/01 culture",
                                               "ranking date " + std::to_string(nStart + 2) + "/01 economy"};
    EXPECT_EQ(rankings, expected);
}

// One turn of three monthly steps moves the calendar by three months; the strict checks run after
// each step.
TEST_F(WholeCampaigns, ATurnIsThreeMonthlySteps)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Load(ListFile().c_str(), 0, 5, error)) << error;
    runner.SetStepsPerTurn(3);
    const CDate start = runner.GetCampaign()->GetDate();
    SCampaignTurnReport report;
    ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    CDate expected = start;
    for (int i = 0; i < 3; ++i)
        expected.NextMonth();
    EXPECT_EQ(report.date, expected);
}

// The nation's supply step: every army eats and loads, then tops up nearby; the nation's cities lose a
// hundredth of their stores; an army without morale loses a tenth.
TEST(CampaignTurn, NationSuppliesEatSpoilAndPunishArmiesWithoutMorale)
{
    ArmyWorld w;
    CWorldArmy* field = w.AddArmy(w.capitalA, 800, CPt2i(1500, 1500)); // need 10
    CWorldArmy* broken = w.AddArmy(w.secondA, 800, CPt2i(1600, 1600));
    CWorldArmy* foreign = w.AddArmy(w.capitalB, 800, CPt2i(1700, 1700));
    field->m_nSupplies = 29;
    broken->m_nSupplies = 0;
    broken->m_nMorale = 5; // five short of nothing: morale 0 after eating
    foreign->m_nSupplies = 29;
    CAMPAIGN_UpdateArmySupplies(*w.c, *w.a);
    EXPECT_EQ(field->m_nSupplies, 19);
    EXPECT_EQ(field->GetMorale(), 64);
    EXPECT_EQ(broken->GetMorale(), 0);
    EXPECT_EQ(broken->m_Generals.GetAt(1)->GetSoldierCount(), 720);
    EXPECT_EQ(foreign->m_nSupplies, 29); // another nation's turn
    EXPECT_EQ(w.capitalA->GetResources().m_nSupplies, 990);
    EXPECT_EQ(w.secondA->GetResources().m_nSupplies, 990);
    EXPECT_EQ(w.capitalB->GetResources().m_nSupplies, 1000);
}

TEST(CampaignTurn, StrictChecksNameWhatBroke)
{
    struct Case
    {
        const char* what;
        void (*breakIt)(ArmyWorld&);
        const char* message;
    };
    const Case cases[] = {
        {"one-sided war", [](ArmyWorld& w) { w.a->GetWars().Insert(2); }, "war"},
        {"one-sided treaty", [](ArmyWorld& w) { w.b->GetMilitaryTreaties().Insert(1); }, "military treaty"},
        {"shares", [](ArmyWorld& w) { w.secondA->m_adPhilosophyShares[1] += 0.5; }, "philosophy shares"},
        {"leader", [](ArmyWorld& w) { w.c->GetWorldArmies().GetAt(1)->m_nLeaderId = 4242; }, "does not validate"},
        {"morale", [](ArmyWorld& w) { w.c->GetWorldArmies().GetAt(1)->m_nMorale = 101; }, "morale 101"},
        {"army id twice", [](ArmyWorld& w) {
             w.AddArmy(w.capitalA, 800, w.capitalA->GetPosition())->SetId(w.c->GetWorldArmies().GetAt(1)->m_nId);
         },
         "appears twice"},
        {"happiness", [](ArmyWorld& w) { w.capitalB->m_nHappiness = -1; }, "happiness -1"},
    };
    for (const Case& k : cases)
    {
        ArmyWorld w;
        for (CCastle* city : w.c->GetCastles())
            city->DrawInitialPhilosophy();
        w.AddArmy(w.capitalA, 800, w.capitalA->GetPosition());
        std::string error;
        EXPECT_TRUE(CCampaignRunner::CheckStrict(*w.c, error)) << k.what << ": " << error;
        k.breakIt(w);
        EXPECT_FALSE(CCampaignRunner::CheckStrict(*w.c, error)) << k.what;
        EXPECT_NE(error.find(k.message), std::string::npos) << k.what << ": " << error;
    }
}

// A leader who dies leaves his army to the next leader: the army never keeps a leader id that names
// none of its generals.
TEST(CampaignTurn, ALeaderWhoDiesHandsHisArmyToTheNextLeader)
{
    ArmyWorld w;
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, w.capitalA->GetPosition());
    CPerson* leader = army->m_Generals.GetAt(1);
    CPerson* second = w.AddPerson(w.capitalA, PERSON_JOB_OFFICER, 40);
    second->StoreSoldierCount(300);
    army->m_Generals.AddTail(second);
    leader->Die(9, -1, true);
    EXPECT_EQ(army->m_nLeaderId, second->GetId());
    ASSERT_NE(army->GetLeader(), nullptr);
    std::string error;
    EXPECT_TRUE(CCampaignRunner::CheckStrict(*w.c, error)) << error;
}

// The supply step deletes the nation's armies that are left without soldiers (their generals stay in
// the city): an army without soldiers would fail the army list's validation.
TEST(CampaignTurn, ArmiesLeftWithoutSoldiersAreDeletedAfterTheSupplies)
{
    ArmyWorld w;
    CWorldArmy* empty = w.AddArmy(w.capitalA, 800, w.capitalA->GetPosition());
    CPerson* general = empty->m_Generals.GetAt(1);
    general->StoreSoldierCount(0);
    CWorldArmy* kept = w.AddArmy(w.capitalA, 800, w.capitalA->GetPosition());
    CAMPAIGN_UpdateArmySupplies(*w.c, *w.a);
    EXPECT_EQ(w.c->GetWorldArmies().GetCount(), 1);
    EXPECT_EQ(w.c->GetWorldArmies().GetAt(1), kept);
    EXPECT_EQ(general->m_nWorldArmyId, -1);
    EXPECT_TRUE(w.capitalA->GetResidentList().Contains(general));
    std::string error;
    EXPECT_TRUE(CCampaignRunner::CheckStrict(*w.c, error)) << error;
}

// A fleet without morale loses its ships one at a time (a ship is lost whole, on a draw): the admiral
// whose last ship goes dies of it and leaves the campaign, and the fleet keeps its other admiral as
// leader. A general left in the lists without soldiers would be dead yet still in the campaign.
TEST(CampaignTurn, AnAdmiralWhoLosesHisLastShipToNoMoraleDiesAndLeavesHisFleet)
{
    ArmyWorld w;
    CWorldArmy* fleet = w.AddArmy(w.capitalA, 1, CPt2i(1500, 1500));
    CPerson* admiral = fleet->m_Generals.GetAt(1);
    admiral->StoreUnitType(8);
    CPerson* second = w.AddPerson(w.capitalA, PERSON_JOB_OFFICER, 40);
    second->StoreUnitType(8);
    second->StoreSoldierCount(1000); // loses a ship on a draw too, but too many to lose them all here
    fleet->m_Generals.AddTail(second);
    const int32_t nAdmiral = admiral->GetId();
    WLIB_SeedRandom(0, 2026);
    std::string error;
    for (int i = 0; i < 500 && w.Has(nAdmiral); ++i)
    {
        fleet->m_nMorale = 0;
        CWorldArmyRoutes::ApplyNoMoraleLosses(*w.c, w.a->GetId());
        ASSERT_TRUE(CCampaignRunner::CheckPersons(*w.c, error)) << "round " << i << ": " << error;
    }
    ASSERT_FALSE(w.Has(nAdmiral));
    ASSERT_EQ(w.listener.died.size(), 1u);
    EXPECT_EQ(w.listener.died[0], std::make_pair(nAdmiral, 9));
    ASSERT_TRUE(w.c->GetWorldArmies().Contains(fleet));
    EXPECT_EQ(fleet->m_Generals.GetCount(), 1);
    EXPECT_EQ(fleet->m_nLeaderId, second->GetId());
    EXPECT_TRUE(CCampaignRunner::CheckStrict(*w.c, error)) << error;

    // The last admiral's last ship: the fleet goes with the nation's supplies.
    second->StoreSoldierCount(1);
    const int32_t nSecond = second->GetId();
    for (int i = 0; i < 500 && w.Has(nSecond); ++i)
    {
        fleet->m_nMorale = 0;
        CWorldArmyRoutes::ApplyNoMoraleLosses(*w.c, w.a->GetId());
    }
    ASSERT_FALSE(w.Has(nSecond));
    CAMPAIGN_UpdateArmySupplies(*w.c, *w.a);
    EXPECT_FALSE(w.c->GetWorldArmies().Contains(fleet));
    EXPECT_TRUE(CCampaignRunner::CheckPersons(*w.c, error)) << error;
    EXPECT_TRUE(CCampaignRunner::CheckStrict(*w.c, error)) << error;
}

namespace
{
class CRefusingFront : public ICampaignTurnFront
{
public:
    bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
};
} // namespace

// A computer city without a governor takes its best resident, here the only general of an army based
// there: the army, left without generals, is gone by the end of the computer step, before the first
// nation's turn (and its checks) meets it.
TEST(CampaignTurn, AnArmyWhoseLastGeneralBecomesGovernorIsGoneAfterTheComputerStep)
{
    ArmyWorld w;
    w.c->SetPlayerNationId(2);
    CWorldArmy* army = w.AddArmy(w.capitalA, 800, w.capitalA->GetPosition());
    CPerson* general = army->m_Generals.GetAt(1);
    const int32_t nArmy = army->m_nId;
    ASSERT_EQ(w.capitalA->GetGovernor(), nullptr);
    ASSERT_EQ(w.capitalA->GetBestCandidatePerson(), general);
    CRefusingFront front;
    CCampaignTurn turn(*w.c, front);
    WLIB_SeedRandom(0, 2026);
    std::string error;
    ASSERT_TRUE(turn.ComputerStep(error)) << error;
    ASSERT_EQ(w.capitalA->GetGovernor(), general);
    EXPECT_EQ(w.c->GetWorldArmies().FindById(nArmy), nullptr);
    EXPECT_TRUE(CCampaignRunner::CheckStrict(*w.c, error)) << error;
}
