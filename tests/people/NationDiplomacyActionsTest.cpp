// The diplomatic acts between two nations (peace with and without a price, war, signing and breaking the
// treaties) and the nation's questions behind them (its price for peace, its decision about a negotiator
// of the player's court), on a small built world; then every act once on a generated campaign whose
// kept look-ups are in check mode.
#include "support/CampaignCheckMode.h"
#include "support/CampaignRulesFixture.h"

#include "base/RandomStreams.h"
#include "campaign/CastleResource.h"
#include "people/NationDiplomacyActions.h"
#include "people/NationMilitaryPlan.h"
#include "people/PersonMemory.h"

#include <gtest/gtest.h>

#include <climits>

using rules::SeedForDraw;
using rules::World;

namespace
{

// Two nations (ids 1 and 2), each with a capital (city id = nation id), a ruler and a prime minister
// of plain character, both rulers with open reign records.
struct DiploActsWorld
{
    World w;
    CNation* n[3] = {};
    CCastle* capital[3] = {};

    DiploActsWorld()
    {
        for (int32_t id = 1; id <= 2; ++id)
        {
            n[id] = w.AddNation(id);
            capital[id] = w.AddCity(id, n[id], true);
            CPerson* r = w.AddPerson(capital[id], PERSON_JOB_RULER, 40);
            Plain(r);
            n[id]->SetRuler(r, true);
            CPerson* pm = w.AddPerson(capital[id], PERSON_JOB_OFFICER, 35);
            Plain(pm);
            n[id]->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
            pm->SetJob(PERSON_JOB_PRIME_MINISTER);
        }
        for (CNation* p : w.c->GetNations())
            p->GetMilitaryPlan().SetCampaignLinks(&w.c->GetPersons(), &w.c->GetNations(), nullptr, &w.c->GetCastles());
    }
    static void Plain(CPerson* p)
    {
        p->m_nAmbition = p->m_nTemperament = p->m_nSusceptibility = p->m_nHonour = p->m_nResolve = 50;
        p->m_nPoliticalSkill = 0;
        p->m_nPopularity = 100;
    }
    void Strength(int id, int32_t strength)
    {
        n[id]->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_COMBINED, CNationMilitaryPlan::COL_SELF, strength);
    }
    void War()
    {
        n[1]->GetWars().Insert(2);
        n[2]->GetWars().Insert(1);
    }
    int32_t& Gold(int id) { return capital[id]->GetResources().m_nTreasury; }
};

} // namespace

TEST(NationDiplomacyActions, ThePeacePriceIsHalfTheCapitalsGoldByStrengthShareAndAtLeast3000)
{
    const struct
    {
        int32_t gold, own, other;
        bool capital;
        int32_t price;
    } cases[] = {
        {100000, 300, 100, true, 37500}, // floor (100000 x 0.5 x 300 / 400)
        {100001, 100, 200, true, 16666}, // floor (16666.83)
        {1000, 300, 100, true, 3000},    // below the least price
        {-50000, 300, 100, true, 3000},  // a treasury in debt
        {100000, 0, 0, true, 3000},      // no strength on either side: no division
        {100000, 300, 100, false, 3000}, // no capital
        {INT32_MAX, 100, 0, true, INT32_MAX / 2},
    };
    for (const auto& c : cases)
    {
        DiploActsWorld d;
        d.Gold(1) = c.gold;
        d.Strength(1, c.own);
        d.Strength(2, c.other);
        if (!c.capital)
            d.n[1]->m_nCapitalId = -1;
        EXPECT_EQ(d.n[1]->GetPeacePrice(d.n[2]), c.price) << c.gold << " " << c.own << " " << c.other;
    }
    DiploActsWorld d;
    EXPECT_EQ(d.n[1]->GetPeacePrice(nullptr), NATION_MIN_PEACE_PRICE);
}

TEST(NationDiplomacyActions, PeaceForAPriceEndsTheWarBothWaysAndPaysEvenIntoDebt)
{
    const struct
    {
        double chance;
        int32_t gold;
        bool made;
        int32_t goldAfter;
    } cases[] = {
        {1.0, 5000, true, 2000},
        {1.0, 1000, true, -2000}, // the treasury may go below zero
        {0.0, 5000, false, 5000},
        {1.0, INT32_MIN + 10, true, INT32_MIN}, // saturates
    };
    for (const auto& c : cases)
    {
        DiploActsWorld d;
        d.War();
        d.Gold(1) = c.gold;
        WLIB_SeedRandom(0, 11);
        const SPeaceDeal deal = NATION_MakePeaceForPrice(*d.n[2], *d.n[1], nullptr, c.chance, 3000);
        EXPECT_EQ(deal.bMade, c.made);
        EXPECT_EQ(deal.nPaid, c.made ? 3000 : 0);
        EXPECT_EQ(d.Gold(1), c.goldAfter);
        EXPECT_EQ(deal.nGoldAfter, c.goldAfter);
        EXPECT_EQ(d.n[1]->IsAtWarWith(d.n[2]), !c.made);
        EXPECT_EQ(d.n[2]->IsAtWarWith(d.n[1]), !c.made);
        EXPECT_EQ(d.Gold(2), 0) << "the granting nation's capital is not paid";
    }
    // Without a capital the peace is made and nothing paid.
    DiploActsWorld d;
    d.War();
    d.n[1]->m_nCapitalId = -1;
    const SPeaceDeal deal = NATION_MakePeaceForPrice(*d.n[2], *d.n[1], nullptr, 1.0, 3000);
    EXPECT_TRUE(deal.bMade);
    EXPECT_EQ(deal.nPaid, 0);
    EXPECT_FALSE(d.n[1]->IsAtWarWith(d.n[2]));
}

TEST(NationDiplomacyActions, TheNationNamesItsPriceByTwiceItsPeaceChance)
{
    // A friend accepts at 1.0 (limit 200: always); a grudge at 0 (limit 0: never). One draw each.
    for (int draw : {1, 100})
    {
        DiploActsWorld d;
        d.War();
        d.n[2]->GetRuler()->GetMemory().m_friends.PushBack(d.n[1]->GetRulerId());
        WLIB_SeedRandom(0, SeedForDraw(1, 100, draw));
        EXPECT_TRUE(NATION_NamesPeacePrice(*d.n[2], *d.n[1], nullptr));
        d.n[2]->GetRuler()->GetMemory().m_friends.Clear();
        d.n[2]->GetRuler()->GetMemory().m_grudges.PushBack(d.n[1]->GetRulerId());
        const uint32_t seed = SeedForDraw(1, 100, draw);
        WLIB_SeedRandom(0, seed);
        EXPECT_FALSE(NATION_NamesPeacePrice(*d.n[2], *d.n[1], nullptr));
        // The one draw was taken.
        WLIB_SeedRandom(0, seed);
        WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        const int next = rules::PeekRandomInt(1, 100);
        WLIB_SeedRandom(0, seed);
        NATION_NamesPeacePrice(*d.n[2], *d.n[1], nullptr);
        EXPECT_EQ(rules::PeekRandomInt(1, 100), next);
    }
}

TEST(NationDiplomacyActions, ABrokenTreatyLeavesNoBrokenTreatyRecordEitherWay)
{
    const int32_t kinds[] = {NATION_PROPOSAL_MILITARY, NATION_PROPOSAL_POLITICAL, NATION_PROPOSAL_TRADE};
    for (int32_t kind : kinds)
    {
        DiploActsWorld d;
        WLIB_SeedRandom(0, 5);
        ASSERT_TRUE(NATION_SignTreaty(*d.n[2], *d.n[1], kind, 1.0, nullptr)) << kind;
        EXPECT_TRUE(NATION_HasTreaty(*d.n[1], *d.n[2], kind));
        EXPECT_TRUE(NATION_HasTreaty(*d.n[2], *d.n[1], kind));
        const int32_t before = d.n[1]->GetFriendliness(d.n[2]);
        ASSERT_TRUE(NATION_BreakTreaty(*d.n[1], *d.n[2], kind)) << kind;
        EXPECT_FALSE(NATION_HasTreaty(*d.n[1], *d.n[2], kind));
        EXPECT_FALSE(NATION_HasTreaty(*d.n[2], *d.n[1], kind));
        for (CNation* a : {d.n[1], d.n[2]})
        {
            EXPECT_TRUE(a->GetBrokenMilitaryTreaties().IsEmpty()) << kind;
            EXPECT_TRUE(a->GetBrokenPoliticalTreaties().IsEmpty()) << kind;
            EXPECT_TRUE(a->GetBrokenTradeTreaties().IsEmpty()) << kind;
        }
        EXPECT_LT(d.n[1]->GetFriendliness(d.n[2]), before) << "breaking still offends";
        // Nothing to break: nothing changes.
        EXPECT_FALSE(NATION_BreakTreaty(*d.n[1], *d.n[2], kind));
    }
    DiploActsWorld d;
    EXPECT_FALSE(NATION_BreakTreaty(*d.n[1], *d.n[2], NATION_PROPOSAL_PEACE));
    EXPECT_FALSE(NATION_SignTreaty(*d.n[2], *d.n[1], NATION_PROPOSAL_PEACE, 1.0, nullptr));
}

TEST(NationDiplomacyActions, WarOnARecentPartnerMakesTheOthersReact)
{
    for (bool recent : {false, true})
    {
        DiploActsWorld d;
        CNation* third = d.w.AddNation(3);
        third->GetMilitaryPlan().SetCampaignLinks(&d.w.c->GetPersons(), &d.w.c->GetNations(), nullptr,
                                                 &d.w.c->GetCastles());
        for (CNation* p : d.w.c->GetNations())
            p->GetMilitaryPlan().SetCampaignLinks(&d.w.c->GetPersons(), &d.w.c->GetNations(), nullptr,
                                                  &d.w.c->GetCastles());
        if (recent)
        {
            WLIB_SeedRandom(0, 5);
            ASSERT_TRUE(NATION_SignTreaty(*d.n[2], *d.n[1], NATION_PROPOSAL_TRADE, 1.0, nullptr));
            ASSERT_TRUE(d.n[1]->HasSignedTreatyWithinYears(d.n[2], 2));
        }
        const int32_t thirdBefore = third->GetFriendliness(d.n[1]);
        EXPECT_EQ(NATION_DeclareWar(*d.n[1], *d.n[2]), recent);
        EXPECT_TRUE(d.n[1]->IsAtWarWith(d.n[2]));
        EXPECT_TRUE(d.n[2]->IsAtWarWith(d.n[1]));
        EXPECT_FALSE(NATION_HasTreaty(*d.n[1], *d.n[2], NATION_PROPOSAL_TRADE));
        EXPECT_EQ(third->GetFriendliness(d.n[1]) < thirdBefore, recent);
    }
}

TEST(NationDiplomacyActions, TheNationDecidesAboutARoyalNegotiator)
{
    const struct
    {
        bool courtier; // a suitable person at the deciding nation's capital
        int32_t friendliness;
        int draw;
        bool lost;
    } cases[] = {
        // Without a courtier: lost when the draw is below the friendliness + 50.
        {false, 0, 49, true},
        {false, 0, 50, false},
        {false, 40, 89, true},
        {false, 40, 90, false},
        // With one of popularity 200, political skill 50 and ambition 80 against a negotiator of 100 and
        // 100: 1 x 0.5 x 0.8 = 0.4, lost up to 40.
        {true, 0, 40, true},
        {true, 100, 41, false},
    };
    for (const auto& c : cases)
    {
        DiploActsWorld d;
        d.n[1]->m_Friendliness.Set(2u, c.friendliness);
        d.n[2]->m_Friendliness.Set(1u, c.friendliness);
        CPerson* envoy = d.w.AddPerson(d.capital[1], PERSON_JOB_ROYAL_FAMILY, 30);
        envoy->m_nPopularity = 100;
        envoy->m_nPoliticalSkill = 100;
        // The deciding nation's prime minister is no courtier unless made suitable: away.
        d.n[2]->GetPrimeMinister()->m_nStatus = 1;
        if (c.courtier)
        {
            CPerson* b = d.w.AddPerson(d.capital[2], PERSON_JOB_OFFICER, 30);
            b->m_nPopularity = 200;
            b->m_nPoliticalSkill = 50;
            b->m_nAmbition = 80;
        }
        WLIB_SeedRandom(0, SeedForDraw(1, 100, c.draw));
        EXPECT_EQ(d.n[2]->DecidesAgainstRoyalNegotiator(d.n[1], envoy), c.lost)
            << c.courtier << " " << c.friendliness << " " << c.draw;
    }
    DiploActsWorld d;
    EXPECT_FALSE(d.n[2]->DecidesAgainstRoyalNegotiator(d.n[1], nullptr));
}

// Every act once between two nations of a generated campaign, its kept look-ups in check mode, inside
// the runner's own random set: the campaign stays consistent and plays on.
TEST(NationDiplomacyActions, EveryActOnceKeepsAGeneratedCampaignConsistentInCheckMode)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 12));
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    CCampaignData& c = *runner.GetCampaign();
    CNation* a = nullptr;
    CNation* b = nullptr;
    for (CNation* p : c.GetNations())
        if (p && p->GetCapital() && p->GetRuler())
        {
            if (!a)
                a = p;
            else if (!b)
                b = p;
        }
    ASSERT_TRUE(a && b && a != b);
    std::string error;
    {
        CRandomScope scope(runner.GetRandomStreams());
        NATION_DeclareWar(*a, *b);
        const SPeaceDeal deal = NATION_MakePeaceForPrice(*b, *a, a->GetPrimeMinister(), 1.0, b->GetPeacePrice(a));
        EXPECT_TRUE(deal.bMade);
        for (int32_t kind : {NATION_PROPOSAL_MILITARY, NATION_PROPOSAL_POLITICAL, NATION_PROPOSAL_TRADE})
        {
            EXPECT_TRUE(NATION_SignTreaty(*b, *a, kind, 1.0, nullptr));
            EXPECT_TRUE(NATION_BreakTreaty(*a, *b, kind));
        }
        NATION_NamesPeacePrice(*b, *a, nullptr);
        b->DecidesAgainstRoyalNegotiator(a, a->GetPrimeMinister());
    }
    EXPECT_TRUE(runner.CheckInvariants(error) && runner.CheckStrict(error)) << error;
    SCampaignTurnReport report;
    EXPECT_TRUE(runner.RunTurn(report, error)) << error;
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
}
