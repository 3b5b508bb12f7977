// A city's owner, governor, control and new persons: change of owner with its losses and the fall of a
// capital, appointing governors, control modes, creating persons and visitors, executing a captured
// city's personnel, payroll units and the unrest warning.
#include "support/CampaignRulesFixture.h"

#include "people/HistoryList.h"
#include "people/PersonNameLists.h"
#include "support/NameListFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;
using rules::World;

namespace
{

// Two computer nations: the owner with its capital and a town, and the conqueror with its capital.
struct Conquest
{
    // The pointers below refer to objects made through this world. The fixture only borrows them,
    // so a test must not use one after the rules have removed its object.
    World w{-270, 4};
    CNation* owner = nullptr;
    CNation* conqueror = nullptr;
    CCastle* capital = nullptr;
    CCastle* town = nullptr;
    CCastle* enemyCapital = nullptr;
    CPerson* ruler = nullptr;

    // The calls build on each other: nations come first because cities take an owner, and the
    // ruler comes last because he takes both a nation and a city.
    Conquest()
    {
        owner = w.AddNation(1);
        conqueror = w.AddNation(2);
        capital = w.AddCity(1, owner, true);
        town = w.AddCity(2, owner, false);
        enemyCapital = w.AddCity(3, conqueror, true);
        ruler = w.AddRuler(owner, capital, 50);
        // Neither nation here has id 99, so both count as computer nations. A test that wants a
        // human side sets the id again before it acts.
        w.c->SetPlayerNationId(99);
        // A fixed seed makes the random draws repeat from run to run.
        WLIB_SeedRandom(0, 11);
    }

    // The town with built barracks and stable, full reserves and the figures a capture reduces.
    void FurnishTown()
    {
        // A reference, so the writes below reach the town itself and not a copy.
        CCastleResource& r = town->GetResources();
        r.m_nBarracksBuilt = 3;
        r.m_nStablesBuilt = 2;
        r.m_nHeavyInfantryCount = r.m_nLightInfantryCount = r.m_nArcherCount = 100;
        r.m_nCavalryCount = r.m_nElephantCount = 50;
        // Ships are stocked so that a capture can be seen to leave them alone while the land
        // reserves go.
        r.m_nShipCount = 7;
        r.m_nPopulation = 20000;
        r.m_nTreasury = 1000;
        for (int slot : {CCastle::SLOT_BARRACKS, CCastle::SLOT_STABLE})
        {
            town->m_aBuildings[slot].m_nLevel = 100;
            // Differs from the world's current date, so a capture that restarts the construction
            // date can be told from one that leaves it.
            town->m_aBuildings[slot].m_ConstructionStart = CDate(-300, 0);
        }
        // Above 50 on purpose: a loss capped at 50 leaves 10, while a total loss leaves 0, so the
        // two kinds of takeover give different results.
        town->m_nHappiness = 60;
        town->m_nCulturePoints = 1000;
    }
};

// A game folder with the eleven name lists under "data\cmn", made the working folder while it lives.
class NamedPersons : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so the folder exists before the body
    // runs and is released after it, even when an ASSERT leaves the body early.
    testdata::NameListFolder m_Folder;
};

// Fraction 0.1 takes a tenth of the graded figures: culture 1000 to 900, population 20000 to
// 18000, treasury 1000 to 900. Happiness does not follow it, since a tenth of 60 would leave 54
// and the test expects 0.
TEST(CityOwner, CaptureByForceWithFractionOneTenthDestroysBarracksAndStable)
{
    Conquest t;
    t.FurnishTown();
    CPerson* resident = t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
    // Read just before the call, so the difference afterwards counts only the draws made by the
    // change of owner.
    const int nDraws = WLIB_GetRandomCount();
    EXPECT_EQ(t.town->ChangeOwner(t.conqueror, 0.1, true), t.town);
    EXPECT_EQ(WLIB_GetRandomCount(), nDraws + 2); // d = 100: both tests always lose
    const CCastleResource& r = t.town->GetResources();
    EXPECT_EQ(r.m_nBarracksBuilt, 0);
    EXPECT_EQ(r.m_nStablesBuilt, 0);
    EXPECT_EQ(r.m_nHeavyInfantryCount + r.m_nLightInfantryCount + r.m_nArcherCount, 0);
    EXPECT_EQ(r.m_nCavalryCount + r.m_nElephantCount, 0);
    EXPECT_EQ(r.m_nShipCount, 7);
    for (int slot : {CCastle::SLOT_BARRACKS, CCastle::SLOT_STABLE})
    {
        EXPECT_EQ(t.town->m_aBuildings[slot].m_nLevel, 0);
        // A destroyed building gets the current date as its construction start, replacing the
        // early one from FurnishTown.
        EXPECT_EQ(t.town->m_aBuildings[slot].m_ConstructionStart, t.w.c->GetDate());
    }
    EXPECT_EQ(t.town->GetHappiness(), 0);
    EXPECT_EQ(t.town->GetCulturePoints(), 900);
    EXPECT_EQ(r.m_nPopulation, 18000);
    EXPECT_EQ(r.m_nTreasury, 900);
    // Ownership is held on both sides, in the city's nation and in each nation's city list. The
    // three checks together show that the sides still agree.
    EXPECT_EQ(t.town->GetOwnerNation(), t.conqueror);
    EXPECT_TRUE(t.conqueror->GetOwnCities().Contains(t.town));
    EXPECT_FALSE(t.owner->GetOwnCities().Contains(t.town));
    EXPECT_EQ(resident->GetNationId(), 2);
    // The player id is 99 and the conqueror's is 2, so the town must be marked as not the
    // player's.
    EXPECT_NE(t.town->m_nControlFlags & CCastle::CONTROL_NOT_PLAYER, 0);
}

// Each block builds its own world, so losses from the first takeover cannot reach the second.
TEST(CityOwner, NoLossWithFractionZeroAndHalfHappinessLossByDefection)
{
    {
        Conquest t;
        t.FurnishTown();
        // Both flags start set, so the final value of 0 proves that the takeover clears them.
        t.town->m_nControlFlags = CCastle::CONTROL_SELF | CCastle::CONTROL_NOT_PLAYER;
        t.w.c->SetPlayerNationId(2); // the player gains the town
        const int nDraws = WLIB_GetRandomCount();
        t.town->ChangeOwner(t.conqueror, 0.0, true);
        // With fraction 0 the random generator is not touched at all, even though the capture is
        // by force.
        EXPECT_EQ(WLIB_GetRandomCount(), nDraws);
        EXPECT_EQ(t.town->GetHappiness(), 60);
        EXPECT_EQ(t.town->GetCulturePoints(), 1000);
        EXPECT_EQ(t.town->GetResources().m_nHeavyInfantryCount, 100);
        EXPECT_EQ(t.town->GetResources().m_nBarracksBuilt, 3);
        EXPECT_EQ(t.town->m_nControlFlags, 0); // the player's own city, run directly
    }
    {
        Conquest t;
        t.FurnishTown();
        t.town->ChangeOwner(t.conqueror, 0.5, false);
        EXPECT_EQ(t.town->GetHappiness(), 10); // loses min(50, happiness)
        // Half of 1000: culture follows the fraction in a defection as it does in a capture by
        // force.
        EXPECT_EQ(t.town->GetCulturePoints(), 500);
    }
}

TEST(CityOwner, TheConquerorsReignRecordCountsTheCityAndTheRoyalFamilyLosesItsPlace)
{
    Conquest t;
    CPerson* enemyRuler = t.w.AddPerson(t.enemyCapital, PERSON_JOB_OFFICER, 40);
    t.conqueror->SetRuler(enemyRuler, true);
    // Calling back() on an empty list is undefined, so the test stops here if SetRuler opened no
    // record.
    ASSERT_FALSE(enemyRuler->GetHistoryList().empty());
    // The same record is read after both takeovers, so the counters must be raised in place on the
    // ruler's latest entry.
    CHistory* h = enemyRuler->GetHistoryList().back();
    CPerson* royal = t.w.AddPerson(t.town, PERSON_JOB_ROYAL_FAMILY, 30);
    t.town->ChangeOwner(t.conqueror, 0.0, true);
    EXPECT_EQ(h->m_anCounters[HISTORY_CITIES_TAKEN_BY_FORCE], 1);
    EXPECT_EQ(royal->GetJob(), PERSON_JOB_NONE);
    // The town goes back to its first owner so that the conqueror can gain it a second time, now
    // without force. That gain has its own counter, which reads 1 and not 2.
    t.town->ChangeOwner(t.owner, 0.0, false);
    t.town->ChangeOwner(t.conqueror, 0.0, false);
    EXPECT_EQ(h->m_anCounters[HISTORY_CITIES_GAINED_OTHERWISE], 1);
}

// The player owns one city, so its loss leaves nowhere to move the capital. ChangeOwner then
// returns null, and a caller must be ready for that instead of using the result as the city.
TEST(CityOwner, ThePlayersLastCapitalFallsWithItsRuler)
{
    World w;
    CNation* player = w.AddNation(1);
    CNation* foe = w.AddNation(2);
    CCastle* capital = w.AddCity(1, player, true);
    w.AddCity(2, foe, true);
    CPerson* ruler = w.AddRuler(player, capital, 50);
    // The id is copied first because the ruler dies inside the call and his pointer may not be
    // read afterwards.
    const int32_t nRulerId = ruler->GetId();
    w.c->SetPlayerNationId(1);
    EXPECT_EQ(capital->ChangeOwner(foe, 0.1, true), nullptr);
    ASSERT_FALSE(w.listener.died.empty());
    EXPECT_EQ(w.listener.died.front(), std::make_pair(nRulerId, 11));
    EXPECT_EQ(capital->GetOwnerNation(), player); // the change ended there
}

TEST(CityOwner, AComputerNationsFallenCapitalTakesTheNationAlong)
{
    Conquest t;
    // The capital is the nation's only city: no city stays with it.
    t.owner->GetOwnCities().Remove(t.town);
    // The town is cut loose on both sides, from the nation's list above and from its own owner
    // here, so the two do not contradict each other when the capital falls.
    t.town->SetOwnerNation(nullptr);
    CPerson* governor = t.w.AddPerson(t.capital, PERSON_JOB_GOVERNOR, 40);
    t.capital->SetGovernor(governor);
    CPerson* minister = t.w.AddPerson(t.capital, PERSON_JOB_MILITARY_MINISTER, 40);
    // Governor and minister each hold a post of the old nation, so the test can show that both
    // lose it and end as generals of the captured city.
    t.owner->SetPostHolder(CNation::POST_MILITARY_MINISTER, minister);
    CPerson* spouse = t.w.AddPerson(t.capital, PERSON_JOB_DEPENDANT, 45, false);
    World::Marry(t.ruler, spouse);
    CPerson* child = t.w.AddPerson(t.capital, PERSON_JOB_DEPENDANT, 10);
    // Only the father link is set; it ties the child to the ruler, whose family is expected to
    // vanish.
    child->m_nFatherId = t.ruler->GetId();
    // Spouse and child are removed during the takeover, so they are looked up by id later and
    // never through their pointers.
    const int32_t nSpouseId = spouse->GetId();
    const int32_t nChildId = child->GetId();
    // A national army of the fallen nation, with one general.
    CWorldArmy* army = t.w.c->NewWorldArmy();
    army->SetHomeCity(t.capital);
    army->m_bNational = 1;
    // The army must be in the nation's own list as well as the world's, where the test later
    // expects it to be gone.
    t.owner->GetWorldArmies().Add(army, army->m_nId);
    CPerson* general = t.w.AddPerson(t.capital, PERSON_JOB_OFFICER, 30);
    general->StoreSoldierCount(40);
    t.capital->MoveGeneralToArmy(army, general);
    // Makes sure the general really left the city for the army; otherwise finding him in the
    // city's list afterwards would prove nothing.
    ASSERT_EQ(army->m_Generals.GetCount(), 1);

    EXPECT_EQ(t.capital->ChangeOwner(t.conqueror, 0.0, true), t.capital);
    // From here on t.owner must not be used, since the nation it pointed to is no longer in the
    // world.
    EXPECT_EQ(t.w.c->GetNations().FindById(1), nullptr); // the fallen nation is gone
    EXPECT_EQ(t.w.c->GetWorldArmies().GetCount(), 0);    // its army disbanded into the city
    // He brought 40 soldiers and keeps 38, so disbanding the army costs him 2 men even with
    // fraction 0.
    EXPECT_EQ(general->GetSoldierCount(), 38);
    EXPECT_NE(t.capital->GetGeneralList().FindById(general->GetId()), nullptr);
    EXPECT_EQ(t.capital->GetOwnerNation(), t.conqueror);
    // The fallen ruler survives as governor under the conqueror and pushes out the sitting
    // governor, who is checked below as an officer.
    EXPECT_EQ(t.capital->GetGovernor(), t.ruler);
    EXPECT_EQ(t.ruler->GetJob(), PERSON_JOB_GOVERNOR);
    EXPECT_EQ(governor->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_EQ(minister->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_NE(t.capital->GetGeneralList().FindById(governor->GetId()), nullptr);
    EXPECT_NE(t.capital->GetGeneralList().FindById(minister->GetId()), nullptr);
    EXPECT_FALSE(t.w.Has(nSpouseId));
    EXPECT_FALSE(t.w.Has(nChildId));
    EXPECT_EQ(t.ruler->GetNationId(), 2);
}

// The counterpart of the previous test: here the nation still holds the town, so the fallen
// capital only moves there. Nation and ruler remain, and only the lost city changes hands.
TEST(CityOwner, ANationThatKeepsACityMovesItsCapital)
{
    Conquest t;
    t.town->GetResources().m_nPopulation = 5000;
    EXPECT_EQ(t.capital->ChangeOwner(t.conqueror, 0.0, true), t.capital);
    EXPECT_EQ(t.capital->GetOwnerNation(), t.conqueror);
    EXPECT_EQ(t.town->GetOwnerNation(), t.owner); // the town stays, the nation lives on
    ASSERT_NE(t.w.c->GetNations().FindById(1), nullptr);
    EXPECT_EQ(t.owner->m_nCapitalId, t.town->GetId());
    EXPECT_EQ(t.owner->GetRuler(), t.ruler);
}

// The return values tell the outcomes apart: 4 for a refusal, 1 for an accepted appointment and 0
// when the person already governs the city. The steps share one world, so each happiness figure
// builds on those before it.
TEST(CityOwner, AppointingGovernors)
{
    Conquest t;
    t.capital->GetResources().m_nPopulation = 50000;
    t.town->GetResources().m_nPopulation = 5000;
    t.capital->m_nHappiness = 30;
    t.town->m_nHappiness = 10;

    // The town's governor, disloyal and irresolute, refuses to move to the larger capital.
    CPerson* rebel = t.w.AddPerson(t.town, PERSON_JOB_GOVERNOR, 40);
    t.town->SetGovernor(rebel);
    rebel->m_nLoyalty = 0;
    rebel->m_nResolve = 10;
    EXPECT_EQ(t.capital->AppointGovernor(rebel, PERSON_JOB_GOVERNOR, PERSON_JOB_NONE, t.capital), 4);
    // The penalty falls on the town the rebel governs: 10 - 25 would be -15 and is held at 0.
    EXPECT_EQ(t.town->GetHappiness(), 0); // 25 taken, not below 0
    EXPECT_EQ(t.capital->GetGovernor(), nullptr);

    // A loyal officer of the capital accepts.
    CPerson* officer = t.w.AddPerson(t.capital, PERSON_JOB_OFFICER, 40);
    EXPECT_EQ(t.capital->AppointGovernor(officer, PERSON_JOB_OFFICER, PERSON_JOB_OFFICER, t.capital), 1);
    EXPECT_EQ(t.capital->GetGovernor(), officer);
    EXPECT_EQ(officer->GetJob(), PERSON_JOB_GOVERNOR);
    // 30 - 5 = 25. The earlier refusal therefore cost the capital nothing.
    EXPECT_EQ(t.capital->GetHappiness(), 25);
    EXPECT_EQ(t.capital->AppointGovernor(officer, PERSON_JOB_GOVERNOR, PERSON_JOB_OFFICER, t.capital), 0);

    // The next appointment makes the honourable old governor a general of the capital.
    officer->m_nHonour = 95;
    CPerson* next = t.w.AddPerson(t.capital, PERSON_JOB_OFFICER, 40);
    EXPECT_EQ(t.capital->AppointGovernor(next, PERSON_JOB_OFFICER, PERSON_JOB_OFFICER, t.capital), 1);
    EXPECT_EQ(t.capital->GetGovernor(), next);
    EXPECT_EQ(officer->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_NE(t.capital->GetGeneralList().FindById(officer->GetId()), nullptr);
    // 25 - 5 = 20: replacing a governor costs the same 5 as filling an empty post, and the
    // repeated appointment that returned 0 cost nothing.
    EXPECT_EQ(t.capital->GetHappiness(), 20);
}

TEST_F(NamedPersons, AutomaticGovernorFromNewGeneralsAndTheSuperior)
{
    Conquest t;
    t.town->m_nRegion = 13;
    CPerson* pm = t.w.AddPerson(t.capital, PERSON_JOB_OFFICER, 40);
    t.owner->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    pm->SetJob(PERSON_JOB_PRIME_MINISTER);
    // With no residents there is no candidate at hand, so the governor has to come from newly made
    // generals.
    ASSERT_EQ(t.town->GetResidentList().GetCount(), 0);
    t.town->AppointGovernorAutomatically();
    CPerson* g = t.town->GetGovernor();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetJob(), PERSON_JOB_GOVERNOR);
    EXPECT_EQ(g->m_nSuperiorId, pm->GetId());
    EXPECT_EQ(t.town->GetResidentList().GetCount(), 5); // five generals were made, one governs
    t.town->AppointGovernorAutomatically(); // a city with a governor keeps him
    EXPECT_EQ(t.town->GetGovernor(), g);

    EXPECT_TRUE(t.town->IsGovernor(g->GetId()));
    // The town has a governor at this point, so this shows that -1 does not match a real one.
    EXPECT_FALSE(t.town->IsGovernor(-1));
    // No person has this id. The unknown id empties the post instead of leaving the old governor
    // in it.
    t.town->SetGovernorById(123456);
    EXPECT_EQ(t.town->GetGovernor(), nullptr);
}

TEST(CityOwner, ControlModes)
{
    // A bare city is enough, because control modes live in its flags and need no nation or world.
    CCastle city;
    city.m_nControlFlags = CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_ECONOMIC;
    EXPECT_TRUE(city.SetControlMode(0x80000));
    EXPECT_TRUE(city.IsSelfControl());
    EXPECT_FALSE(city.IsDirectControl());
    // Comparing the whole flag word, not single bits, proves that the economic and not-player
    // flags were dropped.
    EXPECT_EQ(city.m_nControlFlags, 0x80000); // self control, balanced style
    city.m_nControlFlags |= CCastle::CONTROL_MILITARY | CCastle::CONTROL_NOT_PLAYER;
    EXPECT_TRUE(city.SetControlMode(0));
    EXPECT_TRUE(city.IsDirectControl());
    EXPECT_EQ(city.m_nControlFlags, 0);
}

// The superior depends on the job: a ruler has none (-1), a prime minister answers to the ruler, a
// governor to the prime minister, and officers and jobless persons to the city's governor. All
// those posts are filled first so that each link has a target.
TEST_F(NamedPersons, CreatedPersonsReportByJob)
{
    Conquest t;
    t.town->m_nRegion = 13;
    CPerson* pm = t.w.AddPerson(t.capital, PERSON_JOB_OFFICER, 40);
    t.owner->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    pm->SetJob(PERSON_JOB_PRIME_MINISTER);
    CPerson* governor = t.w.AddPerson(t.town, PERSON_JOB_GOVERNOR, 40);
    t.town->SetGovernor(governor);
    struct Case
    {
        int32_t nJob;
        int32_t nSuperior;
    };
    // The rows after the governor's still expect the first governor as superior, so creating a
    // person with that job does not hand him the post.
    const Case cases[] = {
        {PERSON_JOB_RULER, -1},
        {PERSON_JOB_PRIME_MINISTER, t.ruler->GetId()},
        {PERSON_JOB_GOVERNOR, pm->GetId()},
        {PERSON_JOB_OFFICER, governor->GetId()},
        {PERSON_JOB_NONE, governor->GetId()},
    };
    for (const Case& c : cases)
    {
        CPerson* p = t.town->CreatePerson(-1, c.nJob, 0.0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetJob(), c.nJob);
        EXPECT_EQ(p->m_nSuperiorId, c.nSuperior) << "job " << c.nJob;
        EXPECT_EQ(p->m_JoinDate, t.w.c->GetDate());
        EXPECT_EQ(p->GetBaseCityId(), t.town->GetId());
        EXPECT_NE(t.town->GetResidentList().FindById(p->GetId()), nullptr);
    }
    // With a fraction the new general brings a division from the reserves.
    t.town->GetResources().m_nLightInfantryCount = 500;
    CPerson* g = t.town->CreatePerson(-1, PERSON_JOB_OFFICER, 0.5);
    // He has 41 soldiers while the reserve gives up only 40 (500 to 460), so the two figures
    // differ by one.
    EXPECT_EQ(g->GetSoldierCount(), 41);
    EXPECT_EQ(t.town->GetResources().m_nLightInfantryCount, 460);
    EXPECT_NE(t.town->GetGeneralList().FindById(g->GetId()), nullptr);

    // The limit lies between -1 and 0: a treasury in debt blocks recruiting, an empty one does
    // not.
    t.town->GetResources().m_nTreasury = -1;
    EXPECT_EQ(t.town->RecruitGeneral(), nullptr);
    t.town->GetResources().m_nTreasury = 0;
    CPerson* recruit = t.town->RecruitGeneral();
    ASSERT_NE(recruit, nullptr);
    EXPECT_EQ(recruit->GetJob(), PERSON_JOB_OFFICER);
}

TEST_F(NamedPersons, FullNamesOfNewPersonsByNameListCulture)
{
    Conquest t;
    t.town->m_strName.Assign("Hadrumetum");
    t.town->m_nRegion = 13; // Carthaginian names (culture 2)
    CPerson* p = t.town->CreatePerson(-1, PERSON_JOB_OFFICER, 0.0);
    ASSERT_EQ(p->m_nNameListCulture, 2);
    // Culture 2 appends the city's name to the known-as name; the Roman person below gets no such
    // ending.
    EXPECT_EQ(std::string(p->GetFullName()), std::string(p->GetKnownAsName()) + " of Hadrumetum");

    t.capital->m_nRegion = 5; // Roman names (culture 1)
    CPerson* roman = t.capital->CreatePerson(-1, PERSON_JOB_OFFICER, 0.0);
    ASSERT_EQ(roman->m_nNameListCulture, 1);
    EXPECT_EQ(std::string(roman->GetFullName()).find(" of "), std::string::npos);
}

// A person is never made without a name: a city whose region names no name list, or a game folder
// without the lists, makes nobody; the id drawn for him stays spent.
TEST_F(NamedPersons, APersonWhoCannotBeNamedIsNotMade)
{
    Conquest t;
    t.town->m_nRegion = 13;
    ASSERT_NE(t.town->CreatePerson(-1, PERSON_JOB_OFFICER, 0.0), nullptr) << "named from the region's list";
    // Takes its counts anew on each call, because a failed creation still raises the highest id.
    // Persons and residents must stay level while that id grows by exactly one.
    const auto unnamed = [&t](const char* pszWhy) {
        const int nPersons = t.w.c->GetPersons().GetCount();
        const int nResidents = t.town->GetResidentList().GetCount();
        const int32_t nHighest = t.w.c->GetHighestPersonId();
        EXPECT_EQ(t.town->CreatePerson(-1, PERSON_JOB_OFFICER, 0.5), nullptr) << pszWhy;
        EXPECT_EQ(t.w.c->GetPersons().GetCount(), nPersons) << pszWhy;
        EXPECT_EQ(t.town->GetResidentList().GetCount(), nResidents) << pszWhy;
        EXPECT_EQ(t.w.c->GetHighestPersonId(), nHighest + 1) << pszWhy;
    };
    t.town->m_nRegion = 999; // a region with no name list
    unnamed("a region without a name list");
    // The valid region is restored, so the second failure can come only from the folder.
    t.town->m_nRegion = 13;
    fs::create_directories(m_Folder.Path() / "empty");
    fs::current_path(m_Folder.Path() / "empty"); // a game folder without the name lists
    // The creation at the top already succeeded with the lists of the full folder, so they are
    // reset after the folder changes and before the next attempt.
    CPersonNameLists::Reset();
    unnamed("a folder without name lists");
}

TEST_F(NamedPersons, VisitorsArriveAsJoblessOrRoyalFamily)
{
    Conquest t;
    t.town->m_nRegion = 13;
    t.capital->m_nRegion = 5;
    // Flag 64 may appear among the jobless but not among the royal family; that is the one
    // difference between the two sets.
    const std::set<int32_t> jobless = {1, 8, 64, 512, 1024, 2048};
    const std::set<int32_t> royal = {1, 8, 512, 1024, 2048};
    // Visitors are generated at random, so the checks test membership and limits, and several
    // rounds give a wrong value more chances to show.
    for (int i = 0; i < 12; ++i)
    {
        CPerson* v = t.town->CreateVisitor(100, "data\\cmn", -1, true, nullptr, -1, -1);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetJob(), PERSON_JOB_NONE); // outside the capital
        EXPECT_EQ(jobless.count(v->m_nPhilosophyFlag), 1u);
        EXPECT_EQ(v->m_nHomeCityId, t.town->GetId());
        EXPECT_EQ(v->GetBaseCityId(), t.town->GetId());
        EXPECT_EQ(v->GetNationId(), 1);
        EXPECT_NE(t.town->GetResidentList().FindById(v->GetId()), nullptr);
        // The arguments match the town's call exactly; only the city differs, so being the capital
        // is what makes this visitor royal.
        CPerson* r = t.capital->CreateVisitor(100, "data\\cmn", -1, true, nullptr, -1, -1);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetJob(), PERSON_JOB_ROYAL_FAMILY); // chance 100
        EXPECT_EQ(royal.count(r->m_nPhilosophyFlag), 1u);
        EXPECT_LE(r->m_nResolve, 89);
    }
}

TEST(CityOwner, AVisitorWhoseGenerationFailsLeavesNoPerson)
{
    Conquest t;
    const int nPersons = t.w.c->GetPersons().GetCount();
    const int32_t nHighest = t.w.c->GetHighestPersonId();
    // The folder does not exist, so generation fails after the id was drawn; the person must be
    // taken back out of the world.
    EXPECT_EQ(t.town->CreateVisitor(50, "no such folder", -1, true, nullptr, -1, -1), nullptr);
    EXPECT_EQ(t.w.c->GetPersons().GetCount(), nPersons);
    // His id is spent all the same: the next person made takes the one after it.
    EXPECT_EQ(t.w.c->GetHighestPersonId(), nHighest + 1);
    EXPECT_EQ(t.w.c->NewPerson()->GetId(), nHighest + 2);
}

// Mend: the executions walk a copy of the resident list, since each death (and a ruler's death takes
// his spouse along) removes persons from it.
TEST(CityOwner, ExecutingAllButGovernorsWhileDeathsShrinkTheList)
{
    Conquest t;
    CPerson* spouse = t.w.AddPerson(t.capital, PERSON_JOB_DEPENDANT, 45, false);
    World::Marry(t.ruler, spouse);
    CPerson* governor = t.w.AddPerson(t.capital, PERSON_JOB_GOVERNOR, 40);
    t.capital->SetGovernor(governor);
    // Starts well above 0 so that the loss of all loyalty can be seen.
    governor->m_nLoyalty = 60;
    // Ids are kept instead of pointers, since these persons are gone once the executions are done.
    std::vector<int32_t> executed = {t.ruler->GetId(), spouse->GetId()};
    for (int i = 0; i < 4; ++i)
        executed.push_back(t.w.AddPerson(t.capital, PERSON_JOB_OFFICER, 30)->GetId());
    t.capital->ExecuteAllButGovernors(true);
    for (int32_t nId : executed)
        EXPECT_FALSE(t.w.Has(nId)) << nId;
    // The governor is spared but not kept in office: he ends as a general with no loyalty.
    EXPECT_EQ(governor->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_EQ(governor->m_nLoyalty, 0);
    EXPECT_NE(t.capital->GetGeneralList().FindById(governor->GetId()), nullptr);
}

TEST(CityOwner, PayrollUnitsAndUnrest)
{
    Conquest t;
    t.w.AddPerson(t.town, PERSON_JOB_GOVERNOR, 40);  // rank 500: 12 units
    t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 40);   // rank 300: 7 units
    t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 40);
    t.w.AddPerson(t.town, PERSON_JOB_NONE, 40);
    // The test never calls SetGovernor, so the units follow each resident's job and not the city's
    // post.
    EXPECT_EQ(t.town->GetGovernorPayrollUnits(), 12);
    // Two officers at 7 units each make 14; the jobless resident adds nothing to either sum.
    EXPECT_EQ(t.town->GetOfficerPayrollUnits(), 14);
    // 61 and 60 sit on either side of the limit: unrest must exceed 60 to count as dangerous.
    t.town->m_nUnrest = 61;
    EXPECT_TRUE(t.town->IsUnrestDangerous());
    t.town->m_nUnrest = 60;
    EXPECT_FALSE(t.town->IsUnrestDangerous());
}

} // namespace
