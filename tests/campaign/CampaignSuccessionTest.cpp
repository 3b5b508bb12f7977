// The succession after the player's ruler: who may succeed him, the family a successor brings, and the
// installation on a small campaign that must pass the runner's checks afterwards.
#include "support/CampaignRulesFixture.h"
#include "support/InSampleTree.h"
#include "support/SampleDataCache.h"

#include "base/PathResolver.h"
#include "people/PersonNameLists.h"

#include "campaign/CampaignRunner.h"
#include "campaign/CampaignSuccession.h"
#include "people/HistoryList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using rules::SeedForDraw;
using rules::World;

namespace
{
struct SDecideCase
{
    int age;
    int draw; // the marriage draw 0..100
    bool married;
};

class DecideFamily : public testing::TestWithParam<SDecideCase>
{
};

// The marriage draw against 5 x (age - 15): 15 marries only on 0, 17 up to 10, 40 always. Children come
// only to the married of 18 or more.
TEST_P(DecideFamily, MarriesOnTheDrawAndHasChildrenOnlyFrom18)
{
    const SDecideCase& c = GetParam();
    World w;
    CNation* n = w.AddNation(1);
    CCastle* capital = w.AddCity(1, n, true);
    CPerson* p = w.AddPerson(capital, 1, c.age);
    ASSERT_NE(SeedForDraw(0, 100, c.draw), 0u);
    const int before = WLIB_GetRandomCount();
    bool married = !c.married;
    int children = -1;
    CAMPAIGN_DecideSuccessorFamily(*p, married, children);
    EXPECT_EQ(married, c.married);
    if (c.age < 18 || !c.married)
    {
        EXPECT_EQ(children, 0);
        EXPECT_EQ(WLIB_GetRandomCount() - before, 1) << "only the marriage draw";
    }
    else
    {
        EXPECT_GE(children, 0);
        EXPECT_LE(children, 5);
        EXPECT_GT(WLIB_GetRandomCount() - before, 1) << "the children's Gaussian draw follows";
    }
}

INSTANTIATE_TEST_SUITE_P(Ages, DecideFamily,
                         testing::Values(SDecideCase{15, 0, true}, SDecideCase{15, 1, false},
                                         SDecideCase{17, 10, true}, SDecideCase{17, 11, false},
                                         SDecideCase{40, 100, true}, SDecideCase{40, 0, true},
                                         SDecideCase{30, 75, true}, SDecideCase{30, 76, false}));

// A dead ruler of the player's nation with the given living children (age, nation id, popularity).
struct Dynasty
{
    World w;
    CNation* player = nullptr;
    CNation* other = nullptr;
    CCastle* capital = nullptr;
    CCastle* town = nullptr;
    CPerson* ruler = nullptr;
    CPerson* spouse = nullptr;

    Dynasty()
    {
        player = w.AddNation(1);
        other = w.AddNation(2);
        capital = w.AddCity(1, player, true);
        town = w.AddCity(2, player, false);
        w.AddCity(3, other, true);
        w.c->SetPlayerNationId(1);
        ruler = w.AddRuler(player, capital, 60);
        spouse = w.AddPerson(capital, PERSON_JOB_DEPENDANT, 55, false);
        World::Marry(ruler, spouse);
    }

    CPerson* AddChild(int age, CCastle* city, int popularity)
    {
        CPerson* child = w.AddPerson(city, age < 15 ? PERSON_JOB_DEPENDANT : 1, age);
        child->m_nFatherId = ruler->GetId();
        child->m_nMotherId = spouse->GetId();
        child->m_nPopularity = popularity;
        return child;
    }
};

TEST(SuccessorCandidates, SixAdultChildrenOfferTheFiveMostPopular)
{
    Dynasty d;
    std::vector<CPerson*> children;
    const int popularity[6] = {300, 50, 900, 700, 120, 400};
    for (int i = 0; i < 6; ++i)
        children.push_back(d.AddChild(20 + i, d.capital, popularity[i]));
    CPersonList candidates;
    EXPECT_TRUE(CAMPAIGN_GatherSuccessorCandidates(*d.w.c, d.ruler, candidates));
    ASSERT_EQ(candidates.GetCount(), 5);
    EXPECT_FALSE(candidates.Contains(children[1])) << "the least popular is left out";
    // Lowest first.
    EXPECT_EQ(candidates.GetAt(1), children[4]);
    EXPECT_EQ(candidates.GetAt(5), children[2]);
    candidates.Clear(false);
}

TEST(SuccessorCandidates, AChildAbroadOrUnder15IsNoCandidateButStillALivingChild)
{
    struct
    {
        int age;
        bool abroad;
    } const cases[] = {{25, true}, {14, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.age);
        Dynasty d;
        d.AddChild(c.age, c.abroad ? d.w.c->GetCastles().FindById(3) : d.capital, 100);
        if (c.abroad)
            d.w.c->GetPersons().GetAt(d.w.c->GetPersons().GetCount())->SetNationId(2);
        CPersonList candidates;
        EXPECT_TRUE(CAMPAIGN_GatherSuccessorCandidates(*d.w.c, d.ruler, candidates)) << "a living child";
        EXPECT_EQ(candidates.GetCount(), 0);
    }
    Dynasty childless;
    CPersonList candidates;
    EXPECT_FALSE(CAMPAIGN_GatherSuccessorCandidates(*childless.w.c, childless.ruler, candidates));
    EXPECT_FALSE(CAMPAIGN_GatherSuccessorCandidates(*childless.w.c, nullptr, candidates));
}

// The shared sample tree as the working folder, read only: new persons take their names from its
// name lists.
class Succession : public testdata::InSampleTree
{
};

// The whole succession on the small campaign: the dead ruler leaves the campaign, the child of the
// other city rules from the capital with a spouse and the drawn children, and the runner's checks
// find nothing wrong.
TEST_F(Succession, TheChildRulesWithHisFamilyAndTheCampaignPassesTheChecks)
{
    Dynasty d;
    CPerson* heir = d.AddChild(34, d.town, 500);
    const int32_t deadId = d.ruler->GetId();
    d.ruler->Die(7, -1, true);
    ASSERT_EQ(d.w.c->GetPlayerDeadRulerId(), deadId) << "the player's dead ruler is kept";

    EXPECT_TRUE(CAMPAIGN_RemovePlayerDeadRuler(*d.w.c));
    EXPECT_EQ(d.w.c->GetPlayerDeadRulerId(), -1);
    EXPECT_FALSE(d.w.Has(deadId));
    EXPECT_EQ(heir->m_nFatherId, deadId) << "ids that name him stay";
    EXPECT_FALSE(CAMPAIGN_RemovePlayerDeadRuler(*d.w.c));

    WLIB_SeedRandom(0, 11);
    const int persons = d.w.c->GetPersons().GetCount();
    ASSERT_TRUE(CAMPAIGN_InstallSuccessor(*d.w.c, heir));
    CAMPAIGN_CreateSuccessorFamily(heir, true, 2, d.w.c.get());

    EXPECT_EQ(d.player->GetRuler(), heir);
    EXPECT_EQ(heir->GetJob(), CAMPAIGN_SUCCESSOR_JOB);
    EXPECT_EQ(heir->GetBaseCity(), d.capital);
    EXPECT_EQ(heir->m_nStatus, 0);
    ASSERT_EQ(d.w.c->GetPersons().GetCount(), persons + 3) << "a spouse and two children";
    CPerson* wife = d.w.c->GetPersons().FindById(heir->m_nSpouseId);
    ASSERT_NE(wife, nullptr);
    EXPECT_EQ(wife->m_nSpouseId, heir->GetId());
    EXPECT_EQ(wife->GetJob(), PERSON_JOB_DEPENDANT);
    EXPECT_FALSE(wife->IsMale());
    EXPECT_EQ(wife->GetNationId(), 1);
    EXPECT_GE(wife->GetAge(), 18);
    EXPECT_LE(wife->GetAge(), 40);
    EXPECT_EQ(wife->m_MarriageDate, d.w.c->GetDate());
    EXPECT_EQ(wife->GetBaseCityId(), heir->GetBaseCityId()) << "sent to her husband's city";
    int kids = 0;
    for (CPerson* p : d.w.c->GetPersons())
        if (p->m_nFatherId == heir->GetId())
        {
            ++kids;
            EXPECT_EQ(p->m_nMotherId, wife->GetId());
            EXPECT_LE(p->GetAge(), std::min(heir->GetAge(), wife->GetAge()) - 15);
            EXPECT_TRUE(d.capital->GetResidentList().Contains(p));
        }
    EXPECT_EQ(kids, 2);
    // His reign is open.
    CHistory* reign = d.w.c->GetHistories().FindLatestByNation(1);
    ASSERT_NE(reign, nullptr);
    EXPECT_EQ(reign->m_nRulerId, heir->GetId());

    std::string error;
    EXPECT_TRUE(CCampaignRunner::CheckPersons(*d.w.c, error)) << error;
    EXPECT_TRUE(CCampaignRunner::CheckMembers(*d.w.c, error)) << error;
}

// An unmarried successor brings no family and draws nothing.
TEST_F(Succession, NoMarriageNoFamilyNoDraw)
{
    Dynasty d;
    CPerson* heir = d.AddChild(20, d.capital, 10);
    const int persons = d.w.c->GetPersons().GetCount();
    const int before = WLIB_GetRandomCount();
    CAMPAIGN_CreateSuccessorFamily(heir, false, 3, d.w.c.get());
    EXPECT_EQ(d.w.c->GetPersons().GetCount(), persons);
    EXPECT_EQ(WLIB_GetRandomCount(), before);
}
} // namespace

namespace
{
// A ruler who retired stays alive: he leaves the throne for a general's post in the capital.
TEST_F(Succession, ARetiredRulerBecomesAGeneralOfTheCapital)
{
    Dynasty d;
    CPerson* heir = d.AddChild(25, d.capital, 300);
    ASSERT_TRUE(CAMPAIGN_InstallSuccessor(*d.w.c, heir));
    EXPECT_EQ(d.player->GetRuler(), heir);
    EXPECT_TRUE(d.ruler->IsAlive());
    EXPECT_NE(d.ruler->GetJob(), PERSON_JOB_RULER);
    EXPECT_TRUE(d.capital->GetGeneralList().Contains(d.ruler));
    std::string error;
    EXPECT_TRUE(CCampaignRunner::CheckMembers(*d.w.c, error)) << error;
    EXPECT_FALSE(CAMPAIGN_InstallSuccessor(*d.w.c, nullptr));
}
} // namespace
