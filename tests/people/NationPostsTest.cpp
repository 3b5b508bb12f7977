// Government posts: setters, appointments with objections and exchanges, their happiness costs,
// executions and dismissals, and the palace's person queries.
#include "support/CampaignRulesFixture.h"
#include "people/HistoryList.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using rules::World;

namespace
{

// A nation with a capital and two towns, a ruler with a reign record, a prime minister, three
// ministers and a bodyguard, all loyal (honour 95) and based in the capital. Every city's happiness
// is 50.
struct Court
{
    World w;
    CNation* n = nullptr;
    CCastle* capital = nullptr;
    CCastle* town1 = nullptr;
    CCastle* town2 = nullptr;
    // These pointers name persons, not posts: after an exchange mil is still the same man, even
    // though he then holds the economy ministry. Tests therefore ask the nation who holds a post
    // and use these pointers for comparison.
    CPerson* ruler = nullptr;
    CPerson* pm = nullptr;
    CPerson* guard = nullptr;
    CPerson* eco = nullptr;
    CPerson* mil = nullptr;
    CPerson* cul = nullptr;

    // Posts are filled from the top down, the ruler first and then the prime minister, because a
    // setter records the holder's superior. A minister set while the prime minister's post is
    // vacant gets -1 instead of an id.
    Court()
    {
        n = w.AddNation(1);
        capital = w.AddCity(1, n, true);
        town1 = w.AddCity(2, n, false);
        town2 = w.AddCity(3, n, false);
        capital->GetResources().m_nPopulation = 50000;
        town1->GetResources().m_nPopulation = 10000;
        town2->GetResources().m_nPopulation = 10000;
        for (CCastle* c : {capital, town1, town2})
            c->m_nHappiness = 50;
        ruler = Loyal(w.AddPerson(capital, PERSON_JOB_RULER, 50));
        n->SetRuler(ruler, true);
        pm = Post(PERSON_JOB_PRIME_MINISTER);
        n->SetPrimeMinister(pm);
        guard = Post(PERSON_JOB_BODYGUARD);
        n->SetBodyguard(guard);
        eco = Post(PERSON_JOB_ECONOMY_MINISTER);
        n->SetEconomyMinister(eco);
        mil = Post(PERSON_JOB_MILITARY_MINISTER);
        n->SetMilitaryMinister(mil);
        cul = Post(PERSON_JOB_CULTURE_MINISTER);
        n->SetCultureMinister(cul);
    }
    // Returns the person it was given, so a call can wrap AddPerson or GetPostHolder and the
    // result can be stored or changed further in the same expression.
    static CPerson* Loyal(CPerson* p)
    {
        p->m_nHonour = 95;
        p->m_nLoyalty = 80;
        p->m_nResolve = 50;
        return p;
    }
    // Disloyal and without resolve: objects to any change he dislikes.
    static CPerson* Disloyal(CPerson* p)
    {
        p->m_nHonour = 0;
        p->m_nLoyalty = 0;
        p->m_nResolve = 5;
        return p;
    }
    // Creates the person with the job but does not enter him in the nation's post. The matching
    // setter must follow, as in the constructor.
    CPerson* Post(int32_t nJob) { return Loyal(w.AddPerson(capital, nJob, 40)); }
    // Two disloyal, unpopular governors in the towns: the capital's officials of popularity 100 are
    // then disloyal themselves.
    void AddFollowingGovernors()
    {
        // This prepares only the governors' side. A test must still make the official himself
        // disloyal and raise his popularity to 100 before he refuses to give way.
        for (CCastle* c : {town1, town2})
        {
            CPerson* g = Disloyal(w.AddPerson(c, PERSON_JOB_GOVERNOR, 40));
            g->m_nPopularity = 0;
            c->SetGovernor(g);
        }
    }
    // Requires the same value in all three cities, because appointment costs are charged across
    // the whole nation and not just in the capital. Every city starts at 50, so a cost of 3 reads
    // as 47 everywhere.
    bool HappinessIs(int32_t v) const
    {
        return capital->m_nHappiness == v && town1->m_nHappiness == v && town2->m_nHappiness == v;
    }
};

} // namespace

TEST(NationPosts, SettersGiveJobAndSuperior)
{
    Court k;
    EXPECT_EQ(k.pm->m_nSuperiorId, k.ruler->GetId());
    EXPECT_EQ(k.guard->m_nSuperiorId, k.pm->GetId());
    EXPECT_EQ(k.eco->m_nSuperiorId, k.pm->GetId());
    EXPECT_EQ(k.n->GetBodyguard(), k.guard);
    k.n->SetPrimeMinister(nullptr);
    // Moves a man who already serves as bodyguard, so the setter has to replace both his job and
    // his superior.
    k.n->SetCultureMinisterById(k.guard->GetId());
    EXPECT_EQ(k.n->GetCultureMinister(), k.guard);
    EXPECT_EQ(k.guard->GetJob(), PERSON_JOB_CULTURE_MINISTER);
    EXPECT_EQ(k.guard->m_nSuperiorId, -1); // the prime minister's post is vacant
    // No person in this world has this id, and the post must then read as vacant and not keep a
    // stale holder.
    k.n->SetBodyguardById(12345);
    EXPECT_EQ(k.n->GetBodyguard(), nullptr);
}

TEST(NationPosts, AppointingTheHolderAgainChangesNothing)
{
    Court k;
    // The arguments are the candidate, the job he comes from, the job meant for the displaced
    // holder and the capital. AppointMinister takes the post to fill as an extra argument after
    // the candidate's job.
    EXPECT_EQ(k.n->AppointPrimeMinister(k.pm, PERSON_JOB_PRIME_MINISTER, PERSON_JOB_NONE, k.capital),
              NATION_APPOINT_UNCHANGED);
    EXPECT_TRUE(k.HappinessIs(50));
}

TEST(NationPosts, AVacantMinistersPostFilledFromATownCostsThree)
{
    Court k;
    // The post is emptied first so that nobody is displaced and the result shows the price of one
    // plain appointment: 50 - 3 = 47.
    k.n->SetEconomyMinister(nullptr);
    CPerson* officer = Court::Loyal(k.w.AddPerson(k.town1, PERSON_JOB_OFFICER, 30));
    EXPECT_EQ(k.n->AppointMinister(officer, PERSON_JOB_OFFICER, PERSON_JOB_ECONOMY_MINISTER, PERSON_JOB_NONE,
                                   k.capital),
              NATION_APPOINT_DONE);
    EXPECT_TRUE(k.HappinessIs(47));
    EXPECT_EQ(k.n->GetEconomyMinister(), officer);
    EXPECT_EQ(officer->GetJob(), PERSON_JOB_ECONOMY_MINISTER);
    EXPECT_EQ(officer->m_nSuperiorId, k.pm->GetId());
    // The new minister moves to the capital along with his post. He must leave both the resident
    // and the general list of his old town, or he would be counted in two cities.
    EXPECT_EQ(officer->GetBaseCityId(), k.capital->GetId());
    EXPECT_TRUE(k.capital->GetResidentList().Contains(officer));
    EXPECT_FALSE(k.town1->GetResidentList().Contains(officer));
    EXPECT_FALSE(k.town1->GetGeneralList().Contains(officer));
}

TEST(NationPosts, ADisplacedHolderWithoutANewPostIsLeftJobless)
{
    Court k;
    CPerson* officer = Court::Loyal(k.w.AddPerson(k.capital, PERSON_JOB_OFFICER, 30));
    // PERSON_JOB_NONE as the third argument means that no job is offered to the displaced guard,
    // so he stays alive but jobless. The change costs 5 in each city, 50 - 5 = 45, against 3 for a
    // minister.
    EXPECT_EQ(k.n->AppointBodyguard(officer, PERSON_JOB_OFFICER, PERSON_JOB_NONE, k.capital), NATION_APPOINT_DONE);
    EXPECT_TRUE(k.HappinessIs(45));
    EXPECT_EQ(k.n->GetBodyguard(), officer);
    EXPECT_EQ(k.guard->GetJob(), PERSON_JOB_NONE);
}

TEST(NationPosts, TheCandidatesObjectionCostsByPost)
{
    struct Case
    {
        int32_t nPost, nCandidateJob, nCode, nHappiness;
    };
    // The candidate's current job makes the post a demotion for him.
    const Case cases[] = {
        {PERSON_JOB_PRIME_MINISTER, PERSON_JOB_RULER, NATION_APPOINT_PM_CANDIDATE_OBJECTS, 35},
        {PERSON_JOB_BODYGUARD, PERSON_JOB_PRIME_MINISTER, NATION_APPOINT_BODYGUARD_CANDIDATE_OBJECTS, 45},
        {PERSON_JOB_MILITARY_MINISTER, PERSON_JOB_PRIME_MINISTER, NATION_APPOINT_MINISTER_CANDIDATE_OBJECTS, 40},
    };
    // The candidate really is a governor. Only the job passed to the call ranks him above the
    // post, which is why he must still be a governor afterwards. The objections cost 15 for the
    // prime minister's post, 5 for the bodyguard's and 10 for a minister's.
    for (const Case& c : cases)
    {
        Court k;
        CPerson* cand = Court::Disloyal(k.w.AddPerson(k.town1, PERSON_JOB_GOVERNOR, 35));
        k.town1->SetGovernor(cand);
        // The holder is looked up before the attempt, so that the checks below compare the same
        // man and would notice if he had been displaced.
        CPerson* holder = k.n->GetPostHolder(c.nPost == PERSON_JOB_PRIME_MINISTER ? CNation::POST_PRIME_MINISTER
                                             : c.nPost == PERSON_JOB_BODYGUARD    ? CNation::POST_BODYGUARD
                                                                                  : CNation::POST_MILITARY_MINISTER);
        int32_t nResult = 0;
        if (c.nPost == PERSON_JOB_PRIME_MINISTER)
            nResult = k.n->AppointPrimeMinister(cand, c.nCandidateJob, PERSON_JOB_NONE, k.capital);
        else if (c.nPost == PERSON_JOB_BODYGUARD)
            nResult = k.n->AppointBodyguard(cand, c.nCandidateJob, PERSON_JOB_NONE, k.capital);
        else
            nResult = k.n->AppointMinister(cand, c.nCandidateJob, c.nPost, PERSON_JOB_NONE, k.capital);
        EXPECT_EQ(nResult, c.nCode) << c.nPost;
        EXPECT_TRUE(k.HappinessIs(c.nHappiness)) << c.nPost;
        EXPECT_EQ(cand->GetJob(), PERSON_JOB_GOVERNOR);
        EXPECT_EQ(holder->GetJob(), c.nPost);
        // POST_COUNT is the answer for someone without a post. This check only shows that he still
        // has one; the job check before it tells which.
        EXPECT_NE(k.n->FindPostOf(holder), CNation::POST_COUNT);
    }
}

TEST(NationPosts, TheHoldersObjectionCostsByPost)
{
    struct Case
    {
        CNation::EPost post;
        int32_t nCode, nHappiness;
    };
    const Case cases[] = {
        {CNation::POST_PRIME_MINISTER, NATION_APPOINT_PM_HOLDER_OBJECTS, 35},
        {CNation::POST_BODYGUARD, NATION_APPOINT_BODYGUARD_HOLDER_OBJECTS, 45},
        {CNation::POST_CULTURE_MINISTER, NATION_APPOINT_MINISTER_HOLDER_OBJECTS, 40},
    };
    for (const Case& c : cases)
    {
        Court k;
        // The governors are needed for the holder to object at all. The candidate is loyal and
        // rises from officer, so he has no objection of his own and the code returned must be the
        // holder's.
        k.AddFollowingGovernors();
        CPerson* holder = Court::Disloyal(k.n->GetPostHolder(c.post));
        holder->m_nPopularity = 100;
        CPerson* cand = Court::Loyal(k.w.AddPerson(k.capital, PERSON_JOB_OFFICER, 30));
        int32_t nResult = 0;
        if (c.post == CNation::POST_PRIME_MINISTER)
            nResult = k.n->AppointPrimeMinister(cand, PERSON_JOB_OFFICER, PERSON_JOB_NONE, k.capital);
        else if (c.post == CNation::POST_BODYGUARD)
            nResult = k.n->AppointBodyguard(cand, PERSON_JOB_OFFICER, PERSON_JOB_NONE, k.capital);
        else
            nResult = k.n->AppointMinister(cand, PERSON_JOB_OFFICER, PERSON_JOB_CULTURE_MINISTER, PERSON_JOB_NONE,
                                           k.capital);
        EXPECT_EQ(nResult, c.nCode) << c.post;
        EXPECT_TRUE(k.HappinessIs(c.nHappiness)) << c.post;
        // A refusal must leave both men as they were: the holder keeps his post and the candidate
        // his old job, while the happiness is still lost.
        EXPECT_EQ(k.n->GetPostHolder(c.post), holder);
        EXPECT_EQ(cand->GetJob(), PERSON_JOB_OFFICER);
    }
}

TEST(NationPosts, TwoMinistersExchangePosts)
{
    Court k;
    // The job offered to the displaced economy minister is the candidate's own old one, which
    // turns the appointment into an exchange. Both posts must end up filled, with each man's job
    // matching his new post.
    EXPECT_EQ(k.n->AppointMinister(k.mil, PERSON_JOB_MILITARY_MINISTER, PERSON_JOB_ECONOMY_MINISTER,
                                   PERSON_JOB_MILITARY_MINISTER, k.capital),
              NATION_APPOINT_DONE);
    EXPECT_EQ(k.n->GetEconomyMinister(), k.mil);
    EXPECT_EQ(k.n->GetMilitaryMinister(), k.eco);
    EXPECT_EQ(k.mil->GetJob(), PERSON_JOB_ECONOMY_MINISTER);
    EXPECT_EQ(k.eco->GetJob(), PERSON_JOB_MILITARY_MINISTER);
    EXPECT_TRUE(k.HappinessIs(41)); // three appointments of 3 each: the exchange and its two steps
}

TEST(NationPosts, AHolderWhoseNewPostFallsThroughIsPutBack)
{
    Court k;
    k.AddFollowingGovernors();
    Court::Disloyal(k.pm)->m_nPopularity = 100; // will not step down to the economy post
    CPerson* cand = Court::Loyal(k.w.AddPerson(k.capital, PERSON_JOB_OFFICER, 30));
    // Giving the economy minister the prime minister's post starts a second appointment inside the
    // first. When the prime minister refuses, the outer call returns that inner code and undoes
    // its own step. Happiness is 50 - 15 = 35; charging the minister's appointment as well would
    // give 32.
    EXPECT_EQ(k.n->AppointMinister(cand, PERSON_JOB_OFFICER, PERSON_JOB_ECONOMY_MINISTER, PERSON_JOB_PRIME_MINISTER,
                                   k.capital),
              NATION_APPOINT_PM_HOLDER_OBJECTS);
    EXPECT_EQ(k.n->GetEconomyMinister(), k.eco);
    EXPECT_EQ(k.eco->GetJob(), PERSON_JOB_ECONOMY_MINISTER);
    EXPECT_EQ(k.n->GetPrimeMinister(), k.pm);
    EXPECT_EQ(cand->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_TRUE(k.HappinessIs(35)); // only the nested prime minister's objection is charged
}

TEST(NationPosts, ANationWithoutCapitalAppointsNobody)
{
    Court k;
    // The cities have the ids 1 to 3, so 99 matches none and the nation has no capital, although
    // its posts are still filled. The appointment must then stop before it charges any happiness,
    // and the member list stays empty.
    k.n->m_nCapitalId = 99;
    CPerson* officer = Court::Loyal(k.w.AddPerson(k.town1, PERSON_JOB_OFFICER, 30));
    EXPECT_EQ(k.n->AppointPrimeMinister(officer, PERSON_JOB_OFFICER, PERSON_JOB_NONE, nullptr),
              NATION_APPOINT_UNCHANGED);
    EXPECT_EQ(k.n->GetPrimeMinister(), k.pm);
    EXPECT_TRUE(k.HappinessIs(50));
    CPersonList members;
    k.n->GetGovernmentMembers(true, members);
    EXPECT_EQ(members.GetCount(), 0);
}

namespace
{

// Records every satisfaction change the city rules of the campaign pass on.
struct SatisfactionLog
{
    std::map<int32_t, std::vector<int32_t>> changes; // person id -> amounts
    // Declared after the map, so it is destroyed before it, while the map still exists.
    rt::ScopedWorld world;
    explicit SatisfactionLog(CCampaignData& campaign) : world(campaign)
    {
        // The rule keeps a pointer to this log, so the log must not be copied or moved while the
        // rule is installed.
        world.SatisfactionRule(
            [this](CPerson& p, int32_t nAmount, int32_t nCause) {
                EXPECT_EQ(nCause, 4);
                changes[p.GetId()].push_back(nAmount);
            });
    }
};

} // namespace

TEST(NationPosts, ExecutionUnsettlesEveryResidentByThePopularity)
{
    struct Case
    {
        int32_t nPopularity, nChange;
    };
    // The pairs fit a loss of 5 for each full 500 of popularity: 1249 holds two, which gives -10,
    // and 100 holds none. A change of zero must not be passed on at all, hence the check for an
    // empty log.
    for (const Case& c : {Case{2500, -25}, Case{100, 0}, Case{5000, -50}, Case{1249, -10}})
    {
        Court k;
        SatisfactionLog log(*k.w.c);
        // Lives in a town, away from the executed minister, to show that the unrest goes beyond
        // the capital.
        CPerson* witness = k.w.AddPerson(k.town2, PERSON_JOB_OFFICER, 30);
        k.cul->m_nPopularity = c.nPopularity;
        // Copied beforehand because the person no longer exists in the world after the call and
        // his pointer must not be read.
        const int32_t id = k.cul->GetId();
        EXPECT_EQ(k.n->ExecutePerson(k.cul), 0);
        EXPECT_FALSE(k.w.Has(id));
        EXPECT_EQ(k.n->GetCultureMinister(), nullptr);
        EXPECT_EQ(k.n->GetRulerReignRecord()->m_anCounters[HISTORY_EXECUTIONS], 1);
        if (c.nChange == 0)
            EXPECT_TRUE(log.changes.empty()) << c.nPopularity;
        else
        {
            // Comparing with a list of one amount also proves that each person is charged once. If
            // nothing was recorded, the lookup yields an empty list and the check fails.
            EXPECT_EQ(log.changes[witness->GetId()], std::vector<int32_t>{c.nChange}) << c.nPopularity;
            EXPECT_EQ(log.changes[k.ruler->GetId()], std::vector<int32_t>{c.nChange}) << c.nPopularity;
        }
    }
}

TEST(NationPosts, TheRulingFamilyIsRemovedFromOfficeInsteadOfExecuted)
{
    for (int32_t nPhilosophy : {0, 8})
    {
        Court k;
        CPerson* cousin = k.w.AddPerson(k.capital, PERSON_JOB_ROYAL_FAMILY, 30);
        cousin->m_nPhilosophyFlag = nPhilosophy;
        const int32_t id = cousin->GetId();
        // The answer 1 sets this outcome apart from a real execution, which gives 0 and raises the
        // ruler's execution counter. The philosophy flag decides whether the cousin vanishes from
        // the world or stays in it jobless.
        EXPECT_EQ(k.n->ExecutePerson(cousin), 1);
        if (nPhilosophy == 0)
            EXPECT_FALSE(k.w.Has(id));
        else
        {
            // Must end the test on failure, since the next check reads the cousin through his
            // pointer.
            ASSERT_TRUE(k.w.Has(id));
            EXPECT_EQ(cousin->GetJob(), PERSON_JOB_NONE);
        }
        EXPECT_EQ(k.n->GetRulerReignRecord()->m_anCounters[HISTORY_EXECUTIONS], 0);
    }
}

TEST(NationPosts, NobodyNotEligibleIsExecutedOrDismissed)
{
    Court k;
    CPerson* idle = k.w.AddPerson(k.capital, PERSON_JOB_NONE, 30);
    CPerson* child = k.w.AddPerson(k.capital, PERSON_JOB_OFFICER, 10);
    CPerson* ruler = k.ruler;
    // Each of these fails for a different reason: no job, too young at 10 despite his officer's
    // job, being the ruler, and no person at all. The answer is -1, and the ruler stays in place.
    EXPECT_EQ(k.n->ExecutePerson(idle), -1);
    EXPECT_EQ(k.n->ExecutePerson(child), -1);
    EXPECT_EQ(k.n->ExecutePerson(ruler), -1);
    EXPECT_EQ(k.n->ExecutePerson(nullptr), -1);
    EXPECT_EQ(k.n->FirePerson(idle), -1);
    EXPECT_EQ(k.n->GetRuler(), ruler);
}

TEST(NationPosts, DismissalLeavesTheMinisterJoblessOrRemovesHim)
{
    Court k;
    k.eco->m_nPhilosophyFlag = 64;
    // FirePerson can change the pointer it is given, so the tests pass a local copy and leave the
    // one in the court untouched.
    CPerson* p = k.eco;
    EXPECT_EQ(k.n->FirePerson(p), 0);
    EXPECT_EQ(p, k.eco);
    EXPECT_EQ(k.eco->GetJob(), PERSON_JOB_NONE);
    EXPECT_EQ(k.n->GetEconomyMinister(), nullptr);

    k.mil->m_nPhilosophyFlag = 0;
    const int32_t id = k.mil->GetId();
    p = k.mil;
    // The result is 0 here too, although this minister is removed from the world. A caller can
    // tell the two outcomes apart only by the pointer, which is set to null when the person is
    // gone.
    EXPECT_EQ(k.n->FirePerson(p), 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(k.w.Has(id));
    EXPECT_EQ(k.n->GetMilitaryMinister(), nullptr);
}

TEST(NationPosts, ADisloyalMinisterRebelsInsteadOfLeaving)
{
    Court k;
    k.AddFollowingGovernors();
    // Together with the governors above, this makes the minister rebel. The call then answers 1
    // and he keeps his post, so a caller must not take the post as vacant without checking the
    // result.
    Court::Disloyal(k.cul)->m_nPopularity = 100;
    CPerson* p = k.cul;
    EXPECT_EQ(k.n->FirePerson(p), 1);
    EXPECT_EQ(k.n->GetCultureMinister(), k.cul);
}

TEST(NationPosts, GovernmentMembersInOrder)
{
    Court k;
    CPersonList members;
    k.n->GetGovernmentMembers(true, members);
    ASSERT_EQ(members.GetCount(), 6);
    const CPerson* expected[] = {k.ruler, k.pm, k.guard, k.eco, k.mil, k.cul};
    // The list counts from 1, so the expected entry i is found at position i + 1.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(members.GetAt(i + 1), expected[i]) << i;
    for (const CPerson* p : expected)
        EXPECT_TRUE(k.n->IsGovernmentMember(p->GetId()));
    k.n->SetBodyguard(nullptr);
    EXPECT_FALSE(k.n->IsGovernmentMember(k.guard->GetId()));
    // Asked while the bodyguard's post is empty, so that a vacant post is not mistaken for a
    // member with the id -1.
    EXPECT_FALSE(k.n->IsGovernmentMember(-1));
}

TEST(NationPosts, PersonsOfTheNation)
{
    Court k;
    CPerson* idle = k.w.AddPerson(k.town1, PERSON_JOB_NONE, 30);
    CPerson* cousin = k.w.AddPerson(k.town1, PERSON_JOB_ROYAL_FAMILY, 30);
    CPerson* kid = k.w.AddPerson(k.town1, PERSON_JOB_NONE, 10);
    CPerson* away = k.w.AddPerson(k.town1, PERSON_JOB_NONE, 30);
    away->m_nStatus = 2;
    CPersonList jobless;
    // Two of the four newcomers qualify. The cousin counts as jobless although his job is royal
    // family, while the boy of 10 and the man with status 2 are left out.
    k.n->GetPersons(jobless, true, false);
    ASSERT_EQ(jobless.GetCount(), 2);
    EXPECT_EQ(jobless.GetAt(1), idle);
    EXPECT_EQ(jobless.GetAt(2), cousin);
    CPersonList all;
    k.n->GetPersons(all, false, true);
    // With the flags reversed nobody is filtered out: the six of the court plus the four added
    // here make 10.
    EXPECT_EQ(all.GetCount(), 10);
    EXPECT_TRUE(all.Contains(kid));
    EXPECT_TRUE(all.Contains(away));
}
