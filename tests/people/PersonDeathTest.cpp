// Death, loss of posts, wounds and children of persons in a campaign.
#include "support/CampaignRulesFixture.h"
#include "support/NameListFolder.h"

#include <gtest/gtest.h>

using rules::World;

namespace
{

// A small realm that each test builds afresh: one nation, a capital where the ruler and his
// dependant wife live, and a town with nobody in it, so whoever a test puts there stands alone.
// The constructor goes from nation to cities to persons because each step takes the pointers of
// the one before. The pointers are plain ones and are not reset when a person dies, so tests read
// ids before calling Die and look the dead up by id.
struct Kingdom
{
    World w{-270, 4};
    CNation* n = nullptr;
    CCastle* capital = nullptr;
    CCastle* town = nullptr;
    CPerson* ruler = nullptr;
    CPerson* queen = nullptr;

    explicit Kingdom(bool bPlayer = false)
    {
        n = w.AddNation(1);
        capital = w.AddCity(1, n, true);
        town = w.AddCity(2, n, false);
        ruler = w.AddRuler(n, capital, 50);
        queen = w.AddPerson(capital, PERSON_JOB_DEPENDANT, 45, false);
        World::Marry(ruler, queen);
        if (bPlayer)
            w.c->SetPlayerNationId(1);
    }
};

// The ruler loses a tenth of the dead man's popularity, not of his own: 1500 - 1000 / 10 = 1400.
TEST(PersonDie, DeathInBattleCostsAPopularRulerATenth)
{
    Kingdom k;
    k.ruler->m_nPopularity = 1500;
    CPerson* hero = k.w.AddPerson(k.town, PERSON_JOB_OFFICER, 30);
    hero->m_nPopularity = 1000;
    const int32_t id = hero->GetId();
    // The first argument is the cause that the listener gets back with the id. The second is the
    // status, and with 0 the person really dies and leaves the world and both lists of his city.
    hero->Die(9, 0, true);
    EXPECT_EQ(k.ruler->m_nPopularity, 1400);
    EXPECT_FALSE(k.w.Has(id));
    EXPECT_FALSE(k.town->GetGeneralList().FindById(id));
    EXPECT_FALSE(k.town->GetResidentList().FindById(id));
    ASSERT_EQ(k.w.listener.died.size(), 1u);
    EXPECT_EQ(k.w.listener.died[0], std::make_pair(id, 9));
}

// With status 4 Die stops after storing the status: the person stays alive and in the world, and
// the listener hears of no death. This does not hold for -1, which other tests here pass and which
// does end the life.
TEST(PersonDie, ANonZeroStatusOnlyRecordsTheStatus)
{
    Kingdom k;
    CPerson* p = k.w.AddPerson(k.town, PERSON_JOB_OFFICER, 30);
    p->Die(0, 4, true);
    EXPECT_EQ(p->m_nStatus, 4);
    EXPECT_TRUE(p->IsAlive());
    EXPECT_TRUE(k.w.Has(p->GetId()));
    EXPECT_TRUE(k.w.listener.died.empty());
}

TEST(PersonDie, ARulersDeathRemovesHisDependantSpouseAndNamesASuccessor)
{
    Kingdom k;
    CPerson* son = k.w.AddPerson(k.town, PERSON_JOB_OFFICER, 20);
    // The father id is what makes this officer the ruler's son. As successor he also moves house,
    // so his base city and both resident lists have to change together.
    son->m_nFatherId = k.ruler->GetId();
    // Both ids are taken first, because the ruler's death removes the queen as well and neither
    // pointer may be followed afterwards.
    const int32_t rulerId = k.ruler->GetId(), queenId = k.queen->GetId();
    k.ruler->Die(7, -1, true);
    EXPECT_FALSE(k.w.Has(rulerId));
    EXPECT_FALSE(k.w.Has(queenId));
    EXPECT_EQ(k.n->GetRuler(), son);
    EXPECT_EQ(son->GetJob(), PERSON_JOB_RULER);
    EXPECT_EQ(son->GetBaseCityId(), k.capital->GetId());
    EXPECT_TRUE(k.capital->GetResidentList().Contains(son));
    EXPECT_FALSE(k.town->GetResidentList().Contains(son));
    EXPECT_EQ(k.w.c->GetHistories().GetCount(), 1); // the new reign's record
}

TEST(PersonDie, ARulerWhoseSpouseDiesStaysMarriedToNobody)
{
    Kingdom k;
    k.queen->SetJob(PERSON_JOB_OFFICER); // a spouse with a post of her own
    k.queen->Die(7, -1, true);
    EXPECT_EQ(k.ruler->m_nSpouseId, -1);
    EXPECT_EQ(k.n->GetRuler(), k.ruler);
}

// In the player's nation the first ruler to die is kept as a person marked dead, and the campaign
// remembers his id. He still leaves the capital's residents. A later ruler's death neither
// replaces that id nor keeps the second body.
TEST(PersonDie, ThePlayersFirstDeadRulerStaysAndTheNextIsDeleted)
{
    // Declared before the realm, so it also outlives it.
    testdata::NameListFolder names; // the second ruler is a new person, named from the lists
    Kingdom k(true);
    testdata::NameListFolder::NameCities(*k.w.c);
    CPerson* first = k.ruler;
    const int32_t firstId = first->GetId();
    first->Die(7, -1, true);
    ASSERT_TRUE(k.w.Has(firstId));
    EXPECT_EQ(k.w.c->GetPlayerDeadRulerId(), firstId);
    EXPECT_EQ(first->m_nStatus, -1);
    EXPECT_FALSE(first->IsAlive());
    EXPECT_EQ(first->m_nCauseOfDeath, 7);
    // Mend: the removed dependant spouse leaves no id behind in the ruler who stays.
    EXPECT_EQ(first->m_nSpouseId, -1);
    EXPECT_FALSE(k.capital->GetResidentList().Contains(first));
    CPerson* second = k.n->GetRuler();
    ASSERT_NE(second, nullptr);
    // The dead first ruler is still in the world, so the test makes sure that the nation no longer
    // points at him before it kills the second.
    ASSERT_NE(second, first);
    const int32_t secondId = second->GetId();
    second->Die(7, -1, true);
    EXPECT_FALSE(k.w.Has(secondId));
    EXPECT_EQ(k.w.c->GetPlayerDeadRulerId(), firstId);
    EXPECT_TRUE(k.w.Has(firstId));
}

// Mend: a dependant named by a post pointer (here a city's governor) leaves no dangling pointer when
// removed, although the loss of posts leaves a dependant's job alone.
TEST(PersonDie, ARemovedDependantLeavesNoPostPointerBehind)
{
    Kingdom k;
    // The queen keeps her dependant job while the town points at her as governor, so clearing
    // posts by job alone would miss this pointer.
    k.town->SetGovernor(k.queen);
    k.queen->SetBaseCity(k.town->GetId(), false);
    k.ruler->Die(7, -1, true);
    EXPECT_EQ(k.town->GetGovernor(), nullptr);
}

TEST(PersonRemoveFromAllPosts, ClearsPostsAndArmiesAndLeavesDependantsAlone)
{
    Kingdom k;
    CPerson* pm = k.w.AddPerson(k.capital, PERSON_JOB_PRIME_MINISTER, 40);
    k.n->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    CPerson* gov = k.w.AddPerson(k.town, PERSON_JOB_GOVERNOR, 40);
    k.town->SetGovernor(gov);
    CPerson* general = k.w.AddPerson(k.town, PERSON_JOB_OFFICER, 30);
    // The link between army and general is set by hand in both directions, the army's list and the
    // general's army id, so that the checks below can see each side being undone.
    CWorldArmy* army = k.w.c->NewWorldArmy();
    army->m_Generals.AddTail(general);
    general->m_nWorldArmyId = army->m_nId;
    k.town->m_BasedArmies.push_back(army);

    EXPECT_TRUE(pm->RemoveFromAllPosts());
    EXPECT_EQ(k.n->GetPrimeMinister(), nullptr);
    EXPECT_EQ(pm->GetJob(), PERSON_JOB_NONE);
    EXPECT_TRUE(gov->RemoveFromAllPosts());
    EXPECT_EQ(k.town->GetGovernor(), nullptr);
    EXPECT_TRUE(general->RemoveFromAllPosts());
    EXPECT_FALSE(k.town->GetGeneralList().Contains(general));
    EXPECT_EQ(army->m_Generals.GetCount(), 0);
    // Mend: out of the army's generals, he names no army either.
    EXPECT_EQ(general->m_nWorldArmyId, -1);

    // Dependants: false only for an unmarried one older than 15.
    CPerson* child = k.w.AddPerson(k.capital, PERSON_JOB_DEPENDANT, 10);
    CPerson* oldie = k.w.AddPerson(k.capital, PERSON_JOB_DEPENDANT, 16);
    EXPECT_TRUE(child->RemoveFromAllPosts());
    EXPECT_FALSE(oldie->RemoveFromAllPosts());
    // At 45 she is well past the age limit, so it is her marriage that makes the result true.
    EXPECT_TRUE(k.queen->RemoveFromAllPosts());
    EXPECT_EQ(oldie->GetJob(), PERSON_JOB_DEPENDANT);
    // The town's link to the army was made by hand, so it is taken away by hand before the realm
    // is destroyed.
    k.town->m_BasedArmies.clear();
    army->m_Generals.Clear();
}

// One row of the damage table. An nLeft of 0 means that the person is expected to die of the loss;
// the name becomes part of the test's name, so it must be unique and made of letters and digits.
struct DamageCase
{
    const char* name;
    int32_t nUnitType;
    int32_t nSoldiers;
    double dFraction;
    int32_t nLeft;
};

class TakeDamage : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(TakeDamage, LosesTheFractionOfHisSoldiers)
{
    const DamageCase& d = GetParam();
    Kingdom k;
    CPerson* p = k.w.AddPerson(k.town, PERSON_JOB_OFFICER, 30);
    p->StoreUnitType(d.nUnitType);
    p->StoreSoldierCount(d.nSoldiers);
    // TakeDamage returns whether he survives. After a fatal loss he may already be deleted, so his
    // soldiers are counted only when some should be left.
    EXPECT_EQ(p->TakeDamage(d.dFraction, true), d.nLeft > 0);
    if (d.nLeft > 0)
    {
        EXPECT_EQ(p->GetSoldierCount(), d.nLeft);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeDamage,
                         ::testing::Values(DamageCase{"Infantry80Quarter", 1, 80, 0.25, 60},
                                           DamageCase{"Elephants3Third", 6, 3, 0.34, 2},
                                           DamageCase{"Cavalry40Half", 2, 40, 0.5, 20},
                                           DamageCase{"Infantry80All", 0, 80, 1.0, 0}),
                         [](const ::testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.name); });

// With a division size of 1 the fraction is a chance and not a share: of 5 ships either one is
// lost or none, though 0.3 of 5 would be 1.5.
TEST(TakeDamageDivisionOfOne, LosesOneWithProbabilityOfTheFraction)
{
    for (const auto& [draw, bLoses] : {std::pair{30, true}, std::pair{31, false}})
    {
        Kingdom k;
        CPerson* p = k.w.AddPerson(k.town, PERSON_JOB_OFFICER, 30);
        p->StoreUnitType(8); // ships: division size 1
        p->StoreSoldierCount(5);
        // The two cases sit on either side of the limit: r = 29 is below 30 and costs a ship, r =
        // 30 is not and costs none. Seeding comes last before the damage, so that nothing drawn
        // during the setup uses up the chosen number. A result of 0 would mean that no seed was
        // found.
        ASSERT_NE(rules::SeedForDraw(1, 100, draw - 1), 0u); // x * 100 = 30 > r
        EXPECT_TRUE(p->TakeDamage(0.3, true));
        EXPECT_EQ(p->GetSoldierCount(), bLoses ? 4 : 5) << draw;
    }
}

TEST(TakeDamageDivisionOfOne, TheLastShipLostWithoutLeaveToDieLeavesHimFlaggedDead)
{
    Kingdom k;
    CPerson* keep = k.w.AddPerson(k.town, PERSON_JOB_OFFICER, 30);
    keep->StoreUnitType(8);
    keep->StoreSoldierCount(1);
    // The draw of 1 is below 0.5 * 100 = 50, so the only ship is certain to be lost.
    ASSERT_NE(rules::SeedForDraw(1, 100, 1), 0u);
    EXPECT_FALSE(keep->TakeDamage(0.5, false)); // not allowed to die: stays, flagged dead
    EXPECT_TRUE(k.w.Has(keep->GetId()));
    EXPECT_FALSE(keep->IsAlive());
}

// Two parents with combat 30 and 61: v = 46, the child between 41 and 51; every inherited value
// within 1..99.
TEST(CreateChild, InheritsTheMeanWithinFiveEitherWay)
{
    // Both start outside the possible range, so the first child sets them.
    int nMin = 100, nMax = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        Kingdom k;
        k.ruler->SetCombatSkill(30);
        k.queen->SetCombatSkill(61);
        // Equal parents at the ends of the scale test the limits: a mean of 1 could reach -4 to 6
        // but is held to 1 to 6, and 99 could reach 94 to 104 but is held to 94 to 99.
        k.ruler->m_nAmbition = 1;
        k.queen->m_nAmbition = 1;
        k.ruler->m_nHonour = 99;
        k.queen->m_nHonour = 99;
        // Seeded after the realm is built, so each pass starts the child's draws from its own seed
        // whatever the setup has drawn.
        WLIB_SeedRandom(0, seed);
        CPerson* child = k.ruler->CreateChild(3);
        ASSERT_NE(child, nullptr);
        nMin = std::min(nMin, child->GetCombatSkill());
        nMax = std::max(nMax, child->GetCombatSkill());
        EXPECT_GE(child->m_nAmbition, 1);
        EXPECT_LE(child->m_nAmbition, 6);
        EXPECT_LE(child->m_nHonour, 99);
        EXPECT_GE(child->m_nHonour, 94);
        EXPECT_EQ(child->GetJob(), PERSON_JOB_DEPENDANT);
        EXPECT_EQ(child->m_nFatherId, k.ruler->GetId());
        EXPECT_EQ(child->m_nMotherId, k.queen->GetId());
        EXPECT_EQ(child->GetAge(), 3);
        EXPECT_EQ(child->GetNationId(), 1);
        EXPECT_TRUE(k.capital->GetResidentList().Contains(child));
        EXPECT_FALSE(k.capital->GetGeneralList().Contains(child));
    }
    EXPECT_GE(nMin, 41);
    EXPECT_LE(nMax, 51);
    EXPECT_LT(nMin, nMax); // the normal step does vary
}

// The age passed in decides the job: at 17 the child is an officer and joins the general list,
// where the child of 3 above was a dependant and did not.
TEST(CreateChild, AnAdultChildIsAnOfficerAndAPersonWithoutSpouseHasNone)
{
    Kingdom k;
    CPerson* child = k.ruler->CreateChild(17);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_TRUE(k.capital->GetGeneralList().Contains(child));
    CPerson* single = k.w.AddPerson(k.town, PERSON_JOB_OFFICER, 30);
    EXPECT_EQ(single->CreateChild(0), nullptr);
}

TEST(CreateChild, PopularityIsFourFifthsOfTheYoungestChild)
{
    Kingdom k;
    k.ruler->m_nPopularity = 1000;
    // This sibling counts through the father id. Four fifths of 500 gives 400; the quarter of the
    // ruler's own 1000, which is 250, is not used.
    CPerson* younger = k.w.AddPerson(k.capital, PERSON_JOB_DEPENDANT, 2);
    younger->m_nFatherId = k.ruler->GetId();
    younger->m_nPopularity = 500;
    CPerson* child = k.ruler->CreateChild(5);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_nPopularity, 400);
    // Without any child of the ruler: a quarter of the ruler's popularity.
    Kingdom q;
    // A quarter of 1002 falls on a half, so the result shows rounding (251) apart from cutting off
    // (250).
    q.ruler->m_nPopularity = 1002;
    q.ruler->m_nMale = 0; // a ruling queen: her husband is the father, the children are hers
    q.queen->m_nMale = 1;
    q.ruler->m_nId = 0;   // ids of 0 count as no parent
    CPerson* first = q.ruler->CreateChild(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nMotherId, 0);
    EXPECT_EQ(first->m_nPopularity, 251); // round(250.5)
}

// Each death takes a resident out of the list being worked through, and the ruler's takes his wife
// too, so the list can shrink by more than one at a step.
TEST(ExecuteAllPersons, EveryResidentDiesWhileTheListShrinks)
{
    Kingdom k;
    for (int i = 0; i < 5; ++i)
        k.w.AddPerson(k.capital, PERSON_JOB_OFFICER, 30 + i);
    // Both counts are taken beforehand, since the execution empties the list they are compared
    // with.
    const int nBefore = k.w.c->GetPersons().GetCount();
    const int nResidents = k.capital->GetResidentList().GetCount();
    k.capital->ExecuteAllPersons(true);
    // Every resident died (the queen through her husband's death); the successor came from the town
    // or was made in the capital.
    EXPECT_EQ(static_cast<int>(k.w.listener.died.size()), nResidents);
    for (const auto& [id, cause] : k.w.listener.died)
        EXPECT_TRUE(cause == 10 || cause == 0) << id;
    // The one extra person allowed for is a successor newly made during the execution.
    EXPECT_LE(k.w.c->GetPersons().GetCount(), nBefore - nResidents + 1);
}

TEST(PersonDie, ARulerWithoutABaseCityLeavesNoRulerPointerBehind)
{
    World w(-270, 4);
    CNation* n = w.AddNation(1);
    CCastle* capital = w.AddCity(1, n, true);
    CPerson* heir = w.AddPerson(capital, PERSON_JOB_NONE, 30);
    // Without a city the ruler gets no nation from his surroundings, so his nation id and the
    // nation's ruler pointer are set by hand. His death must still replace that pointer, although
    // there is no base city to start from.
    CPerson* ruler = w.AddPerson(nullptr, PERSON_JOB_RULER, 60);
    ruler->SetNationId(1);
    n->SetRuler(ruler, false);
    const int32_t id = ruler->GetId();
    ruler->Die(7, -1, true);
    EXPECT_FALSE(w.Has(id));
    EXPECT_EQ(n->GetRuler(), heir); // the only candidate
}

} // namespace
