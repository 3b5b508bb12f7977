// The nation list: record, look-ups, editing, relation filters, sorted inserts with their tie rules,
// rankings, colour and flag assignment.
#include "people/NationList.h"

#include "base/IntList.h"
#include "base/UIntMap.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "support/RecordTest.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace
{
// Distinct addresses standing for cities that are only counted, never dereferenced.
CCastle* FakeCity(int n)
{
    // The buffer is static, so the same n gives the same address in each call. n must stay within
    // 0..15, the size of the buffer.
    static char storage[16];
    return reinterpret_cast<CCastle*>(&storage[n]);
}

// Nations owned by the test; the lists under test only link them.
class Nations
{
public:
    // Puts `military` in the plan's military row and `strength` in its combined row, both in the
    // own column, so a test can drive the two kinds of sorting and filtering apart. The returned
    // reference stays valid while more nations are added, because the vector holds pointers and
    // growing it does not move the nations.
    CNation& Add(int32_t id, int32_t military = 0, int32_t strength = 0)
    {
        m_nations.push_back(std::make_unique<CNation>());
        CNation& n = *m_nations.back();
        n.SetId(id);
        n.m_strName.Assign(std::string(1, 'N').append(std::to_string(id)).c_str());
        n.GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_SELF, military);
        n.GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_COMBINED, CNationMilitaryPlan::COL_SELF, strength);
        m_list.AddTail(&n);
        return n;
    }
    CNationList& List() { return m_list; }
    // The result of the look-up is dereferenced at once, so the id must have been added before.
    CNation& Get(int32_t id) { return *m_list.FindById(id); }

private:
    // Declared before the list so that it is destroyed after it: the list holds plain links to
    // these nations and must not outlive them.
    std::vector<std::unique_ptr<CNation>> m_nations;
    CNationList m_list;
};

// Copies the ids in list order and keeps repeats, so a comparison with the result checks order and
// duplicates as well as membership.
std::vector<int32_t> Ids(const CNationList& list)
{
    std::vector<int32_t> ids;
    for (const CNation* p : list)
        ids.push_back(p->GetId());
    return ids;
}

// Gives the nation a capital city of the civilisation at the point (the city stays owned by `cities`).
CCastle& GiveCapital(CNation& n, std::vector<std::unique_ptr<CCastle>>& cities, int32_t cityId, int civ,
                     CPt2i point = CPt2i(0, 0))
{
    // The city is linked under the same id that is stored as the capital id; a capital id without
    // an owned city behind it gives no capital, as FindNearestCapital shows. The vector holds
    // pointers, so references returned earlier survive its growth.
    cities.push_back(std::make_unique<CCastle>());
    CCastle& c = *cities.back();
    c.SetId(cityId);
    c.SetStoredCivilization(civ);
    c.m_Position = point;
    n.GetOwnCities().Add(&c, cityId);
    n.m_nCapitalId = cityId;
    return c;
}
} // namespace

// ---- record ---------------------------------------------------------------------------------------

TEST(NationListTest, RecordRoundTripsAndReadAppends)
{
    Nations w;
    w.Add(3).m_nColour = 4;
    w.Add(9).GetWars().Insert(3);
    const rt::Bytes bytes = rt::WriteToBytes(w.List());
    ASSERT_GT(bytes.size(), 8u);
    // The record opens with two 32-bit values, the version 1 and the nation count 2; the nations
    // follow from byte 8.
    EXPECT_EQ(rt::Bytes(bytes.begin(), bytes.begin() + 8), rt::ByteBuilder().I32s({1, 2}).Get());

    CNationList back;
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    EXPECT_EQ(Ids(back), (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(back.FindById(3)->m_nColour, 4);
    // Comparing the bytes covers each field the writer puts out, not just the id and colour looked
    // at above.
    EXPECT_EQ(rt::WriteToBytes(back), bytes);
    // Read created these nations and the list's destructor does not free them, since lists also
    // link nations that others own. A list filled by Read therefore needs DeleteAll.
    back.DeleteAll();
    EXPECT_TRUE(back.IsEmpty());
}

TEST(NationListTest, OtherVersionsAndDamagedRecordsFail)
{
    Nations w;
    w.Add(1);
    CNationList list;
    // One nation is linked beforehand so that a refused read which cleared the list would show. It
    // belongs to `w`, so DeleteAll must not be called on this list.
    list.AddTail(&w.Get(1));

    // Version 2: false, list unchanged.
    EXPECT_FALSE(rt::ReadFromBytes(list, rt::ByteBuilder().I32s({2, 0}).Get()));
    EXPECT_EQ(Ids(list), std::vector<int32_t>{1});

    // A count the file cannot hold, and a negative count.
    EXPECT_FALSE(rt::ReadFromBytes(list, rt::ByteBuilder().I32s({1, 5000}).Get()));
    EXPECT_FALSE(rt::ReadFromBytes(list, rt::ByteBuilder().I32s({1, -1}).Get()));

    // A nation record that fails is not appended (and is not leaked).
    Nations two;
    two.Add(5);
    two.Add(6);
    rt::Bytes bytes = rt::WriteToBytes(two.List());
    ASSERT_GT(bytes.size(), 3u);
    // Cutting three bytes from the end damages the last record only: nation 5 is still complete
    // and nation 6 is cut short.
    bytes.erase(bytes.end() - 3, bytes.end());
    CNationList partial;
    EXPECT_FALSE(rt::ReadFromBytes(partial, bytes));
    EXPECT_EQ(Ids(partial), std::vector<int32_t>{5}) << "the nation read before the failure stays";
    // Even after a failed read the caller has to free the nations that were already appended.
    partial.DeleteAll();

    // A cut can fall after the first nation, so the reader passed in empties the list on failure
    // too. The result is kept before DeleteAll, as it is what the helper judges.
    rt::ExpectEveryTruncationFailsWith(rt::WriteToBytes(two.List()), [](CMyFile& f) {
        CNationList l;
        const bool ok = l.Read(f);
        l.DeleteAll();
        return ok;
    });
}

// ---- look-ups ---------------------------------------------------------------------------------------

TEST(NationListTest, FindByIdAndName)
{
    Nations w;
    w.Add(4);
    w.Add(7).m_strName.Assign("Roma");
    EXPECT_EQ(w.List().FindById(7), &w.Get(7));
    EXPECT_EQ(w.List().FindById(5), nullptr);
    EXPECT_EQ(w.List().FindByName("Roma"), &w.Get(7));
    EXPECT_EQ(w.List().FindByName("roma"), nullptr) << "case-sensitive";
    // A null name is accepted and finds nothing.
    EXPECT_EQ(w.List().FindByName(nullptr), nullptr);
}

TEST(NationListTest, GetMaxId)
{
    CNationList empty;
    // The argument -1 means all nations; with none to look at, the result is 0.
    EXPECT_EQ(empty.GetMaxId(-1), 0);

    Nations w;
    w.Add(3);
    w.Add(8);
    w.Add(2);
    EXPECT_EQ(w.List().GetMaxId(-1), 8);
    EXPECT_EQ(w.List().GetMaxId(5), 0) << "an id that is not in the list gives 0, not the largest id";
    EXPECT_EQ(w.List().GetMaxId(3), 3);

    // Negative ids do not pull the result below 0: asking for -4, which is in the list, still
    // gives 0. A result of 0 therefore does not tell whether the id was found.
    Nations negative;
    negative.Add(-4);
    negative.Add(0);
    EXPECT_EQ(negative.List().GetMaxId(-1), 0);
    EXPECT_EQ(negative.List().GetMaxId(-4), 0);
    EXPECT_EQ(negative.List().GetMaxId(0), 0);
}

TEST(NationListTest, GetNextWraps)
{
    Nations w;
    w.Add(1);
    w.Add(2);
    w.Add(3);
    EXPECT_EQ(w.List().GetNext(1), &w.Get(2));
    EXPECT_EQ(w.List().GetNext(3), &w.Get(1));
    // Only an id that is not in the list gives null; the last nation leads back to the first.
    EXPECT_EQ(w.List().GetNext(9), nullptr);

    // A single nation is its own successor. A loop over GetNext has to stop when it meets its
    // starting id, since null does not come to end it.
    Nations one;
    one.Add(5);
    EXPECT_EQ(one.List().GetNext(5), &one.Get(5));
    CNationList empty;
    EXPECT_EQ(empty.GetNext(5), nullptr);
}

TEST(NationListTest, MilitaryStrengthLookUps)
{
    Nations w;
    w.Add(1, 500);
    w.Add(2, 900);
    w.Add(3, 900);
    w.Add(4, 100);
    w.Add(5, 100);
    EXPECT_EQ(w.List().FindStrongestMilitary(-1), &w.Get(2)) << "ties go to the earlier nation";
    // The argument is the id to leave out, and -1 leaves out none. Without nation 2, its equal
    // nation 3 is the strongest.
    EXPECT_EQ(w.List().FindStrongestMilitary(2), &w.Get(3));
    EXPECT_EQ(w.List().FindWeakestMilitary(-1), &w.Get(4));
    EXPECT_EQ(w.List().GetMaxMilitaryStrength(2), 900);
    // The total takes in all five nations: 500 + 900 + 900 + 100 + 100 = 2500.
    EXPECT_EQ(w.List().GetTotalMilitaryStrength(), 2500);

    // Leaving out the only nation is the same as an empty list: the searches give null and the
    // maximum is 0.
    Nations one;
    one.Add(1, 50);
    EXPECT_EQ(one.List().FindStrongestMilitary(1), nullptr);
    EXPECT_EQ(one.List().FindWeakestMilitary(1), nullptr);
    EXPECT_EQ(one.List().GetMaxMilitaryStrength(1), 0);
}

TEST(NationListTest, FindNearestCapital)
{
    Nations w;
    std::vector<std::unique_ptr<CCastle>> cities;
    w.Add(1);
    CCastle& far = GiveCapital(w.Add(2), cities, 20, 1, CPt2i(1000, 1000));
    CCastle& nearA = GiveCapital(w.Add(3), cities, 30, 1, CPt2i(110, 100));
    GiveCapital(w.Add(4), cities, 40, 1, CPt2i(90, 100)); // as near as 30: the earlier wins
    w.Add(5).m_nCapitalId = 99;                          // a capital id it does not own
    // Nations 3 and 4 are both 10 away from the point. Nation 1 has no capital and nation 5 names
    // a city it does not own, so both are passed over.
    EXPECT_EQ(w.List().FindNearestCapital(CPt2i(100, 100), -1), &nearA);
    EXPECT_EQ(w.List().FindNearestCapital(CPt2i(100, 100), 3), w.Get(4).GetCapital());
    // From (2000, 2000) the city at (1000, 1000) is the nearest, although it was the farthest from
    // the first point.
    EXPECT_EQ(w.List().FindNearestCapital(CPt2i(2000, 2000), -1), &far);

    Nations none;
    none.Add(1);
    EXPECT_EQ(none.List().FindNearestCapital(CPt2i(0, 0), -1), nullptr);
}

// ---- editing ----------------------------------------------------------------------------------------

TEST(NationListTest, RemoveIdsKeepsOrder)
{
    Nations w;
    for (int32_t id : {1, 2, 3, 4, 5})
        w.Add(id);
    // Works on a copy, so that the check below can show that removing links here leaves the source
    // list at five.
    CNationList list = w.List();
    CIntList ids;
    ids.PushBack(2);
    ids.PushBack(5);
    // Id 9 is in no nation of the list; it is ignored and does not stop the removal of 2 and 5.
    ids.PushBack(9);
    list.RemoveIds(ids);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(w.List().GetCount(), 5) << "a copy shares nothing but the nations";

    CNationList appended;
    appended.Append(list);
    // Appending a list to itself must take only the entries present at the start. Three entries
    // become six; a walk that followed the growing tail would not end.
    appended.Append(appended);
    EXPECT_EQ(Ids(appended), (std::vector<int32_t>{1, 3, 4, 1, 3, 4}));
    // Remove drops every link to the nation, not just the first: 1, 3, 4, 1, 3, 4 becomes 1, 4, 1,
    // 4.
    EXPECT_TRUE(appended.Remove(&w.Get(3)));
    EXPECT_EQ(Ids(appended), (std::vector<int32_t>{1, 4, 1, 4}));
}

// ---- relation filters -------------------------------------------------------------------------------

TEST(NationListTest, RelationFilters)
{
    Nations w;
    CNation& a = w.Add(1);
    w.Add(2);
    w.Add(3);
    w.Add(4);
    // War and treaty are entered on both sides, as each nation keeps its own set of partners.
    a.GetWars().Insert(2);
    w.Get(2).GetWars().Insert(1);
    a.GetMilitaryTreaties().Insert(3);
    w.Get(3).GetMilitaryTreaties().Insert(1);

    CNationList out;
    // Nation 4 is put in first so that the clearing can be seen: it is not at war with nation 1
    // and must be gone from the result.
    out.AddTail(&w.Get(4));
    w.List().GetNationsWithRelation(out, &a, NATION_MASK_AT_WAR);
    EXPECT_EQ(Ids(out), std::vector<int32_t>{2}) << "cleared first";
    w.List().GetNationsWithRelation(out, &a, NATION_MASK_SELF_OR_MILITARY_TREATY);
    EXPECT_EQ(Ids(out), (std::vector<int32_t>{1, 3}));
    w.List().GetNationsWithRelation(out, &a, NATION_MASK_OTHERS);
    EXPECT_EQ(Ids(out), (std::vector<int32_t>{2, 3, 4}));

    CNationList levels;
    levels.AddTail(&w.Get(4));
    // Only nation 4 is neutral to nation 1, as 2 is at war and 3 has a treaty. It is added behind
    // the link already there, so callers that want a fresh result must pass an empty list.
    w.List().GetNationsWithRelationLevel(levels, &a, NATION_RELATION_NEUTRAL);
    EXPECT_EQ(Ids(levels), (std::vector<int32_t>{4, 4})) << "not cleared first";
}

TEST(NationListTest, NeighbourFiltersUseStrengthAndTravelCost)
{
    Nations w;
    CNation& a = w.Add(1, 0, 1000);
    w.Add(2, 0, 300);  // 3 * 300 < 1000: much weaker
    w.Add(3, 0, 334);  // 3 * 334 > 1000
    w.Add(4, 0, 2001); // 2001 > 2 * 1000: threatening
    w.Add(5, 0, 250);  // weaker, but far away
    CCampaignData campaign;
    a.SetCampaign(&campaign); // its campaign prices the travel
    // Held in an optional so that the world can be ended in the middle of the test, while the
    // nations and the campaign live on.
    std::optional<rt::ScopedWorld> world(std::in_place, campaign);
    world->TravelCost([](const CNation& x, const CNation& y) {
        // Any journey that involves nation 5 costs 5000 and others cost 800. With the limit of
        // 1200 used below, nation 5 is the only one out of reach.
        return x.GetId() == 5 || y.GetId() == 5 ? 5000 : 800;
    });
    CNationList weak;
    w.List().GetWeakNeighbours(weak, &a, NATION_MASK_OTHERS, 1200);
    // Nation 2 passes with 900 < 1000 and nation 3 misses with 1002. Nation 5 would pass on
    // strength with 750, but its travel cost rules it out.
    EXPECT_EQ(Ids(weak), std::vector<int32_t>{2});
    CNationList threats;
    w.List().GetThreateningNeighbours(threats, &a, NATION_MASK_OTHERS, 1200);
    EXPECT_EQ(Ids(threats), std::vector<int32_t>{4});
    // The mask is the relation seen from the nation: none of them is at war with it.
    CNationList atWar;
    w.List().GetWeakNeighbours(atWar, &a, NATION_MASK_AT_WAR, 1200);
    EXPECT_TRUE(atWar.IsEmpty());

    world.reset();
    CNationList none;
    w.List().GetWeakNeighbours(none, &a, NATION_MASK_OTHERS, 1200);
    EXPECT_TRUE(none.IsEmpty()) << "without travel costs (no influence map) no nation is a neighbour";
    a.SetCampaign(nullptr);
    w.List().GetWeakNeighbours(none, &a, NATION_MASK_OTHERS, 1200);
    EXPECT_TRUE(none.IsEmpty()) << "nor without a campaign";
}

// ---- sorting ------------------------------------------------------------------------------------

TEST(NationListTest, SortedInsertTieRules)
{
    Nations w;
    w.Add(1, 0, 50);
    w.Add(2, 0, 70);
    w.Add(3, 0, 50);
    w.Add(4, 0, 90);
    w.Add(5, 0, 50);

    CNationList before = w.List();
    // Inserting in list order gives 1, then 2 1, then 2 3 1, then 4 2 3 1, then 4 2 5 3 1. The
    // three nations of strength 50 end up reversed.
    before.SortByStrength(); // ties before: later equal keys go in front
    EXPECT_EQ(Ids(before), (std::vector<int32_t>{4, 2, 5, 3, 1}));

    // Military strength sorts with ties after: equal keys keep their order.
    Nations m;
    m.Add(1, 50);
    m.Add(2, 70);
    m.Add(3, 50);
    m.Add(4, 90);
    m.Add(5, 50);
    CNationList after = m.List();
    after.SortByMilitaryStrength();
    EXPECT_EQ(Ids(after), (std::vector<int32_t>{4, 2, 1, 3, 5}));
}

// Sorting finds each key once; the order is the one inserting the nations one by one gives, for
// random keys with many ties and both tie rules.
TEST(NationListTest, SortingOrdersAsInsertingOneByOne)
{
    // The fixed seed makes each run test the same 200 lists, so a failing round can be repeated.
    std::mt19937 random(2026);
    for (int round = 0; round < 200; ++round)
    {
        Nations w;
        // Gives 0 to 11 nations, so the empty list is covered too. The keys below take only four
        // values, so any list of five or more has a tie.
        const int n = static_cast<int>(random() % 12);
        for (int i = 0; i < n; ++i)
            w.Add(i + 1, static_cast<int32_t>(random() % 4), static_cast<int32_t>(random() % 4));
        for (const bool bTiesBefore : {false, true})
        {
            const CNationList::KeyFn key = [](const CNation& x) {
                return int64_t{x.GetMilitaryPlan().GetOwnMilitaryStrength()};
            };
            // The reference result, built by inserting each nation in list order. SortBy must
            // match it exactly, including the order among equal keys.
            CNationList literal;
            for (CNation* p : w.List())
                literal.InsertSorted(p, key, bTiesBefore);
            CNationList sorted = w.List();
            sorted.SortBy(key, bTiesBefore);
            EXPECT_EQ(Ids(sorted), Ids(literal)) << "round " << round << " ties before " << bTiesBefore;
        }
    }
}

TEST(NationListTest, SortByFriendlinessAndAlliedStrength)
{
    Nations w;
    CNation& me = w.Add(9);
    // The value used is what the listed nation feels towards `me`, so it is stored in that
    // nation's map under id 9, not in the map of `me`.
    w.Add(1).m_Friendliness.Set(9, 20);
    w.Add(2); // 50: missing from the map
    w.Add(3).m_Friendliness.Set(9, 80);
    w.Add(4).m_Friendliness.Set(9, 50);
    CNationList list;
    for (int32_t id : {1, 2, 3, 4})
        list.AddTail(&w.Get(id));
    // The keys are 20, 50, 80 and 50. Nations 2 and 4 tie, since a missing entry counts as 50, and
    // they keep their order.
    list.SortByFriendliness(&me);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{3, 2, 4, 1}));

    // Own military strength plus the treaty partners' (row 0, column 4).
    w.Get(1).GetMilitaryPlan().SetPower(0, 5, 100);
    w.Get(1).GetMilitaryPlan().SetPower(0, 4, 500);
    w.Get(2).GetMilitaryPlan().SetPower(0, 5, 400);
    w.Get(3).GetMilitaryPlan().SetPower(0, 5, 600);
    w.Get(4).GetMilitaryPlan().SetPower(0, 5, 200);
    // The sums are 600, 400, 600 and 200 for nations 1 to 4. The sort starts from the order 3, 2,
    // 4, 1 left by the previous one, which is why 3 comes ahead of its equal 1.
    list.SortByAlliedMilitaryStrength();
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{3, 1, 2, 4})) << "1 ties with 3 and stays behind it";
}

TEST(NationListTest, SortByPopulation)
{
    Nations w;
    w.Add(1).m_nColour = 10; // no colour
    w.Add(2).m_nColour = 3;
    w.Add(3).m_nColour = 4;
    std::vector<std::unique_ptr<CCastle>> owned;
    CCastleList cities;
    // Only the city's owner is set; the nation's own city list stays empty. The populations can
    // therefore come only from the city list handed to the sort.
    auto city = [&](int32_t owner, int32_t population) {
        owned.push_back(std::make_unique<CCastle>());
        CCastle& c = *owned.back();
        c.GetResources().m_nPopulation = population;
        c.SetOwnerNation(&w.Get(owner));
        cities.Add(&c);
    };
    city(1, 9000);
    city(2, 1000);
    city(3, 3000);
    city(2, 1500);

    CNationList list = w.List();
    // Populations are summed by owner: 9000 for nation 1, 1000 + 1500 = 2500 for nation 2 and 3000
    // for nation 3.
    list.SortByPopulation(&cities, 0, false);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 3, 2}));
    // With the last argument true, nation 1 goes to the end despite its 9000, because colour 10
    // means no colour.
    list.SortByPopulation(&cities, 0, true);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{3, 2, 1})) << "nations with a colour first";
}

// ---- rankings ---------------------------------------------------------------------------------------

TEST(NationListTest, RankingsKeepTheTopN)
{
    Nations w;
    w.Add(1, 300);
    w.Add(2, 100);
    w.Add(3, 500);
    w.Add(4, 300);
    w.Add(5, 400);
    CNationList top;
    w.List().GetTopByMilitaryStrength(3, top);
    // 4 replaces 2 and goes in front of 1 (ties before); 5 then pushes out 1, the last.
    EXPECT_EQ(Ids(top), (std::vector<int32_t>{3, 5, 4}));

    Nations few;
    // With fewer nations than asked for, the ranking holds all of them, still sorted.
    few.Add(1, 10);
    few.Add(2, 30);
    CNationList all;
    few.List().GetTopByMilitaryStrength(3, all);
    EXPECT_EQ(Ids(all), (std::vector<int32_t>{2, 1}));

    // Soldiers (row 3) and economic power (row 2).
    few.Get(1).GetMilitaryPlan().SetPower(3, 5, 70);
    few.Get(2).GetMilitaryPlan().SetPower(3, 5, 60);
    few.Get(1).GetMilitaryPlan().SetPower(2, 5, 1);
    few.Get(2).GetMilitaryPlan().SetPower(2, 5, 2);
    CNationList soldiers, economy;
    // Nation 1 leads in soldiers with 70 to 60 although nation 2 has the greater military
    // strength, which shows that each ranking reads its own row.
    few.List().GetTopBySoldiers(1, soldiers);
    few.List().GetTopByEconomicPower(1, economy);
    EXPECT_EQ(Ids(soldiers), std::vector<int32_t>{1});
    EXPECT_EQ(Ids(economy), std::vector<int32_t>{2});
}

// ---- colours ----------------------------------------------------------------------------------------

namespace
{
// Builds the set of real colours, 0 to 17 without 10, less those excluded. Number 10 is left out
// because it marks a nation that has no colour.
CIntSet ColoursBut(std::initializer_list<int32_t> excluded)
{
    CIntSet set;
    for (int32_t c = 0; c < 18; ++c)
        if (c != 10 && std::find(excluded.begin(), excluded.end(), c) == excluded.end())
            set.Insert(c);
    return set;
}
} // namespace

TEST(NationListTest, TwentyNationsSeventeenColours)
{
    Nations w;
    CUIntMap priority;
    for (int32_t id = 1; id <= 20; ++id)
    {
        w.Add(id, 0, 20000); // strong enough to keep a colour
        // Priorities run from 999 for nation 1 down to 980 for nation 20, so the id order is also
        // the order in which colours are given.
        priority.Set(static_cast<uint32_t>(id), 1000 - id);
    }
    const CIntSet available = ColoursBut({});
    ASSERT_EQ(available.GetCount(), 17);
    w.List().AssignColours(priority, true, available);

    std::vector<int32_t> seen;
    for (int32_t id = 1; id <= 17; ++id)
    {
        const int32_t colour = w.Get(id).m_nColour;
        EXPECT_TRUE(available.Contains(colour)) << id;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), colour), 0) << "colour " << colour << " given twice";
        seen.push_back(colour);
    }
    for (int32_t id = 18; id <= 20; ++id)
        EXPECT_EQ(w.Get(id).m_nColour, 10) << "the three lowest priorities get none";
}

TEST(NationListTest, ColourRules)
{
    Nations w;
    CUIntMap priority;
    // 1: keeps its colour 4. 2: also holds 4, lower priority: loses it, takes its preferred 6.
    // 3: weak with two cities: none even though its preferred colour 7 is free.
    // 4: no colour, strong, preferred 4 taken: the smallest free colour (0).
    CNation& n1 = w.Add(1, 0, 50000);
    n1.m_nColour = 4;
    CNation& n2 = w.Add(2, 0, 40000);
    n2.m_nColour = 4;
    n2.m_nPreferredColour = 6;
    // Both conditions count here: a strength of 9999 and only two cities. A third city alone is
    // enough to change the outcome further down.
    CNation& n3 = w.Add(3, 0, 9999);
    n3.m_nPreferredColour = 7;
    n3.GetOwnCities().Add(FakeCity(1), 1);
    n3.GetOwnCities().Add(FakeCity(2), 2);
    CNation& n4 = w.Add(4, 0, 30000);
    n4.m_nPreferredColour = 4;
    for (int32_t id = 1; id <= 4; ++id)
        priority.Set(static_cast<uint32_t>(id), 100 - id);

    w.List().AssignColours(priority, true, ColoursBut({}));
    EXPECT_EQ(n1.m_nColour, 4);
    EXPECT_EQ(n2.m_nColour, 6);
    EXPECT_EQ(n3.m_nColour, 10);
    EXPECT_EQ(n4.m_nColour, 0);

    // With three cities the same weak nation is given its preferred colour.
    n3.GetOwnCities().Add(FakeCity(3), 3);
    // Clears the result of the first call, so that 7 can come only from the preferred colour and
    // not from a colour already held.
    n3.m_nColour = -1;
    w.List().AssignColours(priority, true, ColoursBut({}));
    EXPECT_EQ(n3.m_nColour, 7);
    // The links point into a character buffer, not at real cities, so they are dropped before the
    // nation is destroyed.
    n3.GetOwnCities().Clear();
}

TEST(NationListTest, NoFreeColourLeavesNone)
{
    Nations w;
    CUIntMap priority;
    CIntSet available;
    // With a single colour to give, the nation of higher priority keeps it. The other loses the 2
    // it held and gets 10, no colour, rather than a duplicate.
    available.Insert(2);
    CNation& a = w.Add(1, 0, 50000);
    CNation& b = w.Add(2, 0, 50000);
    a.m_nColour = 2;
    b.m_nColour = 2;
    priority.Set(1, 10);
    priority.Set(2, 5);
    w.List().AssignColours(priority, true, available);
    EXPECT_EQ(a.m_nColour, 2);
    EXPECT_EQ(b.m_nColour, 10);
}

// ---- flags --------------------------------------------------------------------------------------

TEST(NationListTest, FlagConflicts)
{
    Nations w;
    std::vector<std::unique_ptr<CCastle>> cities;
    CUIntMap priority;
    CNation& a = w.Add(1);
    CNation& b = w.Add(2);
    CNation& c = w.Add(3);
    a.m_nFlagNumber = 12;
    b.m_nFlagNumber = 12; // lower priority: loses 12, takes its preferred 33
    b.m_nPreferredFlagNumber = 33;
    c.m_nFlagNumber = 12; // no preferred flag: first free of its civilisation block (3 -> 20..29)
    // Each civilisation from 1 to 8 has ten flags, starting at 10 * (civilisation - 1): 3 starts
    // at 20 and 8 at 70.
    GiveCapital(c, cities, 30, 3);
    priority.Set(1, 30);
    priority.Set(2, 20);
    priority.Set(3, 10);
    w.List().AssignFlags(priority, true, nullptr);
    EXPECT_EQ(a.m_nFlagNumber, 12);
    EXPECT_EQ(b.m_nFlagNumber, 33);
    EXPECT_EQ(c.m_nFlagNumber, 20);
}

TEST(NationListTest, FlagsWithoutNumberComeAfterThoseWithOne)
{
    Nations w;
    CUIntMap priority;
    CNation& high = w.Add(1);   // highest priority but no flag: chosen after the others
    high.m_nPreferredFlagNumber = 85;
    CNation& low = w.Add(2);
    low.m_nFlagNumber = 85;
    priority.Set(1, 100);
    priority.Set(2, 1);
    // Nations that already hold a flag are served first, so `low` keeps 85 in spite of its
    // priority of 1. `high` then finds its preferred flag taken.
    w.List().AssignFlags(priority, true, nullptr);
    EXPECT_EQ(low.m_nFlagNumber, 85);
    EXPECT_EQ(high.m_nFlagNumber, 80) << "no capital: the block at 80";
}

TEST(NationListTest, ChooseFlagFallbacks)
{
    std::vector<std::unique_ptr<CCastle>> cities;
    CNation n;
    GiveCapital(n, cities, 1, 8);
    CIntSet used;
    EXPECT_EQ(CNationList::ChooseFlag(n, used, nullptr), 70) << "civilisation 8 takes 70..79";
    // The caller keeps the set of used flags; the test fills it by hand to close one block after
    // the other.
    for (int32_t f = 70; f < 80; ++f)
        used.Insert(f);
    EXPECT_EQ(CNationList::ChooseFlag(n, used, nullptr), 80) << "a full block falls back to 80..119";
    for (int32_t f = 80; f < 120; ++f)
        used.Insert(f);
    EXPECT_EQ(CNationList::ChooseFlag(n, used, nullptr), 120) << "nothing free: none";

    // A flag the nation already holds is kept while it is unused, even outside its civilisation's
    // block of 70..79.
    n.m_nFlagNumber = 5;
    EXPECT_EQ(CNationList::ChooseFlag(n, used, nullptr), 5);
    // Flag 120 counts as no flag, so the preferred one is tried next; 6 is still unused.
    n.m_nFlagNumber = 120;
    n.m_nPreferredFlagNumber = 6;
    EXPECT_EQ(CNationList::ChooseFlag(n, used, nullptr), 6);
    n.m_nPreferredFlagNumber = 5000; // not a flag number: treated as none
    EXPECT_EQ(CNationList::ChooseFlag(n, used, nullptr), 120);

    CNation other; // civilisation outside 1..8: the block at 80
    GiveCapital(other, cities, 2, 9);
    CIntSet none;
    EXPECT_EQ(CNationList::ChooseFlag(other, none, nullptr), 80);
}
