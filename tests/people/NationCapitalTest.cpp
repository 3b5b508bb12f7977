// The loss of the capital: which cities go over with it, the new capital, and who moves there.
#include "support/CampaignRulesFixture.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

using rules::World;

namespace
{

// A realm of a capital and three towns (populations 30,000, 8,000, 12,000 and 5,000) with a full
// court, the ruler's queen and children in the capital; and a conqueror with one city.
struct Realm
{
    World w;
    CNation* n = nullptr;
    CNation* foe = nullptr;
    CCastle* capital = nullptr;
    CCastle* towns[3] = {};
    CPerson* ruler = nullptr;
    CPerson* queen = nullptr;
    CPerson* ministers[5] = {};

    Realm()
    {
        n = w.AddNation(1);
        foe = w.AddNation(2);
        capital = w.AddCity(1, n, true);
        capital->GetResources().m_nPopulation = 30000;
        const int32_t pops[3] = {8000, 12000, 5000};
        for (int i = 0; i < 3; ++i)
        {
            towns[i] = w.AddCity(10 + i, n, false);
            towns[i]->GetResources().m_nPopulation = pops[i];
        }
        CCastle* foeCity = w.AddCity(2, foe, true);
        foeCity->GetResources().m_nPopulation = 10000;
        w.AddRuler(foe, foeCity, 40)->m_nPopularity = 5000;
        ruler = w.AddRuler(n, capital, 50);
        queen = w.AddPerson(capital, PERSON_JOB_DEPENDANT, 45, false);
        World::Marry(ruler, queen);
        const int32_t jobs[5] = {PERSON_JOB_PRIME_MINISTER, PERSON_JOB_BODYGUARD, PERSON_JOB_ECONOMY_MINISTER,
                                 PERSON_JOB_MILITARY_MINISTER, PERSON_JOB_CULTURE_MINISTER};
        const CNation::EPost posts[5] = {CNation::POST_PRIME_MINISTER, CNation::POST_BODYGUARD,
                                         CNation::POST_ECONOMY_MINISTER, CNation::POST_MILITARY_MINISTER,
                                         CNation::POST_CULTURE_MINISTER};
        for (int i = 0; i < 5; ++i)
        {
            ministers[i] = w.AddPerson(capital, jobs[i], 40);
            n->SetPostPerson(posts[i], ministers[i]);
        }
    }
    CPerson* Child(int32_t nJob, int32_t nAge)
    {
        CPerson* p = w.AddPerson(capital, nJob, nAge);
        p->m_nFatherId = ruler->GetId();
        return p;
    }
};

} // namespace

TEST(NationCapital, ANationWithOnlyItsCapitalKeepsNoCity)
{
    World w;
    CNation* n = w.AddNation(1);
    CNation* foe = w.AddNation(2);
    CCastle* capital = w.AddCity(1, n, true);
    CPerson* ruler = w.AddRuler(n, capital, 50);
    CCastleList out;
    out.Add(capital); // emptied first
    EXPECT_EQ(n->RelocateCapital(out, foe), nullptr);
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_EQ(n->m_nCapitalId, 1);
    EXPECT_EQ(ruler->GetBaseCityId(), 1);
    EXPECT_TRUE(capital->GetResidentList().Contains(ruler));
}

TEST(NationCapital, WithoutLeadersOnlyTheCapitalGoesAndTheCourtMoves)
{
    Realm r;
    CPerson* heir = r.Child(PERSON_JOB_NONE, 20);
    CPerson* baby = r.Child(PERSON_JOB_DEPENDANT, 3);
    CPerson* clerk = r.w.AddPerson(r.capital, PERSON_JOB_NONE, 30); // nobody of the court: stays
    CCastleList out;
    CCastle* pNew = r.n->RelocateCapital(out, r.foe);
    ASSERT_EQ(pNew, r.towns[1]);
    EXPECT_EQ(r.n->m_nCapitalId, r.towns[1]->GetId());
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_FALSE(out.Contains(r.capital));
    for (CPerson* p : {r.ruler, r.queen, heir, baby, r.ministers[0], r.ministers[1], r.ministers[2], r.ministers[3],
                       r.ministers[4]})
    {
        EXPECT_EQ(p->GetBaseCityId(), pNew->GetId()) << p->GetId();
        EXPECT_TRUE(pNew->GetResidentList().Contains(p)) << p->GetId();
        EXPECT_FALSE(r.capital->GetResidentList().Contains(p)) << p->GetId();
    }
    // The court keeps its posts; the grown heir becomes an officer of the new capital, the baby stays a
    // dependant.
    EXPECT_EQ(r.n->GetRuler(), r.ruler);
    EXPECT_EQ(r.ruler->GetJob(), PERSON_JOB_RULER);
    EXPECT_EQ(r.n->GetPrimeMinister(), r.ministers[0]);
    EXPECT_EQ(heir->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_TRUE(pNew->GetGeneralList().Contains(heir));
    EXPECT_EQ(baby->GetJob(), PERSON_JOB_DEPENDANT);
    EXPECT_EQ(clerk->GetBaseCityId(), r.capital->GetId());
    EXPECT_TRUE(r.capital->GetResidentList().Contains(clerk));
}

TEST(NationCapital, TheNationsArmiesAndTheirCommandersMoveToo)
{
    Realm r;
    CPerson* general = r.w.AddPerson(r.capital, PERSON_JOB_GOVERNOR, 35);
    r.capital->SetGovernor(general);
    general->StoreUnitType(8); // ships: the new capital has no harbour
    CWorldArmy* army = r.w.c->NewWorldArmy();
    army->SetHomeCity(r.capital);
    army->m_bNational = 1;
    army->m_Generals.AddTail(general);
    army->m_PlannedRoute.PushBack(CPt2i(1, 1));
    army->m_nTargetCityId = 2;
    army->m_nTargetArmyId = 5;
    army->m_bFlagC = 1;
    r.n->GetWorldArmies().Add(army, army->m_nId);
    CCastleList out;
    CCastle* pNew = r.n->RelocateCapital(out, r.foe);
    ASSERT_EQ(pNew, r.towns[1]);
    EXPECT_EQ(general->GetBaseCityId(), pNew->GetId());
    EXPECT_EQ(general->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_EQ(r.capital->GetGovernor(), nullptr);
    EXPECT_EQ(general->GetUnitType(), 0);
    EXPECT_TRUE(army->m_Generals.Contains(general)); // a national army keeps its commander
    EXPECT_EQ(army->GetHomeCity(), pNew);
    EXPECT_EQ(army->m_PlannedRoute.GetCount(), 0);
    EXPECT_EQ(army->m_nTargetCityId, -1);
    EXPECT_EQ(army->m_nTargetArmyId, -1);
    EXPECT_EQ(army->m_bFlagC, 0);
}

TEST(NationCapital, AGovernorWhoFollowsTheConquerorTakesHisTown)
{
    Realm r;
    // Travel to the capital costs enough for the distance to count fully.
    rt::ScopedWorld world(*r.w.c);
    world.InfluenceCost([](const CCastle&, const CPt2i&) { return 100; });
    r.ruler->m_nPopularity = 0;
    CPerson* turncoat = r.w.AddPerson(r.towns[1], PERSON_JOB_GOVERNOR, 40);
    turncoat->m_nLoyalty = 0;
    turncoat->m_nHonour = 0;
    turncoat->m_nPopularity = 0;
    r.towns[1]->SetGovernor(turncoat);
    CCastleList out;
    CCastle* pNew = r.n->RelocateCapital(out, r.foe);
    // The largest town went over with the capital: the next largest is the new capital.
    EXPECT_EQ(pNew, r.towns[0]);
    EXPECT_EQ(out.GetCount(), 2);
    EXPECT_FALSE(out.Contains(r.towns[1]));
}

TEST(NationCapital, ANationWithoutCapitalTakesItsMostPopulousCity)
{
    Realm r;
    r.n->m_nCapitalId = 99; // names no city of the nation
    CCastleList out;
    CCastle* pNew = r.n->RelocateCapital(out, r.foe);
    ASSERT_EQ(pNew, r.capital);
    EXPECT_EQ(out.GetCount(), 4);
    EXPECT_EQ(r.n->m_nCapitalId, r.capital->GetId());
    EXPECT_EQ(r.ruler->GetBaseCityId(), r.capital->GetId());
}
