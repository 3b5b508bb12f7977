// Rebel nations founded during play, nations removed, and the colours a removed nation frees.
#include "support/CampaignRulesFixture.h"

#include "base/RandStream.h"
#include "people/HistoryList.h"
#include "people/IntSet.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

using namespace rules;

namespace
{
// Influence costs of the world's campaign by city and target point; everything else costs 100.
struct CostTable
{
    // Scanned in order by the callback, so when two entries name the same city and point, the one
    // added first wins.
    std::vector<std::tuple<int32_t, CPt2i, int32_t>> entries;
    // Declared after entries and therefore destroyed before it, so the list its callback reads
    // outlives this member.
    rt::ScopedWorld world;
    // Takes the campaign by reference: declare the table after its World, as the tests do, so that
    // it goes first at the end of the scope.
    explicit CostTable(World& w) : world(*w.c)
    {
        // The callback keeps the address of this CostTable and reads entries at each call. Tests
        // can therefore add entries after construction, but a copied or moved table would leave
        // the callback reading the old object.
        world.InfluenceCost(
            [this](const CCastle& city, const CPt2i& pt)
            {
                // Points match only when both coordinates are equal; a city asked about a nearby
                // point gets the default.
                for (const auto& [id, p, cost] : entries)
                    if (id == city.GetId() && p.x == pt.x && p.y == pt.y)
                        return cost;
                // With one default for all pairs, an unlisted city counts as equally far from the
                // old and the new capital, which is the chance 60 case of the table below.
                return 100;
            });
    }
};

// The n-th next draw of WLIB_RandomInt(1, 100) on stream 0 (n from 1), without drawing.
int PeekNthPercent(int n)
{
    // The local stream starts from the state of stream 0 and is the only one advanced, so the code
    // under test still gets the same draws afterwards.
    CRandStream s(WLIB_GetRandomState(0));
    int d = 0;
    for (int i = 0; i < n; ++i)
        d = s.Next();
    // Scales a draw of 0 to 32767 onto 1 to 100: 0 gives 1, 16384 gives 50 + 1 = 51, and 32767
    // gives 99 + 1 = 100, the division rounding down.
    return 1 + static_cast<int>(static_cast<int64_t>(d) * 100 / 32768);
}

// A governor of the city who would follow any popular rebel (chance 100) or never (loyal).
CPerson* Governor(World& w, CCastle* pCity, bool bDisloyal)
{
    CPerson* g = w.AddPerson(pCity, PERSON_JOB_GOVERNOR, 40);
    pCity->SetGovernor(g);
    // Loyalty is the only value that differs between the two kinds of governor; popularity and
    // honour are the same for both, so a different outcome comes from loyalty or from what the
    // test itself changes.
    g->m_nLoyalty = bDisloyal ? 0 : 100;
    g->m_nPopularity = 10;
    g->m_nHonour = 50;
    return g;
}
} // namespace

// ---- defection chance --------------------------------------------------------------------------

TEST(NationFounding, TheDefectionChanceFallsWithTheDistanceToTheNewCapital)
{
    // a is the cost to the old capital, b the cost to the new one. Where a is not zero the
    // expected chances fit 100 - 40 * b / a: for 100 and 200 that is 100 - 80 = 20, for 100 and 50
    // it is 100 - 20 = 80. The rows with a = 0 have no such ratio and are fixed at 100 or 0.
    struct Case
    {
        int32_t a, b, nChance;
    };
    const Case cases[] = {
        {100, 100, 60}, // as far from either capital
        {100, 200, 20}, // twice as far from the new one
        {100, 50, 80},  // half as far
        {100, 0, 100},  // the new capital itself
        {0, 0, 100},    // on the old capital's cell and the new one's: always
        {0, 40, 0},     // on the old capital's cell only: never (no division by zero)
    };
    for (const Case& k : cases)
        EXPECT_EQ(CCampaignData::GetRebelDefectionChance(k.a, k.b), k.nChance) << k.a << " " << k.b;
}

// ---- founding ----------------------------------------------------------------------------------

TEST(NationFounding, ARebellionFoundsANationAtWarWithTheOldOne)
{
    World w;
    CostTable costs(w);
    CNation* old = w.AddNation(1);
    CCastle* capital = w.AddCity(10, old, true);
    CCastle* west = w.AddCity(11, old, false);
    CCastle* loyal = w.AddCity(12, old, false);
    CCastle* east = w.AddCity(13, old, false);
    capital->m_Position = CPt2i(100, 100);
    west->m_Position = CPt2i(400, 100);
    east->m_Position = CPt2i(500, 300);
    west->GetResources().m_nPopulation = 5000;
    east->GetResources().m_nPopulation = 1000;
    // The four texts of a set have fixed places. The checks at the end expect text 0 in
    // m_strFourthText, text 1 as the name, text 2 as the plural and text 3 as the singular.
    west->m_aNationNameSets[0][0].Assign("Westmark");
    west->m_aNationNameSets[0][1].Assign("Westmarch");
    west->m_aNationNameSets[0][2].Assign("Westmarchers");
    west->m_aNationNameSets[0][3].Assign("Westmarcher");
    CPerson* ruler = w.AddRuler(old, capital, 50);
    ruler->m_nPopularity = 10;
    CPerson* leader = w.AddPerson(capital, PERSON_JOB_OFFICER, 35);
    // Far above the ruler's popularity of 10 and the governors' 10, which makes him the popular
    // rebel that disloyal governors follow.
    leader->m_nPopularity = 3000;
    CPerson* gWest = Governor(w, west, true);
    Governor(w, loyal, false);
    Governor(w, east, true);
    // The east city is half as far from the new capital as from the old one: chance 80.
    costs.entries.push_back({13, capital->m_Position, 200});
    // Both east entries are needed: with only one, the other distance would fall back to 100 and
    // the ratio behind the chance of 80 would change. Here it is 100 - 40 * 100 / 200 = 80.
    costs.entries.push_back({13, west->m_Position, 100});

    // Seeding must come before the peek, and the peek before CreateNation, which uses up the draws
    // being predicted.
    WLIB_SeedRandom(0, 12345);
    // Three soundings, then the defection rolls of the new capital (always) and the east city.
    const bool bEastDefects = PeekNthPercent(5) <= 80;
    CNation* rebels = w.c->CreateNation(leader);

    ASSERT_NE(rebels, nullptr);
    EXPECT_NE(rebels, old);
    EXPECT_EQ(rebels->m_nCapitalId, 11);
    EXPECT_EQ(rebels->GetRuler(), leader);
    EXPECT_EQ(leader->GetNationId(), rebels->GetId());
    EXPECT_EQ(west->GetOwnerNation(), rebels);
    // The governor was not moved by the test: he changes nation along with his city.
    EXPECT_EQ(gWest->GetNationId(), rebels->GetId());
    EXPECT_EQ(loyal->GetOwnerNation(), old);
    EXPECT_EQ(capital->GetOwnerNation(), old);
    // The expected owner follows the peeked draw, so the check holds for either outcome and stays
    // valid if the seed is changed.
    EXPECT_EQ(east->GetOwnerNation(), bEastDefects ? rebels : old);
    EXPECT_STREQ(rebels->m_strFourthText.GetString(), "Westmark");
    EXPECT_STREQ(rebels->GetName(), "Westmarch");
    EXPECT_STREQ(rebels->m_strPluralName.GetString(), "Westmarchers");
    EXPECT_STREQ(rebels->m_strSingularName.GetString(), "Westmarcher");
    // Masked, so other bits of the flag word may be set without failing the check.
    EXPECT_EQ(rebels->m_nFlagWord & NATION_FLAGWORD_SPLIT_OFF, NATION_FLAGWORD_SPLIT_OFF);
    EXPECT_TRUE(rebels->IsAtWarWith(old));
    EXPECT_TRUE(old->IsAtWarWith(rebels));
}

// A refused founding must leave no trace: the result is null, the nation count stays 1 and the
// leader keeps his nation. A null leader is refused in the same way.
TEST(NationFounding, ANationOfOnlyItsCapitalFindsNoCityWithoutGovernors)
{
    World w;
    CNation* old = w.AddNation(1);
    CCastle* capital = w.AddCity(10, old, true);
    w.AddRuler(old, capital, 50);
    CPerson* leader = w.AddPerson(capital, PERSON_JOB_OFFICER, 35);
    EXPECT_EQ(w.c->CreateNation(leader), nullptr);
    EXPECT_EQ(w.c->GetNations().GetCount(), 1);
    EXPECT_EQ(leader->GetNationId(), 1);
    EXPECT_EQ(w.c->CreateNation(nullptr), nullptr);
}

TEST(NationFounding, WithoutWillingCitiesTheLeastLoyalGovernorBringsHisCity)
{
    World w;
    // No entries are added, so both towns are equally far from everything and distance cannot
    // decide between them.
    CostTable costs(w);
    CNation* old = w.AddNation(1);
    CCastle* capital = w.AddCity(10, old, true);
    CCastle* town = w.AddCity(11, old, false);
    CCastle* other = w.AddCity(12, old, false);
    w.AddRuler(old, capital, 50);
    CPerson* leader = w.AddPerson(capital, PERSON_JOB_OFFICER, 35);
    CPerson* g1 = Governor(w, town, false);
    CPerson* g2 = Governor(w, other, false);
    g1->m_nLoyalty = 95; // both too loyal to listen; g1 the less loyal of the two
    g2->m_nLoyalty = 99;
    WLIB_SeedRandom(0, 99);
    CNation* rebels = w.c->CreateNation(leader);
    ASSERT_NE(rebels, nullptr);
    // City 11 is the town of the governor with loyalty 95; the one with 99 stays with the old
    // nation.
    EXPECT_EQ(rebels->m_nCapitalId, 11);
    EXPECT_EQ(town->GetOwnerNation(), rebels);
    EXPECT_EQ(other->GetOwnerNation(), old);
}

// ---- name sets ---------------------------------------------------------------------------------

TEST(NationFounding, ANameSetNamingAnExistingNationIsSkipped)
{
    World w;
    CNation* n = w.AddNation(1);
    n->m_strName.Assign("Eastmark");
    CCastle* city = w.AddCity(10, n, true);
    const char* taken[4] = {"Eastmark", "A", "B", "C"};
    for (int i = 0; i < 4; ++i)
        city->m_aNationNameSets[0][i].Assign(taken[i]);
    // The city's second set is empty: the campaign's first usable set is taken.
    w.c->GetNationNameSet(0).m_astrText[0].Assign("");
    w.c->GetNationNameSet(0).m_astrText[1].Assign("Unused");
    const char* good[4] = {"Northmark", "Northmarch", "Northmen", "Northman"};
    for (int i = 0; i < 4; ++i)
        w.c->GetNationNameSet(1).m_astrText[i].Assign(good[i]);

    CFourStrings out;
    w.c->PickNationNameSet(city, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(out.m_astrText[i].GetString(), good[i]);

    // Only the first text changes, and that alone makes the city's set usable again. It is then
    // preferred to the campaign's set 1, and its second text is still the "A" assigned above.
    city->m_aNationNameSets[0][0].Assign("Southmark");
    w.c->PickNationNameSet(city, out);
    EXPECT_STREQ(out.m_astrText[0].GetString(), "Southmark");
    EXPECT_STREQ(out.m_astrText[1].GetString(), "A");

    // Nothing usable: four empty texts.
    CCampaignData empty;
    // Filled beforehand, so the check below also proves that old text in the output is
    // overwritten.
    out.m_astrText[2].Assign("x");
    empty.PickNationNameSet(nullptr, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(out.m_astrText[i].GetString(), "");
}

// ---- removal -----------------------------------------------------------------------------------

TEST(NationFounding, RemovingTheActingNationPassesTheTurnAndClearsEveryLinkToIt)
{
    World w;
    CNation* n1 = w.AddNation(1);
    CNation* n2 = w.AddNation(2);
    CNation* n3 = w.AddNation(3);
    CCastle* c1 = w.AddCity(10, n1, true);
    CCastle* c3 = w.AddCity(30, n3, true);
    CPerson* conqueror = w.AddPerson(c1, PERSON_JOB_RULER, 50);
    n1->SetRuler(conqueror, true);
    // He lives in a city of nation 3 but belongs to nation 2, so the removal should hand him to
    // his city's owner. The next person has no city and ends with nation -1.
    CPerson* stranded = w.AddPerson(c3, PERSON_JOB_OFFICER, 30);
    stranded->m_nNationId = 2;
    CPerson* homeless = w.c->NewPerson();
    homeless->m_nNationId = 2;
    // The links to nation 2 are spread over both surviving nations, so clearing only the
    // conqueror's or only the bystander's would fail.
    n1->GetWars().Insert(2);
    n1->GetMilitaryTreaties().Insert(2);
    n3->GetPoliticalTreaties().Insert(2);
    n3->GetTradeTreaties().Insert(2);
    n3->GetJointAttack().m_nSecondId = 2;
    // The extra bit 1 shows that the removal clears the joint attack flag alone: the word must end
    // as exactly 1.
    n3->m_dwPolicyFlags = NATION_POLICY_JOINT_ATTACK | 1u;
    n3->GetMilitaryPlan().SetTargetId(2);
    w.c->SetActiveNationId(2);

    w.c->DeleteNation(n2, n1);

    EXPECT_EQ(w.c->GetNations().GetCount(), 2);
    EXPECT_EQ(w.c->GetNations().FindById(2), nullptr);
    // The turn passes to the nation after the removed one in the list, 3, and not to the
    // conqueror, 1.
    EXPECT_EQ(w.c->GetActiveNationId(), 3);
    EXPECT_EQ(stranded->GetNationId(), 3);
    EXPECT_EQ(homeless->GetNationId(), -1);
    EXPECT_FALSE(n1->GetWars().Contains(2));
    EXPECT_FALSE(n1->GetMilitaryTreaties().Contains(2));
    EXPECT_FALSE(n3->GetPoliticalTreaties().Contains(2));
    EXPECT_FALSE(n3->GetTradeTreaties().Contains(2));
    EXPECT_EQ(n3->GetJointAttack().m_nSecondId, -1);
    EXPECT_EQ(n3->m_dwPolicyFlags, 1u);
    EXPECT_EQ(n3->GetMilitaryPlan().GetTargetId(), -1);
    ASSERT_EQ(conqueror->GetHistoryList().size(), 1u);
    EXPECT_EQ(conqueror->GetHistoryList()[0]->m_anCounters[HISTORY_NATIONS_CONQUERED], 1);

    // The last nation of the list hands the turn to the first; the only one leaves no acting nation.
    w.c->SetActiveNationId(3);
    // No conqueror is given here; nation 3 stands last in the list, so the search for a successor
    // wraps round to nation 1.
    w.c->DeleteNation(n3);
    EXPECT_EQ(w.c->GetActiveNationId(), 1);
    w.c->DeleteNation(n1);
    EXPECT_EQ(w.c->GetActiveNationId(), -1);
    EXPECT_TRUE(w.c->GetNations().IsEmpty());
}

TEST(NationFounding, AFreedColourRestsForThreeMonths)
{
    World w(-270, 2);
    CNation* n = w.AddNation(5); // colour 5
    w.AddNation(6);
    const int32_t m = w.c->GetAbsoluteMonth();
    w.c->DeleteNation(n);
    int32_t nFreed = -1;
    ASSERT_TRUE(w.c->GetFreedColours().Find(5u, nFreed));
    // The table keeps the month of the removal under the colour, and the resting time is counted
    // from it.
    EXPECT_EQ(nFreed, m);

    for (int k = 0; k <= 5; ++k)
    {
        // Months 2 to 7 stay within one year, so the date needs no carry.
        w.c->GetDate() = CDate(-270, 2 + k);
        ASSERT_EQ(w.c->GetAbsoluteMonth(), m + k);
        w.c->RefreshNations();
        CIntSet available;
        w.c->GetAvailableNationColours(available);
        // The month of removal and the three after it (k = 0 to 3) keep the colour back; at k = 4
        // it becomes available and its entry leaves the freed table.
        EXPECT_EQ(available.Contains(5), k >= 4) << k;
        EXPECT_FALSE(available.Contains(10));
        EXPECT_EQ(w.c->GetFreedColours().Contains(5u), k <= 3) << k;
    }
    CIntSet all;
    w.c->GetAvailableNationColours(all);
    EXPECT_EQ(all.GetCount(), 17);
}

TEST(NationFounding, TheAbsoluteMonthCountsFromYearMinusFiftyThousand)
{
    World w(-49999, 3);
    // (-49999 + 50000) * 12 + 3 = 15: one full year, plus the month counted from 1.
    EXPECT_EQ(w.c->GetAbsoluteMonth(), 15);
}
