// Succession: an adult child of the dead ruler, else a person of the nation chosen by a drawn
// criterion, else a new person of the capital; and the ruler post itself.
#include "support/CampaignRulesFixture.h"
#include "support/NameListFolder.h"
#include "people/HistoryList.h"

#include <gtest/gtest.h>

using rules::World;

namespace
{

// A realm of 25,000 inhabitants with a ruler of 60, from which the tests take the ruler away or
// replace him.
struct Realm
{
    World w;
    CNation* n = nullptr;
    CCastle* capital = nullptr;
    CCastle* town = nullptr;
    CPerson* ruler = nullptr;

    Realm()
    {
        n = w.AddNation(1);
        capital = w.AddCity(1, n, true);
        town = w.AddCity(2, n, false);
        capital->GetResources().m_nPopulation = 20000;
        town->GetResources().m_nPopulation = 5000;
        ruler = w.AddRuler(n, capital, 60);
    }
    // Only the father's id makes the person a child. Children hold an officer's job and live in
    // the town by default, so a successor visibly changes both job and base city.
    CPerson* Child(int32_t nAge, int32_t nPopularity, CCastle* pCity = nullptr)
    {
        CPerson* p = w.AddPerson(pCity ? pCity : town, PERSON_JOB_OFFICER, nAge);
        p->m_nFatherId = ruler->GetId();
        p->m_nPopularity = nPopularity;
        return p;
    }
    // All candidates start level, at age 30 with popularity 100 and leadership 10, so a test lifts
    // one of them by changing a single value.
    CPerson* Candidate(int32_t nJob)
    {
        CPerson* p = w.AddPerson(town, nJob, 30);
        p->m_nPopularity = 100;
        p->SetLeadership(10);
        return p;
    }
};

} // namespace

TEST(NationSuccession, TheOldestChildUnlessAYoungerOneIsAFifthMorePopular)
{
    struct Case
    {
        int32_t nOldest, nYounger;
        bool bYoungerSucceeds;
    };
    // The younger child needs at least 1.2 times the popularity: for 1000 that is 1200, so 1150
    // fails and 1200 itself succeeds. For an oldest child with 0, a single point is enough.
    for (const Case& c : {Case{1000, 1150, false}, Case{1000, 1200, true}, Case{0, 1, true}, Case{1000, 900, false}})
    {
        Realm r;
        CPerson* oldest = r.Child(30, c.nOldest);
        CPerson* younger = r.Child(25, c.nYounger);
        // With 5000 this child would win on popularity, so the result also proves the age limit.
        r.Child(12, 5000); // too young to count
        // Read before Die, which removes the person from the campaign.
        const int32_t nDeadId = r.ruler->GetId();
        r.ruler->Die(7, -1, true);
        CPerson* expected = c.bYoungerSucceeds ? younger : oldest;
        EXPECT_EQ(r.n->GetRuler(), expected) << c.nOldest << " vs " << c.nYounger;
        EXPECT_EQ(expected->GetJob(), PERSON_JOB_RULER);
        EXPECT_EQ(expected->GetBaseCityId(), r.capital->GetId());
        EXPECT_FALSE(r.w.Has(nDeadId));
    }
}

TEST(NationSuccession, WithoutAnAdultChildTheDrawPicksTheCriterion)
{
    enum Who
    {
        POPULAR,
        SERVED,
        ACHIEVER,
        FAMILY,
        LEADER
    };
    const Who expected[] = {SERVED, ACHIEVER, FAMILY, LEADER, POPULAR}; // draws 1 to 5
    for (int nDraw = 1; nDraw <= 5; ++nDraw)
    {
        Realm r;
        // Not an adult, so the draw is reached; his 4000 would also beat the 900 of the popular
        // candidate if children were let in among the candidates.
        r.Child(10, 4000);
        CPerson* who[5] = {};
        who[POPULAR] = r.Candidate(PERSON_JOB_NONE);
        who[POPULAR]->m_nPopularity = 900;
        who[SERVED] = r.Candidate(PERSON_JOB_NONE);
        who[SERVED]->m_JoinDate = CDate(r.w.Year() - 20, 0);
        who[ACHIEVER] = r.Candidate(PERSON_JOB_NONE);
        who[ACHIEVER]->m_nAchievement = 500;
        who[FAMILY] = r.Candidate(PERSON_JOB_ROYAL_FAMILY);
        who[LEADER] = r.Candidate(PERSON_JOB_NONE);
        who[LEADER]->SetLeadership(90);
        CPerson* officer = r.Candidate(PERSON_JOB_OFFICER); // has a post: no candidate
        officer->m_nPopularity = 5000;
        const size_t nPersons = r.w.c->GetPersons().GetCount();
        // The result is only checked for success, so the call itself has to prime the generator.
        // Nothing that draws a random number may come between it and Die.
        ASSERT_NE(rules::SeedForDraw(1, 5, nDraw), 0u);
        r.ruler->Die(7, -1, true);
        EXPECT_EQ(r.n->GetRuler(), who[expected[nDraw - 1]]) << "draw " << nDraw;
        // One person fewer means that the dead ruler is gone and that the successor was found, not
        // created.
        EXPECT_EQ(static_cast<size_t>(r.w.c->GetPersons().GetCount()), nPersons - 1); // nobody new
    }
}

TEST(NationSuccession, WithNobodyTheCapitalMakesANewRuler)
{
    testdata::NameListFolder names; // the new ruler is named from the lists
    Realm r;
    testdata::NameListFolder::NameCities(*r.w.c);
    r.Child(8, 100);
    // Holds a post, so he is passed over even though nobody else is available.
    CPerson* officer = r.Candidate(PERSON_JOB_OFFICER);
    r.ruler->Die(7, -1, true);
    CPerson* successor = r.n->GetRuler();
    ASSERT_NE(successor, nullptr);
    EXPECT_NE(successor, officer);
    EXPECT_EQ(successor->GetJob(), PERSON_JOB_RULER);
    EXPECT_EQ(successor->GetBaseCityId(), r.capital->GetId());
    EXPECT_TRUE(r.capital->GetResidentList().Contains(successor));
    EXPECT_EQ(r.w.c->GetHistories().GetCount(), 1);
}

TEST(NationSuccession, WithoutCapitalOrSuccessorThePostStaysVacant)
{
    Realm r;
    // 99 is no city of the realm, so there is no capital in which a new ruler could be made.
    r.n->m_nCapitalId = 99;
    r.ruler->Die(7, -1, true);
    EXPECT_EQ(r.n->GetRuler(), nullptr);
}

TEST(NationRuler, SetRulerOpensAReignRecordWithTheStartingFigures)
{
    Realm r;
    r.capital->m_nHappiness = 60;
    r.town->m_nHappiness = 60;
    r.capital->m_nCulturePoints = 5000;
    CPerson* heir = r.Child(30, 100);
    // Drops any records from the setup, so the single one counted below comes from this SetRuler
    // call.
    r.w.c->GetHistories().Clear(true);
    r.n->SetRuler(heir, true);
    EXPECT_EQ(r.n->GetRuler(), heir);
    EXPECT_EQ(heir->GetBaseCityId(), r.capital->GetId());
    ASSERT_EQ(r.w.c->GetHistories().GetCount(), 1);
    const CHistory* h = r.w.c->GetHistories().GetAt(0);
    EXPECT_EQ(h->m_nRulerId, heir->GetId());
    EXPECT_EQ(h->m_nNationId, 1);
    EXPECT_EQ(h->m_start, r.w.c->GetDate());
    // 20,000 in the capital plus 5,000 in the town.
    EXPECT_EQ(h->m_anCounters[HISTORY_POPULATION_START], 25000);
    EXPECT_EQ(h->m_anCounters[HISTORY_CULTURE_START], WLIB_Round(r.n->GetCultureScore() * 100.0));
    EXPECT_EQ(h->m_anCounters[HISTORY_HAPPINESS_START], WLIB_Round(r.n->GetHappinessScore() * 100.0));
    // The scores run from 0 to 1 and the record keeps them as rounded percentages, so happiness 60
    // is stored as 60.
    EXPECT_EQ(h->m_anCounters[HISTORY_HAPPINESS_START], 60);
    EXPECT_EQ(h->m_anCounters[HISTORY_CULTURE_START], 20); // 5000 points over 25,000 persons
    EXPECT_EQ(r.n->GetRulerReignRecord(), h);
}

TEST(NationRuler, SetRulerWithNobodyLeavesThePostVacantAndOpensNothing)
{
    Realm r;
    // Emptied first, so the 0 below shows that this call opens no record.
    r.w.c->GetHistories().Clear(true);
    r.n->SetRuler(nullptr, false);
    EXPECT_EQ(r.n->GetRuler(), nullptr);
    EXPECT_EQ(r.w.c->GetHistories().GetCount(), 0);
}
