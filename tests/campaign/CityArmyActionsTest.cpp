// The personnel page's model actions: an empty army or fleet raised at a city, whether a person is one
// of the city's generals, and the moves of generals between the city, its armies and the governor's post.
#include "support/CampaignCheckMode.h"
#include "support/CampaignRulesFixture.h"

#include "campaign/CityArmyActions.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <memory>

using rules::World;

namespace
{

// Checks the model actions that raise empty armies and fleets at a city and move people between
// its list of generals, its armies and the governor's post. Every case but the last starts from a
// PlayerCity, a small world with one city whose nation is made the player's. ExpectInOnePlace
// holds the rule shared by the moves: a person is listed once, and his world army id agrees with
// the list that holds him. The last case repeats the moves in a generated campaign, then runs its
// checks and a turn to see that it stayed consistent.
struct PlayerCity
{
    // The nation and the city below are added through this world, so a test keeps the whole
    // PlayerCity in scope while it uses their pointers.
    World w{-270, 4};
    CNation* n = nullptr;
    CCastle* city = nullptr;

    PlayerCity()
    {
        n = w.AddNation(1);
        city = w.AddCity(1, n, true);
        // The player's id is taken from the nation just added, which makes the city the player's
        // own. A test that wants a foreign city moves this id away again.
        w.c->SetPlayerNationId(n->GetId());
        // With no flag set the player's city is under direct control, the one state in which a new
        // army is not automatic.
        city->m_nControlFlags = 0;
    }
};

// Two conditions decide the flag: the player's nation must own the city and the control word must
// be 0. The first row meets both and expects 0; each later row breaks one of them and expects 1.
TEST(CityArmyActions, AnEmptyArmyIsRaisedAtTheCityWithTheNextIdAndIsAutomaticUnlessThePlayerControlsIt)
{
    struct Case
    {
        const char* what;
        bool playerOwns;
        int32_t controlFlags;
        uint8_t automatic;
    };
    const Case cases[] = {
        {"the player's city under direct control", true, 0, 0},
        {"the player's city under self control", true, CCastle::CONTROL_SELF, 1},
        {"the player's city run by the computer", true, CCastle::CONTROL_NOT_PLAYER, 1},
        {"another nation's city", false, 0, 1},
    };
    for (const Case& c : cases)
    {
        // A new world for each row restarts the id allocator, so id 1 can be expected every time.
        PlayerCity t;
        // The city stays with its nation and the player's id moves off it, so the city counts as
        // foreign although its control word is still 0.
        if (!c.playerOwns)
            t.w.c->SetPlayerNationId(t.n->GetId() + 1);
        t.city->m_nControlFlags = c.controlFlags;
        CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_LAND);
        ASSERT_NE(army, nullptr) << c.what;
        EXPECT_EQ(army->m_nId.Get(), 1) << c.what; // the allocator's first id in a campaign without armies
        EXPECT_EQ(army->m_bAutomatic, c.automatic) << c.what;
        EXPECT_EQ(army->GetHomeCity(), t.city) << c.what;
        EXPECT_EQ(army->GetPosition(), t.city->GetPosition()) << c.what;
        EXPECT_EQ(army->m_Generals.GetCount(), 0) << c.what;
        // This has to stop the test on failure, because the next line reads element 0.
        ASSERT_EQ(t.city->m_BasedArmies.size(), 1u) << c.what;
        EXPECT_EQ(t.city->m_BasedArmies[0], army) << c.what;
    }
}

// The first city meets the limit per kind, the missing harbour and an unknown kind. The second
// city has no army of its own, so there the used-up ids are left as the reason for the refusal.
TEST(CityArmyActions, TheFifthArmyOfAKindAFleetWithoutHarbourAndAFullIdPlanAreRefused)
{
    PlayerCity t;
    for (int i = 0; i < CITY_MAX_ARMIES_OF_KIND; ++i)
        ASSERT_NE(CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_LAND), nullptr);
    EXPECT_EQ(CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_LAND), nullptr);
    EXPECT_EQ(CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_FLEET), nullptr); // no harbour site
    EXPECT_EQ(CAMPAIGN_RaiseEmptyCityArmy(*t.city, 7), nullptr);
    // Four armies were raised and four remain, so none of the three refused calls left one behind.
    // The literal 4 has to follow CITY_MAX_ARMIES_OF_KIND if that limit changes.
    EXPECT_EQ(t.city->m_BasedArmies.size(), 4u);

    PlayerCity full;
    // The range from 1 to 1 leaves a single id. The army made directly through the campaign uses
    // it up without being based at the city.
    full.w.c->GetWorldArmyIds().SetRange({1, 1});
    ASSERT_NE(full.w.c->NewWorldArmy(), nullptr); // holds the plan's one id
    EXPECT_EQ(CAMPAIGN_RaiseEmptyCityArmy(*full.city, CWorldArmy::KIND_LAND), nullptr);
    EXPECT_TRUE(full.city->m_BasedArmies.empty());
    // The one army counted is the one made by hand: a raise that gets no id must not leave a
    // half-made army in the campaign.
    EXPECT_EQ(full.w.c->GetWorldArmies().GetCount(), 1);
}

// The screen's new fleet is kept without generals (a fleet raise would remove it) and put to sea at the
// city's harbour site.
TEST(CityArmyActions, AnEmptyFleetIsRaisedAtTheHarbourAndTheFifthIsRefused)
{
    PlayerCity t;
    // A harbour has two halves that must agree: a map site in the campaign's list, and the city's
    // m_nHarbour holding the id of that site. Both are in place before the first fleet is raised.
    auto site = std::make_unique<CMapSite>();
    site->m_nId = 990001;
    site->m_nCityId = t.city->GetId();
    site->m_Position = CPt2i(t.city->GetPosition().x + 45, t.city->GetPosition().y + 30);
    // Copied now because the site is moved into the campaign on the next line and the local
    // pointer is empty after that.
    const CPt2i harbour = site->m_Position;
    t.w.c->GetMapSites().Add(std::move(site));
    t.city->m_nHarbour = 990001;
    for (int i = 0; i < CITY_MAX_ARMIES_OF_KIND; ++i)
    {
        CWorldArmy* fleet = CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_FLEET);
        ASSERT_NE(fleet, nullptr) << i;
        EXPECT_EQ(fleet->m_nKind, CWorldArmy::KIND_FLEET);
        EXPECT_EQ(fleet->m_Generals.GetCount(), 0);
        EXPECT_EQ(fleet->GetHomeCity(), t.city);
        // The site lies 45 and 30 units off the city, so a fleet placed at the city's own position
        // would fail here.
        EXPECT_EQ(fleet->GetPosition(), harbour);
        EXPECT_EQ(fleet->m_bAutomatic, 0);
        // A new fleet goes to the end of the based list, behind the ones raised before it.
        EXPECT_EQ(t.city->m_BasedArmies.back(), fleet);
    }
    EXPECT_EQ(CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_FLEET), nullptr);
    // The refused fifth fleet must not be counted in the campaign either.
    EXPECT_EQ(t.w.c->GetWorldArmies().GetCount(), CITY_MAX_ARMIES_OF_KIND);
    // The land armies are counted apart.
    EXPECT_NE(CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_LAND), nullptr);
}

// Both people get the same job, and one is then taken off the list of generals. An answer based on
// the job would be true for both. The id -1, which stands for no one, must not match.
TEST(CityArmyActions, HasGeneralAsksTheGeneralListNotTheDuty)
{
    PlayerCity t;
    CPerson* general = t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 30);
    CPerson* other = t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 30);
    t.city->GetGeneralList().Remove(other, false);
    EXPECT_TRUE(CASTLE_HasGeneral(*t.city, general->GetId()));
    EXPECT_FALSE(CASTLE_HasGeneral(*t.city, other->GetId()));
    EXPECT_FALSE(CASTLE_HasGeneral(*t.city, -1));
}

// Where a general is: in the city's list of generals (world army id none) or in exactly one army's list,
// which his world army id names.
void ExpectInOnePlace(const CCastle& city, const CPerson& p, const CWorldArmy* army, const char* what)
{
    // The city's list and its armies' lists are added up into one count. A total of 0 means a move
    // lost the person, and 2 means he was added to a new list without leaving the old one.
    int lists = CASTLE_HasGeneral(city, p.GetId()) ? 1 : 0;
    // Only armies based at this city are searched, so a person in an army based elsewhere would
    // count as lost. Empty entries are skipped.
    for (const CWorldArmy* a : city.m_BasedArmies)
        if (a)
        {
            int n = 0;
            // The whole list is walked instead of stopping at the first match, since a second
            // entry for the same person is one of the errors looked for.
            for (const CPerson* g : a->m_Generals)
                if (g == &p)
                    ++n;
            EXPECT_LE(n, 1) << what << ": listed twice in army " << a->m_nId.Get();
            lists += n;
        }
    EXPECT_EQ(lists, 1) << what << ": person " << p.GetId();
    // A null army means the person is expected in the city, where his id must be -1. An id left
    // over from an army would fail here even if the lists are right.
    EXPECT_EQ(p.m_nWorldArmyId, army ? army->m_nId.Get() : -1) << what;
    if (army)
    {
        // The total of 1 would also come out if another army of the city held him, so the expected
        // army is asked by itself.
        EXPECT_NE(army->m_Generals.FindById(p.GetId()), nullptr) << what;
    }
}

// The steps build on each other. The lead passes from first to second, back to first and again to
// second, and the returns then empty the army one by one.
TEST(CityArmyActions, GeneralsMoveIntoAnArmyAsLeaderOrNotAndBackToTheCity)
{
    PlayerCity t;
    CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    CPerson* first = t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 30);
    CPerson* second = t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 31);
    CPerson* third = t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 32);

    // Into an empty army he leads it whichever holder took him.
    ASSERT_TRUE(CAMPAIGN_MoveCityGeneralToArmy(*t.city, *first, *army, false));
    EXPECT_EQ(army->GetLeader(), first);
    // As leader he takes the lead; the former leader stays.
    ASSERT_TRUE(CAMPAIGN_MoveCityGeneralToArmy(*t.city, *second, *army, true));
    EXPECT_EQ(army->GetLeader(), second);
    // Positions in the list count from 1, and the leader stands at position 1. Taking the lead
    // therefore also changes the order of the list.
    EXPECT_EQ(army->m_Generals.GetAt(1), second);
    // The superior id follows the lead, so the former leader now answers to the new one.
    EXPECT_EQ(first->m_nSuperiorId, second->GetId());
    ASSERT_TRUE(CAMPAIGN_MoveCityGeneralToArmy(*t.city, *third, *army, false));
    EXPECT_EQ(army->GetLeader(), second);
    EXPECT_EQ(army->m_Generals.GetCount(), 3);
    // A general already in the army is not the city's to move; the lead changes hands inside the army.
    EXPECT_FALSE(CAMPAIGN_MoveCityGeneralToArmy(*t.city, *third, *army, true));
    ASSERT_TRUE(CAMPAIGN_GiveArmyLead(*army, *first));
    EXPECT_EQ(army->GetLeader(), first);
    EXPECT_EQ(army->m_Generals.GetAt(1), first);
    EXPECT_EQ(second->m_nSuperiorId, first->GetId());
    // The lead goes back to second so that the first return below takes out the leader and not an
    // ordinary member.
    ASSERT_TRUE(CAMPAIGN_GiveArmyLead(*army, *second));
    // Two changes of lead have reordered the list, and a count of 3 shows that nobody was dropped
    // or entered twice.
    EXPECT_EQ(army->m_Generals.GetCount(), 3);
    for (CPerson* p : {first, second, third})
        ExpectInOnePlace(*t.city, *p, army, "after joining");

    // Back to the city: the army keeps its other generals and takes another leader.
    ASSERT_TRUE(CAMPAIGN_ReturnGeneralToCity(*t.city, *second, *army));
    ExpectInOnePlace(*t.city, *second, nullptr, "returned");
    // Checked before the comparison below, because an army with no leader at all would also pass
    // as not led by second.
    ASSERT_NE(army->GetLeader(), nullptr);
    EXPECT_NE(army->GetLeader(), second);
    // He is no longer in this army, so a repeated return is refused and cannot list him twice in
    // the city.
    EXPECT_FALSE(CAMPAIGN_ReturnGeneralToCity(*t.city, *second, *army));
    // The last one leaves: the army stays, empty.
    ASSERT_TRUE(CAMPAIGN_ReturnGeneralToCity(*t.city, *first, *army));
    ASSERT_TRUE(CAMPAIGN_ReturnGeneralToCity(*t.city, *third, *army));
    EXPECT_EQ(army->m_Generals.GetCount(), 0);
    ASSERT_EQ(t.city->m_BasedArmies.size(), 1u);
    for (CPerson* p : {first, second, third})
        ExpectInOnePlace(*t.city, *p, nullptr, "all returned");
}

// Fills an army to its limit with new generals and then offers one more, who has to stay in the
// city's list.
TEST(CityArmyActions, AFullArmyTakesNoOneMore)
{
    PlayerCity t;
    CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    for (int i = 0; i < CITY_MAX_ARMY_GENERALS; ++i)
        ASSERT_TRUE(CAMPAIGN_MoveCityGeneralToArmy(*t.city, *t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 30), *army,
                                                   false));
    EXPECT_FALSE(CAMPAIGN_ArmyHasRoom(*army));
    CPerson* late = t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 30);
    // He asks for the lead here, unlike the others, to show that the limit also holds for a new
    // leader.
    EXPECT_FALSE(CAMPAIGN_MoveCityGeneralToArmy(*t.city, *late, *army, true));
    ExpectInOnePlace(*t.city, *late, nullptr, "refused");
    EXPECT_EQ(army->m_Generals.GetCount(), CITY_MAX_ARMY_GENERALS);
}

// With 3 ships in reserve the general takes one, leaving 2, and his soldiers return to the
// reserve. With 0 ships the action is refused, and the reserves, his unit type and his soldier
// count stay as they were.
TEST(CityArmyActions, ANavalCommanderTakesAReserveShipAndGivesHisDivisionBack)
{
    struct Case
    {
        int32_t ships;
        bool made;
    };
    for (const Case c : {Case{3, true}, Case{0, false}})
    {
        PlayerCity t;
        CPerson* general = t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 30);
        general->StoreUnitType(1); // heavy infantry
        general->StoreSoldierCount(50);
        t.city->GetResources().SetReserveCount(CITY_NAVAL_UNIT_TYPE, c.ships);
        // The infantry reserve is read before the action, so the result can be checked as a
        // difference whatever the world gave the city.
        const int32_t infantry = t.city->GetReserveCount(1);
        EXPECT_EQ(CAMPAIGN_MakeNavalCommander(*t.city, *general), c.made) << c.ships;
        EXPECT_EQ(t.city->GetReserveCount(CITY_NAVAL_UNIT_TYPE), c.made ? c.ships - 1 : c.ships);
        // He has 50 soldiers and 49 go back, not 50; he then counts 1 soldier of the naval type.
        EXPECT_EQ(t.city->GetReserveCount(1), c.made ? infantry + 49 : infantry);
        EXPECT_EQ(general->GetUnitType(), c.made ? CITY_NAVAL_UNIT_TYPE : 1);
        EXPECT_EQ(general->GetSoldierCount(), c.made ? 1 : 50);
    }
}

// The same general tries twice and only the governor's post differs: taken the first time, free
// the second.
TEST(CityArmyActions, AnArmysGeneralTakesOnlyAFreeGovernorsPost)
{
    PlayerCity t;
    CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    // A separate leader lets the army keep its lead when the other general leaves for the post.
    CPerson* leader = t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 40);
    CPerson* general = t.w.AddPerson(t.city, PERSON_JOB_OFFICER, 30);
    ASSERT_TRUE(CAMPAIGN_MoveCityGeneralToArmy(*t.city, *leader, *army, true));
    ASSERT_TRUE(CAMPAIGN_MoveCityGeneralToArmy(*t.city, *general, *army, false));
    // Set before the first try as well, so that the refusal there comes from the occupied post and
    // not from his own will.
    general->m_nLoyalty = 100; // takes the post when offered
    general->m_nAmbition = 0;

    CPerson* governor = t.w.AddPerson(t.city, PERSON_JOB_GOVERNOR, 50);
    t.city->SetGovernorById(governor->GetId());
    EXPECT_FALSE(CAMPAIGN_AppointArmyGeneralGovernor(*t.city, *general, *army));
    ExpectInOnePlace(*t.city, *general, army, "the post is taken");
    EXPECT_EQ(t.city->GetGovernor(), governor);

    t.city->SetGovernor(nullptr);
    ASSERT_TRUE(CAMPAIGN_AppointArmyGeneralGovernor(*t.city, *general, *army));
    EXPECT_EQ(t.city->GetGovernor(), general);
    // As governor he is in neither the army's list nor the city's list of generals, so
    // ExpectInOnePlace does not fit here and the three facts are checked singly.
    EXPECT_EQ(general->m_nWorldArmyId, -1);
    EXPECT_EQ(army->m_Generals.FindById(general->GetId()), nullptr);
    EXPECT_FALSE(CASTLE_HasGeneral(*t.city, general->GetId()));
    EXPECT_EQ(army->GetLeader(), leader);
}

// The governor first joins an army, which does not cost him his post. He is then asked to become a
// general, and his loyalty, honour and resolve decide which question is shown and whether he
// agrees.
TEST(CityArmyActions, TheGovernorJoinsAnArmyKeepingHisPostAndIsMadeAGeneralUnlessHeObjects)
{
    struct Case
    {
        const char* what;
        int32_t loyalty, honour, resolve;
        int32_t question;
        ECityGovernorToGeneral result;
    };
    const Case cases[] = {
        {"loyal: the demotion is asked about, then he is a general", 150, 95, 50, CITY_GOVERNOR_DEMOTION_TEXT,
         ECityGovernorToGeneral::MadeGeneral},
        {"disloyal without resolve: he objects and refuses", 0, 0, 5, CITY_GOVERNOR_OBJECTS_TEXT,
         ECityGovernorToGeneral::Refused},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayerCity capital;
        // A province: a capital's governor counts as loyal while few governors follow him.
        struct
        {
            // This t offers the same names w and city as a PlayerCity, but its city is the
            // province, so the lines below read like those of the other tests.
            World& w;
            CCastle* city;
        } t{capital.w, capital.w.AddCity(2, capital.n, false)};
        CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(*t.city, CWorldArmy::KIND_LAND);
        ASSERT_NE(army, nullptr);
        CPerson* governor = t.w.AddPerson(t.city, PERSON_JOB_GOVERNOR, 50);
        t.city->SetGovernorById(governor->GetId());
        governor->m_nLoyalty = c.loyalty;
        governor->m_nHonour = c.honour;
        governor->m_nResolve = c.resolve;

        ASSERT_TRUE(CAMPAIGN_MoveGovernorToArmy(*t.city, *governor, *army, true));
        EXPECT_EQ(army->GetLeader(), governor);
        EXPECT_EQ(governor->m_nWorldArmyId, army->m_nId.Get());
        // A governor may lead an army and hold his post at the same time, unlike a general of the
        // army, who leaves it to become governor.
        EXPECT_TRUE(t.city->IsGovernor(governor->GetId()));
        EXPECT_FALSE(CAMPAIGN_MoveGovernorToArmy(*t.city, *governor, *army, false)); // listed once

        // Asked before the action, because a success ends his governorship and with it the
        // situation the question is about.
        EXPECT_EQ(CAMPAIGN_GovernorToGeneralQuestion(*t.city, *governor), c.question);
        EXPECT_EQ(CAMPAIGN_MakeGovernorGeneral(*t.city, *governor), c.result);
        if (c.result == ECityGovernorToGeneral::MadeGeneral)
        {
            EXPECT_FALSE(t.city->IsGovernor(governor->GetId()));
            // Being made a general also takes him out of the army he led and puts him in the
            // city's list.
            ExpectInOnePlace(*t.city, *governor, nullptr, "made a general");
            // He is no longer governor, so a repeated call reports Unchanged instead of moving him
            // again.
            EXPECT_EQ(CAMPAIGN_MakeGovernorGeneral(*t.city, *governor), ECityGovernorToGeneral::Unchanged);
        }
        else
        {
            // A refusal costs him nothing: he keeps the post and still leads the army.
            EXPECT_TRUE(t.city->IsGovernor(governor->GetId()));
            EXPECT_EQ(army->GetLeader(), governor);
        }
    }
}

// An empty list gives 0 for both sums. With two cities the expected sums are read from the cities
// themselves, so the test does not depend on the values the world gives them.
TEST(CityArmyActions, TheCityListSumsItsCitiesStrengthAndForces)
{
    PlayerCity t;
    CCastle* second = t.w.AddCity(2, t.n, false);
    CCastleList list;
    EXPECT_EQ(list.GetTotalStrength(), 0);
    EXPECT_EQ(list.GetTotalForces(), 0);
    list.Add(t.city);
    list.Add(second);
    EXPECT_EQ(list.GetTotalStrength(), t.city->GetStrength() + second->GetStrength());
    EXPECT_EQ(list.GetTotalForces(), t.city->GetMilitaryUnitTotal() + second->GetMilitaryUnitTotal());
}

// Uses people and a city from a generated campaign, then lets the campaign's own checks judge the
// state the moves leave behind.
TEST(CityArmyActions, TheMovesKeepTheGeneratedCampaignConsistentInCheckMode)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    // A city with two generals of its own.
    CCastle* city = nullptr;
    // The loop runs on to the end, but the test for an empty pointer keeps the first match. The
    // city needs two generals for the moves and an owner nation.
    for (CCastle* c : runner.GetCampaign()->GetCastles())
        if (!city && c && c->GetGeneralList().GetCount(true) >= 2 && c->GetOwnerNation())
            city = c;
    ASSERT_NE(city, nullptr);
    CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(*city, CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    // Both generals are fetched before either moves: once the first has left the city's list,
    // position 2 would no longer give the second.
    CPerson* first = city->GetGeneralList().GetAt(1);
    CPerson* second = city->GetGeneralList().GetAt(2);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(CAMPAIGN_MoveCityGeneralToArmy(*city, *first, *army, false));
    ASSERT_TRUE(CAMPAIGN_MoveCityGeneralToArmy(*city, *second, *army, true));
    ASSERT_TRUE(CAMPAIGN_ReturnGeneralToCity(*city, *first, *army));
    ExpectInOnePlace(*city, *first, nullptr, "returned");
    ExpectInOnePlace(*city, *second, army, "leads");
    std::string error;
    // CheckStrict runs only if CheckInvariants passed, so the message printed belongs to the first
    // check that failed.
    EXPECT_TRUE(runner.CheckInvariants(error) && runner.CheckStrict(error)) << error;
    SCampaignTurnReport report;
    EXPECT_TRUE(runner.RunTurn(report, error)) << error;
}

} // namespace
