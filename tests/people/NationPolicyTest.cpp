// Nation policy and monthly orders: policy flags and tax rate, vacant posts, border and inland cities,
// city groups and army orders, target cities, world army tasks, raising and civil rewards.
#include "support/CampaignRulesFixture.h"
#include "support/NameListFolder.h"

#include "campaign/CastleResource.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rules;

namespace
{
// A nation with a capital, n cities and a ruler of known character.
struct PolicyRealm
{
    World w;
    CNation* n = nullptr;
    CPerson* ruler = nullptr;
    std::vector<CCastle*> cities;

    // The character sits at middling values, and each test overrides the trait that selects its
    // branch. nCities must be at least 1 for the ruler's place in cities[0].
    explicit PolicyRealm(int nCities, int32_t nId = 1, CPt2i origin = CPt2i(300, 300))
    {
        n = w.AddNation(nId);
        AddCities(n, nId, nCities, origin, cities);
        ruler = w.AddRuler(n, cities[0], 40);
        ruler->m_nResolve = 50;
        ruler->m_nCheer = 50;
        ruler->m_nTemperament = 50;
        ruler->m_nSusceptibility = 20;
    }

    // The new cities are appended to out, so the caller decides which list holds them. They lie 30
    // apart on one row and their population rises by 1000 each, which makes both distance and size
    // differ from city to city.
    void AddCities(CNation* pNation, int32_t nId, int nCities, CPt2i origin, std::vector<CCastle*>& out)
    {
        for (int i = 0; i < nCities; ++i)
        {
            CCastle* c = w.AddCity(nId * 100 + i, pNation, i == 0);
            c->GetResources().m_nPopulation = 20000 + 1000 * i;
            c->m_nHappiness = 50;
            c->m_Position = CPt2i(origin.x + 30 * i, origin.y);
            out.push_back(c);
        }
    }

    // A second nation with its capital at the position.
    CNation* AddOther(int32_t nId, CPt2i pos, int nCities = 1)
    {
        // The list of cities is local and is dropped on return; tests reach the capital through
        // the nation's m_nCapitalId.
        CNation* o = w.AddNation(nId);
        std::vector<CCastle*> cs;
        AddCities(o, nId, nCities, pos, cs);
        w.AddRuler(o, cs[0], 40);
        return o;
    }

    // War is entered on both sides because each nation keeps its own set. Ending it takes the same
    // two steps.
    static void Wage(CNation* a, CNation* b)
    {
        a->GetWars().Insert(b->GetId());
        b->GetWars().Insert(a->GetId());
    }

    // The army must be added to the nation's list under its own id, since giving it a home city
    // does not by itself put it there. Orders are set by hand so that a test knows what was there
    // before.
    CWorldArmy* AddArmy(CPt2i pos, int32_t nOrders)
    {
        CWorldArmy* a = w.c->NewWorldArmy(-1);
        a->SetHomeCity(cities[0]);
        a->SetPosition(pos);
        a->m_nOrders = nOrders;
        a->m_bNational = 1;
        n->GetWorldArmies().Add(a, a->m_nId);
        return a;
    }
};

// The style is the lowest three bits of the control word. Masking removes flags such as
// CONTROL_NOT_PLAYER, so the result lies in 0 .. 7 and can index an array of eight.
int Style(const CCastle* c)
{
    return c->m_nControlFlags & 7;
}
} // namespace

// ---- policy and tax ---------------------------------------------------------------------------------

struct TaxCase
{
    int32_t nAmbition;
    int32_t nHappiness;
    double dExpected; // from 0.2
};

TEST(NationPolicy, IrresoluteLeaderMovesTheTaxByHappiness)
{
    // The threshold falls as ambition grows: 80 gives 50, 60 gives 65 and 40 gives 75. The
    // comparison is strict, so happiness equal to the threshold lowers the tax, as rows two and
    // four show.
    const TaxCase cases[] = {
        {80, 55, 0.21},  // threshold 50: raised by 5 %
        {80, 50, 0.19},  // not above the threshold: lowered
        {60, 66, 0.21},  // threshold 65
        {60, 65, 0.19},
        {40, 76, 0.21},  // threshold 75
        {40, 70, 0.19},
    };
    for (const TaxCase& tc : cases)
    {
        PolicyRealm r(2);
        // A resolve of 20 selects the stepwise tax; with the 50 of the realm the rate would be a
        // preset.
        r.ruler->m_nResolve = 20;
        r.ruler->m_nAmbition = tc.nAmbition;
        // Every city gets the same happiness, so the nation's value is known however the cities
        // are weighted.
        for (CCastle* c : r.cities)
            c->m_nHappiness = tc.nHappiness;
        r.n->m_dNationalTaxRate = 0.2;
        r.n->ChoosePolicy();
        // 0.2 x 1.05 is not exact in binary, hence a tolerance instead of an exact comparison.
        EXPECT_NEAR(r.n->m_dNationalTaxRate, tc.dExpected, 1e-12) << tc.nAmbition << " " << tc.nHappiness;
    }
}

// 0.9 and 0.0 start outside the range and must be inside after the first call. 0.5 and 0.05 sit on
// the bounds, where one step of 5 % would give 0.525 or 0.0475.
TEST(NationPolicy, TaxRateStaysWithinItsBounds)
{
    // Raised or lowered by 5 % at the ends of the range, and every preset: always 0.05 .. 0.5.
    for (double dStart : {0.5, 0.05, 0.9, 0.0})
        for (int32_t nHappiness : {90, 10})
        {
            PolicyRealm r(2);
            r.ruler->m_nResolve = 10;
            for (CCastle* c : r.cities)
                c->m_nHappiness = nHappiness;
            r.n->m_dNationalTaxRate = dStart;
            // The bounds are checked after each call, so a rate that strays for one month and
            // comes back would still be caught.
            for (int i = 0; i < 30; ++i)
            {
                r.n->ChoosePolicy();
                EXPECT_GE(r.n->m_dNationalTaxRate, 0.05);
                EXPECT_LE(r.n->m_dNationalTaxRate, 0.5);
            }
        }
}

// A posture and a nation size with the policy they must give. Size works in steps: 3 cities bring
// 0x1000000 and a tax of 0.35, 6 bring neither size bit and 0.15, 31 bring 0x2000000 and 0.05.
struct CharacterCase
{
    int nCities;
    int32_t nPosture;
    uint32_t dwFlags;
    double dTax;
};

TEST(NationPolicy, CheerfulResoluteLeaderSetsThePolicyFromThePosture)
{
    const CharacterCase cases[] = {
        {3, 1, 0x98 | 0x1000000 | 0x8008900, 0.35},
        {3, 2, 0x39 | 0x1000000 | 0x8008900, 0.35},
        {6, 8, 0x16 | 0x8008900, 0.15},
        {6, 16, 0x1f | 0x8008900, 0.15},
        {6, 4, 0x1a | 0x8008900, 0.15},
        {31, 4, 0x1a | 0x2000000 | 0x8008900, 0.05},
    };
    for (const CharacterCase& tc : cases)
    {
        PolicyRealm r(tc.nCities);
        r.ruler->m_nCheer = 60;
        // The bit 0x40 occurs in none of the expected words, so it would show if the preferences
        // were merged in instead of being replaced.
        r.ruler->m_nPreferenceFlagsCopy = 0x40;
        r.n->GetMilitaryPlan().SetSituationWord(tc.nPosture);
        r.n->ChoosePolicy();
        EXPECT_EQ(r.n->m_dwPolicyFlags, tc.dwFlags) << tc.nPosture;
        EXPECT_DOUBLE_EQ(r.n->m_dNationalTaxRate, tc.dTax);
    }
}

TEST(NationPolicy, OtherResoluteLeaderKeepsHisPreferencesAndPresetTax)
{
    const struct
    {
        int32_t nPreferences;
        double dTax;
    } cases[] = {{0x1000000, 0.25}, {0x2000000, 0.05}, {0x30, 0.15}};
    for (const auto& tc : cases)
    {
        PolicyRealm r(2);
        // A cheer of 40 takes the other branch: the preferences become the policy unchanged and
        // the tax follows from their size bits. 0x1000000 gives 0.25 here, against 0.35 for the
        // cheerful leader.
        r.ruler->m_nCheer = 40;
        r.ruler->m_nPreferenceFlagsCopy = tc.nPreferences;
        r.n->ChoosePolicy();
        EXPECT_EQ(r.n->m_dwPolicyFlags, static_cast<uint32_t>(tc.nPreferences));
        EXPECT_DOUBLE_EQ(r.n->m_dNationalTaxRate, tc.dTax);
    }
}

TEST(NationPolicy, JointAttackBitFollowsTheAgreementsTarget)
{
    PolicyRealm r(2);
    CNation* target = r.AddOther(2, CPt2i(900, 300));
    r.ruler->m_nCheer = 40;
    // Nation 3 does not exist in this world, yet the bit is set below: the existence of the second
    // id decides.
    r.n->GetJointAttack().m_nFirstId = 3;
    r.n->GetJointAttack().m_nSecondId = target->GetId();
    r.n->ChoosePolicy();
    EXPECT_TRUE(r.n->m_dwPolicyFlags & NATION_POLICY_JOINT_ATTACK);

    // A target that no longer exists ends the agreement.
    r.n->GetJointAttack().m_nSecondId = 77;
    r.n->ChoosePolicy();
    EXPECT_FALSE(r.n->m_dwPolicyFlags & NATION_POLICY_JOINT_ATTACK);
    EXPECT_EQ(r.n->GetJointAttack().m_nFirstId, -1);
    EXPECT_EQ(r.n->GetJointAttack().m_nSecondId, -1);

    // Here the bit comes from the ruler's preferences while the agreement is already gone, so
    // copying the preferences must not bring it back.
    r.ruler->m_nPreferenceFlagsCopy = static_cast<int32_t>(NATION_POLICY_JOINT_ATTACK);
    r.n->ChoosePolicy();
    EXPECT_FALSE(r.n->m_dwPolicyFlags & NATION_POLICY_JOINT_ATTACK); // no agreement: cleared
}

TEST(NationPolicy, WithoutALeadingPersonNothingChanges)
{
    PolicyRealm r(2);
    r.ruler->m_nStatus = 2; // travelling: not a candidate, and nobody else is in the capital
    r.n->m_dwPolicyFlags = 0x1234;
    // 0.3 lies inside the bounds and so stays exactly as it is, while the 0.0 further down is
    // lifted to 0.05.
    r.n->m_dNationalTaxRate = 0.3;
    r.n->ChoosePolicy();
    EXPECT_EQ(r.n->m_dwPolicyFlags, 0x1234u);
    EXPECT_DOUBLE_EQ(r.n->m_dNationalTaxRate, 0.3);

    // Only the bounds of the tax rate still hold (a new nation starts at 0).
    r.n->m_dNationalTaxRate = 0.0;
    r.n->ChoosePolicy();
    EXPECT_DOUBLE_EQ(r.n->m_dNationalTaxRate, 0.05);
    EXPECT_EQ(r.n->m_dwPolicyFlags, 0x1234u);
}

// ---- vacant posts -----------------------------------------------------------------------------------

TEST(NationPolicy, VacantPostsGetFilled)
{
    testdata::NameListFolder names; // posts without candidates go to new persons, named from the lists
    // The counts cover the three situations for four posts: no candidates at all, fewer than the
    // posts, and more than enough.
    for (int nOfficers : {0, 3, 12})
    {
        PolicyRealm r(2);
        testdata::NameListFolder::NameCities(*r.w.c);
        for (int i = 0; i < nOfficers; ++i)
        {
            CPerson* p = r.w.AddPerson(r.cities[0], PERSON_JOB_OFFICER, 30 + i);
            // Skills rise with i, so the candidates differ and the choice does not rest on a tie.
            p->m_nPoliticalSkill = 10 + i;
            p->SetLeadership(static_cast<int8_t>(20 + i));
        }
        r.n->FillVacantPosts();
        for (CNation::EPost post : {CNation::POST_PRIME_MINISTER, CNation::POST_MILITARY_MINISTER,
                                    CNation::POST_ECONOMY_MINISTER, CNation::POST_CULTURE_MINISTER})
        {
            const CPerson* p = r.n->GetPostHolder(post);
            ASSERT_NE(p, nullptr) << nOfficers << " officers, post " << post;
            // Post and job must agree, because the nation stores the holder and the person stores
            // the job. The ruler, who is in the same city, must not receive a second post.
            EXPECT_EQ(p->GetJob(), CNation::GetPostJob(post));
            EXPECT_NE(p, r.ruler);
        }
        EXPECT_EQ(r.n->GetBodyguard(), nullptr); // not filled here
        EXPECT_EQ(r.n->GetRuler(), r.ruler);
    }
}

TEST(NationPolicy, FilledPostsStayAndNoCapitalFillsNothing)
{
    PolicyRealm r(2);
    CPerson* pm = r.w.AddPerson(r.cities[0], PERSON_JOB_PRIME_MINISTER, 50);
    r.n->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    r.n->FillVacantPosts();
    EXPECT_EQ(r.n->GetPrimeMinister(), pm);

    PolicyRealm lost(2);
    // The cities have the ids 100 and 101, so 999 finds no capital.
    lost.n->m_nCapitalId = 999;
    // An unchanged number of persons shows that nobody was created for a post that then stayed
    // empty.
    const int nPersons = lost.w.c->GetPersons().GetCount();
    lost.n->FillVacantPosts();
    EXPECT_EQ(lost.n->GetPrimeMinister(), nullptr);
    EXPECT_EQ(lost.w.c->GetPersons().GetCount(), nPersons);
}

// ---- border and inland cities -----------------------------------------------------------------------

TEST(NationPolicy, CitiesNearAnEnemyAreBorderCities)
{
    PolicyRealm r(3, 1, CPt2i(0, 300)); // x = 0, 30, 60
    // Travel cost: 16 x the distance's x part / 15 (a stand-in for the influence map).
    rt::ScopedWorld world(*r.w.c);
    // The callback returns whole steps of 15 in x, which are then multiplied by 16. For the city
    // at x = 60 that is 1110 / 15 = 74 and 74 x 16 = 1184. This one is a border city and 1216 is
    // not, so the limit lies between them.
    world.InfluenceCost([](const CCastle& city, const CPt2i& pt) {
        return std::abs(city.GetPosition().x - pt.x) / 15;
    });
    CNation* enemy = r.AddOther(2, CPt2i(1170, 300)); // cost 1248, 1216, 1184 from the three
    // This nation is by far the nearest, but there is no war with it, so it must not turn any city
    // into a border city.
    CNation* friendly = r.AddOther(3, CPt2i(10, 300));
    (void)friendly;
    PolicyRealm::Wage(r.n, enemy);
    // A city reserved beforehand shows that the classification starts afresh: the reserved list
    // ends empty and the city is counted among the two inland ones.
    r.n->GetReservedCities().Add(r.cities[0], r.cities[0]->GetId());
    r.n->ClassifyCities(r.w.c.get());
    EXPECT_EQ(r.n->GetBorderCities().GetCount(), 1);
    EXPECT_TRUE(r.n->GetBorderCities().Contains(r.cities[2]));
    EXPECT_EQ(r.n->GetInlandCities().GetCount(), 2);
    EXPECT_EQ(r.n->GetReservedCities().GetCount(), 0);

    // At peace every city is inland.
    enemy->GetWars().Clear();
    r.n->GetWars().Clear();
    r.n->ClassifyCities(r.w.c.get());
    EXPECT_EQ(r.n->GetBorderCities().GetCount(), 0);
    EXPECT_EQ(r.n->GetInlandCities().GetCount(), 3);
}

// ---- city orders ------------------------------------------------------------------------------------

TEST(NationPolicy, TenCitiesGiveGroupsOfTwoAndFourBalancedCities)
{
    PolicyRealm r(10);
    r.n->m_dwPolicyFlags = 0;
    // Style 7 belongs to none of the four groups, so each style counted below was written by the
    // call itself.
    for (CCastle* c : r.cities)
        c->m_nControlFlags = 7;
    r.n->IssueCityOrders(false);
    int anStyles[8] = {};
    for (CCastle* c : r.cities)
        ++anStyles[Style(c)];
    EXPECT_EQ(anStyles[CCastle::CONTROL_MILITARY], 2);
    EXPECT_EQ(anStyles[CCastle::CONTROL_ECONOMIC], 2);
    EXPECT_EQ(anStyles[CCastle::CONTROL_CULTURE], 2);
    EXPECT_EQ(anStyles[0], 4);
}

TEST(NationPolicy, WeightsEnlargeTheirGroups)
{
    // 0x10 | 0x20: g = 3, c = 3, f = 1, D = 1/8; 16 cities give 6 military, 6 economic, 2 culture.
    PolicyRealm r(16);
    r.n->m_dwPolicyFlags = 0x10 | 0x20;
    r.n->IssueCityOrders(false);
    int anStyles[8] = {};
    for (CCastle* c : r.cities)
        ++anStyles[Style(c)];
    // The weights 3, 3 and 1 are applied to 16 cities at 1/8 each: 3 x 16 / 8 = 6 twice and 16 / 8
    // = 2. The two cities left over become balanced.
    EXPECT_EQ(anStyles[CCastle::CONTROL_MILITARY], 6);
    EXPECT_EQ(anStyles[CCastle::CONTROL_ECONOMIC], 6);
    EXPECT_EQ(anStyles[CCastle::CONTROL_CULTURE], 2);
    EXPECT_EQ(anStyles[0], 2);

    // 0x400 doubles the military weight (g = 2 of D = 1/5): 5 cities give 2, 1, 1; order code 5.
    PolicyRealm d(5);
    d.n->m_dwPolicyFlags = 0x400;
    d.n->IssueCityOrders(false);
    int anDoubled[8] = {};
    for (CCastle* c : d.cities)
        ++anDoubled[Style(c)];
    EXPECT_EQ(anDoubled[CCastle::CONTROL_MILITARY], 2);
    EXPECT_EQ(anDoubled[CCastle::CONTROL_ECONOMIC], 1);
    EXPECT_EQ(anDoubled[CCastle::CONTROL_CULTURE], 1);
    EXPECT_EQ(d.n->m_nOrderCode, 5);
}

TEST(NationPolicy, AtPeaceNoMilitaryCityDefends)
{
    // 0x100 creates defenders in wartime, as the next test shows. Without a war both policy words
    // must lead to the same order 2.
    for (uint32_t dwFlags : {0u, 0x100u})
    {
        PolicyRealm r(10);
        r.n->m_dwPolicyFlags = dwFlags;
        r.n->IssueCityOrders(false);
        for (CCastle* c : r.cities)
            if (Style(c) == CCastle::CONTROL_MILITARY)
            {
                EXPECT_EQ(c->m_nArmyOrders, 2);
                // Just the low four bits are compared, so the check does not depend on what the
                // rest of the word holds.
                EXPECT_EQ(c->m_nArmyCompositionFlags & 0xf, 1);
            }
    }
}

TEST(NationPolicy, AtWarTheDefensiveShareDefends)
{
    // 0x100 at war: v = max(1, trunc(2 x 0.7)) = 1, so one military city defends (4), the other takes 2.
    PolicyRealm r(10);
    // The enemy is placed far away: being at war is enough for the defensive share, whatever the
    // distance.
    CNation* enemy = r.AddOther(2, CPt2i(3000, 300));
    PolicyRealm::Wage(r.n, enemy);
    r.n->m_dwPolicyFlags = 0x100;
    r.n->IssueCityOrders(false);
    std::vector<int32_t> orders;
    for (CCastle* c : r.cities)
        if (Style(c) == CCastle::CONTROL_MILITARY)
            orders.push_back(c->m_nArmyOrders);
    // Ten cities give two military ones. Their orders are compared by count, because the test
    // leaves open which of the two defends.
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(std::count(orders.begin(), orders.end(), 4), 1);
    EXPECT_EQ(std::count(orders.begin(), orders.end(), 2), 1);

    // A joint attack sends every military city to it; raiding gives 0x4000 beyond the defensive share.
    r.n->m_dwPolicyFlags = 0x100 | NATION_POLICY_JOINT_ATTACK;
    r.n->IssueCityOrders(false);
    for (CCastle* c : r.cities)
        if (Style(c) == CCastle::CONTROL_MILITARY)
        {
            EXPECT_EQ(c->m_nArmyOrders, 0x400);
        }
    // The defensive share is still 1, so one city is left beyond it, and raiding turns that city's
    // order from 2 into 0x4000.
    r.n->m_dwPolicyFlags = 0x100 | 0x2000;
    r.n->IssueCityOrders(false);
    orders.clear();
    for (CCastle* c : r.cities)
        if (Style(c) == CCastle::CONTROL_MILITARY)
            orders.push_back(c->m_nArmyOrders);
    EXPECT_EQ(std::count(orders.begin(), orders.end(), 0x4000), 1);
}

TEST(NationPolicy, OtherGroupsGetTheirArmyWords)
{
    PolicyRealm r(10);
    r.n->m_dwPolicyFlags = 0x800; // a = 5
    // The resolve stays below the 60 used in the next test, where a resolute leader gets 5 without
    // any flag. Here the 5 is to come from 0x800.
    r.ruler->m_nResolve = 40;
    r.n->IssueCityOrders(false);
    EXPECT_EQ(r.n->m_nArmyCompositionFlags, 5);
    for (CCastle* c : r.cities)
        switch (Style(c))
        {
        case CCastle::CONTROL_ECONOMIC:
            // Worked out, 5 becomes 7 for the economic group, 0xb for the culture group and 3 for
            // the balanced one. Each group clears bits of the nation's word first and then sets
            // its own.
            EXPECT_EQ(c->m_nArmyCompositionFlags, (5 & ~8) | 7);
            EXPECT_EQ(c->m_nArmyOrders, 2);
            break;
        case CCastle::CONTROL_CULTURE:
            EXPECT_EQ(c->m_nArmyCompositionFlags, (5 & ~4) | 0xb);
            EXPECT_EQ(c->m_nArmyOrders, 2);
            break;
        case 0:
            EXPECT_EQ(c->m_nArmyCompositionFlags, (5 & ~0xc) | 3);
            EXPECT_EQ(c->m_nArmyOrders, 2);
            break;
        default:
            EXPECT_EQ(c->m_nArmyCompositionFlags & 0xf, 5);
        }
}

TEST(NationPolicy, ResoluteLeaderWithFewArmiesAsksForComposition5)
{
    PolicyRealm r(4);
    // With no army a resolute leader gets 5; with two the nation falls back to 1. The second call
    // repeats the first with nothing changed but the number of armies.
    r.ruler->m_nResolve = 60;
    r.n->m_dwPolicyFlags = 0;
    r.n->IssueCityOrders(false);
    EXPECT_EQ(r.n->m_nArmyCompositionFlags, 5);
    r.AddArmy(CPt2i(300, 300), 4);
    r.AddArmy(CPt2i(300, 300), 4);
    r.n->IssueCityOrders(false);
    EXPECT_EQ(r.n->m_nArmyCompositionFlags, 1);
}

TEST(NationPolicy, PlayersNationOrdersOnlyItsCitiesByTheirStyle)
{
    PolicyRealm r(4);
    // Both settings are needed for the player's branch: the world names nation 1 as the player's,
    // and the nation is not run by the computer.
    r.w.c->SetPlayerNationId(1);
    r.n->SetComputerControlled(false);
    r.n->m_dwPolicyFlags = 0;
    const struct
    {
        int32_t nStyle;
        int32_t nFlags;
        int32_t nOrders;
    } cases[] = {{1, 5, 4}, {2, 7, 2}, {4, 7, 2}, {0, 3, 0x4000}};
    for (int i = 0; i < 4; ++i)
    {
        // CONTROL_NOT_PLAYER hands the city's orders to the nation while its style stays the
        // player's choice. 0x77 is expected by no case, so a city that was passed over would show.
        r.cities[i]->m_nControlFlags = CCastle::CONTROL_NOT_PLAYER | cases[i].nStyle;
        r.cities[i]->m_nArmyOrders = 0x77;
    }
    r.n->IssueCityOrders(false);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Style(r.cities[i]), cases[i].nStyle) << i; // kept
        EXPECT_EQ(r.cities[i]->m_nArmyCompositionFlags, cases[i].nFlags) << i;
        EXPECT_EQ(r.cities[i]->m_nArmyOrders, cases[i].nOrders) << i;
    }

    // A city the player runs himself is left alone.
    r.cities[1]->m_nControlFlags = CCastle::CONTROL_ECONOMIC;
    r.cities[1]->m_nArmyOrders = 0x77;
    r.n->IssueCityOrders(false);
    EXPECT_EQ(r.cities[1]->m_nArmyOrders, 0x77);
}

TEST(NationPolicy, PlayersSelfGovernedCityTakesItsStyleFromTheLeadingPerson)
{
    // With 30000 people the style is 2 in spite of a loyalty of 90. With 40000 the loyalty
    // decides: 80 gives 1, 60 gives 0, 45 gives 2 and 30 gives 4.
    const struct
    {
        int32_t nPopulation;
        int32_t nLoyalty;
        int32_t nStyle;
    } cases[] = {{30000, 90, 2}, {40000, 80, 1}, {40000, 30, 4}, {40000, 45, 2}, {40000, 60, 0}};
    for (const auto& tc : cases)
    {
        PolicyRealm r(2);
        r.w.c->SetPlayerNationId(1);
        r.n->SetComputerControlled(false);
        r.ruler->m_nLoyalty = tc.nLoyalty;
        r.ruler->m_nAmbition = 80;
        r.ruler->SetLeadership(80);
        // The test puts no governor into this city, and the ruler sits in the other one, so his
        // loyalty, ambition and leadership are what the style is drawn from.
        CCastle* c = r.cities[1];
        c->m_nControlFlags = CCastle::CONTROL_SELF | CCastle::CONTROL_CULTURE;
        c->GetResources().m_nPopulation = tc.nPopulation;
        c->m_nArmyOrders = 0;
        // Of 0x423 the part 0x420 must survive, while the low 3 gives way to the ruler's troop
        // flags.
        c->m_nArmyCompositionFlags = 0x423;
        r.n->IssueCityOrders(false);
        EXPECT_EQ(Style(c), tc.nStyle) << tc.nPopulation << " " << tc.nLoyalty;
        // Just the bit 4 is required here, so other bits in the order word would not fail the
        // test.
        EXPECT_TRUE(c->m_nArmyOrders & 4);
        EXPECT_EQ(c->m_nArmyCompositionFlags, 0x420 | r.ruler->GetCivilizationTroopFlags());
    }
}

// ---- targets and world armies -----------------------------------------------------------------------

TEST(NationPolicy, TargetCitiesAreTheNearestEnemyCapitals)
{
    PolicyRealm r(1);
    CNation* nearEnemy = r.AddOther(2, CPt2i(500, 300));
    CNation* farEnemy = r.AddOther(3, CPt2i(1500, 300));
    // At a distance of 50 this capital is nearer than the enemies at 200 and 1200, but without a
    // war it is no target.
    CNation* neutral = r.AddOther(4, CPt2i(350, 300));
    (void)neutral;
    PolicyRealm::Wage(r.n, nearEnemy);
    PolicyRealm::Wage(r.n, farEnemy);
    r.n->ChooseTargetCities(r.w.c.get());
    EXPECT_EQ(r.n->m_nFirstTargetCityId, nearEnemy->m_nCapitalId);
    EXPECT_EQ(r.n->m_nSecondTargetCityId, farEnemy->m_nCapitalId);
}

TEST(NationPolicy, IrresoluteLeaderGivesEveryArmyOneTask)
{
    PolicyRealm r(2);
    r.ruler->m_nResolve = 30;
    CWorldArmy* a = r.AddArmy(CPt2i(300, 300), 1);
    // Both armies carry the low bit 1, so it is the added 0x10000 that keeps this one out of the
    // reassignment.
    CWorldArmy* fixed = r.AddArmy(CPt2i(300, 300), 0x10001);
    r.n->AssignWorldArmyTasks();
    EXPECT_EQ(a->m_nOrders, 2); // at peace
    EXPECT_EQ(fixed->m_nOrders, 0x10001);

    CNation* enemy = r.AddOther(2, CPt2i(3000, 300));
    PolicyRealm::Wage(r.n, enemy);
    r.n->AssignWorldArmyTasks();
    EXPECT_EQ(a->m_nOrders, 4);
    // The war goes on; the flag 0x2000 alone brings the order back from 4 to 2.
    r.n->m_dwPolicyFlags = 0x2000;
    r.n->AssignWorldArmyTasks();
    EXPECT_EQ(a->m_nOrders, 2);
}

TEST(NationPolicy, ArmiesNearestTheCapitalGuardAndDefendAndKeepTheirTasks)
{
    PolicyRealm r(2);
    r.ruler->m_nResolve = 60;
    r.n->m_dwPolicyFlags = 0; // k1 = 2, k2 = 2
    std::vector<CWorldArmy*> armies;
    // The distances are deliberately out of order, so the place in the list cannot produce the
    // result. By distance the armies rank 1, 3, 4, 2, 0: the first two guard (1), the next two
    // defend (2) and the last keeps 4.
    for (int d : {500, 100, 400, 200, 300})
        armies.push_back(r.AddArmy(CPt2i(300 + d, 300), 4));
    // From the second month on the armies start with the tasks just given. The same result must
    // come out again, or armies would swap duties every month.
    for (int month = 0; month < 3; ++month)
    {
        r.n->AssignWorldArmyTasks();
        EXPECT_EQ(armies[1]->m_nOrders, 1) << month;
        EXPECT_EQ(armies[3]->m_nOrders, 1) << month;
        EXPECT_EQ(armies[4]->m_nOrders, 2) << month;
        EXPECT_EQ(armies[2]->m_nOrders, 2) << month;
        EXPECT_EQ(armies[0]->m_nOrders, 4) << month;
    }

    // 0x10 | 0x100: one guard, no defenders; an army outside 0xc00f is not touched.
    r.n->m_dwPolicyFlags = 0x10 | 0x100;
    for (CWorldArmy* a : armies)
        a->m_nOrders = 4;
    // The nearest army gets an order outside the mask. It is skipped without using up the one
    // guard post, which passes to the next nearest, armies[3].
    armies[1]->m_nOrders = 0x100;
    r.n->AssignWorldArmyTasks();
    EXPECT_EQ(armies[1]->m_nOrders, 0x100);
    EXPECT_EQ(armies[3]->m_nOrders, 1);
    for (int i : {0, 2, 4})
    {
        EXPECT_EQ(armies[static_cast<size_t>(i)]->m_nOrders, 4);
    }
}

TEST(NationPolicy, FourArmiesAreTheLimit)
{
    PolicyRealm r(2);
    // The limit of four is reached exactly, so the next attempt must return null and leave the
    // list as it was.
    for (int i = 0; i < 4; ++i)
        r.AddArmy(CPt2i(300, 300), 4);
    EXPECT_EQ(r.n->RaiseWorldArmy(0x423, 0), nullptr);
    EXPECT_EQ(r.n->GetWorldArmies().GetCount(), 4);

    PolicyRealm lost(2);
    // This nation has no armies yet, so the null below comes from the missing capital and not from
    // the limit.
    lost.n->m_nCapitalId = 999;
    EXPECT_EQ(lost.n->RaiseWorldArmy(0x423, 0), nullptr);
}

// ---- civil rewards ----------------------------------------------------------------------------------

TEST(NationPolicy, RewardFundPaysWholeRewardsAboveOneHundred)
{
    // A reward costs 100 and is paid while the fund is above 100: 350, 250 and 150 each pay and 50
    // remains. Exactly 100 pays nothing, whereas 101 pays once and leaves 1.
    const struct
    {
        int32_t nFund;
        int nRewards;
        int32_t nLeft;
    } cases[] = {{350, 3, 50}, {100, 0, 100}, {99, 0, 99}, {101, 1, 1}};
    for (const auto& tc : cases)
    {
        PolicyRealm r(4);
        std::vector<CPerson*> governors;
        for (int i = 1; i < 4; ++i)
        {
            CPerson* g = r.w.AddPerson(r.cities[static_cast<size_t>(i)], PERSON_JOB_GOVERNOR, 40);
            r.cities[static_cast<size_t>(i)]->SetGovernor(g);
            // All four possible receivers start at a popularity of 100, so anything above that
            // marks a rewarded person.
            g->m_nPopularity = 100;
            governors.push_back(g);
        }
        r.ruler->m_nPopularity = 100;
        r.n->m_nRewardFund = tc.nFund;
        // The list passed in is empty, so the three governors and the ruler are receivers the
        // method finds by itself.
        CPersonList none;
        r.n->DistributeCivilRewards(none);
        int nRewarded = 0;
        for (CPerson* g : governors)
            nRewarded += g->m_nPopularity > 100 ? 1 : 0;
        nRewarded += r.ruler->m_nPopularity > 100 ? 1 : 0;
        EXPECT_EQ(nRewarded, tc.nRewards) << tc.nFund;
        EXPECT_EQ(r.n->m_nRewardFund, tc.nLeft) << tc.nFund;
    }
}

TEST(NationPolicy, RewardsGoFirstToWhomTheRulersCharacterFavours)
{
    PolicyRealm r(1);
    CPersonList list;
    std::vector<CPerson*> persons;
    for (int i = 0; i < 3; ++i)
    {
        CPerson* p = r.w.AddPerson(r.cities[0], PERSON_JOB_OFFICER, 30);
        p->m_nPopularity = 100;
        // Achievement rises (0, 10, 20) while loyalty falls (90, 80, 70). The two rankings are
        // opposite, so a reward for persons[2] shows that achievement was used.
        p->m_nAchievement = 10 * i;
        p->m_nLoyalty = 90 - 10 * i;
        persons.push_back(p);
        list.AddTail(p);
    }
    r.ruler->m_nHonour = 80; // by achievement: the last one
    // 150 pays for exactly one reward and leaves 50, so the first choice is the only one made.
    r.n->m_nRewardFund = 150;
    r.n->DistributeCivilRewards(list);
    EXPECT_GT(persons[2]->m_nPopularity, 100);
    EXPECT_EQ(persons[0]->m_nPopularity, 100);
    EXPECT_EQ(r.n->m_nRewardFund, 50);
    EXPECT_EQ(list.GetCount(), 2); // the rewarded person left the list
}

TEST(NationPolicy, AtMostSeventeenRewardsACall)
{
    PolicyRealm r(1);
    CPersonList list;
    for (int i = 0; i < 25; ++i)
        list.AddTail(r.w.AddPerson(r.cities[0], PERSON_JOB_OFFICER, 30));
    // The fund would cover all 25 persons, so neither money nor people run out first. The call
    // stops at 17, with 8300 left in the fund and 8 persons still in the list for a later call.
    r.n->m_nRewardFund = 10000;
    r.n->DistributeCivilRewards(list);
    EXPECT_EQ(r.n->m_nRewardFund, 10000 - 17 * 100);
    EXPECT_EQ(list.GetCount(), 25 - 17);
}
