// Person queries and moves, and the city's residents, generals, payroll, reserves and nearby armies.
#include "support/CampaignRulesFixture.h"

#include "people/Table.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

using rules::World;

namespace
{

// Nation 1 holds a capital (city 1) and a second city (city 2), and its ruler lives in the
// capital, so the town starts without residents of its own. Nation 2 gets no city here; a test
// that needs its armies or its capital adds city 3 itself.
struct TwoCities
{
    World w{-270, 4};
    // Bound to the campaign of w, so it has to stay declared after w: members are built in order
    // of declaration and destroyed in reverse, which keeps the campaign alive for as long as this
    // refers to it.
    rt::ScopedWorld world{*w.c};
    CNation* n = nullptr;
    CNation* foe = nullptr;
    CCastle* capital = nullptr;
    CCastle* town = nullptr;
    CPerson* ruler = nullptr;

    TwoCities()
    {
        n = w.AddNation(1);
        foe = w.AddNation(2);
        capital = w.AddCity(1, n, true);
        town = w.AddCity(2, n, false);
        ruler = w.AddRuler(n, capital, 50);
    }
};

TEST(PersonQueries, AgeAndYearsServed)
{
    CPerson p;
    p.m_nBirthYear = -300;
    EXPECT_EQ(p.GetAge(), 40); // no campaign: the year -260
    World w(-270, 0);
    CPerson* q = w.AddPerson(nullptr, PERSON_JOB_OFFICER, 15);
    // He joined twenty years before the current year, yet at 15 none of them counts. With the
    // birth year -286 he is 16, and the result is 1 although he joined only in the current year,
    // so the join date alone does not decide it.
    q->m_JoinDate = CDate(-290, 0);
    EXPECT_EQ(q->GetYearsServed(), 0);
    q->m_nBirthYear = -286;
    q->m_JoinDate = CDate(-270, 0);
    EXPECT_EQ(q->GetYearsServed(), 1);
}

TEST(PersonQueries, FamilyRelations)
{
    World w;
    CPerson* father = w.AddPerson(nullptr, PERSON_JOB_OFFICER, 50);
    CPerson* a = w.AddPerson(nullptr, PERSON_JOB_OFFICER, 20);
    CPerson* b = w.AddPerson(nullptr, PERSON_JOB_OFFICER, 18);
    CPerson* stranger = w.AddPerson(nullptr, PERSON_JOB_OFFICER, 18);
    a->m_nFatherId = father->GetId();
    b->m_nFatherId = father->GetId();
    EXPECT_TRUE(a->IsChildOf(father->GetId()));
    EXPECT_TRUE(a->AreSiblings(*b));
    EXPECT_TRUE(a->IsRelatedTo(*b));
    EXPECT_TRUE(father->IsRelatedTo(*a));
    EXPECT_TRUE(a->IsRelatedTo(*father));
    EXPECT_FALSE(a->IsRelatedTo(*stranger));
    // The same pair was unrelated just above, so only the marriage can turn the answer; kinship by
    // blood and by marriage both count.
    World::Marry(a, stranger);
    EXPECT_TRUE(a->IsRelatedTo(*stranger));
    EXPECT_FALSE(a->IsChildOf(0)); // ids of 0 or less are no parents
}

TEST(PersonQueries, TroopPowerOfCavalryUsesTheSecondaryCount)
{
    CPerson p;
    p.StoreSoldierCount(30);
    p.m_nSecondaryTroopCount = 10;
    const int32_t a = p.GetTableA().GetStrength(2, false);
    const int32_t b = p.GetTableB().GetStrength(2, false);
    // The mix of 0.7 and 0.3 is cut to a whole number before it is multiplied. With strengths 5
    // and 4 it would be 4.7, cut to 4, and 30 times that is 120 and not 141. The expected value
    // has to round at the same place.
    const int32_t per = static_cast<int32_t>(0.7 * a + 0.3 * b);
    EXPECT_EQ(p.GetTroopPower(2, -1), std::max(1, 10 * 3 * per));
}

TEST(PersonQueries, StrengthLevels)
{
    CPerson p;
    p.StoreUnitType(0); // division size 80
    // The levels are quarters of the division size, and the upper bound belongs to the lower
    // level: 40 of 80 is exactly two quarters and gives 2, while 41 already starts the third and
    // 61 the fourth.
    for (const auto& [n, level] : {std::pair{20, 1}, std::pair{40, 2}, std::pair{41, 3}, std::pair{60, 3},
                                   std::pair{61, 4}})
    {
        p.StoreSoldierCount(n);
        EXPECT_EQ(p.GetStrengthLevel(), level) << n;
    }
    p.StoreUnitType(6);
    p.StoreSoldierCount(2);
    EXPECT_EQ(p.GetStrengthLevel(), 2);
    // No new count is stored after this change of type, yet the level drops from 2 to 1: the same
    // number of soldiers is measured against each type's own scale.
    p.StoreUnitType(8);
    EXPECT_EQ(p.GetStrengthLevel(), 1);
}

TEST(PersonQueries, SuperiorsAndNation)
{
    // The chain runs officer, governor, prime minister, ruler, and ends with null at the ruler. A
    // vacant post is skipped, so the governor reports straight to the ruler until the prime
    // minister's post is filled.
    TwoCities t;
    CPerson* pm = t.w.AddPerson(t.capital, PERSON_JOB_PRIME_MINISTER, 40);
    CPerson* gov = t.w.AddPerson(t.town, PERSON_JOB_GOVERNOR, 40);
    t.town->SetGovernor(gov);
    CPerson* officer = t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
    EXPECT_EQ(gov->GetSuperior(), t.ruler); // no prime minister yet
    // Having the job is not enough: pm has had it since he was added, but the governor's superior
    // changes only once the nation names him as the holder of the post.
    t.n->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    EXPECT_EQ(pm->GetSuperior(), t.ruler);
    EXPECT_EQ(gov->GetSuperior(), pm);
    EXPECT_EQ(officer->GetSuperior(), gov);
    EXPECT_EQ(t.ruler->GetSuperior(), nullptr);
    EXPECT_EQ(officer->GetNation(), t.n);
    EXPECT_TRUE(officer->BelongsToCity(2, true));
    // The nation's id is 1, but -1 is accepted as well.
    EXPECT_TRUE(officer->BelongsToNation(-1, true));
    EXPECT_TRUE(officer->IsAvailableForArmy());
    EXPECT_TRUE(gov->IsGovernorOfBaseCity());
}

// A job is valid only when the other side's record agrees with it: an officer must stand in his
// city's list of generals, and a prime minister must be the holder of the nation's post. The test
// breaks or completes that record and leaves the person's job as it is.
TEST(PersonQueries, ValidateJob)
{
    TwoCities t;
    CPerson* officer = t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
    EXPECT_TRUE(officer->ValidateJob());
    // Taken from the list directly, so his job still says officer while the city no longer counts
    // him as a general.
    t.town->GetGeneralList().Remove(officer);
    EXPECT_FALSE(officer->ValidateJob());
    CPerson* kid = t.w.AddPerson(t.town, PERSON_JOB_DEPENDANT, 10);
    EXPECT_TRUE(kid->ValidateJob());
    CPerson* pm = t.w.AddPerson(t.capital, PERSON_JOB_PRIME_MINISTER, 40);
    EXPECT_FALSE(pm->ValidateJob());
    t.n->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    EXPECT_TRUE(pm->ValidateJob());
}

// Each round forces one value k of a draw from 1 to 12. With six cities in reach, 1 to 6 pick
// cities 2 to 7 and 7 to 12 leave the person at home, hence six moves in twelve rounds.
TEST(PersonMoves, MoveToNearbyCityMovesInHalfOfTheDrawsWithSixCities)
{
    World w;
    CNation* n = w.AddNation(1);
    CCastle* home = w.AddCity(1, n, true);
    for (int i = 2; i <= 7; ++i)
        w.AddCity(i, n, false);
    rt::ScopedWorld world(*w.c);
    // The cost is multiplied by 16 before it is compared with the limit, so 31 is the highest flat
    // cost that still reaches: 32 would give 512.
    world.InfluenceCost([](const CCastle&, const CPt2i&) { return 31; }); // 496 <= 500
    int nMoved = 0;
    for (int k = 1; k <= 12; ++k)
    {
        // A new person each round, because one who moved in an earlier round would no longer start
        // from the home city.
        CPerson* p = w.AddPerson(home, PERSON_JOB_NONE, 30);
        // Prepares the random stream so that the next draw gives k. It has to come after the
        // person is added and right before the move, since a draw in between would use up the
        // value.
        ASSERT_NE(rules::SeedForDraw(1, 12, k), 0u);
        p->MoveToNearbyCity();
        if (p->GetBaseCityId() != 1)
        {
            ++nMoved;
            EXPECT_EQ(p->GetBaseCityId(), k + 1); // the k-th city in reach
            EXPECT_TRUE(p->GetBaseCityLink()->GetResidentList().Contains(p));
            EXPECT_FALSE(home->GetResidentList().Contains(p));
        }
    }
    EXPECT_EQ(nMoved, 6);
}

TEST(CityPersons, SendingToTheSameCityChangesNothing)
{
    TwoCities t;
    CPerson* p = t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
    // The call is made on the capital, but what counts is the person's own base city: he already
    // lives in the town, so the journey is refused and he keeps his job.
    EXPECT_FALSE(t.capital->SendPersonTo(p, t.town));
    EXPECT_EQ(p->m_nStatus, 0);
    EXPECT_EQ(p->GetJob(), PERSON_JOB_OFFICER);
}

TEST(CityPersons, TravelTimeIsTheCostOverFifteen)
{
    // The quotient is rounded to the nearest month: 22 / 15 is 1.47 and gives 1, 23 / 15 is 1.53
    // and gives 2, and 7 / 15 is 0.47 and gives no travel time at all.
    for (const auto& [cost, months] : {std::pair{45, 3}, std::pair{7, 0}, std::pair{22, 1}, std::pair{23, 2}})
    {
        TwoCities t;
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        const int32_t c = cost;
        t.world.InfluenceCost([c](const CCastle&, const CPt2i&) { return c; });
        CPerson* p = t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
        EXPECT_TRUE(t.town->SendPersonTo(p, t.capital));
        EXPECT_EQ(p->m_nStatus, months) << cost;
        EXPECT_EQ(p->m_nTravelDestinationId, 2); // the city he comes from
        // The base city and the resident lists change at once, even when months of travel remain;
        // only the status tells that he is still on his way.
        EXPECT_EQ(p->GetBaseCityId(), 1);
        EXPECT_EQ(p->GetJob(), PERSON_JOB_NONE); // left his posts at home
        EXPECT_TRUE(t.capital->GetResidentList().Contains(p));
        EXPECT_FALSE(t.town->GetResidentList().Contains(p));
        EXPECT_FALSE(t.town->GetGeneralList().Contains(p));
    }
}

TEST(CityPersons, AddGeneralBringsAPersonFromAnotherCity)
{
    TwoCities t;
    CPerson* p = t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
    p->StoreUnitType(1);
    p->StoreSoldierCount(50);
    EXPECT_NE(t.capital->AddGeneral(p), 0);
    // Of his 50 soldiers 49 go to the reserve of the city he leaves, under his own unit type. They
    // do not follow him to the capital.
    EXPECT_EQ(t.town->GetResources().GetReserveCount(1), 49); // he keeps one figure
    EXPECT_EQ(p->GetSoldierCount(), 1);
    EXPECT_TRUE(t.capital->GetGeneralList().Contains(p));
    EXPECT_FALSE(t.town->GetGeneralList().Contains(p));
    EXPECT_EQ(p->GetJob(), PERSON_JOB_OFFICER);
    // The result is not 0 here either, so it says that he is a general of the city, not that
    // something changed.
    EXPECT_NE(t.capital->AddGeneral(p), 0); // already a general: no change
    // The ruler lives in this city too but is not in its list of generals, so the count is 1.
    EXPECT_EQ(t.capital->GetGeneralList().GetCount(), 1);
}

TEST(CityPersons, CollectionsAndPayroll)
{
    // One resident of each kind in the town; the ruler lives in the capital and so does not
    // disturb the counts. The child of 8 is the one whom the adults' list leaves out.
    TwoCities t;
    t.w.AddPerson(t.town, PERSON_JOB_NONE, 30);
    t.w.AddPerson(t.town, PERSON_JOB_ROYAL_FAMILY, 30);
    t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
    t.w.AddPerson(t.town, PERSON_JOB_GOVERNOR, 40);
    t.w.AddPerson(t.town, PERSON_JOB_DEPENDANT, 8);
    CPersonList jobless, royal, adults, all, noGov;
    t.town->CollectJoblessResidents(jobless);
    t.town->CollectPersonsWithJob8(royal);
    t.town->CollectResidents(adults, true);
    t.town->CollectResidents(all, false);
    t.town->CollectResidentsWithoutJobs(noGov, PERSON_JOB_GOVERNOR);
    EXPECT_EQ(jobless.GetCount(), 1);
    EXPECT_EQ(royal.GetCount(), 1);
    EXPECT_EQ(adults.GetCount(), 4);
    EXPECT_EQ(all.GetCount(), 5);
    EXPECT_EQ(noGov.GetCount(), 3); // royal, officer, dependant: the jobless belongs to no city
    // Payroll over the adults: none 0 -> 1, royal 400 -> 10, officer 300 -> 7, governor 500 -> 12.
    t.town->m_dPayrollFactor = 2.0;
    // Each salary is divided by 40 and cut to a whole number before the sum, and a salary of 0
    // still costs 1: 300 / 40 is 7.5 and counts as 7. The factor 2 then applies to the sum of 30.
    EXPECT_EQ(t.town->GetPersonnelPayroll(), 2 * (1 + 10 + 7 + 12));
    t.town->m_aBuildings[CCastle::SLOT_MARKET].m_nBudget = 100;
    t.town->m_aBuildings[CCastle::SLOT_RESERVED].m_nBudget = 1000; // never counted
    t.town->m_aBuildings[CCastle::SLOT_SHIPYARD].m_nBudget = 50;   // no harbour
    // Payroll 60 plus the market's 100. If either of the other two budgets were counted, the total
    // would be 1060 or 110 higher in place of 100.
    EXPECT_EQ(t.town->GetTotalExpenses(), 60 + 100);
}

// An army whose generals live in the town. They are put into the army's list directly and not
// through MoveGeneralToArmy, so no leader, superior or army id is set by this helper.
struct ArmyAtTown
{
    TwoCities t;
    CWorldArmy* army = nullptr;
    ArmyAtTown() { army = t.w.c->NewWorldArmy(); }
    CPerson* General(int32_t nType, int32_t nSoldiers)
    {
        CPerson* p = t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
        p->StoreUnitType(nType);
        p->StoreSoldierCount(nSoldiers);
        army->m_Generals.AddTail(p);
        return p;
    }
};

// Both generals lack 10 of the full 80, which is below the 20 that a pass of 25 percent may give
// each of them. So both are filled, and 30 - 2 * 10 = 10 stay in the reserve.
TEST(FillArmyFromReserves, AQuarterTopsUpTwoGeneralsAndKeepsTheRest)
{
    ArmyAtTown a;
    CPerson* g1 = a.General(0, 70);
    CPerson* g2 = a.General(0, 70);
    a.t.town->GetResources().SetReserveCount(0, 30);
    a.t.town->FillArmyFromReserves(a.army, 25);
    EXPECT_EQ(g1->GetSoldierCount(), 80);
    EXPECT_EQ(g2->GetSoldierCount(), 80);
    EXPECT_EQ(a.t.town->GetResources().GetReserveCount(0), 10);
}

TEST(FillArmyFromReserves, AFirstPassGivesAtMostAQuarterOfTheFullSize)
{
    ArmyAtTown a;
    CPerson* g = a.General(1, 0);
    a.t.town->GetResources().SetReserveCount(1, 1000);
    a.t.town->FillArmyFromReserves(a.army, 25);
    // A quarter of the full size 80. The limit comes from the size of the division and not from
    // the reserve, of which a quarter would be 250.
    EXPECT_EQ(g->GetSoldierCount(), 20);
    EXPECT_EQ(a.t.town->GetResources().GetReserveCount(1), 980);
}

// Even a pass of 100 percent leaves types 3 and 7 as they are. The cavalry general is above his
// full size, so the flow is reversed: 55 - 40 = 15 go back, and the reserve rises from 5 to 20.
TEST(FillArmyFromReserves, TypesWithoutReserveGetNothingAndSurplusGoesBack)
{
    ArmyAtTown a;
    CPerson* horseArchers = a.General(3, 5);
    CPerson* catapults = a.General(7, 0);
    CPerson* big = a.General(2, 55); // cavalry: full size 40
    a.t.town->GetResources().SetReserveCount(2, 5);
    a.t.town->FillArmyFromReserves(a.army, 100);
    EXPECT_EQ(horseArchers->GetSoldierCount(), 5);
    EXPECT_EQ(catapults->GetSoldierCount(), 0);
    EXPECT_EQ(big->GetSoldierCount(), 40);
    EXPECT_EQ(a.t.town->GetResources().GetReserveCount(2), 20);
}

TEST(MoveGeneralToArmy, TheFirstLeadsAndTheNextReportToHim)
{
    ArmyAtTown a;
    CPerson* first = a.t.w.AddPerson(a.t.town, PERSON_JOB_OFFICER, 30);
    CPerson* second = a.t.w.AddPerson(a.t.town, PERSON_JOB_OFFICER, 30);
    // Must be overwritten by the move; a general who kept it would point to an army other than the
    // one that lists him.
    second->m_nWorldArmyId = 99; // a stale id
    EXPECT_EQ(first->m_nWorldArmyId, -1);
    // The order of these two calls decides who commands: the army has no leader yet, so the first
    // general becomes it and the second gets him as superior.
    a.t.town->MoveGeneralToArmy(a.army, first);
    a.t.town->MoveGeneralToArmy(a.army, second);
    EXPECT_EQ(first->m_nWorldArmyId, a.army->m_nId); // both now serve in the army
    EXPECT_EQ(second->m_nWorldArmyId, a.army->m_nId);
    EXPECT_EQ(a.army->m_nLeaderId, first->GetId());
    EXPECT_EQ(second->m_nSuperiorId, first->GetId());
    EXPECT_EQ(a.army->m_Generals.GetCount(), 2);
    EXPECT_FALSE(a.t.town->GetGeneralList().Contains(first));
    CPerson* outsider = a.t.w.AddPerson(a.t.capital, PERSON_JOB_NONE, 30);
    a.t.town->MoveGeneralToArmy(a.army, outsider); // not a general here: nothing
    EXPECT_EQ(a.army->m_Generals.GetCount(), 2);
    EXPECT_EQ(outsider->m_nWorldArmyId, -1);
}

// With no enemy to compare with, the ratio is the city's own strength itself, not 0 and not a
// division by zero. Nobody lives in the town, so the reserve is counted plainly and that strength
// is 100.
TEST(ForceRatio, WithoutEnemiesItIsTheOwnStrength)
{
    TwoCities t;
    t.town->GetResources().SetReserveCount(1, 100);
    const double own = t.town->GetReserveStrength(0);
    EXPECT_GT(own, 0.0);
    EXPECT_DOUBLE_EQ(t.town->GetForceRatio(2), own);
    EXPECT_DOUBLE_EQ(t.town->GetForceRatio(3), own);
}

// The candidates are gathered in the order governor, ruler, military minister, and a list that is
// too long loses its first entries. The last ones therefore win: with room for one the minister
// stays, with room for two the ruler and the minister.
TEST(ChooseArmyCommanders, TheGovernorLeadsWhenAbleAndOthersAreCut)
{
    TwoCities t;
    CPerson* gov = t.w.AddPerson(t.capital, PERSON_JOB_GOVERNOR, 40);
    t.capital->SetGovernor(gov);
    gov->SetLeadership(80);
    CPersonList one;
    t.capital->ChooseArmyCommanders(one, 1, false);
    // An assertion that stops the test, because GetAt counts from 1 and the next line needs an
    // entry to read.
    ASSERT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one.GetAt(1), gov);
    CPerson* mm = t.w.AddPerson(t.capital, PERSON_JOB_MILITARY_MINISTER, 40);
    t.n->SetPostHolder(CNation::POST_MILITARY_MINISTER, mm);
    CPersonList minister;
    t.capital->ChooseArmyCommanders(minister, 1, true);
    EXPECT_EQ(minister.GetAt(1), mm);
    CPersonList two;
    t.capital->ChooseArmyCommanders(two, 2, true);
    // Governor, ruler, military minister: the first is cut.
    ASSERT_EQ(two.GetCount(), 2);
    EXPECT_EQ(two.GetAt(1), t.ruler);
    EXPECT_EQ(two.GetAt(2), mm);
}


// The flags are read through the person's base city at each call, so changing the city's
// civilisation changes the answer for the same person. Civilisations outside 1 to 8 give 0, as
// does a person without a base city. Civilisation 7 has the bits of 3 and 4 together.
TEST(PersonQueries, TroopFlagsByTheBaseCitysCivilisation)
{
    TwoCities t;
    CPerson* p = t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
    for (const auto& [civ, flags] : {std::pair{1, 0x410}, std::pair{2, 0x410}, std::pair{3, 0x40}, std::pair{4, 0x20},
                                     std::pair{5, 0x1080}, std::pair{6, 0x20}, std::pair{7, 0x60}, std::pair{8, 0x20},
                                     std::pair{0, 0}, std::pair{9, 0}})
    {
        t.town->SetStoredCivilization(civ);
        EXPECT_EQ(p->GetCivilizationTroopFlags(), flags) << civ;
    }
    CPerson homeless;
    EXPECT_EQ(homeless.GetCivilizationTroopFlags(), 0);
}

struct TroopCase
{
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits or underscores, without spaces.
    const char* name;
    int32_t nType;       // asked
    int32_t nSoldiers;
    // The share of his soldiers that is meant: 10 soldiers at 0.5 are 5, which just meets a need
    // of 5, while at 0.2 they are only 2.
    double dFraction;
    int32_t nNeeded;
    int32_t nReserve;    // of the asked type in the base city
    bool bResult;
};

class HasTroopsFor : public ::testing::TestWithParam<TroopCase>
{
};

TEST_P(HasTroopsFor, AnswersByTheSoldiersAndTheCitysReserve)
{
    const TroopCase& k = GetParam();
    TwoCities t;
    CPerson* p = t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
    // His own type is 0 in every case, so a case that asks for type 0 needs no reserve, and any
    // other type has to be covered by the city.
    p->StoreUnitType(0);
    p->StoreSoldierCount(k.nSoldiers);
    if (k.nType >= 0 && k.nType <= 8)
        t.town->GetResources().SetReserveCount(k.nType, k.nReserve);
    EXPECT_EQ(p->HasTroopsFor(k.nType, k.dFraction, k.nNeeded), k.bResult);
}

// For another type the reserve must either cover all his soldiers or be strictly larger than the
// share: with 10 soldiers at 0.5 a reserve of 6 is enough and 5 is not. Type 3 is refused even
// with 100 set.
INSTANTIATE_TEST_SUITE_P(Cases, HasTroopsFor,
                         ::testing::Values(TroopCase{"TooFewSoldiers", 0, 4, 1.0, 5, 0, false},
                                           TroopCase{"TooSmallAShare", 0, 10, 0.2, 5, 0, false},
                                           TroopCase{"OwnType", 0, 10, 0.5, 5, 0, true},
                                           TroopCase{"ReserveCoversAll", 1, 10, 0.5, 5, 10, true},
                                           TroopCase{"ReserveAboveTheShare", 1, 10, 0.5, 5, 6, true},
                                           TroopCase{"ReserveTooSmall", 1, 10, 0.5, 5, 5, false},
                                           TroopCase{"NoReserveKind", 3, 10, 0.5, 5, 100, false}),
                         [](const ::testing::TestParamInfo<TroopCase>& i) { return std::string(i.param.name); });

TEST(PersonQueries, SmallQuestions)
{
    World w(-270, 0);
    CPerson* kid = w.AddPerson(nullptr, PERSON_JOB_DEPENDANT, 10);
    PERSON_CopyText(kid->m_szPortraitFile, "images\\x.bmp");
    // With true the child gets the common child portrait in place of the file stored for him; with
    // false the stored file is returned.
    EXPECT_STREQ(kid->GetPortraitFile(true), "images\\cmn\\portraits\\cmn_icon_PortraitChild.bmp");
    EXPECT_STREQ(kid->GetPortraitFile(false), "images\\x.bmp");
    EXPECT_FALSE(kid->IsEligibleForPost());
    CPerson* adult = w.AddPerson(nullptr, PERSON_JOB_OFFICER, 30);
    EXPECT_TRUE(adult->IsEligibleForPost());
    // Only the job changes here, so it is the office of ruler and not his age that bars him from a
    // post.
    adult->SetJob(PERSON_JOB_RULER);
    EXPECT_FALSE(adult->IsEligibleForPost());
    adult->m_nTemperament = 50;
    adult->m_nAmbition = 80;
    adult->m_nSusceptibility = 30;
    // The 200 fits 50 + 80 + (100 - 30): temperament and ambition add to it, while susceptibility
    // counts the other way round.
    EXPECT_FLOAT_EQ(adult->GetAggressiveness(), 200.0f * (1.0f / 300.0f));
    EXPECT_DOUBLE_EQ(CPerson::SkillToFactor(50), 1.0);
    adult->m_nGrade = 150;
    EXPECT_TRUE(adult->IsRatingWithin100To200());
    EXPECT_FALSE(adult->IsRatingAbove200());
}

TEST(PersonMoves, SetBaseCityMovesBetweenResidentListsOrOnlyBindsWhenLoading)
{
    TwoCities t;
    CPerson* p = t.w.AddPerson(t.town, PERSON_JOB_NONE, 30);
    p->SetBaseCity(1, false);
    EXPECT_EQ(p->GetBaseCityLink(), t.capital);
    EXPECT_TRUE(t.capital->GetResidentList().Contains(p));
    EXPECT_FALSE(t.town->GetResidentList().Contains(p));
    // With true only the link to the city is set and no resident list is touched. Whoever binds
    // this way has to see to the lists himself, or link and list disagree as they do here.
    p->SetBaseCity(2, true);
    EXPECT_EQ(p->GetBaseCityLink(), t.town);
    EXPECT_FALSE(t.town->GetResidentList().Contains(p)); // loading binds only
}

TEST(PersonMoves, DefectingJoinsTheOtherCapitalOrTakesTheGovernedCity)
{
    TwoCities t;
    // The officer needs this city as his destination: one who governs nothing moves to the capital
    // of the nation he joins.
    CCastle* foeCapital = t.w.AddCity(3, t.foe, true);
    CPerson* officer = t.w.AddPerson(t.town, PERSON_JOB_NONE, 30);
    officer->DefectToNation(t.foe);
    EXPECT_EQ(officer->GetNationId(), 2);
    EXPECT_EQ(officer->GetBaseCityLink(), foeCapital);
    EXPECT_TRUE(foeCapital->GetResidentList().Contains(officer));

    CPerson* gov = t.w.AddPerson(t.town, PERSON_JOB_GOVERNOR, 40);
    // Makes him the governor in the city's own record. When he defects he stays where he is, and
    // it is the town that changes its owner and moves from one nation's list to the other's.
    t.town->SetGovernor(gov);
    gov->DefectToNation(t.foe);
    EXPECT_EQ(t.town->GetOwnerNation(), t.foe);
    EXPECT_EQ(gov->GetNationId(), 2);
    EXPECT_EQ(gov->GetBaseCityLink(), t.town);
    EXPECT_TRUE(t.foe->GetOwnCities().Contains(t.town));
    EXPECT_FALSE(t.n->GetOwnCities().Contains(t.town));
}

// Two of the four armies must be left out, each for its own reason: far costs 62 * 16 = 992, above
// 600, and neutral is close enough but belongs to a nation that is not at war with this one.
TEST(NearbyArmies, OwnAndEnemyArmiesWithinSixHundred)
{
    TwoCities t;
    CCastle* foeCity = t.w.AddCity(3, t.foe, true);
    CCastle* neutralCity = t.w.AddCity(4, t.w.AddNation(3), true);
    auto army = [&](CCastle* home, int x) {
        CWorldArmy* a = t.w.c->NewWorldArmy();
        a->SetHomeCity(home);
        a->SetPosition(CPt2i(x, 0));
        return a;
    };
    CWorldArmy* own = army(t.capital, 10);
    CWorldArmy* far = army(t.capital, 1000);
    CWorldArmy* enemy = army(foeCity, 20);
    CWorldArmy* neutral = army(neutralCity, 30);
    // The cost is the x of the point over 16 (16 x that: the x itself).
    t.world.InfluenceCost([](const CCastle&, const CPt2i& pt) { return pt.x / 16; });
    // Entered for this nation only, which is enough: the town looks at its own nation's wars to
    // tell enemies from the others.
    t.n->GetWars().Insert(2);
    t.town->UpdateNearbyArmies();
    EXPECT_EQ(t.town->m_OwnArmiesInReach, CCastle::ArmyList{own});
    EXPECT_EQ(t.town->m_EnemyArmiesInReach, CCastle::ArmyList{enemy});
    (void)far;
    (void)neutral;
}

// Kind 0 adds up the reserves of types 0, 1 and 2, here 10 + 20 + 5 = 35; kind 1 is the reserve of
// type 8, and kind 2 gives 0. Once the town has a suitable person, the same reserves are valued by
// what he would make of them.
TEST(ReserveStrength, PlainCountsWithoutACandidateAndHisUnitStrengthWithOne)
{
    TwoCities t;
    CCastleResource& r = t.town->GetResources();
    r.SetReserveCount(0, 10);
    r.SetReserveCount(1, 20);
    r.SetReserveCount(2, 5);
    r.SetReserveCount(8, 7);
    EXPECT_EQ(t.town->GetReserveStrength(0), 35);
    EXPECT_EQ(t.town->GetReserveStrength(1), 7);
    EXPECT_EQ(t.town->GetReserveStrength(2), 0);
    CPerson* officer = t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
    t.w.AddPerson(t.town, PERSON_JOB_NONE, 30);
    t.w.AddPerson(t.town, PERSON_JOB_ROYAL_FAMILY, 30);
    // The officer is preferred to the jobless resident and to the member of the royal family, and
    // the governor added later is preferred to the officer.
    EXPECT_EQ(t.town->GetBestCandidatePerson(), officer);
    EXPECT_EQ(t.town->GetReserveStrength(0),
              officer->GetUnitStrength(0, 10) + officer->GetUnitStrength(1, 20) + officer->GetUnitStrength(2, 5));
    // The 7 come from the reserve of type 8 but are valued as troops of type 5.
    EXPECT_EQ(t.town->GetReserveStrength(1), officer->GetTroopPower(5, 7));
    CPerson* gov = t.w.AddPerson(t.town, PERSON_JOB_GOVERNOR, 30);
    EXPECT_EQ(t.town->GetBestCandidatePerson(), gov);
}

TEST(NearbyArmies, CollectArmiesNearByMaskCostAndTargetLimit)
{
    TwoCities t;
    CCastle* foeCity = t.w.AddCity(3, t.foe, true);
    auto army = [&](CCastle* home, int x) {
        CWorldArmy* a = t.w.c->NewWorldArmy();
        a->SetHomeCity(home);
        a->SetPosition(CPt2i(x, 0));
        // Each army is also entered in the nation's military plan, the enemy's included; the
        // search is about armies known there, and the mask then decides which of them are taken.
        t.n->GetMilitaryPlan().GetAllArmies().Add(a, a->m_nId);
        return a;
    };
    CWorldArmy* own = army(t.capital, 0);
    CWorldArmy* enemy = army(foeCity, 0);
    // Cost from a holder city to a point: the point's x (16 x x/16).
    t.world.InfluenceCost([](const CCastle&, const CPt2i& pt) { return pt.x / 16; });
    CCastle::ArmyList mine, all, near;
    // The cost is that of the given point, not of the armies, which both stand at x 0: 32 / 16 *
    // 16 = 32 is within 40. The last argument 0 sets no limit on how many armies may share a
    // target.
    t.town->CollectArmiesNear(mine, NATION_MASK_SELF_OR_MILITARY_TREATY, CPt2i(32, 0), 40, 0);
    EXPECT_EQ(mine, CCastle::ArmyList{own});
    t.town->CollectArmiesNear(all, 0x7f, CPt2i(32, 0), 40, 0);
    EXPECT_EQ(all, (CCastle::ArmyList{own, enemy}));
    t.town->CollectArmiesNear(near, 0x7f, CPt2i(64, 0), 40, 0); // cost 64 above 40
    EXPECT_TRUE(near.empty());
    // With a limit of 1: an army of the nation's cities already targets the enemy.
    CWorldArmy* hunter = t.w.c->NewWorldArmy();
    hunter->m_nTargetArmyId = enemy->m_nId;
    // The hunter counts as a pursuer because it is based in a city of the nation. With a limit of
    // 1 the enemy already has its one pursuer and is left out, while the own army is targeted by
    // nobody and stays.
    t.town->m_BasedArmies.push_back(hunter);
    CCastle::ArmyList limited;
    t.town->CollectArmiesNear(limited, 0x7f, CPt2i(0, 0), 40, 1);
    EXPECT_EQ(limited, CCastle::ArmyList{own});
    // The entry was made by hand and is taken out by hand before the world is torn down.
    t.town->m_BasedArmies.clear();
}

TEST(Garrison, RequiredGarrisonByPopulationCandidateAndStyle)
{
    TwoCities t;
    t.town->GetResources().m_nPopulation = 20000;
    EXPECT_EQ(t.town->GetRequiredGarrison(0), 25);
    t.town->GetResources().m_nPopulation = 90000; // d 3, r 180
    EXPECT_EQ(t.town->GetRequiredGarrison(0), 180);
    EXPECT_EQ(t.town->GetRequiredGarrison(1), 0);
    // Until now the town had no candidate, and the population alone gave the number. With him
    // present, the ruler's resolve and the town's style can add to it.
    CPerson* officer = t.w.AddPerson(t.town, PERSON_JOB_OFFICER, 30);
    officer->m_nTemperament = 40;
    t.ruler->m_nResolve = 30;
    EXPECT_EQ(t.town->GetRequiredGarrison(0), 180); // a ruler of little resolve
    t.ruler->m_nResolve = 60;
    // This is 180 + 36 + 60 = 276. The middle term relies on multiplying before dividing: 60 * 3 /
    // 5 is 36 in whole numbers, while 3 / 5 taken first would be 0.
    EXPECT_EQ(t.town->GetRequiredGarrison(0), 180 + 60 * 3 / 5 + 20 * 3); // balanced
    t.town->m_nControlFlags = CCastle::CONTROL_ECONOMIC;
    // The economic style halves only the last term, from 60 to 30, so the town needs 246.
    EXPECT_EQ(t.town->GetRequiredGarrison(0), 180 + 36 + 30);
    t.town->m_nArmyOrders = 0x400;
    EXPECT_EQ(t.town->GetRequiredGarrison(0), 0);
}

TEST(Garrison, ExcessReservesGoToTheCitysArmies)
{
    ArmyAtTown a;
    CPerson* g = a.General(1, 0);
    // The excess goes to the armies based in the town, and the helper enters the general only in
    // the army, so without this line there would be nobody to receive it.
    a.t.town->m_BasedArmies.push_back(a.army);
    a.t.town->GetResources().m_nPopulation = 20000; // garrison 25 without a candidate
    a.t.town->GetResources().SetReserveCount(1, 1);
    // Makes sure that the first call really starts without an excess; otherwise the general's 0
    // soldiers below would prove nothing.
    ASSERT_LE(a.t.town->GetResources().GetStrength(true, false, a.t.town->GetCivilization()), 25);
    a.t.town->MoveExcessReservesToArmies(); // the general is the best candidate: garrison still 25
    EXPECT_EQ(g->GetSoldierCount(), 0);            // one soldier is no excess
    a.t.town->GetResources().SetReserveCount(1, 1000);
    // The excess is far larger than what is handed out, but one call makes a single pass of 25
    // percent: 20 of the full size 80, and the other 980 wait in the reserve.
    a.t.town->MoveExcessReservesToArmies();
    EXPECT_EQ(g->GetSoldierCount(), 20); // one quarter pass
    EXPECT_EQ(a.t.town->GetResources().GetReserveCount(1), 980);
    a.t.town->m_BasedArmies.clear();
}

} // namespace
