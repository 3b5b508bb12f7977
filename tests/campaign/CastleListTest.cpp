/*
 * Checks the city list through its record format, lookups, removals, population-weighted figures
 * and the passes it makes over cities, residents and armies. Most tests build their cities with a
 * small helper whose vector owns them, while the list under test holds bare pointers to the same
 * objects. The record tests work without that owner: their cities come from new or from reading a
 * record, so they have to be deleted through Clear(true). Expected values are worked out by hand
 * from the few figures each test sets, and cities are told apart by id or by the pointer the
 * helper returns.
 */
#include "campaign/CastleList.h"

#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "support/RecordTest.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Cities owned by the fixture; the list under test only refers to them.
struct Cities
{
    // Declared before the list, so it is destroyed after it and the list's pointers stay valid for
    // the list's whole life.
    std::vector<std::unique_ptr<CCastle>> owned;
    CCastleList list;
    // Builds a city, lists it and returns a pointer that stays valid while the fixture lives. An
    // ownerId of -1 leaves the city without stored links; another value makes the owner filters of
    // the list see that nation without a CNation object.
    CCastle* Add(int32_t id, int32_t population, int32_t ownerId = -1)
    {
        auto c = std::make_unique<CCastle>();
        c->SetId(id);
        c->GetResources().m_nPopulation = population;
        // An owner id as a city read from a file holds it before its links are bound.
        c->m_nStoredOwnerNationId = ownerId;
        c->m_bLinksStored = ownerId != -1;
        list.Add(c.get());
        // Moving the unique_ptr hands over ownership but leaves the city at its address, so the
        // pointer already in the list remains good, also when the vector grows.
        owned.push_back(std::move(c));
        return owned.back().get();
    }
};

// Reduces a list to its ids in list order, so one comparison checks content, order and duplicates.
std::vector<int32_t> IdsOf(const CCastleList& list)
{
    std::vector<int32_t> ids;
    for (const CCastle* c : list)
        ids.push_back(c->GetId());
    return ids;
}

TEST(CastleListTest, ThreeCitiesRoundTripInOrder)
{
    CCastleList list;
    // The ids are deliberately unsorted: a list that sorted by id while writing or reading would
    // give 3, 7, 11 and fail.
    for (int32_t id : {7, 3, 11})
    {
        auto* c = new CCastle;
        c->SetId(id);
        list.Add(c);
    }
    const rt::Bytes bytes = rt::WriteToBytes(list);
    CCastleList copy;
    ASSERT_TRUE(rt::ReadFromBytes(copy, bytes));
    EXPECT_EQ(IdsOf(copy), (std::vector<int32_t>{7, 3, 11}));
    // Writing the copy again must give the same bytes, which covers the written fields of each
    // city and not just the ids compared above.
    EXPECT_EQ(rt::WriteToBytes(copy), bytes);
    // Read created its own cities, so the two lists hold different objects and each needs its own
    // deleting Clear.
    copy.Clear(true);
    list.Clear(true);
    EXPECT_EQ(list.GetCount(), 0);
}

// Damages one valid single-city record in several ways. The record starts with a 32-bit version
// and a 32-bit count, so the first city begins at byte 8.
TEST(CastleListTest, RefusedRecordsCreateNoCity)
{
    CCastleList list;
    auto* c = new CCastle;
    list.Add(c);
    const rt::Bytes good = rt::WriteToBytes(list);
    list.Clear(true);

    rt::Bytes version2 = good;
    version2[0] = 2;
    rt::Bytes hugeCount = good;
    // Overwriting the two low bytes turns the count of 1 into 65535, while the data still holds a
    // single city.
    hugeCount[4] = 0xFF;
    hugeCount[5] = 0xFF;
    rt::Bytes negativeCount = rt::ByteBuilder().I32(1).I32(-1).Get();
    rt::Bytes badCity = good;
    badCity[8] = 46; // the city's version
    for (const rt::Bytes* bytes : {&version2, &hugeCount, &negativeCount, &badCity})
    {
        CCastleList copy;
        EXPECT_FALSE(rt::ReadFromBytes(copy, *bytes));
        // A refused read has to leave the list empty, also for badCity, where the list's own
        // header is valid and the failure comes from inside the city.
        EXPECT_EQ(copy.GetCount(), 0);
    }
    // The list does not own what it reads: the reader's cities are deleted after each read.
    rt::ExpectEveryTruncationFailsWith(good, [](CMyFile& file) {
        CCastleList read;
        const bool ok = read.Read(file);
        // Runs after failed reads too, and the result is saved first so that the cleanup cannot
        // affect it.
        read.Clear(true);
        return ok;
    });
}

// Four cities, three of them owned by nation 1, serve all lookups. Positions count from 1, so 0
// and 5 are both out of range.
TEST(CastleListTest, Lookups)
{
    Cities f;
    CCastle* a = f.Add(10, 500, 1);
    CCastle* b = f.Add(20, 900, 2);
    CCastle* c = f.Add(30, 900, 1);
    CCastle* d = f.Add(40, 1200, 1);
    EXPECT_EQ(f.list.FindById(30), c);
    EXPECT_EQ(f.list.FindById(99), nullptr);
    EXPECT_EQ(f.list.GetAt(1), a);
    EXPECT_EQ(f.list.GetAt(4), d);
    EXPECT_EQ(f.list.GetAt(0), nullptr);
    EXPECT_EQ(f.list.GetAt(5), nullptr);
    // The neighbours wrap around: after the last city comes the first, and before the first comes
    // the last. A city that is not in the list has no neighbours and gives null.
    EXPECT_EQ(f.list.GetNext(d), a);
    EXPECT_EQ(f.list.GetNext(b), c);
    EXPECT_EQ(f.list.GetPrevious(a), d);
    EXPECT_EQ(f.list.GetPrevious(c), b);
    CCastle stranger;
    EXPECT_EQ(f.list.GetNext(&stranger), nullptr);
    EXPECT_EQ(f.list.GetPrevious(&stranger), nullptr);
    EXPECT_EQ(f.list.FindMostPopulous(1), d);
    EXPECT_EQ(f.list.FindMostPopulous(2), b);
    EXPECT_EQ(f.list.FindMostPopulous(3), nullptr);
    // Lowering the last city to 900 makes three cities equal at the top, 20, 30 and 40. With -1 as
    // the owner every nation's cities compete.
    d->GetResources().m_nPopulation = 900;
    EXPECT_EQ(f.list.FindMostPopulous(-1), b); // the first wins ties

    // In a list of one, wrapping around leads back to the same city, not to null.
    CCastleList one;
    one.Add(a);
    EXPECT_EQ(one.GetNext(a), a);
    EXPECT_EQ(one.GetPrevious(a), a);

    CNation nation;
    // The capital is found by the id stored in the nation, so a nation with the id -1, like a null
    // nation, has none.
    nation.m_nCapitalId = 30;
    EXPECT_EQ(f.list.FindCapital(&nation), c);
    nation.m_nCapitalId = -1;
    EXPECT_EQ(f.list.FindCapital(&nation), nullptr);
    EXPECT_EQ(f.list.FindCapital(nullptr), nullptr);
}

TEST(CastleListTest, RemoveAllAndRemove)
{
    Cities f;
    CCastle* a = f.Add(1, 100);
    CCastle* b = f.Add(2, 100);
    f.list.Add(a); // duplicates are allowed
    CCastleList other;
    other.Add(a);
    // The list is now 1, 2, 1. City 1 stands only once in the other list, yet both of its entries
    // must go.
    f.list.RemoveAll(other);
    EXPECT_EQ(IdsOf(f.list), (std::vector<int32_t>{2}));
    EXPECT_TRUE(f.list.Remove(b));
    EXPECT_FALSE(f.list.Remove(b));
    EXPECT_TRUE(f.list.IsEmpty());
}

// Happiness times population is 999,999,900 for one large city and 2,999,999,700 for three, above
// the 2,147,483,647 that a signed 32-bit sum can hold.
TEST(CastleListTest, PopulationWeightedSumsDoNotOverflow)
{
    Cities f;
    // 9,999,999 inhabitants at happiness 100 in each of three cities: far beyond 32 bits once weighted.
    for (int32_t id = 1; id <= 3; ++id)
    {
        CCastle* c = f.Add(id, 9999999, 4);
        c->m_nHappiness = 100;
        c->m_nUnrest = 90;
        c->m_nCulturePoints = 5000000;
    }
    CCastle* poor = f.Add(9, 1000, 5);
    poor->m_nHappiness = 40;
    poor->m_nUnrest = 10;
    poor->m_nCulturePoints = 500;

    EXPECT_EQ(f.list.GetTotalPopulation(4), 29999997);
    EXPECT_EQ(f.list.GetTotalPopulation(), 29999997 + 1000);
    EXPECT_EQ(f.list.GetTotalCulture(), 15000500);
    EXPECT_DOUBLE_EQ(f.list.GetAverageHappiness(4), 100.0);
    EXPECT_EQ(f.list.GetNationHappiness(4), 100);
    EXPECT_EQ(f.list.GetAverageUnrest(4), 90);
    // 500 culture points over 1000 inhabitants.
    EXPECT_DOUBLE_EQ(f.list.GetCultureIndex(5), 0.5);
    EXPECT_EQ(f.list.GetNationHappiness(5), 40);
    EXPECT_EQ(f.list.GetAverageUnrest(5), 10);
    // Every city: (29999997 * 100 + 1000 * 40) / 30000997.
    EXPECT_NEAR(f.list.GetAverageHappiness(), (29999997.0 * 100 + 40000) / 30000997.0, 1e-9);
    // A selection without population.
    EXPECT_EQ(f.list.GetAverageHappiness(6), 0.0);
    // Nation 6 owns no city here, so the population to divide by is 0. The averages must answer 0
    // instead of dividing.
    EXPECT_EQ(f.list.GetCultureIndex(6), 0.0);
    EXPECT_EQ(f.list.GetNationHappiness(6), 0);
    EXPECT_EQ(f.list.GetAverageUnrest(6), 0);
}

// Equal populations make the weighted mean a plain one: (10 + 11) / 2 = 10.5, which must become 11
// and not be cut to 10.
TEST(CastleListTest, AverageUnrestRoundsHalfUp)
{
    Cities f;
    f.Add(1, 100, 1)->m_nUnrest = 10;
    f.Add(2, 100, 1)->m_nUnrest = 11;
    EXPECT_EQ(f.list.GetAverageUnrest(1), 11); // 10.5
    EXPECT_EQ(f.list.GetNationHappiness(1), 0); // no happiness at all
}

TEST(CastleListTest, ReduceHappiness)
{
    Cities f;
    CCastle* a = f.Add(1, 100);
    CCastle* b = f.Add(2, 100);
    CCastle* c = f.Add(3, 100);
    a->m_nHappiness = 20;
    b->m_nHappiness = 90;
    c->m_nHappiness = 150;
    // Results are held within 0 to 100 at both ends: 20 - 30 gives 0, 90 - 30 gives 60, and 150 -
    // 30 = 120 gives 100, so a value that starts above the cap is pulled down as well.
    f.list.ReduceHappiness(30);
    EXPECT_EQ(a->m_nHappiness, 0);
    EXPECT_EQ(b->m_nHappiness, 60);
    EXPECT_EQ(c->m_nHappiness, 100);
    f.list.ReduceHappiness(-50); // a negative amount raises, and the cap holds
    EXPECT_EQ(a->m_nHappiness, 50);
    EXPECT_EQ(b->m_nHappiness, 100);
    // INT32_MAX minus INT32_MIN is 4,294,967,295, so the subtraction needs a wider type before the
    // cap is applied.
    b->m_nHappiness = INT32_MAX;
    f.list.ReduceHappiness(INT32_MIN);
    EXPECT_EQ(b->m_nHappiness, 100);
}

TEST(CastleListTest, ResidentSatisfactionPasses)
{
    Cities f;
    CCastle* a = f.Add(1, 100);
    CCastle* b = f.Add(2, 100);
    CPerson p1, p2, p3;
    p1.m_nSatisfaction = 50;
    p1.m_nPopularity = 10;
    p2.m_nSatisfaction = 95;
    p2.m_nPopularity = 80;
    p3.m_nSatisfaction = 3;
    p3.m_nPopularity = 30;
    // Adults (the default change goes through CPerson::AdjustSatisfaction, which skips children).
    for (CPerson* p : {&p1, &p2, &p3})
        p->m_nBirthYear = PERSON_NO_CAMPAIGN_YEAR - 30;
    a->GetResidentList().AddTail(&p1);
    a->GetResidentList().AddTail(&p2);
    b->GetResidentList().AddTail(&p3);

    // The arguments are the amount and the cause. 95 + 10 stops at 100.
    f.list.AdjustResidentsSatisfaction(10, 4);
    EXPECT_EQ(p1.m_nSatisfaction, 60);
    EXPECT_EQ(p2.m_nSatisfaction, 100);
    EXPECT_EQ(p3.m_nSatisfaction, 13);

    // The second argument is an exclusive popularity limit. For p3, 13 - 20 would be -7, and the
    // lower bound of 1 holds it.
    f.list.AdjustResidentsSatisfactionBelowPopularity(-20, 50, 4);
    EXPECT_EQ(p1.m_nSatisfaction, 40);
    EXPECT_EQ(p2.m_nSatisfaction, 100); // popularity 80 is not below 50
    EXPECT_EQ(p3.m_nSatisfaction, 1);   // kept at 1

    // The rule of the persons' campaign receives every change; an amount of 0 reaches nobody.
    CCampaignData campaign;
    for (CPerson* p : {&p1, &p2, &p3})
        p->SetCampaign(&campaign);
    // Each call is recorded as amount x 10 + cause, so an amount of 2 with cause 3 reads 23. The
    // vector stands outside the block because it is checked after the scoped rule has gone.
    std::vector<std::pair<CPerson*, int>> calls;
    {
        rt::ScopedWorld world(campaign);
        world.SatisfactionRule([&](CPerson& p, int32_t amount, int32_t cause) {
            calls.push_back({&p, amount * 10 + cause});
        });
        f.list.AdjustResidentsSatisfaction(0, 1);
        EXPECT_TRUE(calls.empty());
        // The limit 31 lets p3 with popularity 30 through and keeps p2 with 80 out, which leaves
        // p1 and p3 in city order.
        f.list.AdjustResidentsSatisfactionBelowPopularity(2, 31, 3);
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, &p1);
    EXPECT_EQ(calls[1].first, &p3);
    EXPECT_EQ(calls[1].second, 23);
    // The persons were declared after the cities and are destroyed before them, so the lists are
    // emptied while their entries still exist.
    a->GetResidentList().Clear();
    b->GetResidentList().Clear();
}

TEST(CastleListTest, RemoveWorldArmyFromEveryCity)
{
    Cities f;
    CCastle* a = f.Add(1, 100);
    CCastle* b = f.Add(2, 100);
    auto* army = reinterpret_cast<CWorldArmy*>(0x1000); // only compared, never used
    auto* other = reinterpret_cast<CWorldArmy*>(0x2000);
    a->m_BasedArmies = {army, other, army};
    a->m_EnemyArmiesInReach = {army};
    b->m_OwnArmiesInReach = {other, army};
    // The army stands twice among the based armies and once in each reach list. Every entry has to
    // go, and the other army must stay.
    f.list.RemoveWorldArmy(army);
    EXPECT_EQ(a->m_BasedArmies, (CCastle::ArmyList{other}));
    EXPECT_TRUE(a->m_EnemyArmiesInReach.empty());
    EXPECT_EQ(b->m_OwnArmiesInReach, (CCastle::ArmyList{other}));
}

// A world army of one general with the given soldiers (light infantry).
struct Army
{
    // Declared before the army, which lists its address, so the general outlives that list.
    CPerson general;
    CWorldArmy army;
    explicit Army(int32_t soldiers)
    {
        general.SetId(1);
        general.StoreSoldierCount(soldiers);
        general.StoreUnitType(0);
        army.m_Generals.AddTail(&general);
        // Has to match the id given to the general above, the only one in the army.
        army.m_nLeaderId = 1;
    }
};

TEST(CastleListTest, CollectionsByArmyStrength)
{
    Army small(100), big(1000);
    const int32_t s = small.army.GetStrength();
    const int32_t b = big.army.GetStrength();
    ASSERT_GT(s, 0);
    // The gap keeps the cases apart: big against small is a ratio above 3, small against big below
    // a third, well clear of 0.75 on either side.
    ASSERT_GT(b, 3 * s);

    Cities f;
    CCastle* safe = f.Add(1, 100);        // own b against enemy s: 0.75 or more
    CCastle* weak = f.Add(2, 100);        // own s against enemy b
    CCastle* peaceful = f.Add(3, 100);    // no enemy: never needs reinforcement
    CCastle* crowded = f.Add(4, 100000000); // own b is below population / 100
    safe->m_OwnArmiesInReach = {&big.army};
    safe->m_EnemyArmiesInReach = {&small.army};
    weak->m_OwnArmiesInReach = {&small.army};
    weak->m_EnemyArmiesInReach = {&big.army};
    peaceful->m_OwnArmiesInReach = {&small.army};
    crowded->m_OwnArmiesInReach = {&big.army};
    crowded->m_EnemyArmiesInReach = {&small.army};

    CCastleList out;
    // The second argument limits how many cities are collected. City 4 outnumbers its enemy but
    // falls short of 100,000,000 / 100 = 1,000,000, so it counts as needy too.
    f.list.CollectNeedingReinforcement(out, 10);
    EXPECT_EQ(IdsOf(out), (std::vector<int32_t>{2, 4}));
    out.Clear();
    f.list.CollectNeedingReinforcement(out, 1);
    EXPECT_EQ(IdsOf(out), (std::vector<int32_t>{2}));
    out.Clear();
    f.list.CollectNeedingReinforcement(out, 0);
    EXPECT_TRUE(out.IsEmpty());

    // Cities 1 and 4 have exactly b and drop out because the upper bound is exclusive.
    f.list.CollectByArmyStrength(out, true, b, 0); // own strength strictly between 0 and b
    EXPECT_EQ(IdsOf(out), (std::vector<int32_t>{2, 3}));
    out.Clear();
    // City 2 faces b, just under b + 1. Cities 1 and 4 face exactly s, and city 3 faces nobody, so
    // all three fail the lower bound.
    f.list.CollectByArmyStrength(out, false, b + 1, s); // enemy strength strictly between s and b + 1
    EXPECT_EQ(IdsOf(out), (std::vector<int32_t>{2}));
    EXPECT_EQ(CCastle::GetArmyListStrength({&small.army, &big.army}), s + b);
    for (CCastle* c : f.list)
    {
        c->m_OwnArmiesInReach.clear();
        c->m_EnemyArmiesInReach.clear();
    }
}

TEST(CastleListTest, ClearWithoutFlagForgetsOnly)
{
    Cities f;
    f.Add(1, 100);
    // Copying the list copies the pointers, so both lists refer to the same city, and clearing one
    // leaves the other's entries alone.
    CCastleList refs = f.list;
    refs.Clear();
    EXPECT_EQ(refs.GetCount(), 0);
    EXPECT_EQ(f.list.GetCount(), 1);
    EXPECT_EQ(f.owned[0]->GetId(), 1); // still alive
}

} // namespace
