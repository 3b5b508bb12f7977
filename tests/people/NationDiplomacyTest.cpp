// Peace and the diplomatic decisions, war and treaty offers, the military assessment and the
// foreign-policy turn with the player's nation, on small built worlds (every city pair costs 0 to
// travel, so all nations are neighbours).
#include "support/CampaignRulesFixture.h"
#include "campaign/CampaignRunner.h"
#include "people/HistoryList.h"
#include "people/NationChronicle.h"
#include "people/PersonMemory.h"

#include <gtest/gtest.h>

using rules::SeedForDraw;
using rules::World;

namespace
{

// Nations 1..n, each with a capital (city id = nation id), a ruler of plain character (50s, political
// skill 0, aggressiveness 0.5) with an open reign record, and a prime minister of political skill 0.
struct Diplomacy
{
    World w;
    // Indexed by nation id, so slot 0 stays null, as do the slots above nNations. Six slots mean
    // that no test can ask for more than five nations.
    CNation* n[6] = {};

    explicit Diplomacy(int nNations = 3)
    {
        // The city, ruler and prime minister need the nation and its capital first, so each round
        // builds one nation from the top down. The ruler gets his plain character before he takes
        // the throne.
        for (int32_t id = 1; id <= nNations; ++id)
        {
            n[id] = w.AddNation(id);
            CCastle* c = w.AddCity(id, n[id], true);
            CPerson* r = w.AddPerson(c, PERSON_JOB_RULER, 40);
            Plain(r);
            n[id]->SetRuler(r, true);
            CPerson* pm = w.AddPerson(c, PERSON_JOB_OFFICER, 35);
            Plain(pm);
            n[id]->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
            pm->SetJob(PERSON_JOB_PRIME_MINISTER);
        }
        // A second pass, once all the nations are there. Each plan gets the addresses of the
        // campaign's own lists, not copies, so the campaign object must stay where it is for as
        // long as a plan is used.
        for (CNation* p : w.c->GetNations())
            p->GetMilitaryPlan().SetCampaignLinks(&w.c->GetPersons(), &w.c->GetNations(), nullptr, &w.c->GetCastles());
    }
    // A political skill of 0 takes the envoy's and the statesmen's shares out of the treaty
    // chances, so the expected figures below are round. A test that wants such a share sets the
    // skill itself.
    static void Plain(CPerson* p)
    {
        p->m_nAmbition = p->m_nTemperament = p->m_nSusceptibility = p->m_nHonour = p->m_nResolve = 50;
        p->m_nPoliticalSkill = 0;
        p->m_nPopularity = 100;
        p->m_nAchievement = 10;
    }
    // Sets a nation's own military strength and combined power (its strength).
    void Power(int id, int32_t military, int32_t strength)
    {
        // Writes the nation's own column alone. Strength in the columns for enemies or allies has
        // to be set separately, as the peace request test does with COL_WAR.
        n[id]->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_SELF, military);
        n[id]->GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_COMBINED, CNationMilitaryPlan::COL_SELF, strength);
    }
    // Written to both nations, because the rules read the figure from either side and the tests
    // expect the two to agree.
    void Friendliness(int a, int b, int32_t f)
    {
        n[a]->m_Friendliness.Set(static_cast<uint32_t>(b), f);
        n[b]->m_Friendliness.Set(static_cast<uint32_t>(a), f);
    }
    // Takes the getter of a treaty set as a member pointer, so one helper serves trade, political
    // and military treaties. It enters the two ids and nothing else: no date is noted and
    // friendliness stays as it was. A test that depends on a treaty's age must fill in the dates
    // itself.
    static void Sign(CIntSet& (CNation::*set)(), CNation* a, CNation* b)
    {
        (a->*set)().Insert(b->GetId());
        (b->*set)().Insert(a->GetId());
    }
    // Puts the two at war by hand instead of through DeclareWar, which would also set their
    // friendliness to 0, end treaties and draw in allies.
    static void War(CNation* a, CNation* b)
    {
        a->GetWars().Insert(b->GetId());
        b->GetWars().Insert(a->GetId());
    }
};

} // namespace

// ---- peace and the diplomatic decisions ------------------------------------------------------------

TEST(NationPeace, ChanceOneAlwaysMakesPeaceAndZeroNever)
{
    // The two ends of the 1 to 100 draw: a chance of 0 must fail even on 1, and a chance of 1 must
    // succeed even on 100.
    for (int draw : {1, 100})
    {
        Diplomacy d;
        Diplomacy::War(d.n[1], d.n[2]);
        // Starting from 0 makes both raises visible: 0 + 25 + 25 = 50. If one side's raise were
        // lost, the checks below would find 25.
        d.Friendliness(1, 2, 0);
        WLIB_SeedRandom(0, SeedForDraw(1, 100, draw));
        EXPECT_FALSE(d.n[1]->MakePeace(d.n[2], nullptr, 0.0));
        EXPECT_TRUE(d.n[1]->IsAtWarWith(d.n[2]));
        // Seeded again so that the second call meets the same draw, whether or not the refusal
        // before it used one up.
        WLIB_SeedRandom(0, SeedForDraw(1, 100, draw));
        EXPECT_TRUE(d.n[1]->MakePeace(d.n[2], nullptr, 1.0));
        // Both sides leave the war; each side's peace raises the (shared) friendliness by 25.
        EXPECT_FALSE(d.n[1]->IsAtWarWith(d.n[2]));
        EXPECT_FALSE(d.n[2]->IsAtWarWith(d.n[1]));
        EXPECT_EQ(d.n[1]->GetFriendliness(d.n[2]), 50);
        EXPECT_EQ(d.n[2]->GetFriendliness(d.n[1]), 50);
        // Each chronicle notes the other nation's id, so the peace can be looked up from both
        // sides.
        EXPECT_TRUE(d.n[1]->GetChronicle().m_recentPeace.Contains(2));
        EXPECT_TRUE(d.n[2]->GetChronicle().m_recentPeace.Contains(1));
    }
}

// A chance below 0 asks MakePeace to work out the chance itself. The draws are set against the
// expected answer: the grudge refuses on 1, the most favourable draw, and the friendship accepts
// on 100, the least favourable. Both lists hold person ids, so it is the other ruler who counts,
// not his nation.
TEST(NationPeace, AGrudgeRefusesAndAFriendAccepts)
{
    Diplomacy d;
    Diplomacy::War(d.n[1], d.n[2]);
    d.n[1]->GetRuler()->GetMemory().m_grudges.PushBack(d.n[2]->GetRulerId());
    WLIB_SeedRandom(0, SeedForDraw(1, 100, 1));
    EXPECT_FALSE(d.n[1]->MakePeace(d.n[2], nullptr, -1.0));
    // The grudge goes before the friendship is added, so that the second call sees one feeling at
    // a time.
    d.n[1]->GetRuler()->GetMemory().m_grudges.Clear();
    d.n[1]->GetRuler()->GetMemory().m_friends.PushBack(d.n[2]->GetRulerId());
    WLIB_SeedRandom(0, SeedForDraw(1, 100, 100));
    EXPECT_TRUE(d.n[1]->MakePeace(d.n[2], nullptr, -1.0));
}

TEST(NationPeace, WithoutARulerTheComputedChanceIsZero)
{
    Diplomacy d;
    Diplomacy::War(d.n[1], d.n[2]);
    // The other nation loses its ruler here, while nation 1, which decides, keeps its own. The
    // lowest draw is still refused, so the computed chance really is 0 and not merely small.
    d.n[2]->SetRuler(nullptr, false);
    WLIB_SeedRandom(0, SeedForDraw(1, 100, 1));
    EXPECT_FALSE(d.n[1]->MakePeace(d.n[2], nullptr, -1.0));
    // Two plain nations with rulers and at peace have a trade chance of 0.35, as
    // TreatyAcceptanceByKind checks.
    EXPECT_DOUBLE_EQ(d.n[1]->GetTreatyAcceptanceChance(d.n[2], NATION_PROPOSAL_TRADE, nullptr), 0.0);
}

TEST(NationDecisions, ChanceToDeclareWarBetweenEqualNations)
{
    Diplomacy d;
    // Equal figures on both sides leave the treaties as the one thing that changes between the
    // first two checks: the chance falls from 100 to 15.
    d.Power(1, 100, 100);
    d.Power(2, 100, 100);
    EXPECT_EQ(d.n[1]->GetChanceToDeclareWar(d.n[2]), 100);
    Diplomacy::Sign(&CNation::GetMilitaryTreaties, d.n[1], d.n[2]);
    Diplomacy::Sign(&CNation::GetPoliticalTreaties, d.n[1], d.n[2]);
    EXPECT_EQ(d.n[1]->GetChanceToDeclareWar(d.n[2]), 15);
    // The case with no strength on either side gives 0. The two treaties signed above are still in
    // force here.
    d.Power(1, 0, 0);
    d.Power(2, 0, 0);
    EXPECT_EQ(d.n[1]->GetChanceToDeclareWar(d.n[2]), 0);
}

TEST(NationDecisions, TreatyAcceptanceByKind)
{
    Diplomacy d;
    struct Case
    {
        // The plain numbers 0, 5 and 9 go through the same switch of kinds as the named ones: 0
        // and 5 give certainty, and 9 gets the same 0.1 as a political treaty.
        int32_t kind;
        double chance;
    };
    // 50 x base x 0.02 without treaties, envoy or statesmen.
    for (const Case& c : {Case{0, 1.0}, Case{5, 1.0}, Case{NATION_PROPOSAL_MILITARY, 0.0},
                          Case{NATION_PROPOSAL_POLITICAL, 0.1}, Case{NATION_PROPOSAL_TRADE, 0.35},
                          Case{NATION_PROPOSAL_JOINT_ATTACK, -0.05}, Case{9, 0.1}})
        EXPECT_NEAR(d.n[1]->GetTreatyAcceptanceChance(d.n[2], c.kind, nullptr), c.chance, 1e-12) << c.kind;
    // The envoy's political skill adds, the statesmen's subtracts; all three treaties add 0.75.
    CPerson* envoy = d.n[2]->GetPrimeMinister();
    // A skill point is worth 0.01 on either side: 30 for the envoy adds 0.3 and 10 for the prime
    // minister of the deciding nation takes off 0.1, so trade comes to 0.55.
    envoy->m_nPoliticalSkill = 30;
    d.n[1]->GetPrimeMinister()->m_nPoliticalSkill = 10;
    EXPECT_NEAR(d.n[1]->GetTreatyAcceptanceChance(d.n[2], NATION_PROPOSAL_TRADE, envoy), 0.35 + 0.3 - 0.1, 1e-12);
    Diplomacy::Sign(&CNation::GetMilitaryTreaties, d.n[1], d.n[2]);
    Diplomacy::Sign(&CNation::GetPoliticalTreaties, d.n[1], d.n[2]);
    Diplomacy::Sign(&CNation::GetTradeTreaties, d.n[1], d.n[2]);
    // No envoy is passed, so his 30 points do not count. The base of 0.1 and the 0.75 for three
    // treaties make 0.85, and the prime minister's 10 points bring it down to 0.75.
    EXPECT_NEAR(d.n[1]->GetTreatyAcceptanceChance(d.n[2], NATION_PROPOSAL_POLITICAL, nullptr), 0.85 - 0.1, 1e-12);
}

// Nation 1 is the ally being asked and nation 2 the one in need, so it is the asker's population
// that is set. One draw from 0 to 2 picks the answer: 1 sends gold, 2 agrees but sends none, and 0
// refuses.
TEST(NationDecisions, AidFromAMilitaryAllyByPopulation)
{
    Diplomacy d;
    Diplomacy::Sign(&CNation::GetMilitaryTreaties, d.n[1], d.n[2]);
    d.Friendliness(1, 2, 50);
    d.n[2]->GetCapital()->GetResources().m_nPopulation = 120000;
    // Preset to -1, which no expected answer uses, so the zeros checked below must have been
    // written by the call.
    int32_t gold = -1, change = -1;
    WLIB_SeedRandom(0, SeedForDraw(0, 2, 1));
    EXPECT_TRUE(d.n[1]->RespondToAidRequest(d.n[2], gold, change));
    EXPECT_EQ(gold, 2000);
    EXPECT_EQ(change, 0);
    WLIB_SeedRandom(0, SeedForDraw(0, 2, 2));
    EXPECT_TRUE(d.n[1]->RespondToAidRequest(d.n[2], gold, change));
    // The variable still held 2000 from the call before, so an agreement without gold has to write
    // the 0.
    EXPECT_EQ(gold, 0);
    WLIB_SeedRandom(0, SeedForDraw(0, 2, 0));
    EXPECT_FALSE(d.n[1]->RespondToAidRequest(d.n[2], gold, change));
    EXPECT_EQ(change, -10);
    // The call applies the change as well as reporting it: 50 - 10 = 40, on both sides.
    EXPECT_EQ(d.n[1]->GetFriendliness(d.n[2]), 40);
    EXPECT_EQ(d.n[2]->GetFriendliness(d.n[1]), 40);
}

TEST(NationDecisions, NobodyJoinsANationItIsNeitherAlliedToNorAtWarWith)
{
    Diplomacy d;
    d.Power(2, 100000, 100000);
    // The number of draws taken so far. An unchanged count at the end shows that the refusal comes
    // before any chance is rolled.
    const int nDraws = WLIB_GetRandomCount();
    // The next test shows an answer that depends on the month, so five months in a row are tried
    // to cover the whole cycle.
    for (int month = 0; month < 5; ++month)
    {
        EXPECT_FALSE(d.n[1]->DecidesToJoinNation(d.n[2]));
        d.w.c->GetDate().NextMonth();
    }
    EXPECT_EQ(WLIB_GetRandomCount(), nDraws);
}

TEST(NationDecisions, AnOverpoweringNationTakesASmallOneOneMonthInFive)
{
    Diplomacy d(2);
    // Ids from 10 keep clear of the two capitals, 1 and 2. Nation 2 ends up with 41 cities against
    // one.
    for (int32_t id = 10; id < 50; ++id)
        d.w.AddCity(id, d.n[2], false);
    // Every city gets the same people and gold, so the number of cities is what sets the two
    // nations apart: 410000 inhabitants against 10000.
    for (CCastle* c : d.w.c->GetCastles())
    {
        c->GetResources().m_nPopulation = 10000;
        c->GetResources().m_nTreasury = 1000;
    }
    int nYes = 0;
    // Ten months are two full cycles of five, so the count is 2 whichever month the world starts
    // in.
    for (int month = 0; month < 10; ++month)
    {
        nYes += d.n[1]->DecidesToJoinNation(d.n[2]) ? 1 : 0;
        d.w.c->GetDate().NextMonth();
    }
    EXPECT_EQ(nYes, 2);
}

// ---- war and treaty offers ---------------------------------------------------------------------------

TEST(NationOffers, ChanceOneIsAlwaysAcceptedZeroAndTinyNever)
{
    {
        Diplomacy d;
        // The object of an offer call is the nation that decides, and the argument is the one that
        // offers. A chance of 1 has to hold against the highest draw.
        WLIB_SeedRandom(0, SeedForDraw(1, 100, 100));
        EXPECT_TRUE(d.n[1]->OfferTradeTreaty(d.n[2], 1.0, nullptr));
    }
    {
        Diplomacy d;
        WLIB_SeedRandom(0, SeedForDraw(1, 100, 1));
        EXPECT_FALSE(d.n[1]->OfferTradeTreaty(d.n[2], 0.0, nullptr));
    }
    {
        // Friendliness 2 and a ruler of political skill 1: 2 x 0.35 x 0.02 - 0.01 = 0.004, which
        // truncates to 0: refused even by the lowest draw.
        Diplomacy d;
        // Both values are chosen to leave a chance above 0 but under one percent: 0.004 x 100 =
        // 0.4, which becomes 0 as a whole number.
        d.Friendliness(1, 2, 2);
        d.n[1]->GetRuler()->m_nPoliticalSkill = 1;
        EXPECT_NEAR(d.n[1]->GetOfferAcceptanceChance(d.n[2], NATION_PROPOSAL_TRADE, nullptr), 0.004, 1e-12);
        WLIB_SeedRandom(0, SeedForDraw(1, 100, 1));
        EXPECT_FALSE(d.n[1]->OfferTradeTreaty(d.n[2], -1.0, nullptr));
        EXPECT_FALSE(d.n[1]->HasTradeTreatyWith(d.n[2]));
        // From 2, a loss of 3 would give -1, so this also shows that friendliness stops at 0.
        EXPECT_EQ(d.n[1]->GetFriendliness(d.n[2]), 0); // refused: -3
    }
}

TEST(NationOffers, TradeChanceOfPlainNations)
{
    Diplomacy d;
    // The untouched friendliness of 50 cancels out: 50 x 0.35 x 0.02 = 0.35, the base for trade.
    EXPECT_NEAR(d.n[1]->GetOfferAcceptanceChance(d.n[2], NATION_PROPOSAL_TRADE, nullptr), 0.35, 1e-12);
}

// A joint attack's treaty bonus: 0.05 with a trade treaty (-0.05 without), 0.15 political, 0.25 military,
// then 0.25 more with all three or 0.15 more with political and military. Friendliness 50 without envoy
// or statesmen makes the chance the bonus itself.
TEST(NationOffers, JointAttackChanceByTheTreatiesHeld)
{
    struct Case
    {
        bool bTrade, bPolitical, bMilitary;
        double dChance;
    };
    // The extra bonuses exclude each other. Political and military without trade make -0.05 + 0.15
    // + 0.25 + 0.15 = 0.50, and all three make 0.05 + 0.15 + 0.25 + 0.25 = 0.70. Political and
    // trade have no extra: 0.05 + 0.15 = 0.20.
    const Case cases[] = {
        {false, false, false, -0.05}, {true, false, false, 0.05}, {false, true, false, 0.10},
        {false, false, true, 0.20},   {true, true, false, 0.20},  {true, false, true, 0.30},
        {false, true, true, 0.50},    {true, true, true, 0.70},
    };
    for (const Case& c : cases)
    {
        // A new world for each row, because signed treaties would otherwise add up from one row to
        // the next.
        Diplomacy d;
        if (c.bTrade)
            Diplomacy::Sign(&CNation::GetTradeTreaties, d.n[1], d.n[2]);
        if (c.bPolitical)
            Diplomacy::Sign(&CNation::GetPoliticalTreaties, d.n[1], d.n[2]);
        if (c.bMilitary)
            Diplomacy::Sign(&CNation::GetMilitaryTreaties, d.n[1], d.n[2]);
        EXPECT_NEAR(d.n[1]->GetOfferAcceptanceChance(d.n[2], NATION_PROPOSAL_JOINT_ATTACK, nullptr), c.dChance,
                    1e-12)
            << c.bTrade << c.bPolitical << c.bMilitary;
    }
}

TEST(NationOffers, AMilitaryOfferToAnAllyChangesNothing)
{
    Diplomacy d;
    Diplomacy::Sign(&CNation::GetMilitaryTreaties, d.n[1], d.n[2]);
    const int nDraws = WLIB_GetRandomCount();
    // Even a certain chance does not help: the existing treaty is found before the draw, and
    // friendliness keeps its starting 50, without the loss that a refused offer costs.
    EXPECT_FALSE(d.n[1]->OfferMilitaryTreaty(d.n[2], 1.0, nullptr));
    EXPECT_EQ(WLIB_GetRandomCount(), nDraws);
    EXPECT_EQ(d.n[1]->GetFriendliness(d.n[2]), 50);
}

TEST(NationOffers, AnAcceptedMilitaryOfferBindsBothSidesAndCountsOnBoth)
{
    Diplomacy d;
    d.Friendliness(1, 2, 50);
    // The envoy comes from nation 2, the side that makes the offer.
    CPerson* envoy = d.n[2]->GetPrimeMinister();
    const int32_t nPopularity = d.n[1]->GetRuler()->m_nPopularity;
    EXPECT_TRUE(d.n[1]->OfferMilitaryTreaty(d.n[2], 1.0, envoy));
    EXPECT_TRUE(d.n[1]->HasMilitaryTreatyWith(d.n[2]));
    EXPECT_TRUE(d.n[2]->HasMilitaryTreatyWith(d.n[1]));
    // A rise of 20 in all for the pair, from the 50 set above.
    EXPECT_EQ(d.n[1]->GetFriendliness(d.n[2]), 70);
    // Each side keeps the signing date under the other's id. DeclareWar later judges the age of a
    // treaty by such dates.
    EXPECT_EQ(d.n[1]->m_MilitaryTreatyDates.count(2), 1u);
    EXPECT_EQ(d.n[2]->m_MilitaryTreatyDates.count(1), 1u);
    for (int id : {1, 2})
    {
        // Stops the test here if the reign record is missing, since the next line reads through
        // the pointer.
        ASSERT_NE(d.n[id]->GetRulerReignRecord(), nullptr);
        EXPECT_EQ(d.n[id]->GetRulerReignRecord()->m_anCounters[HISTORY_MILITARY_TREATIES_SIGNED], 1);
    }
    EXPECT_GT(d.n[1]->GetRuler()->m_nPopularity, nPopularity);
    // Signing also moves the deciding ruler's character, from the plain 50 to 52.
    EXPECT_EQ(d.n[1]->GetRuler()->m_nTemperament, 52);
}

TEST(NationOffers, AJointAttackBindsBothAndTheOffererDeclares)
{
    Diplomacy d;
    // Without a target there is nothing to join, so the offer fails even at a chance of 1.
    EXPECT_FALSE(d.n[1]->OfferJointAttack(d.n[2], 1.0, nullptr, nullptr));
    EXPECT_TRUE(d.n[1]->OfferJointAttack(d.n[2], 1.0, nullptr, d.n[3]));
    EXPECT_TRUE(d.n[1]->HasTradeTreatyWith(d.n[2]));
    EXPECT_TRUE(d.n[2]->HasTradeTreatyWith(d.n[1]));
    for (int id : {1, 2})
    {
        // Both nations hold the same pair of ids: 1 is the nation that agreed and 3 is the target.
        // The offering nation does not store itself as the partner.
        EXPECT_EQ(d.n[id]->GetJointAttack().m_nFirstId, 1);
        EXPECT_EQ(d.n[id]->GetJointAttack().m_nSecondId, 3);
    }
    EXPECT_TRUE(d.n[2]->m_dwPolicyFlags & NATION_POLICY_JOINT_ATTACK);
    // Nation 2 made the offer, so it is the one that takes 3 as its target and goes to war at
    // once.
    EXPECT_EQ(d.n[2]->GetMilitaryPlan().GetTargetId(), 3);
    EXPECT_TRUE(d.n[2]->IsAtWarWith(d.n[3]));
    EXPECT_TRUE(d.n[3]->IsAtWarWith(d.n[2]));
    // The same target again: refused without a draw.
    const int nDraws = WLIB_GetRandomCount();
    EXPECT_FALSE(d.n[1]->OfferJointAttack(d.n[2], 1.0, nullptr, d.n[3]));
    EXPECT_EQ(WLIB_GetRandomCount(), nDraws);
}

// Declaring war 23 months after a trade treaty costs -20 with every other nation; 25 months after,
// without an alliance, nothing.
TEST(NationOffers, ARecentTreatyMakesTheWarCostly)
{
    struct Case
    {
        int nMonthsAgo;
        int32_t nFriendliness;
    };
    for (const Case& c : {Case{23, 30}, Case{25, 50}})
    {
        // A new world for each age, since the war and the loss of friendliness cannot be taken
        // back.
        Diplomacy d;
        d.Friendliness(1, 3, 50);
        Diplomacy::Sign(&CNation::GetTradeTreaties, d.n[1], d.n[2]);
        CDate signed_ = d.w.c->GetDate();
        for (int i = 0; i < c.nMonthsAgo; ++i)
        {
            // Steps back one month at a time. Months run from 0 to 11, so going below 0 borrows a
            // year: month 0 becomes 11 of the year before. The ASSERT after the loop confirms the
            // distance before anything relies on it.
            signed_.SetMonth(signed_.GetMonth() - 1);
            if (signed_.GetMonth() < 0)
            {
                signed_.SetMonth(11);
                signed_.SetYear(signed_.GetYear() - 1);
            }
        }
        ASSERT_EQ(d.w.c->GetDate().MonthsSince(signed_), c.nMonthsAgo);
        // Sign notes no date, so the signing date is entered on both sides by hand. The war looks
        // here to see how recent the treaty is.
        d.n[1]->m_TradeTreatyDates[2] = signed_;
        d.n[2]->m_TradeTreatyDates[1] = signed_;
        bool bReacted = false;
        d.n[1]->DeclareWar(d.n[2], &bReacted, nullptr);
        // The flag reports whether the other nations took offence. It is optional: other tests
        // pass null for it.
        EXPECT_EQ(bReacted, c.nMonthsAgo == 23);
        EXPECT_EQ(d.n[3]->GetFriendliness(d.n[1]), c.nFriendliness) << c.nMonthsAgo;
        EXPECT_EQ(d.n[1]->GetFriendliness(d.n[3]), c.nFriendliness) << c.nMonthsAgo;
        // The war ends the treaty on both sides and sets the friendliness between the two to 0.
        EXPECT_TRUE(d.n[1]->IsAtWarWith(d.n[2]));
        EXPECT_TRUE(d.n[2]->IsAtWarWith(d.n[1]));
        EXPECT_FALSE(d.n[1]->HasTradeTreatyWith(d.n[2]));
        EXPECT_FALSE(d.n[2]->HasTradeTreatyWith(d.n[1]));
        // The treaty ends with the war but is not listed among the declarer's broken trade
        // treaties.
        EXPECT_FALSE(d.n[1]->GetBrokenTradeTreaties().Contains(2));
        EXPECT_EQ(d.n[1]->GetFriendliness(d.n[2]), 0);
        EXPECT_EQ(d.n[2]->GetFriendliness(d.n[1]), 0);
    }
}

TEST(NationOffers, AnAllyOfBothSidesChoosesOne)
{
    Diplomacy d;
    // Equal power for all three leaves friendliness as the one thing that tells the two allies
    // apart.
    for (int id = 1; id <= 3; ++id)
        d.Power(id, 100, 100);
    Diplomacy::Sign(&CNation::GetMilitaryTreaties, d.n[3], d.n[1]);
    Diplomacy::Sign(&CNation::GetMilitaryTreaties, d.n[3], d.n[2]);
    d.Friendliness(3, 1, 80); // nation 3 likes 1 better: its chance of war on 2 is higher
    d.Friendliness(3, 2, 40);
    // The declaration itself makes nation 3 choose, within this call and without a turn of its
    // own.
    d.n[1]->DeclareWar(d.n[2], nullptr, nullptr);
    EXPECT_TRUE(d.n[3]->HasMilitaryTreatyWith(d.n[1]));
    EXPECT_FALSE(d.n[3]->HasMilitaryTreatyWith(d.n[2]));
    EXPECT_FALSE(d.n[2]->HasMilitaryTreatyWith(d.n[3]));
}

TEST(NationOffers, NoWarOnItselfNorTwice)
{
    Diplomacy d;
    // A nation that names itself as the enemy leaves its list of wars empty.
    d.n[1]->DeclareWar(d.n[1], nullptr, nullptr);
    EXPECT_TRUE(d.n[1]->GetWars().IsEmpty());
    d.n[1]->DeclareWar(d.n[2], nullptr, nullptr);
    // Set after the war has begun. Declaring war puts friendliness at 0, so a 33 that survives the
    // second declaration shows that it stopped early, even when it comes from the other side.
    d.Friendliness(1, 2, 33);
    d.n[2]->DeclareWar(d.n[1], nullptr, nullptr);
    EXPECT_EQ(d.n[1]->GetFriendliness(d.n[2]), 33);
}

// ---- the military assessment ---------------------------------------------------------------------------

TEST(NationAssessment, ASingleNationKeepsTheInitialExtremes)
{
    // With nobody to compare against, the search for the strongest and the weakest never replaces
    // its starting values. The ids then name no nation, and the weakest id holds the same marker
    // as the weakest strength.
    Diplomacy d(1);
    d.n[1]->AssessMilitarySituation(d.w.c.get());
    const CNationMilitaryPlan& plan = d.n[1]->GetMilitaryPlan();
    EXPECT_EQ(plan.GetStrongestStrength(), 0);
    EXPECT_EQ(plan.GetWeakestStrength(), CNationMilitaryPlan::INIT_WEAKEST);
    EXPECT_EQ(plan.GetStrongestId(), 0);
    EXPECT_EQ(plan.GetWeakestId(), CNationMilitaryPlan::INIT_WEAKEST);
    EXPECT_EQ(plan.GetPosture(), 8); // no enemies, own strength at most 1000
}

TEST(NationAssessment, ArmiesAndFiguresGoByRelation)
{
    Diplomacy d;
    Diplomacy::War(d.n[1], d.n[2]);
    Diplomacy::Sign(&CNation::GetMilitaryTreaties, d.n[1], d.n[3]);
    for (int id = 1; id <= 3; ++id)
    {
        // Different populations give the cities different wealth, so a figure put in the wrong
        // column would show below.
        d.w.c->GetCastles().FindById(id)->GetResources().m_nPopulation = 1000 * id;
        auto* a = new CWorldArmy();
        a->SetId(100 + id);
        // The home city links an army to its nation: armies 101, 102 and 103 belong to nations 1,
        // 2 and 3.
        a->SetHomeCity(d.w.c->GetCastles().FindById(id));
        d.w.c->GetWorldArmies().AddTail(a);
    }
    // Passing null here works as well as passing the campaign, as the test above does.
    d.n[1]->AssessMilitarySituation(nullptr);
    const CNationMilitaryPlan& plan = d.n[1]->GetMilitaryPlan();
    // The full list includes the nation's own army; the enemy and allied lists hold one each.
    EXPECT_EQ(plan.GetAllArmies().GetCount(), 3);
    ASSERT_EQ(plan.GetEnemyArmies().GetCount(), 1);
    EXPECT_EQ(plan.GetEnemyArmies().GetEntries()[0].id, 102);
    ASSERT_EQ(plan.GetAlliedArmies().GetCount(), 1);
    EXPECT_EQ(plan.GetAlliedArmies().GetEntries()[0].id, 103);
    // Economic power per column: the wealth of each nation's city (its population at the income per head).
    CCastle* c2 = d.w.c->GetCastles().FindById(2);
    CCastle* c3 = d.w.c->GetCastles().FindById(3);
    EXPECT_EQ(plan.GetPower(CNationMilitaryPlan::ROW_ECONOMY, CNationMilitaryPlan::COL_WAR), c2->GetWealth());
    EXPECT_EQ(plan.GetPower(CNationMilitaryPlan::ROW_ECONOMY, CNationMilitaryPlan::COL_MILITARY_TREATY), c3->GetWealth());
}

// ---- the foreign-policy turn and the player's nation -----------------------------------------------

namespace
{
// Nation 1 computer-run and first in the list, nation 2 the player's, nation 3 a bystander.
struct PlayerWorld : Diplomacy
{
    // The base constructor has already built the nations, so n[2] can be used here. The campaign's
    // player id and the nation's own flag are separate settings, and both are needed for a
    // consistent player's nation.
    PlayerWorld()
    {
        w.c->SetPlayerNationId(2);
        n[2]->SetComputerControlled(false);
    }
};
} // namespace

TEST(NationTurn, AtPeaceTheTargetIsNoneAndNoJointAttackIsAsked)
{
    PlayerWorld d;
    d.Friendliness(1, 2, 80); // no random aggression either
    d.Friendliness(1, 3, 80);
    // A target left over from earlier, which the turn has to clear to -1 when there is no war.
    // Nation 3 is also an ally that could be asked to join an attack, yet it must stay unasked.
    d.n[1]->GetMilitaryPlan().SetTargetId(3);
    Diplomacy::Sign(&CNation::GetMilitaryTreaties, d.n[1], d.n[3]);
    EXPECT_EQ(d.n[1]->DecideForeignPolicy(false), NATION_REQUEST_NONE);
    EXPECT_EQ(d.n[1]->GetMilitaryPlan().GetTargetId(), -1);
    EXPECT_EQ(d.n[3]->GetJointAttack().m_nFirstId, -1);
}

TEST(NationTurn, TreatyOffersToThePlayerComeBackAsRequests)
{
    struct Case
    {
        bool bTrade, bPolitical;
        int32_t nCode;
    };
    // The offers climb one step at a time: trade first, political once trade is signed, and
    // military once both are.
    for (const Case& c : {Case{false, false, NATION_REQUEST_TRADE_TREATY},
                          Case{true, false, NATION_REQUEST_POLITICAL_TREATY},
                          Case{true, true, NATION_REQUEST_MILITARY_TREATY}})
    {
        PlayerWorld d;
        d.n[2]->m_dwPolicyFlags = 0xf; // the player's nation would ally with anybody: a willing neighbour
        if (c.bTrade)
            Diplomacy::Sign(&CNation::GetTradeTreaties, d.n[1], d.n[2]);
        if (c.bPolitical)
            Diplomacy::Sign(&CNation::GetPoliticalTreaties, d.n[1], d.n[2]);
        // Copies taken before the turn. Comparing against them shows that a request signs nothing
        // for the player: the offer waits for an answer.
        const CIntSet trade = d.n[2]->GetTradeTreaties(), political = d.n[2]->GetPoliticalTreaties();
        EXPECT_EQ(d.n[1]->DecideForeignPolicy(false), c.nCode);
        // An offer handed back as a request does not count as a proposal made this turn.
        EXPECT_EQ(d.n[1]->GetProposalsLastTurn(), 0);
        EXPECT_TRUE(d.n[2]->GetTradeTreaties() == trade);
        EXPECT_TRUE(d.n[2]->GetPoliticalTreaties() == political);
        EXPECT_FALSE(d.n[2]->HasMilitaryTreatyWith(d.n[1]));
    }
}

TEST(NationTurn, WithForceTheOfferIsMadeToThePlayerLikeToAnyone)
{
    PlayerWorld d;
    d.n[2]->m_dwPolicyFlags = 0xf;
    // At 100 the first part of the threshold is (100 - 100) / 100 = 0, so just the added term is
    // left.
    d.n[1]->GetRuler()->m_nTemperament = 100; // own thresholds (100 - T) / 100 + x stay low
    WLIB_SeedRandom(0, 5);
    EXPECT_EQ(d.n[1]->DecideForeignPolicy(true), NATION_REQUEST_NONE);
    // How many offers are made depends on the draws, so a range is checked instead of an exact
    // number.
    EXPECT_GE(d.n[1]->GetProposalsLastTurn(), 1);
    EXPECT_LE(d.n[1]->GetProposalsLastTurn(), 3);
}

TEST(NationTurn, PeaceWithThePlayerComesBackAsARequest)
{
    PlayerWorld d;
    Diplomacy::War(d.n[1], d.n[2]);
    d.Friendliness(1, 2, 100);
    d.Power(1, 10, 10);
    CNationMilitaryPlan& plan = d.n[1]->GetMilitaryPlan();
    plan.SetSituationWord(0x10);
    // Own strength of 10 against 700 on the side it is at war with: the war is hopeless and peace
    // is worth asking for.
    plan.SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_WAR, 700);
    EXPECT_EQ(d.n[1]->DecideForeignPolicy(false), NATION_REQUEST_PEACE);
    // The enemy stays the target, because the war goes on until the player answers.
    EXPECT_EQ(plan.GetTargetId(), 2);
    EXPECT_TRUE(d.n[1]->IsAtWarWith(d.n[2]));
}

// The neighbour-war draw picks the player's nation: without force the request comes back and nothing
// is declared; with force the war is declared and the turn goes on.
TEST(NationTurn, WarOnThePlayerIsARequestUnlessForced)
{
    for (bool bForce : {false, true})
    {
        PlayerWorld d;
        d.Power(1, 400, 400); // need 100 against no hostile strength
        // Below the cap of 25, which leaves the player's nation as the sole candidate.
        d.Friendliness(1, 2, 20);
        d.Friendliness(1, 3, 60); // above the cap of 25: not a candidate
        WLIB_SeedRandom(0, SeedForDraw(-10, 25, 0));
        const int32_t nCode = d.n[1]->DecideForeignPolicy(bForce);
        if (!bForce)
        {
            EXPECT_EQ(nCode, NATION_REQUEST_WAR);
            EXPECT_FALSE(d.n[1]->IsAtWarWith(d.n[2]));
            EXPECT_FALSE(d.n[2]->IsAtWarWith(d.n[1]));
        }
        else
        {
            EXPECT_EQ(nCode, NATION_REQUEST_NONE);
            EXPECT_TRUE(d.n[1]->IsAtWarWith(d.n[2]));
            EXPECT_TRUE(d.n[2]->IsAtWarWith(d.n[1]));
        }
    }
}

TEST(NationTurn, NoNeighbourWarWhenTheHostileAreStrongEnough)
{
    Diplomacy d;
    d.Power(1, 400, 400);
    // A strength of 400 sets the need at 100, as in the test above. Hostile strength of 200
    // already covers it, so no further war is sought even though friendliness of 0 makes nation 3
    // an easy choice.
    d.Power(3, 200, 200);
    Diplomacy::War(d.n[3], d.n[2]);
    Diplomacy::Sign(&CNation::GetPoliticalTreaties, d.n[2], d.n[1]); // 3 is hostile to 1 (its enemy's ally)
    d.Friendliness(1, 3, 0);
    d.n[1]->GetRuler()->m_nAmbition = 0; // the turn ends at step 10
    WLIB_SeedRandom(0, 3);
    EXPECT_EQ(d.n[1]->DecideForeignPolicy(false), NATION_REQUEST_NONE);
    EXPECT_FALSE(d.n[1]->IsAtWarWith(d.n[3]));
}

TEST(NationTurn, RandomAggressionSkipsAFriendlyNeighbour)
{
    Diplomacy d;
    d.Friendliness(1, 2, 80);
    d.Friendliness(1, 3, 80);
    // One world serves all 39 seeds, so each turn also starts from whatever the one before it left
    // behind.
    for (uint32_t seed = 1; seed < 40; ++seed)
    {
        WLIB_SeedRandom(0, seed);
        EXPECT_EQ(d.n[1]->DecideForeignPolicy(false), NATION_REQUEST_NONE);
        EXPECT_TRUE(d.n[1]->GetWars().IsEmpty());
    }
}

TEST(NationTurn, ANationWithoutARulerSetsItsTargetAndStops)
{
    Diplomacy d;
    Diplomacy::War(d.n[1], d.n[2]);
    d.n[1]->SetRuler(nullptr, false);
    const int nDraws = WLIB_GetRandomCount();
    EXPECT_EQ(d.n[1]->DecideForeignPolicy(false), NATION_REQUEST_NONE);
    // The target is set before the ruler is looked at, so the enemy 2 is entered although nothing
    // else is decided and no draw is made.
    EXPECT_EQ(d.n[1]->GetMilitaryPlan().GetTargetId(), 2);
    EXPECT_EQ(WLIB_GetRandomCount(), nDraws);
}

// The runner answers a treaty offer to the player's nation with its fixed policy: accepted, the
// treaty is signed both ways; refused, the offering nation notes the refusal.
TEST(NationTurn, TheRunnerAnswersOffersToThePlayer)
{
    for (CCampaignRunner::EOfferAnswer answer : {CCampaignRunner::OFFER_ACCEPT, CCampaignRunner::OFFER_REFUSE})
    {
        PlayerWorld d;
        d.n[2]->m_dwPolicyFlags = 0xf;
        // Nation 2 is the less friendly neighbour of the offering nation, but its policy flags
        // make it willing, so the one offer expected goes to the player.
        d.Friendliness(1, 2, 50);
        d.Friendliness(1, 3, 80);
        d.Friendliness(2, 3, 80);
        CNation* n1 = d.n[1];
        CNation* n2 = d.n[2];
        CCampaignRunner runner;
        // The runner takes over the campaign by moving the pointer. The object stays at its
        // address, so n1, n2 and the links in the military plans remain valid while the runner
        // lives.
        runner.Adopt(std::move(d.w.c));
        d.w.c = std::make_unique<CCampaignData>(8); // the fixture's own, empty
        runner.SetPlayerNation(2);
        runner.SetOfferAnswer(answer);
        std::string error;
        // Must be in place before the turn runs, so that its draws come from the runner's streams
        // for the rest of the round.
        CRandomScope randomScope(runner.GetRandomStreams()); // the campaign's draws are the runner's
        CCampaignTurn turn(*runner.GetCampaign(), runner);
        ASSERT_TRUE(turn.ProcessComputerDiplomacy(*n1, error)) << error;
        ASSERT_EQ(runner.GetRequests().size(), 1u);
        EXPECT_EQ(runner.GetRequests()[0].nNationId, 1);
        EXPECT_EQ(runner.GetRequests()[0].nCode, NATION_REQUEST_TRADE_TREATY);
        const bool bAccept = answer == CCampaignRunner::OFFER_ACCEPT;
        EXPECT_EQ(runner.GetRequests()[0].bAccepted, bAccept);
        EXPECT_EQ(n1->HasTradeTreatyWith(n2), bAccept);
        EXPECT_EQ(n2->HasTradeTreatyWith(n1), bAccept);
        EXPECT_EQ(n1->GetChronicle().m_declinedOffers.Contains(2), !bAccept);
        // Nation 3 takes no turn in this test, so its tax rate is filled in by hand before the
        // invariants are checked.
        n1->GetCampaign()->GetNations().FindById(3)->m_dNationalTaxRate = 0.15; // set by its own month
        EXPECT_TRUE(runner.CheckNationInvariants(error)) << error;
    }
}
